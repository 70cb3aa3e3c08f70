/*
 * Qt Test suite that drives the article list form through its user-facing operations: loading and
 * search filtering, changing rows with unsaved edits, deletion rules, duplication, creating an
 * article, renaming a family and the multi-select dialog. initTestCase builds one test dossier for
 * the whole run. init empties the article and invoice tables, restores the saved company data and
 * seeds three articles before every test. Each test queues the message boxes it expects, with the
 * answer to give, on a MessagesDeTest and checks them after acting. Modal windows are driven by a
 * zero-delay timer queued before the call that opens them, because that call does not return until
 * the window closes.
 */
#include "Fixtures.h"

#include "common/ui/Grille.h"
#include "company/Article.h"
#include "company/Entreprise.h"
#include "company/ui/FicheSaisieArticle.h"
#include "company/ui/FicheDetailFamille.h"
#include "company/ui/FicheSaisieListeArticle.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace {

// Shows the window and waits until it is active, for tests that type into its widgets or send keys
// to it.
void afficher(QWidget &w)
{
    w.show();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
}

// A stored article at the default rate.
qint64 enregistrer(const QString &code, const QString &libelle, double prixHT, const QString &famille = {})
{
    // CalculerMontants runs before Sauvegarder so the derived amounts are stored along with
    // PrixHT. The returned Id is read after saving.
    auto a = TArticle::Creer();
    a->Data.CodeArticle = code;
    a->Data.Libelle = libelle;
    a->Data.Famille = famille;
    a->Data.Unite = QStringLiteral("Pièce");
    a->Data.PrixHT = Currency::fromDouble(prixHT);
    a->CalculerMontants();
    a->Sauvegarder();
    return a->Data.Id;
}

// The codes of the rows the list shows, top to bottom.
QStringList codesAffiches(const TGrille &grille)
{
    QStringList codes;
    // Walks the proxy's row order and maps each row back to model text, so the result follows the
    // current sort and leaves out rows the search has filtered away.
    for (const int ligne : grille.proxy().lignesEnOrdre())
        codes << grille.modele().texte(ligne, ColArticleCode);
    return codes;
}

QStringList codesEnregistres()
{
    QStringList codes;
    // Reads from the database, not the grid, so it shows what was actually saved or deleted.
    for (const auto &a : RecupererArticles())
        codes << a->Data.CodeArticle;
    return codes;
}

int ligneDuCode(const TGrille &grille, const QString &code)
{
    // Returns a model row, the kind selectionnerLigne and cocherLignes take, or -1 when no row has
    // that code.
    for (int l = 0; l < grille.modele().nombreLignes(); ++l)
        if (grille.modele().texte(l, ColArticleCode) == code)
            return l;
    return -1;
}

} // namespace

class TstFicheSaisieListeArticle : public QObject
{
    Q_OBJECT

private slots:
    // One dossier for every test: making one takes seconds. Each test starts from
    // the same three articles and no document.
    void initTestCase()
    {
        // The French locale makes prices display with a decimal comma, as checked later with
        // "89,90".
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        // Test mode sends standard paths to test locations, so settings the form writes stay out
        // of the user's own.
        QStandardPaths::setTestModeEnabled(true);
        m_dossier = std::make_unique<DossierCompletDeTest>();
        QVERIFY(m_dossier->valide());
        // Snapshot of the company record, copied back in init because tests change fields such as
        // DernierNumArticle.
        m_entreprise = Entreprise().Data;
    }

    void init()
    {
        // Clears articles and documents left by the previous test, so usage-based deletion rules
        // start from nothing.
        for (const char *table : {"Article", "LIGNE_FACTURE", "FACTURE"})
            DataMod().ExecuterDirect(ClauseSQL(QStringLiteral("delete from ") + QLatin1String(table)));
        Entreprise().Data = m_entreprise;
        enregistrer(QStringLiteral("A00003"), QStringLiteral("Vis inox"), 0.12, QStringLiteral("Quincaillerie"));
        enregistrer(QStringLiteral("A00001"), QStringLiteral("Étagère chêne"), 89.9, QStringLiteral("Menuiserie"));
        enregistrer(QStringLiteral("A00002"), QStringLiteral("Pose"), 45, QStringLiteral("Menuiserie"));
        // With the last number at A00003, the next generated article code is A00004.
        Entreprise().Data.DernierNumArticle = QStringLiteral("A00003");
        Entreprise().Sauvegarder();
    }

