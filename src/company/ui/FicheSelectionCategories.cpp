/*
 * Shows the category library as a tree, so whole categories can be ticked and copied into a
 * document. Charger loads the library into m_bibliotheque, computes its totals and builds one
 * checkable top-level item for each category heading, with the lines that follow it as children;
 * each heading keeps its line index. On acceptance, LignesChoisies turns the ticked headings back
 * into those indices for CopierCategories, so the tree and m_bibliotheque must come from the same
 * Charger call.
 */
#include "company/ui/FicheSelectionCategories.h"

#include "common/ui/BoutonsConfirmation.h"
#include "common/Nombres.h"
#include "documents/Categories.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Data role of heading items, holding the index of their line in the library's LignesFacture.
constexpr int RoleIndex = Qt::UserRole + 1;

QString libelleType(int type)
{
    // Label of a heading's category type, shown in the Code column; any other type gives an empty
    // text.
    switch (type) {
    case CategorieSansSousTotal: return QStringLiteral("Sans sous total");
    case CategorieAvecSousTotal: return QStringLiteral("Avec sous total");
    case CategorieCacherDetail: return QStringLiteral("Cacher le détail");
    case CategorieSansDetailPrix: return QStringLiteral("Sans détail des prix");
    default: return QString();
    }
}

} // namespace

TFicheSelectionCategories::TFicheSelectionCategories(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFicheSelectionCategories"));
    setWindowTitle(QStringLiteral("Sélectionner une ou plusieurs catégories"));
    auto *principal = new QVBoxLayout(this);
    Arbre = new QTreeWidget(this);
    Arbre->setObjectName(QStringLiteral("Arbre"));
    Arbre->setHeaderLabels({QStringLiteral("Catégorie / désignation"), QStringLiteral("Code"), QStringLiteral("Quantité"),
                            QStringLiteral("P.U. HT"), QStringLiteral("Total HT")});
    // The first column takes whatever width the other four leave.
    Arbre->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    principal->addWidget(Arbre, 1);

    const BoutonsConfirmation boutons = CreerBoutonsConfirmation(this, QStringLiteral("Ajouter les articles"), ToucheEntree::Confirme,
                                                                 QStringLiteral("BoutonAjouter"));
    BoutonAjouter = boutons.Confirmer;
    BoutonAnnuler = boutons.Annuler;
    principal->addLayout(boutons.Ligne);

    connect(BoutonAjouter, &QPushButton::clicked, this, &TFicheSelectionCategories::confirmer);
    connect(BoutonAnnuler, &QPushButton::clicked, this, &QDialog::reject);
    // A lambda, because itemDoubleClicked also passes the column, which doubleClic does not use.
    connect(Arbre, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) { doubleClic(item); });
    resize(700, 500);
}

void TFicheSelectionCategories::Charger()
{
    m_bibliotheque.RecupererGroupe();
    // Totals are computed before the tree reads any line's PrixHT.
    m_bibliotheque.CalculerTotal(false);
    Arbre->clear();
    // The last heading met; each following non-heading line becomes its child until the next
    // heading.
    QTreeWidgetItem *entete = nullptr;
    const auto &lignes = m_bibliotheque.LignesFacture;
    for (size_t i = 0; i < lignes.size(); ++i) {
        const RDataLigneFacture &d = lignes[i]->Data;
        if (lignes[i]->isNull())
            continue;
        if (lignes[i]->isCategorie()) {
            entete = new QTreeWidgetItem(Arbre);
            entete->setText(0, d.Libelle);
            entete->setText(1, libelleType(d.TypeLigne));
            // Only headings of a total category show an amount, in the Total HT column.
            if (lignes[i]->isCategorieTotal())
                entete->setText(4, MontantTexte(d.PrixHT));
            entete->setCheckState(0, Qt::Unchecked);
            entete->setData(0, RoleIndex, static_cast<int>(i));
            QFont gras = entete->font(0);
            gras.setBold(true);
            entete->setFont(0, gras);
            continue;
        }
        // Lines before the first heading have no category to hang under and are left out.
        if (!entete)
            continue;
        auto *item = new QTreeWidgetItem(entete);
        item->setText(0, d.Libelle);
        item->setText(1, d.CodeArticle);
        // Other lines show only their label and code.
        if (lignes[i]->isLigneArticle()) {
            item->setText(2, NombreTexte(d.Quantite));
            item->setText(3, MontantTexte(d.PrixUnitaire));
            item->setText(4, MontantTexte(d.PrixHT));
        }
    }
    // At first only the headings show, and the first one becomes current.
    Arbre->collapseAll();
    if (Arbre->topLevelItemCount() > 0)
        Arbre->setCurrentItem(Arbre->topLevelItem(0));
}

QList<int> TFicheSelectionCategories::entetesCochees() const
{
    // Headings are top-level items in library order, so the indices come out ascending; child
    // items never get a check box.
    QList<int> indices;
    for (int i = 0; i < Arbre->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = Arbre->topLevelItem(i);
        if (item->checkState(0) == Qt::Checked)
            indices << item->data(0, RoleIndex).toInt();
    }
    return indices;
}

ArrayLigneFacture TFicheSelectionCategories::LignesChoisies() const
{
    return CopierCategories(m_bibliotheque, entetesCochees());
}

void TFicheSelectionCategories::confirmer()
{
    // Nothing to check here: the ticked headings are read after exec returns.
    accept();
}

void TFicheSelectionCategories::doubleClic(QTreeWidgetItem *item)
{
    // A double click on a category takes it (with any already ticked) and confirms.
    while (item && item->parent())
        item = item->parent();
    // item is now the heading, whether the double click was on it or on one of its lines, so the
    // whole category is ticked.
    if (item)
        item->setCheckState(0, Qt::Checked);
    accept();
}

ArrayLigneFacture SelectionnerCategories()
{
    TFicheSelectionCategories fiche(QApplication::activeWindow());
    fiche.Charger();
    // Cancelling gives an empty list without copying anything.
    if (fiche.exec() != QDialog::Accepted)
        return {};
    return fiche.LignesChoisies();
}
