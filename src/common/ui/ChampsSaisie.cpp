/*
 * Keeps the typing limit of an edit box in a dynamic property, so the box's max length can be
 * widened for a longer stored text without losing that limit. The other helpers build the number
 * warning and date boxes.
 */
#include "common/ui/ChampsSaisie.h"

#include "common/Messages.h"
#include "common/Nombres.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QValidator>
#include <QVariant>

namespace {

constexpr const char *ProprieteLongueur = "longueurSaisie";
// Used when no positive length is given, and when a box was never limited.
constexpr int SansLimite = 32767; // QLineEdit's own default

} // namespace

void LimiterSaisie(QLineEdit *champ, int longueur)
{
    const int limite = longueur > 0 ? longueur : SansLimite;
    champ->setProperty(ProprieteLongueur, limite);
    // The max length never falls below the text already shown: setMaxLength would otherwise cut
    // it.
    champ->setMaxLength(qMax(limite, static_cast<int>(champ->text().size())));
}

void AfficherTexte(QLineEdit *champ, const QString &texte)
{
    const QVariant limite = champ->property(ProprieteLongueur);
    const int longueur = limite.isValid() ? limite.toInt() : SansLimite;
    // Example: limit 20 and a 25-character stored text give max length 25; a later 8-character
    // text brings it back to 20.
    champ->setMaxLength(qMax(longueur, static_cast<int>(texte.size())));
    // A validator may rewrite what it is given (upper case); a stored value is shown as it is.
    const QValidator *validateur = champ->validator();
    if (validateur)
        champ->setValidator(nullptr);
    champ->setText(texte);
    if (validateur)
        champ->setValidator(validateur);
}

void SignalerNombreIncorrect(const QString &texte)
{
    MessageAvertissement(QStringLiteral("Saisie incorrecte"), TexteNombreIncorrect(texte));
}

QDateEdit *ChampDate(const QString &nom, QWidget *parent)
{
    auto *d = new QDateEdit(parent);
    d->setObjectName(nom);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    return d;
}
