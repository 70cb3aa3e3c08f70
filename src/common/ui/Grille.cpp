/*
 * A table widget for record lists: TGrille owns a source model, a proxy over it that the view
 * shows and sorts through, the view and a footer of totals, and turns view indices into data rows
 * and back. The view and its delegate read per-cell roles from the model (column type, group
 * level, folded state) and write ticks and fold changes back through setData, so clicks and keys
 * become model edits. Column widths start from the design, then from what is saved under
 * `section`, and are written back once a resize settles. The footer repaints on model, header or
 * scroll changes to stay under its columns.
 */
#include "common/ui/Grille.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>

// Widgets created here with a parent are owned by that parent.

namespace {

// A cell is a check-box cell when the model's type role for it says so.
bool estColonneCase(const QModelIndex &index)
{
    return index.data(TModeleGrille::RoleType).toInt() == int(TypeColonne::Case);
}

// Draws check boxes centred in their cell, the arrow of group rows and the indent
// of their rows; a click anywhere in a check-box cell ticks it.
class DelegueGrille : public QStyledItemDelegate
{
public:
    explicit DelegueGrille(TVueGrille &vue) : QStyledItemDelegate(&vue), m_vue(vue) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // initStyleOption fills text, check state and features from the model's roles for this
        // index.
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        const QWidget *w = opt.widget;
        QStyle *style = w ? w->style() : QApplication::style();

        if (estColonneCase(index)) {
            const Qt::CheckState etat = opt.checkState;
            // Without the indicator and the text, the base drawing paints only background and
            // selection; the box is then drawn alone at the centre.
            opt.features &= ~QStyleOptionViewItem::HasCheckIndicator;
            opt.text.clear();
            style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);
            QStyleOptionViewItem coche(opt);
            const QSize taille(style->pixelMetric(QStyle::PM_IndicatorWidth, &opt, w),
                               style->pixelMetric(QStyle::PM_IndicatorHeight, &opt, w));
            // Example: a 13x13 indicator in a 60x24 cell lands 23 pixels from its left and 5 from
            // its top.
            coche.rect = QStyle::alignedRect(opt.direction, Qt::AlignCenter, taille, opt.rect);
            coche.state &= ~QStyle::State_HasFocus;
            coche.state |= etat == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
            if (!(index.flags() & Qt::ItemIsUserCheckable))
                coche.state &= ~QStyle::State_Enabled; // a locked box looks locked
            style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &coche, painter, w);
            return;
        }

        const int niveau = index.data(TModeleGrille::RoleNiveau).toInt();
        // Only rows with a group level, and only in the node column, are indented; every other
        // cell is drawn as usual.
        if (niveau == 0 || index.column() != m_vue.colonneNoeud()) {
            style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);
            return;
        }
        // Background over the whole cell, content after the indent.
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, w);
        // Example: with the 16-pixel indent, a cell at x=100 draws its content from x=116, and a
        // level-1 row draws its arrow in the 16 pixels before that.
        const int r = TVueGrille::retrait();
        QStyleOptionViewItem contenu(opt);
        contenu.rect.setLeft(opt.rect.left() + r);
        style->drawControl(QStyle::CE_ItemViewItem, &contenu, painter, w);
        if (niveau == 1) {
            QStyleOption fleche(opt);
            fleche.rect = QRect(opt.rect.left(), opt.rect.top(), r, opt.rect.height());
            fleche.state = QStyle::State_Children | QStyle::State_Item | QStyle::State_Enabled;
            // The arrow shows the group open unless its row is folded.
            if (!index.data(TModeleGrille::RoleReplie).toBool())
                fleche.state |= QStyle::State_Open;
            style->drawPrimitive(QStyle::PE_IndicatorBranch, &fleche, painter, w);
        }
    }

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override
    {
        // Only mouse events on a tickable check-box cell are handled here; everything else goes to
        // the base delegate.
        const bool souris = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease
                            || event->type() == QEvent::MouseButtonDblClick;
        if (!souris || !(index.flags() & Qt::ItemIsUserCheckable) || !estColonneCase(index))
            return QStyledItemDelegate::editorEvent(event, model, option, index);
        const auto *me = static_cast<QMouseEvent *>(event);
        // A button other than the left one, or a click outside the cell, is not handled.
        if (me->button() != Qt::LeftButton || !option.rect.contains(me->position().toPoint()))
            return false;
        // Press and double click are consumed without change; the tick flips on release only.
        if (event->type() != QEvent::MouseButtonRelease)
            return true;
        // Anything but Checked, a partial state included, becomes Checked.
        const bool coche = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        return model->setData(index, coche ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    }

private:
    TVueGrille &m_vue;
};

} // namespace

