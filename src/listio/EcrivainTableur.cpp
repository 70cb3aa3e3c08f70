/*
 * Writes a grid model as a one-sheet xlsx workbook with libxlsxwriter. That library writes only to
 * a file path, so Ecrire builds the workbook in a temporary folder, closes it and reads the bytes
 * back into contenu. The constructor fills Lignes with the rows that are not hidden and Colonnes
 * with every column; callers may replace both before calling Ecrire. Formats hands out one shared
 * lxw_format per combination of number format, bold and colour, so cells do not each add a new
 * format to the workbook. Every failure returns through refuser with a French message.
 */
#include "listio/EcrivainTableur.h"

#include "common/ListeGrille.h"

#include <QBrush>
#include <QColor>
#include <QFile>
#include <QFont>
#include <QHash>
#include <QTemporaryDir>

#include <xlsxwriter.h>

namespace {

// The formats of one workbook, made once per combination.
class Formats
{
public:
    explicit Formats(lxw_workbook *classeur) : m_classeur(classeur) {}

    // The key joins the number format text (empty for none), the bold flag and the colour, so
    // identical cell styles reuse one format. The returned pointers belong to the workbook and are
    // usable only until workbook_close.
    lxw_format *format(const char *nombre, bool gras, int couleur)
    {
        const QString cle = QStringLiteral("%1|%2|%3").arg(QLatin1String(nombre ? nombre : "")).arg(gras).arg(couleur);
        if (lxw_format *f = m_formats.value(cle))
            return f;
        lxw_format *f = workbook_add_format(m_classeur);
        if (nombre)
            format_set_num_format(f, nombre);
        if (gras)
            format_set_bold(f);
        // -1 means no colour; 0 is black and is applied.
        if (couleur >= 0)
            format_set_font_color(f, static_cast<lxw_color_t>(couleur));
        m_formats.insert(cle, f);
        return f;
    }

private:
    lxw_workbook *m_classeur;
    QHash<QString, lxw_format *> m_formats;
};

// nullptr leaves the cell in the general format, which text and tick columns use.
const char *formatNombre(TypeColonne type)
{
    switch (type) {
    case TypeColonne::Entier:
        return "#,##0";
    case TypeColonne::Decimal:
        return "#,##0.00";
    case TypeColonne::Date:
        return "dd/mm/yyyy";
    case TypeColonne::Texte:
    case TypeColonne::Case:
        break;
    }
    return nullptr;
}

// 0xRRGGBB of a cell's text colour, -1 when it has none.
int couleurTexte(const QVariant &v)
{
    QColor c;
    // The brush is read only when the variant really holds a QBrush; anything else that converts
    // to QColor is read as a colour. An empty variant gives an invalid colour and so -1.
    if (v.canConvert<QBrush>() && v.metaType() == QMetaType::fromType<QBrush>())
        c = v.value<QBrush>().color();
    else if (v.canConvert<QColor>())
        c = v.value<QColor>();
    // The mask drops the alpha byte, e.g. opaque red 0xFFFF0000 gives 0xFF0000.
    return c.isValid() ? static_cast<int>(c.rgb() & 0xFFFFFF) : -1;
}

bool estGras(const QVariant &v)
{
    // A cell without a font role is not bold.
    return v.isValid() && v.value<QFont>().bold();
}

QByteArray utf8(const QString &texte)
{
    return texte.toUtf8();
}

} // namespace

EcrivainTableur::EcrivainTableur(const TModeleGrille &modele, QString titre) : m_modele(modele), m_titre(std::move(titre))
{
    // Only hidden rows are skipped here; the caller decides order and columns.
    for (int l = 0; l < modele.nombreLignes(); ++l)
        if (!modele.estMasquee(l))
            Lignes << l;
    for (int c = 0; c < modele.nombreColonnes(); ++c)
        Colonnes << c;
}

QString EcrivainTableur::NomFeuille(const QString &titre)
{
    QString nom = titre.trimmed();
    // Forbidden and control characters become '-', e.g. "Ventes 2/3" gives "Ventes 2-3". Trimming
    // again after the cut removes a space that the 31-character limit may leave at the end.
    for (QChar &ch : nom)
        if (QStringLiteral("[]:*?/\\").contains(ch) || ch.unicode() < 0x20)
            ch = QChar('-');
    nom = nom.left(31).trimmed();
    // A sheet name may neither begin nor end with an apostrophe.
    while (nom.startsWith(QChar('\'')))
        nom.remove(0, 1);
    while (nom.endsWith(QChar('\'')))
        nom.chop(1);
    // A blank title, or one made only of apostrophes, falls back to "Feuille1".
    return nom.isEmpty() ? QStringLiteral("Feuille1") : nom;
}

