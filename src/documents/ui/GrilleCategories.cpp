/*
 * Shows the category library (m_bibliotheque) in a grid built on TGrilleLignesFacture, where
 * headings carry a tick box and a background colour for their type. The ticked headings, kept in
 * m_coches by line pointer, are the target of grouped modifications. Each editing action asks the
 * library to change its lines and then calls apresChangement, which redraws and saves the library
 * except during Charger. An event filter records where the mouse was pressed, so that a click in
 * the marker column either folds the group or ticks its heading.
 */
#include "documents/ui/GrilleCategories.h"

#include "common/Messages.h"
#include "common/RTF.h"
#include "company/Article.h"
#include "company/Entreprise.h"
#include "company/ListesReference.h"
#include "company/ui/FicheDetailModificationGroupe.h"
#include "company/ui/FicheSaisieListeArticle.h"

#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QTableView>

namespace {

QList<ColonneGrille> colonnesCategories()
{
    QList<ColonneGrille> c = TGrilleLignesFacture::Colonnes();
    // The marker column also holds the heading's tick box.
    c[ColMarqueur].largeur = 48;
    return c;
}

QColor couleurEntete(int type)
{
    // One background per heading type; any type not listed takes the default colour.
    switch (type) {
    case CategorieSansSousTotal: return QColor(0xE4, 0xEC, 0xF7);
    case CategorieCacherDetail: return QColor(0xF4, 0xE8, 0xD8);
    case CategorieSansDetailPrix: return QColor(0xE6, 0xF2, 0xE1);
    default: return QColor(0xD6, 0xE4, 0xF5);
    }
}

} // namespace

TGrilleCategories::TGrilleCategories(QWidget *parent) : TGrilleLignesFacture(colonnesCategories(), QStringLiteral("TableauCategorie"), parent)
{
    // The filter records the press position before the clicked signal fires, and the click handler
    // compares that position with the indent.
    vue().viewport()->installEventFilter(this);
    connect(&vue(), &QAbstractItemView::clicked, this, [this](const QModelIndex &i) {
        const int ligne = ligneDeIndex(i);
        const TLigneFacture *l = m_bibliotheque.LigneFacture(ligne);
        // The arrow folds the group; the rest of the cell ticks the heading.
        if (l && l->isCategorie() && i.column() == ColMarqueur && m_xClic >= vue().visualRect(i).left() + TVueGrille::retrait())
            Cocher(ligne, !m_coches.contains(l));
    });
    Definir(&m_bibliotheque.Saisie());
}

bool TGrilleCategories::eventFilter(QObject *objet, QEvent *evenement)
{
    if (objet == vue().viewport() && evenement->type() == QEvent::MouseButtonPress)
        m_xClic = static_cast<QMouseEvent *>(evenement)->position().toPoint().x();
    return TGrilleLignesFacture::eventFilter(objet, evenement);
}

void TGrilleCategories::Charger()
{
    // The rollback restores m_chargement when Charger returns, so changes reported during the load
    // do not save the library.
    QScopedValueRollback garde(m_chargement, true);
    // Ticks are keyed by line pointer, so they are cleared before the library's lines are read
    // again.
    m_coches.clear();
    m_bibliotheque.Charger();
    Definir(&m_bibliotheque.Saisie());
}

QList<int> TGrilleCategories::EntetesCoches() const
{
    QList<int> e;
    // Heading rows in the library's order, keeping only the ticked ones.
    for (const int i : m_bibliotheque.Entetes())
        if (m_coches.contains(m_bibliotheque.LigneFacture(i)))
            e << i;
    return e;
}

void TGrilleCategories::Cocher(int entete, bool coche)
{
    const TLigneFacture *l = m_bibliotheque.LigneFacture(entete);
    // Rows that are not headings, or have no line, are ignored.
    if (!l || !l->isCategorie())
        return;
    if (coche)
        m_coches.insert(l);
    else
        m_coches.remove(l);
    // Only the heading's row is redrawn to show the new tick.
    afficherLigne(entete);
}

