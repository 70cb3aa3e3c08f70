/*
 * Builds the client list window and the small dialog that picks the maximum length of client
 * accounts. In the list window, a grid with a tick column holds every client, and an embedded
 * client pane shows the current row. The grid model owns each TClient through definirObjet, and
 * the pane displays pointers into those rows. Row changes go through TSynchroDetail, which settles
 * unsaved pane edits before the pane moves on. The pane's signals flow back: clientModifie
 * refreshes a row's cells, and clientEnregistre either refreshes a row or adopts a client the pane
 * created itself.
 */
#include "company/ui/FicheSaisieListeClient.h"

#include "common/ui/ElementsListe.h"
#include "common/ui/BoutonsConfirmation.h"
#include "common/ui/SynchroDetail.h"

#include "common/Messages.h"
#include "common/ui/Grille.h"
#include "listio/ui/ExportTableau.h"
#include "company/Entreprise.h"
#include "company/Numerotation.h"
#include "company/ui/FicheDetailFamille.h"
#include "company/ui/FicheSaisieClient.h"
#include "storage/DataMod.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

// --- search box ----------------------------------------------------------------

// --- client list ---------------------------------------------------------------

namespace {

QList<ColonneGrille> colonnesListe()
{
    // Column order is Sel, Code, Nom, Code postal, Ville, Téléphone, Famille; the Col* indexes
    // used in remplirLigne, ajouterClient and Supprimer address these positions.
    return {{QStringLiteral("Sel"), TypeColonne::Case, 30},
            {QStringLiteral("Code"), TypeColonne::Texte, 80},
            {QStringLiteral("Nom"), TypeColonne::Texte, 200},
            {QStringLiteral("Code postal"), TypeColonne::Texte, 75},
            {QStringLiteral("Ville"), TypeColonne::Texte, 140},
            {QStringLiteral("Téléphone"), TypeColonne::Texte, 100},
            {QStringLiteral("Famille"), TypeColonne::Texte, 100}};
}

} // namespace

TFicheSaisieListeClient::TFicheSaisieListeClient(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFicheSaisieListeClient"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    construire();
    // Runs before any Charger, so the title reads "(0)" until the grid is filled.
    majLegende();
}

TFicheSaisieListeClient::~TFicheSaisieListeClient()
{
    // The rows go before the pane that points into them: nothing may reach this
    // window's handlers once its own members are gone.
    disconnect(Grille, nullptr, this, nullptr);
    disconnect(Fiche, nullptr, this, nullptr);
}

