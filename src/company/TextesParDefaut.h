#pragma once

#include <QString>

// The standing texts a new company starts with, shared by the company record,
// the dossier upgrades and the "Par défaut" buttons of the mention screens.

// Reminder letters: 0/1 level 1 above/below, 2/3 level 2, 4/5 level 3, 6/7 statement.
QString TexteRelanceDefaut(int numero);
// Remittance slips: 0 above, 1 below.
QString TexteBordereauDefaut(int numero);
// E-mail texts: 0 invoices, 1 quotes.
QString TexteMailDefaut(int numero);

QString MentionHauteDevisDefaut();
QString MentionBasseFactureDefaut();
// Appended to the invoice mention of existing dossiers by an upgrade.
QString MentionIndemniteForfaitaire();
