#include "app/Session.h"

#include "app/MotDePasse.h"
#include "app/Parametres.h"
#include "common/Chemins.h"
#include "common/Horloge.h"
#include "common/Journal.h"
#include "common/Messages.h"
#include "company/CreationDossier.h"
#include "company/Entreprise.h"
#include "company/ListesReference.h"
#include "storage/DataMod.h"
#include "storage/ErreurSQL.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

const QString MessageBaseIllisible = QStringLiteral(
    "Erreur la base n'a pas pu être ouverte !\r\rVérifier que la cible soit bien un fichier *.qzm et qu'il n'a pas été endommagé.");

const QString MessageEchecSauvegardeAuto = QStringLiteral(
    "Erreur lors de la sauvegarde automatique, vérifiez que vous avez les droits d'écriture sur le répertoire de votre dossier.");

QString copieOuverture(const QString &fichier)
{
    return NormaliserSeparateurs(fichier) + QStringLiteral("_");
}

bool estFichierSQLite(const QString &fichier)
{
    QFile f(NormaliserSeparateurs(fichier));
    return f.open(QIODevice::ReadOnly) && f.read(16) == QByteArray("SQLite format 3\0", 16);
}

// The moment stamped on a session copy: the program's today, at the current time.
QDateTime maintenant()
{
    return QDateTime(Aujourdhui(), QTime::currentTime());
}

// A copy of `fichier`. The open dossier is copied through its own connection, never
// through another handle of its file (see TDataMod::CopierBase); any other file as a file.
// A failure is written to the diagnostic log with its reason; the caller tells the user.
bool copierDossier(const QString &fichier, const QString &destination)
{
    TDataMod &dm = DataMod();
    QString erreur;
    bool ok;
    if (dm.EstConnecte() && NormaliserSeparateurs(dm.FileName) == NormaliserSeparateurs(fichier)) {
        ok = dm.CopierBase(destination, &erreur);
    } else {
        ok = CopierFichier(fichier, destination);
        erreur = QStringLiteral("La copie de « %1 » a échoué.").arg(fichier);
    }
    if (!ok)
        JournalErreur(QStringLiteral("Sauvegarde"), destination + QStringLiteral("\r\n") + erreur);
    return ok;
}

} // namespace

QString DossierSauvegarde(const QString &fichier)
{
    return QFileInfo(NormaliserSeparateurs(fichier)).absoluteDir().filePath(QStringLiteral("Sauvegarde"));
}

QString NomCopieMensuelle(const QString &fichier, const QDate &jour)
{
    static const char *mois[] = {"janvier", "fevrier", "mars", "avril", "mai", "juin", "juillet",
                                 "aout", "septembre", "octobre", "novembre", "decembre"};
    const QFileInfo info(NormaliserSeparateurs(fichier));
    return info.completeBaseName() + QStringLiteral(" - ") + QString::fromLatin1(mois[jour.month() - 1]) + QChar(' ')
        + QString::number(jour.year()) + AvecPoint(info.suffix()) + QChar('_');
}

QString NomCopieDuJour(const QString &fichier, const QDate &jour)
{
    const QFileInfo info(NormaliserSeparateurs(fichier));
    return info.completeBaseName() + QStringLiteral(" - ") + QString::number(jour.year()) + QString::number(jour.month())
        + QString::number(jour.day()) + AvecPoint(info.suffix()) + QChar('_');
}

void SauvegardeAutomatique(const QString &fichier, TDateTime dateForce)
{
    const QString dossier = DossierSauvegarde(fichier);
    const QString nom = dateForce.isZero() ? NomCopieMensuelle(fichier, Aujourdhui()) : NomCopieDuJour(fichier, Aujourdhui());
    const QString copie = QDir(dossier).filePath(nom);
    if (QFileInfo::exists(copie))
        return;
    if (!QDir().mkpath(dossier) || !copierDossier(fichier, copie))
        MessageErreur(MessageEchecSauvegardeAuto, QStringLiteral("Echec de la sauvegarde auto."));
}

bool Save(const QString &destination)
{
    const QString source = DataMod().FileName;
    const QString cible = destination.isEmpty() ? source : destination;
    if (NormaliserSeparateurs(cible) == NormaliserSeparateurs(source))
        return QFileInfo::exists(NormaliserSeparateurs(source));
    return copierDossier(source, cible);
}

bool SauvegarderSous(const QString &destination)
{
    TDataMod &dm = DataMod();
    const QFileInfo cible(NormaliserSeparateurs(destination));
    const QFileInfo source(NormaliserSeparateurs(dm.FileName));
    if (cible.absoluteFilePath() == source.absoluteFilePath()
        || (cible.exists() && cible.canonicalFilePath() == source.canonicalFilePath())) {
        MessageAvertissementApp(QStringLiteral("Vous n'avez pas besoin d'enregistrer vos données au même endroit, les "
                                               "modifications sont enregistrées en permanence.\r\nVeuillez choisir un autre "
                                               "emplacement si vous souhaitez copier/sauvegarder la base."));
        return false;
    }
    // Taken through the open connection: the dossier stays held, no other program can
    // slip in, and every statement is committed as it runs.
    if (!copierDossier(dm.FileName, destination)) {
        MessageErreur(QStringLiteral("L'enregistrement a échoué."), QStringLiteral("Echec de l'enregistrement"));
        return false;
    }
    return true;
}

