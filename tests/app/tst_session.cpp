/*
 * Tests the session layer that opens, backs up, copies and closes a dossier, plus the application
 * parameters and password hashing. Most tests build a dossier through dossierFerme, which creates
 * one, closes it and deletes its creation backups, then drive OuvrirDossier, FermerDossier and
 * SauvegarderSous while DefinirAujourdhui fixes the date that names and rotates the copies in the
 * Sauvegarde folder. initTestCase points the native user settings at a temporary folder, init
 * clears them and sets today to 9 March 2026 before every test, and cleanup closes any dossier
 * left open. Copies are compared by their SQL dump, locks by a separate sqlite3 or command-line
 * process.
 */
#include "CliDeTest.h"
#include "Fixtures.h"

#include "app/Initialisation.h"
#include "app/MotDePasse.h"
#include "app/Parametres.h"
#include "app/Session.h"
#include "common/Horloge.h"
#include "company/Entreprise.h"
#include "company/ListesReference.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

namespace {

// SHA-256 of the raw bytes, used where a file must stay byte for byte untouched, not merely hold
// the same rows.
QByteArray empreinte(const QString &fichier)
{
    QFile f(fichier);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// What a dossier holds, row by row: copies are compared by this, as SQLite's own copy
// renumbers the header counters of the file it writes.
QString contenu(const QString &fichier)
{
    return Sqlite3(fichier, QStringLiteral(".dump"));
}

QStringList sauvegardes(const QString &dossier)
{
    // Names of the files in the Sauvegarde folder beside the dossier, sorted by name; an absent
    // folder gives an empty list.
    return QDir(QDir(dossier).filePath(QStringLiteral("Sauvegarde"))).entryList(QDir::Files, QDir::Name);
}

// A complete dossier made and closed, ready to be opened as a user would.
QString dossierFerme(const QTemporaryDir &dir, const QString &raison = QStringLiteral("Garage Martin"))
{
    MessagesDeTest m;
    // The company record is set on DataMod before creation; its raison sociale is the name
    // historique later finds in the history.
    InitialisationBase();
    auto e = std::make_unique<TEntreprise>();
    e->Data.RaisonSociale = raison;
    DataMod().Entreprise = std::move(e);
    const QString chemin = dir.filePath(raison + QStringLiteral(".qzm"));
    // An empty return tells the caller creation failed; the file is named after the raison
    // sociale, e.g. Garage Martin.qzm.
    if (!CreerEtOuvrirDossier(chemin, nullptr))
        return {};
    FermerDossier();
    // The creation's own backups are not what the tests look at.
    QDir(dir.filePath(QStringLiteral("Sauvegarde"))).removeRecursively();
    return chemin;
}

// Password prompt that cancels at once, for dossiers without a password and, in motsDePasse, to
// show that cancelling refuses the open.
const DemandeMotDePasse aucunMotDePasse = [](bool &annule) {
    annule = true;
    return QString();
};

} // namespace

class TstSession : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Standard paths point at test locations, keeping the settings and data files written here
        // apart from the user's own.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_registre.isValid());
        // Native user-scope settings, where CompacterCetteFois keeps its counter and the AppData
        // key lives, go to the temporary folder.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_registre.path());
        InitialiserCoeur();
    }

    void init()
    {
        // Clears these settings so a counter or an AppData redirection set by one test cannot
        // reach the next.
        QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Norvane"), QStringLiteral("Quillet")).clear();
        Parametres() = TParametresApplication();
        // Fixed today, 9 March 2026, which gives day copies named 202639 and monthly copies named
        // mars 2026.
        DefinirAujourdhui(QDate(2026, 3, 9));
    }

    void cleanup()
    {
        FermerDossier();
        // Clears the fixed date with an invalid QDate after each test.
        DefinirAujourdhui(QDate());
    }

    void copiesMensuellesEtDuJour()
    {
        // A monthly copy takes the base name, the month name and the year, e.g. 3 August 2026
        // gives aout 2026, with the suffix .qzm_.
        QCOMPARE(NomCopieMensuelle(QStringLiteral("/d/Garage.qzm"), QDate(2026, 8, 3)), QStringLiteral("Garage - aout 2026.qzm_"));
        // A day copy joins year, month and day without padding: 2014, 3 and 9 give 201439.
        QCOMPARE(NomCopieDuJour(QStringLiteral("/d/Garage.qzm"), QDate(2014, 3, 9)), QStringLiteral("Garage - 201439.qzm_"));

        QTemporaryDir dir;
        const QString chemin = dossierFerme(dir);
        MessagesDeTest m;
        // Three opens, on 9 March, 20 March and 2 April: each day adds a session copy, qzm1 to
        // qzm3, each month one monthly copy, and a plain open makes no day copy.
        QVERIFY(OuvrirDossier(chemin, aucunMotDePasse, false));
        FermerDossier();
        DefinirAujourdhui(QDate(2026, 3, 20));
        QVERIFY(OuvrirDossier(chemin, aucunMotDePasse, false));
        FermerDossier();
        DefinirAujourdhui(QDate(2026, 4, 2));
        QVERIFY(OuvrirDossier(chemin, aucunMotDePasse, false));
        QCOMPARE(sauvegardes(dir.path()), QStringList({"Garage Martin - avril 2026.qzm_", "Garage Martin - mars 2026.qzm_",
                                                       "Garage Martin.qzm1", "Garage Martin.qzm2", "Garage Martin.qzm3"}));
    }

    // Six opens on six days keep five session copies, the first holding the state before the latest open.
    void rotationDesCopies()
    {
        QTemporaryDir dir;
        const QString chemin = dossierFerme(dir);
        MessagesDeTest m;
        QString avantDerniere;
        // Six days, 1 to 6 March; the dump taken just before each open ends up holding the state
        // before the last one.
        for (int jour = 1; jour <= 6; ++jour) {
            DefinirAujourdhui(QDate(2026, 3, jour));
            avantDerniere = contenu(chemin);
            QVERIFY(OuvrirDossier(chemin, aucunMotDePasse, false));
            // The copy at open is made beside the dossier with a trailing underscore and is gone
            // once the open succeeds.
            QVERIFY(!QFile::exists(chemin + QStringLiteral("_")));
            Entreprise().Data.Tel = QString::number(jour); // each day leaves its mark
            Entreprise().Sauvegarder();
            FermerDossier();
        }
        // One monthly copy for March and five session copies: the sixth open pushed the oldest
        // out.
        QStringList attendu{"Garage Martin - mars 2026.qzm_"};
        for (int n = 1; n <= 5; ++n)
            attendu << QStringLiteral("Garage Martin.qzm%1").arg(n);
        QCOMPARE(sauvegardes(dir.path()), attendu);

        // A second open the same day keeps the copies and takes no copy at open: nothing
        // would use it, and on a large dossier it would be most of the opening time.
        QVERIFY(OuvrirDossier(chemin, aucunMotDePasse, false));
        QVERIFY(!QFile::exists(chemin + QStringLiteral("_")));
        FermerDossier();
        QCOMPARE(sauvegardes(dir.path()), attendu);
        // qzm1 holds the state dumped before the 6 March open, so the newest copy is always number
        // 1.
        QCOMPARE(contenu(dir.filePath(QStringLiteral("Sauvegarde/Garage Martin.qzm1"))), avantDerniere);
        // A new day after the same-day open opens normally again.
        DefinirAujourdhui(QDate(2026, 3, 7));
        QVERIFY(OuvrirDossier(chemin, aucunMotDePasse, false));
        QVERIFY(!QFile::exists(chemin + QStringLiteral("_")));
    }

    // The copy at open cannot be made (a full disk; here a folder in its way): the session
    // copies are not rotated, so the oldest stays, and an upgrade that could not be undone
    // is not run.
    void copieOuvertureImpossible()
    {
        QTemporaryDir dir;
        const QString chemin = dossierFerme(dir);
        MessagesDeTest m;
        // Five days fill qzm1 to qzm5, so any further rotation would push the content of qzm5 out.
        for (int jour = 1; jour <= 5; ++jour) {
            DefinirAujourdhui(QDate(2026, 3, jour));
            QVERIFY(OuvrirDossier(chemin, aucunMotDePasse, false));
            Entreprise().Data.Tel = QString::number(jour);
            QVERIFY(Entreprise().Sauvegarder());
            FermerDossier();
        }
        const QStringList avant = sauvegardes(dir.path());
        const QString plusAncienne = dir.filePath(QStringLiteral("Sauvegarde/Garage Martin.qzm5"));
        const QString contenuPlusAncienne = contenu(plusAncienne);
        // A folder at the open-copy path makes that copy fail.
        QVERIFY(QDir().mkpath(chemin + QStringLiteral("_")));
        DefinirAujourdhui(QDate(2026, 3, 6));
        // The failed copy is reported, yet the open still succeeds, with the window title marked.
        m->attendre(mrOk, QStringLiteral("Erreur lors de la sauvegarde automatique"));
        QVERIFY(OuvrirDossier(chemin, aucunMotDePasse, false));
        m.verifierConsommes();
        QCOMPARE(m->affichees().last().titre, TitreApplication() + QStringLiteral(" [Echec de la sauvegarde auto.]"));
        FermerDossier();
        // Same names and, below, the same content in the oldest copy: without the copy at open
        // nothing rotated.
        QCOMPARE(sauvegardes(dir.path()), avant);
        QCOMPARE(contenu(plusAncienne), contenuPlusAncienne);
        QFile journal(dir.filePath(QStringLiteral("Debug.txt")));
        QVERIFY(journal.open(QIODevice::ReadOnly));
        // The failure is written to Debug.txt beside the dossier.
        QVERIFY(journal.readAll().contains("#####Sauvegarde#####"));

        const QString ancien = dir.filePath(QStringLiteral("Ancien.qzm"));
        // CreerBaseDossier makes a base at version 33, which an open must upgrade, to 88 as
        // verrouGardeApresCopie shows.
        QVERIFY(DataMod().CreerBaseDossier(ancien));
        DataMod().Deconnecter();
        // The same blocking folder beside this base: its upgrade could not be undone, so the open
        // is refused.
        QVERIFY(QDir().mkpath(ancien + QStringLiteral("_")));
        m->attendre(mrOk, QStringLiteral("Le dossier doit être mis à jour, mais sa copie de sécurité n'a pas pu être faite"));
        QVERIFY(!OuvrirDossier(ancien, aucunMotDePasse, false));
        m.verifierConsommes();
        QVERIFY(!DataMod().EstConnecte());
        // Still at version 33: the upgrade was never started on the refused base.
        QCOMPARE(Sqlite3(ancien, QStringLiteral("select VERSION_BASE from VERSION_DB;")), QStringLiteral("33"));
    }

    void compactageAuVingtEtUnieme()
    {
        QSettings registre(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Norvane"), QStringLiteral("Quillet"));
        QList<bool> compactages;
        // 43 calls: true on the 21st and 42nd (indices 20 and 41), leaving the stored counter at
        // 1, that is 43 minus 2 times 21.
        for (int i = 0; i < 43; ++i)
            compactages << CompacterCetteFois();
        QCOMPARE(compactages.count(true), 2);
        QVERIFY(compactages[20] && compactages[41]);
        registre.sync();
        QCOMPARE(registre.value(QStringLiteral("CleanDBCtn")).toInt(), 1);
        // A counter that does not read as a number does not trigger a compaction.
        registre.setValue(QStringLiteral("CleanDBCtn"), QStringLiteral("illisible"));
        registre.sync();
        QVERIFY(!CompacterCetteFois());
    }

    void historique()
    {
        QTemporaryDir dir;
        const QString a = dossierFerme(dir, QStringLiteral("Alpha"));
        const QString b = dossierFerme(dir, QStringLiteral("Beta"));
        MessagesDeTest m;
        TParametresApplication &p = Parametres();
        p.Historique.clear();
        // Opening a, b, then a again keeps one entry per dossier, the latest opened first.
        QVERIFY(OuvrirDossier(a, aucunMotDePasse, true));
        FermerDossier();
        QVERIFY(OuvrirDossier(b, aucunMotDePasse, false));
        FermerDossier();
        QVERIFY(OuvrirDossier(a, aucunMotDePasse, false));
        FermerDossier();
        QCOMPARE(p.Historique.size(), 2);
        QCOMPARE(p.Historique[0].Chemin, a);
        QCOMPARE(p.Historique[0].RaisonSociale, QStringLiteral("Alpha"));
        QCOMPARE(p.AutoLogFileName, QString());

        // Three more entries: a file that does not exist, an empty path and a second entry for b.
        p.Historique.append({QStringLiteral("Disparue"), dir.filePath(QStringLiteral("absent.qzm"))});
        p.Historique.append({QStringLiteral("Sans chemin"), QString()});
        p.Historique.append({QStringLiteral("Beta encore"), b});
        QVERIFY(p.Ecrire());
        TParametresApplication relus;
        QVERIFY(relus.Lire());
        QCOMPARE(relus.Historique.size(), 5);
        // Drops the missing file and the empty path, 5 entries to 3, but keeps the second entry
        // for b, at index 2.
        relus.VerifierHistoriqueDossierRecent();
        QCOMPARE(relus.Historique.size(), 3);
        QCOMPARE(relus.Historique[2].RaisonSociale, QStringLiteral("Beta encore"));

        relus.UtiliserHistorique = false;
        // With UtiliserHistorique off, removing an entry leaves the list as it was.
        relus.SupprimerHistoriqueDossierRecent(0);
        QCOMPARE(relus.Historique.size(), 3);
    }

    void parametresConserventLesClesInconnues()
    {
        const QString chemin = TParametresApplication::CheminFichier();
        QFile::remove(chemin);
        QDir().mkpath(QFileInfo(chemin).absolutePath());
        {
            // Keys the parameters class does not define, plus a history counter of 3 with only one
            // entry, under the key Historique2_1.
            QSettings s(chemin, QSettings::IniFormat);
            s.setValue(QStringLiteral("MiseAJour/Proxy"), QStringLiteral("proxy:3128"));
            s.setValue(QStringLiteral("GRC/Cle"), 42);
            s.setValue(QStringLiteral("Repertoire/Autre"), QStringLiteral("x"));
            s.setValue(QStringLiteral("DossierRecent/HistoriqueCompteur"), 3);
            s.setValue(QStringLiteral("DossierRecent/Historique2_1"), QStringLiteral("/vieux.qzm"));
        }
        TParametresApplication p;
        QVERIFY(p.Lire());
        // A value absent from the file is read as its default.
        QCOMPARE(p.RepertoireDossier, QStringLiteral("[MesDocuments]\\Quillet\\"));
        // The counter asks for entries the file does not hold; the first one comes back with the
        // default name.
        QCOMPARE(p.Historique[0].RaisonSociale, QStringLiteral("-Aucune raison ssociale-"));
        p.Historique = {{QStringLiteral("Seule"), QStringLiteral("/seule.qzm")}};
        // Writing keeps every unknown key, sets the counter to the single entry and removes the
        // Historique2_1 key.
        QVERIFY(p.Ecrire());
        QSettings s(chemin, QSettings::IniFormat);
        QCOMPARE(s.value(QStringLiteral("MiseAJour/Proxy")).toString(), QStringLiteral("proxy:3128"));
        QCOMPARE(s.value(QStringLiteral("GRC/Cle")).toInt(), 42);
        QCOMPARE(s.value(QStringLiteral("Repertoire/Autre")).toString(), QStringLiteral("x"));
        QCOMPARE(s.value(QStringLiteral("DossierRecent/HistoriqueCompteur")).toInt(), 1);
        QVERIFY(!s.contains(QStringLiteral("DossierRecent/Historique2_1")));
        QFile::remove(chemin);
    }

    void dossierAppDataAilleurs()
    {
        QTemporaryDir ailleurs;
        // An AppData value in the registry moves Quillet.ini into that folder.
        QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Norvane"), QStringLiteral("Quillet"))
            .setValue(QStringLiteral("AppData"), ailleurs.path());
        QCOMPARE(TParametresApplication::CheminFichier(), QDir(ailleurs.path()).filePath(QStringLiteral("Quillet.ini")));
        TParametresApplication p;
        p.AutoLogFileName = QStringLiteral("/x.qzm");
        QVERIFY(p.Ecrire());
        QVERIFY(QFile::exists(QDir(ailleurs.path()).filePath(QStringLiteral("Quillet.ini"))));
    }

    // A failed upgrade puts the dossier back exactly as it was.
    void echecDeMiseAJour()
    {
        QTemporaryDir dir;
        const QString chemin = dir.filePath(QStringLiteral("Ancien.qzm"));
        {
            MessagesDeTest m;
            QVERIFY(DataMod().CreerBaseDossier(chemin));
            // Adding this column beforehand makes the upgrade fail, as the two expected messages
            // below show.
            DataMod().ExecuterDirect("alter table CLIENT add column SepaDate DATETIME;");
            DataMod().Deconnecter();
        }
        // Dump taken before the open, to show the failed upgrade restores every row.
        const QString avant = contenu(chemin);
        MessagesDeTest m;
        m->attendre(mrOk, QStringLiteral("Une erreur est survenue durant la mise à jour de la base."));
        m->attendre(mrOk, QStringLiteral("La mise à jour a été annulée."));
        QVERIFY(!OuvrirDossier(chemin, aucunMotDePasse, false));
        m.verifierConsommes();
        QCOMPARE(m->affichees().last().titre, QStringLiteral("Erreur lors de la mise à jour"));
        QVERIFY(!DataMod().EstConnecte());
        QCOMPARE(contenu(chemin), avant);
        // No open copy is left beside the dossier after the rollback.
        QVERIFY(!QFile::exists(chemin + QStringLiteral("_")));
    }

    void fichiersQuiNeSontPasDesDossiers_data()
    {
        QTest::addColumn<QString>("sql");
        // Empty SQL means a plain text file; the other row builds an SQLite file without
        // VERSION_DB, the trailing select 1 showing the statements ran.
        QTest::newRow("texte") << QString();
        QTest::newRow("SQLite sans VERSION_DB") << QStringLiteral("create table T (a); select 1;");
    }

    void fichiersQuiNeSontPasDesDossiers()
    {
        QFETCH(QString, sql);
        QTemporaryDir dir;
        const QString chemin = dir.filePath(QStringLiteral("X.qzm"));
        if (sql.isEmpty()) {
            QFile f(chemin);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("pas une base");
        } else {
            QCOMPARE(Sqlite3(chemin, sql), QStringLiteral("1"));
        }
        // Hash taken before the open, so any write to the file, even to its header, fails the
        // comparison.
        const QByteArray avant = empreinte(chemin);
        MessagesDeTest m;
        m->attendre(mrOk, QStringLiteral("Erreur la base n'a pas pu être ouverte !"));
        QVERIFY(!OuvrirDossier(chemin, aucunMotDePasse, false));
        m.verifierConsommes();
        QCOMPARE(empreinte(chemin), avant);
        // Nothing appears beside the file: no Sauvegarde folder, no open copy and no log.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot), QStringList({"X.qzm"}));

        m->attendre(mrOk, QStringLiteral("Le fichier n'existe pas ou n'est plus accessible. Vérifiez !"));
        QVERIFY(!OuvrirDossier(dir.filePath(QStringLiteral("absent.qzm")), aucunMotDePasse, false));
    }

    // Another program holding the dossier: the open is refused with its message.
    void dossierTenuParUnAutreProgramme()
    {
        QTemporaryDir dir;
        const QString chemin = dossierFerme(dir);
        QProcess autre;
        // sqlite3 reads its statements from stdin; in exclusive locking mode the lock taken by
        // BEGIN EXCLUSIVE stays held after the COMMIT while the process lives.
        autre.start(QStringLiteral("sqlite3"), {chemin});
        QVERIFY(autre.waitForStarted());
        autre.write("PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT; select 'tenu';\n");
        // Waiting for tenu makes sure the lock is held before the open is tried.
        QVERIFY(autre.waitForReadyRead(10000));
        QVERIFY(autre.readAllStandardOutput().trimmed().endsWith("tenu"));

        Parametres().Historique.clear();
        MessagesDeTest m;
        m->attendre(mrOk, QStringLiteral("déjà en cours d'utilisation"));
        QVERIFY(!OuvrirDossier(chemin, aucunMotDePasse, false));
        m.verifierConsommes();
        QCOMPARE(m->affichees().first().titre, TitreApplication() + QStringLiteral(" [Fichier en cours d'utilisation]"));
        // A refused open adds nothing to the history.
        QVERIFY(Parametres().Historique.isEmpty());

        // Closing stdin ends sqlite3 and frees the lock, after which the same open succeeds.
        autre.closeWriteChannel();
        QVERIFY(autre.waitForFinished(10000));
        QVERIFY(OuvrirDossier(chemin, aucunMotDePasse, false));
    }

    void motsDePasse()
    {
        const QString h = HacherMotDePasse(QStringLiteral("Sésame ouvre-toi"));
        QVERIFY(EstMotDePasseHache(h));
        QVERIFY(!h.contains(QStringLiteral("Sésame")));
        QVERIFY(h != HacherMotDePasse(QStringLiteral("Sésame ouvre-toi"))); // salted
        QVERIFY(MotDePasseCorrespond(QStringLiteral("Sésame ouvre-toi"), h));
        QVERIFY(!MotDePasseCorrespond(QStringLiteral("sésame ouvre-toi"), h));
        QVERIFY(MotDePasseCorrespond(QStringLiteral("ancien"), QStringLiteral("ancien"))); // written in clear earlier
        // A value in the hashed form with empty fields does not match even itself, so it is not
        // taken as a clear-text password.
        QVERIFY(!MotDePasseCorrespond(QStringLiteral("pbkdf2-sha256$1$$"), QStringLiteral("pbkdf2-sha256$1$$")));
        // An empty password hashes to an empty string.
        QVERIFY(HacherMotDePasse(QString()).isEmpty());

        QTemporaryDir dir;
        const QString chemin = dossierFerme(dir);
        MessagesDeTest m;
        QVERIFY(OuvrirDossier(chemin, aucunMotDePasse, false));
        Entreprise().Data.MotDePasse = h;
        Entreprise().Sauvegarder();
        FermerDossier();

        QStringList essais{QStringLiteral("faux"), QStringLiteral("Sésame ouvre-toi")};
        int demandes = 0;
        // Answers from essais in order and cancels once they run out; the call count shows one
        // wrong try followed by the right one.
        const DemandeMotDePasse saisie = [&](bool &annule) {
            annule = essais.isEmpty();
            ++demandes;
            return annule ? QString() : essais.takeFirst();
        };
        QVERIFY(OuvrirDossier(chemin, saisie, false));
        QCOMPARE(demandes, 2);
        FermerDossier();

        Parametres().Historique.clear();
        // With the hash stored, cancelling the prompt refuses the open, leaving no connection and
        // no history entry.
        QVERIFY(!OuvrirDossier(chemin, aucunMotDePasse, false));
        QVERIFY(!DataMod().EstConnecte());
        QVERIFY(Parametres().Historique.isEmpty());

        // The hash never reaches the diagnostic log.
        QFile journal(dir.filePath(QStringLiteral("Debug.txt")));
        // The comma operator opens the file before reading it; a journal that does not exist
        // passes too.
        QVERIFY(!journal.exists() || !(journal.open(QIODevice::ReadOnly), journal.readAll().contains("pbkdf2")));
    }

    void sauvegarderSous()
    {
        QTemporaryDir dir;
        const QString chemin = dossierFerme(dir);
        MessagesDeTest m;
        QVERIFY(OuvrirDossier(chemin, aucunMotDePasse, false));
        m->attendre(mrOk, QStringLiteral("Vous n'avez pas besoin d'enregistrer vos données au même endroit"));
        m->attendre(mrOk, QStringLiteral("Vous n'avez pas besoin d'enregistrer vos données au même endroit"));
        // The dossier's own path is refused, also when written with /./ inside it.
        QVERIFY(!SauvegarderSous(chemin));
        QVERIFY(!SauvegarderSous(dir.path() + QStringLiteral("/./Garage Martin.qzm")));
        m.verifierConsommes();

        const QString copie = dir.filePath(QStringLiteral("copie/Garage.qzm"));
        QDir().mkpath(QFileInfo(copie).absolutePath());
        Entreprise().Data.Tel = QStringLiteral("01 02 03 04 05");
        QVERIFY(Entreprise().Sauvegarder());
        // Copying leaves the open dossier connected, with FileName unchanged and the base at
        // version 88.
        QVERIFY(SauvegarderSous(copie));
        QVERIFY(DataMod().EstConnecte());
        QCOMPARE(DataMod().FileName, chemin);
        QCOMPARE(DataMod().LireVersionBase(), 88);
        // The copy gets the same permissions as the dossier.
        QCOMPARE(QFileInfo(copie).permissions(), QFileInfo(chemin).permissions());
        // A second copy onto the first replaces it.
        Entreprise().Data.Tel = QStringLiteral("09 08 07 06 05");
        QVERIFY(Entreprise().Sauvegarder());
        QVERIFY(SauvegarderSous(copie));
        FermerDossier();
        QCOMPARE(contenu(copie), contenu(chemin));
        QCOMPARE(Sqlite3(copie, QStringLiteral("select Tel from ENTREPRISE;")), QStringLiteral("09 08 07 06 05"));
        // Only the copy is in its folder: replacing it leaves no other file behind.
        QCOMPARE(QDir(QFileInfo(copie).absolutePath()).entryList(QDir::Files), QStringList{"Garage.qzm"});
        QVERIFY(OuvrirDossier(chemin, aucunMotDePasse, false));

        m->attendre(mrOk, QStringLiteral("L'enregistrement a échoué."));
        // A missing target folder fails with a message and keeps the dossier connected.
        QVERIFY(!SauvegarderSous(dir.filePath(QStringLiteral("absent/x.qzm"))));
        QVERIFY(DataMod().EstConnecte());
    }

    // Every copy of the open dossier is taken through its own connection: closing another
    // handle of the file would drop the lock, and a second program could then write into it.
    void verrouGardeApresCopie_data()
    {
        QTest::addColumn<QString>("etape");
        QTest::newRow("première ouverture du jour") << "ouverture";
        QTest::newRow("création") << "création";
        QTest::newRow("ouverture avec mise à jour") << "mise à jour";
        QTest::newRow("Sauvegarder sous") << "sauvegarder sous";
        QTest::newRow("backup") << "backup";
    }

    void verrouGardeApresCopie()
    {
        QFETCH(QString, etape);
        QTemporaryDir dir;
        MessagesDeTest m;
        QString chemin;
        QStringList attendues;
        // Creation gives a day copy, a monthly copy and one session copy.
        if (etape == QLatin1String("création")) {
            InitialisationBase();
            DataMod().Entreprise = std::make_unique<TEntreprise>();
            Entreprise().Data.RaisonSociale = QStringLiteral("Garage Martin");
            chemin = dir.filePath(QStringLiteral("Garage Martin.qzm"));
            QVERIFY(CreerEtOuvrirDossier(chemin, aucunMotDePasse));
            attendues << QStringLiteral("Garage Martin - 202639.qzm_") << QStringLiteral("Garage Martin - mars 2026.qzm_")
                      << QStringLiteral("Garage Martin.qzm1");
        } else if (etape == QLatin1String("mise à jour")) {
            chemin = dir.filePath(QStringLiteral("Ancien.qzm"));
            QVERIFY(DataMod().CreerBaseDossier(chemin));
            DataMod().Deconnecter();
            // The base from CreerBaseDossier is upgraded to 88 on open, with the same three copies
            // as creation.
            QVERIFY(OuvrirDossier(chemin, aucunMotDePasse, false));
            QCOMPARE(DataMod().VersionBase, 88);
            attendues << QStringLiteral("Ancien - 202639.qzm_") << QStringLiteral("Ancien - mars 2026.qzm_")
                      << QStringLiteral("Ancien.qzm1");
        } else {
            chemin = dossierFerme(dir);
            if (etape == QLatin1String("backup")) {
                // As the command line opens a dossier: connection and lock only.
                QVERIFY(DataMod().Connecter(chemin));
                QVERIFY(DataMod().VerrouillerExclusif());
            } else {
                QVERIFY(OuvrirDossier(chemin, aucunMotDePasse, false));
                attendues << QStringLiteral("Garage Martin - mars 2026.qzm_") << QStringLiteral("Garage Martin.qzm1");
            }
            // Every step but the plain open then copies with SauvegarderSous, which must keep the
            // lock.
            if (etape != QLatin1String("ouverture")) {
                QVERIFY(SauvegarderSous(dir.filePath(QStringLiteral("Copie.qzm"))));
                QVERIFY(QFile::exists(dir.filePath(QStringLiteral("Copie.qzm"))));
            }
        }
        QCOMPARE(sauvegardes(dir.path()), attendues);

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The command line gets its own config folder inside the temporary directory.
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
        const ResultatCli r = Lancer(QStringLiteral(QUILLET_CLI), {QStringLiteral("open-check"), chemin}, {}, env);
        // Exit code 1 with the in-use message: after every step the lock still belongs to this
        // process.
        QCOMPARE(r.code, 1);
        QVERIFY2(r.erreurs.contains(QStringLiteral("déjà en cours d'utilisation")), qPrintable(r.erreurs));
        // Still ours, and still working.
        QVERIFY(DataMod().EstConnecte());
        QCOMPARE(DataMod().LireVersionBase(), 88);
    }

private:
    // Temporary folder used as the native user settings path for the whole test case.
    QTemporaryDir m_registre;
};

QTEST_GUILESS_MAIN(TstSession)
#include "tst_session.moc"
