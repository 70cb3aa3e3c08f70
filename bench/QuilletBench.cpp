// Measures the program on a large dossier, each figure beside a reference: the same
// rows read or written through the SQLite C library into plain structures, which is
// as fast as the file allows. Run by bench/run; see docs/PERFORMANCE.md.
#include "accounting/ExportComptable.h"
#include "app/Initialisation.h"
#include "app/Session.h"
#include "common/Chemins.h"
#include "common/Horloge.h"
#include "common/MessagesScriptes.h"
#include "common/Nombres.h"
#include "company/Article.h"
#include "company/Client.h"
#include "company/Entreprise.h"
#include "company/ListesReference.h"
#include "company/Numerotation.h"
#include "dashboard/Indicateurs.h"
#include "documents/Facture.h"
#include "printing/FacturePDF.h"
#include "printing/Modele.h"
#include "storage/DataMod.h"
#include "storage/Transaction.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <QtSql/QSqlQuery>

#include <sqlite3.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace {

using Chrono = std::chrono::steady_clock;

// Elapsed seconds since t0 on the steady clock, as a double. This clock never goes back when the
// wall clock is changed, so runs that overlap a clock change still measure correctly.
double secondesDepuis(Chrono::time_point t0)
{
    return std::chrono::duration<double>(Chrono::now() - t0).count();
}

// Takes the vector by value, so sorting never reorders the caller's measures. Examples: {3,1,2}
// sorts to {1,2,3} and gives 2; {4,1,3,2} gives (2+3)/2 = 2.5; an empty vector gives 0.
double mediane(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Wall time of one call of f, in seconds. Anything placed inside the lambda is timed, so the
// callers keep setup such as opening files outside it when that setup is not meant to count.
double chronometrer(const std::function<void()> &f)
{
    const auto t0 = Chrono::now();
    f();
    return secondesDepuis(t0);
}

void ecrire(const QString &t)
{
    // Flushes after each line, so each table row reaches a pipe or file as soon as its measure
    // ends instead of when the buffer fills.
    std::printf("%s\n", qUtf8Printable(t));
    std::fflush(stdout);
}

[[noreturn]] void echec(const QString &t)
{
    // Ends the process with status 1 after printing the prefixed message to stderr. std::exit does
    // not unwind the stack, so local objects such as open connections are not destroyed. In the
    // child started by Banc::liste, this status is what the parent checks.
    std::fprintf(stderr, "%s\n", qUtf8Printable(QStringLiteral("quillet-bench : ") + t));
    std::exit(1);
}

QString duree(double s)
{
    // Picks the unit and precision from the magnitude: 12.345 gives "12.3 s", 1.234 gives "1.23
    // s", 0.0456 gives "45.6 ms", 0.0000042 gives "4 µs".
    if (s >= 10)
        return QString::number(s, 'f', 1) + QStringLiteral(" s");
    if (s >= 1)
        return QString::number(s, 'f', 2) + QStringLiteral(" s");
    if (s >= 0.001)
        return QString::number(s * 1000, 'f', 1) + QStringLiteral(" ms");
    return QString::number(s * 1e6, 'f', 0) + QStringLiteral(" µs");
}

// One line of the table: the program's figure, the reference's, their ratio.
void ligne(const QString &mesure, const QString &programme, const QString &reference, double rapport, const QString &note = {})
{
    // A negative field width pads on the right, so the label is left-aligned in 46 characters and
    // the figures are right-aligned. The ratio has 2 decimals below 10, 1 below 100 and none
    // above: 3.456 gives "× 3.46", 42.1 gives "× 42.1", 250 gives "× 250".
    ecrire(QStringLiteral("%1 %2 %3 %4%5")
               .arg(mesure, -46)
               .arg(programme, 12)
               .arg(reference, 12)
               .arg(QStringLiteral("× ") + QString::number(rapport, 'f', rapport < 10 ? 2 : rapport < 100 ? 1 : 0), 10)
               .arg(note.isEmpty() ? QString() : QStringLiteral("  ") + note));
}

// --- the reference: the SQLite C library ------------------------------------------------

class Base
{
public:
    explicit Base(const QString &chemin)
    {
        // Opens an existing file read-write, without SQLITE_OPEN_CREATE, so a wrong path fails
        // instead of creating an empty database. The failure ends the process.
        if (sqlite3_open_v2(QFile::encodeName(chemin).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            echec(QStringLiteral("sqlite3_open_v2 : ") + QString::fromUtf8(sqlite3_errmsg(m_db)));
    }
    ~Base() { sqlite3_close(m_db); }
    // Copying is deleted because the destructor closes the handle; two copies would close the same
    // connection twice.
    Base(const Base &) = delete;
    Base &operator=(const Base &) = delete;

    sqlite3 *db() const { return m_db; }
    void executer(const char *sql)
    {
        char *erreur = nullptr;
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, &erreur) != SQLITE_OK)
            echec(QString::fromUtf8(erreur));
    }
    sqlite3_stmt *preparer(const QString &sql)
    {
        sqlite3_stmt *s = nullptr;
        // A length of -1 makes SQLite read up to the terminating zero. The temporary UTF-8 array
        // lives until the end of the full expression, which includes the call. The caller owns the
        // returned statement and must finalize it.
        if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &s, nullptr) != SQLITE_OK)
            echec(QString::fromUtf8(sqlite3_errmsg(m_db)) + QStringLiteral(" : ") + sql);
        return s;
    }

private:
    sqlite3 *m_db = nullptr;
};

std::string texte(sqlite3_stmt *s, int i)
{
    // The text is fetched before its byte count, so the count is the size of that UTF-8 text.
    // Copying exactly that many bytes keeps any embedded zero bytes. A NULL column gives an empty
    // string.
    const unsigned char *t = sqlite3_column_text(s, i);
    return t ? std::string(reinterpret_cast<const char *>(t), static_cast<size_t>(sqlite3_column_bytes(s, i))) : std::string();
}

// A row read into a plain structure: each column by the type of its member.
template<class S>
struct ChampBrut
{
    // Compared case-insensitively with the result column names by lecteurs.
    const char *nom;
    // The member pointer's type decides how the column is converted: integer, floating point,
    // text, or text compared with "true".
    std::variant<qint64 S::*, double S::*, std::string S::*, bool S::*> membre;
};

