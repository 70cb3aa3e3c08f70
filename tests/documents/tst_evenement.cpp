/*
 * Checks the event journal against a fresh dossier per test, with today fixed at 15 June 2025.
 * Each test calls a writer (a change of invoice totals, an invoice deletion, a free entry, or a
 * direct TEvenement save), then reads the EVENEMENT table back through lignesStockees or
 * RecupererEvenements and compares the text. Every test opens a MessagesDeTest, so what would be
 * displayed can be checked as well. Data rows cover amount formatting, the type word of each
 * document and the bounds of a read. The last test drops the table to see how each writer reports
 * a refused entry.
 */
#include "Fixtures.h"

#include "common/Horloge.h"
#include "common/Journal.h"
#include "common/Nombres.h"
#include "documents/Evenement.h"
#include "documents/Facture.h"

#include <QFile>
#include <QLocale>
#include <QSqlQuery>
#include <QTest>

namespace {

// Builds a date-only TDateTime. The lecture rows also call days() on it to get the day counts that
// bound a read.
TDateTime jour(int a, int m, int j)
{
    return TDateTime::fromDate(QDate(a, m, j));
}

// "_" stands for the user's thousands separator.
QString groupe(const char *texte)
{
    // Lets rows spell expected amounts with '_' so they hold under the default locale.
    // initTestCase sets that locale to French before any row is built.
    return QString::fromUtf8(texte).replace(QChar('_'), QLocale().groupSeparator());
}

// Parses the three totals into f. A parse failure records the QVERIFY failure and returns from
// this helper only, so the calling test keeps running with whatever totals were set.
void totaux(TFacture &f, const char *ht, const char *tva, const char *ttc)
{
    QVERIFY(Currency::fromString(QString::fromLatin1(ht), f.Data.TotalHT));
    QVERIFY(Currency::fromString(QString::fromLatin1(tva), f.Data.TotalTVA));
    QVERIFY(Currency::fromString(QString::fromLatin1(ttc), f.Data.TotalTTC));
}

// Date|REF_Facture|DateFacture|Piece|Description of every stored entry as stored, by
// identifier (the dossier is held by this process: read through its connection).
QString lignesStockees()
{
    QSqlQuery q = DataMod().OuvrirRequete(
        ClauseSQL("select Date, REF_Facture, DateFacture, Piece, Description from EVENEMENT order by Id"));
    QStringList lignes;
    while (q.next()) {
        QStringList champs;
        // Columns follow the select order, so a row reads like 2025-06-15|7|2025-03-04|F00012|...
        // as in modification.
        for (int i = 0; i < 5; ++i)
            champs << q.value(i).toString();
        lignes << champs.join(QChar('|'));
    }
    return lignes.join(QChar('\n'));
}

void ecrire(TDateTime date, const QString &description)
{
    // Writes an entry straight through TEvenement rather than a journal writer, so lecture can
    // choose each Date. The description carries the date label that lecture checks against.
    TEvenement e;
    e.Data.Date = date;
    e.Data.Piece = QStringLiteral("P");
    e.Data.Description = description;
    QVERIFY(e.Sauvegarder());
}

} // namespace

class TstEvenement : public QObject
{
    Q_OBJECT

private slots:
    // The French default is what QLocale() in groupe picks up for the thousands separator.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::French, QLocale::France)); }

    void init()
    {
        // Fixing today before the dossier is built is why every stored entry carries 2025-06-15 as
        // its Date.
        DefinirAujourdhui(QDate(2025, 6, 15));
        m_dossier = std::make_unique<DossierCompletDeTest>();
        QVERIFY(m_dossier->valide());
    }

    void cleanup()
    {
        m_dossier.reset();
        // Undoes the fixed day with a null date after the dossier is released, so the next test
        // starts from init again.
        DefinirAujourdhui(QDate());
    }

    void modification_data()
    {
        QTest::addColumn<QStringList>("avant"); // HT, TVA, TTC
        QTest::addColumn<QStringList>("apres");
        QTest::addColumn<QString>("suite");
        const QString aucune = QStringLiteral("Aucune modification des montants");
        QTest::newRow("inchangés") << QStringList{"100", "20", "120"} << QStringList{"100", "20", "120"} << aucune;
        // The total including VAT alone decides: moving VAT into the base is no change.
        QTest::newRow("TVA seule") << QStringList{"100", "20", "120"} << QStringList{"110", "10", "120"} << aucune;
        // 1234.5 is expected as 1_234,5: grouped, with a decimal comma and no trailing zero in the
        // cents. The other columns follow the same rule.
        QTest::newRow("modifiés, groupés, zéros tus")
            << QStringList{"1234.5", "246.9", "1481.4"} << QStringList{"1000", "200", "1200"}
            << groupe("Modification des montants : avant 1_234,5(HT)/246,9(TVA)/1_481,4(TTC) "
                      "après 1_000(HT)/200(TVA)/1_200(TTC)");
        // At most two decimals, halves to the even cent; a cent's move is a change.
        QTest::newRow("centimes") << QStringList{"10.005", "2.0010", "12.0060"} << QStringList{"10.015", "2.003", "12.018"}
                                  << QStringLiteral("Modification des montants : avant 10(HT)/2(TVA)/12,01(TTC) "
                                                    "après 10,02(HT)/2(TVA)/12,02(TTC)");
        // A credit note's negative totals keep their minus sign, and totals cleared to zero print
        // as 0 in every column.
        QTest::newRow("avoir négatif") << QStringList{"-50", "-10", "-60"} << QStringList{"0", "0", "0"}
                                       << QStringLiteral("Modification des montants : avant -50(HT)/-10(TVA)/-60(TTC) "
                                                         "après 0(HT)/0(TVA)/0(TTC)");
    }

