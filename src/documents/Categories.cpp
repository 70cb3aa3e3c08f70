#include "documents/Categories.h"

#include <algorithm>

ArrayLigneFacture CopierCategories(const TFacture &bibliotheque, const QList<int> &entetes)
{
    QList<int> ordre = entetes;
    std::sort(ordre.begin(), ordre.end());
    ArrayLigneFacture copies;
    const auto &lignes = bibliotheque.LignesFacture;
    for (const int i : ordre) {
        if (i < 0 || i >= static_cast<int>(lignes.size()) || !lignes[static_cast<size_t>(i)]->isCategorie())
            continue;
        copies.push_back(lignes[static_cast<size_t>(i)]->Clone());
        for (size_t j = static_cast<size_t>(i) + 1; j < lignes.size() && !lignes[j]->isCategorie(); ++j)
            copies.push_back(lignes[j]->Clone());
    }
    return copies;
}

void PreparerPourDocument(ArrayLigneFacture &lignes)
{
    for (auto &l : lignes) {
        l->Data.Id = 0;
        l->Data.REF_Groupe = 0;
        l->Data.REF_Facture = 0;
        l->Data.Modifie = true;
    }
}
