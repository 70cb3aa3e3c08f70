// Documents and settlements turned into journal entries.
#include "DocumentsDeTest.h"
#include "EcheancesDeTest.h"

#include "accounting/Ecritures.h"
#include "common/Horloge.h"
#include "company/Client.h"
#include "company/Entreprise.h"
#include "company/ListesReference.h"
#include "documents/Facture.h"
#include "payments/Echeance.h"
#include "storage/DataMod.h"

#include <QTest>
#include <functional>

using namespace DocumentsDeTest;
using EcheancesDeTest::J;

namespace {

// "compte/auxiliaire S montant libellé" per entry, groups separated by "|".
QString texte(const ArrayArrayEcriture &groupes)
{
    // One group reads like "411000/411000 D 120 Durand"; toSqlText drops trailing zeros (120,
    // 3.5).
    QStringList g;
    for (const auto &groupe : groupes) {
        QStringList l;
        for (const auto &e : groupe.Ecritures)
            l << QStringLiteral("%1/%2 %3 %4 %5")
                     .arg(e.NoCompte, e.NoCompteAuxiliaire, e.Debit ? QStringLiteral("D") : QStringLiteral("C"),
                          e.Montant.toSqlText(), e.Libelle);
        g << l.join(QStringLiteral("; "));
    }
    return g.join(QStringLiteral(" | "));
}

// Builds, saves and validates a document of the given type with copies of the lines, with the
// deposit cleared. It returns null if saving or validation fails, and otherwise the reloaded
// document, so each test books what was stored.
std::unique_ptr<TFacture> document(int type, const std::vector<std::unique_ptr<TLigneFacture>> &lignes, const QString &nom = QStringLiteral("Durand"))
{
    auto f = std::make_unique<TFacture>();
    f->Initialiser(type, nullptr);
    f->Data.Nom = nom;
    f->Data.AcompteCoche = false;
    f->Data.AcompteMontant = {};
    for (const auto &l : lignes)
        f->addLigneFacture(l->Clone());
    if (!f->Sauvegarder() || !f->Valider(true))
        return nullptr;
    return relire(f->Data.Id);
}

// Saves a settled entry dated 10 March 2026. A nonzero remise first inserts a slip (R0007 for 1,
// P0003 otherwise) and links it; a nonzero facture also sets the invoice number F00001.
qint64 echeance(int type, const char *montant, qint64 mode, int multiple = 0, qint64 facture = 0, int remise = 0)
{
    TEcheance e;
    if (remise != 0) {
        DataMod().OuvrirRequete(ClauseSQL(QStringLiteral("insert into BORDEREAU (Numero, TypeRemise) values (?, ?)"),
                                          {remise == 1 ? QStringLiteral("R0007") : QStringLiteral("P0003"), remise}));
        e.Data.REF_Bordereau = DataMod().DernierIdInsere();
    }
    e.Data.TypeEcheance = type;
    e.Data.Montant = M(montant);
    e.Data.EcheanceReglee = true;
    e.Data.DateReglement = J(2026, 3, 10);
    e.Data.DateEcheance = J(2026, 3, 10);
    e.Data.REF_ModeReglement = mode;
    e.Data.ReglementMultiple = multiple;
    e.Data.REF_Facture = facture;
    e.Data.NumeroFacture = facture ? QStringLiteral("F00001") : QString();
    e.Data.ClientNom = QStringLiteral("Martin");
    e.Sauvegarder();
    return e.Data.Id;
}

// Books the one stored invoice as sales entries, passing any anomalies to a.
ArrayArrayEcriture ventes(qint64 id, Anomalies *a = nullptr)
{
    ArrayFacture docs;
    docs.push_back(RecupererFacture(id));
    return EcrituresVentes(docs, a);
}

// Loads the entry by id and books it as settlement entries.
ArrayArrayEcriture reglement(qint64 id, Anomalies *a = nullptr)
{
    ArrayEcheance liste = ChargerEcheances(ClauseSQL(QStringLiteral("Select * from ECHEANCE where Id = ?"), {id}));
    return EcrituresReglements(liste, a);
}

qint64 modeCheque()
{
    return ListeModeReglement().front()->Data.Id; // "Chèque", 512000
}

} // namespace

