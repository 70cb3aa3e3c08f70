// The life of a document: numbers, initialisation by type, validation, the documents
// made from others (invoice from a quote, deposit invoice, credit notes), acceptance,
// cancellation, duplication and deletion.
#include "documents/Facture.h"

#include "common/Dates.h"
#include "common/Horloge.h"
#include "common/Journal.h"
#include "common/Messages.h"
#include "company/Entreprise.h"
#include "company/ListesReference.h"
#include "company/Numerotation.h"
#include "documents/EditeurDocuments.h"
#include "documents/Evenement.h"
#include "printing/Modele.h"
#include "storage/DataMod.h"
#include "storage/Transaction.h"

namespace {

TDateTime aujourdhui()
{
    return TDateTime::fromDate(Aujourdhui());
}

// A document made in place of *this: TFacture cannot be assigned, so its parts move over.
void prendre(TFacture &cible, std::unique_ptr<TFacture> source)
{
    cible.Data = source->Data;
    cible.LignesFactureCharges = source->LignesFactureCharges;
    cible.LignesFacture = std::move(source->LignesFacture);
    cible.LignesFactureASupprimer = std::move(source->LignesFactureASupprimer);
    cible.EcheancesCharges = source->EcheancesCharges;
    cible.EcheancesAcomptes = std::move(source->EcheancesAcomptes);
    cible.EcheancesInitiales = std::move(source->EcheancesInitiales);
    cible.EcheancesNormales = std::move(source->EcheancesNormales);
    cible.EcheanceErreur = std::move(source->EcheanceErreur);
    cible.EcheancesASupprimer = std::move(source->EcheancesASupprimer);
    cible.FactureAcomptes = std::move(source->FactureAcomptes);
    cible.FactureOrigine = std::move(source->FactureOrigine);
}

// The types sharing one sequence of numbers.
int familleNumero(int typeFacture)
{
    switch (typeFacture) {
    case TypeFactureNormale:
    case TypeFactureAcompte: return TypeFactureNormale + TypeFactureAcompte;
    case TypeAvoir:
    case TypeAvoirAcompte: return TypeAvoir + TypeAvoirAcompte;
    default: return typeFacture;
    }
}

const TModeReglement *modeReglementDefaut()
{
    const int index = IndexModeReglementDefaut();
    return index < 0 ? nullptr : ListeModeReglement()[static_cast<size_t>(index)].get();
}

} // namespace

// --- numbering -------------------------------------------------------------------------

bool TFacture::VerifierNumero(bool ChangeIfExist)
{
    const QString depart = Data.Numero;
    while (true) {
        Conditions c;
        AjouterCondition(c, ClauseSQL(QStringLiteral("Numero = ?"), {SQLTexte(Data.Numero)}));
        AjouterCondition(c, ClauseSQL(TDataMod::RecupererFiltreFactureType(familleNumero(Data.TypeFacture))));
        const ArrayFacture memes = ChargerFactures(ClauseSQL("Select * from Facture") + ConstruireWhere(c) + ClauseSQL(" limit 1"));
        if (memes.empty() || memes.front()->Data.Id == Data.Id)
            return true;
        if (!ChangeIfExist)
            return false;
        const QString suivant = NumeroSuivant(Data.Numero);
        // A number without digits cannot count up, and a run of numbers all taken comes
        // back to where it started: give up rather than loop.
        if (suivant == Data.Numero || suivant == depart) {
            MessageErreur(QStringLiteral("Attention le système de numérotation n'as pas réussi à créer un nouveau numéro, "
                                         "vérifier le paramétrage de votre numérotation !"),
                          QStringLiteral("Numérotation automatique"));
            return false;
        }
        Data.Numero = suivant;
    }
}

// --- initialisation ----------------------------------------------------------------------

void TFacture::Initialiser(int typeFacture, TFacture *fFactureRef)
{
    if (fFactureRef) {
        if (fFactureRef->Data.Id > 0) {
            if (!fFactureRef->LignesFactureCharges)
                fFactureRef->RecupererLignesFacture();
            if (!fFactureRef->EcheancesCharges)
                fFactureRef->RecupererEcheances();
        }
        prendre(*this, fFactureRef->Clone(false));
    }
    LignesFactureCharges = true;
    EcheancesCharges = true;
    Data.Id = 0;
    Data.DateEmission = aujourdhui();
    Data.Etat = EtatBrouillon;
    Data.TypeFacture = typeFacture;
    for (auto &l : LignesFacture)
        l->Data.Id = 0;
    // The planned schedule is copied as new rows of the new document.
    for (auto &e : EcheancesInitiales) {
        e->Data.Id = 0;
        e->Data.REF_Facture = 0;
        e->Data.REF_Devis = 0;
        e->Data.REF_FactureAcompte = 0;
        e->Data.NumeroFacture.clear();
    }
    EcheancesNormales.clear();
    EcheanceErreur.reset();
    if (fFactureRef) {
        if (fFactureRef->Data.TypeFacture == typeFacture)
            ViderAcompte();
        Data.VerrouCompta = false;
    } else if (Data.REF_ModeReglement == 0) {
        if (const TModeReglement *mode = modeReglementDefaut())
            Data.REF_ModeReglement = static_cast<int>(mode->Data.Id);
    }
    InitialiserType(typeFacture, fFactureRef);
}

