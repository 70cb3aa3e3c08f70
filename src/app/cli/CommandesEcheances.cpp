// Instalments: echeance list, regler, deregler, ecart, litige, rouvrir, reechelonner; and the planned
// schedule of a document (document schedule, dispatched from the document command).
#include "app/cli/CommandesEcheances.h"

#include "common/Nombres.h"
#include "company/Client.h"
#include "company/ListesReference.h"
#include "documents/Facture.h"
#include "payments/Echeance.h"
#include "storage/DataMod.h"
#include "storage/EnregistrementJson.h"

#include <QJsonArray>
#include <QJsonDocument>

// Builds an instalment's JSON from every column that EnregistrementEnJson writes for
// TEcheance::Colonnes(). It then adds the client's email and telephone, which the list query
// fetches by joining Client, and the label given by LibelleType. Both the list output and the
// output after settling or closing go through this.
QJsonObject EcheanceEnJson(const TEcheance &e)
{
    QJsonObject o = EnregistrementEnJson(e.Data, TEcheance::Colonnes());
    o.insert(QStringLiteral("ClientEmail"), e.Data.ClientEmail);
    o.insert(QStringLiteral("ClientTelephone"), e.Data.ClientTelephone);
    o.insert(QStringLiteral("Libelle"), e.LibelleType());
    return o;
}

