/*
 * Builds parameterised SQL clauses and turns values into their stored form. A ClauseSQL keeps its
 * text with "?" placeholders next to a list of values, and every builder appends to both in step,
 * so the nth "?" binds the nth value. enClair turns a clause back into literal SQL for the
 * diagnostic log through LitteralSQL. Lists of whole numbers are packed into one text column by
 * JoindreEntiers and read back by DecouperEntiers.
 */
#include "storage/GlobalSQL.h"

#include <QRegularExpression>
#include <cmath>

ClauseSQL &ClauseSQL::operator+=(const ClauseSQL &autre)
{
    texte += autre.texte;
    valeurs += autre.valeurs;
    return *this;
}

// Each "?" outside single quotes takes the literal of the next value, and a "?" past the last
// value stays as it is. A doubled '' flips the quote state twice, so it leaves it unchanged.
QString ClauseSQL::enClair() const
{
    QString resultat;
    int n = 0;
    bool dansTexte = false;
    for (const QChar c : texte) {
        // Example: "a = '?' and b = ?" with the single value 5 gives "a = '?' and b = 5".
        if (c == QChar('\''))
            dansTexte = !dansTexte;
        if (c == QChar('?') && !dansTexte && n < valeurs.size())
            resultat += LitteralSQL(valeurs.at(n++));
        else
            resultat += c;
    }
    return resultat;
}

void AjouterAssoc(arrayAssoc &liste, const QString &champ, const QVariant &valeur)
{
    liste.append(Assoc{champ, valeur});
}

ClauseSQL RequeteInsert(const QString &table, const arrayAssoc &liste)
{
    QStringList noms;
    QStringList marques;
    QVariantList valeurs;
    for (const Assoc &a : liste) {
        noms << a.Champ;
        marques << QStringLiteral("?");
        valeurs << a.Valeur;
    }
    // Example: the pairs Nom and Ville on CLIENT give "Insert Into CLIENT (Nom,Ville) values
    // (?,?);" with the two values in that order.
    return ClauseSQL(QStringLiteral("Insert Into ") + table + QStringLiteral(" (") + noms.join(QChar(','))
                         + QStringLiteral(") values (") + marques.join(QChar(',')) + QStringLiteral(");"),
                     valeurs);
}

ClauseSQL RequeteUpdate(const QString &table, const arrayAssoc &liste, const ClauseSQL &condition)
{
    // Example: Nom and Ville with the condition "Id = 3" give "Update CLIENT set Nom = ? , Ville =
    // ? where Id = 3". The values of the condition come after those of the set list, as its
    // placeholders do.
    ClauseSQL r(QStringLiteral("Update ") + table + QStringLiteral(" set "));
    for (qsizetype i = 0; i < liste.size(); ++i) {
        if (i > 0)
            r.texte += QStringLiteral(", ");
        r.texte += liste[i].Champ + QStringLiteral(" = ? ");
        r.valeurs << liste[i].Valeur;
    }
    // With an empty condition, no where clause is added and the update reaches every row.
    if (!condition.isEmpty())
        r += ClauseSQL(QStringLiteral("where ")) + condition;
    return r;
}

void AjouterCondition(Conditions &conditions, const ClauseSQL &texte)
{
    if (!texte.isEmpty())
        conditions.append(texte);
}

ClauseSQL ConstruireWhere(const Conditions &conditions)
{
    if (conditions.isEmpty())
        return {};
    ClauseSQL r(QStringLiteral(" WHERE ("));
    for (qsizetype i = 0; i < conditions.size(); ++i) {
        const ClauseSQL &c = conditions[i];
        // A condition that starts with " AND " or " OR " brings its own joiner. Example: "x = ?"
        // then " OR y = ?" gives " WHERE ( x = ?  OR y = ? )".
        if (i > 0 && !c.texte.startsWith(QStringLiteral(" AND ")) && !c.texte.startsWith(QStringLiteral(" OR ")))
            r.texte += QStringLiteral(" AND ");
        r.texte += QChar(' ');
        r += c;
    }
    r.texte += QStringLiteral(" )");
    return r;
}

QVariant SQLEntier(qint64 valeur)
{
    return QVariant::fromValue<qint64>(valeur);
}

QVariant SQLBooleen(bool valeur)
{
    return valeur ? QStringLiteral("true") : QStringLiteral("false");
}

QVariant SQLTexte(const QString &texte)
{
    // Never a null QString: a NULL would be stored where the literal '' gave a text.
    return texte.isNull() ? QString(QLatin1String("")) : texte;
}

QVariant SQLTexteMultiligne(const QString &texte)
{
    if (texte.isEmpty())
        return QString(QLatin1String(""));
    static const QRegularExpression finDeLigne(QStringLiteral("\r\n|\r|\n"));
    QStringList lignes = texte.split(finDeLigne);
    // A final line end does not start another line.
    if (lignes.size() > 1 && lignes.last().isEmpty())
        lignes.removeLast();
    return lignes.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

QVariant SQLMonnaie(Currency valeur)
{
    // The decimal text converted once, so the stored REAL is the nearest double to it.
    return valeur.toSqlText().toDouble();
}

QVariant SQLMonnaie(double taux)
{
    return SQLMonnaie(Currency::fromDouble(taux));
}

QVariant SQLDate(TDateTime date)
{
    return date.toSqlText();
}

QString LitteralSQL(const QVariant &valeur)
{
    if (valeur.isNull())
        return QStringLiteral("NULL");
    switch (valeur.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // Doubles are logged through Currency's text form, as they are stored.
        return Currency::fromDouble(valeur.toDouble()).toSqlText();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return valeur.toString();
    default: {
        QString t = valeur.toString();
        t.replace(QChar('\''), QStringLiteral("''"));
        return QChar('\'') + t + QChar('\'');
    }
    }
}

QString JoindreEntiers(const QList<qint64> &valeurs)
{
    QStringList t;
    for (const qint64 v : valeurs)
        t << QString::number(v);
    return t.join(QChar('|'));
}

QList<qint64> DecouperEntiers(const QString &texte, qint64 defaut)
{
    QList<qint64> valeurs;
    // An empty text gives an empty list, while "|" alone gives two parts that are each set to
    // defaut.
    if (texte.isEmpty())
        return valeurs;
    QStringList parties;
    QString courant;
    bool guillemets = false;
    for (const QChar c : texte) {
        // The quote marks are dropped from the part. "1|\"2|3\"" splits into "1" and "2|3", and
        // the second part does not parse, so it becomes defaut.
        if (c == QChar('"'))
            guillemets = !guillemets;
        else if (c == QChar('|') && !guillemets) {
            parties << courant;
            courant.clear();
        } else
            courant += c;
    }
    parties << courant;
    for (const QString &p : parties) {
        bool ok = false;
        const qint64 v = p.trimmed().toLongLong(&ok);
        valeurs << (ok ? v : defaut);
    }
    return valeurs;
}
