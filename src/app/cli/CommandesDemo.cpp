// The demonstration dossier: demo.
#include "app/cli/Cli.h"

#include "app/Demo.h"
#include "storage/DataMod.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QDir>
#include <QJsonArray>
#include <cstdio>
#include <unistd.h>

namespace {

// An absent option leaves valeur at its default and counts as success. A non-integer or a value
// below minimum prints the usage error itself and returns false; for example, --clients 0 fails
// its minimum of 1.
bool lireEntier(const OptionsCli &options, const QString &nom, qint64 minimum, qint64 &valeur)
{
    if (!options.contient(nom))
        return true;
    bool ok = false;
    const qint64 v = options.valeur(nom).toLongLong(&ok);
    if (!ok || v < minimum) {
        ErreurUsage(QStringLiteral("--%1 attend un nombre entier au moins égal à %2.").arg(nom).arg(minimum));
        return false;
    }
    valeur = v;
    return true;
}

int cmdDemo(const ContexteCli &ctx)
{
    OptionsCli options;
    if (!LireOptions(ctx.arguments,
                     {QStringLiteral("clients"), QStringLiteral("articles"), QStringLiteral("documents"), QStringLiteral("years"),
                      QStringLiteral("seed"), QStringLiteral("date")},
                     options))
        return 2;
    if (options.positionnels.size() != 1)
        return ErreurUsage(QStringLiteral("usage : quillet-cli demo DOSSIER [--clients N] [--articles N] [--documents N] "
                                          "[--years A] [--seed S] [--date AAAA-MM-JJ]"));
    OptionsDemo o;
    // The values are read as qint64 so that oversized inputs can be bounded before they are
    // narrowed to int.
    qint64 clients = o.clients, articles = o.articles, documents = o.documents, annees = o.annees;
    qint64 graine = static_cast<qint64>(o.graine);
    if (!lireEntier(options, QStringLiteral("clients"), 1, clients) || !lireEntier(options, QStringLiteral("articles"), 1, articles)
        || !lireEntier(options, QStringLiteral("documents"), 0, documents) || !lireEntier(options, QStringLiteral("years"), 1, annees)
        || !lireEntier(options, QStringLiteral("seed"), 0, graine))
        return 2;
    // These upper bounds are checked before the casts below, so each value fits in an int.
    if (clients > 1000000 || articles > 100000 || documents > 10000000 || annees > 50)
        return ErreurUsage(QStringLiteral("au plus 1 000 000 clients, 100 000 articles, 10 000 000 documents et 50 années."));
    o.clients = static_cast<int>(clients);
    o.articles = static_cast<int>(articles);
    o.documents = static_cast<int>(documents);
    o.annees = static_cast<int>(annees);
    o.graine = static_cast<quint64>(graine);
    if (options.contient(QStringLiteral("date"))) {
        // The date format is strict: a single-digit month or day does not match "yyyy-MM-dd" and
        // is refused. Without --date, o.fin keeps its default.
        o.fin = QDate::fromString(options.valeur(QStringLiteral("date")), QStringLiteral("yyyy-MM-dd"));
        if (!o.fin.isValid())
            return ErreurUsage(QStringLiteral("--date attend une date AAAA-MM-JJ."));
    }
    const QString chemin = options.positionnels[0];
    // An existing file is refused, and the parent folder must already exist, so the demo only ever
    // creates a new file.
    if (QFileInfo::exists(chemin))
        return ErreurUsage(QStringLiteral("le fichier « %1 » existe déjà ; rien n'a été écrit.").arg(chemin));
    if (!QFileInfo(chemin).absoluteDir().exists())
        return ErreurUsage(QStringLiteral("le dossier « %1 » n'existe pas.").arg(QFileInfo(chemin).absolutePath()));

    // Progress on a terminal only, one percent at a time.
    const bool terminal = !ctx.json && isatty(fileno(stderr));
    int dernierPourcent = -1;
    const auto progression = [&](int faits, int total) {
        if (!terminal || total <= 0)
            return;
        // 100LL keeps the product in 64 bits. For example, 150 of 300 documents gives 50. Repeated
        // percentages are skipped, and \r redraws the same terminal line.
        const int pourcent = static_cast<int>(100LL * faits / total);
        if (pourcent == dernierPourcent)
            return;
        dernierPourcent = pourcent;
        std::fprintf(stderr, "\rdocuments : %d / %d (%d %%)", faits, total, pourcent);
        std::fflush(stderr);
    };

    QElapsedTimer chrono;
    chrono.start();
    BilanDemo bilan;
    QString erreur;
    const bool ok = CreerDossierDemo(chemin, o, bilan, erreur, progression);
    // The closing newline is written only if at least one progress line was printed.
    if (terminal && dernierPourcent >= 0)
        std::fprintf(stderr, "\n");
    // The connection is closed whether or not creation succeeded, before any result is reported.
    DataMod().Deconnecter();
    if (!ok)
        return ErreurEchec(erreur);
    const double secondes = static_cast<double>(chrono.elapsed()) / 1000.0;
    // Incidents go to standard error in both modes, and the JSON output also lists them.
    for (const QString &i : bilan.incidents)
        std::fprintf(stderr, "%s\n", qUtf8Printable(QStringLiteral("incident : ") + i));
    if (ctx.json) {
        SortieJson({{QStringLiteral("dossier"), chemin},
                    {QStringLiteral("clients"), bilan.clients},
                    {QStringLiteral("articles"), bilan.articles},
                    {QStringLiteral("documents"), bilan.documents},
                    {QStringLiteral("devis"), bilan.devis},
                    {QStringLiteral("factures"), bilan.factures},
                    {QStringLiteral("acomptes"), bilan.acomptes},
                    {QStringLiteral("avoirs"), bilan.avoirs},
                    {QStringLiteral("lignes"), bilan.lignes},
                    {QStringLiteral("reglements"), bilan.reglements},
                    {QStringLiteral("incidents"), QJsonArray::fromStringList(bilan.incidents)},
                    {QStringLiteral("secondes"), secondes}});
    } else {
        SortieTexte(QStringLiteral("dossier de démonstration créé : %1\n"
                                   "  %2 clients, %3 articles\n"
                                   "  %4 documents : %5 devis, %6 factures, %7 factures d'acompte, %8 avoirs ; %9 lignes\n"
                                   "  %10 échéances réglées, en %11 s")
                        .arg(chemin)
                        .arg(bilan.clients)
                        .arg(bilan.articles)
                        .arg(bilan.documents)
                        .arg(bilan.devis)
                        .arg(bilan.factures)
                        .arg(bilan.acomptes)
                        .arg(bilan.avoirs)
                        .arg(bilan.lignes)
                        .arg(bilan.reglements)
                        .arg(secondes, 0, 'f', 1));
    }
    return 0;
}

// Registers "demo" during static initialisation; the bool is never read.
const bool enregistre = [] {
    EnregistrerCommande({QStringLiteral("demo"),
                         QStringLiteral("demo DOSSIER [--clients N] [--articles N] [--documents N] [--years A] [--seed S] [--date J]"),
                         QStringLiteral("crée un dossier de démonstration (une menuiserie et ses années de factures)"),
                         QStringLiteral("Crée DOSSIER (qui ne doit pas exister) pour une petite entreprise de menuiserie :\n"
                                        "identité complète, clients, catalogue, puis devis acceptés, facturés ou refusés,\n"
                                        "acomptes et factures d'acompte, factures brouillon, validées, réglées, en partie\n"
                                        "réglées ou en retard, avoirs ; tout passe par les opérations du programme.\n"
                                        "  --clients N     nombre de clients (30)\n"
                                        "  --articles N    nombre d'articles (50)\n"
                                        "  --documents N   nombre de documents, tous types (300)\n"
                                        "  --years A       nombre d'années d'activité (3)\n"
                                        "  --seed S        graine : la même graine donne le même dossier (1)\n"
                                        "  --date J        dernier jour d'activité, AAAA-MM-JJ (aujourd'hui)\n"
                                        "Les questions des opérations reçoivent les réponses d'un gérant ; les refus et\n"
                                        "erreurs rencontrés sont écrits sur la sortie d'erreur (« incident : »)."),
                         cmdDemo});
    return true;
}();

} // namespace