// The footer: the totals of the model drawn under their columns, following the
// widths and the horizontal scrolling of the table.
class TPiedGrille : public QWidget
{
public:
    explicit TPiedGrille(TGrille &grille) : QWidget(&grille), m_grille(grille)
    {
        QFont f = font();
        f.setBold(true);
        setFont(f);
        // The footer is as tall as a table row, both being the font height plus 8.
        setFixedHeight(fontMetrics().height() + 8);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Button));
        p.setPen(palette().color(QPalette::Mid));
        p.drawLine(0, 0, width(), 0);
        const TVueGrille &vue = m_grille.vue();
        const QHeaderView *entete = vue.horizontalHeader();
        const QWidget *zone = vue.viewport();
        // x0 is the viewport's left edge in the footer's coordinates, found through the grid that
        // holds both: a viewport at x=1 in the grid over a footer at x=0 gives x0 = 1.
        const int x0 = zone->mapTo(&m_grille, QPoint(0, 0)).x() - x();
        // Clipping to the viewport's width keeps the totals out of the strip under the vertical
        // scroll bar.
        p.setClipRect(QRect(x0, 0, zone->width(), height()));
        p.setPen(palette().color(QPalette::ButtonText));
        const TModeleGrille &modele = m_grille.modele();
        for (int c = 0; c < modele.nombreColonnes(); ++c) {
            const QString texte = modele.textePied(c);
            // Columns with no total, hidden or of zero width draw nothing.
            if (texte.isEmpty() || entete->isSectionHidden(c) || entete->sectionSize(c) == 0)
                continue;
            // sectionViewportPosition already subtracts the horizontal scroll, so totals move with
            // the columns; 4 pixels of padding on each side.
            const QRect r = QRect(x0 + entete->sectionViewportPosition(c), 0, entete->sectionSize(c), height())
                                .adjusted(4, 0, -4, 0);
            // The label column reads left-aligned; the totals are right-aligned like numbers.
            const Qt::Alignment a = c == modele.colonneLibelle() ? Qt::AlignLeft : Qt::AlignRight;
            p.drawText(r, a | Qt::AlignVCenter, fontMetrics().elidedText(texte, Qt::ElideRight, r.width()));
        }
    }

private:
    TGrille &m_grille;
};

// ---------------------------------------------------------------------------

