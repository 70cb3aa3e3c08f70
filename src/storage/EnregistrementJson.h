#pragma once

#include "common/Textes.h"
#include "storage/Enregistrement.h"

#include <QDate>
#include <QJsonObject>
#include <QJsonValue>
#include <cmath>
#include <functional>
#include <limits>

// A record as JSON, one member per column: texts as strings, flags as Booleans,
// numbers and money as numbers, dates as "yyyy-mm-dd" (empty for none); secret
// columns are masked. `nom` renames a column where its field is named otherwise.
template<class D>
QJsonObject EnregistrementEnJson(const D &data, const std::vector<Colonne<D>> &colonnes,
                                 const std::function<QString(const char *)> &nom = {})
{
    QJsonObject o;
    for (const auto &c : colonnes) {
        const QString cle = nom ? nom(c.nom) : QString::fromLatin1(c.nom);
        if (c.encodage == Encodage::Secret) {
            o.insert(cle, QStringLiteral("********"));
            continue;
        }
        std::visit(
            [&](auto membre) {
                using T = std::decay_t<decltype(data.*membre)>;
                const T &v = data.*membre;
                if constexpr (std::is_same_v<T, QString> || std::is_same_v<T, bool> || std::is_same_v<T, double>)
                    o.insert(cle, v);
                else if constexpr (std::is_same_v<T, Currency>)
                    o.insert(cle, v.toDouble());
                else if constexpr (std::is_same_v<T, TDateTime>)
                    o.insert(cle, v.isZero() ? QString() : v.toSqlText());
                else
                    o.insert(cle, static_cast<qint64>(v));
            },
            c.membre);
    }
    return o;
}

// Sets the column `nom` of a record from a JSON value of the matching kind (dates as
// "yyyy-mm-dd" or "dd/mm/yyyy", money as a number or a decimal text). False, with the
// reason in French, for an unknown column, a value of the wrong kind, or a number beyond
// what a user may enter ("Montant trop grand pour PrixUnitaire."; `champ` names the field
// as the caller knows it, the column by default). Texts lose their control characters.
template<class D>
bool DefinirDepuisJson(D &data, const std::vector<Colonne<D>> &colonnes, const QString &nom, const QJsonValue &valeur,
                       QString &erreur, const QString &champ = {})
{
    const Colonne<D> *colonne = nullptr;
    for (const auto &c : colonnes)
        if (QLatin1String(c.nom) == nom)
            colonne = &c;
    if (!colonne) {
        erreur = QStringLiteral("champ inconnu « %1 ».").arg(nom);
        return false;
    }
    bool ok = true;
    QString tropGrand;
    const QString libelle = champ.isEmpty() ? nom : champ;
    std::visit(
        [&](auto membre) {
            using T = std::decay_t<decltype(data.*membre)>;
            T &v = data.*membre;
            if constexpr (std::is_same_v<T, QString>) {
                ok = valeur.isString();
                if (ok)
                    v = SansCaracteresDeControle(valeur.toString());
            } else if constexpr (std::is_same_v<T, bool>) {
                ok = valeur.isBool();
                if (ok)
                    v = valeur.toBool();
            } else if constexpr (std::is_same_v<T, double>) {
                // Quantities, rates and discounts share the bound of quantities.
                ok = valeur.isDouble() && std::isfinite(valeur.toDouble());
                if (ok && !Currency::quantiteAdmise(valeur.toDouble())) {
                    ok = false;
                    tropGrand = nom.contains(QLatin1String("Quantite")) ? QStringLiteral("Quantité trop grande pour %1.")
                                                                        : QStringLiteral("Nombre trop grand pour %1.");
                }
                if (ok)
                    v = valeur.toDouble();
            } else if constexpr (std::is_same_v<T, Currency>) {
                Currency c;
                if (valeur.isDouble()) {
                    ok = Currency::montantAdmis(valeur.toDouble());
                    if (ok)
                        c = Currency::fromDouble(valeur.toDouble());
                    else if (std::isfinite(valeur.toDouble()))
                        tropGrand = QStringLiteral("Montant trop grand pour %1.");
                } else {
                    ok = valeur.isString() && Currency::fromString(valeur.toString(), c);
                    if (ok && !c.dansLesBornes()) {
                        ok = false;
                        tropGrand = QStringLiteral("Montant trop grand pour %1.");
                    }
                }
                if (ok)
                    v = c;
            } else if constexpr (std::is_same_v<T, TDateTime>) {
                const QString t = valeur.toString();
                QDate d = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
                if (!d.isValid())
                    d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
                ok = valeur.isString() && (d.isValid() || t.isEmpty());
                if (ok)
                    v = t.isEmpty() ? TDateTime() : TDateTime::fromDate(d);
            } else {
                // Whole numbers within 2^53, so that the conversion is defined and exact.
                const double x = valeur.toDouble();
                ok = valeur.isDouble() && std::isfinite(x) && std::fabs(x) <= 9007199254740992.0
                     && x == static_cast<double>(static_cast<qint64>(x));
                if (ok && (static_cast<qint64>(x) < std::numeric_limits<T>::min() || static_cast<qint64>(x) > std::numeric_limits<T>::max()))
                    ok = false;
                if (ok)
                    v = static_cast<T>(x);
            }
        },
        colonne->membre);
    if (!ok)
        erreur = tropGrand.isEmpty() ? QStringLiteral("valeur refusée pour %1.").arg(libelle) : tropGrand.arg(libelle);
    return ok;
}
