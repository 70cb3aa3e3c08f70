/*
 * A modal article list with two tabs, plus a smaller dialog for picking articles. On the first
 * tab, a grid holds one row per article, and each row's model entry owns its TArticle. A search
 * bar filters the grid, and an embedded TFicheSaisieArticle pane shows the current row. m_synchro
 * (a TSynchroDetail) sits between grid and pane: row changes, moves, deletions and closing all go
 * through it so that unsaved pane edits are resolved first. Bulk changes either edit clones of the
 * ticked articles and copy their data back, or change the store through DataMod and reload the
 * grid. The second tab forwards its buttons to a TGrilleCategories. Charger must be called after
 * construction, because the constructors leave every grid empty.
 */
#include "company/ui/FicheSaisieListeArticle.h"

#include "common/ui/ElementsListe.h"
#include "common/ui/BoutonsConfirmation.h"
#include "common/ui/BarreRecherche.h"
#include "common/ui/SynchroDetail.h"
#include "company/ui/FicheDetailFamille.h"

#include "common/Messages.h"
#include "common/Nombres.h"
#include "common/ui/Grille.h"
#include "listio/ui/ExportTableau.h"
#include "company/Numerotation.h"
#include "company/Entreprise.h"
#include "company/ListesReference.h"
#include "company/ui/FicheDetailModificationGroupe.h"
#include "company/ui/FicheSaisieArticle.h"
#include "documents/ui/GrilleCategories.h"
#include "storage/DataMod.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QShortcut>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// From this many rows on, the search runs only when asked.

QList<ColonneGrille> colonnesArticles()
{
    // Rows are filled by column index through the ColArticle* values, so adding or moving an entry
    // here means those values must move with it. "Sel" is the tick column, and "Prix HT" gets
    // neither an editor nor a total.
    return {{QStringLiteral("Sel"), TypeColonne::Case, 30},
            {QStringLiteral("Code"), TypeColonne::Texte, 80},
            {QStringLiteral("Libellé"), TypeColonne::Texte, 220},
            {QStringLiteral("Famille"), TypeColonne::Texte, 100},
            {QStringLiteral("Prix HT"), TypeColonne::Decimal, 80, EditeurColonne::Aucun, TotalColonne::Aucun},
            {QStringLiteral("Unité"), TypeColonne::Texte, 70}};
}

// Rewrites every column except the tick, so refreshing a row after a change keeps its tick state.
// It is used both to fill a new row and to redraw an existing one.
void remplirLigne(TModeleGrille &m, int ligne, const TArticle &article)
{
    const RDataArticle &d = article.Data;
    m.definirValeur(ligne, ColArticleCode, d.CodeArticle);
    m.definirValeur(ligne, ColArticleLibelle, d.Libelle);
    m.definirValeur(ligne, ColArticleFamille, d.Famille);
    // The price goes in as a QVariant of its own type rather than as text, for the Decimal column.
    m.definirValeur(ligne, ColArticlePrixHT, QVariant::fromValue(d.PrixHT));
    m.definirValeur(ligne, ColArticleUnite, d.Unite);
}

// The row is filled from `*article` before the pointer is moved into the model; the other order
// would dereference an empty pointer. From then on the model owns the article. The row index
// returned is in model order.
int ajouterLigne(TModeleGrille &m, std::unique_ptr<TArticle> article)
{
    const int ligne = m.ajouterLigne();
    m.definirValeur(ligne, ColArticleSel, false);
    remplirLigne(m, ligne, *article);
    m.definirObjet(ligne, std::move(article));
    return ligne;
}

// The guard from miseAJour lives to the end of the function, so emptying and refilling happen
// inside one model update. vider drops the previous rows together with the articles they own.
void chargerArticles(TModeleGrille &m)
{
    auto maj = m.miseAJour();
    m.vider();
    for (auto &article : RecupererArticles())
        ajouterLigne(m, std::move(article));
}

// Works in the proxy's current order, so it honours the search filter and sorting. It returns -1
// when nothing is shown, whether the list is empty or the search matched no row.
int premiereLigneVisible(const TGrille &grille)
{
    const QList<int> visibles = grille.proxy().lignesEnOrdre();
    return visibles.isEmpty() ? -1 : visibles.first();
}

} // namespace

// --- article list ------------------------------------------------------------------

