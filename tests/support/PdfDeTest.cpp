/*
 * Starts pdftotext, pdffonts, pdfinfo and qpdf through QProcess and turns their output into text,
 * word boxes and lists of faults. A PDF held in memory is first written to a temporary file that
 * lasts until the program ends, so a path returned once can still be read by later calls. Word
 * boxes are converted from points to 96-per-inch units, and ChevauchementsPdf tests them against
 * an A4 page of 794 by 1123 of those units.
 */
#include "PdfDeTest.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <memory>
#include <vector>

namespace {

QString lancer(const QString &programme, const QStringList &arguments, int *code = nullptr)
{
    // Waits up to one minute and returns only standard output; a crashed tool reports code -1.
    QProcess p;
    p.start(programme, arguments);
    p.waitForFinished(60000);
    if (code)
        *code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Files made for the tools live as long as the test program.
std::vector<std::unique_ptr<QTemporaryFile>> &temporaires()
{
    // QTemporaryFile deletes its file when it is destroyed, so the list owns every file until the
    // program exits.
    static std::vector<std::unique_ptr<QTemporaryFile>> liste;
    return liste;
}

} // namespace

QString FichierTemporairePdf(const QByteArray &pdf)
{
    auto f = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/quillet-test-XXXXXX.pdf"));
    // A file that cannot be opened gives an empty path.
    if (!f->open())
        return {};
    f->write(pdf);
    // Flushes while the file stays open, so the external tool reads the whole content.
    f->flush();
    const QString nom = f->fileName();
    temporaires().push_back(std::move(f));
    return nom;
}

QString TextePdf(const QString &fichier, bool brut)
{
    QStringList arguments;
    if (brut)
        arguments << QStringLiteral("-raw");
    // The file name "-" makes pdftotext write the text to standard output.
    arguments << QStringLiteral("-enc") << QStringLiteral("UTF-8") << fichier << QStringLiteral("-");
    QString texte = lancer(QStringLiteral("pdftotext"), arguments);
    texte.replace(QChar(0x00A0), QChar(' '));
    texte.replace(QChar(0x202F), QChar(' '));
    return texte.simplified();
}

QString TextePdf(const QByteArray &pdf, bool brut)
{
    return TextePdf(FichierTemporairePdf(pdf), brut);
}

QList<MotPdf> MotsPdf(const QString &fichier)
{
    const QString xml = lancer(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), fichier, QStringLiteral("-")});
    static const QRegularExpression mot(
        QStringLiteral(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">(.*)</word>)re"));
    QList<MotPdf> mots;
    // Each "<page " line starts the next page, so the first page is 1.
    int page = 0;
    // pdftotext -bbox gives points (72 per inch); a box at xMin 72 becomes 96.
    const double echelle = 96.0 / 72.0;
    for (const QString &ligne : xml.split(QChar('\n'))) {
        if (ligne.contains(QStringLiteral("<page ")))
            ++page;
        const auto m = mot.match(ligne);
        if (!m.hasMatch())
            continue;
        MotPdf w;
        w.page = page;
        w.cadre = QRectF(QPointF(m.captured(1).toDouble() * echelle, m.captured(2).toDouble() * echelle),
                         QPointF(m.captured(3).toDouble() * echelle, m.captured(4).toDouble() * echelle));
        w.texte = m.captured(5);
        // Decodes the XML entities pdftotext writes in the word text.
        w.texte.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        w.texte.replace(QStringLiteral("&apos;"), QStringLiteral("'"));
        w.texte.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
        w.texte.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
        w.texte.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
        mots << w;
    }
    return mots;
}

QList<MotPdf> MotsPdf(const QByteArray &pdf)
{
    return MotsPdf(FichierTemporairePdf(pdf));
}

MotPdf ChercherMot(const QList<MotPdf> &mots, const QString &texte, int page)
{
    // page 0 matches any page. When nothing matches, the result is a default MotPdf with empty
    // text, page 0 and a null frame.
    for (const MotPdf &m : mots)
        if (m.texte == texte && (page == 0 || m.page == page))
            return m;
    return {};
}

