/*
 * Exercises, with Qt Test, the life of quotes, invoices, deposit invoices and credit notes: state
 * transitions, numbering, initialisation, quote acceptance and invoicing, credit notes,
 * duplication, cancellation, deletion and correction. init builds a fresh CycleDeTest before every
 * test function and every data row, so all counters restart and numbers such as F00001 or D00001
 * can be asserted directly. Documents are built, reread and inspected through the DocumentsDeTest
 * helpers (brouillon, valide, relire, reglerTout, etat, compte). Before any call that raises a
 * dialog, the test queues the reply for that box on the scripted messages. Each test then closes
 * with verifierConsommes. Several tests cast the installed document editor to EditeurDeTest to set
 * or read its fields, and two swap in their own editor and then put the previous one back.
 */
#include "DocumentsDeTest.h"
#include "Fixtures.h"

#include "common/Horloge.h"
#include "company/Entreprise.h"
#include "company/ListesReference.h"
#include "company/Numerotation.h"
#include "documents/EditeurDocuments.h"
#include "documents/Evenement.h"
#include "documents/Facture.h"

#include <QTest>

using namespace DocumentsDeTest;

namespace {

// Scenarios of the state table: how the document under test is made.
enum Depart {
    // Each value is one starting point handled by preparer; the transitions table pairs it with
    // the numeric state that etat must report before the event.
    DevisEnCours,
    DevisAccepte,
    DevisFacture,
    DevisAnnule,
    FactureBrouillon,
    FactureAcompteBrouillon,
    AvoirBrouillon,
    FactureValidee,
    FactureReglee,
    FactureAnnuleeParAvoir,
};

// Actions that transitions applies to the prepared document. Refuser, Annuler and Restaurer all go
// through TFacture::AnnulerDevis and differ only in the question text expected for the starting
// state.
enum Evenement { Accepter, Refuser, Annuler, Restaurer, Facturer, Valider, ReglerTout, Deregler, Crediter, SupprimerAvoir };

} // namespace

// Registering both enums as metatypes is what lets QTest::addColumn and QFETCH carry them as
// column types in the data tables.
Q_DECLARE_METATYPE(Depart)
Q_DECLARE_METATYPE(Evenement)

class TstCycleFacture : public QObject
{
    Q_OBJECT

    // The document a scenario starts from, stored; its credit note for the last one.
    qint64 preparer(Depart depart, qint64 &avoir)
    {
        // Cleared first so that every scenario other than FactureAnnuleeParAvoir hands back 0 for
        // the credit note.
        avoir = 0;
        // Any failed step returns 0, which the caller rejects with QVERIFY(id > 0) before it
        // compares states.
        switch (depart) {
        case DevisEnCours: return brouillon(TypeDevis)->Data.Id;
        case DevisAccepte:
        case DevisFacture:
        case DevisAnnule: {
            // The three derived quote scenarios all start by accepting a draft. An invoiced or
            // cancelled quote is reached from the accepted one, not from the draft.
            auto d = brouillon(TypeDevis);
            if (!d->AccepterDevis())
                return 0;
            if (depart == DevisFacture) {
                // The confirmation reply is queued before FacturerDevis, because the box is raised
                // during that call. A fragment of the question text is enough to match it.
                m->attendre(mrOui, QStringLiteral("sur la base du devis"));
                if (!d->FacturerDevis())
                    return 0;
            }
            if (depart == DevisAnnule) {
                m->attendre(mrOui, QStringLiteral("annuler le devis"));
                // AnnulerDevis takes a list of quotes, so a single quote is passed as a
                // one-element list.
                if (!TFacture::AnnulerDevis({d.get()}))
                    return 0;
            }
            return d->Data.Id;
        }
        case FactureBrouillon: return brouillon(TypeFactureNormale)->Data.Id;
        case FactureAcompteBrouillon: return brouillon(TypeFactureAcompte)->Data.Id;
        // A credit note is built with a negative amount (-100), as everywhere else in these tests.
        case AvoirBrouillon: return brouillon(TypeAvoir, -100)->Data.Id;
        case FactureValidee: return valide(TypeFactureNormale)->Data.Id;
        case FactureReglee:
        case FactureAnnuleeParAvoir: {
            const qint64 id = valide(TypeFactureNormale)->Data.Id;
            // The invoice is settled before any credit note is made, so crediting it asks no
            // question about remaining instalments.
            reglerTout(id);
            if (depart == FactureAnnuleeParAvoir) {
                // The document is reread after settlement so that CreerFactureAvoir works on the
                // stored, settled state rather than on the validated copy returned by valide.
                auto f = relire(id);
                auto a = f->CreerFactureAvoir();
                if (!a)
                    return 0;
                // The credit note's id is returned through the out parameter; SupprimerAvoir in
                // transitions needs it.
                avoir = a->Data.Id;
            }
            return id;
        }
        }
        // Reached only for a value outside the enum; the 0 makes the test fail on QVERIFY(id > 0).
        return 0;
    }

private slots:
    void initTestCase()
    {
        // A fixed day for "today" keeps the issue and validity dates checked in initialiser
        // reproducible. French locale matches the French texts compared throughout.
        DefinirAujourdhui(QDate(2026, 3, 10));
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    }
    // Passes an empty QDate back to DefinirAujourdhui at the end of the run.
    void cleanupTestCase() { DefinirAujourdhui(QDate()); }

    void init()
    {
        // A new dossier for every test and every data row, so numbering always starts at 00001 and
        // rows cannot see each other's documents.
        m_cycle = std::make_unique<CycleDeTest>();
        // The run stops here if the test dossier could not be set up.
        QVERIFY(m_cycle->dossier.valide());
        // m points into m_cycle->messages and is valid only while m_cycle lives.
        m = &*m_cycle->messages;
    }
    void cleanup()
    {
        // m is cleared before the cycle is destroyed so it never points at freed messages.
        m = nullptr;
        m_cycle.reset();
    }

    // Every transition of the life of a document, from a stored document in the
    // starting state to the state the dossier holds afterwards.
    void transitions_data()
    {
        // Columns: scenario to build, expected state code before the event, event, expected state
        // code afterwards. The codes are compared as plain ints with etat.
        QTest::addColumn<Depart>("depart");
        QTest::addColumn<int>("etatDepart");
        QTest::addColumn<Evenement>("evenement");
        QTest::addColumn<int>("etatArrivee");
        // Each row is one edge of the state table. For example, "facture réglée créditée en
        // entier" starts from a settled invoice with state code 4 and expects code 8 once
        // CreerFactureAvoir has run.
        QTest::newRow("devis accepté") << DevisEnCours << 1 << Accepter << 2;
        QTest::newRow("devis refusé") << DevisEnCours << 1 << Refuser << 8;
        QTest::newRow("devis accepté annulé") << DevisAccepte << 2 << Annuler << 8;
        QTest::newRow("devis facturé annulé") << DevisFacture << 4 << Annuler << 8;
        QTest::newRow("devis restauré") << DevisAnnule << 8 << Restaurer << 1;
        QTest::newRow("devis facturé") << DevisAccepte << 2 << Facturer << 4;
        QTest::newRow("devis en cours facturé") << DevisEnCours << 1 << Facturer << 4;
        QTest::newRow("facture validée") << FactureBrouillon << 1 << Valider << 2;
        QTest::newRow("facture d'acompte validée") << FactureAcompteBrouillon << 1 << Valider << 2;
        QTest::newRow("avoir validé") << AvoirBrouillon << 1 << Valider << 2;
        QTest::newRow("facture réglée") << FactureValidee << 2 << ReglerTout << 4;
        QTest::newRow("facture de nouveau due") << FactureReglee << 4 << Deregler << 2;
        QTest::newRow("facture réglée créditée en entier") << FactureReglee << 4 << Crediter << 8;
        QTest::newRow("avoir supprimé") << FactureAnnuleeParAvoir << 8 << SupprimerAvoir << 4;
    }

