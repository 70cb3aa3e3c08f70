/*
 * Unit tests for the path and file helpers declared in common/Chemins.h, mostly data-driven: each
 * _data slot builds rows, and the matching slot fetches one row and compares a single call against
 * it. initTestCase runs first and sets up state that later slots rely on. It enables
 * QStandardPaths test mode, creates the folder Logos and the file note.txt inside m_base for
 * cheminAbsolu and versions, and sets the environment variables that developperChemin expands. The
 * copy tests each use a fresh QTemporaryDir. They force failures with POSIX means (file size
 * limit, SIGXFSZ, geteuid, /proc) and then check that the destination and the folder listing are
 * unchanged. The small helpers below write, read and list files for these checks.
 */
#include "common/Chemins.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Because 7 is odd, i*7 alone cycles through all 256 byte values every 256 bytes; the i/251 term
// adds one every 251 bytes so the pattern does not repeat with period 256. For example, i=1 gives
// 7, i=37 gives 259&0xFF=3, and i=251 gives (1757+1)&0xFF=222.
QByteArray contenuBinaire(int taille)
{
    QByteArray octets(taille, Qt::Uninitialized);
    for (int i = 0; i < taille; ++i)
        octets[i] = char((i * 7 + i / 251) & 0xFF);
    return octets;
}

// True only if the file opens and every byte is written; Truncate makes a shorter content fully
// replace a longer one.
bool ecrire(const QString &chemin, const QByteArray &contenu)
{
    QFile f(chemin);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(contenu) == contenu.size();
}

