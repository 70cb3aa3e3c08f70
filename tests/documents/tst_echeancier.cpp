/*
 * Checks how a document's instalment schedules follow its total, its deposit, its dates and a
 * credit note, using Qt Test. Each test builds a document with DocumentSansTVA on a fresh complete
 * dossier created in init. It fills the planned, due and deposit instalment lists with the local
 * echeance helper, then calls one scheduling method or a save. Amounts and dates are then compared
 * through montants and dates, or through SQL read back with Requete. Today is fixed once for the
 * class so derived dates repeat, and questions the document asks are answered in advance through
 * MessagesDeTest.
 */
#include "EcheancesDeTest.h"
#include "Fixtures.h"

#include "common/Dates.h"
#include "common/Horloge.h"
#include "company/Client.h"
#include "company/ListesReference.h"
#include "documents/Facture.h"

#include <QTest>

using namespace EcheancesDeTest;

namespace {

// Sets the unit price of the first line and recalculates that line, so that the next save sees a
// new document total. The document must have at least one line, as front() on an empty list is
// undefined.
void prix(TFacture &f, const QString &montant)
{
    f.LignesFacture.front()->Data.PrixUnitaire = M(montant);
    f.LignesFacture.front()->CalculerMontants();
}

// Builds an unsaved instalment whose ownership passes to the caller; the Add methods and
// EcheanceErreur then take it over. The default date is the same one the tests expect on
// instalments the code under test creates, which keeps both sides of those checks aligned.
std::unique_ptr<TEcheance> echeance(int type, const QString &montant, bool reglee = false, TDateTime date = J(2026, 2, 14))
{
    auto e = std::make_unique<TEcheance>();
    e->Data.TypeEcheance = type;
    e->Data.Montant = M(montant);
    e->Data.EcheanceReglee = reglee;
    e->Data.DateEcheance = date;
    return e;
}

} // namespace

// Qt Test runs each slot between init and cleanup, and runs a slot that has a _data twin once per
// row of that twin.
class TstEcheancier : public QObject
{
    Q_OBJECT

private slots:
    // Fixes today for the whole class, so every date stamped or derived from it is the same at
    // each run; the settlement and invoice dates expected below equal this day.
    void initTestCase() { DefinirAujourdhui(QDate(2026, 1, 15)); }
    // Passes an invalid QDate once every test has run, ending the fixed day with this class.
    void cleanupTestCase() { DefinirAujourdhui(QDate()); }

    void init()
    {
        // A new dossier for every test: several SQL checks count ECHEANCE rows without filtering
        // by document, so rows left by an earlier test would change their results.
        m_dossier = std::make_unique<DossierCompletDeTest>();
        // Stops the test before any step runs on a dossier that failed to build.
        QVERIFY(m_dossier->valide());
    }
    void cleanup() { m_dossier.reset(); }

