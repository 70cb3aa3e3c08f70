#pragma once

#include <QString>

struct RDataLigneFacture;
class TFacture;

// The bounds of what a user may enter (Currency::MontantMaximum, Currency::QuantiteMaximum)
// applied to a line and to a whole document before anything is computed or saved. Each
// returns an empty text when everything fits, else the refusal in French naming the field
// and the line: "Montant trop grand pour PrixUnitaire (ligne 3).".

// numero: the line's number as the user sees it (from 1), 0 to leave it out.
QString VerifierBornesLigne(const RDataLigneFacture &ligne, int numero);
// Every line, the document's own amounts, and its totals as they would be computed.
QString VerifierBornesDocument(const TFacture &facture);
