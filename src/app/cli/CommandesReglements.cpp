// The "Règlements" page from the command line: echeance page (what the page shows, with
// its stored filters), echeance set (its in-place edits), echeance multiple (the multiple
// settlement window).
#include "app/cli/CommandesEcheances.h"
#include "app/cli/PeriodeCli.h"

#include "common/Messages.h"
#include "common/Nombres.h"
#include "company/Client.h"
#include "company/Entreprise.h"
#include "company/ListesReference.h"
#include "documents/Facture.h"
#include "payments/ListeEcheances.h"
#include "payments/ReglementMultiple.h"
#include "storage/EnregistrementJson.h"

#include <QJsonArray>
#include <QSet>

namespace {

// The mode of a code (CHQ, VIR…); 0 after printing why not.
qint64 modeDuCode(const QString &code)
{
    // The search is a linear scan of the loaded list, comparing Code exactly, so ouvrir must have
    // run first. Callers test for 0 and return 2, because the message has already been printed
    // here.
    for (const auto &m : ListeModeReglement())
        if (m->Data.Code == code)
            return m->Data.Id;
    ErreurUsage(QStringLiteral("mode de règlement inconnu « %1 ».").arg(code));
    return 0;
}

// If opening fails, its code is returned and none of the lists are loaded; on success the VAT,
// payment-mode and bank lists are all loaded.
int ouvrir(const QString &chemin)
{
    if (const int r = OuvrirDossierAJour(chemin))
        return r;
    ChargerListeTVA();
    ChargerListeModeReglement();
    ChargerListeBanque();
    return 0;
}

} // namespace