    // Builds the starting document, checks its state, rereads it, applies the event with any
    // confirmation reply queued first, then compares the stored state.
    void transitions()
    {
        QFETCH(Depart, depart);
        QFETCH(int, etatDepart);
        QFETCH(Evenement, evenement);
        QFETCH(int, etatArrivee);
        qint64 avoir = 0;
        const qint64 id = preparer(depart, avoir);
        QVERIFY(id > 0);
        // Checking the starting state first means a wrong preparer is reported on its own, not as
        // a failed transition.
        QCOMPARE(etat(id), etatDepart);
        // The event is applied to a freshly read copy, so it sees only what preparer stored.
        auto f = relire(id);
        switch (evenement) {
        case Accepter: QVERIFY(f->AccepterDevis()); break;
        case Refuser:
            // Refusing, cancelling and restoring all call AnnulerDevis; only the expected question
            // changes with the quote's current state.
            m->attendre(mrOui, QStringLiteral("Etes-vous sûr de vouloir refuser le devis sélectionné ?"));
            QVERIFY(TFacture::AnnulerDevis({f.get()}));
            break;
        case Annuler:
            m->attendre(mrOui, QStringLiteral("Etes-vous sûr de vouloir annuler le devis sélectionné ?"));
            QVERIFY(TFacture::AnnulerDevis({f.get()}));
            break;
        case Restaurer:
            m->attendre(mrOui, QStringLiteral("Etes-vous sûr de vouloir restaurer le devis sélectionné ?"));
            QVERIFY(TFacture::AnnulerDevis({f.get()}));
            break;
        case Facturer:
            // The full text names D00001 because the dossier is new and this quote is the first
            // one numbered in it.
            m->attendre(mrOui, QStringLiteral("Attention vous allez créer une facture sur la base du devis n° D00001.\r\rEtes-vous sûr ?"));
            QVERIFY(f->FacturerDevis());
            break;
        case Valider: QVERIFY(f->Valider(true)); break;
        case ReglerTout: reglerTout(id); break;
        // Calling Regler with false on the first regular instalment unsettles it, which brings the
        // invoice from settled back to due.
        case Deregler: QVERIFY(f->EcheancesNormales.front()->Regler(false, true, false, TDateTime())); break;
        case Crediter: QVERIFY(f->CreerFactureAvoir()); break;
        case SupprimerAvoir: {
            // Uses the credit note id filled in by preparer. The state is then checked on the
            // invoice, which returns to settled once its credit note is gone.
            auto a = relire(avoir);
            m->attendre(mrOui, QStringLiteral("Etes-vous sûr de vouloir supprimer la ligne sélectionnée ?"));
            QVERIFY(a->SupprimerDepuisListe(false));
            break;
        }
        }
        // The state is read back from the dossier, not from f, so the transition must have been
        // stored.
        QCOMPARE(etat(id), etatArrivee);
        // The test ends with verifierConsommes on the scripted messages.
        m_cycle->messages.verifierConsommes();
    }

    // Draft numbers, final numbers, the families sharing a sequence, and the
    // numbering question.
    void compteursEtFamilles()
    {
        // Two drafts take consecutive draft numbers, BR00001 then BR00002. The draft counter is
        // the DernierNumAcompte field, as the next checks show.
        auto b1 = brouillon(TypeFactureNormale);
        auto b2 = brouillon(TypeFactureNormale);
        QCOMPARE(b1->Data.Numero, QStringLiteral("BR00001"));
        QCOMPARE(b2->Data.Numero, QStringLiteral("BR00002"));
        QCOMPARE(Entreprise().Data.DernierNumAcompte, QStringLiteral("BR00002"));
        QCOMPARE(Entreprise().Data.DernierNumFacture, QStringLiteral("F00000"));

        // Validating in reverse order shows that final numbers follow validation order: b2 gets
        // F00001 and b1 gets F00002.
        QVERIFY(b2->Valider(true));
        QVERIFY(b1->Valider(true));
        QCOMPARE(relire(b2->Data.Id)->Data.Numero, QStringLiteral("F00001"));
        QCOMPARE(relire(b1->Data.Id)->Data.Numero, QStringLiteral("F00002"));
        QCOMPARE(Entreprise().Data.DernierNumFacture, QStringLiteral("F00002"));
        // The draft counter never moves back.
        QCOMPARE(Entreprise().Data.DernierNumAcompte, QStringLiteral("BR00002"));

        // A deposit invoice takes its number in the invoice sequence.
        auto acompte = brouillon(TypeFactureAcompte);
        // The draft of a deposit invoice is shown with the next invoice number, F00003, while
        // DernierNumFacture stays at F00002.
        QCOMPARE(acompte->Data.Numero, QStringLiteral("F00003"));
        // A draft offers its number to the draft counter only: the invoice counter moves
        // when it is validated.
        QCOMPARE(Entreprise().Data.DernierNumFacture, QStringLiteral("F00002"));
        // Quotes and credit notes have their own counters; uniqueness is per family.
        QCOMPARE(brouillon(TypeDevis)->Data.Numero, QStringLiteral("D00001"));
        // The AV sequence is shared by both credit-note types: 10 is passed as -10, and TypeAvoir
        // then TypeAvoirAcompte get AV00001 and AV00002.
        QCOMPARE(brouillon(TypeAvoir, -10)->Data.Numero, QStringLiteral("AV00001"));
        QCOMPARE(brouillon(TypeAvoirAcompte, -10)->Data.Numero, QStringLiteral("AV00002"));
        // An unsaved credit note is used only to probe VerifierNumero against the numbers already
        // stored.
        auto avoir = std::make_unique<TFacture>();
        avoir->Data.TypeFacture = TypeAvoir;
        avoir->Data.Numero = QStringLiteral("F00001");
        // F00001 belongs to the invoice family, so a credit note may carry it. Uniqueness is only
        // checked within its own family.
        QVERIFY(avoir->VerifierNumero(false));
        avoir->Data.Numero = QStringLiteral("AV00002");
        // AV00002 is taken. With false the check only reports the clash; with true it moves the
        // number on to AV00003.
        QVERIFY(!avoir->VerifierNumero(false));
        QVERIFY(avoir->VerifierNumero(true));
        QCOMPARE(avoir->Data.Numero, QStringLiteral("AV00003"));

        // The counter was put back by hand: the next number is taken. Yes increments and
        // stores the counter; No leaves the draft as it was.
        Entreprise().Data.DernierNumFacture = QStringLiteral("F00001");
        // The counter now says F00001, so validation first proposes F00002, which b1 already has.
        auto b3 = brouillon(TypeFactureNormale);
        m->attendre(mrNon, QStringLiteral("Une facture portant le numéro F00002 existe déjà, voulez-vous incrémenter le numéro de facture ?"));
        // Answering No aborts the validation. The draft keeps BR00003 and stays a draft.
        QVERIFY(!b3->Valider(true));
        QCOMPARE(relire(b3->Data.Id)->Data.Numero, QStringLiteral("BR00003"));
        QCOMPARE(etat(b3->Data.Id), int(EtatBrouillon));
        // Answering Yes walks past F00002 and F00003 (held by the deposit draft) and lands on
        // F00004, which the counter then stores.
        m->attendre(mrOui, QStringLiteral("F00002 existe déjà"));
        QVERIFY(b3->Valider(true));
        QCOMPARE(relire(b3->Data.Id)->Data.Numero, QStringLiteral("F00004"));
        QCOMPARE(Entreprise().Data.DernierNumFacture, QStringLiteral("F00004"));
        // The question answered above is shown under the caption "Erreur de numérotation".
        QCOMPARE(m->affichees().last().titre, QStringLiteral("Erreur de numérotation"));

        // A number without digits cannot count up: the check gives up after the error.
        auto sansChiffre = brouillon(TypeDevis);
        // A second, unsaved quote reuses the stored number "DEVIS". It has no digits to increment,
        // so the number cannot be regenerated.
        auto autre = std::make_unique<TFacture>();
        autre->Data.TypeFacture = TypeDevis;
        autre->Data.Numero = sansChiffre->Data.Numero = QStringLiteral("DEVIS");
        QVERIFY(sansChiffre->Sauvegarder());
        // Answered Ok, the error box closes and VerifierNumero(true) returns false instead of
        // retrying.
        m->attendre(mrOk, QStringLiteral("n'as pas réussi à créer un nouveau numéro"));
        QVERIFY(!autre->VerifierNumero(true));
        m_cycle->messages.verifierConsommes();
    }

