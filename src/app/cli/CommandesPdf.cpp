// Commands of the PDF drawing layer: pdf-selftest.
#include "app/cli/Cli.h"

#include "printing/FeuilleEssai.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonObject>

namespace {

// Checks run cheapest first (argument count, then the target folder, then the graphical
// application), so a bad command line is reported before the PDF layer is touched.
int cmdPdfSelftest(const ContexteCli &ctx)
{
    if (ctx.arguments.size() != 1)
        return ErreurUsage(QStringLiteral("usage : quillet-cli pdf-selftest FICHIER.pdf"));
    const QString chemin = ctx.arguments[0];
    if (!QFileInfo(chemin).absoluteDir().exists())
        return ErreurUsage(QStringLiteral("le dossier « %1 » n'existe pas.").arg(QFileInfo(chemin).absolutePath()));
    // Fonts and painting need the graphical application object, even off screen.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return ErreurEchec(QStringLiteral("le tracé PDF demande une application graphique (QGuiApplication)."));
    // EcrireFeuilleEssai fills this with the number of pages written; it is reported only when the
    // write succeeds.
    int pages = 0;
    if (!EcrireFeuilleEssai(chemin, &pages))
        return ErreurEchec(QStringLiteral("impossible d'écrire « %1 ».").arg(chemin));
    if (ctx.json)
        SortieJson(QJsonObject{{QStringLiteral("fichier"), chemin}, {QStringLiteral("pages"), pages}});
    else
        SortieTexte(QStringLiteral("%1 : %2 pages").arg(chemin).arg(pages));
    return 0;
}

// The lambda runs once, when this file's static objects are initialized, so the command is
// registered without any call from elsewhere; the stored bool only gives that call a place to run.
const bool enregistre = [] {
    EnregistrerCommande({QStringLiteral("pdf-selftest"), QStringLiteral("pdf-selftest FICHIER.pdf"),
                         QStringLiteral("écrit une feuille d'essai du tracé PDF"),
                         QStringLiteral("Textes stylés, cadres, cellules fusionnées, image, texte riche et un tableau "
                                        "de 60 lignes continué sur les pages suivantes sous son en-tête répété.\n"
                                        "Écrase FICHIER s'il existe."),
                         cmdPdfSelftest});
    return true;
}();

} // namespace
