/*
 * Runs the command-line `document list` against one dossier built in initTestCase, which holds
 * four inserted documents and a stored invoice filter, and checks the JSON it prints: title,
 * columns, formatted rows, footer totals and the records. The helper liste pins the day to
 * 2024-05-31 and defaults to the invoice list, so period cases resolve the same way on every run.
 * Data-driven cases cover each filter, and each refusal with its exit code and message. One case
 * writes a workbook and reads its cells back. Every slot only reads the dossier, which filtres
 * confirms after each case by reading the stored filter again.
 */
#include "CliDeTest.h"
#include "Fixtures.h"
#include "TableurDeTest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Gathers one column's text from every row, in row order; a row without that key yields an empty
// string, so a blank cell still keeps its place in the list.
QStringList champ(const QJsonArray &lignes, const QString &entete)
{
    QStringList t;
    for (const QJsonValue &v : lignes)
        t << v.toObject().value(entete).toString();
    return t;
}

} // namespace

class TstCliListeDocuments : public QObject
{
    Q_OBJECT

    // The invoice list unless another is named.
    ResultatCli liste(QStringList options)
    {
        // Only whole arguments are compared, so a refusal case can pass --liste with an unknown
        // list and reach the command's own check instead of getting factures appended.
        if (!options.contains(QStringLiteral("--liste")))
            options << QStringLiteral("--liste") << QStringLiteral("factures");
        // --today is fixed because the 6mois case expects bounds that depend on the day: from
        // 2024-05-31 the window reported is 2023-11-01 to 2024-10-31.
        return LancerCli(QStringList{QStringLiteral("--json"), QStringLiteral("--today"), QStringLiteral("2024-05-31"),
                                     QStringLiteral("document"), QStringLiteral("list"), m_chemin}
                         + options);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_chemin = m_dir.filePath(QStringLiteral("Listes.qzm"));
        QCOMPARE(LancerCli({QStringLiteral("create"), m_chemin, QStringLiteral("--raison-sociale"), QStringLiteral("Listes")}).code, 0);
        // Only this one client exists; the client filter case expects C00001 to select the row
        // inserted with REF_client 1.
        QCOMPARE(LancerCli({QStringLiteral("client"), QStringLiteral("add"), m_chemin, QStringLiteral("--json"), QStringLiteral("-")},
                           R"({"Nom": "Société Élan"})")
                     .code,
                 0);
        // The first row carries ResteAPayer 700 against 1000 HT plus 200 VAT, and is the only one
        // with VerrouCompta 'true'. The third has negative amounts and a 2023 date. The fourth is
        // of type 1, which the invoice list leaves out. The update stores a remembered invoice
        // filter for all of 2023, which only the --periode memorisee case is expected to use.
        Sqlite3(m_chemin, QStringLiteral(
            "insert into FACTURE (TypeFacture, Etat, Numero, Nom, DateEmission, DateValidite, Reference, TotalHT, TotalTVA, "
            "ResteAPayer, VerrouCompta, REF_FactureOrigine, AcompteMode, AcompteMontant, REF_client) values "
            "(2, 2, 'F00001', 'Société Élan', '2024-03-02', '2024-04-01', 'Chantier', 1000, 200, 700, 'true', 0, 0, 0, 1),"
            "(2, 1, 'BR00001', 'Dupont', '2024-05-01', '2024-05-31', '', 10, 2, 12, 'false', 0, 0, 0, 0),"
            "(8, 2, 'AV00001', 'Dupont', '2023-10-31', '2023-10-31', '', -50, -10, -60, 'false', 0, 0, 0, 0),"
            "(1, 2, 'D00001', 'Martin', '2024-01-15', '2024-02-15', 'Devis', 7, 0, 0, 'false', 0, 0, 0, 0);"
            "update ENTREPRISE2 set FiltreFacture_TypeFacture = 24, FiltreFacture_EtatFacture = -1, "
            "FiltreFacture_DateDebut = '2023-01-01', FiltreFacture_DateFin = '2023-12-31';"));
    }

