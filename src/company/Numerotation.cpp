/*
 * Steps text counters kept in the company record by the last run of digits they contain, for
 * documents, clients and articles. compteur maps a document type to its counter field: types 2 and
 * 4 share one field, as do 8 and 16. Any other type yields an empty string or does nothing. Each
 * change is saved at once through Entreprise().Sauvegarder().
 */
#include "company/Numerotation.h"

#include "common/Messages.h"
#include "company/Entreprise.h"

namespace {

// Index of the rightmost digit, or -1 when there is none; both stepping functions then return the
// text unchanged.
int dernierChiffre(const QString &t)
{
    for (int i = static_cast<int>(t.size()) - 1; i >= 0; --i)
        if (t[i] >= QChar('0') && t[i] <= QChar('9'))
            return i;
    return -1;
}

bool estChiffre(QChar c)
{
    return c >= QChar('0') && c <= QChar('9');
}

QString *compteur(int typeFacture)
{
    auto &d = Entreprise().Data;
    switch (typeFacture) {
    case 1: return &d.DernierNumDevis;
    case 2: case 4: return &d.DernierNumFacture;
    case 8: case 16: return &d.DernierNumAvoir;
    case 32: return &d.DernierNumAcompte;
    default: return nullptr;
    }
}

// The counter moves only when forced or when numero is exactly the number that would be proposed
// next, so a different number typed by hand leaves it as it was. The comparison calls
// NumeroSuivant, so its error box can show here too.
void memoriser(QString &champ, const QString &numero, bool forcer)
{
    if (forcer || numero == NumeroSuivant(champ)) {
        champ = numero;
        Entreprise().Sauvegarder();
    }
}

} // namespace

QString NumeroSuivant(const QString &texte)
{
    QString t = texte;
    int i = dernierChiffre(t);
    if (i < 0)
        return t;
    // The carry moves leftwards through the digit run: "F0009A" turns index 4 to '0', then index 3
    // from '0' to '1', giving "F0010A".
    while (true) {
        if (t[i] != QChar('9')) {
            t[i] = QChar(t[i].unicode() + 1);
            return t;
        }
        t[i] = QChar('0');
        if (i == 0)
            return t; // the carry left the text: 999 gives 000
        --i;
        // A carry that reaches a letter stops with the zeros kept: "A9" gives "A0" and the
        // message.
        if (!estChiffre(t[i])) {
            MessageErreur(QStringLiteral("Attention le système de numérotation n'as pas réussi à créer un nouveau numéro, "
                                         "vérifier le paramétrage de votre numérotation !"),
                          QStringLiteral("Numérotation automatique"));
            return t;
        }
    }
}

QString NumeroPrecedent(const QString &texte)
{
    QString t = texte;
    int i = dernierChiffre(t);
    if (i < 0)
        return t;
    while (true) {
        if (t[i] != QChar('0')) {
            t[i] = QChar(t[i].unicode() - 1);
            return t;
        }
        t[i] = QChar('9');
        // The borrow stops at the start or at a non-digit with the nines kept: "A0" gives "A9"
        // silently, and "F0010A" gives "F0009A".
        if (i == 0 || !estChiffre(t[i - 1]))
            return t;
        --i;
    }
}

QString DernierNumero(int typeFacture)
{
    const QString *c = compteur(typeFacture);
    return c ? *c : QString();
}

QString ProchainNumero(int typeFacture)
{
    const QString *c = compteur(typeFacture);
    return c ? NumeroSuivant(*c) : QString();
}

void MemoriserNumero(int typeFacture, const QString &numero, bool forcer)
{
    if (QString *c = compteur(typeFacture))
        memoriser(*c, numero, forcer);
}

void DecrementerNumero(int typeFacture)
{
    if (QString *c = compteur(typeFacture)) {
        *c = NumeroPrecedent(*c);
        Entreprise().Sauvegarder();
    }
}

QString ProchainCodeClient()
{
    return NumeroSuivant(Entreprise().Data.DernierNumClient);
}

QString ProchainCodeArticle()
{
    return NumeroSuivant(Entreprise().Data.DernierNumArticle);
}

void MemoriserCodeClient(const QString &code, bool forcer)
{
    memoriser(Entreprise().Data.DernierNumClient, code, forcer);
}

void MemoriserCodeArticle(const QString &code, bool forcer)
{
    memoriser(Entreprise().Data.DernierNumArticle, code, forcer);
}
