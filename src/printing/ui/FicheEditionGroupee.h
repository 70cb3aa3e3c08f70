#pragma once

#include "printing/EditionsGroupees.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QRadioButton;

// "Editions groupées": the choice of type, state and period or number range, then "PDF"
// (into a chosen folder) or "Imprimer" (into the editions folder, then one print dialog).
// The window stays open after a run.
class TFicheEditionGroupee : public QDialog
{
    Q_OBJECT

public:
    explicit TFicheEditionGroupee(QWidget *parent = nullptr);

    ChoixEditionGroupee Choix() const;
    QComboBox *cmbType = nullptr;
    QComboBox *cmbEtat = nullptr;
    QRadioButton *ChoixDates = nullptr;
    QRadioButton *ChoixNumeros = nullptr;
    QDateEdit *DateDebut = nullptr;
    QDateEdit *DateFin = nullptr;
    QLineEdit *NumeroDebut = nullptr;
    QLineEdit *NumeroFin = nullptr;

    // The buttons' work; false when stopped (check, cancelled chooser or dialog).
    bool EditerPDF();
    bool Imprimer();

private:
    void ChangerType();
};

// Opens the window modally (its caption names the client of the active client filter).
void AfficherEditionsGroupees(QWidget *parent = nullptr);
