/*
 * Edits the category library, a pseudo-document whose lines are grouped into categories, each
 * opened by a heading line and running to the next heading. m_saisie works on m_bibliotheque to
 * find a line's category (Categorie), the end of a span (FinCategorie), recompute subtotals and
 * move lines. Each operation inserts, deletes or changes lines, sets Modifie on what must be
 * written by the next Sauvegarder, and recomputes the affected subtotals. Charger runs first; an
 * empty library holds a placeholder heading with Id 0 that Sauvegarder does not write until it is
 * changed.
 */
#include "documents/Categories.h"

#include "common/Messages.h"
#include "company/Article.h"
#include "company/Entreprise.h"
#include "company/ListesReference.h"

#include <QHash>
#include <algorithm>

ArrayLigneFacture CopierCategories(const TFacture &bibliotheque, const QList<int> &entetes)
{
    // Sorted so copies come out in library order whatever the order of the ticked headings;
    // duplicates are not removed, so a heading listed twice is copied twice.
    QList<int> ordre = entetes;
    std::sort(ordre.begin(), ordre.end());
    ArrayLigneFacture copies;
    const auto &lignes = bibliotheque.LignesFacture;
    for (const int i : ordre) {
        // Indices out of range and rows that are not headings are skipped.
        if (i < 0 || i >= static_cast<int>(lignes.size()) || !lignes[static_cast<size_t>(i)]->isCategorie())
            continue;
        copies.push_back(lignes[static_cast<size_t>(i)]->Clone());
        // A span is the heading and the lines after it up to the next heading or the end.
        for (size_t j = static_cast<size_t>(i) + 1; j < lignes.size() && !lignes[j]->isCategorie(); ++j)
            copies.push_back(lignes[j]->Clone());
    }
    return copies;
}

void PreparerPourDocument(ArrayLigneFacture &lignes)
{
    for (auto &l : lignes) {
        // The copies lose their identifier, group and document references and are marked changed,
        // so nothing in them still points at library rows.
        l->Data.Id = 0;
        l->Data.REF_Groupe = 0;
        l->Data.REF_Facture = 0;
        l->Data.Modifie = true;
    }
}

// --- the library being edited ------------------------------------------------------

TBibliothequeCategories::TBibliothequeCategories() : m_saisie(m_bibliotheque)
{
    m_bibliotheque.Data.Id = 0;
}

std::unique_ptr<TLigneFacture> TBibliothequeCategories::nouvelEntete() const
{
    // Creer can return null; every caller checks before using the heading.
    auto h = TLigneFacture::Creer(CategorieAvecSousTotal);
    if (h)
        h->Data.Libelle = QStringLiteral("Nouvelle catégorie");
    return h;
}

void TBibliothequeCategories::Charger()
{
    m_bibliotheque.RecupererGroupe();
    // Pending deletions from before are dropped so a reload does not replay them.
    m_bibliotheque.LignesFactureASupprimer.clear();
    auto &lignes = m_bibliotheque.LignesFacture;
    // Lines for which isNull holds are removed before the empty test, so a library holding only
    // those gets the placeholder.
    lignes.erase(std::remove_if(lignes.begin(), lignes.end(), [](const auto &l) { return l->isNull(); }), lignes.end());
    if (lignes.empty()) {
        if (auto h = nouvelEntete())
            m_bibliotheque.addLigneFacture(std::move(h));
    }
    // Modifie is cleared on every line so only later edits are written, and each heading's
    // subtotal is recomputed.
    for (int i = 0; i < NombreLignes(); ++i) {
        LigneFacture(i)->Data.Modifie = false;
        if (LigneFacture(i)->isCategorie())
            m_saisie.CalculerTotalCategorie(i);
    }
}

bool TBibliothequeCategories::Sauvegarder()
{
    // The heading an empty library shows is not written until it is changed.
    auto &lignes = m_bibliotheque.LignesFacture;
    // The normal save runs unless the list is exactly one line with Id 0 and untouched, which is
    // the placeholder.
    if (lignes.size() != 1 || lignes.front()->Data.Id != 0 || lignes.front()->Data.Modifie)
        return m_bibliotheque.SauvegarderGroupe();
    if (m_bibliotheque.LignesFactureASupprimer.empty())
        return true;
    // Only the deletions are carried out.
    std::unique_ptr<TLigneFacture> seule = std::move(lignes.front());
    lignes.clear();
    const bool ok = m_bibliotheque.SauvegarderGroupe();
    lignes.push_back(std::move(seule));
    return ok;
}

