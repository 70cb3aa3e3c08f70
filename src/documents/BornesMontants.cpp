/*
 * Checks a line's and a document's amounts against the entry bounds and returns a French refusal,
 * or an empty text when everything fits. VerifierBornesLigne tests the quantity, discount and rate
 * first, then each stored amount, then the largest total the line could reach.
 * VerifierBornesDocument tests the document's own amounts, then runs the line check on each line
 * with its number counted from 1, adding each article or free line's bound to carriage and
 * discount to bound the totals. The first failing test ends either check, so only one refusal
 * comes back.
 */
#include "documents/BornesMontants.h"

#include "documents/Facture.h"

#include <cmath>

namespace {

// "… pour Champ (ligne 3)." or, without a number, "… pour Champ.".
QString refus(const QString &debut, const QString &champ, int numero)
{
    // The multi-argument arg fills %1 and %2, then numero fills %3: "Nombre trop grand", "Remise"
    // and 3 give "Nombre trop grand pour Remise (ligne 3)."; a numero of 0 or less drops the
    // parenthesis.
    return numero > 0 ? QStringLiteral("%1 pour %2 (ligne %3).").arg(debut, champ).arg(numero)
                      : QStringLiteral("%1 pour %2.").arg(debut, champ);
}

QString montantTropGrand(const QString &champ, int numero)
{
    return refus(QStringLiteral("Montant trop grand"), champ, numero);
}

bool nombreFini(double x)
{
    // NaN and infinities fail isfinite; finite values are also held to QuantiteMaximum in absolute
    // value, the limit used here for discounts and rates.
    return std::isfinite(x) && std::fabs(x) <= Currency::QuantiteMaximum;
}

// The largest of what the line's amount could be computed as, in absolute value: HT and TTC
// from the unit price, TTC from the forced unit price, purchase and eco-tax totals.
long double plusGrandTotalLigne(const RDataLigneFacture &d)
{
    // Everything is taken in absolute value and long double, so negative quantities or a discount
    // over 100 still give a magnitude. Example: quantity 2, discount 10, rate 20, unit price 50:
    // reste 0.9, tva 1.2, ht 90, TTC candidate 108.
    const long double q = std::fabs(static_cast<long double>(d.Quantite));
    const long double reste = std::fabs(100 - static_cast<long double>(d.Remise)) / 100;
    const long double tva = std::fabs(1 + static_cast<long double>(d.TauxTVA) / 100);
    const long double ht = q * std::fabs(d.PrixUnitaire.toLongDouble()) * reste;
    return std::max({ht, ht * tva, q * reste * std::fabs(d.PrixUnitaireTTC.toLongDouble()),
                     q * std::fabs(d.PrixAchat.toLongDouble()), q * std::fabs(d.EcoTaxe.toLongDouble())});
}

} // namespace

QString VerifierBornesLigne(const RDataLigneFacture &d, int numero)
{
    if (!std::isfinite(d.Quantite) || !Currency::quantiteAdmise(d.Quantite))
        return refus(QStringLiteral("Quantité trop grande"), QStringLiteral("Quantite"), numero);
    if (!nombreFini(d.Remise))
        return refus(QStringLiteral("Nombre trop grand"), QStringLiteral("Remise"), numero);
    if (!nombreFini(d.TauxTVA))
        return refus(QStringLiteral("Nombre trop grand"), QStringLiteral("TauxTVA"), numero);
    const std::pair<const char *, Currency> montants[] = {{"PrixUnitaire", d.PrixUnitaire},
                                                         {"PrixUnitaireTTC", d.PrixUnitaireTTC},
                                                         {"PrixAchat", d.PrixAchat},
                                                         {"EcoTaxe", d.EcoTaxe}};
    // The amounts are checked in the array's order and the first one out of bounds is named.
    for (const auto &[champ, valeur] : montants)
        if (!valeur.dansLesBornes())
            return montantTropGrand(QLatin1String(champ), numero);
    // Whichever candidate total was largest, the refusal names PrixHT.
    if (!Currency::montantAdmis(plusGrandTotalLigne(d)))
        return montantTropGrand(QStringLiteral("PrixHT"), numero);
    return {};
}

QString VerifierBornesDocument(const TFacture &f)
{
    const RDataFacture &d = f.Data;
    const std::pair<const char *, Currency> montants[] = {
        {"AcompteMontant", d.AcompteMontant}, {"RemiseMontant", d.RemiseMontant}, {"FraisPort", d.FraisPort}};
    for (const auto &[champ, valeur] : montants)
        if (!valeur.dansLesBornes())
            return montantTropGrand(QLatin1String(champ), 0);
    // This refusal is built directly, with no line part.
    if (!nombreFini(d.FraisPortTVA))
        return QStringLiteral("Nombre trop grand pour FraisPortTVA.");
    // The totals bounded by the sum of what every line could weigh, discounts aside.
    long double total = std::fabs(d.FraisPort.toLongDouble()) * std::fabs(1 + static_cast<long double>(d.FraisPortTVA) / 100)
                        + std::fabs(d.RemiseMontant.toLongDouble());
    int numero = 0;
    for (const auto &l : f.LignesFacture) {
        ++numero;
        const QString erreur = VerifierBornesLigne(l->Data, numero);
        // Any line refusal stops the document check, with that line's number.
        if (!erreur.isEmpty())
            return erreur;
        // Every line is checked, but only article and free lines add to the bound.
        if (l->Data.TypeLigne == LigneArticle || l->Data.TypeLigne == LigneLibre)
            total += plusGrandTotalLigne(l->Data);
    }
    if (!Currency::montantAdmis(total))
        return montantTropGrand(QStringLiteral("TotalTTC"), 0);
    return {};
}
