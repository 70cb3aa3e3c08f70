/*
 * Drives the company-settings window by keyboard and mouse, the way a user would, and checks what
 * reaches the dossier and what a new window shows afterwards. Most tests get a shared dossier from
 * dossier(), open a TFicheParamEntreprise on the in-memory company record, and type through the
 * helpers below. They then click Valider or close the window, and read the record back from the
 * dossier with relue(). Windows opened by the menu entry or by the creation assistant run their
 * own modal loop, so their checks are queued on a zero-delay timer and find the window through
 * FICHE_MODALE. Each test states the messages and folder answers it expects up front with
 * MessagesDeTest's attendre and attendreFichier, and calls verifierConsommes to check that all of
 * them were used.
 */
#include "Fixtures.h"

#include "app/Initialisation.h"
#include "common/Chemins.h"
#include "common/Nombres.h"
#include "company/ChampsEntreprise.h"
#include "company/CreationDossier.h"
#include "company/Entreprise.h"
#include "company/ListesReference.h"
#include "company/Numerotation.h"
#include "company/ui/FicheParamEntreprise.h"
#include "company/ui/OngletsListes.h"
#include "payments/ui/FicheSaisieBanque.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// Exact question expected when a changed window is closed; the CR-LF pairs are part of the text
// MessagesDeTest is told to wait for, in questionALaFermeture and assistantAnnule.
const QString TexteModifications =
    QStringLiteral("Attention la saisie a été modifiée !\r\n\r\nVoulez-vous conserver les modifications ?");
// Exact warning expected in changementDeDevise when the currency box is left holding a new value;
// the literal is split across two lines but forms one string.
const QString TexteDevise = QStringLiteral("Attention vous allez changer de devise, cela n'impacte que l'affichage des "
                                           "éditions.\r\nAucune conversion n'est effectuée dans les exports");

// Types a text key by key; keyClicks only knows ASCII.
void taper(QWidget *w, const QString &texte)
{
    // ASCII characters go through keyClick, which maps a char to its key. Any other character,
    // such as the é of "Ebénisterie", is sent as a click event of an unknown key that carries only
    // its text.
    for (const QChar c : texte) {
        if (c.unicode() < 128)
            QTest::keyClick(w, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Replaces a field's text as the user would: select all, type.
void remplacer(QLineEdit *e, const QString &texte)
{
    // Selecting first makes the typed text replace the old one instead of being inserted into it.
    // An empty replacement is a Delete on the selection, so the box ends blank through a real edit
    // rather than a setText.
    e->selectAll();
    if (texte.isEmpty())
        QTest::keyClick(e, Qt::Key_Delete);
    else
        taper(e, texte);
}

// Picks an item of a list with the arrow keys, as the user would.
void choisir(QComboBox *c, const QString &texte)
{
    // MatchExactly compares the whole item text, so "3 mois" does not match an item "3 mois " with
    // a trailing space. A missing item fails the check at once and prints the text looked for.
    const int cible = c->findText(texte, Qt::MatchExactly);
    QVERIFY2(cible >= 0, qPrintable(texte));
    // Each arrow press moves one item towards the target. The 50-press cap ends the loop if the
    // index stops moving, and the comparison below then reports where the box stopped.
    for (int essais = 0; c->currentIndex() != cible && essais < 50; ++essais)
        QTest::keyClick(c, c->currentIndex() < cible ? Qt::Key_Down : Qt::Key_Up);
    QCOMPARE(c->currentIndex(), cible);
}

// Clicks a check box or radio button on its indicator.
void cliquer(QAbstractButton *b)
{
    // x = 8 lands on the indicator at the left edge rather than on the label, so the click toggles
    // the button however wide its text is.
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
}

// The open modal window, closed at the end of the scope whatever a check decided.
#define FICHE_MODALE(f)                                                                                                \
    auto *f = qobject_cast<TFicheParamEntreprise *>(QApplication::activeModalWidget());                               \
    QVERIFY(f);                                                                                                        \
    auto fermeture##f = qScopeGuard([f] {                                                                              \
        if (f->isVisible())                                                                                            \
            f->done(QDialog::Rejected);                                                                                \
    })

// Shows the window and gives it the keyboard, so that leaving a field is real.
void montrerActive(QWidget *w)
{
    // Key presses and focus moves reach widgets as they would for a user only in an active window.
    // qWaitForWindowActive records a failure if the window never becomes active.
    w->show();
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
}

// Gives a field the keyboard before typing, so that the Tab pressed afterwards really leaves it.
// The focus can arrive after setFocus returns, so QTRY_VERIFY keeps processing events until
// hasFocus holds.
void entrer(QWidget *champ)
{
    champ->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(champ->hasFocus());
}

// The company as the dossier holds it now.
RDataParamEntreprise relue()
{
    // Each call loads a fresh record from the open dossier. Comparisons therefore see what Valider
    // wrote, not Entreprise(), the in-memory record the window may have changed too.
    return ChargerEntreprise()->Data;
}

// Collects the Code of each TVA entry in list order, so a whole list can be compared in one
// QCOMPARE in assistantCreation.
QStringList codes(const ArrayTVA &l)
{
    QStringList c;
    for (const auto &t : l)
        c << t->Data.Code;
    return c;
}

} // namespace

// Holds one shared dossier for all test functions and puts its company back before each use.
// Private slots run in declaration order, and each slot with a _data twin runs once per row.
class TstFicheParamEntreprise : public QObject
{
    Q_OBJECT

    // Making a dossier takes seconds of disk syncs: the tests share one, whose company
    // is put back as it was made before each use. A test that opens another dossier
    // or closes this one makes the next user create it again.
    std::unique_ptr<DossierCompletDeTest> m_dossier;
    // The company as the freshly made dossier held it. Each dossier() call copies it back and
    // saves it, so a name, counter or option changed by one test does not reach the next.
    TEntreprise m_depart;

    // Rebuilds the dossier when there is none, when DataMod is disconnected, or when DataMod has
    // another file open, as after assistantCreation or Deconnecter. It then restores the company
    // in memory and on disk, and reloads the bank, TVA, payment-mode and account lists from the
    // dossier.
    DossierCompletDeTest &dossier()
    {
        if (!m_dossier || !DataMod().EstConnecte() || DataMod().FileName != m_dossier->chemin()) {
            // The old dossier is destroyed before the new one is made, so the two never exist at
            // once.
            m_dossier.reset();
            Listes() = ListesReference{}; // a new dossier saves the in-memory lists: the defaults
            m_dossier = std::make_unique<DossierCompletDeTest>();
            // Captured right after creation, so m_depart is exactly the company the new dossier
            // holds.
            m_depart = Entreprise();
        }
        // Restored both in memory and in the file: windows are filled from Entreprise(), while the
        // checks read the saved record.
        Entreprise() = m_depart;
        Entreprise().Sauvegarder();
        ChargerListeBanque();
        ChargerListeTVA();
        ChargerListeModeReglement();
        ChargerListePosteComptable();
        return *m_dossier;
    }

private slots:
    // The expected texts use French formats: "12,50", "1,20" and the narrow no-break space in "1
    // 234,50" all come from this locale.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::French, QLocale::France)); }
    void cleanupTestCase() { m_dossier.reset(); }
    void cleanup()
    {
        // A test that installs a recent-list callback, or validates a new currency (CHF in
        // changementDeDevise), must not leave it to the next one, so both are reset after each
        // test function.
        DefinirMiseAJourHistorique({});
        DefinirSigneMonnaie(QStringLiteral("€"));
    }

