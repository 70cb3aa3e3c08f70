#include "common/Horloge.h"

namespace {

QDate &jourFixe()
{
    static QDate jour;
    return jour;
}

} // namespace

QDate Aujourdhui()
{
    return jourFixe().isValid() ? jourFixe() : QDate::currentDate();
}

TDateTime AujourdhuiTDateTime()
{
    return TDateTime::fromDate(Aujourdhui());
}

void DefinirAujourdhui(const QDate &jour)
{
    jourFixe() = jour;
}
