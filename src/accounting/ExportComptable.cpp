/*
 * Runs the accounting export. It builds the entries of the selected sales documents and settled
 * instalments and writes them through a driver into one or two journal files. It then locks the
 * exported rows and records the export date and an event in one SQL transaction.
 * ExporterComptabilite (to a folder, asking before overwriting) and EnvoyerComptabilite (to the
 * company's export folder under free names, then handed to a send callback) both go through
 * preparerExport, which asks for confirmation and picks a driver, then through
 * EcrireExportComptable. The send and driver-choice callbacks are process-wide statics set from
 * outside. All files are prepared before any is put in place, and placed files are removed when a
 * later step fails.
 */
#include "accounting/ExportComptable.h"

#include "common/Chemins.h"
#include "common/Horloge.h"
#include "common/Journal.h"
#include "common/Messages.h"
#include "common/Nombres.h"
#include "company/Entreprise.h"
#include "company/ListesReference.h"
#include "documents/Evenement.h"
#include "documents/Facture.h"
#include "payments/Echeance.h"
#include "storage/DataMod.h"
#include "storage/ErreurSQL.h"
#include "storage/Transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace {

// Masks formed by adding the type, state and kind constants, passed to the queries that fetch the
// documents and instalments.
constexpr int TypesVentes = TypeFactureNormale + TypeFactureAcompte + TypeAvoir + TypeAvoirAcompte;
constexpr int EtatsVentes = EtatValide + EtatRegle + EtatAnnule;
constexpr int KindsReglements = EcheanceAcompte + EcheanceNormale + EcheanceEcart + EcheanceLitige + 32; // settled only

// One send callback per process, empty until DefinirEnvoiExportComptable. EnvoyerComptabilite
// refuses to run without it.
EnvoiExportComptable &envoi()
{
    static EnvoiExportComptable e;
    return e;
}

// The callback asked for a driver when none is given and no default matches. While it is empty,
// ChoisirDriver answers -1.
std::function<int(const DriversExport &)> &choixDriver()
{
    static std::function<int(const DriversExport &)> choix;
    return choix;
}

// Day, month and two-digit year joined by dashes, for use in file names.
QString dateNom(TDateTime d)
{
    return d.toDate().toString(QStringLiteral("dd-MM-yy"));
}

// Sets VerrouCompta on the rows, and nothing else of them.
void verrouiller(const QString &table, const QList<qint64> &ids)
{
    // Ids go 500 at a time, each batch as one Update with one placeholder per id. An empty list
    // runs no query.
    for (qsizetype debut = 0; debut < ids.size(); debut += 500) {
        const QList<qint64> lot = ids.mid(debut, 500);
        QStringList marques;
        QVariantList valeurs;
        for (const qint64 id : lot) {
            marques << QStringLiteral("?");
            valeurs << id;
        }
        DataMod().OuvrirRequete(ClauseSQL(QStringLiteral("Update ") + table + QStringLiteral(" set VerrouCompta = 'true' where Id in (")
                                              + marques.join(QLatin1Char(',')) + QStringLiteral(")"),
                                          valeurs));
    }
}

// Builds the event text from the options; both journals over a period give "Export des ventes et
// des règlements pour la période du … au … ".
QString descriptionEvenement(const OptionsExportComptable &o)
{
    QString t = QStringLiteral("Export ");
    if (o.ventes)
        t += QStringLiteral("des ventes ");
    if (o.ventes && o.reglements)
        t += QStringLiteral("et ");
    if (o.reglements)
        t += QStringLiteral("des règlements ");
    if (o.periode)
        t += QStringLiteral("pour la période du ") + DateTexte(o.debut) + QStringLiteral(" au ") + DateTexte(o.fin) + QStringLiteral(" ");
    if (o.tous)
        t += QStringLiteral("(Tous les éléments)");
    return t;
}

} // namespace

