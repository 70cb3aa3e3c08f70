/*
 * Shows the lines held by a TSaisieLignes in a grid and sends every edit back to them.
 * Reconstruire makes one model row per line, groups each heading's rows and folds again the
 * headings kept in m_replies; afficherLigne fills one row's values and roles, and appliquerSpans
 * widens comment and heading cells. Typed values go from DelegueLignes through Saisir or
 * ChoisirTVA to TSaisieLignes. Like every action, they end in apresChangement, which rebuilds or
 * shows the rows again and then sends modifiee and etatChange. Fold state is tracked by line
 * pointer, so it lasts through rebuilds but is cleared when Definir sets new lines.
 */
#include "documents/ui/GrilleLignesFacture.h"

#include "common/Messages.h"
#include "common/Nombres.h"
#include "common/RTF.h"
#include "common/ui/ChampsSaisie.h"
#include "common/ui/EditeurTexteRiche.h"
#include "company/Article.h"
#include "company/ListesReference.h"
#include "company/ui/FicheSaisieArticle.h"
#include "company/ui/FicheSaisieListeArticle.h"
#include "company/ui/FicheSelectionCategories.h"
#include "documents/SaisieLignes.h"
#include "printing/Modele.h"
#include "storage/DataMod.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTextEdit>

namespace {

// Dynamic property where setEditorData keeps the text the cell showed, so setModelData can ignore
// an editor closed without a change.
constexpr const char *ProprieteTexte = "texteInitial";

// Numeric columns, right aligned and checked by nombreLisible: the quantity and every column from
// the unit price onward in column order, the VAT column included.
bool colonneNombre(int colonne)
{
    return colonne == ColQuantite || colonne >= ColPrixUnitaire;
}

// Columns that take typing: every real column except the marker, the "..." button, the description
// icon and the amount excluding VAT, which are shown or clicked, never typed.
bool colonneSaisie(int colonne)
{
    switch (colonne) {
    case ColMarqueur:
    case ColBouton:
    case ColDescription:
    case ColHT: return false;
    default: return colonne < NombreColonnesLigne;
    }
}

} // namespace

QList<ColonneGrille> TGrilleLignesFacture::Colonnes()
{
    // One default width per column, in ColonneLigne order; the array's size ties the count to
    // NombreColonnesLigne.
    static const int largeurs[NombreColonnesLigne] = {22, 90, 26, 380, 42, 70, 70, 90, 66, 92, 80, 92, 90, 76, 90, 80};
    QList<ColonneGrille> c;
    for (int i = 0; i < NombreColonnesLigne; ++i)
        c.append({TitreColonneLigne(i), TypeColonne::Texte, largeurs[i], colonneSaisie(i) ? EditeurColonne::Texte : EditeurColonne::Aucun,
                  TotalColonne::Aucun});
    return c;
}

namespace {

// The editors of the cells: a text box, the list of units (typing accepted) or the list
// of rates. What is typed goes to the grid, never straight into the row.
class DelegueLignes : public QStyledItemDelegate
{
public:
    // Parented to the grid, so the delegate is destroyed with it; the reference is how typed
    // values reach the grid rather than the model.
    explicit DelegueLignes(TGrilleLignesFacture &grille) : QStyledItemDelegate(&grille), m_grille(grille) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        // The unit list is editable but with NoInsert: a unit not in the list is still taken as
        // the current text, and the list itself is left unchanged.
        if (index.column() == ColUnite) {
            auto *c = new QComboBox(parent);
            c->setEditable(true);
            c->setInsertPolicy(QComboBox::NoInsert);
            c->addItems(DataMod().RecupererListeUnite());
            return c;
        }
        if (index.column() == ColTVA) {
            auto *c = new QComboBox(parent);
            ListeElements<TTVA> taux;
            RemplirListeTVA(taux);
            for (const auto &t : taux)
                c->addItem(t.texte, t.objet->Data.Id);
            return c;
        }
        auto *e = new QLineEdit(parent);
        if (colonneNombre(index.column()))
            e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return e;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        // The editor starts from the cell's displayed text, which afficherLigne formatted, so an
        // untouched amount comes back exactly as shown.
        const QString texte = index.data(Qt::DisplayRole).toString();
        editor->setProperty(ProprieteTexte, texte);
        if (auto *c = qobject_cast<QComboBox *>(editor)) {
            if (index.column() == ColTVA) {
                const TLigneFacture *l = m_grille.Saisie() ? m_grille.Saisie()->LigneFacture(m_grille.ligneDeIndex(index)) : nullptr;
                // The row's rate is chosen by its REF_TVA id; an id that is not in the list leaves
                // the box with no selection (index -1).
                c->setCurrentIndex(l ? c->findData(l->Data.REF_TVA) : -1);
            } else {
                c->setCurrentText(texte);
            }
            return;
        }
        static_cast<QLineEdit *>(editor)->setText(texte);
    }

