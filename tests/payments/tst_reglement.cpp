/*
 * Tests TEcheance::Regler, which settles (first argument true) or unsettles an instalment against
 * a fresh test database with a fixed today. The second argument saves the instalment and updates
 * its document's state and remainder, and the third asks the installed document editor to refresh
 * the invoice; a null date means today. The cases cover the invoice state as instalments are
 * settled and unsettled, refusals, slips, the settlement difference, and deposits on a quote,
 * which issue and delete a deposit invoice. Helpers build and save documents with instalments and
 * read results back as "|"-joined SQL rows.
 */
#include "EcheancesDeTest.h"
#include "Fixtures.h"

#include "common/Horloge.h"
#include "company/Entreprise.h"
#include "company/ListesReference.h"
#include "documents/EditeurDocuments.h"
#include "documents/Facture.h"
#include "payments/Echeance.h"

#include <QTest>

using namespace EcheancesDeTest;

namespace {

// A stored document of that total, with one planned and one due instalment per amount.
qint64 documentAvecEcheances(int type, int etat, const QString &total, const QStringList &echeances,
                             const QString &acompte = QString())
{
    // DocumentSansTVA, M and J come from the test helpers; the document is given a fixed number
    // before its instalments are added.
    auto document = DocumentSansTVA(type, etat, total);
    TFacture &f = *document;
    f.Data.Numero = QStringLiteral("F00001");
    // An empty deposit text leaves a default Currency instead of parsing it.
    f.Data.AcompteMontant = acompte.isEmpty() ? Currency() : M(acompte);
    for (const QString &m : echeances) {
        auto i = std::make_unique<TEcheance>();
        i->Data.TypeEcheance = EcheanceInitiale;
        i->Data.Montant = M(m);
        f.AddEcheanceInitiale(std::move(i));
        auto e = std::make_unique<TEcheance>();
        e->Data.TypeEcheance = EcheanceNormale;
        e->Data.Montant = M(m);
        f.AddEcheanceNormale(std::move(e));
    }
    // Returns 0 on a failed save, which the tests check as id > 0.
    if (!f.Sauvegarder())
        return 0;
    return f.Data.Id;
}

QString etatFacture(qint64 id)
{
    // Read back as "Etat|ResteAPayer", for example "2|200".
    return Requete(QStringLiteral("select Etat, ResteAPayer from FACTURE where Id = %1").arg(id));
}

ArrayEcheance echeances(qint64 idFacture)
{
    // Loads the instalment rows the tests settle, ordered by Id so that index 0 is the first
    // amount passed to documentAvecEcheances.
    return ChargerEcheances(ClauseSQL(QStringLiteral("Select * from ECHEANCE where REF_Facture = ? and TypeEcheance = 4 order by Id"),
                                      {idFacture}));
}

// Records what the flows ask of the windows.
class EditeurEspion : public EditeurDocuments
{
public:
    QList<qint64> facturesRafraichies;
    // Records each invoice Regler asks to refresh, so a test can tell when the third argument was
    // honoured.
    void MAJFacture(const TFacture &facture, bool) override { facturesRafraichies << facture.Data.Id; }
};

} // namespace