void PeriodeExportParDefaut(TDateTime &debut, TDateTime &fin)
{
    const RDataParamEntreprise &e = Entreprise().Data;
    // A last-export date whose day count is under 10 counts as never set, so the period starts at
    // the fiscal year. Otherwise it starts at the last export date. It always ends today.
    debut = e.DateDernierExportCompta.days() < 10 ? e.PeriodeExerciceDebut : e.DateDernierExportCompta;
    fin = AujourdhuiTDateTime();
}

EcrituresExport ConstruireEcrituresExport(const OptionsExportComptable &o)
{
    EcrituresExport r;
    // Without a period, both bounds are left at default TDateTime values.
    const TDateTime debut = o.periode ? o.debut : TDateTime();
    const TDateTime fin = o.periode ? o.fin : TDateTime();
    if (o.ventes) {
        ArrayFacture documents = RecupererFacturesParType(TypesVentes, EtatsVentes, debut, fin, !o.tous, 0, QStringLiteral("ASC"), -1);
        if (o.selectionDocuments) {
            // A selection keeps only the chosen ids among those the query returned; an id the
            // query did not return is not added.
            const QSet<qint64> choisis(o.documents.begin(), o.documents.end());
            std::erase_if(documents, [&](const auto &f) { return !choisis.contains(f->Data.Id); });
        }
        r.ventes = EcrituresVentes(documents, &r.anomalies);
    }
    if (o.reglements) {
        ArrayEcheance echeances = RecupererEcheanceParTypeReglee(KindsReglements, debut, fin, false, !o.tous);
        if (o.selectionEcheances) {
            const QSet<qint64> choisies(o.echeances.begin(), o.echeances.end());
            std::erase_if(echeances, [&](const auto &e) { return !choisies.contains(e->Data.Id); });
        }
        r.reglements = EcrituresReglements(echeances, &r.anomalies);
    }
    // Unbalanced groups are reported with their gap, which is the amount of the 471000 line
    // EquilibrerEcritures put last.
    for (const auto *groupes : {&r.ventes, &r.reglements})
        for (const auto &g : *groupes)
            if (g.Desequilibre())
                r.anomalies << QStringLiteral("Pièce %1 déséquilibrée : écart de %2 passé en 471000")
                                   .arg(g.Piece, MontantTexte(g.Ecritures.back().Montant));
    return r;
}

int DriverExportParDefaut(const DriversExport &drivers)
{
    const QString titre = Entreprise().Data.DriverExportComptableDefaut;
    // Without a default title, the last driver is taken (-1 when there is none). A title that no
    // driver has gives -1, which preparerExport turns into a question through ChoisirDriver.
    if (titre.isEmpty())
        return static_cast<int>(drivers.drivers.size()) - 1;
    return IndexDriver(drivers, titre);
}

QStringList NomsFichiersExport(const StructDriverExport &driver, const OptionsExportComptable &o, QString *erreur)
{
    const QString extension = QLatin1Char('.') + driver.Extension;
    // A driver with a file name writes both journals into one file. [SIREN] becomes the first 9
    // digits of the SIRET and [AAAAMMJJ] the period end, in any case. Fewer than 9 digits stops
    // with a message and an empty list.
    if (!driver.NomFichier.isEmpty()) {
        QString nom = driver.NomFichier;
        if (nom.contains(QLatin1String("[SIREN]"), Qt::CaseInsensitive)) {
            QString chiffres;
            for (const QChar c : Entreprise().Data.Siret)
                if (c.isDigit())
                    chiffres += c;
            if (chiffres.size() < 9) {
                if (erreur)
                    *erreur = QStringLiteral("Le numéro SIRET de l'entreprise est nécessaire pour nommer le fichier FEC.");
                return {};
            }
            nom.replace(QLatin1String("[SIREN]"), chiffres.left(9), Qt::CaseInsensitive);
        }
        nom.replace(QLatin1String("[AAAAMMJJ]"), o.fin.toDate().toString(QStringLiteral("yyyyMMdd")), Qt::CaseInsensitive);
        return {NettoyerNomFichier(nom) + extension};
    }
    // Otherwise two names are returned, sales then settlements, such as "JournalVentes dd-MM-yy au
    // dd-MM-yy.txt". Both are returned even when one journal is unticked.
    const QString dates = dateNom(o.debut) + QStringLiteral(" au ") + dateNom(o.fin);
    return {QStringLiteral("JournalVentes ") + dates + extension, QStringLiteral("JournalReglement ") + dates + extension};
}

