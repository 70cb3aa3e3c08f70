/*
 * Provides the editable grids of the dossier's VAT rates, payment modes, sales ledger accounts and
 * bank accounts. Each grid row carries, on its first cell, a key into the pane's entries. The
 * program writes cells through definirCellule and definirCase under a Remplissage guard, so
 * celluleChangee ignores those writes; typed input goes through DelegueOnglet to validerSaisie,
 * which a pane may override to check or reformat it. Ticking a row in the default column unticks
 * the others, and the last ticked row cannot be unticked. TOngletListeOrdonnee adds insert, delete
 * and move buttons and a placeholder row for empty lists; Recuperer, through reprendre, writes
 * rows back, deletes marked entries, saves or copies the rest and reloads the lists.
 */
#include "company/ui/OngletsListes.h"

#include "common/Messages.h"
#include "common/Nombres.h"
#include "common/ui/ChampsSaisie.h"
#include "payments/ui/FicheSaisieBanque.h"
#include "storage/DataMod.h"
#include "storage/ErreurSQL.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int RoleCle = Qt::UserRole + 1;   // entry key of a row, on its first cell
constexpr int RoleValeur = Qt::UserRole;    // exact rate behind a two-decimal text

// Flags for read-only cells, for text cells that can be edited, and for check-box cells, which
// toggle but take no text.
constexpr Qt::ItemFlags FlagsLecture = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
constexpr Qt::ItemFlags FlagsEdition = FlagsLecture | Qt::ItemIsEditable;
constexpr Qt::ItemFlags FlagsCase = FlagsLecture | Qt::ItemIsUserCheckable;

// Marks the grid as written by the program for the life of a scope.
class Remplissage
{
public:
    // The previous value is restored rather than false, so a guard inside another one
    // (definirCellule called from remplirGrille) leaves the flag raised until the outer guard
    // ends.
    explicit Remplissage(bool &drapeau) : m_drapeau(drapeau), m_avant(drapeau) { m_drapeau = true; }
    ~Remplissage() { m_drapeau = m_avant; }
    Remplissage(const Remplissage &) = delete;
    Remplissage &operator=(const Remplissage &) = delete;

private:
    bool &m_drapeau;
    bool m_avant;
};

QLineEdit *editeurChiffres(QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    // Accepts digits only, including an empty text.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
    return e;
}

} // namespace

// Cell editors of the panes: the pane chooses the editor and judges what was typed.
class DelegueOnglet : public QStyledItemDelegate
{
public:
    explicit DelegueOnglet(TOngletListe *onglet) : QStyledItemDelegate(onglet), m_onglet(onglet) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // When the pane returns null, the standard editor is kept.
        if (QWidget *editeur = m_onglet->creerEditeur(index.column(), parent))
            return editeur;
        return QStyledItemDelegate::createEditor(parent, option, index);
    }

    void setEditorData(QWidget *editeur, const QModelIndex &index) const override
    {
        if (auto *liste = qobject_cast<QComboBox *>(editeur)) {
            // Selects the entry that matches the cell's text; an unknown text selects the first
            // entry.
            liste->setCurrentIndex(qMax(0, liste->findText(index.data().toString())));
            return;
        }
        QStyledItemDelegate::setEditorData(editeur, index);
    }

    void setModelData(QWidget *editeur, QAbstractItemModel *, const QModelIndex &index) const override
    {
        // A question asked while judging takes the focus from the editor, which
        // commits it again: that second commit is not a new entry.
        if (m_enCours)
            return;
        // Only combos and line edits are read; any other editor commits nothing. The model is
        // never written here: validerSaisie decides, so refused input leaves the cell as it was.
        QString saisie;
        if (auto *liste = qobject_cast<QComboBox *>(editeur))
            saisie = liste->currentText();
        else if (auto *ligne = qobject_cast<QLineEdit *>(editeur))
            saisie = ligne->text();
        else
            return;
        // Mutable because setModelData is const; the flag is raised only while the pane checks the
        // input.
        m_enCours = true;
        m_onglet->validerSaisie(index.row(), index.column(), saisie);
        m_enCours = false;
    }

private:
    TOngletListe *m_onglet;
    mutable bool m_enCours = false;
};

// --- shared grid -------------------------------------------------------------

TOngletListe::TOngletListe(const QStringList &entetes, int colonneDefaut, QWidget *parent)
    : QWidget(parent), m_colonneDefaut(colonneDefaut)
{
    // The grid starts with no rows and one column per header; the pane fills it.
    Tableau = new QTableWidget(0, static_cast<int>(entetes.size()), this);
    Tableau->setHorizontalHeaderLabels(entetes);
    Tableau->verticalHeader()->setVisible(false);
    Tableau->horizontalHeader()->setStretchLastSection(true);
    Tableau->setSelectionMode(QAbstractItemView::SingleSelection);
    Tableau->setSelectionBehavior(QAbstractItemView::SelectItems);
    // Typing any key starts editing, as do a double click, the platform's edit key and a click on
    // a selected cell.
    Tableau->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                             | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    // Tab leaves the grid for the buttons; the arrows move between cells.
    Tableau->setTabKeyNavigation(false);
    Tableau->setItemDelegate(new DelegueOnglet(this));
    // cellChanged also fires for the program's own writes; the Remplissage flag is what tells them
    // apart.
    connect(Tableau, &QTableWidget::cellChanged, this, &TOngletListe::celluleChangee);
}

