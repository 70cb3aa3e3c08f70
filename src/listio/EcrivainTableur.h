#pragma once

#include "common/EcrivainFichier.h"

#include <QList>
#include <QString>

class TModeleGrille;

// A list grid written as an .xlsx workbook of one sheet (libxlsxwriter): a bold header
// row, then the rows given in order, then the footer of totals as a bold last row.
// Amounts are numbers shown "#,##0.00", counts "#,##0", dates real date cells
// "dd/mm/yyyy", tick columns "Oui"/"Non", everything else strings; a cell's bold and
// text colour go with it. The grid's own order, hidden rows and hidden columns are the
// caller's choice (Lignes, Colonnes): the model knows nothing of the view.
class EcrivainTableur : public EcrivainFichier
{
public:
    EcrivainTableur(const TModeleGrille &modele, QString titre);

    // Rows written, in this order; by default every row that is not hidden, in the
    // model's order (folded rows included).
    QList<int> Lignes;
    // Columns written, in this order; by default every column.
    QList<int> Colonnes;
    // Where the header row's first cell goes (0-based).
    int ColonneDebut = 0;
    int LigneDebut = 0;

    bool Ecrire(QByteArray &contenu) override;

    // The title as a sheet name: cut to 31 characters, "[]:*?/\" replaced, never empty.
    static QString NomFeuille(const QString &titre);

private:
    const TModeleGrille &m_modele;
    QString m_titre;
};