// Builds, once per statement, one reader per result column in column order, so name matching is
// not repeated for each row. A column with no field keeps a no-op reader; if two fields share a
// name, the later one wins. Example: "select Id, Autre" gives a reader that stores Id as int64 and
// a no-op.
template<class S>
std::vector<std::function<void(S &, sqlite3_stmt *)>> lecteurs(sqlite3_stmt *s, const std::vector<ChampBrut<S>> &champs)
{
    std::vector<std::function<void(S &, sqlite3_stmt *)>> l;
    for (int i = 0; i < sqlite3_column_count(s); ++i) {
        const QString colonne = QString::fromUtf8(sqlite3_column_name(s, i));
        // The default no-op keeps index i of the vector aligned with column i, which the readers
        // rely on when they are called in order.
        std::function<void(S &, sqlite3_stmt *)> f = [](S &, sqlite3_stmt *) {};
        for (const auto &c : champs) {
            if (colonne.compare(QLatin1String(c.nom), Qt::CaseInsensitive) != 0)
                continue;
            // std::visit calls the generic lambda with the concrete member pointer, so T, the
            // member's type, is known at compile time and only one branch below is compiled per
            // field.
            std::visit(
                [&](auto m) {
                    using T = std::decay_t<decltype(std::declval<S>().*m)>;
                    // m and i are captured by value because the reader outlives this loop
                    // iteration and is called for every row.
                    f = [m, i](S &r, sqlite3_stmt *st) {
                        // Only an exact "true" in the text gives true; any other text, or NULL,
                        // gives false.
                        if constexpr (std::is_same_v<T, qint64>)
                            r.*m = sqlite3_column_int64(st, i);
                        else if constexpr (std::is_same_v<T, double>)
                            r.*m = sqlite3_column_double(st, i);
                        else if constexpr (std::is_same_v<T, bool>)
                            r.*m = texte(st, i) == "true";
                        else
                            r.*m = texte(st, i);
                    };
                },
                c.membre);
        }
        l.push_back(f);
    }
    return l;
}

struct FactureBrute
{
    // Member names match FACTURE's column names, so lecteurs can pair them through champsFacture.
    // A column with no entry there is left unread.
    qint64 Id = 0, TypeFacture = 0, Etat = 0, REF_Entreprise = 0, REF_Client = 0, REF_ModeReglement = 0, REF_Devis = 0,
           REF_FactureOrigine = 0, AcompteMode = 0, RemiseMode = 0, REF_TVA_FraisPortTVA = 0, REF_Modele = 0, ModePeriode = 0,
           FinPeriodicite = 0, NumeroOccurence = 0;
    bool VerrouCompta = false, AcompteCoche = false;
    double AcompteMontant = 0, RemiseMontant = 0, FraisPort = 0, FraisPortTVA = 0, TotalBrut = 0, TotalHT = 0, TotalTVA = 0,
           ResteAPayer = 0, RemiseArticle = 0;
    std::string Numero, Civilite, Nom, Adresse1, Adresse2, CodePostal, Ville, Pays, NumeroTVA, DateEmission, DateValidite,
        Reference, CodeClient, DebutPeriode, FinPeriode, OccurenceSupprime;
};

const std::vector<ChampBrut<FactureBrute>> &champsFacture()
{
    using F = FactureBrute;
    // Built on the first call and returned by reference for the rest of the run, so repeated reads
    // do not rebuild the table of fields.
    static const std::vector<ChampBrut<F>> c{
        {"Id", &F::Id}, {"Numero", &F::Numero}, {"TypeFacture", &F::TypeFacture}, {"Etat", &F::Etat},
        {"VerrouCompta", &F::VerrouCompta}, {"REF_Entreprise", &F::REF_Entreprise}, {"REF_Client", &F::REF_Client},
        {"REF_ModeReglement", &F::REF_ModeReglement}, {"REF_Devis", &F::REF_Devis}, {"REF_FactureOrigine", &F::REF_FactureOrigine},
        {"Civilite", &F::Civilite}, {"Nom", &F::Nom}, {"Adresse1", &F::Adresse1}, {"Adresse2", &F::Adresse2},
        {"CodePostal", &F::CodePostal}, {"Ville", &F::Ville}, {"Pays", &F::Pays}, {"NumeroTVA", &F::NumeroTVA},
        {"DateEmission", &F::DateEmission}, {"DateValidite", &F::DateValidite}, {"Reference", &F::Reference},
        {"AcompteCoche", &F::AcompteCoche}, {"AcompteMode", &F::AcompteMode}, {"AcompteMontant", &F::AcompteMontant},
        {"RemiseMode", &F::RemiseMode}, {"RemiseMontant", &F::RemiseMontant}, {"FraisPort", &F::FraisPort},
        {"FraisPortTVA", &F::FraisPortTVA}, {"REF_TVA_FraisPortTVA", &F::REF_TVA_FraisPortTVA}, {"TotalBrut", &F::TotalBrut},
        {"TotalHT", &F::TotalHT}, {"TotalTVA", &F::TotalTVA}, {"ResteAPayer", &F::ResteAPayer},
        {"RemiseArticle", &F::RemiseArticle}, {"CodeClient", &F::CodeClient}, {"REF_Modele", &F::REF_Modele},
        {"ModePeriode", &F::ModePeriode}, {"DebutPeriode", &F::DebutPeriode}, {"FinPeriode", &F::FinPeriode},
        {"FinPeriodicite", &F::FinPeriodicite}, {"NumeroOccurence", &F::NumeroOccurence},
        {"OccurenceSupprime", &F::OccurenceSupprime},
    };
    return c;
}

struct LigneBrute
{
    // The line counterpart of FactureBrute; its members are paired with LIGNE_FACTURE's columns
    // through champsLigne.
    qint64 Id = 0, REF_Facture = 0, REF_Article = 0, TypeLigne = 0, Ordre = 0, REF_TVA = 0, REF_Groupe = 0;
    double Quantite = 0, Remise = 0, PrixAchat = 0, PrixHT = 0, TauxTVA = 0, PrixUnitaireTTC = 0, EcoTaxe = 0;
    bool ForcerTTC = false;
    std::string CodeArticle, Libelle, Famille, Unite, Description;
};

const std::vector<ChampBrut<LigneBrute>> &champsLigne()
{
    using L = LigneBrute;
    static const std::vector<ChampBrut<L>> c{
        {"Id", &L::Id}, {"REF_Facture", &L::REF_Facture}, {"REF_Article", &L::REF_Article}, {"TypeLigne", &L::TypeLigne},
        {"Ordre", &L::Ordre}, {"CodeArticle", &L::CodeArticle}, {"Libelle", &L::Libelle}, {"Famille", &L::Famille},
        {"Quantite", &L::Quantite}, {"Remise", &L::Remise}, {"PrixAchat", &L::PrixAchat}, {"PrixHT", &L::PrixHT},
        {"TauxTVA", &L::TauxTVA}, {"REF_TVA", &L::REF_TVA}, {"Unite", &L::Unite}, {"Description", &L::Description},
        {"REF_Groupe", &L::REF_Groupe}, {"PrixUnitaireTTC", &L::PrixUnitaireTTC}, {"ForcerTTC", &L::ForcerTTC},
        {"EcoTaxe", &L::EcoTaxe},
    };
    return c;
}

// Reads every row of sql into a fresh S, passes it to garder as an rvalue, and returns the number
// of rows. The loop ends at the first step that does not return a row.
template<class S>
size_t lireTout(Base &b, const char *sql, const std::vector<ChampBrut<S>> &champs, const std::function<void(S &&)> &garder)
{
    sqlite3_stmt *s = b.preparer(QString::fromLatin1(sql));
    const auto l = lecteurs(s, champs);
    size_t n = 0;
    while (sqlite3_step(s) == SQLITE_ROW) {
        // A new value-initialised S for each row, so fields with no column keep their defaults
        // rather than the previous row's values.
        S r;
        for (const auto &f : l)
            f(r, s);
        garder(std::move(r));
        ++n;
    }
    sqlite3_finalize(s);
    return n;
}

