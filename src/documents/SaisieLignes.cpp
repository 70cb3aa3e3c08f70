/*
 * Edits the lines of one invoice held by reference, as cells, blocks and whole-document
 * adjustments. Lines are addressed by their index in the invoice's line array. A category heading
 * owns every line from itself down to the next heading: Categorie finds the heading above a line,
 * and FinCategorie finds the last line of its block. Each price change goes through
 * apresModification, which recomputes the line, then the heading's subtotal, then marks the line
 * as changed. Editable and CelluleModifiable gate every edit, using the lock, TTC-entry,
 * hidden-VAT and margin flags read here. Deletions are queued on the invoice through
 * LigneFactureASupprimer rather than erased on the spot.
 */
#include "documents/SaisieLignes.h"

#include "common/Messages.h"
#include "common/Nombres.h"
#include "company/Article.h"
#include "company/Client.h"
#include "company/Entreprise.h"
#include "company/ListesReference.h"
#include "documents/Categories.h"
#include "documents/BornesMontants.h"
#include "storage/DataMod.h"

namespace {

// Converts to long double so that divisions by quantity, discount and rate keep their precision
// until C brings the result back to a Currency.
long double X(Currency c)
{
    return c.toLongDouble();
}

// Returns to Currency through fromDouble, so any rounding to the currency's precision is
// Currency's own.
Currency C(long double x)
{
    return Currency::fromDouble(x);
}

// True for article and free lines, the two kinds that take a client discount and get line buttons.
bool estLibreOuArticle(const TLigneFacture &l)
{
    return l.Data.TypeLigne == LigneArticle || l.Data.TypeLigne == LigneLibre;
}

// Neither a heading nor a comment: a line whose prices count.
bool porteUnPrix(const TLigneFacture &l)
{
    return l.isLigneArticle();
}

// Falls back to the column's number when it has no title (the marker and button columns), so
// refusal messages always name something.
QString nomColonne(int colonne)
{
    return TitreColonneLigne(colonne).isEmpty() ? QString::number(colonne) : TitreColonneLigne(colonne);
}

} // namespace

// The margin column's title follows the company's TypeMarge: 1 means a coefficient, anything else
// a percentage. ModifierCellule reads the same setting when it interprets a typed margin. A column
// without a title gives an empty string.
QString TitreColonneLigne(int colonne)
{
    switch (colonne) {
    case ColCode: return QStringLiteral("Code");
    case ColLibelle: return QStringLiteral("Libellé");
    case ColDescription: return QStringLiteral("Desc.");
    case ColQuantite: return QStringLiteral("Quantité");
    case ColUnite: return QStringLiteral("Unité");
    case ColPrixUnitaire: return QStringLiteral("PU HT");
    case ColRemise: return QStringLiteral("Remise");
    case ColHT: return QStringLiteral("HT");
    case ColTVA: return QStringLiteral("TVA");
    case ColTTC: return QStringLiteral("TTC");
    case ColPrixAchat: return QStringLiteral("Prix d'achat");
    case ColMarge: return Entreprise().Data.TypeMarge == 1 ? QStringLiteral("Coef.") : QStringLiteral("Marge (%)");
    case ColMargeMontant: return QStringLiteral("Marge (€)");
    case ColEcoTaxe: return QStringLiteral("Eco-Taxe");
    default: return QString();
    }
}

// Keeps only a reference, so the invoice must outlive this object.
TSaisieLignes::TSaisieLignes(TFacture &facture) : m_facture(facture) {}

// Any out-of-range index, negative ones included, gives nullptr; callers test for it instead of
// checking bounds themselves.
TLigneFacture *TSaisieLignes::LigneFacture(int ligne) const
{
    if (ligne < 0 || ligne >= NombreLignes())
        return nullptr;
    return m_facture.LignesFacture[static_cast<size_t>(ligne)].get();
}

// Finds a line by pointer identity with a linear scan; gives -1 when the line is not in the
// document.
int TSaisieLignes::Ligne(const TLigneFacture *ligne) const
{
    for (int i = 0; i < NombreLignes(); ++i)
        if (LigneFacture(i) == ligne)
            return i;
    return -1;
}

int TSaisieLignes::Categorie(int ligne) const
{
    for (int i = std::min(ligne, NombreLignes() - 1); i >= 0; --i)
        if (LigneFacture(i)->isCategorie())
            return i;
    return -1;
}

// Stops before the next heading or at the end. Example: with 8 lines and headings at 0 and 4,
// FinCategorie(0) is 3 and FinCategorie(4) is 7. An empty heading gives itself.
int TSaisieLignes::FinCategorie(int entete) const
{
    int fin = entete;
    while (fin + 1 < NombreLignes() && !LigneFacture(fin + 1)->isCategorie())
        ++fin;
    return fin;
}

// Creation may fail and give null, so every caller tests the result before adding it.
std::unique_ptr<TLigneFacture> TSaisieLignes::ligneLibre() const
{
    return TLigneFacture::Creer(LigneLibre);
}

