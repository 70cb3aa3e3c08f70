#pragma once

#include "company/ListesReference.h"
#include "payments/Echeance.h"
#include "storage/Enregistrement.h"

#include <QList>
#include <functional>

class TArticle;
class TClient;

// Document types: single bits, so that filters are sums of codes.
enum TypeFacture : int {
    TypeDevis = 1,
    TypeFactureNormale = 2,
    TypeFactureAcompte = 4,
    TypeAvoir = 8,
    TypeAvoirAcompte = 16,
    TypeBrouillon = 32, // the draft counter only; no document carries it
};

// Document states.
enum EtatFacture : int { EtatBrouillon = 1, EtatValide = 2, EtatRegle = 4, EtatAnnule = 8 };

// Line types.
enum TypeLigne : int {
    LigneArticle = 0,
    LigneLibre = 1,
    LigneCommentaire = 5,
    CategorieSansSousTotal = 10,
    CategorieAvecSousTotal = 11,
    CategorieCacherDetail = 12,
    CategorieSansDetailPrix = 13,
};

struct RDataLigneFacture
{
    qint64 Id = 0;
    qint64 REF_Facture = 0;
    qint64 REF_Article = 0;
    int TypeLigne = 0;
    int Ordre = 0;
    QString CodeArticle;
    QString Libelle;
    QString Famille;
    double Quantite = 1;
    double Remise = 0;
    Currency PrixAchat;
    Currency PrixUnitaire; // column PrixHT: unit price excluding VAT before the line discount
    Currency PrixHT;       // line amount excluding VAT (computed)
    qint64 REF_TVA = 0;
    double TauxTVA = 0;
    Currency PrixTTC; // line amount including VAT (computed)
    Currency PrixUnitaireTTC;
    Currency EcoTaxe;
    bool ForcerTTC = false;
    QString Unite;
    QString Description;
    bool Modifie = false; // changed since loading (memory only)
    qint64 REF_Groupe = 0;
};

class TLigneFacture : public TEnregistrement<TLigneFacture, RDataLigneFacture>
{
public:
    static constexpr const char *Table = "LIGNE_FACTURE";
    static constexpr const char *Mot = "LigneFacture";
    static const std::vector<Colonne<RDataLigneFacture>> &Colonnes();

    TLigneFacture() = default;
    // A new line of that type (-1 keeps 0) at the default VAT rate; nothing when
    // no default rate can be found (after the error box).
    static std::unique_ptr<TLigneFacture> Creer(int typeLigne);
    std::unique_ptr<TLigneFacture> Clone() const;

    // Takes code, label, prices, rate, unit and description from a catalogue article.
    void ChargerArticle(const TArticle &article);
    void LireLigne(const LigneSQL &ligne);

    bool isLigneArticle() const { return Data.TypeLigne < 5; }
    bool isCategorie() const { return Data.TypeLigne > 9; }
    bool isCategorieTotal() const { return Data.TypeLigne >= 11 && Data.TypeLigne <= 13; }
    bool isNull() const;

    // Line amounts from quantity, unit price, discount and rate (a line read or
    // loaded computes them at once).
    void CalculerMontants();
    // Markup on the purchase price in percent, or the coefficient with TypeMarge 1.
    double Marge() const;
    Currency MargeMontant() const;
};

using ArrayLigneFacture = std::vector<std::unique_ptr<TLigneFacture>>;

// A document's margin added up line by line, as margeMontant() and marge() give it:
// readers of many documents (the dashboard) feed it lines without loading documents.
class CumulMarge
{
public:
    // A line whose amounts are computed (CalculerMontants).
    void AjouterLigne(const TLigneFacture &ligne);
    Currency Achat() const { return m_achat; }
    Currency VenteHT() const { return m_venteHT; }
    // The lines' margins less the document's discount.
    Currency Montant(Currency remiseMontant) const;
    // Markup on the purchase price in percent (the coefficient with TypeMarge 1); 0
    // without purchase prices.
    double Taux(Currency remiseMontant) const;

private:
    Currency m_achat;
    Currency m_venteHT;
    Currency m_margeLignes;
};

