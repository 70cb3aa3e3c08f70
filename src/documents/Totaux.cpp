// Line and document totals.
//
// Amounts are Currency (ten-thousandths). Each formula is evaluated in long double on
// the amounts' values, in the order it is written, and rounded once where its result is
// stored: that is what keeps every figure identical on screen, on paper and in the
// accounting files. Roundings to cents or to three decimals are exact decimal roundings,
// halves going to the even neighbour.

#include "documents/Facture.h"

#include "common/Nombres.h"
#include "company/Entreprise.h"
#include "company/ListesReference.h"

#include <cmath>
#include <cstdint>

namespace {

// Amounts enter formulas through X and leave through C, so amounts, double quantities, rates and
// discounts mix in long double and are rounded only where C stores the result.
long double X(Currency c)
{
    return c.toLongDouble();
}

Currency C(long double x)
{
    return Currency::fromDouble(x);
}

Currency centimes(Currency c)
{
    return ArrondiMonnaie(2, c);
}

// A raw amount times a raw percentage, both in ten-thousandths, can exceed 64 bits, so the exact
// product and its division are taken in 128 bits.
__extension__ using Entier128 = __int128;

// Halves to the even neighbour, on an exact quotient of integers.
std::int64_t diviserPair(Entier128 n, Entier128 d)
{
    // Expects d > 0. C++ division truncates toward zero and the remainder takes n's sign, so r is
    // made positive and q moves one step away from zero when more than half remains, or exactly
    // half with q odd. With d = 10: 25 gives 2, 35 gives 4, -35 gives -4.
    Entier128 q = n / d;
    Entier128 r = n % d;
    if (r < 0) {
        r = -r;
    }
    const Entier128 deux = 2 * r;
    if (deux > d || (deux == d && (q % 2) != 0))
        q += n < 0 ? -1 : 1;
    return static_cast<std::int64_t>(q);
}

// montant × pourcentage / 100 rounded to n decimals. Rates and percentages are
// four-decimal numbers (that is how they are stored), so the product is taken exactly
// and a half really is a half.
Currency pourcentageArrondi(Currency montant, long double pourcentage, int decimales)
{
    // p is the percentage in ten-thousandths and pas is 10 to the power 4 - decimales: 100 for
    // cents, 10 for three decimals, 1 for four or more.
    const std::int64_t p = Currency::fromDouble(pourcentage).raw();
    std::int64_t pas = 1;
    for (int i = decimales; i < 4; ++i)
        pas *= 10;
    // montant.raw × p / 10^4 / 100 ten-thousandths, then to multiples of pas.
    const Entier128 n = static_cast<Entier128>(montant.raw()) * p;
    // Worked case: 12.3456 at 20 % to 2 decimals gives n = 123456 × 200000 = 24691200000. Divided
    // by 10^8 that is 246 with more than half left, so 247 × 100 raw, that is 2.47.
    return Currency::fromRaw(diviserPair(n, static_cast<Entier128>(1000000) * pas) * pas);
}

// The detail below asks for three decimals on the document's own lines and two on deposit
// invoices' lines.
Currency tvaLigne(Currency prixHT, double taux, int decimales)
{
    return pourcentageArrondi(prixHT, taux, decimales);
}

// Percentage markup, or the coefficient when the company counts margins that way.
double margeSelonType(long double m)
{
    // Under TypeMarge 1 a 25 % markup reads as the coefficient 1.25 and 0 % as 1; other types
    // return the percentage.
    if (Entreprise().Data.TypeMarge == 1) {
        const long double coefficient = m / 100 + 1;
        return coefficient == 0 ? 0.0 : static_cast<double>(coefficient);
    }
    return static_cast<double>(m);
}

} // namespace

// --- lines -----------------------------------------------------------------------

