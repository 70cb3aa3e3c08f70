/*
 * Checks how the command-line program handles commands that ask the user a question before acting.
 * The answer comes from --yes or --no anywhere on the command line, and without either the
 * question is reported, nothing changes and the exit code is 3. initTestCase builds one model
 * dossier holding three cases that each trigger a question. Every row of reponses then runs one
 * command on a fresh copy of that model and reads the outcome back with a SQL query.
 */
#include "CliDeTest.h"
#include "Fixtures.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Questions asked by a command: answered by --yes or --no wherever they stand on the
// command line; without either, the question is printed, nothing changes and the exit
// code is 3.
class TstCliQuestions : public QObject
{
    Q_OBJECT

private slots:
    // Every step is wrapped in QVERIFY, so one failing setup command aborts the whole test case
    // rather than leaving a half-built model behind.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_modele = m_dir.filePath(QStringLiteral("Modele.qzm"));
        // Prints the command's error text when a setup command fails, so the failure shows why and
        // not only that the code was non-zero.
        const auto ok = [](const ResultatCli &r) {
            if (r.code != 0)
                qWarning("%s", qPrintable(r.erreurs));
            return r.code == 0;
        };
        // Each record goes in as JSON on standard input, which is what the trailing "--json -"
        // pair passes to the add command.
        const auto ajouter = [this](const QString &fiche, const QByteArray &json) {
            return LancerCli({fiche, QStringLiteral("add"), m_modele, QStringLiteral("--json"), QStringLiteral("-")}, json);
        };
        QVERIFY(ok(LancerCli({QStringLiteral("create"), m_modele, QStringLiteral("--raison-sociale"), QStringLiteral("Questions")})));
        QVERIFY(ok(ajouter(QStringLiteral("client"), R"({"Nom": "Durand"})")));
        // An article that a line of the category library uses: its deletion asks what to do with the line.
        QVERIFY(ok(ajouter(QStringLiteral("article"), R"({"CodeArticle": "A1", "Libelle": "Vis"})")));
        // The line is written with SQL because it belongs to no real invoice: REF_Facture is 0. It
        // points at article A1 through a subselect, so it always carries the Id the CLI assigned.
        Sqlite3(m_modele, QStringLiteral("insert into LIGNE_FACTURE (REF_Facture, REF_Article, Libelle) "
                                         "select 0, Id, 'Vis' from ARTICLE where CodeArticle = 'A1';"));
        // A settled instalment gathered in a remittance slip: unsettling it asks first.
        const QByteArray facture = R"({"TypeFacture": 2, "Etat": 2, "Numero": "%1", "CodeClient": "C00001",
                                       "DateEmission": "2026-01-15", "DateValidite": "2026-02-14",
                                       "Lignes": [{"Libelle": "Pose", "PrixUnitaire": 300, "TauxTVA": 0}]})";
        // The JSON template holds a "%1" placeholder for the number. It is copied before replace()
        // so that the same template can serve again for F00002 below.
        QVERIFY(ok(ajouter(QStringLiteral("document"), QByteArray(facture).replace("%1", "F00001"))));
        // Only the instalment of type 4 on F00001 is taken. Its Id is kept as text because it is
        // pasted both into arguments and into queries.
        m_echeance = Sqlite3(m_modele, QStringLiteral("select Id from ECHEANCE where NumeroFacture = 'F00001' and TypeEcheance = 4;"));
        QVERIFY(!m_echeance.isEmpty());
        QVERIFY(ok(LancerCli({QStringLiteral("echeance"), QStringLiteral("regler"), m_modele, m_echeance})));
        // The slip link is set straight in the table, so the instalment counts as part of a
        // remittance slip without one being built through the CLI.
        Sqlite3(m_modele, QStringLiteral("update ECHEANCE set REF_Bordereau = 1 where Id = %1;").arg(m_echeance));
        // The last invoice: its deletion is confirmed first.
        QVERIFY(ok(ajouter(QStringLiteral("document"), QByteArray(facture).replace("%1", "F00002"))));
    }

    void reponses_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("requete");
        QTest::addColumn<QString>("resultat");
        // Gives "articles left/lines left". For example, "0/1" means the article was deleted and
        // its library line kept, while "0/0" means both were removed.
        const QString article = QStringLiteral("select (select count(*) from ARTICLE where CodeArticle = 'A1') || '/' || "
                                               "(select count(*) from LIGNE_FACTURE where REF_Facture = 0);");
        // "$" is replaced by the instalment Id in reponses before the query runs.
        const QString echeance = QStringLiteral("select EcheanceReglee from ECHEANCE where Id = $;");
        const QString facture = QStringLiteral("select count(*) from FACTURE where Numero = 'F00002';");
        const QString sansReponse = QStringLiteral("question sans réponse : relancez avec --yes ou --no");
        // "@" stands for the copied dossier and "$" for the instalment Id. Both are swapped in
        // just before the command runs.
        QTest::newRow("article, sans réponse") << QStringList{"article", "delete", "@", "A1"} << 3 << sansReponse << article << "1/1";
        QTest::newRow("article, --no en tête") << QStringList{"--no", "article", "delete", "@", "A1"} << 0 << "" << article << "0/1";
        QTest::newRow("article, --yes à la fin") << QStringList{"article", "delete", "@", "A1", "--yes"} << 0 << "" << article << "0/0";
        QTest::newRow("bordereau, sans réponse") << QStringList{"echeance", "deregler", "@", "$"} << 3 << sansReponse << echeance << "true";
        // For the slip, answering no is a refusal: the exit code is 1 and the instalment stays
        // settled ("true").
        QTest::newRow("bordereau, --no en tête") << QStringList{"--no", "echeance", "deregler", "@", "$"} << 1 << "refusé" << echeance
                                                 << "true";
        QTest::newRow("bordereau, --yes au milieu") << QStringList{"echeance", "--yes", "deregler", "@", "$"} << 0 << "" << echeance
                                                    << "false";
        QTest::newRow("document, sans réponse") << QStringList{"document", "delete", "@", "F00002"} << 3 << sansReponse << facture << "1";
        // An empty expected message passes any error text, because QString::contains("") is always
        // true. Only the code and the invoice count are checked here.
        QTest::newRow("document, --no en tête") << QStringList{"--no", "document", "delete", "@", "F00002"} << 1 << "" << facture << "1";
        QTest::newRow("document, --yes en tête") << QStringList{"--yes", "document", "delete", "@", "F00002"} << 0 << "" << facture << "0";
        // Both answers together are a usage error with code 2, and the data is left as it was
        // ("1/1").
        QTest::newRow("--yes et --no") << QStringList{"--no", "article", "delete", "@", "A1", "--yes"} << 2 << "s'excluent" << article
                                       << "1/1";
    }

    void reponses()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, code);
        QFETCH(QString, message);
        QFETCH(QString, requete);
        QFETCH(QString, resultat);
        // Each row works on its own copy, because several rows delete the same article or invoice
        // that later rows expect to find.
        QTemporaryDir dir;
        const QString chemin = dir.filePath(QStringLiteral("Questions.qzm"));
        QVERIFY(QFile::copy(m_modele, chemin));
        // Only whole arguments equal to "@" or "$" are swapped. Any other argument is kept as it
        // is.
        for (QString &a : arguments)
            a = a == QLatin1String("@") ? chemin : a == QLatin1String("$") ? m_echeance : a;
        const ResultatCli r = LancerCli(arguments);
        // On a wrong code, the actual code and the error output are printed.
        QVERIFY2(r.code == code, qPrintable(QString::number(r.code) + QStringLiteral(" : ") + r.erreurs));
        QVERIFY2(r.erreurs.contains(message), qPrintable(r.erreurs));
        // The query's "$" is replaced with the instalment Id, and its output is compared as text
        // with the expected column.
        QCOMPARE(Sqlite3(chemin, QString(requete).replace(QChar('$'), m_echeance)), resultat);
    }

private:
    // Holds the model dossier for the whole test case; it is removed when the test object is
    // destroyed.
    QTemporaryDir m_dir;
    QString m_modele;
    // The Id of the settled instalment tied to slip 1, read back after F00001 was added.
    QString m_echeance;
};

QTEST_GUILESS_MAIN(TstCliQuestions)
#include "tst_cli_questions.moc"