struct RDataFacture
{
    qint64 Id = 0; // -1: a sample document never read from or written to the dossier
    QString Numero;
    int TypeFacture = 0;
    int Etat = 0;
    bool VerrouCompta = false;
    qint64 REF_Entreprise = 0;
    qint64 REF_Client = 0;
    int REF_ModeReglement = 0;
    qint64 REF_Devis = 0;
    qint64 REF_FactureOrigine = 0;
    QString Civilite;
    QString Nom;
    QString Adresse1;
    QString Adresse2;
    QString CodePostal;
    QString Ville;
    QString Pays;
    QString NumeroTVA;
    TDateTime DateEmission;
    TDateTime DateValidite;
    QString Reference;
    bool AcompteCoche = true;
    int AcompteMode = 0;
    Currency AcompteMontant;
    int RemiseMode = 0;
    Currency RemiseMontant;
    Currency FraisPort;
    double FraisPortTVA = 0;
    qint64 REF_TVA_FraisPortTVA = 0;
    Currency TotalBrut;
    Currency TotalHT;
    Currency TotalTVA;
    Currency NetAPayer; // computed
    Currency TotalTTC;  // computed
    Currency ResteAPayer;
    Currency TotalAchat; // computed
    Currency RemiseArticle;
    QString CodeClient;
    qint64 REF_Modele = 0;
    int ModePeriode = 0;
    TDateTime DebutPeriode;
    TDateTime FinPeriode;
    int FinPeriodicite = 0;
    int NumeroOccurrence = 0;
    QList<qint64> OccurrenceSupprime;
    QString OccurrenceSupprimeChaine; // the stored text
    TDateTime DateProchaineFacture;
};

class TFacture
{
public:
    static constexpr const char *Table = "Facture";
    static const std::vector<Colonne<RDataFacture>> &Colonnes();

    // A new document: deposit asked, the client filter's client or the default
    // payment mode, the default VAT rate for the shipping costs.
    TFacture();
    ~TFacture();
    TFacture(const TFacture &) = delete;
    TFacture &operator=(const TFacture &) = delete;

    RDataFacture Data;
    bool LignesFactureCharges = false;
    ArrayLigneFacture LignesFacture;
    ArrayLigneFacture LignesFactureASupprimer;
    bool EcheancesCharges = false;
    ArrayEcheance EcheancesAcomptes;
    ArrayEcheance EcheancesInitiales;
    ArrayEcheance EcheancesNormales;
    std::unique_ptr<TEcheance> EcheanceErreur;
    ArrayEcheance EcheancesASupprimer;
    std::vector<std::unique_ptr<TFacture>> FactureAcomptes;
    std::unique_ptr<TFacture> FactureOrigine;

    arrayAssoc RecupererData() const;
    void LireLigne(const LigneSQL &ligne);
    std::unique_ptr<TFacture> Clone(bool complet) const;
    // Takes every part of `source` (header, lines, instalments, pending deletions, deposit
    // invoices, credited document), which is left empty: a document cannot be assigned.
    void Prendre(TFacture &source);

    // Writes the header, the lines, the instalments and the pending deletions as one
    // unit; on failure nothing is written, the user is told, and false comes back.
    bool Sauvegarder();
    // Deletes the document (and its instalments) as one unit; false after a failure box.
    bool Supprimer(bool avecEcheances);
    void RecupererLignesFacture();
    void RecupererEcheances();
    // Instalments and lines read, then every total with the amount still due: the
    // document as the settlement and the instalment windows work on it.
    void ChargerComplet();

    void addLigneFacture(std::unique_ptr<TLigneFacture> ligne, int index = -1);
    void LigneFactureASupprimer(TLigneFacture *ligne);
    void MoveLigneFacture(int index, int indexDest);
    void viderLigneFacture();

    void AddEcheanceNormale(std::unique_ptr<TEcheance> e) { EcheancesNormales.push_back(std::move(e)); }
    void AddEcheanceAcompte(std::unique_ptr<TEcheance> e) { EcheancesAcomptes.push_back(std::move(e)); }
    void AddEcheanceInitiale(std::unique_ptr<TEcheance> e) { EcheancesInitiales.push_back(std::move(e)); }
    void AddEcheanceASupprimer(std::unique_ptr<TEcheance> e) { EcheancesASupprimer.push_back(std::move(e)); }
    void AddFactureAcompte(std::unique_ptr<TFacture> f) { FactureAcomptes.push_back(std::move(f)); }
    std::unique_ptr<TEcheance> RetirerEcheanceInitiale(TEcheance *e);
    std::unique_ptr<TEcheance> RetirerEcheanceNormale(TEcheance *e);
    // A saved instalment leaves the schedule and is deleted at the next save.
    void EcheanceASupprimer(TEcheance *e);
    void ViderAcompte();