class TestEcritures : public QObject
{
    Q_OBJECT

private slots:
    // Every test sees 15 March 2026 as today; cleanup hands a null date back.
    void init() { DefinirAujourdhui(QDate(2026, 3, 15)); }
    void cleanup() { DefinirAujourdhui(QDate()); }

    void documents_data();
    void documents();
    void reglements_data();
    void reglements();
    void equilibrage();
    void regroupement();
    void anomalies();
    void tauxEcriture();
};

// Each case builds its document in a fresh dossier and gives the id of the one to book.
using Constructeur = std::function<qint64()>;
// Registers the builder type so test rows can carry a lambda.
Q_DECLARE_METATYPE(Constructeur)

void TestEcritures::documents_data()
{
    QTest::addColumn<Constructeur>("construire");
    QTest::addColumn<QString>("attendu");

    // 100 excluding VAT at 20 %: the client owes 120, sales take 100 and VAT 20.
    QTest::newRow("facture 100 HT à 20 %") << Constructeur([] {
        std::vector<std::unique_ptr<TLigneFacture>> l;
        l.push_back(ligne(QStringLiteral("Prestation"), 100));
        return document(TypeFactureNormale, l)->Data.Id;
    }) << "411000/411000 D 120 Durand; 706000/ C 100 Prestation; 445711/ C 20 TVA Normal - 20";

    // The line is -100, yet amounts stay positive and only the debit and credit sides swap.
    QTest::newRow("avoir : les côtés s'inversent") << Constructeur([] {
        std::vector<std::unique_ptr<TLigneFacture>> l;
        l.push_back(ligne(QStringLiteral("Prestation"), -100));
        return document(TypeAvoir, l)->Data.Id;
    }) << "411000/411000 C 120 Durand; 706000/ D 100 Prestation; 445711/ D 20 TVA Normal - 20";

    // 3 × 10 with 1.20 of eco-tax per unit: 3.00 excluding VAT goes to the eco-tax account.
    QTest::newRow("éco-taxe par unité") << Constructeur([] {
        std::vector<std::unique_ptr<TLigneFacture>> l;
        l.push_back(ligne(QStringLiteral("Radiateur"), 10, 3));
        l.back()->Data.EcoTaxe = M("1.20");
        return document(TypeFactureNormale, l)->Data.Id;
    }) << "411000/411000 D 36 Durand; 706000/ C 27 Radiateur; 707001/ C 3 Eco-participation; 445711/ C 6 TVA Normal - 20";

    QTest::newRow("taux réduit : 5,5 sans zéro inutile") << Constructeur([] {
        auto l0 = ligne(QStringLiteral("Livre"), 10);
        // The fourth VAT rate of the list, at 5.5 %: 10 × 5.5 % = 0.55, and the rate prints as
        // "5,5".
        l0->Data.REF_TVA = ListeTVA()[3]->Data.Id;
        l0->Data.TauxTVA = 5.5;
        l0->CalculerMontants();
        std::vector<std::unique_ptr<TLigneFacture>> l;
        l.push_back(std::move(l0));
        return document(TypeFactureNormale, l)->Data.Id;
    }) << "411000/411000 D 10.55 Durand; 706000/ C 10 Livre; 445713/ C 0.55 TVA Réduit 5.5% - 5,5";

    // A stored total one cent off the recomputed one: the difference goes on the VAT
    // line when positive, on the first deposit line when negative.
    for (const char *ecart : {"0.01", "-0.01"}) {
        // Each pass adds one row; the lambda keeps the literal's pointer, which lives for the
        // whole run.
        const bool positif = ecart[0] != '-';
        QTest::newRow(positif ? "facture d'acompte, D > 0" : "facture d'acompte, D < 0") << Constructeur([ecart] {
            std::vector<std::unique_ptr<TLigneFacture>> l;
            l.push_back(ligne(QStringLiteral("Acompte"), 100));
            const qint64 id = document(TypeFactureAcompte, l)->Data.Id;
            // Shifts the stored VAT total after validation, so the recorded and recomputed totals
            // differ by one cent.
            DataMod().OuvrirRequete(ClauseSQL(QStringLiteral("Update Facture set TotalTVA = TotalTVA + ? where Id = ?"),
                                              {QString::fromLatin1(ecart).toDouble(), id}));
            return id;
        }) << (positif ? "411000/411000 D 120.01 Durand; 419100/ C 100 Acompte; 445711/ C 20.01 TVA à 20"
                       : "411000/411000 D 119.99 Durand; 419100/ C 99.99 Acompte; 445711/ C 20 TVA à 20");
    }

}

