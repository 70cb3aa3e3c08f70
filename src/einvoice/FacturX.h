#pragma once

#include <QByteArray>
#include <QString>

class TFacture;

// Whether the stored PDF of a document is filed as Factur-X: the company's "Factur-X"
// option is on, the document is a validated invoice, deposit invoice or credit note,
// and it is printed as the original (mention level 0, or 2 "Acquittée"): never a quote,
// a PROFORMA or a DUPLICATA.
bool DocumentEnFacturX(const TFacture &facture, int niveauMention);

// The rendered PDF of a document completed as Factur-X (its CII invoice embedded,
// PDF/A-3). On a refusal `pdf` is left as rendered, so the plain PDF is still filed,
// and `raison` says why in French.
bool CompleterFacturX(TFacture &facture, QByteArray &pdf, QString &raison);
