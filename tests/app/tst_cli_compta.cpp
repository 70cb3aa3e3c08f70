// quillet-cli compta: the drivers, and an export checked from outside.
#include "CliDeTest.h"
#include "Fixtures.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

class TstCliCompta : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // One dossier is shared by every test. Slot order matters, because exporter locks F00001
        // before tousLesFormats runs.
        m_chemin = m_dir.filePath(QStringLiteral("Compta.qzm"));
        QCOMPARE(LancerCli({QStringLiteral("create"), m_chemin, QStringLiteral("--raison-sociale"), QStringLiteral("Compta")}).code, 0);
        // The client is given no code, so it becomes C00001, which the document below refers to.
        QCOMPARE(LancerCli({QStringLiteral("client"), QStringLiteral("add"), m_chemin, QStringLiteral("--json"), QStringLiteral("-")},
                           R"({"Nom": "Durand", "CompteComptable": "CDURAND"})")
                     .code,
                 0);
        // A single 500 line at a zero rate yields just one client entry and one sales entry, with
        // no tax entry.
        const ResultatCli r = LancerCli({QStringLiteral("document"), QStringLiteral("add"), m_chemin, QStringLiteral("--json"), QStringLiteral("-")},
                                        R"({"TypeFacture": 2, "Etat": 2, "Numero": "F00001", "CodeClient": "C00001", "DateEmission": "2026-03-02",
                                            "DateValidite": "2026-03-02", "Lignes": [{"Libelle": "Charpente", "PrixUnitaire": 500, "TauxTVA": 0}]})");
        QVERIFY2(r.code == 0, qPrintable(r.erreurs));
        // The Siret is written directly into the database. The FEC file name begins with its first
        // nine digits, 732829320.
        Sqlite3(m_chemin, QStringLiteral("update ENTREPRISE set Siret = '73282932000074'"));
    }

    void drivers()
    {
        ResultatCli r = LancerCli({QStringLiteral("--json"), QStringLiteral("compta"), QStringLiteral("drivers")});
        QVERIFY2(r.code == 0, qPrintable(r.erreurs));
        const QJsonArray d = r.json().value(QStringLiteral("drivers")).toArray();
        // Four drivers are shipped, and the FEC driver is listed last.
        QCOMPARE(d.size(), 4);
        QCOMPARE(d.last().toObject().value(QStringLiteral("Titre")).toString(), QStringLiteral("FEC - Fichier des écritures comptables"));

        QFile f(m_dir.filePath(QStringLiteral("Perso.ini")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Section [a] holds only a title. Section [b] declares two columns with lengths "3,x" and
        // is expected to be refused.
        f.write("[a]\nTitre=Bon\n[b]\nTitre=Mauvais\nNbColonnes=2\nLongueurColonnes=3,x\n");
        f.close();
        r = LancerCli({QStringLiteral("--json"), QStringLiteral("compta"), QStringLiteral("drivers"), QStringLiteral("--drivers"), f.fileName()});
        // Passing --drivers replaces the shipped list, so only the one accepted driver from the
        // file remains.
        QCOMPARE(r.json().value(QStringLiteral("drivers")).toArray().size(), 1);
        const QJsonArray refuses = r.json().value(QStringLiteral("refuses")).toArray();
        QCOMPARE(refuses.size(), 1);
        // Each refused driver is reported by its title followed by " : " and the reason.
        QVERIFY(refuses[0].toString().startsWith(QStringLiteral("Mauvais : ")));
    }

    // A dry run lists the merged groups with their entries and writes nothing.
    void essai()
    {
        const ResultatCli r = LancerCli({QStringLiteral("--json"), QStringLiteral("compta"), QStringLiteral("export"), m_chemin,
                                         QStringLiteral("--from"), QStringLiteral("2026-03-01"), QStringLiteral("--to"),
                                         QStringLiteral("2026-03-31"), QStringLiteral("--driver"),
                                         QStringLiteral("FEC - Fichier des écritures comptables"), QStringLiteral("--dry-run")});
        QVERIFY2(r.code == 0, qPrintable(r.erreurs));
        const QJsonObject o = r.json();
        // The FEC file name is the first nine Siret digits, then "FEC", then the --to date as
        // yyyyMMdd.
        QCOMPARE(o.value(QStringLiteral("fichiers")).toArray(), QJsonArray{QStringLiteral("732829320FEC20260331.txt")});
        QCOMPARE(o.value(QStringLiteral("periode")).toObject().value(QStringLiteral("fin")).toString(), QStringLiteral("2026-03-31"));
        const QJsonArray ventes = o.value(QStringLiteral("ventes")).toArray();
        QCOMPARE(ventes.size(), 1);
        const QJsonObject g = ventes[0].toObject();
        QCOMPARE(g.value(QStringLiteral("Piece")).toString(), QStringLiteral("F00001"));
        QVERIFY(g.value(QStringLiteral("Equilibre")).toBool());
        const QJsonArray e = g.value(QStringLiteral("Ecritures")).toArray();
        QCOMPARE(e.size(), 2);
        // The client entry debits 500 on the auxiliary account CDURAND under the client's name.
        const QJsonObject client = e[0].toObject();
        QCOMPARE(client.value(QStringLiteral("NoCompteAuxiliaire")).toString(), QStringLiteral("CDURAND"));
        QCOMPARE(client.value(QStringLiteral("NomCompteAuxiliaire")).toString(), QStringLiteral("Durand"));
        QCOMPARE(client.value(QStringLiteral("Sens")).toString(), QStringLiteral("D"));
        QCOMPARE(client.value(QStringLiteral("Montant")).toDouble(), 500.0);
        QCOMPARE(o.value(QStringLiteral("reglements")).toArray().size(), 0);
        // Sqlite3 returns the query's text output, so the count is compared as the string "0".
        QCOMPARE(Sqlite3(m_chemin, QStringLiteral("select count(*) from Facture where VerrouCompta = 'true'")), QStringLiteral("0"));
    }

    void refus()
    {
        QTemporaryDir sortie;
        const QStringList base{QStringLiteral("compta"), QStringLiteral("export"), m_chemin, QStringLiteral("--from"),
                               QStringLiteral("2026-03-01"), QStringLiteral("--to"), QStringLiteral("2026-03-31"),
                               QStringLiteral("--sortie"), sortie.path()};
        ResultatCli r = LancerCli(base + QStringList{QStringLiteral("--driver"), QStringLiteral("Inconnu")});
        QCOMPARE(r.code, 2);
        // An unknown driver name is rejected with 2, and the error text is expected to name the
        // fixed-width driver.
        QVERIFY2(r.erreurs.contains(QStringLiteral("Colonnes de largeur fixe")), qPrintable(r.erreurs));
        // The warning question unanswered: nothing written, nothing locked.
        r = LancerCli(base);
        QCOMPARE(r.code, 3);
        // The output directory must hold no file after the unanswered run.
        QCOMPARE(QDir(sortie.path()).entryList(QDir::Files), QStringList());
        QCOMPARE(Sqlite3(m_chemin, QStringLiteral("select count(*) from Facture where VerrouCompta = 'true'")), QStringLiteral("0"));
        // A dry run with no period that asks for both --ventes and --reglements is rejected with
        // 2.
        QCOMPARE(LancerCli({QStringLiteral("compta"), QStringLiteral("export"), m_chemin, QStringLiteral("--dry-run"),
                            QStringLiteral("--ventes"), QStringLiteral("--reglements")})
                     .code,
                 2);
    }

    // Exported with --yes: the files, the locks; a second run transfers nothing.
    void exporter()
    {
        QTemporaryDir sortie;
        const QStringList commande{QStringLiteral("--json"), QStringLiteral("--yes"), QStringLiteral("compta"), QStringLiteral("export"),
                                   m_chemin, QStringLiteral("--from"), QStringLiteral("2026-03-01"), QStringLiteral("--to"),
                                   QStringLiteral("2026-03-31"), QStringLiteral("--driver"),
                                   QStringLiteral("Colonnes séparées par des tabulations"), QStringLiteral("--sortie"), sortie.path()};
        ResultatCli r = LancerCli(commande);
        QVERIFY2(r.code == 0, qPrintable(r.erreurs));
        // Exactly one document, F00001, is transferred.
        QCOMPARE(r.json().value(QStringLiteral("documents")).toInt(), 1);
        const QString ventes = sortie.filePath(QStringLiteral("JournalVentes 01-03-26 au 31-03-26.txt"));
        QFile f(ventes);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Each line reads: journal, date as ddMMyy, account (CDURAND for the client, 706000 for
        // the sale), label, side, amount with a decimal comma, and piece. Every line ends with CR
        // LF.
        QCOMPARE(f.readAll(), QByteArray("VE\t020326\tCDURAND\tC00001 - Durand\tD\t500,00\tF00001\r\n"
                                         "VE\t020326\t706000\tCharpente\tC\t500,00\tF00001\r\n"));
        QCOMPARE(Sqlite3(m_chemin, QStringLiteral("select Numero from Facture where VerrouCompta = 'true'")), QStringLiteral("F00001"));
        // The last export date is set to the --to date, not to the current date.
        QCOMPARE(Sqlite3(m_chemin, QStringLiteral("select DateDernierExportCompta from ENTREPRISE")), QStringLiteral("2026-03-31"));

        QTemporaryDir sortie2;
        // The command is repeated with only its last argument, the output directory, replaced.
        // F00001 is now locked, so no file is written.
        r = LancerCli(commande.mid(0, commande.size() - 1) + QStringList{sortie2.path()});
        QVERIFY2(r.code == 0, qPrintable(r.erreurs));
        QCOMPARE(r.json().value(QStringLiteral("fichiers")).toArray().size(), 0);
        QCOMPARE(QDir(sortie2.path()).entryList(QDir::Files), QStringList());
    }

    // The same month through every shipped driver, everything asked for again (--tous):
    // the sales file compared byte for byte.
    void tousLesFormats_data()
    {
        QTest::addColumn<QString>("driver");
        QTest::addColumn<QString>("fichier");
        QTest::addColumn<QByteArray>("attendu");
        // The FEC valid-date column holds the day of the export, so the expected bytes are built
        // at run time.
        const QByteArray aujourdhui = QDate::currentDate().toString(QStringLiteral("yyyyMMdd")).toLatin1();
        // This format puts the account 411000 and the auxiliary CDURAND in separate columns. The
        // debit and credit columns are filled with 500,00 or left empty.
        QTest::newRow("points-virgules") << "Colonnes séparées par des points-virgules, avec en-tête"
                                         << "JournalVentes 01-03-26 au 31-03-26.csv"
                                         << QByteArray("Journal;Date;Piece;Compte;Auxiliaire;Libelle;Debit;Credit;Reference\r\n"
                                                       "VE;02/03/2026;F00001;411000;CDURAND;C00001 - Durand;500,00;;C00001\r\n"
                                                       "VE;02/03/2026;F00001;706000;;Charpente;;500,00;ARTICLE\r\n");
        QTest::newRow("tabulations") << "Colonnes séparées par des tabulations" << "JournalVentes 01-03-26 au 31-03-26.txt"
                                     << QByteArray("VE\t020326\tCDURAND\tC00001 - Durand\tD\t500,00\tF00001\r\n"
                                                   "VE\t020326\t706000\tCharpente\tC\t500,00\tF00001\r\n");
        // The amount is a sign and twelve digits in hundredths: 500 × 100 = 50000, padded to
        // +000000050000.
        QTest::newRow("largeur fixe") << "Colonnes de largeur fixe" << "JournalVentes 01-03-26 au 31-03-26.txt"
                                      << QByteArray("VE 020326CDURAND      F00001    C00001 - Durand               D+000000050000\r\n"
                                                    "VE 020326706000       F00001    Charpente                     C+000000050000\r\n");
        // Each FEC line carries entry number 1, dates as yyyyMMdd, both debit and credit as 0,00
        // or 500,00, and the export day as ValidDate.
        QTest::newRow("FEC") << "FEC - Fichier des écritures comptables" << "732829320FEC20260331.txt"
                             << QByteArray("JournalCode|JournalLib|EcritureNum|EcritureDate|CompteNum|CompteLib|CompAuxNum|CompAuxLib|"
                                           "PieceRef|PieceDate|EcritureLib|Debit|Credit|EcritureLet|DateLet|ValidDate|Montantdevise|Idevise\r\n"
                                           "VE|Ventes|1|20260302|411000|Client divers|CDURAND|Durand|F00001|20260302|C00001 - Durand|"
                                           "500,00|0,00|||" + aujourdhui + "||\r\n"
                                           "VE|Ventes|1|20260302|706000|Prestation de services|||F00001|20260302|Charpente|0,00|500,00|||"
                                           + aujourdhui + "||\r\n");
    }

    void tousLesFormats()
    {
        QFETCH(QString, driver);
        QFETCH(QString, fichier);
        QFETCH(QByteArray, attendu);
        QTemporaryDir sortie;
        // exporter has already locked F00001, so --tous is what brings it back into this export.
        const ResultatCli r = LancerCli({QStringLiteral("--yes"), QStringLiteral("compta"), QStringLiteral("export"), m_chemin,
                                         QStringLiteral("--from"), QStringLiteral("2026-03-01"), QStringLiteral("--to"),
                                         QStringLiteral("2026-03-31"), QStringLiteral("--tous"), QStringLiteral("--driver"), driver,
                                         QStringLiteral("--sortie"), sortie.path()});
        QVERIFY2(r.code == 0, qPrintable(r.erreurs));
        QFile f(sortie.filePath(fichier));
        // If the expected file is missing, the failure message lists the files that were actually
        // written.
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(QDir(sortie.path()).entryList().join(QLatin1Char(','))));
        QCOMPARE(f.readAll(), attendu);
    }

private:
    QTemporaryDir m_dir;
    QString m_chemin;
};

QTEST_GUILESS_MAIN(TstCliCompta)
#include "tst_cli_compta.moc"
