/*
 * Main window of the desktop program: a stack of two pages, the home page with the recent dossiers
 * and the working page, whose four tabs hold the screens made by CreerEcranSaisie. Opening,
 * creating or closing a dossier goes through the shared data module and free functions. Each then
 * switches page, creates, reinitialises or releases the tab screens, and rewrites the parameters.
 * Menus that need a dossier are hidden on the home page. The automatic dossier opens after the
 * first activation, queued so the window is drawn first; a dossier named on the command line opens
 * at the first show.
 */
#include "app/ui/FicheApp.h"

#include "app/Initialisation.h"

#include "accounting/ui/FicheExportComptable.h"
#include "company/Client.h"
#include "company/ui/FicheSaisieClient.h"
#include "company/ui/FicheSaisieListeArticle.h"
#include "company/ui/FicheSaisieListeClient.h"
#include "company/ui/FicheSaisieListeClientSimple.h"
#include "documents/ui/FicheJournalEvenement.h"
#include "printing/ui/FicheEditionGroupee.h"
#include "printing/ui/FicheMentionsObligatoires.h"
#include "printing/ui/FicheModele.h"
#include "printing/ui/FicheParamApplication.h"

#include "app/MotDePasse.h"
#include "app/Parametres.h"
#include "app/Session.h"
#include "app/ui/FicheDetailMotDePasse.h"
#include "common/Chemins.h"
#include "common/Horloge.h"
#include "common/Journal.h"
#include "common/Messages.h"
#include "common/Nombres.h"
#include "company/Client.h"
#include "company/Entreprise.h"
#include "company/ui/FicheParamEntreprise.h"
#include "payments/Echeance.h"
#include "storage/DataMod.h"
#include "storage/ErreurSQL.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cerrno>
#include <utility>

namespace {

// Description and pattern separated by '|', the form OuvrirFichier and EnregistrerFichier receive.
const QString FiltreDossier = QStringLiteral("Base Quillet (*.qzm)|*.qzm");
const QString ExtensionDossier = QStringLiteral("qzm");

// Help contexts of the pages and tabs.
constexpr int AideAccueil = 1002;
constexpr int AideUtilisation = 1001;
// Indexed by tab number, in the order Devis, Factures, Règlements, Tableau de bord that
// construirePageUtilisation creates.
constexpr int AideOnglets[] = {1200, 1220, 1240, 1260};

bool fichierExiste(const QString &chemin)
{
    // An empty path is refused before any file check; a directory never counts as a dossier.
    return !chemin.isEmpty() && QFileInfo(NormaliserSeparateurs(chemin)).isFile();
}

// The password asked at open, in check mode.
DemandeMotDePasse demandeMotDePasse()
{
    // The callback reports cancellation through `annule` when the password box is refused, and
    // otherwise returns whatever was typed.
    return [](bool &annule) {
        QString saisi;
        annule = !DemanderMotDePasse(saisi);
        return saisi;
    };
}

// Written after each open and close of a dossier as well as at exit, so that an end of
// the program that never reaches the exit keeps the recent list and the automatic dossier.
void ecrireParametres()
{
    // A failure to write only warns, because the operation that called it has already succeeded or
    // failed on its own.
    if (!Parametres().Ecrire())
        MessageAvertissementApp(QStringLiteral("Impossible d'enregistrer les paramètres de l'application !"));
}

void erreurExecute()
{
    // Reads errno when it is called, so it must come straight after the failed
    // OuvrirAvecProgramme.
    MessageErreurApp(QStringLiteral("Erreur dans Execute :\r\n\r\n%1").arg(qt_error_string(errno)));
}

} // namespace

TFicheApp::TFicheApp(bool modeAdmin, const QStringList &arguments, QWidget *parent)
    : QMainWindow(parent), m_modeAdmin(modeAdmin), m_arguments(arguments)
{
    setObjectName(QStringLiteral("TFicheApp"));
    if (const QScreen *ecran = screen()) {
        const QRect zone = ecran->availableGeometry();
        // Three quarters of the available area, centred, as the normal size: on a 1920 by 1080
        // area this is 1440 by 810 at offset 240, 135. The window is then maximised over it.
        const QSize taille(zone.width() * 3 / 4, zone.height() * 3 / 4);
        setGeometry(QRect(zone.topLeft() + QPoint((zone.width() - taille.width()) / 2, (zone.height() - taille.height()) / 2),
                          taille));
    }
    setWindowState(windowState() | Qt::WindowMaximized);
    // Arms the one-time work in changeEvent, so the automatic dossier opens on the first
    // activation only.
    FFirstActivate = true;
    // FCaption is the base title that SetNomFichierEnCours appends the dossier name to.
    FCaption = TitreApplication() + QStringLiteral(" v") + VersionProgramme();
    if (m_modeAdmin)
        FCaption += QStringLiteral(" - ModeAdmin");
    setWindowTitle(FCaption);

    ClasseurApp = new QStackedWidget(this);
    ClasseurApp->setObjectName(QStringLiteral("ClasseurApp"));
    setCentralWidget(ClasseurApp);
    construirePageAccueil();
    construirePageUtilisation();
    construireMenu();
    // The export drivers are read once; the company window offers their titles.
    DefinirDriversProgramme(ChargerDrivers(FichierDriversExport(TParametresApplication::DossierParametres())));
    // Titles of the loaded drivers, handed to the creation wizard and to the company window.
    m_pilotes = TitresDrivers(DriversProgramme());
    DefinirChoixDriverExport(ChoisirDriverFenetre);

    BarreEtat = new QStatusBar(this);
    BarreEtat->setObjectName(QStringLiteral("BarreEtat"));
    PanneauEtat1 = new QLabel(BarreEtat);
    PanneauEtat1->setObjectName(QStringLiteral("PanneauEtat1"));
    PanneauEtat2 = new QLabel(BarreEtat);
    PanneauEtat2->setObjectName(QStringLiteral("PanneauEtat2"));
    BarreEtat->addWidget(PanneauEtat1);
    BarreEtat->addWidget(PanneauEtat2, 1);
    setStatusBar(BarreEtat);
    // A double-click on the status bar or on either panel opens the dossier's folder; see
    // eventFilter.
    for (QWidget *w : {static_cast<QWidget *>(BarreEtat), static_cast<QWidget *>(PanneauEtat1),
                       static_cast<QWidget *>(PanneauEtat2)})
        w->installEventFilter(this);

    // The company screen renames the open dossier's recent entry after a change of name.
    DefinirMiseAJourHistorique([](const QString &fichier, const QString &raisonSociale) {
        Parametres().AjouterHistoriqueDossierRecent(raisonSociale, fichier);
    });

    // The parameters must be read before the recent list is checked and before the automatic
    // dossier is looked up below.
    Parametres().Lire();
    VerifierHistoriqueDossierRecent();
    // The home page is still current here, so this hides the menus that need an open dossier.
    InitialiserMenuApplication();
    // With an automatic dossier the working page shows at once, empty; the open itself waits for
    // premiereActivation.
    if (fichierExiste(Parametres().AutoLogFileName))
        ClasseurApp->setCurrentIndex(PageUtilisationIndex); // the dossier opens at first activation
    else
        AfficherAccueilApplication();
}

