/*
 * Tests the window that shows and edits an invoice's instalments (TFicheDetailEcheance), and the
 * two entry points that open it from an instalment or from a document. Each test stores an invoice
 * through the local helper, reloads it with charger, hands it to Definir, then acts through grid
 * model edits, key presses on the grid view and button clicks. It checks the window's fields, the
 * in-memory invoice, and after Valider the stored ECHEANCE and FACTURE rows. Today is fixed at 15
 * Jan 2026, which is the date a row gets when ticked as settled.
 */
#include "EcheancesDeTest.h"
#include "Fixtures.h"

#include "common/Horloge.h"
#include "common/Nombres.h"
#include "common/ui/Grille.h"
#include "company/ListesReference.h"
#include "documents/Facture.h"
#include "payments/ui/FicheDetailEcheance.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace EcheancesDeTest;

namespace {

// A stored invoice of that total without VAT, with one instalment due per amount (those
// marked "+" settled).
qint64 facture(int etat, const QString &total, const QStringList &echeances, int type = TypeFactureNormale)
{
    // The document is built with no VAT, so its total is exactly `total` and the instalments are
    // expected to add up to it.
    auto document = DocumentSansTVA(type, etat, total);
    TFacture &f = *document;
    f.Data.Numero = QStringLiteral("F00001");
    for (int i = 0; i < echeances.size(); ++i) {
        auto e = std::make_unique<TEcheance>();
        e->Data.TypeEcheance = EcheanceNormale;
        e->Data.REF_ModeReglement = f.Data.REF_ModeReglement;
        // A leading "+" only marks the instalment as settled and is stripped before parsing the
        // amount.
        e->Data.Montant = M(QString(echeances[i]).remove(QChar('+')));
        e->Data.EcheanceReglee = echeances[i].startsWith(QChar('+'));
        // Settled rows get 20 Jan 2026, after the test's today. Unsettled rows get an empty date.
        e->Data.DateReglement = e->Data.EcheanceReglee ? J(2026, 1, 20) : TDateTime();
        // Due on the 14th, one month apart from February: i = 0 is 14 Feb and i = 1 is 14 Mar.
        e->Data.DateEcheance = J(2026, 2 + i, 14);
        f.AddEcheanceNormale(std::move(e));
    }
    // Returns 0 when saving fails.
    return f.Sauvegarder() ? f.Data.Id : 0;
}

std::unique_ptr<TFacture> charger(qint64 id)
{
    // Instalments, lines and total are loaded before the window gets the invoice, because Definir
    // receives it already filled.
    auto f = RecupererFacture(id);
    f->RecupererEcheances();
    f->RecupererLignesFacture();
    f->CalculerTotal(true);
    return f;
}

void saisir(TGrille &grille, int ligne, int colonne, const QVariant &valeur)
{
    TModeleGrille &m = grille.modele();
    // Goes through the model with EditRole as an edit would, so the window's reaction to a changed
    // cell runs.
    QVERIFY(m.setData(m.index(ligne, colonne), valeur, Qt::EditRole));
}

void cocher(TGrille &grille, int ligne, int colonne, bool coche = true)
{
    TModeleGrille &m = grille.modele();
    // Ticking passes Qt::Checked through CheckStateRole, the role a user click on a check cell
    // sets.
    QVERIFY(m.setData(m.index(ligne, colonne), coche ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole));
}

QStringList montants(TFicheDetailEcheance &fiche)
{
    // Rows with no instalment behind them are skipped. Amounts are in SQL text form, so 33.33
    // reads "33.33" and 50 reads "50".
    QStringList t;
    for (int l = 0; l < fiche.TableauEcheanceReelle->modele().nombreLignes(); ++l)
        if (const TEcheance *e = fiche.EcheanceLigne(*fiche.TableauEcheanceReelle, l))
            t << e->Data.Montant.toSqlText();
    return t;
}

using C = TFicheDetailEcheance;

} // namespace

