/*
 * Qt Test suite for the client list window, aliased L, and the simple client selection dialog;
 * each test builds its own DossierCompletDeTest and MessagesDeTest, seeds clients with enregistrer
 * or direct SQL, then calls Charger before inspecting the grid and detail pane. Expected message
 * boxes and their answers are registered with attendre before the action that raises them, and
 * verifierConsommes is called afterwards. Modal windows are driven from a zero-delay QTimer lambda
 * that only runs once the modal loop has started, with GardeModale rejecting the dialog if a check
 * returns early. The display-settings file is removed before each test and at the end, so column
 * widths saved by one test never reach another.
 */
#include "Fixtures.h"

#include "common/ListeGrille.h"
#include "common/ui/Grille.h"
#include "company/Client.h"
#include "company/Entreprise.h"
#include "company/ui/FicheDetailFamille.h"
#include "company/ui/FicheSaisieClient.h"
#include "company/ui/FicheSaisieListeClient.h"
#include "company/ui/FicheSaisieListeClientSimple.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

namespace {

using L = TFicheSaisieListeClient;

// Seed data for one client; the trailing fields default to empty, so a brace list of two to five
// strings fills code, nom, ville, famille and compte in that order, e.g. {"C00001", "Alpha",
// "PARIS"} sets only the city.
struct Fiche
{
    const char *code;
    const char *nom;
    const char *ville = "";
    const char *famille = "";
    const char *compte = "";
};

// Saves a client built from a Fiche and returns the Id it has after Sauvegarder, which
// suppressionCochees uses to attach an invoice.
qint64 enregistrer(const Fiche &f)
{
    TClient c;
    c.Data.CodeClient = QString::fromUtf8(f.code);
    c.Data.Nom = QString::fromUtf8(f.nom);
    c.Data.Ville = QString::fromUtf8(f.ville);
    c.Data.Famille = QString::fromUtf8(f.famille);
    c.Data.CompteComptable = QString::fromUtf8(f.compte);
    // Every seeded client gets the same postal code and phone; affichage checks the phone in the
    // grid.
    c.Data.CodePostal = QStringLiteral("49000");
    c.Data.Telephone = QStringLiteral("02 41 00 00 00");
    c.Data.REF_ModeReglement = -1;
    c.Sauvegarder();
    return c.Data.Id;
}

// Called before any mouse or key simulation that needs an active window; the wait makes the check
// fail if activation never happens.
void afficher(QWidget &w)
{
    w.show();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
}

// Codes of the rows shown, top to bottom.
QStringList codesAffiches(const TGrille &g, int colonneCode)
{
    QStringList codes;
    // Rows come in displayed order but are read from the model, so the result reflects both the
    // sort and the current search filter.
    for (const int l : g.proxy().lignesEnOrdre())
        codes << g.modele().texte(l, colonneCode);
    return codes;
}

// Header labels of every model column, used to check column order and titles.
QStringList entetes(const TGrille &g)
{
    QStringList t;
    for (int c = 0; c < g.modele().columnCount(); ++c)
        t << g.modele().headerData(c, Qt::Horizontal).toString();
    return t;
}

// Counts straight from the Client table, so deletions are checked in the database and not only in
// the grid.
int nombreClients()
{
    return DataMod().ValeurUnique(ClauseSQL("Select count(*) from Client")).toInt();
}

// Closes the modal window it was made on if a failed check left it open.
class GardeModale
{
public:
    // Built inside the timer lambda while the dialog runs, so it captures that dialog; it stays
    // null if the modal widget is not a QDialog, and then the guard does nothing.
    GardeModale() : m_dialogue(qobject_cast<QDialog *>(QApplication::activeModalWidget())) {}
    ~GardeModale()
    {
        if (m_dialogue && m_dialogue->isVisible())
            m_dialogue->reject();
    }

private:
    // QPointer becomes null if the dialog is destroyed first, so the destructor never touches a
    // deleted object.
    QPointer<QDialog> m_dialogue;
};

// Empty when the detail pane holds no client, as in the new-client state.
QString codeAffiche(const L &liste)
{
    return liste.Fiche->Client() ? liste.Fiche->Client()->Data.CodeClient : QString();
}

} // namespace

