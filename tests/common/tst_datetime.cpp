/*
 * Checks TDateTime, a count of days held as a double whose whole part counts days from 30 December
 * 1899 and whose fraction is the time of day. Data-driven slots feed known dates, out-of-range
 * values, times of day and SQL texts through the conversions to and from QDate, QDateTime and ISO
 * text, checking each round trip. initTestCase must run first: it fixes the process time zone to
 * Paris so that the skipped summer hour and local-time conversions give the same results on every
 * machine.
 */
#include "common/DateTime.h"

#include <QTest>
#include <ctime>
#include <limits>

class TstDateTime : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void datesConnues_data();
    void datesConnues();
    void dateZero();
    void horsLimites_data();
    void horsLimites();
    void fractionHoraire_data();
    void fractionHoraire();
    void lectureSql_data();
    void lectureSql();
    void heureSauteeEte();
    void maintenant();
};

void TstDateTime::initTestCase()
{
    // French users live with summer time; its skipped hour must not lose stored times.
    qputenv("TZ", "Europe/Paris");
    // tzset makes the C runtime re-read TZ, so later local-time conversions use the Paris zone
    // rather than the one loaded at start-up.
    tzset();
}

void TstDateTime::datesConnues_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("jours");

    // The origin maps to 0 and the day before it to -1, so days before it are negative; 1 January
    // 1900 is 2 because 30 and 31 December come first; 2024-02-29 is 45351, that is 45 days after
    // 2024-01-15 at 45306 (16 left in January plus 29 in February).
    QTest::newRow("origine") << QDate(1899, 12, 30) << 0;
    QTest::newRow("veille de l'origine") << QDate(1899, 12, 29) << -1;
    QTest::newRow("1er janvier 1900") << QDate(1900, 1, 1) << 2;
    QTest::newRow("an 2000") << QDate(2000, 1, 1) << 36526;
    QTest::newRow("15 janvier 2024") << QDate(2024, 1, 15) << 45306;
    QTest::newRow("29 février 2024") << QDate(2024, 2, 29) << 45351;
    QTest::newRow("1er mars 2100") << QDate(2100, 3, 1) << 73110;
    QTest::newRow("1800") << QDate(1800, 1, 1) << -36522;
    // The first and last days of years 1 to 9999 bound the range; horsLimites_data uses the values
    // one step beyond each of them.
    QTest::newRow("premier jour de l'an 1") << QDate(1, 1, 1) << -693593;
    QTest::newRow("dernier jour de l'an 9999") << QDate(9999, 12, 31) << 2958465;
}

void TstDateTime::datesConnues()
{
    QFETCH(QDate, date);
    QFETCH(int, jours);
    const TDateTime d = TDateTime::fromDate(date);
    QCOMPARE(d.days(), double(jours));
    // Building from the bare day count must land back on the same QDate, so the conversion holds
    // in both directions.
    QCOMPARE(TDateTime(jours).toDate(), date);

    // For a whole day the SQL text is the plain ISO date, with no time part.
    const QString sql = date.toString(Qt::ISODate);
    QCOMPARE(d.toSqlText(), sql);
    QCOMPARE(TDateTime::fromSqlText(sql).days(), double(jours));
}

void TstDateTime::dateZero()
{
    const TDateTime zero;
    QVERIFY(zero.isZero());
    // A zero value is still a real date: it prints as the origin rather than as empty text.
    QCOMPARE(zero.toSqlText(), QStringLiteral("1899-12-30"));
    QCOMPARE(zero.toDate(), TDateTime::epoch());
    QVERIFY(TDateTime::fromDate(QDate()).isZero());
    QVERIFY(TDateTime::fromDateTime(QDateTime()).isZero());
    // Noon on the origin day is not zero, so isZero tests the whole value and not only its date.
    QVERIFY(!TDateTime(0.5).isZero());
}

void TstDateTime::horsLimites_data()
{
    QTest::addColumn<double>("jours");

    // Each value is not a number or lies outside years 1 to 9999: 2958466 is the day after
    // 9999-12-31 and -693594 the day before 0001-01-01.
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("infini") << std::numeric_limits<double>::infinity();
    QTest::newRow("très grand") << 1e300;
    QTest::newRow("après l'an 9999") << 2958466.0;
    QTest::newRow("avant l'an 1") << -693594.0;
}

void TstDateTime::horsLimites()
{
    QFETCH(double, jours);
    const TDateTime d(jours);
    // Out of range, each conversion gives an invalid QDate or QDateTime and the SQL text is empty.
    QVERIFY(!d.toDate().isValid());
    QVERIFY(!d.toDateTime().isValid());
    QCOMPARE(d.toSqlText(), QString());
}

