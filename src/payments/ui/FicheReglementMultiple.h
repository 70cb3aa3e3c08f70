#pragma once

#include "payments/ReglementMultiple.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// "Règlements multiples": one payment for several instalments of a client. The rows
// are ReglementMultiple's; the window shows them, takes the ticks, the amount, the date
// and the mode, and validates through it.
class TFicheReglementMultiple : public QDialog
{
    Q_OBJECT

public:
    // Opened on an instalment (its settlement reopened, or a new one for its client),
    // or on a client.
    TFicheReglementMultiple(const TEcheance *echeance, qint64 idClient, QWidget *parent = nullptr);

    enum Colonne { ColNumero, ColDate, ColEcheance, ColMontant, ColRegle };

    ReglementMultiple &Reglement() { return m_rm; }
    void CalculMontants();

    QLineEdit *CodeClient = nullptr;
    QLineEdit *NomClient = nullptr;
    QLineEdit *MontantRegle = nullptr;
    QDateEdit *DateReglement = nullptr;
    QComboBox *ModeReglement = nullptr;
    QTreeWidget *TableauEcheance = nullptr;
    QLabel *TotalRegle = nullptr;
    QLabel *TotalReste = nullptr;
    QLabel *lbReste = nullptr;
    QLabel *lbEcartReglement = nullptr;
    QPushButton *BtnEcartReglement = nullptr;
    QPushButton *BtnOk = nullptr;
    QPushButton *BtnAnnuler = nullptr;

public slots:
    void BtnEcartReglementClick();
    void BtnOkClick();

private:
    void afficher();
    void lireSaisie();

    ReglementMultiple m_rm;
    bool m_remplissage = false;
};

// Opens the window on an instalment; true when it was validated.
bool AfficherReglementMultiple(const TEcheance *echeance, qint64 idClient = 0);
