/*
 * Runs the command-line program as a separate process through LancerCli and checks its exit code,
 * its two output streams and the dossier files left behind, which Sqlite3 reads back. Code 0 is
 * success, 1 a failure on a valid request such as a failed upgrade or a dossier held elsewhere,
 * and 2 a usage error. Each test makes its files fresh in a QTemporaryDir, and fichierVersion33
 * builds an old-format dossier through DataMod so an upgrade has steps to run. The last test holds
 * a dossier open in this process to show that the other process is refused.
 */
#include "CliDeTest.h"
#include "Fixtures.h"

#include "storage/DataMod.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

ResultatCli cli(const QStringList &arguments)
{
    return LancerCli(arguments);
}

// SHA-256 of the whole file, used to prove that a command left its bytes untouched.
QByteArray empreinte(const QString &fichier)
{
    QFile f(fichier);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// A file as the creation script leaves it, before any upgrade.
QString fichierVersion33(const QTemporaryDir &dir, const QString &nom)
{
    MessagesDeTest m;
    const QString chemin = dir.filePath(nom);
    // Returns an empty string when creation fails. Otherwise it disconnects before returning the
    // path.
    if (!DataMod().CreerBaseDossier(chemin))
        return {};
    DataMod().Deconnecter();
    return chemin;
}

} // namespace

class TstCli : public QObject
{
    Q_OBJECT

private slots:
    void creationVersionMiseAJour()
    {
        QTemporaryDir dir;
        const QString neuf = dir.filePath(QStringLiteral("Neuf.qzm"));
        ResultatCli r = cli({QStringLiteral("create-base"), neuf});
        QVERIFY2(r.code == 0, qPrintable(r.erreurs));
        // A new dossier is at version 88 and has no company row.
        QCOMPARE(Sqlite3(neuf, QStringLiteral("select VERSION_BASE from VERSION_DB; select count(*) from ENTREPRISE;")),
                 QStringLiteral("88\n0"));

        r = cli({QStringLiteral("--json"), QStringLiteral("version"), neuf});
        QCOMPARE(r.code, 0);
        const QJsonObject o = QJsonDocument::fromJson(r.sortie.toUtf8()).object();
        QCOMPARE(o.value(QStringLiteral("version")).toInt(), 88);

        // The creation script leaves version 33, so upgrade has every later step to run.
        const QString ancien = fichierVersion33(dir, QStringLiteral("Ancien.qzm"));
        QVERIFY(!ancien.isEmpty());
        r = cli({QStringLiteral("version"), ancien});
        QCOMPARE(r.sortie.trimmed(), QStringLiteral("33"));
        r = cli({QStringLiteral("upgrade"), ancien});
        QVERIFY2(r.code == 0, qPrintable(r.erreurs));
        QCOMPARE(cli({QStringLiteral("version"), ancien}).sortie.trimmed(), QStringLiteral("88"));

        // Nothing to do a second time: the file is left as it is.
        const QByteArray avant = empreinte(ancien);
        QCOMPARE(cli({QStringLiteral("upgrade"), ancien}).code, 0);
        QCOMPARE(empreinte(ancien), avant);
    }

