/*
 * Builds one model dossier holding a quote with two article lines around a comment line, and
 * copies it to a new numbered file before each test. Each test therefore starts from the same
 * quote, and no change made by one test reaches the next. Results are read from the JSON the
 * commands print. Refusals are checked by comparing the text of "document show" before and after
 * the command.
 */
#include "CliDeTest.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Puts "document" in front of the arguments, since every command here is a subcommand of it.
QStringList commande(const QStringList &arguments)
{
    return QStringList{QStringLiteral("document")} + arguments;
}

} // namespace

// document adjust-total, edit-line and force-vat: the grid's arithmetic from outside, with
// the refusals that leave the document as it was.
class TstCliLignes : public QObject
{
    Q_OBJECT

private slots:
    // One dossier with its quote, copied for each test.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_modele = m_dir.filePath(QStringLiteral("Modele.qzm"));
        QCOMPARE(LancerCli({QStringLiteral("create"), m_modele, QStringLiteral("--raison-sociale"), QStringLiteral("Lignes")}).code, 0);
        const ResultatCli r = LancerCli(commande({QStringLiteral("add"), m_modele, QStringLiteral("--json"), QStringLiteral("-")}),
                                        R"({"TypeFacture": 1, "Nom": "Durand",
                                            "Lignes": [{"Libelle": "A", "Quantite": 1, "PrixUnitaire": 300, "TauxTVA": 20},
                                                       {"TypeLigne": 5, "Libelle": "Pose comprise"},
                                                       {"Libelle": "B", "Quantite": 2, "PrixUnitaire": 150, "TauxTVA": 20}]})");
        QVERIFY2(r.code == 0, qPrintable(r.erreurs));
        // The quote number is read from the JSON that "add" prints.
        m_numeroDevis = r.json().value(QStringLiteral("Numero")).toString();
    }
    void init()
    {
        // The counter gives Lignes1, Lignes2, and so on. QFile::copy does not overwrite an
        // existing file, so each copy needs a new name.
        m_chemin = m_dir.filePath(QStringLiteral("Lignes%1.qzm").arg(++m_numero));
        QVERIFY(QFile::copy(m_modele, m_chemin));
    }

    // The total adjusted: the first article line scaled, the last article line (not the
    // comment after it) takes the rest.
    void ajusterTotal()
    {
        const ResultatCli r = LancerCli(commande({QStringLiteral("--json"), QStringLiteral("adjust-total"), m_chemin, m_numeroDevis,
                                                  QStringLiteral("--ttc"), QStringLiteral("1 200,00")}));
        QVERIFY2(r.code == 0, qPrintable(r.erreurs));
        const QJsonObject d = r.json();
        QCOMPARE(d.value(QStringLiteral("TotalTTC")).toDouble(), 1200.0);
        const QJsonArray lignes = d.value(QStringLiteral("Lignes")).toArray();
        QCOMPARE(lignes[0].toObject().value(QStringLiteral("PrixUnitaire")).toDouble(), 500.0);
        QCOMPARE(lignes[2].toObject().value(QStringLiteral("PrixUnitaire")).toDouble(), 250.0);

        // A second adjustment on the same copy. The text output shows the total the French way.
        const ResultatCli texte = LancerCli(commande({QStringLiteral("adjust-total"), m_chemin, m_numeroDevis, QStringLiteral("--ttc"),
                                                      QStringLiteral("600")}));
        QCOMPARE(texte.code, 0);
        QVERIFY2(texte.sortie.contains(QStringLiteral("TTC 600,00")), qPrintable(texte.sortie));
    }

    // One line typed as in the grid, the options in the order of their columns.
    void modifierLigne_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("champ");
        QTest::addColumn<double>("valeur");
        // The options apply in the order given. The TTC of 1000 is first spread over a quantity of
        // 4 with a 10 % discount: 1000 / 1.2 / 4 / 0.9 = 231.4815 before tax per unit.
        QTest::newRow("TTC sur Q 4, R 10") << QStringList{"--ttc", "1000", "--quantite", "4", "--remise", "10"} << "PrixUnitaire" << 231.4815;
        // With --ttc last, the 1000 is read as the line's total with tax and stored per unit: 1000
        // / 4 / 0.9 = 277.7778.
        QTest::newRow("TTC unitaire") << QStringList{"--quantite", "4", "--remise", "10", "--ttc", "1000"} << "PrixUnitaireTTC" << 277.7778;
        // A margin of 25 % on a cost of 80 gives 80 × 1.25 = 100.
        QTest::newRow("marge") << QStringList{"--marge", "25", "--prix-achat", "80"} << "PrixUnitaire" << 100.0;
        // A cost of 3 × 10 = 30 plus a margin of 60 gives 90 over 3 units, so 30 each.
        QTest::newRow("marge en montant") << QStringList{"--quantite", "3", "--prix-achat", "10", "--marge-montant", "60"} << "PrixUnitaire"
                                          << 30.0;
        // The rate is typed with a French comma.
        QTest::newRow("taux") << QStringList{"--tva", "5,5"} << "TauxTVA" << 5.5;
        // An eco-tax of 2 typed for the line is spread over 4 units, giving 0.5 each.
        QTest::newRow("éco-taxe") << QStringList{"--quantite", "4", "--eco-taxe", "2"} << "EcoTaxe" << 0.5;
    }
    void modifierLigne()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, champ);
        QFETCH(double, valeur);
        const ResultatCli r = LancerCli(commande(QStringList{QStringLiteral("--json"), QStringLiteral("edit-line"), m_chemin, m_numeroDevis,
                                                             QStringLiteral("--ligne"), QStringLiteral("1")}
                                                 + options));
        QVERIFY2(r.code == 0, qPrintable(r.erreurs));
        const QJsonObject l = r.json().value(QStringLiteral("Lignes")).toArray()[0].toObject();
        QCOMPARE(l.value(champ).toDouble(), valeur);
        // Typing a TTC also sets ForcerTTC on the line.
        if (options.contains(QStringLiteral("--ttc")))
            QVERIFY(l.value(QStringLiteral("ForcerTTC")).toBool());
    }

    void forcerTVA()
    {
        const ResultatCli r = LancerCli(commande({QStringLiteral("--json"), QStringLiteral("force-vat"), m_chemin, m_numeroDevis,
                                                  QStringLiteral("--tva"), QStringLiteral("10")}));
        QVERIFY2(r.code == 0, qPrintable(r.erreurs));
        const QJsonObject d = r.json();
        // 600 before tax at 10 % gives 60 of VAT. The loop checks all three lines, the comment
        // line included.
        QCOMPARE(d.value(QStringLiteral("TotalTVA")).toDouble(), 60.0);
        for (const auto &l : d.value(QStringLiteral("Lignes")).toArray())
            QCOMPARE(l.toObject().value(QStringLiteral("TauxTVA")).toDouble(), 10.0);
    }

    // Refusals: the reason on stderr, exit 1 (2 for a bad command), nothing saved.
    void refus_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        // A TTC cannot be spread over a quantity of 0.
        QTest::newRow("TTC sur Q 0") << QStringList{"edit-line", "--ligne", "1", "--quantite", "0", "--ttc", "100"} << 1 << "quantité";
        // With a 100 % discount, a margin amount cannot be met.
        QTest::newRow("marge en montant à 100 %") << QStringList{"edit-line", "--ligne", "1", "--remise", "100", "--marge-montant", "5"} << 1
                                                   << "100 %";
        QTest::newRow("éco-taxe sur Q 0") << QStringList{"edit-line", "--ligne", "3", "--quantite", "0", "--eco-taxe", "1"} << 1
                                          << "quantité";
        QTest::newRow("commentaire") << QStringList{"edit-line", "--ligne", "2", "--quantite", "2"} << 1 << "ne peut pas être saisie";
        QTest::newRow("ligne absente") << QStringList{"edit-line", "--ligne", "9", "--quantite", "2"} << 1 << "pas de ligne 9";
        QTest::newRow("pas un nombre") << QStringList{"edit-line", "--ligne", "1", "--remise", "beaucoup"} << 1 << "n'est pas un nombre";
        // 7 % is not among the dossier's rates.
        QTest::newRow("taux absent") << QStringList{"force-vat", "--tva", "7"} << 1 << "aucun taux";
        // An unreadable amount counts as a bad command, so the exit code is 2.
        QTest::newRow("montant illisible") << QStringList{"adjust-total", "--ttc", "abc"} << 2 << "n'est pas un montant";
        QTest::newRow("sans option") << QStringList{"edit-line", "--ligne", "1"} << 2 << "usage";
    }
    void refus()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, code);
        QFETCH(QString, message);
        const QString avant = LancerCli(commande({QStringLiteral("show"), m_chemin, m_numeroDevis})).sortie;
        // The path and the quote number go right after the subcommand name, at positions 1 and 2.
        QStringList a = arguments;
        a.insert(1, m_chemin);
        a.insert(2, m_numeroDevis);
        const ResultatCli r = LancerCli(commande(a));
        QCOMPARE(r.code, code);
        QVERIFY2(r.erreurs.contains(message), qPrintable(r.erreurs));
        // Identical text from "show" before and after proves the quote was not saved.
        QCOMPARE(LancerCli(commande({QStringLiteral("show"), m_chemin, m_numeroDevis})).sortie, avant);
    }

    // A validated invoice is no longer modifiable.
    void documentValide()
    {
        // A new invoice draft in this test's copy. Validating it makes it the copy's first
        // invoice, F00001.
        const ResultatCli f = LancerCli(commande({QStringLiteral("add"), m_chemin, QStringLiteral("--json"), QStringLiteral("-")}),
                                        R"({"TypeFacture": 2, "Nom": "Durand", "Lignes": [{"Libelle": "A", "PrixUnitaire": 10}]})");
        QCOMPARE(f.code, 0);
        const QString brouillon = f.json().value(QStringLiteral("Numero")).toString();
        QCOMPARE(LancerCli(commande({QStringLiteral("validate"), m_chemin, brouillon})).code, 0);
        const ResultatCli r = LancerCli(commande({QStringLiteral("adjust-total"), m_chemin, QStringLiteral("F00001"), QStringLiteral("--ttc"),
                                                  QStringLiteral("100")}));
        // A validated invoice is refused with exit 1 before any change is made.
        QCOMPARE(r.code, 1);
        QVERIFY2(r.erreurs.contains(QStringLiteral("n'est pas modifiable")), qPrintable(r.erreurs));
    }

private:
    QTemporaryDir m_dir;
    // Path of the dossier built once, which init() copies.
    QString m_modele;
    // Path of the current test's copy.
    QString m_chemin;
    QString m_numeroDevis;
    // Counts the copies, so each test's file gets a new name.
    int m_numero = 0;
};

QTEST_GUILESS_MAIN(TstCliLignes)
#include "tst_cli_lignes.moc"