// Clearing the flag is silent; setting it emits modification on every call, even when the pane is
// already modified.
void TOngletListe::DefinirModifie(bool modifie)
{
    m_modifie = modifie;
    if (modifie)
        emit modification();
}

int TOngletListe::cleLigne(int ligne) const
{
    // Returns -1 when the row has no first cell or no key, which marks the empty placeholder row.
    const QTableWidgetItem *item = Tableau->item(ligne, 0);
    if (!item)
        return -1;
    const QVariant cle = item->data(RoleCle);
    return cle.isValid() ? cle.toInt() : -1;
}

void TOngletListe::definirCle(int ligne, int cle)
{
    Remplissage r(m_remplissage);
    QTableWidgetItem *item = Tableau->item(ligne, 0);
    // A missing first cell is created read-only; a negative key stores an invalid value, so
    // cleLigne reads -1.
    if (!item) {
        item = new QTableWidgetItem; // owned by the grid
        item->setFlags(FlagsLecture);
        Tableau->setItem(ligne, 0, item);
    }
    item->setData(RoleCle, cle < 0 ? QVariant() : QVariant(cle));
}

int TOngletListe::ligneDeCle(int cle) const
{
    // Linear search over the rows; returns -1 when the key's row has been removed.
    for (int ligne = 0; ligne < Tableau->rowCount(); ++ligne)
        if (cleLigne(ligne) == cle)
            return ligne;
    return -1;
}

void TOngletListe::definirCellule(int ligne, int colonne, const QString &texte, bool editable)
{
    Remplissage r(m_remplissage);
    QTableWidgetItem *item = Tableau->item(ligne, colonne);
    if (!item) {
        item = new QTableWidgetItem; // owned by the grid
        Tableau->setItem(ligne, colonne, item);
    }
    // Drops any check box left by definirCase, so the cell turns back into plain text.
    item->setData(Qt::CheckStateRole, QVariant());
    item->setText(texte);
    item->setFlags(editable ? FlagsEdition : FlagsLecture);
}

void TOngletListe::definirCase(int ligne, int colonne, bool coche)
{
    Remplissage r(m_remplissage);
    QTableWidgetItem *item = Tableau->item(ligne, colonne);
    if (!item) {
        item = new QTableWidgetItem; // owned by the grid
        Tableau->setItem(ligne, colonne, item);
    }
    // The text is emptied; the check state alone carries the value, which caseCochee reads.
    item->setText(QString());
    item->setFlags(FlagsCase);
    item->setCheckState(coche ? Qt::Checked : Qt::Unchecked);
}

bool TOngletListe::caseCochee(int ligne, int colonne) const
{
    const QTableWidgetItem *item = Tableau->item(ligne, colonne);
    // A text cell has no check state, so it never counts as ticked.
    return item && item->data(Qt::CheckStateRole).isValid() && item->checkState() == Qt::Checked;
}

QString TOngletListe::texte(int ligne, int colonne) const
{
    const QTableWidgetItem *item = Tableau->item(ligne, colonne);
    return item ? item->text() : QString();
}

void TOngletListe::viderLigne(int ligne)
{
    // Every cell becomes blank and read-only and the key becomes -1, so the row turns into the
    // placeholder shown in an empty list.
    for (int colonne = 0; colonne < Tableau->columnCount(); ++colonne)
        definirCellule(ligne, colonne, QString(), false);
    definirCle(ligne, -1);
}

void TOngletListe::echangerLignes(int a, int b)
{
    Remplissage r(m_remplissage);
    for (int colonne = 0; colonne < Tableau->columnCount(); ++colonne) {
        // Items move with their data, including the key on column 0; cell widgets stay where they
        // are.
        QTableWidgetItem *ia = Tableau->takeItem(a, colonne);
        QTableWidgetItem *ib = Tableau->takeItem(b, colonne);
        Tableau->setItem(a, colonne, ib);
        Tableau->setItem(b, colonne, ia);
    }
}

QWidget *TOngletListe::creerEditeur(int, QWidget *) const
{
    return nullptr;
}

void TOngletListe::validerSaisie(int ligne, int colonne, const QString &saisie)
{
    // Retyping the same text marks nothing; the base rule writes any other text back as an
    // editable cell.
    if (saisie == texte(ligne, colonne))
        return;
    definirCellule(ligne, colonne, saisie, true);
    DefinirModifie(true);
}

