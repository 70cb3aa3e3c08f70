#pragma once

#include "documents/Facture.h"

#include <QList>

// The categories of the library chosen by their headings (indices into the library's
// lines): copies of each heading followed by every line under it, in library order.
ArrayLigneFacture CopierCategories(const TFacture &bibliotheque, const QList<int> &entetes);

// Lines copied from the library become new lines of a document.
void PreparerPourDocument(ArrayLigneFacture &lignes);