void TLigneFacture::CalculerMontants()
{
    const long double q = Data.Quantite;
    const long double pu = X(Data.PrixUnitaire);
    const long double r = Data.Remise;
    const long double t = Data.TauxTVA;
    // Worked case: quantity 3, unit price 10.005, discount 10 % give 27.0135, kept with four
    // decimals here and becoming 27.01 only at the end.
    Data.PrixHT = C(q * pu * (100 - r) / 100);
    if (!Data.ForcerTTC) {
        // From the four-decimal amount, before it is taken to cents.
        Data.PrixTTC = C((t / 100 + 1) * X(Data.PrixHT));
        Data.PrixUnitaireTTC = centimes(C((t / 100 + 1) * pu));
    } else {
        // A TTC-forced line derives PrixTTC from its stored PrixUnitaireTTC with the discount,
        // while PrixHT still comes from PrixUnitaire, so the two are not tied through the rate.
        Data.PrixTTC = C((100 - r) * q * X(Data.PrixUnitaireTTC) / 100);
    }
    // Rounding PrixHT before the TTC lines above could move PrixTTC by a cent, so both go to cents
    // last.
    Data.PrixHT = centimes(Data.PrixHT);
    Data.PrixTTC = centimes(Data.PrixTTC);
}

// Per unit, quantity left out. Unit price 100, discount 10 %, purchase 60: (90 - 60) / 60 × 100 =
// 50 %. A zero unit price or a 100 % discount leaves m at 0, which reads as 1 under TypeMarge 1;
// only a zero purchase price returns 0 directly.
double TLigneFacture::Marge() const
{
    if (Data.PrixAchat.isZero())
        return 0;
    long double m = 0;
    const long double r = Data.Remise;
    if (!Data.PrixUnitaire.isZero() && r != 100) {
        const long double achat = X(Data.PrixAchat);
        m = ((100 - r) / 100 * X(Data.PrixUnitaire) - achat) / achat * 100;
    }
    return margeSelonType(m);
}

// With the figures above and quantity 2: (90 - 60) × 2 = 60. Here a zero unit price gives a
// negative amount; only a zero purchase price returns 0.
Currency TLigneFacture::MargeMontant() const
{
    if (Data.PrixAchat.isZero())
        return {};
    const long double r = Data.Remise;
    return C(((100 - r) / 100 * X(Data.PrixUnitaire) - X(Data.PrixAchat)) * Data.Quantite);
}

// --- document ----------------------------------------------------------------------

Currency TFacture::CalculerAcompte() const
{
    // AcompteMode 1 stores a percentage, taken without its sign: 30 on a TotalTTC of 1234.56 gives
    // 370.368, rounded to 370.37. Any other mode stores the amount itself.
    if (Data.AcompteMode == 1) {
        const Currency pourcentage = Data.AcompteMontant < Currency() ? -Data.AcompteMontant : Data.AcompteMontant;
        return pourcentageArrondi(Data.TotalTTC, X(pourcentage), 2);
    }
    return Data.AcompteMontant;
}

// Fills the cached FactureOrigine and schedules as it goes. A credit note sums its origin's
// deposit invoices' VAT, 0 when the origin cannot be read; any other document sums its own, 0 when
// it has no deposit.
Currency TFacture::CalculerAcompteTVA()
{
    Currency somme;
    if (Data.TypeFacture == TypeAvoir) {
        if (!FactureOrigine && Data.REF_FactureOrigine != 0)
            FactureOrigine = RecupererFacture(Data.REF_FactureOrigine);
        if (!FactureOrigine)
            return {};
        if (!FactureOrigine->EcheancesCharges)
            FactureOrigine->RecupererEcheances();
        for (const auto &acompte : FactureOrigine->FactureAcomptes)
            somme += acompte->Data.TotalTVA;
        return somme;
    }
    if (CalculerAcompte().isZero())
        return {};
    if (!EcheancesCharges)
        RecupererEcheances();
    for (const auto &acompte : FactureAcomptes)
        somme += acompte->Data.TotalTVA;
    return somme;
}

