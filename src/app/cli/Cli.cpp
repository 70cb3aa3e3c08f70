/*
 * Shared machinery of the command-line program: a registry that commands fill at start-up, output
 * helpers that write UTF-8 lines to stdout or stderr, the terminal message handler, and the checks
 * that open a dossier before a command uses it. Commands call OuvrirDossierCli or
 * OuvrirDossierAJour, which leave the data module connected and exclusively locked, and hold a
 * FermetureDossier so the connection is dropped on every return. The option and JSON readers print
 * their own refusal, so callers only turn false into exit code 2. The unanswered-question flag is
 * process-wide state, set by the message handler and read through QuestionSansReponse.
 */
#include "app/cli/Cli.h"

#include "common/MessagesScriptes.h"
#include "company/Entreprise.h"
#include "storage/DataMod.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <cstdio>

namespace {

// A function-local static, so commands that register from other files' static initialisers find
// the list already built, whatever order those files are initialised in.
QList<CommandeCli> &registre()
{
    static QList<CommandeCli> liste;
    return liste;
}

// Adds a newline only when the text lacks one, and flushes at once so each line is out before
// anything written next on either stream.
void ecrire(FILE *flux, const QString &texte)
{
    const QByteArray octets = texte.toUtf8();
    std::fwrite(octets.constData(), 1, static_cast<size_t>(octets.size()), flux);
    if (!texte.endsWith(QChar('\n')))
        std::fputc('\n', flux);
    std::fflush(flux);
}

// Process-wide; once the first unanswered question sets it, it stays set for the rest of the run.
bool &sansReponse()
{
    static bool valeur = false;
    return valeur;
}

// CRLF and lone CR both become LF, so a multi-line box prints as plain lines after its bracketed
// title.
void afficherBoite(const BoiteMessage &b)
{
    QString texte = b.texte;
    texte.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QChar('\r'), QChar('\n'));
    ecrire(stderr, QStringLiteral("[%1] %2").arg(b.titre, texte));
}

} // namespace

std::unique_ptr<Messages> MessagesConsole(const ContexteCli &ctx)
{
    auto m = std::make_unique<MessagesScriptes>();
    // The answer flags are captured by value. With neither flag, a Oui/Non/Annuler question is
    // printed, sets the flag and returns mrAnnuler; a later Oui/Non question is silent and returns
    // mrNon; an Ok box always returns mrOk. With both flags given, --yes wins because oui is
    // tested first.
    m->surInattendu = [oui = ctx.oui, non = ctx.non](const BoiteMessage &b) {
        const bool question = b.boutons != BoutonsMessage::Ok;
        if (!sansReponse()) {
            afficherBoite(b);
            sansReponse() = question && !oui && !non;
        }
        if (!question)
            return int(mrOk);
        if (sansReponse())
            return int(b.boutons == BoutonsMessage::OuiNonAnnuler ? mrAnnuler : mrNon);
        return int(oui ? mrOui : mrNon);
    };
    return m;
}

bool QuestionSansReponse()
{
    return sansReponse();
}

const QList<CommandeCli> &CommandesCli()
{
    return registre();
}

void EnregistrerCommande(CommandeCli commande)
{
    registre().append(std::move(commande));
}

void SortieTexte(const QString &texte)
{
    ecrire(stdout, texte);
}

void SortieJson(const QJsonObject &objet)
{
    ecrire(stdout, QString::fromUtf8(QJsonDocument(objet).toJson(QJsonDocument::Indented)));
}

int ErreurUsage(const QString &texte)
{
    ecrire(stderr, QStringLiteral("quillet-cli : ") + texte);
    return 2;
}

int ErreurEchec(const QString &texte)
{
    ecrire(stderr, QStringLiteral("quillet-cli : ") + texte);
    return 1;
}

bool VerifierFichierDossier(const QString &chemin)
{
    const QFileInfo info(chemin);
    if (!info.exists()) {
        ErreurUsage(QStringLiteral("le fichier « %1 » n'existe pas.").arg(chemin));
        return false;
    }
    if (!info.isFile()) {
        ErreurUsage(QStringLiteral("« %1 » n'est pas un fichier.").arg(chemin));
        return false;
    }
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly)) {
        ErreurUsage(QStringLiteral("impossible de lire « %1 » : %2").arg(chemin, f.errorString()));
        return false;
    }
    // Every SQLite 3 database starts with this 16-byte header, trailing NUL included, so a file of
    // another kind is refused before any connection is tried.
    if (f.read(16) != QByteArray("SQLite format 3\0", 16)) {
        ErreurUsage(QStringLiteral("« %1 » n'est pas un dossier Quillet (ce n'est pas une base SQLite).").arg(chemin));
        return false;
    }
    return true;
}

