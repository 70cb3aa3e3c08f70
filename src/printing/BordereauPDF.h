#pragma once

#include "payments/Bordereau.h"
#include "printing/FacturePDF.h"

// The printed cheque remittance slip: the document page with the bank as addressee,
// the heading, the account, the slip texts and the table of cheques (a multiple
// settlement as one cheque), laid out with `Modele`, else the reminders' template, else
// the defaults. A file is written only when `NomFichier` is given, whole or not at all;
// a failure is told and nothing is reported written.
ResultatPDF GenererBordereauPDF(const TModele *Modele, const TBordereau &Bordereau, const ArrayEcheance &Echeances,
                                const QString &NomFichier);

// The file the slip is written to in `dossier`: "Remise du dd-mm-yy.pdf"; when it exists,
// the question Oui (replace) / Non (the next free "… (n).pdf") / Annuler (empty: nothing).
QString ChoisirFichierBordereau(const TBordereau &Bordereau, const QString &dossier);
