#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>
#include <QtGlobal>

#include <vector>

// Value records of the PDF drawing layer: text and cell styles, and one cell.
// Colours are 0x00BBGGRR values as templates store them; CouleurQt is the one
// place where they become QColor.

using TColor = quint32;

QColor CouleurQt(TColor couleur);
TColor CouleurTColor(const QColor &couleur);

// Font styles, one bit each (FontStyles).
enum StyleFonte : quint8 {
    fsBold = 0x01,
    fsItalic = 0x02,
    fsUnderline = 0x04,
    fsStrikeOut = 0x08,
};
using TFontStyles = quint8;

// hAlign and vAlign values.
enum AlignementHorizontal : quint8 { haGauche = 0, haDroite = 1, haCentre = 2 };
enum AlignementVertical : quint8 { vaHaut = 0, vaBas = 1, vaMilieu = 2 };

struct StructTexteStyle
{
    QString FontName = QStringLiteral("Calibri");
    int Taille = 9; // points
    TFontStyles FontStyles = 0;
    TColor Couleur = 0;
    quint8 hAlign = haGauche;
    quint8 vAlign = vaHaut;
    bool RTF = false; // the text may be rich text

    bool operator==(const StructTexteStyle &) const = default;
};

struct StructCelluleStyle
{
    TColor CouleurCellule = 0xFFFFFF;
    TColor CouleurBordure = 0;
    int EpaisseurBordure = 1; // kept for templates; frames are drawn with a 1-unit pen
    bool Bordure = true;
    bool Remplissage = false;
    bool Arrondir = false;
    bool Ombre = false;
    int MargeHauteur = 0; // added to the measured text of an auto-height row

    bool operator==(const StructCelluleStyle &) const = default;
};

struct StructCellule
{
    QRect Cadre; // see CadreGDI: left, top, right, bottom with right and bottom exclusive
    StructTexteStyle TexteStyle;
    StructCelluleStyle CelluleStyle;
    QString Texte;      // plain text, or rich text beginning with "{\rtf"
    QString Annotation; // smaller text drawn just right of the main text
    QImage Image;       // shared, never copied pixel by pixel; null: no image
    int LargeurImage = 0;
    int HauteurImage = 0;
    bool Fusionnee = false; // covered by a merged neighbour: not drawn
};

using ArrayStructCellule = std::vector<StructCellule>;
using ArrayArrayStructCellule = std::vector<ArrayStructCellule>;

void InitialiserTexteStyle(StructTexteStyle &style);
void InitialiserCelluleStyle(StructCelluleStyle &style);
// Zeroes the frame, resets both styles, empties the text and clears image and merge;
// the annotation and the image size are left as they were.
void InitialiserCellule(StructCellule &cellule);

// Frames are kept as the four edges of the drawing routines (right and bottom are
// the first unit outside), not as QRect's inclusive corners: QRect(QPoint, QPoint)
// would make every width one unit short. These build and read them.
QRect CadreGDI(int gauche, int haut, int droite, int bas);
inline int DroiteCadre(const QRect &r) { return r.left() + r.width(); }
inline int BasCadre(const QRect &r) { return r.top() + r.height(); }
void DefinirDroiteCadre(QRect &r, int droite);
void DefinirBasCadre(QRect &r, int bas);

// Round half to even, as every rounding of this layer.
int ArrondiPair(double valeur);
