/*
 * Qt tests of unpaid-invoice reminders, from the proposed level and the grouped list of overdue
 * instalments, through the letter's texts and its PDF, to batch writing and the command line. The
 * helpers store clients and instalments in a test folder's database, which each database test
 * opens afresh. init pins today to 14/12/2025 before every test, so "due", "not yet due" and the
 * date line are fixed. Batch writing takes its renderer from DefinirRenduRelance, which the
 * edition test swaps for a plain-text one and then restores. Levels count the statement as 1, so a
 * stored level 2 reads as "N 1".
 */
#include "CliDeTest.h"
#include "Fixtures.h"
#include "PdfDeTest.h"

#include "common/Horloge.h"
#include "common/Nombres.h"
#include "company/Client.h"
#include "company/Entreprise.h"
#include "company/TextesParDefaut.h"
#include "printing/FacturePDF.h"
#include "printing/Relances.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QTest>

namespace {

// Builds a date-only TDateTime, so the tests can write dates as year, month and day.
TDateTime T(int a, int m, int j)
{
    return TDateTime::fromDate(QDate(a, m, j));
}

// Turns narrow no-break and no-break spaces into plain spaces, so an amount with a locale group
// separator can be compared with a literal such as "1 250,50". The argument is taken by value, so
// replace works on the copy.
QString espaces(QString t)
{
    return t.replace(QChar(0x202F), QChar(' ')).replace(QChar(0xA0), QChar(' '));
}

// A renderer standing in for the page layout: the letter's texts, one per line.
QByteArray rendreEnTexte(const TModele *, const TClient &client, const LettreRelance &l)
{
    // Lines come in a fixed order: client name, date line, object, upper text, then one line per
    // table row with its cells joined by " | ".
    QStringList t{client.Data.Nom, l.ligneDate, l.objet, l.texteHaut};
    for (const QStringList &ligne : l.lignes)
        t << ligne.join(QStringLiteral(" | "));
    // libelleTotal ends with a space, so a total of 60 reads "Total restant dû 60,00".
    t << l.libelleTotal + MontantTexte(l.total) << l.texteBas;
    // Returned as UTF-8 bytes, which EditerRelances writes to the letter's file; the edition test
    // then reads that file back as text.
    return espaces(t.join(QChar('\n'))).toUtf8();
}

} // namespace

class TstRelances : public QObject
{
    Q_OBJECT

    qint64 client(const QString &code, const QString &nom)
    {
        // Returns the stored Id, or 0 when saving fails, so callers can check the result with
        // QVERIFY.
        TClient c;
        c.Data.CodeClient = code;
        c.Data.Nom = nom;
        return c.Sauvegarder() ? c.Data.Id : 0;
    }

    // By default an instalment is unsettled, of the normal kind, never reminded (level 0, empty
    // date) and linked to invoice 1. The invoice date is set equal to the due date.
    qint64 echeance(qint64 idClient, const QString &nom, TDateTime due, const char *montant, int niveau = 0,
                    TDateTime relance = TDateTime(), qint64 idFacture = 1, int type = EcheanceNormale, bool reglee = false)
    {
        TEcheance e;
        e.Data.TypeEcheance = type;
        e.Data.REF_Client = idClient;
        e.Data.REF_Facture = idFacture;
        e.Data.ClientNom = nom;
        // The number comes from the due date's day count, so instalments with different due dates
        // get different numbers.
        e.Data.NumeroFacture = QStringLiteral("F%1").arg(static_cast<int>(due.days()));
        e.Data.DateFacture = due;
        e.Data.DateEcheance = due;
        // Parsed from text, so a credit can be given as "-40".
        Currency::fromString(QString::fromLatin1(montant), e.Data.Montant);
        e.Data.NiveauRelance = niveau;
        e.Data.DateRelance = relance;
        e.Data.EcheanceReglee = reglee;
        return e.Sauvegarder() ? e.Data.Id : 0;
    }

private slots:
    void initTestCase() { InstallerRenduDocuments(); }
    // Runs before every test, which also undoes the change to 15/12 made inside the edition test.
    void init() { DefinirAujourdhui(QDate(2025, 12, 14)); }
    // An invalid QDate clears the pinned date for whatever runs after these tests.
    void cleanupTestCase() { DefinirAujourdhui(QDate()); }

