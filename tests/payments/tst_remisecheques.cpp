/*
 * Tests the cheque remittance slips (RemiseCheques), multiple settlements (ReglementMultiple),
 * settlement dates typed on a page, the printed slip and its file name. Each test gets a fresh
 * dossier with a BNP bank and a clock fixed at 20 Jan 2026. It builds clients and invoices through
 * the fixtures, settles instalments alone or in one go, then drives the object under test and
 * checks the stored rows with Requete. Dialog answers are queued on MessagesDeTest with attendre
 * before the call that shows them, and verifierConsommes closes each test.
 */
#include "EcheancesDeTest.h"
#include "ReglementsDeTest.h"
#include "Fixtures.h"
#include "PdfDeTest.h"

#include "common/Chemins.h"
#include "common/Horloge.h"
#include "company/Client.h"
#include "company/Entreprise.h"
#include "company/ListesReference.h"
#include "documents/Facture.h"
#include "payments/ListeEcheances.h"
#include "payments/ReglementMultiple.h"
#include "payments/RemiseCheques.h"
#include "printing/BordereauPDF.h"

#include <QTest>

using namespace EcheancesDeTest;
using namespace ReglementsDeTest;

namespace {

std::unique_ptr<TEcheance> echeance(qint64 id)
{
    // The id is bound as a parameter. Callers dereference the result unchecked, so the id must
    // exist.
    return TEcheance::ChargerUn(ClauseSQL(QStringLiteral("Select * from ECHEANCE where Id = ?"), {id}));
}

bool regler(qint64 id)
{
    // Settles on 20 Jan 2026, the same day initTestCase fixes as today, so settlement dates in the
    // checks match the clock.
    return echeance(id)->Regler(true, true, false, J(2026, 1, 20));
}

// A multiple settlement of the client's listed instalments, `recu` received, the
// difference closed when asked.
int regleEnUneFois(qint64 idClient, const QList<qint64> &ids, const QString &recu, bool ecart)
{
    ReglementMultiple rm;
    // A failed open returns 0, which callers treat as failure because real settlement numbers are
    // checked to be above 0.
    if (!rm.Ouvrir(idClient))
        return 0;
    // Every listed line is set explicitly, ticked when its instalment id is in ids and unticked
    // otherwise, so nothing stays ticked from how the settlement opened.
    for (int i = 0; i < int(rm.Lignes.size()); ++i)
        rm.Cocher(i, ids.contains(rm.Lignes[size_t(i)].echeance->Data.Id));
    rm.MontantRegle = M(recu);
    if (ecart)
        rm.BasculerEcart();
    // Gives the settlement number only after a successful Valider. For example, the first
    // settlement in candidats gets rm and the next one rm + 1.
    return rm.Valider() ? rm.NumReglementMultiple : 0;
}

QStringList idsLignes(const RemiseCheques &r)
{
    // Ids are turned into strings so a whole slip can be compared with a QStringList, and a row
    // index can be found with indexOf before calling Cocher.
    QStringList t;
    for (const auto &l : r.Lignes)
        t << QString::number(l.echeance->Data.Id);
    return t;
}

QString ligneEcheance(qint64 id)
{
    // Returns the three columns joined by "|", e.g. "true|0|0" for an instalment that is settled,
    // in no multiple settlement and on no slip.
    return Requete(QStringLiteral("select EcheanceReglee, ReglementMultiple, REF_Bordereau from ECHEANCE where Id = %1").arg(id));
}

} // namespace

class TstRemiseCheques : public QObject
{
    Q_OBJECT

private slots:
    // A fixed today makes defaults predictable, such as the slip date and the "Le 20/01/2026" line
    // of an unlocalised PDF. The null QDate in cleanupTestCase clears it.
    void initTestCase() { DefinirAujourdhui(QDate(2026, 1, 20)); }
    void cleanupTestCase() { DefinirAujourdhui(QDate()); }

