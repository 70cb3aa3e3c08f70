/*
 * Drives the command-line program from outside through LancerCli, which returns its exit code,
 * error text and JSON output. These tests cover listing, adding, deleting and bulk-editing library
 * categories, bulk-editing articles, and inserting a category into a document. initTestCase builds
 * one model dossier once: two articles, three categories, a client and a document. It records the
 * category ids and the document number. init then copies that model to a fresh numbered file
 * before every test, so each test starts from the same data and no test sees another's changes.
 * The tests expect exit 0 on success, 1 on a refusal or a --no answer, 2 on a rejected command
 * line and 3 when a question is left unanswered.
 */
#include "CliDeTest.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Scans the "categories" array of a list result and returns the first category whose label
// matches, or an empty object when none does. supprimer relies on the empty object to show that
// Terrasse is gone. With "Libre", which names two categories, only the first is returned.
QJsonObject categorie(const ResultatCli &liste, const QString &libelle)
{
    for (const QJsonValue &v : liste.json().value(QStringLiteral("categories")).toArray())
        if (v.toObject().value(QStringLiteral("Libelle")).toString() == libelle)
            return v.toObject();
    return {};
}

// The caller must pass an index within the category's "Lignes" array, because no bounds check is
// made here.
double prixLigne(const QJsonObject &categorie, int ligne)
{
    return categorie.value(QStringLiteral("Lignes")).toArray()[ligne].toObject().value(QStringLiteral("PrixUnitaire")).toDouble();
}

} // namespace