void TOngletListe::celluleChangee(int ligne, int colonne)
{
    // User edits reach the grid only through validerSaisie, which writes under the guard, so what
    // arrives here is a user's tick or untick.
    if (m_remplissage)
        return;
    // In the default column, ticking row 2 while row 0 is ticked unticks row 0; unticking the only
    // ticked row ticks it again.
    if (colonne == m_colonneDefaut) {
        // Exactly one row stays checked.
        Remplissage r(m_remplissage);
        if (caseCochee(ligne, colonne)) {
            for (int autre = 0; autre < Tableau->rowCount(); ++autre)
                if (autre != ligne && caseCochee(autre, colonne))
                    definirCase(autre, colonne, false);
        } else {
            bool autreCochee = false;
            for (int autre = 0; autre < Tableau->rowCount(); ++autre)
                autreCochee = autreCochee || caseCochee(autre, colonne);
            if (!autreCochee) {
                definirCase(ligne, colonne, true);
                // The grid is back in the same state, so nothing is marked as modified.
                return;
            }
        }
    }
    DefinirModifie(true);
}

// Writes the grid back into the entries. Unless a dossier is being created, entries marked
// ASupprimer are deleted first. Then each keyed row, in display order, is read into its entry,
// numbered, then saved or copied into liste, and redrawn; finally the stored lists are reloaded.
// Any failure leaves the pane modified and makes the call return false.
template<class T>
bool TOngletListe::reprendre(EntreesOnglet<T> &entrees, std::vector<std::unique_ptr<T>> &liste, bool sauvegarde,
                             const std::function<void(int, T &)> &lire, void (*charger)())
{
    bool ok = true;
    if (!m_creation) {
        for (size_t i = 0; i < entrees.taille(); ++i) {
            T &e = entrees[static_cast<int>(i)];
            // An entry that was never stored has nothing to delete.
            if (!e.Data.ASupprimer || e.Data.Id == 0)
                continue;
            try {
                e.Supprimer();
            } catch (const ErreurSQL &) {
                ok = false; // already shown by the data module
                continue;
            }
            // Zeroed so that a later call does not delete it again.
            e.Data.Id = 0;
        }
    }
    // The shared list is refilled only when not saving; when saving, it stays empty until charger
    // reloads it.
    liste.clear();
    int ordre = 0;
    for (int ligne = 0; ligne < Tableau->rowCount(); ++ligne) {
        const int cle = cleLigne(ligne);
        // The placeholder row has no entry; entries whose rows were removed are simply not read.
        if (cle < 0)
            continue;
        T &e = entrees[cle];
        lire(ligne, e);
        // Only types with Data.Ordre are numbered: rows holding keys 2, 0, 1 from top to bottom
        // get Ordre 1, 2, 3.
        if constexpr (requires { e.Data.Ordre; })
            e.Data.Ordre = ++ordre; // the order shown
        // The save call comes before ok in the expression, so every entry is saved even after one
        // fails.
        if (sauvegarde)
            ok = e.Sauvegarder() && ok;
        else
            liste.push_back(e.Clone());
        // The row is redrawn from the entry as it now stands.
        ecrireLigne(ligne);
    }
    // A new dossier's lists stay as taken back: the creation saves them.
    if (!m_creation && DataMod().EstConnecte() && DataMod().VersionBase > 0)
        charger();
    // The pane stays modified when a delete or a save failed.
    DefinirModifie(!ok);
    return ok;
}

// --- ordered lists -----------------------------------------------------------

TOngletListeOrdonnee::TOngletListeOrdonnee(const QStringList &entetes, int colonneDefaut, QWidget *parent)
    : TOngletListe(entetes, colonneDefaut, parent)
{
    // The grid sits on the left, with the buttons in a column on its right.
    auto *disposition = new QHBoxLayout(this);
    disposition->addWidget(Tableau, 1);
    auto *boutons = new QVBoxLayout;
    BoutonInserer = new QPushButton(QStringLiteral("Inserer"), this);
    BoutonInserer->setObjectName(QStringLiteral("BoutonInserer"));
    BoutonSupprimer = new QPushButton(QStringLiteral("Supprimer"), this);
    BoutonSupprimer->setObjectName(QStringLiteral("BoutonSupprimer"));
    BoutonMonter = new QToolButton(this);
    BoutonMonter->setObjectName(QStringLiteral("BoutonMonter"));
    BoutonMonter->setArrowType(Qt::UpArrow);
    BoutonMonter->setToolTip(QStringLiteral("Déplacer la ligne vers le haut"));
    BoutonMonter->setAccessibleName(BoutonMonter->toolTip());
    // Ctrl+Up and Ctrl+Down move the current row, as the arrow buttons do.
    BoutonMonter->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Up));
    BoutonDescendre = new QToolButton(this);
    BoutonDescendre->setObjectName(QStringLiteral("BoutonDescendre"));
    BoutonDescendre->setArrowType(Qt::DownArrow);
    BoutonDescendre->setToolTip(QStringLiteral("Déplacer la ligne vers le bas"));
    BoutonDescendre->setAccessibleName(BoutonDescendre->toolTip());
    BoutonDescendre->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Down));
    boutons->addWidget(BoutonInserer);
    boutons->addWidget(BoutonSupprimer);
    boutons->addSpacing(12);
    boutons->addWidget(BoutonMonter, 0, Qt::AlignHCenter);
    boutons->addWidget(BoutonDescendre, 0, Qt::AlignHCenter);
    boutons->addStretch();
    disposition->addLayout(boutons);

    connect(BoutonInserer, &QPushButton::clicked, this, &TOngletListeOrdonnee::Inserer);
    connect(BoutonSupprimer, &QPushButton::clicked, this, &TOngletListeOrdonnee::Supprimer);
    connect(BoutonMonter, &QToolButton::clicked, this, [this] { Deplacer(-1); });
    connect(BoutonDescendre, &QToolButton::clicked, this, [this] { Deplacer(1); });
}

