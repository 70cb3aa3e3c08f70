/*
 * Turns numbers and Currency amounts into French-formatted text, and reads typed numbers back.
 * lireMotif parses a pattern into a Motif. The value is then turned into a string of digits, by
 * formaterDouble for floating values or exactly from Currency's raw ten-thousandths by
 * FormatMontant. mettreEnForme adds grouping, decimals, sign and the surrounding text. The Lire*
 * functions normalise and check typed text, then rewrite it with the matching display function so
 * the field shows the canonical form. The currency sign is one program-wide string shared by
 * DefinirSigneMonnaie, SigneMonnaie and the readers.
 */
#include "common/Nombres.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// n of 0 or below gives 1; Arrondi negates a negative n before calling, so the loop always gets a
// count of zero or more.
long double puissanceDix(int n)
{
    // Built by products so that 10^n stays exact as far as long double can hold it.
    long double p = 1.0L;
    for (int i = 0; i < n; ++i)
        p *= 10.0L;
    return p;
}

// Exact while 10^n fits in 64 bits, that is for n up to 19; the callers here pass at most 18
// (ArrondiMonnaie) or 4 (FormatMontant).
std::uint64_t puissanceDixEntiere(int n)
{
    std::uint64_t p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

std::uint64_t magnitude(std::int64_t v)
{
    // Unsigned magnitude: negating the most negative value would overflow.
    return v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
}

// a / b rounded half to even.
std::uint64_t diviserPair(std::uint64_t a, std::uint64_t b)
{
    // Comparing r with b - r avoids computing 2r, which could overflow for a large b.
    // diviserPair(25, 10): q 2, r 5 is exactly half and q is even, so 2. diviserPair(35, 10) gives
    // 4. diviserPair(26, 10) gives 3 because 6 > 4.
    std::uint64_t q = a / b;
    const std::uint64_t r = a % b;
    if (r > b - r || (r == b - r && (q % 2) != 0))
        ++q;
    return q;
}

// The parsed pattern: the text before and after the digits, the minimum count of integer digits
// (the "0"s before the point), whether grouping is on, and the range of decimals. decimalesMax
// counts every "0" and "#" after the point; decimalesMin reaches up to the last "0" there.
struct Motif
{
    QString prefixe;
    QString suffixe;
    int entiersMin = 0;
    bool groupes = false;
    int decimalesMin = 0;
    int decimalesMax = 0;
};

// Reads the pattern one character at a time. Quoted text goes to the prefix until a digit mark has
// been seen, and to the suffix afterwards; an unclosed quote takes the rest of the pattern. Once
// any suffix text exists, later marks are copied as plain text, so only one number is read.
// Example ",0.0#": groupes on, entiersMin 1, decimalesMin 1, decimalesMax 2.
Motif lireMotif(const QString &motif)
{
    Motif m;
    bool nombreVu = false;
    bool apresPoint = false;
    for (qsizetype i = 0; i < motif.size(); ++i) {
        const QChar c = motif[i];
        if (c == QChar('"') || c == QChar('\'')) {
            const qsizetype fin = motif.indexOf(c, i + 1);
            const QString litteral = motif.mid(i + 1, fin < 0 ? -1 : fin - i - 1);
            (nombreVu ? m.suffixe : m.prefixe) += litteral;
            i = fin < 0 ? motif.size() : fin;
            continue;
        }
        const bool marque = c == QChar('0') || c == QChar('#') || c == QChar(',') || c == QChar('.');
        if (!marque || !m.suffixe.isEmpty()) {
            (nombreVu ? m.suffixe : m.prefixe) += c;
            continue;
        }
        nombreVu = true;
        if (c == QChar('.')) {
            apresPoint = true;
        } else if (c == QChar(',')) {
            // A comma after the point is accepted but has no effect.
            if (!apresPoint)
                m.groupes = true;
        } else if (apresPoint) {
            ++m.decimalesMax;
            // decimalesMin follows the last "0", so "0.#0" still shows two decimals.
            if (c == QChar('0'))
                m.decimalesMin = m.decimalesMax;
        } else if (c == QChar('0')) {
            ++m.entiersMin;
        }
    }
    return m;
}

// chiffres: the absolute value scaled by 10^decimalesMax, in decimal digits.
QString mettreEnForme(const Motif &m, bool negatif, bool plus, QString chiffres)
{
    // Example with ",0.00" and chiffres "123456789": entiers "1234567", decimales "89", and after
    // grouping the result is 1, 234 and 567 joined by the locale's group separator, then the
    // decimal comma and "89".
    const QLocale &locale = LocaleFrancaise();
    // Padding to decimalesMax + 1 digits leaves at least one integer digit: "5" with two decimals
    // becomes "005", so entiers is "0" and decimales "05".
    if (chiffres.size() <= m.decimalesMax)
        chiffres = chiffres.rightJustified(m.decimalesMax + 1, QChar('0'));
    QString entiers = chiffres.left(chiffres.size() - m.decimalesMax);
    QString decimales = chiffres.right(m.decimalesMax);
    // nul is judged on all the digits before trimming, so a negative value that rounds to zero at
    // the shown precision gets no minus sign.
    const bool nul = std::all_of(chiffres.cbegin(), chiffres.cend(), [](QChar c) { return c == QChar('0'); });

    // Trailing zeros are dropped down to decimalesMin: "50" with a minimum of 0 becomes "5", and
    // "00" becomes empty, in which case the decimal point is left out.
    while (decimales.size() > m.decimalesMin && decimales.endsWith(QChar('0')))
        decimales.chop(1);
    // All leading zeros go, then entiersMin puts back as many as the pattern asks for; with
    // entiersMin 0, a zero integer part prints no digit before the separator.
    qsizetype debut = 0;
    while (debut < entiers.size() && entiers[debut] == QChar('0'))
        ++debut;
    entiers = entiers.mid(debut);
    if (entiers.size() < m.entiersMin)
        entiers = entiers.rightJustified(m.entiersMin, QChar('0'));
    if (m.groupes) {
        const QString separateur = locale.groupSeparator();
        // Separators go in from the right every three digits: with "1234567" they are inserted at
        // 4, then at 1. Inserting at p does not shift the positions to its left.
        for (qsizetype p = entiers.size() - 3; p > 0; p -= 3)
            entiers.insert(p, separateur);
    }

    QString s = entiers;
    if (!decimales.isEmpty())
        s += locale.decimalPoint() + decimales;
    QString signe;
    // Callers ask for "+" only for values above zero, so zero shows neither sign.
    if (negatif && !nul)
        signe = locale.negativeSign();
    else if (plus)
        signe = QStringLiteral("+");
    return signe + m.prefixe + s + m.suffixe;
}

QString formaterDouble(const Motif &m, long double x, bool signe)
{
    // Infinity and NaN bypass the pattern and use the locale's own text.
    if (!std::isfinite(x))
        return LocaleFrancaise().toString(static_cast<double>(x));
    // nearbyintl rounds halves to even under the default rounding mode: 0.125 with two decimals
    // scales to 12.5 and shows 0,12.
    const long double echelle = std::nearbyintl(std::fabs(x) * puissanceDix(m.decimalesMax));
    QString chiffres;
    // Values below the uint64 maximum convert to an exact integer; larger ones are printed through
    // double in fixed notation without decimals.
    if (echelle < 18446744073709551615.0L)
        chiffres = QString::number(static_cast<std::uint64_t>(echelle));
    else
        chiffres = QString::number(static_cast<double>(echelle), 'f', 0);
    return mettreEnForme(m, x < 0, signe && x > 0, chiffres);
}

// One value for the whole program, set on first use and replaced by DefinirSigneMonnaie.
QString &signeMonnaie()
{
    static QString signe = QStringLiteral("€");
    return signe;
}

} // namespace