QString NomFichierLibre(const QString &dossier, const QString &nom)
{
    const QDir d(dossier);
    // Returns the name itself when it is free, else the first free one of "base (2).ext", "base
    // (3).ext" and so on. completeBaseName keeps any inner dots of the base.
    if (!QFileInfo::exists(d.filePath(nom)))
        return nom;
    const QFileInfo f(nom);
    const QString base = f.completeBaseName();
    const QString extension = f.suffix().isEmpty() ? QString() : QLatin1Char('.') + f.suffix();
    for (int n = 2;; ++n) {
        const QString essai = QStringLiteral("%1 (%2)%3").arg(base).arg(n).arg(extension);
        if (!QFileInfo::exists(d.filePath(essai)))
            return essai;
    }
}

bool EcrireExportComptable(const OptionsExportComptable &o, const StructDriverExport &driver, const QString &dossier,
                           bool nomsLibres, ResultatExport &r, EcrituresExport *construites)
{
    // The result is reset first. Entries already built are moved from `construites`, else built
    // here. Only sales groups are merged per account. Any entry without an account stops the
    // export before a file is written, and nothing to transfer counts as a success with a message.
    r = {};
    if (!o.ventes && !o.reglements) {
        r.message = QStringLiteral("Aucun journal n'est coché : rien à exporter.");
        return false;
    }
    EcrituresExport e = construites ? std::move(*construites) : ConstruireEcrituresExport(o);
    RegrouperEcritures(e.ventes);
    QStringList sansCompte = EcrituresSansCompte(e.ventes) + EcrituresSansCompte(e.reglements);
    if (!sansCompte.isEmpty()) {
        r.message = QStringLiteral("Export impossible : ces écritures n'ont pas de compte comptable. Renseignez-les "
                                   "(paramètres de l'entreprise, articles, postes comptables) puis recommencez.\n")
                    + sansCompte.join(QLatin1Char('\n'));
        return false;
    }
    if (e.ventes.empty() && e.reglements.empty()) {
        r.message = QStringLiteral("Aucun élément à transférer pour cette sélection.");
        return true;
    }
    QString erreur;
    QStringList noms = NomsFichiersExport(driver, o, &erreur);
    if (noms.isEmpty()) {
        r.message = erreur;
        return false;
    }

    const TDateTime aujourdhui = AujourdhuiTDateTime();
    std::vector<std::unique_ptr<EcrivainJournal>> ecrivains;
    QStringList chemins;
    auto nouveau = [&](const QString &nom) {
        const QString libre = nomsLibres ? NomFichierLibre(dossier, nom) : nom;
        chemins << QDir(dossier).filePath(libre);
        ecrivains.push_back(std::make_unique<EcrivainJournal>(driver, aujourdhui));
        return ecrivains.back().get();
    };
    // One name gives one file holding the sales lines, then the settlement lines, with numbering
    // continuing. Two names give one file per ticked journal. chemins and ecrivains are pushed
    // together, so they stay index for index.
    if (noms.size() == 1) {
        EcrivainJournal *w = nouveau(noms[0]);
        w->Ajouter(e.ventes);
        w->Ajouter(e.reglements);
    } else {
        if (o.ventes)
            nouveau(noms[0])->Ajouter(e.ventes);
        if (o.reglements)
            nouveau(noms[1])->Ajouter(e.reglements);
    }

    // Every file whole in its temporary before any is put in place.
    for (size_t i = 0; i < ecrivains.size(); ++i) {
        // A failed preparation abandons every prepared temporary, so no file of this export
        // appears.
        if (!ecrivains[i]->Preparer(chemins[static_cast<qsizetype>(i)])) {
            r.message = ecrivains[i]->errorString() + QStringLiteral(" Rien n'a été exporté ni verrouillé.");
            for (auto &w : ecrivains)
                w->Abandonner();
            return false;
        }
    }
    QStringList places;
    // Removes only the files this export has already put in place.
    auto retirer = [&] {
        for (const QString &c : places)
            QFile::remove(c);
    };
    for (size_t i = 0; i < ecrivains.size(); ++i) {
        // A failed placement drops the remaining temporaries and removes the files placed before
        // it.
        if (!ecrivains[i]->Valider()) {
            r.message = ecrivains[i]->errorString() + QStringLiteral(" Rien n'a été exporté ni verrouillé.");
            for (auto &w : ecrivains)
                w->Abandonner();
            retirer();
            return false;
        }
        places << chemins[static_cast<qsizetype>(i)];
    }

    // The ids of every exported group, documents and instalments, are the rows to lock.
    QList<qint64> documents;
    QList<qint64> echeances;
    for (const auto &g : e.ventes)
        documents << g.idSource;
    for (const auto &g : e.reglements)
        echeances << g.idSource;
    // The recorded date is the period end when there is a period, else today.
    // PeriodeExportParDefaut starts the next period from it.
    const TDateTime dateExport = o.periode ? o.fin : aujourdhui;
    TDataMod &dm = DataMod();
    // The locks, the new date and the event go in one transaction. A failed event or commit is
    // thrown as ErreurSQL, and any ErreurSQL removes the placed files and returns false.
    try {
        TransactionSQL unite(dm);
        verrouiller(QStringLiteral("Facture"), documents);
        verrouiller(QStringLiteral("ECHEANCE"), echeances);
        dm.OuvrirRequete(ClauseSQL(QStringLiteral("Update ENTREPRISE set DateDernierExportCompta = ? where Id = ?"),
                                   {SQLDate(dateExport), Entreprise().Data.Id}));
        if (!AddJournalEvenement(QStringLiteral("Export Comptable"), descriptionEvenement(o)) || !unite.Valider())
            throw ErreurSQL(QStringLiteral("le journal des événements n'a pas pu être écrit"), QString(), QString());
    } catch (const ErreurSQL &x) {
        JournalErreur(QStringLiteral("SQL Export"), x.message());
        retirer();
        r.message = QStringLiteral("Le verrouillage des éléments exportés n'a pas pu être enregistré : rien n'a été verrouillé "
                                   "et les fichiers de cet export ont été retirés.");
        return false;
    }
    // The in-memory company copy is updated only after the transaction has succeeded.
    Entreprise().Data.DateDernierExportCompta = dateExport;
    r.fichiers = places;
    r.documents = static_cast<int>(documents.size());
    r.echeances = static_cast<int>(echeances.size());
    return true;
}

