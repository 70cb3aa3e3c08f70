#pragma once

#include "common/DateTime.h"

#include <QStringList>

// Fiscal years of the company: the first starts on PeriodeExerciceDebut and lasts
// DureeExercice months, every later one lasts twelve months. Index -1 asks for the
// year holding the reference date; index 0 is the year after the current one,
// 1 the current one, 2 the one before, and so on.
class Exercices
{
public:
    Exercices(TDateTime premierDebut, int dureePremier, QDate aujourdhui);
    // From the company record and the program's clock.
    static Exercices DeLEntreprise();

    // Start of year number n (from 1); invalid for n < 1.
    QDate debutAnnee(int n) const;
    // Number of the year holding `jour` (1 before the first year).
    int numeroAnnee(const QDate &jour) const;

    TDateTime ExerciceDebut(int index, TDateTime dateReference = TDateTime(-1)) const;
    TDateTime ExerciceFin(int index, TDateTime dateReference = TDateTime(-1)) const;
    void ExercicePlage(int index, TDateTime &debut, TDateTime &fin) const;
    int NbExerice() const;
    int ExerciceIndex(TDateTime debut, TDateTime fin) const;
    bool VerifierExerciceEnCours(TDateTime dateTest) const;
    QStringList ListeExercice() const;

private:
    int anneeDeIndex(int index, TDateTime dateReference) const;

    QDate m_debut;
    int m_duree;
    QDate m_aujourdhui;
};