// The order is connect, take the exclusive lock, then read the version; each failure after
// connecting disconnects first. A refused lock returns 1, and every other failure returns 2.
int OuvrirDossierCli(const QString &chemin, int &version)
{
    if (!VerifierFichierDossier(chemin))
        return 2;
    TDataMod &dm = DataMod();
    QString erreur;
    if (!dm.Connecter(chemin, &erreur))
        return ErreurUsage(QStringLiteral("impossible d'ouvrir « %1 » : %2").arg(chemin, erreur));
    if (!dm.VerrouillerExclusif(&erreur)) {
        dm.Deconnecter();
        return ErreurEchec(erreur);
    }
    version = dm.LireVersionBase();
    if (version < 0) {
        dm.Deconnecter();
        return ErreurUsage(QStringLiteral("« %1 » n'est pas un dossier Quillet (table VERSION_DB absente).").arg(chemin));
    }
    return 0;
}

int OuvrirDossierAJour(const QString &chemin)
{
    int version = 0;
    if (const int r = OuvrirDossierCli(chemin, version))
        return r;
    // An older dossier is refused. A newer one is accepted, but AssurerIndex runs only at exactly
    // the current version.
    if (version < TDataMod::VersionCourante) {
        DataMod().Deconnecter();
        return ErreurUsage(QStringLiteral("le dossier « %1 » est à la version %2 : mettez-le d'abord à jour (quillet-cli upgrade).")
                               .arg(chemin)
                               .arg(version));
    }
    if (version == TDataMod::VersionCourante)
        DataMod().AssurerIndex();
    DataMod().Entreprise = ChargerEntreprise();
    return 0;
}

bool LireDateCli(const QString &texte, TDateTime &date)
{
    QDate d = QDate::fromString(texte, QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        d = QDate::fromString(texte, QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid())
        return false;
    date = TDateTime::fromDate(d);
    return true;
}

FermetureDossier::~FermetureDossier()
{
    DataMod().Deconnecter();
}

// An empty list of known options makes LireOptions refuse any option here. Expected positional
// counts: add needs the dossier and the input plus the global --json, list only the dossier, and
// show or delete the dossier and a code. For example, "add d.qzm -" gives two.
int LireCommandeFiche(const ContexteCli &ctx, const QString &usage, CommandeFiche &commande)
{
    const QStringList &a = ctx.arguments;
    if (a.size() < 2)
        return ErreurUsage(usage);
    commande.action = a[0];
    OptionsCli options;
    if (!LireOptions(a.mid(1), {}, options))
        return 2;
    // "--json" is read by the program for every command: for "add" it names the input.
    commande.positionnels = options.positionnels;
    const QString &action = commande.action;
    const qsizetype n = commande.positionnels.size();
    const bool formeValide = (action == QLatin1String("add") && n == 2 && ctx.json) || (action == QLatin1String("list") && n == 1)
        || ((action == QLatin1String("show") || action == QLatin1String("delete")) && n == 2);
    if (!formeValide)
        return ErreurUsage(usage);
    if (action == QLatin1String("add") && !LireEntreeJson(commande.positionnels[1], commande.entree))
        return 2;
    return 0;
}

// A value comes after "=" or from the next argument, which is taken even if it starts with "--";
// "--tva 20" and "--tva=20" store the same pair. A repeated option keeps its last value, and an
// unknown one is reported by its bare name.
bool LireOptions(const QStringList &arguments, const QStringList &connues, OptionsCli &options)
{
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        if (!a.startsWith(QStringLiteral("--"))) {
            options.positionnels << a;
            continue;
        }
        QString nom = a.mid(2);
        QString valeur;
        const qsizetype egal = nom.indexOf(QChar('='));
        if (egal >= 0) {
            valeur = nom.mid(egal + 1);
            nom = nom.left(egal);
        } else if (i + 1 < arguments.size()) {
            valeur = arguments[++i];
        } else {
            ErreurUsage(QStringLiteral("l'option --%1 attend une valeur.").arg(nom));
            return false;
        }
        if (!connues.contains(nom)) {
            ErreurUsage(QStringLiteral("option inconnue --%1.").arg(nom));
            return false;
        }
        options.valeurs.insert(nom, valeur);
    }
    return true;
}

bool LireEntreeJson(const QString &source, QJsonDocument &doc)
{
    QFile f;
    // For "-" the QFile wraps the process's standard input; otherwise it opens the named file.
    const bool ouvert = source == QLatin1String("-") ? f.open(stdin, QIODevice::ReadOnly)
                                                      : (f.setFileName(source), f.open(QIODevice::ReadOnly));
    if (!ouvert) {
        ErreurUsage(QStringLiteral("impossible de lire « %1 ».").arg(source));
        return false;
    }
    QJsonParseError e;
    doc = QJsonDocument::fromJson(f.readAll(), &e);
    if (e.error != QJsonParseError::NoError) {
        // The position is the byte offset that QJsonParseError reports.
        ErreurUsage(QStringLiteral("JSON invalide (position %1) : %2").arg(e.offset).arg(e.errorString()));
        return false;
    }
    return true;
}

bool EntreeEstObjet(const QJsonDocument &doc)
{
    if (doc.isObject())
        return true;
    ErreurUsage(QStringLiteral("attendu un objet document."));
    return false;
}