// Every column of a table as texts: the rows of the company and of the lists.
size_t lireTableTextes(Base &b, const char *table, std::vector<std::vector<std::string>> &lignes)
{
    // The table name is pasted into the SQL, because SQLite binds values and cannot bind
    // identifiers. The callers pass fixed names.
    sqlite3_stmt *s = b.preparer(QStringLiteral("select * from ") + QLatin1String(table));
    const int n = sqlite3_column_count(s);
    size_t lues = 0;
    while (sqlite3_step(s) == SQLITE_ROW) {
        std::vector<std::string> l;
        l.reserve(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            l.push_back(texte(s, i));
        lignes.push_back(std::move(l));
        ++lues;
    }
    sqlite3_finalize(s);
    return lues;
}

// SQLite parameter indexes start at 1. Integers are bound as int64, doubles as double, and
// everything else as its string in UTF-8. A bool QVariant therefore binds the text "true" or
// "false", the form the readers above compare with. SQLITE_TRANSIENT makes SQLite copy the bytes,
// because t is destroyed at the end of its block.
void lier(sqlite3_stmt *s, int i, const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
        sqlite3_bind_int64(s, i, v.toLongLong());
        break;
    case QMetaType::Double:
        sqlite3_bind_double(s, i, v.toDouble());
        break;
    default: {
        const QByteArray t = v.toString().toUtf8();
        sqlite3_bind_text(s, i, t.constData(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
    }
    }
}

// --- the program ---------------------------------------------------------------------

// Opens a dossier as the command line does: the lock, the company, the lists.
void ouvrirSimple(const QString &chemin, bool index = true)
{
    TDataMod &dm = DataMod();
    // The steps run in order and stop at the first failure: connect, take the exclusive lock, then
    // read the schema version. A negative version counts as a failure, and any failure ends the
    // run.
    if (!dm.Connecter(chemin) || !dm.VerrouillerExclusif() || dm.LireVersionBase() < 0)
        echec(QStringLiteral("impossible d'ouvrir ") + chemin);
    // index is false only for the copy whose IDX_ indexes were dropped, so that opening it does
    // not rebuild them and spoil that measure.
    if (index)
        dm.AssurerIndex(); // as any open does
    // The company is loaded before its parameters are initialised from it.
    dm.Entreprise = ChargerEntreprise();
    InitialiserParamEntreprise();
}

long rssKo()
{
    // Reads the current resident size in kB from the "VmRSS:" line, e.g. "VmRSS:   12345 kB" gives
    // 12345. Returns 0 when the file cannot be read or the line is absent.
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &l : f.readAll().split('\n'))
        if (l.startsWith("VmRSS:"))
            return l.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

long maxRssKo()
{
    rusage u{};
    // Peak resident size of the whole process so far, which Linux reports in kilobytes. This is
    // why each list read runs in its own process: here the peak is that read's alone.
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

ArrayFacture lireListe()
{
    // The program's own list read. It is used only by the child process that lectureListe runs.
    return RecupererFacturesParType(-1, -1, TDateTime(), TDateTime(), false, 0, QStringLiteral("ASC"), -1);
}

// The list is read in a process of its own, so that its peak memory is its own:
// prints the seconds, the resident memory before the read and the peak (kB), the count.
int lectureListe(const QString &mode, const QString &chemin)
{
    size_t n = 0;
    long avant = 0;
    double t = 0;
    // Any mode other than "programme" takes the SQLite path.
    if (mode == QLatin1String("programme")) {
        ouvrirSimple(chemin);
        // Taken after opening, so the memory used by opening is left out of the rise that
        // Banc::liste reports.
        avant = rssKo();
        ArrayFacture liste;
        t = chronometrer([&] { liste = lireListe(); });
        n = liste.size();
    } else {
        Base b(chemin);
        avant = rssKo();
        std::vector<FactureBrute> liste;
        t = chronometrer([&] {
            // The rows are kept in a vector, so the peak includes holding the whole list in
            // memory, as the program's ArrayFacture does.
            n = lireTout<FactureBrute>(b, "select * from FACTURE", champsFacture(), [&](FactureBrute &&f) { liste.push_back(std::move(f)); });
        });
    }
    // One line with four space-separated fields, which Banc::liste reads in this order: seconds,
    // resident kB before the read, peak kB, number of documents.
    std::printf("%.6f %ld %ld %zu\n", t, avant, maxRssKo(), n);
    return 0;
}

// Three-line invoices as a user makes them, ready to be saved.
std::vector<std::unique_ptr<TFacture>> facturesASauver(int nombre)
{
    // At most the first 500 clients and 200 articles by Id; the invoices cycle through them. An
    // empty table ends the run.
    const ArrayClient clients = TClient::Charger(ClauseSQL("select * from CLIENT order by Id limit 500"));
    const ArrayArticle articles = TArticle::Charger(ClauseSQL("select * from ARTICLE order by Id limit 200"));
    if (clients.empty() || articles.empty())
        echec(QStringLiteral("le dossier n'a ni clients ni articles."));
    std::vector<std::unique_ptr<TFacture>> liste;
    // Starts from the last draft number, and each invoice takes the number after the previous one,
    // so 1 000 invoices get 1 000 successive numbers.
    QString numero = DernierNumero(TypeBrouillon);
    for (int i = 0; i < nombre; ++i) {
        auto f = std::make_unique<TFacture>();
        f->Data.TypeFacture = TypeFactureNormale;
        f->Data.Etat = EtatBrouillon;
        numero = NumeroSuivant(numero);
        f->Data.Numero = numero;
        // Clients are used in turn: invoice 500 takes client 500 % 500 = 0 again.
        f->AffecterClient(*clients[static_cast<size_t>(i) % clients.size()]);
        f->Data.DateEmission = AujourdhuiTDateTime();
        // The validity date is 30 days after emission, built from the day count.
        f->Data.DateValidite = TDateTime(f->Data.DateEmission.days() + 30);
        f->LignesFactureCharges = true;
        f->EcheancesCharges = true;
        for (int k = 0; k < 3; ++k) {
            auto l = TLigneFacture::Creer(LigneArticle);
            // Article index i*3+k: invoice 0 takes articles 0, 1 and 2 with quantities 1, 2 and 3;
            // invoice 70 takes 210 % 200 = 10, then 11 and 12.
            l->ChargerArticle(*articles[static_cast<size_t>(i * 3 + k) % articles.size()]);
            l->Data.Quantite = 1 + k;
            // The line's amounts are computed before it is added, so the invoice receives lines
            // that already carry their amounts.
            l->CalculerMontants();
            f->addLigneFacture(std::move(l));
        }
        liste.push_back(std::move(f));
    }
    return liste;
}

// One invoice's rows as field and value lists (header, lines, instalments), copied from the
// program's saved objects for insererBrut.
struct Lignes
{
    arrayAssoc entete;
    std::vector<arrayAssoc> lignes;
    std::vector<arrayAssoc> echeances;
};

// Removes the Id field, so the reference file assigns its own keys. The list is taken by value and
// returned changed.
arrayAssoc sansId(arrayAssoc a)
{
    a.erase(std::remove_if(a.begin(), a.end(), [](const Assoc &x) { return x.Champ == QLatin1String("Id"); }), a.end());
    return a;
}

// Builds "insert into T (A,B) values (?,?)", one placeholder per field in a's order; insererBrut
// binds the values in that same order.
QString insertion(const QString &table, const arrayAssoc &a)
{
    QStringList colonnes, marques;
    for (const Assoc &x : a) {
        colonnes << x.Champ;
        marques << QStringLiteral("?");
    }
    return QStringLiteral("insert into %1 (%2) values (%3)").arg(table, colonnes.join(QChar(',')), marques.join(QChar(',')));
}

// The same rows as the program wrote, inserted with prepared statements in one transaction.
double insererBrut(const QString &chemin, const std::vector<Lignes> &rows)
{
    // The statements are prepared from the first invoice's field lists, and every later row is
    // bound by position, so every row must have the same fields in the same order. rows must not
    // be empty and its first entry must have a line.
    Base b(chemin);
    // The connection keeps its lock from first access until it closes, as the program's opening
    // does with VerrouillerExclusif.
    b.executer("PRAGMA locking_mode=EXCLUSIVE;");
    sqlite3_stmt *sf = b.preparer(insertion(QStringLiteral("FACTURE"), rows[0].entete));
    sqlite3_stmt *sl = b.preparer(insertion(QStringLiteral("LIGNE_FACTURE"), rows[0].lignes[0]));
    sqlite3_stmt *se = rows[0].echeances.empty() ? nullptr : b.preparer(insertion(QStringLiteral("ECHEANCE"), rows[0].echeances[0]));
    const double t = chronometrer([&] {
        // All insertions share one transaction; without it, each insert would be a transaction of
        // its own with its own commit.
        b.executer("BEGIN;");
        for (const Lignes &r : rows) {
            for (int i = 0; i < r.entete.size(); ++i)
                lier(sf, i + 1, r.entete[i].Valeur);
            // Each statement is stepped once, then reset so it can run again. Every parameter is
            // bound again before the next step.
            sqlite3_step(sf);
            sqlite3_reset(sf);
            // The header's new rowid, read right after its insert, replaces REF_Facture in its
            // lines and instalments, so they point to the reference file's row rather than to the
            // program's Id.
            const qint64 id = sqlite3_last_insert_rowid(b.db());
            for (const arrayAssoc &l : r.lignes) {
                for (int i = 0; i < l.size(); ++i)
                    lier(sl, i + 1, l[i].Champ == QLatin1String("REF_Facture") ? QVariant(id) : l[i].Valeur);
                sqlite3_step(sl);
                sqlite3_reset(sl);
            }
            for (const arrayAssoc &e : r.echeances) {
                for (int i = 0; i < e.size(); ++i)
                    lier(se, i + 1, e[i].Champ == QLatin1String("REF_Facture") ? QVariant(id) : e[i].Valeur);
                sqlite3_step(se);
                sqlite3_reset(se);
            }
        }
        b.executer("COMMIT;");
    });
    sqlite3_finalize(sf);
    sqlite3_finalize(sl);
    if (se)
        sqlite3_finalize(se);
    return t;
}

struct Options
{
    // Path of the dossier file that is measured. The measures that save data work on copies under
    // travail.
    QString dossier;
    // Holds the copies and output files; main removes it after the run.
    QString travail;
    // Number of measures per figure. The longest measures take half as many, at least 1: 5 gives
    // 2.
    int repetitions = 5;
    double plafond = 20; // seconds per run for the measures done document by document
    // Set to false by --sans-liste, which skips the list measure and the child processes it
    // starts.
    bool liste = true;
};

// executer runs each measure in a fixed order, and each measure prints one or two rows of the
// table. Each measure disconnects DataMod when it ends, so the next one opens its own file.
class Banc
{
public:
    explicit Banc(const Options &o) : m_o(o) {}
    void executer();

private:
    QString copie(const QString &nom);
    void ouverture();
    void liste();
    void totaux(const QString &chemin, const QString &titre, bool index = true);
    void enregistrement();
    void tableauDeBord();
    void rendu();
    void exportCompta();

    Options m_o;
    // Set from the count the child prints; it is used only in the list row's title.
    size_t m_documents = 0;
};

QString Banc::copie(const QString &nom)
{
    // QFile::copy does not replace an existing file, so the older copy is removed first. Every
    // copy starts from the source dossier.
    const QString cible = QDir(m_o.travail).filePath(nom);
    QFile::remove(cible);
    if (!QFile::copy(m_o.dossier, cible))
        echec(QStringLiteral("copie impossible vers ") + cible);
    return cible;
}

void Banc::ouverture()
{
    const QString chemin = copie(QStringLiteral("ouverture.qzm"));
    // The first opening of the day makes its backups; the measured ones find them made.
    if (!ChargerDonneesInitiales(chemin))
        echec(QStringLiteral("ouverture refusée"));
    CommitSave();
    FermerDossier();
    // p holds the program's times and r the reference's times, one pair per repetition.
    std::vector<double> p, r;
    for (int i = 0; i < m_o.repetitions; ++i) {
        p.push_back(chronometrer([&] {
            if (!ChargerDonneesInitiales(chemin))
                echec(QStringLiteral("ouverture refusée"));
        }));
        FermerDossier();
        // The reference reads, as text, the whole company table and the list tables that opening
        // loads.
        r.push_back(chronometrer([&] {
            Base b(chemin);
            std::vector<std::vector<std::string>> lignes;
            for (const char *t : {"ENTREPRISE", "ENTREPRISE2", "TVA", "MODE_REGLEMENT", "POSTE_COMPTABLE", "BANQUE"})
                lireTableTextes(b, t, lignes);
        }));
    }
    // Ratio of medians, program over reference: above 1 means the program took longer.
    ligne(QStringLiteral("ouverture jusqu'à « prêt »"), duree(mediane(p)), duree(mediane(r)), mediane(p) / mediane(r));
}

// The list and its peak memory, each run in a new process; a run over a minute is not repeated.
void Banc::liste()
{
    struct Lecture
    {
        // Seconds, then memory in MB before the read and at its peak.
        double secondes = 0, avantMo = 0, picMo = 0;
    };
    const auto lire = [&](const QString &mode) {
        QProcess p;
        // Starts this same executable with --liste; main sends that straight to lectureListe. The
        // child reads the source dossier.
        p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--liste"), mode, m_o.dossier});
        // -1 waits with no time limit.
        p.waitForFinished(-1);
        const QStringList v = QString::fromLatin1(p.readAllStandardOutput()).trimmed().split(QChar(' '));
        if (p.exitCode() != 0 || v.size() < 4)
            echec(QStringLiteral("lecture de la liste impossible : ") + QString::fromUtf8(p.readAllStandardError()));
        m_documents = v[3].toULongLong();
        // The child's values are in kB and are divided by 1024: 204800 kB gives 200 Mo.
        return Lecture{v[0].toDouble(), v[1].toDouble() / 1024, v[2].toDouble() / 1024};
    };
    const auto serie = [&](const QString &mode, std::vector<Lecture> &l) {
        for (int i = 0; i < m_o.repetitions; ++i) {
            l.push_back(lire(mode));
            // A measure longer than 60 s ends its series, so it can hold fewer measures than
            // repetitions; the row's note then says how many were kept.
            if (l.back().secondes > 60)
                break;
        }
    };
    std::vector<Lecture> p, r;
    serie(QStringLiteral("programme"), p);
    serie(QStringLiteral("reference"), r);
    // Median of one field across the runs, chosen by a pointer to member.
    const auto med = [](const std::vector<Lecture> &l, double Lecture::*champ) {
        std::vector<double> v;
        for (const Lecture &x : l)
            v.push_back(x.*champ);
        return mediane(v);
    };
    const double tp = med(p, &Lecture::secondes), tr = med(r, &Lecture::secondes);
    // The note appears only when the program's series ended early.
    ligne(QStringLiteral("liste de tous les documents (%1)").arg(m_documents), duree(tp), duree(tr), tp / tr,
          p.size() < static_cast<size_t>(m_o.repetitions) ? QStringLiteral("(%1 mesure(s), plus d'une minute chacune)").arg(p.size())
                                                           : QString());
    const double picP = med(p, &Lecture::picMo), picR = med(r, &Lecture::picMo);
    // The rise is the median peak minus the median resident size before the read, each taken over
    // the separate child runs.
    ligne(QStringLiteral("mémoire max, lecture de la liste"), QString::number(picP, 'f', 0) + QStringLiteral(" Mo"),
          QString::number(picR, 'f', 0) + QStringLiteral(" Mo"), picP / picR,
          QStringLiteral("(hausse pendant la lecture : %1 Mo contre %2 Mo)")
              .arg(picP - med(p, &Lecture::avantMo), 0, 'f', 0)
              .arg(picR - med(r, &Lecture::avantMo), 0, 'f', 0));
}

// Every document read from its row, with its lines and instalments, totals with the
// amount still due. Done document by document as the program does; a run stops after
// its time limit and the whole is estimated from the documents done.
void Banc::totaux(const QString &chemin, const QString &titre, bool index)
{
    ouvrirSimple(chemin, index);
    std::vector<qint64> ids;
    {
        // The query object lives only inside this block, so it is released before the measure
        // starts.
        QSqlQuery q = DataMod().OuvrirRequete(ClauseSQL("select Id from FACTURE order by Id"));
        while (q.next())
            ids.push_back(q.value(0).toLongLong());
    }
    std::vector<double> p;
    size_t faits = 0;
    // Half the repetitions, at least 1.
    for (int i = 0; i < std::max(1, m_o.repetitions / 2); ++i) {
        faits = 0;
        const auto t0 = Chrono::now();
        for (const qint64 id : ids) {
            auto f = RecupererFacture(id);
            f->RecupererLignesFacture();
            f->CalculerTotal(true);
            ++faits;
            // Checked after each document, so a run stops just after the first document that takes
            // it past the time limit.
            if (secondesDepuis(t0) > m_o.plafond)
                break;
        }
        // Estimated from the rate reached: 2 000 documents done in 20.1 s out of 50 000 gives 20.1
        // / 2000 × 50000 = 502.5 s.
        p.push_back(secondesDepuis(t0) / static_cast<double>(faits) * static_cast<double>(ids.size()));
    }
    // Disconnected before the reference opens the same file, because the program holds an
    // exclusive lock on it.
    DataMod().Deconnecter();
    std::vector<double> r;
    for (int i = 0; i < m_o.repetitions; ++i) {
        Base b(chemin);
        double somme = 0;
        // The reference reads every invoice line row into plain structures and sums price times
        // quantity.
        r.push_back(chronometrer([&] {
            lireTout<LigneBrute>(b, "select * from LIGNE_FACTURE", champsLigne(), [&](LigneBrute &&l) { somme += l.PrixHT * l.Quantite; });
        }));
    }
    ligne(titre, duree(mediane(p)), duree(mediane(r)), mediane(p) / mediane(r),
          faits < ids.size() ? QStringLiteral("(estimé d'après %1 documents sur %2)").arg(faits).arg(ids.size()) : QString());
}

// The dashboard over the dossier's ten years. The reference reads the same sums straight
// from the C library: documents by type and state, the invoices' lines for the margins,
// the instalments, the best clients and articles.
void Banc::tableauDeBord()
{
    // The period ends on a fixed day and starts the day after the same day ten years before, which
    // gives exactly ten years of days.
    const QDate au(2025, 12, 31);
    const QDate du = au.addYears(-10).addDays(1);
    ouvrirSimple(m_o.dossier);
    // Fixes the program's idea of today for the indicators; a null QDate below restores the normal
    // behaviour before disconnecting.
    DefinirAujourdhui(au);
    // Margin management is switched on for this session, and the reference's second query reads
    // purchase prices to match it.
    Entreprise().Data.GestionMarge = true;
    std::vector<double> p;
    for (int i = 0; i < m_o.repetitions; ++i)
        p.push_back(chronometrer([&] { CalculerIndicateurs(du, au); }));
    DefinirAujourdhui(QDate());
    DataMod().Deconnecter();
    // The dates are ISO text, compared as strings in the SQL. The arrays outlive every statement,
    // so SQLITE_STATIC, which makes SQLite keep a pointer without copying, is allowed.
    const QByteArray d1 = du.toString(Qt::ISODate).toLatin1();
    const QByteArray d2 = au.toString(Qt::ISODate).toLatin1();
    std::vector<double> r;
    for (int i = 0; i < m_o.repetitions; ++i) {
        Base b(m_o.dossier);
        r.push_back(chronometrer([&] {
            for (const char *sql :
                 {"select TypeFacture, Etat, (TypeFacture = 4 and TotalTVA = 0), count(*), sum(TotalHT) from FACTURE "
                  "where DateEmission >= ?1 and DateEmission <= ?2 group by 1, 2, 3",
                  "select f.Id, f.RemiseMontant, l.Quantite, l.PrixHT, l.Remise, l.PrixAchat from FACTURE f left join LIGNE_FACTURE l "
                  "on l.REF_Facture = f.Id where f.TypeFacture = 2 and f.Etat in (2,4,8,16,32) and f.DateEmission >= ?1 "
                  "and f.DateEmission <= ?2 order by f.Id",
                  "select sum(Montant) from ECHEANCE where TypeEcheance = 2 and EcheanceReglee = 'false' and DateEcheance >= ?1 "
                  "and DateEcheance <= ?2",
                  "select sum(Montant) from ECHEANCE where (TypeEcheance = 2 or TypeEcheance = 4) and EcheanceReglee = 'false' "
                  "and DateEcheance <= ?2",
                  "select REF_Client, sum(TotalHT), sum(TotalTVA) from FACTURE where DateEmission >= ?1 and DateEmission <= ?2 "
                  "and TypeFacture in (2,4,8,16) and Etat > 1 group by REF_Client order by sum(TotalHT) desc limit 5",
                  "select a.Libelle, sum(l.Quantite), sum(l.Quantite * l.PrixHT) as CA from LIGNE_FACTURE l join FACTURE f "
                  "on l.REF_Facture = f.Id and f.DateEmission >= ?1 and f.DateEmission <= ?2 join ARTICLE a on l.REF_Article = a.Id "
                  "where l.TypeLigne = 0 and f.TypeFacture in (2,8) and f.Etat >= 2 group by a.Id order by CA desc limit 5"}) {
                sqlite3_stmt *s = b.preparer(QString::fromLatin1(sql));
                sqlite3_bind_text(s, 1, d1.constData(), -1, SQLITE_STATIC);
                sqlite3_bind_text(s, 2, d2.constData(), -1, SQLITE_STATIC);
                // Every column of every row is added as a double, so each result is actually
                // fetched and converted.
                double somme = 0;
                while (sqlite3_step(s) == SQLITE_ROW)
                    for (int c = 0; c < sqlite3_column_count(s); ++c)
                        somme += sqlite3_column_double(s, c);
                sqlite3_finalize(s);
            }
        }));
    }
    ligne(QStringLiteral("tableau de bord sur dix ans"), duree(mediane(p)), duree(mediane(r)), mediane(p) / mediane(r));
}

void Banc::enregistrement()
{
    // Two copies of the source dossier: one written by the program, one by the reference. Neither
    // is reset between runs, so each run adds its invoices to the earlier ones.
    const QString programme = copie(QStringLiteral("enregistrement.qzm"));
    const QString reference = copie(QStringLiteral("enregistrement-brut.qzm"));
    std::vector<double> unite, chacune, brut;
    for (int i = 0; i < std::max(1, m_o.repetitions / 2); ++i) {
        ouvrirSimple(programme);
        // Mode 0 saves all the invoices in one transaction; mode 1 saves each invoice on its own.
        // Each mode builds new invoices, because saving changes the invoices it saves.
        for (int mode = 0; mode < 2; ++mode) {
            auto factures = facturesASauver(1000);
            bool ok = true;
            const double t = chronometrer([&] {
                // When lot is null, each Sauvegarder runs with no outer transaction.
                std::unique_ptr<TransactionSQL> lot = mode == 0 ? std::make_unique<TransactionSQL>(DataMod()) : nullptr;
                for (auto &f : factures)
                    ok = f->Sauvegarder() && ok;
                if (lot)
                    ok = lot->Valider() && ok;
            });
            if (!ok)
                echec(QStringLiteral("une facture n'a pas été enregistrée"));
            (mode == 0 ? unite : chacune).push_back(t);
            // Only after mode 0 are the rows copied from the invoices just saved and inserted into
            // the reference file. The program is disconnected during that insertion and then
            // reopens its copy for mode 1.
            if (mode == 0) {
                std::vector<Lignes> rows;
                for (const auto &f : factures) {
                    Lignes r;
                    r.entete = sansId(f->RecupererData());
                    for (const auto &l : f->LignesFacture)
                        r.lignes.push_back(sansId(l->RecupererData()));
                    for (const auto &e : f->EcheancesInitiales)
                        r.echeances.push_back(sansId(e->RecupererData()));
                    rows.push_back(std::move(r));
                }
                DataMod().Deconnecter();
                brut.push_back(insererBrut(reference, rows));
                ouvrirSimple(programme);
            }
        }
        DataMod().Deconnecter();
    }
    // Both program rows are compared with the same reference time, the single transaction of
    // insererBrut.
    ligne(QStringLiteral("1 000 factures de 3 lignes, une unité"), duree(mediane(unite)), duree(mediane(brut)),
          mediane(unite) / mediane(brut));
    ligne(QStringLiteral("1 000 factures de 3 lignes, une unité chacune"), duree(mediane(chacune)), duree(mediane(brut)),
          mediane(chacune) / mediane(brut));
}

// The reference of a rendering: the same texts (header, every line's cells, totals, the
// lower mention) in the same three styles (bold titles and totals, italic mention, regular
// rest: each is a font the file embeds) drawn one under the other with plain QPainter
// calls into a PDF file.
void dessinerTextesBruts(const TFacture &f, const QString &fichier)
{
    QPdfWriter pdf(fichier);
    // At 96 dpi the painter's coordinates are device pixels. An A4 page is about 794 × 1123 of
    // them, so a new page starts once y passes 1050.
    pdf.setResolution(96);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    QPainter p(&pdf);
    QFont normale(QStringLiteral("Calibri"), 9);
    QFont grasse = normale;
    grasse.setBold(true);
    QFont italique = normale;
    italique.setItalic(true);
    // y is the baseline of the current row; each row moves it down 16 pixels.
    int y = 40;
    const auto texte = [&](const QString &t, int x, const QFont &police) {
        p.setFont(police);
        p.drawText(QPoint(x, y), t);
    };
    const auto ligneSuivante = [&] {
        y += 16;
        if (y > 1050) {
            pdf.newPage();
            y = 40;
        }
    };
    const RDataFacture &d = f.Data;
    texte(QStringLiteral("Facture"), 40, grasse);
    ligneSuivante();
    // Five header rows: number, date, name, first address line, postcode with town.
    for (const QString &t : QStringList{d.Numero, DateTexte(d.DateEmission), d.Nom, d.Adresse1, d.CodePostal + QStringLiteral(" ") + d.Ville}) {
        texte(t, 40, normale);
        ligneSuivante();
    }
    for (const auto &l : f.LignesFacture) {
        texte(l->Data.Libelle, 40, normale);
        texte(QString::number(l->Data.Quantite), 420, normale);
        texte(l->Data.Unite, 470, normale);
        texte(MontantTexte(l->Data.PrixUnitaire), 530, normale);
        texte(MontantTexte(l->Data.PrixHT), 620, normale);
        texte(NombreTexte(l->Data.TauxTVA, QStringLiteral(" %")), 700, normale);
        ligneSuivante();
    }
    // The three totals, in bold, in the amount column at x 620, one per row.
    for (const Currency m : {d.TotalHT, d.TotalTVA, d.TotalTTC}) {
        texte(MontantTexte(m), 620, grasse);
        ligneSuivante();
    }
    // The lower mention is cut to its first 120 characters and drawn in italic.
    texte(Entreprise().Data.MentionBasseFacture.left(120), 40, italique);
}

void Banc::rendu()
{
    ouvrirSimple(m_o.dossier);
    // The lists are loaded before rendering, so the documents can show the VAT, payment and bank
    // data they refer to.
    ChargerListeTVA();
    ChargerListeModeReglement();
    ChargerListeBanque();
    ArrayFacture factures;
    {
        // The newest 1 000 invoices of type 2, each loaded in full before any timing, so reading
        // them is not measured. An Id for which RecupererFacture returns nothing is skipped.
        QSqlQuery q = DataMod().OuvrirRequete(ClauseSQL("select Id from FACTURE where TypeFacture = 2 order by Id desc limit 1000"));
        while (q.next())
            if (auto f = RecupererFacture(q.value(0).toLongLong())) {
                f->ChargerComplet();
                factures.push_back(std::move(f));
            }
    }
    // The default template for type 2, the same type the query selects.
    const auto modele = RecupererModeleParDefaut(2);
    const QString dossier = QDir(m_o.travail).filePath(QStringLiteral("pdf"));
    QDir().mkpath(dossier);
    std::vector<double> p, r, m;
    size_t faits = 0;
    for (int i = 0; i < std::max(1, m_o.repetitions / 2); ++i) {
        faits = 0;
        const auto t0 = Chrono::now();
        for (auto &f : factures) {
            // Files are numbered from 0 in each run, so each run writes over the previous run's
            // files. A failed rendering ends the run.
            if (!GenererPDF(*f, modele.get(), QDir(dossier).filePath(QStringLiteral("%1.pdf").arg(faits)), 0).reussi)
                echec(QStringLiteral("le document %1 n'a pas été rendu").arg(f->Data.Numero));
            ++faits;
            if (secondesDepuis(t0) > m_o.plafond)
                break;
        }
        // A rate in documents per second, where a higher value is better; this is why the ratio
        // below is reversed.
        p.push_back(static_cast<double>(faits) / secondesDepuis(t0));
        // The same documents in memory: what the files themselves cost.
        size_t memoire = 0;
        const auto tm = Chrono::now();
        for (auto &f : factures) {
            // An empty path renders without writing a file. The loop stops after as many documents
            // as the timed run completed.
            GenererPDF(*f, modele.get(), QString(), 0);
            if (++memoire == faits)
                break;
        }
        m.push_back(static_cast<double>(memoire) / secondesDepuis(tm));
        size_t bruts = 0;
        const auto t1 = Chrono::now();
        for (auto &f : factures) {
            // The reference draws the same number of documents, faits, as the timed run.
            dessinerTextesBruts(*f, QDir(dossier).filePath(QStringLiteral("brut-%1.pdf").arg(bruts)));
            if (++bruts == faits)
                break;
        }
        r.push_back(static_cast<double>(bruts) / secondesDepuis(t1));
    }
    DataMod().Deconnecter();
    QDir(dossier).removeRecursively();
    // Documents per second: the ratio is the reference's rate over the program's.
    ligne(QStringLiteral("rendu PDF de factures (documents par seconde)"), QString::number(mediane(p), 'f', 1),
          QString::number(mediane(r), 'f', 1), mediane(r) / mediane(p),
          faits < factures.size() ? QStringLiteral("(%1 factures sur %2 dans le temps imparti)").arg(faits).arg(factures.size())
                                  : QStringLiteral("(%1 factures)").arg(factures.size()));
    ligne(QStringLiteral("  les mêmes en mémoire, sans fichier"), QString::number(mediane(m), 'f', 1),
          QString::number(mediane(r), 'f', 1), mediane(r) / mediane(m));
}

void Banc::executer()
{
    QDir().mkpath(m_o.travail);
    // The dossier as the program leaves it after its first open (its indexes made).
    ouvrirSimple(m_o.dossier);
    DataMod().Deconnecter();
    {
        Base b(m_o.dossier);
        // A single-row query; one step gives the four counts read below.
        sqlite3_stmt *s = b.preparer(QStringLiteral("select (select count(*) from FACTURE), (select count(*) from LIGNE_FACTURE), "
                                                    "(select count(*) from CLIENT), (select count(*) from ECHEANCE)"));
        sqlite3_step(s);
        ecrire(QStringLiteral("Dossier : %1 (%2 Mo) : %3 documents, %4 lignes, %5 clients, %6 échéances")
                   .arg(QFileInfo(m_o.dossier).fileName())
                   .arg(static_cast<double>(QFileInfo(m_o.dossier).size()) / 1048576.0, 0, 'f', 0)
                   .arg(sqlite3_column_int64(s, 0))
                   .arg(sqlite3_column_int64(s, 1))
                   .arg(sqlite3_column_int64(s, 2))
                   .arg(sqlite3_column_int64(s, 3)));
        sqlite3_finalize(s);
    }
    ecrire(QStringLiteral("Machine : %1 cœurs ; SQLite %2 ; Qt %3 ; médiane de %4 mesures (%5 pour les plus longues)")
               .arg(QThread::idealThreadCount())
               .arg(QString::fromLatin1(sqlite3_libversion()), QString::fromLatin1(qVersion()))
               .arg(m_o.repetitions)
               .arg(std::max(1, m_o.repetitions / 2)));
    ecrire(QString());
    // The same column widths as ligne, so the headers sit above the figures.
    ecrire(QStringLiteral("%1 %2 %3 %4").arg(QStringLiteral("mesure"), -46).arg(QStringLiteral("programme"), 12)
               .arg(QStringLiteral("référence"), 12).arg(QStringLiteral("rapport"), 10));
    ouverture();
    if (m_o.liste)
        liste();
    totaux(m_o.dossier, QStringLiteral("totaux complets de chaque document"));
    // The same without the program's indexes, to show what they spare.
    const QString sansIndex = copie(QStringLiteral("sans-index.qzm"));
    {
        Base b(sansIndex);
        std::vector<std::string> noms;
        sqlite3_stmt *s = b.preparer(QStringLiteral("select name from sqlite_master where type = 'index' and name like 'IDX_%'"));
        while (sqlite3_step(s) == SQLITE_ROW)
            noms.emplace_back(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)));
        sqlite3_finalize(s);
        for (const std::string &n : noms)
            b.executer(("drop index " + n + ";").c_str());
    }
    // index is false, so opening the copy does not rebuild the dropped indexes. The copy is
    // deleted afterwards.
    totaux(sansIndex, QStringLiteral("  les mêmes, sans les index"), false);
    QFile::remove(sansIndex);
    tableauDeBord();
    enregistrement();
    rendu();
    exportCompta();
}

// A year of sales and settlements exported through the tab driver (built, merged, written
// and locked); the reference reads the same rows with the SQLite C library and writes one
// line per document line, client, VAT and settlement entry.
void Banc::exportCompta()
{
    const QString annee = QStringLiteral("2025");
    StructDriverExport driver;
    driver.Titre = QStringLiteral("Tabulations");
    driver.Separateur = QLatin1Char('\t');
    driver.SeparateurDecimal = QLatin1Char(',');
    // Dates as day, month and year in two digits each. The reference builds the same form from
    // "YYYY-MM-DD" text with substr.
    driver.FormatDate = QStringLiteral("ddmmyy");
    driver.NbColonnes = 7;
    driver.OrdreColonnes = {QStringLiteral("Journal"), QStringLiteral("Date"), QStringLiteral("NoCompteComplet"),
                            QStringLiteral("Libelle"), QStringLiteral("Sens"), QStringLiteral("Montant"), QStringLiteral("Piece")};
    driver.LongueurColonnes = QList<int>(7, 0);
    const QString sortie = QDir(m_o.travail).filePath(QStringLiteral("export"));
    QDir().mkpath(sortie);
    std::vector<double> p, r;
    int pieces = 0;
    // Each run exports from a new copy, because the export writes to the dossier it reads.
    for (int i = 0; i < std::max(1, m_o.repetitions / 2); ++i) {
        const QString chemin = copie(QStringLiteral("export.qzm"));
        ouvrirSimple(chemin);
        ChargerListeTVA();
        ChargerListeModeReglement();
        ChargerListePosteComptable();
        OptionsExportComptable o;
        o.debut = TDateTime::fromDate(QDate(2025, 1, 1));
        o.fin = TDateTime::fromDate(QDate(2025, 12, 31));
        o.tous = true;
        ResultatExport res;
        p.push_back(chronometrer([&] {
            if (!EcrireExportComptable(o, driver, sortie, false, res))
                echec(QStringLiteral("export refusé : ") + res.message);
        }));
        // Documents plus instalments from the last run, shown in the row's title.
        pieces = res.documents + res.echeances;
        DataMod().Deconnecter();
    }
    for (int i = 0; i < m_o.repetitions; ++i) {
        // The reference reads the source dossier and only writes its text file.
        Base b(m_o.dossier);
        r.push_back(chronometrer([&] {
            std::string tout;
            auto ajouter = [&tout](const std::string &journal, const std::string &date, const std::string &compte,
                                   const std::string &libelle, bool debit, double montant, const std::string &piece) {
                char m[32];
                // Absolute value with two decimals, the point turned into a comma: -12.5 gives
                // "12,50".
                std::snprintf(m, sizeof m, "%.2f", montant < 0 ? -montant : montant);
                for (char *c = m; *c; ++c)
                    if (*c == '.')
                        *c = ',';
                // The side is D when debit and a non-negative amount agree, or when a credit has a
                // negative amount. For example, a debit of -10 is written as "C 10,00".
                tout += journal + '\t' + date.substr(8, 2) + date.substr(5, 2) + date.substr(2, 2) + '\t' + compte + '\t' + libelle
                        + '\t' + ((debit != (montant < 0)) ? "D" : "C") + '\t' + m + '\t' + piece + "\r\n";
            };
            sqlite3_stmt *s = b.preparer(QStringLiteral(
                "select f.Numero, f.DateEmission, f.Nom, f.TotalHT + f.TotalTVA, f.TotalTVA, l.Libelle, l.PrixHT, l.CodeArticle "
                "from FACTURE f join LIGNE_FACTURE l on l.REF_Facture = f.Id where f.TypeFacture in (2, 4, 8, 16) "
                "and f.Etat in (2, 4, 8) and f.DateEmission between '%1-01-01' and '%1-12-31' and l.TypeLigne in (0, 1) "
                "order by f.DateEmission, f.Numero, l.Ordre").arg(annee));
            std::string precedente;
            while (sqlite3_step(s) == SQLITE_ROW) {
                const std::string numero = texte(s, 0), date = texte(s, 1);
                // Rows come ordered by date, number and line order. The client and VAT entries are
                // written once, at the first row of each invoice number.
                if (numero != precedente) {
                    ajouter("VE", date, "411000", texte(s, 2), true, sqlite3_column_double(s, 3), numero);
                    ajouter("VE", date, "445711", "TVA", false, sqlite3_column_double(s, 4), numero);
                    precedente = numero;
                }
                // One sales entry per line, labelled with the article code and the line's label.
                ajouter("VE", date, "706000", texte(s, 7) + " - " + texte(s, 5), false, sqlite3_column_double(s, 6), numero);
            }
            sqlite3_finalize(s);
            s = b.preparer(QStringLiteral("select NumeroFacture, DateReglement, ClientNom, Montant from ECHEANCE where "
                                          "TypeEcheance in (2, 4, 8, 16) and EcheanceReglee = 'true' and DateReglement "
                                          "between '%1-01-01' and '%1-12-31' order by DateReglement").arg(annee));
            while (sqlite3_step(s) == SQLITE_ROW) {
                // Each settlement gives two entries with the same amount, one on each side: a
                // credit to 411000 and a debit to 512000.
                ajouter("BQ", texte(s, 1), "411000", texte(s, 2), false, sqlite3_column_double(s, 3), texte(s, 0));
                ajouter("BQ", texte(s, 1), "512000", texte(s, 2), true, sqlite3_column_double(s, 3), texte(s, 0));
            }
            sqlite3_finalize(s);
            QFile f(QDir(sortie).filePath(QStringLiteral("reference.txt")));
            // The whole text is written in one call; a failed open or a short write ends the run.
            if (!f.open(QIODevice::WriteOnly) || f.write(tout.data(), static_cast<qint64>(tout.size())) != static_cast<qint64>(tout.size()))
                echec(QStringLiteral("écriture de la référence impossible"));
        }));
    }
    ligne(QStringLiteral("export comptable d'une année (%1 pièces)").arg(pieces), duree(mediane(p)), duree(mediane(r)),
          mediane(p) / mediane(r));
}

} // namespace

