/*
 * Checks TPDFPrinter, the drawing layer that writes PDF files or page images: page geometry, table
 * borders and merged cells, text insets and wrapping, rich text, tables split over pages, images,
 * page numbers, frames, auto-height rows, other output devices and the test sheet. The Apercu
 * fixture draws into in-memory images at one pixel per unit for pixel checks, while the Pdf
 * fixture writes a file into a temporary folder that the test reads back with poppler and qpdf
 * command-line tools through lancer. Both set a margin of 40 and open page 1, so the cursor starts
 * at (40, 40) on an A4 page of 794 × 1123 units, 96 to the inch. Most expected positions follow
 * from these numbers and from rows of 25 that share their borders.
 */
#include "Fixtures.h"

#include "common/RTF.h"
#include "printing/FeuilleEssai.h"
#include "printing/PDFPrinter.h"

#include <QFileInfo>
#include <QPdfWriter>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Declared so that StructCelluleStyle can serve as a QTest data column and be read back with
// QFETCH in encadres.
Q_DECLARE_METATYPE(StructCelluleStyle)

namespace {

// Exit code and joined output of one tool run; the default code -1 stands for a tool that did not
// finish or crashed.
struct Sortie
{
    int code = -1;
    QString texte;
};

// Runs a reader of PDF files (poppler-utils, qpdf).
Sortie lancer(const QString &programme, const QStringList &arguments)
{
    // Waits up to 60 seconds; when the tool does not start or does not finish, the empty Sortie
    // with code -1 is returned. Standard output and error are joined so that a failing tool's
    // message reaches the test output.
    QProcess p;
    p.start(programme, arguments);
    if (!p.waitForFinished(60000))
        return {};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError())};
}

// Text of one page (0: all pages) as pdftotext gives it back.
QString textePdf(const QString &pdf, int page = 0)
{
    // The "-" argument sends the text to standard output, and -f and -l set to the same page limit
    // the extraction to that one page.
    QStringList arguments{QStringLiteral("-enc"), QStringLiteral("UTF-8")};
    if (page > 0)
        arguments << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    return lancer(QStringLiteral("pdftotext"), arguments << pdf << QStringLiteral("-")).texte;
}

// Keeps trimmed lines that are not blank; used to drop empty lines and to skip the heading lines
// of pdfimages and pdffonts.
QStringList lignesNonVides(const QString &texte)
{
    QStringList lignes;
    for (const QString &l : texte.split(QChar('\n')))
        if (!l.trimmed().isEmpty())
            lignes << l.trimmed();
    return lignes;
}

// Reads the "Pages:" line of pdfinfo, anchored per line by MultilineOption; -1 when the tool fails
// or prints no such line.
int pagesPdf(const QString &pdf)
{
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)$"), QRegularExpression::MultilineOption)
            .match(lancer(QStringLiteral("pdfinfo"), {pdf}).texte);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Each channel must be 245 or more, so a light grey anti-aliased pixel does not count as white.
bool blanc(QRgb p)
{
    return qRed(p) >= 245 && qGreen(p) >= 245 && qBlue(p) >= 245;
}

// Dark enough to count as a drawn line: grey level under 60.
bool noir(QRgb p)
{
    return qGray(p) < 60;
}

// Any pixel that is not white in the zone.
bool encre(const QImage &image, const QRect &zone)
{
    // The zone is first cut to the image, so a zone running past the page edge, as in the checks
    // below a table, is fine, and an empty overlap gives false.
    const QRect z = zone.intersected(image.rect());
    for (int y = z.top(); y <= z.bottom(); ++y)
        for (int x = z.left(); x <= z.right(); ++x)
            if (!blanc(image.pixel(x, y)))
                return true;
    return false;
}

// A printer drawing into images at one pixel per unit, margin 40, first page open.
template<class P = TPDFPrinter>
struct Apercu
{
    P p;
    // The margin is set before the first page because NouvellePage puts the cursor at the margin;
    // this order makes it start at (40, 40).
    Apercu()
    {
        p.CommencerApercu();
        p.SetMarge(40);
        p.NouvellePage(false);
    }
    // value gives a null QImage for a page index that does not exist.
    QImage page(int i) const { return p.PagesApercu().value(i); }
};

// The same, writing a PDF file.
template<class P = TPDFPrinter>
struct Pdf
{
    // The folder, and the file inside it, live as long as the fixture, so the tools run on the
    // file before the test returns.
    QTemporaryDir dir;
    QString chemin;
    P p;
    Pdf()
    {
        chemin = dir.filePath(QStringLiteral("essai.pdf"));
        p.CommencerDocument(chemin);
        p.SetMarge(40);
        p.NouvellePage(false);
    }
    // The file is complete only after TerminerDocument, so each test calls it before running a
    // tool on the path.
    bool terminer() { return p.TerminerDocument(); }
};

// InitialiserCellule sets the cell's defaults before the frame and text are filled in.
StructCellule cellule(const QRect &cadre, const QString &texte = {})
{
    StructCellule c;
    InitialiserCellule(c);
    c.Cadre = cadre;
    c.Texte = texte;
    return c;
}

// The column count is set before the widths; rows keep the default height of 25, which gives the
// pitch of 24 between shared borders seen throughout the tests.
TTableauPDF tableau(const QList<int> &largeurs, int lignes)
{
    TTableauPDF t;
    t.SetNbColonnes(int(largeurs.size()));
    t.SetNbLignes(lignes);
    for (int c = 0; c < largeurs.size(); ++c)
        t.SetLargeurColonne(c, largeurs[c]);
    return t;
}

// A renderer's printer: a page header taking 260 units on every new page, and its own
// text for rows that cannot fit.
class PrinterRendu : public TPDFPrinter
{
public:
    int pagesCommencees = 0;
    // After the base class opens the page, a header is drawn at the margin and the cursor is moved
    // 260 down, so the content of each page starts at 40 + 260 = 300, as ligneTropHaute checks.
    void NouvellePage(bool Numerotation) override
    {
        TPDFPrinter::NouvellePage(Numerotation);
        ++pagesCommencees;
        int px = Marge();
        int py = Marge();
        DessinerTexte(QStringLiteral("En-tête du document"), TexteStyle, px, py, false);
        Sety(y() + 260);
    }
    // Replaces the text of the box shown when a row cannot fit, which the "texte du rendu" row of
    // depassement expects.
    QString MessageDepassement() const override { return QStringLiteral("Ligne trop haute pour la page."); }
};

// 60 rows of 25 at the top of a page; row 0 is the header when enTete.
TTableauPDF tableauSoixante(bool enTete)
{
    // Three columns of 60, 300 and 100; the text goes in column 1, numbered "Ligne 00" to "Ligne
    // 59" with two-digit padding.
    TTableauPDF t = tableau({60, 300, 100}, 60);
    for (int r = 0; r < 60; ++r)
        t.Cellule(1, r)->Texte = QStringLiteral("Ligne %1").arg(r, 2, 10, QChar('0'));
    // With a header, row 0's text is replaced, so "Ligne 00" never appears in that case.
    if (enTete)
        t.Cellule(1, 0)->Texte = QStringLiteral("Désignation");
    return t;
}

