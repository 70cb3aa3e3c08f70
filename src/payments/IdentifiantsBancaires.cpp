/*
 * Splits, joins and checks the RIB and IBAN texts stored with "-" between their parts. DecouperRIB
 * and DecouperIBAN fill a window's boxes, JoindreRIB and JoindreIBAN rebuild a text from them, and
 * RecomposerRIB and RecomposerIBAN compare the boxes with a fresh split of the stored text so that
 * an unedited value is written back unchanged. ControlerRIB reads the parts either way, turns
 * bank, branch and key into their leading digits and the account into a number, and checks the key
 * modulo 97.
 */
#include "payments/IdentifiantsBancaires.h"

#include <QStringList>
#include <optional>

PartiesIdentifiant DecouperIdentifiant(const QString &texte)
{
    PartiesIdentifiant p;
    const QStringList morceaux = texte.split(QChar('-'));
    for (qsizetype i = 0; i < morceaux.size() && i < 4; ++i)
        p.partie[i] = morceaux[i];
    return p;
}

namespace {

constexpr qsizetype LongueurRIB = 23;

// A 23-character RIB without separators: 5 + 5 + 11 + 2 characters.
PartiesIdentifiant partiesRIBColle(const QString &rib)
{
    PartiesIdentifiant p;
    p.partie[0] = rib.mid(0, 5);
    p.partie[1] = rib.mid(5, 5);
    p.partie[2] = rib.mid(10, 11);
    p.partie[3] = rib.mid(21, 2);
    return p;
}

bool estRIBColle(const QString &rib)
{
    // A 23-character text holding a "-" is split at its separators instead.
    return !rib.contains(QChar('-')) && rib.size() == LongueurRIB;
}

} // namespace

void DecouperRIB(const QString &rib, QString &codeBanque, QString &codeGuichet, QString &numCompte, QString &cleRib)
{
    PartiesIdentifiant p;
    if (estRIBColle(rib)) {
        p = partiesRIBColle(rib);
    } else {
        const QStringList morceaux = rib.split(QChar('-'));
        // Unlike DecouperIdentifiant, pieces after the third are joined back into the key, so
        // "1-2-3-4-5" gives key "4-5" and JoindreRIB returns the same text.
        for (qsizetype i = 0; i < morceaux.size() && i < 3; ++i)
            p.partie[i] = morceaux[i];
        if (morceaux.size() > 3)
            p.partie[3] = morceaux.mid(3).join(QChar('-'));
    }
    codeBanque = p.partie[0];
    codeGuichet = p.partie[1];
    numCompte = p.partie[2];
    cleRib = p.partie[3];
}

void DecouperIBAN(const QString &iban, QString &debut, QString &reste)
{
    // Only the first "-" cuts: "FR76-3000-1" gives "FR76" and "3000-1".
    const qsizetype tiret = iban.indexOf(QChar('-'));
    if (tiret < 0) {
        debut = iban.left(4);
        reste = iban.mid(4);
    } else {
        debut = iban.left(tiret);
        reste = iban.mid(tiret + 1);
    }
}

QString JoindreRIB(const QString &codeBanque, const QString &codeGuichet, const QString &numCompte, const QString &cleRib)
{
    // Empty inner parts keep their separators ("1--3-4"), so DecouperRIB gives the same boxes
    // back.
    if (codeBanque.isEmpty() && codeGuichet.isEmpty() && numCompte.isEmpty() && cleRib.isEmpty())
        return QString();
    return QStringList{codeBanque, codeGuichet, numCompte, cleRib}.join(QChar('-'));
}

QString JoindreIBAN(const QString &debut, const QString &reste)
{
    if (debut.isEmpty() && reste.isEmpty())
        return QString();
    return debut + QChar('-') + reste;
}

