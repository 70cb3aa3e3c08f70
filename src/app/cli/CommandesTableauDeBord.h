#pragma once

#include "app/cli/Cli.h"

// "client stats DOSSIER CODE": the four figures of the client window's statistics panel
// (the arguments after the command word, "stats" first).
int CommandeStatistiquesClient(const ContexteCli &ctx);
