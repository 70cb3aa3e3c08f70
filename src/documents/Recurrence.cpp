/*
 * Manages recurring invoices: a model invoice holds a period mode, a start and an end rule, and
 * its occurrences are clones dated one step apart, linked by REF_FactureOrigine and
 * NumeroOccurrence. The date helpers compute steps, counts and occurrence dates.
 * GenererOccurrences builds unsaved drafts up to a horizon and skips numbers that were deleted or
 * already exist; OccurrencesEnAttente collects these for every model, and CreerOccurrences numbers
 * and saves the chosen ones. The other functions change or end a series' period settings inside
 * one SQL transaction, which is cancelled at the first failed save.
 */
#include "documents/Recurrence.h"

#include "common/Horloge.h"
#include "common/Messages.h"
#include "company/Numerotation.h"
#include "storage/Transaction.h"
#include "storage/DataMod.h"

#include <algorithm>

namespace {

// Every invoice of the series: the model's own credit notes name the credited invoice in
// the same link and are left alone.
ArrayFacture facturesDeSerie(qint64 idModele)
{
    ArrayFacture serie = RecupererFacturesOccurrences(idModele);
    // Only normal invoices remain, so credit notes linked to the model are never rewritten by
    // series updates.
    std::erase_if(serie, [](const auto &f) { return f->Data.TypeFacture != TypeFactureNormale; });
    return serie;
}

bool sauverEntete(TFacture &f)
{
    // Lines and instalments are loaded first, so Sauvegarder has them in memory along with the
    // header the caller changed.
    f.RecupererLignesFacture();
    f.RecupererEcheances();
    return f.Sauvegarder();
}

} // namespace

QString LibellePeriodicite(int mode)
{
    static const char *const noms[] = {"Aucune", "Hebdomadaire", "Mensuelle", "Trimestrielle", "Semestrielle", "Annuelle"};
    // Modes outside 0..5 give an empty string; 0 gives "Aucune", which PeriodiciteValide rejects.
    return mode >= 0 && mode <= 5 ? QString::fromUtf8(noms[mode]) : QString();
}

bool PeriodiciteValide(int mode)
{
    return mode >= 1 && mode <= 5;
}

TDateTime AjouterMois(TDateTime date, int n)
{
    const QDate d = date.toDate();
    // Months count from zero so that division and remainder carry the years: month index 10 plus 3
    // gives 13, which means the next year and month 2.
    const int mois = d.month() - 1 + n;
    const int annee = d.year() + mois / 12;
    const int m = mois % 12 + 1;
    const QDate premier(annee, m, 1);
    // The day is clamped to the target month, so a 31st plus one month into a 30-day month lands
    // on the 30th.
    return TDateTime::fromDate(QDate(annee, m, qMin(d.day(), premier.daysInMonth())));
}

TDateTime PasPeriode(int mode, TDateTime date)
{
    // Mode 1 adds 7 days and modes 2 to 5 add 1, 3, 6 or 12 months; any other mode returns the
    // date unchanged, which is why callers check PeriodiciteValide first.
    switch (mode) {
    case 1:
        return TDateTime::fromDate(date.toDate().addDays(7));
    case 2:
        return AjouterMois(date, 1);
    case 3:
        return AjouterMois(date, 3);
    case 4:
        return AjouterMois(date, 6);
    case 5:
        return AjouterMois(date, 12);
    default:
        break;
    }
    return date;
}

int CompterOccurrences(int mode, int finPeriodicite, const QList<qint64> &, TDateTime finPeriode, TDateTime debutPeriode)
{
    // FinPeriodicite picks the end rule: 0 and 1 give 0, a negative value holds the count negated
    // (as ValiderPeriodicite stores it), 2 counts up to FinPeriode, and any other value gives 0.
    if (!PeriodiciteValide(mode) || finPeriodicite == 1 || finPeriodicite == 0)
        return 0;
    if (finPeriodicite < 0)
        return -finPeriodicite;
    if (finPeriodicite != 2 || debutPeriode > finPeriode)
        return 0;
    // n starts at 1 and grows once for each date in range, so the model is counted too: a monthly
    // series ending two months after its start covers three dates and returns 4.
    int n = 1;
    for (TDateTime d = debutPeriode; d <= finPeriode; d = PasPeriode(mode, d))
        ++n;
    return n;
}