    // A blank or derived document of each type: number, dates, signs and texts.
    void initialiser()
    {
        // With a default deposit of 30, a new quote gets AcompteMode 1 with amount 30. The default
        // is reset to 0 right after, so later documents in this test get no deposit.
        Entreprise().Data.AcompteDefaut = 30;
        TFacture devis;
        // Initialiser with no source document takes the next quote number and dates from the fixed
        // "today". The validity date is today plus the company's quote delay.
        devis.Initialiser(TypeDevis, nullptr);
        QCOMPARE(devis.Data.Numero, QStringLiteral("D00001"));
        QCOMPARE(devis.Data.DateEmission.toDate(), QDate(2026, 3, 10));
        QCOMPARE(devis.Data.DateValidite.toDate(), QDate(2026, 3, 10).addDays(Entreprise().RecupererDelaiDevis()));
        QCOMPARE(devis.Data.AcompteMode, 1);
        QCOMPARE(devis.Data.AcompteMontant, M("30"));
        QVERIFY(devis.Data.REF_ModeReglement > 0);
        Entreprise().Data.AcompteDefaut = 0;

        auto facture = valide(TypeFactureNormale);
        // Shipping, discount and the accounting lock are set only in memory, to see how
        // Initialiser treats them when deriving a credit note.
        facture->Data.FraisPort = M("15");
        facture->Data.RemiseMontant = M("5");
        facture->Data.VerrouCompta = true;
        TFacture avoir;
        // A credit note derived from a validated invoice: signs are reversed, so 100 HT becomes
        // -100 and 120 TTC becomes -120, and 15 and 5 become -15 and -5. The accounting lock, the
        // ids and the regular instalments are not carried over, and one initial instalment is
        // made.
        avoir.Initialiser(TypeAvoir, facture.get());
        QCOMPARE(avoir.Data.Numero, QStringLiteral("AV00001"));
        QCOMPARE(avoir.Data.Reference, QStringLiteral("Avoir sur la facture n° F00001."));
        QCOMPARE(avoir.Data.REF_FactureOrigine, facture->Data.Id);
        QCOMPARE(avoir.Data.Etat, int(EtatBrouillon));
        QVERIFY(!avoir.Data.VerrouCompta);
        QCOMPARE(avoir.Data.Id, qint64(0));
        QCOMPARE(avoir.LignesFacture.front()->Data.PrixUnitaire, M("-100"));
        QCOMPARE(avoir.LignesFacture.front()->Data.PrixTTC, M("-120"));
        QCOMPARE(avoir.LignesFacture.front()->Data.Id, qint64(0));
        QCOMPARE(avoir.Data.FraisPort, M("-15"));
        QCOMPARE(avoir.Data.RemiseMontant, M("-5"));
        QVERIFY(avoir.EcheancesNormales.empty());
        QCOMPARE(avoir.EcheancesInitiales.size(), size_t(1));

        // On a draft, no reference text.
        auto brouillonFacture = brouillon(TypeFactureNormale);
        TFacture avoirBrouillon;
        // The same derivation from a draft leaves Reference empty, since the source has no final
        // number to quote.
        avoirBrouillon.Initialiser(TypeAvoir, brouillonFacture.get());
        QVERIFY(avoirBrouillon.Data.Reference.isEmpty());

        // A duplicate: a new draft number, new lines, no deposit carried over.
        TFacture copie;
        // A duplicate of the validated invoice. Two draft numbers have already been handed out in
        // this test, so it takes BR00003. It carries no regular or deposit instalments, and every
        // initial instalment has Id 0 so it is saved as a new row.
        copie.Initialiser(TypeFactureNormale, facture.get());
        QCOMPARE(copie.Data.Numero, QStringLiteral("BR00003"));
        QCOMPARE(copie.Data.Etat, int(EtatBrouillon));
        QVERIFY(copie.EcheancesNormales.empty());
        QVERIFY(copie.EcheancesAcomptes.empty());
        for (const auto &e : copie.EcheancesInitiales)
            QCOMPARE(e->Data.Id, qint64(0));

        TFacture acompte;
        // A deposit invoice is numbered in the invoice sequence: F00001 is taken by the validated
        // invoice, so it gets F00002.
        acompte.Initialiser(TypeFactureAcompte, nullptr);
        QCOMPARE(acompte.Data.Numero, QStringLiteral("F00002"));
        m_cycle->messages.verifierConsommes();
    }

    // Validating with unpaid deposits: Cancel leaves a draft, No removes them,
    // Yes settles them (the deposit invoice is issued).
    void validerAvecAcompte_data()
    {
        // Columns: reply to the unpaid-deposit question, expected state code, expected count of
        // deposit instalments, expected count of deposit invoices.
        QTest::addColumn<int>("reponse");
        QTest::addColumn<int>("etatAttendu");
        QTest::addColumn<int>("acomptes");
        QTest::addColumn<int>("facturesAcompte");
        QTest::newRow("annuler") << int(mrAnnuler) << 1 << 1 << 0;
        QTest::newRow("non") << int(mrNon) << 2 << 0 << 0;
        QTest::newRow("oui") << int(mrOui) << 2 << 1 << 1;
    }

