/*
 * Tests the bank account window: title and confirm button for creation versus modification, how a
 * stored RIB and IBAN are split into their boxes, and how typed values are normalised and joined
 * back on confirmation. Keys and clicks go through QTest so focus changes, checks on leaving a box
 * and the default button behave as for a user. Tests that go through AfficherFicheBanque queue
 * their keystrokes on a zero-delay timer that fires once the modal window's event loop runs, and
 * reach the window as the active modal widget.
 */
#include "Fixtures.h"

#include "payments/ui/FicheSaisieBanque.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// An account already saved (Id 5, marked default) with a RIB and an IBAN in their dash-separated
// stored form, used to check splitting and that confirming or cancelling keeps what the window
// does not show.
TBanque compteExistant()
{
    TBanque b;
    b.Data.Id = 5;
    b.Data.Code = QStringLiteral("LBP");
    b.Data.Nom = QStringLiteral("La Banque Postale");
    b.Data.RIB = QStringLiteral("20041-01005-0500013M026-06");
    b.Data.IBAN = QStringLiteral("FR14-20041010050500013M02606");
    b.Data.Defaut = true;
    return b;
}

// Types into a field as the user would, then leaves it with Tab.
void saisirPuisQuitter(QLineEdit *champ, const QString &texte)
{
    // QTRY_VERIFY waits until focus has really arrived before typing; the final Tab makes the box
    // lose focus, which is when the window runs its checks on that box.
    champ->setFocus();
    QTRY_VERIFY(champ->hasFocus());
    QTest::keyClicks(champ, texte);
    QTest::keyClick(champ, Qt::Key_Tab);
}

} // namespace

class TstFicheSaisieBanque : public QObject
{
    Q_OBJECT

private slots:
    void legendeEtBouton_data()
    {
        QTest::addColumn<qint64>("id");
        QTest::addColumn<bool>("creation");
        QTest::addColumn<QString>("legende");
        QTest::addColumn<QString>("bouton");
        QTest::addColumn<bool>("actif");
        // A creation flag or an Id of 0 both give a new bank titled Nouvelle banque with Créer
        // enabled; Id 5 without the flag gives Banque with Modifier disabled until something
        // changes.
        QTest::newRow("création") << qint64(0) << true << "Nouvelle banque" << "Créer" << true;
        QTest::newRow("compte sans Id") << qint64(0) << false << "Nouvelle banque" << "Créer" << true;
        QTest::newRow("modification") << qint64(5) << false << "Banque" << "Modifier" << false;
    }

    void legendeEtBouton()
    {
        QFETCH(qint64, id);
        QFETCH(bool, creation);
        QFETCH(QString, legende);
        QFETCH(QString, bouton);
        QFETCH(bool, actif);
        MessagesDeTest m;
        TFicheSaisieBanque fiche;
        TBanque b;
        b.Data.Id = id;
        fiche.Afficher(b, creation);
        QCOMPARE(fiche.windowTitle(), legende);
        QCOMPARE(fiche.BoutonValider->text(), bouton);
        QCOMPARE(fiche.BoutonValider->isEnabled(), actif);
        // Loading values with Afficher must not count as a change.
        QVERIFY(!fiche.Modifie());
        // Any change enables the confirmation.
        QTest::keyClicks(fiche.Nom, QStringLiteral("x"));
        QVERIFY(fiche.Modifie());
        QVERIFY(fiche.BoutonValider->isEnabled());
    }

    void affichageDecoupeRIBEtIBAN()
    {
        MessagesDeTest m;
        TFicheSaisieBanque fiche;
        // 20041-01005-0500013M026-06 is cut at each dash into bank, branch, account and key, and
        // the IBAN into IBAN1 before its dash and IBAN2 after it.
        fiche.Afficher(compteExistant(), false);
        QCOMPARE(fiche.Code->text(), QStringLiteral("LBP"));
        QCOMPARE(fiche.CodeBanque->text(), QStringLiteral("20041"));
        QCOMPARE(fiche.CodeGuichet->text(), QStringLiteral("01005"));
        QCOMPARE(fiche.NumCompte->text(), QStringLiteral("0500013M026"));
        QCOMPARE(fiche.CleRib->text(), QStringLiteral("06"));
        QCOMPARE(fiche.IBAN1->text(), QStringLiteral("FR14"));
        QCOMPARE(fiche.IBAN2->text(), QStringLiteral("20041010050500013M02606"));
        QString b, g, c, k = QStringLiteral("x");
        // A RIB with only two parts fills the first two outputs and empties the rest, including k,
        // which held x beforehand.
        TFicheSaisieBanque::DecouperRIB(QStringLiteral("1-2"), b, g, c, k);
        QCOMPARE((QStringList{b, g, c, k}), (QStringList{"1", "2", "", ""}));
    }

