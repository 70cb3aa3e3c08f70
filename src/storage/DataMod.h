#pragma once

#include "common/DateTime.h"
#include "storage/GlobalSQL.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class TEntreprise;

// The data module: the one connection to the open dossier, its file name, schema
// version and company record, the caches, and the dossier-wide queries.
// One instance lives from start-up to exit, reached through DataMod().
class TDataMod
{
public:
    static constexpr int VersionCourante = 88;

    TDataMod();
    ~TDataMod();
    TDataMod(const TDataMod &) = delete;
    TDataMod &operator=(const TDataMod &) = delete;

    // --- connection -------------------------------------------------------
    // Opens the file (creating an empty database when the file is empty).
    bool Connecter(const QString &fichier, QString *erreur = nullptr);
    void Deconnecter();
    bool Reconnecter();
    bool EstConnecte() const;
    QSqlDatabase Connexion() const;
    // Holds the dossier for this program alone: another program is refused from its
    // first statement on. False (and the reason) when another program holds it.
    bool VerrouillerExclusif(QString *erreur = nullptr);
    // Reads VERSION_DB into VersionBase; -1 when the table cannot be read.
    int LireVersionBase();
    // Copies the open dossier to `destination` through this connection (SQLite's online
    // backup). The dossier file is never opened by another handle: on Linux, closing any
    // handle of a file drops every lock the process holds on it, and the dossier would be
    // left open to other programs. The copy appears whole or not at all, with the
    // dossier's permissions. False, and the reason, when it cannot be made.
    bool CopierBase(const QString &destination, QString *erreur = nullptr);

    // --- running statements ----------------------------------------------
    // Runs a query once; raises ErreurSQL on failure.
    QSqlQuery OuvrirRequete(const ClauseSQL &requete);
    // Runs a statement, reconnecting and retrying up to three attempts; after the
    // third failure the error is shown in a box titled "ST" and raised.
    void ExecuterRequete(const ClauseSQL &requete);
    // Runs statements that return nothing (PRAGMA, VACUUM, bulk updates); raises on failure.
    void ExecuterDirect(const ClauseSQL &requete);
    qint64 DernierIdInsere();
    // First column of the first row, or an invalid value when there is no row.
    QVariant ValeurUnique(const ClauseSQL &requete);

    // --- schema and upgrades ----------------------------------------------
    // Creates the dossier file with the version-33 script; false when it exists or cannot be written.
    bool CreerBaseDossier(const QString &fichier);
    bool MiseAJourBase(bool creation);
    bool MiseAJourExecute(int version);
    bool MiseAJourDonnees(int version);
    // The company-record work of the data steps, supplied by the company subsystem.
    // Called with the step number; returns false to stop the upgrade.
    using EtapeEntreprise = std::function<bool(TDataMod &, int)>;
    void DefinirEtapesEntreprise(EtapeEntreprise etapes);
    // Saves the company record right after a creation (installed by the company subsystem).
    void DefinirSauvegardeEntreprise(std::function<void(TDataMod &)> sauvegarde);
    // The copy of the day taken before an upgrade (installed by the session).
    void DefinirSauvegardeAutomatique(std::function<void(const QString &, TDateTime)> sauvegarde);
    // Indexes on the links a document is read by (lines and instalments of a document,
    // documents of a client or derived from another). Without them every read of one
    // document scans whole tables, and a list of a large dossier takes minutes. They
    // change no stored value, so any dossier keeps opening elsewhere; made when missing
    // by every upgrade or open, a failure only leaves the reads slower. The table of the
    // e-invoicing settings (FACTURX) is made here too, the same way.
    void AssurerIndex();
    // Upgrade steps that have run during the last MiseAJourBase, "S<n>" and "D<n>".
    const QStringList &EtapesExecutees() const { return m_etapesExecutees; }

    // --- state ------------------------------------------------------------
    QString FileName;
    int VersionBase = 0;
    bool errorMaj = false;
    std::unique_ptr<TEntreprise> Entreprise;
    // Identifier of the client the working page is filtered on, 0 for none.
    qint64 IdFiltreClient = 0;
    QStringList UnitesArticle;
    QStringList FamilleArticle;
    QStringList FamilleClient;

    // --- catalogue --------------------------------------------------------
    static QString RecupererFiltreFactureType(int typeFacture);
    static QString RecupererFiltreFactureEtat(int etatFacture);
    static QString RecupererFiltreEcheanceType(int typeEcheance);
    // REF_Client condition of the client filter, empty without one.
    ClauseSQL ConditionFiltreClient(const QString &colonne = QStringLiteral("REF_Client")) const;

    QStringList RecupererListeFamilleClient(bool miseajour = false);
    QStringList RecupererListeFamilleArticle(bool miseajour = false);
    QStringList RecupererListeUnite(bool miseajour = false);
    void RenommerFamilleClient(const QString &ancienNom, const QString &nouveauNom);
    void RenommerFamilleArticle(const QString &ancienNom, const QString &nouveauNom);
    void LongueurMaxPosteClient(int longueurMax);
    int NbrClientPosteComptableIdentique(int longueurMax);
    void ModificationTVA(qint64 oldTvaId, qint64 tvaId);
    bool VerifierUtilisationPosteComptableVente(const QString &compte);
    void ModificationCompteComptable(const QString &compteOld, const QString &compte);
    int RecupererNouveauNumReglementMultiple();
    QString RecupererNumBordereau(int typeRemise);
    void DeCocheBanqueBordereau(const QString &codeBanque, const QString &rib);

private:
    void videCaches();
    QStringList listeDistincte(const QString &table, const QString &colonne);
    bool executerScript(const QString &script, QString *erreur);

    QString m_nomConnexion;
    bool m_verrouille = false;
    EtapeEntreprise m_etapesEntreprise;
    std::function<void(TDataMod &)> m_sauvegardeEntreprise;
    std::function<void(const QString &, TDateTime)> m_sauvegardeAutomatique;
    QStringList m_etapesExecutees;
};

// The program's data module.
TDataMod &DataMod();
