// A document's payment schedule: linking instalments to the document, keeping each
// role list equal in total to what it stands for, the instalments due at validation,
// the deposit instalment, the set-off of a credit note and the date shifts.

#include "documents/Facture.h"

#include "common/Dates.h"
#include "common/Horloge.h"
#include "common/Journal.h"
#include "common/Messages.h"
#include "common/Nombres.h"
#include "company/Client.h"
#include "company/ListesReference.h"
#include "documents/EditeurDocuments.h"
#include "storage/DataMod.h"

#include <cmath>

namespace {

// Collects raw pointers to the unsettled instalments in list order. The list's unique_ptrs still
// own them, so a pointer lasts only while its entry stays in the list.
std::vector<TEcheance *> nonReglees(const ArrayEcheance &liste)
{
    std::vector<TEcheance *> ouvertes;
    for (const auto &e : liste)
        if (!e->Data.EcheanceReglee)
            ouvertes.push_back(e.get());
    return ouvertes;
}

// Day count of the date part only, so two moments on the same day compare equal.
double jour(TDateTime d)
{
    return d.dateOnly().days();
}

} // namespace

// Points the instalment at this document through one reference field chosen by document type. A
// quote sets REF_Devis, a deposit invoice sets REF_FactureAcompte, and every other type sets
// REF_Facture.
void TFacture::ChangerRef(TEcheance &fEcheance)
{
    switch (Data.TypeFacture) {
    case TypeDevis: fEcheance.Data.REF_Devis = Data.Id; break;
    case TypeFactureAcompte: fEcheance.Data.REF_FactureAcompte = Data.Id; break;
    default: fEcheance.Data.REF_Facture = Data.Id; break;
    }
}

void TFacture::InitialiserEcheance(TEcheance &fEcheance, bool InitModeReglement)
{
    RDataEcheance &e = fEcheance.Data;
    ChangerRef(fEcheance);
    if (InitModeReglement)
        e.REF_ModeReglement = Data.REF_ModeReglement;
    e.REF_Client = Data.REF_Client;
    e.ClientNom = Data.Nom;
    // The bank name is looked up only when there is a client and the data module is connected.
    // Otherwise Banque keeps whatever it held.
    if (Data.REF_Client != 0 && DataMod().EstConnecte())
        if (const auto client = RecupererClient(Data.REF_Client))
            e.Banque = client->Data.NomBanque;
    e.DateFacture = Data.DateEmission;
    switch (Data.TypeFacture) {
    case TypeDevis:
        // A deposit already carried over to an invoice keeps the invoice's number.
        if (e.NumeroFacture.isEmpty()) {
            e.REF_Devis = Data.Id;
            e.NumeroFacture = Data.Numero;
        }
        break;
    // A deposit invoice leaves NumeroFacture and the quote reference as they are.
    case TypeFactureAcompte: break;
    default:
        e.REF_Facture = Data.Id;
        e.NumeroFacture = Data.Numero;
        break;
    }
}

// Uses the validity date when one is set. Otherwise it takes the emission date (today if that is
// zero) and adds the payment mode's delay. If the mode is not in the reference list, it returns
// that base date unchanged.
TDateTime TFacture::DateEcheanceParDefaut() const
{
    if (!Data.DateValidite.isZero())
        return Data.DateValidite;
    const TDateTime base = Data.DateEmission.isZero() ? AujourdhuiTDateTime() : Data.DateEmission;
    const int mode = IndexModeReglement(Data.REF_ModeReglement);
    return mode >= 0 ? ListeModeReglement()[static_cast<size_t>(mode)]->CalculerDelai(base) : base;
}

// Makes the list add up to MontantTotal by spreading the gap over the unsettled instalments only.
// Settled instalments are never changed.
void TFacture::AjusterEcheances(ArrayEcheance &ListeEcheance, Currency MontantTotal, int TypeEcheance)
{
    const Currency d = MontantTotal - SommeMontants(ListeEcheance);
    if (d.isZero())
        return;
    const std::vector<TEcheance *> ouvertes = nonReglees(ListeEcheance);
    if (ouvertes.empty()) {
        // Appended rather than put in place of the settled ones: those still count in the
        // list's total, so that a later check finds it right.
        auto e = std::make_unique<TEcheance>();
        InitialiserEcheance(*e, true);
        e->Data.DateEcheance = DateEcheanceParDefaut();
        e->Data.TypeEcheance = TypeEcheance;
        e->Data.Montant = d;
        ListeEcheance.push_back(std::move(e));
        return;
    }
    // The share is computed once. For d = 100 over three open instalments, the first two each get
    // ArrondiUnite(33.33…) and the last gets 100 minus what they took. The total comes out exact
    // whatever the rounding gives.
    const Currency part = ArrondiUnite(d / static_cast<long double>(ouvertes.size()));
    Currency donne;
    for (size_t i = 0; i + 1 < ouvertes.size(); ++i) {
        ouvertes[i]->Data.Montant += part;
        donne += part;
    }
    ouvertes.back()->Data.Montant += d - donne;
}