namespace {

// A local name for EcheanceEnJson, so every JSON output in this namespace builds an instalment the
// same way.
QJsonObject echeanceJson(const TEcheance &e)
{
    return EcheanceEnJson(e);
}

// The French label that the text output shows for each TypeEcheance. A type outside the six known
// ones shows its number, so type 7 prints as "Type 7".
QString libelleKind(const TEcheance &e)
{
    switch (e.Data.TypeEcheance) {
    case EcheanceAcompteDevis: return QStringLiteral("Acompte (devis en cours)");
    case EcheanceInitiale: return QStringLiteral("Echéancier de départ");
    case EcheanceAcompte: return QStringLiteral("Acompte");
    case EcheanceNormale: return QStringLiteral("Echéance");
    case EcheanceEcart: return QStringLiteral("Ecart de règlement");
    case EcheanceLitige: return QStringLiteral("Litige");
    default: return QStringLiteral("Type %1").arg(e.Data.TypeEcheance);
    }
}

// One text line per instalment, ending in a newline so that callers can concatenate lines. The
// fields are Id, kind, due date, amount, state, document number and client, separated by two
// spaces.
QString ligneTexte(const TEcheance &e)
{
    const RDataEcheance &d = e.Data;
    // A settled instalment whose DateReglement is zero shows "réglée le ?" instead of a date.
    QString etat = d.EcheanceReglee ? QStringLiteral("réglée le %1").arg(d.DateReglement.isZero() ? QStringLiteral("?") : DateTexte(d.DateReglement))
                                    : QStringLiteral("à régler");
    // " [C]" marks an instalment locked by VerrouCompta. Other commands here refuse to change the
    // amount of a locked instalment.
    if (d.VerrouCompta)
        etat += QStringLiteral(" [C]");
    // The numeric Id fills %1 through its own arg call. The multi-argument arg, which takes only
    // strings, then fills %2 to %7 in order.
    return QStringLiteral("%1  %2  %3  %4  %5  %6  %7\n")
        .arg(d.Id)
        .arg(libelleKind(e), DateTexte(d.DateEcheance), MontantTexte(d.Montant), etat, d.NumeroFacture, d.ClientNom);
}

// The document of an instalment, read again for its state after a change.
QJsonObject etatDocumentJson(const TEcheance &e)
{
    // The invoice reference is preferred over the quote reference. When both are 0, the empty
    // object returned makes the text output leave out the document line.
    const qint64 id = e.Data.REF_Facture != 0 ? e.Data.REF_Facture : e.Data.REF_Devis;
    const auto f = id != 0 ? RecupererFacture(id) : nullptr;
    if (!f)
        return {};
    return {{QStringLiteral("Id"), f->Data.Id},
            {QStringLiteral("Numero"), f->Data.Numero},
            {QStringLiteral("TypeFacture"), f->Data.TypeFacture},
            {QStringLiteral("Etat"), f->Data.Etat},
            {QStringLiteral("ResteAPayer"), f->Data.ResteAPayer.toDouble()}};
}

// A list of instalments given as JSON in a file or on standard input ("-"):
// [{DateEcheance, Montant[, REF_ModeReglement]}, ...] or {"Echeances": [...]}.
// 0, or the exit code after printing why not.
int lireEcheancesJson(const QString &source, ArrayEcheance &echeances)
{
    // A failing LireEntreeJson returns 2 without another message here. Every error path returns
    // before anything is saved, because the caller reads this input before opening the dossier.
    QJsonDocument entree;
    if (!LireEntreeJson(source, entree))
        return 2;
    QJsonArray lignes;
    // Two shapes are accepted: a bare array, or an object whose Echeances member is an array.
    // Anything else, an empty object included, gets the usage message.
    if (entree.isArray())
        lignes = entree.array();
    else if (entree.isObject() && entree.object().value(QStringLiteral("Echeances")).isArray())
        lignes = entree.object().value(QStringLiteral("Echeances")).toArray();
    else
        return ErreurUsage(QStringLiteral("attendu un tableau d'échéances (ou un objet avec Echeances) : "
                                          "[{\"DateEcheance\": \"AAAA-MM-JJ\", \"Montant\": 100.0}, ...]."));
    // Errors are counted from 1. If the second element lacks Montant, the message starts with
    // "échéance 2 :".
    for (int i = 0; i < lignes.size(); ++i) {
        if (!lignes[i].isObject())
            return ErreurUsage(QStringLiteral("échéance %1 : attendu un objet. Rien n'a été enregistré.").arg(i + 1));
        const QJsonObject o = lignes[i].toObject();
        if (!o.contains(QStringLiteral("DateEcheance")) || !o.contains(QStringLiteral("Montant")))
            return ErreurUsage(QStringLiteral("échéance %1 : DateEcheance et Montant sont attendus. Rien n'a été enregistré.").arg(i + 1));
        // Each object gets a fresh TEcheance, owned by its unique_ptr until it moves into the
        // output array. An instalment rejected part way through is dropped with it.
        auto e = std::make_unique<TEcheance>();
        for (auto it = o.begin(); it != o.end(); ++it) {
            QString erreur;
            // Only the three listed keys are read into the record. Any other key, Id or
            // TypeEcheance for example, is refused outright rather than ignored.
            if (it.key() != QLatin1String("DateEcheance") && it.key() != QLatin1String("Montant")
                && it.key() != QLatin1String("REF_ModeReglement"))
                erreur = QStringLiteral("seuls DateEcheance, Montant et REF_ModeReglement se donnent.");
            else
                DefinirDepuisJson(e->Data, TEcheance::Colonnes(), it.key(), it.value(), erreur);
            // The reason comes either from the key check or from DefinirDepuisJson. The loop stops
            // at the first bad key of the first bad instalment.
            if (!erreur.isEmpty())
                return ErreurUsage(QStringLiteral("échéance %1 : %2 Rien n'a été enregistré.").arg(i + 1).arg(erreur));
        }
        // A DateEcheance that is still zero after reading is refused as unreadable. So the key
        // being present is not enough.
        if (e->Data.DateEcheance.isZero())
            return ErreurUsage(QStringLiteral("échéance %1 : date illisible. Rien n'a été enregistré.").arg(i + 1));
        echeances.push_back(std::move(e));
    }
    return 0;
}

// Opens the dossier with its rates and payment modes (the caller holds a
// FermetureDossier) and reads the document numbered `numero`; 0, or the exit code.
int ouvrirDocument(const QString &chemin, const QString &numero, std::unique_ptr<TFacture> &f)
{
    // A non-zero result from OuvrirDossierAJour is passed on as the exit code.
    if (const int r = OuvrirDossierAJour(chemin))
        return r;
    // The rate and payment-mode lists are loaded before the document is read. Later steps use
    // them, such as verifierModes through IndexModeReglement, and the totals.
    ChargerListeTVA();
    ChargerListeModeReglement();
    f = RecupererFacture(numero);
    if (!f)
        return ErreurUsage(QStringLiteral("document introuvable : « %1 ».").arg(numero));
    return 0;
}

// The instalments due belong to validated invoices; 0, or the exit code after printing why not.
int verifierValidee(const TFacture &f)
{
    // Quotes are refused before drafts. A draft quote therefore gets the quote message.
    if (f.Data.TypeFacture == TypeDevis)
        return ErreurEchec(QStringLiteral("%1 est un devis : ses échéances se règlent sur sa facture.").arg(f.Data.Numero));
    if (f.Data.Etat == EtatBrouillon)
        return ErreurEchec(QStringLiteral("%1 est un brouillon : validez-le d'abord (son échéancier de départ se change par "
                                          "document schedule).")
                               .arg(f.Data.Numero));
    return 0;
}

// The modes named by the instalments exist; 0, or the exit code after printing why not.
int verifierModes(const ArrayEcheance &echeances)
{
    // REF_ModeReglement 0 means that no mode was given and is accepted. Any other value must have
    // an index of 0 or more in the loaded mode list.
    for (const auto &e : echeances)
        if (e->Data.REF_ModeReglement != 0 && IndexModeReglement(e->Data.REF_ModeReglement) < 0)
            return ErreurUsage(QStringLiteral("mode de règlement inconnu (REF_ModeReglement %1). Rien n'a été enregistré.")
                                   .arg(e->Data.REF_ModeReglement));
    return 0;
}

// Closing the instalments due of an invoice by a settlement difference or a dispute,
// or taking that closing away; the invoice is saved as the details window saves it.
int cloture(const ContexteCli &ctx, const QString &action, const QString &chemin, const QString &numero, const OptionsCli &options)
{
    // "ecart --echeance ID --montant M": instalment ID is brought to M (what was really
    // paid or agreed) and the difference becomes the settlement difference.
    const bool ajuste = options.contient(QStringLiteral("echeance")) || options.contient(QStringLiteral("montant"));
    // idEcheance and montant are used only when ajuste is true. In that case both options must
    // parse and the id must be positive.
    qint64 idEcheance = 0;
    Currency montant;
    if (ajuste) {
        bool ok = false;
        idEcheance = options.valeur(QStringLiteral("echeance")).toLongLong(&ok);
        if (!ok || idEcheance <= 0 || !Currency::fromString(options.valeur(QStringLiteral("montant")), montant))
            return ErreurUsage(QStringLiteral("--echeance ID et --montant MONTANT vont ensemble (par exemple --echeance 12 --montant 80,50)."));
    }
    // The FermetureDossier is created before ouvrirDocument and lives until the function returns,
    // covering every exit path below.
    const FermetureDossier fermeture;
    std::unique_ptr<TFacture> f;
    if (const int r = ouvrirDocument(chemin, numero, f))
        return r;
    if (const int r = verifierValidee(*f))
        return r;
    // ChargerComplet comes before EcheanceErreur and EcheancesNormales are read, because both are
    // read from what it loads.
    f->ChargerComplet();
    // "rouvrir" is checked first because it applies only to a closed invoice. "ecart" and "litige"
    // are refused below when EcheanceErreur already holds a closing.
    if (action == QLatin1String("rouvrir")) {
        if (!f->RouvrirCloture())
            return ErreurEchec(QStringLiteral("%1 n'est clos ni par un écart de règlement ni par un litige.").arg(numero));
    } else if (f->EcheanceErreur) {
        return ErreurEchec(QStringLiteral("%1 est déjà clos par %2 : rouvrez-le d'abord (echeance rouvrir).")
                               .arg(numero, f->EcheanceErreur->Data.TypeEcheance == EcheanceLitige ? QStringLiteral("un litige")
                                                                                                  : QStringLiteral("un écart de règlement")));
    } else if (action == QLatin1String("ecart")) {
        if (ajuste) {
            TEcheance *e = nullptr;
            // The id must belong to this invoice's normal instalments. An id from another
            // document, or of a deposit, is a usage error.
            for (const auto &n : f->EcheancesNormales)
                if (n->Data.Id == idEcheance)
                    e = n.get();
            if (!e)
                return ErreurUsage(QStringLiteral("l'échéance %1 n'est pas une échéance de %2.").arg(idEcheance).arg(numero));
            if (e->Data.EcheanceReglee || e->Data.VerrouCompta)
                return ErreurEchec(QStringLiteral("l'échéance %1 est réglée ou verrouillée : son montant ne change plus.").arg(idEcheance));
            // The new amount is set only in memory. It reaches the database only through
            // Sauvegarder below, and a failing CloturerParEcart returns before that.
            e->Data.Montant = montant;
        }
        if (!f->CloturerParEcart())
            return ErreurEchec(QStringLiteral("aucun montant à répartir sur %1 : il n'y a pas d'écart à constater.").arg(numero));
    } else if (!f->CloturerParLitige() || !f->EcheanceErreur) {
        return ErreurEchec(QStringLiteral("rien à clore sur %1 : tout ce qui est dû est réglé.").arg(numero));
    }
    // Sauvegarder is called once, after whichever closing or reopening succeeded.
    if (!f->Sauvegarder())
        return ErreurEchec(QStringLiteral("%1 n'a pas pu être enregistré : rien n'a changé.").arg(numero));
    // The invoice is read again by Id so that the reported Etat and ResteAPayer are the stored
    // values, not the in-memory ones.
    const auto relue = RecupererFacture(f->Data.Id);
    if (!relue)
        return ErreurEchec(QStringLiteral("%1 n'a pas pu être relu.").arg(numero));
    const QJsonObject document{{QStringLiteral("Id"), relue->Data.Id},
                               {QStringLiteral("Numero"), relue->Data.Numero},
                               {QStringLiteral("Etat"), relue->Data.Etat},
                               {QStringLiteral("ResteAPayer"), relue->Data.ResteAPayer.toDouble()}};
    if (ctx.json) {
        QJsonObject o{{QStringLiteral("document"), document}};
        // The closing instalment is added only when the invoice object still has one. Otherwise
        // the JSON has just the document key.
        if (f->EcheanceErreur)
            o.insert(QStringLiteral("echeance"), echeanceJson(*f->EcheanceErreur));
        SortieJson(o);
    } else {
        // The past participle printed depends on the action. Anything other than rouvrir or ecart
        // reaches here only as litige.
        const QString quoi = action == QLatin1String("rouvrir") ? QStringLiteral("rouvert")
            : action == QLatin1String("ecart")                  ? QStringLiteral("clos par un écart de règlement")
                                                                : QStringLiteral("clos par un litige");
        SortieTexte(QStringLiteral("%1 %2 : état %3, reste à payer %4.")
                        .arg(numero, quoi)
                        .arg(relue->Data.Etat)
                        .arg(MontantTexte(relue->Data.ResteAPayer)));
    }
    return 0;
}

// A validated invoice's instalments due set anew: the unsettled, unlocked ones give way
// to the given ones, which with the others must make the net to pay.
int reechelonner(const ContexteCli &ctx, const QStringList &p)
{
    // The JSON is read and checked before the dossier is opened. Bad input therefore exits without
    // touching the dossier.
    ArrayEcheance echeances;
    if (const int r = lireEcheancesJson(p[2], echeances))
        return r;
    const FermetureDossier fermeture;
    std::unique_ptr<TFacture> f;
    if (const int r = ouvrirDocument(p[0], p[1], f))
        return r;
    // Payment modes are checked only after ouvrirDocument, because that is where the mode list
    // gets loaded.
    if (const int r = verifierModes(echeances))
        return r;
    if (const int r = verifierValidee(*f))
        return r;
    f->ChargerComplet();
    if (f->EcheanceErreur)
        return ErreurEchec(QStringLiteral("%1 est clos par un écart de règlement ou un litige : rouvrez-le d'abord (echeance rouvrir).")
                               .arg(p[1]));
    // garde is the sum of the settled or locked normal instalments, and nouveau the sum of the
    // given ones. Both serve only the refusal message: with a net of 1000 and 300 kept, it reports
    // 700 left to schedule.
    Currency garde, nouveau;
    for (const auto &e : f->EcheancesNormales)
        if (e->Data.EcheanceReglee || e->Data.VerrouCompta)
            garde += e->Data.Montant;
    for (const auto &e : echeances)
        nouveau += e->Data.Montant;
    // ReechelonnerEcheances takes ownership of the given instalments whether it succeeds or not.
    // On refusal the invoice is not saved.
    if (!f->ReechelonnerEcheances(std::move(echeances)))
        return ErreurUsage(QStringLiteral("les échéances données totalisent %1 et il reste %2 à échelonner (net à payer %3, dont %4 "
                                          "réglés ou verrouillés). Rien n'a été enregistré.")
                               .arg(MontantTexte(nouveau), MontantTexte(f->Data.NetAPayer - garde), MontantTexte(f->Data.NetAPayer),
                                    MontantTexte(garde)));
    if (!f->Sauvegarder())
        return ErreurEchec(QStringLiteral("%1 n'a pas pu être enregistré : rien n'a changé.").arg(p[1]));
    QJsonArray t;
    QString texte;
    // After saving, all the normal instalments are printed, the kept settled or locked ones
    // together with the new ones.
    for (const auto &e : f->EcheancesNormales) {
        t.append(echeanceJson(*e));
        texte += ligneTexte(*e);
    }
    if (ctx.json)
        SortieJson({{QStringLiteral("Numero"), f->Data.Numero}, {QStringLiteral("echeances"), t}});
    else
        SortieTexte(texte.trimmed());
    return 0;
}

// Dispatches the echeance subcommands. page, set and multiple are handed over before any option
// parsing, so they read their own options. The rest are parsed and checked here, then run against
// the opened dossier.
int cmdEcheance(const ContexteCli &ctx)
{
    const QString usage = QStringLiteral("usage : quillet-cli echeance list DOSSIER [--client CODE] [--facture NUMERO] [--type MASQUE] "
                                         "[--multiple N] | echeance page|set|multiple DOSSIER ... | "
                                         "echeance regler DOSSIER ID [--date DATE] | echeance deregler DOSSIER ID | "
                                         "echeance ecart DOSSIER NUMERO [--echeance ID --montant MONTANT] | echeance litige|rouvrir DOSSIER NUMERO | "
                                         "echeance reechelonner DOSSIER NUMERO --json FICHIER|-");
    const QStringList &a = ctx.arguments;
    // Every subcommand needs at least the action and the dossier, so fewer than two arguments
    // gives usage.
    if (a.size() < 2)
        return ErreurUsage(usage);
    const QString action = a[0];
    if (action == QLatin1String("page"))
        return CommandePageEcheances(ctx);
    if (action == QLatin1String("set"))
        return CommandeModifierEcheance(ctx);
    if (action == QLatin1String("multiple"))
        return CommandeReglementMultiple(ctx);
    OptionsCli options;
    QStringList connues;
    // Only ecart accepts --echeance and --montant. For litige and rouvrir those options are
    // unknown to LireOptions.
    if (action == QLatin1String("ecart") || action == QLatin1String("litige") || action == QLatin1String("rouvrir")) {
        const QStringList ajustement = action == QLatin1String("ecart") ? QStringList{QStringLiteral("echeance"), QStringLiteral("montant")}
                                                                          : QStringList{};
        if (!LireOptions(a.mid(1), ajustement, options))
            return 2;
        if (options.positionnels.size() != 2)
            return ErreurUsage(usage);
        return cloture(ctx, action, options.positionnels[0], options.positionnels[1], options);
    }
    if (action == QLatin1String("reechelonner")) {
        if (!LireOptions(a.mid(1), {}, options))
            return 2;
        // reechelonner takes three positionals (dossier, number, JSON source) and requires --json
        // to be set.
        if (options.positionnels.size() != 3 || !ctx.json)
            return ErreurUsage(usage);
        return reechelonner(ctx, options.positionnels);
    }
    // The options known to each remaining action. deregler accepts none, and any action not listed
    // gets usage.
    if (action == QLatin1String("list"))
        connues = {QStringLiteral("client"), QStringLiteral("facture"), QStringLiteral("type"), QStringLiteral("multiple")};
    else if (action == QLatin1String("regler"))
        connues = {QStringLiteral("date")};
    else if (action != QLatin1String("deregler"))
        return ErreurUsage(usage);
    if (!LireOptions(a.mid(1), connues, options))
        return 2;
    const QStringList &p = options.positionnels;
    // list takes only the dossier. regler and deregler also take the instalment id.
    if ((action == QLatin1String("list") && p.size() != 1) || (action != QLatin1String("list") && p.size() != 2))
        return ErreurUsage(usage);

    // typeDonne tells an explicit --type 0 apart from no --type. Only a given mask is turned into
    // a filter.
    int masque = 0;
    bool typeDonne = false;
    if (options.contient(QStringLiteral("type"))) {
        bool ok = false;
        masque = options.valeur(QStringLiteral("type")).toInt(&ok);
        if (!ok)
            return ErreurUsage(QStringLiteral("--type attend un masque entier (1 départ, 2 acompte, 4 échéance, 8 écart, 16 litige ; "
                                              "+32 réglées seulement, négatif non réglées seulement)."));
        typeDonne = true;
    }
    qint64 idEcheance = 0;
    if (action != QLatin1String("list")) {
        bool ok = false;
        idEcheance = p[1].toLongLong(&ok);
        if (!ok || idEcheance <= 0)
            return ErreurUsage(QStringLiteral("identifiant d'échéance illisible : « %1 ».").arg(p[1]));
    }
    // date stays default-constructed when --date is absent, and is passed that way to Regler.
    TDateTime date;
    if (options.contient(QStringLiteral("date")) && !LireDateCli(options.valeur(QStringLiteral("date")), date))
        return ErreurUsage(QStringLiteral("date illisible pour --date : « %1 » (attendu AAAA-MM-JJ ou JJ/MM/AAAA).")
                               .arg(options.valeur(QStringLiteral("date"))));

    // The dossier is opened before the FermetureDossier is made. A failure to open returns before
    // anything needs closing.
    if (const int r = OuvrirDossierAJour(p[0]))
        return r;
    const FermetureDossier fermeture;
    ChargerListeTVA();
    ChargerListeModeReglement();

    if (action == QLatin1String("list")) {
        // Each option adds a condition to c, and ConstruireWhere combines them into one where
        // clause.
        Conditions c;
        if (options.contient(QStringLiteral("client"))) {
            const auto client = RecupererClient(options.valeur(QStringLiteral("client")));
            if (!client)
                return ErreurUsage(QStringLiteral("client inconnu « %1 ».").arg(options.valeur(QStringLiteral("client"))));
            AjouterCondition(c, ClauseSQL(QStringLiteral("ECHEANCE.REF_Client = ?"), {client->Data.Id}));
        }
        if (options.contient(QStringLiteral("facture"))) {
            const auto f = RecupererFacture(options.valeur(QStringLiteral("facture")));
            if (!f)
                return ErreurUsage(QStringLiteral("document introuvable : « %1 ».").arg(options.valeur(QStringLiteral("facture"))));
            // The instalment column follows the document's type. A quote filters on REF_Devis, a
            // deposit invoice on REF_FactureAcompte, and anything else on REF_Facture.
            const QString colonne = f->Data.TypeFacture == TypeDevis ? QStringLiteral("REF_Devis")
                : f->Data.TypeFacture == TypeFactureAcompte          ? QStringLiteral("REF_FactureAcompte")
                                                                     : QStringLiteral("REF_Facture");
            AjouterCondition(c, ClauseSQL(QStringLiteral("ECHEANCE.") + colonne + QStringLiteral(" = ?"), {f->Data.Id}));
        }
        if (options.contient(QStringLiteral("multiple"))) {
            bool ok = false;
            const int numero = options.valeur(QStringLiteral("multiple")).toInt(&ok);
            if (!ok || numero <= 0)
                return ErreurUsage(QStringLiteral("--multiple attend un numéro de règlement multiple."));
            AjouterCondition(c, ClauseSQL(QStringLiteral("ECHEANCE.ReglementMultiple = ?"), {numero}));
        }
        if (typeDonne) {
            // A mask for which RecupererFiltreEcheanceType returns an empty filter adds no
            // condition.
            const QString filtre = TDataMod::RecupererFiltreEcheanceType(masque);
            if (!filtre.isEmpty())
                AjouterCondition(c, ClauseSQL(filtre));
        }
        // The left join keeps instalments without a client. Sorting by due date and then Id keeps
        // the order stable for equal dates.
        const ArrayEcheance liste = ChargerEcheances(
            ClauseSQL(QStringLiteral("Select ECHEANCE.*, Client.Email, Client.Telephone from ECHEANCE "
                                     "left Join Client on ECHEANCE.REF_Client=Client.id"))
            + ConstruireWhere(c) + ClauseSQL(" order by ECHEANCE.DateEcheance, ECHEANCE.Id"));
        if (ctx.json) {
            QJsonArray t;
            for (const auto &e : liste)
                t.append(echeanceJson(*e));
            SortieJson({{QStringLiteral("echeances"), t}});
        } else {
            QString t;
            for (const auto &e : liste)
                t += ligneTexte(*e);
            SortieTexte(t.isEmpty() ? QStringLiteral("aucune échéance") : t);
        }
        return 0;
    }

    // The instalment is loaded alone, without its document. The document is read afterwards only
    // for the state report.
    auto e = TEcheance::ChargerUn(ClauseSQL(QStringLiteral("Select * from ECHEANCE where Id = ?"), {idEcheance}));
    if (!e)
        return ErreurUsage(QStringLiteral("échéance introuvable : %1.").arg(idEcheance));
    const bool regler = action == QLatin1String("regler");
    // The page settles a multiple settlement as a whole, never one of its instalments alone.
    if (e->Data.ReglementMultiple != 0)
        return ErreurEchec(QStringLiteral("l'échéance %1 fait partie du règlement multiple RM%2 : il se modifie par "
                                          "echeance multiple --numero %2.")
                               .arg(idEcheance)
                               .arg(e->Data.ReglementMultiple));
    // Settling an already settled instalment is refused unless --date is given, which lets its
    // settlement date change. Unsettling is refused for an instalment that is not settled.
    if (e->Data.EcheanceReglee == regler && !(regler && options.contient(QStringLiteral("date"))))
        return ErreurEchec(regler ? QStringLiteral("l'échéance %1 est déjà réglée.").arg(idEcheance)
                                  : QStringLiteral("l'échéance %1 n'est pas réglée.").arg(idEcheance));
    // Instalments of the starting schedule and deposits of a current quote are refused whichever
    // way they are asked to change.
    if (e->Data.TypeEcheance == EcheanceInitiale)
        return ErreurEchec(QStringLiteral("l'échéance %1 appartient à l'échéancier de départ : elle ne se règle pas.").arg(idEcheance));
    if (e->Data.TypeEcheance == EcheanceAcompteDevis)
        return ErreurEchec(QStringLiteral("l'acompte %1 est celui d'un devis en cours : il se règle à l'acceptation du devis.").arg(idEcheance));
    if (!e->Regler(regler, true, true, date))
        return ErreurEchec(regler ? QStringLiteral("le règlement a été refusé : rien n'a changé.")
                                  : QStringLiteral("le déréglement a été refusé : rien n'a changé."));
    // The document is read after Regler, so the state and amount left to pay printed include this
    // change.
    const QJsonObject document = etatDocumentJson(*e);
    if (ctx.json) {
        SortieJson({{QStringLiteral("echeance"), echeanceJson(*e)}, {QStringLiteral("document"), document}});
    } else {
        // With regler the printed date is the DateReglement that Regler left on the instalment.
        QString t = regler ? QStringLiteral("échéance %1 réglée le %2.").arg(idEcheance).arg(DateTexte(e->Data.DateReglement))
                           : QStringLiteral("échéance %1 déréglée.").arg(idEcheance);
        if (!document.isEmpty())
            t += QStringLiteral("\ndocument %1 : état %2, reste à payer %3.")
                     .arg(document.value(QStringLiteral("Numero")).toString())
                     .arg(document.value(QStringLiteral("Etat")).toInt())
                     .arg(MontantTexte(Currency::fromDouble(document.value(QStringLiteral("ResteAPayer")).toDouble())));
        SortieTexte(t);
    }
    return 0;
}

// A namespace-scope initializer registers the echeance command with its help text when the program
// loads. The bool exists only to run the lambda once.
const bool enregistre = [] {
    EnregistrerCommande({QStringLiteral("echeance"), QStringLiteral("echeance list|page|set|multiple|regler|deregler|ecart|litige|rouvrir|reechelonner DOSSIER ..."),
                         QStringLiteral("liste, règle ou dérègle des échéances ; clôt une facture"),
                         QStringLiteral("echeance list DOSSIER [--client CODE] [--facture NUMERO] [--type MASQUE] [--multiple N]\n"
                                        "        les échéances (tous leurs champs avec --json) ; MASQUE : somme de 1 départ,\n"
                                        "        2 acompte, 4 échéance, 8 écart, 16 litige ; +32 réglées seulement,\n"
                                        "        négatif non réglées seulement\n"
                                        "echeance page DOSSIER [--filtre tous|acomptes|erreur|regles|attente] [--periode …|\n"
                                        "        --from D --to D] [--recherche TEXTE]   la page « Règlements » (filtres donnés\n"
                                        "        mémorisés comme la page les mémorise)\n"
                                        "echeance set DOSSIER ID [--echeance DATE] [--mode CODE] [--date-reglement DATE]\n"
                                        "        les modifications de la page ; une date de règlement règle l'échéance\n"
                                        "echeance multiple DOSSIER (--client CODE | --numero N) [--echeances ID,…] [--montant M]\n"
                                        "        [--date DATE] [--mode CODE] [--ecart | --sans-ecart]   un règlement de plusieurs\n"
                                        "        échéances : les échéances listées sont cochées, les autres non ; --montant est\n"
                                        "        le montant reçu ; --ecart clôt la différence par un écart de règlement\n"
                                        "echeance regler DOSSIER ID [--date AAAA-MM-JJ]   règle l'échéance (aujourd'hui par défaut)\n"
                                        "        et met à jour le reste à payer et l'état du document\n"
                                        "echeance deregler DOSSIER ID                     dérègle l'échéance (--yes confirme\n"
                                        "        la sortie d'un bordereau)\n"
                                        "echeance ecart DOSSIER NUMERO [--echeance ID --montant MONTANT]\n"
                                        "        clôt la facture : ce qui reste à répartir devient un écart de règlement\n"
                                        "        (à régler ensuite comme une échéance) ; avec --echeance, l'échéance ID non\n"
                                        "        réglée passe d'abord à MONTANT (ce qui a été vraiment payé)\n"
                                        "echeance litige DOSSIER NUMERO    clôt la facture par un litige : les échéances non\n"
                                        "        réglées sont retirées, le reste devient un litige réglé ce jour\n"
                                        "echeance rouvrir DOSSIER NUMERO   retire l'écart ou le litige qui clôt la facture\n"
                                        "echeance reechelonner DOSSIER NUMERO --json FICHIER|-   les échéances non réglées d'une\n"
                                        "        facture validée remplacées par {DateEcheance, Montant[, REF_ModeReglement]},\n"
                                        "        qui doivent totaliser ce qui reste à régler\n"
                                        "document schedule DOSSIER NUMERO --json FICHIER|-   l'échéancier de départ : tableau de\n"
                                        "        {DateEcheance, Montant[, REF_ModeReglement]} totalisant le net à payer"),
                         cmdEcheance});
    return true;
}();

} // namespace

