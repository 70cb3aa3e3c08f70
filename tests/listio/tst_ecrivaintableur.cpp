/*
 * Tests the spreadsheet writer against a sample grid model: each case writes a real .xlsx into a
 * temporary folder with EcrivainTableur, then reads it back with LireXlsx and checks the sheet
 * name, cells, formats and styles. The writer takes a model and a title, and the caller may set
 * Colonnes, Lignes, ColonneDebut and LigneDebut before calling EcrireFichier. EcrireFichier
 * returns false on failure, with the reason in errorString. The sheet-name rule is checked on its
 * own through the static NomFeuille.
 */
#include "TableurDeTest.h"

#include "common/Currency.h"
#include "common/ListeGrille.h"
#include "listio/EcrivainTableur.h"

#include <QBrush>
#include <QColor>
#include <QFile>
#include <QFont>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Column indices in the order the sample model declares its columns, so ColNom is 1 and ColActif
// is 5.
enum { ColSel, ColNom, ColNombre, ColMontant, ColDate, ColActif };

// Five rows: a plain one, a bold red one, a hidden one, a group heading with one row.
std::unique_ptr<TModeleGrille> modeleExemple()
{
    // Each column is a header, a cell type and a width; the two Case columns hold ticks rather
    // than values.
    auto m = std::make_unique<TModeleGrille>(QList<ColonneGrille>{{QStringLiteral("Sel"), TypeColonne::Case, 30},
                                                                  {QStringLiteral("Nom"), TypeColonne::Texte, 80},
                                                                  {QStringLiteral("Nombre"), TypeColonne::Entier, 80},
                                                                  {QStringLiteral("Montant"), TypeColonne::Decimal, 80},
                                                                  {QStringLiteral("Date"), TypeColonne::Date, 80},
                                                                  {QStringLiteral("Actif"), TypeColonne::Case, 80}});
    // Adds one row and returns its model index so the caller can style, hide or group it; an empty
    // amount leaves that cell unset, which the test later expects to come out as an empty,
    // non-numeric cell.
    const auto ligne = [&](const QString &nom, qlonglong n, const QString &montant, QDate d, bool actif) {
        const int l = m->ajouterLigne();
        m->definirValeur(l, ColNom, nom);
        m->definirValeur(l, ColNombre, n);
        if (!montant.isEmpty())
            m->definirValeur(l, ColMontant, montant);
        m->definirValeur(l, ColDate, d);
        m->cocher(l, ColActif, actif);
        return l;
    };
    ligne(QStringLiteral("Société Élan"), 1200, QStringLiteral("1234.5"), QDate(2024, 3, 15), true);
    const int rouge = ligne(QStringLiteral("Dupont"), 3, QStringLiteral("-10.25"), QDate(2024, 2, 29), false);
    QFont gras;
    gras.setBold(true);
    // Column -1 sets the font on the whole row: the test reads bold back on both the name and the
    // amount cells of this row.
    m->definirRole(rouge, -1, Qt::FontRole, gras);
    m->definirRole(rouge, ColNom, Qt::ForegroundRole, QBrush(QColor(0xC0, 0x10, 0x20)));
    const int cachee = ligne(QStringLiteral("Cachée"), 7, QStringLiteral("99"), QDate(2024, 1, 1), true);
    // The hidden row holds 7 and 99, so it must not reach the file or the footer totals.
    m->masquerLigne(cachee, true);
    // The group heading has no amount and a null date, so its amount cell stays empty.
    const int groupe = ligne(QStringLiteral("Groupe"), 0, QString(), QDate(), false);
    ligne(QStringLiteral("Repliée"), 5, QStringLiteral("100"), QDate(2023, 12, 31), true);
    // The heading groups the row after it and is folded; the folded row must still be exported and
    // counted in the totals.
    m->definirGroupe(groupe, 1);
    m->replier(groupe, true);
    // Turns the footer on with its label in the name column, which becomes column A once ColSel is
    // left out.
    m->activerTotaux(ColNom);
    return m;
}

} // namespace

