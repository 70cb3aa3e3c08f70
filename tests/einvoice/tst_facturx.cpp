/*
 * Runs the command-line program on real dossier files and checks its electronic invoices with
 * outside tools. initTestCase builds a VAT-registered seller and a VAT-exempt one, adds clients, a
 * bank account and a row of varied documents, exports each as XML and sends them all, with one
 * altered copy, to ValiderCII in a single run. Later slots read what it stored: the verdicts,
 * values through xmllint, document numbers. refus, fichierRange and reglages work on copies, so
 * the shared dossiers keep their state; qpdf and pdfinfo check the PDFs.
 */
#include "FacturXDeTest.h"
#include "PdfDeTest.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

// "A/B[2]/C/@d" by local names, each under the one before at any depth: the first match's
// text; "count:A/B" the number of matches. Predicates hold no "/".
QString xpath(const QString &fichier, const QString &chemin)
{
    QString c = chemin;
    const bool compte = c.startsWith(QStringLiteral("count:"));
    // "count:" is six characters, cut off before the path is split.
    if (compte)
        c = c.mid(6);
    QStringList parties;
    for (const QString &p : c.split(QLatin1Char('/'))) {
        if (p.startsWith(QLatin1Char('@'))) {
            // An attribute step joins the element before it with a single slash, so it is read on
            // that element itself; a path must not start with "@", since last() needs a part
            // before it.
            parties.last() += QLatin1Char('/') + p;
            continue;
        }
        const qsizetype crochet = p.indexOf(QLatin1Char('['));
        const QString nom = crochet < 0 ? p : p.left(crochet);
        // Matching on local-name() lets the query ignore the XML's namespace prefixes; a bracketed
        // predicate or position is kept right after the name test.
        parties << QStringLiteral("*[local-name()='%1']%2").arg(nom, crochet < 0 ? QString() : p.mid(crochet));
    }
    const QString expression = QStringLiteral("//") + parties.join(QStringLiteral("//"));
    // count() yields the number as text; string() of the first match yields its text, or an empty
    // string when nothing matches, so a wrong path shows up as an empty value.
    const QString requete = compte ? QStringLiteral("count(%1)").arg(expression) : QStringLiteral("string((%1)[1])").arg(expression);
    // xmllint's output is trimmed of surrounding whitespace before it is compared.
    return Lancer(QStringLiteral("xmllint"), {QStringLiteral("--xpath"), requete, fichier}).sortie.trimmed();
}

bool contientFacturX(const QString &pdf)
{
    // qpdf lists the PDF's embedded files; the file counts as Factur-X when one of them is named
    // factur-x.xml.
    return Lancer(QStringLiteral("qpdf"), {QStringLiteral("--list-attachments"), pdf}).sortie.contains(QStringLiteral("factur-x.xml"));
}

} // namespace

