/*
 * Draws a fixed test sheet with the PDF drawing layer, to be checked by eye or by its page count.
 * Each section helper writes a blue title with a rule under it, draws its samples from the shared
 * vertical cursor p.y(), and passes its end to the next section through Sety, so the sections must
 * run in the order DessinerFeuilleEssai calls them. The first page holds the text styles, the
 * alignment grid, the framed cells with an image, and the merged table. The 60-row table starts on
 * a second page and continues onto further pages. EcrireFeuilleEssai wraps the drawing in a
 * document begun and finished on a file.
 */
#include "printing/FeuilleEssai.h"

#include "printing/PDFPrinter.h"

#include <QLinearGradient>
#include <QPainter>

namespace {

// Red sits in the low byte: Rouge is 0x000000C0, and BleuFonce has its largest component, 0x80, in
// the blue byte.
constexpr TColor BleuFonce = 0x00803A1F; // 0x00BBGGRR
constexpr TColor BleuClair = 0x00F5E6D6;
constexpr TColor GrisClair = 0x00EEEEEE;
constexpr TColor Rouge = 0x000000C0;
constexpr TColor Vert = 0x00308030;

// Only size, font styles and colour are set; the other fields keep StructTexteStyle's defaults,
// and the default colour 0 is black in this byte order.
StructTexteStyle style(int taille, TFontStyles styles = 0, TColor couleur = 0)
{
    StructTexteStyle s;
    s.Taille = taille;
    s.FontStyles = styles;
    s.Couleur = couleur;
    return s;
}

// The section starts 8 units below the cursor. The rule runs from margin to margin, 2 units above
// the y the title call leaves, and the cursor ends 2 units below that y.
void titreSection(TPDFPrinter &p, const QString &titre)
{
    int x = p.Marge();
    int y = p.y() + 8;
    p.DessinerTexte(titre, style(12, fsBold, BleuFonce), x, y, true);
    p.DessinerTrait(p.Marge(), y - 2, p.Largeur() - p.Marge(), y - 2, BleuFonce, 1);
    p.Sety(y + 2);
}

// A picture much larger than where it is drawn, as a scanned logo would be.
QImage imageEssai()
{
    // The image is 1200 × 600 pixels, far larger than the 200 × 100 zone it is drawn in, so the
    // sheet shows whether the image is scaled down before it goes into the file.
    QImage image(1200, 600, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient degrade(0, 0, 1200, 600);
    degrade.setColorAt(0, QColor(31, 58, 128));
    degrade.setColorAt(1, QColor(214, 230, 245));
    painter.fillRect(image.rect(), degrade);
    painter.setPen(QPen(Qt::white, 24));
    painter.setBrush(QColor(192, 0, 0));
    painter.drawEllipse(QPoint(300, 300), 200, 200);
    painter.setBrush(QColor(48, 128, 48));
    painter.drawRect(650, 150, 400, 300);
    return image;
}

void stylesDeTexte(TPDFPrinter &p)
{
    titreSection(p, QStringLiteral("Styles de texte"));
    struct Exemple
    {
        QString texte;
        StructTexteStyle style;
    };
    const Exemple exemples[] = {
        {QStringLiteral("Normal 9 points"), style(9)},
        {QStringLiteral("Gras 12 points"), style(12, fsBold)},
        {QStringLiteral("Italique 10 points"), style(10, fsItalic)},
        {QStringLiteral("Souligné"), style(10, fsUnderline)},
        {QStringLiteral("Barré"), style(10, fsStrikeOut)},
        {QStringLiteral("Rouge gras"), style(10, fsBold, Rouge)},
    };
    // The six samples share one y, with a 16-unit gap added to x after each; the extraction line
    // starts 24 units lower.
    int x = p.Marge();
    int y = p.y() + 4;
    for (const Exemple &e : exemples) {
        p.DessinerTexte(e.texte, e.style, x, y, false);
        x += 16;
    }
    y += 24;
    int xl = p.Marge();
    // The accented words and the euro amount give text to search for or copy out of the finished
    // file, to check that the accents survive extraction.
    p.DessinerTexte(QStringLiteral("Mots à extraire : accusé de réception, facture efficace, fichier affiché, "
                                   "total 1 234,56 €."),
                    style(10), xl, y, true);
    p.Sety(y);
}

void alignements(TPDFPrinter &p)
{
    titreSection(p, QStringLiteral("Alignements dans un cadre"));
    const QString horizontal[] = {QStringLiteral("gauche"), QStringLiteral("droite"), QStringLiteral("centre")};
    const QString vertical[] = {QStringLiteral("haut"), QStringLiteral("bas"), QStringLiteral("milieu")};
    const int largeur = 215;
    const int hauteur = 44;
    int y = p.y() + 4;
    // Three rows by vertical alignment, three cells by horizontal alignment. The loop indices are
    // cast straight to alignment values, and each label is built from the same indices, so every
    // cell names the alignment it was given.
    for (int v = 0; v < 3; ++v) {
        int x = p.Marge();
        for (int h = 0; h < 3; ++h) {
            StructCellule c;
            InitialiserCellule(c);
            c.Cadre = CadreGDI(0, 0, largeur, hauteur);
            c.TexteStyle.hAlign = quint8(h);
            c.TexteStyle.vAlign = quint8(v);
            c.Texte = horizontal[h] + QStringLiteral(" ") + vertical[v];
            c.CelluleStyle.CouleurBordure = 0x00999999;
            p.DessinerCellule(c, x, y, false, true, false);
        }
        // Rows step by 43, one less than the cell height, so the bottom border of one row and the
        // top border of the next fall on the same line.
        y += hauteur - 1;
    }
    p.Sety(y + 4);
}

void cadres(TPDFPrinter &p, const QImage &image)
{
    titreSection(p, QStringLiteral("Cadres, annotation et image"));
    int x = p.Marge();
    int y = p.y() + 6;
    // One cell is reused for the four samples. Each block turns off the flag the previous block
    // set, while the border colour set for the rounded frame carries over to the filled one.
    StructCellule c;
    InitialiserCellule(c);
    c.Cadre = CadreGDI(0, 0, 150, 40);
    c.TexteStyle.vAlign = vaMilieu;

    c.Texte = QStringLiteral("Cadre ombré");
    c.CelluleStyle.Ombre = true;
    p.DessinerCellule(c, x, y, false, true, false);
    x += 14;

    c.Texte = QStringLiteral("Coins arrondis");
    c.CelluleStyle.Ombre = false;
    c.CelluleStyle.Arrondir = true;
    c.CelluleStyle.CouleurBordure = BleuFonce;
    p.DessinerCellule(c, x, y, false, true, false);
    x += 14;

    c.Texte = QStringLiteral("Fond coloré");
    c.CelluleStyle.Arrondir = false;
    c.CelluleStyle.Remplissage = true;
    c.CelluleStyle.CouleurCellule = BleuClair;
    p.DessinerCellule(c, x, y, false, true, false);
    x += 14;

    c.Texte = QStringLiteral("Quantité");
    c.Annotation = QStringLiteral("(annotation)");
    c.CelluleStyle.Remplissage = false;
    c.CelluleStyle.CouleurBordure = 0;
    p.DessinerCellule(c, x, y, false, true, false);

    // The step is 56: the 40-unit frame height plus a 16-unit gap before the image row.
    y += 56;
    x = p.Marge();
    StructCellule logo;
    InitialiserCellule(logo);
    logo.Cadre = CadreGDI(0, 0, 220, 110);
    logo.Image = image;
    logo.LargeurImage = 200;
    logo.HauteurImage = 100;
    p.DessinerCellule(logo, x, y, false, true, false);

    StructCellule legende;
    InitialiserCellule(legende);
    legende.Cadre = CadreGDI(0, 0, p.Largeur() - 2 * p.Marge() - 220 + 1, 110);
    legende.CelluleStyle.Bordure = false;
    legende.Texte = QStringLiteral("Image de 1200 × 600 points réduite à sa zone de 200 × 100 : le fichier reçoit "
                                   "une image de 400 × 200, jamais l'original.\nLe texte de ce cadre passe à la ligne "
                                   "de lui-même et reste dans son cadre.");
    legende.TexteStyle.vAlign = vaMilieu;
    x += 8;
    p.DessinerCellule(legende, x, y, false, false, false);
    // The cursor goes below the 110-unit image row, plus 4.
    p.Sety(y + 110 + 4);
}

void tableauFusionne(TPDFPrinter &p)
{
    titreSection(p, QStringLiteral("Cellules fusionnées et texte riche"));
    TTableauPDF t;
    t.SetNbColonnes(5);
    t.SetNbLignes(4);
    // The column widths add up to 644 units.
    const int largeurs[] = {120, 130, 130, 130, 134};
    for (int c = 0; c < 5; ++c)
        t.AjouterEntete(c, QStringLiteral("Colonne %1").arg(c), largeurs[c]);
    t.CouleurFondLigne(0, GrisClair);
    for (int c = 0; c < 5; ++c) {
        t.Cellule(c, 0)->TexteStyle.FontStyles = fsBold;
        for (int r = 1; r < 4; ++r)
            t.Cellule(c, r)->Texte = QStringLiteral("(%1, %2)").arg(c).arg(r);
    }
    // Columns 1 to 3 of row 2 are merged, and the text and fill are then set on the merged range's
    // first cell, (1, 2).
    t.FusionnerCellules(1, 2, 3, 2);
    StructCellule *fusion = t.Cellule(1, 2);
    fusion->Texte = QStringLiteral("Cellules (1, 2) à (3, 2) fusionnées");
    fusion->TexteStyle.hAlign = haCentre;
    fusion->TexteStyle.vAlign = vaMilieu;
    fusion->CelluleStyle.Remplissage = true;
    fusion->CelluleStyle.CouleurCellule = BleuClair;

    // The pointer to (0, 3) is taken before row 3 is merged across all five columns; that first
    // cell carries the rich text.
    StructCellule *riche = t.Cellule(0, 3);
    t.FusionnerCellules(0, 3, 4, 3);
    riche->TexteStyle.RTF = true;
    riche->Texte = QStringLiteral(
        "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Calibri;}}{\\colortbl;\\red192\\green0\\blue0;"
        "\\red48\\green128\\blue48;}\\f0\\fs20 Texte riche : {\\b gras}, {\\i italique}, {\\cf1 rouge}, "
        "{\\ul soulign\\'e9}, accus\\'e9 de r\\'e9ception.\\par {\\cf2\\fs24 Second paragraphe plus grand}, "
        "mesur\\'e9 pour donner sa hauteur \\'e0 la ligne.}");
    // Row 3 is given an automatic height, so it follows the measured rich text of both paragraphs
    // plus the 6-unit height margin.
    t.SetHauteurLigneAuto(3, true);
    t.Cellule(0, 3)->CelluleStyle.MargeHauteur = 6;

    int x = p.Marge();
    int y = p.y() + 6;
    p.DessinerTableau(t, x, y, true, true, true, true, false, true);
    p.Sety(y + 6);
}

void grandTableau(TPDFPrinter &p)
{
    titreSection(p, QStringLiteral("Tableau de 60 lignes sur plusieurs pages"));
    TTableauPDF t;
    t.SetNbColonnes(5);
    // The table has 61 rows: row 0 holds the headings and rows 1 to 60 the data. The widths add up
    // to 645 units.
    t.SetNbLignes(61);
    t.AjouterEntete(0, QStringLiteral("N°"), 50);
    t.AjouterEntete(1, QStringLiteral("Désignation"), 295);
    t.AjouterEntete(2, QStringLiteral("Quantité"), 100);
    t.AjouterEntete(3, QStringLiteral("Prix unitaire"), 100);
    t.AjouterEntete(4, QStringLiteral("Montant"), 100);
    t.CouleurFondLigne(0, BleuFonce);
    for (int c = 0; c < 5; ++c) {
        StructCellule *entete = t.Cellule(c, 0);
        entete->TexteStyle.FontStyles = fsBold;
        entete->TexteStyle.Couleur = 0x00FFFFFF;
        entete->TexteStyle.vAlign = vaMilieu;
    }
    for (int r = 1; r <= 60; ++r) {
        // The values are fixed by the row number: quantity runs from 1 to 13 and the price grows
        // by 1.25 per row. For row 1 the quantity is 8, the price 1125 cents shown as "11,25", and
        // the amount 9000 cents shown as "90,00"; cents are zero-padded to two digits.
        const int quantite = (r * 7) % 13 + 1;
        const int prix = 1000 + r * 125; // cents
        const QString cellules[] = {
            QString::number(r),
            QStringLiteral("Ligne %1 : fourniture et pose").arg(r, 2, 10, QChar('0')),
            QString::number(quantite),
            QStringLiteral("%1,%2").arg(prix / 100).arg(prix % 100, 2, 10, QChar('0')),
            QStringLiteral("%1,%2").arg(quantite * prix / 100).arg(quantite * prix % 100, 2, 10, QChar('0')),
        };
        for (int c = 0; c < 5; ++c) {
            StructCellule *cellule = t.Cellule(c, r);
            cellule->Texte = cellules[c];
            cellule->TexteStyle.vAlign = vaMilieu;
            // The quantity, price and amount columns are right-aligned.
            if (c >= 2)
                cellule->TexteStyle.hAlign = haDroite;
        }
        if (r % 2 == 0)
            t.CouleurFondLigne(r, GrisClair);
    }
    int x = p.Marge();
    int y = p.y() + 6;
    // The table spills onto as many pages as its rows need. The closing text goes 8 units below
    // the y the draw call leaves.
    p.DessinerTableau(t, x, y, true, false, true, true, false, true);
    int xf = p.Marge();
    y += 8;
    p.DessinerTexte(QStringLiteral("Fin du tableau."), style(10, fsItalic, Vert), xf, y, true);
}

} // namespace

int DessinerFeuilleEssai(TPDFPrinter &p)
{
    // The image is built once, before any page, and handed to the framed-cells section.
    const QImage image = imageEssai();
    // This opens the first page. The title and the units line both start at the top margin, with x
    // set back to the margin before the second line.
    p.NouvellePage(true);
    int x = p.Marge();
    int y = p.Marge();
    p.DessinerTexte(QStringLiteral("Quillet : feuille d'essai du tracé PDF"), style(18, fsBold, BleuFonce), x, y, true);
    x = p.Marge();
    p.DessinerTexte(QStringLiteral("Unités de 1/96 de pouce : page A4 de %1 × %2, marge %3.")
                        .arg(p.Largeur()).arg(p.Hauteur()).arg(p.Marge()),
                    style(9, fsItalic), x, y, true);
    p.Sety(y);
    stylesDeTexte(p);
    alignements(p);
    cadres(p, image);
    tableauFusionne(p);

    // The long table starts on a fresh page, so its run onto the following pages begins from a
    // known top.
    p.NouvellePage(true);
    grandTableau(p);
    // The last page is closed first, so its number is the page count returned.
    p.FermerPage(true);
    return p.NumeroPage();
}

bool EcrireFeuilleEssai(const QString &fichier, int *pages)
{
    TPDFPrinter p;
    // Nothing is drawn when the document cannot be begun on the file, and `pages` is then left
    // untouched.
    if (!p.CommencerDocument(fichier, QStringLiteral("Feuille d'essai Quillet")))
        return false;
    const int n = DessinerFeuilleEssai(p);
    if (pages)
        *pages = n;
    // The result is whether the document could be finished, since the drawing itself reports no
    // failure.
    return p.TerminerDocument();
}
