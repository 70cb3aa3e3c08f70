/*
 * Builds the "Export comptable" window and the "Format d'export" driver chooser. Rafraichir reads
 * the options from the window, builds the entries of both journals and fills each tab's tree: each
 * group of entries gives one top-level row, which carries the check box and the group's source id,
 * and the rest of the group hangs under it. Options reads the widgets back, and only when the
 * selection column is shown does it pass the ids of the ticked top-level rows. Exporter and
 * Envoyer pass those options to the export functions, then rebuild the lists and record in Exporte
 * whether files were written.
 */
#include "accounting/ui/FicheExportComptable.h"

#include "common/Messages.h"
#include "common/Nombres.h"
#include "common/ui/ChampsSaisie.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Background of every column of an entry whose amount is zero; it replaces the group's band
// colour, including on a group's top-level row.
const QColor CouleurZero(0xC0, 0xDC, 0xC0);
// Text colour of every column of a group's top-level row when the group is unbalanced.
const QColor CouleurDesequilibre(0x80, 0x00, 0x00);
// Role holding the group's source id on the selection cell of the top-level row; cochees reads it
// back.
constexpr int RoleId = Qt::UserRole + 1;

// The header labels must follow the order of the Colonne enum, since the rows are filled by those
// indices. Only the first five columns get widths; Débit and Crédit keep the default. With
// ActionsContextMenu, the actions that construire adds to the tree become its pop-up menu.
QTreeWidget *grille(const QString &nom, QWidget *parent)
{
    auto *g = new QTreeWidget(parent);
    g->setObjectName(nom);
    g->setHeaderLabels({QStringLiteral("Sel."), QStringLiteral("Date"), QStringLiteral("Pièce"), QStringLiteral("Libelle"),
                        QStringLiteral("Compte Comptable"), QStringLiteral("Débit"), QStringLiteral("Crédit")});
    g->setRootIsDecorated(true);
    g->setUniformRowHeights(true);
    g->setContextMenuPolicy(Qt::ActionsContextMenu);
    g->header()->resizeSection(0, 60);
    g->header()->resizeSection(1, 90);
    g->header()->resizeSection(2, 110);
    g->header()->resizeSection(3, 320);
    g->header()->resizeSection(4, 130);
    return g;
}

} // namespace