void TFacture::Verifier()
{
    CalculerTotal(Data.TypeFacture != TypeDevis);
    // A stored document whose instalments were never loaded is left alone. On its empty lists
    // AjusterEcheances would append a new instalment for the whole total.
    if (Data.Id != 0 && !EcheancesCharges)
        return;
    // A deposit invoice's initial schedule is never adjusted to its total.
    if (Data.TypeFacture != TypeFactureAcompte)
        AjusterEcheances(EcheancesInitiales, Data.NetAPayer, EcheanceInitiale);
    if (EcheancesActives()) {
        // A closing instalment absorbs every later change of the total.
        if (EcheanceErreur)
            EcheanceErreur->Data.Montant = Data.NetAPayer - SommeMontants(EcheancesNormales);
        else
            AjusterEcheances(EcheancesNormales, Data.NetAPayer, EcheanceNormale);
    } else if ((Data.TypeFacture == TypeDevis || Data.TypeFacture == TypeFactureNormale) && EcheancesAcomptes.empty()
               && !CalculerAcompte().isZero() && Data.Etat != EtatAnnule) {
        CreerEcheanceAcompte(false);
    }

    if (EcheancesAcomptes.empty())
        return;
    // d is how much the deposit instalments exceed the deposit due. A positive d lowers them and a
    // negative d raises them.
    Currency d = SommeMontants(EcheancesAcomptes) - CalculerAcompte();
    if (d.isZero())
        return;
    // The share is taken once; whole units except on the last unsettled deposit, and
    // whatever is left goes on the last deposit of the list (all of it when every
    // deposit is settled).
    const std::vector<TEcheance *> ouvertes = nonReglees(EcheancesAcomptes);
    if (!ouvertes.empty()) {
        const Currency part = d / static_cast<long double>(ouvertes.size());
        for (size_t i = 0; i < ouvertes.size(); ++i) {
            const Currency retrait = i + 1 < ouvertes.size() ? ArrondiUnite(part) : part;
            ouvertes[i]->Data.Montant -= retrait;
            d -= retrait;
        }
    }
    // For example, d = 100 over three open deposits: the first two each lose ArrondiUnite(33.33…)
    // and the third loses 33.33…. Any rounding remainder then lands on the list's last deposit,
    // even if that one is settled.
    if (!d.isZero())
        EcheancesAcomptes.back()->Data.Montant -= d;
}

// Rebuilds the due list as copies of the initial schedule and discards the previous due list.
void TFacture::GenererEcheancesNormales()
{
    // Instalments due that were already stored would otherwise be counted twice.
    for (auto &e : EcheancesNormales)
        if (e->Data.Id > 0)
            EcheancesASupprimer.push_back(std::move(e));
    // The moves leave null entries behind, which clear() drops. Unstored instalments are simply
    // freed.
    EcheancesNormales.clear();
    for (const auto &initiale : EcheancesInitiales) {
        auto e = initiale->Clone();
        // Id 0 marks each copy as not yet stored, so it is kept apart from the originals it was
        // cloned from.
        e->Data.Id = 0;
        e->Data.TypeEcheance = EcheanceNormale;
        EcheancesNormales.push_back(std::move(e));
    }
}

// Returns the first deposit instalment if one exists. Otherwise it creates one for the full
// CalculerAcompte() amount, dated by DateEcheanceParDefaut.
TEcheance *TFacture::CreerEcheanceAcompte(bool voir)
{
    if (!EcheancesAcomptes.empty())
        return EcheancesAcomptes.front().get();
    auto e = std::make_unique<TEcheance>();
    InitialiserEcheance(*e, true);
    // A quote still in draft gets the quote-deposit type. Anything else gets the ordinary deposit
    // type.
    e->Data.TypeEcheance = Data.TypeFacture == TypeDevis && Data.Etat == EtatBrouillon ? EcheanceAcompteDevis : EcheanceAcompte;
    e->Data.DateEcheance = DateEcheanceParDefaut();
    e->Data.Montant = CalculerAcompte();
    e->Data.EcheanceReglee = false;
    TEcheance *acompte = e.get();
    EcheancesAcomptes.push_back(std::move(e));
    // With voir, the new instalment is also added to the document editor.
    if (voir)
        editeurDocuments().AjouterEcheance(*acompte);
    return acompte;
}

