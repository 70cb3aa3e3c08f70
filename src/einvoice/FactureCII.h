#pragma once

#include "common/EcrivainFichier.h"

class TFacture;

// The electronic invoice of a validated invoice, deposit invoice or credit note: the
// UN/CEFACT Cross Industry Invoice (CII D16B) of the EN 16931 profile, the XML that a
// Factur-X PDF carries as "factur-x.xml".
//
// The invoice carries the document's own figures: its totals, VAT breakdown and amount
// to pay as the program computes them. The figures never change to please the XML: when
// they cannot make an invoice that the EN 16931 rules accept (an unknown country, a 0 %
// rate without its category, a VAT amount 1.00 or more away from its base, a missing
// identifier…), the writer refuses and errorString() says why, naming the rule, the rate
// and the amounts: "Facture électronique impossible : …".
class EcrivainFactureCII : public EcrivainFichier
{
public:
    static constexpr const char *NomFichier = "factur-x.xml";
    static constexpr const char *Profil = "urn:cen.eu:en16931:2017";

    // The document as read from the dossier; the writer reads its lines, instalments and
    // the documents it refers to, and computes its totals. The company record and the
    // reference lists (VAT rates, payment modes, bank accounts) are the open dossier's.
    explicit EcrivainFactureCII(TFacture &facture);

    bool Ecrire(QByteArray &contenu) override;

private:
    TFacture &m_facture;
};