    void AffecterClient(const TClient &client);
    QString recupererLibelle(bool demonstratif, bool pluriel, bool majuscule) const;

    bool Modifiable() const;
    bool Brouillon() const { return Data.TypeFacture != TypeDevis && Data.Etat == EtatBrouillon; }
    bool EcheancesActives() const;
    bool visuAcompte() const { return Data.TypeFacture == TypeFactureAcompte || Data.TypeFacture == TypeAvoirAcompte; }

    // The category library: the lines of a pseudo-document without a row (Id 0, lines
    // with REF_Facture 0), each heading followed by its lines, headings in label order.
    void RecupererGroupe();
    // Writes the changed lines of the library (and of their headings), numbering them
    // within each heading, then carries out the pending deletions.
    bool SauvegarderGroupe();

    // --- totals (Totaux.cpp) ---------------------------------------------------
    // Every amount of the document. A document whose lines are not loaded (read for a
    // list) keeps its stored totals and only derives TotalTTC and NetAPayer.
    void CalculerTotal(bool AvecResteAPayer);
    // The VAT breakdown by rate, written into Base and Montant of the global rate list
    // (readers look there right after a computation) and returned as a value.
    std::vector<RDataTVA> RecupererDetailTVA();
    Currency CalculerAcompte() const;
    // VAT already invoiced through deposit invoices.
    Currency CalculerAcompteTVA();
    Currency ReCalculerAcompte(bool MiseAJour);
    // Amount still due and the settlement state it implies (2 <-> 4).
    void CalculResteAPayer();
    // Forces a deposit invoice's total to its single instalment.
    void AjusterTotaux(Currency TTC);
    Currency TotalEcoTaxe() const;
    Currency achatMontant() const;
    Currency venteHTMontant() const;
    Currency margeMontant() const;
    double marge() const;

    // --- recurrence (Recurrence.cpp) --------------------------------------------
    // The number of invoices of the series (0 without an end).
    int CalculerTotalOccurrence() const;

