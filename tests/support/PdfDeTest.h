#pragma once

#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

// Reading our PDF files back as a reader would: their text through pdftotext, the
// position of every word, and the checks every document file must pass.

// The text of the file, pdftotext in raw or default (layout-free reading order) mode,
// blanks normalised: no-break and narrow no-break spaces count as spaces, runs of blanks
// and line ends become one space.
QString TextePdf(const QString &fichier, bool brut = false);
QString TextePdf(const QByteArray &pdf, bool brut = false);

// One word as pdftotext -bbox places it, in the drawing layer's units (96 per inch).
struct MotPdf
{
    QString texte;
    QRectF cadre;
    int page = 0; // from 1
};
QList<MotPdf> MotsPdf(const QString &fichier);
QList<MotPdf> MotsPdf(const QByteArray &pdf);
// The first word of that text (on any page, or on the given one); a null frame when absent.
MotPdf ChercherMot(const QList<MotPdf> &mots, const QString &texte, int page = 0);

// What is wrong with a document file: qpdf --check fails, a font is not embedded, a page
// is not A4. Empty when all is well.
QStringList DefautsFichierPdf(const QString &fichier);
// Words that overlap another word of the same page, or lie outside the margins
// (`marge` units on each side; the page number may sit in the bottom margin).
QStringList ChevauchementsPdf(const QList<MotPdf> &mots, int marge = 40);

// Fails the running test with the list of faulty words.
#define VERIFIER_MISE_EN_PAGE(mots)                                                                                    \
    do {                                                                                                               \
        const QStringList defauts_ = ChevauchementsPdf(mots);                                                          \
        QVERIFY2(defauts_.isEmpty(), qPrintable(defauts_.join(QChar('\n'))));                                          \
    } while (false)

// A PDF held in memory, written to a temporary file for the tools above.
QString FichierTemporairePdf(const QByteArray &pdf);
