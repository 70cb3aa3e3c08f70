/*
 * Unit tests of TTableauPDF, a grid of cells whose frames are worked out from column widths and
 * row heights. Neighbouring cells share one border line, so each further column or row adds its
 * size less one: the default 70 by 25 cell makes three columns 70 + 69 + 69 = 208 wide. Cells made
 * later take the table's default styles, merges span several cells and follow later size changes,
 * and rows can be copied into a table with the same column count. Small helpers for BGR colour
 * words and round-half-to-even are checked too.
 */
#include "printing/TableauPDF.h"

#include <QTest>

namespace {

// Edges as the drawing routines use them: left, top, right, bottom (right and bottom outside).
QList<int> bords(const QRect &r)
{
    return {r.left(), r.top(), DroiteCadre(r), BasCadre(r)};
}

// Columns are set before rows, the same order nouvellesCellules starts with.
TTableauPDF tableau(int colonnes, int lignes)
{
    TTableauPDF t;
    t.SetNbColonnes(colonnes);
    t.SetNbLignes(lignes);
    return t;
}

} // namespace

class TstTableauPDF : public QObject
{
    Q_OBJECT

private slots:
    void nouvellesCellules()
    {
        TTableauPDF t;
        // A new table has no cells and no size.
        QCOMPARE(t.NbColonnes(), 0);
        QCOMPARE(t.NbLignes(), 0);
        QCOMPARE(t.width(), 0);
        QCOMPARE(t.height(), 0);

        // Columns first, then rows, then more columns: every cell gets a frame from its
        // neighbours and the styles the table had when it was made.
        t.SetNbColonnes(2);
        // The default styles are changed after the columns but before the rows, so every cell made
        // later, the third column's included, gets size 11 and filling.
        t.TexteStyleDef().Taille = 11;
        t.CelluleStyleDef().Remplissage = true;
        t.SetNbLignes(2);
        t.SetNbColonnes(3);
        // Default cell 70 × 25: the second cell starts at 69, 24 because it shares its left and
        // top border, and the table is 208 × 49.
        QCOMPARE(bords(t.Cell(0, 0).Cadre), (QList<int>{0, 0, 70, 25}));
        QCOMPARE(bords(t.Cell(1, 1).Cadre), (QList<int>{69, 24, 139, 49}));
        QCOMPARE(bords(t.Cell(2, 1).Cadre), (QList<int>{138, 24, 208, 49}));
        QCOMPARE(t.Cell(2, 1).TexteStyle.Taille, 11);
        QVERIFY(t.Cell(2, 1).CelluleStyle.Remplissage);
        // The style fields left alone keep their defaults: Calibri, a border and a white
        // background.
        QCOMPARE(t.Cell(2, 1).TexteStyle.FontName, QStringLiteral("Calibri"));
        QVERIFY(t.Cell(2, 1).CelluleStyle.Bordure);
        QCOMPARE(t.Cell(2, 1).CelluleStyle.CouleurCellule, TColor(0xFFFFFF));
        QCOMPARE(t.width(), 208);
        QCOMPARE(t.height(), 49);

        // Shrinking drops cells; outside the table nothing is read or written.
        t.SetNbLignes(1);
        QVERIFY(!t.CelluleValide(0, 1));
        StructCellule c;
        c.Texte = QStringLiteral("intact");
        // An out-of-range read returns false and leaves the given cell as it was.
        QVERIFY(!t.GetCell(3, 0, c));
        QCOMPARE(c.Texte, QStringLiteral("intact"));
        // Out-of-range writes are ignored, and out-of-range getters give 0 or nullptr.
        t.SetCell(0, 5, c);
        t.SetHauteurLigne(4, 99);
        t.SetLargeurColonne(-1, 99);
        QCOMPARE(t.GetHauteurLigne(4), 0);
        QCOMPARE(t.GetLargeurColonne(7), 0);
        QCOMPARE(t.Cellule(3, 0), nullptr);
    }

    void initialiserCellule()
    {
        StructCellule c;
        c.Cadre = CadreGDI(5, 5, 50, 50);
        c.Texte = QStringLiteral("x");
        c.Annotation = QStringLiteral("note");
        c.TexteStyle.Taille = 20;
        c.CelluleStyle.Ombre = true;
        c.Image = QImage(4, 4, QImage::Format_RGB32);
        c.Fusionnee = true;
        InitialiserCellule(c);
        // Frame, text, styles, image and merge flag are reset; the annotation is kept.
        QCOMPARE(bords(c.Cadre), (QList<int>{0, 0, 0, 0}));
        QVERIFY(c.Texte.isEmpty());
        QCOMPARE(c.TexteStyle, StructTexteStyle());
        QCOMPARE(c.CelluleStyle, StructCelluleStyle());
        QVERIFY(c.Image.isNull());
        QVERIFY(!c.Fusionnee);
        QCOMPARE(c.Annotation, QStringLiteral("note"));
    }

