/*
 * Wraps one named Qt SQLite connection per TDataMod, with one process-wide instance built by the
 * first call to DataMod(). Connecter opens a dossier file, VerrouillerExclusif can then hold it
 * against other programs, and Reconnecter reopens the same file with the same lock state. Queries
 * go through OuvrirRequete, which prepares, binds positional values, executes and throws
 * ErreurSQL; ValeurUnique and ExecuterDirect build on it, while ExecuterRequete retries with
 * reconnection. The catalogue part builds filter texts from bit masks and keeps lists of families
 * and units cached until the next connection.
 */
#include "storage/DataMod.h"

#include "common/Chemins.h"
#include "common/Journal.h"
#include "common/Messages.h"
#include "company/Entreprise.h"
#include "storage/ErreurSQL.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QTemporaryFile>
#include <QThread>
#include <atomic>
#include <filesystem>
#include <sqlite3.h>

namespace {

QString nouveauNomConnexion()
{
    // Each instance gets its own registry name, starting at "quillet-1", so two TDataMod objects
    // never share a Qt connection; the atomic counter keeps names distinct across threads.
    static std::atomic<int> compteur{0};
    return QStringLiteral("quillet-%1").arg(++compteur);
}

void lier(QSqlQuery &q, const ClauseSQL &requete)
{
    // Values bind in order to the ? placeholders, so their order in valeurs must follow the text.
    for (const QVariant &v : requete.valeurs)
        q.addBindValue(v);
}

ErreurSQL erreurDe(const QSqlError &e, const ClauseSQL &requete)
{
    return ErreurSQL(e.text(), e.nativeErrorCode(), requete.enClair());
}

} // namespace

namespace {

std::unique_ptr<TDataMod> &instanceDataMod()
{
    static std::unique_ptr<TDataMod> instance;
    return instance;
}

} // namespace

TDataMod &DataMod()
{
    auto &instance = instanceDataMod();
    if (!instance) {
        instance = std::make_unique<TDataMod>();
        // The connection must be gone before Qt's SQL registry is torn down at exit.
        qAddPostRoutine([] { instanceDataMod().reset(); });
    }
    return *instance;
}

TDataMod::TDataMod() : m_nomConnexion(nouveauNomConnexion()) {}

TDataMod::~TDataMod()
{
    // The name is removed only after the connection is closed, with no QSqlDatabase copy held in
    // this scope; Qt warns if a copy is still alive at removal.
    Deconnecter();
    QSqlDatabase::removeDatabase(m_nomConnexion);
}

bool TDataMod::Connecter(const QString &fichier, QString *erreur)
{
    // The registry entry is created once and then only reopened with a new file name. The previous
    // file is closed and its lock flag dropped even if the new open fails.
    Deconnecter();
    QSqlDatabase db = QSqlDatabase::contains(m_nomConnexion) ? QSqlDatabase::database(m_nomConnexion, false)
                                                             : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_nomConnexion);
    db.setDatabaseName(NormaliserSeparateurs(fichier));
    // No waiting on a busy file: a dossier held by another program is refused at once.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
    if (!db.open()) {
        // On failure FileName, the caches and Entreprise keep their old values, although the
        // previous dossier is already closed.
        if (erreur)
            *erreur = db.lastError().text();
        return false;
    }
    // The company record belongs to the dossier it was read from.
    if (fichier != FileName)
        Entreprise.reset();
    FileName = fichier;
    DefinirDossierJournal(QFileInfo(NormaliserSeparateurs(fichier)).absolutePath());
    videCaches();
    return true;
}

void TDataMod::Deconnecter()
{
    if (QSqlDatabase::contains(m_nomConnexion)) {
        QSqlDatabase db = QSqlDatabase::database(m_nomConnexion, false);
        if (db.isOpen())
            db.close();
    }
    // Because this flag is cleared here, Reconnecter has to read it before calling Connecter.
    m_verrouille = false;
}

bool TDataMod::Reconnecter()
{
    if (FileName.isEmpty())
        return false;
    const QString fichier = FileName;
    // Saved before Connecter, which clears m_verrouille through Deconnecter.
    const bool verrouille = m_verrouille;
    // A reconnection must not give the dossier away to another program.
    return Connecter(fichier) && (!verrouille || VerrouillerExclusif());
}

