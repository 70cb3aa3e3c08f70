/*
 * Checks the error log: JournalErreur appends an entry to Debug.txt in the folder given to
 * DefinirDossierJournal and returns whether the write worked. init gives each test its own
 * temporary folder, and cleanup resets the locale, the log folder and the folder itself, so no
 * entry carries over between tests. The slots check the entry layout and its locale-dependent
 * date, appending after an older file, line-end normalisation, where CheminJournal points, and
 * failures reported as false.
 */
#include "common/Journal.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Returns the whole file, or empty bytes when it cannot be opened, so a missing log shows up as
// empty text in the checks.
QByteArray lire(const QString &chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TstJournal : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void format_data();
    void format();
    void ajoutGardeLesEntrees();
    void texteSurPlusieursLignes_data();
    void texteSurPlusieursLignes();
    void dossierDuJournal();
    void echecSignale_data();
    void echecSignale();

private:
    QTemporaryDir *m_dir = nullptr;
};

void TstJournal::initTestCase()
{
    // Test mode makes QStandardPaths return test locations rather than the user's own.
    QStandardPaths::setTestModeEnabled(true);
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
}

void TstJournal::init()
{
    m_dir = new QTemporaryDir;
    QVERIFY(m_dir->isValid());
    DefinirDossierJournal(m_dir->path());
}

void TstJournal::cleanup()
{
    // format changes the default locale for each row, so it is put back before the next test.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    // The log folder is cleared before the temporary folder is deleted, so the log does not keep
    // pointing at a removed path.
    DefinirDossierJournal(QString());
    delete m_dir;
    m_dir = nullptr;
}

void TstJournal::format_data()
{
    QTest::addColumn<QLocale>("langue");
    QTest::addColumn<QString>("motif");
    QTest::addColumn<QString>("lecture");

    QTest::newRow("français") << QLocale(QLocale::French, QLocale::France)
                              << QStringLiteral("\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d")
                              << QStringLiteral("dd/MM/yyyy HH:mm:ss");
    // A short date with a two-digit year still gets the year in full.
    QTest::newRow("américain") << QLocale(QLocale::English, QLocale::UnitedStates)
                               << QStringLiteral("\\d{1,2}/\\d{1,2}/\\d{4} \\d\\d:\\d\\d:\\d\\d")
                               << QStringLiteral("M/d/yyyy HH:mm:ss");
}

void TstJournal::format()
{
    QFETCH(QLocale, langue);
    QFETCH(QString, motif);
    QFETCH(QString, lecture);
    QLocale::setDefault(langue);
    const QDateTime avant = QDateTime::currentDateTime();
    QVERIFY(JournalErreur(QStringLiteral("SQL Client"), QStringLiteral("no such column: Nom2")));
    const QDateTime apres = QDateTime::currentDateTime();

    const QString texte = QString::fromUtf8(lire(m_dir->filePath(QStringLiteral("Debug.txt"))));
    // \A and \z anchor the whole file: the header line and the text line, each ending in CR LF,
    // and nothing else.
    const QRegularExpression entree(QStringLiteral("\\A#####SQL Client##### (") + motif
                                    + QStringLiteral(")\r\nno such column: Nom2\r\n\\z"));
    const QRegularExpressionMatch m = entree.match(texte);
    QVERIFY2(m.hasMatch(), qPrintable(texte));
    // The user's short date with the time, at the moment of writing.
    const QDateTime quand = QDateTime::fromString(m.captured(1), lecture);
    QVERIFY(quand.isValid());
    // The written time has whole seconds only, so avant is cut to its second: 10:00:00.700 becomes
    // 10:00:00.000 and cannot fall after a logged 10:00:00.
    QVERIFY(quand >= avant.addMSecs(-avant.time().msec()));
    QVERIFY(quand <= apres);
}

void TstJournal::ajoutGardeLesEntrees()
{
    const QString chemin = m_dir->filePath(QStringLiteral("Debug.txt"));
    // An earlier log whose last line has no line end.
    QFile f(chemin);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("Ancienne ligne 1\r\nAncienne ligne 2");
    f.close();

    QVERIFY(JournalErreur(QStringLiteral("Règlement"), QStringLiteral("Suppression échéance 12")));
    QVERIFY(JournalErreur(QStringLiteral("SQL Article"), QStringLiteral("UNIQUE constraint failed")));

    const QStringList lignes = QString::fromUtf8(lire(chemin)).split(QStringLiteral("\r\n"));
    // Two old lines, two lines per entry and the empty element after the final CR LF make 7.
    QCOMPARE(lignes.size(), 7);
    QCOMPARE(lignes[0], QStringLiteral("Ancienne ligne 1"));
    QCOMPARE(lignes[1], QStringLiteral("Ancienne ligne 2"));
    QVERIFY(lignes[2].startsWith(QStringLiteral("#####Règlement##### ")));
    QCOMPARE(lignes[3], QStringLiteral("Suppression échéance 12"));
    QVERIFY(lignes[4].startsWith(QStringLiteral("#####SQL Article##### ")));
    QCOMPARE(lignes[5], QStringLiteral("UNIQUE constraint failed"));
    QCOMPARE(lignes[6], QString());
}

