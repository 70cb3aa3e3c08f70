#pragma once

#include "storage/Enregistrement.h"

// A client of the dossier (one row of CLIENT).
struct RDataClient
{
    qint64 Id = 0;
    QString CodeClient;
    QString Civilite;
    QString Nom;
    QString Adresse1;
    QString Adresse2;
    QString CodePostal;
    QString Ville;
    QString Pays;
    QString Telephone;
    QString Portable;
    QString Fax;
    QString Email;
    QString SiteWeb;
    QString NumeroTVA;
    QString Famille;
    int REF_ModeReglement = 0; // -1 when none is chosen
    QString CompteComptable;
    double TauxRemise = 0;
    QString ResponsableCivilite;
    QString ResponsableNom;
    QString ResponsableFonction;
    bool VoirResponsableSurEdition = false;
    QString NomBanque;
    QString DomiciliationBanque;
    QString RIB;
    QString IBAN;
    QString BIC;
    QString Memo;
    TDateTime SepaDate;
    QString SepaIdentifiant;
    int SepaRefPremierBordereau = 0; // -1 set by hand, 0 never debited
    qint64 REF_TVA = 0;
    qint64 REF_Modele = 0;
};

class TClient : public TEnregistrement<TClient, RDataClient>
{
public:
    static constexpr const char *Table = "Client";
    static constexpr const char *Mot = "Client";
    static const std::vector<Colonne<RDataClient>> &Colonnes();

    // A new client: the next free code (the counter forced past a taken one) and the default payment mode.
    void Initialiser();
    // True when no other client has this code; with changeSiExiste the code steps on until it is free.
    bool VerifierNumero(bool changeSiExiste);
    // Saves, then takes the code as the last client code when it is the one proposed.
    bool Sauvegarder();
    // Refused (with its warning) while the client has documents.
    bool Supprimer();
    bool VerifierRIB() const;
};

using ArrayClient = std::vector<std::unique_ptr<TClient>>;

ArrayClient RecupererClients();
std::unique_ptr<TClient> RecupererClient(qint64 idClient);
std::unique_ptr<TClient> RecupererClient(const QString &codeClient);
// Number of documents (quotes included) of a client.
int NombreDocumentsClient(qint64 idClient);
// The client's ledger account as the company forms it.
QString RecuperePosteComptableClient(const TClient &client);
