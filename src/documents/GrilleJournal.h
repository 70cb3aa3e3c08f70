#pragma once

#include "common/ListeGrille.h"
#include "documents/Evenement.h"

// The journal as a list grid, shared by its window and the command line's export.
enum ColonneJournal { ColJournalDateFacture, ColJournalPiece, ColJournalDate, ColJournalDescription };
QList<ColonneGrille> ColonnesJournal();
// One row per entry, in the given order; the rows own the entries.
void RemplirJournal(TModeleGrille &modele, ArrayEvenement evenements);