// Built once on first call and shared by every formatter here.
const QLocale &LocaleFrancaise()
{
    static const QLocale locale(QLocale::French, QLocale::France);
    return locale;
}

void ImposerLocaleFrancaise()
{
    QLocale::setDefault(LocaleFrancaise());
}

// Rounds through nearbyintl, halves to even under the default rounding mode. A negative n divides
// instead of multiplying: Arrondi(-2, 1250) gives 12.5, then 12, then 1200.
long double Arrondi(int n, long double x)
{
    if (n >= 0) {
        const long double p = puissanceDix(n);
        return std::nearbyintl(x * p) / p;
    }
    const long double p = puissanceDix(-n);
    return std::nearbyintl(x / p) * p;
}

// Works only with integers on the raw count of ten-thousandths. Example n = 2 and raw 123450
// (12,345): pas is 100, the quotient 1234 with a remainder of exactly half stays even at 1234, and
// the result is raw 123400 (12,34).
Currency ArrondiMonnaie(int n, Currency m)
{
    if (n >= 4)
        return m;
    // Beyond 10^18 ten-thousandths every int64 amount rounds to zero.
    if (4 - n > 18)
        return Currency();
    const std::uint64_t pas = puissanceDixEntiere(4 - n);
    // At the very edge of the int64 range the rounded value would not fit: keep
    // the largest multiple that does.
    const std::uint64_t q = qMin(diviserPair(magnitude(m.raw()), pas),
                                 static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) / pas);
    // q * pas cannot overflow because q is capped at INT64_MAX / pas. The sign is put back after
    // rounding the magnitude, so halves go to the even neighbour on both sides of zero.
    const auto raw = static_cast<std::int64_t>(q * pas);
    return Currency::fromRaw(m.raw() < 0 ? -raw : raw);
}

