/*
 * Drives the modal password dialog TFicheDetailMotDePasse, both as a directly built window and
 * through the blocking helpers DemanderMotDePasse and SaisirNouveauMotDePasse. Because those
 * helpers only return once the dialog closes, each test first calls quandFenetre, which arms a
 * polling timer that finds the dialog once it is the active modal widget and runs a scripted
 * action: typing through saisir, key presses or button clicks. A MessagesDeTest object is created
 * in the tests that open the dialog. nouveauMotDePasse passes it the expected warning text before
 * the dialog opens, then checks verifierConsommes and affichees afterwards.
 */
#include "Fixtures.h"

#include "app/ui/FicheDetailMotDePasse.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

using Mode = TFicheDetailMotDePasse::Mode;

// Acts on the password window once it is up (shown modally by the code under test).
void quandFenetre(std::function<void(TFicheDetailMotDePasse *)> action)
{
    // Parented to the application so it outlives this function's stack frame; deleteLater frees it
    // after its final tick.
    auto *minuteur = new QTimer(qApp); // owned by the application, deleted once used
    // At 10 ms per tick and 500 tries, polling gives up after about 5 seconds.
    minuteur->setInterval(10);
    // essais is captured by value in a mutable lambda so the count carries over between ticks;
    // passing minuteur as context ties the connection's lifetime to the timer.
    QObject::connect(minuteur, &QTimer::timeout, minuteur, [minuteur, action, essais = 0]() mutable {
        // Yields null while no modal widget is up or while the modal widget is of another type,
        // such as a message box.
        auto *fiche = qobject_cast<TFicheDetailMotDePasse *>(QApplication::activeModalWidget());
        // Keeps polling until the dialog appears; after 500 misses it stops and never runs the
        // action.
        if (!fiche && ++essais < 500)
            return;
        minuteur->stop();
        minuteur->deleteLater();
        // The action runs inside the modal event loop of the call under test, so clicking a button
        // there ends that call.
        if (fiche)
            action(fiche);
    });
    minuteur->start();
}

// The field is cleared first because nouveauMotDePasse types into the same confirmation field
// twice.
void saisir(QLineEdit *champ, const QString &texte)
{
    champ->setFocus();
    champ->clear();
    QTest::keyClicks(champ, texte);
}

} // namespace