    // Each row gives the amounts before, which of them are settled, the new total and the amounts
    // expected after. Open instalments share what the settled ones leave, rounded to whole units,
    // and the last open one takes the remainder, cents included.
    void ajuster_data()
    {
        QTest::addColumn<QStringList>("avant");
        QTest::addColumn<QList<bool>>("reglees");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QStringList>("apres");
        // 100 over three is 33.33, rounded to 33, so the last one gets 100 − 66 = 34.
        QTest::newRow("trois vides à 100") << QStringList{"0", "0", "0"} << QList<bool>{false, false, false} << "100"
                                           << QStringList{"33", "33", "34"};
        // 100.50 over three is 33.5, kept as 34 as the row name states, so the last gets 100.50 −
        // 68 = 32.5 and ends below the others.
        QTest::newRow("trois vides à 100.50, 33.5 va au pair") << QStringList{"0", "0", "0"} << QList<bool>{false, false, false}
                                                               << "100.50" << QStringList{"34", "34", "32.5"};
        // 1000 over seven is 142.86, rounded to 143; the last gets 1000 − 6 × 143 = 142.
        QTest::newRow("sept vides à 1000") << QStringList(7, "0") << QList<bool>(7, false) << "1000"
                                           << QStringList{"143", "143", "143", "143", "143", "143", "142"};
        // The settled 50 stays; the two open ones share 120 − 50 = 70, 35 each, whatever they held
        // before.
        QTest::newRow("les réglées ne bougent pas") << QStringList{"50", "20", "20"} << QList<bool>{true, false, false} << "120"
                                                    << QStringList{"50", "35", "35"};
        // A lower total reduces the open amounts too: 150 over two.
        QTest::newRow("baisse") << QStringList{"100", "100"} << QList<bool>{false, false} << "150" << QStringList{"75", "75"};
        // 40.07 over three gives 13 to each of the first two, and the last carries 40.07 − 26 =
        // 14.07.
        QTest::newRow("centimes sur la dernière") << QStringList{"10", "10", "10"} << QList<bool>{false, false, false} << "40.07"
                                                  << QStringList{"13", "13", "14.07"};
        // Settled 60 plus open 40 already make 100, so nothing moves.
        QTest::newRow("rien à faire") << QStringList{"60", "40"} << QList<bool>{true, false} << "100" << QStringList{"60", "40"};
        // With no open instalment left, the missing 130 − 100 = 30 becomes a new instalment at the
        // end.
        QTest::newRow("toutes réglées : une de plus") << QStringList{"50", "50"} << QList<bool>{true, true} << "130"
                                                      << QStringList{"50", "50", "30"};
    }

    void ajuster()
    {
        QFETCH(QStringList, avant);
        QFETCH(QList<bool>, reglees);
        QFETCH(QString, total);
        QFETCH(QStringList, apres);
        MessagesDeTest m;
        // The document only supplies the defaults for any instalment AjusterEcheances appends; the
        // list itself is built from the row.
        auto f = DocumentSansTVA(TypeFactureNormale, EtatValide, total);
        ArrayEcheance liste;
        for (qsizetype i = 0; i < avant.size(); ++i)
            liste.push_back(echeance(EcheanceNormale, avant[i], reglees[i], J(2026, 2, 1)));
        f->AjusterEcheances(liste, M(total), EcheanceNormale);
        QCOMPARE(montants(liste), apres);
        // Only the row where every instalment was settled grows the list; the appended one must be
        // open, of the type asked for, and carry the document's payment mode.
        if (liste.size() > size_t(avant.size())) {
            const TEcheance &nouvelle = *liste.back();
            QCOMPARE(nouvelle.Data.TypeEcheance, int(EcheanceNormale));
            QCOMPARE(nouvelle.Data.DateEcheance.toSqlText(), QStringLiteral("2026-02-14"));
            QVERIFY(!nouvelle.Data.EcheanceReglee);
            QCOMPARE(nouvelle.Data.REF_ModeReglement, qint64(f->Data.REF_ModeReglement));
        }
    }

    // The planned schedule of a draft follows its total at every save.
    void brouillonSuitSonTotal()
    {
        MessagesDeTest m;
        auto f = DocumentSansTVA(TypeFactureNormale, EtatBrouillon, QStringLiteral("120"));
        // The planned instalment of 100 is deliberately below the total of 120.
        f->AddEcheanceInitiale(echeance(EcheanceInitiale, QStringLiteral("100")));
        QVERIFY(f->Sauvegarder());
        // A single stored row whose amount is the total, 120, not the 100 it was added with; the
        // save also filled in the document's id, number and client name.
        QCOMPARE(Requete(QStringLiteral("select TypeEcheance, Montant, REF_Facture, NumeroFacture, ClientNom from ECHEANCE")),
                 QStringLiteral("1|120|%1|F00001|Dupont").arg(f->Data.Id));
        // Nothing due yet on a draft.
        QVERIFY(f->EcheancesNormales.empty());
    }

