#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class TClient;
class TFacture;
struct RDataParamEntreprise;

// The legal mentions a document prints: the upper one below its lines table, the lower
// one at the bottom of its page, held per document type by the company record.

// The library offered beside every mention field, in its order; entries beginning with
// "-" are group headings.
const QStringList &BibliothequeMentions();
bool EstTitreMention(const QString &mention);

// "Ajouter": `choix` appended to `champ` (alone when the field is empty, else after
// " - "). False, with the field unchanged, for an empty choice or a heading.
bool AjouterMention(QString &champ, const QString &choix);

// The stored mentions a document prints: its type's own, or the invoice's for a deposit
// invoice or a credit note whose page is ticked "identical", and for any other type.
// Both are empty without a document.
QString RecupererMentionHaute(const TFacture *facture);
QString RecupererMentionBasse(const TFacture *facture);

// The lower mention as printed: its variables replaced with the document and the
// document's client record (its own copy of the client when the record is gone).
QString MentionBasseImprimee(const TFacture &facture);
// The client record of a document, or nothing when it has none or it was deleted.
std::unique_ptr<TClient> ClientDuDocument(const TFacture &facture);

// The company record's mention field of a page: type 1 quote, 2 invoice, 4 deposit
// invoice, 8 credit note; nothing for another type.
QString *ChampMention(RDataParamEntreprise &entreprise, int typeFacture, bool haute);