bool TFacture::AnnulerEcheances(TFacture &fFactureRef)
{
    if (!fFactureRef.EcheancesCharges)
        fFactureRef.RecupererEcheances();
    // One new multiple-settlement number tags every instalment settled below, on both documents.
    const int numero = DataMod().RecupererNouveauNumReglementMultiple();
    CalculerTotal(false);
    // The credit note's total is negative, so aImputer is the positive amount to set off. If the
    // total is zero or positive, aImputer ≤ 0 and neither walk settles anything.
    const Currency aImputer = -Data.NetAPayer;

    // Every settlement below is made on the documents held here and written by their two
    // saves at the end: a settlement that saved its own copy of a document would have that
    // copy's schedule check add the part split off a second time.
    const auto regler = [&](TEcheance &e) {
        // A failed settlement gets back its previous number, so only settled instalments carry the
        // new one.
        const int avant = e.Data.ReglementMultiple;
        e.Data.ReglementMultiple = numero;
        if (e.Regler(true, false, false, TDateTime()))
            return true;
        e.Data.ReglementMultiple = avant;
        return false;
    };
    // The part of `e` beyond `garde` stays due in a new instalment appended to the list;
    // `e` keeps `garde` and is settled.
    const auto scinder = [&](ArrayEcheance &liste, TEcheance &e, Currency garde) {
        // On failure the split-off amount is put back and the clone is dropped, so the list is
        // unchanged.
        auto reste = e.Clone();
        reste->Data.Id = 0;
        reste->Data.Montant = e.Data.Montant - garde;
        e.Data.Montant = garde;
        if (!regler(e)) {
            e.Data.Montant += reste->Data.Montant;
            return false;
        }
        liste.push_back(std::move(reste));
        return true;
    };

    // The credited document's instalments, last first: those that fit are settled whole,
    // the first one that does not is split and its settled part closes the walk.
    Currency impute;
    const auto imputer = [&](ArrayEcheance &liste) {
        // With aImputer = 150 and due instalments of 100 and 100, the last is settled whole
        // (impute 100). The next does not fit, so it is split into 50 settled and 50 appended as
        // still due. The appended one lies past the index being walked and is never visited.
        for (int i = static_cast<int>(liste.size()) - 1; i >= 0 && impute < aImputer; --i) {
            TEcheance &e = *liste[static_cast<size_t>(i)];
            if (e.Data.EcheanceReglee)
                continue;
            // An instalment that fails to settle adds nothing, and the walk goes on to earlier
            // ones.
            if (impute + e.Data.Montant <= aImputer) {
                if (regler(e))
                    impute += e.Data.Montant;
                continue;
            }
            const Currency part = aImputer - impute;
            if (scinder(liste, e, part))
                impute += part;
            return;
        }
    };
    // Deposits are used before instalments due. Once the first walk reaches aImputer, the second
    // stops at once.
    imputer(fFactureRef.EcheancesAcomptes);
    imputer(fFactureRef.EcheancesNormales);

    // This credit note's own instalments take the same number for what was set off, the
    // same way (their amounts are negative).
    GenererEcheancesNormales();
    // Here amounts are negative and impute counts down. With impute 150 and instalments of −100
    // and −100, the last is settled (impute 50). The other is split into −50 settled and −50 still
    // due, and impute becomes zero.
    for (int i = static_cast<int>(EcheancesNormales.size()) - 1; i >= 0 && !impute.isZero(); --i) {
        TEcheance &e = *EcheancesNormales[static_cast<size_t>(i)];
        if (e.Data.EcheanceReglee)
            continue;
        if (impute >= -e.Data.Montant) {
            if (regler(e))
                impute += e.Data.Montant;
            continue;
        }
        if (scinder(EcheancesNormales, e, -impute))
            impute = Currency();
        break;
    }
    // The credited document is saved first. If that save fails, && skips saving the credit note.
    return fFactureRef.Sauvegarder() && Sauvegarder();
}

// False when there are no deposit instalments at all, and also when any of them is unsettled.
bool TFacture::AcomptesReglees() const
{
    if (EcheancesAcomptes.empty())
        return false;
    for (const auto &e : EcheancesAcomptes)
        if (!e->Data.EcheanceReglee)
            return false;
    return true;
}