    // The model is never written: the grid applies the value through TSaisieLignes and then shows
    // the row again from the line.
    void setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const override
    {
        const int ligne = m_grille.ligneDeIndex(index);
        const int colonne = index.column();
        const QString initial = editor->property(ProprieteTexte).toString();
        if (auto *c = qobject_cast<QComboBox *>(editor)) {
            if (colonne == ColTVA) {
                // Any chosen rate is sent, even the unchanged one; with no selection, nothing is
                // sent.
                if (c->currentIndex() >= 0)
                    m_grille.ChoisirTVA(ligne, c->currentData().toLongLong());
            } else if (c->currentText() != initial) {
                m_grille.Saisir(ligne, colonne, c->currentText());
            }
            return;
        }
        const QString texte = static_cast<QLineEdit *>(editor)->text();
        // Unchanged text is not sent, so leaving a cell without typing neither refreshes the rows
        // nor sends modifiee.
        if (texte != initial)
            m_grille.Saisir(ligne, colonne, texte);
    }

protected:
    // Tab in a cell's editor takes the value and goes on to the next cell that takes
    // typing, as Tab does outside editing.
    bool eventFilter(QObject *objet, QEvent *evenement) override
    {
        if (evenement->type() == QEvent::KeyPress) {
            const int cle = static_cast<QKeyEvent *>(evenement)->key();
            auto *editeur = qobject_cast<QWidget *>(objet);
            // Commit before close, so the value reaches Saisir before the editor goes; NoHint
            // keeps the view from moving the current cell on its own.
            if (editeur && (cle == Qt::Key_Tab || cle == Qt::Key_Backtab)) {
                emit commitData(editeur);
                emit closeEditor(editeur, QAbstractItemDelegate::NoHint);
                TGrilleLignesFacture *grille = &m_grille;
                // Queued so the move runs after the editor is closed and the view has left
                // editing; with the grid as context, the call is dropped if the grid is destroyed
                // before it runs.
                QMetaObject::invokeMethod(grille, [grille, cle] { grille->AllerCelluleSuivante(cle == Qt::Key_Backtab); },
                                          Qt::QueuedConnection);
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(objet, evenement);
    }

private:
    TGrilleLignesFacture &m_grille;
};

// Whether a number typed in the column can be read (an amount, or a quantity or rate).
bool nombreLisible(int colonne, const QString &texte)
{
    // The readers are given a copy, so the caller's text stays as it was typed whatever they do
    // with their argument.
    QString t = texte;
    switch (colonne) {
    case ColPrixUnitaire:
    case ColTTC:
    case ColPrixAchat:
    case ColMargeMontant:
    // Money columns are read as amounts; the others (quantity, discount, rate, margin) go to
    // LireTaux.
    case ColEcoTaxe: return LireMontant(t);
    default: return LireTaux(t);
    }
}

QString texteCommentaire(const TLigneFacture &l)
{
    // Comments show the plain text of their RTF description, or their label when there is none;
    // simplified() makes it one line, since the row is one cell high.
    const QString texte = l.Data.Description.isEmpty() ? l.Data.Libelle : TexteRTF(l.Data.Description);
    return texte.simplified();
}

} // namespace

// The document grid uses the standard columns and "TableauLigneFacture" as its settings section.
TGrilleLignesFacture::TGrilleLignesFacture(QWidget *parent) : TGrilleLignesFacture(Colonnes(), QStringLiteral("TableauLigneFacture"), parent) {}

TGrilleLignesFacture::TGrilleLignesFacture(QList<ColonneGrille> colonnes, const QString &section, QWidget *parent)
    : TGrille(std::move(colonnes), section, parent)
{
    setObjectName(section);
    TVueGrille &v = vue();
    // No sorting: row i must stay line i of TSaisieLignes, which every index passed to it assumes.
    v.setSortingEnabled(false);
    v.horizontalHeader()->setSortIndicatorShown(false);
    v.setSelectionMode(QAbstractItemView::SingleSelection);
    v.setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    // The marker column carries the headings' fold arrows.
    v.definirColonneNoeud(ColMarqueur);
    // The grid's own delegate keeps drawing the marker column (the headings' arrows).
    auto *delegue = new DelegueLignes(*this);
    // Only columns that take typing get the line delegate; the others keep the grid's own drawing.
    for (int c = 0; c < NombreColonnesLigne; ++c)
        if (colonneSaisie(c))
            v.setItemDelegateForColumn(c, delegue);
    v.setContextMenuPolicy(Qt::CustomContextMenu);
    // The grid filters the view's keys; see eventFilter.
    v.installEventFilter(this);
    connect(&v, &QAbstractItemView::clicked, this, [this](const QModelIndex &i) {
        const int ligne = ligneDeIndex(i);
        const TLigneFacture *l = m_saisie ? m_saisie->LigneFacture(ligne) : nullptr;
        if (!l)
            return;
        // The "..." cell acts only where TSaisieLignes allows it; a click on the description
        // column, or anywhere on a comment, opens the description.
        if (i.column() == ColBouton && m_saisie->CelluleModifiable(ligne, ColBouton))
            ActionArticle(ligne);
        else if (i.column() == ColDescription || l->Data.TypeLigne == LigneCommentaire)
            ActionDescription(ligne);
    });
    connect(&v, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        const int ligne = ligneDeIndex(vue().indexAt(pos));
        if (auto menu = CreerMenuLigne(ligne))
            menu->exec(vue().viewport()->mapToGlobal(pos));
    });
    // Fold state is kept by line pointer, so it survives row rebuilds. Toggles during Reconstruire
    // are ignored, since those only restore what m_replies already holds.
    connect(&modele(), &TModeleGrille::noeudBascule, this, [this](int ligne, bool replie) {
        if (m_reconstruction || !m_saisie)
            return;
        if (const TLigneFacture *l = m_saisie->LigneFacture(ligne)) {
            if (replie)
                m_replies.insert(l);
            else
                m_replies.remove(l);
        }
        // Folding hides rows and moves view rows, so the spans are set again.
        appliquerSpans();
    });
    connect(&modele(), &TModeleGrille::affichageModifie, this, [this] { appliquerSpans(); });
    connect(this, &TGrille::ligneCouranteChangee, this, [this] { emit etatChange(); });
}

