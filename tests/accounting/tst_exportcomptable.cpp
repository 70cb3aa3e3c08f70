// The accounting export as one unit: files whole, then exactly the written rows locked.
#include "DocumentsDeTest.h"
#include "EcheancesDeTest.h"

#include "accounting/ExportComptable.h"
#include "common/Horloge.h"
#include "company/Entreprise.h"
#include "company/ListesReference.h"
#include "documents/Facture.h"
#include "payments/Echeance.h"
#include "storage/DataMod.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace DocumentsDeTest;
using EcheancesDeTest::J;
using EcheancesDeTest::Requete;

namespace {

// Loads the export formats from the project's source tree. The tests pick them by position: the
// last entry writes the FEC file, index 0 writes semicolon journals with a header, and index 2
// writes fixed-width columns.
DriversExport livres()
{
    return ChargerDrivers(QStringLiteral(QUILLET_SOURCE_DIR "/src/accounting/DriversExport.ini"));
}

// Returns the whole file, or an empty array when it cannot be opened, so a missing output fails a
// comparison instead of stopping the test.
QByteArray lire(const QString &chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Sets the period to 1 through 31 March 2026 and leaves every other option at its default, which
// single tests then change.
OptionsExportComptable mars()
{
    OptionsExportComptable o;
    o.debut = J(2026, 3, 1);
    o.fin = J(2026, 3, 31);
    return o;
}

// A month: one invoice of 100 HT issued on 2 March, settled by cheque on 10 March; an
// instalment whose payment mode is gone.
struct Mois
{
    // Id of the validated invoice. Its number, kept in numero, is the PieceRef on every written
    // line.
    qint64 facture = 0;
    // Id of the instalment that records the cheque payment. It is the only instalment the export
    // is expected to lock.
    qint64 reglee = 0;
    // Id of the settled instalment that points at mode 9999. It must stay unlocked after an
    // export.
    qint64 sansMode = 0;
    QString numero;
};

// Moves the test clock through the month. Validating on 2 March dates the sales entry, and
// settling on 10 March dates the payment. Ending on 2 April gives the ValidDate written on each
// FEC line. The Siret is set last because the FEC file name is built from it.
Mois preparer()
{
    Mois m;
    DefinirAujourdhui(QDate(2026, 3, 2));
    auto f = valide(TypeFactureNormale, 100);
    m.facture = f->Data.Id;
    m.numero = f->Data.Numero;
    DefinirAujourdhui(QDate(2026, 3, 10));
    reglerTout(m.facture);
    // The query selects the Id, so reglee holds the row that reglerTout created for this invoice,
    // the one the export should lock.
    m.reglee = compte(QStringLiteral("Select Id from ECHEANCE where REF_Facture = %1 and TypeEcheance = 4").arg(m.facture));
    TEcheance e;
    e.Data.TypeEcheance = EcheanceNormale;
    e.Data.Montant = M("5");
    e.Data.EcheanceReglee = true;
    e.Data.DateReglement = J(2026, 3, 12);
    // No payment mode has this Id, so the export writes no line for this 5.00 settlement and
    // leaves it unlocked, as fec checks.
    e.Data.REF_ModeReglement = 9999;
    e.Data.NumeroFacture = QStringLiteral("F09999");
    e.Data.ClientNom = QStringLiteral("Perdu");
    e.Sauvegarder();
    m.sansMode = e.Data.Id;
    DefinirAujourdhui(QDate(2026, 4, 2));
    Entreprise().Data.Siret = QStringLiteral("732 829 320 00074");
    return m;
}

// Lists the locked invoices with their flag, then ' / ', then the locked instalment ids. ' / '
// alone means nothing was locked.
QString verrous()
{
    return Requete(QStringLiteral("Select Id, VerrouCompta from Facture where VerrouCompta = 'true' order by Id")) + QStringLiteral(" / ")
           + Requete(QStringLiteral("Select Id from ECHEANCE where VerrouCompta = 'true' order by Id"));
}

} // namespace

class TestExportComptable : public QObject
{
    Q_OBJECT

private slots:
    // Clears the fixed date after each test, so a date set by preparer never carries into the next
    // test.
    void cleanup() { DefinirAujourdhui(QDate()); }

