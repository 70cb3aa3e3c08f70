// Rendering of documents: document pdf, document print, template preview.
#include "app/cli/CommandesDocuments.h"

#include "company/ListesReference.h"
#include "documents/Facture.h"
#include "printing/FactureExemple.h"
#include "printing/FacturePDF.h"
#include "printing/Modele.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace {

// True only when the running application object is a QGuiApplication or a subclass of it, because
// qobject_cast returns null for a plain QCoreApplication. Each rendering command checks this
// before it opens the dossier.
bool applicationGraphique()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
}

// The document of "NUMERO" or "--id N", with everything it prints; nothing after the error.
std::unique_ptr<TFacture> documentDe(const OptionsCli &options, const QString &numero, int &code)
{
    std::unique_ptr<TFacture> f;
    // --id takes precedence: when it is present, numero is ignored, even if it is not empty.
    if (options.contient(QStringLiteral("id"))) {
        bool ok = false;
        const qint64 id = options.valeur(QStringLiteral("id")).toLongLong(&ok);
        // An --id value that does not parse as a number is treated like an id that matches no
        // document, and gets the same "introuvable" error.
        f = ok ? RecupererFacture(id) : nullptr;
    } else if (!numero.isEmpty()) {
        f = RecupererFacture(numero);
    }
    // code is 0 when a document was found; otherwise it is whatever ErreurUsage returned, and
    // callers return that value unchanged.
    code = f ? 0 : ErreurUsage(QStringLiteral("document introuvable."));
    // Only a found document is loaded in full, so a null result never reaches ChargerComplet.
    if (f)
        f->ChargerComplet();
    return f;
}

// With no --mention option the result is 0 and true. Otherwise the value must parse and lie
// between 0 and 3: "2" passes, while "4" or "abc" make the function return false.
bool lireMention(const OptionsCli &options, int &mention)
{
    mention = 0;
    if (!options.contient(QStringLiteral("mention")))
        return true;
    bool ok = false;
    mention = options.valeur(QStringLiteral("mention")).toInt(&ok);
    return ok && mention >= 0 && mention <= 3;
}

bool dossierExiste(const QString &fichier)
{
    // Checks the directory that would contain the file, not the file itself. "out/f.pdf" passes
    // when "out" exists, and a bare "f.pdf" is resolved against the current directory.
    return QFileInfo(fichier).absoluteDir().exists();
}

// Loads the VAT, payment-mode and bank lists. Each command calls it only after OuvrirDossierAJour
// has succeeded and before it fetches a document or template.
void chargerListes()
{
    ChargerListeTVA();
    ChargerListeModeReglement();
    ChargerListeBanque();
}

// Prints the file and its page count, as a JSON object with "fichier" and "pages" under --json, or
// as one text line otherwise.
void sortirPages(const ContexteCli &ctx, const QString &fichier, int pages)
{
    if (ctx.json)
        SortieJson({{QStringLiteral("fichier"), fichier}, {QStringLiteral("pages"), pages}});
    else
        SortieTexte(QStringLiteral("%1 : %2 pages").arg(fichier).arg(pages));
}

} // namespace