TVueGrille::TVueGrille(QWidget *parent) : QTableView(parent)
{
    // The delegate is parented to the view, which owns it and gives it the node column.
    setItemDelegate(new DelegueGrille(*this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // A double click activates the row; editing starts with F2 or by typing.
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    setWordWrap(false);
    verticalHeader()->hide();
    // Row height is the font height plus 8, the same as the footer.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

// The fixed indent shared by the delegate's drawing and the fold click's hit test.
int TVueGrille::retrait()
{
    return 16;
}

void TVueGrille::definirColonneNoeud(int colonne)
{
    m_colonneNoeud = colonne;
    // A repaint is needed because the node column decides where arrows and indents are drawn.
    viewport()->update();
}

void TVueGrille::keyPressEvent(QKeyEvent *event)
{
    const QModelIndex courant = currentIndex();
    // The keypad modifier is ignored, so keypad Enter, plus and minus count as plain keys.
    const bool sansModif = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    // While an editor is open, every key goes to it.
    if (courant.isValid() && state() != QAbstractItemView::EditingState && sansModif) {
        switch (event->key()) {
        case Qt::Key_Space: {
            // Space ticks the check column of the current row, whatever column is current; it is
            // consumed even with nothing to tick, so the base class never gets it.
            const QModelIndex c = courant.siblingAtColumn(m_colonneCoche);
            if (c.isValid() && c.flags() & Qt::ItemIsUserCheckable) {
                const bool coche = c.data(Qt::CheckStateRole).toInt() == Qt::Checked;
                model()->setData(c, coche ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
            }
            event->accept();
            return;
        }
        case Qt::Key_Return:
        case Qt::Key_Enter:
            emit activee(courant);
            event->accept();
            return;
        case Qt::Key_Plus:
        case Qt::Key_Minus:
            // Plus and minus act only on group rows (level 1): minus folds, plus unfolds; on other
            // rows they go to the base class.
            if (courant.data(TModeleGrille::RoleNiveau).toInt() == 1) {
                model()->setData(courant, event->key() == Qt::Key_Minus, TModeleGrille::RoleReplie);
                event->accept();
                return;
            }
            break;
        default:
            break;
        }
    }
    QTableView::keyPressEvent(event);
}

void TVueGrille::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const QModelIndex i = indexAt(pos);
    // A left click within the first indent pixels of a group row's node cell flips its fold; the
    // event still goes on, so the row is selected as well.
    if (event->button() == Qt::LeftButton && i.isValid() && i.column() == m_colonneNoeud
        && i.data(TModeleGrille::RoleNiveau).toInt() == 1 && pos.x() < visualRect(i).left() + retrait()) {
        model()->setData(i, !i.data(TModeleGrille::RoleReplie).toBool(), TModeleGrille::RoleReplie);
    }
    QTableView::mousePressEvent(event);
}

void TVueGrille::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The base handler runs first so the selection settles; check-box cells are left out since a
    // click there ticks.
    QTableView::mouseDoubleClickEvent(event);
    const QModelIndex i = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && i.isValid() && !estColonneCase(i))
        emit activee(i);
}

// ---------------------------------------------------------------------------

TGrille::TGrille(QList<ColonneGrille> colonnes, const QString &section, QWidget *parent)
    : QWidget(parent),
      m_modele(std::make_unique<TModeleGrille>(std::move(colonnes))),
      m_proxy(std::make_unique<TProxyGrille>(*m_modele)),
      m_vue(std::make_unique<TVueGrille>(this)),
      m_pied(std::make_unique<TPiedGrille>(*this)),
      m_section(section)
{
    auto *disposition = new QVBoxLayout(this);
    disposition->setContentsMargins(0, 0, 0, 0);
    disposition->setSpacing(0);
    disposition->addWidget(m_vue.get());
    disposition->addWidget(m_pied.get());
    // Hidden until ajouterTotaux shows it.
    m_pied->hide();
    // Giving focus to the grid gives it to the table.
    setFocusProxy(m_vue.get());

    m_vue->setModel(m_proxy.get());
    // Space ticks the first check-box column; arrows go to the first other column.
    const auto &cols = m_modele->colonnes();
    const auto estCase = [](const ColonneGrille &c) { return c.type == TypeColonne::Case; };
    // Example: columns Case, Texte, Nombre give check column 0 and node column 1; with no column
    // of a kind, the view keeps its default.
    if (const auto c = std::find_if(cols.cbegin(), cols.cend(), estCase); c != cols.cend())
        m_vue->definirColonneCoche(static_cast<int>(c - cols.cbegin()));
    if (const auto c = std::find_if_not(cols.cbegin(), cols.cend(), estCase); c != cols.cend())
        m_vue->definirColonneNoeud(static_cast<int>(c - cols.cbegin()));
    QHeaderView *entete = m_vue->horizontalHeader();
    // Section -1 means no sort column, so rows show in data order.
    entete->setSortIndicator(-1, Qt::AscendingOrder); // data order until a header is clicked
    m_vue->setSortingEnabled(true);

    for (const ColonneGrille &c : m_modele->colonnes())
        m_largeursDessin.append(c.largeur);
    // Design widths first, then the saved ones: a saved list that is shorter or holds zeros leaves
    // those columns at design width.
    poserLargeurs(m_largeursDessin);
    poserLargeurs(LireLargeursColonnes(m_section));

    // A drag resizes a column many times: the widths are written once it settles.
    m_minuterieLargeurs.setSingleShot(true);
    m_minuterieLargeurs.setInterval(300);
    connect(&m_minuterieLargeurs, &QTimer::timeout, this, &TGrille::enregistrerLargeurs);
    connect(entete, &QHeaderView::sectionResized, this, [this] {
        // Programmatic width changes and grids without a section never start the save.
        if (!m_largeursParProgramme && !m_section.isEmpty())
            m_minuterieLargeurs.start();
    });

    m_actionReinitialiser = new QAction(QStringLiteral("Réinitialiser les tailles des colonnes"), this);
    connect(m_actionReinitialiser, &QAction::triggered, this, &TGrille::reinitialiserLargeurs);
    entete->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(entete, &QWidget::customContextMenuRequested, this, [this, entete](const QPoint &pos) {
        // The menu is built on each request and deleted when exec returns.
        const std::unique_ptr<QMenu> menu = creerMenuEntete();
        menu->exec(entete->mapToGlobal(pos));
    });

    // The footer repaints on totals, resizes, moved columns, header geometry and horizontal
    // scrolling.
    const auto majPied = [this] { m_pied->update(); };
    connect(m_modele.get(), &TModeleGrille::piedModifie, m_pied.get(), majPied);
    connect(entete, &QHeaderView::sectionResized, m_pied.get(), majPied);
    connect(entete, &QHeaderView::sectionMoved, m_pied.get(), majPied);
    connect(entete, &QHeaderView::geometriesChanged, m_pied.get(), majPied);
    connect(m_vue->horizontalScrollBar(), &QScrollBar::valueChanged, m_pied.get(), majPied);

    connect(m_vue.get(), &TVueGrille::activee, this,
            [this](const QModelIndex &i) { emit ligneActivee(ligneDeIndex(i), i.column()); });
    connect(m_vue->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &courant) { emit ligneCouranteChangee(ligneDeIndex(courant)); });
}

