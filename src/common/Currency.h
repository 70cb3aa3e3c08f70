#pragma once

#include <QString>
#include <compare>
#include <cstdint>

// Fixed-point money: a signed count of ten-thousandths of the currency unit.
// Every conversion into it rounds half to even at the fourth decimal, so sums
// of stored amounts never drift the way binary floating point does.
class Currency
{
public:
    static constexpr std::int64_t Echelle = 10000;

    constexpr Currency() = default;
    // Whole units (no rounding needed).
    static constexpr Currency fromUnits(std::int64_t units) { return fromRaw(units * Echelle); }
    static constexpr Currency fromRaw(std::int64_t tenThousandths)
    {
        Currency c;
        c.m_raw = tenThousandths;
        return c;
    }
    // Rounds half to even at the fourth decimal; NaN, infinities and values beyond
    // the range of the type give zero.
    static Currency fromDouble(long double value);
    // Reads "1234.5", "-0,25", "1 234,56"; false when the text is not a number.
    static bool fromString(const QString &text, Currency &out);

    constexpr std::int64_t raw() const { return m_raw; }
    long double toLongDouble() const { return static_cast<long double>(m_raw) / Echelle; }
    double toDouble() const { return static_cast<double>(toLongDouble()); }
    // Decimal text with "." and at most four decimals, no trailing zeros ("1234.5", "0.3", "-2").
    QString toSqlText() const;

    constexpr bool isZero() const { return m_raw == 0; }

    constexpr Currency operator-() const { return fromRaw(-m_raw); }
    constexpr Currency operator+(Currency o) const { return fromRaw(m_raw + o.m_raw); }
    constexpr Currency operator-(Currency o) const { return fromRaw(m_raw - o.m_raw); }
    constexpr Currency &operator+=(Currency o) { m_raw += o.m_raw; return *this; }
    constexpr Currency &operator-=(Currency o) { m_raw -= o.m_raw; return *this; }
    // Products and quotients are taken on the exact count of ten-thousandths and
    // rounded once, half to even; division by zero gives zero.
    Currency operator*(long double factor) const { return fromScaled(static_cast<long double>(m_raw) * factor); }
    Currency operator/(long double divisor) const
    {
        return divisor == 0 ? Currency() : fromScaled(static_cast<long double>(m_raw) / divisor);
    }

    constexpr auto operator<=>(const Currency &) const = default;

private:
    // An amount already in ten-thousandths, rounded half to even.
    static Currency fromScaled(long double scaled);

    std::int64_t m_raw = 0;
};
