/*
 * Shows a PDF held in memory in a modal preview window and prints it, either through the print
 * dialog or directly on a named or default printer. Printing loads the bytes into a QPdfDocument,
 * renders each page to an image and paints it onto the printer, one printer page per PDF page.
 * InstallerImpressionDocuments plugs the dialog-based printing into the document editor's print
 * hook.
 */
#include "printing/ui/FicheApercuPDF.h"

#include "common/Messages.h"
#include "common/ui/ApercuPdf.h"
#include "documents/EditeurDocuments.h"

#include <QApplication>
#include <QBuffer>
#include <QPainter>
#include <QPdfDocument>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QVBoxLayout>

TFicheApercuPDF::TFicheApercuPDF(const QByteArray &pdf, const QString &titre, QWidget *parent)
    : QDialog(parent), m_pdf(pdf)
{
    setObjectName(QStringLiteral("TFicheApercuPDF"));
    setWindowTitle(titre.isEmpty() ? TitreApplication() : titre);
    setModal(true);
    resize(615, 674);
    auto *colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(3, 3, 3, 3);
    m_vue = new TApercuPdf(this);
    m_vue->setObjectName(QStringLiteral("Visionneuse"));
    colonne->addWidget(m_vue);
    // The load result is kept so the caller can check Charge() before showing the window.
    m_charge = m_vue->Charger(m_pdf);
}

void AfficherApercuPDF(const QByteArray &pdf, const QString &titre)
{
    TFicheApercuPDF fiche(pdf, titre, QApplication::activeWindow());
    // A PDF that cannot be loaded gives an error message, and no window is shown.
    if (!fiche.Charge()) {
        MessageErreurApp(QStringLiteral("Le document PDF n'a pas pu être lu."));
        return;
    }
    fiche.exec();
}

namespace {

// Every page drawn on the printer, scaled into its page.
bool imprimerPages(const QByteArray &pdf, QPrinter &imprimante)
{
    // QBuffer needs a modifiable byte array, so the const input is copied first.
    QByteArray copie = pdf;
    QBuffer tampon(&copie);
    tampon.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&tampon);
    if (document.status() != QPdfDocument::Status::Ready || document.pageCount() == 0) {
        MessageErreurApp(QStringLiteral("Le document PDF n'a pas pu être lu pour l'impression."));
        return false;
    }
    QPainter peintre;
    if (!peintre.begin(&imprimante)) {
        MessageErreurApp(QStringLiteral("L'impression n'a pas pu commencer sur « %1 ».").arg(imprimante.printerName()));
        return false;
    }
    // Rendering is capped at 300 dpi: an A4 page of 595 by 842 points gives 2479 by 3508 pixels.
    const int dpi = std::min(imprimante.resolution(), 300);
    for (int i = 0; i < document.pageCount(); ++i) {
        if (i > 0)
            imprimante.newPage();
        const QSizeF points = document.pagePointSize(i);
        const QSize pixels(qRound(points.width() / 72.0 * dpi), qRound(points.height() / 72.0 * dpi));
        const QImage image = document.render(i, pixels);
        const QRect cible = peintre.viewport();
        QSize taille = image.size();
        // The image is fitted into the page keeping its proportions and drawn from the top-left
        // corner; viewport and window are then put back so the next page starts from the full page
        // area.
        taille.scale(cible.size(), Qt::KeepAspectRatio);
        peintre.setViewport(QRect(cible.topLeft(), taille));
        peintre.setWindow(image.rect());
        peintre.drawImage(0, 0, image);
        peintre.setViewport(cible);
        peintre.setWindow(cible);
    }
    return peintre.end();
}

} // namespace

bool ImprimerPDF(const QByteArray &pdf)
{
    QPrinter imprimante(QPrinter::HighResolution);
    QPrintDialog dialogue(&imprimante, QApplication::activeWindow());
    if (dialogue.exec() != QDialog::Accepted)
        return false;
    return imprimerPages(pdf, imprimante);
}

bool ImprimerPDFSansDialogue(const QByteArray &pdf, const QString &nom)
{
    // An empty name uses the system default printer; a null result means no such printer exists,
    // and printing stops with a message.
    const QPrinterInfo info = nom.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(nom);
    if (info.isNull()) {
        MessageErreurApp(nom.isEmpty() ? QStringLiteral("Aucune imprimante n'est disponible.")
                                       : QStringLiteral("L'imprimante « %1 » est introuvable.").arg(nom));
        return false;
    }
    QPrinter imprimante(info, QPrinter::HighResolution);
    return imprimerPages(pdf, imprimante);
}

void InstallerImpressionDocuments()
{
    RenduDocuments().imprimer = [](const QByteArray &pdf) { return ImprimerPDF(pdf); };
}
