/*
 * Reads result rows by column name through a name-to-position map built once, and converts each
 * QVariant to an integer, text, real, boolean, currency or date, with NULL giving the zero value.
 * A LigneSQL either owns a copied record with its own map, or borrows a query and a map shared by
 * every row of the walk. In the borrowed form the query and the map must outlive it, and each read
 * takes whatever row the query is on.
 */
#include "storage/LigneSQL.h"

ColonnesRequete::ColonnesRequete(const QSqlRecord &record)
{
    m_positions.reserve(record.count());
    for (int i = 0; i < record.count(); ++i) {
        // Keys are lower-cased, and the first field under a name keeps its slot: "Id" at 0 and
        // "ID" at 3 both map "id" to 0.
        const QString nom = record.fieldName(i).toLower();
        if (!m_positions.contains(nom))
            m_positions.insert(nom, i);
    }
}

int ColonnesRequete::Position(const QString &colonne) const
{
    return m_positions.value(colonne.toLower(), -1);
}

const std::vector<int> &ColonnesRequete::Positions(const void *cle, const std::function<std::vector<int>()> &calcul)
{
    // A linear scan that compares only the key's address, never what it points to.
    for (const auto &[c, positions] : m_memo)
        if (c == cle)
            return positions;
    // calcul runs only on the first request for a key, and later requests return the same stored
    // vector.
    m_memo.emplace_back(cle, calcul());
    return m_memo.back().second;
}

// m_colonnes points into m_propres, and the shared_ptr keeps that target alive in every copy of
// this row.
LigneSQL::LigneSQL(const QSqlRecord &record)
    : m_record(std::make_shared<QSqlRecord>(record)), m_propres(std::make_shared<ColonnesRequete>(record)),
      m_colonnes(m_propres.get())
{
}

LigneSQL::LigneSQL(const QSqlQuery &requete, ColonnesRequete &colonnes) : m_requete(&requete), m_colonnes(&colonnes)
{
}

QVariant LigneSQL::Valeur(int position) const
{
    if (position < 0)
        return QVariant();
    // In the query form the value comes from the query's current row, so it changes once the query
    // moves on.
    return m_requete ? m_requete->value(position) : m_record->value(position);
}

qint64 LigneSQL::Entier(const QVariant &v)
{
    if (v.isNull())
        return 0;
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    if (ok)
        return n;
    // A REAL or a numeric text still gives its whole part.
    return static_cast<qint64>(v.toDouble());
}

QString LigneSQL::Texte(const QVariant &v)
{
    if (v.isNull())
        return QString(QLatin1String(""));
    if (v.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(v.toByteArray());
    return v.toString();
}

double LigneSQL::Reel(const QVariant &v)
{
    if (v.isNull())
        return 0.0;
    if (v.typeId() == QMetaType::QString) {
        // Values typed by hand in other tools may use a comma.
        QString t = v.toString().trimmed();
        // "1,5" becomes "1.5" and gives 1.5; text that still does not parse gives 0.
        t.replace(QChar(','), QChar('.'));
        return t.toDouble();
    }
    return v.toDouble();
}

bool LigneSQL::Booleen(const QVariant &v)
{
    if (v.isNull())
        return false;
    const QString t = v.toString().trimmed();
    // "TRUE", " true " and "1" read true, as does an integer 1 through its text; "yes" or "2" read
    // false.
    return t.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0 || t == QStringLiteral("1");
}

Currency LigneSQL::Monnaie(const QVariant &v)
{
    if (v.isNull())
        return Currency();
    if (v.typeId() == QMetaType::QString) {
        Currency c;
        // Text that does not parse gives the zero amount, never a partial value.
        return Currency::fromString(v.toString(), c) ? c : Currency();
    }
    return Currency::fromDouble(v.toDouble());
}

TDateTime LigneSQL::Date(const QVariant &v)
{
    if (v.isNull())
        return TDateTime();
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
        return TDateTime(v.toDouble());
    return TDateTime::fromSqlText(v.toString());
}
