/*
 * Lays out invoices, quotes, credit notes, reminder letters and cheque deposit slips as PDF pages
 * through TFacturePDF, which derives from TPDFPrinter, and writes the result to memory or to a
 * file. The constructor reads the template's colours, images and margin, and per-run values such
 * as the VAT detail and deposit amounts, into Prive. Dessiner opens the first page, and each
 * NouvellePage draws the background, the header and the footer of the page being left. Dessiner
 * then builds the lines table, measures the bottom block without drawing it, draws the lines and
 * mentions, and draws the bottom block last. GenererPDF loads what the document needs, runs one
 * printer into a buffer, and can append an annex PDF with libqpdf before saving.
 * InstallerRenduDocuments registers these renderings for the rest of the program.
 */
#include "printing/FacturePDF.h"

#include "common/Chemins.h"
#include "common/Horloge.h"
#include "common/Journal.h"
#include "common/Messages.h"
#include "common/Nombres.h"
#include "common/RTF.h"
#include "company/Client.h"
#include "company/Entreprise.h"
#include "company/ListesReference.h"
#include "documents/EditeurDocuments.h"
#include "documents/Facture.h"
#include "documents/SaisieLignes.h"
#include "payments/Bordereau.h"
#include "printing/ApercuModele.h"
#include "printing/ImagesModele.h"
#include "printing/Mentions.h"
#include "printing/Modele.h"
#include "printing/Relances.h"
#include "printing/Variables.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>

// Smart pointers of the current libqpdf interface, without the transition warning.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <cmath>

namespace {

// Floor of every font shrink in this file: the header cells, the instalment cells and the first
// cells of the totals and deposit tables never go below it.
constexpr int TaillePoliceMin = 5;

// Line texts of the values, the program's one formatter.
QString TexteMontant(Currency m)
{
    return MontantTexte(m);
}
QString TextePrixUnitaire(Currency m)
{
    return FormatMontant(QStringLiteral(",0.00##"), m);
}
QString TexteQuantite(double q)
{
    // Shortest exact decimal in the French locale: 2.5 prints "2,5" and 3.0 prints "3", so whole
    // quantities carry no decimals.
    return LocaleFrancaise().toString(q, 'g', QLocale::FloatingPointShortest);
}

// The pointer from the table is dereferenced unchecked: callers keep the column and row inside the
// table's current size.
StructCellule &Cel(TTableauPDF &t, int c, int r)
{
    return *t.Cellule(c, r);
}

// Half-even rounding of a division, as every rounding of the drawing layer.
int Moitie(int valeur)
{
    // Example: 45 gives 22.5, which rounds to 22; 47 gives 23.5, which rounds to 24.
    return ArrondiPair(valeur / 2.0);
}

// Rich text whose only formatting is its font and size (what the description editor
// stores for plain typing) prints as plain text in the cell's own style, so that every
// description reads alike; rich text with emphasis or colours keeps them.
bool RichesseSignificative(const QString &texte)
{
    // Plain text never counts as significant rich text, so the caller keeps it as it is.
    if (!EstRTF(texte))
        return false;
    // The lookahead rejects longer control words such as \bin, while \b0 still matches because a
    // digit follows. \cf0 does not match, so only a non-default colour counts.
    static const QRegularExpression marques(QStringLiteral(R"re(\\(?:b|i|ul|ulw|uld|strike|cf[1-9][0-9]*|highlight[1-9][0-9]*|pict|trowd|tab)(?![a-z]))re"));
    return marques.match(texte).hasMatch();
}

// The text a cell shows, with whether it is to be read as rich text.
void TexteCellule(StructCellule &c, const QString &texte)
{
    // Three cases: significant rich text is kept and flagged as RTF; RTF with only font and size
    // is reduced to its trimmed plain text; non-RTF text is kept as it is and not flagged.
    const bool riche = RichesseSignificative(texte);
    c.TexteStyle.RTF = riche;
    c.Texte = riche || !EstRTF(texte) ? texte : TexteRTF(texte).trimmed();
}

// Shown to the user and also returned as the failure reason when the output file's folder does not
// exist.
const QString MessageRepertoire =
    QStringLiteral("Attention votre répertoire des éditions ne semble pas correct, veuillez vérifier vos paramètres");

} // namespace

// State of one printer run, shared by the header, table and bottom-block builders.
struct TFacturePDF::Prive
{
    // The invoice and the template are held by reference and must outlive the printer. The client
    // may be null; GenererPDF passes null when the document has no client.
    Prive(TFacture &f, const TModele &m, const TClient *c, int n) : facture(f), modele(m), client(c), niveau(n) {}
    // A page without a document (letters): an empty one stands in, never drawn.
    Prive(const TModele &m, const TClient &c)
        : vide(std::make_unique<TFacture>()), facture(*vide), modele(m), client(&c), niveau(0), document(false)
    {
    }
    // Declared before `facture` on purpose: members are built in declaration order, so the empty
    // invoice exists before `facture` binds to it in the letter constructor.
    std::unique_ptr<TFacture> vide;
    TFacture &facture;
    const TModele &modele;
    // Null is allowed for documents. DessinerClientSeul dereferences it, which holds only because
    // the letter constructor sets it from a reference.
    const TClient *client;
    // Mention level: 1 and 3 retitle a normal invoice as proforma or duplicate; 2 and 3 print
    // "Facture acquittée" on a settled invoice or credit note.
    int niveau;
    // False only for letter and slip pages. The header then skips the document block and draws
    // DessinerClientSeul instead of the client block.
    bool document = true;
    // Run colours: borders, and the titles' text and fill.
    TColor bordure = 0;
    TColor texteIntitules = 0;
    TColor fondIntitules = 0;
    // Drawn at each new page, scaled to the page width; a null image draws nothing.
    QImage fond;
    QImage logo;
    // Filled only by the invoice constructor; a letter run keeps it empty.
    std::vector<RDataTVA> detailTVA;
    // Read from the dossier once per run: the bottom block is built twice.
    Currency acompte;
    Currency acompteTVA;
    // Bottom of the header of the current page, set by each NouvellePage.
    int basEntete = 0;
};

// Initialiser runs first; the VAT detail and the deposit amounts are read only by this
// constructor, so both passes of DessinerBasDocument see the same values.
TFacturePDF::TFacturePDF(TFacture &facture, const TModele &modele, const TClient *client, int niveauMention)
    : d(std::make_unique<Prive>(facture, modele, client, niveauMention))
{
    Initialiser();
    d->detailTVA = facture.RecupererDetailTVA();
    d->acompte = facture.CalculerAcompte();
    d->acompteTVA = facture.CalculerAcompteTVA();
}

TFacturePDF::TFacturePDF(const TModele &modele, const TClient &client)
    : d(std::make_unique<Prive>(modele, client))
{
    Initialiser();
}

// Template colour slots as this file uses them: 1 for body text, 8 for borders, 2 and 3 for the
// titles' text and fill, and 0 for emphasis.
void TFacturePDF::Initialiser()
{
    const TModele &modele = d->modele;
    d->bordure = Couleur(8);
    d->texteIntitules = Couleur(2);
    d->fondIntitules = Couleur(3);
    TexteStyle.Couleur = Couleur(1);
    TexteStyle.FontName = modele.Data.PolicePrincipale;
    ChargerImageModele(modele.Data.Fond, &d->fond);
    ChargerImageModele(modele.Data.Logo, &d->logo);
    // TailleMarge 0 gives a margin of 20, 2 gives 60, and any other value gives 40.
    switch (modele.Data.TailleMarge) {
    case 0: SetMarge(20); break;
    case 2: SetMarge(60); break;
    default: SetMarge(40); break;
    }
}

TFacturePDF::~TFacturePDF() = default;

QString TFacturePDF::MessageDepassement() const
{
    return QStringLiteral("Erreur : La longueur de votre descriptif a dépassé la taille maximum, vérifier !");
}

// A code is shown unless it is listed as hidden, so an empty list shows every option.
bool TFacturePDF::Option(int code) const
{
    return !d->modele.Data.ColonnesNonAffichees.contains(code);
}

TColor TFacturePDF::Couleur(int index) const
{
    const auto &c = d->modele.Data.Couleurs;
    // An index outside the template's list gives colour 0 instead of failing: Couleur(12) on ten
    // colours returns 0.
    return index >= 0 && index < c.size() ? c[index] : 0;
}

int TFacturePDF::EcartTaillePolice() const
{
    // Added to every base size: a body text of 10 + e prints at 8, 10 or 12; a title of 20 + 2e
    // prints at 16, 20 or 24.
    switch (d->modele.Data.TaillePolice) {
    case 0: return -2;
    case 2: return 2;
    default: return 0;
    }
}

void TFacturePDF::PreparerTableau(TTableauPDF &t) const
{
    // Option 17 governs every table border: when it is off, both the outer border width and the
    // cells' borders are cleared.
    if (!Option(17))
        t.SetLargeurBordureTableau(0);
    StructTexteStyle &s = t.TexteStyleDef();
    s.Couleur = Couleur(1);
    s.FontName = d->modele.Data.PolicePrincipale;
    s.FontStyles = 0;
    s.vAlign = vaMilieu;
    // Default rows are 21 high with a vertical cell margin of 5; the header blocks and totals
    // override these where they need to.
    t.SetHauteurLigneDef(21);
    StructCelluleStyle &c = t.CelluleStyleDef();
    c.CouleurBordure = d->bordure;
    c.MargeHauteur = 5;
    c.Bordure = Option(17);
}

// Shrinks the font one point at a time until the text fits on one line, within at most 15 steps.
// The result stays between TaillePoliceMin and the cell's own size, except that a size below 5 is
// raised to 5.
int TFacturePDF::AjusterTaillePolice(const StructCellule &cellule, int largeur) const
{
    const StructTexteStyle &s = cellule.TexteStyle;
    int taille = s.Taille;
    int utile = largeur;
    // Bold text with a space gets less room. At size 10 the width loses int(6.25) = 6, so a width
    // of 100 measures at 94 - 4 = 90.
    if ((s.FontStyles & fsBold) && cellule.Texte.contains(QChar(' ')))
        utile = largeur - int(taille / 2.0 * 1.25);
    // A column too narrow to measure at all gets the minimum size at once.
    if (utile - 4 <= 0)
        return TaillePoliceMin;
    for (int i = 0; i < 15 && taille > TaillePoliceMin; ++i) {
        if (CalculerNbLigneTexte(cellule.Texte, taille, s.FontStyles, s.FontName, utile - 4) < 2)
            break;
        --taille;
    }
    return std::max(TaillePoliceMin, std::min(taille, s.Taille));
}

// Resolves the height of each auto-height row before reading the total. This changes the table, so
// it must run before any layout that relies on t.height().
int TFacturePDF::HauteurTableau(TTableauPDF &t)
{
    for (int r = 0; r < t.NbLignes(); ++r)
        if (t.GetHauteurLigneAuto(r))
            t.SetHauteurLigne(r, CalculerHauteurLigneAuto(t, r));
    return t.height();
}

// ---------------------------------------------------------------------------
// Pages and footer

void TFacturePDF::NouvellePage(bool Numerotation)
{
    // The footer of the page being closed is drawn here, before a new page starts. The last page's
    // footer is drawn by its caller.
    if (PageEnCours())
        DessinerPied(true);
    TPDFPrinter::NouvellePage(Numerotation);
    if (!d->fond.isNull() && d->fond.width() > 0) {
        // Keeps the image's proportions at page width. Example: an image 1000 wide and 1414 high
        // on a width of 600 gets a height of int(1414 × 600 / 1000) = 848.
        const int h = int(double(d->fond.height()) * Largeur() / d->fond.width());
        DessinerImage(d->fond, QRect(0, 0, Largeur(), h), true);
    }
    // The header is redrawn on every page, and the writing cursor starts one margin below it at
    // the left margin.
    d->basEntete = DessinerEntete();
    Sety(d->basEntete + Marge());
    Setx(Marge());
}

