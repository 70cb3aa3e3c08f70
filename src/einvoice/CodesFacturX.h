#pragma once

#include <QString>

// Code lists of electronic invoices, from what users type in the dossier.

// The UN/ECE Recommendation 20 code of a line's unit: trimmed, lower case, unaccented,
// matched as typed or less a final "s" or "."; C62 ("one") for an empty or unknown unit.
QString CodeUnite(const QString &unite);

// The ISO 3166-1 alpha-2 code of a country typed in an address: its French name (with or
// without accents, hyphens or the article: "Allemagne", "Pays-Bas", "Réunion") or its
// code. An empty country is France. False for a country that is not known.
bool CodePays(const QString &pays, QString &code);
