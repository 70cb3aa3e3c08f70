/*
 * Exercises cheque payments and remittance slips through the CLI alone. initTestCase makes two
 * clients paying by cheque and four validated invoices, whose instalment Ids are kept in m_ids in
 * list order. Qt runs the private slots in declaration order, and each builds on what the previous
 * one left. banque adds the default bank, multiple settles the instalments, remise gathers, edits,
 * prints and deletes a slip, and page reads the payments page. m_numero carries the multiple
 * settlement's number from multiple into remise.
 */
#include "CliDeTest.h"
#include "PdfDeTest.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

// Cheques settled singly and by one multiple settlement, gathered into a slip, listed,
// printed, updated and deleted, through the command line alone.
class TstCliRemises : public QObject
{
    Q_OBJECT

private slots:
    // Sets up two cheque clients, C1 and C2, with four invoices: 100 and 200 for C1, 150 and 80
    // for C2.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_chemin = m_dir.filePath(QStringLiteral("Remises.qzm"));
        QCOMPARE(cli({"create", m_chemin, "--raison-sociale", "Remises"}).code, 0);
        // Only C1 has a bank name; the slip later reports it as the cheque's Banque.
        QCOMPARE(cli({"--json", "client", "add", m_chemin, "-"},
                     R"([{"CodeClient": "C1", "Nom": "Dupont", "ModeReglement": "CHQ", "NomBanque": "Crédit Agricole"},
                         {"CodeClient": "C2", "Nom": "Martin", "ModeReglement": "CHQ"}])")
                     .code,
                 0);
        // Each invoice is validated right after creation, so each gets a type-4 instalment to
        // settle.
        for (const auto &[client, prix] : {std::pair{"C1", 100}, {"C1", 200}, {"C2", 150}, {"C2", 80}}) {
            const ResultatCli r = cli({"--json", "document", "add", m_chemin, "-"},
                                      QStringLiteral(R"({"TypeFacture": 2, "CodeClient": "%1", "DateEmission": "2026-01-15",
                                                 "Lignes": [{"Libelle": "Pose", "PrixUnitaire": %2, "TauxTVA": 0}]})")
                                          .arg(QLatin1String(client))
                                          .arg(prix)
                                          .toUtf8());
            QVERIFY2(r.code == 0, qPrintable(r.erreurs));
            // The number to validate is the one the add command returned.
            QCOMPARE(cli({"document", "validate", m_chemin, r.json().value(QStringLiteral("Numero")).toString()}).code, 0);
        }
        // The later slots rely on this order: m_ids[0] and m_ids[1] are Dupont's 100 and 200, and
        // m_ids[2] and m_ids[3] are Martin's 150 and 80.
        const QJsonArray e = cli({"--json", "echeance", "list", m_chemin, "--type", "4"}).json().value(QStringLiteral("echeances")).toArray();
        QCOMPARE(e.size(), 4);
        for (const auto &x : e)
            m_ids << QString::number(x.toObject().value(QStringLiteral("Id")).toInteger());
    }

    void banque()
    {
        // The RIB's key does not check, so the bank is refused with code 2 and an error naming the
        // RIB.
        ResultatCli r = cli({"--json", "banque", "add", m_chemin, "-"}, R"({"Code": "BNP", "Nom": "BNP", "RIB": "30004-00001-00000000001-05"})");
        QCOMPARE(r.code, 2);
        QVERIFY(r.erreurs.contains(QStringLiteral("RIB")));
        // The same code is accepted once the RIB checks. It is marked as the default bank.
        r = cli({"--json", "banque", "add", m_chemin, "-"},
                R"({"Code": "BNP", "Nom": "BNP Paribas", "Ville": "Paris", "RIB": "30004-00001-00000000001-36", "Defaut": true})");
        QVERIFY2(r.code == 0, qPrintable(r.erreurs));
        QCOMPARE(cli({"--json", "banque", "show", m_chemin, "BNP"}).json().value(QStringLiteral("Nom")).toString(),
                 QStringLiteral("BNP Paribas"));
        QCOMPARE(cli({"--json", "banque", "list", m_chemin}).json().value(QStringLiteral("banques")).toArray().size(), 1);
    }

    // Dupont pays both his invoices (300) with one cheque of 250: the difference is −50.
    void multiple()
    {
        // The two instalment Ids are joined with a comma, the form --echeances takes.
        const QString ids = m_ids[0] + QChar(',') + m_ids[1];
        // A cheque of 250 against 300 due leaves 50 unallocated. Without --ecart this is refused
        // with code 1.
        ResultatCli r = cli({"--json", "echeance", "multiple", m_chemin, "--client", "C1", "--echeances", ids, "--montant", "250"});
        QCOMPARE(r.code, 1);
        QVERIFY(r.erreurs.contains(QStringLiteral("il reste 50,00 à répartir")));
        r = cli({"--json", "echeance", "multiple", m_chemin, "--client", "C1", "--echeances", ids, "--montant", "250", "--ecart"});
        QVERIFY2(r.code == 0, qPrintable(r.erreurs));
        const QJsonObject o = r.json();
        // Kept for remise, which expects the slip's cheque to carry this number.
        m_numero = o.value(QStringLiteral("ReglementMultiple")).toInt();
        QVERIFY(m_numero > 0);
        // --ecart books the gap as a difference: 250 − 300 = −50.
        QCOMPARE(o.value(QStringLiteral("Ecart")).toDouble(), -50.0);
        // The second invoice (200) counts as settled (Etat 4) although the cheque did not cover it
        // fully.
        QCOMPARE(o.value(QStringLiteral("documents")).toArray().at(1).toObject().value(QStringLiteral("Etat")).toInt(), 4);
        const QJsonArray rm = cli({"--json", "echeance", "list", m_chemin, "--multiple", QString::number(m_numero)})
                                  .json().value(QStringLiteral("echeances")).toArray();
        // The settlement holds three instalments: the two invoices and the difference.
        QCOMPARE(rm.size(), 3);

        // An instalment settled inside a multiple settlement cannot be unsettled on its own. The
        // error names the command to use instead.
        r = cli({"echeance", "deregler", m_chemin, m_ids[0]});
        QCOMPARE(r.code, 1);
        QVERIFY(r.erreurs.contains(QStringLiteral("echeance multiple --numero %1").arg(m_numero)));
        QCOMPARE(cli({"echeance", "regler", m_chemin, m_ids[2]}).code, 0);
        // A settlement date typed on the page settles through the invoice.
        r = cli({"--json", "echeance", "set", m_chemin, m_ids[3], "--date-reglement", "2026-01-20"});
        QVERIFY2(r.code == 0, qPrintable(r.erreurs));
        // All four invoices are now settled. The JSON is text-matched on the exact "\"Etat\": 4"
        // spacing.
        QCOMPARE(cli({"--json", "document", "list", m_chemin}).sortie.count(QStringLiteral("\"Etat\": 4")), 4);
    }

    void remise()
    {
        // Three cheques are waiting: Dupont's single cheque of 250, Martin's 150 and Martin's 80.
        QCOMPARE(cli({"--json", "remise", "candidates", m_chemin}).json().value(QStringLiteral("cheques")).toArray().size(), 3);
        // Without an answer, adding all candidates exits with 3, and the following list shows that
        // no slip was made.
        ResultatCli r = cli({"remise", "add", m_chemin, "--toutes"});
        QCOMPARE(r.code, 3);
        QCOMPARE(cli({"--json", "remise", "list", m_chemin}).json().value(QStringLiteral("remises")).toArray().size(), 0);
        r = cli({"--json", "--yes", "remise", "add", m_chemin, "--toutes", "--date", "2026-01-21"});
        QVERIFY2(r.code == 0, qPrintable(r.erreurs));
        QJsonObject o = r.json();
        // The slip takes the first number, "000001", in six digits.
        QCOMPARE(o.value(QStringLiteral("Numero")).toString(), QStringLiteral("000001"));
        QCOMPARE(o.value(QStringLiteral("NbCheque")).toInt(), 3);
        // 250 + 150 + 80 = 480.
        QCOMPARE(o.value(QStringLiteral("MontantTotal")).toDouble(), 480.0);
        const QJsonObject cheque = o.value(QStringLiteral("cheques")).toArray().at(0).toObject();
        QCOMPARE(cheque.value(QStringLiteral("Emetteur")).toString(), QStringLiteral("Dupont"));
        QCOMPARE(cheque.value(QStringLiteral("Banque")).toString(), QStringLiteral("Crédit Agricole"));
        QCOMPARE(cheque.value(QStringLiteral("Montant")).toDouble(), 250.0);
        QCOMPARE(cheque.value(QStringLiteral("ReglementMultiple")).toInt(), m_numero);
        // The multiple cheque brings along all three instalments it settled.
        QCOMPARE(cheque.value(QStringLiteral("Echeances")).toArray().size(), 3);

        // Martin's 80 taken out, then the slip printed twice in one folder.
        r = cli({"--json", "remise", "update", m_chemin, "000001", "--retirer", m_ids[3]});
        QVERIFY2(r.code == 0, qPrintable(r.erreurs));
        QCOMPARE(r.json().value(QStringLiteral("MontantTotal")).toDouble(), 400.0);
        QCOMPARE(cli({"--json", "remise", "candidates", m_chemin}).json().value(QStringLiteral("cheques")).toArray().size(), 1);
        r = cli({"--json", "remise", "pdf", m_chemin, "000001", "--repertoire", m_dir.path()});
        QVERIFY2(r.code == 0, qPrintable(r.erreurs));
        const QString fichier = r.json().value(QStringLiteral("fichier")).toString();
        // The file name comes from the slip date, 2026-01-21, written as day-month-two-digit year.
        QCOMPARE(QFileInfo(fichier).fileName(), QStringLiteral("Remise du 21-01-26.pdf"));
        const QString texte = TextePdf(fichier);
        QVERIFY(texte.contains(QStringLiteral("Remise n°000001")));
        QVERIFY(texte.contains(QStringLiteral("Nb chèques : 2")));
        // Printing again into the same folder finds the file already there, so the command asks
        // (code 3).
        QCOMPARE(cli({"remise", "pdf", m_chemin, "000001", "--repertoire", m_dir.path()}).code, 3);
        r = cli({"--json", "--no", "remise", "pdf", m_chemin, "000001", "--repertoire", m_dir.path()});
        // Answering no keeps the first file and writes the new one under a " (2)" suffix.
        QCOMPARE(QFileInfo(r.json().value(QStringLiteral("fichier")).toString()).fileName(), QStringLiteral("Remise du 21-01-26 (2).pdf"));

        QCOMPARE(cli({"--yes", "remise", "delete", m_chemin, "000001"}).code, 0);
        // Deleting the slip returns all three cheques to the candidates, including the 80 taken
        // out earlier.
        QCOMPARE(cli({"--json", "remise", "candidates", m_chemin}).json().value(QStringLiteral("cheques")).toArray().size(), 3);
        QVERIFY(cli({"journal", m_chemin}).sortie.contains(QStringLiteral("Remise chèque 000001")));
    }

    // The page: its title, its kind filter stored, a search.
    void page()
    {
        // Every payment is settled by now, so the pending filter finds none: "Règlements (0)".
        ResultatCli r = cli({"--json", "echeance", "page", m_chemin, "--filtre", "attente", "--from", "2026-01-01", "--to", "2027-12-31"});
        QVERIFY2(r.code == 0, qPrintable(r.erreurs));
        QCOMPARE(r.json().value(QStringLiteral("Titre")).toString(), QStringLiteral("Règlements (0)"));
        r = cli({"--json", "echeance", "page", m_chemin, "--filtre", "tous"});
        QCOMPARE(r.json().value(QStringLiteral("Titre")).toString(), QStringLiteral("Règlements (5)")); // four and the difference
        // The start date from the previous call is still in the filter, which shows that the
        // filter is stored between runs.
        QCOMPARE(r.json().value(QStringLiteral("Filtre")).toObject().value(QStringLiteral("DateDebut")).toString(), QStringLiteral("2026-01-01"));
        // The four instalments plus the difference give 100 + 200 + 150 + 80 − 50 = 480.
        QCOMPARE(r.json().value(QStringLiteral("Total")).toDouble(), 480.0);
        r = cli({"--json", "echeance", "page", m_chemin, "--recherche", "martin"});
        QCOMPARE(r.json().value(QStringLiteral("Filtre")).toObject().value(QStringLiteral("TypeEcheance")).toInt(), -1);
        // A search on "martin" finds his two instalments, 150 and 80, and the kind filter reads
        // −1.
        QCOMPARE(r.json().value(QStringLiteral("echeances")).toArray().size(), 2);
    }

private:
    // Taking an initializer_list of QString lets the tests pass plain string literals mixed with
    // QString variables.
    static ResultatCli cli(std::initializer_list<QString> arguments, const QByteArray &entree = {})
    {
        return LancerCli(QStringList(arguments), entree);
    }

    QTemporaryDir m_dir;
    QString m_chemin;
    QStringList m_ids;
    // Stays 0 until multiple() stores the settlement number.
    int m_numero = 0;
};

QTEST_GUILESS_MAIN(TstCliRemises)
#include "tst_cli_remises.moc"
