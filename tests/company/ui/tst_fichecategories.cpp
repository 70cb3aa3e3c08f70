#include "Fixtures.h"

#include "common/Nombres.h"
#include "common/ui/Grille.h"
#include "company/Article.h"
#include "company/Client.h"
#include "company/Entreprise.h"
#include "company/ListesReference.h"
#include "company/ui/FicheDetailModificationGroupe.h"
#include "company/ui/FicheSaisieListeArticle.h"
#include "documents/Categories.h"
#include "documents/ui/GrilleCategories.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

void afficher(QWidget &w)
{
    w.show();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
}

// Runs `action` on the modal window of type T as soon as it shows.
template <class T, class Action>
void auProchainModal(Action action)
{
    QTimer::singleShot(0, [action] {
        auto *fenetre = qobject_cast<T *>(QApplication::activeModalWidget());
        QVERIFY2(fenetre, "la fenêtre attendue ne s'est pas ouverte");
        action(*fenetre);
    });
}

// The window as an image, when QUILLET_CAPTURES names a folder (to look at it).
void capturer(QWidget &w, const QString &nom)
{
    const QString dossier = qEnvironmentVariable("QUILLET_CAPTURES");
    if (!dossier.isEmpty())
        w.grab().save(dossier + QLatin1Char('/') + nom + QStringLiteral(".png"));
}

qint64 enregistrer(const QString &code, const QString &prixHT, const QString &achat = QStringLiteral("0"))
{
    auto a = TArticle::Creer();
    a->Data.CodeArticle = code;
    a->Data.Libelle = QStringLiteral("Article ") + code;
    Currency::fromString(prixHT, a->Data.PrixHT);
    Currency::fromString(achat, a->Data.PrixAchat);
    a->CalculerMontants();
    a->Sauvegarder();
    return a->Data.Id;
}

// "[A] a1 [B] b1": the rows the grid shows, headings in brackets, with the labels.
QString plan(TGrilleCategories &g)
{
    QStringList t;
    TBibliothequeCategories &b = g.Bibliotheque();
    for (int i = 0; i < b.NombreLignes(); ++i) {
        const TLigneFacture &l = *b.LigneFacture(i);
        t << (l.isCategorie() ? QStringLiteral("[%1]").arg(l.Data.Libelle) : l.Data.Libelle);
    }
    return t.join(QLatin1Char(' '));
}

QString celluleHT(TGrilleCategories &g, int ligne)
{
    return g.modele().texte(ligne, ColHT);
}

// Types a value in a cell of the grid, as the user does: the cell selected, the text
// typed, Enter.
void taper(TGrilleCategories &g, int ligne, int colonne, const QString &texte)
{
    g.Selectionner(ligne, colonne);
    g.vue().setFocus();
    QTest::keyClick(&g.vue(), Qt::Key_F2);
    auto *editeur = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY2(editeur, "la cellule ne s'est pas ouverte à la saisie");
    editeur->selectAll();
    editeur->insert(texte); // typed: QTest only types ASCII
    QTest::keyClick(editeur, Qt::Key_Return);
    QCoreApplication::processEvents();
}

// The two articles of the catalogue picked in the article selection window.
void choisirDeuxArticles()
{
    auProchainModal<TFicheSaisieListeArticleSimple>([](TFicheSaisieListeArticleSimple &liste) {
        liste.Grille->cocherLignes(ColArticleSel, {0, 1});
        QTest::mouseClick(liste.BoutonAjouter, Qt::LeftButton);
    });
}

void cliquerMarqueur(TGrilleCategories &g, int ligne)
{
    const QRect r = g.vue().visualRect(g.indexVue(ligne, ColMarqueur));
    QTest::mouseClick(g.vue().viewport(), Qt::LeftButton, {}, QPoint(r.left() + TVueGrille::retrait() + 8, r.center().y()));
}

} // namespace