int TBibliothequeCategories::NouvelleCategorie()
{
    TLigneFacture *seule = NombreLignes() == 1 ? LigneFacture(0) : nullptr;
    // Marking the placeholder changed turns it into the new category at row 0 instead of appending
    // a second heading.
    if (seule && seule->isCategorie() && seule->Data.Id == 0 && !seule->Data.Modifie) {
        seule->Data.Modifie = true;
        return 0;
    }
    auto h = nouvelEntete();
    if (!h)
        return -1;
    h->Data.Modifie = true;
    m_bibliotheque.addLigneFacture(std::move(h));
    return NombreLignes() - 1;
}

int TBibliothequeCategories::pointInsertion(int selection) const
{
    // Any selection out of range becomes the last row: -1 in a five-line library gives 4; an empty
    // library gives 0.
    if (selection < 0 || selection >= NombreLignes())
        selection = NombreLignes() - 1;
    if (selection < 0)
        return 0;
    // Right after a heading; at a line's own place (it moves down), inside its category.
    return LigneFacture(selection)->isCategorie() ? selection + 1 : selection;
}

int TBibliothequeCategories::ArticlesExistants(const std::vector<std::unique_ptr<TArticle>> &articles, int selection)
{
    // An empty library has no heading to receive the lines.
    if (articles.empty() || NombreLignes() == 0)
        return -1;
    int position = pointInsertion(selection);
    for (const auto &article : articles) {
        auto l = TLigneFacture::Creer(LigneArticle);
        if (!l)
            break;
        l->ChargerArticle(*article);
        // When the company is not subject to VAT, each line gets rate 0 and the zero rate's
        // identifier.
        if (!AssujettiTVA()) {
            l->Data.TauxTVA = 0;
            l->Data.REF_TVA = IdTVAZero();
        }
        l->CalculerMontants();
        l->Data.Modifie = true;
        // position++ keeps the articles one after another in the given order.
        m_bibliotheque.addLigneFacture(std::move(l), position++);
    }
    // The heading is found from the row of the last line inserted and marked changed so it is
    // written with its lines.
    const int entete = m_saisie.Categorie(position - 1);
    if (TLigneFacture *h = LigneFacture(entete))
        h->Data.Modifie = true;
    m_saisie.CalculerTotalCategorie(entete);
    return entete;
}

int TBibliothequeCategories::NouveauCommentaire(int selection)
{
    if (NombreLignes() == 0)
        return -1;
    auto l = TLigneFacture::Creer(LigneCommentaire);
    if (!l)
        return -1;
    l->Data.Modifie = true;
    const int position = pointInsertion(selection);
    m_bibliotheque.addLigneFacture(std::move(l), position);
    return position;
}

int TBibliothequeCategories::AjouterCategorie(const QString &libelle, int type, ArrayLigneFacture lignes)
{
    // NouvelleCategorie may hand back the placeholder at row 0 rather than a new row.
    const int entete = NouvelleCategorie();
    if (entete < 0)
        return -1;
    TLigneFacture *h = LigneFacture(entete);
    h->Data.Libelle = libelle;
    h->Data.TypeLigne = type;
    for (auto &l : lignes) {
        l->Data.Id = 0;
        l->Data.Modifie = true;
        if (l->isLigneArticle())
            l->CalculerMontants();
        // FinCategorie is asked again for each line, so each lands after the previous one at the
        // end of the new category; only article lines recompute their amounts.
        m_bibliotheque.addLigneFacture(std::move(l), m_saisie.FinCategorie(entete) + 1);
    }
    m_saisie.CalculerTotalCategorie(entete);
    return entete;
}

void TBibliothequeCategories::SupprimerCategorie(int entete)
{
    const TLigneFacture *h = LigneFacture(entete);
    if (!h)
        return;
    // A heading takes its whole span; a plain line goes alone and its category is remembered for
    // the subtotal.
    const int fin = h->isCategorie() ? m_saisie.FinCategorie(entete) : entete;
    const int categorie = h->isCategorie() ? -1 : m_saisie.Categorie(entete);
    // Going from the last row down keeps the lower rows at the indices still to be removed.
    for (int i = fin; i >= entete; --i)
        m_bibliotheque.LigneFactureASupprimer(LigneFacture(i));
    if (categorie >= 0) {
        LigneFacture(categorie)->Data.Modifie = true;
        m_saisie.CalculerTotalCategorie(categorie);
    }
    // Lines left without a heading cannot be kept in the library: they go too.
    while (NombreLignes() > 0 && !LigneFacture(0)->isCategorie())
        m_bibliotheque.LigneFactureASupprimer(LigneFacture(0));
    // As in Charger, an emptied library gets an unsaved placeholder heading.
    if (NombreLignes() == 0)
        if (auto nouveau = nouvelEntete())
            m_bibliotheque.addLigneFacture(std::move(nouveau));
}

