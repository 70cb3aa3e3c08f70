/*
 * Holds the dossier's reference lists in memory (VAT rates, payment modes, sales accounts, banks)
 * and the lookups the rest of the program runs on them. Each list is filled either from its table
 * by the Charger functions or with built-in defaults by InitialiserListesParDefaut, which
 * EnregistrerListesParDefaut then writes with fresh Ordre values. Lookups return an index into a
 * list, -1 when nothing matches, or a pointer owned by that list, so a pointer lasts only until
 * that list is replaced. Whether the dossier is VAT-liable comes through a hook a caller installs.
 * A few queries check the dossier's tables for rows still using a rate or a payment mode.
 */
#include "company/ListesReference.h"

#include "common/Messages.h"
#include "common/Nombres.h"
#include "storage/DataMod.h"

#include <cstdlib>

// --- columns -----------------------------------------------------------------

const std::vector<Colonne<RDataTVA>> &TTVA::Colonnes()
{
    // Each entry pairs a column name with the member it maps to; the vector is built once, on the
    // first call.
    static const std::vector<Colonne<RDataTVA>> c{
        {"Id", &RDataTVA::Id},
        {"Code", &RDataTVA::Code},
        {"Taux", &RDataTVA::Taux},
        {"PosteComptable", &RDataTVA::PosteComptable},
        {"Defaut", &RDataTVA::Defaut},
        {"Ordre", &RDataTVA::Ordre},
        {"SuffixeArticle", &RDataTVA::SuffixeArticle},
    };
    return c;
}

const std::vector<Colonne<RDataModeReglement>> &TModeReglement::Colonnes()
{
    static const std::vector<Colonne<RDataModeReglement>> c{
        {"Id", &RDataModeReglement::Id},
        {"Code", &RDataModeReglement::Code},
        {"Libelle", &RDataModeReglement::Libelle},
        {"Delai", &RDataModeReglement::Delai},
        {"APartirDeFinDeMois", &RDataModeReglement::APartirDeFinDeMois},
        {"PosteComptable", &RDataModeReglement::PosteComptable},
        {"TypeCheque", &RDataModeReglement::TypeCheque},
        {"TypePrelevement", &RDataModeReglement::TypePrelevement},
        {"Defaut", &RDataModeReglement::Defaut},
        {"Ordre", &RDataModeReglement::Ordre},
    };
    return c;
}

const std::vector<Colonne<RDataPosteComptable>> &TPosteComptable::Colonnes()
{
    static const std::vector<Colonne<RDataPosteComptable>> c{
        {"Id", &RDataPosteComptable::Id},
        {"Libelle", &RDataPosteComptable::Libelle},
        {"PosteComptable", &RDataPosteComptable::PosteComptable},
        {"Defaut", &RDataPosteComptable::Defaut},
        {"Ordre", &RDataPosteComptable::Ordre},
    };
    return c;
}

const std::vector<Colonne<RDataBanque>> &TBanque::Colonnes()
{
    // Banks have no Ordre column, which matches the unordered query in ChargerListeBanque.
    static const std::vector<Colonne<RDataBanque>> c{
        {"Id", &RDataBanque::Id},
        {"Code", &RDataBanque::Code},
        {"Nom", &RDataBanque::Nom},
        {"Adresse1", &RDataBanque::Adresse1},
        {"Adresse2", &RDataBanque::Adresse2},
        {"CodePostal", &RDataBanque::CodePostal},
        {"Ville", &RDataBanque::Ville},
        {"RIB", &RDataBanque::RIB},
        {"NumAgreement", &RDataBanque::NumAgreement},
        {"Domiciliation", &RDataBanque::Domiciliation},
        {"IBAN", &RDataBanque::IBAN},
        {"BIC", &RDataBanque::BIC},
        {"Defaut", &RDataBanque::Defaut},
    };
    return c;
}

// --- payment modes -----------------------------------------------------------

TDateTime TModeReglement::CalculerDelai(TDateTime dateValidite) const
{
    // Works in day counts: the end-of-month option first moves to the month's last day, then Delai
    // days are added. Example: 10 March with end of month and 30 days gives 10 + 21 = 31 March,
    // then 30 April.
    double jours = dateValidite.days();
    if (Data.APartirDeFinDeMois) {
        const QDate d = dateValidite.toDate();
        jours += d.daysInMonth() - d.day();
    }
    return TDateTime(jours + Data.Delai);
}