TGrilleLignesFacture::~TGrilleLignesFacture() = default;

void TGrilleLignesFacture::Definir(TSaisieLignes *saisie)
{
    // Folded pointers belong to the previous lines, so they are dropped before the rebuild.
    m_saisie = saisie;
    m_replies.clear();
    AppliquerColonnes();
    Reconstruire();
}

QString TGrilleLignesFacture::police() const
{
    // The font comes from the document's print model, or failing that from the default model for
    // its type (quote or other); with no connection or no font set, Calibri.
    if (m_saisie && DataMod().EstConnecte()) {
        const TFacture &f = m_saisie->Facture();
        std::unique_ptr<TModele> modele = f.Data.REF_Modele != 0 ? RecupererModele(f.Data.REF_Modele) : nullptr;
        if (!modele)
            modele = RecupererModeleParDefaut(f.Data.TypeFacture == TypeDevis ? 1 : 2);
        if (modele && !modele->Data.PolicePrincipale.isEmpty())
            return modele->Data.PolicePrincipale;
    }
    return QStringLiteral("Calibri");
}

void TGrilleLignesFacture::AppliquerColonnes()
{
    if (!m_saisie)
        return;
    for (int c = 0; c < NombreColonnesLigne; ++c)
        vue().setColumnHidden(c, !m_saisie->ColonneVisible(c));
    AfficherValeurs();
}

void TGrilleLignesFacture::Reconstruire(const TLigneFacture *selection)
{
    TModeleGrille &m = modele();
    // The current column is kept for the reselection, but never before the label, so a rebuild
    // from the code or marker column selects the label.
    const int colonne = std::max(vue().currentIndex().column(), int(ColLibelle));
    // Catalogue prices are read again for each rebuild, so a changed article price is picked up.
    m_prixArticles.clear();
    m_reconstruction = true;
    {
        // Notifications and updates stay suspended only for this block, so the view sees one
        // change before the spans are set.
        auto suspension = m.suspendreNotifications();
        auto miseAJour = m.miseAJour();
        m.vider();
        if (m_saisie) {
            // All rows are added first, because a heading's group covers rows after it that must
            // already exist.
            for (int i = 0; i < m_saisie->NombreLignes(); ++i)
                m.ajouterLigne();
            for (int i = 0; i < m_saisie->NombreLignes(); ++i) {
                const TLigneFacture *l = m_saisie->LigneFacture(i);
                if (l->isCategorie())
                    m.definirGroupe(i, m_saisie->FinCategorie(i) - i);
                afficherLigne(i);
            }
            // Folds come back only after every group is defined, since folding needs the heading's
            // group.
            for (int i = 0; i < m_saisie->NombreLignes(); ++i)
                if (m_replies.contains(m_saisie->LigneFacture(i)))
                    m.replier(i, true);
        }
    }
    // The flag is cleared before appliquerSpans, so later fold toggles are recorded again.
    m_reconstruction = false;
    appliquerSpans();
    if (m_saisie) {
        // A selection that is no longer among the lines gives -1, and the first row is selected.
        const int ligne = selection ? m_saisie->Ligne(selection) : -1;
        Selectionner(ligne >= 0 ? ligne : 0, colonne);
    }
    emit etatChange();
}

