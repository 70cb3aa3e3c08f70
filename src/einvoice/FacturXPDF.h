#pragma once

#include "common/EcrivainFichier.h"

// A Factur-X PDF: the document's PDF as rendered, made PDF/A-3 (conformance B) and
// carrying its CII invoice as the associated file "factur-x.xml". Qt writes PDF/A-1b
// at most and cannot relate an attachment to the document, so the rendered file is
// completed afterwards with libqpdf:
// - an XMP metadata stream, left uncompressed: PDF/A-3 identification, the Factur-X
//   properties (document type, file name, version, conformance level) with the PDF/A
//   extension schema that describes them, and the title, dates, creator tool and
//   producer of the document information dictionary, which it must repeat;
// - an sRGB output intent (GTS_PDFA1), unless the file has one;
// - factur-x.xml as an embedded file (text/xml, modification date, /F and /UF) related
//   as its Alternative, in the embedded files name tree and the catalog's /AF;
// - PDF 1.7 with a file identifier.
// Pages, fonts and text are copied as they are.
class EcrivainFacturXPDF : public EcrivainFichier
{
public:
    // The level written in the XMP, matching the CII profile of the invoice.
    static constexpr const char *NiveauConformite = "EN 16931";

    EcrivainFacturXPDF(QByteArray pdf, QByteArray xml);

    bool Ecrire(QByteArray &contenu) override;

private:
    QByteArray m_pdf;
    QByteArray m_xml;
};