QString TModeReglement::recupererLibelleAff() const
{
    // Gives e.g. "CHQ / 30 jours"; a delay of 0, 1 or -1 keeps the singular.
    return Data.Code + QStringLiteral(" / ") + QString::number(Data.Delai) + QStringLiteral(" jour")
        + (std::abs(Data.Delai) > 1 ? QStringLiteral("s") : QString());
}

// --- in-memory lists ---------------------------------------------------------

ListesReference &Listes()
{
    // One instance for the program, created on first use.
    static ListesReference listes;
    return listes;
}

void ChargerListeTVA()
{
    // Assigning the vector destroys the previous entries, so pointers taken from the old list must
    // not be kept across a reload.
    ListeTVA() = TTVA::Charger("Select * from TVA order by Ordre");
}

void ChargerListeModeReglement()
{
    ListeModeReglement() = TModeReglement::Charger("Select * from MODE_REGLEMENT order by Ordre");
}

void ChargerListePosteComptable()
{
    ListePosteComptable() = TPosteComptable::Charger("Select * from POSTE_COMPTABLE order by Ordre");
}

void ChargerListeBanque()
{
    // No order by, so banks come in whatever order the database returns them.
    ListeBanque() = TBanque::Charger("Select * from Banque");
}

namespace {

std::unique_ptr<TTVA> tva(const char *code, double taux, const char *poste, bool defaut, int ordre)
{
    auto t = std::make_unique<TTVA>();
    t->Data.Code = QString::fromUtf8(code);
    t->Data.Taux = taux;
    t->Data.PosteComptable = QString::fromUtf8(poste);
    t->Data.Defaut = defaut;
    t->Data.Ordre = ordre;
    return t;
}

std::unique_ptr<TPosteComptable> poste(const char *libelle, const char *compte, bool defaut, int ordre)
{
    auto p = std::make_unique<TPosteComptable>();
    p->Data.Libelle = QString::fromUtf8(libelle);
    p->Data.PosteComptable = QString::fromUtf8(compte);
    p->Data.Defaut = defaut;
    p->Data.Ordre = ordre;
    return p;
}

std::unique_ptr<TModeReglement> mode(const char *code, const char *libelle, int delai, const char *compte,
                                     bool finDeMois, bool cheque, bool prelevement, bool defaut, int ordre)
{
    auto m = std::make_unique<TModeReglement>();
    m->Data.Code = QString::fromUtf8(code);
    m->Data.Libelle = QString::fromUtf8(libelle);
    m->Data.Delai = delai;
    m->Data.PosteComptable = QString::fromUtf8(compte);
    m->Data.APartirDeFinDeMois = finDeMois;
    m->Data.TypeCheque = cheque;
    m->Data.TypePrelevement = prelevement;
    m->Data.Defaut = defaut;
    m->Data.Ordre = ordre;
    return m;
}

template<class T>
void enregistrerDansLOrdre(std::vector<std::unique_ptr<T>> &liste)
{
    int ordre = 0;
    for (auto &e : liste) {
        // Ordre is rewritten from the position, 1 upward, before each save, so the Ordre given at
        // creation is not what gets stored.
        e->Data.Ordre = ++ordre;
        e->Sauvegarder();
    }
}

} // namespace

void InitialiserListesParDefaut()
{
    // Only the in-memory lists are replaced here; nothing reaches the database until
    // EnregistrerListesParDefaut.
    ArrayTVA taux;
    taux.push_back(tva("Exo", 0, "", false, 1));
    taux.push_back(tva("Normal", 20, "445711", true, 2));
    taux.push_back(tva("Reduit 10%", 10, "445712", false, 3));
    taux.push_back(tva("Réduit 5.5%", 5.5, "445713", false, 4));
    taux.push_back(tva("Particulier", 2.1, "445714", false, 5));
    ListeTVA() = std::move(taux);

    ArrayPosteComptable postes;
    postes.push_back(poste("Vente de produits finis", "701000", false, 1));
    postes.push_back(poste("Bâtiment (travaux)", "704000", false, 2));
    postes.push_back(poste("Prestation de services", "706000", true, 3));
    postes.push_back(poste("Négoce / Commerce", "707000", false, 4));
    ListePosteComptable() = std::move(postes);

    // These Ordre values are what a new dossier's list carries until the creation
    // screen renumbers it.
    ArrayModeReglement modes;
    // Two modes share Ordre 1 here; saving renumbers them by position: CHQ 1, VIR 2, LCR1 3, ESP
    // 4, PRE 5.
    modes.push_back(mode("CHQ", "Chèque", 30, "512000", true, true, false, true, 3));
    modes.push_back(mode("VIR", "Virement", 30, "512000", false, false, false, false, 2));
    modes.push_back(mode("LCR1", "Lettre de change releve", 30, "512000", false, false, false, false, 4));
    modes.push_back(mode("ESP", "Espèces", 0, "530000", false, false, false, false, 1));
    modes.push_back(mode("PRE", "Prélèvement", 0, "512000", false, false, true, false, 1));
    ListeModeReglement() = std::move(modes);

    // Banks have no built-in defaults, so the list is emptied.
    ListeBanque().clear();
}