    // niveauMax is the highest level reached, where 1 is a statement: a level 1 or 2 letter leads
    // to the next level, and level 3 stays at 3.
    void niveauPropose_data()
    {
        QTest::addColumn<int>("niveauMax");
        QTest::addColumn<QString>("propose");
        QTest::newRow("jamais relancé") << 0 << "Niveau 1";
        QTest::newRow("après un relevé") << 1 << "Niveau 1";
        QTest::newRow("après le niveau 1") << 2 << "Niveau 2";
        QTest::newRow("après le niveau 2") << 3 << "Niveau 3";
        QTest::newRow("après le niveau 3: reste au 3") << 4 << "Niveau 3";
    }
    void niveauPropose()
    {
        QFETCH(int, niveauMax);
        // ChoixNiveauPropose gives an index into NiveauxRelance(), and the name found at that
        // index is compared with the "propose" column.
        QTEST(NiveauxRelance().value(ChoixNiveauPropose(niveauMax)), "propose");
    }

    // The list: by client name then due date, one group per client, an instalment
    // without client alone; settled, other kinds and later ones left out. Every group,
    // the last one and single rows included, gets the same proposed level.
    void chargement()
    {
        DossierCompletDeTest dossier;
        QVERIFY(dossier.valide());
        const qint64 alpha = client("C1", "Alpha");
        const qint64 zeta = client("C9", "Zeta");
        const qint64 beta = client("C2", "Beta");
        // Level 2 reminded on 20/11, which the list shows as "20/11/2025 (N 1)". Together with the
        // 50 due 1/10, Alpha's total is 150; the settled 70, the 80 deposit and the 90 due 20/12
        // all stay out.
        QVERIFY(echeance(alpha, "Alpha", T(2025, 11, 1), "100", 2, T(2025, 11, 20)));
        QVERIFY(echeance(alpha, "Alpha", T(2025, 10, 1), "50"));
        QVERIFY(echeance(alpha, "Alpha", T(2025, 12, 1), "70", 0, TDateTime(), 1, EcheanceNormale, true)); // settled
        QVERIFY(echeance(alpha, "Alpha", T(2025, 12, 1), "80", 0, TDateTime(), 1, EcheanceAcompte));      // a deposit
        QVERIFY(echeance(alpha, "Alpha", T(2025, 12, 20), "90"));                                          // not yet due
        // Level 4 is at the top, so "Niveau 3" is proposed again and it shows as "N 3".
        QVERIFY(echeance(beta, "Beta", T(2025, 9, 1), "200", 4, T(2025, 10, 1)));
        // Client 0 and invoice 0: no client file, so the row forms a group of its own and is
        // marked sansClient.
        QVERIFY(echeance(0, "Passant", T(2025, 8, 1), "30", 0, TDateTime(), 0));
        // Zeta has levels 4 and 3 reminded on 01/09 and 05/09; the group shows the latest date
        // with the highest level, "05/09/2025 (N 3)", and a total of 10 + 20 = 30.
        QVERIFY(echeance(zeta, "Zeta", T(2025, 7, 1), "10", 4, T(2025, 9, 1)));
        QVERIFY(echeance(zeta, "Zeta", T(2025, 7, 2), "20", 3, T(2025, 9, 5)));

        // The reference date decides what is overdue; here it is today, 14/12/2025.
        const std::vector<GroupeRelance> g = ChargerRelances(AujourdhuiTDateTime());
        QStringList vu;
        for (const GroupeRelance &x : g)
            vu << QStringLiteral("%1:%2:%3:%4:%5:%6")
                      .arg(x.Nom())
                      .arg(x.echeances.size())
                      .arg(x.Unique() ? "seule" : "client")
                      .arg(espaces(MontantTexte(x.Total())), NiveauxRelance().value(x.choixNiveau))
                      .arg(DerniereRelanceTexte(x.derniereRelance, x.niveauMax));
        // Without a client file there is no client name to sort by: such rows come first.
        QCOMPARE(vu, (QStringList{"Passant:1:seule:30,00:Niveau 1:Aucune relance", "Alpha:2:client:150,00:Niveau 2:20/11/2025 (N 1)",
                                  "Beta:1:seule:200,00:Niveau 3:01/10/2025 (N 3)", "Zeta:2:client:30,00:Niveau 3:05/09/2025 (N 3)"}));
        // Within a group rows go by due date: the 1/10 instalment comes first although it was
        // stored second.
        QCOMPARE(g[1].echeances[0]->Data.DateEcheance, T(2025, 10, 1));
        QVERIFY(g[0].sansClient);
        // The file name is "[Relance]" with the client code and name; without a client only the
        // name is used.
        QCOMPARE(NomFichierRelance(g[1]), QString("[Relance]C1-Alpha.pdf"));
        QCOMPARE(NomFichierRelance(g[0]), QString("[Relance]Passant.pdf"));
    }

