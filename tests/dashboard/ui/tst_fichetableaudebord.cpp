/*
 * Qt Test case for the dashboard tab: it stores one client and one invoice, fixes today's date,
 * then drives a shown TFicheTableauDeBord through its period filter and its PDF, mail and print
 * outputs. The report PDF is turned back into text with the external pdftotext and pdfinfo tools,
 * so checks work on what the reader would see. The static EnvoyerMail and ChoisirImprimante hooks
 * are replaced by lambdas for one call and put back afterwards, and file choosers are answered
 * through the messages fixture. Both tests need the chart drawer installed and the clock set,
 * which initTestCase does first.
 */
#include "CliDeTest.h"
#include "DocumentsDeTest.h"
#include "Fixtures.h"

#include "common/Horloge.h"
#include "common/ui/ApercuPdf.h"
#include "company/Client.h"
#include "company/Entreprise.h"
#include "dashboard/graphique/DessinGraphiqueCA.h"
#include "dashboard/ui/FicheTableauDeBord.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace DocumentsDeTest;

namespace {

QString texteDuPdf(const QByteArray &pdf, const QString &dossier)
{
    // The PDF bytes are written to a fixed file in the test folder so the external tool can read
    // them; an unwritable folder gives an empty string, which fails every contains() check.
    const QString chemin = QDir(dossier).filePath(QStringLiteral("lu.pdf"));
    QFile f(chemin);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write(pdf);
    f.close();
    // U+202F, the Unicode narrow no-break space, is turned into a plain space so that French
    // amounts such as "1 500,00 €" match the literals typed with ordinary spaces.
    return Lancer(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), chemin, QStringLiteral("-")})
        .sortie.replace(QChar(0x202F), QChar(' '));
}

