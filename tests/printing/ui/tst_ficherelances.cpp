/*
 * Qt Test cases for the reminders window and for the reminder mentions dialog. "Today" is fixed
 * for the whole class, and remplir stores two clients with three instalments due on chosen dates,
 * at chosen reminder levels. The grid case loads the window, checks grouping and proposed levels,
 * and changes the ticks. It then writes letters through a renderer that emits plain text, so the
 * written files can be read back, and restores the previous renderer afterwards. Message boxes and
 * folder choosers take the answers queued in the messages fixture, in order, and verifierConsommes
 * checks that every queued answer was used.
 */
#include "Fixtures.h"

#include "common/Horloge.h"
#include "common/Nombres.h"
#include "company/Client.h"
#include "company/Entreprise.h"
#include "company/TextesParDefaut.h"
#include "printing/Relances.h"
#include "printing/ui/FicheMentionsRelance.h"
#include "printing/ui/FicheRelances.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

namespace {

TDateTime T(int a, int m, int j)
{
    return TDateTime::fromDate(QDate(a, m, j));
}

// Stands in for the page layout: the letter's object and rows as text.
QByteArray rendreEnTexte(const TModele *, const TClient &client, const LettreRelance &l)
{
    QStringList t{client.Data.Nom, l.objet};
    for (const QStringList &ligne : l.lignes)
        t << ligne.value(1);
    return t.join(QChar('\n')).toUtf8();
}

} // namespace

class TstFicheRelances : public QObject
{
    Q_OBJECT

    qint64 m_a1 = 0;
    // Ids of Alpha's September instalment and Beta's only instalment; 0 means the save failed.
    qint64 m_b1 = 0;

    void remplir()
    {
        TClient a, b;
        a.Data.CodeClient = QStringLiteral("C1");
        a.Data.Nom = QStringLiteral("Alpha");
        b.Data.CodeClient = QStringLiteral("C2");
        b.Data.Nom = QStringLiteral("Beta");
        QVERIFY(a.Sauvegarder() && b.Sauvegarder());
        // Each instalment falls due on its invoice date and is numbered F plus that month, giving
        // F9, F10 and F8; the lambda returns the stored id, or 0 if saving fails.
        const auto echeance = [](const TClient &c, TDateTime due, double montant, int niveau, TDateTime relance) {
            TEcheance e;
            e.Data.TypeEcheance = EcheanceNormale;
            e.Data.REF_Client = c.Data.Id;
            e.Data.REF_Facture = 1;
            e.Data.ClientNom = c.Data.Nom;
            e.Data.NumeroFacture = QStringLiteral("F%1").arg(due.toDate().month());
            e.Data.DateFacture = due;
            e.Data.DateEcheance = due;
            e.Data.Montant = Currency::fromDouble(montant);
            e.Data.NiveauRelance = niveau;
            e.Data.DateRelance = relance;
            return e.Sauvegarder() ? e.Data.Id : 0;
        };
        // Alpha owes 100 from September, never reminded, and 50 from October at level 2, reminded
        // on 2 Nov; Beta owes 70 from August at level 4, reminded on 1 Oct.
        m_a1 = echeance(a, T(2025, 9, 1), 100, 0, TDateTime());
        QVERIFY(echeance(a, T(2025, 10, 1), 50, 2, T(2025, 11, 2)));
        m_b1 = echeance(b, T(2025, 8, 1), 70, 4, T(2025, 10, 1));
        QVERIFY(m_a1 && m_b1);
    }

private slots:
    // A fixed today of 14 Dec 2025 keeps overdue status and the new reminder dates stable;
    // cleanupTestCase clears it.
    void initTestCase() { DefinirAujourdhui(QDate(2025, 12, 14)); }
    void cleanupTestCase() { DefinirAujourdhui(QDate()); }

