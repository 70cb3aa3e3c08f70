#pragma once

#include "storage/Enregistrement.h"

#include <QDate>
#include <QJsonObject>
#include <QJsonValue>
#include <functional>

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
// reason in French, for an unknown column or a value of the wrong kind.
template<class D>
bool DefinirDepuisJson(D &data, const std::vector<Colonne<D>> &colonnes, const QString &nom, const QJsonValue &valeur,
                       QString &erreur)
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
    std::visit(
        [&](auto membre) {
            using T = std::decay_t<decltype(data.*membre)>;
            T &v = data.*membre;
            if constexpr (std::is_same_v<T, QString>) {
                ok = valeur.isString();
                if (ok)
                    v = valeur.toString();
            } else if constexpr (std::is_same_v<T, bool>) {
                ok = valeur.isBool();
                if (ok)
                    v = valeur.toBool();
            } else if constexpr (std::is_same_v<T, double>) {
                ok = valeur.isDouble();
                if (ok)
                    v = valeur.toDouble();
            } else if constexpr (std::is_same_v<T, Currency>) {
                Currency c;
                ok = valeur.isDouble() ? (c = Currency::fromDouble(valeur.toDouble()), true)
                                       : valeur.isString() && Currency::fromString(valeur.toString(), c);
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
                const double x = valeur.toDouble();
                ok = valeur.isDouble() && x == static_cast<double>(static_cast<qint64>(x));
                if (ok)
                    v = static_cast<T>(x);
            }
        },
        colonne->membre);
    if (!ok)
        erreur = QStringLiteral("valeur refusée pour %1.").arg(nom);
    return ok;
}