TGrille::~TGrille()
{
    // A save still waiting for the timer is written now.
    if (m_minuterieLargeurs.isActive())
        enregistrerLargeurs();
    // The widgets go first, while everything their signals reach is still alive.
    m_pied.reset();
    m_vue.reset();
}

QWidget &TGrille::pied() const
{
    return *m_pied;
}

int TGrille::ligneDeIndex(const QModelIndex &indexVue) const
{
    // -1 for an invalid index; the proxy mapping gives the data row whatever the sort.
    return indexVue.isValid() ? m_proxy->mapToSource(indexVue).row() : -1;
}

QModelIndex TGrille::indexVue(int ligne, int colonne) const
{
    return m_proxy->mapFromSource(m_modele->index(ligne, colonne));
}

int TGrille::ligneCourante() const
{
    return ligneDeIndex(m_vue->currentIndex());
}

QList<int> TGrille::lignesSelectionnees() const
{
    // selectedIndexes lists every selected cell, so a row comes once per column; duplicates are
    // dropped.
    QList<int> lignesVue;
    for (const QModelIndex &i : m_vue->selectionModel()->selectedIndexes())
        if (!lignesVue.contains(i.row()))
            lignesVue.append(i.row());
    // Sorted in view order, then mapped to data rows, so the list follows the displayed order.
    std::sort(lignesVue.begin(), lignesVue.end());
    QList<int> lignes;
    for (const int v : lignesVue)
        lignes.append(m_proxy->ligneDonnees(v));
    return lignes;
}