    // Builds a draft invoice of 100 HT (120 TTC) with a deposit of 36, replies to the deposit
    // question as the row says, validates, and inspects what was stored.
    void validerAvecAcompte()
    {
        QFETCH(int, reponse);
        QFETCH(int, etatAttendu);
        QFETCH(int, acomptes);
        QFETCH(int, facturesAcompte);
        // The helper's third argument creates the deposit instalment checked just below.
        auto f = brouillon(TypeFactureNormale, 100, 36);
        QCOMPARE(f->EcheancesAcomptes.size(), size_t(1));
        m->attendre(reponse, QStringLiteral("L'acompte n'a pas été réglé.\r\n\r\nVoulez-vous régler l'acompte ?"));
        // Only Yes issues a deposit invoice, which raises a second box offering to show it. No is
        // answered so nothing is opened.
        if (reponse == mrOui)
            m->attendre(mrNon, QStringLiteral("Une facture d'acompte a été générée."));
        // Valider returns true in all three rows, even on Cancel. Cancel is recognised only by the
        // unchanged state and deposit.
        QVERIFY(f->Valider(true));
        auto relu = relire(f->Data.Id);
        QCOMPARE(relu->Data.Etat, etatAttendu);
        QCOMPARE(int(relu->EcheancesAcomptes.size()), acomptes);
        QCOMPARE(int(relu->FactureAcomptes.size()), facturesAcompte);
        if (reponse == mrNon) {
            // After No, the deposit is either unticked or its amount is zero, and the whole 120
            // TTC falls into one regular instalment.
            QVERIFY(!relu->Data.AcompteCoche || relu->CalculerAcompte().isZero());
            QCOMPARE(relu->EcheancesNormales.size(), size_t(1));
            QCOMPARE(relu->EcheancesNormales.front()->Data.Montant, M("120"));
        }
        if (reponse == mrOui) {
            QVERIFY(relu->EcheancesAcomptes.front()->Data.EcheanceReglee);
            // The invoice is numbered F00001 before its deposit invoice is issued, so the deposit
            // invoice gets F00002.
            QCOMPARE(relu->FactureAcomptes.front()->Data.Numero, QStringLiteral("F00002"));
            QCOMPARE(relu->Data.Numero, QStringLiteral("F00001"));
        }
        m_cycle->messages.verifierConsommes();
    }

    // Accepting a quote with its deposit; ticked, the deposit invoice is issued at once:
    // its number, reference, lines and VAT follow the company's VAT rule.
    void accepterAvecAcompte_data()
    {
        // Columns: company VAT rule, whether the editor settles the deposit on acceptance,
        // expected deposit-invoice count, VAT rate on its line, and unit price of that line.
        QTest::addColumn<int>("calculTVA");
        QTest::addColumn<bool>("regler");
        QTest::addColumn<int>("nbLignes");
        QTest::addColumn<double>("taux");
        QTest::addColumn<QString>("prixLigne");
        // VAT on receipts splits the 36 into a line of 30 at 20%, plus 6 VAT. VAT on debits puts a
        // single line of 36 at rate 0. The unticked row issues no deposit invoice.
        QTest::newRow("TVA sur les encaissements") << 0 << true << 1 << 20.0 << "30";
        QTest::newRow("TVA sur les débits") << 1 << true << 1 << 0.0 << "36";
        QTest::newRow("case décochée") << 0 << false << 0 << 0.0 << "";
    }

    void accepterAvecAcompte()
    {
        QFETCH(int, calculTVA);
        QFETCH(bool, regler);
        QFETCH(int, nbLignes);
        QFETCH(double, taux);
        QFETCH(QString, prixLigne);
        Entreprise().Data.CalculTVA = calculTVA;
        // The cast assumes the fixture installed an EditeurDeTest. Its reglerAcompte field is set
        // per row and read back below.
        auto editeur = static_cast<EditeurDeTest *>(&editeurDocuments());
        editeur->reglerAcompte = regler;
        auto devis = brouillon(TypeDevis);
        // A percentage deposit (mode 1) of 30 on the quote's 120 TTC, ticked and saved before
        // acceptance.
        devis->Data.AcompteMode = 1;
        devis->Data.AcompteMontant = M("30"); // 30 % of 120.00
        devis->Data.AcompteCoche = true;
        QVERIFY(devis->Sauvegarder());
        if (regler)
            m->attendre(mrNon, QStringLiteral("Voulez-vous la visualiser ?"));
        QVERIFY(devis->AccepterDevis());
        // The editor saw the deposit as the amount 36, not as 30 percent.
        QCOMPARE(editeur->montantsAcceptation, QList<Currency>({M("36")}));
        auto relu = relire(devis->Data.Id);
        QCOMPARE(relu->Data.Etat, int(EtatValide));
        // On acceptance the percentage is turned into a fixed amount: mode 0 with 36.
        QCOMPARE(relu->Data.AcompteMode, 0);
        QCOMPARE(relu->Data.AcompteMontant, M("36"));
        QCOMPARE(relu->EcheancesAcomptes.size(), size_t(1));
        QCOMPARE(relu->EcheancesAcomptes.front()->Data.TypeEcheance, int(EcheanceAcompte));
        QCOMPARE(relu->EcheancesAcomptes.front()->Data.EcheanceReglee, regler);
        // With a settled deposit, one deposit invoice is linked to the quote; otherwise none is,
        // and the row ends at the return below.
        QCOMPARE(int(relu->FactureAcomptes.size()), nbLignes);
        if (!regler)
            return;
        auto acompte = relire(relu->FactureAcomptes.front()->Data.Id);
        // The first invoice number of the dossier, so DernierNumFacture also reads F00001 at the
        // end.
        QCOMPARE(acompte->Data.Numero, QStringLiteral("F00001"));
        QCOMPARE(acompte->Data.TypeFacture, int(TypeFactureAcompte));
        QCOMPARE(acompte->Data.Etat, int(EtatRegle));
        QCOMPARE(acompte->Data.Reference, QStringLiteral("Acompte sur Devis n° D00001"));
        QCOMPARE(acompte->LignesFacture.size(), size_t(nbLignes));
        // The single line is a free line labelled "Acompte", priced in the company currency, with
        // the rate and price given by the row.
        const auto &l = acompte->LignesFacture.front()->Data;
        QCOMPARE(l.Libelle, QStringLiteral("Acompte"));
        QCOMPARE(l.TypeLigne, int(LigneLibre));
        QCOMPARE(l.TauxTVA, taux);
        QCOMPARE(l.PrixUnitaire, M(qPrintable(prixLigne)));
        QCOMPARE(l.Unite, Entreprise().Data.Devise);
        // Either way the deposit invoice totals the 36 of the deposit, with 6 of VAT only under
        // the receipts rule.
        QCOMPARE(acompte->Data.TotalHT + acompte->Data.TotalTVA, M("36"));
        QCOMPARE(acompte->Data.TotalTVA, calculTVA == 1 ? Currency() : M("6"));
        QCOMPARE(acompte->EcheancesNormales.size(), size_t(1));
        // The deposit invoice's one regular instalment and the quote's deposit instalment have the
        // same id, and the instalment points back at the deposit invoice.
        QCOMPARE(acompte->EcheancesNormales.front()->Data.Id, relu->EcheancesAcomptes.front()->Data.Id);
        QCOMPARE(relu->EcheancesAcomptes.front()->Data.REF_FactureAcompte, acompte->Data.Id);
        QCOMPARE(Entreprise().Data.DernierNumFacture, QStringLiteral("F00001"));
        m_cycle->messages.verifierConsommes();
    }