bool TDataMod::EstConnecte() const
{
    return QSqlDatabase::contains(m_nomConnexion) && QSqlDatabase::database(m_nomConnexion, false).isOpen();
}

QSqlDatabase TDataMod::Connexion() const
{
    // The false argument means the connection is not opened here; the handle may be closed, or
    // invalid if no connection was ever added.
    return QSqlDatabase::database(m_nomConnexion, false);
}

bool TDataMod::VerrouillerExclusif(QString *erreur)
{
    // The pragma alone takes no lock until the next write; an empty exclusive
    // transaction takes it now and keeps it until the connection closes.
    try {
        ExecuterDirect("PRAGMA locking_mode=EXCLUSIVE;");
        ExecuterDirect("BEGIN EXCLUSIVE;");
        ExecuterDirect("COMMIT;");
    } catch (const ErreurSQL &e) {
        // Native code 5 is SQLITE_BUSY, meaning another connection holds a lock on the file;
        // m_verrouille stays false on any failure.
        if (erreur)
            *erreur = e.codeNatif() == QStringLiteral("5") ? QStringLiteral("Le dossier est déjà ouvert par un autre programme.")
                                                          : e.message();
        return false;
    }
    m_verrouille = true;
    return true;
}

int TDataMod::LireVersionBase()
{
    try {
        // A missing row gives 0, while a missing table or any other SQL error gives -1 and leaves
        // VersionBase unchanged.
        const QVariant v = ValeurUnique("Select VERSION_BASE from VERSION_DB;");
        VersionBase = v.isValid() ? v.toInt() : 0;
        return VersionBase;
    } catch (const ErreurSQL &) {
        return -1;
    }
}

bool TDataMod::CopierBase(const QString &destination, QString *erreur)
{
    const auto echec = [erreur](const QString &raison) {
        if (erreur)
            *erreur = raison;
        return false;
    };
    if (!EstConnecte())
        return echec(QStringLiteral("Aucun dossier n'est ouvert."));
    // The driver exposes its native handle as a QVariant. It is read as a sqlite3 pointer only
    // when the type name matches; otherwise source stays null and the copy is refused below.
    const QVariant poignee = Connexion().driver()->handle();
    sqlite3 *source = poignee.isValid() && qstrcmp(poignee.typeName(), "sqlite3*") == 0
        ? *static_cast<sqlite3 *const *>(poignee.constData())
        : nullptr;
    // The backup calls go to the library this program links: it must be the driver's own.
    QString versionPilote;
    try {
        versionPilote = ValeurUnique("select sqlite_version();").toString();
    } catch (const ErreurSQL &e) {
        return echec(e.message());
    }
    if (!source || versionPilote != QString::fromLatin1(sqlite3_libversion()))
        return echec(QStringLiteral("Le pilote SQLite de Qt n'utilise pas la bibliothèque SQLite du programme (%1, %2).")
                         .arg(versionPilote, QString::fromLatin1(sqlite3_libversion())));
    // Inside a unit of work the copy would take changes not yet written.
    if (!sqlite3_get_autocommit(source))
        return echec(QStringLiteral("Une opération est en cours sur le dossier."));

    const QString cible = NormaliserSeparateurs(destination);
    const QFileInfo infoCible(cible);
    if (infoCible.isDir())
        return echec(QStringLiteral("« %1 » est un dossier.").arg(cible));
    // Written beside the destination under another name, then renamed over it.
    QTemporaryFile temporaire(infoCible.absoluteDir().filePath(infoCible.fileName() + QStringLiteral(".XXXXXX")));
    if (!temporaire.open())
        return echec(QStringLiteral("Impossible d'écrire dans « %1 » : %2").arg(infoCible.absolutePath(), temporaire.errorString()));
    temporaire.close();
    const QString nomTemporaire = temporaire.fileName();

    sqlite3 *copie = nullptr;
    // Without SQLITE_OPEN_CREATE the file must already exist, which the temporary file ensures;
    // the backup fills the empty file.
    int rc = sqlite3_open_v2(QFile::encodeName(nomTemporaire).constData(), &copie, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK) {
        if (sqlite3_backup *sauvegarde = sqlite3_backup_init(copie, "main", source, "main")) {
            // A step of -1 copies every page in one call. Only on SQLITE_DONE does the result of
            // finish decide; otherwise the step's error is kept even when finish succeeds.
            rc = sqlite3_backup_step(sauvegarde, -1);
            const int fin = sqlite3_backup_finish(sauvegarde);
            rc = rc == SQLITE_DONE ? fin : rc;
        } else {
            rc = sqlite3_errcode(copie);
        }
    }
    // The message comes from the copy connection when there is one, else from the code alone. The
    // connection is closed in every case, and closing a null pointer does nothing.
    const QString raison = rc == SQLITE_OK ? QString() : QString::fromUtf8(copie ? sqlite3_errmsg(copie) : sqlite3_errstr(rc));
    sqlite3_close(copie);
    if (rc != SQLITE_OK)
        return echec(QStringLiteral("La copie de « %1 » a échoué : %2").arg(FileName, raison));

    // The copy takes the source dossier's permissions before it replaces the destination.
    QFile::setPermissions(nomTemporaire, QFileInfo(NormaliserSeparateurs(FileName)).permissions());
    std::error_code code;
    // The error_code overload reports failure instead of throwing; an existing file at the
    // destination is replaced.
    std::filesystem::rename(std::filesystem::path(QFile::encodeName(nomTemporaire).toStdString()),
                            std::filesystem::path(QFile::encodeName(cible).toStdString()), code);
    if (code)
        return echec(QStringLiteral("Impossible d'écrire « %1 » : %2").arg(cible, QString::fromLocal8Bit(code.message())));
    temporaire.setAutoRemove(false); // it is the copy now
    return true;
}

