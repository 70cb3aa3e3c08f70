#include "common/DateTime.h"

#include <cmath>

TDateTime TDateTime::fromDate(const QDate &date)
{
    if (!date.isValid())
        return TDateTime();
    return TDateTime(static_cast<double>(epoch().daysTo(date)));
}

namespace {

// Days of 1 January 0001 and 31 December 9999: beyond them a count is not a date.
constexpr double premierJour = -693593.0;
constexpr double dernierJour = 2958465.0;

bool dansLesLimites(double jours)
{
    return jours >= premierJour && jours < dernierJour + 1.0; // false for NaN too
}

// Built from the wall-clock date and time, not through a local QDateTime: a time in
// the hour skipped when summer time starts is a valid stored value.
TDateTime depuisDateHeure(const QDate &date, const QTime &time)
{
    const double day = static_cast<double>(TDateTime::epoch().daysTo(date));
    const double fraction = time.msecsSinceStartOfDay() / 86400000.0;
    // Before the epoch the fraction counts away from zero, as the day count does.
    return TDateTime(day < 0 ? day - fraction : day + fraction);
}

} // namespace

TDateTime TDateTime::fromDateTime(const QDateTime &dateTime)
{
    if (!dateTime.isValid())
        return TDateTime();
    return depuisDateHeure(dateTime.date(), dateTime.time());
}

TDateTime TDateTime::today()
{
    return fromDate(QDate::currentDate());
}

TDateTime TDateTime::now()
{
    return fromDateTime(QDateTime::currentDateTime());
}

TDateTime TDateTime::fromSqlText(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return TDateTime();
    // Every stored date has the strict form; read it directly, since the format parser
    // costs more than the row itself on long lists.
    const auto chiffre = [&t](qsizetype i) { return t.at(i).unicode() >= '0' && t.at(i).unicode() <= '9' ? t.at(i).unicode() - '0' : -1; };
    QDate d;
    if (t.size() >= 10 && t.at(4) == QChar('-') && t.at(7) == QChar('-')) {
        int v[8];
        const qsizetype positions[8] = {0, 1, 2, 3, 5, 6, 8, 9};
        bool ok = true;
        for (int i = 0; i < 8 && ok; ++i)
            ok = (v[i] = chiffre(positions[i])) >= 0;
        if (ok)
            d = QDate(v[0] * 1000 + v[1] * 100 + v[2] * 10 + v[3], v[4] * 10 + v[5], v[6] * 10 + v[7]);
    }
    if (!d.isValid())
        d = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid()) {
        // A day count written as a number by other programs.
        bool ok = false;
        const double v = t.toDouble(&ok);
        return ok && dansLesLimites(v) ? TDateTime(v) : TDateTime();
    }
    if (t.size() > 10) {
        QTime time = QTime::fromString(t.mid(11, 8), QStringLiteral("HH:mm:ss"));
        if (!time.isValid())
            time = QTime::fromString(t.mid(11, 5), QStringLiteral("HH:mm"));
        if (time.isValid())
            return depuisDateHeure(d, time);
    }
    return fromDate(d);
}

TDateTime TDateTime::dateOnly() const
{
    return TDateTime(std::trunc(m_days));
}

QDate TDateTime::toDate() const
{
    if (!dansLesLimites(m_days))
        return QDate();
    return epoch().addDays(static_cast<qint64>(std::trunc(m_days)));
}

QDateTime TDateTime::toDateTime() const
{
    if (!dansLesLimites(m_days))
        return QDateTime();
    const double whole = std::trunc(m_days);
    const double fraction = std::fabs(m_days - whole);
    const int msecs = qMin(static_cast<int>(std::llround(fraction * 86400000.0)), 86399999);
    const QDateTime local(toDate(), QTime(0, 0).addMSecs(msecs));
    // A time skipped by the change to summer time is moved past the gap, not made invalid.
    return local.isValid() ? local : toDate().startOfDay().addMSecs(msecs);
}

QString TDateTime::toSqlText() const
{
    return toDate().toString(QStringLiteral("yyyy-MM-dd"));
}
