/*
 * Drives the command-line program as a child process against a fresh dossier per test and checks
 * document numbers, states, exit codes and stderr text. Each test builds its documents through the
 * small helpers below, which all go through cli and read the JSON the program prints. init runs
 * before every test function and every data row, so numbering always starts again from the first
 * number of each sequence. The exit codes checked are 0 for success, 1 for a refusal, 3 for a
 * question left unanswered and 2 for a missing number or for --yes and --no given together.
 */
#include "CliDeTest.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Resultat = ResultatCli;

// Every command of this file goes through here. The optional entree is fed to the program's
// standard input, which is how the "--json -" arguments get their document.
Resultat cli(const QStringList &arguments, const QByteArray &entree = {})
{
    return LancerCli(arguments, entree);
}

} // namespace

// Every step of a document's life through the command line: numbers, states, the
// questions answered by --yes / --no, or refused (exit 3) with nothing changed.
class TstCliCycle : public QObject
{
    Q_OBJECT

    QString m_chemin;
    // Shared by every test. Each dossier gets its own file name inside it, so earlier dossiers
    // stay on disk until the object is destroyed.
    QTemporaryDir m_dir;
    // Bumped before use in init, so the first dossier is Cycle1.qzm, then Cycle2.qzm, one per test
    // run.
    int m_numero = 0;

    // Builds "document <action> <dossier> <suite...>". Options passed in suite come after the
    // number; tests that need --yes or --json before "document" call cli directly.
    Resultat document(const QString &action, const QStringList &suite = {})
    {
        return cli(QStringList{QStringLiteral("document"), action, m_chemin} + suite);
    }

    // The stored document of that number.
    QJsonObject montrer(const QString &numero)
    {
        return document(QStringLiteral("show"), {numero}).json();
    }

    // Defaults to -1, so a number the program does not show, or a reply without Etat, fails a
    // comparison with any real state instead of reading as 0.
    int etat(const QString &numero) { return montrer(numero).value(QStringLiteral("Etat")).toInt(-1); }

    // Returns the number the program gave the new document, or an empty string if the reply has
    // none. Callers compare it with the number they expect, so a failed add shows up there, with
    // stderr logged as a warning.
    QString ajouter(const QByteArray &json)
    {
        const Resultat r = cli({QStringLiteral("document"), QStringLiteral("add"), m_chemin, QStringLiteral("--json"), QStringLiteral("-")}, json);
        if (r.code != 0)
            qWarning("%s", qPrintable(r.erreurs));
        return r.json().value(QStringLiteral("Numero")).toString();
    }

