#pragma once

#include "app/ui/EcranSaisie.h"

#include <QMainWindow>
#include <QStringList>
#include <array>
#include <memory>
#include <optional>

class QAction;
class QCheckBox;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QStackedWidget;
class QStatusBar;
class QTabWidget;
class TClient;

// The client the working page is filtered on.
struct ClientFiltre
{
    qint64 Id = 0;
    QString CodeClient;
    QString Nom;
};

// The main window: the home page (create or open a dossier, recent dossiers) and the
// working page of the open dossier (four tabs and the client filter), the main menu
// and the status bar.
class TFicheApp : public QMainWindow
{
    Q_OBJECT

public:
    // `arguments`: the command line without the program name; a first argument naming
    // an existing file is opened when the window is first shown.
    explicit TFicheApp(bool modeAdmin = false, const QStringList &arguments = {}, QWidget *parent = nullptr);
    ~TFicheApp() override;

    enum Page { PageAccueilIndex = 0, PageUtilisationIndex = 1 };
    enum Onglet { OngletDevis = 0, OngletFactures, OngletReglements, OngletTableauDeBord, NombreOnglets };

    void AfficherAccueilApplication();
    void AfficherUtilisationApplication();
    void InitialiserMenuApplication();
    void OuvrirFicheSaisie();
    void FermerFicheSaisie();
    // Selects a tab without refreshing its screen.
    void ChangerOnglet(int index);
    void AfficherBarreEtat();
    void AfficherClientFiltre(const std::optional<ClientFiltre> &client, bool reload);
    // The same from a client record; nothing clears the filter.
    void AfficherClientFiltre(const TClient *client, bool reload);
    void AfficherListeHistorique();
    void VerifierHistoriqueDossierRecent();
    void AjouterHistoriqueDossierRecent();
    void SupprimerHistoriqueDossierRecent(int index);
    void MAJAideIndex();
    // Administrator mode: offers to delete each instalment whose quote or invoice is gone.
    void VerificationEnModeAdmin();
    // Opens a dossier and shows it; true when it is open and shown.
    bool OuvrirDossier(const QString &fichier);

    // The menu and button actions.
    void NouvelleEntreprise();
    // The creation after the company screen: folder, file, then the dossier itself.
    bool CreerDossierEntreprise();
    void AutreEntreprise();
    void OuvrirEntrepriseSelectionnee();
    void SauvegarderSous();
    void FermerEtRevenirAccueil();
    void ChangerMotDePasse();
    void OuvrirRepertoireEditions();
    void OuvrirRepertoireDossier();
    void InformationsEntreprise();

    QString NomFichierEnCours() const { return FNomFichierEnCours; }
    void SetNomFichierEnCours(const QString &valeur);

    bool ModeAdmin() const { return m_modeAdmin; }
    int AideContexte() const { return m_aideContexte; }
    // The screen of a tab, or nothing while no dossier is shown.
    EcranSaisie *Ecran(int onglet) const;
    // The export driver names passed to the company screen.
    QStringList Pilotes() const { return m_pilotes; }

    bool FFirstActivate = true;
    QString FCaption;

    QStackedWidget *ClasseurApp = nullptr;
    QWidget *PageAccueil = nullptr;
    QWidget *PageUtilisation = nullptr;

    QPushButton *BoutonNouvelleEntreprise = nullptr;
    QPushButton *BoutonAutreEntreprise = nullptr;
    QListWidget *ListeEntreprise = nullptr;
    QPushButton *BoutonOuvrirEntreprise = nullptr;
    QCheckBox *CocheAutoLog = nullptr;
    QAction *ActionSupprimerHistorique = nullptr;

    QTabWidget *ClasseurSaisie = nullptr;
    QPushButton *LibClientFiltre = nullptr;
    QPushButton *BtnFiltreRecherche = nullptr;
    QPushButton *BtnFiltreReset = nullptr;
    QPushButton *BoutonAssistance = nullptr;

    QStatusBar *BarreEtat = nullptr;
    QLabel *PanneauEtat1 = nullptr;
    QLabel *PanneauEtat2 = nullptr;

    QMenu *MenuFichier = nullptr;
    QAction *ActionSauvegarderSous = nullptr;
    QAction *ActionFermer = nullptr;
    QAction *ActionQuitter = nullptr;
    QMenu *MenuDonnees = nullptr;
    QAction *ActionClients = nullptr;
    QAction *ActionArticles = nullptr;
    QAction *ActionInformationsEntreprise = nullptr;
    QMenu *MenuEdition = nullptr;
    QAction *ActionEditionsGroupees = nullptr;
    QAction *ActionRepertoireEditions = nullptr;
    QAction *ActionModeles = nullptr;
    QAction *ActionMentions = nullptr;
    QAction *ActionJournal = nullptr;
    QMenu *MenuExport = nullptr;
    QAction *ActionEcritureComptable = nullptr;
    QMenu *MenuOutils = nullptr;
    QAction *ActionOptions = nullptr;
    QAction *ActionMotDePasse = nullptr;
    QMenu *MenuAide = nullptr;

protected:
    void showEvent(QShowEvent *evenement) override;
    void changeEvent(QEvent *evenement) override;
    void closeEvent(QCloseEvent *evenement) override;
    void keyPressEvent(QKeyEvent *evenement) override;
    void keyReleaseEvent(QKeyEvent *evenement) override;
    void dragEnterEvent(QDragEnterEvent *evenement) override;
    void dropEvent(QDropEvent *evenement) override;
    bool eventFilter(QObject *objet, QEvent *evenement) override;

private:
    void construirePageAccueil();
    void construirePageUtilisation();
    void construireMenu();
    void premiereActivation();
    void ongletChange(int index);
    bool dossierAffiche() const;

    bool m_modeAdmin = false;
    QStringList m_arguments;
    bool m_premierAffichage = true;
    bool m_changementOnglet = false;
    bool m_entreeEnfoncee = false;
    int m_aideContexte = 0;
    QString FNomFichierEnCours;
    QString m_fichierAffiche;
    QStringList m_pilotes;
    std::optional<ClientFiltre> m_clientFiltre;
    // Released by the destructor before the base class deletes the tabs holding their panels.
    std::array<std::unique_ptr<EcranSaisie>, NombreOnglets> m_ecrans;
};
