/*
 * Exercises TFacture against a fresh test dossier per test. The tests cover a save and reread of
 * lines and instalments, cloning, deletion with the invoice-number counter, the category library
 * kept as lines with no invoice, catalogue queries, and the type and state predicates. Documents
 * are built in memory with the ligne and echeance helpers and saved with Sauvegarder or
 * SauvegarderGroupe. They are then read back with RecupererFacture and its Recuperer* calls, with
 * raw values taken through Sqlite3Ouvert and texteOuvert. Two tests add a trigger that aborts
 * mid-save or mid-delete, to check that the stored rows stay as they were and that the expected
 * message is shown.
 */
#include "Fixtures.h"

#include "company/Client.h"
#include "company/Entreprise.h"
#include "company/ListesReference.h"
#include "documents/Facture.h"

#include <QTest>

namespace {

std::unique_ptr<TLigneFacture> ligne(int type, const QString &libelle, double quantite = 1, double prix = 0)
{
    // Builds a line of the given type and computes its amounts from quantity and unit price before
    // it is added.
    auto l = TLigneFacture::Creer(type);
    l->Data.Libelle = libelle;
    l->Data.Quantite = quantite;
    l->Data.PrixUnitaire = Currency::fromDouble(prix);
    l->CalculerMontants();
    return l;
}

std::unique_ptr<TEcheance> echeance(int type, double montant)
{
    // Instalments only need a type and amount here; links such as REF_Devis or REF_Facture are set
    // by the caller.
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
        // A fresh TFacture already carries defaults: deposit ticked, 20 for carriage VAT, and a
        // payment mode.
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
        // The second argument inserts at index 1. Once the empty line is dropped, the order is
        // Cuisine, Déplacement, Plan de travail, Pose comprise.
        f.addLigneFacture(ligne(LigneLibre, QStringLiteral("Déplacement")), 1);
        f.AddEcheanceInitiale(echeance(EcheanceInitiale, 100));
        f.AddEcheanceNormale(echeance(EcheanceNormale, 200));
        f.AddEcheanceAcompte(echeance(EcheanceAcompte, 50));
        // The gap instalment is held alone in EcheanceErreur, not in a list, and is saved with the
        // rest.
        f.EcheanceErreur = echeance(EcheanceEcart, 0.01);
        f.Sauvegarder();
        // Saving a new document gives it an Id.
        QVERIFY(f.Data.Id > 0);

        auto relu = RecupererFacture(f.Data.Id);
        QVERIFY(relu);
        QCOMPARE(relu->Data.Nom, QStringLiteral("Client d'essai"));
        QCOMPARE(relu->Data.RemiseMontant, Currency::fromDouble(12.5));
        QCOMPARE(relu->Data.OccurrenceSupprime, QList<qint64>({3, 5}));
        QCOMPARE(relu->Data.DateEmission.toDate(), QDate(2026, 5, 4));
        relu->RecupererLignesFacture();
        QCOMPARE(libelles(*relu), QStringList({"Cuisine", "Déplacement", "Plan de travail", "Pose comprise"}));
        // Ordre is renumbered from 0, with no gap left by the dropped empty line.
        for (size_t i = 0; i < relu->LignesFacture.size(); ++i)
            QCOMPARE(relu->LignesFacture[i]->Data.Ordre, int(i));
        QCOMPARE(relu->LignesFacture[2]->Data.Quantite, 2.5);
        QCOMPARE(relu->LignesFacture[2]->Data.PrixUnitaire, Currency::fromDouble(199.99));
        // TauxTVA was never set in ligne, yet it reads back as 20.
        QCOMPARE(relu->LignesFacture[2]->Data.TauxTVA, 20.0);
        relu->RecupererEcheances();
        QCOMPARE(relu->EcheancesInitiales.size(), size_t(1));
        QCOMPARE(relu->EcheancesNormales.size(), size_t(1));
        QCOMPARE(relu->EcheancesAcomptes.size(), size_t(1));
        QVERIFY(relu->EcheanceErreur);
        QCOMPARE(relu->EcheanceErreur->Data.Montant, Currency::fromDouble(0.01));

        // List operations, then a save: order follows the display.
        relu->MoveLigneFacture(3, 0);
        // After the move the list is Pose comprise, Cuisine, Déplacement, Plan de travail, so
        // index 2 marks Déplacement for deletion at the next save.
        relu->LigneFactureASupprimer(relu->LignesFacture[2].get());
        relu->EcheanceASupprimer(relu->EcheancesNormales[0].get());
        relu->Sauvegarder();
        auto encore = RecupererFacture(f.Data.Id);
        encore->RecupererLignesFacture();
        encore->RecupererEcheances();
        QCOMPARE(libelles(*encore), QStringList({"Pose comprise", "Cuisine", "Plan de travail"}));
        QVERIFY(encore->EcheancesNormales.empty());
        // The deleted line's row is removed, not just hidden: 4 saved rows less 1 leaves 3.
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
        // Clone(false) clears the period mode, the origin invoice and every quote link, down to
        // the instalments.
        auto partiel = f.Clone(false);
        QCOMPARE(partiel->Data.ModePeriode, 0);
        QCOMPARE(partiel->Data.REF_FactureOrigine, qint64(0));
        QCOMPARE(partiel->Data.REF_Devis, qint64(0));
        QCOMPARE(partiel->EcheancesInitiales[0]->Data.REF_Devis, qint64(0));
        partiel->LignesFacture[0]->Data.Libelle = QStringLiteral("B");
        QCOMPARE(f.LignesFacture[0]->Data.Libelle, QStringLiteral("A")); // deep copy
        // Clone(true) keeps the period mode and the origin invoice, yet still drops the quote
        // link.
        auto complet = f.Clone(true);
        QCOMPARE(complet->Data.ModePeriode, 2);
        QCOMPARE(complet->Data.REF_FactureOrigine, qint64(4));
        QCOMPARE(complet->Data.REF_Devis, qint64(0));
    }