TDateTime DateOccurrence(int mode, int n, TDateTime debutPeriode)
{
    TDateTime d = debutPeriode;
    // Occurrence n lies n − 2 steps after the start, so n 1 and 2 both give debutPeriode and n 4
    // gives two steps; an invalid mode returns the start.
    for (int i = 0; i < n - 2 && PeriodiciteValide(mode); ++i)
        d = PasPeriode(mode, d);
    return d;
}

int TFacture::CalculerTotalOccurrence() const
{
    return CompterOccurrences(Data.ModePeriode, Data.FinPeriodicite, Data.OccurrenceSupprime, Data.FinPeriode, Data.DebutPeriode);
}

ArrayFacture GenererOccurrences(const TFacture &modele, TDateTime horizon, TDateTime debut)
{
    ArrayFacture resultat;
    const RDataFacture &m = modele.Data;
    // A stored period without a step would never pass the horizon.
    if (!PeriodiciteValide(m.ModePeriode) || m.FinPeriodicite == 0)
        return resultat;
    // total is used only in each clone's Reference text.
    const int total = modele.CalculerTotalOccurrence();
    TDateTime d = m.DebutPeriode;
    // k starts at 1 with d at DebutPeriode, and both advance together; with a count rule of -4 the
    // loop stops once k passes 3, and with rule 2 once d passes FinPeriode.
    for (int k = 1;; ++k, d = PasPeriode(m.ModePeriode, d)) {
        if (m.FinPeriodicite < 0 && k > -m.FinPeriodicite - 1)
            break;
        if (m.FinPeriodicite == 2 && d > m.FinPeriode)
            break;
        if (d > horizon)
            break;
        // A date before debut (when debut is set), a number in OccurrenceSupprime or a number
        // already saved for this model is skipped, but k and d still advance, so each number stays
        // tied to its date.
        if ((debut.days() > 0 && d < debut) || m.OccurrenceSupprime.contains(k) || FactureRecurrenteExiste(m.Id, k))
            continue;
        auto o = modele.Clone(true);
        // The day offset from the model's issue date also moves the due date and every instalment:
        // an occurrence 10 days after the model has everything shifted by 10 days.
        const int decalage = static_cast<int>(d.days() - m.DateEmission.days());
        RDataFacture &od = o->Data;
        od.Etat = EtatBrouillon;
        od.Id = 0;
        od.NumeroOccurrence = k;
        od.VerrouCompta = false;
        od.REF_FactureOrigine = m.Id;
        od.DateEmission = d;
        od.DateValidite = TDateTime::fromDate(m.DateValidite.toDate().addDays(decalage));
        // The text shows k + 1 out of a total that counts the model, so occurrence 1 of a total of
        // 4 reads "2 sur 4".
        od.Reference = QStringLiteral("Facture périodique %1 sur %2, basée sur la facture %3").arg(k + 1).arg(total).arg(m.Numero);
        for (auto &l : o->LignesFacture)
            l->Data.Id = 0;
        // Normal instalments and the error instalment are dropped, while initial and deposit
        // instalments are copied with shifted dates and links cleared.
        o->EcheancesNormales.clear();
        o->EcheanceErreur.reset();
        for (ArrayEcheance *liste : {&o->EcheancesInitiales, &o->EcheancesAcomptes}) {
            for (auto &e : *liste) {
                RDataEcheance &ed = e->Data;
                ed.Id = 0;
                ed.DateEcheance = TDateTime::fromDate(ed.DateEcheance.toDate().addDays(decalage));
                ed.EcheanceReglee = false;
                ed.VerrouCompta = false;
                ed.REF_FactureAcompte = 0;
                // An occurrence's instalments are its own: not the model's quote's, not in a
                // slip, never settled or reminded.
                ed.REF_Devis = 0;
                ed.REF_Bordereau = 0;
                ed.DateReglement = TDateTime();
                ed.ReglementMultiple = 0;
                ed.DateRelance = TDateTime();
                ed.NiveauRelance = 0;
            }
        }
        resultat.push_back(std::move(o));
    }
    return resultat;
}

