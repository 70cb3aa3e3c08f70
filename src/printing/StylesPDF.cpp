/*
 * Converts colours between the packed 0x00BBGGRR form and QColor, resets styles and cells, builds
 * and edits frames whose right and bottom edges are exclusive, and rounds half to even.
 */
#include "printing/StylesPDF.h"

#include <cfenv>
#include <cmath>

QColor CouleurQt(TColor couleur)
{
    // The low byte is red: 0x0000FF gives QColor(255, 0, 0).
    return QColor(int(couleur & 0xFF), int((couleur >> 8) & 0xFF), int((couleur >> 16) & 0xFF));
}

TColor CouleurTColor(const QColor &couleur)
{
    return TColor(couleur.red()) | (TColor(couleur.green()) << 8) | (TColor(couleur.blue()) << 16);
}

void InitialiserTexteStyle(StructTexteStyle &style)
{
    style = StructTexteStyle();
}

void InitialiserCelluleStyle(StructCelluleStyle &style)
{
    style = StructCelluleStyle();
}

void InitialiserCellule(StructCellule &cellule)
{
    cellule.Cadre = CadreGDI(0, 0, 0, 0);
    InitialiserTexteStyle(cellule.TexteStyle);
    InitialiserCelluleStyle(cellule.CelluleStyle);
    cellule.Texte.clear();
    cellule.Image = QImage();
    cellule.Fusionnee = false;
}

QRect CadreGDI(int gauche, int haut, int droite, int bas)
{
    // CadreGDI(10, 20, 80, 45) is 70 wide and 25 high; DroiteCadre then returns 80.
    return QRect(gauche, haut, droite - gauche, bas - haut);
}

void DefinirDroiteCadre(QRect &r, int droite)
{
    r.setWidth(droite - r.left());
}

void DefinirBasCadre(QRect &r, int bas)
{
    r.setHeight(bas - r.top());
}

int ArrondiPair(double valeur)
{
    // nearbyint follows the current rounding mode, which is to-nearest-even unless changed.
    const int mode = std::fegetround();
    // The caller's rounding mode is restored afterwards; with to-nearest, 2.5 gives 2 and 3.5
    // gives 4.
    if (mode != FE_TONEAREST)
        std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(valeur);
    if (mode != FE_TONEAREST)
        std::fesetround(mode);
    return int(r);
}