    // Frees the dossier once, after the last test.
    void cleanupTestCase() { m_dossier.reset(); }

    void listeEtRecherche()
    {
        MessagesDeTest m;
        TFicheSaisieListeArticle liste;
        liste.Charger();
        QCOMPARE(liste.windowTitle(), QStringLiteral("Liste des articles"));
        QCOMPARE(liste.Onglets->tabText(0), QStringLiteral("Articles"));
        QCOMPARE(liste.Onglets->tabText(1), QStringLiteral("Catégories"));
        QCOMPARE(liste.Grille->section(), QStringLiteral("TableauArticle"));
        // The articles were saved in the order A00003, A00001, A00002 but are listed sorted by
        // code.
        QCOMPARE(codesAffiches(*liste.Grille), (QStringList{"A00001", "A00002", "A00003"}));
        const TModeleGrille &g = liste.Grille->modele();
        QCOMPARE(g.texte(0, ColArticleLibelle), QStringLiteral("Étagère chêne"));
        QCOMPARE(g.texte(0, ColArticleFamille), QStringLiteral("Menuiserie"));
        // 89.9 is shown with two decimals and a comma: "89,90".
        QCOMPARE(g.texte(0, ColArticlePrixHT), QStringLiteral("89,90"));
        QCOMPARE(g.texte(0, ColArticleUnite), QStringLiteral("Pièce"));
        // The pane shows the first row.
        QCOMPARE(liste.Fiche->Article(), liste.ArticleLigne(0));
        QCOMPARE(liste.Fiche->LibelleTitre->text(), QStringLiteral("Détail de l'article A00001"));

        // Short list: each change filters at once, without accents or case.
        QTest::keyClicks(liste.Recherche, QStringLiteral("etagere"));
        QCOMPARE(codesAffiches(*liste.Grille), QStringList{"A00001"});
        liste.Recherche->clear();
        QCOMPARE(codesAffiches(*liste.Grille).size(), 3);
        // "MENUIS" matches only through the family column, so the search covers the family as well
        // as the label.
        QTest::keyClicks(liste.Recherche, QStringLiteral("MENUIS"));
        QCOMPARE(codesAffiches(*liste.Grille), (QStringList{"A00001", "A00002"}));
        // With only three articles, the GO button is not bold.
        QVERIFY(!liste.BoutonGO->font().bold());
    }

    // Moving to another row with unsaved changes in the pane asks what to do with them.
    void changementDeLigne_data()
    {
        QTest::addColumn<int>("reponse");
        QTest::addColumn<QString>("ligneFinale");
        QTest::addColumn<QString>("libelleEnregistre");
        // Oui saves the edited label and moves to A00002, Non discards it and moves, Annuler keeps
        // the selection on A00001 and leaves the stored label unchanged.
        QTest::newRow("Oui enregistre") << int(mrOui) << "A00002" << "Étagère chêne massif";
        QTest::newRow("Non abandonne") << int(mrNon) << "A00002" << "Étagère chêne";
        QTest::newRow("Annuler reste") << int(mrAnnuler) << "A00001" << "Étagère chêne";
    }

    void changementDeLigne()
    {
        QFETCH(int, reponse);
        QFETCH(QString, ligneFinale);
        QFETCH(QString, libelleEnregistre);
        MessagesDeTest m;
        m->attendre(reponse, QStringLiteral("L'article a été modifié !\r\n\r\nVoulez-vous enregistrer les modifications ?"));
        TFicheSaisieListeArticle liste;
        // The window is shown because the test types into the pane's label field.
        afficher(liste);
        liste.Charger();
        QTest::keyClicks(liste.Fiche->Libelle, QStringLiteral(" massif"));
        QVERIFY(liste.Fiche->Modifie());
        liste.Grille->selectionnerLigne(ligneDuCode(*liste.Grille, QStringLiteral("A00002")));
        // QTRY_COMPARE retries until its timeout, so the check still holds if the row change is
        // handled after an event loop turn.
        QTRY_COMPARE(liste.Fiche->Article()->Data.CodeArticle, ligneFinale);
        QTRY_COMPARE(liste.Grille->modele().texte(liste.Grille->ligneCourante(), ColArticleCode), ligneFinale);
        m.verifierConsommes();
        QCOMPARE(m->affichees().first().titre, QStringLiteral("Enregistrement"));
        QCOMPARE(RecupererArticle(QStringLiteral("A00001"))->Data.Libelle, libelleEnregistre);
        // The grid row shows the new label only when the edit was saved.
        if (reponse == mrOui)
            QCOMPARE(liste.Grille->modele().texte(ligneDuCode(*liste.Grille, QStringLiteral("A00001")), ColArticleLibelle),
                     libelleEnregistre);
    }

