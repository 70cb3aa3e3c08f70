/*
 * Supplies the fixed library of legal mentions and reads a document's upper and lower mention from
 * the company record. pageImprimee maps the document's type to the page whose fields it prints.
 * Deposit invoices and credit notes move to the invoice page when the company ticks the matching
 * option. ChampMention then picks that page's field, and MentionBasseImprimee replaces its
 * variables using the document and its client.
 */
#include "printing/Mentions.h"

#include "company/Client.h"
#include "company/Entreprise.h"
#include "documents/Facture.h"
#include "printing/Variables.h"

// Built once in a function-local static and returned by reference, so callers see the entries in
// display order, headings included.
const QStringList &BibliothequeMentions()
{
    // The apostrophes differ from one entry to the other (typographic or straight) and
    // are kept as they are: dossiers hold these texts as they were added.
    static const QStringList liste{
        QStringLiteral("- SEPA -"),
        QStringLiteral("Si vous payez déjà par prélèvement automatique, la mise en place du SEPA ne nécessite aucune "
                       "démarche de votre part et les modalités de vos prélèvements restent identiques. En effet, "
                       "conformément à l’article 19 de l’ordonnance 2009-866, relatif à la continuité des mandats de "
                       "prélèvement, le consentement donné au prélèvement national demeure valable pour le prélèvement "
                       "SEPA. Une Référence Unique de Mandat (RUM, correspondant à la référence du prélèvement) figurera "
                       "sur vos factures et échéanciers."),
        QStringLiteral("- Régimes particuliers -"),
        QStringLiteral("Régime particulier-Agences de voyages"),
        QStringLiteral("Régime particulier-Biens d’occasion"),
        QStringLiteral("Régime particulier-Objets d’art"),
        QStringLiteral("Régime particulier-Objets de collection et d’antiquité"),
        QStringLiteral("- TVA -"),
        QStringLiteral("Les prix TTC sont établis sur la base des taux de TVA en vigueur à la date de remise de l'offre."),
        QStringLiteral("Toute variation des taux de TVA sera répercutée sur les prix."),
        QStringLiteral("Non assujetti à la TVA."),
        QStringLiteral("TVA non applicable art. 293 B du CGI."),
        QStringLiteral("Paiement de la TVA d’après les débits."),
        QStringLiteral("Auto-liquidation"),
        QStringLiteral("Auto-facturation"),
        QStringLiteral("- Travaux -"),
        QStringLiteral("Date de travaux à déterminer."),
        QStringLiteral("Le solde à la fin des travaux à la réception de la facture."),
        QStringLiteral("- Règlement anticipé -"),
        QStringLiteral("Taux d'escompte de 1.5% sera appliqué pour règlement anticipé."),
        QStringLiteral("Pas d’escompte pour règlement anticipé."),
        QStringLiteral("- Pénalité de retard -"),
        QStringLiteral("En cas de retard de paiement, une pénalité égale à 3 fois le taux intérêt légal sera exigible "
                       "(Article L 441-6, alinéa 12 du Code de Commerce)."),
        QStringLiteral("En cas de retard de paiement, une pénalité fixée à 15% du montant total de la facture, par mois de "
                       "retard entamé, est exigible sans rappel le jour suivant la date limite de règlement. (Lutte contre "
                       "les retards de paiement / Article 53 de la Loi NRE)."),
        QStringLiteral("- Autres -"),
        QStringLiteral("Devis gratuit"),
        QStringLiteral("Membre d’une association agréée, le règlement par chèque est accepté."),
        QStringLiteral("Pour tout professionnel, en sus des indemnités de retard, toute somme, y compris l'acompte, non "
                       "payée à sa date d'exigibilité produira de plein droit le paiement d'une indemnité forfaitaire de "
                       "40 euros due au titre des frais de recouvrement (Art. 441-6, I al. 12 du code de commerce et "
                       "D. 441-5 ibidem)."),
    };
    return liste;
}

bool EstTitreMention(const QString &mention)
{
    // Only the first character is checked, so any text starting with "-" counts as a heading, not
    // only the library's headings.
    return mention.startsWith(QChar('-'));
}

bool AjouterMention(QString &champ, const QString &choix)
{
    if (choix.isEmpty() || EstTitreMention(choix))
        return false;
    // Example: field "Devis gratuit" and choice "Auto-facturation" give "Devis gratuit -
    // Auto-facturation". A choice already in the field is appended again, because nothing checks
    // for duplicates.
    champ = champ.isEmpty() ? choix : champ + QStringLiteral(" - ") + choix;
    return true;
}

namespace {

// The page whose mentions a document prints.
int pageImprimee(const TFacture &facture)
{
    const RDataParamEntreprise &e = Entreprise().Data;
    // TypeAvoirAcompte shares the credit-note page: it reads the credit note's fields, or the
    // invoice's with CocheMentionAvoir. Every type not listed falls to the invoice page.
    switch (facture.Data.TypeFacture) {
    case TypeDevis: return TypeDevis;
    case TypeFactureAcompte: return e.CocheMentionAcompte ? TypeFactureNormale : TypeFactureAcompte;
    case TypeAvoir:
    case TypeAvoirAcompte: return e.CocheMentionAvoir ? TypeFactureNormale : TypeAvoir;
    default: return TypeFactureNormale;
    }
}

QString mention(const TFacture *facture, bool haute)
{
    if (!facture)
        return {};
    // pageImprimee only returns one of the four types ChampMention handles, so the pointer
    // dereferenced here is not null; the field's text is returned as a QString.
    return *ChampMention(Entreprise().Data, pageImprimee(*facture), haute);
}

} // namespace

QString RecupererMentionHaute(const TFacture *facture)
{
    return mention(facture, true);
}

QString RecupererMentionBasse(const TFacture *facture)
{
    return mention(facture, false);
}

std::unique_ptr<TClient> ClientDuDocument(const TFacture &facture)
{
    // A zero reference means the document has no client, and no lookup is made. Otherwise
    // RecupererClient's result is passed on as it is.
    return facture.Data.REF_Client != 0 ? RecupererClient(facture.Data.REF_Client) : nullptr;
}

QString MentionBasseImprimee(const TFacture &facture)
{
    const auto client = ClientDuDocument(facture);
    // The client lives in the unique_ptr until the substitution ends; without one, a null client
    // pointer is passed.
    return RemplacerVariableTexte(RecupererMentionBasse(&facture), &facture, client.get());
}

QString *ChampMention(RDataParamEntreprise &e, int typeFacture, bool haute)
{
    // Only the four page types have fields. TypeAvoirAcompte and every other value give nullptr,
    // so a caller passing a raw document type must check the result.
    switch (typeFacture) {
    case TypeDevis: return haute ? &e.MentionHauteDevis : &e.MentionBasseDevis;
    case TypeFactureNormale: return haute ? &e.MentionHauteFacture : &e.MentionBasseFacture;
    case TypeFactureAcompte: return haute ? &e.MentionHauteAcompte : &e.MentionBasseAcompte;
    case TypeAvoir: return haute ? &e.MentionHauteAvoir : &e.MentionBasseAvoir;
    default: return nullptr;
    }
}