    // Everything typed through the menu entry is saved, read back the same and shown
    // again the same by a new window.
    void saisieEnregistreeEtRelue()
    {
        MessagesDeTest m;
        DossierCompletDeTest &d = dossier();
        QVERIFY(d.valide());
        QStringList historique;
        // The callback records each (file, name) pair the window reports, so the end of the test
        // can prove it was called once, with the new name.
        DefinirMiseAJourHistorique([&](const QString &fichier, const QString &nom) { historique << fichier << nom; });

        bool vu = false;
        // AfficherParamEntreprise blocks in the window's modal loop. The zero-delay timer runs
        // this lambda inside that loop, when the window is already the active modal widget.
        QTimer::singleShot(0, [&] {
            FICHE_MODALE(f);
            // Set first, so that a window that never opens leaves vu false and the check after
            // AfficherParamEntreprise fails.
            vu = true;
            // Opened from the menu, the window starts in its full layout: Avance() is true and the
            // button offers to fold it with "Avancé <<".
            QVERIFY(f->Avance());
            QCOMPARE(f->BoutonAvance->text(), QStringLiteral("Avancé <<"));
            QCOMPARE(f->RaisonSociale->text(), QStringLiteral("Menuiserie Test"));
            choisir(f->FormeJuridique, QStringLiteral("SARL"));
            remplacer(f->RaisonSociale, QStringLiteral("Menuiserie Durand"));
            QTest::keyClicks(f->NomCommercial, QStringLiteral("Bois & Co"));
            taper(f->ActivitePrincipale->lineEdit(), QStringLiteral("Ebénisterie d'art")); // free text
            QTest::keyClicks(f->Activite, QStringLiteral("Agencement"));
            choisir(f->CiviliteResponsable, QStringLiteral("Madame"));
            QTest::keyClicks(f->NomResponsable, QStringLiteral("Durand"));
            choisir(f->FonctionResponsable, QStringLiteral("Gérant"));
            QTest::keyClicks(f->Adresse1, QStringLiteral("3 rue des Tanneurs"));
            QTest::keyClicks(f->CodePostal, QStringLiteral("49000"));
            QTest::keyClicks(f->Ville, QStringLiteral("Angers"));
            QTest::keyClicks(f->Tel, QStringLiteral("02 41 00 00 00"));
            QTest::keyClicks(f->Email, QStringLiteral("contact@durand.fr"));
            // The SIRET is typed in two boxes, 9 digits then the rest; they are stored joined,
            // here as 12345678900012.
            QTest::keyClicks(f->Siret1, QStringLiteral("123456789"));
            QTest::keyClicks(f->Siret2, QStringLiteral("00012"));
            QTest::keyClicks(f->APE, QStringLiteral("1623Z"));
            // "15 000,50" must be stored as raw 150005000, which is the amount times 10 000.
            remplacer(f->MontantCapital, QStringLiteral("15 000,50"));
            choisir(f->LibelleCapital, QStringLiteral("variable"));
            // NumTVAIntra1 holds the first 4 characters and NumTVAIntra2 the rest; FR32 and
            // 123456789 are stored as FR32123456789.
            remplacer(f->NumTVAIntra1, QStringLiteral("FR32"));
            QTest::keyClicks(f->NumTVAIntra2, QStringLiteral("123456789"));
            choisir(f->CalculTVA, QStringLiteral("Débit"));
            cliquer(f->PenaliteTaux);
            remplacer(f->TauxPenalite, QStringLiteral("12,5 %"));
            remplacer(f->TauxEscompte, QStringLiteral("2%"));
            f->PeriodeExerciceDebut->setDate(QDate(2024, 7, 1));
            // 36 is more than the box keeps. The record gets 23, the highest length accepted (see
            // dureeExercice), and a new window shows "23 mois".
            f->DureeExercice->lineEdit()->selectAll();
            QTest::keyClicks(f->DureeExercice->lineEdit(), QStringLiteral("36"));
            choisir(f->DelaiDevis, QStringLiteral("3 mois"));
            remplacer(f->AcompteDefaut, QStringLiteral("30"));
            cliquer(f->ModeClientCode);
            remplacer(f->PosteComptableClientCode, QStringLiteral("4110"));
            choisir(f->LongeurMaxPosteComptableClient, QStringLiteral("12"));
            choisir(f->FraisAnnexeType, QStringLiteral("Frais débours"));
            remplacer(f->PosteComptableFraisPort, QStringLiteral("708400"));
            remplacer(f->LibellePosteComptableLitige, QStringLiteral("Clients en litige"));
            cliquer(f->OptionEcoTaxe);
            remplacer(f->PosteComptableEcoTaxe, QStringLiteral("707002"));
            remplacer(f->LibelleJournalVente, QStringLiteral("VT"));
            choisir(f->DriverExportComptable, QStringLiteral("Sage"));
            remplacer(f->RepertoireExportComptable, QStringLiteral("/srv/compta/"));
            // The numbering tab takes the next number to use. F00100 typed here is stored as the
            // last number used, F00099.
            remplacer(f->NumFacture, QStringLiteral("F00100"));
            // The "/" becomes "-" and the counter is stepped back, so the record holds CL-0009 and
            // a new window shows CL-0010.
            remplacer(f->NumClient, QStringLiteral("CL/0010")); // "/" is not allowed in file names
            // The window must count itself changed before Valider; the later window, filled from
            // saved values, must not.
            QVERIFY(f->Modifie());
            QTest::mouseClick(f->BoutonValider, Qt::LeftButton);
        });
        // Valider makes the call return true. The two drivers given fill the export list, so
        // "Sage" could be chosen above.
        QVERIFY(AfficherParamEntreprise({QStringLiteral("Sage"), QStringLiteral("Ciel")}));
        QVERIFY(vu);

        const RDataParamEntreprise r = relue();
        QCOMPARE(r.FormeJuridique, QStringLiteral("SARL"));
        QCOMPARE(r.RaisonSociale, QStringLiteral("Menuiserie Durand"));
        QCOMPARE(r.NomCommercial, QStringLiteral("Bois & Co"));
        QCOMPARE(r.ActivitePrincipale, QStringLiteral("Ebénisterie d'art"));
        QCOMPARE(r.CiviliteResponsable, QStringLiteral("Madame"));
        QCOMPARE(r.FonctionResponsable, QStringLiteral("Gérant"));
        QCOMPARE(r.Ville, QStringLiteral("Angers"));
        QCOMPARE(r.Siret, QStringLiteral("12345678900012"));
        QCOMPARE(r.MontantCapital, Currency::fromRaw(150005000));
        QCOMPARE(r.LibelleCapital, QStringLiteral("variable"));
        QCOMPARE(r.NumTVAIntra, QStringLiteral("FR32123456789"));
        // The choice "Débit" is stored as CalculTVA 1, and the ticked PenaliteTaux as ModePenalite
        // 1.
        QCOMPARE(r.CalculTVA, 1);
        QCOMPARE(r.ModePenalite, 1);
        QCOMPARE(r.TauxPenalite, 12.5);
        QCOMPARE(r.TauxEscompte, 2.0);
        QCOMPARE(r.PeriodeExerciceDebut.toDate(), QDate(2024, 7, 1));
        QCOMPARE(r.DureeExercice, 23);
        // The item "3 mois" of DelaiDevis is stored as 4, not as a number of months.
        QCOMPARE(r.DelaiDevis, 4);
        QCOMPARE(r.AcompteDefaut, 30.0);
        QCOMPARE(r.ModePosteComptableClient, 1);
        QCOMPARE(r.PosteComptableClientCode, QStringLiteral("4110"));
        QCOMPARE(r.LongeurMaxPosteComptableClient, 12);
        QCOMPARE(r.FraisAnnexeType, 1);
        QCOMPARE(r.PosteComptableFraisPort, QStringLiteral("708400"));
        QCOMPARE(r.LibellePosteComptableLitige, QStringLiteral("Clients en litige"));
        QVERIFY(r.OptionEcoTaxe);
        QCOMPARE(r.PosteComptableEcoTaxe, QStringLiteral("707002"));
        QCOMPARE(r.LibelleJournalVente, QStringLiteral("VT"));
        QCOMPARE(r.DriverExportComptableDefaut, QStringLiteral("Sage"));
        QCOMPARE(r.RepertoireExportComptable, QStringLiteral("/srv/compta/"));
        QCOMPARE(r.DernierNumFacture, QStringLiteral("F00099"));
        QCOMPARE(r.DernierNumClient, QStringLiteral("CL-0009"));
        QCOMPARE(r.DernierNumDevis, QStringLiteral("D00000")); // untouched counters stay
        // The in-memory record follows, and the recent list is told.
        QCOMPARE(Entreprise().Data.RaisonSociale, QStringLiteral("Menuiserie Durand"));
        // ProchainNumero(2) gives the next invoice number from the in-memory record: the same
        // F00100 that was typed, one after the stored F00099.
        QCOMPARE(ProchainNumero(2), QStringLiteral("F00100"));
        // The recent list is told exactly once, with the dossier's file and the new company name.
        QCOMPARE(historique, QStringList({DataMod().FileName, QStringLiteral("Menuiserie Durand")}));

        // A new window shows the same.
        TFicheParamEntreprise f;
        // The same drivers as the menu entry gave, so the export list holds the same items as in
        // the first window.
        f.DefinirPilotes({QStringLiteral("Sage"), QStringLiteral("Ciel")});
        f.Afficher(Entreprise(), false);
        QCOMPARE(f.FormeJuridique->currentText(), QStringLiteral("SARL"));
        QCOMPARE(f.ActivitePrincipale->currentText(), QStringLiteral("Ebénisterie d'art"));
        QCOMPARE(f.Siret1->text(), QStringLiteral("123456789"));
        QCOMPARE(f.Siret2->text(), QStringLiteral("00012"));
        QCOMPARE(f.MontantCapital->text(), MontantTexte(Currency::fromRaw(150005000)));
        QCOMPARE(f.CalculTVA->currentText(), QStringLiteral("Débit"));
        QVERIFY(f.PenaliteTaux->isChecked());
        // A rate typed "12,5 %" is shown back with two decimals and without the sign.
        QCOMPARE(f.TauxPenalite->text(), QStringLiteral("12,50"));
        QCOMPARE(f.DureeExercice->currentText(), QStringLiteral("23 mois"));
        QCOMPARE(f.DelaiDevis->currentText(), QStringLiteral("3 mois"));
        QVERIFY(f.ModeClientCode->isChecked());
        QCOMPARE(f.LongeurMaxPosteComptableClient->currentText(), QStringLiteral("12"));
        QCOMPARE(f.LibelleFraisAnnexe->text(), QStringLiteral("Frais débours"));
        QVERIFY(f.PosteComptableEcoTaxe->isEnabled());
        QCOMPARE(f.DriverExportComptable->currentText(), QStringLiteral("Sage"));
        QCOMPARE(f.NumFacture->text(), QStringLiteral("F00100"));
        QCOMPARE(f.NumClient->text(), QStringLiteral("CL-0010"));
        // A window freshly filled from the record counts as unchanged.
        QVERIFY(!f.Modifie());
        m.verifierConsommes();
    }

    // The numbering tab shows the next number of each counter; what is typed there
    // is the next number, the dossier keeps the one before.
    void numerotation_data()
    {
        QTest::addColumn<QString>("saisie");
        QTest::addColumn<QString>("dernier");
        QTest::addColumn<QString>("reaffiche");
        // Each row gives the text typed in the invoice box, the last number the record must then
        // hold, and what the next window shows. The number is stepped back in its last run of
        // digits and keeps its width: F100 gives F099, F0010A gives F0009A.
        QTest::newRow("F00100") << "F00100" << "F00099" << "F00100";
        QTest::newRow("F100") << "F100" << "F099" << "F100";
        QTest::newRow("lettre finale") << "F0010A" << "F0009A" << "F0010A";
        // Characters a number may not hold become "-": FA:2024/010 is stored as FA-2024-009 and
        // shown again as FA-2024-010.
        QTest::newRow("nettoyé") << "FA:2024/010" << "FA-2024-009" << "FA-2024-010";
        // An empty row leaves the box untouched: the stored F00041 stays, and F00042 is shown.
        QTest::newRow("inchangé") << "" << "F00041" << "F00042";
    }

