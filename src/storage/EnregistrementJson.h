#pragma once

#include "storage/Enregistrement.h"

#include <QJsonObject>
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