// Returns an empty array when the file cannot be opened, which looks the same as an empty file.
QByteArray lire(const QString &chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Hidden and System entries are included so leftover temporary files such as dotfiles show up;
// sorting by name makes listings comparable.
QStringList entrees(const QString &dossier)
{
    return QDir(dossier).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

class TstChemins : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void nettoyerNomFichier_data();
    void nettoyerNomFichier();
    void developperChemin_data();
    void developperChemin();
    void cheminFichier_data();
    void cheminFichier();
    void barreEtPoint_data();
    void barreEtPoint();
    void sansExtension_data();
    void sansExtension();
    void extensionMajuscules_data();
    void extensionMajuscules();
    void cheminAbsolu_data();
    void cheminAbsolu();
    void cheminRelatif_data();
    void cheminRelatif();
    void indexTexte_data();
    void indexTexte();
    void copierFichier();
    void copierFichierEchec_data();
    void copierFichierEchec();
    void copieInterrompue();
    void dateFichier();
    void versions();
    void donneesProgramme_data();
    void donneesProgramme();

private:
    // Lives as long as the test object; the folder and its content are removed when it is
    // destroyed.
    QTemporaryDir m_base;
};

void TstChemins::initTestCase()
{
    // Must come before any writableLocation call, including those made in developperChemin_data,
    // so expected and actual locations agree.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_base.isValid());
    QVERIFY(QDir(m_base.path()).mkpath(QStringLiteral("Logos")));
    QVERIFY(ecrire(m_base.filePath(QStringLiteral("note.txt")), "note"));
    // These are read by the developperChemin rows; the PIEGE value is itself placeholder text,
    // used to check the order of expansion.
    qputenv("QUILLET_TEST_DOSSIER", "/srv/partage");
    qputenv("QUILLET_TEST_NOM", "Durand");
    qputenv("QUILLET_TEST_PIEGE", "[Bureau]");
    // Guarantees the "variable inconnue" row sees an undefined variable.
    qunsetenv("QUILLET_TEST_INCONNUE");
}

void TstChemins::nettoyerNomFichier_data()
{
    QTest::addColumn<QString>("texte");
    QTest::addColumn<QString>("attendu");

    // Each of the nine forbidden characters becomes '-', while spaces stay: "A/B: C?" gives "A-B-
    // C-".
    QTest::newRow("raison sociale") << QStringLiteral("SARL A/B: C?") << QStringLiteral("SARL A-B- C-");
    QTest::newRow("les neuf caractères") << QStringLiteral("\"*/:<>?\\|") << QStringLiteral("---------");
    QTest::newRow("autres gardés") << QStringLiteral("Société Générale & Cie (n°2).pdf")
                                   << QStringLiteral("Société Générale & Cie (n°2).pdf");
    // Empty input gives empty output.
    QTest::newRow("vide") << QString() << QString();
}

void TstChemins::nettoyerNomFichier()
{
    QFETCH(QString, texte);
    QFETCH(QString, attendu);
    QCOMPARE(NettoyerNomFichier(texte), attendu);
}

void TstChemins::developperChemin_data()
{
    QTest::addColumn<QString>("texte");
    QTest::addColumn<QString>("attendu");

    // Read after initTestCase has enabled test mode, so these match what DevelopperChemin sees.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString bureau = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    // Backslashes become forward slashes and a trailing separator is kept.
    QTest::newRow("documents") << QStringLiteral("[MesDocuments]\\Quillet\\") << documents + QStringLiteral("/Quillet/");
    QTest::newRow("bureau") << QStringLiteral("[Bureau]\\Remises") << bureau + QStringLiteral("/Remises");
    // Only the first placeholder occurrence is replaced; the second stays literal.
    QTest::newRow("première occurrence seulement")
        << QStringLiteral("[MesDocuments]/A/[MesDocuments]") << documents + QStringLiteral("/A/[MesDocuments]");
    // Placeholder matching is case-sensitive.
    QTest::newRow("casse exacte") << QStringLiteral("[mesdocuments]/x") << QStringLiteral("[mesdocuments]/x");
    QTest::newRow("variable") << QStringLiteral("%QUILLET_TEST_DOSSIER%\\Editions\\")
                              << QStringLiteral("/srv/partage/Editions/");
    QTest::newRow("deux variables") << QStringLiteral("%QUILLET_TEST_DOSSIER%/%QUILLET_TEST_NOM%.qzm")
                                    << QStringLiteral("/srv/partage/Durand.qzm");
    // An undefined variable is left in place, percent signs included.
    QTest::newRow("variable inconnue") << QStringLiteral("/x/%QUILLET_TEST_INCONNUE%/y")
                                       << QStringLiteral("/x/%QUILLET_TEST_INCONNUE%/y");
    // Placeholders are expanded before variables, so placeholder text that comes from a variable's
    // value stays literal: %QUILLET_TEST_PIEGE% gives "[Bureau]", not the desktop path.
    QTest::newRow("placeholders avant variables")
        << QStringLiteral("/x/%QUILLET_TEST_PIEGE%") << QStringLiteral("/x/[Bureau]");
    QTest::newRow("sans rien") << QStringLiteral("/home/u/Factures") << QStringLiteral("/home/u/Factures");
    QTest::newRow("vide") << QString() << QString();
}

void TstChemins::developperChemin()
{
    QFETCH(QString, texte);
    QFETCH(QString, attendu);
    QCOMPARE(DevelopperChemin(texte), attendu);
}

void TstChemins::cheminFichier_data()
{
    QTest::addColumn<QString>("dossier");
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("attendu");

    // The folder's separator style is kept, and a trailing separator or a leading dot on the
    // extension is not doubled.
    const QString windows = QStringLiteral("C:\\Data\\Dossier.qzm");
    QTest::newRow("windows") << QStringLiteral("C:\\Data") << QStringLiteral("Dossier") << QStringLiteral("qzm") << windows;
    QTest::newRow("windows barre et point")
        << QStringLiteral("C:\\Data\\") << QStringLiteral("Dossier") << QStringLiteral(".qzm") << windows;
    QTest::newRow("unix") << QStringLiteral("/data") << QStringLiteral("Dossier") << QStringLiteral("qzm")
                          << QStringLiteral("/data/Dossier.qzm");
    QTest::newRow("unix barre et point") << QStringLiteral("/data/") << QStringLiteral("Dossier")
                                         << QStringLiteral(".qzm") << QStringLiteral("/data/Dossier.qzm");
    // Without a folder no separator is added, and without an extension no dot is added.
    QTest::newRow("sans dossier") << QString() << QStringLiteral("Dossier") << QStringLiteral("qzm")
                                  << QStringLiteral("Dossier.qzm");
    QTest::newRow("sans extension") << QStringLiteral("/data") << QStringLiteral("Dossier") << QString()
                                    << QStringLiteral("/data/Dossier");
}

void TstChemins::cheminFichier()
{
    QFETCH(QString, dossier);
    QFETCH(QString, nom);
    QFETCH(QString, extension);
    QFETCH(QString, attendu);
    QCOMPARE(CheminFichier(dossier, nom, extension), attendu);
}

void TstChemins::barreEtPoint_data()
{
    QTest::addColumn<bool>("barre");
    QTest::addColumn<QString>("texte");
    QTest::addColumn<QString>("attendu");

    // Empty input stays empty rather than becoming a lone separator or dot.
    QTest::newRow("barre vide") << true << QString() << QString();
    QTest::newRow("barre unix") << true << QStringLiteral("/data") << QStringLiteral("/data/");
    QTest::newRow("barre unix présente") << true << QStringLiteral("/data/") << QStringLiteral("/data/");
    // The added separator matches the style already in the text: a backslash for a Windows path.
    QTest::newRow("barre windows") << true << QStringLiteral("C:\\Data") << QStringLiteral("C:\\Data\\");
    QTest::newRow("barre windows présente") << true << QStringLiteral("C:\\Data\\") << QStringLiteral("C:\\Data\\");
    QTest::newRow("point vide") << false << QString() << QString();
    QTest::newRow("point ajouté") << false << QStringLiteral("pdf") << QStringLiteral(".pdf");
    QTest::newRow("point présent") << false << QStringLiteral(".pdf") << QStringLiteral(".pdf");
}

void TstChemins::barreEtPoint()
{
    QFETCH(bool, barre);
    QFETCH(QString, texte);
    QFETCH(QString, attendu);
    QCOMPARE(barre ? AvecBarre(texte) : AvecPoint(texte), attendu);
}

void TstChemins::sansExtension_data()
{
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QString>("attendu");

    QTest::newRow("simple") << QStringLiteral("Dossier.qzm") << QStringLiteral("Dossier");
    // Only the text after the last dot is removed: "Facture.2024.pdf" keeps ".2024".
    QTest::newRow("dernier point") << QStringLiteral("/data/Facture.2024.pdf") << QStringLiteral("/data/Facture.2024");
    QTest::newRow("sans point") << QStringLiteral("Dossier") << QStringLiteral("Dossier");
    QTest::newRow("vide") << QString() << QString();
}

void TstChemins::sansExtension()
{
    QFETCH(QString, nom);
    QFETCH(QString, attendu);
    QCOMPARE(SansExtension(nom), attendu);
}

void TstChemins::extensionMajuscules_data()
{
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QString>("attendu");

    QTest::newRow("minuscules") << QStringLiteral("Dossier.qzm") << QStringLiteral("QZM");
    QTest::newRow("mélangée") << QStringLiteral("Import.XlSx") << QStringLiteral("XLSX");
    QTest::newRow("dernier point") << QStringLiteral("Facture.2024.pdf") << QStringLiteral("PDF");
    // A dot in a folder name does not count, for either separator style: the extension is only
    // looked for in the last path component.
    QTest::newRow("point dans le dossier unix") << QStringLiteral("/data/v1.2/fichier") << QString();
    QTest::newRow("point dans le dossier windows") << QStringLiteral("C:\\Data.old\\fichier") << QString();
    QTest::newRow("sans point") << QStringLiteral("fichier") << QString();
    QTest::newRow("vide") << QString() << QString();
}

void TstChemins::extensionMajuscules()
{
    QFETCH(QString, nom);
    QFETCH(QString, attendu);
    QCOMPARE(ExtensionMajuscules(nom), attendu);
}

void TstChemins::cheminAbsolu_data()
{
    // "<base>" stands for the test folder, which holds the folder Logos and the file note.txt.
    QTest::addColumn<QString>("chemin");
    QTest::addColumn<QString>("attendu");

    // Only an existing folder is made absolute against the base, with a trailing backslash or ".."
    // normalised; an absent folder or a plain file comes back unchanged.
    QTest::newRow("dossier relatif") << QStringLiteral("Logos") << QStringLiteral("<base>/Logos");
    QTest::newRow("barre windows") << QStringLiteral("Logos\\") << QStringLiteral("<base>/Logos");
    QTest::newRow("remontée") << QStringLiteral("Logos\\..\\Logos") << QStringLiteral("<base>/Logos");
    QTest::newRow("point") << QStringLiteral(".") << QStringLiteral("<base>");
    QTest::newRow("dossier absent") << QStringLiteral("Absent") << QStringLiteral("Absent");
    QTest::newRow("fichier, pas dossier") << QStringLiteral("note.txt") << QStringLiteral("note.txt");
    QTest::newRow("absolu gardé") << QStringLiteral("/tmp") << QStringLiteral("/tmp");
    QTest::newRow("absolu absent gardé") << QStringLiteral("/quillet/absent") << QStringLiteral("/quillet/absent");
}

void TstChemins::cheminAbsolu()
{
    QFETCH(QString, chemin);
    QFETCH(QString, attendu);
    // Substitutes the real test folder for the "<base>" marker in the expected value.
    attendu.replace(QStringLiteral("<base>"), m_base.path());
    QCOMPARE(CheminAbsolu(m_base.path(), chemin), attendu);
}

void TstChemins::cheminRelatif_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("chemin");
    QTest::addColumn<QString>("attendu");

    // A path under the base comes back relative, keeping the input's separator style.
    QTest::newRow("unix") << QStringLiteral("/data/Société") << QStringLiteral("/data/Société/Logos/a.png")
                          << QStringLiteral("Logos/a.png");
    QTest::newRow("base avec barre") << QStringLiteral("/data/Société/") << QStringLiteral("/data/Société/a.png")
                                     << QStringLiteral("a.png");
    QTest::newRow("windows") << QStringLiteral("C:\\Data") << QStringLiteral("C:\\Data\\Logos\\a.png")
                             << QStringLiteral("Logos\\a.png");
    // The base must end at a separator boundary: "/data" is not a prefix folder of
    // "/database/a.png", so the path is returned whole.
    QTest::newRow("préfixe sans séparateur") << QStringLiteral("/data") << QStringLiteral("/database/a.png")
                                             << QStringLiteral("/database/a.png");
    QTest::newRow("ailleurs") << QStringLiteral("/data") << QStringLiteral("/autre/a.png")
                              << QStringLiteral("/autre/a.png");
    // The base itself is not shortened to an empty string.
    QTest::newRow("base elle-même") << QStringLiteral("/data") << QStringLiteral("/data") << QStringLiteral("/data");
    QTest::newRow("base vide") << QString() << QStringLiteral("/data/a.png") << QStringLiteral("/data/a.png");
    // With the root as base, only the leading slash is dropped.
    QTest::newRow("racine") << QStringLiteral("/") << QStringLiteral("/data/Logos/a.png")
                            << QStringLiteral("data/Logos/a.png");
}

