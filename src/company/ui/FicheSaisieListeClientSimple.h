#pragma once

#include "company/Client.h"

#include <QDialog>
#include <memory>

class QPushButton;
class TBarreRecherche;
class TGrille;

// "Selection d'un client": the client list reduced to picking one client, without
// the detail pane, the check boxes, the telephone and the family.
class TFicheSaisieListeClientSimple : public QDialog
{
    Q_OBJECT

public:
    enum Colonne { ColCode, ColNom, ColCodePostal, ColVille };

    explicit TFicheSaisieListeClientSimple(QWidget *parent = nullptr);

    void Charger();
    int NombreClients() const;
    // A copy of the client of the selected row, or nothing.
    std::unique_ptr<TClient> ClientChoisi() const;

    TGrille *Grille = nullptr;
    TBarreRecherche *Recherche = nullptr;
    QPushButton *BoutonSelectionner = nullptr;
    QPushButton *BoutonAnnuler = nullptr;

private:
    void selectionner();
};

// The selection window; the chosen client, or nothing when cancelled.
std::unique_ptr<TClient> SelectionnerClient();
