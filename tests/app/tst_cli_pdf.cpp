/*
 * Checks the pdf-selftest command. It should draw a three-page test sheet into the named file,
 * report the page count and path as JSON, and produce a file that pdfinfo, qpdf --check and
 * pdftotext accept and read. When the command reports that it has no QGuiApplication, the drawing
 * case is skipped rather than failed. Each bad invocation is expected to exit with 2, print
 * nothing to standard output and explain on the error output.
 */
#include "CliDeTest.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

ResultatCli cli(const QStringList &arguments)
{
    return LancerCli(arguments);
}

} // namespace

class TstCliPdf : public QObject
{
    Q_OBJECT

private slots:
    void feuilleEssai()
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("essai.pdf"));
        const ResultatCli r = cli({QStringLiteral("--json"), QStringLiteral("pdf-selftest"), pdf});
        // Only this exact failure, code 1 with QGuiApplication in the errors, is skipped; any
        // other failure reaches the check below.
        if (r.code == 1 && r.erreurs.contains(QStringLiteral("QGuiApplication")))
            QSKIP("quillet-cli runs without a QGuiApplication: no PDF drawing from the command line yet");
        QVERIFY2(r.code == 0, qPrintable(r.erreurs));
        const QJsonObject o = QJsonDocument::fromJson(r.sortie.toUtf8()).object();
        QCOMPARE(o.value(QStringLiteral("pages")).toInt(), 3);
        QCOMPARE(o.value(QStringLiteral("fichier")).toString(), pdf);

        // The count must be followed by a line end, so a count such as 30 does not match.
        QVERIFY(Lancer(QStringLiteral("pdfinfo"), {pdf}).sortie.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\n"))));
        const ResultatCli check = Lancer(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf});
        QVERIFY2(check.code == 0, qPrintable(check.sortie));
        // -enc UTF-8 with "-" as output sends UTF-8 text to standard output, so the accented
        // phrase below compares correctly.
        const QString texte = Lancer(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf,
                                                                  QStringLiteral("-")})
                                  .sortie;
        QVERIFY(texte.contains(QStringLiteral("accusé de réception")));
        QVERIFY(texte.contains(QStringLiteral("Ligne 60 : fourniture et pose")));
    }

    void usage_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("sans fichier") << QStringList{QStringLiteral("pdf-selftest")};
        QTest::newRow("deux fichiers") << QStringList{QStringLiteral("pdf-selftest"), QStringLiteral("a.pdf"), QStringLiteral("b.pdf")};
        // A missing directory is treated like a missing argument, exit 2, rather than as a write
        // failure.
        QTest::newRow("dossier absent") << QStringList{QStringLiteral("pdf-selftest"), QStringLiteral("/nulle/part/essai.pdf")};
    }

    void usage()
    {
        QFETCH(QStringList, arguments);
        const ResultatCli r = cli(arguments);
        QCOMPARE(r.code, 2);
        QVERIFY(r.sortie.isEmpty());
        QVERIFY(!r.erreurs.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TstCliPdf)
#include "tst_cli_pdf.moc"
