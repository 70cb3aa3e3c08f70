/*
 * Checks the previews with the desktop renderer installed in the editors' hooks. The invoice
 * editor's preview tab shows a one-page PDF and lays it out again when its title box is ticked.
 * The template editor previews its sample invoice with placeholder values. The stand-alone window
 * loads PDF bytes, takes its title, hides on Escape and refuses other bytes. init and cleanup
 * bracket every test function, so no test inherits another's renderer.
 */
#include "DocumentsDeTest.h"
#include "Fixtures.h"
#include "PdfDeTest.h"

#include "common/ui/ApercuPdf.h"
#include "documents/EditeurDocuments.h"
#include "documents/ui/FicheSaisieFacture.h"
#include "printing/ApercuModele.h"
#include "printing/FacturePDF.h"
#include "printing/ui/FicheApercuPDF.h"
#include "printing/ui/FicheModele.h"

#include <QApplication>
#include <QCheckBox>
#include <QPdfDocument>
#include <QPdfView>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>

// The renderer installed in the editors' hooks as the desktop program does it: both
// previews show the document laid out, and the preview window shows a PDF.
class TstApercuPdf : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Runs before each test function, so every one starts with the desktop renderer in both
        // hooks.
        InstallerRenduDocuments();
    }

    void cleanup()
    {
        // Puts the document hook back to RenduFacture and empties the template-preview hook, so
        // later tests in the process run without the installed renderer.
        RenduDocuments() = RenduFacture();
        DefinirRenduApercuModele({});
    }

    void editeurDeDocument()
    {
        MessagesDeTest m;
        DossierCompletDeTest d;
        QVERIFY(d.valide());
        auto f = DocumentsDeTest::valide(TypeFactureNormale, 150);
        QVERIFY(f);
        TFicheSaisieFacture fiche;
        // The editor opens the invoice as read back from storage, not the object built above.
        fiche.Ouvrir(DocumentsDeTest::relire(f->Data.Id), {});
        fiche.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fiche));
        // Index 1 is the preview tab; the preview area must then hold the PDF viewer rather than a
        // placeholder.
        fiche.Pages->setCurrentIndex(1);
        QCOMPARE(fiche.ZoneApercu->currentWidget(), static_cast<QWidget *>(fiche.Visionneuse));
        QCOMPARE(fiche.Visionneuse->document()->pageCount(), 1);
        // The DUPLICATA box lays the document out again with its title.
        fiche.MentionProforma->setChecked(true);
        QCOMPARE(fiche.Visionneuse->document()->pageCount(), 1);
        // Renders the editor's current invoice again to read its text, since the viewer only gives
        // a page count.
        const QByteArray pdf = GenererRestitution(fiche.Facture(), 1, true, false);
        QVERIFY(TextePdf(pdf).contains(QStringLiteral("Facture DUPLICATA")));
        QVERIFY(TextePdf(pdf).contains(QStringLiteral("Total TTC 180,00")));
        fiche.close();
    }

    void editeurDeModeles()
    {
        MessagesDeTest m;
        DossierCompletDeTest d;
        QVERIFY(d.valide());
        TFicheModele f;
        f.Afficher();
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QVERIFY(f.ApercuDisponible());
        // Polls until the page count reaches 1, since the preview may arrive after the window is
        // exposed.
        QTRY_COMPARE(f.Apercu->NombrePages(), 1);
        QCOMPARE(f.ZoneApercu->currentWidget(), static_cast<QWidget *>(f.Apercu));
        const QString texte = TextePdf(f.PdfApercu());
        QVERIFY2(texte.contains(QStringLiteral("n° : XXXXXX")), qPrintable(texte));
        QVERIFY(texte.contains(QStringLiteral("Ref : Référence au devis XXXXX")));
        f.close();
    }

    void fenetreApercu()
    {
        MessagesDeTest m;
        DossierCompletDeTest d;
        QVERIFY(d.valide());
        auto f = DocumentsDeTest::valide(TypeFactureNormale, 80);
        const QByteArray pdf = GenererPDF(*f, nullptr, {}, 0).pdf;
        TFicheApercuPDF fiche(pdf, QStringLiteral("Relance"));
        QVERIFY(fiche.Charge());
        QCOMPARE(fiche.windowTitle(), QStringLiteral("Relance"));
        // The window opens at a fixed size of 615 by 674.
        QCOMPARE(fiche.size(), QSize(615, 674));
        QCOMPARE(fiche.Visionneuse()->NombrePages(), 1);
        fiche.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fiche));
        // Escape hides the window without destroying it, so isVisible can still be checked on the
        // same object.
        QTest::keyClick(&fiche, Qt::Key_Escape);
        QVERIFY(!fiche.isVisible());
        // Bytes that are no PDF are refused.
        TFicheApercuPDF vide(QByteArray("rien"), QString());
        QVERIFY(!vide.Charge());
    }
};

QTEST_MAIN(TstApercuPdf)
#include "tst_apercupdf.moc"
