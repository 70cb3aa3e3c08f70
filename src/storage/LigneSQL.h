#pragma once

#include "common/Currency.h"
#include "common/DateTime.h"

#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

// The columns of one result set, looked up by name once for the whole walk: reading a
// row by name through QSqlRecord copies every field and scans them for each value,
// which on a list of a large dossier costs more than the database itself.
class ColonnesRequete
{
public:
    explicit ColonnesRequete(const QSqlRecord &record);

    // Position of a column, -1 when absent; names compare without regard to case and
    // the first of two equal names wins, as QSqlRecord::indexOf does.
    int Position(const QString &colonne) const;
    // Positions computed once per result set for a given list of columns (`cle` names
    // the list, e.g. its address).
    const std::vector<int> &Positions(const void *cle, const std::function<std::vector<int>()> &calcul);

private:
    QHash<QString, int> m_positions;
    std::deque<std::pair<const void *, std::vector<int>>> m_memo; // grows without moving what was handed out
};

// Reads one result row by column name. An absent column or a NULL reads as
// 0, an empty text, false or the zero date.
class LigneSQL
{
public:
    // A row of its own (a copy of the record).
    explicit LigneSQL(const QSqlRecord &record);
    // The current row of a query being walked, its columns looked up once for all rows.
    LigneSQL(const QSqlQuery &requete, ColonnesRequete &colonnes);

    qint64 Entier(const QString &colonne) const { return Entier(Valeur(colonne)); }
    QString Texte(const QString &colonne) const { return Texte(Valeur(colonne)); }
    double Reel(const QString &colonne) const { return Reel(Valeur(colonne)); }
    // 'true' reads true; 'false', empty or NULL read false (1 also reads true).
    bool Booleen(const QString &colonne) const { return Booleen(Valeur(colonne)); }
    Currency Monnaie(const QString &colonne) const { return Monnaie(Valeur(colonne)); }
    TDateTime Date(const QString &colonne) const { return Date(Valeur(colonne)); }
    bool EstNul(const QString &colonne) const { return Valeur(colonne).isNull(); }

    // By position (-1: absent, read as NULL).
    QVariant Valeur(int position) const;
    QVariant Valeur(const QString &colonne) const { return Valeur(m_colonnes->Position(colonne)); }
    ColonnesRequete &Colonnes() const { return *m_colonnes; }

    // The same readings of a value already fetched.
    static qint64 Entier(const QVariant &v);
    static QString Texte(const QVariant &v);
    static double Reel(const QVariant &v);
    static bool Booleen(const QVariant &v);
    static Currency Monnaie(const QVariant &v);
    static TDateTime Date(const QVariant &v);

private:
    std::shared_ptr<QSqlRecord> m_record;         // a row of its own, or
    const QSqlQuery *m_requete = nullptr;         // the current row of a query
    std::shared_ptr<ColonnesRequete> m_propres;   // the columns of a row of its own
    ColonnesRequete *m_colonnes = nullptr;
};