void TestEcritures::documents()
{
    QFETCH(Constructeur, construire);
    QFETCH(QString, attendu);
    // Each data row runs in a fresh dossier.
    CycleDeTest cycle;
    QVERIFY(cycle.dossier.valide());
    const qint64 id = construire();
    QVERIFY(id > 0);
    const ArrayArrayEcriture g = ventes(id);
    QCOMPARE(texte(g), attendu);
    // Debits and credits of the first group must balance.
    Currency debit;
    Currency credit;
    for (const auto &e : g.front().Ecritures)
        (e.Debit ? debit : credit) += e.Montant;
    QCOMPARE(debit, credit);
    // The client line carries its account's label.
    QCOMPARE(g.front().Ecritures.front().LibelleCompte, QStringLiteral("Client divers"));
}

void TestEcritures::reglements_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("montant");
    QTest::addColumn<int>("multiple");
    QTest::addColumn<QString>("attendu");
    QTest::addColumn<int>("remise");

    QTest::newRow("échéance") << 4 << "50" << 0 << "411000/411000 C 50 Martin; 512000/ D 50 Martin" << 0;
    // Slip type 1 adds "- Rem:" and the slip number to both labels.
    QTest::newRow("échéance remise en banque") << 4 << "50" << 0
                                               << "411000/411000 C 50 Martin - Rem:R0007; 512000/ D 50 Martin - Rem:R0007" << 1;
    // Slip type 2 adds "- Prélv:" and its number instead.
    QTest::newRow("échéance prélevée") << 2 << "50" << 0
                                       << "411000/411000 C 50 Martin - Prélv:P0003; 512000/ D 50 Martin - Prélv:P0003" << 2;
    // +3.50 is booked on 658000 as a debit; -3.50 goes to 758000 as a credit, both shown as 3.5.
    QTest::newRow("écart +3,50 : charge") << 8 << "3.50" << 0 << "411000/411000 C 3.5 Martin; 658000/ D 3.5 Martin" << 0;
    QTest::newRow("écart -3,50 : produit") << 8 << "-3.50" << 0 << "411000/411000 D 3.5 Martin; 758000/ C 3.5 Martin" << 0;
    QTest::newRow("litige") << 16 << "20" << 0 << "411000/411000 C 20 Martin; 416000/ D 20 Martin" << 0;
    // Received minus ticked, on no invoice: the bank holds it.
    QTest::newRow("règlement multiple, reçu en plus") << 8 << "3.50" << 7 << "512000/ D 3.5 Martin; 758000/ C 3.5 Martin" << 0;
    QTest::newRow("règlement multiple, reçu en moins") << 8 << "-3.50" << 7 << "512000/ C 3.5 Martin; 658000/ D 3.5 Martin" << 0;
}

void TestEcritures::reglements()
{
    QFETCH(int, type);
    QFETCH(QString, montant);
    QFETCH(int, multiple);
    QFETCH(QString, attendu);
    QFETCH(int, remise);
    CycleDeTest cycle;
    // A single settlement is tied to invoice id 1; a multiple one to none.
    const qint64 id = echeance(type, montant.toLatin1().constData(), modeCheque(), multiple, multiple ? 0 : 1, remise);
    QCOMPARE(texte(reglement(id)), attendu);
}

void TestEcritures::equilibrage()
{
    GroupeEcritures g;
    g.Piece = QStringLiteral("F00007");
    // Debits of 120.60 against credits of 120 leave the group 0.60 short on the credit side.
    for (const auto &[compte, debit, montant] : {std::tuple{"411000", true, "120.60"}, std::tuple{"706000", false, "100"},
                                                 std::tuple{"445711", false, "20"}}) {
        StructLigneExport e;
        e.NoCompte = QLatin1String(compte);
        e.Debit = debit;
        e.Montant = M(montant);
        g.Ecritures.push_back(e);
    }
    // Desequilibre reads false on this unbalanced group and true once EquilibrerEcritures has
    // added its line.
    QVERIFY(!g.Desequilibre());
    EquilibrerEcritures(g);
    QVERIFY(g.Desequilibre());
    const StructLigneExport &l = g.Ecritures.back();
    QCOMPARE(QStringLiteral("%1 %2 %3 %4 %5").arg(l.NoCompte, l.Debit ? "D" : "C", l.Montant.toSqlText(), l.Libelle, l.Piece),
             QStringLiteral("471000 C 0.6 Equilibrage F00007"));
    EquilibrerEcritures(g);
    // A second call adds nothing, leaving 4 entries.
    QCOMPARE(g.Ecritures.size(), size_t(4));
}