    // Abandoning the acceptance dialog changes nothing.
    void accepterAbandonne()
    {
        auto editeur = static_cast<EditeurDeTest *>(&editeurDocuments());
        // The test editor refuses the acceptance dialog, so AccepterDevis must return false and
        // store nothing.
        editeur->confirmerAcceptation = false;
        auto devis = brouillon(TypeDevis, 100, 36);
        QVERIFY(!devis->AccepterDevis());
        auto relu = relire(devis->Data.Id);
        QCOMPARE(relu->Data.Etat, int(EtatBrouillon));
        // The deposit keeps its quote-deposit instalment type and no deposit invoice is made.
        QCOMPARE(relu->EcheancesAcomptes.front()->Data.TypeEcheance, int(EcheanceAcompteDevis));
        QVERIFY(relu->FactureAcomptes.empty());
    }

    // Invoicing a quote: the new invoice refers to it, carries the lines and takes the
    // quote's deposit over; refused at the question, nothing is made.
    void facturerDevis()
    {
        // With no settlement at acceptance, no deposit invoice is issued and no "visualiser" box
        // is raised.
        static_cast<EditeurDeTest *>(&editeurDocuments())->reglerAcompte = false;
        // A quote of 250 HT with a deposit of 50.
        auto devis = brouillon(TypeDevis, 250, 50);
        QVERIFY(devis->AccepterDevis());
        devis = relire(devis->Data.Id);
        m->attendre(mrNon, QStringLiteral("sur la base du devis"));
        // Refused at the question, FacturerDevis returns nothing and the query count stays at 0.
        QVERIFY(!devis->FacturerDevis());
        QCOMPARE(compte(QStringLiteral("select count(*) from Facture where TypeFacture = 2")), 0);

        m->attendre(mrOui, QStringLiteral("Etes-vous sûr ?"));
        // The new invoice comes back as a draft numbered BR00001, and the quote moves to
        // EtatRegle.
        auto facture = devis->FacturerDevis();
        QVERIFY(facture);
        QCOMPARE(facture->Data.Reference, QStringLiteral("Facture sur base Devis D00001"));
        QCOMPARE(facture->Data.Numero, QStringLiteral("BR00001"));
        QCOMPARE(facture->Data.Etat, int(EtatBrouillon));
        QCOMPARE(etat(devis->Data.Id), int(EtatRegle));
        auto relue = relire(facture->Data.Id);
        QCOMPARE(relue->LignesFacture.size(), size_t(1));
        QCOMPARE(relue->LignesFacture.front()->Data.PrixUnitaire, M("250"));
        // The deposit instalment is now tied to both the quote and the new invoice, and the
        // invoice's deposit computes to the quote's 50.
        QCOMPARE(relue->EcheancesAcomptes.size(), size_t(1));
        QCOMPARE(relue->EcheancesAcomptes.front()->Data.REF_Devis, devis->Data.Id);
        QCOMPARE(relue->EcheancesAcomptes.front()->Data.REF_Facture, facture->Data.Id);
        QCOMPARE(relue->CalculerAcompte(), M("50"));
        m_cycle->messages.verifierConsommes();
    }

    // Credit notes: reference, negative amounts; the remaining instalments are set off
    // after the question (No validates the credit note as it is); a settled invoice
    // credited in full is cancelled.
    void avoirSurFacture()
    {
        auto facture = valide(TypeFactureNormale);
        // A validated, unpaid invoice still has instalments, so crediting it asks whether to
        // cancel them. No validates the credit note without touching them.
        m->attendre(mrNon, QStringLiteral("Il reste des échéances sur la facture n°F00001.\r\n\r\nSouhaitez vous annuler les prochaines échéances ?"));
        auto avoir = facture->CreerFactureAvoir();
        QVERIFY(avoir);
        // After the No, the last box shown is an information box.
        QCOMPARE(m->affichees().last().icone, IconeMessage::Information);
        auto relu = relire(avoir->Data.Id);
        QCOMPARE(relu->Data.TypeFacture, int(TypeAvoir));
        QCOMPARE(relu->Data.Etat, int(EtatValide));
        QCOMPARE(relu->Data.REF_FactureOrigine, facture->Data.Id);
        // The credit note reverses the invoice's 120 TTC. The invoice itself stays validated
        // because its instalment was not set off.
        QCOMPARE(relu->Data.TotalHT + relu->Data.TotalTVA, M("-120"));
        QCOMPARE(etat(facture->Data.Id), int(EtatValide));

        // Queued before the second invoice is created; the reply is used only by its
        // CreerFactureAvoir.
        m->attendre(mrOui, QStringLiteral("Souhaitez vous annuler les prochaines échéances ?"));
        auto facture2 = valide(TypeFactureNormale);
        auto avoir2 = facture2->CreerFactureAvoir();
        QVERIFY(avoir2);
        auto f2 = relire(facture2->Data.Id);
        // Set off in full, then credited in full: cancelled.
        QCOMPARE(f2->Data.Etat, int(EtatAnnule));
        QVERIFY(f2->EcheancesNormales.front()->Data.EcheanceReglee);
        QVERIFY(f2->EcheancesNormales.front()->Data.ReglementMultiple != 0);

        // A settled invoice: nothing remains, no question; credited in full, cancelled.
        auto facture3 = valide(TypeFactureNormale);
        // A settled invoice has no remaining instalment, so no reply is queued, and full credit
        // still cancels it.
        reglerTout(facture3->Data.Id);
        facture3 = relire(facture3->Data.Id);
        QVERIFY(facture3->CreerFactureAvoir());
        QCOMPARE(etat(facture3->Data.Id), int(EtatAnnule));
        m_cycle->messages.verifierConsommes();
    }

    void dupliquer_data()
    {
        // Columns: document type, and whether duplication is allowed for it.
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("permis");
        QTest::newRow("devis") << int(TypeDevis) << true;
        QTest::newRow("facture") << int(TypeFactureNormale) << true;
        QTest::newRow("avoir") << int(TypeAvoir) << true;
        QTest::newRow("facture d'acompte") << int(TypeFactureAcompte) << false;
        QTest::newRow("avoir sur acompte") << int(TypeAvoirAcompte) << false;
    }

