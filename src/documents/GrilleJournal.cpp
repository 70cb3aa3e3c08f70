/*
 * Defines the journal grid's four columns and fills a model with one row per entry, writing both
 * dates as day counts before handing the entry to its row.
 */
#include "documents/GrilleJournal.h"

QList<ColonneGrille> ColonnesJournal()
{
    return {{QStringLiteral("Date pièce"), TypeColonne::Date, 85},
            {QStringLiteral("Pièce"), TypeColonne::Texte, 140},
            {QStringLiteral("Date"), TypeColonne::Date, 85},
            {QStringLiteral("Description"), TypeColonne::Texte, 520}};
}

void RemplirJournal(TModeleGrille &m, ArrayEvenement evenements)
{
    // The update guard lives to the end of the function and spans the clearing and every added
    // row.
    auto miseAJour = m.miseAJour();
    m.vider();
    for (auto &e : evenements) {
        const int ligne = m.ajouterLigne();
        const RDataEvenement &d = e->Data;
        m.definirValeur(ligne, ColJournalDateFacture, d.DateFacture.days());
        m.definirValeur(ligne, ColJournalPiece, d.Piece);
        m.definirValeur(ligne, ColJournalDate, d.Date.days());
        m.definirValeur(ligne, ColJournalDescription, d.Description);
        // The entry moves only after d, which refers into it, has been read for all four cells.
        m.definirObjet(ligne, std::move(e));
    }
}
