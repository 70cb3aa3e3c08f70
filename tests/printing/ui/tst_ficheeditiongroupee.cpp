/*
 * Checks the batch-printing window. initTestCase stores two validated invoices numbered FA0010 and
 * FA0011 once for the whole class. listes checks the default choices and how the state list
 * follows the chosen type. pdfParNumeros prints that number range into a temporary folder after a
 * confirmation naming the count.
 */
#include "DocumentsDeTest.h"
#include "Fixtures.h"

#include "documents/Facture.h"
#include "printing/ui/FicheEditionGroupee.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

class TestFicheEditionGroupee : public QObject
{
    Q_OBJECT

    std::unique_ptr<DossierCompletDeTest> m_dossier;

private slots:
    void initTestCase()
    {
        // Kept in a member so the dossier and the invoices saved below stay open for every test
        // function of the class.
        m_dossier = std::make_unique<DossierCompletDeTest>(QStringLiteral("Menuiserie Test"));
        QVERIFY(m_dossier->valide());
        for (const QString &numero : {QStringLiteral("FA0010"), QStringLiteral("FA0011")}) {
            auto f = DocumentsDeTest::brouillon(TypeFactureNormale);
            QVERIFY(f);
            // Drafts are switched to validated by hand and given fixed numbers, so the range
            // FA0010 to FA0011 selects exactly these two.
            f->Data.Etat = EtatValide;
            f->Data.Numero = numero;
            QVERIFY(f->Sauvegarder());
        }
    }

    void listes()
    {
        TFicheEditionGroupee f;
        QCOMPARE(f.cmbEtat->itemText(0), QStringLiteral("Validé(e)s"));
        QCOMPARE(f.cmbEtat->itemText(1), QStringLiteral("Brouillons"));
        QVERIFY(f.ChoixDates->isChecked());
        QCOMPARE(f.DateDebut->date(), QDate::currentDate());
        // The state position is kept when the new type has it, else the first.
        f.cmbEtat->setCurrentIndex(1);
        // Position 1 survives this type change, since the type at index 1 has an entry there,
        // which reads En cours.
        f.cmbType->setCurrentIndex(1);
        QCOMPARE(f.cmbEtat->currentText(), QStringLiteral("En cours"));
        QCOMPARE(f.Choix().typeFacture, 1);
        QCOMPARE(f.Choix().etatFacture, 1);
        // The type at index 3 offers a single state, so position 1 is lost and the list falls back
        // to its first entry; Choix then reports codes 24 and 54.
        f.cmbType->setCurrentIndex(3);
        QCOMPARE(f.cmbEtat->count(), 1);
        QCOMPARE(f.cmbEtat->currentText(), QStringLiteral("Validés"));
        QCOMPARE(f.Choix().typeFacture, 24);
        QCOMPARE(f.Choix().etatFacture, 54);
    }

    void pdfParNumeros()
    {
        QTemporaryDir dir;
        TFicheEditionGroupee f;
        f.show();
        f.ChoixNumeros->click();
        QTest::keyClicks(f.NumeroDebut, QStringLiteral("FA0010"));
        QTest::keyClicks(f.NumeroFin, QStringLiteral("FA0011"));
        MessagesDeTest m;
        // Both answers are queued before the click: Yes to the count question, then the temporary
        // folder to the folder prompt.
        m->attendre(mrOui, QStringLiteral("Vous allez éditer 2 Factures,voulez-vous continuer ?"));
        m->attendreFichier(dir.path());
        f.findChild<QPushButton *>(QStringLiteral("BoutonPDF"))->click();
        m.verifierConsommes();
        QCOMPARE(m->choix().last().titre, QStringLiteral("Sélectionner le répertoire de destination"));
        // One PDF per invoice, each file name starting with the invoice number.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
                 (QStringList{QStringLiteral("FA0010-Durand.pdf"), QStringLiteral("FA0011-Durand.pdf")}));
        // No closing message; the window stays open.
        QVERIFY(f.isVisible());
    }
};

QTEST_MAIN(TestFicheEditionGroupee)
#include "tst_ficheeditiongroupee.moc"
