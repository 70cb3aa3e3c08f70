// A document's own file: document file, document view, document mail.
#include "app/cli/CommandesDocuments.h"

#include "common/Chemins.h"
#include "common/MessagesScriptes.h"
#include "company/ListesReference.h"
#include "documents/Facture.h"
#include "printing/FichiersDocument.h"

#include <QJsonArray>

#include <functional>

namespace {

// Arguments parsed for file, view and mail: the options, --force, --dry-run (stored as essai) and
// --mention from 0 to 3.
struct ArgumentsFichier
{
    OptionsCli options;
    bool force = false;
    bool essai = false;
    int mention = 0;
};

// "DOSSIER NUMERO" with the options; the flags given in `drapeaux` take no value.
int lireArguments(const ContexteCli &ctx, const QString &usage, const QStringList &drapeaux, ArgumentsFichier &a)
{
    // A flag counts only if drapeaux names it. Any other word, including an unlisted --force, goes
    // to LireOptions with the rest.
    QStringList reste;
    // mid(1) skips the first argument.
    for (const QString &arg : ctx.arguments.mid(1)) {
        if (arg == QLatin1String("--force") && drapeaux.contains(QStringLiteral("force")))
            a.force = true;
        else if (arg == QLatin1String("--dry-run") && drapeaux.contains(QStringLiteral("dry-run")))
            a.essai = true;
        else
            reste << arg;
    }
    // --mention is always accepted; --sortie only for the commands that list it.
    QStringList connues{QStringLiteral("mention")};
    if (drapeaux.contains(QStringLiteral("sortie")))
        connues << QStringLiteral("sortie");
    if (!LireOptions(reste, connues, a.options))
        return 2;
    if (a.options.positionnels.size() != 2)
        return ErreurUsage(usage);
    if (a.options.contient(QStringLiteral("mention"))) {
        bool ok = false;
        // A non-number, or a value outside 0 to 3 such as 5, is a usage error. Without the option,
        // mention stays 0.
        a.mention = a.options.valeur(QStringLiteral("mention")).toInt(&ok);
        if (!ok || a.mention < 0 || a.mention > 3)
            return ErreurUsage(QStringLiteral("--mention : 0 (aucune), 1 (PROFORMA ou DUPLICATA), 2 (Acquittée) ou 3 (les deux)."));
    }
    return 0;
}

// The save dialog of a draft answered by --sortie; without it the proposed name is told
// and the command ends unanswered.
class ReponseEnregistrement
{
public:
    // The cast gives null when messages() is not the scripted kind. Every method then answers as
    // if no dialog had been asked.
    explicit ReponseEnregistrement(const OptionsCli &options)
        : m_messages(dynamic_cast<MessagesScriptes *>(&messages()))
    {
        // With --sortie, the path is queued before the command runs, so the save dialog is
        // answered in advance.
        if (m_messages && options.contient(QStringLiteral("sortie")))
            m_messages->attendreFichier(options.valeur(QStringLiteral("sortie")));
        // Counts the choices already recorded, so only dialogs asked after construction are
        // counted.
        m_choix = m_messages ? m_messages->choix().size() : 0;
    }
    bool dialogueSansReponse(const OptionsCli &options) const
    {
        // True only when messages are scripted, --sortie is absent and at least one choice has
        // been added since construction.
        return m_messages && !options.contient(QStringLiteral("sortie")) && m_messages->choix().size() > m_choix;
    }
    // Reached only through brouillonSansSortie after dialogueSansReponse returned true, so the
    // list holds at least one choice.
    QString propose() const { return m_messages ? m_messages->choix().last().fichier : QString(); }

private:
    MessagesScriptes *m_messages;
    qsizetype m_choix;
};

// Prints the proposed name and returns CodeSansReponse instead of ErreurEchec's code.
int brouillonSansSortie(const ReponseEnregistrement &reponse)
{
    ErreurEchec(QStringLiteral("un brouillon n'a pas de fichier rangé : indiquez où l'écrire avec --sortie FICHIER "
                               "(nom proposé : « %1 »).")
                    .arg(reponse.propose()));
    return CodeSansReponse;
}

// Loads the reference lists, then the document by its number. code is 0 when the document is found
// and ErreurUsage's code when it is not.
std::unique_ptr<TFacture> ouvrirDocument(const QString &numero, int &code)
{
    ChargerListeTVA();
    ChargerListeModeReglement();
    ChargerListeBanque();
    auto f = RecupererFacture(numero);
    code = f ? 0 : ErreurUsage(QStringLiteral("document introuvable « %1 ».").arg(numero));
    // The document is fully loaded only when it was found.
    if (f)
        f->ChargerComplet();
    return f;
}

// The command's arguments read, the dossier opened and the document loaded, then `corps`
// run with the save dialog of a draft answered by --sortie.
int executer(const ContexteCli &ctx, const QString &usage, const QStringList &drapeaux,
             const std::function<int(const ArgumentsFichier &, TFacture &, const ReponseEnregistrement &)> &corps)
{
    // Runs in order: arguments, dossier, document, dialog watcher, then corps. The first non-zero
    // code stops the chain.
    ArgumentsFichier a;
    if (const int r = lireArguments(ctx, usage, drapeaux, a))
        return r;
    if (const int r = OuvrirDossierAJour(a.options.positionnels[0]))
        return r;
    const FermetureDossier fermeture;
    int code = 0;
    auto f = ouvrirDocument(a.options.positionnels[1], code);
    if (!f)
        return code;
    // Built after the document loads and just before corps, so only dialogs raised by corps are
    // counted.
    const ReponseEnregistrement reponse(a.options);
    return corps(a, *f, reponse);
}

// A command that got no file: a draft without --sortie is an unanswered question.
int sansFichier(const ReponseEnregistrement &reponse, const ArgumentsFichier &a, const QString &raison)
{
    if (reponse.dialogueSansReponse(a.options))
        return brouillonSansSortie(reponse);
    return ErreurEchec(raison);
}

} // namespace