void TGrilleLignesFacture::AfficherValeurs()
{
    if (!m_saisie)
        return;
    // Bounded by both counts, so a call made before the rows are rebuilt never reads past the
    // model.
    for (int i = 0; i < std::min(m_saisie->NombreLignes(), modele().nombreLignes()); ++i)
        afficherLigne(i);
}

void TGrilleLignesFacture::afficherLigne(int ligne)
{
    const TLigneFacture *l = m_saisie ? m_saisie->LigneFacture(ligne) : nullptr;
    if (!l)
        return;
    TModeleGrille &m = modele();
    // Each definirValeur and definirRole would otherwise notify on its own.
    auto suspension = m.suspendreNotifications();
    const RDataLigneFacture &d = l->Data;
    const bool entete = l->isCategorie();
    const bool commentaire = d.TypeLigne == LigneCommentaire;
    QStringList v;
    for (int c = 0; c < NombreColonnesLigne; ++c)
        v << QString();
    if (entete) {
        v[ColCode] = d.Libelle;
        // Headings show only their label; amounts appear only on headings that carry a subtotal.
        if (l->isCategorieTotal()) {
            v[ColHT] = MontantTexte(d.PrixUnitaire);
            v[ColTTC] = MontantTexte(d.PrixTTC);
        }
    } else if (commentaire) {
        v[ColCode] = texteCommentaire(*l);
    } else {
        v[ColCode] = d.CodeArticle;
        v[ColBouton] = QStringLiteral("...");
        v[ColLibelle] = d.Libelle;
        v[ColQuantite] = FormatNombre(QStringLiteral(",0.####"), d.Quantite);
        v[ColUnite] = d.Unite;
        v[ColPrixUnitaire] = FormatMontant(QStringLiteral(",0.00##"), d.PrixUnitaire);
        v[ColRemise] = TexteTaux(d.Remise);
        v[ColHT] = MontantTexte(d.PrixHT);
        v[ColTVA] = TexteTaux(d.TauxTVA);
        v[ColTTC] = MontantTexte(d.PrixTTC);
        v[ColPrixAchat] = FormatMontant(QStringLiteral(",0.00##"), d.PrixAchat);
        v[ColMarge] = FormatNombre(QStringLiteral("0.00"), l->Marge());
        v[ColMargeMontant] = MontantTexte(l->MargeMontant());
        // The eco-tax cell shows the line's total: a unit eco-tax of 0.50 with a quantity of 4
        // shows 2.00.
        v[ColEcoTaxe] = MontantTexte(Currency::fromDouble(d.EcoTaxe.toLongDouble() * d.Quantite));
    }
    const QColor gris = palette().color(QPalette::Disabled, QPalette::Text);
    for (int c = 0; c < NombreColonnesLigne; ++c) {
        m.definirValeur(ligne, c, v[c]);
        // A cell is editable only when its column takes typing and TSaisieLignes allows it for
        // this line.
        m.definirRole(ligne, c, TModeleGrille::RoleModifiable, colonneSaisie(c) && m_saisie->CelluleModifiable(ligne, c));
        if (colonneNombre(c))
            m.definirRole(ligne, c, Qt::TextAlignmentRole, int(Qt::AlignRight | Qt::AlignVCenter));
        // The colour is reset on every cell, so a grey left by a previous line type does not stay.
        m.definirRole(ligne, c, Qt::ForegroundRole, QVariant());
    }
    // Prices typed including VAT grey the price excluding VAT, and the other way round.
    if (!entete && !commentaire) {
        // With prices typed including VAT the unit price is greyed, otherwise the price including
        // VAT.
        m.definirRole(ligne, m_saisie->SaisirEnTTC ? ColPrixUnitaire : ColTTC, Qt::ForegroundRole, gris);
        m.definirRole(ligne, ColBouton, Qt::ToolTipRole,
                      d.TypeLigne == LigneLibre ? QStringLiteral("Ajouter l'article à la base") : QStringLiteral("Voir l'article"));
        m.definirRole(ligne, ColBouton, Qt::TextAlignmentRole, int(Qt::AlignCenter));
    }
    QFont police = font();
    police.setBold(entete);
    police.setItalic(commentaire);
    // Column -1 sets the role on the whole row: bold headings, italic comments, shaded heading
    // background.
    m.definirRole(ligne, -1, Qt::FontRole, police);
    m.definirRole(ligne, -1, Qt::BackgroundRole, entete ? QVariant(palette().color(QPalette::AlternateBase)) : QVariant());
    // The price excluding VAT in bold when it is not the article's.
    if (d.REF_Article != 0 && !entete) {
        QFont gras = police;
        // Each article is read once per rebuild; a missing article is cached as an invalid value,
        // which never gives bold.
        if (!m_prixArticles.contains(d.REF_Article)) {
            const auto article = RecupererArticle(d.REF_Article);
            m_prixArticles.insert(d.REF_Article, article ? QVariant::fromValue(article->Data.PrixHT) : QVariant());
        }
        const QVariant prix = m_prixArticles.value(d.REF_Article);
        // An article at 10.00 in the catalogue on a line priced 12.00 gives a bold unit price; a
        // line at 10.00 does not.
        gras.setBold(prix.isValid() && prix.value<Currency>() != d.PrixUnitaire);
        m.definirRole(ligne, ColPrixUnitaire, Qt::FontRole, gras);
    } else {
        m.definirRole(ligne, ColPrixUnitaire, Qt::FontRole, QVariant());
    }
    const QStyle *s = style();
    if (entete) {
        m.definirRole(ligne, ColDescription, Qt::DecorationRole, s->standardIcon(QStyle::SP_FileDialogListView));
        m.definirRole(ligne, ColDescription, Qt::ToolTipRole, QStringLiteral("Propriétés de la catégorie"));
    } else if (!commentaire) {
        m.definirRole(ligne, ColDescription, Qt::DecorationRole,
                      d.Description.isEmpty() ? QVariant() : QVariant(s->standardIcon(QStyle::SP_FileDialogDetailedView)));
        m.definirRole(ligne, ColDescription, Qt::ToolTipRole, QStringLiteral("Description"));
    } else {
        m.definirRole(ligne, ColDescription, Qt::DecorationRole, QVariant());
    }
}

