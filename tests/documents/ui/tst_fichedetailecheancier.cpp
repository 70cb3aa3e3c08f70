/*
 * Exercises the schedule detail dialog and its deposit variant on invoices and quotes built with
 * the EcheancesDeTest helpers. Each scenario saves a document, loads it into the dialog with
 * Afficher, where the second argument allows or forbids edits, then drives the grid through its
 * model and clicks the buttons. It then calls Appliquer to copy the rows back and saves again to
 * check what the store holds. Valider alone leaves the document as it was; only Appliquer changes
 * it. Expected message boxes are queued on MessagesDeTest before the click that raises them, and
 * verifierConsommes checks that every queued answer was used.
 */
#include "EcheancesDeTest.h"
#include "Fixtures.h"

#include "common/Horloge.h"
#include "common/Nombres.h"
#include "common/ui/Grille.h"
#include "company/ListesReference.h"
#include "documents/Facture.h"
#include "documents/ui/FicheDetailEcheancier.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace EcheancesDeTest;

namespace {

// What the user types in a cell, through the view's model.
void saisir(TGrille &grille, int ligne, int colonne, const QVariant &valeur)
{
    // Writing through setData with EditRole goes through the model's own parsing and
    // recalculation, as a committed cell edit would, without the grid being on screen.
    TModeleGrille &m = grille.modele();
    QVERIFY(m.setData(m.index(ligne, colonne), valeur, Qt::EditRole));
}

void cocher(TGrille &grille, int ligne, int colonne)
{
    TModeleGrille &m = grille.modele();
    // Ticking goes through CheckStateRole, as a click on a check box cell would.
    QVERIFY(m.setData(m.index(ligne, colonne), Qt::Checked, Qt::CheckStateRole));
}

} // namespace