    void numerotation()
    {
        QFETCH(QString, saisie);
        QFETCH(QString, dernier);
        QFETCH(QString, reaffiche);
        MessagesDeTest m;
        DossierCompletDeTest &d = dossier();
        QVERIFY(d.valide());
        RDataParamEntreprise &e = Entreprise().Data;
        // Each counter gets its own stored value, so the window can be seen to add one to each.
        // For example D00007 shows as D00008, and DernierNumAcompte BR00019 fills the NumBrouillon
        // box as BR00020.
        e.DernierNumDevis = QStringLiteral("D00007");
        e.DernierNumFacture = QStringLiteral("F00041");
        e.DernierNumAvoir = QStringLiteral("AV0009");
        e.DernierNumAcompte = QStringLiteral("BR00019");
        e.DernierNumClient = QStringLiteral("C0099");
        e.DernierNumArticle = QStringLiteral("A00000");
        QVERIFY(Entreprise().Sauvegarder());

        TFicheParamEntreprise f;
        f.Afficher(Entreprise(), false);
        QCOMPARE(f.NumDevis->text(), QStringLiteral("D00008"));
        QCOMPARE(f.NumFacture->text(), QStringLiteral("F00042"));
        QCOMPARE(f.NumAvoir->text(), QStringLiteral("AV0010"));
        QCOMPARE(f.NumBrouillon->text(), QStringLiteral("BR00020"));
        QCOMPARE(f.NumClient->text(), QStringLiteral("C0100"));
        QCOMPARE(f.NumArticle->text(), QStringLiteral("A00001"));
        // The empty row still clicks Valider, proving that an untouched box writes back the same
        // last number.
        if (!saisie.isEmpty())
            remplacer(f.NumFacture, saisie);
        QTest::mouseClick(f.BoutonValider, Qt::LeftButton);
        QCOMPARE(f.result(), int(QDialog::Accepted));

        const RDataParamEntreprise r = relue();
        QCOMPARE(r.DernierNumFacture, dernier);
        // Only the invoice box was typed in; every other counter must come back as stored.
        QCOMPARE(r.DernierNumDevis, QStringLiteral("D00007"));
        QCOMPARE(r.DernierNumAvoir, QStringLiteral("AV0009"));
        QCOMPARE(r.DernierNumAcompte, QStringLiteral("BR00019"));
        QCOMPARE(r.DernierNumClient, QStringLiteral("C0099"));
        QCOMPARE(ProchainNumero(2), reaffiche);
        TFicheParamEntreprise encore;
        encore.Afficher(Entreprise(), false);
        QCOMPARE(encore.NumFacture->text(), reaffiche);
        m.verifierConsommes();
    }

    // The SIRET shows as 9 + the rest, the VAT number as 4 + the rest; both go back whole.
    void siretEtNumeroTVA_data()
    {
        QTest::addColumn<QString>("siret");
        QTest::addColumn<QString>("tva");
        QTest::addColumn<QStringList>("affiches");
        // 14 characters split 9 + 5, and 13 split 4 + 9. A 9-character SIRET leaves the second box
        // empty. In the last row the SIRET's SIREN differs from the one in the VAT number, and
        // both are kept as stored.
        QTest::newRow("14 et 13 caractères") << "12345678900012" << "FR32123456789"
                                             << QStringList{"123456789", "00012", "FR32", "123456789"};
        QTest::newRow("SIREN seul") << "123456789" << "FR" << QStringList{"123456789", "", "FR", ""};
        QTest::newRow("vides") << "" << "" << QStringList{"", "", "", ""};
        QTest::newRow("SIREN différents gardés") << "98765432100019" << "FR32123456789"
                                                 << QStringList{"987654321", "00019", "FR32", "123456789"};
    }

    void siretEtNumeroTVA()
    {
        QFETCH(QString, siret);
        QFETCH(QString, tva);
        QFETCH(QStringList, affiches);
        MessagesDeTest m;
        DossierCompletDeTest &d = dossier();
        QVERIFY(d.valide());
        Entreprise().Data.Siret = siret;
        Entreprise().Data.NumTVAIntra = tva;
        QVERIFY(Entreprise().Sauvegarder());
        TFicheParamEntreprise f;
        f.Afficher(Entreprise(), false);
        QCOMPARE((QStringList{f.Siret1->text(), f.Siret2->text(), f.NumTVAIntra1->text(), f.NumTVAIntra2->text()}),
                 affiches);
        // With one letter typed in Activite the window counts as changed, so the two joined
        // numbers go through a real save before being read back.
        QTest::keyClicks(f.Activite, QStringLiteral("x")); // a change, so that something is written
        QTest::mouseClick(f.BoutonValider, Qt::LeftButton);
        QCOMPARE(relue().Siret, siret);
        QCOMPARE(relue().NumTVAIntra, tva);
        QCOMPARE(relue().Activite, QStringLiteral("x"));
        m.verifierConsommes();
    }

    // The SIREN and the VAT number follow each other only where one truly gives the
    // other: a complete SIREN gives the French number with its key; a French number
    // whose key fits gives its SIREN. Nothing follows a field left as it was.
    void sirenEtNumeroTVASuivis_data()
    {
        QTest::addColumn<QString>("siret");
        QTest::addColumn<QString>("tva");
        QTest::addColumn<QString>("champ");
        QTest::addColumn<QString>("saisie");
        QTest::addColumn<QString>("siretAttendu");
        QTest::addColumn<QString>("tvaAttendu");
        // Each row gives the stored SIRET and VAT number, the box typed in, the text typed, and
        // the two values expected after Tab and Valider. Rows 1, 2 and 5 show the keys the window
        // pairs with each SIREN: 32 with 123456789 and 53 with 555666777.
        QTest::newRow("SIREN saisi: numéro et clé déduits") << "" << "FR" << "Siret1" << "123456789"
                                                           << "123456789" << "FR32123456789";
        // Changing the SIREN keeps the last 5 digits of the SIRET: 555666777 followed by 00012.
        QTest::newRow("SIREN changé: clé recalculée") << "12345678900012" << "FR32123456789" << "Siret1" << "555666777"
                                                      << "55566677700012" << "FR53555666777";
        // Four digits make no complete SIREN: nothing is deduced, and the typed text is stored as
        // the SIRET.
        QTest::newRow("SIREN incomplet") << "" << "FR" << "Siret1" << "1234" << "1234" << "FR";
        // A BE number is not deduced from a SIREN, so it stays as it was while the SIRET follows
        // the new SIREN.
        QTest::newRow("numéro d'un autre pays gardé") << "12345678900012" << "BE0123456789" << "Siret1" << "555666777"
                                                      << "55566677700012" << "BE0123456789";
        QTest::newRow("numéro complet: le SIRET suit") << "12345678900012" << "FR53123456789" << "NumTVAIntra2"
                                                       << "555666777" << "55566677700012" << "FR53555666777";
        // Key 32 fits 123456789, not 555666777. The typed number is stored with its old key, and
        // the SIRET is kept.
        QTest::newRow("clé qui ne va pas: SIRET gardé") << "12345678900012" << "FR32123456789" << "NumTVAIntra2"
                                                        << "555666777" << "12345678900012" << "FR32555666777";
        // FR123456789 shows as FR12 + 3456789. Retyping the same 3456789 is no change, so neither
        // number moves.
        QTest::newRow("numéro sans clé retapé: SIRET gardé") << "12345678900011" << "FR123456789" << "NumTVAIntra2"
                                                             << "3456789" << "12345678900011" << "FR123456789";
    }

    void sirenEtNumeroTVASuivis()
    {
        QFETCH(QString, siret);
        QFETCH(QString, tva);
        QFETCH(QString, champ);
        QFETCH(QString, saisie);
        QFETCH(QString, siretAttendu);
        QFETCH(QString, tvaAttendu);
        MessagesDeTest m;
        DossierCompletDeTest &d = dossier();
        QVERIFY(d.valide());
        Entreprise().Data.Siret = siret;
        Entreprise().Data.NumTVAIntra = tva;
        QVERIFY(Entreprise().Sauvegarder());
        TFicheParamEntreprise f;
        f.Afficher(Entreprise(), false);
        // Focus moves need an active window, and the numbers follow each other when the box is
        // left with Tab.
        montrerActive(&f);
        // The row names the box by its object name, so any QLineEdit of the window can be chosen
        // from the data.
        auto *e = f.findChild<QLineEdit *>(champ);
        QVERIFY(e);
        entrer(e);
        remplacer(e, saisie);
        QTest::keyClick(e, Qt::Key_Tab);
        QTest::mouseClick(f.BoutonValider, Qt::LeftButton);
        QCOMPARE(f.result(), int(QDialog::Accepted));
        QCOMPARE(relue().Siret, siretAttendu);
        QCOMPARE(relue().NumTVAIntra, tvaAttendu);
        m.verifierConsommes();
    }

