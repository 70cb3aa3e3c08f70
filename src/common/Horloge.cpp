#include "common/Horloge.h"

#include <chrono>

namespace {

QDate &jourFixe()
{
    static QDate jour;
    return jour;
}

// Asking the system for the local date reads the time zone file each time, and long
// lists ask once per row: the answer is kept for a second.
QDate jourSysteme()
{
    using Horloge = std::chrono::steady_clock;
    static QDate jour;
    static Horloge::time_point lu;
    const Horloge::time_point maintenant = Horloge::now();
    if (!jour.isValid() || maintenant - lu > std::chrono::seconds(1)) {
        jour = QDate::currentDate();
        lu = maintenant;
    }
    return jour;
}

} // namespace

QDate Aujourdhui()
{
    return jourFixe().isValid() ? jourFixe() : jourSysteme();
}

TDateTime AujourdhuiTDateTime()
{
    return TDateTime::fromDate(Aujourdhui());
}

void DefinirAujourdhui(const QDate &jour)
{
    jourFixe() = jour;
}