TFicheApp::~TFicheApp()
{
    // The screens go first, so they are gone before the dossier they read is closed; the
    // parameters are written last.
    FermerFicheSaisie();
    if (DataMod().EstConnecte())
        FermerDossier();
    ecrireParametres();
}

void TFicheApp::construirePageAccueil()
{
    PageAccueil = new QWidget(ClasseurApp);
    PageAccueil->setObjectName(QStringLiteral("PageAccueil"));
    PageAccueil->setWindowTitle(QStringLiteral("Accueil"));
    auto *disposition = new QHBoxLayout(PageAccueil);

    auto *actions = new QVBoxLayout;
    BoutonNouvelleEntreprise = new QPushButton(QStringLiteral("Nouvelle entreprise"), PageAccueil);
    BoutonNouvelleEntreprise->setObjectName(QStringLiteral("BoutonNouvelleEntreprise"));
    BoutonAutreEntreprise = new QPushButton(QStringLiteral("Autre   entreprise"), PageAccueil);
    BoutonAutreEntreprise->setObjectName(QStringLiteral("BoutonAutreEntreprise"));
    actions->addWidget(BoutonNouvelleEntreprise);
    actions->addWidget(BoutonAutreEntreprise);
    actions->addStretch();
    disposition->addLayout(actions);

    auto *recents = new QVBoxLayout;
    ListeEntreprise = new QListWidget(PageAccueil);
    ListeEntreprise->setObjectName(QStringLiteral("ListeEntreprise"));
    ListeEntreprise->setSelectionMode(QAbstractItemView::SingleSelection);
    // Offered on right-click, through the list's ActionsContextMenu policy.
    ActionSupprimerHistorique = new QAction(QStringLiteral("Supprimer de l'historique"), ListeEntreprise);
    ActionSupprimerHistorique->setObjectName(QStringLiteral("ActionSupprimerHistorique"));
    ListeEntreprise->addAction(ActionSupprimerHistorique);
    ListeEntreprise->setContextMenuPolicy(Qt::ActionsContextMenu);
    BoutonOuvrirEntreprise = new QPushButton(QStringLiteral("Ouvrir l'entreprise"), PageAccueil);
    BoutonOuvrirEntreprise->setObjectName(QStringLiteral("BoutonOuvrirEntreprise"));
    CocheAutoLog = new QCheckBox(QStringLiteral("Utiliser cette entreprise au prochain démarrage"), PageAccueil);
    CocheAutoLog->setObjectName(QStringLiteral("CocheAutoLog"));
    recents->addWidget(ListeEntreprise, 1);
    auto *bas = new QHBoxLayout;
    bas->addWidget(CocheAutoLog);
    bas->addStretch();
    bas->addWidget(BoutonOuvrirEntreprise);
    recents->addLayout(bas);
    disposition->addLayout(recents, 1);

    connect(BoutonNouvelleEntreprise, &QPushButton::clicked, this, &TFicheApp::NouvelleEntreprise);
    connect(BoutonAutreEntreprise, &QPushButton::clicked, this, &TFicheApp::AutreEntreprise);
    connect(BoutonOuvrirEntreprise, &QPushButton::clicked, this, &TFicheApp::OuvrirEntrepriseSelectionnee);
    connect(ListeEntreprise, &QListWidget::itemDoubleClicked, this, [this] { OuvrirEntrepriseSelectionnee(); });
    connect(ActionSupprimerHistorique, &QAction::triggered, this, [this] {
        // Nothing is removed when no row is selected. Otherwise the row number is the recent-list
        // index, because AfficherListeHistorique adds the rows in that order.
        const int ligne = ListeEntreprise->currentRow();
        if (ligne < 0)
            return;
        SupprimerHistoriqueDossierRecent(ligne);
        AfficherListeHistorique();
    });
    // Unticking forgets the automatic dossier at once. Ticking stores nothing here: the next open
    // reads the box's state.
    connect(CocheAutoLog, &QCheckBox::toggled, this, [](bool coche) {
        if (!coche)
            Parametres().AutoLogFileName.clear();
    });

    // Inserted at the index constant that the rest of the window compares currentIndex against.
    ClasseurApp->insertWidget(PageAccueilIndex, PageAccueil);
}

