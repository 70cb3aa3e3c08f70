/*
 * Checks the document lists: the state caption and tooltip built from a header, the blank and
 * signed amounts of the "Réglé" and "Restant dû" columns, and the rows, footer totals, search and
 * filters read from a dossier. It also checks the filters kept in the company record and the
 * period choices rebuilt from stored bounds. Headers are written straight into FACTURE and
 * ECHEANCE by the helpers below, so each list test builds a DossierCompletDeTest first and inserts
 * before filling a TModeleGrille. Filling, searching and refiltering all act on the same grid, and
 * the footer totals follow only the rows left visible.
 */
#include "Fixtures.h"

#include "common/Horloge.h"
#include "company/Entreprise.h"
#include "company/Exercices.h"
#include "company/FiltrePeriode.h"
#include "documents/Facture.h"
#include "documents/ListeDocuments.h"
#include "storage/DataMod.h"

#include <QLocale>
#include <QTest>

namespace {

QDate D(int a, int m, int j)
{
    return QDate(a, m, j);
}

// Parses a decimal text written with a dot; the result of fromString is not checked, so callers
// must pass text that parses.
Currency M(const char *texte)
{
    Currency c;
    Currency::fromString(QString::fromLatin1(texte), c);
    return c;
}

// A stored header, as a list reads it: only the columns the rows show.
qint64 document(int type, int etat, const QString &numero, const QString &nom, QDate emission, const char *ht, const char *tva,
                const char *reste, bool compta = false, qint64 origine = 0, const char *acompte = "0")
{
    // Writes the header with plain SQL, so nothing is recomputed on the way in. The insert names
    // no TTC column, yet the list shows 1 200,00 for 1000 + 200, so the list derives it.
    // DateValidite is set 30 days after emission, amounts go in as doubles parsed from the text,
    // and VerrouCompta goes in as the text "true" or "false".
    DataMod().ExecuterDirect(ClauseSQL(
        QStringLiteral("insert into FACTURE (TypeFacture, Etat, Numero, Nom, DateEmission, DateValidite, Reference, TotalHT, "
                       "TotalTVA, ResteAPayer, VerrouCompta, REF_FactureOrigine, AcompteMode, AcompteMontant, REF_client) "
                       "values (?, ?, ?, ?, ?, ?, 'Réf', ?, ?, ?, ?, ?, 0, ?, 0)"),
        {type, etat, numero, nom, emission.toString(QStringLiteral("yyyy-MM-dd")),
         emission.addDays(30).toString(QStringLiteral("yyyy-MM-dd")), QString::fromLatin1(ht).toDouble(),
         QString::fromLatin1(tva).toDouble(), QString::fromLatin1(reste).toDouble(), compta ? "true" : "false", origine,
         QString::fromLatin1(acompte).toDouble()}));
    // Id of the row just inserted, used to link deposits and credit notes to their invoice.
    return DataMod().DernierIdInsere();
}

// A settled deposit instalment of `porteur` that gave the deposit invoice `acompte`.
void acompteRegle(qint64 porteur, qint64 acompte, double montant)
{
    // One settled instalment ties the invoice `porteur` to the deposit invoice `acompte`;
    // restantDuCommeLeDocument relies on this link so that the invoice's deposit counts.
    DataMod().ExecuterDirect(ClauseSQL(
        QStringLiteral("insert into ECHEANCE (REF_Devis, REF_Facture, REF_Client, TypeEcheance, DateEcheance, Montant, "
                       "EcheanceReglee, REF_FactureAcompte, VerrouCompta) values (0, ?, 0, 2, '2025-01-10', ?, 'true', ?, 'false')"),
        {porteur, montant, acompte}));
}

// Takes only the rows still shown, so rows hidden by rechercher drop out; the order is the grid's.
QStringList colonne(const TModeleGrille &m, int c)
{
    QStringList t;
    for (int l = 0; l < m.nombreLignes(); ++l)
        if (!m.estMasquee(l))
            t << m.texte(l, c);
    return t;
}

} // namespace

class TstListeDocuments : public QObject
{
    Q_OBJECT

private slots:
    // French locale, so amounts read "120,00" and thousands are grouped with a narrow no-break
    // space, as the expected strings are written.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::French, QLocale::France)); }
    // An invalid date is passed after every test function, so the day forced by restauration does
    // not reach later tests.
    void cleanup() { DefinirAujourdhui(QDate()); }