int CommandePdfDocument(const ContexteCli &ctx)
{
    const QString usage = QStringLiteral(
        "usage : quillet-cli document pdf DOSSIER (NUMERO | --id N) FICHIER.pdf [--modele ID] [--mention 0-3]");
    // mid(1) drops the sub-command word ("pdf"), so positionnels starts at DOSSIER.
    OptionsCli options;
    if (!LireOptions(ctx.arguments.mid(1), {QStringLiteral("id"), QStringLiteral("modele"), QStringLiteral("mention")},
                     options))
        return 2;
    const QStringList &p = options.positionnels;
    const bool parId = options.contient(QStringLiteral("id"));
    // With --id the positionals are DOSSIER and FICHIER (2). Without it they are DOSSIER, NUMERO
    // and FICHIER (3).
    if (p.size() != (parId ? 2 : 3))
        return ErreurUsage(usage);
    // The output path is always the last positional, whichever form was used.
    const QString fichier = p.last();
    int mention = 0;
    if (!lireMention(options, mention))
        return ErreurUsage(QStringLiteral("--mention : 0 (aucune), 1 (PROFORMA ou DUPLICATA), 2 (Acquittée) ou 3 (les deux)."));
    // The output folder and the graphical application are checked before OuvrirDossierAJour, so
    // these errors return before any dossier is opened.
    if (!dossierExiste(fichier))
        return ErreurUsage(QStringLiteral("le dossier « %1 » n'existe pas.").arg(QFileInfo(fichier).absolutePath()));
    if (!applicationGraphique())
        return ErreurEchec(QStringLiteral("le tracé PDF demande une application graphique (QGuiApplication)."));
    // A non-zero result is the error code of the failed open and is returned as is.
    if (const int r = OuvrirDossierAJour(p[0]))
        return r;
    // Declared right after a successful open, so this object lives until every later return of the
    // function.
    const FermetureDossier fermeture;
    chargerListes();
    int code = 0;
    // In --id mode an empty numero is passed, and documentDe takes the id option instead.
    auto f = documentDe(options, parId ? QString() : p[1], code);
    if (!f)
        return code;
    // modele stays null without --modele, and GenererPDF then receives nullptr.
    std::unique_ptr<TModele> modele;
    if (options.contient(QStringLiteral("modele"))) {
        bool ok = false;
        const qint64 id = options.valeur(QStringLiteral("modele")).toLongLong(&ok);
        // A template id that does not parse is reported like an unknown one, using the raw option
        // text.
        modele = ok ? RecupererModele(id) : nullptr;
        if (!modele)
            return ErreurUsage(QStringLiteral("modèle introuvable « %1 ».").arg(options.valeur(QStringLiteral("modele"))));
    }
    const ResultatPDF r = GenererPDF(*f, modele.get(), fichier, mention);
    if (!r.reussi)
        return ErreurEchec(r.raison);
    sortirPages(ctx, fichier, r.pages);
    return 0;
}

int CommandeImpressionDocument(const ContexteCli &ctx)
{
    const QString usage =
        QStringLiteral("usage : quillet-cli document print DOSSIER NUMERO [--imprimante NOM] [--mention 0-3]");
    OptionsCli options;
    // "id" is accepted although the usage string shows only NUMERO. With it, the only positional
    // is DOSSIER.
    if (!LireOptions(ctx.arguments.mid(1), {QStringLiteral("imprimante"), QStringLiteral("mention"), QStringLiteral("id")},
                     options))
        return 2;
    const QStringList &p = options.positionnels;
    const bool parId = options.contient(QStringLiteral("id"));
    // One positional (DOSSIER) with --id, two (DOSSIER NUMERO) without it. No output path is
    // taken, because the PDF goes to a temporary file.
    if (p.size() != (parId ? 1 : 2))
        return ErreurUsage(usage);
    int mention = 0;
    if (!lireMention(options, mention))
        return ErreurUsage(QStringLiteral("--mention : 0, 1, 2 ou 3."));
    if (!applicationGraphique())
        return ErreurEchec(QStringLiteral("le tracé PDF demande une application graphique (QGuiApplication)."));
    // Printing without a dialog goes through the system's print queue.
    const QString lp = QStandardPaths::findExecutable(QStringLiteral("lp"));
    // A missing lp executable is reported before the dossier is opened.
    if (lp.isEmpty())
        return ErreurEchec(QStringLiteral("aucune imprimante n'est disponible (pas de service d'impression)."));
    if (const int r = OuvrirDossierAJour(p[0]))
        return r;
    const FermetureDossier fermeture;
    chargerListes();
    int code = 0;
    auto f = documentDe(options, parId ? QString() : p[1], code);
    if (!f)
        return code;
    // QTemporaryFile replaces XXXXXX with unique characters. The file is removed when temporaire
    // goes out of scope, which happens after lp has finished or timed out.
    QTemporaryFile temporaire(QDir::tempPath() + QStringLiteral("/quillet-XXXXXX.pdf"));
    // open() creates the file on disk, so its name is valid for GenererPDF below.
    if (!temporaire.open())
        return ErreurEchec(QStringLiteral("impossible de préparer l'impression."));
    // This command has no template option, so a null template is passed.
    const ResultatPDF r = GenererPDF(*f, nullptr, temporaire.fileName(), mention);
    if (!r.reussi)
        return ErreurEchec(r.raison);
    QStringList arguments;
    if (options.contient(QStringLiteral("imprimante")))
        arguments << QStringLiteral("-d") << options.valeur(QStringLiteral("imprimante"));
    // "--" ends lp's options, so a temporary path is never read as an option.
    arguments << QStringLiteral("--") << temporaire.fileName();
    QProcess processus;
    processus.start(lp, arguments);
    // Waits up to 60000 ms (60 s). A timeout, a crash or a non-zero exit code all count as
    // failure, and lp's standard error text is reported.
    if (!processus.waitForFinished(60000) || processus.exitStatus() != QProcess::NormalExit || processus.exitCode() != 0)
        return ErreurEchec(QStringLiteral("l'impression a échoué : %1")
                               .arg(QString::fromLocal8Bit(processus.readAllStandardError()).trimmed()));
    // The output names the document number rather than the temporary file, which no longer exists
    // once the function returns.
    if (ctx.json)
        SortieJson({{QStringLiteral("imprime"), f->Data.Numero}, {QStringLiteral("pages"), r.pages}});
    else
        SortieTexte(QStringLiteral("%1 imprimé : %2 pages").arg(f->Data.Numero).arg(r.pages));
    return 0;
}