// Spans are all cleared and set again from the lines, since view rows move when headings fold.
void TGrilleLignesFacture::appliquerSpans()
{
    TVueGrille &v = vue();
    v.clearSpans();
    if (!m_saisie)
        return;
    for (int i = 0; i < std::min(m_saisie->NombreLignes(), modele().nombreLignes()); ++i) {
        // Model rows are mapped to view rows; rows hidden inside a folded heading give -1 and get
        // no span.
        const int ligneVue = proxy().ligneVue(i);
        if (ligneVue < 0)
            continue;
        const TLigneFacture *l = m_saisie->LigneFacture(i);
        // A comment covers the row from the code column to the end; a heading stops before the
        // description column, so its category-menu icon stays its own cell.
        if (l->Data.TypeLigne == LigneCommentaire)
            v.setSpan(ligneVue, ColCode, 1, NombreColonnesLigne - ColCode);
        else if (l->isCategorie())
            v.setSpan(ligneVue, ColCode, 1, ColDescription - ColCode);
    }
}

void TGrilleLignesFacture::Selectionner(int ligne, int colonne)
{
    // Selects the row; a column of -1, or one whose cell has no view index, leaves the current
    // cell as the row selection set it.
    if (!selectionnerLigne(ligne))
        return;
    if (colonne >= 0) {
        const QModelIndex i = indexVue(ligne, colonne);
        if (i.isValid())
            vue().setCurrentIndex(i);
    }
}

void TGrilleLignesFacture::AllerCelluleSuivante(bool arriere)
{
    TVueGrille &v = vue();
    const QModelIndex courant = v.currentIndex();
    int ligne = m_saisie ? LigneSelectionnee() : -1;
    // With no current cell, the start is one step outside the row (-1 forward, the column count
    // backward), so the first step lands on the first or last column.
    int colonne = courant.isValid() ? courant.column() : (arriere ? int(NombreColonnesLigne) : -1);
    if (ligne >= 0) {
        for (;;) {
            colonne += arriere ? -1 : 1;
            if (colonne < 0 || colonne >= NombreColonnesLigne) {
                // Past a row's end the search goes on to the next row's first column (the previous
                // row's last when going back), and stops past the first or last line.
                ligne += arriere ? -1 : 1;
                if (ligne < 0 || ligne >= m_saisie->NombreLignes())
                    break;
                colonne = arriere ? NombreColonnesLigne - 1 : 0;
            }
            // Hidden columns and folded rows are passed over, like cells that take no typing.
            if (v.isColumnHidden(colonne) || !indexVue(ligne, colonne).isValid())
                continue;
            // Forward from the label of row 3, say, it stops at the next visible editable cell of
            // row 3, or else the first one of row 4.
            if (colonneSaisie(colonne) && m_saisie->CelluleModifiable(ligne, colonne)) {
                Selectionner(ligne, colonne);
                return;
            }
        }
    }
    // Past the last cell that takes typing, the keyboard leaves the grid.
    QWidget *w = &v;
    // The focus chain is walked from the view to the first visible, enabled, Tab-focusable widget
    // outside this grid; if none, it comes back to the view.
    do
        w = arriere ? w->previousInFocusChain() : w->nextInFocusChain();
    while (w != &v && !(w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !isAncestorOf(w)));
    w->setFocus(arriere ? Qt::BacktabFocusReason : Qt::TabFocusReason);
}