TFicheSaisieListeArticle::TFicheSaisieListeArticle(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFicheSaisieListeArticle"));
    setWindowTitle(QStringLiteral("Liste des articles"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    construire();
}

TFicheSaisieListeArticle::~TFicheSaisieListeArticle()
{
    // The rows go before the pane that points into them: nothing may reach this
    // window's handlers once its own members are gone.
    disconnect(Grille, nullptr, this, nullptr);
    disconnect(Fiche, nullptr, this, nullptr);
    disconnect(Categories, nullptr, this, nullptr);
}

void TFicheSaisieListeArticle::construire()
{
    auto *principal = new QVBoxLayout(this);
    Onglets = new QTabWidget(this);
    Onglets->setObjectName(QStringLiteral("Onglets"));
    principal->addWidget(Onglets, 1);

    auto *pageArticles = new QWidget(Onglets);
    auto *corps = new QHBoxLayout(pageArticles);
    auto *gauche = new QVBoxLayout;
    corps->addLayout(gauche, 1);

    // The shared list action bar is built once, and its buttons are kept as members so they can be
    // connected below.
    const BarreActionsListe actions =
        CreerBarreActionsListe(pageArticles, QStringLiteral("Dupliquer l'article"), QStringLiteral("Supprimer l'article"));
    BoutonNouveau = actions.Nouveau;
    BoutonDupliquer = actions.Dupliquer;
    BoutonSupprimer = actions.Supprimer;
    BoutonParametres = actions.Parametres;
    BoutonDetail = actions.Detail;
    gauche->addLayout(actions.Ligne);

    // The grid keeps its column widths under "TableauArticle". The selection window reads the same
    // name, so it shows the widths chosen here.
    Grille = new TGrille(colonnesArticles(), QStringLiteral("TableauArticle"), pageArticles);
    Grille->setObjectName(QStringLiteral("Grille"));
    Grille->vue().definirColonneCoche(ColArticleSel);
    // Recherche and BoutonGO are only shortcuts to the search bar's own widgets.
    BarreRecherche = new TBarreRecherche(*Grille, pageArticles);
    Recherche = BarreRecherche->Texte;
    BoutonGO = BarreRecherche->BoutonGO;
    gauche->addWidget(BarreRecherche);
    gauche->addWidget(Grille, 1);

    Fiche = new TFicheSaisieArticle(pageArticles);
    Fiche->DefinirIntegre(true);
    corps->addWidget(Fiche);
    Onglets->addTab(pageArticles, QStringLiteral("Articles"));

    Onglets->addTab(construireCategories(), QStringLiteral("Catégories"));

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
    ActionImporterExporter->setEnabled(false);
    auto *selection = parametres->addMenu(QStringLiteral("Modification de la sélection"));
    ActionModificationSelection = selection->menuAction();
    ActionSelectionTVA = selection->addAction(QStringLiteral("Catégorie TVA"));
    ActionSelectionEvolution = selection->addAction(QStringLiteral("Evolution du prix"));
    ActionSelectionMarge = selection->addAction(QStringLiteral("Taux de marge/coef"));
    // Read once while building, so the margin action follows the company setting as it was when
    // the window opened.
    ActionSelectionMarge->setVisible(Entreprise().Data.GestionMarge);
    ActionSelectionCompte = selection->addAction(QStringLiteral("Numéro de compte comptable"));
    auto *masse = parametres->addMenu(QStringLiteral("Modification de masse"));
    ActionModificationMasse = masse->menuAction();
    ActionMasseTVA = masse->addAction(QStringLiteral("Catégorie TVA"));
    ActionMasseCompte = masse->addAction(QStringLiteral("Numéro de compte comptable"));
    // Each "sélection" action passes its kind to ModifierSelectionArticles. The two "masse"
    // actions share ModifierMasse: true means VAT, false means the ledger account.
    connect(ActionSelectionTVA, &QAction::triggered, this, [this] { ModifierSelectionArticles(ModificationArticles::TVA); });
    connect(ActionSelectionEvolution, &QAction::triggered, this, [this] { ModifierSelectionArticles(ModificationArticles::EvolutionPrix); });
    connect(ActionSelectionMarge, &QAction::triggered, this, [this] { ModifierSelectionArticles(ModificationArticles::Marge); });
    connect(ActionSelectionCompte, &QAction::triggered, this, [this] { ModifierSelectionArticles(ModificationArticles::CompteComptable); });
    connect(ActionMasseTVA, &QAction::triggered, this, [this] { ModifierMasse(true); });
    connect(ActionMasseCompte, &QAction::triggered, this, [this] { ModifierMasse(false); });
    ActionRenommerFamille = parametres->addAction(QStringLiteral("Renommer une famille"));
    BoutonParametres->setMenu(parametres);

    // The tick menu's export action is enabled here and tied to ExporterTableau, with the list's
    // title as the export name.
    const ActionsCoches coches = InstallerMenuCoches(*Grille, ColArticleSel, this);
    ActionCocherTout = coches.CocherTout;
    ActionDecocherTout = coches.DecocherTout;
    ActionInverser = coches.Inverser;
    ActionExporter = coches.Exporter;
    ActionExporter->setEnabled(true);
    connect(ActionExporter, &QAction::triggered, this, [this] { ExporterTableau(Grille, QStringLiteral("Liste des articles")); });
    // This filter on the grid's view is what lets Insert/Delete and keypad +/- reach eventFilter.
    Grille->vue().installEventFilter(this);
    // WidgetWithChildrenShortcut makes the New key sequence act only while focus is inside the
    // articles page, so it does nothing on the Catégories tab.
    auto *raccourciNouveau = new QShortcut(QKeySequence::New, pageArticles);
    raccourciNouveau->setContext(Qt::WidgetWithChildrenShortcut);
    connect(raccourciNouveau, &QShortcut::activated, this, &TFicheSaisieListeArticle::Nouveau);

    connect(BoutonNouveau, &QPushButton::clicked, this, &TFicheSaisieListeArticle::Nouveau);
    connect(BoutonDupliquer, &QPushButton::clicked, this, &TFicheSaisieListeArticle::Dupliquer);
    connect(BoutonSupprimer, &QPushButton::clicked, this, &TFicheSaisieListeArticle::Supprimer);
    connect(BoutonDetail, &QPushButton::clicked, this, &TFicheSaisieListeArticle::BasculerDetail);
    // Fermer goes through the overridden reject, so pending pane edits are settled before the
    // dialog closes.
    connect(BoutonFermer, &QPushButton::clicked, this, &TFicheSaisieListeArticle::reject);
    connect(ActionRenommerFamille, &QAction::triggered, this, &TFicheSaisieListeArticle::RenommerFamille);

    // m_synchro must exist before any row change can be signalled, because the connections below
    // dereference it. The Volet gives it, in order: whether a row holds an article, how to show a
    // row in the pane, whether the pane has changes, how to save them, and the warning text.
    m_synchro = std::make_unique<TSynchroDetail>(
        *Grille, this,
        TSynchroDetail::Volet{[this](int ligne) { return ArticleLigne(ligne) != nullptr; },
                              [this](int ligne) { Fiche->AfficherInfos(ArticleLigne(ligne)); },
                              [this] { return Fiche->Modifie(); }, [this] { return Fiche->EnregistrerModif(); },
                              QStringLiteral("L'article a été modifié !")});
    // Current-row changes are never sent to the pane directly; m_synchro decides what the pane
    // shows.
    connect(Grille, &TGrille::ligneCouranteChangee, this, [this](int ligne) { m_synchro->LigneCouranteChangee(ligne); });
    // articleModifie redraws the row. articleEnregistre also adopts a new article that the pane
    // created itself.
    connect(Fiche, &TFicheSaisieArticle::articleModifie, this, &TFicheSaisieListeArticle::articleModifie);
    connect(Fiche, &TFicheSaisieArticle::articleEnregistre, this, &TFicheSaisieListeArticle::articleEnregistre);
    // The pane's previous/next buttons move the selection one row through m_synchro.
    connect(Fiche, &TFicheSaisieArticle::demandePrecedent, this, [this] { m_synchro->DeplacerSelection(-1); });
    connect(Fiche, &TFicheSaisieArticle::demandeSuivant, this, [this] { m_synchro->DeplacerSelection(1); });

    resize(1400, 700);
}

// Counts the model's rows, including those the search currently hides.
int TFicheSaisieListeArticle::NombreArticles() const
{
    return Grille->modele().nombreLignes();
}

// Returns the article the model holds for that row. Callers such as Dupliquer and
// AppliquerModificationMasse test the result for null.
TArticle *TFicheSaisieListeArticle::ArticleLigne(int ligne) const
{
    return Grille->modele().objet<TArticle>(ligne);
}

int TFicheSaisieListeArticle::ajouterArticle(std::unique_ptr<TArticle> article)
{
    return ajouterLigne(Grille->modele(), std::move(article));
}

// Matches by object identity, not by Id or code. A clone with the same Id as a listed article
// gives -1, as does a null article.
int TFicheSaisieListeArticle::ligneDeArticle(const TArticle *article) const
{
    if (!article)
        return -1;
    return Grille->modele().chercherObjet<TArticle>([article](const TArticle &a) { return &a == article; });
}

// Suspendu stays true only inside the inner block, so emptying and refilling the model don't make
// m_synchro react. QScopedValueRollback restores the previous value before the search is reapplied
// and the first row is shown. The Catégories tab is then reloaded and its button states refreshed.
void TFicheSaisieListeArticle::Charger()
{
    {
        QScopedValueRollback garde(m_synchro->Suspendu, true);
        chargerArticles(Grille->modele());
    }
    BarreRecherche->Actualiser();
    m_synchro->AfficherPremiere();
    Categories->Charger();
    etatCategories();
}

// Articles not in the list, such as a new article still owned by the pane, find no row and are
// ignored.
void TFicheSaisieListeArticle::articleModifie(TArticle *article)
{
    const int ligne = ligneDeArticle(article);
    if (ligne >= 0)
        remplirLigne(Grille->modele(), ligne, *article);
}

// When the pane shows an article it does not own, the save was an edit of a listed row, and only
// that row is redrawn.
void TFicheSaisieListeArticle::articleEnregistre(TArticle *article)
{
    if (!Fiche->ArticlePropre()) {
        articleModifie(article);
        return;
    }
    // The pane's own new article was created: it joins the list.
    const int ligne = ajouterArticle(Fiche->CederArticle());
    // Recorded as the displayed row before the selection moves, so m_synchro knows the pane
    // already shows this row.
    m_synchro->LigneAffichee = ligne;
    m_synchro->SelectionnerSansQuestion(ligne);
    Fiche->AfficherInfos(ArticleLigne(ligne));
}

// The article is created and confirmed in the modal article window. A failed creation or a cancel
// adds nothing. Unlike Dupliquer, the selection here goes through the grid itself, not
// SelectionnerSansQuestion.
void TFicheSaisieListeArticle::Nouveau()
{
    std::unique_ptr<TArticle> article = TArticle::Creer();
    if (!article || !AfficherFicheArticle(*article, true))
        return;
    const int ligne = ajouterArticle(std::move(article));
    Grille->selectionnerLigne(ligne);
}

// A refusal to resolve the pane's pending edits stops the duplication before anything is copied.
void TFicheSaisieListeArticle::Dupliquer()
{
    const TArticle *source = ArticleLigne(Grille->ligneCourante());
    if (!source || !m_synchro->ResoudreModifications())
        return;
    std::unique_ptr<TArticle> copie = source->Clone();
    // The copy keeps the source's data but not its Id, and it gets the next article code.
    copie->Data.Id = 0;
    copie->Data.CodeArticle = ProchainCodeArticle();
    if (!copie->VerifierNumero(true))
        MemoriserCodeArticle(copie->Data.CodeArticle, true);
    // On a failed save, the copy is discarded with its unique_ptr and no row is added.
    if (!copie->Sauvegarder()) {
        MessageErreurApp(QStringLiteral("L'enregistrement a échoué : la copie de l'article n'a pas été enregistrée (le détail est dans Debug.txt)."));
        return;
    }
    const int ligne = ajouterArticle(std::move(copie));
    m_synchro->SelectionnerSansQuestion(ligne);
    m_synchro->AfficherLigne(ligne);
}

// Acts on ticked rows only; the current row alone does nothing. With three rows ticked, the
// question reads "supprimer les 3 articles sélectionnés".
void TFicheSaisieListeArticle::Supprimer()
{
    const QList<int> lignes = Grille->lignesCochees(ColArticleSel);
    if (lignes.isEmpty())
        return;
    const QString texte = lignes.size() == 1
        ? QStringLiteral("Etes-vous sûr de vouloir supprimer l'article sélectionné ?")
        : QStringLiteral("Etes-vous sûr de vouloir supprimer les ") + QString::number(lignes.size())
            + QStringLiteral(" articles sélectionnés ?");
    if (Question(QStringLiteral("Suppression"), texte, true, true) != mrOui)
        return;

    // "Annuler" on one article keeps it; the others are still dealt with.
    m_synchro->SupprimerLignes<TArticle>(lignes, [](TArticle &article) { return article.SupprimerDuCatalogue(); });
}

// A family rename can touch the Famille column of any row, so the whole list is reloaded rather
// than patched.
void TFicheSaisieListeArticle::RenommerFamille()
{
    if (AfficherFicheDetailFamille(TFicheDetailFamille::Articles))
        Charger();
}

// isHidden reflects only an explicit hide, so the answer stays right even while the dialog itself
// is not shown.
bool TFicheSaisieListeArticle::DetailVisible() const
{
    return !Fiche->isHidden();
}

// The pane's width is read before hiding so the window shrinks or grows by exactly that much and
// the grid keeps its width. For example, a 1400-wide window with a 400-wide pane becomes 1000
// wide, and 1400 again when the pane is shown.
void TFicheSaisieListeArticle::BasculerDetail()
{
    const int largeur = Fiche->width();
    if (DetailVisible()) {
        Fiche->hide();
        resize(width() - largeur, height());
        BoutonDetail->setText(QStringLiteral("Détail >>"));
    } else {
        Fiche->show();
        resize(width() + largeur, height());
        BoutonDetail->setText(QStringLiteral("Détail <<"));
    }
}

bool TFicheSaisieListeArticle::eventFilter(QObject *objet, QEvent *evenement)
{
    // No cell of this list has an editor: these keys always act on the articles.
    if (objet == &Grille->vue() && evenement->type() == QEvent::KeyPress) {
        const auto *touche = static_cast<QKeyEvent *>(evenement);
        // The keypad flag is stripped so keypad keys count as unmodified. The flag is kept
        // separately so that only the keypad's + and - act, not the main keyboard's.
        const Qt::KeyboardModifiers mods = touche->modifiers() & ~Qt::KeypadModifier;
        const bool pave = touche->modifiers().testFlag(Qt::KeypadModifier);
        if (mods == Qt::NoModifier && (touche->key() == Qt::Key_Insert || (pave && touche->key() == Qt::Key_Plus))) {
            // Insert or keypad + creates an article, and the event is consumed so the view does
            // not also handle it.
            Nouveau();
            return true;
        }
        if (mods == Qt::NoModifier && (touche->key() == Qt::Key_Delete || (pave && touche->key() == Qt::Key_Minus))) {
            Supprimer();
            return true;
        }
    }
    // Every other key and event falls through to the normal QDialog handling.
    return QDialog::eventFilter(objet, evenement);
}

// QDialog routes Escape and the window's close button here too, so every way of closing resolves
// the pane first.
void TFicheSaisieListeArticle::reject()
{
    // Closing must not lose what the pane holds.
    if (!m_synchro->ResoudreModifications())
        return;
    QDialog::reject();
}

// --- bulk changes of articles ------------------------------------------------------

QList<int> TFicheSaisieListeArticle::lignesCochees() const
{
    // Only the ticks count here: the selected row alone is not a selection.
    QList<int> lignes;
    // Only rows whose tick is actually set in the model are kept.
    for (const int l : Grille->lignesCochees(ColArticleSel))
        if (Grille->modele().estCochee(l, ColArticleSel))
            lignes << l;
    return lignes;
}

// Ticks are checked before any value is asked for, so the user never fills in a dialog for
// nothing.
void TFicheSaisieListeArticle::ModifierSelectionArticles(ModificationArticles modification)
{
    if (lignesCochees().isEmpty()) {
        MessageAvertissement(QStringLiteral("Aucune sélection"), QStringLiteral("Aucun article n'a été sélectionné."));
        return;
    }
    // valeur starts at 0 and stays 0 for the ledger account, whose choice travels in compte. A
    // cancelled TVA choice empties valeur so nothing is applied. For TVA, the chosen id travels as
    // a double.
    std::optional<double> valeur = 0;
    QString compte;
    switch (modification) {
    case ModificationArticles::TVA:
        if (const auto id = DemanderTVAGroupe())
            valeur = static_cast<double>(*id);
        else
            valeur.reset();
        break;
    case ModificationArticles::EvolutionPrix: valeur = DemanderEvolutionGroupe(); break;
    case ModificationArticles::Marge: valeur = DemanderMargeGroupe(QStringLiteral("Remplacer par")); break;
    case ModificationArticles::CompteComptable: {
        const auto index = DemanderChoixGroupe(QStringLiteral("Modification du compte comptable"), QStringLiteral("Remplacer par"),
                                               RecupererListePosteComptableVente(false), IndexPosteComptableDefaut());
        // A cancelled account choice stops here, before anything is applied.
        if (!index)
            return;
        compte = ListePosteComptable()[static_cast<size_t>(*index)]->Data.PosteComptable;
        break;
    }
    }
    if (valeur)
        AppliquerModificationArticles(modification, *valeur, compte);
}

// Ticks are read again because this can be called without ModifierSelectionArticles. The pane is
// resolved before the confirmation, which shows the number of ticked rows.
bool TFicheSaisieListeArticle::AppliquerModificationArticles(ModificationArticles modification, double valeur, const QString &compte)
{
    const QList<int> lignes = lignesCochees();
    if (lignes.isEmpty()) {
        MessageAvertissement(QStringLiteral("Aucune sélection"), QStringLiteral("Aucun article n'a été sélectionné."));
        return false;
    }
    if (!m_synchro->ResoudreModifications())
        return false;
    if (QuestionAvertissement(QStringLiteral("Modification groupée"), TexteConfirmationArticles(modification, static_cast<int>(lignes.size())))
        != mrOui)
        return false;
    // Changes are made on clones, so if ModifierArticles fails the listed articles stay untouched
    // and only raison is shown.
    ArrayArticle copies;
    for (const int l : lignes)
        copies.push_back(ArticleLigne(l)->Clone());
    QString raison;
    if (!ModifierArticles(copies, modification, valeur, compte, &raison)) {
        MessageAvertissement(QStringLiteral("Modification groupée"), raison);
        return false;
    }
    // copies[i] was cloned from lignes[i], so each result goes back to its own row. Only Data is
    // copied into the listed objects, which keep their identity for the pane.
    for (qsizetype i = 0; i < lignes.size(); ++i) {
        ArticleLigne(lignes[i])->Data = copies[static_cast<size_t>(i)]->Data;
        remplirLigne(Grille->modele(), lignes[i], *ArticleLigne(lignes[i]));
    }
    // Redisplays the current row so the pane shows the new values, not the ones it read earlier.
    m_synchro->AfficherLigne(Grille->ligneCourante());
    return true;
}

// The dialog returns the old index in first and the new one in second. Nothing happens when it is
// cancelled.
void TFicheSaisieListeArticle::ModifierMasse(bool tva)
{
    const QStringList elements = tva ? LibellesTVA(true) : RecupererListePosteComptableVente(false);
    const auto choix = DemanderChoixMasse(tva ? QStringLiteral("Modification de la catégorie de TVA") : QStringLiteral("Modification du compte comptable"),
                                          elements, tva ? IndexTVADefaut() : IndexPosteComptableDefaut());
    if (choix)
        AppliquerModificationMasse(tva, choix->first, choix->second);
}

// Mass changes act in the store through DataMod on every article with the old value, not just the
// listed ones, so the grid is reloaded afterwards.
bool TFicheSaisieListeArticle::AppliquerModificationMasse(bool tva, int ancien, int nouveau)
{
    if (!m_synchro->ResoudreModifications())
        return false;
    if (tva) {
        const TTVA *a = ListeTVA()[static_cast<size_t>(ancien)].get();
        const TTVA *n = ListeTVA()[static_cast<size_t>(nouveau)].get();
        if (QuestionAvertissement(QStringLiteral("Modification groupée"),
                                  QStringLiteral("Attention vous allez modifier tous les articles avec une TVA à ") + TauxTexte(a->Data.Taux, QStringLiteral("%"))
                                      + QStringLiteral(" pour une TVA à ") + TauxTexte(n->Data.Taux, QStringLiteral("%"))
                                      + QStringLiteral(", voulez vous continuer ?"))
            != mrOui)
            return false;
        DataMod().ModificationTVA(a->Data.Id, n->Data.Id);
    } else {
        const QString a = ListePosteComptable()[static_cast<size_t>(ancien)]->Data.PosteComptable;
        const QString n = ListePosteComptable()[static_cast<size_t>(nouveau)]->Data.PosteComptable;
        if (QuestionAvertissement(QStringLiteral("Modification groupée"), QStringLiteral("Attention vous allez modifier tous les articles avec le compte comptable ")
                                                                              + a + QStringLiteral(" pour le compte ") + n
                                                                              + QStringLiteral(", voulez vous continuer ?"))
            != mrOui)
            return false;
        DataMod().ModificationCompteComptable(a, n);
    }
    // Reloading replaces every article object, so the current article is found again by its Id
    // rather than by row or pointer.
    const qint64 affiche = ArticleLigne(Grille->ligneCourante()) ? ArticleLigne(Grille->ligneCourante())->Data.Id : 0;
    Charger();
    const int ligne = Grille->modele().chercherObjet<TArticle>([affiche](const TArticle &x) { return x.Data.Id == affiche; });
    if (ligne >= 0) {
        m_synchro->SelectionnerSansQuestion(ligne);
        m_synchro->AfficherLigne(ligne);
    }
    return true;
}

// --- tab "Catégories" --------------------------------------------------------------

QWidget *TFicheSaisieListeArticle::construireCategories()
{
    // Builds the Catégories tab, whose buttons and actions only forward to the TGrilleCategories.
    // The page is returned for addTab.
    auto *page = new QWidget(Onglets);
    auto *disp = new QVBoxLayout(page);
    auto *barre = new QHBoxLayout;
    BoutonInserer = new QToolButton(page);
    BoutonInserer->setObjectName(QStringLiteral("BoutonInserer"));
    BoutonInserer->setText(QStringLiteral("Inserer"));
    BoutonInserer->setPopupMode(QToolButton::InstantPopup);
    auto *inserer = new QMenu(BoutonInserer);
    ActionNouvelleCategorie = inserer->addAction(QStringLiteral("Nouvelle catégorie"));
    ActionArticleExistant = inserer->addAction(QStringLiteral("Article existant"));
    ActionCommentaire = inserer->addAction(QStringLiteral("Zone de commentaire"));
    BoutonInserer->setMenu(inserer);
    barre->addWidget(BoutonInserer);
    // Each push button of this bar gets autoDefault off, as on the articles page, so Enter stays
    // with the grid.
    const auto bouton = [page, barre](const QString &texte, const QString &nom) {
        auto *b = new QPushButton(texte, page);
        b->setObjectName(nom);
        b->setAutoDefault(false);
        barre->addWidget(b);
        return b;
    };
    BoutonSupprimerLigne = bouton(QStringLiteral("Supprimer la ligne sélectionnée"), QStringLiteral("BoutonSupprimerLigne"));
    BoutonMonter = bouton(QStringLiteral("Déplacer la ligne vers le haut"), QStringLiteral("BoutonMonter"));
    BoutonDescendre = bouton(QStringLiteral("Déplacer la ligne vers le bas"), QStringLiteral("BoutonDescendre"));
    BoutonReplier = bouton(QStringLiteral("Replier toutes les lignes"), QStringLiteral("BoutonReplier"));
    BoutonDeplier = bouton(QStringLiteral("Déplier toutes les lignes"), QStringLiteral("BoutonDeplier"));
    barre->addStretch();
    BoutonParametresCategories = new QToolButton(page);
    BoutonParametresCategories->setObjectName(QStringLiteral("BoutonParametresCategories"));
    BoutonParametresCategories->setText(QStringLiteral("Paramètres"));
    BoutonParametresCategories->setPopupMode(QToolButton::InstantPopup);
    auto *parametres = new QMenu(BoutonParametresCategories);
    auto *selection = parametres->addMenu(QStringLiteral("Modification de la sélection"));
    ActionMajPrix = selection->addAction(QStringLiteral("Mettre à jour les prix"));
    ActionCategoriesTVA = selection->addAction(QStringLiteral("Catégorie TVA"));
    ActionCategoriesEvolution = selection->addAction(QStringLiteral("Evolution du prix"));
    ActionCategoriesMarge = selection->addAction(QStringLiteral("Taux de marge/coef"));
    BoutonParametresCategories->setMenu(parametres);
    barre->addWidget(BoutonParametresCategories);
    BoutonDetailCategories = bouton(QStringLiteral("Détail <<"), QStringLiteral("BoutonDetailCategories"));
    disp->addLayout(barre);

    Categories = new TGrilleCategories(page);
    disp->addWidget(Categories, 1);

    connect(ActionNouvelleCategorie, &QAction::triggered, Categories, &TGrilleCategories::NouvelleCategorie);
    connect(ActionArticleExistant, &QAction::triggered, Categories, &TGrilleCategories::ArticleExistant);
    connect(ActionCommentaire, &QAction::triggered, Categories, &TGrilleCategories::NouveauCommentaire);
    connect(BoutonSupprimerLigne, &QPushButton::clicked, Categories, &TGrilleCategories::SupprimerLigne);
    connect(BoutonMonter, &QPushButton::clicked, Categories, &TGrilleCategories::Monter);
    connect(BoutonDescendre, &QPushButton::clicked, Categories, &TGrilleCategories::Descendre);
    connect(BoutonReplier, &QPushButton::clicked, Categories, [this] { Categories->ReplierTout(true); });
    connect(BoutonDeplier, &QPushButton::clicked, Categories, [this] { Categories->ReplierTout(false); });
    connect(ActionMajPrix, &QAction::triggered, this, [this] { Categories->ModifierSelection(ModificationCategories::MiseAJourPrix); });
    connect(ActionCategoriesTVA, &QAction::triggered, this, [this] { Categories->ModifierSelection(ModificationCategories::TVA); });
    connect(ActionCategoriesEvolution, &QAction::triggered, this, [this] { Categories->ModifierSelection(ModificationCategories::EvolutionPrix); });
    connect(ActionCategoriesMarge, &QAction::triggered, this, [this] { Categories->ModifierSelection(ModificationCategories::Marge); });
    // The button label is set from the grid's state after the toggle, so it always matches what
    // the grid reports.
    connect(BoutonDetailCategories, &QPushButton::clicked, this, [this] {
        Categories->AfficherDetail(!Categories->DetailVisible());
        BoutonDetailCategories->setText(Categories->DetailVisible() ? QStringLiteral("Détail <<") : QStringLiteral("Détail >>"));
    });
    // etatChange is declared on TGrilleLignesFacture and is connected through the categories grid,
    // so every state change refreshes the buttons.
    connect(Categories, &TGrilleLignesFacture::etatChange, this, &TFicheSaisieListeArticle::etatCategories);
    return page;
}

// Delete needs a selected line; moving up and down follows the grid's own answer.
void TFicheSaisieListeArticle::etatCategories()
{
    BoutonSupprimerLigne->setEnabled(Categories->LigneSelectionnee() >= 0);
    BoutonMonter->setEnabled(Categories->PeutMonter());
    BoutonDescendre->setEnabled(Categories->PeutDescendre());
}

// --- selection window --------------------------------------------------------------

TFicheSaisieListeArticleSimple::TFicheSaisieListeArticleSimple(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFicheSaisieListeArticleSimple"));
    setWindowTitle(QStringLiteral("Sélectionner un ou plusieurs articles"));
    auto *principal = new QVBoxLayout(this);

    // No section: the remembered widths are shown, but this list never changes them.
    Grille = new TGrille(colonnesArticles(), QString(), this);
    Grille->setObjectName(QStringLiteral("Grille"));
    Grille->vue().definirColonneCoche(ColArticleSel);
    // Widths are read from the section the main list saves under, so both lists show the same
    // widths.
    AppliquerLargeurs(*Grille, LireLargeursColonnes(QStringLiteral("TableauArticle")));
    BarreRecherche = new TBarreRecherche(*Grille, this);
    Recherche = BarreRecherche->Texte;
    BoutonGO = BarreRecherche->BoutonGO;
    principal->addWidget(BarreRecherche);
    principal->addWidget(Grille, 1);

    // Enter on the grid confirms through ligneActivee; in the search box it only searches.
    const BoutonsConfirmation boutons = CreerBoutonsConfirmation(this, QStringLiteral("Ajouter le(s) article(s)"), ToucheEntree::Libre,
                                                                 QStringLiteral("BoutonAjouter"));
    BoutonAjouter = boutons.Confirmer;
    BoutonAnnuler = boutons.Annuler;
    principal->addLayout(boutons.Ligne);

    // Ajouter and activating a grid row both go through confirmer.
    connect(BoutonAjouter, &QPushButton::clicked, this, &TFicheSaisieListeArticleSimple::confirmer);
    connect(BoutonAnnuler, &QPushButton::clicked, this, &QDialog::reject);
    connect(Grille, &TGrille::ligneActivee, this, &TFicheSaisieListeArticleSimple::confirmer);
    resize(700, 500);
}

// Unlike the main list, there is no pane and no synchronisation here. The search is reapplied
// first, so the row selected is the first one the search leaves visible; with none visible,
// nothing is selected.
void TFicheSaisieListeArticleSimple::Charger()
{
    chargerArticles(Grille->modele());
    BarreRecherche->Actualiser();
    const int premiere = premiereLigneVisible(*Grille);
    if (premiere >= 0)
        Grille->selectionnerLigne(premiere);
}

int TFicheSaisieListeArticleSimple::NombreArticles() const
{
    return Grille->modele().nombreLignes();
}

// Ticked rows are cloned, so the caller gets its own copies that outlive the dialog and its model.
// A ticked row without an article is skipped.
ArrayArticle TFicheSaisieListeArticleSimple::ArticlesChoisis() const
{
    ArrayArticle choisis;
    for (const int ligne : Grille->lignesCochees(ColArticleSel))
        if (const TArticle *a = Grille->modele().objet<TArticle>(ligne))
            choisis.push_back(a->Clone());
    return choisis;
}

// With no tick, confirming does nothing and the dialog stays open; the current row alone is not a
// choice.
void TFicheSaisieListeArticleSimple::confirmer()
{
    if (!Grille->lignesCochees(ColArticleSel).isEmpty())
        accept();
}

// The dialog opens on the Articles tab, and Charger runs before exec because the constructor
// leaves the grid empty.
void AfficherListeArticles()
{
    TFicheSaisieListeArticle fiche(QApplication::activeWindow());
    fiche.Onglets->setCurrentIndex(0);
    fiche.Charger();
    fiche.exec();
}

// A cancel gives an empty array. The clones are taken before the dialog is destroyed at the end of
// the function.
ArrayArticle SelectionnerArticles()
{
    TFicheSaisieListeArticleSimple fiche(QApplication::activeWindow());
    fiche.Charger();
    if (fiche.exec() != QDialog::Accepted)
        return {};
    return fiche.ArticlesChoisis();
}
