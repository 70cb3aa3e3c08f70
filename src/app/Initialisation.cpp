#include "app/Initialisation.h"

#include "company/Entreprise.h"
#include "company/EtapesEntreprise.h"
#include "company/ListesReference.h"
#include "storage/DataMod.h"

void InitialiserCoeur()
{
    TDataMod &dm = DataMod();
    dm.DefinirEtapesEntreprise(EtapeDonneesEntreprise);
    dm.DefinirSauvegardeEntreprise([](TDataMod &d) {
        if (d.Entreprise)
            d.Entreprise->Sauvegarder();
    });
    DefinirSourceAssujettiTVA([] { return Entreprise().Data.AssujettiTVA; });
}