class TstFicheDetailEcheance : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { DefinirAujourdhui(QDate(2026, 1, 15)); }
    void cleanupTestCase() { DefinirAujourdhui(QDate()); }
    void init()
    {
        m_dossier = std::make_unique<DossierCompletDeTest>();
        QVERIFY(m_dossier->valide());
    }
    void cleanup() { m_dossier.reset(); }

    void refus_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("etat");
        QTest::addColumn<bool>("sansFacture");
        QTest::addColumn<QString>("message");
        // An instalment tied to no invoice is refused without any message.
        QTest::newRow("sans facture") << int(TypeFactureNormale) << int(EtatValide) << true << QString();
        QTest::newRow("devis") << int(TypeDevis) << int(EtatValide) << false << "Aucun détail d'échéance disponible pour un devis !";
        QTest::newRow("brouillon") << int(TypeFactureNormale) << int(EtatBrouillon) << false
                                   << "Aucun détail d'échéance disponible pour une facture brouillon !\r\rVeuillez valider la facture.";
    }

    void refus()
    {
        QFETCH(int, type);
        QFETCH(int, etat);
        QFETCH(bool, sansFacture);
        QFETCH(QString, message);
        MessagesDeTest m;
        const qint64 id = facture(etat, QStringLiteral("100"), {}, type);
        TEcheance e;
        // REF_Facture 0 means no invoice.
        e.Data.REF_Facture = sansFacture ? 0 : id;
        if (!message.isEmpty())
            m->attendre(mrOk, message);
        QVERIFY(!AfficherDetailEcheance(e));
        if (!message.isEmpty())
            QCOMPARE(m->affichees().back().titre, QStringLiteral("Aucun détail"));
        m.verifierConsommes();
        // From the document itself, refused silently.
        auto f = RecupererFacture(id);
        if (!sansFacture)
            QVERIFY(!AfficherDetailEcheanceFacture(*f));
    }

    // Settled row by row, then confirmed: the invoice is settled with the last one.
    void reglerEtValider()
    {
        MessagesDeTest m;
        // 300 spread as three unsettled instalments of 100.
        const qint64 id = facture(EtatValide, QStringLiteral("300"), {"100", "100", "100"});
        C fiche;
        fiche.Definir(charger(id), 0);
        QCOMPARE(fiche.NumeroFacture->text(), QStringLiteral("F00001"));
        QCOMPARE(fiche.ClientNom->text(), QStringLiteral("Dupont"));
        QCOMPARE(montants(fiche), (QStringList{"100", "100", "100"}));
        QCOMPARE(fiche.NetAPayer->text(), MontantTexte(M(QStringLiteral("300"))));
        const TModeleGrille &g = fiche.TableauEcheanceReelle->modele();
        // The type column joins the payment mode's fields with " / ".
        QCOMPARE(g.texte(0, C::ColType), QStringLiteral("CHQ / 30 jours / FM"));
        QVERIFY(g.texte(0, C::ColDateReglement).isEmpty());

        // Ticking the settled column settles the row on today and moves 100 from remaining to
        // settled.
        cocher(*fiche.TableauEcheanceReelle, 0, C::ColRegle);
        QVERIFY(fiche.EcheanceLigne(*fiche.TableauEcheanceReelle, 0)->Data.EcheanceReglee);
        QCOMPARE(g.texte(0, C::ColDateReglement), QStringLiteral("15/01/2026"));
        QCOMPARE(fiche.MontantRegle, M(QStringLiteral("100")));
        QCOMPARE(fiche.ResteARegle->text(), MontantTexte(M(QStringLiteral("200"))));
        // Changing a row's settled state writes this heading to the journal.
        QVERIFY(TexteJournal().contains(QStringLiteral("#####Dereglement : Detail échéance#####")));
        // A settlement date typed in settles the row on that date.
        saisir(*fiche.TableauEcheanceReelle, 1, C::ColDateReglement, QDate(2026, 1, 12));
        // Entering a date also ticks the settled column.
        QVERIFY(g.estCochee(1, C::ColRegle));
        QCOMPARE(fiche.EcheanceLigne(*fiche.TableauEcheanceReelle, 1)->Data.DateReglement.toSqlText(), QStringLiteral("2026-01-12"));
        // Enter on a row settles it.
        SelectionnerLigne(*fiche.TableauEcheanceReelle, 2);
        QTest::keyClick(&fiche.TableauEcheanceReelle->vue(), Qt::Key_Return);
        QVERIFY(g.estCochee(2, C::ColRegle));
        // Three rows settled: 100 × 3 = 300.
        QCOMPARE(fiche.MontantRegle, M(QStringLiteral("300")));
        // Nothing is written before "Valider".
        QCOMPARE(Requete(QStringLiteral("select count(*) from ECHEANCE where EcheanceReglee = 'true'")), QStringLiteral("0"));

        QTest::mouseClick(fiche.BoutonValider, Qt::LeftButton);
        QCOMPARE(fiche.result(), int(QDialog::Accepted));
        QCOMPARE(Requete(QStringLiteral("select Etat, ResteAPayer from FACTURE where Id = %1").arg(id)), QStringLiteral("4|0"));
        // Rows keep their own dates: 15 Jan from ticking and from Enter, 12 Jan from the typed
        // date.
        QCOMPARE(Requete(QStringLiteral("select DateReglement from ECHEANCE where TypeEcheance = 4 order by Id")),
                 QStringLiteral("2026-01-15;2026-01-12;2026-01-15"));
        m.verifierConsommes();
    }

    // Three rows taking 100.00 between them: 33.33, 33.33 and 33.34.
    void ajouterRepartirSupprimer()
    {
        MessagesDeTest m;
        const qint64 id = facture(EtatValide, QStringLiteral("100"), {"100"});
        C fiche;
        fiche.Definir(charger(id), 0);
        // The button appends a row and Insert on the selected row adds another, both of 0.
        QTest::mouseClick(fiche.BoutonAjouter, Qt::LeftButton);
        SelectionnerLigne(*fiche.TableauEcheanceReelle, 0);
        QTest::keyClick(&fiche.TableauEcheanceReelle->vue(), Qt::Key_Insert);
        QCOMPARE(montants(fiche), (QStringList{"100", "0", "0"}));
        const TEcheance *troisieme = fiche.EcheanceLigne(*fiche.TableauEcheanceReelle, 2);
        QCOMPARE(troisieme->Data.DateEcheance.toSqlText(), QStringLiteral("2026-04-14")); // 14 Feb + 28, + 31
        QCOMPARE(troisieme->Data.TypeEcheance, int(EcheanceNormale));
        QCOMPARE(troisieme->Data.REF_Facture, id);

        // Emptying the only funded row leaves all 100 to spread.
        saisir(*fiche.TableauEcheanceReelle, 0, C::ColMontant, QStringLiteral("0"));
        QCOMPARE(fiche.MontantResteARepartir, M(QStringLiteral("100")));
        m->attendre(mrOk, QStringLiteral("Vous devez répartir la totalité du montant de la facture."));
        QTest::mouseClick(fiche.BoutonValider, Qt::LeftButton);
        // Valider is refused while an amount is unspread, and the window stays open.
        QCOMPARE(fiche.result(), int(QDialog::Rejected));

        for (int l = 0; l < 3; ++l)
            cocher(*fiche.TableauEcheanceReelle, l, C::ColSel);
        // 100 / 3 is 33.33 per row, and the last row takes the rounding rest: 100 − 2 × 33.33 =
        // 33.34.
        QTest::mouseClick(fiche.BoutonRepartir, Qt::LeftButton);
        QCOMPARE(montants(fiche), (QStringList{"33.33", "33.33", "33.34"}));
        QVERIFY(fiche.TableauEcheanceReelle->modele().estCochee(2, C::ColSel)); // still selected
        QCOMPARE(fiche.MontantResteARepartir, Currency());

        // The stored row goes: the other two take it again.
        SelectionnerLigne(*fiche.TableauEcheanceReelle, 0);
        m->attendre(mrOui, QStringLiteral("Etes-vous sûr de vouloir supprimer la ligne sélectionnée ?"));
        // Row 0 was the stored instalment due 14 Feb, so the dates left are 14 Mar and 14 Apr.
        QTest::keyClick(&fiche.TableauEcheanceReelle->vue(), Qt::Key_Delete);
        QCOMPARE(montants(fiche), (QStringList{"33.33", "33.34"}));
        QVERIFY(TexteJournal().contains(QStringLiteral("#####ECHEANCE - DetailEcheance.SupprimerLigne#####")));
        fiche.TableauEcheanceReelle->modele().cocherTout(C::ColSel, true);
        QTest::mouseClick(fiche.BoutonRepartir, Qt::LeftButton);
        // Spread again over the two rows left: 100 / 2 = 50 each.
        QCOMPARE(montants(fiche), (QStringList{"50", "50"}));
        QTest::mouseClick(fiche.BoutonValider, Qt::LeftButton);
        QCOMPARE(fiche.result(), int(QDialog::Accepted));
        QCOMPARE(Requete(QStringLiteral("select Montant, DateEcheance from ECHEANCE where TypeEcheance = 4 order by Id")),
                 QStringLiteral("50|2026-03-14;50|2026-04-14"));
        m.verifierConsommes();
    }

    // An amount cell takes the comma or the keypad's point; anything else is told and
    // the cell keeps its amount.
    void montantSaisi()
    {
        MessagesDeTest m;
        // 300 made of a settled 100 and an unsettled 200, fully spread.
        const qint64 id = facture(EtatValide, QStringLiteral("300"), {"+100", "200"});
        C fiche;
        fiche.Definir(charger(id), 0);
        TModeleGrille &g = fiche.TableauEcheanceReelle->modele();
        const QModelIndex cellule = g.index(1, C::ColMontant);
        QAbstractItemDelegate *delegue = fiche.TableauEcheanceReelle->vue().itemDelegateForColumn(C::ColMontant);
        QVERIFY(delegue);
        std::unique_ptr<QWidget> editeur(delegue->createEditor(nullptr, {}, cellule));
        auto *ligne = qobject_cast<QLineEdit *>(editeur.get());
        QVERIFY(ligne);
        // A point is taken as the decimal separator.
        ligne->setText(QStringLiteral("190.5"));
        delegue->setModelData(ligne, &g, cellule);
        QCOMPARE(g.montant(1, C::ColMontant), M(QStringLiteral("190.5")));
        m->attendre(mrOk, QStringLiteral("« 1,234.50 » n'est pas un nombre."));
        ligne->setText(QStringLiteral("1,234.50"));
        delegue->setModelData(ligne, &g, cellule);
        QCOMPARE(m->affichees().back().titre, QStringLiteral("Saisie incorrecte"));
        // The rejected text leaves the cell at its last valid amount.
        QCOMPARE(g.montant(1, C::ColMontant), M(QStringLiteral("190.5")));
        m.verifierConsommes();
    }

    // A settlement difference takes what remains; the window then only offers to cancel it.
    void ecartDeReglement()
    {
        MessagesDeTest m;
        // Fully spread at first, so nothing remains.
        const qint64 id = facture(EtatValide, QStringLiteral("300"), {"+100", "200"});
        C fiche;
        fiche.Definir(charger(id), 0);
        QCOMPARE(fiche.MontantResteARepartir, Currency());
        saisir(*fiche.TableauEcheanceReelle, 1, C::ColMontant, QStringLiteral("190"));
        // 300 − (100 + 190) = 10 left to spread.
        QCOMPARE(fiche.MontantResteARepartir, M(QStringLiteral("10")));
        m->attendre(mrOui, QStringLiteral("Etes-vous sûr de finaliser le devis/facture par un écart de règlement ?"));
        // After the confirmation the 10 left becomes an unsettled difference instalment held on
        // the invoice, not in the grid.
        QTest::mouseClick(fiche.BoutonEcartReglement, Qt::LeftButton);
        QCOMPARE(m->affichees().back().titre, QStringLiteral("Ecart de règlement"));
        QVERIFY(fiche.Facture->EcheanceErreur);
        QCOMPARE(fiche.Facture->EcheanceErreur->Data.TypeEcheance, int(EcheanceEcart));
        QCOMPARE(fiche.Facture->EcheanceErreur->Data.Montant, M(QStringLiteral("10")));
        QVERIFY(!fiche.Facture->EcheanceErreur->Data.EcheanceReglee);
        // While a difference closes the invoice, every editing action is disabled except the
        // difference button, which now cancels it.
        for (QPushButton *b : {fiche.BoutonAjouter, fiche.BoutonSupprimer, fiche.BoutonRepartir, fiche.BoutonLitige})
            QVERIFY(!b->isEnabled());
        QVERIFY(fiche.BoutonEcartReglement->isEnabled());
        QTest::mouseClick(fiche.BoutonValider, Qt::LeftButton);
        QCOMPARE(fiche.result(), int(QDialog::Accepted));
        // Saved as a TypeEcheance 8 row of 10, unsettled and tied to the invoice.
        QCOMPARE(Requete(QStringLiteral("select TypeEcheance, Montant, EcheanceReglee, REF_Facture from ECHEANCE where TypeEcheance = 8")),
                 QStringLiteral("8|10|false|%1").arg(id));

        // Opened again: closed by its difference, which can be cancelled.
        C encore;
        encore.Definir(charger(id), 0);
        QVERIFY(!encore.BoutonAjouter->isEnabled());
        QVERIFY(!encore.BoutonLitige->isEnabled());
        QVERIFY(encore.BoutonEcartReglement->isEnabled());
        // On reopening, the closed invoice's amounts can no longer be edited.
        QVERIFY(!(encore.TableauEcheanceReelle->modele().flags(encore.TableauEcheanceReelle->modele().index(1, C::ColMontant))
                  & Qt::ItemIsEditable));
        m->attendre(mrOui, QStringLiteral("Etes-vous sûr d'annuler l'écart de règlement ?"));
        // Cancelling the difference drops it from the invoice in memory and enables editing again.
        QTest::mouseClick(encore.BoutonEcartReglement, Qt::LeftButton);
        QCOMPARE(m->affichees().back().titre, QStringLiteral("Annulation de l'écart de règlement"));
        QVERIFY(!encore.Facture->EcheanceErreur);
        QVERIFY(encore.BoutonAjouter->isEnabled());
        QVERIFY(TexteJournal().contains(QStringLiteral("#####ECHEANCE - DetailEcheance.BtnEcartReglementClick#####")));
        // Annuler leaves the dossier as it was.
        QTest::mouseClick(encore.BoutonAnnuler, Qt::LeftButton);
        // Annuler discards the cancellation, so the stored difference is still there.
        QCOMPARE(Requete(QStringLiteral("select count(*) from ECHEANCE where TypeEcheance = 8")), QStringLiteral("1"));

        // Nothing to spread: nothing to close.
        const qint64 juste = facture(EtatValide, QStringLiteral("100"), {"100"});
        C nulle;
        nulle.Definir(charger(juste), 0);
        // With nothing left to spread the button only shows a message and creates no difference.
        m->attendre(mrOk, QStringLiteral("Aucun montant à répartir"));
        QTest::mouseClick(nulle.BoutonEcartReglement, Qt::LeftButton);
        QCOMPARE(m->affichees().back().titre, QStringLiteral("Montant nul"));
        QVERIFY(!nulle.Facture->EcheanceErreur);
        m.verifierConsommes();
    }

    // A dispute replaces the unsettled instalments with one settled instalment of what
    // remains, and the invoice is settled.
    void litige()
    {
        MessagesDeTest m;
        // 300 with 100 settled and two unsettled instalments of 100 each.
        const qint64 id = facture(EtatValide, QStringLiteral("300"), {"+100", "100", "100"});
        C fiche;
        fiche.Definir(charger(id), 0);
        m->attendre(mrOui, QStringLiteral("Etes-vous sûr de finaliser le devis/facture par un litige ?"));
        QTest::mouseClick(fiche.BoutonLitige, Qt::LeftButton);
        QCOMPARE(m->affichees().back().titre, QStringLiteral("Litige"));
        // The unsettled rows leave the grid and only the settled 100 remains.
        QCOMPARE(montants(fiche), QStringList{"100"});
        const TEcheance &litige = *fiche.Facture->EcheanceErreur;
        QCOMPARE(litige.Data.TypeEcheance, int(EcheanceLitige));
        // The dispute takes what was unsettled, 100 + 100 = 200, and is settled on today.
        QCOMPARE(litige.Data.Montant, M(QStringLiteral("200")));
        QVERIFY(litige.Data.EcheanceReglee);
        QCOMPARE(litige.Data.DateReglement.toSqlText(), QStringLiteral("2026-01-15"));
        QVERIFY(fiche.BoutonLitige->isEnabled());
        QVERIFY(!fiche.BoutonEcartReglement->isEnabled());
        QVERIFY(TexteJournal().contains(QStringLiteral("#####ECHEANCE - DetailEcheance.BtnPerteIrrecouvrableClick#####")));
        QTest::mouseClick(fiche.BoutonValider, Qt::LeftButton);
        QCOMPARE(fiche.result(), int(QDialog::Accepted));
        QCOMPARE(Requete(QStringLiteral("select TypeEcheance, Montant, EcheanceReglee from ECHEANCE where TypeEcheance >= 4 order by Id")),
                 QStringLiteral("4|100|true;16|200|true"));
        QCOMPARE(Requete(QStringLiteral("select Etat, ResteAPayer from FACTURE where Id = %1").arg(id)), QStringLiteral("4|0"));

        // Everything settled already: no dispute instalment.
        const qint64 reglee = facture(EtatValide, QStringLiteral("100"), {"+100"});
        C rien;
        rien.Definir(charger(reglee), 0);
        // The question is still asked and answered, but with nothing unsettled no dispute
        // instalment is made and editing stays open.
        m->attendre(mrOui, QStringLiteral("par un litige"));
        QTest::mouseClick(rien.BoutonLitige, Qt::LeftButton);
        QVERIFY(!rien.Facture->EcheanceErreur);
        QVERIFY(rien.BoutonAjouter->isEnabled());
        m.verifierConsommes();
    }

    // A locked instalment is grey and fixed; settling it is refused.
    void verrouillee()
    {
        MessagesDeTest m;
        const qint64 id = facture(EtatValide, QStringLiteral("200"), {"100", "100"});
        // Locks the first instalment (due 14 Feb) directly in the table before the window loads
        // it.
        Requete(QStringLiteral("update ECHEANCE set VerrouCompta = 'true' where TypeEcheance = 4 and DateEcheance = '2026-02-14'"));
        C fiche;
        fiche.Definir(charger(id), 0);
        const TModeleGrille &g = fiche.TableauEcheanceReelle->modele();
        // A locked row is drawn grey and its settled cell cannot be ticked. The other row can
        // still be ticked.
        QCOMPARE(g.data(g.index(0, C::ColMontant), Qt::ForegroundRole).value<QColor>(), QColor(0x6F, 0x6F, 0x6F));
        QVERIFY(!(g.flags(g.index(0, C::ColRegle)) & Qt::ItemIsUserCheckable));
        QVERIFY(g.flags(g.index(1, C::ColRegle)) & Qt::ItemIsUserCheckable);
        m->attendre(mrOk, QStringLiteral("Impossible de modifier cette échéance, elle a été envoyée en compta."));
        // Settling a locked row through the code path is also refused with a message and leaves it
        // unticked.
        fiche.ReglerLigne(0, true);
        QVERIFY(!g.estCochee(0, C::ColRegle));
        m.verifierConsommes();
    }

    // From a document, modal: confirmed, the document is read again.
    void depuisLeDocument()
    {
        MessagesDeTest m;
        const qint64 id = facture(EtatValide, QStringLiteral("100"), {"100"});
        auto f = RecupererFacture(id);
        // The window is modal, so the call below only returns when it closes. The zero-delay timer
        // runs inside its event loop and finds it as the active modal widget.
        QTimer::singleShot(0, [] {
            auto *fiche = qobject_cast<C *>(QApplication::activeModalWidget());
            QVERIFY(fiche);
            QCOMPARE(fiche->windowTitle(), QStringLiteral("Détail des échéances de la facture F00001"));
            fiche->ReglerLigne(0, true);
            QTest::mouseClick(fiche->BoutonValider, Qt::LeftButton);
        });
        // Returns true once confirmed, and the document passed in is read again: state settled and
        // its instalment settled.
        QVERIFY(AfficherDetailEcheanceFacture(*f));
        QCOMPARE(f->Data.Etat, int(EtatRegle));
        QVERIFY(f->EcheancesNormales.front()->Data.EcheanceReglee);

        auto echeances = ChargerEcheances(ClauseSQL(QStringLiteral("Select * from ECHEANCE where TypeEcheance = 4")));
        QTimer::singleShot(0, [] {
            auto *fiche = qobject_cast<C *>(QApplication::activeModalWidget());
            QVERIFY(fiche);
            // Unsettles the row and then closes with Escape, so nothing is saved.
            fiche->ReglerLigne(0, false);
            QTest::keyClick(fiche, Qt::Key_Escape);
        });
        // Closing without confirming returns false, and the stored invoice stays in state 4.
        QVERIFY(!AfficherDetailEcheance(*echeances.front()));
        QCOMPARE(Requete(QStringLiteral("select Etat from FACTURE where Id = %1").arg(id)), QStringLiteral("4"));
    }

private:
    // Created in init and destroyed in cleanup, so each test starts from an empty dossier.
    std::unique_ptr<DossierCompletDeTest> m_dossier;
};

QTEST_MAIN(TstFicheDetailEcheance)
#include "tst_fichedetailecheance.moc"
