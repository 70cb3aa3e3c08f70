#pragma once

#include <QString>

// Connects the parts of the core that the storage layer calls back
// (company corrections during upgrades, saving the new company) and makes French
// the program's locale whatever the system's. Called once by every program and
// test before a dossier is opened.
void InitialiserCoeur();

// The document files in the document hooks (stored PDF deleted and made again, the
// editor's "PDF" and "Envoyer") and the mail sending of the accounting export. Called by
// the programs once the rendering can run.
void InstallerFichiersEtCourrier();

// The program's name and version (the build's one version number), the Qt and SQLite
// versions it runs with and its licence line: the "A propos de Quillet" box.
QString TexteAPropos();
