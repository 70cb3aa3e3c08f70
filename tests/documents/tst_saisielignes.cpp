/*
 * Checks TSaisieLignes, the editor that works in place on a TFacture's lines. It covers typed
 * cells, which cells accept typing, article codes, where new lines go, categories, moves,
 * deletions, display preparation, forcing a VAT rate and adjusting the total. init gives each test
 * a new DossierCompletDeTest and MessagesDeTest. Questions the editor asks are answered by queuing
 * the expected text and answer with attendre before the call, and cleanup checks the queue.
 * Headings carry the subtotal of the lines under them, and the tests read it back after each
 * change.
 */
#include "EcheancesDeTest.h"
#include "Fixtures.h"

#include "common/Horloge.h"
#include "common/Nombres.h"
#include "company/Article.h"
#include "company/Client.h"
#include "company/Entreprise.h"
#include "company/ListesReference.h"
#include "documents/Facture.h"
#include "documents/SaisieLignes.h"

#include <QTest>

#include <cstdlib>

using namespace EcheancesDeTest;

namespace {

// Entry of the dossier's VAT list for rate t; t must be one of the rates in that list.
const TTVA &taux(double t)
{
    return *ListeTVA()[static_cast<size_t>(IndexTVAParTaux(t))];
}

// Builds a line of any kind with its amounts already computed, so subtotals and TTC values start
// out consistent; the rate defaults to 20 %.
std::unique_ptr<TLigneFacture> ligne(int type, const QString &libelle, double q = 1, const QString &pu = QStringLiteral("0"),
                                     double remise = 0, double t = 20)
{
    auto l = TLigneFacture::Creer(type);
    l->Data.Libelle = libelle;
    l->Data.Quantite = q;
    l->Data.PrixUnitaire = M(pu);
    l->Data.Remise = remise;
    l->Data.REF_TVA = taux(t).Data.Id;
    l->Data.TauxTVA = t;
    l->CalculerMontants();
    return l;
}

// A heading is a line of a heading kind with a zero price; the editor fills in its subtotal.
std::unique_ptr<TLigneFacture> categorie(const QString &libelle, int type = CategorieAvecSousTotal)
{
    return ligne(type, libelle);
}

std::unique_ptr<TFacture> document(int type = TypeFactureNormale)
{
    auto f = std::make_unique<TFacture>();
    f->Data.TypeFacture = type;
    f->Data.Etat = EtatBrouillon;
    f->Data.Numero = QStringLiteral("BR00001");
    f->Data.Nom = QStringLiteral("Dupont");
    f->LignesFactureCharges = true;
    f->EcheancesCharges = true;
    return f;
}

// Labels of the lines in order, headings in brackets: "x [A] a1 a2 [B] b1".
QString plan(const TFacture &f)
{
    QStringList t;
    for (const auto &l : f.LignesFacture)
        t << (l->isCategorie() ? QStringLiteral("[%1]").arg(l->Data.Libelle) : l->Data.Libelle.isEmpty() ? QStringLiteral("_") : l->Data.Libelle);
    return t.join(QLatin1Char(' '));
}

// "x [A] a1 a2 [B] b1": one free line at 100.00 per name, headings with subtotal.
std::unique_ptr<TFacture> documentPlan(const QString &description)
{
    auto f = document();
    // A word in brackets becomes a heading without the brackets, so "[A]" gives A; any other word
    // becomes a free line of 1 × 100.00 at 20 %.
    for (const QString &mot : description.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (mot.startsWith(QLatin1Char('[')))
            f->addLigneFacture(categorie(mot.mid(1, mot.size() - 2)));
        else
            f->addLigneFacture(ligne(LigneLibre, mot, 1, QStringLiteral("100")));
    }
    return f;
}

std::unique_ptr<TArticle> article(const QString &code, const QString &prix, bool forcerTTC, const QString &prixTTC = QString())
{
    auto a = TArticle::Creer();
    a->Data.CodeArticle = code;
    a->Data.Libelle = QStringLiteral("Article ") + code;
    a->Data.PrixHT = M(prix);
    a->Data.ForcerTTC = forcerTTC;
    // With no TTC price given, PrixTTC stays zero; every article costs 10 to buy.
    a->Data.PrixTTC = prixTTC.isEmpty() ? Currency() : M(prixTTC);
    a->Data.PrixAchat = M(QStringLiteral("10"));
    a->CalculerMontants();
    return a;
}

TClient clientRemise(double remise, double tva)
{
    TClient c;
    c.Data.Id = 7;
    c.Data.Nom = QStringLiteral("Client remisé");
    c.Data.TauxRemise = remise;
    // A rate of 0 leaves the client without a rate of its own.
    c.Data.REF_TVA = tva == 0 ? 0 : taux(tva).Data.Id;
    return c;
}

// A line's stored columns, "name=value;…".
QString enTexte(const arrayAssoc &colonnes)
{
    // Every stored column as name=value, so a refused edit can be checked field by field in one
    // comparison.
    QStringList t;
    for (const Assoc &a : colonnes)
        t << a.Champ + QLatin1Char('=') + a.Valeur.toString();
    return t.join(QLatin1Char(';'));
}

} // namespace

