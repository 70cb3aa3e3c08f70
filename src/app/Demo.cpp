// The demonstration dossier. The business is lived day by day: the clock of the
// program is set to each day in turn and the documents of that day go through the
// same operations as the user's (new document in the editor, acceptance, invoicing,
// validation, settlement, credit notes), so the dossier holds what the program
// itself writes. Only the choices a user would make come from a seeded generator.
#include "app/Demo.h"

#include "app/DonneesDemo.h"
#include "common/Horloge.h"
#include "common/Messages.h"
#include "common/RTF.h"
#include "common/Textes.h"
#include "company/Article.h"
#include "company/Client.h"
#include "company/CreationDossier.h"
#include "company/Entreprise.h"
#include "company/ListesReference.h"
#include "company/Numerotation.h"
#include "documents/EditeurDocuments.h"
#include "documents/Facture.h"
#include "payments/Echeance.h"
#include "payments/IdentifiantsBancaires.h"
#include "storage/DataMod.h"
#include "storage/ErreurSQL.h"
#include "storage/Transaction.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <map>
#include <queue>

using namespace donneesdemo;

namespace {

// Converts a UTF-8 C string to a QString; the name, data and message tables are UTF-8 literals, so
// every text taken from them goes through here.
QString T(const char *texte)
{
    return QString::fromUtf8(texte);
}

// splitmix64: the same sequence for a seed on every platform and library version.
// Only integer arithmetic and exact floating-point operations are used on its output,
// so that no decision depends on how a mathematical library rounds.
class Alea
{
public:
    explicit Alea(quint64 graine) : m_etat(graine) {}

    // Advances the state by a fixed increment and scrambles a copy of it; unsigned 64-bit
    // arithmetic wraps, so the n-th output for a given seed is fully determined.
    quint64 suivant()
    {
        quint64 z = (m_etat += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // 0 <= x < n.
    int entier(int n) { return n <= 0 ? 0 : static_cast<int>(suivant() % static_cast<quint64>(n)); }
    // Both ends are included: entre(3, 8) draws entier(6), which gives 0..5, and the result is
    // 3..8.
    int entre(int a, int b) { return a + entier(b - a + 1); }
    // 0 <= x < 1, on 53 bits.
    double reel() { return static_cast<double>(suivant() >> 11) * (1.0 / 9007199254740992.0); }
    // Compares one 53-bit draw with p, so p <= 0 never succeeds and p >= 1 always does; each call
    // consumes exactly one draw.
    bool chance(double p) { return reel() < p; }
    // n must be the number of entries in liste; the index comes from entier(n), so it lies in
    // 0..n-1.
    QString choix(const char *const *liste, int n) { return T(liste[entier(n)]); }
    // Each digit is a separate draw, so leading zeros occur and chiffres(2) can give "07"; n <= 0
    // gives an empty string.
    QString chiffres(int n)
    {
        QString t;
        for (int i = 0; i < n; ++i)
            t += QChar('0' + entier(10));
        return t;
    }

private:
    // This is the whole generator state: two Alea objects built from the same seed yield the same
    // sequence.
    quint64 m_etat;
};

// Independent streams for the parts of the dossier, so that asking for more clients
// does not change the catalogue.
quint64 flux(quint64 graine, quint64 partie)
{
    // Mixes the seed with the part number and returns the first draw, so each part of the dossier
    // gets its own seed and the parts do not consume each other's draws.
    Alea a(graine * 0x100000001B3ULL + partie);
    return a.suivant();
}

// Pads to two digits, e.g. 7 → "07"; a check value of 98 - r, with r in 0..96, stays within two
// digits.
QString deuxChiffres(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QChar('0'));
}

// Reduces a long alphanumeric string modulo 97 one character at a time, as in the IBAN check. A
// digit shifts in one decimal place and a letter shifts in two (A = 10 … Z = 35, so "F" adds 15
// and "R" adds 27). Other characters are skipped, and r stays below 97, so nothing overflows.
int mod97(const QString &texte)
{
    int r = 0;
    for (const QChar c : texte) {
        if (c.isDigit())
            r = (r * 10 + c.digitValue()) % 97;
        else if (c.isLetter())
            r = (r * 100 + (c.toUpper().unicode() - 'A' + 10)) % 97;
    }
    return r;
}

// The digit that makes `chiffres` followed by it pass the Luhn check.
int chiffreLuhn(const QString &chiffres)
{
    // The check digit will take the rightmost place, so the doubling starts with the last digit of
    // the prefix. For example, for "7992739871" the digits from the right give 2+7+7+9+6+7+4+9+9+7
    // = 67, and the result is (10 - 7) % 10 = 3.
    int somme = 0;
    bool doubler = true;
    for (qsizetype i = chiffres.size() - 1; i >= 0; --i) {
        int d = chiffres[i].digitValue();
        if (doubler) {
            d *= 2;
            if (d > 9)
                d -= 9;
        }
        somme += d;
        doubler = !doubler;
    }
    // The outer % 10 turns a sum that is already a multiple of ten into 0 rather than 10.
    return (10 - somme % 10) % 10;
}

// Nine digits in all: a first digit from 3 to 8, seven random digits, then the Luhn digit.
QString sirenAleatoire(Alea &a)
{
    const QString debut = QString::number(a.entre(3, 8)) + a.chiffres(7);
    return debut + QString::number(chiffreLuhn(debut));
}

// Fourteen digits in all: the nine of the SIREN, "000" and one digit from 1 to 9 for the
// establishment, then a Luhn digit computed over all thirteen.
QString siretDepuisSiren(const QString &siren, Alea &a)
{
    const QString debut = siren + QStringLiteral("000") + QString::number(a.entre(1, 9));
    return debut + QString::number(chiffreLuhn(debut));
}

// "02 41 23 45 67"
QString telephone(Alea &a, const QString &indicatif)
{
    // The caller's dialling prefix supplies the first groups and three random pairs are added
    // after it; for example, the prefix "02 41" gives a full ten-digit number.
    return indicatif + QStringLiteral(" %1 %2 %3").arg(a.chiffres(2), a.chiffres(2), a.chiffres(2));
}

// The first pair is "06" in 70 % of draws and "07" otherwise; four random pairs follow.
QString portable(Alea &a)
{
    return QStringLiteral("0%1 %2 %3 %4 %5").arg(a.chance(0.7) ? 6 : 7).arg(a.chiffres(2), a.chiffres(2), a.chiffres(2), a.chiffres(2));
}

// Lower case without accents, spaces and apostrophes: a part of an e-mail address.
QString pourAdresse(const QString &texte)
{
    // ç is mapped to c in case the accent removal leaves it. Other non-ASCII characters and
    // punctuation are dropped, and spaces, hyphens and apostrophes become hyphens, so "lion
    // d'angers" gives "lion-d-angers".
    QString t = Minuscules(SansAccents(texte));
    QString r;
    for (const QChar c : t) {
        if (c == QChar(0x00E7))
            r += QChar('c');
        else if (c.isLetterOrNumber() && c.unicode() < 128)
            r += c;
        else if (c == QChar(' ') || c == QChar('-') || c == QChar('\''))
            r += QChar('-');
    }
    // Repeated separators collapse to one: "a - b" first becomes "a---b" and ends as "a-b".
    while (r.contains(QStringLiteral("--")))
        r.replace(QStringLiteral("--"), QStringLiteral("-"));
    return r;
}

// "de" before a town: "d'Angers", "du Lion-d'Angers", "des Ponts-de-Cé", "de Saumur".
QString deVille(const QString &ville)
{
    // The "Les " and "Le " articles are tested before the vowel, because "Le Lion-d'Angers" must
    // give "du Lion-d'Angers" and not "de Le …".
    if (ville.startsWith(QStringLiteral("Les ")))
        return QStringLiteral("des ") + ville.mid(4);
    if (ville.startsWith(QStringLiteral("Le ")))
        return QStringLiteral("du ") + ville.mid(3);
    // Only an upper-case first letter is tested, so the town names are expected to be capitalised.
    if (QStringLiteral("AEÉÈIOUY").contains(ville.left(1)))
        return QStringLiteral("d'") + ville;
    return QStringLiteral("de ") + ville;
}

// A linear scan of both first-name tables; it is only used to avoid a surname that reads as a
// first name.
bool estPrenom(const QString &nom)
{
    for (int i = 0; i < NbPrenomsHommes; ++i)
        if (nom == T(PrenomsHommes[i]))
            return true;
    for (int i = 0; i < NbPrenomsFemmes; ++i)
        if (nom == T(PrenomsFemmes[i]))
            return true;
    return false;
}

// The four parts of a French bank account number, kept apart so that both the joined RIB and the
// IBAN can be built from them.
struct Rib
{
    QString banque, guichet, compte, cle;
    QString joint() const { return JoindreRIB(banque, guichet, compte, cle); }
};

// The bank code comes from the bank table, the branch (5 digits) and the account (11 digits) are
// random, and the key is computed by CleRIB so that the account passes its own check.
Rib ribAleatoire(Alea &a, const Banque &b)
{
    Rib r;
    r.banque = T(b.codeBanque);
    r.guichet = a.chiffres(5);
    r.compte = a.chiffres(11);
    r.cle = CleRIB(r.banque, r.guichet, r.compte);
    return r;
}

// The SEPA creditor identifier: "FR", its check digits, the business code "ZZZ" and
// the national part (the business code is left out of the check).
QString identifiantCreancier(Alea &a)
{
    // The six national digits are drawn first; the check digits are computed on the national part
    // followed by "FR00", as IBANDepuisRIB does for an account.
    const QString national = a.chiffres(6);
    return QStringLiteral("FR") + deuxChiffres(98 - mod97(national + QStringLiteral("FR00"))) + QStringLiteral("ZZZ") + national;
}

// --- scripted answers ---------------------------------------------------------

// The questions of the document flows, answered as the owner of a small business
// would; error boxes become incidents of the report.
class MessagesDemo : public Messages
{
public:
    explicit MessagesDemo(QStringList &incidents) : m_incidents(incidents) {}

