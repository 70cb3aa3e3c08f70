#pragma once

#include "common/Currency.h"
#include "common/DateTime.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// Statement builders. Values never go into the statement text: each builder gives
// a text with "?" placeholders and the values to bind, in order. The values are
// already in their stored form (see the encoders below), so a dossier holds
// exactly what the original literal statements would have stored.

// A piece of SQL with the values bound to its placeholders.
struct ClauseSQL
{
    QString texte;
    QVariantList valeurs;

    ClauseSQL() = default;
    ClauseSQL(const char *t) : texte(QString::fromUtf8(t)) {}
    ClauseSQL(const QString &t, const QVariantList &v = {}) : texte(t), valeurs(v) {}

    bool isEmpty() const { return texte.isEmpty(); }
    ClauseSQL &operator+=(const ClauseSQL &autre);
    friend ClauseSQL operator+(ClauseSQL a, const ClauseSQL &b) { return a += b; }
    // The statement as literal SQL, for the diagnostic log; values of password
    // columns are masked by the callers that know them.
    QString enClair() const;
};

struct Assoc
{
    QString Champ;
    QVariant Valeur; // stored form, from one of the encoders
};
using arrayAssoc = QList<Assoc>;

void AjouterAssoc(arrayAssoc &liste, const QString &champ, const QVariant &valeur);
ClauseSQL RequeteInsert(const QString &table, const arrayAssoc &liste);
ClauseSQL RequeteUpdate(const QString &table, const arrayAssoc &liste, const ClauseSQL &condition);

using Conditions = QList<ClauseSQL>;
void AjouterCondition(Conditions &conditions, const ClauseSQL &texte);
// " WHERE ( a AND  b )", empty without conditions.
ClauseSQL ConstruireWhere(const Conditions &conditions);

// Value encoders: the stored form of each kind of value.
QVariant SQLEntier(qint64 valeur);
QVariant SQLBooleen(bool valeur);                  // 'true' / 'false' texts
QVariant SQLTexte(const QString &texte);
QVariant SQLTexteMultiligne(const QString &texte); // lines each ended by CR LF
QVariant SQLMonnaie(Currency valeur);              // REAL, four decimals at most
QVariant SQLMonnaie(double taux);                  // rates: rounded to four decimals first
QVariant SQLDate(TDateTime date);                  // 'yyyy-mm-dd'; zero date '1899-12-30'

// The literal text the original statements carried for a stored value (for logs).
QString LitteralSQL(const QVariant &valeur);

// Lists of whole numbers stored in one text column: decimal values joined by "|".
QString JoindreEntiers(const QList<qint64> &valeurs);
// Splits at "|" (a part in double quotes may hold "|"); an unreadable part gives `defaut`.
QList<qint64> DecouperEntiers(const QString &texte, qint64 defaut);
