/*
 * Tests article creation, price derivation, saving and article-code numbering against a freshly
 * built test dossier. Qt calls init before each test function and cleanup after it, so each one
 * gets its own DossierCompletDeTest. The VAT table edits made by one test therefore never reach
 * the next. Each test opens a MessagesDeTest before acting, so any expected dialog is registered
 * ahead of the call that raises it.
 */
#include "Fixtures.h"

#include "company/Article.h"
#include "company/Entreprise.h"
#include "company/ListesReference.h"

#include <QTest>

class TstArticle : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_dossier = std::make_unique<DossierCompletDeTest>();
        QVERIFY(m_dossier->valide());
    }
    void cleanup() { m_dossier.reset(); }

    void prixEtPersistance()
    {
        MessagesDeTest m;
        auto a = TArticle::Creer();
        QVERIFY(a);
        // A new article takes the VAT rate flagged as default, which in the test dossier is the
        // one coded Normal.
        QCOMPARE(TVAParId(a->Data.REF_TVA)->Data.Code, QStringLiteral("Normal"));
        a->Data.CodeArticle = ProchainCodeArticlePourTest();
        a->Data.Libelle = QStringLiteral("Pose d'étagère");
        a->Data.PrixHT = Currency::fromDouble(12.3456);
        a->Data.Description = QStringLiteral("{\\rtf1 ligne\\par suite}");
        a->CalculerMontants();
        QCOMPARE(a->Data.PrixTTC, Currency::fromDouble(14.8147)); // 14.81472 rounded to the ten-thousandth
        QVERIFY(a->Sauvegarder());
        QCOMPARE(ChargerEntreprise()->Data.DernierNumArticle, QStringLiteral("A00001"));

        // A fixed price including VAT is kept; another one follows the current rate when read.
        auto fixe = a->Clone();
        // Clearing the Id makes Sauvegarder store the clone as a second row instead of overwriting
        // the first.
        fixe->Data.Id = 0;
        fixe->Data.CodeArticle = QStringLiteral("FIXE");
        fixe->Data.ForcerTTC = true;
        fixe->Data.PrixTTC = Currency::fromUnits(15);
        QVERIFY(fixe->Sauvegarder());
        // The hand-typed code FIXE leaves the stored article counter at A00001.
        QCOMPARE(ChargerEntreprise()->Data.DernierNumArticle, QStringLiteral("A00001"));
        DataMod().ExecuterDirect("update TVA set Taux = 10 where Code = 'Normal'");
        // The list is reloaded after the direct SQL change. On reading, a normal article's TTC
        // follows the new rate: 12.3456 × 1.10 = 13.58016, rounded to 13.5802.
        ChargerListeTVA();
        QCOMPARE(RecupererArticle(a->Data.Id)->Data.PrixTTC, Currency::fromDouble(13.5802));
        QCOMPARE(RecupererArticle(QStringLiteral("FIXE"))->Data.PrixTTC, Currency::fromUnits(15));
        QCOMPARE(RecupererArticles().size(), size_t(2));

        auto pris = TArticle::Creer();
        pris->Data.CodeArticle = a->Data.CodeArticle;
        // VerifierNumero refuses a code that is already saved. With true, it replaces that code
        // with the next free one, A00002.
        QVERIFY(!pris->VerifierNumero(true));
        QCOMPARE(pris->Data.CodeArticle, QStringLiteral("A00002"));
    }

    void sansTauxParDefaut()
    {
        MessagesDeTest m;
        DataMod().ExecuterDirect("update TVA set Defaut = 'false'");
        ChargerListeTVA();
        // Registered before Creer, which shows this text and returns null when no rate is marked
        // default.
        m->attendre(mrOk, QStringLiteral("Aucune TVA par défaut trouvée"));
        QVERIFY(!TArticle::Creer());
        // A company that is not liable for VAT falls back on the rate coded Exo instead.
        Entreprise().Data.AssujettiTVA = false;
        auto a = TArticle::Creer();
        QVERIFY(a);
        QVERIFY(TVAParId(a->Data.REF_TVA));
        QCOMPARE(TVAParId(a->Data.REF_TVA)->Data.Code, QStringLiteral("Exo"));
        m.verifierConsommes();
    }

    void categories()
    {
        MessagesDeTest m;
        auto a = TArticle::Creer();
        a->Data.CodeArticle = QStringLiteral("A1");
        QVERIFY(a->Sauvegarder());
        QVERIFY(a->recupererCategorie().isEmpty());
        // This is a group line with Id 50 carrying the label Cuisine. The next insert points an
        // article line at it through REF_Groupe, which is where recupererCategorie finds the
        // label.
        DataMod().ExecuterDirect("insert into LIGNE_FACTURE (Id, REF_Article, TypeLigne, Libelle, REF_Facture) values (50, 0, 11, 'Cuisine', 0)");
        DataMod().ExecuterDirect(ClauseSQL(QStringLiteral("insert into LIGNE_FACTURE (REF_Article, TypeLigne, REF_Groupe, REF_Facture) values (?, 0, 50, 0)"),
                                           {a->Data.Id}));
        QCOMPARE(a->recupererCategorie(), QStringList{QStringLiteral("Cuisine")});
    }

private:
    static QString ProchainCodeArticlePourTest() { return QStringLiteral("A00001"); }
    std::unique_ptr<DossierCompletDeTest> m_dossier;
};

QTEST_GUILESS_MAIN(TstArticle)
#include "tst_article.moc"
