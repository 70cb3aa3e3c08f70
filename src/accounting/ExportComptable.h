#pragma once

#include "accounting/Drivers.h"
#include "accounting/Ecritures.h"

#include <QList>
#include <functional>

// What an accounting export takes: the period, the filter, the journals, the rows ticked.
struct OptionsExportComptable
{
    bool periode = true;
    TDateTime debut;
    TDateTime fin;
    bool tous = false;       // also the elements already transferred
    bool ventes = true;
    bool reglements = true;
    // With the selection column: only these documents / instalments.
    bool selectionDocuments = false;
    QList<qint64> documents;
    bool selectionEcheances = false;
    QList<qint64> echeances;
};

// The period an export starts from: the last export's date (the start of the fiscal
// year before any export) to today.
void PeriodeExportParDefaut(TDateTime &debut, TDateTime &fin);

// The selections, each built into its groups (sales groups not merged yet).
struct EcrituresExport
{
    ArrayArrayEcriture ventes;
    ArrayArrayEcriture reglements;
    Anomalies anomalies;
};
EcrituresExport ConstruireEcrituresExport(const OptionsExportComptable &o);

// The company's default driver: its title, or the last driver when it names none; -1
// for "Aucun" or a title no driver has (the user then chooses).
int DriverExportParDefaut(const DriversExport &drivers);

// The files of an export: the sales journal and the settlement journal, or the one file
// of a driver that names it. Empty, with the reason, when the name cannot be made.
QStringList NomsFichiersExport(const StructDriverExport &driver, const OptionsExportComptable &o, QString *erreur);
// `nom` in `dossier`, or "nom (2).ext", "nom (3).ext"… when that is taken.
QString NomFichierLibre(const QString &dossier, const QString &nom);

struct ResultatExport
{
    QStringList fichiers;  // written, full paths
    int documents = 0;     // locked
    int echeances = 0;
    QString message;       // told to the user: why nothing was done, or the failure
};

// Writes the journals into `dossier` and locks what they hold, as one unit: both files
// whole before any lock; then the locks, the export date and the journal entry in one
// transaction. On failure nothing is locked and no file of the run is left. With
// nomsLibres, a name already taken gets the next free one instead of being replaced.
// `construites`, when given, are the groups already built for these options.
bool EcrireExportComptable(const OptionsExportComptable &o, const StructDriverExport &driver, const QString &dossier,
                           bool nomsLibres, ResultatExport &r, EcrituresExport *construites = nullptr);

// The whole export as the user runs it: the warning question (with the anomalies of the
// entries and the unbalanced pieces), the driver (`indexDriver` when 0 or more, else the
// default one, else the choice), the folder (`dossier` when given, else chosen; a name
// already there asks before replacing) and the writing. False when stopped or failed;
// the failure is told.
bool ExporterComptabilite(const OptionsExportComptable &o, const DriversExport &drivers, int indexDriver,
                          const QString &dossier, ResultatExport &r);
// "Envoyer": the same into the company's export folder, where a name already taken gets
// the next free one, then the files handed to the installed mail sending.
bool EnvoyerComptabilite(const OptionsExportComptable &o, const DriversExport &drivers, ResultatExport &r);

// The mail hand-off of the written journals (subject, text, files), installed by whoever
// sends mail; until then "Envoyer" is unavailable.
using EnvoiExportComptable = std::function<bool(const QString &sujet, const QString &texte, const QStringList &fichiers)>;
void DefinirEnvoiExportComptable(EnvoiExportComptable envoi);
bool EnvoiExportComptableDisponible();

// The window that chooses a driver ("Format d'export"), installed by the windows; without
// it there is no choice (-1).
void DefinirChoixDriverExport(std::function<int(const DriversExport &)> choix);
int ChoisirDriver(const DriversExport &drivers);