Currency ArrondiUnite(Currency m)
{
    return ArrondiMonnaie(0, m);
}

// Divides the raw integers in long double; both are in ten-thousandths, so the unit cancels: base
// 200 and part 50 give 25.
long double Pourcentage(Currency base, Currency part, bool arrondir)
{
    if (base.isZero())
        return 0;
    const long double v = static_cast<long double>(part.raw()) / static_cast<long double>(base.raw()) * 100.0L;
    return arrondir ? Arrondi(2, v) : v;
}

QString FormatNombre(const QString &motif, long double x, bool signe)
{
    return formaterDouble(lireMotif(motif), x, signe);
}

// Up to four decimals, the raw ten-thousandths are divided by 10^(4 - decimalesMax) with halves to
// even; above four, zeros are appended. Example raw 123455 with ",0.00": 123455 / 100 is 1234
// remainder 55, which rounds up to 1235 and shows "12,35".
QString FormatMontant(const QString &motif, Currency m, bool signe)
{
    const Motif mf = lireMotif(motif);
    const std::uint64_t a = magnitude(m.raw());
    QString chiffres;
    if (mf.decimalesMax <= 4)
        chiffres = QString::number(diviserPair(a, puissanceDixEntiere(4 - mf.decimalesMax)));
    else
        chiffres = QString::number(a) + QString(mf.decimalesMax - 4, QChar('0'));
    return mettreEnForme(mf, m.raw() < 0, signe && m.raw() > 0, chiffres);
}

QString MontantTexte(Currency m, bool signe)
{
    return FormatMontant(QStringLiteral(",0.00"), m, signe);
}

QString MontantEntier(Currency m, bool signe)
{
    return FormatMontant(QStringLiteral(",0"), m, signe);
}

// n of 0 or below keeps the whole-unit pattern ",0".
QString MontantDecimales(int n, Currency m, bool signe)
{
    QString motif = QStringLiteral(",0");
    if (n > 0)
        motif += QChar('.') + QString(n, QChar('0'));
    return FormatMontant(motif, m, signe);
}

QString MontantDevise(Currency m, bool signe)
{
    return MontantEntier(m, signe) + QChar(' ') + SigneMonnaie();
}

QString MontantDeviseDecimales(Currency m, bool signe)
{
    return MontantTexte(m, signe) + QChar(' ') + SigneMonnaie();
}

QString MontantCompact(Currency m, bool signe)
{
    return FormatMontant(QStringLiteral(",0.##"), m, signe);
}

QString TauxTexte(double x, const QString &suffixe, bool signe)
{
    return FormatNombre(QStringLiteral("0.00"), x, signe) + suffixe;
}

QString NombreTexte(double x, const QString &suffixe, bool signe)
{
    return FormatNombre(QStringLiteral("0.##"), x, signe) + suffixe;
}

QString QuantiteTexte(int n, const QString &unite, bool pluriel, bool signe)
{
    // The number goes through QString::number, not the locale, so it is never grouped: 1500 stays
    // "1500".
    QString s = (signe && n > 0 ? QStringLiteral("+") : QString()) + QString::number(n) + QChar(' ') + unite;
    if (pluriel && (n > 1 || n < -1))
        s += QChar('s');
    return s;
}

QString DateTexte(TDateTime d, bool signe)
{
    const QString s = d.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    return signe && d.days() > 0 ? QChar('+') + s : s;
}

