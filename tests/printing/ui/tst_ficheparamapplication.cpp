/*
 * Qt Test cases for the options dialog and the variables menu it shares with the rich-text editor.
 * Each case sets up a test folder and a message fixture, opens the dialog or editor, and drives it
 * with real clicks and menu triggers. It then checks the text fields and what was stored in the
 * company record. The helpers open an "Inserer champs" popup with a mouse click and walk its
 * submenus by caption, so the window must first be shown and active, which montrer waits for.
 */
#include "Fixtures.h"

#include "common/RTF.h"
#include "common/ui/EditeurTexteRiche.h"
#include "company/Entreprise.h"
#include "company/TextesParDefaut.h"
#include "printing/ui/FicheParamApplication.h"
#include "printing/ui/MenuVariables.h"

#include <QApplication>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>

namespace {

// The entry of the open variables menu reached through its captions.
QAction *entree(QMenu *menu, const QStringList &chemin)
{
    // Only the first caption is matched at each level and the rest of the path recurses into that
    // entry's submenu; an entry without a submenu partway down yields null.
    for (QAction *a : menu->actions()) {
        if (a->text() != chemin.first())
            continue;
        if (chemin.size() == 1)
            return a;
        return a->menu() ? entree(a->menu(), chemin.mid(1)) : nullptr;
    }
    return nullptr;
}

// Opens the menu of an "Inserer champs" button as the user would and picks an entry.
void inserer(QPushButton *bouton, const QStringList &chemin)
{
    QTest::mouseClick(bouton, Qt::LeftButton);
    // The click opens the menu as a popup, so it is found as the active popup widget rather than
    // through the button.
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(menu);
    QAction *a = entree(menu, chemin);
    QVERIFY2(a, qPrintable(chemin.join(QStringLiteral(" > "))));
    a->trigger();
    // Closing the popup after triggering leaves no popup open for the next insertion.
    menu->close();
}

// Clicks and popups only reach a window that is shown and active, so this waits for activation and
// fails the test if it never comes.
void montrer(QWidget &w)
{
    w.show();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
}

} // namespace

class TstFicheParamApplication : public QObject
{
    Q_OBJECT

private slots:
    void menuDesVariables()
    {
        QWidget parent;
        QString choisie;
        // The callback receives the variable text of whichever entry is triggered, and choisie
        // records it.
        QMenu *menu = CreerMenuVariables(&parent, [&](const QString &v) { choisie = v; });
        QStringList premiers;
        for (QAction *a : menu->actions())
            premiers << a->text();
        QCOMPARE(premiers, QStringList({QStringLiteral("Entreprise"), QStringLiteral("Client"), QStringLiteral("Facture/Devis"),
                                        QStringLiteral("Date du jour")}));
        // Entries carry a number in data(); here the Téléphone entry under Entreprise must hold 8.
        QCOMPARE(entree(menu, {QStringLiteral("Entreprise"), QStringLiteral("Téléphone")})->data().toInt(), 8);
        QCOMPARE(entree(menu, {QStringLiteral("Client")})->menu()->actions().size(), 13);
        entree(menu, {QStringLiteral("Facture/Devis"), QStringLiteral("Date validité/échéance")})->trigger();
        QCOMPARE(choisie, QStringLiteral("@Facture.DateValidite"));
    }

    void insererEtValider()
    {
        MessagesDeTest m;
        DossierCompletDeTest d;
        QVERIFY(d.valide());
        TFicheParamApplication f;
        f.Afficher();
        montrer(f);
        QCOMPARE(f.windowTitle(), QStringLiteral("Options"));
        // The default texts use CRLF line ends while the editor reports LF, so the expected text
        // is converted before comparing.
        QCOMPARE(f.TexteMailFacture->toPlainText(), QString(TexteMailDefaut(0)).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));

