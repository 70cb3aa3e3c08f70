#pragma once

#include "common/DateTime.h"

#include <QString>

// Month steps on day counts. A step adds (or removes) the number of days of the
// month of the date reached so far, so the day of the month may drift
// (31 January + 1 → 3 March): schedules have always been computed this way.

// The last day of d's month, time of day kept.
TDateTime FinDeMois(TDateTime d);
// n steps forward (none when n <= 0).
TDateTime AvancerMois(int n, TDateTime d);
// n steps forward, or -n steps back, each back step removing the days of the
// month of the date reached so far (31 March → 28 February; 15 March → 12 February).
TDateTime DecalerMois(TDateTime d, int n);
// The day, month and year characters of valeur at the positions where masque holds
// "D", "M" and "Y" (any case), as "dd/mm/yyyy"; a one-character day or month gets a
// leading "0". ("20140305", "YYYYMMdd") gives "05/03/2014".
QString DateSelonMasque(const QString &valeur, const QString &masque);