int CommandeApercuModele(const ContexteCli &ctx)
{
    const QString usage = QStringLiteral("usage : quillet-cli template preview DOSSIER ID FICHIER.pdf [--document NUMERO]");
    OptionsCli options;
    // --document is the only option. The sub-command word is dropped as in the other commands.
    if (!LireOptions(ctx.arguments.mid(1), {QStringLiteral("document")}, options))
        return 2;
    const QStringList &p = options.positionnels;
    // Exactly DOSSIER, ID and FICHIER are required.
    if (p.size() != 3)
        return ErreurUsage(usage);
    const QString fichier = p[2];
    if (!dossierExiste(fichier))
        return ErreurUsage(QStringLiteral("le dossier « %1 » n'existe pas.").arg(QFileInfo(fichier).absolutePath()));
    if (!applicationGraphique())
        return ErreurEchec(QStringLiteral("le tracé PDF demande une application graphique (QGuiApplication)."));
    if (const int r = OuvrirDossierAJour(p[0]))
        return r;
    const FermetureDossier fermeture;
    chargerListes();
    bool ok = false;
    // The template id is positional here, unlike --modele in the pdf command.
    const qint64 id = p[1].toLongLong(&ok);
    auto modele = ok ? RecupererModele(id) : nullptr;
    if (!modele)
        return ErreurUsage(QStringLiteral("modèle introuvable « %1 ».").arg(p[1]));
    std::unique_ptr<TFacture> document;
    if (options.contient(QStringLiteral("document"))) {
        int code = 0;
        // An empty OptionsCli is passed so that documentDe looks the document up by number only,
        // even if an "id" key were ever parsed.
        document = documentDe(OptionsCli{}, options.valeur(QStringLiteral("document")), code);
        if (!document)
            return code;
    } else {
        // Without --document, the preview is drawn on an example invoice, so no real document is
        // needed.
        document = CreerFactureExemple();
    }
    // An empty file name and mention 0 are passed, and the result is then taken from r.pdf in
    // memory.
    const ResultatPDF r = GenererPDF(*document, modele.get(), {}, 0);
    if (!r.reussi)
        return ErreurEchec(r.raison);
    // The template's annex PDF is joined to the rendered pages.
    const QByteArray contenu = JoindreAnnexeApercu(r.pdf, modele->Data.PdfAnnexe);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any existing file untouched.
    QSaveFile sortie(fichier);
    // A short write counts as a failure, just like a failed open or commit.
    if (!sortie.open(QIODevice::WriteOnly) || sortie.write(contenu) != contenu.size() || !sortie.commit())
        return ErreurEchec(QStringLiteral("impossible d'écrire « %1 » : %2").arg(fichier, sortie.errorString()));
    // Pages are counted from the final content, so they include the annex, unlike the r.pages
    // reported by the pdf and print commands.
    sortirPages(ctx, fichier, NombrePagesPDF(contenu));
    return 0;
}
