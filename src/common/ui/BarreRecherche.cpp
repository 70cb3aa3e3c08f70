/*
 * Links a label, a line edit and a button to a TGrille, whose model searches with rechercher on
 * the edit's text. Actualiser compares the model's row count with SeuilDiffere to choose the mode.
 * Below the threshold, each change filters at once; at or above it, filtering waits for Enter,
 * leaving the box, or the button. The button shows bold "GO" when waiting and an icon otherwise.
 */
#include "common/ui/BarreRecherche.h"

#include "common/ui/Grille.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

TBarreRecherche::TBarreRecherche(TGrille &grille, QWidget *parent) : QWidget(parent), m_grille(grille)
{
    auto *disposition = new QHBoxLayout(this);
    disposition->setContentsMargins(0, 0, 0, 0);
    Texte = new QLineEdit(this);
    Texte->setObjectName(QStringLiteral("Recherche"));
    Texte->setClearButtonEnabled(true);
    auto *libelle = new QLabel(QStringLiteral("Recherche"), this);
    libelle->setBuddy(Texte);
    BoutonGO = new QPushButton(this);
    BoutonGO->setObjectName(QStringLiteral("BoutonGO"));
    BoutonGO->setAutoDefault(false);
    disposition->addWidget(libelle);
    disposition->addWidget(Texte, 1);
    disposition->addWidget(BoutonGO);

    connect(Texte, &QLineEdit::textChanged, this, [this] {
        // In immediate mode every keystroke, including clearing the box, filters the list.
        if (!m_differe)
            Appliquer();
    });
    // A long list is filtered only when asked: on Enter or when the box is left.
    connect(Texte, &QLineEdit::editingFinished, this, [this] {
        if (m_differe)
            Appliquer();
    });
    connect(BoutonGO, &QPushButton::clicked, this, &TBarreRecherche::Appliquer);
    // Sets the mode for the grid's current rows and applies the current text once.
    Actualiser();
}

void TBarreRecherche::Actualiser()
{
    // The mode is decided again on each call, so Actualiser must be called when the row count
    // changes.
    m_differe = m_grille.modele().nombreLignes() >= SeuilDiffere;
    QFont f = BoutonGO->font();
    f.setBold(m_differe);
    BoutonGO->setFont(f);
    if (m_differe) {
        BoutonGO->setIcon(QIcon());
        BoutonGO->setText(QStringLiteral("GO"));
    } else {
        BoutonGO->setText(QString());
        BoutonGO->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    }
    // Reapplies the text, so the list matches the box after a mode change.
    Appliquer();
}

void TBarreRecherche::Appliquer()
{
    m_grille.modele().rechercher(Texte->text());
}
