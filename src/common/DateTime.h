#pragma once

#include <QDate>
#include <QDateTime>
#include <compare>

// A moment as a count of days since 30 December 1899, the fraction being the
// time of day. Day 0 is also "no date": stored dates of 0 read as empty.
class TDateTime
{
public:
    constexpr TDateTime() = default;
    constexpr explicit TDateTime(double days) : m_days(days) {}

    static TDateTime fromDate(const QDate &date);
    static TDateTime fromDateTime(const QDateTime &dateTime);
    static TDateTime today();
    static TDateTime now();
    // "yyyy-mm-dd" (optionally followed by a time) as stored in dossiers; zero date when unreadable.
    // A plain day count is accepted as well.
    static TDateTime fromSqlText(const QString &text);

    constexpr double days() const { return m_days; }
    constexpr bool isZero() const { return m_days == 0.0; }
    // Whole days only (time of day dropped).
    TDateTime dateOnly() const;
    // Invalid outside the years 1 to 9999 (and for NaN).
    QDate toDate() const;
    QDateTime toDateTime() const;
    // "yyyy-mm-dd"; the zero date gives "1899-12-30", a count outside the years 1 to 9999 "".
    QString toSqlText() const;

    constexpr auto operator<=>(const TDateTime &) const = default;

    static QDate epoch() { return QDate(1899, 12, 30); }

private:
    double m_days = 0.0;
};