int main(int argc, char *argv[])
{
    // Rendering needs fonts: the graphical application, off screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Norvane"));
    QCoreApplication::setApplicationName(QStringLiteral("Quillet"));
    InitialiserCoeur();
    // A box during a measure is a fault: it is printed and the run goes on.
    auto messages = std::make_unique<MessagesScriptes>();
    // Each box that opens during the run is printed with its title and text. Boxes with only an Ok
    // button are answered Ok, and every other box is answered No, so no question waits for a user.
    messages->surInattendu = [](const BoiteMessage &b) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(QStringLiteral("[%1] %2").arg(b.titre, b.texte)));
        return b.boutons == BoutonsMessage::Ok ? int(mrOk) : int(mrNon);
    };
    installerMessages(std::move(messages));

    const QStringList a = app.arguments().mid(1);
    // The child process mode is checked before the options are read, and its status becomes the
    // exit status.
    if (a.size() == 3 && a[0] == QLatin1String("--liste"))
        return lectureListe(a[1], a[2]);
    Options o;
    for (int i = 0; i < a.size(); ++i) {
        const QString v = i + 1 < a.size() ? a[i + 1] : QString();
        // Each option that takes a value consumes the next argument with ++i, through the comma
        // operator. Values are clamped: --repetitions 0 gives 1, --plafond 0.5 gives 1.
        if (a[i] == QLatin1String("--repetitions"))
            o.repetitions = std::max(1, v.toInt()), ++i;
        else if (a[i] == QLatin1String("--plafond"))
            o.plafond = std::max(1.0, v.toDouble()), ++i;
        else if (a[i] == QLatin1String("--sans-liste"))
            o.liste = false;
        else if (a[i] == QLatin1String("--travail"))
            o.travail = v, ++i;
        else if (o.dossier.isEmpty())
            o.dossier = a[i];
        else
            echec(QStringLiteral("argument inconnu « %1 »").arg(a[i]));
    }
    if (o.dossier.isEmpty() || !QFileInfo::exists(o.dossier))
        echec(QStringLiteral("usage : quillet-bench DOSSIER [--travail DOSSIER_DE_TRAVAIL] [--repetitions N] [--plafond SECONDES]"));
    // By default, travail is a directory next to the dossier.
    if (o.travail.isEmpty())
        o.travail = QFileInfo(o.dossier).absolutePath() + QStringLiteral("/travail");
    Banc(o).executer();
    // Removes the working directory and the copies and files in it.
    QDir(o.travail).removeRecursively();
    return 0;
}
