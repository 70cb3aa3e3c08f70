/*
 * Filters the rows of any TableauFiltrable against one search text. Text columns compare
 * normalised forms. Number columns compare the typed text, with its spaces turned into no-break
 * spaces, so a typed "1 200" matches a grouped amount.
 */
#include "common/FiltreTableau.h"

#include "common/Textes.h"

RechercheTableau::RechercheTableau(const QString &texte)
    : m_texte(NormaliserRecherche(texte)), m_nombre(texte), m_vide(texte.isEmpty())
{
    // Only spaces change here; unlike m_texte, this copy is not passed through
    // NormaliserRecherche.
    m_nombre.replace(QChar(' '), QChar(0x00A0));
}

bool RechercheTableau::correspond(const QString &cellule, bool colonneNombre) const
{
    if (!colonneNombre)
        return NormaliserRecherche(cellule).contains(m_texte);
    // Qt's French locale groups thousands with the narrow no-break space (U+202F):
    // it stands for the no-break space a typed space is read as.
    QString c = NormaliserRecherche(cellule);
    c.replace(QChar(0x202F), QChar(0x00A0));
    return c.contains(m_nombre);
}

void FiltrerTableau(TableauFiltrable &liste, const QString &texte)
{
    // Every row is shown first, so an empty search leaves the whole list visible and a new search
    // never starts from the rows an earlier one hid.
    const int lignes = liste.nombreLignes();
    for (int l = 0; l < lignes; ++l)
        liste.masquerLigne(l, false);
    const RechercheTableau recherche(texte);
    if (recherche.estVide())
        return;
    const int colonnes = liste.nombreColonnes();
    for (int l = lignes - 1; l >= 0; --l) {
        bool trouvee = false;
        // The scan of a row stops at its first matching cell.
        for (int c = 0; c < colonnes && !trouvee; ++c)
            trouvee = recherche.correspond(liste.texteCellule(l, c), liste.estColonneNombre(c));
        if (!trouvee)
            liste.masquerLigne(l, true);
    }
}
