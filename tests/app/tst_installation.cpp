/*
 * Installs the build into a temporary prefix once, in initTestCase, and every later test function
 * reads that tree: the exact file list, the installed command line run from its new place, the two
 * desktop validators, the MIME lookup of a real SQLite file and the PNG icons. racine maps a
 * relative path into the prefix, and outilRequis fails a test when an external tool it needs is
 * not on PATH. Qt Test runs the private slots in declaration order, so the install always comes
 * before the checks that read it.
 */
#include "CliDeTest.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// The build installed into a fresh prefix as a package installs it: the programs in bin/,
// their data in share/quillet/, the desktop integration in its freedesktop places; the
// installed program finds its data relative to itself; the desktop file and the metainfo
// pass their validators; the MIME package makes a .qzm file ours, though it is an SQLite
// database; the icons are drawn at their sizes.
class TstInstallation : public QObject
{
    Q_OBJECT

    QTemporaryDir m_racine;

    // An empty path gives the prefix itself; otherwise the path is resolved under it, e.g.
    // racine("bin/quillet") gives <prefix>/bin/quillet.
    QString racine(const QString &chemin = {}) const { return chemin.isEmpty() ? m_racine.path() : m_racine.filePath(chemin); }

    static void outilRequis(const QString &outil)
    {
        // A missing tool fails the test rather than skipping it, so a machine without the
        // validators cannot pass by leaving them out.
        if (QStandardPaths::findExecutable(outil).isEmpty())
            QFAIL(qPrintable(outil + QStringLiteral(" est introuvable (scripts/common.sh l'installe)")));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_racine.isValid());
        // QUILLET_CLI names the built command line; the folder above its own is taken as the build
        // tree that cmake --install reads.
        const QString construction = QFileInfo(QStringLiteral(QUILLET_CLI)).absolutePath() + QStringLiteral("/..");
        const ResultatCli r = Lancer(QStringLiteral("cmake"), {QStringLiteral("--install"), construction, QStringLiteral("--prefix"),
                                                               racine()});
        // Install output and errors are shown on failure; every other test function depends on
        // this installed tree.
        QVERIFY2(r.code == 0, qPrintable(r.sortie + r.erreurs));
    }

    void fichiersInstalles()
    {
        QStringList fichiers;
        // Walks every regular file below the prefix, through all subfolders, keeping each as a
        // path relative to the prefix.
        QDirIterator it(racine(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            fichiers << QDir(racine()).relativeFilePath(it.next());
        // Sorted so the result does not depend on iteration order; the comparison is exact, so one
        // stray or missing file fails it.
        fichiers.sort();
        QCOMPARE(fichiers, (QStringList{QStringLiteral("bin/quillet"),
                                        QStringLiteral("bin/quillet-cli"),
                                        QStringLiteral("share/applications/" QUILLET_APP_ID ".desktop"),
                                        QStringLiteral("share/doc/quillet/changelog.gz"),
                                        QStringLiteral("share/doc/quillet/copyright"),
                                        QStringLiteral("share/icons/hicolor/128x128/apps/" QUILLET_APP_ID ".png"),
                                        QStringLiteral("share/icons/hicolor/256x256/apps/" QUILLET_APP_ID ".png"),
                                        QStringLiteral("share/icons/hicolor/48x48/apps/" QUILLET_APP_ID ".png"),
                                        QStringLiteral("share/icons/hicolor/scalable/apps/" QUILLET_APP_ID ".svg"),
                                        QStringLiteral("share/metainfo/" QUILLET_APP_ID ".metainfo.xml"),
                                        QStringLiteral("share/mime/packages/" QUILLET_APP_ID ".xml"),
                                        QStringLiteral("share/quillet/DriversExport.ini")}));
    }

    // The installed program runs and reads the export formats from share/quillet/.
    void programmeInstalle()
    {
        const QString cli = racine(QStringLiteral("bin/quillet-cli"));
        const ResultatCli version = Lancer(cli, {QStringLiteral("--version")});
        // The whole standard output is compared, trailing newline included, against the version
        // the build was configured with.
        QCOMPARE(version.sortie, QStringLiteral("quillet-cli " QUILLET_VERSION "\n"));
        const ResultatCli drivers = Lancer(cli, {QStringLiteral("--json"), QStringLiteral("compta"), QStringLiteral("drivers")});
        QCOMPARE(drivers.code, 0);
        // The JSON must hold a non-empty drivers array; the raw output and errors are shown if it
        // does not.
        QVERIFY2(!drivers.json().value(QStringLiteral("drivers")).toArray().isEmpty(), qPrintable(drivers.sortie + drivers.erreurs));
        const QString dossier = racine(QStringLiteral("essai.qzm"));
        // Creates a demo dossier with 5 documents inside the prefix, then removes it.
        QCOMPARE(Lancer(cli, {QStringLiteral("demo"), dossier, QStringLiteral("--documents"), QStringLiteral("5")}).code, 0);
        QFile::remove(dossier);
    }

    void validateurs_data()
    {
        QTest::addColumn<QString>("outil");
        QTest::addColumn<QStringList>("arguments");
        // Each row names a validator and the arguments it gets; --no-net keeps appstreamcli from
        // going online.
        QTest::newRow("fichier desktop") << "desktop-file-validate"
                                         << QStringList{racine(QStringLiteral("share/applications/" QUILLET_APP_ID ".desktop"))};
        QTest::newRow("metainfo") << "appstreamcli"
                                  << QStringList{QStringLiteral("validate"), QStringLiteral("--no-net"),
                                                 racine(QStringLiteral("share/metainfo/" QUILLET_APP_ID ".metainfo.xml"))};
    }
    void validateurs()
    {
        QFETCH(QString, outil);
        QFETCH(QStringList, arguments);
        outilRequis(outil);
        const ResultatCli r = Lancer(outil, arguments);
        QVERIFY2(r.code == 0, qPrintable(r.sortie + r.erreurs));
    }

    // The glob's weight beats the content's SQLite magic.
    void typeMime()
    {
        outilRequis(QStringLiteral("update-mime-database"));
        outilRequis(QStringLiteral("xdg-mime"));
        // Builds the MIME cache inside the installed share/mime so that xdg-mime can find the
        // package.
        QCOMPARE(Lancer(QStringLiteral("update-mime-database"), {racine(QStringLiteral("share/mime"))}).code, 0);
        const QString fichier = racine(QStringLiteral("Dossier.qzm"));
        {
            // The connection lives only inside this block, so no QSqlDatabase handle is left when
            // removeDatabase runs below.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("mime"));
            db.setDatabaseName(fichier);
            // A real table makes the file a genuine SQLite database, so the content alone would
            // not give the quillet type.
            QVERIFY(db.open() && QSqlQuery(db).exec(QStringLiteral("create table t (a)")));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("mime"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The installed share comes first and the system share after, so the query sees both this
        // package and the standard types.
        env.insert(QStringLiteral("XDG_DATA_DIRS"), racine(QStringLiteral("share")) + QStringLiteral(":/usr/share"));
        const ResultatCli r = Lancer(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("filetype"), fichier}, {}, env);
        QCOMPARE(r.sortie.trimmed(), QStringLiteral("application/x-quillet-dossier"));
    }

    void icones_data()
    {
        QTest::addColumn<int>("taille");
        // One row per PNG size, named by the size: 48, 128 and 256.
        for (int t : {48, 128, 256})
            QTest::addRow("%d", t) << t;
    }
    void icones()
    {
        QFETCH(int, taille);
        // %1x%1 uses the size twice, e.g. 128 gives the 128x128 folder.
        const QImage image(racine(QStringLiteral("share/icons/hicolor/%1x%1/apps/" QUILLET_APP_ID ".png").arg(taille)));
        QCOMPARE(image.size(), QSize(taille, taille));
        QVERIFY(image.hasAlphaChannel());
        // The centre pixel must not be fully transparent, so an empty canvas at the right size
        // still fails.
        QVERIFY(qAlpha(image.pixel(taille / 2, taille / 2)) > 0);
    }
};

QTEST_GUILESS_MAIN(TstInstallation)
#include "tst_installation.moc"
