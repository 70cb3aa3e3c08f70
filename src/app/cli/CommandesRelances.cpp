// Reminder letters: relances list, create, mentions.
#include "app/cli/Cli.h"

#include "common/Chemins.h"
#include "common/Horloge.h"
#include "common/Messages.h"
#include "common/Nombres.h"
#include "company/Entreprise.h"
#include "company/TextesParDefaut.h"
#include "printing/Relances.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>

namespace {

// Usage message for the command. ErreurUsage returns it when the action is unknown, when list or
// create is not given exactly one folder, and when mentions is given anything but one folder.
const QString Usage = QStringLiteral(
    "usage : quillet-cli relances list DOSSIER [--date D] | create DOSSIER (--sortie DOSSIER | --apercu FICHIER) [--date D] "
    "[--clients C,C] [--niveau releve|1|2|3] [--echeances ID,ID] | mentions DOSSIER [--defaut]");

// JSON form of one overdue instalment. Dates are written as SQL text and the amount as a double.
// DerniereRelance is a readable text built from the date and level of the instalment's last
// reminder.
QJsonObject echeanceJson(const TEcheance &e)
{
    return {{QStringLiteral("Id"), e.Data.Id},
            {QStringLiteral("NumeroFacture"), e.Data.NumeroFacture},
            {QStringLiteral("DateFacture"), e.Data.DateFacture.toSqlText()},
            {QStringLiteral("DateEcheance"), e.Data.DateEcheance.toSqlText()},
            {QStringLiteral("Montant"), e.Data.Montant.toDouble()},
            {QStringLiteral("DerniereRelance"), DerniereRelanceTexte(e.Data.DateRelance, e.Data.NiveauRelance)}};
}

// JSON form of one client group. CodeClient is an empty string for the group without a client.
// Niveau is the label of the chosen level (choixNiveau), not its index. The group's last reminder
// combines its latest reminder date with its highest level.
QJsonObject groupeJson(const GroupeRelance &g)
{
    QJsonArray echeances;
    for (const auto &e : g.echeances)
        echeances.append(echeanceJson(*e));
    return {{QStringLiteral("CodeClient"), g.sansClient ? QString() : g.client.Data.CodeClient},
            {QStringLiteral("Nom"), g.Nom()},
            {QStringLiteral("Total"), g.Total().toDouble()},
            {QStringLiteral("Niveau"), NiveauxRelance().value(g.choixNiveau)},
            {QStringLiteral("DerniereRelance"), DerniereRelanceTexte(g.derniereRelance, g.niveauMax)},
            {QStringLiteral("Echeances"), echeances}};
}

// Text form of a group: one header line, then one indented line per instalment. The group without
// a client shows "-" instead of a code.
QString groupeTexte(const GroupeRelance &g)
{
    QString t = QStringLiteral("%1 %2 | %3 | %4 | %5\n")
                    .arg(g.sansClient ? QStringLiteral("-") : g.client.Data.CodeClient, g.Nom(), MontantTexte(g.Total()),
                         NiveauxRelance().value(g.choixNiveau), DerniereRelanceTexte(g.derniereRelance, g.niveauMax));
    for (const auto &e : g.echeances)
        t += QStringLiteral("  #%1 -Facture en date du %2- %3 | échéance %4 | %5 | %6\n")
                 .arg(e->Data.Id)
                 .arg(DateTexte(e->Data.DateFacture), e->Data.NumeroFacture, DateTexte(e->Data.DateEcheance), MontantTexte(e->Data.Montant),
                      DerniereRelanceTexte(e->Data.DateRelance, e->Data.NiveauRelance));
    return t;
}

// The day of "Echéances en retard au": --date, else today.
int lireDate(const OptionsCli &options, TDateTime &date)
{
    // Starts from today so that a missing --date needs no special case. Returns 0 on success. Any
    // other value is an exit code that callers return unchanged.
    date = AujourdhuiTDateTime();
    if (options.contient(QStringLiteral("date")) && !LireDateCli(options.valeur(QStringLiteral("date")), date))
        return ErreurUsage(QStringLiteral("--date attend une date AAAA-MM-JJ."));
    return 0;
}

int cmdList(const ContexteCli &ctx, const OptionsCli &options)
{
    TDateTime date;
    if (const int r = lireDate(options, date))
        return r;
    // Groups of instalments overdue at the chosen date. The same loader is used by create, so list
    // shows what create would start from.
    const std::vector<GroupeRelance> groupes = ChargerRelances(date);
    if (ctx.json) {
        QJsonArray liste;
        for (const GroupeRelance &g : groupes)
            liste.append(groupeJson(g));
        SortieJson({{QStringLiteral("date"), date.toSqlText()}, {QStringLiteral("groupes"), liste}});
    } else {
        QString t = QStringLiteral("Echéances en retard au %1\n").arg(DateTexte(date));
        for (const GroupeRelance &g : groupes)
            t += groupeTexte(g);
        // The heading is always printed. This line is added only when no group is overdue.
        if (groupes.empty())
            t += QStringLiteral("Aucune échéance en retard.\n");
        SortieTexte(t);
    }
    return 0;
}

// The ticks and levels of the window as the options give them.
int appliquerSelection(const OptionsCli &options, std::vector<GroupeRelance> &groupes)
{
    // Every listed code must match a group that has a client, and all codes are checked before any
    // tick changes. With --clients A,B and groups A and C, B is rejected. With --clients A, A is
    // ticked and C and the group without a client are unticked.
    if (options.contient(QStringLiteral("clients"))) {
        const QStringList codes = options.valeur(QStringLiteral("clients")).split(QChar(','), Qt::SkipEmptyParts);
        for (const QString &code : codes) {
            const bool trouve = std::any_of(groupes.begin(), groupes.end(),
                                            [&](const GroupeRelance &g) { return !g.sansClient && g.client.Data.CodeClient == code; });
            if (!trouve)
                return ErreurUsage(QStringLiteral("le client « %1 » n'a pas d'échéance en retard.").arg(code));
        }
        for (GroupeRelance &g : groupes)
            g.coche = !g.sansClient && codes.contains(g.client.Data.CodeClient);
    }
    // Sets the tick of every instalment in every group, so any instalment left out of the list
    // ends up unticked. Ids that match no instalment are ignored. Group ticks (coche) are not
    // changed here. cochees is indexed in parallel with echeances.
    if (options.contient(QStringLiteral("echeances"))) {
        QList<qint64> ids;
        for (const QString &t : options.valeur(QStringLiteral("echeances")).split(QChar(','), Qt::SkipEmptyParts)) {
            bool ok = false;
            ids << t.toLongLong(&ok);
            if (!ok)
                return ErreurUsage(QStringLiteral("--echeances attend des identifiants séparés par des virgules."));
        }
        for (GroupeRelance &g : groupes)
            for (size_t i = 0; i < g.echeances.size(); ++i)
                g.cochees[i] = ids.contains(g.echeances[i]->Data.Id);
    }
    // The position in valeurs becomes the level index: releve gives 0, "1" gives 1, and so on. It
    // replaces the proposed level of every group.
    if (options.contient(QStringLiteral("niveau"))) {
        const QString n = options.valeur(QStringLiteral("niveau"));
        const QStringList valeurs = {QStringLiteral("releve"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
        if (!valeurs.contains(n))
            return ErreurUsage(QStringLiteral("--niveau attend releve, 1, 2 ou 3."));
        for (GroupeRelance &g : groupes)
            g.choixNiveau = static_cast<int>(valeurs.indexOf(n));
    }
    return 0;
}

int cmdCreate(const ContexteCli &ctx, const OptionsCli &options)
{
    const bool sortie = options.contient(QStringLiteral("sortie"));
    const bool apercu = options.contient(QStringLiteral("apercu"));
    // Equal flags mean both options or neither were given. Either case is a usage error.
    if (sortie == apercu)
        return ErreurUsage(QStringLiteral("indiquez soit --sortie DOSSIER, soit --apercu FICHIER."));
    if (sortie && !QFileInfo(options.valeur(QStringLiteral("sortie"))).isDir())
        return ErreurUsage(QStringLiteral("le dossier « %1 » n'existe pas.").arg(options.valeur(QStringLiteral("sortie"))));
    TDateTime date;
    if (const int r = lireDate(options, date))
        return r;
    // Checked before any loading. Without the renderer the command stops with nothing written and
    // no instalment touched.
    if (!RenduRelanceInstalle())
        return ErreurEchec(QStringLiteral("La mise en page des lettres de relance n'est pas disponible dans cette version : "
                                          "aucune lettre n'est éditée, aucune échéance n'est modifiée."));
    std::vector<GroupeRelance> groupes = ChargerRelances(date);
    // The groups are loaded first, then the options change their ticks and levels. On a nonzero
    // return the changed groups are dropped.
    if (const int r = appliquerSelection(options, groupes))
        return r;
    // At least one group must still be ticked after the selection, otherwise no letter would be
    // produced.
    const bool aucun = std::none_of(groupes.begin(), groupes.end(), [](const GroupeRelance &g) { return g.coche; });
    if (aucun)
        return ErreurEchec(QStringLiteral("Veuillez sélectionner au moins un client à relancer."));

    // The preview path never calls EditerRelances. It only renders PDF bytes and writes them to
    // the given file. Empty bytes mean rendering failed, and the reason is in erreur.
    if (apercu) {
        QString erreur;
        const QByteArray pdf = ApercuRelances(groupes, &erreur);
        if (pdf.isEmpty())
            return ErreurEchec(erreur);
        const QString fichier = options.valeur(QStringLiteral("apercu"));
        if (!EcrireFichier(fichier, pdf, &erreur))
            return ErreurEchec(QStringLiteral("Impossible d'écrire le fichier « %1 » : %2").arg(fichier, erreur));
        if (ctx.json)
            SortieJson({{QStringLiteral("fichier"), fichier}});
        else
            SortieTexte(QStringLiteral("Aperçu de la première relance cochée : ") + fichier);
        return 0;
    }

    // Writes the letters into the --sortie folder. The result gives the files written, a summary
    // message and a list of errors.
    const ResultatRelances r = EditerRelances(groupes, options.valeur(QStringLiteral("sortie")));
    if (ctx.json) {
        SortieJson({{QStringLiteral("lettres"), QJsonArray::fromStringList(r.fichiers)},
                    {QStringLiteral("message"), r.message},
                    {QStringLiteral("erreurs"), QJsonArray::fromStringList(r.erreurs)}});
    } else {
        QString t;
        for (const QString &f : r.fichiers)
            t += f + QChar('\n');
        SortieTexte(t + r.message);
    }
    for (const QString &e : r.erreurs)
        MessageErreur(e, QStringLiteral("Relance"));
    // Exit code 1 as soon as any letter failed, even though the other letters in r.fichiers were
    // written and reported.
    return r.erreurs.isEmpty() ? 0 : 1;
}

// Describes one reminder page: its display name, pointers to its top and bottom text fields in the
// company data, and the indexes passed to TexteRelanceDefaut for the default texts.
struct PageMentions
{
    const char *nom;
    QString RDataParamEntreprise::*haute;
    QString RDataParamEntreprise::*basse;
    int defautHaut;
    int defautBas;
};

// The table maps the default-text indexes onto pages: the statement uses 6 and 7, and levels 1 to
// 3 use 0 to 5. The text output follows this order. QJsonObject sorts its keys, so the JSON output
// may not.
const PageMentions Pages[] = {
    {"Relevé", &RDataParamEntreprise::MentionHauteRelance0, &RDataParamEntreprise::MentionBasseRelance0, 6, 7},
    {"Niveau 1", &RDataParamEntreprise::MentionHauteRelance1, &RDataParamEntreprise::MentionBasseRelance1, 0, 1},
    {"Niveau 2", &RDataParamEntreprise::MentionHauteRelance2, &RDataParamEntreprise::MentionBasseRelance2, 2, 3},
    {"Niveau 3", &RDataParamEntreprise::MentionHauteRelance3, &RDataParamEntreprise::MentionBasseRelance3, 4, 5},
};

int cmdMentions(const ContexteCli &ctx, const QStringList &arguments, bool defaut)
{
    if (arguments.size() != 1)
        return ErreurUsage(Usage);
    // OuvrirDossierAJour's nonzero result is an exit code. The fermeture object below is kept
    // until any return.
    if (const int r = OuvrirDossierAJour(arguments[0]))
        return r;
    const FermetureDossier fermeture;
    RDataParamEntreprise &e = Entreprise().Data;
    // With --defaut, all eight texts are overwritten only after a yes. If the question got no
    // answer, the command returns CodeSansReponse. If the user said no, it returns 0 and prints
    // nothing.
    if (defaut) {
        if (Question(QStringLiteral("Valeur par défaut"),
                     QStringLiteral("Attention vous allez écraser le texte, êtes-vous sûr de vouloir continuer ?"))
            != mrOui)
            return QuestionSansReponse() ? CodeSansReponse : 0;
        for (const PageMentions &p : Pages) {
            e.*p.haute = TexteRelanceDefaut(p.defautHaut);
            e.*p.basse = TexteRelanceDefaut(p.defautBas);
        }
        // A failed save stops before printing, so the texts are not shown after a failed reset.
        if (!Entreprise().Sauvegarder())
            return ErreurEchec(QStringLiteral("Les mentions des relances n'ont pas pu être enregistrées."));
    }
    if (ctx.json) {
        QJsonObject o;
        for (const PageMentions &p : Pages)
            o.insert(QString::fromUtf8(p.nom), QJsonObject{{QStringLiteral("Texte haut"), e.*p.haute}, {QStringLiteral("Texte bas"), e.*p.basse}});
        SortieJson(o);
    } else {
        QString t;
        for (const PageMentions &p : Pages)
            t += QStringLiteral("== %1 ==\nTexte haut :\n%2\nTexte bas :\n%3\n\n").arg(QString::fromUtf8(p.nom), e.*p.haute, e.*p.basse);
        // trimmed drops the blank lines left after the last page's block.
        SortieTexte(t.trimmed());
    }
    return 0;
}

int cmdRelances(const ContexteCli &ctx)
{
    const QString action = ctx.arguments.value(0);
    QStringList arguments = ctx.arguments.mid(1);
    // mentions takes no options, so it bypasses LireOptions. Every "--defaut" occurrence is
    // removed, and what remains must be the single folder.
    if (action == QLatin1String("mentions")) {
        const bool defaut = arguments.removeAll(QStringLiteral("--defaut")) > 0;
        return cmdMentions(ctx, arguments, defaut);
    }
    if (action != QLatin1String("list") && action != QLatin1String("create"))
        return ErreurUsage(Usage);
    OptionsCli options;
    // list accepts only --date. create also accepts the output, preview and selection options.
    const QStringList connues = action == QLatin1String("list")
        ? QStringList{QStringLiteral("date")}
        : QStringList{QStringLiteral("date"), QStringLiteral("sortie"), QStringLiteral("apercu"), QStringLiteral("clients"),
                      QStringLiteral("niveau"), QStringLiteral("echeances")};
    // Exit code 2 when the options cannot be read.
    if (!LireOptions(arguments, connues, options))
        return 2;
    if (options.positionnels.size() != 1)
        return ErreurUsage(Usage);
    if (const int r = OuvrirDossierAJour(options.positionnels[0]))
        return r;
    const FermetureDossier fermeture;
    return action == QLatin1String("list") ? cmdList(ctx, options) : cmdCreate(ctx, options);
}

// Runs once during static initialisation of this file and adds the "relances" command to the
// registry. The bool only exists so that the lambda is run.
const bool enregistre = [] {
    EnregistrerCommande(
        {QStringLiteral("relances"), QStringLiteral("relances list|create|mentions DOSSIER ..."),
         QStringLiteral("échéances en retard par client, lettres de relance, mentions des relances"),
         QStringLiteral("relances list DOSSIER [--date D]      les échéances en retard au jour dit (aujourd'hui par défaut),\n"
                        "                                      par client, avec le niveau proposé et la dernière relance\n"
                        "                                      (JSON : groupes [{CodeClient, Nom, Total, Niveau,\n"
                        "                                      DerniereRelance, Echeances}])\n"
                        "relances create DOSSIER --sortie DOSSIER | --apercu FICHIER [--date D] [--clients C,C]\n"
                        "        [--niveau releve|1|2|3] [--echeances ID,ID]\n"
                        "                                      une lettre par client coché, « [Relance]CODE-NOM.pdf » ;\n"
                        "                                      par défaut tout est coché au niveau proposé ; --apercu\n"
                        "                                      écrit la première lettre sans rien changer (JSON : lettres,\n"
                        "                                      message, erreurs)\n"
                        "relances mentions DOSSIER [--defaut] les textes des quatre niveaux ; --defaut les remplace par\n"
                        "                                      les textes par défaut (question : --yes)"),
         cmdRelances});
    return true;
}();

} // namespace
