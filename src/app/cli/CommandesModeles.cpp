// Print templates: template list|show|add|duplicate|set|default|delete.
#include "app/cli/Cli.h"
#include "app/cli/CommandesDocuments.h"

#include "printing/ChampsModele.h"
#include "printing/EditionModeles.h"
#include "storage/DataMod.h"

#include <QJsonArray>

namespace {

// Printed for every malformed template command.
const QString Usage = QStringLiteral(
    "usage : quillet-cli template list DOSSIER [--type 1|2|3] | show DOSSIER ID | add DOSSIER [--json FICHIER|-] | "
    "duplicate DOSSIER ID | set DOSSIER ID CHAMP=VALEUR... | default DOSSIER ID --devis|--facture|--autres | "
    "delete DOSSIER ID [--yes|--no] | preview DOSSIER ID FICHIER.pdf [--document NUMERO]");

// The stored template of an identifier given on the command line, or nothing after the error.
std::unique_ptr<TModele> modeleDe(const QString &texte, int &code)
{
    // A non-numeric id is never looked up. Both a non-numeric id and an unknown one give the same
    // message, with code set to the ErreurUsage result (0 when found).
    bool ok = false;
    const qint64 id = texte.toLongLong(&ok);
    auto modele = ok ? RecupererModele(id) : nullptr;
    code = modele ? 0 : ErreurUsage(QStringLiteral("modèle introuvable « %1 ».").arg(texte));
    return modele;
}

void sortirModele(const ContexteCli &ctx, const RDataModele &d)
{
    // The text form is read from the same JSON object, so both forms show the same values.
    const QJsonObject o = ModeleEnJson(d);
    if (ctx.json) {
        SortieJson(o);
        return;
    }
    QString texte;
    // Fields are printed in a fixed order: Id, the template fields, then the three role flags.
    for (const QString &nom : QStringList{QStringLiteral("Id")} + NomsChampsModele()
                                  + QStringList{QStringLiteral("FactureDefaut"), QStringLiteral("DevisDefaut"),
                                                QStringLiteral("ModeleRelance")}) {
        const QJsonValue v = o.value(nom);
        QString valeur;
        // Arrays are printed as integers joined by "|", for example [1, 4, 7] gives "1|4|7".
        if (v.isArray()) {
            QStringList parties;
            for (const QJsonValue &x : v.toArray())
                parties << QString::number(x.toInteger());
            valeur = parties.join(QChar('|'));
        } else {
            // Numbers are printed through toInteger, so any fractional part is not shown.
            valeur = v.isBool() ? QString::fromLatin1(v.toBool() ? "true" : "false")
                   : v.isDouble() ? QString::number(v.toInteger())
                                  : v.toString();
        }
        // CRLF is shown as a literal \n, so each field stays on one line.
        texte += nom + QStringLiteral(" = ") + valeur.replace(QStringLiteral("\r\n"), QStringLiteral("\\n")) + QChar('\n');
    }
    SortieTexte(texte);
}

void sortirId(const TModele &m)
{
    // Always printed as JSON, whatever ctx.json says. add and duplicate use it this way.
    SortieJson({{QStringLiteral("Id"), m.Data.Id}});
}

// Applies CHAMP=VALEUR pairs in order to a copy; false after printing why (nothing changed).
bool appliquer(RDataModele &d, const QList<std::pair<QString, QString>> &affectations)
{
    // The pairs are applied to a copy, so a refused value leaves d untouched. Only a full success
    // replaces it.
    RDataModele copie = d;
    for (const auto &[nom, valeur] : affectations) {
        QString erreur;
        if (!DefinirChampModele(copie, nom, valeur, erreur)) {
            ErreurUsage(erreur + QStringLiteral(" Rien n'a été modifié."));
            return false;
        }
    }
    d = copie;
    return true;
}

int templateList(const ContexteCli &ctx, int type)
{
    // A type of -1 means no --type was given.
    const auto modeles = RecupererModeles(type);
    if (ctx.json) {
        QJsonArray liste;
        for (const auto &m : modeles)
            liste.append(ModeleEnJson(m->Data));
        SortieJson({{QStringLiteral("modeles"), liste}});
        return 0;
    }
    QString texte;
    for (const auto &m : modeles) {
        QStringList drapeaux;
        if (m->Data.DevisDefaut)
            drapeaux << QStringLiteral("défaut devis");
        if (m->Data.FactureDefaut)
            drapeaux << QStringLiteral("défaut factures");
        if (m->Data.ModeleRelance)
            drapeaux << QStringLiteral("défaut autres");
        texte += QStringLiteral("%1  %2  type %3%4\n")
                     .arg(m->Data.Id)
                     .arg(m->Data.Libelle)
                     .arg(m->Data.TypeModele)
                     .arg(drapeaux.isEmpty() ? QString() : QStringLiteral("  (") + drapeaux.join(QStringLiteral(", ")) + QChar(')'));
    }
    SortieTexte(texte.isEmpty() ? QStringLiteral("aucun modèle") : texte);
    return 0;
}

// The fields of an input object as CHAMP=VALEUR pairs: lists "|"-joined, whole numbers as
// text; false after printing why.
bool affectationsJson(const QJsonObject &o, QList<std::pair<QString, QString>> &affectations)
{
    // Each member becomes one pair. A whole number like 2.0 gives "2", while 2.5 gives "?". Array
    // items that are neither numbers nor strings also give "?". Null and object members are
    // refused.
    for (auto it = o.begin(); it != o.end(); ++it) {
        const QJsonValue v = it.value();
        QString texte;
        if (v.isArray()) {
            QStringList parties;
            for (const QJsonValue &x : v.toArray())
                parties << (x.isDouble() ? QString::number(x.toInteger()) : x.toString(QStringLiteral("?")));
            texte = parties.join(QChar('|'));
        } else if (v.isDouble()) {
            texte = v.toDouble() == static_cast<double>(v.toInteger()) ? QString::number(v.toInteger()) : QStringLiteral("?");
        } else if (v.isString()) {
            texte = v.toString();
        } else if (!v.isBool()) {
            ErreurUsage(QStringLiteral("valeur refusée pour %1. Rien n'a été enregistré.").arg(it.key()));
            return false;
        }
        affectations.append({it.key(), texte});
    }
    return true;
}

int templateAdd(const QList<std::pair<QString, QString>> &affectations)
{
    // The new template starts with that label, which the input object may then replace.
    TModele m;
    m.Data.Libelle = QStringLiteral("Nouveau modèle");
    if (!appliquer(m.Data, affectations))
        return 2;
    // A save that reports success but leaves Id at 0 is still treated as a failure.
    if (!m.Sauvegarder() || m.Data.Id == 0)
        return ErreurEchec(QStringLiteral("l'enregistrement a échoué (voir Debug.txt)."));
    sortirId(m);
    return 0;
}

int templateSet(TModele &m, const QList<std::pair<QString, QString>> &affectations)
{
    // The pairs are checked on a copy. RefusTypeModele then compares the stored template with the
    // new TypeModele, and the copy is committed only after both checks pass.
    RDataModele d = m.Data;
    if (!appliquer(d, affectations))
        return 2;
    // The default of quotes or invoices keeps its category, as in the editor's grid.
    if (const QString refus = RefusTypeModele(m.Data, d.TypeModele); !refus.isEmpty())
        return ErreurEchec(QString(refus).replace(QStringLiteral("\r\n"), QStringLiteral(" ")) + QStringLiteral(" Rien n'a été modifié."));
    m.Data = d;
    if (!m.Sauvegarder())
        return ErreurEchec(QStringLiteral("l'enregistrement a échoué (voir Debug.txt). Rien n'a été modifié."));
    SortieTexte(QStringLiteral("modèle %1 enregistré.").arg(m.Data.Id));
    return 0;
}

int templateDefault(const ContexteCli &ctx, TModele &m, const QString &option)
{
    // Any flag other than --devis or --facture means --autres. cmdTemplate passes exactly one of
    // the three.
    const DrapeauModele drapeau = option == QLatin1String("--devis")     ? DrapeauModele::Devis
                                : option == QLatin1String("--facture") ? DrapeauModele::Facture
                                                                        : DrapeauModele::Autres;
    // Inchange and Change both end in success.
    switch (DefinirModeleParDefaut(m, drapeau)) {
    case ResultatDefaut::Refuse:
        return ErreurEchec(drapeau == DrapeauModele::Devis
                               ? QStringLiteral("ce modèle ne sert pas aux devis (TypeModele 1 ou 3) : il ne peut pas être leur modèle par défaut.")
                               : QStringLiteral("ce modèle ne sert pas aux factures (TypeModele 2 ou 3) : il ne peut pas être leur modèle par défaut."));
    case ResultatDefaut::Echec:
        return ErreurEchec(QStringLiteral("l'enregistrement a échoué (voir Debug.txt). Rien n'a été modifié."));
    case ResultatDefaut::Inchange:
    case ResultatDefaut::Change:
        break;
    }
    if (ctx.json)
        sortirId(m);
    else
        SortieTexte(QStringLiteral("modèle %1 : %2.").arg(m.Data.Id).arg(option.mid(2)));
    return 0;
}

int templateDelete(TModele &m)
{
    // The unanswered-question check comes before the result, so an unanswered question gives
    // CodeSansReponse whatever SupprimerModele returned.
    const bool supprime = SupprimerModele(m);
    if (QuestionSansReponse()) {
        ErreurEchec(QStringLiteral("question sans réponse : relancez avec --yes ou --no. Rien n'a été modifié."));
        return CodeSansReponse;
    }
    if (!supprime)
        return ErreurEchec(QStringLiteral("le modèle n'a pas été supprimé."));
    SortieTexte(QStringLiteral("modèle %1 supprimé.").arg(m.Data.Id));
    return 0;
}

int cmdTemplate(const ContexteCli &ctx)
{
    const QStringList &a = ctx.arguments;
    if (a.size() < 2)
        return ErreurUsage(Usage);
    // preview is handed over whole, before any parsing here.
    if (a[0] == QLatin1String("preview"))
        return CommandeApercuModele(ctx);
    const QString action = a[0];
    // Flags without a value.
    QStringList reste;
    QStringList drapeaux;
    // The role flags are taken out before option parsing, since they take no value.
    for (const QString &x : a.mid(1)) {
        if (x == QLatin1String("--devis") || x == QLatin1String("--facture") || x == QLatin1String("--autres"))
            drapeaux << x;
        else
            reste << x;
    }
    // default needs exactly one role flag, and every other action needs none.
    if ((action == QLatin1String("default")) != (drapeaux.size() == 1) || drapeaux.size() > 1)
        return ErreurUsage(Usage);
    OptionsCli options;
    // "set" takes its values as they are, "--" included.
    if (action == QLatin1String("set"))
        options.positionnels = reste;
    else if (!LireOptions(reste, action == QLatin1String("list") ? QStringList{QStringLiteral("type")} : QStringList{}, options))
        return 2;
    const QStringList &p = options.positionnels;
    static const QStringList avecId{QStringLiteral("show"), QStringLiteral("duplicate"), QStringLiteral("set"),
                                    QStringLiteral("default"), QStringLiteral("delete")};
    // list and add take only the dossier, and add may also take an input file under --json. set
    // needs the dossier, the id and at least one pair. The other id actions take exactly the
    // dossier and the id.
    const bool formeValide = (action == QLatin1String("list") && p.size() == 1)
        || (action == QLatin1String("add") && (p.size() == 1 || (p.size() == 2 && ctx.json)))
        || (action == QLatin1String("set") && p.size() >= 3) || (avecId.contains(action) && action != QLatin1String("set") && p.size() == 2);
    if (!formeValide)
        return ErreurUsage(Usage);

    // The input is read and checked before the dossier is opened.
    int type = -1;
    // --type must be 1, 2 or 3. Without it the list is called with -1.
    if (options.contient(QStringLiteral("type"))) {
        bool ok = false;
        type = options.valeur(QStringLiteral("type")).toInt(&ok);
        if (!ok || type < 1 || type > 3)
            return ErreurUsage(QStringLiteral("--type : 1 (devis), 2 (factures) ou 3 (les deux)."));
    }
    QList<std::pair<QString, QString>> affectations;
    // An add with a second positional reads its fields from the JSON file or standard input before
    // the dossier is opened.
    if (action == QLatin1String("add") && p.size() == 2) {
        QJsonDocument doc;
        if (!LireEntreeJson(p[1], doc) || !EntreeEstObjet(doc) || !affectationsJson(doc.object(), affectations))
            return 2;
    }
    if (action == QLatin1String("set")) {
        for (const QString &x : p.mid(2)) {
            // A position of 0 or less refuses both a missing "=" and an empty name, such as "=x".
            // "Libelle=" gives an empty value.
            const qsizetype egal = x.indexOf(QChar('='));
            if (egal <= 0)
                return ErreurUsage(QStringLiteral("« %1 » : attendu CHAMP=VALEUR. Rien n'a été modifié.").arg(x));
            affectations.append({x.left(egal), x.mid(egal + 1)});
        }
    }

    // The dossier is opened only once all the input has been read and checked.
    if (const int r = OuvrirDossierAJour(p[0]))
        return r;
    const FermetureDossier fermeture;
    if (action == QLatin1String("list"))
        return templateList(ctx, type);
    if (action == QLatin1String("add"))
        return templateAdd(affectations);
    int code = 0;
    // The remaining actions all need an existing template.
    auto m = modeleDe(p[1], code);
    if (!m)
        return code;
    if (action == QLatin1String("set"))
        return templateSet(*m, affectations);
    if (action == QLatin1String("default"))
        return templateDefault(ctx, *m, drapeaux[0]);
    if (action == QLatin1String("delete"))
        return templateDelete(*m);
    if (action == QLatin1String("show")) {
        sortirModele(ctx, m->Data);
        return 0;
    }
    // Only duplicate reaches this point. Every other action has returned above.
    auto copie = DupliquerModele(*m);
    if (!copie)
        return ErreurEchec(QStringLiteral("l'enregistrement a échoué (voir Debug.txt)."));
    sortirId(*copie);
    return 0;
}

// Registers the command once during static initialisation. The help text lists each action with
// its exit codes.
const bool enregistre = [] {
    EnregistrerCommande(
        {QStringLiteral("template"), QStringLiteral("template list|show|add|duplicate|set|default|delete DOSSIER ..."),
         QStringLiteral("liste, affiche, crée, modifie, choisit par défaut ou supprime des modèles d'impression"),
         QStringLiteral("template list DOSSIER [--type 1|2|3]   les modèles (1 : devis, 2 : factures, 3 : les deux) ;\n"
                        "        --json : {\"modeles\": […]}, champs sous leur nom (FactureDefaut pour « Defaut »),\n"
                        "        Couleurs et ColonnesNonAffichees en tableaux d'entiers\n"
                        "template show DOSSIER ID\n"
                        "template add DOSSIER [--json FICHIER|-]   un modèle « Nouveau modèle », ou les champs de l'objet\n"
                        "template duplicate DOSSIER ID           une copie, sans rôle par défaut ; les deux donnent {\"Id\": n}\n"
                        "template set DOSSIER ID CHAMP=VALEUR...  vérifiés d'abord : rien n'est écrit si une valeur est\n"
                        "        refusée ; listes séparées par « | » (Couleurs : dix couleurs, ColonnesNonAffichees :\n"
                        "        codes 1 à 36) ; CouleurIndex 1 à 6 remplit les couleurs ; le modèle par défaut des\n"
                        "        devis ou des factures garde sa catégorie (code 1)\n"
                        "template default DOSSIER ID --devis|--facture|--autres   le seul modèle portant ce rôle\n"
                        "template delete DOSSIER ID [--yes|--no]  un modèle par défaut est refusé (code 1) ; la question\n"
                        "        est répondue par --yes ou --no, sans réponse rien n'est supprimé (code 3)\n"
                        "template preview DOSSIER ID FICHIER.pdf [--document NUMERO]   la facture exemple, ou le\n"
                        "        document, mis en page avec le modèle dans FICHIER (annexe comprise)"),
         cmdTemplate});
    return true;
}();

} // namespace
