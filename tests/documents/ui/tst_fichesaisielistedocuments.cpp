/*
 * Drives the documents list window through its widgets against a test dossier, with rows inserted
 * straight into FACTURE or made as drafts. AfficherInfos fills the list, and each test reads back
 * the grid's rows, title, footer and the filter columns stored in the dossier. Pieces are read in
 * the proxy's display order, so a filter or a search shows up as missing numbers. Replies to
 * message boxes are queued on the messages object before the call that raises them and checked as
 * used up at the end. A fake editor stands in for the open document when the list moves through
 * its rows.
 */
#include "DocumentsDeTest.h"
#include "Fixtures.h"

#include "common/Horloge.h"
#include "common/ui/BarreRecherche.h"
#include "common/ui/Grille.h"
#include "company/Entreprise.h"
#include "company/ui/FiltrePeriode.h"
#include "documents/ui/FicheSaisieFacture.h"
#include "documents/ui/FicheSaisieListeDocuments.h"

#include <QAction>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>

using namespace DocumentsDeTest;

namespace {

// Inserts one document with only the given fields varying and every other column fixed. TotalTVA
// and ResteAPayer are derived from ht, so ht 1000 gives 200 and 1200. Returns the id of the row
// just inserted, read straight after the insert.
qint64 document(int type, int etat, const QString &numero, const QString &nom, const QString &date, double ht)
{
    DataMod().ExecuterDirect(ClauseSQL(
        QStringLiteral("insert into FACTURE (TypeFacture, Etat, Numero, Nom, DateEmission, DateValidite, Reference, TotalHT, "
                       "TotalTVA, ResteAPayer, VerrouCompta, REF_FactureOrigine, AcompteMode, AcompteMontant, REF_client) "
                       "values (?, ?, ?, ?, ?, ?, '', ?, ?, ?, 'false', 0, 0, 0, 0)"),
        {type, etat, numero, nom, date, date, ht, ht / 5, ht * 1.2}));
    return DataMod().DernierIdInsere();
}

// Collects the piece column of the visible rows in display order, so a row hidden by a filter or a
// search is simply absent from the list.
QStringList pieces(const TFicheSaisieListeDocuments &l)
{
    QStringList t;
    for (int r : l.Grille->proxy().lignesEnOrdre())
        t << l.Grille->modele().texte(r, ColFacPiece);
    return t;
}

// Selects whole rows through their column-1 view indexes, then makes the last one current with
// NoUpdate so the selection stays as built. lignes must hold at least one row, since last() is
// read.
void selectionner(TFicheSaisieListeDocuments &l, const QList<int> &lignes)
{
    auto *s = l.Grille->vue().selectionModel();
    s->clearSelection();
    for (int r : lignes)
        s->select(l.Grille->indexVue(r, 1), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    s->setCurrentIndex(l.Grille->indexVue(lignes.last(), 1), QItemSelectionModel::NoUpdate);
}

// Looks up a menu entry by its exact text and returns nullptr when none matches. Callers trigger
// the result directly, so each text must match the menu's wording.
QAction *action(QMenu *menu, const QString &texte)
{
    for (QAction *a : menu->actions())
        if (a->text() == texte)
            return a;
    return nullptr;
}

// The open editor as the list's callbacks see it.
struct EditeurFactice : EditeurOuvert
{
    // The document the list's callbacks read and replace. It must be set before a move, since
    // Document() dereferences it.
    std::unique_ptr<TFacture> document;
    // Returned by SaisieModifiee, so it decides whether the list asks about saving before it
    // moves.
    bool modifie = false;
    // When false, EnregistrerModification returns false without storing, as a refused save would.
    bool enregistrable = true;
    const TFacture &Document() const override { return *document; }
    bool SaisieModifiee() const override { return modifie; }
    // A save stamps Reference with "Modifiée" before storing, so the grid's reference column shows
    // afterwards whether a save took place.
    bool EnregistrerModification() override
    {
        if (!enregistrable)
            return false;
        document->Data.Reference = QStringLiteral("Modifiée");
        return document->Sauvegarder();
    }
    // Takes the document of the row moved to and counts it as unmodified, so a second move asks
    // nothing.
    void AfficherDocument(std::unique_ptr<TFacture> f) override
    {
        document = std::move(f);
        modifie = false;
    }
};

} // namespace

class TstFicheSaisieListeDocuments : public QObject
{
    Q_OBJECT

private slots:
    // The French locale makes formatted dates and amounts match the compared texts; test mode
    // keeps the standard paths apart from the user's own.
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        QStandardPaths::setTestModeEnabled(true);
    }
    // Every test sees 15 June 2025 as today, which puts the start of the six-month window at
    // 01/12/2024 and leaves the 2020 row out; cleanup hands back a null date after each test.
    void init() { DefinirAujourdhui(QDate(2025, 6, 15)); }
    void cleanup() { DefinirAujourdhui(QDate()); }

