/*
 * Runs the command-line tool and checks a dossier's company record: what creation fills in, edits
 * given as key=value pairs in French notation, the next numbers, the default lists, refused edits,
 * independence from the system locale, and the refusal of an older dossier. Each test makes its
 * own dossier in a QTemporaryDir, so no state is shared between tests. State is read back through
 * the JSON of "company show". The refusal test compares that JSON text before and after the
 * command to prove that nothing was written.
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

// Forwards the arguments unchanged to LancerCli; the result carries the exit code, the standard
// output (sortie) and the error text (erreurs).
ResultatCli cli(const QStringList &arguments)
{
    return LancerCli(arguments);
}

// Reads the result's output as a JSON object, so it is only meaningful for commands run with
// --json.
QJsonObject json(const ResultatCli &r)
{
    return r.json();
}

} // namespace

class TstCliEntreprise : public QObject
{
    Q_OBJECT

private slots:
    void creerAfficherModifier()
    {
        QTemporaryDir dir;
        const QString chemin = dir.filePath(QStringLiteral("Atelier.qzm"));
        // Both option forms are used, "--ville NANTES" and "--code-postal=44000", so creation must
        // accept a separate value and an attached one.
        ResultatCli r = cli({QStringLiteral("create"), chemin, QStringLiteral("--raison-sociale"), QStringLiteral("L'Atelier du Bois"),
                          QStringLiteral("--siret"), QStringLiteral("12345678900012"), QStringLiteral("--code-postal=44000"),
                          QStringLiteral("--ville"), QStringLiteral("NANTES")});
        // QVERIFY2 prints the error text on failure, which shows why the tool refused.
        QVERIFY2(r.code == 0, qPrintable(r.erreurs));

        // --json comes before the command name, as an option for the whole run.
        r = cli({QStringLiteral("--json"), QStringLiteral("company"), QStringLiteral("show"), chemin});
        QCOMPARE(r.code, 0);
        QJsonObject o = json(r);
        QCOMPARE(o.value(QStringLiteral("RaisonSociale")).toString(), QStringLiteral("L'Atelier du Bois"));
        QCOMPARE(o.value(QStringLiteral("Siret")).toString(), QStringLiteral("12345678900012"));
        // The VAT number follows the SIREN with its key: (12 + 3 × (123456789 mod 97)) mod 97 = 32.
        QCOMPARE(o.value(QStringLiteral("NumTVAIntra")).toString(), QStringLiteral("FR32123456789"));
        // Defaults set at creation that the arguments never named: the euro sign, liable to VAT,
        // and a length of 8.
        QCOMPARE(o.value(QStringLiteral("Devise")).toString(), QStringLiteral("€"));
        QCOMPARE(o.value(QStringLiteral("AssujettiTVA")).toBool(), true);
        QCOMPARE(o.value(QStringLiteral("LongeurMaxPosteComptableClient")).toInt(), 8);
        // The password is masked in the output rather than shown.
        QCOMPARE(o.value(QStringLiteral("MotDePasse")).toString(), QStringLiteral("********"));
        QVERIFY(o.value(QStringLiteral("TexteMailFacture")).toString().startsWith(QStringLiteral("Bonjour @Client")));

        // Each value is typed as a French user would: a space between thousands, a comma for
        // decimals, a duration in words, a DD/MM/YYYY date and a slash inside a number.
        r = cli({QStringLiteral("company"), QStringLiteral("set"), chemin, QStringLiteral("MontantCapital=1 500,50"),
                 QStringLiteral("CalculTVA=1"), QStringLiteral("DureeExercice=36 mois"),
                 QStringLiteral("PeriodeExerciceDebut=01/07/2026"), QStringLiteral("DernierNumFacture=F2026/0041")});
        QVERIFY2(r.code == 0, qPrintable(r.erreurs));
        o = json(cli({QStringLiteral("--json"), QStringLiteral("company"), QStringLiteral("show"), chemin}));
        // "1 500,50" is read as 1500.5: the space groups thousands and the comma is the decimal
        // mark.
        QCOMPARE(o.value(QStringLiteral("MontantCapital")).toDouble(), 1500.5);
        QCOMPARE(o.value(QStringLiteral("CalculTVA")).toInt(), 1);
        // The duration is stored as the code the tool gives to "36 mois", not as a count of
        // months, hence 23.
        QCOMPARE(o.value(QStringLiteral("DureeExercice")).toInt(), 23);
        // The French date 01/07/2026 comes back in ISO form.
        QCOMPARE(o.value(QStringLiteral("PeriodeExerciceDebut")).toString(), QStringLiteral("2026-07-01"));
        // The slash typed in F2026/0041 is stored as a dash.
        QCOMPARE(o.value(QStringLiteral("DernierNumFacture")).toString(), QStringLiteral("F2026-0041"));

        // "--next 2" continues the numbering set above: F2026-0041 plus one gives F2026-0042,
        // keeping the prefix and the four-digit padding.
        r = cli({QStringLiteral("numero"), chemin, QStringLiteral("--next"), QStringLiteral("2")});
        QCOMPARE(r.sortie.trimmed(), QStringLiteral("F2026-0042"));
        // "client" selects client codes, which start at C00001 in a new dossier.
        r = cli({QStringLiteral("numero"), chemin, QStringLiteral("--next"), QStringLiteral("client")});
        QCOMPARE(r.sortie.trimmed(), QStringLiteral("C00001"));

        // The default lists, in their order, numbered from 1.
        o = json(cli({QStringLiteral("--json"), QStringLiteral("lists"), chemin}));
        // The VAT list holds five rates. Index 1 is the 20 % default, and index 3 has a code with
        // a French decimal in it.
        const QJsonArray tva = o.value(QStringLiteral("TVA")).toArray();
        QCOMPARE(tva.size(), 5);
        QCOMPARE(tva[1].toObject().value(QStringLiteral("Code")).toString(), QStringLiteral("Normal"));
        QCOMPARE(tva[1].toObject().value(QStringLiteral("Taux")).toDouble(), 20.0);
        QVERIFY(tva[1].toObject().value(QStringLiteral("Defaut")).toBool());
        QCOMPARE(tva[3].toObject().value(QStringLiteral("Code")).toString(), QStringLiteral("Réduit 5.5%"));
        const QJsonArray modes = o.value(QStringLiteral("ModeReglement")).toArray();
        QCOMPARE(modes.size(), 5);
        // Ordre runs from 1 and matches each entry's position in the array.
        for (int i = 0; i < modes.size(); ++i)
            QCOMPARE(modes[i].toObject().value(QStringLiteral("Ordre")).toInt(), i + 1);
        QCOMPARE(modes[4].toObject().value(QStringLiteral("Code")).toString(), QStringLiteral("PRE"));
        QVERIFY(modes[4].toObject().value(QStringLiteral("TypePrelevement")).toBool());
        QCOMPARE(o.value(QStringLiteral("PosteComptable")).toArray().size(), 4);
        // No bank exists until the user adds one.
        QVERIFY(o.value(QStringLiteral("Banque")).toArray().isEmpty());
    }

    // Each row gives a command and a piece of the error text expected. refus() replaces "@" with
    // the path of the dossier it creates and "@2" with the path of a file that does not exist.
    void refus_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("raison sociale vide") << QStringList{"company", "set", "@", "RaisonSociale= "} << "raison sociale";
        QTest::newRow("numérotation trop courte") << QStringList{"company", "set", "@", "DernierNumDevis=D1"} << "3 caractères";
        QTest::newRow("champ inconnu") << QStringList{"company", "set", "@", "Rien=1"} << "champ inconnu";
        QTest::newRow("longueur hors liste") << QStringList{"company", "set", "@", "LongeurMaxPosteComptableClient=9"} << "valeur refusée";
        QTest::newRow("booléen illisible") << QStringList{"company", "set", "@", "GestionMarge=peut-être"} << "valeur refusée";
        // 31 February does not exist, so a date that matches the pattern is still refused.
        QTest::newRow("date illisible") << QStringList{"company", "set", "@", "PeriodeExerciceDebut=31/02/2026"} << "valeur refusée";
        QTest::newRow("taux infini") << QStringList{"company", "set", "@", "TauxEscompte=inf"} << "valeur refusée";
        QTest::newRow("taux nan") << QStringList{"company", "set", "@", "TauxPenalite=nan"} << "valeur refusée";
        // Forms that a C-locale number reader would accept (exponent, inf, nan, English grouping)
        // must all be refused as rates and as amounts.
        QTest::newRow("taux à exposant") << QStringList{"company", "set", "@", "MargeDefaut=1e3"} << "valeur refusée";
        QTest::newRow("taux à l'anglaise") << QStringList{"company", "set", "@", "AcompteDefaut=1,234.5"} << "valeur refusée";
        QTest::newRow("montant à exposant") << QStringList{"company", "set", "@", "MontantCapital=1e3"} << "valeur refusée";
        QTest::newRow("montant infini") << QStringList{"company", "set", "@", "MontantCapital=inf"} << "valeur refusée";
        QTest::newRow("type de numéro") << QStringList{"numero", "@", "--next", "3"} << "type inconnu";
        // The dossier at "@" was just created by refus(), so creating it again must fail.
        QTest::newRow("création sur un fichier existant") << QStringList{"create", "@", "--raison-sociale", "X"} << "existe déjà";
        // The target Y.qzm does not exist, and the check at the end of refus() proves that an
        // unknown option stops the run before any file is created.
        QTest::newRow("option inconnue") << QStringList{"create", "@2", "--raison", "X"} << "option inconnue";
    }

    // A refused value leaves the dossier as it was.
    void refus()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString chemin = dir.filePath(QStringLiteral("X.qzm"));
        QCOMPARE(cli({QStringLiteral("create"), chemin, QStringLiteral("--raison-sociale"), QStringLiteral("X")}).code, 0);
        const QString avant = cli({QStringLiteral("--json"), QStringLiteral("company"), QStringLiteral("show"), chemin}).sortie;
        // "@2" must be replaced first: replacing "@" first would turn "@2" into the dossier path
        // followed by "2".
        arguments.replaceInStrings(QStringLiteral("@2"), dir.filePath(QStringLiteral("Y.qzm")));
        arguments.replaceInStrings(QStringLiteral("@"), chemin);
        const ResultatCli r = cli(arguments);
        // Every refusal in this table exits with 2.
        QCOMPARE(r.code, 2);
        QVERIFY2(r.erreurs.contains(message), qPrintable(r.erreurs));
        // Identical JSON text before and after shows that the refused command changed nothing.
        QCOMPARE(cli({QStringLiteral("--json"), QStringLiteral("company"), QStringLiteral("show"), chemin}).sortie, avant);
        // Holds for every row, and it is only meaningful for the row that names Y.qzm.
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("Y.qzm"))));
    }

    // The rows cover locales that write decimals with a comma, with a dot, and the plain C locale.
    void localeDuSysteme_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("en_US") << "en_US.UTF-8";
        QTest::newRow("de_DE") << "de_DE.UTF-8";
        QTest::newRow("C") << "C";
        QTest::newRow("fr_FR") << "fr_FR.UTF-8";
    }

    // Whatever the system's locale, numbers are read and shown the French way.
    void localeDuSysteme()
    {
        QFETCH(QString, locale);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // All three variables are set so that the child process sees the same locale whichever one
        // it consults; LC_ALL takes precedence over the others.
        for (const char *variable : {"LC_ALL", "LC_NUMERIC", "LANG"})
            env.insert(QString::fromLatin1(variable), locale);
        const auto lancer = [&](const QStringList &arguments) {
            // Lancer is called directly rather than LancerCli because it takes an environment for
            // the child process.
            return Lancer(QStringLiteral(QUILLET_CLI), arguments, {}, env);
        };
        QTemporaryDir dir;
        const QString chemin = dir.filePath(QStringLiteral("X.qzm"));
        QCOMPARE(lancer({QStringLiteral("create"), chemin, QStringLiteral("--raison-sociale"), QStringLiteral("X")}).code, 0);
        // A comma decimal, a dot decimal and a space-grouped amount are mixed in one call, and all
        // three must be read the same way under every locale.
        const ResultatCli r = lancer({QStringLiteral("company"), QStringLiteral("set"), chemin, QStringLiteral("TauxEscompte=5,5"),
                                      QStringLiteral("TauxPenalite=2.25"), QStringLiteral("MontantCapital=1 290,50")});
        QVERIFY2(r.code == 0, qPrintable(r.erreurs));
        const QJsonObject o = lancer({QStringLiteral("--json"), QStringLiteral("company"), QStringLiteral("show"), chemin}).json();
        QCOMPARE(o.value(QStringLiteral("TauxEscompte")).toDouble(), 5.5);
        QCOMPARE(o.value(QStringLiteral("TauxPenalite")).toDouble(), 2.25);
        QCOMPARE(o.value(QStringLiteral("MontantCapital")).toDouble(), 1290.5);
        // The text output of the lists shows rates with a comma and two decimals, followed by two
        // spaces before the code.
        QVERIFY(lancer({QStringLiteral("lists"), chemin}).sortie.contains(QStringLiteral("20,00%  Normal")));
    }

    // Builds a database holding only a version table with the value 60. The trailing "select 1"
    // prints "1", which confirms that the script ran. The tool must refuse this dossier with exit
    // 2 and point to "quillet-cli upgrade".
    void dossierAncienRefuse()
    {
        QTemporaryDir dir;
        const QString chemin = dir.filePath(QStringLiteral("Ancien.qzm"));
        QCOMPARE(Sqlite3(chemin, QStringLiteral("create table VERSION_DB (VERSION_BASE INTEGER); insert into VERSION_DB values (60); select 1;")),
                 QStringLiteral("1"));
        const ResultatCli r = cli({QStringLiteral("company"), QStringLiteral("show"), chemin});
        QCOMPARE(r.code, 2);
        QVERIFY(r.erreurs.contains(QStringLiteral("quillet-cli upgrade")));
    }
};

QTEST_GUILESS_MAIN(TstCliEntreprise)
#include "tst_cli_entreprise.moc"