    void fec();
    void journauxSepares();
    void echecEntreJournaux();
    void sansSiret();
    void parDefaut();
    void envoi();
};

void TestExportComptable::fec()
{
    CycleDeTest cycle;
    const Mois m = preparer();
    QTemporaryDir sortie;
    const DriversExport d = livres();
    ResultatExport r;
    // The last driver writes the FEC format. If the export fails, its message is printed.
    QVERIFY2(EcrireExportComptable(mars(), d.drivers.back(), sortie.path(), false, r), qPrintable(r.message));
    // The FEC file name is the first nine Siret digits with the spaces removed, then 'FEC', then
    // the period end: 732 829 320 00074 and 31 March 2026 give 732829320FEC20260331.txt.
    QCOMPARE(r.fichiers, QStringList{sortie.filePath(QStringLiteral("732829320FEC20260331.txt"))});

    const QList<QByteArray> lignes = lire(r.fichiers[0]).split('\n');
    // Lines end in CR LF. Splitting on LF leaves the CR at the end of each line and an empty piece
    // after the final newline.
    QCOMPARE(lignes.size(), 7); // header, three sales lines, two settlement lines, then the end
    QCOMPARE(lignes[0], QByteArray("JournalCode|JournalLib|EcritureNum|EcritureDate|CompteNum|CompteLib|CompAuxNum|CompAuxLib|"
                                   "PieceRef|PieceDate|EcritureLib|Debit|Credit|EcritureLet|DateLet|ValidDate|Montantdevise|Idevise\r"));
    const QByteArray n = m.numero.toLatin1();
    // The sale of 100 HT at 20% balances: 411000 is debited 120,00, against credits of 100,00 on
    // 706000 and 20,00 on 445711. The cheque moves the 120,00 back onto 512000. ValidDate is 2
    // April, the date preparer leaves on the clock.
    const QList<QByteArray> attendues = {
        "VE|Ventes|1|20260302|411000|Client divers|411000|Durand|" + n + "|20260302|Durand|120,00|0,00|||20260402||\r",
        "VE|Ventes|1|20260302|706000|Prestation de services|||" + n + "|20260302|Prestation|0,00|100,00|||20260402||\r",
        "VE|Ventes|1|20260302|445711|TVA collectee Normal|||" + n + "|20260302|TVA Normal - 20|0,00|20,00|||20260402||\r",
        "BQ|Reglements|2|20260310|411000|Client divers|411000|Durand|" + n + "|20260310|Durand|0,00|120,00|||20260402||\r",
        "BQ|Reglements|2|20260310|512000|Cheque|||" + n + "|20260310|Durand|120,00|0,00|||20260402||\r",
    };
    for (int i = 0; i < attendues.size(); ++i) {
        const QList<QByteArray> champs = lignes[i + 1].split('|');
        // Each line must hold 18 fields, the empty ones included, before the whole line is
        // compared.
        QCOMPARE(champs.size(), 18);
        QCOMPARE(lignes[i + 1], attendues[i]);
    }
    QVERIFY(lignes[6].isEmpty());

    // Exactly the written rows are locked: the settlement without a payment mode stays open.
    QCOMPARE(verrous(), QStringLiteral("%1|true / %2").arg(m.facture).arg(m.reglee));
    // The last export date is set to the period end, not to the day the export ran.
    QCOMPARE(Requete(QStringLiteral("Select DateDernierExportCompta from ENTREPRISE")), QStringLiteral("2026-03-31"));
    QCOMPARE(Requete(QStringLiteral("Select Piece, Description from EVENEMENT where Piece = 'Export Comptable'")),
             QStringLiteral("Export Comptable|Export des ventes et des règlements pour la période du 01/03/2026 au 31/03/2026 "));

    // Again: nothing left to transfer, nothing written.
    ResultatExport r2;
    QTemporaryDir sortie2;
    // Everything in March is now locked, so the second call still succeeds but creates no file at
    // all.
    QVERIFY(EcrireExportComptable(mars(), d.drivers.back(), sortie2.path(), false, r2));
    QVERIFY(r2.fichiers.isEmpty());
    QCOMPARE(QDir(sortie2.path()).entryList(QDir::Files), QStringList());
}

void TestExportComptable::journauxSepares()
{
    CycleDeTest cycle;
    const Mois m = preparer();
    QTemporaryDir sortie;
    const DriversExport d = livres();
    // The same name taken twice: the second export gets the next free name.
    QFile(sortie.filePath(QStringLiteral("JournalVentes 01-03-26 au 31-03-26.csv"))).open(QIODevice::WriteOnly);
    ResultatExport r;
    // Passing true here, the existing file is kept and the sales journal goes to the next free
    // name. Index 0 writes one file per journal.
    QVERIFY2(EcrireExportComptable(mars(), d.drivers[0], sortie.path(), true, r), qPrintable(r.message));
    QCOMPARE(r.fichiers, (QStringList{sortie.filePath(QStringLiteral("JournalVentes 01-03-26 au 31-03-26 (2).csv")),
                                      sortie.filePath(QStringLiteral("JournalReglement 01-03-26 au 31-03-26.csv"))}));
    const QByteArray n = m.numero.toLatin1();
    // An empty amount is left blank here, unlike the 0,00 written in FEC. The last column holds
    // CLIENT, ARTICLE or the VAT rate.
    QCOMPARE(lire(r.fichiers[0]), "Journal;Date;Piece;Compte;Auxiliaire;Libelle;Debit;Credit;Reference\r\n"
                                  "VE;02/03/2026;" + n + ";411000;411000;Durand;120,00;;CLIENT\r\n"
                                  "VE;02/03/2026;" + n + ";706000;;Prestation;;100,00;ARTICLE\r\n"
                                  "VE;02/03/2026;" + n + ";445711;;TVA Normal - 20;;20,00;TVA 20\r\n");
    // Fixed widths through the same entries.
    ResultatExport r2;
    QTemporaryDir sortie2;
    OptionsExportComptable o = mars();
    // The export above has already locked the invoice. With tous set, its entries are still
    // written.
    o.tous = true;
    // Settlements are left out, so the only file is the sales journal.
    o.reglements = false;
    QVERIFY(EcrireExportComptable(o, d.drivers[2], sortie2.path(), false, r2));
    // The first 76 characters are built up as follows. 'VE ' and the date 020326 reach 9. The
    // account padded to 13 reaches 22. The number padded to 10 reaches 32. The label padded to 30
    // reaches 62. Then comes D, the sign and 120,00 written as 12 digits of cents, reaching 76.
    QCOMPARE(lire(r2.fichiers[0]).left(76), "VE 020326411000       " + n.leftJustified(10, ' ') + "Durand                        D+000000012000");
}

void TestExportComptable::echecEntreJournaux()
{
    CycleDeTest cycle;
    preparer();
    QTemporaryDir sortie;
    // The settlement journal cannot take its name (a folder holds it) once the sales
    // journal is already whole: neither file stays, nothing is locked.
    QVERIFY(QDir(sortie.path()).mkdir(QStringLiteral("JournalReglement 01-03-26 au 31-03-26.csv")));
    ResultatExport r;
    // Driver 0 writes both journals, so the sales file is already complete when the settlement
    // name fails. The call returns false, with a message saying the file could not be written.
    QVERIFY(!EcrireExportComptable(mars(), livres().drivers[0], sortie.path(), false, r));
    QVERIFY2(r.message.contains(QStringLiteral("n'a pas pu être écrit")), qPrintable(r.message));
    QCOMPARE(verrous(), QStringLiteral(" / "));
    // The last export date still holds the value the column had before, so the failed export did
    // not move it.
    QCOMPARE(Requete(QStringLiteral("Select DateDernierExportCompta from ENTREPRISE")), QStringLiteral("1899-12-30"));
    // Hidden files are listed too, so no leftover copy of the sales journal goes unseen. The
    // blocking folder is not a file and is not listed.
    QCOMPARE(QDir(sortie.path()).entryList(QDir::Files | QDir::Hidden), QStringList());

    // A folder that does not exist: refused before anything is written.
    QVERIFY(!EcrireExportComptable(mars(), livres().drivers[0], sortie.filePath(QStringLiteral("absent")), false, r));
    QCOMPARE(verrous(), QStringLiteral(" / "));
}

void TestExportComptable::sansSiret()
{
    CycleDeTest cycle;
    preparer();
    // Cleared after preparer, because preparer sets it last.
    Entreprise().Data.Siret.clear();
    QTemporaryDir sortie;
    ResultatExport r;
    // Without a Siret, the FEC driver refuses before writing or locking anything.
    QVERIFY(!EcrireExportComptable(mars(), livres().drivers.back(), sortie.path(), false, r));
    QCOMPARE(r.message, QStringLiteral("Le numéro SIRET de l'entreprise est nécessaire pour nommer le fichier FEC."));
    QCOMPARE(verrous(), QStringLiteral(" / "));
}

void TestExportComptable::parDefaut()
{
    CycleDeTest cycle;
    const DriversExport d = livres();
    // An empty setting gives index 3, the last of the four drivers. A driver's name gives its
    // index, and 'Aucun' gives -1.
    Entreprise().Data.DriverExportComptableDefaut.clear();
    QCOMPARE(DriverExportParDefaut(d), 3);
    Entreprise().Data.DriverExportComptableDefaut = QStringLiteral("Colonnes de largeur fixe");
    QCOMPARE(DriverExportParDefaut(d), 2);
    Entreprise().Data.DriverExportComptableDefaut = QStringLiteral("Aucun");
    QCOMPARE(DriverExportParDefaut(d), -1);
}

// Sending writes into the company's export folder, never over an earlier export of the
// same name, and hands the files over with the subject and text of the journals sent.
void TestExportComptable::envoi()
{
    CycleDeTest cycle;
    preparer();
    QTemporaryDir dossier;
    Entreprise().Data.RepertoireExportComptable = dossier.path();
    // The tab-separated driver writes .txt files, which is why the earlier export below uses that
    // extension.
    Entreprise().Data.DriverExportComptableDefaut = QStringLiteral("Colonnes séparées par des tabulations");
    QFile ancien(dossier.filePath(QStringLiteral("JournalVentes 01-03-26 au 31-03-26.txt")));
    QVERIFY(ancien.open(QIODevice::WriteOnly));
    ancien.write("export précédent");
    ancien.close();
    QString sujet, texte;
    QStringList fichiers;
    // Replaces the sending step with a callback that records what would be sent and reports
    // success. The callback is cleared right after the call, so sending then reports itself
    // unavailable, as the last check shows.
    DefinirEnvoiExportComptable([&](const QString &s, const QString &t, const QStringList &f) {
        sujet = s;
        texte = t;
        fichiers = f;
        return true;
    });
    OptionsExportComptable o = mars();
    o.reglements = false;
    // Queues a yes for the confirmation that the sending path asks for.
    cycle.messages->attendre(mrOui, QStringLiteral("Etes-vous sur de vouloir continuer ?"));
    ResultatExport r;
    QVERIFY(EnvoyerComptabilite(o, livres(), r));
    DefinirEnvoiExportComptable({});
    QCOMPARE(sujet, QStringLiteral("Comptabilité de la société Menuiserie Test"));
    // With settlements left out, the text names only the sales journal.
    QCOMPARE(texte, QStringLiteral("Voici en pièce jointe le journal de vente"));
    // The earlier file keeps its name and content, and the new export takes the next free name
    // ending in ' (2)'.
    QCOMPARE(fichiers, QStringList{dossier.filePath(QStringLiteral("JournalVentes 01-03-26 au 31-03-26 (2).txt"))});
    QCOMPARE(lire(ancien.fileName()), QByteArray("export précédent"));
    QVERIFY(!EnvoiExportComptableDisponible());
}

QTEST_GUILESS_MAIN(TestExportComptable)
#include "tst_exportcomptable.moc"
