/*
 * Keeps the table's per-column cell vectors, widths, heights and recorded merges in step. Resizing
 * initialises new cells and drops merges that no longer fit. Changing a width or height re-lays
 * frames from that index on. RecalculerLignes and RecalculerColonnes then extend each merge's
 * start cell again. Frames overlap by one unit: each row's top is the previous top plus the
 * previous height minus one.
 */
#include "printing/TableauPDF.h"

#include <algorithm>

TTableauPDF::TTableauPDF() = default;

void TTableauPDF::SetNbLignes(int n)
{
    // Negative counts become 0. New rows take FHauteurLigneDef and are not auto-height; existing
    // rows keep their heights. Every column is resized before any cell is initialised, because
    // initialising reads the cell above.
    n = std::max(0, n);
    const int avant = FNbLignes;
    FNbLignes = n;
    FHauteursLignes.resize(size_t(n), FHauteurLigneDef);
    FHauteurLigneAuto.resize(size_t(n), false);
    for (ArrayStructCellule &colonne : FCells)
        colonne.resize(size_t(n));
    for (int c = 0; c < FNbColonnes; ++c)
        for (int r = avant; r < n; ++r)
            InitialiserCelluleTableau(c, r);
    // Only shrinking can leave a merge reaching past the table.
    if (n < avant)
        OublierFusionsHorsTableau();
}

void TTableauPDF::SetNbColonnes(int n)
{
    n = std::max(0, n);
    const int avant = FNbColonnes;
    FNbColonnes = n;
    FLargeursColonnes.resize(size_t(n), FLargeurColonneDef);
    FCells.resize(size_t(n));
    for (int c = avant; c < n; ++c) {
        // The new width is stored before the cells are made, and columns are filled left to right,
        // so each cell can read its left neighbour already placed.
        FCells[size_t(c)].resize(size_t(FNbLignes));
        for (int r = 0; r < FNbLignes; ++r)
            InitialiserCelluleTableau(c, r);
    }
    if (n < avant)
        OublierFusionsHorsTableau();
}

void TTableauPDF::OublierFusionsHorsTableau()
{
    // A merge is out when its end column or row no longer exists; frames are recalculated only
    // when one was removed.
    const auto dehors = [this](const Fusion &f) { return f.colFin >= FNbColonnes || f.ligneFin >= FNbLignes; };
    const bool change = std::any_of(FFusions.begin(), FFusions.end(), dehors);
    FFusions.erase(std::remove_if(FFusions.begin(), FFusions.end(), dehors), FFusions.end());
    if (change) {
        RecalculerColonnes();
        RecalculerLignes();
    }
}

int TTableauPDF::GetHauteurLigne(int ARow) const
{
    return LigneValide(ARow) ? FHauteursLignes[size_t(ARow)] : 0;
}

void TTableauPDF::SetHauteurLigne(int ARow, int valeur)
{
    if (!LigneValide(ARow))
        return;
    FHauteursLignes[size_t(ARow)] = valeur;
    // Rows above keep their frames, since a top depends only on the heights above it.
    RecalculerLignes(ARow);
}

int TTableauPDF::GetLargeurColonne(int ACol) const
{
    return ColonneValide(ACol) ? FLargeursColonnes[size_t(ACol)] : 0;
}

void TTableauPDF::SetLargeurColonne(int ACol, int valeur)
{
    if (!ColonneValide(ACol))
        return;
    FLargeursColonnes[size_t(ACol)] = valeur;
    RecalculerColonnes(ACol);
}

bool TTableauPDF::GetHauteurLigneAuto(int ARow) const
{
    return LigneValide(ARow) && FHauteurLigneAuto[size_t(ARow)];
}

void TTableauPDF::SetHauteurLigneAuto(int ARow, bool valeur)
{
    if (LigneValide(ARow))
        FHauteurLigneAuto[size_t(ARow)] = valeur;
}

bool TTableauPDF::CelluleValide(int ACol, int ARow) const
{
    return ACol >= 0 && size_t(ACol) < FCells.size() && ARow >= 0 && size_t(ARow) < FCells[size_t(ACol)].size();
}

bool TTableauPDF::GetCell(int ACol, int ARow, StructCellule &resultat) const
{
    if (!CelluleValide(ACol, ARow))
        return false;
    resultat = FCells[size_t(ACol)][size_t(ARow)];
    return true;
}