    // The rows as the tab shows them: title, columns, texts, hints left to the window,
    // the footer, and the records in the list's order.
    void lignesEtTotaux()
    {
        const ResultatCli r = liste({});
        QVERIFY2(r.code == 0, qPrintable(r.erreurs));
        const QJsonObject o = r.json();
        // Three, not four: D00001, of type 1, belongs to the quote list.
        QCOMPARE(o.value(QStringLiteral("Titre")).toString(), QStringLiteral("Factures (3)"));
        // No period option was given, so the mode reported is tout.
        QCOMPARE(o.value(QStringLiteral("periode")).toObject().value(QStringLiteral("mode")).toString(), QStringLiteral("tout"));
        QCOMPARE(o.value(QStringLiteral("colonnes")).toArray().toVariantList(),
                 (QVariantList{"Etat", "Pièce", "Date", "Client", "Référence", "Echéance", "Total HT", "Total TTC", "Réglé", "Restant dû"}));
        const QJsonArray lignes = o.value(QStringLiteral("lignes")).toArray();
        // Expected in ascending date order (2023-10-31, 2024-03-02, 2024-05-01), not in the insert
        // order F, BR, AV.
        QCOMPARE(champ(lignes, QStringLiteral("Pièce")), (QStringList{"AV00001", "F00001", "BR00001"}));
        // Only F00001 was inserted with VerrouCompta 'true', and only its state carries [C].
        QCOMPARE(champ(lignes, QStringLiteral("Etat")), (QStringList{"-      Validée", "-      Validée [C]", "-      Brouillon"}));
        QCOMPARE(champ(lignes, QStringLiteral("Date")), (QStringList{"31/10/2023", "02/03/2024", "01/05/2024"}));
        // Réglé is TTC minus what remains. For F00001: 1000 + 200 − 700 = 500,00. BR00001 gives 12
        // − 12 = 0 and AV00001 gives −60 − (−60) = 0, and both zeros are shown empty.
        QCOMPARE(champ(lignes, QStringLiteral("Réglé")), (QStringList{"", "500,00", ""}));
        QCOMPARE(champ(lignes, QStringLiteral("Restant dû")), (QStringList{"-60,00", "700,00", "12,00"}));
        const QJsonObject totaux = o.value(QStringLiteral("totaux")).toObject();
        // The footer sums the three rows: 1000 + 10 − 50 = 960 HT, and 700 + 12 − 60 = 652 still
        // due.
        QCOMPARE(totaux.value(QStringLiteral("Total HT")).toString(), QStringLiteral("960,00"));
        QCOMPARE(totaux.value(QStringLiteral("Restant dû")).toString(), QStringLiteral("652,00"));
        const QJsonArray documents = o.value(QStringLiteral("documents")).toArray();
        QCOMPARE(documents.size(), 3);
        // documents follows the same order as lignes, so index 1 is F00001.
        QCOMPARE(documents[1].toObject().value(QStringLiteral("Numero")).toString(), QStringLiteral("F00001"));

        const ResultatCli devis = liste({QStringLiteral("--liste"), QStringLiteral("devis")});
        // Without --liste, every document, as scripts have always read it.
        const ResultatCli tout = LancerCli({QStringLiteral("--json"), QStringLiteral("document"), QStringLiteral("list"), m_chemin});
        // Four, because without --liste the quote D00001 is included too.
        QCOMPARE(tout.json().value(QStringLiteral("documents")).toArray().size(), 4);
        QCOMPARE(devis.json().value(QStringLiteral("Titre")).toString(), QStringLiteral("Devis (1)"));
        QCOMPARE(champ(devis.json().value(QStringLiteral("lignes")).toArray(), QStringLiteral("Etat")), QStringList{"-      Accepté"});
    }

