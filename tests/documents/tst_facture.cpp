#include "Fixtures.h"

#include "company/Client.h"
#include "company/Entreprise.h"
#include "company/ListesReference.h"
#include "documents/Facture.h"

#include <QTest>

namespace {

std::unique_ptr<TLigneFacture> ligne(int type, const QString &libelle, double quantite = 1, double prix = 0)
{
    auto l = TLigneFacture::Creer(type);
    l->Data.Libelle = libelle;
    l->Data.Quantite = quantite;
    l->Data.PrixUnitaire = Currency::fromDouble(prix);
    return l;
}

std::unique_ptr<TEcheance> echeance(int type, double montant)
{
    auto e = std::make_unique<TEcheance>();
    e->Data.TypeEcheance = type;
    e->Data.Montant = Currency::fromDouble(montant);
    return e;
}

QStringList libelles(const TFacture &f)
{
    QStringList t;
    for (const auto &l : f.LignesFacture)
        t << l->Data.Libelle;
    return t;
}

} // namespace

class TstFacture : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_dossier = std::make_unique<DossierCompletDeTest>();
        QVERIFY(m_dossier->valide());
    }
    void cleanup() { m_dossier.reset(); }

    void allerRetour()
    {
        MessagesDeTest m;
        TFacture f;
        QVERIFY(f.Data.AcompteCoche);
        QCOMPARE(f.Data.FraisPortTVA, 20.0);
        QVERIFY(f.Data.REF_ModeReglement > 0);
        f.Data.TypeFacture = TypeFactureNormale;
        f.Data.Etat = EtatBrouillon;
        f.Data.Nom = QStringLiteral("Client d'essai");
        f.Data.DateEmission = TDateTime::fromDate(QDate(2026, 5, 4));
        f.Data.RemiseMontant = Currency::fromDouble(12.5);
        f.Data.OccurrenceSupprime = {3, 5};
        f.addLigneFacture(ligne(CategorieAvecSousTotal, QStringLiteral("Cuisine")));
        f.addLigneFacture(ligne(LigneArticle, QStringLiteral("Plan de travail"), 2.5, 199.99));
        f.addLigneFacture(ligne(LigneLibre, QString())); // empty: dropped at save
        f.addLigneFacture(ligne(LigneCommentaire, QStringLiteral("Pose comprise")));
        f.addLigneFacture(ligne(LigneLibre, QStringLiteral("Déplacement")), 1);
        f.AddEcheanceInitiale(echeance(EcheanceInitiale, 100));
        f.AddEcheanceNormale(echeance(EcheanceNormale, 200));
        f.AddEcheanceAcompte(echeance(EcheanceAcompte, 50));
        f.EcheanceErreur = echeance(EcheanceEcart, 0.01);
        f.Sauvegarder();
        QVERIFY(f.Data.Id > 0);

        auto relu = RecupererFacture(f.Data.Id);
        QVERIFY(relu);
        QCOMPARE(relu->Data.Nom, QStringLiteral("Client d'essai"));
        QCOMPARE(relu->Data.RemiseMontant, Currency::fromDouble(12.5));
        QCOMPARE(relu->Data.OccurrenceSupprime, QList<qint64>({3, 5}));
        QCOMPARE(relu->Data.DateEmission.toDate(), QDate(2026, 5, 4));
        relu->RecupererLignesFacture();
        QCOMPARE(libelles(*relu), QStringList({"Cuisine", "Déplacement", "Plan de travail", "Pose comprise"}));
        for (size_t i = 0; i < relu->LignesFacture.size(); ++i)
            QCOMPARE(relu->LignesFacture[i]->Data.Ordre, int(i));
        QCOMPARE(relu->LignesFacture[2]->Data.Quantite, 2.5);
        QCOMPARE(relu->LignesFacture[2]->Data.PrixUnitaire, Currency::fromDouble(199.99));
        QCOMPARE(relu->LignesFacture[2]->Data.TauxTVA, 20.0);
        relu->RecupererEcheances();
        QCOMPARE(relu->EcheancesInitiales.size(), size_t(1));
        QCOMPARE(relu->EcheancesNormales.size(), size_t(1));
        QCOMPARE(relu->EcheancesAcomptes.size(), size_t(1));
        QVERIFY(relu->EcheanceErreur);
        QCOMPARE(relu->EcheanceErreur->Data.Montant, Currency::fromDouble(0.01));

        // List operations, then a save: order follows the display.
        relu->MoveLigneFacture(3, 0);
        relu->LigneFactureASupprimer(relu->LignesFacture[2].get());
        relu->EcheanceASupprimer(relu->EcheancesNormales[0].get());
        relu->Sauvegarder();
        auto encore = RecupererFacture(f.Data.Id);
        encore->RecupererLignesFacture();
        encore->RecupererEcheances();
        QCOMPARE(libelles(*encore), QStringList({"Pose comprise", "Cuisine", "Plan de travail"}));
        QVERIFY(encore->EcheancesNormales.empty());
        QCOMPARE(Sqlite3Ouvert(QStringLiteral("select count(*) from LIGNE_FACTURE")), 3);
    }

    void clone()
    {
        MessagesDeTest m;
        TFacture f;
        f.Data.TypeFacture = TypeFactureNormale;
        f.Data.ModePeriode = 2;
        f.Data.REF_Devis = 9;
        f.Data.REF_FactureOrigine = 4;
        f.addLigneFacture(ligne(LigneLibre, QStringLiteral("A")));
        auto e = echeance(EcheanceInitiale, 10);
        e->Data.REF_Devis = 9;
        f.AddEcheanceInitiale(std::move(e));
        auto partiel = f.Clone(false);
        QCOMPARE(partiel->Data.ModePeriode, 0);
        QCOMPARE(partiel->Data.REF_FactureOrigine, qint64(0));
        QCOMPARE(partiel->Data.REF_Devis, qint64(0));
        QCOMPARE(partiel->EcheancesInitiales[0]->Data.REF_Devis, qint64(0));
        partiel->LignesFacture[0]->Data.Libelle = QStringLiteral("B");
        QCOMPARE(f.LignesFacture[0]->Data.Libelle, QStringLiteral("A")); // deep copy
        auto complet = f.Clone(true);
        QCOMPARE(complet->Data.ModePeriode, 2);
        QCOMPARE(complet->Data.REF_FactureOrigine, qint64(4));
        QCOMPARE(complet->Data.REF_Devis, qint64(0));
    }

    void suppressionEtCompteur()
    {
        MessagesDeTest m;
        Entreprise().Data.DernierNumFacture = QStringLiteral("F00002");
        TFacture ancienne;
        ancienne.Data.TypeFacture = TypeFactureNormale;
        ancienne.Data.Etat = EtatValide;
        ancienne.Data.Numero = QStringLiteral("F00001");
        ancienne.Sauvegarder();
        TFacture derniere;
        derniere.Data.TypeFacture = TypeFactureNormale;
        derniere.Data.Etat = EtatValide;
        derniere.Data.Numero = QStringLiteral("F00002");
        derniere.AddEcheanceNormale(echeance(EcheanceNormale, 10));
        derniere.Sauvegarder();

        ancienne.Supprimer(true);
        QCOMPARE(Entreprise().Data.DernierNumFacture, QStringLiteral("F00002"));
        derniere.Supprimer(true);
        QCOMPARE(Entreprise().Data.DernierNumFacture, QStringLiteral("F00001"));
        QCOMPARE(Sqlite3Ouvert(QStringLiteral("select count(*) from FACTURE")), 0);
        QCOMPARE(Sqlite3Ouvert(QStringLiteral("select count(*) from ECHEANCE")), 0);
    }

    void devisSupprimeGardeLAcompteTransfere()
    {
        MessagesDeTest m;
        TFacture devis;
        devis.Data.TypeFacture = TypeDevis;
        devis.Data.Etat = 4;
        auto transfere = echeance(EcheanceAcompte, 30);
        transfere->Data.REF_Facture = 77;
        devis.AddEcheanceAcompte(std::move(transfere));
        devis.AddEcheanceAcompte(echeance(EcheanceAcompteDevis, 20));
        devis.Sauvegarder();
        DataMod().ExecuterDirect(ClauseSQL(QStringLiteral("update ECHEANCE set REF_Devis = ?"), {devis.Data.Id}));
        auto relu = RecupererFacture(devis.Data.Id);
        relu->Supprimer(true);
        QCOMPARE(Sqlite3Ouvert(QStringLiteral("select count(*) from ECHEANCE where REF_Devis = 0 and REF_Facture = 77")), 1);
        QCOMPARE(Sqlite3Ouvert(QStringLiteral("select count(*) from ECHEANCE")), 1);
    }

    // A save that fails half-way leaves the stored document as it was.
    void sauvegardeInterrompue()
    {
        MessagesDeTest m;
        TFacture f;
        f.Data.TypeFacture = TypeDevis;
        f.Data.Etat = EtatBrouillon;
        f.Data.Nom = QStringLiteral("Avant");
        f.addLigneFacture(ligne(LigneLibre, QStringLiteral("Première")));
        f.Sauvegarder();
        DataMod().ExecuterDirect("CREATE TRIGGER panne BEFORE INSERT ON LIGNE_FACTURE WHEN NEW.Libelle = 'BOOM' "
                                 "BEGIN SELECT RAISE(ABORT, 'panne'); END;");
        f.Data.Nom = QStringLiteral("Après");
        f.LignesFacture[0]->Data.Libelle = QStringLiteral("Changée");
        f.addLigneFacture(ligne(LigneLibre, QStringLiteral("Nouvelle")));
        f.addLigneFacture(ligne(LigneLibre, QStringLiteral("BOOM")));
        f.Sauvegarder();
        QCOMPARE(f.LignesFacture[1]->Data.Id, qint64(0)); // the rolled-back identifiers are taken back
        auto relu = RecupererFacture(f.Data.Id);
        QCOMPARE(relu->Data.Nom, QStringLiteral("Avant"));
        relu->RecupererLignesFacture();
        QCOMPARE(libelles(*relu), QStringList({"Première"}));

        DataMod().ExecuterDirect("DROP TRIGGER panne;");
        f.LignesFacture.pop_back();
        f.Sauvegarder();
        relu = RecupererFacture(f.Data.Id);
        relu->RecupererLignesFacture();
        QCOMPARE(relu->Data.Nom, QStringLiteral("Après"));
        QCOMPARE(libelles(*relu), QStringList({"Changée", "Nouvelle"}));
    }

    void predicatsEtLibelles_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("etat");
        QTest::addColumn<bool>("modifiable");
        QTest::addColumn<QString>("libelle");
        QTest::newRow("devis accepté") << 1 << 2 << true << "Le devis";
        QTest::newRow("devis annulé") << 1 << 8 << false << "Le devis";
        QTest::newRow("facture brouillon") << 2 << 1 << true << "La facture";
        QTest::newRow("facture validée") << 2 << 2 << false << "La facture";
        QTest::newRow("acompte") << 4 << 1 << false << "L'acompte";
        QTest::newRow("avoir brouillon") << 8 << 1 << true << "L'avoir";
    }

    void predicatsEtLibelles()
    {
        QFETCH(int, type);
        QFETCH(int, etat);
        QFETCH(bool, modifiable);
        QFETCH(QString, libelle);
        TFacture f;
        f.Data.TypeFacture = type;
        f.Data.Etat = etat;
        QCOMPARE(f.Modifiable(), modifiable);
        QCOMPARE(f.recupererLibelle(true, false, true), libelle);
    }

private:
    int Sqlite3Ouvert(const QString &sql) { return DataMod().ValeurUnique(ClauseSQL(sql)).toInt(); }
    std::unique_ptr<DossierCompletDeTest> m_dossier;
};

QTEST_GUILESS_MAIN(TstFacture)
#include "tst_facture.moc"
