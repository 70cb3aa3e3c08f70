#pragma once

#include <QStringList>

// The whole open dossier checked against itself, reading only: every document's
// instalments make up what they stand for (the instalments due its net to pay, the
// planned schedule likewise, the deposits the deposit asked, a deposit invoice's
// instalment its total), its stored totals, remainder and state are what a fresh
// computation gives, every credit note has the document it credits and names it,
// every instalment belongs to a document that exists, no number is carried twice in a
// family, no line outlives its document, and the next number of each counter is free. One French sentence per finding,
// naming the document; empty when the dossier holds together. The reference lists (VAT
// rates) must be loaded.
QStringList ControlerCoherenceDossier();
