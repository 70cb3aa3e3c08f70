// The readers of typed and imported numbers: amounts, rates and quantities.
#include "common/Currency.h"
#include "common/Nombres.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString texte = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    Currency c;
    if (Currency::fromString(texte, c))
        (void)c.toSqlText();
    QString t = texte;
    Currency m;
    // What a field accepts stays within the bounds, and the text it shows reads again.
    if (LireMontant(t, &m) && (!m.dansLesBornes() || !LireMontant(t)))
        std::abort();
    t = texte;
    double x = 0;
    if (LireTaux(t, &x) && !Currency::quantiteAdmise(x))
        std::abort();
    (void)TexteNombreIncorrect(texte);
    return 0;
}