// With MiseAJour the schedule's sum becomes a plain amount (mode 0) with the box ticked.
Currency TFacture::ReCalculerAcompte(bool MiseAJour)
{
    const Currency somme = SommeMontants(EcheancesAcomptes);
    if (MiseAJour) {
        Data.AcompteMontant = somme;
        Data.AcompteMode = 0;
        Data.AcompteCoche = true;
    }
    return somme;
}

std::vector<RDataTVA> TFacture::RecupererDetailTVA()
{
    // The rates of ListeTVA serve as accumulators, reset and overwritten by each call; the
    // returned vector holds copies of their Data.
    const auto &taux = ListeTVA();
    for (const auto &t : taux) {
        t->Data.Base = {};
        t->Data.Montant = {};
    }
    // Only article lines count, each under the rate whose Id it references; per-line VAT reaches
    // cents only once per rate at the end.
    for (const auto &l : LignesFacture) {
        if (!l->isLigneArticle())
            continue;
        for (const auto &t : taux) {
            if (t->Data.Id != l->Data.REF_TVA)
                continue;
            t->Data.Base += l->Data.PrixHT;
            t->Data.Montant += l->Data.ForcerTTC ? l->Data.PrixTTC - l->Data.PrixHT : tvaLigne(l->Data.PrixHT, l->Data.TauxTVA, 3);
        }
    }
    // The overall discount is spread over the rates in proportion; with a zero gross
    // total there is nothing to spread it over.
    if (!Data.RemiseMontant.isZero() && !Data.TotalBrut.isZero()) {
        // Gross 1000 with a discount of 100 gives 0.9: each rate keeps 90 % of its base and VAT.
        const long double facteur = (X(Data.TotalBrut) - X(Data.RemiseMontant)) / X(Data.TotalBrut);
        for (const auto &t : taux) {
            t->Data.Base = C(X(t->Data.Base) * facteur);
            t->Data.Montant = C(X(t->Data.Montant) * facteur);
        }
    }
    for (const auto &t : taux) {
        // Freight goes to the rate with Id REF_TVA_FraisPortTVA or, when that is 0, to a rate
        // equal to FraisPortTVA; its VAT is computed with FraisPortTVA itself.
        const bool porte = Data.REF_TVA_FraisPortTVA == 0 ? t->Data.Taux == Data.FraisPortTVA : t->Data.Id == Data.REF_TVA_FraisPortTVA;
        if (!porte)
            continue;
        t->Data.Base += Data.FraisPort;
        t->Data.Montant += C(X(Data.FraisPort) * Data.FraisPortTVA / 100);
    }
    // VAT already invoiced through deposit invoices is not due again.
    if (Data.TypeFacture != TypeDevis && !EcheancesAcomptes.empty()) {
        // Each deposit invoice is read again with its lines; a line comes off only under a rate
        // matching both its Id and its stored TauxTVA.
        for (const auto &e : EcheancesAcomptes) {
            if (e->Data.REF_FactureAcompte == 0)
                continue;
            auto acompte = RecupererFacture(e->Data.REF_FactureAcompte);
            if (!acompte)
                continue;
            acompte->RecupererLignesFacture();
            for (const auto &l : acompte->LignesFacture) {
                if (!l->isLigneArticle())
                    continue;
                for (const auto &t : taux) {
                    if (t->Data.Id != l->Data.REF_TVA || t->Data.Taux != l->Data.TauxTVA)
                        continue;
                    t->Data.Base -= l->Data.PrixHT;
                    t->Data.Montant -= l->Data.ForcerTTC ? l->Data.PrixTTC - l->Data.PrixHT : tvaLigne(l->Data.PrixHT, l->Data.TauxTVA, 2);
                }
            }
        }
    }
    // A credit note gives back the VAT of the credited document's deposit invoices.
    if (Data.TypeFacture == TypeAvoir && !CalculerAcompte().isZero()) {
        // FactureOrigine and its schedules are read again here even when already cached.
        FactureOrigine = Data.REF_FactureOrigine != 0 ? RecupererFacture(Data.REF_FactureOrigine) : nullptr;
        if (FactureOrigine) {
            FactureOrigine->RecupererEcheances();
            for (const auto &acompte : FactureOrigine->FactureAcomptes) {
                if (acompte->Data.TotalTVA.isZero())
                    continue;
                acompte->RecupererLignesFacture();
                for (const auto &l : acompte->LignesFacture) {
                    if (!l->isLigneArticle())
                        continue;
                    for (const auto &t : taux) {
                        if (t->Data.Id != l->Data.REF_TVA)
                            continue;
                        t->Data.Montant += tvaLigne(l->Data.PrixHT, l->Data.TauxTVA, 2);
                        t->Data.Base += l->Data.PrixHT;
                    }
                }
            }
        }
    }
    std::vector<RDataTVA> detail;
    detail.reserve(taux.size());
    for (const auto &t : taux) {
        // Montant reaches cents here, once per rate; Base is returned as accumulated.
        t->Data.Montant = centimes(t->Data.Montant);
        detail.push_back(t->Data);
    }
    return detail;
}

