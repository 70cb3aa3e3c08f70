/*
 * Computes fiscal-year boundaries from a first start date and duration, measured against a today
 * date fixed at construction. Everything derives from debutAnnee: numeroAnnee walks year starts to
 * find the year holding a date, the index methods turn list positions into year numbers through
 * NbExerice, and ListeExercice labels the first six positions.
 */
#include "company/Exercices.h"

#include "common/Horloge.h"
#include "company/Entreprise.h"

// A duration below 1 is raised to one month, so the second year always starts after the first.
Exercices::Exercices(TDateTime premierDebut, int dureePremier, QDate aujourdhui)
    : m_debut(premierDebut.toDate()), m_duree(qMax(1, dureePremier)), m_aujourdhui(aujourdhui)
{
}

Exercices Exercices::DeLEntreprise()
{
    const auto &d = Entreprise().Data;
    return Exercices(d.PeriodeExerciceDebut, d.DureeExercice, Aujourdhui());
}

QDate Exercices::debutAnnee(int n) const
{
    if (n < 1)
        return {};
    if (n == 1)
        return m_debut;
    // Example: start 31 March 2020 with 11 months gives month 14, wrapped to February 2021 with
    // the day cut to 28; year 3 is 28 February 2022, and a leap February also stays on 28 because
    // jour carries the cut.
    int annee = m_debut.year() + m_duree / 12;
    int mois = m_debut.month() + m_duree % 12;
    if (mois > 12) {
        mois -= 12;
        ++annee;
    }
    // The day is cut to the target month, and a cut day stays cut afterwards.
    int jour = qMin(m_debut.day(), QDate(annee, mois, 1).daysInMonth());
    for (int k = 2; k < n; ++k) {
        ++annee;
        jour = qMin(jour, QDate(annee, mois, 1).daysInMonth());
    }
    return QDate(annee, mois, jour);
}

int Exercices::numeroAnnee(const QDate &jour) const
{
    int n = 1;
    while (debutAnnee(n + 1) <= jour)
        ++n;
    return n;
}

int Exercices::NbExerice() const
{
    // The +1 counts the year after the current one, which index 0 designates.
    return numeroAnnee(m_aujourdhui) + 1;
}

int Exercices::anneeDeIndex(int index, TDateTime dateReference) const
{
    if (index == -1) {
        // A reference whose days() is -1, the parameter default, means today.
        const QDate ref = dateReference.days() == -1 ? m_aujourdhui : dateReference.toDate();
        return numeroAnnee(ref);
    }
    return NbExerice() - index;
}

TDateTime Exercices::ExerciceDebut(int index, TDateTime dateReference) const
{
    const int n = anneeDeIndex(index, dateReference);
    // An index past the known years gives n ≤ 0 and a zero TDateTime instead of a date.
    return n <= 0 ? TDateTime() : TDateTime::fromDate(debutAnnee(n));
}

TDateTime Exercices::ExerciceFin(int index, TDateTime dateReference) const
{
    const int n = anneeDeIndex(index, dateReference);
    // The end is the day before the next year's start, so ends follow the same day cut as starts.
    return n <= 0 ? TDateTime() : TDateTime::fromDate(debutAnnee(n + 1).addDays(-1));
}

void Exercices::ExercicePlage(int index, TDateTime &debut, TDateTime &fin) const
{
    debut = ExerciceDebut(index);
    fin = ExerciceFin(index);
}

int Exercices::ExerciceIndex(TDateTime debut, TDateTime fin) const
{
    // Only indexes 0 to 7 are tried, and both bounds must match exactly; anything else gives -1.
    for (int index = 0; index <= 7; ++index) {
        const int n = NbExerice() - index;
        if (n < 1)
            break;
        if (debutAnnee(n) == debut.toDate() && debutAnnee(n + 1).addDays(-1) == fin.toDate())
            return index;
    }
    return -1;
}

bool Exercices::VerifierExerciceEnCours(TDateTime dateTest) const
{
    const QDate d = dateTest.toDate();
    const int n = numeroAnnee(m_aujourdhui);
    // Half-open test on the current year: its start included, the next year's start excluded.
    return d >= debutAnnee(n) && d < debutAnnee(n + 1);
}

QStringList Exercices::ListeExercice() const
{
    QStringList libelles;
    for (int index = 0; index < 6; ++index) {
        const TDateTime debut = ExerciceDebut(index);
        // A zero start marks an index before the first year, which ends the list early for young
        // companies.
        if (debut.isZero())
            break;
        const int a1 = debut.toDate().year();
        const int a2 = ExerciceFin(index).toDate().year();
        // A year spanning two calendar years is labelled like "2023-2024".
        libelles << (a1 == a2 ? QString::number(a1) : QStringLiteral("%1-%2").arg(a1).arg(a2));
    }
    return libelles;
}