void TGrilleLignesFacture::apresChangement(const TLigneFacture *selection, bool reconstruire)
{
    // Rebuild when lines came, went or moved; otherwise only their values changed.
    if (reconstruire)
        Reconstruire(selection);
    else
        AfficherValeurs();
    emit modifiee();
    emit etatChange();
}

bool TGrilleLignesFacture::Saisir(int ligne, int colonne, const QString &texte)
{
    QString raison;
    if (!m_saisie || !m_saisie->ModifierCellule(ligne, colonne, texte, &raison)) {
        // A refused value: the cell shows the line as it is.
        afficherLigne(ligne);
        // A number that cannot be read is told, and so is a line whose amounts would pass
        // what the program holds; a value no price can give (a division by zero) is not.
        // Told once the cell's editor is closed, which the box would close a second time.
        if (m_saisie && colonneNombre(colonne) && colonne != ColTVA && !nombreLisible(colonne, texte))
            QMetaObject::invokeMethod(this, [texte] { SignalerNombreIncorrect(texte); }, Qt::QueuedConnection);
        else if (raison.contains(QLatin1String(" trop grand")))
            QMetaObject::invokeMethod(this, [raison] { MessageAvertissement(QStringLiteral("Saisie incorrecte"), raison); },
                                      Qt::QueuedConnection);
        return false;
    }
    apresChangement(nullptr, false);
    return true;
}

bool TGrilleLignesFacture::ChoisirTVA(int ligne, qint64 idTVA)
{
    if (!m_saisie || !m_saisie->ChoisirTVA(ligne, idTVA)) {
        // A refused rate shows the row's current rate again.
        afficherLigne(ligne);
        return false;
    }
    apresChangement(nullptr, false);
    return true;
}

void TGrilleLignesFacture::NouvelArticle()
{
    if (!m_saisie || !m_saisie->Editable())
        return;
    // The new line is placed relative to the selected row; a negative result means nothing was
    // added.
    const int ligne = m_saisie->NouvelArticle(LigneSelectionnee());
    if (ligne < 0)
        return;
    apresChangement(m_saisie->LigneFacture(ligne), true);
    Selectionner(ligne, ColLibelle);
}

void TGrilleLignesFacture::ArticleExistant()
{
    if (!m_saisie || !m_saisie->Editable())
        return;
    const ArrayArticle articles = SelectionnerArticles();
    if (articles.empty())
        return;
    // All chosen articles go in at once; the returned row is the one to select after the rebuild.
    const int ligne = m_saisie->ArticlesExistants(articles, LigneSelectionnee());
    if (ligne < 0)
        return;
    apresChangement(m_saisie->LigneFacture(ligne), true);
    AppliquerColonnes();
    Selectionner(ligne, ColLibelle);
}

void TGrilleLignesFacture::CategorieExistante()
{
    if (!m_saisie || !m_saisie->Editable())
        return;
    ArrayLigneFacture lignes = SelectionnerCategories();
    if (lignes.empty())
        return;
    // Library categories are inserted without the selected row.
    const int ligne = m_saisie->CategoriesExistantes(std::move(lignes));
    if (ligne < 0)
        return;
    apresChangement(m_saisie->LigneFacture(ligne), true);
    Selectionner(ligne, ColCode);
}

void TGrilleLignesFacture::NouvelleCategorie()
{
    if (!m_saisie || !m_saisie->Editable())
        return;
    const int ligne = m_saisie->NouvelleCategorie(LigneSelectionnee());
    if (ligne < 0)
        return;
    apresChangement(m_saisie->LigneFacture(ligne), true);
    Selectionner(ligne, ColCode);
    const QModelIndex i = indexVue(ligne, ColCode);
    // The new heading's label editor opens at once.
    if (i.isValid())
        vue().edit(i);
}

void TGrilleLignesFacture::NouveauCommentaire()
{
    if (!m_saisie || !m_saisie->Editable())
        return;
    const int ligne = m_saisie->NouveauCommentaire(LigneSelectionnee());
    if (ligne < 0)
        return;
    apresChangement(m_saisie->LigneFacture(ligne), true);
    Selectionner(ligne, ColCode);
}

