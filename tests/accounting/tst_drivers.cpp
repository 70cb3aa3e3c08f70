// Driver files read back, and journal lines written as bytes.
#include "accounting/Drivers.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Writes the bytes unchanged, so tests can feed mixed line ends and non-UTF-8 text, and returns
// the path.
QString ecrireIni(const QTemporaryDir &dir, const QByteArray &contenu)
{
    const QString chemin = dir.filePath(QStringLiteral("DriversExport.ini"));
    QFile f(chemin);
    f.open(QIODevice::WriteOnly);
    f.write(contenu);
    return chemin;
}

// One entry shared by the format tests. Its label holds the ";" separator, a typographic
// apostrophe and an en dash, to exercise quoting, accent removal and encoding.
StructLigneExport entree()
{
    StructLigneExport e;
    e.Date = TDateTime::fromDate(QDate(2026, 3, 5));
    e.Journal = QStringLiteral("VE");
    e.NoCompte = QStringLiteral("4110000000");
    e.NoCompteAuxiliaire = QStringLiteral("CDUPONT");
    e.Libelle = QStringLiteral("Réglé; l’été – 2");
    e.Debit = true;
    e.Montant = Currency::fromRaw(2900); // 0.29
    e.Piece = QStringLiteral("F00012");
    return e;
}

// A driver with a comma decimal and "ddmmyy" dates; NbColonnes follows the column list, and with
// no widths given each column gets 0.
StructDriverExport driver(QChar separateur, const QStringList &colonnes, const QList<int> &largeurs = {})
{
    StructDriverExport d;
    d.Separateur = separateur;
    d.SeparateurDecimal = QLatin1Char(',');
    d.FormatDate = QStringLiteral("ddmmyy");
    d.NbColonnes = static_cast<int>(colonnes.size());
    d.OrdreColonnes = colonnes;
    d.LongueurColonnes = largeurs.isEmpty() ? QList<int>(colonnes.size(), 0) : largeurs;
    return d;
}

} // namespace

// Registers the struct so QFETCH can carry it through the data rows.
Q_DECLARE_METATYPE(StructDriverExport)

class TestDrivers : public QObject
{
    Q_OBJECT

private slots:
    void lecture();
    void lectureWindows1252();
    void livre();
    void lignes_data();
    void lignes();
    void formatDate_data();
    void formatDate();
    void numerotation();
    void echecEcriture();
};

void TestDrivers::lecture()
{
    QTemporaryDir dir;
    // Keys in other cases ("TITRE", "separateur"), a trailing blank, quoted fields with a doubled
    // quote, an empty last field, CRLF lines, a non-numeric width and more columns than NbColonnes
    // are all exercised here.
    const QString chemin = ecrireIni(dir, "; comment\n"
                                          "[Z premier]\n"
                                          "TITRE = Zèbre \n"
                                          "separateur=;\n"
                                          "NbColonnes=4\n"
                                          "OrdreColonnes=Journal,\"a,b\",\"dit \"\"x\"\"\",\n"
                                          "[A second]\n"
                                          "Titre=Large\r\n"
                                          "NbColonnes=3\r\n"
                                          "LongueurColonnes=3,abc,8\r\n"
                                          "[B troisième]\n"
                                          "Titre=Fixe\n"
                                          "NbColonnes=3\n"
                                          "LongueurColonnes=\"3\",6\n"
                                          "OrdreColonnes=Journal,Date,NoCompte,Piece\n");
    // Only two of the three sections load: "A second" is refused for its width "abc".
    const DriversExport d = ChargerDrivers(chemin);
    // File order, not the sorted order of the section names.
    QCOMPARE(TitresDrivers(d), (QStringList{QStringLiteral("Zèbre"), QStringLiteral("Fixe")}));
    const StructDriverExport &z = d.drivers[0];
    QCOMPARE(z.Separateur, QLatin1Char(';'));
    QCOMPARE(z.OrdreColonnes, (QStringList{QStringLiteral("Journal"), QStringLiteral("a,b"), QStringLiteral("dit \"x\""), QString()}));
    // No extension is given in the file, so the driver falls back to "txt".
    QCOMPARE(z.Extension, QStringLiteral("txt"));
    const StructDriverExport &f = d.drivers[1];
    // Nonzero widths make the driver fixed-width.
    QVERIFY(f.LargeurFixe());
    // Two widths with NbColonnes 3: the missing third reads 0.
    QCOMPARE(f.LongueurColonnes, (QList<int>{3, 6, 0}));
    // Four columns are listed, but the list is cut to NbColonnes, 3.
    QCOMPARE(f.OrdreColonnes.size(), 3);
    QCOMPARE(d.refuses.size(), 1);
    // The refusal names the section's title and the bad value.
    QVERIFY2(d.refuses[0].startsWith(QStringLiteral("Large : ")) && d.refuses[0].contains(QStringLiteral("abc")), qPrintable(d.refuses[0]));

    // A missing file gives an empty list rather than an error.
    QVERIFY(ChargerDrivers(dir.filePath(QStringLiteral("absent.ini"))).drivers.empty());
}

