/*
 * Carries out the template editor's stored changes: the three default flags, the Devis and Facture
 * boxes that make up TypeModele, creation, duplication, deletion and the fixed list of option
 * boxes. TypeModele is read as two bits, 1 for quotes and 2 for invoices, with 3 for both, and the
 * box and refusal helpers work on that pair. DefinirModeleParDefaut reads every stored template,
 * clears the flag on the others and sets it on the chosen one inside one SQL unit, then mirrors
 * the flag on the caller's object. Refusals and the deletion question go through the Messages
 * functions.
 */
#include "printing/EditionModeles.h"

#include "common/Messages.h"
#include "storage/DataMod.h"
#include "storage/Transaction.h"

namespace {

const QString NomNouveauModele = QStringLiteral("Nouveau modèle");

} // namespace

bool &Drapeau(RDataModele &modele, DrapeauModele drapeau)
{
    // Autres maps to ModeleRelance; the return after the switch also covers any value outside the
    // three.
    switch (drapeau) {
    case DrapeauModele::Devis: return modele.DevisDefaut;
    case DrapeauModele::Facture: return modele.FactureDefaut;
    case DrapeauModele::Autres: break;
    }
    return modele.ModeleRelance;
}

bool Drapeau(const RDataModele &modele, DrapeauModele drapeau)
{
    // The cast only reuses the mutable overload; the bool is returned by value and the record is
    // not changed.
    return Drapeau(const_cast<RDataModele &>(modele), drapeau);
}

bool ModelePeutDetenir(const RDataModele &modele, DrapeauModele drapeau)
{
    switch (drapeau) {
    case DrapeauModele::Devis: return modele.TypeModele == 1 || modele.TypeModele == 3;
    case DrapeauModele::Facture: return modele.TypeModele == 2 || modele.TypeModele == 3;
    case DrapeauModele::Autres: break;
    }
    return true;
}

int TypeModeleApresCase(int typeModele, bool caseDevis, bool cochee)
{
    // Each box toggles one bit of TypeModele: ticking Devis on 2 gives 3, and unticking it gives 2
    // on 3 and 0 on 1.
    if (caseDevis)
        return cochee ? (typeModele == 2 ? 3 : 1) : (typeModele == 3 ? 2 : 0);
    // The same for Facture: ticking it on 1 gives 3, and unticking it on 3 gives 1.
    return cochee ? (typeModele == 1 ? 3 : 2) : (typeModele == 3 ? 1 : 0);
}

QString RefusTypeModele(const RDataModele &modele, int typeModele)
{
    const bool devis = typeModele == 1 || typeModele == 3;
    const bool factures = typeModele == 2 || typeModele == 3;
    // When both defaults would be lost at once, the message names the quotes.
    if ((modele.DevisDefaut && !devis) || (modele.FactureDefaut && !factures))
        return QStringLiteral("Ce modèle est le modèle par défaut %1\r\nveuillez sélectionner un autre modèle par défaut "
                              "avant de changer de catégorie")
            .arg(modele.DevisDefaut && !devis ? QStringLiteral("des devis,") : QStringLiteral("des factures,"));
    return {};
}

bool ChangerCaseModele(TModele &modele, bool caseDevis, bool cochee)
{
    const int type = TypeModeleApresCase(modele.Data.TypeModele, caseDevis, cochee);
    // A refusal is shown and the stored type is kept; nothing is saved.
    if (const QString refus = RefusTypeModele(modele.Data, type); !refus.isEmpty()) {
        MessageAvertissement(QStringLiteral("Modèle par défaut"), refus);
        return false;
    }
    const int avant = modele.Data.TypeModele;
    modele.Data.TypeModele = type;
    // On a failed save the former type is put back on the object.
    if (!modele.Sauvegarder()) {
        modele.Data.TypeModele = avant;
        return false;
    }
    return true;
}

ResultatDefaut DefinirModeleParDefaut(TModele &modele, DrapeauModele drapeau)
{
    // Refuse is returned before anything is read, for example the Facture flag asked for a type-1
    // template.
    if (!ModelePeutDetenir(modele.Data, drapeau))
        return ResultatDefaut::Refuse;
    // The stored rows are written, not the caller's copies: their other flags and fields
    // may be out of date or edited but not saved.
    const auto stockes = RecupererModeles(-1);
    TModele *choisi = nullptr;
    bool autreDetenteur = false;
    // One pass finds the stored copy of `modele` by Id and whether any other row holds the flag.
    for (const auto &m : stockes) {
        if (m->Data.Id == modele.Data.Id)
            choisi = m.get();
        else if (Drapeau(m->Data, drapeau))
            autreDetenteur = true;
    }
    // A template absent from storage, for example one with Id 0, gives Echec before the unit
    // starts.
    if (!choisi)
        return ResultatDefaut::Echec;
    // When it is already the sole holder, only the caller's object is updated and nothing is
    // saved.
    if (Drapeau(choisi->Data, drapeau) && !autreDetenteur) {
        Drapeau(modele.Data, drapeau) = true;
        return ResultatDefaut::Inchange;
    }
    TransactionSQL unite(DataMod());
    // Every other holder is cleared and saved first; a failed save returns before Valider is
    // reached.
    for (const auto &m : stockes) {
        if (m.get() == choisi || !Drapeau(m->Data, drapeau))
            continue;
        Drapeau(m->Data, drapeau) = false;
        if (!m->Sauvegarder())
            return ResultatDefaut::Echec;
    }
    Drapeau(choisi->Data, drapeau) = true;
    if (!choisi->Sauvegarder() || !unite.Valider())
        return ResultatDefaut::Echec;
    // The caller's copy gets the flag only after the unit is validated; its other fields are left
    // as they were.
    Drapeau(modele.Data, drapeau) = true;
    return ResultatDefaut::Change;
}

