/*
 * Exercises the event journal window: which events it lists for a date range, how that range
 * follows the company's fiscal year, how it exports to a spreadsheet and how it closes. init gives
 * each test a fresh dossier, a fixed today and a fiscal year running from April to March. It then
 * writes five events around and on both bounds of the current year, out of date order. Rows are
 * read back through the grid's proxy, so the checks see the order and the filtering the user sees.
 * The display settings file is deleted before and after every test so that settings left behind
 * cannot change what a test sees.
 */
#include "Fixtures.h"
#include "TableurDeTest.h"

#include "common/Horloge.h"
#include "common/ListeGrille.h"
#include "common/ui/Grille.h"
#include "company/Entreprise.h"
#include "documents/Evenement.h"
#include "documents/ui/FicheJournalEvenement.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDesktopServices>
#include <QFile>
#include <QLocale>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QUrl>

namespace {

using J = TFicheListeEvenement;

TDateTime jour(int a, int m, int j)
{
    return TDateTime::fromDate(QDate(a, m, j));
}

void ecrire(TDateTime date, const QString &piece, const QString &description, TDateTime dateFacture = TDateTime())
{
    TEvenement e;
    e.Data.Date = date;
    e.Data.DateFacture = dateFacture;
    // Only events given a document date also get a document reference; the others have neither.
    e.Data.REF_Facture = dateFacture.isZero() ? 0 : 12;
    e.Data.Piece = piece;
    e.Data.Description = description;
    QVERIFY(e.Sauvegarder());
}

// Every shown row as "date pièce|pièce|date|description", top to bottom.
QStringList lignes(const J &j)
{
    QStringList t;
    const TModeleGrille &m = j.Grille->modele();
    // lignesEnOrdre gives source rows in the proxy's display order, so sorting and filtering show
    // in the result while the texts come from the source model.
    for (const int l : j.Grille->proxy().lignesEnOrdre())
        t << QStringList{m.texte(l, J::ColDateFacture), m.texte(l, J::ColPiece), m.texte(l, J::ColDate),
                         m.texte(l, J::ColDescription)}
                 .join(QChar('|'));
    return t;
}

QStringList pieces(const J &j)
{
    QStringList t;
    for (const int l : j.Grille->proxy().lignesEnOrdre())
        t << j.Grille->modele().texte(l, J::ColPiece);
    return t;
}

} // namespace