void TstChemins::cheminRelatif()
{
    QFETCH(QString, base);
    QFETCH(QString, chemin);
    QFETCH(QString, attendu);
    QCOMPARE(CheminRelatif(base, chemin), attendu);
}

void TstChemins::indexTexte_data()
{
    QTest::addColumn<QString>("texte");
    QTest::addColumn<int>("attendu");

    // Matching ignores case, including accented capitals, but not accents; the first match wins,
    // so "ALPHA" gives 0 rather than 3.
    QTest::newRow("exact") << QStringLiteral("Alpha") << 0;
    QTest::newRow("casse") << QStringLiteral("beta") << 1;
    QTest::newRow("accents en capitales") << QStringLiteral("ÉTÉ") << 2;
    QTest::newRow("premier doublon") << QStringLiteral("ALPHA") << 0;
    QTest::newRow("absent") << QStringLiteral("gamma") << -1;
    QTest::newRow("accent différent") << QStringLiteral("ete") << -1;
    QTest::newRow("vide") << QString() << -1;
}

void TstChemins::indexTexte()
{
    QFETCH(QString, texte);
    QFETCH(int, attendu);
    const QStringList liste{QStringLiteral("Alpha"), QStringLiteral("BETA"), QStringLiteral("été"), QStringLiteral("alpha")};
    QCOMPARE(IndexTexte(texte, liste), attendu);
    // An empty list always gives -1.
    QCOMPARE(IndexTexte(texte, {}), -1);
}

