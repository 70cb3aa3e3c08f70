/*
 * Drives the client entry form TFicheSaisieClient through real key and mouse events. It checks how
 * the form splits, reformats and validates fields, which messages it raises and what it saves.
 * Unlike the article tests, each test opens its own DossierCompletDeTest, so nothing stored
 * carries over from one test to the next. Modal tests queue a QTimer::singleShot(0) callback that
 * drives the dialog opened by AfficherFicheClient. The callback first builds a GardeModale, so a
 * failing check still closes the dialog and lets AfficherFicheClient return. Other tests build the
 * form directly, show a client with AfficherInfos and take the entries back with EnregistrerModif
 * or RecupererSaisie.
 */
#include "Fixtures.h"

#include "common/Nombres.h"
#include "company/Client.h"
#include "company/Entreprise.h"
#include "company/ListesReference.h"
#include "company/ui/FicheSaisieClient.h"
#include "printing/Modele.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

namespace {

// Types over a field's text as the user would, then leaves it with Tab.
void saisirPuisQuitter(QLineEdit *champ, const QString &texte)
{
    // Focus settles only once the window is active, so the check waits for it; selectAll makes the
    // typed text replace the old text.
    champ->setFocus();
    QTRY_VERIFY(champ->hasFocus());
    champ->selectAll();
    QTest::keyClicks(champ, texte);
    // Tab moves focus out of the field, and the RIB check and the discount formatting rely on this
    // event.
    QTest::keyClick(champ, Qt::Key_Tab);
}

// Replaces a field's text by typing.
void remplacer(QLineEdit *champ, const QString &texte)
{
    // Backspace after selectAll empties the field even when texte is empty, as codeObligatoire
    // needs. No Tab follows, so whatever the form does on leaving a field does not run.
    champ->selectAll();
    QTest::keyClick(champ, Qt::Key_Backspace);
    QTest::keyClicks(champ, texte);
}

void afficher(QWidget &w)
{
    // Shown and activated so that focus changes and key clicks reach the fields; a failed wait is
    // recorded and only leaves this helper.
    w.resize(900, 650);
    w.show();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
}

// Closes the modal window it was made on if a failed check left it open.
class GardeModale
{
public:
    // Must be built while the dialog is the active modal widget; if that widget is not a QDialog,
    // the pointer is null and the guard does nothing.
    GardeModale() : m_dialogue(qobject_cast<QDialog *>(QApplication::activeModalWidget())) {}
    ~GardeModale()
    {
        // QPointer becomes null once the dialog is destroyed, so the guard rejects only a dialog
        // that still exists and is showing, which ends its exec loop.
        if (m_dialogue && m_dialogue->isVisible())
            m_dialogue->reject();
    }

private:
    QPointer<QDialog> m_dialogue;
};

// The client window of the running modal dialog.
TFicheSaisieClient *ficheModale()
{
    // Returns nullptr when no modal dialog is running; otherwise it looks for the form among the
    // dialog's children by type.
    QWidget *dialogue = QApplication::activeModalWidget();
    return dialogue ? dialogue->findChild<TFicheSaisieClient *>() : nullptr;
}

// Saves a client made of the given fields and returns it as stored.
std::unique_ptr<TClient> clientEnregistre(const QString &code, const QString &nom, const QString &compte)
{
    TClient c;
    c.Data.CodeClient = code;
    c.Data.Nom = nom;
    c.Data.CompteComptable = compte;
    c.Data.REF_ModeReglement = -1;
    c.Sauvegarder();
    // Returns a fresh copy read back by Id, so the caller holds the stored state and its Id.
    return RecupererClient(c.Data.Id);
}

} // namespace