class TstEcrivainTableur : public QObject
{
    Q_OBJECT

private slots:
    void nomFeuille_data()
    {
        QTest::addColumn<QString>("titre");
        QTest::addColumn<QString>("nom");
        QTest::newRow("simple") << "Liste des clients" << "Liste des clients";
        QTest::newRow("interdits") << "Export [a]:b*c?d/e\\f" << "Export -a--b-c-d-e-f";
        // Sheet names are cut to 31 characters, and this title's first 31 end exactly at
        // "journal".
        QTest::newRow("coupé à 31") << "Liste des évènements du journal complet" << "Liste des évènements du journal";
        // The surrounding apostrophes are removed.
        QTest::newRow("apostrophes") << "'Devis'" << "Devis";
        // An empty title falls back to a default name.
        QTest::newRow("vide") << "" << "Feuille1";
    }
    void nomFeuille()
    {
        QFETCH(QString, titre);
        QFETCH(QString, nom);
        QCOMPARE(EcrivainTableur::NomFeuille(titre), nom);
        QVERIFY(EcrivainTableur::NomFeuille(titre).size() <= 31);
    }

    // The rows shown (hidden ones out, folded ones in), typed cells, formats, the
    // footer, bold and colours, read back from the file.
    void classeurRelu()
    {
        QTemporaryDir dossier;
        const auto m = modeleExemple();
        EcrivainTableur e(*m, QStringLiteral("Liste des clients: test"));
        // ColSel is left out, so the file's columns A to E are Nom, Nombre, Montant, Date and
        // Actif.
        e.Colonnes = {ColNom, ColNombre, ColMontant, ColDate, ColActif};
        const QString chemin = dossier.filePath(QStringLiteral("liste.xlsx"));
        QVERIFY2(e.EcrireFichier(chemin), qPrintable(e.errorString()));

        const FeuilleXlsx f = LireXlsx(chemin);
        QVERIFY(f.valide);
        // The colon in the title is replaced as in nomFeuille.
        QCOMPARE(f.nom, QStringLiteral("Liste des clients- test"));
        QCOMPARE(f.ligne(1), (QStringList{"Nom", "Nombre", "Montant", "Date", "Actif"}));
        // Header cells are written bold.
        QVERIFY(f.cellule("A1").gras && f.cellule("E1").gras);
        // Rows 2..5: Société, Dupont, Groupe, Repliée; the hidden row is left out.
        QCOMPARE(f.derniereLigne, 6);
        QCOMPARE(f.cellule("A2").texte, QStringLiteral("Société Élan"));
        QCOMPARE(f.cellule("A3").texte, QStringLiteral("Dupont"));
        QCOMPARE(f.cellule("A4").texte, QStringLiteral("Groupe"));
        QCOMPARE(f.cellule("A5").texte, QStringLiteral("Repliée"));

        const CelluleXlsx nombre = f.cellule("B2");
        QVERIFY(nombre.nombre);
        QCOMPARE(nombre.valeur, 1200.0);
        QCOMPARE(nombre.format, QStringLiteral("#,##0"));
        const CelluleXlsx montant = f.cellule("C3");
        QVERIFY(montant.nombre);
        QCOMPARE(montant.valeur, -10.25);
        QCOMPARE(montant.format, QStringLiteral("#,##0.00"));
        // C4 is the group heading's amount, which was never set.
        QVERIFY(!f.cellule("C4").nombre); // an empty amount stays empty
        const CelluleXlsx date = f.cellule("D2");
        QVERIFY(date.nombre);
        QCOMPARE(date.valeur, 45366.0); // 15/03/2024 as a day number
        QCOMPARE(date.format, QStringLiteral("dd/mm/yyyy"));
        QCOMPARE(f.cellule("D3").valeur, 45351.0); // 29/02/2024
        // Tick columns come out as the texts Oui and Non, not as booleans.
        QCOMPARE(f.cellule("E2").texte, QStringLiteral("Oui"));
        QCOMPARE(f.cellule("E3").texte, QStringLiteral("Non"));

        // The bold row and the coloured name.
        QVERIFY(f.cellule("A3").gras && f.cellule("C3").gras);
        // Only the styled row is bold; the row before it keeps the default font.
        QVERIFY(!f.cellule("A2").gras);
        // The foreground brush is written as an RGB hex string with no prefix.
        QCOMPARE(f.cellule("A3").couleur, QStringLiteral("C01020"));

        // Footer over the rows that are not hidden, folded rows counted.
        QCOMPARE(f.cellule("A6").texte, QStringLiteral("Total"));
        QVERIFY(f.cellule("A6").gras);
        // 1200 + 3 + 0 + 5 = 1208; the hidden row's 7 is left out and the folded row's 5 is
        // counted.
        QCOMPARE(f.cellule("B6").valeur, 1208.0);
        // 1234.5 - 10.25 + 100 = 1324.25, the empty heading adding nothing and the hidden 99 left
        // out; the footer keeps the column's number format.
        QCOMPARE(f.cellule("C6").valeur, 1324.25);
        QCOMPARE(f.cellule("C6").format, QStringLiteral("#,##0.00"));
        QVERIFY(f.cellule("C6").gras);
    }

