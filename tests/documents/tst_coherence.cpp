/*
 * Qt Test case for VerifierCoherenceDossier and for the money sums a dossier keeps through credit
 * notes, deposits, quote changes and deletions. controle builds one small dossier that is
 * coherent, spoils a single stored value with raw SQL, and expects a finding starting with a given
 * text. sequences runs one workflow per row of the Sequence enum. Each workflow ends with all
 * scripted dialogs used, the dossier coherent, and the amounts owed by and to clients equal to the
 * row's values. Every test gets its own CycleDeTest, and m points to its scripted messages.
 * Answers to dialogs are queued with attendre before the call that opens them, and matched by
 * text.
 */
#include "CoherenceDeTest.h"
#include "DocumentsDeTest.h"
#include "Fixtures.h"

#include "common/Horloge.h"
#include "company/Entreprise.h"
#include "company/ListesReference.h"
#include "company/Numerotation.h"
#include "documents/Evenement.h"

#include <QTest>

using namespace DocumentsDeTest;

namespace {

// A stored document without VAT (its amount is what the client pays) whose planned
// schedule has `echeances` instalments, with a deposit amount when asked.
std::unique_ptr<TFacture> sansTVA(int type, double total, int echeances = 1, double acompte = 0)
{
    auto f = std::make_unique<TFacture>();
    // Deposit mode 0 with AcompteMontant; the deposit box is ticked only for a nonzero amount.
    f->Initialiser(type, nullptr);
    f->Data.Nom = QStringLiteral("Durand");
    f->Data.AcompteMode = 0;
    f->Data.AcompteMontant = Currency::fromDouble(acompte);
    f->Data.AcompteCoche = acompte != 0;
    auto l = ligne(QStringLiteral("Prestation"), total);
    // A zero VAT rate makes the line's amount the amount due, so `total` is what the schedule must
    // add up to.
    l->Data.REF_TVA = IdTVAZero();
    l->Data.TauxTVA = 0;
    l->CalculerMontants();
    f->addLigneFacture(std::move(l));
    // The default schedule is dropped and replaced with `echeances` initial instalments 30 days
    // apart from DateValidite; for example, 2 gives day 0 and day 30.
    f->EcheancesInitiales.clear();
    for (int i = 0; i < echeances; ++i) {
        auto e = std::make_unique<TEcheance>();
        f->InitialiserEcheance(*e, true);
        e->Data.TypeEcheance = EcheanceInitiale;
        e->Data.DateEcheance = TDateTime(f->Data.DateValidite.days() + 30 * i);
        f->AddEcheanceInitiale(std::move(e));
    }
    // Returns null when the save fails, so callers' later dereferences fail the test.
    if (!f->Sauvegarder())
        return nullptr;
    // Reloaded from storage, so callers see the stored schedule and totals rather than the
    // in-memory ones.
    return relire(f->Data.Id);
}

std::unique_ptr<TFacture> parNumero(const QString &numero)
{
    // Null when no document bears that number; otherwise reloaded by Id.
    auto f = RecupererFacture(numero);
    return f ? relire(f->Data.Id) : nullptr;
}

// What clients owe on their validated documents, and what is owed to them (credit
// notes not yet paid back), as the stored remainders say.
std::pair<Currency, Currency> solde()
{
    Currency du;
    Currency rendu;
    for (const auto &f : ChargerFactures(ClauseSQL("select * from FACTURE where TypeFacture <> 1 and Etat <> 1"))) {
        // A positive remainder is owed by the client; a negative one, such as -50, adds 50 to the
        // amount owed back. Zero goes through the second branch and changes nothing.
        if (f->Data.ResteAPayer > Currency())
            du += f->Data.ResteAPayer;
        else
            rendu -= f->Data.ResteAPayer;
    }
    return {du, rendu};
}

QStringList montantsEtReglements(const ArrayEcheance &liste)
{
    QStringList t;
    for (const auto &e : liste)
        t << e->Data.Montant.toSqlText() + (e->Data.EcheanceReglee ? QStringLiteral(" réglée") : QString());
    return t;
}

QStringList descriptionsJournal()
{
    QStringList t;
    // Each entry is the piece number, a space, then the description, in the order returned; null
    // bounds are used to read the journal as a whole.
    for (const auto &e : RecupererEvenements(TDateTime(), TDateTime()))
        t << e->Data.Piece + QStringLiteral(" ") + e->Data.Description;
    return t;
}

// One value per workflow in sequences(); rows of sequences_data pick them.
enum Sequence {
    AvoirImputeFactureEnPartieReglee,
    DereglementAcompteCredite,
    DereglementAcompteFactureValidee,
    AvoirTotalFactureAcompte,
    AvoirAcompteDevisAnnule,
    RefusDevisRestaure,
    AvoirSurBrouillon,
    AvoirSurFactureAnnulee,
    AvoirSurFactureDejaCreditee,
    AvoirAuDelaDuReste,
    SuppressionFactureReglee,
    SuppressionFactureBordereau,
    ValidationDevis,
    AcompteSurDeuxTaux,
    DuplicataAvoir,
    AvoirTotalFactureEtAcompte,
};

} // namespace