    // The letter of each level: its object and the company's texts for it.
    void lettre_data()
    {
        QTest::addColumn<int>("niveau");
        QTest::addColumn<QString>("objet");
        QTest::addColumn<int>("texteHaut");
        QTest::addColumn<int>("texteBas");
        // Each row gives the TexteRelanceDefaut index expected for the upper and lower text: the
        // statement uses 6 and 7, and level n uses 2n−2 and 2n−1 (level 3: 4 and 5).
        QTest::newRow("relevé") << 1 << "Objet : Relevé de factures" << 6 << 7;
        QTest::newRow("niveau 1") << 2 << "Objet : 1ère Relance facture impayée" << 0 << 1;
        QTest::newRow("niveau 2") << 3 << "Objet : 2ème Relance facture impayée" << 2 << 3;
        QTest::newRow("niveau 3") << 4 << "Objet : 3ème Relance facture impayée" << 4 << 5;
    }
    void lettre()
    {
        DossierCompletDeTest dossier;
        QVERIFY(dossier.valide());
        QFETCH(int, niveau);
        RDataParamEntreprise &e = Entreprise().Data;
        // Each of the eight mention fields ends up with a different default, so a letter that read
        // another level's field would fail the comparison.
        for (QString *t : {&e.MentionHauteRelance0, &e.MentionBasseRelance0, &e.MentionHauteRelance1, &e.MentionBasseRelance1,
                           &e.MentionHauteRelance2, &e.MentionBasseRelance2, &e.MentionHauteRelance3, &e.MentionBasseRelance3})
            t->clear();
        e.MentionHauteRelance0 = TexteRelanceDefaut(6);
        e.MentionBasseRelance0 = TexteRelanceDefaut(7);
        e.MentionHauteRelance1 = TexteRelanceDefaut(0);
        e.MentionBasseRelance1 = TexteRelanceDefaut(1);
        e.MentionHauteRelance2 = TexteRelanceDefaut(2);
        e.MentionBasseRelance2 = TexteRelanceDefaut(3);
        e.MentionHauteRelance3 = TexteRelanceDefaut(4);
        e.MentionBasseRelance3 = TexteRelanceDefaut(5);
        TClient c;
        c.Data.Nom = QStringLiteral("Dupont");
        // No instalments: the object and the texts depend only on the level.
        const LettreRelance l = PreparerLettreRelance(c, {}, niveau);
        QTEST(l.objet, "objet");
        QFETCH(int, texteHaut);
        QFETCH(int, texteBas);
        QCOMPARE(l.texteHaut, TexteRelanceDefaut(texteHaut));
        QCOMPARE(l.texteBas, TexteRelanceDefaut(texteBas));
    }

