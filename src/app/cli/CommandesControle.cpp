// The dossier checked from outside: check (SQLite's complete check and the program's own rules).
#include "app/cli/Cli.h"

#include "app/Session.h"
#include "company/Entreprise.h"
#include "documents/Coherence.h"
#include "storage/DataMod.h"
#include "storage/Integrite.h"

#include <QFileInfo>
#include <QJsonArray>

namespace {

int cmdCheck(const ContexteCli &ctx)
{
    OptionsCli options;
    if (!LireOptions(ctx.arguments, {}, options))
        return 2;
    if (options.positionnels.size() != 1)
        return ErreurUsage(QStringLiteral("usage : quillet-cli check DOSSIER"));
    // The path is made absolute, so both the text and JSON reports show the full location.
    const QString chemin = QFileInfo(options.positionnels[0]).absoluteFilePath();
    int version = 0;
    // OuvrirDossierCli fills version with the dossier's stored version; it starts at 0 before the
    // call.
    if (const int r = OuvrirDossierCli(chemin, version))
        return r;
    FermetureDossier fermeture;

    // Read only: nothing is written, upgraded or indexed here.
    const QStringList integrite = ControlerIntegrite(true, 20);
    QStringList constats;
    // When the integrity check reports damage, constats stays empty.
    if (!integrite.isEmpty()) {
        // The program's rules on a damaged file would only repeat the damage.
    } else if (version != TDataMod::VersionCourante) {
        // For an older or newer dossier, only the page check has run, and this note explains why.
        constats << QStringLiteral("Le dossier est à la version %1 : seules ses pages ont été vérifiées (quillet-cli upgrade pour le reste).")
                        .arg(version);
    } else {
        // The company is loaded into DataMod before the coherence rules run. Any std::exception
        // thrown during loading or checking becomes a single finding instead of ending the
        // command.
        try {
            DataMod().Entreprise = ChargerEntreprise();
            InitialiserParamEntreprise();
            constats = ControlerCoherenceDossier();
        } catch (const std::exception &e) {
            constats << QStringLiteral("Le dossier n'a pas pu être relu en entier : %1").arg(QString::fromUtf8(e.what()));
        }
    }
    // At the current version, the dossier is sound only if both lists are empty. At any other
    // version, the note in constats does not count: a clean file at an older version gives sain
    // true and exit code 0.
    const bool sain = integrite.isEmpty() && (constats.isEmpty() || version != TDataMod::VersionCourante);
    if (ctx.json) {
        SortieJson({{QStringLiteral("dossier"), chemin},
                    {QStringLiteral("version"), version},
                    {QStringLiteral("integrite"), QJsonArray::fromStringList(integrite)},
                    {QStringLiteral("constats"), QJsonArray::fromStringList(constats)},
                    {QStringLiteral("sain"), sain}});
    } else {
        QString t;
        for (const QString &l : integrite)
            t += QStringLiteral("fichier : %1\n").arg(l);
        for (const QString &l : constats)
            t += l + QChar('\n');
        if (t.isEmpty())
            t = QStringLiteral("dossier sain : %1\n").arg(chemin);
        // t always ends with a newline here, and chopped(1) removes that trailing newline.
        SortieTexte(t.chopped(1));
    }
    return sain ? 0 : 1;
}

const bool enregistre = [] {
    EnregistrerCommande({QStringLiteral("check"), QStringLiteral("check DOSSIER"),
                         QStringLiteral("vérifie un dossier : son fichier et ses propres règles"),
                         QStringLiteral("Lit le dossier sans rien y écrire : le contrôle complet de SQLite (pages, index),\n"
                                        "puis, sur un dossier à la version courante, les règles du programme (totaux de chaque\n"
                                        "document recalculés, échéances des documents réglés, lignes et échéances sans document,\n"
                                        "numéros portés deux fois dans une famille). Liste ce qui ne va pas ; code 1 s'il y a quelque chose."),
                         cmdCheck});
    return true;
}();

} // namespace
