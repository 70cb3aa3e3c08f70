#pragma once

#include "common/Currency.h"
#include "printing/PDFPrinter.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class TClient;
class TFacture;
class TModele;
class TBordereau;
class TEcheance;
struct LettreRelance;
using ArrayEcheance = std::vector<std::unique_ptr<TEcheance>>;

// What a rendering gives back: the document's PDF (without the template's annex), whether
// the run went through, and why not. A file is written only when the caller named one;
// it then holds the document followed by the annex, written whole or not at all.
struct ResultatPDF
{
    QByteArray pdf;
    bool reussi = false;
    QString raison;
    int pages = 0;
    QString fichier; // the file written, empty when none was asked
};

// Lays out one quote, invoice, deposit invoice or credit note on A4 pages: background and
// header on every page, the lines table continued across pages, then on the last page the
// mentions, the VAT breakdown, the schedule or signature box, the bank details, the totals,
// the deposit block and the footer. One renderer serves one run.
class TFacturePDF : public TPDFPrinter
{
public:
    // `facture` and `modele` must outlive the renderer; `client` may be null (a document
    // without client, or whose client was deleted): the document's own copy then serves.
    TFacturePDF(TFacture &facture, const TModele &modele, const TClient *client, int niveauMention);
    // A page with no document, addressed to `client` (letters): the header keeps the
    // company blocks and shows the client's name and address alone. Both must outlive it.
    TFacturePDF(const TModele &modele, const TClient &client);
    ~TFacturePDF() override;

    QString MessageDepassement() const override;
    // Footer of the page being closed, then background and header of the new one.
    void NouvellePage(bool Numerotation) override;

    // Draws the whole document on an output already begun; the page count.
    int Dessiner();
    // Draws a reminder letter on an output already begun (renderer made without a
    // document); the page count.
    int DessinerLettre(const LettreRelance &lettre);
    // Draws a cheque remittance slip addressed to the bank (renderer made without a
    // document, the bank as client); the page count.
    int DessinerBordereau(const TBordereau &bordereau, const ArrayEcheance &echeances);

    // --- shared by every table of the document
    int EcartTaillePolice() const;
    void PreparerTableau(TTableauPDF &Tableau) const;
    // The cell's size lowered until its text holds on one line of that width (5 points at least).
    int AjusterTaillePolice(const StructCellule &Cellule, int Largeur) const;
    // Height of the footer (0 when it is off, 60 when its text is empty); drawn ending at
    // the bottom margin with Dessiner.
    int DessinerPied(bool Dessiner);
    QString TextePied() const;

    // --- header
    int DessinerEntete();
    void PositionBloc(int Position, int &x, int &y, bool EviterLogo) const;
    int LargeurLogo() const;

    // --- body and bottom block
    std::unique_ptr<TTableauPDF> ConstruireTableauLignes();
    std::unique_ptr<TTableauPDF> ConstruireTableauTVA();
    std::unique_ptr<TTableauPDF> ConstruireTableauBanque();
    std::unique_ptr<TTableauPDF> ConstruireTableauEcheances(int Largeur);
    std::unique_ptr<TTableauPDF> ConstruireTableauTotaux();
    std::unique_ptr<TTableauPDF> ConstruireTableauAcompte(int LignesTotaux);
    // The y where the block at the bottom of the last page starts; drawn with Dessiner.
    int DessinerBasDocument(bool Dessiner);

    // "Le montant total s'élève à …" for an amount.
    static QString MontantTotalEnLettres(Currency total, const QString &devise);
    // The title of the document for the mention level.
    QString TitreDocument() const;

private:
    struct Prive;
    std::unique_ptr<Prive> d;

    void Initialiser();
    int DessinerClientSeul();
    void DessinerTexteLibre(const QString &valeur, int x, int largeurCadre, int taille, TFontStyles style, TColor couleur, bool suivre,
                            const QString &police = QString());
    void StylerLigneIntitules(TTableauPDF &t, int ligne) const;
    bool Option(int code) const;
    TColor Couleur(int index) const;
    void DessinerBlocDocument(int Position, int &x, int &y);
    void DessinerLogo(int Position, int &x, int &y);
    void DessinerBlocAdresse(int Position, int &x, int &y);
    void DessinerBlocContact(int Position, int &x, int &y);
    int DessinerBlocClient();
    struct LigneBloc
    {
        QString texte;
        int taille;
    };
    // The rows of a one-column header block (the first in the given font, bold); the width
    // of its widest text + 10.
    int RemplirBloc(TTableauPDF &bloc, const std::vector<LigneBloc> &lignes, const QString &policePremiere) const;
    // Draws a one-column header block at its anchor, `largeur` wide but kept to its room.
    void DessinerBloc(TTableauPDF &bloc, int Position, int &x, int &y, int largeur);
    int LargeurMaxBloc(int Position, int x) const;
    int HauteurTableau(TTableauPDF &Tableau);
};

// What is done to a file's whole content (the document and its annex) before it is
// written, such as the Factur-X completion; false, with the reason, writes nothing.
using CompletionPDF = std::function<bool(QByteArray &contenu, QString &raison)>;

// The rendering run of a document. Without a template, the document's own (or the default
// one) is used. With `nomFichier`, the PDF and the template's annex, completed by
// `completer` when given, are written to it through a temporary file; a missing folder is
// told and nothing is written. A missing annex is skipped (noted in the log); an
// unreadable one is left out with a warning.
ResultatPDF GenererPDF(TFacture &facture, const TModele *modele, const QString &nomFichier, int niveauMention,
                       const CompletionPDF &completer = {});

// The annex of a template as a file path (relative paths are in the settings folder).
QString CheminAnnexe(const QString &pdfAnnexe);
// `pdf` followed by the pages of the annex file; false, `pdf` unchanged and the reason
// told, when either cannot be read (damaged, protected by a password).
bool JoindreAnnexePDF(QByteArray &pdf, const QString &annexe, QString *raison = nullptr);
// The annex of the template joined for a preview: a missing file is noted in the log, an
// unreadable one warned about; the document alone comes back then.
QByteArray JoindreAnnexeApercu(const QByteArray &pdf, const QString &pdfAnnexe);
// Page count of a PDF held in memory; 0 when it cannot be read.
int NombrePagesPDF(const QByteArray &pdf);

// A reminder letter laid out on the document page with `modele`, else the reminders'
// template, else the defaults; empty when it cannot be laid out.
QByteArray RendreLettreRelance(const TModele *modele, const TClient &client, const LettreRelance &lettre);

// Installs the renderer in the document editor's, the template editor's and the reminder
// letters' hooks.
void InstallerRenduDocuments();