namespace {

bool copieSessionDuJour(const QString &fichier)
{
    const QFileInfo premiere(QDir(DossierSauvegarde(fichier)).filePath(QFileInfo(NormaliserSeparateurs(fichier)).fileName() + QChar('1')));
    return premiere.exists() && premiere.lastRead().date() == Aujourdhui();
}

} // namespace

void CommitSave()
{
    const QString fichier = DataMod().FileName;
    const QDir dossier(DossierSauvegarde(fichier));
    const QString nom = QFileInfo(NormaliserSeparateurs(fichier)).fileName();
    if (copieSessionDuJour(fichier))
        return;
    // Only a copy taken at this open enters the rotation: when it could not be made
    // (a full disk), the oldest session copy must stay.
    if (!QFileInfo(copieOuverture(fichier)).isFile())
        return;
    if (!QDir().mkpath(dossier.path()))
        return;
    const QRegularExpression numerote(QStringLiteral("^") + QRegularExpression::escape(nom) + QStringLiteral("([1-9][0-9]*)$"));
    int nombre = 0;
    for (const QString &f : dossier.entryList(QDir::Files))
        if (numerote.match(f).hasMatch())
            ++nombre;
    if (nombre >= 5) {
        QFile::remove(dossier.filePath(nom + QChar('5')));
        nombre = 4;
    }
    for (int n = nombre; n >= 1; --n) {
        const QString de = dossier.filePath(nom + QString::number(n));
        if (QFileInfo::exists(de)) {
            QFile::remove(dossier.filePath(nom + QString::number(n + 1)));
            QFile::rename(de, dossier.filePath(nom + QString::number(n + 1)));
        }
    }
    const QString cible = dossier.filePath(nom + QChar('1'));
    if (QFile::rename(copieOuverture(fichier), cible)) {
        QFile copie(cible);
        if (copie.open(QIODevice::ReadWrite)) {
            copie.setFileTime(maintenant(), QFileDevice::FileAccessTime);
            copie.setFileTime(maintenant(), QFileDevice::FileModificationTime);
        }
    }
}

void RollBackSave(const QString &fichier, const QString &messageErreur)
{
    const QString copie = copieOuverture(fichier);
    if (!QFileInfo::exists(copie))
        return;
    QString texte = QStringLiteral("Une erreur est survenue durant la mise à jour. La mise à jour a été annulée.\r\n"
                                   "Veuillez contacter l'assistance si le problème persiste.");
    if (!messageErreur.isEmpty())
        texte += QStringLiteral("\r\n\r\nDétail : \r\n") + messageErreur;
    MessageAvertissement(QStringLiteral("Erreur lors de la mise à jour"), texte);
    TDataMod &dm = DataMod();
    const bool verrouille = dm.EstConnecte();
    dm.Deconnecter();
    QFile::remove(NormaliserSeparateurs(fichier));
    QFile::rename(copie, NormaliserSeparateurs(fichier));
    // A dossier that another program took in between is not used without its lock.
    if (!dm.Connecter(fichier) || (verrouille && !dm.VerrouillerExclusif()))
        dm.Deconnecter();
}