void TestDrivers::lectureWindows1252()
{
    QTemporaryDir dir;
    // The lone high byte is not valid UTF-8, and the expected title shows the file read as
    // Windows-1252; the word "Tab" becomes a tab character.
    const DriversExport d = ChargerDrivers(ecrireIni(dir, "[x]\nTitre=Pr\xE9sent\nSeparateur=Tab\n"));
    QCOMPARE(TitresDrivers(d), QStringList{QStringLiteral("Présent")});
    QCOMPARE(d.drivers[0].Separateur, QLatin1Char('\t'));
}

void TestDrivers::livre()
{
    // The driver file shipped with the sources, whose directory comes from the build through
    // QUILLET_SOURCE_DIR.
    const DriversExport d = ChargerDrivers(QStringLiteral(QUILLET_SOURCE_DIR "/src/accounting/DriversExport.ini"));
    QVERIFY(d.refuses.isEmpty());
    QCOMPARE(d.drivers.size(), size_t(4));
    // The last of the four drivers is the FEC one, with 18 header names, 18 columns, ISO 8859-15
    // encoding and no quotes.
    const StructDriverExport &fec = d.drivers.back();
    QCOMPARE(fec.Titre, QStringLiteral("FEC - Fichier des écritures comptables"));
    QCOMPARE(fec.Entete.size(), 18);
    QCOMPARE(fec.NbColonnes, 18);
    QCOMPARE(fec.Encodage, StructDriverExport::ISO885915);
    QVERIFY(!fec.Guillemets);
}

void TestDrivers::lignes_data()
{
    QTest::addColumn<StructDriverExport>("d");
    QTest::addColumn<QByteArray>("attendu");

    // "ddmmyy" turns 5 March 2026 into 050326, NoCompteComplet gives the auxiliary account
    // CDUPONT, and the amount uses the comma decimal.
    QTest::newRow("tabulations") << driver(QLatin1Char('\t'), {QStringLiteral("Journal"), QStringLiteral("Date"),
                                                                 QStringLiteral("NoCompteComplet"), QStringLiteral("Montant"),
                                                                 QStringLiteral("EUR")})
                                 << QByteArray("VE\t050326\tCDUPONT\t0,29\tEUR");
    // The label holds the separator: quoted; accents made plain; ’ and – are Windows-1252 bytes.
    QTest::newRow("points-virgules") << driver(QLatin1Char(';'), {QStringLiteral("libelle"), QStringLiteral("Sens"),
                                                                   QStringLiteral("MontantCredit"), QStringLiteral("PieceLibelle")})
                                     << QByteArray("\"Regle; l\x92" "ete \x96 2\";D;;\"F00012 - Regle; l\x92" "ete \x96 2\"");
    // Fixed width: "VE" is padded to 3, "4110000000" is cut to 8 ("41100000"), and the width-0
    // amount becomes a sign and twelve digits of cents (0.29 gives +000000000029).
    QTest::newRow("largeur fixe") << driver(QChar(), {QStringLiteral("Journal"), QStringLiteral("Date"), QStringLiteral("NoCompte"),
                                                      QStringLiteral("Montant")},
                                            {3, 6, 8, 0})
                                  << QByteArray("VE 05032641100000+000000000029");
    // With quotes off, the label goes out bare; the empty credit of this debit entry is written as
    // MontantVide.
    StructDriverExport sansGuillemets = driver(QLatin1Char('|'), {QStringLiteral("Libelle"), QStringLiteral("MontantCredit")});
    sansGuillemets.Guillemets = false;
    sansGuillemets.MontantVide = QStringLiteral("0,00");
    sansGuillemets.Encodage = StructDriverExport::ISO885915; // no ’ nor –: their plain forms
    QTest::newRow("sans guillemets") << sansGuillemets << QByteArray("Regle; l'ete - 2|0,00");
}

