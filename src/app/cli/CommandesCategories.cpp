// The category library: category list, add, delete, bulk; and the bulk changes of
// articles (article bulk) and F4 in a document (document insert-category), dispatched
// from their commands.
#include "app/cli/Cli.h"
#include "app/cli/CommandesDocuments.h"

#include "common/Messages.h"
#include "common/Nombres.h"
#include "company/Article.h"
#include "company/Client.h"
#include "company/Entreprise.h"
#include "company/ListesReference.h"
#include "documents/Categories.h"
#include "documents/SaisieLignes.h"
#include "storage/DataMod.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>

namespace {

// One usage text shared by every category action, and printed for any malformed call.
const QString UsageCategorie = QStringLiteral(
    "usage : quillet-cli category list DOSSIER | add DOSSIER --json FICHIER|- | delete DOSSIER (--id N | LIBELLE) | "
    "bulk DOSSIER (--categorie LIBELLE | --ids N,N…) (--maj-prix | --tva CODE|TAUX | --evolution P | --marge M) [--yes|--no]");

// Used on paths that return before Sauvegarder is reached, which is why the message can add that
// nothing was saved.
int refus(const QString &raison)
{
    return ErreurEchec(raison + QStringLiteral(" Rien n'a été enregistré."));
}

// The rate given by its code ("Normal") or its value (20).
const TTVA *tauxCli(const QString &texte)
{
    // A code is matched first, so a code that looks like a number wins over a rate of that value.
    // Only when no code matches is the text read as a rate value.
    for (const auto &t : ListeTVA())
        if (t->Data.Code == texte)
            return t.get();
    return TauxDeValeurCli(texte);
}

bool nombreCli(const QString &texte, double &valeur)
{
    // LireTaux works on a local copy, so the caller's text is never handed to it.
    QString t = texte;
    return LireTaux(t, &valeur);
}

QJsonObject categorieJson(const TBibliothequeCategories &b, int entete)
{
    // entete is the row of the heading in the library. The category's lines are the rows after it,
    // up to the next heading or the end. With headings at rows 0 and 4, category 0 holds rows 1 to
    // 3.
    const TLigneFacture &h = *b.LigneFacture(entete);
    QJsonObject o{{QStringLiteral("Id"), h.Data.Id}, {QStringLiteral("Libelle"), h.Data.Libelle}, {QStringLiteral("TypeLigne"), h.Data.TypeLigne}};
    // Totals are reported only for category types that carry a subtotal.
    if (h.isCategorieTotal()) {
        o.insert(QStringLiteral("TotalHT"), h.Data.PrixUnitaire.toDouble());
        o.insert(QStringLiteral("TotalTTC"), h.Data.PrixTTC.toDouble());
    }
    QJsonArray lignes;
    for (int i = entete + 1; i < b.NombreLignes() && !b.LigneFacture(i)->isCategorie(); ++i)
        lignes.append(LigneJson(*b.LigneFacture(i)));
    o.insert(QStringLiteral("Lignes"), lignes);
    return o;
}

// The headings named by --ids (their identifiers) or --categorie (a label naming one
// category only); 0 with the rows, else the exit code after saying why.
int entetesChoisis(const TBibliothequeCategories &b, const OptionsCli &o, QList<int> &entetes)
{
    const QList<int> tous = b.Entetes();
    if (o.contient(QStringLiteral("ids"))) {
        // Empty items are skipped and each id is trimmed, so "3,,5" gives ids 3 and 5. The first
        // bad id stops the whole call.
        for (const QString &x : o.valeur(QStringLiteral("ids")).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            bool ok = false;
            const qint64 id = x.trimmed().toLongLong(&ok);
            const auto trouve = std::find_if(tous.begin(), tous.end(), [&](int e) { return b.LigneFacture(e)->Data.Id == id; });
            // Id 0 is refused because it marks the heading an empty library shows, not a stored
            // category.
            if (!ok || id == 0 || trouve == tous.end())
                return ErreurUsage(QStringLiteral("aucune catégorie d'identifiant « %1 ».").arg(x.trimmed()));
            // A repeated id is kept once.
            if (!entetes.contains(*trouve))
                entetes << *trouve;
        }
        // Sorting by row puts the headings in library order, whatever order the ids were given in.
        std::sort(entetes.begin(), entetes.end());
        // An option holding only commas, such as "--ids ,", leaves nothing and gets the usage
        // text.
        return entetes.isEmpty() ? ErreurUsage(UsageCategorie) : 0;
    }
    // Without --categorie, the label is the second positional argument, as in "delete DOSSIER
    // LIBELLE". The match is exact.
    const QString libelle = o.contient(QStringLiteral("categorie")) ? o.valeur(QStringLiteral("categorie")) : o.positionnels.value(1);
    for (const int e : tous)
        if (b.LigneFacture(e)->Data.Libelle == libelle && b.LigneFacture(e)->Data.Id != 0)
            entetes << e;
    if (entetes.isEmpty())
        return ErreurUsage(QStringLiteral("aucune catégorie « %1 ».").arg(libelle));
    // An ambiguous label is refused rather than acting on several categories.
    if (entetes.size() > 1)
        return ErreurUsage(QStringLiteral("%1 catégories s'appellent « %2 » : désignez-les par --ids.").arg(entetes.size()).arg(libelle));
    return 0;
}

int categoryList(TBibliothequeCategories &b, const ContexteCli &ctx)
{
    QJsonArray categories;
    QString texte;
    for (const int e : b.Entetes()) {
        // The heading an empty library shows is not part of it.
        if (b.LigneFacture(e)->Data.Id == 0)
            continue;
        const QJsonObject o = categorieJson(b, e);
        categories.append(o);
        // One text line per category: id, label and line count, plus the HT and TTC totals for
        // categories that carry a subtotal.
        texte += QStringLiteral("%1  %2  %3 ligne(s)%4\n")
                     .arg(o.value(QStringLiteral("Id")).toInteger())
                     .arg(o.value(QStringLiteral("Libelle")).toString())
                     .arg(o.value(QStringLiteral("Lignes")).toArray().size())
                     .arg(b.LigneFacture(e)->isCategorieTotal() ? QStringLiteral("  HT ") + MontantTexte(b.LigneFacture(e)->Data.PrixUnitaire)
                                                                       + QStringLiteral("  TTC ") + MontantTexte(b.LigneFacture(e)->Data.PrixTTC)
                                                                 : QString());
    }
    if (ctx.json)
        SortieJson({{QStringLiteral("categories"), categories}});
    else
        SortieTexte(texte.isEmpty() ? QStringLiteral("aucune catégorie") : texte);
    return 0;
}

int categoryAdd(TBibliothequeCategories &b, const ContexteCli &ctx, const OptionsCli &o)
{
    // "--json" is read by the program for every command: here it names the input.
    QJsonDocument entree;
    // The global --json flag must be set, and the positionals must be exactly DOSSIER and the
    // input (a file or "-").
    if (!ctx.json || o.positionnels.size() != 2)
        return ErreurUsage(UsageCategorie);
    // Exit code 2 is returned without a further message here.
    if (!LireEntreeJson(o.positionnels[1], entree))
        return 2;
    if (!entree.isArray() && !entree.isObject())
        return ErreurUsage(QStringLiteral("attendu un objet catégorie ou un tableau d'objets."));
    // A single object is wrapped in a one-element array, so both forms go through the same loop.
    const QJsonArray objets = entree.isArray() ? entree.array() : QJsonArray{entree.object()};
    // Every category is checked before any is added.
    struct Nouvelle
    {
        QString libelle;
        int type;
        ArrayLigneFacture lignes;
    };
    std::vector<Nouvelle> nouvelles;
    for (int i = 0; i < objets.size(); ++i) {
        const QJsonObject c = objets[i].toObject();
        if (!objets[i].isObject())
            return ErreurUsage(QStringLiteral("catégorie %1 : attendu un objet.").arg(i + 1));
        // Only Libelle, TypeLigne and Lignes are accepted, so a misspelt key is refused instead of
        // being ignored.
        for (auto it = c.begin(); it != c.end(); ++it)
            if (it.key() != QLatin1String("Libelle") && it.key() != QLatin1String("TypeLigne") && it.key() != QLatin1String("Lignes"))
                return ErreurUsage(QStringLiteral("catégorie %1 : champ inconnu « %2 ».").arg(i + 1).arg(it.key()));
        // A missing TypeLigne defaults to CategorieAvecSousTotal.
        Nouvelle n{c.value(QStringLiteral("Libelle")).toString(), c.value(QStringLiteral("TypeLigne")).toInt(CategorieAvecSousTotal), {}};
        if (n.libelle.trimmed().isEmpty())
            return ErreurUsage(QStringLiteral("catégorie %1 : Libelle manque.").arg(i + 1));
        if (n.type < CategorieSansSousTotal || n.type > CategorieSansDetailPrix)
            return ErreurUsage(QStringLiteral("catégorie %1 : TypeLigne doit valoir 10, 11, 12 ou 13.").arg(i + 1));
        QString erreur;
        if (!LignesDepuisJson(c.value(QStringLiteral("Lignes")).toArray(), n.lignes, erreur))
            return ErreurUsage(QStringLiteral("catégorie %1 : %2").arg(i + 1).arg(erreur));
        // Lines may not be category headings themselves, since a heading would split the category.
        for (const auto &l : n.lignes)
            if (l->isCategorie())
                return ErreurUsage(QStringLiteral("catégorie %1 : une ligne ne peut pas être une catégorie.").arg(i + 1));
        nouvelles.push_back(std::move(n));
    }
    QList<const TLigneFacture *> ajoutees;
    for (auto &n : nouvelles) {
        // The checked lines are moved into the library. A negative row means no default VAT rate
        // was found, and the call returns before anything is saved.
        const int e = b.AjouterCategorie(n.libelle, n.type, std::move(n.lignes));
        if (e < 0)
            return refus(QStringLiteral("aucun taux de TVA par défaut."));
        // Pointers to the headings are kept. Each row is looked up again from its pointer when the
        // output is built after saving.
        ajoutees << b.LigneFacture(e);
    }
    if (!b.Sauvegarder())
        return ErreurEchec(QStringLiteral("l'enregistrement des catégories a échoué (voir Debug.txt)."));
    QJsonArray t;
    QStringList ids;
    for (const TLigneFacture *h : ajoutees) {
        t.append(categorieJson(b, b.Saisie().Ligne(h)));
        ids << QString::number(h->Data.Id);
    }
    if (ctx.json)
        SortieJson({{QStringLiteral("categories"), t}});
    else
        SortieTexte(QStringLiteral("%1 catégorie(s) ajoutée(s) : %2").arg(ajoutees.size()).arg(ids.join(QStringLiteral(", "))));
    return 0;
}

int categoryDelete(TBibliothequeCategories &b, const OptionsCli &o)
{
    if (!o.contient(QStringLiteral("id")) && o.positionnels.size() != 2)
        return ErreurUsage(UsageCategorie);
    // --id is copied into an "ids" entry on a copy of the options, so entetesChoisis resolves it
    // the same way as --ids.
    OptionsCli choix = o;
    if (o.contient(QStringLiteral("id")))
        choix.valeurs.insert(QStringLiteral("ids"), o.valeur(QStringLiteral("id")));
    QList<int> entetes;
    if (const int r = entetesChoisis(b, choix, entetes))
        return r;
    const QString libelle = b.LigneFacture(entetes.first())->Data.Libelle;
    // A false result from the deletion covers both a refused question and an unanswered one.
    // QuestionSansReponse tells them apart, and an unanswered one gives CodeSansReponse.
    if (!b.SupprimerLigne(entetes.first()))
        return QuestionSansReponse() ? CodeSansReponse : refus(QStringLiteral("suppression abandonnée."));
    if (!b.Sauvegarder())
        return ErreurEchec(QStringLiteral("l'enregistrement des catégories a échoué (voir Debug.txt)."));
    SortieTexte(QStringLiteral("catégorie « %1 » supprimée.").arg(libelle));
    return 0;
}

int categoryBulk(TBibliothequeCategories &b, const ContexteCli &ctx, const OptionsCli &o, bool majPrix)
{
    const QStringList commandes{QStringLiteral("tva"), QStringLiteral("evolution"), QStringLiteral("marge")};
    // Exactly one change must be asked for, counting --maj-prix. Passing --tva and --marge
    // together gives 2, which gets the usage text.
    const auto donnees = std::count_if(commandes.begin(), commandes.end(), [&](const QString &c) { return o.contient(c); }) + (majPrix ? 1 : 0);
    // Exactly one of --ids and --categorie is required, and DOSSIER must be the only positional
    // argument.
    if (donnees != 1 || o.contient(QStringLiteral("ids")) == o.contient(QStringLiteral("categorie")) || o.positionnels.size() != 1)
        return ErreurUsage(UsageCategorie);
    QList<int> entetes;
    if (const int r = entetesChoisis(b, o, entetes))
        return r;
    // This default is kept only with --maj-prix; every other branch below replaces it.
    ModificationCategories modification = ModificationCategories::MiseAJourPrix;
    double valeur = 0;
    if (o.contient(QStringLiteral("tva"))) {
        const TTVA *tva = tauxCli(o.valeur(QStringLiteral("tva")));
        if (!tva)
            return ErreurUsage(QStringLiteral("taux de TVA inconnu « %1 ».").arg(o.valeur(QStringLiteral("tva"))));
        modification = ModificationCategories::TVA;
        // The VAT rate travels through the same numeric value as the other changes, as its Id.
        valeur = static_cast<double>(tva->Data.Id);
    } else if (!majPrix) {
        const QString nom = o.contient(QStringLiteral("evolution")) ? QStringLiteral("evolution") : QStringLiteral("marge");
        modification = nom == QLatin1String("marge") ? ModificationCategories::Marge : ModificationCategories::EvolutionPrix;
        if (!nombreCli(o.valeur(nom), valeur))
            return ErreurUsage(QStringLiteral("--%1 : « %2 » n'est pas un nombre.").arg(nom, o.valeur(nom)));
    }
    // n counts the catalogue article lines under the chosen headings. With none, the user is
    // warned and nothing is changed.
    const int n = b.NombreLignesSelection(entetes);
    if (n == 0) {
        MessageAvertissement(QStringLiteral("Aucune sélection"), QStringLiteral("Aucune catégorie n'a été sélectionnée."));
        return ErreurEchec(QStringLiteral("aucune ligne d'article du catalogue sous ces catégories. Rien n'a été enregistré."));
    }
    QString raison;
    // The value is checked before the confirmation is asked, so an invalid value is never asked
    // about.
    if (!TBibliothequeCategories::VerifierValeur(modification, valeur, &raison))
        return refus(raison);
    if (QuestionAvertissement(QStringLiteral("Modification groupée"), TBibliothequeCategories::TexteConfirmation(modification, n)) != mrOui)
        return QuestionSansReponse() ? CodeSansReponse : refus(QStringLiteral("modification abandonnée."));
    if (!b.Modifier(modification, entetes, valeur, &raison))
        return refus(raison);
    if (!b.Sauvegarder())
        return ErreurEchec(QStringLiteral("l'enregistrement des catégories a échoué (voir Debug.txt)."));
    if (ctx.json) {
        QJsonArray t;
        for (const int e : entetes)
            t.append(categorieJson(b, e));
        SortieJson({{QStringLiteral("categories"), t}});
    } else {
        SortieTexte(QStringLiteral("%1 ligne(s) de catégorie modifiée(s).").arg(n));
    }
    return 0;
}

int cmdCategorie(const ContexteCli &ctx)
{
    const QString action = ctx.arguments.value(0);
    QStringList arguments = ctx.arguments.mid(1);
    // --maj-prix takes no value, so it is taken out of the arguments before LireOptions sees them.
    const bool majPrix = arguments.removeAll(QStringLiteral("--maj-prix")) > 0;
    QStringList connues;
    // Each action declares the options it accepts. list and add accept none, and any other action
    // name gets the usage text.
    if (action == QLatin1String("delete"))
        connues = {QStringLiteral("id")};
    else if (action == QLatin1String("bulk"))
        connues = {QStringLiteral("categorie"), QStringLiteral("ids"), QStringLiteral("tva"), QStringLiteral("evolution"), QStringLiteral("marge")};
    else if (action != QLatin1String("list") && action != QLatin1String("add"))
        return ErreurUsage(UsageCategorie);
    OptionsCli options;
    if (!LireOptions(arguments, connues, options))
        return 2;
    // list and bulk take exactly DOSSIER. delete and add check their own counts. --maj-prix is
    // refused outside bulk.
    if (options.positionnels.isEmpty() || (majPrix && action != QLatin1String("bulk"))
        || (action != QLatin1String("delete") && action != QLatin1String("add") && options.positionnels.size() != 1))
        return ErreurUsage(UsageCategorie);
    if (const int r = OuvrirDossierAJour(options.positionnels[0]))
        return r;
    // Kept until the function returns, across every action below.
    const FermetureDossier fermeture;
    // The VAT list is loaded before the library because tauxCli reads it.
    ChargerListeTVA();
    TBibliothequeCategories b;
    b.Charger();
    if (action == QLatin1String("list"))
        return categoryList(b, ctx);
    if (action == QLatin1String("add"))
        return categoryAdd(b, ctx, options);
    if (action == QLatin1String("delete"))
        return categoryDelete(b, options);
    return categoryBulk(b, ctx, options, majPrix);
}

const bool enregistre = [] {
    EnregistrerCommande({QStringLiteral("category"), QStringLiteral("category list|add|delete|bulk DOSSIER ..."),
                         QStringLiteral("liste, ajoute, supprime ou modifie en masse les catégories de la bibliothèque"),
                         QStringLiteral("category list DOSSIER                 les catégories dans l'ordre de la bibliothèque, avec\n"
                                        "                                      leurs lignes et leurs sous-totaux (types 11 à 13)\n"
                                        "category add DOSSIER --json FICHIER|- une catégorie {Libelle, TypeLigne (11 par défaut),\n"
                                        "                                      Lignes} ou un tableau ; lignes comme dans document add ;\n"
                                        "                                      ajoutées à la fin ; rien n'est écrit si une est refusée\n"
                                        "category delete DOSSIER (--id N | LIBELLE)   la catégorie et ses lignes (question)\n"
                                        "category bulk DOSSIER (--categorie LIBELLE | --ids N,N…) (--maj-prix | --tva CODE|TAUX\n"
                                        "        | --evolution P | --marge M)   modification de la sélection : prix repris des\n"
                                        "        articles, taux, évolution en %, marge sur le prix de vente (coefficient en\n"
                                        "        gestion par coefficient) ; les lignes sans prix d'achat gardent leur prix ;\n"
                                        "        question de confirmation (--yes/--no)"),
                         cmdCategorie});
    return true;
}();

} // namespace

