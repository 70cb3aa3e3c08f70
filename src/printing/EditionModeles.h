#pragma once

#include "printing/Modele.h"

#include <QList>
#include <QSet>
#include <QString>
#include <memory>

// What the template editor and the command line do to the stored templates. Each change
// is saved at once; refusals and questions go through the Messages seam.

// The three flags of which one template at most is the holder.
enum class DrapeauModele { Devis, Facture, Autres };

bool &Drapeau(RDataModele &modele, DrapeauModele drapeau);
bool Drapeau(const RDataModele &modele, DrapeauModele drapeau);
// Whether a template may hold the flag: the quotes' default must serve quotes (type 1
// or 3), the invoices' default invoices (2 or 3); any template may serve the others.
bool ModelePeutDetenir(const RDataModele &modele, DrapeauModele drapeau);

// The type after ticking or unticking the "Devis" (caseDevis) or "Facture" box.
int TypeModeleApresCase(int typeModele, bool caseDevis, bool cochee);
// Why a template may not take that type: it is the quotes' default and would no longer
// serve quotes, or the invoices' default and would no longer serve invoices. Empty when
// it may.
QString RefusTypeModele(const RDataModele &modele, int typeModele);
// Ticks or unticks a box of a stored template and saves it. Unticking the box of the
// quotes' or the invoices' default is refused (the box stays ticked) with its message;
// false then, or when the save failed.
bool ChangerCaseModele(TModele &modele, bool caseDevis, bool cochee);

enum class ResultatDefaut { Inchange, Change, Refuse, Echec };
// Makes `modele` the only holder of the flag: the others lose it (each saved), then it
// takes it and is saved, as one unit. Choosing the holder again saves nothing. Refused
// when the template may not hold the flag; Echec when it is not stored or a save failed
// (nothing written). Only the flag is written, and set on `modele`.
ResultatDefaut DefinirModeleParDefaut(TModele &modele, DrapeauModele drapeau);

// "Nouveau modèle": a created template of that name, saved; nothing when the save failed.
std::unique_ptr<TModele> CreerNouveauModele();
// A saved copy of a template under the name "Nouveau modèle", holding none of the flags.
std::unique_ptr<TModele> DupliquerModele(const TModele &modele);
// Deletes a template after the question; a flag holder is refused with its message.
// True when deleted.
bool SupprimerModele(TModele &modele);
// The refusal and the question of a deletion, for those who check before asking.
bool ModeleDetientDrapeau(const RDataModele &modele);
QString QuestionSuppressionModele(const QString &libelle);

// The option boxes of the editor (a ticked box shows its option), by page area, in the
// order the list of switched-off options is rebuilt from them.
enum class ZoneOption { Tableau, Entete, Pied, Couleurs, Banque, Divers };
struct OptionModele
{
    int code;
    const char *libelle; // UTF-8
    ZoneOption zone;
};
const QList<OptionModele> &OptionsModele();
// The switched-off codes among `decoches`, in the rebuild order; unknown codes are dropped.
QList<int> OrdonnerColonnesNonAffichees(const QSet<int> &decoches);