    void dupliquer()
    {
        QFETCH(int, type);
        QFETCH(bool, permis);
        // The sign of the amount depends on comparing the type with TypeAvoir, so it follows the
        // order of the type enumerators.
        auto f = brouillon(type, type >= TypeAvoir ? -100 : 100);
        // For refused types an information box is expected and answered Ok, with the caption
        // "Opération impossible".
        if (!permis)
            m->attendre(mrOk, QStringLiteral("Impossible de dupliquer ce type de facture"));
        auto copie = f->Dupliquer();
        QCOMPARE(bool(copie), permis);
        if (permis) {
            // An allowed copy is a new stored document with its own id and number, of the same
            // type, with its one line copied.
            QVERIFY(copie->Data.Id != f->Data.Id);
            QVERIFY(copie->Data.Numero != f->Data.Numero);
            QCOMPARE(copie->Data.TypeFacture, type);
            QCOMPARE(relire(copie->Data.Id)->LignesFacture.size(), size_t(1));
        } else {
            QCOMPARE(m->affichees().last().titre, QStringLiteral("Opération impossible"));
        }
        m_cycle->messages.verifierConsommes();
    }

    // Refusing or cancelling a quote removes its unpaid deposits; several quotes are
    // named by their count.
    void annulerDevis()
    {
        // d1 carries a deposit of 20 and d2 none, so exactly one deposit instalment row exists
        // before cancelling.
        auto d1 = brouillon(TypeDevis, 100, 20);
        auto d2 = brouillon(TypeDevis, 100);
        QCOMPARE(compte(QStringLiteral("select count(*) from ECHEANCE where TypeEcheance = 0")), 1);
        // With two quotes the question uses their count. No leaves both quotes as drafts.
        m->attendre(mrNon, QStringLiteral("Etes-vous sûr de vouloir annuler les 2 devis sélectionnés ?"));
        QVERIFY(!TFacture::AnnulerDevis({d1.get(), d2.get()}));
        QCOMPARE(etat(d1->Data.Id), int(EtatBrouillon));
        m->attendre(mrOui, QStringLiteral("les 2 devis"));
        QVERIFY(TFacture::AnnulerDevis({d1.get(), d2.get()}));
        QCOMPARE(etat(d1->Data.Id), int(EtatAnnule));
        QCOMPARE(etat(d2->Data.Id), int(EtatAnnule));
        // Cancelling removed the unpaid deposit instalment, and the last box shown is captioned
        // "Annulation".
        QCOMPARE(compte(QStringLiteral("select count(*) from ECHEANCE where TypeEcheance = 0")), 0);
        QCOMPARE(m->affichees().last().titre, QStringLiteral("Annulation"));
        m_cycle->messages.verifierConsommes();
    }

    // An accepted quote whose deposit was paid: the credit-note question; Cancel stops.
    void annulerDevisAcompteRegle()
    {
        // Accepted with the test editor's default settings, the deposit is settled, which brings
        // the offer to view the deposit invoice.
        auto devis = brouillon(TypeDevis, 100, 36);
        m->attendre(mrNon, QStringLiteral("visualiser"));
        QVERIFY(devis->AccepterDevis());
        devis = relire(devis->Data.Id);
        m->attendre(mrOui, QStringLiteral("annuler le devis"));
        // After the cancel confirmation, a second box warns that the deposit is paid. Cancel there
        // stops everything and the quote stays validated.
        m->attendre(mrAnnuler, QStringLiteral("Attention Le devis D00001 possède un acompte qui a été réglé.\r\n\r\n"));
        QVERIFY(!TFacture::AnnulerDevis({devis.get()}));
        QCOMPARE(etat(devis->Data.Id), int(EtatValide));

        m->attendre(mrOui, QStringLiteral("annuler le devis"));
        // Yes to the credit-note question cancels the quote and stores one document of the queried
        // type. The last type opened in the editor is TypeAvoirAcompte.
        m->attendre(mrOui, QStringLiteral("Souhaitez vous faire une facture d'avoir pour cet acompte ?"));
        QVERIFY(TFacture::AnnulerDevis({devis.get()}));
        QCOMPARE(etat(devis->Data.Id), int(EtatAnnule));
        QCOMPARE(compte(QStringLiteral("select count(*) from Facture where TypeFacture = 16")), 1);
        QCOMPARE(static_cast<EditeurDeTest *>(&editeurDocuments())->typesOuverts.last(), int(TypeAvoirAcompte));
        m_cycle->messages.verifierConsommes();
    }

    void supprimable()
    {
        // g is validated after f, so it holds the last number given out.
        auto f = valide(TypeFactureNormale);
        auto g = valide(TypeFactureNormale);
        QVERIFY(g->Supprimable(false, true));
        m->attendre(mrOk, QStringLiteral("Suppression impossible. La facture n'a pas le dernier numéro attribué."));
        // f is not the last number. Asked with both flags set, Supprimable raises the box and
        // refuses; with both flags false, it allows f without a box.
        QVERIFY(!f->Supprimable(true, true));
        QVERIFY(f->Supprimable(false, false));
        auto devis = brouillon(TypeDevis, 100, 10);
        // The paid flag is set on the object only and never saved. The refusal below comes from
        // that in-memory state.
        devis->EcheancesAcomptes.front()->Data.EcheanceReglee = true;
        m->attendre(mrOk, QStringLiteral("Suppression impossible. Le devis possède un acompte réglé. Veuillez dérégler l'acompte en premier lieu."));
        QVERIFY(!devis->Supprimable(true, false));
        QCOMPARE(m->affichees().last().titre, QStringLiteral("Suppression"));
        m_cycle->messages.verifierConsommes();
    }

