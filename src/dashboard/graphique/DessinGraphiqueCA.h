#pragma once

#include "dashboard/GraphiqueCA.h"

// The turnover chart drawn with Qt Charts. Qt Charts is a widgets module: its chart
// needs a QApplication (under a QGuiApplication it crashes), so this piece lives outside
// the core, in a small library both programs link, and is installed at start-up as the
// dashboard report's chart drawing.

// Draws the chart laid out at `taille` and stretched into `cible` of the painter, as
// vectors (a PDF keeps its texts and bars).
void DessinerGraphiqueCA(QPainter &peintre, const QRect &cible, const QSize &taille, const DonneesGraphiqueCA &donnees);

// Installs DessinerGraphiqueCA as the report's chart drawing when a QApplication runs;
// false (nothing installed) otherwise.
bool InstallerDessinGraphiqueCA();
