/*
 * Stores the preview renderer in one function-local static; DefinirRenduApercuModele replaces it,
 * RenduApercu reads it.
 */
#include "printing/ApercuModele.h"

namespace {

RenduApercuModele &rendu()
{
    static RenduApercuModele r;
    return r;
}

} // namespace

void DefinirRenduApercuModele(RenduApercuModele r)
{
    rendu() = std::move(r);
}

const RenduApercuModele &RenduApercu()
{
    return rendu();
}
