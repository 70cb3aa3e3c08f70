/*
 * Checks the demo-dossier generator in-process and through the CLI. dossierCoherent builds one
 * dossier and recomputes every document against its stored totals. It also checks number
 * sequences, that the expected kinds of documents and lines occur, and that identifiers carry
 * valid check digits. memeGraineMemeDossier compares table digests across seeds. Tests that open a
 * dossier through CreerDossierDemo leave it connected for their checks and disconnect at the end.
 * The test clock is set to 2025-07-01 for the whole case and cleared afterwards.
 */
#include "CliDeTest.h"
#include "CoherenceDeTest.h"
#include "Fixtures.h"

#include "app/Demo.h"
#include "app/Initialisation.h"
#include "common/Horloge.h"
#include "company/Client.h"
#include "company/Entreprise.h"
#include "company/ListesReference.h"
#include "documents/Facture.h"
#include "payments/IdentifiantsBancaires.h"
#include "storage/DataMod.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <map>
#include <set>

namespace {

// The last day of the demo period, one day before the test clock.
const QDate Fin(2025, 6, 30);

// A small dossier of 25 clients and 40 articles over two years ending on Fin. Only the seed and
// the document count vary.
OptionsDemo petiteDemo(quint64 graine, int documents)
{
    OptionsDemo o;
    o.clients = 25;
    o.articles = 40;
    o.documents = documents;
    o.annees = 2;
    o.graine = graine;
    o.fin = Fin;
    return o;
}

// The business tables as they are stored, row by row, in one digest.
QByteArray empreinte()
{
    // Each table's name goes into the digest before its rows. Each value is followed by the 0x1f
    // byte and each row by 0x1e, so values cannot run together across boundaries.
    QCryptographicHash h(QCryptographicHash::Sha256);
    for (const char *table : {"ENTREPRISE", "ENTREPRISE2", "TVA", "MODE_REGLEMENT", "POSTE_COMPTABLE", "BANQUE", "CLIENT",
                              "ARTICLE", "FACTURE", "LIGNE_FACTURE", "ECHEANCE"}) {
        // Rows are read in Id order, so the same contents always give the same digest.
        QSqlQuery q = DataMod().OuvrirRequete(ClauseSQL(QStringLiteral("select * from %1 order by Id").arg(QLatin1String(table))));
        h.addData(QByteArray(table));
        while (q.next()) {
            const QSqlRecord r = q.record();
            for (int i = 0; i < r.count(); ++i)
                h.addData(r.value(i).toString().toUtf8() + '\x1f');
            h.addData(QByteArray("\x1e"));
        }
    }
    return h.result().toHex();
}

// Returns the first column of every row, in the query's order.
QStringList textes(const char *requete)
{
    QStringList t;
    QSqlQuery q = DataMod().OuvrirRequete(ClauseSQL(requete));
    while (q.next())
        t << q.value(0).toString();
    return t;
}

// For single-value counts; the result is read as an integer.
int nombre(const char *requete)
{
    return DataMod().ValeurUnique(ClauseSQL(requete)).toInt();
}

// Numbers of one family in number order: prefix + 1, 2, 3… with no gap, the counter at the last.
void verifierSuite(const QStringList &numeros, const QString &prefixe, const QString &compteur)
{
    // The width is taken from each number itself. For example, with prefix "F", "F00003" at
    // position 2 must equal "F" + 3 padded to 5 digits. Sorting by Numero as text works only
    // because the numbers share one width.
    QVERIFY2(!numeros.isEmpty(), qPrintable(prefixe));
    for (int i = 0; i < numeros.size(); ++i) {
        const QString attendu = prefixe + QStringLiteral("%1").arg(i + 1, numeros[i].size() - prefixe.size(), 10, QChar('0'));
        QCOMPARE(numeros[i], attendu);
    }
    // The stored counter must equal the last number in the family.
    QCOMPARE(compteur, numeros.back());
}

// Making a dossier takes longer than the other commands.
ResultatCli cli(const QStringList &arguments)
{
    // 120000 ms is given as the timeout for the command.
    return Lancer(QStringLiteral(QUILLET_CLI), arguments, {}, {}, 120000);
}

} // namespace