bool TFacture::AuMoins1AcompteReglee() const
{
    for (const auto &e : EcheancesAcomptes)
        if (e->Data.EcheanceReglee)
            return true;
    return false;
}

// If every initial instalment falls one month after the one before it, only the first is moved by
// jours and the rest are rebuilt month by month from it. For example, 10 Jan/10 Feb/10 Mar shifted
// by 5 becomes 15 Jan followed by monthly steps. Any other layout moves every date by jours days.
void TFacture::DecalageEcheance(int jours)
{
    if (EcheancesInitiales.empty() || jours == 0)
        return;
    bool chaineMensuelle = true;
    for (size_t i = 1; i < EcheancesInitiales.size() && chaineMensuelle; ++i)
        chaineMensuelle = jour(EcheancesInitiales[i]->Data.DateEcheance)
            == jour(AvancerMois(1, EcheancesInitiales[i - 1]->Data.DateEcheance));
    // A single instalment leaves chaineMensuelle true; moving only the first then equals a plain
    // shift.
    if (!chaineMensuelle) {
        for (auto &e : EcheancesInitiales)
            e->Data.DateEcheance = TDateTime(e->Data.DateEcheance.days() + jours);
        return;
    }
    TDateTime &premiere = EcheancesInitiales.front()->Data.DateEcheance;
    premiere = TDateTime(premiere.days() + jours);
    for (size_t i = 1; i < EcheancesInitiales.size(); ++i)
        EcheancesInitiales[i]->Data.DateEcheance = AvancerMois(1, EcheancesInitiales[i - 1]->Data.DateEcheance);
}

// Called after the first instalment's date was edited; returns whether the document's validity
// date changed. With one instalment, the validity date simply follows it. With several, the user
// is asked before the validity date is moved by the same day gap.
bool TFacture::DecalageEcheanceFacture(TDateTime anciennePremiereDate)
{
    if (Data.TypeFacture != TypeFactureNormale || EcheancesInitiales.empty())
        return false;
    const TDateTime premiere = EcheancesInitiales.front()->Data.DateEcheance;
    if (EcheancesInitiales.size() == 1) {
        const bool change = jour(Data.DateValidite) != jour(premiere);
        Data.DateValidite = premiere;
        return change;
    }
    // Both dates are compared as whole days, so a change in time of day alone counts as no change.
    const double ecart = jour(premiere) - jour(anciennePremiereDate);
    if (ecart == 0)
        return false;
    if (Question(QStringLiteral("Décalages des échéances"),
                 QStringLiteral("La date de la première échéance a été modifié,\r\nVoulez-vous décaler la date d'échéance de la facture ?"))
        != mrOui)
        return false;
    Data.DateValidite = TDateTime(Data.DateValidite.days() + ecart);
    return true;
}

// Reverse of DecalageEcheanceFacture. It returns mrOui when the instalments were shifted,
// mrAnnuler when the user cancelled, and mrNon in every other case.
int TFacture::AjusterEcheancesInitiales(TDateTime ancienneDateValidite)
{
    if (Data.TypeFacture != TypeFactureNormale || EcheancesInitiales.empty())
        return mrNon;
    const double ecart = Data.DateValidite.days() - ancienneDateValidite.days();
    if (ecart == 0)
        return mrNon;
    if (EcheancesInitiales.size() == 1) {
        // A single instalment takes the new validity date without a question. It still reports
        // mrNon.
        EcheancesInitiales.front()->Data.DateEcheance = Data.DateValidite;
        return mrNon;
    }
    // A gap that is not a whole number of days returns mrNon without asking.
    if (ecart != std::floor(ecart))
        return mrNon;
    const int reponse = Question(QStringLiteral("Décalages des échéances"),
                                 QStringLiteral("La date d'échéance de la facture a été modifié,\r\nVoulez-vous décaler les dates des échéances ?"),
                                 true, true);
    if (reponse == mrOui)
        DecalageEcheance(static_cast<int>(ecart));
    return reponse == mrOui || reponse == mrAnnuler ? reponse : mrNon;
}

// --- closing the instalments due ------------------------------------------------

Currency TFacture::ResteARepartir() const
{
    // The part of NetAPayer not covered by due instalments, settled or not. With NetAPayer 1000
    // and instalments of 400 and 500, the result is 100.
    return Data.NetAPayer - SommeMontants(EcheancesNormales);
}

