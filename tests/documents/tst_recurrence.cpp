/*
 * Checks recurring invoices: the date step of each period kind, how many invoices a series holds,
 * the date of a numbered occurrence, and the generation, striking out and creation of occurrences
 * from a stored model. A model is saved and reread through modele. GenererOccurrences builds
 * unsaved drafts up to a date, OccurrencesEnAttente gathers the pending ones of every model, and
 * CreerOccurrences stores them. Each test runs with today fixed by init and cleared by cleanup.
 */
#include "DocumentsDeTest.h"
#include "Fixtures.h"

#include "common/Horloge.h"
#include "documents/Recurrence.h"

#include <QTest>

using namespace DocumentsDeTest;

namespace {

TDateTime T(int a, int m, int j)
{
    return TDateTime::fromDate(QDate(a, m, j));
}

// Emission dates of the occurrences as dd/MM/yyyy, in the order they were generated.
QStringList dates(const ArrayFacture &occurrences)
{
    QStringList t;
    for (const auto &o : occurrences)
        t << o->Data.DateEmission.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    return t;
}

// A stored invoice made the model of a monthly series.
std::unique_ptr<TFacture> modele(TDateTime emission, int mode, int finPeriodicite, TDateTime fin = TDateTime())
{
    // DebutPeriode is one step after emission, so the first generated occurrence falls one period
    // after the model. A failed save gives null, which callers check; otherwise the reread copy is
    // what the tests work on.
    auto f = brouillon(TypeFactureNormale, 100);
    f->Data.DateEmission = emission;
    f->Data.DateValidite = TDateTime::fromDate(emission.toDate().addDays(30));
    f->Data.ModePeriode = mode;
    f->Data.DebutPeriode = PasPeriode(mode, emission);
    f->Data.FinPeriodicite = finPeriodicite;
    f->Data.FinPeriode = fin;
    f->Data.REF_FactureOrigine = f->Data.Id;
    if (!f->Sauvegarder())
        return nullptr;
    return relire(f->Data.Id);
}

} // namespace

class TstRecurrence : public QObject
{
    Q_OBJECT

private slots:
    void init() { DefinirAujourdhui(QDate(2024, 6, 10)); }
    void cleanup() { DefinirAujourdhui(QDate()); }

    // Each step starts from the previous date, so a clamped day stays clamped.
    void pas_data()
    {
        // Mode codes by row name: 1 weekly, 2 monthly, 3 quarterly, 4 half-yearly, 5 yearly, 0
        // none. From 31 January the first step gives 29 February, and the next starts from the
        // 29th, so March gives the 29th too. 29 February plus a year is 28 February, and the
        // series stays on the 28th.
        QTest::addColumn<int>("mode");
        QTest::addColumn<QDate>("depart");
        QTest::addColumn<QStringList>("suite");
        QTest::newRow("mensuelle du 31 janvier") << 2 << QDate(2024, 1, 31) << QStringList{"29/02/2024", "29/03/2024", "29/04/2024"};
        QTest::newRow("trimestrielle du 31 août") << 3 << QDate(2023, 8, 31) << QStringList{"30/11/2023", "29/02/2024", "29/05/2024"};
        QTest::newRow("hebdomadaire") << 1 << QDate(2024, 2, 26) << QStringList{"04/03/2024", "11/03/2024", "18/03/2024"};
        QTest::newRow("semestrielle") << 4 << QDate(2023, 8, 31) << QStringList{"29/02/2024", "29/08/2024", "28/02/2025"};
        QTest::newRow("annuelle du 29 février") << 5 << QDate(2024, 2, 29) << QStringList{"28/02/2025", "28/02/2026", "28/02/2027"};
        QTest::newRow("sans période") << 0 << QDate(2024, 2, 29) << QStringList{"29/02/2024", "29/02/2024", "29/02/2024"};
    }
    void pas()
    {
        QFETCH(int, mode);
        QFETCH(QDate, depart);
        QStringList suite;
        // Three steps, each one taken from the date the previous step returned.
        TDateTime d = TDateTime::fromDate(depart);
        for (int i = 0; i < 3; ++i) {
            d = PasPeriode(mode, d);
            suite << d.toDate().toString(QStringLiteral("dd/MM/yyyy"));
        }
        QTEST(suite, "suite");
    }

