#include "einvoice/CodesFacturX.h"
#include "einvoice/ParametresFacturX.h"

#include <QTest>

// What users type in the dossier turned into the code lists of electronic invoices, and
// the checks of a 0 % rate's category.
class TstCodesFacturX : public QObject
{
    Q_OBJECT

private slots:
    void unites_data()
    {
        QTest::addColumn<QString>("unite");
        QTest::addColumn<QString>("code");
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
        QTest::newRow("vide") << "  " << true << "FR";
        QTest::newRow("France") << "FRANCE" << true << "FR";
        QTest::newRow("sans accent") << "Etats-Unis" << true << "US";
        QTest::newRow("avec article") << "La Réunion" << true << "RE";
        QTest::newRow("sans article") << "Réunion" << true << "RE";
        QTest::newRow("tirets en espaces") << "pays bas" << true << "NL";
        QTest::newRow("nom du pays") << "Deutschland" << true << "DE";
        QTest::newRow("code") << "be" << true << "BE";
        QTest::newRow("apostrophe typographique") << "Côte d’Ivoire" << true << "CI";
        QTest::newRow("inconnu") << "Atlantide" << false << "";
    }
    void pays()
    {
        QFETCH(QString, pays);
        QFETCH(bool, connu);
        QFETCH(QString, code);
        QString trouve;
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
        QTest::newRow("proposée") << 0.0 << "ae" << "" << "" << true << "Autoliquidation|VATEX-EU-AE";
        QTest::newRow("motif donné") << 0.0 << "E" << "Exonération, article 261 4 4° du CGI" << "" << true
                                     << "Exonération, article 261 4 4° du CGI|";
        QTest::newRow("code seul") << 0.0 << "E" << "" << "vatex-eu-132" << true << "|VATEX-EU-132";
        QTest::newRow("taux zéro nu") << 0.0 << "Z" << "" << "" << true << "|";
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
        CategorieTVA c{categorie, motif, vatex};
        QString erreur;
        QCOMPARE(VerifierCategorieTVA(taux, c, erreur), acceptee);
        if (acceptee) {
            QCOMPARE(c.Categorie, categorie.toUpper());
            QCOMPARE(c.Motif + QLatin1Char('|') + c.Vatex, resultat);
        } else {
            QVERIFY2(erreur.contains(resultat), qPrintable(erreur));
        }
    }
};

QTEST_GUILESS_MAIN(TstCodesFacturX)
#include "tst_codesfacturx.moc"
