#pragma once

#include <QString>

class QHBoxLayout;
class QPushButton;
class QWidget;

// Who takes the Enter key in a dialog.
enum class ToucheEntree {
    Confirme, // the confirming button is the default: Enter confirms from any field
    Libre,    // no button takes it: it belongs to the fields or the grid
};

// The closing row of a dialog: the confirming button then "Annuler", to the right.
// The buttons are named (the confirming one after `nom`, the other "BoutonAnnuler") so
// that tests and the keyboard find them; their clicks are the caller's to connect.
struct BoutonsConfirmation
{
    QHBoxLayout *Ligne = nullptr;
    QPushButton *Confirmer = nullptr;
    QPushButton *Annuler = nullptr;
};

BoutonsConfirmation CreerBoutonsConfirmation(QWidget *parent, const QString &libelle, ToucheEntree entree,
                                             const QString &nom = QStringLiteral("BoutonValider"));
