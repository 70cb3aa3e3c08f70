/*
 * Checks month arithmetic and mask-driven date text from common/Dates.h on TDateTime values. In
 * these values, days() is a day count whose fraction is the time of day. Each data slot lists a
 * starting date and its expected result. The checks also confirm that a fractional time survives
 * FinDeMois and DecalerMois, and that dates before the zero day still come out right.
 */
#include "common/Dates.h"

#include <QTest>

namespace {

// Builds a TDateTime at midnight from year, month and day, to keep the date cases short.
TDateTime J(int annee, int mois, int jour)
{
    return TDateTime::fromDate(QDate(annee, mois, jour));
}

} // namespace

class TstDates : public QObject
{
    Q_OBJECT

private slots:
    void finDeMois_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QDate>("attendu");
        QTest::newRow("février commun") << QDate(2023, 2, 15) << QDate(2023, 2, 28);
        QTest::newRow("février bissextile") << QDate(2024, 2, 1) << QDate(2024, 2, 29);
        QTest::newRow("déjà le dernier") << QDate(2023, 1, 31) << QDate(2023, 1, 31);
        QTest::newRow("décembre") << QDate(2023, 12, 2) << QDate(2023, 12, 31);
    }

    void finDeMois()
    {
        QFETCH(QDate, date);
        QFETCH(QDate, attendu);
        const TDateTime d = TDateTime::fromDate(date);
        QCOMPARE(FinDeMois(d).toDate(), attendu);
        // The time of day rides along.
        const TDateTime avecHeure(d.days() + 0.75);
        QCOMPARE(FinDeMois(avecHeure).days(), TDateTime::fromDate(attendu).days() + 0.75);
    }

    void pasDeMois_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("n");
        QTest::addColumn<QDate>("attendu");
        // The expected dates match stepping by whole months of days without clamping: 31 January
        // plus 31 days is 3 March in 2023, and 2 March in 2024.
        QTest::newRow("31 janvier + 1 → 3 mars (année commune)") << QDate(2023, 1, 31) << 1 << QDate(2023, 3, 3);
        QTest::newRow("31 janvier + 1 → 2 mars (bissextile)") << QDate(2024, 1, 31) << 1 << QDate(2024, 3, 2);
        QTest::newRow("15 janvier + 2 → 15 mars") << QDate(2023, 1, 15) << 2 << QDate(2023, 3, 15);
        QTest::newRow("15 janvier + 12 → 15 janvier suivant") << QDate(2023, 1, 15) << 12 << QDate(2024, 1, 15);
        QTest::newRow("31 mars + 1 → 1er mai") << QDate(2023, 3, 31) << 1 << QDate(2023, 5, 1);
        QTest::newRow("zéro") << QDate(2023, 3, 31) << 0 << QDate(2023, 3, 31);
        QTest::newRow("31 mars - 1 → 28 février") << QDate(2023, 3, 31) << -1 << QDate(2023, 2, 28);
        QTest::newRow("31 mars - 1 → 29 février (bissextile)") << QDate(2024, 3, 31) << -1 << QDate(2024, 2, 29);
        // 15 March minus 31 days is 12 February, not 15 February, so backward steps also count
        // days instead of keeping the day of the month.
        QTest::newRow("15 mars - 1 → 12 février") << QDate(2023, 3, 15) << -1 << QDate(2023, 2, 12);
        QTest::newRow("15 mars - 2 → 15 janvier") << QDate(2023, 3, 15) << -2 << QDate(2023, 1, 15);
        QTest::newRow("10 janvier - 1 → 10 décembre") << QDate(2023, 1, 10) << -1 << QDate(2022, 12, 10);
    }

    // DecalerMois in both directions; AvancerMois for the forward steps (none for n <= 0).
    void pasDeMois()
    {
        QFETCH(QDate, date);
        QFETCH(int, n);
        QFETCH(QDate, attendu);
        // Sets the time to noon so the next checks can confirm the fraction is kept.
        const TDateTime d(TDateTime::fromDate(date).days() + 0.5);
        QCOMPARE(DecalerMois(d, n).toDate(), attendu);
        // Subtracting the truncated day count isolates the time of day, which must still be
        // exactly 0.5.
        QCOMPARE(DecalerMois(d, n).days() - std::trunc(DecalerMois(d, n).days()), 0.5);
        // AvancerMois takes the count first. For n of zero or less it leaves the date unchanged.
        QCOMPARE(AvancerMois(n, d).toDate(), n > 0 ? attendu : date);
    }

    void dateSelonMasque_data()
    {
        QTest::addColumn<QString>("valeur");
        QTest::addColumn<QString>("masque");
        QTest::addColumn<QString>("attendu");
        // The result is always day/month/year joined by slashes, whatever the mask's order or
        // separators.
        QTest::newRow("YYYYMMdd") << "20140305" << "YYYYMMdd" << "05/03/2014";
        QTest::newRow("DDMMYYYY") << "05032014" << "DDMMYYYY" << "05/03/2014";
        QTest::newRow("séparateurs et minuscules") << "2014-03-05" << "yyyy-mm-dd" << "05/03/2014";
        // One-digit fields are padded to two digits, and a two-digit year stays at two digits.
        QTest::newRow("un chiffre complété") << "5/3/14" << "D/M/YY" << "05/03/14";
        // When the value is too short for the mask, the missing fields come out empty, which
        // leaves only the slashes and the year.
        QTest::newRow("valeur courte") << "2014" << "YYYYMMDD" << "//2014";
    }

    void dateSelonMasque()
    {
        QFETCH(QString, valeur);
        QFETCH(QString, masque);
        QFETCH(QString, attendu);
        QCOMPARE(DateSelonMasque(valeur, masque), attendu);
    }

    void avantLeJourZero()
    {
        // Before 1899-12-30 day counts are negative and the time of day counts away from zero.
        const TDateTime d = TDateTime::fromDateTime(QDateTime(QDate(1899, 11, 15), QTime(12, 0)));
        // A negative day count is needed here, so that the month steps are tested on the far side
        // of the zero day.
        QVERIFY(d.days() < 0);
        QCOMPARE(AvancerMois(1, d).toDate(), QDate(1899, 12, 15));
        QCOMPARE(FinDeMois(d).toDate(), QDate(1899, 11, 30));
        // A step back from 15 January 1900 crosses into 1899, where the day count becomes
        // negative.
        QCOMPARE(DecalerMois(J(1900, 1, 15), -1).toDate(), QDate(1899, 12, 15));
    }
};

// Creates the application object that QTEST_MAIN selects and runs every private slot in the class.
QTEST_MAIN(TstDates)
#include "tst_dates.moc"
