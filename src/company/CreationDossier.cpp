#include "company/CreationDossier.h"

#include "company/Entreprise.h"
#include "company/ListesReference.h"
#include "printing/Modele.h"
#include "storage/DataMod.h"

#include <QFile>

bool CreerDossier(const QString &chemin, std::unique_ptr<TEntreprise> entreprise)
{
    TDataMod &dm = DataMod();
    if (!dm.CreerBaseDossier(chemin))
        return false;
    auto abandon = [&] {
        dm.Deconnecter();
        QFile::remove(chemin);
        return false;
    };
    if (!dm.VerrouillerExclusif() || dm.LireVersionBase() < 0)
        return abandon();
    dm.Entreprise = std::move(entreprise);
    if (!dm.MiseAJourBase(true))
        return abandon();
    // The lists as the creation screen left them, or the defaults when none was shown.
    if (ListeTVA().empty() && ListeModeReglement().empty() && ListePosteComptable().empty())
        InitialiserListesParDefaut();
    // Every entry is a new row of the new file, even one read from another dossier before.
    for (auto &t : ListeTVA())
        t->Data.Id = 0;
    for (auto &m : ListeModeReglement())
        m->Data.Id = 0;
    for (auto &p : ListePosteComptable())
        p->Data.Id = 0;
    // The bank accounts entered on the creation screen belong to the company too.
    for (auto &b : ListeBanque())
        b->Data.Id = 0;
    EnregistrerListesParDefaut(true);
    CreerModelesParDefaut();
    dm.Entreprise = ChargerEntreprise();
    ChargerListeTVA();
    ChargerListeModeReglement();
    ChargerListePosteComptable();
    ChargerListeBanque();
    return true;
}
