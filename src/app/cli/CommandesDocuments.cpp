// Documents: document add, show, list, delete.
#include "app/cli/Cli.h"
#include "app/cli/CommandesEcheances.h"

#include "company/Article.h"
#include "company/Client.h"
#include "company/ListesReference.h"
#include "documents/Facture.h"
#include "storage/DataMod.h"
#include "storage/EnregistrementJson.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <cstdio>

namespace {

bool ligneDepuisJson(const QJsonObject &o, TLigneFacture &l, QString &erreur)
{
    if (o.contains(QStringLiteral("CodeArticle"))) {
        const auto article = RecupererArticle(o.value(QStringLiteral("CodeArticle")).toString());
        if (!article) {
            erreur = QStringLiteral("article inconnu « %1 ».").arg(o.value(QStringLiteral("CodeArticle")).toString());
            return false;
        }
        l.ChargerArticle(*article);
    }
    for (auto it = o.begin(); it != o.end(); ++it) {
        if (it.key() == QLatin1String("CodeArticle") && l.Data.REF_Article != 0)
            continue;
        if (it.key() == QLatin1String("Id") || it.key() == QLatin1String("REF_Facture")) {
            erreur = QStringLiteral("%1 est donné par le dossier.").arg(it.key());
            return false;
        }
        if (it.key() == QLatin1String("PrixUnitaire")) {
            if (!DefinirDepuisJson(l.Data, TLigneFacture::Colonnes(), QStringLiteral("PrixHT"), it.value(), erreur))
                return false;
            continue;
        }
        if (!DefinirDepuisJson(l.Data, TLigneFacture::Colonnes(), it.key(), it.value(), erreur))
            return false;
        if (it.key() == QLatin1String("REF_TVA")) {
            const TTVA *tva = TVAParId(l.Data.REF_TVA);
            if (!tva) {
                erreur = QStringLiteral("taux de TVA inconnu (REF_TVA %1).").arg(l.Data.REF_TVA);
                return false;
            }
            l.Data.TauxTVA = tva->Data.Taux;
        }
    }
    // A rate given by its value takes the row of that value, so that the VAT breakdown
    // files the line under the right rate.
    if (o.contains(QStringLiteral("TauxTVA")) && !o.contains(QStringLiteral("REF_TVA"))) {
        const TTVA *tva = nullptr;
        for (const auto &t : ListeTVA())
            if (t->Data.Taux == l.Data.TauxTVA && !tva)
                tva = t.get();
        if (!tva) {
            erreur = QStringLiteral("aucun taux de TVA à %1 % dans la liste des taux.").arg(l.Data.TauxTVA);
            return false;
        }
        l.Data.REF_TVA = tva->Data.Id;
    }
    l.CalculerMontants();
    return true;
}

bool documentDepuisJson(const QJsonObject &o, TFacture &f, QString &erreur)
{
    for (auto it = o.begin(); it != o.end(); ++it) {
        const QString cle = it.key();
        if (cle == QLatin1String("Lignes"))
            continue;
        if (cle == QLatin1String("CodeClient")) {
            const auto client = RecupererClient(it.value().toString());
            if (!client) {
                erreur = QStringLiteral("client inconnu « %1 ».").arg(it.value().toString());
                return false;
            }
            f.AffecterClient(*client);
            continue;
        }
        if (cle == QLatin1String("Id")) {
            erreur = QStringLiteral("l'identifiant est donné par le dossier.");
            return false;
        }
        if (cle == QLatin1String("NumeroOccurrence")) {
            if (!DefinirDepuisJson(f.Data, TFacture::Colonnes(), QStringLiteral("NumeroOccurence"), it.value(), erreur))
                return false;
            continue;
        }
        if (!DefinirDepuisJson(f.Data, TFacture::Colonnes(), cle, it.value(), erreur))
            return false;
    }
    if (f.Data.TypeFacture != 1 && f.Data.TypeFacture != 2 && f.Data.TypeFacture != 4 && f.Data.TypeFacture != 8
        && f.Data.TypeFacture != 16) {
        erreur = QStringLiteral("TypeFacture doit valoir 1, 2, 4, 8 ou 16.");
        return false;
    }
    if (f.Data.Etat == 0)
        f.Data.Etat = 1;
    // Shipping VAT given by its value: the row of that value, or none (then matched by value).
    if (o.contains(QStringLiteral("FraisPortTVA")) && !o.contains(QStringLiteral("REF_TVA_FraisPortTVA"))) {
        f.Data.REF_TVA_FraisPortTVA = 0;
        for (const auto &t : ListeTVA())
            if (t->Data.Taux == f.Data.FraisPortTVA) {
                f.Data.REF_TVA_FraisPortTVA = t->Data.Id;
                break;
            }
    }
    const QJsonArray lignes = o.value(QStringLiteral("Lignes")).toArray();
    for (int i = 0; i < lignes.size(); ++i) {
        const QJsonObject lo = lignes[i].toObject();
        const int type = lo.value(QStringLiteral("TypeLigne")).toInt(lo.contains(QStringLiteral("CodeArticle")) ? 0 : 1);
        auto l = TLigneFacture::Creer(type);
        if (!l) {
            erreur = QStringLiteral("aucun taux de TVA par défaut.");
            return false;
        }
        if (!lignes[i].isObject() || !ligneDepuisJson(lo, *l, erreur)) {
            erreur = QStringLiteral("ligne %1 : %2").arg(i + 1).arg(erreur.isEmpty() ? QStringLiteral("attendu un objet.") : erreur);
            return false;
        }
        f.addLigneFacture(std::move(l));
    }
    return true;
}

QJsonArray echeancesJson(const ArrayEcheance &liste)
{
    QJsonArray a;
    for (const auto &e : liste)
        a.append(EnregistrementEnJson(e->Data, TEcheance::Colonnes()));
    return a;
}

QJsonObject documentJson(TFacture &f)
{
    f.RecupererLignesFacture();
    f.RecupererEcheances();
    f.CalculerTotal(true);
    const std::vector<RDataTVA> detail = f.RecupererDetailTVA();
    QJsonObject o = EnregistrementEnJson(f.Data, TFacture::Colonnes());
    o.insert(QStringLiteral("TotalTTC"), f.Data.TotalTTC.toDouble());
    o.insert(QStringLiteral("NetAPayer"), f.Data.NetAPayer.toDouble());
    o.insert(QStringLiteral("TotalAchat"), f.Data.TotalAchat.toDouble());
    o.insert(QStringLiteral("Acompte"), f.CalculerAcompte().toDouble());
    QJsonArray tva;
    for (const RDataTVA &t : detail)
        tva.append(QJsonObject{{QStringLiteral("Id"), t.Id},
                               {QStringLiteral("Code"), t.Code},
                               {QStringLiteral("Taux"), t.Taux},
                               {QStringLiteral("Base"), t.Base.toDouble()},
                               {QStringLiteral("Montant"), t.Montant.toDouble()}});
    o.insert(QStringLiteral("DetailTVA"), tva);
    o.insert(QStringLiteral("OccurenceSupprime"), QJsonArray::fromVariantList([&] {
                 QVariantList v;
                 for (const qint64 n : f.Data.OccurrenceSupprime)
                     v << n;
                 return v;
             }()));
    QJsonArray lignes;
    for (const auto &l : f.LignesFacture) {
        QJsonObject lo = EnregistrementEnJson(l->Data, TLigneFacture::Colonnes());
        lo.insert(QStringLiteral("PrixUnitaire"), lo.take(QStringLiteral("PrixHT")));
        lo.insert(QStringLiteral("PrixHT"), l->Data.PrixHT.toDouble());
        lo.insert(QStringLiteral("PrixTTC"), l->Data.PrixTTC.toDouble());
        lignes.append(lo);
    }
    o.insert(QStringLiteral("Lignes"), lignes);
    QJsonObject echeances{{QStringLiteral("Acomptes"), echeancesJson(f.EcheancesAcomptes)},
                          {QStringLiteral("Initiales"), echeancesJson(f.EcheancesInitiales)},
                          {QStringLiteral("Normales"), echeancesJson(f.EcheancesNormales)}};
    if (f.EcheanceErreur)
        echeances.insert(QStringLiteral("Erreur"), EnregistrementEnJson(f.EcheanceErreur->Data, TEcheance::Colonnes()));
    o.insert(QStringLiteral("Echeances"), echeances);
    return o;
}

// "--id N" or a number: the document, or nothing after an error message.
std::unique_ptr<TFacture> trouver(const OptionsCli &options, int &code)
{
    code = 0;
    std::unique_ptr<TFacture> f;
    if (options.contient(QStringLiteral("id"))) {
        bool ok = false;
        const qint64 id = options.valeur(QStringLiteral("id")).toLongLong(&ok);
        f = ok ? RecupererFacture(id) : nullptr;
    } else if (options.positionnels.size() == 2) {
        f = RecupererFacture(options.positionnels[1]);
    }
    if (!f)
        code = ErreurUsage(QStringLiteral("document introuvable."));
    return f;
}

int cmdDocument(const ContexteCli &ctx)
{
    const QStringList &a = ctx.arguments;
    const QString usage = QStringLiteral("usage : quillet-cli document add DOSSIER --json FICHIER|- | show DOSSIER (--id N | NUMERO) | "
                                         "list DOSSIER [--type M --etat M --from D --to D] | delete DOSSIER (--id N | NUMERO)");
    if (a.size() < 2)
        return ErreurUsage(usage);
    if (a[0] == QLatin1String("schedule"))
        return CommandeEcheancierDocument(ctx);
    OptionsCli options;
    if (!LireOptions(a.mid(1), {QStringLiteral("id"), QStringLiteral("type"), QStringLiteral("etat"), QStringLiteral("from"),
                                QStringLiteral("to")},
                     options))
        return 2;
    const QString action = a[0];
    const QStringList &p = options.positionnels;
    QJsonDocument entree;
    if (action == QLatin1String("add")) {
        if (p.size() != 2 || !ctx.json)
            return ErreurUsage(usage);
        if (!LireEntreeJson(p[1], entree) || !EntreeEstObjet(entree))
            return 2;
    } else if (p.isEmpty() || !QStringList({"show", "list", "delete"}).contains(action)) {
        return ErreurUsage(usage);
    }
    if (const int r = OuvrirDossierAJour(p[0]))
        return r;
    struct Fermeture { ~Fermeture() { DataMod().Deconnecter(); } } fermeture;
    ChargerListeTVA();
    ChargerListeModeReglement();

    if (action == QLatin1String("add")) {
        TFacture f;
        QString erreur;
        if (!documentDepuisJson(entree.object(), f, erreur))
            return ErreurUsage(erreur + QStringLiteral(" Rien n'a été enregistré."));
        if (!f.Sauvegarder() || f.Data.Id == 0)
            return ErreurEchec(QStringLiteral("l'enregistrement a échoué (voir Debug.txt)."));
        SortieJson({{QStringLiteral("Id"), f.Data.Id}, {QStringLiteral("Numero"), f.Data.Numero}});
        return 0;
    }
    if (action == QLatin1String("list")) {
        const auto masque = [&](const QString &nom) { return options.contient(nom) ? options.valeur(nom).toInt() : -1; };
        const auto date = [&](const QString &nom) {
            return TDateTime::fromDate(QDate::fromString(options.valeur(nom), QStringLiteral("yyyy-MM-dd")));
        };
        const auto docs = RecupererFacturesParType(masque(QStringLiteral("type")), masque(QStringLiteral("etat")),
                                                   date(QStringLiteral("from")), date(QStringLiteral("to")), false, 0,
                                                   QStringLiteral("ASC"), -1);
        if (ctx.json) {
            QJsonArray t;
            for (const auto &f : docs)
                t.append(EnregistrementEnJson(f->Data, TFacture::Colonnes()));
            SortieJson({{QStringLiteral("documents"), t}});
        } else {
            QString t;
            for (const auto &f : docs)
                t += QStringLiteral("%1  %2  %3  %4  %5\n")
                         .arg(f->Data.Id)
                         .arg(f->Data.DateEmission.toSqlText(), f->recupererLibelle(false, false, true), f->Data.Numero, f->Data.Nom);
            SortieTexte(t.isEmpty() ? QStringLiteral("aucun document") : t);
        }
        return 0;
    }
    int code = 0;
    auto f = trouver(options, code);
    if (!f)
        return code;
    if (action == QLatin1String("show")) {
        SortieJson(documentJson(*f));
        return 0;
    }
    if (!f->Supprimer(true))
        return ErreurEchec(QStringLiteral("la suppression a échoué (voir Debug.txt)."));
    SortieTexte(QStringLiteral("document supprimé."));
    return 0;
}

const bool enregistre = [] {
    EnregistrerCommande({QStringLiteral("document"), QStringLiteral("document add|show|list|delete DOSSIER ..."),
                         QStringLiteral("crée, affiche, liste ou supprime des documents"),
                         QStringLiteral("document add DOSSIER --json FICHIER|-     un objet : champs de l'en-tête par leur nom\n"
                                        "        (TypeFacture, CodeClient, DateEmission, RemiseMontant, FraisPort…) et\n"
                                        "        Lignes, tableau d'objets (TypeLigne, CodeArticle, Libelle, Quantite,\n"
                                        "        PrixUnitaire, Remise, REF_TVA, Unite, Description…)\n"
                                        "document show DOSSIER (--id N | NUMERO)   en-tête et totaux calculés, lignes, détail\n"
                                        "        de la TVA par taux et échéances (JSON)\n"
                                        "document list DOSSIER [--type MASQUE --etat MASQUE --from AAAA-MM-JJ --to AAAA-MM-JJ]\n"
                                        "document delete DOSSIER (--id N | NUMERO)"),
                         cmdDocument});
    return true;
}();

} // namespace
