#pragma once

#include "company/ListesReference.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

// The window of one of the company's bank accounts: address, RIB in four fields
// (checked on leaving any of them once all four are filled), IBAN in two fields,
// BIC, branch and creditor identifier.
class TFicheSaisieBanque : public QDialog
{
    Q_OBJECT

public:
    explicit TFicheSaisieBanque(QWidget *parent = nullptr);

    // Fills the fields from the account; creation mode for a new account or when asked.
    void Afficher(const TBanque &banque, bool creation);
    // The account as entered (valid after the window was confirmed).
    const TBanque &Banque() const { return m_banque; }
    bool Modifie() const { return m_modifie; }
    bool Creation() const { return m_creation; }

    // Splits a stored RIB into the four parts (emptied first).
    static void DecouperRIB(const QString &rib, QString &codeBanque, QString &codeGuichet, QString &numCompte,
                            QString &cleRib);

    QLineEdit *Code = nullptr;
    QLineEdit *Nom = nullptr;
    QLineEdit *Adresse1 = nullptr;
    QLineEdit *Adresse2 = nullptr;
    QLineEdit *CodePostal = nullptr;
    QLineEdit *Ville = nullptr;
    QLineEdit *NumAgreement = nullptr;
    QLineEdit *CodeBanque = nullptr;
    QLineEdit *CodeGuichet = nullptr;
    QLineEdit *NumCompte = nullptr;
    QLineEdit *CleRib = nullptr;
    QLineEdit *Domiciliation = nullptr;
    QLineEdit *IBAN1 = nullptr;
    QLineEdit *IBAN2 = nullptr;
    QLineEdit *BIC = nullptr;
    QPushButton *BoutonCopierRIB = nullptr;
    QPushButton *BoutonValider = nullptr;
    QPushButton *BoutonAnnuler = nullptr;

protected:
    bool eventFilter(QObject *objet, QEvent *evenement) override;
    void keyPressEvent(QKeyEvent *evenement) override;

private:
    void marquerModifie();
    void copierRIBVersIBAN();
    void controlerRIBSaisi();
    void valider();

    TBanque m_banque;
    bool m_creation = false;
    bool m_modifie = false;
};

// Opens the bank account window on the account. True when confirmed: the account
// then holds the entered values (the caller saves it); otherwise it is untouched.
bool AfficherFicheBanque(TBanque &banque, bool creation);
