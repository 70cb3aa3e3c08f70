#pragma once

#include "common/Currency.h"
#include "common/DateTime.h"

#include <QSqlRecord>
#include <QString>

// Reads one result row by column name. An absent column or a NULL reads as
// 0, an empty text, false or the zero date.
class LigneSQL
{
public:
    explicit LigneSQL(const QSqlRecord &record) : m_record(record) {}

    qint64 Entier(const QString &colonne) const;
    QString Texte(const QString &colonne) const;
    double Reel(const QString &colonne) const;
    // 'true' reads true; 'false', empty or NULL read false (1 also reads true).
    bool Booleen(const QString &colonne) const;
    Currency Monnaie(const QString &colonne) const;
    TDateTime Date(const QString &colonne) const;
    bool EstNul(const QString &colonne) const;

private:
    QSqlRecord m_record;
};
