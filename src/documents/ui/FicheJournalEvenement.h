#pragma once

#include "common/DateTime.h"

#include <QDialog>

class QAction;
class QCheckBox;
class QDateEdit;
class QPushButton;
class TGrille;

// "Journal des évènements": the entries of the dossier's journal, over a period
// (the current fiscal year at opening) while "Période" is ticked, every entry otherwise.
class TFicheListeEvenement : public QDialog
{
    Q_OBJECT

public:
    enum Colonne { ColDateFacture, ColPiece, ColDate, ColDescription };

    explicit TFicheListeEvenement(QWidget *parent = nullptr);

    // Reads the entries again for the period shown.
    void Charger();
    int NombreEvenements() const;

    QCheckBox *Periode = nullptr;
    QDateEdit *DateDebut = nullptr;
    QDateEdit *DateFin = nullptr;
    TGrille *Grille = nullptr;
    QPushButton *BoutonExporter = nullptr;
    QPushButton *BoutonFermer = nullptr;
    // The list's pop-up
    QAction *ActionExporter = nullptr;

private:
    void construire();
};

// The journal window of the main window's menu.
void AfficherJournalEvenements();