int CommandeInsererCategorie(const ContexteCli &ctx)
{
    // The first argument is the subcommand word, hence mid(1). The positionals are DOSSIER and
    // NUMERO, and exactly one of --categorie and --ids is required.
    const QString usage = QStringLiteral("usage : quillet-cli document insert-category DOSSIER NUMERO (--categorie LIBELLE | --ids N,N…)");
    OptionsCli o;
    if (!LireOptions(ctx.arguments.mid(1), {QStringLiteral("categorie"), QStringLiteral("ids")}, o))
        return 2;
    if (o.positionnels.size() != 2 || o.contient(QStringLiteral("ids")) == o.contient(QStringLiteral("categorie")))
        return ErreurUsage(usage);
    if (const int r = OuvrirDossierAJour(o.positionnels[0]))
        return r;
    const FermetureDossier fermeture;
    ChargerListeTVA();
    ChargerListeModeReglement();
    auto f = RecupererFacture(o.positionnels[1]);
    if (!f)
        return ErreurUsage(QStringLiteral("document introuvable : « %1 ».").arg(o.positionnels[1]));
    // A document that can no longer be modified is refused before the library is read.
    if (!f->Modifiable())
        return refus(QStringLiteral("le document %1 n'est pas modifiable.").arg(f->Data.Numero));
    TBibliothequeCategories b;
    b.Charger();
    QList<int> entetes;
    if (const int r = entetesChoisis(b, o, entetes))
        return r;
    // The lines and the due dates are both loaded before the insertion and the save.
    f->RecupererLignesFacture();
    f->RecupererEcheances();
    TSaisieLignes saisie(*f);
    // The client is loaded only when the document names one. The local pointer keeps it alive
    // while saisie refers to it through a raw pointer.
    const auto client = f->Data.REF_Client != 0 ? RecupererClient(f->Data.REF_Client) : nullptr;
    saisie.Client = client.get();
    // The empty line of a document without lines makes way, as in the editor.
    saisie.PreparerAffichage();
    // Only a single line that is null and has Id 0 counts as the empty line, and it is dropped
    // before inserting.
    if (saisie.NombreLignes() == 1 && saisie.LigneFacture(0)->isNull() && saisie.LigneFacture(0)->Data.Id == 0)
        f->LignesFacture.clear();
    // Copies of the chosen categories are inserted. A negative result means there was nothing to
    // insert.
    if (saisie.CategoriesExistantes(CopierCategories(b.Bibliotheque(), entetes)) < 0)
        return refus(QStringLiteral("aucune ligne à insérer."));
    if (!f->Sauvegarder())
        return ErreurEchec(QStringLiteral("l'enregistrement a échoué (voir Debug.txt)."));
    if (ctx.json)
        SortieJson(DocumentJson(*f));
    else
        SortieTexte(QStringLiteral("%1 : %2 catégorie(s) insérée(s)").arg(f->Data.Numero).arg(entetes.size()));
    return 0;
}