    // Each row pairs a stored type and state, with the accounting lock, to the list caption and
    // its tooltip. A locked document gets " [C]" and "En compta", and states 16 and 32 both read
    // "Réglée".
    void textesEtConseils_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("etat");
        QTest::addColumn<bool>("compta");
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QString>("conseil");
        QTest::newRow("facture brouillon") << 2 << 1 << false << "-      Brouillon" << "Facture - Brouillon";
        QTest::newRow("facture validée en compta") << 2 << 2 << true << "-      Validée [C]" << "Facture - Validée - En compta";
        QTest::newRow("acompte réglé") << 4 << 4 << false << "-      Réglée" << "Facture d'acompte - Réglée";
        QTest::newRow("réglée stockée 16") << 2 << 16 << false << "-      Réglée" << "Facture - Réglée";
        QTest::newRow("réglée stockée 32") << 2 << 32 << false << "-      Réglée" << "Facture - Réglée";
        QTest::newRow("avoir validé") << 8 << 2 << false << "-      Validée" << "Avoir - Validé";
        QTest::newRow("avoir d'acompte annulé") << 16 << 8 << true << "-      Annulée [C]" << "Avoir - Annulé - En compta";
        QTest::newRow("facture annulée") << 2 << 8 << false << "-      Annulée" << "Facture - Annulée";
        QTest::newRow("devis en cours") << 1 << 1 << false << "-      En cours" << "Devis en cours";
        QTest::newRow("devis accepté") << 1 << 2 << false << "-      Accepté" << "Devis accepté";
        QTest::newRow("devis facturé") << 1 << 4 << false << "-      Facturé" << "Devis facturé";
        QTest::newRow("devis refusé") << 1 << 8 << false << "-      Refusé" << "Devis annulé";
    }
    void textesEtConseils()
    {
        QFETCH(int, type);
        QFETCH(int, etat);
        QFETCH(bool, compta);
        // Only three fields are set on a bare TFacture, so both texts depend on nothing else in
        // the document.
        TFacture f;
        f.Data.TypeFacture = type;
        f.Data.Etat = etat;
        f.Data.VerrouCompta = compta;
        QTEST(TexteEtatListe(f), "texte");
        QTEST(ConseilListe(f), "conseil");
    }

    // "Réglé" and "Restant dû" are blank when the amount truncated to whole cents is 0;
    // a credited amount (negative) shows.
    void montantsVides_data()
    {
        // Réglé is TTC minus the remainder: 120 − 0.0099 shows 119,99 and 120 + 0.0099 shows
        // 120,01, while the remainder itself, under a cent, shows blank. With a deposit asked and
        // no VAT on it, the remainder drops by the deposit: 120 − 36 = 84,00.
        QTest::addColumn<QString>("ttc");
        QTest::addColumn<QString>("reste");
        QTest::addColumn<QString>("acompte");
        QTest::addColumn<QString>("regle");
        QTest::addColumn<QString>("restant");
        QTest::newRow("rien réglé") << "120" << "120" << "0" << "" << "120,00";
        QTest::newRow("tout réglé") << "120" << "0" << "0" << "120,00" << "";
        QTest::newRow("moins d'un centime") << "120" << "0.0099" << "0" << "119,99" << "";
        QTest::newRow("moins d'un centime négatif") << "120" << "-0.0099" << "0" << "120,01" << "";
        QTest::newRow("acompte demandé sans TVA") << "120" << "120" << "36" << "" << "84,00";
        QTest::newRow("avoir") << "-60" << "-60" << "0" << "" << "-60,00";
        QTest::newRow("trop perçu") << "100" << "-20" << "0" << "120,00" << "-20,00";
    }
    void montantsVides()
    {
        QFETCH(QString, ttc);
        QFETCH(QString, reste);
        QFETCH(QString, acompte);
        TModeleGrille m(ColonnesListeDocuments(GenreListeDocuments::Factures));
        auto f = std::make_unique<TFacture>();
        // A leading minus makes the document a credit note. TotalTTC copies TotalHT, so the typed
        // amount is the TTC the columns work from.
        f->Data.TypeFacture = ttc.startsWith(QChar('-')) ? TypeAvoir : TypeFactureNormale;
        f->Data.Etat = EtatValide;
        f->Data.TotalHT = M(qPrintable(ttc));
        f->Data.ResteAPayer = M(qPrintable(reste));
        f->Data.AcompteMontant = M(qPrintable(acompte));
        f->Data.TotalTTC = f->Data.TotalHT;
        // The row is built in memory without a dossier; AfficherLigneDocument returns the index of
        // the row it wrote, which is read back below.
        const int l = AfficherLigneDocument(m, GenreListeDocuments::Factures, std::move(f), -1, AcomptesListe());
        QTEST(m.texte(l, ColFacRegle), "regle");
        QTEST(m.texte(l, ColFacRestantDu), "restant");
    }

    // The list on a small dossier: rows, captions, filters, the footer, and the search.
    void liste()
    {
        DossierCompletDeTest dossier;
        QVERIFY(dossier.valide());
        // The emission dates set the list order: F00001, BR00001, F00002, AV00001, AV00002.
        document(2, 2, QStringLiteral("F00002"), QStringLiteral("Société Élan"), D(2025, 3, 2), "1000", "200", "700");
        document(2, 1, QStringLiteral("BR00001"), QStringLiteral("Dupont"), D(2025, 3, 1), "10", "2", "12");
        document(8, 2, QStringLiteral("AV00001"), QStringLiteral("Dupont"), D(2025, 4, 1), "-50", "-10", "-60");
        document(16, 4, QStringLiteral("AV00002"), QStringLiteral("Martin"), D(2025, 4, 2), "-5", "-1", "0");
        document(2, 32, QStringLiteral("F00001"), QStringLiteral("Martin"), D(2025, 2, 1), "100", "20", "0", true);
        document(1, 1, QStringLiteral("D00001"), QStringLiteral("Martin"), D(2025, 2, 1), "7", "0", "0");

        TModeleGrille m(ColonnesListeDocuments(GenreListeDocuments::Factures));
        FiltreListeDocuments f;
        // Five rows, because the quote D00001 belongs only to the quotes list.
        QCOMPARE(RemplirListeDocuments(m, GenreListeDocuments::Factures, f), 5);
        QCOMPARE(TitreListeDocuments(GenreListeDocuments::Factures, 5), QStringLiteral("Factures (5)"));
        QCOMPARE(colonne(m, ColFacPiece), (QStringList{"F00001", "BR00001", "F00002", "AV00001", "AV00002"}));
        // TTC is HT plus VAT, for example 1000 + 200 = 1 200,00, grouped with U+202F.
        QCOMPARE(colonne(m, ColFacTotalTTC), (QStringList{"120,00", "12,00", QStringLiteral("1\u202f200,00"), "-60,00", "-6,00"}));
        QCOMPARE(m.textePied(ColFacClient), QStringLiteral("Total"));
        // The footer sums the rows. HT: 1000 + 10 − 50 − 5 + 100 = 1055. Restant dû: 700 + 12 − 60
        // + 0 + 0 = 652. Réglé is TTC minus the remainder: 500 + 0 + 0 − 6 + 120 = 614.
        QCOMPARE(m.total(ColFacTotalHT).value<Currency>(), M("1055"));
        QCOMPARE(m.total(ColFacRestantDu).value<Currency>(), M("652"));
        QCOMPARE(m.total(ColFacRegle).value<Currency>(), M("614"));

        // "1 200" typed with an ordinary space finds the amount grouped with a no-break space.
        m.rechercher(QStringLiteral("1 200"));
        QCOMPARE(colonne(m, ColFacPiece), QStringList{"F00002"});
        // The totals follow the visible rows, so only F00002's 1000 is left.
        QCOMPARE(m.total(ColFacTotalHT).value<Currency>(), M("1000"));
        // The search ignores case and accents: "societe" finds "Société Élan".
        m.rechercher(QStringLiteral("societe"));
        QCOMPARE(colonne(m, ColFacPiece), QStringList{"F00002"});
        // An empty search shows every row again before the filters refill the grid.
        m.rechercher(QString());

        // Refills the same grid with a type mask and a state mask; -1 takes every state.
        const auto pieces = [&](int type, int etat) {
            FiltreListeDocuments g;
            g.type = type;
            g.etat = etat;
            RemplirListeDocuments(m, GenreListeDocuments::Factures, g);
            return colonne(m, ColFacPiece);
        };
        // The masks add the codes. 24 = 8 + 16 keeps both credit notes. 30 = 2 + 4 + 8 + 16, with
        // states 52 = 4 + 16 + 32, keeps F00001 (state 32) and AV00002 (state 4), and drops the
        // state-2 rows.
        QCOMPARE(pieces(24, -1), (QStringList{"AV00001", "AV00002"}));
        QCOMPARE(pieces(30, 52), (QStringList{"F00001", "AV00002"}));
        QCOMPARE(pieces(2, 1), QStringList{"BR00001"});

        // The first day of the period is kept: BR00001 on 1 March and F00002 on 2 March give 2
        // rows.
        FiltreListeDocuments periode;
        periode.debut = TDateTime::fromDate(D(2025, 3, 1));
        periode.fin = TDateTime::fromDate(D(2025, 3, 31));
        QCOMPARE(RemplirListeDocuments(m, GenreListeDocuments::Factures, periode), 2);

        // The quotes list has its own eight columns and shows the quote's 7 + 0 as 7,00.
        TModeleGrille devis(ColonnesListeDocuments(GenreListeDocuments::Devis));
        QCOMPARE(RemplirListeDocuments(devis, GenreListeDocuments::Devis, FiltreListeDocuments()), 1);
        QCOMPARE(devis.texte(0, ColDevTotalTTC), QStringLiteral("7,00"));
        QCOMPARE(devis.textePied(ColDevClient), QStringLiteral("Total"));
        QCOMPARE(devis.columnCount(), 8);
    }

    // "Restant dû" read for the whole list agrees with the document's own computation,
    // deposits with VAT, without VAT, and credit notes on an invoice with deposits.
    void restantDuCommeLeDocument()
    {
        DossierCompletDeTest dossier;
        QVERIFY(dossier.valide());
        // F00010 asks for a 360 deposit, settled by F00008, whose 300 + 60 carries VAT. F00011
        // asks for 100, settled by F00009 with no VAT. Each invoice gets a −120 credit note.
        const qint64 avecTVA = document(2, 2, QStringLiteral("F00010"), QStringLiteral("A"), D(2025, 5, 1), "1000", "200", "840",
                                        false, 0, "360");
        const qint64 depot1 = document(4, 4, QStringLiteral("F00008"), QStringLiteral("A"), D(2025, 4, 1), "300", "60", "0");
        acompteRegle(avecTVA, depot1, 360);
        const qint64 sansTVA = document(2, 2, QStringLiteral("F00011"), QStringLiteral("B"), D(2025, 5, 2), "500", "100", "600",
                                        false, 0, "100");
        const qint64 depot2 = document(4, 4, QStringLiteral("F00009"), QStringLiteral("B"), D(2025, 4, 2), "100", "0", "0");
        acompteRegle(sansTVA, depot2, 100);
        document(8, 2, QStringLiteral("AV00003"), QStringLiteral("A"), D(2025, 6, 1), "-100", "-20", "-120", false, avecTVA);
        document(8, 2, QStringLiteral("AV00004"), QStringLiteral("B"), D(2025, 6, 2), "-100", "-20", "-120", false, sansTVA);

        TModeleGrille m(ColonnesListeDocuments(GenreListeDocuments::Factures));
        RemplirListeDocuments(m, GenreListeDocuments::Factures, FiltreListeDocuments());
        QCOMPARE(m.nombreLignes(), 6);
        // Every row's document is reread whole. With VAT on its deposits, the stored remainder
        // stands as it is; without VAT, the deposit is taken off it. A sub-cent amount is compared
        // as an empty Currency, since the list blanks it.
        for (int l = 0; l < m.nombreLignes(); ++l) {
            const TFacture *f = m.objet<TFacture>(l);
            auto complet = RecupererFacture(f->Data.Id);
            const Currency attendu = !complet->CalculerAcompteTVA().isZero() ? complet->Data.ResteAPayer
                                                                             : complet->Data.ResteAPayer - complet->CalculerAcompte();
            QCOMPARE(m.montant(l, ColFacRestantDu), attendu.raw() / 100 == 0 ? Currency() : attendu);
        }
        // 840 is the stored remainder unchanged; 500 is 600 − 100, the deposit without VAT taken
        // off.
        QCOMPARE(m.texte(m.chercherObjet<TFacture>([&](const TFacture &f) { return f.Data.Id == avecTVA; }), ColFacRestantDu),
                 QStringLiteral("840,00"));
        QCOMPARE(m.texte(m.chercherObjet<TFacture>([&](const TFacture &f) { return f.Data.Id == sansTVA; }), ColFacRestantDu),
                 QStringLiteral("500,00"));
    }

    // The filters are stored at each change and read back the same; unknown stored masks
    // fall back to every state and type.
    void filtresMemorises()
    {
        DossierCompletDeTest dossier;
        QVERIFY(dossier.valide());
        FiltreListeDocuments f;
        f.type = 24;
        f.etat = 52;
        f.debut = TDateTime::fromDate(D(2025, 1, 1));
        f.fin = TDateTime::fromDate(D(2025, 1, 31));
        // The filter is written to ENTREPRISE2 at once, which the SQL read just below shows
        // without going through FiltreMemorise.
        MemoriserFiltre(GenreListeDocuments::Factures, f);
        QCOMPARE(DataMod().ValeurUnique(ClauseSQL("select FiltreFacture_TypeFacture from ENTREPRISE2")).toInt(), 24);
        const FiltreListeDocuments lu = FiltreMemorise(GenreListeDocuments::Factures);
        QCOMPARE(lu.type, 24);
        QCOMPARE(lu.etat, 52);
        QCOMPARE(lu.debut, f.debut);
        QCOMPARE(lu.fin, f.fin);
        // The state mask 3 is set in memory only and is read back as unknown: the state becomes -1
        // and the type becomes the quotes' type alone.
        Entreprise().Data.FiltreDevis_EtatFacture = 3;
        QCOMPARE(FiltreMemorise(GenreListeDocuments::Devis).etat, -1);
        QCOMPARE(FiltreMemorise(GenreListeDocuments::Devis).type, int(TypeDevis));
    }

    // The shared period filter on the lists' dates.
    void sixMois_data()
    {
        // In every row the window starts on the first of a month and ends on the last day of a
        // month. The rows pin the exact span for mid-month, month-end and month-start days.
        QTest::addColumn<QDate>("aujourdhui");
        QTest::addColumn<QDate>("du");
        QTest::addColumn<QDate>("au");
        QTest::newRow("15 mars 2024") << D(2024, 3, 15) << D(2023, 9, 1) << D(2024, 7, 31);
        QTest::newRow("31 janvier 2024") << D(2024, 1, 31) << D(2023, 7, 1) << D(2024, 6, 30);
        QTest::newRow("1er août 2024") << D(2024, 8, 1) << D(2024, 1, 1) << D(2024, 12, 31);
        QTest::newRow("31 mai 2024") << D(2024, 5, 31) << D(2023, 11, 1) << D(2024, 10, 31);
    }
    void sixMois()
    {
        QFETCH(QDate, aujourdhui);
        const Periode p = PeriodeSixMois(aujourdhui);
        QTEST(p.du, "du");
        QTEST(p.au, "au");
    }

    void restauration_data()
    {
        QTest::addColumn<QDate>("debut");
        QTest::addColumn<QDate>("fin");
        QTest::addColumn<int>("mode");
        // The 2024 exercise is also twelve whole months, and it is still recognised as the
        // exercise.
        QTest::newRow("un exercice, aussi fait de mois entiers") << D(2024, 1, 1) << D(2024, 12, 31) << int(ModePeriode::Exercice);
        QTest::newRow("six mois") << D(2023, 9, 1) << D(2024, 7, 31) << int(ModePeriode::SixMois);
        // Twelve months (the window seen on a 31 January) is not taken for six months.
        QTest::newRow("douze mois d'un 31 janvier") << D(2023, 7, 1) << D(2024, 6, 30) << int(ModePeriode::Periode);
        QTest::newRow("un mois") << D(2024, 2, 1) << D(2024, 2, 29) << int(ModePeriode::Mois);
        QTest::newRow("même longueur qu'un mois, pas un mois") << D(2024, 3, 15) << D(2024, 4, 14) << int(ModePeriode::Periode);
        QTest::newRow("mois d'une année hors liste") << D(2015, 3, 1) << D(2015, 3, 31) << int(ModePeriode::Periode);
        // No bounds at all give the six-month choice.
        QTest::newRow("rien") << QDate() << QDate() << int(ModePeriode::SixMois);
    }
    void restauration()
    {
        DossierCompletDeTest dossier;
        QVERIFY(dossier.valide());
        // Today and a calendar fiscal year starting in 2020 are fixed, so the 2024 row matches an
        // exercise and the 2015 month falls before any exercise.
        DefinirAujourdhui(D(2024, 5, 10));
        Entreprise().Data.PeriodeExerciceDebut = TDateTime::fromDate(D(2020, 1, 1));
        Entreprise().Data.DureeExercice = 12;
        QFETCH(QDate, debut);
        QFETCH(QDate, fin);
        // Invalid dates are passed as empty TDateTime values.
        const ChoixPeriode c = RestaurerPeriode(debut.isValid() ? TDateTime::fromDate(debut) : TDateTime(),
                                                fin.isValid() ? TDateTime::fromDate(fin) : TDateTime(), Exercices::DeLEntreprise(),
                                                Aujourdhui(), false);
        QTEST(int(c.mode), "mode");
    }
};

QTEST_GUILESS_MAIN(TstListeDocuments)
#include "tst_listedocuments.moc"