void TstChemins::copierFichier()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Larger than one read block, with every byte value.
    const QByteArray contenu = contenuBinaire(3 * 1024 * 1024 + 17);
    const QString source = dir.filePath(QStringLiteral("source.qzm"));
    QVERIFY(ecrire(source, contenu));

    // The final listing checks that only this named copy remains, with no temporary sibling.
    const QString copie = dir.filePath(QStringLiteral("Copie.qzm_"));
    QVERIFY(CopierFichier(source, copie));
    QCOMPARE(lire(copie), contenu);

    // Over a longer existing file: nothing of the old content remains.
    QVERIFY(ecrire(copie, contenuBinaire(4 * 1024 * 1024)));
    QVERIFY(CopierFichier(source, copie));
    QCOMPARE(lire(copie), contenu);

    const QString vide = dir.filePath(QStringLiteral("vide.txt"));
    QVERIFY(ecrire(vide, QByteArray()));
    // A zero-byte source must still create the destination file.
    QVERIFY(CopierFichier(vide, dir.filePath(QStringLiteral("vide2.txt"))));
    QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("vide2.txt"))));

    // Exactly these four entries, so no temporary file remains from the three copies.
    QCOMPARE(entrees(dir.path()), QStringList({QStringLiteral("Copie.qzm_"), QStringLiteral("source.qzm"),
                                               QStringLiteral("vide.txt"), QStringLiteral("vide2.txt")}));
}

