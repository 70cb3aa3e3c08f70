/*
 * Builds the fixed table of text variables and replaces them in a text with values from the
 * company settings, a client and a document. RemplacerVariableTexte walks TableVariables in order.
 * For each entry, remplacee says whether the given pointers can fill it, and valeur supplies the
 * value, except for code 62, which takes today's date. The company record is read through
 * Entreprise() on each call, so the client and document pointers may both be null. Values are
 * turned into RTF text only when the whole input is RTF.
 */
#include "printing/Variables.h"

#include "common/Horloge.h"
#include "common/Nombres.h"
#include "common/RTF.h"
#include "company/Client.h"
#include "company/Entreprise.h"
#include "documents/Facture.h"

namespace {

using G = GroupeVariable;

// An all-zero date, meaning none was set, gives an empty string instead of a formatted zero date.
QString date(TDateTime d)
{
    return d.isZero() ? QString() : DateTexte(d);
}

// The value of a variable; `client` wins over the document's copy of the client.
QString valeur(int code, const TFacture *facture, const TClient *client)
{
    // Codes 1 to 12 are answered from the company whatever the pointers are; every other code
    // falls through to the client and document switches.
    const RDataParamEntreprise &e = Entreprise().Data;
    switch (code) {
    case 1: return e.RaisonSociale;
    case 2: return e.NomCommercial;
    case 3: return e.Adresse1;
    case 4: return e.Adresse2;
    case 5: return e.CodePostal;
    case 6: return e.Ville;
    case 7: return e.Fax;
    case 8: return e.Tel;
    case 9: return e.Email;
    case 10: return e.CiviliteResponsable;
    case 11: return e.NomResponsable;
    case 12: return e.FonctionResponsable;
    default: break;
    }
    // With a client, codes 20 to 32 are read from it, and 32 lands on the default branch. Without
    // one, codes 28 to 32 reach the document switch, which has no case for them, but remplacee
    // keeps them from being replaced at all.
    if (code >= 20 && code <= 32 && client) {
        const RDataClient &c = client->Data;
        switch (code) {
        case 20: return c.CodeClient;
        case 21: return c.Civilite;
        case 22: return c.Nom;
        case 23: return c.Adresse1;
        case 24: return c.Adresse2;
        case 25: return c.CodePostal;
        case 26: return c.Ville;
        case 27: return c.Pays;
        case 28: return c.Telephone;
        case 29: return c.Email;
        case 30: return c.ResponsableCivilite;
        case 31: return c.ResponsableNom;
        default: return c.ResponsableFonction;
        }
    }
    // At this point the code is 20 to 27 without a client, a document code, or an unknown code;
    // with no document all of them give empty.
    if (!facture)
        return {};
    const RDataFacture &f = facture->Data;
    switch (code) {
    case 20: return f.CodeClient;
    case 21: return f.Civilite;
    case 22: return f.Nom;
    case 23: return f.Adresse1;
    case 24: return f.Adresse2;
    case 25: return f.CodePostal;
    case 26: return f.Ville;
    case 27: return f.Pays;
    case 50: return LibelleTypeVariable(f.TypeFacture);
    case 51: return f.Numero;
    case 52: return MontantEntier(f.TotalTTC);
    // The deposit amount is computed by the document at each call, not read from a stored field.
    case 53: return MontantEntier(facture->CalculerAcompte());
    case 54: return date(f.DateEmission);
    case 55: return date(f.DateValidite);
    case 56: return f.Reference;
    default: return {};
    }
}

// Whether a pass replaces the variable with what is given.
bool remplacee(int code, const TFacture *facture, const TClient *client)
{
    // Example: code 28 (@Client.Telephone) with only a document gives false, so the word stays as
    // written; code 22 with only a document gives true and uses the document's copy of the name.
    if (code >= 20 && code <= 32)
        return client || (facture && code <= 27);
    if (code >= 50 && code <= 56)
        return facture != nullptr;
    // Company codes and code 62 need neither pointer.
    return true;
}

} // namespace

