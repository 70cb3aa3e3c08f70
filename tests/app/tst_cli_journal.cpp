/*
 * Checks the journal command against one dossier that initTestCase creates and then fills with
 * five EVENEMENT rows written directly through sqlite3. The rows are inserted out of date order,
 * with two on the same day. Tests read the rows back with period filters in ISO and French dates,
 * as text, as JSON and as an xlsx workbook. They then add entries and check that refusals leave
 * the row count unchanged. The slots run in the order they are declared, and lecture expects
 * exactly the five rows, so it must run before ajout adds more.
 */
#include "CliDeTest.h"
#include "Fixtures.h"
#include "TableurDeTest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

ResultatCli cli(const QStringList &arguments)
{
    return LancerCli(arguments);
}

// Parses the output as a JSON object and takes its "evenements" array. Output that is not JSON
// gives an empty array.
QJsonArray evenements(const ResultatCli &r)
{
    return QJsonDocument::fromJson(r.sortie.toUtf8()).object().value(QStringLiteral("evenements")).toArray();
}

// Collects the Piece of each event in output order, so comparisons check the order as well as the
// content.
QStringList pieces(const ResultatCli &r)
{
    QStringList t;
    for (const QJsonValue &v : evenements(r))
        t << v.toObject().value(QStringLiteral("Piece")).toString();
    return t;
}

} // namespace