// Electronic invoices through the command line: a table of documents covering what the
// invoice carries (rates, discount and charge, units, negative and TTC lines, payment
// means, reverse charge and intra-community supply, deposit and final invoice, credit
// note, VAT-exempt seller), all checked by the official EN 16931 rules in one call, then
// their values; the refusals that keep the figures as they are; the Factur-X PDF.
class TstFacturX : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_dossier;    // VAT-registered company
    QString m_franchise;  // a self-employed seller without VAT
    // Row names are the keys that reglesOfficielles, valeurs and fichierRange look up; a row whose
    // export failed is absent from both maps.
    QMap<QString, QString> m_fichiers; // table row → its XML
    QMap<QString, QString> m_numeros;  // table row → its document's number
    // Keyed by file name alone, the form under which ValiderCII reports.
    QMap<QString, QString> m_verdicts; // XML file name → validate-cii's verdict

    ResultatCli cli(const QStringList &arguments, const QByteArray &entree = {})
    {
        // A non-zero exit is logged with the command line and its error output, then returned for
        // the caller to check.
        const ResultatCli r = LancerCli(arguments, entree);
        if (r.code != 0)
            qWarning("quillet-cli %s: %s", qPrintable(arguments.join(QLatin1Char(' '))), qPrintable(r.erreurs));
        return r;
    }

    QString ajouter(const QString &dossier, const QByteArray &json)
    {
        // The JSON document goes on standard input ("-"); the draft's number is read from the
        // output's Numero, an empty string if the add failed.
        return cli({QStringLiteral("--json"), QStringLiteral("document"), QStringLiteral("add"), dossier, QStringLiteral("--json"),
                    QStringLiteral("-")},
                   json)
            .json()
            .value(QStringLiteral("Numero"))
            .toString();
    }

    // Validated: its final number.
    QString valider(const QString &dossier, const QString &brouillon)
    {
        // --yes answers the program's confirmations; the final number is read from document.Numero
        // in the JSON output.
        return cli({QStringLiteral("--json"), QStringLiteral("--yes"), QStringLiteral("document"), QStringLiteral("validate"), dossier,
                    brouillon})
            .json()
            .value(QStringLiteral("document"))
            .toObject()
            .value(QStringLiteral("Numero"))
            .toString();
    }

    ResultatCli facturx(const QString &dossier, const QString &numero, const QString &sortie, const QStringList &options = {})
    {
        // Calls LancerCli directly, so an expected refusal with exit 1 is not logged as a warning;
        // extra options such as --xml-only or --from-pdf follow the output path.
        return LancerCli(QStringList{QStringLiteral("document"), QStringLiteral("facturx"), dossier, numero, QStringLiteral("-o"), sortie}
                         + options);
    }

    void exporter(const QString &ligne, const QString &dossier, const QString &numero)
    {
        // Spaces in the row name become underscores in the file name, since the checker's report
        // names files by their first word.
        const QString xml = m_dir.filePath(QStringLiteral("%1.xml").arg(QString(ligne).replace(QLatin1Char(' '), QLatin1Char('_'))));
        const ResultatCli r = facturx(dossier, numero, xml, {QStringLiteral("--xml-only")});
        // A failed QVERIFY2 returns from exporter only and leaves the row out of both maps;
        // initTestCase carries on with the next document.
        QVERIFY2(r.code == 0, qPrintable(ligne + QStringLiteral(" : ") + r.erreurs));
        m_fichiers.insert(ligne, xml);
        m_numeros.insert(ligne, numero);
    }

    static bool executerSql(const QString &dossier, const QString &sql)
    {
        bool ok = false;
        {
            // The connection lives in an inner scope so its handle is destroyed before
            // removeDatabase, which Qt needs to drop a connection that is no longer in use.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fixture"));
            db.setDatabaseName(dossier);
            // ok stays false when the file cannot be opened or the statement fails.
            ok = db.open() && QSqlQuery(db).exec(sql);
        }
        QSqlDatabase::removeDatabase(QStringLiteral("fixture"));
        return ok;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The seller's dossier: every document of the table except the exempt seller's is made in
        // it.
        m_dossier = m_dir.filePath(QStringLiteral("Vendeur.qzm"));
        QCOMPARE(cli({QStringLiteral("create"), m_dossier, QStringLiteral("--raison-sociale"), QStringLiteral("Menuiserie Martin"),
                      QStringLiteral("--siret"), QStringLiteral("73282932000074"), QStringLiteral("--adresse1"), QStringLiteral("1 rue des Lilas"),
                      QStringLiteral("--code-postal"), QStringLiteral("44000"), QStringLiteral("--ville"), QStringLiteral("Nantes"),
                      QStringLiteral("--email"), QStringLiteral("contact@martin.fr")})
                     .code,
                 0);
        QCOMPARE(cli({QStringLiteral("company"), QStringLiteral("set"), m_dossier, QStringLiteral("IBAN=FR76 3000 6000 0112 3456 7890 189"),
                      QStringLiteral("BIC=AGRIFRPP"), QStringLiteral("FormeJuridique=SARL"), QStringLiteral("RCS=Nantes B 732 829 320")})
                     .code,
                 0);
        // Adds one client from JSON on standard input and returns the exit code; clients are
        // numbered in creation order, so the three below are C00001, C00002 and C00003 in the
        // documents.
        const auto client = [&](const QByteArray &json) {
            return cli({QStringLiteral("client"), QStringLiteral("add"), m_dossier, QStringLiteral("--json"), QStringLiteral("-")}, json).code;
        };
        QCOMPARE(client(R"({"Nom": "Durand", "Civilite": "M.", "Adresse1": "2 rue Haute", "CodePostal": "69001", "Ville": "Lyon",
                            "Email": "durand@example.fr"})"),
                 0);
        // The German client's VAT number, typed with spaces, is exported as DE123456789, and the
        // country name gives DE.
        QCOMPARE(client(R"({"Nom": "Müller GmbH", "Adresse1": "Hauptstraße 1", "CodePostal": "10115", "Ville": "Berlin",
                            "Pays": "Allemagne", "NumeroTVA": "DE 123 456 789"})"),
                 0);
        // The third client's IBAN and mandate reference are exported as the debtor account and
        // mandate of the direct-debit invoice.
        QCOMPARE(client(R"({"Nom": "Leroy", "Adresse1": "5 place du Marché", "CodePostal": "35000", "Ville": "Rennes",
                            "IBAN": "FR76 1027 8060 0000 0202 8950 119", "SepaIdentifiant": "RUM-0042"})"),
                 0);
        // The creditor identifier comes from the default bank account.
        QVERIFY(executerSql(m_dossier, QStringLiteral("insert into BANQUE (Code, Nom, IBAN, BIC, NumAgreement, Defaut) values "
                                                      "('CA', 'Crédit Agricole', 'FR7630006000011234567890189', 'AGRIFRPP', "
                                                      "'FR12ZZZ123456', 'true')")));

        // Several rates, a line discount, a negative line, a comment, units, the document
        // discount and shipping.
        QString n = ajouter(m_dossier, R"({"TypeFacture": 2, "CodeClient": "C00001", "RemiseMontant": 10, "FraisPort": 15, "FraisPortTVA": 20,
            "Reference": "Chantier Lyon",
            "Lignes": [{"Libelle": "Pose", "Quantite": 2, "PrixUnitaire": 45, "TauxTVA": 10, "Unite": "heures"},
                       {"TypeLigne": 5, "Libelle": "Chêne massif"},
                       {"Libelle": "Parquet", "Quantite": 12.5, "PrixUnitaire": 31.9, "Remise": 5, "TauxTVA": 20, "Unite": "m²"},
                       {"Libelle": "Reprise ancien parquet", "Quantite": 1, "PrixUnitaire": -20, "TauxTVA": 20}]})");
        // The first validated invoice: the credit note is expected to reference it as F00001, and
        // pdf() works on that number.
        const QString facture = valider(m_dossier, n);
        // Expected tax basis: 2 × 45 = 90, 12.5 × 31.9 × 0.95 = 378.81 and −20 make 448.81 of
        // lines, less the 10 discount plus 15 of shipping, 453.81.
        exporter(QStringLiteral("taux remise port"), m_dossier, facture);

        // Prices typed with VAT: the lines' VAT and the rate's VAT differ by cents.
        n = ajouter(m_dossier, R"({"TypeFacture": 2, "CodeClient": "C00001", "REF_ModeReglement": 2,
            "Lignes": [{"Libelle": "A", "Quantite": 3, "PrixUnitaire": 8.3333, "PrixUnitaireTTC": 10, "ForcerTTC": true, "TauxTVA": 20},
                       {"Libelle": "B", "Quantite": 7, "PrixUnitaire": 0.9917, "PrixUnitaireTTC": 1.19, "ForcerTTC": true, "TauxTVA": 20}]})");
        // Expected grand total from the prices with VAT: 3 × 10 + 7 × 1.19 = 38.33.
        exporter(QStringLiteral("TTC virement"), m_dossier, valider(m_dossier, n));

        // The third client's invoice, exported as a direct debit with the client's account, the
        // mandate and the default bank's creditor identifier.
        n = ajouter(m_dossier, R"({"TypeFacture": 2, "CodeClient": "C00003", "REF_ModeReglement": 5,
            "Lignes": [{"Libelle": "Entretien annuel", "Quantite": 1, "PrixUnitaire": 120, "TauxTVA": 20}]})");
        exporter(QStringLiteral("prelevement"), m_dossier, valider(m_dossier, n));

        // The one 0 % rate, first as reverse charge, then as an intra-community supply.
        QCOMPARE(cli({QStringLiteral("tva"), QStringLiteral("categorie"), m_dossier, QStringLiteral("Exo"), QStringLiteral("AE")}).code, 0);
        // The same document is validated twice, with the category of the Exo rate switched from AE
        // to K in between.
        const QByteArray allemand = R"({"TypeFacture": 2, "CodeClient": "C00002",
            "Lignes": [{"Libelle": "Escalier", "Quantite": 1, "PrixUnitaire": 2400, "TauxTVA": 0, "Unite": "forfait"}]})";
        exporter(QStringLiteral("autoliquidation"), m_dossier, valider(m_dossier, ajouter(m_dossier, allemand)));
        QCOMPARE(cli({QStringLiteral("tva"), QStringLiteral("categorie"), m_dossier, QStringLiteral("Exo"), QStringLiteral("K")}).code, 0);
        exporter(QStringLiteral("intracommunautaire"), m_dossier, valider(m_dossier, ajouter(m_dossier, allemand)));

        // A quote with a deposit settled, then invoiced: the deposit invoice and the final
        // invoice that deducts it line by line.
        n = ajouter(m_dossier, R"({"TypeFacture": 1, "CodeClient": "C00001", "AcompteMode": 1, "AcompteMontant": 30,
            "Lignes": [{"Libelle": "Cuisine", "Quantite": 1, "PrixUnitaire": 5000, "TauxTVA": 20},
                       {"Libelle": "Pose cuisine", "Quantite": 1, "PrixUnitaire": 1000, "TauxTVA": 10}]})");
        // Accepting the quote with its deposit settled yields one deposit invoice, found by
        // listing type 4 just below.
        QCOMPARE(cli({QStringLiteral("--no"), QStringLiteral("document"), QStringLiteral("accept"), m_dossier, n,
                      QStringLiteral("--regler-acompte")})
                     .code,
                 0);
        const ResultatCli documents = cli({QStringLiteral("--json"), QStringLiteral("document"), QStringLiteral("list"), m_dossier,
                                           QStringLiteral("--type"), QStringLiteral("4")});
        const QJsonArray acomptes = documents.json().value(QStringLiteral("documents")).toArray();
        QCOMPARE(acomptes.size(), 1);
        exporter(QStringLiteral("acompte"), m_dossier, acomptes[0].toObject().value(QStringLiteral("Numero")).toString());
        // Invoicing the quote gives a draft final invoice under facture.Numero, validated before
        // export. Quote with VAT: 5000 × 1.2 + 1000 × 1.1 = 7100, and 30 % of it, 2130, is the
        // deposit's expected prepaid amount; 7100 − 2130 = 4970 is due on the final invoice.
        const ResultatCli finale = cli({QStringLiteral("--json"), QStringLiteral("--yes"), QStringLiteral("document"),
                                        QStringLiteral("invoice-quote"), m_dossier, n});
        QCOMPARE(finale.code, 0);
        exporter(QStringLiteral("facture finale"), m_dossier,
                 valider(m_dossier, finale.json().value(QStringLiteral("facture")).toObject().value(QStringLiteral("Numero")).toString()));

        // A credit note for the first invoice.
        const ResultatCli avoir = cli({QStringLiteral("--json"), QStringLiteral("--yes"), QStringLiteral("document"),
                                       QStringLiteral("credit-note"), m_dossier, facture});
        QCOMPARE(avoir.code, 0);
        const QString numeroAvoir = avoir.json().value(QStringLiteral("avoir")).toObject().value(QStringLiteral("Numero")).toString();
        // A number starting with BR goes through validation first; any other number is exported as
        // returned.
        exporter(QStringLiteral("avoir"), m_dossier, numeroAvoir.startsWith(QStringLiteral("BR")) ? valider(m_dossier, numeroAvoir) : numeroAvoir);

        // A seller exempt from VAT, without a VAT number.
        m_franchise = m_dir.filePath(QStringLiteral("Franchise.qzm"));
        // The exempt seller shares the first seller's SIRET and is then set as not liable for VAT,
        // with an empty VAT number.
        QCOMPARE(cli({QStringLiteral("create"), m_franchise, QStringLiteral("--raison-sociale"), QStringLiteral("Atelier Roux"),
                      QStringLiteral("--siret"), QStringLiteral("73282932000074"), QStringLiteral("--ville"), QStringLiteral("Angers")})
                     .code,
                 0);
        QCOMPARE(cli({QStringLiteral("company"), QStringLiteral("set"), m_franchise, QStringLiteral("AssujettiTVA=false"),
                      QStringLiteral("NumTVAIntra=")})
                     .code,
                 0);
        n = ajouter(m_franchise, R"({"TypeFacture": 2, "Nom": "Petit", "REF_ModeReglement": 4,
            "Lignes": [{"Libelle": "Réparation chaise", "Quantite": 2, "PrixUnitaire": 35, "TauxTVA": 0, "Unite": "pièces"}]})");
        exporter(QStringLiteral("franchise"), m_franchise, valider(m_franchise, n));

        // A copy of the first invoice with one line amount changed.
        QFile source(m_fichiers.value(QStringLiteral("taux remise port")));
        QVERIFY(source.open(QIODevice::ReadOnly));
        QByteArray faux = source.readAll();
        QVERIFY(faux.contains("<ram:LineTotalAmount>90.00</ram:LineTotalAmount>"));
        // Pose's line total 90.00 becomes 91.00, so the lines no longer add up to the totals; the
        // contains check above makes sure the replacement hits.
        faux.replace("<ram:LineTotalAmount>90.00</ram:LineTotalAmount>", "<ram:LineTotalAmount>91.00</ram:LineTotalAmount>");
        QFile copie(m_dir.filePath(QStringLiteral("faux.xml")));
        QVERIFY(copie.open(QIODevice::WriteOnly));
        copie.write(faux);
        copie.close();

        // One ValiderCII run for every exported XML plus the altered copy, its verdicts keyed by
        // file name.
        m_verdicts = ValiderCII(m_fichiers.values() + QStringList{copie.fileName()});
    }

    // Every document of the table passes the EN 16931 rules; the altered copy fails them
    // for its sum of line amounts.
    void reglesOfficielles()
    {
        // Each row's verdict, found by its XML's file name, must start with OK; otherwise the row
        // name and the verdict are printed.
        for (auto it = m_fichiers.cbegin(); it != m_fichiers.cend(); ++it) {
            const QString verdict = m_verdicts.value(QFileInfo(it.value()).fileName());
            QVERIFY2(verdict.startsWith(QStringLiteral("OK")), qPrintable(it.key() + QStringLiteral(" : ") + verdict));
        }
        const QString faux = m_verdicts.value(QStringLiteral("faux.xml"));
        // The altered copy must fail under BR-CO-10, the rule on the sum of line amounts.
        QVERIFY2(faux.startsWith(QStringLiteral("FAIL")) && faux.contains(QStringLiteral("BR-CO-10")), qPrintable(faux));
    }

    void valeurs_data()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("chemin");
        QTest::addColumn<QString>("attendu");
        // Row names read "document: path"; every value is compared as the text xmllint returns.
        const auto ligne = [](const char *document, const char *chemin, const char *attendu) {
            QTest::addRow("%s: %s", document, chemin) << QString::fromUtf8(document) << QString::fromUtf8(chemin) << QString::fromUtf8(attendu);
        };
        ligne("taux remise port", "ExchangedDocument/TypeCode", "380");
        // Three line items for four lines given: the comment line becomes a note on the second
        // item, so item [2] is the parquet.
        ligne("taux remise port", "count:IncludedSupplyChainTradeLineItem", "3");
        ligne("taux remise port", "IncludedSupplyChainTradeLineItem[1]/BilledQuantity/@unitCode", "HUR");
        ligne("taux remise port", "IncludedSupplyChainTradeLineItem[2]/AssociatedDocumentLineDocument/IncludedNote/Content", "Chêne massif");
        ligne("taux remise port", "IncludedSupplyChainTradeLineItem[2]/BilledQuantity/@unitCode", "MTK");
        // Gross 31.9 and net 30.305, the 5 % line discount applied to the price.
        ligne("taux remise port", "IncludedSupplyChainTradeLineItem[2]/GrossPriceProductTradePrice/ChargeAmount", "31.9");
        ligne("taux remise port", "IncludedSupplyChainTradeLineItem[2]/NetPriceProductTradePrice/ChargeAmount", "30.305");
        // The negative-price line comes out as quantity −1 at a positive net price of 20.
        ligne("taux remise port", "IncludedSupplyChainTradeLineItem[3]/BilledQuantity", "-1");
        ligne("taux remise port", "IncludedSupplyChainTradeLineItem[3]/NetPriceProductTradePrice/ChargeAmount", "20");
        ligne("taux remise port", "SpecifiedTradeSettlementHeaderMonetarySummation/AllowanceTotalAmount", "10.00");
        ligne("taux remise port", "SpecifiedTradeSettlementHeaderMonetarySummation/ChargeTotalAmount", "15.00");
        ligne("taux remise port", "SpecifiedTradeSettlementHeaderMonetarySummation/TaxBasisTotalAmount", "453.81");
        ligne("taux remise port", "SpecifiedTradeSettlementHeaderMonetarySummation/TaxTotalAmount", "81.96");
        ligne("taux remise port", "count:ApplicableHeaderTradeSettlement/ApplicableTradeTax", "2");
        // Two tax entries for the 10 % and 20 % rates, and three header allowances and charges for
        // one discount and one shipping charge.
        ligne("taux remise port", "count:ApplicableHeaderTradeSettlement/SpecifiedTradeAllowanceCharge", "3");
        // The legal identifier is the first nine digits of the SIRET 73282932000074, and the
        // French VAT number is built on them.
        ligne("taux remise port", "SellerTradeParty/SpecifiedLegalOrganization/ID", "732829320");
        ligne("taux remise port", "SellerTradeParty/SpecifiedTaxRegistration/ID", "FR44732829320");
        ligne("taux remise port", "SellerTradeParty/URIUniversalCommunication/URIID", "contact@martin.fr");
        ligne("taux remise port", "BuyerTradeParty/Name", "M. Durand");
        ligne("taux remise port", "BuyerTradeParty/PostalTradeAddress/CountryID", "FR");
        ligne("taux remise port", "SpecifiedTradeSettlementPaymentMeans/TypeCode", "20");
        ligne("taux remise port", "SpecifiedTradePaymentTerms/Description", "Chèque à 30 jours fin de mois");
        // 38.33 is the sum of the prices typed with VAT, not the net total plus rounded VAT.
        ligne("TTC virement", "SpecifiedTradeSettlementHeaderMonetarySummation/GrandTotalAmount", "38.33");
        ligne("TTC virement", "SpecifiedTradeSettlementPaymentMeans/TypeCode", "58");
        ligne("TTC virement", "PayeePartyCreditorFinancialAccount/IBANID", "FR7630006000011234567890189");
        ligne("prelevement", "SpecifiedTradeSettlementPaymentMeans/TypeCode", "59");
        ligne("prelevement", "PayerPartyDebtorFinancialAccount/IBANID", "FR7610278060000002028950119");
        ligne("prelevement", "CreditorReferenceID", "FR12ZZZ123456");
        ligne("prelevement", "DirectDebitMandateID", "RUM-0042");
        // The same document under AE carries the reverse-charge code, the buyer's VAT number and
        // the LS unit for "forfait".
        ligne("autoliquidation", "ApplicableHeaderTradeSettlement/ApplicableTradeTax/CategoryCode", "AE");
        ligne("autoliquidation", "ApplicableHeaderTradeSettlement/ApplicableTradeTax/ExemptionReasonCode", "VATEX-EU-AE");
        ligne("autoliquidation", "BuyerTradeParty/SpecifiedTaxRegistration/ID", "DE123456789");
        ligne("autoliquidation", "BuyerTradeParty/PostalTradeAddress/CountryID", "DE");
        ligne("autoliquidation", "IncludedSupplyChainTradeLineItem/BilledQuantity/@unitCode", "LS");
        ligne("intracommunautaire", "ApplicableHeaderTradeSettlement/ApplicableTradeTax/CategoryCode", "K");
        ligne("intracommunautaire", "ShipToTradeParty/PostalTradeAddress/CountryID", "DE");
        ligne("intracommunautaire", "count:ActualDeliverySupplyChainEvent", "1");
        // The deposit invoice: prepaid 2130.00, 30 % of 7100, with nothing left due.
        ligne("acompte", "ExchangedDocument/TypeCode", "386");
        ligne("acompte", "TotalPrepaidAmount", "2130.00");
        ligne("acompte", "DuePayableAmount", "0.00");
        // Two lines with quantity −1: the deposit deducted once per rate.
        ligne("facture finale", "count:BilledQuantity[.='-1']", "2");
        ligne("facture finale", "IncludedSupplyChainTradeLineItem[3]/SpecifiedTradeProduct/Name", "Acompte facture");
        // 1500 is 30 % of the 5000 line, deducted at its 20 % rate.
        ligne("facture finale", "IncludedSupplyChainTradeLineItem[3]/NetPriceProductTradePrice/ChargeAmount", "1500");
        ligne("facture finale", "GrandTotalAmount", "4970.00");
        ligne("facture finale", "DuePayableAmount", "4970.00");
        ligne("avoir", "ExchangedDocument/TypeCode", "381");
        ligne("avoir", "InvoiceReferencedDocument/IssuerAssignedID", "F00001");
        // The credit note keeps the invoice's basis, 453.81, and the signs of its quantities.
        ligne("avoir", "TaxBasisTotalAmount", "453.81");
        ligne("avoir", "IncludedSupplyChainTradeLineItem[1]/BilledQuantity", "2");
        ligne("avoir", "IncludedSupplyChainTradeLineItem[3]/BilledQuantity", "-1");
        ligne("avoir", "IncludedSupplyChainTradeLineItem[3]/LineTotalAmount", "-20.00");
        ligne("franchise", "ApplicableHeaderTradeSettlement/ApplicableTradeTax/CategoryCode", "E");
        ligne("franchise", "ApplicableHeaderTradeSettlement/ApplicableTradeTax/ExemptionReasonCode", "VATEX-FR-FRANCHISE");
        ligne("franchise", "ApplicableHeaderTradeSettlement/ApplicableTradeTax/ExemptionReason", "TVA non applicable, art. 293 B du CGI");
        // The exempt seller is registered under scheme FC with its nine-digit identifier and has
        // no entry under VA.
        ligne("franchise", "SellerTradeParty/SpecifiedTaxRegistration/ID[@schemeID='FC']", "732829320");
        ligne("franchise", "count:SellerTradeParty/SpecifiedTaxRegistration/ID[@schemeID='VA']", "0");
        ligne("franchise", "SpecifiedTradeSettlementPaymentMeans/TypeCode", "10");
        ligne("franchise", "IncludedSupplyChainTradeLineItem/BilledQuantity/@unitCode", "H87");
    }
    void valeurs()
    {
        QFETCH(QString, document);
        QFETCH(QString, chemin);
        QFETCH(QString, attendu);
        // A row absent here means its export failed in initTestCase.
        QVERIFY(m_fichiers.contains(document));
        const QString valeur = xpath(m_fichiers.value(document), chemin);
        // A name is checked by its beginning ("Acompte facture F00007 du …").
        if (chemin.endsWith(QStringLiteral("/Name")))
            QVERIFY2(valeur.startsWith(attendu), qPrintable(valeur));
        else
            QCOMPARE(valeur, attendu);
    }

    // Refused with the reason, exit 1, nothing written; the document keeps its figures.
    void refus_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QString>("message");
        // 250 lines of 1.00 with VAT at 20 %: 42.50 of VAT on a base of 207.50.
        QByteArray lignes;
        // Joined with commas, none before the first.
        for (int i = 0; i < 250; ++i)
            lignes += QByteArray(i ? "," : "") + R"({"Libelle": "Vis", "Quantite": 1, "PrixUnitaire": 0.8333, "PrixUnitaireTTC": 1, "ForcerTTC": true, "TauxTVA": 20})";
        // Each line of 1.00 with VAT rounds to 0.83 net and 0.17 VAT, so 250 lines give 207.50 and
        // 42.50, while 207.50 × 20 % is 41.50; the one-unit gap is what BR-S-09 refuses.
        QTest::newRow("TVA à 1,00 de base × taux") << QByteArray(R"({"TypeFacture": 2, "CodeClient": "C00001", "Lignes": [)" + lignes + "]}")
                                                   << QStringLiteral("(207,50 € × 20,00% = 41,50 €) (BR-S-09)");
        // The other refusals: a client country that is not known, a 0 % rate whose category was
        // cleared, and a quote, since only invoices are accepted.
        QTest::newRow("pays inconnu") << QByteArray(R"({"TypeFacture": 2, "Nom": "X", "Pays": "Atlantide",
                                                        "Lignes": [{"Libelle": "A", "PrixUnitaire": 10, "TauxTVA": 20}]})")
                                      << QStringLiteral("pays du client « Atlantide » n'est pas reconnu");
        QTest::newRow("0 % sans catégorie") << QByteArray(R"({"TypeFacture": 2, "Nom": "X",
                                                              "Lignes": [{"Libelle": "A", "PrixUnitaire": 10, "TauxTVA": 0}]})")
                                            << QStringLiteral("« Exo » (0,00%) n'a pas de catégorie de TVA");
        QTest::newRow("devis") << QByteArray(R"({"TypeFacture": 1, "Nom": "X", "Lignes": [{"Libelle": "A", "PrixUnitaire": 10, "TauxTVA": 20}]})")
                               << QStringLiteral("seuls les factures");
    }
    void refus()
    {
        QFETCH(QByteArray, document);
        QFETCH(QString, message);
        const QString dossier = m_dir.filePath(QStringLiteral("Refus.qzm"));
        // QFile::copy does not overwrite, so the copy left by the previous row is removed first.
        QFile::remove(dossier);
        QVERIFY(QFile::copy(m_dossier, dossier));
        // Clears the Exo category with "-" in the copy, so the 0 % row has no category; the other
        // rows do not use that rate.
        QCOMPARE(cli({QStringLiteral("tva"), QStringLiteral("categorie"), dossier, QStringLiteral("Exo"), QStringLiteral("-")}).code, 0);
        QString numero = ajouter(dossier, document);
        // A draft numbered BR… is validated before the attempts.
        if (numero.startsWith(QStringLiteral("BR")))
            numero = valider(dossier, numero);
        // Totals are read before the attempts and compared with those read after them.
        const QJsonObject avant = cli({QStringLiteral("--json"), QStringLiteral("document"), QStringLiteral("show"), dossier, numero}).json();
        // The XML alone, then the rendered PDF: neither is written.
        for (const QString &sortie : {m_dir.filePath(QStringLiteral("refus.xml")), m_dir.filePath(QStringLiteral("refus.pdf"))}) {
            // The XML alone first, then the PDF; both must exit with 1, carry the common prefix
            // and the row's reason, and leave no output file.
            const bool xml = sortie.endsWith(QStringLiteral(".xml"));
            const ResultatCli r = facturx(dossier, numero, sortie, xml ? QStringList{QStringLiteral("--xml-only")} : QStringList{});
            QCOMPARE(r.code, 1);
            QVERIFY2(r.erreurs.contains(QStringLiteral("Facture électronique impossible : ")) && r.erreurs.contains(message),
                     qPrintable(r.erreurs));
            QVERIFY(!QFile::exists(sortie));
        }
        const QJsonObject apres = cli({QStringLiteral("--json"), QStringLiteral("document"), QStringLiteral("show"), dossier, numero}).json();
        // The refusal leaves TotalTTC and TotalTVA as they were.
        QCOMPARE(apres.value(QStringLiteral("TotalTTC")), avant.value(QStringLiteral("TotalTTC")));
        QCOMPARE(apres.value(QStringLiteral("TotalTVA")), avant.value(QStringLiteral("TotalTVA")));
    }

    // A drawn PDF completed as Factur-X: the file checks pass, the text is the same.
    void pdf()
    {
        const QString source = m_dir.filePath(QStringLiteral("source.pdf"));
        // pdf-selftest draws the source PDF used below.
        QCOMPARE(cli({QStringLiteral("pdf-selftest"), source}).code, 0);
        const QString sortie = m_dir.filePath(QStringLiteral("facturx.pdf"));
        // --from-pdf completes the given PDF as Factur-X for F00001 instead of rendering a new
        // one.
        const ResultatCli r = facturx(m_dossier, QStringLiteral("F00001"), sortie, {QStringLiteral("--from-pdf"), source});
        QVERIFY2(r.code == 0, qPrintable(r.erreurs));
        const QString verdict = ValiderCII({sortie}, true).value(QStringLiteral("facturx.pdf"));
        QVERIFY2(verdict.startsWith(QStringLiteral("OK")) && verdict.contains(QStringLiteral("Alternative")), qPrintable(verdict));
        // qpdf checks the file structure, the extracted text must equal the source's, and pdfinfo
        // must report version 1.7.
        QCOMPARE(Lancer(QStringLiteral("qpdf"), {QStringLiteral("--check"), sortie}).code, 0);
        QCOMPARE(TextePdf(sortie), TextePdf(source));
        QVERIFY(Lancer(QStringLiteral("pdfinfo"), {sortie}).sortie.contains(QRegularExpression(QStringLiteral("PDF version:\\s+1.7"))));

        // A source that is not a PDF is refused.
        QFile::remove(sortie);
        // The output was removed first, so its absence after the refusal shows nothing was
        // written.
        const QString texteSeul = m_dir.filePath(QStringLiteral("pas-un.pdf"));
        QFile f(texteSeul);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("bonjour");
        f.close();
        const ResultatCli casse = facturx(m_dossier, QStringLiteral("F00001"), sortie, {QStringLiteral("--from-pdf"), texteSeul});
        QCOMPARE(casse.code, 1);
        QVERIFY2(casse.erreurs.contains(QStringLiteral("Factur-X impossible")), qPrintable(casse.erreurs));
        QVERIFY(!QFile::exists(sortie));
    }

    // With the company's option, the stored file of a validated invoice, deposit invoice or
    // credit note is Factur-X at mention levels 0 and 2, plain otherwise; a refusal files
    // the plain PDF and says why. The file reads as the plain rendering does.
    void fichierRange_data()
    {
        QTest::addColumn<QString>("document"); // row of the table above
        QTest::addColumn<bool>("option");
        QTest::addColumn<int>("mention");
        QTest::addColumn<bool>("enFacturX");
        QTest::addColumn<QString>("avertissement");
        QTest::newRow("facture") << "taux remise port" << true << 0 << true << "";
        QTest::newRow("acquittée") << "prelevement" << true << 2 << true << "";
        QTest::newRow("avoir") << "avoir" << true << 0 << true << "";
        QTest::newRow("duplicata") << "taux remise port" << true << 1 << false << "";
        QTest::newRow("sans l'option") << "taux remise port" << false << 0 << false << "";
        QTest::newRow("0 % sans catégorie") << "autoliquidation" << true << 0 << false
                                            << "n'a pas de catégorie de TVA";
    }
    void fichierRange()
    {
        QFETCH(QString, document);
        QFETCH(bool, option);
        QFETCH(int, mention);
        QFETCH(bool, enFacturX);
        QFETCH(QString, avertissement);
        // A fresh copy of the seller's dossier per row, since the option and a category are
        // changed in it.
        const QString dossier = m_dir.filePath(QStringLiteral("Range.qzm"));
        QFile::remove(dossier);
        QVERIFY(QFile::copy(m_dossier, dossier));
        // Without this step the copy keeps the option off, as reglages finds it on a new dossier.
        if (option)
            QCOMPARE(cli({QStringLiteral("company"), QStringLiteral("set"), dossier, QStringLiteral("OptionFacturX=true")}).code, 0);
        // The warning row clears the Exo category, which the reverse-charge document's 0 % rate
        // needs.
        if (!avertissement.isEmpty())
            QCOMPARE(cli({QStringLiteral("tva"), QStringLiteral("categorie"), dossier, QStringLiteral("Exo"), QStringLiteral("-")}).code, 0);
        const QString numero = m_numeros.value(document);
        QVERIFY(!numero.isEmpty());
        const QString niveau = QString::number(mention);
        // --force files the document even if a stored file exists; --mention passes the level of
        // the row.
        const ResultatCli r = LancerCli({QStringLiteral("--json"), QStringLiteral("document"), QStringLiteral("file"), dossier, numero,
                                         QStringLiteral("--force"), QStringLiteral("--mention"), niveau});
        // Exit 0 even in the warning row: the plain PDF is still filed.
        QVERIFY2(r.code == 0, qPrintable(r.erreurs));
        const QString fichier = r.json().value(QStringLiteral("fichier")).toString();
        QVERIFY(QFile::exists(fichier));
        if (avertissement.isEmpty()) {
            // With no warning expected, the error output must be empty.
            QVERIFY2(r.erreurs.trimmed().isEmpty(), qPrintable(r.erreurs));
        } else {
            QVERIFY2(r.erreurs.contains(QStringLiteral("Facture électronique impossible : ")) && r.erreurs.contains(avertissement)
                         && r.erreurs.contains(QStringLiteral("enregistré en PDF simple")),
                     qPrintable(r.erreurs));
        }
        // The embedded factur-x.xml must be present exactly when the row expects Factur-X.
        QCOMPARE(contientFacturX(fichier), enFacturX);
        const QStringList defauts = DefautsFichierPdf(fichier);
        QVERIFY2(defauts.isEmpty(), qPrintable(defauts.join(QLatin1Char('\n'))));
        const QString simple = m_dir.filePath(QStringLiteral("range-simple.pdf"));
        // A plain rendering at the same mention level, whose text the filed file must match.
        QCOMPARE(cli({QStringLiteral("document"), QStringLiteral("pdf"), dossier, numero, simple, QStringLiteral("--mention"), niveau}).code, 0);
        QCOMPARE(TextePdf(fichier), TextePdf(simple));
        if (enFacturX) {
            // The checker's report names files by their first word: a copy without spaces.
            const QString copie = m_dir.filePath(QStringLiteral("range.pdf"));
            // QFile::copy does not overwrite, so the copy of a previous row is removed first.
            QFile::remove(copie);
            QVERIFY(QFile::copy(fichier, copie));
            const QString verdict = ValiderCII({copie}, true).value(QStringLiteral("range.pdf"));
            QVERIFY2(verdict.startsWith(QStringLiteral("OK")), qPrintable(verdict));
        }
    }

    // The option and the categories through the command line.
    void reglages()
    {
        // A copy of the exempt seller's dossier, where the option starts off.
        const QString dossier = m_dir.filePath(QStringLiteral("Reglages.qzm"));
        QVERIFY(QFile::copy(m_franchise, dossier));
        QCOMPARE(cli({QStringLiteral("--json"), QStringLiteral("company"), QStringLiteral("show"), dossier})
                     .json()
                     .value(QStringLiteral("OptionFacturX"))
                     .toBool(),
                 false);
        QCOMPARE(cli({QStringLiteral("company"), QStringLiteral("set"), dossier, QStringLiteral("OptionFacturX=true")}).code, 0);
        QCOMPARE(cli({QStringLiteral("--json"), QStringLiteral("company"), QStringLiteral("show"), dossier})
                     .json()
                     .value(QStringLiteral("OptionFacturX"))
                     .toBool(),
                 true);
        // A value that is not a boolean is refused with exit 2.
        QCOMPARE(LancerCli({QStringLiteral("company"), QStringLiteral("set"), dossier, QStringLiteral("OptionFacturX=peut-être")}).code, 2);

        // Category G given alone fills in VATEX-EU-G and its reason, read back as the first TVA
        // entry.
        QCOMPARE(cli({QStringLiteral("tva"), QStringLiteral("categorie"), dossier, QStringLiteral("Exo"), QStringLiteral("G")}).code, 0);
        const QJsonObject exo = cli({QStringLiteral("--json"), QStringLiteral("lists"), dossier})
                                    .json()
                                    .value(QStringLiteral("TVA"))
                                    .toArray()[0]
                                    .toObject();
        QCOMPARE(exo.value(QStringLiteral("Categorie")).toString(), QStringLiteral("G"));
        QCOMPARE(exo.value(QStringLiteral("Vatex")).toString(), QStringLiteral("VATEX-EU-G"));
        QCOMPARE(exo.value(QStringLiteral("MotifExoneration")).toString(), QStringLiteral("Exportation, article 262 I du CGI"));

        // Refusals of the command, nothing stored.
        const auto refus = [&](const QStringList &suite, const QString &message) {
            // Each refusal must exit with 2 and name its reason.
            const ResultatCli r = LancerCli(QStringList{QStringLiteral("tva"), QStringLiteral("categorie"), dossier} + suite);
            QCOMPARE(r.code, 2);
            QVERIFY2(r.erreurs.contains(message), qPrintable(r.erreurs));
        };
        // A non-zero rate, an unknown category, a code of another category, and a rate name that
        // does not exist.
        refus({QStringLiteral("Normal"), QStringLiteral("E")}, QStringLiteral("seul un taux de 0 %"));
        refus({QStringLiteral("Exo"), QStringLiteral("X")}, QStringLiteral("catégorie de TVA inconnue"));
        refus({QStringLiteral("Exo"), QStringLiteral("K"), QStringLiteral("--vatex"), QStringLiteral("VATEX-EU-G")},
              QStringLiteral("le code VATEX-EU-G est celui de la catégorie G"));
        refus({QStringLiteral("Inconnu"), QStringLiteral("E")}, QStringLiteral("introuvable"));
        // After the refusals the Exo rate still carries G, so none of them stored anything.
        QCOMPARE(cli({QStringLiteral("--json"), QStringLiteral("lists"), dossier})
                     .json()
                     .value(QStringLiteral("TVA"))
                     .toArray()[0]
                     .toObject()
                     .value(QStringLiteral("Categorie"))
                     .toString(),
                 QStringLiteral("G"));
    }
};

QTEST_GUILESS_MAIN(TstFacturX)
#include "tst_facturx.moc"
