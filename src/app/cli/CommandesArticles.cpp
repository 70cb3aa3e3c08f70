// The article catalogue: article add, list, show, delete.
#include "app/cli/Cli.h"
#include "app/cli/CommandesDocuments.h"

#include "common/Messages.h"
#include "common/Nombres.h"
#include "company/Article.h"
#include "company/ListesReference.h"
#include "company/Numerotation.h"
#include "storage/DataMod.h"
#include "storage/EnregistrementJson.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>
#include <cstdio>

namespace {

// The JSON key that names the rate; it stands in for REF_TVA both when reading (articleDepuisJson)
// and when writing (enJson).
const QString CleTVA = QStringLiteral("TVA");

// The rate named by its code ("Normal") or by its value (20).
const TTVA *tauxDepuisJson(const QJsonValue &v, QString &erreur)
{
    // A string must equal a rate's Code exactly, and the first match wins. A number goes through
    // IndexTVAParTaux, and any other JSON type gets its own message. A string or number that
    // matches nothing reaches the unknown-rate message showing the value given, such as « 19.6 ».
    const auto &liste = ListeTVA();
    if (v.isString()) {
        const auto trouve = std::find_if(liste.begin(), liste.end(), [&](const auto &t) { return t->Data.Code == v.toString(); });
        if (trouve != liste.end())
            return trouve->get();
    } else if (v.isDouble()) {
        const int i = IndexTVAParTaux(v.toDouble());
        if (i >= 0)
            return liste[static_cast<size_t>(i)].get();
    } else {
        erreur = QStringLiteral("valeur refusée pour TVA : un code ou un taux.");
        return nullptr;
    }
    erreur = QStringLiteral("taux de TVA inconnu « %1 ».").arg(v.toVariant().toString());
    return nullptr;
}

// An article from its JSON description, checked, with its prices worked out as the
// article window would; nothing is saved here. `a` starts as a new article.
bool articleDepuisJson(const QJsonObject &o, TArticle &a, QString &erreur)
{
    // Keys are applied in QJsonObject's sorted key order through the shared column table. Id and
    // REF_TVA are refused, so the dossier assigns identifiers and the rate is given only by TVA.
    // The first refused key stops the loop, with its reason left in erreur.
    for (auto it = o.begin(); it != o.end(); ++it) {
        if (it.key() == CleTVA) {
            const TTVA *tva = tauxDepuisJson(it.value(), erreur);
            if (!tva)
                return false;
            a.Data.REF_TVA = tva->Data.Id;
            continue;
        }
        if (it.key() == QLatin1String("Id")) {
            erreur = QStringLiteral("l'identifiant est donné par le dossier.");
            return false;
        }
        if (it.key() == QLatin1String("REF_TVA")) {
            erreur = QStringLiteral("le taux se donne par « TVA » (code ou taux).");
            return false;
        }
        if (!DefinirDepuisJson(a.Data, TArticle::Colonnes(), it.key(), it.value(), erreur))
            return false;
    }
    // Only a code that is present but blank is refused; an absent code is drawn with
    // ProchainCodeArticle when the article is saved.
    if (o.contains(QStringLiteral("CodeArticle")) && a.Data.CodeArticle.trimmed().isEmpty()) {
        erreur = QStringLiteral("Veuillez renseigner le code article.");
        return false;
    }
    // A price including VAT given alone, or fixed, is the one kept: the price excluding VAT follows.
    const bool ttcDonne = o.contains(QStringLiteral("PrixTTC"));
    const TTVA *tva = TVAParId(a.Data.REF_TVA);
    // Worked through: with a rate of 20 and PrixTTC 120 given alone, PrixHT becomes 120 × 100 /
    // (20 + 100) = 100. When PrixHT is also given and ForcerTTC is false, the given PrixHT is kept
    // for CalculerMontants.
    if (tva && ttcDonne && (a.Data.ForcerTTC || !o.contains(QStringLiteral("PrixHT"))))
        a.Data.PrixHT = Currency::fromDouble(a.Data.PrixTTC.toLongDouble() * 100 / (static_cast<long double>(tva->Data.Taux) + 100));
    // CalculerMontants sees ForcerTTC only when the input gave both the flag and a PrixTTC; the
    // article then gets back the flag exactly as given.
    const bool fixe = a.Data.ForcerTTC;
    a.Data.ForcerTTC = fixe && ttcDonne;
    a.CalculerMontants();
    a.Data.ForcerTTC = fixe;
    // An article given no account takes the name of the default posting account, when
    // IndexPosteComptableDefaut finds one; otherwise it stays empty.
    if (a.Data.CompteComptable.isEmpty()) {
        const int i = IndexPosteComptableDefaut();
        if (i >= 0)
            a.Data.CompteComptable = ListePosteComptable()[static_cast<size_t>(i)]->Data.PosteComptable;
    }
    return true;
}

// Every column goes through the shared table, plus the rate's code under TVA when REF_TVA matches
// a loaded rate; with no match the TVA key is simply left out.
QJsonObject enJson(const TArticle &a)
{
    QJsonObject o = EnregistrementEnJson(a.Data, TArticle::Colonnes());
    if (const TTVA *t = TVAParId(a.Data.REF_TVA))
        o.insert(CleTVA, t->Data.Code);
    return o;
}

// The deletion rules of the article list; its category-library lines go on --yes, stay on --no.
int supprimerArticle(TArticle &a)
{
    // SupprimerDuCatalogue decides, and may ask questions through the message handler; a refusal
    // becomes exit 1.
    if (!a.SupprimerDuCatalogue())
        return ErreurEchec(QStringLiteral("l'article %1 n'a pas été supprimé.").arg(a.Data.CodeArticle));
    SortieTexte(QStringLiteral("article %1 supprimé.").arg(a.Data.CodeArticle));
    return 0;
}

// bulk is routed to CommandeModificationArticles before the record form is checked, because its
// arguments differ. For the other actions, the dossier opens at the current version and fermeture
// closes it on every return after that.
int cmdArticle(const ContexteCli &ctx)
{
    const QString usage = QStringLiteral("usage : quillet-cli article add DOSSIER --json FICHIER|- | list DOSSIER | show DOSSIER CODE | delete DOSSIER CODE");
    if (ctx.arguments.value(0) == QLatin1String("bulk"))
        return CommandeModificationArticles(ctx);
    CommandeFiche commande;
    if (const int r = LireCommandeFiche(ctx, usage, commande))
        return r;
    const QString &action = commande.action;
    const QStringList &p = commande.positionnels;
    const QJsonDocument &entree = commande.entree;
    if (const int r = OuvrirDossierAJour(p[0]))
        return r;
    const FermetureDossier fermeture;
    // Articles are read at their current rates and made with the default rate and account.
    ChargerListeTVA();
    ChargerListePosteComptable();

    if (action == QLatin1String("add")) {
        if (!entree.isArray() && !entree.isObject())
            return ErreurUsage(QStringLiteral("attendu un objet article ou un tableau d'objets."));
        // A single object is wrapped in a one-element array, so both input forms take the same
        // path.
        const QJsonArray objets = entree.isArray() ? entree.array() : QJsonArray{entree.object()};
        // Every article is checked before any is saved.
        ArrayArticle articles;
        // In the first pass, codes holds the explicit codes seen so far. A duplicate inside the
        // input is caught as well as one already in the dossier: two objects both with CodeArticle
        // A1 fail on the second with "article 2 : le code A1 existe déjà", before anything is
        // written.
        std::vector<bool> codeDonne;
        QStringList codes;
        for (int i = 0; i < objets.size(); ++i) {
            if (!objets[i].isObject())
                return ErreurUsage(QStringLiteral("article %1 : attendu un objet.").arg(i + 1));
            std::unique_ptr<TArticle> article = TArticle::Creer();
            // Creer returning nothing is reported as the lack of a default rate.
            if (!article)
                return ErreurEchec(QStringLiteral("aucun taux de TVA par défaut. Rien n'a été enregistré."));
            QString erreur;
            const QJsonObject o = objets[i].toObject();
            if (!articleDepuisJson(o, *article, erreur))
                return ErreurUsage(QStringLiteral("article %1 : %2 Rien n'a été enregistré.").arg(i + 1).arg(erreur));
            const bool donne = o.contains(QStringLiteral("CodeArticle"));
            if (donne && (codes.contains(article->Data.CodeArticle) || RecupererArticle(article->Data.CodeArticle)))
                return ErreurUsage(QStringLiteral("article %1 : le code %2 existe déjà. Rien n'a été enregistré.")
                                       .arg(i + 1)
                                       .arg(article->Data.CodeArticle));
            if (donne)
                codes << article->Data.CodeArticle;
            codeDonne.push_back(donne);
            articles.push_back(std::move(article));
        }
        QJsonArray ajoutes;
        // Reused in the second pass to list every saved code, given or drawn, in input order.
        codes.clear();
        for (size_t i = 0; i < articles.size(); ++i) {
            TArticle &article = *articles[i];
            // A proposed code is taken at save time, after the articles saved before it.
            if (!codeDonne[i]) {
                article.Data.CodeArticle = ProchainCodeArticle();
                if (!article.VerifierNumero(true))
                    MemoriserCodeArticle(article.Data.CodeArticle, true);
            }
            codes << article.Data.CodeArticle;
            // The first failed save ends the command with exit 1, and the message names that
            // article's code.
            if (!article.Sauvegarder())
                return ErreurEchec(QStringLiteral("l'enregistrement de l'article %1 a échoué (voir Debug.txt).").arg(article.Data.CodeArticle));
            ajoutes.append(enJson(article));
        }
        // With --json the added articles are printed under "articles" in the same shape list uses;
        // otherwise a single line gives the count and the codes, such as "2 article(s) ajouté(s) :
        // A1, A2".
        if (ctx.json)
            SortieJson({{QStringLiteral("articles"), ajoutes}});
        else
            SortieTexte(QStringLiteral("%1 article(s) ajouté(s) : %2").arg(ajoutes.size()).arg(codes.join(QStringLiteral(", "))));
        return 0;
    }
    if (action == QLatin1String("list")) {
        // The text form prints one line per article (code, label, price excluding VAT, unit)
        // separated by two spaces; an empty catalogue prints "aucun article".
        const ArrayArticle articles = RecupererArticles();
        if (ctx.json) {
            QJsonArray t;
            for (const auto &article : articles)
                t.append(enJson(*article));
            SortieJson({{QStringLiteral("articles"), t}});
        } else {
            QString t;
            for (const auto &article : articles)
                t += QStringLiteral("%1  %2  %3  %4\n")
                         .arg(article->Data.CodeArticle, article->Data.Libelle, MontantTexte(article->Data.PrixHT), article->Data.Unite);
            SortieTexte(t.isEmpty() ? QStringLiteral("aucun article") : t);
        }
        return 0;
    }
    // show and delete both need the code to exist; an unknown code is a usage error (2), not a
    // failure.
    std::unique_ptr<TArticle> article = RecupererArticle(p[1]);
    if (!article)
        return ErreurUsage(QStringLiteral("aucun article de code « %1 ».").arg(p[1]));
    if (action == QLatin1String("show")) {
        const QJsonObject o = enJson(*article);
        if (ctx.json) {
            SortieJson(o);
        } else {
            QString t;
            // Each field becomes "key = value", with CRLF inside a value written as a literal \n,
            // so each field stays on one line.
            for (auto it = o.begin(); it != o.end(); ++it)
                t += it.key() + QStringLiteral(" = ") + it.value().toVariant().toString().replace(QStringLiteral("\r\n"), QStringLiteral("\\n")) + QChar('\n');
            SortieTexte(t);
        }
        return 0;
    }
    return supprimerArticle(*article);
}

// Registers the command while this file's statics are initialised, before main runs; the bool only
// gives the lambda a place to run.
const bool enregistre = [] {
    EnregistrerCommande({QStringLiteral("article"), QStringLiteral("article add|list|show|delete|bulk DOSSIER ..."),
                         QStringLiteral("ajoute, liste, affiche ou supprime des articles"),
                         QStringLiteral("article add DOSSIER --json FICHIER|-   un objet article ou un tableau ; champs par leur nom\n"
                                        "                                      (Libelle, Famille, PrixAchat, PrixHT, PrixTTC, ForcerTTC,\n"
                                        "                                      Unite, CompteComptable, EcoTaxe, Description…), le taux\n"
                                        "                                      sous « TVA » par son code (\"Normal\") ou son taux (20),\n"
                                        "                                      taux par défaut sinon ; CodeArticle facultatif (code\n"
                                        "                                      suivant) ; compte de vente par défaut s'il manque.\n"
                                        "                                      PrixTTC seul, ou avec ForcerTTC, donne le prix HT ;\n"
                                        "                                      sinon le prix TTC suit le prix HT et le taux.\n"
                                        "                                      Tout est vérifié avant d'enregistrer : rien n'est écrit\n"
                                        "                                      si un article est refusé.\n"
                                        "article list DOSSIER                  les articles par code\n"
                                        "article show DOSSIER CODE             tous les champs d'un article\n"
                                        "article delete DOSSIER CODE           refusé tant qu'une facture ou un avoir non passé en\n"
                                        "                                      compta le contient ; ses lignes de catégories sont\n"
                                        "                                      supprimées avec --yes, gardées avec --no\n"
                                        "article bulk DOSSIER --codes C,C… (--tva CODE|TAUX | --evolution P | --marge M\n"
                                        "        | --compte COMPTE)   modification de la sélection : taux, évolution en %,\n"
                                        "        marge sur le prix d'achat (coefficient en gestion par coefficient), compte de\n"
                                        "        vente ; les articles sans prix d'achat gardent leur prix ; question (--yes/--no)"),
                         cmdArticle});
    return true;
}();

} // namespace
