// Recurring invoices: recurrence set|stop|skip|end|pending|generate.
#include "app/cli/Cli.h"

#include "common/Nombres.h"
#include "company/ListesReference.h"
#include "documents/Recurrence.h"
#include "storage/DataMod.h"
#include "storage/Transaction.h"

#include <QJsonArray>

namespace {

// The position in this list is the ModePeriode code: "aucune" is 0 and "annuelle" is 5, so
// "mensuelle" gives mode 2. Code 0 is what the skip/end check treats as "not a series", so the
// order must not change.
const QStringList NomsPeriodes{QStringLiteral("aucune"), QStringLiteral("hebdomadaire"), QStringLiteral("mensuelle"),
                               QStringLiteral("trimestrielle"), QStringLiteral("semestrielle"), QStringLiteral("annuelle")};

// An unset date (zero days or fewer) becomes an empty string in JSON rather than a SQL date text.
QString dateJson(TDateTime d)
{
    return d.days() > 0 ? d.toSqlText() : QString();
}

// Total comes from CalculerTotalOccurrence, the same value the text output of "set" prints as the
// number of invoices in the series.
QJsonObject serieJson(const TFacture &f)
{
    return {{QStringLiteral("Numero"), f.Data.Numero},
            {QStringLiteral("ModePeriode"), f.Data.ModePeriode},
            {QStringLiteral("Periodicite"), LibellePeriodicite(f.Data.ModePeriode)},
            {QStringLiteral("DebutPeriode"), dateJson(f.Data.DebutPeriode)},
            {QStringLiteral("FinPeriode"), dateJson(f.Data.FinPeriode)},
            {QStringLiteral("FinPeriodicite"), f.Data.FinPeriodicite},
            {QStringLiteral("NumeroOccurrence"), f.Data.NumeroOccurrence},
            {QStringLiteral("REF_FactureOrigine"), f.Data.REF_FactureOrigine},
            {QStringLiteral("Total"), f.CalculerTotalOccurrence()}};
}

// An invoice of the dossier by number, read whole.
std::unique_ptr<TFacture> facture(const QString &numero, int &code)
{
    // On an unknown number the usage error's result is stored in code so the caller can return it
    // as is; on success code is left untouched.
    auto f = RecupererFacture(numero, TypeFactureNormale, false);
    if (!f) {
        code = ErreurUsage(QStringLiteral("facture inconnue « %1 ».").arg(numero));
        return nullptr;
    }
    // Lines and due dates are loaded before returning, so the object handed back carries them as
    // well as its header.
    f->RecupererLignesFacture();
    f->RecupererEcheances();
    return f;
}

// Runs the change as one unit, undone whole when a question had no answer or it failed.
int unite(const std::function<int()> &action)
{
    // Every path below ends in either Annuler or Valider, so nothing the action writes is kept
    // unless the whole action succeeded.
    TransactionSQL t(DataMod());
    const int code = action();
    // This is tested before the action's own code, because the actions return 0 when a question
    // went unanswered; checking code first would commit a half-made change.
    if (QuestionSansReponse()) {
        t.Annuler();
        ErreurEchec(QStringLiteral("question sans réponse : relancez avec --yes ou --no. Rien n'a été modifié."));
        return CodeSansReponse;
    }
    if (code != 0) {
        t.Annuler();
        return code;
    }
    // A commit failure is the only case where a successful action still yields a nonzero code.
    return t.Valider() ? 0 : ErreurEchec(QStringLiteral("l'enregistrement a échoué (voir Debug.txt)."));
}

int cmdRecurrence(const ContexteCli &ctx)
{
    const QString usage = QStringLiteral(
        "usage : quillet-cli recurrence set DOSSIER NUMERO --periode P [--debut D] (--sans-fin | --nombre N | --fin D) | "
        "stop DOSSIER NUMERO | skip DOSSIER MODELE --occurrence K | end DOSSIER MODELE | pending DOSSIER [--until D] | "
        "generate DOSSIER [--until D] [--validees]");
    if (ctx.arguments.isEmpty())
        return ErreurUsage(usage);
    const QString action = ctx.arguments[0];
    // Flags that take no value are taken out first, because LireOptions is only given the options
    // that carry a value.
    bool sansFin = false;
    bool validees = false;
    QStringList reste;
    for (const QString &a : ctx.arguments.mid(1)) {
        if (a == QLatin1String("--sans-fin"))
            sansFin = true;
        else if (a == QLatin1String("--validees"))
            validees = true;
        else
            reste << a;
    }
    OptionsCli o;
    // A parse failure returns 2 directly, without printing the usage text.
    if (!LireOptions(reste, {QStringLiteral("periode"), QStringLiteral("debut"), QStringLiteral("nombre"), QStringLiteral("fin"),
                             QStringLiteral("occurrence"), QStringLiteral("until")},
                     o))
        return 2;
    const QStringList &p = o.positionnels;
    // set/stop/skip/end take DOSSIER and a number; pending/generate take DOSSIER only. For
    // example, "stop D F12" gives p = [D, F12]. An unknown action fails the check just below.
    const bool avecNumero = action == QLatin1String("set") || action == QLatin1String("stop") || action == QLatin1String("skip")
                            || action == QLatin1String("end");
    const bool liste = action == QLatin1String("pending") || action == QLatin1String("generate");
    if ((!avecNumero && !liste) || p.size() != (avecNumero ? 2 : 1))
        return ErreurUsage(usage);
    // Each flag is accepted only with the one action that uses it, so "--validees" with "set" is a
    // usage error.
    if ((sansFin && action != QLatin1String("set")) || (validees && action != QLatin1String("generate")))
        return ErreurUsage(usage);

    // The horizon is read and checked for every action, before the dossier is opened, even though
    // only pending and generate use it.
    TDateTime horizon = HorizonParDefaut();
    if (o.contient(QStringLiteral("until")) && !LireDateCli(o.valeur(QStringLiteral("until")), horizon))
        return ErreurUsage(QStringLiteral("--until attend une date AAAA-MM-JJ."));

    // Once the dossier is open, the FermetureDossier guard is declared and stays alive until every
    // return below.
    if (const int r = OuvrirDossierAJour(p[0]))
        return r;
    const FermetureDossier fermeture;
    // The VAT and payment-mode lists are loaded before any invoice is read, saved or generated.
    ChargerListeTVA();
    ChargerListeModeReglement();
    int code = 0;

    if (action == QLatin1String("set")) {
        // indexOf gives -1 both for an unknown name and for a missing --periode, and the check
        // below rejects either.
        const int mode = static_cast<int>(NomsPeriodes.indexOf(o.valeur(QStringLiteral("periode"))));
        if (mode < 0)
            return ErreurUsage(QStringLiteral("--periode attend %1.").arg(NomsPeriodes.join(QChar('|'))));
        // Exactly one end must be given. For example, --sans-fin with --nombre 4 counts 2 and is
        // refused; giving none counts 0.
        const int fins = int(sansFin) + int(o.contient(QStringLiteral("nombre"))) + int(o.contient(QStringLiteral("fin")));
        if (fins != 1)
            return ErreurUsage(QStringLiteral("une fin de série : --sans-fin, --nombre N ou --fin D."));
        auto f = facture(p[1], code);
        if (!f)
            return code;
        // Only "set" and "stop" require a modifiable invoice; skip and end check the series model
        // instead.
        if (!f->Modifiable())
            return ErreurEchec(QStringLiteral("la facture %1 n'est plus modifiable.").arg(f->Data.Numero));
        ReglagePeriodicite r;
        r.modePeriode = mode;
        // Without a start: one period after the issue date, unless the series keeps its period.
        r.debutPeriode = mode == f->Data.ModePeriode && f->Data.DebutPeriode.days() > 0 ? f->Data.DebutPeriode
                                                                                        : PasPeriode(mode, f->Data.DateEmission);
        // LireDateCli writes straight into r.debutPeriode, so a valid --debut replaces the default
        // computed just above.
        if (o.contient(QStringLiteral("debut")) && !LireDateCli(o.valeur(QStringLiteral("debut")), r.debutPeriode))
            return ErreurUsage(QStringLiteral("--debut attend une date AAAA-MM-JJ."));
        // If the invoice has no stored period end, its issue date is used in its place.
        r.finPeriode = f->Data.FinPeriode.days() > 0 ? f->Data.FinPeriode : f->Data.DateEmission;
        if (sansFin) {
            // finPeriodicite encodes the kind of end: 1 for no end, minus the count for --nombre,
            // and 2 for an end date. For example, --nombre 4 gives -4 and a finPeriode of
            // DateOccurrence(mode, 4, start).
            r.finPeriodicite = 1;
        } else if (o.contient(QStringLiteral("nombre"))) {
            bool ok = false;
            r.nombre = o.valeur(QStringLiteral("nombre")).toInt(&ok);
            if (!ok)
                return ErreurUsage(QStringLiteral("--nombre attend un nombre de factures."));
            r.finPeriodicite = -r.nombre;
            r.finPeriode = DateOccurrence(mode, r.nombre, r.debutPeriode);
        } else {
            r.finPeriodicite = 2;
            if (!LireDateCli(o.valeur(QStringLiteral("fin")), r.finPeriode))
                return ErreurUsage(QStringLiteral("--fin attend une date AAAA-MM-JJ."));
        }
        // When ValiderPeriodicite refuses because a question went unanswered, the lambda returns 0
        // so that unite reports CodeSansReponse; any other refusal returns 1 and the change is
        // rolled back.
        code = unite([&] {
            if (!ValiderPeriodicite(*f, r))
                return QuestionSansReponse() ? 0 : 1;
            return f->Sauvegarder() ? 0 : ErreurEchec(QStringLiteral("la facture n'a pas été enregistrée."));
        });
        // Output is written only after unite has committed.
        if (code == 0)
            ctx.json ? SortieJson(serieJson(*f))
                     : SortieTexte(QStringLiteral("%1 : %2, %3 facture(s)").arg(f->Data.Numero, LibellePeriodicite(f->Data.ModePeriode))
                                       .arg(f->CalculerTotalOccurrence()));
        return code;
    }
    if (action == QLatin1String("stop")) {
        auto f = facture(p[1], code);
        if (!f)
            return code;
        if (!f->Modifiable())
            return ErreurEchec(QStringLiteral("la facture %1 n'est plus modifiable.").arg(f->Data.Numero));
        code = unite([&] {
            // This follows the same pattern as "set": an unanswered question maps to 0 for unite,
            // and a refusal or a failed save maps to 1.
            if (!TerminerSerie(*f))
                return QuestionSansReponse() ? 0 : 1;
            return f->Sauvegarder() ? 0 : 1;
        });
        if (code == 0)
            ctx.json ? SortieJson(serieJson(*f)) : SortieTexte(QStringLiteral("série arrêtée."));
        return code;
    }
    if (action == QLatin1String("skip") || action == QLatin1String("end")) {
        auto f = facture(p[1], code);
        if (!f)
            return code;
        // A series model has a period (ModePeriode > 0) and is occurrence 0. Passing one of its
        // generated occurrences, or an invoice without a period, is refused.
        if (f->Data.ModePeriode <= 0 || f->Data.NumeroOccurrence != 0)
            return ErreurUsage(QStringLiteral("%1 n'est pas le modèle d'une série.").arg(f->Data.Numero));
        if (action == QLatin1String("skip")) {
            bool ok = false;
            const int k = o.valeur(QStringLiteral("occurrence")).toInt(&ok);
            // Occurrence 0 is the model itself, so K starts at 1.
            if (!ok || k < 1)
                return ErreurUsage(QStringLiteral("--occurrence attend le numéro d'une occurrence (1 et plus)."));
            // Both actions work on the model's Id, not on its number.
            code = unite([&] { return SupprimerOccurrence(f->Data.Id, k) ? 0 : 1; });
        } else {
            code = unite([&] { return FinDeSerie(f->Data.Id) ? 0 : 1; });
        }
        if (code == 0)
            SortieTexte(action == QLatin1String("skip") ? QStringLiteral("occurrence supprimée.") : QStringLiteral("série terminée."));
        return code;
    }

    // Only pending and generate reach this point, since the earlier branches return and the usage
    // check excludes other actions. Both use the same list computed up to the horizon.
    auto attente = OccurrencesEnAttente(horizon);
    if (action == QLatin1String("pending")) {
        QJsonArray t;
        QString texte;
        for (const auto &a : attente) {
            const RDataFacture &d = a.occurrence->Data;
            t.append(QJsonObject{{QStringLiteral("REF_FactureOrigine"), d.REF_FactureOrigine},
                                 {QStringLiteral("FactureInitiale"), a.numeroModele},
                                 {QStringLiteral("Nom"), d.Nom},
                                 {QStringLiteral("NumeroOccurrence"), d.NumeroOccurrence},
                                 {QStringLiteral("Rang"), d.NumeroOccurrence + 1},
                                 {QStringLiteral("DateEmission"), dateJson(d.DateEmission)},
                                 {QStringLiteral("Periodicite"), LibellePeriodicite(d.ModePeriode)},
                                 {QStringLiteral("TotalHT"), d.TotalHT.toDouble()},
                                 {QStringLiteral("TotalTTC"), d.TotalTTC.toDouble()}});
            // The displayed rank is NumeroOccurrence + 1, so a stored 2 is printed as "N° 3". The
            // amount shown is the TTC total.
            texte += QStringLiteral("%1  %2  %3  %4  N° %5  %6\n")
                         .arg(DateTexte(d.DateEmission), d.Nom, a.numeroModele, LibellePeriodicite(d.ModePeriode))
                         .arg(d.NumeroOccurrence + 1)
                         .arg(MontantTexte(d.TotalTTC));
        }
        // With no pending invoice, JSON still returns the horizon and an empty array, while text
        // prints a single sentence.
        if (ctx.json)
            SortieJson({{QStringLiteral("horizon"), dateJson(horizon)}, {QStringLiteral("occurrences"), t}});
        else
            SortieTexte(texte.isEmpty() ? QStringLiteral("aucune facture à générer") : texte.trimmed());
        return 0;
    }
    // These are raw pointers, and the invoices stay owned by attente. attente lives until the
    // function returns, so the pointers remain valid while CreerOccurrences runs.
    std::vector<TFacture *> occurrences;
    for (auto &a : attente)
        occurrences.push_back(a.occurrence.get());
    int crees = 0;
    code = unite([&] {
        // A negative result means nothing was created. It is mapped to 0 or 1 as in "set", so an
        // unanswered question rolls everything back with CodeSansReponse.
        crees = CreerOccurrences(occurrences, validees);
        return crees < 0 ? (QuestionSansReponse() ? 0 : 1) : 0;
    });
    if (code != 0)
        return code;
    if (ctx.json)
        SortieJson({{QStringLiteral("creees"), crees}});
    else
        SortieTexte(QString::number(crees) + QStringLiteral(" facture(s) ont été générées."));
    return 0;
}

// The command is registered the same way as pdf-selftest. The help text documents the defaults and
// the exit code on an unanswered question.
const bool enregistre = [] {
    EnregistrerCommande({QStringLiteral("recurrence"), QStringLiteral("recurrence set|stop|skip|end|pending|generate DOSSIER ..."),
                         QStringLiteral("définit, arrête et génère les factures récurrentes"),
                         QStringLiteral("recurrence set DOSSIER NUMERO --periode hebdomadaire|mensuelle|trimestrielle|\n"
                                        "        semestrielle|annuelle|aucune [--debut D] (--sans-fin | --nombre N | --fin D)\n"
                                        "        la fenêtre « Périodicité / Récurrence » sur une facture modifiable ; sans\n"
                                        "        --debut, une période après la date d'émission (ou le début gardé quand la\n"
                                        "        série garde sa période) ; --nombre compte la facture initiale (2 au moins)\n"
                                        "recurrence stop DOSSIER NUMERO       « Terminer la série » sur une occurrence\n"
                                        "recurrence skip DOSSIER MODELE --occurrence K   l'occurrence K retirée de la série\n"
                                        "recurrence end DOSSIER MODELE        « Fin de la série »\n"
                                        "recurrence pending DOSSIER [--until D]   les factures à générer jusqu'à D (par\n"
                                        "        défaut la fin du mois dans sept jours) ; JSON horizon, occurrences\n"
                                        "recurrence generate DOSSIER [--until D] [--validees]   les crée (brouillons ou\n"
                                        "        validées) ; JSON creees\n"
                                        "Les questions sont répondues par --yes ou --no ; sans réponse, rien n'est modifié\n"
                                        "et le code de sortie est 3."),
                         cmdRecurrence});
    return true;
}();

} // namespace
