#pragma once

#include "printing/StylesPDF.h"
#include "printing/TableauPDF.h"

#include <QImage>
#include <QPainter>
#include <QRect>
#include <QString>

#include <QFontMetricsF>
#include <QHash>

#include <deque>
#include <memory>

class QFile;
class QIODevice;
class QPagedPaintDevice;
class QPdfWriter;
class QTextLayout;

// The drawing layer every printed piece goes through: pages in device units at FRes
// dots per inch (96: an A4 page is 794 x 1123), a margin and a current position,
// styled texts, framed cells, images, rich text and tables that continue on new
// pages.
//
// One printer makes one document:
//     TPDFPrinter p;
//     p.CommencerDocument(fichier);   // or a QIODevice, a QPrinter, or CommencerApercu()
//     p.NouvellePage(true);
//     ... draw ...
//     p.FermerPage(true);
//     p.TerminerDocument();
//
// Text is laid out once, in FRes units against a reference device, and that layout is
// both measured and drawn, so that a measured height is what gets drawn on any
// device. Fonts are used unshaped (no ligatures) so that text extracted from our PDF
// files gives back the words as written.
class TPDFPrinter
{
public:
    static constexpr int ResolutionDefaut = 96;

    TPDFPrinter();
    virtual ~TPDFPrinter();
    TPDFPrinter(const TPDFPrinter &) = delete;
    TPDFPrinter &operator=(const TPDFPrinter &) = delete;

    // --- Output: one of these before the first page.
    // A PDF file; false (and nothing written) when it cannot be created.
    bool CommencerDocument(const QString &fichier, const QString &titre = {});
    // A PDF written to an open device (an in-memory buffer).
    bool CommencerDocument(QIODevice *sortie, const QString &titre = {});
    // Any paged device set up by the caller (a QPrinter): drawn at its own resolution,
    // scaled from FRes units; the page size is set on it at every new page.
    bool CommencerDocument(QPagedPaintDevice *peripherique);
    // Pages drawn into images, `echelle` pixels per unit, for previews and checks.
    void CommencerApercu(double echelle = 1.0);
    // Ends the document; an open page is closed without numbering. False when the
    // output could not be written.
    bool TerminerDocument();
    // The preview pages drawn so far (the last one may still be open).
    QList<QImage> PagesApercu() const;
    // Number of the current page (0 before the first).
    int NumeroPage() const { return m_numeroPage; }
    // The canvas, for drawings this layer does not offer (charts); valid while a page is open.
    QPainter &Canvas() { return m_painter; }

    // --- Page geometry.
    const int FRes = ResolutionDefaut;
    int Hauteur() const { return FHauteur; }
    int Largeur() const { return FLargeur; }
    double HauteurCm() const { return FHauteurCm; }
    double LargeurCm() const { return FLargeurCm; }
    int Marge() const { return FMarge; }
    void SetMarge(int marge) { FMarge = marge; }
    int x() const { return Fx; }
    void Setx(int valeur) { Fx = valeur; }
    int y() const { return Fy; }
    void Sety(int valeur) { Fy = valeur; }
    bool PageEnCours() const { return FPageEnCours; }

    // The printer's own style; renderers keep their main colour in its Couleur.
    StructTexteStyle TexteStyle;

    // Page size for the next pages, in centimetres.
    void NouvellesDimentions(double LargeurCm, double HauteurCm);
    // Closes the open page (with the same numbering flag) and starts a new one with
    // the position at the margin. Renderers draw their page header here.
    virtual void NouvellePage(bool Numerotation);
    // With Numerotation, "Page n" in 7-point italic ending at the right margin in the
    // bottom margin; then the page is closed.
    void FermerPage(bool Numerotation);
    // Text of the box shown when a table row cannot fit on a page.
    virtual QString MessageDepassement() const;

    // --- Drawing.
    void DessinerTrait(int posX, int Posy, int posXTo, int PosyTo, TColor Couleur, int Epaisseur);
    // Word-wrapped text in a rectangle: 2-unit insets, alignment from the style.
    void DessinerTexte(const QString &Texte, const StructTexteStyle &Style, const QRect &Cadre, bool Clip);
    // One line with its top-left corner (left alignment) at the point; RetourLigne moves
    // posy down a line, otherwise posx moves past the text.
    void DessinerTexte(const QString &Texte, const StructTexteStyle &Style, int &posx, int &posy, bool RetourLigne);
    // The rectangle the first DessinerTexte writes in (after insets and vertical alignment).
    QRect CadreTexte(const QString &Texte, const StructTexteStyle &Style, const QRect &Cadre, bool Clip) const;

