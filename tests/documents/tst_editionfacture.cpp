/*
 * Tests the document editor TEditionFacture together with the free functions TitreEditeurFacture
 * and LibelleEtatFacture. Each test builds a document with the helpers below, opens it in an
 * editor and queues answers to the message boxes it expects through the scripted message object
 * `m`. It then checks fields, totals and rows in the database. init gives every test a fresh
 * complete dossier and a fresh message script, and cleanup fails the test if a queued answer was
 * never used. The French locale and the fixed day set in initTestCase shape every formatted
 * amount, parsed rate and default date checked here.
 */
#include "DocumentsDeTest.h"
#include "EcheancesDeTest.h"
#include "Fixtures.h"

#include "common/Horloge.h"
#include "common/Nombres.h"
#include "company/Client.h"
#include "company/Entreprise.h"
#include "company/ListesReference.h"
#include "documents/EditeurDocuments.h"
#include "documents/EditionFacture.h"
#include "documents/Evenement.h"
#include "documents/Facture.h"

#include <QTest>

using DocumentsDeTest::relire;
using namespace EcheancesDeTest;

namespace {

// Returns the entry of the VAT list whose rate is `t`, so tests can take both its row Id and its
// rate from one place.
const TTVA &taux(double t)
{
    return *ListeTVA()[static_cast<size_t>(IndexTVAParTaux(t))];
}

// Builds a free line already priced: CalculerMontants runs after the rate, discount and unit price
// are set. REF_TVA and TauxTVA are both filled from the same rate, so the line's row and its value
// agree.
std::unique_ptr<TLigneFacture> ligne(const QString &libelle, const QString &prix, double t = 20, double remise = 0)
{
    auto l = TLigneFacture::Creer(LigneLibre);
    l->Data.Libelle = libelle;
    l->Data.PrixUnitaire = M(prix);
    l->Data.Remise = remise;
    l->Data.REF_TVA = taux(t).Data.Id;
    l->Data.TauxTVA = t;
    l->CalculerMontants();
    return l;
}

// A new document of the type as NouvelleFacture prepares it, with one line of `prix` at 20 %.
std::unique_ptr<TFacture> nouveau(int type, const QString &prix = QStringLiteral("100"))
{
    auto f = std::make_unique<TFacture>();
    f->Initialiser(type, nullptr);
    f->Data.Nom = QStringLiteral("Durand");
    // An empty `prix` adds no line, which lets choixClient put in a blank line of its own instead.
    if (!prix.isEmpty())
        f->addLigneFacture(ligne(QStringLiteral("Prestation"), prix));
    return f;
}

// Creates and saves a client with the given discount and VAT rate. A rate of 0 leaves REF_TVA at 0
// rather than looking up a list row.
std::unique_ptr<TClient> client(double remise, double tva)
{
    auto c = std::make_unique<TClient>();
    c->Initialiser();
    c->Data.Nom = QStringLiteral("Client Remisé");
    c->Data.Ville = QStringLiteral("Lyon");
    c->Data.TauxRemise = remise;
    c->Data.REF_TVA = tva == 0 ? 0 : taux(tva).Data.Id;
    c->Sauvegarder();
    return c;
}

} // namespace