    void suppressionEtCompteur()
    {
        MessagesDeTest m;
        // The counter starts at the number of the newest invoice, F00002.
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

        // Deleting an older invoice leaves the counter alone. Only deleting the one whose number
        // equals the counter steps it back, to F00001.
        ancienne.Supprimer(true);
        QCOMPARE(Entreprise().Data.DernierNumFacture, QStringLiteral("F00002"));
        derniere.Supprimer(true);
        QCOMPARE(Entreprise().Data.DernierNumFacture, QStringLiteral("F00001"));
        // Each deletion also removes the invoice's instalments.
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
        // REF_Facture 77 marks this deposit as already carried onto an invoice.
        transfere->Data.REF_Facture = 77;
        devis.AddEcheanceAcompte(std::move(transfere));
        devis.AddEcheanceAcompte(echeance(EcheanceAcompteDevis, 20));
        devis.Sauvegarder();
        // Links every instalment row to the quote by its Id, bound as a parameter.
        DataMod().ExecuterDirect(ClauseSQL(QStringLiteral("update ECHEANCE set REF_Devis = ?"), {devis.Data.Id}));
        auto relu = RecupererFacture(devis.Data.Id);
        relu->Supprimer(true);
        // Deleting the quote keeps only the carried deposit, detached with REF_Devis 0 and still
        // pointing to 77. The quote-only deposit is deleted.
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
        // The trigger aborts only the insert of the BOOM line, which is added last. The header
        // update and the earlier line writes have therefore already run when the save fails.
        DataMod().ExecuterDirect("CREATE TRIGGER panne BEFORE INSERT ON LIGNE_FACTURE WHEN NEW.Libelle = 'BOOM' "
                                 "BEGIN SELECT RAISE(ABORT, 'panne'); END;");
        f.Data.Nom = QStringLiteral("Après");
        f.LignesFacture[0]->Data.Libelle = QStringLiteral("Changée");
        f.addLigneFacture(ligne(LigneLibre, QStringLiteral("Nouvelle")));
        f.addLigneFacture(ligne(LigneLibre, QStringLiteral("BOOM")));
        // The expected message is registered before the failing save displays it.
        m->attendre(mrOk, QStringLiteral("Le document n'a pas pu être enregistré"));
        QVERIFY(!f.Sauvegarder());
        QCOMPARE(f.LignesFacture[1]->Data.Id, qint64(0)); // the rolled-back identifiers are taken back
        auto relu = RecupererFacture(f.Data.Id);
        // The header and line changes were undone along with the failed insert.
        QCOMPARE(relu->Data.Nom, QStringLiteral("Avant"));
        relu->RecupererLignesFacture();
        QCOMPARE(libelles(*relu), QStringList({"Première"}));

        DataMod().ExecuterDirect("DROP TRIGGER panne;");
        f.LignesFacture.pop_back();
        // The in-memory document still holds its edits after the failure, so once the failing line
        // is removed the same object saves them.
        f.Sauvegarder();
        relu = RecupererFacture(f.Data.Id);
        relu->RecupererLignesFacture();
        QCOMPARE(relu->Data.Nom, QStringLiteral("Après"));
        QCOMPARE(libelles(*relu), QStringList({"Changée", "Nouvelle"}));
    }

