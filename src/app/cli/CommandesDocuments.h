#pragma once

#include "app/cli/Cli.h"

class TFacture;

// The document as "document show" prints it: header and computed totals, lines, VAT
// breakdown by rate, instalments (its lines and instalments are read again).
QJsonObject DocumentJson(TFacture &facture);

// "document adjust-total|edit-line|force-vat DOSSIER NUMERO …": the line grid's
// operations on a document still modifiable, saved once they all went through.
int CommandeLignesDocument(const ContexteCli &ctx);

// "document pdf DOSSIER (NUMERO | --id N) FICHIER.pdf [--modele ID] [--mention 0-3]": the
// document rendered into that file (annex included) and nothing else.
int CommandePdfDocument(const ContexteCli &ctx);
// "document print DOSSIER NUMERO [--imprimante NOM] [--mention N]": printed without a dialog.
int CommandeImpressionDocument(const ContexteCli &ctx);
// "template preview DOSSIER ID FICHIER.pdf [--document NUMERO]": the sample invoice, or the
// document, rendered with the template into that file.
int CommandeApercuModele(const ContexteCli &ctx);
