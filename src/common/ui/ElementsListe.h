#pragma once

#include <QString>

class QAction;
class QHBoxLayout;
class QObject;
class QPushButton;
class QToolButton;
class QWidget;
class TGrille;

// The row above a record list: "Nouveau", duplicate, delete, the "Paramètres" menu
// button, and on the right the toggle of the detail pane. Buttons are named for tests;
// none takes the Enter key, which belongs to the grid and the fields.
struct BarreActionsListe
{
    QHBoxLayout *Ligne = nullptr;
    QPushButton *Nouveau = nullptr;
    QPushButton *Dupliquer = nullptr;
    QPushButton *Supprimer = nullptr;
    QToolButton *Parametres = nullptr;
    QPushButton *Detail = nullptr;
};

BarreActionsListe CreerBarreActionsListe(QWidget *parent, const QString &dupliquer, const QString &supprimer);

// The tick actions of a list's check column and the grid's context menu that holds
// them, with the spreadsheet export (disabled until exports exist) and the reset of
// the column widths.
struct ActionsCoches
{
    QAction *CocherTout = nullptr;
    QAction *DecocherTout = nullptr;
    QAction *Inverser = nullptr;
    QAction *Exporter = nullptr;
};

ActionsCoches InstallerMenuCoches(TGrille &grille, int colonne, QObject *proprietaire);
