#include "storage/Integrite.h"

#include "common/Chemins.h"
#include "storage/DataMod.h"
#include "storage/ErreurSQL.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

QString requete(bool complet, int lignesMax)
{
    return QStringLiteral("PRAGMA %1(%2);").arg(complet ? QStringLiteral("integrity_check") : QStringLiteral("quick_check")).arg(lignesMax);
}

// The rows of the check; a single "ok" means none.
QStringList constats(QSqlQuery &q)
{
    QStringList t;
    while (q.next())
        t << q.value(0).toString();
    // Only a lone "ok" row counts as clean; any other set of rows is returned as it stands.
    if (t == QStringList{QStringLiteral("ok")})
        return {};
    return t;
}

} // namespace

QStringList ControlerIntegrite(bool complet, int lignesMax)
{
    try {
        QSqlQuery q = DataMod().OuvrirRequete(ClauseSQL(requete(complet, lignesMax)));
        QStringList t = constats(q);
        // A failed query yields no rows, so its error is added to keep a failed check from reading
        // as a whole file.
        if (t.isEmpty() && q.lastError().isValid())
            t << q.lastError().text();
        return t;
    } catch (const ErreurSQL &e) {
        // A page so damaged that SQLite cannot even walk it.
        return {e.message()};
    }
}

QStringList ControlerIntegriteFichier(const QString &fichier, bool complet, int lignesMax)
{
    // Each call gets its own connection name ("controle-integrite-1", then "-2"), so addDatabase
    // never replaces a connection still held elsewhere.
    static int compteur = 0;
    const QString nom = QStringLiteral("controle-integrite-%1").arg(++compteur);
    QStringList t;
    {
        // The inner scope destroys db and q before removeDatabase, which Qt requires of every
        // handle on a named connection.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nom);
        db.setDatabaseName(NormaliserSeparateurs(fichier));
        // A busy timeout of 0 makes a locked file fail at once instead of waiting.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=0"));
        if (!db.open()) {
            t << db.lastError().text();
        } else {
            QSqlQuery q(db);
            if (!q.exec(requete(complet, lignesMax)))
                t << q.lastError().text();
            else
                t = constats(q);
            q.finish();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(nom);
    return t;
}
