/*
 * Exercises the article commands of the command-line program against one dossier, created once in
 * initTestCase and shared by every test in this class. Articles go in as JSON on standard input
 * through '-' and come back as JSON or as a text list, and Sqlite3 also reads the dossier
 * directly. The tests depend on their order: refus expects the FIXE code added by
 * ajouterListerAfficher, and each supprimer row adds an article with a fresh code from m_numero.
 * Code 2 marks refused input or usage, 1 a refused deletion and 3 a question left without an
 * answer.
 */
#include "CliDeTest.h"
#include "Fixtures.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// entree is written to the process's standard input and is empty by default.
ResultatCli cli(const QStringList &arguments, const QByteArray &entree = {})
{
    return LancerCli(arguments, entree);
}

// Finds an article by CodeArticle. If none matches it returns an empty object, whose values are
// null, so the comparisons that follow fail.
QJsonObject parCode(const QJsonArray &articles, const QString &code)
{
    for (const QJsonValue &v : articles)
        if (v.toObject().value(QStringLiteral("CodeArticle")).toString() == code)
            return v.toObject();
    return {};
}

} // namespace

class TstCliArticles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_chemin = m_dir.filePath(QStringLiteral("Articles.qzm"));
        // Every test below works in this dossier, so a failed creation makes them fail too.
        QCOMPARE(cli({QStringLiteral("create"), m_chemin, QStringLiteral("--raison-sociale"), QStringLiteral("Articles")}).code, 0);
    }

    void ajouterListerAfficher()
    {
        // Three articles go in one batch. The first and third get proposed codes. The second
        // brings its own code, FIXE, and a TTC price that is kept fixed.
        ResultatCli r = cli({QStringLiteral("article"), QStringLiteral("add"), m_chemin, QStringLiteral("--json"), QStringLiteral("-")},
                         R"([{"Libelle": "Pose", "PrixHT": 10, "Unite": "Heure", "Famille": "Menuiserie"},
                             {"CodeArticle": "FIXE", "PrixTTC": 10, "ForcerTTC": true, "TVA": "Normal"},
                             {"Libelle": "Livre", "PrixTTC": 10.55, "TVA": 5.5, "CompteComptable": "707000",
                              "Description": "{\\rtf1 ligne\\par suite}"}])");
        QVERIFY2(r.code == 0, qPrintable(r.erreurs));
        r = cli({QStringLiteral("--json"), QStringLiteral("article"), QStringLiteral("list"), m_chemin});
        const QJsonArray articles = QJsonDocument::fromJson(r.sortie.toUtf8()).object().value(QStringLiteral("articles")).toArray();
        QCOMPARE(articles.size(), 3);
        // Proposed codes follow one another; the list is in code order.
        QCOMPARE(articles[0].toObject().value(QStringLiteral("CodeArticle")).toString(), QStringLiteral("A00001"));
        QCOMPARE(articles[1].toObject().value(QStringLiteral("CodeArticle")).toString(), QStringLiteral("A00002"));

        const QJsonObject pose = parCode(articles, QStringLiteral("A00001"));
        // Pose at 10 HT with the Normal rate comes to 12 TTC, so that rate is 20%.
        QCOMPARE(pose.value(QStringLiteral("TVA")).toString(), QStringLiteral("Normal")); // the default rate
        QCOMPARE(pose.value(QStringLiteral("PrixTTC")).toDouble(), 12.0);
        QCOMPARE(pose.value(QStringLiteral("CompteComptable")).toString(), QStringLiteral("706000")); // the default account
        QCOMPARE(pose.value(QStringLiteral("Famille")).toString(), QStringLiteral("Menuiserie"));
        // A fixed price including VAT gives the price excluding VAT, to four decimals.
        const QJsonObject fixe = parCode(articles, QStringLiteral("FIXE"));
        // 10 TTC at 20% gives 10 / 1.2 = 8.33333, which is kept as 8.3333.
        QCOMPARE(fixe.value(QStringLiteral("PrixHT")).toDouble(), 8.3333);
        QCOMPARE(fixe.value(QStringLiteral("PrixTTC")).toDouble(), 10.0);
        QVERIFY(fixe.value(QStringLiteral("ForcerTTC")).toBool());
        // A price including VAT given alone is not kept fixed: it follows from the price excluding VAT.
        const QJsonObject livre = parCode(articles, QStringLiteral("A00002"));
        QCOMPARE(livre.value(QStringLiteral("TVA")).toString(), QStringLiteral("Réduit 5.5%"));
        // 10.55 TTC at 5.5% gives 10.55 / 1.055 = 10 HT, and 10 × 1.055 gives back 10.55.
        QCOMPARE(livre.value(QStringLiteral("PrixHT")).toDouble(), 10.0);
        QCOMPARE(livre.value(QStringLiteral("PrixTTC")).toDouble(), 10.55);
        QCOMPARE(livre.value(QStringLiteral("CompteComptable")).toString(), QStringLiteral("707000"));

        r = cli({QStringLiteral("--json"), QStringLiteral("article"), QStringLiteral("show"), m_chemin, QStringLiteral("A00002")});
        QCOMPARE(QJsonDocument::fromJson(r.sortie.toUtf8()).object().value(QStringLiteral("Description")).toString(),
                 QStringLiteral("{\\rtf1 ligne\\par suite}\r\n")); // multi-line texts are stored with CR LF
        r = cli({QStringLiteral("article"), QStringLiteral("list"), m_chemin});
        QVERIFY(r.sortie.contains(QStringLiteral("A00001  Pose  10,00  Heure")));
        // The counter holds the last proposed code. FIXE was given by the caller and does not
        // advance it.
        QCOMPARE(Sqlite3(m_chemin, QStringLiteral("select DernierNumArticle from ENTREPRISE;")), QStringLiteral("A00002"));
    }

    // The deletion rules: refused while an invoice not yet exported holds the article;
    // its category lines go only with --yes.
    void supprimer_data()
    {
        QTest::addColumn<QString>("usage");
        QTest::addColumn<QString>("reponse");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("lignesCategorie");
        // usage picks which extra rows are made for the article, and reponse is the flag put in
        // front of the command. lignesCategorie is the expected count of the article's category
        // lines afterwards.
        QTest::newRow("libre") << "" << "" << 0 << "" << "0";
        QTest::newRow("facture non exportée") << "facture" << "" << 1 << "il est présent dans 1 facture(s) non passée(s) en compta." << "0";
        QTest::newRow("facture exportée") << "exportee" << "" << 0 << "" << "0";
        QTest::newRow("catégorie gardée avec --no") << "categorie" << "--no" << 0 << "présent dans 1 catégorie(s)" << "1";
        QTest::newRow("catégorie supprimée avec --yes") << "categorie" << "--yes" << 0 << "présent dans 1 catégorie(s)" << "0";
        QTest::newRow("catégorie sans réponse") << "categorie" << "" << 3 << "question sans réponse" << "1";
    }

    void supprimer()
    {
        QFETCH(QString, usage);
        QFETCH(QString, reponse);
        QFETCH(int, code);
        QFETCH(QString, message);
        QFETCH(QString, lignesCategorie);
        // A new code for each row, because the dossier is shared and a refused deletion keeps its
        // article.
        const QString article = QStringLiteral("S%1").arg(++m_numero);
        // Identifiers of deleted rows come back: lines left by an earlier row must not count.
        Sqlite3(m_chemin, QStringLiteral("delete from LIGNE_FACTURE; delete from FACTURE;"));
        QCOMPARE(cli({QStringLiteral("article"), QStringLiteral("add"), m_chemin, QStringLiteral("--json"), QStringLiteral("-")},
                     QStringLiteral(R"({"CodeArticle": "%1", "Libelle": "Vis"})").arg(article).toUtf8())
                     .code,
                 0);
        const QString id = Sqlite3(m_chemin, QStringLiteral("select Id from Article where CodeArticle = '%1';").arg(article));
        if (usage == QLatin1String("facture") || usage == QLatin1String("exportee"))
            Sqlite3(m_chemin, QStringLiteral("insert into FACTURE (Id, TypeFacture, VerrouCompta) values (%1, 2, '%2');"
                                             "insert into LIGNE_FACTURE (REF_Article, TypeLigne, REF_Facture) values (%1, 0, %1);")
                                  .arg(id, usage == QLatin1String("exportee") ? QStringLiteral("true") : QStringLiteral("false")));
        if (usage == QLatin1String("categorie"))
            Sqlite3(m_chemin, QStringLiteral("insert into LIGNE_FACTURE (REF_Article, TypeLigne, REF_Groupe, REF_Facture) values (%1, 0, 0, 0);").arg(id));

        QStringList arguments{QStringLiteral("article"), QStringLiteral("delete"), m_chemin, article};
        // The answer flag goes before the command.
        if (!reponse.isEmpty())
            arguments.prepend(reponse);
        const ResultatCli r = cli(arguments);
        QCOMPARE(r.code, code);
        QVERIFY2(r.erreurs.contains(message), qPrintable(r.erreurs));
        // After a deletion, show answers 2 for the unknown code. After a refusal the article is
        // still found and show returns 0.
        QCOMPARE(cli({QStringLiteral("article"), QStringLiteral("show"), m_chemin, article}).code, code == 0 ? 2 : 0);
        // --no deletes the article but keeps its category line, and --yes deletes both. Without an
        // answer the command stops with 3 and keeps everything.
        QCOMPARE(Sqlite3(m_chemin, QStringLiteral("select count(*) from LIGNE_FACTURE where REF_Facture = 0 and REF_Article = %1;").arg(id)),
                 lignesCategorie);
    }

    void refus_data()
    {
        QTest::addColumn<QByteArray>("entree");
        QTest::addColumn<QString>("message");
        QTest::newRow("JSON invalide") << QByteArray("[{") << "JSON invalide";
        QTest::newRow("champ inconnu") << QByteArray(R"({"Libelle": "A", "Poids": 2})") << "champ inconnu « Poids »";
        QTest::newRow("type de valeur") << QByteArray(R"({"Libelle": 12})") << "valeur refusée pour Libelle";
        QTest::newRow("prix illisible") << QByteArray(R"({"PrixHT": "dix"})") << "valeur refusée pour PrixHT";
        QTest::newRow("code TVA inconnu") << QByteArray(R"({"Libelle": "A", "TVA": "Super"})") << "taux de TVA inconnu « Super »";
        QTest::newRow("taux inconnu") << QByteArray(R"({"Libelle": "A", "TVA": 7})") << "taux de TVA inconnu « 7 »";
        QTest::newRow("identifiant donné") << QByteArray(R"({"Id": 4})") << "l'identifiant est donné par le dossier";
        QTest::newRow("code vide") << QByteArray(R"({"CodeArticle": ""})") << "Veuillez renseigner le code article.";
        QTest::newRow("code existant") << QByteArray(R"({"CodeArticle": "FIXE"})") << "le code FIXE existe déjà";
        // Within one batch the second N1 collides with the first, and the error gives the
        // article's place in the batch.
        QTest::newRow("code répété dans le lot")
            << QByteArray(R"([{"CodeArticle": "N1"}, {"CodeArticle": "N1"}])") << "article 2 : le code N1 existe déjà";
        QTest::newRow("second article refusé")
            << QByteArray(R"([{"Libelle": "Bon"}, {"Libelle": "Mauvais", "TVA": "Super"}])") << "article 2 : taux de TVA inconnu";
    }

    // A refused batch saves nothing.
    void refus()
    {
        QFETCH(QByteArray, entree);
        QFETCH(QString, message);
        // Takes the list output and the code counter before the attempt. Both must come back
        // equal, so neither a good first article of a batch nor a proposed code is kept.
        const QString avant = cli({QStringLiteral("article"), QStringLiteral("list"), m_chemin}).sortie;
        const QString compteur = Sqlite3(m_chemin, QStringLiteral("select DernierNumArticle from ENTREPRISE;"));
        const ResultatCli r = cli({QStringLiteral("article"), QStringLiteral("add"), m_chemin, QStringLiteral("--json"), QStringLiteral("-")}, entree);
        QCOMPARE(r.code, 2);
        QVERIFY2(r.erreurs.contains(message), qPrintable(r.erreurs));
        QCOMPARE(cli({QStringLiteral("article"), QStringLiteral("list"), m_chemin}).sortie, avant);
        QCOMPARE(Sqlite3(m_chemin, QStringLiteral("select DernierNumArticle from ENTREPRISE;")), compteur);
    }

    void usage_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("add sans --json") << QStringList{"article", "add", "DOSSIER", "fichier.json"};
        QTest::newRow("show sans code") << QStringList{"article", "show", "DOSSIER"};
        QTest::newRow("action inconnue") << QStringList{"article", "vendre", "DOSSIER"};
        // An unknown code given to show is also treated as a usage error, code 2.
        QTest::newRow("code inconnu") << QStringList{"article", "show", "DOSSIER", "ZZZ"};
    }

    void usage()
    {
        QFETCH(QStringList, arguments);
        // DOSSIER stands for the shared dossier path.
        arguments.replaceInStrings(QStringLiteral("DOSSIER"), m_chemin);
        QCOMPARE(cli(arguments).code, 2);
    }

private:
    // Lives for the whole test case, so all tests share the dossier made inside it.
    QTemporaryDir m_dir;
    QString m_chemin;
    // Grows by one for each supprimer row, giving the codes S1, S2 and so on.
    int m_numero = 0;
};

QTEST_GUILESS_MAIN(TstCliArticles)
#include "tst_cli_articles.moc"