void TFicheApp::construirePageUtilisation()
{
    PageUtilisation = new QWidget(ClasseurApp);
    PageUtilisation->setObjectName(QStringLiteral("PageUtilisation"));
    PageUtilisation->setWindowTitle(QStringLiteral("Utilisation"));
    auto *disposition = new QVBoxLayout(PageUtilisation);

    auto *filtre = new QHBoxLayout;
    LibClientFiltre = new QPushButton(QStringLiteral("- Filtre Client -"), PageUtilisation);
    LibClientFiltre->setObjectName(QStringLiteral("LibClientFiltre"));
    LibClientFiltre->setFlat(true);
    BtnFiltreRecherche = new QPushButton(QStringLiteral("Rechercher"), PageUtilisation);
    BtnFiltreRecherche->setObjectName(QStringLiteral("BtnFiltreRecherche"));
    BtnFiltreRecherche->setToolTip(QStringLiteral("Choisir un client"));
    BtnFiltreReset = new QPushButton(QStringLiteral("Tous les clients"), PageUtilisation);
    BtnFiltreReset->setObjectName(QStringLiteral("BtnFiltreReset"));
    BtnFiltreReset->setVisible(false);
    BoutonAssistance = new QPushButton(QStringLiteral("Assistance"), PageUtilisation);
    BoutonAssistance->setObjectName(QStringLiteral("BoutonAssistance"));
    filtre->addWidget(LibClientFiltre);
    filtre->addWidget(BtnFiltreRecherche);
    filtre->addWidget(BtnFiltreReset);
    filtre->addStretch();
    filtre->addWidget(BoutonAssistance);
    disposition->addLayout(filtre);

    ClasseurSaisie = new QTabWidget(PageUtilisation);
    ClasseurSaisie->setObjectName(QStringLiteral("ClasseurSaisie"));
    const QStringList titres = {QStringLiteral("Devis"), QStringLiteral("Factures"), QStringLiteral("Règlements"),
                                QStringLiteral("Tableau de bord")};
    // Each tab gets an empty page with a zero-margin layout, which OuvrirFicheSaisie later fills
    // with the screen's panel. The order must match the numbering used by CreerEcranSaisie and
    // AideOnglets.
    for (const QString &titre : titres) {
        auto *page = new QWidget(ClasseurSaisie);
        auto *contenu = new QVBoxLayout(page);
        contenu->setContentsMargins(0, 0, 0, 0);
        ClasseurSaisie->addTab(page, titre);
    }
    disposition->addWidget(ClasseurSaisie, 1);

    // Administrator mode marks itself in red, and the assistance button then runs
    // VerificationEnModeAdmin.
    if (m_modeAdmin) {
        BoutonAssistance->setText(QStringLiteral("! ADMIN !"));
        QFont gras = BoutonAssistance->font();
        gras.setBold(true);
        BoutonAssistance->setFont(gras);
        QPalette rouge = BoutonAssistance->palette();
        rouge.setColor(QPalette::ButtonText, Qt::red);
        BoutonAssistance->setPalette(rouge);
        QPalette fond = ClasseurSaisie->tabBar()->palette();
        fond.setColor(QPalette::Window, Qt::red);
        ClasseurSaisie->tabBar()->setPalette(fond);
        ClasseurSaisie->tabBar()->setAutoFillBackground(true);
    } else {
        // The assistance window belongs to the online services, which this program does not offer.
        BoutonAssistance->setEnabled(false);
    }

    connect(ClasseurSaisie, &QTabWidget::currentChanged, this, &TFicheApp::ongletChange);
    connect(BoutonAssistance, &QPushButton::clicked, this, [this] {
        if (m_modeAdmin)
            VerificationEnModeAdmin();
    });
    // Clearing the filter also reloads the current tab.
    connect(BtnFiltreReset, &QPushButton::clicked, this, [this] { AfficherClientFiltre(std::nullopt, true); });
    connect(BtnFiltreRecherche, &QPushButton::clicked, this, [this] {
        const auto client = SelectionnerClient();
        if (!client)
            return;
        AfficherClientFiltre(client.get(), true);
        // On the dashboard tab the tab-change path runs as well, refreshing it and its help
        // context.
        if (ClasseurSaisie->currentIndex() == OngletTableauDeBord)
            ongletChange(OngletTableauDeBord);
    });
    connect(LibClientFiltre, &QPushButton::clicked, this, [this] {
        // With a filter the label opens the client's card, else it acts as the search button.
        if (!m_clientFiltre) {
            BtnFiltreRecherche->click();
            return;
        }
        // The client is read again by its id. The filter is reapplied with the fresh data only
        // when the card returns true, so an edited code or name shows on the label.
        auto client = RecupererClient(m_clientFiltre->Id);
        if (client && AfficherFicheClient(*client, false))
            AfficherClientFiltre(client.get(), true);
    });

    ClasseurApp->insertWidget(PageUtilisationIndex, PageUtilisation);
}