void TstChemins::copierFichierEchec_data()
{
    // "<dir>" is a fresh folder holding source.txt, the folder Sous and the file fichier.txt.
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("destination");
    QTest::addColumn<bool>("destinationExistante");

    // destinationExistante pre-fills the destination with "ancien" to check that a failed copy
    // leaves it intact.
    QTest::newRow("source absente") << QStringLiteral("<dir>/absent.txt") << QStringLiteral("<dir>/copie.txt") << true;
    QTest::newRow("source dossier") << QStringLiteral("<dir>/Sous") << QStringLiteral("<dir>/copie.txt") << false;
    // The file exists but cannot be read as a plain file.
    QTest::newRow("source illisible") << QStringLiteral("/proc/self/mem") << QStringLiteral("<dir>/copie.txt") << true;
    QTest::newRow("dossier absent") << QStringLiteral("<dir>/source.txt") << QStringLiteral("<dir>/Absent/copie.txt")
                                    << false;
    QTest::newRow("dossier qui est un fichier")
        << QStringLiteral("<dir>/source.txt") << QStringLiteral("<dir>/fichier.txt/copie.txt") << false;
    QTest::newRow("destination dossier") << QStringLiteral("<dir>/source.txt") << QStringLiteral("<dir>/Sous") << false;
    // New files cannot be created under /proc.
    QTest::newRow("dossier système") << QStringLiteral("<dir>/source.txt") << QStringLiteral("/proc/quillet-copie.txt")
                                     << false;
    // The folder Protege is created at run time with read and execute permissions only.
    QTest::newRow("dossier en lecture seule")
        << QStringLiteral("<dir>/source.txt") << QStringLiteral("<dir>/Protege/copie.txt") << false;
}