    // Filled from the stored filters; the state filter stored at once; the search and
    // its footer.
    void remplirFiltrerRechercher()
    {
        MessagesDeTest m;
        DossierCompletDeTest dossier;
        QVERIFY(dossier.valide());
        document(2, 2, QStringLiteral("F00001"), QStringLiteral("Société Élan"), QStringLiteral("2025-06-01"), 1000);
        document(2, 1, QStringLiteral("BR00001"), QStringLiteral("Dupont"), QStringLiteral("2025-06-02"), 10);
        document(8, 2, QStringLiteral("AV00001"), QStringLiteral("Dupont"), QStringLiteral("2025-06-03"), -50);
        // Dated 2020, outside the six-month window, so the title counts 3 documents and the footer
        // leaves its 5 out.
        document(2, 2, QStringLiteral("F00000"), QStringLiteral("Ancien"), QStringLiteral("2020-01-01"), 5);

        TFicheSaisieListeFacture liste;
        // Never chosen: the six months around today.
        QVERIFY(liste.FiltrePeriode->RadioDate6mois->isChecked());
        QCOMPARE(liste.FiltrePeriode->lbDateTop->text(), QStringLiteral("du 01/12/2024"));
        liste.AfficherInfos();
        QCOMPARE(liste.Titre(), QStringLiteral("Factures (3)"));
        QCOMPARE(pieces(liste), (QStringList{"F00001", "BR00001", "AV00001"}));
        // The footer sums the rows shown: 1000 + 10 − 50 = 960, formatted as 960,00.
        QCOMPARE(liste.Grille->modele().textePied(ColFacTotalHT), QStringLiteral("960,00"));
        QCOMPARE(liste.BtnEtat->text(), QStringLiteral("Tous états"));

        action(liste.MenuEtat, QStringLiteral("Validées"))->trigger();
        QCOMPARE(liste.BtnEtat->text(), QStringLiteral("Validées"));
        QCOMPARE(pieces(liste), (QStringList{"F00001", "AV00001"}));
        // The state choice is written to ENTREPRISE2 as soon as it is triggered, with no separate
        // save.
        QCOMPARE(DataMod().ValeurUnique(ClauseSQL("select FiltreFacture_EtatFacture from ENTREPRISE2")).toInt(), 2);
        action(liste.MenuType, QStringLiteral("Avoir"))->trigger();
        QCOMPARE(pieces(liste), QStringList{"AV00001"});
        QCOMPARE(DataMod().ValeurUnique(ClauseSQL("select FiltreFacture_TypeFacture from ENTREPRISE2")).toInt(), 24);
        // Both filters go back to "all", so the month chosen next sees every type and state.
        action(liste.MenuType, QStringLiteral("Tous types"))->trigger();
        action(liste.MenuEtat, QStringLiteral("Tous états"))->trigger();

        // A month chosen in the panel: stored, and the list follows.
        liste.FiltrePeriode->DateAnnee2->setCurrentText(QStringLiteral("2020"));
        liste.FiltrePeriode->DateMois->setCurrentIndex(0);
        // setCurrentIndex does not emit activated, which only user interaction raises, so the
        // signal is sent by hand for the panel to store the month and refresh the list.
        emit liste.FiltrePeriode->DateMois->activated(0);
        QCOMPARE(pieces(liste), QStringList{"F00000"});
        QCOMPARE(liste.FiltrePeriode->lbDateCenter->text(), QStringLiteral("Janvier 2020"));
        QCOMPARE(Entreprise().Data.FiltreFacture_DateDebut.toDate(), QDate(2020, 1, 1));
        // January 2020 does not hold 15 June 2025.
        QVERIFY(!liste.FiltrePeriode->AujourdhuiDansPeriode());

        // Reopened, the month comes back.
        TFicheSaisieListeFacture autre;
        // A second list reads the stored period back and opens in month mode; the click returns it
        // to the six months.
        QVERIFY(autre.FiltrePeriode->RadioDateMois->isChecked());
        autre.FiltrePeriode->RadioDate6mois->click();
        QCOMPARE(pieces(autre), (QStringList{"F00001", "BR00001", "AV00001"}));

        // The search ignores case and accents: "societe" finds "Société Élan".
        autre.Recherche->Texte->setText(QStringLiteral("societe"));
        QCOMPARE(pieces(autre), QStringList{"F00001"});
        // The footer follows the search: one row left, 1 000,00, grouped with a narrow no-break
        // space in the French locale.
        QCOMPARE(autre.Grille->modele().textePied(ColFacTotalHT), QStringLiteral("1\u202f000,00"));
        // An amount typed with a space still finds F00001, the only row inserted with amounts
        // reaching 1200 (1000 × 1.2).
        autre.Recherche->Texte->setText(QStringLiteral("1 200"));
        QCOMPARE(pieces(autre), QStringList{"F00001"});
        m.verifierConsommes();
    }

