#pragma once

#include <QString>
#include <QStringList>

// SQLite's own check of a dossier file: "quick_check" (every page and b-tree, fast enough
// for each open) or, `complet`, "integrity_check" (indexes against their tables too).
// At most `lignesMax` findings as SQLite words them; empty when the file is whole.

// The open dossier, through its connection (which holds the lock).
QStringList ControlerIntegrite(bool complet, int lignesMax = 8);
// A dossier file that is not open (a backup copy), read only.
QStringList ControlerIntegriteFichier(const QString &fichier, bool complet, int lignesMax = 8);