    // The deletion rules, for the selected row.
    void suppression_data()
    {
        QTest::addColumn<QString>("usage");
        QTest::addColumn<int>("reponseCategorie"); // -1: no category question
        QTest::addColumn<QString>("avertissement");
        QTest::addColumn<bool>("supprime");
        QTest::addColumn<bool>("ligneCategorieRestante");
        QTest::newRow("libre") << "" << -1 << "" << true << false;
        QTest::newRow("facture non exportée")
            << "facture" << -1
            << "Impossible de supprimer l'article A00002 - \"Pose\", il est présent dans 1 facture(s) non passée(s) en compta."
            << false << false;
        QTest::newRow("avoir non exporté") << "avoir" << -1 << "il est présent dans 1 facture(s)" << false << false;
        QTest::newRow("facture exportée") << "factureExportee" << -1 << "" << true << false;
        QTest::newRow("devis et catégorie, Oui") << "devisCategorie" << int(mrOui) << "" << true << false;
        QTest::newRow("catégorie, Non") << "devisCategorie" << int(mrNon) << "" << true << true;
        QTest::newRow("catégorie, Annuler") << "devisCategorie" << int(mrAnnuler) << "" << false << true;
    }

    void suppression()
    {
        QFETCH(QString, usage);
        QFETCH(int, reponseCategorie);
        QFETCH(QString, avertissement);
        QFETCH(bool, supprime);
        QFETCH(bool, ligneCategorieRestante);
        const qint64 id = RecupererArticle(QStringLiteral("A00002"))->Data.Id;
        // Inserts a document with the given TypeFacture and VerrouCompta, then one line that
        // points to the article and to the document's new Id.
        auto document = [id](int type, const char *verrou) {
            DataMod().ExecuterDirect(ClauseSQL(QStringLiteral("insert into FACTURE (TypeFacture, VerrouCompta) values (?, ?)"),
                                               {type, QString::fromLatin1(verrou)}));
            DataMod().ExecuterDirect(
                ClauseSQL(QStringLiteral("insert into LIGNE_FACTURE (REF_Article, TypeLigne, REF_Facture) values (?, 0, ?)"),
                          {id, DataMod().DernierIdInsere()}));
        };
        // The "facture" and "avoir" rows leave VerrouCompta false and should block deletion; the
        // exported invoice has it true and should not.
        if (usage == QLatin1String("facture"))
            document(2, "false");
        if (usage == QLatin1String("avoir"))
            document(8, "false");
        if (usage == QLatin1String("factureExportee"))
            document(2, "true");
        if (usage == QLatin1String("devisCategorie")) {
            document(1, "false");
            // Line Id 90, with REF_Groupe and REF_Facture at 0, is the category membership whose
            // survival is checked after the deletion.
            DataMod().ExecuterDirect(ClauseSQL(
                QStringLiteral("insert into LIGNE_FACTURE (Id, REF_Article, TypeLigne, REF_Groupe, REF_Facture) values (90, ?, 0, 0, 0)"),
                {id}));
        }

        MessagesDeTest m;
        // The confirmation always comes first. Then the optional warning and the category question
        // are queued in the order the form shows them.
        m->attendre(mrOui, QStringLiteral("Etes-vous sûr de vouloir supprimer l'article sélectionné ?"));
        if (!avertissement.isEmpty())
            m->attendre(mrOk, avertissement);
        if (reponseCategorie >= 0)
            m->attendre(reponseCategorie,
                        QStringLiteral("L'article A00002 - \"Pose\", il est présent dans 1 catégorie(s), voulez-vous supprimer"));
        TFicheSaisieListeArticle liste;
        liste.Charger();
        liste.Grille->selectionnerLigne(ligneDuCode(*liste.Grille, QStringLiteral("A00002")));
        liste.Supprimer();
        m.verifierConsommes();

        // A blocked or cancelled deletion must leave the article both in the database and in the
        // grid.
        QCOMPARE(codesEnregistres().contains(QStringLiteral("A00002")), !supprime);
        QCOMPARE(codesAffiches(*liste.Grille).contains(QStringLiteral("A00002")), !supprime);
        QCOMPARE(DataMod().ValeurUnique("select count(*) from LIGNE_FACTURE where Id = 90").toInt(), ligneCategorieRestante ? 1 : 0);
        // The pane shows the selected row.
        QCOMPARE(liste.Fiche->Article(), liste.ArticleLigne(liste.Grille->ligneCourante()));
    }

