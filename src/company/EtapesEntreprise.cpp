/*
 * Applies the company-record part of one dossier upgrade step, chosen by the target version
 * number. Each handled version reloads the company into the data module, sets the fields that
 * version introduced or corrected, and reaches one common save at the end. Version 54 also
 * rewrites each template that RecupererModeles returns and saves on its own. Version 77 turns the
 * single bank fields into a bank record without saving the company. Versions with no case return
 * true untouched, and only a failed bank save in version 77 returns false.
 */
#include "company/EtapesEntreprise.h"

#include "company/Entreprise.h"
#include "company/ListesReference.h"
#include "company/TextesParDefaut.h"
#include "printing/Modele.h"
#include "storage/DataMod.h"

namespace {

// Replaces the data module's record with a fresh read, so each step edits the row as it is stored
// after earlier steps and sets the record that the final Sauvegarder call writes.
TEntreprise &recharger(TDataMod &dm)
{
    dm.Entreprise = ChargerEntreprise();
    return *dm.Entreprise;
}

} // namespace

bool EtapeDonneesEntreprise(TDataMod &dm, int version)
{
    switch (version) {
    // Resets every accounting account and its label to the same values a new RDataParamEntreprise
    // starts with, overwriting what the dossier held.
    case 18: {
        auto &d = recharger(dm).Data;
        d.PosteComptableClient = QStringLiteral("411000");
        d.LibellePosteComptableClient = QStringLiteral("Client divers");
        d.PosteComptableClientCode = QStringLiteral("411");
        d.PosteComptableClientRaisonSociale = QStringLiteral("411");
        d.PosteComptableFraisPort = QStringLiteral("708500");
        d.LibellePosteComptableFraisPort = QStringLiteral("Ports facturés");
        d.PosteComptableRemise = QStringLiteral("709000");
        d.LibellePosteComptableRemise = QStringLiteral("Rabais, remises et ristournes accordés");
        d.PosteComptableEcartCharge = QStringLiteral("658000");
        d.LibellePosteComptableEcartCharge = QStringLiteral("Charges diverses de gestion courante");
        d.PosteComptableEcartProduit = QStringLiteral("758000");
        d.LibellePosteComptableEcartProduit = QStringLiteral("Produits divers de gestion courante");
        d.PosteComptableAcompte = QStringLiteral("419100");
        d.LibellePosteComptableAcompte = QStringLiteral("Clients – Avances et acomptes reçus");
        d.PosteComptableLitige = QStringLiteral("416000");
        d.LibellePosteComptableLitige = QStringLiteral("Clients douteux ou litigieux");
        break;
    }
    case 24: {
        auto &d = recharger(dm).Data;
        // Default texts 0 to 5 go to reminders 1 to 3, high then low; texts 6 and 7 are used for
        // reminder 0 in version 68.
        d.MentionHauteRelance1 = TexteRelanceDefaut(0);
        d.MentionBasseRelance1 = TexteRelanceDefaut(1);
        d.MentionHauteRelance2 = TexteRelanceDefaut(2);
        d.MentionBasseRelance2 = TexteRelanceDefaut(3);
        d.MentionHauteRelance3 = TexteRelanceDefaut(4);
        d.MentionBasseRelance3 = TexteRelanceDefaut(5);
        break;
    }
    case 35:
        recharger(dm).Data.LibelleCapital = QStringLiteral("social");
        break;
    case 36: {
        auto &d = recharger(dm).Data;
        d.LibelleJournalVente = QStringLiteral("VE");
        d.LibelleJournalReglement = QStringLiteral("BQ");
        break;
    }
    case 52: {
        auto &d = recharger(dm).Data;
        d.MentionHauteBordereau = TexteBordereauDefaut(0);
        d.MentionBasseBordereau = TexteBordereauDefaut(1);
        break;
    }
    case 54: {
        auto &d = recharger(dm).Data;
        // The separator is added only when there is text already, so an empty footer does not
        // start with a blank line.
        if (!d.MentionBasseFacture.isEmpty())
            d.MentionBasseFacture += QStringLiteral("\r\n");
        d.MentionBasseFacture += MentionIndemniteForfaitaire();
        // Saved here because this case returns before the common save below.
        dm.Entreprise->Sauvegarder();
        // Each template returned for -1 gets the same fonts, sizes, blocks and hidden columns 29
        // to 31, then is saved one by one.
        for (const auto &m : RecupererModeles(-1)) {
            m->Data.PolicePrincipale = QStringLiteral("Calibri");
            m->Data.PoliceTitre = QStringLiteral("Calibri");
            m->Data.TaillePolice = 1;
            m->Data.TailleMarge = 1;
            m->Data.LibelleFacture = QStringLiteral("Facture");
            m->Data.BlocFacture = 2;
            m->Data.BlocAdresse2 = 3;
            m->Data.ColonnesNonAffichees << 29 << 30 << 31;
            m->Sauvegarder();
        }
        return true;
    }
    case 68: {
        auto &d = recharger(dm).Data;
        d.MentionHauteRelance0 = TexteRelanceDefaut(6);
        d.MentionBasseRelance0 = TexteRelanceDefaut(7);
        break;
    }
    case 77: {
        const auto &d = recharger(dm).Data;
        // Nothing is created when the dossier had no RIB; the company record itself is neither
        // changed nor saved in this step.
        if (!d.RIB.isEmpty()) {
            // The single bank of older dossiers becomes the default bank account.
            TBanque b;
            b.Data.Code = d.NomBanque;
            b.Data.Nom = d.NomBanque;
            b.Data.RIB = d.RIB;
            b.Data.Domiciliation = d.DomiciliationBanque;
            b.Data.IBAN = d.IBAN;
            b.Data.BIC = d.BIC;
            b.Data.Defaut = true;
            // A failed bank save is the one way this function asks the upgrade to stop.
            if (!b.Sauvegarder())
                return false;
        }
        return true;
    }
    case 81: {
        auto &d = recharger(dm).Data;
        // Filters go back to the values a new record starts with: -1 and 30 for the selectors and
        // TDateTime() for every date bound.
        d.FiltreDevis_EtatFacture = -1;
        d.FiltreFacture_EtatFacture = -1;
        d.FiltreFacture_TypeFacture = 30;
        d.FiltreEcheance_TypeEcheance = -1;
        d.FiltreDevis_DateDebut = d.FiltreDevis_DateFin = TDateTime();
        d.FiltreFacture_DateDebut = d.FiltreFacture_DateFin = TDateTime();
        d.FiltreEcheance_DateDebut = d.FiltreEcheance_DateFin = TDateTime();
        d.FiltreTableauDeBord_DateDebut = d.FiltreTableauDeBord_DateFin = TDateTime();
        break;
    }
    default:
        return true;
    }
    // Common save for every case that ends with break.
    dm.Entreprise->Sauvegarder();
    return true;
}