// Writes or reuses the document's stored file. --force is passed on to Generer, and the JSON
// output tells whether a file was generated.
int CommandeFichierDocument(const ContexteCli &ctx)
{
    const QString usage =
        QStringLiteral("usage : quillet-cli document file DOSSIER NUMERO [--force] [--mention 0-3] [--sortie FICHIER]");
    return executer(ctx, usage, {QStringLiteral("force"), QStringLiteral("sortie")},
                    [&](const ArgumentsFichier &a, TFacture &f, const ReponseEnregistrement &reponse) {
                        bool genere = false;
                        // Generer sets genere through the pointer.
                        const QString chemin = Generer(f, a.force, a.mention, &genere);
                        if (chemin.isEmpty())
                            return sansFichier(reponse, a, QStringLiteral("le fichier du document n'a pas pu être écrit."));
                        if (ctx.json)
                            SortieJson({{QStringLiteral("fichier"), chemin}, {QStringLiteral("genere"), genere}});
                        else
                            SortieTexte(chemin);
                        return 0;
                    });
}

// Builds the file, prints its path, then opens it with the system's program for that file.
int CommandeVoirDocument(const ContexteCli &ctx)
{
    const QString usage = QStringLiteral("usage : quillet-cli document view DOSSIER NUMERO [--mention 0-3] [--sortie FICHIER]");
    return executer(ctx, usage, {QStringLiteral("sortie")},
                    [&](const ArgumentsFichier &a, TFacture &f, const ReponseEnregistrement &reponse) {
                        // Totals are recomputed before generating, and force is never passed here.
                        f.CalculerTotal(true);
                        const QString chemin = Generer(f, false, a.mention);
                        if (chemin.isEmpty())
                            return sansFichier(reponse, a, QStringLiteral("le fichier du document n'a pas pu être écrit."));
                        // The path is printed even with --json, and before the open is tried.
                        SortieTexte(chemin);
                        if (!OuvrirAvecProgramme(chemin))
                            return ErreurEchec(QStringLiteral("aucun programme n'a pu ouvrir « %1 ».").arg(chemin));
                        return 0;
                    });
}

// Prepares the document's mail, then either shows it with --dry-run or hands it to the mail
// program.
int CommandeMailDocument(const ContexteCli &ctx)
{
    const QString usage = QStringLiteral(
        "usage : quillet-cli document mail DOSSIER NUMERO [--mention 0-3] [--sortie FICHIER] [--dry-run]");
    return executer(ctx, usage, {QStringLiteral("sortie"), QStringLiteral("dry-run")},
                    [&](const ArgumentsFichier &a, TFacture &f, const ReponseEnregistrement &reponse) {
                        CourrierDocument courrier;
                        if (!PreparerCourrier(f, a.mention, courrier))
                            return sansFichier(reponse, a, QStringLiteral("le document n'a pas pu être préparé pour l'envoi."));
                        // A dry run checks the mail and prints it as JSON whatever --json says,
                        // including the xdg-email command line that VerifierCourrier built.
                        // EnvoyerMail is not called.
                        if (a.essai) {
                            QStringList arguments;
                            if (!VerifierCourrier(courrier, arguments))
                                return ErreurEchec(QStringLiteral("le courrier est refusé."));
                            QStringList adresses;
                            // Splits courrier.destinataire into the separate addresses shown in
                            // the output.
                            LireAdresses(courrier.destinataire, adresses);
                            SortieJson({{QStringLiteral("destinataires"), QJsonArray::fromStringList(adresses)},
                                        {QStringLiteral("nom"), courrier.nom},
                                        {QStringLiteral("objet"), courrier.objet},
                                        {QStringLiteral("corps"), courrier.corps},
                                        {QStringLiteral("pieces_jointes"), QJsonArray::fromStringList(courrier.piecesJointes)},
                                        {QStringLiteral("commande"),
                                         QJsonArray::fromStringList(QStringList{QStringLiteral("xdg-email")} + arguments)}});
                            return 0;
                        }
                        if (!EnvoyerMail(courrier))
                            return ErreurEchec(QStringLiteral("le courrier n'a pas été remis au programme de messagerie."));
                        if (ctx.json)
                            SortieJson({{QStringLiteral("envoye"), true},
                                        {QStringLiteral("pieces_jointes"), QJsonArray::fromStringList(courrier.piecesJointes)}});
                        else
                            SortieTexte(QStringLiteral("Courrier remis au programme de messagerie : %1").arg(courrier.objet));
                        return 0;
                    });
}