QString RecomposerRIB(const QString &stocke, const QString &codeBanque, const QString &codeGuichet,
                      const QString &numCompte, const QString &cleRib)
{
    QString b, g, c, k;
    DecouperRIB(stocke, b, g, c, k);
    // Comparing with the split rather than with the joined boxes keeps a RIB stored without "-" in
    // that form while its boxes are unedited.
    if (b == codeBanque && g == codeGuichet && c == numCompte && k == cleRib)
        return stocke;
    return JoindreRIB(codeBanque, codeGuichet, numCompte, cleRib);
}

QString RecomposerIBAN(const QString &stocke, const QString &debut, const QString &reste)
{
    QString d, r;
    DecouperIBAN(stocke, d, r);
    if (d == debut && r == reste)
        return stocke;
    return JoindreIBAN(debut, reste);
}

QString RIBSansSeparateur(const QString &codeBanque, const QString &codeGuichet, const QString &numCompte,
                          const QString &cleRib)
{
    // No length or content check; the parts are concatenated as given.
    return codeBanque + codeGuichet + numCompte + cleRib;
}

namespace {

// The leading digits as a number (0 when there is none); nothing when too large.
std::optional<qint64> chiffresDeTete(const QString &texte)
{
    qsizetype n = 0;
    while (n < texte.size() && texte[n] >= QChar('0') && texte[n] <= QChar('9'))
        ++n;
    // A part starting with a non-digit counts as 0, so "AB12" reads 0 and "12AB" reads 12.
    if (n == 0)
        return 0;
    bool ok = false;
    const qint64 v = texte.left(n).toLongLong(&ok);
    // toLongLong fails past the qint64 range, and the RIB is then rejected.
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

// Letters of an account number stand for digits: A, J = 1; B, K, S = 2; … I, R, Z = 9.
QChar chiffreDeLettre(QChar c)
{
    static const char *const groupes[9] = {"AJ", "BKS", "CLT", "DMU", "ENV", "FOW", "GPX", "HQY", "IRZ"};
    // Lower case is accepted through toUpper; a character outside Latin-1 becomes 0, skips the
    // search and gives a null QChar.
    const char lettre = c.toUpper().toLatin1();
    for (int i = 0; i < 9 && lettre != 0; ++i)
        for (const char *g = groupes[i]; *g; ++g)
            if (*g == lettre)
                return QChar('1' + i);
    return QChar();
}

std::optional<qint64> numeroCompte(const QString &compte)
{
    bool ok = false;
    // A fully numeric account is read directly.
    qint64 v = compte.toLongLong(&ok);
    if (ok)
        return v;
    QString chiffres;
    for (const QChar c : compte) {
        // The range test keeps ASCII digits only, since isDigit also accepts the digits of other
        // scripts.
        if (c.isDigit() && c.unicode() < 128) {
            chiffres += c;
            continue;
        }
        const QChar d = chiffreDeLettre(c);
        if (d.isNull())
            return std::nullopt; // neither digit nor letter of the table
        chiffres += d;
    }
    // Example: "12A" becomes "121", read as 121.
    v = chiffres.toLongLong(&ok);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

} // namespace

bool ControlerRIB(const QString &rib)
{
    const PartiesIdentifiant p = estRIBColle(rib) ? partiesRIBColle(rib) : DecouperIdentifiant(rib);
    // Any empty part fails the check.
    for (const QString &partie : p.partie)
        if (partie.isEmpty())
            return false;

    const auto banque = chiffresDeTete(p.partie[0]);
    const auto guichet = chiffresDeTete(p.partie[1]);
    const auto cle = chiffresDeTete(p.partie[3]);
    const auto compte = numeroCompte(p.partie[2]);
    if (!banque || !guichet || !cle || !compte)
        return false;

    // A sum of 64-bit integers; overlong parts wrap around instead of failing.
    const auto somme = static_cast<qint64>(89ULL * static_cast<quint64>(*banque) + 15ULL * static_cast<quint64>(*guichet)
                                           + 3ULL * static_cast<quint64>(*compte));
    // Worked example: bank 1, branch 1, account 1 give 89 + 15 + 3 = 107, and 107 % 97 = 10, so
    // only key 87 passes; a sum divisible by 97 asks for key 97.
    return *cle == 97 - (somme % 97);
}
