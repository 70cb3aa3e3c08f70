/*
 * Tests the dashboard: its period arithmetic, its default date selectors, restoring a stored
 * period, the chart's month labels, colours and bars, every report figure on a small seeded
 * dossier, a client's statistics and the report's file name, and the command line that writes the
 * report as PDF. init pins today to 14/12/2025 before each test. Tests that need data open a fresh
 * DossierCompletDeTest and call remplirDossier, which stores two clients, a set of documents and
 * five instalments. The helpers lignes and valeur read the rows that SectionsRapport returns.
 * Tests that run the command line first disconnect DataMod, then check its JSON and the PDF
 * through pdftotext and pdfinfo.
 */
#include "CliDeTest.h"
#include "DocumentsDeTest.h"
#include "Fixtures.h"

#include "common/Horloge.h"
#include "company/Client.h"
#include "company/Entreprise.h"
#include "company/Exercices.h"
#include "company/FiltrePeriode.h"
#include "company/ListesReference.h"
#include "dashboard/GraphiqueCA.h"
#include "dashboard/Indicateurs.h"
#include "dashboard/RapportTableauDeBord.h"
#include "dashboard/StatistiquesClient.h"
#include "payments/Echeance.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTest>

using namespace DocumentsDeTest;

namespace {

// Shorthand for a QDate, so the data rows stay on one line.
QDate D(int a, int m, int j)
{
    return QDate(a, m, j);
}

// Builds the TDateTime form of a date, used for emission, validity, due and settlement dates.
TDateTime T(int a, int m, int j)
{
    return TDateTime::fromDate(QDate(a, m, j));
}

// Group separators (a narrow no-break space in French) read as plain spaces.
QString espaces(QString t)
{
    // t is taken by value, so the replacements work on a copy and the caller's string is left
    // unchanged.
    return t.replace(QChar(0x202F), QChar(' ')).replace(QChar(0xA0), QChar(' '));
}

// The text of a section's rows as the report draws them, rows joined by " / ".
QString lignes(const QList<SectionRapport> &sections, const QString &titre)
{
    // Only the first section with a matching title is read. A missing title yields "<absente>", so
    // a failed QCOMPARE prints a readable value.
    for (const SectionRapport &s : sections)
        if (s.titre == titre) {
            QStringList t;
            // Cells are joined by " | " and rows by " / ". The rows {1, Alpha, …} and {2, Beta, …}
            // therefore read "1 | Alpha | … / 2 | Beta | …".
            for (const QStringList &l : s.lignes)
                t << l.join(QStringLiteral(" | "));
            return espaces(t.join(QStringLiteral(" / ")));
        }
    return QStringLiteral("<absente>");
}

// The value column of the row of a two-column section whose label is `libelle`.
QString valeur(const QList<SectionRapport> &sections, const QString &libelle)
{
    // Scans every row of every section and takes the first whose first cell equals libelle.
    // value() returns an empty string for a short row instead of reading past it. Labels shared by
    // two sections are told apart in the tests by their exact text, e.g. "Devis transformés" and
    // "Devis transformés :".
    for (const SectionRapport &s : sections)
        for (const QStringList &l : s.lignes)
            if (l.value(0) == libelle)
                return espaces(l.value(1));
    // The test that removes the margin rows compares against this marker to prove a row is gone.
    return QStringLiteral("<absente>");
}

// Runs pdftotext with -layout and UTF-8 output to stdout ("-"), then applies the same space
// normalisation as espaces, so contains() can look for "1 600,00 € HT" with plain spaces.
QString texteDuPdf(const QString &pdf)
{
    return Lancer(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf,
                                                QStringLiteral("-")})
        .sortie.replace(QChar(0x202F), QChar(' ')).replace(QChar(0xA0), QChar(' '));
}

} // namespace

// Qt Test class. Its private slots run in declaration order, and init runs before each of them.
// Q_OBJECT needs the .moc include at the end of the file because the class lives in a .cpp.
class TstTableauDeBord : public QObject
{
    Q_OBJECT

    qint64 m_alpha = 0;
    // Ids of the two clients stored by remplirDossier, and zero before it runs. document and
    // echeance compare an id with m_alpha to choose the stored name, so any other id is named
    // "Beta".
    qint64 m_beta = 0;

    // Saves a client with only a code and a name. It returns the new id, or 0 when saving fails,
    // and callers check for 0.
    qint64 client(const QString &code, const QString &nom)
    {
        TClient c;
        c.Data.CodeClient = code;
        c.Data.Nom = nom;
        if (!c.Sauvegarder())
            return 0;
        return c.Data.Id;
    }

