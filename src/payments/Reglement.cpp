// Settling and unsettling an instalment: the one road by which a settlement changes,
// with what it does to the document, to a deposit's deposit invoice and to the slip
// that holds the instalment.

#include "payments/Echeance.h"
#include "payments/Bordereau.h"

#include "common/Horloge.h"
#include "common/Journal.h"
#include "common/Messages.h"
#include "common/Nombres.h"
#include "company/Numerotation.h"
#include "documents/EditeurDocuments.h"
#include "documents/Facture.h"
#include "storage/DataMod.h"
#include "storage/Transaction.h"

#include <algorithm>

namespace {

// The document's stored copy of the instalment, whatever its role.
const TEcheance *copieStockee(const TFacture &f, qint64 id)
{
    for (const ArrayEcheance *liste : {&f.EcheancesNormales, &f.EcheancesAcomptes, &f.EcheancesInitiales})
        for (const auto &e : *liste)
            if (e->Data.Id == id)
                return e.get();
    if (f.EcheanceErreur && f.EcheanceErreur->Data.Id == id)
        return f.EcheanceErreur.get();
    return nullptr;
}

// The document's copies of the instalment take its new state, so that the document's
// save writes nothing stale.
void remplacerCopies(TFacture &f, const TEcheance &e)
{
    if (e.Data.Id == 0)
        return;
    for (ArrayEcheance *liste : {&f.EcheancesNormales, &f.EcheancesAcomptes})
        for (auto &x : *liste)
            if (x->Data.Id == e.Data.Id)
                x = e.Clone();
    if (f.EcheanceErreur && f.EcheanceErreur->Data.Id == e.Data.Id)
        f.EcheanceErreur = e.Clone();
}

} // namespace