class TstFicheJournalEvenement : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        // Test mode makes QStandardPaths return test locations instead of the user's own.
        QStandardPaths::setTestModeEnabled(true);
    }

    void init()
    {
        // Settings left by an earlier test or run are removed before the window reads them.
        QFile::remove(CheminParamAffichage());
        DefinirAujourdhui(QDate(2025, 6, 15));
        m_dossier = std::make_unique<DossierCompletDeTest>();
        QVERIFY(m_dossier->valide());
        // Fiscal years from April to March: the current one is 01/04/2025 to 31/03/2026.
        Entreprise().Data.PeriodeExerciceDebut = jour(2024, 4, 1);
        Entreprise().Data.DureeExercice = 12;
        // Written out of date order.
        ecrire(jour(2026, 4, 1), QStringLiteral("Après"), QStringLiteral("hors exercice, après"));
        ecrire(jour(2025, 6, 15), QStringLiteral("F00012"), QStringLiteral("Modification de la facture. Aucune modification des montants"),
               jour(2025, 3, 4));
        ecrire(jour(2025, 3, 31), QStringLiteral("Avant"), QStringLiteral("hors exercice, avant"));
        ecrire(jour(2026, 3, 31), QStringLiteral("Fin"), QStringLiteral("dernier jour"));
        ecrire(jour(2025, 4, 1), QStringLiteral("Export Comptable"), QStringLiteral("premier jour"));
    }

    void cleanup()
    {
        m_dossier.reset();
        DefinirAujourdhui(QDate());
        QFile::remove(CheminParamAffichage());
    }

    void ouvertureSurLExercice()
    {
        MessagesDeTest m;
        J j;
        QCOMPARE(j.windowTitle(), QStringLiteral("Journal des évènements"));
        QCOMPARE(j.DateDebut->date(), QDate(2025, 4, 1));
        QCOMPARE(j.DateFin->date(), QDate(2026, 3, 31));
        QVERIFY(j.Periode->isChecked());
        QCOMPARE(j.Periode->text(), QStringLiteral("Période"));
        QStringList entetes;
        for (int c = 0; c < j.Grille->modele().columnCount(); ++c)
            entetes << j.Grille->modele().headerData(c, Qt::Horizontal).toString();
        QCOMPARE(entetes, (QStringList{"Date pièce", "Pièce", "Date", "Description"}));
        // Bounds included; a batch entry has no document date.
        QCOMPARE(lignes(j), (QStringList{"|Export Comptable|01/04/2025|premier jour",
                                         "04/03/2025|F00012|15/06/2025|Modification de la facture. Aucune modification des montants",
                                         "|Fin|31/03/2026|dernier jour"}));
        QVERIFY(m->affichees().isEmpty());
    }

    void periodeEtDates()
    {
        MessagesDeTest m;
        J j;
        j.show();
        const QStringList exercice{"Export Comptable", "F00012", "Fin"};
        const QStringList tout{"Avant", "Export Comptable", "F00012", "Fin", "Après"};
        QCOMPARE(pieces(j), exercice);

        // Unticking Periode lists every event, oldest first.
        j.Periode->click();
        QCOMPARE(pieces(j), tout);
        // Without the box the dates change nothing, and the list is read again from the dossier.
        ecrire(jour(2024, 1, 1), QStringLiteral("Ancien"), QStringLiteral("très ancien"));
        j.DateDebut->setDate(QDate(2025, 6, 15));
        QCOMPARE(pieces(j), QStringList{"Ancien"} + tout);

        j.Periode->click();
        // Ticking again applies the dates, including the start changed while unticked: 15/06/2025
        // to 31/03/2026 keeps F00012 and Fin.
        QCOMPARE(pieces(j), (QStringList{"F00012", "Fin"}));
        j.DateDebut->setDate(QDate(2025, 3, 31));
        QCOMPARE(pieces(j), (QStringList{"Avant", "Export Comptable", "F00012", "Fin"}));
        // An end of 14/06/2025 drops F00012, which is dated the 15th.
        j.DateFin->setDate(QDate(2025, 6, 14));
        QCOMPARE(pieces(j), (QStringList{"Avant", "Export Comptable"}));
        // An end earlier than the start gives an empty list and a count of zero.
        j.DateFin->setDate(QDate(2025, 3, 30));
        QVERIFY(pieces(j).isEmpty());
        QCOMPARE(j.NombreEvenements(), 0);
    }

    // "Exporter": the rows of the period as shown, under the list's title, then opened.
    void exporter()
    {
        QTemporaryDir dossier;
        // Cleared first so that only the files opened by this export are counted.
        m_ouverts.clear();
        MessagesDeTest m;
        J j;
        const QString chemin = dossier.filePath(QStringLiteral("journal.xlsx"));
        // MessagesDeTest hands this path back when the export asks where to write.
        m->attendreFichier(chemin);
        // Routing file URLs to the ouvrir slot records the opened file instead of launching
        // another program; the handler is removed right after so other tests are not affected.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "ouvrir");
        j.BoutonExporter->click();
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QCOMPARE(m_ouverts, QStringList{chemin});
        const FeuilleXlsx f = LireXlsx(chemin);
        QCOMPARE(f.nom, QStringLiteral("Liste des évènements"));
        QCOMPARE(f.ligne(1), (QStringList{"Date pièce", "Pièce", "Date", "Description"}));
        // Row 4 is the last: the header plus the three events of the current year.
        QCOMPARE(f.derniereLigne, 4);
        QCOMPARE(f.cellule("B2").texte, QStringLiteral("Export Comptable"));
        // Dates are written as date cells with a day/month/year format, not as text.
        QCOMPARE(f.cellule("C2").format, QStringLiteral("dd/mm/yyyy"));
        QCOMPARE(f.cellule("A3").valeur, 45720.0); // 04/03/2025
    }

    void exportAnnonceEtFermeture()
    {
        MessagesDeTest m;
        {
            J j;
            QVERIFY(j.BoutonExporter->isEnabled());
            QCOMPARE(j.BoutonExporter->text(), QStringLiteral("Exporter"));
            QCOMPARE(j.ActionExporter->text(), QStringLiteral("Exporter le tableau sous Excel"));
            QVERIFY(j.ActionExporter->isEnabled());
            QCOMPARE(j.Grille->vue().contextMenuPolicy(), Qt::CustomContextMenu);

            j.show();
            // Waiting for the window to be exposed makes the Fermer click act on a window that is
            // really shown.
            QVERIFY(QTest::qWaitForWindowExposed(&j));
            j.BoutonFermer->click();
            QVERIFY(!j.isVisible());
            // Fermer hides the window with a rejected result.
            QCOMPARE(j.result(), int(QDialog::Rejected));
        }
        {
            J j;
            j.show();
            // Key events reach the grid only in the active window, hence the activation and the
            // wait.
            QApplication::setActiveWindow(&j);
            QVERIFY(QTest::qWaitForWindowActive(&j));
            // Escape pressed in the grid closes the whole window.
            QTest::keyClick(&j.Grille->vue(), Qt::Key_Escape);
            QVERIFY(!j.isVisible());
        }
    }

    // What the main window's menu item runs: a modal window on the open dossier.
    void afficherDepuisLeMenu()
    {
        MessagesDeTest m;
        QString titre;
        int nombre = -1;
        // AfficherJournalEvenements runs the window modally and returns only once it closes, so
        // the inspection is queued beforehand and finds the window among the visible top-level
        // widgets.
        QTimer::singleShot(0, this, [&] {
            J *j = nullptr;
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *f = qobject_cast<J *>(w); f && f->isVisible())
                    j = f;
            // If no window is found the values keep their defaults and the checks after the call
            // fail.
            if (!j)
                return;
            titre = j->windowTitle();
            nombre = j->NombreEvenements();
            j->BoutonFermer->click();
        });
        AfficherJournalEvenements();
        QCOMPARE(titre, QStringLiteral("Journal des évènements"));
        // Three of the events fall in the current fiscal year.
        QCOMPARE(nombre, 3);
    }

public slots:
    // A public slot, so setUrlHandler can call it by name with the URL to open.
    void ouvrir(const QUrl &url) { m_ouverts << url.toLocalFile(); }

private:
    std::unique_ptr<DossierCompletDeTest> m_dossier;
    QStringList m_ouverts;
};

QTEST_MAIN(TstFicheJournalEvenement)
#include "tst_fichejournalevenement.moc"
