/*
 * Tests the program's client commands against a single dossier created once in initTestCase. The
 * dossier is not copied between tests, so every test sees what earlier slots left behind, and slot
 * order matters. For example, Z1 survives its refused deletion, and the "code existant" refusal
 * row depends on it. The company's account rule set by the last compteComptable row also stays in
 * place. Refusals are checked by comparing the plain client listing before and after the command.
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

// A thin wrapper that forwards the arguments and optional standard input to LancerCli.
ResultatCli cli(const QStringList &arguments, const QByteArray &entree = {})
{
    return LancerCli(arguments, entree);
}

} // namespace

class TstCliClients : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_chemin = m_dir.filePath(QStringLiteral("Clients.qzm"));
        QCOMPARE(cli({QStringLiteral("create"), m_chemin, QStringLiteral("--raison-sociale"), QStringLiteral("Clients")}).code, 0);
    }

    void ajouterListerSupprimer()
    {
        // Clients without a code get generated ones: Dupont becomes C00001 and Martin C00002,
        // while Zoé keeps Z1. The listing puts the two generated codes first.
        ResultatCli r = cli({QStringLiteral("client"), QStringLiteral("add"), m_chemin, QStringLiteral("--json"), QStringLiteral("-")},
                         R"([{"Nom": "Dupont & Fils", "RIB": "30003-01234-00012345678-54", "ModeReglement": "VIR",
                              "TauxRemise": 5, "SepaDate": "15/01/2026"},
                             {"Nom": "Zoé", "CodeClient": "Z1", "Memo": "l'un\nl'autre"},
                             {"Nom": "Martin"}])");
        QVERIFY2(r.code == 0, qPrintable(r.erreurs));
        r = cli({QStringLiteral("--json"), QStringLiteral("client"), QStringLiteral("list"), m_chemin});
        // The standard output is parsed directly as a JSON object holding a "clients" array.
        const QJsonArray clients = QJsonDocument::fromJson(r.sortie.toUtf8()).object().value(QStringLiteral("clients")).toArray();
        QCOMPARE(clients.size(), 3);
        QCOMPARE(clients[0].toObject().value(QStringLiteral("CodeClient")).toString(), QStringLiteral("C00001"));
        QCOMPARE(clients[1].toObject().value(QStringLiteral("CodeClient")).toString(), QStringLiteral("C00002"));
        QCOMPARE(clients[1].toObject().value(QStringLiteral("Nom")).toString(), QStringLiteral("Martin"));
        const QJsonObject dupont = clients[0].toObject();
        QCOMPARE(dupont.value(QStringLiteral("ModeReglement")).toString(), QStringLiteral("VIR"));
        QCOMPARE(dupont.value(QStringLiteral("TauxRemise")).toDouble(), 5.0);
        // A date given as day/month/year is stored and returned in ISO form.
        QCOMPARE(dupont.value(QStringLiteral("SepaDate")).toString(), QStringLiteral("2026-01-15"));
        // The account follows the name-based form also seen in the "par nom" row: 411 followed by
        // five letters of the name.
        QCOMPARE(dupont.value(QStringLiteral("CompteComptable")).toString(), QStringLiteral("411DUPON"));

        r = cli({QStringLiteral("--json"), QStringLiteral("client"), QStringLiteral("show"), m_chemin, QStringLiteral("Z1")});
        // A line feed in the memo is stored as CR LF, and a trailing CR LF is added.
        QCOMPARE(QJsonDocument::fromJson(r.sortie.toUtf8()).object().value(QStringLiteral("Memo")).toString(),
                 QStringLiteral("l'un\r\nl'autre\r\n"));

        // A raw invoice row pointing at Z1 is written straight into the database so that the
        // deletion below meets an existing invoice.
        Sqlite3(m_chemin, QStringLiteral("insert into FACTURE (REF_client) select Id from Client where CodeClient = 'Z1';"));
        r = cli({QStringLiteral("client"), QStringLiteral("delete"), m_chemin, QStringLiteral("Z1")});
        // The deletion is refused with 1 and Z1 stays in the dossier, which the "code existant"
        // refusal row needs later.
        QCOMPARE(r.code, 1);
        QVERIFY(r.erreurs.contains(QStringLiteral("possède une ou plusieurs facture(s)")));
        QCOMPARE(cli({QStringLiteral("client"), QStringLiteral("delete"), m_chemin, QStringLiteral("C00002")}).code, 0);
        // Once Martin is deleted, showing C00002 is rejected with 2.
        QCOMPARE(cli({QStringLiteral("client"), QStringLiteral("show"), m_chemin, QStringLiteral("C00002")}).code, 2);
    }

    // A client added without a ledger account gets the one the company's rule gives, as
    // in the client card; a given one is kept.
    void compteComptable_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QByteArray>("entree");
        QTest::addColumn<QString>("compte");
        // Mode 0 gives everyone the common 411000, mode 1 appends the client code, and mode 2
        // appends the name with accents dropped, upper-cased and cut to five letters, so "Gâteaux"
        // becomes GATEA.
        QTest::newRow("compte commun") << "0" << QByteArray(R"({"Nom": "Alpha", "CodeClient": "A1"})") << "411000";
        QTest::newRow("par code") << "1" << QByteArray(R"({"Nom": "Beta", "CodeClient": "B1"})") << "411B1";
        QTest::newRow("par nom") << "2" << QByteArray(R"({"Nom": "Gâteaux Léa", "CodeClient": "G1"})") << "411GATEA";
        // An account given in the input is kept even when mode 1 would have built 411D1.
        QTest::newRow("donné") << "1" << QByteArray(R"({"Nom": "Delta", "CodeClient": "D1", "CompteComptable": "411SPECIAL"})")
                               << "411SPECIAL";
    }

    void compteComptable()
    {
        QFETCH(QString, mode);
        QFETCH(QByteArray, entree);
        QFETCH(QString, compte);
        // The rule is set on the shared dossier before each add and is left in place for the slots
        // that follow.
        QCOMPARE(cli({QStringLiteral("company"), QStringLiteral("set"), m_chemin, QStringLiteral("ModePosteComptableClient=") + mode}).code, 0);
        ResultatCli r = cli({QStringLiteral("client"), QStringLiteral("add"), m_chemin, QStringLiteral("--json"), QStringLiteral("-")}, entree);
        QVERIFY2(r.code == 0, qPrintable(r.erreurs));
        // The client code is read back from the row's own input, so the show command targets the
        // client just added.
        const QString code = QJsonDocument::fromJson(entree).object().value(QStringLiteral("CodeClient")).toString();
        r = cli({QStringLiteral("--json"), QStringLiteral("client"), QStringLiteral("show"), m_chemin, code});
        QCOMPARE(r.json().value(QStringLiteral("CompteComptable")).toString(), compte);
    }

    void refus_data()
    {
        QTest::addColumn<QByteArray>("entree");
        QTest::addColumn<QString>("message");
        QTest::newRow("JSON invalide") << QByteArray("[{") << "JSON invalide";
        QTest::newRow("champ inconnu") << QByteArray(R"({"Nom": "A", "Surnom": "B"})") << "champ inconnu « Surnom »";
        // The first client is valid and the second carries the bad key. The message names the
        // failing position, and the later listing check proves the first client was not saved
        // either.
        QTest::newRow("mauvaise clé RIB") << QByteArray(R"([{"Nom": "A"}, {"Nom": "B", "RIB": "30003-01234-00012345678-55"}])")
                                          << "client 2 : Attention le RIB";
        QTest::newRow("type de valeur") << QByteArray(R"({"Nom": 12})") << "valeur refusée pour Nom";
        QTest::newRow("mode inconnu") << QByteArray(R"({"Nom": "A", "ModeReglement": "BTC"})") << "mode de règlement inconnu";
        // Z1 is still in the dossier from ajouterListerSupprimer.
        QTest::newRow("code existant") << QByteArray(R"({"Nom": "A", "CodeClient": "Z1"})") << "existe déjà";
    }

    // A refused batch saves nothing.
    void refus()
    {
        QFETCH(QByteArray, entree);
        QFETCH(QString, message);
        const QString avant = cli({QStringLiteral("client"), QStringLiteral("list"), m_chemin}).sortie;
        const ResultatCli r = cli({QStringLiteral("client"), QStringLiteral("add"), m_chemin, QStringLiteral("--json"), QStringLiteral("-")}, entree);
        // Every refusal row ends with 2.
        QCOMPARE(r.code, 2);
        QVERIFY2(r.erreurs.contains(message), qPrintable(r.erreurs));
        // The listing text must be byte-identical, which shows the whole batch was dropped.
        QCOMPARE(cli({QStringLiteral("client"), QStringLiteral("list"), m_chemin}).sortie, avant);
    }

private:
    QTemporaryDir m_dir;
    QString m_chemin;
};

QTEST_GUILESS_MAIN(TstCliClients)
#include "tst_cli_clients.moc"