// Null lines are dropped from the bottom up, so each removal leaves the indices still to be
// visited unchanged. The count is re-checked on each pass so that at least one line is kept. An
// emptied document gets one blank free line for entry.
void TSaisieLignes::PreparerAffichage()
{
    m_facture.LignesFactureCharges = true;
    if (NombreLignes() > 1)
        for (int i = NombreLignes() - 1; i >= 0; --i)
            if (LigneFacture(i)->isNull() && NombreLignes() > 1)
                m_facture.LigneFactureASupprimer(LigneFacture(i));
    if (NombreLignes() == 0)
        if (auto l = ligneLibre())
            m_facture.addLigneFacture(std::move(l));
}

// Unlocked, or locked with the special-modification right, which never applies to a deposit
// invoice.
bool TSaisieLignes::Editable() const
{
    return !VerrouSaisie || (ModifSpeciale && m_facture.Data.TypeFacture != TypeFactureAcompte);
}

// The deposit view hides the entry columns and the eco tax. VAT and TTC follow TVAMasquee, and the
// three margin columns follow ColonnesMarge. Label, unit price and any other column stay visible.
bool TSaisieLignes::ColonneVisible(int colonne) const
{
    const bool acompte = m_facture.visuAcompte();
    switch (colonne) {
    case ColCode:
    case ColBouton:
    case ColDescription:
    case ColQuantite:
    case ColUnite:
    case ColRemise:
    case ColHT: return !acompte;
    case ColTVA:
    case ColTTC: return !TVAMasquee;
    case ColPrixAchat:
    case ColMarge:
    case ColMargeMontant: return ColonnesMarge;
    case ColEcoTaxe: return Entreprise().Data.OptionEcoTaxe && !acompte;
    default: return true;
    }
}

// The button and description tests come before the Editable test, which keeps them active on a
// locked document.
bool TSaisieLignes::CelluleModifiable(int ligne, int colonne) const
{
    const TLigneFacture *l = LigneFacture(ligne);
    if (!l)
        return false;
    // The buttons' actions run even on a locked document (they show, and save only when allowed).
    if (colonne == ColBouton)
        return estLibreOuArticle(*l);
    if (colonne == ColDescription)
        return true;
    if (!Editable())
        return false;
    if (l->Data.TypeLigne == LigneCommentaire)
        return false;
    switch (colonne) {
    case ColMarqueur:
    case ColHT: return false;
    // In TTC entry the TTC cell is typed and the unit price becomes read-only, since it is derived
    // back from the TTC. A heading never takes a TTC.
    case ColTTC: return SaisirEnTTC && !l->isCategorie();
    case ColPrixUnitaire:
        if (SaisirEnTTC)
            return false;
        break;
    case ColTVA:
        if (!AssujettiTVA())
            return false;
        break;
    default: break;
    }
    // A heading refuses every price, quantity and margin column; what is left is the code (its
    // label), the label and any column not listed here.
    if (l->isCategorie()) {
        switch (colonne) {
        case ColQuantite:
        case ColUnite:
        case ColPrixUnitaire:
        case ColRemise:
        case ColTVA:
        case ColPrixAchat:
        case ColMarge:
        case ColMargeMontant: return false;
        default: break;
        }
    }
    // Rejects the marker and any index beyond the column count.
    return colonne > ColMarqueur && colonne < NombreColonnesLigne;
}

// Always returns false, so callers can write return refuser(...); the reason is stored only when a
// place for it is given.
bool TSaisieLignes::refuser(QString *raison, const QString &texte) const
{
    if (raison)
        *raison = texte;
    return false;
}

// Recomputes only when asked, first the line and then its heading's subtotal. Modifie is set in
// every case, so changes to text alone are also saved.
void TSaisieLignes::apresModification(int ligne, bool recalcul)
{
    TLigneFacture *l = LigneFacture(ligne);
    if (!l)
        return;
    if (recalcul) {
        l->CalculerMontants();
        CalculerTotalCategorie(ligne);
    }
    l->Data.Modifie = true;
}

// Keeps a copy of the line's data before the change. A bounds failure is reported with 1-based
// line numbers, and a Currency overflow thrown during the change becomes a refusal message. On
// refusal the data is restored and the subtotal is recomputed from it.
bool TSaisieLignes::ModifierCellule(int ligne, int colonne, const QString &texte, QString *raison)
{
    // A line whose amounts would not fit is refused and left as it was.
    TLigneFacture *l = LigneFacture(ligne);
    // Delegates so that the missing line gets its own message.
    if (!l)
        return modifierCelluleSansBornes(ligne, colonne, texte, raison);
    const RDataLigneFacture avant = l->Data;
    QString refus;
    try {
        if (!modifierCelluleSansBornes(ligne, colonne, texte, raison))
            return false;
        refus = VerifierBornesLigne(l->Data, ligne + 1);
    } catch (const DepassementMonnaie &) {
        refus = QStringLiteral("Montant trop grand pour PrixHT (ligne %1).").arg(ligne + 1);
    }
    if (refus.isEmpty())
        return true;
    l->Data = avant;
    CalculerTotalCategorie(ligne);
    return refuser(raison, refus);
}

