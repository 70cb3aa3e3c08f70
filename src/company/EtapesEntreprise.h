#pragma once

class TDataMod;

// The dossier upgrade steps that correct the company record and the templates.
// Returns false to stop the upgrade.
bool EtapeDonneesEntreprise(TDataMod &dm, int version);
