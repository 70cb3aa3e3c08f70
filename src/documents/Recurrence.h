#pragma once

#include "documents/Facture.h"

#include <QList>
#include <vector>

// Recurring invoices: an invoice is the model of a series (ModePeriode 1 weekly to 5
// yearly); its occurrences are copies dated by the series, made on demand up to a date.
// The model counts as the first invoice of the series: occurrence k is invoice k + 1.

// "Hebdomadaire" … "Annuelle"; "Aucune" for 0; empty for an unknown period.
QString LibellePeriodicite(int modePeriode);
// A period with a step (1 to 5).
bool PeriodiciteValide(int modePeriode);
// n months later (1, 3, 6 or 12), the day clamped to the target month's length.
TDateTime AjouterMois(TDateTime date, int n);
// One period after the date; the date itself for a period without a step.
TDateTime PasPeriode(int modePeriode, TDateTime date);
// The number of invoices of a series (0: no end, stopped, no period).
int CompterOccurrences(int modePeriode, int finPeriodicite, const QList<qint64> &supprimees, TDateTime finPeriode,
                       TDateTime debutPeriode);
// The date of the last invoice of a series of n invoices: the start stepped n − 2 times.
TDateTime DateOccurrence(int modePeriode, int n, TDateTime debutPeriode);

// The pending occurrences of a model (read with its lines and instalments): every
// occurrence dated up to the horizon (from `debut` when it is not 0) that is neither
// struck out nor already made, each a full copy ready to be saved. Nothing is stored.
ArrayFacture GenererOccurrences(const TFacture &modele, TDateTime horizon, TDateTime debut = TDateTime());

// A pending occurrence of the generation list, with what its row shows of the model.
struct OccurrenceEnAttente
{
    std::unique_ptr<TFacture> occurrence;
    QString numeroModele;
};
// Every model's pending occurrences up to the horizon, totalled, by issue date (a stable
// sort: equal dates keep the models' order).
std::vector<OccurrenceEnAttente> OccurrencesEnAttente(TDateTime horizon);
// The generation window's horizon: the last day of the month of today + 7 days.
TDateTime HorizonParDefaut();

// Creates the occurrences as drafts, or validated (after the question when `validees`).
// Each takes a free draft number. Returns how many were created, -1 when refused at the
// question; the information box tells the count.
int CreerOccurrences(const std::vector<TFacture *> &occurrences, bool validees);

// The recurrence window's settings.
struct ReglagePeriodicite
{
    int modePeriode = 0;
    TDateTime debutPeriode;
    int finPeriodicite = 1; // 1 no end, 2 an end date, −N after N invoices
    TDateTime finPeriode;
    int nombre = 2;         // the count of "Nbre occurences"
};
// "Valider" of the recurrence window on `facture` (saved later with the editor): the
// question for an occurrence, the count checked (below 2: the error and false), the
// fields taken, the series' invoices brought in line and saved.
bool ValiderPeriodicite(TFacture &facture, const ReglagePeriodicite &reglage);
// "Terminer la série": after the question, every invoice of the series stopped and saved;
// `facture` leaves the series (it may start a new one). False when answered No.
bool TerminerSerie(TFacture &facture);
// "Suppression de cette occurence": the number struck out of the model, saved.
bool SupprimerOccurrence(qint64 idModele, int numeroOccurrence);
// "Fin de la série": every invoice of the series loses its period, the last one its link.
bool FinDeSerie(qint64 idModele);