// The bold group around "le" must not break the extracted text, which reads "Bonjour le monde".
const QString RTFBonjour = QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Calibri;}}\\f0\\fs20 Bonjour {\\b le} monde\\par}");

} // namespace

// Slots check either the pixels of Apercu pages or what external tools read from Pdf files; a
// missing tool gives empty text and code -1, so those checks fail rather than pass.
class TstPDFPrinter : public QObject
{
    Q_OBJECT

private slots:
    // Any box a test does not expect fails it.
    void init() { m_messages = std::make_unique<MessagesDeTest>(); }
    // Destroyed after each slot, so no box expectation carries over.
    void cleanup() { m_messages.reset(); }

    void dimensions()
    {
        Pdf pdf;
        TPDFPrinter &p = pdf.p;
        // At 96 units to the inch, A4's 210 × 297 mm come to 794 × 1123 units.
        QCOMPARE(p.FRes, 96);
        QCOMPARE(p.Largeur(), 794);
        QCOMPARE(p.Hauteur(), 1123);
        QCOMPARE(p.x(), 40);
        QCOMPARE(p.y(), 40);
        QVERIFY(p.PageEnCours());
        p.Setx(300);
        p.Sety(500);
        // NouvellesDimentions takes centimetres and swaps Largeur and Hauteur at once; the next
        // page is landscape and puts the cursor back at the margin despite the Setx and Sety
        // above.
        p.NouvellesDimentions(29.7, 21.0);
        QCOMPARE(p.Largeur(), 1123);
        QCOMPARE(p.Hauteur(), 794);
        p.NouvellePage(false);
        QCOMPARE(p.x(), 40);
        QCOMPARE(p.y(), 40);
        QCOMPARE(p.NumeroPage(), 2);
        // FermerPage closes page 2, so no page is open when the document ends.
        p.FermerPage(false);
        QVERIFY(!p.PageEnCours());
        QVERIFY(pdf.terminer());

        const QString info = lancer(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                                                QStringLiteral("2"), pdf.chemin})
                                 .texte;
        // pdfinfo gives A4 in points, 595 by 841 or 842 depending on rounding, and page 2 the same
        // sizes swapped.
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Page +1 size: +595(\\.\\d+)? x 84[12](\\.\\d+)? pts \\(A4\\)"))),
                 qPrintable(info));
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Page +2 size: +84[12](\\.\\d+)? x 595(\\.\\d+)? pts"))), qPrintable(info));

        // A printer that has begun no document has the margin 75, the cursor there, no open page
        // and the default text style.
        TPDFPrinter neuf;
        QCOMPARE(neuf.Marge(), 75);
        QCOMPARE(neuf.x(), 75);
        QCOMPARE(neuf.y(), 75);
        QVERIFY(!neuf.PageEnCours());
        QCOMPARE(neuf.TexteStyle, StructTexteStyle());
    }

    // Adjacent cells draw their shared border once, on the same line.
    void bordsPartages_data()
    {
        QTest::addColumn<QList<int>>("largeurs");
        QTest::addColumn<int>("largeurTotale");
        // Shared borders overlap, so the width is the sum less one per join: 70 + 70 − 1 = 139,
        // 210 − 2 = 208, 170 − 1 = 169.
        QTest::newRow("70+70") << QList<int>{70, 70} << 139;
        QTest::newRow("70x3") << QList<int>{70, 70, 70} << 208;
        QTest::newRow("50+120") << QList<int>{50, 120} << 169;
    }

    void bordsPartages()
    {
        QFETCH(QList<int>, largeurs);
        QFETCH(int, largeurTotale);
        Apercu a;
        TTableauPDF t = tableau(largeurs, 2);
        int x = 100;
        int y = 100;
        // x and y come back moved to the table's right and bottom edges.
        QVERIFY(a.p.DessinerTableau(t, x, y, false, true, true, true, true, true));
        QCOMPARE(x, 100 + largeurTotale);
        // Two rows of 25 sharing one border: 25 + 25 − 1 = 49.
        QCOMPARE(y, 100 + 49);
        const QImage page = a.page(0);
        // The middle of the first row, where only vertical borders cross.
        const int milieu = 100 + 12;
        int gauche = 100;
        for (int l : largeurs) {
            QVERIFY2(noir(page.pixel(gauche, milieu)), qPrintable(QString::number(gauche)));
            QVERIFY(blanc(page.pixel(gauche + 1, milieu)));
            // The next column's left border is this column's right one, l − 1 further on.
            gauche += l - 1;
        }
        QVERIFY(noir(page.pixel(100 + largeurTotale - 1, milieu)));
        QVERIFY(blanc(page.pixel(100 + largeurTotale - 2, milieu)));
        QVERIFY(blanc(page.pixel(100 + largeurTotale, milieu)));
        // Horizontal borders at the top, the shared one and the bottom, 24 apart.
        for (int ligne : {100, 124, 148})
            QVERIFY2(noir(page.pixel(110, ligne)), qPrintable(QString::number(ligne)));
        QVERIFY(blanc(page.pixel(110, 149)));
        QVERIFY(blanc(page.pixel(110, 125)));
    }

    // Five columns of 70 from x = 50, four rows; only row 2 has cells merged.
    void cellulesFusionnees()
    {
        Apercu a;
        TTableauPDF t = tableau({70, 70, 70, 70, 70}, 4);
        // Columns 1 to 3 of row 2 become one cell.
        t.FusionnerCellules(1, 2, 3, 2);
        int x = 50;
        int y = 50;
        QVERIFY(a.p.DessinerTableau(t, x, y, false, true, true, false, false, true));
        const QImage page = a.page(0);
        const int ligne1 = 50 + 24 + 12;
        const int ligne2 = 50 + 48 + 12;
        // Column borders fall at 50 + 70 − 1 = 119, then every 69: 188, 257 and 326, all present
        // on row 1.
        for (int bord : {119, 188, 257, 326})
            QVERIFY(noir(page.pixel(bord, ligne1)));
        QVERIFY(noir(page.pixel(119, ligne2)));
        // Inside the merged cell the inner borders at 188 and 257 are gone, while its outer ones
        // remain.
        QVERIFY(blanc(page.pixel(188, ligne2)));
        QVERIFY(blanc(page.pixel(257, ligne2)));
        QVERIFY(noir(page.pixel(326, ligne2)));
    }

    // The rectangle text is written in: 2-unit side insets, italic 2 units wider,
    // bold text holding a blank narrower by size.
    void retraitsTexte_data()
    {
        QTest::addColumn<int>("taille");
        QTest::addColumn<int>("styles");
        QTest::addColumn<QString>("texte");
        QTest::addColumn<int>("droite");
        // In a frame from 100 to 300, plain text ends at 298 and italic at 300; bold with a blank
        // loses nothing at 8 points, 2 more at 9 and 10, 4 at 11 and 12, and 6 from 13 on; bold
        // without a blank loses nothing, and bold italic at 12 is 294 + 2.
        QTest::newRow("normal") << 12 << 0 << "a b" << 298;
        QTest::newRow("italique") << 12 << int(fsItalic) << "a b" << 300;
        QTest::newRow("gras 8") << 8 << int(fsBold) << "a b" << 298;
        QTest::newRow("gras 9") << 9 << int(fsBold) << "a b" << 296;
        QTest::newRow("gras 10") << 10 << int(fsBold) << "a b" << 296;
        QTest::newRow("gras 11") << 11 << int(fsBold) << "a b" << 294;
        QTest::newRow("gras 12") << 12 << int(fsBold) << "a b" << 294;
        QTest::newRow("gras 12 sans blanc") << 12 << int(fsBold) << "ab" << 298;
        QTest::newRow("gras 13") << 13 << int(fsBold) << "a b" << 292;
        QTest::newRow("gras 20") << 20 << int(fsBold) << "a b" << 292;
        QTest::newRow("gras italique 12") << 12 << int(fsBold | fsItalic) << "a b" << 296;
    }

    void retraitsTexte()
    {
        QFETCH(int, taille);
        QFETCH(int, styles);
        QFETCH(QString, texte);
        QFETCH(int, droite);
        TPDFPrinter p;
        StructTexteStyle s;
        s.Taille = taille;
        s.FontStyles = TFontStyles(styles);
        // CadreTexte returns the rectangle the text takes inside the frame; its left is always the
        // frame's 100 plus the 2-unit inset.
        const QRect boite = p.CadreTexte(texte, s, CadreGDI(100, 100, 300, 200), false);
        QCOMPARE(boite.left(), 102);
        QCOMPARE(DroiteCadre(boite), droite);
    }

    // Bold 12-point text with a blank, in a cell just wide enough for it in plain
    // insets, goes to a second line; 4 more units keep it on one.
    void grasPlusEtroit_data()
    {
        QTest::addColumn<int>("supplement");
        QTest::addColumn<bool>("deuxLignes");
        QTest::newRow("juste") << 0 << true;
        QTest::newRow("quatre de plus") << 4 << false;
    }

    void grasPlusEtroit()
    {
        QFETCH(int, supplement);
        QFETCH(bool, deuxLignes);
        Apercu a;
        StructTexteStyle s;
        s.Taille = 12;
        s.FontStyles = fsBold;
        const QString texte = QStringLiteral("Total général");
        // The text's width, the 4 of the two 2-unit insets, one unit more, then the supplement.
        const int largeur = a.p.LargeurTexte(texte, s) + 4 + 1 + supplement;
        const int ligne = a.p.HauteurTexte(texte, s);
        const QRect cadre = CadreGDI(100, 100, 100 + largeur, 200);
        // A rectangle taller than one line plus 2 means the text wrapped.
        QCOMPARE(a.p.CadreTexte(texte, s, cadre, false).height() > ligne + 2, deuxLignes);
        a.p.DessinerTexte(texte, s, cadre, false);
        const QImage page = a.page(0);
        QVERIFY(encre(page, QRect(100, 100, largeur, ligne)));
        // Ink in the band below the first line shows that a second line was drawn.
        QCOMPARE(encre(page, QRect(90, 100 + ligne + 2, largeur + 20, ligne)), deuxLignes);
    }

    // A text beginning with "{\rtf" is rich text only when the style says so.
    void texteRiche_data()
    {
        QTest::addColumn<bool>("rtf");
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QString>("present");
        QTest::addColumn<QString>("absent");
        // Rich: the RTF is interpreted, so its words come out and the control word does not.
        QTest::newRow("riche") << true << RTFBonjour << "Bonjour le monde" << "rtf1";
        // Plain style: the source is printed as text, braces and all.
        QTest::newRow("brut") << false << RTFBonjour << "{\\rtf1" << "";
        // Rich style on text without an RTF header prints the text as it is.
        QTest::newRow("style riche, texte simple") << true << "Bonjour simple" << "Bonjour simple" << "";
    }

    void texteRiche()
    {
        QFETCH(bool, rtf);
        QFETCH(QString, texte);
        QFETCH(QString, present);
        QFETCH(QString, absent);
        Pdf pdf;
        StructCellule c = cellule(CadreGDI(0, 0, 600, 80), texte);
        c.TexteStyle.RTF = rtf;
        int x = 60;
        int y = 60;
        pdf.p.DessinerCellule(c, x, y, false, false, false);
        QVERIFY(pdf.terminer());
        const QString extrait = textePdf(pdf.chemin);
        QVERIFY2(extrait.contains(present), qPrintable(extrait));
        if (!absent.isEmpty())
            QVERIFY2(!extrait.contains(absent), qPrintable(extrait));
    }

    void texteRicheMesure()
    {
        Apercu a;
        const QString rtf = QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Calibri;}}\\f0\\fs18 un\\par deux\\par trois\\par quatre\\par}");
        // The height of a single paragraph, measured without drawing, is the unit for the checks
        // below.
        const int ligne = a.p.DessinerRTF(QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Calibri;}}\\f0\\fs18 un\\par}"),
                                          CadreGDI(0, 0, 300, 1000), false).height();
        QVERIFY(ligne >= 12);
        const QRect mesure = a.p.DessinerRTF(rtf, CadreGDI(100, 100, 400, 1100), false);
        // The measured text starts 4 units in from the frame's left, at the frame's top, and
        // reaches its right edge at 400.
        QCOMPARE(mesure.left(), 104);
        QCOMPARE(mesure.top(), 100);
        QCOMPARE(DroiteCadre(mesure), 400);
        // Four paragraphs measure four single lines, within 4 units.
        QVERIFY2(qAbs(mesure.height() - 4 * ligne) <= 4, qPrintable(QString::number(mesure.height())));
        // Nothing drawn when only measured.
        QVERIFY(!encre(a.page(0), a.page(0).rect()));

        // A rectangle too low for all of it keeps whole lines only.
        const QRect deux = a.p.DessinerRTF(rtf, CadreGDI(100, 100, 400, 100 + 2 * ligne + ligne / 2), true);
        QVERIFY2(qAbs(deux.height() - 2 * ligne) <= 2, qPrintable(QString::number(deux.height())));
        const QImage page = a.page(0);
        QVERIFY(encre(page, QRect(100, 100, 300, deux.height())));
        QVERIFY(!encre(page, QRect(0, BasCadre(deux), 794, 1123)));
    }

    void depassement_data()
    {
        QTest::addColumn<bool>("rendu");
        QTest::addColumn<bool>("enTete");
        QTest::addColumn<QList<int>>("hauteurs");
        QTest::addColumn<int>("posy");
        QTest::addColumn<QString>("message");
        const QString base = QStringLiteral("Erreur : La hauteur d'une des lignes dépasse la taille maximum du tableau, vérifier !");
        // From 1050 only 33 units remain above the bottom limit of 1083, fewer than the 50 of the
        // header and first row together.
        QTest::newRow("en-tête et première ligne") << false << true << QList<int>{25, 25, 25} << 1050 << base;
        // A row of 1100 exceeds the whole page of 1123.
        QTest::newRow("ligne plus haute que la page") << false << false << QList<int>{1100, 25} << 40 << base;
        QTest::newRow("texte du rendu") << true << true << QList<int>{25, 400} << 700 << "Ligne trop haute pour la page.";
    }

    void depassement()
    {
        QFETCH(bool, rendu);
        QFETCH(bool, enTete);
        QFETCH(QList<int>, hauteurs);
        QFETCH(int, posy);
        QFETCH(QString, message);
        MessagesDeTest m;
        m->attendre(mrOk, message);
        // The renderer's printer changes only the message text; both printers must refuse without
        // drawing.
        std::unique_ptr<TPDFPrinter> p = rendu ? std::make_unique<PrinterRendu>() : std::make_unique<TPDFPrinter>();
        p->CommencerApercu();
        p->SetMarge(40);
        p->NouvellePage(false);
        // A copy of the empty first page, to show that the refused table left no ink.
        const QImage vierge = p->PagesApercu().value(0);
        TTableauPDF t = tableau({100, 100}, int(hauteurs.size()));
        for (int r = 0; r < hauteurs.size(); ++r) {
            t.SetHauteurLigne(r, hauteurs[r]);
            t.Cellule(0, r)->Texte = QStringLiteral("Texte");
        }
        int x = 40;
        int y = posy;
        QVERIFY(!p->DessinerTableau(t, x, y, enTete, true, true, true, true, true));
        m.verifierConsommes();
        // Exactly one box, of the error kind, with the expected text.
        QCOMPARE(m->affichees().size(), 1);
        QCOMPARE(m->affichees().at(0).texte, message);
        QCOMPARE(m->affichees().at(0).icone, IconeMessage::Erreur);
        // On refusal the position, the page number and the page itself are left as they were.
        QCOMPARE(y, posy);
        QCOMPARE(x, 40);
        QCOMPARE(p->NumeroPage(), 1);
        QCOMPARE(p->PagesApercu().value(0), vierge);
    }

    // 60 rows of 25 from the top margin of 40 on A4: the bottom limit is 1083, rows 0 to 42
    // fit (the last one ending at 1072), the rest continue on page 2 under a copy of row 0.
    void soixanteLignes_data()
    {
        QTest::addColumn<bool>("enTete");
        QTest::addColumn<QString>("premiereSuite");
        QTest::addColumn<int>("posyFinal");
        // With a header, page 2 holds the copied header and rows 43 to 59: 18 rows at a pitch of
        // 24 plus the closing border.
        QTest::newRow("avec en-tête") << true << "Désignation" << 40 + 18 * 24 + 1;
        // Without a header, page 2 holds the 17 rows 43 to 59.
        QTest::newRow("sans en-tête") << false << "Ligne 43" << 40 + 17 * 24 + 1;
    }

    void soixanteLignes()
    {
        QFETCH(bool, enTete);
        QFETCH(QString, premiereSuite);
        QFETCH(int, posyFinal);
        MessagesDeTest m;

        Pdf pdf;
        TTableauPDF t = tableauSoixante(enTete);
        int x = 40;
        int y = pdf.p.y();
        QVERIFY(pdf.p.DessinerTableau(t, x, y, enTete, true, true, true, false, true));
        QCOMPARE(y, posyFinal);
        QCOMPARE(pdf.p.NumeroPage(), 2);
        QVERIFY(pdf.terminer());
        QCOMPARE(pagesPdf(pdf.chemin), 2);
        const QString page1 = textePdf(pdf.chemin, 1);
        const QString page2 = textePdf(pdf.chemin, 2);
        QVERIFY(page1.contains(QStringLiteral("Ligne 42")));
        QVERIFY(!page1.contains(QStringLiteral("Ligne 43")));
        // The break closed page 1 with its number.
        QVERIFY(page1.contains(QStringLiteral("Page 1")));
        QCOMPARE(lignesNonVides(page2).value(0), premiereSuite);
        QVERIFY(page2.contains(QStringLiteral("Ligne 59")));
        QVERIFY(!page2.contains(QStringLiteral("Ligne 42")));
        // The header text appears once on page 2 only when there is a header.
        QCOMPARE(page2.count(QStringLiteral("Désignation")), enTete ? 1 : 0);

        // Where the first page's part ends.
        Apercu a;
        TTableauPDF t2 = tableauSoixante(enTete);
        int x2 = 40;
        int y2 = a.p.y();
        a.p.DessinerTableau(t2, x2, y2, enTete, true, true, true, false, true);
        const QImage premiere = a.page(0);
        // Row 42's bottom border lies at 40 + 43 × 24 = 1072, and nothing is drawn below it.
        QVERIFY(noir(premiere.pixel(80, 1072)));
        QVERIFY(!encre(premiere, QRect(40, 1073, 460, 50)));
        const QImage seconde = a.page(1);
        // Page 2's part starts at the top margin and its last border sits just above posyFinal.
        QVERIFY(noir(seconde.pixel(80, 40)));
        QVERIFY(noir(seconde.pixel(80, posyFinal - 1)));
        QVERIFY(!encre(seconde, QRect(40, posyFinal, 460, 50)));
    }

    // Without leave to break, a table that does not fit below posy moves whole to a new page.
    void tableauEntier_data()
    {
        QTest::addColumn<int>("posy");
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("haut");
        // At 100 the 241 units of ten rows fit on the page.
        QTest::newRow("tient sur la page") << 100 << 1 << 100;
        // From 1000 they would pass 1083, so the whole table starts again at the margin 40 of page
        // 2.
        QTest::newRow("passe à la page suivante") << 1000 << 2 << 40;
    }

    void tableauEntier()
    {
        QFETCH(int, posy);
        QFETCH(int, pages);
        QFETCH(int, haut);
        Apercu a;
        TTableauPDF t = tableau({100, 100}, 10);
        int x = 40;
        int y = posy;
        QVERIFY(a.p.DessinerTableau(t, x, y, true, true, true, true, false, false));
        QCOMPARE(a.p.NumeroPage(), pages);
        // Ten rows at a pitch of 24 plus the closing border.
        QCOMPARE(y, haut + 10 * 24 + 1);
        const QImage derniere = a.page(pages - 1);
        QVERIFY(noir(derniere.pixel(60, haut)));
        QVERIFY(noir(derniere.pixel(60, haut + 240)));
        QVERIFY(!encre(derniere, QRect(40, haut - 10, 300, 9)));
        QVERIFY(!encre(derniere, QRect(40, haut + 242, 300, 20)));
        if (pages == 2)
            QVERIFY(!encre(a.page(0), QRect(0, 0, 794, 1060)));
    }

    // A row too tall for any page under the renderer's header (with room kept for a
    // footer) is drawn once, cut at the bottom limit, and the table goes on.
    void ligneTropHaute_data()
    {
        QTest::addColumn<bool>("enTete");
        QTest::newRow("avec en-tête") << true;
        QTest::newRow("sans en-tête") << false;
    }

    void ligneTropHaute()
    {
        QFETCH(bool, enTete);
        MessagesDeTest m;
        m->attendre(mrOk, QStringLiteral("Ligne trop haute"));
        Pdf<PrinterRendu> pdf;
        // PrinterRendu's header has already moved the cursor to 300.
        QCOMPARE(pdf.p.y(), 300);
        QStringList textes{QStringLiteral("Première"), QStringLiteral("Haute"), QStringLiteral("Dernière")};
        QList<int> hauteurs{25, 700, 25};
        if (enTete) {
            textes.prepend(QStringLiteral("Désignation"));
            hauteurs.prepend(25);
        }
        TTableauPDF t = tableau({100, 300}, int(textes.size()));
        // With the 100-unit footer kept, the bottom limit drops to 983, leaving 683 units under
        // the header: too few for the 700-unit row on any page.
        t.SetHauteurPiedPage(100);
        for (int r = 0; r < textes.size(); ++r) {
            t.SetHauteurLigne(r, hauteurs[r]);
            t.Cellule(1, r)->Texte = textes[r];
        }
        int x = 40;
        int y = pdf.p.y();
        QVERIFY(pdf.p.DessinerTableau(t, x, y, enTete, true, true, true, false, true));
        m.verifierConsommes();
        // The box is shown once, not again for each page.
        QCOMPARE(m->affichees().size(), 1);
        // The short first row stays on page 1, the tall row is cut alone on page 2, and the last
        // row goes to page 3.
        QCOMPARE(pdf.p.NumeroPage(), 3);
        QVERIFY(pdf.terminer());
        QCOMPARE(pagesPdf(pdf.chemin), 3);
        QVERIFY(textePdf(pdf.chemin, 1).contains(QStringLiteral("Première")));
        QVERIFY(textePdf(pdf.chemin, 2).contains(QStringLiteral("Haute")));
        QVERIFY(textePdf(pdf.chemin, 3).contains(QStringLiteral("Dernière")));
    }

    // The first row of a table without a header, too tall for the room left at the bottom
    // of a page, goes whole to the next page instead of being cut there.
    void premiereLigneSurPageSuivante()
    {
        Pdf pdf;
        QStringList mots;
        for (int n = 1; n <= 60; ++n)
            mots << QStringLiteral("mot%1").arg(n, 2, 10, QChar('0'));
        TTableauPDF t = tableau({100, 300}, 2);
        // Sixty words in the 300-wide column wrap to many lines, and auto height makes row 0
        // taller than the 83 units between 1000 and the bottom limit of 1083.
        t.Cellule(1, 0)->Texte = mots.join(QChar(' '));
        t.SetHauteurLigneAuto(0, true);
        t.Cellule(1, 1)->Texte = QStringLiteral("Suivante");
        int x = 40;
        int y = 1000;
        QVERIFY(pdf.p.DessinerTableau(t, x, y, false, true, true, true, false, true));
        QVERIFY2(t.GetHauteurLigne(0) > 1083 - 1000, "the row must not fit where it starts");
        QCOMPARE(pdf.p.NumeroPage(), 2);
        QVERIFY(pdf.terminer());
        const QString page1 = textePdf(pdf.chemin, 1);
        const QString page2 = textePdf(pdf.chemin, 2);
        // No word reached page 1, so the row was not cut there.
        QVERIFY2(!page1.contains(QStringLiteral("mot")), qPrintable(page1));
        for (const QString &mot : mots)
            QVERIFY2(page2.contains(mot), qPrintable(mot));
        QVERIFY(page2.contains(QStringLiteral("Suivante")));
        // On page 2 the row starts at the margin 40, and the 25-unit row below it shares one
        // border.
        QCOMPARE(y, 40 + t.GetHauteurLigne(0) + 25 - 1);
    }

    // What the file receives: the picture scaled to its zone (twice when stretched).
    void imageReduite_data()
    {
        QTest::addColumn<QSize>("image");
        QTest::addColumn<QSize>("zone");
        QTest::addColumn<bool>("etirer");
        QTest::addColumn<QSize>("attendu");
        // Stretched, the stored picture is twice the fitted size: 300 × 200.
        QTest::newRow("grande, étirée") << QSize(3000, 2000) << QSize(200, 100) << true << QSize(300, 200);
        // 3000 × 2000 fitted into 200 × 100 keeps its ratio, and the height limits it to 150 ×
        // 100.
        QTest::newRow("grande") << QSize(3000, 2000) << QSize(200, 100) << false << QSize(150, 100);
        // 1000 × 100 is limited by the width: 200 × 20.
        QTest::newRow("large") << QSize(1000, 100) << QSize(200, 100) << false << QSize(200, 20);
        // A picture smaller than its zone is not enlarged.
        QTest::newRow("petite") << QSize(100, 50) << QSize(200, 100) << false << QSize(100, 50);
        // Stretched, a small picture is stored at twice its own size, which here equals the zone.
        QTest::newRow("petite, étirée") << QSize(100, 50) << QSize(200, 100) << true << QSize(200, 100);
    }

    void imageReduite()
    {
        QFETCH(QSize, image);
        QFETCH(QSize, zone);
        QFETCH(bool, etirer);
        QFETCH(QSize, attendu);
        // Noise does not compress: a file holding the picture itself would weigh megabytes.
        QImage bruit(image, QImage::Format_RGB32);
        // A fixed seed keeps the picture, and so the file size, the same from run to run.
        QRandomGenerator alea(42);
        for (int y = 0; y < bruit.height(); ++y) {
            auto *ligne = reinterpret_cast<QRgb *>(bruit.scanLine(y));
            for (int x = 0; x < bruit.width(); ++x)
                ligne[x] = 0xFF000000 | alea.bounded(0x1000000);
        }
        Pdf pdf;
        pdf.p.DessinerImage(bruit, QRect(QPoint(100, 100), zone), etirer);
        QVERIFY(pdf.terminer());
        const Sortie liste = lancer(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf.chemin});
        QCOMPARE(liste.code, 0);
        const QStringList lignes = lignesNonVides(liste.texte);
        QCOMPARE(lignes.size(), 3); // two heading lines, one image
        // Columns 3 and 4 of the image line are its stored width and height.
        const QStringList colonnes = lignes[2].split(QRegularExpression(QStringLiteral("\\s+")));
        QCOMPARE(QSize(colonnes.value(3).toInt(), colonnes.value(4).toInt()), attendu);
        // The file must stay under 40 KiB plus three bytes per stored pixel, which a 3000 × 2000
        // noise picture at full size would far exceed.
        QVERIFY(QFileInfo(pdf.chemin).size() < 40 * 1024 + attendu.width() * attendu.height() * 3);
    }

    void imageDansCellule()
    {
        Apercu a;
        QImage rouge(50, 20, QImage::Format_RGB32);
        rouge.fill(QColor(255, 0, 0));
        StructCellule c = cellule(CadreGDI(0, 0, 220, 110));
        c.Image = rouge;
        // The image is drawn at 100 × 40, not at its own 50 × 20.
        c.LargeurImage = 100;
        c.HauteurImage = 40;
        int x = 100;
        int y = 100;
        a.p.DessinerCellule(c, x, y, false, true, true);
        // x and y end on the cell's far borders, one unit inside its 220 × 110.
        QCOMPARE(x, 100 + 219);
        QCOMPARE(y, 100 + 109);
        // Centred: offsets 60 and 35.
        const QImage page = a.page(0);
        // With those offsets the red spans x 160 to 259 and y 135 to 174; the samples sit just
        // inside its corners, and the white ones a few units outside its edges.
        for (QPoint rougeAttendu : {QPoint(162, 137), QPoint(257, 137), QPoint(162, 173), QPoint(257, 173)})
            QCOMPARE(QColor(page.pixel(rougeAttendu)), QColor(255, 0, 0));
        for (QPoint blancAttendu : {QPoint(157, 150), QPoint(262, 150), QPoint(200, 132), QPoint(200, 178)})
            QVERIFY(blanc(page.pixel(blancAttendu)));
    }

    // Text extracted from our files gives back the words as written (no ligatures).
    void motsExtraits_data()
    {
        QTest::addColumn<int>("maniere");
        QTest::newRow("cadre") << 0;
        QTest::newRow("point") << 1;
        QTest::newRow("riche") << 2;
        QTest::newRow("gras italique") << 3;
    }

    void motsExtraits()
    {
        QFETCH(int, maniere);
        // Each word holds letters a font may join into one glyph (fi, ff, ffi, fl) or accents,
        // plus the euro sign and a grouped amount, so extraction shows any glyph that lost its
        // text.
        const QStringList mots{QStringLiteral("réception"), QStringLiteral("efficace"), QStringLiteral("fichier"),
                               QStringLiteral("affiché"), QStringLiteral("flotte"), QStringLiteral("différé"),
                               QStringLiteral("1 234,56 €")};
        const QString phrase = mots.join(QStringLiteral(" ; "));
        Pdf pdf;
        StructTexteStyle s;
        s.Taille = 11;
        int x = 60;
        int y = 60;
        switch (maniere) {
        case 0:
            pdf.p.DessinerTexte(phrase, s, CadreGDI(60, 60, 700, 200), true);
            break;
        case 1:
            pdf.p.DessinerTexte(phrase, s, x, y, true);
            break;
        case 2:
            pdf.p.DessinerRTF(RTFDepuisTexte(phrase), CadreGDI(60, 60, 700, 200), true);
            break;
        default:
            s.FontStyles = fsBold | fsItalic;
            pdf.p.DessinerTexte(phrase, s, CadreGDI(60, 60, 700, 200), true);
        }
        QVERIFY(pdf.terminer());
        // simplified turns line breaks and runs of blanks into single spaces, so words and the
        // amount still match when the text wraps.
        const QString extrait = textePdf(pdf.chemin).simplified();
        for (const QString &mot : mots)
            QVERIFY2(extrait.contains(mot), qPrintable(extrait));
        // qpdf --check exits with 0 only when the file's structure passes its checks.
        QCOMPARE(lancer(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf.chemin}).code, 0);
    }

    void numerotation()
    {
        Apercu a;
        a.p.NouvellePage(false); // page 1 closed without a number
        a.p.NouvellePage(true);  // page 2 closed with its number
        a.p.FermerPage(true);    // and page 3
        QVERIFY(!a.p.PageEnCours());
        // The number's box: 40 wide, ending at the right margin 754, starting at the bottom limit
        // 1083.
        const QRect numero(754 - 40, 1083, 40, 14);
        const QRect apres(757, 1070, 37, 40);
        // Page 1, closed without a number, stays blank.
        QVERIFY(!encre(a.page(0), a.page(0).rect()));
        for (int i : {1, 2}) {
            QVERIFY(encre(a.page(i), numero));
            QVERIFY(!encre(a.page(i), apres));
            // Above the number, pages 2 and 3 hold no ink at all.
            QVERIFY(!encre(a.page(i), QRect(0, 0, 794, 1080)));
        }

        Pdf pdf;
        pdf.p.NouvellePage(true);
        pdf.p.FermerPage(true);
        QVERIFY(pdf.terminer());
        // Each page holds only its number as text.
        QCOMPARE(textePdf(pdf.chemin, 1).trimmed(), QStringLiteral("Page 1"));
        QCOMPARE(textePdf(pdf.chemin, 2).trimmed(), QStringLiteral("Page 2"));
    }

    // The point form: where the text goes and how the position moves.
    void texteAuPoint_data()
    {
        QTest::addColumn<int>("alignement");
        QTest::addColumn<bool>("retourLigne");
        QTest::addColumn<int>("avanceX"); // in text widths: 0, 1 or -1 for half
        QTest::newRow("gauche") << int(haGauche) << false << 1;
        QTest::newRow("centre") << int(haCentre) << false << -1;
        QTest::newRow("droite") << int(haDroite) << false << 0;
        QTest::newRow("gauche, retour à la ligne") << int(haGauche) << true << 0;
    }

    void texteAuPoint()
    {
        QFETCH(int, alignement);
        QFETCH(bool, retourLigne);
        QFETCH(int, avanceX);
        Apercu a;
        StructTexteStyle s;
        s.Taille = 14;
        s.hAlign = quint8(alignement);
        const QString texte = QStringLiteral("Montant dû");
        const int largeur = a.p.LargeurTexte(texte, s);
        const int hauteur = a.p.HauteurTexte(texte, s);
        int x = 400;
        int y = 300;
        a.p.DessinerTexte(texte, s, x, y, retourLigne);
        // The test expects centred text to move the cursor by half the width rounded with
        // ArrondiPair.
        const int demi = ArrondiPair(largeur / 2.0);
        QCOMPARE(x, 400 + (avanceX == 1 ? largeur : avanceX == -1 ? demi : 0));
        // A line return leaves x at 400 and moves y by the text height plus 3.
        QCOMPARE(y, retourLigne ? 300 + hauteur + 3 : 300);

        // Right-aligned text ends at x, centred text straddles it, left-aligned text starts there.
        const int debut = alignement == haDroite ? 400 - largeur : alignement == haCentre ? 400 - demi : 400;
        const QImage page = a.page(0);
        QVERIFY(encre(page, QRect(debut, 300, largeur, hauteur)));
        QVERIFY(!encre(page, QRect(0, 0, debut - 1, 1123)));
        // No ink left of the start, nor more than 2 units past the end.
        QVERIFY(!encre(page, QRect(debut + largeur + 2, 0, 794, 1123)));
        QVERIFY(!encre(page, QRect(0, 0, 794, 299)));
        QVERIFY(!encre(page, QRect(0, 300 + hauteur + 1, 794, 1123)));
    }

    void mesures()
    {
        TPDFPrinter p;
        const StructTexteStyle s;
        const QString nom = s.FontName;
        // Widths from the default style are compared with the Calculer helpers called with 9 and
        // 0, so the test relies on the two giving the same measure.
        const int un = p.LargeurTexte(QStringLiteral("un"), s);
        const int quatre = p.LargeurTexte(QStringLiteral("quatre"), s);
        QVERIFY(un > 0 && quatre > un);
        // Empty text gives 0 lines, 0 width and 0 height.
        QCOMPARE(p.CalculerNbLigneTexte(QString(), 9, 0, nom, 100), 0);
        QCOMPARE(p.CalculerLongeurTexte(QString(), 9, 0, nom), 0);
        QCOMPARE(p.CalculerHauteurTexte(QString(), 9, 0, nom, 100), 0);
        // "\r\n" counts once and the empty line between two "\n" counts, giving 4 lines.
        QCOMPARE(p.CalculerNbLigneTexte(QStringLiteral("un\r\nquatre\n\nun"), 9, 0, nom, 500), 4);
        // The length of a multi-line text is that of its widest line.
        QCOMPARE(p.CalculerLongeurTexte(QStringLiteral("un\r\nquatre\nun"), 9, 0, nom), quatre);

        // A line 2.5 times the width counts 3.
        const QString longue = QStringLiteral("facture ").repeated(20).trimmed();
        const int largeur = p.LargeurTexte(longue, s);
        QCOMPARE(p.CalculerNbLigneTexte(longue, 9, 0, nom, int(largeur / 2.5)), 3);
        // At its own full width the text fits on one line.
        QCOMPARE(p.CalculerNbLigneTexte(longue, 9, 0, nom, largeur), 1);

        // Word-wrapped height: lines of the one-line height, in the width less 4.
        const int ligne = p.HauteurTexte(longue, s);
        QVERIFY(qAbs(p.CalculerHauteurTexte(QStringLiteral("un\nquatre"), 9, 0, nom, 500) - 2 * ligne) <= 1);
        const int h = p.CalculerHauteurTexte(longue, 9, 0, nom, largeur / 2);
        QVERIFY2(h >= 2 * ligne - 1 && h <= 3 * ligne + 1, qPrintable(QString::number(h)));
        // At the text's width plus 4 it stays on one line; at plus 3 it wraps, the 4 being the two
        // insets.
        QVERIFY(p.CalculerHauteurTexte(longue, 9, 0, nom, largeur + 4) <= ligne + 1);
        QVERIFY(p.CalculerHauteurTexte(longue, 9, 0, nom, largeur + 3) > ligne + 1);
    }

    void encadres_data()
    {
        QTest::addColumn<StructCelluleStyle>("style");
        QTest::addColumn<QList<QPoint>>("points");
        QTest::addColumn<QList<QColor>>("couleurs");
        // Frames are drawn at (100, 100, 200, 150) over a red page.
        const QColor noir(0, 0, 0), blanc(255, 255, 255), rouge(255, 0, 0), gris(128, 128, 128), bleu(0, 128, 255);
        StructCelluleStyle bord;
        // Default style: the four edges, 100 and 199 across and 100 and 149 down, are black, the
        // inside is filled white, and the pixel just past each far edge stays red.
        QTest::newRow("bordure") << bord << QList<QPoint>{{100, 120}, {199, 120}, {150, 100}, {150, 149}, {150, 125}, {200, 120}, {150, 150}}
                                 << QList<QColor>{noir, noir, noir, noir, blanc, rouge, rouge};
        StructCelluleStyle fond;
        fond.Bordure = false;
        fond.Remplissage = true;
        // The value is read with red in its low byte, so 0x00FF8000 gives (0, 128, 255), the blue
        // expected below.
        fond.CouleurCellule = 0x00FF8000;
        // Without a border the fill covers x 100 to 199 but leaves the top and bottom rows, 100
        // and 149, red.
        QTest::newRow("fond sans bordure") << fond << QList<QPoint>{{100, 101}, {199, 148}, {150, 100}, {150, 149}}
                                           << QList<QColor>{bleu, bleu, rouge, rouge};
        StructCelluleStyle ombre;
        ombre.Ombre = true;
        // The grey shadow falls to the right of and below the frame, but not under its bottom-left
        // corner.
        QTest::newRow("ombre") << ombre << QList<QPoint>{{201, 130}, {150, 151}, {150, 125}, {100, 151}}
                               << QList<QColor>{gris, gris, blanc, rouge};
        StructCelluleStyle rond;
        rond.Arrondir = true;
        // Rounded corners leave the corner pixel red while the edges stay black.
        QTest::newRow("arrondi") << rond << QList<QPoint>{{100, 100}, {100, 125}, {150, 100}}
                                 << QList<QColor>{rouge, noir, noir};
        StructCelluleStyle rien;
        rien.Bordure = false;
        // With neither border nor fill nothing is drawn, not even white.
        QTest::newRow("rien") << rien << QList<QPoint>{{100, 100}, {150, 125}} << QList<QColor>{rouge, rouge};
    }

    void encadres()
    {
        QFETCH(StructCelluleStyle, style);
        QFETCH(QList<QPoint>, points);
        QFETCH(QList<QColor>, couleurs);
        Apercu a;
        // The red background tells white fill apart from untouched page.
        a.p.Canvas().fillRect(QRect(0, 0, 794, 1123), Qt::red);
        a.p.DessinerEncadre(CadreGDI(100, 100, 200, 150), style);
        const QImage page = a.page(0);
        for (int i = 0; i < points.size(); ++i)
            QVERIFY2(QColor(page.pixel(points[i])) == couleurs[i],
                     qPrintable(QStringLiteral("(%1, %2) : %3").arg(points[i].x()).arg(points[i].y()).arg(QColor(page.pixel(points[i])).name())));
    }

    // Auto-height rows take the height of their text plus the cell's margin, and the
    // rows below follow.
    void hauteurAuto_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<bool>("rtf");
        QTest::newRow("simple") << "un\ndeux\ntrois\nquatre" << false;
        QTest::newRow("riche") << "{\\rtf1\\ansi{\\fonttbl{\\f0 Calibri;}}\\f0\\fs18 un\\par deux\\par trois\\par quatre\\par}" << true;
    }

    void hauteurAuto()
    {
        QFETCH(QString, texte);
        QFETCH(bool, rtf);
        // Row 1's height at margin 0 and at margin 6, compared at the end.
        int hauteurs[2] = {0, 0};
        for (int marge : {0, 6}) {
            Apercu a;
            TTableauPDF t = tableau({80, 240}, 3);
            t.SetHauteurLigneAuto(1, true);
            StructCellule *c = t.Cellule(1, 1);
            c->Texte = texte;
            c->TexteStyle.RTF = rtf;
            c->CelluleStyle.MargeHauteur = marge;
            t.Cellule(0, 1)->Texte = QStringLiteral("court");
            int x = 100;
            int y = 100;
            QVERIFY(a.p.DessinerTableau(t, x, y, false, true, true, true, false, true));
            const int h = t.GetHauteurLigne(1);
            hauteurs[marge ? 1 : 0] = h;
            // Frames count from the table's own origin: row 0 of 25 puts row 1 at 24, and row 2
            // starts on row 1's bottom border, 24 + h − 1.
            QCOMPARE(t.Cell(0, 2).Cadre.top(), 24 + h - 1);
            QCOMPARE(BasCadre(t.Cell(1, 1).Cadre), 24 + h);
            QCOMPARE(y, 100 + t.height());
            // The shared border lies at 100 + 24 + h − 1, and two pixels above it the cell is
            // white.
            QVERIFY(noir(a.page(0).pixel(150, 100 + 24 + h - 1)));
            QVERIFY(blanc(a.page(0).pixel(150, 100 + 24 + h - 3)));
            if (marge == 0) {
                // Four times one line of the same kind.
                const QString un = rtf ? QString(texte).replace(QStringLiteral("\\par deux\\par trois\\par quatre"), QString())
                                       : QStringLiteral("un");
                QVERIFY(un != texte);
                TTableauPDF seul = tableau({80, 240}, 1);
                seul.Cellule(1, 0)->Texte = un;
                seul.Cellule(1, 0)->TexteStyle.RTF = rtf;
                const int ligne = a.p.CalculerHauteurLigneAuto(seul, 0);
                QVERIFY(ligne >= 12);
                QVERIFY2(qAbs(h - 4 * ligne) <= 4, qPrintable(QStringLiteral("%1 / %2").arg(h).arg(ligne)));
            }
        }
        // The margin adds exactly its 6 units to the row.
        QCOMPARE(hauteurs[1] - hauteurs[0], 6);
    }

    // Drawn at the device's own resolution, the page keeps its geometry.
    void autrePeripherique_data()
    {
        QTest::addColumn<int>("resolution");
        QTest::newRow("fichier") << 0;
        QTest::newRow("300 ppp") << 300;
        QTest::newRow("600 ppp") << 600;
    }

    void autrePeripherique()
    {
        QFETCH(int, resolution);
        QTemporaryDir dir;
        const QString chemin = dir.filePath(QStringLiteral("p.pdf"));
        std::unique_ptr<QPdfWriter> ecrivain;
        TPDFPrinter p;
        // With 0 the printer makes its own writer; otherwise it is handed a QPdfWriter at that
        // resolution and must still keep 96 units to the inch.
        if (resolution == 0) {
            QVERIFY(p.CommencerDocument(chemin));
        } else {
            ecrivain = std::make_unique<QPdfWriter>(chemin);
            ecrivain->setResolution(resolution);
            QVERIFY(p.CommencerDocument(ecrivain.get()));
        }
        p.NouvellePage(false);
        StructTexteStyle s;
        s.Taille = 12;
        p.DessinerTexte(QStringLiteral("Repère"), s, CadreGDI(94, 192, 400, 250), true);
        p.DessinerEncadre(CadreGDI(192, 480, 384, 576), StructCelluleStyle());
        QVERIFY(p.TerminerDocument());
        // The writer is destroyed only after TerminerDocument has finished with it, and before the
        // tools read the file.
        ecrivain.reset();

        const QString boites = lancer(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), chemin, QStringLiteral("-")}).texte;
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\"[^>]*>Repère<")).match(boites);
        QVERIFY2(m.hasMatch(), qPrintable(boites));
        // 96 units are an inch: the text box starts at (96, 192), that is 72 x 144 points.
        QVERIFY2(qAbs(m.captured(1).toDouble() - 72) < 2, qPrintable(m.captured(1)));
        // The vertical position is allowed 4 points, the horizontal one 2.
        QVERIFY2(qAbs(m.captured(2).toDouble() - 144) < 4, qPrintable(m.captured(2)));
        QVERIFY(lancer(QStringLiteral("pdfinfo"), {chemin}).texte.contains(QStringLiteral("(A4)")));

        // The frame at 2 x 5 inches, drawn the same at every resolution.
        const QString png = dir.filePath(QStringLiteral("p"));
        // Rendering back at 96 dpi makes one pixel one unit, so the frame's edges sit at 192, 383
        // and 480 whatever the writer's resolution.
        QCOMPARE(lancer(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-png"),
                                                     QStringLiteral("-singlefile"), chemin, png})
                     .code,
                 0);
        const QImage page(png + QStringLiteral(".png"));
        QCOMPARE(page.size(), QSize(794, 1123));
        QVERIFY(qGray(page.pixel(192, 530)) < 128);
        QVERIFY(qGray(page.pixel(383, 530)) < 128);
        QVERIFY(qGray(page.pixel(288, 480)) < 128);
        // The frame's inside stays light: only its border is drawn.
        QVERIFY(qGray(page.pixel(288, 530)) > 200);
    }

    void feuilleEssai()
    {
        QTemporaryDir dir;
        const QString chemin = dir.filePath(QStringLiteral("feuille.pdf"));
        int pages = 0;
        // EcrireFeuilleEssai reports the number of pages it wrote through the pointer.
        QVERIFY(EcrireFeuilleEssai(chemin, &pages));
        QCOMPARE(pages, 3);
        QCOMPARE(pagesPdf(chemin), 3);

        const Sortie check = lancer(QStringLiteral("qpdf"), {QStringLiteral("--check"), chemin});
        QVERIFY2(check.code == 0, qPrintable(check.texte));

        // Every font is embedded; "Calibri" was found as its metric twin.
        const QStringList polices = lignesNonVides(lancer(QStringLiteral("pdffonts"), {chemin}).texte).mid(2);
        QVERIFY(!polices.isEmpty());
        for (const QString &police : polices) {
            // Columns from the end: object number and generation, uni, sub, emb.
            const QStringList colonnes = police.split(QRegularExpression(QStringLiteral("\\s+")));
            QVERIFY2(colonnes.size() > 5 && colonnes[colonnes.size() - 5] == QStringLiteral("yes"), qPrintable(police));
            // A subset font is named with a prefix and a "+", so either form counts.
            QVERIFY2(police.startsWith(QStringLiteral("Carlito")) || police.contains(QStringLiteral("+Carlito")), qPrintable(police));
        }

        const QString page1 = textePdf(chemin, 1).simplified();
        for (const QString &attendu :
             {QStringLiteral("Quillet : feuille d'essai du tracé PDF"), QStringLiteral("accusé de réception, facture efficace, fichier affiché"),
              QStringLiteral("1 234,56 €"), QStringLiteral("Cellules (1, 2) à (3, 2) fusionnées"),
              QStringLiteral("Texte riche : gras, italique, rouge, souligné"), QStringLiteral("Second paragraphe plus grand"),
              QStringLiteral("Quantité (annotation)"), QStringLiteral("Page 1")})
            QVERIFY2(page1.contains(attendu), qPrintable(attendu + QStringLiteral(" / ") + page1));
        const QString page2 = textePdf(chemin, 2);
        const QString page3 = textePdf(chemin, 3);
        QVERIFY(page2.contains(QStringLiteral("Ligne 01 : fourniture et pose")));
        QVERIFY(page3.contains(QStringLiteral("Ligne 60 : fourniture et pose")));
        QVERIFY(page3.contains(QStringLiteral("Désignation")));
        QVERIFY(page3.contains(QStringLiteral("Fin du tableau.")));
        QVERIFY(page3.contains(QStringLiteral("Page 3")));
        // Each row once, on one page or the other.
        for (int r = 1; r <= 60; ++r) {
            // Numbers are padded to two digits as in the sheet's rows, from "Ligne 01" to "Ligne
            // 60".
            const QString ligne = QStringLiteral("Ligne %1 ").arg(r, 2, 10, QChar('0'));
            QCOMPARE(page2.count(ligne) + page3.count(ligne), 1);
        }

        const QStringList images = lignesNonVides(lancer(QStringLiteral("pdfimages"), {QStringLiteral("-list"), chemin}).texte);
        // Two heading lines and one image.
        QCOMPARE(images.size(), 3);
        // The only image is stored at 400 × 200.
        QVERIFY2(images[2].contains(QRegularExpression(QStringLiteral("image\\s+400\\s+200\\b"))), qPrintable(images[2]));
    }

private:
    // Created by init and reset by cleanup, so each slot has its own.
    std::unique_ptr<MessagesDeTest> m_messages;
};

// QTEST_MAIN creates a GUI application object, which measuring and drawing text with fonts
// requires.
QTEST_MAIN(TstPDFPrinter)
#include "tst_pdfprinter.moc"