    // A company made elsewhere (the command line, an older program) with values longer
    // than the boxes and a VAT number without its key: going through every box with
    // the keyboard and validating changes nothing stored; a field typed changes only itself.
    void valeursStockeesGardees_data()
    {
        QTest::addColumn<QString>("champ");
        QTest::addColumn<QString>("saisie");
        QTest::addColumn<QString>("colonne");
        // An empty champ means nothing is typed and every tab is walked with Tab. A non-empty
        // colonne names the only JSON key allowed to change. The SIRET row retypes what the box
        // already shows, so no key may change.
        QTest::newRow("parcouru au clavier") << "" << "" << "";
        QTest::newRow("téléphone ajouté") << "Tel" << "02 41 00 00 00" << "Tel";
        QTest::newRow("SIRET retapé à l'identique") << "Siret1" << "123456789" << "";
    }

    void valeursStockeesGardees()
    {
        QFETCH(QString, champ);
        QFETCH(QString, saisie);
        QFETCH(QString, colonne);
        MessagesDeTest m;
        DossierCompletDeTest &d = dossier();
        QVERIFY(d.valide());
        RDataParamEntreprise &e = Entreprise().Data;
        // Values the boxes would not produce themselves: a long name, a lower-case town, a CEDEX
        // postcode, a VAT number without its key, a four-decimal rate and a client counter with
        // "/".
        e.RaisonSociale = QStringLiteral("Société coopérative de menuiserie et d'agencement du Haut-Anjou réunis");
        e.Ville = QStringLiteral("saint-barthélemy-d'anjou cedex 2");
        e.CodePostal = QStringLiteral("49124 CEDEX 2");
        e.Siret = QStringLiteral("12345678900011");
        e.NumTVAIntra = QStringLiteral("FR123456789"); // without its key
        e.Devise = QStringLiteral("EUR HT");
        e.MontantCapital = Currency::fromRaw(15001234);
        e.TauxPenalite = 3.1416;
        e.DernierNumClient = QStringLiteral("CL/2024/007");
        QVERIFY(Entreprise().Sauvegarder());
        // Snapshot of every stored column, compared key by key after Valider.
        const QJsonObject avant = EntrepriseEnJson(relue());

        TFicheParamEntreprise f;
        f.Afficher(Entreprise(), false);
        montrerActive(&f);
        QCOMPARE(f.RaisonSociale->text(), e.RaisonSociale);
        QCOMPARE(f.CodePostal->text(), e.CodePostal);
        QCOMPARE(f.Devise->text(), e.Devise);
        // The capital shows with the pattern ",0.00##". Raw 15001234 is 1 500,1234, so the box
        // keeps all four decimals instead of rounding to two.
        QCOMPARE(f.MontantCapital->text(), FormatMontant(QStringLiteral(",0.00##"), e.MontantCapital));
        if (champ.isEmpty()) {
            // Each tab is made current in turn. 120 Tab presses from RaisonSociale then move the
            // focus along the window's tab chain, so each box reached is left once.
            for (int page = 0; page < f.Onglets->count(); ++page) {
                f.Onglets->setCurrentIndex(page);
                entrer(f.RaisonSociale);
                for (int i = 0; i < 120; ++i)
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            }
        } else {
            auto *e = f.findChild<QLineEdit *>(champ);
            QVERIFY(e);
            entrer(e);
            remplacer(e, saisie);
            QTest::keyClick(e, Qt::Key_Tab);
        }
        // Tab presses alone must leave the window open for the Valider click below.
        QVERIFY(f.isVisible());
        QTest::mouseClick(f.BoutonValider, Qt::LeftButton);
        QCOMPARE(f.result(), int(QDialog::Accepted));

        QJsonObject apres = EntrepriseEnJson(relue());
        // The typed column must hold exactly the typed text. It is then set back to its old value,
        // so the loop below checks only that nothing else moved.
        if (!colonne.isEmpty()) {
            QCOMPARE(apres.value(colonne).toString(), saisie);
            apres.insert(colonne, avant.value(colonne));
        }
        // The keys come from the snapshot, and a differing key is named in the failure message.
        for (auto it = avant.begin(); it != avant.end(); ++it)
            QVERIFY2(apres.value(it.key()) == it.value(), qPrintable(it.key()));
        m.verifierConsommes();
    }

    // Switches that enable other fields, and labels that follow a list.
    void dependances()
    {
        MessagesDeTest m;
        DossierCompletDeTest &d = dossier();
        QVERIFY(d.valide());
        TFicheParamEntreprise f;
        f.Afficher(Entreprise(), false);
        montrerActive(&f);
        // The default company is subject to VAT, so the VAT boxes start enabled.
        QVERIFY(f.AssujettiTVA->isChecked());
        QVERIFY(f.NumTVAIntra1->isEnabled() && f.NumTVAIntra2->isEnabled() && f.CalculTVA->isEnabled());
        cliquer(f.AssujettiTVA);
        QVERIFY(!f.NumTVAIntra1->isEnabled() && !f.NumTVAIntra2->isEnabled() && !f.CalculTVA->isEnabled());
        // With VAT off, the eco-tax account boxes are disabled as well, until OptionEcoTaxe is
        // ticked.
        QVERIFY(!f.PosteComptableEcoTaxe->isEnabled() && !f.LibellePosteComptableEcoTaxe->isEnabled());
        f.Onglets->setCurrentIndex(1);
        cliquer(f.OptionEcoTaxe);
        // Ticking the eco tax enables its own boxes but leaves the VAT boxes, switched off above,
        // disabled.
        QVERIFY(f.PosteComptableEcoTaxe->isEnabled() && f.LibellePosteComptableEcoTaxe->isEnabled());
        QVERIFY(!f.NumTVAIntra1->isEnabled());

        // The label follows FraisAnnexeType both ways, so returning to "Frais de port" restores
        // its text.
        QCOMPARE(f.LibelleFraisAnnexe->text(), QStringLiteral("Frais de port"));
        choisir(f.FraisAnnexeType, QStringLiteral("Frais débours"));
        QCOMPARE(f.LibelleFraisAnnexe->text(), QStringLiteral("Frais débours"));
        choisir(f.FraisAnnexeType, QStringLiteral("Frais de port"));
        QCOMPARE(f.LibelleFraisAnnexe->text(), QStringLiteral("Frais de port"));

        // With no DefinirPilotes call, the driver list holds only "Aucun".
        QCOMPARE(f.DriverExportComptable->count(), 1);
        QCOMPARE(f.DriverExportComptable->itemText(0), QStringLiteral("Aucun"));
        // Item texts are compared as the lists hold them, trailing spaces included ("SCM ", "3
        // mois ").
        QCOMPARE(f.FormeJuridique->count(), 13);
        QCOMPARE(f.FormeJuridique->itemText(10), QStringLiteral("SCM "));
        QCOMPARE(f.DureeExercice->itemText(0), QStringLiteral("3 mois "));
        QCOMPARE(f.DelaiDevis->count(), 7);
        QCOMPARE(f.DelaiDevis->currentText(), QStringLiteral("1 mois"));

        QTest::mouseClick(f.BoutonValider, Qt::LeftButton);
        // All three switches reach the record: VAT off, eco tax on, and FraisAnnexeType 0 after
        // the return to "Frais de port".
        QVERIFY(!relue().AssujettiTVA);
        QVERIFY(relue().OptionEcoTaxe);
        QCOMPARE(relue().FraisAnnexeType, 0);
        m.verifierConsommes();
    }

    // The margin default follows its type: x / 100 + 1 one way, (x − 1) × 100 the other.
    void typeDeMarge()
    {
        MessagesDeTest m;
        DossierCompletDeTest &d = dossier();
        QVERIFY(d.valide());
        TFicheParamEntreprise f;
        f.Afficher(Entreprise(), false);
        montrerActive(&f);
        f.Onglets->setCurrentIndex(0);
        // The margin type and default stay disabled until GestionMarge is ticked.
        QVERIFY(!f.TypeMarge->isEnabled());
        QVERIFY(!f.MargeDefaut->isEnabled());
        cliquer(f.GestionMarge);
        QVERIFY(f.TypeMarge->isEnabled() && f.MargeDefaut->isEnabled());
        QCOMPARE(f.LibelleMargeDefaut->text(), QStringLiteral("Marge par défaut"));
        QVERIFY(f.SigneMarge->isVisible());

        remplacer(f.MargeDefaut, QStringLiteral("20%"));
        // 20 as a rate becomes 20 / 100 + 1 = 1,20 as a coefficient, and (1,20 − 1) × 100 = 20,00
        // on the way back. The label and the % sign switch with the type.
        choisir(f.TypeMarge, QStringLiteral("Coefficient"));
        QCOMPARE(f.MargeDefaut->text(), QStringLiteral("1,20"));
        QCOMPARE(f.LibelleMargeDefaut->text(), QStringLiteral("Coeff. par défaut"));
        QVERIFY(!f.SigneMarge->isVisible());
        choisir(f.TypeMarge, QStringLiteral("Taux de marge"));
        QCOMPARE(f.MargeDefaut->text(), QStringLiteral("20,00"));
        QCOMPARE(f.LibelleMargeDefaut->text(), QStringLiteral("Marge par défaut"));
        QVERIFY(f.SigneMarge->isVisible());
        remplacer(f.MargeDefaut, QStringLiteral("12,5"));
        choisir(f.TypeMarge, QStringLiteral("Coefficient"));
        // 12,5 becomes 12,5 / 100 + 1 = 1,125, shown with the three decimals it needs rather than
        // rounded.
        QCOMPARE(f.MargeDefaut->text(), QStringLiteral("1,125"));

        QTest::mouseClick(f.BoutonValider, Qt::LeftButton);
        QVERIFY(relue().GestionMarge);
        QCOMPARE(relue().TypeMarge, 1);
        // The record keeps the value in the chosen type: TypeMarge 1, the coefficient, with 1.125.
        QCOMPARE(relue().MargeDefaut, 1.125);

        TFicheParamEntreprise encore;
        encore.Afficher(Entreprise(), false);
        QCOMPARE(encore.TypeMarge->currentText(), QStringLiteral("Coefficient"));
        QCOMPARE(encore.MargeDefaut->text(), QStringLiteral("1,125"));
        QCOMPARE(encore.LibelleMargeDefaut->text(), QStringLiteral("Coeff. par défaut"));
        m.verifierConsommes();
    }

