// Commands on the dossier file itself: create-base, version, upgrade.
#include "app/cli/Cli.h"

#include "common/Messages.h"
#include "storage/DataMod.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>

namespace {

// Prints the dossier path and its version, as a JSON object or as text, and always returns 0 so
// callers can hand it back as the success exit code. The "action" key is added only when an action
// is given. In text mode, version 7 with no action prints "7", and with "à jour" prints "à jour :
// version 7".
int sortieVersion(const ContexteCli &ctx, const QString &chemin, int version, const QString &action = {})
{
    if (ctx.json) {
        QJsonObject o{{QStringLiteral("dossier"), chemin}, {QStringLiteral("version"), version}};
        if (!action.isEmpty())
            o.insert(QStringLiteral("action"), action);
        SortieJson(o);
    } else {
        SortieTexte(action.isEmpty() ? QString::number(version) : action + QStringLiteral(" : version ") + QString::number(version));
    }
    return 0;
}

int cmdVersion(const ContexteCli &ctx)
{
    // Only reads: the dossier is opened, its version is taken from OuvrirDossierCli, and the
    // connection is closed before anything is printed.
    if (ctx.arguments.size() != 1)
        return ErreurUsage(QStringLiteral("usage : quillet-cli version DOSSIER"));
    int version = 0;
    if (const int r = OuvrirDossierCli(ctx.arguments[0], version))
        return r;
    DataMod().Deconnecter();
    return sortieVersion(ctx, ctx.arguments[0], version);
}

// Upgrades the open dossier; on failure the copy taken before is put back.
int mettreAJour(const ContexteCli &ctx, const QString &chemin, bool creation)
{
    TDataMod &dm = DataMod();
    const int avant = dm.VersionBase;
    // A dossier newer than this program is also reported as "à jour". It is closed untouched, and
    // no copy is taken.
    if (avant == TDataMod::VersionCourante || avant > TDataMod::VersionCourante) {
        dm.Deconnecter();
        return sortieVersion(ctx, chemin, avant, QStringLiteral("à jour"));
    }
    // The backup sits beside the dossier under the same name with an underscore added, so
    // "compta.db" is copied to "compta.db_". A freshly created file gets no copy: on failure it is
    // simply deleted.
    const QString copie = chemin + QStringLiteral("_");
    if (!creation) {
        // Through the open connection: the dossier stays held while it is copied and upgraded.
        QString erreur;
        if (!dm.CopierBase(copie, &erreur)) {
            dm.Deconnecter();
            return ErreurEchec(QStringLiteral("impossible de copier « %1 » avant la mise à jour : %2").arg(chemin, erreur));
        }
    }
    const bool ok = dm.MiseAJourBase(creation);
    // The connection is closed before the file is removed or renamed, so the dossier is no longer
    // held when it is put back.
    dm.Deconnecter();
    if (!ok) {
        if (creation)
            QFile::remove(chemin);
        else if (!QFile::remove(chemin) || !QFile::rename(copie, chemin))
            return ErreurEchec(QStringLiteral("la mise à jour a échoué et la copie « %1 » n'a pas pu être remise en place.").arg(copie));
        return 1; // the reason was printed by the warning box
    }
    // On success the text names the action, for example "créé" or "mis à jour depuis la version
    // 5", followed by the current version.
    return sortieVersion(ctx, chemin, TDataMod::VersionCourante,
                         creation ? QStringLiteral("créé") : QStringLiteral("mis à jour depuis la version ") + QString::number(avant));
}

int cmdUpgrade(const ContexteCli &ctx)
{
    if (ctx.arguments.size() != 1)
        return ErreurUsage(QStringLiteral("usage : quillet-cli upgrade DOSSIER"));
    int version = 0;
    if (const int r = OuvrirDossierCli(ctx.arguments[0], version))
        return r;
    // The version read at opening is not passed on; mettreAJour reads it again from VersionBase.
    return mettreAJour(ctx, ctx.arguments[0], false);
}

int cmdCreateBase(const ContexteCli &ctx)
{
    if (ctx.arguments.size() != 1)
        return ErreurUsage(QStringLiteral("usage : quillet-cli create-base FICHIER"));
    const QString chemin = ctx.arguments[0];
    // Both checks come before anything is written, so a refused call leaves the disk unchanged.
    if (QFileInfo::exists(chemin))
        return ErreurUsage(QStringLiteral("le fichier « %1 » existe déjà ; rien n'a été écrit.").arg(chemin));
    const QFileInfo info(chemin);
    if (!info.absoluteDir().exists())
        return ErreurUsage(QStringLiteral("le dossier « %1 » n'existe pas.").arg(info.absolutePath()));
    TDataMod &dm = DataMod();
    if (!dm.CreerBaseDossier(chemin))
        return 1;
    // The new file is locked and read back before upgrading. If either step fails, the half-made
    // file is deleted so that no unusable dossier is left behind.
    if (!dm.VerrouillerExclusif() || dm.LireVersionBase() < 0) {
        dm.Deconnecter();
        QFile::remove(chemin);
        return ErreurEchec(QStringLiteral("le fichier créé n'a pas pu être relu."));
    }
    return mettreAJour(ctx, chemin, true);
}

// Runs at static initialisation and registers the three commands. The bool only exists to trigger
// the call. The help texts embed the current schema version.
const bool enregistre = [] {
    EnregistrerCommande({QStringLiteral("create-base"), QStringLiteral("create-base FICHIER"),
                         QStringLiteral("crée un fichier de dossier vide à la version courante (sans entreprise)"),
                         QStringLiteral("Écrit FICHIER avec le script de création puis le met à jour jusqu'à la version %1.\n"
                                        "Refuse d'écraser un fichier existant.").arg(TDataMod::VersionCourante),
                         cmdCreateBase});
    EnregistrerCommande({QStringLiteral("version"), QStringLiteral("version DOSSIER"),
                         QStringLiteral("affiche la version du schéma d'un dossier"),
                         QStringLiteral("Lit VERSION_DB.VERSION_BASE sans rien modifier."), cmdVersion});
    EnregistrerCommande({QStringLiteral("upgrade"), QStringLiteral("upgrade DOSSIER"),
                         QStringLiteral("met à jour le schéma et les données d'un dossier"),
                         QStringLiteral("Applique les étapes de mise à jour jusqu'à la version %1.\n"
                                        "Une copie « DOSSIER_ » est prise avant et remise en place en cas d'échec.")
                             .arg(TDataMod::VersionCourante),
                         cmdUpgrade});
    return true;
}();

} // namespace