TDateTime HorizonParDefaut()
{
    const QDate d = Aujourdhui().addDays(7);
    return TDateTime::fromDate(QDate(d.year(), d.month(), d.daysInMonth()));
}

std::vector<OccurrenceEnAttente> OccurrencesEnAttente(TDateTime horizon)
{
    std::vector<OccurrenceEnAttente> liste;
    for (auto &modele : RecupererFacturesRecurrentes()) {
        if (modele->Data.TypeFacture != TypeFactureNormale)
            continue;
        // The model's lines, instalments and totals are loaded before cloning, so each clone
        // carries them.
        modele->RecupererLignesFacture();
        modele->RecupererEcheances();
        modele->CalculerTotal(false);
        for (auto &o : GenererOccurrences(*modele, horizon)) {
            o->CalculerTotal(false);
            liste.push_back({std::move(o), modele->Data.Numero});
        }
    }
    // The stable sort keeps models in their read order, and occurrence numbers in order within a
    // model, when dates are equal.
    std::stable_sort(liste.begin(), liste.end(), [](const OccurrenceEnAttente &a, const OccurrenceEnAttente &b) {
        return a.occurrence->Data.DateEmission < b.occurrence->Data.DateEmission;
    });
    return liste;
}

int CreerOccurrences(const std::vector<TFacture *> &occurrences, bool validees)
{
    // Returns -1 when the user declines validated creation; otherwise returns the number saved.
    if (validees) {
        const QString texte = occurrences.size() > 1
            ? QStringLiteral("Attention vous allez générer %1 factures VALIDEES.").arg(occurrences.size())
                  + QStringLiteral("\r") + QStringLiteral("\rVoulez-vous continuer ?")
            : QStringLiteral("Attention vous allez générer une facture VALIDEE.\r\rVoulez-vous continuer ?");
        if (Question(QStringLiteral("Génération de facture"), texte) != mrOui)
            return -1;
    }
    int crees = 0;
    for (TFacture *o : occurrences) {
        // A free draft number, as a new document gets one.
        o->Data.Numero = ProchainNumero(TypeBrouillon);
        // An occurrence whose number fails VerifierNumero or whose save fails is skipped;
        // validation runs only after a successful save, and its result is not checked.
        if (!o->VerifierNumero(true) || !o->Sauvegarder())
            continue;
        if (validees)
            o->Valider(true);
        ++crees;
    }
    MessageInformation(QStringLiteral("Génération de facture"), QString::number(crees) + QStringLiteral(" facture(s) ont été générées."));
    return crees;
}

