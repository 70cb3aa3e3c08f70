#pragma once

#include "payments/Echeance.h"

#include <QString>
#include <vector>

// The "Règlements" page without widgets: its kind filter, its rows, its in-place edits.

// The five kind filters: "Tous" (-1, kinds 2 to 16), "Acomptes" (2), "En erreur" (24),
// "Réglés" (62), "En attente" (-62).
struct FiltreTypeEcheance
{
    int code;
    const char *nom;     // "tous", "acomptes"… (command line)
    const char *libelle; // "Tous", "Acomptes"…
    const char *aide;
};
const std::vector<FiltreTypeEcheance> &FiltresTypeEcheance();
// The index of a code among them, -1 for another code (which still filters).
int IndexFiltreTypeEcheance(int code);

// The page's rows: instalments of the kind filter due in the period (0 bounds nothing),
// locked ones included, the client filter applying, by due date.
ArrayEcheance ChargerPageEcheances(int typeEcheance, TDateTime debut, TDateTime fin);
// "Règlements (n)".
QString TitrePageEcheances(int n);
// The three filters stored in the company record, which is saved.
bool MemoriserFiltresEcheance(int typeEcheance, TDateTime debut, TDateTime fin);

// In-place edits of a row; each accepted change is saved. False (and the instalment as
// stored) when refused: locked, settled (for the due date and the mode), unknown mode,
// same settlement date.
bool ModifierDateEcheance(TEcheance &e, TDateTime date);
bool ModifierModeEcheance(TEcheance &e, qint64 idModeReglement);
// A settlement date typed on an unsettled row settles it through Regler at that date, so
// that its document follows; on a settled row only the date changes.
bool ModifierDateReglement(TEcheance &e, TDateTime date);

// The texts of a row's cells, in column order: "Sel" (empty), "Type", "Pièce", "Date",
// "Client", "Téléphone", "E-mail", "Echéance", "Mode Règl.", "Montant", "Réglé" (empty),
// "Date Règl." (empty unless settled). What the search compares and the grid shows.
QStringList CellulesEcheance(const TEcheance &e);
// Column indexes of the page's grid.
enum ColonneEcheance { ColSel, ColType, ColPiece, ColDate, ColClient, ColTelephone, ColEmail, ColEcheance, ColMode, ColMontant,
                       ColRegle, ColDateReglement, NombreColonnesEcheance };
// The rows whose cells match the search text (accents and case ignored), all for none.
std::vector<int> RechercherEcheances(const ArrayEcheance &liste, const QString &texte);
