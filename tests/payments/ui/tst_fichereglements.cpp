/*
 * Drives the settlement screens as a user would, against a fresh test company built before each
 * test with one bank, a client and two invoices of 100 and 200. Each test creates a
 * MessagesDeTest, queues with attendre the answer for each message box it expects, and ends with
 * verifierConsommes so queued answers that were never used fail the test. The fixed day set in
 * initTestCase makes the settlement dates predictable. What the windows stored is read back
 * through Requete as pipe-separated text.
 */
#include "Fixtures.h"
#include "ReglementsDeTest.h"

#include "common/Horloge.h"
#include "common/ui/Grille.h"
#include "company/Entreprise.h"
#include "company/ListesReference.h"
#include "company/TextesParDefaut.h"
#include "payments/ListeEcheances.h"
#include "payments/ui/FicheBordereauReglement.h"
#include "payments/ui/FicheListeBordereau.h"
#include "payments/ui/FicheReglementMultiple.h"
#include "payments/ui/FicheSaisieListeEcheance.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace ReglementsDeTest;

// The "Règlements" page, the multiple settlement window and the cheque slip windows,
// driven as a user would, with the message boxes answered.
class TstFicheReglements : public QObject
{
    Q_OBJECT

private slots:
    // Pins today's date to 20 January 2026 so the settlement date written when Réglé is ticked
    // reads 20/01/2026; cleanupTestCase passes an invalid QDate to undo it.
    void initTestCase() { DefinirAujourdhui(QDate(2026, 1, 20)); }
    void cleanupTestCase() { DefinirAujourdhui(QDate()); }

    void init()
    {
        // Each test gets its own company and data, so settlements made in one test never reach the
        // next; cleanup destroys it.
        m_dossier = std::make_unique<DossierCompletDeTest>();
        QVERIFY(m_dossier->valide());
        QVERIFY(AjouterBanqueBNP());
        m_dupont = client(QStringLiteral("C1"), QStringLiteral("Dupont"));
        // The invoices F1 (100) and F2 (200) are the rows the tests rely on: two rows on the page,
        // and 300 to spread in the multiple settlement.
        m_a = facture(m_dupont, QStringLiteral("F1"), {QStringLiteral("100")});
        m_b = facture(m_dupont, QStringLiteral("F2"), {QStringLiteral("200")});
    }
    void cleanup() { m_dossier.reset(); }

    // Rows and title; ticking "Réglé" settles through the invoice; the kind filter is stored.
    void page()
    {
        MessagesDeTest m;
        TFicheSaisieListeEcheance page;
        // Covers the whole of 2026 so both invoices fall inside; the end date is saved with the
        // company, as the query below reads back 2026-12-31.
        page.FiltreDate(3, J(2026, 1, 1), J(2026, 12, 31), false);
        // The kind filter -62 is expected both in the loaded company data and in the ENTREPRISE2
        // row, so it is written to the database at once.
        page.FiltreType(-62, true);
        QCOMPARE(page.Titre(), QStringLiteral("Règlements (2)"));
        QCOMPARE(Entreprise().Data.FiltreEcheance_TypeEcheance, -62);
        QCOMPARE(Requete(QStringLiteral("select FiltreEcheance_TypeEcheance, FiltreEcheance_DateFin from ENTREPRISE2")),
                 QStringLiteral("-62|2026-12-31"));
        TModeleGrille &g = page.TableauEcheance->modele();
        QCOMPARE(g.texte(0, ColPiece), QStringLiteral("F1"));
        // Setting the check through the model settles F1 itself: the invoice row changes state,
        // its remaining amount drops to 0 and the row shows today's date.
        QVERIFY(g.setData(g.index(0, ColRegle), Qt::Checked, Qt::CheckStateRole));
        QCOMPARE(Requete(QStringLiteral("select Etat, ResteAPayer from FACTURE where Numero = 'F1'")), QStringLiteral("4|0"));
        QVERIFY(g.estCochee(0, ColRegle));
        QCOMPARE(g.texte(0, ColDateReglement), QStringLiteral("20/01/2026"));
        // After refreshing, the settled F1 no longer counts, so the title goes from 2 to 1.
        page.AfficherInfos();
        QCOMPARE(page.Titre(), QStringLiteral("Règlements (1)"));
        m.verifierConsommes();
    }

    // 300 ticked, 250 received: "Reste à régler" 50, then the difference button closes it.
    void reglementMultiple()
    {
        MessagesDeTest m;
        TFicheReglementMultiple fiche(nullptr, m_dupont);
        QCOMPARE(fiche.windowTitle(), QStringLiteral("Nouveau règlement multiple"));
        QCOMPARE(fiche.TableauEcheance->topLevelItemCount(), 2);
        // Ticking both rows selects 100 + 200 = 300 to set against the 250 typed below.
        for (int i = 0; i < 2; ++i)
            fiche.TableauEcheance->topLevelItem(i)->setCheckState(TFicheReglementMultiple::ColRegle, Qt::Checked);
        fiche.MontantRegle->setText(QStringLiteral("250"));
        fiche.CalculMontants();
        QCOMPARE(fiche.TotalReste->text(), QStringLiteral("50,00"));
        QCOMPARE(fiche.lbReste->text(), QStringLiteral("Reste à régler"));
        // With 50 still to spread, OK shows a warning instead of closing, so the dialog result
        // stays Rejected.
        m->attendre(mrOk, QStringLiteral("il reste un montant à répartir"));
        fiche.BtnOk->click();
        QCOMPARE(fiche.result(), int(QDialog::Rejected));
        // Answering Oui to the difference question books the missing 50 as a -50,00 difference,
        // after which the same OK accepts.
        m->attendre(mrOui, QStringLiteral("écart de règlement"));
        fiche.BtnEcartReglement->click();
        QVERIFY(fiche.lbEcartReglement->text().startsWith(QStringLiteral("Ecart de règlement de -50,00")));
        fiche.BtnOk->click();
        QCOMPARE(fiche.result(), int(QDialog::Accepted));
        // The difference is stored as an instalment of type 8 whose invoice number is RM followed
        // by the multiple settlement number.
        QCOMPARE(Requete(QStringLiteral("select Montant, NumeroFacture from ECHEANCE where TypeEcheance = 8")),
                 QStringLiteral("-50|RM%1").arg(fiche.Reglement().NumReglementMultiple));
        m.verifierConsommes();
    }

