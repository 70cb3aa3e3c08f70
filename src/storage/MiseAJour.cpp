// Creation of a dossier file and the step-by-step upgrade of its schema and data.
#include "storage/DataMod.h"

#include "common/Chemins.h"
#include "common/Messages.h"
#include "company/Entreprise.h"
#include "storage/ErreurSQL.h"
#include "storage/Transaction.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace {

QString lireScript(const QString &nom)
{
    QFile f(QStringLiteral(":/sql/") + nom);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

QString scriptEtape(int version)
{
    return lireScript(QStringLiteral("step_%1.sql").arg(version, 2, 10, QChar('0')));
}

// Cuts a script at each ";" (the scripts hold none inside their texts).
QStringList decouper(const QString &script)
{
    QStringList instructions;
    QString reste = script;
    qsizetype i;
    while ((i = reste.indexOf(QChar(';'))) >= 0) {
        instructions << reste.left(i + 1);
        reste = reste.mid(i + 1);
    }
    if (!reste.trimmed().isEmpty())
        instructions << reste;
    return instructions;
}

bool sansInstruction(const QString &morceau)
{
    // Pieces made only of blanks and comment lines are not sent.
    for (const QString &ligne : morceau.split(QChar('\n'))) {
        const QString t = ligne.trimmed();
        if (!t.isEmpty() && t != QStringLiteral(";") && !t.startsWith(QStringLiteral("--")))
            return false;
    }
    return true;
}

// Closes the waiting window it opened, at every exit.
class FenetreAttente
{
public:
    explicit FenetreAttente(const QString &legende)
    {
        if (!messages().attenteOuverte())
            m_ouverte = messages().ouvrirAttente(legende);
    }
    ~FenetreAttente()
    {
        if (m_ouverte)
            messages().fermerAttente();
    }
    FenetreAttente(const FenetreAttente &) = delete;
    FenetreAttente &operator=(const FenetreAttente &) = delete;

private:
    bool m_ouverte = false;
};

void patienter()
{
    messages().traiterEvenements();
    QThread::msleep(1);
}

} // namespace

bool TDataMod::executerScript(const QString &script, QString *erreur)
{
    for (const QString &instruction : decouper(script)) {
        if (sansInstruction(instruction))
            continue;
        try {
            ExecuterDirect(instruction);
        } catch (const ErreurSQL &e) {
            if (erreur)
                *erreur = e.message();
            return false;
        }
    }
    return true;
}

bool TDataMod::CreerBaseDossier(const QString &fichier)
{
    const QString chemin = NormaliserSeparateurs(fichier);
    if (QFileInfo::exists(chemin)) {
        MessageAvertissementApp(QStringLiteral("Création impossible, un fichier \"") + fichier
                                + QStringLiteral("\" existe déjà, veuillez changer de raison sociale ou supprimer le fichier existant."));
        return false;
    }
    Deconnecter();
    {
        QFile vide(chemin);
        if (!vide.open(QIODevice::WriteOnly)) {
            MessageErreur(QStringLiteral("Vous n'avez pas les droits administrateurs pour créer le dossier a l'emplacement selectionné"),
                          QStringLiteral("Droits d'écriture"));
            return false;
        }
    }
    QString erreur;
    if (!Connecter(fichier, &erreur) || !executerScript(lireScript(QStringLiteral("create_v33.sql")), &erreur)) {
        // A half-made file would later pass for a dossier.
        Deconnecter();
        QFile::remove(chemin);
        MessageErreurApp(QStringLiteral("La création du dossier a échoué.\r\n\r\nDétail :\r\n") + erreur);
        return false;
    }
    return true;
}

bool TDataMod::MiseAJourExecute(int version)
{
    // A step and the version that records it are written together: a program stopped in
    // the middle (killed, power cut) leaves the dossier at the previous version, from which
    // the next open takes the step again, instead of a step half done and not recorded.
    TransactionSQL unite(*this);
    QString erreur;
    if (!executerScript(scriptEtape(version), &erreur)) {
        QString texte = QStringLiteral("Une erreur est survenue durant la mise à jour de la base. Veuillez contacter votre administrateur.");
        if (!erreur.isEmpty())
            texte += QStringLiteral("\r\n\r\nDétail :\r\n") + erreur;
        MessageAvertissementApp(texte);
        return false;
    }
    try {
        ExecuterDirect(QStringLiteral("UPDATE VERSION_DB SET VERSION_BASE = ") + QString::number(version));
    } catch (const ErreurSQL &e) {
        MessageAvertissementApp(QStringLiteral("Une erreur est survenue durant la mise à jour de la base. Veuillez contacter votre administrateur.")
                                + QStringLiteral("\r\n\r\nDétail :\r\n") + e.message());
        return false;
    }
    if (!unite.Valider()) {
        MessageAvertissementApp(QStringLiteral("Une erreur est survenue durant la mise à jour de la base. Veuillez contacter votre administrateur."));
        return false;
    }
    m_etapesExecutees << QStringLiteral("S%1").arg(version);
    return true;
}

