/*
 * Month arithmetic on TDateTime day counts, where each step is measured by the length of the month
 * the date is in at that point, plus a reformatter that picks a date's fields out of a string
 * according to a mask.
 */
#include "common/Dates.h"

namespace {

int joursDuMois(TDateTime d)
{
    return d.toDate().daysInMonth();
}

} // namespace

TDateTime FinDeMois(TDateTime d)
{
    const QDate date = d.toDate();
    // The time of day is untouched. For 10 February 2024 (29 days, day 10), this adds 19 days and
    // lands on the 29th.
    return TDateTime(d.days() + date.daysInMonth() - date.day());
}

TDateTime AvancerMois(int n, TDateTime d)
{
    for (int i = 0; i < n; ++i)
        d = TDateTime(d.days() + joursDuMois(d));
    return d;
}

TDateTime DecalerMois(TDateTime d, int n)
{
    if (n >= 0)
        return AvancerMois(n, d);
    for (int i = 0; i < -n; ++i)
        d = TDateTime(d.days() - joursDuMois(d));
    return d;
}

QString DateSelonMasque(const QString &valeur, const QString &masque)
{
    QString jour, mois, annee;
    // Characters past the shorter of the two strings are ignored, so a value shorter than its mask
    // gives short fields.
    const qsizetype fin = qMin(valeur.size(), masque.size());
    for (qsizetype i = 0; i < fin; ++i) {
        switch (masque[i].toUpper().unicode()) {
        case u'D': jour += valeur[i]; break;
        case u'M': mois += valeur[i]; break;
        case u'Y': annee += valeur[i]; break;
        default: break;
        }
    }
    if (jour.size() == 1)
        jour.prepend(QChar('0'));
    if (mois.size() == 1)
        mois.prepend(QChar('0'));
    return jour + QChar('/') + mois + QChar('/') + annee;
}