// ctx.arguments[0] is the subcommand word ("page"), which is why options are read from mid(1); the
// other two commands below do the same.
int CommandePageEcheances(const ContexteCli &ctx)
{
    const QString usage = QStringLiteral("usage : quillet-cli echeance page DOSSIER [--filtre tous|acomptes|erreur|regles|attente] ")
        + UsagePeriodeCli() + QStringLiteral(" [--recherche TEXTE]");
    OptionsCli options;
    if (!LireOptions(ctx.arguments.mid(1), OptionsPeriodeCli() + QStringList{QStringLiteral("filtre"), QStringLiteral("recherche")}, options))
        return 2;
    if (options.positionnels.size() != 1)
        return ErreurUsage(usage);
    // code is the échéance type filter. It comes from --filtre when given, or otherwise from the
    // filter stored for the dossier.
    int code = 0;
    bool filtreDonne = false;
    if (options.contient(QStringLiteral("filtre"))) {
        // The filter name is compared against every known filter with no early exit; a single
        // match sets both code and filtreDonne.
        for (const FiltreTypeEcheance &f : FiltresTypeEcheance())
            if (options.valeur(QStringLiteral("filtre")) == QLatin1String(f.nom)) {
                code = f.code;
                filtreDonne = true;
            }
        if (!filtreDonne)
            return ErreurUsage(QStringLiteral("--filtre attend tous, acomptes, erreur, regles ou attente."));
    }
    // Options and the filter name are checked before the dossier is opened, so a usage error never
    // opens it.
    if (const int r = ouvrir(options.positionnels[0]))
        return r;
    const FermetureDossier fermeture;
    const auto &e = Entreprise().Data;
    Periode periode;
    // The stored filter dates serve as defaults for the period options.
    if (const int r = LirePeriodeCli(options, e.FiltreEcheance_DateDebut, e.FiltreEcheance_DateFin, false, periode))
        return r;
    if (!filtreDonne)
        code = e.FiltreEcheance_TypeEcheance;
    const TDateTime debut = TDateTime::fromDate(periode.du), fin = TDateTime::fromDate(periode.au);
    // Only --periode or --from count as a given period; otherwise the stored dates are written
    // back unchanged.
    const bool periodeDonnee = options.contient(QStringLiteral("periode")) || options.contient(QStringLiteral("from"));
    // What is given is stored as the page stores it; the rest stays as stored.
    if ((filtreDonne || periodeDonnee)
        && !MemoriserFiltresEcheance(code, periodeDonnee ? debut : e.FiltreEcheance_DateDebut,
                                     periodeDonnee ? fin : e.FiltreEcheance_DateFin))
        return ErreurEchec(QStringLiteral("les filtres n'ont pas pu être enregistrés (voir Debug.txt)."));

    // RechercherEcheances returns indices into liste, so the total below sums only the rows that
    // the search kept.
    const ArrayEcheance liste = ChargerPageEcheances(code, debut, fin);
    const std::vector<int> lignes = RechercherEcheances(liste, options.valeur(QStringLiteral("recherche")));
    Currency total;
    QJsonArray t;
    QString texte;
    for (int i : lignes) {
        const TEcheance &x = *liste[size_t(i)];
        total += x.Data.Montant;
        t.append(EcheanceEnJson(x));
        const QStringList c = CellulesEcheance(x);
        // The columns come from CellulesEcheance, indexed by the Col constants. The status word is
        // chosen from EcheanceReglee rather than taken from a column.
        texte += QStringLiteral("%1  %2  %3  %4  %5  %6  %7  %8 %9\n")
                     .arg(x.Data.Id)
                     .arg(c[ColType].trimmed(), c[ColPiece], c[ColClient], c[ColEcheance], c[ColMode], c[ColMontant],
                          x.Data.EcheanceReglee ? QStringLiteral("réglée") : QStringLiteral("à régler"), c[ColDateReglement]);
    }
    // The title is built from the number of rows kept, not from the size of the loaded page.
    const QString titre = TitrePageEcheances(int(lignes.size()));
    if (ctx.json) {
        SortieJson({{QStringLiteral("Titre"), titre},
                    {QStringLiteral("Filtre"), QJsonObject{{QStringLiteral("TypeEcheance"), code},
                                                           {QStringLiteral("DateDebut"), debut.toSqlText()},
                                                           {QStringLiteral("DateFin"), fin.toSqlText()}}},
                    {QStringLiteral("echeances"), t},
                    {QStringLiteral("Total"), total.toDouble()}});
    } else {
        SortieTexte(titre + QStringLiteral("  du %1 au %2\n").arg(DateTexte(debut), DateTexte(fin)) + texte
                    + QStringLiteral("Total  %1").arg(MontantTexte(total)));
    }
    return 0;
}