    void init()
    {
        // A new dossier per test restarts slip numbering, which is why each test expects "000001".
        m_dossier = std::make_unique<DossierCompletDeTest>();
        QVERIFY(m_dossier->valide());
        // The slip takes its bank from this fixture, checked as "BNP" in candidats.
        QVERIFY(AjouterBanqueBNP());
    }
    void cleanup() { m_dossier.reset(); }

    // Which settled cheques a slip is offered: a multiple settlement counts as one cheque
    // wherever its instalments fall in the list; settlements and instalments that make no
    // positive cheque are left out; the difference sits inside its settlement's cheque.
    void candidats()
    {
        MessagesDeTest m;
        const qint64 dupont = client(QStringLiteral("C1"), QStringLiteral("Dupont"));
        const qint64 martin = client(QStringLiteral("C2"), QStringLiteral("Martin"));
        // F1 has two cheque instalments, 300 and 100. F2 has one of 200 and F3 one of 150. These
        // three invoices supply the candidate cheques.
        const QList<qint64> a = facture(dupont, QStringLiteral("F1"), {QStringLiteral("300"), QStringLiteral("100")});
        const QList<qint64> b = facture(dupont, QStringLiteral("F2"), {QStringLiteral("200")});
        const QList<qint64> c = facture(martin, QStringLiteral("F3"), {QStringLiteral("150")});
        // A transfer instalment: it is settled below but never offered, since it makes no cheque.
        const QList<qint64> v = facture(martin, QStringLiteral("F4"), {QStringLiteral("70")}, Virement);
        // A negative credit note instalment and a pair summing to zero (60 and −60) test that
        // non-positive cheques are left out.
        const QList<qint64> avoir = facture(martin, QStringLiteral("A1"), {QStringLiteral("-40")});
        const QList<qint64> nulles = facture(martin, QStringLiteral("F5"), {QStringLiteral("60"), QStringLiteral("-60")});
        // Dupont pays F1's first instalment and F2 by one cheque of 450 (difference −50);
        // F1's second instalment (due between them) stays alone.
        const int rm = regleEnUneFois(dupont, {a[0], b[0]}, QStringLiteral("450"), true);
        QVERIFY(rm > 0);
        // a[1] and c[0] become single cheques of 100 and 150. v[0] and avoir[0] are settled but
        // must not show up on the slip.
        for (qint64 id : {a[1], c[0], v[0], avoir[0]})
            QVERIFY(regler(id));
        // The zero settlement takes the next number, rm + 1, yet adds no row to the slip because
        // its cheque is 0.
        QCOMPARE(regleEnUneFois(martin, {nulles[0], nulles[1]}, QStringLiteral("0"), false), rm + 1);
        // Only the Dupont settlement has a difference at this point, so this query returns exactly
        // one id.
        const qint64 ecart = Requete(QStringLiteral("select Id from ECHEANCE where TypeEcheance = 8")).toLongLong();

        RemiseCheques r;
        // Id 0 with true opens a new slip, numbered from the dossier's count.
        QVERIFY(r.Ouvrir(0, true));
        QCOMPARE(r.Bordereau.Data.Numero, QStringLiteral("000001"));
        QCOMPARE(r.Bordereau.Data.Banque, QStringLiteral("BNP"));
        // By client then due date: the difference (due on the settlement day) first.
        QCOMPARE(idsLignes(r), (QStringList{QString::number(ecart), QString::number(a[0]), QString::number(b[0]),
                                            QString::number(a[1]), QString::number(c[0])}));
        QCOMPARE(r.Groupes.size(), size_t(2));
        // A row carries the issuing client's bank, not the slip's BNP.
        QCOMPARE(r.Lignes[0].banque, QStringLiteral("Banque de Dupont"));

        // Row 1 is a[0]. Ticking it also ticks the difference and b[0], which make one cheque of
        // 300 + 200 − 50 = 450.
        r.Cocher(1, true); // one instalment of the settlement ticks all of it
        QCOMPARE(r.EcheancesCochees().size(), size_t(3));
        QCOMPARE(r.NbCheques(), 1);
        QCOMPARE(r.MontantTotal(), M("450"));
        r.CocherTout(true);
        // Three cheques: the settlement's 450, a[1]'s 100 and c[0]'s 150, which totals 700.
        QCOMPARE(r.NbCheques(), 3);
        QCOMPARE(r.MontantTotal(), M("700"));
        const auto cheques = ChequesRemise(r.CopiesCochees());
        QCOMPARE(cheques.size(), size_t(3));
        QCOMPARE(cheques[0].montant, M("450"));
        // The grouped cheque lists its invoices and then the difference's own piece number, "RM"
        // plus the settlement number (see the TypeEcheance 8 check in reglementMultiple).
        QCOMPARE(cheques[0].factures, (QStringList{QStringLiteral("F1"), QStringLiteral("F2"), QStringLiteral("RM%1").arg(rm)}));

        // R cases of the query: free ones alone, that slip alone, both.
        m->attendre(mrOui, QStringLiteral("nouvelle remise"));
        // With a[1] unticked the slip holds 2 cheques for 450 + 150 = 600, as the BORDEREAU row
        // shows.
        r.Cocher(idsLignes(r).indexOf(QString::number(a[1])), false);
        QVERIFY(r.Enregistrer());
        const qint64 id = r.Bordereau.Data.Id;
        QCOMPARE(Requete(QStringLiteral("select Numero, NbCheque, MontantTotal, AfficherBanque from BORDEREAU")),
                 QStringLiteral("000001|2|600|true"));
        // 0 gives the free instalments only, 4 of them. -id gives the 4 on this slip (the
        // difference, a[0], b[0], c[0]). id gives both, 8.
        QCOMPARE(RecupererEcheanceParBordereau({}, {}, true, 0, RemiseCheque).size(), size_t(4));
        QCOMPARE(RecupererEcheanceParBordereau({}, {}, true, -id, RemiseCheque).size(), size_t(4));
        QCOMPARE(RecupererEcheanceParBordereau({}, {}, true, id, RemiseCheque).size(), size_t(8));
        // A second argument of 31 Jan leaves no free instalment, while the slip's rows stay in
        // with id (next line).
        QCOMPARE(RecupererEcheanceParBordereau({}, J(2026, 1, 31), true, 0, RemiseCheque).size(), size_t(0));
        QCOMPARE(RecupererEcheanceParBordereau({}, J(2026, 1, 31), true, id, RemiseCheque).size(), size_t(8)); // no end bound
        // A first argument of 5 Feb keeps 2 free instalments.
        QCOMPARE(RecupererEcheanceParBordereau(J(2026, 2, 5), {}, true, 0, RemiseCheque).size(), size_t(2));
        // Saving logs one event named after the slip number, with the total and the cheque count.
        QCOMPARE(Requete(QStringLiteral("select Piece, Description from EVENEMENT")),
                 QStringLiteral("Remise chèque 000001|Remise de chèque créee avec montant total de 600,00 € (2 chèque(s))"));

        // The next slip takes the next number.
        RemiseCheques suivante;
        QVERIFY(suivante.Ouvrir(0, true));
        // Slip numbers only grow: the saved 000001 is followed by 000002.
        QCOMPARE(suivante.Bordereau.Data.Numero, QStringLiteral("000002"));
        // Only a[1] is still free, since every other positive cheque is on slip 000001.
        QCOMPARE(idsLignes(suivante), QStringList{QString::number(a[1])});
        m.verifierConsommes();
    }