int CommandeModificationArticles(const ContexteCli &ctx)
{
    const QString usage = QStringLiteral(
        "usage : quillet-cli article bulk DOSSIER --codes C,C… (--tva CODE|TAUX | --evolution P | --marge M | --compte COMPTE) [--yes|--no]");
    const QStringList commandes{QStringLiteral("tva"), QStringLiteral("evolution"), QStringLiteral("marge"), QStringLiteral("compte")};
    OptionsCli o;
    // The arguments after the subcommand word accept the four change options plus --codes.
    if (!LireOptions(ctx.arguments.mid(1), QStringList(commandes) << QStringLiteral("codes"), o))
        return 2;
    const auto donnees = std::count_if(commandes.begin(), commandes.end(), [&](const QString &c) { return o.contient(c); });
    // Exactly one change option, --codes and DOSSIER are required.
    if (o.positionnels.size() != 1 || donnees != 1 || !o.contient(QStringLiteral("codes")))
        return ErreurUsage(usage);
    if (const int r = OuvrirDossierAJour(o.positionnels[0]))
        return r;
    const FermetureDossier fermeture;
    ChargerListeTVA();
    ChargerListePosteComptable();
    ArrayArticle articles;
    // Codes are comma-split and trimmed, and the first unknown code stops the call.
    for (const QString &code : o.valeur(QStringLiteral("codes")).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        auto a = RecupererArticle(code.trimmed());
        if (!a)
            return ErreurUsage(QStringLiteral("aucun article de code « %1 ».").arg(code.trimmed()));
        articles.push_back(std::move(a));
    }
    // Reached when --codes holds only commas, such as "--codes ,".
    if (articles.empty()) {
        MessageAvertissement(QStringLiteral("Aucune sélection"), QStringLiteral("Aucun article n'a été sélectionné."));
        return ErreurEchec(QStringLiteral("rien n'a été enregistré."));
    }
    // This default is kept only for --compte, whose value travels as text rather than as a number.
    ModificationArticles modification = ModificationArticles::CompteComptable;
    double valeur = 0;
    QString compte;
    if (o.contient(QStringLiteral("tva"))) {
        const TTVA *tva = tauxCli(o.valeur(QStringLiteral("tva")));
        if (!tva)
            return ErreurUsage(QStringLiteral("taux de TVA inconnu « %1 ».").arg(o.valeur(QStringLiteral("tva"))));
        modification = ModificationArticles::TVA;
        valeur = static_cast<double>(tva->Data.Id);
    } else if (o.contient(QStringLiteral("compte"))) {
        compte = o.valeur(QStringLiteral("compte"));
        const auto &postes = ListePosteComptable();
        // The account must exist among the sales accounts already loaded.
        if (std::none_of(postes.begin(), postes.end(), [&](const auto &p) { return p->Data.PosteComptable == compte; }))
            return ErreurUsage(QStringLiteral("aucun compte de vente « %1 ».").arg(compte));
    } else {
        const QString nom = o.contient(QStringLiteral("evolution")) ? QStringLiteral("evolution") : QStringLiteral("marge");
        modification = nom == QLatin1String("marge") ? ModificationArticles::Marge : ModificationArticles::EvolutionPrix;
        if (!nombreCli(o.valeur(nom), valeur))
            return ErreurUsage(QStringLiteral("--%1 : « %2 » n'est pas un nombre.").arg(nom, o.valeur(nom)));
    }
    const int n = static_cast<int>(articles.size());
    // The confirmation is asked before any article is changed.
    if (QuestionAvertissement(QStringLiteral("Modification groupée"), TexteConfirmationArticles(modification, n)) != mrOui)
        return QuestionSansReponse() ? CodeSansReponse : refus(QStringLiteral("modification abandonnée."));
    QString raison;
    if (!ModifierArticles(articles, modification, valeur, compte, &raison))
        return refus(raison);
    // The result is always printed as text, even when --json is set.
    SortieTexte(QStringLiteral("%1 article(s) modifié(s).").arg(n));
    return 0;
}