    // Only each event's Description is kept, in the order of the "evenements" array, so tests can
    // look for an exact journal line with contains.
    QStringList journal()
    {
        const Resultat r = cli({QStringLiteral("--json"), QStringLiteral("journal"), m_chemin});
        QStringList t;
        for (const auto &e : r.json().value(QStringLiteral("evenements")).toArray())
            t << e.toObject().value(QStringLiteral("Description")).toString();
        return t;
    }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        // Before the command runs, the path is fresh, so "create" always makes a new dossier and
        // no state leaks from one test to the next.
        m_chemin = m_dir.filePath(QStringLiteral("Cycle%1.qzm").arg(++m_numero));
        QCOMPARE(cli({QStringLiteral("create"), m_chemin, QStringLiteral("--raison-sociale"), QStringLiteral("Cycle")}).code, 0);
        // The first client takes code C00001, the CodeClient that every document JSON in this file
        // refers to.
        QCOMPARE(cli({QStringLiteral("client"), QStringLiteral("add"), m_chemin, QStringLiteral("--json"), QStringLiteral("-")},
                     R"({"Nom": "Durand"})")
                     .code,
                 0);
    }

    // A draft invoice takes a draft number and gets its final number when validated.
    void validerNumerote()
    {
        const QByteArray facture = R"({"TypeFacture": 2, "CodeClient": "C00001", "Lignes": [{"Libelle": "A", "PrixUnitaire": 100, "TauxTVA": 20}]})";
        QCOMPARE(ajouter(facture), QStringLiteral("BR00001"));
        QCOMPARE(ajouter(facture), QStringLiteral("BR00002"));
        // BR00002 is validated before BR00001, so it takes F00001. Final numbers follow the order
        // of validation, not the order of the drafts.
        Resultat r = cli({QStringLiteral("--json"), QStringLiteral("document"), QStringLiteral("validate"), m_chemin, QStringLiteral("BR00002")});
        QVERIFY2(r.code == 0, qPrintable(r.erreurs));
        const QJsonObject d = r.json().value(QStringLiteral("document")).toObject();
        QCOMPARE(d.value(QStringLiteral("Numero")).toString(), QStringLiteral("F00001"));
        QCOMPARE(d.value(QStringLiteral("Etat")).toInt(), 2);
        // A validated invoice with no deposit is expected to hold exactly one normal instalment.
        QCOMPARE(montrer(QStringLiteral("F00001")).value(QStringLiteral("Echeances")).toObject().value(QStringLiteral("Normales")).toArray().size(), 1);
        // Only a draft is validated.
        r = document(QStringLiteral("validate"), {QStringLiteral("F00001")});
        QCOMPARE(r.code, 1);
        QVERIFY(r.erreurs.contains(QStringLiteral("n'est pas en cours")));
        // The older draft is validated second and so takes the next invoice number, F00002.
        QCOMPARE(document(QStringLiteral("validate"), {QStringLiteral("BR00001")}).code, 0);
        QCOMPARE(etat(QStringLiteral("F00002")), 2);
    }

    // A deposit question without an answer undoes the whole validation.
    void validerAvecAcompte()
    {
        QCOMPARE(ajouter(R"({"TypeFacture": 2, "CodeClient": "C00001", "AcompteMontant": 36,
                             "Lignes": [{"Libelle": "A", "PrixUnitaire": 100, "TauxTVA": 20}]})"),
                 QStringLiteral("BR00001"));
        Resultat r = document(QStringLiteral("validate"), {QStringLiteral("BR00001")});
        // Without --yes or --no the deposit question ends the run with exit 3. Etat stays 1 and
        // the number stays BR00001, which shows that nothing was kept.
        QCOMPARE(r.code, 3);
        QVERIFY2(r.erreurs.contains(QStringLiteral("[Acompte] L'acompte n'a pas été réglé.")), qPrintable(r.erreurs));
        QCOMPARE(etat(QStringLiteral("BR00001")), 1);

        r = cli({QStringLiteral("--yes"), QStringLiteral("document"), QStringLiteral("validate"), m_chemin, QStringLiteral("BR00001")});
        QVERIFY2(r.code == 0, qPrintable(r.erreurs));
        // With the question answered, the invoice itself takes F00001, so the deposit invoice
        // created during validation comes right after it as F00002.
        QCOMPARE(etat(QStringLiteral("F00001")), 2);
        // Settled at once: its deposit invoice follows in the invoice sequence.
        const QJsonObject acompte = montrer(QStringLiteral("F00002"));
        QCOMPARE(acompte.value(QStringLiteral("TypeFacture")).toInt(), 4);
        QCOMPARE(acompte.value(QStringLiteral("Etat")).toInt(), 4);
        QCOMPARE(acompte.value(QStringLiteral("Reference")).toString(), QStringLiteral("Acompte sur Facture n° F00001"));
    }

    // Quote: accept with the deposit settled, invoice it, validate the invoice, credit it.
    void devisJusquAvoir()
    {
        QCOMPARE(ajouter(R"({"TypeFacture": 1, "CodeClient": "C00001", "AcompteMode": 1, "AcompteMontant": 30,
                             "Lignes": [{"Libelle": "A", "PrixUnitaire": 100, "TauxTVA": 20}]})"),
                 QStringLiteral("D00001"));
        // Asking to settle the deposit raises a question. Left unanswered, it rolls back the
        // acceptance and the deposit invoice alike, so F00001 does not exist afterwards.
        Resultat r = document(QStringLiteral("accept"), {QStringLiteral("D00001"), QStringLiteral("--regler-acompte")});
        QCOMPARE(r.code, 3);
        QVERIFY(r.erreurs.contains(QStringLiteral("[Facture d'acompte] Une facture d'acompte a été générée.")));
        QCOMPARE(etat(QStringLiteral("D00001")), 1);
        QCOMPARE(document(QStringLiteral("show"), {QStringLiteral("F00001")}).code, 2); // undone

        r = document(QStringLiteral("accept"), {QStringLiteral("D00001"), QStringLiteral("--regler-acompte"), QStringLiteral("--no")});
        QVERIFY2(r.code == 0, qPrintable(r.erreurs));
        QCOMPARE(etat(QStringLiteral("D00001")), 2);
        const QJsonObject acompte = montrer(QStringLiteral("F00001"));
        QCOMPARE(acompte.value(QStringLiteral("Reference")).toString(), QStringLiteral("Acompte sur Devis n° D00001"));
        QCOMPARE(acompte.value(QStringLiteral("Etat")).toInt(), 4);
        // AcompteMontant 30 with AcompteMode 1 on a line at 20 % tax gives 30 × 1.2 = 36 with tax
        // included.
        QCOMPARE(acompte.value(QStringLiteral("TotalTTC")).toDouble(), 36.0);
        // Once the quote's state is 2, accepting it again is refused with exit 1.
        QCOMPARE(document(QStringLiteral("accept"), {QStringLiteral("D00001")}).code, 1);

        r = document(QStringLiteral("invoice-quote"), {QStringLiteral("D00001")});
        QCOMPARE(r.code, 3);
        QVERIFY(r.erreurs.contains(QStringLiteral("[Facturation] Attention vous allez créer une facture sur la base du devis n° D00001.\n\nEtes-vous sûr ?")));
        r = cli({QStringLiteral("--json"), QStringLiteral("--yes"), QStringLiteral("document"), QStringLiteral("invoice-quote"), m_chemin,
                 QStringLiteral("D00001")});
        QVERIFY2(r.code == 0, qPrintable(r.erreurs));
        // A quote is invoiced as a draft, BR00001. F00001 already belongs to the deposit invoice,
        // so validating this draft gives F00002.
        QCOMPARE(r.json().value(QStringLiteral("facture")).toObject().value(QStringLiteral("Numero")).toString(), QStringLiteral("BR00001"));
        QCOMPARE(etat(QStringLiteral("D00001")), 4);
        QCOMPARE(montrer(QStringLiteral("BR00001")).value(QStringLiteral("Reference")).toString(), QStringLiteral("Facture sur base Devis D00001"));

        QCOMPARE(document(QStringLiteral("validate"), {QStringLiteral("BR00001")}).code, 0);
        QCOMPARE(etat(QStringLiteral("F00002")), 2);

        // The credit note asks about the remaining instalments, then about the deposit.
        r = document(QStringLiteral("credit-note"), {QStringLiteral("F00002")});
        QCOMPARE(r.code, 3);
        QVERIFY(r.erreurs.contains(QStringLiteral("Il reste des échéances sur la facture n°F00002.")));
        QCOMPARE(document(QStringLiteral("show"), {QStringLiteral("AV00001")}).code, 2);
        r = cli({QStringLiteral("--yes"), QStringLiteral("document"), QStringLiteral("credit-note"), m_chemin, QStringLiteral("F00002")});
        QVERIFY2(r.code == 0, qPrintable(r.erreurs));
        const QJsonObject avoir = montrer(QStringLiteral("AV00001"));
        QCOMPARE(avoir.value(QStringLiteral("TypeFacture")).toInt(), 8);
        QCOMPARE(avoir.value(QStringLiteral("Reference")).toString(), QStringLiteral("Avoir sur la facture n° F00002."));
        // Two credit notes come out of one run: AV00001 of type 8 for the invoice, then AV00002 of
        // type 16 for the deposit.
        QCOMPARE(montrer(QStringLiteral("AV00002")).value(QStringLiteral("TypeFacture")).toInt(), 16);
        // Both are settled (the invoice by the set-off) and credited in full: cancelled.
        QCOMPARE(etat(QStringLiteral("F00002")), 8);
        QCOMPARE(etat(QStringLiteral("F00001")), 8);
    }

    // A settled invoice credited in full is cancelled; deleting the credit note gives it back.
    void avoirAnnuleFactureReglee()
    {
        QCOMPARE(ajouter(R"({"TypeFacture": 2, "CodeClient": "C00001", "Lignes": [{"Libelle": "A", "PrixUnitaire": 100, "TauxTVA": 20}]})"),
                 QStringLiteral("BR00001"));
        QCOMPARE(document(QStringLiteral("validate"), {QStringLiteral("BR00001")}).code, 0);
        // Settled through the set-off of a first credit note, which is then deleted.
        Resultat r = cli({QStringLiteral("--yes"), QStringLiteral("document"), QStringLiteral("credit-note"), m_chemin, QStringLiteral("F00001")});
        QVERIFY2(r.code == 0, qPrintable(r.erreurs));
        // With --yes the credit note goes through at once, and the fully credited invoice moves to
        // state 8.
        QCOMPARE(etat(QStringLiteral("F00001")), 8);
        r = cli({QStringLiteral("--yes"), QStringLiteral("document"), QStringLiteral("delete"), m_chemin, QStringLiteral("AV00001")});
        QVERIFY2(r.code == 0, qPrintable(r.erreurs));
        // Deleting the only credit note brings the invoice back to state 2, its state after
        // validation.
        QCOMPARE(etat(QStringLiteral("F00001")), 2);
        QVERIFY(journal().contains(QStringLiteral("Suppression Avoir N°AV00001")));
    }

    void devisAnnulation_data()
    {
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<QList<int>>("etats");
        // Each row lists actions applied in turn to the same quote, with the state expected after
        // each one. "refuse" gives 8 and "restore" brings back 1.
        QTest::newRow("refuser puis restaurer") << QStringList{"refuse", "restore"} << QList<int>{8, 1};
        QTest::newRow("accepter puis annuler") << QStringList{"accept", "cancel"} << QList<int>{2, 8};
    }

    void devisAnnulation()
    {
        QFETCH(QStringList, actions);
        QFETCH(QList<int>, etats);
        QCOMPARE(ajouter(R"({"TypeFacture": 1, "CodeClient": "C00001", "Lignes": [{"Libelle": "A", "PrixUnitaire": 100, "TauxTVA": 20}]})"),
                 QStringLiteral("D00001"));
        // A state that does not allow the action is refused.
        QCOMPARE(document(QStringLiteral("restore"), {QStringLiteral("D00001"), QStringLiteral("--yes")}).code, 1);
        for (int i = 0; i < actions.size(); ++i) {
            Resultat r = document(actions[i], {QStringLiteral("D00001")});
            // Only "accept" goes through without a question here. Every other action must first
            // stop with exit 3 and the "[Annulation]" prompt, then run again with --yes.
            if (actions[i] != QLatin1String("accept")) {
                QCOMPARE(r.code, 3);
                QVERIFY(r.erreurs.contains(QStringLiteral("[Annulation] Etes-vous sûr de vouloir ")));
                r = cli({QStringLiteral("--yes"), QStringLiteral("document"), actions[i], m_chemin, QStringLiteral("D00001")});
            }
            QVERIFY2(r.code == 0, qPrintable(r.erreurs));
            QCOMPARE(etat(QStringLiteral("D00001")), etats[i]);
        }
    }

    // Money kept right through the command line: what is refused (exit 1, with the reason
    // on stderr) and what a quote's validation does; the document's state afterwards.
    void argent_data()
    {
        QTest::addColumn<QByteArray>("json");
        // Each command is split on single spaces and run in order before the tested command, so no
        // argument may contain a space.
        QTest::addColumn<QStringList>("preparation"); // commands, "@" for the dossier
        QTest::addColumn<QString>("commande");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("numero");
        QTest::addColumn<int>("etat");
        const QByteArray facture = R"({"TypeFacture": 2, "CodeClient": "C00001", "Lignes": [{"Libelle": "A", "PrixUnitaire": 100, "TauxTVA": 20}]})";
        QTest::newRow("avoir sur un brouillon")
            << facture << QStringList() << "document credit-note @ BR00001" << 1
            << "[Avoir impossible] Validez la facture avant de faire un avoir." << "BR00001" << 1;
        QTest::newRow("second avoir sur une facture annulée")
            << facture << QStringList{"document validate @ BR00001", "--yes document credit-note @ F00001"}
            << "--yes document credit-note @ F00001" << 1
            << "[Avoir impossible] La facture F00001 est déjà entièrement créditée par l'avoir AV00001." << "F00001" << 8;
        QTest::newRow("validation d'un devis")
            << QByteArray(R"({"TypeFacture": 1, "CodeClient": "C00001", "AcompteMontant": 30, "Lignes": [{"Libelle": "A", "PrixUnitaire": 100, "TauxTVA": 20}]})")
            << QStringList() << "document validate @ D00001" << 0 << QString() << "D00001" << 2;
    }

    void argent()
    {
        QFETCH(QByteArray, json);
        QFETCH(QStringList, preparation);
        QFETCH(QString, commande);
        QFETCH(int, code);
        QFETCH(QString, message);
        QFETCH(QString, numero);
        QFETCH(int, etat);
        const auto lancer = [&](const QString &c) {
            QStringList arguments = c.split(QChar(' '));
            // The anchors replace only an argument that is exactly "@", so "@" inside a longer
            // argument stays as it is.
            arguments.replaceInStrings(QRegularExpression(QStringLiteral("^@$")), m_chemin);
            return cli(arguments);
        };
        // Each row starts from one document, and its number is the one that numero names.
        QVERIFY(!ajouter(json).isEmpty());
        for (const QString &c : preparation) {
            const Resultat r = lancer(c);
            QVERIFY2(r.code == 0, qPrintable(c + QStringLiteral(" : ") + r.erreurs));
        }
        const Resultat r = lancer(commande);
        QCOMPARE(r.code, code);
        QVERIFY2(r.erreurs.contains(message), qPrintable(r.erreurs));
        const QJsonObject d = montrer(numero);
        QCOMPARE(d.value(QStringLiteral("Etat")).toInt(), etat);
        // An accepted quote has no instalment falling due.
        if (d.value(QStringLiteral("TypeFacture")).toInt() == 1)
            QVERIFY(d.value(QStringLiteral("Echeances")).toObject().value(QStringLiteral("Normales")).toArray().isEmpty());
    }

    void dupliquer()
    {
        QCOMPARE(ajouter(R"({"TypeFacture": 2, "CodeClient": "C00001", "Lignes": [{"Libelle": "A", "PrixUnitaire": 100, "TauxTVA": 20}]})"),
                 QStringLiteral("BR00001"));
        // Unlike a type 2 draft, a type 4 document added directly takes an F number from the
        // invoice sequence at once.
        QCOMPARE(ajouter(R"({"TypeFacture": 4, "CodeClient": "C00001", "Lignes": [{"Libelle": "A", "PrixUnitaire": 10, "TauxTVA": 20}]})"),
                 QStringLiteral("F00001"));
        Resultat r = cli({QStringLiteral("--json"), QStringLiteral("document"), QStringLiteral("duplicate"), m_chemin, QStringLiteral("BR00001")});
        QVERIFY2(r.code == 0, qPrintable(r.erreurs));
        QCOMPARE(r.json().value(QStringLiteral("document")).toObject().value(QStringLiteral("Numero")).toString(), QStringLiteral("BR00002"));
        r = document(QStringLiteral("duplicate"), {QStringLiteral("F00001")});
        // Duplicating the type 4 document is refused with exit 1. The type 2 draft, by contrast,
        // gets the next draft number, BR00002.
        QCOMPARE(r.code, 1);
        QVERIFY(r.erreurs.contains(QStringLiteral("[Opération impossible] Impossible de dupliquer ce type de facture")));
    }

    // The deletion rules: a refusal or a "no" leaves everything; the last invoice goes,
    // its number comes back and the journal keeps the deletion.
    void supprimer()
    {
        const QByteArray facture = R"({"TypeFacture": 2, "CodeClient": "C00001", "Lignes": [{"Libelle": "A", "PrixUnitaire": 100, "TauxTVA": 20}]})";
        ajouter(facture);
        ajouter(facture);
        QCOMPARE(document(QStringLiteral("validate"), {QStringLiteral("BR00001")}).code, 0);
        QCOMPARE(document(QStringLiteral("validate"), {QStringLiteral("BR00002")}).code, 0);
        // --no does not matter here: F00001 is not the last invoice created, so the deletion is
        // refused with exit 1 and its state is unchanged.
        Resultat r = document(QStringLiteral("delete"), {QStringLiteral("F00001"), QStringLiteral("--no")});
        QCOMPARE(r.code, 1);
        QVERIFY(r.erreurs.contains(QStringLiteral("[Facture d'avoir] Cette facture n'est pas la dernière à avoir été créée.")));
        QCOMPARE(etat(QStringLiteral("F00001")), 2);

        r = document(QStringLiteral("delete"), {QStringLiteral("F00002")});
        // F00002 is the last invoice, so deleting it only asks for confirmation. Left unanswered,
        // it stops with exit 3 and changes nothing.
        QCOMPARE(r.code, 3);
        QVERIFY(r.erreurs.contains(QStringLiteral("[Suppression] Etes-vous sûr de vouloir supprimer la ligne sélectionnée ?")));
        QCOMPARE(etat(QStringLiteral("F00002")), 2);
        r = cli({QStringLiteral("--yes"), QStringLiteral("document"), QStringLiteral("delete"), m_chemin, QStringLiteral("F00002")});
        QVERIFY2(r.code == 0, qPrintable(r.erreurs));
        // Asking to show a number that no longer exists exits with 2.
        QCOMPARE(document(QStringLiteral("show"), {QStringLiteral("F00002")}).code, 2);
        QVERIFY(journal().contains(QStringLiteral("Suppression Facture N°F00002")));
        ajouter(facture);
        QCOMPARE(document(QStringLiteral("validate"), {QStringLiteral("BR00003")}).code, 0);
        // The third draft, BR00003, gets F00002 on validation, which shows that deleting the last
        // invoice freed its number for reuse.
        QCOMPARE(etat(QStringLiteral("F00002")), 2); // the number was given back

        // Giving both --yes and --no is rejected with exit 2.
        QCOMPARE(cli({QStringLiteral("--yes"), QStringLiteral("--no"), QStringLiteral("document"), QStringLiteral("delete"), m_chemin,
                      QStringLiteral("F00002")})
                     .code,
                 2);
    }
};

// Runs the tests under a QCoreApplication, with no GUI, since every check goes through the child
// process's output and the dossier files.
QTEST_GUILESS_MAIN(TstCliCycle)
#include "tst_cli_cycle.moc"
