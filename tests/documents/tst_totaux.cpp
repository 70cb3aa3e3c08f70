/*
 * Checks the invoice arithmetic against hand-computed figures: line amounts, the VAT breakdown per
 * rate, document discount and shipping, deposits, the amount still due and the state it implies,
 * deposit invoices with and without VAT, their credit notes, adjustment to a single instalment,
 * and margins. Helpers build lines through TLigneFacture::Creer and CalculerMontants. The tests
 * then add the lines to a TFacture and call CalculerTotal before reading the Data totals or
 * RecupererDetailTVA. Qt runs init before each test function and cleanup after it, so every test
 * works in a fresh DossierCompletDeTest.
 */
#include "Fixtures.h"

#include "company/Entreprise.h"
#include "company/ListesReference.h"
#include "documents/Facture.h"

#include <QTest>

namespace {

// Parses Latin-1 text into a Currency, so expected amounts are written as exact decimals rather
// than doubles; the flag returned by fromString is not checked.
Currency M(const char *texte)
{
    Currency c;
    Currency::fromString(QString::fromLatin1(texte), c);
    return c;
}

// Returns the shared rate entry whose value is t, found through IndexTVAParTaux. The index is used
// unchecked, so the test folder must hold that rate. Its Data.Id is what the REF_TVA fields take.
const TTVA &taux(double t)
{
    return *ListeTVA()[static_cast<size_t>(IndexTVAParTaux(t))];
}

// Builds an article line and computes its amounts at once, so PrixHT, PrixTTC and PrixUnitaireTTC
// are set before the line is added. Both the rate Id and the rate value are stored on the line.
std::unique_ptr<TLigneFacture> article(const QString &libelle, double q, const char *pu, double remise, double t)
{
    auto l = TLigneFacture::Creer(LigneArticle);
    l->Data.Libelle = libelle;
    l->Data.Quantite = q;
    l->Data.PrixUnitaire = M(pu);
    l->Data.Remise = remise;
    l->Data.REF_TVA = taux(t).Data.Id;
    l->Data.TauxTVA = t;
    l->CalculerMontants();
    return l;
}

// Finds the breakdown entry for rate t by exact double equality. When none matches, it returns a
// static default RDataTVA, so an absent rate reads as an empty base, as checked for 10 %.
const RDataTVA &ligneDetail(const std::vector<RDataTVA> &detail, double t)
{
    for (const auto &d : detail)
        if (d.Taux == t)
            return d;
    static const RDataTVA aucun;
    return aucun;
}

// The worked example: three lines at 20 % and 5.5 %, a 10.00 discount, 15.00 shipping
// at 20 %, a 30 % deposit.
std::unique_ptr<TFacture> exemple()
{
    auto f = std::make_unique<TFacture>();
    f->Data.TypeFacture = TypeFactureNormale;
    f->Data.Etat = EtatBrouillon;
    // Line A is 2 × 100 = 200 HT and 240 TTC. Line B is 49.99 less 5 % = 47.4905, compared as
    // 47.49. Line C is 3 × 10 = 30 at 5.5 %.
    f->addLigneFacture(article(QStringLiteral("A"), 2, "100", 0, 20));
    f->addLigneFacture(article(QStringLiteral("B"), 1, "49.99", 5, 20));
    f->addLigneFacture(article(QStringLiteral("C"), 3, "10", 0, 5.5));
    f->Data.RemiseMontant = M("10");
    f->Data.FraisPort = M("15");
    f->Data.FraisPortTVA = 20;
    f->Data.REF_TVA_FraisPortTVA = taux(20).Data.Id;
    // Mode 1 reads AcompteMontant as a percentage, here 30 % of the total TTC.
    f->Data.AcompteMode = 1;
    f->Data.AcompteMontant = M("30");
    return f;
}

// A saved deposit invoice of one 20 % line, settled from the deposit instalment of `facture`.
qint64 factureAcompte(const char *ht)
{
    TFacture a;
    a.Data.TypeFacture = TypeFactureAcompte;
    a.Data.Etat = EtatValide;
    a.addLigneFacture(article(QStringLiteral("Acompte"), 1, ht, 0, 20));
    // Saving gives the invoice the Id that a later instalment's REF_FactureAcompte points to; the
    // result of Sauvegarder is not checked here.
    a.Sauvegarder();
    return a.Data.Id;
}

} // namespace