// The thresholds use |x|, so negative values change unit at the same points. 123 456 gives 123,456
// thousands, shown "123,5K". 1 234 567 890 gives "1 234,6M".
QString NombreCompact(double x, bool signe)
{
    static const QString motif = QStringLiteral(",0.#");
    const double a = std::fabs(x);
    if (a < 100000.0)
        return FormatNombre(motif, x, signe);
    if (a < 100000000.0)
        return FormatNombre(motif, x / 1000.0, signe) + QChar('K');
    return FormatNombre(motif, x / 1000000.0, signe) + QChar('M');
}

void DefinirSigneMonnaie(const QString &signe)
{
    signeMonnaie() = signe;
}

QString SigneMonnaie()
{
    return signeMonnaie();
}

// A debut below 1 is treated as 1. A "-" is accepted anywhere in the run, so "12-3x" yields
// "12-3", which LireQuantite's toInt then refuses.
QString DebutNumerique(const QString &texte, int debut)
{
    QString s;
    for (qsizetype i = qMax(debut, 1) - 1; i < texte.size(); ++i) {
        const QChar c = texte[i];
        if (!((c >= QChar('0') && c <= QChar('9')) || c == QChar('-')))
            break;
        s += c;
    }
    return s;
}

bool LireQuantite(QString &texte, const QString &unite, bool pluriel, int *valeur)
{
    bool ok = false;
    // The leading run must convert in full: "45 j" reads 45, while "j45" or "-" fails and texte is
    // left as typed.
    const int n = DebutNumerique(texte, 1).toInt(&ok);
    if (!ok)
        return false;
    texte = QuantiteTexte(n, unite, pluriel);
    if (valeur)
        *valeur = n;
    return true;
}

namespace {

// Plain, no-break and narrow no-break spaces, so that grouped text shown by these formatters can
// be read back.
bool estEspace(QChar c)
{
    return c == QChar(' ') || c == QChar(0x00A0) || c == QChar(0x202F);
}

// A typed decimal number in the "." form: spaces removed, "," or "." as the one
// decimal separator; empty when the text is not such a number.
QString normaliserDecimal(QString t)
{
    // U+2212 is the typographic minus, turned into "-" before matching. "1 234,50" becomes
    // "1234,50", matches, and is returned as "1234.50". "1,234.50" has two separators and fails;
    // ".5" is accepted.
    t.removeIf(estEspace);
    t.replace(QChar(0x2212), QChar('-'));
    static const QRegularExpression forme(QStringLiteral("^[-+]?([0-9]+[.,]?[0-9]*|[.,][0-9]+)$"));
    if (!forme.match(t).hasMatch())
        return QString();
    return t.replace(QChar(','), QChar('.'));
}

} // namespace

bool LireTaux(QString &texte, double *valeur)
{
    QString t = texte.trimmed();
    if (t.endsWith(QChar('%')))
        t.chop(1);
    t = normaliserDecimal(t);
    bool ok = false;
    const double x = t.toDouble(&ok);
    if (t.isEmpty() || !ok || !Currency::quantiteAdmise(x))
        return false;
    texte = TauxTexte(x);
    if (valeur)
        *valeur = x;
    return true;
}

bool LireMontant(QString &texte, Currency *valeur)
{
    QString t = texte.trimmed();
    // The configured sign is tried first, then "€"; at most one of them is removed.
    for (const QString &signe : {SigneMonnaie(), QStringLiteral("€")}) {
        if (!signe.isEmpty() && t.endsWith(signe)) {
            t.chop(signe.size());
            break;
        }
    }
    t = normaliserDecimal(t);
    Currency m;
    // The value must be read by Currency::fromString and also lie within Currency's bounds before
    // texte is rewritten.
    if (t.isEmpty() || !Currency::fromString(t, m) || !m.dansLesBornes())
        return false;
    texte = MontantTexte(m);
    if (valeur)
        *valeur = m;
    return true;
}

