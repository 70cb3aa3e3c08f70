/*
 * Runs the CLI with a private configuration directory to check opening a dossier, its password and
 * its copies. Each call goes through cli(), which sets XDG_CONFIG_HOME to a folder inside the
 * test's temporary directory. ouvertureEtCopie creates a dossier and checks open-check on it. It
 * then sets a password and reads the stored value straight from the database, and finally checks
 * backup into a folder and onto the dossier's own path.
 */
#include "CliDeTest.h"
#include "Fixtures.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

ResultatCli cli(const QStringList &arguments, const QString &config)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config); // the compaction counter stays in the test
    // The empty braces mean no standard input.
    return Lancer(QStringLiteral(QUILLET_CLI), arguments, {}, env);
}

} // namespace

class TstCliSession : public QObject
{
    Q_OBJECT

private slots:
    void ouvertureEtCopie()
    {
        QTemporaryDir dir;
        const QString config = dir.filePath(QStringLiteral("config"));
        const QString chemin = dir.filePath(QStringLiteral("Plomberie.qzm"));
        QCOMPARE(cli({QStringLiteral("create"), chemin, QStringLiteral("--raison-sociale"), QStringLiteral("Plomberie")}, config).code, 0);

        // With --json the open check reports the company name and the schema version found before
        // opening.
        ResultatCli r = cli({QStringLiteral("--json"), QStringLiteral("open-check"), chemin}, config);
        QVERIFY2(r.code == 0, qPrintable(r.erreurs));
        const QJsonObject o = QJsonDocument::fromJson(r.sortie.toUtf8()).object();
        QCOMPARE(o.value(QStringLiteral("raisonSociale")).toString(), QStringLiteral("Plomberie"));
        QCOMPARE(o.value(QStringLiteral("versionAvant")).toInt(), 88);
        // Opening leaves a numbered copy in a Sauvegarde folder beside the dossier.
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("Sauvegarde/Plomberie.qzm1"))));

        // Password: hashed when set, asked at open.
        QCOMPARE(cli({QStringLiteral("company"), QStringLiteral("set"), chemin, QStringLiteral("MotDePasse=  secret ")}, config).code, 0);
        // Opens the dossier in-process to read the stored value directly. It is disconnected again
        // before the CLI runs.
        DataMod().Connecter(chemin);
        QVERIFY(DataMod().ValeurUnique("select MotDePasse from ENTREPRISE").toString().startsWith(QStringLiteral("pbkdf2-sha256$")));
        DataMod().Deconnecter();
        // With no password given, opening fails with code 1 and an error mentioning the password.
        r = cli({QStringLiteral("open-check"), chemin}, config);
        QCOMPARE(r.code, 1);
        QVERIFY(r.erreurs.contains(QStringLiteral("mot de passe")));
        QCOMPARE(cli({QStringLiteral("open-check"), chemin, QStringLiteral("--mot-de-passe"), QStringLiteral("faux")}, config).code, 1);
        QCOMPARE(cli({QStringLiteral("open-check"), chemin, QStringLiteral("--mot-de-passe"), QStringLiteral("secret")}, config).code, 0);

        const QString copies = dir.filePath(QStringLiteral("copies"));
        QDir().mkpath(copies);
        r = cli({QStringLiteral("backup"), chemin, copies}, config);
        QVERIFY2(r.code == 0, qPrintable(r.erreurs));
        QVERIFY(QFile::exists(QDir(copies).filePath(QStringLiteral("Plomberie.qzm"))));
        // Backing up onto the dossier's own path is refused with code 1.
        r = cli({QStringLiteral("backup"), chemin, chemin}, config);
        QCOMPARE(r.code, 1);
        QVERIFY(r.erreurs.contains(QStringLiteral("au même endroit")));
    }
};

QTEST_GUILESS_MAIN(TstCliSession)
#include "tst_cli_session.moc"
