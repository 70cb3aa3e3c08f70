/*
 * Draws documents through one QPainter onto one of three outputs: a PDF written by QPdfWriter to a
 * file or device, another paged device, or in-memory preview images. Callers start a document,
 * open pages with NouvellePage, draw text, frames, cells, pictures, rich text and tables in FRes
 * units, then call TerminerDocument. The painter is rescaled on each page, so the same coordinates
 * serve every output. Text is measured against a 1×1 reference image at FRes, and font metrics and
 * wrapped heights are cached. DessinerTableau places the rows, splits a table at the bottom limit
 * and draws the rest on new pages recursively.
 */
#include "printing/PDFPrinter.h"

#include "common/Messages.h"
#include "common/RTF.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QtMath>

#include <algorithm>
#include <climits>

namespace {

constexpr TColor Blanc = 0xFFFFFF;
constexpr TColor GrisOmbre = 0x808080;

// Dots per metre for a resolution in dots per inch.
int pointsParMetre(double dpi)
{
    // Example: 300 dpi gives qRound(300 / 0.0254) = 11811 dots per metre.
    return qRound(dpi / 0.0254);
}

// Measured extents are rounded up, so that a box made to a measure holds its text;
// the tolerance keeps an exact value from gaining a unit through float noise.
int arrondiSuperieur(double valeur)
{
    // Example: 12.0004 gives 12 rather than 13, while 12.01 gives 13.
    return qCeil(valeur - 0.001);
}

QString lignesQt(QString texte)
{
    // "\r\n" is replaced first, so a CRLF pair becomes one "\n" rather than two.
    texte.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    texte.replace(QChar('\r'), QChar('\n'));
    return texte;
}

Qt::Alignment alignementQt(quint8 hAlign)
{
    switch (hAlign) {
    case haDroite:
        return Qt::AlignRight;
    case haCentre:
        return Qt::AlignHCenter;
    default:
        return Qt::AlignLeft;
    }
}

// Bold text holding a blank is wrapped narrower, more so for larger sizes.
int retraitGras(int taille)
{
    // Example: size 10 loses 2 units, size 12 loses 4, size 13 and above lose 6, and sizes under 9
    // lose none.
    if (taille >= 13)
        return 6;
    if (taille >= 11)
        return 4;
    if (taille >= 9)
        return 2;
    return 0;
}

} // namespace

TPDFPrinter::TPDFPrinter()
    : m_reference(1, 1, QImage::Format_ARGB32_Premultiplied)
{
    // The reference image carries FRes, so fonts and layouts measured against it give FRes units
    // whatever the output.
    m_reference.setDotsPerMeterX(pointsParMetre(FRes));
    m_reference.setDotsPerMeterY(pointsParMetre(FRes));
    // The page is A4 by default. The margin and the pen position all start at 75 units.
    NouvellesDimentions(21.0, 29.7);
    FMarge = Fx = Fy = 75;
}

TPDFPrinter::~TPDFPrinter()
{
    // Ends a painter that is still active when TerminerDocument was not called.
    if (m_painter.isActive())
        m_painter.end();
}

// ---------------------------------------------------------------------------
// Output