    // The fiscal-year length: the leading number, 23 months at most.
    void dureeExercice_data()
    {
        QTest::addColumn<QString>("saisie");
        QTest::addColumn<int>("mois");
        QTest::addColumn<QString>("affiche");
        // Only the leading number counts, capped at 23 and raised to at least 1: 36 and a 20-digit
        // number both give 23, and 0 gives 1. Text without a number keeps the 12 the box held, and
        // a list item such as "3 mois " is kept as listed.
        QTest::newRow("36") << "36" << 23 << "23 mois";
        QTest::newRow("23") << "23" << 23 << "23 mois";
        QTest::newRow("élément 3 mois") << "3 mois " << 3 << "3 mois ";
        QTest::newRow("15 mois") << "15 mois" << 15 << "15 mois";
        QTest::newRow("7 tapé") << "7" << 7 << "7 mois";
        QTest::newRow("très long") << "99999999999999999999" << 23 << "23 mois";
        QTest::newRow("zéro") << "0" << 1 << "1 mois";
        QTest::newRow("sans nombre") << "abc" << 12 << "12 mois";
    }

    void dureeExercice()
    {
        QFETCH(QString, saisie);
        QFETCH(int, mois);
        QFETCH(QString, affiche);
        MessagesDeTest m;
        DossierCompletDeTest &d = dossier();
        QVERIFY(d.valide());
        TFicheParamEntreprise f;
        f.Afficher(Entreprise(), false);
        montrerActive(&f);
        f.Onglets->setCurrentIndex(0);
        // The default company starts at 12 months, which is the value the "abc" row falls back to.
        QCOMPARE(f.DureeExercice->currentText(), QStringLiteral("12 mois"));
        entrer(f.DureeExercice);
        // The editable box's line edit is selected, so the typed text replaces "12 mois" instead
        // of being added to it.
        f.DureeExercice->lineEdit()->selectAll();
        QTest::keyClicks(f.DureeExercice->lineEdit(), saisie);
        QTest::keyClick(f.DureeExercice, Qt::Key_Tab); // leaving shows what will be kept
        QCOMPARE(f.DureeExercice->currentText(), affiche);
        QTest::mouseClick(f.BoutonValider, Qt::LeftButton);
        QCOMPARE(relue().DureeExercice, mois);
        m.verifierConsommes();
    }

    // "Valider" refuses a blank company name and short numbers; nothing is saved then.
    void refus_data()
    {
        QTest::addColumn<QString>("champ");
        QTest::addColumn<QString>("saisie");
        QTest::addColumn<QString>("titre");
        QTest::addColumn<QString>("texte");
        // Each row empties or shortens one box. A numbering box needs at least 3 characters, so
        // "D1" and "B" are refused. A blank name is refused under the title "Création
        // d'entreprise" even in the window opened outside the assistant.
        const QString numerotation = QStringLiteral("La numérotation doit contenir au moins 3 caractères. Vérifiez !");
        QTest::newRow("raison sociale vide") << "RaisonSociale" << "" << "Création d'entreprise"
                                             << "Vous devez renseigner la raison sociale.";
        // Three spaces count as a blank name.
        QTest::newRow("raison sociale blanche") << "RaisonSociale" << "   " << "Création d'entreprise"
                                                << "Vous devez renseigner la raison sociale.";
        QTest::newRow("devis") << "NumDevis" << "D1" << "Numérotation" << numerotation;
        QTest::newRow("facture vide") << "NumFacture" << "" << "Numérotation" << numerotation;
        QTest::newRow("avoir") << "NumAvoir" << "A9" << "Numérotation" << numerotation;
        QTest::newRow("brouillon") << "NumBrouillon" << "B" << "Numérotation" << numerotation;
        QTest::newRow("client") << "NumClient" << "C1" << "Numérotation" << numerotation;
        QTest::newRow("article") << "NumArticle" << "A1" << "Numérotation" << numerotation;
    }

    void refus()
    {
        QFETCH(QString, champ);
        QFETCH(QString, saisie);
        QFETCH(QString, titre);
        QFETCH(QString, texte);
        MessagesDeTest m;
        DossierCompletDeTest &d = dossier();
        QVERIFY(d.valide());
        TFicheParamEntreprise f;
        f.Afficher(Entreprise(), false);
        montrerActive(&f);
        auto *e = f.findChild<QLineEdit *>(champ);
        QVERIFY(e);
        remplacer(e, saisie);
        // An unrelated change to Ville; its absence from the record afterwards proves that nothing
        // was saved.
        QTest::keyClicks(f.Ville, QStringLiteral("Nantes"));
        // The message is expected before the click, because Valider shows it during the click.
        m->attendre(mrOk, texte);
        QTest::mouseClick(f.BoutonValider, Qt::LeftButton);
        QCOMPARE(m->affichees().size(), 1);
        QCOMPARE(m->affichees()[0].titre, titre);
        QCOMPARE(m->affichees()[0].icone, IconeMessage::Information);
        QVERIFY(f.isVisible());
        QTRY_VERIFY(e->hasFocus()); // back to the field at fault
        QCOMPARE(relue().Ville, QString());
        // The name is still the one the shared dossier was made with.
        QCOMPARE(relue().RaisonSociale, QStringLiteral("Menuiserie Test"));
        m.verifierConsommes();
    }

    // A save the dossier refuses (the company record or a row of a list) is told, the
    // window stays open with what was typed, and "Valider" saves it once the dossier takes it.
    void enregistrementRefuse_data()
    {
        QTest::addColumn<QString>("table");
        // ENTREPRISE2 makes the company update fail. The TVA row fails the save even though only
        // Ville was typed, so Valider updates the TVA rows as well.
        QTest::newRow("entreprise") << "ENTREPRISE2";
        QTest::newRow("taux de TVA") << "TVA";
    }

    void enregistrementRefuse()
    {
        QFETCH(QString, table);
        MessagesDeTest m;
        DossierCompletDeTest &d = dossier();
        QVERIFY(d.valide());
        // An SQLite trigger aborts every UPDATE on the named table with the error 'disque plein',
        // so the dossier refuses the save.
        DataMod().ExecuterDirect(QStringLiteral("CREATE TRIGGER refus BEFORE UPDATE ON %1 BEGIN SELECT RAISE(ABORT, 'disque plein'); END;")
                                     .arg(table));
        TFicheParamEntreprise f;
        f.Afficher(Entreprise(), false);
        montrerActive(&f);
        QTest::keyClicks(f.Ville, QStringLiteral("Nantes"));
        m->attendre(mrOk, QStringLiteral("Les paramètres n'ont pas tous pu être enregistrés (voir Debug.txt) : "
                                         "vérifiez le dossier puis validez à nouveau."));
        QTest::mouseClick(f.BoutonValider, Qt::LeftButton);
        m.verifierConsommes();
        QVERIFY(f.isVisible());
        QCOMPARE(f.Ville->text(), QStringLiteral("Nantes"));
        // The window still counts as changed after the refusal, so closing it would still ask
        // whether to keep the typing.
        QVERIFY(f.Modifie());
        // Once the trigger is dropped, the same click saves and closes the window.
        DataMod().ExecuterDirect("DROP TRIGGER refus;");
        QTest::mouseClick(f.BoutonValider, Qt::LeftButton);
        QVERIFY(!f.isVisible());
        QCOMPARE(relue().Ville, QStringLiteral("Nantes"));
        // Leave the dossier as the other tests expect it.
        Entreprise().Data.Ville.clear();
        QVERIFY(Entreprise().Sauvegarder());
    }

    // Rates and the capital: the comma or the keypad's point; anything else is told,
    // and the box shows again what it held.
    void nombresSaisis_data()
    {
        QTest::addColumn<QString>("champ");
        QTest::addColumn<QString>("saisie");
        QTest::addColumn<QString>("affiche");
        QTest::addColumn<QString>("colonne");
        QTest::addColumn<double>("stocke");
        // Each row gives the box, the text typed, the text shown after Tab, the JSON key read
        // back, and the stored value. The keypad point is read as a decimal comma. Letters, an
        // exponent and English grouping are refused, and the box goes back to 0,00, the value it
        // held.
        QTest::newRow("taux au point du pavé") << "TauxEscompte" << "2.5" << "2,50" << "TauxEscompte" << 2.5;
        QTest::newRow("taux en lettres") << "TauxPenalite" << "abc" << "0,00" << "TauxPenalite" << 0.0;
        QTest::newRow("taux à exposant") << "TauxEscompte" << "1e3" << "0,00" << "TauxEscompte" << 0.0;
        QTest::newRow("capital à l'anglaise") << "MontantCapital" << "1,234.50" << "0,00" << "MontantCapital" << 0.0;
        // French grouping with a plain space is accepted; the French locale shows it back grouped
        // with a narrow no-break space, U+202F.
        QTest::newRow("capital groupé") << "MontantCapital" << "1 234,5" << QString::fromUtf8("1\u202F234,50")
                                        << "MontantCapital" << 1234.5;
    }

