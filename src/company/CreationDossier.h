#pragma once

#include <QString>
#include <memory>

class TEntreprise;

// Makes a new dossier file for a company: the file at the current schema version,
// the company rows, the default reference lists and print template. The dossier is
// left open and held in the data module. False (after a message) when it cannot be made.
bool CreerDossier(const QString &chemin, std::unique_ptr<TEntreprise> entreprise);