bool TPDFPrinter::CommencerDocument(const QString &fichier, const QString &titre)
{
    // Only one document at a time. A second start is refused before the file is opened, so an
    // existing file is not truncated.
    if (m_sortie != Sortie::Aucune)
        return false;
    auto f = std::make_unique<QFile>(fichier);
    if (!f->open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // The file is owned here and closed in TerminerDocument. A failed open leaves the printer
    // unchanged.
    m_fichier = std::move(f);
    return CommencerDocument(m_fichier.get(), titre);
}

bool TPDFPrinter::CommencerDocument(QIODevice *sortie, const QString &titre)
{
    if (m_sortie != Sortie::Aucune || !sortie)
        return false;
    // The writer is created before CommencerPagine, which tells the two paged outputs apart by
    // whether m_pdf exists.
    m_pdf = std::make_unique<QPdfWriter>(sortie);
    m_pdf->setResolution(FRes);
    m_pdf->setCreator(QStringLiteral("Quillet"));
    m_pdf->setTitle(titre);
    return CommencerPagine(m_pdf.get());
}

bool TPDFPrinter::CommencerDocument(QPagedPaintDevice *peripherique)
{
    if (m_sortie != Sortie::Aucune || !peripherique)
        return false;
    return CommencerPagine(peripherique);
}

bool TPDFPrinter::CommencerPagine(QPagedPaintDevice *peripherique)
{
    m_pagine = peripherique;
    // The painter is not begun here but at the first NouvellePage; the page count restarts at
    // zero.
    m_sortie = m_pdf ? Sortie::Pdf : Sortie::Peripherique;
    m_numeroPage = 0;
    return true;
}

void TPDFPrinter::CommencerApercu(double echelle)
{
    if (m_sortie != Sortie::Aucune)
        return;
    m_sortie = Sortie::Apercu;
    // A zero or negative scale falls back to 1. Previous preview images are dropped.
    m_echelleApercu = echelle > 0 ? echelle : 1.0;
    m_apercu.clear();
    m_numeroPage = 0;
}

bool TPDFPrinter::TerminerDocument()
{
    // A page still open is closed without a page number.
    if (FPageEnCours)
        FermerPage(false);
    // A document with no page counts as failed, even when the painter ends cleanly.
    bool ok = m_numeroPage > 0;
    if (m_painter.isActive())
        ok = m_painter.end() && ok;
    if (m_pdf)
        m_pdf.reset(); // the writer has finished with its device
    if (m_fichier) {
        // A flush or device error turns success into failure. The file is closed and released
        // either way.
        ok = ok && m_fichier->flush() && m_fichier->error() == QFileDevice::NoError;
        m_fichier->close();
        m_fichier.reset();
    }
    m_pagine = nullptr;
    // Returning to Sortie::Aucune lets another document or preview be started.
    m_sortie = Sortie::Aucune;
    return ok;
}

QList<QImage> TPDFPrinter::PagesApercu() const
{
    return QList<QImage>(m_apercu.begin(), m_apercu.end());
}

// ---------------------------------------------------------------------------
// Pages

void TPDFPrinter::NouvellesDimentions(double LargeurCm, double HauteurCm)
{
    FLargeurCm = LargeurCm;
    FHauteurCm = HauteurCm;
    // Sizes are in FRes dots. Example: 21 cm at 300 dpi is 2480.3 dots before ArrondiPair.
    FHauteur = ArrondiPair(FRes * HauteurCm / 2.54);
    FLargeur = ArrondiPair(FRes * LargeurCm / 2.54);
}

void TPDFPrinter::AppliquerDimensions()
{
    if (!m_pagine)
        return;
    // The page is given in millimetres from the centimetre values, with no margins, so the origin
    // is the sheet's corner.
    const QPageSize taille(QSizeF(FLargeurCm * 10.0, FHauteurCm * 10.0), QPageSize::Millimeter);
    m_pagine->setPageLayout(QPageLayout(taille, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
}

void TPDFPrinter::NouvellePage(bool Numerotation)
{
    // Closing the previous page here is where that page's number is drawn when Numerotation is
    // set.
    if (FPageEnCours)
        FermerPage(Numerotation);
    double echelle = 1.0;
    switch (m_sortie) {
    case Sortie::Aucune:
        qWarning("TPDFPrinter: page demandée sans document commencé");
        return;
    case Sortie::Pdf:
    case Sortie::Peripherique:
        // The size is applied before begin or newPage, so each page takes the dimensions current
        // when it starts.
        AppliquerDimensions();
        if (!m_painter.isActive()) {
            if (!m_painter.begin(m_pagine)) {
                qWarning("TPDFPrinter: impossible de commencer le document");
                return;
            }
        } else {
            // The first page comes from begin; each later page comes from newPage.
            m_pagine->newPage();
        }
        // Maps FRes units to the device's logical dots. Example: a 1200 dpi device with FRes 300
        // scales by 4.
        echelle = m_pagine->logicalDpiX() / double(FRes);
        break;
    case Sortie::Apercu: {
        // Each preview page is its own image, so the painter is ended on the previous image before
        // it begins on the new one.
        if (m_painter.isActive())
            m_painter.end();
        echelle = m_echelleApercu;
        QImage page(qRound(FLargeur * echelle), qRound(FHauteur * echelle), QImage::Format_ARGB32_Premultiplied);
        page.setDotsPerMeterX(pointsParMetre(FRes * echelle));
        page.setDotsPerMeterY(pointsParMetre(FRes * echelle));
        page.fill(Qt::white);
        m_apercu.push_back(page);
        // The painter draws on the element stored in m_apercu, not on the local copy.
        m_painter.begin(&m_apercu.back());
        break;
    }
    }
    // The transform is reset before scaling, so scales do not compound from one page to the next.
    m_painter.resetTransform();
    m_painter.scale(echelle, echelle);
    m_painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    ++m_numeroPage;
    // The pen position returns to the margin on each new page.
    Fx = FMarge;
    Fy = FMarge;
    FPageEnCours = true;
}

void TPDFPrinter::FermerPage(bool Numerotation)
{
    if (!FPageEnCours)
        return;
    if (Numerotation) {
        StructTexteStyle style;
        style.FontName = TexteStyle.FontName;
        style.Taille = 7;
        style.FontStyles = fsItalic;
        style.hAlign = haDroite;
        // DessinerTexte, right-aligned, ends the text at px with its top at py, so the number sits
        // inside the bottom-right margin.
        int px = FLargeur - FMarge;
        int py = FHauteur - FMarge;
        DessinerTexte(QStringLiteral("Page ") + QString::number(m_numeroPage), style, px, py, false);
    }
    FPageEnCours = false;
}

QString TPDFPrinter::MessageDepassement() const
{
    return QStringLiteral("Erreur : La hauteur d'une des lignes dépasse la taille maximum du tableau, vérifier !");
}

// ---------------------------------------------------------------------------
// Text

QFont TPDFPrinter::Police(int Taille, TFontStyles Style, const QString &FontName) const
{
    QFont f(FontName);
    // Sizes below 1 point are raised to 1.
    f.setPointSizeF(std::max(1, Taille));
    f.setBold(Style & fsBold);
    f.setItalic(Style & fsItalic);
    f.setUnderline(Style & fsUnderline);
    f.setStrikeOut(Style & fsStrikeOut);
    // Unshaped: ligatures such as "ti" would come out of text extraction as one
    // unknown glyph. Unhinted: widths scale exactly between devices.
    f.setStyleStrategy(QFont::PreferNoShaping);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

std::unique_ptr<QTextLayout> TPDFPrinter::Mise(const QString &texte, const QFont &police, int alignement) const
{
    QString t = lignesQt(texte);
    // Line breaks become line separators, so a single QTextLayout holds the whole text as one
    // paragraph.
    t.replace(QChar('\n'), QChar::LineSeparator);
    // The layout uses the reference image, so its widths and heights are in FRes units.
    auto layout = std::make_unique<QTextLayout>(t, police, &m_reference);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    option.setAlignment(Qt::Alignment(alignement));
    option.setUseDesignMetrics(true);
    layout->setTextOption(option);
    return layout;
}

double TPDFPrinter::Disposer(QTextLayout &layout, double largeur) const
{
    double hauteur = 0;
    layout.beginLayout();
    for (;;) {
        QTextLine ligne = layout.createLine();
        if (!ligne.isValid())
            break;
        // A negative width removes the wrapping limit. Each line is stacked below the previous
        // one, and the total height is returned.
        ligne.setLineWidth(largeur < 0 ? double(INT_MAX) : largeur);
        ligne.setPosition(QPointF(0, hauteur));
        hauteur += ligne.height();
    }
    layout.endLayout();
    return hauteur;
}

const QFontMetricsF &TPDFPrinter::Metriques(const StructTexteStyle &Style) const
{
    // The key is font, size and style, which alone change the metrics. The cache is filled from
    // const methods, so it must be mutable.
    const QString cle = Style.FontName + QChar('|') + QString::number(Style.Taille) + QChar('|') + QString::number(Style.FontStyles);
    auto it = m_metriques.constFind(cle);
    if (it == m_metriques.constEnd())
        it = m_metriques.insert(cle, QFontMetricsF(Police(Style), &m_reference));
    return *it;
}

int TPDFPrinter::LargeurTexte(const QString &Texte, const StructTexteStyle &Style) const
{
    return arrondiSuperieur(Metriques(Style).horizontalAdvance(Texte));
}

int TPDFPrinter::HauteurTexte(const QString &Texte, const StructTexteStyle &Style) const
{
    // The result is one line of the style, whatever the text; several lines are not counted here.
    Q_UNUSED(Texte)
    return arrondiSuperieur(Metriques(Style).height());
}

int TPDFPrinter::CalculerHauteurTexte(const QString &Texte, int Taille, TFontStyles Style, const QString &FontName,
                                      int Largeur) const
{
    if (Texte.isEmpty())
        return 0;
    // The key holds every input that changes the result, the text included, so a repeated measure
    // skips the layout.
    const QString cle = FontName + QChar('|') + QString::number(Taille) + QChar('|') + QString::number(Style) + QChar('|')
                        + QString::number(Largeur) + QChar('|') + Texte;
    const auto it = m_hauteurs.constFind(cle);
    if (it != m_hauteurs.constEnd())
        return *it;
    auto layout = Mise(Texte, Police(Taille, Style, FontName), Qt::AlignLeft);
    // The text wraps 4 units narrower than the given width, matching the box CadreTexte draws in,
    // from gauche + 2 to droite - 2.
    const int hauteur = arrondiSuperieur(Disposer(*layout, std::max(0, Largeur - 4)));
    m_hauteurs.insert(cle, hauteur);
    return hauteur;
}

int TPDFPrinter::CalculerNbLigneTexte(const QString &Texte, int Taille, TFontStyles Style, const QString &FontName,
                                      int Largeur) const
{
    if (Texte.isEmpty())
        return 0;
    StructTexteStyle style;
    style.Taille = Taille;
    style.FontStyles = Style;
    style.FontName = FontName;
    int total = 0;
    for (const QString &ligne : lignesQt(Texte).split(QChar('\n'))) {
        const int largeur = LargeurTexte(ligne, style);
        int k = 1;
        if (Largeur > 0 && largeur > Largeur)
            k = (largeur + Largeur - 1) / Largeur;
        total += k;
    }
    return total;
}

int TPDFPrinter::CalculerLongeurTexte(const QString &Texte, int Taille, TFontStyles Style, const QString &FontName) const
{
    if (Texte.isEmpty())
        return 0;
    StructTexteStyle style;
    style.Taille = Taille;
    style.FontStyles = Style;
    style.FontName = FontName;
    int plusLongue = 0;
    for (const QString &ligne : lignesQt(Texte).split(QChar('\n')))
        plusLongue = std::max(plusLongue, LargeurTexte(ligne, style));
    return plusLongue;
}

QRect TPDFPrinter::CadreTexte(const QString &Texte, const StructTexteStyle &Style, const QRect &Cadre, bool Clip) const
{
    // Computes the box DessinerTexte uses: inset 2 units on each side, as tall as the wrapped
    // text, and placed by vertical alignment.
    const int gauche = Cadre.left();
    int droite = DroiteCadre(Cadre);
    // Italic widens the box by 2 units. Bold text holding a blank narrows it by retraitGras, so
    // that text wraps earlier.
    if (Style.FontStyles & fsItalic)
        droite += 2;
    if ((Style.FontStyles & fsBold) && Texte.contains(QChar(' ')))
        droite -= retraitGras(Style.Taille);
    int hauteur = CalculerHauteurTexte(Texte, Style.Taille, Style.FontStyles, Style.FontName, droite - gauche);
    // With clipping, the box is no taller than the frame. Example: 40 units of text in a 30-unit
    // frame give a 30-unit box.
    if (Clip && hauteur > Cadre.height())
        hauteur = Cadre.height();
    QRect boite = CadreGDI(gauche + 2, Cadre.top(), droite - 2, Cadre.top() + hauteur);
    // A bottom-aligned box ends on the frame's bottom. A middle-aligned one is offset by half the
    // spare height, which is negative when the text overflows.
    if (Style.vAlign == vaBas)
        boite.moveTop(BasCadre(Cadre) - hauteur);
    else if (Style.vAlign == vaMilieu)
        boite.moveTop(Cadre.top() + ArrondiPair((Cadre.height() - hauteur) / 2.0));
    return boite;
}

void TPDFPrinter::DessinerTexte(const QString &Texte, const StructTexteStyle &Style, const QRect &Cadre, bool Clip)
{
    if (Texte.isEmpty() || !m_painter.isActive())
        return;
    const QRect boite = CadreTexte(Texte, Style, Cadre, Clip);
    // Bold text holding a blank is drawn unclipped, even when Clip is set.
    const bool rogner = Clip && !((Style.FontStyles & fsBold) && Texte.contains(QChar(' ')));
    auto layout = Mise(Texte, Police(Style), alignementQt(Style.hAlign));
    // The text is laid out again at the box's width, the same width its height was measured at.
    Disposer(*layout, std::max(0, boite.width()));
    m_painter.save();
    m_painter.setPen(CouleurQt(Style.Couleur));
    if (rogner)
        m_painter.setClipRect(boite, Qt::IntersectClip);
    layout->draw(&m_painter, boite.topLeft());
    m_painter.restore();
}

void TPDFPrinter::DessinerTexte(const QString &Texte, const StructTexteStyle &Style, int &posx, int &posy, bool RetourLigne)
{
    const int largeur = LargeurTexte(Texte, Style);
    int x = posx;
    // posx is the anchor: the right end of right-aligned text, or the middle of centred text.
    // Example: a 40-unit text centred at 100 starts at 80.
    if (Style.hAlign == haDroite)
        x -= largeur;
    else if (Style.hAlign == haCentre)
        x -= ArrondiPair(largeur / 2.0);
    if (!Texte.isEmpty() && m_painter.isActive()) {
        auto layout = Mise(Texte, Police(Style), Qt::AlignLeft);
        QTextOption option = layout->textOption();
        option.setWrapMode(QTextOption::NoWrap);
        layout->setTextOption(option);
        Disposer(*layout, -1);
        m_painter.save();
        m_painter.setPen(CouleurQt(Style.Couleur));
        layout->draw(&m_painter, QPointF(x, posy));
        m_painter.restore();
    }
    // Then the pen moves. With a line break it goes down by one line height plus 3 units.
    // Otherwise centred text advances by half its width from its middle, left text by its full
    // width, and right text does not move.
    if (RetourLigne)
        posy += HauteurTexte(Texte, Style) + 3;
    else if (Style.hAlign == haCentre)
        posx += ArrondiPair(largeur / 2.0);
    else if (Style.hAlign != haDroite)
        posx += largeur;
}

// ---------------------------------------------------------------------------
// Lines, frames, cells, images

void TPDFPrinter::DessinerTrait(int posX, int Posy, int posXTo, int PosyTo, TColor Couleur, int Epaisseur)
{
    if (!m_painter.isActive())
        return;
    m_painter.save();
    m_painter.setPen(QPen(CouleurQt(Couleur), std::max(1, Epaisseur), Qt::SolidLine, Qt::FlatCap));
    // Unit-wide lines run through the middle of their pixels.
    m_painter.drawLine(QPointF(posX + 0.5, Posy + 0.5), QPointF(posXTo + 0.5, PosyTo + 0.5));
    m_painter.restore();
}

void TPDFPrinter::DessinerEncadre(const QRect &Rect, const StructCelluleStyle &Style)
{
    // Nothing is drawn, not even a shadow, when there is neither fill nor border.
    if (!Style.Remplissage && !Style.Bordure)
        return;
    if (!m_painter.isActive())
        return;
    if (Style.Ombre) {
        // The shadow is drawn first, 3 units down and right, as a grey copy with fill and border
        // and without a shadow of its own.
        StructCelluleStyle ombre = Style;
        ombre.Ombre = false;
        ombre.Remplissage = true;
        ombre.Bordure = true;
        ombre.CouleurCellule = GrisOmbre;
        ombre.CouleurBordure = GrisOmbre;
        DessinerEncadre(Rect.translated(3, 3), ombre);
    }
    // Without a fill the inside is painted white, which also hides a shadow beneath.
    const QBrush pinceau(CouleurQt(Style.Remplissage ? Style.CouleurCellule : Blanc));
    m_painter.save();
    m_painter.setBrush(pinceau);
    if (Style.Bordure) {
        m_painter.setPen(QPen(CouleurQt(Style.CouleurBordure), 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        // The border covers the rectangle's outer units, right and bottom edges excluded.
        const QRectF r(Rect.left() + 0.5, Rect.top() + 0.5, Rect.width() - 1, Rect.height() - 1);
        if (Style.Arrondir)
            m_painter.drawRoundedRect(r, 5, 5);
        else
            m_painter.drawRect(r);
    } else {
        m_painter.setPen(Qt::NoPen);
        // Without a border, the fill is 1 unit shorter at the top and at the bottom. Example: a
        // rectangle at top 10, 20 high, fills from 11 for 18 units.
        const QRectF r(Rect.left(), Rect.top() + 1, Rect.width(), Rect.height() - 2);
        if (Style.Arrondir)
            m_painter.drawRoundedRect(r, 5, 5);
        else
            m_painter.drawRect(r);
    }
    m_painter.restore();
}

void TPDFPrinter::DessinerCellule(const StructCellule &Cellule, int &posx, int &posy, bool HauteurAuto, bool IncX, bool IncY)
{
    const StructTexteStyle &style = Cellule.TexteStyle;
    const bool riche = style.RTF && EstRTF(Cellule.Texte);
    QRect R = Cellule.Cadre.translated(posx, posy);
    // The frame's bottom comes from the measured text height. Rich text is measured by a
    // non-drawing DessinerRTF call in a rectangle 1000 units high.
    if (HauteurAuto) {
        if (riche)
            DefinirBasCadre(R, R.top() + BasCadre(DessinerRTF(Cellule.Texte, CadreGDI(0, 0, R.width(), 1000), false)));
        else
            DefinirBasCadre(R, R.top() + CalculerHauteurTexte(Cellule.Texte, style.Taille, style.FontStyles, style.FontName,
                                                         R.width() - 4));
    }
    // The frame goes under the text, rich or plain, so that a fill never hides it.
    DessinerEncadre(R, Cellule.CelluleStyle);
    if (riche)
        DessinerRTF(Cellule.Texte, R, true);
    else if (!Cellule.Texte.isEmpty())
        DessinerTexte(Cellule.Texte, style, R, !HauteurAuto);

    if (!Cellule.Annotation.isEmpty()) {
        // The annotation is drawn 2 points smaller, starting 4 units after the main text's
        // measured width. Rich text is measured through its plain text.
        const QString principal = riche ? TexteRTF(Cellule.Texte) : Cellule.Texte;
        const int hauteurPrincipal = HauteurTexte(principal, style);
        StructTexteStyle petit = style;
        petit.Taille = style.Taille - 2;
        petit.hAlign = haGauche; // placed after the main text, whatever its alignment
        int ax = R.left() + LargeurTexte(principal, style) + 4;
        int ay = R.top();
        if (style.vAlign == vaBas)
            ay = BasCadre(R) - hauteurPrincipal;
        else if (style.vAlign == vaMilieu)
            ay = R.top() + ArrondiPair((Cellule.Cadre.height() - hauteurPrincipal) / 2.0) - 2;
        DessinerTexte(Cellule.Annotation, petit, ax, ay, false);
    }

    if (!Cellule.Image.isNull()) {
        // The picture is centred in the cell. Example: a 40-unit-wide picture in a 100-unit cell
        // starts 30 units in.
        const int dx = ArrondiPair(R.width() / 2.0 - Cellule.LargeurImage / 2.0);
        const int dy = ArrondiPair(R.height() / 2.0 - Cellule.HauteurImage / 2.0);
        DessinerImage(Cellule.Image, QRect(R.left() + dx, R.top() + dy, Cellule.LargeurImage, Cellule.HauteurImage), true);
    }

    if (IncX)
        posx += DroiteCadre(Cellule.Cadre) - 1;
    if (IncY)
        posy += R.height() - 1;
}

void TPDFPrinter::DessinerImage(const QImage &Image, const QRect &Zone, bool Etirer)
{
    if (Image.isNull() || Zone.width() <= 0 || Zone.height() <= 0 || !m_painter.isActive())
        return;
    // The picture is only ever scaled down: first to fit the width, then to the height if it is
    // still too tall. Example: 400×200 in a 100×100 zone gives a ratio of 0.25, which makes a
    // 100×50 bitmap.
    double ratio = 1.0;
    if (Image.width() > Zone.width())
        ratio = Zone.width() / double(Image.width());
    if (Zone.height() < Image.height() * ratio)
        ratio = Zone.height() / double(Image.height());
    // Etirer doubles the bitmap's pixel size, which gives twice the resolution in the same zone.
    const int facteur = Etirer ? 2 : 1;
    const int largeur = std::max(1, ArrondiPair(Image.width() * ratio)) * facteur;
    const int hauteur = std::max(1, ArrondiPair(Image.height() * ratio)) * facteur;
    // The file receives this bitmap, never the picture at its own resolution.
    const QImage bitmap = Image.scaled(largeur, hauteur, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    m_painter.drawImage(QRectF(Zone), bitmap);
}

void TPDFPrinter::DessinerImage(const QImage &Image, int &posx, int &posy, bool Etirer, bool Incy, bool Incx)
{
    Q_UNUSED(Etirer)
    if (Image.isNull())
        return;
    // The picture is drawn at its own pixel size in page units. Etirer has no effect here.
    if (m_painter.isActive())
        m_painter.drawImage(QRectF(posx, posy, Image.width(), Image.height()), Image);
    if (Incy)
        posy += Image.height();
    if (Incx)
        posx += Image.width();
}

QRect TPDFPrinter::DessinerRTF(const QString &TexteRTF, const QRect &ARect, bool ModeDraw)
{
    // The text starts 4 units inside the left edge and runs to the right edge.
    const int gauche = ARect.left() + 4;
    const int largeur = std::max(0, DroiteCadre(ARect) - gauche);
    QTextDocument document;
    // The document is measured against the reference image, like plain text, and uses 10-point
    // Calibri unless the RTF says otherwise.
    document.documentLayout()->setPaintDevice(&m_reference);
    document.setDefaultFont(Police(10, 0, QStringLiteral("Calibri")));
    document.setDocumentMargin(0);
    QTextOption option = document.defaultTextOption();
    option.setUseDesignMetrics(true);
    document.setDefaultTextOption(option);
    LireRTF(TexteRTF, document);
    document.setTextWidth(largeur);

    // Whole lines only, as far as the rectangle goes.
    double fin = 0;
    bool plein = false;
    for (QTextBlock bloc = document.begin(); bloc.isValid() && !plein; bloc = bloc.next()) {
        const QTextLayout *layout = bloc.layout();
        if (!layout)
            continue;
        const double haut = layout->position().y();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine ligne = layout->lineAt(i);
            const double bas = haut + ligne.y() + ligne.height();
            // Example: lines ending at 14, 28 and 42 in a 30-unit rectangle stop at 28.
            if (bas > ARect.height() + 0.001) {
                plein = true;
                break;
            }
            fin = bas;
        }
    }
    // The bottom of the returned rectangle is that of the last whole line, so a measuring call
    // (ModeDraw false) still reports the height used.
    const QRect resultat = CadreGDI(gauche, ARect.top(), gauche + largeur, ARect.top() + arrondiSuperieur(fin));
    if (ModeDraw && m_painter.isActive() && fin > 0) {
        m_painter.save();
        m_painter.translate(gauche, ARect.top());
        QAbstractTextDocumentLayout::PaintContext contexte;
        contexte.clip = QRectF(0, 0, largeur, fin);
        // Text without a colour of its own is drawn black.
        contexte.palette.setColor(QPalette::Text, Qt::black);
        m_painter.setClipRect(contexte.clip, Qt::IntersectClip);
        document.documentLayout()->draw(&m_painter, contexte);
        m_painter.restore();
    }
    return resultat;
}

// ---------------------------------------------------------------------------
// Tables

int TPDFPrinter::CalculerHauteurLigneAuto(const TTableauPDF &Tableau, int ARow)
{
    // The row's height is that of its tallest cell: the cell's text height plus its MargeHauteur.
    int hauteur = 0;
    for (int c = 0; c < Tableau.NbColonnes(); ++c) {
        StructCellule cellule;
        if (!Tableau.GetCell(c, ARow, cellule) || cellule.Fusionnee)
            continue; // a covered cell is not drawn: its text takes no room
        // A cell merged across columns wraps in its whole width.
        const int largeur = std::max(Tableau.GetLargeurColonne(c), cellule.Cadre.width());
        int texte = 0;
        if (cellule.TexteStyle.RTF && EstRTF(cellule.Texte)) {
            // Rich text is measured 10 units narrower than the cell's width.
            texte = BasCadre(DessinerRTF(cellule.Texte, CadreGDI(0, 0, largeur - 10, 1000), false));
        } else if (!cellule.Texte.isEmpty()) {
            // Measured in the box the text will be drawn in (bold and italic insets included).
            const QRect boite = CadreTexte(cellule.Texte, cellule.TexteStyle, CadreGDI(0, 0, largeur, 0), false);
            texte = boite.height();
        }
        hauteur = std::max(hauteur, texte + cellule.CelluleStyle.MargeHauteur);
    }
    return hauteur;
}

bool TPDFPrinter::DessinerTableau(TTableauPDF &Tableau, int &posx, int &posy, bool EnTete, bool SeparationLigne,
                                  bool SeparationColonne, bool Incy, bool Incx, bool AutoriserDecoupage)
{
    return DessinerTableauSuite(Tableau, posx, posy, EnTete, SeparationLigne, SeparationColonne, Incy, Incx,
                                AutoriserDecoupage, false);
}

bool TPDFPrinter::DessinerTableauSuite(TTableauPDF &Tableau, int &posx, int &posy, bool EnTete, bool SeparationLigne,
                                       bool SeparationColonne, bool Incy, bool Incx, bool AutoriserDecoupage, bool suite)
{
    // Each row must end above this limit: the page height less the margin and the table's footer
    // height.
    const int limite = FHauteur - FMarge - Tableau.HauteurPiedPage();
    const int nbLignes = Tableau.NbLignes();

    // Work tables: what goes on this page, and what continues on the next.
    TTableauPDF page;
    TTableauPDF reste;
    // Both work tables copy the column layout. Only reste also takes the default styles, footer
    // height and shadow, because the recursive call reads them from it.
    for (TTableauPDF *t : {&page, &reste}) {
        t->SetNbColonnes(Tableau.NbColonnes());
        for (int c = 0; c < Tableau.NbColonnes(); ++c)
            t->SetLargeurColonne(c, Tableau.GetLargeurColonne(c));
        t->SetLargeurBordureTableau(Tableau.LargeurBordureTableau());
        t->SetContourArrondi(Tableau.ContourArrondi());
    }
    reste.SetCelluleStyleDef(Tableau.CelluleStyleDef());
    reste.SetTexteStyleDef(Tableau.TexteStyleDef());
    reste.SetHauteurPiedPage(Tableau.HauteurPiedPage());
    reste.SetOmbre(Tableau.Ombre());

    // Heights of auto rows, then every frame's top and bottom (merged spans kept).
    for (int r = 0; r < nbLignes; ++r)
        if (Tableau.GetHauteurLigneAuto(r))
            Tableau.SetHauteurLigne(r, CalculerHauteurLigneAuto(Tableau, r));
    Tableau.RecalculerLignes(0);

    // Room check. A continuation is not refused: its first row is drawn below.
    if (AutoriserDecoupage && !suite) {
        const int h0 = Tableau.GetHauteurLigne(0);
        // With a header, the header and first data row must fit in the room below posy. Without
        // one, the first row alone must fit under the limit.
        const bool depasse = (EnTete && nbLignes >= 2) ? h0 + Tableau.GetHauteurLigne(1) > limite - posy
                                                       : (nbLignes > 0 && h0 > limite);
        if (depasse) {
            // On refusal, nothing is drawn and posx and posy stay unchanged.
            MessageErreurApp(MessageDepassement());
            return false;
        }
    }

    // Placement of the rows.
    const int premiereDonnee = EnTete ? 1 : 0;
    bool deplace = false; // moved whole to a new page: everything else follows it
    bool rogner = false;
    int y = posy;
    for (int i = 0; i < nbLignes; ++i) {
        const int h = Tableau.GetHauteurLigne(i);
        const int b = y + h;
        // Rows share a border line, so y advances by h - 1, and a row fits when its last unit, b -
        // 1, is above the limit. Once the table has moved to a new page, every later row goes
        // there without a check.
        if (b - 1 < limite || deplace) {
            Tableau.CopierLigne(i, page);
        } else if (!AutoriserDecoupage) {
            // Without splitting, the whole table moves: a new page opens, the rows already placed
            // go with it, and drawing starts at the new page's top.
            Tableau.CopierLigne(i, page);
            NouvellePage(true);
            posy = y = Fy;
            deplace = true;
        } else if (i == premiereDonnee && (suite || h > limite - FMarge)) {
            // Too tall even for a fresh page: drawn once, cut at the bottom limit, rather
            // than sent on from page to page, and told. A first row that a new page can
            // hold goes there whole, with the rest, as any other row.
            Tableau.CopierLigne(i, page);
            rogner = true;
            MessageErreurApp(MessageDepassement());
        } else {
            // The header is copied once, at the head of the continuation, before its first moved
            // row.
            if (EnTete && reste.NbLignes() == 0 && i > 0)
                Tableau.CopierLigne(0, reste);
            Tableau.CopierLigne(i, reste);
        }
        y += h - 1;
    }

    // This page's part.
    const int x0 = posx;
    const int y0 = posy;
    if (page.NbLignes() > 0 && m_painter.isActive()) {
        m_painter.save();
        if (rogner)
            m_painter.setClipRect(QRect(0, 0, FLargeur, limite), Qt::IntersectClip);
        StructCellule contour;
        InitialiserCellule(contour);
        // The table's outer frame is drawn once, under the cells, with the table's fill, border,
        // rounding and shadow.
        contour.Cadre = CadreGDI(x0, y0, x0 + page.width(), y0 + page.height());
        contour.CelluleStyle.CouleurCellule = Tableau.CelluleStyleDef().CouleurCellule;
        contour.CelluleStyle.CouleurBordure = Tableau.CelluleStyleDef().CouleurBordure;
        contour.CelluleStyle.Remplissage = Tableau.CelluleStyleDef().Remplissage;
        contour.CelluleStyle.Bordure = Tableau.LargeurBordureTableau() > 0;
        contour.CelluleStyle.Arrondir = Tableau.ContourArrondi();
        contour.CelluleStyle.Ombre = Tableau.Ombre();
        DessinerEncadre(contour.Cadre, contour.CelluleStyle);

        for (int r = 0; r < page.NbLignes(); ++r) {
            for (int c = 0; c < page.NbColonnes(); ++c) {
                StructCellule cellule = page.Cell(c, r);
                if (cellule.Fusionnee)
                    continue;
                // Without row or column separation, a bordered cell is drawn borderless and only
                // the kept edges are painted as 1-unit strips. The first row always keeps its
                // horizontal edges.
                const bool partiel = cellule.CelluleStyle.Bordure && ((!SeparationLigne && r != 0) || !SeparationColonne);
                if (partiel)
                    cellule.CelluleStyle.Bordure = false;
                int px = x0;
                int py = y0;
                DessinerCellule(cellule, px, py, false, false, false);
                if (!partiel)
                    continue;
                // Unit-thick edges, on the lines a full border would use.
                const QRect R = cellule.Cadre.translated(x0, y0);
                const QColor couleur = CouleurQt(cellule.CelluleStyle.CouleurBordure);
                if (SeparationLigne || r == 0) {
                    m_painter.fillRect(QRect(R.left(), R.top(), R.width(), 1), couleur);
                    m_painter.fillRect(QRect(R.left(), BasCadre(R) - 1, R.width(), 1), couleur);
                }
                if (SeparationColonne) {
                    m_painter.fillRect(QRect(R.left(), R.top(), 1, R.height()), couleur);
                    m_painter.fillRect(QRect(DroiteCadre(R) - 1, R.top(), 1, R.height()), couleur);
                }
            }
        }
        m_painter.restore();
    }
    if (Incy)
        posy += page.height();
    if (Incx)
        posx += page.width();

    if (reste.NbLignes() > 0) {
        NouvellePage(true);
        // The continuation starts at the new page's top at the same x. It runs with splitting on
        // and marked as a continuation, so its room check is skipped and a first row too tall for
        // a page is cut rather than moved again.
        posy = Fy;
        int px = x0;
        DessinerTableauSuite(reste, px, posy, EnTete, SeparationLigne, SeparationColonne, Incy, false, true, true);
    }
    // True even when a row was cut; false comes only from the room check.
    return true;
}
