#pragma once

#include "common/Currency.h"
#include "common/DateTime.h"
#include "storage/GlobalSQL.h"

#include <QString>
#include <memory>
#include <vector>

template<class D> struct Colonne;

// The company of a dossier: one row of ENTREPRISE and the row of ENTREPRISE2
// with the same identifier.
struct RDataParamEntreprise
{
    qint64 Id = 0;
    QString FormeJuridique;
    QString RaisonSociale;
    QString NomCommercial;
    QString ActivitePrincipale;
    QString Activite;
    QString CiviliteResponsable;
    QString NomResponsable;
    QString FonctionResponsable;
    QString Adresse1;
    QString Adresse2;
    QString CodePostal;
    QString Ville;
    QString Tel;
    QString Portable;
    QString Fax;
    QString Email;
    QString SiteWeb;
    QString Siret;
    QString APE;
    QString RCS;
    QString RM;
    Currency MontantCapital;
    QString LibelleCapital;
    bool AssujettiTVA = true;
    QString NumTVAIntra = QStringLiteral("FR");
    int CalculTVA = 0;
    TDateTime PeriodeExerciceDebut;
    int DureeExercice = 12;
    int ModePenalite = 0;
    double TauxPenalite = 0;
    double TauxEscompte = 0;
    QString MotDePasse;
    QString DernierNumDevis = QStringLiteral("D00000");
    QString DernierNumFacture = QStringLiteral("F00000");
    QString DernierNumAcompte = QStringLiteral("BR00000");
    QString DernierNumAvoir = QStringLiteral("AV00000");
    QString DernierNumClient = QStringLiteral("C00000");
    QString DernierNumArticle = QStringLiteral("A00000");
    int ModePosteComptableClient = 2;
    QString PosteComptableClient = QStringLiteral("411000");
    QString PosteComptableClientCode = QStringLiteral("411");
    QString PosteComptableClientRaisonSociale = QStringLiteral("411");
    QString LibellePosteComptableClient = QStringLiteral("Client divers");
    QString PosteComptableFraisPort = QStringLiteral("708500");
    QString LibellePosteComptableFraisPort = QStringLiteral("Ports facturés");
    QString PosteComptableRemise = QStringLiteral("709000");
    QString LibellePosteComptableRemise = QStringLiteral("Rabais, remises et ristournes accordés");
    QString PosteComptableEcartCharge = QStringLiteral("658000");
    QString LibellePosteComptableEcartCharge = QStringLiteral("Charges diverses de gestion courante");
    QString PosteComptableEcartProduit = QStringLiteral("758000");
    QString LibellePosteComptableEcartProduit = QStringLiteral("Produits divers de gestion courante");
    QString PosteComptableAcompte = QStringLiteral("419100");
    QString LibellePosteComptableAcompte = QStringLiteral("Clients – Avances et acomptes reçus");
    QString PosteComptableLitige = QStringLiteral("416000");
    QString LibellePosteComptableLitige = QStringLiteral("Clients douteux ou litigieux");
    bool OptionEcoTaxe = false;
    QString PosteComptableEcoTaxe = QStringLiteral("707001");
    QString LibellePosteComptableEcoTaxe = QStringLiteral("Eco-participation");
    TDateTime DateDernierExportCompta;
    QString LibelleJournalVente = QStringLiteral("VE");
    QString LibelleJournalReglement = QStringLiteral("BQ");
    QString DriverExportComptableDefaut;
    bool GestionMarge = false;
    double MargeDefaut = 0;
    int TypeMarge = 0;
    int DelaiDevis = 2;
    double AcompteDefaut = 0;
    QString RIB;
    QString DomiciliationBanque;
    QString IBAN;
    QString BIC;
    QString NomBanque;
    QString MentionHauteDevis;
    QString MentionBasseDevis;
    QString MentionHauteFacture;
    QString MentionBasseFacture;
    bool CocheMentionAcompte = false;
    QString MentionHauteAcompte;
    QString MentionBasseAcompte;
    bool CocheMentionAvoir = false;
    QString MentionHauteAvoir;
    QString MentionBasseAvoir;
    QString MentionHauteRelance0;
    QString MentionBasseRelance0;
    QString MentionHauteRelance1;
    QString MentionBasseRelance1;
    QString MentionHauteRelance2;
    QString MentionBasseRelance2;
    QString MentionHauteRelance3;
    QString MentionBasseRelance3;
    QString RepertoireFactures;
    QString RepertoireExportComptable = QStringLiteral("[Bureau]");
    QString MentionBasseBordereau;
    QString MentionHauteBordereau;
    QString ListeColonneImportClient;
    QString ListeColonneExportClient;
    QString ListeColonneImportArticle;
    QString ListeColonneExportArticle;
    bool OptionTVASuffixeArticle = false;
    QString Devise = QStringLiteral("€");
    int FiltreDevis_EtatFacture = -1;
    TDateTime FiltreDevis_DateDebut;
    TDateTime FiltreDevis_DateFin;
    int FiltreFacture_EtatFacture = -1;
    int FiltreFacture_TypeFacture = 30;
    TDateTime FiltreFacture_DateDebut;
    TDateTime FiltreFacture_DateFin;
    int FiltreEcheance_TypeEcheance = -1;
    TDateTime FiltreEcheance_DateDebut;
    TDateTime FiltreEcheance_DateFin;
    TDateTime FiltreTableauDeBord_DateDebut;
    TDateTime FiltreTableauDeBord_DateFin;
    QString TexteMailFacture;
    QString TexteMailDevis;
    int FraisAnnexeType = 0;
    int LongeurMaxPosteComptableClient = 8;

    RDataParamEntreprise();
};

class TEntreprise
{
public:
    RDataParamEntreprise Data;

    // ENTREPRISE columns in write order; the identifier only once it is known.
    arrayAssoc recupererData() const;
    // ENTREPRISE2 columns.
    arrayAssoc recupererData2() const;
    // Writes ENTREPRISE (update or insert), then the ENTREPRISE2 row of the same Id.
    // Failures go to the diagnostic log under "SQL Entreprise".
    bool Sauvegarder();
    std::unique_ptr<TEntreprise> Clone() const { return std::make_unique<TEntreprise>(*this); }

    // Quote validity in days, from the DelaiDevis choice.
    int RecupererDelaiDevis() const;

    // The folder of document files for a company name.
    static QString RepertoireFacturesDefaut(const QString &raisonSociale);

    static const std::vector<Colonne<RDataParamEntreprise>> &Colonnes();
    static const std::vector<Colonne<RDataParamEntreprise>> &Colonnes2();
};

// Reads the company of the open dossier (a new record when the table is empty).
std::unique_ptr<TEntreprise> ChargerEntreprise();

// The open dossier's company (the data module's record); a default record when none is loaded.
TEntreprise &Entreprise();

// The French VAT number of a SIREN: "FR", the two-digit key (12 + 3 × (SIREN mod 97))
// mod 97, then the SIREN. Empty unless the SIREN is nine digits.
QString NumeroTVAIntraDepuisSiren(const QString &siren);
// The SIREN a French VAT number carries: "FR" + key + SIREN with the key of that
// SIREN. Empty for any other text (a number without its key, another country's).
QString SirenDuNumeroTVAIntra(const QString &numero);