bool TGrille::selectionnerLigne(int ligne)
{
    // Out of range or hidden rows cannot be selected.
    if (ligne < 0 || ligne >= m_modele->nombreLignes() || m_modele->estMasquee(ligne))
        return false;
    // The row's group is unfolded so the row can be shown.
    if (const int g = m_modele->groupeDe(ligne); g >= 0)
        m_modele->replier(g, false);
    // The current column is kept; with none, the first visible column is used, and 0 when every
    // column is hidden.
    int colonne = m_vue->currentIndex().column();
    for (int c = 0; colonne < 0 && c < m_modele->nombreColonnes(); ++c)
        if (!m_vue->isColumnHidden(c))
            colonne = c;
    const QModelIndex i = indexVue(ligne, std::max(colonne, 0));
    if (!i.isValid())
        return false;
    m_vue->selectionModel()->setCurrentIndex(
        i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_vue->scrollTo(i, QAbstractItemView::PositionAtCenter);
    return true;
}

QList<int> TGrille::lignesCochees(int colonne) const
{
    // Ticked rows win; with none, the current row if it is selected; then the first selected row;
    // else an empty list. Example: nothing ticked and current row 7 selected gives {7}.
    QList<int> lignes = m_proxy->lignesCochees(colonne);
    if (!lignes.isEmpty())
        return lignes;
    const int courante = ligneCourante();
    if (courante >= 0 && m_vue->selectionModel()->isRowSelected(m_vue->currentIndex().row()))
        return {courante};
    const QList<int> choisies = lignesSelectionnees();
    return choisies.isEmpty() ? QList<int>() : QList<int>{choisies.first()};
}

void TGrille::cocherLignes(int colonne, const QList<int> &lignes)
{
    m_modele->cocherLignes(colonne, lignes);
}

QList<int> TGrille::largeursActuelles() const
{
    // A hidden column measures 0: it keeps the width it had when it was last remembered.
    const QList<int> memorisees = m_vue->horizontalHeader()->hiddenSectionCount() > 0 ? LireLargeursColonnes(m_section) : QList<int>();
    QList<int> l;
    for (int c = 0; c < m_modele->nombreColonnes(); ++c) {
        // A hidden column takes its saved width when positive, otherwise its design width; value
        // gives 0 past the list's end.
        if (!m_vue->isColumnHidden(c))
            l.append(m_vue->columnWidth(c));
        else
            l.append(c < memorisees.size() && memorisees[c] > 0 ? memorisees[c] : m_largeursDessin.value(c));
    }
    return l;
}

void TGrille::poserLargeurs(const QList<int> &largeurs)
{
    // The flag keeps the sectionResized these calls raise from starting the save timer.
    m_largeursParProgramme = true;
    // Extra entries are ignored and columns past the list keep their width.
    const int n = std::min(static_cast<int>(largeurs.size()), m_modele->nombreColonnes());
    for (int c = 0; c < n; ++c)
        if (largeurs[c] > 0)
            m_vue->setColumnWidth(c, largeurs[c]);
    m_largeursParProgramme = false;
}

void TGrille::appliquerLargeurs(const QList<int> &largeurs)
{
    poserLargeurs(largeurs);
    // A pending timed save is cancelled and the widths are written at once.
    m_minuterieLargeurs.stop();
    enregistrerLargeurs();
}

void TGrille::reinitialiserLargeurs()
{
    // The design widths are applied and saved as the new ones.
    appliquerLargeurs(m_largeursDessin);
}

void TGrille::enregistrerLargeurs()
{
    EcrireLargeursColonnes(m_section, largeursActuelles());
}

std::unique_ptr<QMenu> TGrille::creerMenuEntete() const
{
    auto menu = std::make_unique<QMenu>();
    // The action belongs to the grid, so it outlives the menu.
    menu->addAction(m_actionReinitialiser);
    return menu;
}

void TGrille::memoriserNoeuds()
{
    m_modele->memoriserNoeuds();
}

void TGrille::restaurerNoeuds(int debut, int nombre)
{
    m_modele->restaurerNoeuds(debut, nombre);
}

void TGrille::ajouterTotaux(int colonneLibelle)
{
    // From here on the footer shows the model's totals.
    m_modele->activerTotaux(colonneLibelle);
    m_pied->show();
    m_pied->update();
}

// ---------------------------------------------------------------------------

void SelectionnerLigne(TGrille &grille, int ligne)
{
    // The free functions forward to the grid; the result of selectionnerLigne is dropped here.
    grille.selectionnerLigne(ligne);
}

QList<int> LignesCochees(const TGrille &grille, int colonne)
{
    return grille.lignesCochees(colonne);
}

void CocherLignes(TGrille &grille, int colonne, const QList<int> &lignes)
{
    grille.cocherLignes(colonne, lignes);
}

QList<int> LargeursColonnes(const TGrille &grille)
{
    // The design widths, not the current ones.
    return grille.largeursDessin();
}

void AppliquerLargeurs(TGrille &grille, const QList<int> &largeurs)
{
    grille.appliquerLargeurs(largeurs);
}

void MemoriserNoeuds(TGrille &grille)
{
    grille.memoriserNoeuds();
}

void RestaurerNoeuds(TGrille &grille, int debut, int nombre)
{
    grille.restaurerNoeuds(debut, nombre);
}

void AjouterTotaux(TGrille &grille, int colonneLibelle)
{
    grille.ajouterTotaux(colonneLibelle);
}