    // A new slip: one instalment ticks its whole settlement; saved after the question;
    // the preview shows the slip.
    void remise()
    {
        MessagesDeTest m;
        // Settles both invoices as one multiple settlement for the full 300 without a window, so
        // the slip sees two instalments sharing one settlement number.
        ReglementMultiple rm;
        QVERIFY(rm.Ouvrir(m_dupont));
        rm.Cocher(0, true);
        rm.Cocher(1, true);
        rm.MontantRegle = M("300");
        QVERIFY(rm.Valider());

        TFicheBordereauReglement fiche;
        // Opening with 0 starts a new slip, numbered 000001 as the first one, with the
        // not-deposited toggle hidden.
        QVERIFY(fiche.Ouvrir(0));
        QCOMPARE(fiche.Numero->text(), QStringLiteral("000001"));
        QVERIFY(!fiche.VoirNonRemises->isVisibleTo(&fiche));
        QTreeWidgetItem *premiere = fiche.LigneEcheance(0);
        QVERIFY(premiere);
        QCOMPARE(premiere->text(TFicheBordereauReglement::ColReglementMultiple), QString::number(rm.NumReglementMultiple));
        // Ticking the first line also ticks the second, since both belong to the same settlement:
        // one cheque of 300,00, and the merge button offers to un-merge.
        premiere->setCheckState(TFicheBordereauReglement::ColSel, Qt::Checked);
        QCOMPARE(fiche.NbCheques->text(), QStringLiteral("1"));
        QCOMPARE(fiche.MontantTotal->text(), QStringLiteral("300,00"));
        QCOMPARE(fiche.LigneEcheance(1)->checkState(TFicheBordereauReglement::ColSel), Qt::Checked);
        QVERIFY(fiche.BtnFusionner->isEnabled());
        QCOMPARE(fiche.BtnFusionner->text(), QStringLiteral("Dé-fusionner échéances"));

        QByteArray apercu;
        // Visualiser returns an assignable hook; replacing it captures the PDF bytes so the
        // preview can be checked without opening a viewer.
        TFicheBordereauReglement::Visualiser() = [&](const QByteArray &pdf) { apercu = pdf; };
        fiche.BtnVisualiser->click();
        QVERIFY(apercu.startsWith("%PDF"));
        // Saving a new slip asks first; Oui lets the BORDEREAU row be written with number, cheque
        // count and total, and then enables the PDF button.
        m->attendre(mrOui, QStringLiteral("nouvelle remise"));
        fiche.BtnEnregistrer->click();
        QCOMPARE(Requete(QStringLiteral("select Numero, NbCheque, MontantTotal from BORDEREAU")), QStringLiteral("000001|1|300"));
        QVERIFY(fiche.BtnPdf->isEnabled());

        // The cheque deposit list sees the saved slip with its total in column 4 and keeps the RUM
        // button hidden for this kind.
        TFicheListeBordereau liste(RemiseCheque);
        QCOMPARE(liste.Liste->topLevelItemCount(), 1);
        QCOMPARE(liste.Liste->topLevelItem(0)->text(4), QStringLiteral("300,00"));
        QVERIFY(!liste.BtnGenererRUM->isVisibleTo(&liste));
        m.verifierConsommes();
    }

    // "Par défaut" after its question, then "Valider" stores both texts.
    void mentions()
    {
        MessagesDeTest m;
        TFicheMentionsBordereau fiche;
        fiche.MentionHauteBordereau->setPlainText(QStringLiteral("Bonjour"));
        m->attendre(mrOui, QStringLiteral("écraser le texte"));
        // parDefaut(1) asks before overwriting; answered Oui, the low mention becomes
        // TexteBordereauDefaut(1) while the typed high mention stays Bonjour.
        fiche.parDefaut(1);
        fiche.BtnValider->click();
        QCOMPARE(Entreprise().Data.MentionHauteBordereau, QStringLiteral("Bonjour"));
        QCOMPARE(Entreprise().Data.MentionBasseBordereau, TexteBordereauDefaut(1));
        // The default low text must keep the 155 spaces that precede Le responsable.
        QVERIFY(Entreprise().Data.MentionBasseBordereau.contains(QString(155, QChar(' ')) + QStringLiteral("Le responsable")));
        m.verifierConsommes();
    }

private:
    std::unique_ptr<DossierCompletDeTest> m_dossier;
    qint64 m_dupont = 0;
    QList<qint64> m_a, m_b;
};

QTEST_MAIN(TstFicheReglements)
#include "tst_fichereglements.moc"
