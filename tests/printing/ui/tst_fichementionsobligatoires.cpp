/*
 * Drives the mandatory-mentions window, which has four pages of zones. Each zone holds a text
 * field, a pick list of library mentions and an add button. Some pages carry a box that makes them
 * reuse the invoice page's mentions. The tests add mentions from the library, tick and untick such
 * a box, and close with or without saving. After each step they read the company settings back
 * with relue. MessagesDeTest queues answers to the expected message boxes, and verifierConsommes
 * checks that each queued answer was used.
 */
#include "Fixtures.h"

#include "company/Entreprise.h"
#include "printing/ui/FicheMentionsObligatoires.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace {

// Messages are matched on this exact text, including its CR LF pairs.
const QString TexteModifications =
    QStringLiteral("Attention la saisie a été modifiée !\r\n\r\nVoulez-vous conserver les modifications ?");

// Picks an entry of a pick list with the keyboard, as the user would.
void choisir(QComboBox *liste, const QString &texte)
{
    // findText gives -1 for a missing entry, which stops the test and prints the text sought.
    const int cible = liste->findText(texte);
    QVERIFY2(cible >= 0, qPrintable(texte));
    liste->setFocus();
    // With no current entry, one Down press gives the list a current index before stepping.
    if (liste->currentIndex() < 0)
        QTest::keyClick(liste, Qt::Key_Down);
    // One key per step toward the target, at most 40 presses; from index 2 to index 5 that is
    // three Down presses.
    for (int essais = 0; liste->currentIndex() != cible && essais < 40; ++essais)
        QTest::keyClick(liste, liste->currentIndex() < cible ? Qt::Key_Down : Qt::Key_Up);
    QCOMPARE(liste->currentIndex(), cible);
}

void montrer(QWidget &w)
{
    w.show();
    // The window is made active so that key clicks such as Escape reach it.
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
}

RDataParamEntreprise relue()
{
    // Loads the company settings again, so checks see what was stored rather than the window's
    // copy.
    return ChargerEntreprise()->Data;
}

} // namespace