QSqlQuery TDataMod::OuvrirRequete(const ClauseSQL &requete)
{
    QSqlQuery q(Connexion());
    // Forward-only lets the driver read rows without caching them, so callers may only step
    // through them with next().
    q.setForwardOnly(true);
    if (!q.prepare(requete.texte))
        throw erreurDe(q.lastError(), requete);
    lier(q, requete);
    if (!q.exec())
        throw erreurDe(q.lastError(), requete);
    return q;
}

void TDataMod::ExecuterRequete(const ClauseSQL &requete)
{
    QString texteErreur;
    QSqlError derniere;
    // Each failed attempt except the last reopens the dossier, keeping its lock, and lets pending
    // events run before the next try. After three failures the user sees the error and the query
    // text, and ErreurSQL is thrown with the last native code; the message ends with " (3 test)".
    for (int essai = 1; essai <= 3; ++essai) {
        QSqlQuery q(Connexion());
        if (q.prepare(requete.texte)) {
            lier(q, requete);
            if (q.exec())
                return;
        }
        derniere = q.lastError();
        texteErreur = derniere.text() + QStringLiteral(" (%1 test)").arg(essai);
        if (essai < 3) {
            Reconnecter();
            messages().traiterEvenements();
        }
    }
    MessageInformation(QStringLiteral("ST"), texteErreur + QStringLiteral("\r\n") + requete.enClair());
    throw ErreurSQL(texteErreur, derniere.nativeErrorCode(), requete.enClair());
}

void TDataMod::ExecuterDirect(const ClauseSQL &requete)
{
    // The query object is discarded, but errors still throw, and without the retries of
    // ExecuterRequete.
    OuvrirRequete(requete);
}

qint64 TDataMod::DernierIdInsere()
{
    // last_insert_rowid is per connection, so this must run on the same connection just after the
    // insert.
    return ValeurUnique("select last_insert_rowid();").toLongLong();
}

QVariant TDataMod::ValeurUnique(const ClauseSQL &requete)
{
    QSqlQuery q = OuvrirRequete(requete);
    // No row gives an invalid QVariant, which callers test with isValid() or turn into 0 or empty
    // text.
    return q.next() ? q.value(0) : QVariant();
}

void TDataMod::videCaches()
{
    // Called on every successful Connecter, so lists read from another dossier are never reused.
    UnitesArticle.clear();
    FamilleArticle.clear();
    FamilleClient.clear();
}

// --- catalogue -------------------------------------------------------------