const QList<VariableTexte> &TableVariables()
{
    // Built once, on the first call; codes are not contiguous, and this order is the order
    // replacement follows.
    static const QList<VariableTexte> table{
        {1, "@Entreprise.RaisonSociale", "Raison sociale", G::Entreprise},
        {2, "@Entreprise.NomCommercial", "Nom commercial", G::Entreprise},
        {3, "@Entreprise.Adresse1", "Adresse 1", G::Entreprise},
        {4, "@Entreprise.Adresse2", "Adresse 2", G::Entreprise},
        {5, "@Entreprise.CodePostal", "Code postal", G::Entreprise},
        {6, "@Entreprise.Ville", "Ville", G::Entreprise},
        {7, "@Entreprise.Fax", "Fax", G::Entreprise},
        {8, "@Entreprise.Telephone", "Téléphone", G::Entreprise},
        {9, "@Entreprise.Email", "E-mail", G::Entreprise},
        {10, "@Entreprise.CivResponsable", "Civilité responsable", G::Entreprise},
        {11, "@Entreprise.NomResponsable", "Nom responsable", G::Entreprise},
        {12, "@Entreprise.FonctionResponsable", "Fonction responsable", G::Entreprise},
        {20, "@Client.CodeClient", "Code client", G::Client},
        {21, "@Client.Civilite", "Civilité", G::Client},
        {22, "@Client.Denomination", "Dénomination", G::Client},
        {23, "@Client.Adresse1", "Adresse 1", G::Client},
        {24, "@Client.Adresse2", "Adresse 2", G::Client},
        {25, "@Client.CodePostal", "Code postal", G::Client},
        {26, "@Client.Ville", "Ville", G::Client},
        {27, "@Client.Pays", "Pays", G::Client},
        {28, "@Client.Telephone", "Téléphone", G::Client},
        {29, "@Client.Email", "Email", G::Client},
        {30, "@Client.CivResponsable", "Civilité responsable", G::Client},
        {31, "@Client.NomResponsable", "Nom responsable", G::Client},
        {32, "@Client.FonctionResponsable", "Fonction responsable", G::Client},
        {50, "@Facture.Type", "Type", G::Facture},
        {51, "@Facture.Numero", "Numéro", G::Facture},
        {52, "@Facture.Montant", "Montant", G::Facture},
        {53, "@Facture.Acompte", "Montant acompte(s)", G::Facture},
        {54, "@Facture.DateEmission", "Date émission", G::Facture},
        {55, "@Facture.DateValidite", "Date validité/échéance", G::Facture},
        {56, "@Facture.Reference", "Référence", G::Facture},
        {62, "@DateJour", "Date du jour", G::Racine},
    };
    return table;
}

QString LibelleGroupeVariable(GroupeVariable groupe)
{
    switch (groupe) {
    case G::Entreprise: return QStringLiteral("Entreprise");
    case G::Client: return QStringLiteral("Client");
    case G::Facture: return QStringLiteral("Facture/Devis");
    case G::Racine: break;
    }
    return {};
}

QString VariableParCode(int code)
{
    // Linear search; the first entry with the code gives its variable text.
    for (const VariableTexte &v : TableVariables())
        if (v.code == code)
            return QString::fromLatin1(v.texte);
    return {};
}

QString LibelleTypeVariable(int typeFacture)
{
    switch (typeFacture) {
    case TypeDevis: return QStringLiteral("devis");
    case TypeFactureNormale: return QStringLiteral("facture");
    case TypeFactureAcompte: return QStringLiteral("acompte");
    case TypeAvoir:
    case TypeAvoirAcompte: return QStringLiteral("avoir");
    default: return {};
    }
}

QString RemplacerVariableTexte(const QString &texte, const TFacture *facture, const TClient *client)
{
    // A value put into rich text must stay text: braces or backslashes in a name would
    // otherwise break the RTF or change its formatting.
    const bool rtf = EstRTF(texte);
    QString resultat = texte;
    for (const VariableTexte &v : TableVariables()) {
        // Stops early once no '@' is left, since no variable can match any more; a value
        // containing '@', such as an e-mail, keeps the loop going.
        if (!resultat.contains(QChar('@')))
            break;
        if (!remplacee(v.code, facture, client))
            continue;
        const QString mot = QString::fromLatin1(v.texte);
        if (!resultat.contains(mot, Qt::CaseInsensitive))
            continue;
        // Code 62 is computed here because valeur has no case for it.
        const QString valeurTexte = v.code == 62 ? DateTexte(AujourdhuiTDateTime()) : valeur(v.code, facture, client);
        // Matching ignores case, so "@CLIENT.VILLE" is replaced like "@Client.Ville", and every
        // occurrence is replaced at once.
        resultat.replace(mot, rtf ? TexteEnRTF(valeurTexte) : valeurTexte, Qt::CaseInsensitive);
    }
    return resultat;
}