void TFacture::InitialiserType(int typeFacture, TFacture *fFactureRef)
{
    if (auto modele = RecupererModeleParDefaut(typeFacture == TypeDevis ? 1 : 2))
        Data.REF_Modele = modele->Data.Id;
    const TModeReglement *modeDefaut = modeReglementDefaut();

    switch (typeFacture) {
    case TypeDevis:
        Data.Numero = ProchainNumero(TypeDevis);
        VerifierNumero(true);
        Data.DateValidite = TDateTime(aujourdhui().days() + Entreprise().RecupererDelaiDevis());
        if (Entreprise().Data.AcompteDefaut != 0) {
            Data.AcompteCoche = true;
            Data.AcompteMode = 1;
            Data.AcompteMontant = Currency::fromDouble(Entreprise().Data.AcompteDefaut);
        } else {
            ReCalculerAcompte(true);
        }
        break;

    case TypeFactureNormale: {
        bool remis = false;
        for (auto &e : EcheancesAcomptes) {
            if (e->Data.REF_Facture == 0)
                continue;
            // A deposit of another invoice: a new deposit still to be paid.
            e->Data.Id = 0;
            e->Data.REF_Devis = 0;
            e->Data.REF_Facture = 0;
            e->Data.REF_FactureAcompte = 0;
            e->Data.REF_Bordereau = 0;
            e->Data.ReglementMultiple = 0;
            e->Data.EcheanceReglee = false;
            e->Data.DateReglement = TDateTime();
            remis = true;
        }
        if (fFactureRef && fFactureRef->Data.TypeFacture == TypeDevis) {
            Data.Reference = QStringLiteral("Facture sur base Devis ") + fFactureRef->Data.Numero;
            if (!remis)
                for (const auto &acompte : fFactureRef->FactureAcomptes)
                    AddFactureAcompte(acompte->Clone(true));
        }
        Data.Numero = ProchainNumero(TypeBrouillon);
        VerifierNumero(true);
        if (modeDefaut)
            if (const int index = IndexModeReglement(Data.REF_ModeReglement); index >= 0)
                Data.DateValidite = ListeModeReglement()[static_cast<size_t>(index)]->CalculerDelai(Data.DateEmission);
        if (Data.DateValidite.isZero())
            Data.DateValidite = TDateTime(aujourdhui().days() + Entreprise().RecupererDelaiDevis());
        TDateTime date = Data.DateValidite;
        for (auto &e : EcheancesInitiales) {
            e->Data.DateEcheance = date;
            date = AvancerMois(1, date);
        }
        CalculerTotal(false);
        break;
    }

    case TypeFactureAcompte:
        ViderAcompte();
        Data.Numero = ProchainNumero(TypeFactureAcompte);
        VerifierNumero(true);
        if (modeDefaut)
            Data.DateValidite = modeDefaut->CalculerDelai(aujourdhui());
        break;

    case TypeAvoir:
    case TypeAvoirAcompte:
        Data.REF_FactureOrigine = fFactureRef ? fFactureRef->Data.Id : 0;
        Data.AcompteMontant = -Data.AcompteMontant;
        ViderAcompte();
        if (EcheancesInitiales.size() > 1)
            EcheancesInitiales.resize(1);
        if (modeDefaut)
            Data.DateValidite = modeDefaut->CalculerDelai(aujourdhui());
        Data.Numero = ProchainNumero(TypeAvoir);
        VerifierNumero(true);
        if (fFactureRef && fFactureRef->Data.TypeFacture != TypeAvoir && fFactureRef->Data.TypeFacture != TypeAvoirAcompte) {
            if (!fFactureRef->Brouillon())
                Data.Reference = QStringLiteral("Avoir sur la facture n° ") + fFactureRef->Data.Numero + QStringLiteral(".");
            for (auto &l : LignesFacture) {
                l->Data.PrixUnitaire = -l->Data.PrixUnitaire;
                l->Data.PrixHT = -l->Data.PrixHT;
                l->Data.PrixUnitaireTTC = -l->Data.PrixUnitaireTTC;
                l->Data.PrixTTC = -l->Data.PrixTTC;
                l->Data.PrixAchat = -l->Data.PrixAchat;
                l->Data.EcoTaxe = -l->Data.EcoTaxe;
                l->CalculerMontants();
            }
            Data.FraisPort = -Data.FraisPort;
            Data.RemiseMontant = -Data.RemiseMontant;
        }
        CalculerTotal(false);
        break;

    default:
        break;
    }
}

// --- deposit invoice ----------------------------------------------------------------------

