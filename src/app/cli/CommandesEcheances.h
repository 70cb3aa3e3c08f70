#pragma once

#include "app/cli/Cli.h"

#include <QJsonObject>

class TEcheance;

// "document schedule DOSSIER NUMERO --json FICHIER": the planned schedule of a document
// (dates and amounts), refused unless it adds up to the amount to pay.
int CommandeEcheancierDocument(const ContexteCli &ctx);

// "echeance page|set|multiple DOSSIER ...": the "Règlements" page, its in-place edits and
// the multiple settlement (CommandesReglements.cpp).
int CommandePageEcheances(const ContexteCli &ctx);
int CommandeModifierEcheance(const ContexteCli &ctx);
int CommandeReglementMultiple(const ContexteCli &ctx);
// Every field of an instalment, with the client's e-mail and telephone and its label.
QJsonObject EcheanceEnJson(const TEcheance &e);