    // Unticking a cheque of a stored slip releases it on saving; unsettling one recounts the
    // slip; a stored slip with nothing ticked is refused, not silently kept.
    void liberation()
    {
        MessagesDeTest m;
        const qint64 dupont = client(QStringLiteral("C1"), QStringLiteral("Dupont"));
        // Three instalments of 100, 50 and 20, each settled alone, give three cheques.
        const QList<qint64> a = facture(dupont, QStringLiteral("F1"), {QStringLiteral("100"), QStringLiteral("50"), QStringLiteral("20")});
        for (qint64 id : a)
            QVERIFY(regler(id));
        RemiseCheques r;
        QVERIFY(r.Ouvrir(0, true));
        r.CocherTout(true);
        m->attendre(mrOui, QStringLiteral("nouvelle remise"));
        QVERIFY(r.Enregistrer());
        const qint64 id = r.Bordereau.Data.Id;

        RemiseCheques stockee;
        // False opens the stored slip, whose own rows come back already ticked (3 here).
        QVERIFY(stockee.Ouvrir(id, false));
        QCOMPARE(stockee.EcheancesCochees().size(), size_t(3));
        stockee.Cocher(0, false);
        QVERIFY(stockee.Enregistrer());
        // a[0] stays settled but loses its slip reference. The slip is recounted to 2 cheques of
        // 50 + 20 = 70.
        QCOMPARE(ligneEcheance(a[0]), QStringLiteral("true|0|0"));
        QCOMPARE(Requete(QStringLiteral("select NbCheque, MontantTotal from BORDEREAU")), QStringLiteral("2|70"));

        m->attendre(mrOui, QStringLiteral("bordereau/prélèvement"));
        // Unsettling an instalment on a slip asks first. Once answered yes, the slip drops it and
        // keeps only the 20.
        QVERIFY(echeance(a[1])->Regler(false, true, false, TDateTime()));
        QCOMPARE(Requete(QStringLiteral("select NbCheque, MontantTotal from BORDEREAU")), QStringLiteral("1|20"));

        RemiseCheques vide;
        QVERIFY(vide.Ouvrir(id, false));
        vide.CocherTout(false);
        m->attendre(mrOk, QStringLiteral("Veuillez sélectionner au moins une échéance."));
        QVERIFY(!vide.Enregistrer());
        // The refused save leaves a[2] on the slip.
        QCOMPARE(ligneEcheance(a[2]), QStringLiteral("true|0|%1").arg(id));

        m->attendre(mrOui, QStringLiteral("000001"));
        // Deleting the slip asks with its number, then frees its last instalment and removes the
        // BORDEREAU row.
        QVERIFY(SupprimerBordereau(id));
        QCOMPARE(ligneEcheance(a[2]), QStringLiteral("true|0|0"));
        QCOMPARE(Requete(QStringLiteral("select count(*) from BORDEREAU")), QStringLiteral("0"));
        m.verifierConsommes();
    }