    // A delete that fails half-way (a deposit already invoiced cannot be detached from
    // the quote) leaves the quote, its lines and its instalments in place.
    void suppressionInterrompue()
    {
        MessagesDeTest m;
        TFacture devis;
        devis.Data.TypeFacture = TypeDevis;
        devis.Data.Etat = 4;
        devis.addLigneFacture(ligne(LigneLibre, QStringLiteral("Ligne"), 1, 10));
        auto transfere = echeance(EcheanceAcompte, 30);
        transfere->Data.REF_Facture = 77;
        devis.AddEcheanceAcompte(std::move(transfere));
        devis.AddEcheanceInitiale(echeance(EcheanceInitiale, 12));
        QVERIFY(devis.Sauvegarder());
        // Any update to ECHEANCE aborts. Deleting a quote detaches its invoiced deposit, as
        // devisSupprimeGardeLAcompteTransfere shows, and that needs an update.
        DataMod().ExecuterDirect("CREATE TRIGGER panne BEFORE UPDATE ON ECHEANCE BEGIN SELECT RAISE(ABORT, 'panne'); END;");
        auto relu = RecupererFacture(devis.Data.Id);
        m->attendre(mrOk, QStringLiteral("Le document n'a pas pu être supprimé"));
        QVERIFY(!relu->Supprimer(true));
        DataMod().ExecuterDirect("DROP TRIGGER panne;");
        // The quote, its line and both instalments are all kept.
        QCOMPARE(Sqlite3Ouvert(QStringLiteral("select count(*) from Facture")), 1);
        QCOMPARE(Sqlite3Ouvert(QStringLiteral("select count(*) from LIGNE_FACTURE")), 1);
        // Saving the quote gave both instalments its Id as REF_Devis.
        QCOMPARE(Sqlite3Ouvert(QStringLiteral("select count(*) from ECHEANCE where REF_Devis = ") + QString::number(devis.Data.Id)), 2);
    }

    // A document not stored yet must not pick up rows whose link is 0: the category
    // library's lines, or a quote's deposit not yet invoiced.
    void documentNeufSansLignesNiEcheancesEtrangeres()
    {
        MessagesDeTest m;
        TFacture bibliotheque;
        bibliotheque.addLigneFacture(ligne(CategorieAvecSousTotal, QStringLiteral("Salle de bain")));
        bibliotheque.addLigneFacture(ligne(LigneArticle, QStringLiteral("Lavabo"), 1, 80));
        // SauvegarderGroupe stores these lines with REF_Facture 0, as bibliothequeDeCategories
        // checks.
        QVERIFY(bibliotheque.SauvegarderGroupe());
        auto acompte = echeance(EcheanceAcompte, 30);
        acompte->Data.REF_Devis = 5;
        // A deposit saved alone against quote 5, attached to no invoice.
        QVERIFY(acompte->Sauvegarder());

        TFacture f;
        f.Data.TypeFacture = TypeFactureNormale;
        f.Data.AcompteMontant = Currency::fromUnits(30);
        f.addLigneFacture(ligne(LigneLibre, QStringLiteral("Seule")));
        // f has no Id yet, and rereading must keep only its own line, not the library rows.
        f.RecupererLignesFacture();
        // Computing totals with a deposit amount must not attach the stray deposit saved above.
        f.CalculerTotal(true);
        QCOMPARE(libelles(f), QStringList({"Seule"}));
        QVERIFY(f.EcheancesAcomptes.empty());
    }