bool TBibliothequeCategories::SupprimerLigne(int ligne)
{
    if (!LigneFacture(ligne))
        return false;
    // Any answer other than mrOui leaves the library as it is.
    if (Question(QStringLiteral("Suppression"), QStringLiteral("Etes-vous sûr de vouloir supprimer la ligne sélectionnée ?"), true, true)
        != mrOui)
        return false;
    SupprimerCategorie(ligne);
    return true;
}

bool TBibliothequeCategories::PeutMonter(int ligne) const
{
    const TLigneFacture *l = LigneFacture(ligne);
    // Row 0 is the first heading and row 1 the first line under it, so only rows from 2 may move
    // up.
    return l && !l->isCategorie() && ligne >= 2;
}

bool TBibliothequeCategories::PeutDescendre(int ligne) const
{
    const TLigneFacture *l = LigneFacture(ligne);
    // The last row cannot move down.
    return l && !l->isCategorie() && ligne < NombreLignes() - 1;
}

int TBibliothequeCategories::DeplacerLigne(int ligne, bool versLeHaut)
{
    if (versLeHaut ? !PeutMonter(ligne) : !PeutDescendre(ligne))
        return -1;
    // The heading before the move is kept so that both the old and the new category are marked.
    const int avant = m_saisie.Categorie(ligne);
    int nouvelle = ligne;
    if (m_saisie.DeplacerLigne(ligne, versLeHaut, &nouvelle) != Deplacement::Fait)
        return -1;
    // Both headings are written again with their lines, renumbered.
    if (TLigneFacture *h = LigneFacture(m_saisie.Categorie(nouvelle)))
        h->Data.Modifie = true;
    // A line moving up past its own heading takes the heading's row and pushes it down one:
    // heading at 4, line at 5 moving up gives line at 4, heading at 5, so the old heading is then
    // at avant + 1.
    if (TLigneFacture *h = LigneFacture(versLeHaut && avant == nouvelle ? avant + 1 : avant))
        h->Data.Modifie = true;
    return nouvelle;
}

QList<int> TBibliothequeCategories::Entetes() const
{
    QList<int> e;
    for (int i = 0; i < NombreLignes(); ++i)
        if (LigneFacture(i)->isCategorie())
            e << i;
    return e;
}

namespace {

// The rows of the spans of the headings, without the headings.
QList<int> lignesDesEntetes(const TSaisieLignes &s, const QList<int> &entetes)
{
    QList<int> lignes;
    // A heading listed twice yields its lines twice; rows that are not headings yield nothing.
    for (const int e : entetes) {
        const TLigneFacture *h = s.LigneFacture(e);
        if (!h || !h->isCategorie())
            continue;
        for (int i = e + 1; i <= s.FinCategorie(e); ++i)
            lignes << i;
    }
    return lignes;
}

// The catalogue's articles of the lines, read once each.
class ArticlesDesLignes
{
public:
    const TArticle *article(const TLigneFacture &l)
    {
        // Only article lines with a nonzero reference have one; each reference is read once and
        // the result kept, a null result included, so a missing article is not read again.
        if (l.Data.REF_Article == 0 || !l.isLigneArticle())
            return nullptr;
        auto it = m_articles.find(l.Data.REF_Article);
        if (it == m_articles.end())
            it = m_articles.emplace(l.Data.REF_Article, RecupererArticle(l.Data.REF_Article)).first;
        return it->second.get();
    }

private:
    std::map<qint64, std::unique_ptr<TArticle>> m_articles;
};

} // namespace

int TBibliothequeCategories::NombreLignesSelection(const QList<int> &entetes) const
{
    ArticlesDesLignes articles;
    int n = 0;
    // Comments, free lines and lines whose article is gone are not counted.
    for (const int i : lignesDesEntetes(m_saisie, entetes))
        if (articles.article(*LigneFacture(i)))
            ++n;
    return n;
}

