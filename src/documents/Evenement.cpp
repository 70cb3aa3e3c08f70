#include "documents/Evenement.h"

const std::vector<Colonne<RDataEvenement>> &TEvenement::Colonnes()
{
    // Written in this order; read by name.
    static const std::vector<Colonne<RDataEvenement>> c{
        {"Id", &RDataEvenement::Id},
        {"Date", &RDataEvenement::Date},
        {"REF_Facture", &RDataEvenement::REF_Facture},
        {"DateFacture", &RDataEvenement::DateFacture},
        {"Piece", &RDataEvenement::Piece},
        {"Description", &RDataEvenement::Description},
    };
    return c;
}

TEvenement::TEvenement()
{
    Data.Date = TDateTime::today();
}