namespace {

// Decomposes a bit mask from the highest listed value down into "col = v" terms.
QString filtreMasque(const QString &colonne, int masque, std::initializer_list<int> valeurs)
{
    // Example: TypeFacture with mask 6 takes 4, leaving 2, then takes 2, giving "(TypeFacture = 4
    // OR TypeFacture = 2)". A mask of 0 gives an empty string.
    QStringList termes;
    for (const int v : valeurs) {
        if (masque >= v) {
            masque -= v;
            termes << colonne + QStringLiteral(" = ") + QString::number(v);
        }
    }
    return termes.isEmpty() ? QString() : QChar('(') + termes.join(QStringLiteral(" OR ")) + QChar(')');
}

} // namespace

QString TDataMod::RecupererFiltreFactureType(int typeFacture)
{
    return filtreMasque(QStringLiteral("TypeFacture"), typeFacture, {16, 8, 4, 2, 1});
}

QString TDataMod::RecupererFiltreFactureEtat(int etatFacture)
{
    return filtreMasque(QStringLiteral("Etat"), etatFacture, {32, 16, 8, 4, 2, 1});
}

QString TDataMod::RecupererFiltreEcheanceType(int typeEcheance)
{
    // A negative mask selects unpaid instalments only; bit 32 selects paid ones only unless the
    // mask was negative. Example: -35 gives 'false', leaves 35, drops 32 to leave 3, then types 2
    // and 1, giving "((ECHEANCE.EcheanceReglee = 'false') AND (ECHEANCE.TypeEcheance = 2 OR
    // ECHEANCE.TypeEcheance = 1))".
    QString reglee;
    int masque = typeEcheance;
    if (masque < 0) {
        reglee = QStringLiteral("ECHEANCE.EcheanceReglee = 'false'");
        masque = -masque;
    }
    if (masque >= 32) {
        if (reglee.isEmpty())
            reglee = QStringLiteral("ECHEANCE.EcheanceReglee = 'true'");
        masque -= 32;
    }
    QStringList termes;
    for (const int v : {16, 8, 4, 2, 1}) {
        if (masque >= v) {
            masque -= v;
            termes << QStringLiteral("ECHEANCE.TypeEcheance = ") + QString::number(v);
        }
    }
    const QString types = termes.join(QStringLiteral(" OR "));
    if (reglee.isEmpty())
        return types.isEmpty() ? QString() : QChar('(') + types + QChar(')');
    if (types.isEmpty())
        return QChar('(') + reglee + QChar(')');
    return QStringLiteral("((") + reglee + QStringLiteral(") AND (") + types + QStringLiteral("))");
}

ClauseSQL TDataMod::ConditionFiltreClient(const QString &colonne) const
{
    // An id of zero means no client filter, so an empty clause is returned.
    if (IdFiltreClient == 0)
        return {};
    return ClauseSQL(colonne + QStringLiteral(" = ") + QString::number(IdFiltreClient));
}

QStringList TDataMod::listeDistincte(const QString &table, const QString &colonne)
{
    QStringList liste;
    // Table and column are pasted into the text rather than bound, so they must be names chosen by
    // the code.
    QSqlQuery q = OuvrirRequete(QStringLiteral("Select distinct ") + colonne + QStringLiteral(" FROM ") + table
                                + QStringLiteral(" ORDER BY ") + colonne + QStringLiteral(" ASC"));
    while (q.next())
        liste << q.value(0).toString();
    return liste;
}

QStringList TDataMod::RecupererListeFamilleClient(bool miseajour)
{
    // The cache is refilled on request or when empty, so a table with no families is queried again
    // on each call.
    if (miseajour || FamilleClient.isEmpty())
        FamilleClient = listeDistincte(QStringLiteral("Client"), QStringLiteral("Famille"));
    return FamilleClient;
}

QStringList TDataMod::RecupererListeFamilleArticle(bool miseajour)
{
    if (miseajour || FamilleArticle.isEmpty())
        FamilleArticle = listeDistincte(QStringLiteral("Article"), QStringLiteral("Famille"));
    return FamilleArticle;
}

QStringList TDataMod::RecupererListeUnite(bool miseajour)
{
    if (miseajour || UnitesArticle.isEmpty()) {
        UnitesArticle = listeDistincte(QStringLiteral("Article"), QStringLiteral("Unite"));
        // Missing standard units are appended after the sorted database units, so the list as a
        // whole is not sorted.
        for (const QString &u : {QStringLiteral("Heure"), QStringLiteral("kg"), QStringLiteral("Litre"),
                                 QStringLiteral("Mètre"), QStringLiteral("M²"), QStringLiteral("Pièce")})
            if (IndexTexte(u, UnitesArticle) < 0)
                UnitesArticle << u;
    }
    return UnitesArticle;
}