class TstReglement : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { DefinirAujourdhui(QDate(2026, 1, 15)); }
    void cleanupTestCase() { DefinirAujourdhui(QDate()); }

    void init()
    {
        // Each test gets its own database.
        m_dossier = std::make_unique<DossierCompletDeTest>();
        QVERIFY(m_dossier->valide());
    }
    void cleanup()
    {
        // The editor spy and the PDF hook are removed after each test; the hook set in
        // acompteSurDevis captures a local counter by reference and must not outlive that test.
        installerEditeurDocuments(nullptr);
        FichiersPDF().generer = nullptr;
        m_dossier.reset();
    }

    // Settled piece by piece, the invoice is settled with its last instalment and comes
    // back to validated when that one is unsettled.
    void reglerPuisDeregler()
    {
        MessagesDeTest m;
        const qint64 id = documentAvecEcheances(TypeFactureNormale, EtatValide, QStringLiteral("300"),
                                                {QStringLiteral("100"), QStringLiteral("100"), QStringLiteral("100")});
        QVERIFY(id > 0);
        auto espion = std::make_unique<EditeurEspion>();
        const QList<qint64> &rafraichies = espion->facturesRafraichies;
        installerEditeurDocuments(std::move(espion));

        ArrayEcheance e = echeances(id);
        QCOMPARE(e.size(), size_t(3));
        // First of three 100s settled: the remainder drops from 300 to 200, and the null date
        // gives today.
        QVERIFY(e[0]->Regler(true, true, true, TDateTime()));
        QCOMPARE(etatFacture(id), QStringLiteral("2|200"));
        QCOMPARE(Requete(QStringLiteral("select EcheanceReglee, DateReglement from ECHEANCE where Id = %1").arg(e[0]->Data.Id)),
                 QStringLiteral("true|2026-01-15")); // a date of 0 is today
        // Only this call passed true as the third argument, so only it refreshed the invoice.
        QCOMPARE(rafraichies, QList<qint64>{id});

        QVERIFY(e[1]->Regler(true, true, false, J(2026, 1, 20)));
        QVERIFY(e[2]->Regler(true, true, false, J(2026, 1, 20)));
        // With all three settled the remainder is 0 and the state moves to 4.
        QCOMPARE(etatFacture(id), QStringLiteral("4|0"));
        QCOMPARE(Requete(QStringLiteral("select DateReglement from ECHEANCE where Id = %1").arg(e[2]->Data.Id)),
                 QStringLiteral("2026-01-20"));
        QCOMPARE(rafraichies.size(), 1); // only when asked

        // A multiple-settlement value is stored first so the test can see that unsettling clears
        // it.
        e[2]->Data.ReglementMultiple = 4;
        QVERIFY(e[2]->Sauvegarder());
        // Unsettling clears the flag and ReglementMultiple, sets the date back to the zero date,
        // and restores the invoice to state 2 with 100 left.
        QVERIFY(e[2]->Regler(false, true, false, TDateTime()));
        QCOMPARE(etatFacture(id), QStringLiteral("2|100"));
        QCOMPARE(Requete(QStringLiteral("select EcheanceReglee, DateReglement, ReglementMultiple from ECHEANCE where Id = %1")
                             .arg(e[2]->Data.Id)),
                 QStringLiteral("false|1899-12-30|0"));
        QVERIFY(TexteJournal().contains(QStringLiteral("#####Dereglement#####")));
        // The journal line holds the instalment id, the slip reference (0 here, 7 in bordereau),
        // the amount and the customer name.
        QVERIFY(TexteJournal().contains(QStringLiteral("%1 - 0 M:100,00 c:Dupont").arg(e[2]->Data.Id)));
        m.verifierConsommes();
    }

    void refus_data()
    {
        QTest::addColumn<bool>("verrouillee");
        // Any other value replaces the instalment's REF_Facture before saving.
        QTest::addColumn<qint64>("document"); // -1: the stored one
        QTest::addColumn<QString>("message");
        QTest::newRow("verrouillée") << true << qint64(-1) << "Impossible de modifier cette échéance, elle a été envoyée en compta.";
        // An invoice Id that does not exist and no invoice at all are refused without a message.
        QTest::newRow("document absent") << false << qint64(9999) << QString();
        QTest::newRow("sans document") << false << qint64(0) << QString();
    }

    void refus()
    {
        QFETCH(bool, verrouillee);
        QFETCH(qint64, document);
        QFETCH(QString, message);
        MessagesDeTest m;
        const qint64 id = documentAvecEcheances(TypeFactureNormale, EtatValide, QStringLiteral("100"), {QStringLiteral("100")});
        ArrayEcheance e = echeances(id);
        e[0]->Data.VerrouCompta = verrouillee;
        if (document != -1)
            e[0]->Data.REF_Facture = document;
        QVERIFY(e[0]->Sauvegarder());
        if (!message.isEmpty())
            m->attendre(mrOk, message);
        // Settling and unsettling are both tried, each starting from the opposite state, and each
        // must leave the flag as it was.
        for (bool etat : {true, false}) {
            e[0]->Data.EcheanceReglee = !etat;
            QVERIFY(!e[0]->Regler(etat, true, false, TDateTime()));
            QCOMPARE(e[0]->Data.EcheanceReglee, !etat);
            // A locked instalment shows the message on every attempt, so one more is queued for
            // the unsettling try.
            if (!message.isEmpty() && etat)
                m->attendre(mrOk, message);
        }
        // Nothing reached the database: the instalment stays unsettled and the invoice is
        // unchanged.
        QCOMPARE(Requete(QStringLiteral("select EcheanceReglee from ECHEANCE where Id = %1").arg(e[0]->Data.Id)),
                 QStringLiteral("false"));
        QCOMPARE(etatFacture(id), QStringLiteral("2|100"));
        m.verifierConsommes();
    }

    // Unsettling an instalment of a slip asks first; once confirmed it leaves the slip.
    void bordereau()
    {
        MessagesDeTest m;
        const qint64 id = documentAvecEcheances(TypeFactureNormale, EtatValide, QStringLiteral("100"), {QStringLiteral("100")});
        ArrayEcheance e = echeances(id);
        QVERIFY(e[0]->Regler(true, true, false, J(2026, 1, 16)));
        e[0]->Data.REF_Bordereau = 7;
        e[0]->Data.ReglementMultiple = 2;
        QVERIFY(e[0]->Sauvegarder());
        const QString question =
            QStringLiteral("Attention ce règlement fait partie d'un bordereau/prélèvement, êtes vous sur de vouloir continuer ?");
        // Answering No stops the unsettling before anything changes, in memory or in the database.
        m->attendre(mrNon, question);
        QVERIFY(!e[0]->Regler(false, true, false, TDateTime()));
        QVERIFY(e[0]->Data.EcheanceReglee);
        QCOMPARE(e[0]->Data.REF_Bordereau, qint64(7));
        QCOMPARE(Requete(QStringLiteral("select EcheanceReglee, REF_Bordereau from ECHEANCE where TypeEcheance = 4")), QStringLiteral("true|7"));
        QCOMPARE(m->affichees().back().titre, QStringLiteral("Bordereau/Prélèvement"));
        // Once confirmed, the slip reference and ReglementMultiple are both cleared along with the
        // settlement.
        m->attendre(mrOui, question);
        QVERIFY(e[0]->Regler(false, true, false, TDateTime()));
        QCOMPARE(Requete(QStringLiteral("select EcheanceReglee, REF_Bordereau, ReglementMultiple, DateReglement from ECHEANCE where TypeEcheance = 4")),
                 QStringLiteral("false|0|0|1899-12-30"));
        QCOMPARE(etatFacture(id), QStringLiteral("2|100"));
        // The journal keeps the slip number the instalment had before it was removed.
        QVERIFY(TexteJournal().contains(QStringLiteral("%1 - 7 M:100,00 c:Dupont").arg(e[0]->Data.Id)));
        m.verifierConsommes();
    }

    void etatDuDocument_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("etat");
        QTest::addColumn<QString>("acompte");
        QTest::addColumn<QStringList>("montants");
        QTest::addColumn<QString>("apres"); // after settling the first instalment
        QTest::newRow("reste nul") << int(TypeFactureNormale) << int(EtatValide) << QString() << QStringList{"300"} << "4|0";
        // Deposit 100 plus one instalment of 200 on a total of 300: after settling, the 100 still
        // owed equals the deposit, and the invoice counts as settled.
        QTest::newRow("reste égal à l'acompte") << int(TypeFactureNormale) << int(EtatValide) << "100" << QStringList{"200"}
                                                << "4|100";
        // 120 settled leaves 180, so the state stays validated.
        QTest::newRow("autre reste") << int(TypeFactureNormale) << int(EtatValide) << QString() << QStringList{"120", "180"}
                                     << "2|180";
        // A draft keeps its state and its full remainder after an instalment is settled.
        QTest::newRow("brouillon inchangé") << int(TypeFactureNormale) << int(EtatBrouillon) << QString() << QStringList{"300"}
                                            << "1|300";
        // A cancelled invoice gets its remainder updated to 180 but keeps its state.
        QTest::newRow("annulée le reste") << int(TypeFactureNormale) << int(EtatAnnule) << QString() << QStringList{"120", "180"}
                                          << "8|180";
    }

    void etatDuDocument()
    {
        QFETCH(int, type);
        QFETCH(int, etat);
        QFETCH(QString, acompte);
        QFETCH(QStringList, montants);
        QFETCH(QString, apres);
        MessagesDeTest m;
        const qint64 id = documentAvecEcheances(type, etat, QStringLiteral("300"), montants, acompte);
        ArrayEcheance e = echeances(id);
        QCOMPARE(e.size(), size_t(montants.size()));
        QVERIFY(e[0]->Regler(true, true, false, TDateTime()));
        QCOMPARE(etatFacture(id), apres);
    }

    // Settling the settlement difference closes the invoice it was made for.
    void ecartRegle()
    {
        MessagesDeTest m;
        const qint64 id = documentAvecEcheances(TypeFactureNormale, EtatValide, QStringLiteral("300"), {QStringLiteral("300")});
        auto f = RecupererFacture(id);
        f->RecupererEcheances();
        f->RecupererLignesFacture();
        // The single 300 instalment is settled through the invoice's own copy, then the
        // instalments are loaded again before it is edited.
        QVERIFY(f->EcheancesNormales.front()->Regler(true, true, false, TDateTime()));
        f->RecupererEcheances();
        // Lowering the settled instalment to 290 leaves 10 unpaid, which the difference instalment
        // takes when the invoice is saved.
        f->EcheancesNormales.front()->Data.Montant = M(QStringLiteral("290"));
        auto ecart = std::make_unique<TEcheance>();
        ecart->Data.TypeEcheance = EcheanceEcart;
        f->EcheanceErreur = std::move(ecart);
        QVERIFY(f->Sauvegarder());
        QCOMPARE(etatFacture(id), QStringLiteral("2|10"));
        auto e = ChargerEcheances(ClauseSQL(QStringLiteral("Select * from ECHEANCE where TypeEcheance = 8")));
        QCOMPARE(e.size(), size_t(1));
        QCOMPARE(e.front()->Data.Montant, M(QStringLiteral("10")));
        // Settling the difference closes the invoice, and unsettling it gives back the 10
        // remainder.
        QVERIFY(e.front()->Regler(true, true, false, TDateTime()));
        QCOMPARE(etatFacture(id), QStringLiteral("4|0"));
        QVERIFY(e.front()->Regler(false, true, false, TDateTime()));
        QCOMPARE(etatFacture(id), QStringLiteral("2|10"));
    }

    // Without saving, only the instalment changes: the caller saves its own copy.
    void sansSauvegarde()
    {
        MessagesDeTest m;
        const qint64 id = documentAvecEcheances(TypeFactureNormale, EtatValide, QStringLiteral("100"), {QStringLiteral("100")});
        ArrayEcheance e = echeances(id);
        // Settled in memory only: the flag and date change on the object, the row and the invoice
        // stay as they were, and the refresh flag has no saved state to show.
        QVERIFY(e[0]->Regler(true, false, true, J(2026, 1, 18)));
        QVERIFY(e[0]->Data.EcheanceReglee);
        QCOMPARE(e[0]->Data.DateReglement.toSqlText(), QStringLiteral("2026-01-18"));
        QCOMPARE(Requete(QStringLiteral("select EcheanceReglee from ECHEANCE where Id = %1").arg(e[0]->Data.Id)),
                 QStringLiteral("false"));
        QCOMPARE(etatFacture(id), QStringLiteral("2|100"));
    }

    // Settling a quote's deposit issues its deposit invoice, which takes the next invoice
    // number and shares the deposit's instalment row; unsettling it while that invoice
    // holds the last number deletes it again.
    void acompteSurDevis()
    {
        MessagesDeTest m;
        int generes = 0;
        // Counts the PDFs generated for issued invoices.
        FichiersPDF().generer = [&](TFacture &) { ++generes; };
        const qint64 idDevis = devisAvecAcompte();
        QVERIFY(idDevis > 0);
        auto acomptes = ChargerEcheances(ClauseSQL(QStringLiteral("Select * from ECHEANCE where TypeEcheance = 2")));
        QCOMPARE(acomptes.size(), size_t(1));
        TEcheance &a = *acomptes.front();
        QCOMPARE(a.Data.REF_Devis, idDevis);
        // 30 % of 1000 excluding VAT is 300, plus 20 % VAT of 60, giving 360.
        QCOMPARE(a.Data.Montant, M(QStringLiteral("360")));

        // Today is moved forward for this call only; the deposit invoice is issued on that day,
        // and the instalment's settlement date follows the invoice, not the date passed in.
        DefinirAujourdhui(QDate(2026, 1, 16));
        // No is answered, so the new deposit invoice is not shown.
        m->attendre(mrNon, QStringLiteral("Une facture d'acompte a été générée.\r\n\r\nVoulez-vous la visualiser ?"));
        QVERIFY(a.Regler(true, true, true, J(2026, 1, 10)));
        DefinirAujourdhui(QDate(2026, 1, 15));
        QCOMPARE(Requete(QStringLiteral("select Id, Numero, Etat, Reference, TotalHT, TotalTVA, DateEmission from FACTURE where TypeFacture = 4")),
                 QStringLiteral("%1|F00001|4|Acompte sur Devis n° D00001|300|60|2026-01-16").arg(a.Data.REF_FactureAcompte));
        // The deposit invoice took the first invoice number, and the company's last number moved
        // to it.
        QCOMPARE(Entreprise().Data.DernierNumFacture, QStringLiteral("F00001"));
        // One row for the deposit and the deposit invoice's instalment, dated by the deposit invoice.
        QCOMPARE(Requete(QStringLiteral("select count(*) from ECHEANCE where TypeEcheance in (0, 2)")), QStringLiteral("1"));
        QCOMPARE(Requete(QStringLiteral("select REF_Devis, REF_FactureAcompte, EcheanceReglee, DateReglement from ECHEANCE where Id = %1")
                             .arg(a.Data.Id)),
                 QStringLiteral("%1|%2|true|2026-01-16").arg(idDevis).arg(a.Data.REF_FactureAcompte));
        QCOMPARE(a.Data.DateReglement.toSqlText(), QStringLiteral("2026-01-16"));
        QCOMPARE(Requete(QStringLiteral("select Etat, AcompteMode, AcompteMontant, AcompteCoche from FACTURE where Id = %1").arg(idDevis)),
                 QStringLiteral("2|0|360|true"));
        QCOMPARE(generes, 1);
        auto factureAcompte = RecupererFacture(a.Data.REF_FactureAcompte);
        factureAcompte->RecupererEcheances();
        QCOMPARE(factureAcompte->EcheancesNormales.size(), size_t(1));
        QCOMPARE(factureAcompte->EcheancesNormales.front()->Data.Id, a.Data.Id);

        // Unsettling while that invoice still holds the last number deletes it, unlinks the
        // instalment and steps the last number back.
        QVERIFY(a.Regler(false, true, true, TDateTime()));
        QCOMPARE(Requete(QStringLiteral("select count(*) from FACTURE where TypeFacture = 4")), QStringLiteral("0"));
        QCOMPARE(Requete(QStringLiteral("select REF_FactureAcompte, EcheanceReglee from ECHEANCE where Id = %1").arg(a.Data.Id)),
                 QStringLiteral("0|false"));
        QCOMPARE(Entreprise().Data.DernierNumFacture, QStringLiteral("F00000"));
        m.verifierConsommes();
    }

    void acompteDontLaFactureNEstPlusLaDerniere()
    {
        MessagesDeTest m;
        devisAvecAcompte();
        auto acomptes = ChargerEcheances(ClauseSQL(QStringLiteral("Select * from ECHEANCE where TypeEcheance = 2")));
        TEcheance &a = *acomptes.front();
        m->attendre(mrNon, QStringLiteral("Voulez-vous la visualiser ?"));
        QVERIFY(a.Regler(true, true, false, TDateTime()));
        // Only the in-memory company data changes, which is what the check reads.
        Entreprise().Data.DernierNumFacture = QStringLiteral("F00002"); // another invoice since
        m->attendre(mrOk, QStringLiteral("La facture d'acompte associée à cet acompte n'est pas la dernière facture générée, impossible de supprimer"));
        // The deposit invoice is no longer the last one issued, so unsettling is refused and the
        // instalment stays settled and linked.
        QVERIFY(!a.Regler(false, true, false, TDateTime()));
        QVERIFY(a.Data.EcheanceReglee);
        QVERIFY(a.Data.REF_FactureAcompte > 0);
        QCOMPARE(Requete(QStringLiteral("select count(*) from FACTURE where TypeFacture = 4")), QStringLiteral("1"));
        QCOMPARE(Requete(QStringLiteral("select EcheanceReglee from ECHEANCE where Id = %1").arg(a.Data.Id)), QStringLiteral("true"));
        m.verifierConsommes();
    }