// Cell entry without bounds checks. The button and description cells are refused here even though
// CelluleModifiable allows them, because their edits do not go through typed text.
bool TSaisieLignes::modifierCelluleSansBornes(int ligne, int colonne, const QString &texte, QString *raison)
{
    TLigneFacture *l = LigneFacture(ligne);
    if (!l)
        return refuser(raison, QStringLiteral("la ligne %1 n'existe pas.").arg(ligne + 1));
    if (!CelluleModifiable(ligne, colonne) || colonne == ColBouton || colonne == ColDescription)
        return refuser(raison, QStringLiteral("la colonne « %1 » de la ligne %2 ne peut pas être saisie.").arg(nomColonne(colonne)).arg(ligne + 1));
    RDataLigneFacture &d = l->Data;

    // Parses a copy of the text, which leaves the original intact for the error message.
    const auto nombre = [&](double &valeur) {
        QString t = texte;
        if (!LireTaux(t, &valeur))
            return refuser(raison, QStringLiteral("« %1 » n'est pas un nombre.").arg(texte));
        return true;
    };
    const auto montant = [&](Currency &valeur) {
        QString t = texte;
        if (!LireMontant(t, &valeur))
            return refuser(raison, QStringLiteral("« %1 » n'est pas un montant.").arg(texte));
        return true;
    };
    // Built up front for the cases that divide by the quantity or by (100 − discount).
    const QString quantiteNulle = QStringLiteral("la quantité de la ligne %1 est nulle : la valeur ne peut pas être répartie.").arg(ligne + 1);
    const QString remiseTotale = QStringLiteral("la ligne %1 est remisée à 100 % : aucun prix ne donne ce montant.").arg(ligne + 1);

    switch (colonne) {
    // A heading stores its code cell as its label.
    case ColCode:
        if (l->isCategorie()) {
            d.Libelle = texte;
            apresModification(ligne, false);
            return true;
        }
        // Acts only on a changed code. A code that matches an article loads the whole article; an
        // empty or unknown code is stored as plain text and the prices stay as they were.
        if (texte != d.CodeArticle) {
            if (auto article = texte.isEmpty() ? nullptr : RecupererArticle(texte)) {
                l->ChargerArticle(*article);
                if (!AssujettiTVA()) {
                    d.TauxTVA = 0;
                    d.REF_TVA = IdTVAZero();
                }
                // The client discount is a floor: article 5 % and client 10 % give 10 %, while
                // article 15 % stays 15 %.
                if (Client && d.Remise < Client->Data.TauxRemise)
                    d.Remise = Client->Data.TauxRemise;
                // The line shows the discount it got: its amounts follow it.
                apresModification(ligne, true);
                return true;
            }
            d.CodeArticle = texte;
        }
        apresModification(ligne, false);
        return true;
    case ColLibelle:
        d.Libelle = texte;
        apresModification(ligne, false);
        return true;
    case ColQuantite: {
        double q = 0;
        if (!nombre(q))
            return false;
        d.Quantite = q;
        apresModification(ligne, true);
        return true;
    }
    case ColUnite: {
        d.Unite = texte;
        // Loaded first: a list that a typed unit had started would never read the catalogue's.
        DataMod().RecupererListeUnite();
        // The typed unit joins the shared unit list once; an empty unit is never added.
        QStringList &unites = DataMod().UnitesArticle;
        if (!texte.isEmpty() && !unites.contains(texte))
            unites << texte;
        apresModification(ligne, false);
        return true;
    }
    case ColPrixUnitaire: {
        Currency pu;
        if (!montant(pu))
            return false;
        // A new price sends the line back to HT-based pricing; retyping the same price keeps a
        // forced TTC.
        if (pu != d.PrixUnitaire) {
            d.PrixUnitaire = pu;
            d.ForcerTTC = false;
        }
        apresModification(ligne, true);
        return true;
    }
    case ColRemise: {
        double r = 0;
        if (!nombre(r))
            return false;
        d.Remise = r;
        apresModification(ligne, true);
        return true;
    }
    case ColTVA: {
        double taux = 0;
        if (!nombre(taux))
            return false;
        // The typed rate must be in the rate list. The choice then goes through ChoisirTVA, which
        // sets both the reference and the rate.
        const int index = IndexTVAParTaux(taux);
        if (index < 0)
            return refuser(raison, QStringLiteral("aucun taux de TVA à %1 dans la liste des taux.").arg(TauxTexte(taux, QStringLiteral(" %"))));
        return ChoisirTVA(ligne, ListeTVA()[static_cast<size_t>(index)]->Data.Id, raison);
    }
    case ColTTC: {
        Currency ttc;
        if (!montant(ttc))
            return false;
        if (d.Quantite == 0)
            return refuser(raison, quantiteNulle);
        if (d.Remise == 100)
            return refuser(raison, remiseTotale);
        // Example: TTC 120, quantity 2, no discount and VAT at 20 give a unit TTC of 60 and a unit
        // price of 50. With a 25 % discount the unit TTC is 120 / 2 / 0.75 = 80. ForcerTTC then
        // keeps the TTC as the line's reference.
        d.PrixTTC = ttc;
        d.PrixUnitaireTTC = C(X(ttc) / d.Quantite / ((100 - static_cast<long double>(d.Remise)) / 100));
        d.PrixUnitaire = C(X(d.PrixUnitaireTTC) / (1 + static_cast<long double>(d.TauxTVA) / 100));
        d.ForcerTTC = true;
        apresModification(ligne, true);
        return true;
    }
    case ColPrixAchat: {
        Currency pa;
        if (!montant(pa))
            return false;
        d.PrixAchat = pa;
        apresModification(ligne, true);
        return true;
    }
    case ColMarge: {
        double m = 0;
        if (!nombre(m))
            return false;
        // reste is the share left after the discount. A coefficient gives PA × m / reste, a
        // percentage gives (1 + m/100) × PA / reste, rounded to 2 decimals. Example: PA 40 at 25 %
        // gives 50, or 62.50 with a 20 % discount; a coefficient of 1.5 gives 60. A zero
        // coefficient or a zero purchase price leaves the price as it was.
        const long double reste = 1 - static_cast<long double>(d.Remise) / 100;
        const bool coefficient = Entreprise().Data.TypeMarge == 1;
        const bool applicable = coefficient ? m != 0 : !d.PrixAchat.isZero();
        if (applicable && d.Remise == 100)
            return refuser(raison, remiseTotale);
        if (applicable) {
            d.ForcerTTC = false;
            const long double pu = coefficient ? X(d.PrixAchat) * m / reste : (m / 100.0L + 1) * X(d.PrixAchat) / reste;
            d.PrixUnitaire = C(Arrondi(2, pu));
        }
        apresModification(ligne, true);
        return true;
    }
    case ColMargeMontant: {
        Currency v;
        if (!montant(v))
            return false;
        if (d.Quantite == 0)
            return refuser(raison, quantiteNulle);
        if (d.Remise == 100)
            return refuser(raison, remiseTotale);
        d.ForcerTTC = false;
        // The typed amount is the margin of the whole line. Example: margin 30, quantity 3, PA 40
        // and no discount give a unit price of (10 + 40) / 1 = 50.
        d.PrixUnitaire = C((X(v) / d.Quantite + X(d.PrixAchat)) / (1 - static_cast<long double>(d.Remise) / 100));
        apresModification(ligne, true);
        return true;
    }
    case ColEcoTaxe: {
        Currency v;
        if (!montant(v))
            return false;
        if (d.Quantite == 0)
            return refuser(raison, quantiteNulle);
        // The eco tax is typed for the whole line and stored per unit: 12 over a quantity of 4
        // stores 3. No recalculation follows.
        d.EcoTaxe = C(X(v) / d.Quantite);
        apresModification(ligne, false);
        return true;
    }
    default:
        return refuser(raison, QStringLiteral("la colonne %1 ne peut pas être saisie.").arg(colonne));
    }
}

