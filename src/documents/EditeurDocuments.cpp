#include "documents/EditeurDocuments.h"

#include "documents/Evenement.h"
#include "documents/Facture.h"

namespace {

std::unique_ptr<EditeurDocuments> &installe()
{
    static std::unique_ptr<EditeurDocuments> editeur = std::make_unique<EditeurDocuments>();
    return editeur;
}

} // namespace

bool EditeurDocuments::Editer(TFacture &facture, bool creation, bool modifSpeciale)
{
    (void)creation;
    (void)modifSpeciale;
    return facture.Sauvegarder();
}

void EditeurDocuments::MAJFacture(const TFacture &facture, bool selection)
{
    (void)facture;
    (void)selection;
}

void EditeurDocuments::RetirerFacture(qint64 idFacture)
{
    (void)idFacture;
}

void EditeurDocuments::AfficherListeFactures() {}

void EditeurDocuments::AjouterEcheance(const TEcheance &echeance)
{
    (void)echeance;
}

void EditeurDocuments::RetirerEcheance(qint64 idEcheance)
{
    (void)idEcheance;
}

bool EditeurDocuments::ConfirmerAcceptationDevis(Currency montant, bool &reglerAcompte)
{
    (void)montant;
    reglerAcompte = true;
    return true;
}

EditeurDocuments &editeurDocuments()
{
    return *installe();
}

std::unique_ptr<EditeurDocuments> installerEditeurDocuments(std::unique_ptr<EditeurDocuments> editeur)
{
    if (!editeur)
        editeur = std::make_unique<EditeurDocuments>();
    std::swap(installe(), editeur);
    return editeur;
}

FichiersPDFFacture &FichiersPDF()
{
    static FichiersPDFFacture hooks;
    return hooks;
}

std::unique_ptr<TFacture> NouvelleFacture(int typeFacture, TFacture *reference)
{
    auto facture = std::make_unique<TFacture>();
    facture->Initialiser(typeFacture, reference);
    if (!editeurDocuments().Editer(*facture, true, false))
        return nullptr;
    // A credit note made from a document is completed against it; a duplicate of a credit
    // note is a new draft like any duplicate.
    if (reference && reference->Data.Id > 0 && (typeFacture == TypeAvoir || typeFacture == TypeAvoirAcompte)
        && reference->Data.TypeFacture != typeFacture)
        if (!facture->TerminerAvoir(*reference))
            return nullptr;
    return facture->Clone(true);
}

bool CorrectionPermise(const TFacture &facture, bool modeAdmin)
{
    return modeAdmin || !facture.Data.VerrouCompta;
}

bool OuvrirFacture(std::unique_ptr<TFacture> &facture, bool modifSpeciale, bool modeAdmin)
{
    if (!facture || (modifSpeciale && !CorrectionPermise(*facture, modeAdmin)))
        return false;
    if (facture->Data.Id > 0) {
        if (!facture->LignesFactureCharges)
            facture->RecupererLignesFacture();
        if (!facture->EcheancesCharges)
            facture->RecupererEcheances();
    }
    auto copie = facture->Clone(true);
    if (!editeurDocuments().Editer(*copie, copie->Data.Id == 0, modifSpeciale))
        return false;
    if (modifSpeciale) {
        facture->CalculerTotal(false);
        copie->CalculerTotal(false);
        AddJournalEvenement(*facture, *copie);
        if (FichiersPDF().supprimer)
            FichiersPDF().supprimer(*facture);
        // A deposit invoice is paid on the day it is issued: its instalment follows the date.
        if (copie->Data.TypeFacture == TypeFactureAcompte && copie->Data.DateEmission != facture->Data.DateEmission
            && !copie->EcheancesNormales.empty()) {
            TEcheance &e = *copie->EcheancesNormales.front();
            e.Data.DateReglement = copie->Data.DateEmission;
            e.Sauvegarder();
        }
        if (FichiersPDF().generer)
            FichiersPDF().generer(*copie);
    }
    facture = std::move(copie);
    return true;
}