class TstFicheDetailMotDePasse : public QObject
{
    Q_OBJECT

private slots:
    void modes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("legende");
        QTest::addColumn<bool>("confirmation");
        // Only verification mode hides the confirmation label and field; the mode travels as an
        // int and is cast back when the dialog is built.
        QTest::newRow("vérification") << int(Mode::Verification) << "Accès restreint" << false;
        QTest::newRow("création") << int(Mode::Creation) << "Création du mot de passe" << true;
        QTest::newRow("modification") << int(Mode::Modification) << "Modification du mot de passe" << true;
    }

    void modes()
    {
        QFETCH(int, mode);
        QFETCH(QString, legende);
        QFETCH(bool, confirmation);
        TFicheDetailMotDePasse fiche{Mode(mode)};
        fiche.show();
        // Visibility of child widgets is only meaningful once the window is shown and exposed.
        QVERIFY(QTest::qWaitForWindowExposed(&fiche));
        QCOMPARE(fiche.windowTitle(), legende);
        QCOMPARE(fiche.LibMotDePasse->text(), QStringLiteral("Mot de passe"));
        QCOMPARE(fiche.LibConfirmation->text(), QStringLiteral("Confirmation"));
        QCOMPARE(fiche.BoutonValider->text(), QStringLiteral("Valider"));
        QCOMPARE(fiche.BoutonAnnuler->text(), QStringLiteral("Annuler"));
        QCOMPARE(fiche.EditMotDePasse->echoMode(), QLineEdit::Password);
        QCOMPARE(fiche.EditConfirmation->echoMode(), QLineEdit::Password);
        QCOMPARE(fiche.LibConfirmation->isVisible(), confirmation);
        QCOMPARE(fiche.EditConfirmation->isVisible(), confirmation);
        // With the confirmation row hidden, the window is expected to be 115 pixels high.
        if (!confirmation)
            QCOMPARE(fiche.height(), 115);
    }

    // Check mode returns what was typed, trimmed; Enter validates, Escape and
    // "Annuler" give up.
    void verification_data()
    {
        QTest::addColumn<QString>("frappe");
        // A positive value is a Qt key code sent to the password field, and -1 clicks Annuler.
        QTest::addColumn<int>("touche"); // 0: click a button
        QTest::addColumn<bool>("valide");
        QTest::addColumn<QString>("attendu");
        // Surrounding spaces are trimmed but the inner one is kept: "  Secret 1  " gives "Secret
        // 1".
        QTest::newRow("Entrée") << "  Secret 1  " << int(Qt::Key_Return) << true << "Secret 1";
        QTest::newRow("Valider") << "abc" << 0 << true << "abc";
        QTest::newRow("Echap") << "abc" << int(Qt::Key_Escape) << false << "";
        QTest::newRow("Annuler") << "abc" << -1 << false << "";
    }

    void verification()
    {
        QFETCH(QString, frappe);
        QFETCH(int, touche);
        QFETCH(bool, valide);
        QFETCH(QString, attendu);
        MessagesDeTest m;
        quandFenetre([&](TFicheDetailMotDePasse *f) {
            saisir(f->EditMotDePasse, frappe);
            // Dispatches on touche: a key press, or a click on Valider (0) or Annuler (-1).
            if (touche > 0)
                QTest::keyClick(f->EditMotDePasse, Qt::Key(touche));
            else
                (touche == 0 ? f->BoutonValider : f->BoutonAnnuler)->click();
        });
        QString motDePasse;
        // Blocks in the dialog's modal loop until the scripted action closes it.
        QCOMPARE(DemanderMotDePasse(motDePasse), valide);
        QCOMPARE(motDePasse, attendu);
    }

    // A confirmation that differs is refused with a warning and the window stays
    // open; once they match the (trimmed) value is returned. An empty value is
    // accepted: it removes the password.
    void nouveauMotDePasse_data()
    {
        QTest::addColumn<bool>("creation");
        QTest::addColumn<QString>("valeur");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("création") << true << "Secret" << " Secret " << "Secret";
        QTest::newRow("modification") << false << "Nouveau" << "Nouveau" << "Nouveau";
        QTest::newRow("suppression") << false << "" << "   " << "";
    }

    void nouveauMotDePasse()
    {
        QFETCH(bool, creation);
        QFETCH(QString, valeur);
        QFETCH(QString, confirmation);
        QFETCH(QString, attendu);
        MessagesDeTest m;
        // Exactly one warning is expected, and it is caused by the deliberately wrong "autre"
        // confirmation below.
        m->attendre(mrOk, QStringLiteral("Erreur sur la confirmation du mot de passe. Veuillez réessayer"));
        bool restaitOuverte = false;
        quandFenetre([&](TFicheDetailMotDePasse *f) {
            saisir(f->EditMotDePasse, valeur);
            // The first attempt always mismatches, whatever the row, so the refusal path is
            // exercised every time.
            saisir(f->EditConfirmation, QStringLiteral("autre"));
            QTest::keyClick(f->EditConfirmation, Qt::Key_Return);
            // Taken before the second attempt: the dialog must still be shown and not accepted
            // after the refused Return.
            restaitOuverte = f->isVisible() && f->result() != QDialog::Accepted;
            saisir(f->EditConfirmation, confirmation);
            f->BoutonValider->click();
        });
        // The preset "ancien" shows the value is overwritten, even by an empty string in the
        // suppression row.
        QString motDePasse = QStringLiteral("ancien");
        QVERIFY(SaisirNouveauMotDePasse(creation, motDePasse));
        QVERIFY(restaitOuverte);
        QCOMPARE(motDePasse, attendu);
        m.verifierConsommes();
        QCOMPARE(m->affichees().size(), 1);
        // The title has no accent and the icon is a warning.
        QCOMPARE(m->affichees().constFirst().titre, QStringLiteral("Verification"));
        QCOMPARE(m->affichees().constFirst().icone, IconeMessage::Avertissement);
    }

    // Escape in modification mode must return false and leave the caller's string untouched.
    void nouveauMotDePasseAbandonne()
    {
        MessagesDeTest m;
        QString legende;
        quandFenetre([&](TFicheDetailMotDePasse *f) {
            legende = f->windowTitle();
            saisir(f->EditMotDePasse, QStringLiteral("x"));
            QTest::keyClick(f->EditMotDePasse, Qt::Key_Escape);
        });
        QString motDePasse = QStringLiteral("ancien");
        // Passing false selects modification mode, which the captured window title confirms.
        QVERIFY(!SaisirNouveauMotDePasse(false, motDePasse));
        QCOMPARE(legende, QStringLiteral("Modification du mot de passe"));
        QCOMPARE(motDePasse, QStringLiteral("ancien"));
    }
};

QTEST_MAIN(TstFicheDetailMotDePasse)
#include "tst_fichedetailmotdepasse.moc"