    // An account made elsewhere with values longer than the boxes and a RIB and an
    // IBAN without "-": a field typed and confirmed changes that field only.
    void valeursStockeesGardees_data()
    {
        // The box named champ is retyped with saisie, and the stored account must differ from the
        // original only in column colonne, set to valeur; an empty colonne means no column may
        // change.
        QTest::addColumn<QString>("champ");
        QTest::addColumn<QString>("saisie");
        QTest::addColumn<QString>("colonne");
        QTest::addColumn<QString>("valeur");
        QTest::newRow("nom de banque saisi") << "Nom" << "CIC Ouest" << "Nom" << "CIC Ouest";
        QTest::newRow("adresse ajoutée") << "Adresse2" << "BP 42" << "Adresse2" << "BP 42";
        // Retyping the branch with the same digits must leave the dashless stored RIB untouched.
        QTest::newRow("guichet retapé à l'identique") << "CodeGuichet" << "01234" << "" << "";
        // Changing only IBAN1 rebuilds the IBAN as FR76- plus the unchanged IBAN2, so that one
        // column is rewritten.
        QTest::newRow("IBAN corrigé") << "IBAN1" << "FR76" << "IBAN" << "FR76-30003012340001234567854";
    }

    void valeursStockeesGardees()
    {
        QFETCH(QString, champ);
        QFETCH(QString, saisie);
        QFETCH(QString, colonne);
        QFETCH(QString, valeur);
        MessagesDeTest m;
        TBanque b;
        b.Data.Id = 7;
        b.Data.Code = QStringLiteral("SG");
        b.Data.CodePostal = QStringLiteral("F-49000");
        b.Data.Ville = QStringLiteral("angers cedex 01 (maine-et-loire)");
        b.Data.NumAgreement = QStringLiteral("fr12zzz123456-ancien-ics");
        b.Data.RIB = QStringLiteral("30003012340001234567854");
        b.Data.Domiciliation = QStringLiteral("Agence d'Angers centre, 1 place du Ralliement, guichet entreprises");
        b.Data.IBAN = QStringLiteral("fr7630003012340001234567854");
        // Values longer than the boxes and in lower case check that displaying and confirming
        // neither truncate nor reformat fields nobody typed in.
        b.Data.BIC = QStringLiteral("SOGEFRPP SOGEFRPP SOGEFRPP SOGEFRPP SOGEFRPP SOGEFRPP");
        TFicheSaisieBanque fiche;
        fiche.Afficher(b, false);
        // Shown and activated so focus and Tab work as in a real session.
        fiche.show();
        QApplication::setActiveWindow(&fiche);
        QVERIFY(QTest::qWaitForWindowActive(&fiche));
        QCOMPARE(fiche.Ville->text(), b.Data.Ville);
        QCOMPARE(fiche.Domiciliation->text(), b.Data.Domiciliation);
        // A dashless RIB is still split by position into 5, 5, 11 and 2 characters, and the IBAN
        // into its first four characters and the rest, kept in lower case.
        QCOMPARE((QStringList{fiche.CodeBanque->text(), fiche.CodeGuichet->text(), fiche.NumCompte->text(),
                              fiche.CleRib->text(), fiche.IBAN1->text(), fiche.IBAN2->text()}),
                 (QStringList{"30003", "01234", "00012345678", "54", "fr76", "30003012340001234567854"}));
        auto *e = fiche.findChild<QLineEdit *>(champ);
        QVERIFY(e);
        e->setFocus();
        QTRY_VERIFY(e->hasFocus());
        // Selecting everything first makes the typed text replace the box content instead of
        // adding to it.
        e->selectAll();
        QTest::keyClicks(e, saisie);
        QTest::keyClick(e, Qt::Key_Tab);
        QTest::mouseClick(fiche.BoutonValider, Qt::LeftButton);
        QCOMPARE(fiche.result(), int(QDialog::Accepted));

        // The original's columns with the one expected column replaced are compared to what the
        // window returns, so any other changed column fails the row.
        QCOMPARE(ColonnesEcrites(fiche.Banque().RecupererData()), ColonnesEcrites(b.RecupererData(), colonne, valeur));
        m.verifierConsommes();
    }

