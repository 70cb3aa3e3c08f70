// The accounting export: compta drivers, compta export.
#include "app/cli/Cli.h"

#include "accounting/Drivers.h"
#include "accounting/ExportComptable.h"
#include "app/Parametres.h"
#include "common/Nombres.h"
#include "company/Client.h"
#include "company/Entreprise.h"
#include "company/ListesReference.h"
#include "documents/Facture.h"
#include "storage/DataMod.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>

namespace {

// A --drivers FICHIER option replaces the default drivers file found in the application's
// parameters folder.
DriversExport lireDrivers(const OptionsCli &options)
{
    const QString fichier = options.contient(QStringLiteral("drivers"))
                                ? options.valeur(QStringLiteral("drivers"))
                                : FichierDriversExport(TParametresApplication::DossierParametres());
    return ChargerDrivers(fichier);
}

// Sens is "D" when Debit is set and "C" otherwise. The amount is written as a double, and dates
// use their SQL text form.
QJsonObject ecritureJson(const StructLigneExport &e)
{
    return {{QStringLiteral("id"), e.id},
            {QStringLiteral("Date"), e.Date.toSqlText()},
            {QStringLiteral("Journal"), e.Journal},
            {QStringLiteral("NoCompte"), e.NoCompte},
            {QStringLiteral("NoCompteAuxiliaire"), e.NoCompteAuxiliaire},
            {QStringLiteral("LibelleCompte"), e.LibelleCompte},
            {QStringLiteral("NomCompteAuxiliaire"), e.NomCompteAuxiliaire},
            {QStringLiteral("NomClient"), e.NomClient},
            {QStringLiteral("Libelle"), e.Libelle},
            {QStringLiteral("LibelleCompteComplet"), e.LibelleCompteComplet},
            {QStringLiteral("Sens"), e.Debit ? QStringLiteral("D") : QStringLiteral("C")},
            {QStringLiteral("Montant"), e.Montant.toDouble()},
            {QStringLiteral("Piece"), e.Piece},
            {QStringLiteral("Reference"), e.Reference},
            {QStringLiteral("Initiales"), e.Initiales},
            {QStringLiteral("CodeTVA"), e.CodeTVA}};
}

// Each group becomes one piece holding its entries. Equilibre is the negation of Desequilibre, so
// true means the piece balances.
QJsonArray groupesJson(const ArrayArrayEcriture &groupes)
{
    QJsonArray t;
    for (const auto &g : groupes) {
        QJsonArray lignes;
        for (const auto &e : g.Ecritures)
            lignes.append(ecritureJson(e));
        t.append(QJsonObject{{QStringLiteral("Piece"), g.Piece},
                             {QStringLiteral("Date"), g.Date.toSqlText()},
                             {QStringLiteral("Equilibre"), !g.Desequilibre()},
                             {QStringLiteral("Ecritures"), lignes}});
    }
    return t;
}

// Negative field widths left-align and pad: for example, account 411 is padded to 10 characters.
// The final two-string arg call fills %4 and %5 together with the sense and the formatted amount.
QString groupesTexte(const QString &titre, const ArrayArrayEcriture &groupes)
{
    QString t = titre + QStringLiteral(" : %1 pièce(s)\n").arg(groupes.size());
    for (const auto &g : groupes) {
        t += QStringLiteral("  %1  %2%3\n").arg(DateTexte(g.Date), g.Piece, g.Desequilibre() ? QStringLiteral("  (déséquilibrée)") : QString());
        for (const auto &e : g.Ecritures)
            t += QStringLiteral("    %1 %2  %3  %4 %5\n")
                     .arg(e.NoCompte, -10)
                     .arg(e.NoCompteAuxiliaire, -10)
                     .arg(e.Libelle, -40)
                     .arg(e.Debit ? QStringLiteral("D") : QStringLiteral("C"), MontantTexte(e.Montant));
    }
    return t;
}

// The single positional is the word "drivers" itself. cmdCompta only routes here when no flag was
// given.
int cmdDrivers(const ContexteCli &ctx, const OptionsCli &options)
{
    if (options.positionnels.size() != 1)
        return ErreurUsage(QStringLiteral("usage : quillet-cli compta drivers [--drivers FICHIER]"));
    const DriversExport d = lireDrivers(options);
    if (ctx.json) {
        QJsonArray drivers;
        for (const auto &p : d.drivers)
            drivers.append(QJsonObject{{QStringLiteral("Titre"), p.Titre},
                                       {QStringLiteral("Extension"), p.Extension},
                                       {QStringLiteral("NbColonnes"), p.NbColonnes}});
        // Refused drivers are reported alongside the accepted ones, so a bad entry in the file is
        // visible rather than silently missing.
        SortieJson({{QStringLiteral("drivers"), drivers}, {QStringLiteral("refuses"), QJsonArray::fromStringList(d.refuses)}});
        return 0;
    }
    QString t;
    for (const auto &p : d.drivers)
        t += p.Titre + QLatin1Char('\n');
    for (const auto &r : d.refuses)
        t += QStringLiteral("écarté : ") + r + QLatin1Char('\n');
    SortieTexte(t.isEmpty() ? QStringLiteral("aucun format d'export") : t);
    return 0;
}

int cmdExport(const ContexteCli &ctx, const OptionsCli &options, const QStringList &drapeaux)
{
    const QString usage = QStringLiteral(
        "usage : quillet-cli compta export DOSSIER [--from D] [--to D] [--sans-periode] [--tous] [--ventes|--reglements] "
        "[--client CODE] [--documents N,N] [--echeances ID,ID] [--driver TITRE] [--drivers FICHIER] (--dry-run | --sortie DOSSIER)");
    // The two positionals are "export" and the dossier path.
    if (options.positionnels.size() != 2)
        return ErreurUsage(usage);
    const bool essai = drapeaux.contains(QStringLiteral("dry-run"));
    // Exactly one of --dry-run and --sortie is required. Both given, or neither, makes the two
    // sides equal and leads to the usage message.
    if (essai == options.contient(QStringLiteral("sortie")))
        return ErreurUsage(usage);
    // With neither flag, both journals are exported, because o.ventes and o.reglements below both
    // default to true.
    if (drapeaux.contains(QStringLiteral("ventes")) && drapeaux.contains(QStringLiteral("reglements")))
        return ErreurUsage(QStringLiteral("--ventes et --reglements s'excluent : sans l'un ni l'autre, les deux journaux sont exportés."));
    const QString sortie = options.valeur(QStringLiteral("sortie"));
    // sortie is empty in a dry run, so the folder check applies only to a real export.
    if (!essai && !QFileInfo(sortie).isDir())
        return ErreurUsage(QStringLiteral("le dossier de sortie « %1 » n'existe pas.").arg(sortie));

    OptionsExportComptable o;
    o.periode = !drapeaux.contains(QStringLiteral("sans-periode"));
    o.tous = drapeaux.contains(QStringLiteral("tous"));
    o.ventes = !drapeaux.contains(QStringLiteral("reglements"));
    o.reglements = !drapeaux.contains(QStringLiteral("ventes"));
    TDateTime from;
    TDateTime to;
    // Both dates and the drivers file are read before the dossier is opened, so a bad date fails
    // without touching it. The dates are applied only after the defaults are computed.
    for (const auto &[nom, date] : {std::pair{QStringLiteral("from"), &from}, std::pair{QStringLiteral("to"), &to}}) {
        if (options.contient(nom) && !LireDateCli(options.valeur(nom), *date))
            return ErreurUsage(QStringLiteral("date illisible pour --%1 : « %2 » (attendu AAAA-MM-JJ ou JJ/MM/AAAA).")
                                   .arg(nom, options.valeur(nom)));
    }
    const DriversExport drivers = lireDrivers(options);

    if (const int r = OuvrirDossierAJour(options.positionnels[1]))
        return r;
    const FermetureDossier fermeture;
    ChargerListeTVA();
    ChargerListeModeReglement();
    ChargerListePosteComptable();

    // The default period needs the open dossier. Each bound is then replaced separately: with
    // --from alone, fin keeps its default.
    PeriodeExportParDefaut(o.debut, o.fin);
    if (options.contient(QStringLiteral("from")))
        o.debut = from;
    if (options.contient(QStringLiteral("to")))
        o.fin = to;

    int indexDriver = -1;
    if (options.contient(QStringLiteral("driver"))) {
        indexDriver = IndexDriver(drivers, options.valeur(QStringLiteral("driver")));
    } else {
        indexDriver = DriverExportParDefaut(drivers);
    }
    // A negative index covers both an unknown --driver title and no default being found. The
    // message lists every available title so the user can pick one.
    if (indexDriver < 0)
        return ErreurUsage(QStringLiteral("format d'export %1 : choisissez-en un avec --driver parmi :\n%2")
                               .arg(options.contient(QStringLiteral("driver")) ? QStringLiteral("inconnu « %1 »").arg(options.valeur(QStringLiteral("driver")))
                                                                                 : QStringLiteral("non choisi"),
                                    TitresDrivers(drivers).join(QLatin1Char('\n'))));
    const StructDriverExport &driver = drivers.drivers[static_cast<size_t>(indexDriver)];

    if (options.contient(QStringLiteral("client"))) {
        const auto c = RecupererClient(options.valeur(QStringLiteral("client")));
        if (!c)
            return ErreurUsage(QStringLiteral("client introuvable : « %1 ».").arg(options.valeur(QStringLiteral("client"))));
        // The client filter is stored in DataMod's shared state, not in o.
        DataMod().IdFiltreClient = c->Data.Id;
    }
    if (options.contient(QStringLiteral("documents"))) {
        o.selectionDocuments = true;
        // Document numbers are resolved to Ids now, and empty items between commas are skipped.
        // One unknown number stops the command before anything is built or exported.
        for (const QString &n : options.valeur(QStringLiteral("documents")).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const auto f = RecupererFacture(n.trimmed());
            if (!f)
                return ErreurUsage(QStringLiteral("document introuvable : « %1 ».").arg(n.trimmed()));
            o.documents << f->Data.Id;
        }
    }
    if (options.contient(QStringLiteral("echeances"))) {
        o.selectionEcheances = true;
        // Due-date ids are only parsed as integers here; unlike documents, they are not looked up.
        for (const QString &n : options.valeur(QStringLiteral("echeances")).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            bool ok = false;
            const qint64 id = n.trimmed().toLongLong(&ok);
            if (!ok)
                return ErreurUsage(QStringLiteral("identifiant d'échéance illisible : « %1 ».").arg(n));
            o.echeances << id;
        }
    }

    // In a dry run, only the sales entries are grouped. The anomalies combine those found while
    // building the entries, any file-name error, and every entry without an account.
    if (essai) {
        EcrituresExport e = ConstruireEcrituresExport(o);
        RegrouperEcritures(e.ventes);
        QString erreur;
        const QStringList noms = NomsFichiersExport(driver, o, &erreur);
        QStringList anomalies = e.anomalies;
        if (!erreur.isEmpty())
            anomalies << erreur;
        for (const QString &s : EcrituresSansCompte(e.ventes) + EcrituresSansCompte(e.reglements))
            anomalies << QStringLiteral("Sans compte comptable, l'export sera refusé : ") + s;
        QStringList fichiers = noms;
        // When two names come back, the first belongs to sales and the second to payments. They
        // are filtered by the journals chosen: with --ventes, only the first is shown.
        if (noms.size() == 2) {
            fichiers.clear();
            if (o.ventes)
                fichiers << noms[0];
            if (o.reglements)
                fichiers << noms[1];
        }
        if (ctx.json) {
            QJsonObject r{{QStringLiteral("driver"), driver.Titre},
                          {QStringLiteral("fichiers"), QJsonArray::fromStringList(fichiers)},
                          {QStringLiteral("anomalies"), QJsonArray::fromStringList(anomalies)}};
            // periode is JSON null under --sans-periode.
            r.insert(QStringLiteral("periode"), o.periode ? QJsonValue(QJsonObject{{QStringLiteral("debut"), o.debut.toSqlText()},
                                                                                   {QStringLiteral("fin"), o.fin.toSqlText()}})
                                                          : QJsonValue());
            if (o.ventes)
                r.insert(QStringLiteral("ventes"), groupesJson(e.ventes));
            if (o.reglements)
                r.insert(QStringLiteral("reglements"), groupesJson(e.reglements));
            SortieJson(r);
        } else {
            QString t = QStringLiteral("format : %1\nfichiers : %2\n").arg(driver.Titre, fichiers.join(QStringLiteral(", ")));
            if (o.ventes)
                t += groupesTexte(QStringLiteral("Ventes"), e.ventes);
            if (o.reglements)
                t += groupesTexte(QStringLiteral("Règlements"), e.reglements);
            for (const QString &a : anomalies)
                t += QStringLiteral("anomalie : ") + a + QLatin1Char('\n');
            SortieTexte(t);
        }
        return 0;
    }

    ResultatExport r;
    const bool ok = ExporterComptabilite(o, drivers, indexDriver, sortie, r);
    // An unanswered question takes priority over the result: it is reported with CodeSansReponse
    // even when the export returned true.
    if (QuestionSansReponse()) {
        ErreurEchec(QStringLiteral("question sans réponse : relancez avec --yes ou --no. Rien n'a été exporté."));
        return CodeSansReponse;
    }
    if (!ok)
        return r.message.isEmpty() ? ErreurEchec(QStringLiteral("export abandonné : rien n'a été exporté.")) : 1;
    if (ctx.json) {
        SortieJson({{QStringLiteral("driver"), driver.Titre},
                    {QStringLiteral("fichiers"), QJsonArray::fromStringList(r.fichiers)},
                    {QStringLiteral("documents"), r.documents},
                    {QStringLiteral("echeances"), r.echeances},
                    {QStringLiteral("message"), r.message}});
    } else {
        // When no file was written, the export's message is shown on its own.
        SortieTexte(r.fichiers.isEmpty() ? r.message
                                         : QStringLiteral("%1 document(s) et %2 règlement(s) exportés et verrouillés :\n%3")
                                               .arg(r.documents)
                                               .arg(r.echeances)
                                               .arg(r.fichiers.join(QLatin1Char('\n'))));
    }
    return 0;
}

int cmdCompta(const ContexteCli &ctx)
{
    // These flags take no value. They are removed before LireOptions, which therefore only sees
    // the valued options and the positionals.
    static const QStringList drapeauxConnus = {QStringLiteral("sans-periode"), QStringLiteral("tous"), QStringLiteral("ventes"),
                                               QStringLiteral("reglements"), QStringLiteral("dry-run")};
    QStringList arguments;
    QStringList drapeaux;
    for (const QString &a : ctx.arguments) {
        // Only the listed names are treated as flags; any other "--" argument goes to LireOptions.
        if (a.startsWith(QStringLiteral("--")) && drapeauxConnus.contains(a.mid(2)))
            drapeaux << a.mid(2);
        else
            arguments << a;
    }
    OptionsCli options;
    if (!LireOptions(arguments,
                     {QStringLiteral("from"), QStringLiteral("to"), QStringLiteral("client"), QStringLiteral("documents"),
                      QStringLiteral("echeances"), QStringLiteral("driver"), QStringLiteral("drivers"), QStringLiteral("sortie")},
                     options))
        return 2;
    const QString action = options.positionnels.value(0);
    // drivers accepts none of the flags: "compta drivers --dry-run" falls through to the usage
    // message.
    if (action == QLatin1String("drivers") && drapeaux.isEmpty())
        return cmdDrivers(ctx, options);
    if (action == QLatin1String("export"))
        return cmdExport(ctx, options, drapeaux);
    return ErreurUsage(QStringLiteral("usage : quillet-cli compta drivers [--drivers FICHIER] | compta export DOSSIER ..."));
}

// Runs at static initialisation to register "compta"; the bool only triggers the call.
const bool enregistre = [] {
    EnregistrerCommande(
        {QStringLiteral("compta"), QStringLiteral("compta drivers|export ..."),
         QStringLiteral("formats d'export et export comptable des ventes et des règlements"),
         QStringLiteral("compta drivers [--drivers FICHIER]\n"
                        "        les formats d'export dans l'ordre du fichier, et ceux écartés avec la raison\n"
                        "        (--json : drivers, refuses)\n"
                        "compta export DOSSIER [--from D] [--to D] [--sans-periode] [--tous] [--ventes|--reglements]\n"
                        "        [--client CODE] [--documents N,N] [--echeances ID,ID] [--driver TITRE]\n"
                        "        [--drivers FICHIER] (--dry-run | --sortie DOSSIER)\n"
                        "        période par défaut : du dernier export (ou du début de l'exercice) à aujourd'hui ;\n"
                        "        seuls les éléments non transférés sauf --tous. --dry-run ne change rien et montre\n"
                        "        les pièces, les écritures, les anomalies et les noms de fichiers ; --sortie écrit\n"
                        "        les journaux et verrouille ce qu'ils contiennent (questions : --yes)."),
         cmdCompta});
    return true;
}();

} // namespace
