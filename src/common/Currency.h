#pragma once

#include <QString>
#include <compare>
#include <cstdint>
#include <stdexcept>

// An amount that does not fit in a Currency: raised to the caller, so that a sum or a
// product is never wrapped around nor silently turned into zero.
class DepassementMonnaie : public std::overflow_error
{
public:
    DepassementMonnaie()
        : std::overflow_error("montant hors des limites du programme (plus de 922 337 203 685,4775 en valeur absolue).")
    {
    }
};

// Fixed-point money: a signed count of ten-thousandths of the currency unit.
// Every conversion into it rounds half to even at the fourth decimal, so sums
// of stored amounts never drift the way binary floating point does.
class Currency
{
public:
    static constexpr std::int64_t Echelle = 10000;

    // What a user may enter: an amount (a price, a discount, a total) up to 999 999 999,99
    // and a quantity up to 999 999 999,9999, both in absolute value. A line or a document
    // whose totals would go beyond MontantMaximum is refused too, so that any sum the
    // program makes over a dossier (lists, dashboard, slips, batches, periods) stays within
    // the type for up to 900 000 documents at the largest amount.
    static constexpr std::int64_t MontantMaximumBrut = 9'999'999'999'900;
    static constexpr long double QuantiteMaximum = 999'999'999.9999L;
    static constexpr Currency MontantMaximum() { return fromRaw(MontantMaximumBrut); }
    constexpr bool dansLesBornes() const { return m_raw <= MontantMaximumBrut && m_raw >= -MontantMaximumBrut; }
    // A number read from outside (JSON, a spreadsheet, a typed text): finite and within the bound.
    static bool montantAdmis(long double value);
    static bool quantiteAdmise(long double value);

    constexpr Currency() = default;
    // Whole units (no rounding needed).
    static constexpr Currency fromUnits(std::int64_t units) { return fromRaw(units * Echelle); }
    static constexpr Currency fromRaw(std::int64_t tenThousandths)
    {
        Currency c;
        c.m_raw = tenThousandths;
        return c;
    }
    // Rounds half to even at the fourth decimal. NaN gives zero (0/0 of a ratio over
    // nothing); infinities and values beyond the range of the type raise DepassementMonnaie.
    static Currency fromDouble(long double value);
    // Reads "1234.5", "-0,25", "1 234,56"; false when the text is not a number.
    static bool fromString(const QString &text, Currency &out);

    constexpr std::int64_t raw() const { return m_raw; }
    long double toLongDouble() const { return static_cast<long double>(m_raw) / Echelle; }
    double toDouble() const { return static_cast<double>(toLongDouble()); }
    // Decimal text with "." and at most four decimals, no trailing zeros ("1234.5", "0.3", "-2").
    QString toSqlText() const;

    constexpr bool isZero() const { return m_raw == 0; }

    // Checked: a result beyond the type raises DepassementMonnaie.
    constexpr Currency operator-() const { return Currency() - *this; }
    constexpr Currency operator+(Currency o) const
    {
        std::int64_t r = 0;
        if (__builtin_add_overflow(m_raw, o.m_raw, &r))
            throw DepassementMonnaie();
        return fromRaw(r);
    }
    constexpr Currency operator-(Currency o) const
    {
        std::int64_t r = 0;
        if (__builtin_sub_overflow(m_raw, o.m_raw, &r))
            throw DepassementMonnaie();
        return fromRaw(r);
    }
    constexpr Currency &operator+=(Currency o) { return *this = *this + o; }
    constexpr Currency &operator-=(Currency o) { return *this = *this - o; }
    // Products and quotients are taken on the exact count of ten-thousandths and
    // rounded once, half to even; division by zero gives zero; a result beyond the type
    // raises DepassementMonnaie.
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