    // A stored document of a type and state, issued on `emission`, with one free line of
    // `prix` excluding VAT (20 %, or none), bought at `achat`.
    qint64 document(int type, int etat, TDateTime emission, qint64 idClient, double prix, double achat = 0, bool tva = true,
                    TDateTime validite = TDateTime())
    {
        // The invoice is owned here and freed on return; only its id leaves the helper.
        auto f = std::make_unique<TFacture>();
        f->Initialiser(type, nullptr);
        f->Data.Etat = etat;
        f->Data.DateEmission = emission;
        // A default TDateTime has days() == 0, which stands for "no validity given", so the
        // validity date then equals the emission date.
        f->Data.DateValidite = validite.days() == 0 ? emission : validite;
        f->Data.REF_Client = idClient;
        f->Data.Nom = idClient == m_alpha ? QStringLiteral("Alpha") : QStringLiteral("Beta");
        // The number is the emission's day count, so two documents issued the same day share a
        // number. Later checks rebuild "N%1" from the same date.
        f->Data.Numero = QStringLiteral("N%1").arg(static_cast<int>(emission.days()));
        auto l = ligne(QStringLiteral("Prestation"), prix);
        l->Data.PrixAchat = Currency::fromDouble(achat);
        // For a document without VAT, the line is switched to the zero rate and its amounts are
        // recomputed before it joins the invoice. This is how a deposit without VAT is made, and
        // such a deposit must stay out of the turnover.
        if (!tva) {
            l->Data.REF_TVA = IdTVAZero();
            l->Data.TauxTVA = 0;
            l->CalculerMontants();
        }
        f->addLigneFacture(std::move(l));
        f->EcheancesCharges = true;
        // Returning 0 on failure lets the QVERIFY in remplirDossier stop the fixture.
        if (!f->Sauvegarder())
            return 0;
        // The state as given, and no schedule of its own: the fixture's instalments are
        // made apart.
        DataMod().ExecuterRequete(ClauseSQL(QStringLiteral("update FACTURE set Etat = ? where Id = ?"), {etat, f->Data.Id}));
        // These statements run after Sauvegarder, so they override whatever the save wrote. The
        // deposit and overdue totals checked later (120, 60, 1 320) then come only from the
        // echeance() calls.
        DataMod().ExecuterRequete(ClauseSQL(QStringLiteral("delete from ECHEANCE where REF_Facture = ?"), {f->Data.Id}));
        return f->Data.Id;
    }

    // Stores one instalment. The due date also serves as the invoice date and gives the invoice
    // number "F-<day count>", which the expected "Echéances les plus anciennes" rows rebuild.
    void echeance(int type, qint64 idClient, TDateTime echeance, double montant, bool reglee, TDateTime reglement = TDateTime())
    {
        TEcheance e;
        e.Data.TypeEcheance = type;
        e.Data.REF_Client = idClient;
        e.Data.ClientNom = idClient == m_alpha ? QStringLiteral("Alpha") : QStringLiteral("Beta");
        e.Data.NumeroFacture = QStringLiteral("F-%1").arg(static_cast<int>(echeance.days()));
        e.Data.DateFacture = echeance;
        e.Data.DateEcheance = echeance;
        e.Data.Montant = Currency::fromDouble(montant);
        e.Data.EcheanceReglee = reglee;
        e.Data.DateReglement = reglement;
        // A QVERIFY in a helper only returns from that helper. That is why each caller of
        // remplirDossier checks QTest::currentTestFailed() afterwards.
        QVERIFY(e.Sauvegarder());
    }