        // At the caret, the caret after it.
        f.TexteMailFacture->setPlainText(QStringLiteral("Bonjour ,"));
        QTextCursor c = f.TexteMailFacture->textCursor();
        // Position 8 is between the space and the comma of "Bonjour ,", so the variable lands
        // there and the caret ends just after it.
        c.setPosition(8);
        f.TexteMailFacture->setTextCursor(c);
        inserer(f.InsererFacture, {QStringLiteral("Client"), QStringLiteral("Nom responsable")});
        QCOMPARE(f.TexteMailFacture->toPlainText(), QStringLiteral("Bonjour @Client.NomResponsable,"));
        QCOMPARE(f.TexteMailFacture->textCursor().position(), 8 + QStringLiteral("@Client.NomResponsable").size());
        // Over the selection.
        f.TexteMailDevis->setPlainText(QStringLiteral("Le XX/XX."));
        c = f.TexteMailDevis->textCursor();
        // Selecting positions 3 to 8 covers "XX/XX"; the insertion replaces it, and the caret ends
        // at 3 + 9 = 12, past "@DateJour".
        c.setPosition(3);
        c.setPosition(8, QTextCursor::KeepAnchor);
        f.TexteMailDevis->setTextCursor(c);
        inserer(f.InsererDevis, {QStringLiteral("Date du jour")});
        QCOMPARE(f.TexteMailDevis->toPlainText(), QStringLiteral("Le @DateJour."));
        QCOMPARE(f.TexteMailDevis->textCursor().position(), 12);
        // Each button serves its own field.
        QCOMPARE(f.TexteMailFacture->toPlainText(), QStringLiteral("Bonjour @Client.NomResponsable,"));
        // The appended text is a new block, so the stored quote text has CRLF between the two
        // lines.
        f.TexteMailDevis->appendPlainText(QStringLiteral("Cordialement"));

        QTest::mouseClick(f.BoutonValider, Qt::LeftButton);
        QCOMPARE(f.result(), int(QDialog::Accepted));
        // Reloading the company checks what Valider stored rather than what the dialog still
        // holds.
        const RDataParamEntreprise e = ChargerEntreprise()->Data;
        QCOMPARE(e.TexteMailFacture, QStringLiteral("Bonjour @Client.NomResponsable,"));
        QCOMPARE(e.TexteMailDevis, QStringLiteral("Le @DateJour.\r\nCordialement"));
    }

    void texteParDefautEtAnnuler()
    {
        MessagesDeTest m;
        DossierCompletDeTest d;
        QVERIFY(d.valide());
        // A saved earlier value shows that Annuler keeps it even after the default text was loaded
        // into the field.
        Entreprise().Data.TexteMailDevis = QStringLiteral("Ancien");
        QVERIFY(Entreprise().Sauvegarder());
        TFicheParamApplication f;
        f.Afficher();
        montrer(f);
        QCOMPARE(f.DefautDevis->toolTip(), QStringLiteral("Charger le texte du mail par défaut"));
        QTest::mouseClick(f.DefautDevis, Qt::LeftButton);
        QCOMPARE(f.TexteMailDevis->toPlainText().replace(QChar('\n'), QStringLiteral("\r\n")), TexteMailDefaut(1));
        QTest::mouseClick(f.BoutonAnnuler, Qt::LeftButton);
        QCOMPARE(f.result(), int(QDialog::Rejected));
        QCOMPARE(ChargerEntreprise()->Data.TexteMailDevis, QStringLiteral("Ancien"));
    }

    // The rich-text editor of the templates' free texts offers the same menu.
    void editeurTexteRiche()
    {
        QWidget fenetre;
        montrer(fenetre);
        QString rtf = RTFDepuisTexte(QStringLiteral("Merci "));
        bool vu = false;
        // EditerTexteRicheAvecVariables runs a modal loop, so the editing is queued on a
        // zero-delay timer that fires inside that loop and ends it through Valider.
        QTimer::singleShot(0, [&] {
            auto *editeur = qobject_cast<TFicheEditeurTexteRiche *>(QApplication::activeModalWidget());
            QVERIFY(editeur);
            editeur->Texte->moveCursor(QTextCursor::End);
            QAction *action = nullptr;
            for (QAction *a : editeur->Barre->actions())
                if (a->text() == QStringLiteral("Inserer champs"))
                    action = a;
            QVERIFY(action && action->menu());
            QAction *e = entree(action->menu(), {QStringLiteral("Client"), QStringLiteral("Dénomination")});
            QVERIFY(e);
            e->trigger();
            // A failed QVERIFY in the lambda returns early and leaves vu false, which the check
            // after the call catches.
            vu = true;
            editeur->BoutonValider->click();
        });
        QVERIFY(EditerTexteRicheAvecVariables(rtf, QStringLiteral("Calibri")));
        QVERIFY(vu);
        // The call updates rtf in place; it must remain RTF and its plain text must end with the
        // inserted variable.
        QVERIFY(EstRTF(rtf));
        QCOMPARE(TexteRTF(rtf).trimmed(), QStringLiteral("Merci @Client.Denomination"));
    }
};

QTEST_MAIN(TstFicheParamApplication)
#include "tst_ficheparamapplication.moc"
