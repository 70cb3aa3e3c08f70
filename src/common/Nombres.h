#pragma once

#include "common/Currency.h"
#include "common/DateTime.h"

#include <QLocale>
#include <QString>

// Rounding, display and reading of numbers, and the amount in words.
// Every rounding here sends exact halves to the even neighbour, so that what is
// shown is what Arrondi would store. Numbers are shown and read the French way
// (decimal comma, thousands grouped by a no-break space) whatever the system's
// locale: Quillet is French software and its users expect 1 234,50 everywhere.

// The locale of every number and date the program shows: French (France).
const QLocale &LocaleFrancaise();
// Makes the French locale the default one of the program, so that Qt's own widgets
// (calendars, short dates) follow it too.
void ImposerLocaleFrancaise();

// x rounded to n decimals (n may be negative: Arrondi(-2, 1250) = 1200).
long double Arrondi(int n, long double x);
// m rounded to n decimals (n of 4 or more leaves m unchanged).
Currency ArrondiMonnaie(int n, Currency m);
Currency ArrondiUnite(Currency m);
// part / base × 100; 0 when base is 0; rounded to two decimals when arrondir.
long double Pourcentage(Currency base, Currency part, bool arrondir);

// Patterns: "0" a digit always shown, "#" a digit shown unless it is a trailing
// zero of the decimals, "," before the decimal point turns grouping on, "." the
// decimal separator. Other characters (or text between quotes) are copied around
// the number. With signe, a value above 0 gets "+" in front.
QString FormatNombre(const QString &motif, long double x, bool signe = false);
// The money value in currency units; exact (no binary floating point involved).
QString FormatMontant(const QString &motif, Currency m, bool signe = false);

QString MontantTexte(Currency m, bool signe = false);                  // ",0.00"
QString MontantEntier(Currency m, bool signe = false);                 // ",0"
QString MontantDecimales(int n, Currency m, bool signe = false);       // ",0" and n decimals
QString MontantDevise(Currency m, bool signe = false);                 // ",0" + " " + currency sign
QString MontantDeviseDecimales(Currency m, bool signe = false);        // ",0.00" + " " + currency sign
QString MontantCompact(Currency m, bool signe = false);                // ",0.##"
QString TauxTexte(double x, const QString &suffixe = QString(), bool signe = false);   // "0.00" + suffixe
QString NombreTexte(double x, const QString &suffixe = QString(), bool signe = false); // "0.##" + suffixe
// n, " " and the unit, with "s" when pluriel and |n| > 1 (30 jours, 1 jour, -1 jour).
QString QuantiteTexte(int n, const QString &unite, bool pluriel, bool signe = false);
// "dd/MM/yyyy" whatever the locale (printed documents use this form).
QString DateTexte(TDateTime d, bool signe = false);
// ",0.#" below 100 000; thousands with "K" below 100 000 000; millions with "M" above.
QString NombreCompact(double x, bool signe = false);

// The currency sign shown by MontantDevise; "€" until the company record sets it.
void DefinirSigneMonnaie(const QString &signe);
QString SigneMonnaie();

// The characters of texte from position debut (counted from 1) up to the first
// character that is neither an ASCII digit nor "-".
QString DebutNumerique(const QString &texte, int debut);
// A leading whole number becomes QuantiteTexte of it ("45 j" → "45 jours");
// false and texte unchanged otherwise.
bool LireQuantite(QString &texte, const QString &unite, bool pluriel, int *valeur = nullptr);
// Typed numbers: digits grouped by spaces (any kind) if one likes, one decimal
// separator, "," or "." (the numeric keypad's key), a leading sign. Anything else
// (letters, exponents, "inf", a second separator, 1,234.50) is refused, never
// read by dropping characters.

// A typed number (a trailing "%" tolerated) becomes TauxTexte of it.
bool LireTaux(QString &texte, double *valeur = nullptr);
// Money as typed in a money box (a trailing currency sign tolerated); the text
// becomes MontantTexte of the value.
bool LireMontant(QString &texte, Currency *valeur = nullptr);
// What the user is told when a typed number cannot be read.
QString TexteNombreIncorrect(const QString &texte);

// French words of n, with a leading space: " Vingt et un", " Moins quatre-vingts", " Zéro".
QString MontantEnLettres(qint32 n);