QString TBibliothequeCategories::TexteConfirmation(ModificationCategories modification, int n)
{
    // The two halves of the price-update text are joined with a CRLF line break.
    if (modification == ModificationCategories::MiseAJourPrix)
        return QStringLiteral("Attention vous allez mettre à jour les prix de ") + QString::number(n) + QStringLiteral(" lignes de catégorie")
            + QStringLiteral("\r\n") + QStringLiteral("selon les prix de la liste d'article , voulez vous continuer ?");
    return TexteConfirmationIrreversible(n);
}

bool TBibliothequeCategories::VerifierValeur(ModificationCategories modification, double valeur, QString *raison)
{
    if (modification != ModificationCategories::Marge)
        return true;
    // A margin on the selling price of 100 % or more, or a coefficient of 0 or less,
    // gives no price.
    const bool coefficient = Entreprise().Data.TypeMarge == 1;
    if (!coefficient && valeur >= 100) {
        if (raison)
            *raison = QStringLiteral("Le taux de marge doit être inférieur à 100 %.");
        return false;
    }
    return VerifierCoefficient(coefficient, valeur, raison);
}

bool TBibliothequeCategories::Modifier(ModificationCategories modification, const QList<int> &entetes, double valeur, QString *raison)
{
    // The value is checked and the rate resolved before any line is touched, so a refusal leaves
    // every line unchanged.
    if (!VerifierValeur(modification, valeur, raison))
        return false;
    const TTVA *tvaChoisie = nullptr;
    if (modification == ModificationCategories::TVA) {
        // For a rate change, valeur carries the rate's identifier.
        tvaChoisie = TVAParId(static_cast<qint64>(valeur));
        if (!tvaChoisie) {
            if (raison)
                *raison = QStringLiteral("taux de TVA inconnu.");
            return false;
        }
    }
    ArticlesDesLignes articles;
    for (const int i : lignesDesEntetes(m_saisie, entetes)) {
        TLigneFacture &l = *LigneFacture(i);
        RDataLigneFacture &d = l.Data;
        if (l.isCategorie())
            continue;
        switch (modification) {
        case ModificationCategories::MiseAJourPrix: {
            const TArticle *a = articles.article(l);
            if (!a)
                continue;
            d.PrixAchat = a->Data.PrixAchat;
            d.PrixUnitaire = a->Data.PrixHT;
            d.PrixUnitaireTTC = a->Data.PrixTTC;
            d.ForcerTTC = a->Data.ForcerTTC;
            d.REF_TVA = a->Data.REF_TVA;
            // The rate's percentage is taken only when the rate is known; otherwise REF_TVA
            // changes while TauxTVA keeps its old value.
            if (const TTVA *t = TVAParId(a->Data.REF_TVA))
                d.TauxTVA = t->Data.Taux;
            break;
        }
        case ModificationCategories::TVA:
            d.REF_TVA = tvaChoisie->Data.Id;
            d.TauxTVA = tvaChoisie->Data.Taux;
            break;
        case ModificationCategories::EvolutionPrix:
            // HT and TTC unit prices move by the same percentage.
            d.PrixUnitaire = PrixApresEvolution(d.PrixUnitaire, valeur);
            d.PrixUnitaireTTC = PrixApresEvolution(d.PrixUnitaireTTC, valeur);
            break;
        case ModificationCategories::Marge: {
            const auto prix = PrixDepuisMarge(d.PrixAchat, valeur, true);
            // No price from the margin: the line is left as it was and not marked changed.
            if (!prix)
                continue;
            const Currency ancien = d.PrixUnitaire;
            d.PrixUnitaire = *prix;
            // For a line with forced TTC and a known rate, the TTC price is shifted from the old
            // and new HT prices.
            if (d.ForcerTTC && TVAParId(d.REF_TVA))
                d.PrixUnitaireTTC = PrixTTCDecale(d.PrixUnitaireTTC, ancien, d.PrixUnitaire, d.TauxTVA);
            break;
        }
        }
        // Only article lines recompute their amounts; every line reaching here is marked for the
        // next save.
        if (l.isLigneArticle())
            l.CalculerMontants();
        d.Modifie = true;
    }
    // Subtotals are recomputed once per listed heading, after all lines have changed.
    for (const int e : entetes)
        if (TLigneFacture *h = LigneFacture(e); h && h->isCategorie())
            m_saisie.CalculerTotalCategorie(e);
    return true;
}