    // Merging two cheques of a client into one; undoing it is refused while the settlement
    // holds a difference (the difference would be left alone under the number).
    void fusion()
    {
        MessagesDeTest m;
        const qint64 dupont = client(QStringLiteral("C1"), QStringLiteral("Dupont"));
        // F1 has two cheques of 100 and 50, each settled alone. F2's 80 + 40 = 120 is settled in
        // one go for 100, a difference of −20.
        const QList<qint64> a = facture(dupont, QStringLiteral("F1"), {QStringLiteral("100"), QStringLiteral("50")});
        const QList<qint64> b = facture(dupont, QStringLiteral("F2"), {QStringLiteral("80"), QStringLiteral("40")});
        for (qint64 id : a)
            QVERIFY(regler(id));
        QVERIFY(regleEnUneFois(dupont, b, QStringLiteral("100"), true) > 0);
        RemiseCheques r;
        QVERIFY(r.Ouvrir(0, true));
        r.CocherTout(false);
        r.Cocher(idsLignes(r).indexOf(QString::number(a[0])), true);
        // A single ticked cheque has nothing to merge.
        QVERIFY(r.EtatFusion() == RemiseCheques::Fusion::Aucune);
        r.Cocher(idsLignes(r).indexOf(QString::number(a[1])), true);
        // Two separate cheques of the same client can be merged.
        QVERIFY(r.EtatFusion() == RemiseCheques::Fusion::Fusionner);
        m->attendre(mrOui, QStringLiteral("les 2 échéances"));
        // After the confirmation both instalments share one new settlement number.
        QVERIFY(r.FusionnerEcheances());
        const QString numero = Requete(QStringLiteral("select ReglementMultiple from ECHEANCE where Id = %1").arg(a[0]));
        QCOMPARE(Requete(QStringLiteral("select ReglementMultiple from ECHEANCE where Id = %1").arg(a[1])), numero);
        QVERIFY(numero.toInt() > 0);

        RemiseCheques avecEcart;
        QVERIFY(avecEcart.Ouvrir(0, true));
        avecEcart.CocherTout(false);
        avecEcart.Cocher(idsLignes(avecEcart).indexOf(QString::number(b[0])), true);
        // b[0] belongs to a multiple settlement, so the action offered is to undo it.
        QVERIFY(avecEcart.EtatFusion() == RemiseCheques::Fusion::DeFusionner);
        m->attendre(mrOk, QStringLiteral("écart de règlement"));
        // Undoing is refused and b[0] keeps its settlement number.
        QVERIFY(!avecEcart.FusionnerEcheances());
        QVERIFY(Requete(QStringLiteral("select ReglementMultiple from ECHEANCE where Id = %1").arg(b[0])).toInt() > 0);
        m.verifierConsommes();
    }

