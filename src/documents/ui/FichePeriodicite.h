#pragma once

#include "documents/Recurrence.h"

#include <QDialog>
#include <vector>

class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class TGrille;

// "Périodicité / Récurrence": the series of an invoice, taken into the document when
// confirmed (the document itself is saved with the editor).
class TFicheDetailPeriodicite : public QDialog
{
    Q_OBJECT

public:
    TFicheDetailPeriodicite(TFacture &facture, bool editable, QWidget *parent = nullptr);

    void Valider();
    void Terminer();

    QLabel *Libelle = nullptr;
    QDateEdit *ProchaineFacture = nullptr;
    QComboBox *Periodicite = nullptr;
    QRadioButton *PasDeFin = nullptr;
    QRadioButton *NbreOccurrences = nullptr;
    QRadioButton *DateFin = nullptr;
    QSpinBox *Nombre = nullptr;
    QDateEdit *FinPeriode = nullptr;
    QPushButton *BtnTerminer = nullptr;
    QPushButton *BtnValider = nullptr;
    QPushButton *BtnAnnuler = nullptr;

private:
    void activerFin();
    TFacture &m_facture;
    bool m_chargement = false;
};

// The recurrence window on the document; true when confirmed.
bool SaisirPeriodicite(TFacture &facture, bool editable);

// "Génération des factures récurrentes".
class TFicheListePeriodicite : public QDialog
{
    Q_OBJECT

public:
    enum Colonne { ColSel, ColClient, ColInitiale, ColDate, ColPeriodicite, ColNumero, ColHT, ColTTC };

    explicit TFicheListePeriodicite(QWidget *parent = nullptr);
    ~TFicheListePeriodicite() override;

    void AfficherInfos();
    void ToutCocher();
    void Supprimer();
    void Creer();
    TFacture *factureLigne(int ligne) const;

    QDateEdit *Horizon = nullptr;
    TGrille *Grille = nullptr;
    QComboBox *EtatFacturation = nullptr;
    QPushButton *BtnCocher = nullptr;
    QPushButton *BtnSupprimer = nullptr;
    QPushButton *BtnCreer = nullptr;
    QPushButton *BtnFermer = nullptr;

private:
    bool m_coche = true;
};

// "Suppression réccurrence": 0 this occurrence, 1 the end of the series, -1 cancelled.
int ChoisirSuppressionRecurrence(QWidget *parent);

// The generation window, from the invoice list.
void AfficherGenerationFacturesRecurrentes(QWidget *parent);
