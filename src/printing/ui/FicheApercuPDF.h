#pragma once

#include <QByteArray>
#include <QDialog>
#include <QString>

class TApercuPdf;

// The preview window of a PDF held in memory (letters, slips, documents): modal, its pages
// one under the other; Escape closes it. The window keeps its own copy of the bytes.
class TFicheApercuPDF : public QDialog
{
    Q_OBJECT

public:
    TFicheApercuPDF(const QByteArray &pdf, const QString &titre, QWidget *parent = nullptr);
    bool Charge() const { return m_charge; }
    TApercuPdf *Visionneuse() const { return m_vue; }

private:
    QByteArray m_pdf;
    TApercuPdf *m_vue = nullptr;
    bool m_charge = false;
};

// Shows the PDF in the preview window, centred on the active window.
void AfficherApercuPDF(const QByteArray &pdf, const QString &titre = QString());

// The print dialog, then every page of the PDF (annex included) on the chosen printer.
// False when abandoned, or when the PDF cannot be read or printed (told).
bool ImprimerPDF(const QByteArray &pdf);
// The same without a dialog, on the named printer (the default one when empty).
bool ImprimerPDFSansDialogue(const QByteArray &pdf, const QString &imprimante);
// Installs printing in the document editor's hooks.
void InstallerImpressionDocuments();
