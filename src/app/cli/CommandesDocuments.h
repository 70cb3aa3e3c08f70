#pragma once

#include "app/cli/Cli.h"

class TFacture;

// The document as "document show" prints it: header and computed totals, lines, VAT
// breakdown by rate, instalments (its lines and instalments are read again).
QJsonObject DocumentJson(TFacture &facture);

// "document adjust-total|edit-line|force-vat DOSSIER NUMERO …": the line grid's
// operations on a document still modifiable, saved once they all went through.
int CommandeLignesDocument(const ContexteCli &ctx);