void TFicheSaisieListeClient::construire()
{
    auto *principal = new QVBoxLayout(this);
    auto *corps = new QHBoxLayout;
    principal->addLayout(corps, 1);

    auto *gauche = new QVBoxLayout;
    corps->addLayout(gauche, 1);

    const BarreActionsListe actions =
        CreerBarreActionsListe(this, QStringLiteral("Dupliquer le client"), QStringLiteral("Supprimer le client sélectionné"));
    BoutonNouveau = actions.Nouveau;
    BoutonDupliquer = actions.Dupliquer;
    BoutonSupprimer = actions.Supprimer;
    BoutonParametres = actions.Parametres;
    BoutonDetail = actions.Detail;
    gauche->addLayout(actions.Ligne);

    Grille = new TGrille(colonnesListe(), QStringLiteral("TableauClient"), this);
    Grille->setObjectName(QStringLiteral("Grille"));
    // The search bar works on the grid built just above; Charger calls Actualiser after each
    // reload.
    Recherche = new TBarreRecherche(*Grille, this);
    gauche->addWidget(Recherche);
    gauche->addWidget(Grille, 1);

    Fiche = new TFicheSaisieClient(this);
    Fiche->DefinirIntegre(true);
    corps->addWidget(Fiche);

    auto *bas = new QHBoxLayout;
    bas->addStretch();
    BoutonFermer = new QPushButton(QStringLiteral("Fermer"), this);
    BoutonFermer->setObjectName(QStringLiteral("BoutonFermer"));
    bas->addWidget(BoutonFermer);
    principal->addLayout(bas);
    // Enter belongs to the fields and the grid, never to a button of the list.
    for (QPushButton *b : {BoutonNouveau, BoutonDupliquer, BoutonSupprimer, BoutonDetail, BoutonFermer})
        b->setAutoDefault(false);

    auto *parametres = new QMenu(BoutonParametres);
    ActionImporterExporter = parametres->addAction(QStringLiteral("Importer / exporter"));
    // Import / export is shown but stays disabled; the other two entries are wired further down.
    ActionImporterExporter->setEnabled(false);
    ActionRenommerFamille = parametres->addAction(QStringLiteral("Renommer une famille"));
    ActionLongueurComptes = parametres->addAction(QStringLiteral("Modifier la longueur des comptes clients"));
    BoutonParametres->setMenu(parametres);

    // The pop-up for ticking works on the ColSel column; only its Exporter entry is enabled and
    // connected here.
    const ActionsCoches coches = InstallerMenuCoches(*Grille, ColSel, this);
    ActionCocherTout = coches.CocherTout;
    ActionDecocherTout = coches.DecocherTout;
    ActionInverser = coches.Inverser;
    ActionExporter = coches.Exporter;
    ActionExporter->setEnabled(true);
    connect(ActionExporter, &QAction::triggered, this, [this] { ExporterTableau(Grille, QStringLiteral("Liste des clients")); });
    // Lets eventFilter see the grid's key presses before the view handles them.
    Grille->vue().installEventFilter(this);

    connect(BoutonNouveau, &QPushButton::clicked, this, &TFicheSaisieListeClient::Nouveau);
    connect(BoutonDupliquer, &QPushButton::clicked, this, &TFicheSaisieListeClient::Dupliquer);
    connect(BoutonSupprimer, &QPushButton::clicked, this, &TFicheSaisieListeClient::Supprimer);
    connect(BoutonDetail, &QPushButton::clicked, this, &TFicheSaisieListeClient::BasculerDetail);
    connect(BoutonFermer, &QPushButton::clicked, this, &TFicheSaisieListeClient::reject);
    connect(ActionRenommerFamille, &QAction::triggered, this, &TFicheSaisieListeClient::RenommerFamille);
    connect(ActionLongueurComptes, &QAction::triggered, this, &TFicheSaisieListeClient::ModifierLongueurComptes);

    // The pane's link to the grid: whether a row holds a client, how to show a row, whether the
    // pane has unsaved changes, how to save them, and the warning text used when it does.
    m_synchro = std::make_unique<TSynchroDetail>(
        *Grille, this,
        TSynchroDetail::Volet{[this](int ligne) { return ClientLigne(ligne) != nullptr; },
                              [this](int ligne) { Fiche->AfficherInfos(ClientLigne(ligne), false); },
                              [this] { return Fiche->Modifie(); }, [this] { return Fiche->EnregistrerModif(); },
                              QStringLiteral("Le client a été modifié !")});
    // Row changes go through the synchro, so pending pane edits are settled before the pane shows
    // another client.
    connect(Grille, &TGrille::ligneCouranteChangee, this, [this](int ligne) { m_synchro->LigneCouranteChangee(ligne); });
    connect(Fiche, &TFicheSaisieClient::clientModifie, this, &TFicheSaisieListeClient::clientModifie);
    connect(Fiche, &TFicheSaisieClient::clientEnregistre, this, &TFicheSaisieListeClient::clientEnregistre);
    // The pane's previous and next requests move the grid selection by one row, with the same
    // synchro checks.
    connect(Fiche, &TFicheSaisieClient::demandePrecedent, this, [this] { m_synchro->DeplacerSelection(-1); });
    connect(Fiche, &TFicheSaisieClient::demandeSuivant, this, [this] { m_synchro->DeplacerSelection(1); });

    resize(1400, 700);
}

