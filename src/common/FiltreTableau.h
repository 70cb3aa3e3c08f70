#pragma once

#include <QString>

// The search box of the lists (clients, articles, documents, quotes, instalments).

// What the search needs of a list: its data rows (no heading or footer row).
class TableauFiltrable
{
public:
    virtual ~TableauFiltrable() = default;
    virtual int nombreLignes() const = 0;
    virtual int nombreColonnes() const = 0;
    virtual QString texteCellule(int ligne, int colonne) const = 0;
    // Amounts and counts: compared with spaces read as the no-break spaces of grouping.
    virtual bool estColonneNombre(int colonne) const = 0;
    virtual void masquerLigne(int ligne, bool masquee) = 0;
};

// One search text, prepared once for all the cells it is compared with.
class RechercheTableau
{
public:
    explicit RechercheTableau(const QString &texte);
    bool estVide() const { return m_vide; }
    // NormaliserRecherche(cellule) holds the text: as typed but with its spaces made
    // no-break spaces in a number column, normalised in any other column.
    bool correspond(const QString &cellule, bool colonneNombre) const;

private:
    QString m_texte;  // NormaliserRecherche(texte)
    QString m_nombre; // texte, spaces → U+00A0
    bool m_vide;
};

// Shows every row again; when texte is not empty, hides each row none of whose
// cells matches (RechercheTableau). Rows are examined from the last to the first.
void FiltrerTableau(TableauFiltrable &liste, const QString &texte);