    // Today 14/12/2025, the fiscal year 2025, the period of "+/- 6 mois" (01/06/2025 to
    // 30/04/2026). What each document is there for is said beside it.
    void remplirDossier()
    {
        m_alpha = client(QStringLiteral("C1"), QStringLiteral("Alpha"));
        m_beta = client(QStringLiteral("C2"), QStringLiteral("Beta"));
        // Both clients must exist before any document refers to them; an id of 0 would link
        // documents to no client.
        QVERIFY(m_alpha && m_beta);
        // Invoices: validated with a margin of 400 on 600 (66,67 %); settled with 250 on
        // 250 (100 %); cancelled and its credit note; a draft that never counts.
        QVERIFY(document(TypeFactureNormale, EtatValide, T(2025, 9, 10), m_alpha, 1000, 600));
        QVERIFY(document(TypeFactureNormale, EtatRegle, T(2025, 10, 5), m_beta, 500, 250));
        QVERIFY(document(TypeFactureNormale, EtatAnnule, T(2025, 11, 2), m_beta, 300));
        QVERIFY(document(TypeAvoir, EtatValide, T(2025, 11, 3), m_beta, -300));
        QVERIFY(document(TypeFactureNormale, EtatBrouillon, T(2025, 10, 10), m_alpha, 9999));
        // Deposit invoices: without VAT (never a turnover), with VAT (counts).
        QVERIFY(document(TypeFactureAcompte, EtatValide, T(2025, 8, 1), m_alpha, 200, 0, false));
        QVERIFY(document(TypeFactureAcompte, EtatRegle, T(2025, 7, 1), m_beta, 100));
        // Quotes: accepted (due in January), invoiced, and one in progress of 2024 that only
        // the fiscal year's ratio counts (quotes of every date).
        QVERIFY(document(TypeDevis, EtatValide, T(2025, 11, 20), m_alpha, 800, 0, true, T(2026, 1, 15)));
        QVERIFY(document(TypeDevis, EtatRegle, T(2025, 9, 1), m_beta, 500));
        QVERIFY(document(TypeDevis, EtatBrouillon, T(2024, 5, 1), m_alpha, 50));
        // An invoice of 2024, outside the period and the fiscal year.
        QVERIFY(document(TypeFactureNormale, EtatRegle, T(2024, 3, 1), m_alpha, 700));
        // Instalments: an unsettled deposit (no settlement date), a settled one; overdue
        // unsettled, overdue settled (paid: not overdue), not yet due.
        echeance(EcheanceAcompte, m_alpha, T(2025, 10, 1), 120, false);
        echeance(EcheanceAcompte, m_beta, T(2025, 9, 1), 60, true, T(2025, 9, 15));
        echeance(EcheanceNormale, m_alpha, T(2025, 11, 1), 1200, false);
        echeance(EcheanceNormale, m_beta, T(2025, 10, 1), 600, true, T(2025, 10, 2));
        echeance(EcheanceNormale, m_beta, T(2025, 12, 20), 50, false);
    }

private slots:
    // Pins Aujourdhui before every test and data row, so overdue checks and default periods do not
    // follow the real clock. periodes and selecteursParDefaut pass their date directly instead.
    void init() { DefinirAujourdhui(D(2025, 12, 14)); }
    // An invalid QDate hands today back to the clock once every test has run.
    void cleanupTestCase() { DefinirAujourdhui(QDate()); }

    void periodes_data()
    {
        QTest::addColumn<QDate>("aujourdhui");
        QTest::addColumn<QDate>("du");
        QTest::addColumn<QDate>("au");
        QTest::newRow("14 décembre") << D(2025, 12, 14) << D(2025, 6, 1) << D(2026, 4, 30);
        QTest::newRow("31 mai: steps of each month's own length") << D(2025, 5, 31) << D(2024, 11, 1) << D(2025, 10, 31);
        QTest::newRow("1er janvier: twelve months too") << D(2026, 1, 1) << D(2025, 6, 1) << D(2026, 5, 31);
        // The rows cover a month-end day (31 May), a change of year (1 January) and a leap day,
        // where stepping by whole months could land on a day that does not exist.
        QTest::newRow("29 février") << D(2024, 2, 29) << D(2023, 8, 1) << D(2024, 6, 30);
    }
    void periodes()
    {
        QFETCH(QDate, aujourdhui);
        const Periode p = PeriodeSixMois(aujourdhui);
        QTEST(p.du, "du");
        QTEST(p.au, "au");
    }

    void selecteursParDefaut_data()
    {
        QTest::addColumn<QDate>("aujourdhui");
        QTest::addColumn<bool>("tableauDeBord");
        QTest::addColumn<QDate>("du");
        // The expected dates show the rule. On the dashboard, days 1 to 7 start on the last day of
        // the previous month (5 or 7 March gives 28/02, 5 January gives 31/12). From day 8 the
        // start is one week back (8 March gives 01/03, 20 March gives 13/03). Other lists always
        // go one week back: 5 March gives 26/02.
        QTest::newRow("le 5: fin du mois précédent") << D(2025, 3, 5) << true << D(2025, 2, 28);
        QTest::newRow("le 5 janvier: 31 décembre") << D(2026, 1, 5) << true << D(2025, 12, 31);
        QTest::newRow("le 7") << D(2025, 3, 7) << true << D(2025, 2, 28);
        QTest::newRow("le 8: une semaine") << D(2025, 3, 8) << true << D(2025, 3, 1);
        QTest::newRow("le 20") << D(2025, 3, 20) << true << D(2025, 3, 13);
        QTest::newRow("le 5, autres listes") << D(2025, 3, 5) << false << D(2025, 2, 26);
    }
    void selecteursParDefaut()
    {
        QFETCH(QDate, aujourdhui);
        QFETCH(bool, tableauDeBord);
        const Periode p = SelecteursParDefaut(aujourdhui, tableauDeBord);
        QTEST(p.du, "du");
        // Whatever the start, the selected period always ends on the given day.
        QCOMPARE(p.au, aujourdhui);
    }