    // Headings in label order, each followed by its lines in their order; a save numbers
    // the lines within their heading and writes only what changed.
    void bibliothequeDeCategories()
    {
        MessagesDeTest m;
        TFacture b;
        b.addLigneFacture(ligne(CategorieAvecSousTotal, QStringLiteral("Plomberie")));
        b.addLigneFacture(ligne(LigneArticle, QStringLiteral("Robinet"), 2, 40));
        b.addLigneFacture(ligne(LigneCommentaire, QStringLiteral("Fourni")));
        b.addLigneFacture(ligne(CategorieSansSousTotal, QStringLiteral("Électricité")));
        b.addLigneFacture(ligne(LigneArticle, QStringLiteral("Prise"), 4, 12.5));
        b.addLigneFacture(ligne(CategorieCacherDetail, QStringLiteral("Carrelage")));
        // Marks every line changed so the first group save writes all of them.
        for (auto &l : b.LignesFacture)
            l->Data.Modifie = true;
        QVERIFY(b.SauvegarderGroupe());
        QCOMPARE(Sqlite3Ouvert(QStringLiteral("select count(*) from LIGNE_FACTURE where REF_Facture = 0")), 6);
        // Rows under Plomberie are numbered from 1 within that heading.
        QCOMPARE(texteOuvert(QStringLiteral("select group_concat(Ordre, ',') from (select Ordre from LIGNE_FACTURE "
                                             "where REF_Groupe = (select Id from LIGNE_FACTURE where Libelle = 'Plomberie') "
                                             "order by Ordre)")),
                 QStringLiteral("1,2,3"));
        // The heading carries its effective rate.
        QCOMPARE(texteOuvert(QStringLiteral("select TauxTVA from LIGNE_FACTURE where Libelle = 'Plomberie'")), QStringLiteral("20"));

        TFacture relue;
        relue.RecupererGroupe();
        // Labels sort as the dossier compares them: byte by byte.
        QCOMPARE(libelles(relue), QStringList({"Carrelage", "Plomberie", "Robinet", "Fourni", "Électricité", "Prise"}));

        // Move "Fourni" under "Électricité", delete "Prise": only those rows change.
        const QString avant = texteOuvert(QStringLiteral("select REF_Groupe || '/' || Ordre from LIGNE_FACTURE where Libelle = 'Robinet'"));
        // Moving index 3 to 5 gives Carrelage, Plomberie, Robinet, Électricité, Prise, Fourni.
        // Index 4 is then Prise.
        relue.MoveLigneFacture(3, 5);
        relue.LigneFactureASupprimer(relue.LignesFacture[4].get());
        QVERIFY(relue.SauvegarderGroupe());
        TFacture encore;
        encore.RecupererGroupe();
        QCOMPARE(libelles(encore), QStringList({"Carrelage", "Plomberie", "Robinet", "Électricité", "Fourni"}));
        // Robinet's heading and position are untouched by the save.
        QCOMPARE(texteOuvert(QStringLiteral("select REF_Groupe || '/' || Ordre from LIGNE_FACTURE where Libelle = 'Robinet'")), avant);
    }