void TOngletListeOrdonnee::remplirGrille(int nombre)
{
    Remplissage r(m_remplissage);
    // clearContents keeps the rows, and the count is then set to at least one. Each row's key is
    // its entry's index; with no entry, the single row is blanked into the placeholder.
    Tableau->clearContents();
    Tableau->setRowCount(qMax(1, nombre));
    for (int ligne = 0; ligne < nombre; ++ligne) {
        definirCle(ligne, ligne);
        ecrireLigne(ligne);
    }
    if (nombre == 0)
        viderLigne(0);
}

void TOngletListeOrdonnee::Inserer()
{
    DefinirModifie(true);
    const int cle = creerEntree();
    int ligne = 0;
    // The placeholder of an empty list is filled in place; otherwise a row is appended. For
    // example, an empty list has one row with key -1, so the first entry lands on row 0.
    if (Tableau->rowCount() != 1 || cleLigne(0) >= 0) {
        ligne = Tableau->rowCount();
        Tableau->insertRow(ligne);
    }
    definirCle(ligne, cle);
    ecrireLigne(ligne);
    // The cursor goes to the pane's first editable column, ready for typing.
    Tableau->setCurrentCell(ligne, m_premiereEditable);
    Tableau->setFocus();
}

void TOngletListeOrdonnee::Supprimer()
{
    // Refusals come in this order: no row, placeholder row, default row, entry in use, then the
    // user's confirmation.
    const int ligne = Tableau->currentRow();
    if (ligne < 0)
        return;
    const int cle = cleLigne(ligne);
    if (cle < 0)
        return;
    // The list must keep its default entry: another row is ticked first.
    if (caseCochee(ligne, colonneDefaut())) {
        MessageInformation(QStringLiteral("Non supprimable"), texteDefaut());
        return;
    }
    // The use check is skipped while a dossier is being created.
    if (!m_creation && entreeUtilisee(cle)) {
        MessageInformation(QStringLiteral("Non supprimable"), texteUtilisee());
        return;
    }
    if (Question(QStringLiteral("Confirmation"), texteConfirmation(), true, true) != mrOui)
        return;
    // The entry stays in the list, marked for reprendre to delete; the row goes, so it is not read
    // back.
    marquerSupprimee(cle);
    // The last row is blanked instead of removed, so the grid keeps its placeholder.
    if (Tableau->rowCount() == 1)
        viderLigne(0);
    else
        Tableau->removeRow(ligne);
    DefinirModifie(true);
}

void TOngletListeOrdonnee::Deplacer(int sens)
{
    const int ligne = Tableau->currentRow();
    const int cible = ligne + sens;
    // sens is -1 or 1; a move past the top or the bottom is ignored.
    if (ligne < 0 || cible < 0 || cible >= Tableau->rowCount())
        return;
    // Keeps the current column, or the first one when there is none.
    const int colonne = qMax(0, Tableau->currentColumn());
    echangerLignes(ligne, cible);
    Tableau->setCurrentCell(cible, colonne);
    DefinirModifie(true);
}

namespace {

QString texteId(qint64 id)
{
    // An entry not yet stored (Id 0) shows "#".
    return id != 0 ? QString::number(id) : QStringLiteral("#");
}

} // namespace

// --- VAT rates ---------------------------------------------------------------

TOngletTVA::TOngletTVA(QWidget *parent)
    : TOngletListeOrdonnee({QStringLiteral("#"), QStringLiteral("Code"), QStringLiteral("Taux"),
                            QStringLiteral("Poste comptable"), QStringLiteral("Défaut"), QStringLiteral("Suff. Article")},
                           ColDefaut, parent)
{
    setObjectName(QStringLiteral("OngletTVA"));
    Tableau->setObjectName(QStringLiteral("TableauTVA"));
    // Inserer places the cursor on the Code column.
    definirPremiereColonneEditable(ColCode);
    // The suffix column stays hidden until DefinirOptionSuffixe(true) is called.
    Tableau->setColumnHidden(ColSuffixe, true);
}

void TOngletTVA::DefinirOptionSuffixe(bool option)
{
    m_optionSuffixe = option;
    Tableau->setColumnHidden(ColSuffixe, !option);
}