void TstChemins::copierFichierEchec()
{
    QFETCH(QString, source);
    QFETCH(QString, destination);
    QFETCH(bool, destinationExistante);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(ecrire(dir.filePath(QStringLiteral("source.txt")), "source"));
    QVERIFY(ecrire(dir.filePath(QStringLiteral("fichier.txt")), "fichier"));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Sous")));
    source.replace(QStringLiteral("<dir>"), dir.path());
    destination.replace(QStringLiteral("<dir>"), dir.path());

    // Protege is created only for the row that targets it.
    if (destination.contains(QStringLiteral("/Protege/"))) {
        // Permission bits do not stop root, so the row cannot fail as intended and is skipped.
        if (geteuid() == 0)
            QSKIP("folder permissions do not bind the super-user");
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Protege")));
        QVERIFY(QFile::setPermissions(dir.filePath(QStringLiteral("Protege")),
                                      QFile::ReadOwner | QFile::ExeOwner));
    }
    if (destinationExistante)
        QVERIFY(ecrire(destination, "ancien"));
    // Snapshot taken after setup and before the copy, so any stray file the copy creates is
    // detected.
    const QStringList avant = entrees(dir.path());

    QVERIFY(!CopierFichier(source, destination));

    if (destinationExistante)
        QCOMPARE(lire(destination), QByteArray("ancien"));
    else if (destination == dir.filePath(QStringLiteral("Sous")))
        QVERIFY(QFileInfo(destination).isDir());
    else
        QVERIFY(!QFileInfo::exists(destination));
    // No temporary file left behind either.
    QCOMPARE(entrees(dir.path()), avant);
    // Nothing may be written inside Sous, even when it was the destination.
    QVERIFY(entrees(dir.filePath(QStringLiteral("Sous"))).isEmpty());
    // Restores write permission so QTemporaryDir can remove Protege; on rows without that folder
    // the call simply fails.
    QFile::setPermissions(dir.filePath(QStringLiteral("Protege")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void TstChemins::copieInterrompue()
{
    // A file size limit makes the write fail in the middle of the copy.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString source = dir.filePath(QStringLiteral("source.qzm"));
    const QString destination = dir.filePath(QStringLiteral("copie.qzm"));
    QVERIFY(ecrire(source, contenuBinaire(3 * 1024 * 1024)));
    QVERIFY(ecrire(destination, "ancien"));

    // The current limits are saved so they can be restored exactly.
    rlimit ancienne{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &ancienne), 0);
    // With SIGXFSZ ignored, a write past the limit fails with an error instead of the signal
    // ending the process.
    const auto ancienSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limite = ancienne;
    // A 1 MiB soft limit is below the 3 MiB source, so writing fails partway through the copy.
    limite.rlim_cur = 1024 * 1024;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &limite), 0);
    const bool copie = CopierFichier(source, destination);
    // Limits and the signal handler are restored before any QVERIFY, since a failing check returns
    // from the slot early.
    setrlimit(RLIMIT_FSIZE, &ancienne);
    std::signal(SIGXFSZ, ancienSignal);

    QVERIFY(!copie);
    QCOMPARE(lire(destination), QByteArray("ancien"));
    // Only the two original files remain: no partial or temporary copy is left.
    QCOMPARE(entrees(dir.path()), QStringList({QStringLiteral("copie.qzm"), QStringLiteral("source.qzm")}));
}

void TstChemins::dateFichier()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // An absent file yields a zero date.
    QVERIFY(DateFichier(dir.filePath(QStringLiteral("absent.txt"))).isZero());

    const QString chemin = dir.filePath(QStringLiteral("lu.txt"));
    QVERIFY(ecrire(chemin, "x"));
    // The last access, not the last change, is what counts.
    const QDateTime acces(QDate(2021, 5, 3), QTime(10, 30, 15));
    QFile f(chemin);
    QVERIFY(f.open(QIODevice::ReadWrite));
    // Access and modification times are set to different values so the comparison shows which one
    // DateFichier reports.
    QVERIFY(f.setFileTime(acces, QFileDevice::FileAccessTime));
    QVERIFY(f.setFileTime(QDateTime(QDate(2022, 1, 1), QTime(8, 0)), QFileDevice::FileModificationTime));
    f.close();
    QCOMPARE(DateFichier(chemin), TDateTime::fromDateTime(acces));
}