// construire must run before the dates are set, because it creates DateDebut and DateFin. The
// lists are then filled once for the default period, with the selection column hidden.
TFicheExportComptable::TFicheExportComptable(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFicheExportComptable"));
    setWindowTitle(QStringLiteral("Export comptable"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(980, 640);
    construire();
    TDateTime debut;
    TDateTime fin;
    PeriodeExportParDefaut(debut, fin);
    DateDebut->setDate(debut.toDate());
    DateFin->setDate(fin.toDate());
    AfficherColonneSelection(false);
    Rafraichir();
}

void TFicheExportComptable::construire()
{
    auto *principal = new QVBoxLayout(this);
    auto *haut = new QHBoxLayout;
    auto *groupe = new QGroupBox(QStringLiteral("Période"), this);
    groupe->setObjectName(QStringLiteral("GroupePeriode"));
    auto *lp = new QHBoxLayout(groupe);
    Periode = new QCheckBox(QStringLiteral("Période"), groupe);
    Periode->setObjectName(QStringLiteral("Periode"));
    Periode->setChecked(true);
    DateDebut = ChampDate(QStringLiteral("DateDebut"), groupe);
    DateFin = ChampDate(QStringLiteral("DateFin"), groupe);
    auto *de = new QLabel(QStringLiteral("&de"), groupe);
    de->setBuddy(DateDebut);
    auto *a = new QLabel(QStringLiteral("&à"), groupe);
    a->setBuddy(DateFin);
    lp->addWidget(Periode);
    lp->addWidget(de);
    lp->addWidget(DateDebut);
    lp->addWidget(a);
    lp->addWidget(DateFin);
    // Unchecking the period only disables the dates; Options still reads them and sends periode as
    // false.
    connect(Periode, &QCheckBox::toggled, this, [this](bool coche) {
        DateDebut->setEnabled(coche);
        DateFin->setEnabled(coche);
    });
    haut->addWidget(groupe);

    auto *filtre = new QVBoxLayout;
    NonTransferes = new QRadioButton(QStringLiteral("&Uniquement les éléments non transférés"), this);
    NonTransferes->setObjectName(QStringLiteral("NonTransferes"));
    NonTransferes->setChecked(true);
    Tous = new QRadioButton(QStringLiteral("&Tous les éléments"), this);
    Tous->setObjectName(QStringLiteral("Tous"));
    filtre->addWidget(NonTransferes);
    filtre->addWidget(Tous);
    haut->addLayout(filtre);
    BoutonRafraichir = new QPushButton(QStringLiteral("&Rafraichir la liste"), this);
    BoutonRafraichir->setObjectName(QStringLiteral("BoutonRafraichir"));
    connect(BoutonRafraichir, &QPushButton::clicked, this, &TFicheExportComptable::Rafraichir);
    haut->addWidget(BoutonRafraichir);
    haut->addStretch();
    principal->addLayout(haut);

    Pages = new QTabWidget(this);
    Pages->setObjectName(QStringLiteral("Pages"));
    // Builds one tab with its tree and its totals label. The tab's check box goes into the tab bar
    // rather than the page, and Options reads it for o.ventes and o.reglements. The pointers are
    // passed by reference so the lambda sets the members.
    auto page = [this](const QString &titre, const QString &nom, QTreeWidget *&g, QLabel *&pied, QCheckBox *&coche) {
        auto *w = new QWidget(Pages);
        auto *l = new QVBoxLayout(w);
        g = grille(QStringLiteral("Grille") + nom, w);
        l->addWidget(g, 1);
        pied = new QLabel(w);
        pied->setObjectName(QStringLiteral("Pied") + nom);
        pied->setAlignment(Qt::AlignRight);
        l->addWidget(pied);
        const int i = Pages->addTab(w, titre);
        coche = new QCheckBox(Pages);
        coche->setObjectName(QStringLiteral("Coche") + nom);
        coche->setChecked(true);
        coche->setToolTip(QStringLiteral("Exporter ce journal"));
        Pages->tabBar()->setTabButton(i, QTabBar::LeftSide, coche);
    };
    // Ventes must be added first: grilleCourante takes tab index 1 as Règlements and anything else
    // as Ventes.
    page(QStringLiteral("Ventes"), QStringLiteral("Ventes"), GrilleVentes, PiedVentes, CocheVentes);
    page(QStringLiteral("Règlements"), QStringLiteral("Reglements"), GrilleReglements, PiedReglements, CocheReglements);
    principal->addWidget(Pages, 1);

    Anomalies = new QLabel(this);
    Anomalies->setObjectName(QStringLiteral("Anomalies"));
    Anomalies->setWordWrap(true);
    Anomalies->setTextInteractionFlags(Qt::TextSelectableByMouse);
    principal->addWidget(Anomalies);

    // The pop-up of both lists.
    ActionDeplier = new QAction(QStringLiteral("Tout déplier/replier"), this);
    ActionDeplier->setObjectName(QStringLiteral("ActionDeplier"));
    ActionCocher = new QAction(QStringLiteral("Tout cocher/décocher"), this);
    ActionCocher->setObjectName(QStringLiteral("ActionCocher"));
    ActionInverser = new QAction(QStringLiteral("Inverser la sélection"), this);
    ActionInverser->setObjectName(QStringLiteral("ActionInverser"));
    ActionColonneSelection = new QAction(QStringLiteral("Afficher la colonne de sélection"), this);
    ActionColonneSelection->setObjectName(QStringLiteral("ActionColonneSelection"));
    // Both trees share the same four action objects, so each action works on the tree of the
    // current tab, not on the tree that was right-clicked.
    for (QTreeWidget *g : {GrilleVentes, GrilleReglements})
        g->addActions({ActionDeplier, ActionCocher, ActionInverser, ActionColonneSelection});
    // If any top-level row is open, all rows are collapsed; otherwise all are expanded. Example:
    // with 3 groups and only the second one open, the click collapses all 3.
    connect(ActionDeplier, &QAction::triggered, this, [this] {
        QTreeWidget *g = grilleCourante();
        bool ouvert = false;
        for (int i = 0; i < g->topLevelItemCount(); ++i)
            ouvert = ouvert || g->topLevelItem(i)->isExpanded();
        ouvert ? g->collapseAll() : g->expandAll();
    });
    // With inverser, each top-level row flips its own state. Without it, all rows are unchecked
    // when every row is checked, and checked otherwise. Example: 2 rows checked out of 3 gives 3
    // checked. Children have no check state and are not touched.
    auto cocher = [this](bool inverser) {
        QTreeWidget *g = grilleCourante();
        bool tous = true;
        for (int i = 0; i < g->topLevelItemCount(); ++i)
            tous = tous && g->topLevelItem(i)->checkState(ColSel) == Qt::Checked;
        for (int i = 0; i < g->topLevelItemCount(); ++i) {
            QTreeWidgetItem *it = g->topLevelItem(i);
            const bool coche = inverser ? it->checkState(ColSel) != Qt::Checked : !tous;
            it->setCheckState(ColSel, coche ? Qt::Checked : Qt::Unchecked);
        }
    };
    connect(ActionCocher, &QAction::triggered, this, [cocher] { cocher(false); });
    connect(ActionInverser, &QAction::triggered, this, [cocher] { cocher(true); });
    // Toggles from the current state held in m_selection.
    connect(ActionColonneSelection, &QAction::triggered, this, [this] { AfficherColonneSelection(!m_selection); });

    auto *bas = new QHBoxLayout;
    BoutonExportCompta = new QPushButton(QStringLiteral("E&xporter pour la comptabilité"), this);
    BoutonExportCompta->setObjectName(QStringLiteral("BoutonExportCompta"));
    // Checkable so that its toggled signal can show or hide the export panel.
    BoutonExportCompta->setCheckable(true);
    bas->addWidget(BoutonExportCompta);
    PanneauExport = new QWidget(this);
    PanneauExport->setObjectName(QStringLiteral("PanneauExport"));
    auto *lpe = new QHBoxLayout(PanneauExport);
    lpe->setContentsMargins(0, 0, 0, 0);
    BoutonExporter = new QPushButton(QStringLiteral("&Exporter"), PanneauExport);
    BoutonExporter->setObjectName(QStringLiteral("BoutonExporter"));
    BoutonExporter->setToolTip(QStringLiteral("Exporter pour la compta"));
    BoutonEnvoyer = new QPushButton(QStringLiteral("En&voyer"), PanneauExport);
    BoutonEnvoyer->setObjectName(QStringLiteral("BoutonEnvoyer"));
    // Sending needs the mail hand-off, installed by the mail sending once it exists.
    BoutonEnvoyer->setEnabled(EnvoiExportComptableDisponible());
    // The tooltip is chosen when the window is built, so a mail hand-off installed later is not
    // seen by a window that is already open.
    BoutonEnvoyer->setToolTip(EnvoiExportComptableDisponible()
                                  ? QStringLiteral("Envoyer par mail en pièce jointe")
                                  : QStringLiteral("Envoyer par mail en pièce jointe (pas encore disponible : "
                                                   "exportez puis joignez les fichiers à votre message)"));
    lpe->addWidget(BoutonExporter);
    lpe->addWidget(BoutonEnvoyer);
    PanneauExport->setVisible(false);
    bas->addWidget(PanneauExport);
    bas->addStretch();
    BoutonFermer = new QPushButton(QStringLiteral("&Fermer"), this);
    BoutonFermer->setObjectName(QStringLiteral("BoutonFermer"));
    bas->addWidget(BoutonFermer);
    principal->addLayout(bas);
    // The Exporter and Envoyer buttons are hidden until the toggle is pressed.
    connect(BoutonExportCompta, &QPushButton::toggled, PanneauExport, &QWidget::setVisible);
    connect(BoutonExporter, &QPushButton::clicked, this, &TFicheExportComptable::Exporter);
    connect(BoutonEnvoyer, &QPushButton::clicked, this, &TFicheExportComptable::Envoyer);
    // Closing rejects the dialog, but Exporte keeps whatever the runs set.
    connect(BoutonFermer, &QPushButton::clicked, this, &QDialog::reject);
}

// m_selection also decides whether Options restricts the export to the ticked rows. The tick
// actions are hidden together with the column, so they cannot be used on rows that are not shown.
void TFicheExportComptable::AfficherColonneSelection(bool visible)
{
    m_selection = visible;
    for (QTreeWidget *g : {GrilleVentes, GrilleReglements})
        g->setColumnHidden(ColSel, !visible);
    ActionColonneSelection->setText(visible ? QStringLiteral("Cacher la colonne de sélection")
                                            : QStringLiteral("Afficher la colonne de sélection"));
    ActionCocher->setVisible(visible);
    ActionInverser->setVisible(visible);
}

QTreeWidget *TFicheExportComptable::grilleCourante() const
{
    return Pages->currentIndex() == 1 ? GrilleReglements : GrilleVentes;
}

// Reads the widgets as they stand and does not refresh the lists first.
OptionsExportComptable TFicheExportComptable::Options() const
{
    OptionsExportComptable o;
    o.periode = Periode->isChecked();
    o.debut = TDateTime::fromDate(DateDebut->date());
    o.fin = TDateTime::fromDate(DateFin->date());
    o.tous = Tous->isChecked();
    o.ventes = CocheVentes->isChecked();
    o.reglements = CocheReglements->isChecked();
    // Both selection flags are set together, even when no row of a tree is ticked; the id list is
    // then sent empty.
    if (m_selection) {
        o.selectionDocuments = o.selectionEcheances = true;
        o.documents = cochees(GrilleVentes);
        o.echeances = cochees(GrilleReglements);
    }
    return o;
}

// Only top-level rows carry a check state and an id, so child rows are never read.
QList<qint64> TFicheExportComptable::cochees(QTreeWidget *g) const
{
    QList<qint64> ids;
    for (int i = 0; i < g->topLevelItemCount(); ++i)
        if (g->topLevelItem(i)->checkState(ColSel) == Qt::Checked)
            ids << g->topLevelItem(i)->data(ColSel, RoleId).toLongLong();
    return ids;
}

// Both journals are forced on and the selection is dropped, so the lists show every group whatever
// the tab ticks and the current ticks are. Refilling resets every row to checked.
void TFicheExportComptable::Rafraichir()
{
    Occupation occupe;
    OptionsExportComptable o = Options();
    o.ventes = o.reglements = true;
    o.selectionDocuments = o.selectionEcheances = false;
    const EcrituresExport e = ConstruireEcrituresExport(o);
    remplir(GrilleVentes, PiedVentes, e.ventes);
    remplir(GrilleReglements, PiedReglements, e.reglements);
    // The label shows only when there are anomalies, with the messages joined by " ; ".
    Anomalies->setVisible(!e.anomalies.isEmpty());
    Anomalies->setText(QStringLiteral("Anomalies : ") + e.anomalies.join(QStringLiteral(" ; ")));
}

// The first entry of each group becomes the top-level row and the later entries become its
// children, so a group with no entries adds no row. Groups alternate band colours: the first is
// Base, the second AlternateBase, the third Base again.
void TFicheExportComptable::remplir(QTreeWidget *g, QLabel *pied, const ArrayArrayEcriture &groupes)
{
    g->clear();
    Currency debit;
    Currency credit;
    const QColor bandes[2] = {palette().color(QPalette::Base), palette().color(QPalette::AlternateBase)};
    int n = 0;
    for (const auto &groupe : groupes) {
        QTreeWidgetItem *tete = nullptr;
        const QColor fond = bandes[n++ % 2];
        for (const auto &l : groupe.Ecritures) {
            auto *it = tete ? new QTreeWidgetItem(tete) : new QTreeWidgetItem(g);
            it->setText(ColDate, DateTexte(l.Date));
            it->setText(ColPiece, l.Piece);
            it->setText(ColLibelle, l.Libelle);
            // Shows the auxiliary account when one is set, otherwise the general account.
            it->setText(ColCompte, l.NoCompteAuxiliaire.isEmpty() ? l.NoCompte : l.NoCompteAuxiliaire);
            // The amount goes into Débit or Crédit according to l.Debit. The matching footer total
            // adds it, so the footer sums every entry of every group, ticked or not.
            it->setText(l.Debit ? ColDebit : ColCredit, MontantTexte(l.Montant));
            it->setTextAlignment(ColDebit, Qt::AlignRight | Qt::AlignVCenter);
            it->setTextAlignment(ColCredit, Qt::AlignRight | Qt::AlignVCenter);
            (l.Debit ? debit : credit) += l.Montant;
            for (int c = 0; c <= ColCredit; ++c)
                it->setBackground(c, l.Montant.isZero() ? CouleurZero : fond);
            if (!tete) {
                tete = it;
                it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
                it->setCheckState(ColSel, Qt::Checked);
                it->setData(ColSel, RoleId, groupe.idSource);
                // Only the top-level row is coloured, so an unbalanced group is visible even while
                // it is collapsed.
                if (groupe.Desequilibre())
                    for (int c = 0; c <= ColCredit; ++c)
                        it->setForeground(c, CouleurDesequilibre);
            }
        }
    }
    // Collapsed so that at first only one row per group shows.
    g->collapseAll();
    // The footer uses MontantEntier, unlike the rows, which use MontantTexte.
    pied->setText(QStringLiteral("Débit : %1     Crédit : %2").arg(MontantEntier(debit), MontantEntier(credit)));
}

bool TFicheExportComptable::Exporter()
{
    // Called before Options reads the widgets.
    TerminerSaisie();
    ResultatExport r;
    // With -1 and an empty folder, the export uses the default driver or asks for one, and asks
    // for the folder.
    const bool ok = ExporterComptabilite(Options(), DriversProgramme(), -1, QString(), r);
    // A successful run with no files but a message is told here, since that message gives the
    // reason nothing was written.
    if (ok && r.fichiers.isEmpty() && !r.message.isEmpty())
        MessageInformation(QStringLiteral("Export comptable"), r.message);
    // The lists are rebuilt whether the run succeeded, failed or was stopped.
    Rafraichir();
    // Once an export has been written, Exporte stays true for the rest of the window's life.
    Exporte = Exporte || (ok && !r.fichiers.isEmpty());
    return ok && !r.fichiers.isEmpty();
}

// Same sequence as Exporter, but the files are written into the company's export folder and handed
// to the mail sending.
bool TFicheExportComptable::Envoyer()
{
    TerminerSaisie();
    ResultatExport r;
    const bool ok = EnvoyerComptabilite(Options(), DriversProgramme(), r);
    if (ok && r.fichiers.isEmpty() && !r.message.isEmpty())
        MessageInformation(QStringLiteral("Export comptable"), r.message);
    Rafraichir();
    Exporte = Exporte || (ok && !r.fichiers.isEmpty());
    return ok && !r.fichiers.isEmpty();
}

// Modal; the result reports whether any run while the window was open wrote files.
bool AfficherExportComptable()
{
    TFicheExportComptable fiche;
    fiche.exec();
    return fiche.Exporte;
}

// Lists the driver titles and preselects the first one when there is at least one. Exporter
// accepts only when a row is current; a double click accepts directly.
TFicheSelectionDriverExport::TFicheSelectionDriverExport(const DriversExport &drivers, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFicheSelectionDriverExport"));
    setWindowTitle(QStringLiteral("Format d'export"));
    auto *l = new QVBoxLayout(this);
    Liste = new QListWidget(this);
    Liste->setObjectName(QStringLiteral("Liste"));
    Liste->addItems(TitresDrivers(drivers));
    if (Liste->count() > 0)
        Liste->setCurrentRow(0);
    l->addWidget(Liste);
    auto *bas = new QHBoxLayout;
    bas->addStretch();
    BoutonExporter = new QPushButton(QStringLiteral("&Exporter"), this);
    BoutonExporter->setObjectName(QStringLiteral("BoutonExporter"));
    BoutonExporter->setDefault(true);
    BoutonAnnuler = new QPushButton(QStringLiteral("&Annuler"), this);
    BoutonAnnuler->setObjectName(QStringLiteral("BoutonAnnuler"));
    bas->addWidget(BoutonExporter);
    bas->addWidget(BoutonAnnuler);
    l->addLayout(bas);
    connect(BoutonExporter, &QPushButton::clicked, this, [this] {
        if (Liste->currentRow() >= 0)
            accept();
    });
    connect(BoutonAnnuler, &QPushButton::clicked, this, &QDialog::reject);
    connect(Liste, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
}

int TFicheSelectionDriverExport::Choix() const
{
    return Liste->currentRow();
}

// Returns the current row when the dialog is accepted, and -1 when it is cancelled or closed.
int ChoisirDriverFenetre(const DriversExport &drivers)
{
    TFicheSelectionDriverExport fiche(drivers);
    return fiche.exec() == QDialog::Accepted ? fiche.Choix() : -1;
}