    void compter_data()
    {
        // A negative finPeriodicite gives the count itself: −4 makes 4. The values 1 and 0 give 0.
        // The value 2 counts up to the end date: the model, 1 February and 1 March fall before 15
        // March, making 3, and an end before the start makes 0. An unknown period or no period
        // gives 0.
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("finPeriodicite");
        QTest::addColumn<QDate>("debut");
        QTest::addColumn<QDate>("fin");
        QTest::addColumn<int>("total");
        QTest::newRow("quatre factures") << 2 << -4 << QDate(2024, 2, 1) << QDate() << 4;
        QTest::newRow("sans fin") << 2 << 1 << QDate(2024, 2, 1) << QDate() << 0;
        QTest::newRow("arrêtée") << 2 << 0 << QDate(2024, 2, 1) << QDate() << 0;
        QTest::newRow("jusqu'au 15 mars") << 2 << 2 << QDate(2024, 2, 1) << QDate(2024, 3, 15) << 3;
        QTest::newRow("fin avant le début") << 2 << 2 << QDate(2024, 4, 1) << QDate(2024, 3, 15) << 0;
        QTest::newRow("période inconnue") << 9 << -4 << QDate(2024, 2, 1) << QDate() << 0;
        QTest::newRow("aucune") << 0 << -4 << QDate(2024, 2, 1) << QDate() << 0;
    }
    void compter()
    {
        QFETCH(int, mode);
        QFETCH(int, finPeriodicite);
        QFETCH(QDate, debut);
        QFETCH(QDate, fin);
        // debut is the series' start, the date of occurrence 2.
        QTEST(CompterOccurrences(mode, finPeriodicite, {}, fin.isValid() ? TDateTime::fromDate(fin) : TDateTime(),
                                 TDateTime::fromDate(debut)),
              "total");
    }

    // Occurrence 2 falls on the start date and each later number one step further on; from 31
    // January, number 4 is two steps later, on 29 March.
    void dateOccurrence()
    {
        QCOMPARE(DateOccurrence(2, 2, T(2024, 2, 1)), T(2024, 2, 1));
        QCOMPARE(DateOccurrence(2, 4, T(2024, 1, 31)), T(2024, 3, 29));
        // The end date a count gives counts that many invoices back.
        QCOMPARE(CompterOccurrences(2, 2, {}, DateOccurrence(2, 5, T(2024, 2, 1)), T(2024, 2, 1)), 5);
    }

    // A series of four: occurrences 1 to 3, numbered and dated by the series, with their
    // references; a struck-out occurrence is skipped; a second run creates nothing.
    void generer()
    {
        CycleDeTest cycle;
        QVERIFY(cycle.dossier.valide());
        // A model of 31 January with a count of four gives occurrences 2 to 4 on 29 February, 29
        // March and 29 April.
        auto m = modele(T(2024, 1, 31), 2, -4);
        QVERIFY(m);
        QCOMPARE(m->CalculerTotalOccurrence(), 4);
        ArrayFacture o = GenererOccurrences(*m, T(2024, 12, 31));
        QCOMPARE(dates(o), (QStringList{"29/02/2024", "29/03/2024", "29/04/2024"}));
        // o[1] carries NumeroOccurrence 2, but its reference reads "3 sur 4", where the model
        // counts as the first invoice.
        QCOMPARE(o[1]->Data.NumeroOccurrence, 2);
        QCOMPARE(o[1]->Data.Reference, QStringLiteral("Facture périodique 3 sur 4, basée sur la facture ") + m->Data.Numero);
        QCOMPARE(o[1]->Data.REF_FactureOrigine, m->Data.Id);
        QCOMPARE(o[1]->Data.Etat, int(EtatBrouillon));
        QCOMPARE(o[1]->Data.DateValidite, T(2024, 4, 28)); // 30 days on, as the model's
        QCOMPARE(o[1]->LignesFacture.size(), size_t(1));
        // The copied line carries Id 0, not the id of the model's line.
        QCOMPARE(o[1]->LignesFacture.front()->Data.Id, 0);
        // No occurrence falls on or before 28 February.
        QVERIFY(GenererOccurrences(*m, T(2024, 2, 28)).empty());
        // The third argument drops the occurrences dated before 1 March.
        QCOMPARE(dates(GenererOccurrences(*m, T(2024, 12, 31), T(2024, 3, 1))), (QStringList{"29/03/2024", "29/04/2024"}));

        // Striking out occurrence 2, dated 29 March, is stored, so the model is reread before
        // generating again.
        QVERIFY(SupprimerOccurrence(m->Data.Id, 2));
        m = relire(m->Data.Id);
        QCOMPARE(dates(GenererOccurrences(*m, T(2024, 12, 31))), (QStringList{"29/02/2024", "29/04/2024"}));

        // Created as drafts with free numbers; nothing is pending afterwards.
        auto attente = OccurrencesEnAttente(T(2024, 12, 31));
        QCOMPARE(attente.size(), size_t(2));
        QCOMPARE(attente[0].numeroModele, m->Data.Numero);
        // aCreer holds raw pointers into attente's occurrences, so attente must stay alive through
        // CreerOccurrences.
        std::vector<TFacture *> aCreer;
        for (auto &a : attente)
            aCreer.push_back(a.occurrence.get());
        // The count message is queued before the call that shows it.
        cycle.messages->attendre(mrOk, QStringLiteral("2 facture(s) ont été générées."));
        QCOMPARE(CreerOccurrences(aCreer, false), 2);
        // The two drafts got different numbers.
        QVERIFY(aCreer[0]->Data.Numero != aCreer[1]->Data.Numero);
        QVERIFY(FactureRecurrenteExiste(m->Data.Id, 1));
        QVERIFY(OccurrencesEnAttente(T(2024, 12, 31)).empty());
        cycle.messages.verifierConsommes();
    }