    // The amount received against the ticked instalments: the difference's sign and its
    // "RM" instalment; reopening with an instalment unticked unsettles it and logs it.
    void reglementMultiple_data()
    {
        QTest::addColumn<QString>("recu");
        QTest::addColumn<QString>("reste");
        QTest::addColumn<QString>("ecart");
        // Due is 100 + 200 = 300. Remaining is 300 − received and the difference is received −
        // 300: 250 leaves 50 and gives −50, 320 leaves −20 and gives 20.
        QTest::newRow("moins reçu") << "250" << "50" << "-50";
        QTest::newRow("trop perçu") << "320" << "-20" << "20";
        QTest::newRow("juste") << "300" << "0" << "0";
    }
    void reglementMultiple()
    {
        QFETCH(QString, recu);
        QFETCH(QString, reste);
        QFETCH(QString, ecart);
        MessagesDeTest m;
        const qint64 dupont = client(QStringLiteral("C1"), QStringLiteral("Dupont"));
        const QList<qint64> a = facture(dupont, QStringLiteral("F1"), {QStringLiteral("100")});
        const QList<qint64> b = facture(dupont, QStringLiteral("F2"), {QStringLiteral("200")});
        ReglementMultiple rm;
        QVERIFY(rm.Ouvrir(dupont));
        QVERIFY(rm.Nouveau);
        QCOMPARE(rm.Lignes.size(), size_t(2));
        rm.Cocher(0, true);
        rm.Cocher(1, true);
        rm.MontantRegle = M(recu);
        QCOMPARE(rm.Reste(), M(reste));
        // Any remaining amount blocks Valider with a message. Answering yes to
        // BasculerEcartAvecQuestion turns it into the difference checked next.
        if (!rm.Reste().isZero()) {
            m->attendre(mrOk, QStringLiteral("il reste un montant à répartir"));
            QVERIFY(!rm.Valider());
            m->attendre(mrOui, QStringLiteral("finaliser le règlement multiple"));
            QVERIFY(rm.BasculerEcartAvecQuestion());
        }
        QCOMPARE(rm.EcartReglement, M(ecart));
        QVERIFY(rm.Valider());
        const int n = rm.NumReglementMultiple;
        // Both invoices end in state 4 with nothing left to pay, whatever the difference.
        QCOMPARE(Requete(QStringLiteral("select Etat, ResteAPayer from FACTURE order by Id")), QStringLiteral("4|0;4|0"));
        // A difference is stored as an instalment of its amount, with piece "RM<n>", settled, tied
        // to no invoice and tied to settlement n. With an exact payment there is no such row and
        // the query returns an empty string.
        QCOMPARE(Requete(QStringLiteral("select Montant, NumeroFacture, EcheanceReglee, REF_Facture, ReglementMultiple from ECHEANCE "
                                        "where TypeEcheance = 8")),
                 ecart == QLatin1String("0") ? QString() : QStringLiteral("%1|RM%2|true|0|%2").arg(ecart).arg(n));

        // Reopened from one of its instalments: balanced, the amount received prefilled.
        ReglementMultiple rouvert;
        // Opening from one of its instalments loads the existing settlement n, not a new one.
        QVERIFY(rouvert.Ouvrir(dupont, echeance(a[0]).get()));
        QVERIFY(!rouvert.Nouveau);
        QCOMPARE(rouvert.NumReglementMultiple, n);
        QCOMPARE(rouvert.MontantRegle, M(recu));
        QVERIFY(rouvert.Reste().isZero());
        QVERIFY(rouvert.Valider()); // unchanged: the invoices stay as they were
        QCOMPARE(Requete(QStringLiteral("select Etat, ResteAPayer from FACTURE order by Id")), QStringLiteral("4|0;4|0"));

        // F2 unticked: the 100 received now pay F1 alone.
        QVERIFY(rouvert.Ouvrir(dupont, echeance(a[0]).get()));
        rouvert.Cocher(1, false);
        // F1 alone is 100, so 100 received balances it.
        rouvert.MontantRegle = M("100");
        if (!rouvert.EcartReglement.isZero())
            rouvert.BasculerEcart();
        QVERIFY(rouvert.Valider());
        // b[0] is unsettled and leaves the settlement, so F2 goes back to state 2 with 200 to pay,
        // and the difference row is deleted.
        QCOMPARE(ligneEcheance(b[0]), QStringLiteral("false|0|0"));
        QCOMPARE(Requete(QStringLiteral("select Etat, ResteAPayer from FACTURE order by Id")), QStringLiteral("4|0;2|200"));
        QCOMPARE(Requete(QStringLiteral("select count(*) from ECHEANCE where TypeEcheance = 8")), QStringLiteral("0"));
        QVERIFY(TexteJournal().contains(QStringLiteral("#####Dereglement : Reglement multiple#####")));
        m.verifierConsommes();
    }

