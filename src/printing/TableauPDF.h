#pragma once

#include "printing/StylesPDF.h"

#include <vector>

// A table held in memory: column widths, row heights and cells (column first, then
// row), each cell with its frame relative to the table's origin. Nothing is drawn
// here; TPDFPrinter::DessinerTableau lays it out on pages.
//
// Neighbouring cells overlap by one unit so that their borders fall on the same
// line: two columns of 70 span 139 units.
//
// Out-of-range indexes given to the accessors are ignored: setters do nothing,
// getters return 0 (or false, or leave the result untouched).
class TTableauPDF
{
public:
    TTableauPDF();

    int NbLignes() const { return FNbLignes; }
    void SetNbLignes(int n);
    int NbColonnes() const { return FNbColonnes; }
    void SetNbColonnes(int n);

    // Height of new rows (25) and width of new columns (70).
    int HauteurLigneDef() const { return FHauteurLigneDef; }
    void SetHauteurLigneDef(int valeur) { FHauteurLigneDef = valeur; }
    int LargeurColonneDef() const { return FLargeurColonneDef; }
    void SetLargeurColonneDef(int valeur) { FLargeurColonneDef = valeur; }

    int GetHauteurLigne(int ARow) const;
    // Stores the height and re-lays out the frames of that row and of every row below.
    void SetHauteurLigne(int ARow, int valeur);
    int GetLargeurColonne(int ACol) const;
    // Stores the width and re-lays out the frames of that column and of every column to its right.
    void SetLargeurColonne(int ACol, int valeur);
    bool GetHauteurLigneAuto(int ARow) const;
    void SetHauteurLigneAuto(int ARow, bool valeur);

    bool CelluleValide(int ACol, int ARow) const;
    // Copies a cell out; false (result untouched) outside the table.
    bool GetCell(int ACol, int ARow, StructCellule &resultat) const;
    // A copy of the cell, or an initialised cell outside the table.
    StructCellule Cell(int ACol, int ARow) const;
    void SetCell(int ACol, int ARow, const StructCellule &valeur);
    // The cell itself, for changes in place; null outside the table.
    StructCellule *Cellule(int ACol, int ARow);
    const ArrayArrayStructCellule &Cells() const { return FCells; }

    // Outer border width (1; 0: none), rounded outer border, shadow behind the table.
    int LargeurBordureTableau() const { return FLargeurBordureTableau; }
    void SetLargeurBordureTableau(int valeur) { FLargeurBordureTableau = valeur; }
    bool ContourArrondi() const { return FContourArrondi; }
    void SetContourArrondi(bool valeur) { FContourArrondi = valeur; }
    bool Ombre() const { return FOmbre; }
    void SetOmbre(bool valeur) { FOmbre = valeur; }
    // Height kept free at the bottom of every page for a footer, inside the margin.
    int HauteurPiedPage() const { return FHauteurPiedPage; }
    void SetHauteurPiedPage(int valeur) { FHauteurPiedPage = valeur; }

    // Styles given to new cells; CelluleStyleDef also colours the outer frame.
    const StructTexteStyle &TexteStyleDef() const { return FTexteStyleDef; }
    StructTexteStyle &TexteStyleDef() { return FTexteStyleDef; }
    void SetTexteStyleDef(const StructTexteStyle &valeur) { FTexteStyleDef = valeur; }
    const StructCelluleStyle &CelluleStyleDef() const { return FCelluleStyleDef; }
    StructCelluleStyle &CelluleStyleDef() { return FCelluleStyleDef; }
    void SetCelluleStyleDef(const StructCelluleStyle &valeur) { FCelluleStyleDef = valeur; }

    // Text of cell (ACol, 0) and the column's width.
    void AjouterEntete(int ACol, const QString &Titre, int LargeurColonne);
    // Every cell of the row filled with that colour.
    void CouleurFondLigne(int ARow, TColor Couleur);
    // The start cell takes the right and bottom edges of the stop cell; the other cells
    // of the block are marked Fusionnee. The span survives later width and height changes.
    void FusionnerCellules(int ColStart, int RowStart, int ColStop, int RowStop);

    // Sum of (height - 1) over rows, plus 1 when positive; width likewise over columns.
    int height() const;
    int width() const;

    // Frame of a cell from its neighbours: left and top one unit before the right
    // and bottom edges of the cells to the left and above.
    void CalculerPositionCellule(int ACol, int ARow, int Largeur, int Hauteur);
    // A new cell: its frame, the default styles, no text, image or merge.
    void InitialiserCelluleTableau(int ACol, int ARow);

    // Appends row ARow to `destination` (height, auto flag, cells, merges starting
    // there), its frames re-based under the destination's last row. Nothing happens
    // when the column counts differ.
    void CopierLigne(int ARow, TTableauPDF &destination) const;
    // Tops and bottoms of every frame from the row heights (merged spans kept).
    void RecalculerLignes(int depuis = 0);
    // Lefts and rights of every frame from the column widths (merged spans kept).
    void RecalculerColonnes(int depuis = 0);

private:
    struct Fusion
    {
        int colDebut, ligneDebut, colFin, ligneFin;
    };

    bool LigneValide(int ARow) const { return ARow >= 0 && ARow < FNbLignes; }
    bool ColonneValide(int ACol) const { return ACol >= 0 && ACol < FNbColonnes; }
    void OublierFusionsHorsTableau();

    int FNbLignes = 0;
    int FHauteurLigneDef = 25;
    std::vector<int> FHauteursLignes;
    int FNbColonnes = 0;
    int FLargeurColonneDef = 70;
    std::vector<int> FLargeursColonnes;
    ArrayArrayStructCellule FCells;
    int FLargeurBordureTableau = 1;
    bool FContourArrondi = false;
    bool FOmbre = false;
    int FHauteurPiedPage = 0;
    std::vector<bool> FHauteurLigneAuto;
    StructTexteStyle FTexteStyleDef;
    StructCelluleStyle FCelluleStyleDef;
    std::vector<Fusion> FFusions;
};