void TGrilleLignesFacture::SupprimerLigne()
{
    const int ligne = LigneSelectionnee();
    if (!m_saisie || ligne < 0 || !m_saisie->SupprimerLigne(ligne))
        return;
    // The line now at the deleted one's index is selected, or the last line when the deleted one
    // was last.
    apresChangement(m_saisie->LigneFacture(std::min(ligne, m_saisie->NombreLignes() - 1)), true);
}

void TGrilleLignesFacture::Monter()
{
    const int ligne = LigneSelectionnee();
    if (!m_saisie)
        return;
    int nouvelle = ligne;
    const Deplacement d = m_saisie->DeplacerLigne(ligne, true, &nouvelle);
    // Bip beeps for a refused move; only Fait rebuilds, following the moved line to its new index.
    if (d == Deplacement::Bip)
        QApplication::beep();
    if (d == Deplacement::Fait)
        apresChangement(m_saisie->LigneFacture(nouvelle), true);
}

void TGrilleLignesFacture::Descendre()
{
    const int ligne = LigneSelectionnee();
    if (!m_saisie)
        return;
    int nouvelle = ligne;
    const Deplacement d = m_saisie->DeplacerLigne(ligne, false, &nouvelle);
    if (d == Deplacement::Bip)
        QApplication::beep();
    if (d == Deplacement::Fait)
        apresChangement(m_saisie->LigneFacture(nouvelle), true);
}

void TGrilleLignesFacture::ViderLignes()
{
    // Needs editable lines and a ViderLignes that reports it cleared something.
    if (!m_saisie || !m_saisie->Editable() || !m_saisie->ViderLignes())
        return;
    apresChangement(nullptr, true);
}

void TGrilleLignesFacture::ForcerTVA(qint64 idTVA)
{
    if (!m_saisie)
        return;
    // Every heading is unfolded before the rate is forced.
    ReplierTout(false);
    if (m_saisie->ForcerTVA(idTVA))
        apresChangement(nullptr, false);
}

void TGrilleLignesFacture::ReplierTout(bool replie)
{
    if (!m_saisie)
        return;
    // Folding goes through the model, whose noeudBascule updates m_replies.
    for (int i = 0; i < m_saisie->NombreLignes(); ++i)
        if (m_saisie->LigneFacture(i)->isCategorie())
            modele().replier(i, replie);
}

void TGrilleLignesFacture::ActionArticle(int ligne)
{
    const TLigneFacture *l = m_saisie ? m_saisie->LigneFacture(ligne) : nullptr;
    if (!l || (l->Data.TypeLigne != LigneArticle && l->Data.TypeLigne != LigneLibre))
        return;
    std::unique_ptr<TArticle> article;
    // A free line has no base article: one is built from the line and the window opens in creation
    // mode.
    const bool creation = l->Data.TypeLigne == LigneLibre;
    if (creation) {
        article = m_saisie->ArticleDepuisLigne(ligne);
    } else {
        article = RecupererArticle(l->Data.REF_Article);
        if (!article) {
            MessageAvertissement(QStringLiteral("Article non trouvé"), QStringLiteral("L'article n'a pas été trouvé dans la base."));
            return;
        }
    }
    // The line is reloaded from the article only when the window is accepted and the document is
    // editable.
    if (!article || !AfficherFicheArticle(*article, creation) || !m_saisie->Editable())
        return;
    m_saisie->ChargerArticle(ligne, *article);
    apresChangement(nullptr, false);
}

void TGrilleLignesFacture::ActionDescription(int ligne)
{
    TLigneFacture *l = m_saisie ? m_saisie->LigneFacture(ligne) : nullptr;
    if (!l)
        return;
    if (l->isCategorie()) {
        if (!m_saisie->Editable())
            return;
        QMenu menu;
        // The four heading types, the current one ticked; choosing the same type again changes
        // nothing.
        const std::pair<int, QString> types[] = {{CategorieSansSousTotal, QStringLiteral("Sans sous total")},
                                                 {CategorieAvecSousTotal, QStringLiteral("Avec sous total")},
                                                 {CategorieCacherDetail, QStringLiteral("Cacher le détail")},
                                                 {CategorieSansDetailPrix, QStringLiteral("Sans détail des prix")}};
        for (const auto &[type, texte] : types) {
            QAction *a = menu.addAction(texte);
            a->setCheckable(true);
            a->setChecked(l->Data.TypeLigne == type);
            a->setData(type);
        }
        const QRect r = vue().visualRect(indexVue(ligne, ColDescription));
        // The menu opens below the heading's description cell.
        const QAction *choisie = menu.exec(vue().viewport()->mapToGlobal(r.bottomLeft()));
        if (!choisie || choisie->data().toInt() == l->Data.TypeLigne)
            return;
        m_saisie->ChangerTypeCategorie(ligne, choisie->data().toInt());
        apresChangement(nullptr, false);
        return;
    }
    // Read only on a locked document.
    const bool modifiable = m_saisie->Editable();
    TFicheEditeurTexteRiche editeur(QApplication::activeWindow());
    editeur.setWindowTitle(QStringLiteral("Description"));
    editeur.DefinirRTF(l->Data.Description, police());
    // On a locked document the text is read only and the validate button hidden, and what comes
    // back is ignored.
    editeur.Texte->setReadOnly(!modifiable);
    editeur.BoutonValider->setVisible(modifiable);
    if (editeur.exec() != QDialog::Accepted || !modifiable)
        return;
    const QString rtf = editeur.RTF();
    // Unchanged RTF leaves the line unmodified, so closing without edits sends no modifiee.
    if (rtf == l->Data.Description)
        return;
    l->Data.Description = rtf;
    l->Data.Modifie = true;
    apresChangement(nullptr, false);
}