void TFicheApp::construireMenu()
{
    QMenuBar *barre = menuBar();
    // Adds a named entry with the given enabled state; the disabled entries below get no handler.
    auto item = [this](QMenu *menu, const QString &texte, const char *nom, bool actif) {
        QAction *a = menu->addAction(texte);
        a->setObjectName(QString::fromLatin1(nom));
        a->setEnabled(actif);
        return a;
    };

    MenuFichier = barre->addMenu(QStringLiteral("&Fichier"));
    MenuFichier->setObjectName(QStringLiteral("MenuFichier"));
    ActionSauvegarderSous = item(MenuFichier, QStringLiteral("Sauvegarder &sous..."), "ActionSauvegarderSous", true);
    ActionFermer = item(MenuFichier, QStringLiteral("&Fermer et revenir à la page d'accueil"), "ActionFermer", true);
    MenuFichier->addSeparator();
    ActionQuitter = item(MenuFichier, QStringLiteral("&Quitter"), "ActionQuitter", true);
    connect(ActionSauvegarderSous, &QAction::triggered, this, &TFicheApp::SauvegarderSous);
    connect(ActionFermer, &QAction::triggered, this, &TFicheApp::FermerEtRevenirAccueil);
    // Quit goes through close(), so the confirmation in closeEvent applies.
    connect(ActionQuitter, &QAction::triggered, this, &QWidget::close);

    // Items whose window is not part of the program yet stay disabled.
    MenuDonnees = barre->addMenu(QStringLiteral("&Données"));
    MenuDonnees->setObjectName(QStringLiteral("MenuDonnees"));
    ActionClients = item(MenuDonnees, QStringLiteral("&Clients..."), "ActionClients", true);
    connect(ActionClients, &QAction::triggered, this, [] { AfficherListeClients(); });
    ActionArticles = item(MenuDonnees, QStringLiteral("&Articles..."), "ActionArticles", true);
    connect(ActionArticles, &QAction::triggered, this, [] { AfficherListeArticles(); });
    ActionInformationsEntreprise =
        item(MenuDonnees, QStringLiteral("&Informations de l'entreprise..."), "ActionInformationsEntreprise", true);
    connect(ActionInformationsEntreprise, &QAction::triggered, this, &TFicheApp::InformationsEntreprise);

    MenuEdition = barre->addMenu(QStringLiteral("Edition"));
    MenuEdition->setObjectName(QStringLiteral("MenuEdition"));
    ActionEditionsGroupees = item(MenuEdition, QStringLiteral("Editions groupées"), "ActionEditionsGroupees", true);
    connect(ActionEditionsGroupees, &QAction::triggered, this, [this] { AfficherEditionsGroupees(this); });
    ActionRepertoireEditions =
        item(MenuEdition, QStringLiteral("Ouvrir le répertoire des éditions"), "ActionRepertoireEditions", true);
    ActionModeles = item(MenuEdition, QStringLiteral("&Modèles..."), "ActionModeles", true);
    connect(ActionModeles, &QAction::triggered, this, [] { AfficherModeles(); });
    ActionMentions = item(MenuEdition, QStringLiteral("Mentions obligatoires..."), "ActionMentions", true);
    connect(ActionMentions, &QAction::triggered, this, [] { AfficherMentionsObligatoires(); });
    ActionJournal = item(MenuEdition, QStringLiteral("Journal d'évènements..."), "ActionJournal", true);
    connect(ActionJournal, &QAction::triggered, this, [] { AfficherJournalEvenements(); });
    connect(ActionRepertoireEditions, &QAction::triggered, this, &TFicheApp::OuvrirRepertoireEditions);

    MenuExport = barre->addMenu(QStringLiteral("Export"));
    MenuExport->setObjectName(QStringLiteral("MenuExport"));
    ActionEcritureComptable =
        item(MenuExport, QStringLiteral("&Générer l'écriture comptable..."), "ActionEcritureComptable", true);
    connect(ActionEcritureComptable, &QAction::triggered, this, [] { AfficherExportComptable(); });

    MenuOutils = barre->addMenu(QStringLiteral("Outils"));
    MenuOutils->setObjectName(QStringLiteral("MenuOutils"));
    ActionOptions = item(MenuOutils, QStringLiteral("&Options"), "ActionOptions", true);
    connect(ActionOptions, &QAction::triggered, this, [] { AfficherParamApplication(); });
    ActionMotDePasse = item(MenuOutils, QStringLiteral("Mot de passe"), "ActionMotDePasse", true);
    connect(ActionMotDePasse, &QAction::triggered, this, &TFicheApp::ChangerMotDePasse);

    // Help and the online services are not part of this program.
    MenuAide = barre->addMenu(QStringLiteral("&?"));
    MenuAide->setObjectName(QStringLiteral("MenuAide"));
    // Disabled and unconnected; in this menu only the About entry is active.
    item(MenuAide, QStringLiteral("Aide..."), "ActionAide", false);
    item(MenuAide, QStringLiteral("Espace Utilisateurs..."), "ActionEspaceUtilisateurs", false);
    item(MenuAide, QStringLiteral("&Mise à jour"), "ActionMiseAJour", false);
    item(MenuAide, QStringLiteral("Envoyer un email"), "ActionEmail", false);
    item(MenuAide, QStringLiteral("Discuter en direct (Tchat)"), "ActionTchat", false);
    QAction *aPropos = item(MenuAide, QStringLiteral("&A propos de..."), "ActionAPropos", true);
    connect(aPropos, &QAction::triggered, this, [] {
        MessageInformation(QStringLiteral("A propos de Quillet"), TexteAPropos());
    });
}

// --- pages ---------------------------------------------------------------