bool EcrivainTableur::Ecrire(QByteArray &contenu)
{
    // The library writes only to a named file: it is made in a private folder and read
    // back, the caller then putting it in place whole.
    QTemporaryDir dossier;
    // QTemporaryDir deletes its folder when it goes out of scope, so the file has to be read back
    // before Ecrire returns.
    if (!dossier.isValid())
        return refuser(QStringLiteral("Impossible de créer le dossier temporaire du tableau : %1").arg(dossier.errorString()));
    const QString chemin = dossier.filePath(QStringLiteral("tableau.xlsx"));
    lxw_workbook *classeur = workbook_new(QFile::encodeName(chemin).constData());
    if (!classeur)
        return refuser(QStringLiteral("Impossible de préparer le classeur."));
    lxw_worksheet *feuille = workbook_add_worksheet(classeur, utf8(NomFeuille(m_titre)).constData());
    if (!feuille) {
        // The workbook is closed even on failure so that the library releases it.
        workbook_close(classeur);
        return refuser(QStringLiteral("Nom de feuille refusé : « %1 ».").arg(NomFeuille(m_titre)));
    }
    Formats formats(classeur);
    const auto &colonnes = m_modele.colonnes();
    const auto ecrireTexte = [&](lxw_row_t r, lxw_col_t c, const QString &t, lxw_format *f) {
        // An empty text is written as a blank cell so that its bold or colour format still
        // applies.
        if (t.isEmpty())
            worksheet_write_blank(feuille, r, c, f);
        else
            worksheet_write_string(feuille, r, c, utf8(t).constData(), f);
    };

    // Negative start positions are clamped to 0.
    lxw_row_t r = static_cast<lxw_row_t>(qMax(0, LigneDebut));
    const lxw_col_t c0 = static_cast<lxw_col_t>(qMax(0, ColonneDebut));
    lxw_format *entete = formats.format(nullptr, true, -1);
    // Output column c0+i takes Colonnes[i], so the chosen columns sit side by side even when model
    // columns are skipped.
    for (int i = 0; i < Colonnes.size(); ++i)
        ecrireTexte(r, static_cast<lxw_col_t>(c0 + i), m_modele.headerData(Colonnes[i], Qt::Horizontal).toString(), entete);
    ++r;

    for (int ligne : Lignes) {
        for (int i = 0; i < Colonnes.size(); ++i) {
            const int colonne = Colonnes[i];
            const lxw_col_t c = static_cast<lxw_col_t>(c0 + i);
            const QModelIndex index = m_modele.index(ligne, colonne);
            const TypeColonne type = colonnes[colonne].type;
            const bool gras = estGras(m_modele.data(index, Qt::FontRole));
            const int couleur = couleurTexte(m_modele.data(index, Qt::ForegroundRole));
            lxw_format *f = formats.format(formatNombre(type), gras, couleur);
            const QVariant v = m_modele.valeur(ligne, colonne);
            const QString texte = m_modele.texte(ligne, colonne);
            // Tick columns read estCochee, not the cell value.
            if (type == TypeColonne::Case) {
                ecrireTexte(r, c, m_modele.estCochee(ligne, colonne) ? QStringLiteral("Oui") : QStringLiteral("Non"), f);
            } else if (!v.isValid() || texte.isEmpty() || type == TypeColonne::Texte) {
                // A number whose cell shows nothing stays blank, as on screen.
                ecrireTexte(r, c, texte, formats.format(nullptr, gras, couleur));
            } else if (type == TypeColonne::Entier) {
                // Integers go through toLongLong, then double, for the number cell.
                worksheet_write_number(feuille, r, c, static_cast<double>(v.toLongLong()), f);
            } else if (type == TypeColonne::Decimal) {
                worksheet_write_number(feuille, r, c, v.value<Currency>().toDouble(), f);
            } else {
                // Only Date columns reach this branch; the time fields are zero, so the cell holds
                // the date alone.
                const QDate d = v.toDate();
                lxw_datetime dt{d.year(), d.month(), d.day(), 0, 0, 0.0};
                worksheet_write_datetime(feuille, r, c, &dt, f);
            }
        }
        ++r;
    }

    // The footer goes on the row just after the last data row, and only when totals are active.
    // Entier and Monnaie totals become bold numbers; every other column gets its footer text in
    // the header format.
    if (m_modele.totauxActifs()) {
        for (int i = 0; i < Colonnes.size(); ++i) {
            const int colonne = Colonnes[i];
            const lxw_col_t c = static_cast<lxw_col_t>(c0 + i);
            const QVariant total = m_modele.total(colonne);
            const TotalColonne genre = colonnes[colonne].totalEffectif();
            if (total.isValid() && genre == TotalColonne::Entier)
                worksheet_write_number(feuille, r, c, static_cast<double>(total.toLongLong()), formats.format("#,##0", true, -1));
            else if (total.isValid() && genre == TotalColonne::Monnaie)
                worksheet_write_number(feuille, r, c, total.value<Currency>().toDouble(), formats.format("#,##0.00", true, -1));
            else
                ecrireTexte(r, c, m_modele.textePied(colonne), entete);
        }
    }

    // Closing the workbook is what writes the file, so its error code is the write result.
    const lxw_error erreur = workbook_close(classeur);
    if (erreur != LXW_NO_ERROR)
        return refuser(QStringLiteral("Impossible d'écrire le classeur : %1").arg(QString::fromUtf8(lxw_strerror(erreur))));
    QFile fichier(chemin);
    if (!fichier.open(QIODevice::ReadOnly))
        return refuser(QStringLiteral("Impossible de relire le classeur : %1").arg(fichier.errorString()));
    // contenu is set only when the whole workbook has been written and read back.
    contenu = fichier.readAll();
    return true;
}
