// "editions": the grouped editions of a type, state and period or number range.
#include "app/cli/Cli.h"

#include "company/Client.h"
#include "company/ListesReference.h"
#include "printing/EditionsGroupees.h"
#include "storage/DataMod.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QProcess>
#include <QStandardPaths>

namespace {

// Reads the options and checks every rule that needs no dossier. Then it opens the dossier, edits
// the documents and may print them. It returns 0 on success; 1 when nothing is found or a file
// failed; 2 or ErreurUsage's code on bad arguments; or CodeSansReponse when a question is left
// open.
int cmdEditions(const ContexteCli &ctx)
{
    const QString usage = QStringLiteral(
        "usage : quillet-cli editions DOSSIER (DESTINATION | --imprimer [--imprimante NOM]) "
        "--type factures|devis|acomptes|avoirs [--etat valides|brouillons] "
        "(--from AAAA-MM-JJ --to AAAA-MM-JJ | --numero-debut N --numero-fin N) [--client CODE]");
    // --imprimer takes no value, so it is removed by hand before LireOptions reads the named
    // options.
    bool imprimer = false;
    QStringList reste;
    for (const QString &a : ctx.arguments) {
        if (a == QLatin1String("--imprimer"))
            imprimer = true;
        else
            reste << a;
    }
    OptionsCli o;
    if (!LireOptions(reste, {QStringLiteral("type"), QStringLiteral("etat"), QStringLiteral("from"), QStringLiteral("to"),
                             QStringLiteral("numero-debut"), QStringLiteral("numero-fin"), QStringLiteral("client"),
                             QStringLiteral("imprimante")},
                     o))
        return 2;
    // With --imprimer the only positional argument is DOSSIER; otherwise both DOSSIER and
    // DESTINATION are needed. So "editions D out --imprimer" is a usage error.
    if (o.positionnels.size() != (imprimer ? 1 : 2))
        return ErreurUsage(usage);
    // Maps each --type word to the code stored in choix.typeFacture. An absent or unknown type is
    // a usage error.
    static const QMap<QString, int> types{{QStringLiteral("factures"), 2}, {QStringLiteral("devis"), 1},
                                          {QStringLiteral("acomptes"), 4}, {QStringLiteral("avoirs"), 24}};
    if (!types.contains(o.valeur(QStringLiteral("type"))))
        return ErreurUsage(usage);
    ChoixEditionGroupee choix;
    choix.typeFacture = types.value(o.valeur(QStringLiteral("type")));
    // Without --etat, the edition takes validated documents.
    const QString etat = o.contient(QStringLiteral("etat")) ? o.valeur(QStringLiteral("etat")) : QStringLiteral("valides");
    if (etat != QLatin1String("valides") && etat != QLatin1String("brouillons"))
        return ErreurUsage(usage);
    // The codes 4 and 24, which the map gives to acomptes and avoirs, accept only the validated
    // state.
    if (etat == QLatin1String("brouillons") && (choix.typeFacture == 4 || choix.typeFacture == 24))
        return ErreurUsage(QStringLiteral("les factures d'acompte et les avoirs n'ont que l'état « valides »."));
    choix.etatFacture = etat == QLatin1String("valides") ? 54 : 1;
    const bool dates = o.contient(QStringLiteral("from")) || o.contient(QStringLiteral("to"));
    const bool numeros = o.contient(QStringLiteral("numero-debut")) || o.contient(QStringLiteral("numero-fin"));
    // Exactly one kind of range must be given: dates alone or numbers alone. For example, --from
    // with --numero-fin sets both flags true and is refused, and so is giving neither.
    if (dates == numeros)
        return ErreurUsage(usage);
    choix.parDates = dates;
    if (dates) {
        // Both bounds are parsed. If either is not an AAAA-MM-JJ date, the command stops before
        // the dossier is opened.
        if (!LireDateCli(o.valeur(QStringLiteral("from")), choix.dateDebut) || !LireDateCli(o.valeur(QStringLiteral("to")), choix.dateFin))
            return ErreurUsage(QStringLiteral("--from et --to attendent des dates AAAA-MM-JJ."));
    } else {
        // The numbers are stored as text and not checked. As the help says, they are compared as
        // strings.
        choix.numeroDebut = o.valeur(QStringLiteral("numero-debut"));
        choix.numeroFin = o.valeur(QStringLiteral("numero-fin"));
    }
    QString lp;
    if (imprimer) {
        // lp is looked up before the dossier is opened, so a machine with no print service fails
        // without touching the dossier.
        lp = QStandardPaths::findExecutable(QStringLiteral("lp"));
        if (lp.isEmpty())
            return ErreurEchec(QStringLiteral("aucune imprimante n'est disponible (pas de service d'impression)."));
    }

    if (const int r = OuvrirDossierAJour(o.positionnels[0]))
        return r;
    // Created only once the dossier is open and kept until return, so every later return leaves
    // with it in scope.
    const FermetureDossier fermeture;
    // The reference lists are loaded before any document is read.
    ChargerListeTVA();
    ChargerListeModeReglement();
    ChargerListeBanque();
    if (o.contient(QStringLiteral("client"))) {
        const auto c = RecupererClient(o.valeur(QStringLiteral("client")));
        if (!c)
            return ErreurUsage(QStringLiteral("client introuvable « %1 ».").arg(o.valeur(QStringLiteral("client"))));
        // The client filter is set on the shared DataMod, not in choix. An unknown client code
        // stops the command before any edition.
        DataMod().IdFiltreClient = c->Data.Id;
    }
    // A false result means there was nothing to edit or a confirmation went unanswered. In the
    // second case CodeSansReponse is returned, so the command can be run again with --yes or --no.
    if (!VerifierEditionGroupee(choix)) {
        if (QuestionSansReponse())
            return CodeSansReponse;
        return 1;
    }
    // When printing, the files go to DossierImpressionGroupee for the type; otherwise they go to
    // DESTINATION.
    const QString dossier = imprimer ? DossierImpressionGroupee(choix.typeFacture) : o.positionnels[1];
    const ResultatEditionGroupee r = EditerGroupe(choix, dossier);
    // A copy is taken because print failures are added to the edition's own failures.
    QStringList echecs = r.echecs;
    if (imprimer) {
        for (const QString &fichier : r.fichiers) {
            QStringList arguments;
            if (o.contient(QStringLiteral("imprimante")))
                arguments << QStringLiteral("-d") << o.valeur(QStringLiteral("imprimante"));
            // "--" ends lp's options, so a file name that starts with a dash is still read as a
            // file.
            arguments << QStringLiteral("--") << fichier;
            QProcess p;
            p.start(lp, arguments);
            // Each file gets up to 60 seconds. A timeout, a crash or a non-zero exit adds that
            // file to echecs, and the loop goes on with the next one.
            if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
                echecs << fichier;
        }
    }
    // Text mode lists only the written files; failures show only through the exit code.
    if (ctx.json)
        SortieJson({{QStringLiteral("fichiers"), QJsonArray::fromStringList(r.fichiers)},
                    {QStringLiteral("echecs"), QJsonArray::fromStringList(echecs)}});
    else
        for (const QString &f : r.fichiers)
            SortieTexte(f);
    return echecs.isEmpty() ? 0 : 1;
}

// Runs while this file's statics are initialized and registers the command. The bool exists only
// to give the lambda a place to run.
const bool enregistre = [] {
    EnregistrerCommande({QStringLiteral("editions"), QStringLiteral("editions DOSSIER (DESTINATION | --imprimer) --type T ..."),
                         QStringLiteral("édite en PDF (ou imprime) tous les documents d'un type et d'un état"),
                         QStringLiteral("editions DOSSIER (DESTINATION | --imprimer [--imprimante NOM])\n"
                                        "        --type factures|devis|acomptes|avoirs [--etat valides|brouillons]\n"
                                        "        (--from AAAA-MM-JJ --to AAAA-MM-JJ | --numero-debut N --numero-fin N)\n"
                                        "        [--client CODE]\n"
                                        "        chaque document dans DESTINATION (créé s'il manque) sous « Numero-Nom.pdf »,\n"
                                        "        par date puis numéro ; les numéros se comparent comme des textes. Avec\n"
                                        "        --imprimer, les fichiers vont dans le dossier des éditions et sont\n"
                                        "        imprimés. Plusieurs documents : question répondue par --yes ou --no.\n"
                                        "        Affiche les fichiers écrits (--json {\"fichiers\", \"echecs\"}) ; code 1\n"
                                        "        quand rien n'est trouvé ou qu'un fichier a échoué."),
                         cmdEditions});
    return true;
}();

} // namespace