bool TFicheApp::dossierAffiche() const
{
    // A dossier counts as shown only when the working page is current and a file was recorded when
    // it was shown. That same file must also still be the data module's connected one. A failed
    // open can therefore leave a previously shown dossier in place.
    return ClasseurApp->currentIndex() == PageUtilisationIndex && !m_fichierAffiche.isEmpty()
        && m_fichierAffiche == DataMod().FileName && DataMod().EstConnecte();
}

void TFicheApp::AfficherAccueilApplication()
{
    // Dropped files can be opened only on the home page; the working page turns dropping off.
    setAcceptDrops(true);
    Occupation occupe;
    ClasseurApp->setCurrentIndex(PageAccueilIndex);
    InitialiserMenuApplication();
    m_aideContexte = AideAccueil;
    // The setter does nothing when the name is already empty, so the title is reset to FCaption
    // explicitly next.
    SetNomFichierEnCours(QString());
    setWindowTitle(FCaption);
    // Forgetting the shown file makes dossierAffiche false from here on.
    m_fichierAffiche.clear();
    AfficherBarreEtat();
    AfficherListeHistorique();
}

void TFicheApp::AfficherUtilisationApplication()
{
    setAcceptDrops(false);
    Occupation occupe;
    m_aideContexte = AideUtilisation;
    // The screens are created or reinitialised before the page shows, and the first tab is
    // selected without the tab-change refresh.
    OuvrirFicheSaisie();
    ChangerOnglet(OngletDevis);
    // The tab shown first is filled at once.
    if (EcranSaisie *devis = Ecran(OngletDevis))
        devis->AfficherInfos();
    ClasseurApp->setCurrentIndex(PageUtilisationIndex);
    // Recorded for dossierAffiche, which compares it with the data module's file name.
    m_fichierAffiche = DataMod().FileName;
    MAJAideIndex();
    InitialiserMenuApplication();
    AfficherBarreEtat();
}

void TFicheApp::InitialiserMenuApplication()
{
    // Based on the page that is already current, so callers switch page before calling this.
    const bool travail = ClasseurApp->currentIndex() == PageUtilisationIndex;
    for (QAction *a : {ActionSauvegarderSous, ActionFermer, MenuDonnees->menuAction(), MenuEdition->menuAction(),
                       MenuExport->menuAction(), MenuOutils->menuAction(), ActionMotDePasse}) {
        a->setVisible(travail);
        a->setEnabled(travail);
    }
}

void TFicheApp::MAJAideIndex()
{
    if (ClasseurApp->currentIndex() == PageAccueilIndex) {
        m_aideContexte = AideAccueil;
        return;
    }
    const int onglet = ClasseurSaisie->currentIndex();
    // A tab index outside 0 to 3, such as -1 when there is no tab, keeps the previous context.
    if (onglet >= 0 && onglet < NombreOnglets)
        m_aideContexte = AideOnglets[onglet];
}

// --- tab screens -----------------------------------------------------------

void TFicheApp::OuvrirFicheSaisie()
{
    // The first call creates each screen; later calls, made after another dossier was opened,
    // reinitialise the existing ones.
    for (int i = 0; i < NombreOnglets; ++i) {
        if (m_ecrans[i])
            m_ecrans[i]->Initialiser();
        else
            m_ecrans[i] = CreerEcranSaisie(i);
        QWidget *onglet = ClasseurSaisie->widget(i);
        QWidget *panneau = m_ecrans[i]->Panneau();
        // A panel already in its tab is not added to the layout a second time.
        if (panneau->parentWidget() != onglet) {
            panneau->setParent(onglet);
            onglet->layout()->addWidget(panneau);
        }
        panneau->show();
    }
}

void TFicheApp::FermerFicheSaisie()
{
    // Releasing a screen deletes its panel, which takes the panel out of its tab; the next
    // OuvrirFicheSaisie creates fresh screens.
    for (auto &ecran : m_ecrans)
        ecran.reset();
}

EcranSaisie *TFicheApp::Ecran(int onglet) const
{
    // Out of range, including -1 when no tab is current, gives nullptr, so every caller tests the
    // result.
    return onglet >= 0 && onglet < NombreOnglets ? m_ecrans[onglet].get() : nullptr;
}

void TFicheApp::ChangerOnglet(int index)
{
    // Raised around the change so that ongletChange, which QTabWidget calls synchronously, skips
    // its refresh. No signal comes when the index is already current.
    m_changementOnglet = true;
    ClasseurSaisie->setCurrentIndex(index);
    m_changementOnglet = false;
}

void TFicheApp::ongletChange(int index)
{
    if (m_changementOnglet)
        return;
    // The tab that becomes current reloads its contents, and the help context follows it.
    if (EcranSaisie *ecran = Ecran(index))
        ecran->AfficherInfos();
    MAJAideIndex();
}

// --- status bar, client filter, recent list --------------------------------

void TFicheApp::AfficherBarreEtat()
{
    // Shows the program's day from Aujourdhui() and the company name with its file only while a
    // dossier is connected on the working page.
    if (ClasseurApp->currentIndex() == PageUtilisationIndex && DataMod().EstConnecte()) {
        PanneauEtat1->setText(QLocale().toString(Aujourdhui(), QStringLiteral("dd/MM/yyyy")));
        PanneauEtat2->setText(Entreprise().Data.RaisonSociale + QStringLiteral(" - ") + DataMod().FileName);
        PanneauEtat2->show();
    } else {
        PanneauEtat1->setText(QStringLiteral("Créez une nouvelle entreprise ou ouvrez-en une existante."));
        PanneauEtat2->clear();
        PanneauEtat2->hide();
    }
}