// Builds the footer from the company settings in a fixed order; each option code gates one part.
// Every part after the name starts with " - ", and empty fields are left out.
QString TFacturePDF::TextePied() const
{
    const RDataParamEntreprise &e = Entreprise().Data;
    QString t;
    if (Option(10))
        t += e.RaisonSociale;
    if (Option(11)) {
        t += QStringLiteral(" - ") + e.Adresse1;
        if (!e.Adresse2.isEmpty())
            t += QStringLiteral(", ") + e.Adresse2;
        t += QStringLiteral(", ") + e.CodePostal + QStringLiteral(" ") + e.Ville;
    }
    if (Option(12)) {
        if (!e.Tel.isEmpty())
            t += QStringLiteral(" - Tel : ") + e.Tel;
        if (!e.Fax.isEmpty())
            t += QStringLiteral(" - Fax : ") + e.Fax;
        if (!e.Portable.isEmpty())
            t += QStringLiteral(" - Portable : ") + e.Portable;
        if (!e.Email.isEmpty())
            t += QStringLiteral(" - ") + e.Email;
        if (!e.SiteWeb.isEmpty())
            t += QStringLiteral(" - ") + e.SiteWeb + QStringLiteral(" ");
    }
    // The capital appears only when it is non-zero and option 20 is on.
    if (!e.MontantCapital.isZero() && Option(20))
        t += QStringLiteral(" - ") + e.FormeJuridique + QStringLiteral(" au capital ") + e.LibelleCapital
             + QStringLiteral(" de ") + MontantEntier(e.MontantCapital);
    if (Option(21))
        t += QStringLiteral(" - SIRET ") + (e.Siret.isEmpty() ? QStringLiteral("[En cours d'immatriculation]") : e.Siret);
    if (Option(36)) {
        if (!e.RCS.isEmpty())
            t += QStringLiteral(" - RCS ") + e.RCS;
        if (!e.RM.isEmpty())
            t += QStringLiteral(" - RM ") + e.RM;
        if (!e.APE.isEmpty() && Option(22))
            t += QStringLiteral(" - NAF ") + e.APE;
        if (AfficherTVA(&d->modele) && Option(19)) {
            const QString n = e.NumTVAIntra;
            // A VAT number shorter than 5 characters prints the registration placeholder. A longer
            // one is split after its fourth character: "ABCD123" prints as "ABCD 123".
            t += n.size() < 5 ? QStringLiteral(" - N° TVA [En cours d'immatriculation]")
                              : QStringLiteral(" - N° TVA ") + n.left(4) + QStringLiteral(" ") + n.mid(4);
        }
    }
    if (Option(13) || Option(27)) {
        // The default bank is read only when a bank option is on.
        const TBanque banque = BanqueDefaut(false);
        const RDataBanque &b = banque.Data;
        if (Option(13)) {
            // A RIB equal to "---" and an IBAN equal to "-" are left out, like empty ones.
            if (!b.RIB.isEmpty() && b.RIB != QLatin1String("---"))
                t += QStringLiteral(" - RIB ") + b.RIB;
            if (!b.Domiciliation.isEmpty())
                t += QStringLiteral(" - Domiciliation : ") + b.Domiciliation;
        }
        if (Option(27)) {
            if (!b.IBAN.isEmpty() && b.IBAN != QLatin1String("-"))
                t += QStringLiteral(" - IBAN ") + b.IBAN;
            if (!b.BIC.isEmpty())
                t += QStringLiteral(" - BIC ") + b.BIC;
        }
    }
    // A footer whose first parts are off would begin with its separator.
    if (t.startsWith(QStringLiteral(" - ")))
        t.remove(0, 3);
    // Trimming also removes the space left after the web site part.
    return t.trimmed();
}

// Returns the footer height whether or not it draws: 0 when option 26 is off, 60 when the text is
// empty, and otherwise the measured height of the text at 7 + e over the usable width. The
// non-drawing call is how the lines table and the bottom block reserve room.
int TFacturePDF::DessinerPied(bool dessiner)
{
    if (!Option(26))
        return 0;
    const QString texte = TextePied();
    StructTexteStyle s;
    s.Taille = 7 + EcartTaillePolice();
    s.Couleur = Couleur(1);
    s.hAlign = haCentre;
    s.vAlign = vaMilieu;
    const int largeur = Largeur() - 2 * Marge();
    const int h = texte.isEmpty() ? 60 : CalculerHauteurTexte(texte, s.Taille, s.FontStyles, s.FontName, largeur);
    if (dessiner && !texte.isEmpty())
        DessinerTexte(texte, s, QRect(Marge(), Hauteur() - Marge() - h, largeur, h), false);
    return h;
}

// ---------------------------------------------------------------------------
// Header

int TFacturePDF::LargeurLogo() const
{
    // A null logo or one of zero height takes no room in any layout.
    if (d->logo.isNull() || d->logo.height() <= 0)
        return 0;
    // Scaled to a height of 90: a logo 400 wide and 200 high gets a width of 180.
    const int w = int(double(d->logo.width()) * 90 / d->logo.height());
    // A very wide logo would take the header: half the usable width at most.
    return std::min(w, (Largeur() - 2 * Marge()) / 2);
}

// Anchors the header slots: 0 top left, 1 top centre, 2 top right, where x is the right edge, and
// 3 on the left 145 below the top margin. Any other value leaves x and y as they were.
void TFacturePDF::PositionBloc(int Position, int &x, int &y, bool EviterLogo) const
{
    switch (Position) {
    case 0: x = Marge(); y = Marge(); break;
    case 1: x = ArrondiPair(Largeur() / 2.0); y = Marge(); break;
    case 2: x = Largeur() - Marge(); y = Marge(); break;
    case 3: x = Marge(); y = Marge() + 145; break;
    default: return;
    }
    // When the block shares the logo's slot, it moves clear of the logo plus a 10 gap. Example: a
    // 180 logo on the right moves the anchor 190 to the left; on the left, 190 to the right; in
    // the centre, 95 to the left.
    if (EviterLogo && Position == d->modele.Data.BlocLogo && !d->logo.isNull()) {
        const int w = LargeurLogo();
        if (Position == 2)
            x -= w + 10;
        else if (Position == 1)
            x -= ArrondiPair((w + 10) / 2.0);
        else
            x += w + 10;
    }
}

// The room of a header block: it stops before the client block (whose anchor stays, for
// envelope windows) and before the middle of the page when anchored at a side.
int TFacturePDF::LargeurMaxBloc(int Position, int x) const
{
    // Client block's left edge, the same 370 from the right used by DessinerBlocClient.
    const int utile = Largeur() - 2 * Marge();
    const int clientX = Largeur() - Marge() - 370;
    // Example with page width 800 and margin 40 (usable width 720, client edge 390): slot 0 at x
    // 40 gets min(380, 520) - 40 = 340; slot 1 gets 240; slot 2 at x 760 gets 760 - 405 = 355.
    // Every room is at least 60.
    switch (Position) {
    case 0:
    case 3: return std::max(60, std::min(clientX - 10, Marge() + utile * 2 / 3) - x);
    case 1: return std::max(60, utile / 3);
    case 2: return std::max(60, x - (Marge() + utile / 2 + 5));
    default: return utile;
    }
}

void TFacturePDF::DessinerBloc(TTableauPDF &bloc, int Position, int &x, int &y, int largeur)
{
    // A little slack: wrapped measures of bold text are a few units wider than its advance.
    largeur = std::min(largeur + 6, LargeurMaxBloc(Position, x));
    bloc.SetLargeurColonne(0, largeur);
    for (int r = 0; r < bloc.NbLignes(); ++r)
        bloc.SetHauteurLigneAuto(r, true);
    // A right anchor becomes the block's left edge by moving left the full width, and a centre
    // anchor by half. x is updated even when the block is empty, so the next block sharing the
    // slot starts from it.
    if (Position == 2)
        x -= largeur;
    else if (Position == 1)
        x -= Moitie(largeur);
    if (bloc.NbLignes() == 0)
        return;
    int px = x;
    // A copy of x is passed so that x stays at the block's left edge, while y goes to
    // DessinerTableau by reference and DessinerEntete reads it as the block's bottom.
    DessinerTableau(bloc, px, y, true, true, true, true, false, true);
}

QString TFacturePDF::TitreDocument() const
{
    const RDataFacture &f = d->facture.Data;
    QString titre;
    // A normal invoice takes the template's own label unless it is a draft. Unknown types use
    // "Devis" for templates of type 0 or 1 and "Facture" otherwise.
    switch (f.TypeFacture) {
    case TypeDevis: titre = QStringLiteral("Devis"); break;
    case TypeFactureNormale:
        titre = d->facture.Brouillon() ? QStringLiteral("Facture Brouillon") : d->modele.Data.LibelleFacture;
        break;
    case TypeFactureAcompte: titre = QStringLiteral("Facture d'acompte"); break;
    case TypeAvoir:
    case TypeAvoirAcompte: titre = QStringLiteral("Avoir"); break;
    default:
        titre = d->modele.Data.TypeModele <= 1 ? QStringLiteral("Devis") : QStringLiteral("Facture");
        break;
    }
    // Mention levels 1 and 3 override the title of a normal invoice: a draft becomes a proforma,
    // anything else a duplicate.
    if (f.TypeFacture == TypeFactureNormale && (d->niveau == 1 || d->niveau == 3))
        titre = d->facture.Brouillon() ? QStringLiteral("Facture Proforma") : QStringLiteral("Facture DUPLICATA");
    return titre;
}

void TFacturePDF::DessinerBlocDocument(int Position, int &x, int &y)
{
    const RDataFacture &f = d->facture.Data;
    const RDataModele &m = d->modele.Data;
    const int e = EcartTaillePolice();
    std::vector<LigneBloc> lignes;
    QString titre = TitreDocument();
    // With a logo wider than 90 in the centre slot and this block on the right, the room is
    // narrow, so only the title's first space becomes a line break: "Facture Brouillon" prints on
    // two lines.
    if (titre.contains(QChar(' ')) && m.BlocLogo == 1 && m.BlocFacture == 2 && LargeurLogo() > 90)
        titre.replace(titre.indexOf(QChar(' ')), 1, QChar('\n'));
    lignes.push_back({titre, 20 + 2 * e});
    lignes.push_back({QStringLiteral("n° : ") + f.Numero, 12 + e});
    lignes.push_back({QStringLiteral("Date : ") + DateTexte(f.DateEmission), 12 + e});
    if (!f.CodeClient.isEmpty())
        lignes.push_back({QStringLiteral("Numéro client : ") + f.CodeClient, 12 + e});
    // The mandate reference prints only when the client has a SEPA identifier and the document's
    // payment mode is a direct debit. An unknown mode index of -1 skips it.
    if (d->client && !d->client->Data.SepaIdentifiant.isEmpty()) {
        const int i = IndexModeReglement(f.REF_ModeReglement);
        if (i >= 0 && ListeModeReglement()[size_t(i)]->Data.TypePrelevement)
            lignes.push_back({QStringLiteral("RUM : ") + d->client->Data.SepaIdentifiant, 12 + e});
    }
    if (AfficherTVA(&d->modele) && !f.NumeroTVA.isEmpty())
        lignes.push_back({QStringLiteral("N° TVA ") + f.NumeroTVA, 10 + e});

    TTableauPDF bloc;
    bloc.SetLargeurBordureTableau(0);
    bloc.SetHauteurLigneDef(21);
    bloc.TexteStyleDef().FontName = m.PolicePrincipale;
    bloc.CelluleStyleDef().Bordure = false;
    // RemplirBloc fills the rows and returns the widest text plus 10, which DessinerBloc then caps
    // by the slot's room.
    DessinerBloc(bloc, Position, x, y, RemplirBloc(bloc, lignes, m.PoliceTitre));
}

int TFacturePDF::RemplirBloc(TTableauPDF &bloc, const std::vector<LigneBloc> &lignes, const QString &policePremiere) const
{
    bloc.SetNbColonnes(1);
    bloc.SetNbLignes(int(lignes.size()));
    int largeur = 0;
    for (int r = 0; r < int(lignes.size()); ++r) {
        StructCellule &c = Cel(bloc, 0, r);
        c.Texte = lignes[size_t(r)].texte;
        c.TexteStyle.Taille = lignes[size_t(r)].taille;
        c.TexteStyle.Couleur = r == 0 ? Couleur(0) : Couleur(1);
        // The first row's font and bold style are set before it is measured, so its width is that
        // of the title font.
        if (r == 0) {
            c.TexteStyle.FontName = policePremiere;
            c.TexteStyle.FontStyles |= fsBold;
        }
        largeur = std::max(largeur, CalculerLongeurTexte(c.Texte, c.TexteStyle.Taille, c.TexteStyle.FontStyles,
                                                         c.TexteStyle.FontName) + 10);
    }
    return largeur;
}

