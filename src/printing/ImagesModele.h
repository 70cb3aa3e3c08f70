#pragma once

#include <QImage>
#include <QString>
#include <functional>

// Where the pictures and annexes of templates are looked for. The settings folder and
// the templates folder belong to the program's settings: the program installs where to
// read them when it starts (until then, neither is known).
void DefinirDossiersModeles(std::function<QString()> dossierParametres, std::function<QString()> dossierModeles);
QString DossierParametresModeles();
QString DossierModelesAnnexes();

// The file a stored picture path names, or empty when there is none. A stored path may use
// "\" or "/"; a relative one is looked for in the settings folder, then among the
// program's own pictures (":/images/…").
QString ResoudreImageModele(const QString &chemin);
// The picture a stored path names; false when it is missing, unreadable or of zero size.
bool ChargerImageModele(const QString &chemin, QImage *image = nullptr);
// The path to store for a chosen picture: relative to the settings folder when inside it.
QString CheminImageAStocker(const QString &fichier);