bool ValiderPeriodicite(TFacture &f, const ReglagePeriodicite &r)
{
    // Only a member of a series (NumeroOccurrence set) asks for confirmation, since the change
    // spreads to the whole series.
    if (f.Data.NumeroOccurrence != 0
        && Question(QStringLiteral("Modification périodicité"),
                    QStringLiteral("Attention les options de périodicité des factures de la série, vont être modifiés, êtes-vous sûr ?"))
               != mrOui)
        return false;
    // The count includes the model, so a count of 1 (stored as -1) would make GenererOccurrences
    // produce no occurrence.
    if (r.finPeriodicite < 0 && r.nombre < 2) {
        MessageErreur(QStringLiteral("Le nombre d'occurrence est inférieur à 2, aucune facture ne sera générée !"), QStringLiteral("Erreur"));
        return false;
    }
    f.Data.DebutPeriode = r.debutPeriode;
    f.Data.ModePeriode = r.modePeriode;
    // Count rules are stored negated, so 5 occurrences become -5; other rules are kept as given.
    f.Data.FinPeriodicite = r.finPeriodicite < 0 ? -r.nombre : r.finPeriodicite;
    f.Data.FinPeriode = r.finPeriode;
    // A model not yet in a series becomes its own origin, so its series is found by its id.
    if (f.Data.NumeroOccurrence == 0 && f.Data.REF_FactureOrigine == 0)
        f.Data.REF_FactureOrigine = f.Data.Id;
    // With no origin, as for an invoice with Id 0, only f's fields change and nothing is saved
    // here.
    if (f.Data.REF_FactureOrigine == 0)
        return true;
    TransactionSQL unite(DataMod());
    // The other members of the series get the same four fields; f is skipped and left for the
    // caller to save.
    for (auto &membre : facturesDeSerie(f.Data.REF_FactureOrigine)) {
        if (membre->Data.Id == f.Data.Id)
            continue;
        membre->Data.ModePeriode = f.Data.ModePeriode;
        membre->Data.DebutPeriode = f.Data.DebutPeriode;
        membre->Data.FinPeriode = f.Data.FinPeriode;
        membre->Data.FinPeriodicite = f.Data.FinPeriodicite;
        if (!sauverEntete(*membre)) {
            unite.Annuler();
            return false;
        }
    }
    return unite.Valider();
}

bool TerminerSerie(TFacture &f)
{
    if (Question(QStringLiteral("Redémarrer la série"),
                 QStringLiteral("Etes-vous sur d'arrêter la série en cours ?\r\nAttention cette action est définitive !"))
        != mrOui)
        return false;
    TransactionSQL unite(DataMod());
    // Other members get FinPeriodicite 0 in one transaction; f's own fields are cleared in memory
    // only after the commit succeeds.
    if (f.Data.REF_FactureOrigine != 0)
        for (auto &membre : facturesDeSerie(f.Data.REF_FactureOrigine)) {
            if (membre->Data.Id == f.Data.Id)
                continue;
            membre->Data.FinPeriodicite = 0;
            if (!sauverEntete(*membre)) {
                unite.Annuler();
                return false;
            }
        }
    if (!unite.Valider())
        return false;
    f.Data.FinPeriodicite = 0;
    f.Data.REF_FactureOrigine = 0;
    f.Data.NumeroOccurrence = 0;
    return true;
}

bool SupprimerOccurrence(qint64 idModele, int k)
{
    auto modele = RecupererFacture(idModele);
    if (!modele)
        return false;
    // Adding k only once keeps the list free of duplicates; GenererOccurrences then skips that
    // number.
    if (!modele->Data.OccurrenceSupprime.contains(k))
        modele->Data.OccurrenceSupprime << k;
    return sauverEntete(*modele);
}

bool FinDeSerie(qint64 idModele)
{
    ArrayFacture serie = facturesDeSerie(idModele);
    // An empty series returns false without opening a transaction.
    if (serie.empty())
        return false;
    TransactionSQL unite(DataMod());
    for (size_t i = 0; i < serie.size(); ++i) {
        TFacture &membre = *serie[i];
        membre.Data.FinPeriodicite = 0;
        membre.Data.ModePeriode = 0;
        // Every member loses its mode and end rule, and the last one in the list is also detached
        // from the series.
        if (i + 1 == serie.size()) {
            membre.Data.NumeroOccurrence = 0;
            membre.Data.REF_FactureOrigine = 0;
        }
        if (!sauverEntete(membre)) {
            unite.Annuler();
            return false;
        }
    }
    return unite.Valider();
}