    void modification()
    {
        QFETCH(QStringList, avant);
        QFETCH(QStringList, apres);
        QFETCH(QString, suite);
        MessagesDeTest m;
        // Both invoices share Id 7 but differ in number and issue date, so the stored line shows
        // which one the entry is taken from.
        TFacture ancienne;
        ancienne.Data.Id = 7;
        ancienne.Data.Numero = QStringLiteral("F-ANCIEN");
        ancienne.Data.DateEmission = jour(2025, 1, 2);
        // In the centimes row, 10.005 is 1000.5 cents and is expected as 10, while 10.015 is
        // 1001.5 cents and is expected as 10,02, each half going to the even cent. TTC moves from
        // 12,01 to 12,02, so a change is reported.
        totaux(ancienne, qPrintable(avant[0]), qPrintable(avant[1]), qPrintable(avant[2]));
        TFacture nouvelle;
        nouvelle.Data.Id = 7;
        nouvelle.Data.Numero = QStringLiteral("F00012");
        nouvelle.Data.DateEmission = jour(2025, 3, 4);
        totaux(nouvelle, qPrintable(apres[0]), qPrintable(apres[1]), qPrintable(apres[2]));

        // Logging the change returns true once the entry is stored. enregistrementRefuse covers
        // the false case.
        QVERIFY(AddJournalEvenement(ancienne, nouvelle));
        // The entry names the new document and is dated today.
        QCOMPARE(lignesStockees(),
                 QStringLiteral("2025-06-15|7|2025-03-04|F00012|Modification de la facture. ") + suite);
        // Recording a change displays nothing.
        QVERIFY(m->affichees().isEmpty());
    }

