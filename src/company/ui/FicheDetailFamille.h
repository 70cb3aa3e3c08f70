#pragma once

#include <QDialog>

class QLineEdit;
class QListWidget;
class QPushButton;

// "Renommer une famille": one of the dossier's client families gets a new name on
// every client that carries it.
class TFicheDetailFamille : public QDialog
{
    Q_OBJECT

public:
    explicit TFicheDetailFamille(QWidget *parent = nullptr);

    QListWidget *ListeFamilles = nullptr;
    QLineEdit *NouveauNom = nullptr;
    QPushButton *BoutonValider = nullptr;
    QPushButton *BoutonAnnuler = nullptr;

private:
    void valider();
};

// Opens the window; true when a family was renamed.
bool AfficherFicheDetailFamille();