void TFicheApp::AfficherClientFiltre(const std::optional<ClientFiltre> &client, bool reload)
{
    m_clientFiltre = client;
    // The data module carries the filter that the screens read; 0 stands for all clients.
    DataMod().IdFiltreClient = client ? client->Id : 0;
    QPalette couleurs = LibClientFiltre->palette();
    if (client) {
        LibClientFiltre->setText(client->CodeClient + QStringLiteral(" - ") + client->Nom);
        couleurs.setColor(QPalette::ButtonText, QColor(Qt::darkGreen));
    } else {
        LibClientFiltre->setText(QStringLiteral("- Filtre Client -"));
        couleurs = QPalette();
    }
    LibClientFiltre->setPalette(couleurs);
    // Search and reset swap places: search shows when there is no filter, reset when there is one.
    BtnFiltreRecherche->setVisible(!client);
    BtnFiltreReset->setVisible(client.has_value());
    // Without reload, the caller refreshes the screens itself or is about to release them.
    if (reload)
        if (EcranSaisie *ecran = Ecran(ClasseurSaisie->currentIndex()))
            ecran->AfficherInfos();
}

void TFicheApp::AfficherClientFiltre(const TClient *client, bool reload)
{
    if (!client) {
        AfficherClientFiltre(std::nullopt, reload);
        return;
    }
    // Only the id, code and name are copied, so the filter does not depend on the TClient
    // outliving it.
    AfficherClientFiltre(ClientFiltre{client->Data.Id, client->Data.CodeClient, client->Data.Nom}, reload);
}

void TFicheApp::AfficherListeHistorique()
{
    ListeEntreprise->clear();
    // Rows follow the order of Historique, which OuvrirEntrepriseSelectionnee and the removal
    // action rely on; the first row is selected so one is always ready to open.
    for (const EntreeHistorique &e : Parametres().Historique)
        ListeEntreprise->addItem(e.RaisonSociale);
    if (ListeEntreprise->count() > 0)
        ListeEntreprise->setCurrentRow(0);
}

void TFicheApp::VerifierHistoriqueDossierRecent()
{
    Parametres().VerifierHistoriqueDossierRecent();
}

void TFicheApp::AjouterHistoriqueDossierRecent()
{
    Parametres().AjouterHistoriqueDossierRecent(Entreprise().Data.RaisonSociale, DataMod().FileName);
}

void TFicheApp::SupprimerHistoriqueDossierRecent(int index)
{
    Parametres().SupprimerHistoriqueDossierRecent(index);
}

void TFicheApp::SetNomFichierEnCours(const QString &valeur)
{
    // The same name twice leaves the title untouched.
    if (valeur == FNomFichierEnCours)
        return;
    FNomFichierEnCours = valeur;
    QString legende = FCaption;
    if (!valeur.isEmpty()) {
        // Only the part after the last '\\' or ':' goes in brackets: "a\\b\\c.qzm" gives
        // "[c.qzm]". A company name containing neither character stays whole, because both
        // searches return -1 and mid(0) keeps everything.
        const qsizetype separateur = qMax(valeur.lastIndexOf(QChar('\\')), valeur.lastIndexOf(QChar(':')));
        legende += QStringLiteral(" [") + valeur.mid(separateur + 1) + QChar(']');
    }
    setWindowTitle(legende);
}

// --- dossiers ---------------------------------------------------------------

bool TFicheApp::OuvrirDossier(const QString &fichier)
{
    // The free function opens the dossier into the data module, asks for the password through the
    // callback, and receives the state of the automatic-opening box.
    if (!::OuvrirDossier(fichier, demandeMotDePasse(), CocheAutoLog->isChecked())) {
        // A dossier shown before stays shown only when it is still the open one.
        if (!dossierAffiche()) {
            FermerFicheSaisie();
            AfficherAccueilApplication();
        }
        return false;
    }
    try {
        // Showing the dossier can throw. The screens are then released, the home page is shown and
        // RollBackSave is called with the file and the error text.
        SetNomFichierEnCours(Entreprise().Data.RaisonSociale);
        AfficherUtilisationApplication();
    } catch (const std::exception &e) {
        FermerFicheSaisie();
        AfficherAccueilApplication();
        RollBackSave(fichier, QString::fromUtf8(e.what()));
        return false;
    }
    // The parameters are written only after a successful open.
    ecrireParametres();
    return true;
}

void TFicheApp::OuvrirEntrepriseSelectionnee()
{
    const int ligne = ListeEntreprise->currentRow();
    // Checked against Historique, so an empty list or a row out of range does nothing.
    if (ligne < 0 || ligne >= Parametres().Historique.size())
        return;
    OuvrirDossier(Parametres().Historique[ligne].Chemin);
}

void TFicheApp::AutreEntreprise()
{
    QString fichier;
    if (!OuvrirFichier(Parametres().RepertoireDossier, fichier, ExtensionDossier, QStringLiteral("Ouvrir un dossier"),
                       FiltreDossier))
        return;
    // The open itself puts the dossier at the top of the recent list.
    OuvrirDossier(fichier);
}

void TFicheApp::NouvelleEntreprise()
{
    // The wizard fills a new TEntreprise held by the data module; a cancelled wizard drops it
    // again, so no company is left set.
    InitialisationBase();
    DataMod().Entreprise = std::make_unique<TEntreprise>();
    if (!AssistantCreationEntreprise(*DataMod().Entreprise, m_pilotes)) {
        DataMod().Entreprise.reset();
        return;
    }
    CreerDossierEntreprise();
}