int TFicheSaisieListeClient::NombreClients() const
{
    return Grille->modele().nombreLignes();
}

TClient *TFicheSaisieListeClient::ClientLigne(int ligne) const
{
    // The returned client is owned by the row; callers such as the synchro's first callback treat
    // null as a row without a client.
    return Grille->modele().objet<TClient>(ligne);
}

void TFicheSaisieListeClient::majLegende()
{
    // With 42 rows the title becomes "Liste des clients (42)".
    setWindowTitle(QStringLiteral("Liste des clients (") + QString::number(NombreClients()) + QChar(')'));
}

// ColSel is not written here, so a ticked row keeps its tick when its cells are refreshed.
void TFicheSaisieListeClient::remplirLigne(int ligne, const TClient &client)
{
    TModeleGrille &m = Grille->modele();
    const RDataClient &d = client.Data;
    m.definirValeur(ligne, ColCode, d.CodeClient);
    m.definirValeur(ligne, ColNom, d.Nom);
    m.definirValeur(ligne, ColCodePostal, d.CodePostal);
    m.definirValeur(ligne, ColVille, d.Ville);
    m.definirValeur(ligne, ColTelephone, d.Telephone);
    m.definirValeur(ligne, ColFamille, d.Famille);
}

// The cells are filled from the client before ownership moves into the row, because the pointer is
// empty after the move.
int TFicheSaisieListeClient::ajouterClient(std::unique_ptr<TClient> client)
{
    TModeleGrille &m = Grille->modele();
    const int ligne = m.ajouterLigne();
    m.definirValeur(ligne, ColSel, false);
    remplirLigne(ligne, *client);
    m.definirObjet(ligne, std::move(client));
    return ligne;
}

int TFicheSaisieListeClient::ligneDuClient(const TClient *client) const
{
    // Rows are matched by object address, not by Id, so only the object a row owns matches; null
    // or an unknown client gives -1.
    if (!client)
        return -1;
    return Grille->modele().chercherObjet<TClient>([client](const TClient &c) { return &c == client; });
}

void TFicheSaisieListeClient::Charger()
{
    {
        // With the synchro suspended, clearing and refilling the grid shows nothing in the pane
        // and asks no save question. The flag and the update guard from miseAJour both end with
        // this block.
        QScopedValueRollback garde(m_synchro->Suspendu, true);
        TModeleGrille &m = Grille->modele();
        auto maj = m.miseAJour();
        m.vider();
        for (auto &client : RecupererClients())
            ajouterClient(std::move(client));
    }
    // Runs after the guards are released, so the title, the search and the pane's first row see
    // the final list.
    majLegende();
    Recherche->Actualiser();
    m_synchro->AfficherPremiere();
}

void TFicheSaisieListeClient::clientModifie(TClient *client)
{
    const int ligne = ligneDuClient(client);
    // A client that no row owns, such as the pane's own new one, leaves the grid untouched.
    if (ligne >= 0)
        remplirLigne(ligne, *client);
}

void TFicheSaisieListeClient::clientEnregistre(TClient *client)
{
    // When the pane holds a row's client, only that row is refreshed. Otherwise the pane's own new
    // client is taken from it and appended.
    if (!Fiche->ClientPropre()) {
        clientModifie(client);
        return;
    }
    // The pane's own new client was created: it joins the list.
    const int ligne = ajouterClient(Fiche->CederClient());
    majLegende();
    // LigneAffichee is set before selecting, so the synchro treats the new row as already shown
    // and does not reload it or ask a question.
    m_synchro->LigneAffichee = ligne;
    m_synchro->SelectionnerSansQuestion(ligne);
    // The pane is pointed at the object the row now owns, in place of the client it gave up.
    Fiche->AfficherInfos(ClientLigne(ligne), false);
}