std::unique_ptr<TModele> CreerNouveauModele()
{
    auto modele = std::make_unique<TModele>();
    modele->Data.Libelle = NomNouveauModele;
    // A save that leaves Id at 0 counts as a failure and yields nullptr.
    if (!modele->Sauvegarder() || modele->Data.Id == 0)
        return nullptr;
    return modele;
}

std::unique_ptr<TModele> DupliquerModele(const TModele &source)
{
    auto modele = source.Clone();
    // The Id is reset and all three flags cleared, so the copy holds none of them; a save leaving
    // Id at 0 yields nullptr.
    modele->Data.Id = 0;
    modele->Data.FactureDefaut = false;
    modele->Data.DevisDefaut = false;
    modele->Data.ModeleRelance = false;
    modele->Data.Libelle = NomNouveauModele;
    if (!modele->Sauvegarder() || modele->Data.Id == 0)
        return nullptr;
    return modele;
}

bool ModeleDetientDrapeau(const RDataModele &modele)
{
    return modele.FactureDefaut || modele.DevisDefaut || modele.ModeleRelance;
}

QString QuestionSuppressionModele(const QString &libelle)
{
    return QStringLiteral("Attention vous allez supprimer le modèle \"%1\", voulez-vous continuer ?").arg(libelle);
}

bool SupprimerModele(TModele &modele)
{
    const QString titre = QStringLiteral("Suppression");
    if (ModeleDetientDrapeau(modele.Data)) {
        MessageAvertissement(titre, QStringLiteral("Ce modèle est un modèle par défaut, veuillez sélectionner un autre "
                                                   "modèle par défaut pour pouvoir supprimer ce modèle."));
        return false;
    }
    // The flag check comes first, so the user is never asked about a flag holder.
    if (Question(titre, QuestionSuppressionModele(modele.Data.Libelle)) != mrOui)
        return false;
    // With Id 0 nothing is removed from storage, yet the result is still true.
    if (modele.Data.Id != 0)
        modele.Supprimer();
    return true;
}

const QList<OptionModele> &OptionsModele()
{
    using Z = ZoneOption;
    // The order of this list, not the codes, sets the order of ColonnesNonAffichees; each code
    // from 1 to 36 appears exactly once.
    static const QList<OptionModele> options{
        {35, "Référence", Z::Divers},
        {1, "Quantité", Z::Tableau},
        {2, "Remise", Z::Tableau},
        {3, "Prix unitaire", Z::Tableau},
        {4, "Description", Z::Tableau},
        {5, "Commentaire", Z::Tableau},
        {6, "Code article", Z::Tableau},
        {25, "Affichage entête", Z::Entete},
        {23, "Forme juridique", Z::Entete},
        {7, "Raison sociale", Z::Entete},
        {8, "Coordonnées", Z::Entete},
        {9, "Contact", Z::Entete},
        {18, "Siret", Z::Entete},
        {24, "Responsable", Z::Entete},
        {34, "Activité", Z::Entete},
        {26, "Affichage pied", Z::Pied},
        {10, "Raison sociale", Z::Pied},
        {11, "Coordonnées", Z::Pied},
        {12, "Contact", Z::Pied},
        {13, "RIB", Z::Pied},
        {27, "IBAN", Z::Pied},
        {19, "Numéro Intra-Com.", Z::Pied},
        {20, "Capital", Z::Pied},
        {21, "Siret", Z::Pied},
        {22, "NAF", Z::Pied},
        {36, "RCS / RM", Z::Pied},
        {14, "Totaux (couleur 1)", Z::Couleurs},
        {15, "Totaux (couleur 2)", Z::Couleurs},
        {16, "Ligne de séparation (pied)", Z::Couleurs},
        {17, "Bordure des tableaux", Z::Couleurs},
        {28, "Bordure adresse client", Z::Couleurs},
        {33, "Bordure logo", Z::Couleurs},
        {29, "RIB", Z::Banque},
        {30, "IBAN", Z::Banque},
        {31, "Prix TTC en toutes lettres", Z::Divers},
        {32, "Unité", Z::Tableau},
    };
    return options;
}

QList<int> OrdonnerColonnesNonAffichees(const QSet<int> &decoches)
{
    QList<int> codes;
    // Walking OptionsModele rather than the set gives a fixed order and drops codes it lacks: {32,
    // 35} gives 35, 32.
    for (const OptionModele &o : OptionsModele())
        if (decoches.contains(o.code))
            codes << o.code;
    return codes;
}
