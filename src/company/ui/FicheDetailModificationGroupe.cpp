/*
 * Dialogs that ask for the value of a bulk change, and helpers that run them modally.
 * TFicheDetailModificationGroupe holds two editors in one form row, a combo box and a line edit.
 * Exactly one of DefinirListe, DefinirNombre or DefinirTexte must be called before exec: it shows
 * one editor, hides the other and sets the texts. Index, Nombre or Texte then read the answer.
 * TFicheDetailModificationMasse shows two combo boxes over the same entries for a "replace by"
 * choice. Each Demander function builds its dialog on the active window, runs it, and turns a
 * cancel or an empty choice into nullopt.
 */
#include "company/ui/FicheDetailModificationGroupe.h"

#include "common/Nombres.h"
#include "common/ui/BoutonsConfirmation.h"
#include "common/ui/ChampsSaisie.h"
#include "company/Entreprise.h"
#include "company/ListesReference.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFicheDetailModificationGroupe::TFicheDetailModificationGroupe(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFicheDetailModificationGroupe"));
    setWindowTitle(QStringLiteral("Modification groupée"));
    auto *principal = new QVBoxLayout(this);
    LibelleTexte = new QLabel(this);
    LibelleTexte->setObjectName(QStringLiteral("LibelleTexte"));
    principal->addWidget(LibelleTexte);
    auto *ligne = new QFormLayout;
    LibelleChamp = new QLabel(this);
    Liste = new QComboBox(this);
    Liste->setObjectName(QStringLiteral("Liste"));
    Champ = new QLineEdit(this);
    Champ->setObjectName(QStringLiteral("Champ"));
    auto *champs = new QVBoxLayout;
    champs->addWidget(Liste);
    champs->addWidget(Champ);
    ligne->addRow(LibelleChamp, champs);
    principal->addLayout(ligne);
    const BoutonsConfirmation boutons = CreerBoutonsConfirmation(this, QStringLiteral("Valider"), ToucheEntree::Confirme);
    BoutonValider = boutons.Confirmer;
    BoutonAnnuler = boutons.Annuler;
    principal->addLayout(boutons.Ligne);
    connect(BoutonValider, &QPushButton::clicked, this, &TFicheDetailModificationGroupe::valider);
    connect(BoutonAnnuler, &QPushButton::clicked, this, &QDialog::reject);
    // Both editors start hidden; the Definir call made before exec shows the one in use.
    Liste->hide();
    Champ->hide();
}

void TFicheDetailModificationGroupe::DefinirListe(const QString &texte, const QString &libelle, const QStringList &elements, int index)
{
    LibelleTexte->setText(texte);
    LibelleChamp->setText(libelle);
    // The label's buddy moves to whichever editor is shown, so its shortcut focuses the visible
    // one.
    LibelleChamp->setBuddy(Liste);
    Liste->clear();
    Liste->addItems(elements);
    // An index outside the list leaves no entry current. Index then returns -1, which
    // DemanderChoixGroupe turns into nullopt.
    Liste->setCurrentIndex(index);
    Liste->show();
    Champ->hide();
    m_estNombre = false;
}

void TFicheDetailModificationGroupe::DefinirNombre(const QString &texte, const QString &libelle, double valeur)
{
    // Reuses the text editor, then switches to number mode. DefinirTexte clears m_estNombre, so
    // the flag must be set after that call, never before.
    DefinirTexte(texte, libelle, TauxTexte(valeur));
    Champ->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_estNombre = true;
}

void TFicheDetailModificationGroupe::DefinirTexte(const QString &texte, const QString &libelle, const QString &valeur)
{
    LibelleTexte->setText(texte);
    LibelleChamp->setText(libelle);
    LibelleChamp->setBuddy(Champ);
    Champ->setText(valeur);
    // The whole preset value is selected so that typing replaces it.
    Champ->selectAll();
    Champ->show();
    Liste->hide();
    m_estNombre = false;
}

int TFicheDetailModificationGroupe::Index() const
{
    return Liste->currentIndex();
}

QString TFicheDetailModificationGroupe::Texte() const
{
    return Champ->text();
}

void TFicheDetailModificationGroupe::valider()
{
    // Only number mode is checked; list and text answers are accepted as they are.
    if (m_estNombre) {
        QString t = Champ->text();
        // LireTaux reads a copy of the text into m_nombre. On failure the typed text is reported,
        // the focus goes back to the field and the dialog stays open.
        if (!LireTaux(t, &m_nombre)) {
            SignalerNombreIncorrect(Champ->text());
            Champ->setFocus();
            return;
        }
        // The copy, as LireTaux leaves it, is written back into the field before accepting.
        Champ->setText(t);
    }
    accept();
}