    // A stored period reopens on the choice that gives it back.
    void restaurerPeriode_data()
    {
        QTest::addColumn<QDate>("debut");
        QTest::addColumn<QDate>("fin");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QDate>("du");
        QTest::addColumn<QDate>("au");
        // Never chosen: both stored dates are invalid, and the period falls back to six months
        // around today, 01/06/2025 to 30/04/2026.
        QTest::newRow("jamais choisie") << QDate() << QDate() << int(ModePeriode::SixMois) << D(2025, 6, 1) << D(2026, 4, 30);
        QTest::newRow("exercice en cours") << D(2025, 1, 1) << D(2025, 12, 31) << int(ModePeriode::Exercice) << D(2025, 1, 1)
                                           << D(2025, 12, 31);
        // A stored six-month window from another day is recognised by its mode, but its dates are
        // recomputed from today, not kept.
        QTest::newRow("six mois d'un autre jour: recalculés") << D(2025, 3, 1) << D(2026, 1, 31) << int(ModePeriode::SixMois)
                                                              << D(2025, 6, 1) << D(2026, 4, 30);
        QTest::newRow("un mois") << D(2025, 2, 1) << D(2025, 2, 28) << int(ModePeriode::Mois) << D(2025, 2, 1) << D(2025, 2, 28);
        QTest::newRow("deux dates") << D(2025, 2, 3) << D(2025, 5, 9) << int(ModePeriode::Periode) << D(2025, 2, 3) << D(2025, 5, 9);
    }
    void restaurerPeriode()
    {
        // The dossier provides the company's fiscal years that Exercices::DeLEntreprise reads.
        DossierCompletDeTest dossier;
        QVERIFY(dossier.valide());
        QFETCH(QDate, debut);
        QFETCH(QDate, fin);
        const Exercices exercices = Exercices::DeLEntreprise();
        // An invalid date is passed as a default TDateTime, the "never chosen" case, rather than
        // through fromDate.
        const ChoixPeriode c = RestaurerPeriode(debut.isValid() ? TDateTime::fromDate(debut) : TDateTime(),
                                                fin.isValid() ? TDateTime::fromDate(fin) : TDateTime(), exercices, Aujourdhui(), true);
        QTEST(int(c.mode), "mode");
        const Periode p = CalculerPeriode(c, exercices, Aujourdhui());
        QTEST(p.du, "du");
        QTEST(p.au, "au");
    }

    void moisDuGraphique_data()
    {
        QTest::addColumn<QDate>("reference");
        QTest::addColumn<QStringList>("mois");
        // Seven months in which the reference month is the fifth. February 2026 gives Oct-25 to
        // Avr-26, and December 2025 gives Août-25 to Fev-26.
        QTest::newRow("février") << D(2026, 2, 10)
                                 << QStringList{"Oct-25", "Nov-25", "Dec-25", "Janv-26", "Fev-26", "Mars-26", "Avr-26"};
        QTest::newRow("décembre") << D(2025, 12, 31)
                                  << QStringList{"Août-25", "Sept-25", "Oct-25", "Nov-25", "Dec-25", "Janv-26", "Fev-26"};
        // The year suffix is the year modulo 100 with no leading zero, so 2005 prints as "5".
        QTest::newRow("année sans zéro") << D(2005, 6, 1)
                                         << QStringList{"Fev-5", "Mars-5", "Avr-5", "Mai-5", "Juin-5", "Juil-5", "Août-5"};
    }
    void moisDuGraphique()
    {
        QFETCH(QDate, reference);
        QTEST(LibellesMoisGraphique(TDateTime::fromDate(reference)), "mois");
    }

    void assombrirCouleur_data()
    {
        QTest::addColumn<uint>("couleur");
        QTest::addColumn<int>("pourcentage");
        QTest::addColumn<uint>("resultat");
        // Each channel loses its percentage, rounded up. For example 0xCA = 202 minus 101 is 101 =
        // 0x65, and 0x73 = 115 minus 57,5 rounded up to 58 is 57 = 0x39.
        QTest::newRow("CA facturé") << 0xCA9A73u << 50 << 0x654D39u;
        QTest::newRow("CA devisé: 0xD3 = 211, moitié 105,5 vers le haut") << 0xEEDFD3u << 50 << 0x776F69u;
        // 0 % leaves the colour as it is and 100 % gives black.
        QTest::newRow("0 %") << 0x123456u << 0 << 0x123456u;
        QTest::newRow("100 %") << 0xFFFFFFu << 100 << 0u;
    }
    void assombrirCouleur()
    {
        QFETCH(uint, couleur);
        QFETCH(int, pourcentage);
        QFETCH(uint, resultat);
        QCOMPARE(uint(AssombrirCouleur(couleur, pourcentage)), resultat);
    }