class TstDemo : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Fixes today at 2025-07-01 so that dates derived from the clock do not depend on when the
        // test runs.
        InitialiserCoeur();
        DefinirAujourdhui(QDate(2025, 7, 1));
    }

    // A null date clears the fixed day.
    void cleanupTestCase() { DefinirAujourdhui(QDate()); }

    // One dossier, every document checked against what the program computes of it.
    void dossierCoherent()
    {
        MessagesDeTest messages;
        QTemporaryDir dir;
        BilanDemo bilan;
        QString erreur;
        // Seed 7 with 260 documents. On failure the generator's error text is shown.
        QVERIFY2(CreerDossierDemo(dir.filePath(QStringLiteral("Demo.qzm")), petiteDemo(7, 260), bilan, erreur), qPrintable(erreur));
        // No operation refused or failed on the way.
        QVERIFY2(bilan.incidents.isEmpty(), qPrintable(bilan.incidents.join(QChar('\n'))));
        QCOMPARE(bilan.documents, 260);
        QCOMPARE(bilan.clients, 25);
        QCOMPARE(bilan.articles, 40);
        QCOMPARE(Aujourdhui(), QDate(2025, 7, 1)); // the clock is given back

        // The stored totals are what a fresh computation with the lines gives.
        int soldees = 0;
        // Each invoice is reloaded with its lines and instalments and recomputed. Every stored
        // total must match the fresh computation.
        for (auto &f : ChargerFactures(ClauseSQL("select * from FACTURE order by Id"))) {
            const RDataFacture stocke = f->Data;
            f->RecupererLignesFacture();
            f->RecupererEcheances();
            f->CalculerTotal(true);
            const QByteArray quoi = (stocke.Numero + QStringLiteral(" (type %1, état %2)").arg(stocke.TypeFacture).arg(stocke.Etat)).toUtf8();
            QVERIFY2(!f->LignesFacture.empty(), quoi.constData());
            QVERIFY2(f->Data.TotalBrut == stocke.TotalBrut, quoi.constData());
            QVERIFY2(f->Data.TotalHT == stocke.TotalHT, quoi.constData());
            QVERIFY2(f->Data.TotalTVA == stocke.TotalTVA, quoi.constData());
            QVERIFY2(f->Data.RemiseArticle == stocke.RemiseArticle, quoi.constData());
            // Quotes have no amount left to pay or payment state to compare.
            if (stocke.TypeFacture == TypeDevis)
                continue;
            QVERIFY2(f->Data.ResteAPayer == stocke.ResteAPayer, quoi.constData());
            QVERIFY2(f->Data.Etat == stocke.Etat, quoi.constData());
            // A settled document: its settled instalments pay exactly what was due.
            if (stocke.Etat == EtatRegle) {
                ++soldees;
                Currency regle;
                // Every normal instalment of a settled document must be settled, with a date, and
                // their amounts add up to the net to pay.
                for (const auto &e : f->EcheancesNormales) {
                    QVERIFY2(e->Data.EcheanceReglee, quoi.constData());
                    QVERIFY2(!e->Data.DateReglement.isZero(), quoi.constData());
                    regle += e->Data.Montant;
                }
                // The error instalment is counted only when it is itself settled.
                if (f->EcheanceErreur && f->EcheanceErreur->Data.EcheanceReglee)
                    regle += f->EcheanceErreur->Data.Montant;
                QVERIFY2(!f->EcheancesNormales.empty(), quoi.constData());
                QVERIFY2(regle == f->Data.NetAPayer, (quoi + " réglé " + regle.toSqlText().toUtf8() + " dû " + f->Data.NetAPayer.toSqlText().toUtf8()).constData());
                // What remains is either zero or the deposit amount.
                QVERIFY2(f->Data.ResteAPayer.isZero() || f->Data.ResteAPayer == f->CalculerAcompte(), quoi.constData());
            }
        }
        // The check has weight only if many settled documents were generated.
        QVERIFY(soldees > 50);
        // The whole dossier holds together as the program checks it.
        QVERIFY_DOSSIER_COHERENT();

        // Numbers without gaps in each family, the counters at the last one.
        const RDataParamEntreprise &e = Entreprise().Data;
        // Quotes are type 1 with prefix "D". Invoices and deposit invoices are types 2 and 4
        // outside draft state 1, with prefix "F". Credit notes are types 8 and 16, with prefix
        // "AV".
        verifierSuite(textes("select Numero from FACTURE where TypeFacture = 1 order by Numero"), QStringLiteral("D"), e.DernierNumDevis);
        verifierSuite(textes("select Numero from FACTURE where TypeFacture in (2, 4) and Etat <> 1 order by Numero"), QStringLiteral("F"),
                      e.DernierNumFacture);
        verifierSuite(textes("select Numero from FACTURE where TypeFacture in (8, 16) order by Numero"), QStringLiteral("AV"),
                      e.DernierNumAvoir);
        // Drafts are outside the numbered sequence: they only need distinct numbers starting with
        // "BR".
        const QStringList brouillons = textes("select Numero from FACTURE where TypeFacture = 2 and Etat = 1");
        QCOMPARE(QSet<QString>(brouillons.cbegin(), brouillons.cend()).size(), brouillons.size());
        for (const QString &n : brouillons)
            QVERIFY(n.startsWith(QStringLiteral("BR")));
        // Invoice numbers follow the issue dates.
        QCOMPARE(nombre("select count(*) from FACTURE a, FACTURE b where a.TypeFacture in (2, 4) and b.TypeFacture in (2, 4) "
                        "and a.Etat <> 1 and b.Etat <> 1 and a.Numero < b.Numero and a.DateEmission > b.DateEmission"),
                 0);

        // Every road of a document is there.
        QVERIFY(nombre("select count(*) from FACTURE where TypeFacture = 1 and Etat = 1") > 0);  // quotes in progress
        QVERIFY(nombre("select count(*) from FACTURE where TypeFacture = 1 and Etat = 4") > 0);  // invoiced
        QVERIFY(nombre("select count(*) from FACTURE where TypeFacture = 1 and Etat = 8") > 0);  // refused
        QVERIFY(nombre("select count(*) from FACTURE where TypeFacture = 4") > 0);               // deposit invoices
        QVERIFY(nombre("select count(*) from FACTURE where TypeFacture = 8") > 0);               // credit notes
        QVERIFY(nombre("select count(*) from FACTURE where TypeFacture = 2 and Etat = 1") > 0);  // drafts
        QVERIFY(nombre("select count(*) from FACTURE where TypeFacture = 2 and Etat = 2 and DateValidite < '2025-06-30'") > 0); // late
        QVERIFY(nombre("select count(*) from FACTURE f where TypeFacture = 2 and Etat = 2 and exists (select 1 from ECHEANCE e "
                       "where e.REF_Facture = f.Id and e.TypeEcheance = 4 and e.EcheanceReglee = 'true')") > 0); // partly settled
        QVERIFY(nombre("select count(*) from LIGNE_FACTURE where TypeLigne = 5") > 0);   // comments
        QVERIFY(nombre("select count(*) from LIGNE_FACTURE where TypeLigne > 9") > 0);   // categories
        QVERIFY(nombre("select count(*) from LIGNE_FACTURE where Remise > 0") > 0);      // line discounts
        QVERIFY(nombre("select count(*) from FACTURE where RemiseMontant > 0") > 0);     // document discounts
        QVERIFY(nombre("select count(*) from FACTURE where FraisPort > 0") > 0);         // shipping
        // Lines below TypeLigne 5 must use at least three VAT rates.
        QVERIFY(nombre("select count(distinct TauxTVA) from LIGNE_FACTURE where TypeLigne < 5") >= 3);
        QVERIFY(nombre("select count(*) from CLIENT where SepaIdentifiant <> ''") > 0);  // mandates

        // The identifiers carry their check digits.
        QCOMPARE(e.Siret.size(), 14);
        QVERIFY(LuhnValide(e.Siret));
        QVERIFY(LuhnValide(e.Siret.left(9)));
        QCOMPARE(e.NumTVAIntra, NumeroTVAIntraDepuisSiren(e.Siret.left(9)));
        QVERIFY(ControlerRIB(e.RIB));
        QVERIFY(IBANValide(e.IBAN));
        // The demo dossier holds exactly one bank.
        QCOMPARE(ListeBanque().size(), size_t(1));
        for (const auto &c : RecupererClients()) {
            // Every client has a name, a 5-character postal code and a town. A client with a RIB
            // must also have a valid RIB and IBAN.
            QVERIFY(!c->Data.Nom.isEmpty() && c->Data.CodePostal.size() == 5 && !c->Data.Ville.isEmpty());
            if (!c->Data.RIB.isEmpty()) {
                QVERIFY2(ControlerRIB(c->Data.RIB), qPrintable(c->Data.RIB));
                QVERIFY2(IBANValide(c->Data.IBAN), qPrintable(c->Data.IBAN));
            }
        }
        // Releases the dossier opened by CreerDossierDemo before the next test.
        DataMod().Deconnecter();
    }

    void identifiants()
    {
        // The RIB key is the one the program checks; known values for the IBAN, VAT number and SIRET.
        for (const char *compte : {"00012345678", "99999999999", "00000000000"}) {
            // The key from CleRIB must pass ControlerRIB once joined, and the IBAN built from the
            // same parts must be valid. This holds for all-zero and all-nine account numbers too.
            const QString cle = CleRIB(QStringLiteral("30004"), QStringLiteral("00817"), QLatin1String(compte));
            QVERIFY(ControlerRIB(JoindreRIB(QStringLiteral("30004"), QStringLiteral("00817"), QLatin1String(compte), cle)));
            QVERIFY(IBANValide(IBANDepuisRIB(QStringLiteral("30004"), QStringLiteral("00817"), QLatin1String(compte), cle)));
        }
        QVERIFY(IBANValide(QStringLiteral("FR14 2004 1010 0505 0001 3M02 606")));
        // The same IBAN with other check digits must fail.
        QVERIFY(!IBANValide(QStringLiteral("FR15 2004 1010 0505 0001 3M02 606")));
        QCOMPARE(NumeroTVAIntraDepuisSiren(QStringLiteral("404833048")), QStringLiteral("FR83404833048"));
        QVERIFY(LuhnValide(QStringLiteral("73282932000074")));
        // Changing the last digit must break the Luhn check.
        QVERIFY(!LuhnValide(QStringLiteral("73282932000075")));
        for (quint64 graine : {0ULL, 1ULL, 2ULL, 99ULL}) {
            // Generated SIRETs pass the Luhn check whole and on their first nine digits, for each
            // seed tried.
            const QString siret = SiretDemo(graine);
            QVERIFY(LuhnValide(siret) && LuhnValide(siret.left(9)));
        }
    }

    // The same seed and options give the same dossier, another seed another one.
    void memeGraineMemeDossier()
    {
        MessagesDeTest messages;
        QTemporaryDir dir;
        QByteArray empreintes[3];
        // The first two runs share a seed and must match; the third uses another seed and must
        // differ.
        const quint64 graines[3] = {11, 11, 12};
        for (int i = 0; i < 3; ++i) {
            BilanDemo bilan;
            QString erreur;
            QVERIFY2(CreerDossierDemo(dir.filePath(QStringLiteral("D%1.qzm").arg(i)), petiteDemo(graines[i], 60), bilan, erreur),
                     qPrintable(erreur));
            QCOMPARE(bilan.documents, 60);
            // The digest is taken while the new dossier is still connected, then the connection is
            // closed before the next run.
            empreintes[i] = empreinte();
            DataMod().Deconnecter();
        }
        QCOMPARE(empreintes[0], empreintes[1]);
        QVERIFY(empreintes[0] != empreintes[2]);
    }

    void ligneDeCommande()
    {
        QTemporaryDir dir;
        const QString chemin = dir.filePath(QStringLiteral("Cli.qzm"));
        // The options fix the size, the seed and the end date so the document count can be checked
        // exactly.
        ResultatCli r = cli({QStringLiteral("--json"), QStringLiteral("demo"), chemin, QStringLiteral("--clients"), QStringLiteral("5"),
                          QStringLiteral("--articles"), QStringLiteral("20"), QStringLiteral("--documents"), QStringLiteral("25"),
                          QStringLiteral("--years"), QStringLiteral("1"), QStringLiteral("--seed"), QStringLiteral("3"),
                          QStringLiteral("--date"), QStringLiteral("2025-06-30")});
        QVERIFY2(r.code == 0, qPrintable(r.erreurs));
        const QJsonObject o = QJsonDocument::fromJson(r.sortie.toUtf8()).object();
        QCOMPARE(o.value(QStringLiteral("documents")).toInt(), 25);
        QCOMPARE(o.value(QStringLiteral("clients")).toInt(), 5);
        // The database holds the 25 documents the command reported.
        QCOMPARE(Sqlite3(chemin, QStringLiteral("select count(*) from FACTURE")), QStringLiteral("25"));

        // An existing file is never overwritten; bad options are usage errors.
        r = cli({QStringLiteral("demo"), chemin});
        QCOMPARE(r.code, 2);
        QVERIFY(r.erreurs.contains(QStringLiteral("existe déjà")));
        const QString autre = dir.filePath(QStringLiteral("Autre.qzm"));
        // A zero count, a count that is not a number, a date in another format and an unknown
        // option are each a usage error.
        for (const QStringList &options : {QStringList{QStringLiteral("--clients"), QStringLiteral("0")},
                                           QStringList{QStringLiteral("--documents"), QStringLiteral("beaucoup")},
                                           QStringList{QStringLiteral("--date"), QStringLiteral("30/06/2025")},
                                           QStringList{QStringLiteral("--couleur"), QStringLiteral("bleu")}}) {
            r = cli(QStringList{QStringLiteral("demo"), autre} + options);
            QCOMPARE(r.code, 2);
            QVERIFY(!r.erreurs.isEmpty());
        }
        // No failed run leaves a file behind.
        QVERIFY(!QFile::exists(autre));
    }
};

QTEST_MAIN(TstDemo)
#include "tst_demo.moc"