bool TEcheance::Regler(bool Etat, bool Sauvergarde, bool MiseAJour, TDateTime DateReglement)
{
    if (Data.VerrouCompta) {
        MessageErreurApp(QStringLiteral("Impossible de modifier cette échéance, elle a été envoyée en compta."));
        return false;
    }
    const qint64 idDocument = Data.REF_Facture != 0 ? Data.REF_Facture : Data.REF_Devis;
    if (idDocument == 0)
        return false;
    std::unique_ptr<TFacture> document = RecupererFacture(idDocument);
    if (!document)
        return false;
    document->ChargerComplet();
    // A second settlement (a batch or a multiple settlement saved again) only renews the
    // date and data: the remainder computed above already accounts for it.
    const TEcheance *stockee = Data.Id != 0 ? copieStockee(*document, Data.Id) : nullptr;
    const bool dejaDansCetEtat = stockee && stockee->Data.EcheanceReglee == Etat;

    const RDataEcheance avant = Data;
    const auto refuser = [&] {
        Data = avant;
        return false;
    };
    Data.EcheanceReglee = Etat;

    if (Etat) {
        Data.DateReglement = DateReglement.isZero() ? AujourdhuiTDateTime() : DateReglement;
        // A deposit settled for the first time is invoiced: its deposit invoice is made
        // from the document's copy of it, which this instalment's state replaces. A deposit
        // the document does not hold (not stored yet) gives nothing to invoice.
        if (Data.TypeEcheance == EcheanceAcompte && Data.REF_FactureAcompte == 0 && Data.Id != 0) {
            auto &acomptes = document->EcheancesAcomptes;
            const auto it = std::find_if(acomptes.begin(), acomptes.end(), [&](const auto &e) { return e->Data.Id == Data.Id; });
            if (it != acomptes.end()) {
                *it = Clone();
                TEcheance &copie = **it;
                const TFacture *facture = document->CreerFactureAcompte(copie);
                if (!facture)
                    return refuser();
                Data.DateReglement = facture->Data.DateEmission;
                copie.Data.DateReglement = facture->Data.DateEmission;
                copie.Data.REF_FactureAcompte = facture->Data.Id;
                // The row carries the deposit invoice's date whoever saves the document.
                copie.Sauvegarder();
                document->ReCalculerAcompte(true);
                Data.REF_FactureAcompte = facture->Data.Id;
                if (document->Data.Etat == EtatValide) {
                    document->CalculerTotal(true);
                    document->Verifier();
                    if (FichiersPDF().generer)
                        FichiersPDF().generer(*document);
                }
            }
        }
    }

    TransactionSQL transaction(DataMod());
    // A deposit invoice deleted below changes a validated invoice: the journal records it.
    std::unique_ptr<TFacture> avantSuppression;
    qint64 ancienBordereau = 0;
    if (!Etat) {
        if (Data.REF_Bordereau != 0
            && Question(QStringLiteral("Bordereau/Prélèvement"),
                        QStringLiteral("Attention ce règlement fait partie d'un bordereau/prélèvement, êtes vous sur de vouloir continuer ?"))
                != mrOui)
            return refuser();
        if (Data.TypeEcheance == EcheanceAcompte && Data.REF_FactureAcompte != 0) {
            auto &acomptes = document->FactureAcomptes;
            const auto it = std::find_if(acomptes.begin(), acomptes.end(),
                                         [&](const auto &f) { return f->Data.Id == Data.REF_FactureAcompte; });
            if (it != acomptes.end()) {
                if ((*it)->Data.Numero != DernierNumero(TypeFactureNormale)) {
                    MessageErreurApp(QStringLiteral("La facture d'acompte associée à cet acompte n'est pas la dernière facture "
                                                    "générée, impossible de supprimer"));
                    return refuser();
                }
                avantSuppression = document->Clone(true);
                if (!(*it)->SupprimerApresDereglement(*document))
                    return refuser();
                acomptes.erase(it);
            }
            Data.REF_FactureAcompte = 0;
        }
        JournalErreur(QStringLiteral("Dereglement"), QString::number(Data.Id) + QStringLiteral(" - ") + QString::number(Data.REF_Bordereau)
                                                         + QStringLiteral(" M:") + FormatMontant(QStringLiteral("0.00"), Data.Montant)
                                                         + QStringLiteral(" c:") + Data.ClientNom);
        // It leaves its slip or batch and its multiple settlement.
        ancienBordereau = Data.REF_Bordereau;
        Data.DateReglement = TDateTime();
        Data.REF_Bordereau = 0;
        Data.ReglementMultiple = 0;
    }

    RDataFacture &d = document->Data;
    const bool acompteAvecTVA = Data.TypeEcheance == EcheanceAcompte && !document->FactureAcomptes.empty()
        && !document->FactureAcomptes.front()->Data.TotalTVA.isZero();
    if (!acompteAvecTVA && !dejaDansCetEtat)
        d.ResteAPayer = Etat ? d.ResteAPayer - Data.Montant : d.ResteAPayer + Data.Montant;
    // A quote's state says where it stands commercially and a cancelled document stays
    // cancelled: only the others follow what is paid.
    if (d.Etat != EtatBrouillon && d.Etat != EtatAnnule && d.TypeFacture != TypeDevis)
        d.Etat = d.ResteAPayer.isZero() || d.ResteAPayer == document->CalculerAcompte() ? EtatRegle : EtatValide;

    if (Sauvergarde) {
        remplacerCopies(*document, *this);
        if (!document->Sauvegarder())
            return refuser();
        if (!Sauvegarder() || (avantSuppression && !document->NoterModificationApresCoup(*avantSuppression))) {
            transaction.Annuler();
            MessageErreurApp(QStringLiteral("Le règlement n'a pas pu être enregistré ; le dossier est resté tel qu'il était.\r\n"
                                            "Le détail de l'erreur est écrit dans le fichier Debug.txt."));
            return refuser();
        }
        // The slip it left no longer counts it.
        if (ancienBordereau != 0)
            RecalculerTotauxBordereau(ancienBordereau);
    }
    if (!transaction.Valider()) {
        MessageErreurApp(QStringLiteral("Le règlement n'a pas pu être enregistré ; le dossier est resté tel qu'il était.\r\n"
                                        "Le détail de l'erreur est écrit dans le fichier Debug.txt."));
        return refuser();
    }
    if (Sauvergarde && MiseAJour && d.TypeFacture != TypeDevis)
        editeurDocuments().MAJFacture(*document->Clone(false), false);
    return true;
}