// Strips every ending that matches, in turn, then picks the message. A readable, finite number
// beyond the quantity limit gets the first message. One within that limit but beyond the amount
// limit gets the second. Anything else is reported as not a number.
QString TexteNombreIncorrect(const QString &texte)
{
    QString t = texte.trimmed();
    for (const QString &fin : {QStringLiteral("%"), SigneMonnaie(), QStringLiteral("€")})
        if (!fin.isEmpty() && t.endsWith(fin))
            t.chop(fin.size());
    t = normaliserDecimal(t);
    bool lu = false;
    const double x = t.toDouble(&lu);
    if (lu && !t.isEmpty() && std::isfinite(x) && !Currency::quantiteAdmise(x))
        return QStringLiteral("« %1 » est trop grand.\r\nUn montant va jusqu'à 999 999 999,99 et une quantité jusqu'à "
                              "999 999 999,9999.")
            .arg(texte.trimmed());
    if (lu && !t.isEmpty() && std::isfinite(x) && !Currency::montantAdmis(x))
        return QStringLiteral("« %1 » est trop grand pour un montant.\r\nUn montant va jusqu'à 999 999 999,99.").arg(texte.trimmed());
    return QStringLiteral("« %1 » n'est pas un nombre.\r\nTapez des chiffres, avec une virgule ou un point pour "
                          "les décimales (par exemple 1 234,50).")
        .arg(texte.trimmed());
}

// Splits |n| into groups of three digits from the lowest and prepends each group's words and its
// scale word. The value is widened to int64 before negation, so the most negative qint32 is
// handled. Tens of 1, 7 and 9 lend ten to the units: 71 becomes t 6, u 11, "soixante et onze"; 17
// becomes "dix" then "sept".
QString MontantEnLettres(qint32 n)
{
    if (n == 0)
        return QStringLiteral(" Zéro");
    static const char *const unites[] = {"",     "un",    "deux",     "trois",    "quatre", "cinq",
                                         "six",  "sept",  "huit",     "neuf",     "dix",    "onze",
                                         "douze", "treize", "quatorze", "quinze", "seize"};
    static const char *const dizaines[] = {"", "", "vingt", "trente", "quarante", "cinquante",
                                           "soixante", "", "quatre-vingt"};
    static const char *const echelles[] = {"", "mille", "million", "milliard"};

    auto mot = [](const char *m) { return QChar(' ') + QString::fromUtf8(m); };
    const bool negatif = n < 0;
    std::int64_t reste = n;
    if (negatif)
        reste = -reste;
    QString resultat; // what is written so far, lowest groups last
    for (int echelle = 0; reste > 0; ++echelle, reste /= 1000) {
        const int groupe = static_cast<int>(reste % 1000);
        if (groupe == 0)
            continue;
        if (echelle > 0) {
            QString e = mot(echelles[echelle]);
            // Only million and milliard take a plural "s"; mille stays invariable.
            if (echelle >= 2 && groupe > 1)
                e += QChar('s');
            resultat.prepend(e);
            // "mille", never "un mille"; but "un million".
            if (echelle == 1 && groupe == 1)
                continue;
        }
        const int h = groupe / 100;
        int t = groupe % 100 / 10;
        int u = groupe % 10;
        if (t == 1 || t == 7 || t == 9) {
            --t;
            u += 10;
        }
        QString dizainesUnites;
        if (t >= 2) {
            dizainesUnites += mot(dizaines[t]);
            if (t < 8 && (u == 1 || u == 11))
                dizainesUnites += QStringLiteral(" et");
        }
        if (u > 16) {
            dizainesUnites += mot("dix");
            u -= 10;
        }
        if (u > 0)
            dizainesUnites += mot(unites[u]);
        // resultat is empty only for the lowest written group at the unit scale, because a higher
        // scale has already prepended its word. So the "s" of quatre-vingts and of plural cents
        // appears only when nothing follows: 80 gets it, 80 000 does not.
        if (resultat.isEmpty() && t == 8 && u == 0)
            dizainesUnites += QChar('s');
        QString centaines;
        if (h >= 2) {
            centaines = mot(unites[h]) + mot("cent");
            if (resultat.isEmpty() && dizainesUnites.isEmpty())
                centaines += QChar('s');
        } else if (h == 1) {
            centaines = mot("cent");
        }
        resultat.prepend(centaines + dizainesUnites);
    }
    if (negatif)
        return QStringLiteral(" Moins") + resultat;
    // Capitalises the first letter after the leading space; a negative result keeps only "Moins"
    // capitalised.
    if (resultat.size() > 1 && resultat[1] >= QChar('a') && resultat[1] <= QChar('z'))
        resultat[1] = resultat[1].toUpper();
    return resultat;
}