bool TFicheApp::CreerDossierEntreprise()
{
    // FinAttente closes the wait box on every return below, and only if it was opened.
    const bool attente = messages().ouvrirAttente(QStringLiteral("Création de la base..."));
    struct FinAttente
    {
        bool active;
        ~FinAttente()
        {
            if (active)
                messages().fermerAttente();
        }
    } finAttente{attente};

    // The dossier gets its own folder, named after the cleaned company name, under the folder last
    // used.
    const QString nom = NettoyerNomFichier(Entreprise().Data.RaisonSociale);
    const QString dossier = DevelopperChemin(AvecBarre(Parametres().RepertoireDossier) + nom + QStringLiteral("\\"));
    if (!QDir().mkpath(NormaliserSeparateurs(dossier))) {
        MessageErreur(QStringLiteral("Vous n'avez pas les droits administrateurs pour créer le dossier a l'emplacement "
                                     "selectionné"),
                      QStringLiteral("Droits d'écriture"));
        return false;
    }
    // The proposed file name; the save box may change both the name and the folder.
    QString fichier = nom + QChar('.') + ExtensionDossier;
    if (!EnregistrerFichier(dossier, fichier, ExtensionDossier, QStringLiteral("Enregistrer le dossier"), FiltreDossier))
        return false;
    // The chosen folder becomes the default for the next creation or open, even if creating the
    // dossier then fails.
    Parametres().RepertoireDossier = AvecBarre(QFileInfo(NormaliserSeparateurs(fichier)).absolutePath());
    // On failure, a dossier that was shown before and is still open stays on screen; otherwise the
    // window returns to the home page.
    if (!CreerEtOuvrirDossier(fichier, demandeMotDePasse())) {
        if (!dossierAffiche()) {
            FermerFicheSaisie();
            AfficherAccueilApplication();
        }
        return false;
    }
    SetNomFichierEnCours(Entreprise().Data.RaisonSociale);
    AfficherUtilisationApplication();
    ecrireParametres();
    return true;
}

void TFicheApp::SauvegarderSous()
{
    // Proposes the current file's name, in the last dossier folder used.
    QString fichier = QFileInfo(NormaliserSeparateurs(DataMod().FileName)).fileName();
    if (!EnregistrerFichier(Parametres().RepertoireDossier, fichier, ExtensionDossier,
                            QStringLiteral("Enregistrer le dossier"), FiltreDossier))
        return;
    ::SauvegarderSous(fichier);
}

void TFicheApp::FermerEtRevenirAccueil()
{
    // The filter is cleared without a reload because the screens are released next, before the
    // dossier they read is closed.
    AfficherClientFiltre(std::nullopt, false);
    SetNomFichierEnCours(QString());
    FermerFicheSaisie();
    FermerDossier();
    AfficherAccueilApplication();
    ecrireParametres();
}

void TFicheApp::ChangerMotDePasse()
{
    TEntreprise &entreprise = Entreprise();
    QString motDePasse;
    // The first argument tells the box whether the company has no password yet.
    if (!SaisirNouveauMotDePasse(entreprise.Data.MotDePasse.isEmpty(), motDePasse))
        return;
    const QString ancien = entreprise.Data.MotDePasse;
    // An empty entry removes the password; any other entry is stored only as its hash.
    entreprise.Data.MotDePasse = motDePasse.isEmpty() ? QString() : HacherMotDePasse(motDePasse);
    if (!entreprise.Sauvegarder()) {
        entreprise.Data.MotDePasse = ancien; // what the dossier still holds
        MessageErreur(QStringLiteral("Le mot de passe n'a pas pu être enregistré : il n'a pas été changé."),
                      QStringLiteral("Mot de passe"));
        return;
    }
    MessageInformation(QStringLiteral("Mot de passe"), QStringLiteral("Votre mot de passe a été changé."));
}

void TFicheApp::InformationsEntreprise()
{
    // The title and status bar are updated only when the window returns true.
    if (!AfficherParamEntreprise(m_pilotes))
        return;
    SetNomFichierEnCours(Entreprise().Data.RaisonSociale);
    AfficherBarreEtat();
}

void TFicheApp::OuvrirRepertoireEditions()
{
    // The editions folder is the company's invoices folder, expanded before it is opened.
    if (!OuvrirAvecProgramme(DevelopperChemin(Entreprise().Data.RepertoireFactures)))
        erreurExecute();
}

void TFicheApp::OuvrirRepertoireDossier()
{
    // Does nothing unless a dossier is shown; the folder opened is the one holding the data
    // module's file.
    if (!dossierAffiche())
        return;
    if (!OuvrirAvecProgramme(QFileInfo(NormaliserSeparateurs(DataMod().FileName)).absolutePath()))
        erreurExecute();
}

