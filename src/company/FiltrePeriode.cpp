/*
 * Turns a period choice into dates and labels, and stored dates back into a choice.
 * CalculerPeriode maps each mode to a Periode, and LibellerPeriode builds the panel text from the
 * choice and that Periode. RestaurerPeriode goes the other way, matching stored bounds against the
 * modes so a screen reopens on the same selection. The fiscal-year mode goes through Exercices,
 * and month steps go through DecalerMois.
 */
#include "company/FiltrePeriode.h"

#include "common/Dates.h"
#include "common/Nombres.h"
#include "company/Exercices.h"

namespace {

// Passes through TDateTime to reuse DecalerMois for a signed number of month steps.
QDate decaler(const QDate &d, int pas)
{
    return DecalerMois(TDateTime::fromDate(d), pas).toDate();
}

} // namespace

QStringList NomsMois()
{
    return {QStringLiteral("Janvier"), QStringLiteral("Février"), QStringLiteral("Mars"),     QStringLiteral("Avril"),
            QStringLiteral("Mai"),     QStringLiteral("Juin"),    QStringLiteral("Juillet"),  QStringLiteral("Août"),
            QStringLiteral("Septembre"), QStringLiteral("Octobre"), QStringLiteral("Novembre"), QStringLiteral("Décembre")};
}

QList<int> AnneesPeriode(const QDate &aujourdhui)
{
    QList<int> annees;
    for (int a = aujourdhui.year() + 1; a >= aujourdhui.year() - 5; --a)
        annees << a;
    return annees;
}

Periode PeriodeSixMois(const QDate &aujourdhui)
{
    const QDate avant = decaler(aujourdhui, -6);
    const QDate apres = decaler(aujourdhui, 5);
    // Subtracting its day of month from apres gives the last day of the month before it.
    return {QDate(avant.year(), avant.month(), 1), apres.addDays(-apres.day())};
}

Periode PeriodeMois(int annee, int mois)
{
    const QDate premier(annee, mois, 1);
    return {premier, QDate(annee, mois, premier.daysInMonth())};
}

Periode CalculerPeriode(const ChoixPeriode &choix, const Exercices &exercices, const QDate &aujourdhui)
{
    switch (choix.mode) {
    case ModePeriode::Exercice: {
        TDateTime debut, fin;
        exercices.ExercicePlage(choix.exercice, debut, fin);
        return {debut.toDate(), fin.toDate()};
    }
    case ModePeriode::Mois:
        return PeriodeMois(choix.annee, choix.mois);
    case ModePeriode::Periode:
        return {choix.du, choix.au};
    case ModePeriode::SixMois:
        // SixMois, and any mode value not listed, fall through to the six-month window below.
        break;
    }
    return PeriodeSixMois(aujourdhui);
}

LibellesPeriode LibellerPeriode(const ChoixPeriode &choix, const Periode &periode, const Exercices &exercices)
{
    LibellesPeriode l;
    switch (choix.mode) {
    case ModePeriode::Exercice:
        l.deuxLignes = false;
        // value() yields an empty label when the index is outside the list, so such a year shows
        // blank.
        l.centre = exercices.ListeExercice().value(choix.exercice);
        break;
    case ModePeriode::Mois:
        l.deuxLignes = false;
        l.centre = NomsMois().value(choix.mois - 1) + QChar(' ') + QString::number(choix.annee);
        break;
    case ModePeriode::SixMois:
    case ModePeriode::Periode:
        // deuxLignes keeps its true default for these two modes.
        l.haut = QStringLiteral("du ") + DateTexte(TDateTime::fromDate(periode.du));
        l.bas = QStringLiteral("au ") + DateTexte(TDateTime::fromDate(periode.au));
        break;
    }
    return l;
}

Periode SelecteursParDefaut(const QDate &aujourdhui, bool debutMoisPrecedent)
{
    if (debutMoisPrecedent && aujourdhui.day() < 8)
        return {aujourdhui.addDays(-aujourdhui.day()), aujourdhui};
    return {aujourdhui.addDays(-7), aujourdhui};
}

ChoixPeriode RestaurerPeriode(TDateTime debut, TDateTime fin, const Exercices &exercices, const QDate &aujourdhui,
                              bool debutMoisPrecedent)
{
    ChoixPeriode c;
    c.mois = aujourdhui.month();
    c.annee = aujourdhui.year();
    // The pickers and the month selectors get their defaults first, so every return below leaves
    // the other modes filled.
    const Periode defaut = SelecteursParDefaut(aujourdhui, debutMoisPrecedent);
    c.du = defaut.du;
    c.au = defaut.au;

    const QDate du = debut.toDate();
    const QDate au = fin.toDate();
    const int index = exercices.ExerciceIndex(debut, fin);
    // A year the list does not offer could not be shown selected.
    if (index >= 0 && index < exercices.ListeExercice().size()) {
        c.mode = ModePeriode::Exercice;
        c.exercice = index;
        return c;
    }
    if (du.isValid() && au.isValid() && du.day() == 1) {
        if (decaler(du, 11).addDays(-1) == au) {
            c.mode = ModePeriode::SixMois;
            return c;
        }
        // A month of a year the list does not offer would reopen as another year's.
        if (au == PeriodeMois(du.year(), du.month()).au && AnneesPeriode(aujourdhui).contains(du.year())) {
            c.mode = ModePeriode::Mois;
            c.mois = du.month();
            c.annee = du.year();
            return c;
        }
    }
    // Both bounds must be above 0; otherwise the choice stays in its default six-month mode.
    if (debut.days() > 0 && fin.days() > 0 && du.isValid() && au.isValid()) {
        c.mode = ModePeriode::Periode;
        c.du = du;
        c.au = au;
    }
    return c;
}
