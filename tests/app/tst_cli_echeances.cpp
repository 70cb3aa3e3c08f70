/*
 * Exercises instalment schedules through the command-line program. It covers the schedule a draft
 * is given, settling and unsettling single instalments, closing an invoice by a settlement
 * difference or a dispute and reopening it, and setting out anew what is left to pay. Each slot
 * adds its own document to the one database built in initTestCase. The totals differ between
 * slots, so a validated invoice can be found by an SQL lookup on TotalHT. Results are checked
 * through the JSON the commands print, their exit codes, and direct sqlite3 queries on the file.
 */
#include "CliDeTest.h"
#include "Fixtures.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Turns a list of instalments into their amounts as text; QString::number prints 300.0 as "300",
// so expectations can be written as short string lists.
QStringList montants(const QJsonArray &echeances)
{
    QStringList t;
    for (const auto &e : echeances)
        t << QString::number(e.toObject().value(QStringLiteral("Montant")).toDouble());
    return t;
}

} // namespace

class TstCliEcheances : public QObject
{
    Q_OBJECT

private slots:
    // Creates the database and client C00001; its e-mail, telephone and bank name are what the
    // instalment records are expected to echo.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_chemin = m_dir.filePath(QStringLiteral("Echeances.qzm"));
        QCOMPARE(LancerCli({QStringLiteral("create"), m_chemin, QStringLiteral("--raison-sociale"), QStringLiteral("Echeances")}).code, 0);
        QCOMPARE(LancerCli({QStringLiteral("client"), QStringLiteral("add"), m_chemin, QStringLiteral("--json"), QStringLiteral("-")},
                     R"({"Nom": "Durand", "Email": "durand@example.fr", "Telephone": "0102030405", "NomBanque": "Banque Populaire"})")
                     .code,
                 0);
    }

    // The planned schedule is set as given, and refused unless it adds up to the amount to pay.
    void echeancierDeDepart()
    {
        // With TauxTVA 0, the amount to pay equals the 300 of the single line.
        const QString numero = ajouter(R"({"TypeFacture": 2, "Numero": "BR00001", "CodeClient": "C00001", "DateEmission": "2026-01-15",
                                           "DateValidite": "2026-02-14",
                                           "Lignes": [{"Libelle": "Pose", "PrixUnitaire": 300, "TauxTVA": 0}]})");
        const QStringList commande{QStringLiteral("document"), QStringLiteral("schedule"), m_chemin, numero, QStringLiteral("--json"),
                                   QStringLiteral("-")};
        // 100 + 100 + 99.99 = 299.99, one cent short of 300, so the schedule is refused with code
        // 2.
        ResultatCli r = LancerCli(commande, R"([{"DateEcheance": "2026-02-14", "Montant": 100},
                                       {"DateEcheance": "2026-03-14", "Montant": 100},
                                       {"DateEcheance": "2026-04-14", "Montant": 99.99}])");
        QCOMPARE(r.code, 2);
        QVERIFY2(r.erreurs.contains(QStringLiteral("il faut répartir la totalité")), qPrintable(r.erreurs));
        // An instalment without Montant, and one with TypeEcheance 4, are refused with the same
        // code.
        QCOMPARE(LancerCli(commande, R"([{"DateEcheance": "2026-02-14"}])").code, 2);
        QCOMPARE(LancerCli(commande, R"([{"DateEcheance": "2026-02-14", "Montant": 300, "TypeEcheance": 4}])").code, 2);
        // None of the refused attempts changed the stored schedule, which is still the single 300
        // instalment the add created.
        QCOMPARE(montants(initiales(numero)), QStringList{"300"});

        // The input may also be an object holding an Echeances array, and a date in day/month/year
        // form is read: 15/03/2026 is stored as 2026-03-15.
        r = LancerCli(commande, R"({"Echeances": [{"DateEcheance": "2026-02-14", "Montant": 100},
                                           {"DateEcheance": "15/03/2026", "Montant": 100},
                                           {"DateEcheance": "2026-04-14", "Montant": 100}]})");
        QVERIFY2(r.code == 0, qPrintable(r.erreurs));
        const QJsonArray echeances = initiales(numero);
        QCOMPARE(montants(echeances), (QStringList{"100", "100", "100"}));
        QCOMPARE(echeances[1].toObject().value(QStringLiteral("DateEcheance")).toString(), QStringLiteral("2026-03-15"));
        // Rows set this way get TypeEcheance 1, carry the document's Numero, and take Banque from
        // the client's NomBanque.
        QCOMPARE(echeances[1].toObject().value(QStringLiteral("TypeEcheance")).toInt(), 1);
        QCOMPARE(echeances[1].toObject().value(QStringLiteral("NumeroFacture")).toString(), numero);
        QCOMPARE(echeances[1].toObject().value(QStringLiteral("Banque")).toString(), QStringLiteral("Banque Populaire"));
        // The three rows replace the stored one.
        QCOMPARE(Sqlite3(m_chemin, QStringLiteral("select count(*) from ECHEANCE where NumeroFacture = '%1'").arg(numero)),
                 QStringLiteral("3"));
    }

    // A validated invoice settled through the command line, then unsettled.
    void reglerDeregler()
    {
        // Etat 2 is given at creation, so this document is settled below without a validate step;
        // its single line gives one 500 instalment.
        const QString numero = ajouter(R"({"TypeFacture": 2, "Etat": 2, "Numero": "F00001", "CodeClient": "C00001", "DateEmission": "2026-01-15",
                                           "DateValidite": "2026-02-14",
                                           "Lignes": [{"Libelle": "Charpente", "PrixUnitaire": 500, "TauxTVA": 0}]})");
        // Filtered by invoice and --type 4, the listing holds exactly the one 500 instalment.
        ResultatCli r = LancerCli({QStringLiteral("--json"), QStringLiteral("echeance"), QStringLiteral("list"), m_chemin, QStringLiteral("--facture"),
                          numero, QStringLiteral("--type"), QStringLiteral("4")});
        QVERIFY2(r.code == 0, qPrintable(r.erreurs));
        const QJsonArray liste = r.json().value(QStringLiteral("echeances")).toArray();
        QCOMPARE(liste.size(), 1);
        const QJsonObject e = liste[0].toObject();
        // Every field of the record, the client's e-mail and telephone included.
        for (const char *champ : {"Id", "REF_Facture", "REF_Devis", "REF_FactureAcompte", "REF_ModeReglement", "REF_Client",
                                  "REF_Bordereau", "TypeEcheance", "DateEcheance", "Montant", "EcheanceReglee", "DateReglement",
                                  "ClientNom", "NumeroFacture", "DateFacture", "ReglementMultiple", "ClientEmail", "ClientTelephone",
                                  "DateRelance", "NiveauRelance", "VerrouCompta", "Banque"})
            QVERIFY2(e.contains(QLatin1String(champ)), champ);
        QCOMPARE(e.value(QStringLiteral("ClientEmail")).toString(), QStringLiteral("durand@example.fr"));
        QCOMPARE(e.value(QStringLiteral("Montant")).toDouble(), 500.0);
        const QString id = QString::number(e.value(QStringLiteral("Id")).toInteger());

        // Settling returns both the instalment and its document: with the only instalment paid,
        // the document moves to Etat 4 and ResteAPayer drops to 0.
        r = LancerCli({QStringLiteral("--json"), QStringLiteral("echeance"), QStringLiteral("regler"), m_chemin, id, QStringLiteral("--date"),
                 QStringLiteral("2026-01-20")});
        QVERIFY2(r.code == 0, qPrintable(r.erreurs));
        QCOMPARE(r.json().value(QStringLiteral("echeance")).toObject().value(QStringLiteral("DateReglement")).toString(),
                 QStringLiteral("2026-01-20"));
        QCOMPARE(r.json().value(QStringLiteral("document")).toObject().value(QStringLiteral("Etat")).toInt(), 4);
        QCOMPARE(r.json().value(QStringLiteral("document")).toObject().value(QStringLiteral("ResteAPayer")).toDouble(), 0.0);
        // Settling an instalment that is already settled exits with 1, the code the test expects
        // wherever the instalment's state refuses the request.
        QCOMPARE(LancerCli({QStringLiteral("echeance"), QStringLiteral("regler"), m_chemin, id}).code, 1);

        // Settled instalments only, then unsettled ones only.
        r = LancerCli({QStringLiteral("--json"), QStringLiteral("echeance"), QStringLiteral("list"), m_chemin, QStringLiteral("--client"),
                 QStringLiteral("C00001"), QStringLiteral("--type"), QStringLiteral("36")});
        QCOMPARE(r.json().value(QStringLiteral("echeances")).toArray().size(), 1);

        // Unsettling puts the document back to Etat 2 and restores ResteAPayer to the full 500;
        // sqlite3 separates the columns with "|".
        r = LancerCli({QStringLiteral("echeance"), QStringLiteral("deregler"), m_chemin, id});
        QVERIFY2(r.code == 0, qPrintable(r.erreurs));
        QVERIFY(r.sortie.contains(QStringLiteral("état 2")));
        QCOMPARE(Sqlite3(m_chemin, QStringLiteral("select Etat, ResteAPayer from FACTURE where Numero = '%1'").arg(numero)),
                 QStringLiteral("2|500.0"));
        // A second unsettle has nothing to undo and exits with 1.
        QCOMPARE(LancerCli({QStringLiteral("echeance"), QStringLiteral("deregler"), m_chemin, id}).code, 1);

        // A locked instalment is refused with the reason.
        Sqlite3(m_chemin, QStringLiteral("update ECHEANCE set VerrouCompta = 'true' where Id = %1").arg(id));
        // VerrouCompta is written straight into the database as the text 'true'; the settle must
        // then fail, and EcheanceReglee must stay 'false'.
        r = LancerCli({QStringLiteral("echeance"), QStringLiteral("regler"), m_chemin, id});
        QCOMPARE(r.code, 1);
        QVERIFY(r.erreurs.contains(QStringLiteral("Impossible de modifier cette échéance, elle a été envoyée en compta.")));
        QCOMPARE(Sqlite3(m_chemin, QStringLiteral("select EcheanceReglee from ECHEANCE where Id = %1").arg(id)), QStringLiteral("false"));

        // An unknown instalment Id and an unreadable date are input errors, with exit code 2.
        QCOMPARE(LancerCli({QStringLiteral("echeance"), QStringLiteral("regler"), m_chemin, QStringLiteral("99999")}).code, 2);
        QCOMPARE(LancerCli({QStringLiteral("echeance"), QStringLiteral("regler"), m_chemin, id, QStringLiteral("--date"),
                      QStringLiteral("demain")})
                     .code,
                 2);
    }

    // The road of one invoice: its schedule set while a draft, validated, settled piece by
    // piece, closed, then reopened by unsettling one instalment.
    void facturePayeePieceAPiece()
    {
        // Three instalments of 300 are set while the document is still a draft; validation keeps
        // them, as the listing below shows.
        const QString brouillon = ajouter(R"({"TypeFacture": 2, "Numero": "BR00009", "CodeClient": "C00001",
                                              "DateEmission": "2026-01-15", "DateValidite": "2026-02-15",
                                              "Lignes": [{"Libelle": "Escalier", "PrixUnitaire": 900, "TauxTVA": 0}]})");
        ResultatCli r = LancerCli({QStringLiteral("document"), QStringLiteral("schedule"), m_chemin, brouillon, QStringLiteral("--json"),
                                   QStringLiteral("-")},
                                  R"([{"DateEcheance": "2026-02-15", "Montant": 300},
                                      {"DateEcheance": "2026-03-15", "Montant": 300},
                                      {"DateEcheance": "2026-04-15", "Montant": 300}])");
        QVERIFY2(r.code == 0, qPrintable(r.erreurs));
        r = LancerCli({QStringLiteral("--yes"), QStringLiteral("document"), QStringLiteral("validate"), m_chemin, brouillon});
        QVERIFY2(r.code == 0, qPrintable(r.erreurs));
        // The validated invoice's number is read from the database by its total, 900 being used by
        // no other document here, and all later commands use it instead of the draft's number.
        const QString numero = Sqlite3(m_chemin, QStringLiteral("select Numero from FACTURE where TotalHT = 900 and Etat = 2"));
        QVERIFY(!numero.isEmpty());

        r = LancerCli({QStringLiteral("--json"), QStringLiteral("echeance"), QStringLiteral("list"), m_chemin, QStringLiteral("--facture"),
                       numero, QStringLiteral("--type"), QStringLiteral("4")});
        const QJsonArray dues = r.json().value(QStringLiteral("echeances")).toArray();
        QCOMPARE(montants(dues), (QStringList{"300", "300", "300"}));
        // Each settle reply shows the running state: 900 − 300 leaves 600, then 300 is left, and
        // only the last payment moves Etat to 4 with 0 left.
        QStringList etats;
        for (const auto &e : dues) {
            r = LancerCli({QStringLiteral("--json"), QStringLiteral("echeance"), QStringLiteral("regler"), m_chemin,
                           QString::number(e.toObject().value(QStringLiteral("Id")).toInteger())});
            QVERIFY2(r.code == 0, qPrintable(r.erreurs));
            const QJsonObject document = r.json().value(QStringLiteral("document")).toObject();
            etats << QStringLiteral("%1|%2").arg(document.value(QStringLiteral("Etat")).toInt()).arg(
                         document.value(QStringLiteral("ResteAPayer")).toDouble());
        }
        QCOMPARE(etats, (QStringList{"2|600", "2|300", "4|0"}));
        // Nothing is left to close by a dispute.
        QCOMPARE(LancerCli({QStringLiteral("echeance"), QStringLiteral("litige"), m_chemin, numero}).code, 1);
        // Unsettling the middle instalment reopens the invoice: Etat goes back to 2, with its 300
        // owed again.
        r = LancerCli({QStringLiteral("--json"), QStringLiteral("echeance"), QStringLiteral("deregler"), m_chemin,
                       QString::number(dues[1].toObject().value(QStringLiteral("Id")).toInteger())});
        QCOMPARE(r.json().value(QStringLiteral("document")).toObject().value(QStringLiteral("Etat")).toInt(), 2);
        QCOMPARE(r.json().value(QStringLiteral("document")).toObject().value(QStringLiteral("ResteAPayer")).toDouble(), 300.0);
    }

    // An invoice closed by a settlement difference (one instalment paid short), then by a
    // dispute, each taken away again; the refusals say why.
    void clotureParEcartEtParLitige()
    {
        // 1200 in three instalments of 400; the ecart, litige and rouvrir subcommands go through
        // the echeance helper, which prefixes --json.
        const QString brouillon = ajouter(R"({"TypeFacture": 2, "Numero": "BR00010", "CodeClient": "C00001",
                                              "DateEmission": "2026-01-15", "DateValidite": "2026-02-15",
                                              "Lignes": [{"Libelle": "Parquet", "PrixUnitaire": 1200, "TauxTVA": 0}]})");
        QCOMPARE(LancerCli({QStringLiteral("document"), QStringLiteral("schedule"), m_chemin, brouillon, QStringLiteral("--json"),
                            QStringLiteral("-")},
                           R"([{"DateEcheance": "2026-02-15", "Montant": 400},
                               {"DateEcheance": "2026-03-15", "Montant": 400},
                               {"DateEcheance": "2026-04-15", "Montant": 400}])")
                     .code,
                 0);
        const auto echeance = [this](const QStringList &arguments) {
            return LancerCli(QStringList{QStringLiteral("--json"), QStringLiteral("echeance")} + arguments);
        };
        QCOMPARE(echeance({QStringLiteral("ecart"), m_chemin, brouillon}).code, 1); // a draft
        QCOMPARE(LancerCli({QStringLiteral("--yes"), QStringLiteral("document"), QStringLiteral("validate"), m_chemin, brouillon}).code, 0);
        const QString numero = Sqlite3(m_chemin, QStringLiteral("select Numero from FACTURE where TotalHT = 1200 and Etat = 2"));
        QVERIFY(!numero.isEmpty());
        // Summarises the listing as type:amount, with R added for settled rows, so a whole
        // schedule can be compared as one list.
        const auto dues = [&] {
            const ResultatCli r = echeance({QStringLiteral("list"), m_chemin, QStringLiteral("--facture"), numero, QStringLiteral("--type"),
                                            QStringLiteral("28")});
            QStringList t;
            for (const auto &v : r.json().value(QStringLiteral("echeances")).toArray()) {
                const QJsonObject e = v.toObject();
                t << QStringLiteral("%1:%2%3")
                         .arg(e.value(QStringLiteral("TypeEcheance")).toInt())
                         .arg(e.value(QStringLiteral("Montant")).toDouble())
                         .arg(e.value(QStringLiteral("EcheanceReglee")).toBool() ? QStringLiteral("R") : QString());
            }
            return t;
        };
        // Lists again on each call, so a rank always points at the current rows after ecart or
        // rouvrir have changed them.
        const auto id = [&](int rang) {
            const ResultatCli r = echeance({QStringLiteral("list"), m_chemin, QStringLiteral("--facture"), numero, QStringLiteral("--type"),
                                            QStringLiteral("28")});
            return QString::number(r.json().value(QStringLiteral("echeances")).toArray()[rang].toObject().value(QStringLiteral("Id")).toInteger());
        };
        // Before anything is settled, ecart is expected to refuse with 1.
        QCOMPARE(echeance({QStringLiteral("ecart"), m_chemin, numero}).code, 1); // nothing left to spread
        QCOMPARE(echeance({QStringLiteral("regler"), m_chemin, id(0)}).code, 0);

        // The second instalment is paid 350: the 50 left become the difference.
        QCOMPARE(echeance({QStringLiteral("ecart"), m_chemin, numero, QStringLiteral("--echeance"), id(1)}).code, 2);
        // Without --montant, as on the line above, the call is an input error with code 2; on the
        // first instalment, which is already settled, it is refused with 1.
        QCOMPARE(echeance({QStringLiteral("ecart"), m_chemin, numero, QStringLiteral("--echeance"), id(0), QStringLiteral("--montant"),
                           QStringLiteral("350")})
                     .code,
                 1); // a settled instalment
        // A comma decimal, 350,00, is accepted. The 400 instalment becomes 350, and the missing 50
        // becomes a new row of TypeEcheance 8, which the reply returns.
        ResultatCli r = echeance({QStringLiteral("ecart"), m_chemin, numero, QStringLiteral("--echeance"), id(1), QStringLiteral("--montant"),
                                  QStringLiteral("350,00")});
        QVERIFY2(r.code == 0, qPrintable(r.erreurs));
        QCOMPARE(r.json().value(QStringLiteral("echeance")).toObject().value(QStringLiteral("TypeEcheance")).toInt(), 8);
        QCOMPARE(dues(), (QStringList{"4:400R", "4:350", "4:400", "8:50"}));
        QCOMPARE(echeance({QStringLiteral("litige"), m_chemin, numero}).code, 1); // already closed

        // Taken away, the instalments due are spread again over the whole amount.
        QCOMPARE(echeance({QStringLiteral("rouvrir"), m_chemin, numero}).code, 0);
        // After rouvrir the 50 row is gone and the two unsettled rows total 800 again, here 350 +
        // 25 and 400 + 25; a second rouvrir finds nothing to undo and exits with 1.
        QCOMPARE(dues(), (QStringList{"4:400R", "4:375", "4:425"}));
        QCOMPARE(echeance({QStringLiteral("rouvrir"), m_chemin, numero}).code, 1);

        // A dispute: what is not settled goes, the rest is settled as lost; the invoice is closed.
        r = echeance({QStringLiteral("litige"), m_chemin, numero});
        QVERIFY2(r.code == 0, qPrintable(r.erreurs));
        QCOMPARE(r.json().value(QStringLiteral("document")).toObject().value(QStringLiteral("Etat")).toInt(), 4);
        QCOMPARE(dues(), (QStringList{"4:400R", "16:800R"}));
        // Reopening after the dispute leaves one unsettled 800 instalment instead of the earlier
        // 375 and 425, and ResteAPayer is 800 again.
        r = echeance({QStringLiteral("rouvrir"), m_chemin, numero});
        QCOMPARE(r.json().value(QStringLiteral("document")).toObject().value(QStringLiteral("Etat")).toInt(), 2);
        QCOMPARE(r.json().value(QStringLiteral("document")).toObject().value(QStringLiteral("ResteAPayer")).toDouble(), 800.0);
        QCOMPARE(dues(), (QStringList{"4:400R", "4:800"}));
    }

    // What is left to pay on a validated invoice set out anew; settled instalments stay.
    void reechelonnement()
    {
        // 600 split into two instalments of 300.
        const QString brouillon = ajouter(R"({"TypeFacture": 2, "Numero": "BR00011", "CodeClient": "C00001",
                                              "DateEmission": "2026-01-15", "DateValidite": "2026-02-15",
                                              "Lignes": [{"Libelle": "Terrasse", "PrixUnitaire": 600, "TauxTVA": 0}]})");
        QCOMPARE(LancerCli({QStringLiteral("document"), QStringLiteral("schedule"), m_chemin, brouillon, QStringLiteral("--json"),
                            QStringLiteral("-")},
                           R"([{"DateEcheance": "2026-02-15", "Montant": 300}, {"DateEcheance": "2026-03-15", "Montant": 300}])")
                     .code,
                 0);
        // The "-" after the invoice number makes reechelonner read the new plan from standard
        // input. The same 100 + 200 plan is refused for the draft with 1, and accepted once the
        // invoice is validated and one instalment is paid.
        const QStringList commande{QStringLiteral("--json"), QStringLiteral("echeance"), QStringLiteral("reechelonner"), m_chemin};
        const QByteArray plan = R"([{"DateEcheance": "2026-05-01", "Montant": 100}, {"DateEcheance": "2026-06-01", "Montant": 200}])";
        QCOMPARE(LancerCli(commande + QStringList{brouillon, QStringLiteral("-")}, plan).code, 1); // a draft
        QCOMPARE(LancerCli({QStringLiteral("--yes"), QStringLiteral("document"), QStringLiteral("validate"), m_chemin, brouillon}).code, 0);
        const QString numero = Sqlite3(m_chemin, QStringLiteral("select Numero from FACTURE where TotalHT = 600 and Etat = 2"));
        const auto dues = [&] {
            const ResultatCli r = LancerCli({QStringLiteral("--json"), QStringLiteral("echeance"), QStringLiteral("list"), m_chemin,
                                             QStringLiteral("--facture"), numero, QStringLiteral("--type"), QStringLiteral("4")});
            return r.json().value(QStringLiteral("echeances")).toArray();
        };
        // Settling the first instalment leaves 300 to set out.
        const QString premiere = QString::number(dues()[0].toObject().value(QStringLiteral("Id")).toInteger());
        QCOMPARE(LancerCli({QStringLiteral("echeance"), QStringLiteral("regler"), m_chemin, premiere}).code, 0);

        // 250 does not cover the 300 left, so the plan is refused, the message gives the remaining
        // amount with a comma decimal, and the instalments stay as they were.
        ResultatCli r = LancerCli(commande + QStringList{numero, QStringLiteral("-")}, R"([{"DateEcheance": "2026-05-01", "Montant": 250}])");
        QCOMPARE(r.code, 2);
        QVERIFY2(r.erreurs.contains(QStringLiteral("il reste 300,00 à échelonner")), qPrintable(r.erreurs));
        QCOMPARE(montants(dues()), (QStringList{"300", "300"}));

        // The settled 300 stays first and is still settled; the two plan rows follow with the
        // given dates and TypeEcheance 4.
        r = LancerCli(commande + QStringList{numero, QStringLiteral("-")}, plan);
        QVERIFY2(r.code == 0, qPrintable(r.erreurs));
        const QJsonArray apres = dues();
        QCOMPARE(montants(apres), (QStringList{"300", "100", "200"}));
        QVERIFY(apres[0].toObject().value(QStringLiteral("EcheanceReglee")).toBool());
        QCOMPARE(apres[2].toObject().value(QStringLiteral("DateEcheance")).toString(), QStringLiteral("2026-06-01"));
        QCOMPARE(apres[2].toObject().value(QStringLiteral("TypeEcheance")).toInt(), 4);
    }