void TstDateTime::fractionHoraire_data()
{
    QTest::addColumn<QDateTime>("moment");
    QTest::addColumn<double>("jours");

    // The fraction is the time over a whole day: 18 h gives 18/24 = 0.75, and one second adds
    // 1/86400.
    QTest::newRow("18 h") << QDateTime(QDate(2024, 1, 15), QTime(18, 0)) << 45306.75;
    QTest::newRow("6 h") << QDateTime(QDate(2024, 1, 15), QTime(6, 0)) << 45306.25;
    QTest::newRow("une seconde") << QDateTime(QDate(2024, 1, 15), QTime(0, 0, 1)) << 45306.0 + 1.0 / 86400;
    QTest::newRow("dernière seconde") << QDateTime(QDate(2024, 1, 15), QTime(23, 59, 59)) << 45306.0 + 86399.0 / 86400;
    QTest::newRow("midi à l'origine") << QDateTime(QDate(1899, 12, 30), QTime(12, 0)) << 0.5;
    // Before the origin the time of day still adds to the day's distance from it.
    QTest::newRow("avant l'origine") << QDateTime(QDate(1899, 12, 29), QTime(6, 0)) << -1.25;
}

void TstDateTime::fractionHoraire()
{
    QFETCH(QDateTime, moment);
    QFETCH(double, jours);
    const TDateTime d = TDateTime::fromDateTime(moment);
    // QCOMPARE on doubles allows for rounding, so the one-second fractions still compare equal
    // after conversion.
    QCOMPARE(d.days(), jours);
    QCOMPARE(d.toDate(), moment.date());
    QCOMPARE(d.toDateTime(), moment);
    // dateOnly drops the fraction, giving the same value as converting the bare date.
    QCOMPARE(d.dateOnly(), TDateTime::fromDate(moment.date()));
    // The SQL text keeps only the date even when the value holds a time.
    QCOMPARE(d.toSqlText(), moment.date().toString(Qt::ISODate));
}

void TstDateTime::lectureSql_data()
{
    QTest::addColumn<QString>("texte");
    QTest::addColumn<double>("jours");

    // Accepted forms include an ISO date with surrounding blanks, date and time with a space or a
    // T, milliseconds, minutes without seconds (18:30 gives 18.5/24) and a raw day count.
    QTest::newRow("date") << QStringLiteral("2024-01-15") << 45306.0;
    QTest::newRow("blancs") << QStringLiteral(" 2024-01-15 ") << 45306.0;
    QTest::newRow("date et heure") << QStringLiteral("2024-01-15 18:00:00") << 45306.75;
    QTest::newRow("séparateur T") << QStringLiteral("2024-01-15T06:00:00") << 45306.25;
    QTest::newRow("millisecondes") << QStringLiteral("2024-01-15 06:00:00.000") << 45306.25;
    QTest::newRow("sans secondes") << QStringLiteral("2024-01-15 18:30") << 45306.0 + 18.5 / 24;
    QTest::newRow("nombre de jours") << QStringLiteral("45306.5") << 45306.5;
    // Every empty, unreadable, impossible or non-finite text gives 0, the zero date, rather than
    // an error.
    QTest::newRow("vide") << QString() << 0.0;
    QTest::newRow("illisible") << QStringLiteral("demain") << 0.0;
    QTest::newRow("date impossible") << QStringLiteral("2024-02-30") << 0.0;
    QTest::newRow("date nulle") << QStringLiteral("0000-00-00") << 0.0;
    QTest::newRow("NaN") << QStringLiteral("nan") << 0.0;
    QTest::newRow("infini") << QStringLiteral("inf") << 0.0;
    QTest::newRow("hors des années") << QStringLiteral("1e300") << 0.0;
}

void TstDateTime::lectureSql()
{
    QFETCH(QString, texte);
    QFETCH(double, jours);
    QCOMPARE(TDateTime::fromSqlText(texte).days(), jours);
}

void TstDateTime::heureSauteeEte()
{
    // On 31 March 2024 Paris clocks jump from 02:00 to 03:00.
    if (QDateTime(QDate(2024, 3, 31), QTime(2, 30)).isValid())
        QSKIP("the Europe/Paris time zone is not available");
    // 2024-03-31 is 45382, 31 days after 29 February at 45351; 02:30 adds 2.5/24 and is kept even
    // though that wall time does not exist in Paris that night.
    const double attendu = 45382.0 + 2.5 / 24;
    QCOMPARE(TDateTime::fromSqlText(QStringLiteral("2024-03-31 02:30:00")).days(), attendu);
    const QDateTime affiche = TDateTime(attendu).toDateTime();
    // Converting back must still give a valid QDateTime on the same day, whichever hour the
    // skipped time is moved to.
    QVERIFY(affiche.isValid());
    QCOMPARE(affiche.date(), QDate(2024, 3, 31));
}

void TstDateTime::maintenant()
{
    // Reading the clock before and after brackets now() and today(), so the checks hold whatever
    // the machine's time.
    const QDateTime avant = QDateTime::currentDateTime();
    const TDateTime n = TDateTime::now();
    const TDateTime t = TDateTime::today();
    const QDateTime apres = QDateTime::currentDateTime();
    QVERIFY(n >= TDateTime::fromDateTime(avant));
    QVERIFY(n <= TDateTime::fromDateTime(apres));
    // today() carries no time fraction: its day count is a whole number.
    QVERIFY(t.days() == double(qint64(t.days())));
    // Either date is accepted in case midnight passes between the two clock readings.
    QVERIFY(t == TDateTime::fromDate(avant.date()) || t == TDateTime::fromDate(apres.date()));
}

QTEST_GUILESS_MAIN(TstDateTime)
#include "tst_datetime.moc"