class TstFicheSaisieClient : public QObject
{
    Q_OBJECT

private slots:
    // Only the locale and test paths are set here; each test makes its own dossier.
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        QStandardPaths::setTestModeEnabled(true);
    }

    // The whole round: a new client typed in the modal window, found in the dossier.
    void creationParLaFenetre()
    {
        // A new dossier for this test, so the code counter starts fresh and C00001 is proposed.
        DossierCompletDeTest dossier;
        QVERIFY(dossier.valide());
        MessagesDeTest m;
        // Entry 1 of each list is used below, so each list needs at least two entries.
        QVERIFY(ListeTVA().size() >= 2);
        QVERIFY(ListeModeReglement().size() >= 2);
        const qint64 idTVA = ListeTVA()[1]->Data.Id;
        const qint64 idMode = ListeModeReglement()[1]->Data.Id;

        TClient client;
        bool vu = false;
        QTimer::singleShot(0, [&] {
            // Built first, while the dialog is still the active modal widget.
            GardeModale garde;
            TFicheSaisieClient *f = ficheModale();
            QVERIFY(f);
            vu = true;
            QCOMPARE(QApplication::activeModalWidget()->windowTitle(), QStringLiteral("Nouveau client"));
            QCOMPARE(f->BoutonValider->text(), QStringLiteral("Créer"));
            // Créer stays disabled until a name is typed; the check after typing the name expects
            // it enabled.
            QVERIFY(!f->BoutonValider->isEnabled());
            QCOMPARE(f->CodeClient->text(), QStringLiteral("C00001"));
            QVERIFY(f->LibelleTitre->isHidden());

            QTest::keyClicks(f->Nom, QStringLiteral("Boulangerie Éclair"));
            QVERIFY(f->BoutonValider->isEnabled());
            QTest::keyClicks(f->Adresse1, QStringLiteral("3 rue du Four"));
            // Letters and the space are refused, so 4a9 00b0 is stored as 49000.
            QTest::keyClicks(f->CodePostal, QStringLiteral("4a9 00b0")); // digits only
            QTest::keyClicks(f->Ville, QStringLiteral("angers"));
            // FR123 is cut to FR12, so the stored number is FR12 followed by 45678901.
            QTest::keyClicks(f->NumeroTVA1, QStringLiteral("FR123")); // four at most
            QTest::keyClicks(f->NumeroTVA2, QStringLiteral("45678901"));
            QTest::keyClicks(f->Famille->lineEdit(), QStringLiteral("Artisans"));
            // Index 1 matches idMode, the id of entry 1 of the payment list, which is compared
            // after saving.
            f->ModeReglement->setCurrentIndex(1);
            // The discount box sits on the second tab and is left with Tab below, which needs it
            // on screen.
            f->Onglets->setCurrentIndex(1);
            saisirPuisQuitter(f->TauxRemise, QStringLiteral("5,5"));
            // 5,5 comes back with two decimals and a % sign, and is stored as 5.5.
            QCOMPARE(f->TauxRemise->text(), QStringLiteral("5,50 %"));
            QVERIFY(!f->ListeTauxTVA->isEnabled());
            // The rate list can be used only while ForcerVA is ticked.
            QTest::mouseClick(f->ForcerTVA, Qt::LeftButton);
            QVERIFY(f->ListeTauxTVA->isEnabled());
            f->ListeTauxTVA->setCurrentIndex(f->ListeTauxTVA->findData(idTVA));
            QTest::keyClicks(f->ResponsableNom, QStringLiteral("Durand"));
            QTest::mouseClick(f->VoirResponsableSurEdition, Qt::LeftButton);
            QTest::keyClicks(f->SepaIdentifiant, QStringLiteral("rum-001"));
            QTest::keyClicks(f->Memo, QStringLiteral("Livrer le matin"));
            QTest::mouseClick(f->BoutonValider, Qt::LeftButton);
        });
        // True means the client was created and the loop ended through Créer.
        QVERIFY(AfficherFicheClient(client, true));
        QVERIFY(vu);
        QVERIFY(client.Data.Id > 0);

        const auto lu = RecupererClient(client.Data.Id);
        QVERIFY(lu);
        const RDataClient &d = lu->Data;
        QCOMPARE(d.CodeClient, QStringLiteral("C00001"));
        QCOMPARE(d.Nom, QStringLiteral("Boulangerie Éclair"));
        QCOMPARE(d.Adresse1, QStringLiteral("3 rue du Four"));
        QCOMPARE(d.CodePostal, QStringLiteral("49000"));
        // The town and the SEPA identifier are stored in upper case.
        QCOMPARE(d.Ville, QStringLiteral("ANGERS"));
        QCOMPARE(d.NumeroTVA, QStringLiteral("FR1245678901"));
        QCOMPARE(d.Famille, QStringLiteral("Artisans"));
        QCOMPARE(d.REF_ModeReglement, int(idMode));
        QCOMPARE(d.TauxRemise, 5.5);
        QCOMPARE(d.REF_TVA, idTVA);
        // REF_Modele stays 0 because ForcerModele was never clicked.
        QCOMPARE(d.REF_Modele, qint64(0));
        QCOMPARE(d.ResponsableNom, QStringLiteral("Durand"));
        QVERIFY(d.VoirResponsableSurEdition);
        QCOMPARE(d.SepaIdentifiant, QStringLiteral("RUM-001"));
        // The SEPA date and the first-batch reference keep their empty values, since their boxes
        // were not touched.
        QVERIFY(d.SepaDate.isZero());
        QCOMPARE(d.SepaRefPremierBordereau, 0);
        // The memo is stored with \r\n line ends, and one is added after the last typed line.
        QCOMPARE(d.Memo, QStringLiteral("Livrer le matin\r\n"));
        // The company forms accounts from the name, cut to eight characters.
        QCOMPARE(d.CompteComptable, QStringLiteral("411BOULA"));
        // The counter moves to the code that was used.
        QCOMPARE(Entreprise().Data.DernierNumClient, QStringLiteral("C00001"));
        QVERIFY(DataMod().FamilleClient.contains(QStringLiteral("Artisans")));
    }

    void codePropose_data()
    {
        // dernier is the counter before the dialog opens, existant is a code stored beforehand,
        // and saisi is a code typed over the proposal.
        QTest::addColumn<QString>("dernier");
        QTest::addColumn<QString>("existant");
        QTest::addColumn<QString>("saisi");
        QTest::addColumn<QString>("propose");
        QTest::addColumn<QString>("enregistre");
        QTest::addColumn<QString>("compteur");
        // The counter C00000 gives C00001. With counter C0041 and C0042 already taken, the form
        // proposes C0043 and keeps the four-digit width. A hand-typed X99 is saved as it stands
        // and leaves the counter at C00000.
        QTest::newRow("code libre") << "C00000" << "" << "" << "C00001" << "C00001" << "C00001";
        QTest::newRow("code suivant déjà pris") << "C0041" << "C0042" << "" << "C0043" << "C0043" << "C0043";
        QTest::newRow("code saisi à la main") << "C00000" << "" << "X99" << "C00001" << "X99" << "C00000";
    }

    void codePropose()
    {
        QFETCH(QString, dernier);
        QFETCH(QString, existant);
        QFETCH(QString, saisi);
        QFETCH(QString, propose);
        QFETCH(QString, enregistre);
        QFETCH(QString, compteur);
        DossierCompletDeTest dossier;
        QVERIFY(dossier.valide());
        MessagesDeTest m;
        if (!existant.isEmpty())
            clientEnregistre(existant, QStringLiteral("Existant"), QString());
        // Set in memory after the client is saved; the form reads the counter from there.
        Entreprise().Data.DernierNumClient = dernier;

        TClient client;
        QTimer::singleShot(0, [&] {
            GardeModale garde;
            TFicheSaisieClient *f = ficheModale();
            QVERIFY(f);
            QCOMPARE(f->CodeClient->text(), propose);
            QTest::keyClicks(f->Nom, QStringLiteral("Nouveau"));
            if (!saisi.isEmpty())
                remplacer(f->CodeClient, saisi);
            QTest::mouseClick(f->BoutonValider, Qt::LeftButton);
        });
        QVERIFY(AfficherFicheClient(client, true));
        QCOMPARE(RecupererClient(client.Data.Id)->Data.CodeClient, enregistre);
        QCOMPARE(Entreprise().Data.DernierNumClient, compteur);
    }

    void affichageEtSuivi()
    {
        DossierCompletDeTest dossier;
        QVERIFY(dossier.valide());
        MessagesDeTest m;
        // At least one template is needed so that REF_Modele points at a real one.
        const auto modeles = RecupererModeles(0);
        QVERIFY(!modeles.empty());
        TClient c;
        RDataClient &d = c.Data;
        d.CodeClient = QStringLiteral("C00005");
        d.Civilite = QStringLiteral("SARL");
        d.Nom = QStringLiteral("Dupont Frères");
        d.NumeroTVA = QStringLiteral("FR12345678901");
        d.Famille = QStringLiteral("Grossistes");
        d.REF_ModeReglement = int(ListeModeReglement()[1]->Data.Id);
        d.TauxRemise = 12.5;
        d.REF_TVA = ListeTVA()[0]->Data.Id;
        d.REF_Modele = modeles[0]->Data.Id;
        d.CompteComptable = QStringLiteral("411DUPON");
        d.ResponsableFonction = QStringLiteral("Gérant associé"); // not among the offers
        // RIB and IBAN are stored with - between their parts; the form splits them into separate
        // boxes along these.
        d.RIB = QStringLiteral("30003-01234-00012345678-54");
        d.IBAN = QStringLiteral("FR76-3000301234000123456785");
        d.BIC = QStringLiteral("SOGEFRPP");
        d.SepaDate = TDateTime::fromDate(QDate(2023, 5, 17));
        d.SepaIdentifiant = QStringLiteral("RUM-7");
        d.SepaRefPremierBordereau = 3;
        d.Memo = QStringLiteral("Ligne 1\r\nLigne 2");
        c.Sauvegarder();
        const auto stocke = RecupererClient(c.Data.Id);
        // The form gets a copy, so stocke stays as it was read for the comparison after saving.
        TClient affiche = *stocke;

        TFicheSaisieClient f;
        // Integrated mode: the title label shows the client's code, whereas the modal creation
        // window hides it.
        f.DefinirIntegre(true);
        // With false, showing a client raises no question about unsaved entries, unlike the true
        // used in changementDeClient.
        f.AfficherInfos(&affiche, false);
        QCOMPARE(f.LibelleTitre->text(), QStringLiteral("Détail du client C00005"));
        QCOMPARE(f.BoutonValider->text(), QStringLiteral("Modifier"));
        QVERIFY(!f.BoutonValider->isEnabled());
        QVERIFY(!f.Modifie());
        QCOMPARE(f.Civilite->currentText(), QStringLiteral("SARL"));
        // The VAT number is split after four characters, into FR12 and 345678901.
        QCOMPARE(f.NumeroTVA1->text(), QStringLiteral("FR12"));
        QCOMPARE(f.NumeroTVA2->text(), QStringLiteral("345678901"));
        QCOMPARE(f.Famille->currentText(), QStringLiteral("Grossistes"));
        QCOMPARE(f.ModeReglement->currentIndex(), 1);
        QCOMPARE(f.TauxRemise->text(), QStringLiteral("12,50 %"));
        // ForcerTVA and ForcerModele show as ticked because REF_TVA and REF_Modele are set.
        QVERIFY(f.ForcerTVA->isChecked());
        QVERIFY(f.ListeTauxTVA->isEnabled());
        QCOMPARE(f.ListeTauxTVA->currentData().toLongLong(), d.REF_TVA);
        QVERIFY(f.ForcerModele->isChecked());
        QCOMPARE(f.ListeModeles->currentData().toLongLong(), d.REF_Modele);
        // A function that is not among the combo's entries is still shown as stored.
        QCOMPARE(f.ResponsableFonction->currentText(), QStringLiteral("Gérant associé"));
        QCOMPARE((QStringList{f.CodeBanque->text(), f.CodeGuichet->text(), f.NumCompte->text(), f.CleRib->text()}),
                 (QStringList{"30003", "01234", "00012345678", "54"}));
        QCOMPARE(f.IBAN1->text(), QStringLiteral("FR76"));
        QCOMPARE(f.IBAN2->text(), QStringLiteral("3000301234000123456785"));
        QVERIFY(f.SepaDateActive->isChecked());
        QCOMPARE(f.SepaDate->date(), QDate(2023, 5, 17));
        // Ticked because SepaRefPremierBordereau is not zero.
        QVERIFY(f.SepaDejaPreleve->isChecked());
        // Each \r\n is shown as a single line break.
        QCOMPARE(f.Memo->toPlainText(), QStringLiteral("Ligne 1\nLigne 2"));
        // The overdue amount is expected to be zero, formatted like any other amount.
        QCOMPARE(f.EnRetard->text(), MontantDeviseDecimales(Currency()));

        // Taking back untouched entries changes nothing that is stored.
        QVERIFY(f.EnregistrerModif());
        // After an untouched save, every stored column is compared with the row read before.
        QCOMPARE(ColonnesEcrites(RecupererClient(c.Data.Id)->RecupererData()), ColonnesEcrites(stocke->RecupererData()));

        // Each kind of input marks the window changed; showing again clears it.
        f.Civilite->setCurrentIndex(f.Civilite->findText(QStringLiteral("SAS")));
        // Changing a combo marks the form as changed and enables Modifier. Each AfficherInfos
        // below clears the flag before the next kind of input.
        QVERIFY(f.Modifie());
        QVERIFY(f.BoutonValider->isEnabled());
        f.AfficherInfos(&affiche, false);
        QVERIFY(!f.Modifie());
        // ForcerModele was ticked, so the click unticks it and disables the template list.
        QTest::mouseClick(f.ForcerModele, Qt::LeftButton);
        QVERIFY(f.Modifie());
        QVERIFY(!f.ListeModeles->isEnabled());
        f.AfficherInfos(&affiche, false);
        // Appending to the memo in code counts as a change, just like typing.
        f.Memo->appendPlainText(QStringLiteral("Ligne 3"));
        QVERIFY(f.Modifie());
        f.AfficherInfos(&affiche, false);
        QTest::keyClicks(f.Famille->lineEdit(), QStringLiteral("s"));
        QVERIFY(f.Modifie());
        f.AfficherInfos(&affiche, false);
        // Setting the date in code also counts as a change.
        f.SepaDate->setDate(QDate(2024, 1, 2));
        QVERIFY(f.Modifie());
        // Cancelling in the list shows the client again as it was.
        QTest::mouseClick(f.BoutonAnnuler, Qt::LeftButton);
        // After Annuler the form is clean and the date is back to the stored one.
        QVERIFY(!f.Modifie());
        QCOMPARE(f.SepaDate->date(), QDate(2023, 5, 17));
    }

    // A client made elsewhere (the command line, an import) with values longer than
    // the boxes, a RIB and an IBAN without "-", rates and links the lists cannot show:
    // a field typed and saved changes that field only; the window shows every value whole.
    void valeursStockeesGardees_data()
    {
        // champ is the object name of the box typed into. colonne and valeur name the single
        // stored column expected to change, and are empty when nothing should. avertissement is
        // the text of the expected message, if any.
        QTest::addColumn<QString>("champ");
        QTest::addColumn<QString>("saisie");
        QTest::addColumn<QString>("colonne");
        QTest::addColumn<QString>("valeur");
        QTest::addColumn<QString>("avertissement");
        const QString ribFaux = QStringLiteral("Attention le RIB que vous avez saisi n'est pas correct !");
        // A phone number or bank name typed in is stored. 7.5 typed with the keypad point is
        // stored, while 7,5a is refused with a message and nothing changes. Typing the key 54
        // makes the RIB valid, and it is stored joined with -. Retyping the bank code leaves the
        // wrong key 55, so only a warning shows and nothing is stored.
        QTest::newRow("téléphone ajouté") << "Telephone" << "01 02 03 04 05" << "Telephone" << "01 02 03 04 05" << "";
        QTest::newRow("nom de banque saisi") << "NomBanque" << "Credit Mutuel" << "NomBanque" << "Credit Mutuel" << "";
        QTest::newRow("remise au point du pavé") << "TauxRemise" << "7.5" << "TauxRemise" << "7.5" << "";
        QTest::newRow("remise illisible") << "TauxRemise" << "7,5a" << "" << "" << "« 7,5a » n'est pas un nombre.";
        QTest::newRow("clé du RIB corrigée") << "CleRib" << "54" << "RIB" << "30003-01234-00012345678-54" << "";
        QTest::newRow("RIB retapé à l'identique") << "CodeBanque" << "30003" << "" << "" << ribFaux;
    }

    void valeursStockeesGardees()
    {
        QFETCH(QString, champ);
        QFETCH(QString, saisie);
        QFETCH(QString, colonne);
        QFETCH(QString, valeur);
        QFETCH(QString, avertissement);
        DossierCompletDeTest dossier;
        QVERIFY(dossier.valide());
        MessagesDeTest m;
        TClient c;
        RDataClient &d = c.Data;
        d.CodeClient = QStringLiteral("C00042");
        d.Nom = QStringLiteral("Association des commerçants et artisans du centre-ville de Saint-Nazaire");
        d.Adresse1 = QStringLiteral("Zone artisanale des Quatre-Chemins, bâtiment C, porte 12, 2e étage");
        // The values are longer than the boxes, or in forms the form would not produce itself, to
        // check that they survive display and saving.
        d.CodePostal = QStringLiteral("F-44600");
        d.Ville = QStringLiteral("saint-nazaire cedex 9 (loire-atlantique)");
        d.Pays = QStringLiteral("France");
        d.Fax = QStringLiteral("+33 2 40 00 00 00 (standard), +33 2 40 00 00 01 (comptabilité)");
        d.Email = QStringLiteral("comptabilite.fournisseurs@association-commercants-saint-nazaire.fr");
        d.NumeroTVA = QStringLiteral("FR123456789");
        d.REF_ModeReglement = int(ListeModeReglement()[1]->Data.Id);
        d.TauxRemise = 12.3456;
        d.REF_TVA = 999;  // a rate the list does not hold
        d.REF_Modele = 998;
        d.CompteComptable = QStringLiteral("411assocommercantssaintnazaire");
        d.ResponsableNom = QStringLiteral("Marie-Thérèse de La Rochefoucauld");
        d.DomiciliationBanque = QStringLiteral("Agence centrale de Saint-Nazaire, place de l'Hôtel de Ville");
        d.RIB = QStringLiteral("30003012340001234567855"); // key wrong on purpose
        // The country code is in lower case and is shown that way.
        d.IBAN = QStringLiteral("fr7630003012340001234567854");
        d.SepaIdentifiant = QStringLiteral("rum-2024-0042-association-commercants");
        d.Memo = QStringLiteral("Ligne 1\r\n\r\nLigne 3");
        c.Sauvegarder();
        const auto stocke = RecupererClient(c.Data.Id);
        TClient affiche = *stocke;

        TFicheSaisieClient f;
        f.DefinirIntegre(true);
        f.AfficherInfos(&affiche, false);
        // Here the form is filled before it is shown; the comparisons below read whole values.
        afficher(f);
        QCOMPARE(f.Nom->text(), d.Nom);
        QCOMPARE(f.Ville->text(), d.Ville);
        QCOMPARE(f.CompteComptable->text(), d.CompteComptable);
        // The RIB without separators is split by position into 5, 5, 11 and 2 characters.
        QCOMPARE((QStringList{f.CodeBanque->text(), f.CodeGuichet->text(), f.NumCompte->text(), f.CleRib->text()}),
                 (QStringList{"30003", "01234", "00012345678", "55"}));
        QCOMPARE((QStringList{f.IBAN1->text(), f.IBAN2->text()}), (QStringList{"fr76", "30003012340001234567854"}));
        // The stored 12.3456 keeps its four decimals on display.
        QCOMPARE(f.TauxRemise->text(), QStringLiteral("12,3456 %"));

        auto *e = f.findChild<QLineEdit *>(champ);
        QVERIFY(e);
        // The page holding the box is made current, because a box on a hidden page cannot take
        // focus.
        f.Onglets->setCurrentWidget(f.Onglets->widget(0)->isAncestorOf(e) ? f.Onglets->widget(0) : f.Onglets->widget(1));
        if (!avertissement.isEmpty())
            m->attendre(mrOk, avertissement);
        saisirPuisQuitter(e, saisie);
        // A row that stores something must have marked the form as changed; rows with no colonne
        // may or may not.
        QVERIFY(f.Modifie() || colonne.isEmpty());
        QVERIFY(f.EnregistrerModif());

        QCOMPARE(ColonnesEcrites(RecupererClient(c.Data.Id)->RecupererData()),
                 ColonnesEcrites(stocke->RecupererData(), colonne, valeur));
        m.verifierConsommes();
    }

    void ribSaisi_data()
    {
        QTest::addColumn<QString>("compte");
        QTest::addColumn<QString>("cle");
        QTest::addColumn<bool>("avertissement");
        // Bank 30003 and branch 01234 are typed with the account and key of each row; only the key
        // 55 is expected to warn. The row with a letter in the account gets it upper-cased in the
        // RIB.
        QTest::newRow("clé fausse") << "00012345678" << "55" << true;
        QTest::newRow("clé juste") << "00012345678" << "54" << false;
        QTest::newRow("lettre dans le compte") << "00012345s78" << "90" << false;
    }

    // Leaving a RIB box checks the RIB once the four boxes are filled; a wrong key
    // only warns, and the value stays.
    void ribSaisi()
    {
        QFETCH(QString, compte);
        QFETCH(QString, cle);
        QFETCH(bool, avertissement);
        DossierCompletDeTest dossier;
        QVERIFY(dossier.valide());
        MessagesDeTest m;
        if (avertissement)
            m->attendre(mrOk, QStringLiteral("Attention le RIB que vous avez saisi n'est pas correct !"));
        TClient client;
        client.Data.CodeClient = QStringLiteral("C00001");
        client.Data.Nom = QStringLiteral("Martin");
        TFicheSaisieClient f;
        f.AfficherInfos(&client, false);
        afficher(f);
        f.Onglets->setCurrentIndex(1);

        saisirPuisQuitter(f.CodeBanque, QStringLiteral("30003"));
        saisirPuisQuitter(f.CodeGuichet, QStringLiteral("01234"));
        saisirPuisQuitter(f.NumCompte, compte);
        // The three boxes are filled but the key is still empty, so no message may have shown yet.
        QVERIFY(m->affichees().isEmpty()); // the key is still missing: no check yet
        saisirPuisQuitter(f.CleRib, cle);
        QCOMPARE(m->affichees().size(), avertissement ? 1 : 0);
        if (avertissement) {
            QCOMPARE(m->affichees()[0].titre, QStringLiteral("Erreur RIB"));
            QCOMPARE(m->affichees()[0].icone, IconeMessage::Avertissement);
        }
        QCOMPARE(f.CleRib->text(), cle);
        QVERIFY(client.Data.RIB.isEmpty()); // the client takes the entries only when they are taken back

        // Typed without Tab into the country part; the copy button then fills the national part
        // from the four RIB boxes.
        QTest::keyClicks(f.IBAN1, QStringLiteral("fr76"));
        QTest::mouseClick(f.BoutonCopierRIB, Qt::LeftButton);
        // Bank, branch, upper-cased account and key run together without separators.
        const QString national = QStringLiteral("3000301234") + compte.toUpper() + cle;
        QCOMPARE(f.IBAN2->text(), national);
        // RecupererSaisie takes the entries into the client object without saving it.
        f.RecupererSaisie();
        // The RIB is joined with - between its parts; the IBAN gets an upper-case country code
        // joined with -.
        QCOMPARE(client.Data.RIB, QStringLiteral("30003-01234-") + compte.toUpper() + QChar('-') + cle);
        QCOMPARE(client.Data.IBAN, QStringLiteral("FR76-") + national);
        m.verifierConsommes();
    }

    void compteComptable_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("nomAvant");
        QTest::addColumn<QString>("codeAvant");
        QTest::addColumn<QString>("compteAvant");
        QTest::addColumn<QString>("nouveauCode");
        QTest::addColumn<QString>("compteSaisi"); // "=" leaves the box as shown
        QTest::addColumn<int>("reponse");         // 0: no question expected
        QTest::addColumn<QString>("attendu");
        // With mode 1, changing C00001 to C00009 makes the account 411C00001 follow the code only
        // after Oui; Non and Annuler keep it. With neither name nor code, 411 is rebuilt as
        // 411C00009 without a question, and an account typed by hand is kept in upper case. With
        // mode 2, an emptied account is rebuilt from the name as 411DUPON. With mode 0, the
        // account 411000 is left alone.
        QTest::newRow("code changé, Non garde le compte")
            << 1 << "Dupont" << "C00001" << "411C00001" << "C00009" << "=" << int(mrNon) << "411C00001";
        QTest::newRow("code changé, Oui suit le code")
            << 1 << "Dupont" << "C00001" << "411C00001" << "C00009" << "=" << int(mrOui) << "411C00009";
        QTest::newRow("code changé, Annuler garde le compte")
            << 1 << "Dupont" << "C00001" << "411C00001" << "C00009" << "=" << int(mrAnnuler) << "411C00001";
        QTest::newRow("ni nom ni code: compte calculé sans question")
            << 1 << "" << "" << "411" << "C00009" << "=" << 0 << "411C00009";
        QTest::newRow("compte saisi à la main gardé")
            << 1 << "Dupont" << "C00001" << "411C00001" << "C00009" << "411perso" << 0 << "411PERSO";
        QTest::newRow("compte vidé: recalculé")
            << 2 << "Dupont" << "C00001" << "411AUTRE" << "C00001" << "" << 0 << "411DUPON";
        QTest::newRow("compte centralisé: rien ne change")
            << 0 << "Dupont" << "C00001" << "411000" << "C00009" << "=" << 0 << "411000";
    }

    void compteComptable()
    {
        QFETCH(int, mode);
        QFETCH(QString, nomAvant);
        QFETCH(QString, codeAvant);
        QFETCH(QString, compteAvant);
        QFETCH(QString, nouveauCode);
        QFETCH(QString, compteSaisi);
        QFETCH(int, reponse);
        QFETCH(QString, attendu);
        DossierCompletDeTest dossier;
        QVERIFY(dossier.valide());
        MessagesDeTest m;
        // Set in memory on the company before the form reads it.
        Entreprise().Data.ModePosteComptableClient = mode;
        auto client = clientEnregistre(codeAvant, nomAvant, compteAvant);
        // Only rows that expect the question register its answer; its text names the old and new
        // accounts shared by those rows.
        if (reponse != 0)
            m->attendre(reponse, QStringLiteral("Les modifications effectuées entrainent la modification du poste "
                                                "comptable de 411C00001 à 411C00009, confirmez-vous"));

        TFicheSaisieClient f;
        f.AfficherInfos(client.get(), false);
        // Typed without Tab; the account handling and any question happen in EnregistrerModif
        // below.
        remplacer(f.CodeClient, nouveauCode);
        if (compteSaisi != QStringLiteral("="))
            remplacer(f.CompteComptable, compteSaisi);
        // The save succeeds in every row, including after Annuler to the question.
        QVERIFY(f.EnregistrerModif());
        m.verifierConsommes();
        QCOMPARE(m->affichees().size(), reponse != 0 ? 1 : 0);
        if (reponse != 0) {
            QCOMPARE(m->affichees()[0].titre, QStringLiteral("Modification du Poste comptable"));
            QCOMPARE(m->affichees()[0].boutons, BoutonsMessage::OuiNonAnnuler);
        }
        const auto lu = RecupererClient(client->Data.Id);
        QCOMPARE(lu->Data.CodeClient, nouveauCode);
        QCOMPARE(lu->Data.CompteComptable, attendu);
        // The form's account box also shows the saved account.
        QCOMPARE(f.CompteComptable->text(), attendu);
    }

    void prelevementSepa_data()
    {
        QTest::addColumn<int>("reference");
        QTest::addColumn<int>("reponse");
        QTest::addColumn<int>("attendu");
        // Reference 12 shows the box ticked. The click unticks it, and then Oui stores 0 while Non
        // keeps 12. Reference 0 shows the box unticked. The click ticks it, and then Oui stores -1
        // while Non keeps 0.
        QTest::newRow("décochée, Oui") << 12 << int(mrOui) << 0;
        QTest::newRow("décochée, Non") << 12 << int(mrNon) << 12;
        QTest::newRow("cochée à la main, Oui") << 0 << int(mrOui) << -1;
        QTest::newRow("cochée à la main, Non") << 0 << int(mrNon) << 0;
    }

    void prelevementSepa()
    {
        QFETCH(int, reference);
        QFETCH(int, reponse);
        QFETCH(int, attendu);
        DossierCompletDeTest dossier;
        QVERIFY(dossier.valide());
        MessagesDeTest m;
        auto client = clientEnregistre(QStringLiteral("C00001"), QStringLiteral("Dupont"), QStringLiteral("411DUPON"));
        // Saved before the form reads the client, so the box starts from this reference.
        client->Data.SepaRefPremierBordereau = reference;
        client->Sauvegarder();

        // The question comes up during EnregistrerModif.
        m->attendre(reponse, QStringLiteral("Attention vous avez modifié la case d'identification d'un prélèvement "
                                            "SEPA,\r\ncette modification manuelle peut entrainer le rejet"));
        TFicheSaisieClient f;
        f.AfficherInfos(client.get(), false);
        QTest::mouseClick(f.SepaDejaPreleve, Qt::LeftButton);
        QVERIFY(f.Modifie());
        QVERIFY(f.EnregistrerModif());
        m.verifierConsommes();
        QCOMPARE(m->affichees()[0].titre, QStringLiteral("Modification"));
        QCOMPARE(m->affichees()[0].boutons, BoutonsMessage::OuiNon);
        QCOMPARE(RecupererClient(client->Data.Id)->Data.SepaRefPremierBordereau, attendu);
        // The box is shown again to match what was stored.
        QCOMPARE(f.SepaDejaPreleve->isChecked(), attendu != 0);

        // Saved again untouched: no question.
        f.AfficherInfos(client.get(), false);
        // Shown again and saved untouched: the number of messages shown stays at one.
        QVERIFY(f.EnregistrerModif());
        QCOMPARE(m->affichees().size(), 1);
    }

    // Without a code nothing is saved and the window stays open.
    void codeObligatoire()
    {
        DossierCompletDeTest dossier;
        QVERIFY(dossier.valide());
        MessagesDeTest m;
        m->attendre(mrOk, QStringLiteral("Veuillez renseigner le code client !"));
        auto stocke = clientEnregistre(QStringLiteral("C00001"), QStringLiteral("Dupont"), QStringLiteral("411DUPON"));
        // A copy goes to the dialog, so stocke keeps the stored state.
        TClient client = *stocke;
        QTimer::singleShot(0, [&] {
            GardeModale garde;
            TFicheSaisieClient *f = ficheModale();
            QVERIFY(f);
            QCOMPARE(QApplication::activeModalWidget()->windowTitle(), QStringLiteral("Client"));
            QCOMPARE(f->BoutonValider->text(), QStringLiteral("Modifier"));
            remplacer(f->Adresse1, QStringLiteral("2 rue Neuve"));
            // An empty replacement clears the code box.
            remplacer(f->CodeClient, QString());
            QTest::mouseClick(f->BoutonValider, Qt::LeftButton);
            QCOMPARE(m->affichees().size(), 1);
            // The missing code is reported with an error icon.
            QCOMPARE(m->affichees()[0].icone, IconeMessage::Erreur);
            QVERIFY(QApplication::activeModalWidget());
            QVERIFY(f->Modifie()); // still to be saved
            QTest::mouseClick(f->BoutonAnnuler, Qt::LeftButton);
        });
        QVERIFY(!AfficherFicheClient(client, false));
        m.verifierConsommes();
        // After Annuler, neither the object given to AfficherFicheClient nor the stored row has
        // the new address.
        QCOMPARE(client.Data.Adresse1, QString());
        QCOMPARE(client.Data.CodeClient, QStringLiteral("C00001"));
        const auto lu = RecupererClient(stocke->Data.Id);
        QCOMPARE(lu->Data.Adresse1, QString());
        QCOMPARE(lu->Data.CodeClient, QStringLiteral("C00001"));
    }

    // A save the dossier refuses is told, and the window keeps the entry to be saved.
    void enregistrementRefuse()
    {
        DossierCompletDeTest dossier;
        QVERIFY(dossier.valide());
        MessagesDeTest m;
        m->attendre(mrOk, QStringLiteral("L'enregistrement a échoué : le client n'a pas été enregistré"));
        auto stocke = clientEnregistre(QStringLiteral("C00001"), QStringLiteral("Dupont"), QStringLiteral("411DUPON"));
        // This trigger aborts every UPDATE on CLIENT, so saving an existing client fails in the
        // database; it exists only in this test's dossier.
        DataMod().ExecuterDirect("CREATE TRIGGER refus BEFORE UPDATE ON CLIENT BEGIN SELECT RAISE(ABORT, 'disque plein'); END;");
        TClient client = *stocke;
        QTimer::singleShot(0, [&] {
            GardeModale garde;
            TFicheSaisieClient *f = ficheModale();
            QVERIFY(f);
            remplacer(f->Adresse1, QStringLiteral("2 rue Neuve"));
            QTest::mouseClick(f->BoutonValider, Qt::LeftButton);
            QCOMPARE(m->affichees().size(), 1);
            QVERIFY(QApplication::activeModalWidget());
            // The entry stays marked for saving and Modifier stays enabled, so the save can be
            // tried again.
            QVERIFY(f->Modifie());
            QVERIFY(f->BoutonValider->isEnabled());
            QTest::mouseClick(f->BoutonAnnuler, Qt::LeftButton);
        });
        QVERIFY(!AfficherFicheClient(client, false));
        m.verifierConsommes();
        // Nothing reached the stored row.
        QCOMPARE(RecupererClient(stocke->Data.Id)->Data.Adresse1, QString());
    }

    // Escape closes the modal window only while nothing was changed.
    void echap()
    {
        DossierCompletDeTest dossier;
        QVERIFY(dossier.valide());
        MessagesDeTest m;
        auto stocke = clientEnregistre(QStringLiteral("C00001"), QStringLiteral("Dupont"), QStringLiteral("411DUPON"));
        TClient client = *stocke;
        QTimer::singleShot(0, [&] {
            GardeModale garde;
            QVERIFY(ficheModale());
            // With nothing typed, Escape closes the dialog and AfficherFicheClient returns false.
            QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Escape);
        });
        QVERIFY(!AfficherFicheClient(client, false));

        bool resteOuverte = false;
        QTimer::singleShot(0, [&] {
            GardeModale garde;
            TFicheSaisieClient *f = ficheModale();
            QVERIFY(f);
            QTest::keyClicks(f->Nom, QStringLiteral(" et fils"));
            QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Escape);
            // Read right after Escape: with the name changed, the dialog must still be showing.
            resteOuverte = QApplication::activeModalWidget() != nullptr && QApplication::activeModalWidget()->isVisible();
            QTest::mouseClick(f->BoutonAnnuler, Qt::LeftButton);
        });
        QVERIFY(!AfficherFicheClient(client, false));
        QVERIFY(resteOuverte);
        // Annuler leaves the object's name as it was.
        QCOMPARE(client.Data.Nom, QStringLiteral("Dupont"));
    }

    void changementDeClient_data()
    {
        QTest::addColumn<int>("reponse");
        QTest::addColumn<QString>("nomAttendu");
        // With Oui, the typed " SA" is saved into the first client before the second is shown;
        // with Non, it is dropped.
        QTest::newRow("Oui reprend la saisie") << int(mrOui) << "Dupont SA";
        QTest::newRow("Non l'abandonne") << int(mrNon) << "Dupont";
    }

    // Showing another client with `sauvegarde` offers the entries to the client shown so far.
    void changementDeClient()
    {
        QFETCH(int, reponse);
        QFETCH(QString, nomAttendu);
        DossierCompletDeTest dossier;
        QVERIFY(dossier.valide());
        MessagesDeTest m;
        m->attendre(reponse, QStringLiteral("Voulez-vous enregistrer les modifications de la fiche client -Dupont- ?"));
        auto premier = clientEnregistre(QStringLiteral("C00001"), QStringLiteral("Dupont"), QStringLiteral("411DUPON"));
        auto second = clientEnregistre(QStringLiteral("C00002"), QStringLiteral("Martin"), QStringLiteral("411MARTI"));
        TFicheSaisieClient f;
        f.AfficherInfos(premier.get(), true); // nothing changed yet: no question
        QTest::keyClicks(f.Nom, QStringLiteral(" SA"));
        // Passed true while the form is changed, showing another client asks whether to save the
        // first.
        f.AfficherInfos(second.get(), true);
        m.verifierConsommes();
        QCOMPARE(m->affichees()[0].titre, QStringLiteral("Enregistrer vos modifications"));
        // The first client's object receives the entries only with Oui.
        QCOMPARE(premier->Data.Nom, nomAttendu);
        QCOMPARE(f.Nom->text(), QStringLiteral("Martin"));
        // The second client is shown clean.
        QVERIFY(!f.Modifie());
    }
};

// QTEST_MAIN builds the application and runs the private slots. The moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TstFicheSaisieClient)
#include "tst_fichesaisieclient.moc"