    // Boxes that have only an Ok button are reports, not questions: each one is noted as an
    // incident and acknowledged. Any other box is answered by its title, then by its text, and the
    // default answer is Yes.
    int afficher(const BoiteMessage &b) override
    {
        if (b.boutons == BoutonsMessage::Ok) {
            noter(b.titre + QStringLiteral(" : ") + b.texte);
            return mrOk;
        }
        // The table is built once on the first call; a title missing from it falls through to the
        // text test below.
        static const std::map<QString, int> reponses{
            {QStringLiteral("Facture d'acompte"), mrNon},         // show the deposit invoice now?
            {QStringLiteral("Acompte"), mrOui},                   // settle the deposits at validation
            {QStringLiteral("Erreur de numérotation"), mrOui},    // take the next free number
            {QStringLiteral("Avoir sur acompte"), mrNon},
            {QStringLiteral("Création d'avoir"), mrNon},
            {QStringLiteral("Annulation"), mrOui},
            {QStringLiteral("Facturation"), mrOui},
            {QStringLiteral("Bordereau/Prélèvement"), mrOui},
            {QStringLiteral("Décalages des échéances"), mrNon},
            {QStringLiteral("Facture d'avoir"), mrNon},
        };
        const auto it = reponses.find(b.titre);
        if (it != reponses.end())
            return it->second;
        // "Il reste des échéances sur la facture…": the credit note is set off against them.
        if (b.texte.contains(QStringLiteral("Souhaitez vous annuler les prochaines échéances")))
            return mrOui;
        // An unexpected question is answered Yes so that the flow can go on, and it is noted so
        // that it shows in the report.
        noter(QStringLiteral("question sans réponse prévue, réponse Oui : ") + b.titre + QStringLiteral(" : ") + b.texte);
        return mrOui;
    }
    // An empty path: the demonstration never picks a file.
    QString choisirFichier(const ChoixFichier &) override { return QString(); }

private:
    // Line breaks become spaces so that each incident takes one line of the report. The cap of 200
    // and the duplicate test match Generateur::incident, which writes to the same list.
    void noter(QString texte)
    {
        texte.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(QChar('\r'), QChar(' '));
        // The same fault repeated thousands of times is one line of the report.
        if (m_incidents.size() < 200 && !m_incidents.contains(texte))
            m_incidents << texte;
    }
    QStringList &m_incidents;
};

// The editor as the generator uses it: the prepared document is filled as the user
// would type it, then saved; the acceptance dialog settles the deposit or not.
class EditeurDemo : public EditeurDocuments
{
public:
    // Set by Generateur::realiser just before a call that may open the editor and cleared right
    // after, so that a later edit is not filled with a stale story's data.
    std::function<void(TFacture &)> remplir;
    // Read by the acceptance dialog; realiser sets it from the story before each acceptance.
    bool reglerAcompte = true;

    // Fills the prepared document through the callback, if one is set, then saves it; the save's
    // result tells the flow whether the edit went through.
    bool Editer(TFacture &facture, const OptionsEdition &options) override
    {
        (void)options;
        if (remplir)
            remplir(facture);
        return facture.Sauvegarder();
    }
    // The acceptance is always confirmed, and whether the deposit is settled on the spot follows
    // reglerAcompte.
    bool ConfirmerAcceptationDevis(Currency montant, bool &regler) override
    {
        (void)montant;
        regler = reglerAcompte;
        return true;
    }
};

// --- the business -------------------------------------------------------------

enum class GenreClient { Particulier, Professionnel, Collectivite };

// How a client pays: the delay after the due date, in days.
enum class Payeur { Ponctuel, Moyen, Retardataire, Mauvais };

// A saved client together with the two traits drawn for it, which later decide the contents of its
// documents and when it pays.
struct ClientDemo
{
    std::unique_ptr<TClient> client;
    GenreClient genre = GenreClient::Particulier;
    Payeur payeur = Payeur::Ponctuel;
};

enum class Action {
    CreerDevis,
    AccepterDevis,
    ReglerAcompte,
    RefuserDevis,
    FacturerDevis,
    CreerFacture,
    Valider,
    Payer,
    CreerAvoir,
};

// Tells whether an action adds a row to FACTURE, so that planning can count documents against the
// target. An acceptance adds one only when the deposit is settled at acceptance; validation,
// refusal and payment add none.
bool creeDocument(Action a, bool acompteALAcceptation)
{
    switch (a) {
    case Action::CreerDevis:
    case Action::ReglerAcompte:
    case Action::FacturerDevis:
    case Action::CreerFacture:
    case Action::CreerAvoir:
        return true;
    case Action::AccepterDevis:
        return acompteALAcceptation;
    default:
        return false;
    }
}

// One dated step of a story; the queue in Generateur orders the steps.
struct Evenement
{
    int jour = 0;       // days since the first day
    qint64 ordre = 0;   // order within the day
    int histoire = 0;
    Action action = Action::CreerDevis;
    int echeance = 0;   // Payer: the position of the normal instalment
    // With std::greater this makes the queue a min-heap: the earliest day comes first, and within
    // a day the lower ordre, i.e. the step queued first. Thus an invoice created and validated on
    // the same day is created before it is validated.
    bool operator>(const Evenement &o) const { return jour != o.jour ? jour > o.jour : ordre > o.ordre; }
};

// One piece of work for one client, from the first document to the last payment.
struct Histoire
{
    int client = 0;
    quint64 graine = 0;        // the contents of its documents
    bool chantier = false;     // a job quoted first
    bool acompte = false;      // a deposit is asked on the quote
    bool acompteALAcceptation = false;
    // Only used for invoices, by echelonner; a value below 2 leaves the default schedule.
    int nbEcheances = 1;
    bool avoirTotal = false;
    // These identifiers are filled when realiser creates the documents; 0 means none yet, and
    // charger returns null for it.
    qint64 idDevis = 0;
    qint64 idFacture = 0;
    std::vector<Evenement> evenements; // planned, in time order
};

class Generateur
{
public:
    // The period ends on the given end date, or on today when none is set. It covers at least one
    // year and includes both ends: with annees = 1 over a span without 29 February, m_nbJours is
    // 365 and the days are numbered 0..364.
    Generateur(const OptionsDemo &options, BilanDemo &bilan, const std::function<void(int, int)> &progression)
        : m_options(options), m_bilan(bilan), m_progression(progression)
    {
        m_fin = options.fin.isValid() ? options.fin : Aujourdhui();
        m_debut = m_fin.addYears(-std::max(1, options.annees)).addDays(1);
        m_nbJours = static_cast<int>(m_debut.daysTo(m_fin)) + 1;
    }

    QDate debut() const { return m_debut; }
    void definirEditeur(EditeurDemo *editeur) { m_editeur = editeur; }

    bool creerDossier(const QString &chemin, QString &erreur);
    void creerListes();
    void creerClients();
    void creerArticles();
    void planifier();
    void executer();

private:
    QDate date(int jour) const { return m_debut.addDays(jour); }
    // Sets the program's clock to that day, so that every document, number and settlement made in
    // the step carries that date.
    void jourCourant(int jour) { DefinirAujourdhui(date(jour)); }
    qint64 idTVA(double taux) const;
    qint64 idMode(const QString &code) const;
    void incident(const QString &texte);

    int tirerJour(Alea &a) const;
    int tirerClient(Alea &a) const;
    void planifierHistoire(Alea &a, Histoire &h, int jour);

    void remplirDocument(TFacture &f, const Histoire &h, bool avecLignes);
    void ajouterLignes(TFacture &f, const Histoire &h, Alea &a);
    void echelonner(TFacture &f, int nbEcheances);
    void realiser(const Evenement &e);
    // A stored document, with its lines when asked and its instalments.
    std::unique_ptr<TFacture> charger(qint64 id, bool avecLignes = true);

    const OptionsDemo &m_options;
    BilanDemo &m_bilan;
    std::function<void(int, int)> m_progression;
    QDate m_debut, m_fin;
    int m_nbJours = 0;