void TOngletTVA::Afficher(bool creation)
{
    // creation skips the use checks, and the deletions and reload in reprendre. The rows are
    // rebuilt from ListeTVA, keyed by entry index, and the pane starts unmodified.
    m_creation = creation;
    m_entrees.remplir(ListeTVA());
    remplirGrille(static_cast<int>(m_entrees.taille()));
    DefinirModifie(false);
}

bool TOngletTVA::Recuperer(bool sauvegarde)
{
    // Reads each row with lireLigne and reloads through ChargerListeTVA.
    return reprendre<TTVA>(m_entrees, ListeTVA(), sauvegarde, [this](int ligne, TTVA &t) { lireLigne(ligne, t); },
                    &ChargerListeTVA);
}

void TOngletTVA::ecrireLigne(int ligne)
{
    const TTVA &t = m_entrees[cleLigne(ligne)];
    definirCellule(ligne, ColId, texteId(t.Id()), false);
    definirCellule(ligne, ColCode, t.Data.Code, true);
    ecrireTaux(ligne, t.Data.Taux);
    definirCellule(ligne, ColPosteComptable, t.Data.PosteComptable, true);
    definirCase(ligne, ColDefaut, t.Data.Defaut);
    definirCellule(ligne, ColSuffixe, t.Data.SuffixeArticle, true);
}

void TOngletTVA::ecrireTaux(int ligne, double taux)
{
    // The text shows the rate as TauxTexte formats it. The exact value kept under RoleValeur is
    // what lireLigne and validerSaisie read, so a rate with more decimals than shown is not lost.
    definirCellule(ligne, ColTaux, TauxTexte(taux), true);
    // This needs a guard of its own, because definirCellule's guard ended on return and setData
    // also fires cellChanged.
    Remplissage r(m_remplissage);
    Tableau->item(ligne, ColTaux)->setData(RoleValeur, taux);
}

void TOngletTVA::lireLigne(int ligne, TTVA &t) const
{
    t.Data.Code = texte(ligne, ColCode);
    t.Data.Taux = Tableau->item(ligne, ColTaux)->data(RoleValeur).toDouble();
    t.Data.PosteComptable = texte(ligne, ColPosteComptable);
    t.Data.Defaut = caseCochee(ligne, ColDefaut);
    t.Data.SuffixeArticle = texte(ligne, ColSuffixe);
}

void TOngletTVA::validerSaisie(int ligne, int colonne, const QString &saisie)
{
    if (colonne != ColTaux) {
        TOngletListe::validerSaisie(ligne, colonne, saisie);
        return;
    }
    // LireTaux works on a copy, so saisie stays intact for the error message.
    QString lu = saisie;
    double taux = 0;
    if (!LireTaux(lu, &taux)) {
        SignalerNombreIncorrect(saisie);
        return; // refused: the cell keeps its value
    }
    // Compared with the cell's value, not the stored one, so retyping the shown rate does nothing.
    if (taux == Tableau->item(ligne, ColTaux)->data(RoleValeur).toDouble())
        return;
    const TTVA &t = m_entrees[cleLigne(ligne)];
    const double stocke = t.Data.Taux;
    // Only a change between two non-zero rates is checked. For example, stored 20 and typed 10 on
    // a rate in use puts 20 back; a change from or to 0 passes freely.
    if (taux != 0 && stocke != 0 && taux != stocke) {
        const QString titre = QStringLiteral("Modification du taux");
        // Use is not checked while a dossier is being created, so only the question remains.
        if (!m_creation && VerifierUtilisationTVA(t.Id())) {
            MessageInformation(titre, QStringLiteral("Impossible de modifier le taux de TVA, ce taux est déjà utilisé !"));
            taux = stocke;
        } else if (Question(titre,
                            QStringLiteral("Il est déconseillé de modifier un taux de TVA, préférez plutôt la création "
                                           "d'une nouvelle ligne de TVA. Voulez-vous continuer ?"),
                            false)
                   != mrOui) {
            taux = stocke;
        }
    }
    // The cell is rewritten even when the stored rate was put back.
    ecrireTaux(ligne, taux);
    DefinirModifie(true);
}

int TOngletTVA::creerEntree()
{
    // Returns the key of a new blank entry, which Inserer places on a row.
    return m_entrees.ajouter(std::make_unique<TTVA>());
}

bool TOngletTVA::entreeUtilisee(int cle) const
{
    return VerifierUtilisationTVA(m_entrees[cle].Id());
}

QString TOngletTVA::texteUtilisee() const
{
    return QStringLiteral("Cette TVA est utilisée dans l'application, veuillez supprimer toute référence pour effectuer cette opération.");
}

QString TOngletTVA::texteDefaut() const
{
    return QStringLiteral("Cette TVA est la TVA par défaut : cochez d'abord une autre TVA par défaut pour pouvoir la "
                          "supprimer.");
}

QString TOngletTVA::texteConfirmation() const
{
    return QStringLiteral("ATTENTION CETTE ACTION PEUT AVOIR DES CONSEQUENCES IRREVERSIBLES !\r\n"
                          "Vous allez supprimer une TVA, voulez-vous continuer ?");
}

