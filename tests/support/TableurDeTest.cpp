/*
 * Reads an xlsx file back by extracting its XML parts with the unzip program and parsing each part
 * with QXmlStreamReader. The workbook gives the first sheet's name, the shared strings give the
 * text cells, the styles give the number format, bold and colour, and the first worksheet gives
 * the cells, keyed by reference such as "B3". FeuilleXlsx::ligne then rebuilds one row as texts
 * from those cells. Only xl/worksheets/sheet1.xml is read.
 */
#include "TableurDeTest.h"

#include <QList>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QXmlStreamReader>

namespace {

QByteArray partie(const QString &chemin, const QString &nom)
{
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), chemin, nom});
    p.waitForFinished(30000);
    // A missing part or a failed unzip gives empty data. For the shared strings and styles this
    // leaves their lists empty, and for the workbook or sheet it makes the result invalid.
    return p.exitCode() == 0 ? p.readAllStandardOutput() : QByteArray();
}

int colonneDe(const QString &reference)
{
    // Letters are read as base 26 with A = 1, stopping at the first non-letter: "AB12" gives 1 ×
    // 26 + 2 = 28. Upper-case letters are expected.
    int c = 0;
    for (QChar ch : reference) {
        if (!ch.isLetter())
            break;
        c = c * 26 + (ch.unicode() - 'A' + 1);
    }
    return c;
}

int ligneDe(const QString &reference)
{
    // The trailing digits: "AB12" gives 12, and a reference without digits gives 0.
    static const QRegularExpression chiffres(QStringLiteral("(\\d+)$"));
    return chiffres.match(reference).captured(1).toInt();
}

QString referenceDe(int colonne, int ligne)
{
    QString lettres;
    // This is the inverse of colonneDe. For 28, (28 − 1) % 26 = 1 gives "B", then c = 27 / 26 = 1
    // gives "A", so the result is "AB12" for row 12.
    for (int c = colonne; c > 0; c = (c - 1) / 26)
        lettres.prepend(QChar('A' + (c - 1) % 26));
    return lettres + QString::number(ligne);
}

} // namespace

QStringList FeuilleXlsx::ligne(int numero) const
{
    // Finds the rightmost filled column of the row. Gaps before it come out as empty texts, and a
    // row without cells gives an empty list.
    int derniere = 0;
    for (auto it = cellules.cbegin(); it != cellules.cend(); ++it)
        if (ligneDe(it.key()) == numero)
            derniere = qMax(derniere, colonneDe(it.key()));
    QStringList textes;
    for (int c = 1; c <= derniere; ++c)
        textes << cellules.value(referenceDe(c, numero)).texte;
    return textes;
}

FeuilleXlsx LireXlsx(const QString &chemin)
{
    FeuilleXlsx f;
    const QByteArray classeur = partie(chemin, QStringLiteral("xl/workbook.xml"));
    const QByteArray feuille = partie(chemin, QStringLiteral("xl/worksheets/sheet1.xml"));
    if (classeur.isEmpty() || feuille.isEmpty())
        return f;

    // Only the first sheet element's name is kept.
    for (QXmlStreamReader x(classeur); !x.atEnd();)
        if (x.readNext() == QXmlStreamReader::StartElement && x.name() == QLatin1String("sheet") && f.nom.isEmpty())
            f.nom = x.attributes().value(QStringLiteral("name")).toString();

    QStringList partages;
    {
        // One <si> can hold several <t> runs (rich text), which are joined. A cell's value is an
        // index into this list.
        QXmlStreamReader x(partie(chemin, QStringLiteral("xl/sharedStrings.xml")));
        QString courant;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == QLatin1String("si"))
                courant.clear();
            else if (x.isStartElement() && x.name() == QLatin1String("t"))
                courant += x.readElementText();
            else if (x.isEndElement() && x.name() == QLatin1String("si"))
                partages << courant;
        }
    }

    // Styles: number formats (custom and the two built-in ones we use), fonts, cell formats.
    QMap<int, QString> formats{{3, QStringLiteral("#,##0")}, {4, QStringLiteral("#,##0.00")}};
    struct Police
    {
        bool gras = false;
        QString couleur;
    };
    QList<Police> polices;
    // The position in this list is the cell's "s" attribute.
    QList<QPair<int, int>> xfs; // numFmtId, fontId
    {
        QXmlStreamReader x(partie(chemin, QStringLiteral("xl/styles.xml")));
        // The current section is tracked because xf elements also appear under cellStyleXfs; only
        // those under cellXfs go into xfs.
        QString section;
        while (!x.atEnd()) {
            x.readNext();
            if (!x.isStartElement())
                continue;
            // The rgb colour is ARGB, so right(6) drops the alpha: "FFFF0000" becomes "FF0000".
            const auto n = x.name();
            if (n == QLatin1String("fonts") || n == QLatin1String("cellXfs") || n == QLatin1String("cellStyleXfs")
                || n == QLatin1String("numFmts"))
                section = n.toString();
            else if (n == QLatin1String("numFmt"))
                formats.insert(x.attributes().value(QStringLiteral("numFmtId")).toInt(),
                               x.attributes().value(QStringLiteral("formatCode")).toString());
            else if (n == QLatin1String("font") && section == QLatin1String("fonts"))
                polices << Police{};
            else if (n == QLatin1String("b") && section == QLatin1String("fonts") && !polices.isEmpty())
                polices.last().gras = true;
            else if (n == QLatin1String("color") && section == QLatin1String("fonts") && !polices.isEmpty()
                     && x.attributes().hasAttribute(QStringLiteral("rgb")))
                polices.last().couleur = x.attributes().value(QStringLiteral("rgb")).toString().right(6);
            else if (n == QLatin1String("xf") && section == QLatin1String("cellXfs"))
                xfs << qMakePair(x.attributes().value(QStringLiteral("numFmtId")).toInt(),
                                 x.attributes().value(QStringLiteral("fontId")).toInt());
        }
    }

    QXmlStreamReader x(feuille);
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement() || x.name() != QLatin1String("c"))
            continue;
        const QString ref = x.attributes().value(QStringLiteral("r")).toString();
        const QString type = x.attributes().value(QStringLiteral("t")).toString();
        const int style = x.attributes().value(QStringLiteral("s")).toInt();
        CelluleXlsx c;
        QString v;
        // Reads to the cell's end, taking <v> or an inline string's <t>; the last one wins.
        while (!(x.isEndElement() && x.name() == QLatin1String("c")) && !x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && (x.name() == QLatin1String("v") || x.name() == QLatin1String("t")))
                v = x.readElementText();
        }
        // An index out of range gives empty text. Literal strings are copied. Any other cell with
        // a value is a number, and an empty cell has neither text nor number.
        if (type == QLatin1String("s")) {
            c.texte = partages.value(v.toInt());
        } else if (type == QLatin1String("str") || type == QLatin1String("inlineStr")) {
            c.texte = v;
        } else if (!v.isEmpty()) {
            c.nombre = true;
            c.valeur = v.toDouble();
            c.texte = v;
        }
        // A cell without "s" reads as style 0. A font index past the list gives a default font:
        // not bold, no colour.
        if (style >= 0 && style < xfs.size()) {
            c.format = formats.value(xfs[style].first);
            const Police p = polices.value(xfs[style].second);
            c.gras = p.gras;
            c.couleur = p.couleur;
        }
        // A repeated reference replaces the earlier cell.
        f.cellules.insert(ref, c);
        f.derniereLigne = qMax(f.derniereLigne, ligneDe(ref));
    }
    // Valid once the workbook and the sheet were read, even when the sheet has no cells.
    f.valide = true;
    return f;
}