QStringList DefautsFichierPdf(const QString &fichier)
{
    QStringList defauts;
    int code = 0;
    lancer(QStringLiteral("qpdf"), {QStringLiteral("--check"), fichier}, &code);
    if (code != 0)
        defauts << QStringLiteral("qpdf --check : code %1").arg(code);
    // pdffonts prints two heading lines and then one line per font, so fewer than three lines
    // means it listed no font.
    const QStringList polices = lancer(QStringLiteral("pdffonts"), {fichier}).split(QChar('\n'), Qt::SkipEmptyParts);
    if (polices.size() < 3)
        defauts << QStringLiteral("aucune police");
    for (const QString &ligne : polices.mid(2)) {
        // name type [type…] encoding emb sub uni id gen: "emb" is the fifth field from the end.
        const QStringList champs = ligne.split(QChar(' '), Qt::SkipEmptyParts);
        // For "ABCDEE+DejaVuSans CID TrueType Identity-H yes yes yes 12 0", counting back from the
        // end gives 0, 12, yes, yes, yes, and the fifth of these is emb. Counting from the end
        // works because the type can be several words long.
        if (champs.size() >= 6 && champs[champs.size() - 5] != QLatin1String("yes"))
            defauts << QStringLiteral("police non incorporée : ") + champs[0];
    }
    // -f 1 -l 1000 makes pdfinfo print one size line for each page up to the thousandth.
    const QString info = lancer(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                                            QStringLiteral("1000"), fichier});
    static const QRegularExpression taille(QStringLiteral(R"(Page\s+\d+ size:\s+([\d.]+) x ([\d.]+) pts)"));
    auto it = taille.globalMatch(info);
    int pages = 0;
    while (it.hasNext()) {
        const auto m = it.next();
        ++pages;
        // A4 is 595.3 by 841.9 points, and each side may be off by up to 1.5 points. A landscape
        // page fails this check.
        if (qAbs(m.captured(1).toDouble() - 595.3) > 1.5 || qAbs(m.captured(2).toDouble() - 841.9) > 1.5)
            defauts << QStringLiteral("page %1 hors A4 : %2 x %3").arg(pages).arg(m.captured(1), m.captured(2));
    }
    // No size line at all means pdfinfo failed or the file has no page.
    if (pages == 0)
        defauts << QStringLiteral("aucune page");
    return defauts;
}

QStringList ChevauchementsPdf(const QList<MotPdf> &mots, int marge)
{
    // A4 at 96 units per inch.
    const double largeur = 794, hauteur = 1123;
    QStringList defauts;
    auto decrire = [](const MotPdf &m) {
        return QStringLiteral("« %1 » p%2 (%3, %4)").arg(m.texte).arg(m.page).arg(m.cadre.x(), 0, 'f', 0).arg(m.cadre.y(), 0, 'f', 0);
    };
    for (int i = 0; i < mots.size(); ++i) {
        const MotPdf &a = mots[i];
        const QRectF &r = a.cadre;
        // Glyph boxes run a unit or two past the pen; the page number sits in the bottom margin.
        if (r.left() < marge - 1 || r.right() > largeur - marge + 1 || r.top() < 0
            || r.bottom() > hauteur - marge + 12)
            defauts << QStringLiteral("hors marges : ") + decrire(a);
        // Each pair is compared once (j > i), and only words on the same page.
        for (int j = i + 1; j < mots.size(); ++j) {
            const MotPdf &b = mots[j];
            if (b.page != a.page)
                continue;
            const QRectF x = r.intersected(b.cadre);
            // An intersection at most 0.7 wide or 1.5 high is not reported.
            if (x.width() > 0.7 && x.height() > 1.5)
                defauts << QStringLiteral("chevauchement : ") + decrire(a) + QStringLiteral(" / ") + decrire(b);
        }
    }
    return defauts;
}
