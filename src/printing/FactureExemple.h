#pragma once

#include <memory>

class TFacture;

// The invoice the template editor shows its templates on when no document is given: a
// validated invoice numbered "XXXXXX" for "Client Exemple ", with a category, three article
// lines, a deposit and shipping costs, its totals computed. It belongs to no dossier
// (Id -1): it is never read from nor written to one.
std::unique_ptr<TFacture> CreerFactureExemple();