// A reference and rate identical to the current ones change nothing, and the line is not marked as
// modified.
bool TSaisieLignes::ChoisirTVA(int ligne, qint64 idTVA, QString *raison)
{
    TLigneFacture *l = LigneFacture(ligne);
    if (!l || !CelluleModifiable(ligne, ColTVA))
        return refuser(raison, QStringLiteral("le taux de TVA de la ligne %1 ne peut pas être saisi.").arg(ligne + 1));
    const TTVA *tva = TVAParId(idTVA);
    if (!tva)
        return refuser(raison, QStringLiteral("taux de TVA inconnu."));
    if (l->Data.REF_TVA == tva->Data.Id && l->Data.TauxTVA == tva->Data.Taux)
        return true;
    AppliquerTVA(*l, *tva);
    apresModification(ligne, true);
    return true;
}

// With a forced TTC or in TTC entry the unit TTC is kept and HT is derived: TTC 60 gives 50 at 20
// % and 54.55 at 10 %. Otherwise HT is kept and the TTC follows. Modifie is left to the callers.
void TSaisieLignes::AppliquerTVA(TLigneFacture &ligne, const TTVA &tva) const
{
    RDataLigneFacture &d = ligne.Data;
    d.REF_TVA = tva.Data.Id;
    d.TauxTVA = tva.Data.Taux;
    if (d.ForcerTTC || SaisirEnTTC)
        d.PrixUnitaire = C(X(d.PrixUnitaireTTC) / (1 + static_cast<long double>(d.TauxTVA) / 100));
    ligne.CalculerMontants();
}

// Only subtotal headings are filled. The HT and TTC of the priced lines in the block are summed,
// and the HT sum goes into the heading's PrixUnitaire. Headings of other kinds keep whatever
// values they hold.
void TSaisieLignes::CalculerTotalCategorie(int ligne)
{
    const int entete = Categorie(ligne);
    TLigneFacture *h = LigneFacture(entete);
    if (!h || !h->isCategorieTotal())
        return;
    Currency ht;
    Currency ttc;
    for (int i = entete + 1; i <= FinCategorie(entete); ++i) {
        const TLigneFacture &l = *LigneFacture(i);
        if (!porteUnPrix(l))
            continue;
        ht += l.Data.PrixHT;
        ttc += l.Data.PrixTTC;
    }
    h->Data.PrixUnitaire = ht;
    h->Data.PrixTTC = ttc;
}

