/*
 * Builds the modal "Acceptation du devis" dialog: a bold warning, the expected deposit amount
 * shown read-only and right-aligned, and a box for settling the deposit automatically. Valider
 * accepts and Annuler rejects the dialog, and the caller then reads ReglerAcompte.
 */
#include "documents/ui/FicheAcceptationDevis.h"

#include "common/ui/BoutonsConfirmation.h"
#include "common/Nombres.h"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFicheAcceptationDevis::TFicheAcceptationDevis(Currency montant, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Acceptation du devis"));
    setModal(true);

    Avertissement = new QLabel(QStringLiteral("Attention ! Veuillez confirmer l'acompte reçu \navant d'accepter le devis"), this);
    QFont gras = Avertissement->font();
    gras.setBold(true);
    Avertissement->setFont(gras);

    Montant = new QLineEdit(MontantTexte(montant), this);
    Montant->setReadOnly(true);
    Montant->setAlignment(Qt::AlignRight);

    Regler = new QCheckBox(QStringLiteral("Régler automatiquement l'acompte\net générer une facture d'acompte"), this);
    // Ticked by default, so confirming without touching it asks for the deposit to be settled.
    Regler->setChecked(true);

    const BoutonsConfirmation boutons = CreerBoutonsConfirmation(this, QStringLiteral("Valider"), ToucheEntree::Confirme);
    BoutonValider = boutons.Confirmer;
    BoutonAnnuler = boutons.Annuler;
    connect(BoutonValider, &QPushButton::clicked, this, &QDialog::accept);
    connect(BoutonAnnuler, &QPushButton::clicked, this, &QDialog::reject);

    auto *formulaire = new QFormLayout;
    formulaire->addRow(QStringLiteral("Montant prévu de l'acompte"), Montant);
    auto *page = new QVBoxLayout(this);
    page->addWidget(Avertissement);
    page->addLayout(formulaire);
    page->addWidget(Regler);
    page->addLayout(boutons.Ligne);
}

// Reports the box as it stands, whichever button closed the dialog.
bool TFicheAcceptationDevis::ReglerAcompte() const
{
    return Regler->isChecked();
}