void TGrilleCategories::AfficherDetail(bool visible)
{
    m_detail = visible;
    AppliquerColonnes();
}

void TGrilleCategories::AppliquerColonnes()
{
    TGrilleLignesFacture::AppliquerColonnes();
    // The base columns are applied first; from the purchase price onward every column is then
    // hidden, and quantity through HT follow m_detail.
    for (int c = ColPrixAchat; c < NombreColonnesLigne; ++c)
        vue().setColumnHidden(c, true);
    for (int c = ColQuantite; c <= ColHT; ++c)
        vue().setColumnHidden(c, !m_detail);
}

void TGrilleCategories::afficherLigne(int ligne)
{
    // The base drawing comes first; the roles below are laid over it.
    TGrilleLignesFacture::afficherLigne(ligne);
    const TLigneFacture *l = m_bibliotheque.LigneFacture(ligne);
    if (!l)
        return;
    TModeleGrille &m = modele();
    // The role changes are made while the suspension is held, until the method returns.
    auto suspension = m.suspendreNotifications();
    if (l->isCategorie()) {
        // A heading gets its tick, a background over the whole row (column -1) and a tooltip, then
        // returns so the article-line roles below do not apply.
        m.definirRole(ligne, ColMarqueur, Qt::CheckStateRole, m_coches.contains(l) ? Qt::Checked : Qt::Unchecked);
        m.definirRole(ligne, -1, Qt::BackgroundRole, couleurEntete(l->Data.TypeLigne));
        m.definirRole(ligne, ColDescription, Qt::ToolTipRole, QStringLiteral("Modifier le type de catégorie"));
        return;
    }
    // An empty check role on other rows leaves them without a tick box.
    m.definirRole(ligne, ColMarqueur, Qt::CheckStateRole, QVariant());
    if (l->Data.TypeLigne == LigneLibre)
        m.definirValeur(ligne, ColBouton, QStringLiteral("+"));
    if (l->isLigneArticle()) {
        m.definirRole(ligne, ColDescription, Qt::ToolTipRole,
                      l->Data.Description.isEmpty() ? QStringLiteral("Description") : TexteRTF(l->Data.Description).simplified());
        // Without VAT, the rate and the price including VAT are shown but mean nothing.
        const QVariant gris = AssujettiTVA() ? QVariant() : QVariant(palette().color(QPalette::Disabled, QPalette::Text));
        // When the company is subject to VAT the rate's colour is reset, while the price including
        // VAT is only greyed, never reset here.
        m.definirRole(ligne, ColTVA, Qt::ForegroundRole, gris);
        if (!AssujettiTVA())
            m.definirRole(ligne, ColTTC, Qt::ForegroundRole, gris);
    }
}

void TGrilleCategories::apresChangement(const TLigneFacture *selection, bool reconstruire)
{
    TGrilleLignesFacture::apresChangement(selection, reconstruire);
    // Each change is saved at once, except while Charger runs.
    if (!m_chargement)
        m_bibliotheque.Sauvegarder();
}

void TGrilleCategories::NouvelleCategorie()
{
    const int ligne = m_bibliotheque.NouvelleCategorie();
    // A negative row means the library added nothing.
    if (ligne < 0)
        return;
    apresChangement(m_bibliotheque.LigneFacture(ligne), true);
    Selectionner(ligne, ColCode);
}

void TGrilleCategories::ArticleExistant()
{
    const ArrayArticle articles = SelectionnerArticles();
    if (articles.empty())
        return;
    // The articles are inserted at the selected line; the library answers their heading's row,
    // negative on failure.
    const int entete = m_bibliotheque.ArticlesExistants(articles, LigneSelectionnee());
    if (entete < 0)
        return;
    apresChangement(m_bibliotheque.LigneFacture(entete), true);
    // The group is unfolded so the new articles are visible.
    modele().replier(entete, false);
    Selectionner(entete, ColCode);
}

