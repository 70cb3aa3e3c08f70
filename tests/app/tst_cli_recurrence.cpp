/*
 * Drives the "recurrence" command of the CLI on one invoice turned into a monthly series. It
 * checks how the series is set, how the pending occurrences are listed, how one is struck out and
 * how they are generated and ended. Every call goes through recurrence(), which pins today's date
 * to 2024-06-10 and asks for JSON, so the computed dates and horizons are fixed. The invoice made
 * in initTestCase is shared by serie and refus; refus only feeds bad arguments and expects usage
 * errors.
 */
#include "CliDeTest.h"
#include "Fixtures.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

class TstCliRecurrence : public QObject
{
    Q_OBJECT

    ResultatCli recurrence(const QStringList &arguments)
    {
        // The fixed date makes default horizons repeatable: 2024-06-10 gives a horizon of
        // 2024-06-30 whatever day the test runs.
        return LancerCli(QStringList{QStringLiteral("--json"), QStringLiteral("--today"), QStringLiteral("2024-06-10"),
                                     QStringLiteral("recurrence")}
                         + arguments);
    }

    // Collects the DateEmission of each entry under "occurrences", in the order the command
    // returned them. It gives an empty list when there is no such array.
    QStringList dates(const ResultatCli &r)
    {
        QStringList t;
        for (const QJsonValue &v : r.json().value(QStringLiteral("occurrences")).toArray())
            t << v.toObject().value(QStringLiteral("DateEmission")).toString();
        return t;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_chemin = m_dir.filePath(QStringLiteral("Series.qzm"));
        QCOMPARE(LancerCli({QStringLiteral("create"), m_chemin, QStringLiteral("--raison-sociale"), QStringLiteral("Séries")}).code, 0);
        // The first "--json" asks for JSON output so the new invoice's Numero can be read. The
        // "--json -" pair after the path passes the document body given as the second argument.
        const ResultatCli r = LancerCli({QStringLiteral("--json"), QStringLiteral("document"), QStringLiteral("add"), m_chemin,
                                         QStringLiteral("--json"), QStringLiteral("-")},
                                        R"({"TypeFacture": 2, "Nom": "Abonné", "DateEmission": "2024-01-31",
                                            "Lignes": [{"Libelle": "Abonnement", "PrixUnitaire": 50}]})");
        QVERIFY2(r.code == 0, qPrintable(r.erreurs));
        // The number is taken from the output rather than assumed, because the CLI assigns it.
        m_numero = r.json().value(QStringLiteral("Numero")).toString();
        QVERIFY(!m_numero.isEmpty());
    }

    // A series of four from 31 January: set, listed, one struck out, generated once only.
    void serie()
    {
        // A series of one is refused as a failed operation (code 1), not as a usage error.
        ResultatCli r = recurrence({QStringLiteral("set"), m_chemin, m_numero, QStringLiteral("--periode"), QStringLiteral("mensuelle"),
                                    QStringLiteral("--nombre"), QStringLiteral("1")});
        QCOMPARE(r.code, 1);
        QVERIFY(r.erreurs.contains(QStringLiteral("Le nombre d'occurrence est inférieur à 2")));

        r = recurrence({QStringLiteral("set"), m_chemin, m_numero, QStringLiteral("--periode"), QStringLiteral("mensuelle"),
                        QStringLiteral("--nombre"), QStringLiteral("4")});
        QVERIFY2(r.code == 0, qPrintable(r.erreurs));
        // Starting from 31 January, the first repeat falls on 29 February 2024, and later ones
        // keep the 29th (29 March, 29 April). FinPeriode is therefore 2024-04-29. Total counts the
        // initial invoice, so three repeats make 4.
        QCOMPARE(r.json().value(QStringLiteral("DebutPeriode")).toString(), QStringLiteral("2024-02-29"));
        QCOMPARE(r.json().value(QStringLiteral("FinPeriode")).toString(), QStringLiteral("2024-04-29"));
        QCOMPARE(r.json().value(QStringLiteral("Total")).toInt(), 4);

        r = recurrence({QStringLiteral("pending"), m_chemin, QStringLiteral("--until"), QStringLiteral("2024-12-31")});
        QVERIFY2(r.code == 0, qPrintable(r.erreurs));
        QCOMPARE(r.json().value(QStringLiteral("horizon")).toString(), QStringLiteral("2024-12-31"));
        // Only the three repeats are pending, because the initial invoice already exists.
        QCOMPARE(dates(r), (QStringList{"2024-02-29", "2024-03-29", "2024-04-29"}));
        const QJsonObject premiere = r.json().value(QStringLiteral("occurrences")).toArray()[0].toObject();
        // Rang 2 shows that the initial invoice counts as occurrence 1.
        QCOMPARE(premiere.value(QStringLiteral("Rang")).toInt(), 2);
        QCOMPARE(premiere.value(QStringLiteral("FactureInitiale")).toString(), m_numero);
        QCOMPARE(premiere.value(QStringLiteral("Periodicite")).toString(), QStringLiteral("Mensuelle"));
        QCOMPARE(premiere.value(QStringLiteral("TotalHT")).toDouble(), 50.0);
        // The default horizon: the end of the month a week from today.
        QCOMPARE(recurrence({QStringLiteral("pending"), m_chemin}).json().value(QStringLiteral("horizon")).toString(),
                 QStringLiteral("2024-06-30"));

        // Striking out occurrence 2 removes 2024-03-29 from the pending list, as the next check
        // shows.
        QCOMPARE(recurrence({QStringLiteral("skip"), m_chemin, m_numero, QStringLiteral("--occurrence"), QStringLiteral("2")}).code, 0);
        QCOMPARE(dates(recurrence({QStringLiteral("pending"), m_chemin})), (QStringList{"2024-02-29", "2024-04-29"}));

        // Validated ones are asked for: without an answer nothing is made.
        r = recurrence({QStringLiteral("generate"), m_chemin, QStringLiteral("--validees")});
        // Asking for validated invoices without --yes or --no is a question, so the code is 3 and
        // nothing is created. The message counts the 2 occurrences still pending.
        QCOMPARE(r.code, 3);
        QVERIFY(r.erreurs.contains(QStringLiteral("Attention vous allez générer 2 factures VALIDEES.")));
        r = recurrence({QStringLiteral("generate"), m_chemin});
        QVERIFY2(r.code == 0, qPrintable(r.erreurs));
        QCOMPARE(r.json().value(QStringLiteral("creees")).toInt(), 2);
        // A second run creates nothing: occurrences already generated are not pending any more.
        QCOMPARE(recurrence({QStringLiteral("generate"), m_chemin}).json().value(QStringLiteral("creees")).toInt(), 0);
        // Each generated invoice points back to its origin and carries an occurrence number, so
        // exactly the two new ones match.
        QCOMPARE(Sqlite3(m_chemin, QStringLiteral("select count(*) from FACTURE where REF_FactureOrigine > 0 and NumeroOccurence > 0;"))
                     .trimmed(),
                 QStringLiteral("2"));

        QCOMPARE(recurrence({QStringLiteral("end"), m_chemin, m_numero}).code, 0);
        // Once the series is ended, even a horizon years ahead lists nothing.
        QVERIFY(dates(recurrence({QStringLiteral("pending"), m_chemin, QStringLiteral("--until"), QStringLiteral("2030-01-01")})).isEmpty());
    }

    void refus_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("code");
        // "D" and "N" are placeholders for the dossier path and the invoice number. Every row
        // expects code 2, a usage error.
        QTest::newRow("action inconnue") << QStringList{"start", "D"} << 2;
        QTest::newRow("période inconnue") << QStringList{"set", "D", "N", "--periode", "mensuel", "--sans-fin"} << 2;
        QTest::newRow("deux fins") << QStringList{"set", "D", "N", "--periode", "mensuelle", "--sans-fin", "--nombre", "3"} << 2;
        // An unknown invoice number is also reported as code 2, not as a failed operation.
        QTest::newRow("facture inconnue") << QStringList{"stop", "D", "ZZ"} << 2;
        QTest::newRow("horizon illisible") << QStringList{"pending", "D", "--until", "demain"} << 2;
    }
    void refus()
    {
        QFETCH(QStringList, arguments);
        // replaceInStrings works on substrings, so any other argument added here must not contain
        // a capital D or N.
        arguments.replaceInStrings(QStringLiteral("D"), m_chemin);
        arguments.replaceInStrings(QStringLiteral("N"), m_numero);
        // QTEST compares the result with the "code" column of the current row.
        QTEST(recurrence(arguments).code, "code");
    }

private:
    QTemporaryDir m_dir;
    QString m_chemin;
    // Filled from the CLI's output in initTestCase and used by every later call.
    QString m_numero;
};

QTEST_GUILESS_MAIN(TstCliRecurrence)
#include "tst_cli_recurrence.moc"