    // "Valider" on three drafts asks once with the count, then validates each; with no
    // selection it only beeps. A validation elsewhere redraws the row.
    void validerPlusieurs()
    {
        CycleDeTest cycle;
        QVERIFY(cycle.dossier.valide());
        QList<qint64> ids;
        for (int i = 0; i < 3; ++i)
            ids << brouillon(TypeFactureNormale, 100 + i)->Data.Id;
        auto quatrieme = brouillon(TypeFactureNormale, 50);
        TFicheSaisieListeFacture liste;
        liste.AfficherInfos();
        QCOMPARE(liste.Grille->modele().nombreLignes(), 4);
        // Clears both the selection and the current index, so Valider finds no row; no answer is
        // queued yet, as no box is expected.
        liste.Grille->vue().selectionModel()->clearSelection();
        liste.Grille->vue().selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        liste.Valider(); // a beep, no box
        // Rows 0 to 2 are the three drafts made first; the fourth draft stays outside the action.
        selectionner(liste, {0, 1, 2});
        // One question for the three rows, carrying the selected count, 3.
        cycle.messages->attendre(mrOui, QStringLiteral("Etes-vous sûr de vouloir valider les 3 factures sélectionnées ?"));
        liste.Valider();
        // Each selected draft is validated in the database, and its grid row is redrawn as
        // validated.
        for (qint64 id : ids)
            QCOMPARE(etat(id), int(EtatValide));
        for (int l = 0; l < 3; ++l)
            QCOMPARE(liste.Grille->modele().texte(l, ColFacEtat), QStringLiteral("-      Validée"));

        // The fourth draft is validated outside the list and the editors' windows are told; its
        // row is redrawn in place, so the count stays 4 and row 3 becomes current.
        QVERIFY(quatrieme->Valider(true));
        EditeurDocumentsFenetres().MAJFacture(*quatrieme, true);
        QCOMPARE(liste.Grille->modele().texte(3, ColFacEtat), QStringLiteral("-      Validée"));
        QCOMPARE(liste.Grille->ligneCourante(), 3);
        QCOMPARE(liste.Grille->modele().nombreLignes(), 4);
        cycle.messages.verifierConsommes();
    }

    // Two quotes deleted at once, one refused: only the deleted one leaves.
    void supprimerDeuxDevis()
    {
        CycleDeTest cycle;
        QVERIFY(cycle.dossier.valide());
        const qint64 libre = brouillon(TypeDevis)->Data.Id;
        const qint64 garde = brouillon(TypeDevis)->Data.Id;
        // A settled schedule line tied to garde; the single "Suppression impossible." box expected
        // below is raised for that quote alone.
        DataMod().ExecuterDirect(ClauseSQL(
            QStringLiteral("insert into ECHEANCE (REF_Devis, REF_Facture, TypeEcheance, DateEcheance, Montant, EcheanceReglee, "
                           "REF_FactureAcompte) values (?, 0, 2, '2025-06-01', 10, 'true', 0)"),
            {garde}));
        TFicheSaisieListeDevis liste;
        liste.AfficherInfos();
        QCOMPARE(liste.Titre(), QStringLiteral("Devis (2)"));
        selectionner(liste, {0, 1});
        // Answers are consumed in order: yes to the question, then OK to the refusal of one quote.
        cycle.messages->attendre(mrOui, QStringLiteral("Etes-vous sûr de vouloir supprimer les 2 devis sélectionnés ?"));
        cycle.messages->attendre(mrOk, QStringLiteral("Suppression impossible."));
        liste.Supprimer();
        QVERIFY(!RecupererFacture(libre));
        QVERIFY(RecupererFacture(garde));
        // Only the deleted quote leaves the grid and the title's count.
        QCOMPARE(liste.Grille->modele().nombreLignes(), 1);
        QCOMPARE(liste.LigneFacture(0)->Data.Id, garde);
        QCOMPARE(liste.Titre(), QStringLiteral("Devis (1)"));
        cycle.messages.verifierConsommes();
    }