    // Ticked rows go together; the selection falls back on the last row.
    void suppressionDesCoches()
    {
        MessagesDeTest m;
        // The count in the question comes from the ticked rows, not from the single selected row.
        m->attendre(mrOui, QStringLiteral("Etes-vous sûr de vouloir supprimer les 2 articles sélectionnés ?"));
        TFicheSaisieListeArticle liste;
        liste.Charger();
        TGrille &g = *liste.Grille;
        // The selected row A00003 is also ticked, so the selection must move after deletion: only
        // A00001 is left, at row 0.
        g.selectionnerLigne(ligneDuCode(g, QStringLiteral("A00003")));
        g.cocherLignes(ColArticleSel, {ligneDuCode(g, QStringLiteral("A00002")), ligneDuCode(g, QStringLiteral("A00003"))});
        liste.Supprimer();
        m.verifierConsommes();
        QCOMPARE(codesEnregistres(), QStringList{"A00001"});
        QCOMPARE(codesAffiches(g), QStringList{"A00001"});
        QCOMPARE(g.ligneCourante(), 0);
        QCOMPARE(liste.Fiche->Article()->Data.CodeArticle, QStringLiteral("A00001"));
    }

    // A copy of the selected article under the next free code, saved and shown.
    void dupliquer()
    {
        MessagesDeTest m;
        // Set only in memory. A00002 and A00003 already exist, so code generation has to skip past
        // taken codes to A00004.
        Entreprise().Data.DernierNumArticle = QStringLiteral("A00001"); // A00002 is taken
        TFicheSaisieListeArticle liste;
        liste.Charger();
        liste.Grille->selectionnerLigne(ligneDuCode(*liste.Grille, QStringLiteral("A00001")));
        // Copied by value so the source's fields can still be compared after the list changes.
        const TArticle source = *liste.ArticleLigne(liste.Grille->ligneCourante());
        liste.Dupliquer();

        // Three seeded articles plus the copy.
        QCOMPARE(liste.NombreArticles(), 4);
        const TArticle *copie = liste.Fiche->Article();
        QVERIFY(copie);
        QCOMPARE(copie->Data.CodeArticle, QStringLiteral("A00004"));
        QCOMPARE(liste.ArticleLigne(liste.Grille->ligneCourante()), copie);
        // A distinct Id shows the copy was saved as a new record rather than overwriting the
        // source.
        QVERIFY(copie->Data.Id != source.Data.Id);
        const auto lu = RecupererArticle(QStringLiteral("A00004"));
        QVERIFY(lu);
        QCOMPARE(lu->Data.Libelle, source.Data.Libelle);
        QCOMPARE(lu->Data.PrixHT, source.Data.PrixHT);
        QCOMPARE(lu->Data.PrixTTC, source.Data.PrixTTC);
        QCOMPARE(lu->Data.Famille, source.Data.Famille);
        // Reloaded from the database, so the new last number must have been saved.
        QCOMPARE(ChargerEntreprise()->Data.DernierNumArticle, QStringLiteral("A00004"));
    }

    // "Nouveau": the article confirmed in the modal window joins the list, selected.
    void nouveau()
    {
        MessagesDeTest m;
        TFicheSaisieListeArticle liste;
        afficher(liste);
        liste.Charger();
        // Queued before the key press because the press opens a modal dialog whose event loop then
        // fires this timer. The dialog proposes A00004 as the next code.
        QTimer::singleShot(0, [] {
            auto *f = QApplication::activeModalWidget()->findChild<TFicheSaisieArticle *>();
            QVERIFY(f);
            QCOMPARE(f->CodeArticle->text(), QStringLiteral("A00004"));
            QTest::keyClicks(f->Libelle, QStringLiteral("Plinthe"));
            QTest::mouseClick(f->BoutonValider, Qt::LeftButton);
        });
        // The Insert key on the grid view starts the creation of a new article.
        QTest::keyClick(&liste.Grille->vue(), Qt::Key_Insert);
        // A00004 sorts after every seeded code, so the new row appears last.
        QCOMPARE(codesAffiches(*liste.Grille).last(), QStringLiteral("A00004"));
        QCOMPARE(liste.Fiche->Article()->Data.Libelle, QStringLiteral("Plinthe"));
        QVERIFY(codesEnregistres().contains(QStringLiteral("A00004")));
    }

