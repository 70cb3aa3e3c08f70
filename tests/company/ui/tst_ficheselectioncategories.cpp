/*
 * Tests the category-picking dialog against a real test dossier. Before each test, init saves one
 * group of invoice lines holding three category headings: the first has two articles under it, the
 * second a comment and a free line, and the third nothing. Each test builds a fresh dialog and
 * calls Charger before reading its tree, because the tree is filled from the saved group. The
 * tests check what the tree shows, the order in which ticked categories come back, and that a
 * double click confirms the dialog.
 */
#include "Fixtures.h"

#include "common/Nombres.h"
#include "company/ui/FicheSelectionCategories.h"
#include "documents/Categories.h"

#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

// Builds one line of the given type, marks it modified and computes its amounts from quantity and
// unit price, then moves it into the group, so the group keeps the lines in the order of the
// calls.
void ajouter(TFacture &b, int type, const QString &libelle, double quantite = 1, double prix = 0)
{
    auto l = TLigneFacture::Creer(type);
    l->Data.Libelle = libelle;
    l->Data.Quantite = quantite;
    l->Data.PrixUnitaire = Currency::fromDouble(prix);
    l->Data.Modifie = true;
    l->CalculerMontants();
    b.addLigneFacture(std::move(l));
}

// Collects labels in list order, so that a whole selection and its order can be checked in one
// comparison.
QStringList libelles(const ArrayLigneFacture &lignes)
{
    QStringList t;
    for (const auto &l : lignes)
        t << l->Data.Libelle;
    return t;
}

} // namespace

class TstFicheSelectionCategories : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test, so each test gets its own dossier and a freshly saved group; cleanup
    // drops the dossier afterwards.
    void init()
    {
        m_dossier = std::make_unique<DossierCompletDeTest>();
        QVERIFY(m_dossier->valide());
        MessagesDeTest m;
        TFacture b;
        ajouter(b, CategorieAvecSousTotal, QStringLiteral("Peinture"));
        ajouter(b, LigneArticle, QStringLiteral("Sous-couche"), 2, 15);
        ajouter(b, LigneArticle, QStringLiteral("Finition"), 2, 25);
        ajouter(b, CategorieSansSousTotal, QStringLiteral("Menuiserie"));
        ajouter(b, LigneCommentaire, QStringLiteral("Bois du Jura"));
        ajouter(b, LigneLibre, QStringLiteral("Porte"), 1, 300);
        ajouter(b, CategorieCacherDetail, QStringLiteral("Déblais"));
        QVERIFY(b.SauvegarderGroupe());
    }
    void cleanup() { m_dossier.reset(); }

    void affichageEtChoix()
    {
        MessagesDeTest m;
        TFicheSelectionCategories fiche;
        fiche.Charger();
        QCOMPARE(fiche.windowTitle(), QStringLiteral("Sélectionner une ou plusieurs catégories"));
        QTreeWidget *arbre = fiche.Arbre;
        // Three headings, shown as Déblais, Menuiserie, Peinture: the reverse of the order in
        // which they were added.
        QCOMPARE(arbre->topLevelItemCount(), 3);
        QCOMPARE(arbre->topLevelItem(0)->text(0), QStringLiteral("Déblais"));
        // Nothing was added after Déblais, so its heading has no child lines.
        QCOMPARE(arbre->topLevelItem(0)->childCount(), 0);
        QCOMPARE(arbre->topLevelItem(1)->text(0), QStringLiteral("Menuiserie"));
        QCOMPARE(arbre->topLevelItem(2)->text(0), QStringLiteral("Peinture"));
        // Column 4 holds the category total: 2 × 15 + 2 × 25 = 80.
        QCOMPARE(arbre->topLevelItem(2)->text(4), MontantTexte(Currency::fromUnits(80)));
        QCOMPARE(arbre->topLevelItem(2)->childCount(), 2);

        // Nothing ticked: nothing comes back.
        QVERIFY(fiche.LignesChoisies().empty());
        // Ticked in any order, they come back in library order, each heading first.
        arbre->topLevelItem(2)->setCheckState(0, Qt::Checked);
        arbre->topLevelItem(1)->setCheckState(0, Qt::Checked);
        ArrayLigneFacture lignes = fiche.LignesChoisies();
        QCOMPARE(libelles(lignes), QStringList({"Menuiserie", "Bois du Jura", "Porte", "Peinture", "Sous-couche", "Finition"}));
        // After preparation every line has zero Id and zero group reference and stays modified, as
        // the loop checks, so the lines can be saved again as new ones.
        PreparerPourDocument(lignes);
        for (const auto &l : lignes) {
            QCOMPARE(l->Data.Id, qint64(0));
            QCOMPARE(l->Data.REF_Groupe, qint64(0));
            QVERIFY(l->Data.Modifie);
        }
        QTest::mouseClick(fiche.BoutonAjouter, Qt::LeftButton);
        QCOMPARE(fiche.result(), int(QDialog::Accepted));
    }

    // A double click on a line takes its whole category and confirms.
    void doubleClicConfirme()
    {
        MessagesDeTest m;
        TFicheSelectionCategories fiche;
        fiche.Charger();
        // Child 1 of Peinture is its second article, "Finition"; the double click on it selects
        // the whole of Peinture.
        QTreeWidgetItem *ligne = fiche.Arbre->topLevelItem(2)->child(1);
        emit fiche.Arbre->itemDoubleClicked(ligne, 0);
        QCOMPARE(fiche.result(), int(QDialog::Accepted));
        QCOMPARE(libelles(fiche.LignesChoisies()), QStringList({"Peinture", "Sous-couche", "Finition"}));
    }

private:
    std::unique_ptr<DossierCompletDeTest> m_dossier;
};

QTEST_MAIN(TstFicheSelectionCategories)
#include "tst_ficheselectioncategories.moc"