bool ChargerDonneesInitiales(const QString &fichier)
{
    TDataMod &dm = DataMod();
    const bool compacter = CompacterCetteFois();

    // Only a readable dossier is copied or upgraded: the checks come before the backups.
    dm.Deconnecter();
    if (!estFichierSQLite(fichier) || !dm.Connecter(fichier)) {
        dm.Deconnecter();
        MessageAvertissementApp(MessageBaseIllisible);
        return false;
    }
    QString erreur;
    if (!dm.VerrouillerExclusif(&erreur)) {
        const bool occupe = erreur == QStringLiteral("Le dossier est déjà ouvert par un autre programme.");
        dm.Deconnecter();
        if (occupe)
            MessageErreur(QStringLiteral("L'entreprise que vous essayez d'ouvrir est déjà en cours d'utilisation. L'acces à "
                                         "l'entreprise est limité à une seule personne à la fois."),
                          QStringLiteral("Fichier en cours d'utilisation"));
        else
            MessageAvertissementApp(MessageBaseIllisible);
        return false;
    }
    dm.VersionBase = dm.LireVersionBase();
    if (dm.VersionBase < 0) {
        dm.Deconnecter();
        MessageAvertissementApp(MessageBaseIllisible);
        return false;
    }
    if (compacter) {
        try {
            dm.ExecuterDirect("VACUUM;");
        } catch (const ErreurSQL &) {
            // A dossier that cannot be compacted still opens.
        }
    }

    SauvegardeAutomatique(fichier, TDateTime());
    QFile::remove(copieOuverture(fichier));
    // The copy taken at open serves an upgrade to undo and the first session backup of
    // the day; on a large dossier it is most of the opening time, so it is skipped when
    // neither will use it.
    const bool miseAJour = dm.VersionBase < TDataMod::VersionCourante;
    if ((miseAJour || !copieSessionDuJour(fichier)) && !Save(copieOuverture(fichier))) {
        if (miseAJour) {
            // Without its copy a failed upgrade could not be undone.
            dm.Deconnecter();
            MessageErreur(QStringLiteral("Le dossier doit être mis à jour, mais sa copie de sécurité n'a pas pu être faite : il "
                                         "n'a pas été ouvert.\r\nVérifiez que vous avez les droits d'écriture sur le répertoire "
                                         "de votre dossier et qu'il reste de la place sur le disque."),
                          QStringLiteral("Echec de la sauvegarde auto."));
            return false;
        }
        MessageErreur(MessageEchecSauvegardeAuto, QStringLiteral("Echec de la sauvegarde auto."));
    }

    try {
        if (!dm.MiseAJourBase(false)) {
            RollBackSave(fichier, QString());
            return false;
        }
    } catch (const std::exception &e) {
        RollBackSave(fichier, QString::fromUtf8(e.what()));
    }
    dm.Entreprise = ChargerEntreprise();
    InitialiserParamEntreprise();
    return true;
}

void InitialisationBase()
{
    TDataMod &dm = DataMod();
    dm.Deconnecter();
    dm.Entreprise.reset();
    dm.VersionBase = 0;
    dm.FileName.clear();
    InitialiserListesParDefaut();
}

void InitialiserParamEntreprise()
{
    TDataMod &dm = DataMod();
    dm.FamilleArticle.clear();
    dm.FamilleClient.clear();
    ChargerListeBanque();
    ChargerListeTVA();
    ChargerListeModeReglement();
    ChargerListePosteComptable();
    auto &d = Entreprise().Data;
    const auto depart = [](QString &compteur, const char *valeur) {
        if (compteur.isEmpty())
            compteur = QString::fromLatin1(valeur);
    };
    depart(d.DernierNumClient, "C0000");
    depart(d.DernierNumArticle, "A0000");
    depart(d.DernierNumDevis, "D00000");
    depart(d.DernierNumFacture, "F00000");
    depart(d.DernierNumAcompte, "BR0000");
    depart(d.DernierNumAvoir, "AV0000");
}

void FermerDossier()
{
    TDataMod &dm = DataMod();
    dm.IdFiltreClient = 0;
    dm.Deconnecter();
}

bool OuvrirDossier(const QString &fichier, const DemandeMotDePasse &motDePasse, bool autoLog)
{
    if (!QFileInfo::exists(NormaliserSeparateurs(fichier))) {
        MessageErreurApp(QStringLiteral("Le fichier n'existe pas ou n'est plus accessible. Vérifiez !"));
        return false;
    }
    try {
        if (!ChargerDonneesInitiales(fichier)) {
            FermerDossier();
            return false;
        }
        const QString stocke = Entreprise().Data.MotDePasse;
        if (!stocke.isEmpty()) {
            while (true) {
                bool annule = !motDePasse;
                const QString saisi = motDePasse ? motDePasse(annule) : QString();
                if (annule) {
                    // A dossier left open behind the home page would stay held for nothing.
                    FermerDossier();
                    return false;
                }
                if (MotDePasseCorrespond(saisi, stocke))
                    break;
            }
        }
        TParametresApplication &p = Parametres();
        p.AutoLogFileName = autoLog && QFileInfo::exists(NormaliserSeparateurs(fichier)) ? fichier : QString();
        p.AjouterHistoriqueDossierRecent(Entreprise().Data.RaisonSociale, fichier);
        CommitSave();
        return true;
    } catch (const std::exception &e) {
        RollBackSave(fichier, QString::fromUtf8(e.what()));
        FermerDossier();
        return false;
    }
}

bool CreerEtOuvrirDossier(const QString &fichier, const DemandeMotDePasse &motDePasse)
{
    TDataMod &dm = DataMod();
    auto entreprise = std::move(dm.Entreprise);
    if (!entreprise)
        entreprise = std::make_unique<TEntreprise>();
    entreprise->Data.RepertoireFactures = TEntreprise::RepertoireFacturesDefaut(entreprise->Data.RaisonSociale);
    if (!CreerDossier(fichier, std::move(entreprise)))
        return false;
    FermerDossier();
    return OuvrirDossier(fichier, motDePasse, false);
}