    // The caller's order and a shifted start.
    void ordreEtDebut()
    {
        QTemporaryDir dossier;
        const auto m = modeleExemple();
        // Without the footer the last row is the last data row.
        m->retirerTotaux();
        EcrivainTableur e(*m, QStringLiteral("Ordre"));
        // Lignes are model row indices written in the given order, so Dupont (row 1) comes before
        // Société Élan (row 0).
        e.Lignes = {1, 0};
        e.Colonnes = {ColMontant, ColNom};
        // Both start values count from 0: ColonneDebut 1 puts the first column in B, and
        // LigneDebut 2 puts the header in row 3.
        e.ColonneDebut = 1;
        e.LigneDebut = 2;
        const QString chemin = dossier.filePath(QStringLiteral("ordre.xlsx"));
        QVERIFY(e.EcrireFichier(chemin));
        const FeuilleXlsx f = LireXlsx(chemin);
        // Column A is left empty before the shifted start.
        QCOMPARE(f.ligne(3), (QStringList{"", "Montant", "Nom"}));
        QCOMPARE(f.ligne(4), (QStringList{"", "-10.25", "Dupont"}));
        QCOMPARE(f.ligne(5), (QStringList{"", "1234.5", "Société Élan"}));
        // Header on row 3 plus two data rows ends on row 5.
        QCOMPARE(f.derniereLigne, 5);
    }

    // A file that cannot be written is told, and an older file stays whole.
    void echec()
    {
        QTemporaryDir dossier;
        const auto m = modeleExemple();
        EcrivainTableur e(*m, QStringLiteral("Liste"));
        // The parent folder does not exist, so opening the file fails.
        QVERIFY(!e.EcrireFichier(dossier.filePath(QStringLiteral("absent/liste.xlsx"))));
        QVERIFY(e.errorString().contains(QStringLiteral("Impossible d'écrire")));

        // The target is a folder: the write fails and the folder is untouched.
        const QString cible = dossier.filePath(QStringLiteral("ancien.xlsx"));
        // A folder already at the target path stands in for an existing file that must survive a
        // failed write.
        QVERIFY(QDir(dossier.path()).mkdir(QStringLiteral("ancien.xlsx")));
        QVERIFY(!e.EcrireFichier(cible));
        QVERIFY(QFileInfo(cible).isDir());
    }
};

QTEST_GUILESS_MAIN(TstEcrivainTableur)
#include "tst_ecrivaintableur.moc"