    // Which documents make the bars, in thousands rounded at each addition.
    void donneesDuGraphique()
    {
        // A reference of 10/02/2026 gives the window Oct-25 to Avr-26, with index 0 for October
        // and index 4 for February.
        const TDateTime ref = T(2026, 2, 10);
        const auto piece = [](int type, int etat, TDateTime emission, const char *ht, const char *tva = "1",
                              TDateTime validite = TDateTime()) {
            // The last field is the VAT amount. A deposit whose VAT is "0" is the case kept out of
            // the turnover.
            return PieceGraphique{type, etat, emission, validite, M(ht), M(tva)};
        };
        const std::vector<PieceGraphique> factures{
            piece(TypeFactureNormale, EtatValide, T(2026, 2, 1), "1234.56"),
            piece(TypeFactureNormale, EtatAnnule, T(2026, 2, 2), "0.44"),
            piece(TypeAvoir, EtatValide, T(2026, 1, 3), "-500"),
            piece(TypeFactureAcompte, EtatValide, T(2025, 10, 1), "300"),    // with VAT: counts
            piece(TypeFactureAcompte, EtatValide, T(2025, 10, 2), "999", "0"), // without: never
            piece(TypeDevis, EtatValide, T(2026, 2, 1), "777"),              // a quote is no turnover
            piece(TypeFactureNormale, EtatValide, T(2025, 9, 30), "5000"),   // before the window
            piece(TypeFactureNormale, EtatValide, T(2026, 5, 1), "5000"),    // after it
        };
        const std::vector<PieceGraphique> devis{
            piece(TypeDevis, EtatValide, T(2025, 1, 1), "2000", "1", T(2026, 4, 30)), // by its validity date
            piece(TypeDevis, EtatBrouillon, T(2026, 2, 1), "100", "1", T(2026, 2, 1)),
            piece(TypeDevis, EtatRegle, T(2026, 2, 1), "100", "1", T(2026, 2, 1)),
            piece(TypeDevis, EtatValide, T(2026, 2, 1), "100", "1", T(2026, 5, 1)),
        };
        const DonneesGraphiqueCA d = GraphiqueEvolutionCA(factures, devis, ref);
        QStringList facture, devise;
        // toSqlText writes amounts without trailing zeros, so 300 € shows as "0.3" thousand and an
        // empty month as "0".
        for (int i = 0; i < MoisGraphique; ++i) {
            facture << d.facture[i].toSqlText();
            devise << d.devis[i].toSqlText();
        }
        // 0.3 in October is the deposit with VAT; the one without VAT adds nothing. −0.5 in
        // January is the credit note. 1.235 in February is 1234.56 € in thousands, rounded to
        // three decimals. The quote and the two invoices outside the window are absent.
        QCOMPARE(facture, (QStringList{"0.3", "0", "0", "-0.5", "1.235", "0", "0"}));
        // Quotes are placed by validity date. The accepted quote valid until 30/04/2026 gives 2 in
        // April. The draft and settled quotes of February add nothing, and the one valid in May
        // falls outside the window.
        QCOMPARE(devise, (QStringList{"0", "0", "0", "0", "0", "0", "2"}));
    }

