#pragma once

#include <QDialog>

class QLineEdit;
class QListWidget;
class QPushButton;

// "Renommer une famille": one of the dossier's client (or article) families gets a new
// name on every client (or article) that carries it.
class TFicheDetailFamille : public QDialog
{
    Q_OBJECT

public:
    enum Genre { Clients, Articles };

    explicit TFicheDetailFamille(Genre genre = Clients, QWidget *parent = nullptr);

    QListWidget *ListeFamilles = nullptr;
    QLineEdit *NouveauNom = nullptr;
    QPushButton *BoutonValider = nullptr;
    QPushButton *BoutonAnnuler = nullptr;

private:
    void valider();

    Genre m_genre;
};

// Opens the window; true when a family was renamed.
bool AfficherFicheDetailFamille(TFicheDetailFamille::Genre genre = TFicheDetailFamille::Clients);
