/*
 * Checks, without a window, the mappings behind electronic invoices: free-typed units to unit
 * codes, country names or codes to two-letter country codes, and a 0 % rate's VAT category with
 * its reason and VATEX code. The category check may complete or upper-case the fields it is given
 * in place. A last table asks DocumentEnFacturX whether a stored PDF of a given type, state and
 * mention level is filed as Factur-X, with the dossier's option set through DefinirOptionFacturX.
 */
#include "Fixtures.h"
#include "company/ParametresFacturX.h"
#include "documents/Facture.h"
#include "einvoice/CodesFacturX.h"
#include "einvoice/FacturX.h"

#include <QTest>

// What users type in the dossier turned into the code lists of electronic invoices, and
// the checks of a 0 % rate's category.
class TstCodesFacturX : public QObject
{
    Q_OBJECT

    std::unique_ptr<DossierDeTest> m_dossier;

private slots:
    void unites_data()
    {
        QTest::addColumn<QString>("unite");
        QTest::addColumn<QString>("code");
        // A blank, an unknown or a plain "unit" spelling falls back to C62; case, accents,
        // surrounding spaces, a plural s and a final dot are all ignored.
        QTest::newRow("vide") << "" << "C62";
        QTest::newRow("u") << " U " << "C62";
        QTest::newRow("unité accentuée") << "Unité" << "C62";
        QTest::newRow("pluriel") << "pièces" << "H87";
        QTest::newRow("point final") << "pce." << "H87";
        QTest::newRow("heures") << "Heures" << "HUR";
        QTest::newRow("h") << "h" << "HUR";
        QTest::newRow("jours") << "jours" << "DAY";
        // "ms" is not millimetres nor metres: "m" less its "s" is the metre.
        QTest::newRow("m²") << "m²" << "MTK";
        QTest::newRow("m2") << "M2" << "MTK";
        QTest::newRow("m³") << "m³" << "MTQ";
        QTest::newRow("ml") << "ml" << "MTR";
        QTest::newRow("mm") << "mm" << "MMT";
        // "mois" keeps its final s and maps to the month.
        QTest::newRow("mois ne perd pas son s") << "mois" << "MON";
        QTest::newRow("forfait") << "Forfait" << "LS";
        QTest::newRow("fft") << "fft" << "LS";
        QTest::newRow("ensemble") << "ens." << "SET";
        QTest::newRow("paires") << "paires" << "PR";
        QTest::newRow("inconnue") << "carton" << "C62";
    }
    void unites()
    {
        QFETCH(QString, unite);
        QFETCH(QString, code);
        QCOMPARE(CodeUnite(unite), code);
    }

    void pays_data()
    {
        QTest::addColumn<QString>("pays");
        QTest::addColumn<bool>("connu");
        QTest::addColumn<QString>("code");
        // A blank country counts as known and gives FR.
        QTest::newRow("vide") << "  " << true << "FR";
        QTest::newRow("France") << "FRANCE" << true << "FR";
        QTest::newRow("sans accent") << "Etats-Unis" << true << "US";
        // A leading article, spaces for hyphens, the local name and the two-letter code in any
        // case all find the country.
        QTest::newRow("avec article") << "La Réunion" << true << "RE";
        QTest::newRow("sans article") << "Réunion" << true << "RE";
        QTest::newRow("tirets en espaces") << "pays bas" << true << "NL";
        QTest::newRow("nom du pays") << "Deutschland" << true << "DE";
        QTest::newRow("code") << "be" << true << "BE";
        QTest::newRow("apostrophe typographique") << "Côte d’Ivoire" << true << "CI";
        // An unknown name returns false, and the code is then not compared.
        QTest::newRow("inconnu") << "Atlantide" << false << "";
    }
    void pays()
    {
        QFETCH(QString, pays);
        QFETCH(bool, connu);
        QFETCH(QString, code);
        QString trouve;
        // CodePays returns whether it knew the country and writes the code into trouve.
        QCOMPARE(CodePays(pays, trouve), connu);
        if (connu)
            QCOMPARE(trouve, code);
    }

