#pragma once

#include <QMap>
#include <QString>

// An .xlsx file read back for checks, through `unzip -p` and the XML of its parts.
struct CelluleXlsx
{
    QString texte;     // a string cell's text, or a number's stored value as written
    bool nombre = false;
    double valeur = 0;
    QString format;    // the number format ("#,##0.00", "dd/mm/yyyy"…), empty for "General"
    bool gras = false;
    QString couleur;   // the font colour "RRGGBB", empty when none
};

struct FeuilleXlsx
{
    bool valide = false;
    QString nom;                        // the first sheet's name
    QMap<QString, CelluleXlsx> cellules; // by reference ("A1")
    int derniereLigne = 0;              // 1-based, 0 when empty

    CelluleXlsx cellule(const QString &reference) const { return cellules.value(reference); }
    // The texts of one row (1-based) from column A to the last written one; numbers as
    // written ("1234.5").
    QStringList ligne(int numero) const;
};

FeuilleXlsx LireXlsx(const QString &chemin);