void TDataMod::RenommerFamilleClient(const QString &ancienNom, const QString &nouveauNom)
{
    ExecuterDirect(ClauseSQL(QStringLiteral("update Client set Famille = ? where Famille=?;"),
                             {SQLTexte(nouveauNom), SQLTexte(ancienNom)}));
    // The cache is refreshed so the old family name disappears from the lists.
    RecupererListeFamilleClient(true);
}

void TDataMod::RenommerFamilleArticle(const QString &ancienNom, const QString &nouveauNom)
{
    ExecuterDirect(ClauseSQL(QStringLiteral("update Article set Famille = ? where Famille=?;"),
                             {SQLTexte(nouveauNom), SQLTexte(ancienNom)}));
    RecupererListeFamilleArticle(true);
}

void TDataMod::LongueurMaxPosteClient(int longueurMax)
{
    // SUBSTR from position 1 keeps the first longueurMax characters of every client's account.
    ExecuterDirect(ClauseSQL(QStringLiteral("update Client set CompteComptable = SUBSTR(CompteComptable,1,?);"),
                             {SQLEntier(longueurMax)}));
}

int TDataMod::NbrClientPosteComptableIdentique(int longueurMax)
{
    // Each group of clients sharing an account prefix adds its size: three clients on "411AB" and
    // two on "411AC" at length 5 give 5. A length of zero or less compares whole accounts.
    const ClauseSQL requete = longueurMax > 0
        ? ClauseSQL(QStringLiteral("select count(*) nb from Client group by SUBSTR(CompteComptable,1,?) having nb > 1;"),
                    {SQLEntier(longueurMax)})
        : ClauseSQL("select count(*) nb from Client group by CompteComptable having nb > 1;");
    QSqlQuery q = OuvrirRequete(requete);
    int total = 0;
    while (q.next())
        total += q.value(0).toInt();
    return total;
}

void TDataMod::ModificationTVA(qint64 oldTvaId, qint64 tvaId)
{
    ExecuterDirect(ClauseSQL(QStringLiteral("UPDATE Article SET REF_TVA = ? where REF_TVA = ?;"),
                             {SQLEntier(tvaId), SQLEntier(oldTvaId)}));
}

bool TDataMod::VerifierUtilisationPosteComptableVente(const QString &compte)
{
    return ValeurUnique(ClauseSQL(QStringLiteral("Select Id from Article where CompteComptable = ? limit 1;"),
                                  {SQLTexte(compte)}))
        .isValid();
}

void TDataMod::ModificationCompteComptable(const QString &compteOld, const QString &compte)
{
    ExecuterDirect(ClauseSQL(QStringLiteral("UPDATE Article SET CompteComptable = ? where CompteComptable = ?;"),
                             {SQLTexte(compte), SQLTexte(compteOld)}));
}

int TDataMod::RecupererNouveauNumReglementMultiple()
{
    // On an empty table max is NULL and toInt gives 0, so the first number handed out is 1.
    return ValeurUnique("Select max(ReglementMultiple) from ECHEANCE;").toInt() + 1;
}

QString TDataMod::RecupererNumBordereau(int typeRemise)
{
    // -1 means any remittance type. Ordering by Id DESC makes ValeurUnique return the latest
    // number, or empty text when there is none.
    const ClauseSQL requete = typeRemise == -1
        ? ClauseSQL("Select Numero from BORDEREAU  order by Id DESC;")
        : ClauseSQL(QStringLiteral("Select Numero from BORDEREAU where TypeRemise=?  order by Id DESC;"), {SQLEntier(typeRemise)});
    return ValeurUnique(requete).toString();
}

void TDataMod::DeCocheBanqueBordereau(const QString &codeBanque, const QString &rib)
{
    ExecuterDirect(ClauseSQL(QStringLiteral("Update BORDEREAU set AfficherBanque = 'false' where RIB = ? and Banque = ?;"),
                             {SQLTexte(rib), SQLTexte(codeBanque)}));
}