int CommandeModifierEcheance(const ContexteCli &ctx)
{
    const QString usage =
        QStringLiteral("usage : quillet-cli echeance set DOSSIER ID [--echeance DATE] [--mode CODE] [--date-reglement DATE]");
    OptionsCli options;
    if (!LireOptions(ctx.arguments.mid(1), {QStringLiteral("echeance"), QStringLiteral("mode"), QStringLiteral("date-reglement")}, options))
        return 2;
    const QStringList &p = options.positionnels;
    bool ok = false;
    const qint64 id = p.value(1).toLongLong(&ok);
    // p.value(1) yields an empty string when the ID is missing, which makes ok false. At least one
    // option must be given, otherwise there is nothing to change.
    if (p.size() != 2 || !ok || id <= 0 || options.valeurs.isEmpty())
        return ErreurUsage(usage);
    // A zero TDateTime stands for "not given"; every later step tests isZero before acting.
    TDateTime echeance, reglement;
    if (options.contient(QStringLiteral("echeance")) && !LireDateCli(options.valeur(QStringLiteral("echeance")), echeance))
        return ErreurUsage(QStringLiteral("date illisible pour --echeance : « %1 ».").arg(options.valeur(QStringLiteral("echeance"))));
    if (options.contient(QStringLiteral("date-reglement"))
        && !LireDateCli(options.valeur(QStringLiteral("date-reglement")), reglement))
        return ErreurUsage(
            QStringLiteral("date illisible pour --date-reglement : « %1 ».").arg(options.valeur(QStringLiteral("date-reglement"))));
    if (const int r = ouvrir(p[0]))
        return r;
    const FermetureDossier fermeture;
    qint64 mode = 0;
    // The mode is looked up only after ouvrir, because the payment-mode list is loaded there.
    if (options.contient(QStringLiteral("mode")) && (mode = modeDuCode(options.valeur(QStringLiteral("mode")))) == 0)
        return 2;
    auto e = TEcheance::ChargerUn(ClauseSQL(QStringLiteral("Select * from ECHEANCE where Id = ?"), {id}));
    if (!e)
        return ErreurUsage(QStringLiteral("échéance introuvable : %1.").arg(id));
    // Due dates of type EcheanceInitiale or lower are not shown on this page and are refused.
    if (e->Data.TypeEcheance <= EcheanceInitiale)
        return ErreurEchec(QStringLiteral("l'échéance %1 n'est pas sur la page des règlements.").arg(id));
    if (e->Data.VerrouCompta)
        return ErreurEchec(QStringLiteral("Le règlement à été passé en compta ! L'échéance %1 ne se modifie plus.").arg(id));
    // On a settled due date only the settlement date may still change; the due date and the mode
    // are locked.
    if ((!echeance.isZero() || mode != 0) && e->Data.EcheanceReglee)
        return ErreurEchec(QStringLiteral("l'échéance %1 est réglée : sa date d'échéance et son mode ne se modifient plus.").arg(id));
    // A due date that belongs to a multiple settlement cannot change its settlement date here; the
    // message points to the command that can.
    if (!reglement.isZero() && e->Data.ReglementMultiple != 0)
        return ErreurEchec(QStringLiteral("l'échéance %1 fait partie du règlement multiple RM%2 : il se modifie par "
                                          "echeance multiple --numero %2.")
                               .arg(id)
                               .arg(e->Data.ReglementMultiple));
    // The three changes are applied in turn with no transaction around them, so a later failure
    // returns without undoing the steps already made.
    if (!echeance.isZero() && !ModifierDateEcheance(*e, echeance))
        return ErreurEchec(QStringLiteral("la date d'échéance n'a pas pu être enregistrée."));
    if (mode != 0 && !ModifierModeEcheance(*e, mode))
        return ErreurEchec(QStringLiteral("le mode de règlement n'a pas pu être enregistré."));
    if (!reglement.isZero() && !ModifierDateReglement(*e, reglement)) {
        // An unanswered question is checked before the refusal messages, so it gets its own exit
        // code.
        if (QuestionSansReponse()) {
            ErreurEchec(QStringLiteral("question sans réponse : relancez avec --yes ou --no."));
            return CodeSansReponse;
        }
        return ErreurEchec(e->Data.EcheanceReglee ? QStringLiteral("l'échéance %1 est déjà réglée à cette date.").arg(id)
                                                  : QStringLiteral("le règlement a été refusé : rien n'a changé."));
    }
    // The JSON is built from the due date after all the changes above have been applied.
    if (ctx.json)
        SortieJson({{QStringLiteral("echeance"), EcheanceEnJson(*e)}});
    else
        SortieTexte(QStringLiteral("échéance %1 enregistrée.").arg(id));
    return 0;
}