StructCellule TTableauPDF::Cell(int ACol, int ARow) const
{
    StructCellule c;
    GetCell(ACol, ARow, c);
    return c;
}

void TTableauPDF::SetCell(int ACol, int ARow, const StructCellule &valeur)
{
    if (CelluleValide(ACol, ARow))
        FCells[size_t(ACol)][size_t(ARow)] = valeur;
}

StructCellule *TTableauPDF::Cellule(int ACol, int ARow)
{
    return CelluleValide(ACol, ARow) ? &FCells[size_t(ACol)][size_t(ARow)] : nullptr;
}

void TTableauPDF::AjouterEntete(int ACol, const QString &Titre, int LargeurColonne)
{
    // The title goes in row 0; with no rows it is dropped, but the width is still set.
    if (StructCellule *c = Cellule(ACol, 0))
        c->Texte = Titre;
    SetLargeurColonne(ACol, LargeurColonne);
}

void TTableauPDF::CouleurFondLigne(int ARow, TColor Couleur)
{
    for (int c = 0; c < FNbColonnes; ++c) {
        if (StructCellule *cellule = Cellule(c, ARow)) {
            cellule->CelluleStyle.CouleurCellule = Couleur;
            cellule->CelluleStyle.Remplissage = true;
        }
    }
}

void TTableauPDF::FusionnerCellules(int ColStart, int RowStart, int ColStop, int RowStop)
{
    // Both corners must exist and be in order, or nothing happens.
    if (!CelluleValide(ColStart, RowStart) || !CelluleValide(ColStop, RowStop) || ColStop < ColStart || RowStop < RowStart)
        return;
    StructCellule &debut = FCells[size_t(ColStart)][size_t(RowStart)];
    const StructCellule &fin = FCells[size_t(ColStop)][size_t(RowStop)];
    DefinirDroiteCadre(debut.Cadre, DroiteCadre(fin.Cadre));
    DefinirBasCadre(debut.Cadre, BasCadre(fin.Cadre));
    for (int c = ColStart; c <= ColStop; ++c)
        for (int r = RowStart; r <= RowStop; ++r)
            if (c != ColStart || r != RowStart)
                FCells[size_t(c)][size_t(r)].Fusionnee = true;
    // A later merge from the same cell replaces the earlier one.
    std::erase_if(FFusions, [&](const Fusion &f) { return f.colDebut == ColStart && f.ligneDebut == RowStart; });
    FFusions.push_back({ColStart, RowStart, ColStop, RowStop});
}

namespace {

// Each size counts once less for the shared border line. Widths 70 and 70 give 69 + 69 + 1 = 139.
// An empty list, or sizes that are all 1, give 0.
int sommeChevauchee(const std::vector<int> &tailles)
{
    int somme = 0;
    for (int t : tailles)
        somme += t - 1;
    return somme > 0 ? somme + 1 : somme;
}

} // namespace

int TTableauPDF::height() const
{
    return sommeChevauchee(FHauteursLignes);
}

int TTableauPDF::width() const
{
    return sommeChevauchee(FLargeursColonnes);
}

void TTableauPDF::CalculerPositionCellule(int ACol, int ARow, int Largeur, int Hauteur)
{
    StructCellule *cellule = Cellule(ACol, ARow);
    if (!cellule)
        return;
    // Measured from the neighbour's own column or row rather than from its right or
    // bottom edge, which a merge may have pushed further.
    int gauche = 0;
    // Column 0 at left 0 with width 70 puts column 1's left at 69, on column 0's last unit.
    if (const StructCellule *g = Cellule(ACol - 1, ARow))
        gauche = g->Cadre.left() + GetLargeurColonne(ACol - 1) - 1;
    int haut = 0;
    if (const StructCellule *h = Cellule(ACol, ARow - 1))
        haut = h->Cadre.top() + GetHauteurLigne(ARow - 1) - 1;
    cellule->Cadre = CadreGDI(gauche, haut, gauche + Largeur, haut + Hauteur);
}

void TTableauPDF::InitialiserCelluleTableau(int ACol, int ARow)
{
    StructCellule *cellule = Cellule(ACol, ARow);
    if (!cellule)
        return;
    // InitialiserCellule leaves Annotation and the image size as they were; the styles are then
    // replaced by the table's defaults.
    InitialiserCellule(*cellule);
    CalculerPositionCellule(ACol, ARow, GetLargeurColonne(ACol), GetHauteurLigne(ARow));
    cellule->TexteStyle = FTexteStyleDef;
    cellule->CelluleStyle = FCelluleStyleDef;
    cellule->Texte.clear();
    cellule->Image = QImage();
    cellule->Fusionnee = false;
}

