/*
 * Writes and reads the event journal of table EVENEMENT. The column table maps each column name to
 * its RDataEvenement field, and the constructor dates every new entry today. The document entries
 * copy the document's Id, issue date and number and add a built description; the free entry
 * carries only a piece and a description. Reading filters on optional date bounds and sorts by
 * date, then Id.
 */
#include "documents/Evenement.h"

#include "common/Horloge.h"
#include "common/Nombres.h"
#include "documents/Facture.h"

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
    Data.Date = AujourdhuiTDateTime();
}

namespace {

// Each total goes through MontantCompact and is tagged HT, TVA or TTC, with slashes between them.
QString montants(const TFacture &f)
{
    return MontantCompact(f.Data.TotalHT) + QStringLiteral("(HT)/") + MontantCompact(f.Data.TotalTVA)
        + QStringLiteral("(TVA)/") + MontantCompact(f.Data.TotalTTC) + QStringLiteral("(TTC)");
}

// The entry is dated today by the TEvenement constructor. The result is whatever Sauvegarder
// returns.
bool enregistrerPourFacture(const TFacture &f, const QString &description)
{
    TEvenement e;
    e.Data.REF_Facture = f.Data.Id;
    e.Data.DateFacture = f.Data.DateEmission;
    e.Data.Piece = f.Data.Numero;
    e.Data.Description = description;
    return e.Sauvegarder();
}

} // namespace

QString DescriptionModificationFacture(const TFacture &oldFacture, const TFacture &newfacture)
{
    // Only the total including VAT counts: a move between excluding VAT and VAT alone
    // is not a change of amounts.
    const QString suite = oldFacture.Data.TotalTTC != newfacture.Data.TotalTTC
        ? QStringLiteral("Modification des montants : avant ") + montants(oldFacture) + QStringLiteral(" après ")
            + montants(newfacture)
        : QStringLiteral("Aucune modification des montants");
    return QStringLiteral("Modification de la facture. ") + suite;
}

QString DescriptionSuppressionFacture(const TFacture &facture)
{
    QString type;
    switch (facture.Data.TypeFacture) {
    case TypeDevis: type = QStringLiteral("Devis"); break;
    case TypeFactureNormale: type = QStringLiteral("Facture"); break;
    case TypeFactureAcompte: type = QStringLiteral("Facture d'acompte"); break;
    case TypeAvoir: type = QStringLiteral("Avoir"); break;
    default: break; // a credit note on a deposit invoice has no word of its own
    }
    // A type not handled by the switch leaves type empty, so the text is "Suppression  N°"
    // followed by the number.
    return QStringLiteral("Suppression ") + type + QStringLiteral(" N°") + facture.Data.Numero;
}

bool AddJournalEvenement(const TFacture &oldFacture, const TFacture &newfacture)
{
    // The entry carries the new document's Id, date and number; the old one only supplies the
    // "avant" amounts.
    return enregistrerPourFacture(newfacture, DescriptionModificationFacture(oldFacture, newfacture));
}

bool AddJournalEvenement(const QString &Piece, const QString &Description)
{
    // REF_Facture and DateFacture keep their defaults, so the entry is tied to no document.
    TEvenement e;
    e.Data.Piece = Piece;
    e.Data.Description = Description;
    return e.Sauvegarder();
}

bool AddJournalEvenementSuppression(const TFacture &facture)
{
    return enregistrerPourFacture(facture, DescriptionSuppressionFacture(facture));
}

ArrayEvenement RecupererEvenements(TDateTime DateDebut, TDateTime DateFin)
{
    Conditions conditions;
    // A bound whose days() is 0 or less adds no condition; with both bounds open every entry is
    // read.
    if (DateDebut.days() > 0)
        AjouterCondition(conditions, ClauseSQL(QStringLiteral("Date >= ?"), {SQLDate(DateDebut)}));
    if (DateFin.days() > 0)
        AjouterCondition(conditions, ClauseSQL(QStringLiteral("Date <= ?"), {SQLDate(DateFin)}));
    // Dates are whole days: the identifier keeps the entries of one day in writing order.
    return TEvenement::Charger(ClauseSQL("Select *  FROM EVENEMENT ") + ConstruireWhere(conditions)
                               + ClauseSQL(" ORDER BY Date ASC, Id ASC"));
}