void TFicheSaisieListeClient::Nouveau()
{
    // The new client is entered in the separate client window on a local object; its copy joins
    // the list only when that window returns true.
    TClient client;
    if (!AfficherFicheClient(client, true))
        return;
    const int ligne = ajouterClient(std::make_unique<TClient>(client));
    majLegende();
    // Selecting through the grid goes through the usual synchro path, which moves the pane to the
    // new row.
    Grille->selectionnerLigne(ligne);
}

void TFicheSaisieListeClient::Dupliquer()
{
    const TClient *source = ClientLigne(Grille->ligneCourante());
    // Nothing happens when no row is current or when the user cancels settling the pane's pending
    // edits.
    if (!source || !m_synchro->ResoudreModifications())
        return;
    std::unique_ptr<TClient> copie = source->Clone();
    // The copy gets Id 0 and the next client code, so it is saved apart from its source. When
    // VerifierNumero rejects that code, it is passed to MemoriserCodeClient.
    copie->Data.Id = 0;
    copie->Data.CodeClient = ProchainCodeClient();
    if (!copie->VerifierNumero(true))
        MemoriserCodeClient(copie->Data.CodeClient, true);
    // If saving fails, the copy is dropped and the list stays unchanged.
    if (!copie->Sauvegarder()) {
        MessageErreurApp(QStringLiteral("L'enregistrement a échoué : la copie du client n'a pas été enregistrée (le détail est dans Debug.txt)."));
        return;
    }
    const int ligne = ajouterClient(std::move(copie));
    majLegende();
    // The new row is selected without a question, then shown explicitly in the pane.
    m_synchro->SelectionnerSansQuestion(ligne);
    m_synchro->AfficherLigne(ligne);
}

void TFicheSaisieListeClient::Supprimer()
{
    // Only ticked rows are deleted, never just the current row; with 3 ticked, the text asks about
    // "les 3 clients sélectionnés".
    const QList<int> lignes = Grille->lignesCochees(ColSel);
    if (lignes.isEmpty())
        return;
    const QString texte = lignes.size() == 1
        ? QStringLiteral("Etes-vous sûr de vouloir supprimer le client sélectionné ?")
        : QStringLiteral("Etes-vous sûr de vouloir supprimer les ") + QString::number(lignes.size())
            + QStringLiteral(" clients sélectionnés ?");
    if (Question(QStringLiteral("Suppression"), texte, true, true) != mrOui)
        return;

    // Each ticked client is deleted through its own Supprimer, and the synchro removes the rows.
    m_synchro->SupprimerLignes<TClient>(lignes, [](TClient &client) { return client.Supprimer(); });
    majLegende();
}

void TFicheSaisieListeClient::RenommerFamille()
{
    // The grid shows each client's family, so a reload follows a successful rename.
    if (AfficherFicheDetailFamille())
        Charger();
}

void TFicheSaisieListeClient::ModifierLongueurComptes()
{
    TFicheLongueurComptesClients fiche(this);
    if (fiche.exec() != QDialog::Accepted)
        return;
    const int longueur = fiche.LongueurChoisie();
    // 0 comes back when the combo has no entry selected, and nothing changes.
    if (longueur <= 0)
        return;
    // Counts the clients whose accounting entry would collide at the new length. When there is at
    // least one, only a "Oui" to the warning lets the change go on.
    const int doublons = DataMod().NbrClientPosteComptableIdentique(longueur);
    if (doublons > 0
        && QuestionAvertissement(QStringLiteral("Doublon sur les comptes clients"),
                                 QStringLiteral("Attention la modification de masse entrainera le doublon de poste "
                                                "comptable sur ")
                                     + QString::number(doublons)
                                     + QStringLiteral(" clients, êtes-vous certain de vouloir continuer ?"),
                                 true, false)
               != mrOui)
        return;
    // The new length is applied to the stored accounts, then the list is reloaded so the codes
    // shown match.
    DataMod().LongueurMaxPosteClient(longueur);
    Charger();
}

