#include "common/DateTime.h"

#include <cmath>

TDateTime TDateTime::fromDate(const QDate &date)
{
    if (!date.isValid())
        return TDateTime();
    return TDateTime(static_cast<double>(epoch().daysTo(date)));
}

TDateTime TDateTime::fromDateTime(const QDateTime &dateTime)
{
    if (!dateTime.isValid())
        return TDateTime();
    const double day = static_cast<double>(epoch().daysTo(dateTime.date()));
    const double fraction = dateTime.time().msecsSinceStartOfDay() / 86400000.0;
    // Before the epoch the fraction counts away from zero, as the day count does.
    return TDateTime(day < 0 ? day - fraction : day + fraction);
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
    QDate d = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid()) {
        // A day count written as a number by other programs.
        bool ok = false;
        const double v = t.toDouble(&ok);
        return ok ? TDateTime(v) : TDateTime();
    }
    if (t.size() > 10) {
        const QTime time = QTime::fromString(t.mid(11, 8), QStringLiteral("HH:mm:ss"));
        if (time.isValid())
            return fromDateTime(QDateTime(d, time));
    }
    return fromDate(d);
}

TDateTime TDateTime::dateOnly() const
{
    return TDateTime(std::trunc(m_days));
}

QDate TDateTime::toDate() const
{
    return epoch().addDays(static_cast<qint64>(std::trunc(m_days)));
}

QDateTime TDateTime::toDateTime() const
{
    const double whole = std::trunc(m_days);
    const double fraction = std::fabs(m_days - whole);
    const int msecs = static_cast<int>(std::llround(fraction * 86400000.0));
    return QDateTime(toDate(), QTime(0, 0).addMSecs(qMin(msecs, 86399999)));
}

QString TDateTime::toSqlText() const
{
    return toDate().toString(QStringLiteral("yyyy-MM-dd"));
}