// Replaces the starting schedule of a still modifiable document. The JSON instalments must add up
// exactly to the net to pay. The old initial instalments are removed or queued for deletion, the
// new ones are typed EcheanceInitiale, and the document's due date follows the first instalment
// before saving.
int CommandeEcheancierDocument(const ContexteCli &ctx)
{
    const QString usage = QStringLiteral("usage : quillet-cli document schedule DOSSIER NUMERO --json FICHIER|-");
    const QStringList &a = ctx.arguments;
    OptionsCli options;
    if (!LireOptions(a.mid(1), {}, options))
        return 2;
    const QStringList &p = options.positionnels;
    // The positionals are dossier, number and JSON source, and --json must be set for the JSON
    // output.
    if (p.size() != 3 || !ctx.json)
        return ErreurUsage(usage);
    ArrayEcheance echeances;
    if (const int r = lireEcheancesJson(p[2], echeances))
        return r;

    const FermetureDossier fermeture;
    std::unique_ptr<TFacture> f;
    if (const int r = ouvrirDocument(p[0], p[1], f))
        return r;
    // Modifiable is checked before modes or totals, so a document that can no longer change is
    // refused first.
    if (!f->Modifiable())
        return ErreurEchec(QStringLiteral("le document %1 n'est plus modifiable : son échéancier de départ ne peut pas changer.")
                               .arg(f->Data.Numero));
    if (const int r = verifierModes(echeances))
        return r;
    // Lines and instalments are loaded and the total computed before the comparison, so that
    // NetAPayer is current. The argument to CalculerTotal is true except for quotes.
    f->RecupererLignesFacture();
    f->RecupererEcheances();
    f->CalculerTotal(f->Data.TypeFacture != TypeDevis);
    Currency total;
    for (const auto &e : echeances)
        total += e->Data.Montant;
    // Exact equality is required. With a net of 1200, instalments of 600 and 500 are refused with
    // 1100 against 1200.
    if (total != f->Data.NetAPayer)
        return ErreurUsage(QStringLiteral("les échéances totalisent %1 et le net à payer est de %2 : il faut répartir la totalité. "
                                          "Rien n'a été enregistré.")
                               .arg(MontantTexte(total), MontantTexte(f->Data.NetAPayer)));

    // The old first due date is taken before the loop removes the old instalments. It is later the
    // reference for DecalageEcheanceFacture.
    const TDateTime anciennePremiere = f->EcheancesInitiales.empty() ? TDateTime() : f->EcheancesInitiales.front()->Data.DateEcheance;
    // Each pass takes the front instalment, so each call must remove it from EcheancesInitiales
    // for the loop to end. Saved ones (Id not 0) are queued for deletion, and unsaved ones are
    // simply taken out.
    while (!f->EcheancesInitiales.empty()) {
        TEcheance *ancienne = f->EcheancesInitiales.front().get();
        if (ancienne->Data.Id != 0)
            f->EcheanceASupprimer(ancienne);
        else
            f->RetirerEcheanceInitiale(ancienne);
    }
    for (auto &e : echeances) {
        // The mode from the JSON is set aside because InitialiserEcheance runs over the
        // instalment. A non-zero mode is put back afterwards, and 0 keeps whatever initialisation
        // set.
        const qint64 mode = e->Data.REF_ModeReglement;
        f->InitialiserEcheance(*e, true);
        if (mode != 0)
            e->Data.REF_ModeReglement = mode;
        // The type is set after initialisation, so every new instalment ends up as a
        // starting-schedule instalment.
        e->Data.TypeEcheance = EcheanceInitiale;
        f->AddEcheanceInitiale(std::move(e));
    }
    // The due date follows the first instalment as in the editor.
    if (!anciennePremiere.isZero())
        f->DecalageEcheanceFacture(anciennePremiere);
    // If any step above left a question without an answer, nothing is saved and the exit code is
    // CodeSansReponse.
    if (QuestionSansReponse()) {
        ErreurEchec(QStringLiteral("question sans réponse : relancez avec --yes ou --no. Rien n'a été enregistré."));
        return CodeSansReponse;
    }
    if (!f->Sauvegarder())
        return ErreurEchec(QStringLiteral("l'enregistrement a échoué (voir Debug.txt)."));
    // The output lists the saved initial instalments by their columns, together with DateValidite,
    // which the shift may have changed.
    QJsonArray t;
    for (const auto &e : f->EcheancesInitiales)
        t.append(EnregistrementEnJson(e->Data, TEcheance::Colonnes()));
    SortieJson({{QStringLiteral("Numero"), f->Data.Numero},
                {QStringLiteral("DateValidite"), f->Data.DateValidite.toSqlText()},
                {QStringLiteral("NetAPayer"), f->Data.NetAPayer.toDouble()},
                {QStringLiteral("Initiales"), t}});
    return 0;
}