    void categories_data()
    {
        QTest::addColumn<double>("taux");
        QTest::addColumn<QString>("categorie");
        QTest::addColumn<QString>("motif");
        QTest::addColumn<QString>("vatex");
        QTest::addColumn<bool>("acceptee");
        QTest::addColumn<QString>("resultat"); // motif|vatex after the check, or a part of the refusal
        // The category is upper-cased, and when neither a reason nor a code is given the check
        // fills in the standard ones, as for AE.
        QTest::newRow("proposée") << 0.0 << "ae" << "" << "" << true << "Autoliquidation|VATEX-EU-AE";
        QTest::newRow("motif donné") << 0.0 << "E" << "Exonération, article 261 4 4° du CGI" << "" << true
                                     << "Exonération, article 261 4 4° du CGI|";
        // A code given alone is upper-cased and kept, with no reason added.
        QTest::newRow("code seul") << 0.0 << "E" << "" << "vatex-eu-132" << true << "|VATEX-EU-132";
        QTest::newRow("taux zéro nu") << 0.0 << "Z" << "" << "" << true << "|";
        // Refused: Z with a reason, E with neither reason nor code, any rate above 0 %, a code
        // belonging to another category, a code not written as VATEX-…, and a category outside the
        // list.
        QTest::newRow("taux zéro motivé") << 0.0 << "Z" << "Taux zéro" << "" << false << "ni motif";
        QTest::newRow("E sans motif") << 0.0 << "E" << "" << "" << false << "demande un motif";
        QTest::newRow("taux positif") << 5.5 << "E" << "x" << "" << false << "seul un taux de 0 %";
        QTest::newRow("code d'une autre catégorie") << 0.0 << "K" << "" << "VATEX-EU-AE" << false << "celui de la catégorie AE";
        QTest::newRow("code mal formé") << 0.0 << "E" << "" << "EU-132" << false << "mal formé";
        QTest::newRow("inconnue") << 0.0 << "S" << "" << "" << false << "inconnue";
    }
    void categories()
    {
        QFETCH(double, taux);
        QFETCH(QString, categorie);
        QFETCH(QString, motif);
        QFETCH(QString, vatex);
        QFETCH(bool, acceptee);
        QFETCH(QString, resultat);
        // The check works on c itself, so its fields are read back afterwards.
        CategorieTVA c{categorie, motif, vatex};
        QString erreur;
        QCOMPARE(VerifierCategorieTVA(taux, c, erreur), acceptee);
        if (acceptee) {
            QCOMPARE(c.Categorie, categorie.toUpper());
            QCOMPARE(c.Motif + QLatin1Char('|') + c.Vatex, resultat);
        } else {
            // On refusal only a telling part of the message is matched, and the full text is
            // printed if it is missing.
            QVERIFY2(erreur.contains(resultat), qPrintable(erreur));
        }
    }

    // Which stored PDFs are filed as Factur-X: the original print of a validated invoice,
    // deposit invoice or credit note, with the option on.
    void documentEnFacturX_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("etat");
        QTest::addColumn<int>("niveau");
        QTest::addColumn<bool>("option");
        QTest::addColumn<bool>("attendu");
        // Drafts, quotes, rows at levels 1 or 3 and rows with the option off expect no Factur-X.
        QTest::newRow("facture validée") << 2 << 2 << 0 << true << true;
        QTest::newRow("option éteinte") << 2 << 2 << 0 << false << false;
        QTest::newRow("acquittée") << 2 << 4 << 2 << true << true;
        QTest::newRow("réglée, lue 16") << 2 << 16 << 0 << true << true;
        QTest::newRow("duplicata") << 2 << 2 << 1 << true << false;
        QTest::newRow("duplicata acquitté") << 2 << 4 << 3 << true << false;
        QTest::newRow("brouillon") << 2 << 1 << 0 << true << false;
        QTest::newRow("acompte") << 4 << 4 << 0 << true << true;
        QTest::newRow("avoir") << 8 << 2 << 0 << true << true;
        QTest::newRow("avoir d'acompte") << 16 << 2 << 0 << true << true;
        QTest::newRow("devis accepté") << 1 << 2 << 0 << true << false;
    }
    void documentEnFacturX()
    {
        QFETCH(int, type);
        QFETCH(int, etat);
        QFETCH(int, niveau);
        QFETCH(bool, option);
        QFETCH(bool, attendu);
        // One dossier for the table: making one takes seconds.
        if (!m_dossier)
            m_dossier = std::make_unique<DossierDeTest>();
        // The dossier is kept in a member across rows and made on the first row only.
        QVERIFY(m_dossier->valide());
        // The option is written to the dossier and read back before the decision is asked.
        QVERIFY(DefinirOptionFacturX(option));
        QCOMPARE(OptionFacturX(), option);
        // An unsaved document with only its type and state set is enough for the decision.
        TFacture f;
        f.Data.TypeFacture = type;
        f.Data.Etat = etat;
        QCOMPARE(DocumentEnFacturX(f, niveau), attendu);
    }
};

QTEST_GUILESS_MAIN(TstCodesFacturX)
#include "tst_codesfacturx.moc"