// Only types from CategorieSansSousTotal to CategorieSansDetailPrix are accepted. The subtotal is
// recomputed so that switching to a subtotal kind fills it in at once.
void TSaisieLignes::ChangerTypeCategorie(int ligne, int type)
{
    TLigneFacture *h = LigneFacture(ligne);
    if (!h || !h->isCategorie() || type < CategorieSansSousTotal || type > CategorieSansDetailPrix || !Editable())
        return;
    h->Data.TypeLigne = type;
    h->Data.Modifie = true;
    CalculerTotalCategorie(ligne);
}

// With a selection inside a category, the line goes after the end of its block. Otherwise it goes
// just before the first heading, or at the end when there is none. Example: 8 lines with headings
// at 2 and 5; selection 3 gives 5, and selection 0 gives 2. The returned position then maps,
// through Categorie, to the block that was joined.
int TSaisieLignes::InsererLigneFacture(std::unique_ptr<TLigneFacture> ligne, bool recalcul, int selection)
{
    const int categorie = selection >= 0 && selection < NombreLignes() ? Categorie(selection) : -1;
    int position = NombreLignes();
    if (categorie >= 0) {
        position = FinCategorie(categorie) + 1;
    } else {
        for (int i = 0; i < NombreLignes(); ++i)
            if (LigneFacture(i)->isCategorie()) {
                position = i;
                break;
            }
    }
    m_facture.addLigneFacture(std::move(ligne), position);
    if (recalcul)
        CalculerTotalCategorie(position);
    return position;
}

// The new free line takes the client's discount and VAT. Its insertion does not recompute the
// block's subtotal.
int TSaisieLignes::NouvelArticle(int selection)
{
    auto l = ligneLibre();
    if (!l)
        return -1;
    if (Client) {
        l->Data.Remise = Client->Data.TauxRemise;
        if (const TTVA *tva = Client->Data.REF_TVA != 0 ? TVAParId(Client->Data.REF_TVA) : nullptr)
            AppliquerTVA(*l, *tva);
        l->CalculerMontants();
    }
    l->Data.Modifie = true;
    return InsererLigneFacture(std::move(l), false, selection);
}

// The articles are inserted one after another at the end of the same block. The subtotal is
// recomputed only after the last one. The result is the last position, -1 when nothing was
// inserted, or the last success when a creation fails.
int TSaisieLignes::ArticlesExistants(const std::vector<std::unique_ptr<TArticle>> &articles, int selection)
{
    int derniere = -1;
    for (size_t i = 0; i < articles.size(); ++i) {
        auto l = TLigneFacture::Creer(LigneArticle);
        if (!l)
            return derniere;
        l->ChargerArticle(*articles[i]);
        if (!AssujettiTVA()) {
            l->Data.TauxTVA = 0;
            l->Data.REF_TVA = IdTVAZero();
        }
        if (Client) {
            if (l->Data.Remise < Client->Data.TauxRemise)
                l->Data.Remise = Client->Data.TauxRemise;
            if (const TTVA *tva = Client->Data.REF_TVA != 0 ? TVAParId(Client->Data.REF_TVA) : nullptr)
                AppliquerTVA(*l, *tva);
        }
        l->CalculerMontants();
        l->Data.Modifie = true;
        derniere = InsererLigneFacture(std::move(l), i + 1 == articles.size(), selection);
    }
    // A document made of prices including VAT is typed that way.
    int articlesLignes = 0;
    bool tousForces = true;
    for (const auto &l : m_facture.LignesFacture) {
        if (!l->isLigneArticle() || l->isNull())
            continue;
        ++articlesLignes;
        tousForces = tousForces && l->Data.ForcerTTC;
    }
    // This only ever turns TTC entry on, never off.
    if (articlesLignes > 0 && tousForces)
        SaisirEnTTC = true;
    return derniere;
}

// Cancel gives -1. Yes with a valid selection inserts the heading there, splitting a block: the
// lines from the selection to the next heading move under the new heading. No, or no selection,
// appends the heading at the end with the client's VAT.
int TSaisieLignes::NouvelleCategorie(int selection)
{
    const int r = Question(QStringLiteral("Insertion"),
                           QStringLiteral("La catégorie va être insérée au niveau de votre sélection, si vous préférez que la "
                                          "catégorie soit ajoutée en fin de liste, cliquez sur non."),
                           true, true);
    if (r != mrOui && r != mrNon)
        return -1;
    auto h = TLigneFacture::Creer(CategorieAvecSousTotal);
    if (!h)
        return -1;
    h->Data.Libelle = QStringLiteral("Nouvelle catégorie");
    h->Data.Modifie = true;
    if (r == mrOui && selection >= 0 && selection < NombreLignes()) {
        m_facture.addLigneFacture(std::move(h), selection);
        // The block above has just lost its lower lines to the new heading.
        if (selection > 0)
            CalculerTotalCategorie(selection - 1);
        CalculerTotalCategorie(selection);
        return selection;
    }
    if (Client)
        if (const TTVA *tva = Client->Data.REF_TVA != 0 ? TVAParId(Client->Data.REF_TVA) : nullptr) {
            h->Data.REF_TVA = tva->Data.Id;
            h->Data.TauxTVA = tva->Data.Taux;
        }
    m_facture.addLigneFacture(std::move(h));
    return NombreLignes() - 1;
}