class TstSaisieLignes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // French locale, so typed texts such as "2,5" and "1 000,00" parse as the rows expect.
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        DefinirAujourdhui(QDate(2026, 1, 15));
    }
    void cleanupTestCase() { DefinirAujourdhui(QDate()); }
    void init()
    {
        // A new dossier for every test, so articles and lines saved by one test do not reach the
        // next.
        m_dossier = std::make_unique<DossierCompletDeTest>();
        QVERIFY(m_dossier->valide());
        m_messages = std::make_unique<MessagesDeTest>();
    }
    void cleanup()
    {
        // The expected messages are checked before the fixtures are dropped, the messages before
        // the dossier.
        m_messages->verifierConsommes();
        m_messages.reset();
        m_dossier.reset();
    }

    // What a value typed in a cell does to its line; a value that would divide by zero
    // (or is not a number) is refused and leaves the line as it was.
    void saisieCellule_data()
    {
        // Worked from the first row: 1 000 TTC over 4 units less 10 % gives 1000 / 3.6 = 277.7778
        // a unit TTC and 231.4815 before the 20 % VAT, and the line becomes TTC-forced.
        QTest::addColumn<int>("colonne");
        QTest::addColumn<QString>("texte");
        QTest::addColumn<double>("quantite");
        QTest::addColumn<double>("remise");
        QTest::addColumn<QString>("achat");
        QTest::addColumn<bool>("forceTTC");
        QTest::addColumn<int>("typeMarge");
        QTest::addColumn<bool>("accepte");
        QTest::addColumn<QString>("pu");
        QTest::addColumn<QString>("puTTC");
        QTest::addColumn<bool>("forceTTCApres");
        QTest::addColumn<QString>("autre"); // one more field, "nom=valeur"

        // The line starts at PU 100.00, 20 %, PUTTC 120.00.
        QTest::newRow("TTC 1 000,00 sur Q 4, R 10") << int(ColTTC) << "1 000,00" << 4.0 << 10.0 << "0" << false << 0 << true
                                                    << "231.4815" << "277.7778" << true << "PrixTTC=1000";
        // The margin is a rate on the purchase price: 80 × 1.25 = 100. A typed margin turns the
        // forced TTC off.
        QTest::newRow("marge 25 %") << int(ColMarge) << "25" << 1.0 << 0.0 << "80" << true << 0 << true << "100" << "120" << false << "";
        // With TypeMarge 1 the cell is a coefficient: 80 × 1.5 = 120.
        QTest::newRow("coefficient 1,5") << int(ColMarge) << "1,5" << 1.0 << 0.0 << "80" << false << 1 << true << "120" << "144" << false << "";
        // The margin sets the price after discount, so the unit price is 100 / 0.8 = 125.
        QTest::newRow("marge 25 % remise 20") << int(ColMarge) << "25" << 1.0 << 20.0 << "80" << false << 0 << true << "125" << "150" << false
                                             << "";
        // With no purchase price the margin is accepted and changes nothing.
        QTest::newRow("marge sans prix d'achat") << int(ColMarge) << "25" << 1.0 << 0.0 << "0" << false << 0 << true << "100" << "120"
                                                 << false << "";
        // A margin amount covers the whole quantity: 60 / 3 = 20 a unit over the purchase price of
        // 10, so PU 30.
        QTest::newRow("marge en montant") << int(ColMargeMontant) << "60" << 3.0 << 0.0 << "10" << false << 0 << true << "30" << "36"
                                          << false << "MargeMontant=60";
        // Eco-tax typed for the line is stored per unit: 2 / 4 = 0.5.
        QTest::newRow("éco-taxe du total") << int(ColEcoTaxe) << "2,00" << 4.0 << 0.0 << "0" << false << 0 << true << "100" << "120"
                                           << false << "EcoTaxe=0.5";
        // Retyping the same PU keeps the forced TTC; a new PU turns it off and recomputes 90.5 ×
        // 1.2 = 108.6.
        QTest::newRow("PU inchangé garde le TTC") << int(ColPrixUnitaire) << "100" << 1.0 << 0.0 << "0" << true << 0 << true << "100"
                                                  << "120" << true << "";
        QTest::newRow("PU changé") << int(ColPrixUnitaire) << "90,5" << 1.0 << 0.0 << "0" << true << 0 << true << "90.5" << "108.6"
                                   << false << "";
        // A "%" sign is accepted: 2 × 100 less 12.5 % = 175.
        QTest::newRow("remise avec %") << int(ColRemise) << "12,5 %" << 2.0 << 0.0 << "0" << false << 0 << true << "100" << "120" << false
                                       << "PrixHT=175";
        // A TTC-forced line keeps 120 TTC and derives its PU as 120 / 1.1 = 109.0909.
        QTest::newRow("taux d'une ligne au TTC") << int(ColTVA) << "10" << 1.0 << 0.0 << "0" << true << 0 << true << "109.0909" << "120"
                                                 << true << "TauxTVA=10";
        QTest::newRow("quantité") << int(ColQuantite) << "2,5" << 1.0 << 0.0 << "0" << false << 0 << true << "100" << "120" << false
                                  << "PrixHT=250";
        // Divisions by zero: refused.
        QTest::newRow("TTC sur Q 0") << int(ColTTC) << "120" << 0.0 << 0.0 << "0" << false << 0 << false << "100" << "120" << false << "";
        // A 100 % discount leaves no net price to divide by.
        QTest::newRow("TTC sur R 100") << int(ColTTC) << "120" << 1.0 << 100.0 << "0" << false << 0 << false << "100" << "120" << false << "";
        QTest::newRow("marge sur R 100") << int(ColMarge) << "25" << 1.0 << 100.0 << "80" << false << 0 << false << "100" << "120" << false
                                         << "";
        QTest::newRow("coefficient sur R 100") << int(ColMarge) << "2" << 1.0 << 100.0 << "80" << false << 1 << false << "100" << "120"
                                               << false << "";
        QTest::newRow("marge en montant sur Q 0") << int(ColMargeMontant) << "60" << 0.0 << 0.0 << "10" << false << 0 << false << "100"
                                                  << "120" << false << "";
        QTest::newRow("marge en montant sur R 100") << int(ColMargeMontant) << "60" << 1.0 << 100.0 << "10" << false << 0 << false
                                                    << "100" << "120" << false << "";
        QTest::newRow("éco-taxe sur Q 0") << int(ColEcoTaxe) << "2" << 0.0 << 0.0 << "0" << false << 0 << false << "100" << "120" << false
                                          << "";
        // Text that does not parse and a rate missing from the dossier's list are refused alike.
        QTest::newRow("pas un nombre") << int(ColQuantite) << "deux" << 1.0 << 0.0 << "0" << false << 0 << false << "100" << "120" << false
                                       << "";
        QTest::newRow("taux absent de la liste") << int(ColTVA) << "7" << 1.0 << 0.0 << "0" << false << 0 << false << "100" << "120"
                                                 << false << "";
        // Beyond what a user may enter, or a line whose amounts would not fit: refused, the line unchanged.
        QTest::newRow("quantité trop grande") << int(ColQuantite) << "1000000000" << 1.0 << 0.0 << "0" << false << 0 << false << "100"
                                              << "120" << false << "";
        QTest::newRow("prix trop grand") << int(ColPrixUnitaire) << "1 000 000 000" << 1.0 << 0.0 << "0" << false << 0 << false << "100"
                                         << "120" << false << "";
        // 10 000 000 units passes the quantity bound, but at 100 each the line total does not.
        QTest::newRow("ligne trop grande") << int(ColQuantite) << "10000000" << 1.0 << 0.0 << "0" << false << 0 << false << "100" << "120"
                                           << false << "";
        // 999 999 999 over 0.0001 units would need a unit price beyond the bounds.
        QTest::newRow("TTC sur une quantité infime") << int(ColTTC) << "999 999 999" << 0.0001 << 0.0 << "0" << false << 0 << false
                                                     << "100" << "120" << false << "";
        QTest::newRow("achat trop grand") << int(ColPrixAchat) << "99999999999" << 1.0 << 0.0 << "0" << false << 0 << false << "100"
                                          << "120" << false << "";
    }
    void saisieCellule()
    {
        QFETCH(int, colonne);
        QFETCH(QString, texte);
        QFETCH(double, quantite);
        QFETCH(double, remise);
        QFETCH(QString, achat);
        QFETCH(bool, forceTTC);
        QFETCH(int, typeMarge);
        QFETCH(bool, accepte);
        QFETCH(QString, pu);
        QFETCH(QString, puTTC);
        QFETCH(bool, forceTTCApres);
        QFETCH(QString, autre);
        // TypeMarge is set company-wide before the line is built; it decides between a margin rate
        // and a coefficient.
        Entreprise().Data.TypeMarge = typeMarge;

        auto f = document();
        f->addLigneFacture(ligne(LigneLibre, QStringLiteral("Pose"), quantite, QStringLiteral("100"), remise));
        TLigneFacture &l = *f->LignesFacture.front();
        l.Data.PrixAchat = M(achat);
        // PUTTC 120 is set before recomputing, so the TTC-forced rows start from it.
        l.Data.PrixUnitaireTTC = M(QStringLiteral("120"));
        l.Data.ForcerTTC = forceTTC;
        l.CalculerMontants();
        // Copy of the whole line before the edit, the reference for refused rows.
        const RDataLigneFacture avant = l.Data;

        TSaisieLignes s(*f);
        // Only the TTC column is typed in TTC mode.
        s.SaisirEnTTC = colonne == ColTTC;
        QString raison;
        QCOMPARE(s.ModifierCellule(0, colonne, texte, &raison), accepte);
        // A reason comes back exactly when the edit is refused.
        QCOMPARE(raison.isEmpty(), accepte);
        if (!accepte) {
            TLigneFacture inchangee;
            inchangee.Data = avant;
            // A refused edit must leave every stored column, PrixTTC and the modified flag as they
            // were.
            QCOMPARE(enTexte(l.RecupererData()), enTexte(inchangee.RecupererData()));
            QCOMPARE(l.Data.PrixTTC, avant.PrixTTC);
            QCOMPARE(l.Data.Modifie, false);
            return;
        }
        QCOMPARE(l.Data.PrixUnitaire, M(pu));
        QCOMPARE(l.Data.PrixUnitaireTTC, M(puTTC));
        QCOMPARE(l.Data.ForcerTTC, forceTTCApres);
        QVERIFY(l.Data.Modifie);
        // The extra field is chosen by its prefix, and mid skips the prefix's length: "PrixTTC="
        // has 8 characters.
        if (autre.startsWith(QLatin1String("PrixTTC=")))
            QCOMPARE(l.Data.PrixTTC, M(autre.mid(8)));
        else if (autre.startsWith(QLatin1String("PrixHT=")))
            QCOMPARE(l.Data.PrixHT, M(autre.mid(7)));
        else if (autre.startsWith(QLatin1String("MargeMontant=")))
            QCOMPARE(l.MargeMontant(), M(autre.mid(13)));
        else if (autre.startsWith(QLatin1String("EcoTaxe=")))
            QCOMPARE(l.Data.EcoTaxe, M(autre.mid(8)));
        else if (autre.startsWith(QLatin1String("TauxTVA=")))
            QCOMPARE(l.Data.TauxTVA, autre.mid(8).toDouble());
    }

    // Which cells take typing, by line kind, lock and mode.
    void cellulesModifiables_data()
    {
        QTest::addColumn<int>("typeLigne");
        QTest::addColumn<int>("etat");
        QTest::addColumn<int>("typeFacture");
        QTest::addColumn<bool>("modifSpeciale");
        QTest::addColumn<bool>("ttc");
        QTest::addColumn<bool>("assujetti");
        QTest::addColumn<QString>("modifiables"); // the columns that answer true

        // Listed are the column numbers for which CelluleModifiable answers true. TTC mode swaps
        // column 7 for 11, and without VAT liability column 10 drops. A validated invoice keeps 2
        // and 4; ModifSpeciale reopens them all for an invoice but not for a deposit invoice. An
        // accepted quote stays fully editable.
        QTest::newRow("article") << 0 << 1 << 2 << false << false << true << "1 2 3 4 5 6 7 8 10 12 13 14 15";
        QTest::newRow("article en TTC") << 0 << 1 << 2 << false << true << true << "1 2 3 4 5 6 8 10 11 12 13 14 15";
        QTest::newRow("non assujetti") << 1 << 1 << 2 << false << false << false << "1 2 3 4 5 6 7 8 12 13 14 15";
        QTest::newRow("catégorie") << 11 << 1 << 2 << false << true << true << "1 3 4 15";
        QTest::newRow("commentaire") << 5 << 1 << 2 << false << false << true << "4";
        QTest::newRow("facture validée") << 0 << 2 << 2 << false << false << true << "2 4";
        QTest::newRow("facture corrigée") << 0 << 2 << 2 << true << false << true << "1 2 3 4 5 6 7 8 10 12 13 14 15";
        QTest::newRow("acompte corrigé") << 1 << 4 << 4 << true << false << true << "2 4";
        QTest::newRow("devis accepté") << 0 << 2 << 1 << false << false << true << "1 2 3 4 5 6 7 8 10 12 13 14 15";
    }
    void cellulesModifiables()
    {
        QFETCH(int, typeLigne);
        QFETCH(int, etat);
        QFETCH(int, typeFacture);
        QFETCH(bool, modifSpeciale);
        QFETCH(bool, ttc);
        QFETCH(bool, assujetti);
        QFETCH(QString, modifiables);
        Entreprise().Data.AssujettiTVA = assujetti;
        auto f = document(typeFacture);
        f->Data.Etat = etat;
        f->addLigneFacture(ligne(typeLigne, QStringLiteral("L"), 1, QStringLiteral("10")));
        TSaisieLignes s(*f);
        // The lock follows the document's own Modifiable, so each row's state and type decide it.
        s.VerrouSaisie = !f->Modifiable();
        s.ModifSpeciale = modifSpeciale;
        s.SaisirEnTTC = ttc;
        QStringList colonnes;
        for (int c = 0; c < NombreColonnesLigne; ++c)
            if (s.CelluleModifiable(0, c))
                colonnes << QString::number(c);
        // Liability is restored before the comparison, because a failing QCOMPARE returns at once
        // and would leave it off for the next rows.
        Entreprise().Data.AssujettiTVA = true;
        QCOMPARE(colonnes.join(QLatin1Char(' ')), modifiables);
    }

    // A code typed on a line loads its article with the client's discount when that is
    // higher, but not the client's rate; an unknown code is only stored; on a heading the
    // cell is its label.
    void codeArticle()
    {
        // The article is saved so that the typed code can find it.
        QVERIFY(article(QStringLiteral("PORTE"), QStringLiteral("250"), false)->Sauvegarder());
        auto f = documentPlan(QStringLiteral("[Menuiserie] x"));
        f->LignesFacture[1]->Data.Libelle.clear();
        const TClient client = clientRemise(10, 5.5);
        TSaisieLignes s(*f);
        s.Client = &client;

        QVERIFY(s.ModifierCellule(1, ColCode, QStringLiteral("PORTE")));
        const TLigneFacture &l = *f->LignesFacture[1];
        QCOMPARE(l.Data.TypeLigne, int(LigneArticle));
        QCOMPARE(l.Data.Libelle, QStringLiteral("Article PORTE"));
        QCOMPARE(l.Data.Remise, 10.0);
        QCOMPARE(l.Data.TauxTVA, 20.0);
        QCOMPARE(l.Data.PrixHT, M(QStringLiteral("225")));
        QCOMPARE(f->LignesFacture[0]->Data.PrixUnitaire, M(QStringLiteral("225"))); // the heading's subtotal

        // An unknown code is kept as typed, and the label from the previous load stays.
        QVERIFY(s.ModifierCellule(1, ColCode, QStringLiteral("INCONNU")));
        QCOMPARE(l.Data.CodeArticle, QStringLiteral("INCONNU"));
        QCOMPARE(l.Data.Libelle, QStringLiteral("Article PORTE"));
        // On a heading, the code cell edits the label.
        QVERIFY(s.ModifierCellule(0, ColCode, QStringLiteral("Portes")));
        QCOMPARE(f->LignesFacture[0]->Data.Libelle, QStringLiteral("Portes"));

        // A typed unit joins the list, read first when nothing has read it yet.
        DataMod().UnitesArticle.clear();
        QVERIFY(s.ModifierCellule(1, ColUnite, QStringLiteral("Vantail")));
        QVERIFY(DataMod().UnitesArticle.contains(QStringLiteral("Vantail")));
        QVERIFY(DataMod().RecupererListeUnite().contains(QStringLiteral("Pièce")));
    }

    // Where new lines go, and what they take from the client.
    void insertions()
    {
        QVERIFY(article(QStringLiteral("A1"), QStringLiteral("100"), false)->Sauvegarder());
        auto f = documentPlan(QStringLiteral("x [A] a1 a2 [B] b1"));
        const TClient client = clientRemise(10, 5.5);
        TSaisieLignes s(*f);
        s.Client = &client;

        // Insert inside a category: at the end of its span, with the client's discount and rate.
        QCOMPARE(s.NouvelArticle(2), 4);
        QCOMPARE(plan(*f), QStringLiteral("x [A] a1 a2 _ [B] b1"));
        QCOMPARE(f->LignesFacture[4]->Data.Remise, 10.0);
        QCOMPARE(f->LignesFacture[4]->Data.TauxTVA, 5.5);
        // Outside any category: just above the first heading.
        QCOMPARE(s.NouveauCommentaire(0), 1);
        QCOMPARE(plan(*f), QStringLiteral("x _ [A] a1 a2 _ [B] b1"));
        QCOMPARE(f->LignesFacture[1]->Data.TypeLigne, int(LigneCommentaire));

        // Existing articles: the client's discount when higher, the client's rate.
        std::vector<std::unique_ptr<TArticle>> articles;
        articles.push_back(article(QStringLiteral("A1"), QStringLiteral("100"), false));
        articles.push_back(article(QStringLiteral("A2"), QStringLiteral("50"), false));
        // Row 7 is b1, in [B] and last in the grid, so both articles follow it and 9, the index of
        // the last one, is returned. A2's 50 less the client's 10 % is 45. The line takes the
        // client's 5.5 %, unlike a typed code.
        QCOMPARE(s.ArticlesExistants(articles, 7), 9);
        QCOMPARE(plan(*f), QStringLiteral("x _ [A] a1 a2 _ [B] b1 Article A1 Article A2"));
        const TLigneFacture &a2 = *f->LignesFacture[9];
        QCOMPARE(a2.Data.Remise, 10.0);
        QCOMPARE(a2.Data.REF_TVA, taux(5.5).Data.Id);
        QCOMPARE(a2.Data.PrixHT, M(QStringLiteral("45")));
        QVERIFY(a2.Data.Modifie);
        QCOMPARE(f->LignesFacture[6]->Data.PrixUnitaire, M(QStringLiteral("235"))); // [B]: b1 + the two articles
        // Neither article is priced TTC, so the mode stays off.
        QVERIFY(!s.SaisirEnTTC);

        // The Down arrow on the last row when it is not empty: a free line with the client's discount.
        QVERIFY(s.PeutAjouterEnBas(9));
        QCOMPARE(s.AjouterLigneEnBas(), 10);
        QCOMPARE(f->LignesFacture[10]->Data.Remise, 10.0);
        QVERIFY(!s.PeutAjouterEnBas(10));
    }

    // Articles priced including VAT switch "Saisir en TTC" on once every article line is.
    void articlesTTC()
    {
        auto f = document();
        f->addLigneFacture(TLigneFacture::Creer(LigneLibre)); // the empty line of a new document
        TSaisieLignes s(*f);
        std::vector<std::unique_ptr<TArticle>> articles;
        articles.push_back(article(QStringLiteral("T1"), QStringLiteral("10"), true, QStringLiteral("12")));
        // The article goes after the empty line at 0, so it gets index 1. Being priced TTC and the
        // only article line, it turns the mode on; its PU is still the HT price of 10.
        QCOMPARE(s.ArticlesExistants(articles, 0), 1);
        QVERIFY(s.SaisirEnTTC);
        QCOMPARE(f->LignesFacture[1]->Data.PrixUnitaire, M(QStringLiteral("10")));
    }

    // "Nouvelle catégorie": at the selection (the category holding it ends above), at the
    // end with the client's rate, or nothing.
    void nouvelleCategorie()
    {
        auto f = documentPlan(QStringLiteral("[A] a1 a2 a3"));
        const TClient client = clientRemise(0, 10);
        TSaisieLignes s(*f);
        s.Client = &client;
        // Each call with a selection first asks this question, and the queued answer decides:
        // Annuler inserts nothing and returns -1.
        const QString question = QStringLiteral("si vous préférez que la catégorie soit ajoutée en fin de liste");
        (*m_messages)->attendre(mrAnnuler, question);
        QCOMPARE(s.NouvelleCategorie(2), -1);
        QCOMPARE(plan(*f), QStringLiteral("[A] a1 a2 a3"));

        (*m_messages)->attendre(mrOui, question);
        // Oui inserts at the selection, a2. [A] keeps a1 at 100, and the new heading takes a2 and
        // a3: 200, or 240 with 20 % VAT.
        QCOMPARE(s.NouvelleCategorie(2), 2);
        QCOMPARE(plan(*f), QStringLiteral("[A] a1 [Nouvelle catégorie] a2 a3"));
        QCOMPARE(f->LignesFacture[2]->Data.TypeLigne, int(CategorieAvecSousTotal));
        QCOMPARE(f->LignesFacture[0]->Data.PrixUnitaire, M(QStringLiteral("100")));
        QCOMPARE(f->LignesFacture[2]->Data.PrixUnitaire, M(QStringLiteral("200")));
        QCOMPARE(f->LignesFacture[2]->Data.PrixTTC, M(QStringLiteral("240")));

        (*m_messages)->attendre(mrNon, question);
        // Non appends at the end, index 5, with the client's 10 % rate.
        QCOMPARE(s.NouvelleCategorie(0), 5);
        QCOMPARE(plan(*f), QStringLiteral("[A] a1 [Nouvelle catégorie] a2 a3 [Nouvelle catégorie]"));
        QCOMPARE(f->LignesFacture[5]->Data.TauxTVA, 10.0);
    }

    // "Catégorie existante": library lines become new lines at the end; article and free
    // lines take the client's discount whatever theirs, every line the client's rate.
    void categoriesExistantes()
    {
        auto f = documentPlan(QStringLiteral("x"));
        const TClient client = clientRemise(5, 5.5);
        TSaisieLignes s(*f);
        s.Client = &client;
        ArrayLigneFacture lignes;
        lignes.push_back(categorie(QStringLiteral("Parquet")));
        lignes.push_back(ligne(LigneArticle, QStringLiteral("Lame"), 10, QStringLiteral("20"), 15));
        lignes.push_back(ligne(LigneCommentaire, QStringLiteral("Pose comprise")));
        for (auto &l : lignes) {
            // Library ids are set so the test can see them cleared on the copies.
            l->Data.Id = 40;
            l->Data.REF_Groupe = 39;
        }
        // Returns 1, the index of the first copied line, appended after x.
        QCOMPARE(s.CategoriesExistantes(std::move(lignes)), 1);
        QCOMPARE(plan(*f), QStringLiteral("x [Parquet] Lame Pose comprise"));
        for (int i = 1; i < 4; ++i) {
            const RDataLigneFacture &d = f->LignesFacture[static_cast<size_t>(i)]->Data;
            QCOMPARE(d.Id, qint64(0));
            QCOMPARE(d.REF_Groupe, qint64(0));
            QVERIFY(d.Modifie);
            QCOMPARE(d.TauxTVA, 5.5);
        }
        QCOMPARE(f->LignesFacture[2]->Data.Remise, 5.0);
        // Lame keeps 10 × 20 but takes the client's 5 % instead of its own 15 %, giving 190. That
        // is also the heading's subtotal, 200.45 with 5.5 % VAT.
        QCOMPARE(f->LignesFacture[2]->Data.PrixHT, M(QStringLiteral("190")));
        QCOMPARE(f->LignesFacture[1]->Data.PrixUnitaire, M(QStringLiteral("190")));
        QCOMPARE(f->LignesFacture[1]->Data.PrixTTC, M(QStringLiteral("200.45")));
    }

    // Moves: a line crossing a heading changes category (both subtotals follow); a heading
    // moves with its span past its neighbour; with no heading to pass, a beep.
    void deplacements()
    {
        auto f = documentPlan(QStringLiteral("x [A] a1 a2 [B] b1"));
        // a2 at 50 lets the subtotals tell which heading holds it.
        f->LignesFacture[3]->Data.PrixUnitaire = M(QStringLiteral("50"));
        f->LignesFacture[3]->CalculerMontants();
        TSaisieLignes s(*f);
        int ou = -1;
        // The flag true moves a line up: row 0 cannot go up, and the last row cannot go down.
        QCOMPARE(s.DeplacerLigne(0, true, &ou), Deplacement::Impossible);
        QCOMPARE(s.DeplacerLigne(5, false, &ou), Deplacement::Impossible);

        // a2 moved down past [B] joins it; ou receives its new index, 4. [A] keeps 100 and [B] has
        // 50 + 100 = 150.
        QCOMPARE(s.DeplacerLigne(3, false, &ou), Deplacement::Fait);
        QCOMPARE(ou, 4);
        QCOMPARE(plan(*f), QStringLiteral("x [A] a1 [B] a2 b1"));
        QCOMPARE(f->LignesFacture[1]->Data.PrixUnitaire, M(QStringLiteral("100")));
        QCOMPARE(f->LignesFacture[3]->Data.PrixUnitaire, M(QStringLiteral("150")));

        // a1 moved up past [A] leaves that heading, whose subtotal drops to 0.
        QCOMPARE(s.DeplacerLigne(2, true, &ou), Deplacement::Fait);
        QCOMPARE(plan(*f), QStringLiteral("x a1 [A] [B] a2 b1"));
        QCOMPARE(f->LignesFacture[2]->Data.PrixUnitaire, M(QStringLiteral("0")));

        // [B] with its span passes [A]; then [B] is first and cannot go up.
        QCOMPARE(s.DeplacerLigne(3, true, &ou), Deplacement::Fait);
        QCOMPARE(ou, 2);
        QCOMPARE(plan(*f), QStringLiteral("x a1 [B] a2 b1 [A]"));
        // [B] at 2 has no heading above to pass, which gives a beep. [A], last, cannot go down,
        // and [B] moved down passes [A] again.
        QCOMPARE(s.DeplacerLigne(2, true, &ou), Deplacement::Bip);
        QCOMPARE(s.DeplacerLigne(5, false, &ou), Deplacement::Impossible);
        QCOMPARE(s.DeplacerLigne(2, false, &ou), Deplacement::Fait);
        QCOMPARE(plan(*f), QStringLiteral("x a1 [A] [B] a2 b1"));
        // Below [B] there are only its own lines and no heading to pass.
        QCOMPARE(s.DeplacerLigne(3, false, &ou), Deplacement::Bip);

        // The order is what the save numbers.
        QVERIFY(f->Sauvegarder());
        // Ordre is numbered 0 to 5 from the grid order.
        QCOMPARE(Requete(QStringLiteral("select Libelle, Ordre from LIGNE_FACTURE order by Ordre")),
                 QStringLiteral("x|0;a1|1;A|2;B|3;a2|4;b1|5"));
    }

    // Deleting: a line, a comment, a heading with its span (each its own question);
    // the grid never stays empty; "Vider les articles"; nothing stays stored.
    void suppressions()
    {
        auto f = documentPlan(QStringLiteral("x [A] a1 a2 [B] b1"));
        // A comment at index 1 gives the plan "x c [A] a1 a2 [B] b1", saved so that the deletions
        // have stored rows.
        f->addLigneFacture(ligne(LigneCommentaire, QStringLiteral("c")), 1);
        QVERIFY(f->Sauvegarder());
        TSaisieLignes s(*f);
        const QString titre = QStringLiteral("Suppression");
        (*m_messages)->attendre(mrNon, QStringLiteral("supprimer l'article sélectionné ?"));
        // Each kind of line asks its own question; answering Non keeps the line.
        QVERIFY(!s.SupprimerLigne(0));
        (*m_messages)->attendre(mrOui, QStringLiteral("supprimer le commentaire sélectionné ?"));
        QVERIFY(s.SupprimerLigne(1));
        (*m_messages)->attendre(mrOui, QStringLiteral("supprimer la catégorie sélectionnée et les articles associés ?"));
        // After the comment is gone, row 1 is [A]; it is deleted with a1 and a2.
        QVERIFY(s.SupprimerLigne(1));
        QCOMPARE(plan(*f), QStringLiteral("x [B] b1"));
        (*m_messages)->attendre(mrOui, QStringLiteral("supprimer l'article sélectionné ?"));
        QVERIFY(s.SupprimerLigne(2));
        // With b1 deleted, [B] has nothing left, and its subtotal is an empty Currency.
        QCOMPARE(f->LignesFacture[1]->Data.PrixUnitaire, Currency());
        // Five stored lines wait to be deleted on save: c, [A], a1, a2 and b1.
        QCOMPARE(f->LignesFactureASupprimer.size(), size_t(5));
        for (const BoiteMessage &b : (*m_messages)->affichees())
            QCOMPARE(b.titre, titre);

        (*m_messages)->attendre(mrOui, QStringLiteral("Etes-vous sur de vouloir supprimer tous les articles de la facture ?"));
        // Emptying leaves one empty free line rather than none.
        QVERIFY(s.ViderLignes());
        QCOMPARE(s.NombreLignes(), 1);
        QVERIFY(f->LignesFacture.front()->isNull());
        QCOMPARE(f->LignesFacture.front()->Data.TypeLigne, int(LigneLibre));
        QVERIFY(f->Sauvegarder());
        QCOMPARE(Requete(QStringLiteral("select count(*) from LIGNE_FACTURE")), QStringLiteral("0"));

        // The save dropped the empty line; shown again, the grid has one. Deleting the only
        // line leaves one empty free line again.
        QCOMPARE(s.NombreLignes(), 0);
        s.PreparerAffichage();
        QCOMPARE(s.NombreLignes(), 1);
        (*m_messages)->attendre(mrOui, QStringLiteral("supprimer l'article sélectionné ?"));
        QVERIFY(s.SupprimerLigne(0));
        QCOMPARE(s.NombreLignes(), 1);
        QVERIFY(f->LignesFacture.front()->isNull());
    }

    // Empty lines are not shown unless one is the only line; no line at all gets one.
    void preparerAffichage()
    {
        auto f = documentPlan(QStringLiteral("x"));
        f->addLigneFacture(TLigneFacture::Creer(LigneLibre), 0);
        f->addLigneFacture(TLigneFacture::Creer(LigneLibre));
        TSaisieLignes s(*f);
        // Since x is not empty, the empty lines at both ends are dropped; a document with no lines
        // gets one free line.
        s.PreparerAffichage();
        QCOMPARE(plan(*f), QStringLiteral("x"));
        auto vide = document();
        TSaisieLignes v(*vide);
        v.PreparerAffichage();
        QCOMPARE(v.NombreLignes(), 1);
        QCOMPARE(vide->LignesFacture.front()->Data.TypeLigne, int(LigneLibre));
    }

    // "Forcer la TVA" on every line; a TTC-forced line keeps its price including VAT.
    void forcerTVA()
    {
        auto f = documentPlan(QStringLiteral("[A] a1 a2"));
        TLigneFacture &a2 = *f->LignesFacture[2];
        // a2 is forced at 110 TTC, so at 10 % its PU must come back to 100.
        a2.Data.PrixUnitaireTTC = M(QStringLiteral("110"));
        a2.Data.ForcerTTC = true;
        a2.CalculerMontants();
        TSaisieLignes s(*f);
        // a1 keeps PU 100 and goes to 110 TTC, so the heading's TTC is 110 + 110 = 220.
        QVERIFY(s.ForcerTVA(taux(10).Data.Id));
        QCOMPARE(f->LignesFacture[1]->Data.PrixUnitaire, M(QStringLiteral("100")));
        QCOMPARE(f->LignesFacture[1]->Data.PrixTTC, M(QStringLiteral("110")));
        QCOMPARE(a2.Data.PrixUnitaire, M(QStringLiteral("100")));
        QCOMPARE(a2.Data.TauxTVA, 10.0);
        QCOMPARE(f->LignesFacture[0]->Data.PrixTTC, M(QStringLiteral("220")));
        // False while no line has a purchase price. True once every non-heading line costs 50,
        // even with a comment without a price added afterwards.
        QVERIFY(!s.VerificationCoherenceMarge());
        for (auto &l : f->LignesFacture)
            l->Data.PrixAchat = l->isCategorie() ? Currency() : M(QStringLiteral("50"));
        f->addLigneFacture(ligne(LigneCommentaire, QStringLiteral("sans prix")));
        QVERIFY(s.VerificationCoherenceMarge());

        // On a validated document under lock, the change is refused with a reason.
        f->Data.Etat = EtatValide;
        s.VerrouSaisie = true;
        QString raison;
        QVERIFY(!s.ForcerTVA(taux(20).Data.Id, &raison));
        QVERIFY(!raison.isEmpty());
    }

    // "Ajuster le total": the other article lines scaled, the last article line taking
    // what remains so that the document's total is the amount asked.
    void ajusterTotal_data()
    {
        // Worked: 1 × 300 and 2 × 150 at 20 % total 720 TTC, and 1200 scales this by 5/3. The
        // first line goes to 500 and the last takes the rest. A zero total cannot be scaled, and a
        // last line under a 100 % discount cannot take the rest, so both are refused with the PUs
        // unchanged.
        QTest::addColumn<QString>("description"); // lines "Q×PU@T", "c" a comment, "R" a 100 % discount
        QTest::addColumn<QString>("remise");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("cible");
        QTest::addColumn<bool>("accepte");
        QTest::addColumn<QString>("premierPU");

        QTest::newRow("deux lignes") << "1×300@20 2×150@20" << "0" << "0" << "1200" << true << "500";
        QTest::newRow("taux mêlés") << "3×33.33@5.5 1×100@20" << "0" << "0" << "250" << true << "36.9529";
        QTest::newRow("commentaire en dernier") << "1×300@20 2×150@20 c" << "0" << "0" << "1200" << true << "500";
        QTest::newRow("remise et port") << "2×100@20 1×49.99@20 3×10@5.5" << "10" << "15" << "500" << true << "148.021";
        QTest::newRow("total nul") << "1×0@20" << "0" << "0" << "100" << false << "0";
        QTest::newRow("dernière ligne remisée à 100 %") << "1×300@20 2×150@20R" << "0" << "0" << "1200" << false << "300";
    }
    void ajusterTotal()
    {
        QFETCH(QString, description);
        QFETCH(QString, remise);
        QFETCH(QString, port);
        QFETCH(QString, cible);
        QFETCH(bool, accepte);
        QFETCH(QString, premierPU);
        auto f = document();
        for (const QString &mot : description.split(QLatin1Char(' '))) {
            if (mot == QLatin1String("c")) {
                f->addLigneFacture(ligne(LigneCommentaire, QStringLiteral("Commentaire")));
                continue;
            }
            // The part before '@' splits on the multiplication sign into quantity and price. A
            // trailing R marks a 100 % discount and is removed before the rate is read.
            const QStringList qp = mot.left(mot.indexOf(QLatin1Char('@'))).split(QChar(0xd7));
            const bool cent = mot.endsWith(QLatin1Char('R'));
            const double t = mot.mid(mot.indexOf(QLatin1Char('@')) + 1).remove(QLatin1Char('R')).toDouble();
            f->addLigneFacture(ligne(LigneLibre, QStringLiteral("L"), qp[0].toDouble(), qp[1], cent ? 100 : 0, t));
        }
        f->Data.RemiseMontant = M(remise);
        f->Data.FraisPort = M(port);
        // Shipping is taxed at 20 % in every row and is zero where the row gives none.
        f->Data.FraisPortTVA = 20;
        f->Data.REF_TVA_FraisPortTVA = taux(20).Data.Id;
        // Totals are computed first, so that the TTC is what a refusal must leave.
        f->CalculerTotal(false);
        const Currency avant = f->Data.TotalTTC;
        TSaisieLignes s(*f);
        QString raison;
        QCOMPARE(s.ModifierFacture(M(cible), &raison), accepte);
        // The first line's PU is checked whether the adjustment is accepted or refused.
        QCOMPARE(f->LignesFacture.front()->Data.PrixUnitaire, M(premierPU));
        f->CalculerTotal(false);
        const Currency attendu = accepte ? M(cible) : avant;
        // Exactly: the cents the VAT rounded rate by rate leaves go to the last line too.
        QCOMPARE(MontantTexte(f->Data.TotalTTC), MontantTexte(attendu));
        QCOMPARE(raison.isEmpty(), accepte);
        // When the comment is last, the last article line before it took the rest.
        if (description.endsWith(QLatin1Char('c')))
            QCOMPARE(f->LignesFacture.back()->Data.PrixUnitaire, Currency()); // the comment takes nothing
    }

private:
    // Dossier for the current test, rebuilt by init.
    std::unique_ptr<DossierCompletDeTest> m_dossier;
    // Expected messages and their answers, checked in cleanup.
    std::unique_ptr<MessagesDeTest> m_messages;
};

QTEST_GUILESS_MAIN(TstSaisieLignes)
#include "tst_saisielignes.moc"