    // Neighbouring cells share their border line: each column adds its width less one.
    void largeurs_data()
    {
        QTest::addColumn<QList<int>>("largeurs");
        QTest::addColumn<int>("largeurTotale");
        QTest::addColumn<QList<int>>("gauches");
        QTest::newRow("70+70") << QList<int>{70, 70} << 139 << QList<int>{0, 69};
        QTest::newRow("70x3") << QList<int>{70, 70, 70} << 208 << QList<int>{0, 69, 138};
        // 50 + 200 + 10 − 2 = 258, with lefts at 0, 50 − 1 = 49 and 49 + 200 − 1 = 248.
        QTest::newRow("inégales") << QList<int>{50, 200, 10} << 258 << QList<int>{0, 49, 248};
        QTest::newRow("une") << QList<int>{40} << 40 << QList<int>{0};
    }

    void largeurs()
    {
        QFETCH(QList<int>, largeurs);
        QFETCH(int, largeurTotale);
        QFETCH(QList<int>, gauches);
        // Three rows, so every row of each column is checked.
        TTableauPDF t = tableau(int(largeurs.size()), 3);
        for (int c = 0; c < largeurs.size(); ++c)
            t.SetLargeurColonne(c, largeurs[c]);
        QCOMPARE(t.width(), largeurTotale);
        for (int c = 0; c < largeurs.size(); ++c) {
            for (int r = 0; r < 3; ++r) {
                QCOMPARE(t.Cell(c, r).Cadre.left(), gauches[c]);
                QCOMPARE(DroiteCadre(t.Cell(c, r).Cadre), gauches[c] + largeurs[c]);
            }
        }
        QCOMPARE(DroiteCadre(t.Cell(int(largeurs.size()) - 1, 0).Cadre), largeurTotale);

        // Heights follow the same rule, and a changed height moves every row below.
        t.SetHauteurLigne(0, 40);
        // 40 + 24 + 24 = 88, and row 1 now starts at 40 − 1 = 39.
        QCOMPARE(t.height(), 88);
        QCOMPARE(t.Cell(0, 1).Cadre.top(), 39);
        QCOMPARE(BasCadre(t.Cell(int(largeurs.size()) - 1, 2).Cadre), t.height());
    }

    void fusion()
    {
        TTableauPDF t = tableau(5, 4);
        // Arguments are first column, first row, last column, last row: columns 1 to 3 of row 2
        // become one block, left 69, right 207 + 70 = 277, top 48, bottom 73.
        t.FusionnerCellules(1, 2, 3, 2);
        QCOMPARE(bords(t.Cell(1, 2).Cadre), (QList<int>{69, 48, 277, 73}));
        // The top-left cell holds the block and is not flagged; the cells it covers are.
        QVERIFY(!t.Cell(1, 2).Fusionnee);
        QVERIFY(t.Cell(2, 2).Fusionnee);
        QVERIFY(t.Cell(3, 2).Fusionnee);
        QVERIFY(!t.Cell(4, 2).Fusionnee);
        QVERIFY(!t.Cell(2, 1).Fusionnee);

        // The span follows later width and height changes, and its neighbours stay in place.
        t.SetLargeurColonne(0, 100);
        t.SetLargeurColonne(2, 80);
        t.SetHauteurLigne(2, 40);
        // Column 0 at 100 moves the block's left to 99; column 2 at 80 widens it to 99 + 70 + 79 +
        // 69 = 317; row 2 at 40 puts its bottom at 48 + 40 = 88.
        QCOMPARE(bords(t.Cell(1, 2).Cadre), (QList<int>{99, 48, 317, 88}));
        QCOMPARE(bords(t.Cell(4, 2).Cadre), (QList<int>{316, 48, 386, 88}));
        QCOMPARE(t.Cell(4, 3).Cadre.top(), 87);

        // A block spanning rows reaches the bottom of its last row.
        t.FusionnerCellules(0, 0, 0, 2);
        // 88 is row 2's bottom after its height change.
        QCOMPARE(BasCadre(t.Cell(0, 0).Cadre), 88);
        QVERIFY(t.Cell(0, 1).Fusionnee && t.Cell(0, 2).Fusionnee);
        QCOMPARE(t.Cell(0, 3).Cadre.top(), 87);
    }

    void fusionRefusee_data()
    {
        QTest::addColumn<QList<int>>("coins");
        // Corners as first column, first row, last column, last row: an end before its start or
        // any corner outside the 5 × 4 table is refused.
        QTest::newRow("fin à gauche") << QList<int>{3, 1, 1, 1};
        QTest::newRow("fin au-dessus") << QList<int>{1, 3, 1, 1};
        QTest::newRow("fin hors tableau") << QList<int>{1, 1, 5, 1};
        QTest::newRow("début hors tableau") << QList<int>{-1, 0, 1, 1};
    }