    // The table: credit notes and quote deposits marked, the total of what is due; the
    // date line with or without a town; variables of the client filled, a document's kept.
    void tableauEtTextes()
    {
        DossierCompletDeTest dossier;
        QVERIFY(dossier.valide());
        Entreprise().Data.Ville = QStringLiteral("Lyon");
        // The level 1 upper text, used by the level-2 letter below, holds a client variable, which
        // gets filled, and a document variable, which stays as written because the letter has no
        // document.
        Entreprise().Data.MentionHauteRelance1 = QStringLiteral("Bonjour @Client.Denomination, voir @Facture.Numero");
        TEcheance facture, avoir, devis;
        for (TEcheance *x : {&facture, &avoir, &devis}) {
            x->Data.DateFacture = T(2025, 10, 1);
            x->Data.DateEcheance = T(2025, 11, 1);
            x->Data.REF_Facture = 7;
        }
        facture.Data.NumeroFacture = QStringLiteral("F00012");
        facture.Data.Montant = Currency::fromDouble(1250.5);
        avoir.Data.NumeroFacture = QStringLiteral("A00003");
        avoir.Data.Montant = Currency::fromDouble(-200);
        devis.Data.NumeroFacture = QStringLiteral("D00009");
        devis.Data.Montant = Currency::fromDouble(300);
        // A zero REF_Facture is what the table marks "(devis)"; the negative A00003 gets
        // "(avoir)". The total is 1250.5 − 200 + 300 = 1350.5.
        devis.Data.REF_Facture = 0;
        TClient c;
        c.Data.Nom = QStringLiteral("Dupont SA");
        LettreRelance l = PreparerLettreRelance(c, {&facture, &avoir, &devis}, 2);
        // With a company town the date line starts "A Lyon, le"; once the town is cleared it
        // starts "Le".
        QCOMPARE(l.ligneDate, QString("A Lyon, le 14/12/2025"));
        QCOMPARE(l.texteHaut, QString("Bonjour Dupont SA, voir @Facture.Numero"));
        QCOMPARE(l.entetes, (QStringList{"Date facture", "N° facture", "Echéance", "Montant dû"}));
        // The amount's group separator is a special space, which espaces turns into a plain one.
        QCOMPARE(espaces(l.lignes[0].join("|")), QString("01/10/2025|F00012|01/11/2025|1 250,50"));
        QCOMPARE(l.lignes[1][1], QString("A00003 (avoir)"));
        QCOMPARE(l.lignes[2][1], QString("D00009 (devis)"));
        QCOMPARE(l.libelleTotal, QString("Total restant dû "));
        QCOMPARE(l.total.toSqlText(), QString("1350.5"));
        Entreprise().Data.Ville.clear();
        QCOMPARE(PreparerLettreRelance(c, {}, 1).ligneDate, QString("Le 14/12/2025"));
    }

    // The letter on the page: the client's address block, the object of its level, the
    // table with its marks and total, and a file qpdf finds sound.
    void pdf_data()
    {
        QTest::addColumn<int>("niveau");
        QTest::addColumn<QString>("objet");
        QTest::newRow("relevé") << 1 << "Objet : Relevé de factures";
        QTest::newRow("niveau 1") << 2 << "Objet : 1ère Relance facture impayée";
        QTest::newRow("niveau 3") << 4 << "Objet : 3ème Relance facture impayée";
    }
    void pdf()
    {
        DossierCompletDeTest dossier;
        QVERIFY(dossier.valide());
        QFETCH(int, niveau);
        Entreprise().Data.Ville = QStringLiteral("Lyon");
        TEcheance facture, avoir, devis;
        for (TEcheance *x : {&facture, &avoir, &devis}) {
            x->Data.DateFacture = T(2025, 10, 1);
            x->Data.DateEcheance = T(2025, 11, 1);
            x->Data.REF_Facture = 7;
        }
        facture.Data.NumeroFacture = QStringLiteral("F00012");
        facture.Data.Montant = Currency::fromDouble(1250.5);
        avoir.Data.NumeroFacture = QStringLiteral("A00003");
        avoir.Data.Montant = Currency::fromDouble(-200);
        devis.Data.NumeroFacture = QStringLiteral("D00009");
        devis.Data.Montant = Currency::fromDouble(300);
        devis.Data.REF_Facture = 0;
        TClient c;
        c.Data.Nom = QStringLiteral("Dupont SA");
        c.Data.Adresse1 = QStringLiteral("12 rue des Lilas");
        c.Data.CodePostal = QStringLiteral("69003");
        c.Data.Ville = QStringLiteral("Lyon");
        const QString fichier = QDir(dossier.dossier()).filePath(QStringLiteral("lettre.pdf"));
        QString erreur;
        // No model and a target file: on failure the returned bytes are empty and erreur holds the
        // reason.
        const QByteArray pdf = GenererRelancePDF(nullptr, c, {&facture, &avoir, &devis}, fichier, niveau, &erreur);
        QVERIFY2(!pdf.isEmpty(), qPrintable(erreur));
        // An empty list of defects means the written file passed the check.
        QCOMPARE(DefautsFichierPdf(fichier), QStringList());
        const QString texte = TextePdf(fichier);
        QFETCH(QString, objet);
        // The address lines come out of the PDF text joined on one line, so the block is searched
        // as "Dupont SA 12 rue des Lilas 69003 Lyon".
        for (const QString &attendu : {objet, QStringLiteral("Dupont SA 12 rue des Lilas 69003 Lyon"),
                                       QStringLiteral("A Lyon, le 14/12/2025"), QStringLiteral("A00003 (avoir)"),
                                       QStringLiteral("D00009 (devis)"), QStringLiteral("Total restant dû 1 350,50")})
            QVERIFY2(texte.contains(attendu), qPrintable(attendu + QStringLiteral(" absent de : ") + texte));
        // A one-page letter carries no "Page" numbering.
        QVERIFY2(!texte.contains(QStringLiteral("Page ")), qPrintable(texte));
        const QList<MotPdf> mots = MotsPdf(fichier);
        VERIFIER_MISE_EN_PAGE(mots);
        // No document: no document title block in the header.
        QVERIFY(ChercherMot(mots, QStringLiteral("n°")).cadre.isNull());
    }