    // A "Non" to the slip question while unticking rolls the whole validation back.
    void reglementMultipleRefuse()
    {
        MessagesDeTest m;
        const qint64 dupont = client(QStringLiteral("C1"), QStringLiteral("Dupont"));
        const QList<qint64> a = facture(dupont, QStringLiteral("F1"), {QStringLiteral("100")});
        const QList<qint64> b = facture(dupont, QStringLiteral("F2"), {QStringLiteral("200")});
        const QList<qint64> c = facture(dupont, QStringLiteral("F3"), {QStringLiteral("50")});
        // 100 + 200 paid by 280 gives a difference of −20. The slip below then takes the
        // difference, a[0] and b[0].
        const int n = regleEnUneFois(dupont, {a[0], b[0]}, QStringLiteral("280"), true);
        QVERIFY(n > 0);
        RemiseCheques r;
        QVERIFY(r.Ouvrir(0, true));
        r.CocherTout(true);
        m->attendre(mrOui, QStringLiteral("nouvelle remise"));
        QVERIFY(r.Enregistrer());
        // A snapshot of every instalment row, taken to prove that a refused validation writes
        // nothing.
        const QString avant = Requete(QStringLiteral("select Id, EcheanceReglee, ReglementMultiple, REF_Bordereau, Montant from ECHEANCE "
                                                     "where TypeEcheance >= 4 order by Id"));

        ReglementMultiple rm;
        QVERIFY(rm.OuvrirNumero(n));
        // F3 ticked in, F2 out: 100 + 50 for the same 280 with a new difference.
        for (int i = 0; i < int(rm.Lignes.size()); ++i)
            rm.Cocher(i, rm.Lignes[size_t(i)].echeance->Data.Id != b[0]);
        // Toggled off and on again, the difference is computed from the new ticks: 280 − (100 +
        // 50) = 130.
        rm.BasculerEcart();
        rm.BasculerEcart();
        QCOMPARE(rm.EcartReglement, M("130"));
        m->attendre(mrNon, QStringLiteral("bordereau/prélèvement"));
        m->attendre(mrOk, QStringLiteral("n'a pas été enregistré"));
        // Answering "Non" to the slip question aborts Valider. It shows a not-saved message and
        // the rows match the snapshot.
        QVERIFY(!rm.Valider());
        QCOMPARE(Requete(QStringLiteral("select Id, EcheanceReglee, ReglementMultiple, REF_Bordereau, Montant from ECHEANCE "
                                        "where TypeEcheance >= 4 order by Id")),
                 avant);
        // F3 stays in state 2, so c[0] was not settled either.
        QCOMPARE(Requete(QStringLiteral("select Etat from FACTURE where Id = (select REF_Facture from ECHEANCE where Id = %1)").arg(c[0])),
                 QStringLiteral("2"));
        // The window's rows are as loaded: a second try does it all.
        m->attendre(mrOui, QStringLiteral("bordereau/prélèvement"));
        QVERIFY(rm.Valider());
        // Now b[0] is unsettled, in no settlement and on no slip. c[0] is settled in n but not
        // added to the slip.
        QCOMPARE(ligneEcheance(b[0]), QStringLiteral("false|0|0"));
        QCOMPARE(ligneEcheance(c[0]), QStringLiteral("true|%1|0").arg(n));
        m.verifierConsommes();
    }