void DefinirChoixDriverExport(std::function<int(const DriversExport &)> choix)
{
    choixDriver() = std::move(choix);
}

int ChoisirDriver(const DriversExport &drivers)
{
    // Returns -1 when no chooser callback is set.
    return choixDriver() ? choixDriver()(drivers) : -1;
}

namespace {

// The question, the driver and the names; the driver's index, or -1 when stopped.
int preparerExport(const OptionsExportComptable &o, const DriversExport &drivers, int indexDriver, EcrituresExport &e,
                   QStringList &noms)
{
    // Entries are built before the question so their anomalies appear in it, and any answer but
    // Oui stops. The driver is the given index, else the default, else the chooser's answer; an
    // out-of-range index stops. Names that cannot be made are shown as an error.
    e = ConstruireEcrituresExport(o);
    QString texte = QStringLiteral("Vous allez transférer les éléments selectionnés en compta. Ces éléments ne seront plus modifiables.");
    if (!e.anomalies.isEmpty())
        texte += QStringLiteral("\n\nAnomalies :\n") + e.anomalies.join(QLatin1Char('\n'));
    texte += QStringLiteral("\n\nEtes-vous sur de vouloir continuer ?");
    if (QuestionAvertissement(QStringLiteral("ATTENTION"), texte) != mrOui)
        return -1;
    int i = indexDriver >= 0 ? indexDriver : DriverExportParDefaut(drivers);
    if (i < 0)
        i = ChoisirDriver(drivers);
    if (i < 0 || i >= static_cast<int>(drivers.drivers.size()))
        return -1;
    QString erreur;
    noms = NomsFichiersExport(drivers.drivers[static_cast<size_t>(i)], o, &erreur);
    if (noms.isEmpty()) {
        MessageErreur(erreur, QStringLiteral("Export comptable"));
        return -1;
    }
    return i;
}

} // namespace