void TFacturePDF::DessinerLogo(int Position, int &x, int &y)
{
    if (d->logo.isNull())
        return;
    const int w = LargeurLogo();
    // Anchored like the text blocks: a right anchor moves left by the logo width, a centre anchor
    // by half of it.
    if (Position == 2)
        x -= w;
    else if (Position == 1)
        x -= Moitie(w);
    // A logo capped in width keeps its proportions.
    const int h = std::min(90, int(double(w) * d->logo.height() / std::max(1, d->logo.width()) + 0.5));
    // Option 33 draws a frame one unit larger than the image on each side before the image is
    // drawn over it.
    if (Option(33)) {
        StructCellule cadre;
        InitialiserCellule(cadre);
        cadre.Cadre = CadreGDI(0, 0, w + 1, h + 1);
        cadre.CelluleStyle.CouleurBordure = d->bordure;
        int px = x, py = y;
        DessinerCellule(cadre, px, py, false, false, false);
    }
    DessinerImage(d->logo, QRect(x, y, w, h), true);
    // x moves past the logo, so a right-anchored logo leaves x back at its anchor. y is unchanged;
    // DessinerEntete reserves 90 below the logo's top itself.
    x += w;
}

void TFacturePDF::DessinerBlocAdresse(int Position, int &x, int &y)
{
    const RDataParamEntreprise &en = Entreprise().Data;
    const int e = EcartTaillePolice();
    std::vector<LigneBloc> lignes;
    if (Option(7)) {
        QString nom = en.NomCommercial;
        // Without a trade name, the legal name is printed, preceded by the legal form when option
        // 23 is on and a form is set.
        if (nom.isEmpty())
            nom = (Option(23) && !en.FormeJuridique.isEmpty() ? en.FormeJuridique + QStringLiteral(" ") : QString())
                  + en.RaisonSociale;
        lignes.push_back({nom, 12 + e});
    }
    if (Option(34) && !en.Activite.isEmpty())
        lignes.push_back({en.Activite, 12 + e});
    if (Option(8)) {
        lignes.push_back({en.Adresse1, 12 + e});
        if (!en.Adresse2.isEmpty())
            lignes.push_back({en.Adresse2, 12 + e});
        lignes.push_back({en.CodePostal + QStringLiteral(" ") + en.Ville, 12 + e});
    }
    if (Option(18))
        lignes.push_back({QStringLiteral("Siret : ")
                              + (en.Siret.isEmpty() ? QStringLiteral("[En cours d'immatriculation]") : en.Siret),
                          10 + e});
    TTableauPDF bloc;
    // Starts from the run's table defaults, then turns borders off, tightens rows to a margin of
    // 2, and makes every line bold and top-aligned.
    PreparerTableau(bloc);
    bloc.SetLargeurBordureTableau(0);
    bloc.CelluleStyleDef().Bordure = false;
    bloc.CelluleStyleDef().MargeHauteur = 2;
    bloc.TexteStyleDef().FontStyles = fsBold;
    bloc.TexteStyleDef().vAlign = vaHaut;
    DessinerBloc(bloc, Position, x, y, RemplirBloc(bloc, lignes, d->modele.Data.PolicePrincipale));
}

void TFacturePDF::DessinerBlocContact(int Position, int &x, int &y)
{
    const RDataParamEntreprise &en = Entreprise().Data;
    QStringList textes;
    if (Option(9)) {
        // Labels print in this fixed order; an empty value drops its whole line.
        const std::pair<const char *, const QString *> champs[] = {
            {"Tel. : ", &en.Tel}, {"Port. : ", &en.Portable}, {"Fax : ", &en.Fax},
            {"Email : ", &en.Email}, {"Site web : ", &en.SiteWeb}};
        for (const auto &[libelle, valeur] : champs)
            if (!valeur->isEmpty())
                textes << QString::fromUtf8(libelle) + *valeur;
    }
    if (Option(24) && !en.NomResponsable.isEmpty()) {
        QString t = en.CiviliteResponsable.isEmpty() ? QString() : en.CiviliteResponsable + QStringLiteral(" ");
        t += en.NomResponsable;
        if (!en.FonctionResponsable.isEmpty())
            t += QStringLiteral(" - ") + en.FonctionResponsable;
        textes << t;
    }
    TTableauPDF bloc;
    bloc.SetLargeurBordureTableau(0);
    bloc.TexteStyleDef().FontName = d->modele.Data.PolicePrincipale;
    bloc.TexteStyleDef().Taille = 10 + EcartTaillePolice();
    bloc.TexteStyleDef().Couleur = Couleur(1);
    bloc.TexteStyleDef().vAlign = vaMilieu;
    bloc.CelluleStyleDef().Bordure = false;
    // Rows of 21 units; a row wrapped in a narrow room grows with its text.
    bloc.CelluleStyleDef().MargeHauteur = std::max(0, 21 - HauteurTexte(QStringLiteral("X"), bloc.TexteStyleDef()));
    bloc.SetNbColonnes(1);
    bloc.SetNbLignes(int(textes.size()));
    int largeur = 0;
    for (int r = 0; r < textes.size(); ++r) {
        Cel(bloc, 0, r).Texte = textes[r];
        largeur = std::max(largeur, CalculerLongeurTexte(textes[r], bloc.TexteStyleDef().Taille, 0,
                                                         bloc.TexteStyleDef().FontName) + 10);
    }
    DessinerBloc(bloc, Position, x, y, largeur);
}

int TFacturePDF::DessinerBlocClient()
{
    const RDataFacture &f = d->facture.Data;
    const int e = EcartTaillePolice();
    QStringList lignes;
    lignes << (f.Civilite.isEmpty() ? f.Nom : f.Civilite + QStringLiteral(" ") + f.Nom);
    if (d->client && d->client->Data.VoirResponsableSurEdition) {
        const RDataClient &c = d->client->Data;
        QString t = c.ResponsableCivilite + QStringLiteral(" ") + c.ResponsableNom;
        if (!c.ResponsableFonction.isEmpty())
            t += QStringLiteral(" - ") + c.ResponsableFonction;
        lignes << t.trimmed();
    }
    lignes << f.Adresse1;
    if (!f.Adresse2.isEmpty())
        lignes << f.Adresse2;
    // The country, when set, follows the town in brackets.
    lignes << f.CodePostal + QStringLiteral(" ") + f.Ville
                  + (f.Pays.isEmpty() ? QString() : QStringLiteral(" (") + f.Pays + QStringLiteral(")"));
    const bool devis = f.TypeFacture == TypeDevis;

    TTableauPDF bloc;
    PreparerTableau(bloc);
    // Option 28 frames the client block with a border of width 1 in colour 9; the cells themselves
    // stay unbordered.
    bloc.SetLargeurBordureTableau(Option(28) ? 1 : 0);
    bloc.CelluleStyleDef().CouleurBordure = Couleur(9);
    bloc.CelluleStyleDef().Bordure = false;
    bloc.CelluleStyleDef().MargeHauteur = 3;
    bloc.TexteStyleDef().FontStyles = fsBold;
    bloc.TexteStyleDef().Taille = 10 + e;
    bloc.TexteStyleDef().Couleur = Couleur(1);
    bloc.SetNbColonnes(1);
    // A quote gets two more rows than it has address lines.
    bloc.SetNbLignes(int(lignes.size()) + (devis ? 2 : 0));
    for (int r = 0; r < lignes.size(); ++r) {
        StructCellule &c = Cel(bloc, 0, r);
        c.Texte = lignes[r];
        // Inside a frame the texts keep off its edge.
        if (Option(28))
            c.Texte = c.Texte.isEmpty() ? c.Texte : QStringLiteral(" ") + c.Texte;
        if (r == 0) {
            c.TexteStyle.FontName = d->modele.Data.PoliceTitre;
            c.TexteStyle.Taille = 12 + e;
            c.TexteStyle.Couleur = Couleur(0);
        }
    }
    for (int r = 0; r < bloc.NbLignes(); ++r)
        bloc.SetHauteurLigneAuto(r, true);
    // Fixed place and width, so the address lands in the same spot whatever the header holds: 370
    // from the right edge, 165 below the top margin, 300 wide.
    bloc.SetLargeurColonne(0, 300);
    int x = Largeur() - Marge() - 370;
    int y = Marge() + 165;
    DessinerTableau(bloc, x, y, true, true, true, true, false, true);
    // The quote's validity line goes 10 below the block, one line in bold at size 9, at most 400
    // wide, and then y moves a further 15 down.
    if (devis) {
        y += 10;
        StructCellule c;
        InitialiserCellule(c);
        c.Cadre = CadreGDI(0, 0, std::min(400, Largeur() - Marge() - x), 20);
        c.CelluleStyle.Bordure = false;
        c.TexteStyle.Taille = 9;
        c.TexteStyle.FontStyles = fsBold;
        c.TexteStyle.Couleur = Couleur(1);
        c.Texte = QStringLiteral("Devis valable jusqu'au ") + DateTexte(f.DateValidite);
        int px = x;
        DessinerCellule(c, px, y, true, false, true);
        y += 15;
    }
    return y;
}

// Draws the header in a fixed order: document block, logo, company address, contact, then the
// client. x and y carry over from block to block, and any slot value outside 0 to 3 leaves them
// where the previous block put them. Returns the lowest bottom among all the blocks.
int TFacturePDF::DessinerEntete()
{
    const RDataModele &m = d->modele.Data;
    int x = Marge(), y = Marge();
    int bas = Marge();
    if (d->document) {
        PositionBloc(m.BlocFacture, x, y, true);
        DessinerBlocDocument(m.BlocFacture, x, y);
        bas = std::max(bas, y);
    }
    PositionBloc(m.BlocLogo, x, y, false);
    const int T = y;
    DessinerLogo(m.BlocLogo, x, y);
    // The logo does not move y, so its reserved depth of 90 from its top is counted here.
    if (!d->logo.isNull())
        bas = std::max(bas, T + 90);
    if (Option(25)) {
        PositionBloc(m.BlocAdresse1, x, y, true);
        DessinerBlocAdresse(m.BlocAdresse1, x, y);
        // When the contact block shares the address block's slot, it continues below the address
        // block. The cases below only correct x, because DessinerBloc left x at the address
        // block's left edge.
        if (m.BlocAdresse2 != m.BlocAdresse1) {
            PositionBloc(m.BlocAdresse2, x, y, true);
        } else if (m.BlocAdresse2 == m.BlocLogo) {
            // In the logo's slot on the left, the shift made for the logo is undone, and the
            // contact block drops to at least 100 below the logo's top so that it clears it.
            const int w = LargeurLogo();
            if (m.BlocAdresse2 == 2)
                x = Largeur() - Marge();
            else if (m.BlocAdresse2 == 1)
                x -= ArrondiPair((w + 10) / 2.0);
            else if (w >= 1) {
                x -= w + 10;
                y = std::max(y, T + 100);
            }
        } else if (m.BlocAdresse2 == 2) {
            // Continuing below a right-anchored block: anchored at its right edge again.
            x = Largeur() - Marge();
        }
        DessinerBlocContact(m.BlocAdresse2, x, y);
    }
    bas = std::max(bas, y);
    // Restores the run's body font before the client block, which is drawn last.
    TexteStyle.FontName = m.PolicePrincipale;
    return std::max(bas, d->document ? DessinerBlocClient() : DessinerClientSeul());
}

// The addressee of a page without a document: name and address, one line each.
int TFacturePDF::DessinerClientSeul()
{
    // d->client is dereferenced unchecked; only the letter constructor, which sets it from a
    // reference, leads here.
    const RDataClient &c = d->client->Data;
    const int e = EcartTaillePolice();
    StructTexteStyle titre;
    titre.FontName = d->modele.Data.PoliceTitre;
    titre.Taille = 12 + e;
    titre.FontStyles = fsBold;
    titre.Couleur = Couleur(0);
    StructTexteStyle adresse;
    adresse.FontName = d->modele.Data.PolicePrincipale;
    adresse.Taille = 10 + e;
    adresse.Couleur = Couleur(1);
    // The name and the responsible person's line use the title style; the address lines use the
    // body style.
    QList<std::pair<QString, const StructTexteStyle *>> lignes{{c.Nom, &titre}};
    if (c.VoirResponsableSurEdition) {
        QString t = c.ResponsableCivilite + QStringLiteral(" ") + c.ResponsableNom;
        if (!c.ResponsableFonction.isEmpty())
            t += QStringLiteral(" - ") + c.ResponsableFonction;
        lignes.append({t.trimmed(), &titre});
    }
    lignes.append({c.Adresse1, &adresse});
    if (!c.Adresse2.isEmpty())
        lignes.append({c.Adresse2, &adresse});
    // Trimmed so that a missing postcode or town leaves no stray space.
    lignes.append({(c.CodePostal + QStringLiteral(" ") + c.Ville).trimmed(), &adresse});
    const int gauche = Largeur() - Marge() - 270;
    int y = Marge() + 165;
    for (const auto &[texte, style] : lignes) {
        int x = gauche;
        // Each line is drawn at the same left edge, 270 from the right, and y moves down after
        // each one; the final y is the block's bottom.
        DessinerTexte(texte, *style, x, y, true);
    }
    return y;
}