    void nombresSaisis()
    {
        QFETCH(QString, champ);
        QFETCH(QString, saisie);
        QFETCH(QString, affiche);
        QFETCH(QString, colonne);
        QFETCH(double, stocke);
        MessagesDeTest m;
        DossierCompletDeTest &d = dossier();
        QVERIFY(d.valide());
        TFicheParamEntreprise f;
        f.Afficher(Entreprise(), false);
        montrerActive(&f);
        auto *e = f.findChild<QLineEdit *>(champ);
        QVERIFY(e);
        f.Onglets->setCurrentIndex(0);
        entrer(e);
        // Rows expecting "0,00" are the refused ones, since the default company holds 0 in these
        // boxes.
        const bool refuse = affiche == QStringLiteral("0,00");
        // The error message quotes the typed text between French guillemets.
        if (refuse)
            m->attendre(mrOk, QStringLiteral("« ") + saisie + QStringLiteral(" » n'est pas un nombre."));
        remplacer(e, saisie);
        QTest::keyClick(e, Qt::Key_Tab);
        QCOMPARE(e->text(), affiche);
        if (refuse)
            QCOMPARE(m->affichees().last().titre, QStringLiteral("Saisie incorrecte"));
        QTest::mouseClick(f.BoutonValider, Qt::LeftButton);
        // EntrepriseEnJson gives each column by name, so one comparison serves both the rates and
        // the capital.
        QCOMPARE(EntrepriseEnJson(relue()).value(colonne).toDouble(), stocke);
        m.verifierConsommes();
    }

    // Closing after a change: Oui keeps (without the checks), Non drops, Annuler stays.
    void questionALaFermeture_data()
    {
        QTest::addColumn<int>("reponse");
        QTest::addColumn<QString>("geste");
        // Nine rows: each of the three answers combined with each of the three ways to close
        // (Escape, the Annuler button, close()).
        for (const QString &geste : {QStringLiteral("Echap"), QStringLiteral("Annuler"), QStringLiteral("fermer")}) {
            QTest::newRow(qPrintable("Oui " + geste)) << int(mrOui) << geste;
            QTest::newRow(qPrintable("Non " + geste)) << int(mrNon) << geste;
            QTest::newRow(qPrintable("Annuler " + geste)) << int(mrAnnuler) << geste;
        }
    }

    void questionALaFermeture()
    {
        QFETCH(int, reponse);
        QFETCH(QString, geste);
        MessagesDeTest m;
        DossierCompletDeTest &d = dossier();
        QVERIFY(d.valide());
        TFicheParamEntreprise f;
        f.Afficher(Entreprise(), false);
        montrerActive(&f);
        // All three gestures go through one lambda, so the same steps apply whichever way the
        // window is closed.
        auto fermer = [&] {
            if (geste == QLatin1String("Echap"))
                QTest::keyClick(&f, Qt::Key_Escape);
            else if (geste == QLatin1String("Annuler"))
                QTest::mouseClick(f.BoutonAnnuler, Qt::LeftButton);
            else
                f.close();
        };

        // Untouched: closes without a word.
        fermer();
        QVERIFY(!f.isVisible());
        QCOMPARE(f.result(), int(QDialog::Rejected));

        // The same window object is shown again. Afficher refills it from the record, so it starts
        // unchanged.
        f.Afficher(Entreprise(), false);
        montrerActive(&f);
        remplacer(f.RaisonSociale, QString()); // would be refused by "Valider"
        // D5 is too short for Valider as well. With Oui it is still kept, and stored stepped back
        // to D4.
        remplacer(f.NumDevis, QStringLiteral("D5"));
        QTest::keyClicks(f.Ville, QStringLiteral("Tours"));
        m->attendre(reponse, TexteModifications);
        fermer();
        QCOMPARE(m->affichees().size(), 1);
        QCOMPARE(m->affichees()[0].titre, QStringLiteral("Modifications"));
        QCOMPARE(m->affichees()[0].boutons, BoutonsMessage::OuiNonAnnuler);
        const RDataParamEntreprise r = relue();
        // Oui saves without the Valider checks: the blank name and D4 reach the record, and
        // dossier() puts the name back for the next test.
        if (reponse == mrOui) {
            QVERIFY(!f.isVisible());
            QCOMPARE(f.result(), int(QDialog::Accepted));
            QCOMPARE(r.Ville, QStringLiteral("Tours"));
            QCOMPARE(r.RaisonSociale, QString());
            QCOMPARE(r.DernierNumDevis, QStringLiteral("D4"));
        } else if (reponse == mrNon) {
            QVERIFY(!f.isVisible());
            QCOMPARE(f.result(), int(QDialog::Rejected));
            QCOMPARE(r.Ville, QString());
            QCOMPARE(Entreprise().Data.Ville, QString());
        } else {
            QVERIFY(f.isVisible());
            QCOMPARE(r.Ville, QString());
            QCOMPARE(f.Ville->text(), QStringLiteral("Tours"));
        }
        m.verifierConsommes();
    }

    // Leaving the currency field after changing it tells that nothing is converted.
    void changementDeDevise()
    {
        MessagesDeTest m;
        DossierCompletDeTest &d = dossier();
        QVERIFY(d.valide());
        TFicheParamEntreprise f;
        f.Afficher(Entreprise(), false);
        montrerActive(&f);
        f.Onglets->setCurrentIndex(0);
        // The default company's currency is "€", the same sign cleanup restores.
        QCOMPARE(f.Devise->text(), QStringLiteral("€"));
        entrer(f.Devise);
        QTest::keyClick(f.Devise, Qt::Key_Tab); // unchanged: nothing said
        QVERIFY(m->affichees().isEmpty());

        entrer(f.Devise);
        // Only leaving the box with a value different from the one shown brings the warning.
        remplacer(f.Devise, QStringLiteral("CHF"));
        m->attendre(mrOk, TexteDevise);
        QTest::keyClick(f.Devise, Qt::Key_Tab);
        QCOMPARE(m->affichees().size(), 1);
        QCOMPARE(m->affichees()[0].titre, QStringLiteral("Changement de devise"));
        QCOMPARE(m->affichees()[0].icone, IconeMessage::Information);
        entrer(f.Devise);
        QTest::keyClick(f.Devise, Qt::Key_Tab); // said once per change
        QCOMPARE(m->affichees().size(), 1);

        QCOMPARE(SigneMonnaie(), QStringLiteral("€")); // not before confirmation
        QTest::mouseClick(f.BoutonValider, Qt::LeftButton);
        QCOMPARE(relue().Devise, QStringLiteral("CHF"));
        // Validating applies the new sign to SigneMonnaie; cleanup sets it back to € for the next
        // test.
        QCOMPARE(SigneMonnaie(), QStringLiteral("CHF"));
        m.verifierConsommes();
    }

    // The two folder choosers: their captions, where they start, and the separator added.
    void parcourir_data()
    {
        // Four rows: each of the two choosers, with a current folder that exists or not.
        QTest::addColumn<bool>("factures");
        QTest::addColumn<bool>("existant");
        QTest::newRow("factures, dossier existant") << true << true;
        QTest::newRow("factures, dossier absent") << true << false;
        QTest::newRow("export, dossier existant") << false << true;
        QTest::newRow("export, dossier absent") << false << false;
    }

    void parcourir()
    {
        QFETCH(bool, factures);
        QFETCH(bool, existant);
        MessagesDeTest m;
        DossierCompletDeTest &d = dossier();
        QVERIFY(d.valide());
        TFicheParamEntreprise f;
        f.Afficher(Entreprise(), false);
        QLineEdit *champ = factures ? f.RepertoireFactures : f.RepertoireExportComptable;
        QPushButton *bouton = factures ? f.BoutonParcourirFactures : f.BoutonParcourirExport;
        // The absent case appends a subfolder the dossier folder does not contain.
        const QString actuel = existant ? d.dossier() : d.dossier() + QStringLiteral("/absent");
        // A programmatic setText does not count as a change: Modifie is still false after the
        // cancelled chooser.
        champ->setText(actuel);

        // An empty answer is a cancelled chooser: the box keeps its text and the window stays
        // unchanged.
        m->attendreFichier(QString()); // cancelled: nothing changes
        QTest::mouseClick(bouton, Qt::LeftButton);
        QCOMPARE(champ->text(), actuel);
        QVERIFY(!f.Modifie());
        QCOMPARE(m->choix().size(), 1);
        const ChoixFichier &c = m->choix()[0];
        QCOMPARE(c.type, TypeChoixFichier::Dossier);
        QCOMPARE(c.titre, factures ? QStringLiteral("Selectionner le dossier de stockage des factures")
                                   : QStringLiteral("Selectionner le dossier de stockage des écritures comptables"));
        // A missing current folder makes the chooser start at the expanded "[MesDocuments]" for
        // invoices, or "[Bureau]" for the export.
        const QString secours = DevelopperChemin(factures ? QStringLiteral("[MesDocuments]") : QStringLiteral("[Bureau]"));
        // cleanPath removes any trailing separator on either side before the two paths are
        // compared.
        QCOMPARE(QDir::cleanPath(c.dossier), QDir::cleanPath(existant ? actuel : secours));

        // The chosen folder is stored with a trailing "/" added, and the window then counts as
        // changed.
        m->attendreFichier(d.dossier() + QStringLiteral("/Sortie"));
        QTest::mouseClick(bouton, Qt::LeftButton);
        QCOMPARE(champ->text(), d.dossier() + QStringLiteral("/Sortie/"));
        QVERIFY(f.Modifie());
        QTest::mouseClick(f.BoutonValider, Qt::LeftButton);
        QCOMPARE(factures ? relue().RepertoireFactures : relue().RepertoireExportComptable,
                 d.dossier() + QStringLiteral("/Sortie/"));
        m.verifierConsommes();
    }

