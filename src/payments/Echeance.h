#pragma once

#include "storage/Enregistrement.h"

// Kinds of instalment; single bits so that filters can combine them.
enum TypeEcheance : int {
    EcheanceAcompteDevis = 0,  // deposit asked on a quote still in progress
    EcheanceInitiale = 1,      // line of the schedule as first agreed
    EcheanceAcompte = 2,       // deposit
    EcheanceNormale = 4,       // instalment of the real schedule
    EcheanceEcart = 8,         // settlement difference closing an invoice
    EcheanceLitige = 16,       // dispute closing an invoice
};

// One dated amount a client owes on a quote or an invoice (one row of ECHEANCE).
struct RDataEcheance
{
    qint64 Id = 0;
    qint64 REF_Facture = 0;
    qint64 REF_Devis = 0;
    qint64 REF_FactureAcompte = 0;
    qint64 REF_ModeReglement = 0;
    qint64 REF_Client = 0;
    qint64 REF_Bordereau = 0;
    int TypeEcheance = 0;
    TDateTime DateEcheance;
    Currency Montant;
    bool EcheanceReglee = false;
    TDateTime DateReglement;
    QString ClientNom;
    QString NumeroFacture;
    TDateTime DateFacture;
    int ReglementMultiple = 0;
    QString ClientEmail;     // only when the query joins the client
    QString ClientTelephone; // idem
    TDateTime DateRelance;
    int NiveauRelance = 0;
    bool VerrouCompta = false;
    QString Banque;

    RDataEcheance();
};

class TEcheance : public TEnregistrement<TEcheance, RDataEcheance>
{
public:
    static constexpr const char *Table = "ECHEANCE";
    static constexpr const char *Mot = "Echeance";
    static const std::vector<Colonne<RDataEcheance>> &Colonnes();

    void LireLigne(const LigneSQL &ligne);
    // The line written to the diagnostic log when the instalment is removed or unsettled.
    QString getDebugLog() const;
    // The label of its kind in the instalment lists ("-     Echéance", " [C]" when locked).
    QString LibelleType() const;

    // Settles (Etat true) or unsettles the instalment, with every consequence on its
    // document (amount still due, state), on the deposit invoice of a deposit and on the
    // remittance slip holding it: the one way a settlement changes. Sauvergarde saves the
    // document and the instalment; MiseAJour refreshes the document's row in the invoice
    // list; a DateReglement of 0 means today. False when refused or impossible: the
    // instalment's settled state is then as it was.
    bool Regler(bool Etat, bool Sauvergarde, bool MiseAJour, TDateTime DateReglement);
};

using ArrayEcheance = std::vector<std::unique_ptr<TEcheance>>;

// The total of the instalments' amounts.
Currency SommeMontants(const ArrayEcheance &liste);

// Every instalment query returns all ECHEANCE columns; this runs one.
ArrayEcheance ChargerEcheances(const ClauseSQL &requete);

ArrayEcheance RecupererEcheancesClient(qint64 idClient, bool sansEcheancesInitiales);
ArrayEcheance RecupererEcheancesNormale(qint64 idFacture);
// Due dates of -1 mean no bound; idClient -1 means every client.
ArrayEcheance RecupererEcheancesNormale(TDateTime dateDebut, TDateTime dateFin, qint64 idClient, bool seulementNonRegle);
std::unique_ptr<TEcheance> RecupererEcheancesErreur(qint64 idFacture);
// Instalments of the kinds of a filter mask, with the client's e-mail and telephone.
ArrayEcheance RecupererEcheanceParType(int typeEcheance, TDateTime dateDebut, TDateTime dateFin, bool ordreClient,
                                       bool seulementNonComptabilise);
// The same, with the bounds and the order on the settlement date.
ArrayEcheance RecupererEcheanceParTypeReglee(int typeEcheance, TDateTime dateDebut, TDateTime dateFin, bool ordreClient,
                                             bool seulementNonComptabilise);
