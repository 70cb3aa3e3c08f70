// The event journal: journal (read over a period), journal add (a free entry).
#include "app/cli/Cli.h"

#include "common/Nombres.h"
#include "documents/GrilleJournal.h"
#include "listio/EcrivainTableur.h"
#include "storage/DataMod.h"
#include "storage/EnregistrementJson.h"
#include "storage/ErreurSQL.h"

#include <QJsonArray>

namespace {

QString ligneTexte(const RDataEvenement &d)
{
    // An event without a document date gets a run of spaces in its place instead, so the piece and
    // description columns keep their position in the text output.
    const QString dateFacture = d.DateFacture.isZero() ? QStringLiteral("          ") : DateTexte(d.DateFacture);
    return QStringLiteral("%1  %2  %3  %4\n").arg(DateTexte(d.Date), dateFacture, d.Piece, d.Description);
}

// Serves both forms of the command: reading the journal over an optional period (text or JSON,
// plus an optional spreadsheet) and adding a free entry. Returns 0 on success and 2 when the
// options cannot be read; otherwise it returns the code given by ErreurUsage or ErreurEchec.
int cmdJournal(const ContexteCli &ctx)
{
    const QString usage = QStringLiteral("usage : quillet-cli journal DOSSIER [--from DATE] [--to DATE] | "
                                         "journal add DOSSIER --piece TEXTE --description TEXTE | journal DOSSIER [--from --to] --xlsx FICHIER");
    OptionsCli options;
    if (!LireOptions(ctx.arguments, {QStringLiteral("from"), QStringLiteral("to"), QStringLiteral("piece"),
                                     QStringLiteral("description"), QStringLiteral("xlsx")},
                     options))
        return 2;
    const QStringList &p = options.positionnels;
    // "add" counts only as the first of exactly two positionals. So "journal add" alone is a read
    // of a dossier named "add".
    const bool ajout = p.size() == 2 && p[0] == QLatin1String("add");
    if (!ajout && p.size() != 1)
        return ErreurUsage(usage);
    // The dossier is the last positional in both forms.
    const QString chemin = p.last();

    TDateTime debut;
    TDateTime fin;
    if (ajout) {
        // The period and export options belong only to reading, so giving them with add is a usage
        // error.
        if (options.contient(QStringLiteral("from")) || options.contient(QStringLiteral("to"))
            || options.contient(QStringLiteral("xlsx")))
            return ErreurUsage(usage);
        // --piece only has to be present and may be empty. The description must hold some
        // non-blank text.
        if (!options.contient(QStringLiteral("piece")) || options.valeur(QStringLiteral("description")).trimmed().isEmpty())
            return ErreurUsage(QStringLiteral("journal add attend --piece et une --description non vide."));
    } else {
        if (options.contient(QStringLiteral("piece")) || options.contient(QStringLiteral("description")))
            return ErreurUsage(usage);
        // Each pair binds an option name to the date it fills. A bound that is not given keeps its
        // default TDateTime when passed to RecupererEvenements.
        for (const auto &[nom, date] : {std::pair{QStringLiteral("from"), &debut}, std::pair{QStringLiteral("to"), &fin}}) {
            if (options.contient(nom) && !LireDateCli(options.valeur(nom), *date))
                return ErreurUsage(QStringLiteral("date illisible pour --%1 : « %2 » (attendu AAAA-MM-JJ ou JJ/MM/AAAA).")
                                       .arg(nom, options.valeur(nom)));
        }
    }

    // Every check above runs before the dossier is opened, so a malformed command never opens it.
    // A non-zero result from opening is returned unchanged.
    if (const int r = OuvrirDossierAJour(chemin))
        return r;
    // Kept alive to the end of the function, across every return below.
    const FermetureDossier fermeture;

    if (ajout) {
        if (!AddJournalEvenement(options.valeur(QStringLiteral("piece")), options.valeur(QStringLiteral("description"))))
            return ErreurEchec(QStringLiteral("l'évènement n'a pas été enregistré (voir Debug.txt)."));
        // The id is read straight after the insert, before any other statement on the connection.
        const qint64 id = DataMod().DernierIdInsere();
        if (ctx.json) {
            // In JSON the stored row is read back. If it cannot be loaded, only its id is printed.
            const auto e = TEvenement::ChargerUn(ClauseSQL(QStringLiteral("Select * from EVENEMENT where Id = ?"), {id}));
            SortieJson(e ? EnregistrementEnJson(e->Data, TEvenement::Colonnes()) : QJsonObject{{QStringLiteral("Id"), id}});
        } else {
            SortieTexte(QStringLiteral("évènement %1 enregistré.").arg(id));
        }
        return 0;
    }

    ArrayEvenement evenements;
    // A SQL error while reading is turned into a failure message instead of escaping the command.
    try {
        evenements = RecupererEvenements(debut, fin);
    } catch (const ErreurSQL &e) {
        return ErreurEchec(QStringLiteral("le journal n'a pas pu être lu : %1").arg(e.message()));
    }
    if (ctx.json) {
        QJsonArray t;
        for (const auto &e : evenements)
            t.append(EnregistrementEnJson(e->Data, TEvenement::Colonnes()));
        SortieJson({{QStringLiteral("evenements"), t}});
    } else {
        QString t;
        for (const auto &e : evenements)
            t += ligneTexte(e->Data);
        SortieTexte(t.isEmpty() ? QStringLiteral("aucun évènement") : t);
    }
    // The spreadsheet is written after the listing has been printed. So a file that cannot be
    // written still leaves the listing on output, and only the return code reports the failure.
    if (options.contient(QStringLiteral("xlsx"))) {
        TModeleGrille grille(ColonnesJournal());
        // The events are moved into the grid here and are not used after this line.
        RemplirJournal(grille, std::move(evenements));
        EcrivainTableur ecrivain(grille, QStringLiteral("Liste des évènements"));
        if (!ecrivain.EcrireFichier(options.valeur(QStringLiteral("xlsx"))))
            return ErreurEchec(ecrivain.errorString());
    }
    return 0;
}

// Runs once during static initialisation to register the command. The flag itself exists only to
// hold the lambda's result.
const bool enregistre = [] {
    EnregistrerCommande({QStringLiteral("journal"), QStringLiteral("journal [add] DOSSIER ..."),
                         QStringLiteral("lit le journal des évènements ou y ajoute une entrée"),
                         QStringLiteral("journal DOSSIER [--from DATE] [--to DATE]\n"
                                        "        les entrées datées dans la période (bornes comprises), de la plus\n"
                                        "        ancienne à la plus récente ; DATE en AAAA-MM-JJ ou JJ/MM/AAAA.\n"
                                        "        Texte : date, date de la pièce, pièce, description. Avec --xlsx,\n"
                                        "        les mêmes lignes écrites aussi en classeur « Liste des évènements ».\n"
                                        "journal add DOSSIER --piece TEXTE --description TEXTE\n"
                                        "        une entrée libre datée d'aujourd'hui, sans document (opérations\n"
                                        "        par lot des scripts)"),
                         cmdJournal});
    return true;
}();

} // namespace
