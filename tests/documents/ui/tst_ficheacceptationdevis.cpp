/*
 * Exercises the quote acceptance dialog, both on its own and as opened by AccepterDevis on a
 * stored quote. Because AccepterDevis blocks in a modal dialog, each scenario first queues its
 * user gestures through surFiche, then makes the call. It then reloads the quote from the store to
 * check its state, its deposit due dates and its deposit invoices. init gives every test a fresh
 * test dossier and the window-based document editor, and cleanup puts back the editor that was
 * installed before. The date and the French locale are fixed once so that amounts and texts come
 * out predictably.
 */
#include "Fixtures.h"

#include "common/Horloge.h"
#include "documents/EditeurDocuments.h"
#include "documents/Facture.h"
#include "documents/ui/FicheAcceptationDevis.h"
#include "documents/ui/FicheSaisieFacture.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

// Runs `geste` on the acceptance dialog once it is open (it is modal).
void surFiche(std::function<void(TFicheAcceptationDevis &)> geste)
{
    // A zero-delay timer fires only once an event loop runs, here the modal dialog's own loop
    // started by the call that follows surFiche, so the gesture must be queued before that call.
    QTimer::singleShot(0, [geste] {
        // If no modal widget is open or it is another kind of dialog, the cast gives null and the
        // check fails instead of the gesture running.
        auto *fiche = qobject_cast<TFicheAcceptationDevis *>(QApplication::activeModalWidget());
        QVERIFY(fiche);
        geste(*fiche);
    });
}

// A stored quote of 100.00 excluding VAT at 20 %, with a deposit of 36.00 asked.
std::unique_ptr<TFacture> devis()
{
    auto f = std::make_unique<TFacture>();
    f->Initialiser(TypeDevis, nullptr);
    f->Data.Nom = QStringLiteral("Durand");
    f->Data.AcompteMode = 0;
    f->Data.AcompteMontant = Currency::fromUnits(36);
    f->Data.AcompteCoche = true;
    auto l = TLigneFacture::Creer(LigneLibre);
    l->Data.Libelle = QStringLiteral("Prestation");
    l->Data.PrixUnitaire = Currency::fromUnits(100);
    // Line amounts are computed before the line is added, so the quote carries its 100.00 when it
    // is saved.
    l->CalculerMontants();
    f->addLigneFacture(std::move(l));
    if (!f->Sauvegarder())
        return nullptr;
    // The quote is read back from the store so each test starts from what was saved, not from the
    // object built above.
    return RecupererFacture(f->Data.Id);
}

} // namespace

