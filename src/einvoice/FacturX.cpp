/*
 * Decides whether a document's PDF is filed as Factur-X, and completes it in two stages:
 * EcrivainFactureCII writes the invoice XML, then EcrivainFacturXPDF merges it into the rendered
 * PDF.
 */
#include "einvoice/FacturX.h"

#include "company/ParametresFacturX.h"
#include "documents/Facture.h"
#include "einvoice/FacturXPDF.h"
#include "einvoice/FactureCII.h"

bool DocumentEnFacturX(const TFacture &facture, int niveauMention)
{
    const int type = facture.Data.TypeFacture;
    // States 16 and 32 count as EtatRegle, exactly as in the CII writer's own document check.
    const int etat = facture.Data.Etat == 16 || facture.Data.Etat == 32 ? EtatRegle : facture.Data.Etat;
    const bool typeFacture = type == TypeFactureNormale || type == TypeFactureAcompte || type == TypeAvoir || type == TypeAvoirAcompte;
    const bool validee = etat == EtatValide || etat == EtatRegle || etat == EtatAnnule;
    return typeFacture && validee && (niveauMention == 0 || niveauMention == 2) && OptionFacturX();
}

bool CompleterFacturX(TFacture &facture, QByteArray &pdf, QString &raison)
{
    EcrivainFactureCII cii(facture);
    QByteArray xml;
    if (!cii.Ecrire(xml)) {
        raison = cii.errorString();
        return false;
    }
    EcrivainFacturXPDF facturx(pdf, xml);
    QByteArray complet;
    if (!facturx.Ecrire(complet)) {
        raison = facturx.errorString();
        return false;
    }
    // `pdf` changes only after both writers have succeeded.
    pdf = complet;
    return true;
}
