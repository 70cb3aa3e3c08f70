/*
 * Connects the core's callbacks into the storage layer, the document services and the accounting
 * export, and builds the text of the about box. The storage hooks set by InitialiserCoeur read the
 * company through the data module or through Entreprise() each time they run, so they act on
 * whichever dossier is open then.
 */
#include "app/Initialisation.h"

#include "app/Parametres.h"
#include "app/Session.h"

#include "common/Nombres.h"

#include "company/Entreprise.h"
#include "company/EtapesEntreprise.h"
#include "company/ListesReference.h"
#include "accounting/ExportComptable.h"
#include "printing/FichiersDocument.h"
#include "printing/ImagesModele.h"
#include "storage/DataMod.h"

#include <QtGlobal>

#include <sqlite3.h>

void InitialiserCoeur()
{
    ImposerLocaleFrancaise();
    TDataMod &dm = DataMod();
    dm.DefinirEtapesEntreprise(EtapeDonneesEntreprise);
    // The company is checked first because the data module may not hold one yet; with none loaded,
    // nothing is saved.
    dm.DefinirSauvegardeEntreprise([](TDataMod &d) {
        if (d.Entreprise)
            d.Entreprise->Sauvegarder();
    });
    dm.DefinirSauvegardeAutomatique(SauvegardeAutomatique);
    DefinirSourceAssujettiTVA([] { return Entreprise().Data.AssujettiTVA; });
    DefinirDossiersModeles(&TParametresApplication::DossierParametres, [] { return Parametres().DossierModeles(); });
}

void InstallerFichiersEtCourrier()
{
    InstallerFichiersDocuments();
    // Each export mail is built from the subject, body and attachments the caller passes, and
    // EnvoyerMail's result becomes the result of the send.
    DefinirEnvoiExportComptable([](const QString &sujet, const QString &texte, const QStringList &fichiers) {
        CourrierDocument courrier;
        courrier.objet = sujet;
        courrier.corps = texte;
        courrier.piecesJointes = fichiers;
        return EnvoyerMail(courrier);
    });
}

QString TexteAPropos()
{
    // The program's version is joined in at compile time, while qVersion and sqlite3_libversion
    // report the libraries loaded at run time; they fill %1 and %2.
    return QStringLiteral("Quillet " QUILLET_VERSION "\nLogiciel de facturation\n\n"
                          "Qt %1\nSQLite %2\n\n"
                          "Copyright © Norvane. Tous droits réservés.")
        .arg(QString::fromLatin1(qVersion()), QString::fromLatin1(sqlite3_libversion()));
}
