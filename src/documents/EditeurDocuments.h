#pragma once

#include "common/Currency.h"

#include <QtGlobal>
#include <functional>
#include <memory>

class TEcheance;
class TFacture;

// What the document flows ask of the windows: the document editor, the lists that
// show documents and instalments, and the quote acceptance dialog. The core never
// opens a window: the desktop program installs an implementation made of its
// windows; the command line and the tests keep this default one, whose editor
// confirms at once by saving the prepared document as it is.
class EditeurDocuments
{
public:
    virtual ~EditeurDocuments() = default;

    // The editor, modal, on `facture` (a document prepared for creation, or a full
    // clone of a stored one). True once the user confirmed and the document was
    // saved; on false nothing was written. `creation`: the document is not stored yet;
    // `modifSpeciale`: the correction of a validated document.
    virtual bool Editer(TFacture &facture, bool creation, bool modifSpeciale);

    // The invoice list redraws the row of the document (appends one when it has none);
    // with `selection` the row is selected.
    virtual void MAJFacture(const TFacture &facture, bool selection);
    // The invoice list drops the row of a deleted document and selects its neighbour.
    virtual void RetirerFacture(qint64 idFacture);
    // The main window brings the invoice list to the front.
    virtual void AfficherListeFactures();
    // The main window shows the outstanding instalments list, which takes the instalment
    // in (or redraws it).
    virtual void AjouterEcheance(const TEcheance &echeance);
    // The outstanding instalments list drops a deleted instalment.
    virtual void RetirerEcheance(qint64 idEcheance);

    // The "Acceptation du devis" dialog for the deposit amount expected. False when the
    // acceptance is abandoned; otherwise `reglerAcompte` tells whether the box "Régler
    // automatiquement l'acompte" stayed ticked (it is ticked at opening).
    virtual bool ConfirmerAcceptationDevis(Currency montant, bool &reglerAcompte);
};

// The installed implementation (the default one until something is installed).
EditeurDocuments &editeurDocuments();
// Installs an implementation and returns the previous one.
std::unique_ptr<EditeurDocuments> installerEditeurDocuments(std::unique_ptr<EditeurDocuments> editeur);

// The document's PDF file in the editions folder: removed when a validated document is
// corrected or loses a deposit invoice, then made again. Installed by the printing side;
// empty hooks do nothing.
struct FichiersPDFFacture
{
    std::function<void(const TFacture &)> supprimer;
    std::function<void(TFacture &)> generer;
};
FichiersPDFFacture &FichiersPDF();

// A new document of the type, made by TFacture::Initialiser from the reference (or
// blank), shown in the editor. The saved document (a full clone of the edited one), or
// none when the editor was abandoned. A credit note made from a document is completed
// against it once confirmed (its instalments set off, or the credit note validated).
std::unique_ptr<TFacture> NouvelleFacture(int typeFacture, TFacture *reference = nullptr);

// Whether a validated document may be corrected: not once exported to accounting,
// except in administrator mode.
bool CorrectionPermise(const TFacture &facture, bool modeAdmin);
// The editor on a stored document (it edits a full clone). True when confirmed: `facture`
// is then replaced by the edited copy. With `modifSpeciale` (correcting a validated
// document, refused as CorrectionPermise says) the journal records the change, the PDF
// file is made again, and a deposit invoice whose issue date moved passes it on to its
// instalment's settlement date.
bool OuvrirFacture(std::unique_ptr<TFacture> &facture, bool modifSpeciale, bool modeAdmin = false);
