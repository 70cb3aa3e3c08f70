/*
 * Keeps one replaceable document editor for the whole process, two shared hook tables for PDF
 * files and rendering, and the document flows built on them. The editor sits in a function-local
 * slot that `editeurDocuments` reads and `installerEditeurDocuments` swaps. The default editor
 * opens no window: `Editer` saves at once, its list methods do nothing, and the quote acceptance
 * always agrees. `GenererRestitution` either reuses the stored PDF or renders anew through
 * `RenduDocuments` and appends the template's annex. `EnregistrerCorrection` saves and journals
 * against the stored version in one SQL transaction, then remakes the files. `NouvelleFacture` and
 * `OuvrirFacture` prepare a document and hand it to whichever editor is installed.
 */
#include "documents/EditeurDocuments.h"

#include "documents/Evenement.h"
#include "documents/Facture.h"
#include "printing/Modele.h"
#include "storage/DataMod.h"
#include "storage/Transaction.h"

#include <QFile>
#include <QFileInfo>

namespace {

// A function-local static, so the default editor exists from the first call. The accessor and the
// installer share this one slot.
std::unique_ptr<EditeurDocuments> &installe()
{
    static std::unique_ptr<EditeurDocuments> editeur = std::make_unique<EditeurDocuments>();
    return editeur;
}

} // namespace

bool EditeurDocuments::Editer(TFacture &facture, const OptionsEdition &options)
{
    // No dialog here: a correction goes through `EnregistrerCorrection`, with its journal and
    // files, and anything else is a plain save.
    return options.modifSpeciale ? EnregistrerCorrection(facture) : facture.Sauvegarder();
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
    // The default answer is acceptance with the deposit box left ticked, as it is at opening.
    reglerAcompte = true;
    return true;
}

EditeurDocuments &editeurDocuments()
{
    // The reference points at whatever is installed now. An object replaced later is handed back
    // to the caller of `installerEditeurDocuments`, not destroyed here.
    return *installe();
}

std::unique_ptr<EditeurDocuments> installerEditeurDocuments(std::unique_ptr<EditeurDocuments> editeur)
{
    // A null argument installs a fresh default, so the slot is never empty and the dereference in
    // `editeurDocuments` holds.
    if (!editeur)
        editeur = std::make_unique<EditeurDocuments>();
    // After the swap `editeur` holds the previous implementation, so a test can install it again
    // to restore the earlier state.
    std::swap(installe(), editeur);
    return editeur;
}

FichiersPDFFacture &FichiersPDF()
{
    // One table per process. The printing side fills its fields in place, and any field left empty
    // is skipped by the callers.
    static FichiersPDFFacture hooks;
    return hooks;
}

RenduFacture &RenduDocuments()
{
    static RenduFacture hooks;
    return hooks;
}

QString AnnexeModele(const TFacture &facture)
{
    // A template id of 0 means none. A missing template falls back to the default of the
    // document's kind: 1 for quotes, 2 for every other type.
    std::unique_ptr<TModele> modele = facture.Data.REF_Modele != 0 ? RecupererModele(facture.Data.REF_Modele) : nullptr;
    if (!modele)
        modele = RecupererModeleParDefaut(facture.Data.TypeFacture == TypeDevis ? 1 : 2);
    return modele ? modele->Data.PdfAnnexe : QString();
}