    void fusionRefusee()
    {
        QFETCH(QList<int>, coins);
        TTableauPDF t = tableau(5, 4);
        // A copy taken before the call, so the frames can be compared afterwards.
        const TTableauPDF avant = t;
        t.FusionnerCellules(coins[0], coins[1], coins[2], coins[3]);
        for (int c = 0; c < 5; ++c) {
            for (int r = 0; r < 4; ++r) {
                QCOMPARE(t.Cell(c, r).Fusionnee, false);
                QCOMPARE(t.Cell(c, r).Cadre, avant.Cell(c, r).Cadre);
            }
        }
    }

    void accesseurs()
    {
        TTableauPDF t = tableau(3, 3);
        // Sets the header text in row 0 and the column's width: column 2 then starts at 69 + 200 −
        // 1 = 268.
        t.AjouterEntete(1, QStringLiteral("Désignation"), 200);
        QCOMPARE(t.Cell(1, 0).Texte, QStringLiteral("Désignation"));
        QCOMPARE(t.GetLargeurColonne(1), 200);
        QCOMPARE(t.Cell(2, 2).Cadre.left(), 268);

        // Only row 2 gets the fill and the colour; row 1 stays unfilled.
        t.CouleurFondLigne(2, 0x00EEDDCC);
        for (int c = 0; c < 3; ++c) {
            QVERIFY(t.Cell(c, 2).CelluleStyle.Remplissage);
            QCOMPARE(t.Cell(c, 2).CelluleStyle.CouleurCellule, TColor(0x00EEDDCC));
            QVERIFY(!t.Cell(c, 1).CelluleStyle.Remplissage);
        }

        t.SetHauteurLigneAuto(1, true);
        QVERIFY(t.GetHauteurLigneAuto(1));
        QVERIFY(!t.GetHauteurLigneAuto(2));
        // An added row is not auto-height and has the default height 25.
        t.SetNbLignes(4);
        QVERIFY(!t.GetHauteurLigneAuto(3));
        QCOMPARE(t.GetHauteurLigne(3), 25);
    }

    void copierLigne()
    {
        TTableauPDF source = tableau(2, 3);
        source.SetHauteurLigne(0, 30);
        source.SetHauteurLigne(2, 50);
        source.SetHauteurLigneAuto(2, true);
        source.Cellule(1, 2)->Texte = QStringLiteral("copiée");
        source.FusionnerCellules(0, 2, 1, 2);

        TTableauPDF autre = tableau(3, 0);
        // The destination has three columns against the source's two, and it gets no row.
        source.CopierLigne(2, autre);
        QCOMPARE(autre.NbLignes(), 0);

        TTableauPDF destination = tableau(2, 0);
        source.CopierLigne(0, destination);
        source.CopierLigne(2, destination);
        QCOMPARE(destination.NbLignes(), 2);
        QCOMPARE(destination.GetHauteurLigne(1), 50);
        QVERIFY(destination.GetHauteurLigneAuto(1));
        QCOMPARE(destination.Cell(1, 1).Texte, QStringLiteral("copiée"));
        // Re-based under the row copied before it, merge kept.
        QCOMPARE(bords(destination.Cell(0, 1).Cadre), (QList<int>{0, 29, 139, 79}));
        QVERIFY(destination.Cell(1, 1).Fusionnee);
        QCOMPARE(destination.height(), 79);
    }

    void couleurs()
    {
        // TColor holds 0x00BBGGRR: low byte red, so 0xC0 is red 192 and 0x00FF8000 is blue 255,
        // green 128.
        QCOMPARE(CouleurQt(0x000000C0), QColor(192, 0, 0));
        QCOMPARE(CouleurQt(0x00FF8000), QColor(0, 128, 255));
        QCOMPARE(CouleurTColor(QColor(0x12, 0x34, 0x56)), TColor(0x00563412));
    }

    void arrondiPair_data()
    {
        QTest::addColumn<double>("valeur");
        QTest::addColumn<int>("attendu");
        // Ties go to the even integer: 0.5 → 0, 1.5 → 2, 2.5 → 2, −2.5 → −2; 1122.5197 is not a
        // tie and rounds up to 1123.
        QTest::newRow("0.5") << 0.5 << 0;
        QTest::newRow("1.5") << 1.5 << 2;
        QTest::newRow("2.5") << 2.5 << 2;
        QTest::newRow("-2.5") << -2.5 << -2;
        QTest::newRow("1122.5") << 1122.5197 << 1123;
    }

    void arrondiPair()
    {
        QFETCH(double, valeur);
        QFETCH(int, attendu);
        QCOMPARE(ArrondiPair(valeur), attendu);
    }
};

QTEST_MAIN(TstTableauPDF)
#include "tst_tableaupdf.moc"