    std::vector<ClientDemo> m_clients;
    std::vector<std::unique_ptr<TArticle>> m_articles;
    std::map<QString, std::vector<int>> m_articlesParFamille;
    std::vector<Histoire> m_histoires;
    // Holds all pending steps in day order; the validation step pushes payment steps into it while
    // the queue is being emptied.
    std::priority_queue<Evenement, std::vector<Evenement>, std::greater<Evenement>> m_file;
    // A single counter over the whole run, so that ties within a day keep the order of insertion.
    qint64 m_ordre = 0;
    // m_documentsPrevus is the planned count and m_documentsFaits is measured from FACTURE;
    // together they drive the progress callback.
    int m_documentsPrevus = 0;
    int m_documentsFaits = 0;
    // Not owned: the editor belongs to the installed slot, and CreerDossierDemo keeps it installed
    // while the generator runs.
    EditeurDemo *m_editeur = nullptr;
};

// Keeps the report short: at most 200 lines and each text only once.
void Generateur::incident(const QString &texte)
{
    if (m_bilan.incidents.size() < 200 && !m_bilan.incidents.contains(texte))
        m_bilan.incidents << texte;
}

// Exact comparison of the stored rate with the one asked for; 0 when no rate in the list matches.
qint64 Generateur::idTVA(double taux) const
{
    for (const auto &t : ListeTVA())
        if (t->Data.Taux == taux)
            return t->Data.Id;
    return 0;
}

// Returns 0 when no mode has that code; the client then gets 0 as its payment mode.
qint64 Generateur::idMode(const QString &code) const
{
    for (const auto &m : ListeModeReglement())
        if (m->Data.Code == code)
            return m->Data.Id;
    return 0;
}

// --- the company --------------------------------------------------------------

bool Generateur::creerDossier(const QString &chemin, QString &erreur)
{
    // Stream 1 draws the owner's name, the street number, the phones, the RIB and then the
    // creditor identifier, in that order; inserting a draw before one of them changes all the
    // later ones for the same seed.
    Alea a(flux(m_options.graine, 1));
    const QString nom = a.choix(Noms, NbNoms);
    const QString prenom = a.choix(PrenomsHommes, NbPrenomsHommes);

    auto entreprise = std::make_unique<TEntreprise>();
    RDataParamEntreprise &d = entreprise->Data;
    d.RaisonSociale = QStringLiteral("Menuiserie ") + nom;
    d.FormeJuridique = QStringLiteral("SARL");
    d.NomCommercial = QStringLiteral("Atelier ") + nom;
    d.ActivitePrincipale = QStringLiteral("Menuiserie bois, PVC et aluminium");
    d.Activite = QStringLiteral("Fabrication et pose de menuiseries intérieures et extérieures, agencement, terrasses");
    d.CiviliteResponsable = QStringLiteral("Monsieur");
    d.NomResponsable = prenom + QChar(' ') + nom;
    d.FonctionResponsable = QStringLiteral("Gérant");
    d.Adresse1 = QStringLiteral("%1 rue des Ardoisières").arg(a.entre(2, 48));
    d.Adresse2 = QStringLiteral("ZA La Claie Brunette");
    d.CodePostal = QStringLiteral("49070");
    d.Ville = QStringLiteral("Beaucouzé");
    d.Tel = telephone(a, QStringLiteral("02 41"));
    d.Portable = portable(a);
    const QString domaine = QStringLiteral("menuiserie-") + pourAdresse(nom) + QStringLiteral(".fr");
    d.Email = QStringLiteral("contact@") + domaine;
    d.SiteWeb = QStringLiteral("www.") + domaine;
    d.Siret = SiretDemo(m_options.graine);
    d.APE = QStringLiteral("4332A");
    // The RCS number is the SIREN (the first nine SIRET digits) in three groups of three.
    d.RCS = QStringLiteral("Angers B ") + d.Siret.left(3) + QChar(' ') + d.Siret.mid(3, 3) + QChar(' ') + d.Siret.mid(6, 3);
    d.RM = QStringLiteral("RM 49 ") + d.Siret.left(9);
    d.MontantCapital = Currency::fromUnits(15000);
    d.LibelleCapital = QStringLiteral("Capital de 15 000 €");
    d.AssujettiTVA = true;
    d.NumTVAIntra = NumeroTVAIntraDepuisSiren(d.Siret.left(9));
    d.CalculTVA = 0; // works: VAT due on receipts, deposit invoices carry it
    // The financial year starts on 1 January of the first simulated year and lasts 12 months.
    d.PeriodeExerciceDebut = TDateTime::fromDate(QDate(m_debut.year(), 1, 1));
    d.DureeExercice = 12;
    d.ModePenalite = 0;
    d.TauxPenalite = 10;
    d.GestionMarge = true;
    d.DelaiDevis = 2; // one month
    // The company always banks with the first bank of the table.
    const Banque &banque = Banques[0];
    const Rib rib = ribAleatoire(a, banque);
    d.RIB = rib.joint();
    d.IBAN = IBANDepuisRIB(rib.banque, rib.guichet, rib.compte, rib.cle);
    d.BIC = T(banque.bic);
    d.NomBanque = T(banque.nom);
    d.DomiciliationBanque = QStringLiteral("Angers Beaucouzé");
    d.RepertoireFactures = TEntreprise::RepertoireFacturesDefaut(d.RaisonSociale);

    // The client filter is cleared and the default reference lists are prepared before the dossier
    // is created.
    DataMod().IdFiltreClient = 0;
    InitialiserListesParDefaut();
    if (!CreerDossier(chemin, std::move(entreprise))) {
        erreur = QStringLiteral("le dossier « %1 » n'a pas pu être créé.").arg(chemin);
        return false;
    }

    // The company's account (made from its bank details by the creation), completed
    // with the agency's address and the creditor identifier for direct debits.
    TBanque compte = BanqueDefaut(false);
    // Keeps the code the creation gave the account; only an empty code is replaced by the bank's
    // name.
    compte.Data.Code = compte.Data.Code.isEmpty() ? T(banque.nom) : compte.Data.Code;
    compte.Data.Nom = T(banque.nom);
    compte.Data.Adresse1 = QStringLiteral("Place Imbach");
    compte.Data.CodePostal = QStringLiteral("49100");
    compte.Data.Ville = QStringLiteral("Angers");
    compte.Data.RIB = Entreprise().Data.RIB;
    // Drawn from the same stream after the RIB, so the identifier is also fixed by the seed.
    compte.Data.NumAgreement = identifiantCreancier(a);
    compte.Data.Domiciliation = Entreprise().Data.DomiciliationBanque;
    compte.Data.IBAN = Entreprise().Data.IBAN;
    compte.Data.BIC = Entreprise().Data.BIC;
    compte.Data.Defaut = true;
    // The account is saved first and the bank list is then reloaded, so that the flows see the
    // completed default account.
    compte.Sauvegarder();
    ChargerListeBanque();
    return true;
}

// Must run before creerClients, whose payment modes include "CB" and "VIR45" and are looked up by
// code.
void Generateur::creerListes()
{
    // Card payments at the counter and the professionals' usual transfer terms.
    const auto ajouter = [](const char *code, const char *libelle, int delai, bool finDeMois, const char *compte) {
        TModeReglement m;
        m.Data.Code = T(code);
        m.Data.Libelle = T(libelle);
        m.Data.Delai = delai;
        m.Data.APartirDeFinDeMois = finDeMois;
        m.Data.PosteComptable = T(compte);
        // Places the new mode after every existing one; the push below grows the list, so the
        // second mode gets the next rank.
        m.Data.Ordre = static_cast<int>(ListeModeReglement().size()) + 1;
        m.Sauvegarder();
        ListeModeReglement().push_back(m.Clone());
    };
    ajouter("CB", "Carte bancaire", 0, false, "512000");
    ajouter("VIR45", "Virement 45 jours fin de mois", 45, true, "512000");
    // The list is then reloaded from the dossier, replacing the in-memory copies pushed above.
    ChargerListeModeReglement();
}

// --- clients ------------------------------------------------------------------

void Generateur::creerClients()
{
    // Stream 2, so that the number of clients does not change the draws of the catalogue or the
    // plan.
    Alea a(flux(m_options.graine, 2));
    int poidsTotal = 0;
    for (int i = 0; i < NbVilles; ++i)
        poidsTotal += Villes[i].poids;
    // A weighted draw over the towns. With weights 3 and 1 the total is 4, r is in 0..3, r < 3
    // picks the first town and r = 3 the second; Villes[0] is only a fallback after the loop.
    const auto tirerVille = [&]() -> const Ville & {
        int r = a.entier(poidsTotal);
        for (int i = 0; i < NbVilles; ++i) {
            if (r < Villes[i].poids)
                return Villes[i];
            r -= Villes[i].poids;
        }
        return Villes[0];
    };
    static const char *const Messageries[] = {"orange.fr", "gmail.com", "free.fr", "laposte.net", "wanadoo.fr", "sfr.fr", "yahoo.fr"};
    static const char *const Memos[] = {
        "Préfère être contacté le matin.", "Code du portail : 2580.", "Client fidèle, recommandé par M. Garnier.",
        "Facturer au nom de la SCI pour les travaux de la maison louée.", "Attention : chien dans la cour.",
        "Demande toujours un devis détaillé par pièce.", "Envoyer les factures par courriel uniquement.",
    };

    // One transaction per batch of clients instead of one per save; it is replaced every thousand
    // clients and committed at the end.
    auto unite = std::make_unique<TransactionSQL>(DataMod());
    m_clients.reserve(static_cast<size_t>(m_options.clients));
    for (int i = 0; i < m_options.clients; ++i) {
        ClientDemo cd;
        auto c = std::make_unique<TClient>();
        c->Initialiser();
        RDataClient &d = c->Data;
        const double r = a.reel();
        // 66 % private persons, 28 % professionals and 6 % public bodies.
        cd.genre = r < 0.66 ? GenreClient::Particulier : r < 0.94 ? GenreClient::Professionnel : GenreClient::Collectivite;
        const Ville &ville = tirerVille();
        const bool femme = a.chance(0.5);
        const QString prenom = femme ? a.choix(PrenomsFemmes, NbPrenomsFemmes) : a.choix(PrenomsHommes, NbPrenomsHommes);
        QString nom = a.choix(Noms, NbNoms);
        // The surname is drawn again only once, and the second draw is not checked.
        if (estPrenom(nom))
            nom = a.choix(Noms, NbNoms); // "Bernard Pierre" reads backwards
        // Street number from 1 to 148, " bis" in 5 % of cases, then a type and a name of street.
        const QString voie = QStringLiteral("%1%2 %3 %4")
                                 .arg(a.entre(1, 148))
                                 .arg(a.chance(0.05) ? QStringLiteral(" bis") : QString())
                                 .arg(a.choix(TypesVoies, NbTypesVoies), a.choix(NomsVoies, NbNomsVoies));
        d.Adresse1 = voie;
        d.CodePostal = T(ville.codePostal);
        d.Ville = T(ville.nom);
        d.Pays = QStringLiteral("France");
        d.Telephone = telephone(a, T(ville.indicatif));

        // 25 % of private clients are couples, named by the surname alone; the others carry a
        // first name and a civility that match.
        if (cd.genre == GenreClient::Particulier) {
            if (a.chance(0.25)) {
                d.Civilite = QStringLiteral("Monsieur et Madame");
                d.Nom = nom;
            } else {
                d.Civilite = femme ? QStringLiteral("Madame") : QStringLiteral("Monsieur");
                d.Nom = prenom + QChar(' ') + nom;
            }
            if (a.chance(0.15))
                d.Adresse2 = a.choix(ComplementsAdresse, NbComplementsAdresse);
            if (a.chance(0.7))
                d.Portable = portable(a);
            if (a.chance(0.75))
                d.Email = pourAdresse(prenom) + QChar('.') + pourAdresse(nom) + QChar('@') + a.choix(Messageries, std::size(Messageries));
            d.Famille = QStringLiteral("Particulier");
        } else {
            // Public bodies and associations among the professional clients.
            QString modele;
            // Draws templates until the "C:" prefix matches the kind of client, so that public
            // bodies only get public-body names and the others never do.
            do
                modele = a.choix(ModelesEntreprises, NbModelesEntreprises);
            while ((cd.genre == GenreClient::Collectivite) != modele.startsWith(QStringLiteral("C:")));
            const bool association = modele.startsWith(QStringLiteral("A:"));
            // A template with a one-letter prefix ("C:" or "A:") loses its first two characters
            // before use.
            if (modele.at(1) == QChar(':'))
                modele = modele.mid(2);
            // %1 becomes the surname and %2 becomes the town with its "de"; d.Ville is set above,
            // which this substitution needs.
            d.Nom = QString(modele).replace(QStringLiteral("%1"), nom).replace(QStringLiteral("%2"), deVille(d.Ville));
            if (cd.genre == GenreClient::Collectivite) {
                d.Famille = QStringLiteral("Collectivité");
            } else if (association) {
                d.Civilite = QStringLiteral("Association");
                d.Famille = QStringLiteral("Association");
            } else {
                d.Civilite = a.choix(FormesJuridiques, NbFormesJuridiques);
                // Companies get an intra-community VAT number built from a fresh SIREN with a
                // valid Luhn digit.
                d.NumeroTVA = NumeroTVAIntraDepuisSiren(sirenAleatoire(a));
                // The family follows words in the generated name: "Architecture" gives architect;
                // "SCI", "Syndic" or "Immobilier" give landlord or managing agent; anything else
                // is a plain professional.
                d.Famille = d.Nom.contains(QStringLiteral("Architecture")) ? QStringLiteral("Architecte")
                    : (d.Nom.startsWith(QStringLiteral("SCI")) || d.Nom.contains(QStringLiteral("Syndic"))
                       || d.Nom.contains(QStringLiteral("Immobilier")))
                    ? QStringLiteral("Syndic / bailleur")
                    : QStringLiteral("Professionnel");
                if (a.chance(0.3))
                    d.Adresse2 = a.choix(ZonesActivite, NbZonesActivite);
            }
            const bool collectivite = cd.genre == GenreClient::Collectivite;
            d.ResponsableCivilite = femme ? QStringLiteral("Madame") : QStringLiteral("Monsieur");
            d.ResponsableNom = prenom + QChar(' ') + nom;
            d.ResponsableFonction = collectivite ? QStringLiteral("Directeur général") : a.choix(FonctionsResponsable, NbFonctionsResponsable);
            // The address is built from the name, so two clients with the same name get the same
            // e-mail address.
            d.Email = (collectivite ? QStringLiteral("accueil@") : QStringLiteral("contact@")) + pourAdresse(d.Nom) + QStringLiteral(".fr");
            d.SiteWeb = a.chance(0.5) ? QStringLiteral("www.") + pourAdresse(d.Nom) + QStringLiteral(".fr") : QString();
            if (a.chance(0.4))
                d.Fax = telephone(a, T(ville.indicatif));
        }

        // Payment terms by kind of client; direct debits carry a mandate.
        const double m = a.reel();
        // Private persons: cheque 52 %, transfer 20 %, card 14 %, cash 6 %, direct debit 8 %.
        // Professionals: transfer 35 %, transfer at 45 days 25 %, cheque 20 %, "LCR1" 10 %, direct
        // debit 10 %. Public bodies always pay by transfer.
        QString mode;
        if (cd.genre == GenreClient::Particulier)
            mode = m < 0.52 ? QStringLiteral("CHQ") : m < 0.72 ? QStringLiteral("VIR") : m < 0.86 ? QStringLiteral("CB")
                 : m < 0.92 ? QStringLiteral("ESP") : QStringLiteral("PRE");
        else if (cd.genre == GenreClient::Professionnel)
            mode = m < 0.35 ? QStringLiteral("VIR") : m < 0.6 ? QStringLiteral("VIR45") : m < 0.8 ? QStringLiteral("CHQ")
                 : m < 0.9 ? QStringLiteral("LCR1") : QStringLiteral("PRE");
        else
            mode = QStringLiteral("VIR");
        // One of the first clients pays by direct debit in every dossier.
        if (i == 3)
            mode = QStringLiteral("PRE");
        // The mode is stored by identifier; a code missing from the list gives 0.
        d.REF_ModeReglement = static_cast<int>(idMode(mode));
        // Direct-debit clients always get bank details; the others get them in 10 % of cases, and
        // that draw is only taken when the mode is not a direct debit.
        if (mode == QLatin1String("PRE") || a.chance(0.1)) {
            const Banque &b = Banques[a.entier(NbBanques)];
            const Rib rib = ribAleatoire(a, b);
            d.NomBanque = T(b.nom);
            d.DomiciliationBanque = d.Ville;
            d.RIB = rib.joint();
            d.IBAN = IBANDepuisRIB(rib.banque, rib.guichet, rib.compte, rib.cle);
            d.BIC = T(b.bic);
            if (mode == QLatin1String("PRE")) {
                // The mandate is signed within the first half of the period.
                d.SepaDate = TDateTime::fromDate(m_debut.addDays(a.entier(std::max(1, m_nbJours / 2))));
                // The mandate reference uses the client code held at this point, followed by four
                // random digits.
                d.SepaIdentifiant = QStringLiteral("RUM-") + d.CodeClient + QChar('-') + a.chiffres(4);
            }
        }
        if (cd.genre == GenreClient::Professionnel && a.chance(0.15))
            d.TauxRemise = 5;
        if (a.chance(0.1))
            d.Memo = a.choix(Memos, std::size(Memos));
        d.CompteComptable = RecuperePosteComptableClient(*c);

        const double p = a.reel();
        // Payers: 62 % on time, 23 % average, 11 % late and 4 % bad. The draw is taken for every
        // client, even for the public bodies overridden below, so the stream stays aligned.
        cd.payeur = p < 0.62 ? Payeur::Ponctuel : p < 0.85 ? Payeur::Moyen : p < 0.96 ? Payeur::Retardataire : Payeur::Mauvais;
        if (cd.genre == GenreClient::Collectivite)
            cd.payeur = Payeur::Moyen; // public accounts pay, in their own time
        // A client that fails to save is still kept in the list, so that the indices used by the
        // plan do not shift.
        if (!c->Sauvegarder())
            incident(QStringLiteral("client non enregistré : ") + d.Nom);
        cd.client = std::move(c);
        m_clients.push_back(std::move(cd));
        // Written by units of a thousand clients.
        if ((i + 1) % 1000 == 0) {
            // With 2 500 clients, commits follow the 1 000th and the 2 000th, and the last 500 are
            // committed after the loop.
            unite->Valider();
            unite = std::make_unique<TransactionSQL>(DataMod());
        }
    }
    unite->Valider();
}

// --- articles -----------------------------------------------------------------

void Generateur::creerArticles()
{
    // Stream 3; a single transaction covers the whole catalogue.
    Alea a(flux(m_options.graine, 3));
    TransactionSQL unite(DataMod());
    for (int i = 0; i < m_options.articles; ++i) {
        // The templates are used in turn; when more articles are asked for than there are
        // templates, the list starts again.
        const ModeleArticle &m = Articles[i % NbArticles];
        // tour counts the passes through the templates: 0 for the first pass, which keeps the
        // template's label and prices.
        const int tour = i / NbArticles;
        auto article = TArticle::Creer();
        if (!article) {
            incident(QStringLiteral("aucun taux de TVA par défaut : catalogue vide"));
            break;
        }
        RDataArticle &d = article->Data;
        // Takes the next free code, then lets the article check it.
        d.CodeArticle = ProchainCodeArticle();
        article->VerifierNumero(true);
        d.Famille = T(m.famille);
        d.Libelle = T(m.libelle);
        double facteur = 1.0;
        if (tour > 0) {
            d.Libelle += QStringLiteral(" – ") + T(Variantes[(i / NbArticles + i) % NbVariantes]);
            // On later passes the prices vary from 0.85 to 1.20 of the template's, in steps of
            // 0.05 (entier(8) gives 0..7).
            facteur = 0.85 + 0.05 * a.entier(8);
        }
        d.Unite = T(m.unite);
        d.PrixAchat = Currency::fromDouble(m.prixAchat * facteur);
        d.PrixHT = Currency::fromDouble(m.prixVente * facteur);
        // Prices end in whole cents.
        d.PrixAchat = Currency::fromRaw(d.PrixAchat.raw() / 100 * 100);
        // Integer division truncates toward zero to a multiple of 100 raw units; it never rounds
        // up.
        d.PrixHT = Currency::fromRaw(d.PrixHT.raw() / 100 * 100);
        // A template rate of 5 stands for the 5.5 % rate; idTVA needs the exact value.
        d.REF_TVA = idTVA(m.tva == 5 ? 5.5 : m.tva);
        const QString famille = d.Famille;
        // Labour, services and travel go to 706000, hardware and supplies to 707000, and
        // everything else to 704000.
        d.CompteComptable = famille == QLatin1String("Main d'œuvre") || famille == QLatin1String("Services")
                || famille == QLatin1String("Déplacement")
            ? QStringLiteral("706000")
            : famille == QLatin1String("Quincaillerie") || famille == QLatin1String("Fournitures") ? QStringLiteral("707000")
                                                                                                  : QStringLiteral("704000");
        // An empty description in the template gives no RTF description.
        if (m.description[0] != '\0')
            d.Description = RTFDepuisTexte(T(m.description));
        article->CalculerMontants();
        if (!article->Sauvegarder())
            incident(QStringLiteral("article non enregistré : ") + d.Libelle);
        // Filed under its family by its index in m_articles, which ajouterLignes uses to pick an
        // article of a given family.
        m_articlesParFamille[d.Famille].push_back(static_cast<int>(m_articles.size()));
        m_articles.push_back(std::move(article));
    }
    unite.Valider();
}

// --- the plan -----------------------------------------------------------------

// A working day, more of them as the business grows, fewer in August and at Christmas.
int Generateur::tirerJour(Alea &a) const
{
    // A rejection draw: a uniform day is kept with probability p, otherwise another day is tried.
    // Sundays and 1 January are never kept.
    while (true) {
        const int jour = a.entier(m_nbJours);
        const QDate d = date(jour);
        // p rises linearly from 0.6 on the first day to nearly 1.0 on the last; 0.4 * jour is a
        // double, so the division is not an integer one.
        double p = 0.6 + 0.4 * jour / m_nbJours;
        if (d.dayOfWeek() == 7)
            continue;
        if (d.dayOfWeek() == 6)
            p *= 0.1;
        if (d.month() == 8)
            p *= 0.35;
        if (d.month() == 12 && d.day() > 22)
            p *= 0.2;
        if (d.month() == 1 && d.day() == 1)
            continue;
        // The factors multiply: a Saturday in August halfway through gives p = 0.8 × 0.1 × 0.35 =
        // 0.028.
        if (a.reel() < p)
            return jour;
    }
}

// Regular clients come back more often than the others.
int Generateur::tirerClient(Alea &a) const
{
    // Squaring a uniform draw favours low indices: u < 0.5 happens half of the time and gives an
    // index below n/4, so the first quarter of the clients gets half of the stories.
    const double u = a.reel();
    const int n = static_cast<int>(m_clients.size());
    // u is below 1, so u * u * n is below n; the min only clamps the result to the last index.
    return std::min(n - 1, static_cast<int>(u * u * n));
}

void Generateur::planifierHistoire(Alea &a, Histoire &h, int jour)
{
    const ClientDemo &c = m_clients[static_cast<size_t>(h.client)];
    const auto ajouter = [&](int j, Action action) {
        Evenement e;
        e.jour = j;
        e.action = action;
        h.evenements.push_back(e);
    };
    // The seed of the document contents is drawn first, so the contents do not depend on the later
    // choices of the plan.
    h.graine = a.suivant();
    // 45 % of private persons' stories and 35 % of the others' are quoted jobs.
    h.chantier = a.chance(c.genre == GenreClient::Particulier ? 0.45 : 0.35);
    if (!h.chantier) {
        // A small job or an order: invoiced at once, mostly validated the same day.
        ajouter(jour, Action::CreerFacture);
        // Validated the day it is written, so that numbers follow dates; the last
        // fortnight's invoices may still be drafts.
        if (jour < m_nbJours - 15 || a.chance(0.5))
            ajouter(jour, Action::Valider);
        // The branch without a quote always has a single instalment.
        h.nbEcheances = 1;
        // A credit note follows 2.5 % of direct invoices, 8 to 40 days later; 40 % of those cover
        // the whole invoice.
        if (a.chance(0.025)) {
            h.avoirTotal = a.chance(0.4);
            ajouter(jour + a.entre(8, 40), Action::CreerAvoir);
        }
        return;
    }
    // A job: quoted, then accepted or not, invoiced when done.
    ajouter(jour, Action::CreerDevis);
    // A deposit is asked on 45 % of the quotes.
    h.acompte = a.chance(0.45);
    // The outcome is one draw: below 0.2 the quote is refused, from 0.2 to 0.27 it gets no answer,
    // and above that it is accepted.
    const double issue = a.reel();
    if (issue < 0.2) {
        ajouter(jour + a.entre(7, 40), Action::RefuserDevis);
        return;
    }
    // The quote's creation event alone stays in the plan, so it keeps its in-progress state in the
    // dossier.
    if (issue < 0.27)
        return; // no answer: the quote stays in progress
    int j = jour + a.entre(2, 25);
    // 70 % of the deposits are settled at acceptance, through the acceptance dialog; the others
    // are settled 2 to 12 days later.
    h.acompteALAcceptation = h.acompte && a.chance(0.7);
    ajouter(j, Action::AccepterDevis);
    // A deposit taken later moves j, so the invoice comes after the settlement.
    if (h.acompte && !h.acompteALAcceptation) {
        j += a.entre(2, 12);
        ajouter(j, Action::ReglerAcompte);
    }
    // Only quotes without a deposit can be cancelled after acceptance, in 6 % of cases; they are
    // then never invoiced.
    if (!h.acompte && a.chance(0.06)) {
        ajouter(j + a.entre(5, 30), Action::RefuserDevis); // the client changed their mind
        return;
    }
    // The job is invoiced 7 to 55 days after the acceptance (or after the deposit).
    j += a.entre(7, 55);
    ajouter(j, Action::FacturerDevis);
    if (j < m_nbJours - 15 || a.chance(0.5))
        ajouter(j, Action::Valider);
    // A quarter of the job invoices are spread over 2 or 3 instalments.
    h.nbEcheances = a.chance(0.25) ? a.entre(2, 3) : 1;
    // Credit notes on jobs: only without a deposit, in 4 % of cases, and for the whole invoice in
    // 30 % of those.
    if (!h.acompte && a.chance(0.04)) {
        h.avoirTotal = a.chance(0.3);
        ajouter(j + a.entre(10, 45), Action::CreerAvoir);
    }
}

void Generateur::planifier()
{
    // Stream 4. Stories are added until the planned documents reach the target, so a target of 0
    // plans nothing.
    Alea a(flux(m_options.graine, 4));
    const int cible = m_options.documents;
    int prevus = 0;
    // Each story takes its own client and start day; the days of its steps are offsets from that
    // start.
    while (prevus < cible && !m_clients.empty()) {
        Histoire h;
        h.client = tirerClient(a);
        planifierHistoire(a, h, tirerJour(a));
        // Events after the last day did not happen yet; the documents of a story stop
        // at the count asked for.
        std::vector<Evenement> gardes;
        // The steps are in time order, so the first step past the last day ends the story.
        for (Evenement e : h.evenements) {
            if (e.jour >= m_nbJours)
                break;
            // When the target is reached, the first step that would create a document ends the
            // story; steps before it that create nothing are kept.
            const bool document = creeDocument(e.action, h.acompteALAcceptation && e.action == Action::AccepterDevis);
            if (document && prevus >= cible)
                break;
            if (document)
                ++prevus;
            e.histoire = static_cast<int>(m_histoires.size());
            gardes.push_back(e);
        }
        // A story with no step kept is dropped, although its draws have been consumed.
        if (gardes.empty())
            continue;
        // A story cut before its acceptance's deposit keeps the quote only.
        h.evenements = std::move(gardes);
        // Each step gets the next global rank and its story's index, which is the story's position
        // once it is pushed.
        for (Evenement &e : h.evenements) {
            e.ordre = m_ordre++;
            m_file.push(e);
        }
        m_histoires.push_back(std::move(h));
    }
    // Only documents made by planned steps are counted; the payments queued at validation create
    // none.
    m_documentsPrevus = prevus;
}

// --- documents ----------------------------------------------------------------

std::unique_ptr<TFacture> Generateur::charger(qint64 id, bool avecLignes)
{
    // 0 is the value of a story's identifier before its document exists.
    if (id <= 0)
        return nullptr;
    // The instalments are always loaded, because the deposit and payment steps work on them even
    // when the lines are not needed.
    auto f = RecupererFacture(id);
    if (f) {
        if (avecLignes)
            f->RecupererLignesFacture();
        f->RecupererEcheances();
    }
    return f;
}

// The client, the object of the job and its lines, as the user types them in the editor.
void Generateur::remplirDocument(TFacture &f, const Histoire &h, bool avecLignes)
{
    // The client is set as the editor would set it; the due date is then taken from the client's
    // payment mode and the document's issue date.
    const ClientDemo &c = m_clients[static_cast<size_t>(h.client)];
    f.AffecterClient(*c.client);
    // The due date follows the client's payment mode, as the editor does when the client changes.
    if (f.Data.TypeFacture != TypeDevis)
        if (const TModeReglement *mode = RecupererModeReglement(f.Data.REF_ModeReglement))
            f.Data.DateValidite = mode->CalculerDelai(f.Data.DateEmission);
    // Without lines only the client and the due date are filled.
    if (!avecLignes)
        return;
    // Seeded with the story's seed, so the same story always gets the same lines, whatever the
    // other stories do.
    Alea a(h.graine);
    ajouterLignes(f, h, a);
    // The deposit is asked only on a quote: in 70 % of cases with mode 1 and a value of 30 or 40,
    // otherwise with mode 0 and an amount.
    if (h.acompte && f.Data.TypeFacture == TypeDevis) {
        f.Data.AcompteCoche = true;
        if (a.chance(0.7)) {
            f.Data.AcompteMode = 1;
            f.Data.AcompteMontant = Currency::fromUnits(a.chance(0.8) ? 30 : 40);
        } else {
            // The totals are computed first, because the amount is taken from the total including
            // tax.
            f.CalculerTotal(false);
            // A round amount, about a third of the total.
            const qint64 tiers = f.Data.TotalTTC.raw() / 3 / (100 * Currency::Echelle) * 100;
            f.Data.AcompteMode = 0;
            // A third that rounds down to 0 still gives a deposit of 100.
            f.Data.AcompteMontant = Currency::fromUnits(std::max<qint64>(100, tiers));
        }
    }
}

void Generateur::ajouterLignes(TFacture &f, const Histoire &h, Alea &a)
{
    const ClientDemo &c = m_clients[static_cast<size_t>(h.client)];
    const bool particulier = c.genre == GenreClient::Particulier;
    // Renovation of a home: reduced VAT on works, 5.5 % on energy savings.
    const bool renovation = particulier && a.chance(0.8);
    // Each identifier is 0 when its rate is missing; the line rate is then left as it was loaded.
    const qint64 tva20 = idTVA(20), tva10 = idTVA(10), tva55 = idTVA(5.5);
    // Returns null when no default VAT rate exists; the null is noted as an incident, and ajouter
    // skips it.
    const auto nouvelleLigne = [&](int type) {
        auto l = TLigneFacture::Creer(type);
        if (!l)
            incident(QStringLiteral("aucun taux de TVA par défaut"));
        return l;
    };
    // Builds one line from an article: a quantity that fits its unit and price, a possible
    // discount, and a VAT rate that follows the kind of work.
    const auto ligneArticle = [&](int indexArticle, bool pose) {
        auto l = nouvelleLigne(LigneArticle);
        if (!l)
            return l;
        const TArticle &article = *m_articles[static_cast<size_t>(indexArticle)];
        l->ChargerArticle(article);
        const QString unite = article.Data.Unite;
        // The unit price in whole units, truncated; it only decides the range of the quantity.
        const qint64 prix = article.Data.PrixHT.raw() / Currency::Echelle;
        // Square metres: 4 to 30 (4 to 45 when the price is 60 or less), plus 0.5 in 40 % of
        // cases. Linear metres: 2 to 6 above 200, otherwise up to 20. Hours: up to 32 on a job and
        // up to 6 otherwise. Other units depend on the price.
        double q = 1;
        if (unite == QLatin1String("m²"))
            q = a.entre(4, prix > 60 ? 30 : 45) + (a.chance(0.4) ? 0.5 : 0.0);
        else if (unite == QLatin1String("ml"))
            q = a.entre(2, prix > 200 ? 6 : 20) + (a.chance(0.3) ? 0.5 : 0.0);
        else if (unite == QLatin1String("h"))
            q = a.entre(2, h.chantier ? 32 : 6);
        else if (prix > 1000)
            q = a.chance(0.9) ? 1 : 2;
        else if (prix > 300)
            q = a.chance(0.5) ? 1 : a.entre(2, article.Data.Famille == QLatin1String("Menuiserie extérieure") ? 6 : 3);
        else if (unite == QLatin1String("u") || unite == QLatin1String("lot") || unite == QLatin1String("boîte"))
            q = a.chance(0.6) ? 1 : a.entre(2, 8);
        // Items above 1 000 are seldom ordered twice; any other unit keeps a quantity of 1.
        l->Data.Quantite = q;
        // A one-off discount of 5 or 10 % is drawn for 7 % of the lines; the client's own rate
        // applies only when no one-off discount is drawn.
        if (a.chance(0.07))
            l->Data.Remise = a.chance(0.5) ? 5 : 10;
        else if (c.client->Data.TauxRemise != 0)
            l->Data.Remise = c.client->Data.TauxRemise;
        // The rate follows the work, not only the article.
        qint64 tva = l->Data.REF_TVA;
        // Supplies, or any line outside a home renovation, pay the standard rate. Installation
        // lines of a renovation keep 5.5 % when the article already carries it and otherwise pay
        // 10 %.
        if (!renovation || !pose)
            tva = tva20;
        else if (tva != tva55)
            tva = tva10;
        // The line is changed only when the rate differs and was found; the percentage is taken
        // from the rate itself, and the line keeps its old percentage if the rate cannot be read.
        if (tva != l->Data.REF_TVA && tva != 0) {
            l->Data.REF_TVA = tva;
            l->Data.TauxTVA = TVAParId(tva) ? TVAParId(tva)->Data.Taux : l->Data.TauxTVA;
        }
        l->CalculerMontants();
        return l;
    };
    // Gives the index of a random article of the family. A family without articles falls back to
    // any article, and -1 means the catalogue is empty.
    const auto articleDe = [&](const char *famille) -> int {
        const auto it = m_articlesParFamille.find(T(famille));
        if (it == m_articlesParFamille.end() || it->second.empty())
            return m_articles.empty() ? -1 : a.entier(static_cast<int>(m_articles.size()));
        return it->second[static_cast<size_t>(a.entier(static_cast<int>(it->second.size())))];
    };
    // Lines that failed to be made (null) are skipped.
    const auto ajouter = [&](std::unique_ptr<TLigneFacture> l) {
        if (l)
            f.addLigneFacture(std::move(l));
    };
    // The catalogue is empty when creerArticles stopped for lack of a VAT rate; the document then
    // has no lines.
    if (m_articles.empty())
        return;

    // A job: an object taken from the job names, and titled categories with their lines, as in a
    // detailed quote.
    if (h.chantier) {
        f.Data.Reference = a.choix(ObjetsChantier, NbObjetsChantier);
        // Two to four categories, each with its lines, then the site costs.
        const int nbCategories = a.entre(2, 4);
        // The last category is kept for the site costs, so the job categories are taken in turn,
        // starting at a random one among the others.
        int premiere = a.entier(NbCategories - 1);
        for (int k = 0; k < nbCategories; ++k) {
            const Categorie &cat = Categories[(premiere + k) % (NbCategories - 1)];
            // 80 % of the titles carry a subtotal.
            auto titre = nouvelleLigne(a.chance(0.8) ? CategorieAvecSousTotal : CategorieSansSousTotal);
            if (titre)
                titre->Data.Libelle = T(cat.libelle);
            ajouter(std::move(titre));
            // The families of a category form a list of up to four entries, ended early by a null.
            int nbFamilles = 0;
            while (nbFamilles < 4 && cat.familles[nbFamilles])
                ++nbFamilles;
            // A category that starts with labour is installation; on a renovation, every line is
            // passed as installation.
            const bool pose = QLatin1String(cat.familles[0]) == QLatin1String("Main d'œuvre");
            const int nbLignes = a.entre(2, 7);
            for (int i = 0; i < nbLignes; ++i) {
                const int indexArticle = articleDe(cat.familles[a.entier(nbFamilles)]);
                if (indexArticle >= 0)
                    ajouter(ligneArticle(indexArticle, pose || renovation));
            }
            if (a.chance(0.15)) {
                auto libre = nouvelleLigne(LigneLibre);
                if (libre) {
                    libre->Data.Libelle = a.choix(LignesLibres, NbLignesLibres);
                    libre->Data.Quantite = 1;
                    // Free lines cost 20 to 300, in steps of 5 (4 × 5 to 60 × 5).
                    libre->Data.PrixUnitaire = Currency::fromUnits(a.entre(4, 60) * 5);
                    libre->Data.Unite = QStringLiteral("forfait");
                    if (renovation) {
                        libre->Data.REF_TVA = tva10;
                        libre->Data.TauxTVA = 10;
                    }
                    libre->CalculerMontants();
                }
                ajouter(std::move(libre));
            }
        }
        // The site costs always close a job: a title, a travel line, and 0 to 2 comments.
        const Categorie &frais = Categories[NbCategories - 1];
        auto titre = nouvelleLigne(CategorieSansSousTotal);
        if (titre)
            titre->Data.Libelle = T(frais.libelle);
        ajouter(std::move(titre));
        ajouter(ligneArticle(articleDe("Déplacement"), renovation));
        for (int i = a.entre(0, 2); i > 0; --i) {
            auto commentaire = nouvelleLigne(LigneCommentaire);
            if (commentaire)
                commentaire->Data.Libelle = a.choix(Commentaires, NbCommentaires);
            ajouter(std::move(commentaire));
        }
    } else {
        // A repair, a delivery of supplies or a small installation.
        const double genre = a.reel();
        // 45 % are supplies, 35 % repairs and 20 % joinery installations.
        if (genre < 0.45) {
            const int n = a.entre(1, 9);
            for (int i = 0; i < n; ++i)
                ajouter(ligneArticle(articleDe(a.chance(0.5) ? "Quincaillerie" : "Fournitures"), false));
            if (a.chance(0.6)) {
                // Shipping of 25 or 39 at the standard rate, on 60 % of the supply orders.
                f.Data.FraisPort = Currency::fromUnits(a.chance(0.5) ? 25 : 39);
                f.Data.FraisPortTVA = 20;
                f.Data.REF_TVA_FraisPortTVA = tva20;
            }
        } else if (genre < 0.8) {
            // A repair: one labour or service line, 1 to 5 parts, then travel; every line counts
            // as installation for VAT.
            ajouter(ligneArticle(articleDe(a.chance(0.5) ? "Services" : "Main d'œuvre"), true));
            const int n = a.entre(1, 5);
            for (int i = 0; i < n; ++i)
                ajouter(ligneArticle(articleDe(a.chance(0.7) ? "Quincaillerie" : "Fournitures"), true));
            ajouter(ligneArticle(articleDe("Déplacement"), true));
        } else {
            // An installation: 1 to 3 joinery items, hardware and labour, with travel on half of
            // them.
            for (int i = a.entre(1, 3); i > 0; --i)
                ajouter(ligneArticle(articleDe(a.chance(0.5) ? "Menuiserie intérieure" : "Menuiserie extérieure"), true));
            ajouter(ligneArticle(articleDe("Quincaillerie"), true));
            ajouter(ligneArticle(articleDe("Main d'œuvre"), true));
            if (a.chance(0.5))
                ajouter(ligneArticle(articleDe("Déplacement"), true));
            if (a.chance(0.3)) {
                auto commentaire = nouvelleLigne(LigneCommentaire);
                if (commentaire)
                    commentaire->Data.Libelle = a.choix(Commentaires, NbCommentaires);
                ajouter(std::move(commentaire));
            }
        }
    }
    // Professionals often get a commercial discount on the whole document.
    if (c.genre != GenreClient::Particulier && a.chance(0.2)) {
        f.CalculerTotal(false);
        // Taken in whole units, from 2 to 5 %, and truncated: a gross total of 2 340 at 3 % gives
        // 70.2, so 70.
        const qint64 remise = f.Data.TotalBrut.raw() / Currency::Echelle * a.entre(2, 5) / 100;
        if (remise > 0)
            f.Data.RemiseMontant = Currency::fromUnits(remise);
    }
}

// Several monthly instalments instead of one, as the planned schedule window makes them.
void Generateur::echelonner(TFacture &f, int nbEcheances)
{
    // Below two instalments, the document keeps the schedule it already has.
    if (nbEcheances < 2)
        return;
    f.CalculerTotal(false);
    // The default schedule is replaced by the new one, which starts on the due date.
    f.EcheancesInitiales.clear();
    TDateTime jour = f.Data.DateValidite;
    for (int i = 0; i < nbEcheances; ++i) {
        auto e = std::make_unique<TEcheance>();
        // The instalment is prepared by the document, then marked as part of the initial schedule
        // and dated.
        f.InitialiserEcheance(*e, true);
        e->Data.TypeEcheance = EcheanceInitiale;
        e->Data.DateEcheance = jour;
        // The next date is one month later, counted as the length of the current date's month:
        // from the 15th of a 30-day month it moves 30 days, to the 15th of the next month.
        jour = TDateTime(jour.days() + jour.toDate().daysInMonth());
        f.AddEcheanceInitiale(std::move(e));
    }
    // The net amount to pay is spread over the instalments by the document's own adjustment.
    f.AjusterEcheances(f.EcheancesInitiales, f.Data.NetAPayer, EcheanceInitiale);
}

void Generateur::realiser(const Evenement &e)
{
    // The story and its client are read by reference; the story's document identifiers are updated
    // below.
    Histoire &h = m_histoires[static_cast<size_t>(e.histoire)];
    const ClientDemo &c = m_clients[static_cast<size_t>(h.client)];
    // The clock is set before anything is done, so the step's documents and settlements carry its
    // day.
    jourCourant(e.jour);
    const TDateTime aujourdhui = AujourdhuiTDateTime();
    // The action sits in the high byte and the instalment index in the low bits, so each step, and
    // each payment of an invoice, draws from its own repeatable stream.
    Alea a(h.graine ^ (static_cast<quint64>(e.action) << 56) ^ static_cast<quint64>(e.echeance));

    switch (e.action) {
    case Action::CreerDevis:
    case Action::CreerFacture: {
        const bool devis = e.action == Action::CreerDevis;
        // Captured by reference and run by the editor while the new document is being prepared;
        // the callback is cleared as soon as the call returns.
        m_editeur->remplir = [&](TFacture &f) {
            remplirDocument(f, h, true);
            if (!devis)
                echelonner(f, h.nbEcheances);
        };
        auto f = NouvelleFacture(devis ? TypeDevis : TypeFactureNormale);
        // Cleared before the null test, so a refused document leaves no callback behind.
        m_editeur->remplir = nullptr;
        if (!f) {
            incident(QStringLiteral("nouveau document refusé"));
            return;
        }
        (devis ? h.idDevis : h.idFacture) = f->Data.Id;
        break;
    }
    case Action::AccepterDevis: {
        auto devis = charger(h.idDevis);
        // Only a quote still in draft is accepted; a quote refused or already accepted is left
        // alone.
        if (!devis || devis->Data.Etat != EtatBrouillon)
            return;
        // Read by the acceptance dialog during AccepterDevis.
        m_editeur->reglerAcompte = h.acompteALAcceptation;
        if (!devis->AccepterDevis())
            incident(QStringLiteral("acceptation refusée : ") + devis->Data.Numero);
        break;
    }
    case Action::RefuserDevis: {
        auto devis = charger(h.idDevis);
        if (!devis)
            return;
        // A refusal cancels the single quote through the same flow the user takes.
        if (!TFacture::AnnulerDevis({devis.get()}))
            incident(QStringLiteral("refus de devis impossible : ") + devis->Data.Numero);
        break;
    }
    case Action::ReglerAcompte: {
        // The settlement reads the quote again for itself.
        auto devis = charger(h.idDevis, false);
        if (!devis)
            return;
        // Settles only the first unsettled deposit and stops, whether the settlement is accepted
        // or not.
        for (auto &acompte : devis->EcheancesAcomptes) {
            if (acompte->Data.EcheanceReglee)
                continue;
            if (!acompte->Regler(true, true, false, aujourdhui))
                incident(QStringLiteral("règlement d'acompte refusé : ") + devis->Data.Numero);
            else
                ++m_bilan.reglements;
            // Only one settlement per step, even if the quote carries several deposits.
            break;
        }
        break;
    }
    case Action::FacturerDevis: {
        auto devis = charger(h.idDevis);
        // A quote refused after acceptance, or never accepted, is not in the valid state and is
        // not invoiced.
        if (!devis || devis->Data.Etat != EtatValide)
            return;
        // The invoice made from the quote keeps the quote's lines; the editor only spreads the
        // instalments.
        m_editeur->remplir = [&](TFacture &f) { echelonner(f, h.nbEcheances); };
        auto facture = devis->FacturerDevis();
        m_editeur->remplir = nullptr;
        if (!facture) {
            incident(QStringLiteral("facturation du devis refusée : ") + devis->Data.Numero);
            return;
        }
        h.idFacture = facture->Data.Id;
        break;
    }
    case Action::CreerAvoir: {
        auto facture = charger(h.idFacture);
        // A draft invoice gets no credit note; this happens when its validation fell outside the
        // plan.
        if (!facture || facture->Data.Etat == EtatBrouillon)
            return;
        // A credit note for the whole invoice, or for one line of it (a returned item, a
        // commercial gesture).
        m_editeur->remplir = [&](TFacture &avoir) {
            // A full credit note keeps what the flow prepared.
            if (h.avoirTotal)
                return;
            // Only article lines with a price can be kept; with none, the note stays whole.
            std::vector<TLigneFacture *> articles;
            for (auto &l : avoir.LignesFacture)
                if (l->isLigneArticle() && !l->Data.PrixUnitaire.isZero())
                    articles.push_back(l.get());
            if (articles.empty())
                return;
            TLigneFacture *garde = articles[static_cast<size_t>(a.entier(static_cast<int>(articles.size())))];
            // The other lines are marked for deletion, walking from the end so that the indices of
            // the lines still to be visited do not change.
            for (int i = static_cast<int>(avoir.LignesFacture.size()) - 1; i >= 0; --i)
                if (avoir.LignesFacture[static_cast<size_t>(i)].get() != garde)
                    avoir.LigneFactureASupprimer(avoir.LignesFacture[static_cast<size_t>(i)].get());
            // A quantity above 1 is cut to 1; a fractional quantity such as 0.5 stays.
            garde->Data.Quantite = garde->Data.Quantite > 1 ? 1 : garde->Data.Quantite;
            garde->CalculerMontants();
            // Shipping and the global discount belong to the whole invoice, so they are removed
            // from a note that covers one line.
            avoir.Data.FraisPort = Currency();
            avoir.Data.RemiseMontant = Currency();
        };
        auto avoir = facture->CreerFactureAvoir();
        m_editeur->remplir = nullptr;
        if (!avoir)
            incident(QStringLiteral("avoir refusé : ") + facture->Data.Numero);
        break;
    }
    case Action::Valider: {
        auto f = RecupererFacture(h.idFacture); // the validation reads its lines and instalments
        if (!f)
            return;
        // On refusal no payment is planned, so the invoice stays unpaid in the dossier.
        if (!f->Valider(true)) {
            incident(QStringLiteral("validation refusée : ") + f->Data.Numero);
            return;
        }
        // Each instalment is paid after its due date as this client pays; cash and
        // card are paid on the spot.
        const TModeReglement *mode = RecupererModeReglement(f->Data.REF_ModeReglement);
        // A mode that cannot be found counts as a deferred payment.
        const bool comptant = mode && (mode->Data.Code == QLatin1String("ESP") || mode->Data.Code == QLatin1String("CB"));
        for (size_t k = 0; k < f->EcheancesNormales.size(); ++k) {
            const TEcheance &ech = *f->EcheancesNormales[k];
            // The due date as a day number of the period, to compare with the step days.
            const int echeance = static_cast<int>(m_debut.daysTo(ech.Data.DateEcheance.toDate()));
            int jour = echeance;
            switch (c.payeur) {
            case Payeur::Ponctuel: jour += a.entre(-12, 4); break;
            case Payeur::Moyen: jour += a.entre(-3, 28); break;
            case Payeur::Retardataire: jour += a.entre(15, 95); break;
            // A bad payer pays 60 to 240 days late in 70 % of cases; otherwise the day is set to
            // m_nbJours and the payment falls outside the period.
            case Payeur::Mauvais: jour = a.chance(0.7) ? jour + a.entre(60, 240) : m_nbJours; break;
            }
            if (comptant)
                jour = e.jour;
            // A payment never comes before the validation. On the same day it takes a higher rank,
            // so it runs after the current step.
            jour = std::max(jour, e.jour);
            // Payments after the last day are not queued, which leaves those instalments unpaid.
            if (jour < m_nbJours)
                m_file.push(Evenement{jour, m_ordre++, e.histoire, Action::Payer, static_cast<int>(k)});
        }
        break;
    }
    case Action::Payer: {
        auto f = charger(h.idFacture, false);
        // An instalment index beyond the current schedule is ignored.
        if (!f || static_cast<size_t>(e.echeance) >= f->EcheancesNormales.size())
            return;
        TEcheance &ech = *f->EcheancesNormales[static_cast<size_t>(e.echeance)];
        if (ech.Data.EcheanceReglee)
            return; // set off by a credit note meanwhile
        // Settled in full with the step's date, as at the counter.
        if (ech.Regler(true, true, false, aujourdhui))
            ++m_bilan.reglements;
        else
            incident(QStringLiteral("règlement refusé : ") + f->Data.Numero);
        break;
    }
    }
}

void Generateur::executer()
{
    // Runs every queued step in day order and counts new documents as they appear; payment steps
    // keep being added while the queue is emptied.
    TDataMod &dm = DataMod();

    auto unite = std::make_unique<TransactionSQL>(dm);
    int depuisValidation = 0;
    while (!m_file.empty()) {
        const Evenement e = m_file.top();
        m_file.pop();
        // Documents are never deleted here: the highest identifier counts them.
        const qint64 avant = dm.ValeurUnique(ClauseSQL("select coalesce(max(Id), 0) from FACTURE")).toLongLong();
        // An SQL failure in one step becomes an incident and the run goes on with the next step;
        // the open transaction is kept.
        try {
            realiser(e);
        } catch (const ErreurSQL &erreur) {
            incident(QStringLiteral("erreur SQL : ") + erreur.message());
        }
        // Identifiers grow with each insert, so the rise of the highest one gives the number of
        // documents the step created.
        const qint64 apres = dm.ValeurUnique(ClauseSQL("select coalesce(max(Id), 0) from FACTURE")).toLongLong();
        // The callback is called only when the count changed, with the done and planned counts.
        if (apres != avant) {
            m_documentsFaits += static_cast<int>(apres - avant);
            if (m_progression)
                m_progression(m_documentsFaits, m_documentsPrevus);
        }
        // Documents are written by batches: one unit of work per thousand steps.
        if (++depuisValidation >= 1000) {
            // Commits after each thousand steps and opens a new transaction for the next ones.
            unite->Valider();
            unite = std::make_unique<TransactionSQL>(dm);
            depuisValidation = 0;
        }
    }
    // The remaining steps are committed, and the transaction is released before the counts are
    // read.
    unite->Valider();
    unite.reset();
}

} // namespace

// --- identifiers --------------------------------------------------------------

bool LuhnValide(const QString &chiffres)
{
    // Empty strings and any non-digit fail.
    if (chiffres.isEmpty())
        return false;
    for (const QChar c : chiffres)
        if (!c.isDigit())
            return false;
    // The last digit must equal the check digit of all the digits before it: "125" passes, because
    // chiffreLuhn("12") is 5. A single "0" passes, because its empty prefix gives 0.
    return chiffreLuhn(chiffres.left(chiffres.size() - 1)) == chiffres.back().digitValue();
}

QString SiretDemo(quint64 graine)
{
    // Stream 5, so the company's SIRET depends only on the seed and not on the other options.
    Alea a(flux(graine, 5));
    return siretDepuisSiren(sirenAleatoire(a), a);
}

QString CleRIB(const QString &codeBanque, const QString &codeGuichet, const QString &numCompte)
{
    // The three parts are read as integers with weights 89, 15 and 3; an 11-digit account times 3
    // still fits in 64 bits.
    const qint64 somme = 89 * codeBanque.toLongLong() + 15 * codeGuichet.toLongLong() + 3 * numCompte.toLongLong();
    // 97 minus the remainder gives 1..97, so a sum that is a multiple of 97 gives the key "97".
    return deuxChiffres(static_cast<int>(97 - somme % 97));
}

QString IBANDepuisRIB(const QString &codeBanque, const QString &codeGuichet, const QString &numCompte, const QString &cleRib)
{
    // The BBAN is the four RIB parts end to end.
    const QString bban = codeBanque + codeGuichet + numCompte + cleRib;
    // The check digits follow the IBAN rule: "FR00" is moved behind the BBAN, and 98 minus the
    // remainder modulo 97 replaces the zeros, giving two digits from 02 to 98.
    return JoindreIBAN(QStringLiteral("FR") + deuxChiffres(98 - mod97(bban + QStringLiteral("FR00"))), bban);
}

bool IBANValide(const QString &iban)
{
    QString t = iban;
    // Hyphens and spaces used as separators are removed before the check.
    t.remove(QChar('-')).remove(QChar(' '));
    // Fewer than five characters cannot hold a country, check digits and an account.
    if (t.size() < 5)
        return false;
    // The first four characters move to the end, and a valid IBAN leaves a remainder of 1.
    return mod97(t.mid(4) + t.left(4)) == 1;
}

// --- the whole dossier -------------------------------------------------------

bool CreerDossierDemo(const QString &chemin, const OptionsDemo &options, BilanDemo &bilan, QString &erreur,
                      const std::function<void(int, int)> &progression)
{
    // The report is reset first; the scripted messages write their incidents into this same
    // object.
    bilan = BilanDemo();
    // An existing file is never overwritten.
    if (QFileInfo::exists(chemin)) {
        erreur = QStringLiteral("le fichier « %1 » existe déjà ; rien n'a été écrit.").arg(chemin);
        return false;
    }
    // Zero documents is allowed and gives a dossier with clients and a catalogue only.
    if (options.clients < 1 || options.articles < 1 || options.documents < 0 || options.annees < 1) {
        erreur = QStringLiteral("il faut au moins un client, un article et une année.");
        return false;
    }

    // The questions of the flows are answered by the generator, the editor confirms
    // what it is given, and the clock walks through the years; all are put back after.
    auto messagesAvant = installerMessages(std::make_unique<MessagesDemo>(bilan.incidents));
    // The raw pointer lets the generator set the callbacks while the installed slot owns the
    // editor.
    auto editeur = std::make_unique<EditeurDemo>();
    EditeurDemo *editeurDemo = editeur.get();
    auto editeurAvant = installerEditeurDocuments(std::move(editeur));
    // The clock is set day by day during the run, so its value before the run is kept for the
    // restore.
    const QDate jourAvant = Aujourdhui();
    // Its destructor reinstalls the saved message handler and editor and resets the clock, on
    // every return and on an exception alike.
    struct Retablir
    {
        std::unique_ptr<Messages> &messages;
        std::unique_ptr<EditeurDocuments> &editeur;
        QDate jour;
        ~Retablir()
        {
            installerMessages(std::move(messages));
            installerEditeurDocuments(std::move(editeur));
            DefinirAujourdhui(jour);
        }
    } retablir{messagesAvant, editeurAvant, jourAvant};

    // The generator keeps references to the options and the report, so both must outlive it.
    Generateur g(options, bilan, progression);
    g.definirEditeur(editeurDemo);
    // A failed creation leaves nothing to remove, and the guard above still restores the handlers.
    if (!g.creerDossier(chemin, erreur))
        return false;
    // The lists, clients and catalogue are dated on the first day of the period, before any
    // document.
    DefinirAujourdhui(g.debut());
    // The order matters: payment modes before clients, clients and catalogue before the plan, and
    // the plan before its execution.
    try {
        g.creerListes();
        g.creerClients();
        g.creerArticles();
        g.planifier();
        g.executer();
    } catch (const ErreurSQL &e) {
        // A dossier made half-way is of no use: it goes.
        erreur = QStringLiteral("erreur du dossier : ") + e.message();
        // The connection is closed before the file is removed, so that the file is free to go.
        DataMod().Deconnecter();
        QFile::remove(chemin);
        return false;
    }

    TDataMod &dm = DataMod();
    // Each count reads one integer from a single-value query.
    const auto compter = [&](const char *requete) { return dm.ValeurUnique(ClauseSQL(requete)).toInt(); };
    bilan.clients = compter("select count(*) from CLIENT");
    bilan.articles = compter("select count(*) from ARTICLE");
    // The totals come from the dossier itself, not from the generator's counters, so they include
    // documents made by the flows, such as deposit invoices.
    bilan.documents = compter("select count(*) from FACTURE");
    bilan.devis = compter("select count(*) from FACTURE where TypeFacture = 1");
    bilan.factures = compter("select count(*) from FACTURE where TypeFacture = 2");
    bilan.acomptes = compter("select count(*) from FACTURE where TypeFacture = 4");
    bilan.avoirs = compter("select count(*) from FACTURE where TypeFacture in (8, 16)");
    // Only lines attached to a document are counted.
    bilan.lignes = compter("select count(*) from LIGNE_FACTURE where REF_Facture <> 0");
    return true;
}