    void suppression_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QString>("description");
        // Every description follows "Suppression <type word> N°<number>", and the number is also
        // stored as Piece.
        QTest::newRow("devis") << int(TypeDevis) << "D00003" << "Suppression Devis N°D00003";
        QTest::newRow("facture") << int(TypeFactureNormale) << "F00012" << "Suppression Facture N°F00012";
        QTest::newRow("acompte") << int(TypeFactureAcompte) << "A00001" << "Suppression Facture d'acompte N°A00001";
        QTest::newRow("avoir") << int(TypeAvoir) << "AV0002" << "Suppression Avoir N°AV0002";
        // No word for a credit note on a deposit invoice: two spaces in a row.
        QTest::newRow("avoir d'acompte") << int(TypeAvoirAcompte) << "AV0003" << "Suppression  N°AV0003";
    }

    void suppression()
    {
        QFETCH(int, type);
        QFETCH(QString, numero);
        QFETCH(QString, description);
        MessagesDeTest m;
        TFacture f;
        f.Data.Id = 31;
        // Only TypeFacture varies the type word. REF_Facture and DateFacture come from Id 31 and
        // the issue date.
        f.Data.TypeFacture = type;
        f.Data.Numero = numero;
        f.Data.DateEmission = jour(2024, 11, 30);
        QVERIFY(AddJournalEvenementSuppression(f));
        QCOMPARE(lignesStockees(),
                 QStringLiteral("2025-06-15|31|2024-11-30|") + numero + QChar('|') + description);
    }

    void entreeLibre()
    {
        MessagesDeTest m;
        // A free entry is a title stored as Piece plus a description, with no invoice: REF_Facture
        // is 0 and DateFacture prints as 1899-12-30.
        QVERIFY(AddJournalEvenement(QStringLiteral("Export Comptable"),
                                    QStringLiteral("Export des ventes pour la période du 01/01/2025 au 31/05/2025 ")));
        // The quote, semicolons and -- in this description are stored verbatim, and the table
        // still holds both rows afterwards.
        QVERIFY(AddJournalEvenement(QStringLiteral("Remise chèque 4"),
                                    QStringLiteral("Remise de chèque créee avec montant total de 1 250,5 (3 chèque(s)); drop table EVENEMENT;--'")));
        QCOMPARE(lignesStockees(),
                 QStringLiteral("2025-06-15|0|1899-12-30|Export Comptable|Export des ventes pour la période du 01/01/2025 au 31/05/2025 \n"
                                "2025-06-15|0|1899-12-30|Remise chèque 4|Remise de chèque créee avec montant total de 1 250,5 "
                                "(3 chèque(s)); drop table EVENEMENT;--'"));
        // Default bounds read every entry. The DateFacture stored above reads back as a zero date.
        const ArrayEvenement lus = RecupererEvenements(TDateTime(), TDateTime());
        QCOMPARE(lus.size(), size_t(2));
        QVERIFY(lus[0]->Data.DateFacture.isZero());
        QCOMPARE(lus[0]->Data.REF_Facture, qint64(0));
    }

    // Entries written out of date order, two of them on one day.
    void lecture_data()
    {
        // Bounds are day counts for TDateTime. A value of 0 or below leaves that side open, as the
        // first two rows show.
        QTest::addColumn<double>("debut"); // day counts
        QTest::addColumn<double>("fin");
        QTest::addColumn<QStringList>("attendu");
        const QStringList tout{"31/12/2024", "01/01/2025", "15/06/2025 a", "15/06/2025 b", "31/12/2025", "01/01/2026"};
        QTest::newRow("sans bornes") << 0.0 << 0.0 << tout;
        QTest::newRow("bornes négatives ouvertes") << -5.0 << -1.0 << tout;
        // Both bounds are inclusive: the entries of 1 January and 31 December 2025 are kept.
        QTest::newRow("bornes comprises") << jour(2025, 1, 1).days() << jour(2025, 12, 31).days()
                                          << QStringList{"01/01/2025", "15/06/2025 a", "15/06/2025 b", "31/12/2025"};
        QTest::newRow("début seul") << jour(2025, 6, 15).days() << 0.0
                                    << QStringList{"15/06/2025 a", "15/06/2025 b", "31/12/2025", "01/01/2026"};
        QTest::newRow("fin seule") << 0.0 << jour(2025, 1, 1).days() << QStringList{"31/12/2024", "01/01/2025"};
        QTest::newRow("un jour") << jour(2025, 6, 15).days() << jour(2025, 6, 15).days() << QStringList{"15/06/2025 a", "15/06/2025 b"};
        // No entry falls between 2 January and 14 June 2025.
        QTest::newRow("période vide") << jour(2025, 1, 2).days() << jour(2025, 6, 14).days() << QStringList{};
        // A start after the end gives nothing; the bounds are not swapped.
        QTest::newRow("bornes inversées") << jour(2025, 12, 31).days() << jour(2025, 1, 1).days() << QStringList{};
    }

    void lecture()
    {
        QFETCH(double, debut);
        QFETCH(double, fin);
        QFETCH(QStringList, attendu);
        MessagesDeTest m;
        // Entries are written out of date order, yet reads come back sorted by date. The two 15
        // June entries keep their write order, a before b, with a written second and b fifth.
        ecrire(jour(2025, 12, 31), QStringLiteral("31/12/2025"));
        ecrire(jour(2025, 6, 15), QStringLiteral("15/06/2025 a"));
        ecrire(jour(2026, 1, 1), QStringLiteral("01/01/2026"));
        ecrire(jour(2024, 12, 31), QStringLiteral("31/12/2024"));
        ecrire(jour(2025, 6, 15), QStringLiteral("15/06/2025 b"));
        ecrire(jour(2025, 1, 1), QStringLiteral("01/01/2025"));
        QStringList lus;
        for (const auto &e : RecupererEvenements(TDateTime(debut), TDateTime(fin))) {
            // Each description starts with its own date as DateTexte prints it: "15/06/2025
            // a".left(10) is 15/06/2025, so a wrong Date on read fails here.
            QCOMPARE(DateTexte(e->Data.Date), e->Data.Description.left(10));
            lus << e->Data.Description;
        }
        QCOMPARE(lus, attendu);
    }

    // A refused entry is logged, never shown, and the writers say so.
    void enregistrementRefuse()
    {
        MessagesDeTest m;
        // With the table gone every insert fails, which sends all three writers down their failure
        // path.
        DataMod().ExecuterDirect(ClauseSQL("DROP TABLE EVENEMENT"));
        TFacture f;
        f.Data.TypeFacture = TypeFactureNormale;
        f.Data.Numero = QStringLiteral("F00001");
        QVERIFY(!AddJournalEvenement(QStringLiteral("Import clients"), QStringLiteral("2 créés")));
        // Passing the same invoice twice still writes an entry, as the unchanged rows of
        // modification show, so it fails here too.
        QVERIFY(!AddJournalEvenement(f, f));
        QVERIFY(!AddJournalEvenementSuppression(f));
        QFile journal(CheminJournal());
        QVERIFY(journal.open(QIODevice::ReadOnly));
        const QString texte = QString::fromUtf8(journal.readAll());
        // One marker per failed writer: three writers, three occurrences.
        QCOMPARE(texte.count(QStringLiteral("#####SQL Evenement##### ")), 3);
        // The log keeps the text of the refused entry, here the deletion description.
        QVERIFY(texte.contains(QStringLiteral("Suppression Facture N°F00001")));
        QVERIFY(m->affichees().isEmpty());
    }

private:
    // Created in init and released in cleanup, so each test starts with an EVENEMENT table holding
    // only its own entries.
    std::unique_ptr<DossierCompletDeTest> m_dossier;
};

QTEST_GUILESS_MAIN(TstEvenement)
#include "tst_evenement.moc"