    void cataloguesDeDocuments()
    {
        MessagesDeTest m;
        // Each document gets one article line priced at ht, so its totals follow from that price.
        const auto creer = [](int type, int etat, const QString &numero, QDate date, qint64 client, double ht) {
            TFacture f;
            f.Data.TypeFacture = type;
            f.Data.Etat = etat;
            f.Data.Numero = numero;
            f.Data.REF_Client = client;
            f.Data.DateEmission = TDateTime::fromDate(date);
            f.addLigneFacture(ligne(LigneArticle, QStringLiteral("x"), 1, ht));
            QVERIFY(f.Sauvegarder());
        };
        creer(TypeFactureNormale, EtatValide, QStringLiteral("F01"), QDate(2026, 1, 10), 1, 100);
        creer(TypeFactureNormale, EtatRegle, QStringLiteral("F02"), QDate(2026, 3, 1), 2, 300);
        creer(TypeFactureAcompte, EtatValide, QStringLiteral("F03"), QDate(2026, 2, 1), 1, 50);
        creer(TypeFactureNormale, EtatBrouillon, QStringLiteral("B01"), QDate(2026, 4, 1), 2, 999);
        creer(TypeDevis, EtatBrouillon, QStringLiteral("D01"), QDate(2026, 5, 1), 1, 10);

        // Types combine as bit flags and -1 leaves the state open: F01, F02, F03 and the draft B01
        // count, but not the quote.
        QCOMPARE(RecupererNbFacturesParType(TypeFactureNormale | TypeFactureAcompte, -1, TDateTime(), TDateTime(), false, 0, "ASC"), 4);
        // Number bounds F01 to F02, with states Valide or Regle, select F01 and F02.
        QCOMPARE(RecupererNbFacturesParType(TypeFactureNormale, EtatValide | EtatRegle, QStringLiteral("F01"), QStringLiteral("F02"),
                                            false, 0, "ASC"),
                 2);
        // -1 leaves type and state open. Starting from F02 with no upper bound keeps F02 and F03,
        // since B01 and D01 sort below F02.
        const auto parNumero = RecupererFacturesParType(-1, -1, QStringLiteral("F02"), QString(), false, 0, "DESC");
        QStringList numeros;
        for (const auto &f : parNumero)
            numeros << f->Data.Numero;
        QCOMPARE(numeros, QStringList({"F02", "F03"}));
        // Client 2 owns F02 and the draft B01, and both are returned.
        QCOMPARE(RecupererFactureClient(2).size(), size_t(2));
        // The latest issue date skips the draft of 1 April and the quote of 1 May, leaving F02's 1
        // March.
        QCOMPARE(RecupererDateDerniereFacture().toDate(), QDate(2026, 3, 1));
        const auto meilleurs = RecupererFactureClientMax(TDateTime::fromDate(QDate(2026, 1, 1)), TDateTime::fromDate(QDate(2026, 12, 31)));
        // Totals per client, highest first: client 2 has 300 from F02 alone, and client 1 has 100
        // from F01 plus 50 from F03, which makes 150.
        QCOMPARE(meilleurs.size(), 2);
        QCOMPARE(meilleurs[0][0], QStringLiteral("2")); // the draft does not count
        QCOMPARE(meilleurs[0][1].toDouble(), 300.0);
        QCOMPARE(meilleurs[1][1].toDouble(), 150.0);   // the deposit invoice with VAT counts
    }

    void predicatsEtLibelles_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("etat");
        QTest::addColumn<bool>("modifiable");
        QTest::addColumn<QString>("libelle");
        // Two states per type show that Modifiable follows the state, while the label follows the
        // type only.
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
    // Reads a single value through the dossier connection as an int, for the count(*) checks.
    int Sqlite3Ouvert(const QString &sql) { return DataMod().ValeurUnique(ClauseSQL(sql)).toInt(); }
    // The same single-value read, kept as text, for group_concat results and rates.
    QString texteOuvert(const QString &sql) { return DataMod().ValeurUnique(ClauseSQL(sql)).toString(); }
    std::unique_ptr<DossierCompletDeTest> m_dossier;
};

QTEST_GUILESS_MAIN(TstFacture)
#include "tst_facture.moc"