TFicheDetailModificationMasse::TFicheDetailModificationMasse(const QString &texte, const QString &libelleAncien, const QString &libelleNouveau,
                                                             const QStringList &elements, int index, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TFicheDetailModificationMasse"));
    setWindowTitle(QStringLiteral("Modification groupée"));
    auto *principal = new QVBoxLayout(this);
    principal->addWidget(new QLabel(texte, this));
    auto *lignes = new QFormLayout;
    Ancien = new QComboBox(this);
    Ancien->setObjectName(QStringLiteral("Ancien"));
    Nouveau = new QComboBox(this);
    Nouveau->setObjectName(QStringLiteral("Nouveau"));
    // Both lists get the same entries and the same preset. Nothing changes until the user picks a
    // different replacement.
    for (QComboBox *c : {Ancien, Nouveau}) {
        c->addItems(elements);
        c->setCurrentIndex(index);
    }
    lignes->addRow(libelleAncien, Ancien);
    lignes->addRow(libelleNouveau, Nouveau);
    principal->addLayout(lignes);
    const BoutonsConfirmation boutons = CreerBoutonsConfirmation(this, QStringLiteral("Valider"), ToucheEntree::Confirme);
    BoutonValider = boutons.Confirmer;
    BoutonAnnuler = boutons.Annuler;
    principal->addLayout(boutons.Ligne);
    connect(BoutonValider, &QPushButton::clicked, this, &QDialog::accept);
    connect(BoutonAnnuler, &QPushButton::clicked, this, &QDialog::reject);
}

std::optional<int> DemanderChoixGroupe(const QString &texte, const QString &libelle, const QStringList &elements, int index)
{
    TFicheDetailModificationGroupe fiche(QApplication::activeWindow());
    fiche.DefinirListe(texte, libelle, elements, index);
    // A cancelled dialog and an accepted one with no current entry both give nullopt.
    if (fiche.exec() != QDialog::Accepted || fiche.Index() < 0)
        return std::nullopt;
    return fiche.Index();
}

std::optional<double> DemanderNombreGroupe(const QString &texte, const QString &libelle)
{
    TFicheDetailModificationGroupe fiche(QApplication::activeWindow());
    // The field starts at 0, shown through TauxTexte and right-aligned.
    fiche.DefinirNombre(texte, libelle);
    if (fiche.exec() != QDialog::Accepted)
        return std::nullopt;
    return fiche.Nombre();
}

std::optional<std::pair<int, int>> DemanderChoixMasse(const QString &texte, const QStringList &elements, int index)
{
    TFicheDetailModificationMasse fiche(texte, QStringLiteral("Remplacer"), QStringLiteral("par"), elements, index, QApplication::activeWindow());
    // Either list without a current entry gives nullopt, just like a cancel.
    if (fiche.exec() != QDialog::Accepted || fiche.Ancien->currentIndex() < 0 || fiche.Nouveau->currentIndex() < 0)
        return std::nullopt;
    return std::make_pair(fiche.Ancien->currentIndex(), fiche.Nouveau->currentIndex());
}

std::optional<qint64> DemanderTVAGroupe()
{
    const auto index = DemanderChoixGroupe(QStringLiteral("Modification de la catégorie de TVA"), QStringLiteral("Remplacer par"),
                                           LibellesTVA(true), IndexTVADefaut());
    // An index at or past the end of ListeTVA gives nullopt rather than a read past the list. The
    // answer is the rate's Id, not its position.
    if (!index || *index >= static_cast<int>(ListeTVA().size()))
        return std::nullopt;
    return ListeTVA()[static_cast<size_t>(*index)]->Data.Id;
}

std::optional<double> DemanderEvolutionGroupe()
{
    return DemanderNombreGroupe(QStringLiteral("Modification du prix"), QStringLiteral("Evol. du prix (%)"));
}

std::optional<double> DemanderMargeGroupe(const QString &libelle)
{
    // TypeMarge 1 selects the coefficient wording; any other value asks for a rate. Only the
    // dialog text differs, and the number comes back as typed.
    const bool coefficient = Entreprise().Data.TypeMarge == 1;
    return DemanderNombreGroupe(QStringLiteral("Modification du ") + (coefficient ? QStringLiteral("coeficient") : QStringLiteral("taux de marge")),
                                libelle);
}