void TOngletTVA::marquerSupprimee(int cle)
{
    m_entrees[cle].Data.ASupprimer = true;
}

// --- payment modes -----------------------------------------------------------

TOngletModeReglement::TOngletModeReglement(QWidget *parent)
    : TOngletListeOrdonnee({QStringLiteral("#"), QStringLiteral("Code"), QStringLiteral("Libellé"), QStringLiteral("Délai"),
                            QStringLiteral("Fin mois"), QStringLiteral("Poste comp."), QStringLiteral("Remise"),
                            QStringLiteral("Défaut")},
                           ColDefaut, parent)
{
    setObjectName(QStringLiteral("OngletModeReglement"));
    Tableau->setObjectName(QStringLiteral("TableauModeReglement"));
    definirPremiereColonneEditable(ColCode);
}

QStringList TOngletModeReglement::TextesRemise()
{
    // Positions matter: ecrireLigne and lireLigne take entry 1 for cheques, entry 2 for direct
    // debit and entry 0 for neither.
    return {QStringLiteral("Aucune"), QStringLiteral("Chèque"), QStringLiteral("Prélèvement")};
}

QString TOngletModeReglement::TexteDelai(int delai)
{
    // For example, 1 gives "1 jour", 30 gives "30 jours" and -2 gives "-2 jours".
    return QString::number(delai) + QStringLiteral(" jour") + (qAbs(delai) > 1 ? QStringLiteral("s") : QString());
}

bool TOngletModeReglement::LireDelai(const QString &texte, int &delai)
{
    // Only the leading run of digits and minus signs is converted: "30 jours" gives 30, while
    // "abc" or "--3" fail and leave delai untouched.
    qsizetype n = 0;
    while (n < texte.size() && (texte[n].isDigit() || texte[n] == QChar('-')))
        ++n;
    bool lu = false;
    const int valeur = texte.left(n).toInt(&lu);
    if (lu)
        delai = valeur;
    return lu;
}

void TOngletModeReglement::Afficher(bool creation)
{
    m_creation = creation;
    m_entrees.remplir(ListeModeReglement());
    remplirGrille(static_cast<int>(m_entrees.taille()));
    DefinirModifie(false);
}

bool TOngletModeReglement::Recuperer(bool sauvegarde)
{
    return reprendre<TModeReglement>(m_entrees, ListeModeReglement(), sauvegarde,
                              [this](int ligne, TModeReglement &m) { lireLigne(ligne, m); }, &ChargerListeModeReglement);
}

void TOngletModeReglement::ecrireLigne(int ligne)
{
    const TModeReglement &m = m_entrees[cleLigne(ligne)];
    const QStringList remises = TextesRemise();
    definirCellule(ligne, ColId, texteId(m.Id()), false);
    definirCellule(ligne, ColCode, m.Data.Code, true);
    definirCellule(ligne, ColLibelle, m.Data.Libelle, true);
    definirCellule(ligne, ColDelai, TexteDelai(m.Data.Delai), true);
    definirCase(ligne, ColFinMois, m.Data.APartirDeFinDeMois);
    definirCellule(ligne, ColPosteComptable, m.Data.PosteComptable, true);
    // A cheque flag wins over a direct debit flag when both are set.
    definirCellule(ligne, ColRemise, m.Data.TypeCheque ? remises[1] : (m.Data.TypePrelevement ? remises[2] : remises[0]), true);
    definirCase(ligne, ColDefaut, m.Data.Defaut);
}

void TOngletModeReglement::lireLigne(int ligne, TModeReglement &m) const
{
    m.Data.Code = texte(ligne, ColCode);
    m.Data.Libelle = texte(ligne, ColLibelle);
    int delai = 0;
    // An unreadable delay keeps the entry's previous value.
    if (LireDelai(texte(ligne, ColDelai), delai))
        m.Data.Delai = delai;
    m.Data.APartirDeFinDeMois = caseCochee(ligne, ColFinMois);
    m.Data.PosteComptable = texte(ligne, ColPosteComptable);
    const QString remise = texte(ligne, ColRemise);
    // "Aucune" matches neither text, so both flags are cleared.
    m.Data.TypeCheque = remise == TextesRemise()[1];
    m.Data.TypePrelevement = remise == TextesRemise()[2];
    m.Data.Defaut = caseCochee(ligne, ColDefaut);
}

QWidget *TOngletModeReglement::creerEditeur(int colonne, QWidget *parent) const
{
    // Account numbers take digits only and the remittance column offers its three texts; other
    // columns keep the standard editor.
    if (colonne == ColPosteComptable)
        return editeurChiffres(parent);
    if (colonne == ColRemise) {
        auto *liste = new QComboBox(parent);
        liste->addItems(TextesRemise());
        return liste;
    }
    return nullptr;
}

