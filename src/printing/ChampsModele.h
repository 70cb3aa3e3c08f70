#pragma once

#include "printing/Modele.h"

#include <QJsonObject>
#include <QStringList>

// The template record's fields by their names, for scripts and the command line.

// Every field under its record name; the colours and switched-off options as arrays of
// whole numbers.
QJsonObject ModeleEnJson(const RDataModele &modele);
// The fields a script may set: all but the identifier and the three default flags, which
// have their own operation so that one template at most holds each.
QStringList NomsChampsModele();
// Sets one field from text: numbers in their range, lists "|"-joined ("Couleurs": ten
// colours, decimal or 0xBBGGRR; "ColonnesNonAffichees": option codes, put in the editor's
// order); "CouleurIndex" 1 to 6 also fills the colours. False, with the reason in French,
// when refused; the record is then unchanged. The type's refusal for a default template
// is not checked here (see RefusTypeModele).
bool DefinirChampModele(RDataModele &modele, const QString &nom, const QString &valeur, QString &erreur);