class TstFicheMentionsObligatoires : public QObject
{
    Q_OBJECT

private slots:
    void ouvertureEtAjout()
    {
        MessagesDeTest m;
        DossierCompletDeTest d;
        QVERIFY(d.valide());
        TFicheMentionsObligatoires f;
        f.Afficher();
        montrer(f);
        QCOMPARE(f.Pages->count(), 4);
        QCOMPARE(f.Pages->currentIndex(), 0);
        QCOMPARE(f.Zones[0][0].Champ->toPlainText(), QStringLiteral("Devis gratuit"));
        QCOMPARE(f.Zones[1][0].Liste->count(), 28);
        QCOMPARE(f.Zones[1][0].Ajouter->toolTip(), QStringLiteral("Ajouter une mention de la bibliothèque"));
        QVERIFY(!f.Modifie());

        // Nothing chosen, or a heading: nothing is added.
        auto &zone = f.Zones[TFicheMentionsObligatoires::PageFacture][0];
        // The first click comes with nothing chosen, and the next with a heading; neither may add
        // text or mark the window as modified.
        f.Pages->setCurrentIndex(TFicheMentionsObligatoires::PageFacture);
        QTest::mouseClick(zone.Ajouter, Qt::LeftButton);
        choisir(zone.Liste, QStringLiteral("- TVA -"));
        QTest::mouseClick(zone.Ajouter, Qt::LeftButton);
        QVERIFY(zone.Champ->toPlainText().isEmpty());
        QVERIFY(!f.Modifie());

        choisir(zone.Liste, QStringLiteral("Auto-liquidation"));
        QTest::mouseClick(zone.Ajouter, Qt::LeftButton);
        QCOMPARE(zone.Champ->toPlainText(), QStringLiteral("Auto-liquidation"));
        QVERIFY(f.Modifie());
        // A second mention is appended after the first with a " - " separator.
        choisir(zone.Liste, QStringLiteral("Non assujetti à la TVA."));
        QTest::mouseClick(zone.Ajouter, Qt::LeftButton);
        QCOMPARE(zone.Champ->toPlainText(), QStringLiteral("Auto-liquidation - Non assujetti à la TVA."));

        // Control-A selects the whole field, and typing replaces it.
        zone.Champ->setFocus();
        QTest::keyClick(zone.Champ, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(zone.Champ->textCursor().selectedText(), zone.Champ->toPlainText());
        QTest::keyClicks(zone.Champ, QStringLiteral("Net"));
        QCOMPARE(zone.Champ->toPlainText(), QStringLiteral("Net"));

        // Validating accepts the dialog and stores the typed text, not the mentions added before
        // it.
        QTest::mouseClick(f.BoutonValider, Qt::LeftButton);
        QCOMPARE(f.result(), int(QDialog::Accepted));
        QCOMPARE(relue().MentionHauteFacture, QStringLiteral("Net"));
        m.verifierConsommes();
    }

    // A ticked page prints the invoice's mentions: its fields show them, disabled, and
    // its own texts are kept as they were.
    void mentionsIdentiques()
    {
        MessagesDeTest m;
        DossierCompletDeTest d;
        QVERIFY(d.valide());
        // Gives the credit-note page texts of its own, one spread over two lines with CR LF,
        // before the window loads them.
        Entreprise().Data.MentionHauteAvoir = QStringLiteral("Avoir propre");
        Entreprise().Data.MentionBasseAvoir = QStringLiteral("Avoir\r\nsur deux lignes");
        Entreprise().Data.MentionHauteFacture = QStringLiteral("Haut facture");
        QVERIFY(Entreprise().Sauvegarder());
        TFicheMentionsObligatoires f;
        f.Afficher();
        montrer(f);
        const auto &avoir = f.Zones[TFicheMentionsObligatoires::PageAvoir];
        QVERIFY(!f.CocheAvoir->isChecked());
        QVERIFY(avoir[0].Champ->isEnabled());
        f.Pages->setCurrentIndex(TFicheMentionsObligatoires::PageAvoir);
        // Clicks near the left edge, on the box itself, at half its height.
        QTest::mouseClick(f.CocheAvoir, Qt::LeftButton, {}, QPoint(8, f.CocheAvoir->height() / 2));
        QVERIFY(f.CocheAvoir->isChecked());
        QVERIFY(f.Modifie());
        for (const auto &z : avoir)
            QVERIFY(!z.Champ->isEnabled() && !z.Liste->isEnabled() && !z.Ajouter->isEnabled());
        QCOMPARE(avoir[0].Champ->toPlainText(), QStringLiteral("Haut facture"));
        // The invoice's page typed meanwhile shows through.
        f.Zones[TFicheMentionsObligatoires::PageFacture][0].Champ->setPlainText(QStringLiteral("Haut facture changé"));
        QCOMPARE(avoir[0].Champ->toPlainText(), QStringLiteral("Haut facture changé"));
        // Ticking the credit-note box leaves the deposit page's box and fields usable.
        QVERIFY(f.CocheAcompte->isEnabled() && f.Zones[TFicheMentionsObligatoires::PageAcompte][0].Champ->isEnabled());

        QTest::mouseClick(f.BoutonValider, Qt::LeftButton);
        RDataParamEntreprise e = relue();
        QVERIFY(e.CocheMentionAvoir);
        // The credit note's own texts are stored unchanged, even though its fields showed the
        // invoice's.
        QCOMPARE(e.MentionHauteAvoir, QStringLiteral("Avoir propre"));
        QCOMPARE(e.MentionBasseAvoir, QStringLiteral("Avoir\r\nsur deux lignes"));
        QCOMPARE(e.MentionHauteFacture, QStringLiteral("Haut facture changé"));

        // Unticked again, the page's own texts come back.
        TFicheMentionsObligatoires g;
        // A second window loads the stored state: box ticked and credit-note fields showing the
        // invoice page's texts.
        g.Afficher();
        QVERIFY(g.CocheAvoir->isChecked());
        QCOMPARE(g.Zones[TFicheMentionsObligatoires::PageAvoir][1].Champ->toPlainText(),
                 g.Zones[TFicheMentionsObligatoires::PageFacture][1].Champ->toPlainText());
        g.CocheAvoir->setChecked(false);
        // The stored text comes back with a plain line break where storage had CR LF.
        QCOMPARE(g.Zones[TFicheMentionsObligatoires::PageAvoir][1].Champ->toPlainText(), QStringLiteral("Avoir\nsur deux lignes"));
        QVERIFY(g.Zones[TFicheMentionsObligatoires::PageAvoir][1].Champ->isEnabled());
        // Unticking counts as a change, so rejecting asks the closing question; No closes without
        // saving.
        m->attendre(mrNon, TexteModifications);
        g.reject();
        m.verifierConsommes();
    }

    void fermeture_data()
    {
        // Each row gives the answer to the closing question, whether the window stays open and
        // whether the typed text is stored: Yes stores and closes, No closes without storing,
        // Cancel keeps the window open.
        QTest::addColumn<int>("reponse");
        QTest::addColumn<bool>("ouverte");
        QTest::addColumn<bool>("enregistree");
        QTest::newRow("oui") << int(mrOui) << false << true;
        QTest::newRow("non") << int(mrNon) << false << false;
        QTest::newRow("annuler") << int(mrAnnuler) << true << false;
    }

    void fermeture()
    {
        QFETCH(int, reponse);
        QFETCH(bool, ouverte);
        QFETCH(bool, enregistree);
        MessagesDeTest m;
        DossierCompletDeTest d;
        QVERIFY(d.valide());
        TFicheMentionsObligatoires f;
        f.Afficher();
        montrer(f);
        // Unmodified, Escape closes without a question.
        QTest::keyClick(&f, Qt::Key_Escape);
        QVERIFY(!f.isVisible());
        montrer(f);
        // Text typed in zone 1 of page 0 is read back from storage as MentionBasseDevis.
        f.Zones[0][1].Champ->setFocus();
        QTest::keyClicks(f.Zones[0][1].Champ, QStringLiteral("Validite 30 jours"));
        m->attendre(reponse, TexteModifications);
        QTest::keyClick(&f, Qt::Key_Escape);
        // The closing question has its own title and Yes, No and Cancel buttons.
        QCOMPARE(m->affichees().last().titre, QStringLiteral("Modifications"));
        QCOMPARE(m->affichees().last().boutons, BoutonsMessage::OuiNonAnnuler);
        QCOMPARE(f.isVisible(), ouverte);
        QCOMPARE(relue().MentionBasseDevis, enregistree ? QStringLiteral("Validite 30 jours") : QString());
        m.verifierConsommes();
        // A window left open still has pending changes, so closing it at the end needs one more
        // queued No.
        if (ouverte) {
            m->attendre(mrNon, TexteModifications);
            f.reject();
        }
    }
};

QTEST_MAIN(TstFicheMentionsObligatoires)
#include "tst_fichementionsobligatoires.moc"
