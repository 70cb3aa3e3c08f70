/*
 * Tests client numbering, field round trips through the database, deletion guards, the naming of
 * client accounting accounts, and the queries over a client's instalments. Qt runs init before
 * each test function and cleanup after it, so every test, the data-driven posteComptable included,
 * works on its own DossierCompletDeTest. Tests that trigger dialogs register the expected text on
 * a MessagesDeTest before the call that shows it. Client codes go through the company counter
 * DernierNumClient: Initialiser proposes the next free code, and Sauvegarder stores the counter
 * only when the proposed code is kept.
 */
#include "Fixtures.h"

#include "company/Client.h"
#include "company/Entreprise.h"
#include "company/ListesReference.h"
#include "common/Horloge.h"
#include "payments/Echeance.h"

#include <QTest>

class TstClient : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_dossier = std::make_unique<DossierCompletDeTest>();
        QVERIFY(m_dossier->valide());
    }
    void cleanup() { m_dossier.reset(); }

    void numerotation()
    {
        MessagesDeTest m;
        Entreprise().Data.DernierNumClient = QStringLiteral("C0041");
        // C0042 is taken directly in the table, so the code proposed next must skip past it.
        DataMod().ExecuterDirect("insert into Client (CodeClient) values ('C0042')");

        TClient a;
        a.Initialiser();
        QCOMPARE(a.Data.CodeClient, QStringLiteral("C0043"));
        QCOMPARE(Entreprise().Data.DernierNumClient, QStringLiteral("C0043")); // forced past the taken code
        // Initialiser also picks a default payment mode, the one coded CHQ.
        QVERIFY(a.Data.REF_ModeReglement > 0);
        QCOMPARE(RecupererModeReglement(a.Data.REF_ModeReglement)->Data.Code, QStringLiteral("CHQ"));
        QVERIFY(a.Sauvegarder());

        TClient b;
        b.Initialiser();
        // The in-memory counter already reads C0043, so the next proposal is C0044, even though
        // nothing was saved under that code yet.
        QCOMPARE(b.Data.CodeClient, QStringLiteral("C0044"));
        b.Data.CodeClient = QStringLiteral("X99"); // typed by hand: the counter stays
        QVERIFY(b.Sauvegarder());
        QCOMPARE(ChargerEntreprise()->Data.DernierNumClient, QStringLiteral("C0043"));

        TClient c;
        c.Initialiser();
        // c is proposed C0044 again because b's hand-typed code did not consume it. Saving c is
        // what moves the stored counter.
        QVERIFY(c.Sauvegarder());
        QCOMPARE(ChargerEntreprise()->Data.DernierNumClient, QStringLiteral("C0044"));
        // There are four rows: C0042, C0043, X99 and C0044.
        QCOMPARE(RecupererClients().size(), size_t(4));
        QCOMPARE(RecupererClient(QStringLiteral("X99"))->Data.Id, b.Data.Id);
    }

    void champsEtSuppression()
    {
        MessagesDeTest m;
        TClient c;
        c.Initialiser();
        c.Data.Nom = QStringLiteral("L'Épicerie « Chez Zoé »");
        c.Data.Memo = QStringLiteral("ligne 1\nligne 2");
        c.Data.TauxRemise = 12.5;
        c.Data.SepaDate = TDateTime::fromDate(QDate(2026, 2, 1));
        c.Data.SepaRefPremierBordereau = -1;
        c.Data.RIB = QStringLiteral("30003-01234-00012345678-54");
        c.Data.VoirResponsableSurEdition = true;
        QVERIFY(c.Sauvegarder());
        QVERIFY(c.VerifierRIB());
        auto relu = RecupererClient(c.Data.Id);
        QVERIFY(relu);
        QCOMPARE(relu->Data.Nom, c.Data.Nom);
        // Line breaks come back as CR LF, and one more CR LF is appended at the end of the memo.
        QCOMPARE(relu->Data.Memo, QStringLiteral("ligne 1\r\nligne 2\r\n"));
        QCOMPARE(relu->Data.TauxRemise, 12.5);
        QCOMPARE(relu->Data.SepaDate.toDate(), QDate(2026, 2, 1));
        // A negative reference survives the round trip unchanged.
        QCOMPARE(relu->Data.SepaRefPremierBordereau, -1);
        QVERIFY(relu->Data.VoirResponsableSurEdition);

        DataMod().ExecuterDirect(ClauseSQL(QStringLiteral("insert into FACTURE (REF_client, TypeFacture) values (?, 2)"), {c.Data.Id}));
        // Registered before Supprimer, which refuses while an invoice row references the client.
        // It shows this text under the title Suppression.
        m->attendre(mrOk, QStringLiteral("Le client L'Épicerie « Chez Zoé » possède une ou plusieurs facture(s) et/ou devis."));
        QVERIFY(!relu->Supprimer());
        QCOMPARE(m->affichees().first().titre, QStringLiteral("Suppression"));
        // Once the invoice row is gone, the same deletion succeeds and the client can no longer be
        // read back.
        DataMod().ExecuterDirect("delete from FACTURE");
        QVERIFY(relu->Supprimer());
        QVERIFY(!RecupererClient(c.Data.Id));
        m.verifierConsommes();
    }

    void posteComptable_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("longueur");
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QString>("compte");
        // Mode 0 gives the single shared account 411000. Mode 1 appends the client code to 411.
        QTest::newRow("commun") << 0 << 8 << "Dupont" << "411000";
        QTest::newRow("code") << 1 << 8 << "Dupont" << "411C0001";
        // Mode 2 appends the name upper-cased, with é and È reduced to E, Œ and ß left as they
        // are, spaces dropped and apostrophes kept. The whole account is then cut to the maximum
        // length: 411 plus BOULA makes the 8 characters of the next row.
        QTest::newRow("nom accentué") << 2 << 15 << "Hélène d'Été" << "411HELENED'ETE";
        QTest::newRow("nom coupé") << 2 << 8 << "Boulangerie Ça Alors" << "411BOULA";
        QTest::newRow("œ et ß") << 2 << 15 << "Cœur ß" << "411CŒURß";
    }

    void posteComptable()
    {
        QFETCH(int, mode);
        QFETCH(int, longueur);
        QFETCH(QString, nom);
        QFETCH(QString, compte);
        auto &e = Entreprise().Data;
        e.ModePosteComptableClient = mode;
        e.LongeurMaxPosteComptableClient = longueur;
        TClient c;
        c.Data.CodeClient = QStringLiteral("C0001");
        c.Data.Nom = nom;
        QCOMPARE(RecuperePosteComptableClient(c), compte);
    }

    void echeances()
    {
        MessagesDeTest m;
        TClient c;
        c.Initialiser();
        c.Data.Nom = QStringLiteral("Martin");
        c.Data.Email = QStringLiteral("martin@example.fr");
        QVERIFY(c.Sauvegarder());
        // Each type gets one instalment dated type days after 1 January 2026, so dates rise with
        // the type. Each amount is 100.125 + type. Types 8 and up are settled, and only type 16 is
        // locked.
        for (const int type : {0, 1, 2, 4, 8, 16}) {
            TEcheance e;
            e.Data.REF_Client = c.Data.Id;
            e.Data.REF_Facture = 7;
            e.Data.TypeEcheance = type;
            e.Data.DateEcheance = TDateTime::fromDate(QDate(2026, 1, 1).addDays(type));
            e.Data.Montant = Currency::fromDouble(100.125 + type);
            e.Data.EcheanceReglee = type >= 8;
            e.Data.ClientNom = QStringLiteral("Martin d'Aix");
            e.Data.VerrouCompta = type == 16;
            QVERIFY(e.Sauvegarder());
        }
        const auto toutes = RecupererEcheancesClient(c.Data.Id, false);
        QCOMPARE(toutes.size(), size_t(6));
        // The last instalment is type 16: 100.125 + 16 = 116.125.
        QCOMPARE(toutes[5]->Data.Montant, Currency::fromDouble(116.125));
        QCOMPARE(toutes[5]->Data.ClientNom, QStringLiteral("Martin d'Aix"));
        QCOMPARE(toutes[5]->LibelleType(), QStringLiteral("-     Litige [C]"));
        QCOMPARE(RecupererEcheancesClient(c.Data.Id, true).size(), size_t(3));
        QCOMPARE(RecupererEcheancesNormale(7).size(), size_t(3));
        // For invoice 7, the instalment returned here is the type 8 one, as its log below shows.
        QVERIFY(RecupererEcheancesErreur(7));

        // Settled instalments of kinds 8 and 16, with the client's e-mail joined.
        const auto reglees = RecupererEcheanceParType(32 + 8 + 16, TDateTime(), TDateTime(), true, false);
        QCOMPARE(reglees.size(), size_t(2));
        // The e-mail comes from the client record saved above, not from the instalment.
        QCOMPARE(reglees[0]->Data.ClientEmail, QStringLiteral("martin@example.fr"));
        QCOMPARE(RecupererEcheanceParType(-4 - 2, TDateTime(), TDateTime(), false, false).size(), size_t(2));
        QCOMPARE(RecupererEcheanceParType(-1, TDateTime(), TDateTime(), false, true).size(), size_t(3));
        QCOMPARE(RecupererEcheancesNormale(TDateTime::fromDate(QDate(2026, 1, 5)), TDateTime(-1), c.Data.Id, true).size(),
                 size_t(1));

        auto e = RecupererEcheancesErreur(7);
        QVERIFY(e->getDebugLog().startsWith(QString::number(e->Data.Id) + QStringLiteral(" T:8 C:Martin d'Aix N°: E:")));
        // Removing it leaves the other five instalments of the client.
        e->Supprimer();
        QCOMPARE(RecupererEcheancesClient(c.Data.Id, false).size(), size_t(5));
        // A default-built instalment is dated today, as AujourdhuiTDateTime gives it.
        QCOMPARE(TEcheance().Data.DateEcheance, AujourdhuiTDateTime());
    }

private:
    std::unique_ptr<DossierCompletDeTest> m_dossier;
};

QTEST_GUILESS_MAIN(TstClient)
#include "tst_client.moc"
