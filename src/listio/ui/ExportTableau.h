#pragma once

#include <QString>

class TGrille;

// Exports a list grid as the user sees it: the save dialog (unless Demander is false,
// NomFichier then being the file), the rows shown in the view's order with the folded
// rows of groups, the columns shown less the selection tick column, the footer; then
// the file opened by the desktop. A failure is told and leaves any older file of that
// name whole. False when there is no grid, the dialog was cancelled or writing failed.
bool ExporterTableau(TGrille *Tableau, const QString &Titre, int ColonneDebut = 0, bool Demander = true,
                     QString NomFichier = QString(), int LigneDebut = 0);
