#pragma once

#include "common/DateTime.h"
#include "storage/Enregistrement.h"

#include <QString>
#include <memory>
#include <vector>

// One entry of the dossier's event journal (table EVENEMENT).
struct RDataEvenement
{
    qint64 Id = 0;
    TDateTime Date;
    QString Piece;
    QString Description;
    TDateTime DateFacture;
    qint64 REF_Facture = 0;
};

class TEvenement : public TEnregistrement<TEvenement, RDataEvenement>
{
public:
    static constexpr const char *Table = "EVENEMENT";
    static constexpr const char *Mot = "Evenement";
    static const std::vector<Colonne<RDataEvenement>> &Colonnes();

    // A new entry is dated today.
    TEvenement();
};

using ArrayEvenement = std::vector<std::unique_ptr<TEvenement>>;
