#pragma once

#include "app/cli/Cli.h"
#include "company/FiltrePeriode.h"

// The period options of the commands that show a screen filtered by period, read the way
// the screen's date filter works:
//   --periode 6mois | exercice | exercice=LIBELLE | mois=AAAA-MM | memorisee
//   --from D --to D   (two dates: "Période du … au")
// "memorisee" (the default) restores the screen's stored period as the screen does when it
// reopens, storing nothing. `mode` receives "6mois", "exercice", "mois" or "periode".
// Returns 0, or 2 after printing why the options cannot be read.
int LirePeriodeCli(const OptionsCli &options, TDateTime stockeDebut, TDateTime stockeFin, bool debutMoisPrecedent, Periode &periode,
                   QString *mode = nullptr);
// The option names LirePeriodeCli reads, for LireOptions.
QStringList OptionsPeriodeCli();
// Usage text of those options.
QString UsagePeriodeCli();
