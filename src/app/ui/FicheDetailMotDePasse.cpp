/*
 * A modal dialog with a password field and a confirmation field; its mode sets the title and
 * decides whether the confirmation row is shown. Validate goes through valider, which in creation
 * and change modes compares the two trimmed entries and keeps the dialog open while they differ;
 * Cancel rejects. DemanderMotDePasse and SaisirNouveauMotDePasse build the dialog on the stack
 * over the active window, run it with exec and copy out the trimmed password only when it was
 * accepted.
 */
#include "app/ui/FicheDetailMotDePasse.h"

#include "common/ui/BoutonsConfirmation.h"
#include "common/Messages.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFicheDetailMotDePasse::TFicheDetailMotDePasse(Mode mode, QWidget *parent) : QDialog(parent), m_mode(mode)
{
    setObjectName(QStringLiteral("TFicheDetailMotDePasse"));
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto *principal = new QVBoxLayout(this);
    auto *champs = new QGridLayout;
    LibMotDePasse = new QLabel(QStringLiteral("Mot de passe"), this);
    EditMotDePasse = new QLineEdit(this);
    EditMotDePasse->setObjectName(QStringLiteral("EditMotDePasse"));
    EditMotDePasse->setEchoMode(QLineEdit::Password);
    LibMotDePasse->setBuddy(EditMotDePasse);
    LibConfirmation = new QLabel(QStringLiteral("Confirmation"), this);
    EditConfirmation = new QLineEdit(this);
    EditConfirmation->setObjectName(QStringLiteral("EditConfirmation"));
    EditConfirmation->setEchoMode(QLineEdit::Password);
    LibConfirmation->setBuddy(EditConfirmation);
    champs->addWidget(LibMotDePasse, 0, 0);
    champs->addWidget(EditMotDePasse, 0, 1);
    champs->addWidget(LibConfirmation, 1, 0);
    champs->addWidget(EditConfirmation, 1, 1);
    principal->addLayout(champs);

    // Enter validates from either field; Escape is the dialog's own rejection.
    const BoutonsConfirmation boutons = CreerBoutonsConfirmation(this, QStringLiteral("Valider"), ToucheEntree::Confirme);
    BoutonValider = boutons.Confirmer;
    BoutonAnnuler = boutons.Annuler;
    principal->addLayout(boutons.Ligne);

    connect(BoutonValider, &QPushButton::clicked, this, &TFicheDetailMotDePasse::valider);
    connect(BoutonAnnuler, &QPushButton::clicked, this, &QDialog::reject);

    setMinimumWidth(320);
    switch (m_mode) {
    case Mode::Verification:
        setWindowTitle(QStringLiteral("Accès restreint"));
        LibConfirmation->hide();
        EditConfirmation->hide();
        // The hidden confirmation row takes no room in the grid; the fixed height also stops the
        // check-mode dialog from being stretched vertically.
        setFixedHeight(115);
        break;
    case Mode::Creation:
        setWindowTitle(QStringLiteral("Création du mot de passe"));
        break;
    case Mode::Modification:
        setWindowTitle(QStringLiteral("Modification du mot de passe"));
        break;
    }
    // Set before exec, so typing starts in the password field whatever the mode.
    EditMotDePasse->setFocus();
}

QString TFicheDetailMotDePasse::MotDePasse() const
{
    // Trimming makes "  abc " and "abc" compare equal in valider, and a password of blanks alone
    // comes back empty.
    return EditMotDePasse->text().trimmed();
}

QString TFicheDetailMotDePasse::Confirmation() const
{
    return EditConfirmation->text().trimmed();
}

void TFicheDetailMotDePasse::valider()
{
    // Check mode skips the comparison: its confirmation field is hidden and stays empty, so
    // comparing would refuse every password.
    if (m_mode != Mode::Verification && MotDePasse() != Confirmation()) {
        MessageAvertissement(QStringLiteral("Verification"),
                             QStringLiteral("Erreur sur la confirmation du mot de passe. Veuillez réessayer"));
        // Returning without accept keeps the dialog open; neither field is cleared, so the user
        // corrects what was typed.
        EditMotDePasse->setFocus();
        return;
    }
    accept();
}

bool DemanderMotDePasse(QString &motDePasse)
{
    // With no active window the parent is null and the dialog opens as a top-level window.
    TFicheDetailMotDePasse fiche(TFicheDetailMotDePasse::Mode::Verification, QApplication::activeWindow());
    if (fiche.exec() != QDialog::Accepted)
        return false;
    motDePasse = fiche.MotDePasse();
    return true;
}

bool SaisirNouveauMotDePasse(bool creation, QString &motDePasse)
{
    // The creation flag only changes the title; both modes ask the password twice.
    TFicheDetailMotDePasse fiche(creation ? TFicheDetailMotDePasse::Mode::Creation
                                          : TFicheDetailMotDePasse::Mode::Modification,
                                 QApplication::activeWindow());
    if (fiche.exec() != QDialog::Accepted)
        return false;
    motDePasse = fiche.MotDePasse();
    return true;
}