void EnregistrerListesParDefaut(bool avecBanques)
{
    enregistrerDansLOrdre(ListeTVA());
    enregistrerDansLOrdre(ListePosteComptable());
    enregistrerDansLOrdre(ListeModeReglement());
    // Banks are saved as they are, without renumbering, and only on request.
    if (avecBanques)
        for (auto &b : ListeBanque())
            b->Sauvegarder();
}

// --- lookups -----------------------------------------------------------------

namespace {

std::function<bool()> &sourceAssujetti()
{
    // Empty until DefinirSourceAssujettiTVA installs a function.
    static std::function<bool()> source;
    return source;
}

template<class T>
int indexPremier(const std::vector<std::unique_ptr<T>> &liste, const std::function<bool(const T &)> &critere)
{
    for (size_t i = 0; i < liste.size(); ++i)
        if (critere(*liste[i]))
            return static_cast<int>(i);
    return -1;
}

template<class T>
int indexDernierDefaut(const std::vector<std::unique_ptr<T>> &liste)
{
    // Keeps overwriting, so with several defaults the last one wins, whereas indexPremierDefaut
    // returns the first.
    int index = -1;
    for (size_t i = 0; i < liste.size(); ++i)
        if (liste[i]->Data.Defaut)
            index = static_cast<int>(i);
    return index;
}

template<class T>
int indexParId(const std::vector<std::unique_ptr<T>> &liste, qint64 id)
{
    return indexPremier<T>(liste, [id](const T &e) { return e.Data.Id == id; });
}

template<class T>
int indexPremierDefaut(const std::vector<std::unique_ptr<T>> &liste)
{
    return indexPremier<T>(liste, [](const T &e) { return e.Data.Defaut; });
}

void rechargerPostesSiVide()
{
    // Reloads only when the list is empty and a database is connected; a non-empty list is used as
    // it is.
    if (ListePosteComptable().empty() && DataMod().EstConnecte())
        ChargerListePosteComptable();
}

} // namespace

bool AssujettiTVA()
{
    const auto &source = sourceAssujetti();
    // With no source installed, the dossier counts as VAT-liable.
    return source ? source() : true;
}

void DefinirSourceAssujettiTVA(std::function<bool()> source)
{
    sourceAssujetti() = std::move(source);
}

TTVA *TVAParId(qint64 id)
{
    const int i = IndexTVA(id);
    return i < 0 ? nullptr : ListeTVA()[static_cast<size_t>(i)].get();
}

int IndexTVA(qint64 id)
{
    return indexParId(ListeTVA(), id);
}

int IndexTVAParTaux(double taux)
{
    // Exact double comparison; IdTVAZero and the non-liable default both look for an entry stored
    // with rate 0.
    return indexPremier<TTVA>(ListeTVA(), [taux](const TTVA &t) { return t.Data.Taux == taux; });
}

qint64 IdTVAZero()
{
    const int i = IndexTVAParTaux(0.0);
    // 0 when no rate-zero entry exists.
    return i < 0 ? 0 : ListeTVA()[static_cast<size_t>(i)]->Data.Id;
}

int IndexTVADefaut(bool assujettiTVA)
{
    // Not liable: the rate-zero entry, or -1 with no message if there is none.
    if (!assujettiTVA)
        return IndexTVAParTaux(0.0);
    const int i = indexPremierDefaut(ListeTVA());
    // Liable with no default flagged: the user is told, and -1 is still returned.
    if (i < 0)
        MessageErreur(QStringLiteral("Aucune TVA par défaut trouvée, vérifiez les informations de l'entreprise !"),
                      QStringLiteral("Paramétrage manquant"));
    return i;
}

int IndexTVADefaut()
{
    return IndexTVADefaut(AssujettiTVA());
}

QString TexteTaux(double taux)
{
    return TauxTexte(taux, QStringLiteral("%"));
}

int RemplirListeTVA(ListeElements<TTVA> &elements)
{
    elements.clear();
    for (const auto &t : ListeTVA())
        elements.push_back({TexteTaux(t->Data.Taux) + QStringLiteral(" - ") + t->Data.Code, t.get()});
    // The last default, as the index to preselect.
    return indexDernierDefaut(ListeTVA());
}

