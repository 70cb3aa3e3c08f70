/*
 * Starts its own cupsd in initTestCase and prints an invoice through quillet-cli to a file.
 * initTestCase makes the folders, links the system's CUPS programs into a private ServerBin,
 * writes the backend and both config files, starts cupsd and polls lpstat until it answers, adds
 * the queue "Sortie", then creates a demo company file with the CLI. m_env carries CUPS_SERVER
 * pointing at the private socket, so every lpstat, lpadmin and quillet-cli call talks to this
 * server and not to the machine's. The tests then print F00001 to the real queue and to an unknown
 * one, and cleanupTestCase stops cupsd.
 */
#include "CliDeTest.h"
#include "PdfDeTest.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QLocale>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// Printing on a real CUPS queue: a private cupsd (its own configuration, spool and socket
// in a temporary folder) whose queue writes each job into a file through a small backend
// of ours; an invoice printed through quillet-cli comes out there whole. Skipped, saying
// why, only when cupsd cannot start on the machine.
class TstImpressionCups : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Run in the foreground (-f) as a child, so cleanupTestCase can stop it and its output can go
    // into the skip message.
    QProcess m_cupsd;
    // System environment plus CUPS_SERVER, used for every program this test runs.
    QProcessEnvironment m_env;
    // Path of the demo file made in initTestCase and used by both tests.
    QString m_dossier;

    QString chemin(const QString &nom) const { return m_dir.filePath(nom); }

    static bool ecrire(const QString &fichier, const QByteArray &contenu)
    {
        QFile f(fichier);
        // False if opening fails or fewer bytes than asked are written.
        return f.open(QIODevice::WriteOnly) && f.write(contenu) == contenu.size();
    }

    ResultatCli cli(const QStringList &arguments) const
    {
        // QUILLET_CLI is the path of the CLI program given at build time; the run uses m_env.
        return Lancer(QStringLiteral(QUILLET_CLI), arguments, {}, m_env);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QString cupsd = QStandardPaths::findExecutable(QStringLiteral("cupsd"), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
        if (cupsd.isEmpty())
            QSKIP("cupsd est absent de la machine (paquet cups-daemon).");
        // The folders named in cups-files.conf, plus "sortie" where the backend writes each job.
        for (const char *d : {"spool", "cache", "state", "log", "conf", "tmp", "bin/backend", "sortie"})
            QVERIFY(QDir().mkpath(chemin(QString::fromLatin1(d))));
        // The jobs run as CUPS's own user: it goes through the folder and writes in
        // "sortie"; cupsd refuses a configuration others may change.
        QFile::setPermissions(m_dir.path(), QFileDevice::Permissions(0x7711));
        QFile::setPermissions(chemin(QStringLiteral("sortie")), QFileDevice::Permissions(0x7777));
        // The server's programs are the system's, plus our backend.
        for (const QFileInfo &f : QDir(QStringLiteral("/usr/lib/cups")).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot))
            if (f.fileName() != QLatin1String("backend"))
                QFile::link(f.filePath(), chemin(QStringLiteral("bin/") + f.fileName()));
        for (const QFileInfo &f : QDir(QStringLiteral("/usr/lib/cups/backend")).entryInfoList(QDir::Files))
            QFile::link(f.filePath(), chemin(QStringLiteral("bin/backend/") + f.fileName()));
        // With no arguments the backend prints its device line for discovery. Otherwise it copies
        // the job from file $6 or from stdin into "<target>.part" and renames it, so the test,
        // which polls for the target file, only sees it once it is whole.
        QVERIFY(ecrire(chemin(QStringLiteral("bin/backend/sortie")),
                       "#!/bin/sh\n# The job written into the file its device URI names (sortie:/path).\n"
                       "[ $# -eq 0 ] && { echo 'direct sortie \"Inconnu\" \"Sortie fichier\"'; exit 0; }\n"
                       "cible=\"${DEVICE_URI#sortie:}\"\n"
                       "if [ -n \"$6\" ]; then cat \"$6\" > \"$cible.part\"; else cat > \"$cible.part\"; fi\n"
                       "chmod 644 \"$cible.part\" && mv \"$cible.part\" \"$cible\"\n"));
        QFile::setPermissions(chemin(QStringLiteral("bin/backend/sortie")), QFileDevice::Permissions(0x7555));
        const QByteArray d = m_dir.path().toUtf8();
        // FileDevice Yes allows file device URIs; every path is in the temporary folder except
        // DataDir, which is the system's.
        QVERIFY(ecrire(chemin(QStringLiteral("conf/cups-files.conf")),
                       "FileDevice Yes\nServerRoot " + d + "/conf\nRequestRoot " + d + "/spool\nCacheDir " + d
                           + "/cache\nStateDir " + d + "/state\nTempDir " + d + "/tmp\nErrorLog " + d
                           + "/log/error_log\nAccessLog " + d + "/log/access_log\nPageLog " + d + "/log/page_log\nServerBin " + d
                           + "/bin\nDataDir /usr/share/cups\n"));
        // Listens only on a socket in the temporary folder, with no web interface or browsing, and
        // lets every request through.
        QVERIFY(ecrire(chemin(QStringLiteral("conf/cupsd.conf")),
                       "Listen " + d + "/cups.sock\nLogLevel info\nWebInterface No\nBrowsing No\n"
                       "<Policy default>\n  <Limit All>\n    Order allow,deny\n    Allow all\n  </Limit>\n</Policy>\n"
                       "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"));
        m_cupsd.setProcessChannelMode(QProcess::MergedChannels);
        m_cupsd.start(cupsd, {QStringLiteral("-f"), QStringLiteral("-c"), chemin(QStringLiteral("conf/cupsd.conf")), QStringLiteral("-s"),
                              chemin(QStringLiteral("conf/cups-files.conf"))});
        m_cupsd.waitForStarted();
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert(QStringLiteral("CUPS_SERVER"), chemin(QStringLiteral("cups.sock")));
        QElapsedTimer attente;
        attente.start();
        bool pret = false;
        // Asks lpstat -r every 200 ms, for at most 20 s, and stops early if cupsd has exited.
        while (!pret && attente.elapsed() < 20000 && m_cupsd.state() == QProcess::Running) {
            pret = Lancer(QStringLiteral("lpstat"), {QStringLiteral("-r")}, {}, m_env).sortie.contains(QStringLiteral("is running"));
            if (!pret)
                QTest::qWait(200);
        }
        // Skips rather than fails, with cupsd's exit code, its output and the last 2000 characters
        // of its error log.
        if (!pret) {
            QFile journal(chemin(QStringLiteral("log/error_log")));
            journal.open(QIODevice::ReadOnly);
            QSKIP(qPrintable(QStringLiteral("cupsd ne démarre pas sur cette machine (code %1) : ").arg(m_cupsd.exitCode())
                             + QString::fromLocal8Bit(m_cupsd.readAll())
                             + QString::fromUtf8(journal.readAll().right(2000))));
        }
        // Creates and enables (-E) the queue "Sortie" with the device URI "sortie:<path>" and the
        // raw model, so CUPS passes the job bytes through unfiltered and the output is the PDF
        // itself.
        const ResultatCli file = Lancer(QStringLiteral("lpadmin"), {QStringLiteral("-p"), QStringLiteral("Sortie"), QStringLiteral("-E"),
                                                                   QStringLiteral("-v"), QStringLiteral("sortie:") + chemin(QStringLiteral("sortie/imprime.prn")),
                                                                   QStringLiteral("-m"), QStringLiteral("raw")},
                                        {}, m_env);
        QVERIFY2(file.code == 0, qPrintable(file.erreurs));

        m_dossier = chemin(QStringLiteral("Demo.qzm"));
        // Six demo documents; both tests print F00001 from this file.
        QCOMPARE(cli({QStringLiteral("demo"), m_dossier, QStringLiteral("--documents"), QStringLiteral("6")}).code, 0);
    }

    void cleanupTestCase()
    {
        // Asks cupsd to stop, then kills it if it has not exited within 5 s.
        if (m_cupsd.state() == QProcess::Running) {
            m_cupsd.terminate();
            if (!m_cupsd.waitForFinished(5000))
                m_cupsd.kill();
            m_cupsd.waitForFinished(2000);
        }
    }

    // The invoice goes through the queue and comes out with its number and total.
    void factureImprimee()
    {
        // The invoice's JSON gives the TotalTTC compared below.
        const QJsonObject facture = cli({QStringLiteral("--json"), QStringLiteral("document"), QStringLiteral("show"), m_dossier,
                                         QStringLiteral("F00001")})
                                        .json();
        QVERIFY(!facture.isEmpty());
        const ResultatCli r = cli({QStringLiteral("document"), QStringLiteral("print"), m_dossier, QStringLiteral("F00001"),
                                   QStringLiteral("--imprimante"), QStringLiteral("Sortie")});
        QVERIFY2(r.code == 0, qPrintable(r.erreurs));
        const QString sortie = chemin(QStringLiteral("sortie/imprime.prn"));
        QElapsedTimer attente;
        attente.start();
        // Waits up to 60 s; the backend's rename means the file, once there, is complete.
        while (!QFile::exists(sortie) && attente.elapsed() < 60000)
            QTest::qWait(200);
        QVERIFY2(QFile::exists(sortie), "la file d'impression n'a rien écrit");
        const QString texte = TextePdf(sortie);
        QVERIFY2(texte.contains(QStringLiteral("F00001")), qPrintable(texte));
        // French format with two decimals: 1234.5 gives "1 234,50", whose group separator is a
        // no-break space; both no-break spaces (U+202F and U+00A0) become plain spaces before the
        // search.
        QString total = QLocale(QLocale::French, QLocale::France).toString(facture.value(QStringLiteral("TotalTTC")).toDouble(), 'f', 2);
        total.replace(QChar(0x202F), QLatin1Char(' ')).replace(QChar(0xA0), QLatin1Char(' '));
        QVERIFY2(texte.contains(total), qPrintable(total + QStringLiteral(" absent de : ") + texte));
    }

    // A queue that does not exist: refused with CUPS's reason, nothing said to be printed.
    void fileInconnue()
    {
        const ResultatCli r = cli({QStringLiteral("document"), QStringLiteral("print"), m_dossier, QStringLiteral("F00001"),
                                   QStringLiteral("--imprimante"), QStringLiteral("Absente")});
        // An unknown queue gives exit code 1 and a failure message, and no "imprimé" in the
        // output.
        QCOMPARE(r.code, 1);
        QVERIFY2(r.erreurs.contains(QStringLiteral("impression a échoué")), qPrintable(r.erreurs));
        QVERIFY(!r.sortie.contains(QStringLiteral("imprimé")));
    }
};

QTEST_GUILESS_MAIN(TstImpressionCups)
#include "tst_impressioncups.moc"