// The lines are appended at the end. The client discount replaces the line's own discount here
// rather than acting as a floor. The headings are recomputed only after every line is in, so each
// block is complete. The result is the index of the first appended line.
int TSaisieLignes::CategoriesExistantes(ArrayLigneFacture lignes)
{
    if (lignes.empty())
        return -1;
    PreparerPourDocument(lignes);
    const TTVA *tvaClient = Client && Client->Data.REF_TVA != 0 ? TVAParId(Client->Data.REF_TVA) : nullptr;
    const int premiere = NombreLignes();
    for (auto &l : lignes) {
        if (!AssujettiTVA()) {
            l->Data.TauxTVA = 0;
            l->Data.REF_TVA = IdTVAZero();
        }
        if (Client && estLibreOuArticle(*l))
            l->Data.Remise = Client->Data.TauxRemise;
        if (tvaClient)
            AppliquerTVA(*l, *tvaClient);
        if (l->isLigneArticle())
            l->CalculerMontants();
        m_facture.addLigneFacture(std::move(l));
    }
    for (int i = premiere; i < NombreLignes(); ++i)
        if (LigneFacture(i)->isCategorie())
            CalculerTotalCategorie(i);
    return premiere;
}

int TSaisieLignes::NouveauCommentaire(int selection)
{
    auto l = TLigneFacture::Creer(LigneCommentaire);
    if (!l)
        return -1;
    l->Data.Modifie = true;
    return InsererLigneFacture(std::move(l), false, selection);
}

// Only from the last line, and only when it is not empty, so a blank line is never followed by
// another.
bool TSaisieLignes::PeutAjouterEnBas(int ligne) const
{
    return Editable() && ligne >= 0 && ligne == NombreLignes() - 1 && !LigneFacture(ligne)->isNull();
}

// The line is appended directly rather than through InsererLigneFacture, so it joins the last
// block.
int TSaisieLignes::AjouterLigneEnBas()
{
    if (!PeutAjouterEnBas(NombreLignes() - 1))
        return -1;
    auto l = ligneLibre();
    if (!l)
        return -1;
    if (Client) {
        l->Data.Remise = Client->Data.TauxRemise;
        l->CalculerMontants();
    }
    l->Data.Modifie = true;
    m_facture.addLigneFacture(std::move(l));
    return NombreLignes() - 1;
}

// A heading is removed with its whole block, from last to first so that the indices still to
// remove stay valid. For a single line, its heading was found before the removal and sits above
// it, so its index is still good for the subtotal. An emptied document gets a blank line back.
bool TSaisieLignes::SupprimerLigne(int ligne)
{
    TLigneFacture *l = LigneFacture(ligne);
    if (!l)
        return false;
    const QString texte = l->isCategorie() ? QStringLiteral("Etes-vous sûr de vouloir supprimer la catégorie sélectionnée et les articles associés ?")
        : l->Data.TypeLigne == LigneCommentaire ? QStringLiteral("Etes-vous sûr de vouloir supprimer le commentaire sélectionné ?")
                                                : QStringLiteral("Etes-vous sûr de vouloir supprimer l'article sélectionné ?");
    if (Question(QStringLiteral("Suppression"), texte) != mrOui)
        return false;
    const int fin = l->isCategorie() ? FinCategorie(ligne) : ligne;
    const int categorie = l->isCategorie() ? -1 : Categorie(ligne);
    for (int i = fin; i >= ligne; --i)
        m_facture.LigneFactureASupprimer(LigneFacture(i));
    if (categorie >= 0)
        CalculerTotalCategorie(categorie);
    if (NombreLignes() == 0)
        if (auto vide = ligneLibre())
            m_facture.addLigneFacture(std::move(vide));
    return true;
}

bool TSaisieLignes::ViderLignes()
{
    if (Question(QStringLiteral("Suppression"), QStringLiteral("Etes-vous sur de vouloir supprimer tous les articles de la facture ?")) != mrOui)
        return false;
    while (NombreLignes() > 0)
        m_facture.LigneFactureASupprimer(LigneFacture(NombreLignes() - 1));
    // Queued in reverse: put them back in document order.
    std::reverse(m_facture.LignesFactureASupprimer.begin(), m_facture.LignesFactureASupprimer.end());
    if (auto vide = ligneLibre())
        m_facture.addLigneFacture(std::move(vide));
    return true;
}

bool TSaisieLignes::PeutMonter(int ligne) const
{
    return Editable() && ligne > 0 && ligne < NombreLignes();
}

bool TSaisieLignes::PeutDescendre(int ligne) const
{
    return Editable() && ligne >= 0 && ligne < NombreLignes() - 1;
}