void TstJournal::texteSurPlusieursLignes_data()
{
    QTest::addColumn<QString>("texte");
    QTest::addColumn<QStringList>("lignes");

    const QStringList deux{QStringLiteral("INSERT INTO CLIENT"), QStringLiteral("VALUES (1)")};
    QTest::newRow("LF") << QStringLiteral("INSERT INTO CLIENT\nVALUES (1)") << deux;
    QTest::newRow("CR LF") << QStringLiteral("INSERT INTO CLIENT\r\nVALUES (1)") << deux;
    QTest::newRow("CR") << QStringLiteral("INSERT INTO CLIENT\rVALUES (1)") << deux;
    // Empty text still writes one empty line after the header.
    QTest::newRow("vide") << QString() << QStringList{QString()};
}

void TstJournal::texteSurPlusieursLignes()
{
    QFETCH(QString, texte);
    QFETCH(QStringList, lignes);
    QVERIFY(JournalErreur(QStringLiteral("SQL"), texte));
    const QByteArray octets = lire(m_dir->filePath(QStringLiteral("Debug.txt")));
    // Every line ends with CR LF, none with a lone LF or CR.
    QCOMPARE(octets.count("\r\n"), octets.count('\n'));
    QCOMPARE(octets.count("\r\n"), octets.count('\r'));
    QStringList lus = QString::fromUtf8(octets).split(QStringLiteral("\r\n"));
    // The file ends with CR LF, so the split leaves an empty last element.
    QCOMPARE(lus.takeLast(), QString());
    QVERIFY(lus.takeFirst().startsWith(QStringLiteral("#####SQL##### ")));
    QCOMPARE(lus, lignes);
}

void TstJournal::dossierDuJournal()
{
    QTemporaryDir autre;
    QVERIFY(autre.isValid());
    const QString dossier = autre.filePath(QStringLiteral("Société"));
    QVERIFY(QDir().mkpath(dossier));
    DefinirDossierJournal(dossier);
    // The path uses '/' and keeps the non-ASCII folder name as given.
    QCOMPARE(CheminJournal(), dossier + QStringLiteral("/Debug.txt"));
    QVERIFY(JournalErreur(QStringLiteral("A"), QStringLiteral("B")));
    QVERIFY(lire(dossier + QStringLiteral("/Debug.txt")).startsWith("#####A##### "));
    // Once the folder is changed, nothing is written into the folder from init.
    QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("Debug.txt"))));

    // Stored Windows folders use "\".
    DefinirDossierJournal(autre.path() + QStringLiteral("\\Société"));
    QCOMPARE(CheminJournal(), dossier + QStringLiteral("/Debug.txt"));

    // Without an open dossier the log still has a place.
    DefinirDossierJournal(QString());
    QVERIFY(CheminJournal().endsWith(QStringLiteral("/Debug.txt")));
    QVERIFY(JournalErreur(QStringLiteral("Démarrage"), QStringLiteral("sans dossier")));
    QVERIFY(QFile::exists(CheminJournal()));
    // The fallback file lies outside the temporary folders, so it has to be removed here.
    QFile::remove(CheminJournal());
}

void TstJournal::echecSignale_data()
{
    QTest::addColumn<QString>("dossier");

    // <dir> is replaced by the test's temporary folder; each case leaves a folder or file that
    // cannot be created or opened.
    QTest::newRow("sous un fichier") << QStringLiteral("<dir>/fichier.txt");
    QTest::newRow("dossier système") << QStringLiteral("/proc/quillet");
    QTest::newRow("journal qui est un dossier") << QStringLiteral("<dir>/Bloque");
}

void TstJournal::echecSignale()
{
    QFETCH(QString, dossier);
    QFile f(m_dir->filePath(QStringLiteral("fichier.txt")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    // mkpath makes Debug.txt a directory under Bloque, so the log file itself cannot be opened for
    // writing.
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("Bloque/Debug.txt")));
    dossier.replace(QStringLiteral("<dir>"), m_dir->path());
    DefinirDossierJournal(dossier);
    // Every one of these failures must come back as a false return.
    QVERIFY(!JournalErreur(QStringLiteral("SQL Client"), QStringLiteral("perdu")));
}

QTEST_GUILESS_MAIN(TstJournal)
#include "tst_journal.moc"