    // The whole round: typed in the window, confirmed, found in the account.
    void saisieComplete()
    {
        MessagesDeTest m;
        m->attendre(mrOk, QStringLiteral("Attention le RIB que vous avez saisi n'est pas correct !"));
        TBanque banque;
        bool vu = false;
        // AfficherFicheBanque runs the window modally, so the typing waits on a zero timer that
        // fires inside its event loop; vu shows the lambda ran, since a failing QVERIFY there only
        // leaves the lambda.
        QTimer::singleShot(0, [&] {
            auto *fiche = qobject_cast<TFicheSaisieBanque *>(QApplication::activeModalWidget());
            QVERIFY(fiche);
            vu = true;
            QCOMPARE(fiche->windowTitle(), QStringLiteral("Nouvelle banque"));
            QTest::keyClicks(fiche->Code, QStringLiteral("CIC"));
            QTest::keyClicks(fiche->Nom, QStringLiteral("Credit Industriel"));
            QTest::keyClicks(fiche->Adresse1, QStringLiteral("2 place Ney"));
            // 4a9000123 keeps digits only and stops at five, storing 49000.
            QTest::keyClicks(fiche->CodePostal, QStringLiteral("4a9000123")); // digits only, five of them
            QTest::keyClicks(fiche->Ville, QStringLiteral("angers"));
            QTest::keyClicks(fiche->NumAgreement, QStringLiteral("fr12zzz123456"));
            saisirPuisQuitter(fiche->CodeBanque, QStringLiteral("30003"));
            saisirPuisQuitter(fiche->CodeGuichet, QStringLiteral("01234"));
            saisirPuisQuitter(fiche->NumCompte, QStringLiteral("00012345s78"));
            // Until the key box is left no RIB check runs; a wrong key then gives one Erreur RIB
            // warning, answered with the queued Ok, and the typed key stays.
            QVERIFY(m->affichees().isEmpty()); // the key is still missing: no check yet
            saisirPuisQuitter(fiche->CleRib, QStringLiteral("54"));
            QCOMPARE(m->affichees().size(), 1);
            QCOMPARE(m->affichees()[0].titre, QStringLiteral("Erreur RIB"));
            QCOMPARE(m->affichees()[0].icone, IconeMessage::Avertissement);
            QCOMPARE(fiche->CleRib->text(), QStringLiteral("54")); // kept all the same
            // Put right: leaving the key again checks without a word.
            fiche->CleRib->clear();
            // The key 90 matches the typed account, so leaving adds no second message.
            saisirPuisQuitter(fiche->CleRib, QStringLiteral("90"));
            QCOMPARE(m->affichees().size(), 1);
            QTest::keyClicks(fiche->Domiciliation, QStringLiteral("Angers Ney"));
            QTest::keyClicks(fiche->IBAN1, QStringLiteral("fr76"));
            // Copying the RIB fills IBAN2 from the four RIB parts, giving with IBAN1 the stored
            // FR76-300030123400012345S7890.
            QTest::mouseClick(fiche->BoutonCopierRIB, Qt::LeftButton);
            QTest::keyClicks(fiche->BIC, QStringLiteral("CMCIFRPP"));
            QTest::mouseClick(fiche->BoutonValider, Qt::LeftButton);
        });
        QVERIFY(AfficherFicheBanque(banque, true));
        QVERIFY(vu);
        const RDataBanque &d = banque.Data;
        QCOMPARE(d.Code, QStringLiteral("CIC"));
        QCOMPARE(d.Nom, QStringLiteral("Credit Industriel"));
        QCOMPARE(d.Adresse1, QStringLiteral("2 place Ney"));
        QCOMPARE(d.Adresse2, QString());
        QCOMPARE(d.CodePostal, QStringLiteral("49000"));
        // Town, agreement number, account and IBAN come back in upper case, and the RIB is joined
        // with dashes as 30003-01234-00012345S78-90.
        QCOMPARE(d.Ville, QStringLiteral("ANGERS"));
        QCOMPARE(d.NumAgreement, QStringLiteral("FR12ZZZ123456"));
        QCOMPARE(d.RIB, QStringLiteral("30003-01234-00012345S78-90"));
        QCOMPARE(d.Domiciliation, QStringLiteral("Angers Ney"));
        QCOMPARE(d.IBAN, QStringLiteral("FR76-300030123400012345S7890"));
        QCOMPARE(d.BIC, QStringLiteral("CMCIFRPP"));
        // The window only fills the account; Id stays 0 since saving is left to the caller.
        QCOMPARE(d.Id, qint64(0)); // the caller saves it
        m.verifierConsommes();
    }