std::unique_ptr<QMenu> TGrilleLignesFacture::CreerMenuLigne(int ligne)
{
    // The caller owns the menu; a row with no line (-1) gets only the fold-all entries.
    auto menu = std::make_unique<QMenu>();
    const TLigneFacture *l = m_saisie ? m_saisie->LigneFacture(ligne) : nullptr;
    if (l && l->Data.TypeLigne == LigneLibre) {
        QAction *a = menu->addAction(QStringLiteral("Ajouter l'article à la base"));
        connect(a, &QAction::triggered, this, [this, ligne] { ActionArticle(ligne); });
        menu->addSeparator();
    }
    if (l && l->isCategorie()) {
        QAction *a = menu->addAction(QStringLiteral("Replier/déplier"));
        connect(a, &QAction::triggered, this, [this, ligne] { modele().replier(ligne, !modele().estReplie(ligne)); });
    }
    connect(menu->addAction(QStringLiteral("Replier toutes les lignes")), &QAction::triggered, this, [this] { ReplierTout(true); });
    connect(menu->addAction(QStringLiteral("Déplier toutes les lignes")), &QAction::triggered, this, [this] { ReplierTout(false); });
    return menu;
}

bool TGrilleLignesFacture::eventFilter(QObject *objet, QEvent *evenement)
{
    // Only key presses on the view are handled here, and only when there are lines.
    if (objet != &vue() || evenement->type() != QEvent::KeyPress || !m_saisie)
        return TGrille::eventFilter(objet, evenement);
    auto *touche = static_cast<QKeyEvent *>(evenement);
    // While a cell is being edited its keys go to the editor; Tab there is handled by
    // DelegueLignes.
    if (vue().enEdition())
        return false;
    if ((touche->key() == Qt::Key_Tab || touche->key() == Qt::Key_Backtab) && !(touche->modifiers() & Qt::ControlModifier)) {
        // Shift+Tab can arrive as Tab with Shift, so both mean backward; Ctrl+Tab is left to the
        // window.
        AllerCelluleSuivante(touche->key() == Qt::Key_Backtab || (touche->modifiers() & Qt::ShiftModifier));
        return true;
    }
    // Keys with any modifier but the keypad are left to the view, so the shortcuts below need
    // unmodified keys.
    if ((touche->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    const int ligne = LigneSelectionnee();
    switch (touche->key()) {
    case Qt::Key_Insert:
        NouvelArticle();
        return true;
    case Qt::Key_F3:
        ArticleExistant();
        return true;
    case Qt::Key_F4:
        CategorieExistante();
        return true;
    case Qt::Key_Delete:
        // Delete is consumed even when not allowed, so the view never acts on it.
        if (SuppressionPermise || ModeAdmin)
            SupprimerLigne();
        return true;
    case Qt::Key_Down:
        // Down adds a line only where TSaisieLignes allows it at this row; otherwise it moves as
        // usual.
        if (m_saisie->PeutAjouterEnBas(ligne)) {
            const int nouvelle = m_saisie->AjouterLigneEnBas();
            apresChangement(m_saisie->LigneFacture(nouvelle), true);
            Selectionner(nouvelle, ColLibelle);
            return true;
        }
        return false;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        const QModelIndex i = vue().currentIndex();
        const TLigneFacture *l = m_saisie->LigneFacture(ligne);
        // Enter is always consumed, so it never reaches the view, even when it does nothing.
        if (!l || !i.isValid())
            return true;
        if (i.column() == ColBouton)
            ActionArticle(ligne);
        else if (i.column() == ColDescription || l->Data.TypeLigne == LigneCommentaire)
            ActionDescription(ligne);
        else if (i.flags() & Qt::ItemIsEditable)
            vue().edit(i);
        return true;
    }
    default:
        return false;
    }
}