bool TDataMod::MiseAJourDonnees(int version)
{
    switch (version) {
    case 66:
        // Cheque slips are numbered by their identifier.
        m_etapesExecutees << QStringLiteral("D66");
        Reconnecter();
        try {
            ExecuterDirect("UPDATE BORDEREAU SET Numero = CAST(Id AS TEXT) WHERE TypeRemise = 1;");
        } catch (const ErreurSQL &) {
            return false;
        }
        return true;
    case 18: case 24: case 35: case 36: case 52: case 68: case 77: case 81:
    case 54: {
        m_etapesExecutees << QStringLiteral("D%1").arg(version);
        if (version == 52 || version == 54)
            Reconnecter();
        // A company record that was never saved cannot be corrected: the caller restores the dossier.
        const bool garde = version != 54;
        if (garde && Entreprise && Entreprise->Data.Id == 0)
            return false;
        return m_etapesEntreprise ? m_etapesEntreprise(*this, version) : true;
    }
    default:
        return true;
    }
}

void TDataMod::AssurerIndex()
{
    static const char *const Index[][2] = {
        {"IDX_LIGNE_FACTURE_REF_Facture", "LIGNE_FACTURE(REF_Facture)"},
        {"IDX_ECHEANCE_REF_Facture", "ECHEANCE(REF_Facture)"},
        {"IDX_ECHEANCE_REF_Devis", "ECHEANCE(REF_Devis)"},
        {"IDX_ECHEANCE_REF_FactureAcompte", "ECHEANCE(REF_FactureAcompte)"},
        {"IDX_ECHEANCE_REF_Client", "ECHEANCE(REF_Client)"},
        {"IDX_FACTURE_REF_Client", "FACTURE(REF_Client)"},
        {"IDX_FACTURE_REF_FactureOrigine", "FACTURE(REF_FactureOrigine)"},
        {"IDX_FACTURE_Numero", "FACTURE(Numero)"},
    };
    for (const auto &i : Index) {
        try {
            ExecuterDirect(QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2;").arg(QLatin1String(i[0]), QLatin1String(i[1])));
        } catch (const ErreurSQL &) {
            // A read-only or full disk: the dossier still opens, its reads are only slower.
        }
    }
    // The e-invoicing settings (one value per key) live beside the dossier's own tables,
    // which keep their layout and version. Without a rowid the key is the table itself:
    // no index of its own beside the dossier's.
    try {
        ExecuterDirect("CREATE TABLE IF NOT EXISTS FACTURX (Cle VARCHAR PRIMARY KEY NOT NULL, Valeur VARCHAR) WITHOUT ROWID;");
    } catch (const ErreurSQL &) {
        // Read as "no setting" until a later open can make it.
    }
}

bool TDataMod::MiseAJourBase(bool creation)
{
    m_etapesExecutees.clear();
    const int depart = VersionBase;
    // A dossier made by a newer program is left alone: no copy, no window, no step.
    if (depart > VersionCourante)
        return true;
    if (depart == VersionCourante) {
        AssurerIndex();
        return true;
    }
    if (m_sauvegardeAutomatique)
        m_sauvegardeAutomatique(FileName, TDateTime::today());

    FenetreAttente attente(QStringLiteral("Mise à jour de la base..."));
    for (int s = depart + 1; s <= VersionCourante; ++s) {
        patienter();
        if (!MiseAJourExecute(s))
            return false;
    }
    if (creation && m_sauvegardeEntreprise)
        m_sauvegardeEntreprise(*this);
    for (int s = depart + 1; s <= VersionCourante; ++s) {
        patienter();
        if (!MiseAJourDonnees(s))
            return false;
    }
    VersionBase = VersionCourante;
    AssurerIndex();
    return true;
}

void TDataMod::DefinirEtapesEntreprise(EtapeEntreprise etapes)
{
    m_etapesEntreprise = std::move(etapes);
}

void TDataMod::DefinirSauvegardeEntreprise(std::function<void(TDataMod &)> sauvegarde)
{
    m_sauvegardeEntreprise = std::move(sauvegarde);
}

void TDataMod::DefinirSauvegardeAutomatique(std::function<void(const QString &, TDateTime)> sauvegarde)
{
    m_sauvegardeAutomatique = std::move(sauvegarde);
}