    // A long list runs onto further pages, numbered; the lower text is never split: when
    // it does not fit under the table it starts the next page whole.
    void pdfSurPlusieursPages()
    {
        DossierCompletDeTest dossier;
        QVERIFY(dossier.valide());
        // Four lines joined by CRLF make the lower text tall enough that, at some table length, it
        // no longer fits under the table.
        Entreprise().Data.MentionBasseRelance1 =
            QStringLiteral("Premiere ligne du bas.\r\nDeuxieme ligne.\r\nTroisieme ligne.\r\nDerniere ligne.");
        TClient c;
        c.Data.Nom = QStringLiteral("Dupont SA");
        // Sixty instalments of 10 each, numbered F00000 to F00059.
        std::vector<TEcheance> echeances(60);
        for (int i = 0; i < int(echeances.size()); ++i) {
            echeances[size_t(i)].Data.REF_Facture = 1;
            echeances[size_t(i)].Data.NumeroFacture = QStringLiteral("F%1").arg(i, 5, 10, QChar('0'));
            echeances[size_t(i)].Data.DateFacture = T(2025, 1, 1);
            echeances[size_t(i)].Data.DateEcheance = T(2025, 2, 1);
            echeances[size_t(i)].Data.Montant = Currency::fromDouble(10);
        }
        bool deplace = false;
        // Lengths from 22 to 60 sweep the table past the point where the lower text has to move;
        // deplace must turn true for at least one of them.
        for (int n = 22; n <= 60; ++n) {
            std::vector<const TEcheance *> liste;
            for (int i = 0; i < n; ++i)
                liste.push_back(&echeances[size_t(i)]);
            // An empty file name: the PDF is only returned as bytes.
            const QByteArray pdf = GenererRelancePDF(nullptr, c, liste, {}, 2);
            QVERIFY(!pdf.isEmpty());
            const QList<MotPdf> mots = MotsPdf(pdf);
            const MotPdf total = ChercherMot(mots, QStringLiteral("restant"));
            const MotPdf premier = ChercherMot(mots, QStringLiteral("Premiere"));
            const MotPdf dernier = ChercherMot(mots, QStringLiteral("Derniere"));
            // Its first and last lines must be on the same page for every length: the lower text
            // is never split.
            QVERIFY2(premier.page > 0 && premier.page == dernier.page, qPrintable(QString::number(n)));
            deplace = deplace || premier.page > total.page;
            const int pages = NombrePagesPDF(pdf);
            const QString texte = TextePdf(pdf, true);
            // The total follows the count, e.g. 60 rows give "Total restant dû 600,00".
            QVERIFY(texte.contains(QStringLiteral("Total restant dû %1,00").arg(10 * n)));
            // The "Page" footer with the last page's number appears exactly when there is more
            // than one page.
            QCOMPARE(texte.contains(QStringLiteral("Page %1").arg(pages)), pages > 1);
            if (n == 60) {
                QVERIFY(pages > 1);
                // The title row repeated on the continuation page.
                QVERIFY(!ChercherMot(mots, QStringLiteral("Echéance"), 2).cadre.isNull());
            }
        }
        QVERIFY(deplace);
    }

