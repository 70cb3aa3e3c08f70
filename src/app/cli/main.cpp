/*
 * Entry point of the command-line program. It prepares a Qt environment that needs no display,
 * installs the same core services as the desktop program and reads the global options from
 * anywhere on the line. It then runs the one command named by the first word that does not start
 * with "--". The exit code is 0, 2 for a usage error, the command's own code, or the no-answer
 * code when a question went unanswered.
 */
#include "app/cli/Cli.h"

#include "app/Initialisation.h"

#include "common/Horloge.h"
#include "common/Messages.h"
#include "dashboard/graphique/DessinGraphiqueCA.h"
#include "printing/FacturePDF.h"
#include "storage/DataMod.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <unistd.h>

namespace {

void aideGenerale()
{
    // Built from CommandesCli, so every registered command appears with its usage and description.
    QString texte = QStringLiteral("Usage : quillet-cli [--json] [--yes|--no] COMMANDE [ARGUMENTS]\n\nCommandes :\n");
    for (const CommandeCli &c : CommandesCli())
        texte += QStringLiteral("  %1\n      %2\n").arg(c.usage, c.description);
    texte += QStringLiteral("\nOptions (à toute place de la ligne) :\n  --json   sortie au format JSON\n"
                            "  --yes    répond Oui aux questions\n  --no     répond Non aux questions\n"
                            "  --help   aide d'une commande : quillet-cli COMMANDE --help\n"
                            "  --today AAAA-MM-JJ   le jour que la commande prend pour aujourd'hui\n"
                            "Sans --yes ni --no, une question est écrite sur la sortie d'erreur, rien n'est modifié\n"
                            "et le code de sortie est 3.\n");
    SortieTexte(texte);
}

} // namespace

int main(int argc, char *argv[])
{
    // Drawing PDFs needs a graphical application; without a display the offscreen
    // platform serves, so scripts run anywhere.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt warns on stderr without a runtime folder; give it the one it would take anyway.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        // A per-user folder under the temporary path, made readable and writable by its owner
        // only; the variable is set even when mkpath fails.
        const QByteArray dossier = QDir::tempPath().toLocal8Bit() + "/runtime-" + QByteArray::number(getuid());
        if (QDir().mkpath(QString::fromLocal8Bit(dossier)))
            QFile::setPermissions(QString::fromLocal8Bit(dossier), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", dossier);
    }
    // A widgets application: the dashboard's chart is drawn by Qt Charts, which needs one.
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Norvane"));
    QCoreApplication::setApplicationName(QStringLiteral("Quillet"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUILLET_VERSION));
    // Under the C locale, numbers and dates fall back to French formats.
    if (QLocale::system().name() == QStringLiteral("C"))
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));

    // Installed before any command runs, in the same order as the desktop start-up, without the
    // windows.
    InitialiserCoeur();
    InstallerDessinGraphiqueCA();
    InstallerRenduDocuments();
    InstallerFichiersEtCourrier();
    ContexteCli ctx;
    QString nom;
    bool aide = false;
    // The program name is dropped. The first bare word becomes the command name; any later word,
    // and any unknown option, goes to the command's arguments in order.
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        // Both "--today=D" and "--today D" are accepted. In the second form the next argument is
        // consumed, or an empty string when none is left.
        if (a == QStringLiteral("--today") || a.startsWith(QStringLiteral("--today="))) {
            // The day every command takes as today, for scripts and checks.
            const QString valeur = a.contains(QChar('=')) ? a.section(QChar('='), 1) : args.value(++i);
            TDateTime jour;
            if (!LireDateCli(valeur, jour))
                return ErreurUsage(QStringLiteral("--today attend une date AAAA-MM-JJ."));
            DefinirAujourdhui(jour.toDate());
        } else if (a == QStringLiteral("--json"))
            ctx.json = true;
        else if (a == QStringLiteral("--yes") || a == QStringLiteral("-y"))
            ctx.oui = true;
        else if (a == QStringLiteral("--no"))
            ctx.non = true;
        else if (a == QStringLiteral("--help") || a == QStringLiteral("-h"))
            aide = true;
        else if (a == QStringLiteral("--version")) {
            // --version answers at once, wherever it stands and whatever command follows.
            SortieTexte(QStringLiteral("quillet-cli " QUILLET_VERSION));
            return 0;
        } else if (nom.isEmpty() && !a.startsWith(QStringLiteral("--")))
            nom = a;
        else
            ctx.arguments << a;
    }
    if (nom.isEmpty()) {
        aideGenerale();
        // With no command, the general help is printed, either as the answer to --help (exit 0) or
        // as a usage error (exit 2).
        return aide ? 0 : 2;
    }
    for (const CommandeCli &c : CommandesCli()) {
        if (c.nom != nom)
            continue;
        if (aide) {
            SortieTexte(QStringLiteral("Usage : quillet-cli %1\n\n%2\n\n%3").arg(c.usage, c.description, c.aide));
            return 0;
        }
        // Checked only once a matching command is about to run, so --help still works with both
        // flags.
        if (ctx.oui && ctx.non)
            return ErreurUsage(QStringLiteral("--yes et --no s'excluent."));
        // Boxes raised by the command go through the console handler built from the context's
        // flags.
        installerMessages(MessagesConsole(ctx));
        int code = 0;
        try {
            code = c.executer(ctx);
        } catch (const std::exception &e) {
            // The units of work were undone on the way out; the dossier is let go.
            DataMod().Deconnecter();
            return ErreurEchec(QStringLiteral("erreur : %1").arg(QString::fromUtf8(e.what())));
        }
        // A question left unanswered overrides the command's code; a code that already reports no
        // answer or a usage error (2) is kept as it is.
        if (QuestionSansReponse() && code != CodeSansReponse && code != 2) {
            ErreurEchec(QStringLiteral("question sans réponse : relancez avec --yes ou --no."));
            return CodeSansReponse;
        }
        return code;
    }
    return ErreurUsage(QStringLiteral("commande inconnue « %1 ». Voir quillet-cli --help.").arg(nom));
}
