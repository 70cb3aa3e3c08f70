/*
 * Builds the cheque remittance slip as PDF bytes in memory and, only when asked, writes them to a
 * file; a second function picks that file's name and asks the user when it already exists.
 * GenererBordereauPDF falls back on the reminders' template, then on a default TModele, when none
 * is passed. It lays the slip out through TFacturePDF into a QBuffer and writes to disk only after
 * the layout has succeeded, so a layout failure never produces a file.
 */
#include "printing/BordereauPDF.h"

#include "common/Chemins.h"
#include "common/Messages.h"
#include "company/Client.h"
#include "payments/RemiseCheques.h"
#include "printing/Modele.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>

ResultatPDF GenererBordereauPDF(const TModele *Modele, const TBordereau &Bordereau, const ArrayEcheance &Echeances,
                                const QString &NomFichier)
{
    ResultatPDF r;
    // Owns the fallback template so that the Modele pointer stays valid until the function
    // returns.
    std::unique_ptr<TModele> propre;
    if (!Modele) {
        propre = RecupererModeleRelance();
        if (!propre)
            propre = std::make_unique<TModele>();
        Modele = propre.get();
    }
    // The bank takes the client's place in the header.
    TClient banque;
    banque.Data.Nom = Bordereau.Data.NomBanque;
    banque.Data.Adresse1 = Bordereau.Data.Adresse1;
    banque.Data.Adresse2 = Bordereau.Data.Adresse2;
    banque.Data.CodePostal = Bordereau.Data.CodePostal;
    banque.Data.Ville = Bordereau.Data.Ville;

    QBuffer tampon;
    tampon.open(QIODevice::WriteOnly);
    {
        TFacturePDF printer(*Modele, banque);
        // A4 portrait in centimetres, 21.0 by 29.7.
        printer.NouvellesDimentions(21.0, 29.7);
        if (!printer.CommencerDocument(&tampon, QStringLiteral("Remise de chèques"))) {
            r.raison = QStringLiteral("Le bordereau n'a pas pu être mis en page.");
            return r;
        }
        r.pages = printer.DessinerBordereau(Bordereau, Echeances);
        if (!printer.TerminerDocument()) {
            r.raison = QStringLiteral("Le bordereau n'a pas pu être mis en page.");
            return r;
        }
    }
    // r.pdf is filled even when no file is asked for; every failure path above returns with reussi
    // still false.
    r.pdf = tampon.data();
    if (!NomFichier.isEmpty()) {
        QString erreur;
        // On a write failure the reason is both shown to the user and returned, and r.fichier
        // stays empty.
        if (!EcrireFichier(NomFichier, r.pdf, &erreur)) {
            r.raison = QStringLiteral("Le fichier « %1 » n'a pas pu être écrit : %2").arg(QDir::toNativeSeparators(NomFichier), erreur);
            MessageErreur(r.raison, TitreApplication());
            return r;
        }
        r.fichier = NomFichier;
    }
    r.reussi = true;
    return r;
}

QString ChoisirFichierBordereau(const TBordereau &Bordereau, const QString &dossier)
{
    // The last argument false gives the plain name; true, used for Non below, gives the next free
    // one.
    const QString nom = NomFichierBordereau(Bordereau, dossier, false);
    if (!QFileInfo::exists(nom))
        return nom;
    const int reponse = Question(QStringLiteral("Fichier existant"),
                                 QStringLiteral("Le fichier « %1 » existe déjà.\r\nOui : le remplacer ; Non : écrire un nouveau "
                                                "fichier à côté ; Annuler : ne rien écrire.")
                                     .arg(QFileInfo(nom).fileName()),
                                 true, true);
    if (reponse == mrOui)
        return nom;
    if (reponse == mrNon)
        return NomFichierBordereau(Bordereau, dossier, true);
    // Annuler, or any other answer, yields an empty name: nothing is to be written.
    return {};
}