    // Every figure of the report on one small dossier, with margins, without, and under a
    // client filter.
    void indicateurs()
    {
        DossierCompletDeTest dossier;
        QVERIFY(dossier.valide());
        // These settings stay in memory only, which is enough for an in-process calculation.
        // rapportPdf saves them because the command line reads the stored dossier.
        Entreprise().Data.GestionMarge = true;
        Entreprise().Data.TypeMarge = 0;
        remplirDossier();
        // Stops here when a QVERIFY inside the fixture has failed, since the figures below would
        // be meaningless.
        if (QTest::currentTestFailed())
            return;

        IndicateursTableauDeBord r = CalculerIndicateurs(D(2025, 6, 1), D(2026, 4, 30));
        QList<SectionRapport> s = SectionsRapport(r);
        QCOMPARE(valeur(s, "Devis accepté(s) et non facturé(s)"), QString("1 devis soit 800,00 € HT"));
        // Two quotes fall in the period, the accepted one and the invoiced one, and one of them is
        // invoiced: 1/2.
        QCOMPARE(valeur(s, "Devis transformés"), QString("50,00% (1/2)"));
        QCOMPARE(valeur(s, "Montant des acomptes en attente"), QString("120,00 € TTC"));
        QCOMPARE(valeur(s, "Montant des acomptes payés"), QString("60,00 € TTC"));
        QCOMPARE(valeur(s, "Factures en cours"), QString("1 factures soit 1 000,00 € HT"));
        QCOMPARE(valeur(s, "Factures réglées"), QString("25,00% (1/4)"));
        // 1000 + 500 + 300 (cancelled) − 300 (its credit note) + 100 (deposit with VAT).
        QCOMPARE(valeur(s, "Chiffre d'affaires de la période"), QString("1 600,00 € HT"));
        QCOMPARE(valeur(s, "Marge théorique de la période"), QString("650,00 € HT (83,33%)"));
        // The columns are rank, client, HT, VAT and TTC. Alpha has only the 1 000 invoice, since
        // its deposit without VAT is left out. Beta has 500 + 100 for its deposit with VAT, the
        // cancelled invoice and its credit note cancel out, and its VAT is 20 % of 600, which is
        // 120.
        QCOMPARE(lignes(s, "Clients les plus facturés"),
                 QString("1 | Alpha | 1 000,00 | 200,00 | 1 200,00 / 2 | Beta | 600,00 | 120,00 | 720,00"));
        QCOMPARE(valeur(s, "Chiffre d'affaires de l'exercice"), QString("1 600,00 € HT"));
        QCOMPARE(valeur(s, "Marge théorique sur l'exercice"), QString("650,00 € (83,33%)"));
        // n = 2: neither the cancelled invoice nor the draft.
        QCOMPARE(valeur(s, "Moyenne du CA par facture : "), QString("800,00 € HT"));
        QCOMPARE(valeur(s, "Devis transformés :"), QString("33,33% (1/3)"));
        // The unsettled deposit and instalment; not the paid one.
        QCOMPARE(valeur(s, "Montant des échéances dépassées :"), QString("1 320,00 € TTC"));
        // Rows are ordered by due date, oldest first: the 120 deposit due 01/10, then the 1 200
        // instalment due 01/11.
        QCOMPARE(lignes(s, "Echéances les plus anciennes"),
                 QStringLiteral("01/10/2025 | F-%1 | Alpha | 01/10/2025 | 120,00 / 01/11/2025 | F-%2 | Alpha | 01/11/2025 | 1 200,00")
                     .arg(int(T(2025, 10, 1).days()))
                     .arg(int(T(2025, 11, 1).days())));
        // The chart ends on the latest invoice, cancelled or not: July to January.
        QCOMPARE(r.dateReference.toDate(), D(2025, 11, 2));
        QStringList facture, devis;
        for (int i = 0; i < MoisGraphique; ++i) {
            facture << r.graphique.facture[i].toSqlText();
            devis << r.graphique.devis[i].toSqlText();
        }
        QCOMPARE(r.graphique.mois.first(), QString("Juil-25"));
        // July holds 0.1 for Beta's deposit, September 1 and October 0.5 for the two invoices.
        // November is 0 because the cancelled 300 and its −300 credit note cancel out. Alpha's
        // deposit without VAT adds nothing in August.
        QCOMPARE(facture, (QStringList{"0.1", "0", "1", "0.5", "0", "0", "0"}));
        // The accepted quote is placed in January by its validity date, 15/01/2026.
        QCOMPARE(devis, (QStringList{"0", "0", "0", "0", "0", "0", "0.8"}));

        // Without margins: three rows of invoices, four of statistics.
        Entreprise().Data.GestionMarge = false;
        s = SectionsRapport(CalculerIndicateurs(D(2025, 6, 1), D(2026, 4, 30)));
        // nbLignes and lignes.size() must agree once the margin rows are dropped.
        QCOMPARE(s[1].nbLignes, 3);
        QCOMPARE(s[1].lignes.size(), 3);
        QCOMPARE(s[4].nbLignes, 4);
        QCOMPARE(valeur(s, "Marge théorique sur l'exercice"), QString("<absente>"));

        // Under a client filter: Beta's figures and its latest documents.
        DataMod().IdFiltreClient = m_beta;
        r = CalculerIndicateurs(D(2025, 6, 1), D(2026, 4, 30));
        s = SectionsRapport(r);
        DataMod().IdFiltreClient = 0;
        // Beta's 500 invoice plus its 100 deposit with VAT. Its overdue instalment is settled and
        // the other is not due until 20/12, hence 0.
        QCOMPARE(valeur(s, "Chiffre d'affaires de la période"), QString("600,00 € HT"));
        QCOMPARE(valeur(s, "Montant des échéances dépassées :"), QString("0,00 € TTC"));
        QCOMPARE(s[2].titre, QString("Dernières factures"));
        QCOMPARE(s[2].lignes.size(), 3); // neither the cancelled invoice nor the quote
        // The newest document comes first: the credit note of 03/11/2025 with its day-count
        // number.
        QCOMPARE(s[2].lignes[0].mid(0, 2), (QStringList{"03/11/2025", QStringLiteral("N%1").arg(int(T(2025, 11, 3).days()))}));
        QCOMPARE(r.nomClientFiltre, QString("Beta"));
    }

