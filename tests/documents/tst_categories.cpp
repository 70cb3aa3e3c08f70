#include "EcheancesDeTest.h"
#include "Fixtures.h"

#include "common/Horloge.h"
#include "common/Nombres.h"
#include "company/Article.h"
#include "company/Entreprise.h"
#include "company/ListesReference.h"
#include "documents/Categories.h"

#include <QTest>

using namespace EcheancesDeTest;

namespace {

const TTVA &taux(double t)
{
    return *ListeTVA()[static_cast<size_t>(IndexTVAParTaux(t))];
}

// A catalogue article bought `achat`, sold `prix` excluding VAT at 20 %.
std::unique_ptr<TArticle> articleStocke(const QString &code, const QString &prix, const QString &achat = QStringLiteral("0"))
{
    auto a = TArticle::Creer();
    a->Data.CodeArticle = code;
    a->Data.Libelle = code;
    a->Data.PrixHT = M(prix);
    a->Data.PrixAchat = M(achat);
    a->Data.REF_TVA = taux(20).Data.Id;
    a->CalculerMontants();
    if (!a->Sauvegarder())
        return nullptr;
    return a;
}

// "[A] a1 a2 [B] b1": headings with subtotal, one line at 100.00 each, of the article of
// that code when it exists, else a free line.
void remplir(TBibliothequeCategories &b, const QString &description)
{
    int entete = -1;
    for (const QString &mot : description.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (mot.startsWith(QLatin1Char('['))) {
            entete = b.AjouterCategorie(mot.mid(1, mot.size() - 2), CategorieAvecSousTotal, {});
            continue;
        }
        auto l = TLigneFacture::Creer(LigneLibre);
        if (auto a = RecupererArticle(mot)) {
            l->Data.TypeLigne = LigneArticle;
            l->ChargerArticle(*a);
        }
        l->Data.Libelle = mot;
        l->Data.PrixUnitaire = M(QStringLiteral("100"));
        ArrayLigneFacture lignes;
        lignes.push_back(std::move(l));
        // Appended to the last category through a heading-less helper: the rule under test
        // is elsewhere.
        b.Bibliotheque().addLigneFacture(std::move(lignes.front()), b.Saisie().FinCategorie(entete) + 1);
        b.LigneFacture(b.Saisie().FinCategorie(entete))->CalculerMontants();
        b.LigneFacture(b.Saisie().FinCategorie(entete))->Data.Modifie = true;
        b.Saisie().CalculerTotalCategorie(entete);
    }
}

// Labels in order, headings in brackets.
QString plan(TBibliothequeCategories &b)
{
    QStringList t;
    for (int i = 0; i < b.NombreLignes(); ++i) {
        const TLigneFacture &l = *b.LigneFacture(i);
        t << (l.isCategorie() ? QStringLiteral("[%1]").arg(l.Data.Libelle) : l.Data.Libelle);
    }
    return t.join(QLatin1Char(' '));
}

QString sousTotal(TBibliothequeCategories &b, const QString &libelle)
{
    for (int i = 0; i < b.NombreLignes(); ++i)
        if (b.LigneFacture(i)->isCategorie() && b.LigneFacture(i)->Data.Libelle == libelle)
            return b.LigneFacture(i)->Data.PrixUnitaire.toSqlText();
    return QString();
}

int compter(const QString &sql)
{
    return DataMod().ValeurUnique(ClauseSQL(sql)).toInt();
}

int rangeDe(TBibliothequeCategories &b, const QString &libelle)
{
    for (int i = 0; i < b.NombreLignes(); ++i)
        if (b.LigneFacture(i)->Data.Libelle == libelle)
            return i;
    return -1;
}

} // namespace