// ---------------------------------------------------------------------------
// Lines table

std::unique_ptr<TTableauPDF> TFacturePDF::ConstruireTableauLignes()
{
    TFacture &f = d->facture;
    const RDataModele &m = d->modele.Data;
    const int e = EcartTaillePolice();
    // A deposit invoice hides quantity, unit, price, discount, comments and article codes, keeping
    // only labels, amounts and VAT.
    const bool acompte = f.Data.TypeFacture == TypeFactureAcompte;
    const bool tva = AfficherTVA(&d->modele);
    const bool ttc = m.TypeDocument == 2;

    bool remise = false;
    for (const auto &l : f.LignesFacture)
        remise = remise || l->Data.Remise != 0;
    enum Col { Libelle, Qte, Unite, PU, Remise, Montant, TVA, TTC, NbCol };
    bool montre[NbCol];
    montre[Libelle] = true;
    montre[Qte] = !acompte && Option(1);
    montre[Unite] = !acompte && Option(32);
    montre[PU] = !acompte && Option(3);
    // The discount column shows when any line has a discount, or when the document has no number
    // yet.
    montre[Remise] = !acompte && Option(2) && (remise || f.Data.Numero.isEmpty());
    // The VAT column is dropped only for a deposit invoice without VAT.
    montre[TVA] = tva && !(acompte && f.Data.TotalTVA.isZero());
    montre[Montant] = !ttc;
    montre[TTC] = ttc;
    const bool description = Option(4);
    const bool commentaires = !acompte && Option(5);
    const bool codes = !acompte && Option(6);

    // Widths of quantities and units in the body's font.
    const QString police = m.PolicePrincipale;
    int q = 0, u = 0;
    for (const auto &l : f.LignesFacture) {
        if (!l->isLigneArticle())
            continue;
        // Only article lines are measured. Widths use the body size 10 + e in the regular style.
        q = std::max(q, CalculerLongeurTexte(TexteQuantite(l->Data.Quantite), 10 + e, 0, police));
        u = std::max(u, CalculerLongeurTexte(l->Data.Unite, 10 + e, 0, police));
    }
    // The quantity column keeps 55 unless its widest text reaches 40; at 48 it becomes 58. The
    // unit column is at least 55, and the other columns have fixed widths.
    int largeurs[NbCol] = {0, q < 40 ? 55 : q + 10, std::max(55, u + 10), 85, 50, 80, 55, 80};
    const QString titres[NbCol] = {
        QStringLiteral("Libellé"),
        QStringLiteral("Qté"),
        QStringLiteral("Unité"),
        ttc ? QStringLiteral("PU TTC") : (tva ? QStringLiteral("PU HT") : QStringLiteral("PU")),
        QStringLiteral("% Rem"),
        tva && montre[TVA] ? QStringLiteral("Montant HT") : QStringLiteral("Montant"),
        QStringLiteral("TVA"),
        tva && montre[TVA] ? QStringLiteral("TTC") : QStringLiteral("Montant")};

    const int utile = Largeur() - 2 * Marge();
    // The label's remaining room: each shown column costs its width minus 1, since neighbouring
    // columns share a border. Example: 720 usable with quantity 55, unit 55, price 85, amount 80
    // and VAT 55 leaves 720 - 325 = 395.
    auto reste = [&] {
        int r = utile;
        for (int c = 1; c < NbCol; ++c)
            if (montre[c])
                r -= largeurs[c] - 1;
        return r;
    };
    // A long unit or quantity would leave the label no room: the label keeps a third of
    // the table, those two columns wrap their text.
    if (reste() < utile / 3) {
        for (Col c : {Unite, Qte}) {
            if (!montre[c])
                continue;
            const int manque = utile / 3 - reste();
            if (manque <= 0)
                break;
            largeurs[c] = std::max(55, largeurs[c] - manque);
        }
    }
    largeurs[Libelle] = reste();

    // Maps each logical column to its table column, or to -1 when it is hidden; the shown columns
    // keep their order.
    int index[NbCol];
    int nbCol = 0;
    for (int c = 0; c < NbCol; ++c)
        index[c] = montre[c] ? nbCol++ : -1;

    auto t = std::make_unique<TTableauPDF>();
    // Gives the table the footer height, measured without drawing.
    t->SetHauteurPiedPage(DessinerPied(false));
    PreparerTableau(*t);
    t->CelluleStyleDef().CouleurBordure = Couleur(8);
    t->TexteStyleDef().Taille = 10 + e;
    t->SetNbColonnes(nbCol);
    // At most one header row plus two rows per document line (the line and its description). The
    // count is cut to the rows actually used at the end.
    t->SetNbLignes(1 + 2 * int(f.LignesFacture.size()));
    for (int c = 0; c < NbCol; ++c)
        if (index[c] >= 0)
            t->AjouterEntete(index[c], titres[c], largeurs[c]);
    for (int c = 0; c < nbCol; ++c) {
        StructCellule &cel = Cel(*t, c, 0);
        cel.CelluleStyle.Remplissage = true;
        cel.CelluleStyle.CouleurCellule = d->fondIntitules;
        cel.CelluleStyle.Bordure = Option(17);
        cel.CelluleStyle.CouleurBordure = Couleur(8);
        cel.CelluleStyle.EpaisseurBordure = 3;
        cel.TexteStyle.Couleur = d->texteIntitules;
        cel.TexteStyle.hAlign = haCentre;
        cel.TexteStyle.FontStyles = fsBold;
        cel.TexteStyle.Taille = 10 + e;
        // The size is set before shrinking because AjusterTaillePolice starts from the cell's own
        // size. A long title such as "Montant HT" shrinks to fit a narrow column.
        cel.TexteStyle.Taille = AjusterTaillePolice(cel, t->GetLargeurColonne(c));
    }

    int ligne = 1;
    int categorie = 0;
    // Hidden columns give null, so droite skips them without error. The label column is always
    // shown, which makes dereferencing cellule(Libelle) below sound.
    auto cellule = [&](Col c) -> StructCellule * { return index[c] >= 0 ? t->Cellule(index[c], ligne) : nullptr; };
    auto droite = [&](Col c, const QString &texte) {
        if (StructCellule *x = cellule(c)) {
            x->Texte = texte;
            x->TexteStyle.hAlign = haDroite;
        }
    };
    for (const auto &lp : f.LignesFacture) {
        const RDataLigneFacture &l = lp->Data;
        if (lp->isCategorie()) {
            // The heading's type is remembered and governs the article lines that follow it, until
            // the next heading.
            categorie = l.TypeLigne;
            for (int c = 0; c < nbCol; ++c) {
                Cel(*t, c, ligne).CelluleStyle.Remplissage = true;
                Cel(*t, c, ligne).CelluleStyle.CouleurCellule = Couleur(4);
            }
            StructCellule &lib = *cellule(Libelle);
            lib.Texte = l.Libelle;
            lib.TexteStyle.FontStyles = fsBold;
            lib.TexteStyle.Taille = 11 + 2 * e;
            // A heading without subtotal prints its label in colour 0 and no amount. Other
            // headings show their subtotal, which GenererPDF computed before the run.
            if (l.TypeLigne == CategorieSansSousTotal)
                lib.TexteStyle.Couleur = Couleur(0);
            else
                droite(ttc ? TTC : Montant, TexteMontant(ttc ? l.PrixTTC : l.PrixUnitaire));
            t->SetHauteurLigneAuto(ligne++, true);
            continue;
        }
        if (l.TypeLigne == LigneCommentaire) {
            if (!commentaires)
                continue;
            StructCellule &lib = *cellule(Libelle);
            TexteCellule(lib, l.Description);
            lib.TexteStyle.FontStyles = fsItalic;
            lib.TexteStyle.Couleur = Couleur(0);
            lib.TexteStyle.vAlign = vaHaut;
            lib.CelluleStyle.Bordure = false;
            t->SetHauteurLigneAuto(ligne++, true);
            continue;
        }
        if (l.TypeLigne == LigneArticle || l.TypeLigne == LigneLibre) {
            // A heading that hides its detail drops its article and free lines, descriptions
            // included; later comment lines still print.
            if (categorie == CategorieCacherDetail)
                continue;
            StructCellule &lib = *cellule(Libelle);
            lib.Texte = codes ? l.CodeArticle + QStringLiteral(" - ") + l.Libelle : l.Libelle;
            droite(Qte, TexteQuantite(l.Quantite));
            droite(Unite, l.Unite);
            // Under a heading without price detail, the price, discount, amount, VAT and total
            // cells stay empty.
            if (categorie != CategorieSansDetailPrix) {
                droite(PU, TextePrixUnitaire(ttc ? l.PrixUnitaireTTC : l.PrixUnitaire));
                // A zero discount leaves its cell blank even when the column is shown.
                if (l.Remise != 0)
                    droite(Remise, NombreTexte(l.Remise));
                droite(Montant, TexteMontant(l.PrixHT));
                droite(TVA, NombreTexte(l.TauxTVA, QStringLiteral(" %")));
                droite(TTC, TexteMontant(l.PrixTTC));
            }
            t->SetHauteurLigneAuto(ligne++, true);
            // The description takes its own row, in the label column only, at 8 + e in italics
            // without border.
            if (!l.Description.isEmpty() && description) {
                StructCellule &desc = *cellule(Libelle);
                TexteCellule(desc, l.Description);
                desc.TexteStyle.FontStyles = fsItalic;
                desc.TexteStyle.Taille = 8 + e;
                desc.TexteStyle.Couleur = Couleur(0);
                desc.TexteStyle.vAlign = vaHaut;
                desc.CelluleStyle.Bordure = false;
                t->SetHauteurLigneAuto(ligne++, true);
            }
            continue;
        }
        // A line of any other type leaves one blank row.
        ++ligne; // an unknown kind of line: an empty row
    }
    // Trims the rows reserved but not used by skipped lines or missing descriptions.
    t->SetNbLignes(ligne);
    return t;
}

// ---------------------------------------------------------------------------
// Bottom tables

std::unique_ptr<TTableauPDF> TFacturePDF::ConstruireTableauTVA()
{
    std::vector<const RDataTVA *> taux;
    // Rates with a zero base are left out, so a table with 2 rows has no rate at all, which
    // DessinerBasDocument tests.
    for (const RDataTVA &v : d->detailTVA)
        if (!v.Base.isZero())
            taux.push_back(&v);
    auto t = std::make_unique<TTableauPDF>();
    PreparerTableau(*t);
    t->SetNbColonnes(4);
    t->SetNbLignes(2 + int(taux.size()));
    // Four columns of 100; the table's width also sizes the schedule and signature tables.
    for (int c = 0; c < 4; ++c)
        t->SetLargeurColonne(c, 100);
    StructCellule &titre = Cel(*t, 0, 0);
    titre.Texte = QStringLiteral("Détail de la TVA");
    for (int c = 0; c < 4; ++c) {
        StructCellule &x = Cel(*t, c, 0);
        x.CelluleStyle.Remplissage = true;
        x.CelluleStyle.CouleurCellule = d->fondIntitules;
        x.CelluleStyle.Bordure = Option(17);
    }
    titre.TexteStyle.FontStyles = fsBold;
    titre.TexteStyle.hAlign = haCentre;
    titre.TexteStyle.Couleur = d->texteIntitules;
    // The title spans all four columns of the first row.
    t->FusionnerCellules(0, 0, 3, 0);
    const QString entetes[] = {QStringLiteral("Code"), QStringLiteral("Base HT"), QStringLiteral("Taux"),
                               QStringLiteral("Montant")};
    for (int c = 0; c < 4; ++c) {
        Cel(*t, c, 1).Texte = entetes[c];
        Cel(*t, c, 1).TexteStyle.hAlign = haCentre;
    }
    for (int i = 0; i < int(taux.size()); ++i) {
        const int r = 2 + i;
        Cel(*t, 0, r).Texte = taux[size_t(i)]->Code;
        Cel(*t, 1, r).Texte = TexteMontant(taux[size_t(i)]->Base);
        Cel(*t, 2, r).Texte = TauxTexte(taux[size_t(i)]->Taux, QStringLiteral("%"));
        Cel(*t, 3, r).Texte = TexteMontant(taux[size_t(i)]->Montant);
        for (int c = 1; c < 4; ++c)
            Cel(*t, c, r).TexteStyle.hAlign = haDroite;
    }
    return t;
}

