/*
 * Tests grouped printing of stored documents to PDF files: the count check with its message boxes,
 * the order and naming of written files, selection by dates or by number range, the client filter
 * and per-file failures. One company is built once in initTestCase with documents spread over days
 * of May 2026 and shared by every test, so expected counts and file lists all refer to that set.
 * Only the client filter is reset between tests.
 */
#include "DocumentsDeTest.h"
#include "Fixtures.h"

#include "company/Client.h"
#include "documents/Facture.h"
#include "printing/EditionsGroupees.h"
#include "storage/DataMod.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A stored document of the type and state, with its number, client name and issue day.
qint64 stocker(int type, int etat, const QString &numero, const QString &nom, int jour, qint64 client = 0, qint64 modele = 0)
{
    // Starts from a draft of the type; returns 0 when no draft comes back or the save fails, so
    // the QVERIFY around each call stops the setup.
    auto f = DocumentsDeTest::brouillon(type);
    if (!f)
        return 0;
    f->Data.Etat = etat;
    f->Data.Numero = numero;
    f->Data.Nom = nom;
    f->Data.DateEmission = TDateTime::fromDate(QDate(2026, 5, jour));
    f->Data.REF_Client = client;
    f->Data.REF_Modele = modele;
    return f->Sauvegarder() ? f->Data.Id : 0;
}

// Choice by issue dates between two days of May 2026; the verification rows pass the same day for
// both ends.
ChoixEditionGroupee parDates(int type, int etat, int debut, int fin)
{
    ChoixEditionGroupee c;
    c.typeFacture = type;
    c.etatFacture = etat;
    c.dateDebut = TDateTime::fromDate(QDate(2026, 5, debut));
    c.dateFin = TDateTime::fromDate(QDate(2026, 5, fin));
    return c;
}

// Keeps file names only, since the written paths depend on the temporary folder.
QStringList noms(const QStringList &fichiers)
{
    QStringList r;
    for (const QString &f : fichiers)
        r << QFileInfo(f).fileName();
    return r;
}

} // namespace

class TestEditionsGroupees : public QObject
{
    Q_OBJECT

    std::unique_ptr<DossierCompletDeTest> m_dossier;
    qint64 m_client = 0;

private slots:
    void initTestCase()
    {
        m_dossier = std::make_unique<DossierCompletDeTest>(QStringLiteral("Menuiserie Test"));
        QVERIFY(m_dossier->valide());
        TClient client;
        client.Data.CodeClient = QStringLiteral("CFILTRE");
        client.Data.Nom = QStringLiteral("Filtré");
        QVERIFY(client.Sauvegarder());
        m_client = client.Data.Id;
        // Day 2: one invoice; day 3: three accepted quotes; day 10: numbers compared as texts.
        QVERIFY(stocker(TypeFactureNormale, EtatValide, QStringLiteral("FA0001"), QStringLiteral("Seul"), 2));
        // Quote numbers are stored out of order so sorting by number shows in the output.
        QVERIFY(stocker(TypeDevis, EtatValide, QStringLiteral("D0003"), QStringLiteral("C"), 3));
        QVERIFY(stocker(TypeDevis, EtatValide, QStringLiteral("D0001"), QStringLiteral("A"), 3));
        // Only this quote belongs to the client, and its name holds a slash that must not turn
        // into a subfolder.
        QVERIFY(stocker(TypeDevis, EtatRegle, QStringLiteral("D0002"), QStringLiteral("B/b"), 3, m_client));
        QVERIFY(stocker(TypeDevis, EtatAnnule, QStringLiteral("D0009"), QStringLiteral("Annulé"), 3));
        QVERIFY(stocker(TypeFactureNormale, EtatRegle, QStringLiteral("FA0100"), QStringLiteral("Hors"), 11));
        QVERIFY(stocker(TypeFactureNormale, EtatValide, QStringLiteral("FA002"), QStringLiteral("Dedans"), 10));
        // Points to a template absent from the company, which must not stop this invoice from
        // printing.
        QVERIFY(stocker(TypeFactureNormale, EtatValide, QStringLiteral("FA0015"), QStringLiteral("Modèle supprimé"), 12, 0, 987654));
        QVERIFY(stocker(TypeFactureNormale, EtatValide, QStringLiteral("FA0010"), QStringLiteral("Premier"), 12));
    }

    // The client filter lives in DataMod, so it is reset after each test to keep filtreClient from
    // narrowing the others.
    void cleanup() { DataMod().IdFiltreClient = 0; }

