#pragma once

// Connects the parts of the core that the storage layer calls back
// (company corrections during upgrades, saving the new company) and makes French
// the program's locale whatever the system's. Called once by every program and
// test before a dossier is opened.
void InitialiserCoeur();