    // A settlement date typed on the page: settles through the document on an unsettled
    // row, only moves the date on a settled one, refuses the same date.
    void dateReglement()
    {
        MessagesDeTest m;
        const qint64 dupont = client(QStringLiteral("C1"), QStringLiteral("Dupont"));
        const QList<qint64> a = facture(dupont, QStringLiteral("F1"), {QStringLiteral("100")});
        auto e = echeance(a[0]);
        // On an unsettled instalment the date settles it through its invoice, so F1 becomes state
        // 4 with 0 left.
        QVERIFY(ModifierDateReglement(*e, J(2026, 1, 10)));
        QCOMPARE(Requete(QStringLiteral("select Etat, ResteAPayer from FACTURE")), QStringLiteral("4|0"));
        // `e` is the object loaded before the first call and is reused here. A later date only
        // moves the date, and the same date again returns false.
        QVERIFY(ModifierDateReglement(*e, J(2026, 1, 12)));
        QVERIFY(!ModifierDateReglement(*e, J(2026, 1, 12)));
        QCOMPARE(Requete(QStringLiteral("select EcheanceReglee, DateReglement from ECHEANCE where Id = %1").arg(a[0])),
                 QStringLiteral("true|2026-01-12"));
        QCOMPARE(Requete(QStringLiteral("select Etat, ResteAPayer from FACTURE")), QStringLiteral("4|0"));
        m.verifierConsommes();
    }