// Returns Impossible when the document is locked or the line is at an edge. Returns Bip when a
// heading has no block to pass: nothing above it but uncategorised lines, or nothing below its
// block. Example: blocks 0–2 and 3–5. Heading 3 going up lands at 0. Heading 0 going down gives
// destination 0 + 3 = 3, which is correct once its own block has been erased. Blocks move whole,
// so no subtotal changes.
Deplacement TSaisieLignes::DeplacerLigne(int ligne, bool versLeHaut, int *nouvelleLigne)
{
    if (nouvelleLigne)
        *nouvelleLigne = ligne;
    if (versLeHaut ? !PeutMonter(ligne) : !PeutDescendre(ligne))
        return Deplacement::Impossible;
    TLigneFacture *l = LigneFacture(ligne);
    if (l->isCategorie()) {
        // The block of the heading passes the neighbouring category's block.
        const int fin = FinCategorie(ligne);
        const int taille = fin - ligne + 1;
        int destination = 0;
        if (versLeHaut) {
            const int precedente = Categorie(ligne - 1);
            if (precedente < 0)
                return Deplacement::Bip;
            destination = precedente;
        } else {
            const int suivante = fin + 1;
            if (suivante >= NombreLignes())
                return Deplacement::Bip;
            destination = ligne + (FinCategorie(suivante) - suivante + 1);
        }
        auto &lignes = m_facture.LignesFacture;
        ArrayLigneFacture bloc;
        for (int i = 0; i < taille; ++i)
            bloc.push_back(std::move(lignes[static_cast<size_t>(ligne + i)]));
        lignes.erase(lignes.begin() + ligne, lignes.begin() + ligne + taille);
        lignes.insert(lignes.begin() + destination, std::make_move_iterator(bloc.begin()), std::make_move_iterator(bloc.end()));
        for (int i = destination; i < destination + taille; ++i)
            LigneFacture(i)->Data.Modifie = true;
        if (nouvelleLigne)
            *nouvelleLigne = destination;
        return Deplacement::Fait;
    }
    const int avant = Categorie(ligne);
    const int destination = versLeHaut ? ligne - 1 : ligne + 1;
    m_facture.MoveLigneFacture(ligne, destination);
    l->Data.Modifie = true;
    // Both categories it left and joined give their subtotals again.
    if (avant >= 0)
        CalculerTotalCategorie(versLeHaut && avant == destination ? avant + 1 : avant);
    CalculerTotalCategorie(destination);
    if (nouvelleLigne)
        *nouvelleLigne = destination;
    return Deplacement::Fait;
}

// False as soon as a non-empty priced line has no purchase price.
bool TSaisieLignes::VerificationCoherenceMarge() const
{
    for (const auto &l : m_facture.LignesFacture)
        if (porteUnPrix(*l) && !l->isNull() && l->Data.PrixAchat.isZero())
            return false;
    return true;
}

// Every non-heading line, comments included, takes the rate. The loop goes from the bottom up, so
// each heading is reached after its block below it has been updated.
bool TSaisieLignes::ForcerTVA(qint64 idTVA, QString *raison)
{
    const TTVA *tva = TVAParId(idTVA);
    if (!tva)
        return refuser(raison, QStringLiteral("taux de TVA inconnu."));
    if (!Editable())
        return refuser(raison, QStringLiteral("le document n'est pas modifiable."));
    for (int i = NombreLignes() - 1; i >= 0; --i) {
        TLigneFacture &l = *LigneFacture(i);
        if (l.isCategorie()) {
            CalculerTotalCategorie(i);
            continue;
        }
        AppliquerTVA(l, *tva);
        l.Data.Modifie = true;
    }
    return true;
}