std::unique_ptr<TTableauPDF> TFacturePDF::ConstruireTableauBanque()
{
    auto t = std::make_unique<TTableauPDF>();
    PreparerTableau(*t);
    t->SetNbColonnes(2);
    // One title row, plus a RIB row under option 29, plus IBAN and BIC rows under option 30.
    t->SetNbLignes(1 + (Option(29) ? 1 : 0) + (Option(30) ? 2 : 0));
    t->SetLargeurColonne(0, 50);
    t->SetLargeurColonne(1, 300);
    for (int c = 0; c < 2; ++c) {
        StructCellule &x = Cel(*t, c, 0);
        x.CelluleStyle.Remplissage = true;
        x.CelluleStyle.CouleurCellule = Couleur(3);
        x.CelluleStyle.Bordure = Option(17);
        x.TexteStyle.FontStyles = fsBold;
        x.TexteStyle.Couleur = d->texteIntitules;
    }
    // The title sits in the wider second column; the first cell is filled but left empty.
    Cel(*t, 1, 0).Texte = QStringLiteral("Coordonnées bancaires ");
    Cel(*t, 1, 0).TexteStyle.hAlign = haCentre;
    const TBanque banque = BanqueDefaut(false);
    int r = 1;
    auto ligne = [&](const QString &libelle, const QString &valeur) {
        Cel(*t, 0, r).Texte = libelle;
        Cel(*t, 1, r).Texte = valeur;
        ++r;
    };
    if (Option(29))
        ligne(QStringLiteral("RIB"), banque.Data.RIB);
    if (Option(30)) {
        ligne(QStringLiteral("IBAN"), banque.Data.IBAN);
        ligne(QStringLiteral("BIC"), banque.Data.BIC);
    }
    return t;
}

std::unique_ptr<TTableauPDF> TFacturePDF::ConstruireTableauEcheances(int largeur)
{
    const TFacture &f = d->facture;
    // A draft shows its initial schedule; any other state shows the normal one.
    const ArrayEcheance &echeances = f.Data.Etat == EtatBrouillon ? f.EcheancesInitiales : f.EcheancesNormales;
    const int n = int(echeances.size());
    auto t = std::make_unique<TTableauPDF>();
    PreparerTableau(*t);
    t->SetNbColonnes(3);
    // Two instalments per row below the payment row, with at least two rows: 0 or 1 instalment
    // gives 2 rows, 3 or 4 give 3, 5 gives 4.
    t->SetNbLignes(std::max(2, 1 + (n + 1) / 2));
    // The two value columns split what is left after the 100-wide label column. Example: for 400,
    // l1 = 150 + 1 = 151 and the last column gets 400 - 100 - 151 + 1 = 150, so the row totals
    // 401.
    const int l1 = ArrondiPair((largeur - 100) / 2.0) + 1;
    t->SetLargeurColonne(0, 100);
    t->SetLargeurColonne(1, l1);
    t->SetLargeurColonne(2, largeur - 100 - l1 + 1);
    for (int r = 0; r < t->NbLignes(); ++r) {
        StructCellule &x = Cel(*t, 0, r);
        x.CelluleStyle.Remplissage = true;
        x.CelluleStyle.CouleurCellule = d->fondIntitules;
        x.CelluleStyle.Bordure = Option(17);
        x.TexteStyle.FontStyles = fsBold;
        x.TexteStyle.Couleur = d->texteIntitules;
    }
    Cel(*t, 0, 0).Texte = QStringLiteral("Règlement");
    const int mode = IndexModeReglement(f.Data.REF_ModeReglement);
    // An unknown payment mode leaves the payment cell empty.
    if (mode >= 0)
        Cel(*t, 1, 0).Texte = ListeModeReglement()[size_t(mode)]->Data.Libelle;
    t->FusionnerCellules(1, 0, 2, 0);
    Cel(*t, 0, 1).Texte = n > 1 ? QStringLiteral("Echéance(s)") : QStringLiteral("Echéance");
    int plusPetite = t->TexteStyleDef().Taille;
    for (int i = 0; i < n; ++i) {
        // Instalments fill left then right: instalment 0 goes to (1,1), 1 to (2,1), and 2 to
        // (1,2).
        StructCellule &x = Cel(*t, 1 + i % 2, 1 + i / 2);
        x.Texte = TexteMontant(echeances[size_t(i)]->Data.Montant) + QStringLiteral(" au ")
                  + DateTexte(echeances[size_t(i)]->Data.DateEcheance);
        if (n > 1) {
            // Every instalment on one line, all in the same size (5 points at least).
            while (x.TexteStyle.Taille > TaillePoliceMin
                   && CalculerNbLigneTexte(x.Texte, x.TexteStyle.Taille, 0, x.TexteStyle.FontName, l1 - 6) > 1)
                --x.TexteStyle.Taille;
            plusPetite = std::min(plusPetite, x.TexteStyle.Taille);
        }
    }
    // A single instalment spans both value columns at its own size. With several, every value cell
    // takes the smallest size found, so all read alike.
    if (n == 1)
        t->FusionnerCellules(1, 1, 2, 1);
    else
        for (int r = 1; r < t->NbLignes(); ++r)
            for (int c = 1; c < 3; ++c)
                Cel(*t, c, r).TexteStyle.Taille = plusPetite;
    // The "Echéance" label spans every instalment row.
    t->FusionnerCellules(0, 1, 0, t->NbLignes() - 1);
    return t;
}

std::unique_ptr<TTableauPDF> TFacturePDF::ConstruireTableauTotaux()
{
    TFacture &f = d->facture;
    const RDataFacture &fd = f.Data;
    const RDataParamEntreprise &en = Entreprise().Data;
    const int e = EcartTaillePolice();
    const bool tva = AfficherTVA(&d->modele);
    const Currency acompte = d->acompte;
    const Currency acompteTVA = d->acompteTVA;
    struct Ligne
    {
        QString libelle;
        Currency valeur;
        bool gras = false;
        bool total = false;
    };
    std::vector<Ligne> lignes;
    const bool debours = en.FraisAnnexeType == 1;
    // The first subtotal appears when VAT is shown or when shipping or a discount will follow it.
    // Otherwise the table starts at the total.
    if (tva || !fd.FraisPort.isZero() || !fd.RemiseMontant.isZero())
        lignes.push_back({tva ? QStringLiteral("Total HT") : QStringLiteral("Total article"), fd.TotalBrut, true});
    if (!fd.RemiseMontant.isZero())
        lignes.push_back({QStringLiteral("Remise"), fd.RemiseMontant});
    // Shipping subject to VAT goes above the VAT line. Shipping without VAT goes below it (the
    // check further down), so that it is not counted in the taxable base. Company setting 1 labels
    // it as disbursements.
    if (fd.FraisPortTVA != 0 && !fd.FraisPort.isZero())
        lignes.push_back({debours ? (tva ? QStringLiteral("Débours HT") : QStringLiteral("Débours"))
                                  : (tva ? QStringLiteral("Frais de port HT") : QStringLiteral("Frais de port")),
                          fd.FraisPort});
    // A normal invoice lists one row per deposit invoice only when both the deposit and its VAT
    // are non-zero.
    const bool acomptesFacture = fd.TypeFacture == TypeFactureNormale && !acompte.isZero() && !acompteTVA.isZero();
    if (acomptesFacture)
        for (const auto &fa : f.FactureAcomptes)
            lignes.push_back({QStringLiteral("Acompte HT"), fa->Data.TotalHT});
    // For a credit note, the origin invoice and its schedules are read from storage here. This
    // runs on both passes of DessinerBasDocument, so the read happens twice per run.
    if (fd.TypeFacture == TypeAvoir && !acompte.isZero() && !acompteTVA.isZero() && fd.REF_FactureOrigine > 0) {
        if (auto origine = RecupererFacture(fd.REF_FactureOrigine)) {
            origine->RecupererEcheances();
            if (!origine->FactureAcomptes.empty() && !origine->FactureAcomptes.front()->Data.TotalTVA.isZero()) {
                Currency somme;
                for (const auto &fa : origine->FactureAcomptes)
                    somme += fa->Data.TotalHT;
                lignes.push_back({QStringLiteral("Acompte reçu"), somme});
            }
        }
    }
    // The net subtotal appears only when something lies between the gross and net amounts: taxed
    // shipping, a discount or deposits.
    if (tva && ((!fd.FraisPort.isZero() && fd.FraisPortTVA != 0) || !fd.RemiseMontant.isZero() || acomptesFacture))
        lignes.push_back({QStringLiteral("Total HT net"), fd.TotalHT, true});
    if (tva)
        lignes.push_back({QStringLiteral("TVA"), fd.TotalTVA});
    if (fd.FraisPortTVA == 0 && !fd.FraisPort.isZero())
        lignes.push_back({debours ? QStringLiteral("Débours") : QStringLiteral("Frais de port"), fd.FraisPort});
    lignes.push_back({tva ? QStringLiteral("Total TTC") : QStringLiteral("Total"), fd.TotalTTC, true, true});
    // The eco-tax line follows the total as a part of it, only when the company option is on and
    // the amount is non-zero.
    if (en.OptionEcoTaxe && !f.TotalEcoTaxe().isZero())
        lignes.push_back({QStringLiteral("dont éco-taxe"), f.TotalEcoTaxe()});

    // The total is enlarged for any document other than a normal invoice that has no deposit, and
    // for any non-quote whose first deposit invoice carries VAT. Example: a quote without deposit
    // is emphasised; a normal invoice without deposit invoices is not.
    const bool emphase = (fd.TypeFacture != TypeFactureNormale && (!fd.AcompteCoche || acompte.isZero()))
                         || (!f.FactureAcomptes.empty() && !f.FactureAcomptes.front()->Data.TotalTVA.isZero()
                             && fd.TypeFacture != TypeDevis);

    auto t = std::make_unique<TTableauPDF>();
    PreparerTableau(*t);
    t->TexteStyleDef().Taille = 9 + e;
    t->CelluleStyleDef().CouleurBordure = Couleur(8);
    t->SetNbColonnes(2);
    t->SetNbLignes(int(lignes.size()));
    t->SetLargeurColonne(0, 100);
    t->SetLargeurColonne(1, 130);
    for (int r = 0; r < int(lignes.size()); ++r) {
        const Ligne &l = lignes[size_t(r)];
        StructCellule &a = Cel(*t, 0, r);
        StructCellule &b = Cel(*t, 1, r);
        a.Texte = l.libelle;
        b.Texte = TexteMontant(l.valeur);
        b.TexteStyle.hAlign = haDroite;
        for (StructCellule *x : {&a, &b}) {
            x->CelluleStyle.Remplissage = true;
            const bool pair = r % 2 == 0;
            // Alternating fills: even rows use colour 5 under option 14, odd rows colour 6 under
            // option 15, and white otherwise.
            x->CelluleStyle.CouleurCellule = pair ? (Option(14) ? Couleur(5) : 0xFFFFFF) : (Option(15) ? Couleur(6) : 0xFFFFFF);
            x->CelluleStyle.Bordure = Option(17);
            if (l.gras)
                x->TexteStyle.FontStyles = fsBold;
        }
        if (l.total) {
            b.TexteStyle.Couleur = Couleur(0);
            if (emphase) {
                // An emphasised total row is 25 high at size 12 + e, in both cells.
                t->SetHauteurLigne(r, 25);
                a.TexteStyle.Taille = b.TexteStyle.Taille = 12 + e;
            }
        }
        // Runs after any enlargement, so a long label at 12 + e still fits on one line in its 100
        // width.
        a.TexteStyle.Taille = AjusterTaillePolice(a, 100);
    }
    return t;
}

