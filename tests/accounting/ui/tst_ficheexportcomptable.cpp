// "Export comptable" driven as a user would: the month shown, then exported and locked.
#include "DocumentsDeTest.h"

#include "accounting/ui/FicheExportComptable.h"
#include "common/Horloge.h"
#include "company/Entreprise.h"
#include "company/ListesReference.h"
#include "documents/Facture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using namespace DocumentsDeTest;

class TestFicheExportComptable : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Installs the formats from the source tree once for the whole test case. Both the form
        // and the format dialog read them through DriversProgramme.
        DefinirDriversProgramme(ChargerDrivers(QStringLiteral(QUILLET_SOURCE_DIR "/src/accounting/DriversExport.ini")));
    }
    void cleanup() { DefinirAujourdhui(QDate()); }

    void exporter();
    void choixDuFormat();
};

void TestFicheExportComptable::exporter()
{
    CycleDeTest cycle;
    // Validates on 2 March and settles on 10 March, then keeps the clock on 31 March, the day the
    // form is opened.
    DefinirAujourdhui(QDate(2026, 3, 2));
    const auto f = valide(TypeFactureNormale, 100);
    DefinirAujourdhui(QDate(2026, 3, 10));
    reglerTout(f->Data.Id);
    DefinirAujourdhui(QDate(2026, 3, 31));
    // This default is the semicolon driver, which writes one file per journal and so gives the two
    // file names checked below.
    Entreprise().Data.DriverExportComptableDefaut = QStringLiteral("Colonnes séparées par des points-virgules, avec en-tête");

    TFicheExportComptable fiche;
    fiche.DateDebut->setDate(QDate(2026, 3, 1));
    QTest::mouseClick(fiche.BoutonRafraichir, Qt::LeftButton);
    // There is one entry for the invoice. Its head shows the number and the 120,00 debit and holds
    // two collapsed lines, and the footer totals balance at 120.
    QCOMPARE(fiche.GrilleVentes->topLevelItemCount(), 1);
    QTreeWidgetItem *tete = fiche.GrilleVentes->topLevelItem(0);
    QCOMPARE(tete->childCount(), 2);
    QVERIFY(!tete->isExpanded());
    QCOMPARE(tete->text(TFicheExportComptable::ColPiece), f->Data.Numero);
    QCOMPARE(tete->text(TFicheExportComptable::ColDebit), QStringLiteral("120,00"));
    // The selection column starts hidden. The action below shows it and changes its own label.
    QVERIFY(fiche.GrilleVentes->isColumnHidden(TFicheExportComptable::ColSel));
    QCOMPARE(fiche.PiedVentes->text(), QStringLiteral("Débit : 120     Crédit : 120"));
    QCOMPARE(fiche.GrilleReglements->topLevelItemCount(), 1);
    QVERIFY(!fiche.BoutonEnvoyer->isEnabled());
    QVERIFY(!fiche.BoutonEnvoyer->toolTip().isEmpty());

    fiche.ActionColonneSelection->trigger();
    QVERIFY(!fiche.GrilleVentes->isColumnHidden(TFicheExportComptable::ColSel));
    QCOMPARE(fiche.ActionColonneSelection->text(), QStringLiteral("Cacher la colonne de sélection"));
    // The settlement is left out of this export: unticked.
    fiche.Pages->setCurrentIndex(1);
    // The settlement page is current, so inverting unticks the settlement, which was ticked until
    // now. The invoice stays ticked and is exported.
    fiche.ActionInverser->trigger();
    QCOMPARE(fiche.GrilleReglements->topLevelItem(0)->checkState(TFicheExportComptable::ColSel), Qt::Unchecked);

    QTest::mouseClick(fiche.BoutonExportCompta, Qt::LeftButton);
    QVERIFY(fiche.PanneauExport->isVisibleTo(&fiche));
    QTemporaryDir sortie;
    // Two answers are queued in order: yes to the warning that exported items can no longer be
    // changed, then the output folder for the file choice. verifierConsommes fails if either one
    // is left unused.
    cycle.messages->attendre(mrOui, QStringLiteral("Ces éléments ne seront plus modifiables"));
    cycle.messages->attendreFichier(sortie.path());
    QTest::mouseClick(fiche.BoutonExporter, Qt::LeftButton);
    cycle.messages.verifierConsommes();
    QVERIFY(fiche.Exporte);
    // The settlement journal file is still written even though its only settlement was unticked.
    // entryList sorts by name, so it comes first.
    QCOMPARE(QDir(sortie.path()).entryList(QDir::Files),
             (QStringList{QStringLiteral("JournalReglement 01-03-26 au 31-03-26.csv"), QStringLiteral("JournalVentes 01-03-26 au 31-03-26.csv")}));
    QCOMPARE(compte(QStringLiteral("Select count(*) from Facture where VerrouCompta = 'true'")), 1);
    QCOMPARE(compte(QStringLiteral("Select count(*) from ECHEANCE where VerrouCompta = 'true'")), 0);
    // Rebuilt: the invoice is gone from the list, the settlement left out stays.
    QCOMPARE(fiche.GrilleVentes->topLevelItemCount(), 0);
    QCOMPARE(fiche.GrilleReglements->topLevelItemCount(), 1);

    // Only when QUILLET_CAPTURES names a folder is the form shown with the settlements expanded
    // and saved there as a screenshot.
    if (qEnvironmentVariableIsSet("QUILLET_CAPTURES")) {
        fiche.Pages->setCurrentIndex(1);
        fiche.GrilleReglements->expandAll();
        fiche.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fiche));
        fiche.grab().save(qEnvironmentVariable("QUILLET_CAPTURES") + QStringLiteral("/export_comptable.png"));
    }
}

void TestFicheExportComptable::choixDuFormat()
{
    TFicheSelectionDriverExport fiche(DriversProgramme());
    QCOMPARE(fiche.windowTitle(), QStringLiteral("Format d'export"));
    // The four loaded formats are offered. Choosing row 3, the last one, and clicking Exporter
    // makes Choix return 3.
    QCOMPARE(fiche.Liste->count(), 4);
    fiche.Liste->setCurrentRow(3);
    QTest::mouseClick(fiche.BoutonExporter, Qt::LeftButton);
    QCOMPARE(fiche.result(), int(QDialog::Accepted));
    QCOMPARE(fiche.Choix(), 3);
}

QTEST_MAIN(TestFicheExportComptable)
#include "tst_ficheexportcomptable.moc"