    // The deletion from the invoice list: each refusal with its message, each question,
    // and what a deletion leaves behind.
    void suppression_data()
    {
        // Columns: setup case, boxes expected in order, and whether the target must end up
        // deleted.
        QTest::addColumn<QString>("cas");
        // Each box is "reply|caption|text". The reply is the integer value of the message result,
        // so split('|') gives three parts as long as captions and texts contain no bar.
        QTest::addColumn<QStringList>("boites"); // "answer|caption|text"
        QTest::addColumn<bool>("supprime");
        const QString oui = QString::number(mrOui) + QStringLiteral("|");
        const QString non = QString::number(mrNon) + QStringLiteral("|");
        const QString ok = QString::number(mrOk) + QStringLiteral("|");
        const QString confirmer = QStringLiteral("Suppression|Etes-vous sûr de vouloir supprimer la ligne sélectionnée ?");
        // Row names start with a number that groups related refusals, questions and successful
        // deletions.
        QTest::newRow("1 avoir pas le dernier")
            << "avoirPasDernier" << QStringList{ok + "Suppression impossible|Cet avoir n'est pas le dernier, il n'est donc pas supprimable."}
            << false;
        QTest::newRow("1 facture pas la dernière")
            << "facturePasDerniere"
            << QStringList{non + "Facture d'avoir|Cette facture n'est pas la dernière à avoir été créée. Voulez-vous annuler cette facture par un avoir  ?"}
            << false;
        QTest::newRow("2 acompte réglé")
            << "acompteRegle"
            << QStringList{ok + "Suppression|Suppression impossible. La facture possède un acompte réglé. Veuillez dérégler l'acompte en premier lieu."}
            << false;
        QTest::newRow("3 modèle de série")
            << "modeleRecurrent"
            << QStringList{ok + "Suppression impossible|Cette facture est la facture d'origine d'une série d'occurrence !\r\rVeuillez terminer la série avant la suppression."}
            << false;
        QTest::newRow("4 avoir comptabilisé")
            << "avoirComptabilise" << QStringList{ok + "Suppression impossible|Cet avoir est comptabilisé, il ne peut etre supprimé !"} << false;
        QTest::newRow("4 facture comptabilisée")
            << "factureComptabilisee"
            << QStringList{non + "Suppression impossible|Impossible de supprimer cette facture, elle a été envoyée en compta.\r\r Souhaitez-vous faire un avoir pour cette facture ?."}
            << false;
        QTest::newRow("5 avoir sur la facture")
            << "avoirSurFacture" << QStringList{ok + "Suppression impossible|Suppression impossible, il y a un avoir sur cette facture !"} << false;
        QTest::newRow("6 acompte d'une facture comptabilisée")
            << "acompteFactureComptabilisee"
            << QStringList{ok + "Suppression impossible|Suppression impossible, cette facture d'acompte fait référence à une facture comptabilisée !"}
            << false;
        const QString attention = QStringLiteral("Attention|Attention la suppression de cette facture d'acompte va entrainer des changements sur "
                                                 "les montants d'une facture validée !\r\nEtes vous sûr de vouloir continuer ?");
        QTest::newRow("6 acompte d'une facture validée, non") << "acompteFactureValidee" << QStringList{non + attention} << false;
        // Confirming the warning leads to the usual deletion question, so two replies are queued
        // in order.
        QTest::newRow("6 acompte d'une facture validée, oui")
            << "acompteFactureValidee" << QStringList{oui + attention, oui + confirmer} << true;
        QTest::newRow("7 non") << "derniereFacture" << QStringList{non + confirmer} << false;
        QTest::newRow("7 dernière facture") << "derniereFacture" << QStringList{oui + confirmer} << true;
        QTest::newRow("7 brouillon") << "brouillon" << QStringList{oui + confirmer} << true;
        QTest::newRow("7 avoir d'une facture annulée") << "avoirDeFactureAnnulee" << QStringList{oui + confirmer} << true;
    }

    // Builds the target named by the case, queues the row's replies, deletes from the list, then
    // checks the boxes shown, whether the document still exists, the journal and the counter of
    // its type.
    void suppression()
    {
        QFETCH(QString, cas);
        QFETCH(QStringList, boites);
        QFETCH(bool, supprime);
            std::unique_ptr<TFacture> cible;
        // Id of the related invoice, for the cases whose after-effects are checked on it.
        qint64 liee = 0;
        if (cas == QLatin1String("avoirPasDernier")) {
            // A second credit note validated after the target makes the target no longer the last
            // one.
            cible = valide(TypeAvoir, -10);
            valide(TypeAvoir, -20);
        } else if (cas == QLatin1String("facturePasDerniere")) {
            cible = valide(TypeFactureNormale);
            valide(TypeFactureNormale);
        } else if (cas == QLatin1String("acompteRegle")) {
            cible = brouillon(TypeFactureNormale, 100, 20);
            cible->EcheancesAcomptes.front()->Data.EcheanceReglee = true;
            QVERIFY(cible->Sauvegarder());
        } else if (cas == QLatin1String("modeleRecurrent")) {
            cible = brouillon(TypeFactureNormale);
            // A non-zero period mode makes the draft the source of a recurring series.
            cible->Data.ModePeriode = 1;
            QVERIFY(cible->Sauvegarder());
        } else if (cas == QLatin1String("avoirComptabilise") || cas == QLatin1String("factureComptabilisee")) {
            cible = valide(cas == QLatin1String("avoirComptabilise") ? TypeAvoir : TypeFactureNormale,
                           cas == QLatin1String("avoirComptabilise") ? -10 : 10);
            cible->Data.VerrouCompta = true;
            QVERIFY(cible->Sauvegarder());
        } else if (cas == QLatin1String("avoirSurFacture")) {
            cible = valide(TypeFactureNormale);
            auto avoir = brouillon(TypeAvoir, -10);
            avoir->Data.REF_FactureOrigine = cible->Data.Id;
            QVERIFY(avoir->Sauvegarder());
        } else if (cas.startsWith(QLatin1String("acompteFacture"))) {
            // Validating an invoice with an unpaid deposit, with Yes to settling it and No to
            // viewing, issues one deposit invoice. That deposit invoice becomes the target.
            auto facture = brouillon(TypeFactureNormale, 100, 36);
            m->attendre(mrOui, QStringLiteral("L'acompte n'a pas été réglé."));
            m->attendre(mrNon, QStringLiteral("visualiser"));
            QVERIFY(facture->Valider(true));
            facture = relire(facture->Data.Id);
            liee = facture->Data.Id;
            QCOMPARE(facture->FactureAcomptes.size(), size_t(1));
            cible = relire(facture->FactureAcomptes.front()->Data.Id);
            if (cas == QLatin1String("acompteFactureComptabilisee")) {
                facture->Data.VerrouCompta = true;
                QVERIFY(facture->Sauvegarder());
            }
            // Boxes shown during setup are cleared, so affichees() below holds only those raised
            // by the deletion.
            m->effacer();
        } else if (cas == QLatin1String("derniereFacture")) {
            valide(TypeFactureNormale);
            cible = valide(TypeFactureNormale);
        } else if (cas == QLatin1String("brouillon")) {
            cible = brouillon(TypeFactureNormale);
        } else if (cas == QLatin1String("avoirDeFactureAnnulee")) {
            auto facture = valide(TypeFactureNormale);
            reglerTout(facture->Data.Id);
            facture = relire(facture->Data.Id);
            // The settled invoice is fully credited and cancelled; its credit note becomes the
            // target.
            cible = facture->CreerFactureAvoir();
            QVERIFY(cible);
            cible = relire(cible->Data.Id);
            liee = facture->Data.Id;
            QCOMPARE(etat(liee), int(EtatAnnule));
        }
        QVERIFY(cible);
        // Number, type, counter and journal size are taken before deleting, to compare with what
        // deletion leaves.
        const QString numero = cible->Data.Numero;
        const int type = cible->Data.TypeFacture;
        const QString compteurAvant = DernierNumero(type);
        const int entreesAvant = int(RecupererEvenements(TDateTime(), TDateTime()).size());
        for (const QString &b : boites) {
            const QStringList p = b.split(QChar('|'));
            // Only the reply and text are queued; the caption is checked afterwards against what
            // was shown.
            m->attendre(p[0].toInt(), p[2]);
        }

        QCOMPARE(cible->SupprimerDepuisListe(false), supprime);
        // Exactly the expected boxes, no more, with caption and text in the row's order.
        QCOMPARE(m->affichees().size(), boites.size());
        for (int i = 0; i < boites.size(); ++i) {
            const QStringList p = boites[i].split(QChar('|'));
            QCOMPARE(m->affichees()[i].titre, p[1]);
            QCOMPARE(m->affichees()[i].texte, p[2]);
        }
        // A deleted document can no longer be fetched; a kept one still can.
        QCOMPARE(RecupererFacture(cible->Data.Id) == nullptr, supprime);
        const ArrayEvenement journal = RecupererEvenements(TDateTime(), TDateTime());
        if (!supprime) {
            // A refused deletion writes no journal entry and leaves the numbering counter as it
            // was.
            QCOMPARE(int(journal.size()), entreesAvant);
            QCOMPARE(DernierNumero(type), compteurAvant);
            return;
        }
        QVERIFY(int(journal.size()) > entreesAvant);
        // The first entry added after the snapshot records the deletion, under the number the
        // document had.
        const TEvenement &suppression = *journal[static_cast<size_t>(entreesAvant)];
        QCOMPARE(suppression.Data.Piece, numero);
        QVERIFY(suppression.Data.Description.startsWith(QStringLiteral("Suppression ")));
        if (cas == QLatin1String("derniereFacture")) {
            // Deleting the last invoice F00002 moves the invoice counter back to F00001.
            QCOMPARE(DernierNumero(type), QStringLiteral("F00001"));
            QCOMPARE(suppression.Data.Description, QStringLiteral("Suppression Facture N°F00002"));
        }
        if (cas == QLatin1String("brouillon"))
            QCOMPARE(Entreprise().Data.DernierNumAcompte, QStringLiteral("BR00001"));
        if (cas == QLatin1String("acompteFactureValidee")) {
            // Deleting the deposit invoice strips the deposit from the validated invoice, removes
            // the deposit instalment rows, and adds a second journal entry for the change to that
            // invoice.
            auto facture = relire(liee);
            QCOMPARE(facture->CalculerAcompte(), Currency());
            QVERIFY(!facture->Data.AcompteCoche);
            QVERIFY(facture->EcheancesAcomptes.empty());
            QCOMPARE(compte(QStringLiteral("select count(*) from ECHEANCE where TypeEcheance = 2")), 0);
            QCOMPARE(int(journal.size()), entreesAvant + 2);
            QCOMPARE(journal.back()->Data.Piece, facture->Data.Numero);
            QVERIFY(journal.back()->Data.Description.startsWith(QStringLiteral("Modification de la facture. ")));
        }
        if (cas == QLatin1String("avoirDeFactureAnnulee"))
            QCOMPARE(etat(liee), int(EtatRegle));
        m_cycle->messages.verifierConsommes();
    }