// Needed so Sequence can be a QTest data column and fetched with QFETCH.
Q_DECLARE_METATYPE(Sequence)

class TstCoherence : public QObject
{
    Q_OBJECT

    EditeurDeTest &editeur() { return static_cast<EditeurDeTest &>(editeurDocuments()); }

private slots:
    void initTestCase()
    {
        DefinirAujourdhui(QDate(2026, 3, 10));
        // French locale, so amounts in findings and messages read "160,00" with a decimal comma.
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    }
    void cleanupTestCase() { DefinirAujourdhui(QDate()); }

    void init()
    {
        // A fresh dossier per test, so numbers such as F00001 and AV00001 start again each time.
        m_cycle = std::make_unique<CycleDeTest>();
        QVERIFY(m_cycle->dossier.valide());
        m = &*m_cycle->messages;
    }
    void cleanup()
    {
        // Cleared before the cycle that owns the messages is destroyed, so m never points to freed
        // memory.
        m = nullptr;
        m_cycle.reset();
    }

    // The check finds each kind of fault in a small dossier that held together before
    // one stored value was spoilt.
    void controle_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("constat");
        // An empty query spoils nothing and expects no finding.
        QTest::newRow("sain") << QString() << QString();
        // The invoice is 200.00 in two instalments of 100.00; setting the first due instalment to
        // 60 makes 60 + 100 = 160 against 200.
        QTest::newRow("échéance due changée") << "update ECHEANCE set Montant = 60 where Id = (select min(Id) from ECHEANCE where TypeEcheance = 4 and NumeroFacture = 'F00001')"
                                              << "Facture F00001 : les échéances dues font 160,00 pour un net à payer de 200,00.";
        // The quote is 100.00 HT plus 20.00 VAT, 120.00, less its 30.00 deposit: 90.00 to pay.
        QTest::newRow("échéancier de départ changé") << "update ECHEANCE set Montant = 1 where TypeEcheance = 1 and NumeroFacture = 'D00001'"
                                                     << "Devis D00001 : l'échéancier de départ fait 1,00 pour un net à payer de 90,00.";
        QTest::newRow("acompte changé") << "update ECHEANCE set Montant = 5 where TypeEcheance = 0"
                                        << "Devis D00001 : les acomptes font 5,00 pour un acompte demandé de 30,00.";
        // One instalment of 100.00 is left open after the unsettling in controle, so 0 contradicts
        // the payments.
        QTest::newRow("reste à payer") << "update FACTURE set ResteAPayer = 0 where Numero = 'F00001'"
                                       << "Facture F00001 : le reste à payer enregistré est 0,00 alors que ses règlements laissent 100,00.";
        QTest::newRow("état") << "update FACTURE set Etat = 4 where Numero = 'F00001'"
                              << "Facture F00001 : l'état enregistré est 4 alors que ses règlements donnent 2.";
        QTest::newRow("totaux") << "update FACTURE set TotalHT = 150 where Numero = 'D00001'"
                                << "Devis D00001 : les totaux enregistrés (150,00 HT, 20,00 TVA) ne sont pas ceux que donnent ses lignes (100,00 HT, 20,00 TVA).";
        // Deleting the credited invoice leaves the credit note pointing at nothing.
        QTest::newRow("avoir orphelin") << "delete from FACTURE where Numero = 'F00001'"
                                        << "Avoir AV00001 : le document qu'il crédite n'existe plus.";
        // Only a prefix is compared, since the finding goes on with the instalment that lost its
        // document.
        QTest::newRow("échéance orpheline") << "delete from FACTURE where Numero = 'F00001'"
                                            << "Echéance de F00001 (échéance ";
        QTest::newRow("avoir sans origine") << "update FACTURE set REF_FactureOrigine = 0 where Numero = 'AV00001'"
                                            << "Avoir AV00001 : il ne porte sur aucun document.";
        QTest::newRow("texte de l'avoir") << "update FACTURE set Reference = 'Avoir sur la facture n° F00009.' where Numero = 'AV00001'"
                                          << "Avoir AV00001 : son texte nomme la facture F00009 alors qu'il crédite Facture F00001.";
        // The draft is given the invoice's number and a non-draft state, so two documents share
        // F00001.
        QTest::newRow("numéro en double") << "update FACTURE set Numero = 'F00001', Etat = 2 where Numero = 'BR00002'"
                                          << "Le numéro de facture F00001 est porté par plusieurs documents.";
        // Not SQL: controle treats this token as "set the counter back to F00000", so the next
        // number F00001 is already used.
        QTest::newRow("compteur revenu en arrière") << "compteur" << "Le prochain numéro du compteur, F00001, est déjà porté par un document.";
    }

    void controle()
    {
        QFETCH(QString, sql);
        QFETCH(QString, constat);
        // An invoice of 200.00 in two instalments, half paid and credited by 50.00 (not set
        // off); a quote with a deposit; a draft.
        auto facture = sansTVA(TypeFactureNormale, 200, 2);
        QVERIFY(facture->Valider(true));
        reglerTout(facture->Data.Id);
        facture = relire(facture->Data.Id);
        // Unsettles the last instalment again, so 100.00 of the 200.00 stays due.
        QVERIFY(facture->EcheancesNormales.back()->Regler(false, true, false, TDateTime()));
        // The editor hook turns the credit note into a partial one of -50.00 HT.
        editeur().remplir = [](TFacture &avoir) {
            avoir.LignesFacture.front()->Data.PrixUnitaire = M("-50");
            avoir.LignesFacture.front()->CalculerMontants();
        };
        // Non: the remaining instalments are kept, so the credit note is not set off against them.
        m->attendre(mrNon, QStringLiteral("Souhaitez vous annuler les prochaines échéances ?"));
        QVERIFY(relire(facture->Data.Id)->CreerFactureAvoir());
        QVERIFY(brouillon(TypeDevis, 100, 30));
        QVERIFY(brouillon(TypeFactureNormale));
        // All scripted answers must be used and the dossier found coherent before anything is
        // spoilt; otherwise a finding could come from the setup.
        m_cycle->messages.verifierConsommes();
        QCOMPARE(VerifierCoherenceDossier(), QStringList());

        if (sql == QLatin1String("compteur"))
            Entreprise().Data.DernierNumFacture = QStringLiteral("F00000");
        else if (!sql.isEmpty())
            DataMod().ExecuterRequete(ClauseSQL(sql));
        // Any of the findings may match; on failure all of them are printed.
        const QStringList constats = VerifierCoherenceDossier();
        if (constat.isEmpty()) {
            QCOMPARE(constats, QStringList());
            return;
        }
        QVERIFY2(std::any_of(constats.begin(), constats.end(), [&](const QString &c) { return c.startsWith(constat); }),
                 qPrintable(constats.join(QLatin1Char('\n'))));
    }

    // Credit notes, deposits, state changes and deletions on the money a client owes and is
    // owed: each sequence ends with the dossier holding together and the two sums right.
    void sequences_data()
    {
        QTest::addColumn<Sequence>("sequence");
        QTest::addColumn<QString>("du");    // owed by clients on their documents
        // Both sums are compared as toSqlText, so "50" means 50.00.
        QTest::addColumn<QString>("rendu"); // owed to clients (credit notes not paid back)
        QTest::newRow("avoir imputé sur une facture en partie réglée") << AvoirImputeFactureEnPartieReglee << "0" << "50";
        QTest::newRow("dérèglement d'un acompte qu'un avoir crédite") << DereglementAcompteCredite << "0" << "18";
        QTest::newRow("dérèglement de l'acompte d'une facture validée") << DereglementAcompteFactureValidee << "120" << "0";
        QTest::newRow("avoir total sur la facture d'acompte d'une facture") << AvoirTotalFactureAcompte << "1200" << "300";
        QTest::newRow("avoir sur l'acompte d'un devis annulé, puis facturé") << AvoirAcompteDevisAnnule << "1200" << "300";
        QTest::newRow("refus d'un devis restauré dont l'acompte est réglé") << RefusDevisRestaure << "0" << "0";
        QTest::newRow("avoir sur un brouillon") << AvoirSurBrouillon << "0" << "0";
        QTest::newRow("avoir sur une facture annulée") << AvoirSurFactureAnnulee << "0" << "0";
        QTest::newRow("avoir sur une facture déjà créditée") << AvoirSurFactureDejaCreditee << "120" << "120";
        QTest::newRow("avoir au-delà de ce qui reste à créditer") << AvoirAuDelaDuReste << "120" << "60";
        QTest::newRow("suppression de la dernière facture réglée") << SuppressionFactureReglee << "0" << "0";
        QTest::newRow("suppression d'une facture dont un règlement est remis") << SuppressionFactureBordereau << "0" << "0";
        QTest::newRow("validation d'un devis") << ValidationDevis << "0" << "0";
        QTest::newRow("facture d'acompte sur deux taux") << AcompteSurDeuxTaux << "0" << "0";
        QTest::newRow("duplicata validé d'un avoir total") << DuplicataAvoir << "120" << "120";
        QTest::newRow("avoir total sur une facture avec acompte, et sur l'acompte") << AvoirTotalFactureEtAcompte << "0" << "36";
    }

    void sequences()
    {
        QFETCH(Sequence, sequence);
        QFETCH(QString, du);
        QFETCH(QString, rendu);
        // Builds an editor hook that sets the credit note's single line to the given unit price;
        // the literal outlives the lambda.
        const auto avoirPartiel = [](const char *prix) {
            return [prix](TFacture &avoir) {
                avoir.LignesFacture.front()->Data.PrixUnitaire = M(prix);
                avoir.LignesFacture.front()->CalculerMontants();
            };
        };

        switch (sequence) {
        case AvoirImputeFactureEnPartieReglee: {
            // 100 + 100, the first paid; a credit note of 150 set off against the rest.
            auto facture = sansTVA(TypeFactureNormale, 200, 2);
            QVERIFY(facture->Valider(true));
            facture = relire(facture->Data.Id);
            // Settles only the first instalment of 100.00.
            QVERIFY(facture->EcheancesNormales.front()->Regler(true, true, false, TDateTime()));
            editeur().remplir = avoirPartiel("-150");
            // Oui: the credit note is set off against what is still due.
            m->attendre(mrOui, QStringLiteral("Souhaitez vous annuler les prochaines échéances ?"));
            auto avoir = relire(facture->Data.Id)->CreerFactureAvoir();
            QVERIFY(avoir);
            avoir = relire(avoir->Data.Id);
            // Of the -150.00, -100.00 settles the open second instalment of the invoice, and
            // -50.00 is left owed to the client, hence rendu 50.
            QCOMPARE(montantsEtReglements(avoir->EcheancesNormales), QStringList({"-100 réglée", "-50"}));
            QCOMPARE(montantsEtReglements(relire(facture->Data.Id)->EcheancesNormales), QStringList({"100 réglée", "100 réglée"}));
            // The set-off links the credit note's instalment and the invoice's one through the
            // same ReglementMultiple value.
            QCOMPARE(avoir->EcheancesNormales.front()->Data.ReglementMultiple,
                     relire(facture->Data.Id)->EcheancesNormales.back()->Data.ReglementMultiple);
            break;
        }
        case DereglementAcompteCredite: {
            // The deposit invoice of an accepted quote, credited in part: its deposit cannot be
            // unsettled, which would delete the deposit invoice the credit note names.
            auto devis = brouillon(TypeDevis, 100, 36);
            m->attendre(mrNon, QStringLiteral("visualiser"));
            QVERIFY(devis->AccepterDevis());
            auto acompte = parNumero(QStringLiteral("F00001"));
            QCOMPARE(acompte->Data.TypeFacture, int(TypeFactureAcompte));
            // -15.00 HT is -18.00 with VAT, which is the 18 owed back in this row.
            editeur().remplir = avoirPartiel("-15");
            QVERIFY(acompte->CreerFactureAvoir());
            devis = relire(devis->Data.Id);
            m->attendre(mrOk, QStringLiteral("AV00001"));
            // Refused, with a message naming the credit note.
            QVERIFY(!devis->EcheancesAcomptes.front()->Regler(false, true, false, TDateTime()));
            QCOMPARE(m->affichees().last().texte,
                     QStringLiteral("L'avoir AV00001 porte sur la facture d'acompte F00001 : elle ne peut pas être supprimée, "
                                    "l'acompte reste réglé."));
            QVERIFY(relire(devis->Data.Id)->EcheancesAcomptes.front()->Data.EcheanceReglee);
            // The refusal uses no number and leaves the deposit invoice with its one instalment.
            QCOMPARE(DernierNumero(TypeFactureNormale), QStringLiteral("F00001"));
            QCOMPARE(relire(acompte->Data.Id)->EcheancesNormales.size(), size_t(1));
            break;
        }
        case DereglementAcompteFactureValidee: {
            // Unsettling the deposit of a validated invoice deletes its deposit invoice after the
            // warning of a deletion from the list, and the journal keeps both changes.
            auto facture = brouillon(TypeFactureNormale, 100, 36);
            // Validating asks about the unpaid deposit, then offers to view; the answers settle it
            // and decline the view, and the deposit invoice becomes F00002.
            m->attendre(mrOui, QStringLiteral("L'acompte n'a pas été réglé."));
            m->attendre(mrNon, QStringLiteral("visualiser"));
            QVERIFY(facture->Valider(true));
            const QString attention = QStringLiteral("Attention la suppression de cette facture d'acompte va entrainer des changements sur "
                                                     "les montants d'une facture validée !\r\nEtes vous sûr de vouloir continuer ?");
            // First refused at the warning, the deposit invoice stays; then accepted, it is
            // deleted and the counter goes back to F00001.
            m->attendre(mrNon, attention);
            QVERIFY(!relire(facture->Data.Id)->EcheancesAcomptes.front()->Regler(false, true, false, TDateTime()));
            QVERIFY(parNumero(QStringLiteral("F00002")));
            m->attendre(mrOui, attention);
            QVERIFY(relire(facture->Data.Id)->EcheancesAcomptes.front()->Regler(false, true, false, TDateTime()));
            QVERIFY(!RecupererFacture(QStringLiteral("F00002")));
            QCOMPARE(DernierNumero(TypeFactureNormale), QStringLiteral("F00001"));
            const QStringList journal = descriptionsJournal();
            // The deletion and the invoice's change of amounts are both logged, in that order;
            // once the deposit is gone the client owes the full 120.
            QCOMPARE(journal.size(), 2);
            QCOMPARE(journal[0], QStringLiteral("F00002 Suppression Facture d'acompte N°F00002"));
            QVERIFY2(journal[1].startsWith(QStringLiteral("F00001 Modification de la facture. Modification des montants")), qPrintable(journal[1]));
            break;
        }
        case AvoirTotalFactureAcompte: {
            // 1,200.00 with a deposit of 300.00 paid; the deposit invoice credited in full: the
            // invoice bills the whole job again, the client is owed the refund.
            auto facture = brouillon(TypeFactureNormale, 1000, 300);
            m->attendre(mrOui, QStringLiteral("L'acompte n'a pas été réglé."));
            m->attendre(mrNon, QStringLiteral("visualiser"));
            QVERIFY(facture->Valider(true));
            QCOMPARE(relire(facture->Data.Id)->Data.NetAPayer, M("900"));
            QVERIFY(parNumero(QStringLiteral("F00002"))->CreerFactureAvoir());
            QCOMPARE(etat(parNumero(QStringLiteral("F00002"))->Data.Id), int(EtatAnnule));
            facture = relire(facture->Data.Id);
            // Totals are recomputed before NetAPayer is read; with the deposit credited in full,
            // nothing is deducted any more.
            facture->CalculerTotal(true);
            QCOMPARE(facture->Data.NetAPayer, M("1200"));
            QVERIFY(facture->EcheancesAcomptes.empty());
            QVERIFY(descriptionsJournal().last().startsWith(QStringLiteral("F00001 Modification de la facture. Modification des montants")));
            break;
        }
        case AvoirAcompteDevisAnnule: {
            // The deposit of a cancelled quote credited (refunded); the quote restored and invoiced
            // later bills the whole job.
            auto devis = brouillon(TypeDevis, 1000, 300);
            m->attendre(mrNon, QStringLiteral("visualiser"));
            QVERIFY(devis->AccepterDevis());
            // AnnulerDevis on an accepted quote cancels it and, with Oui, credits its deposit; on
            // the cancelled quote it restores it.
            m->attendre(mrOui, QStringLiteral("annuler le devis"));
            m->attendre(mrOui, QStringLiteral("Souhaitez vous faire une facture d'avoir pour cet acompte ?"));
            QVERIFY(TFacture::AnnulerDevis({relire(devis->Data.Id).get()}));
            m->attendre(mrOui, QStringLiteral("restaurer le devis"));
            QVERIFY(TFacture::AnnulerDevis({relire(devis->Data.Id).get()}));
            QVERIFY(relire(devis->Data.Id)->AccepterDevis());
            // The invoice is made from the quote, and validated it bills 1,200.00 while the 300.00
            // refund stays owed.
            m->attendre(mrOui, QStringLiteral("sur la base du devis"));
            auto facture = relire(devis->Data.Id)->FacturerDevis();
            QVERIFY(facture);
            QVERIFY(relire(facture->Data.Id)->Valider(true));
            QCOMPARE(relire(facture->Data.Id)->Data.NetAPayer, M("1200"));
            break;
        }
        case RefusDevisRestaure: {
            // Accepted with its deposit paid, cancelled without a credit note, restored, refused:
            // the payment stays with its deposit invoice.
            auto devis = brouillon(TypeDevis, 1000, 300);
            m->attendre(mrNon, QStringLiteral("visualiser"));
            QVERIFY(devis->AccepterDevis());
            m->attendre(mrOui, QStringLiteral("annuler le devis"));
            m->attendre(mrNon, QStringLiteral("Souhaitez vous faire une facture d'avoir pour cet acompte ?"));
            QVERIFY(TFacture::AnnulerDevis({relire(devis->Data.Id).get()}));
            m->attendre(mrOui, QStringLiteral("restaurer le devis"));
            QVERIFY(TFacture::AnnulerDevis({relire(devis->Data.Id).get()}));
            // A third call on the restored quote refuses it; with no credit note, the deposit
            // invoice keeps its settled 300.00, so nothing is owed either way.
            m->attendre(mrOui, QStringLiteral("refuser le devis"));
            m->attendre(mrNon, QStringLiteral("Souhaitez vous faire une facture d'avoir pour cet acompte ?"));
            QVERIFY(TFacture::AnnulerDevis({relire(devis->Data.Id).get()}));
            QCOMPARE(etat(devis->Data.Id), int(EtatAnnule));
            auto acompte = parNumero(QStringLiteral("F00001"));
            QCOMPARE(montantsEtReglements(acompte->EcheancesNormales), QStringList({"300 réglée"}));
            QCOMPARE(montantsEtReglements(relire(devis->Data.Id)->EcheancesAcomptes), QStringList({"300 réglée"}));
            break;
        }
        case AvoirSurBrouillon: {
            auto facture = brouillon(TypeFactureNormale, 100, 30);
            // Refused with a message: no document other than the draft is stored and the editor is
            // never opened.
            m->attendre(mrOk, QStringLiteral("Validez la facture avant de faire un avoir."));
            QVERIFY(!facture->CreerFactureAvoir());
            QCOMPARE(etat(facture->Data.Id), int(EtatBrouillon));
            QCOMPARE(compte(QStringLiteral("select count(*) from FACTURE where TypeFacture <> 2")), 0);
            QVERIFY(editeur().typesOuverts.isEmpty());
            break;
        }
        case AvoirSurFactureAnnulee:
        case AvoirSurFactureDejaCreditee: {
            // Credited in full, set off (the invoice is cancelled) or not: a second credit note
            // is refused and the first one named.
            auto facture = valide(TypeFactureNormale);
            const bool imputer = sequence == AvoirSurFactureAnnulee;
            // Oui sets the credit note off and cancels the invoice; Non leaves it valid, still
            // owing 120.00 while 120.00 is owed back.
            m->attendre(imputer ? mrOui : mrNon, QStringLiteral("Souhaitez vous annuler les prochaines échéances ?"));
            QVERIFY(relire(facture->Data.Id)->CreerFactureAvoir());
            QCOMPARE(etat(facture->Data.Id), imputer ? int(EtatAnnule) : int(EtatValide));
            m->attendre(mrOk, QStringLiteral("AV00001"));
            // The second credit note is refused and only one credit note exists.
            QVERIFY(!relire(facture->Data.Id)->CreerFactureAvoir());
            QCOMPARE(m->affichees().last().texte, QStringLiteral("La facture F00001 est déjà entièrement créditée par l'avoir AV00001."));
            QCOMPARE(compte(QStringLiteral("select count(*) from FACTURE where TypeFacture = 8")), 1);
            break;
        }
        case AvoirAuDelaDuReste: {
            // Half credited; a second credit note for the whole is refused, one for the rest is made.
            auto facture = valide(TypeFactureNormale);
            // -50.00 HT is -60.00 with VAT, leaving 60.00 to credit.
            editeur().remplir = avoirPartiel("-50");
            m->attendre(mrNon, QStringLiteral("Souhaitez vous annuler les prochaines échéances ?"));
            QVERIFY(relire(facture->Data.Id)->CreerFactureAvoir());
            // Without the hook the next credit note is the whole 120.00, which exceeds the 60.00
            // left.
            editeur().remplir = nullptr;
            m->attendre(mrOk, QStringLiteral("dépasse"));
            QVERIFY(!relire(facture->Data.Id)->CreerFactureAvoir());
            QCOMPARE(m->affichees().last().texte,
                     QStringLiteral("Cet avoir (120,00) dépasse ce qui reste à créditer sur la facture F00001 (60,00) après l'avoir AV00001."));
            QCOMPARE(compte(QStringLiteral("select count(*) from FACTURE where TypeFacture = 8")), 1);
            // The refusal does not use up a credit note number.
            QCOMPARE(DernierNumero(TypeAvoir), QStringLiteral("AV00001"));
            break;
        }
        case SuppressionFactureReglee:
        case SuppressionFactureBordereau: {
            // The last invoice, paid (and the cheque in a remittance slip): not deleted.
            auto facture = valide(TypeFactureNormale);
            reglerTout(facture->Data.Id);
            facture = relire(facture->Data.Id);
            const bool remis = sequence == SuppressionFactureBordereau;
            if (remis) {
                // A nonzero remittance slip reference marks the payment as deposited at the bank,
                // which gives the second refusal message.
                facture->EcheancesNormales.front()->Data.REF_Bordereau = 1;
                QVERIFY(facture->EcheancesNormales.front()->Sauvegarder());
            }
            m->attendre(mrOk, QStringLiteral("Suppression impossible."));
            QVERIFY(!facture->SupprimerDepuisListe(false));
            QCOMPARE(m->affichees().last().texte,
                     remis ? QStringLiteral("Suppression impossible. La facture a un règlement remis en banque (bordereau ou prélèvement).")
                           : QStringLiteral("Suppression impossible. La facture a des échéances réglées pour 120,00. "
                                            "Veuillez les dérégler en premier lieu ou faire un avoir."));
            QCOMPARE(montantsEtReglements(relire(facture->Data.Id)->EcheancesNormales), QStringList({"120 réglée"}));
            // A refused deletion writes nothing to the journal.
            QVERIFY(descriptionsJournal().isEmpty());
            break;
        }
        case ValidationDevis: {
            // Validating a quote is accepting it: the acceptance dialog, no instalments due.
            auto devis = brouillon(TypeDevis, 100, 36);
            // The acceptance dialog is told not to settle the deposit; it records the deposit
            // amount it was shown, 36.00.
            editeur().reglerAcompte = false;
            QVERIFY(devis->Valider(true));
            QCOMPARE(editeur().montantsAcceptation, QList<Currency>({M("36")}));
            devis = relire(devis->Data.Id);
            QCOMPARE(devis->Data.Etat, int(EtatValide));
            QVERIFY(devis->EcheancesNormales.empty());
            QCOMPARE(devis->EcheancesAcomptes.front()->Data.TypeEcheance, int(EcheanceAcompte));
            break;
        }
        case AvoirTotalFactureEtAcompte: {
            // 120.00 with 36.00 paid on account: the credit note sets off the 84.00 still due,
            // the one on the deposit owes the 36.00 back; both documents end cancelled and the
            // invoice keeps its deposit (nothing is billed again).
            auto facture = brouillon(TypeFactureNormale, 100, 36);
            m->attendre(mrOui, QStringLiteral("L'acompte n'a pas été réglé."));
            m->attendre(mrNon, QStringLiteral("visualiser"));
            QVERIFY(facture->Valider(true));
            m->attendre(mrOui, QStringLiteral("Souhaitez vous annuler les prochaines échéances ?"));
            // The second Oui also credits the deposit, so the 36.00 paid on it is owed back.
            m->attendre(mrOui, QStringLiteral("Voulez-vous faire aussi un avoir sur ce(s) acompte(s) ?"));
            QVERIFY(relire(facture->Data.Id)->CreerFactureAvoir());
            QCOMPARE(etat(facture->Data.Id), int(EtatAnnule));
            QCOMPARE(etat(parNumero(QStringLiteral("F00002"))->Data.Id), int(EtatAnnule));
            QCOMPARE(relire(facture->Data.Id)->EcheancesAcomptes.size(), size_t(1));
            break;
        }
        case DuplicataAvoir: {
            // A copy of a credit note credits the same invoice: validated, it would credit it twice.
            auto facture = valide(TypeFactureNormale);
            m->attendre(mrNon, QStringLiteral("Souhaitez vous annuler les prochaines échéances ?"));
            auto avoir = relire(facture->Data.Id)->CreerFactureAvoir();
            QVERIFY(avoir);
            // The copy is a draft credit note on the same invoice; validating it is refused
            // because 0.00 is left to credit, and it stays a draft.
            auto copie = relire(avoir->Data.Id)->Dupliquer();
            QVERIFY(copie);
            m->attendre(mrOk, QStringLiteral("dépasse"));
            QVERIFY(!relire(copie->Data.Id)->Valider(true));
            QCOMPARE(m->affichees().last().texte,
                     QStringLiteral("Cet avoir (120,00) dépasse ce qui reste à créditer sur la facture F00001 (0,00) après l'avoir AV00001."));
            QCOMPARE(etat(copie->Data.Id), int(EtatBrouillon));
            break;
        }
        case AcompteSurDeuxTaux: {
            // The deposit's share of each rate falls between two cents: the deposit invoice
            // stores the totals its lines give when read back.
            auto devis = brouillon(TypeDevis, 107.13, 61);
            auto l = ligne(QStringLiteral("Fournitures"), 23.37);
            const TTVA *reduit = ListeTVA()[static_cast<size_t>(IndexTVAParTaux(5.5))].get();
            l->Data.REF_TVA = reduit->Data.Id;
            l->Data.TauxTVA = reduit->Data.Taux;
            l->CalculerMontants();
            devis->addLigneFacture(std::move(l));
            QVERIFY(devis->Sauvegarder());
            m->attendre(mrNon, QStringLiteral("visualiser"));
            QVERIFY(relire(devis->Data.Id)->AccepterDevis());
            const auto acompte = parNumero(QStringLiteral("F00001"));
            QCOMPARE(acompte->LignesFacture.size(), size_t(2));
            // One deposit line per rate, and the stored totals add up to exactly the 61.00 asked.
            QCOMPARE(acompte->Data.TotalHT + acompte->Data.TotalTVA, M("61"));
            break;
        }
        }
        if (QTest::currentTestFailed())
            return;
        // Every workflow must have used all its scripted answers before the dossier and the two
        // sums are checked.
        m_cycle->messages.verifierConsommes();
        QVERIFY_DOSSIER_COHERENT();
        const auto [d, r] = solde();
        QCOMPARE(d.toSqlText(), du);
        QCOMPARE(r.toSqlText(), rendu);
    }

private:
    std::unique_ptr<CycleDeTest> m_cycle;
    // Points into m_cycle's messages; valid only between init and cleanup.
    MessagesScriptes *m = nullptr;
};

QTEST_GUILESS_MAIN(TstCoherence)
#include "tst_coherence.moc"
