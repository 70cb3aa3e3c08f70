#pragma once

#include "company/Entreprise.h"

#include <QJsonObject>
#include <QStringList>

// The company record's fields by name, for scripts and the command line.

// Every field by its name; money and rates as numbers, dates as "yyyy-mm-dd" (empty for none).
QJsonObject EntrepriseEnJson(const RDataParamEntreprise &d);
QStringList NomsChampsEntreprise();
// Sets one field from text with the checks of the parameters screen.
// False, and the reason in French, when the value is refused; the record is then unchanged.
bool DefinirChampEntreprise(RDataParamEntreprise &d, const QString &nom, const QString &valeur, QString &erreur);