class TstFicheCategories : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        QStandardPaths::setTestModeEnabled(true);
        m_dossier = std::make_unique<DossierCompletDeTest>();
        QVERIFY(m_dossier->valide());
        m_entreprise = Entreprise().Data;
    }
    void init()
    {
        for (const char *table : {"Article", "LIGNE_FACTURE", "FACTURE"})
            DataMod().ExecuterDirect(ClauseSQL(QStringLiteral("delete from ") + QLatin1String(table)));
        Entreprise().Data = m_entreprise;
        m_messages = std::make_unique<MessagesDeTest>();
    }
    void cleanup()
    {
        m_messages->verifierConsommes();
        m_messages.reset();
    }
    void cleanupTestCase() { m_dossier.reset(); }

    // The library made in the tab from nothing: the untouched heading taken and renamed,
    // a second category, two articles inserted before the selected line of the second
    // category (its subtotal grows), its first line moved up into the first category
    // (both subtotals change), a changed type; the window opened again shows the same.
    // Then F4's copy of it into a document of a client with a discount and a rate.
    void bibliothequeFaiteDansLOnglet()
    {
        enregistrer(QStringLiteral("P1"), QStringLiteral("10"));
        enregistrer(QStringLiteral("P2"), QStringLiteral("5.50"));
        {
            TFicheSaisieListeArticle fiche;
            fiche.Charger();
            fiche.Onglets->setCurrentIndex(1);
            afficher(fiche);
            TGrilleCategories &g = *fiche.Categories;
            QCOMPARE(plan(g), QStringLiteral("[Nouvelle catégorie]"));
            QCOMPARE(DataMod().ValeurUnique(ClauseSQL(QStringLiteral("select count(*) from LIGNE_FACTURE"))).toInt(), 0);

            fiche.ActionNouvelleCategorie->trigger();
            taper(g, 0, ColCode, QStringLiteral("Fenêtres"));
            fiche.ActionNouvelleCategorie->trigger();
            QCOMPARE(g.LigneSelectionnee(), 1);
            taper(g, 1, ColCode, QStringLiteral("Portes"));
            // A free line under "Portes" by the keyboard, its label and price typed.
            g.vue().setFocus();
            QTest::keyClick(&g.vue(), Qt::Key_Insert);
            QCOMPARE(g.LigneSelectionnee(), 2);
            taper(g, 2, ColLibelle, QStringLiteral("Pose"));
            taper(g, 2, ColPrixUnitaire, QStringLiteral("100"));
            QCOMPARE(celluleHT(g, 1), QStringLiteral("100,00"));

            choisirDeuxArticles();
            g.Selectionner(2);
            fiche.ActionArticleExistant->trigger();
            QCOMPARE(plan(g), QStringLiteral("[Fenêtres] [Portes] Article P1 Article P2 Pose"));
            QCOMPARE(celluleHT(g, 1), QStringLiteral("115,50"));

            g.Selectionner(2);
            QVERIFY(fiche.BoutonMonter->isEnabled());
            QTest::mouseClick(fiche.BoutonMonter, Qt::LeftButton);
            QCOMPARE(plan(g), QStringLiteral("[Fenêtres] Article P1 [Portes] Article P2 Pose"));
            QCOMPARE(celluleHT(g, 0), QStringLiteral("10,00"));
            QCOMPARE(celluleHT(g, 2), QStringLiteral("105,50"));
            QCOMPARE(g.LigneSelectionnee(), 1);
            QVERIFY(!fiche.BoutonMonter->isEnabled()); // the first line of the first category

            // The type menu of the heading: "Sans sous total" takes its subtotal away.
            QTimer::singleShot(0, [] {
                auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
                QVERIFY2(menu, "le menu des types ne s'est pas ouvert");
                QCOMPARE(menu->actions().at(1)->isChecked(), true);
                menu->setActiveAction(menu->actions().at(0));
                QTest::keyClick(menu, Qt::Key_Return);
            });
            g.ActionDescription(0);
            QCOMPARE(celluleHT(g, 0), QString());
            capturer(fiche, QStringLiteral("categories"));
            fiche.reject();
        }
        TFicheSaisieListeArticle encore;
        encore.Charger();
        TGrilleCategories &g = *encore.Categories;
        QCOMPARE(plan(g), QStringLiteral("[Fenêtres] Article P1 [Portes] Article P2 Pose"));
        QCOMPARE(g.Bibliotheque().LigneFacture(0)->Data.TypeLigne, int(CategorieSansSousTotal));
        QCOMPARE(celluleHT(g, 2), QStringLiteral("105,50"));

        // F4: the client's discount on the lines, its rate on every line.
        TClient client;
        client.Data.TauxRemise = 10;
        client.Data.REF_TVA = ListeTVA()[static_cast<size_t>(IndexTVAParTaux(5.5))]->Data.Id;
        TFacture devis;
        devis.Data.TypeFacture = TypeDevis;
        devis.LignesFactureCharges = true;
        TSaisieLignes saisie(devis);
        saisie.Client = &client;
        QCOMPARE(saisie.CategoriesExistantes(CopierCategories(g.Bibliotheque().Bibliotheque(), {2})), 0);
        QCOMPARE(devis.LignesFacture.size(), size_t(3));
        QCOMPARE(devis.LignesFacture[1]->Data.Remise, 10.0);
        QCOMPARE(devis.LignesFacture[2]->Data.TauxTVA, 5.5);
        QCOMPARE(devis.LignesFacture[0]->Data.PrixUnitaire, Currency::fromDouble(94.95)); // (5.50 + 100) less 10 %
        QCOMPARE(devis.LignesFacture[2]->Data.REF_Groupe, 0);
    }

    // Deleting: the question's Non keeps the line; the only heading deleted leaves a new
    // "Nouvelle catégorie", and nothing is left in the dossier.
    void suppression()
    {
        enregistrer(QStringLiteral("P1"), QStringLiteral("10"));
        enregistrer(QStringLiteral("P2"), QStringLiteral("20"));
        TFicheSaisieListeArticle fiche;
        fiche.Charger();
        fiche.Onglets->setCurrentIndex(1);
        afficher(fiche);
        TGrilleCategories &g = *fiche.Categories;
        choisirDeuxArticles();
        fiche.ActionArticleExistant->trigger();
        QCOMPARE(plan(g), QStringLiteral("[Nouvelle catégorie] Article P1 Article P2"));
        QCOMPARE(DataMod().ValeurUnique(ClauseSQL(QStringLiteral("select count(*) from LIGNE_FACTURE"))).toInt(), 3);

        g.Selectionner(1);
        (**m_messages).attendre(mrNon, QStringLiteral("Etes-vous sûr de vouloir supprimer la ligne sélectionnée ?"));
        QTest::mouseClick(fiche.BoutonSupprimerLigne, Qt::LeftButton);
        (**m_messages).attendre(mrOui, QStringLiteral("supprimer la ligne sélectionnée"));
        g.vue().setFocus();
        QTest::keyClick(&g.vue(), Qt::Key_Delete);
        QCOMPARE(plan(g), QStringLiteral("[Nouvelle catégorie] Article P2"));
        QCOMPARE(celluleHT(g, 0), QStringLiteral("20,00"));
        g.Selectionner(0);
        (**m_messages).attendre(mrOui, QStringLiteral("supprimer la ligne sélectionnée"));
        QTest::mouseClick(fiche.BoutonSupprimerLigne, Qt::LeftButton);
        QCOMPARE(plan(g), QStringLiteral("[Nouvelle catégorie]"));
        QCOMPARE(DataMod().ValeurUnique(ClauseSQL(QStringLiteral("select count(*) from LIGNE_FACTURE"))).toInt(), 0);
    }

    // A company not subject to VAT: the rate cannot be typed and is shown grey, as the
    // price including VAT. The button of a line whose article was deleted says so.
    void sansTVAEtArticleDisparu()
    {
        const qint64 id = enregistrer(QStringLiteral("P1"), QStringLiteral("10"));
        Entreprise().Data.AssujettiTVA = false;
        TFicheSaisieListeArticle fiche;
        fiche.Charger();
        fiche.Onglets->setCurrentIndex(1);
        afficher(fiche);
        TGrilleCategories &g = *fiche.Categories;
        auProchainModal<TFicheSaisieListeArticleSimple>([](TFicheSaisieListeArticleSimple &liste) {
            liste.Grille->cocherLignes(ColArticleSel, {0});
            QTest::mouseClick(liste.BoutonAjouter, Qt::LeftButton);
        });
        fiche.ActionArticleExistant->trigger();
        QCOMPARE(g.Bibliotheque().LigneFacture(1)->Data.TauxTVA, 0.0);
        QVERIFY(!(g.indexVue(1, ColTVA).flags() & Qt::ItemIsEditable));
        QVERIFY(g.indexVue(1, ColTVA).data(Qt::ForegroundRole).isValid());
        QVERIFY(g.indexVue(1, ColTTC).data(Qt::ForegroundRole).isValid());

        RecupererArticle(id)->Supprimer();
        (**m_messages).attendre(mrOk, QStringLiteral("L'article n'a pas été trouvé dans la base."));
        const QRect r = g.vue().visualRect(g.indexVue(1, ColBouton));
        QTest::mouseClick(g.vue().viewport(), Qt::LeftButton, {}, r.center());
        QCOMPARE(g.Bibliotheque().LigneFacture(1)->Data.CodeArticle, QStringLiteral("P1"));
    }

    // "Modification de la sélection" of the tab: nothing ticked is told; a ticked heading's
    // lines take the margin on the selling price once the question is answered Oui.
    void modificationDeLaSelection()
    {
        enregistrer(QStringLiteral("P1"), QStringLiteral("50"), QStringLiteral("80"));
        TFicheSaisieListeArticle fiche;
        fiche.Charger();
        fiche.Onglets->setCurrentIndex(1);
        afficher(fiche);
        TGrilleCategories &g = *fiche.Categories;
        auProchainModal<TFicheSaisieListeArticleSimple>([](TFicheSaisieListeArticleSimple &liste) {
            liste.Grille->cocherLignes(ColArticleSel, {0});
            QTest::mouseClick(liste.BoutonAjouter, Qt::LeftButton);
        });
        fiche.ActionArticleExistant->trigger();

        (**m_messages).attendre(mrOk, QStringLiteral("Aucune catégorie n'a été sélectionnée."));
        fiche.ActionCategoriesEvolution->trigger();
        cliquerMarqueur(g, 0);
        QCOMPARE(g.EntetesCoches(), QList<int>{0});
        auProchainModal<TFicheDetailModificationGroupe>([](TFicheDetailModificationGroupe &f) {
            QCOMPARE(f.LibelleTexte->text(), QStringLiteral("Modification du taux de marge"));
            f.Champ->selectAll();
            QTest::keyClicks(f.Champ, QStringLiteral("20"));
            QTest::keyClick(f.Champ, Qt::Key_Return);
        });
        (**m_messages).attendre(mrOui, QStringLiteral("Attention vous allez modifier 1 articles."));
        fiche.ActionCategoriesMarge->trigger();
        QCOMPARE(g.modele().texte(1, ColPrixUnitaire), QStringLiteral("100,00"));
        QCOMPARE(DataMod().ValeurUnique(ClauseSQL(QStringLiteral("select PrixHT from LIGNE_FACTURE where TypeLigne = 0"))).toDouble(), 100.0);

        // A margin of 100 % is refused before the question; Escape in the window cancels.
        (**m_messages).attendre(mrOk, QStringLiteral("Le taux de marge doit être inférieur à 100 %."));
        QVERIFY(!g.AppliquerModification(ModificationCategories::Marge, 100));
        auProchainModal<TFicheDetailModificationGroupe>([](TFicheDetailModificationGroupe &f) { QTest::keyClick(&f, Qt::Key_Escape); });
        fiche.ActionCategoriesEvolution->trigger();
        QCOMPARE(DataMod().ValeurUnique(ClauseSQL(QStringLiteral("select PrixHT from LIGNE_FACTURE where TypeLigne = 0"))).toDouble(), 100.0);
    }

    // The article list's two bulk menus: the ticked articles take a new price (not the one
    // without purchase price); nothing ticked is told; every article of one rate moves to
    // another.
    void modificationsDesArticles()
    {
        Entreprise().Data.GestionMarge = true;
        const qint64 p1 = enregistrer(QStringLiteral("P1"), QStringLiteral("50"), QStringLiteral("80"));
        const qint64 p2 = enregistrer(QStringLiteral("P2"), QStringLiteral("10"));
        TFicheSaisieListeArticle fiche;
        fiche.Charger();
        afficher(fiche);
        QVERIFY(fiche.ActionModificationSelection->isEnabled());
        QVERIFY(fiche.ActionSelectionMarge->isVisible());

        (**m_messages).attendre(mrOk, QStringLiteral("Aucun article n'a été sélectionné."));
        fiche.ActionSelectionEvolution->trigger();
        fiche.Grille->cocherLignes(ColArticleSel, {0, 1});
        auProchainModal<TFicheDetailModificationGroupe>([](TFicheDetailModificationGroupe &f) {
            QCOMPARE(f.LibelleChamp->text(), QStringLiteral("Remplacer par"));
            f.Champ->selectAll();
            QTest::keyClicks(f.Champ, QStringLiteral("25"));
            QTest::mouseClick(f.BoutonValider, Qt::LeftButton);
        });
        (**m_messages).attendre(mrOui, QStringLiteral("Attention vous allez modifier 2 articles."));
        fiche.ActionSelectionMarge->trigger();
        QCOMPARE(RecupererArticle(p1)->Data.PrixHT, Currency::fromUnits(100));
        QCOMPARE(RecupererArticle(p2)->Data.PrixHT.toSqlText(), QStringLiteral("10"));
        QCOMPARE(fiche.Grille->modele().texte(0, ColArticlePrixHT), QStringLiteral("100,00"));

        const int normal = IndexTVAParTaux(20);
        const int reduit = IndexTVAParTaux(5.5);
        (**m_messages).attendre(mrOui, QStringLiteral("avec une TVA à 20,00% pour une TVA à 5,50%"));
        QVERIFY(fiche.AppliquerModificationMasse(true, normal, reduit));
        QCOMPARE(RecupererArticle(p2)->Data.REF_TVA, ListeTVA()[static_cast<size_t>(reduit)]->Data.Id);
        QCOMPARE(RecupererArticle(p2)->Data.PrixTTC.toSqlText(), QStringLiteral("10.55"));
    }

private:
    std::unique_ptr<DossierCompletDeTest> m_dossier;
    std::unique_ptr<MessagesDeTest> m_messages;
    RDataParamEntreprise m_entreprise;
};

QTEST_MAIN(TstFicheCategories)
#include "tst_fichecategories.moc"
