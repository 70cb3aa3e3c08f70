/*
 * Converts characters to and from Windows-1252 bytes through the 32-entry table for bytes
 * 0x80–0x9F, and builds normalised text on top of it. Searches compare text after accent stripping
 * and lower-casing. Ledger accounts go through MajusculesSansAccents, which maps each character to
 * its byte and then through a 256-entry upper-case table. Control-character removal and
 * RTF-to-plain-text round out the helpers.
 */
#include "common/Textes.h"

#include "common/RTF.h"

#include <array>

namespace {

// Windows-1252 bytes 0x80–0x9F; the other bytes are their own code points.
constexpr std::array<char16_t, 32> zone80 = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The ledger-account table, indexed by Windows-1252 byte, giving a character.
std::array<char16_t, 256> tableMajuscules()
{
    // Each entry starts as the character of its own byte, so any byte not overridden below maps to
    // itself (for example ×, ß, ÷ and the digits).
    std::array<char16_t, 256> t{};
    for (int i = 0; i < 256; ++i)
        t[i] = CaractereWindows1252(static_cast<unsigned char>(i)).unicode();
    // Lower-case ASCII moves down by 32: 'e' (101) becomes 69, 'E'.
    for (int i = 'a'; i <= 'z'; ++i)
        t[i] = static_cast<char16_t>(i - 32);
    // Fills the inclusive byte range from de to a with one letter; plage(192, 197, u'A') covers À
    // through Å.
    auto plage = [&t](int de, int a, char16_t c) {
        for (int i = de; i <= a; ++i)
            t[i] = c;
    };
    plage(192, 197, u'A');
    plage(224, 229, u'A');
    plage(199, 199, u'C');
    plage(231, 231, u'C');
    plage(200, 203, u'E');
    plage(232, 235, u'E');
    plage(204, 207, u'I');
    plage(236, 239, u'I');
    plage(208, 208, u'D');
    plage(240, 240, u'D');
    plage(209, 209, u'N');
    plage(241, 241, u'N');
    plage(210, 214, u'O');
    plage(216, 216, u'O');
    plage(242, 246, u'O');
    plage(248, 248, u'O');
    plage(217, 220, u'U');
    plage(249, 252, u'U');
    // Byte 159 is Ÿ and 255 is ÿ, so both forms of Y with diaeresis end as plain Y.
    for (int i : {221, 253, 255, 159})
        t[i] = u'Y';
    t[230] = 0x00C6; // æ → Æ
    t[254] = 0x00DE; // þ → Þ
    // Bytes 138 and 154 are Š and š; 142 and 158 are Ž and ž.
    t[138] = t[154] = u'S';
    t[142] = t[158] = u'Z';
    t[156] = 0x0152; // œ → Œ
    t[173] = u'*';   // soft hyphen
    return t;
}

} // namespace

int OctetWindows1252(QChar c)
{
    const char16_t u = c.unicode();
    // ASCII and U+00A0–U+00FF share their values with their byte, so the code point is returned
    // unchanged.
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return u;
    // Linear search of the 32 entries; € (U+20AC) is entry 0 and gives 0x80. Any other
    // U+0080–U+009F code point not in the table gives -1.
    for (std::size_t i = 0; i < zone80.size(); ++i) {
        if (zone80[i] == u)
            return static_cast<int>(0x80 + i);
    }
    return -1;
}

QChar CaractereWindows1252(unsigned char octet)
{
    // Only 0x80–0x9F need the table; 0x80 gives zone80[0], U+20AC.
    return octet >= 0x80 && octet < 0xA0 ? QChar(zone80[octet - 0x80]) : QChar(octet);
}

QString SansAccents(const QString &texte)
{
    QString s = texte;
    // Each character is replaced by a single one in the copy, so the length never changes.
    for (QChar &c : s) {
        switch (c.unicode()) {
        case u'À': case u'Â': case u'Ä': c = QChar('A'); break;
        case u'È': case u'É': case u'Ê': case u'Ë': c = QChar('E'); break;
        case u'Î': case u'Ï': c = QChar('I'); break;
        case u'Ô': case u'Ö': c = QChar('O'); break;
        case u'Ù': case u'Û': case u'Ü': c = QChar('U'); break;
        case u'à': case u'â': case u'ä': c = QChar('a'); break;
        case u'è': case u'é': case u'ê': case u'ë': c = QChar('e'); break;
        case u'î': case u'ï': c = QChar('i'); break;
        case u'ô': case u'ö': c = QChar('o'); break;
        case u'ù': case u'û': case u'ü': c = QChar('u'); break;
        case u'ÿ': c = QChar('y'); break;
        case u'Ÿ': c = QChar('Y'); break;
        default: break;
        }
    }
    return s;
}

QString Minuscules(const QString &texte)
{
    QString s = texte;
    for (QChar &c : s) {
        const char16_t u = c.unicode();
        // × and ß move too (to ÷ and ÿ): both sides of a search go through the same map.
        if ((u >= u'A' && u <= u'Z') || (u >= 0xC0 && u <= 0xDF))
            c = QChar(static_cast<char16_t>(u + 32));
    }
    return s;
}

QString NormaliserRecherche(const QString &texte)
{
    return Minuscules(SansAccents(texte));
}

QString MajusculesSansAccents(const QString &texte)
{
    // The table is built once, on the first call; the language makes that initialisation happen
    // only once even across threads.
    static const std::array<char16_t, 256> table = tableMajuscules();
    QString s = texte;
    for (QChar &c : s) {
        // Characters with no byte (-1) are left untouched.
        const int octet = OctetWindows1252(c);
        if (octet >= 0)
            c = QChar(table[static_cast<std::size_t>(octet)]);
    }
    return s;
}

QString TexteBrutRTF(const QString &rtf)
{
    return EstRTF(rtf) ? TexteRTF(rtf) : rtf;
}

QString SansCaracteresDeControle(const QString &texte)
{
    QString r;
    r.reserve(texte.size());
    // Only code points below 0x20 are tested, so DEL and U+0080–U+009F pass through.
    for (const QChar c : texte)
        if (c.unicode() >= 0x20 || c == QChar('\t') || c == QChar('\r') || c == QChar('\n'))
            r += c;
    return r;
}
