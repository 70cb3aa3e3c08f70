#pragma once

#include "documents/Facture.h"

#include <QDialog>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// "Sélectionner une ou plusieurs catégories": the category library, each heading with a
// check box and its lines under it, to copy whole categories into a document.
class TFicheSelectionCategories : public QDialog
{
    Q_OBJECT

public:
    explicit TFicheSelectionCategories(QWidget *parent = nullptr);

    // Reads the library and shows it.
    void Charger();
    // Copies of the lines of the ticked categories, each heading first, in library order.
    ArrayLigneFacture LignesChoisies() const;

    QTreeWidget *Arbre = nullptr;
    QPushButton *BoutonAjouter = nullptr;
    QPushButton *BoutonAnnuler = nullptr;

private:
    void confirmer();
    void doubleClic(QTreeWidgetItem *item);
    QList<int> entetesCochees() const;

    TFacture m_bibliotheque;
};

// The selection window; the chosen lines, empty when cancelled or when nothing is ticked.
ArrayLigneFacture SelectionnerCategories();
