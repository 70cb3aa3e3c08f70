#pragma once

#include "accounting/Ecritures.h"

#include <QByteArray>
#include <QSaveFile>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// One layout of journal file, read from the driver file.
struct StructDriverExport
{
    QString Titre;
    QChar Separateur;        // 0: fixed-width columns
    QChar SeparateurDecimal;
    QString FormatDate;      // "dd/mm/yyyy" letters; empty: "dd/mm/yyyy"
    QString Extension = QStringLiteral("txt");
    int NbColonnes = 0;
    QList<int> LongueurColonnes;
    QStringList OrdreColonnes;
    // Optional keys; without them a driver writes as it always did.
    QStringList Entete;      // a first line, not counted as a line
    QString MontantVide;     // the text of the empty side of MontantDebit / MontantCredit
    bool Guillemets = true;  // false: a separator inside a value becomes a blank, no quoting
    enum CodePage { Windows1252, ISO885915 };
    CodePage Encodage = Windows1252;
    QString NomFichier;      // both journals in one file of this name ("[SIREN]", "[AAAAMMJJ]")

    bool LargeurFixe() const { return Separateur.isNull(); }
};

struct DriversExport
{
    std::vector<StructDriverExport> drivers; // in the file's order
    QStringList refuses;                     // "Titre : why", one per driver left out
};

// The drivers of an ini file: sections in file order, keys in any case, values trimmed,
// UTF-8 else Windows-1252. A driver with an unreadable number is left out, with why.
// A missing file gives no driver.
DriversExport ChargerDrivers(const QString &fichier);
// The driver file to read: "DriversExportPerso.ini" of the settings folder when present,
// else the shipped "DriversExport.ini" (beside the programs, then the data folders).
QString FichierDriversExport(const QString &dossierParametres);
// The drivers read once by the program (empty until ChargerDriversProgramme).
const DriversExport &DriversProgramme();
void DefinirDriversProgramme(DriversExport drivers);
QStringList TitresDrivers(const DriversExport &d);
// The driver of that title, or -1.
int IndexDriver(const DriversExport &d, const QString &titre);

// The date with the driver letters (d, dd, m, mm, yy, yyyy; "mm" is the month).
QString FormatDate(TDateTime date, const QString &motif);

// The value of one column for an entry; noLigne and noEcriture are counted by the writer.
QString ValeurChampExport(const QString &item, const StructLigneExport &e, const StructDriverExport &driver,
                          int noLigne = 0, int noEcriture = 0, TDateTime dateExport = TDateTime());
// The text of one line (without its end), accents made plain.
QString FormaterLigneExport(const StructLigneExport &e, const StructDriverExport &driver, int noLigne = 0,
                            int noEcriture = 0, TDateTime dateExport = TDateTime());
// The text in the driver's code page: single bytes, a missing character by its plain
// form (’ → ', – → -), else "?".
QByteArray EncoderTexte(const QString &texte, const StructDriverExport &driver);

// Writes one journal file through a driver. The lines go into a temporary file beside
// the destination, which only appears, whole, at Valider: two journals prepared together
// are both whole before either is visible.
class EcrivainJournal
{
public:
    explicit EcrivainJournal(StructDriverExport driver, TDateTime dateExport = TDateTime());

    // Adds the groups' lines (entries of amount 0 are not written); entry numbers and line
    // numbers go on from the groups added before.
    void Ajouter(const ArrayArrayEcriture &groupes);
    // The file's bytes so far, the header first.
    QByteArray Contenu() const;
    int NombreLignes() const { return m_noLigne; }

    // Writes the bytes into the temporary file of `chemin`; false and errorString() when it cannot.
    bool Preparer(const QString &chemin);
    // Puts the prepared file in place; false and errorString() when it cannot.
    bool Valider();
    // Drops the prepared file.
    void Abandonner();
    QString errorString() const { return m_erreur; }

private:
    StructDriverExport m_driver;
    TDateTime m_dateExport;
    QByteArray m_contenu;
    int m_noLigne = 0;
    int m_noEcriture = 0;
    std::unique_ptr<QSaveFile> m_fichier;
    QString m_erreur;
};

// One journal file written whole (Preparer then Valider); the French reason on failure.
bool EcrireJournal(const QString &fichier, const ArrayArrayEcriture &groupes, const StructDriverExport &driver,
                   QString *erreur = nullptr);
