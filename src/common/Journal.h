#pragma once

#include <QString>

// The diagnostic log "Debug.txt" in the folder of the open dossier. Entries are
// appended, so a crash loses at most the entry being written.
// Returns false when the log could not be written.
bool JournalErreur(const QString &cle, const QString &texte);

// Folder of the log: the open dossier's folder, set by the data module.
void DefinirDossierJournal(const QString &dossier);
QString CheminJournal();
