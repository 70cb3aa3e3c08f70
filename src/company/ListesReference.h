#pragma once

#include "common/Currency.h"
#include "common/DateTime.h"
#include "storage/Enregistrement.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

// The four reference lists of a dossier (VAT rates, payment modes, sales ledger
// accounts, the company's bank accounts): their records, the in-memory lists that
// documents, clients and exports read, and the lookups over those lists.

// --- records -----------------------------------------------------------------

struct RDataTVA
{
    qint64 Id = 0;
    QString Code;
    double Taux = 0.0;
    QString PosteComptable;
    bool Defaut = false;
    int Ordre = 0;
    QString SuffixeArticle;
    bool ASupprimer = false; // marked on the parameters screen, never stored
    Currency Base;           // VAT breakdown of a document, never stored
    Currency Montant;
};

class TTVA : public TEnregistrement<TTVA, RDataTVA>
{
public:
    static constexpr const char *Table = "TVA";
    static constexpr const char *Mot = "TVA";
    static const std::vector<Colonne<RDataTVA>> &Colonnes();
};

struct RDataModeReglement
{
    qint64 Id = 0;
    QString Code;
    QString Libelle;
    int Delai = 0;
    bool APartirDeFinDeMois = false;
    QString PosteComptable;
    bool Defaut = false;
    int Ordre = 0;
    bool TypeCheque = false;
    bool TypePrelevement = false;
    bool ASupprimer = false;
};

class TModeReglement : public TEnregistrement<TModeReglement, RDataModeReglement>
{
public:
    static constexpr const char *Table = "MODE_REGLEMENT";
    static constexpr const char *Mot = "ModeReglement";
    static const std::vector<Colonne<RDataModeReglement>> &Colonnes();

    // Due date of a document issued on dateValidite; the time of day is kept.
    TDateTime CalculerDelai(TDateTime dateValidite) const;
    // "CHQ / 30 jours", "ESP / 0 jour".
    QString recupererLibelleAff() const;
};

struct RDataPosteComptable
{
    qint64 Id = 0;
    QString Libelle;
    QString PosteComptable;
    bool Defaut = false;
    int Ordre = 0;
    bool ASupprimer = false;
};

class TPosteComptable : public TEnregistrement<TPosteComptable, RDataPosteComptable>
{
public:
    static constexpr const char *Table = "POSTE_COMPTABLE";
    static constexpr const char *Mot = "PosteComptable";
    static const std::vector<Colonne<RDataPosteComptable>> &Colonnes();
};

struct RDataBanque
{
    qint64 Id = 0;
    QString Code;
    QString Nom;
    QString Adresse1;
    QString Adresse2;
    QString CodePostal;
    QString Ville;
    QString RIB;
    QString NumAgreement;
    QString Domiciliation;
    QString IBAN;
    QString BIC;
    bool ASupprimer = false;
    bool Defaut = false;
};

class TBanque : public TEnregistrement<TBanque, RDataBanque>
{
public:
    static constexpr const char *Table = "Banque";
    static constexpr const char *Mot = "Banque";
    static const std::vector<Colonne<RDataBanque>> &Colonnes();
};

// --- in-memory lists ---------------------------------------------------------

using ArrayTVA = std::vector<std::unique_ptr<TTVA>>;
using ArrayModeReglement = std::vector<std::unique_ptr<TModeReglement>>;
using ArrayPosteComptable = std::vector<std::unique_ptr<TPosteComptable>>;
using ArrayBanque = std::vector<std::unique_ptr<TBanque>>;

// The open dossier's lists, in one place; they own their entries.
struct ListesReference
{
    ArrayTVA TVA;
    ArrayModeReglement ModeReglement;
    ArrayPosteComptable PosteComptable;
    ArrayBanque Banque;
};

ListesReference &Listes();
inline ArrayTVA &ListeTVA() { return Listes().TVA; }
inline ArrayModeReglement &ListeModeReglement() { return Listes().ModeReglement; }
inline ArrayPosteComptable &ListePosteComptable() { return Listes().PosteComptable; }
inline ArrayBanque &ListeBanque() { return Listes().Banque; }

// Reload a list from the open dossier (its earlier entries are freed).
void ChargerListeTVA();
void ChargerListeModeReglement();
void ChargerListePosteComptable();
void ChargerListeBanque();

// The lists a new dossier starts with (every Id 0, no bank account).
void InitialiserListesParDefaut();
// Saves the in-memory VAT rates, ledger accounts and payment modes into the open
// dossier, Ordre being the position in each list from 1 (the dossier creation);
// the bank accounts too when asked.
void EnregistrerListesParDefaut(bool avecBanques = false);

// --- lookups (an index is a position in its list, -1 for none) ----------------

// Whether the company is subject to VAT, as the company subsystem tells it;
// true until a source is installed.
bool AssujettiTVA();
void DefinirSourceAssujettiTVA(std::function<bool()> source);

TTVA *TVAParId(qint64 id);
int IndexTVA(qint64 id);
int IndexTVAParTaux(double taux);
qint64 IdTVAZero();
// Not subject to VAT: the first 0 % rate. Otherwise the first rate marked Defaut;
// without one an error box is shown and -1 returned: the caller then stops silently.
int IndexTVADefaut(bool assujettiTVA);
int IndexTVADefaut();

// A text of a choice list with the entry it stands for.
template<class T>
struct ElementListe
{
    QString texte;
    T *objet = nullptr;
};
template<class T>
using ListeElements = std::vector<ElementListe<T>>;

// "20,00% - Normal" per rate; returns the index of the last rate marked Defaut, or -1.
int RemplirListeTVA(ListeElements<TTVA> &elements);
// Code alone, or "[Normal] 20,00%".
QStringList LibellesTVA(bool avecTaux);
// The rate as the lists show it: "20,00%".
QString TexteTaux(double taux);

// "CHQ / 30 jours / FM" per mode; returns the index of the last mode marked Defaut, or -1.
int RemplirListeModeReglement(ListeElements<TModeReglement> &elements);
int IndexModeReglementDefaut();
int IndexModeReglement(qint64 id);

int IndexPosteComptableDefaut(bool rechargerSiVide = false);
QString PosteComptableDefaut();
TPosteComptable *PosteComptableParCompte(const QString &compte);

// The first account marked Defaut, else 0 when there is any; -1 for an empty list,
// after a warning when avertir is true.
int IndexBanqueDefaut(bool avertir);
// A copy of the account at IndexBanqueDefaut, or a new empty account.
TBanque BanqueDefaut(bool avertir);

// --- dossier queries over the lists -------------------------------------------

TModeReglement *RecupererModeReglement(qint64 idModeReglement);
// "706000-Prestation de services" per account, reloading the list when asked.
QStringList RecupererListePosteComptableVente(bool miseajour);
// Whether an article, a document line or a client (its forced rate) uses the rate (false for 0).
bool VerifierUtilisationTVA(qint64 id);
// Whether a client, else an instalment, else a document uses the mode (false for 0).
bool VerifierUtilisationModeReglement(qint64 id);
