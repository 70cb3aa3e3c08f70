/*
 * Turns a command's period options into a Periode the way the screen's date filter would. Explicit
 * --from/--to dates bypass everything else. Otherwise the screen's stored choice is restored,
 * --periode overrides only its mode and, for exercice= or mois=, the index or month it names, and
 * CalculerPeriode derives the dates from that choice, today and the company's exercices.
 * OptionsPeriodeCli and UsagePeriodeCli describe the same three option names for the command
 * tables.
 */
#include "app/cli/PeriodeCli.h"

#include "common/Horloge.h"
#include "company/Exercices.h"

namespace {

// Maps a mode to the word the header promises in `mode`; SixMois, and any value the switch does
// not list, falls through to "6mois".
QString nomMode(ModePeriode mode)
{
    switch (mode) {
    case ModePeriode::Exercice:
        return QStringLiteral("exercice");
    case ModePeriode::Mois:
        return QStringLiteral("mois");
    case ModePeriode::Periode:
        return QStringLiteral("periode");
    case ModePeriode::SixMois:
        break;
    }
    return QStringLiteral("6mois");
}

} // namespace

QStringList OptionsPeriodeCli()
{
    return {QStringLiteral("periode"), QStringLiteral("from"), QStringLiteral("to")};
}

QString UsagePeriodeCli()
{
    return QStringLiteral("[--periode 6mois|exercice|exercice=LIBELLE|mois=AAAA-MM|memorisee | --from D --to D]");
}

int LirePeriodeCli(const OptionsCli &options, TDateTime stockeDebut, TDateTime stockeFin, bool debutMoisPrecedent, Periode &periode,
                   QString *mode)
{
    const QDate aujourdhui = Aujourdhui();
    const Exercices exercices = Exercices::DeLEntreprise();
    // Either date option alone selects the explicit range; both must then read as dates, and
    // --periode may not be given with them.
    const bool dates = options.contient(QStringLiteral("from")) || options.contient(QStringLiteral("to"));
    if (dates) {
        if (options.contient(QStringLiteral("periode")))
            return ErreurUsage(QStringLiteral("--periode et --from/--to s'excluent."));
        TDateTime du, au;
        if (!LireDateCli(options.valeur(QStringLiteral("from")), du) || !LireDateCli(options.valeur(QStringLiteral("to")), au))
            return ErreurUsage(QStringLiteral("--from et --to attendent chacun une date AAAA-MM-JJ."));
        // The two dates are taken as given, without being ordered or checked against the
        // exercices.
        periode = {du.toDate(), au.toDate()};
        if (mode)
            *mode = nomMode(ModePeriode::Periode);
        return 0;
    }
    // Without --periode the stored period is used, so a command with no period options shows what
    // the screen shows when it reopens.
    const QString texte = options.contient(QStringLiteral("periode")) ? options.valeur(QStringLiteral("periode")) : QStringLiteral("memorisee");
    // The restored choice is the base for every mode: each branch below replaces only the fields
    // it names and keeps the rest.
    ChoixPeriode choix = RestaurerPeriode(stockeDebut, stockeFin, exercices, aujourdhui, debutMoisPrecedent);
    if (texte == QLatin1String("6mois")) {
        choix.mode = ModePeriode::SixMois;
    } else if (texte == QLatin1String("exercice")) {
        choix.mode = ModePeriode::Exercice;
        // Index 1, in the same numbering that exercice=LIBELLE takes from the label's position in
        // ListeExercice.
        choix.exercice = 1;
    } else if (texte.startsWith(QStringLiteral("exercice="))) {
        const QStringList libelles = exercices.ListeExercice();
        // Everything after the first '=' is the label, so a label that itself contains '=' is kept
        // whole.
        const QString libelle = texte.section(QChar('='), 1);
        if (!libelles.contains(libelle))
            return ErreurUsage(QStringLiteral("exercice « %1 » inconnu ; exercices proposés : %2.").arg(libelle, libelles.join(QStringLiteral(", "))));
        choix.mode = ModePeriode::Exercice;
        choix.exercice = static_cast<int>(libelles.indexOf(libelle));
    } else if (texte.startsWith(QStringLiteral("mois="))) {
        // The day is fixed to 01 so that AAAA-MM parses as a full date; a month such as 13, or a
        // missing year, makes the date invalid.
        const QDate d = QDate::fromString(texte.section(QChar('='), 1) + QStringLiteral("-01"), QStringLiteral("yyyy-MM-dd"));
        if (!d.isValid())
            return ErreurUsage(QStringLiteral("--periode mois= attend un mois AAAA-MM."));
        choix.mode = ModePeriode::Mois;
        choix.mois = d.month();
        choix.annee = d.year();
    } else if (texte != QLatin1String("memorisee")) {
        return ErreurUsage(QStringLiteral("--periode attend 6mois, exercice, exercice=LIBELLE, mois=AAAA-MM ou memorisee."));
    }
    periode = CalculerPeriode(choix, exercices, aujourdhui);
    if (mode)
        *mode = nomMode(choix.mode);
    return 0;
}