class TstCliJournal : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_chemin = m_dir.filePath(QStringLiteral("Journal.qzm"));
        // The rows are inserted after creation because "create" is what makes the EVENEMENT table.
        QCOMPARE(cli({QStringLiteral("create"), m_chemin, QStringLiteral("--raison-sociale"), QStringLiteral("Journal")}).code, 0);
        // Written out of date order, two on one day.
        Sqlite3(m_chemin, QStringLiteral(
            "insert into EVENEMENT (Date, REF_Facture, DateFacture, Piece, Description) values "
            "('2025-12-31', 0, '1899-12-30', 'E5', 'cinq'),"
            "('2025-06-15', 8, '2025-06-01', 'E3', 'Suppression Facture N°E3'),"
            "('2024-12-31', 0, '1899-12-30', 'E1', 'un'),"
            "('2025-06-15', 0, '1899-12-30', 'E4', 'quatre'),"
            "('2025-01-01', 0, '1899-12-30', 'E2', 'deux');"));
    }

    void lecture_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("attendu");
        // Output is sorted by date. E3 and E4 share a day and come out in the order they were
        // inserted.
        QTest::newRow("tout") << QStringList{} << QStringList{"E1", "E2", "E3", "E4", "E5"};
        // Both bounds are inclusive: E2 on the --from day and E3 and E4 on the --to day are all
        // listed.
        QTest::newRow("ISO, bornes comprises") << QStringList{"--from", "2025-01-01", "--to", "2025-06-15"}
                                               << QStringList{"E2", "E3", "E4"};
        QTest::newRow("français") << QStringList{"--from", "15/06/2025", "--to", "31/12/2025"} << QStringList{"E3", "E4", "E5"};
        // The attached "--from=" form is accepted as well.
        QTest::newRow("début seul") << QStringList{"--from=2025-06-16"} << QStringList{"E5"};
        QTest::newRow("fin seule") << QStringList{"--to", "31/12/2024"} << QStringList{"E1"};
        // The period falls in the gap between E2 and E3, so the list is empty and the exit code is
        // still 0.
        QTest::newRow("rien") << QStringList{"--from", "2025-01-02", "--to", "2025-06-14"} << QStringList{};
    }

    void lecture()
    {
        QFETCH(QStringList, options);
        QFETCH(QStringList, attendu);
        // --json sits before "journal" as an option for the whole run.
        const ResultatCli r = cli(QStringList{"--json", "journal", m_chemin} + options);
        QVERIFY2(r.code == 0, qPrintable(r.erreurs));
        QCOMPARE(pieces(r), attendu);
    }

    void sortieTexteEtJson()
    {
        ResultatCli r = cli({QStringLiteral("journal"), m_chemin, QStringLiteral("--from"), QStringLiteral("2025-06-15"),
                          QStringLiteral("--to"), QStringLiteral("2025-06-15")});
        QCOMPARE(r.code, 0);
        const QStringList lignes = r.sortie.trimmed().split(QChar('\n'));
        // One line per event on 15/06/2025: the date, the document date, the piece and the
        // description, separated by two spaces.
        QCOMPARE(lignes.size(), 2);
        QCOMPARE(lignes[0], QStringLiteral("15/06/2025  01/06/2025  E3  Suppression Facture N°E3"));
        // E4 has no document date, so that column is filled with spaces and the columns stay
        // aligned.
        QVERIFY(lignes[1].startsWith(QStringLiteral("15/06/2025              E4  quatre")));
        r = cli({QStringLiteral("journal"), m_chemin, QStringLiteral("--to"), QStringLiteral("2020-01-01")});
        QCOMPARE(r.code, 0);
        // An empty period prints a message rather than nothing, and still exits with 0.
        QCOMPARE(r.sortie.trimmed(), QStringLiteral("aucun évènement"));

        r = cli({QStringLiteral("--json"), QStringLiteral("journal"), m_chemin, QStringLiteral("--from"), QStringLiteral("2025-06-15"),
                 QStringLiteral("--to"), QStringLiteral("2025-06-15")});
        const QJsonObject e3 = evenements(r)[0].toObject();
        QCOMPARE(e3.value(QStringLiteral("Date")).toString(), QStringLiteral("2025-06-15"));
        QCOMPARE(e3.value(QStringLiteral("DateFacture")).toString(), QStringLiteral("2025-06-01"));
        // REF_Facture comes back as an integer.
        QCOMPARE(e3.value(QStringLiteral("REF_Facture")).toInteger(), 8);
        // E4 was inserted with no document reference, and its DateFacture comes back as an empty
        // string.
        QCOMPARE(evenements(r)[1].toObject().value(QStringLiteral("DateFacture")).toString(), QString());
    }

    // The same rows as a workbook; a file that cannot be written fails the command.
    void classeur()
    {
        const QString fichier = m_dir.filePath(QStringLiteral("journal.xlsx"));
        ResultatCli r = cli({QStringLiteral("journal"), m_chemin, QStringLiteral("--from"), QStringLiteral("2025-06-15"),
                             QStringLiteral("--to"), QStringLiteral("2025-06-15"), QStringLiteral("--xlsx"), fichier});
        QVERIFY2(r.code == 0, qPrintable(r.erreurs));
        const FeuilleXlsx f = LireXlsx(fichier);
        QCOMPARE(f.nom, QStringLiteral("Liste des évènements"));
        // Three rows: the header plus the two events of 15/06/2025.
        QCOMPARE(f.derniereLigne, 3);
        QCOMPARE(f.cellule("B2").texte, QStringLiteral("E3"));
        QCOMPARE(f.cellule("A2").valeur, 45809.0); // 01/06/2025
        // A missing document date leaves the cell as something other than a number.
        QVERIFY(!f.cellule("A3").nombre);          // no document date
        QCOMPARE(f.cellule("D3").texte, QStringLiteral("quatre"));

        // The "absent" folder does not exist, so the file cannot be written and the command exits
        // with 1.
        r = cli({QStringLiteral("journal"), m_chemin, QStringLiteral("--xlsx"), m_dir.filePath(QStringLiteral("absent/j.xlsx"))});
        QCOMPARE(r.code, 1);
        QVERIFY(r.erreurs.contains(QStringLiteral("Impossible d'écrire")));
    }

    // A script's own entry, dated today, with no document.
    void ajout()
    {
        // Added entries are dated on the day the test runs.
        const QString aujourdhui = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        ResultatCli r = cli({QStringLiteral("--json"), QStringLiteral("journal"), QStringLiteral("add"), m_chemin,
                          QStringLiteral("--piece"), QStringLiteral("Import clients"), QStringLiteral("--description"),
                          QStringLiteral("3 client(s) créé(s) ; l'un « cité »")});
        QVERIFY2(r.code == 0, qPrintable(r.erreurs));
        const QJsonObject o = QJsonDocument::fromJson(r.sortie.toUtf8()).object();
        // The five rows from initTestCase come first, so the new Id is above 5.
        QVERIFY(o.value(QStringLiteral("Id")).toInteger() > 5);
        QCOMPARE(o.value(QStringLiteral("Date")).toString(), aujourdhui);
        QCOMPARE(o.value(QStringLiteral("REF_Facture")).toInteger(), 0);
        QCOMPARE(o.value(QStringLiteral("Piece")).toString(), QStringLiteral("Import clients"));

        // The "--option=value" form works for add too, and the text output confirms the entry was
        // saved.
        r = cli({QStringLiteral("journal"), QStringLiteral("add"), m_chemin, QStringLiteral("--piece=Lot 2"),
                 QStringLiteral("--description=relance envoyée")});
        QCOMPARE(r.code, 0);
        QVERIFY(r.sortie.contains(QStringLiteral("enregistré")));

        r = cli({QStringLiteral("--json"), QStringLiteral("journal"), m_chemin, QStringLiteral("--from"), aujourdhui});
        // The last two entries dated today are the two just added, in the order they were added.
        QCOMPARE(pieces(r).mid(pieces(r).size() - 2), (QStringList{"Import clients", "Lot 2"}));
        QCOMPARE(evenements(r).last().toObject().value(QStringLiteral("Description")).toString(), QStringLiteral("relance envoyée"));
        // Read straight from the database, the description is stored as typed, with its semicolon,
        // apostrophe and French quotes.
        QCOMPARE(Sqlite3(m_chemin, QStringLiteral("select Description from EVENEMENT where Piece = 'Import clients';")),
                 QStringLiteral("3 client(s) créé(s) ; l'un « cité »"));
    }

    void refus_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        const QString d = QStringLiteral("@"); // the dossier
        // Month 13 makes the ISO date unreadable.
        QTest::newRow("date illisible") << QStringList{"journal", d, "--from", "2025-13-01"} << 2 << "date illisible pour --from";
        // Slashed dates are read day first, so 12/31 is refused.
        QTest::newRow("date américaine") << QStringList{"journal", d, "--to", "12/31/2025"} << 2 << "date illisible pour --to";
        QTest::newRow("option inconnue") << QStringList{"journal", d, "--du", "2025-01-01"} << 2 << "option inconnue --du";
        // Without a dossier path the command prints its usage and exits with 2.
        QTest::newRow("sans dossier") << QStringList{"journal"} << 2 << "usage";
        QTest::newRow("dossier absent") << QStringList{"journal", "/nulle/part.qzm"} << 2 << "n'existe pas";
        QTest::newRow("ajout sans description") << QStringList{"journal", "add", d, "--piece", "X"} << 2 << "--description";
        QTest::newRow("ajout description vide") << QStringList{"journal", "add", d, "--piece", "X", "--description", " "} << 2
                                                << "--description";
        // add does not take a period, so --from turns the call into a usage error.
        QTest::newRow("ajout avec période") << QStringList{"journal", "add", d, "--piece", "X", "--description", "Y", "--from",
                                                           "2025-01-01"}
                                            << 2 << "usage";
    }

    // Refused before anything is written.
    void refus()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, code);
        QFETCH(QString, message);
        // The row count is taken before the command and compared after it.
        const QString avant = Sqlite3(m_chemin, QStringLiteral("select count(*) from EVENEMENT;"));
        arguments.replaceInStrings(QStringLiteral("@"), m_chemin);
        const ResultatCli r = cli(arguments);
        QCOMPARE(r.code, code);
        QVERIFY2(r.erreurs.contains(message), qPrintable(r.erreurs));
        QCOMPARE(Sqlite3(m_chemin, QStringLiteral("select count(*) from EVENEMENT;")), avant);
    }

    // A refused statement fails the command and lands in the diagnostic log.
    void enregistrementRefuse()
    {
        QTemporaryDir dir;
        const QString chemin = dir.filePath(QStringLiteral("Casse.qzm"));
        QCOMPARE(cli({QStringLiteral("create"), chemin, QStringLiteral("--raison-sociale"), QStringLiteral("Casse")}).code, 0);
        // Dropping the table makes the insert fail inside the tool.
        Sqlite3(chemin, QStringLiteral("drop table EVENEMENT;"));
        ResultatCli r = cli({QStringLiteral("journal"), QStringLiteral("add"), chemin, QStringLiteral("--piece"), QStringLiteral("X"),
                          QStringLiteral("--description"), QStringLiteral("Y")});
        QCOMPARE(r.code, 1);
        // The error output names Debug.txt, and that file in the dossier's folder holds the SQL
        // section marker.
        QVERIFY2(r.erreurs.contains(QStringLiteral("Debug.txt")), qPrintable(r.erreurs));
        QFile journal(dir.filePath(QStringLiteral("Debug.txt")));
        QVERIFY(journal.open(QIODevice::ReadOnly));
        QVERIFY(journal.readAll().contains("#####SQL Evenement#####"));
        // Reading the journal also fails, with exit 1 and its own message.
        r = cli({QStringLiteral("journal"), chemin});
        QCOMPARE(r.code, 1);
        QVERIFY(r.erreurs.contains(QStringLiteral("le journal n'a pas pu être lu")));
    }

private:
    // Holds the dossier shared by every test in this class.
    QTemporaryDir m_dir;
    QString m_chemin;
};

QTEST_GUILESS_MAIN(TstCliJournal)
#include "tst_cli_journal.moc"