void TFacture::RetirerEcheance(TEcheance *e)
{
    if (!e)
        return;
    // A stored instalment goes through EcheanceASupprimer; one never stored is only taken out of
    // the due list.
    if (e->Data.Id != 0)
        EcheanceASupprimer(e);
    else
        RetirerEcheanceNormale(e);
}

// Closes the schedule with a gap instalment for the remainder. It refuses if the schedule is
// already closed or nothing is left. The instalment is kept in EcheanceErreur, outside the due
// list, and Verifier later resets its amount to NetAPayer minus the due list.
bool TFacture::CloturerParEcart()
{
    const Currency reste = ResteARepartir();
    if (EcheanceErreur || reste.isZero())
        return false;
    auto e = std::make_unique<TEcheance>();
    InitialiserEcheance(*e, true);
    e->Data.TypeEcheance = EcheanceEcart;
    e->Data.Montant = reste;
    e->Data.EcheanceReglee = false;
    EcheanceErreur = std::move(e);
    return true;
}

bool TFacture::CloturerParLitige(const std::function<void(TEcheance *)> &retiree)
{
    if (EcheanceErreur)
        return false;
    // Each unsettled instalment not locked by accounting is logged and removed, walking from the
    // end.
    for (size_t i = EcheancesNormales.size(); i-- > 0;) {
        TEcheance *e = EcheancesNormales[i].get();
        if (e->Data.EcheanceReglee || e->Data.VerrouCompta)
            continue;
        JournalErreur(QStringLiteral("ECHEANCE - DetailEcheance.BtnPerteIrrecouvrableClick"), e->getDebugLog());
        // The callback sees each instalment before RetirerEcheance, while the pointer is still
        // valid.
        if (retiree)
            retiree(e);
        RetirerEcheance(e);
    }
    const Currency reste = ResteARepartir();
    // If settled and locked instalments already cover the total, the schedule is left without a
    // closing instalment. True is still returned.
    if (reste.isZero())
        return true;
    auto e = std::make_unique<TEcheance>();
    InitialiserEcheance(*e, true);
    e->Data.TypeEcheance = EcheanceLitige;
    e->Data.Montant = reste;
    // Created settled today, by the one road of every settlement (saved with the document).
    if (!e->Regler(true, false, false, TDateTime())) {
        e->Data.EcheanceReglee = true;
        e->Data.DateReglement = AujourdhuiTDateTime();
    }
    EcheanceErreur = std::move(e);
    return true;
}

bool TFacture::RouvrirCloture()
{
    if (!EcheanceErreur)
        return false;
    JournalErreur(EcheanceErreur->Data.TypeEcheance == EcheanceLitige ? QStringLiteral("ECHEANCE - DetailEcheance.BtnPerteIrrecouvrableClick")
                                                                      : QStringLiteral("ECHEANCE - DetailEcheance.BtnEcartReglementClick"),
                  EcheanceErreur->getDebugLog());
    // A stored closing instalment moves to the deletion list, which empties EcheanceErreur. The
    // reset covers the unstored case.
    if (EcheanceErreur->Data.Id != 0)
        AddEcheanceASupprimer(std::move(EcheanceErreur));
    EcheanceErreur.reset();
    return true;
}

// Replaces every unsettled, unlocked due instalment with nouvelles, but only when the kept amounts
// plus nouvelles equal NetAPayer. For example, with NetAPayer 1000 and 300 settled, nouvelles must
// total 700. On refusal, or on a closed schedule, nothing changes.
bool TFacture::ReechelonnerEcheances(ArrayEcheance nouvelles)
{
    if (EcheanceErreur)
        return false;
    Currency garde;
    std::vector<TEcheance *> remplacees;
    for (const auto &e : EcheancesNormales) {
        if (e->Data.EcheanceReglee || e->Data.VerrouCompta)
            garde += e->Data.Montant;
        else
            remplacees.push_back(e.get());
    }
    if (garde + SommeMontants(nouvelles) != Data.NetAPayer)
        return false;
    for (TEcheance *e : remplacees)
        RetirerEcheance(e);
    for (auto &e : nouvelles) {
        // A payment mode set on a new instalment survives InitialiserEcheance; 0 takes the
        // document's mode.
        const qint64 mode = e->Data.REF_ModeReglement;
        InitialiserEcheance(*e, true);
        if (mode != 0)
            e->Data.REF_ModeReglement = mode;
        e->Data.TypeEcheance = EcheanceNormale;
        e->Data.EcheanceReglee = false;
        AddEcheanceNormale(std::move(e));
    }
    return true;
}
