#include "common/Currency.h"

#include <cmath>

Currency Currency::fromScaled(long double scaled)
{
    // Round half to even; nearbyintl honours the default FE_TONEAREST mode.
    // A tiny relative nudge would hide real ties, so none is applied: callers that
    // start from decimal text use fromString, which is exact.
    const long double r = std::nearbyintl(scaled);
    // NaN is the ratio of nothing to nothing (0/0), which callers treat as no amount.
    if (std::isnan(r))
        return Currency();
    // Beyond the int64 range the conversion is undefined: told, never wrapped or zeroed.
    constexpr long double limite = 9223372036854775808.0L; // 2^63
    if (!std::isfinite(r) || r >= limite || r < -limite)
        throw DepassementMonnaie();
    return fromRaw(static_cast<std::int64_t>(r));
}

bool Currency::montantAdmis(long double value)
{
    return std::isfinite(value) && std::fabs(value) * Echelle <= static_cast<long double>(MontantMaximumBrut) + 0.5L;
}

bool Currency::quantiteAdmise(long double value)
{
    return std::isfinite(value) && std::fabs(value) <= QuantiteMaximum;
}

Currency Currency::fromDouble(long double value)
{
    return fromScaled(value * Echelle);
}

namespace {

// Only ASCII digits: other scripts' digits are not typed amounts.
bool estChiffre(QChar c)
{
    return c >= QChar('0') && c <= QChar('9');
}

} // namespace

bool Currency::fromString(const QString &text, Currency &out)
{
    QString t = text.trimmed();
    t.remove(QChar(' ')).remove(QChar(0x00A0)).remove(QChar(0x202F));
    if (t.isEmpty())
        return false;
    bool negative = false;
    int i = 0;
    if (t[0] == QChar('-') || t[0] == QChar('+')) {
        negative = t[0] == QChar('-');
        ++i;
    }
    std::int64_t whole = 0;
    bool digits = false;
    for (; i < t.size() && estChiffre(t[i]); ++i) {
        whole = whole * 10 + t[i].digitValue();
        digits = true;
        if (whole > 900000000000000LL)
            return false;
    }
    // Fraction: exact decimal digits, rounded half to even at the fourth.
    std::int64_t frac = 0;
    int fracDigits = 0;
    int next = -1;       // fifth digit
    bool beyond = false; // any non-zero digit after the fifth
    if (i < t.size() && (t[i] == QChar('.') || t[i] == QChar(','))) {
        ++i;
        for (; i < t.size() && estChiffre(t[i]); ++i) {
            const int d = t[i].digitValue();
            digits = true;
            if (fracDigits < 4) {
                frac = frac * 10 + d;
                ++fracDigits;
            } else if (next < 0) {
                next = d;
            } else if (d != 0) {
                beyond = true;
            }
        }
    }
    if (!digits || i != t.size())
        return false;
    while (fracDigits < 4) {
        frac *= 10;
        ++fracDigits;
    }
    std::int64_t raw = whole * Echelle + frac;
    if (next > 5 || (next == 5 && (beyond || (raw % 2) != 0)))
        ++raw;
    out = fromRaw(negative ? -raw : raw);
    return true;
}

QString Currency::toSqlText() const
{
    // Unsigned magnitude: negating the most negative value would overflow.
    const std::uint64_t a = m_raw < 0 ? 0 - static_cast<std::uint64_t>(m_raw) : static_cast<std::uint64_t>(m_raw);
    QString s = QString::number(a / Echelle);
    const std::uint64_t frac = a % Echelle;
    if (frac != 0) {
        QString f = QString::number(frac).rightJustified(4, QChar('0'));
        while (f.endsWith(QChar('0')))
            f.chop(1);
        s += QChar('.') + f;
    }
    return m_raw < 0 ? QChar('-') + s : s;
}
