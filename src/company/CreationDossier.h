#pragma once

#include <QString>
#include <memory>

class TEntreprise;

// Makes a new dossier file for a company: the file at the current schema version,
// the company rows, the reference lists held in memory (the defaults when they are
// empty; the bank accounts entered on the creation screen included) and the default
// print template. The dossier is left open and held in the data module. False
// (after a message) when it cannot be made.
bool CreerDossier(const QString &chemin, std::unique_ptr<TEntreprise> entreprise);
