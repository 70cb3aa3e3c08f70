#pragma once

#include "common/DateTime.h"
#include "storage/Enregistrement.h"

#include <QString>
#include <memory>
#include <vector>

class TFacture;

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

    // A new entry is dated today (the program's clock).
    TEvenement();
};

using ArrayEvenement = std::vector<std::unique_ptr<TEvenement>>;

// The journal. Entries are only ever added. These are dossier-wide operations, but
// the data module (storage) may not know documents, so they live here as free
// functions. Each returns false when the entry could not be saved; the refused
// statement is then in the diagnostic log under "SQL Evenement".

// A document changed: the entry names the new document and says whether the total
// including VAT moved (amounts ",0.##").
bool AddJournalEvenement(const TFacture &oldFacture, const TFacture &newfacture);
// A free entry (batch operations): no document.
bool AddJournalEvenement(const QString &Piece, const QString &Description);
// A document about to be deleted.
bool AddJournalEvenementSuppression(const TFacture &facture);

// The descriptions the two document entries write.
QString DescriptionModificationFacture(const TFacture &oldFacture, const TFacture &newfacture);
QString DescriptionSuppressionFacture(const TFacture &facture);

// Entries dated within [DateDebut, DateFin], a bound of 0 or less being open, oldest
// first; entries of the same day in the order they were written.
ArrayEvenement RecupererEvenements(TDateTime DateDebut, TDateTime DateFin);
