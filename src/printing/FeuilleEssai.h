#pragma once

#include <QString>

class TPDFPrinter;

// A test sheet of the drawing layer: styled texts, framed, merged and shadowed cells,
// an image, rich text, and a 60-row table continued across pages under its repeated
// header. Used by "quillet-cli pdf-selftest" and by the tests.

// Draws the sheet on a printer whose output is already set; returns the page count.
int DessinerFeuilleEssai(TPDFPrinter &printer);
// Writes the sheet to a PDF file; false when it could not be written.
bool EcrireFeuilleEssai(const QString &fichier, int *pages = nullptr);