QByteArray lire(const QString &chemin)
{
    QFile f(chemin);
    // An unreadable file gives an empty array, so startsWith("%PDF") and the text checks fail
    // instead of crashing.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TstFicheTableauDeBord : public QObject
{
    Q_OBJECT

    void remplir()
    {
        TClient c;
        c.Data.CodeClient = QStringLiteral("C1");
        c.Data.Nom = QStringLiteral("Atelier/Nord");
        // The client has to be saved first, because the invoice copies its Id as REF_Client.
        QVERIFY(c.Sauvegarder());
        auto f = std::make_unique<TFacture>();
        f->Initialiser(TypeFactureNormale, nullptr);
        f->Data.DateEmission = TDateTime::fromDate(QDate(2025, 11, 20));
        f->Data.REF_Client = c.Data.Id;
        f->Data.Nom = c.Data.Nom;
        f->addLigneFacture(ligne(QStringLiteral("Prestation"), 1500));
        QVERIFY(f->Sauvegarder());
        // The state is set straight in the table to 2, without going through the invoice's own
        // methods; the report then counts it as the one invoice of 1 500,00 € HT checked below.
        DataMod().ExecuterRequete(ClauseSQL(QStringLiteral("update FACTURE set Etat = 2 where Id = ?"), {f->Data.Id}));
    }

private slots:
    void initTestCase()
    {
        // Without the chart drawer the report's "CA facturé" chart cannot be drawn, so the whole
        // case stops here.
        QVERIFY(InstallerDessinGraphiqueCA());
        // Today is pinned at 14/12/2025, so every period label and the week-earlier DateDebut are
        // fixed values; a null date puts the real clock back afterwards.
        DefinirAujourdhui(QDate(2025, 12, 14));
    }
    void cleanupTestCase() { DefinirAujourdhui(QDate()); }

    // Opens on "+/- 6 mois", shows the report of that period with its chart; a month
    // chosen in the frame redraws it, is stored, and the tab reopens on it.
    void periodeEtRapport()
    {
        DossierCompletDeTest dossier;
        QVERIFY(dossier.valide());
        MessagesDeTest messages;
        remplir();
        TFicheTableauDeBord fiche;
        fiche.resize(1000, 700);
        fiche.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fiche));
        QVERIFY(fiche.RadioDate6mois->isChecked());
        QCOMPARE(fiche.lbDateTop->text(), QString("du 01/06/2025"));
        QCOMPARE(fiche.lbDateBottom->text(), QString("au 30/04/2026"));
        QVERIFY(!fiche.lbDateCenter->isVisible());
        QCOMPARE(fiche.DateDebut->date(), QDate(2025, 12, 7)); // the 14th: a week before
        QVERIFY(fiche.Rapport().isEmpty()); // drawn when the tab is shown

        // Builds the report by hand, since it is only drawn when the tab is shown.
        fiche.AfficherInfos();
        QCOMPARE(fiche.ViewerPDF->NombrePages(), 1);
        QString texte = texteDuPdf(fiche.Rapport(), dossier.dossier());
        QVERIFY2(texte.contains(QStringLiteral("Indicateurs du 01/06/2025 au 30/04/2026")), qPrintable(texte));
        QVERIFY(texte.contains(QStringLiteral("1 factures soit 1 500,00 € HT")));
        QVERIFY(texte.contains(QStringLiteral("CA facturé")));
        // Lets queued events run so the viewer has rendered page 0 before its image is read.
        QCoreApplication::processEvents();
        QVERIFY(!fiche.ViewerPDF->ImagePage(0).isNull());
        if (qEnvironmentVariableIsSet("QUILLET_CAPTURES"))
            fiche.grab().save(qEnvironmentVariable("QUILLET_CAPTURES") + QStringLiteral("/tableaudebord.png"));

        // The frame opens from the button and from the period panel.
        QTest::mouseClick(fiche.BtnFiltre_Date, Qt::LeftButton);
        QVERIFY(fiche.CadreDate->isVisible());
        QTest::mouseClick(fiche.BtnDateOk, Qt::LeftButton);
        QVERIFY(!fiche.CadreDate->isVisible());
        QTest::mouseClick(fiche.lbDateTop, Qt::LeftButton);
        QVERIFY(fiche.CadreDate->isVisible());
        if (qEnvironmentVariableIsSet("QUILLET_CAPTURES"))
            fiche.grab().save(qEnvironmentVariable("QUILLET_CAPTURES") + QStringLiteral("/tableaudebord-cadre.png"));

        // Choosing November in the month list selects "Mois" and redraws.
        fiche.DateMois->setCurrentIndex(10);
        // setCurrentIndex does not emit activated, which Qt only sends on user interaction, so the
        // signal is emitted by hand; index 10 of the month list is November.
        emit fiche.DateMois->activated(10);
        QVERIFY(fiche.RadioDateMois->isChecked());
        QCOMPARE(fiche.lbDateCenter->text(), QString("Novembre 2025"));
        QVERIFY(!fiche.lbDateTop->isVisible());
        texte = texteDuPdf(fiche.Rapport(), dossier.dossier());
        QVERIFY(texte.contains(QStringLiteral("Indicateurs du 01/11/2025 au 30/11/2025")));
        // The chosen month must be written to ENTREPRISE2 as its first and last day, which is what
        // lets a new tab reopen on it.
        QCOMPARE(DataMod()
                     .ValeurUnique(ClauseSQL("select count(*) from ENTREPRISE2 where FiltreTableauDeBord_DateDebut = '2025-11-01' "
                                             "and FiltreTableauDeBord_DateFin = '2025-11-30'"))
                     .toInt(),
                 1);

        // Two dates picked: "Période      du".
        fiche.DateDebut->setDate(QDate(2025, 10, 3));
        // Changing a date alone switches the radio to "Période"; the end stays at today,
        // 14/12/2025.
        QVERIFY(fiche.RadioDatePeriode->isChecked());
        QCOMPARE(fiche.lbDateTop->text(), QString("du 03/10/2025"));
        QCOMPARE(fiche.lbDateBottom->text(), QString("au 14/12/2025"));

        // Reopened on a stored month.
        fiche.DateMois->setCurrentIndex(1);
        emit fiche.DateMois->activated(1);
        // A fresh tab reads the filter stored by the previous activation of index 1, February
        // 2025.
        TFicheTableauDeBord autre;
        QVERIFY(autre.RadioDateMois->isChecked());
        QCOMPARE(autre.DateMois->currentIndex(), 1);
        QCOMPARE(autre.lbDateCenter->text(), QString("Février 2025"));
        // The fiscal year.
        autre.DateAnnee->setCurrentIndex(1);
        emit autre.DateAnnee->activated(1);
        QVERIFY(autre.RadioDateAnnee->isChecked());
        QCOMPARE(autre.lbDateCenter->text(), autre.DateAnnee->itemText(1));
        // Item 1 of the year list starts on 01/01/2025.
        QCOMPARE(autre.Filtre_DateDebut.toDate(), QDate(2025, 1, 1));
    }

    // "PDF" and "Envoyer" write the report under the proposed name; "Imprimer" draws it
    // again on the printer; a cancelled chooser does nothing.
    void editions()
    {
        DossierCompletDeTest dossier;
        QVERIFY(dossier.valide());
        MessagesDeTest messages;
        remplir();
        TFicheTableauDeBord fiche;
        fiche.AfficherInfos();

        const QString fichier = QDir(dossier.dossier()).filePath(QStringLiteral("tdb.pdf"));
        // The fixture answers the next file chooser with this path; an empty path stands for a
        // cancelled chooser, and GenererFichier then returns an empty string.
        messages->attendreFichier(fichier);
        QCOMPARE(fiche.GenererFichier(), fichier);
        QVERIFY(lire(fichier).startsWith("%PDF"));
        messages->attendreFichier(QString());
        QCOMPARE(fiche.GenererFichier(), QString());

        QString sujet, corps, joint;
        const auto mailAvant = TFicheTableauDeBord::EnvoyerMail();
        // The hook records the subject, body and attachment instead of sending, and reports
        // success.
        TFicheTableauDeBord::EnvoyerMail() = [&](const QString &s, const QString &t, const QString &f) {
            sujet = s;
            corps = t;
            joint = f;
            return true;
        };
        // With the client filter set, the mail body and the report name that client; it is reset
        // to 0 before any check can stop the test.
        DataMod().IdFiltreClient = DataMod().ValeurUnique(ClauseSQL("select Id from CLIENT where CodeClient = 'C1'")).toLongLong();
        const QString envoye = QDir(dossier.dossier()).filePath(QStringLiteral("envoye.pdf"));
        messages->attendreFichier(envoye);
        fiche.BtnMailClick();
        DataMod().IdFiltreClient = 0;
        TFicheTableauDeBord::EnvoyerMail() = mailAvant;
        QCOMPARE(sujet, QString("Tableau de Bord"));
        // The date in the body is today's pinned date.
        QCOMPARE(corps, QString("Ci-joint le tableau de bord de Atelier/Nord du 14/12/2025"));
        QCOMPARE(joint, envoye);
        QVERIFY(texteDuPdf(lire(envoye), dossier.dossier()).contains(QStringLiteral("Client : Atelier/Nord")));

        const QString imprime = QDir(dossier.dossier()).filePath(QStringLiteral("imprime.pdf"));
        const auto impressionAvant = TFicheTableauDeBord::ChoisirImprimante();
        // The printer is sent to a PDF file so the printed pages can be inspected.
        TFicheTableauDeBord::ChoisirImprimante() = [&](QPrinter &printer, QWidget *) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(imprime);
            return true;
        };
        fiche.BtnImprimerClick();
        TFicheTableauDeBord::ChoisirImprimante() = impressionAvant;
        const QString info = Lancer(QStringLiteral("pdfinfo"), {imprime}).sortie;
        // 842 x 595 points is A4 in landscape.
        QVERIFY2(info.contains(QStringLiteral("842 x 595 pts")), qPrintable(info));
        QVERIFY(texteDuPdf(lire(imprime), dossier.dossier()).contains(QStringLiteral("Evolution du chiffre d'affaires")));
        // Fails if a scripted answer was never used.
        messages.verifierConsommes();
    }
};

QTEST_MAIN(TstFicheTableauDeBord)
#include "tst_fichetableaudebord.moc"