void TTableauPDF::RecalculerLignes(int depuis)
{
    depuis = std::max(0, depuis);
    // hauts[r] is the top of row r: heights 25, 25, 25 give 0, 24, 48, 72. Each frame from depuis
    // on gets that top and a bottom of top plus height, and keeps its left and right.
    std::vector<int> hauts(size_t(FNbLignes) + 1, 0);
    for (int r = 1; r <= FNbLignes; ++r)
        hauts[size_t(r)] = hauts[size_t(r - 1)] + FHauteursLignes[size_t(r - 1)] - 1;
    for (ArrayStructCellule &colonne : FCells) {
        for (int r = depuis; r < FNbLignes && size_t(r) < colonne.size(); ++r) {
            QRect &cadre = colonne[size_t(r)].Cadre;
            cadre = CadreGDI(cadre.left(), hauts[size_t(r)], DroiteCadre(cadre), hauts[size_t(r)] + FHauteursLignes[size_t(r)]);
        }
    }
    // A merge ending at or after depuis takes the bottom of its end row, clamped to the last row.
    // A merge over rows 0 and 1 of height 25 ends at 24 + 25 = 49.
    for (const Fusion &f : FFusions) {
        if (f.ligneFin < depuis || !CelluleValide(f.colDebut, f.ligneDebut))
            continue;
        const int fin = std::min(f.ligneFin, FNbLignes - 1);
        DefinirBasCadre(FCells[size_t(f.colDebut)][size_t(f.ligneDebut)].Cadre, hauts[size_t(fin)] + FHauteursLignes[size_t(fin)]);
    }
}

void TTableauPDF::RecalculerColonnes(int depuis)
{
    depuis = std::max(0, depuis);
    // gauches[c] is the left of column c, built like the row tops.
    std::vector<int> gauches(size_t(FNbColonnes) + 1, 0);
    for (int c = 1; c <= FNbColonnes; ++c)
        gauches[size_t(c)] = gauches[size_t(c - 1)] + FLargeursColonnes[size_t(c - 1)] - 1;
    for (int c = depuis; c < FNbColonnes; ++c) {
        for (StructCellule &cellule : FCells[size_t(c)]) {
            QRect &cadre = cellule.Cadre;
            cadre = CadreGDI(gauches[size_t(c)], cadre.top(), gauches[size_t(c)] + FLargeursColonnes[size_t(c)], BasCadre(cadre));
        }
    }
    for (const Fusion &f : FFusions) {
        if (f.colFin < depuis || !CelluleValide(f.colDebut, f.ligneDebut))
            continue;
        const int fin = std::min(f.colFin, FNbColonnes - 1);
        DefinirDroiteCadre(FCells[size_t(f.colDebut)][size_t(f.ligneDebut)].Cadre, gauches[size_t(fin)] + FLargeursColonnes[size_t(fin)]);
    }
}

void TTableauPDF::CopierLigne(int ARow, TTableauPDF &destination) const
{
    if (destination.FNbColonnes != FNbColonnes || !LigneValide(ARow))
        return;
    const int ligne = destination.FNbLignes;
    // SetNbLignes initialises the new row first. Its height, flag and cells are then overwritten
    // from the source, and the copied frames keep the source's tops until RecalculerLignes
    // re-bases them.
    destination.SetNbLignes(ligne + 1);
    destination.FHauteursLignes[size_t(ligne)] = FHauteursLignes[size_t(ARow)];
    destination.FHauteurLigneAuto[size_t(ligne)] = FHauteurLigneAuto[size_t(ARow)];
    for (int c = 0; c < FNbColonnes; ++c)
        destination.FCells[size_t(c)][size_t(ligne)] = FCells[size_t(c)][size_t(ARow)];
    // Copied merges keep their column span and row count, shifted to start at the new row; a span
    // reaching past the destination is clamped when laid out.
    for (const Fusion &f : FFusions)
        if (f.ligneDebut == ARow)
            destination.FFusions.push_back({f.colDebut, ligne, f.colFin, ligne + (f.ligneFin - f.ligneDebut)});
    destination.RecalculerLignes(ligne);
}
