/*
 * Shows an in-memory PDF as a column of QLabel pictures, one per page, inside a scroll area.
 * Charger keeps the bytes in m_pdf, which m_tampon reads from, and loads the QPdfDocument from
 * that buffer. dessiner then draws each page onto a white image at the current view size. It runs
 * again on each mode change or relevant resize, and grows or shrinks the list of labels to match
 * the page count.
 */
#include "common/ui/ApercuPdf.h"

#include <QLabel>
#include <QPainter>
#include <QPdfDocument>
#include <QResizeEvent>
#include <QScrollBar>
#include <QVBoxLayout>

TApercuPdf::TApercuPdf(QWidget *parent) : QScrollArea(parent)
{
    setObjectName(QStringLiteral("ApercuPdf"));
    setBackgroundRole(QPalette::Dark);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_pages = new QWidget(this);
    m_pages->setBackgroundRole(QPalette::Dark);
    m_colonne = new QVBoxLayout(m_pages);
    m_colonne->setSpacing(8);
    m_colonne->setContentsMargins(8, 8, 8, 8);
    // The stretch stays the last item; pages are inserted before it, so they gather at the top.
    m_colonne->addStretch();
    setWidget(m_pages);
    setWidgetResizable(true);
    m_document = new QPdfDocument(this);
}

TApercuPdf::~TApercuPdf()
{
    // Closed here, while m_tampon still exists: the document, as a child, is deleted only by the
    // base destructor after the members are gone.
    m_document->close();
}

bool TApercuPdf::Charger(const QByteArray &pdf)
{
    // Drops the previous document and its page labels before anything is loaded.
    Vider();
    if (pdf.isEmpty())
        return true;
    m_pdf = pdf;
    m_tampon.setData(m_pdf);
    m_tampon.open(QIODevice::ReadOnly);
    m_document->load(&m_tampon);
    if (m_document->status() != QPdfDocument::Status::Ready) {
        // A failed load leaves the view empty, with NombrePages at 0.
        Vider();
        return false;
    }
    dessiner();
    return true;
}

void TApercuPdf::Vider()
{
    m_document->close();
    m_tampon.close();
    m_pdf.clear();
    qDeleteAll(m_images);
    m_images.clear();
}

int TApercuPdf::NombrePages() const
{
    // An empty m_pdf gives 0 whatever state the document is in.
    return m_pdf.isEmpty() ? 0 : m_document->pageCount();
}

void TApercuPdf::DefinirPageEntiere(bool entiere)
{
    m_entiere = entiere;
    dessiner();
}

QImage TApercuPdf::ImagePage(int page) const
{
    return page >= 0 && page < m_images.size() ? m_images[page]->pixmap().toImage() : QImage();
}

void TApercuPdf::resizeEvent(QResizeEvent *evenement)
{
    QScrollArea::resizeEvent(evenement);
    // In width mode only a width change alters the pictures; whole pages also depend on the
    // height.
    if (evenement->size().width() != evenement->oldSize().width() || m_entiere)
        dessiner();
}

void TApercuPdf::dessiner()
{
    const int n = NombrePages();
    while (m_images.size() > n)
        delete m_images.takeLast();
    while (m_images.size() < n) {
        auto *image = new QLabel(m_pages);
        image->setAlignment(Qt::AlignCenter);
        m_colonne->insertWidget(m_colonne->count() - 1, image, 0, Qt::AlignHCenter);
        m_images << image;
    }
    // Reserves the 8-pixel margins on each side and a scroll bar's width. A 800×600 viewport with
    // a 17-pixel bar leaves 767×584.
    const QSize place = viewport()->size() - QSize(16 + verticalScrollBar()->sizeHint().width(), 16);
    const qreal ratio = devicePixelRatioF();
    for (int page = 0; page < n; ++page) {
        const QSizeF points = m_document->pagePointSize(page);
        // A page with no size keeps its label's previous picture.
        if (points.isEmpty())
            continue;
        const qreal largeur = qMax(place.width(), 50);
        // With an A4 page of 595×842 points and 767×584 of room, width mode gives 767×1085.
        // Whole-page mode is bound by the height and gives about 413×584.
        const QSizeF taille = m_entiere ? points.scaled(QSizeF(largeur, qMax(place.height(), 50)), Qt::KeepAspectRatio)
                                        : QSizeF(largeur, largeur * points.height() / points.width());
        // Pages come transparent where nothing is drawn: they are shown on white paper.
        const QImage rendu = m_document->render(page, (taille * ratio).toSize());
        QImage image(rendu.size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter peintre(&image);
        peintre.drawImage(0, 0, rendu);
        peintre.end();
        // Rendered in device pixels, then marked with the ratio so the label shows it at its
        // logical size.
        image.setDevicePixelRatio(ratio);
        m_images[page]->setPixmap(QPixmap::fromImage(image));
    }
}
