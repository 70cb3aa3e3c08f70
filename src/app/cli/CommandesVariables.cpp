// Text variables and mentions: variables list|fill|default-mail, mentions library|show|add.
#include "app/cli/Cli.h"

#include "company/Client.h"
#include "company/Entreprise.h"
#include "company/ListesReference.h"
#include "company/TextesParDefaut.h"
#include "documents/Facture.h"
#include "printing/Mentions.h"
#include "printing/Variables.h"
#include "storage/DataMod.h"

#include <QFile>
#include <QJsonArray>

namespace {

// Shared by every usage error of the variables command.
const QString UsageVariables = QStringLiteral(
    "usage : quillet-cli variables list | fill DOSSIER TEXTE|- [--document NUMERO] [--client CODE] | "
    "default-mail facture|devis");
const QString UsageMentions = QStringLiteral(
    "usage : quillet-cli mentions library | show DOSSIER NUMERO | add DOSSIER devis|facture|acompte|avoir haut|bas N");

// Prints a text as {"texte": ...} under --json, or as is otherwise.
void sortirTexte(const ContexteCli &ctx, const QString &texte)
{
    if (ctx.json)
        SortieJson({{QStringLiteral("texte"), texte}});
    else
        SortieTexte(texte);
}

// A document by its number, read whole with its totals as printing computes them.
std::unique_ptr<TFacture> documentComplet(const QString &numero)
{
    auto f = RecupererFacture(numero);
    if (!f)
        return nullptr;
    // The VAT list is loaded before the lines and due dates are read and the total is computed
    // from them.
    ChargerListeTVA();
    f->RecupererLignesFacture();
    f->RecupererEcheances();
    f->CalculerTotal(true);
    return f;
}

int variablesList(const ContexteCli &ctx)
{
    // Only the bare word "list" is accepted, with no further arguments.
    if (ctx.arguments.size() != 1)
        return ErreurUsage(UsageVariables);
    QJsonArray liste;
    QString texte;
    for (const VariableTexte &v : TableVariables()) {
        const QString groupe = LibelleGroupeVariable(v.groupe);
        const QString libelle = QString::fromUtf8(v.libelle);
        liste.append(QJsonObject{{QStringLiteral("code"), v.code},
                                 {QStringLiteral("variable"), QString::fromLatin1(v.texte)},
                                 {QStringLiteral("groupe"), groupe},
                                 {QStringLiteral("libelle"), libelle}});
        // The code is right-aligned in 2 characters and the variable is left-aligned and padded to
        // 34 (a negative width pads on the right). The label is prefixed by "group > " when the
        // variable has a group.
        texte += QStringLiteral("%1  %2  %3\n")
                     .arg(v.code, 2)
                     .arg(QString::fromLatin1(v.texte), -34)
                     .arg(groupe.isEmpty() ? libelle : groupe + QStringLiteral(" > ") + libelle);
    }
    if (ctx.json)
        SortieJson({{QStringLiteral("variables"), liste}});
    else
        SortieTexte(texte);
    return 0;
}

int variablesFill(const ContexteCli &ctx)
{
    OptionsCli options;
    if (!LireOptions(ctx.arguments.mid(1), {QStringLiteral("document"), QStringLiteral("client")}, options))
        return 2;
    if (options.positionnels.size() != 2)
        return ErreurUsage(UsageVariables);
    // "-" makes the command read all of standard input as UTF-8, before the dossier is opened.
    QString texte = options.positionnels[1];
    if (texte == QLatin1String("-")) {
        QFile entree;
        if (!entree.open(stdin, QIODevice::ReadOnly))
            return ErreurUsage(QStringLiteral("impossible de lire l'entrée standard."));
        texte = QString::fromUtf8(entree.readAll());
    }
    if (const int r = OuvrirDossierAJour(options.positionnels[0]))
        return r;
    const FermetureDossier fermeture;
    std::unique_ptr<TFacture> facture;
    std::unique_ptr<TClient> client;
    // The document is loaded in full, with totals, so its variables can be filled.
    if (options.contient(QStringLiteral("document"))) {
        facture = documentComplet(options.valeur(QStringLiteral("document")));
        if (!facture)
            return ErreurUsage(QStringLiteral("document introuvable « %1 ».").arg(options.valeur(QStringLiteral("document"))));
    }
    // An explicit --client overrides the document's own client.
    if (options.contient(QStringLiteral("client"))) {
        client = RecupererClient(options.valeur(QStringLiteral("client")));
        if (!client)
            return ErreurUsage(QStringLiteral("client inconnu « %1 ».").arg(options.valeur(QStringLiteral("client"))));
    } else if (facture) {
        // As printing and mail do: the document's client record when it still has one.
        client = ClientDuDocument(*facture);
    }
    // Either pointer may be null: no document, no client, or both.
    sortirTexte(ctx, RemplacerVariableTexte(texte, facture.get(), client.get()));
    return 0;
}

int cmdVariables(const ContexteCli &ctx)
{
    const QStringList &a = ctx.arguments;
    if (a.isEmpty())
        return ErreurUsage(UsageVariables);
    if (a[0] == QLatin1String("list"))
        return variablesList(ctx);
    if (a[0] == QLatin1String("fill"))
        return variablesFill(ctx);
    // default-mail takes exactly one more word; "devis" selects 1 and "facture" selects 0.
    if (a[0] == QLatin1String("default-mail") && a.size() == 2) {
        if (a[1] != QLatin1String("facture") && a[1] != QLatin1String("devis"))
            return ErreurUsage(UsageVariables);
        sortirTexte(ctx, TexteMailDefaut(a[1] == QLatin1String("devis") ? 1 : 0));
        return 0;
    }
    return ErreurUsage(UsageVariables);
}

int mentionsLibrary(const ContexteCli &ctx)
{
    // The library is numbered from 1 in text output. JSON lists it unnumbered, so entry n is at
    // index n-1.
    const QStringList &b = BibliothequeMentions();
    if (ctx.json) {
        SortieJson({{QStringLiteral("mentions"), QJsonArray::fromStringList(b)}});
        return 0;
    }
    QString texte;
    for (int i = 0; i < b.size(); ++i)
        texte += QStringLiteral("%1. %2\n").arg(i + 1, 2).arg(b[i]);
    SortieTexte(texte);
    return 0;
}

int mentionsShow(const ContexteCli &ctx)
{
    // cmdMentions has already checked for three arguments, so indexes 1 and 2 exist.
    if (const int r = OuvrirDossierAJour(ctx.arguments[1]))
        return r;
    const FermetureDossier fermeture;
    const auto facture = documentComplet(ctx.arguments[2]);
    if (!facture)
        return ErreurUsage(QStringLiteral("document introuvable « %1 ».").arg(ctx.arguments[2]));
    const QString haute = RecupererMentionHaute(facture.get());
    // The top mention comes from RecupererMentionHaute and the bottom one from
    // MentionBasseImprimee; the text output labels them "bas de tableau" and "bas de page".
    const QString basse = MentionBasseImprimee(*facture);
    if (ctx.json)
        SortieJson({{QStringLiteral("haute"), haute}, {QStringLiteral("basse"), basse}});
    else
        SortieTexte(QStringLiteral("Mentions de bas de tableau :\n%1\n\nMentions de bas de page :\n%2").arg(haute, basse));
    return 0;
}

int mentionsAdd(const ContexteCli &ctx)
{
    // Each document type maps to a page code of 1, 2, 4 or 8. nomsPages maps the same codes back
    // to the name used in the field name.
    static const QMap<QString, int> pages{{QStringLiteral("devis"), 1}, {QStringLiteral("facture"), 2},
                                          {QStringLiteral("acompte"), 4}, {QStringLiteral("avoir"), 8}};
    static const QMap<int, QString> nomsPages{{1, QStringLiteral("Devis")}, {2, QStringLiteral("Facture")},
                                              {4, QStringLiteral("Acompte")}, {8, QStringLiteral("Avoir")}};
    const QStringList &a = ctx.arguments;
    // Expects "add", DOSSIER, the type, haut|bas, and N: five words.
    if (a.size() != 5 || !pages.contains(a[2]) || (a[3] != QLatin1String("haut") && a[3] != QLatin1String("bas")))
        return ErreurUsage(UsageMentions);
    bool ok = false;
    const int n = a[4].toInt(&ok);
    const QStringList &b = BibliothequeMentions();
    // N is 1-based and must lie within the library. The number and title checks come before the
    // dossier is opened, so a refused request changes nothing.
    if (!ok || n < 1 || n > b.size())
        return ErreurUsage(QStringLiteral("mention %1 inconnue : la bibliothèque va de 1 à %2 (quillet-cli mentions library).")
                               .arg(a[4])
                               .arg(b.size()));
    if (EstTitreMention(b[n - 1]))
        return ErreurUsage(QStringLiteral("« %1 » est un titre de la bibliothèque : il ne s'ajoute pas. Rien n'a été modifié.")
                               .arg(b[n - 1]));
    if (const int r = OuvrirDossierAJour(a[1]))
        return r;
    const FermetureDossier fermeture;
    const int page = pages.value(a[2]);
    const bool haute = a[3] == QLatin1String("haut");
    TEntreprise &e = Entreprise();
    // The mention is added to a copy of the settings, not to e.Data directly.
    RDataParamEntreprise d = e.Data;
    AjouterMention(*ChampMention(d, page, haute), b[n - 1]);
    // The previous settings are kept so a failed save can restore them, leaving the settings in
    // memory equal to the stored ones.
    const RDataParamEntreprise avant = e.Data;
    e.Data = d;
    if (!e.Sauvegarder()) {
        e.Data = avant;
        return ErreurEchec(QStringLiteral("l'enregistrement a échoué (voir Debug.txt). Rien n'a été modifié."));
    }
    // For example "haut" with "acompte" gives MentionHauteAcompte.
    const QString champ = QStringLiteral("Mention%1%2").arg(haute ? QStringLiteral("Haute") : QStringLiteral("Basse"), nomsPages.value(page));
    // The field is read back from e.Data after the save, so it shows the text that was stored.
    const QString texte = *ChampMention(e.Data, page, haute);
    if (ctx.json)
        SortieJson({{QStringLiteral("champ"), champ}, {QStringLiteral("texte"), texte}});
    else
        SortieTexte(champ + QStringLiteral(" = ") + texte);
    return 0;
}

int cmdMentions(const ContexteCli &ctx)
{
    const QStringList &a = ctx.arguments;
    // "library" must stand alone and "show" needs exactly three words; "add" checks its own count.
    if (a.size() == 1 && a[0] == QLatin1String("library"))
        return mentionsLibrary(ctx);
    if (a.size() == 3 && a[0] == QLatin1String("show"))
        return mentionsShow(ctx);
    if (!a.isEmpty() && a[0] == QLatin1String("add"))
        return mentionsAdd(ctx);
    return ErreurUsage(UsageMentions);
}

// Registers both commands at static initialisation. The help texts describe the text and JSON
// outputs of the functions above.
const bool enregistre = [] {
    EnregistrerCommande({QStringLiteral("variables"), QStringLiteral("variables list|fill|default-mail ..."),
                         QStringLiteral("liste les variables « @ », remplit un texte, donne les textes de mail par défaut"),
                         QStringLiteral("variables list                       les variables, leur code et leur place dans le menu\n"
                                        "variables fill DOSSIER TEXTE|- [--document NUMERO] [--client CODE]\n"
                                        "        le texte (« - » : l'entrée standard) avec ses variables remplacées ; avec\n"
                                        "        --document seul, le client est la fiche du client du document quand elle\n"
                                        "        existe, comme à l'impression et à l'envoi par mail\n"
                                        "variables default-mail facture|devis   le texte de mail par défaut\n"
                                        "--json : {\"texte\": …} ou {\"variables\": […]}."),
                         cmdVariables});
    EnregistrerCommande({QStringLiteral("mentions"), QStringLiteral("mentions library|show|add ..."),
                         QStringLiteral("bibliothèque des mentions, mentions imprimées d'un document, ajout d'une mention"),
                         QStringLiteral("mentions library                     les 28 mentions de la bibliothèque, numérotées\n"
                                        "mentions show DOSSIER NUMERO         les mentions que le document imprime : celle de\n"
                                        "        bas de tableau telle quelle, celle de bas de page remplie\n"
                                        "mentions add DOSSIER devis|facture|acompte|avoir haut|bas N\n"
                                        "        ajoute la mention N de la bibliothèque au champ, après « - » (bouton Ajouter) ;\n"
                                        "        un titre ou un numéro inconnu est refusé (code 2) sans rien changer\n"
                                        "Les mentions elles-mêmes se modifient aussi par company set (MentionHauteDevis…,\n"
                                        "CocheMentionAcompte, CocheMentionAvoir)."),
                         cmdMentions});
    return true;
}();

} // namespace
