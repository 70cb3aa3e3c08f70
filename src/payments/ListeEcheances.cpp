/*
 * Backs the instalments page: a fixed table of kind filters looked up by code, the page's load
 * through RecupererEcheanceParType, in-place edits that refuse locked or settled rows and put the
 * field back when the save fails, and the cell texts that both the grid and the search use.
 */
#include "payments/ListeEcheances.h"

#include "common/FiltreTableau.h"
#include "common/Messages.h"
#include "common/Nombres.h"
#include "company/Entreprise.h"
#include "company/ListesReference.h"

const std::vector<FiltreTypeEcheance> &FiltresTypeEcheance()
{
    // Built once; a filter's index is its position in this list.
    static const std::vector<FiltreTypeEcheance> f{
        {-1, "tous", "Tous", "Tout afficher "},
        {2, "acomptes", "Acomptes", "Afficher les acomptes"},
        {24, "erreur", "En erreur", "Afficher les échéances de litige ou d'écart de réglement"},
        {62, "regles", "Réglés", "Afficher les échéances réglées"},
        {-62, "attente", "En attente", "Afficher les échéances en attente"},
    };
    return f;
}

int IndexFiltreTypeEcheance(int code)
{
    const auto &f = FiltresTypeEcheance();
    // Linear search; the first entry with the code wins.
    for (size_t i = 0; i < f.size(); ++i)
        if (f[i].code == code)
            return int(i);
    return -1;
}

ArrayEcheance ChargerPageEcheances(int typeEcheance, TDateTime debut, TDateTime fin)
{
    // ordreClient and seulementNonComptabilise both false: sorted by due date, locked rows kept.
    return RecupererEcheanceParType(typeEcheance, debut, fin, false, false);
}

QString TitrePageEcheances(int n)
{
    return QStringLiteral("Règlements (%1)").arg(n);
}

bool MemoriserFiltresEcheance(int typeEcheance, TDateTime debut, TDateTime fin)
{
    TEntreprise &e = Entreprise();
    // All three fields change before the single save of the company record.
    e.Data.FiltreEcheance_TypeEcheance = typeEcheance;
    e.Data.FiltreEcheance_DateDebut = debut;
    e.Data.FiltreEcheance_DateFin = fin;
    return e.Sauvegarder();
}

bool ModifierDateEcheance(TEcheance &e, TDateTime date)
{
    if (e.Data.VerrouCompta || e.Data.EcheanceReglee || date.isZero())
        return false;
    const TDateTime avant = e.Data.DateEcheance;
    e.Data.DateEcheance = date;
    // On a failed save the old value is put back, so the object matches the stored row.
    if (!e.Sauvegarder()) {
        e.Data.DateEcheance = avant;
        return false;
    }
    return true;
}

bool ModifierModeEcheance(TEcheance &e, qint64 idModeReglement)
{
    // IndexModeReglement below 0 means the mode is not in the reference list.
    if (e.Data.VerrouCompta || e.Data.EcheanceReglee || IndexModeReglement(idModeReglement) < 0)
        return false;
    const qint64 avant = e.Data.REF_ModeReglement;
    e.Data.REF_ModeReglement = idModeReglement;
    if (!e.Sauvegarder()) {
        e.Data.REF_ModeReglement = avant;
        return false;
    }
    return true;
}

bool ModifierDateReglement(TEcheance &e, TDateTime date)
{
    // An unchanged date on a settled row is refused as no change.
    if (e.Data.VerrouCompta || date.isZero() || (e.Data.EcheanceReglee && date == e.Data.DateReglement))
        return false;
    // Regler is asked to save and refresh the document, and restores the instalment's settled
    // state when it refuses.
    if (!e.Data.EcheanceReglee)
        return e.Regler(true, true, true, date);
    const TDateTime avant = e.Data.DateReglement;
    e.Data.DateReglement = date;
    if (!e.Sauvegarder()) {
        e.Data.DateReglement = avant;
        return false;
    }
    return true;
}

QStringList CellulesEcheance(const TEcheance &e)
{
    const RDataEcheance &d = e.Data;
    const TModeReglement *mode = RecupererModeReglement(d.REF_ModeReglement);
    QStringList c;
    // The order must match ColonneEcheance; ColSel and ColRegle stay empty, and a mode not found
    // gives an empty cell.
    c << QString() << e.LibelleType() << d.NumeroFacture << DateTexte(d.DateFacture) << d.ClientNom << d.ClientTelephone
      << d.ClientEmail << DateTexte(d.DateEcheance) << (mode ? mode->recupererLibelleAff() : QString()) << MontantTexte(d.Montant)
      << QString() << (d.EcheanceReglee && !d.DateReglement.isZero() ? DateTexte(d.DateReglement) : QString());
    return c;
}

std::vector<int> RechercherEcheances(const ArrayEcheance &liste, const QString &texte)
{
    const RechercheTableau recherche(texte);
    std::vector<int> lignes;
    for (int i = 0; i < int(liste.size()); ++i) {
        // An empty search keeps every row.
        if (recherche.estVide()) {
            lignes.push_back(i);
            continue;
        }
        const QStringList c = CellulesEcheance(*liste[size_t(i)]);
        for (int col = 0; col < c.size(); ++col)
            if (recherche.correspond(c[col], col == ColMontant)) {
                lignes.push_back(i);
                break;
            }
    }
    return lignes;
}