void TOngletModeReglement::validerSaisie(int ligne, int colonne, const QString &saisie)
{
    if (colonne != ColDelai) {
        TOngletListe::validerSaisie(ligne, colonne, saisie);
        return;
    }
    int delai = 0;
    // An unreadable delay is refused; a readable one is rewritten in full, so "45" becomes "45
    // jours".
    if (!LireDelai(saisie, delai))
        return; // refused: the cell keeps its value
    TOngletListe::validerSaisie(ligne, colonne, TexteDelai(delai));
}

int TOngletModeReglement::creerEntree()
{
    return m_entrees.ajouter(std::make_unique<TModeReglement>());
}

bool TOngletModeReglement::entreeUtilisee(int cle) const
{
    return VerifierUtilisationModeReglement(m_entrees[cle].Id());
}

QString TOngletModeReglement::texteUtilisee() const
{
    return QStringLiteral("Ce mode de règlement est utilisé dans l'application, veuillez supprimer toute référence pour effectuer cette opération.");
}

QString TOngletModeReglement::texteDefaut() const
{
    return QStringLiteral("Ce mode de règlement est le mode par défaut : cochez d'abord un autre mode par défaut pour "
                          "pouvoir le supprimer.");
}

QString TOngletModeReglement::texteConfirmation() const
{
    return QStringLiteral("Vous allez supprimer un mode de règlement, voulez-vous continuer ?");
}

void TOngletModeReglement::marquerSupprimee(int cle)
{
    m_entrees[cle].Data.ASupprimer = true;
}

// --- sales ledger accounts ---------------------------------------------------

TOngletPosteComptable::TOngletPosteComptable(QWidget *parent)
    : TOngletListeOrdonnee({QStringLiteral("Libellé"), QStringLiteral("Poste comptable"), QStringLiteral("Défaut")},
                           ColDefaut, parent)
{
    setObjectName(QStringLiteral("OngletPosteComptable"));
    Tableau->setObjectName(QStringLiteral("TableauPosteComptable"));
    // Inserer places the cursor on the label column.
    definirPremiereColonneEditable(ColLibelle);
}

void TOngletPosteComptable::Afficher(bool creation)
{
    m_creation = creation;
    m_entrees.remplir(ListePosteComptable());
    remplirGrille(static_cast<int>(m_entrees.taille()));
    DefinirModifie(false);
}

bool TOngletPosteComptable::Recuperer(bool sauvegarde)
{
    return reprendre<TPosteComptable>(m_entrees, ListePosteComptable(), sauvegarde,
                               [this](int ligne, TPosteComptable &p) { lireLigne(ligne, p); }, &ChargerListePosteComptable);
}

void TOngletPosteComptable::ecrireLigne(int ligne)
{
    const TPosteComptable &p = m_entrees[cleLigne(ligne)];
    definirCellule(ligne, ColLibelle, p.Data.Libelle, true);
    definirCellule(ligne, ColPosteComptable, p.Data.PosteComptable, true);
    definirCase(ligne, ColDefaut, p.Data.Defaut);
}

void TOngletPosteComptable::lireLigne(int ligne, TPosteComptable &p) const
{
    p.Data.Libelle = texte(ligne, ColLibelle);
    p.Data.PosteComptable = texte(ligne, ColPosteComptable);
    p.Data.Defaut = caseCochee(ligne, ColDefaut);
}

QWidget *TOngletPosteComptable::creerEditeur(int colonne, QWidget *parent) const
{
    return colonne == ColPosteComptable ? editeurChiffres(parent) : nullptr;
}

int TOngletPosteComptable::creerEntree()
{
    return m_entrees.ajouter(std::make_unique<TPosteComptable>());
}

bool TOngletPosteComptable::entreeUtilisee(int cle) const
{
    // An account never saved cannot be referred to yet.
    const TPosteComptable &p = m_entrees[cle];
    return p.Id() != 0 && DataMod().VerifierUtilisationPosteComptableVente(p.Data.PosteComptable);
}

QString TOngletPosteComptable::texteUtilisee() const
{
    return QStringLiteral("Ce poste comptable est utilisé dans l'application, veuillez supprimer toute référence pour effectuer cette opération.");
}

QString TOngletPosteComptable::texteDefaut() const
{
    return QStringLiteral("Ce poste comptable est le poste par défaut : cochez d'abord un autre poste par défaut pour "
                          "pouvoir le supprimer.");
}

QString TOngletPosteComptable::texteConfirmation() const
{
    return QStringLiteral("Vous allez supprimer un poste comptable, voulez-vous continuer ?");
}

void TOngletPosteComptable::marquerSupprimee(int cle)
{
    m_entrees[cle].Data.ASupprimer = true;
}

// --- bank accounts -----------------------------------------------------------