void TestEcritures::regroupement()
{
    CycleDeTest cycle;
    std::vector<std::unique_ptr<TLigneFacture>> l;
    l.push_back(ligne(QStringLiteral("Pose"), 100));
    l.push_back(ligne(QStringLiteral("Réglage"), 50));
    ArrayArrayEcriture g = ventes(document(TypeFactureNormale, l)->Data.Id);
    RegrouperEcritures(g);
    // Both 706000 lines merge into 150 under the account's label; VAT becomes 20 + 10 = 30 and the
    // client total 180.
    QCOMPARE(texte(g), QStringLiteral("411000/411000 D 180 Durand; 706000/ C 150 Prestation de services; 445711/ C 30 TVA Normal - 20"));

    // Two deposits on 419100, which no sales ledger account names: the account's own label.
    GroupeEcritures acomptes;
    for (const char *n : {"BR1", "BR2"}) {
        StructLigneExport e;
        e.NoCompte = QStringLiteral("419100");
        e.Libelle = QStringLiteral("Acompte - ") + QLatin1String(n);
        e.LibelleCompte = QStringLiteral("Clients – Avances et acomptes reçus");
        e.Debit = true;
        e.Montant = M("10");
        acomptes.Ecritures.push_back(e);
    }
    ArrayArrayEcriture a;
    a.push_back(acomptes);
    RegrouperEcritures(a);
    // 10 + 10 on 419100 gives one 20 line labelled with LibelleCompte.
    QCOMPARE(texte(a), QStringLiteral("419100/ D 20 Clients – Avances et acomptes reçus"));
}

void TestEcritures::anomalies()
{
    CycleDeTest cycle;
    // No default sales account: the entry has no account and the export must refuse it.
    DataMod().OuvrirRequete(ClauseSQL(QStringLiteral("Update POSTE_COMPTABLE set Defaut = 'false'")));
    // Reloads the cached account list so the cleared default is seen.
    ChargerListePosteComptable();
    std::vector<std::unique_ptr<TLigneFacture>> l;
    l.push_back(ligne(QStringLiteral("Prestation"), 100));
    const auto f = document(TypeFactureNormale, l);
    Anomalies a;
    const ArrayArrayEcriture g = ventes(f->Data.Id, &a);
    QVERIFY(a.contains(QStringLiteral("Aucun compte comptable par défaut")));
    // Each entry without an account is listed as "Pièce <number> : <label>".
    QCOMPARE(EcrituresSansCompte(g), QStringList{QStringLiteral("Pièce %1 : Prestation").arg(f->Data.Numero)});

    // A settlement whose payment mode is gone has no group, and says so.
    Anomalies b;
    // Mode 9999 matches no payment mode, so the entry gives no group, only an anomaly naming its
    // date and invoice number.
    QVERIFY(reglement(echeance(4, "50", 9999, 0, f->Data.Id), &b).empty());
    QVERIFY2(b.contains(QStringLiteral("Aucun mode de règlement trouvé pour le règlement du 10/03/2026 de la pièce F00001")),
             qPrintable(b.join(QLatin1Char('\n'))));
}

void TestEcritures::tauxEcriture()
{
    // Whole rates show no decimals; others use a comma, so 5.5 gives "5,5".
    QCOMPARE(TauxEcriture(20), QStringLiteral("20"));
    QCOMPARE(TauxEcriture(5.5), QStringLiteral("5,5"));
    QCOMPARE(TauxEcriture(2.1), QStringLiteral("2,1"));
    QCOMPARE(TauxEcriture(0), QStringLiteral("0"));
}

QTEST_GUILESS_MAIN(TestEcritures)
#include "tst_ecritures.moc"
