/*
 * Completes a rendered PDF into a Factur-X file with qpdf. Ecrire loads the bytes kept at
 * construction and makes sure the information dictionary holds readable creation and modification
 * dates. It then writes an XMP packet built from that dictionary, adds an sRGB output intent when
 * none is present, embeds the CII XML as an associated file, and writes the whole file to memory.
 * The helpers before the class read Info entries, convert PDF dates to XMP form and assemble the
 * packet text. Each failure, including any exception qpdf throws, ends in refuser with a French
 * reason, and `contenu` is assigned only after a successful write.
 */
#include "einvoice/FacturXPDF.h"

#include "einvoice/FactureCII.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFEFStreamObjectHelper.hh>
#include <qpdf/QPDFEmbeddedFileDocumentHelper.hh>
#include <qpdf/QPDFFileSpecObjectHelper.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>
#include <string>

namespace {

// qpdf takes std::string; toStdString produces UTF-8.
std::string texte(const QString &s)
{
    return s.toStdString();
}

QString xmlEchappe(const QString &s)
{
    // Escapes "<", ">", "&" and the double quote, which covers text placed inside an XMP element.
    return s.toHtmlEscaped();
}

// A text entry of the information dictionary, empty when absent.
QString entreeInfo(QPDFObjectHandle info, const char *cle)
{
    // A missing dictionary, a missing key and a value that is not a string all read as empty,
    // which callers treat as absent. getUTF8Value decodes either of the PDF text string encodings.
    if (!info.isDictionary() || !info.hasKey(cle))
        return {};
    QPDFObjectHandle v = info.getKey(cle);
    return v.isString() ? QString::fromStdString(v.getUTF8Value()) : QString();
}

// "D:20261214184223+01'00'" → "2026-12-14T18:42:23+01:00"; empty when unreadable.
QString dateXmp(const QString &datePdf)
{
    // Everything after the year is optional, and the pattern is anchored only at the start, so
    // trailing characters are ignored. A value with only year and month comes out with day 01 and
    // time 00:00:00. A value not starting with "D:" and four digits is unreadable.
    static const QRegularExpression forme(
        QStringLiteral("^D:(\\d{4})(\\d{2})?(\\d{2})?(\\d{2})?(\\d{2})?(\\d{2})?(Z|[+-]\\d{2}'?(\\d{2})?'?)?"));
    const QRegularExpressionMatch m = forme.match(datePdf.trimmed());
    if (!m.hasMatch())
        return {};
    const auto partie = [&](int i, const char *defaut) { return m.captured(i).isEmpty() ? QLatin1String(defaut) : m.captured(i); };
    // QString::arg with several arguments fills %1 to %6 in order: the year as captured, and each
    // missing field with its default.
    QString s = QStringLiteral("%1-%2-%3T%4:%5:%6")
                    .arg(m.captured(1), partie(2, "01"), partie(3, "01"), partie(4, "00"), partie(5, "00"), partie(6, "00"));
    // The zone group holds either "Z" or the whole offset, such as "+01'00'". left(3) keeps "+01"
    // and the minutes group supplies "00", giving "+01:00". An offset written "-05" without
    // minutes becomes "-05:00".
    const QString zone = m.captured(7);
    if (zone == QLatin1String("Z"))
        s += QLatin1Char('Z');
    else if (!zone.isEmpty())
        s += zone.left(3) + QLatin1Char(':') + (m.captured(8).isEmpty() ? QStringLiteral("00") : m.captured(8));
    return s;
}

QString maintenantPdf()
{
    // Written in PDF date form, with "Z" for UTC, so that dateXmp can read it back when the XMP is
    // built.
    return QStringLiteral("D:") + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss")) + QLatin1Char('Z');
}

// The text entries of the information dictionary, in the order Ecrire fills them. The two dates
// stay in PDF form until xmp converts them.
struct Infos
{
    QString titre, auteur, sujet, motsCles, createur, producteur, creation, modification;
};

// Title, author, subject, creator tool, producer and keywords are each written only when
// non-empty. The three dates are always written, which is why Ecrire fills both Info dates before
// calling this.
QByteArray xmp(const Infos &i)
{
    QString dc;
    if (!i.titre.isEmpty())
        dc += QStringLiteral("   <dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">%1</rdf:li></rdf:Alt></dc:title>\n").arg(xmlEchappe(i.titre));
    if (!i.auteur.isEmpty())
        dc += QStringLiteral("   <dc:creator><rdf:Seq><rdf:li>%1</rdf:li></rdf:Seq></dc:creator>\n").arg(xmlEchappe(i.auteur));
    if (!i.sujet.isEmpty())
        dc += QStringLiteral("   <dc:description><rdf:Alt><rdf:li xml:lang=\"x-default\">%1</rdf:li></rdf:Alt></dc:description>\n")
                  .arg(xmlEchappe(i.sujet));
    QString outil;
    if (!i.createur.isEmpty())
        outil += QStringLiteral("   <xmp:CreatorTool>%1</xmp:CreatorTool>\n").arg(xmlEchappe(i.createur));
    // %2 appears twice, so ModifyDate and MetadataDate both carry the modification date.
    outil += QStringLiteral("   <xmp:CreateDate>%1</xmp:CreateDate>\n   <xmp:ModifyDate>%2</xmp:ModifyDate>\n"
                            "   <xmp:MetadataDate>%2</xmp:MetadataDate>\n")
                 .arg(dateXmp(i.creation), dateXmp(i.modification));
    QString pdf;
    if (!i.producteur.isEmpty())
        pdf += QStringLiteral("   <pdf:Producer>%1</pdf:Producer>\n").arg(xmlEchappe(i.producteur));
    if (!i.motsCles.isEmpty())
        pdf += QStringLiteral("   <pdf:Keywords>%1</pdf:Keywords>\n").arg(xmlEchappe(i.motsCles));

    // One property of the Factur-X extension schema, always of type Text and category external.
    // The name and description are inserted without escaping.
    const auto propriete = [](const char *nom, const char *description) {
        return QStringLiteral("       <rdf:li rdf:parseType=\"Resource\">\n"
                              "        <pdfaProperty:name>%1</pdfaProperty:name>\n"
                              "        <pdfaProperty:valueType>Text</pdfaProperty:valueType>\n"
                              "        <pdfaProperty:category>external</pdfaProperty:category>\n"
                              "        <pdfaProperty:description>%2</pdfaProperty:description>\n"
                              "       </rdf:li>\n")
            .arg(QLatin1String(nom), QLatin1String(description));
    };
    // The packet header carries a byte order mark as its "begin" value.
    const QString paquet = QStringLiteral("<?xpacket begin=\"") + QChar(0xFEFF)
        + QStringLiteral("\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
                       "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
                       " <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
                       "  <rdf:Description rdf:about=\"\" xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\">\n"
                       "   <pdfaid:part>3</pdfaid:part>\n"
                       "   <pdfaid:conformance>B</pdfaid:conformance>\n"
                       "  </rdf:Description>\n"
                       "  <rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n"
                       "   <dc:format>application/pdf</dc:format>\n%1"
                       "  </rdf:Description>\n"
                       "  <rdf:Description rdf:about=\"\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\">\n%2"
                       "  </rdf:Description>\n"
                       "  <rdf:Description rdf:about=\"\" xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\">\n%3"
                       "  </rdf:Description>\n"
                       "  <rdf:Description rdf:about=\"\" xmlns:pdfaExtension=\"http://www.aiim.org/pdfa/ns/extension/\"\n"
                       "    xmlns:pdfaSchema=\"http://www.aiim.org/pdfa/ns/schema#\" xmlns:pdfaProperty=\"http://www.aiim.org/pdfa/ns/property#\">\n"
                       "   <pdfaExtension:schemas>\n"
                       "    <rdf:Bag>\n"
                       "     <rdf:li rdf:parseType=\"Resource\">\n"
                       "      <pdfaSchema:schema>Factur-X PDFA Extension Schema</pdfaSchema:schema>\n"
                       "      <pdfaSchema:namespaceURI>urn:factur-x:pdfa:CrossIndustryDocument:invoice:1p0#</pdfaSchema:namespaceURI>\n"
                       "      <pdfaSchema:prefix>fx</pdfaSchema:prefix>\n"
                       "      <pdfaSchema:property>\n"
                       "       <rdf:Seq>\n%4"
                       "       </rdf:Seq>\n"
                       "      </pdfaSchema:property>\n"
                       "     </rdf:li>\n"
                       "    </rdf:Bag>\n"
                       "   </pdfaExtension:schemas>\n"
                       "  </rdf:Description>\n"
                       "  <rdf:Description rdf:about=\"\" xmlns:fx=\"urn:factur-x:pdfa:CrossIndustryDocument:invoice:1p0#\">\n"
                       "   <fx:DocumentType>INVOICE</fx:DocumentType>\n"
                       "   <fx:DocumentFileName>%5</fx:DocumentFileName>\n"
                       "   <fx:Version>1.0</fx:Version>\n"
                       "   <fx:ConformanceLevel>%6</fx:ConformanceLevel>\n"
                       "  </rdf:Description>\n"
                       " </rdf:RDF>\n"
                       "</x:xmpmeta>\n"
                       "<?xpacket end=\"w\"?>")
            .arg(dc, outil, pdf,
                 propriete("DocumentFileName", "The name of the embedded XML document")
                     + propriete("DocumentType", "The type of the hybrid document in capital letters, e.g. INVOICE or ORDER")
                     + propriete("Version", "The actual version of the standard applying to the embedded XML document")
                     + propriete("ConformanceLevel", "The conformance level of the embedded XML document"),
                 QLatin1String(EcrivainFactureCII::NomFichier), QLatin1String(EcrivainFacturXPDF::NiveauConformite));
    // Encoded as UTF-8, the byte order mark of the header included. The fx:DocumentFileName
    // written here is EcrivainFactureCII::NomFichier, the same name Ecrire gives the embedded
    // file.
    return paquet.toUtf8();
}

// True only for an array entry that is a dictionary with /S /GTS_PDFA1 and a stream as
// /DestOutputProfile. An intent of another subtype, or one lacking a profile, does not count, and
// Ecrire then appends its own beside it.
bool aIntentionPdfA(QPDFObjectHandle racine)
{
    QPDFObjectHandle intentions = racine.getKey("/OutputIntents");
    if (!intentions.isArray())
        return false;
    for (QPDFObjectHandle i : intentions.aitems())
        if (i.isDictionary() && i.getKey("/S").isNameAndEquals("/GTS_PDFA1") && i.getKey("/DestOutputProfile").isStream())
            return true;
    return false;
}

} // namespace

// Both byte arrays are taken by value and moved into the members, which Ecrire reads but never
// changes.
EcrivainFacturXPDF::EcrivainFacturXPDF(QByteArray pdf, QByteArray xml) : m_pdf(std::move(pdf)), m_xml(std::move(xml))
{
}

bool EcrivainFacturXPDF::Ecrire(QByteArray &contenu)
{
    // Checked before the PDF is parsed: an empty invoice XML is refused at once.
    if (m_xml.isEmpty())
        return refuser(QStringLiteral("Factur-X impossible : la facture électronique (XML) est vide."));
    // The sRGB profile is read from the program's Qt resources before any parsing, so a missing
    // resource refuses without involving qpdf.
    QFile profil(QStringLiteral(":/einvoice/sRGB.icc"));
    if (!profil.open(QIODevice::ReadOnly))
        return refuser(QStringLiteral("Factur-X impossible : le profil de couleurs sRGB manque au programme."));
    const QByteArray icc = profil.readAll();
    // qpdf reports unreadable or malformed input by throwing. Every such exception, from parsing
    // to writing, lands in the handler at the end.
    try {
        QPDF q;
        // Only warnings are silenced; errors still throw.
        q.setSuppressWarnings(true);
        q.processMemoryFile("document.pdf", m_pdf.constData(), static_cast<size_t>(m_pdf.size()));
        // An encrypted document is refused rather than rewritten.
        if (q.isEncrypted())
            return refuser(QStringLiteral("Factur-X impossible : le PDF du document est chiffré."));
        QPDFObjectHandle racine = q.getRoot();
        QPDFObjectHandle trailer = q.getTrailer();

        // The information dictionary, with both dates: the XMP repeats them.
        QPDFObjectHandle info = trailer.getKey("/Info");
        // Without an Info dictionary, a new empty indirect one is attached to the trailer. Every
        // entry then reads empty, and both dates are filled below.
        if (!info.isDictionary()) {
            info = q.makeIndirectObject(QPDFObjectHandle::newDictionary());
            trailer.replaceKey("/Info", info);
        }
        // Braced in the field order of Infos: title, author, subject, keywords, creator, producer,
        // creation date, modification date.
        Infos infos{entreeInfo(info, "/Title"),   entreeInfo(info, "/Author"),      entreeInfo(info, "/Subject"),
                    entreeInfo(info, "/Keywords"), entreeInfo(info, "/Creator"),     entreeInfo(info, "/Producer"),
                    entreeInfo(info, "/CreationDate"), entreeInfo(info, "/ModDate")};
        // A creation date that dateXmp cannot read is replaced by the current time, in Info as
        // well, so Info and XMP carry the same value.
        if (dateXmp(infos.creation).isEmpty()) {
            infos.creation = maintenantPdf();
            info.replaceKey("/CreationDate", QPDFObjectHandle::newString(texte(infos.creation)));
        }
        // Checked after the creation date is settled: a missing or unreadable modification date
        // takes the creation date, which may be the one just made.
        if (dateXmp(infos.modification).isEmpty()) {
            infos.modification = infos.creation;
            info.replaceKey("/ModDate", QPDFObjectHandle::newString(texte(infos.modification)));
        }

        QPDFObjectHandle metadonnees = QPDFObjectHandle::newStream(&q, xmp(infos).toStdString());
        metadonnees.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/Metadata"));
        metadonnees.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/XML"));
        // Replacing the catalog's /Metadata drops any metadata stream the renderer wrote.
        racine.replaceKey("/Metadata", metadonnees);

        // An existing PDF/A output intent is kept as it is; only a file lacking one gets the
        // bundled sRGB profile.
        if (!aIntentionPdfA(racine)) {
            QPDFObjectHandle profilIcc = QPDFObjectHandle::newStream(&q, icc.toStdString());
            // /N 3: an RGB profile has three colour components.
            profilIcc.getDict().replaceKey("/N", QPDFObjectHandle::newInteger(3));
            QPDFObjectHandle intention = q.makeIndirectObject(QPDFObjectHandle::parse(
                "<< /Type /OutputIntent /S /GTS_PDFA1 /OutputConditionIdentifier (sRGB IEC61966-2.1)"
                " /RegistryName (http://www.color.org) /Info (sRGB IEC61966-2.1) >>"));
            intention.replaceKey("/DestOutputProfile", profilIcc);
            // The intent is appended to an existing /OutputIntents array, keeping its other
            // entries; the array is created only when absent.
            QPDFObjectHandle intentions = racine.getKey("/OutputIntents");
            if (!intentions.isArray()) {
                intentions = QPDFObjectHandle::newArray();
                racine.replaceKey("/OutputIntents", intentions);
            }
            intentions.appendItem(intention);
        }

        // The invoice, related to the document as its alternative form.
        const std::string nom = EcrivainFactureCII::NomFichier;
        QPDFEmbeddedFileDocumentHelper fichiers(q);
        // Removing an earlier attachment of the same name first means that completing a file that
        // is already Factur-X leaves one factur-x.xml, not two.
        fichiers.removeEmbeddedFile(nom);
        QPDFEFStreamObjectHelper flux = QPDFEFStreamObjectHelper::createEFStream(q, m_xml.toStdString());
        flux.setSubtype("text/xml");
        // Both dates come from Infos, which by now holds readable PDF dates.
        flux.setModDate(texte(infos.modification));
        flux.setCreationDate(texte(infos.creation));
        QPDFFileSpecObjectHelper joint = QPDFFileSpecObjectHelper::createFileSpec(q, nom, flux);
        joint.setDescription("Factur-X");
        QPDFObjectHandle objetJoint = joint.getObjectHandle();
        // The file specification is made indirect so that the embedded files name tree and the
        // catalog's /AF refer to one object carrying /AFRelationship.
        if (!objetJoint.isIndirect())
            objetJoint = q.makeIndirectObject(objetJoint);
        objetJoint.replaceKey("/AFRelationship", QPDFObjectHandle::newName("/Alternative"));
        fichiers.replaceEmbeddedFile(nom, QPDFFileSpecObjectHelper(objetJoint));
        // /AF is rebuilt: earlier entries are kept except a file specification with this file
        // name, then this one is appended, so it appears once.
        QPDFObjectHandle associes = QPDFObjectHandle::newArray();
        QPDFObjectHandle anciens = racine.getKey("/AF");
        if (anciens.isArray())
            for (QPDFObjectHandle a : anciens.aitems())
                if (!(a.isDictionary() && QPDFFileSpecObjectHelper(a).getFilename() == nom))
                    associes.appendItem(a);
        associes.appendItem(objetJoint);
        racine.replaceKey("/AF", associes);

        QPDFWriter w(q);
        w.setOutputMemory();
        // A minimum: a file with an older header is raised to 1.7, and a newer one keeps its
        // version.
        w.setMinimumPDFVersion("1.7");
        w.write();
        const std::shared_ptr<Buffer> sortie = w.getBufferSharedPointer();
        // The bytes of qpdf's buffer are copied into `contenu`. This is the only place it is
        // assigned, after the write has succeeded.
        contenu = QByteArray(reinterpret_cast<const char *>(sortie->getBuffer()), static_cast<qsizetype>(sortie->getSize()));
    } catch (const std::exception &e) {
        return refuser(QStringLiteral("Factur-X impossible : le PDF du document ne peut pas être complété (%1).")
                           .arg(QString::fromStdString(e.what())));
    }
    return true;
}
