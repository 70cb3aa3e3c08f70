#pragma once

#include <QString>

// Document, client and article numbering on the counters of the company record.
// Types: 1 quotes, 2 and 4 invoices, 8 and 16 credit notes, 32 draft invoices.

// The number after `texte`: its last digit run counts up ("F0009A" → "F0010A").
// A carry into a letter keeps the zeros and shows the "Numérotation automatique" error.
QString NumeroSuivant(const QString &texte);
// The number before `texte`; a borrow into a letter or the start stops silently.
QString NumeroPrecedent(const QString &texte);

QString DernierNumero(int typeFacture);
QString ProchainNumero(int typeFacture);
// Takes `numero` as the last number when forced or when it is the one proposed.
void MemoriserNumero(int typeFacture, const QString &numero, bool forcer);
// Steps the counter back (the document with the last number was deleted).
void DecrementerNumero(int typeFacture);
QString ProchainCodeClient();
QString ProchainCodeArticle();
void MemoriserCodeClient(const QString &code, bool forcer);
void MemoriserCodeArticle(const QString &code, bool forcer);
