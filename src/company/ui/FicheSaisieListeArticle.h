#pragma once

#include "company/Article.h"

#include <QDialog>
#include <memory>

class QAction;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QToolButton;
class TFicheSaisieArticle;
class TBarreRecherche;
class TGrille;
class TGrilleCategories;
enum class ModificationArticles;
enum class ModificationCategories;
class TSynchroDetail;

// The columns of the article lists.
enum ColonneArticle { ColArticleSel, ColArticleCode, ColArticleLibelle, ColArticleFamille, ColArticlePrixHT, ColArticleUnite };

// The article list window: tab "Articles" with every article of the dossier in a
// grid and the article window embedded as a detail pane showing the selected row;
// tab "Catégories" for the category library.
class TFicheSaisieListeArticle : public QDialog
{
    Q_OBJECT

public:
    explicit TFicheSaisieListeArticle(QWidget *parent = nullptr);
    ~TFicheSaisieListeArticle() override;

    // Reloads every article from the dossier and shows the first row.
    void Charger();
    int NombreArticles() const;
    TArticle *ArticleLigne(int ligne) const;

    void Nouveau();
    void Dupliquer();
    void Supprimer();
    void RenommerFamille();
    void BasculerDetail();
    bool DetailVisible() const;

    // "Modification de la sélection" on the ticked articles: the value asked in the
    // group-change window, then AppliquerModificationArticles.
    void ModifierSelectionArticles(ModificationArticles modification);
    // The confirmation, then every ticked article changed and saved. `valeur`: the rate's
    // identifier, the percentage or the margin; `compte` the sales account.
    bool AppliquerModificationArticles(ModificationArticles modification, double valeur, const QString &compte = QString());
    // "Modification de masse": the rate (or the account) replaced in every article.
    void ModifierMasse(bool tva);
    bool AppliquerModificationMasse(bool tva, int ancien, int nouveau);

    QTabWidget *Onglets = nullptr;
    TGrille *Grille = nullptr;
    TFicheSaisieArticle *Fiche = nullptr;
    TBarreRecherche *BarreRecherche = nullptr;
    QLineEdit *Recherche = nullptr; // its text box
    QPushButton *BoutonGO = nullptr;
    QPushButton *BoutonNouveau = nullptr;
    QPushButton *BoutonDupliquer = nullptr;
    QPushButton *BoutonSupprimer = nullptr;
    QToolButton *BoutonParametres = nullptr;
    QPushButton *BoutonDetail = nullptr;
    QPushButton *BoutonFermer = nullptr;
    // "Paramètres"
    QAction *ActionImporterExporter = nullptr;
    QAction *ActionModificationSelection = nullptr;
    QAction *ActionModificationMasse = nullptr;
    QAction *ActionRenommerFamille = nullptr;
    QAction *ActionSelectionTVA = nullptr;
    QAction *ActionSelectionEvolution = nullptr;
    QAction *ActionSelectionMarge = nullptr; // only when margins are managed
    QAction *ActionSelectionCompte = nullptr;
    QAction *ActionMasseTVA = nullptr;
    QAction *ActionMasseCompte = nullptr;

    // Tab "Catégories"
    TGrilleCategories *Categories = nullptr;
    QToolButton *BoutonInserer = nullptr;
    QAction *ActionNouvelleCategorie = nullptr;
    QAction *ActionArticleExistant = nullptr;
    QAction *ActionCommentaire = nullptr;
    QPushButton *BoutonSupprimerLigne = nullptr;
    QPushButton *BoutonMonter = nullptr;
    QPushButton *BoutonDescendre = nullptr;
    QPushButton *BoutonReplier = nullptr;
    QPushButton *BoutonDeplier = nullptr;
    QToolButton *BoutonParametresCategories = nullptr;
    QAction *ActionMajPrix = nullptr;
    QAction *ActionCategoriesTVA = nullptr;
    QAction *ActionCategoriesEvolution = nullptr;
    QAction *ActionCategoriesMarge = nullptr;
    QPushButton *BoutonDetailCategories = nullptr;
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
    QWidget *construireCategories();
    void etatCategories();
    QList<int> lignesCochees() const;
    int ajouterArticle(std::unique_ptr<TArticle> article);
    int ligneDeArticle(const TArticle *article) const;
    void articleModifie(TArticle *article);
    void articleEnregistre(TArticle *article);

    std::unique_ptr<TSynchroDetail> m_synchro;
};

// "Sélectionner un ou plusieurs articles": the article list without the detail pane
// and the tabs, to pick articles by their check boxes or the selected row.
class TFicheSaisieListeArticleSimple : public QDialog
{
    Q_OBJECT

public:
    explicit TFicheSaisieListeArticleSimple(QWidget *parent = nullptr);

    void Charger();
    int NombreArticles() const;
    // Copies of the articles of the ticked rows, or of the selected row when none is ticked.
    ArrayArticle ArticlesChoisis() const;

    TGrille *Grille = nullptr;
    TBarreRecherche *BarreRecherche = nullptr;
    QLineEdit *Recherche = nullptr; // its text box
    QPushButton *BoutonGO = nullptr;
    QPushButton *BoutonAjouter = nullptr;
    QPushButton *BoutonAnnuler = nullptr;

private:
    void confirmer();
};

// The article list window of the main window's menu, on its "Articles" tab.
void AfficherListeArticles();
// The selection window; the chosen articles, empty when cancelled.
ArrayArticle SelectionnerArticles();