    void statistiquesClient()
    {
        DossierCompletDeTest dossier;
        QVERIFY(dossier.valide());
        remplirDossier();
        if (QTest::currentTestFailed())
            return;
        TClient alpha;
        // A client holding only its id is enough for the statistics, which are looked up by that
        // id.
        alpha.Data.Id = m_alpha;
        StatistiquesClient s = CalculerStatistiquesClient(alpha);
        QCOMPARE(s.CAFacture.toSqlText(), QString("1000")); // the deposit without VAT left out
        // 120 for the unsettled deposit plus 1 200 for the overdue instalment; both are past due
        // on 14/12, so both totals are 1 320.
        QCOMPARE(s.RestantDu.toSqlText(), QString("1320"));
        QCOMPARE(s.EnRetard.toSqlText(), QString("1320"));
        TClient aucun;
        // A client never saved gives zero for every figure rather than an error.
        s = CalculerStatistiquesClient(aucun);
        QVERIFY(s.CAFacture.isZero() && s.RestantDu.isZero() && s.DelaiReglementMoyen.isZero());

        // The report's proposed name, cleaned of what a file name cannot hold.
        QCOMPARE(NomFichierTableauDeBord(), QString("TableauDeBord-14122025.pdf"));
        // With a client filter the name becomes "TDB-" plus the client's name, with '/' and ':'
        // replaced by '-' and the space kept, then today in ddMMyyyy form.
        DataMod().IdFiltreClient = client(QStringLiteral("C3"), QStringLiteral("Atelier/Nord: Sud"));
        QCOMPARE(NomFichierTableauDeBord(), QString("TDB-Atelier-Nord- Sud-14122025.pdf"));
        // The filter is reset so that later tests see every client.
        DataMod().IdFiltreClient = 0;
    }

    // The report through the command line (its chart needs a widgets application): one
    // A4 landscape page with its titles, labels and legend, the same figures as --json.
    void rapportPdf()
    {
        DossierCompletDeTest dossier;
        QVERIFY(dossier.valide());
        Entreprise().Data.GestionMarge = true;
        // The command line runs as a separate process and reads the saved dossier, so the margin
        // setting must be stored, not just set in memory.
        QVERIFY(Entreprise().Sauvegarder());
        remplirDossier();
        if (QTest::currentTestFailed())
            return;
        // The test's own data module is disconnected before the command line works on the same
        // dossier.
        DataMod().Deconnecter();

        const QString pdf = QDir(dossier.dossier()).filePath(QStringLiteral("rapport.pdf"));
        // --today gives the command line the same fixed date that init gives this process.
        const ResultatCli r = LancerCli({"--json", "--today", "2025-12-14", "tableau-de-bord", dossier.chemin(), "--periode", "6mois",
                                         "--pdf", pdf});
        QCOMPARE(r.code, 0);
        const QJsonObject o = r.json();
        QCOMPARE(o["periode"].toObject()["du"].toString(), QString("2025-06-01"));
        QCOMPARE(o["periode"].toObject()["au"].toString(), QString("2026-04-30"));
        const QJsonArray sections = o["sections"].toArray();
        QCOMPARE(sections.size(), 6);
        // Section 1, row 2, value column holds the period's turnover, which must match the
        // in-process figure.
        QCOMPARE(espaces(sections[1].toObject()["lignes"].toArray()[2].toArray()[1].toString()), QString("1 600,00 € HT"));
        QCOMPARE(o["graphique"].toObject()["mois"].toArray().size(), 7);
        QCOMPARE(o["fichier"].toString(), pdf);

        const ResultatCli info = Lancer(QStringLiteral("pdfinfo"), {pdf});
        QVERIFY2(info.sortie.contains(QRegularExpression("Pages:\\s+1\\n")), qPrintable(info.sortie));
        // 842 × 595 points is A4 in landscape.
        QVERIFY2(info.sortie.contains(QStringLiteral("842 x 595 pts (A4)")), qPrintable(info.sortie));
        const QString texte = texteDuPdf(pdf);
        for (const char *attendu : {"Indicateurs du 01/06/2025 au 30/04/2026", "Situation au 14/12/2025", "Devis transformés",
                                    "1 600,00 € HT", "Clients les plus facturés", "Produits les plus facturés", "Statistiques de l'exercice",
                                    "Echéances les plus anciennes", "Evolution du chiffre d'affaires (K€)", "CA facturé", "CA devisé",
                                    "Nov-25", "Menuiserie Test - Exercice du 01/01/2025 au 31/12/2025"})
            QVERIFY2(texte.contains(QString::fromUtf8(attendu)), attendu);

        // The client window's figures, from outside.
        const QJsonObject stats = LancerCli({"--json", "--today", "2025-12-14", "client", "stats", dossier.chemin(), "C1"}).json();
        // The same figures as statistiquesClient: 1 000 of turnover, and 1 320 both still due and
        // late.
        QCOMPARE(stats["CA"].toDouble(), 1000.0);
        QCOMPARE(stats["RestantDu"].toDouble(), 1320.0);
        QCOMPARE(stats["Retard"].toDouble(), 1320.0);
        QCOMPARE(stats["DelaiReglementMoyen"].toDouble(), 0.0);

        // A folder gets the proposed name; with a client, "TDB-" and its cleaned name.
        QVERIFY(LancerCli({"--today", "2025-12-14", "tableau-de-bord", dossier.chemin(), "--pdf", dossier.dossier()}).code == 0);
        // When --pdf names a folder, the file inside it gets the same proposed name as
        // NomFichierTableauDeBord.
        QVERIFY(QFile::exists(QDir(dossier.dossier()).filePath(QStringLiteral("TableauDeBord-14122025.pdf"))));
        const ResultatCli c = LancerCli({"--today", "2025-12-14", "tableau-de-bord", dossier.chemin(), "--client", "C2", "--pdf",
                                         dossier.dossier()});
        QCOMPARE(c.code, 0);
        const QString tdb = QDir(dossier.dossier()).filePath(QStringLiteral("TDB-Beta-14122025.pdf"));
        QVERIFY(QFile::exists(tdb));
        // A filtered report names its client and adds the "Dernières factures" section.
        QVERIFY(texteDuPdf(tdb).contains(QStringLiteral("Client : Beta")));
        QVERIFY(texteDuPdf(tdb).contains(QStringLiteral("Dernières factures")));
    }