    // Letters written one per ticked client with a ticked instalment; each letter's
    // instalments then hold today and its level. A letter that cannot be written is told,
    // not counted, and leaves its instalments as they were.
    void edition()
    {
        DossierCompletDeTest dossier;
        QVERIFY(dossier.valide());
        // A slash in the name becomes a dash in the file name, "[Relance]C1-Alpha-Nord.pdf".
        const qint64 alpha = client("C1", "Alpha/Nord");
        const qint64 beta = client("C2", "Beta");
        const qint64 gamma = client("C3", "Gamma");
        const qint64 a1 = echeance(alpha, "Alpha/Nord", T(2025, 10, 1), "100");
        // A credit of −40 on invoice 5: Alpha's letter totals 100 − 40 = 60.
        const qint64 a2 = echeance(alpha, "Alpha/Nord", T(2025, 11, 1), "-40", 0, TDateTime(), 5);
        const qint64 b1 = echeance(beta, "Beta", T(2025, 10, 1), "60", 4, T(2025, 11, 1));
        const qint64 g1 = echeance(gamma, "Gamma", T(2025, 10, 1), "10");
        std::vector<GroupeRelance> groupes = ChargerRelances(AujourdhuiTDateTime());
        // Three groups, in name order: Alpha, Beta, Gamma.
        QCOMPARE(groupes.size(), size_t(3));

        // No renderer: nothing can be made, nothing changes.
        const RenduRelance avant = DefinirRenduRelance({});
        ResultatRelances r = EditerRelances(groupes, dossier.dossier());
        QCOMPARE(r.lettres, 0);
        // One error per group; the message is worded the same way even for zero letters.
        QCOMPARE(r.erreurs.size(), 3);
        QCOMPARE(r.message, QString("0 relances ont été éditées"));

        DefinirRenduRelance(rendreEnTexte);
        // Choice 0 is the statement, and it is stored as level 1.
        groupes[0].choixNiveau = 0; // a statement for Alpha
        // cochees holds one flag per instalment of the group; with none ticked Gamma gets no
        // letter.
        groupes[2].cochees[0] = false; // Gamma's only instalment unticked: no letter
        r = EditerRelances(groupes, dossier.dossier());
        QCOMPARE(r.lettres, 2);
        QCOMPARE(r.message, QString("2 relances ont été éditées"));
        const QString fichier = QDir(dossier.dossier()).filePath(QStringLiteral("[Relance]C1-Alpha-Nord.pdf"));
        // Files are listed in group order, each in the given folder.
        QCOMPARE(r.fichiers, (QStringList{fichier, QDir(dossier.dossier()).filePath(QStringLiteral("[Relance]C2-Beta.pdf"))}));
        QFile f(fichier);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString texte = QString::fromUtf8(f.readAll());
        QVERIFY2(texte.contains(QStringLiteral("Objet : Relevé de factures")), qPrintable(texte));
        QVERIFY(texte.contains(QStringLiteral("(avoir)")));
        QVERIFY(texte.contains(QStringLiteral("Total restant dû 60,00")));
        // Reads an instalment back from the database as "date Nlevel", with the date left blank
        // when it has no day count.
        const auto relu = [](qint64 id) {
            auto e = ChargerEcheances(ClauseSQL(QStringLiteral("Select * from ECHEANCE where Id = ?"), {id}));
            const TDateTime d = e[0]->Data.DateRelance;
            return QStringLiteral("%1 N%2").arg(d.days() > 0 ? d.toSqlText() : QString()).arg(e[0]->Data.NiveauRelance);
        };
        QCOMPARE(relu(a1), QString("2025-12-14 N1"));
        // The credit gets the same stamp as the rest of its letter.
        QCOMPARE(relu(a2), QString("2025-12-14 N1"));
        QCOMPARE(relu(b1), QString("2025-12-14 N4")); // "Niveau 3" proposed again and kept
        // Unticked Gamma keeps its empty date and level 0.
        QCOMPARE(relu(g1), QString(" N0"));
        // After the statement Alpha's highest level is 1, so reloading proposes Niveau 1.
        QCOMPARE(NiveauxRelance().value(ChargerRelances(AujourdhuiTDateTime())[0].choixNiveau), QString("Niveau 1"));

        // A folder that cannot be written: told, not counted, instalments untouched.
        DefinirAujourdhui(QDate(2025, 12, 15));
        groupes = ChargerRelances(AujourdhuiTDateTime());
        // The "absent" sub-folder does not exist; the reloaded groups have all their instalments
        // ticked again, so all three fail.
        r = EditerRelances(groupes, QDir(dossier.dossier()).filePath(QStringLiteral("absent")));
        QCOMPARE(r.lettres, 0);
        QCOMPARE(r.erreurs.size(), 3);
        QVERIFY2(r.erreurs[0].contains(QStringLiteral("Impossible d'écrire le fichier")), qPrintable(r.erreurs[0]));
        QCOMPARE(relu(a1), QString("2025-12-14 N1"));
        // Puts back the renderer saved at the start, so the tests that run after this one render
        // real PDFs.
        DefinirRenduRelance(avant);
    }

