#pragma once

#include <QString>

class TDataMod;

// A unit of work written whole or not at all. Built on savepoints, so a unit may sit
// inside another one (a document saved inside a batch): only the outermost release
// writes, and a failed inner unit rolls back its own part.
class TransactionSQL
{
public:
    explicit TransactionSQL(TDataMod &dm);
    ~TransactionSQL(); // rolls back unless validated
    TransactionSQL(const TransactionSQL &) = delete;
    TransactionSQL &operator=(const TransactionSQL &) = delete;

    // False when the unit could not be opened; its statements then run on their own.
    bool Active() const { return m_active; }
    // Writes the unit; false when that fails (the unit is then rolled back).
    bool Valider();
    void Annuler();

private:
    TDataMod &m_dm;
    QString m_nom;
    bool m_active = false;
};
