// Opening a dossier as the desktop program does, and copying it: open-check, backup.
#include "app/cli/Cli.h"

#include "app/Session.h"
#include "common/Chemins.h"
#include "company/Entreprise.h"
#include "storage/DataMod.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>

namespace {

QStringList fichiersSauvegarde(const QString &chemin)
{
    // Names of the regular files in the dossier's backup folder, sorted by name. A missing folder
    // gives an empty list.
    return QDir(DossierSauvegarde(chemin)).entryList(QDir::Files, QDir::Name);
}

int cmdOpenCheck(const ContexteCli &ctx)
{
    OptionsCli options;
    // Uses all of ctx.arguments, because open-check has no sub-command word.
    if (!LireOptions(ctx.arguments, {QStringLiteral("mot-de-passe")}, options))
        return 2;
    if (options.positionnels.size() != 1)
        return ErreurUsage(QStringLiteral("usage : quillet-cli open-check DOSSIER [--mot-de-passe MOT]"));
    // The path is made absolute, so error messages and JSON show the full path.
    const QString chemin = QFileInfo(options.positionnels[0]).absoluteFilePath();
    if (!QFileInfo::exists(chemin))
        return ErreurUsage(QStringLiteral("le fichier « %1 » n'existe pas.").arg(chemin));
    if (!VerifierFichierDossier(chemin))
        return 2;

    // Backup file names taken before opening, so that the files created by the open can be found
    // afterwards by difference.
    const QStringList avant = fichiersSauvegarde(chemin);
    const bool donne = options.contient(QStringLiteral("mot-de-passe"));
    bool demande = false;
    // One try only: a script cannot be asked again.
    const DemandeMotDePasse motDePasse = [&](bool &annule) {
        // On the first call, the prompt is cancelled only when no --mot-de-passe was given. Any
        // later call is always cancelled, so a wrong password is tried exactly once.
        annule = demande || !donne;
        // Records that a password was asked for; on failure this makes the password the reported
        // cause.
        demande = true;
        return options.valeur(QStringLiteral("mot-de-passe"));
    };
    TDataMod &dm = DataMod();
    const bool ok = OuvrirDossier(chemin, motDePasse, false);
    // Read before FermerDossier and reported as versionAvant, next to the constant
    // VersionCourante.
    const int versionLue = dm.VersionBase;
    // The company name is read only after a successful open, and before closing.
    const QString raison = ok ? Entreprise().Data.RaisonSociale : QString();
    FermerDossier();
    // Failure causes are reported in this order: password asked for, then the last damaged-dossier
    // message, then a generic message.
    if (!ok) {
        if (demande)
            return ErreurEchec(QStringLiteral("mot de passe absent ou incorrect (--mot-de-passe)."));
        if (!DernierDossierEndommage().isEmpty())
            return ErreurEchec(DernierDossierEndommage());
        return ErreurEchec(QStringLiteral("le dossier n'a pas pu être ouvert."));
    }

    // Files present now but not before the open; these are the copies the open made.
    QStringList nouveaux;
    for (const QString &f : fichiersSauvegarde(chemin))
        if (!avant.contains(f))
            nouveaux << f;
    if (ctx.json) {
        SortieJson({{QStringLiteral("dossier"), chemin},
                    {QStringLiteral("version"), TDataMod::VersionCourante},
                    {QStringLiteral("versionAvant"), versionLue},
                    {QStringLiteral("raisonSociale"), raison},
                    {QStringLiteral("sauvegardes"), QJsonArray::fromStringList(nouveaux)}});
    } else {
        QString t = QStringLiteral("dossier ouvert : %1 (%2)\n").arg(chemin, raison);
        for (const QString &f : nouveaux)
            t += QStringLiteral("copie : Sauvegarde/%1\n").arg(f);
        SortieTexte(t);
    }
    return 0;
}

int cmdBackup(const ContexteCli &ctx)
{
    // Exactly two arguments, the dossier and the destination; no options are parsed.
    if (ctx.arguments.size() != 2)
        return ErreurUsage(QStringLiteral("usage : quillet-cli backup DOSSIER DESTINATION"));
    QString destination = ctx.arguments[1];
    // A directory destination receives a file with the dossier's own file name: "backup /a/Compta
    // /tmp" copies to "/tmp/Compta".
    if (QFileInfo(destination).isDir())
        destination = QDir(destination).filePath(QFileInfo(ctx.arguments[0]).fileName());
    if (!QFileInfo(destination).absoluteDir().exists())
        return ErreurUsage(QStringLiteral("le dossier « %1 » n'existe pas.").arg(QFileInfo(destination).absolutePath()));
    // version is filled in by OuvrirDossierCli and is not used afterwards.
    int version = 0;
    if (const int r = OuvrirDossierCli(ctx.arguments[0], version))
        return r;
    const bool copie = SauvegarderSous(destination);
    // Disconnects whether or not the copy succeeded, before the result is checked.
    DataMod().Deconnecter();
    if (!copie)
        return ErreurEchec(QStringLiteral("aucune copie n'a été faite."));
    if (ctx.json)
        SortieJson({{QStringLiteral("dossier"), ctx.arguments[0]}, {QStringLiteral("copie"), destination}});
    else
        SortieTexte(QStringLiteral("copie : %1").arg(destination));
    return 0;
}

// Runs at static initialisation and registers both commands before main parses arguments. The bool
// exists only so the lambda runs.
const bool enregistre = [] {
    EnregistrerCommande({QStringLiteral("open-check"), QStringLiteral("open-check DOSSIER [--mot-de-passe MOT]"),
                         QStringLiteral("ouvre un dossier comme le programme (verrou, copies, mise à jour)"),
                         QStringLiteral("Prend le verrou, fait les copies de sauvegarde (mensuelle, à l'ouverture, rotation),\n"
                                        "met à jour le dossier (remis en état en cas d'échec), charge l'entreprise,\n"
                                        "vérifie le mot de passe, puis referme le dossier et dit ce qui a été fait."),
                         cmdOpenCheck});
    EnregistrerCommande({QStringLiteral("backup"), QStringLiteral("backup DOSSIER DESTINATION"),
                         QStringLiteral("copie un dossier ailleurs, comme « Sauvegarder sous... »"),
                         QStringLiteral("DESTINATION est un fichier ou un dossier. Refuse de copier un dossier sur lui-même."),
                         cmdBackup});
    return true;
}();

} // namespace