// Sets the prices so that the total including VAT becomes montant. Forced TTC lines go back to
// HT-based pricing first. Every priced line except the last is scaled by the same percentage, and
// the last line takes the remainder. Example: total 1000 and target 1100 give p = 10, and each
// other line's price is multiplied by 1.1.
bool TSaisieLignes::ModifierFacture(Currency montant, QString *raison)
{
    TFacture &f = m_facture;
    f.CalculerTotal(false);
    if (f.Data.TotalTTC.isZero())
        return refuser(raison, QStringLiteral("le total du document est nul : il n'y a rien à ajuster."));
    // The remainder goes to the last line that counts in the totals.
    int derniere = -1;
    for (int i = NombreLignes() - 1; i >= 0 && derniere < 0; --i)
        if (porteUnPrix(*LigneFacture(i)))
            derniere = i;
    if (derniere < 0)
        return refuser(raison, QStringLiteral("le document n'a aucune ligne d'article à ajuster."));
    TLigneFacture &dl = *LigneFacture(derniere);
    if (dl.Data.Remise == 100)
        return refuser(raison, QStringLiteral("la dernière ligne d'article est remisée à 100 % : aucun prix ne donne ce total."));

    Currency sh;
    Currency st;
    for (auto &l : f.LignesFacture) {
        if (!porteUnPrix(*l))
            continue;
        if (l->Data.ForcerTTC) {
            l->Data.ForcerTTC = false;
            l->CalculerMontants();
        }
        sh += l->Data.PrixHT;
        st += l->Data.PrixTTC;
    }
    // r is the overall VAT ratio of the priced lines: HT 1000 and TTC 1200 give 0.2.
    const long double r = sh.isZero() ? 0 : (X(st) - X(sh)) / X(sh);
    const long double p = (X(montant) - X(f.Data.TotalTTC)) / X(f.Data.TotalTTC) * 100;

    Currency s;
    for (int i = 0; i < NombreLignes(); ++i) {
        TLigneFacture &l = *LigneFacture(i);
        if (i == derniere || !porteUnPrix(l))
            continue;
        l.Data.PrixUnitaire = C(X(l.Data.PrixUnitaire) * (p / 100 + 1));
        l.CalculerMontants();
        l.Data.Modifie = true;
        s += l.Data.PrixTTC;
    }
    // n is the TTC the lines must reach. It is montant, plus the document discount with VAT added
    // at r, minus shipping with its own VAT. On anything but a quote, settled deposits are added
    // as well, and they also enter the target below.
    long double n = X(montant) + (1 + r) * X(f.Data.RemiseMontant);
    n -= X(f.Data.FraisPort) * (1 + static_cast<long double>(f.Data.FraisPortTVA) / 100);
    if (f.Data.TypeFacture != TypeDevis && f.AcomptesReglees())
        n += X(f.CalculerAcompte());

    const RDataLigneFacture &d = dl.Data;
    // What one unit of the last line's price weighs in the total including VAT.
    const long double poids = (1 + static_cast<long double>(d.TauxTVA) / 100) * d.Quantite * (1 - static_cast<long double>(d.Remise) / 100);
    // A zero quantity or a rate of −100 makes the weight zero, and the price is then left as it
    // was.
    if (d.Quantite != 0 && d.TauxTVA != -100)
        dl.Data.PrixUnitaire = C((n - X(s)) / poids);
    dl.CalculerMontants();
    dl.Data.Modifie = true;
    for (int i = 0; i < NombreLignes(); ++i)
        if (LigneFacture(i)->isCategorie())
            CalculerTotalCategorie(i);
    f.CalculerTotal(false);

    // The VAT is rounded rate by rate and the amounts to the cent, which the lines' sum
    // does not see: a few cents may stay between the total and the amount asked. The last
    // line's price takes them, keeping the price that comes closest.
    const Currency cible = montant + (f.Data.TypeFacture != TypeDevis && f.AcomptesReglees() ? f.CalculerAcompte() : Currency());
    // Up to 4 steps each move the price by the gap divided by the weight: a 0.02 gap at weight
    // 2.16 lowers it by about 0.0093. The step giving the smallest gap is kept.
    if (poids != 0) {
        Currency meilleurPU = dl.Data.PrixUnitaire;
        Currency meilleurEcart = f.Data.TotalTTC - cible;
        for (int essai = 0; essai < 4 && !meilleurEcart.isZero(); ++essai) {
            dl.Data.PrixUnitaire = C(X(dl.Data.PrixUnitaire) - X(f.Data.TotalTTC - cible) / poids);
            dl.CalculerMontants();
            f.CalculerTotal(false);
            const Currency ecart = f.Data.TotalTTC - cible;
            if (std::abs(ecart.raw()) < std::abs(meilleurEcart.raw())) {
                meilleurEcart = ecart;
                meilleurPU = dl.Data.PrixUnitaire;
            }
        }
        if (dl.Data.PrixUnitaire != meilleurPU) {
            dl.Data.PrixUnitaire = meilleurPU;
            dl.CalculerMontants();
            f.CalculerTotal(false);
        }
        for (int i = 0; i < NombreLignes(); ++i)
            if (LigneFacture(i)->isCategorie())
                CalculerTotalCategorie(i);
    }
    return true;
}

// A VAT reference is copied only when the line has one; otherwise the new article keeps its
// default.
std::unique_ptr<TArticle> TSaisieLignes::ArticleDepuisLigne(int ligne) const
{
    const TLigneFacture *l = LigneFacture(ligne);
    if (!l)
        return nullptr;
    auto a = TArticle::Creer();
    if (!a)
        return nullptr;
    a->Data.CodeArticle = l->Data.CodeArticle;
    a->Data.Libelle = l->Data.Libelle;
    a->Data.PrixAchat = l->Data.PrixAchat;
    a->Data.PrixHT = l->Data.PrixUnitaire;
    a->Data.PrixTTC = l->Data.PrixUnitaireTTC;
    a->Data.ForcerTTC = l->Data.ForcerTTC;
    if (l->Data.REF_TVA != 0)
        a->Data.REF_TVA = l->Data.REF_TVA;
    a->Data.Unite = l->Data.Unite;
    a->Data.EcoTaxe = l->Data.EcoTaxe;
    a->Data.Description = l->Data.Description;
    a->Data.Famille = l->Data.Famille;
    a->CalculerMontants();
    return a;
}

// Unlike code entry, this applies neither the client discount floor nor the zero rate for a
// business not registered for VAT.
void TSaisieLignes::ChargerArticle(int ligne, const TArticle &article)
{
    TLigneFacture *l = LigneFacture(ligne);
    if (!l)
        return;
    l->ChargerArticle(article);
    apresModification(ligne, true);
}
