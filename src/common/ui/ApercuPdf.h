#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QScrollArea>

class QLabel;
class QPdfDocument;
class QVBoxLayout;

// A PDF held in memory shown page under page, at the width of the view or each page
// whole, drawn by QtPdf's document renderer.
class TApercuPdf : public QScrollArea
{
    Q_OBJECT

public:
    explicit TApercuPdf(QWidget *parent = nullptr);
    ~TApercuPdf() override;

    // Shows the PDF (an empty one clears the view); false when it cannot be read.
    bool Charger(const QByteArray &pdf);
    void Vider();
    int NombrePages() const;
    // Each page whole in the view, or the pages at the view's width.
    void DefinirPageEntiere(bool entiere);
    bool PageEntiere() const { return m_entiere; }
    // The picture of a page as shown.
    QImage ImagePage(int page) const;

protected:
    void resizeEvent(QResizeEvent *evenement) override;

private:
    void dessiner();

    QPdfDocument *m_document = nullptr;
    QBuffer m_tampon;
    QByteArray m_pdf;
    QWidget *m_pages = nullptr;
    QVBoxLayout *m_colonne = nullptr;
    QList<QLabel *> m_images;
    bool m_entiere = false;
};