class TstTotaux : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Each test function gets its own folder, so invoices saved by one test are not seen by
        // the next.
        m_dossier = std::make_unique<DossierCompletDeTest>();
        QVERIFY(m_dossier->valide());
    }
    void cleanup() { m_dossier.reset(); }

    void exempleComplet()
    {
        MessagesDeTest m;
        auto f = exemple();
        const auto &l = f->LignesFacture;
        // Line B TTC is 47.4905 × 1.2 = 56.9886 → 56.99, and its unit TTC is 49.99 × 1.2 = 59.988
        // → 59.99. Line C TTC is 30 × 1.055 = 31.65, with unit TTC 10.55.
        const QList<std::array<const char *, 3>> attendus{{"200", "240", "120"}, {"47.49", "56.99", "59.99"}, {"30", "31.65", "10.55"}};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(l[static_cast<size_t>(i)]->Data.PrixHT, M(attendus[i][0]));
            QCOMPARE(l[static_cast<size_t>(i)]->Data.PrixTTC, M(attendus[i][1]));
            QCOMPARE(l[static_cast<size_t>(i)]->Data.PrixUnitaireTTC, M(attendus[i][2]));
        }

        // Breakdown before the discount and the shipping.
        auto sans = exemple();
        // A second invoice without discount or shipping gives the plain breakdown: the 20 % base
        // is 200 + 47.49 = 247.49.
        sans->Data.RemiseMontant = {};
        sans->Data.FraisPort = {};
        sans->CalculerTotal(false);
        auto detail = sans->RecupererDetailTVA();
        QCOMPARE(ligneDetail(detail, 20).Base, M("247.49"));
        QCOMPARE(ligneDetail(detail, 20).Montant, M("49.50")); // 49.498 to cents
        QCOMPARE(ligneDetail(detail, 5.5).Base, M("30"));
        QCOMPARE(ligneDetail(detail, 5.5).Montant, M("1.65"));

        f->CalculerTotal(true);
        // TotalBrut is 247.49 + 30. RemiseArticle is the 5 % taken off line B: 49.99 × 0.05 =
        // 2.4995.
        QCOMPARE(f->Data.TotalBrut, M("277.49"));
        QCOMPARE(f->Data.RemiseArticle, M("2.4995"));
        detail = f->RecupererDetailTVA();
        // The expected bases fit the 10.00 discount being shared in proportion to each base, with
        // the shipping joining its own rate. At 20 %: 247.49 − 10 × 247.49 / 277.49 + 15 =
        // 253.5711, and the VAT is 50.714 → 50.71. At 5.5 %: 30 − 10 × 30 / 277.49 = 28.9189, and
        // the VAT is 1.5905 → 1.59.
        QCOMPARE(ligneDetail(detail, 20).Base, M("253.5711"));
        QCOMPARE(ligneDetail(detail, 20).Montant, M("50.71"));
        QCOMPARE(ligneDetail(detail, 5.5).Base, M("28.9189"));
        QCOMPARE(ligneDetail(detail, 5.5).Montant, M("1.59"));
        QCOMPARE(ligneDetail(detail, 10).Base, Currency());
        // The shared rate list holds the same breakdown.
        QCOMPARE(taux(20).Data.Montant, M("50.71"));
        // TotalHT = 277.49 − 10 + 15. TotalTVA = 50.71 + 1.59. TotalTTC = 282.49 + 52.30.
        QCOMPARE(f->Data.TotalHT, M("282.49"));
        QCOMPARE(f->Data.TotalTVA, M("52.30"));
        QCOMPARE(f->Data.TotalTTC, M("334.79"));
        // 30 % of 334.79 is 100.437 → 100.44, so the net is 334.79 − 100.44 = 234.35.
        QCOMPARE(f->CalculerAcompte(), M("100.44"));
        QCOMPARE(f->Data.NetAPayer, M("234.35"));
        QCOMPARE(f->Data.ResteAPayer, M("334.79")); // a draft: nothing settled counts

        // Saved and read for a list: the stored totals stay, only TTC and net derive.
        QVERIFY(f->Sauvegarder());
        // RecupererFacture reads the document back by the Id that Sauvegarder assigned.
        auto liste = RecupererFacture(f->Data.Id);
        QCOMPARE(liste->Data.TotalHT, M("282.49"));
        QCOMPARE(liste->Data.TotalTVA, M("52.30"));
        QCOMPARE(liste->Data.TotalTTC, M("334.79"));
        QCOMPARE(liste->Data.NetAPayer, M("234.35"));
        QCOMPARE(liste->Data.TotalBrut, M("277.49"));
    }

    // Each row gives a line's inputs and its expected HT, TTC and unit TTC. puTTC is left empty in
    // the rows where forcerTTC is false.
    void montantsDeLigne_data()
    {
        QTest::addColumn<double>("quantite");
        QTest::addColumn<QString>("pu");
        QTest::addColumn<double>("remise");
        QTest::addColumn<double>("tva");
        QTest::addColumn<bool>("forcerTTC");
        QTest::addColumn<QString>("puTTC");
        QTest::addColumn<QString>("ht");
        QTest::addColumn<QString>("ttc");
        QTest::addColumn<QString>("puTTCAttendu");

        // Ties go to the even cent.
        QTest::newRow("0.125") << 1.0 << "0.125" << 0.0 << 0.0 << false << "" << "0.12" << "0.12" << "0.12";
        // 0.125 and 0.135 both end in a half cent. One goes down to 0.12 and the other up to 0.14,
        // each to the even cent.
        QTest::newRow("0.135") << 1.0 << "0.135" << 0.0 << 0.0 << false << "" << "0.14" << "0.14" << "0.14";
        // TTC comes from the four-decimal HT (0.015 → 0.02), not from the rounded 0.01.
        QTest::newRow("0.0125 à 20 %") << 1.0 << "0.0125" << 0.0 << 20.0 << false << "" << "0.01" << "0.02" << "0.02";
        QTest::newRow("remise 5 %") << 1.0 << "49.99" << 5.0 << 20.0 << false << "" << "47.49" << "56.99" << "59.99";
        // 2.5 × 199.99 = 499.975, a tie that goes to the even 499.98. TTC is 499.975 × 1.055 =
        // 527.4736 → 527.47, and unit TTC is 199.99 × 1.055 = 210.989 → 210.99.
        QTest::newRow("quantité décimale") << 2.5 << "199.99" << 0.0 << 5.5 << false << "" << "499.98" << "527.47" << "210.99";
        // A negative quantity makes HT and TTC negative, while the unit TTC stays 10 × 1.055 =
        // 10.55.
        QTest::newRow("quantité négative") << -3.0 << "10" << 0.0 << 5.5 << false << "" << "-30" << "-31.65" << "10.55";
        // A price including VAT governs its own amount.
        QTest::newRow("TTC imposé") << 3.0 << "8.3333" << 10.0 << 20.0 << true << "10" << "22.50" << "27" << "10";
        // A 100 % discount zeroes both amounts, but the unit TTC is still 12 × 1.2 = 14.40.
        QTest::newRow("remise 100 %") << 4.0 << "12" << 100.0 << 20.0 << false << "" << "0" << "0" << "14.40";
    }

    // Sets every input on a bare line, ForcerTTC and PrixUnitaireTTC included, then compares the
    // three outputs of CalculerMontants.
    void montantsDeLigne()
    {
        MessagesDeTest m;
        QFETCH(double, quantite);
        QFETCH(QString, pu);
        QFETCH(double, remise);
        QFETCH(double, tva);
        QFETCH(bool, forcerTTC);
        QFETCH(QString, puTTC);
        QFETCH(QString, ht);
        QFETCH(QString, ttc);
        QFETCH(QString, puTTCAttendu);
        TLigneFacture l;
        l.Data.Quantite = quantite;
        l.Data.PrixUnitaire = M(pu.toLatin1().constData());
        l.Data.Remise = remise;
        l.Data.TauxTVA = tva;
        l.Data.ForcerTTC = forcerTTC;
        l.Data.PrixUnitaireTTC = M(puTTC.toLatin1().constData());
        l.CalculerMontants();
        QCOMPARE(l.Data.PrixHT, M(ht.toLatin1().constData()));
        QCOMPARE(l.Data.PrixTTC, M(ttc.toLatin1().constData()));
        QCOMPARE(l.Data.PrixUnitaireTTC, M(puTTCAttendu.toLatin1().constData()));
    }

    // The VAT of a line entered with its price including VAT is what the client pays
    // minus the price excluding VAT, not the rate applied again.
    void tvaDesLignesTTC()
    {
        MessagesDeTest m;
        TFacture f;
        f.Data.TypeFacture = TypeFactureNormale;
        auto l = article(QStringLiteral("TTC"), 3, "8.3333", 0, 20);
        l->Data.ForcerTTC = true;
        l->Data.PrixUnitaireTTC = M("10");
        // CalculerMontants is called again after ForcerTTC is set, because article already
        // computed the line from its HT price.
        l->CalculerMontants();
        f.addLigneFacture(std::move(l));
        f.CalculerTotal(false);
        // 3 × 10 = 30 TTC and 30 / 1.2 = 25 HT, so the VAT is 30 − 25 = 5.
        QCOMPARE(f.Data.TotalHT, M("25"));
        QCOMPARE(f.Data.TotalTVA, M("5"));
        QCOMPARE(f.Data.TotalTTC, M("30"));
    }

    void categories()
    {
        MessagesDeTest m;
        TFacture f;
        f.Data.TypeFacture = TypeDevis;
        f.addLigneFacture(TLigneFacture::Creer(CategorieAvecSousTotal));
        f.addLigneFacture(article(QStringLiteral("a"), 1, "100", 0, 20));
        f.addLigneFacture(article(QStringLiteral("b"), 1, "100", 0, 5.5));
        f.addLigneFacture(TLigneFacture::Creer(LigneCommentaire));
        f.addLigneFacture(TLigneFacture::Creer(CategorieSansDetailPrix)); // nothing under it
        f.addLigneFacture(TLigneFacture::Creer(CategorieSansSousTotal));
        f.addLigneFacture(article(QStringLiteral("c"), 2, "10", 0, 20));
        // A changed quantity under a heading is taken into account by the document total.
        f.LignesFacture[6]->Data.Quantite = 3;
        f.CalculerTotal(false);
        const auto &h = f.LignesFacture[0]->Data;
        // The subtotal adds a and b: 100 + 100 HT and 120 + 105.50 TTC. The 12.75 equals (225.50 −
        // 200) / 200 as a percentage.
        QCOMPARE(h.PrixHT, M("200"));
        QCOMPARE(h.PrixTTC, M("225.50"));
        QCOMPARE(h.TauxTVA, 12.75);
        QCOMPARE(f.LignesFacture[4]->Data.PrixHT, Currency());
        QCOMPARE(f.LignesFacture[4]->Data.TauxTVA, 0.0); // no rate for an empty category
        QCOMPARE(f.LignesFacture[5]->Data.PrixHT, M("30"));
        // TotalBrut is 100 + 100 + 30. TotalTVA is 20 + 5.50 + 6.
        QCOMPARE(f.Data.TotalBrut, M("230"));
        QCOMPARE(f.Data.TotalTVA, M("31.50"));
    }

    void fraisDePort_data()
    {
        // Shipping of 15 is added to a 100 HT line at 20 %. Its rate is taken by Id, or by value
        // when the Id is 0.
        QTest::addColumn<double>("tauxPort");
        QTest::addColumn<bool>("parValeur");
        QTest::addColumn<QString>("tva");
        QTest::addColumn<QString>("ht");

        // By Id at 20 %, the VAT is 20 + 3 = 23.
        QTest::newRow("rang du taux") << 20.0 << false << "23" << "115";
        // With Id 0 and value 10, the VAT is 20 + 1.50 = 21.50.
        QTest::newRow("par la valeur") << 10.0 << true << "21.50" << "115";
        // No rate of that value: the shipping is in the total but in no rate.
        QTest::newRow("aucun taux") << 7.0 << true << "20" << "115";
    }

    void fraisDePort()
    {
        MessagesDeTest m;
        QFETCH(double, tauxPort);
        QFETCH(bool, parValeur);
        QFETCH(QString, tva);
        QFETCH(QString, ht);
        TFacture f;
        f.Data.TypeFacture = TypeFactureNormale;
        f.addLigneFacture(article(QStringLiteral("a"), 1, "100", 0, 20));
        f.Data.FraisPort = M("15");
        f.Data.FraisPortTVA = tauxPort;
        // taux is only called when parValeur is false, so the 7 % row never needs a 7 % rate in
        // the list.
        f.Data.REF_TVA_FraisPortTVA = parValeur ? 0 : taux(tauxPort).Data.Id;
        f.CalculerTotal(false);
        QCOMPARE(f.Data.TotalTVA, M(tva.toLatin1().constData()));
        QCOMPARE(f.Data.TotalHT, M(ht.toLatin1().constData()));
    }

    // A discount with nothing to discount raises nothing and leaves the rates alone.
    void remiseSurTotalNul()
    {
        MessagesDeTest m;
        TFacture f;
        f.Data.TypeFacture = TypeFactureNormale;
        f.addLigneFacture(article(QStringLiteral("gratuit"), 1, "0", 0, 20));
        f.Data.RemiseMontant = M("5");
        f.Data.FraisPort = M("10");
        f.CalculerTotal(false);
        // TotalHT = 0 − 5 + 10, and the VAT of 2 is 20 % of the 10 shipping alone.
        QCOMPARE(f.Data.TotalHT, M("5"));
        QCOMPARE(f.Data.TotalTVA, M("2"));
    }

    void acomptes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("montant");
        QTest::addColumn<QString>("acompte");

        // The invoice is 100 HT and 120 TTC. Mode 0 takes the amount as it is. Mode 1 takes a
        // percentage of 120 with its sign dropped: 30 % → 36, 12.5 % → 15, and 33.3333 % →
        // 39.99996 → 40.
        QTest::newRow("montant") << 0 << "50" << "50";
        QTest::newRow("pourcentage") << 1 << "30" << "36";
        QTest::newRow("pourcentage négatif") << 1 << "-30" << "36";
        QTest::newRow("pourcentage arrondi pair") << 1 << "12.5" << "15";
        QTest::newRow("pourcentage au centime") << 1 << "33.3333" << "40";
    }

    void acomptes()
    {
        MessagesDeTest m;
        QFETCH(int, mode);
        QFETCH(QString, montant);
        QFETCH(QString, acompte);
        TFacture f;
        f.Data.TypeFacture = TypeDevis;
        f.addLigneFacture(article(QStringLiteral("a"), 1, "100", 0, 20));
        f.Data.AcompteMode = mode;
        f.Data.AcompteMontant = M(montant.toLatin1().constData());
        f.CalculerTotal(false);
        QCOMPARE(f.CalculerAcompte(), M(acompte.toLatin1().constData()));
        // NetAPayer is the TTC of 120 less the deposit.
        QCOMPARE(f.Data.NetAPayer, M("120") - M(acompte.toLatin1().constData()));
    }

    // The amount still due and the state it implies.
    void resteAPayer()
    {
        MessagesDeTest m;
        TFacture f;
        f.Data.TypeFacture = TypeFactureNormale;
        f.Data.Etat = EtatValide;
        f.addLigneFacture(article(QStringLiteral("a"), 1, "100", 0, 20));
        // Two normal instalments of 70 and 50 cover the 120 TTC. premiere and seconde let the test
        // toggle settlement after the unique_ptrs are moved into the invoice.
        auto e1 = std::make_unique<TEcheance>();
        e1->Data.TypeEcheance = EcheanceNormale;
        e1->Data.Montant = M("70");
        auto e2 = std::make_unique<TEcheance>();
        e2->Data.TypeEcheance = EcheanceNormale;
        e2->Data.Montant = M("50");
        TEcheance *premiere = e1.get();
        TEcheance *seconde = e2.get();
        f.AddEcheanceNormale(std::move(e1));
        f.AddEcheanceNormale(std::move(e2));
        f.EcheancesCharges = true;

        premiere->Data.EcheanceReglee = true;
        f.CalculerTotal(true);
        // Only the 70 is settled, so 120 − 70 = 50 remains and the state stays valid.
        QCOMPARE(f.Data.ResteAPayer, M("50"));
        QCOMPARE(f.Data.Etat, int(EtatValide));
        seconde->Data.EcheanceReglee = true;
        f.CalculerTotal(true);
        QCOMPARE(f.Data.ResteAPayer, Currency());
        QCOMPARE(f.Data.Etat, int(EtatRegle));
        seconde->Data.EcheanceReglee = false;
        f.CalculerTotal(true);
        QCOMPARE(f.Data.Etat, int(EtatValide));

        // What remains is exactly the deposit, settled through its deposit invoice: settled.
        f.Data.AcompteMode = 0;
        f.Data.AcompteMontant = M("50");
        f.CalculerTotal(true);
        QCOMPARE(f.Data.ResteAPayer, M("50"));
        QCOMPARE(f.Data.Etat, int(EtatRegle));

        // Less than a cent left counts as nothing; a cancelled invoice stays cancelled.
        f.Data.AcompteMontant = {};
        // 120 − 70 − 49.995 leaves 0.005, which is under a cent.
        seconde->Data.Montant = M("49.995");
        seconde->Data.EcheanceReglee = true;
        // The state is reset to valid first, so the change to settled comes from this computation
        // alone.
        f.Data.Etat = EtatValide;
        f.CalculerTotal(true);
        QCOMPARE(f.Data.Etat, int(EtatRegle));
        f.Data.Etat = EtatAnnule;
        f.CalculerTotal(true);
        QCOMPARE(f.Data.Etat, int(EtatAnnule));
    }

    // An invoice whose deposit was invoiced with VAT: that VAT and base are not due again,
    // and the net to pay is the total. Its credit note gives them back.
    void facturesDAcompteAvecTVA()
    {
        MessagesDeTest m;
        // A saved deposit invoice of 100 HT at 20 %, 120 TTC, which the instalment links to
        // through REF_FactureAcompte.
        const qint64 idAcompte = factureAcompte("100");
        TFacture f;
        f.Data.TypeFacture = TypeFactureNormale;
        f.Data.Etat = EtatValide;
        f.Data.AcompteMontant = M("120");
        f.addLigneFacture(article(QStringLiteral("Travaux"), 1, "1000", 0, 20));
        auto e = std::make_unique<TEcheance>();
        e->Data.TypeEcheance = EcheanceAcompte;
        e->Data.Montant = M("120");
        e->Data.EcheanceReglee = true;
        e->Data.REF_FactureAcompte = idAcompte;
        f.AddEcheanceAcompte(std::move(e));
        f.EcheancesCharges = true;
        f.CalculerTotal(false);
        const auto detail = f.RecupererDetailTVA();
        // The deposit's base and VAT come off the 20 % rate: 1000 − 100 = 900 and 200 − 20 = 180.
        // The net of 1080 is 900 + 180, with no further deduction.
        QCOMPARE(ligneDetail(detail, 20).Base, M("900"));
        QCOMPARE(ligneDetail(detail, 20).Montant, M("180"));
        QCOMPARE(f.Data.TotalHT, M("900"));
        QCOMPARE(f.Data.TotalTVA, M("180"));
        QCOMPARE(f.Data.NetAPayer, M("1080"));
        QVERIFY(f.Sauvegarder());
        // Read after the save, CalculerAcompteTVA gives the 20 of VAT carried by the deposit
        // invoice.
        QCOMPARE(f.CalculerAcompteTVA(), M("20"));

        TFacture avoir;
        avoir.Data.TypeFacture = TypeAvoir;
        avoir.Data.Etat = EtatValide;
        // The credit note points to f through REF_FactureOrigine, which needs f saved first. Its
        // −1000 line less the −100 deposit base gives −900.
        avoir.Data.REF_FactureOrigine = f.Data.Id;
        avoir.Data.AcompteMontant = M("-120");
        avoir.addLigneFacture(article(QStringLiteral("Travaux"), -1, "1000", 0, 20));
        avoir.CalculerTotal(false);
        const auto detailAvoir = avoir.RecupererDetailTVA();
        QCOMPARE(ligneDetail(detailAvoir, 20).Base, M("-900"));
        QCOMPARE(ligneDetail(detailAvoir, 20).Montant, M("-180"));
        QCOMPARE(avoir.Data.TotalHT, M("-900"));
        QCOMPARE(avoir.Data.TotalTTC, M("-1080"));
        QCOMPARE(avoir.Data.NetAPayer, M("-1080"));
    }

    // Deposits invoiced without VAT stay a deduction from the net to pay.
    void acomptesSansTVA()
    {
        MessagesDeTest m;
        TFacture acompte;
        acompte.Data.TypeFacture = TypeFactureAcompte;
        acompte.Data.Etat = EtatValide;
        // A deposit invoice at 0 % carries no VAT to take back.
        acompte.addLigneFacture(article(QStringLiteral("Acompte"), 1, "120", 0, 0));
        QVERIFY(acompte.Sauvegarder());
        TFacture f;
        f.Data.TypeFacture = TypeFactureNormale;
        f.Data.Etat = EtatValide;
        f.Data.AcompteMontant = M("120");
        f.addLigneFacture(article(QStringLiteral("Travaux"), 1, "1000", 0, 20));
        auto e = std::make_unique<TEcheance>();
        e->Data.TypeEcheance = EcheanceAcompte;
        e->Data.Montant = M("120");
        e->Data.REF_FactureAcompte = acompte.Data.Id;
        f.AddEcheanceAcompte(std::move(e));
        f.EcheancesCharges = true;
        f.CalculerTotal(false);
        // The 1200 TTC stays whole, and the 120 deposit comes off the net: 1080.
        QCOMPARE(f.Data.TotalTTC, M("1200"));
        QCOMPARE(f.Data.NetAPayer, M("1080"));

        TFacture avoir;
        avoir.Data.TypeFacture = TypeAvoir;
        avoir.Data.REF_FactureOrigine = 999; // no such document: no deposit VAT to give back
        avoir.Data.AcompteMontant = M("-120");
        avoir.addLigneFacture(article(QStringLiteral("Travaux"), -1, "1000", 0, 20));
        avoir.CalculerTotal(false);
        // With no origin document, the credit note still takes −120 off −1200 for the net.
        QCOMPARE(avoir.Data.TotalTTC, M("-1200"));
        QCOMPARE(avoir.Data.NetAPayer, M("-1080"));
    }

    // A deposit invoice with one instalment is brought to that instalment exactly.
    void ajusterTotaux()
    {
        MessagesDeTest m;
        TFacture a;
        a.Data.TypeFacture = TypeFactureAcompte;
        // 83.34 HT at 20 % gives 16.668 → 16.67 of VAT.
        a.addLigneFacture(article(QStringLiteral("Acompte"), 1, "83.34", 0, 20));
        auto e = std::make_unique<TEcheance>();
        e->Data.TypeEcheance = EcheanceAcompte;
        e->Data.Montant = M("100");
        // The instalment is of type EcheanceAcompte but is added through AddEcheanceNormale, and
        // the test reads it back from EcheancesNormales.
        a.AddEcheanceNormale(std::move(e));
        a.CalculerTotal(false);
        // 83.34 + 16.67 = 100.01: the price gives up the extra cent.
        QCOMPARE(a.Data.TotalTTC, M("100"));
        // 83.33 × 1.2 = 99.996 → 100, so the unit price itself is lowered by a cent.
        QCOMPARE(a.Data.TotalHT, M("83.33"));
        QCOMPARE(a.LignesFacture[0]->Data.PrixUnitaire, M("83.33"));
        // A shortfall is taken by the VAT.
        a.EcheancesNormales[0]->Data.Montant = M("100.02");
        a.CalculerTotal(false);
        QCOMPARE(a.Data.TotalTTC, M("100.02"));
        // 83.33 + 16.69 = 100.02: the price stays as it was and the VAT goes up by two cents.
        QCOMPARE(a.Data.TotalTVA, M("16.69"));
    }

    void marges_data()
    {
        QTest::addColumn<int>("typeMarge");
        QTest::addColumn<double>("marge");
        QTest::addColumn<double>("margeDocument");

        // Type 0 expects 50 = (150 − 100) / 100 for the line and (280 − 200) / 200 = 40 for the
        // document. Type 1 expects 150 / 100 = 1.5 for the line and 280 / 200 = 1.4 for the
        // document.
        QTest::newRow("taux de marque") << 0 << 50.0 << 40.0;
        QTest::newRow("coefficient") << 1 << 1.5 << 1.4;
    }

    void marges()
    {
        MessagesDeTest m;
        QFETCH(int, typeMarge);
        QFETCH(double, marge);
        QFETCH(double, margeDocument);
        // The margin type is set in the Entreprise() settings, and the expected margins depend on
        // it.
        Entreprise().Data.TypeMarge = typeMarge;
        TFacture f;
        f.Data.TypeFacture = TypeFactureNormale;
        auto l = article(QStringLiteral("a"), 2, "150", 0, 20);
        l->Data.PrixAchat = M("100");
        l->Data.EcoTaxe = M("0.5");
        QCOMPARE(l->Marge(), marge);
        // MargeMontant is (150 − 100) × 2 = 100.
        QCOMPARE(l->MargeMontant(), M("100"));
        f.addLigneFacture(std::move(l));
        f.Data.RemiseMontant = M("20");
        f.CalculerTotal(false);
        QCOMPARE(f.achatMontant(), M("200"));
        QCOMPARE(f.Data.TotalAchat, M("200"));
        // 300 HT less the 20 discount, minus 200 of purchases, leaves 80. The eco-tax is 0.5 × 2 =
        // 1.
        QCOMPARE(f.margeMontant(), M("80"));
        QCOMPARE(f.marge(), margeDocument);
        QCOMPARE(f.TotalEcoTaxe(), M("1"));
    }

private:
    // The test folder is created in init and destroyed in cleanup.
    std::unique_ptr<DossierCompletDeTest> m_dossier;
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TstTotaux)
#include "tst_totaux.moc"
