/*
 * Hashes and checks dossier passwords with PBKDF2-HMAC-SHA256 through OpenSSL. HacherMotDePasse
 * draws a fresh salt and builds the prefixed string. MotDePasseCorrespond splits that string back
 * into its iteration count, salt and hash, derives the key again with the stored count and
 * compares the two in constant time. Both go through deriver.
 */
#include "app/MotDePasse.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <QStringList>

#include <openssl/crypto.h>
#include <openssl/evp.h>

namespace {

const QString Prefixe = QStringLiteral("pbkdf2-sha256$");
// The count is written into each hash, so changing it here still lets older hashes be checked with
// their own count.
constexpr int Iterations = 120000;
constexpr int LongueurSel = 16;
constexpr int LongueurCle = 32;

QByteArray deriver(const QString &motDePasse, const QByteArray &sel, int iterations)
{
    const QByteArray mot = motDePasse.toUtf8();
    QByteArray cle(LongueurCle, '\0');
    // When OpenSSL fails, an empty array comes back, and MotDePasseCorrespond treats that as a
    // mismatch.
    if (PKCS5_PBKDF2_HMAC(mot.constData(), static_cast<int>(mot.size()), reinterpret_cast<const unsigned char *>(sel.constData()),
                          static_cast<int>(sel.size()), iterations, EVP_sha256(), LongueurCle,
                          reinterpret_cast<unsigned char *>(cle.data()))
        != 1)
        return {};
    return cle;
}

} // namespace

bool EstMotDePasseHache(const QString &stocke)
{
    return stocke.startsWith(Prefixe);
}

QString HacherMotDePasse(const QString &motDePasse)
{
    // An empty password gives an empty string, not a hash.
    if (motDePasse.isEmpty())
        return {};
    QByteArray sel(LongueurSel, '\0');
    // The 16 salt bytes are filled as four 32-bit words from the system generator; 16 is a
    // multiple of 4, so the range ends exactly at the buffer's end.
    QRandomGenerator::system()->generate(reinterpret_cast<quint32 *>(sel.data()),
                                         reinterpret_cast<quint32 *>(sel.data() + sel.size()));
    const QByteArray cle = deriver(motDePasse, sel, Iterations);
    return Prefixe + QString::number(Iterations) + QChar('$') + QString::fromLatin1(sel.toBase64()) + QChar('$')
        + QString::fromLatin1(cle.toBase64());
}

bool MotDePasseCorrespond(const QString &saisi, const QString &stocke)
{
    if (!EstMotDePasseHache(stocke))
        return saisi == stocke; // written in clear by an earlier version
    // For example, "pbkdf2-sha256$120000$<salt>$<hash>" leaves three parts once the prefix is
    // removed; any other number of parts is refused.
    const QStringList parties = stocke.mid(Prefixe.size()).split(QChar('$'));
    if (parties.size() != 3)
        return false;
    bool ok = false;
    const int iterations = parties[0].toInt(&ok);
    if (!ok || iterations < 1)
        return false;
    const QByteArray sel = QByteArray::fromBase64(parties[1].toLatin1());
    const QByteArray attendu = QByteArray::fromBase64(parties[2].toLatin1());
    const QByteArray cle = deriver(saisi, sel, iterations);
    // The size check comes first so that CRYPTO_memcmp reads both buffers within bounds; the
    // comparison takes the same time wherever the bytes differ.
    return !cle.isEmpty() && cle.size() == attendu.size()
        && CRYPTO_memcmp(cle.constData(), attendu.constData(), static_cast<size_t>(cle.size())) == 0;
}