bool TFicheSaisieListeClient::DetailVisible() const
{
    // isHidden reflects the pane's own hidden state, while isVisible would also be false whenever
    // the dialog itself is not shown.
    return !Fiche->isHidden();
}

void TFicheSaisieListeClient::BasculerDetail()
{
    // Both widths are taken before toggling. With a 1400-wide window and a 500-wide pane, hiding
    // gives 900, and showing again gives 1400.
    const int largeur = Fiche->width();
    const int avant = width();
    const bool montrer = !DetailVisible();
    Fiche->setVisible(montrer);
    BoutonDetail->setText(montrer ? QStringLiteral("Détail <<") : QStringLiteral("Détail >>"));
    // The window's minimum width follows the pane only once the layout has run.
    layout()->activate();
    resize(montrer ? avant + largeur : avant - largeur, height());
}

bool TFicheSaisieListeClient::eventFilter(QObject *objet, QEvent *evenement)
{
    // No cell of this list has an editor: Insert and Delete always act on the clients.
    if (objet == &Grille->vue() && evenement->type() == QEvent::KeyPress) {
        const auto *touche = static_cast<QKeyEvent *>(evenement);
        // Only the bare keys are taken; with Shift, Ctrl or another modifier, Insert and Delete
        // reach the view as usual.
        if (touche->modifiers() == Qt::NoModifier && touche->key() == Qt::Key_Insert) {
            Nouveau();
            return true;
        }
        if (touche->modifiers() == Qt::NoModifier && touche->key() == Qt::Key_Delete) {
            Supprimer();
            return true;
        }
    }
    return QDialog::eventFilter(objet, evenement);
}

void TFicheSaisieListeClient::reject()
{
    // Closing must not lose what the pane holds.
    if (!m_synchro->ResoudreModifications())
        return;
    // Reached only once the pane's edits are saved or dropped, so a cancelled question keeps the
    // window open.
    QDialog::reject();
}

// --- account length ----------------------------------------------------------------

TFicheLongueurComptesClients::TFicheLongueurComptesClients(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFicheLongueurComptesClients"));
    setWindowTitle(QStringLiteral("Modification des comptes clients"));
    auto *principal = new QVBoxLayout(this);
    principal->addWidget(new QLabel(QStringLiteral("Modifier les comptes clients existants"), this));

    auto *ligne = new QHBoxLayout;
    Longueur = new QComboBox(this);
    Longueur->setObjectName(QStringLiteral("Longueur"));
    // The stored length picks the entry; a length not in this list gives index -1, so no entry is
    // selected.
    Longueur->addItems({"6", "8", "10", "11", "12", "14", "15"});
    Longueur->setCurrentIndex(
        Longueur->findText(QString::number(Entreprise().Data.LongeurMaxPosteComptableClient)));
    auto *libelle = new QLabel(QStringLiteral("Longueur max"), this);
    libelle->setBuddy(Longueur);
    ligne->addWidget(libelle);
    ligne->addWidget(Longueur, 1);
    principal->addLayout(ligne);

    // Enter confirms this dialog.
    const BoutonsConfirmation boutons = CreerBoutonsConfirmation(this, QStringLiteral("Valider"), ToucheEntree::Confirme);
    BoutonValider = boutons.Confirmer;
    BoutonAnnuler = boutons.Annuler;
    principal->addLayout(boutons.Ligne);
    connect(BoutonValider, &QPushButton::clicked, this, &QDialog::accept);
    connect(BoutonAnnuler, &QPushButton::clicked, this, &QDialog::reject);
}

int TFicheLongueurComptesClients::LongueurChoisie() const
{
    // With "10" selected the result is 10; with no entry selected it is 0.
    return Longueur->currentIndex() < 0 ? 0 : Longueur->currentText().toInt();
}

void AfficherListeClients()
{
    // The window is modal over the active window, and Charger fills it before exec.
    TFicheSaisieListeClient fiche(QApplication::activeWindow());
    fiche.Charger();
    fiche.exec();
}