void TFacture::CalculerTotal(bool AvecResteAPayer)
{
    // Runs first from the stored totals, so a document whose lines are not loaded still gets
    // TotalTTC and NetAPayer before returning. The deposit stays in NetAPayer when deposit
    // invoices carry VAT.
    Data.TotalTTC = Data.TotalHT + Data.TotalTVA;
    Data.NetAPayer = !CalculerAcompteTVA().isZero() ? Data.TotalTTC : Data.TotalTTC - CalculerAcompte();
    if (!LignesFactureCharges)
        return;

    Currency brut;
    Currency remiseArticle;
    Currency achat;
    // A heading comes before its lines, so the article branch adds their freshly recomputed PrixHT
    // on later iterations; article lines above the first heading count with their stored amounts.
    for (size_t i = 0; i < LignesFacture.size(); ++i) {
        TLigneFacture &l = *LignesFacture[i];
        if (l.isLigneArticle()) {
            brut += l.Data.PrixHT;
            // Discount 10 % on quantity 3 at 100 gives 30.
            remiseArticle += C(static_cast<long double>(l.Data.Remise) / 100 * X(l.Data.PrixUnitaire) * l.Data.Quantite);
            achat += C(X(l.Data.PrixAchat) * l.Data.Quantite);
        } else if (l.isCategorie()) {
            l.Data.PrixHT = {};
            l.Data.PrixTTC = {};
            // The span stops at the next heading. The rate is then derived: HT 100 and TTC 120
            // give 20, a weighted figure when the lines mix rates.
            for (size_t j = i + 1; j < LignesFacture.size() && !LignesFacture[j]->isCategorie(); ++j) {
                TLigneFacture &sous = *LignesFacture[j];
                if (!sous.isLigneArticle())
                    continue;
                sous.CalculerMontants();
                l.Data.PrixHT += sous.Data.PrixHT;
                l.Data.PrixTTC += sous.Data.PrixTTC;
            }
            // A category totalling nothing shows no rate.
            l.Data.TauxTVA = l.Data.PrixHT.isZero() ? 0.0 : static_cast<double>((X(l.Data.PrixTTC) / X(l.Data.PrixHT) - 1) * 100);
        }
    }
    Data.TotalBrut = brut;
    Data.TotalAchat = achat;
    Data.RemiseArticle = remiseArticle;

    Currency tva;
    for (const RDataTVA &t : RecupererDetailTVA())
        tva += t.Montant;

    Data.TotalHT = Data.TotalBrut - Data.RemiseMontant + Data.FraisPort;

    bool acomptesSansTVA = false;
    // A credit note's origin deposits add their HT back when they carry VAT; when they carry none,
    // the flag keeps the deposit deducted from NetAPayer below.
    if (Data.TypeFacture == TypeAvoir && !CalculerAcompte().isZero()) {
        FactureOrigine = Data.REF_FactureOrigine != 0 ? RecupererFacture(Data.REF_FactureOrigine) : nullptr;
        Currency tvaAcomptes;
        Currency htAcomptes;
        if (FactureOrigine) {
            FactureOrigine->RecupererEcheances();
            for (const auto &acompte : FactureOrigine->FactureAcomptes) {
                tvaAcomptes += acompte->Data.TotalTVA;
                htAcomptes += acompte->Data.TotalHT;
            }
        }
        if (!tvaAcomptes.isZero())
            Data.TotalHT += htAcomptes;
        else
            acomptesSansTVA = true;
    }

    Currency tvaDerniereFactureAcompte;
    bool factureAcompteVue = false;
    if (Data.TypeFacture == TypeFactureNormale && CalculerAcompte() > Currency()) {
        if (!EcheancesCharges)
            RecupererEcheances();
        const auto &taux = ListeTVA();
        for (const auto &e : EcheancesAcomptes) {
            if (e->Data.REF_FactureAcompte == 0)
                continue;
            TFacture *acompte = nullptr;
            // A deposit invoice cached in FactureAcomptes is reused; one read here is moved into
            // that list, which then owns it, while acompte keeps pointing at it.
            for (const auto &f : FactureAcomptes)
                if (f->Data.Id == e->Data.REF_FactureAcompte)
                    acompte = f.get();
            if (!acompte) {
                auto lue = RecupererFacture(e->Data.REF_FactureAcompte);
                if (!lue)
                    continue;
                acompte = lue.get();
                FactureAcomptes.push_back(std::move(lue));
            }
            if (!acompte->Data.TotalTVA.isZero()) {
                if (!acompte->LignesFactureCharges)
                    acompte->RecupererLignesFacture();
                for (const auto &l : acompte->LignesFacture) {
                    if (!l->isLigneArticle())
                        continue;
                    // Each article line's HT comes off once per rate of the list with the line's
                    // Id.
                    for (const auto &t : taux)
                        if (t->Data.Id == l->Data.REF_TVA)
                            Data.TotalHT -= l->Data.PrixHT;
                }
            }
            factureAcompteVue = true;
            // Only the last deposit invoice seen decides, at the end, whether the deposit stays in
            // NetAPayer.
            tvaDerniereFactureAcompte = acompte->Data.TotalTVA;
        }
    }

    Data.TotalHT = centimes(Data.TotalHT);
    Data.TotalTVA = centimes(tva);
    Data.TotalTTC = Data.TotalHT + Data.TotalTVA;

    // A deposit invoice with a single normal schedule entry has its total forced to that entry's
    // amount, after the rounding above.
    if (Data.TypeFacture == TypeFactureAcompte && EcheancesNormales.size() == 1)
        AjusterTotaux(EcheancesNormales.front()->Data.Montant);

    // A credit note without a deposit leaves the flag false, but CalculerAcompte is then 0, so
    // both branches give TotalTTC.
    const bool acomptesAvecTVA = (Data.TypeFacture == TypeFactureNormale && factureAcompteVue && !tvaDerniereFactureAcompte.isZero())
        || (Data.TypeFacture == TypeAvoir && !acomptesSansTVA);
    Data.NetAPayer = acomptesAvecTVA ? Data.TotalTTC : Data.TotalTTC - CalculerAcompte();

    if (AvecResteAPayer)
        CalculResteAPayer();
}