    void echecRestaure()
    {
        QTemporaryDir dir;
        const QString chemin = fichierVersion33(dir, QStringLiteral("Casse.qzm"));
        // A column that a later step will try to add again.
        QCOMPARE(Sqlite3(chemin, QStringLiteral("alter table CLIENT add column SepaDate DATETIME; select 1;")), QStringLiteral("1"));
        // Compared row by row: the copy put back is SQLite's own, with its header counters renumbered.
        const QString avant = Sqlite3(chemin, QStringLiteral(".dump"));
        // The upgrade fails on the duplicate SepaDate column and returns 1, with the general
        // message and a detail line on the error stream.
        const ResultatCli r = cli({QStringLiteral("upgrade"), chemin});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.erreurs.contains(QStringLiteral("Une erreur est survenue durant la mise à jour de la base. Veuillez contacter votre administrateur.")),
                 qPrintable(r.erreurs));
        QVERIFY(r.erreurs.contains(QStringLiteral("Détail :")));
        // The dump matches the one taken before, so the failed steps left no schema or row change,
        // and the version is still 33.
        QCOMPARE(Sqlite3(chemin, QStringLiteral(".dump")), avant);
        QCOMPARE(Sqlite3(chemin, QStringLiteral("select VERSION_BASE from VERSION_DB;")), QStringLiteral("33"));
        // No file named after the dossier with a trailing underscore is left behind.
        QVERIFY(!QFile::exists(chemin + QStringLiteral("_")));
    }

    void erreursUsage_data()
    {
        // An '@' in an argument stands for the temporary folder and is replaced before the call.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("commande inconnue") << QStringList{"rien"} << "commande inconnue";
        QTest::newRow("sans commande") << QStringList{} << "Usage";
        QTest::newRow("fichier absent") << QStringList{"version", "@/absent.qzm"} << "n'existe pas";
        QTest::newRow("pas SQLite") << QStringList{"upgrade", "@/texte.qzm"} << "n'est pas un dossier";
        QTest::newRow("SQLite sans version") << QStringList{"version", "@/autre.db"} << "VERSION_DB";
        QTest::newRow("création sur un fichier existant") << QStringList{"create-base", "@/texte.qzm"} << "existe déjà";
        QTest::newRow("création dans un dossier absent") << QStringList{"create-base", "@/non/x.qzm"} << "n'existe pas";
        QTest::newRow("argument manquant") << QStringList{"upgrade"} << "usage";
    }

    void erreursUsage()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        QTemporaryDir dir;
        // A text file and a SQLite file without VERSION_DB are made for every row, so each failing
        // path meets a real file.
        QFile texte(dir.filePath(QStringLiteral("texte.qzm")));
        QVERIFY(texte.open(QIODevice::WriteOnly));
        texte.write("ceci n'est pas une base");
        texte.close();
        QCOMPARE(Sqlite3(dir.filePath(QStringLiteral("autre.db")), QStringLiteral("create table T (a); select 1;")), QStringLiteral("1"));
        const QByteArray avantTexte = empreinte(texte.fileName());
        const QStringList avant = QDir(dir.path()).entryList(QDir::Files);

        for (QString &a : arguments)
            a.replace(QStringLiteral("@"), dir.path());
        const ResultatCli r = cli(arguments);
        // Every row is a usage error. It returns code 2 with the message on either stream, adds no
        // file and leaves the text file unchanged.
        QCOMPARE(r.code, 2);
        QVERIFY2(r.erreurs.contains(message) || r.sortie.contains(message), qPrintable(r.erreurs + r.sortie));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), avant);
        QCOMPARE(empreinte(texte.fileName()), avantTexte);
    }

    void aide_data()
    {
        QTest::addColumn<QString>("commande");
        QTest::newRow("create-base") << "create-base";
        QTest::newRow("version") << "version";
        QTest::newRow("upgrade") << "upgrade";
    }

    void aide()
    {
        QFETCH(QString, commande);
        const ResultatCli r = cli({commande, QStringLiteral("--help")});
        QCOMPARE(r.code, 0);
        // Each command's help starts with its own usage line and exits 0, and so does a bare
        // --help.
        QVERIFY(r.sortie.startsWith(QStringLiteral("Usage : quillet-cli ") + commande));
        QCOMPARE(cli({QStringLiteral("--help")}).code, 0);
    }

    // One version number, the build's, shown the same by both programs.
    void versionDesProgrammes()
    {
        // The GUI program sits beside the command-line program in the same build folder.
        const QString quillet = QFileInfo(QStringLiteral(QUILLET_CLI)).absolutePath() + QStringLiteral("/quillet");
        for (const QString &programme : {QStringLiteral(QUILLET_CLI), quillet}) {
            const ResultatCli r = Lancer(programme, {QStringLiteral("--version")});
            QCOMPARE(r.code, 0);
            // Both programs print their file name, a space and QUILLET_VERSION, on one line.
            QCOMPARE(r.sortie, QFileInfo(programme).fileName() + QStringLiteral(" " QUILLET_VERSION "\n"));
        }
    }

    // A dossier held by this program is refused to another one from its first statement.
    void verrouExclusif()
    {
        MessagesDeTest m;
        DossierDeTest d;
        QVERIFY(d.valide());
        TDataMod &dm = DataMod();
        QVERIFY(dm.Reconnecter());
        // This process takes the dossier with an exclusive lock before the other process tries to
        // open it.
        QVERIFY(dm.VerrouillerExclusif());

        ResultatCli r = cli({QStringLiteral("version"), d.chemin()});
        // The refusal returns 1, not the usage code 2, because the request is valid but the file
        // is held.
        QCOMPARE(r.code, 1);
        QVERIFY2(r.erreurs.contains(QStringLiteral("déjà ouvert")), qPrintable(r.erreurs));

        // Our own connection still works, and a reconnection keeps the dossier held.
        QCOMPARE(dm.LireVersionBase(), 88);
        QVERIFY(dm.Reconnecter());
        QCOMPARE(cli({QStringLiteral("version"), d.chemin()}).code, 1);

        // Only disconnecting releases the lock. After that the other process reads version 88.
        dm.Deconnecter();
        r = cli({QStringLiteral("version"), d.chemin()});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.sortie.trimmed(), QStringLiteral("88"));
    }
};

QTEST_GUILESS_MAIN(TstCli)
#include "tst_cli.moc"