    // The editor moved along the list under each answer of "Enregistrement".
    void navigation_data()
    {
        QTest::addColumn<int>("reponse");
        QTest::addColumn<bool>("enregistrable");
        QTest::addColumn<int>("ligne");
        QTest::addColumn<QString>("reference");
        // Columns: the reply to the save question, whether the fake editor can save, the row
        // expected current afterwards, and row 0's expected reference. "oui" saves and moves; a
        // refused save and "annuler" stay on row 0; "non" moves without saving.
        QTest::newRow("oui") << int(mrOui) << true << 1 << "Modifiée";
        QTest::newRow("oui, refusé") << int(mrOui) << false << 0 << "";
        QTest::newRow("non") << int(mrNon) << true << 1 << "";
        QTest::newRow("annuler") << int(mrAnnuler) << true << 0 << "";
    }
    void navigation()
    {
        QFETCH(int, reponse);
        QFETCH(bool, enregistrable);
        CycleDeTest cycle;
        QVERIFY(cycle.dossier.valide());
        auto premiere = brouillon(TypeFactureNormale);
        brouillon(TypeFactureNormale, 200);
        TFicheSaisieListeFacture liste;
        liste.AfficherInfos();
        // Row 0 is current and the editor holds its document marked as modified, so the move down
        // asks first.
        SelectionnerLigne(*liste.Grille, 0);
        EditeurFactice editeur;
        editeur.document = relire(premiere->Data.Id);
        editeur.modifie = true;
        editeur.enregistrable = enregistrable;
        cycle.messages->attendre(reponse, QStringLiteral("La facture a été modifiée !\r\rVoulez-vous enregistrer les modifications ?"));
        // The answer queued above decides whether the list saves, moves or stays.
        liste.DeplacerListeBas(editeur);
        QTEST(liste.Grille->ligneCourante(), "ligne");
        QTEST(liste.Grille->modele().texte(0, ColFacReference), "reference");
        // Whether the list moved or not, the editor ends up showing the current row's document.
        QCOMPARE(editeur.document->Data.Id, liste.LigneFacture(liste.Grille->ligneCourante())->Data.Id);
        // Nothing before the first row, nothing after the last.
        editeur.modifie = false;
        // From the last row with nothing modified, the move neither asks nor changes the current
        // row.
        SelectionnerLigne(*liste.Grille, 1);
        liste.DeplacerListeBas(editeur);
        QCOMPARE(liste.Grille->ligneCourante(), 1);
        cycle.messages.verifierConsommes();
    }

    // A quote's list asks with its own wording and, on "non", moves up without saving; CFacture
    // then follows row 0, and the accept button and a "Refuser" cancel button show for quotes.
    void questionDevis()
    {
        CycleDeTest cycle;
        QVERIFY(cycle.dossier.valide());
        auto d = brouillon(TypeDevis);
        brouillon(TypeDevis);
        TFicheSaisieListeDevis liste;
        liste.AfficherInfos();
        SelectionnerLigne(*liste.Grille, 1);
        EditeurFactice editeur;
        editeur.document = relire(d->Data.Id);
        editeur.modifie = true;
        // The quote's text differs from the invoice's, down to its line breaks, and must match
        // exactly.
        cycle.messages->attendre(mrNon, QStringLiteral("Le devis en cours a été modifié !\r\n\r\nVoulez-vous enregistrer les modifications ?"));
        liste.DeplacerListeHaut(editeur);
        QCOMPARE(liste.Grille->ligneCourante(), 0);
        QCOMPARE(liste.CFacture, liste.LigneFacture(0)->Data.Id);
        QVERIFY(liste.BtnAccepte->isVisibleTo(&liste));
        QCOMPARE(liste.BtnAnnuler->text(), QStringLiteral("Refuser"));
        cycle.messages.verifierConsommes();
    }
};

QTEST_MAIN(TstFicheSaisieListeDocuments)
#include "tst_fichesaisielistedocuments.moc"
