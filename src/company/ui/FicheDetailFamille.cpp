/*
 * A modal dialog that renames one family. The list is filled from DataMod with either the client
 * or the article families, depending on the genre. Picking an entry copies its name into the
 * new-name box and enables Valider. Valider passes the old and new names to the matching DataMod
 * rename call, then accepts. AfficherFicheDetailFamille runs the dialog on the active window and
 * reports whether it was accepted.
 */
#include "company/ui/FicheDetailFamille.h"

#include "common/ui/BoutonsConfirmation.h"
#include "storage/DataMod.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TFicheDetailFamille::TFicheDetailFamille(Genre genre, QWidget *parent) : QDialog(parent), m_genre(genre)
{
    setObjectName(QStringLiteral("TFicheDetailFamille"));
    setWindowTitle(QStringLiteral("Renommer une famille"));
    auto *principal = new QVBoxLayout(this);

    ListeFamilles = new QListWidget(this);
    ListeFamilles->setObjectName(QStringLiteral("ListeFamilles"));
    // The genre given at construction picks which family list fills the box, and valider uses the
    // same genre to pick the rename call, so the list and the rename always concern the same kind
    // of family.
    ListeFamilles->addItems(genre == Articles ? DataMod().RecupererListeFamilleArticle(true)
                                              : DataMod().RecupererListeFamilleClient(true));
    auto *libelleListe = new QLabel(QStringLiteral("Famille à renommer"), this);
    libelleListe->setBuddy(ListeFamilles);
    principal->addWidget(libelleListe);
    principal->addWidget(ListeFamilles, 1);

    NouveauNom = new QLineEdit(this);
    NouveauNom->setObjectName(QStringLiteral("NouveauNom"));
    auto *libelleNom = new QLabel(QStringLiteral("Nouveau nom"), this);
    libelleNom->setBuddy(NouveauNom);
    principal->addWidget(libelleNom);
    principal->addWidget(NouveauNom);

    const BoutonsConfirmation boutons = CreerBoutonsConfirmation(this, QStringLiteral("Valider"), ToucheEntree::Confirme);
    BoutonValider = boutons.Confirmer;
    BoutonAnnuler = boutons.Annuler;
    principal->addLayout(boutons.Ligne);

    // Nothing can be renamed before a family is chosen.
    BoutonValider->setEnabled(false);
    // The button state follows whether an item is current, not whether the text is empty. The
    // chosen name is copied into the box so the user edits it rather than retyping it.
    connect(ListeFamilles, &QListWidget::currentTextChanged, this, [this](const QString &famille) {
        BoutonValider->setEnabled(ListeFamilles->currentItem() != nullptr);
        NouveauNom->setText(famille);
    });
    connect(BoutonValider, &QPushButton::clicked, this, &TFicheDetailFamille::valider);
    connect(BoutonAnnuler, &QPushButton::clicked, this, &QDialog::reject);
}

void TFicheDetailFamille::valider()
{
    // A second guard: with no current family, nothing is renamed and the dialog stays open.
    const QListWidgetItem *famille = ListeFamilles->currentItem();
    if (!famille)
        return;
    if (m_genre == Articles)
        DataMod().RenommerFamilleArticle(famille->text(), NouveauNom->text());
    else
        DataMod().RenommerFamilleClient(famille->text(), NouveauNom->text());
    // Accepted only after the rename call. The new name is passed exactly as typed.
    accept();
}

bool AfficherFicheDetailFamille(TFicheDetailFamille::Genre genre)
{
    // A local modal dialog: true only when Valider closed it, and that path always goes through a
    // rename call.
    TFicheDetailFamille fiche(genre, QApplication::activeWindow());
    return fiche.exec() == QDialog::Accepted;
}
