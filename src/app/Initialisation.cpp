#include "app/Initialisation.h"

#include "app/Parametres.h"
#include "app/Session.h"

#include "common/Nombres.h"

#include "company/Entreprise.h"
#include "company/EtapesEntreprise.h"
#include "company/ListesReference.h"
#include "printing/ImagesModele.h"
#include "storage/DataMod.h"

void InitialiserCoeur()
{
    ImposerLocaleFrancaise();
    TDataMod &dm = DataMod();
    dm.DefinirEtapesEntreprise(EtapeDonneesEntreprise);
    dm.DefinirSauvegardeEntreprise([](TDataMod &d) {
        if (d.Entreprise)
            d.Entreprise->Sauvegarder();
    });
    dm.DefinirSauvegardeAutomatique(SauvegardeAutomatique);
    DefinirSourceAssujettiTVA([] { return Entreprise().Data.AssujettiTVA; });
    DefinirDossiersModeles(&TParametresApplication::DossierParametres, [] { return Parametres().DossierModeles(); });
}