void TFacture::CalculResteAPayer()
{
    // Quotes and drafts do not load schedules here; a draft keeps the full total and its state.
    if (Data.TypeFacture != TypeDevis && Data.Etat != EtatBrouillon && !EcheancesCharges)
        RecupererEcheances();
    Data.ResteAPayer = Data.TotalHT + Data.TotalTVA;
    if (Data.Etat == EtatBrouillon)
        return;
    for (const auto &e : EcheancesNormales)
        if (e->Data.EcheanceReglee)
            Data.ResteAPayer -= e->Data.Montant;
    if (EcheanceErreur && EcheanceErreur->Data.EcheanceReglee)
        Data.ResteAPayer -= EcheanceErreur->Data.Montant;
    // Raw ten-thousandths divided by 100 truncate toward zero, so anything under a cent either
    // way, such as 0.0099, counts as nothing left.
    const bool auMoinsUnCentime = Data.ResteAPayer.raw() / 100 != 0;
    // A remainder equal to the deposit counts as settled; any other takes a settled non-quote back
    // to validated.
    if (auMoinsUnCentime && Data.ResteAPayer != CalculerAcompte()) {
        if (Data.Etat == EtatRegle && Data.TypeFacture != TypeDevis)
            Data.Etat = EtatValide;
        return;
    }
    // Nothing left (or only the deposit, settled through its deposit invoice). A quote's
    // states say where it stands commercially, not what was paid: they stay.
    if (Data.TypeFacture != TypeDevis && Data.Etat != EtatAnnule)
        Data.Etat = EtatRegle;
}

