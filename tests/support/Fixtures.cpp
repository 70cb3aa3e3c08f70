/*
 * Gives the tests their fixtures: scripted message boxes for the life of a test, new or complete
 * dossiers in temporary folders opened in DataMod(), and helpers for the sqlite3 shell, column
 * comparison and locale rows. Each fixture changes a process-wide resource in its constructor (the
 * installed messages, the DataMod() connection) and restores or disconnects it in its destructor,
 * so fixtures belong inside the test function's scope. A complete dossier is a copy of a template
 * file that is made once per company name and day.
 */
#include "Fixtures.h"

#include "app/Initialisation.h"
#include "company/CreationDossier.h"
#include "company/Entreprise.h"
#include "company/ListesReference.h"

#include "common/Horloge.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMap>
#include <QProcess>
#include <QTest>

MessagesDeTest::MessagesDeTest()
{
    // The raw pointer is taken before ownership moves into installerMessages, so the fixture can
    // still reach the scripted messages after handing them over.
    auto m = std::make_unique<MessagesScriptes>();
    m_messages = m.get();
    // An unexpected box records a failure but still answers, so the code under test can go on: OK
    // for an OK-only box, cancel for any other.
    m_messages->surInattendu = [](const BoiteMessage &b) {
        QTest::qFail(qPrintable(QStringLiteral("Boîte inattendue [%1] : %2").arg(b.titre, b.texte)), __FILE__, __LINE__);
        return b.boutons == BoutonsMessage::Ok ? int(mrOk) : int(mrAnnuler);
    };
    // The messages installed before are kept here, and the destructor puts them back.
    m_precedent = installerMessages(std::move(m));
}

MessagesDeTest::~MessagesDeTest()
{
    installerMessages(std::move(m_precedent));
}

void MessagesDeTest::verifierConsommes() const
{
    // A non-zero count means the test queued an answer for a box that never came.
    if (m_messages->restants() != 0)
        QTest::qFail("Des réponses attendues n'ont pas été utilisées", __FILE__, __LINE__);
}

DossierDeTest::DossierDeTest(const QString &nom)
{
    InitialiserCoeur();
    m_chemin = m_dir.filePath(nom);
    TDataMod &dm = DataMod();
    // On any failure m_valide stays false, so a test must check valide() before using the dossier.
    if (!dm.CreerBaseDossier(m_chemin))
        return;
    dm.LireVersionBase();
    m_valide = dm.MiseAJourBase(true);
}

DossierDeTest::~DossierDeTest()
{
    DataMod().Deconnecter();
}

namespace {

// Creating a dossier runs every upgrade step: done once per company name and day in a
// test program, then each test gets a fresh copy of that file.
QString modeleDossierComplet(const QString &raisonSociale)
{
    static QTemporaryDir modeles;
    static QMap<QString, QString> crees;
    const QString cle = raisonSociale + QLatin1Char('|') + Aujourdhui().toString(Qt::ISODate);
    if (crees.contains(cle))
        return crees.value(cle);
    // Each template gets its own numbered subfolder: the first one is "0/Menuiserie Test.qzm", and
    // the same name on another day goes to "1/…".
    const QString chemin = modeles.filePath(QString::number(crees.size()) + QStringLiteral("/") + raisonSociale + QStringLiteral(".qzm"));
    QDir().mkpath(QFileInfo(chemin).path());
    InitialiserListesParDefaut();
    auto e = std::make_unique<TEntreprise>();
    e->Data.RaisonSociale = raisonSociale;
    e->Data.RepertoireFactures = TEntreprise::RepertoireFacturesDefaut(raisonSociale);
    // A failed creation is not cached, so the next call tries again.
    if (!CreerDossier(chemin, std::move(e)))
        return QString();
    // Disconnects so that each test copies the file and then opens its own copy.
    DataMod().Deconnecter();
    crees.insert(cle, chemin);
    return chemin;
}

} // namespace

DossierCompletDeTest::DossierCompletDeTest(const QString &raisonSociale)
{
    InitialiserCoeur();
    const QString modele = modeleDossierComplet(raisonSociale);
    m_chemin = m_dir.filePath(raisonSociale + QStringLiteral(".qzm"));
    if (modele.isEmpty() || !QFile::copy(modele, m_chemin))
        return;
    TDataMod &dm = DataMod();
    // The copy is opened under an exclusive lock, and a negative version leaves the fixture
    // invalid.
    if (!dm.Connecter(m_chemin) || !dm.VerrouillerExclusif() || dm.LireVersionBase() < 0)
        return;
    // Loads the company and the reference lists that the code under test reads from DataMod() and
    // the shared lists.
    dm.IdFiltreClient = 0;
    dm.Entreprise = ChargerEntreprise();
    ChargerListeTVA();
    ChargerListeModeReglement();
    ChargerListePosteComptable();
    ChargerListeBanque();
    m_valide = dm.Entreprise != nullptr;
}

DossierCompletDeTest::~DossierCompletDeTest()
{
    DataMod().Deconnecter();
}

QString Sqlite3(const QString &fichier, const QString &sql)
{
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {fichier, sql});
    // The exit code is not read: a failure gives whatever the shell printed to standard output,
    // trimmed.
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

QStringList ColonnesEcrites(const arrayAssoc &colonnes, const QString &colonne, const QString &valeur)
{
    QStringList l;
    // For example, with the columns Nom "Dupont" and Ville "Paris", colonne "Ville" and valeur
    // "Lyon", the result is "Nom=Dupont", "Ville=Lyon".
    for (const Assoc &a : colonnes)
        l << a.Champ + QChar('=') + (a.Champ == colonne ? valeur : a.Valeur.toString());
    return l;
}

void LignesLocales()
{
    QTest::addColumn<QLocale>("locale");
    QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates);
    QTest::newRow("de_DE") << QLocale(QLocale::German, QLocale::Germany);
    QTest::newRow("C") << QLocale::c();
    QTest::newRow("fr_FR") << QLocale(QLocale::French, QLocale::France);
}