void TstChemins::versions()
{
    const QString courte = VersionProgramme();
    const QString complete = VersionProgramme(true);
    // The short version is the major number alone when the minor is 0, and major.minor otherwise.
    QCOMPARE(courte, QUILLET_VERSION_MINOR == 0 ? QString::number(QUILLET_VERSION_MAJOR)
                                                : QStringLiteral("%1.%2").arg(QUILLET_VERSION_MAJOR).arg(QUILLET_VERSION_MINOR));
    // The full version always has four parts, the last being 0.
    QCOMPARE(complete, QStringLiteral("%1.%2.%3.0")
                           .arg(QUILLET_VERSION_MAJOR)
                           .arg(QUILLET_VERSION_MINOR)
                           .arg(QUILLET_VERSION_PATCH));

    // Both the command-line program and this test executable report the program's version.
    QCOMPARE(VersionFichier(QStringLiteral(QUILLET_CLI)), courte);
    QCOMPARE(VersionFichier(QStringLiteral(QUILLET_CLI), true), complete);
    QCOMPARE(VersionFichier(QCoreApplication::applicationFilePath()), courte);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Another file, even one that carries the program's name, has no version.
    const QString texte = dir.filePath(QStringLiteral("quillet"));
    QVERIFY(ecrire(texte, "texte"));
    QVERIFY(VersionFichier(texte).isEmpty());
    QVERIFY(VersionFichier(texte, true).isEmpty());
    QVERIFY(VersionFichier(m_base.filePath(QStringLiteral("note.txt"))).isEmpty());
    QVERIFY(VersionFichier(dir.filePath(QStringLiteral("absent.exe"))).isEmpty());
    QVERIFY(VersionFichier(QStringLiteral("/bin/sh"), true).isEmpty());
}

// A test main without a GUI, using QCoreApplication.
QTEST_GUILESS_MAIN(TstChemins)
#include "tst_chemins.moc"

// A shipped data file in a build tree (beside the program), an installed tree
// (bin/ and share/quillet/), or nowhere.
void TstChemins::donneesProgramme_data()
{
    // bin/ is always created and passed as the program folder, whether or not it holds the file.
    QTest::addColumn<QStringList>("fichiers"); // relative to a fresh root
    QTest::addColumn<QString>("attendu");
    // When both copies exist, the one beside the program wins.
    QTest::newRow("arbre de construction") << QStringList{"bin/D.ini", "share/quillet/D.ini"} << "bin/D.ini";
    QTest::newRow("arbre installé") << QStringList{"share/quillet/D.ini"} << "share/quillet/D.ini";
    // A file outside share/quillet is not found, and an empty string is expected.
    QTest::newRow("absent") << QStringList{"share/autre/D.ini"} << "";
}

void TstChemins::donneesProgramme()
{
    QFETCH(QStringList, fichiers);
    QFETCH(QString, attendu);
    QTemporaryDir racine;
    QVERIFY(QDir().mkpath(racine.filePath(QStringLiteral("bin"))));
    for (const QString &f : fichiers) {
        QVERIFY(QDir().mkpath(QFileInfo(racine.filePath(f)).absolutePath()));
        QVERIFY(ecrire(racine.filePath(f), "x"));
    }
    const QString trouve = DonneeProgramme(QStringLiteral("D.ini"), racine.filePath(QStringLiteral("bin")));
    // The result is compared with the canonical path, so a path through bin/../share must be
    // resolved; an absent file gives an empty string.
    QCOMPARE(trouve, attendu.isEmpty() ? QString() : QFileInfo(racine.filePath(attendu)).canonicalFilePath());
}