    // The driver list: "Aucun" first; no driver set shows the last one, which stores nothing.
    void piloteExport_data()
    {
        QTest::addColumn<QStringList>("pilotes");
        QTest::addColumn<QString>("stocke");
        QTest::addColumn<QString>("affiche");
        QTest::addColumn<QString>("choix");
        QTest::addColumn<QString>("enregistre");
        const QStringList deux{QStringLiteral("Sage"), QStringLiteral("Ciel")};
        // Each row gives the drivers passed in, the stored default, the item shown, the item
        // chosen, and the value stored after Valider. With nothing stored the last driver, Ciel,
        // is shown, yet "" is stored, and choosing Ciel also stores "". Choosing "Aucun" stores
        // "Aucun", and a stored driver missing from the list, EBP, is shown and kept.
        QTest::newRow("aucun défini") << deux << "" << "Ciel" << "" << "";
        QTest::newRow("défini") << deux << "Sage" << "Sage" << "" << "Sage";
        QTest::newRow("le dernier choisi") << deux << "Sage" << "Sage" << "Ciel" << "";
        QTest::newRow("Aucun choisi") << deux << "" << "Ciel" << "Aucun" << "Aucun";
        QTest::newRow("pilote disparu gardé") << deux << "EBP" << "EBP" << "" << "EBP";
        QTest::newRow("sans pilote") << QStringList() << "" << "Aucun" << "" << "";
    }

    void piloteExport()
    {
        QFETCH(QStringList, pilotes);
        QFETCH(QString, stocke);
        QFETCH(QString, affiche);
        QFETCH(QString, choix);
        QFETCH(QString, enregistre);
        MessagesDeTest m;
        DossierCompletDeTest &d = dossier();
        QVERIFY(d.valide());
        // Set only in memory: Afficher reads Entreprise(), and the read-back after Valider shows
        // what the window itself wrote.
        Entreprise().Data.DriverExportComptableDefaut = stocke;
        TFicheParamEntreprise f;
        f.DefinirPilotes(pilotes);
        f.Afficher(Entreprise(), false);
        QCOMPARE(f.DriverExportComptable->itemText(0), QStringLiteral("Aucun"));
        QCOMPARE(f.DriverExportComptable->currentText(), affiche);
        if (!choix.isEmpty())
            choisir(f.DriverExportComptable, choix);
        QTest::mouseClick(f.BoutonValider, Qt::LeftButton);
        QCOMPARE(relue().DriverExportComptableDefaut, enregistre);
        m.verifierConsommes();
    }

    // The list tabs are taken back and saved with the company; the suffix option shows
    // the VAT grid's column and is stored in the company.
    void listesEnregistrees()
    {
        MessagesDeTest m;
        DossierCompletDeTest &d = dossier();
        QVERIFY(d.valide());
        ChargerListePosteComptable();
        // Counted after reloading from the dossier, so the final checks can expect exactly one
        // more row.
        const int postes = int(ListePosteComptable().size());
        TFicheParamEntreprise f;
        f.Afficher(Entreprise(), false);
        montrerActive(&f);
        QVERIFY(!f.Modifie());
        // The TVA grid's suffix column shows only while OptionTVASuffixeArticle is ticked. The
        // three clicks below leave it ticked.
        QVERIFY(f.OngletTVA->Tableau->isColumnHidden(TOngletTVA::ColSuffixe));
        // The option's parent widget is a page of Onglets; making that page current brings the box
        // on screen for the click.
        f.Onglets->setCurrentIndex(f.Onglets->indexOf(f.OptionTVASuffixeArticle->parentWidget()));
        cliquer(f.OptionTVASuffixeArticle);
        QVERIFY(!f.OngletTVA->Tableau->isColumnHidden(TOngletTVA::ColSuffixe));
        cliquer(f.OptionTVASuffixeArticle);
        QVERIFY(f.OngletTVA->Tableau->isColumnHidden(TOngletTVA::ColSuffixe));
        cliquer(f.OptionTVASuffixeArticle);

        // An edit inside a pane counts as a change of the window.
        TFicheParamEntreprise g;
        g.Afficher(Entreprise(), false);
        // g is never validated, so its inserted row reaches neither the dossier nor the list; only
        // f's insert is counted below.
        g.OngletPosteComptable->Inserer();
        QVERIFY(g.Modifie());

        f.OngletPosteComptable->Inserer();
        QTest::mouseClick(f.BoutonValider, Qt::LeftButton);
        QCOMPARE(f.result(), int(QDialog::Accepted));
        QVERIFY(relue().OptionTVASuffixeArticle);
        QVERIFY(Entreprise().Data.OptionTVASuffixeArticle);
        // Exactly one more row, both in the POSTE_COMPTABLE table and in the in-memory list.
        QCOMPARE(DataMod().ValeurUnique(ClauseSQL(QStringLiteral("select count(*) from POSTE_COMPTABLE"))).toInt(),
                 postes + 1);
        QCOMPARE(int(ListePosteComptable().size()), postes + 1);

        TFicheParamEntreprise encore;
        encore.Afficher(Entreprise(), false);
        QVERIFY(encore.OptionTVASuffixeArticle->isChecked());
        QVERIFY(!encore.OngletTVA->Tableau->isColumnHidden(TOngletTVA::ColSuffixe));
        m.verifierConsommes();
    }

    // The menu entry reads the lists from the dossier again; cancelling leaves everything.
    void entreeMenuRechargeLesListes()
    {
        MessagesDeTest m;
        DossierCompletDeTest &d = dossier();
        QVERIFY(d.valide());
        ListeTVA().clear(); // stale memory: the dossier is what counts
        QTimer::singleShot(0, [&] {
            FICHE_MODALE(f);
            // The default dossier holds five VAT rates; the grid shows all of them although the
            // in-memory list was emptied.
            QCOMPARE(f->OngletTVA->Tableau->rowCount(), 5);
            QCOMPARE(f->windowTitle(), QStringLiteral("Informations de l'entreprise"));
            // Escape on an unchanged window closes it, and the menu entry then returns false.
            QTest::keyClick(f, Qt::Key_Escape);
        });
        QVERIFY(!AfficherParamEntreprise());
        QCOMPARE(ListeTVA().size(), size_t(5));
        QCOMPARE(relue().RaisonSociale, QStringLiteral("Menuiserie Test"));

        // With no open dossier the entry returns false at once. The disconnection also makes the
        // next dossier() call build a new dossier.
        DataMod().Deconnecter();
        QVERIFY(!AfficherParamEntreprise()); // no dossier, no window
        m.verifierConsommes();
    }