class TstFicheSaisieListeClient : public QObject
{
    Q_OBJECT

private slots:
    // French locale so displayed texts and numbers match the French strings expected below; test
    // mode redirects standard locations to test-only directories.
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        QStandardPaths::setTestModeEnabled(true);
    }
    // Starts each test without saved display settings, so widths saved by largeursMemorisees never
    // change another test's grid.
    void init() { QFile::remove(CheminParamAffichage()); }
    void cleanupTestCase() { QFile::remove(CheminParamAffichage()); }

    // Clients are inserted out of code order; the grid must still list them by code, make row 0
    // current and show that client in the pane.
    void affichage()
    {
        DossierCompletDeTest dossier;
        QVERIFY(dossier.valide());
        MessagesDeTest m;
        enregistrer({"C00003", "Zoé Durand"});
        enregistrer({"C00001", "Alpha Bâtiment"});
        enregistrer({"C00002", "Élise Martin"});
        L liste;
        liste.Charger();
        afficher(liste);
        QCOMPARE(liste.windowTitle(), QStringLiteral("Liste des clients (3)"));
        QCOMPARE(entetes(*liste.Grille),
                 (QStringList{"Sel", "Code", "Nom", "Code postal", "Ville", "Téléphone", "Famille"}));
        QCOMPARE(codesAffiches(*liste.Grille, L::ColCode), (QStringList{"C00001", "C00002", "C00003"}));
        QCOMPARE(liste.Grille->modele().texte(1, L::ColNom), QStringLiteral("Élise Martin"));
        QCOMPARE(liste.Grille->modele().texte(1, L::ColTelephone), QStringLiteral("02 41 00 00 00"));
        QCOMPARE(liste.Grille->ligneCourante(), 0);
        QCOMPARE(codeAffiche(liste), QStringLiteral("C00001"));
        QCOMPARE(liste.Fiche->LibelleTitre->text(), QStringLiteral("Détail du client C00001"));

        // The pane's own buttons move the selection.
        QTest::mouseClick(liste.Fiche->BoutonSuivant, Qt::LeftButton);
        QCOMPARE(codeAffiche(liste), QStringLiteral("C00002"));
        QTest::mouseClick(liste.Fiche->BoutonPrecedent, Qt::LeftButton);
        QCOMPARE(codeAffiche(liste), QStringLiteral("C00001"));

        // "Détail" hides and shows the pane, narrowing and widening the window.
        QCOMPARE(liste.BoutonDetail->text(), QStringLiteral("Détail <<"));
        // Width with the pane shown; hiding must shrink it and showing again must restore exactly
        // this value, and QTRY allows the resize to happen after the click.
        const int large = liste.width();
        QTest::mouseClick(liste.BoutonDetail, Qt::LeftButton);
        QVERIFY(!liste.DetailVisible());
        QCOMPARE(liste.BoutonDetail->text(), QStringLiteral("Détail >>"));
        QTRY_VERIFY(liste.width() < large);
        QTest::mouseClick(liste.BoutonDetail, Qt::LeftButton);
        QVERIFY(liste.DetailVisible());
        QTRY_COMPARE(liste.width(), large);

        // Import/export waits for its window; the grid's export is there.
        QVERIFY(!liste.ActionImporterExporter->isEnabled());
        QVERIFY(liste.ActionExporter->isEnabled());
    }

    // Matching ignores case and accents in both directions: "EVREUX" finds ÉVREUX, "batiment"
    // finds Bâtiment, "zoé" finds Zoé. City and code are searched as well as the name, and "zzz"
    // leaves an empty grid.
    void recherche_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("vide") << "" << QStringList{"C00001", "C00002", "C00003"};
        QTest::newRow("début de nom") << "eli" << QStringList{"C00002"};
        QTest::newRow("ville sans accent") << "EVREUX" << QStringList{"C00002"};
        QTest::newRow("accent dans la liste") << "batiment" << QStringList{"C00001"};
        QTest::newRow("accent tapé") << "zoé" << QStringList{"C00003"};
        QTest::newRow("code") << "c0000" << QStringList{"C00001", "C00002", "C00003"};
        QTest::newRow("rien") << "zzz" << QStringList{};
    }

    // With only three rows the search is not deferred, so inserting text filters immediately
    // without GO, and clearing it brings every row back.
    void recherche()
    {
        QFETCH(QString, texte);
        QFETCH(QStringList, codes);
        DossierCompletDeTest dossier;
        QVERIFY(dossier.valide());
        MessagesDeTest m;
        enregistrer({"C00001", "Alpha Bâtiment", "PARIS"});
        enregistrer({"C00002", "Élise Martin", "ÉVREUX"});
        enregistrer({"C00003", "Zoé Durand", "LYON"});
        L liste;
        liste.Charger();
        QVERIFY(!liste.Recherche->Differe());
        liste.Recherche->Texte->insert(texte); // filtered at once
        QCOMPARE(codesAffiches(*liste.Grille, L::ColCode), codes);
        liste.Recherche->Texte->clear();
        QCOMPARE(codesAffiches(*liste.Grille, L::ColCode).size(), 3);
    }

    // From 500 rows the search waits for "GO", Enter or leaving the box.
    void rechercheDifferee()
    {
        DossierCompletDeTest dossier;
        QVERIFY(dossier.valide());
        MessagesDeTest m;
        // Generates 500 clients C00001 to C00500 named "Client 1" to "Client 500" in one
        // statement, enough to switch the search into deferred mode.
        DataMod().ExecuterDirect(ClauseSQL(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500) "
            "INSERT INTO Client (CodeClient, Nom) SELECT printf('C%05d', i), 'Client ' || i FROM n"));
        L liste;
        liste.Charger();
        QCOMPARE(liste.windowTitle(), QStringLiteral("Liste des clients (500)"));
        QVERIFY(liste.Recherche->Differe());
        QCOMPARE(liste.Recherche->BoutonGO->text(), QStringLiteral("GO"));
        QVERIFY(liste.Recherche->BoutonGO->font().bold());
        // Typing alone does not filter: all 500 rows are still there until GO is clicked.
        QTest::keyClicks(liste.Recherche->Texte, QStringLiteral("Client 250"));
        QCOMPARE(liste.Grille->proxy().lignesEnOrdre().size(), 500);
        QTest::mouseClick(liste.Recherche->BoutonGO, Qt::LeftButton);
        QCOMPARE(codesAffiches(*liste.Grille, L::ColCode), QStringList{"C00250"});
        // Removing two characters leaves "Client 2" in the box, yet the single-row result stays
        // until Return applies the new text.
        QTest::keyClick(liste.Recherche->Texte, Qt::Key_Backspace);
        QTest::keyClick(liste.Recherche->Texte, Qt::Key_Backspace);
        QCOMPARE(liste.Grille->proxy().lignesEnOrdre().size(), 1);
        QTest::keyClick(liste.Recherche->Texte, Qt::Key_Return);
        QCOMPARE(liste.Grille->proxy().lignesEnOrdre().size(), 111); // "Client 2", 20 to 29 and 200 to 299
    }

    // Three checked clients of which one has an invoice: two go, one warning names the third.
    void suppressionCochees()
    {
        DossierCompletDeTest dossier;
        QVERIFY(dossier.valide());
        MessagesDeTest m;
        enregistrer({"C00001", "Alpha"});
        const qint64 bravo = enregistrer({"C00002", "Bravo"});
        enregistrer({"C00003", "Charlie"});
        enregistrer({"C00004", "Delta"});
        // An invoice referencing Bravo is what makes its deletion refused.
        DataMod().ExecuterDirect(ClauseSQL(QStringLiteral("INSERT INTO Facture (REF_Client, TypeFacture) VALUES (?, 2)"),
                                           {bravo}));
        L liste;
        liste.Charger();
        afficher(liste);
        // Rows 0 to 2 are checked while row 3 is selected; checked rows win, so the question
        // counts 3 clients and Delta, the selected one, survives.
        liste.Grille->cocherLignes(L::ColSel, {0, 1, 2});
        SelectionnerLigne(*liste.Grille, 3);
        m->attendre(mrOui, QStringLiteral("Etes-vous sûr de vouloir supprimer les 3 clients sélectionnés ?"));
        m->attendre(mrOk, QStringLiteral("Suppression impossible.\r\n\r\nLe client Bravo possède une ou plusieurs"));
        QTest::mouseClick(liste.BoutonSupprimer, Qt::LeftButton);
        m.verifierConsommes();
        QCOMPARE(m->affichees().size(), 2);
        QCOMPARE(m->affichees()[0].titre, QStringLiteral("Suppression"));
        QCOMPARE(m->affichees()[0].boutons, BoutonsMessage::OuiNonAnnuler);
        // Alpha and Charlie are gone, Bravo stays because of its invoice, and the title count
        // drops to 2.
        QCOMPARE(codesAffiches(*liste.Grille, L::ColCode), (QStringList{"C00002", "C00004"}));
        QCOMPARE(liste.windowTitle(), QStringLiteral("Liste des clients (2)"));
        QCOMPARE(nombreClients(), 2);
        QCOMPARE(codeAffiche(liste), QStringLiteral("C00004")); // the selected row
    }

    // The pop-up's ticks act on the rows the search shows.
    void cocherEtSupprimer()
    {
        DossierCompletDeTest dossier;
        QVERIFY(dossier.valide());
        MessagesDeTest m;
        enregistrer({"C00001", "Alpha", "PARIS"});
        enregistrer({"C00002", "Bravo", "LYON"});
        enregistrer({"C00003", "Charlie", "PARIS"});
        enregistrer({"C00004", "Delta", "NANTES"});
        L liste;
        liste.Charger();
        afficher(liste);
        // The search "paris" leaves Alpha and Charlie visible, so Cocher tout ticks only those
        // two.
        liste.Recherche->Texte->insert(QStringLiteral("paris"));
        liste.ActionCocherTout->trigger();
        liste.Recherche->Texte->clear();
        // Ticks survive clearing the search: rows 0 and 2 are still checked once all four rows are
        // back.
        QCOMPARE(liste.Grille->proxy().lignesCochees(L::ColSel), (QList<int>{0, 2}));
        // Inverting with no search active flips every row, leaving Bravo and Delta checked for
        // deletion.
        liste.ActionInverser->trigger();
        QCOMPARE(liste.Grille->proxy().lignesCochees(L::ColSel), (QList<int>{1, 3}));
        m->attendre(mrOui, QStringLiteral("Etes-vous sûr de vouloir supprimer les 2 clients sélectionnés ?"));
        QTest::mouseClick(liste.BoutonSupprimer, Qt::LeftButton);
        m.verifierConsommes();
        QCOMPARE(codesAffiches(*liste.Grille, L::ColCode), (QStringList{"C00001", "C00003"}));
        QCOMPARE(nombreClients(), 2);
        // Cocher tout then Décocher tout must leave no checked row.
        liste.ActionCocherTout->trigger();
        liste.ActionDecocherTout->trigger();
        QVERIFY(liste.Grille->proxy().lignesCochees(L::ColSel).isEmpty());
    }

    // Only Oui deletes; Non and Annuler both leave all three clients in place.
    void suppressionSelection_data()
    {
        QTest::addColumn<int>("reponse");
        QTest::addColumn<QStringList>("restants");
        QTest::newRow("Oui") << int(mrOui) << QStringList{"C00001", "C00003"};
        QTest::newRow("Non") << int(mrNon) << QStringList{"C00001", "C00002", "C00003"};
        QTest::newRow("Annuler") << int(mrAnnuler) << QStringList{"C00001", "C00002", "C00003"};
    }

    // Nothing checked: the Delete key acts on the selected row.
    void suppressionSelection()
    {
        QFETCH(int, reponse);
        QFETCH(QStringList, restants);
        DossierCompletDeTest dossier;
        QVERIFY(dossier.valide());
        MessagesDeTest m;
        enregistrer({"C00001", "Alpha"});
        enregistrer({"C00002", "Bravo"});
        enregistrer({"C00003", "Charlie"});
        L liste;
        liste.Charger();
        afficher(liste);
        SelectionnerLigne(*liste.Grille, 1);
        QCOMPARE(codeAffiche(liste), QStringLiteral("C00002"));
        m->attendre(reponse, QStringLiteral("Etes-vous sûr de vouloir supprimer le client sélectionné ?"));
        // Delete is sent to the grid view with no row checked, so the question speaks of the
        // single selected client.
        QTest::keyClick(&liste.Grille->vue(), Qt::Key_Delete);
        m.verifierConsommes();
        QCOMPARE(codesAffiches(*liste.Grille, L::ColCode), restants);
        QCOMPARE(nombreClients(), restants.size());
        // The pane never points at a deleted client.
        QVERIFY(restants.contains(codeAffiche(liste)));
        // The pane's client must be the one on the grid's current row after the answer, whatever
        // it was.
        QCOMPARE(codeAffiche(liste), liste.Grille->modele().texte(liste.Grille->ligneCourante(), L::ColCode));
    }

    void dupliquer()
    {
        DossierCompletDeTest dossier;
        QVERIFY(dossier.valide());
        MessagesDeTest m;
        TClient source;
        // Initialiser on an empty dossier proposes C00001 as the code.
        source.Initialiser();
        QCOMPARE(source.Data.CodeClient, QStringLiteral("C00001"));
        source.Data.Nom = QStringLiteral("Alpha");
        source.Data.Famille = QStringLiteral("Grossistes");
        source.Data.RIB = QStringLiteral("30003-01234-00012345678-54");
        source.Data.SepaIdentifiant = QStringLiteral("RUM-1");
        source.Data.SepaRefPremierBordereau = 4;
        source.Data.CompteComptable = QStringLiteral("411ALPHA");
        source.Sauvegarder();
        // Takes C00002 by hand, so duplication must skip it and give the copy C00003.
        enregistrer({"C00002", "Pris à la main"}); // the next code is taken

        L liste;
        liste.Charger();
        QTest::mouseClick(liste.BoutonDupliquer, Qt::LeftButton);
        QCOMPARE(liste.windowTitle(), QStringLiteral("Liste des clients (3)"));
        QCOMPARE(codesAffiches(*liste.Grille, L::ColCode), (QStringList{"C00001", "C00002", "C00003"}));
        // The copy becomes the current row (2) and the pane shows it; the company's last client
        // number advances to C00003.
        QCOMPARE(liste.Grille->ligneCourante(), 2);
        QCOMPARE(codeAffiche(liste), QStringLiteral("C00003"));
        QCOMPARE(Entreprise().Data.DernierNumClient, QStringLiteral("C00003"));
        const auto copie = RecupererClient(QStringLiteral("C00003"));
        QVERIFY(copie);
        // A new Id but the same name, family, RIB, SEPA fields and account code as the source.
        QVERIFY(copie->Data.Id != source.Data.Id);
        QCOMPARE(copie->Data.Nom, QStringLiteral("Alpha"));
        QCOMPARE(copie->Data.Famille, QStringLiteral("Grossistes"));
        QCOMPARE(copie->Data.RIB, source.Data.RIB);
        QCOMPARE(copie->Data.SepaIdentifiant, QStringLiteral("RUM-1"));
        QCOMPARE(copie->Data.SepaRefPremierBordereau, 4);
        QCOMPARE(copie->Data.CompteComptable, QStringLiteral("411ALPHA"));
    }

    // Oui saves the edit and moves to Bravo, Non drops it and moves, Annuler stays on Alpha with
    // the edit still pending.
    void changementDeLigne_data()
    {
        QTest::addColumn<int>("reponse");
        QTest::addColumn<QString>("nomEnregistre");
        QTest::addColumn<QString>("codeAttendu");
        QTest::newRow("Oui enregistre") << int(mrOui) << "Alpha corrige" << "C00002";
        QTest::newRow("Non abandonne") << int(mrNon) << "Alpha" << "C00002";
        QTest::newRow("Annuler reste") << int(mrAnnuler) << "Alpha" << "C00001";
    }

    void changementDeLigne()
    {
        QFETCH(int, reponse);
        QFETCH(QString, nomEnregistre);
        QFETCH(QString, codeAttendu);
        DossierCompletDeTest dossier;
        QVERIFY(dossier.valide());
        MessagesDeTest m;
        enregistrer({"C00001", "Alpha", "", "", "411ALPHA"});
        enregistrer({"C00002", "Bravo", "", "", "411BRAVO"});
        L liste;
        liste.Charger();
        afficher(liste);
        // Puts the cursor at the end of the name so the typed text is appended, giving "Alpha
        // corrige".
        liste.Fiche->Nom->end(false);
        QTest::keyClicks(liste.Fiche->Nom, QStringLiteral(" corrige"));
        m->attendre(reponse, QStringLiteral("Le client a été modifié !\r\n\r\nVoulez-vous enregistrer les modifications ?"));
        // Clicks the centre of row 1's name cell in the viewport, the way a user changes row.
        const QRect r = liste.Grille->vue().visualRect(liste.Grille->indexVue(1, L::ColNom));
        QTest::mouseClick(liste.Grille->vue().viewport(), Qt::LeftButton, {}, r.center());
        // Lets pending events run before the checks.
        QCoreApplication::processEvents();
        m.verifierConsommes();
        QCOMPARE(m->affichees()[0].titre, QStringLiteral("Enregistrement"));
        QCOMPARE(RecupererClient(QStringLiteral("C00001"))->Data.Nom, nomEnregistre);
        // The grid's row 0 shows the stored name, so it changes only when the answer is Oui.
        QCOMPARE(liste.Grille->modele().texte(0, L::ColNom), nomEnregistre);
        QCOMPARE(codeAffiche(liste), codeAttendu);
        QCOMPARE(liste.Grille->modele().texte(liste.Grille->ligneCourante(), L::ColCode), codeAttendu);
        // After Annuler the selection goes back to row 0 and the pane keeps the edited text and
        // its modified state.
        if (reponse == mrAnnuler) {
            QCOMPARE(liste.Grille->lignesSelectionnees(), QList<int>{0});
            QVERIFY(liste.Fiche->Modifie());
            QCOMPARE(liste.Fiche->Nom->text(), QStringLiteral("Alpha corrige"));
        } else {
            QVERIFY(!liste.Fiche->Modifie());
        }
    }

    // Closing keeps the window open when the pane's changes are kept.
    void fermetureAvecModifications()
    {
        DossierCompletDeTest dossier;
        QVERIFY(dossier.valide());
        MessagesDeTest m;
        enregistrer({"C00001", "Alpha", "", "", "411ALPHA"});
        L liste;
        liste.Charger();
        afficher(liste);
        // With no change, Fermer hides the window without any question.
        QTest::mouseClick(liste.BoutonFermer, Qt::LeftButton);
        QVERIFY(!liste.isVisible());
        afficher(liste);
        liste.Fiche->Nom->end(false);
        QTest::keyClicks(liste.Fiche->Nom, QStringLiteral(" corrige"));
        // Annuler keeps the window visible with the change unsaved; the next Oui saves it and
        // closes.
        m->attendre(mrAnnuler, QStringLiteral("Le client a été modifié !"));
        QTest::mouseClick(liste.BoutonFermer, Qt::LeftButton);
        QVERIFY(liste.isVisible());
        m->attendre(mrOui, QStringLiteral("Le client a été modifié !"));
        QTest::mouseClick(liste.BoutonFermer, Qt::LeftButton);
        QVERIFY(!liste.isVisible());
        m.verifierConsommes();
        QCOMPARE(RecupererClient(QStringLiteral("C00001"))->Data.Nom, QStringLiteral("Alpha corrige"));
    }

    // Insert on the list opens the new-client window; the client joins the list.
    void nouveauParInsertion()
    {
        DossierCompletDeTest dossier;
        QVERIFY(dossier.valide());
        MessagesDeTest m;
        enregistrer({"C00001", "Alpha"});
        // Makes C00001 the last number used, so the new-client window must propose C00002.
        Entreprise().Data.DernierNumClient = QStringLiteral("C00001");
        L liste;
        liste.Charger();
        afficher(liste);
        bool vu = false;
        // Runs inside the modal loop opened by the Insert key; keyClick returns only after this
        // lambda validates and the window closes, so vu is checked afterwards.
        QTimer::singleShot(0, [&] {
            GardeModale garde;
            QWidget *dialogue = QApplication::activeModalWidget();
            QVERIFY(dialogue);
            auto *f = dialogue->findChild<TFicheSaisieClient *>();
            QVERIFY(f);
            vu = true;
            QCOMPARE(f->CodeClient->text(), QStringLiteral("C00002"));
            QTest::keyClicks(f->Nom, QStringLiteral("Nouveau venu"));
            QTest::mouseClick(f->BoutonValider, Qt::LeftButton);
        });
        liste.Grille->vue().setFocus();
        QTest::keyClick(&liste.Grille->vue(), Qt::Key_Insert);
        QVERIFY(vu);
        // The new client joins the list as row 1, becomes current, and the pane shows its name.
        QCOMPARE(liste.windowTitle(), QStringLiteral("Liste des clients (2)"));
        QCOMPARE(codesAffiches(*liste.Grille, L::ColCode), (QStringList{"C00001", "C00002"}));
        QCOMPARE(liste.Grille->ligneCourante(), 1);
        QCOMPARE(codeAffiche(liste), QStringLiteral("C00002"));
        QCOMPARE(liste.Fiche->Nom->text(), QStringLiteral("Nouveau venu"));
        QCOMPARE(nombreClients(), 2);
    }

    // An empty dossier: the pane offers a new client, which joins the list once created.
    void creationDansLePanneau()
    {
        DossierCompletDeTest dossier;
        QVERIFY(dossier.valide());
        MessagesDeTest m;
        L liste;
        liste.Charger();
        // With no clients, the pane starts in creation mode, titled "Nouveau client" with a
        // "Créer" button.
        QCOMPARE(liste.windowTitle(), QStringLiteral("Liste des clients (0)"));
        QCOMPARE(liste.Fiche->LibelleTitre->text(), QStringLiteral("Nouveau client"));
        QCOMPARE(liste.Fiche->BoutonValider->text(), QStringLiteral("Créer"));
        QTest::keyClicks(liste.Fiche->Nom, QStringLiteral("Premier"));
        QTest::mouseClick(liste.Fiche->BoutonValider, Qt::LeftButton);
        QCOMPARE(liste.windowTitle(), QStringLiteral("Liste des clients (1)"));
        QCOMPARE(codesAffiches(*liste.Grille, L::ColCode), QStringList{"C00001"});
        // Compares the two client pointers, so after creation the pane must hold the list's own
        // client for row 0.
        QCOMPARE(liste.Fiche->Client(), liste.ClientLigne(0));
        QCOMPARE(liste.Fiche->LibelleTitre->text(), QStringLiteral("Détail du client C00001"));
        QCOMPARE(nombreClients(), 1);
    }

    void renommerFamille()
    {
        DossierCompletDeTest dossier;
        QVERIFY(dossier.valide());
        MessagesDeTest m;
        enregistrer({"C00001", "Alpha", "", "Grossistes"});
        enregistrer({"C00002", "Bravo", "", "Détaillants"});
        enregistrer({"C00003", "Charlie", "", "Grossistes"});
        L liste;
        liste.Charger();
        bool vu = false;
        // Drives the rename dialog opened by the action below; trigger returns only once the
        // dialog is closed.
        QTimer::singleShot(0, [&] {
            GardeModale garde;
            auto *f = qobject_cast<TFicheDetailFamille *>(QApplication::activeModalWidget());
            QVERIFY(f);
            vu = true;
            QCOMPARE(f->windowTitle(), QStringLiteral("Renommer une famille"));
            // Two entries for three clients: the dialog lists each family once.
            QCOMPARE(f->ListeFamilles->count(), 2);
            QVERIFY(!f->BoutonValider->isEnabled()); // a family must be chosen first
            f->ListeFamilles->setCurrentItem(f->ListeFamilles->findItems(QStringLiteral("Grossistes"), Qt::MatchExactly)[0]);
            QVERIFY(f->BoutonValider->isEnabled());
            // Choosing a family fills the new name with the old one; selectAll then insert
            // replaces it.
            QCOMPARE(f->NouveauNom->text(), QStringLiteral("Grossistes"));
            f->NouveauNom->selectAll();
            f->NouveauNom->insert(QStringLiteral("Négociants"));
            QTest::mouseClick(f->BoutonValider, Qt::LeftButton);
        });
        liste.ActionRenommerFamille->trigger();
        QVERIFY(vu);
        // Both Grossistes clients are renamed, Détaillants is untouched, the grid row for Charlie
        // is updated and the old name leaves the family list.
        QCOMPARE(RecupererClient(QStringLiteral("C00001"))->Data.Famille, QStringLiteral("Négociants"));
        QCOMPARE(RecupererClient(QStringLiteral("C00002"))->Data.Famille, QStringLiteral("Détaillants"));
        QCOMPARE(RecupererClient(QStringLiteral("C00003"))->Data.Famille, QStringLiteral("Négociants"));
        QCOMPARE(liste.Grille->modele().texte(2, L::ColFamille), QStringLiteral("Négociants"));
        QVERIFY(!DataMod().RecupererListeFamilleClient().contains(QStringLiteral("Grossistes")));
    }

    // Accounts are cut to the chosen length: at 6, 411DUPONT1 and 411DUPRE22 both give 411DUP, so
    // a question is asked and Non leaves every account unchanged. At 8 the results stay distinct
    // and at 15 nothing is cut, so no question is registered.
    void longueurComptes_data()
    {
        QTest::addColumn<QString>("longueur");
        QTest::addColumn<int>("reponse"); // 0: no question expected
        QTest::addColumn<QStringList>("comptes");
        QTest::newRow("doublons, Non") << "6" << int(mrNon) << QStringList{"411DUPONT1", "411DUPRE22", "411MARTIN"};
        QTest::newRow("doublons, Oui") << "6" << int(mrOui) << QStringList{"411DUP", "411DUP", "411MAR"};
        QTest::newRow("sans doublon") << "8" << 0 << QStringList{"411DUPON", "411DUPRE", "411MARTI"};
        QTest::newRow("plus long que les comptes") << "15" << 0 << QStringList{"411DUPONT1", "411DUPRE22", "411MARTIN"};
    }

    void longueurComptes()
    {
        QFETCH(QString, longueur);
        QFETCH(int, reponse);
        QFETCH(QStringList, comptes);
        DossierCompletDeTest dossier;
        QVERIFY(dossier.valide());
        MessagesDeTest m;
        enregistrer({"C00001", "Dupont 1", "", "", "411DUPONT1"});
        enregistrer({"C00002", "Dupré", "", "", "411DUPRE22"});
        enregistrer({"C00003", "Martin", "", "", "411MARTIN"});
        // With reponse 0 no message is registered, so the title and icon loop below checks
        // nothing.
        if (reponse != 0)
            m->attendre(reponse, QStringLiteral("Attention la modification de masse entrainera le doublon de poste "
                                                "comptable sur 2 clients, êtes-vous certain de vouloir continuer ?"));
        // Set before loading so the dialog's length list opens on this value.
        Entreprise().Data.LongeurMaxPosteComptableClient = 10;
        L liste;
        liste.Charger();
        bool vu = false;
        QTimer::singleShot(0, [&] {
            GardeModale garde;
            auto *f = qobject_cast<TFicheLongueurComptesClients *>(QApplication::activeModalWidget());
            QVERIFY(f);
            vu = true;
            QCOMPARE(f->windowTitle(), QStringLiteral("Modification des comptes clients"));
            QCOMPARE(f->Longueur->currentText(), QStringLiteral("10")); // the company's setting
            QStringList offertes;
            for (int i = 0; i < f->Longueur->count(); ++i)
                offertes << f->Longueur->itemText(i);
            QCOMPARE(offertes, (QStringList{"6", "8", "10", "11", "12", "14", "15"}));
            f->Longueur->setCurrentIndex(f->Longueur->findText(longueur));
            QTest::mouseClick(f->BoutonValider, Qt::LeftButton);
        });
        liste.ActionLongueurComptes->trigger();
        QVERIFY(vu);
        m.verifierConsommes();
        for (const BoiteMessage &b : m->affichees()) {
            QCOMPARE(b.titre, QStringLiteral("Doublon sur les comptes clients"));
            QCOMPARE(b.icone, IconeMessage::Avertissement);
        }
        QStringList lus;
        for (const auto &c : RecupererClients())
            lus << c->Data.CompteComptable;
        QCOMPARE(lus, comptes);
        // The list's own client objects must carry the new accounts, not only the database.
        QCOMPARE(liste.ClientLigne(0)->Data.CompteComptable, comptes[0]); // reloaded
        // Choosing a length in the dialog leaves the company's maximum at 10.
        QCOMPARE(Entreprise().Data.LongeurMaxPosteComptableClient, 10);
    }

    void largeursMemorisees()
    {
        DossierCompletDeTest dossier;
        QVERIFY(dossier.valide());
        MessagesDeTest m;
        QList<int> dessin;
        {
            L liste;
            liste.Charger();
            // Widths as designed, before any user change, kept for comparison after the reset.
            dessin = liste.Grille->largeursActuelles();
            liste.Grille->vue().horizontalHeader()->resizeSection(L::ColNom, 260);
            // Waits until the new width of the Nom column is saved under the "TableauClient" key.
            QTRY_COMPARE(LireLargeursColonnes(QStringLiteral("TableauClient")).value(L::ColNom), 260);
        }
        {
            L liste;
            // A new list picks up the saved 260 at construction, before Charger.
            QCOMPARE(liste.Grille->largeursActuelles().value(L::ColNom), 260);
            liste.Grille->actionReinitialiserLargeurs().trigger();
            // Resetting restores the designed widths and also saves them.
            QCOMPARE(liste.Grille->largeursActuelles(), dessin);
            QCOMPARE(LireLargeursColonnes(QStringLiteral("TableauClient")), dessin);
        }
        {
            TFicheSaisieListeClientSimple choix;
            // Resizing in the simple selection grid must not reach the settings file, checked
            // right after that window is destroyed.
            choix.Grille->vue().horizontalHeader()->resizeSection(TFicheSaisieListeClientSimple::ColNom, 333);
        }
        QFile f(CheminParamAffichage());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(!f.readAll().contains("333"));
    }

    void selectionClient_data()
    {
        QTest::addColumn<QString>("geste");
        // The gesture names below are matched in the lambda; any other value clicks Annuler.
        QTest::addColumn<QString>("attendu"); // empty: nothing returned
        QTest::newRow("bouton") << "bouton" << "C00002";
        QTest::newRow("double clic") << "double clic" << "C00002";
        QTest::newRow("Entrée") << "entree" << "C00002";
        QTest::newRow("après recherche") << "recherche" << "C00003";
        QTest::newRow("Annuler") << "annuler" << "";
    }

    void selectionClient()
    {
        QFETCH(QString, geste);
        QFETCH(QString, attendu);
        DossierCompletDeTest dossier;
        QVERIFY(dossier.valide());
        MessagesDeTest m;
        enregistrer({"C00001", "Alpha", "PARIS"});
        enregistrer({"C00002", "Bravo", "NANTES"});
        enregistrer({"C00003", "Charlie", "LYON"});
        bool vu = false;
        // Drives the modal opened by SelectionnerClient, which returns only after the lambda has
        // selected or cancelled.
        QTimer::singleShot(0, [&] {
            GardeModale garde;
            auto *f = qobject_cast<TFicheSaisieListeClientSimple *>(QApplication::activeModalWidget());
            QVERIFY(f);
            vu = true;
            QCOMPARE(f->windowTitle(), QStringLiteral("Selection d'un client"));
            QCOMPARE(entetes(*f->Grille), (QStringList{"Code", "Nom", "Code postal", "Ville"}));
            QCOMPARE(codesAffiches(*f->Grille, TFicheSaisieListeClientSimple::ColCode),
                     (QStringList{"C00001", "C00002", "C00003"}));
            TVueGrille &vue = f->Grille->vue();
            // Searching "lyon" leaves only Charlie, who is then selected and returned.
            if (geste == QStringLiteral("recherche")) {
                QTest::keyClicks(f->Recherche->Texte, QStringLiteral("lyon"));
                SelectionnerLigne(*f->Grille, 2);
                QTest::mouseClick(f->BoutonSelectionner, Qt::LeftButton);
                return;
            }
            SelectionnerLigne(*f->Grille, 1);
            if (geste == QStringLiteral("bouton")) {
                QTest::mouseClick(f->BoutonSelectionner, Qt::LeftButton);
            } else if (geste == QStringLiteral("double clic")) {
                const QRect r = vue.visualRect(f->Grille->indexVue(1, TFicheSaisieListeClientSimple::ColNom));
                QTest::mouseDClick(vue.viewport(), Qt::LeftButton, {}, r.center());
            } else if (geste == QStringLiteral("entree")) {
                vue.setFocus();
                QTest::keyClick(&vue, Qt::Key_Return);
            } else {
                QTest::mouseClick(f->BoutonAnnuler, Qt::LeftButton);
            }
        });
        // Null when the dialog is cancelled, which the empty expected code stands for.
        const std::unique_ptr<TClient> client = SelectionnerClient();
        QVERIFY(vu);
        QCOMPARE(client ? client->Data.CodeClient : QString(), attendu);
        // The returned client must be the stored record, not just one with the same code.
        if (client)
            QCOMPARE(client->Data.Id, RecupererClient(attendu)->Data.Id);
    }
};

// Builds the application object and runs every private slot as a test.
QTEST_MAIN(TstFicheSaisieListeClient)
#include "tst_fichesaisielisteclient.moc"
