#pragma once

#include "app/cli/Cli.h"

// "document facturx DOSSIER NUMERO -o FICHIER [--xml-only | --from-pdf PDF]": the
// electronic invoice of a validated document, as a rendered Factur-X PDF or its XML alone.
int CommandeFacturXDocument(const ContexteCli &ctx);