class TstCategories : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { DefinirAujourdhui(QDate(2026, 1, 15)); }
    void cleanupTestCase() { DefinirAujourdhui(QDate()); }
    void init()
    {
        m_dossier = std::make_unique<DossierCompletDeTest>();
        QVERIFY(m_dossier->valide());
        m_messages = std::make_unique<MessagesDeTest>();
    }
    void cleanup()
    {
        m_messages->verifierConsommes();
        m_messages.reset();
        m_dossier.reset();
    }

    // An empty library shows one untouched "Nouvelle catégorie" that nothing writes; the
    // first new category takes it, and it is written with its lines.
    void bibliothequeVide()
    {
        TBibliothequeCategories b;
        b.Charger();
        QCOMPARE(plan(b), QStringLiteral("[Nouvelle catégorie]"));
        QVERIFY(b.Sauvegarder());
        QCOMPARE(compter(QStringLiteral("select count(*) from LIGNE_FACTURE")), 0);

        QCOMPARE(b.NouvelleCategorie(), 0);
        QCOMPARE(b.NombreLignes(), 1);
        const auto a = articleStocke(QStringLiteral("A1"), QStringLiteral("40"));
        ArrayArticle choisis;
        choisis.push_back(a->Clone());
        QCOMPARE(b.ArticlesExistants(choisis, -1), 0);
        QVERIFY(b.Sauvegarder());
        TBibliothequeCategories relue;
        relue.Charger();
        QCOMPARE(plan(relue), QStringLiteral("[Nouvelle catégorie] A1"));
        // A new heading was given its own identifier before its line took it as its group.
        QCOMPARE(compter(QStringLiteral("select count(*) from LIGNE_FACTURE l join LIGNE_FACTURE h on l.REF_Groupe = h.Id "
                                              "where l.Libelle = 'A1' and h.Libelle = 'Nouvelle catégorie'")),
                 1);
        QCOMPARE(sousTotal(relue, QStringLiteral("Nouvelle catégorie")), QStringLiteral("40"));
    }

    // Articles inserted while a line of the second category is selected land before it and
    // raise that category's subtotal; with a heading selected they come right after it.
    void insertionArticles()
    {
        TBibliothequeCategories b;
        remplir(b, QStringLiteral("[A] a1 [B] b1 b2"));
        ArrayArticle choisis;
        choisis.push_back(articleStocke(QStringLiteral("X1"), QStringLiteral("10")));
        choisis.push_back(articleStocke(QStringLiteral("X2"), QStringLiteral("5.5")));
        QCOMPARE(b.ArticlesExistants(choisis, rangeDe(b, QStringLiteral("b2"))), 2);
        QCOMPARE(plan(b), QStringLiteral("[A] a1 [B] b1 X1 X2 b2"));
        QCOMPARE(sousTotal(b, QStringLiteral("B")), QStringLiteral("215.5"));
        QCOMPARE(sousTotal(b, QStringLiteral("A")), QStringLiteral("100"));

        QCOMPARE(b.NouveauCommentaire(0), 1);
        QCOMPARE(b.LigneFacture(1)->Data.TypeLigne, int(LigneCommentaire));
        // Nothing selected: at the last row's place.
        const int derniere = b.NombreLignes() - 1;
        QCOMPARE(b.NouveauCommentaire(-1), derniere);
    }

    // Deleting the only heading leaves a new "Nouvelle catégorie"; a line alone lowers its
    // subtotal; Non keeps everything.
    void suppression()
    {
        TBibliothequeCategories b;
        remplir(b, QStringLiteral("[A] a1 a2"));
        QVERIFY(b.Sauvegarder());
        (**m_messages).attendre(mrNon, QStringLiteral("Etes-vous sûr de vouloir supprimer la ligne sélectionnée ?"));
        QVERIFY(!b.SupprimerLigne(1));
        (**m_messages).attendre(mrOui, QStringLiteral("supprimer la ligne sélectionnée"));
        QVERIFY(b.SupprimerLigne(1));
        QCOMPARE(sousTotal(b, QStringLiteral("A")), QStringLiteral("100"));
        (**m_messages).attendre(mrOui, QStringLiteral("supprimer la ligne sélectionnée"));
        QVERIFY(b.SupprimerLigne(0));
        QCOMPARE(plan(b), QStringLiteral("[Nouvelle catégorie]"));
        QVERIFY(b.Sauvegarder());
        QCOMPARE(compter(QStringLiteral("select count(*) from LIGNE_FACTURE")), 0);
    }

    // Only lines move; the first line of the second category moved up becomes the last of
    // the first, and back down the first of the second; both subtotals follow and the
    // library reads back in that order with its changed type.
    void deplacements()
    {
        TBibliothequeCategories b;
        remplir(b, QStringLiteral("[A] a1 [B] b1 b2"));
        QVERIFY(b.Sauvegarder());
        QVERIFY(!b.PeutMonter(0));
        QVERIFY(!b.PeutMonter(1));
        QVERIFY(!b.PeutMonter(2)); // a heading
        QVERIFY(!b.PeutDescendre(b.NombreLignes() - 1));
        QCOMPARE(b.DeplacerLigne(3, true), 2);
        QCOMPARE(plan(b), QStringLiteral("[A] a1 b1 [B] b2"));
        QCOMPARE(sousTotal(b, QStringLiteral("A")), QStringLiteral("200"));
        QCOMPARE(sousTotal(b, QStringLiteral("B")), QStringLiteral("100"));
        b.Saisie().ChangerTypeCategorie(3, CategorieSansDetailPrix);
        QVERIFY(b.Sauvegarder());

        TBibliothequeCategories relue;
        relue.Charger();
        QCOMPARE(plan(relue), QStringLiteral("[A] a1 b1 [B] b2"));
        QCOMPARE(relue.LigneFacture(3)->Data.TypeLigne, int(CategorieSansDetailPrix));
        QCOMPARE(relue.DeplacerLigne(2, false), 3);
        QCOMPARE(plan(relue), QStringLiteral("[A] a1 [B] b1 b2"));
        QCOMPARE(relue.DeplacerLigne(3, true), 2); // with the line above: the two swap
        QCOMPARE(plan(relue), QStringLiteral("[A] a1 b1 [B] b2"));
        QCOMPARE(relue.DeplacerLigne(2, false), 3);
        QCOMPARE(relue.DeplacerLigne(3, false), 4);
        QVERIFY(relue.Sauvegarder());
        TBibliothequeCategories encore;
        encore.Charger();
        QCOMPARE(plan(encore), QStringLiteral("[A] a1 [B] b2 b1"));
    }

    // The bulk changes on one line of a ticked category: (purchase price, unit price,
    // fixed price including VAT) → new unit price and price including VAT.
    void modificationsGroupees_data()
    {
        QTest::addColumn<int>("modification");
        QTest::addColumn<int>("typeMarge");
        QTest::addColumn<double>("valeur");
        QTest::addColumn<QString>("achat");
        QTest::addColumn<QString>("prix");
        QTest::addColumn<bool>("forcerTTC");
        QTest::addColumn<QString>("prixAttendu");
        QTest::addColumn<QString>("ttcAttendu");
        const int marge = int(ModificationCategories::Marge);
        const int evolution = int(ModificationCategories::EvolutionPrix);
        QTest::newRow("marge 20 sur 80") << marge << 0 << 20.0 << "80" << "50" << false << "100" << "120";
        QTest::newRow("coefficient 1,5") << marge << 1 << 1.5 << "80" << "50" << false << "120" << "144";
        // 120 TTC fixed for 100 HT: the margin raises HT by 25, TTC by 30.
        QTest::newRow("TTC fixe décalé") << marge << 0 << 20.0 << "100" << "100" << true << "125" << "150";
        QTest::newRow("marge sans prix d'achat") << marge << 0 << 20.0 << "0" << "50" << false << "50" << "60";
        QTest::newRow("évolution 10 % sur 100") << evolution << 0 << 10.0 << "0" << "100" << false << "110" << "132";
        QTest::newRow("évolution 10 % sur 9,99") << evolution << 0 << 10.0 << "0" << "9.99" << false << "10.989" << "13.19";
    }
    void modificationsGroupees()
    {
        QFETCH(int, modification);
        QFETCH(int, typeMarge);
        QFETCH(double, valeur);
        QFETCH(QString, achat);
        QFETCH(QString, prix);
        QFETCH(bool, forcerTTC);
        QFETCH(QString, prixAttendu);
        QFETCH(QString, ttcAttendu);
        Entreprise().Data.TypeMarge = typeMarge;
        QVERIFY(articleStocke(QStringLiteral("P1"), QStringLiteral("50")));
        TBibliothequeCategories b;
        remplir(b, QStringLiteral("[A] P1 [B] P1"));
        for (const int r : {1, 3}) {
            RDataLigneFacture &d = b.LigneFacture(r)->Data;
            d.PrixAchat = M(achat);
            d.PrixUnitaire = M(prix);
            d.Quantite = 2;
            d.Remise = 10;
            d.ForcerTTC = forcerTTC;
            d.PrixUnitaireTTC = Currency::fromDouble(M(prix).toLongDouble() * 1.2L);
            b.LigneFacture(r)->CalculerMontants();
        }
        QVERIFY(b.Sauvegarder());
        QVERIFY(b.Modifier(ModificationCategories(modification), {0}, valeur));
        QVERIFY(b.Sauvegarder());
        Entreprise().Data.TypeMarge = 0;

        TBibliothequeCategories relue;
        relue.Charger();
        const RDataLigneFacture &d = relue.LigneFacture(1)->Data;
        QCOMPARE(d.PrixUnitaire.toSqlText(), prixAttendu);
        QCOMPARE(d.PrixUnitaireTTC.toSqlText(), ttcAttendu);
        // Quantity and discount stay; the line's amount follows its new price.
        QCOMPARE(d.Quantite, 2.0);
        QCOMPARE(d.Remise, 10.0);
        QCOMPARE(d.PrixHT, Currency::fromDouble(Arrondi(2, M(prixAttendu).toLongDouble() * 2 * 0.9L)));
        QCOMPARE(relue.LigneFacture(0)->Data.PrixUnitaire, d.PrixHT);
        // The category not ticked is left as it was.
        QCOMPARE(relue.LigneFacture(3)->Data.PrixUnitaire.toSqlText(), prix);
    }

    // Prices taken again from the catalogue (not for a line whose article is gone), a rate
    // for every line, and the count of lines concerned: nothing ticked, or only free lines,
    // is no selection; refused values change nothing.
    void selectionEtRefus()
    {
        auto a = articleStocke(QStringLiteral("P1"), QStringLiteral("50"), QStringLiteral("30"));
        auto perdu = articleStocke(QStringLiteral("P2"), QStringLiteral("70"));
        TBibliothequeCategories b;
        remplir(b, QStringLiteral("[A] P1 P2 libre [B] libre2"));
        perdu->Supprimer();
        QCOMPARE(b.NombreLignesSelection({}), 0);
        QCOMPARE(b.NombreLignesSelection({4}), 0);
        QCOMPARE(b.NombreLignesSelection({0, 4}), 1);
        QCOMPARE(TBibliothequeCategories::TexteConfirmation(ModificationCategories::MiseAJourPrix, 1),
                 QStringLiteral("Attention vous allez mettre à jour les prix de 1 lignes de catégorie\r\n"
                                "selon les prix de la liste d'article , voulez vous continuer ?"));
        QCOMPARE(TBibliothequeCategories::TexteConfirmation(ModificationCategories::TVA, 3),
                 QStringLiteral("Attention vous allez modifier 3 articles.\r\nCette opération est irréversible, voulez vous continuer ?"));

        QVERIFY(b.Modifier(ModificationCategories::MiseAJourPrix, {0}, 0));
        QCOMPARE(b.LigneFacture(1)->Data.PrixUnitaire.toSqlText(), QStringLiteral("50"));
        QCOMPARE(b.LigneFacture(1)->Data.PrixAchat.toSqlText(), QStringLiteral("30"));
        QCOMPARE(b.LigneFacture(2)->Data.PrixUnitaire.toSqlText(), QStringLiteral("100"));
        QCOMPARE(b.LigneFacture(3)->Data.PrixUnitaire.toSqlText(), QStringLiteral("100"));

        QVERIFY(b.Modifier(ModificationCategories::TVA, {0}, double(taux(5.5).Data.Id)));
        for (const int r : {1, 2, 3})
            QCOMPARE(b.LigneFacture(r)->Data.TauxTVA, 5.5);
        QCOMPARE(b.LigneFacture(5)->Data.TauxTVA, 20.0);

        QString raison;
        QVERIFY(!b.Modifier(ModificationCategories::Marge, {0}, 100, &raison));
        QCOMPARE(raison, QStringLiteral("Le taux de marge doit être inférieur à 100 %."));
        Entreprise().Data.TypeMarge = 1;
        QVERIFY(!b.Modifier(ModificationCategories::Marge, {0}, 0, &raison));
        Entreprise().Data.TypeMarge = 0;
        QCOMPARE(raison, QStringLiteral("Le coefficient doit être supérieur à 0."));
        QCOMPARE(b.LigneFacture(1)->Data.PrixUnitaire.toSqlText(), QStringLiteral("50"));
    }

    // "Modification de la sélection" of the article list: (mark-up or coefficient,
    // purchase price, price) → price excluding VAT; saved.
    void modificationArticles_data()
    {
        QTest::addColumn<int>("modification");
        QTest::addColumn<int>("typeMarge");
        QTest::addColumn<double>("valeur");
        QTest::addColumn<QString>("achat");
        QTest::addColumn<QString>("prixAttendu");
        const int marge = int(ModificationArticles::Marge);
        QTest::newRow("marge 25 sur 80") << marge << 0 << 25.0 << "80" << "100";
        QTest::newRow("coefficient 1,5") << marge << 1 << 1.5 << "80" << "120";
        QTest::newRow("sans prix d'achat") << marge << 0 << 25.0 << "0" << "9.99";
        QTest::newRow("évolution 10 %") << int(ModificationArticles::EvolutionPrix) << 0 << 10.0 << "0" << "10.989";
    }
    void modificationArticles()
    {
        QFETCH(int, modification);
        QFETCH(int, typeMarge);
        QFETCH(double, valeur);
        QFETCH(QString, achat);
        QFETCH(QString, prixAttendu);
        Entreprise().Data.TypeMarge = typeMarge;
        ArrayArticle articles;
        articles.push_back(articleStocke(QStringLiteral("P1"), QStringLiteral("9.99"), achat));
        QVERIFY(ModifierArticles(articles, ModificationArticles(modification), valeur, QString()));
        Entreprise().Data.TypeMarge = 0;
        const auto relu = RecupererArticle(QStringLiteral("P1"));
        QCOMPARE(relu->Data.PrixHT.toSqlText(), prixAttendu);
        QCOMPARE(relu->Data.PrixTTC, Currency::fromDouble(M(prixAttendu).toLongDouble() * 1.2L));
    }

    // A fixed price including VAT moves by the difference; a rate or an account for all;
    // a coefficient of 0 is refused and saves nothing.
    void modificationArticlesAutres()
    {
        ArrayArticle articles;
        articles.push_back(articleStocke(QStringLiteral("P1"), QStringLiteral("100"), QStringLiteral("80")));
        articles.push_back(articleStocke(QStringLiteral("P2"), QStringLiteral("10")));
        articles[0]->Data.ForcerTTC = true;
        articles[0]->Data.PrixTTC = M(QStringLiteral("119"));
        QVERIFY(ModifierArticles(articles, ModificationArticles::Marge, 50, QString()));
        QCOMPARE(RecupererArticle(QStringLiteral("P1"))->Data.PrixTTC.toSqlText(), QStringLiteral("143"));
        QVERIFY(ModifierArticles(articles, ModificationArticles::TVA, double(taux(5.5).Data.Id), QString()));
        QVERIFY(ModifierArticles(articles, ModificationArticles::CompteComptable, 0, QStringLiteral("706200")));
        const auto p2 = RecupererArticle(QStringLiteral("P2"));
        QCOMPARE(p2->Data.REF_TVA, taux(5.5).Data.Id);
        QCOMPARE(p2->Data.PrixTTC.toSqlText(), QStringLiteral("10.55"));
        QCOMPARE(p2->Data.CompteComptable, QStringLiteral("706200"));

        Entreprise().Data.TypeMarge = 1;
        QString raison;
        QVERIFY(!ModifierArticles(articles, ModificationArticles::Marge, 0, QString(), &raison));
        Entreprise().Data.TypeMarge = 0;
        QCOMPARE(raison, QStringLiteral("Le coefficient doit être supérieur à 0."));
        QCOMPARE(RecupererArticle(QStringLiteral("P1"))->Data.PrixHT.toSqlText(), QStringLiteral("120"));
    }

private:
    std::unique_ptr<DossierCompletDeTest> m_dossier;
    std::unique_ptr<MessagesDeTest> m_messages;
};

QTEST_GUILESS_MAIN(TstCategories)
#include "tst_categories.moc"
