#pragma once

#include "app/cli/Cli.h"

// "document schedule DOSSIER NUMERO --json FICHIER": the planned schedule of a document
// (dates and amounts), refused unless it adds up to the amount to pay.
int CommandeEcheancierDocument(const ContexteCli &ctx);