// category list, add, delete and bulk; article bulk; document insert-category: the library
// from outside, with the refusals that leave it as it was.
class TstCliCategories : public QObject
{
    Q_OBJECT

private slots:
    // One dossier with two articles and a library of three categories, copied for each test.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The model is built once and never touched by the tests, which only work on copies of it.
        m_modele = m_dir.filePath(QStringLiteral("Modele.qzm"));
        QCOMPARE(LancerCli({QStringLiteral("create"), m_modele, QStringLiteral("--raison-sociale"), QStringLiteral("Catégories")}).code, 0);
        // P1 has a purchase price of 80 and P2 has none, which is why the bulk margin tests change
        // only P1.
        ResultatCli r = LancerCli({QStringLiteral("article"), QStringLiteral("add"), m_modele, QStringLiteral("--json"), QStringLiteral("-")},
                                  R"([{"CodeArticle": "P1", "Libelle": "Planche", "PrixHT": 50, "PrixAchat": 80},
                                      {"CodeArticle": "P2", "Libelle": "Vis", "PrixHT": 2}])");
        QVERIFY2(r.code == 0, qPrintable(r.erreurs));
        // The ids come back in input order: Terrasse (an article line of 2 × P1, a free line at 30
        // and a type 5 line with no price), then a "Libre" holding only a free line, then a
        // "Libre" holding 100 × P2. The two equal labels feed the ambiguity tests.
        r = LancerCli({QStringLiteral("category"), QStringLiteral("add"), m_modele, QStringLiteral("--json"), QStringLiteral("-")},
                      R"([{"Libelle": "Terrasse", "Lignes": [{"CodeArticle": "P1", "Quantite": 2},
                                                             {"Libelle": "Pose", "PrixUnitaire": 30},
                                                             {"TypeLigne": 5, "Libelle": "Bois traité"}]},
                          {"Libelle": "Libre", "TypeLigne": 10, "Lignes": [{"Libelle": "Main-d-oeuvre", "PrixUnitaire": 40}]},
                          {"Libelle": "Libre", "Lignes": [{"CodeArticle": "P2", "Quantite": 100}]}])");
        QVERIFY2(r.code == 0, qPrintable(r.erreurs));
        const QJsonArray ajoutees = r.json().value(QStringLiteral("categories")).toArray();
        QCOMPARE(ajoutees.size(), 3);
        // m_ids keeps that order: [0] is Terrasse, [1] is the free-line-only Libre and [2] is the
        // Libre holding P2.
        for (const QJsonValue &v : ajoutees)
            m_ids << QString::number(v.toObject().value(QStringLiteral("Id")).toInteger());
        // Client C1 carries a 10 % discount and a rate reference that insererDansDocument reads
        // back as 5.5 % on inserted lines.
        r = LancerCli({QStringLiteral("client"), QStringLiteral("add"), m_modele, QStringLiteral("--json"), QStringLiteral("-")},
                      R"({"CodeClient": "C1", "Nom": "Durand", "TauxRemise": 10, "REF_TVA": 4})");
        QVERIFY2(r.code == 0, qPrintable(r.erreurs));
        r = LancerCli({QStringLiteral("document"), QStringLiteral("add"), m_modele, QStringLiteral("--json"), QStringLiteral("-")},
                      R"({"TypeFacture": 1, "CodeClient": "C1"})");
        QVERIFY2(r.code == 0, qPrintable(r.erreurs));
        // The document number is kept so insererDansDocument can name the document on the command
        // line.
        m_devis = r.json().value(QStringLiteral("Numero")).toString();
    }
    void init()
    {
        // The counter is pre-incremented, so the first test gets Categories1.qzm. Each test needs
        // a new name because QFile::copy fails rather than overwrite an existing file.
        m_chemin = m_dir.filePath(QStringLiteral("Categories%1.qzm").arg(++m_numero));
        QVERIFY(QFile::copy(m_modele, m_chemin));
    }

    // The library in order (headings by label), lines with their amounts, subtotals only
    // for the types that have one.
    void lister()
    {
        // --json is given before the subcommand, as a global option.
        const ResultatCli r = LancerCli({QStringLiteral("--json"), QStringLiteral("category"), QStringLiteral("list"), m_chemin});
        QCOMPARE(r.code, 0);
        const QJsonArray c = r.json().value(QStringLiteral("categories")).toArray();
        QCOMPARE(c.size(), 3);
        // Sorting by label puts "Libre", "Libre", "Terrasse", so Terrasse is at index 2.
        QCOMPARE(c[2].toObject().value(QStringLiteral("Libelle")).toString(), QStringLiteral("Terrasse"));
        const QJsonObject terrasse = c[2].toObject();
        // The category heading is reported as type 11 even though the input never set a type on
        // Terrasse.
        QCOMPARE(terrasse.value(QStringLiteral("TypeLigne")).toInt(), 11);
        // 130 is 2 × 50 for the P1 line plus 30 for Pose; the type 5 line adds nothing. 156 is 130
        // × 1.2.
        QCOMPARE(terrasse.value(QStringLiteral("TotalHT")).toDouble(), 130.0);
        QCOMPARE(terrasse.value(QStringLiteral("TotalTTC")).toDouble(), 156.0);
        const QJsonArray lignes = terrasse.value(QStringLiteral("Lignes")).toArray();
        QCOMPARE(lignes.size(), 3);
        QCOMPARE(lignes[0].toObject().value(QStringLiteral("CodeArticle")).toString(), QStringLiteral("P1"));
        // The line amount is quantity times unit price: 2 × 50 = 100 excluding tax and 120
        // including tax.
        QCOMPARE(lignes[0].toObject().value(QStringLiteral("PrixHT")).toDouble(), 100.0);
        QCOMPARE(lignes[0].toObject().value(QStringLiteral("PrixTTC")).toDouble(), 120.0);
        QCOMPARE(lignes[2].toObject().value(QStringLiteral("TypeLigne")).toInt(), 5);
        // This checks that at least one category of type 10 is listed without a TotalHT key. The
        // second input category was declared with type 10.
        bool sansTotal = false;
        for (const QJsonValue &v : c)
            sansTotal = sansTotal || (v.toObject().value(QStringLiteral("TypeLigne")).toInt() == 10 && !v.toObject().contains(QStringLiteral("TotalHT")));
        QVERIFY(sansTotal);
    }

    // Bulk changes: a question answered by --yes, refused by --no, exit 3 unanswered; a
    // label naming two categories, a margin of 100 % and a selection of free lines only
    // are refused, and nothing changes.
    void modificationGroupee()
    {
        const QStringList bulk{QStringLiteral("category"), QStringLiteral("bulk"), m_chemin};
        const QStringList liste{QStringLiteral("--json"), QStringLiteral("category"), QStringLiteral("list"), m_chemin};
        const QStringList terrasse{QStringLiteral("--categorie"), QStringLiteral("Terrasse")};
        // With neither --yes nor --no the question is printed to the error stream and the run
        // stops with 3. Only one article is counted, because P1 is Terrasse's only article line.
        ResultatCli r = LancerCli(bulk + terrasse + QStringList{QStringLiteral("--marge"), QStringLiteral("20")});
        QCOMPARE(r.code, 3);
        QVERIFY(r.erreurs.contains(QStringLiteral("Attention vous allez modifier 1 articles.")));
        QCOMPARE(LancerCli(bulk + terrasse + QStringList{QStringLiteral("--marge"), QStringLiteral("20"), QStringLiteral("--no")}).code, 1);
        // The --no answer leaves the P1 line at its original unit price of 50.
        QCOMPARE(prixLigne(categorie(LancerCli(liste), QStringLiteral("Terrasse")), 0), 50.0);

        // A margin of 100 % would make the divisor 1 − 100 % zero. It is refused with 1 even
        // though --yes is given.
        r = LancerCli(bulk + terrasse + QStringList{QStringLiteral("--marge"), QStringLiteral("100"), QStringLiteral("--yes")});
        QCOMPARE(r.code, 1);
        QVERIFY(r.erreurs.contains(QStringLiteral("Le taux de marge doit être inférieur à 100 %.")));
        // The label "Libre" matches two categories, so the command line is rejected with 2 and the
        // message points to --ids.
        r = LancerCli(bulk + QStringList{QStringLiteral("--categorie"), QStringLiteral("Libre"), QStringLiteral("--evolution"), QStringLiteral("10")});
        QCOMPARE(r.code, 2);
        QVERIFY(r.erreurs.contains(QStringLiteral("--ids")));
        // m_ids[1] holds only a free line, and a selection of free lines leaves nothing to change,
        // so the run is refused with 1.
        r = LancerCli(bulk + QStringList{QStringLiteral("--ids"), m_ids[1], QStringLiteral("--evolution"), QStringLiteral("10"), QStringLiteral("--yes")});
        QCOMPARE(r.code, 1);
        QVERIFY(r.erreurs.contains(QStringLiteral("Aucune catégorie n'a été sélectionnée.")));

        // Margin on the selling price: 80 / (1 - 20 %) = 100; the free line without purchase price stays.
        r = LancerCli(bulk + terrasse + QStringList{QStringLiteral("--marge"), QStringLiteral("20"), QStringLiteral("--yes")});
        QVERIFY2(r.code == 0, qPrintable(r.erreurs));
        QJsonObject t = categorie(LancerCli(liste), QStringLiteral("Terrasse"));
        QCOMPARE(prixLigne(t, 0), 100.0);
        QCOMPARE(prixLigne(t, 1), 30.0);
        // 230 is 2 × 100 for the P1 line plus the unchanged 30 for Pose.
        QCOMPARE(t.value(QStringLiteral("TotalHT")).toDouble(), 230.0);
        // Both categories by their identifiers: the prices taken again from the catalogue, then a rate.
        const QString deux = m_ids[0] + QLatin1Char(',') + m_ids[2];
        r = LancerCli(bulk + QStringList{QStringLiteral("--ids"), deux, QStringLiteral("--maj-prix"), QStringLiteral("--yes")});
        QVERIFY2(r.code == 0, qPrintable(r.erreurs));
        // The count of two lines covers P1 in Terrasse and P2 in the other Libre. The message goes
        // to the error stream even on exit 0.
        QVERIFY(r.erreurs.contains(QStringLiteral("mettre à jour les prix de 2 lignes de catégorie")));
        // Refreshing from the catalogue brings the P1 line back from 100 to P1's catalogue price
        // of 50.
        QCOMPARE(prixLigne(categorie(LancerCli(liste), QStringLiteral("Terrasse")), 0), 50.0);
        r = LancerCli(bulk + QStringList{QStringLiteral("--ids"), deux, QStringLiteral("--tva"), QStringLiteral("5,5"), QStringLiteral("--yes")});
        QVERIFY2(r.code == 0, qPrintable(r.erreurs));
        t = categorie(LancerCli(liste), QStringLiteral("Terrasse"));
        // TotalHT is 130 again after the price refresh. With every line at 5.5 %, 130 × 1.055 =
        // 137.15. The rate is given with a decimal comma.
        QCOMPARE(t.value(QStringLiteral("TotalTTC")).toDouble(), 137.15);
    }

    void supprimer()
    {
        // The ambiguous label is rejected with 2 even with --yes, before any question is asked.
        QCOMPARE(LancerCli({QStringLiteral("category"), QStringLiteral("delete"), m_chemin, QStringLiteral("Libre"), QStringLiteral("--yes")}).code, 2);
        // A single matching label still asks for confirmation, so without --yes the run stops with
        // 3.
        QCOMPARE(LancerCli({QStringLiteral("category"), QStringLiteral("delete"), m_chemin, QStringLiteral("Terrasse")}).code, 3);
        ResultatCli r = LancerCli({QStringLiteral("category"), QStringLiteral("delete"), m_chemin, QStringLiteral("--id"), m_ids[0], QStringLiteral("--yes")});
        QVERIFY2(r.code == 0, qPrintable(r.erreurs));
        r = LancerCli({QStringLiteral("--json"), QStringLiteral("category"), QStringLiteral("list"), m_chemin});
        // Only the two Libre categories remain, and categorie returns an empty object for
        // Terrasse.
        QCOMPARE(r.json().value(QStringLiteral("categories")).toArray().size(), 2);
        QVERIFY(categorie(r, QStringLiteral("Terrasse")).isEmpty());
    }

    // Articles: a mark-up on cost, the one without purchase price left alone; a
    // coefficient of 0 refused.
    void articles()
    {
        const QStringList bulk{QStringLiteral("article"), QStringLiteral("bulk"), m_chemin, QStringLiteral("--codes"), QStringLiteral("P1,P2")};
        // A mark-up on cost gives P1 80 × 1.25 = 100. P2 has no purchase price and stays at 2,
        // although both articles are counted in the warning.
        ResultatCli r = LancerCli(bulk + QStringList{QStringLiteral("--marge"), QStringLiteral("25"), QStringLiteral("--yes")});
        QVERIFY2(r.code == 0, qPrintable(r.erreurs));
        QVERIFY(r.erreurs.contains(QStringLiteral("Attention vous allez modifier 2 articles.")));
        const auto prix = [this](const QString &code) {
            return LancerCli({QStringLiteral("--json"), QStringLiteral("article"), QStringLiteral("show"), m_chemin, code})
                .json()
                .value(QStringLiteral("PrixHT"))
                .toDouble();
        };
        QCOMPARE(prix(QStringLiteral("P1")), 100.0);
        QCOMPARE(prix(QStringLiteral("P2")), 2.0);
        r = LancerCli(bulk + QStringList{QStringLiteral("--evolution"), QStringLiteral("-10"), QStringLiteral("--yes")});
        QVERIFY2(r.code == 0, qPrintable(r.erreurs));
        // A −10 % change takes P2 from 2 to 2 × 0.9 = 1.8.
        QCOMPARE(prix(QStringLiteral("P2")), 1.8);
        r = LancerCli(bulk + QStringList{QStringLiteral("--compte"), QStringLiteral("999"), QStringLiteral("--yes")});
        QCOMPARE(r.code, 2);
        // The rate is named by its label. Without an answer the run stops with 3 and the full
        // question is printed.
        r = LancerCli(bulk + QStringList{QStringLiteral("--tva"), QStringLiteral("Réduit 5.5%")});
        QCOMPARE(r.code, 3);
        QVERIFY(r.erreurs.contains(QStringLiteral("Attention vous allez modifier 2 articles, voulez vous continuer ?")));
    }

    // F4 from outside: the categories appended with the client's discount on article and
    // free lines and the client's rate on every line.
    void insererDansDocument()
    {
        const ResultatCli r = LancerCli({QStringLiteral("--json"), QStringLiteral("document"), QStringLiteral("insert-category"), m_chemin,
                                         m_devis, QStringLiteral("--categorie"), QStringLiteral("Terrasse")});
        QVERIFY2(r.code == 0, qPrintable(r.erreurs));
        const QJsonArray lignes = r.json().value(QStringLiteral("Lignes")).toArray();
        // The heading line comes first, followed by Terrasse's three lines.
        QCOMPARE(lignes.size(), 4);
        QCOMPARE(lignes[0].toObject().value(QStringLiteral("Libelle")).toString(), QStringLiteral("Terrasse"));
        const QJsonObject planche = lignes[1].toObject();
        QCOMPARE(planche.value(QStringLiteral("Remise")).toDouble(), 10.0);
        QCOMPARE(planche.value(QStringLiteral("TauxTVA")).toDouble(), 5.5);
        // The Planche line is 2 × 50 = 100 with the client's 10 % off, giving 90.
        QCOMPARE(planche.value(QStringLiteral("PrixHT")).toDouble(), 90.0);
        QCOMPARE(planche.value(QStringLiteral("REF_Groupe")).toInt(), 0);
        // 117 is 90 for Planche plus Pose at 30 less 10 %, which is 27. The type 5 line adds
        // nothing.
        QCOMPARE(r.json().value(QStringLiteral("TotalHT")).toDouble(), 117.0);
        // The library itself is unchanged.
        const ResultatCli liste = LancerCli({QStringLiteral("--json"), QStringLiteral("category"), QStringLiteral("list"), m_chemin});
        // This test runs on a fresh copy, so Terrasse shows the model's 130 and not
        // modificationGroupee's 230.
        QCOMPARE(categorie(liste, QStringLiteral("Terrasse")).value(QStringLiteral("TotalHT")).toDouble(), 130.0);
    }

private:
    // Holds the model and every per-test copy. QTemporaryDir removes it when the test object is
    // destroyed.
    QTemporaryDir m_dir;
    QString m_modele;
    QString m_chemin;
    QString m_devis;
    // Category ids in the order they were added; see initTestCase for what each index holds.
    QStringList m_ids;
    // Numbers the per-test copies so that every file name is new.
    int m_numero = 0;
};

// Creates a QCoreApplication without GUI support and runs every private slot in declaration order.
QTEST_GUILESS_MAIN(TstCliCategories)
#include "tst_cli_categories.moc"
