#pragma once

#include "common/DateTime.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class Exercices;

// The period filter of the lists, the "Règlements" page and the dashboard: four ways of
// choosing a period, the labels that show it, and how a stored period is recognised when
// a screen reopens. Each screen keeps its period in fields of its own of the company
// record; this is the computation they share (the date button and its frame are
// TFiltrePeriode, company/ui).
enum class ModePeriode {
    SixMois,  // "+/- 6 mois": six months back and five forward, recomputed from today
    Exercice, // a fiscal year of the list
    Mois,     // one calendar month
    Periode,  // "Période      du" … "au": two dates picked
};

struct Periode
{
    QDate du;
    QDate au;
    bool operator==(const Periode &) const = default;
};

// What the filter's inputs hold: the mode and each mode's own choice.
struct ChoixPeriode
{
    ModePeriode mode = ModePeriode::SixMois;
    int exercice = 1; // index in the fiscal-year list: 0 the next year, 1 the current one
    int mois = 1;     // 1 to 12
    int annee = 0;    // the month's year, one of AnneesPeriode
    QDate du;         // the two pickers
    QDate au;
};

// "Janvier" … "Décembre".
QStringList NomsMois();
// The years of the month filter: next year first, down to five years back (seven).
QList<int> AnneesPeriode(const QDate &aujourdhui);

// From the first day of the month six month steps back to the last day of the month
// before the one five steps forward. A step adds (or removes) the days of the month the
// date is in, so that on 31 May the window runs twelve months (1 November to 31 October).
Periode PeriodeSixMois(const QDate &aujourdhui);
Periode PeriodeMois(int annee, int mois);
// The period the choice stands for.
Periode CalculerPeriode(const ChoixPeriode &choix, const Exercices &exercices, const QDate &aujourdhui);

// What the period panel shows: two lines ("du " + start, "au " + end) for the six
// months and two dates, one line (the fiscal year's label, or the month and its year)
// otherwise.
struct LibellesPeriode
{
    bool deuxLignes = true;
    QString haut;
    QString bas;
    QString centre;
};
LibellesPeriode LibellerPeriode(const ChoixPeriode &choix, const Periode &periode, const Exercices &exercices);

// Defaults of the two pickers when they are not restored: today − 7 days and today; with
// debutMoisPrecedent (the dashboard), the start is the last day of the previous month in
// the first seven days of a month.
Periode SelecteursParDefaut(const QDate &aujourdhui, bool debutMoisPrecedent);

// A stored period recognised, in this order: a fiscal year of the list; the six-month
// window (a 1st of a month whose eleven month steps forward, less a day, give the end:
// recomputed from today); a whole calendar month of a year of the month list; any two
// dates above 0 ("Période"); else the six months. The lists start on the current fiscal
// year, this month and this year; the pickers keep their defaults unless restored.
ChoixPeriode RestaurerPeriode(TDateTime debut, TDateTime fin, const Exercices &exercices, const QDate &aujourdhui,
                              bool debutMoisPrecedent);
