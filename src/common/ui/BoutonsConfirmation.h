#pragma once

#include <QString>
#include <functional>

class QHBoxLayout;
class QPushButton;
class QDialog;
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

// Closing a dialog whose entries may have been changed (its pending edit ended by the
// caller, so that `modifie` counts it): unchanged, it closes (`fermer`);
// changed, "Modifications" asks: Oui saves (`enregistrer`) and accepts when the save went
// through, Non closes, Annuler keeps the dialog open.
void FermerSaisie(QDialog *dialogue, bool modifie, const std::function<bool()> &enregistrer, const std::function<void()> &fermer);