QByteArray GenererRestitution(TFacture &facture, int niveauMention, bool forcer, bool modifSpeciale)
{
    const RenduFacture &rendu = RenduDocuments();
    // With no renderer nothing is shown, even when a stored file exists.
    if (!rendu.rendre)
        return {};
    const QString fichier = rendu.fichierDefaut ? rendu.fichierDefaut(facture, niveauMention) : QString();
    const bool existe = !fichier.isEmpty() && QFileInfo::exists(fichier);
    const bool devis = facture.Data.TypeFacture == TypeDevis;
    // The stored file is reused only for a non-forced view of an existing file, outside a
    // correction and not for a quote. If it cannot be opened, a new rendering is made instead.
    if (existe && !modifSpeciale && !devis && !forcer) {
        QFile f(fichier);
        if (f.open(QIODevice::ReadOnly))
            return f.readAll();
    }
    // A quote is always laid out anew, without mention.
    QByteArray pdf = rendu.rendre(facture, devis && existe ? 0 : niveauMention);
    const QString annexe = AnnexeModele(facture);
    // The annex is appended only to a successful rendering, when an annex is named and the join
    // hook is installed. A stored file read above is returned as it is.
    if (!pdf.isEmpty() && !annexe.isEmpty() && rendu.joindreAnnexe)
        pdf = rendu.joindreAnnexe(pdf, annexe);
    return pdf;
}

bool EnregistrerCorrection(TFacture &facture)
{
    // A new document (id 0), or one no longer found, is saved plainly: no journal entry and no
    // files touched.
    std::unique_ptr<TFacture> avant = facture.Data.Id > 0 ? RecupererFacture(facture.Data.Id) : nullptr;
    if (!avant)
        return facture.Sauvegarder();
    // The stored copy is loaded with its lines, instalments and totals, so the journal compares
    // two complete documents.
    avant->RecupererLignesFacture();
    avant->RecupererEcheances();
    avant->CalculerTotal(false);
    // The save and the journal entry below share this unit, which `Valider` commits and `Annuler`
    // rolls back.
    TransactionSQL unite(DataMod());
    // A deposit invoice is paid on the day it is issued: its instalment follows the date.
    if (facture.Data.TypeFacture == TypeFactureAcompte && facture.Data.DateEmission != avant->Data.DateEmission
        && !facture.EcheancesNormales.empty())
        facture.EcheancesNormales.front()->Data.DateReglement = facture.Data.DateEmission;
    if (!facture.Sauvegarder())
        return false;
    // The totals are recomputed after the save, so the journal entry sees the amounts as saved.
    facture.CalculerTotal(false);
    if (!AddJournalEvenement(*avant, facture) || !unite.Valider()) {
        unite.Annuler();
        return false;
    }
    // Files are touched only after the commit: the file of the stored version is removed first,
    // then the corrected one is made.
    if (FichiersPDF().supprimer)
        FichiersPDF().supprimer(*avant);
    if (FichiersPDF().generer)
        FichiersPDF().generer(facture);
    return true;
}

std::unique_ptr<TFacture> NouvelleFacture(int typeFacture, TFacture *reference)
{
    auto facture = std::make_unique<TFacture>();
    facture->Initialiser(typeFacture, reference);
    OptionsEdition options;
    options.creation = true;
    // A document derived from another opens with its changes waiting for confirmation.
    options.derive = reference != nullptr;
    if (!editeurDocuments().Editer(*facture, options))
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

bool OuvrirFacture(std::unique_ptr<TFacture> &facture, bool modifSpeciale, bool modeAdmin,
                   std::function<void(EditeurOuvert &)> precedent, std::function<void(EditeurOuvert &)> suivant)
{
    // A null document, or a correction that `CorrectionPermise` refuses, fails before anything is
    // loaded.
    if (!facture || (modifSpeciale && !CorrectionPermise(*facture, modeAdmin)))
        return false;
    // Lines and instalments are loaded only when not yet loaded, so the clone below is complete.
    if (facture->Data.Id > 0) {
        if (!facture->LignesFactureCharges)
            facture->RecupererLignesFacture();
        if (!facture->EcheancesCharges)
            facture->RecupererEcheances();
    }
    // The editor works on a copy, so the caller's document stays as it was when the editor is
    // abandoned.
    auto copie = facture->Clone(true);
    OptionsEdition options;
    options.creation = copie->Data.Id == 0;
    options.modifSpeciale = modifSpeciale;
    options.precedent = std::move(precedent);
    options.suivant = std::move(suivant);
    if (!editeurDocuments().Editer(*copie, options))
        return false;
    // The caller's pointer is replaced only after a confirmed save.
    facture = std::move(copie);
    return true;
}
