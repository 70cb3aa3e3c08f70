#pragma once

#include <QByteArray>
#include <functional>

class TFacture;
class TModele;

// How the template editor gets its live preview: a document rendered in memory with the
// template being edited, followed by the template's annex PDF when that file exists. The
// renderer writes no file (not even the document's own) and returns the PDF bytes, or
// nothing when it could not render. Until a renderer is installed, the editor shows no
// preview.
using RenduApercuModele = std::function<QByteArray(TFacture &document, const TModele &modele)>;

void DefinirRenduApercuModele(RenduApercuModele rendu);
// The installed renderer, or an empty function.
const RenduApercuModele &RenduApercu();