    // The grid: a client row with its instalments under it, a single row; ticks follow
    // one another; the level proposed; letters written from the ticked rows only.
    void grilleEtLettres()
    {
        DossierCompletDeTest dossier;
        QVERIFY(dossier.valide());
        MessagesDeTest messages;
        remplir();
        TFicheRelances fiche;
        fiche.Charger();
        fiche.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fiche));
        QTreeWidget *t = fiche.TableauRelance;
        QCOMPARE(t->topLevelItemCount(), 2);
        QTreeWidgetItem *alpha = fiche.LigneGroupe(0);
        QCOMPARE(alpha->text(TFicheRelances::ColClient), QString("Alpha"));
        QCOMPARE(alpha->childCount(), 2);
        QCOMPARE(alpha->child(0)->text(TFicheRelances::ColClient), QString("-Facture en date du 01/09/2025-"));
        QCOMPARE(alpha->text(TFicheRelances::ColDerniere), QString("02/11/2025 (N 1)"));
        // The level combo is an item widget placed in the row, so it is read through itemWidget.
        auto *niveau = qobject_cast<QComboBox *>(t->itemWidget(alpha, TFicheRelances::ColNiveau));
        QVERIFY(niveau);
        QCOMPARE(niveau->currentText(), QString("Niveau 2"));
        QTreeWidgetItem *beta = fiche.LigneGroupe(1);
        // Beta's single instalment sits on the client row itself with no child, so F8 appears in
        // that row's piece column.
        QCOMPARE(beta->childCount(), 0);
        QCOMPARE(beta->text(TFicheRelances::ColPiece), QString("F8"));
        QCOMPARE(qobject_cast<QComboBox *>(t->itemWidget(beta, TFicheRelances::ColNiveau))->currentText(), QString("Niveau 3"));
        QVERIFY(!alpha->isExpanded());
        // A screenshot with the groups expanded is saved only when this variable names a folder.
        if (qEnvironmentVariableIsSet("QUILLET_CAPTURES")) {
            fiche.BtnDeplier->click();
            fiche.grab().save(qEnvironmentVariable("QUILLET_CAPTURES") + QStringLiteral("/relances.png"));
        }

        // Unticking the client unticks its instalments; ticking one ticks the client again.
        alpha->setCheckState(TFicheRelances::ColSelClient, Qt::Unchecked);
        QCOMPARE(alpha->child(1)->checkState(TFicheRelances::ColSelEcheance), Qt::Unchecked);
        alpha->child(1)->setCheckState(TFicheRelances::ColSelEcheance, Qt::Checked);
        QCOMPARE(alpha->checkState(TFicheRelances::ColSelClient), Qt::Checked);
        // Only the re-ticked instalment counts as ticked in Alpha's group.
        QCOMPARE(fiche.Groupes()[0].EcheancesCochees().size(), size_t(1));

        // Nothing ticked: the warning, nothing else.
        fiche.BtnDecocher->click();
        // Decocher also expands the groups.
        QVERIFY(alpha->isExpanded());
        // The answer is queued before the click; with nothing ticked, BtnPDFClick shows this
        // warning and writes no letter.
        messages->attendre(mrOk, QStringLiteral("Veuillez sélectionner au moins un client à relancer."));
        fiche.BtnPDFClick();
        fiche.BtnCocher->click();
        alpha->child(0)->setCheckState(TFicheRelances::ColSelEcheance, Qt::Unchecked);
        // Alpha now has only F10 ticked, and its group is set to the first entry of the level
        // list.
        fiche.ChoisirNiveau(0, 0);

        // The previous renderer is kept so it can be put back once the letters are written.
        const RenduRelance avant = DefinirRenduRelance(rendreEnTexte);
        // A cancelled folder chooser changes nothing.
        messages->attendreFichier(QString());
        fiche.BtnPDFClick();
        messages->attendreFichier(dossier.dossier());
        // One letter is written for each client with a ticked instalment, so two here.
        messages->attendre(mrOk, QStringLiteral("2 relances ont été éditées"));
        fiche.BtnPDFClick();
        DefinirRenduRelance(avant);
        QFile lettre(QDir(dossier.dossier()).filePath(QStringLiteral("[Relance]C1-Alpha.pdf")));
        QVERIFY(lettre.open(QIODevice::ReadOnly));
        // F9 was unticked, so only F10 is listed in Alpha's letter.
        QCOMPARE(QString::fromUtf8(lettre.readAll()), QString("Alpha\nObjet : Relevé de factures\nF10"));
        QVERIFY(QFile::exists(QDir(dossier.dossier()).filePath(QStringLiteral("[Relance]C2-Beta.pdf"))));
        // The list is read again: Alpha's unticked instalment was not reminded.
        QCOMPARE(fiche.TableauRelance->topLevelItemCount(), 2);
        // After the letters, F9 keeps level 0, F10 shows level 1, and Beta's reminder date becomes
        // today.
        QCOMPARE(fiche.Groupes()[0].echeances[0]->Data.NiveauRelance, 0);
        QCOMPARE(fiche.Groupes()[0].echeances[1]->Data.NiveauRelance, 1);
        QCOMPARE(fiche.Groupes()[1].echeances[0]->Data.DateRelance, T(2025, 12, 14));

        // A later date loads more; an earlier one less.
        fiche.DateRetard->setDate(QDate(2025, 8, 15));
        QCOMPARE(fiche.TableauRelance->topLevelItemCount(), 1);
        messages.verifierConsommes();
    }

    // "Mentions des relances": the company's texts, "Par défaut" after its question, saved
    // by "Valider"; closing with changes asks.
    void mentions()
    {
        DossierCompletDeTest dossier;
        QVERIFY(dossier.valide());
        MessagesDeTest messages;
        // The value is set in memory without saving, and the dialog shows it on page 2.
        Entreprise().Data.MentionHauteRelance2 = QStringLiteral("Ancien texte");
        TFicheMentionsRelance fiche;
        fiche.Afficher();
        QCOMPARE(fiche.Pages->count(), 4);
        QCOMPARE(fiche.Pages->tabText(0), QString("Relevé"));
        QCOMPARE(fiche.Champs[2][0]->toPlainText(), QString("Ancien texte"));
        QVERIFY(!fiche.Modifie());

        // Answering Non to the overwrite question keeps the text; the Oui that follows replaces it
        // with the default.
        messages->attendre(mrNon, QStringLiteral("Attention vous allez écraser le texte"));
        fiche.BoutonsDefaut[2][0]->click();
        QCOMPARE(fiche.Champs[2][0]->toPlainText(), QString("Ancien texte"));
        messages->attendre(mrOui, QStringLiteral("Attention vous allez écraser le texte"));
        fiche.BoutonsDefaut[2][0]->click();
        QCOMPARE(fiche.Champs[2][0]->toPlainText().replace(QChar('\n'), QStringLiteral("\r\n")), TexteRelanceDefaut(2));
        QVERIFY(fiche.Modifie());

        // Annuler to the keep-changes question leaves the dialog open with its changes.
        messages->attendre(mrAnnuler, QStringLiteral("Voulez-vous conserver les modifications ?"));
        fiche.reject();
        QVERIFY(fiche.Modifie());
        fiche.BoutonValider->click();
        QCOMPARE(Entreprise().Data.MentionHauteRelance2, TexteRelanceDefaut(2));
        // This SQL count shows that Valider wrote the default text to the database, not only to
        // memory.
        QCOMPARE(DataMod().ValeurUnique(ClauseSQL("select count(*) from ENTREPRISE where MentionHauteRelance2 like 'Madame%'")).toInt(), 1);
        messages.verifierConsommes();
    }
};

QTEST_MAIN(TstFicheRelances)
#include "tst_ficherelances.moc"