    // --- life of a document (numbering, validation, derived documents) ---------
    // Prepares a new document of the type: blank, or from a reference (a duplicate, an
    // invoice from a quote, a deposit invoice, a credit note) whose lines and instalments
    // are loaded first when it is stored. Number, dates and template come with the type.
    void Initialiser(int typeFacture, TFacture *fFactureRef);
    // The part of the initialisation that depends on the type.
    void InitialiserType(int typeFacture, TFacture *fFactureRef);
    // True when no other document of the family (quotes; invoices with deposit invoices;
    // both credit notes) carries the number; with ChangeIfExist the number counts up until
    // it is free (false, after the numbering error, when it cannot).
    bool VerifierNumero(bool ChangeIfExist);
    // The deposit invoice of a settled deposit instalment of this document: issued settled
    // on the invoice counter, saved, the instalment pointing to it and saved. It joins
    // FactureAcomptes, which owns it; none (nothing written) when it could not be saved.
    TFacture *CreerFactureAcompte(TEcheance &EcheanceAcompte);
    // The company's number counters as stored, after a unit that moved them was rolled back.
    static void RelireNumeros();
    // Validates a draft (state 1): the final number, the numbering question when it is
    // taken, the deposit question when deposits are unpaid, then the document completed
    // (state 2, a settled one stays 4; instalments due generated; saved). False when not
    // a draft, refused at the numbering question or not saved; true after Cancel at the
    // deposit question, which leaves the document a draft and unsaved. A quote in progress
    // is accepted instead (AccepterDevis); a credit note is refused when the credit notes
    // on its document would together credit more than the document.
    bool Valider(bool RecuperationBase);
    // Whether the document may be deleted: no settled deposit, and with VerifNumerotation
    // a validated document must hold its counter's last number. Refusals are told with
    // AvecMessages.
    bool Supprimable(bool AvecMessages, bool VerifNumerotation);
    // Accepting a quote (state 2), through the "Acceptation du devis" dialog when a deposit
    // is expected: ticked, the deposit is settled and its deposit invoice issued. False
    // when abandoned or not saved.
    bool AccepterDevis();
    // Invoicing a quote after the "Facturation" question: the editor on a new invoice made
    // from it; once saved, the quote is invoiced (4) and its deposits belong to the invoice.
    std::unique_ptr<TFacture> FacturerDevis();
    // Refusing, cancelling or restoring quotes after the "Annulation" question (the action
    // named for one quote by its state); unpaid deposits go, a paid one may be credited.
    static bool AnnulerDevis(const std::vector<TFacture *> &devis);
    // Deleting quotes from the quote list, after the "Suppression" question.
    static bool SupprimerDevis(const std::vector<TFacture *> &devis);
    // A credit note on this validated invoice or deposit invoice (through the editor); paid
    // deposits may be credited too. Refused, with a warning, on a draft and on a document
    // already cancelled or credited in full (the credit notes named). The saved credit
    // note, or none.
    std::unique_ptr<TFacture> CreerFactureAvoir();
    // Run on a credit note just confirmed in the editor, against the document it credits:
    // refused when the credit notes together would credit more than the document; the
    // remaining instalments are set off after the question, or the credit note is
    // validated; a settled document credited in full is then cancelled, and a deposit
    // invoice credited in full no longer counts as received for its invoice or quote.
    // False when refused or a save failed.
    bool TerminerAvoir(TFacture &fFactureRef);
    // The deposit instalment no longer counts on this invoice or quote: it leaves the
    // deposit lists with its deposit invoice, and the deposit asked is lowered by it.
    // Nothing is saved.
    void RetirerAcompte(qint64 idEcheance);
    // A validated invoice changed after the fact (from `avant`, a copy taken with its
    // totals computed): the journal records both states and its file is made again.
    // Nothing to do for any other document.
    bool NoterModificationApresCoup(const TFacture &avant);
    // A copy through the editor: quotes, invoices and credit notes on an invoice; any
    // other type is refused with a warning.
    std::unique_ptr<TFacture> Dupliquer();
    // The deletion from the invoice list, with each of its refusals and questions; quotes
    // go through SupprimerDevis. True when the document was deleted.
    bool SupprimerDepuisListe(bool modeAdmin);
    // This deposit invoice goes because its deposit, asked on `porteur`, is unsettled:
    // refused while a credit note refers to it or once exported, with the warning of a
    // deletion from the list when it changes a validated invoice; journalled, then deleted
    // (its instalment kept). False when refused or not deleted.
    bool SupprimerApresDereglement(const TFacture &porteur);

    // --- schedules --------------------------------------------------------------
    // Links an instalment to this document before it is saved: the document's reference
    // for its type, client, name, client's bank, number and issue date; with
    // InitModeReglement the document's payment mode too.
    void InitialiserEcheance(TEcheance &fEcheance, bool InitModeReglement);
    // Sets the instalment's reference column for this document's type to its Id.
    void ChangerRef(TEcheance &fEcheance);
    // Brings the list's total to MontantTotal: the difference is spread over the unsettled
    // instalments in whole currency units, the last one taking the rest; settled ones never
    // change. With none unsettled a new instalment of that type carries the difference.
    void AjusterEcheances(ArrayEcheance &ListeEcheance, Currency MontantTotal, int TypeEcheance);
    // The schedule check of every save: planned, due and deposit instalments kept equal
    // in total to what they stand for.
    void Verifier();
    // The instalments due: new copies of the planned ones (done once, at validation).
    void GenererEcheancesNormales();
    // The first deposit instalment, made when there is none; with voir the outstanding
    // instalments list shows it.
    TEcheance *CreerEcheanceAcompte(bool voir);
    // Sets this credit note off against the credited document's unsettled instalments
    // under one multiple-settlement number, then saves both (false when a save failed).
    bool AnnulerEcheances(TFacture &fFactureRef);
    // At least one deposit instalment, all settled.
    bool AcomptesReglees() const;
    bool AuMoins1AcompteReglee() const;
    // Shifts the planned schedule by a number of days; a monthly chain is rebuilt from its
    // moved first date.
    void DecalageEcheance(int jours);
    // After the planned schedule window: the due date follows the first instalment (a
    // single one always, several after the question). True when DateValidite changed.
    bool DecalageEcheanceFacture(TDateTime anciennePremiereDate);
    // After the user changed DateValidite: the planned schedule follows (a single
    // instalment always, several after the question). mrOui when the schedule was shifted
    // (the editor then reopens the schedule window), mrAnnuler when the new date is to be
    // refused, mrNon otherwise.
    int AjusterEcheancesInitiales(TDateTime ancienneDateValidite);
    // The date of an instalment made without one: DateValidite, or when it is empty the
    // due date the payment mode gives from the issue date.
    TDateTime DateEcheanceParDefaut() const;