    // Occurrences carry their own instalments: moved by the same days, unsettled, out of
    // any quote, slip or reminder.
    void echeancesRemisesAZero()
    {
        CycleDeTest cycle;
        QVERIFY(cycle.dossier.valide());
        auto m = modele(T(2024, 1, 10), 2, 1);
        // The model's instalment is filled with settlement, link and reminder data, all of which
        // the copy must drop.
        auto e = std::make_unique<TEcheance>();
        e->Data.TypeEcheance = EcheanceAcompte;
        e->Data.DateEcheance = T(2024, 1, 20);
        e->Data.Montant = M("30");
        e->Data.EcheanceReglee = true;
        e->Data.REF_Devis = 77;
        e->Data.REF_Bordereau = 5;
        e->Data.REF_FactureAcompte = 9;
        e->Data.DateReglement = T(2024, 1, 21);
        e->Data.ReglementMultiple = 3;
        e->Data.NiveauRelance = 2;
        e->Data.DateRelance = T(2024, 1, 25);
        m->AddEcheanceAcompte(std::move(e));
        // With no end, the model of 10 January has its first occurrence on 10 February, the only
        // one up to 29 February.
        ArrayFacture o = GenererOccurrences(*m, T(2024, 2, 29));
        QCOMPARE(o.size(), size_t(1));
        QCOMPARE(o[0]->EcheancesAcomptes.size(), size_t(1));
        const RDataEcheance &d = o[0]->EcheancesAcomptes.front()->Data;
        // The due date moves with the invoice, by the same 31 days: 20 January becomes 20
        // February.
        QCOMPARE(d.DateEcheance, T(2024, 2, 20));
        QVERIFY(!d.EcheanceReglee);
        QCOMPARE(d.Id, 0);
        QCOMPARE(d.REF_Devis, 0);
        QCOMPARE(d.REF_Bordereau, 0);
        QCOMPARE(d.REF_FactureAcompte, 0);
        QCOMPARE(d.DateReglement, TDateTime());
        QCOMPARE(d.ReglementMultiple, 0);
        QCOMPARE(d.NiveauRelance, 0);
        QCOMPARE(d.DateRelance, TDateTime());
        QVERIFY(o[0]->EcheancesNormales.empty());
        // A period without a step yields nothing.
        m->Data.ModePeriode = 7;
        QVERIFY(GenererOccurrences(*m, T(2030, 1, 1)).empty());
    }

    // The series' operations touch its invoices only, never a credit note on the model.
    void avoirsLaissesEnPaix()
    {
        CycleDeTest cycle;
        QVERIFY(cycle.dossier.valide());
        auto m = modele(T(2024, 1, 10), 2, 1);
        auto avoir = brouillon(TypeAvoir, -10);
        // The credit note uses the same origin link the occurrences carry, so the series'
        // operations could reach it.
        avoir->Data.REF_FactureOrigine = m->Data.Id;
        QVERIFY(avoir->Sauvegarder());

        ReglagePeriodicite r;
        r.modePeriode = 3;
        r.debutPeriode = T(2024, 4, 10);
        r.finPeriodicite = -3;
        r.nombre = 3;
        // Setting the series to quarterly with three invoices changes only the model; the credit
        // note's ModePeriode stays 0.
        QVERIFY(ValiderPeriodicite(*m, r));
        QCOMPARE(m->Data.FinPeriodicite, -3);
        QCOMPARE(relire(avoir->Data.Id)->Data.ModePeriode, 0);

        // A series of fewer than two invoices is refused, with the message queued above.
        r.nombre = 1;
        cycle.messages->attendre(mrOk, QStringLiteral("Le nombre d'occurrence est inférieur à 2"));
        QVERIFY(!ValiderPeriodicite(*m, r));

        // Ending the series clears the model's period and origin but leaves the credit note's link
        // to the model.
        QVERIFY(FinDeSerie(m->Data.Id));
        const auto lu = relire(m->Data.Id);
        QCOMPARE(lu->Data.ModePeriode, 0);
        QCOMPARE(lu->Data.REF_FactureOrigine, 0);
        QCOMPARE(relire(avoir->Data.Id)->Data.REF_FactureOrigine, m->Data.Id);
        cycle.messages.verifierConsommes();
    }
};

QTEST_MAIN(TstRecurrence)
#include "tst_recurrence.moc"
