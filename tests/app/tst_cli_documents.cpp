/*
 * Drives the command-line program through LancerCli and checks documents end to end: creation from
 * JSON on standard input, display, list filters, deletion, computed totals, refused input and the
 * removal of control characters. initTestCase builds one database file in a temporary directory
 * with one client, and every later slot works on that same file, so documents added by earlier
 * slots are still there in later ones. Results are read back as exit codes and error text, or as
 * the JSON that show and list print.
 */
#include "CliDeTest.h"
#include "Fixtures.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

class TstCliDocuments : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the slots; every slot relies on the database at m_chemin and on this
    // client, which the later documents refer to as C00001.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_chemin = m_dir.filePath(QStringLiteral("Docs.qzm"));
        QCOMPARE(LancerCli({QStringLiteral("create"), m_chemin, QStringLiteral("--raison-sociale"), QStringLiteral("Docs")}).code, 0);
        // The client is passed as JSON on standard input: the "-" after --json names stdin, and
        // the second LancerCli argument supplies the bytes.
        QCOMPARE(LancerCli({QStringLiteral("client"), QStringLiteral("add"), m_chemin, QStringLiteral("--json"), QStringLiteral("-")},
                     R"({"Nom": "Durand", "Ville": "LYON"})").code,
                 0);
    }

    // Adds two documents, checks what show returns for the first, filters the listing, then
    // deletes the first and expects show to fail on it.
    void ajouterAfficherListerSupprimer()
    {
        // The last of the four lines has an empty Libelle and nothing else, and the test expects
        // it to be dropped. The program fills in TauxTVA and Ordre for lines that do not send
        // them, as checked below.
        ResultatCli r = LancerCli({QStringLiteral("document"), QStringLiteral("add"), m_chemin, QStringLiteral("--json"), QStringLiteral("-")},
                         R"({"TypeFacture": 1, "CodeClient": "C00001", "DateEmission": "2026-11-02", "Reference": "Chantier « Est »",
                             "RemiseMontant": 10.5,
                             "Lignes": [{"TypeLigne": 11, "Libelle": "Salle de bain"},
                                        {"Libelle": "Carrelage", "Quantite": 12.5, "PrixUnitaire": 31.9, "Unite": "M²"},
                                        {"TypeLigne": 5, "Libelle": "Fourniture comprise"},
                                        {"Libelle": ""}]})");
        QVERIFY2(r.code == 0, qPrintable(r.erreurs));
        // The add reply carries the new row's Id, which show and delete then take through --id.
        const qint64 id = r.json().value(QStringLiteral("Id")).toInteger();
        QVERIFY(id > 0);
        // A second document, of the other type and dated in December, gives the list filters below
        // something to leave out.
        QCOMPARE(LancerCli({QStringLiteral("document"), QStringLiteral("add"), m_chemin, QStringLiteral("--json"), QStringLiteral("-")},
                     R"({"TypeFacture": 2, "DateEmission": "2026-12-01"})").code,
                 0);

        const QJsonObject d = LancerCli({QStringLiteral("document"), QStringLiteral("show"), m_chemin, QStringLiteral("--id"),
                                        QString::number(id)}).json();
        // Nom and Ville come from the client record reached through CodeClient, since the input
        // gave neither.
        QCOMPARE(d.value(QStringLiteral("Nom")).toString(), QStringLiteral("Durand"));
        QCOMPARE(d.value(QStringLiteral("Ville")).toString(), QStringLiteral("LYON"));
        QCOMPARE(d.value(QStringLiteral("Reference")).toString(), QStringLiteral("Chantier « Est »"));
        QCOMPARE(d.value(QStringLiteral("RemiseMontant")).toDouble(), 10.5);
        const QJsonArray lignes = d.value(QStringLiteral("Lignes")).toArray();
        QCOMPARE(lignes.size(), 3); // the empty line is not kept
        QCOMPARE(lignes[1].toObject().value(QStringLiteral("PrixUnitaire")).toDouble(), 31.9);
        QCOMPARE(lignes[1].toObject().value(QStringLiteral("Quantite")).toDouble(), 12.5);
        // No TauxTVA was sent for this line, so 20 is the rate the program applies when none is
        // given.
        QCOMPARE(lignes[1].toObject().value(QStringLiteral("TauxTVA")).toDouble(), 20.0);
        // The line at index 2 of the kept lines has Ordre 2.
        QCOMPARE(lignes[2].toObject().value(QStringLiteral("Ordre")).toInt(), 2);

        // Each filter must match only the first document: --type 30 lets through one of the two
        // documents, and --to 2026-11-30 keeps the 2026-11-02 document while leaving out the
        // 2026-12-01 one.
        r = LancerCli({QStringLiteral("--json"), QStringLiteral("document"), QStringLiteral("list"), m_chemin, QStringLiteral("--type"),
                 QStringLiteral("30")});
        QCOMPARE(r.json().value(QStringLiteral("documents")).toArray().size(), 1);
        r = LancerCli({QStringLiteral("--json"), QStringLiteral("document"), QStringLiteral("list"), m_chemin, QStringLiteral("--to"),
                 QStringLiteral("2026-11-30")});
        QCOMPARE(r.json().value(QStringLiteral("documents")).toArray().size(), 1);

        // --yes answers the confirmation so the delete runs without asking; afterwards show on the
        // same Id exits with 2.
        QCOMPARE(LancerCli({QStringLiteral("--yes"), QStringLiteral("document"), QStringLiteral("delete"), m_chemin, QStringLiteral("--id"),
                      QString::number(id)})
                     .code,
                 0);
        QCOMPARE(LancerCli({QStringLiteral("document"), QStringLiteral("show"), m_chemin, QStringLiteral("--id"), QString::number(id)}).code, 2);
    }

    // The totals a user sees, computed by show from the stored document.
    void totauxCalcules()
    {
        // Worked figures: line A is 2 × 100 = 200, line B is 49.99 less 5 % (2.4995) = 47.49, and
        // line C is 3 × 10 = 30, so TotalBrut is 277.49. TotalHT adds the 15 of carriage and takes
        // off the 10 discount, giving 282.49. AcompteMode 1 with 30 yields 30 % of the 334.79 TTC,
        // which is 100.44, leaving 234.35 to pay.
        ResultatCli r = LancerCli({QStringLiteral("document"), QStringLiteral("add"), m_chemin, QStringLiteral("--json"), QStringLiteral("-")},
                         R"({"TypeFacture": 2, "DateEmission": "2026-11-03", "RemiseMontant": 10, "FraisPort": 15,
                             "FraisPortTVA": 20, "AcompteMode": 1, "AcompteMontant": 30,
                             "Lignes": [{"Libelle": "A", "Quantite": 2, "PrixUnitaire": 100, "TauxTVA": 20},
                                        {"Libelle": "B", "Quantite": 1, "PrixUnitaire": 49.99, "Remise": 5, "TauxTVA": 20},
                                        {"Libelle": "C", "Quantite": 3, "PrixUnitaire": 10, "TauxTVA": 5.5}]})");
        QVERIFY2(r.code == 0, qPrintable(r.erreurs));
        const QString id = QString::number(r.json().value(QStringLiteral("Id")).toInteger());
        const QJsonObject d = LancerCli({QStringLiteral("document"), QStringLiteral("show"), m_chemin, QStringLiteral("--id"), id}).json();
        const auto champ = [&](const char *nom) { return d.value(QLatin1String(nom)).toDouble(); };
        QCOMPARE(champ("TotalBrut"), 277.49);
        QCOMPARE(champ("RemiseArticle"), 2.4995);
        QCOMPARE(champ("TotalHT"), 282.49);
        QCOMPARE(champ("TotalTVA"), 52.30);
        QCOMPARE(champ("TotalTTC"), 334.79);
        QCOMPARE(champ("Acompte"), 100.44);
        QCOMPARE(champ("NetAPayer"), 234.35);
        const QJsonArray lignes = d.value(QStringLiteral("Lignes")).toArray();
        // Per-line TTC values are rounded to cents: 47.49 × 1.2 = 56.988 becomes 56.99, the unit
        // price 49.99 × 1.2 becomes 59.99, and line C gives 30 × 1.055 = 31.65.
        QCOMPARE(lignes[1].toObject().value(QStringLiteral("PrixHT")).toDouble(), 47.49);
        QCOMPARE(lignes[1].toObject().value(QStringLiteral("PrixTTC")).toDouble(), 56.99);
        QCOMPARE(lignes[1].toObject().value(QStringLiteral("PrixUnitaireTTC")).toDouble(), 59.99);
        QCOMPARE(lignes[2].toObject().value(QStringLiteral("PrixTTC")).toDouble(), 31.65);
        // The DetailTVA entries are keyed by rate. The 20 % base, 253.5711, matches 247.49 less
        // its share of the discount (10 × 247.49 / 277.49 ≈ 8.9189) plus the 15 of carriage. The
        // 5.5 % base, 28.9189, is 30 less 1.0811 worked out the same way. The amounts are rounded
        // to cents, 50.71 and 1.59, and they sum to TotalTVA 52.30.
        QMap<double, QPair<double, double>> detail;
        for (const auto &t : d.value(QStringLiteral("DetailTVA")).toArray())
            detail.insert(t.toObject().value(QStringLiteral("Taux")).toDouble(),
                          {t.toObject().value(QStringLiteral("Base")).toDouble(), t.toObject().value(QStringLiteral("Montant")).toDouble()});
        QCOMPARE(detail.value(20.0), qMakePair(253.5711, 50.71));
        QCOMPARE(detail.value(5.5), qMakePair(28.9189, 1.59));
        // A 10 % entry appears with a zero base and a zero amount although no line uses that rate,
        // so the detail includes rates that no line uses.
        QCOMPARE(detail.value(10.0), qMakePair(0.0, 0.0));

        // A rate given by a value the list does not have is refused.
        r = LancerCli({QStringLiteral("document"), QStringLiteral("add"), m_chemin, QStringLiteral("--json"), QStringLiteral("-")},
                R"({"TypeFacture": 2, "Lignes": [{"Libelle": "X", "PrixUnitaire": 1, "TauxTVA": 7}]})");
        QCOMPARE(r.code, 2);
        QVERIFY(r.erreurs.contains(QStringLiteral("aucun taux de TVA à 7")));
    }

    // Each row pairs a rejected input with a piece of text that the error output must contain;
    // refus runs once per row.
    void refus_data()
    {
        QTest::addColumn<QByteArray>("entree");
        QTest::addColumn<QString>("message");
        QTest::newRow("client inconnu") << QByteArray(R"({"TypeFacture": 2, "CodeClient": "ZZ"})") << "client inconnu";
        QTest::newRow("type") << QByteArray(R"({"TypeFacture": 3})") << "TypeFacture";
        QTest::newRow("champ inconnu") << QByteArray(R"({"TypeFacture": 2, "Total": 5})") << "champ inconnu";
        // Line numbers in messages count from 1.
        QTest::newRow("article inconnu") << QByteArray(R"({"TypeFacture": 2, "Lignes": [{"CodeArticle": "X"}]})") << "ligne 1 : article inconnu";
        QTest::newRow("taux inconnu") << QByteArray(R"({"TypeFacture": 2, "Lignes": [{"Libelle": "a", "REF_TVA": 999}]})") << "taux de TVA inconnu";
        // Amounts and quantities beyond what a user may enter, or totals that would not fit.
        QTest::newRow("quantité et prix 1e308")
            << QByteArray(R"({"TypeFacture": 2, "Lignes": [{"Libelle": "a", "Quantite": 1e308, "PrixUnitaire": 1e308}]})")
            << "Montant trop grand pour PrixUnitaire (ligne 1).";
        QTest::newRow("quantité 1e308") << QByteArray(R"({"TypeFacture": 2, "Lignes": [{"Libelle": "a", "Quantite": 1e308, "PrixUnitaire": 1}]})")
                                        << "Quantité trop grande pour Quantite (ligne 1).";
        // The first line is valid and the message names the second, so each line is checked under
        // its own number.
        QTest::newRow("quantité énorme à 10")
            << QByteArray(R"({"TypeFacture": 2, "Lignes": [{"Libelle": "a"}, {"Libelle": "b", "Quantite": 922337203685477, "PrixUnitaire": 10}]})")
            << "Quantité trop grande pour Quantite (ligne 2).";
        // A price given as a JSON string is still read as an amount and checked against the same
        // limit.
        QTest::newRow("prix en texte") << QByteArray(R"({"TypeFacture": 2, "Lignes": [{"Libelle": "a", "PrixUnitaire": "1000000000"}]})")
                                       << "Montant trop grand pour PrixUnitaire (ligne 1).";
        QTest::newRow("remise") << QByteArray(R"({"TypeFacture": 2, "Lignes": [{"Libelle": "a", "PrixUnitaire": 1, "Remise": 1e20}]})")
                                << "Nombre trop grand pour Remise (ligne 1).";
        // Each factor is accepted on its own, but their product, 1e12, is refused as the line's
        // PrixHT.
        QTest::newRow("ligne trop grande")
            << QByteArray(R"({"TypeFacture": 2, "Lignes": [{"Libelle": "a", "Quantite": 1000000, "PrixUnitaire": 1000000}]})")
            << "Montant trop grand pour PrixHT (ligne 1).";
        // Each line fits on its own, but the sum of the document does not, and the message names
        // TotalTTC.
        QTest::newRow("document trop grand")
            << QByteArray(R"({"TypeFacture": 2, "Lignes": [{"Libelle": "a", "PrixUnitaire": 500000000}, {"Libelle": "b", "PrixUnitaire": 500000000}]})")
            << "Montant trop grand pour TotalTTC.";
        QTest::newRow("frais de port") << QByteArray(R"({"TypeFacture": 2, "FraisPort": 1e12})") << "Montant trop grand pour FraisPort.";
        // Integer fields are range-checked as well: 1e300 cannot be held as an integer.
        QTest::newRow("entier hors limites") << QByteArray(R"({"TypeFacture": 1e300})") << "valeur refusée pour TypeFacture.";
    }

    // The listing taken before the add and the one taken after must be the same text, which shows
    // that a refused add leaves no row behind.
    void refus()
    {
        QFETCH(QByteArray, entree);
        QFETCH(QString, message);
        const QString avant = LancerCli({QStringLiteral("document"), QStringLiteral("list"), m_chemin}).sortie;
        const ResultatCli r = LancerCli({QStringLiteral("document"), QStringLiteral("add"), m_chemin, QStringLiteral("--json"), QStringLiteral("-")}, entree);
        QCOMPARE(r.code, 2);
        QVERIFY2(r.erreurs.contains(message), qPrintable(r.erreurs));
        QCOMPARE(LancerCli({QStringLiteral("document"), QStringLiteral("list"), m_chemin}).sortie, avant);
    }

    // Texts from outside lose their control characters (a NUL above all) but keep tab, CR and LF.
    void caracteresDeControle()
    {
        // Builds a string from raw UTF-16 code units, so the input can hold NUL and other control
        // characters.
        const auto texte = [](std::initializer_list<ushort> codes) {
            QString t;
            for (const ushort c : codes)
                t += QChar(c);
            return t;
        };
        // Sent through QJsonDocument, so the control characters reach the program as JSON escapes.
        const QJsonObject entree{{QStringLiteral("TypeFacture"), 1},
                                 {QStringLiteral("Reference"), texte({'R', 0, 0x1b, '[', 'e', 'f'})},
                                 {QStringLiteral("Lignes"),
                                  QJsonArray{QJsonObject{{QStringLiteral("Libelle"), texte({'a', 9, 'b', 13, 10, 'c', 7, 'd', 0x7f})}}}}};
        const ResultatCli r = LancerCli({QStringLiteral("document"), QStringLiteral("add"), m_chemin, QStringLiteral("--json"), QStringLiteral("-")},
                                        QJsonDocument(entree).toJson());
        QVERIFY2(r.code == 0, qPrintable(r.erreurs));
        const QJsonObject d = LancerCli({QStringLiteral("document"), QStringLiteral("show"), m_chemin, QStringLiteral("--id"),
                                        QString::number(r.json().value(QStringLiteral("Id")).toInteger())})
                                  .json();
        // NUL and the escape code 0x1b are removed from Reference.
        QCOMPARE(d.value(QStringLiteral("Reference")).toString(), texte({'R', '[', 'e', 'f'}));
        // In Libelle, tab, CR and LF are kept while the bell code 7 is removed; 0x7f is expected
        // to stay as well.
        QCOMPARE(d.value(QStringLiteral("Lignes")).toArray()[0].toObject().value(QStringLiteral("Libelle")).toString(),
                 texte({'a', 9, 'b', 13, 10, 'c', 'd', 0x7f}));
    }

private:
    // Removed with its contents when the test object is destroyed; m_chemin, the database file
    // inside it, is shared by every slot.
    QTemporaryDir m_dir;
    QString m_chemin;
};

// Runs the slots in declaration order without a GUI application; the shared database carries rows
// from one slot to the next.
QTEST_GUILESS_MAIN(TstCliDocuments)
#include "tst_cli_documents.moc"
