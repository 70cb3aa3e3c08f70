#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The dossier password prompt. Check mode asks the password at open; creation and
// change modes ask it twice and refuse to close while the two differ.
class TFicheDetailMotDePasse : public QDialog
{
    Q_OBJECT

public:
    enum class Mode { Verification, Creation, Modification };

    explicit TFicheDetailMotDePasse(Mode mode, QWidget *parent = nullptr);

    Mode ModeSaisie() const { return m_mode; }
    // What was typed, without surrounding blanks.
    QString MotDePasse() const;
    QString Confirmation() const;

    QLabel *LibMotDePasse = nullptr;
    QLineEdit *EditMotDePasse = nullptr;
    QLabel *LibConfirmation = nullptr;
    QLineEdit *EditConfirmation = nullptr;
    QPushButton *BoutonValider = nullptr;
    QPushButton *BoutonAnnuler = nullptr;

private:
    void valider();

    Mode m_mode;
};

// Check mode: true and the typed password, or false when the user cancelled.
bool DemanderMotDePasse(QString &motDePasse);
// Creation (no password yet) or change mode: true and the new password, possibly
// empty to remove it; false when the user cancelled.
bool SaisirNouveauMotDePasse(bool creation, QString &motDePasse);