bool ExporterComptabilite(const OptionsExportComptable &o, const DriversExport &drivers, int indexDriver,
                          const QString &dossier, ResultatExport &r)
{
    r = {};
    EcrituresExport e;
    QStringList noms;
    // The entries and names from preparerExport are reused below, so the question is asked only
    // once.
    const int i = preparerExport(o, drivers, indexDriver, e, noms);
    if (i < 0)
        return false;
    QString destination = dossier;
    // With no folder given, a folder is asked for on each round, starting from the company's
    // export folder. When a target file exists, Oui overwrites it. Non asks for a folder again,
    // but only when none was given; any other answer stops.
    while (true) {
        if (dossier.isEmpty()) {
            destination = DevelopperChemin(Entreprise().Data.RepertoireExportComptable);
            if (!ChoisirDossier(destination, QStringLiteral("Selectionner le repertoire de destination")))
                return false;
        }
        bool existe = false;
        for (const QString &n : noms)
            existe = existe || QFileInfo::exists(QDir(destination).filePath(n));
        if (!existe)
            break;
        const int rep = Question(QStringLiteral("Fichier existants"),
                                 QStringLiteral("Il existe déjà des fichiers d'export portant le même nom, voulez vous les écraser ?"),
                                 true, true);
        if (rep == mrOui)
            break;
        if (rep != mrNon || !dossier.isEmpty())
            return false;
    }
    // Names are not made free here, so existing files of the same names are replaced.
    if (!EcrireExportComptable(o, drivers.drivers[static_cast<size_t>(i)], destination, false, r, &e)) {
        MessageErreur(r.message, QStringLiteral("Export comptable"));
        return false;
    }
    return true;
}

bool EnvoyerComptabilite(const OptionsExportComptable &o, const DriversExport &drivers, ResultatExport &r)
{
    r = {};
    // Without a send callback, nothing is built or asked.
    if (!envoi())
        return false;
    EcrituresExport e;
    QStringList noms;
    const int i = preparerExport(o, drivers, -1, e, noms);
    if (i < 0)
        return false;
    // Always the company's export folder, with free names, so an earlier file is never replaced.
    const QString dossier = DevelopperChemin(Entreprise().Data.RepertoireExportComptable);
    if (!EcrireExportComptable(o, drivers.drivers[static_cast<size_t>(i)], dossier, true, r, &e)) {
        MessageErreur(r.message, QStringLiteral("Export comptable"));
        return false;
    }
    // When there is nothing to transfer, no file is written and nothing is sent, yet this counts
    // as success.
    if (r.fichiers.isEmpty())
        return true;
    const QString texte = o.ventes && o.reglements ? QStringLiteral("Voici en pièce jointe les journaux comptables")
                          : o.ventes               ? QStringLiteral("Voici en pièce jointe le journal de vente")
                                                   : QStringLiteral("Voici en pièce jointe le journal des règlements");
    return envoi()(QStringLiteral("Comptabilité de la société ") + Entreprise().Data.RaisonSociale, texte, r.fichiers);
}

void DefinirEnvoiExportComptable(EnvoiExportComptable e)
{
    envoi() = std::move(e);
}

bool EnvoiExportComptableDisponible()
{
    // True once a send callback has been set.
    return static_cast<bool>(envoi());
}