    // A document without due date dates its first planned instalment from its payment mode.
    void sansDateValiditeLeModeDonneLaDate()
    {
        MessagesDeTest m;
        auto f = DocumentSansTVA(TypeFactureNormale, EtatBrouillon, QStringLiteral("90"));
        // With the due date cleared, the payment mode is the only source left for the first
        // planned date.
        f->Data.DateValidite = TDateTime();
        const int cheque = IndexModeReglementDefaut();
        QVERIFY(cheque >= 0);
        const TModeReglement &mode = *ListeModeReglement()[static_cast<size_t>(cheque)];
        // These two checks pin the mode the expected date relies on: from the fixed day, move to
        // the end of its month, then add 30 days.
        QCOMPARE(mode.Data.Delai, 30);
        QVERIFY(mode.Data.APartirDeFinDeMois);
        f->Data.REF_ModeReglement = static_cast<int>(mode.Data.Id);
        QVERIFY(f->Sauvegarder());
        QCOMPARE(dates(f->EcheancesInitiales), QStringList{"2026-03-02"}); // 31 January + 30 days
    }

    void valideeSuitSonTotal()
    {
        MessagesDeTest m;
        // A validated document has both lists; the planned ones are spread evenly over the total,
        // while the due ones keep their settled amounts.
        auto f = DocumentSansTVA(TypeFactureNormale, EtatValide, QStringLiteral("120"));
        for (int i = 0; i < 3; ++i) {
            f->AddEcheanceInitiale(echeance(EcheanceInitiale, QStringLiteral("40")));
            // The first two due instalments are settled, so only the third, 40, can move.
            f->AddEcheanceNormale(echeance(EcheanceNormale, QStringLiteral("40"), i < 2));
        }
        QVERIFY(f->Sauvegarder());
        prix(*f, QStringLiteral("150"));
        QVERIFY(f->Sauvegarder());
        // 150 − 40 − 40 = 70 lands on the only open due instalment, while the planned ones are
        // spread evenly, 150 / 3 = 50.
        QCOMPARE(montants(f->EcheancesNormales), (QStringList{"40", "40", "70"}));
        QCOMPARE(montants(f->EcheancesInitiales), (QStringList{"50", "50", "50"}));
        // What is left to pay equals the open due amount, 70.
        QCOMPARE(f->Data.ResteAPayer, M(QStringLiteral("70")));

        // Every instalment settled: the rise becomes a new instalment, and saving again
        // does not count it twice.
        f->EcheancesNormales.back()->Data.EcheanceReglee = true;
        // Raising the total to 180 leaves 180 − 150 = 30 uncovered once every due instalment is
        // settled.
        prix(*f, QStringLiteral("180"));
        QVERIFY(f->Sauvegarder());
        // The second save finds 180 already covered and must add nothing more.
        QVERIFY(f->Sauvegarder());
        QCOMPARE(montants(f->EcheancesNormales), (QStringList{"40", "40", "70", "30"}));
        // Four stored rows summing to 180 confirm that the repeated save wrote no duplicate.
        QCOMPARE(Requete(QStringLiteral("select count(*), sum(Montant) from ECHEANCE where TypeEcheance = 4")), QStringLiteral("4|180"));
        // The added instalment is open and dated like the one AjusterEcheances appends.
        QCOMPARE(Requete(QStringLiteral("select DateEcheance, EcheanceReglee from ECHEANCE where TypeEcheance = 4 and Montant = 30")),
                 QStringLiteral("2026-02-14|false"));
        // Settling every instalment by hand does not change the document's state at the save.
        QCOMPARE(f->Data.Etat, int(EtatValide));
    }

    void ecartAbsorbeLesChangements()
    {
        MessagesDeTest m;
        auto f = DocumentSansTVA(TypeFactureNormale, EtatValide, QStringLiteral("120"));
        f->AddEcheanceNormale(echeance(EcheanceNormale, QStringLiteral("100"), true));
        // A gap instalment is present, which changes where a rise in total goes.
        f->EcheanceErreur = echeance(EcheanceEcart, QStringLiteral("20"));
        QVERIFY(f->Sauvegarder());
        prix(*f, QStringLiteral("150"));
        QVERIFY(f->Sauvegarder());
        QCOMPARE(montants(f->EcheancesNormales), QStringList{"100"});
        // The rise goes to the gap instead of a new due instalment: 150 − 100 settled = 50
        // replaces the 20 it held.
        QCOMPARE(f->EcheanceErreur->Data.Montant, M(QStringLiteral("50")));
    }

