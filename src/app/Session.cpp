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
#include "storage/Integrite.h"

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

namespace {

QString s_dossierEndommage;

// The backup copies of a dossier in its "Sauvegarde" folder, newest first: session copies
// (name followed by a number), monthly copies and copies of the day (base name, " - ", ..., "_").
QFileInfoList copiesDeSauvegarde(const QString &fichier)
{
    const QFileInfo info(NormaliserSeparateurs(fichier));
    const QRegularExpression forme(QStringLiteral("^(") + QRegularExpression::escape(info.fileName()) + QStringLiteral("[1-9][0-9]*|")
                                   + QRegularExpression::escape(info.completeBaseName() + QStringLiteral(" - "))
                                   + QStringLiteral("([a-z]+ [0-9]{4}|[0-9]{6,8})")
                                   + QRegularExpression::escape(AvecPoint(info.suffix()) + QChar('_')) + QStringLiteral(")$"));
    QFileInfoList copies;
    for (const QFileInfo &f : QDir(DossierSauvegarde(fichier)).entryInfoList(QDir::Files, QDir::Time))
        if (forme.match(f.fileName()).hasMatch())
            copies << f;
    return copies;
}

// A name beside the dossier that no file has yet, for a backup copy put back into use.
QString nomCopieDeSecours(const QString &fichier)
{
    const QFileInfo info(NormaliserSeparateurs(fichier));
    const QString debut = info.completeBaseName() + QStringLiteral(" - copie de secours ") + maintenant().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString nom = info.absoluteDir().filePath(debut + AvecPoint(info.suffix()));
    for (int n = 2; QFileInfo::exists(nom); ++n)
        nom = info.absoluteDir().filePath(debut + QStringLiteral(" (%1)").arg(n) + AvecPoint(info.suffix()));
    return nom;
}

// A damaged dossier is neither copied nor upgraded. The user is told what SQLite found and
// may open the newest whole backup copy, copied beside the dossier under a new name: the
// damaged file and every copy of the rotation stay as they are.
bool refuserDossierEndommage(const QString &fichier, const QStringList &defauts)
{
    s_dossierEndommage = QStringLiteral("Le dossier « %1 » est endommagé : %2")
                             .arg(QFileInfo(NormaliserSeparateurs(fichier)).fileName(), defauts.join(QStringLiteral("\r\n")));
    JournalErreur(QStringLiteral("Dossier endommagé"), fichier + QStringLiteral("\r\n") + defauts.join(QStringLiteral("\r\n")));
    QFileInfo saine;
    for (const QFileInfo &c : copiesDeSauvegarde(fichier))
        if (estFichierSQLite(c.absoluteFilePath()) && ControlerIntegriteFichier(c.absoluteFilePath(), false, 1).isEmpty()) {
            saine = c;
            break;
        }
    if (saine.fileName().isEmpty()) {
        MessageErreur(s_dossierEndommage + QStringLiteral("\r\n\r\nAucune copie de sauvegarde intacte n'a été trouvée."),
                      QStringLiteral("Dossier endommagé"));
        return false;
    }
    const QString nouveau = nomCopieDeSecours(fichier);
    const QString question = s_dossierEndommage
        + QStringLiteral("\r\n\r\nVoulez-vous ouvrir sa copie de sauvegarde la plus récente (« %1 », du %2) ?\r\nElle sera copiée "
                         "à côté du dossier sous le nom « %3 » ; le dossier endommagé restera tel quel.")
              .arg(saine.fileName(), saine.lastModified().toString(QStringLiteral("dd/MM/yyyy à HH:mm")), QFileInfo(nouveau).fileName());
    if (Question(QStringLiteral("Dossier endommagé"), question) != mrOui)
        return false;
    if (!CopierFichier(saine.absoluteFilePath(), nouveau)) {
        MessageErreur(QStringLiteral("La copie de « %1 » vers « %2 » a échoué.").arg(saine.fileName(), nouveau),
                      QStringLiteral("Dossier endommagé"));
        return false;
    }
    s_dossierEndommage.clear();
    return ChargerDonneesInitiales(nouveau);
}

} // namespace

QString DernierDossierEndommage()
{
    return s_dossierEndommage;
}

bool ChargerDonneesInitiales(const QString &fichier)
{
    s_dossierEndommage.clear();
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
    // Before any copy is taken or rotated out: a damaged dossier would push the good copies
    // out. Once a day is enough, unless an upgrade is to run on it: the session copy of the
    // day was taken after a check. Its time of change says so, not its time of access, which
    // any reading of the copy moves (the search for a whole copy below reads them).
    const QFileInfo copieDuJour(QDir(DossierSauvegarde(fichier)).filePath(QFileInfo(NormaliserSeparateurs(fichier)).fileName() + QChar('1')));
    if (!copieDuJour.exists() || copieDuJour.lastModified().date() != Aujourdhui() || dm.VersionBase < TDataMod::VersionCourante) {
        const QStringList defauts = ControlerIntegrite(false, 5);
        if (!defauts.isEmpty()) {
            dm.Deconnecter();
            return refuserDossierEndommage(fichier, defauts);
        }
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
        // A damaged dossier may have been replaced by a copy of its backup under another name.
        const QString ouvert = DataMod().FileName;
        TParametresApplication &p = Parametres();
        p.AutoLogFileName = autoLog && QFileInfo::exists(NormaliserSeparateurs(ouvert)) ? ouvert : QString();
        p.AjouterHistoriqueDossierRecent(Entreprise().Data.RaisonSociale, ouvert);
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