class TstFicheAcceptationDevis : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A fixed today keeps the dates the code computes stable; cleanupTestCase clears it again
        // with an invalid date.
        DefinirAujourdhui(QDate(2026, 3, 10));
        // The expected strings rely on French formatting: comma decimals and, for 1234.5, a narrow
        // no-break space between thousands.
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    }
    void cleanupTestCase() { DefinirAujourdhui(QDate()); }

    void init()
    {
        m_dossier = std::make_unique<DossierCompletDeTest>();
        QVERIFY(m_dossier->valide());
        // The previous editor is kept so cleanup can put it back; cleanup restores it before
        // dropping the dossier, the reverse of this setup order.
        m_avant = installerEditeurDocuments(std::make_unique<EditeurDocumentsFenetres>());
    }
    void cleanup()
    {
        installerEditeurDocuments(std::move(m_avant));
        m_dossier.reset();
    }

    void presentation()
    {
        TFicheAcceptationDevis fiche(Currency::fromDouble(1234.5));
        QCOMPARE(fiche.windowTitle(), QStringLiteral("Acceptation du devis"));
        QCOMPARE(fiche.Avertissement->text(), QStringLiteral("Attention ! Veuillez confirmer l'acompte reçu \navant d'accepter le devis"));
        QCOMPARE(fiche.Montant->text(), QStringLiteral("1\u202f234,50"));
        QVERIFY(fiche.Montant->isReadOnly());
        // The settle box starts ticked, which is why valideSansReglement clicks it once to untick
        // it.
        QVERIFY(fiche.Regler->isChecked());
        QVERIFY(fiche.Regler->text().startsWith(QStringLiteral("Régler automatiquement l'acompte")));
    }

    // Confirmed with the box ticked: the deposit is settled and its deposit invoice issued.
    void valideAvecReglement()
    {
        MessagesDeTest m;
        // Accepting with settlement asks "Voulez-vous la visualiser ?"; answering No keeps the
        // test from going further, and verifierConsommes checks at the end that this answer was
        // used.
        m->attendre(mrNon, QStringLiteral("Voulez-vous la visualiser ?"));
        auto d = devis();
        QString montant;
        surFiche([&montant](TFicheAcceptationDevis &fiche) {
            montant = fiche.Montant->text();
            QTest::mouseClick(fiche.BoutonValider, Qt::LeftButton);
        });
        QVERIFY(d->AccepterDevis());
        // The dialog shows the quote's deposit, 36 from devis(), not its 100.00 total.
        QCOMPARE(montant, QStringLiteral("36,00"));
        auto relu = RecupererFacture(d->Data.Id);
        relu->RecupererEcheances();
        QCOMPARE(relu->Data.Etat, int(EtatValide));
        QVERIFY(relu->EcheancesAcomptes.front()->Data.EcheanceReglee);
        // Settling the single deposit due yields exactly one deposit invoice.
        QCOMPARE(relu->FactureAcomptes.size(), size_t(1));
        m.verifierConsommes();
    }

    // The box unticked: accepted, the deposit stays due.
    void valideSansReglement()
    {
        MessagesDeTest m;
        auto d = devis();
        surFiche([](TFicheAcceptationDevis &fiche) {
            QTest::mouseClick(fiche.Regler, Qt::LeftButton);
            QTest::mouseClick(fiche.BoutonValider, Qt::LeftButton);
        });
        QVERIFY(d->AccepterDevis());
        auto relu = RecupererFacture(d->Data.Id);
        relu->RecupererEcheances();
        QCOMPARE(relu->Data.Etat, int(EtatValide));
        QCOMPARE(relu->EcheancesAcomptes.size(), size_t(1));
        QVERIFY(!relu->EcheancesAcomptes.front()->Data.EcheanceReglee);
        // Acceptance turns the quote's deposit due into an ordinary deposit due even when it stays
        // unsettled; abandon shows the type it has before.
        QCOMPARE(relu->EcheancesAcomptes.front()->Data.TypeEcheance, int(EcheanceAcompte));
        QVERIFY(relu->FactureAcomptes.empty());
    }

    // Escape or "Annuler" abandons the acceptance: nothing is saved.
    void abandon_data()
    {
        QTest::addColumn<bool>("echap");
        QTest::newRow("Annuler") << false;
        QTest::newRow("Echap") << true;
    }

    void abandon()
    {
        QFETCH(bool, echap);
        MessagesDeTest m;
        auto d = devis();
        surFiche([echap](TFicheAcceptationDevis &fiche) {
            // Escape on the dialog and the Annuler button must both make AccepterDevis return
            // false.
            if (echap)
                QTest::keyClick(&fiche, Qt::Key_Escape);
            else
                QTest::mouseClick(fiche.BoutonAnnuler, Qt::LeftButton);
        });
        QVERIFY(!d->AccepterDevis());
        auto relu = RecupererFacture(d->Data.Id);
        relu->RecupererEcheances();
        QCOMPARE(relu->Data.Etat, int(EtatBrouillon));
        // The deposit due keeps its quote type, so no part of the acceptance reached the store.
        QCOMPARE(relu->EcheancesAcomptes.front()->Data.TypeEcheance, int(EcheanceAcompteDevis));
    }

private:
    std::unique_ptr<DossierCompletDeTest> m_dossier;
    std::unique_ptr<EditeurDocuments> m_avant;
};

QTEST_MAIN(TstFicheAcceptationDevis)
#include "tst_ficheacceptationdevis.moc"