    // Three deposit instalments of 100 against a deposit of 250: open ones share what the settled
    // ones leave, and when all are settled the last one is cut so the sum is right.
    void acomptes_data()
    {
        QTest::addColumn<QList<bool>>("reglees");
        QTest::addColumn<QStringList>("apres");
        // 250 over three gives 83, 83 and 250 − 166 = 84.
        QTest::newRow("trois ouverts") << QList<bool>{false, false, false} << QStringList{"83", "83", "84"};
        // 250 − 100 settled leaves 150, so 75 each.
        QTest::newRow("le premier réglé") << QList<bool>{true, false, false} << QStringList{"100", "75", "75"};
        // Nothing is open, so the last one, though settled, is set to 250 − 200 = 50.
        QTest::newRow("tous réglés : sur le dernier") << QList<bool>{true, true, true} << QStringList{"100", "100", "50"};
    }

    void acomptes()
    {
        QFETCH(QList<bool>, reglees);
        QFETCH(QStringList, apres);
        MessagesDeTest m;
        auto f = DocumentSansTVA(TypeDevis, EtatValide, QStringLiteral("1000"));
        // With AcompteMode 0 the deposit is the amount 250 itself, as the expected sums show;
        // compare mode 1 in acompteCree.
        f->Data.AcompteMode = 0;
        f->Data.AcompteMontant = M(QStringLiteral("250"));
        for (bool r : reglees)
            f->AddEcheanceAcompte(echeance(EcheanceAcompte, QStringLiteral("100"), r));
        // Verifier alone rebalances the deposits and the planned schedule here; no save is made.
        f->Verifier();
        QCOMPARE(montants(f->EcheancesAcomptes), apres);
        // The planned schedule is what remains to pay after the deposit.
        QCOMPARE(montants(f->EcheancesInitiales), QStringList{"750"});
    }

