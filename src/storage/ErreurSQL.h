#pragma once

#include <QString>
#include <stdexcept>

// A statement the database refused. Queries raise it to their caller; record saves
// catch it and log the statement.
class ErreurSQL : public std::runtime_error
{
public:
    ErreurSQL(const QString &message, const QString &codeNatif, const QString &requete)
        : std::runtime_error(message.toStdString()), m_message(message), m_code(codeNatif), m_requete(requete)
    {
    }
    QString message() const { return m_message; }
    // SQLite's own result code ("5" when the dossier is locked by another program).
    QString codeNatif() const { return m_code; }
    QString requete() const { return m_requete; }

private:
    QString m_message;
    QString m_code;
    QString m_requete;
};