    // Correcting a validated document: refused once exported (except in administrator
    // mode); confirmed, the journal records the change.
    void correction()
    {
        auto facture = valide(TypeFactureNormale);
        // The accounting lock is stored, so the reread copy is an exported invoice.
        facture->Data.VerrouCompta = true;
        QVERIFY(facture->Sauvegarder());
        auto f = relire(facture->Data.Id);
        std::unique_ptr<TFacture> p = std::move(f);
        // Without the last flag, opening the exported invoice for correction is refused and
        // nothing is journaled. With it the correction goes through and one entry is written.
        QVERIFY(!OuvrirFacture(p, true, false));
        QVERIFY(RecupererEvenements(TDateTime(), TDateTime()).empty());
        QVERIFY(OuvrirFacture(p, true, true));
        const auto journal = RecupererEvenements(TDateTime(), TDateTime());
        QCOMPARE(journal.size(), size_t(1));
        // The default editor changes nothing, so the entry reports that the amounts were not
        // modified.
        QCOMPARE(journal.front()->Data.Description, QStringLiteral("Modification de la facture. Aucune modification des montants"));
        QCOMPARE(journal.front()->Data.Piece, QStringLiteral("F00001"));

        // An editor that changes the amounts.
        class EditeurPrix : public EditeurDocuments
        {
        public:
            // Sets the first line to 200 and recalculates that line before handing over to the
            // base editor, so totals are derived from the new price.
            bool Editer(TFacture &facture, const OptionsEdition &options) override
            {
                facture.LignesFacture.front()->Data.PrixUnitaire = Currency::fromDouble(200);
                facture.LignesFacture.front()->CalculerMontants();
                return EditeurDocuments::Editer(facture, options);
            }
        };
        // installerEditeurDocuments returns the previous editor; it is reinstalled right after so
        // later tests get their usual editor back.
        auto avant = installerEditeurDocuments(std::make_unique<EditeurPrix>());
        QVERIFY(OuvrirFacture(p, true, true));
        installerEditeurDocuments(std::move(avant));
        // At the fixtures' 20% rate the totals move from 100/20/120 to 200/40/240, and the journal
        // entry states both sets.
        QCOMPARE(p->Data.TotalHT, M("200"));
        const auto journal2 = RecupererEvenements(TDateTime(), TDateTime());
        QCOMPARE(journal2.back()->Data.Description,
                 QStringLiteral("Modification de la facture. Modification des montants : avant 100(HT)/20(TVA)/120(TTC) après "
                                "200(HT)/40(TVA)/240(TTC)"));
        m_cycle->messages.verifierConsommes();
    }

    // A deposit invoice corrected with a new issue date passes it on to its instalment.
    void correctionDateAcompte()
    {
        // A quote with a deposit of 36, accepted with a settled deposit, so a deposit invoice
        // exists; No keeps it from being shown.
        auto devis = brouillon(TypeDevis, 100, 36);
        m->attendre(mrNon, QStringLiteral("visualiser"));
        QVERIFY(devis->AccepterDevis());
        devis = relire(devis->Data.Id);
        std::unique_ptr<TFacture> acompte = relire(devis->FactureAcomptes.front()->Data.Id);
        class EditeurDate : public EditeurDocuments
        {
        public:
            // Changes only the issue date before the base editor runs.
            bool Editer(TFacture &facture, const OptionsEdition &options) override
            {
                facture.Data.DateEmission = TDateTime::fromDate(QDate(2026, 3, 2));
                return EditeurDocuments::Editer(facture, options);
            }
        };
        auto avant = installerEditeurDocuments(std::make_unique<EditeurDate>());
        // The deposit invoice is not locked for accounting, so correction succeeds without the
        // last flag.
        QVERIFY(OuvrirFacture(acompte, true, false));
        installerEditeurDocuments(std::move(avant));
        // After the correction, the settlement date of the deposit invoice's regular instalment
        // equals its new issue date.
        QCOMPARE(relire(acompte->Data.Id)->EcheancesNormales.front()->Data.DateReglement.toDate(), QDate(2026, 3, 2));
        m_cycle->messages.verifierConsommes();
    }

private:
    // Created in init and destroyed in cleanup, so it exists only while a test function runs.
    std::unique_ptr<CycleDeTest> m_cycle;
    // Non-owning; it points into m_cycle->messages.
    MessagesScriptes *m = nullptr;
};

// Generates main for the test class without creating a GUI application.
QTEST_GUILESS_MAIN(TstCycleFacture)
#include "tst_cyclefacture.moc"