    void cli()
    {
        DossierCompletDeTest dossier;
        QVERIFY(dossier.valide());
        const qint64 alpha = client("C1", "Alpha");
        QVERIFY(echeance(alpha, "Alpha", T(2025, 10, 1), "100", 2, T(2025, 11, 20)));
        QVERIFY(echeance(alpha, "Alpha", T(2025, 12, 10), "50"));
        // The test's connection is closed before the command line opens the same folder.
        DataMod().Deconnecter();

        // --today fixes the command's today and --date the reference date: the 50 due 10/12 is not
        // yet due on 30/11, so only the 100 instalment is listed.
        ResultatCli r = LancerCli({"--json", "--today", "2025-12-14", "relances", "list", dossier.chemin(), "--date", "2025-11-30"});
        QCOMPARE(r.code, 0);
        const QJsonArray groupes = r.json()["groupes"].toArray();
        QCOMPARE(groupes.size(), 1);
        const QJsonObject g = groupes[0].toObject();
        QCOMPARE(g["CodeClient"].toString(), QString("C1"));
        QCOMPARE(g["Total"].toDouble(), 100.0);
        QCOMPARE(g["Niveau"].toString(), QString("Niveau 2"));
        QCOMPARE(g["DerniereRelance"].toString(), QString("20/11/2025 (N 1)"));
        QCOMPARE(g["Echeances"].toArray().size(), 1);

        // Without --date both instalments are due, so the letter totals 150 at the proposed level
        // 2.
        r = LancerCli({"--today", "2025-12-14", "relances", "create", dossier.chemin(), "--sortie", dossier.dossier()});
        QCOMPARE(r.code, 0);
        const QString lettre = TextePdf(QDir(dossier.dossier()).filePath(QStringLiteral("[Relance]C1-Alpha.pdf")), true);
        QVERIFY2(lettre.contains(QStringLiteral("Objet : 2ème Relance facture impayée")), qPrintable(lettre));
        QVERIFY2(lettre.contains(QStringLiteral("Total restant dû 150,00")), qPrintable(lettre));
        // Without --sortie the command ends with code 2.
        QCOMPARE(LancerCli({"relances", "create", dossier.chemin()}).code, 2);

        // The mentions, replaced by the defaults only once the question is answered.
        r = LancerCli({"--json", "relances", "mentions", dossier.chemin()});
        QCOMPARE(r.code, 0);
        QVERIFY(r.json().contains(QStringLiteral("Niveau 3")));
        // --defaut without --yes ends with code 3, before the mentions are replaced.
        QCOMPARE(LancerCli({"relances", "mentions", dossier.chemin(), "--defaut"}).code, 3);
        // Answered with --yes, the mentions become the defaults and come back keyed by level name,
        // then by text position.
        r = LancerCli({"--json", "--yes", "relances", "mentions", dossier.chemin(), "--defaut"});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.json()["Niveau 1"].toObject()["Texte bas"].toString(), TexteRelanceDefaut(1));
    }
};

QTEST_MAIN(TstRelances)
#include "tst_relances.moc"