    // Keyboard: the fields follow the screen, Enter validates, but Enter in a grid cell
    // only ends that cell.
    void clavier()
    {
        MessagesDeTest m;
        DossierCompletDeTest &d = dossier();
        QVERIFY(d.valide());
        TFicheParamEntreprise f;
        f.Afficher(Entreprise(), false);
        montrerActive(&f);
        // The window opens with the focus on RaisonSociale. Tab then reaches NomCommercial and the
        // editable ActivitePrincipale, whose inner line edit may be the widget that holds the
        // focus.
        QTRY_VERIFY(f.RaisonSociale->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(f.NomCommercial->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(f.ActivitePrincipale->hasFocus() || f.ActivitePrincipale->isAncestorOf(QApplication::focusWidget()));

        QTableWidget *t = f.OngletPosteComptable->Tableau;
        f.Onglets->setCurrentWidget(f.OngletPosteComptable);
        t->setFocus();
        t->setCurrentCell(0, TOngletPosteComptable::ColLibelle);
        // Editing a cell puts a QLineEdit editor on that index. Return in the editor must only
        // commit the cell and leave the window open.
        t->editItem(t->item(0, TOngletPosteComptable::ColLibelle));
        auto *editeur = qobject_cast<QLineEdit *>(t->indexWidget(t->model()->index(0, TOngletPosteComptable::ColLibelle)));
        QVERIFY(editeur);
        QTRY_VERIFY(editeur->hasFocus());
        editeur->selectAll();
        QTest::keyClicks(editeur, QStringLiteral("Ventes diverses"));
        QTest::keyClick(editeur, Qt::Key_Return);
        // Lets the editor's commit reach the item before its text is read.
        QCoreApplication::processEvents();
        QVERIFY(f.isVisible());
        QCOMPARE(t->item(0, TOngletPosteComptable::ColLibelle)->text(), QStringLiteral("Ventes diverses"));

        entrer(f.Ville);
        QTest::keyClicks(f.Ville, QStringLiteral("Laval"));
        // Return in an ordinary box triggers Valider: the window closes accepted, and the cell
        // edited above is saved along with Ville.
        QTest::keyClick(f.Ville, Qt::Key_Return);
        QVERIFY(!f.isVisible());
        QCOMPARE(f.result(), int(QDialog::Accepted));
        QCOMPARE(relue().Ville, QStringLiteral("Laval"));
        // Reloaded from the dossier, so the libellé read back proves that the grid edit was saved.
        ChargerListePosteComptable();
        QCOMPARE(ListePosteComptable()[0]->Data.Libelle, QStringLiteral("Ventes diverses"));
        m.verifierConsommes();
    }

    // The new-dossier assistant: compact layout, in-memory lists, nothing written to a
    // dossier, the entries in the given record.
    void assistantCreation()
    {
        MessagesDeTest m;
        DossierDeTest autre; // an open dossier that must stay untouched
        QVERIFY(autre.valide());
        // Snapshots read straight from the file with Sqlite3, apart from DataMod, to prove later
        // that the assistant wrote nothing to this dossier.
        const QString entrepriseAvant = Sqlite3(autre.chemin(), "select count(*) || RaisonSociale from ENTREPRISE;");
        const QString tvaAvant = Sqlite3(autre.chemin(), "select count(*) from TVA;");
        // The assistant works on the in-memory lists, reset to their defaults first.
        Listes() = ListesReference{};
        InitialiserListesParDefaut();
        bool historique = false;
        DefinirMiseAJourHistorique([&](const QString &, const QString &) { historique = true; });

        TEntreprise e;
        bool vu = false;
        QTimer::singleShot(0, [&] {
            FICHE_MODALE(f);
            vu = true;
            // In creation mode the window starts compact: the tabs are hidden and the button
            // offers "Avancé >>".
            QVERIFY(f->Creation());
            QCOMPARE(f->windowTitle(), QStringLiteral("Création d'entreprise"));
            QVERIFY(!f->Avance());
            QVERIFY(!f->Onglets->isVisible());
            QCOMPARE(f->BoutonAvance->text(), QStringLiteral("Avancé >>"));
            const int compacte = f->width();
            QTest::mouseClick(f->BoutonAvance, Qt::LeftButton);
            QVERIFY(f->Onglets->isVisible());
            QCOMPARE(f->BoutonAvance->text(), QStringLiteral("Avancé <<"));
            // Showing the tabs widens the window by exactly 630 pixels, and hiding them brings
            // back the compact width.
            QCOMPARE(f->width(), compacte + 630);
            QTest::mouseClick(f->BoutonAvance, Qt::LeftButton);
            QVERIFY(!f->Onglets->isVisible());
            QCOMPARE(f->BoutonAvance->text(), QStringLiteral("Avancé >>"));
            QCOMPARE(f->width(), compacte);

            // A blank name is refused here too.
            m->attendre(mrOk, QStringLiteral("Vous devez renseigner la raison sociale."));
            QTest::mouseClick(f->BoutonValider, Qt::LeftButton);
            QVERIFY(f->isVisible());

            QTest::keyClicks(f->RaisonSociale, QStringLiteral("Plomberie Martin"));
            choisir(f->CalculTVA, QStringLiteral("Débit"));
            // A short number shows the numbering tab, even from the compact layout.
            remplacer(f->NumArticle, QStringLiteral("A"));
            m->attendre(mrOk, QStringLiteral("La numérotation doit contenir au moins 3 caractères."));
            QTest::mouseClick(f->BoutonValider, Qt::LeftButton);
            // The refusal switches to the full layout and makes the numbering tab current, so the
            // faulty box is on screen.
            QVERIFY(f->Avance());
            QCOMPARE(f->Onglets->currentWidget(), f->OngletNumerotation);
            // ART001 typed here gives ART000 in the record, stepped back as in numerotation.
            remplacer(f->NumArticle, QStringLiteral("ART001"));

            // Deleting a rate is not checked against use in this mode; only confirmed.
            f->Onglets->setCurrentIndex(f->Onglets->indexOf(f->OptionTVASuffixeArticle->parentWidget()));
            // Row 4 is the fifth and last default rate. Oui confirms the deletion, and the list
            // ends with four codes whose Ordre runs from 1 to 4.
            f->OngletTVA->Tableau->setCurrentCell(4, TOngletTVA::ColCode);
            m->attendre(mrOui, QStringLiteral("Vous allez supprimer une TVA"));
            QTest::mouseClick(f->OngletTVA->BoutonSupprimer, Qt::LeftButton);
            cliquer(f->OptionTVASuffixeArticle);
            QTest::mouseClick(f->BoutonValider, Qt::LeftButton);
        });
        // The assistant fills e and returns true on Valider. It writes to no dossier, so both the
        // record and the TVA entries keep Id 0.
        QVERIFY(AssistantCreationEntreprise(e));
        QVERIFY(vu);

        QCOMPARE(e.Data.RaisonSociale, QStringLiteral("Plomberie Martin"));
        QCOMPARE(e.Data.CalculTVA, 1);
        QCOMPARE(e.Data.DernierNumArticle, QStringLiteral("ART000"));
        // The invoice counter was left untouched and keeps its default, F00000.
        QCOMPARE(e.Data.DernierNumFacture, QStringLiteral("F00000"));
        QVERIFY(e.Data.OptionTVASuffixeArticle);
        QCOMPARE(e.Data.Id, qint64(0));
        QCOMPARE(codes(ListeTVA()), QStringList({"Exo", "Normal", "Reduit 10%", "Réduit 5.5%"}));
        QCOMPARE(ListeTVA()[3]->Data.Ordre, 4);
        QCOMPARE(ListeTVA()[0]->Id(), qint64(0));
        // The payment modes are numbered 1, 2, … in list order.
        QCOMPARE(ListeModeReglement().size(), size_t(5));
        for (size_t i = 0; i < ListeModeReglement().size(); ++i)
            QCOMPARE(ListeModeReglement()[i]->Data.Ordre, int(i) + 1);
        // Nothing reached the open dossier, its record or the recent list.
        QCOMPARE(Sqlite3(autre.chemin(), "select count(*) from TVA;"), tvaAvant);
        QCOMPARE(Sqlite3(autre.chemin(), "select count(*) || RaisonSociale from ENTREPRISE;"), entrepriseAvant);
        // Neither the open dossier's in-memory record nor the recent list has changed.
        QVERIFY(Entreprise().Data.RaisonSociale != QStringLiteral("Plomberie Martin"));
        QVERIFY(!historique);
        m.verifierConsommes();
    }

    // Cancelling the assistant leaves the record and the lists as they were.
    void assistantAnnule()
    {
        MessagesDeTest m;
        // No dossier is open: the assistant runs without one.
        DataMod().Deconnecter();
        Listes() = ListesReference{};
        InitialiserListesParDefaut();
        TEntreprise e;
        e.Data.RaisonSociale = QStringLiteral("Avant");
        QTimer::singleShot(0, [&] {
            FICHE_MODALE(f);
            remplacer(f->RaisonSociale, QStringLiteral("Après"));
            f->Onglets->setCurrentIndex(f->Onglets->indexOf(f->OptionTVASuffixeArticle->parentWidget()));
            f->OngletTVA->Tableau->setCurrentCell(0, TOngletTVA::ColCode);
            m->attendre(mrOui, QStringLiteral("Vous allez supprimer une TVA"));
            // A confirmed deletion in the grid, then Annuler answered with Non: both the typed
            // name and the deletion are dropped.
            f->OngletTVA->Supprimer();
            m->attendre(mrNon, TexteModifications);
            QTest::mouseClick(f->BoutonAnnuler, Qt::LeftButton);
        });
        // Cancelling returns false and leaves e with its old name and ListeTVA with its five
        // default rates; the single driver only fills the export box.
        QVERIFY(!AssistantCreationEntreprise(e, {QStringLiteral("Sage")}));
        QCOMPARE(e.Data.RaisonSociale, QStringLiteral("Avant"));
        QCOMPARE(ListeTVA().size(), size_t(5));
        m.verifierConsommes();
    }

    // The bank accounts entered on the creation screen go into the new dossier.
    void banqueSaisieALaCreation()
    {
        MessagesDeTest m;
        InitialiserCoeur();
        DataMod().Deconnecter();
        Listes() = ListesReference{};
        InitialiserListesParDefaut();
        TEntreprise e;
        bool vu = false;
        QTimer::singleShot(0, [&] {
            FICHE_MODALE(f);
            QTest::keyClicks(f->RaisonSociale, QStringLiteral("Plomberie Martin"));
            QTest::mouseClick(f->BoutonAvance, Qt::LeftButton);
            // The bank grid sits on OngletBanque, which is reachable once Avancé has shown the
            // tabs.
            f->Onglets->setCurrentWidget(f->OngletBanque);
            // Ajouter opens the bank entry window modally and blocks until it closes, so the
            // filling of that window is queued before the click.
            QTimer::singleShot(0, [&] {
                auto *b = qobject_cast<TFicheSaisieBanque *>(QApplication::activeModalWidget());
                QVERIFY(b);
                vu = true;
                QTest::keyClicks(b->Code, QStringLiteral("CIC"));
                QTest::keyClicks(b->CodeBanque, QStringLiteral("30003"));
                QTest::keyClicks(b->CodeGuichet, QStringLiteral("01234"));
                QTest::keyClicks(b->NumCompte, QStringLiteral("00012345678"));
                QTest::keyClicks(b->CleRib, QStringLiteral("54"));
                QTest::mouseClick(b->BoutonValider, Qt::LeftButton);
            });
            QTest::mouseClick(f->OngletBanque->BoutonAjouter, Qt::LeftButton);
            // The bank window was validated inside the Ajouter click, so by now the grid holds its
            // one row.
            QCOMPARE(f->OngletBanque->Tableau->rowCount(), 1);
            QTest::mouseClick(f->BoutonValider, Qt::LeftButton);
        });
        QVERIFY(AssistantCreationEntreprise(e));
        QVERIFY(vu);

        QTemporaryDir dir;
        const QString chemin = dir.filePath(QStringLiteral("Plomberie Martin.qzm"));
        // CreerDossier gets a copy of e and writes the in-memory lists into the new file, the bank
        // row included.
        QVERIFY(CreerDossier(chemin, std::make_unique<TEntreprise>(e)));
        QCOMPARE(ListeBanque().size(), size_t(1));
        QCOMPARE(ListeBanque()[0]->Data.Code, QStringLiteral("CIC"));
        DataMod().Deconnecter();
        // The four bank fields are stored joined by "-" in RIB, giving 30003-01234-00012345678-54;
        // the two selected columns come back separated by "|".
        QCOMPARE(Sqlite3(chemin, QStringLiteral("select Code, RIB from Banque;")),
                 QStringLiteral("CIC|30003-01234-00012345678-54"));
        m.verifierConsommes();
    }
};

// Builds the application object and runs the private slots in order, each _data slot feeding its
// test. The .moc include is needed because the Q_OBJECT class is declared in this file.
QTEST_MAIN(TstFicheParamEntreprise)
#include "tst_ficheparamentreprise.moc"
