/*
 * Stores clients in the Client table through the generic record. A column list ties each table
 * column to a member, and the record loads and saves rows through that list. Initialiser proposes
 * a free code and the default payment mode. VerifierNumero and Sauvegarder keep codes unique and
 * move the remembered client counter forward. Deletion is refused while invoices or quotes refer
 * to the client. Free functions load clients by id or code, count their documents and build their
 * ledger account from the company settings.
 */
#include "company/Client.h"

#include "common/Messages.h"
#include "common/Textes.h"
#include "company/Entreprise.h"
#include "company/ListesReference.h"
#include "company/Numerotation.h"
#include "payments/IdentifiantsBancaires.h"

using C = RDataClient;

// A new client field needs both a member in RDataClient and an entry here, or it is neither read
// nor saved. Memo is stored with the multiline encoding.
const std::vector<Colonne<C>> &TClient::Colonnes()
{
    static const std::vector<Colonne<C>> c{
        {"Id", &C::Id},
        {"CodeClient", &C::CodeClient},
        {"Civilite", &C::Civilite},
        {"Nom", &C::Nom},
        {"Adresse1", &C::Adresse1},
        {"Adresse2", &C::Adresse2},
        {"CodePostal", &C::CodePostal},
        {"Ville", &C::Ville},
        {"Pays", &C::Pays},
        {"Telephone", &C::Telephone},
        {"Portable", &C::Portable},
        {"Fax", &C::Fax},
        {"Email", &C::Email},
        {"SiteWeb", &C::SiteWeb},
        {"NumeroTVA", &C::NumeroTVA},
        {"Famille", &C::Famille},
        {"REF_ModeReglement", &C::REF_ModeReglement},
        {"CompteComptable", &C::CompteComptable},
        {"TauxRemise", &C::TauxRemise},
        {"ResponsableCivilite", &C::ResponsableCivilite},
        {"ResponsableNom", &C::ResponsableNom},
        {"ResponsableFonction", &C::ResponsableFonction},
        {"VoirResponsableSurEdition", &C::VoirResponsableSurEdition},
        {"NomBanque", &C::NomBanque},
        {"DomiciliationBanque", &C::DomiciliationBanque},
        {"RIB", &C::RIB},
        {"IBAN", &C::IBAN},
        {"BIC", &C::BIC},
        {"Memo", &C::Memo, Encodage::Multiligne},
        {"SepaDate", &C::SepaDate},
        {"SepaIdentifiant", &C::SepaIdentifiant},
        {"SepaRefPremierBordereau", &C::SepaRefPremierBordereau},
        {"REF_TVA", &C::REF_TVA},
        {"REF_Modele", &C::REF_Modele},
    };
    return c;
}

void TClient::Initialiser()
{
    // When the proposed code is already taken, VerifierNumero moves it on and returns false. The
    // moved code is then remembered with the force flag, so the next proposal starts past it.
    Data.CodeClient = ProchainCodeClient();
    if (!VerifierNumero(true))
        MemoriserCodeClient(Data.CodeClient, true);
    // A negative index means no payment mode is marked default, and REF_ModeReglement keeps its
    // value.
    const int defaut = IndexModeReglementDefaut();
    if (defaut >= 0)
        Data.REF_ModeReglement = static_cast<int>(ListeModeReglement()[static_cast<size_t>(defaut)]->Data.Id);
}

bool TClient::VerifierNumero(bool changeSiExiste)
{
    // The lookup runs again on each call so the loop below tests the current code. The client's
    // own row, which has the same Id, does not count as taken.
    const auto pris = [this] {
        const auto autre = RecupererClient(Data.CodeClient);
        return autre && autre->Data.Id != Data.Id;
    };
    if (!pris())
        return true;
    if (changeSiExiste) {
        // A code with no digit cannot step on: stop rather than loop.
        for (int essais = 0; essais < 100000 && pris(); ++essais) {
            const QString suivant = NumeroSuivant(Data.CodeClient);
            if (suivant == Data.CodeClient)
                break;
            Data.CodeClient = suivant;
        }
    }
    // Returns false even when stepping found a free code; the result tells the caller that the
    // code first given was taken.
    return false;
}

bool TClient::Sauvegarder()
{
    // The counter advances only after the row was actually written.
    const bool ok = TEnregistrement::Sauvegarder();
    if (ok)
        MemoriserCodeClient(Data.CodeClient, false);
    return ok;
}

bool TClient::Supprimer()
{
    // An Id of -1 is refused without a message.
    if (Data.Id == -1)
        return false;
    // Counts Facture rows that refer to the client, quotes included.
    if (NombreDocumentsClient(Data.Id) > 0) {
        MessageAvertissement(QStringLiteral("Suppression"),
                             QStringLiteral("Suppression impossible.\r\n\r\nLe client ") + Data.Nom
                                 + QStringLiteral(" possède une ou plusieurs facture(s) et/ou devis."));
        return false;
    }
    TEnregistrement::Supprimer();
    return true;
}

bool TClient::VerifierRIB() const
{
    return ControlerRIB(Data.RIB);
}

ArrayClient RecupererClients()
{
    // Sorted by client code.
    return TClient::Charger("Select * from Client order by CodeClient");
}

std::unique_ptr<TClient> RecupererClient(qint64 idClient)
{
    return TClient::ChargerUn(ClauseSQL(QStringLiteral("Select * from Client where id = ?"), {idClient}));
}

std::unique_ptr<TClient> RecupererClient(const QString &codeClient)
{
    return TClient::ChargerUn(ClauseSQL(QStringLiteral("Select * from Client where CodeClient = ?"), {SQLTexte(codeClient)}));
}

int NombreDocumentsClient(qint64 idClient)
{
    return DataMod().ValeurUnique(ClauseSQL(QStringLiteral("Select count(*) from Facture where REF_Client = ?"), {idClient})).toInt();
}

// Mode 0 uses one shared account. Mode 1 uses the prefix followed by the client code. Any other
// mode uses the prefix followed by the name without spaces, in capitals without accents, cut to
// the maximum length when that is above 0. For example, prefix "411", name "Le Bon Pain" and a
// maximum of 8 give "411LEBONPAIN", cut to "411LEBON".
QString RecuperePosteComptableClient(const TClient &client)
{
    const auto &e = Entreprise().Data;
    switch (e.ModePosteComptableClient) {
    case 0:
        return e.PosteComptableClient;
    case 1:
        return e.PosteComptableClientCode + client.Data.CodeClient;
    default: {
        QString nom = client.Data.Nom;
        nom.remove(QChar(' '));
        const QString compte = e.PosteComptableClientRaisonSociale + MajusculesSansAccents(nom); // the table already gives upper case
        return e.LongeurMaxPosteComptableClient > 0 ? compte.left(e.LongeurMaxPosteComptableClient) : compte;
    }
    }
}
