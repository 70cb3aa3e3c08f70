#pragma once

#include "common/Currency.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TFacture;

// The small windows of the document editor.

// Shipping costs (or "Frais débours"): the amount and its VAT rate, chosen from the rates
// or typed. Read only unless `editable`.
class TFicheDetailFraisPort : public QDialog
{
    Q_OBJECT

public:
    TFicheDetailFraisPort(const TFacture &facture, int indexTVA, bool editable, QWidget *parent = nullptr);

    // The amount typed (false when it is not an amount).
    bool Montant(Currency &montant) const;
    // The rate chosen from the list, 0 when one was typed instead.
    qint64 IdTVAChoisie() const;
    QString TauxSaisi() const;

    QLineEdit *FraisPort = nullptr;
    QComboBox *TVA = nullptr;
    QLabel *LibelleFraisPort = nullptr;
    QLabel *LibelleTVA = nullptr;
    QLabel *MontantTVA = nullptr;
    QPushButton *BoutonModifier = nullptr;
    QPushButton *BoutonAnnuler = nullptr;

private:
    void afficherMontantTVA();
    void modifier();
};

// "Détail de la TVA": one row per rate whose base is not zero (code, base, rate, amount).
class TFicheDetailTVA : public QDialog
{
    Q_OBJECT

public:
    explicit TFicheDetailTVA(TFacture &facture, QWidget *parent = nullptr);

    QTableWidget *Tableau = nullptr;
    QPushButton *BoutonFermer = nullptr;
};

// "Ajustement du prix": the total including VAT the document should come to.
class TFicheDetailAjustement : public QDialog
{
    Q_OBJECT

public:
    explicit TFicheDetailAjustement(Currency totalTTC, QWidget *parent = nullptr);

    bool Montant(Currency &montant) const;

    QLineEdit *MontantTTC = nullptr;
    QPushButton *BoutonAppliquer = nullptr;
    QPushButton *BoutonAnnuler = nullptr;
};

// "Forcer la TVA": the rate every line takes.
class TFicheForcerTVA : public QDialog
{
    Q_OBJECT

public:
    explicit TFicheForcerTVA(QWidget *parent = nullptr);

    qint64 IdTVAChoisie() const;

    QComboBox *TVA = nullptr;
    QPushButton *BoutonValider = nullptr;
    QPushButton *BoutonAnnuler = nullptr;
};