    void filtres_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("pieces");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("debut");
        QTest::addColumn<QString>("fin");
        // From today, 2024-05-31, the window is 2023-11-01 to 2024-10-31, so AV00001 of 2023-10-31
        // falls one day outside it.
        QTest::newRow("six mois du 31 mai") << QStringList{"--periode", "6mois"} << QStringList{"F00001", "BR00001"} << "6mois"
                                           << "2023-11-01" << "2024-10-31";
        QTest::newRow("mois") << QStringList{"--periode", "mois=2023-10"} << QStringList{"AV00001"} << "mois" << "2023-10-01"
                              << "2023-10-31";
        QTest::newRow("deux dates") << QStringList{"--from", "2024-03-01", "--to", "2024-03-31"} << QStringList{"F00001"}
                                    << "periode" << "2024-03-01" << "2024-03-31";
        // memorisee takes the dates stored by initTestCase and reports them as an ordinary
        // periode; within 2023 only AV00001 qualifies.
        QTest::newRow("mémorisée: avoirs de 2023") << QStringList{"--periode", "memorisee"} << QStringList{"AV00001"} << "periode"
                                                   << "2023-01-01" << "2023-12-31";
        // Etat 1 was inserted only for BR00001.
        QTest::newRow("état") << QStringList{"--etat", "1"} << QStringList{"BR00001"} << "tout" << "" << "";
        QTest::newRow("client") << QStringList{"--client", "C00001"} << QStringList{"F00001"} << "tout" << "" << "";
        // societe finds Société Élan, so the search ignores both accents and case.
        QTest::newRow("recherche sans accent") << QStringList{"--recherche", "societe"} << QStringList{"F00001"} << "tout" << ""
                                               << "";
        // A number written with a space between its thousands still finds F00001, whose TTC is
        // 1000 + 200 = 1200.
        QTest::newRow("recherche d'un montant") << QStringList{"--recherche", "1 200"} << QStringList{"F00001"} << "tout" << ""
                                                << "";
    }
    void filtres()
    {
        QFETCH(QStringList, options);
        const ResultatCli r = liste(options);
        QVERIFY2(r.code == 0, qPrintable(r.erreurs));
        const QJsonObject o = r.json();
        QTEST(champ(o.value(QStringLiteral("lignes")).toArray(), QStringLiteral("Pièce")), "pieces");
        const QJsonObject p = o.value(QStringLiteral("periode")).toObject();
        QTEST(p.value(QStringLiteral("mode")).toString(), "mode");
        // For the tout cases, debut and fin come out as empty strings.
        QTEST(p.value(QStringLiteral("debut")).toString(), "debut");
        QTEST(p.value(QStringLiteral("fin")).toString(), "fin");
        // Nothing is stored by reading.
        QCOMPARE(Sqlite3(m_chemin, QStringLiteral("select FiltreFacture_TypeFacture from ENTREPRISE2;")).trimmed(), QStringLiteral("24"));
    }

    void classeur()
    {
        const QString fichier = m_dir.filePath(QStringLiteral("factures.xlsx"));
        const ResultatCli r = liste({QStringLiteral("--xlsx"), fichier});
        QVERIFY2(r.code == 0, qPrintable(r.erreurs));
        const FeuilleXlsx f = LireXlsx(fichier);
        QCOMPARE(f.nom, QStringLiteral("Liste de facture"));
        QCOMPARE(f.ligne(1).first(), QStringLiteral("Etat"));
        // Row 1 holds the headers, rows 2 to 4 the three invoices in list order, and row 5 the
        // footer, hence derniereLigne 5. Column G is Total HT, the seventh column, so G3 is
        // F00001's 1000 and G5 the 960 total, with Total written under Client in D5.
        QCOMPARE(f.derniereLigne, 5);
        QCOMPARE(f.cellule("B3").texte, QStringLiteral("F00001"));
        QCOMPARE(f.cellule("G3").valeur, 1000.0);
        QCOMPARE(f.cellule("D5").texte, QStringLiteral("Total"));
        QCOMPARE(f.cellule("G5").valeur, 960.0);
    }

    void refus_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        // Input errors are expected to exit with 2; only the workbook that cannot be written, in a
        // directory that does not exist, exits with 1.
        QTest::newRow("liste inconnue") << QStringList{"--liste", "avoirs"} << 2 << "--liste";
        QTest::newRow("type des devis") << QStringList{"--liste", "devis", "--type", "2"} << 2 << "--type";
        QTest::newRow("client inconnu") << QStringList{"--client", "ZZZ"} << 2 << "client inconnu";
        QTest::newRow("période illisible") << QStringList{"--periode", "trimestre"} << 2 << "--periode";
        QTest::newRow("date illisible") << QStringList{"--from", "2024-13-01"} << 2 << "date illisible";
        QTest::newRow("classeur impossible") << QStringList{"--xlsx", "/nulle/part/l.xlsx"} << 1 << "Impossible d'écrire";
    }
    void refus()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, message);
        const ResultatCli r = liste(options);
        QTEST(r.code, "code");
        // The message only has to appear somewhere in the error output, not match it whole.
        QVERIFY2(r.erreurs.contains(message), qPrintable(r.erreurs));
    }

private:
    // Removed with its contents when the test object is destroyed, so each run starts from an
    // empty directory.
    QTemporaryDir m_dir;
    QString m_chemin;
};

QTEST_GUILESS_MAIN(TstCliListeDocuments)
#include "tst_cli_listedocuments.moc"