class TstFicheDetailEcheancier : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { DefinirAujourdhui(QDate(2026, 1, 15)); }
    void cleanupTestCase() { DefinirAujourdhui(QDate()); }
    void init()
    {
        m_dossier = std::make_unique<DossierCompletDeTest>();
        QVERIFY(m_dossier->valide());
    }
    void cleanup() { m_dossier.reset(); }

    void repartirEtValider()
    {
        MessagesDeTest m;
        auto f = DocumentSansTVA(TypeFactureNormale, EtatBrouillon, QStringLiteral("100"), J(2026, 1, 31));
        QVERIFY(f->Sauvegarder());
        // Saving gives the document a single initial due date holding the whole 100.
        QCOMPARE(montants(f->EcheancesInitiales), QStringList{"100"});
        TFicheDetailEcheancier fiche;
        // true allows editing; lectureSeule shows what false hides.
        fiche.Afficher(*f, true);
        QCOMPARE(fiche.windowTitle(), QStringLiteral("Echéancier de départ"));
        QCOMPARE(fiche.NetAPayer->text(), MontantTexte(M(QStringLiteral("100"))));
        // With one row holding the whole net amount nothing is left to spread and the label has no
        // style; it turns dark red once something remains.
        QCOMPARE(fiche.ResteARepartir->text(), MontantTexte(Currency()));
        QVERIFY(fiche.ResteARepartir->styleSheet().isEmpty());

        // Two more rows, a month apart from the last one.
        QTest::mouseClick(fiche.BoutonAjouter, Qt::LeftButton);
        QTest::mouseClick(fiche.BoutonAjouter, Qt::LeftButton);
        // Added rows carry no amount: once row 0 is set to 10 the remainder is 90, so rows 1 and 2
        // add up to nothing.
        QCOMPARE(fiche.NombreLignes(), 3);
        QCOMPARE(fiche.EcheanceLigne(1)->Data.DateEcheance.toSqlText(), QStringLiteral("2026-03-03"));
        QCOMPARE(fiche.EcheanceLigne(2)->Data.DateEcheance.toSqlText(), QStringLiteral("2026-04-03"));
        // New rows take the initial type and the document's payment mode.
        QCOMPARE(fiche.EcheanceLigne(2)->Data.TypeEcheance, int(EcheanceInitiale));
        QCOMPARE(fiche.EcheanceLigne(2)->Data.REF_ModeReglement, qint64(f->Data.REF_ModeReglement));

        // The space in "1 0.00" is dropped when the amount is parsed, giving 10.
        saisir(*fiche.Grille, 0, TFicheDetailEcheancier::ColMontant, QStringLiteral("1 0.00"));
        QCOMPARE(fiche.EcheanceLigne(0)->Data.Montant, M(QStringLiteral("10")));
        QCOMPARE(fiche.MontantResteARepartir(), M(QStringLiteral("90")));
        QCOMPARE(fiche.ResteARepartir->styleSheet(), QStringLiteral("color: #800000;"));
        saisir(*fiche.Grille, 1, TFicheDetailEcheancier::ColDate, QDate(2026, 3, 10));
        QCOMPARE(fiche.EcheanceLigne(1)->Data.DateEcheance.toSqlText(), QStringLiteral("2026-03-10"));

        // Refused while something remains to spread.
        m->attendre(mrOk, QStringLiteral("Vous devez répartir la totalité du montant de la facture"));
        // With 90 still to spread, Valider shows the "Répartition" message and the dialog is not
        // accepted.
        QTest::mouseClick(fiche.BoutonValider, Qt::LeftButton);
        QCOMPARE(m->affichees().back().titre, QStringLiteral("Répartition"));
        QCOMPARE(fiche.result(), int(QDialog::Rejected));

        for (int l = 0; l < 3; ++l)
            cocher(*fiche.Grille, l, TFicheDetailEcheancier::ColSel);
        // Splitting 100 over the three ticked rows gives 33.33 to each of the first two and the
        // leftover to the last: 100 - 2 × 33.33 = 33.34. The whole net amount is spread, not just
        // the 90 that remained.
        QTest::mouseClick(fiche.BoutonRepartir, Qt::LeftButton);
        QCOMPARE((QStringList{fiche.EcheanceLigne(0)->Data.Montant.toSqlText(), fiche.EcheanceLigne(1)->Data.Montant.toSqlText(),
                              fiche.EcheanceLigne(2)->Data.Montant.toSqlText()}),
                 (QStringList{"33.33", "33.33", "33.34"}));
        QCOMPARE(fiche.MontantResteARepartir(), Currency());
        QTest::mouseClick(fiche.BoutonValider, Qt::LeftButton);
        QCOMPARE(fiche.result(), int(QDialog::Accepted));

        // Until applied, the document is as it was.
        QCOMPARE(montants(f->EcheancesInitiales), QStringList{"100"});
        // Appliquer copies the dialog's rows into the document; nothing reaches the store until
        // the save below.
        fiche.Appliquer();
        QCOMPARE(montants(f->EcheancesInitiales), (QStringList{"33.33", "33.33", "33.34"}));
        QVERIFY(f->Sauvegarder());
        QCOMPARE(DataMod().ValeurUnique(ClauseSQL("select group_concat(Montant) from ECHEANCE where TypeEcheance = 1")).toString(),
                 QStringLiteral("33.33,33.33,33.34"));
        m.verifierConsommes();
    }

    // Neither the first row nor the last remaining one can go; a stored row removed is
    // deleted at the next save.
    void supprimer()
    {
        MessagesDeTest m;
        auto f = DocumentSansTVA(TypeFactureNormale, EtatBrouillon, QStringLiteral("90"), J(2026, 1, 31));
        // Three stored rows of 30 each make up the 90 total.
        for (int i = 0; i < 3; ++i) {
            auto e = std::make_unique<TEcheance>();
            e->Data.TypeEcheance = EcheanceInitiale;
            e->Data.Montant = M(QStringLiteral("30"));
            e->Data.DateEcheance = J(2026, 2 + i, 1);
            f->AddEcheanceInitiale(std::move(e));
        }
        QVERIFY(f->Sauvegarder());
        // The id of the row about to be removed, so the test can check that the save deletes it
        // from the table.
        const qint64 idDeuxieme = f->EcheancesInitiales[1]->Data.Id;
        TFicheDetailEcheancier fiche;
        fiche.Afficher(*f, true);
        SelectionnerLigne(*fiche.Grille, 0);
        QTest::mouseClick(fiche.BoutonSupprimer, Qt::LeftButton); // the first row: no question
        QCOMPARE(fiche.NombreLignes(), 3);
        // Removing any later row asks for confirmation first; answering No keeps the row.
        SelectionnerLigne(*fiche.Grille, 1);
        const QString question = QStringLiteral("Etes-vous sûr de vouloir supprimer la ligne sélectionnée ?");
        m->attendre(mrNon, question);
        QTest::mouseClick(fiche.BoutonSupprimer, Qt::LeftButton);
        QCOMPARE(fiche.NombreLignes(), 3);
        m->attendre(mrOui, question);
        QTest::mouseClick(fiche.BoutonSupprimer, Qt::LeftButton);
        // After Yes the row goes and a message titled "Suppression" follows.
        QCOMPARE(m->affichees().back().titre, QStringLiteral("Suppression"));
        QCOMPARE(fiche.NombreLignes(), 2);
        // Removing one 30 row of the 90 total leaves 30 to spread.
        QCOMPARE(fiche.MontantResteARepartir(), M(QStringLiteral("30")));
        // The removal is also written to the journal.
        QVERIFY(TexteJournal().contains(QStringLiteral("#####ECHEANCE - DetailEcheancier.SupprimerLigne#####")));
        // Row 1 now holds what was the third row.
        SelectionnerLigne(*fiche.Grille, 1);
        m->attendre(mrOui, question);
        QTest::mouseClick(fiche.BoutonSupprimer, Qt::LeftButton);
        QCOMPARE(fiche.NombreLignes(), 1);
        QTest::mouseClick(fiche.BoutonSupprimer, Qt::LeftButton); // the last one stays
        QCOMPARE(fiche.NombreLignes(), 1);

        fiche.Appliquer();
        QCOMPARE(f->EcheancesInitiales.size(), size_t(1));
        // The two removed stored rows wait in EcheancesASupprimer until the next save deletes
        // them.
        QCOMPARE(f->EcheancesASupprimer.size(), size_t(2));
        QVERIFY(f->Sauvegarder()); // the check brings the remaining row to the total
        QCOMPARE(DataMod().ValeurUnique(ClauseSQL("select group_concat(Montant) from ECHEANCE where TypeEcheance = 1")).toString(),
                 QStringLiteral("90.0"));
        QCOMPARE(DataMod().ValeurUnique(ClauseSQL(QStringLiteral("select count(*) from ECHEANCE where Id = %1").arg(idDeuxieme))).toInt(), 0);
        m.verifierConsommes();
    }

    void lectureSeule()
    {
        MessagesDeTest m;
        auto f = DocumentSansTVA(TypeFactureNormale, EtatBrouillon, QStringLiteral("90"), J(2026, 1, 31));
        QVERIFY(f->Sauvegarder());
        TFicheDetailEcheancier fiche;
        fiche.Afficher(*f, false);
        // The window is shown because isVisible is false for every child of a hidden window, which
        // would make the checks below pass whatever Afficher did.
        fiche.show();
        QVERIFY(fiche.Grille->vue().isColumnHidden(TFicheDetailEcheancier::ColSel));
        for (QWidget *w : std::initializer_list<QWidget *>{fiche.BoutonAjouter, fiche.BoutonSupprimer, fiche.BoutonRepartir,
                                                           fiche.BoutonValider, fiche.NetAPayer, fiche.ResteARepartir})
            QVERIFY(!w->isVisible());
        const QModelIndex montant = fiche.Grille->modele().index(0, TFicheDetailEcheancier::ColMontant);
        // In read-only mode the amount cell still shows its value but cannot be edited.
        QVERIFY(!(fiche.Grille->modele().flags(montant) & Qt::ItemIsEditable));
        QCOMPARE(fiche.Grille->modele().texte(0, TFicheDetailEcheancier::ColMontant), MontantTexte(M(QStringLiteral("90"))));
    }

    // Through the modal call: Annuler leaves the document alone, Valider replaces the rows.
    void saisirEcheancier()
    {
        MessagesDeTest m;
        auto f = DocumentSansTVA(TypeFactureNormale, EtatBrouillon, QStringLiteral("90"), J(2026, 1, 31));
        QVERIFY(f->Sauvegarder());
        // SaisirEcheancier blocks in a modal dialog, so the gestures are queued on a zero timer
        // that fires inside that dialog's loop.
        QTimer::singleShot(0, [] {
            auto *fiche = qobject_cast<TFicheDetailEcheancier *>(QApplication::activeModalWidget());
            QVERIFY(fiche);
            fiche->AjouterLigne();
            QTest::mouseClick(fiche->BoutonAnnuler, Qt::LeftButton);
        });
        // Annuler makes SaisirEcheancier return false and leaves the document's single row as it
        // was.
        QVERIFY(!SaisirEcheancier(*f, true));
        QCOMPARE(f->EcheancesInitiales.size(), size_t(1));
        QTimer::singleShot(0, [] {
            auto *fiche = qobject_cast<TFicheDetailEcheancier *>(QApplication::activeModalWidget());
            QVERIFY(fiche);
            fiche->AjouterLigne();
            QTest::mouseClick(fiche->BoutonValider, Qt::LeftButton);
        });
        QVERIFY(SaisirEcheancier(*f, true));
        // The added row keeps its zero amount; 90 + 0 still matches the total, so Valider is
        // accepted and the rows replace the document's own.
        QCOMPARE(montants(f->EcheancesInitiales), (QStringList{"90", "0"}));
    }

    void acomptes()
    {
        MessagesDeTest m;
        // A quote of 1000 with two deposit dues of 100, the first settled and the second open,
        // which together make the 200 deposit set below.
        auto f = DocumentSansTVA(TypeDevis, EtatBrouillon, QStringLiteral("1000"), J(2026, 1, 31));
        for (bool reglee : {true, false}) {
            auto e = std::make_unique<TEcheance>();
            e->Data.TypeEcheance = EcheanceAcompteDevis;
            e->Data.Montant = M(QStringLiteral("100"));
            e->Data.EcheanceReglee = reglee;
            e->Data.DateEcheance = J(2026, 1, 31);
            f->AddEcheanceAcompte(std::move(e));
        }
        f->Data.AcompteMontant = M(QStringLiteral("200"));
        QVERIFY(f->Sauvegarder());
        const qint64 idOuvert = f->EcheancesAcomptes[1]->Data.Id;

        TFicheDetailAcompte fiche;
        fiche.Afficher(*f, true);
        QCOMPARE(fiche.windowTitle(), QStringLiteral("Détail des acomptes"));
        TModeleGrille &g = fiche.Grille->modele();
        QCOMPARE(g.texte(0, TFicheDetailAcompte::ColNumero), QStringLiteral("D00001"));
        QVERIFY(g.estCochee(0, TFicheDetailAcompte::ColRegle));
        // A settled row's amount is locked and drawn in its own colour, while the open row stays
        // editable.
        QVERIFY(!(g.flags(g.index(0, TFicheDetailAcompte::ColMontant)) & Qt::ItemIsEditable));
        QVERIFY(g.data(g.index(0, TFicheDetailAcompte::ColMontant), Qt::ForegroundRole).isValid());
        QVERIFY(g.flags(g.index(1, TFicheDetailAcompte::ColMontant)) & Qt::ItemIsEditable);

        SelectionnerLigne(*fiche.Grille, 0);
        m->attendre(mrOk, QStringLiteral("L'écheance sélectionnée a été réglée, elle ne peut pas être supprimée."));
        // A settled deposit cannot be removed: an "Erreur" message is shown and the row count
        // stays at 2.
        QTest::mouseClick(fiche.BoutonSupprimer, Qt::LeftButton);
        QCOMPARE(m->affichees().back().titre, QStringLiteral("Erreur"));
        QCOMPARE(fiche.NombreLignes(), 2);
        SelectionnerLigne(*fiche.Grille, 1);
        m->attendre(mrOui, QStringLiteral("Etes-vous sûr de vouloir supprimer la ligne sélectionnée ?"));
        QTest::mouseClick(fiche.BoutonSupprimer, Qt::LeftButton);
        QCOMPARE(fiche.NombreLignes(), 1);
        QVERIFY(TexteJournal().contains(QStringLiteral("#####ECHEANCE - DetailAcompte.SupprimerLigne#####")));

        QTest::mouseClick(fiche.BoutonAjouter, Qt::LeftButton);
        QCOMPARE(fiche.NombreLignes(), 2);
        QCOMPARE(fiche.EcheanceLigne(1)->Data.TypeEcheance, int(EcheanceAcompteDevis)); // a quote in progress
        // The new row's date comes out at 2026-03-03, as the added rows did in repartirEtValider.
        QCOMPARE(fiche.EcheanceLigne(1)->Data.DateEcheance.toSqlText(), QStringLiteral("2026-03-03"));
        saisir(*fiche.Grille, 1, TFicheDetailAcompte::ColMontant, QStringLiteral("150"));
        QTest::mouseClick(fiche.BoutonValider, Qt::LeftButton);
        QCOMPARE(fiche.result(), int(QDialog::Accepted));
        // Besides the rows, Appliquer sets the deposit amount to their sum, 100 + 150 = 250, sets
        // AcompteMode to 0 and ticks the deposit.
        fiche.Appliquer();
        QCOMPARE(montants(f->EcheancesAcomptes), (QStringList{"100", "150"}));
        QCOMPARE(f->Data.AcompteMontant, M(QStringLiteral("250")));
        QCOMPARE(f->Data.AcompteMode, 0);
        QVERIFY(f->Data.AcompteCoche);
        QVERIFY(f->Sauvegarder());
        // The save deletes the open deposit that was removed in the dialog.
        QCOMPARE(DataMod().ValeurUnique(ClauseSQL(QStringLiteral("select count(*) from ECHEANCE where Id = %1").arg(idOuvert))).toInt(), 0);
        QCOMPARE(DataMod().ValeurUnique(ClauseSQL("select group_concat(Montant) from ECHEANCE where TypeEcheance = 0")).toString(),
                 QStringLiteral("100.0,150.0"));
        m.verifierConsommes();
    }

private:
    std::unique_ptr<DossierCompletDeTest> m_dossier;
};

QTEST_MAIN(TstFicheDetailEcheancier)
#include "tst_fichedetailecheancier.moc"
