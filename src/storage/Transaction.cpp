/*
 * Wraps a named SQLite SAVEPOINT. Valider releases it, and Annuler (also run by the destructor)
 * rolls back to it and then releases it. Every statement goes through one helper that logs a
 * failure and returns false instead of throwing. A unit whose savepoint could not be opened stays
 * inactive, and both calls then do nothing.
 */
#include "storage/Transaction.h"

#include "common/Journal.h"
#include "storage/DataMod.h"
#include "storage/ErreurSQL.h"

namespace {

bool executer(TDataMod &dm, const QString &sql)
{
    try {
        dm.ExecuterDirect(ClauseSQL(sql));
        return true;
    } catch (const ErreurSQL &e) {
        JournalErreur(QStringLiteral("SQL Transaction"), sql + QStringLiteral("\r\n") + e.message());
        return false;
    }
}

} // namespace

TransactionSQL::TransactionSQL(TDataMod &dm)
    : m_dm(dm)
{
    static int compteur = 0;
    // The static counter gives each unit a distinct name ("unite1", "unite2"), so a nested unit
    // never releases or rolls back its parent's savepoint.
    m_nom = QStringLiteral("unite") + QString::number(++compteur);
    m_active = executer(m_dm, QStringLiteral("SAVEPOINT ") + m_nom + QLatin1Char(';'));
}

TransactionSQL::~TransactionSQL()
{
    Annuler();
}

bool TransactionSQL::Valider()
{
    if (!m_active)
        return true;
    if (executer(m_dm, QStringLiteral("RELEASE ") + m_nom + QLatin1Char(';'))) {
        m_active = false;
        return true;
    }
    // A failed release rolls the unit back, so the caller's false always means nothing was kept.
    Annuler();
    return false;
}

void TransactionSQL::Annuler()
{
    if (!m_active)
        return;
    // Cleared first, so a failure below is not retried from the destructor.
    m_active = false;
    executer(m_dm, QStringLiteral("ROLLBACK TO ") + m_nom + QLatin1Char(';'));
    // ROLLBACK TO leaves the savepoint open, so it must also be released to end the unit.
    executer(m_dm, QStringLiteral("RELEASE ") + m_nom + QLatin1Char(';'));
}
