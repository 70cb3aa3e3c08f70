#pragma once

#include "common/Currency.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "Acceptation du devis": asks the user to confirm the deposit received before a quote
// is accepted, and whether to settle it at once (which issues its deposit invoice).
class TFicheAcceptationDevis : public QDialog
{
    Q_OBJECT

public:
    explicit TFicheAcceptationDevis(Currency montant, QWidget *parent = nullptr);

    bool ReglerAcompte() const;

    QLabel *Avertissement = nullptr;
    QLineEdit *Montant = nullptr;
    QCheckBox *Regler = nullptr;
    QPushButton *BoutonValider = nullptr;
    QPushButton *BoutonAnnuler = nullptr;
};