void TFicheApp::VerificationEnModeAdmin()
{
    // Runs only in administrator mode with a connected dossier.
    if (!m_modeAdmin || !DataMod().EstConnecte())
        return;
    ArrayEcheance echeances;
    QSet<qint64> documents;
    try {
        Occupation occupe;
        // Every due date and every FACTURE id are loaded first; an SQL error ends the check
        // silently, with nothing deleted.
        echeances = ChargerEcheances(ClauseSQL("Select * from ECHEANCE"));
        // Only whether a document exists matters: its identifiers are enough.
        QSqlQuery requete = DataMod().OuvrirRequete(ClauseSQL("Select Id from FACTURE"));
        while (requete.next())
            documents.insert(requete.value(0).toLongLong());
    } catch (const ErreurSQL &) {
        return;
    }
    for (const auto &echeance : echeances) {
        const RDataEcheance &d = echeance->Data;
        // A zero reference means none. Both the invoice and the quote reference are looked up
        // among the FACTURE ids, and a due date is offered for deletion when either is missing.
        const bool factureAbsente = d.REF_Facture != 0 && !documents.contains(d.REF_Facture);
        const bool devisAbsent = d.REF_Devis != 0 && !documents.contains(d.REF_Devis);
        if (!factureAbsente && !devisAbsent)
            continue;
        const QString texte = QStringLiteral("Erreur sur l'échéance du ") + d.DateEcheance.toDate().toString(QStringLiteral("dd/MM/yyyy"))
            + QChar(' ') + d.NumeroFacture + QStringLiteral(" de ") + MontantDeviseDecimales(d.Montant) + QStringLiteral(" (")
            + (d.EcheanceReglee ? QString() : QStringLiteral("Non-")) + QStringLiteral("Réglée), souhaitez-vous la supprimer ?");
        // Oui logs the due date's debug text, then deletes it; Non moves on to the next; any other
        // answer stops the whole check.
        switch (Question(QStringLiteral("Echeance"), texte, true, true)) {
        case mrOui:
            JournalErreur(QStringLiteral("ECHEANCE - VerificationEnModeAdmin"), echeance->getDebugLog());
            echeance->Supprimer();
            break;
        case mrNon:
            break;
        default:
            return;
        }
    }
}

// --- events ---------------------------------------------------------------

void TFicheApp::showEvent(QShowEvent *evenement)
{
    QMainWindow::showEvent(evenement);
    // Only on the first show, the first command-line argument is opened, and only if it is an
    // existing file; the other arguments are left alone.
    if (!m_premierAffichage)
        return;
    m_premierAffichage = false;
    if (!m_arguments.isEmpty() && fichierExiste(m_arguments.constFirst()))
        OuvrirDossier(m_arguments.constFirst());
}

void TFicheApp::changeEvent(QEvent *evenement)
{
    QMainWindow::changeEvent(evenement);
    // Only the first activation counts; the flag is cleared before queuing, so a second activation
    // cannot queue the work again.
    if (evenement->type() != QEvent::ActivationChange || !isActiveWindow() || !FFirstActivate)
        return;
    FFirstActivate = false;
    // Later, so that the window is drawn before the dossier opens.
    QMetaObject::invokeMethod(this, &TFicheApp::premiereActivation, Qt::QueuedConnection);
}

void TFicheApp::premiereActivation()
{
    // Draws the window now, so it is complete while the dossier opens.
    repaint();
    const QString fichier = Parametres().AutoLogFileName;
    if (fichierExiste(fichier)) {
        ClasseurApp->setCurrentIndex(PageUtilisationIndex);
        // The open is made with the automatic-opening box ticked, so the dossier stays automatic.
        CocheAutoLog->setChecked(true);
        OuvrirDossier(fichier);
    } else {
        // A file that is no longer there is forgotten as the automatic dossier.
        Parametres().AutoLogFileName.clear();
    }
}

void TFicheApp::closeEvent(QCloseEvent *evenement)
{
    // Closing always asks; any answer other than Oui keeps the window open.
    if (QuestionApp(QStringLiteral("Etes-vous sûr de vouloir quitter l'application ?"), true, true) == mrOui)
        evenement->accept();
    else
        evenement->ignore();
}

void TFicheApp::keyPressEvent(QKeyEvent *evenement)
{
    // Remembers that an Enter press reached this window; auto-repeats are ignored.
    if ((evenement->key() == Qt::Key_Return || evenement->key() == Qt::Key_Enter) && !evenement->isAutoRepeat())
        m_entreeEnfoncee = true;
    QMainWindow::keyPressEvent(evenement);
}

void TFicheApp::keyReleaseEvent(QKeyEvent *evenement)
{
    const bool entree = evenement->key() == Qt::Key_Return || evenement->key() == Qt::Key_Enter;
    // Only an Enter pressed here counts: the release of the one that closed a box must not reopen.
    if (entree && !evenement->isAutoRepeat() && std::exchange(m_entreeEnfoncee, false)
        && ClasseurApp->currentIndex() == PageAccueilIndex) {
        // On the home page, releasing Enter opens the selected recent dossier.
        OuvrirEntrepriseSelectionnee();
        return;
    }
    QMainWindow::keyReleaseEvent(evenement);
}

void TFicheApp::dragEnterEvent(QDragEnterEvent *evenement)
{
    // Accepts only URL drags, and only while dropping is on, which is on the home page.
    if (acceptDrops() && evenement->mimeData()->hasUrls())
        evenement->acceptProposedAction();
}

void TFicheApp::dropEvent(QDropEvent *evenement)
{
    if (!acceptDrops() || ClasseurApp->currentIndex() != PageAccueilIndex || !evenement->mimeData()->hasUrls())
        return;
    evenement->acceptProposedAction();
    QStringList fichiers;
    for (const QUrl &url : evenement->mimeData()->urls())
        if (url.isLocalFile())
            fichiers << url.toLocalFile().left(256);
    for (const QString &fichier : fichiers)
        OuvrirDossier(fichier);
}

bool TFicheApp::eventFilter(QObject *objet, QEvent *evenement)
{
    // A double-click on the status bar or on a panel opens the dossier's folder and goes no
    // further.
    if (evenement->type() == QEvent::MouseButtonDblClick
        && (objet == BarreEtat || objet == PanneauEtat1 || objet == PanneauEtat2)) {
        OuvrirRepertoireDossier();
        return true;
    }
    return QMainWindow::eventFilter(objet, evenement);
}