// Produces one of three shapes: a settled stamp, a deposit and net-to-pay block, or a quote's
// deposit request. Otherwise it returns the table with no cells filled. lignesTotaux continues the
// totals' alternating fills, so the two tables read as one.
std::unique_ptr<TTableauPDF> TFacturePDF::ConstruireTableauAcompte(int lignesTotaux)
{
    TFacture &f = d->facture;
    const RDataFacture &fd = f.Data;
    const int e = EcartTaillePolice();
    const bool devis = fd.TypeFacture == TypeDevis;
    auto t = std::make_unique<TTableauPDF>();
    PreparerTableau(*t);
    const bool factureOuAvoir = fd.TypeFacture == TypeFactureNormale || fd.TypeFacture == TypeAvoir;
    // Mention levels 2 and 3 stamp a settled invoice or credit note. This returns before the
    // deposit shapes, so no deposit is shown. Example: after 3 total rows, the stamp's row is odd
    // and takes colour 6 under option 15.
    if (factureOuAvoir && (d->niveau == 2 || d->niveau == 3) && fd.Etat == EtatRegle) {
        t->SetNbColonnes(1);
        t->SetNbLignes(1);
        t->SetLargeurColonne(0, 230);
        t->SetHauteurLigne(0, 25);
        StructCellule &c = Cel(*t, 0, 0);
        c.Texte = QStringLiteral("Facture acquittée");
        c.TexteStyle.FontStyles = fsBold;
        c.TexteStyle.hAlign = haCentre;
        c.TexteStyle.Couleur = Couleur(0);
        c.TexteStyle.Taille = 12 + e;
        c.CelluleStyle.Remplissage = true;
        c.CelluleStyle.CouleurCellule = lignesTotaux % 2 == 0 ? (Option(14) ? Couleur(5) : 0xFFFFFF)
                                                             : (Option(15) ? Couleur(6) : 0xFFFFFF);
        return t;
    }
    const Currency acompte = d->acompte;
    if (!fd.AcompteCoche || acompte.isZero())
        return t;
    // A deposit without VAT on an invoice or credit note: the deposit row, then the net to pay
    // enlarged to 25 high at 12 + e.
    if (factureOuAvoir && d->acompteTVA.isZero()) {
        t->SetNbColonnes(2);
        t->SetNbLignes(2);
        t->SetLargeurColonne(0, 100);
        t->SetLargeurColonne(1, 130);
        Cel(*t, 0, 0).Texte = fd.Etat == EtatBrouillon ? QStringLiteral("Acompte") : QStringLiteral("Acompte reçu");
        Cel(*t, 1, 0).Texte = TexteMontant(acompte);
        Cel(*t, 0, 1).Texte = QStringLiteral("Net à payer");
        Cel(*t, 1, 1).Texte = TexteMontant(fd.NetAPayer);
        t->SetHauteurLigne(1, 25);
        for (int c = 0; c < 2; ++c)
            for (int r = 0; r < 2; ++r) {
                Cel(*t, c, r).TexteStyle.FontStyles = fsBold;
                // The amounts and the deposit label use colour 0; "Net à payer" keeps the body
                // colour.
                if (c == 1 || r == 0)
                    Cel(*t, c, r).TexteStyle.Couleur = Couleur(0);
            }
        Cel(*t, 1, 0).TexteStyle.hAlign = Cel(*t, 1, 1).TexteStyle.hAlign = haDroite;
        Cel(*t, 1, 1).TexteStyle.Taille = 12 + e;
    } else if (devis) {
        t->SetNbColonnes(1);
        const int nb = int(f.EcheancesAcomptes.size());
        t->SetNbLignes(2 + (nb > 1 ? nb : 0));
        t->SetLargeurColonne(0, 229);
        QString pourcentage;
        // Mode 0 derives the percentage from the amounts: 300 of a total of 1200 prints 25%. A
        // zero total leaves the percentage empty. Other modes print the stored value with a
        // percent sign.
        if (fd.AcompteMode == 0) {
            if (!fd.TotalTTC.isZero())
                pourcentage = NombreTexte(double(acompte.toLongDouble() / fd.TotalTTC.toLongDouble() * 100), QStringLiteral("%"));
        } else {
            pourcentage = NombreTexte(fd.AcompteMontant.toDouble(), QStringLiteral("%"));
        }
        StructCellule &a = Cel(*t, 0, 0);
        a.Texte = QStringLiteral("Acompte demandé  ") + pourcentage;
        a.TexteStyle.FontStyles = fsBold;
        a.TexteStyle.hAlign = haCentre;
        StructCellule &b = Cel(*t, 0, 1);
        b.Texte = QStringLiteral("Soit ") + TexteMontant(acompte);
        b.TexteStyle.FontStyles = fsBold;
        b.TexteStyle.hAlign = haDroite;
        // Instalments are listed only when there are several, one row each, at 8 + e.
        if (nb > 1)
            for (int i = 0; i < nb; ++i) {
                const RDataEcheance &ech = f.EcheancesAcomptes[size_t(i)]->Data;
                StructCellule &c = Cel(*t, 0, 2 + i);
                c.Texte = DateTexte(ech.DateEcheance) + QStringLiteral(" - Acompte  de ") + TexteMontant(ech.Montant)
                          + (ech.EcheanceReglee ? QStringLiteral(" (payé)") : QString());
                c.TexteStyle.Couleur = Couleur(0);
                c.TexteStyle.Taille = 8 + e;
            }
    } else {
        return t;
    }
    // Row r sits right below the totals, so its fill takes the parity of lignesTotaux + r.
    for (int r = 0; r < t->NbLignes(); ++r) {
        const bool pair = (lignesTotaux + r) % 2 == 0;
        for (int c = 0; c < t->NbColonnes(); ++c) {
            StructCellule &x = Cel(*t, c, r);
            x.CelluleStyle.Remplissage = true;
            x.CelluleStyle.CouleurCellule = pair ? (Option(14) ? Couleur(5) : 0xFFFFFF) : (Option(15) ? Couleur(6) : 0xFFFFFF);
            x.CelluleStyle.Bordure = Option(17);
        }
        if (t->NbColonnes() == 2) {
            Cel(*t, 0, r).TexteStyle.FontStyles = fsBold;
            Cel(*t, 0, r).TexteStyle.hAlign = haGauche;
        }
        StructCellule &premiere = Cel(*t, 0, r);
        // The first column is shrunk to one line after its style is set; the settled stamp returns
        // before this.
        premiere.TexteStyle.Taille = AjusterTaillePolice(premiere, t->GetLargeurColonne(0));
    }
    return t;
}

QString TFacturePDF::MontantTotalEnLettres(Currency total, const QString &devise)
{
    // Currency holds four decimal places: 1234.56 is raw 12345600, giving 1234 units and a
    // remainder of 5600, which is 56 cents. A remainder of 5650 rounds to 57.
    const qint64 entier = total.raw() / 10000; // truncated toward zero
    const qint64 reste = total.raw() % 10000;
    const int centimes = int(std::llround(std::llabs(reste) / 100.0));
    QString t = QStringLiteral("Le montant total s'élève à");
    // A credit note under one unit still reads as negative.
    if (entier == 0 && total.raw() < 0)
        t += QStringLiteral(" moins");
    t += MontantEnLettres(qint32(entier)).toLower();
    // The euro sign is written as the word and takes a plural only beyond one unit: 0 and 1 both
    // read "euro". Other currencies print as they are.
    if (devise == QStringLiteral("€"))
        t += QStringLiteral(" euro") + (std::llabs(entier) > 1 ? QStringLiteral("s") : QString());
    else
        t += QStringLiteral(" ") + devise;
    if (centimes != 0)
        t += QStringLiteral(" et") + MontantEnLettres(centimes).toLower() + QStringLiteral(" centime")
             + (centimes > 1 ? QStringLiteral("s") : QString());
    return t;
}

// Measures, and with `dessiner` draws, everything under the lines. Texts stack upward from just
// above the footer. Tables form a left column (VAT, signature or schedule, bank) and a right
// column (totals, deposit) whose tops align at the taller one's height. Returns the top of the
// whole block, 10 above the tables.
int TFacturePDF::DessinerBasDocument(bool dessiner)
{
    TFacture &f = d->facture;
    const RDataFacture &fd = f.Data;
    const RDataModele &m = d->modele.Data;
    const int e = EcartTaillePolice();
    const bool tva = AfficherTVA(&d->modele);
    const bool devis = fd.TypeFacture == TypeDevis;
    const bool facture = fd.TypeFacture == TypeFactureNormale;
    const int largeurTexte = Largeur() - 2 * Marge();

    std::unique_ptr<TTableauPDF> tableTVA;
    // Without a VAT table, the schedule and signature tables are 400 wide.
    int W = 400;
    if (tva && !(fd.TypeFacture == TypeFactureAcompte && fd.TotalTVA.isZero())) {
        tableTVA = ConstruireTableauTVA();
        W = tableTVA->width();
    }
    // The schedule is built for every document but shown only for normal invoices.
    auto echeancier = ConstruireTableauEcheances(W);
    auto totaux = ConstruireTableauTotaux();
    // Built after the totals so that its fills continue their alternation.
    auto acompteBloc = ConstruireTableauAcompte(totaux->NbLignes());
    std::unique_ptr<TTableauPDF> signature;
    if (devis) {
        signature = std::make_unique<TTableauPDF>();
        PreparerTableau(*signature);
        signature->TexteStyleDef().Couleur = Couleur(1);
        signature->CelluleStyleDef().CouleurBordure = d->bordure;
        signature->SetNbColonnes(1);
        signature->SetNbLignes(2);
        signature->SetLargeurColonne(0, W);
        Cel(*signature, 0, 0).Texte = m.LibelleSignature;
        Cel(*signature, 0, 0).TexteStyle.hAlign = haCentre;
        Cel(*signature, 0, 1).Texte = QStringLiteral("Date et signature");
        Cel(*signature, 0, 1).TexteStyle.vAlign = vaHaut;
        // The signing space is a second row 70 high under the template's label.
        signature->SetHauteurLigne(1, 70);
        // Without table borders the box to sign in is still framed.
        if (!Option(17)) {
            signature->SetLargeurBordureTableau(1);
            signature->CelluleStyleDef().CouleurBordure = d->bordure;
        }
    }
    const bool banque = Option(29) || Option(30);
    std::unique_ptr<TTableauPDF> tableBanque = banque ? ConstruireTableauBanque() : nullptr;

    const int pied = DessinerPied(false);
    // Everything is placed from 10 above the footer upward.
    const int y0 = Hauteur() - Marge() - pied - 10;
    int y = y0;
    if (dessiner)
        DessinerPied(true);

    // Each text takes its height plus 10 above the previous one, so the first call lands lowest.
    // Rich text is measured by a non-drawing call to DessinerRTF in a frame 1000 high; other text
    // by its wrapped height over the width minus 4.
    auto texte = [&](QString contenu, int taille, TFontStyles style, bool riche) {
        if (contenu.isEmpty())
            return;
        if (riche && EstRTF(contenu) && !RichesseSignificative(contenu)) {
            contenu = TexteRTF(contenu).trimmed();
            riche = false;
        }
        StructCellule c;
        InitialiserCellule(c);
        c.Texte = contenu;
        c.TexteStyle.FontName = m.PolicePrincipale;
        c.TexteStyle.Taille = taille;
        c.TexteStyle.FontStyles = style;
        c.TexteStyle.Couleur = Couleur(1);
        c.TexteStyle.RTF = riche;
        c.CelluleStyle.Bordure = false;
        c.Cadre = CadreGDI(0, 0, largeurTexte, 20);
        int h;
        if (riche && contenu.startsWith(QStringLiteral("{\\rtf")))
            h = BasCadre(DessinerRTF(contenu, CadreGDI(0, 0, largeurTexte, 1000), false));
        else
            h = CalculerHauteurTexte(contenu, taille, style, m.PolicePrincipale, largeurTexte - 4);
        y -= h + 10;
        if (dessiner) {
            int px = Marge(), py = y;
            DessinerCellule(c, px, py, true, false, false);
        }
    };
    // Calls run bottom to top: lower mention, free mention, a quote's payment mode, then the
    // amount in words topmost.
    texte(RemplacerVariableTexte(RecupererMentionBasse(&f), &f, d->client), 8 + e, fsItalic, false);
    texte(RemplacerVariableTexte(m.MentionLibre, &f, d->client), 8 + e, fsItalic, true);
    if (devis) {
        const int mode = IndexModeReglement(fd.REF_ModeReglement);
        if (mode >= 0)
            texte(QStringLiteral("Règlement par ") + ListeModeReglement()[size_t(mode)]->Data.Libelle.toLower(), 10 + e,
                  fsBold, false);
    }
    if (Option(31))
        texte(MontantTotalEnLettres(fd.TotalTTC, Entreprise().Data.Devise), 10 + e, fsBold, false);

    // More than 2 rows means at least one rate; the title and column-header rows alone are not
    // shown.
    const bool tvaVisible = tableTVA && tableTVA->NbLignes() > 2;
    int A = 0;
    // Each column's height counts 10 after each of its tables; the right column adds the deposit
    // block only when it has rows.
    if (devis)
        A += HauteurTableau(*signature) + 10;
    else if (facture)
        A += HauteurTableau(*echeancier) + 10;
    if (banque)
        A += HauteurTableau(*tableBanque) + 10;
    if (tvaVisible)
        A += HauteurTableau(*tableTVA) + 10;
    const bool acompteVisible = acompteBloc->NbLignes() > 0;
    const int B = HauteurTableau(*totaux) + (acompteVisible ? HauteurTableau(*acompteBloc) + 10 : 0) + 10;
    // Both columns start at the taller one's height, so the shorter one ends above the texts
    // rather than reaching them.
    const int H = std::max(A, B);

    if (dessiner) {
        // Tables are drawn downward from the common top, each followed by a gap of 10.
        auto dessinerTable = [&](TTableauPDF &t, int x, int &yy) {
            int px = x, py = yy;
            const int h = HauteurTableau(t);
            DessinerTableau(t, px, py, true, true, true, false, false, true);
            yy += h + 10;
        };
        int yg = y - H;
        if (tvaVisible)
            dessinerTable(*tableTVA, Marge(), yg);
        if (devis)
            dessinerTable(*signature, Marge(), yg);
        else if (facture)
            dessinerTable(*echeancier, Marge(), yg);
        if (banque)
            dessinerTable(*tableBanque, Marge(), yg);
        int yd = y - H;
        // The right column is aligned to the right margin by each table's own width.
        dessinerTable(*totaux, Largeur() - Marge() - totaux->width(), yd);
        if (acompteVisible)
            dessinerTable(*acompteBloc, Largeur() - Marge() - acompteBloc->width(), yd);
    }
    const int haut = y - H - 10;
    if (dessiner && Option(16)) {
        QPainter &p = Canvas();
        p.save();
        p.setPen(QPen(CouleurQt(Couleur(7)), 1, Qt::DashLine));
        // Option 16 draws a dashed separator 10 above the tables; the half-unit offset centres the
        // one-unit pen on a whole coordinate.
        p.drawLine(QPointF(Marge(), haut + 0.5), QPointF(Largeur() - Marge(), haut + 0.5));
        p.restore();
    }
    return haut;
}