    // One line of text in that style.
    int LargeurTexte(const QString &Texte, const StructTexteStyle &Style) const;
    int HauteurTexte(const QString &Texte, const StructTexteStyle &Style) const;
    // Height of the text word-wrapped in a box `Largeur` wide less 2 units on each side.
    int CalculerHauteurTexte(const QString &Texte, int Taille, TFontStyles Style, const QString &FontName, int Largeur) const;
    // Estimated line count: each line of the text counts as many lines as its width
    // needs of `Largeur`; 0 for an empty text.
    int CalculerNbLigneTexte(const QString &Texte, int Taille, TFontStyles Style, const QString &FontName, int Largeur) const;
    // Width of the widest line; 0 for an empty text.
    int CalculerLongeurTexte(const QString &Texte, int Taille, TFontStyles Style, const QString &FontName) const;

    // Fill (white without Remplissage) and border of a rectangle; nothing when neither is asked.
    void DessinerEncadre(const QRect &Rect, const StructCelluleStyle &Style);
    // A cell at its frame moved by (posx, posy): frame, text or rich text, annotation, image.
    // HauteurAuto fits the height to the text; IncX and IncY move the position past the cell.
    void DessinerCellule(const StructCellule &Cellule, int &posx, int &posy, bool HauteurAuto, bool IncX, bool IncY);
    // The picture scaled to fit the zone through a bitmap of the scaled size (twice it
    // when Etirer), drawn over the whole zone.
    void DessinerImage(const QImage &Image, const QRect &Zone, bool Etirer);
    // The picture at its own size at the point; Incy and Incx move the position past it.
    void DessinerImage(const QImage &Image, int &posx, int &posy, bool Etirer, bool Incy, bool Incx);
    // Rich text laid out in the rectangle with its left edge 4 units in; whole lines that
    // fit are drawn when ModeDraw. Returns the rectangle used: its bottom is where the
    // text ended.
    QRect DessinerRTF(const QString &TexteRTF, const QRect &ARect, bool ModeDraw);

    // Tallest text of the row's cells plus their MargeHauteur.
    int CalculerHauteurLigneAuto(const TTableauPDF &Tableau, int ARow);
    // Draws the table at (posx, posy), continuing on new pages when AutoriserDecoupage
    // (header row 0 repeated with EnTete), or moving it whole to a new page otherwise.
    // False when the room check refused it (MessageDepassement shown, nothing drawn).
    // Auto-height rows get their height and every frame its top and bottom.
    bool DessinerTableau(TTableauPDF &Tableau, int &posx, int &posy, bool EnTete, bool SeparationLigne,
                         bool SeparationColonne, bool Incy, bool Incx, bool AutoriserDecoupage);

private:
    enum class Sortie { Aucune, Pdf, Peripherique, Apercu };

    QFont Police(int Taille, TFontStyles Style, const QString &FontName) const;
    const QFontMetricsF &Metriques(const StructTexteStyle &Style) const;
    QFont Police(const StructTexteStyle &Style) const { return Police(Style.Taille, Style.FontStyles, Style.FontName); }
    // Lays the text out in lines of `largeur` (no wrap when negative); returns its height.
    double Disposer(QTextLayout &layout, double largeur) const;
    std::unique_ptr<QTextLayout> Mise(const QString &texte, const QFont &police, int alignement) const;
    bool CommencerPagine(QPagedPaintDevice *peripherique);
    void AppliquerDimensions();
    bool DessinerTableauSuite(TTableauPDF &Tableau, int &posx, int &posy, bool EnTete, bool SeparationLigne,
                              bool SeparationColonne, bool Incy, bool Incx, bool AutoriserDecoupage, bool suite);

    double FHauteurCm = 29.7;
    double FLargeurCm = 21.0;
    int FHauteur = 0;
    int FLargeur = 0;
    int FMarge = 75;
    int Fx = 75;
    int Fy = 75;
    bool FPageEnCours = false;

    Sortie m_sortie = Sortie::Aucune;
    std::unique_ptr<QFile> m_fichier;
    std::unique_ptr<QPdfWriter> m_pdf;
    QPagedPaintDevice *m_pagine = nullptr; // m_pdf, or the caller's device
    std::deque<QImage> m_apercu;           // stable addresses while a painter is on one
    double m_echelleApercu = 1.0;
    QPainter m_painter;
    QImage m_reference; // the FRes device every text is laid out against
    // Measures asked again and again by tables (a row measured, then drawn; a block
    // measured, then drawn): fonts' metrics and wrapped heights, kept for the printer's life.
    mutable QHash<QString, QFontMetricsF> m_metriques;
    mutable QHash<QString, int> m_hauteurs;
    int m_numeroPage = 0;
};
