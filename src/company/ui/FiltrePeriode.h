#pragma once

#include "common/DateTime.h"
#include "company/FiltrePeriode.h"

#include <QWidget>

class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;

// The date button of the lists and its panel: the four ways of choosing a period
// (company/FiltrePeriode.h), the period shown on one or two lines beside the button, the
// button coloured by whether today lies in the period. Each screen keeps the period in
// its own company fields: it restores it here and stores it on periodeChangee.
class TFiltrePeriode : public QWidget
{
    Q_OBJECT

public:
    explicit TFiltrePeriode(QWidget *parent = nullptr);

    // The lists filled and the stored period recognised, as a screen does when it opens;
    // no signal. With debutMoisPrecedent (the dashboard) the start picker's default is the
    // end of the previous month in a month's first week.
    void Restaurer(TDateTime debut, TDateTime fin, bool debutMoisPrecedent = false);
    TDateTime Debut() const { return m_debut; }
    TDateTime Fin() const { return m_fin; }
    ChoixPeriode Choix() const;
    // Whether today lies in the period (the button's colour).
    bool AujourdhuiDansPeriode() const;

    QPushButton *BtnFiltre_Date = nullptr;
    QLabel *lbDateTop = nullptr;
    QLabel *lbDateBottom = nullptr;
    QLabel *lbDateCenter = nullptr;
    QFrame *CadreDate = nullptr;
    QRadioButton *RadioDate6mois = nullptr;
    QRadioButton *RadioDateAnnee = nullptr;
    QRadioButton *RadioDateMois = nullptr;
    QRadioButton *RadioDatePeriode = nullptr;
    QComboBox *DateAnnee = nullptr;
    QComboBox *DateMois = nullptr;
    QComboBox *DateAnnee2 = nullptr;
    QDateEdit *DateDebut = nullptr;
    QDateEdit *DateFin = nullptr;
    QPushButton *BtnDateOk = nullptr;

signals:
    // The user chose another period (not sent while restoring).
    void periodeChangee();

public slots:
    void OuvrirCadre();

private:
    void calculer(bool signaler);

    bool m_chargement = false;
    TDateTime m_debut;
    TDateTime m_fin;
};