// ---------------------------------------------------------------------------
// The run

int TFacturePDF::Dessiner()
{
    TFacture &f = d->facture;
    const RDataModele &m = d->modele.Data;
    const int e = EcartTaillePolice();
    // The first page's header sets the cursor below itself before anything else is placed.
    NouvellePage(true);
    auto lignes = ConstruireTableauLignes();
    const int largeur = Largeur() - 2 * Marge();

    // Option 35 prints the customer's reference in a row 25 high, and the cursor moves 4 below it.
    if (!f.Data.Reference.isEmpty() && Option(35)) {
        StructCellule c;
        InitialiserCellule(c);
        c.Cadre = CadreGDI(0, 0, largeur, 25);
        c.Texte = QStringLiteral("Ref : ") + f.Data.Reference;
        c.TexteStyle.FontName = m.PolicePrincipale;
        c.TexteStyle.FontStyles = fsItalic;
        c.TexteStyle.Taille = 9;
        c.TexteStyle.Couleur = Couleur(0);
        c.TexteStyle.vAlign = vaMilieu;
        c.CelluleStyle.Bordure = false;
        int px = Marge(), py = y();
        DessinerCellule(c, px, py, true, false, true);
        Sety(py + 4);
    }
    // The bottom block's top is measured before the lines are drawn; the block is later drawn on
    // whichever page the content ends on.
    const int L = DessinerBasDocument(false);
    const int pied = DessinerPied(false);
    int px = Marge(), py = y();
    DessinerTableau(*lignes, px, py, true, false, true, true, false, true);
    // A y past the page height is taken back onto the page the table ended on. With height 1100
    // and margin 40, 1300 becomes 240.
    if (py > Hauteur())
        py = py - Hauteur() + Marge();
    Sety(py);

    // Mentions under the lines: each moves to a new page when it does not fit above the footer.
    auto mention = [&](QString texte, bool riche, int apres) {
        if (texte.isEmpty())
            return;
        if (riche && EstRTF(texte) && !RichesseSignificative(texte)) {
            texte = TexteRTF(texte).trimmed();
            riche = false;
        }
        StructCellule c;
        InitialiserCellule(c);
        c.Cadre = CadreGDI(0, 0, largeur, 20);
        c.Texte = texte;
        c.TexteStyle.FontName = m.PolicePrincipale;
        c.TexteStyle.FontStyles = fsItalic;
        c.TexteStyle.Taille = 8 + e;
        c.TexteStyle.Couleur = Couleur(1);
        c.TexteStyle.RTF = riche;
        c.CelluleStyle.Bordure = false;
        const int h = riche && texte.startsWith(QStringLiteral("{\\rtf"))
                          ? BasCadre(DessinerRTF(texte, CadreGDI(0, 0, largeur, 1000), false))
                          : CalculerHauteurTexte(texte, c.TexteStyle.Taille, fsItalic, m.PolicePrincipale, largeur - 4);
        if (y() + h + 15 > Hauteur() - pied - Marge())
            NouvellePage(true);
        int cx = x(), cy = y();
        DessinerCellule(c, cx, cy, true, false, true);
        Sety(cy + apres);
    };
    Sety(y() + 10);
    // The upper mention prints as plain text; the free comment has its variables replaced and may
    // keep significant rich text.
    mention(RecupererMentionHaute(&f), false, 15);
    mention(RemplacerVariableTexte(m.CommentaireLibre, &f, d->client), true, 5);

    // When the bottom block's measured top lies above the cursor, the block would overlap the
    // content, so it moves to a fresh page.
    if (L < y())
        NouvellePage(true);
    // The second pass draws the footer of the last page too, which NouvellePage only does for
    // pages it leaves.
    DessinerBasDocument(true);
    FermerPage(NumeroPage() > 1);
    return NumeroPage();
}

// ---------------------------------------------------------------------------
// Reminder letters

// A free text of a page without a document (letters, slips): one cell without border
// `largeurCadre` wide at (x, y); with `suivre` its height follows the text and y moves below it.
void TFacturePDF::DessinerTexteLibre(const QString &valeur, int x, int largeurCadre, int taille, TFontStyles style, TColor couleur,
                                     bool suivre, const QString &police)
{
    // Without `suivre` the cell is a fixed 25 high and the cursor stays where it was, so the next
    // text shares its line.
    StructCellule c;
    InitialiserCellule(c);
    c.Cadre = CadreGDI(0, 0, largeurCadre, 25);
    c.Texte = valeur;
    if (!police.isEmpty())
        c.TexteStyle.FontName = police;
    c.TexteStyle.Taille = taille;
    c.TexteStyle.FontStyles = style;
    c.TexteStyle.Couleur = couleur;
    c.CelluleStyle.Bordure = false;
    int px = x, py = y();
    DessinerCellule(c, px, py, suivre, false, suivre);
    if (suivre)
        Sety(py);
}

// The title and total rows of a letter's or slip's table: filled, bold, in the titles' colours.
void TFacturePDF::StylerLigneIntitules(TTableauPDF &t, int ligne) const
{
    for (int c = 0; c < t.NbColonnes(); ++c) {
        StructCellule &x = Cel(t, c, ligne);
        x.CelluleStyle.Remplissage = true;
        x.CelluleStyle.CouleurCellule = d->fondIntitules;
        x.CelluleStyle.Bordure = Option(17);
        x.TexteStyle.FontStyles = fsBold;
        x.TexteStyle.Couleur = d->texteIntitules;
    }
}

// The table's columns come from the letter's headers, with widths taken from l.largeurs or 100
// when missing. It has one header row, one row per line and one total row.
int TFacturePDF::DessinerLettre(const LettreRelance &l)
{
    const RDataModele &m = d->modele.Data;
    const int e = EcartTaillePolice();
    const int largeur = Largeur() - 2 * Marge();
    NouvellePage(true);
    const int pied = DessinerPied(false);

    TTableauPDF t;
    PreparerTableau(t);
    t.SetHauteurPiedPage(pied);
    t.SetNbColonnes(int(l.entetes.size()));
    t.SetNbLignes(int(l.lignes.size()) + 2);
    // The last row is the total, styled like the header.
    const int total = t.NbLignes() - 1;
    StylerLigneIntitules(t, 0);
    StylerLigneIntitules(t, total);
    for (int c = 0; c < t.NbColonnes(); ++c) {
        t.SetLargeurColonne(c, c < l.largeurs.size() ? l.largeurs[c] : 100);
        Cel(t, c, 0).Texte = l.entetes[c];
        Cel(t, c, 0).TexteStyle.hAlign = haCentre;
    }
    for (int r = 0; r < int(l.lignes.size()); ++r) {
        const QStringList &ligne = l.lignes[r];
        t.SetHauteurLigneAuto(r + 1, true);
        for (int c = 0; c < t.NbColonnes() && c < ligne.size(); ++c) {
            StructCellule &x = Cel(t, c, r + 1);
            x.Texte = ligne[c];
            // The last column, holding amounts, is right-aligned; the others are centred.
            x.TexteStyle.hAlign = c == t.NbColonnes() - 1 ? haDroite : haCentre;
        }
    }
    // The total label and amount go in columns 1 and 3, so a table with fewer than 4 columns shows
    // an empty total row.
    if (t.NbColonnes() >= 4) {
        Cel(t, 1, total).Texte = l.libelleTotal;
        Cel(t, 1, total).TexteStyle.hAlign = haDroite;
        Cel(t, 3, total).Texte = TexteMontant(l.total);
        Cel(t, 3, total).TexteStyle.hAlign = haDroite;
    }

    auto texte = [&](const QString &valeur, int x, int taille, TFontStyles style, TColor couleur, bool hauteurAuto) {
        DessinerTexteLibre(valeur, x, largeur, taille, style, couleur, hauteurAuto, m.PolicePrincipale);
    };
    // The date line sits at the right, 270 wide, without moving the cursor.
    if (!l.ligneDate.isEmpty()) {
        StructCellule c;
        InitialiserCellule(c);
        c.Cadre = CadreGDI(0, 0, 270, 25);
        c.Texte = l.ligneDate;
        c.TexteStyle.FontName = m.PolicePrincipale;
        c.TexteStyle.Taille = 9;
        c.TexteStyle.Couleur = Couleur(1);
        c.CelluleStyle.Bordure = false;
        int px = Largeur() - Marge() - 270, py = y();
        DessinerCellule(c, px, py, false, false, false);
    }
    Sety(y() + Marge());
    texte(l.objet, Marge(), 9, fsBold, Couleur(0), true);
    Sety(y() + Marge());
    if (!l.texteHaut.isEmpty())
        texte(l.texteHaut, Marge(), 10 + e, 0, Couleur(1), true);

    Sety(y() + 40);
    int px = 150, py = y();
    // The table starts at x 150, 40 below the upper text.
    DessinerTableau(t, px, py, true, false, true, true, false, true);
    Sety(py);

    Sety(y() + 40);
    if (!l.texteBas.isEmpty()) {
        // Estimates the lower text as one line's height times its number of lines.
        const int ligne = CalculerHauteurTexte(QStringLiteral("X"), 10 + e, 0, m.PolicePrincipale, largeur);
        const int n = CalculerNbLigneTexte(l.texteBas, 10 + e, 0, m.PolicePrincipale, largeur);
        // The lower text is never split: it moves whole to a new page.
        if (y() + ligne * n + 40 > Hauteur() - pied)
            NouvellePage(true);
        texte(l.texteBas, Marge(), 10 + e, 0, Couleur(1), true);
    }
    // NouvellePage draws only the footer of a page it leaves, so the last page's footer is drawn
    // here.
    DessinerPied(true);
    FermerPage(NumeroPage() > 1);
    return NumeroPage();
}

