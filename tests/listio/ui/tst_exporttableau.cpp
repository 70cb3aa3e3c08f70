/*
 * Tests ExporterTableau, the UI entry point that exports a grid as the user sees it.
 * MessagesDeTest scripts the expected message boxes and the file-dialog answers, and
 * verifierConsommes checks that every scripted one was used. Bureau is installed as the handler
 * for file URLs, so the path the export opens afterwards is recorded instead of being handed to
 * the desktop. The cases cover a null grid, the visible view (its sort, search filter and hidden
 * columns), a cancelled dialog and a failed write.
 */
#include "Fixtures.h"
#include "TableurDeTest.h"

#include "common/ui/Grille.h"
#include "listio/ui/ExportTableau.h"

#include <QApplication>
#include <QDesktopServices>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

// Catches what would be handed to the desktop.
class Bureau : public QObject
{
    Q_OBJECT
public:
    // The local paths of every file URL the code asked to open, in order.
    QStringList ouverts;
public slots:
    // Called by QDesktopServices through the slot name given in initTestCase, so the name and
    // signature must stay as they are.
    void ouvrir(const QUrl &url) { ouverts << url.toLocalFile(); }
};

class TstExportTableau : public QObject
{
    Q_OBJECT

    Bureau m_bureau;

private slots:
    // The handler stays in place for every test and is removed once at the end; init empties the
    // record between tests.
    void initTestCase() { QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_bureau, "ouvrir"); }
    void cleanupTestCase() { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    void init() { m_bureau.ouverts.clear(); }

    void sansGrille()
    {
        MessagesDeTest m;
        m->attendre(mrOk, QStringLiteral("Impossible d'exporter le tableau !"));
        // A null grid shows the error and returns false without asking for a file.
        QVERIFY(!ExporterTableau(nullptr, QStringLiteral("Liste")));
        m.verifierConsommes();
        QVERIFY(m_bureau.ouverts.isEmpty());
    }

    // What the user sees: the view's sort order, rows hidden by the search left out, the
    // selection ticks and hidden columns left out; the file proposed, then opened.
    void grilleCommeAffichee()
    {
        QTemporaryDir dossier;
        TGrille grille({{QStringLiteral("Sel"), TypeColonne::Case, 30},
                        {QStringLiteral("Code"), TypeColonne::Texte, 80},
                        {QStringLiteral("Interne"), TypeColonne::Texte, 80},
                        {QStringLiteral("Montant"), TypeColonne::Decimal, 80}});
        TModeleGrille &m = grille.modele();
        // Rows are added in the order B, C, A; only C has "autre" in the Interne column, so the
        // later search for "garder" filters it out.
        for (const auto &[code, montant] : {std::pair{"B", "20"}, std::pair{"C", "5"}, std::pair{"A", "10"}}) {
            const int l = m.ajouterLigne();
            m.definirValeur(l, 1, QString::fromLatin1(code));
            m.definirValeur(l, 2, QString::fromLatin1(code) == QLatin1String("C") ? QStringLiteral("autre") : QStringLiteral("garder"));
            m.definirValeur(l, 3, QString::fromLatin1(montant));
        }
        // The footer label goes in column 1, Code.
        m.activerTotaux(1);
        // Interne is hidden in the view and so left out of the file; the Sel tick column is left
        // out too, giving the header Code, Montant.
        grille.vue().setColumnHidden(2, true);
        // Sorting the view, not the model, is what puts A before B in the file.
        grille.vue().sortByColumn(1, Qt::AscendingOrder);
        m.rechercher(QStringLiteral("garder"));

        MessagesDeTest messages;
        const QString chemin = dossier.filePath(QStringLiteral("export.xlsx"));
        // The file dialog is answered with this path.
        messages->attendreFichier(chemin);
        QVERIFY(ExporterTableau(&grille, QStringLiteral("Liste des clients")));
        const ChoixFichier choix = messages->choix().value(0);
        QCOMPARE(choix.type, TypeChoixFichier::Enregistrer);
        QCOMPARE(choix.extension, QStringLiteral("xlsx"));
        QCOMPARE(choix.filtre, QStringLiteral("Fichiers Excel|*.xlsx"));
        // After a successful write the file is opened exactly once.
        QCOMPARE(m_bureau.ouverts, QStringList{chemin});

        const FeuilleXlsx f = LireXlsx(chemin);
        QCOMPARE(f.nom, QStringLiteral("Liste des clients"));
        QCOMPARE(f.ligne(1), (QStringList{"Code", "Montant"}));
        QCOMPARE(f.ligne(2), (QStringList{"A", "10"}));
        QCOMPARE(f.ligne(3), (QStringList{"B", "20"}));
        // 10 + 20 = 30; C's 5 is left out because the search hides it.
        QCOMPARE(f.ligne(4), (QStringList{"Total", "30"}));
        QCOMPARE(f.derniereLigne, 4);
    }

    // Cancelled dialog: nothing written, nothing opened. A failure is told and false.
    void annulationEtEchec()
    {
        QTemporaryDir dossier;
        TGrille grille({{QStringLiteral("Code"), TypeColonne::Texte, 80}});
        grille.modele().ajouterLigne();
        MessagesDeTest messages;
        // An empty answer stands for a cancelled dialog.
        messages->attendreFichier(QString());
        QVERIFY(!ExporterTableau(&grille, QStringLiteral("Liste")));
        // Cancelling writes nothing into the folder.
        QVERIFY(QDir(dossier.path()).isEmpty());

        messages->attendre(mrOk, QStringLiteral("Impossible d'écrire"));
        // Here the path is passed in the call and no dialog answer is queued; the folder does not
        // exist, so the write fails, the error is shown, and false is returned.
        QVERIFY(!ExporterTableau(&grille, QStringLiteral("Liste"), 0, false, dossier.filePath(QStringLiteral("absent/l.xlsx"))));
        messages.verifierConsommes();
        QVERIFY(m_bureau.ouverts.isEmpty());
    }
};

QTEST_MAIN(TstExportTableau)
#include "tst_exporttableau.moc"