    // The printed slip: a grouped cheque's invoices joined by ",", the total and the count;
    // a long slip continues on a page that repeats the title row, both numbered.
    void pdf_data()
    {
        // seuls is the number of extra single 10.00 cheques. ville is the company's city. pages is
        // the expected page count.
        QTest::addColumn<int>("seuls");
        QTest::addColumn<QString>("ville");
        QTest::addColumn<int>("pages");
        QTest::newRow("une page") << 1 << "Lyon" << 1;
        // 40 single cheques plus the grouped one (41 in all) overflow one page.
        QTest::newRow("deux pages") << 40 << "" << 2;
    }
    void pdf()
    {
        QFETCH(int, seuls);
        QFETCH(QString, ville);
        QFETCH(int, pages);
        MessagesDeTest m;
        // The city controls the place and date line checked below.
        Entreprise().Data.Ville = ville;
        const qint64 dupont = client(QStringLiteral("C1"), QStringLiteral("Dupont"));
        const QList<qint64> a = facture(dupont, QStringLiteral("F1"), {QStringLiteral("1000"), QStringLiteral("234.5")});
        const QList<qint64> b = facture(dupont, QStringLiteral("F2"), {QStringLiteral("300")});
        // 1000 + 234.5 + 300 = 1534.5 received exactly, so no difference row is made and the
        // cheque lists F1, F1 and F2.
        QVERIFY(regleEnUneFois(dupont, {a[0], a[1], b[0]}, QStringLiteral("1534.5"), false) > 0);
        for (int i = 0; i < seuls; ++i)
            QVERIFY(regler(facture(dupont, QStringLiteral("S%1").arg(i + 1), {QStringLiteral("10")})[0]));
        RemiseCheques r;
        QVERIFY(r.Ouvrir(0, true));
        r.CocherTout(true);
        r.Bordereau.Data.DateBordereau = J(2026, 1, 18);
        // Printed before saving, the slip is titled as a new remittance and not by number.
        const ResultatPDF nouvelle = GenererBordereauPDF(nullptr, r.Bordereau, r.CopiesCochees(), {});
        QVERIFY(nouvelle.reussi);
        QVERIFY(TextePdf(nouvelle.pdf).contains(QStringLiteral("Nouvelle remise")));
        m->attendre(mrOui, QStringLiteral("nouvelle remise"));
        QVERIFY(r.Enregistrer());

        const ResultatPDF p = GenererBordereauPDF(nullptr, r.Bordereau, r.CopiesCochees(), {});
        QVERIFY(p.reussi);
        QCOMPARE(p.pages, pages);
        const QString texte = TextePdf(p.pdf);
        QVERIFY(texte.contains(QStringLiteral("Remise n°000001")));
        QVERIFY(texte.contains(QStringLiteral("Pour le compte suivant : 30004-00001-00000000001-36")));
        QVERIFY(texte.contains(QStringLiteral("BNP Paribas")));
        // The grouped cheque's invoice numbers are joined by commas, in row order.
        QVERIFY(texte.contains(QStringLiteral("F1,F2,F1")));
        // The thousands separator depends on locale formatting, so a plain, a narrow no-break or a
        // no-break space is accepted.
        QVERIFY(texte.contains(QStringLiteral("1 534,50")) || texte.contains(QStringLiteral("1\u202f534,50"))
                || texte.contains(QStringLiteral("1\u00a0534,50")));
        QVERIFY(texte.contains(QStringLiteral("Nb chèques : %1").arg(seuls + 1)));
        // With a city the slip date (18 Jan) is printed. Without one the line shows today, 20 Jan.
        QVERIFY(texte.contains(ville.isEmpty() ? QStringLiteral("Le 20/01/2026") : QStringLiteral("A Lyon, le 18/01/2026")));
        // The title row appears once per page, so its count equals the page count.
        QCOMPARE(texte.count(QStringLiteral("Emetteur")), pages);
        QCOMPARE(texte.contains(QStringLiteral("Page 2")), pages > 1);
        m.verifierConsommes();
    }

    // The file of a slip: an existing one is replaced, or a numbered one written beside it.
    void fichier()
    {
        MessagesDeTest m;
        TBordereau b;
        b.Data.DateBordereau = J(2026, 1, 18);
        const QString dossier = m_dossier->dossier();
        // The default name comes from the slip date as dd-MM-yy.
        QCOMPARE(ChoisirFichierBordereau(b, dossier), dossier + QStringLiteral("/Remise du 18-01-26.pdf"));
        QVERIFY(EcrireFichier(dossier + QStringLiteral("/Remise du 18-01-26.pdf"), "x"));
        QVERIFY(EcrireFichier(dossier + QStringLiteral("/Remise du 18-01-26 (2).pdf"), "x"));
        m->attendre(mrNon, QStringLiteral("existe déjà"));
        // "Non" to replacing picks the first free numbered name. "(2)" exists, so "(3)" is chosen.
        QCOMPARE(ChoisirFichierBordereau(b, dossier), dossier + QStringLiteral("/Remise du 18-01-26 (3).pdf"));
        m->attendre(mrOui, QStringLiteral("existe déjà"));
        // "Oui" reuses the existing name, which is then overwritten.
        QCOMPARE(ChoisirFichierBordereau(b, dossier), dossier + QStringLiteral("/Remise du 18-01-26.pdf"));
        m->attendre(mrAnnuler, QStringLiteral("existe déjà"));
        // Cancelling returns an empty path.
        QVERIFY(ChoisirFichierBordereau(b, dossier).isEmpty());
        m.verifierConsommes();
    }

private:
    // Created in init and destroyed in cleanup, so no test sees another's data.
    std::unique_ptr<DossierCompletDeTest> m_dossier;
};

QTEST_MAIN(TstRemiseCheques)
#include "tst_remisecheques.moc"