int TFacturePDF::DessinerBordereau(const TBordereau &bordereau, const ArrayEcheance &echeances)
{
    const RDataBordereau &b = bordereau.Data;
    const int e = EcartTaillePolice();
    const int largeur = Largeur() - 2 * Marge();
    NouvellePage(true);
    const int pied = DessinerPied(false);

    // A multiple settlement is one cheque, the sum of its instalments and difference.
    const std::vector<ChequeRemise> cheques = ChequesRemise(echeances);
    TTableauPDF t;
    PreparerTableau(t);
    t.SetHauteurPiedPage(pied);
    t.SetNbColonnes(4);
    t.SetNbLignes(int(cheques.size()) + 2);
    const int total = t.NbLignes() - 1;
    // Four fixed columns that total 650, drawn from x 80.
    const int largeurs[] = {200, 200, 150, 100};
    const char *const titres[] = {"Emetteur", "Banque", "Montant", "Facture"};
    StylerLigneIntitules(t, 0);
    StylerLigneIntitules(t, total);
    for (int c = 0; c < 4; ++c) {
        t.SetLargeurColonne(c, largeurs[c]);
        Cel(t, c, 0).Texte = QString::fromUtf8(titres[c]);
        Cel(t, c, 0).TexteStyle.hAlign = haCentre;
    }
    Currency somme;
    for (int r = 0; r < int(cheques.size()); ++r) {
        const ChequeRemise &ch = cheques[size_t(r)];
        t.SetHauteurLigneAuto(r + 1, true);
        const QString textes[] = {ch.emetteur, ch.banque, TexteMontant(ch.montant), ch.factures.join(QStringLiteral(","))};
        const AlignementHorizontal alignements[] = {haGauche, haCentre, haDroite, haCentre};
        // Issuer left, bank centred, amount right, invoice numbers centred and joined by commas.
        for (int c = 0; c < 4; ++c) {
            Cel(t, c, r + 1).Texte = textes[c];
            Cel(t, c, r + 1).TexteStyle.hAlign = alignements[c];
        }
        somme += ch.montant;
    }
    t.SetHauteurLigneAuto(total, true);
    Cel(t, 1, total).Texte = QStringLiteral("Total");
    Cel(t, 1, total).TexteStyle.hAlign = haDroite;
    Cel(t, 2, total).Texte = TexteMontant(somme);
    Cel(t, 2, total).TexteStyle.hAlign = haDroite;
    Cel(t, 3, total).Texte = QStringLiteral("Nb chèques : %1").arg(cheques.size());
    Cel(t, 3, total).TexteStyle.hAlign = haCentre;

    const QString ville = Entreprise().Data.Ville;
    // Without a town the line keeps today's date, as a letter does.
    const QString ligneDate = !ville.isEmpty() ? QStringLiteral("A ") + ville + QStringLiteral(", le ") + DateTexte(b.DateBordereau)
                                               : QStringLiteral("Le ") + DateTexte(AujourdhuiTDateTime());
    // Neither line moves the cursor, so the date at the right and the subject at the left share
    // one line.
    DessinerTexteLibre(ligneDate, Largeur() - Marge() - 270, 270, 9, 0, Couleur(1), false);
    DessinerTexteLibre(QStringLiteral("Objet : Remise de chèques"), Marge(), largeur, 9, fsBold, Couleur(0), false);
    Sety(y() + 40);
    // A slip that is not stored yet has no number and prints as new.
    DessinerTexteLibre(b.Id >= 1 ? QStringLiteral("Remise n°") + b.Numero : QStringLiteral("Nouvelle remise"), Marge(), largeur, 10 + e, 0, Couleur(1), true);
    DessinerTexteLibre(QStringLiteral("Pour le compte suivant : ") + b.RIB, Marge(), largeur, 10 + e, 0, Couleur(1), true);
    Sety(y() + 40);
    if (!Entreprise().Data.MentionHauteBordereau.isEmpty())
        DessinerTexteLibre(Entreprise().Data.MentionHauteBordereau, Marge(), largeur, 10 + e, 0, Couleur(1), true);

    Sety(y() + 40);
    int px = 80, py = y();
    DessinerTableau(t, px, py, true, false, true, true, false, true);
    Sety(py);

    Sety(y() + 40);
    if (!Entreprise().Data.MentionBasseBordereau.isEmpty())
        DessinerTexteLibre(Entreprise().Data.MentionBasseBordereau, Marge(), largeur, 10 + e, 0, Couleur(1), true);
    DessinerPied(true);
    FermerPage(NumeroPage() > 1);
    return NumeroPage();
}

QByteArray RendreLettreRelance(const TModele *modele, const TClient &client, const LettreRelance &lettre)
{
    // Template order: the one given, then the reminder template, then a default one. `propre`
    // keeps the fallback alive while it is in use.
    std::unique_ptr<TModele> propre;
    if (!modele) {
        propre = RecupererModeleRelance();
        if (!propre)
            propre = std::make_unique<TModele>();
        modele = propre.get();
    }
    QBuffer tampon;
    tampon.open(QIODevice::WriteOnly);
    {
        TFacturePDF printer(*modele, client);
        // A4 page size in centimetres. Any failure to start or finish returns an empty array.
        printer.NouvellesDimentions(21.0, 29.7);
        if (!printer.CommencerDocument(&tampon, lettre.objet))
            return {};
        printer.DessinerLettre(lettre);
        if (!printer.TerminerDocument())
            return {};
    }
    return tampon.data();
}

// ---------------------------------------------------------------------------
// Annex and files

QString CheminAnnexe(const QString &pdfAnnexe)
{
    // A blank path means no annex. An absolute path is kept; a relative one is resolved against
    // the template settings folder, or left relative when that folder is unknown.
    if (pdfAnnexe.trimmed().isEmpty())
        return {};
    const QString chemin = NormaliserSeparateurs(pdfAnnexe.trimmed());
    if (QFileInfo(chemin).isAbsolute())
        return chemin;
    const QString base = DossierParametresModeles();
    return base.isEmpty() ? chemin : QDir(base).filePath(chemin);
}

// Appends every page of the annex file after the document's pages, in memory. `pdf` is replaced
// only on success; on failure it is unchanged and `raison`, when given, receives the library's
// message or "erreur inconnue".
bool JoindreAnnexePDF(QByteArray &pdf, const QString &annexe, QString *raison)
{
    // libqpdf reports damaged or protected files by exceptions: nothing may escape.
    try {
        QPDF document;
        document.setSuppressWarnings(true);
        document.processMemoryFile("document", pdf.constData(), size_t(pdf.size()));
        QPDF ajout;
        ajout.setSuppressWarnings(true);
        const QByteArray nom = QFile::encodeName(annexe);
        ajout.processFile(nom.constData());
        QPDFPageDocumentHelper pages(document);
        for (QPDFPageObjectHelper &page : QPDFPageDocumentHelper(ajout).getAllPages())
            pages.addPage(page, false);
        QPDFWriter ecrivain(document);
        ecrivain.setOutputMemory();
        ecrivain.setStaticID(false);
        ecrivain.write();
        const auto tampon = ecrivain.getBufferSharedPointer();
        // The written buffer is copied into a QByteArray before the writer and its buffer go out
        // of scope.
        QByteArray resultat(reinterpret_cast<const char *>(tampon->getBuffer()), qsizetype(tampon->getSize()));
        pdf = resultat;
        return true;
    } catch (const std::exception &e) {
        if (raison)
            *raison = QString::fromLocal8Bit(e.what());
    } catch (...) {
        if (raison)
            *raison = QStringLiteral("erreur inconnue");
    }
    return false;
}

// Any document that libqpdf cannot read counts as 0 pages.
int NombrePagesPDF(const QByteArray &pdf)
{
    try {
        QPDF document;
        document.setSuppressWarnings(true);
        document.processMemoryFile("document", pdf.constData(), size_t(pdf.size()));
        return int(QPDFPageDocumentHelper(document).getAllPages().size());
    } catch (...) {
        return 0;
    }
}

namespace {

// The annex appended for a file or a preview; the document alone when it cannot be.
QByteArray avecAnnexe(const QByteArray &pdf, const QString &pdfAnnexe)
{
    const QString chemin = CheminAnnexe(pdfAnnexe);
    if (chemin.isEmpty())
        return pdf;
    if (!QFileInfo::exists(chemin)) {
        JournalErreur(QStringLiteral("Annexe PDF"), QStringLiteral("Annexe introuvable : ") + chemin);
        return pdf;
    }
    QByteArray resultat = pdf;
    QString raison;
    if (!JoindreAnnexePDF(resultat, chemin, &raison)) {
        MessageAvertissement(TitreApplication(),
                             QStringLiteral("L'annexe « %1 » n'a pas pu être jointe au document (%2) : le document "
                                            "est produit sans elle.")
                                 .arg(QFileInfo(chemin).fileName(), raison));
        return pdf;
    }
    return resultat;
}

} // namespace

QByteArray JoindreAnnexeApercu(const QByteArray &pdf, const QString &pdfAnnexe)
{
    return avecAnnexe(pdf, pdfAnnexe);
}

// Loads what a stored document lacks, renders into memory, and, given a file name, adds the annex,
// runs the completion step and saves. `reussi` is set only after every step has passed; any
// earlier return carries its reason.
ResultatPDF GenererPDF(TFacture &facture, const TModele *modele, const QString &nomFichier, int niveauMention,
                       const CompletionPDF &completer)
{
    ResultatPDF r;
    // Only a stored document (Id above 0) is read from the dossier, and only for parts not loaded
    // yet.
    if (facture.Data.Id > 0 && !facture.LignesFactureCharges)
        facture.RecupererLignesFacture();
    if (facture.Data.Id > 0 && !facture.EcheancesCharges)
        facture.RecupererEcheances();
    // Headings print the subtotals of their lines as the editor shows them.
    TSaisieLignes saisie(facture);
    // Heading subtotals are computed before the run because the lines table prints them as they
    // are.
    for (int i = 0; i < int(facture.LignesFacture.size()); ++i)
        if (facture.LignesFacture[size_t(i)]->isCategorieTotal())
            saisie.CalculerTotalCategorie(i);
    std::unique_ptr<TModele> propre;
    if (!modele) {
        propre = ModeleImpression(facture);
        modele = propre.get();
    }
    // A credit note needs its origin invoice and its schedules for the deposit rows of the totals.
    if (facture.Data.TypeFacture == TypeAvoir && !facture.FactureOrigine && facture.Data.REF_FactureOrigine > 0)
        facture.FactureOrigine = RecupererFacture(facture.Data.REF_FactureOrigine);
    if (facture.FactureOrigine && facture.FactureOrigine->Data.Id > 0 && !facture.FactureOrigine->EcheancesCharges)
        facture.FactureOrigine->RecupererEcheances();
    // A document with a negative Id, such as the sample invoice with Id -1, gets no client.
    const std::unique_ptr<TClient> client = facture.Data.Id >= 0 ? ClientDuDocument(facture) : nullptr;

    // The folder is checked before any drawing, so a bad editions folder costs no rendering.
    if (!nomFichier.isEmpty() && !QFileInfo(nomFichier).absoluteDir().exists()) {
        MessageInformation(TitreApplication(), MessageRepertoire);
        r.raison = MessageRepertoire;
        return r;
    }

    QBuffer tampon;
    tampon.open(QIODevice::WriteOnly);
    {
        TFacturePDF printer(facture, *modele, client.get(), niveauMention);
        printer.NouvellesDimentions(21.0, 29.7);
        // The PDF's title is the document title followed by its number.
        if (!printer.CommencerDocument(&tampon, printer.TitreDocument() + QStringLiteral(" ") + facture.Data.Numero)) {
            r.raison = QStringLiteral("Le document n'a pas pu être commencé.");
            return r;
        }
        printer.Dessiner();
        r.pages = printer.NumeroPage();
        if (!printer.TerminerDocument()) {
            r.raison = QStringLiteral("Le document n'a pas pu être mis en page.");
            return r;
        }
    }
    // Closed before its data is read.
    tampon.close();
    r.pdf = tampon.data();

    if (!nomFichier.isEmpty()) {
        // The annex goes only into the written file; r.pdf stays the document alone.
        QByteArray contenu = avecAnnexe(r.pdf, modele->Data.PdfAnnexe);
        // The completion step may change the content or stop the save; when it returns false,
        // nothing is written and the result reports failure with the reason it gave.
        if (completer && !completer(contenu, r.raison))
            return r;
        // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
        // write leaves any earlier file as it was.
        QSaveFile fichier(nomFichier);
        if (!fichier.open(QIODevice::WriteOnly) || fichier.write(contenu) != contenu.size() || !fichier.commit()) {
            r.raison = QStringLiteral("Le fichier « %1 » n'a pas pu être écrit : %2")
                           .arg(QDir::toNativeSeparators(nomFichier), fichier.errorString());
            MessageErreur(r.raison, TitreApplication());
            return r;
        }
        r.fichier = nomFichier;
        // The page count now includes the annex pages.
        r.pages = NombrePagesPDF(contenu);
    }
    r.reussi = true;
    return r;
}

// Registers the renderings used elsewhere: a document without a file and without annex, the annex
// join, a template preview with its annex, and the reminder letters.
void InstallerRenduDocuments()
{
    RenduFacture &rendu = RenduDocuments();
    // The template is chosen for the document, and any failure gives an empty array.
    rendu.rendre = [](TFacture &facture, int niveau) {
        const ResultatPDF r = GenererPDF(facture, nullptr, {}, niveau);
        return r.reussi ? r.pdf : QByteArray();
    };
    rendu.joindreAnnexe = [](const QByteArray &pdf, const QString &annexe) { return avecAnnexe(pdf, annexe); };
    // A preview renders the given document with the given template at mention level 0, then adds
    // that template's annex.
    DefinirRenduApercuModele([](TFacture &document, const TModele &modele) {
        const ResultatPDF r = GenererPDF(document, &modele, {}, 0);
        return r.reussi ? avecAnnexe(r.pdf, modele.Data.PdfAnnexe) : QByteArray();
    });
    DefinirRenduRelance(RendreLettreRelance);
}
