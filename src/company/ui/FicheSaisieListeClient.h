#pragma once

#include "company/Client.h"

#include "common/ui/BarreRecherche.h"

#include <QDialog>
#include <QWidget>
#include <memory>

class QAction;
class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;
class TFicheSaisieClient;
class TGrille;
class TSynchroDetail;

// The client list window: every client of the dossier in a grid, with the client
// window embedded as a detail pane showing the selected row.
class TFicheSaisieListeClient : public QDialog
{
    Q_OBJECT

public:
    enum Colonne { ColSel, ColCode, ColNom, ColCodePostal, ColVille, ColTelephone, ColFamille };

    explicit TFicheSaisieListeClient(QWidget *parent = nullptr);
    ~TFicheSaisieListeClient() override;

    // Reloads every client from the dossier and shows the first row.
    void Charger();
    int NombreClients() const;
    TClient *ClientLigne(int ligne) const;

    void Nouveau();
    void Dupliquer();
    void Supprimer();
    void RenommerFamille();
    void ModifierLongueurComptes();
    void BasculerDetail();
    bool DetailVisible() const;

    TGrille *Grille = nullptr;
    TFicheSaisieClient *Fiche = nullptr;
    TBarreRecherche *Recherche = nullptr;
    QPushButton *BoutonNouveau = nullptr;
    QPushButton *BoutonDupliquer = nullptr;
    QPushButton *BoutonSupprimer = nullptr;
    QToolButton *BoutonParametres = nullptr;
    QPushButton *BoutonDetail = nullptr;
    QPushButton *BoutonFermer = nullptr;
    // "Paramètres"
    QAction *ActionImporterExporter = nullptr;
    QAction *ActionRenommerFamille = nullptr;
    QAction *ActionLongueurComptes = nullptr;
    // The list's pop-up
    QAction *ActionCocherTout = nullptr;
    QAction *ActionDecocherTout = nullptr;
    QAction *ActionInverser = nullptr;
    QAction *ActionExporter = nullptr;

public slots:
    void reject() override;

protected:
    bool eventFilter(QObject *objet, QEvent *evenement) override;

private:
    void construire();
    int ajouterClient(std::unique_ptr<TClient> client);
    void remplirLigne(int ligne, const TClient &client);
    int ligneDuClient(const TClient *client) const;
    void majLegende();
    void clientModifie(TClient *client);
    void clientEnregistre(TClient *client);

    std::unique_ptr<TSynchroDetail> m_synchro;
};

// "Modification des comptes clients": the length the client accounts are cut to.
class TFicheLongueurComptesClients : public QDialog
{
    Q_OBJECT

public:
    explicit TFicheLongueurComptesClients(QWidget *parent = nullptr);
    // The chosen length, 0 when none.
    int LongueurChoisie() const;

    QComboBox *Longueur = nullptr;
    QPushButton *BoutonValider = nullptr;
    QPushButton *BoutonAnnuler = nullptr;
};

// The client list window of the main window's menu.
void AfficherListeClients();
