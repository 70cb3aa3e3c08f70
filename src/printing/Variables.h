#pragma once

#include <QList>
#include <QString>

class TClient;
class TFacture;

// Text variables: words beginning with "@" that stand for a company, client or document
// field in the texts the user writes once (mentions, mail texts, free texts of templates)
// and are replaced when the text is printed or sent. Stored texts keep their variables.

enum class GroupeVariable { Entreprise, Client, Facture, Racine };

struct VariableTexte
{
    int code;                // the tag of its menu entry
    const char *texte;       // "@Entreprise.RaisonSociale"
    const char *libelle;     // menu caption, UTF-8
    GroupeVariable groupe;
};

// Every variable, in the order replacement runs through them.
const QList<VariableTexte> &TableVariables();
// Caption of a menu group ("Entreprise", "Client", "Facture/Devis"); empty for the top level.
QString LibelleGroupeVariable(GroupeVariable groupe);

// The variable of a code of the table; empty for any other code.
QString VariableParCode(int code);

// Replaces the variables of `texte`, each without regard to letter case, in table order:
// the company's always; the client's from `client` when given, otherwise those the
// document keeps a copy of (codes 20 to 27) from `facture`, the others staying as
// written; the document's when `facture` is given (its totals as computed); today's date.
// Unknown words stay, empty fields give nothing. In RTF, values go in as RTF text.
QString RemplacerVariableTexte(const QString &texte, const TFacture *facture, const TClient *client);

// The lower-case label of a document type: "devis", "facture", "acompte", "avoir".
QString LibelleTypeVariable(int typeFacture);