void TGrilleCategories::NouveauCommentaire()
{
    const int ligne = m_bibliotheque.NouveauCommentaire(LigneSelectionnee());
    if (ligne < 0)
        return;
    apresChangement(m_bibliotheque.LigneFacture(ligne), true);
    Selectionner(ligne, ColCode);
}

void TGrilleCategories::SupprimerLigne()
{
    const int ligne = LigneSelectionnee();
    if (ligne < 0 || !m_bibliotheque.SupprimerLigne(ligne))
        return;
    // The selection stays at the same index, or moves to the last line when the last was removed:
    // with 5 lines, removing row 4 selects row 3.
    apresChangement(m_bibliotheque.LigneFacture(std::min(ligne, m_bibliotheque.NombreLignes() - 1)), true);
}

void TGrilleCategories::deplacer(bool versLeHaut)
{
    const int nouvelle = m_bibliotheque.DeplacerLigne(LigneSelectionnee(), versLeHaut);
    if (nouvelle >= 0)
        apresChangement(m_bibliotheque.LigneFacture(nouvelle), true);
}

void TGrilleCategories::Monter()
{
    deplacer(true);
}

void TGrilleCategories::Descendre()
{
    deplacer(false);
}

void TGrilleCategories::ModifierSelection(ModificationCategories modification)
{
    TerminerSaisie();
    const int n = m_bibliotheque.NombreLignesSelection(EntetesCoches());
    if (n == 0) {
        MessageAvertissement(QStringLiteral("Aucune sélection"), QStringLiteral("Aucune catégorie n'a été sélectionnée."));
        return;
    }
    // Starts at 0 so MiseAJourPrix, which asks nothing, goes through with 0; an empty optional
    // means the prompt was cancelled.
    std::optional<double> valeur = 0;
    switch (modification) {
    case ModificationCategories::MiseAJourPrix: break;
    case ModificationCategories::TVA:
        if (const auto id = DemanderTVAGroupe())
            valeur = static_cast<double>(*id);
        else
            valeur.reset();
        break;
    case ModificationCategories::EvolutionPrix: valeur = DemanderEvolutionGroupe(); break;
    case ModificationCategories::Marge:
        // A TypeMarge of 1 asks for a coefficient; any other value asks for a margin percentage.
        valeur = DemanderMargeGroupe(Entreprise().Data.TypeMarge == 1 ? QStringLiteral("Coeficient") : QStringLiteral("Taux de marge (%)"));
        break;
    }
    if (!valeur)
        return;
    AppliquerModification(modification, *valeur);
}

bool TGrilleCategories::AppliquerModification(ModificationCategories modification, double valeur)
{
    // Counted again because this method can be called without ModifierSelection; it stops on no
    // ticked heading, a value VerifierValeur rejects, an answer other than Oui, or a failure of
    // the library.
    const QList<int> entetes = EntetesCoches();
    const int n = m_bibliotheque.NombreLignesSelection(entetes);
    if (n == 0) {
        MessageAvertissement(QStringLiteral("Aucune sélection"), QStringLiteral("Aucune catégorie n'a été sélectionnée."));
        return false;
    }
    QString raison;
    if (!TBibliothequeCategories::VerifierValeur(modification, valeur, &raison)) {
        MessageAvertissement(QStringLiteral("Modification groupée"), raison);
        return false;
    }
    if (QuestionAvertissement(QStringLiteral("Modification groupée"), TBibliothequeCategories::TexteConfirmation(modification, n)) != mrOui)
        return false;
    if (!m_bibliotheque.Modifier(modification, entetes, valeur, &raison)) {
        MessageAvertissement(QStringLiteral("Modification groupée"), raison);
        return false;
    }
    // Folded groups stay folded: the rows are shown again in place.
    apresChangement(nullptr, false);
    return true;
}