void TFacture::AjusterTotaux(Currency TTC)
{
    // d > 0 means too high: the last line, whatever its kind, loses d on its unit price excluding
    // VAT, and TotalHT loses d. Otherwise TotalTVA absorbs it: 120.01 for 120 takes 0.01 off both,
    // 119.99 for 120 adds 0.01 to TotalTVA.
    const Currency d = Data.TotalTTC - TTC;
    if (d > Currency()) {
        if (!LignesFacture.empty()) {
            TLigneFacture &derniere = *LignesFacture.back();
            derniere.Data.PrixUnitaire -= d;
            derniere.CalculerMontants();
        }
        Data.TotalHT -= d;
    } else {
        Data.TotalTVA -= d;
    }
    Data.TotalTTC = Data.TotalHT + Data.TotalTVA;
}

Currency TFacture::TotalEcoTaxe() const
{
    Currency total;
    // Each line, of any kind, is rounded on its own before it is added.
    for (const auto &l : LignesFacture)
        total += C(X(l->Data.EcoTaxe) * l->Data.Quantite);
    return total;
}

void CumulMarge::AjouterLigne(const TLigneFacture &ligne)
{
    // Purchase times quantity is rounded per line; sales and margin use the line's stored PrixHT
    // and MargeMontant.
    m_achat += C(X(ligne.Data.PrixAchat) * ligne.Data.Quantite);
    m_venteHT += ligne.Data.PrixHT;
    m_margeLignes += ligne.MargeMontant();
}

Currency CumulMarge::Montant(Currency remiseMontant) const
{
    // The overall discount comes off the summed line margins; freight does not count.
    return m_margeLignes - remiseMontant;
}

double CumulMarge::Taux(Currency remiseMontant) const
{
    // Purchase 600, line margins 300 and a discount of 50 give 250 / 600 × 100 ≈ 41.67, unrounded.
    // Zero sales give 0, which reads as 1 under TypeMarge 1.
    if (m_achat.isZero())
        return 0;
    long double m = 0;
    if (!m_venteHT.isZero())
        m = X(Montant(remiseMontant)) / X(m_achat) * 100;
    return margeSelonType(m);
}

namespace {

// A fresh accumulator over every line of LignesFacture, whatever its kind; each of the four
// accessors below walks the lines again.
CumulMarge cumulDe(const ArrayLigneFacture &lignes)
{
    CumulMarge cumul;
    for (const auto &l : lignes)
        cumul.AjouterLigne(*l);
    return cumul;
}

} // namespace

Currency TFacture::achatMontant() const
{
    return cumulDe(LignesFacture).Achat();
}

Currency TFacture::venteHTMontant() const
{
    return cumulDe(LignesFacture).VenteHT();
}

Currency TFacture::margeMontant() const
{
    return cumulDe(LignesFacture).Montant(Data.RemiseMontant);
}

double TFacture::marge() const
{
    return cumulDe(LignesFacture).Taux(Data.RemiseMontant);
}