class TstEditionFacture : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // French formatting is what makes amounts read as "10,00 €" and lets "5,5 %" parse as a
        // rate.
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        // A fixed today keeps default issue, validity and due dates the same on every run.
        // cleanupTestCase clears it again with a null date.
        DefinirAujourdhui(QDate(2026, 3, 10));
    }
    void cleanupTestCase() { DefinirAujourdhui(QDate()); }
    void init()
    {
        // Each test gets its own dossier, so numbers such as F00001 and the row counts start from
        // the same point every time.
        m_dossier = std::make_unique<DossierCompletDeTest>();
        QVERIFY(m_dossier->valide());
        m_messages = std::make_unique<MessagesDeTest>();
        // `m` points at the object the message holder dereferences to. Tests queue their answers
        // through it.
        m = &**m_messages;
    }
    void cleanup()
    {
        // Runs before the teardown so that an answer queued for a question that never came still
        // fails the test. `m` is cleared before its owner is destroyed.
        m_messages->verifierConsommes();
        m = nullptr;
        m_messages.reset();
        m_dossier.reset();
    }

    // The window's title and the state label, by type, state and situation.
    void titres_data()
    {
        // Type and state are raw codes. Each row's name and its two expected strings show which
        // kind of document and which situation the codes stand for.
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("etat");
        QTest::addColumn<bool>("creation");
        QTest::addColumn<bool>("compta");
        QTest::addColumn<bool>("correction");
        QTest::addColumn<QString>("titre");
        QTest::addColumn<QString>("libelleEtat");

        QTest::newRow("nouveau devis") << 1 << 1 << true << false << false << "Nouveau devis (N° X1)" << "Devis en préparation";
        QTest::newRow("devis accepté") << 1 << 2 << false << false << false << "Devis (N° X1)" << "Devis en attente";
        QTest::newRow("devis exporté") << 1 << 4 << false << true << false << "Devis (N° X1)" << "Devis accepté";
        QTest::newRow("nouvelle facture") << 2 << 1 << true << false << false << "Nouvelle facture (N° X1)" << "Facture en préparation";
        // Compare with the next row: the same type and state, but the correction flag drops the "
        // - Non Modifiable" suffix from the title.
        QTest::newRow("facture validée") << 2 << 2 << false << false << false << "Facture (N° X1) - Non Modifiable" << "Facture validée";
        QTest::newRow("facture corrigée") << 2 << 2 << false << false << true << "Facture (N° X1)" << "Facture validée";
        QTest::newRow("facture exportée") << 2 << 4 << false << true << false << "Facture (N° X1) - Transférée en comptabilité"
                                          << "Facture réglée";
        QTest::newRow("facture réglée (32)") << 2 << 32 << false << false << false << "Facture (N° X1) - Non Modifiable"
                                             << "Facture réglée";
        QTest::newRow("acompte") << 4 << 4 << false << false << false << "Facture d'acompte (N° X1) - Non Modifiable" << "Acompte réglé";
        // Transfer to accounting changes the suffix to the masculine "Transféré" for a deposit,
        // and it wins over the correction flag.
        QTest::newRow("acompte exporté") << 4 << 4 << false << true << true << "Facture d'acompte (N° X1) - Transféré en comptabilité"
                                         << "Acompte réglé";
        QTest::newRow("nouvel avoir") << 8 << 1 << true << false << false << "Nouvel avoir (N° X1)" << "Avoir en préparation";
        QTest::newRow("avoir exporté") << 8 << 2 << false << true << false << "Avoir (N° X1) - Transféré en comptabilité" << "Avoir validé";
        // Even while being created, this kind keeps the " - Non Modifiable" suffix, unlike the
        // other new documents.
        QTest::newRow("nouvel avoir d'acompte") << 16 << 1 << true << false << false << "Nouvel avoir d'acompte (N° X1) - Non Modifiable"
                                                << "Avoir en préparation";
        QTest::newRow("avoir d'acompte annulé") << 16 << 8 << false << false << false << "Avoir d'acompte (N° X1) - Non Modifiable"
                                                << "Avoir annulé";
    }
    void titres()
    {
        QFETCH(int, type);
        QFETCH(int, etat);
        QFETCH(bool, creation);
        QFETCH(bool, compta);
        QFETCH(bool, correction);
        QFETCH(QString, titre);
        QFETCH(QString, libelleEtat);
        // Only the fields the two functions read are set. Numero "X1" is what appears in every
        // expected title.
        TFacture f;
        f.Data.TypeFacture = type;
        f.Data.Etat = etat;
        f.Data.Numero = QStringLiteral("X1");
        f.Data.VerrouCompta = compta;
        QCOMPARE(TitreEditeurFacture(f, creation, correction), titre);
        QCOMPARE(LibelleEtatFacture(f), libelleEtat);
    }

    // Choosing a client: the discount question, then the VAT question unless the answer
    // so far is Oui; Annuler at either leaves everything as it was.
    void choixClient_data()
    {
        QTest::addColumn<bool>("lignesVides");
        QTest::addColumn<QList<int>>("reponses"); // to the questions asked, in order
        QTest::addColumn<bool>("choisi");
        QTest::addColumn<double>("remise");
        QTest::addColumn<double>("tva");

        // Without a priced line no question is asked, and the client's 5 % discount and 5.5 % rate
        // apply at once.
        QTest::newRow("lignes vides : sans question") << true << QList<int>{} << true << 5.0 << 5.5;
        QTest::newRow("remise : oui") << false << QList<int>{mrOui} << true << 5.0 << 5.5;
        QTest::newRow("remise : non, TVA : oui") << false << QList<int>{mrNon, mrOui} << true << 0.0 << 5.5;
        QTest::newRow("remise : non, TVA : non") << false << QList<int>{mrNon, mrNon} << true << 0.0 << 20.0;
        // Cancelling the first question leaves the line at no discount and 20 %, and no client is
        // chosen.
        QTest::newRow("remise : annuler") << false << QList<int>{mrAnnuler} << false << 0.0 << 20.0;
        QTest::newRow("TVA : annuler") << false << QList<int>{mrNon, mrAnnuler} << false << 0.0 << 20.0;
    }
    void choixClient()
    {
        QFETCH(bool, lignesVides);
        QFETCH(QList<int>, reponses);
        QFETCH(bool, choisi);
        QFETCH(double, remise);
        QFETCH(double, tva);
        // The client has a 5 % discount and a 5.5 % VAT rate, so every accepted answer shows up in
        // the line.
        const auto c = client(5, 5.5);
        auto f = nouveau(TypeFactureNormale, lignesVides ? QString() : QStringLiteral("100"));
        if (lignesVides)
            f->addLigneFacture(TLigneFacture::Creer(LigneLibre));
        // Clearing the name shows at the end whether choosing the client wrote its name into the
        // document.
        f->Data.Nom.clear();
        TEditionFacture e;
        e.Ouvrir(std::move(f), true, false);
        // One answer is queued per expected question, each matched by a fragment of the question
        // text.
        for (const int r : reponses)
            m->attendre(r, QStringLiteral("Voulez-vous mettre à jour"));
        QCOMPARE(e.ChoisirClient(*c), choisi);
        // As many boxes as answers, so no extra question slipped in, and every box carries the
        // discount title.
        QCOMPARE(m->affichees().size(), reponses.size());
        for (const BoiteMessage &b : m->affichees())
            QCOMPARE(b.titre, QStringLiteral("Mise à jour de la remise"));
        const TLigneFacture &l = *e.Facture().LignesFacture.front();
        QCOMPARE(l.Data.Remise, remise);
        QCOMPARE(l.Data.TauxTVA, tva);
        // The shipping VAT rate and its row follow whatever rate the line ended with.
        QCOMPARE(e.Facture().Data.FraisPortTVA, tva);
        QCOMPARE(e.Facture().Data.REF_TVA_FraisPortTVA, taux(tva).Data.Id);
        QCOMPARE(e.Facture().Data.Nom, choisi ? QStringLiteral("Client Remisé") : QString());
        QCOMPARE(e.Client() != nullptr, choisi);
        if (!lignesVides)
            QCOMPARE(l.Data.PrixHT, remise == 0 ? M(QStringLiteral("100")) : M(QStringLiteral("95")));
    }

    // A new quote's issue date moved by 10 days moves its validity by 10 days without a
    // question when it was the default one; otherwise the question decides.
    void datesDevis()
    {
        TEditionFacture e;
        e.Ouvrir(nouveau(TypeDevis), true, false);
        RDataFacture &d = e.Facture().Data;
        // A new quote's validity starts exactly the company's quote delay after its issue date.
        const double validite = d.DateValidite.days();
        QCOMPARE(validite - d.DateEmission.days(), double(Entreprise().RecupererDelaiDevis()));
        const TDateTime plus10(d.DateEmission.days() + 10);
        // While the validity is still the default one, moving the issue date asks nothing and
        // carries the validity along by the same 10 days.
        QCOMPARE(e.DateEmissionChange(plus10, d.REF_ModeReglement), TEditionFacture::SuiteDate::Aucune);
        QCOMPARE(d.DateEmission.days(), plus10.days());
        QCOMPARE(d.DateValidite.days(), validite + 10);

        // Moving the validity 3 days away from the default means the next issue-date change must
        // ask first.
        d.DateValidite = TDateTime(d.DateValidite.days() + 3);
        m->attendre(mrNon, QStringLiteral("Voulez-vous réinitialiser la date de validité du devis ?"));
        e.DateEmissionChange(TDateTime(plus10.days() + 1), d.REF_ModeReglement);
        // Answering Non keeps the validity where it was, at validite + 13, even though the issue
        // date moved one more day.
        QCOMPARE(d.DateValidite.days(), validite + 13);
        QCOMPARE(m->affichees().back().titre, QStringLiteral("Reinitialisation de la date validité"));
    }

    // An invoice's due date follows its payment mode from the issue date; one planned
    // instalment follows the due date.
    void datesFacture()
    {
        TEditionFacture e;
        e.Ouvrir(nouveau(TypeFactureNormale), true, false);
        TFacture &f = e.Facture();
        // Totals and the initial instalment are computed first, so the document has the single
        // instalment that the date changes must move.
        f.CalculerTotal(false);
        f.AjusterEcheances(f.EcheancesInitiales, f.Data.NetAPayer, EcheanceInitiale);
        // Picks a payment mode with no delay that is not counted from the end of the month. If
        // several match, the last one is used.
        int modeComptant = 0;
        for (const auto &mode : ListeModeReglement())
            if (mode->Data.Delai == 0 && !mode->Data.APartirDeFinDeMois)
                modeComptant = static_cast<int>(mode->Data.Id);
        const TDateTime le20 = J(2026, 3, 20);
        QCOMPARE(e.DateEmissionChange(le20, modeComptant), TEditionFacture::SuiteDate::Aucune);
        QCOMPARE(f.Data.REF_ModeReglement, modeComptant);
        // With a zero delay, the due date is the issue date, 20 March.
        QCOMPARE(f.Data.DateValidite.toSqlText(), QStringLiteral("2026-03-20"));
        QCOMPARE(dates(f.EcheancesInitiales), QStringList{QStringLiteral("2026-03-20")});
        // Setting the due date by hand to 2 April moves the single instalment to that day as well.
        QCOMPARE(e.DateValiditeChange(J(2026, 4, 2)), TEditionFacture::SuiteDate::Aucune);
        QCOMPARE(dates(f.EcheancesInitiales), QStringList{QStringLiteral("2026-04-02")});
    }

    // Shipping costs: a rate from the list names its row; a typed rate names none, so
    // that the breakdown files the VAT under the row of that value.
    void fraisPort()
    {
        TEditionFacture e;
        e.Ouvrir(nouveau(TypeFactureNormale), true, false);
        TFacture &f = e.Facture();
        // A rate chosen from the list stores that list row's Id for the shipping costs.
        e.ModifierFraisPort(M(QStringLiteral("10")), taux(10).Data.Id);
        QCOMPARE(f.Data.REF_TVA_FraisPortTVA, taux(10).Data.Id);
        QCOMPARE(e.TexteFraisPort(), QStringLiteral("Frais de port : 10,00 €\n\rTVA : 10"));
        // A typed rate is parsed from the French text and stores row 0, yet the list index is
        // still found by its value.
        e.ModifierFraisPortTaux(M(QStringLiteral("10")), QStringLiteral("5,5 %"));
        QCOMPARE(f.Data.FraisPortTVA, 5.5);
        QCOMPARE(f.Data.REF_TVA_FraisPortTVA, qint64(0));
        QCOMPARE(e.IndexTVAFraisPort(), IndexTVAParTaux(5.5));
        f.CalculerTotal(false);
        // Worked example: the line's 100 at 20 % gives 20, plus 10 of shipping at 5.5 % gives
        // 0.55, so 20.55 in all.
        QCOMPARE(f.Data.TotalTVA, M(QStringLiteral("20.55")));
        for (const RDataTVA &t : f.RecupererDetailTVA())
            if (t.Taux == 5.5)
                QCOMPARE(t.Base, M(QStringLiteral("10")));
        // Text that does not parse as a rate gives a rate of 0.
        e.ModifierFraisPortTaux(M(QStringLiteral("10")), QStringLiteral("beaucoup"));
        QCOMPARE(f.Data.FraisPortTVA, 0.0);
        // With no amount, the shipping text falls back to "Aucun frais de port".
        e.ModifierFraisPort(Currency(), 0);
        QCOMPARE(e.TexteFraisPort(), QStringLiteral("Aucun frais de port"));
        QCOMPARE(e.TexteEcheancesMultiples(), QStringLiteral("Echeances multiples"));
    }

    // A deposit invoice of a company whose VAT is due on invoicing shows "Non" with its
    // lines at rate 0, its total unchanged; "Oui" gives the rates back.
    void tvaAcompte()
    {
        // A quote of 1000 asking for a deposit of 300 in mode 0. Its save offers to show the
        // result, which is answered Non.
        auto devis = nouveau(TypeDevis, QStringLiteral("1000"));
        devis->Data.AcompteCoche = true;
        devis->Data.AcompteMode = 0;
        devis->Data.AcompteMontant = M(QStringLiteral("300"));
        QVERIFY(devis->Sauvegarder());
        m->attendre(mrNon, QStringLiteral("Voulez-vous la visualiser ?"));
        QVERIFY(devis->AccepterDevis());
        const qint64 id = relire(devis->Data.Id)->FactureAcomptes.front()->Data.Id;
        // Accepting the quote creates the deposit invoice: 300 including VAT at 20 % carries 50 of
        // VAT.
        QCOMPARE(relire(id)->Data.TotalTVA, M(QStringLiteral("50")));

        // The company setting is changed before the editor opens, because opening is when the
        // deposit's VAT choice is made.
        Entreprise().Data.CalculTVA = 1;
        TEditionFacture e;
        e.Ouvrir(relire(id), false, false);
        QVERIFY(!e.TVAAcompte());
        QVERIFY(e.Lignes().TVAMasquee);
        TFacture &f = e.Facture();
        // At "Non" the line holds the full 300 at rate 0, so there is no VAT and the total stays
        // 300.
        QCOMPARE(f.LignesFacture.front()->Data.TauxTVA, 0.0);
        QCOMPARE(f.LignesFacture.front()->Data.PrixUnitaire, M(QStringLiteral("300")));
        QCOMPARE(f.Data.TotalTTC, M(QStringLiteral("300")));
        QCOMPARE(f.Data.TotalTVA, Currency());
        QCOMPARE(e.Titre(), QStringLiteral("Facture d'acompte (N° %1) - Non Modifiable").arg(f.Data.Numero));

        e.ChoisirTVAAcompte(true);
        QVERIFY(e.TVAAcompte());
        QCOMPARE(f.LignesFacture.front()->Data.TauxTVA, 20.0);
        // At "Oui" the rate returns to 20 % and the unit price becomes 300 / 1.2 = 250, keeping
        // 300 including VAT.
        QCOMPARE(f.LignesFacture.front()->Data.PrixUnitaire, M(QStringLiteral("250")));
        QCOMPARE(f.Data.TotalTTC, M(QStringLiteral("300")));
        // With the setting back at 0, a fresh editor on the same deposit starts at "Oui".
        Entreprise().Data.CalculTVA = 0;
        TEditionFacture e2;
        e2.Ouvrir(relire(id), false, false);
        QVERIFY(e2.TVAAcompte());
    }

    // The save's checks: a client name, the amount's sign, deposit instalments without a
    // deposit; deposits dropped at "Non" go with the save only.
    void verificationsEnregistrement()
    {
        TEditionFacture e;
        // A price of -5 makes the total negative, so the sign question is asked once the client
        // name passes.
        e.Ouvrir(nouveau(TypeFactureNormale, QStringLiteral("-5")), true, false);
        TFacture &f = e.Facture();
        // A name made only of spaces counts as no client.
        f.Data.Nom = QStringLiteral("  ");
        m->attendre(mrOk, QStringLiteral("Veuillez renseigner le client de la facture !"));
        QVERIFY(!e.EnregistrerModification());
        f.Data.Nom = QStringLiteral("Durand");
        m->attendre(mrNon, QStringLiteral("Le montant de votre facture est inférieur ou égal à 0€, voulez-vous continuer ?"));
        // Answering Non to the sign question stops the save, and the document gets no Id.
        QVERIFY(!e.EnregistrerModification());
        QCOMPARE(f.Data.Id, qint64(0));
        m->attendre(mrOui, QStringLiteral("inférieur ou égal à 0"));
        QVERIFY(e.EnregistrerModification());
        QVERIFY(f.Data.Id > 0);

        // Opened with `true`, the editor skips the save's checks, so a credit note without a name
        // still saves.
        TEditionFacture ea(true);
        ea.Ouvrir(nouveau(TypeAvoir, QStringLiteral("5")), true, false);
        ea.Facture().Data.Nom.clear();
        QVERIFY(ea.EnregistrerModification()); // administrator mode: no check

        TEditionFacture ev;
        ev.Ouvrir(nouveau(TypeAvoir, QStringLiteral("5")), true, false);
        // For a credit note the sign question is reversed: a positive amount is the one that asks.
        m->attendre(mrNon, QStringLiteral("Le montant de votre avoir est supérieur ou égal à 0€"));
        QVERIFY(!ev.EnregistrerModification());
    }

    // Checks the question about deposit instalments whose deposit amount was set to 0.
    void acomptesSansMontant()
    {
        // The deposit amount and mode are set without ticking the deposit, yet saving still stores
        // one deposit instalment.
        auto devis = nouveau(TypeDevis, QStringLiteral("1000"));
        devis->Data.AcompteMode = 0;
        devis->Data.AcompteMontant = M(QStringLiteral("300"));
        QVERIFY(devis->Sauvegarder());
        const qint64 id = devis->Data.Id;
        QCOMPARE(Requete(QStringLiteral("select count(*) from ECHEANCE where TypeEcheance = 0")), QStringLiteral("1"));

        TEditionFacture e;
        e.Ouvrir(relire(id), false, false);
        e.Facture().Data.AcompteMontant = Currency();
        const QString question = QStringLiteral("Vous avez des échéances d'acompte mais le total que vous avez saisi est de 0€");
        m->attendre(mrOui, question);
        // Answering Oui gives the amount back from the instalments, 300 here, and the check
        // passes.
        QVERIFY(e.VerifierEnregistrement());
        QCOMPARE(e.Facture().Data.AcompteMontant, M(QStringLiteral("300")));

        e.Facture().Data.AcompteMontant = Currency();
        m->attendre(mrNon, question);
        // Answering Non also passes the check but drops the instalments from the document in
        // memory.
        QVERIFY(e.VerifierEnregistrement());
        // Queued: still stored until the save writes the document.
        QVERIFY(e.Facture().EcheancesAcomptes.empty());
        QCOMPARE(Requete(QStringLiteral("select count(*) from ECHEANCE where TypeEcheance = 0")), QStringLiteral("1"));
        QVERIFY(e.Facture().Sauvegarder());
        QCOMPARE(Requete(QStringLiteral("select count(*) from ECHEANCE where TypeEcheance = 0")), QStringLiteral("0"));
    }

    // Validating from the preview page runs the save's checks first: a draft without a
    // client name keeps its draft number.
    void validerSansClient()
    {
        TEditionFacture e;
        e.Ouvrir(nouveau(TypeFactureNormale), true, false);
        TFacture &f = e.Facture();
        f.Data.Nom.clear();
        const QString numero = f.Data.Numero;
        // The confirmation comes first and the missing client second, so the answers are queued in
        // that order.
        m->attendre(mrOui, QStringLiteral("Etes-vous sûr de vouloir valider cette facture ?"));
        m->attendre(mrOk, QStringLiteral("Veuillez renseigner le client de la facture !"));
        QVERIFY(!e.ValiderDepuisApercu());
        QCOMPARE(f.Data.Numero, numero);
        QCOMPARE(f.Data.Etat, int(EtatBrouillon));
        // The company's last number is untouched, so a failed validation uses up no invoice
        // number.
        QCOMPARE(Entreprise().Data.DernierNumFacture, QStringLiteral("F00000"));

        f.Data.Nom = QStringLiteral("Durand");
        m->attendre(mrOui, QStringLiteral("Etes-vous sûr de vouloir valider cette facture ?"));
        // Success gives the next number, locks input, ends creation mode and stores the valid
        // state.
        QVERIFY(e.ValiderDepuisApercu());
        QCOMPARE(f.Data.Numero, QStringLiteral("F00001"));
        QVERIFY(e.VerrouSaisie());
        QVERIFY(!e.Creation);
        QCOMPARE(relire(f.Data.Id)->Data.Etat, int(EtatValide));
        QVERIFY(e.DerniereEnregistree());
    }

    // "Valider le devis" accepts the quote: nothing falls due on it.
    void validerDevis()
    {
        TEditionFacture e;
        e.Ouvrir(nouveau(TypeDevis), true, false);
        QCOMPARE(e.LibelleValider(), QStringLiteral("Valider le devis"));
        m->attendre(mrOui, QStringLiteral("Etes-vous sûr de vouloir valider cette facture ?"));
        QVERIFY(e.ValiderDepuisApercu());
        const auto devis = relire(e.Facture().Data.Id);
        QCOMPARE(devis->Data.Etat, int(EtatValide));
        // A validated quote is stored with no normal instalments.
        QVERIFY(devis->EcheancesNormales.empty());
        QCOMPARE(e.LibelleEtat(), QStringLiteral("Devis en attente"));
    }

    // A correction writes its journal entry at every save, from what the last save stored.
    void correctionJournal()
    {
        // The invoice is saved and validated first, then reopened with the last flag set, so the
        // editor works on a correction.
        auto f = nouveau(TypeFactureNormale);
        QVERIFY(f->Sauvegarder());
        QVERIFY(f->Valider(true));
        TEditionFacture e;
        e.Ouvrir(relire(f->Data.Id), false, true);
        QVERIFY(!e.VerrouSaisie() || e.Editable());
        // Each save writes one journal entry citing the amount the previous save had stored: first
        // 100, then 200.
        QVERIFY(e.Lignes().ModifierCellule(0, ColPrixUnitaire, QStringLiteral("200")));
        QVERIFY(e.EnregistrerModification());
        QVERIFY(e.Lignes().ModifierCellule(0, ColPrixUnitaire, QStringLiteral("300")));
        QVERIFY(e.EnregistrerModification());
        const auto journal = RecupererEvenements(TDateTime(), TDateTime());
        QCOMPARE(journal.size(), size_t(2));
        QVERIFY(journal[0]->Data.Description.contains(QStringLiteral("avant 100(HT)")));
        QVERIFY(journal[1]->Data.Description.contains(QStringLiteral("avant 200(HT)")));
        // The stored total is the one from the last save.
        QCOMPARE(relire(f->Data.Id)->Data.TotalHT, M(QStringLiteral("300")));
    }

private:
    // Owns the test database for one test, from init to cleanup.
    std::unique_ptr<DossierCompletDeTest> m_dossier;
    std::unique_ptr<MessagesDeTest> m_messages;
    // Valid only between init and cleanup, where it is set and then cleared.
    MessagesScriptes *m = nullptr;
};

// Runs the tests without a GUI application. The moc include is needed because the Q_OBJECT class
// is declared in this .cpp file.
QTEST_GUILESS_MAIN(TstEditionFacture)
#include "tst_editionfacture.moc"