    void verification_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("jour");
        QTest::addColumn<int>("reponse"); // -1: no question expected
        QTest::addColumn<QString>("boite");
        QTest::addColumn<bool>("suite");
        // Of the four quotes on day 3 the cancelled D0009 is not counted, hence 3; nothing found
        // shows an error and stops, one document proceeds with no box, and only Oui lets three
        // proceed.
        QTest::newRow("aucun") << 4 << 2 << -1 << "Aucune édition trouvé avec les filtres sélectionnés" << false;
        QTest::newRow("un seul") << 2 << 2 << -1 << "" << true;
        QTest::newRow("trois oui") << 1 << 3 << int(mrOui) << "Vous allez éditer 3 Devis,voulez-vous continuer ?" << true;
        QTest::newRow("trois non") << 1 << 3 << int(mrNon) << "Vous allez éditer 3 Devis,voulez-vous continuer ?" << false;
        QTest::newRow("trois annuler") << 1 << 3 << int(mrAnnuler) << "Vous allez éditer 3 Devis,voulez-vous continuer ?" << false;
    }

    void verification()
    {
        QFETCH(int, type);
        QFETCH(int, jour);
        QFETCH(int, reponse);
        QFETCH(QString, boite);
        QFETCH(bool, suite);
        MessagesDeTest m;
        // A row with an error box but no question still answers it with Ok.
        if (!boite.isEmpty())
            m->attendre(reponse == -1 ? int(mrOk) : reponse, boite);
        QCOMPARE(VerifierEditionGroupee(parDates(type, 54, jour, jour)), suite);
        m.verifierConsommes();
        if (!boite.isEmpty()) {
            const BoiteMessage &b = m->affichees().last();
            QCOMPARE(b.texte, boite);
            QCOMPARE(b.titre, reponse == -1 ? QStringLiteral("Erreur") : QStringLiteral("Confirmation"));
            if (reponse != -1)
                QCOMPARE(b.boutons, BoutonsMessage::OuiNonAnnuler);
        }
    }

    void ordreEtNumeros()
    {
        QTemporaryDir dir;
        MessagesDeTest m;
        // Dates then numbers; the cancelled quote is left out; a "/" in a name stays in the folder.
        ResultatEditionGroupee r = EditerGroupe(parDates(1, 54, 1, 31), dir.filePath(QStringLiteral("neuf")));
        // Folder neuf does not exist yet and every file must land in it; the three quotes share
        // day 3, so numbers decide D0001, D0002, D0003, and B/b is written as B-b.
        QCOMPARE(noms(r.fichiers), (QStringList{QStringLiteral("D0001-A.pdf"), QStringLiteral("D0002-B-b.pdf"), QStringLiteral("D0003-C.pdf")}));
        for (const QString &f : r.fichiers)
            QCOMPARE(QFileInfo(f).absolutePath(), dir.filePath(QStringLiteral("neuf")));
        // FA0010..FA0020 as texts: FA002 inside, FA0100 outside; a deleted template falls back.
        ChoixEditionGroupee c;
        c.parDates = false;
        c.numeroDebut = QStringLiteral("FA0010");
        c.numeroFin = QStringLiteral("FA0020");
        // Compared as texts, FA002 sorts after FA0010 since 2 beats 1 at the fifth character, and
        // before FA0020 as its prefix, so it is inside while FA0100 and FA0001 fall outside;
        // output follows dates, FA002 (day 10) before FA0010 and FA0015 (day 12).
        r = EditerGroupe(c, dir.path());
        QCOMPARE(noms(r.fichiers), (QStringList{QStringLiteral("FA002-Dedans.pdf"), QStringLiteral("FA0010-Premier.pdf"),
                                                QStringLiteral("FA0015-Modèle supprimé.pdf")}));
        QVERIFY(r.echecs.isEmpty());
        // More than 1000 bytes shows each file holds a rendered document.
        for (const QString &f : r.fichiers)
            QVERIFY(QFileInfo(f).size() > 1000);
    }

    void filtreClient()
    {
        QTemporaryDir dir;
        DataMod().IdFiltreClient = m_client;
        // With the filter on the client, only D0002 counts and is printed.
        QCOMPARE(NombreEditionsGroupees(parDates(1, 54, 1, 31)), 1);
        const ResultatEditionGroupee r = EditerGroupe(parDates(1, 54, 1, 31), dir.path());
        QCOMPARE(noms(r.fichiers), QStringList{QStringLiteral("D0002-B-b.pdf")});
    }

    void echecsListes()
    {
        QTemporaryDir dir;
        // A folder where one file should go: that file fails, the others are written.
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("D0002-B-b.pdf")));
        MessagesDeTest m;
        m->attendre(mrOk, QStringLiteral("D0002-B-b.pdf"));
        // The failure is reported in a box naming the file, answered Ok, and listed in echecs
        // while the other two files are still written.
        const ResultatEditionGroupee r = EditerGroupe(parDates(1, 54, 1, 31), dir.path());
        QCOMPARE(noms(r.fichiers), (QStringList{QStringLiteral("D0001-A.pdf"), QStringLiteral("D0003-C.pdf")}));
        QCOMPARE(noms(r.echecs), QStringList{QStringLiteral("D0002-B-b.pdf")});
        m.verifierConsommes();
    }
};

QTEST_MAIN(TestEditionsGroupees)
#include "tst_editionsgroupees.moc"