    void renommerFamille()
    {
        MessagesDeTest m;
        TFicheSaisieListeArticle liste;
        liste.Charger();
        // The rename dialog is expected to be the active modal widget itself, with Validate
        // disabled until a family and a new name are chosen.
        QTimer::singleShot(0, [] {
            auto *f = qobject_cast<TFicheDetailFamille *>(QApplication::activeModalWidget());
            QVERIFY(f);
            QVERIFY(!f->BoutonValider->isEnabled());
            const QList<QListWidgetItem *> items = f->ListeFamilles->findItems(QStringLiteral("Menuiserie"), Qt::MatchExactly);
            QCOMPARE(items.size(), 1);
            f->ListeFamilles->setCurrentItem(items.first());
            f->NouveauNom->setText(QStringLiteral("Bois"));
            QTest::mouseClick(f->BoutonValider, Qt::LeftButton);
        });
        liste.RenommerFamille();
        // Both Menuiserie articles are renamed: A00002 is checked in the grid and A00001 in the
        // database. A00003's family is left untouched.
        QCOMPARE(liste.Grille->modele().texte(ligneDuCode(*liste.Grille, QStringLiteral("A00002")), ColArticleFamille),
                 QStringLiteral("Bois"));
        QCOMPARE(RecupererArticle(QStringLiteral("A00001"))->Data.Famille, QStringLiteral("Bois"));
        QCOMPARE(RecupererArticle(QStringLiteral("A00003"))->Data.Famille, QStringLiteral("Quincaillerie"));
    }

    // The selection window returns copies of the ticked articles, else of the selected one.
    void selection_data()
    {
        QTest::addColumn<QStringList>("coches");
        QTest::addColumn<QString>("selectionne");
        QTest::addColumn<bool>("confirmer");
        QTest::addColumn<QStringList>("attendus");
        // Ticked rows take priority over the selected row. With nothing ticked, the selected row
        // is returned. Cancelling returns an empty list whatever is ticked.
        QTest::newRow("cochés") << QStringList{"A00001", "A00003"} << "A00002" << true << QStringList{"A00001", "A00003"};
        QTest::newRow("ligne sélectionnée") << QStringList{} << "A00002" << true << QStringList{"A00002"};
        QTest::newRow("annulé") << QStringList{"A00001"} << "A00001" << false << QStringList{};
    }

    void selection()
    {
        QFETCH(QStringList, coches);
        QFETCH(QString, selectionne);
        QFETCH(bool, confirmer);
        QFETCH(QStringList, attendus);
        MessagesDeTest m;
        // Captures the test's locals by reference. They are still alive when it runs because
        // SelectionnerArticles has not returned yet.
        QTimer::singleShot(0, [&] {
            auto *f = qobject_cast<TFicheSaisieListeArticleSimple *>(QApplication::activeModalWidget());
            QVERIFY(f);
            QCOMPARE(f->windowTitle(), QStringLiteral("Sélectionner un ou plusieurs articles"));
            QCOMPARE(f->BoutonAjouter->text(), QStringLiteral("Ajouter le(s) article(s)"));
            // The selection window lists the three seeded articles.
            QCOMPARE(f->NombreArticles(), 3);
            TGrille &g = *f->Grille;
            g.selectionnerLigne(ligneDuCode(g, selectionne));
            QList<int> lignes;
            for (const QString &code : coches)
                lignes << ligneDuCode(g, code);
            g.cocherLignes(ColArticleSel, lignes);
            QTest::mouseClick(confirmer ? f->BoutonAjouter : f->BoutonAnnuler, Qt::LeftButton);
        });
        // Opens the selection window and returns only after the queued lambda has clicked Add or
        // Cancel.
        const ArrayArticle choisis = SelectionnerArticles();
        QStringList codes;
        for (const auto &a : choisis)
            codes << a->Data.CodeArticle;
        QCOMPARE(codes, attendus);
    }

private:
    // Created once in initTestCase and freed in cleanupTestCase.
    std::unique_ptr<DossierCompletDeTest> m_dossier;
    // Company data captured after the dossier is built and restored before each test.
    RDataParamEntreprise m_entreprise;
};

// QTEST_MAIN creates the QApplication the widgets need and runs every private slot as a test.
QTEST_MAIN(TstFicheSaisieListeArticle)
#include "tst_fichesaisielistearticle.moc"