int CommandeReglementMultiple(const ContexteCli &ctx)
{
    const QString usage = QStringLiteral("usage : quillet-cli echeance multiple DOSSIER (--client CODE | --numero N) [--echeances ID,…] "
                                         "[--montant M] [--date DATE] [--mode CODE] [--ecart | --sans-ecart]");
    QStringList args;
    bool ecart = false, sansEcart = false;
    // The two flags that take no value are removed before LireOptions runs, as in recurrence.
    for (const QString &a : ctx.arguments.mid(1)) {
        if (a == QLatin1String("--ecart"))
            ecart = true;
        else if (a == QLatin1String("--sans-ecart"))
            sansEcart = true;
        else
            args << a;
    }
    OptionsCli options;
    if (!LireOptions(args,
                     {QStringLiteral("client"), QStringLiteral("numero"), QStringLiteral("echeances"), QStringLiteral("montant"),
                      QStringLiteral("date"), QStringLiteral("mode")},
                     options))
        return 2;
    // contient(client) == contient(numero) is true both when both are given and when neither is,
    // so exactly one of --client and --numero is required.
    if (options.positionnels.size() != 1 || options.contient(QStringLiteral("client")) == options.contient(QStringLiteral("numero"))
        || (ecart && sansEcart))
        return ErreurUsage(usage);
    int numero = 0;
    if (options.contient(QStringLiteral("numero"))) {
        bool ok = false;
        numero = options.valeur(QStringLiteral("numero")).toInt(&ok);
        if (!ok || numero <= 0)
            return ErreurUsage(QStringLiteral("--numero attend un numéro de règlement multiple."));
    }
    QSet<qint64> cochees;
    const bool listees = options.contient(QStringLiteral("echeances"));
    // Empty items are skipped and duplicates merge, so "12,,15,12" gives {12, 15}. An empty
    // --echeances still sets listees, which unchecks every line that is not locked.
    for (const QString &x : options.valeur(QStringLiteral("echeances")).split(QChar(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 id = x.trimmed().toLongLong(&ok);
        if (!ok || id <= 0)
            return ErreurUsage(QStringLiteral("--echeances attend des identifiants séparés par des virgules."));
        cochees.insert(id);
    }
    Currency montant;
    if (options.contient(QStringLiteral("montant")) && !Currency::fromString(options.valeur(QStringLiteral("montant")), montant))
        return ErreurUsage(QStringLiteral("montant illisible : « %1 ».").arg(options.valeur(QStringLiteral("montant"))));
    TDateTime date;
    if (options.contient(QStringLiteral("date")) && !LireDateCli(options.valeur(QStringLiteral("date")), date))
        return ErreurUsage(QStringLiteral("date illisible pour --date : « %1 ».").arg(options.valeur(QStringLiteral("date"))));

    if (const int r = ouvrir(options.positionnels[0]))
        return r;
    const FermetureDossier fermeture;
    // --numero reopens an existing multiple settlement; --client opens one on that client's due
    // dates.
    ReglementMultiple rm;
    if (numero != 0) {
        if (!rm.OuvrirNumero(numero))
            return ErreurUsage(QStringLiteral("aucun règlement multiple RM%1.").arg(numero));
    } else {
        const auto client = RecupererClient(options.valeur(QStringLiteral("client")));
        if (!client)
            return ErreurUsage(QStringLiteral("client inconnu « %1 ».").arg(options.valeur(QStringLiteral("client"))));
        rm.Ouvrir(client->Data.Id);
    }
    // The assignment and the test share one expression. An unknown code returns 2 before anything
    // is saved.
    if (options.contient(QStringLiteral("mode")) && (rm.IdModeReglement = modeDuCode(options.valeur(QStringLiteral("mode")))) == 0)
        return 2;
    if (!date.isZero())
        rm.DateReglement = date;
    // Each line that is not locked is checked exactly when its Id is listed, so unlisted lines are
    // unchecked and locked lines are left as they are. Every listed Id must match one of those
    // lines before anything is saved.
    if (listees) {
        QSet<qint64> trouvees;
        for (int i = 0; i < int(rm.Lignes.size()); ++i) {
            const TEcheance &e = *rm.Lignes[size_t(i)].echeance;
            if (e.Data.VerrouCompta)
                continue;
            rm.Cocher(i, cochees.contains(e.Data.Id));
            if (cochees.contains(e.Data.Id))
                trouvees.insert(e.Data.Id);
        }
        for (qint64 id : cochees)
            if (!trouvees.contains(id))
                return ErreurUsage(QStringLiteral("l'échéance %1 ne peut pas entrer dans ce règlement (autre client, déjà réglée "
                                                  "ailleurs, verrouillée ou inconnue). Rien n'a été enregistré.")
                                       .arg(id));
    }
    // Without --montant, a new settlement takes the checked total as the amount received, while an
    // existing one keeps its stored amount.
    if (options.contient(QStringLiteral("montant")))
        rm.MontantRegle = montant;
    else if (rm.Nouveau)
        rm.MontantRegle = rm.Coche();
    // "Ecart de règlement" acts as the button: it takes a difference away, or closes what remains.
    if (sansEcart && !rm.EcartReglement.isZero())
        rm.BasculerEcart();
    // Any existing difference is removed first, so the second toggle recomputes the difference
    // from the checks and the amount set above.
    if (ecart) {
        if (!rm.EcartReglement.isZero())
            rm.BasculerEcart();
        rm.BasculerEcart();
    }
    // Only a new settlement with nothing checked and no difference is refused here; an existing
    // one goes on to Valider.
    if (rm.Lignes.empty() || (rm.Coche().isZero() && rm.EcartReglement.isZero() && rm.Nouveau))
        return ErreurEchec(QStringLiteral("aucune échéance cochée : rien à régler."));
    // An unanswered question is tested first. Otherwise a remainder of zero means the save itself
    // failed, and a nonzero remainder is reported with the checked amount, the difference and the
    // amount received.
    if (!rm.Valider()) {
        if (QuestionSansReponse()) {
            ErreurEchec(QStringLiteral("question sans réponse : relancez avec --yes ou --no. Rien n'a été enregistré."));
            return CodeSansReponse;
        }
        return ErreurEchec(rm.Reste().isZero() ? QStringLiteral("le règlement multiple n'a pas été enregistré.")
                                               : QStringLiteral("il reste %1 à répartir (coché %2 + écart %3, reçu %4) : donnez "
                                                                "--montant ou --ecart. Rien n'a été enregistré.")
                                                     .arg(MontantTexte(rm.Reste()), MontantTexte(rm.Coche()),
                                                          MontantTexte(rm.EcartReglement), MontantTexte(rm.MontantRegle)));
    }
    // Every line is reported, while each invoice appears once and is read again after Valider to
    // show its state and remaining amount. Lines without an invoice (REF_Facture 0) add none.
    QJsonArray echeances;
    QJsonArray documents;
    QSet<qint64> vus;
    for (const auto &l : rm.Lignes) {
        echeances.append(EcheanceEnJson(*l.echeance));
        const qint64 idDoc = l.echeance->Data.REF_Facture;
        if (idDoc == 0 || vus.contains(idDoc))
            continue;
        vus.insert(idDoc);
        // An invoice that cannot be read back is left out of documents without an error.
        if (const auto f = RecupererFacture(idDoc))
            documents.append(QJsonObject{{QStringLiteral("Numero"), f->Data.Numero},
                                         {QStringLiteral("Etat"), f->Data.Etat},
                                         {QStringLiteral("ResteAPayer"), f->Data.ResteAPayer.toDouble()}});
    }
    // The error-adjustment due date, when one exists, is listed after the settlement's lines.
    if (rm.EcheanceErreur)
        echeances.append(EcheanceEnJson(*rm.EcheanceErreur));
    if (ctx.json)
        SortieJson({{QStringLiteral("ReglementMultiple"), rm.NumReglementMultiple},
                    {QStringLiteral("Montant"), rm.MontantRegle.toDouble()},
                    {QStringLiteral("Ecart"), rm.EcartReglement.toDouble()},
                    {QStringLiteral("echeances"), echeances},
                    {QStringLiteral("documents"), documents}});
    else
        SortieTexte(QStringLiteral("règlement multiple RM%1 : %2 reçus, écart %3.")
                        .arg(rm.NumReglementMultiple)
                        .arg(MontantTexte(rm.MontantRegle), MontantTexte(rm.EcartReglement)));
    return 0;
}