    void rapportDossierVide()
    {
        DossierCompletDeTest dossier;
        QVERIFY(dossier.valide());
        DataMod().Deconnecter();
        const QString pdf = QDir(dossier.dossier()).filePath(QStringLiteral("vide.pdf"));
        const ResultatCli r = LancerCli({"--json", "--today", "2025-12-14", "tableau-de-bord", dossier.chemin(), "--pdf", pdf});
        QCOMPARE(r.code, 0);
        const QJsonArray sections = r.json()["sections"].toArray();
        // With no quotes, the transformed ratio shows "0%" instead of dividing by zero.
        QCOMPARE(sections[0].toObject()["lignes"].toArray()[1].toArray()[1].toString(), QString("0%"));
        QCOMPARE(sections[2].toObject()["lignes"].toArray().size(), 0);
        // With no invoices, the average per invoice is an empty string, not 0.
        QCOMPARE(sections[4].toObject()["lignes"].toArray()[1].toArray()[1].toString(), QString()); // no invoice: no average
        // The chart is still drawn with its month labels when there are no documents.
        QVERIFY(texteDuPdf(pdf).contains(QStringLiteral("Janv-26")));
    }

    void erreursCli_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        // Each bad option must end with exit code 2 and a message on the error output that
        // contains the given text.
        QTest::newRow("période inconnue") << QStringList{"--periode", "semaine"} << 2 << "--periode attend";
        QTest::newRow("exercice inconnu") << QStringList{"--periode", "exercice=1990"} << 2 << "exercice « 1990 » inconnu";
        QTest::newRow("client inconnu") << QStringList{"--client", "ZZ"} << 2 << "aucun client de code « ZZ »";
        QTest::newRow("dossier de sortie absent") << QStringList{"--pdf", "/nulle/part/x.pdf"} << 2 << "n'existe pas";
    }
    void erreursCli()
    {
        DossierCompletDeTest dossier;
        QVERIFY(dossier.valide());
        DataMod().Deconnecter();
        QFETCH(QStringList, arguments);
        // The wrong option comes after the command and the dossier path, as in a normal call.
        const ResultatCli r = LancerCli(QStringList{"tableau-de-bord", dossier.chemin()} + arguments);
        QTEST(r.code, "code");
        QFETCH(QString, message);
        QVERIFY2(r.erreurs.contains(message), qPrintable(r.erreurs));
    }
};

// QTEST_MAIN generates main(), which creates the application object and runs every private slot of
// the class.
QTEST_MAIN(TstTableauDeBord)
#include "tst_tableaudebord.moc"