QStringList LibellesTVA(bool avecTaux)
{
    QStringList textes;
    for (const auto &t : ListeTVA())
        textes << (avecTaux ? QChar('[') + t->Data.Code + QStringLiteral("] ") + TexteTaux(t->Data.Taux) : t->Data.Code);
    return textes;
}

int RemplirListeModeReglement(ListeElements<TModeReglement> &elements)
{
    elements.clear();
    for (const auto &m : ListeModeReglement())
        elements.push_back({m->recupererLibelleAff() + (m->Data.APartirDeFinDeMois ? QStringLiteral(" / FM") : QString()),
                            m.get()});
    return indexDernierDefaut(ListeModeReglement());
}

int IndexModeReglementDefaut()
{
    return indexPremierDefaut(ListeModeReglement());
}

int IndexModeReglement(qint64 id)
{
    return indexParId(ListeModeReglement(), id);
}

int IndexPosteComptableDefaut(bool rechargerSiVide)
{
    if (rechargerSiVide)
        rechargerPostesSiVide();
    return indexPremierDefaut(ListePosteComptable());
}

QString PosteComptableDefaut()
{
    const int i = IndexPosteComptableDefaut(true);
    // When no default account exists, the returned text is a message, not an account number.
    return i < 0 ? QStringLiteral("Aucun compte comptable par défaut")
                 : ListePosteComptable()[static_cast<size_t>(i)]->Data.PosteComptable;
}

TPosteComptable *PosteComptableParCompte(const QString &compte)
{
    rechargerPostesSiVide();
    const int i = indexPremier<TPosteComptable>(ListePosteComptable(),
                                                [&](const TPosteComptable &p) { return p.Data.PosteComptable == compte; });
    return i < 0 ? nullptr : ListePosteComptable()[static_cast<size_t>(i)].get();
}

int IndexBanqueDefaut(bool avertir)
{
    const auto &liste = ListeBanque();
    if (liste.empty()) {
        if (avertir)
            MessageAvertissement(QStringLiteral("Erreur"),
                                 QStringLiteral("Aucune banque trouvée, vérifiez les informations de l'entreprise !"));
        return -1;
    }
    const int i = indexPremierDefaut(liste);
    // A non-empty list with no default flagged falls back to its first bank.
    return i < 0 ? 0 : i;
}

TBanque BanqueDefaut(bool avertir)
{
    const int i = IndexBanqueDefaut(avertir);
    // Returns a copy; an empty list gives a default-constructed TBanque.
    return i < 0 ? TBanque() : *ListeBanque()[static_cast<size_t>(i)];
}

// --- dossier queries ---------------------------------------------------------

TModeReglement *RecupererModeReglement(qint64 idModeReglement)
{
    const int i = IndexModeReglement(idModeReglement);
    return i < 0 ? nullptr : ListeModeReglement()[static_cast<size_t>(i)].get();
}

QStringList RecupererListePosteComptableVente(bool miseajour)
{
    // miseajour reloads from the table first; otherwise the list in memory is used, even when
    // empty.
    if (miseajour)
        ChargerListePosteComptable();
    QStringList textes;
    for (const auto &p : ListePosteComptable())
        textes << p->Data.PosteComptable + QChar('-') + p->Data.Libelle;
    return textes;
}

namespace {

bool existe(const QString &requete, qint64 id)
{
    // The id is passed for the query's placeholder; a valid value back means at least one row
    // references it.
    return DataMod().ValeurUnique(ClauseSQL(requete, {SQLEntier(id)})).isValid();
}

} // namespace

bool VerifierUtilisationTVA(qint64 id)
{
    // Id 0 counts as unused without any query.
    if (id == 0)
        return false;
    // Stops at the first table that holds a reference.
    return existe(QStringLiteral("Select Id from Article where REF_TVA = ? limit 1;"), id)
        || existe(QStringLiteral("Select Id from LIGNE_FACTURE where REF_TVA = ? limit 1;"), id)
        || existe(QStringLiteral("Select Id from Client where REF_TVA = ? limit 1;"), id);
}

bool VerifierUtilisationModeReglement(qint64 id)
{
    if (id == 0)
        return false;
    return existe(QStringLiteral("Select Id from Client where REF_ModeReglement = ? limit 1;"), id)
        || existe(QStringLiteral("Select Id from ECHEANCE where REF_ModeReglement = ? limit 1;"), id)
        || existe(QStringLiteral("Select Id from Facture where REF_ModeReglement = ? limit 1;"), id);
}