TFacture *TFacture::CreerFactureAcompte(TEcheance &EcheanceAcompte)
{
    TDataMod &dm = DataMod();
    TransactionSQL unite(dm);
    if (Data.Id > 0 && !LignesFactureCharges)
        RecupererLignesFacture();

    std::unique_ptr<TFacture> n = Clone(false);
    n->Data.Id = 0;
    n->Data.DateEmission = aujourdhui();
    n->Data.DateValidite = EcheanceAcompte.Data.DateEcheance;
    n->Data.TypeFacture = TypeFactureAcompte;
    n->Data.Etat = EtatRegle;
    // Issued now: whatever the source went through, the new document has not been exported.
    n->Data.VerrouCompta = false;
    n->Data.REF_FactureOrigine = 0;
    n->Data.Numero = ProchainNumero(TypeFactureAcompte);
    n->VerifierNumero(true);
    MemoriserNumero(TypeFactureAcompte, n->Data.Numero, true);
    n->viderLigneFacture();
    n->LignesFactureCharges = true;

    n->Data.Reference = (Data.TypeFacture == TypeDevis ? QStringLiteral("Acompte sur Devis n° ") : QStringLiteral("Acompte sur Facture n° "))
        + Data.Numero;

    const Currency montant = EcheanceAcompte.Data.Montant;
    const QString devise = Entreprise().Data.Devise;
    const auto ligne = [&](Currency prixHT, qint64 refTVA, double taux, Currency prixTTC) {
        auto l = std::make_unique<TLigneFacture>();
        l->Data.TypeLigne = LigneLibre;
        l->Data.Libelle = QStringLiteral("Acompte");
        l->Data.Quantite = 1;
        l->Data.Remise = 0;
        l->Data.PrixUnitaire = prixHT;
        l->Data.PrixHT = prixHT;
        l->Data.REF_TVA = refTVA;
        l->Data.TauxTVA = taux;
        l->Data.PrixTTC = prixTTC;
        l->Data.PrixUnitaireTTC = prixTTC;
        l->Data.Unite = devise;
        n->addLigneFacture(std::move(l));
    };
    if (!EcheancesCharges && Data.Id > 0)
        RecupererEcheances();
    const bool sansTVA = Entreprise().Data.CalculTVA == 1 || (!FactureAcomptes.empty() && FactureAcomptes.front()->Data.TotalTVA.isZero());
    CalculerTotal(false);
    if (!sansTVA && !Data.TotalTTC.isZero()) {
        const long double ttc = Data.TotalTTC.toLongDouble();
        for (const RDataTVA &t : RecupererDetailTVA()) {
            if (t.Base.isZero())
                continue;
            const Currency ht = Currency::fromDouble(montant.toLongDouble() / ttc * t.Base.toLongDouble());
            ligne(ht, t.Id, t.Taux, Currency::fromDouble((static_cast<long double>(t.Taux) + 100) * ht.toLongDouble() / 100));
        }
    }
    // VAT on debits, deposits already invoiced without VAT, or nothing to spread: one line at no rate.
    if (n->LignesFacture.empty())
        ligne(montant, 0, 0, montant);

    n->Data.AcompteMontant = Currency();
    n->Data.AcompteCoche = false;
    n->Data.FraisPort = Currency();
    n->Data.RemiseMontant = Currency();
    n->EcheanceErreur.reset();
    n->EcheancesInitiales.clear();
    n->EcheancesNormales.clear();
    n->ViderAcompte();
    n->EcheancesCharges = true;
    n->AddEcheanceNormale(EcheanceAcompte.Clone());

    n->CalculerTotal(true);
    bool ok = n->Sauvegarder();
    if (ok) {
        EcheanceAcompte.Data.REF_FactureAcompte = n->Data.Id;
        ok = EcheanceAcompte.Sauvegarder() && unite.Valider();
    }
    if (!ok) {
        unite.Annuler();
        RelireNumeros();
        return nullptr;
    }

    if (Question(QStringLiteral("Facture d'acompte"), QStringLiteral("Une facture d'acompte a été générée.\r\n\r\nVoulez-vous la visualiser ?"))
        == mrOui) {
        editeurDocuments().AfficherListeFactures();
        editeurDocuments().MAJFacture(*n, true);
        OuvrirFacture(n, false);
        n->Sauvegarder();
    }
    TFacture *resultat = n.get();
    AddFactureAcompte(std::move(n));
    return resultat;
}

void TFacture::RelireNumeros()
{
    TDataMod &dm = DataMod();
    if (!dm.Entreprise || !dm.EstConnecte())
        return;
    const auto lue = ChargerEntreprise();
    auto &d = dm.Entreprise->Data;
    d.DernierNumDevis = lue->Data.DernierNumDevis;
    d.DernierNumFacture = lue->Data.DernierNumFacture;
    d.DernierNumAcompte = lue->Data.DernierNumAcompte;
    d.DernierNumAvoir = lue->Data.DernierNumAvoir;
}