void TestDrivers::lignes()
{
    QFETCH(StructDriverExport, d);
    QFETCH(QByteArray, attendu);
    // Formats the line as text, then turns it into bytes in the driver's encoding.
    QCOMPARE(EncoderTexte(FormaterLigneExport(entree(), d), d), attendu);
}

void TestDrivers::formatDate_data()
{
    QTest::addColumn<QString>("motif");
    QTest::addColumn<QString>("attendu");
    // An empty pattern falls back to dd/mm/yyyy. "mm" is the month, single letters drop leading
    // zeros, and quoted text is copied as is.
    QTest::newRow("vide") << QString() << "05/03/2026";
    QTest::newRow("mm est le mois") << "yyyymmdd" << "20260305";
    QTest::newRow("ddmmyy") << "ddmmyy" << "050326";
    QTest::newRow("sans zéros") << "d/m/yy" << "5/3/26";
    QTest::newRow("texte entre guillemets") << "yyyy'-T'mm" << "2026-T03";
}

void TestDrivers::formatDate()
{
    QFETCH(QString, motif);
    QFETCH(QString, attendu);
    QCOMPARE(FormatDate(TDateTime::fromDate(QDate(2026, 3, 5)), motif), attendu);
}

void TestDrivers::numerotation()
{
    StructDriverExport d = driver(QLatin1Char(';'), {QStringLiteral("NoLigne"), QStringLiteral("NoEcriture"), QStringLiteral("Piece")});
    // The header passes through the same accent removal as the lines, so "Pièce" comes out as
    // "Piece".
    d.Entete = {QStringLiteral("Ligne"), QStringLiteral("Ecriture"), QStringLiteral("Pièce")};
    ArrayArrayEcriture groupes(3);
    groupes[0].Ecritures = {entree(), entree()};
    groupes[1].Ecritures = {entree()};
    // NoLigne counts 1, 2, 3 across every written line, while NoEcriture gives the first group 1
    // and the third group 2, skipping this empty one.
    groupes[1].Ecritures[0].Montant = {}; // nothing written: the group takes no number
    groupes[2].Ecritures = {entree()};
    EcrivainJournal w(d);
    w.Ajouter(groupes);
    // Header first, and every line ends in CRLF.
    QCOMPARE(w.Contenu(), QByteArray("Ligne;Ecriture;Piece\r\n1;1;F00012\r\n2;1;F00012\r\n3;2;F00012\r\n"));
}

void TestDrivers::echecEcriture()
{
    QTemporaryDir dir;
    // The parent folder does not exist, so the write must fail, report it and leave no file
    // behind.
    const QString absent = dir.filePath(QStringLiteral("absent/Journal.txt"));
    QString erreur;
    QVERIFY(!EcrireJournal(absent, {}, driver(QLatin1Char(';'), {QStringLiteral("Piece")}), &erreur));
    QVERIFY2(erreur.contains(QStringLiteral("n'a pas pu être écrit")), qPrintable(erreur));
    QVERIFY(!QFile::exists(absent));
}

QTEST_GUILESS_MAIN(TestDrivers)
#include "tst_drivers.moc"