    // The type of the deposit instalment depends on both the document type and its state; −1 marks
    // the cases where none may be created.
    void acompteCree_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("etat");
        QTest::addColumn<int>("typeAcompte");
        QTest::newRow("devis en cours") << int(TypeDevis) << int(EtatBrouillon) << int(EcheanceAcompteDevis);
        QTest::newRow("devis accepté") << int(TypeDevis) << int(EtatValide) << int(EcheanceAcompte);
        QTest::newRow("facture brouillon") << int(TypeFactureNormale) << int(EtatBrouillon) << int(EcheanceAcompte);
        QTest::newRow("devis annulé") << int(TypeDevis) << int(EtatAnnule) << -1;
        QTest::newRow("avoir") << int(TypeAvoir) << int(EtatBrouillon) << -1;
    }

    // A deposit asked for gets its instalment at the save.
    void acompteCree()
    {
        QFETCH(int, type);
        QFETCH(int, etat);
        QFETCH(int, typeAcompte);
        MessagesDeTest m;
        auto f = DocumentSansTVA(type, etat, QStringLiteral("1000"));
        // With AcompteMode 1 the 30 is taken as a share of the total: 1000 gives 300.
        f->Data.AcompteMode = 1;
        f->Data.AcompteMontant = M(QStringLiteral("30"));
        QVERIFY(f->Sauvegarder());
        if (typeAcompte < 0) {
            QVERIFY(f->EcheancesAcomptes.empty());
            return;
        }
        QCOMPARE(f->EcheancesAcomptes.size(), size_t(1));
        const TEcheance &a = *f->EcheancesAcomptes.front();
        QCOMPARE(a.Data.TypeEcheance, typeAcompte);
        QCOMPARE(a.Data.Montant, M(QStringLiteral("300")));
        // The instalment is dated like the other instalments the code creates.
        QCOMPARE(a.Data.DateEcheance.toSqlText(), QStringLiteral("2026-02-14"));
        // A positive Id shows the instalment was written during the same save.
        QVERIFY(a.Data.Id > 0);
        // The first deposit instalment is handed back from then on.
        QCOMPARE(f->CreerEcheanceAcompte(false), f->EcheancesAcomptes.front().get());
        QCOMPARE(f->EcheancesAcomptes.size(), size_t(1));
    }

    void predicatsAcomptes()
    {
        // The predicates are checked on a document that is never saved.
        TFacture f;
        // An empty list does not count as all settled: AcomptesReglees is false here, not
        // vacuously true.
        QVERIFY(!f.AcomptesReglees());
        QVERIFY(!f.AuMoins1AcompteReglee());
        f.AddEcheanceAcompte(echeance(EcheanceAcompte, QStringLiteral("10"), true));
        f.AddEcheanceAcompte(echeance(EcheanceAcompte, QStringLiteral("10"), false));
        QVERIFY(!f.AcomptesReglees());
        QVERIFY(f.AuMoins1AcompteReglee());
        f.EcheancesAcomptes.back()->Data.EcheanceReglee = true;
        QVERIFY(f.AcomptesReglees());
    }

    // Rows give the document type, a number the instalment already carries, which reference fields
    // must point at the document, and the number expected after. A quote keeps an invoice number
    // already set, and so does a deposit invoice, while a normal invoice overwrites it with its
    // own.
    void initialiserEcheance_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("numeroAvant");
        QTest::addColumn<QString>("refs");     // REF_Facture|REF_Devis|REF_FactureAcompte, "id" for the document
        QTest::addColumn<QString>("numero");
        QTest::newRow("devis") << int(TypeDevis) << QString() << "0|id|0" << "D00001";
        QTest::newRow("devis, acompte déjà facturé") << int(TypeDevis) << "F00009" << "0|id|0" << "F00009";
        QTest::newRow("facture") << int(TypeFactureNormale) << "D00004" << "id|0|0" << "F00001";
        QTest::newRow("avoir") << int(TypeAvoir) << QString() << "id|0|0" << "F00001";
        QTest::newRow("avoir sur acompte") << int(TypeAvoirAcompte) << QString() << "id|0|0" << "F00001";
        // A deposit invoice points through REF_FactureAcompte and keeps the quote's number.
        QTest::newRow("facture d'acompte") << int(TypeFactureAcompte) << "D00004" << "0|0|id" << "D00004";
    }

    void initialiserEcheance()
    {
        QFETCH(int, type);
        QFETCH(QString, numeroAvant);
        QFETCH(QString, refs);
        QFETCH(QString, numero);
        MessagesDeTest m;
        TClient client;
        client.Data.CodeClient = QStringLiteral("C00077");
        client.Data.Nom = QStringLiteral("Dupont");
        client.Data.NomBanque = QStringLiteral("Crédit Mutuel");
        // The client is saved first so it has an Id to compare with REF_Client.
        QVERIFY(client.Sauvegarder());
        auto f = DocumentSansTVA(type, EtatBrouillon, QStringLiteral("10"));
        f->AffecterClient(client);
        // A fixed Id makes the expected references readable: each "id" in the row becomes 42.
        f->Data.Id = 42;
        f->Data.Nom = QStringLiteral("M. Dupont");
        // Document and instalment get different payment modes so the checks show which one wins.
        f->Data.REF_ModeReglement = 3;
        TEcheance e;
        e.Data.NumeroFacture = numeroAvant;
        e.Data.REF_ModeReglement = 1;
        f->InitialiserEcheance(e, false);
        // With false the instalment keeps its own payment mode; the call with true then gives it
        // the document's mode, 3.
        QCOMPARE(e.Data.REF_ModeReglement, qint64(1));
        f->InitialiserEcheance(e, true);
        QCOMPARE(QStringLiteral("%1|%2|%3").arg(e.Data.REF_Facture).arg(e.Data.REF_Devis).arg(e.Data.REF_FactureAcompte),
                 QString(refs).replace(QStringLiteral("id"), QStringLiteral("42")));
        QCOMPARE(e.Data.NumeroFacture, numero);
        QCOMPARE(e.Data.REF_ModeReglement, qint64(3));
        QCOMPARE(e.Data.REF_Client, client.Data.Id);
        // The client name comes from the document's Nom, not from the client record, while the
        // bank comes from the client.
        QCOMPARE(e.Data.ClientNom, QStringLiteral("M. Dupont"));
        QCOMPARE(e.Data.Banque, QStringLiteral("Crédit Mutuel"));
        // DateFacture is the fixed today.
        QCOMPARE(e.Data.DateFacture.toSqlText(), QStringLiteral("2026-01-15"));
    }

    void genererEcheancesNormales()
    {
        MessagesDeTest m;
        auto f = DocumentSansTVA(TypeFactureNormale, EtatBrouillon, QStringLiteral("300"));
        f->AddEcheanceInitiale(echeance(EcheanceInitiale, QStringLiteral("100"), false, J(2026, 2, 14)));
        f->AddEcheanceInitiale(echeance(EcheanceInitiale, QStringLiteral("200"), false, J(2026, 3, 14)));
        // Saved as a draft, so the planned instalments are stored before the document becomes
        // validated.
        QVERIFY(f->Sauvegarder());
        f->Data.Etat = EtatValide;
        // Each planned instalment is copied into a new due one with the same amount and date.
        f->GenererEcheancesNormales();
        QCOMPARE(montants(f->EcheancesNormales), (QStringList{"100", "200"}));
        QCOMPARE(dates(f->EcheancesNormales), (QStringList{"2026-02-14", "2026-03-14"}));
        for (const auto &e : f->EcheancesNormales) {
            // Id 0 shows the copies are not stored yet.
            QCOMPARE(e->Data.Id, qint64(0));
            QCOMPARE(e->Data.TypeEcheance, int(EcheanceNormale));
        }
        QVERIFY(f->Sauvegarder());
        // Generated again, the stored instalments due give way to the new ones.
        f->GenererEcheancesNormales();
        QVERIFY(f->Sauvegarder());
        // There are still two due rows summing to 300 after the second generation, and the two
        // planned rows are untouched.
        QCOMPARE(Requete(QStringLiteral("select count(*), sum(Montant) from ECHEANCE where TypeEcheance = 4")), QStringLiteral("2|300"));
        QCOMPARE(Requete(QStringLiteral("select count(*) from ECHEANCE where TypeEcheance = 1")), QStringLiteral("2"));
    }

    void decalageEcheance_data()
    {
        // Dates forming a chain of 31-day steps are rebuilt month by month from the shifted first
        // date; other dates all move by the same number of days.
        QTest::addColumn<QStringList>("avant");
        QTest::addColumn<int>("jours");
        QTest::addColumn<QStringList>("apres");
        // 31 January + 31 days = 3 March, + 31 days = 3 April: a monthly chain.
        QTest::newRow("chaîne mensuelle reconstruite")
            << QStringList{"2026-01-31", "2026-03-03", "2026-04-03"} << 5 << QStringList{"2026-02-05", "2026-03-05", "2026-04-05"};
        // These dates are 10 days apart, not a monthly chain, so each simply moves 5 days.
        QTest::newRow("dates libres décalées") << QStringList{"2026-01-10", "2026-01-20"} << 5
                                               << QStringList{"2026-01-15", "2026-01-25"};
        // A negative count moves dates back: the 15th minus 14 days gives the 1st of each month.
        QTest::newRow("en arrière") << QStringList{"2026-03-15", "2026-04-15"} << -14 << QStringList{"2026-03-01", "2026-04-01"};
    }

    void decalageEcheance()
    {
        QFETCH(QStringList, avant);
        QFETCH(int, jours);
        QFETCH(QStringList, apres);
        TFacture f;
        for (const QString &d : avant)
            f.AddEcheanceInitiale(echeance(EcheanceInitiale, QStringLiteral("10"), false, TDateTime::fromSqlText(d)));
        // DecalageEcheance works on the planned list of an unsaved document, with no save
        // involved.
        f.DecalageEcheance(jours);
        QCOMPARE(dates(f.EcheancesInitiales), apres);
    }

    void decalageDateFacture()
    {
        MessagesDeTest m;
        auto f = DocumentSansTVA(TypeFactureNormale, EtatBrouillon, QStringLiteral("100"));
        f->AddEcheanceInitiale(echeance(EcheanceInitiale, QStringLiteral("50"), false, J(2026, 2, 24)));
        f->AddEcheanceInitiale(echeance(EcheanceInitiale, QStringLiteral("50"), false, J(2026, 3, 24)));
        const QString question = QStringLiteral("La date de la première échéance a été modifié,\r\nVoulez-vous décaler la date d'échéance de la facture ?");
        // Answers No in advance to the question the call must ask.
        m->attendre(mrNon, question);
        // Refused: the method returns false and the due date keeps its value.
        QVERIFY(!f->DecalageEcheanceFacture(J(2026, 2, 14)));
        QCOMPARE(f->Data.DateValidite.toSqlText(), QStringLiteral("2026-02-14"));
        m->attendre(mrOui, question);
        // Accepted: the due date moves to the first planned instalment, the 24th, and a message
        // with the checked title is shown.
        QVERIFY(f->DecalageEcheanceFacture(J(2026, 2, 14)));
        QCOMPARE(f->Data.DateValidite.toSqlText(), QStringLiteral("2026-02-24"));
        QCOMPARE(m->affichees().back().titre, QStringLiteral("Décalages des échéances"));
        // First date unchanged: no question.
        QVERIFY(!f->DecalageEcheanceFacture(J(2026, 2, 24)));
        // A single instalment: the due date simply follows it.
        f->EcheancesInitiales.pop_back();
        f->EcheancesInitiales.front()->Data.DateEcheance = J(2026, 4, 1);
        QVERIFY(f->DecalageEcheanceFacture(J(2026, 2, 24)));
        QCOMPARE(f->Data.DateValidite.toSqlText(), QStringLiteral("2026-04-01"));
        // Quotes keep their validity date.
        f->Data.TypeFacture = TypeDevis;
        f->EcheancesInitiales.front()->Data.DateEcheance = J(2026, 5, 1);
        QVERIFY(!f->DecalageEcheanceFacture(J(2026, 4, 1)));
        // Fails the test if a queued answer was never asked for.
        m.verifierConsommes();
    }

    void decalageEcheancesInitiales()
    {
        MessagesDeTest m;
        auto f = DocumentSansTVA(TypeFactureNormale, EtatBrouillon, QStringLiteral("100"));
        f->AddEcheanceInitiale(echeance(EcheanceInitiale, QStringLiteral("50"), false, J(2026, 2, 14)));
        f->AddEcheanceInitiale(echeance(EcheanceInitiale, QStringLiteral("50"), false, J(2026, 3, 14)));
        const QString question = QStringLiteral("La date d'échéance de la facture a été modifié,\r\nVoulez-vous décaler les dates des échéances ?");
        // The due date moves 10 days past the old one, from the 14th to the 24th, and that is the
        // shift offered to the instalments.
        f->Data.DateValidite = J(2026, 2, 24);
        m->attendre(mrAnnuler, question);
        // Cancel and No each return their own answer and leave every date as it was.
        QCOMPARE(f->AjusterEcheancesInitiales(J(2026, 2, 14)), int(mrAnnuler));
        QCOMPARE(dates(f->EcheancesInitiales), (QStringList{"2026-02-14", "2026-03-14"}));
        m->attendre(mrNon, question);
        QCOMPARE(f->AjusterEcheancesInitiales(J(2026, 2, 14)), int(mrNon));
        QCOMPARE(dates(f->EcheancesInitiales), (QStringList{"2026-02-14", "2026-03-14"}));
        m->attendre(mrOui, question);
        QCOMPARE(f->AjusterEcheancesInitiales(J(2026, 2, 14)), int(mrOui));
        // Yes moves each planned date by the same 10 days.
        QCOMPARE(dates(f->EcheancesInitiales), (QStringList{"2026-02-24", "2026-03-24"}));
        // A single instalment follows without a question.
        f->EcheancesInitiales.pop_back();
        f->Data.DateValidite = J(2026, 3, 1);
        // With one instalment no answer is queued, and the call returns mrNon even though the date
        // was moved.
        QCOMPARE(f->AjusterEcheancesInitiales(J(2026, 2, 24)), int(mrNon));
        QCOMPARE(dates(f->EcheancesInitiales), QStringList{"2026-03-01"});
        m.verifierConsommes();
    }

    // A credit note of 150.00 against 100.00 + 100.00 still due: the last one is settled,
    // the first split into 50.00 settled and 50.00 still due, under one number.
    void avoirImpute()
    {
        MessagesDeTest m;
        auto facture = DocumentSansTVA(TypeFactureNormale, EtatValide, QStringLiteral("200"));
        for (int i = 0; i < 2; ++i) {
            facture->AddEcheanceInitiale(echeance(EcheanceInitiale, QStringLiteral("100")));
            facture->AddEcheanceNormale(echeance(EcheanceNormale, QStringLiteral("100"), false, J(2026, 2 + i, 14)));
        }
        QVERIFY(facture->Sauvegarder());

        // A credit note carries a negative total, and REF_FactureOrigine links it to the invoice
        // it credits.
        auto avoir = DocumentSansTVA(TypeAvoir, EtatBrouillon, QStringLiteral("-150"));
        avoir->Data.Numero = QStringLiteral("AV00001");
        avoir->Data.REF_FactureOrigine = facture->Data.Id;
        QVERIFY(avoir->Sauvegarder());
        // Validated in memory only, just before its amount is applied to the invoice.
        avoir->Data.Etat = EtatValide;

        // A fresh copy of the invoice is read back with its lines and instalments, and that copy
        // is what AnnulerEcheances is applied to.
        auto credite = RecupererFacture(facture->Data.Id);
        credite->RecupererLignesFacture();
        credite->RecupererEcheances();
        avoir->AnnulerEcheances(*credite);

        // Ordered by Id: the first row was cut to 50 and settled, the second fully settled, and
        // the open 50 is a new row added last; settled rows are stamped with the fixed today.
        QCOMPARE(Requete(QStringLiteral("select Montant, EcheanceReglee, ReglementMultiple, DateReglement from ECHEANCE "
                                        "where REF_Facture = %1 and TypeEcheance = 4 order by Id")
                             .arg(facture->Data.Id)),
                 QStringLiteral("50|true|1|2026-01-15;100|true|1|2026-01-15;50|false|0|1899-12-30"));
        // The credit note gets one settled row of −150, the amount it covers.
        QCOMPARE(Requete(QStringLiteral("select Montant, EcheanceReglee, ReglementMultiple from ECHEANCE "
                                        "where REF_Facture = %1 and TypeEcheance = 4")
                             .arg(avoir->Data.Id)),
                 QStringLiteral("-150|true|1"));
        // The invoice's remaining 50 equals its one open instalment; both states are compared as
        // stored codes.
        QCOMPARE(Requete(QStringLiteral("select Etat, ResteAPayer from FACTURE where Id = %1").arg(facture->Data.Id)),
                 QStringLiteral("2|50"));
        QCOMPARE(Requete(QStringLiteral("select Etat from FACTURE where Id = %1").arg(avoir->Data.Id)), QStringLiteral("4"));
    }

private:
    // Created in init and released in cleanup, so each test owns its own dossier.
    std::unique_ptr<DossierCompletDeTest> m_dossier;
};

// Runs the tests with a core application only, since none of them needs a GUI.
QTEST_GUILESS_MAIN(TstEcheancier)
#include "tst_echeancier.moc"
