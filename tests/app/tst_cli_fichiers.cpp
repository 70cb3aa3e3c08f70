/*
 * Exercises the commands that produce a document's files and mail, on one demonstration dossier
 * that initTestCase builds and every test then shares. One draft invoice is added to it, and its
 * BR number is kept for the draft tests. The tests rely on the demo's own numbers (F00001,
 * D00001). They cover the stored PDF and its reuse, drafts that need an explicit output path, a
 * dry run of the mail, a real handoff to a fake xdg-email placed first on PATH, and batch exports
 * with their confirmation prompt. Each test assumes initTestCase succeeded.
 */
#include "CliDeTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

// The document's own file and its mail, from the command line, on a demonstration dossier.
class TstCliFichiers : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Path of the shared demonstration dossier.
    QString m_dossier;
    // Number given to the draft that initTestCase adds.
    QString m_brouillon;

    // Takes the list by value and forwards it to LancerCli unchanged.
    ResultatCli cli(QStringList arguments) { return LancerCli(arguments); }

private slots:
    void initTestCase()
    {
        m_dossier = m_dir.filePath(QStringLiteral("demo.qzm"));
        // The date is pinned so that the demo's documents do not depend on the day the test runs.
        const ResultatCli demo = cli({QStringLiteral("demo"), m_dossier, QStringLiteral("--documents"), QStringLiteral("12"),
                                      QStringLiteral("--date"), QStringLiteral("2026-03-02")});
        QVERIFY2(demo.code == 0, qPrintable(demo.erreurs));
        // The second argument to LancerCli is fed to the command's input, and "--json -" makes
        // "document add" read the document from there. The first --json sets the output format,
        // and the second one names the input.
        const ResultatCli ajout = LancerCli({QStringLiteral("--json"), QStringLiteral("document"), QStringLiteral("add"), m_dossier,
                                             QStringLiteral("--json"), QStringLiteral("-")},
                                            R"({"TypeFacture": 2, "CodeClient": "C00001", "Lignes": [{"Libelle": "A", "PrixUnitaire": 100, "TauxTVA": 20}]})");
        QVERIFY2(ajout.code == 0, qPrintable(ajout.erreurs));
        m_brouillon = ajout.json().value(QStringLiteral("Numero")).toString();
        // A document that has not been validated gets a BR number rather than a final one.
        QVERIFY(m_brouillon.startsWith(QStringLiteral("BR")));
    }

    void fichierRangeReutilise()
    {
        const QStringList base{QStringLiteral("--json"), QStringLiteral("document"), QStringLiteral("file"), m_dossier,
                               QStringLiteral("F00001")};
        const ResultatCli premier = cli(base);
        QVERIFY2(premier.code == 0, qPrintable(premier.erreurs));
        const QString fichier = premier.json().value(QStringLiteral("fichier")).toString();
        // The file is stored under a Factures folder, named after the number followed by a dash.
        QVERIFY(fichier.contains(QStringLiteral("/Factures/F00001-")));
        QVERIFY(fichier.endsWith(QStringLiteral(".pdf")));
        // More than 1000 bytes rules out an empty or truncated file.
        QVERIFY(QFileInfo(fichier).size() > 1000);
        // The second call finds the stored file and reports genere false. --force regenerates it
        // at the same path.
        QCOMPARE(cli(base).json().value(QStringLiteral("genere")).toBool(), false);
        const ResultatCli force = cli(base + QStringList{QStringLiteral("--force")});
        QCOMPARE(force.json().value(QStringLiteral("genere")).toBool(), true);
        QCOMPARE(force.json().value(QStringLiteral("fichier")).toString(), fichier);
    }

    void brouillonDemandeOuEcrire()
    {
        const QStringList base{QStringLiteral("document"), QStringLiteral("file"), m_dossier, m_brouillon};
        const ResultatCli sansSortie = cli(base);
        // A draft has no stored place, so without --sortie the command exits with 3, prints
        // nothing on the output, and suggests a name that starts with "[Brouillon]" and the draft
        // number.
        QCOMPARE(sansSortie.code, 3);
        QVERIFY(sansSortie.sortie.isEmpty());
        QVERIFY2(sansSortie.erreurs.contains(QStringLiteral("[Brouillon]") + m_brouillon + QStringLiteral("-")),
                 qPrintable(sansSortie.erreurs));
        const QString sortie = m_dir.filePath(QStringLiteral("brouillon.pdf"));
        const ResultatCli avec = cli(base + QStringList{QStringLiteral("--sortie"), sortie});
        QVERIFY2(avec.code == 0, qPrintable(avec.erreurs));
        // With --sortie the written path is printed, and the file exists.
        QCOMPARE(avec.sortie.trimmed(), sortie);
        QVERIFY(QFile::exists(sortie));
    }

    void courrierEssai()
    {
        // --dry-run returns the mail as JSON without handing it to the mail program.
        const ResultatCli r = cli({QStringLiteral("--json"), QStringLiteral("document"), QStringLiteral("mail"), m_dossier,
                                   QStringLiteral("D00001"), QStringLiteral("--dry-run")});
        QVERIFY2(r.code == 0, qPrintable(r.erreurs));
        const QJsonObject o = r.json();
        QCOMPARE(o.value(QStringLiteral("objet")).toString(), QStringLiteral("Votre devis n°D00001"));
        // The body must hold no carriage returns.
        QVERIFY(!o.value(QStringLiteral("corps")).toString().contains(QChar('\r')));
        const QJsonArray pieces = o.value(QStringLiteral("pieces_jointes")).toArray();
        QCOMPARE(pieces.size(), 1);
        QVERIFY(QFile::exists(pieces.first().toString()));
        const QJsonArray commande = o.value(QStringLiteral("commande")).toArray();
        // The command that would be run starts with xdg-email and includes --attach and the
        // subject as a separate argument.
        QCOMPARE(commande.first().toString(), QStringLiteral("xdg-email"));
        QVERIFY(commande.contains(QStringLiteral("--attach")));
        QVERIFY(commande.contains(o.value(QStringLiteral("objet"))));
    }

    // Pairs the exit code of the fake xdg-email with the exit code expected from the tool: 0 gives
    // 0, and 4 gives 1 together with an error message.
    void courrierRemis_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("sortie");
        QTest::newRow("accepté") << 0 << 0;
        QTest::newRow("refusé") << 4 << 1;
    }

    void courrierRemis()
    {
        QFETCH(int, code);
        QFETCH(int, sortie);
        QTemporaryDir outils;
        const QString script = outils.filePath(QStringLiteral("xdg-email"));
        QFile f(script);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The script writes each argument followed by a NUL byte into a file named "arguments"
        // next to itself, then exits with the code of the row.
        f.write("#!/bin/sh\nprintf '%s\\0' \"$@\" > \"$(dirname \"$0\")/arguments\"\nexit " + QByteArray::number(code) + "\n");
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Putting the script's folder first on PATH makes the tool find the fake before any real
        // xdg-email.
        env.insert(QStringLiteral("PATH"), outils.path() + QStringLiteral(":") + env.value(QStringLiteral("PATH")));
        const ResultatCli r = Lancer(QStringLiteral(QUILLET_CLI),
                                     {QStringLiteral("document"), QStringLiteral("mail"), m_dossier, QStringLiteral("F00001")},
                                     {}, env);
        QCOMPARE(r.code, sortie);
        // The arguments file proves that the script ran, including when it reported a failure.
        QVERIFY(QFile::exists(outils.filePath(QStringLiteral("arguments"))));
        if (sortie != 0)
            QVERIFY(r.erreurs.contains(QStringLiteral("Erreur à l'envoi du courrier")));
    }

    void editions_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("erreur");
        // A period wide enough to take in every demo invoice.
        const QStringList annee{QStringLiteral("--from"), QStringLiteral("2000-01-01"), QStringLiteral("--to"), QStringLiteral("2099-12-31")};
        // Without --yes or --no there is no answer to the question, so the run stops with 3 and
        // prints the question on the error output.
        QTest::newRow("sans réponse") << (QStringList{QStringLiteral("--type"), QStringLiteral("factures")} + annee) << 3
                                      << ",voulez-vous continuer ?";
        QTest::newRow("non") << (QStringList{QStringLiteral("--type"), QStringLiteral("factures"), QStringLiteral("--no")} + annee)
                             << 1 << "Vous allez éditer";
        // No deposit invoices fall within these two days in 2001, so the run exits with 1.
        QTest::newRow("rien") << QStringList{QStringLiteral("--type"), QStringLiteral("acomptes"), QStringLiteral("--from"),
                                             QStringLiteral("2001-01-01"), QStringLiteral("--to"), QStringLiteral("2001-01-02")}
                              << 1 << "Aucune édition trouvé avec les filtres sélectionnés";
        // Draft credit notes are refused with 2. The empty expected text matches any error output.
        QTest::newRow("brouillons d'avoirs") << (QStringList{QStringLiteral("--type"), QStringLiteral("avoirs"), QStringLiteral("--etat"),
                                                             QStringLiteral("brouillons")} + annee)
                                             << 2 << "";
        QTest::newRow("oui") << (QStringList{QStringLiteral("--type"), QStringLiteral("factures"), QStringLiteral("--yes")} + annee)
                             << 0 << "";
    }

    void editions()
    {
        QFETCH(QStringList, options);
        QFETCH(int, code);
        QFETCH(QString, erreur);
        QTemporaryDir sortie;
        const QString destination = sortie.filePath(QStringLiteral("editions"));
        // The destination folder sits inside a fresh temporary folder, so each row starts with it
        // empty or absent.
        const ResultatCli r = cli(QStringList{QStringLiteral("--json"), QStringLiteral("editions"), m_dossier, destination} + options);
        QCOMPARE(r.code, code);
        QVERIFY2(r.erreurs.contains(erreur), qPrintable(r.erreurs));
        const QJsonArray fichiers = r.json().value(QStringLiteral("fichiers")).toArray();
        // The number of files on disk must equal the number of paths listed in the JSON, which
        // ties what the tool reports to what it wrote.
        QCOMPARE(QDir(destination).entryList(QDir::Files).size(), int(fichiers.size()));
        if (code == 0) {
            QVERIFY(!fichiers.isEmpty());
            // With the wide period, the first file written is an invoice numbered F0000x.
            QVERIFY(fichiers.first().toString().contains(QStringLiteral("/F0000")));
        }
    }
};

QTEST_GUILESS_MAIN(TstCliFichiers)
#include "tst_cli_fichiers.moc"
