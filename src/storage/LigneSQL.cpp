#include "storage/LigneSQL.h"

#include <QVariant>

namespace {

QVariant valeur(const QSqlRecord &r, const QString &colonne)
{
    const int i = r.indexOf(colonne);
    return i < 0 ? QVariant() : r.value(i);
}

} // namespace

bool LigneSQL::EstNul(const QString &colonne) const
{
    return valeur(m_record, colonne).isNull();
}

qint64 LigneSQL::Entier(const QString &colonne) const
{
    const QVariant v = valeur(m_record, colonne);
    if (v.isNull())
        return 0;
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    if (ok)
        return n;
    // A REAL or a numeric text still gives its whole part.
    return static_cast<qint64>(v.toDouble());
}

QString LigneSQL::Texte(const QString &colonne) const
{
    const QVariant v = valeur(m_record, colonne);
    if (v.isNull())
        return QString(QLatin1String(""));
    if (v.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(v.toByteArray());
    return v.toString();
}

double LigneSQL::Reel(const QString &colonne) const
{
    const QVariant v = valeur(m_record, colonne);
    if (v.isNull())
        return 0.0;
    if (v.typeId() == QMetaType::QString) {
        // Values typed by hand in other tools may use a comma.
        QString t = v.toString().trimmed();
        t.replace(QChar(','), QChar('.'));
        return t.toDouble();
    }
    return v.toDouble();
}

bool LigneSQL::Booleen(const QString &colonne) const
{
    const QVariant v = valeur(m_record, colonne);
    if (v.isNull())
        return false;
    const QString t = v.toString().trimmed();
    return t.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0 || t == QStringLiteral("1");
}

Currency LigneSQL::Monnaie(const QString &colonne) const
{
    const QVariant v = valeur(m_record, colonne);
    if (v.isNull())
        return Currency();
    if (v.typeId() == QMetaType::QString) {
        Currency c;
        return Currency::fromString(v.toString(), c) ? c : Currency();
    }
    return Currency::fromDouble(v.toDouble());
}

TDateTime LigneSQL::Date(const QString &colonne) const
{
    const QVariant v = valeur(m_record, colonne);
    if (v.isNull())
        return TDateTime();
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
        return TDateTime(v.toDouble());
    return TDateTime::fromSqlText(v.toString());
}
