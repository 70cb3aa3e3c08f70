/*
 * Builds the closing button row of dialogs and asks the unsaved-changes question when one closes;
 * the two functions share no state.
 */
#include "common/ui/BoutonsConfirmation.h"

#include "common/Messages.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

// The buttons get `parent` at once, while the row layout has none until the caller adds it to a
// layout of its own.
BoutonsConfirmation CreerBoutonsConfirmation(QWidget *parent, const QString &libelle, ToucheEntree entree, const QString &nom)
{
    BoutonsConfirmation b;
    b.Ligne = new QHBoxLayout;
    b.Ligne->addStretch();
    b.Confirmer = new QPushButton(libelle, parent);
    b.Confirmer->setObjectName(nom);
    b.Annuler = new QPushButton(QStringLiteral("Annuler"), parent);
    b.Annuler->setObjectName(QStringLiteral("BoutonAnnuler"));
    if (entree == ToucheEntree::Confirme) {
        // Enter confirms from the fields; on a focused "Annuler" it cancels.
        b.Confirmer->setDefault(true);
    } else {
        // With auto-default off on both, a focused button never turns into the dialog's default,
        // so Enter is left to the fields or the grid.
        b.Confirmer->setAutoDefault(false);
        b.Annuler->setAutoDefault(false);
    }
    b.Ligne->addWidget(b.Confirmer);
    b.Ligne->addWidget(b.Annuler);
    return b;
}

void FermerSaisie(QDialog *dialogue, bool modifie, const std::function<bool()> &enregistrer, const std::function<void()> &fermer)
{
    if (!modifie) {
        fermer();
        return;
    }
    switch (QuestionSaisieModifiee()) {
    // Accepted only when the save reports success; a failed save leaves the dialog open for
    // correction.
    case mrOui:
        if (enregistrer())
            dialogue->accept();
        break;
    case mrNon:
        fermer();
        break;
    default:
        break; // Annuler: the dialog stays open
    }
}
