#include "FacturXDeTest.h"
#include "PdfDeTest.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

// Every validated invoice, deposit invoice and credit note of a demonstration dossier made
// by the program's own operations: its electronic invoice alone and its rendered Factur-X
// PDF pass the EN 16931 rules (each set in one call of the checker), and the PDF passes
// qpdf's check and reads as the plain rendering does. A program of its own: the table is
// long, and runs beside the other tests.
class TstFacturXDemo : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QStringList m_xml, m_pdf;

    static ResultatCli cli(const QStringList &arguments)
    {
        const ResultatCli r = LancerCli(arguments);
        if (r.code != 0)
            qWarning("quillet-cli %s: %s", qPrintable(arguments.join(QLatin1Char(' '))), qPrintable(r.erreurs));
        return r;
    }

    static void verifierVerdicts(const QStringList &fichiers, bool pdf)
    {
        const QMap<QString, QString> verdicts = ValiderCII(fichiers, pdf);
        QCOMPARE(verdicts.size(), fichiers.size());
        for (auto it = verdicts.cbegin(); it != verdicts.cend(); ++it)
            QVERIFY2(it.value().startsWith(QStringLiteral("OK")), qPrintable(it.value()));
    }

private slots:
    // Each document's XML and Factur-X PDF, the PDF checked against the plain rendering.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QString dossier = m_dir.filePath(QStringLiteral("Demo.qzm"));
        QCOMPARE(cli({QStringLiteral("demo"), dossier, QStringLiteral("--documents"), QStringLiteral("100")}).code, 0);
        const QJsonArray documents = cli({QStringLiteral("--json"), QStringLiteral("document"), QStringLiteral("list"), dossier,
                                          QStringLiteral("--type"), QStringLiteral("30"), QStringLiteral("--etat"), QStringLiteral("14")})
                                         .json()
                                         .value(QStringLiteral("documents"))
                                         .toArray();
        QVERIFY(documents.size() > 20);
        QStringList &xml = m_xml, &pdf = m_pdf;
        QSet<int> types;
        for (const auto &d : documents) {
            const QString numero = d.toObject().value(QStringLiteral("Numero")).toString();
            types.insert(d.toObject().value(QStringLiteral("TypeFacture")).toInt());
            const QString base = m_dir.filePath(numero);
            const auto facturx = [&](const QString &sortie, const QStringList &options) {
                return LancerCli(QStringList{QStringLiteral("document"), QStringLiteral("facturx"), dossier, numero,
                                             QStringLiteral("-o"), sortie}
                                 + options);
            };
            xml << base + QStringLiteral(".xml");
            const ResultatCli x = facturx(xml.last(), {QStringLiteral("--xml-only")});
            QVERIFY2(x.code == 0, qPrintable(numero + QStringLiteral(" : ") + x.erreurs));
            pdf << base + QStringLiteral(".pdf");
            const ResultatCli p = facturx(pdf.last(), {});
            QVERIFY2(p.code == 0, qPrintable(numero + QStringLiteral(" : ") + p.erreurs));
            QCOMPARE(Lancer(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf.last()}).code, 0);
            const QString simple = base + QStringLiteral("-simple.pdf");
            QCOMPARE(cli({QStringLiteral("document"), QStringLiteral("pdf"), dossier, numero, simple}).code, 0);
            QCOMPARE(TextePdf(pdf.last()), TextePdf(simple));
        }
        QCOMPARE(types, (QSet<int>{2, 4, 8}));
    }

    void reglesXml() { verifierVerdicts(m_xml, false); }
    void reglesFacturX() { verifierVerdicts(m_pdf, true); }
};

QTEST_GUILESS_MAIN(TstFacturXDemo)
#include "tst_facturxdemo.moc"