TOngletBanque::TOngletBanque(QWidget *parent)
    : TOngletListe({QStringLiteral("#"), QStringLiteral("Libellé"), QStringLiteral("Nom"), QStringLiteral("RIB"),
                    QStringLiteral("Défaut"), QStringLiteral("Editer")},
                   ColDefaut, parent)
{
    setObjectName(QStringLiteral("OngletBanque"));
    Tableau->setObjectName(QStringLiteral("TableauBanque"));
    // The # column is hidden in this pane.
    Tableau->setColumnHidden(ColId, true);

    auto *disposition = new QHBoxLayout(this);
    disposition->addWidget(Tableau, 1);
    auto *boutons = new QVBoxLayout;
    BoutonAjouter = new QPushButton(QStringLiteral("Ajouter"), this);
    BoutonAjouter->setObjectName(QStringLiteral("BoutonAjouter"));
    BoutonSupprimer = new QPushButton(QStringLiteral("Supprimer"), this);
    BoutonSupprimer->setObjectName(QStringLiteral("BoutonSupprimer"));
    boutons->addWidget(BoutonAjouter);
    boutons->addWidget(BoutonSupprimer);
    boutons->addStretch();
    disposition->addLayout(boutons);

    connect(BoutonAjouter, &QPushButton::clicked, this, &TOngletBanque::Ajouter);
    connect(BoutonSupprimer, &QPushButton::clicked, this, &TOngletBanque::Supprimer);
}

void TOngletBanque::Afficher(bool creation)
{
    m_creation = creation;
    m_entrees.remplir(ListeBanque());
    // There is no placeholder row here, so an empty list shows an empty grid. Each entry gets a
    // row with its own edit button.
    Tableau->setRowCount(0);
    for (size_t cle = 0; cle < m_entrees.taille(); ++cle)
        ajouterLigne(static_cast<int>(cle));
    DefinirModifie(false);
}

bool TOngletBanque::Recuperer(bool sauvegarde)
{
    // Only the default tick is read from the grid; the other fields change through the bank window
    // in Editer.
    return reprendre<TBanque>(
        m_entrees, ListeBanque(), sauvegarde,
        [this](int ligne, TBanque &b) { b.Data.Defaut = caseCochee(ligne, ColDefaut); }, &ChargerListeBanque);
}

void TOngletBanque::ajouterLigne(int cle)
{
    const int ligne = Tableau->rowCount();
    Tableau->insertRow(ligne);
    definirCle(ligne, cle);
    ecrireLigne(ligne);
    auto *bouton = new QPushButton(QStringLiteral("..."), Tableau); // the grid takes it over
    bouton->setObjectName(QStringLiteral("BoutonEditer"));
    // The button keeps the key, not the row, and finds its row at click time, since removing rows
    // shifts the rest; a key no longer in the grid gives -1 and Editer does nothing.
    connect(bouton, &QPushButton::clicked, this, [this, cle] { Editer(ligneDeCle(cle)); });
    Tableau->setCellWidget(ligne, ColEditer, bouton);
}

void TOngletBanque::ecrireLigne(int ligne)
{
    const TBanque &b = m_entrees[cleLigne(ligne)];
    definirCellule(ligne, ColId, texteId(b.Id()), false);
    definirCellule(ligne, ColCode, b.Data.Code, false);
    definirCellule(ligne, ColNom, b.Data.Nom, false);
    definirCellule(ligne, ColRIB, b.Data.RIB, false);
    definirCase(ligne, ColDefaut, b.Data.Defaut);
    // A blank read-only cell sits under the edit button.
    definirCellule(ligne, ColEditer, QString(), false);
}

QPushButton *TOngletBanque::BoutonEditer(int ligne) const
{
    return qobject_cast<QPushButton *>(Tableau->cellWidget(ligne, ColEditer));
}

void TOngletBanque::Ajouter()
{
    TBanque banque;
    // The bank window edits a blank account; cancelling adds nothing.
    if (!AfficherFicheBanque(banque, true))
        return;
    const int cle = m_entrees.ajouter(std::make_unique<TBanque>(banque));
    ajouterLigne(cle);
    // The new row is the last one.
    Tableau->setCurrentCell(Tableau->rowCount() - 1, ColCode);
    DefinirModifie(true);
}

void TOngletBanque::Editer(int ligne)
{
    if (ligne < 0 || ligne >= Tableau->rowCount())
        return;
    const int cle = cleLigne(ligne);
    // The window edits a copy; a row without a key edits a blank account and gets a new entry once
    // the window is confirmed.
    TBanque banque = cle >= 0 ? m_entrees[cle] : TBanque();
    if (!AfficherFicheBanque(banque, false))
        return;
    // The grid's tick, not the window, says which account is the default one.
    banque.Data.Defaut = caseCochee(ligne, ColDefaut);
    // The edited copy replaces the entry only after the window is confirmed.
    if (cle >= 0)
        m_entrees[cle] = banque;
    else
        definirCle(ligne, m_entrees.ajouter(std::make_unique<TBanque>(banque)));
    ecrireLigne(ligne);
    DefinirModifie(true);
}

void TOngletBanque::Supprimer()
{
    const int ligne = Tableau->currentRow();
    if (ligne < 0)
        return;
    const int cle = cleLigne(ligne);
    // The entry is marked for reprendre to delete and its row is removed, without a confirmation;
    // a row with no key is only removed.
    if (cle >= 0)
        m_entrees[cle].Data.ASupprimer = true;
    Tableau->removeRow(ligne);
    DefinirModifie(true);
}
