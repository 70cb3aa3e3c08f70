#include "Fixtures.h"

#include "app/Initialisation.h"
#include "company/CreationDossier.h"
#include "company/Entreprise.h"
#include "company/ListesReference.h"

#include <QProcess>
#include <QTest>

MessagesDeTest::MessagesDeTest()
{
    auto m = std::make_unique<MessagesScriptes>();
    m_messages = m.get();
    m_messages->surInattendu = [](const BoiteMessage &b) {
        QTest::qFail(qPrintable(QStringLiteral("Boîte inattendue [%1] : %2").arg(b.titre, b.texte)), __FILE__, __LINE__);
        return b.boutons == BoutonsMessage::Ok ? int(mrOk) : int(mrAnnuler);
    };
    m_precedent = installerMessages(std::move(m));
}

MessagesDeTest::~MessagesDeTest()
{
    installerMessages(std::move(m_precedent));
}

void MessagesDeTest::verifierConsommes() const
{
    if (m_messages->restants() != 0)
        QTest::qFail("Des réponses attendues n'ont pas été utilisées", __FILE__, __LINE__);
}

DossierDeTest::DossierDeTest(const QString &nom)
{
    InitialiserCoeur();
    m_chemin = m_dir.filePath(nom);
    TDataMod &dm = DataMod();
    if (!dm.CreerBaseDossier(m_chemin))
        return;
    dm.LireVersionBase();
    m_valide = dm.MiseAJourBase(true);
}

DossierDeTest::~DossierDeTest()
{
    DataMod().Deconnecter();
}

DossierCompletDeTest::DossierCompletDeTest(const QString &raisonSociale)
{
    InitialiserCoeur();
    InitialiserListesParDefaut();
    m_chemin = m_dir.filePath(raisonSociale + QStringLiteral(".qzm"));
    auto e = std::make_unique<TEntreprise>();
    e->Data.RaisonSociale = raisonSociale;
    e->Data.RepertoireFactures = TEntreprise::RepertoireFacturesDefaut(raisonSociale);
    m_valide = CreerDossier(m_chemin, std::move(e));
}

DossierCompletDeTest::~DossierCompletDeTest()
{
    DataMod().Deconnecter();
}

QString Sqlite3(const QString &fichier, const QString &sql)
{
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {fichier, sql});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}