    // Closing the instalments due of a validated invoice (nothing is saved here: the
    // caller saves the document).
    // The net to pay not spread over the instalments due.
    Currency ResteARepartir() const;
    // An instalment due leaves the schedule: a stored one is deleted at the next save.
    void RetirerEcheance(TEcheance *e);
    // What is left to spread becomes a settlement difference (an unsettled "Ecart"
    // instalment). False when nothing is left or the invoice is already closed.
    bool CloturerParEcart();
    // A dispute: the unsettled, unlocked instalments due are removed (`retiree` is told
    // of each before it goes), then what is left to spread becomes a "Litige"
    // instalment settled today. False when the invoice is already closed.
    bool CloturerParLitige(const std::function<void(TEcheance *)> &retiree = {});
    // Takes the closing "Ecart" or "Litige" away; false when there is none.
    bool RouvrirCloture();
    // The unsettled, unlocked instalments due give way to `nouvelles` (date, amount,
    // payment mode or 0 for the document's), which must bring the instalments due to the
    // net to pay. False, with nothing changed, when they do not or the invoice is closed.
    bool ReechelonnerEcheances(ArrayEcheance nouvelles);

private:
    void supprimerEcheances();
};

using ArrayFacture = std::vector<std::unique_ptr<TFacture>>;

ArrayFacture ChargerFactures(const ClauseSQL &requete);
std::unique_ptr<TFacture> RecupererFacture(qint64 idFacture);
std::unique_ptr<TFacture> RecupererFacture(const QString &numero);
std::unique_ptr<TFacture> RecupererFacture(const QString &numero, int typeFacture, bool validee);
ArrayLigneFacture RecupererLignesFacture(qint64 idArticle);

// Documents of the type and state masks (-1: any) issued between two dates (0: no
// bound), for one client (-1: the client filter), ordered by date and number.
ArrayFacture RecupererFacturesParType(int typeFacture, int etatFacture, TDateTime dateDebut, TDateTime dateFin,
                                      bool seulementNonComptabilise, int limite, const QString &ordre, qint64 idClient);
// The same by number range (empty: no bound), always under the client filter.
ArrayFacture RecupererFacturesParType(int typeFacture, int etatFacture, const QString &numDebut, const QString &numFin,
                                      bool seulementNonComptabilise, int limite, const QString &ordre);
int RecupererNbFacturesParType(int typeFacture, int etatFacture, TDateTime dateDebut, TDateTime dateFin,
                               bool seulementNonComptabilise, int limite, const QString &ordre);
int RecupererNbFacturesParType(int typeFacture, int etatFacture, const QString &numDebut, const QString &numFin,
                               bool seulementNonComptabilise, int limite, const QString &ordre);
// The models of the recurring series, and the documents made from one model.
ArrayFacture RecupererFacturesRecurrentes();
ArrayFacture RecupererFacturesOccurrences(qint64 refFactureOrigine);
bool FactureRecurrenteExiste(qint64 refFactureOrigine, int numOccurrence);
ArrayFacture RecupererFactureClient(qint64 idClient);
// The five best clients of the period: client id, sum of TotalHT, sum of TotalTVA (texts).
QList<QStringList> RecupererFactureClientMax(TDateTime dateDebut, TDateTime dateFin);
// Issue date of the latest validated invoice or deposit invoice; today when there is none.
TDateTime RecupererDateDerniereFacture();