    void libelleObligatoire()
    {
        MessagesDeTest m;
        // Confirming with Nom typed but Code empty is refused with this error box; the window
        // stays open and Rejected until a Code is typed.
        m->attendre(mrOk, QStringLiteral("Veuillez renseigner le libellé."));
        TFicheSaisieBanque fiche;
        fiche.Afficher(TBanque(), true);
        fiche.show();
        QTest::keyClicks(fiche.Nom, QStringLiteral("Sans libelle"));
        QTest::mouseClick(fiche.BoutonValider, Qt::LeftButton);
        QCOMPARE(m->affichees().size(), 1);
        QCOMPARE(m->affichees()[0].icone, IconeMessage::Erreur);
        QVERIFY(fiche.isVisible());
        QCOMPARE(fiche.result(), int(QDialog::Rejected));
        QTest::keyClicks(fiche.Code, QStringLiteral("SG"));
        QTest::mouseClick(fiche.BoutonValider, Qt::LeftButton);
        QCOMPARE(fiche.result(), int(QDialog::Accepted));
        QCOMPARE(fiche.Banque().Data.Code, QStringLiteral("SG"));
        // With no RIB or IBAN parts typed, both are stored empty.
        QCOMPARE(fiche.Banque().Data.RIB, QString()); // no RIB typed, none stored
        QCOMPARE(fiche.Banque().Data.IBAN, QString());
        m.verifierConsommes();
    }

    // Escape closes an untouched window only; "Annuler" leaves the account as it was.
    void echapEtAnnuler()
    {
        MessagesDeTest m;
        {
            TFicheSaisieBanque fiche;
            fiche.Afficher(compteExistant(), false);
            fiche.show();
            // Escape on an untouched window closes it without any box.
            QTest::keyClick(&fiche, Qt::Key_Escape);
            QVERIFY(!fiche.isVisible());
        }
        TBanque banque = compteExistant();
        QTimer::singleShot(0, [&] {
            auto *fiche = qobject_cast<TFicheSaisieBanque *>(QApplication::activeModalWidget());
            QVERIFY(fiche);
            QTest::keyClicks(fiche->Nom, QStringLiteral(" modifiee"));
            // Once Nom has changed, Escape no longer closes the window; only Annuler does, and
            // AfficherFicheBanque then returns false with the account as it was.
            QTest::keyClick(fiche, Qt::Key_Escape);
            QVERIFY(fiche->isVisible());
            QTest::mouseClick(fiche->BoutonAnnuler, Qt::LeftButton);
        });
        QVERIFY(!AfficherFicheBanque(banque, false));
        QCOMPARE(banque.Data.Nom, QStringLiteral("La Banque Postale"));
        QCOMPARE(banque.Data.Id, qint64(5));
    }

    // Confirming keeps what the window does not show (identifier, default mark).
    void modificationGardeLeReste()
    {
        MessagesDeTest m;
        TBanque banque = compteExistant();
        QTimer::singleShot(0, [&] {
            auto *fiche = qobject_cast<TFicheSaisieBanque *>(QApplication::activeModalWidget());
            QVERIFY(fiche);
            // In modification the confirm button starts disabled; typing the postal code enables
            // it, so Return reaches the default button and accepts.
            QVERIFY(!fiche->BoutonValider->isEnabled());
            fiche->CodePostal->setFocus();
            QTest::keyClicks(fiche->CodePostal, QStringLiteral("75015"));
            QTest::keyClick(fiche->CodePostal, Qt::Key_Return); // the default button
        });
        QVERIFY(AfficherFicheBanque(banque, false));
        QCOMPARE(banque.Data.CodePostal, QStringLiteral("75015"));
        QCOMPARE(banque.Data.Id, qint64(5));
        // Id, the default mark, RIB and IBAN are not edited here and must come back unchanged.
        QVERIFY(banque.Data.Defaut);
        QCOMPARE(banque.Data.RIB, QStringLiteral("20041-01005-0500013M026-06"));
        QCOMPARE(banque.Data.IBAN, QStringLiteral("FR14-20041010050500013M02606"));
    }
};

QTEST_MAIN(TstFicheSaisieBanque)
#include "tst_fichesaisiebanque.moc"