private:
    // Adds a document from JSON and returns its Numero. A failed add is only logged, so a bad
    // fixture shows up later as a failing command on the returned text.
    QString ajouter(const char *document)
    {
        const ResultatCli r =
            LancerCli({QStringLiteral("document"), QStringLiteral("add"), m_chemin, QStringLiteral("--json"), QStringLiteral("-")}, document);
        if (r.code != 0)
            qWarning() << r.erreurs;
        return r.json().value(QStringLiteral("Numero")).toString();
    }

    // Reads the schedule stored when the document was set up, which is the Initiales array under
    // Echeances in the output of show; show here takes the Numero rather than --id.
    QJsonArray initiales(const QString &numero)
    {
        const QJsonObject d = LancerCli({QStringLiteral("document"), QStringLiteral("show"), m_chemin, numero}).json();
        return d.value(QStringLiteral("Echeances")).toObject().value(QStringLiteral("Initiales")).toArray();
    }

    // Deleted with its contents when the test object is destroyed; every slot shares the database
    // at m_chemin, so their documents accumulate.
    QTemporaryDir m_dir;
    QString m_chemin;
};

// Runs the slots in declaration order without a GUI application.
QTEST_GUILESS_MAIN(TstCliEcheances)
#include "tst_cli_echeances.moc"
