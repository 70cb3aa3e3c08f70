#pragma once

#include "common/Currency.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>

class TEcheance;
class TFacture;

// What a list's previous/next callback may ask of the open editor: whether there are
// unsaved changes, the save of its confirm button, and another document to show.
class EditeurOuvert
{
public:
    virtual ~EditeurOuvert() = default;
    virtual const TFacture &Document() const = 0;
    virtual bool SaisieModifiee() const = 0;
    // The save the confirm button runs (a correction with its journal entry and file).
    virtual bool EnregistrerModification() = 0;
    // Shows another document (a full clone of a stored one) in place of the current one.
    virtual void AfficherDocument(std::unique_ptr<TFacture> facture) = 0;
};

// How the editor is opened.
struct OptionsEdition
{
    bool creation = false;      // the document is not stored yet ("Créer")
    bool modifSpeciale = false; // the correction of a validated document
    bool derive = false;        // made from another document: opens with changes to confirm
    // The calling list's moves to its previous and next document; a missing one hides its button.
    std::function<void(EditeurOuvert &)> precedent;
    std::function<void(EditeurOuvert &)> suivant;
};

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
    // clone of a stored one). True once the document was saved (confirmed, or validated
    // from the preview page); `facture` then holds what was saved. On false nothing was
    // written. A correction is saved through EnregistrerCorrection.
    virtual bool Editer(TFacture &facture, const OptionsEdition &options);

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

// The rendering of a document and what is done with its PDF, installed by the printing
// side: the editor's preview page ("Aperçu") and its buttons work through these hooks and
// stay unavailable, saying why, while `rendre` is empty. A button whose hook is empty is
// unavailable too.
struct RenduFacture
{
    // The document laid out with the mention level (0 none, 1 PROFORMA or DUPLICATA,
    // 2 Acquittée, 3 both), as PDF bytes; empty when it failed.
    std::function<QByteArray(TFacture &, int niveauMention)> rendre;
    // The stored file of the document for the mention level (in the editions folder).
    std::function<QString(const TFacture &, int niveauMention)> fichierDefaut;
    // The PDF with the annex file appended; empty when it failed.
    std::function<QByteArray(const QByteArray &pdf, const QString &annexe)> joindreAnnexe;
    // "PDF": the document's file made and opened.
    std::function<bool(TFacture &, int niveauMention)> voirPDF;
    // "Envoyer": the file handed to the mail program.
    std::function<bool(TFacture &, int niveauMention)> envoyerParMail;
    // "Imprimer": the previewed bytes printed (the print dialog is the implementation's).
    std::function<bool(const QByteArray &pdf)> imprimer;
};
RenduFacture &RenduDocuments();
// The preview shown for a document: its stored file as it is, or a new rendering (a
// quote always, without mention; a correction; a forced one; a missing file) with the
// template's annex appended. Empty while no renderer is installed or when it failed.
QByteArray GenererRestitution(TFacture &facture, int niveauMention, bool forcer, bool modifSpeciale);
// The annex file of the template the document prints with: its own, else the default
// template of its kind; empty when none.
QString AnnexeModele(const TFacture &facture);

// Saves a corrected validated document as one unit: a deposit invoice whose issue date
// moved passes it on to its instalment's settlement date, the journal records the change
// from the document as stored before, then the document's file is made again. False,
// nothing written, when the save or the journal entry failed.
bool EnregistrerCorrection(TFacture &facture);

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
// document, refused as CorrectionPermise says) the save is EnregistrerCorrection's. The
// list's callbacks move the editor to the previous or next document.
bool OuvrirFacture(std::unique_ptr<TFacture> &facture, bool modifSpeciale, bool modeAdmin = false,
                   std::function<void(EditeurOuvert &)> precedent = {}, std::function<void(EditeurOuvert &)> suivant = {});