private:
    // An accepted quote of 1000.00 excluding VAT at 20 % asking for a 30 % deposit.
    static qint64 devisAvecAcompte()
    {
        TFacture f;
        f.Data.TypeFacture = TypeDevis;
        f.Data.Etat = EtatValide;
        f.Data.Numero = QStringLiteral("D00001");
        f.Data.Nom = QStringLiteral("Dupont");
        f.Data.DateEmission = J(2026, 1, 5);
        f.Data.DateValidite = J(2026, 2, 5);
        // Deposit mode 1 reads AcompteMontant as the 30 % rate, and the line's amounts are
        // computed before it is added to the quote.
        f.Data.AcompteMode = 1;
        f.Data.AcompteMontant = M(QStringLiteral("30"));
        auto l = TLigneFacture::Creer(LigneLibre);
        l->Data.Libelle = QStringLiteral("Charpente");
        l->Data.PrixUnitaire = M(QStringLiteral("1000"));
        l->CalculerMontants();
        f.addLigneFacture(std::move(l));
        f.EcheancesCharges = true;
        // Returns 0 if the save fails.
        return f.Sauvegarder() ? f.Data.Id : 0;
    }

    std::unique_ptr<DossierCompletDeTest> m_dossier;
};

QTEST_GUILESS_MAIN(TstReglement)
#include "tst_reglement.moc"
