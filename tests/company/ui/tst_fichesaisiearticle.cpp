/*
 * Drives the article entry form TFicheSaisieArticle through real key and mouse events, and checks
 * three things: what its fields show, when it counts as changed and what reaches the dossier. One
 * DossierCompletDeTest serves the whole class. init empties the Article and LIGNE_FACTURE tables
 * and writes back the company settings captured in initTestCase, so a setting a test changes
 * through Entreprise().Data does not leak into the next test. Some tests build the form directly
 * and call AfficherInfos and EnregistrerModif. Others go through AfficherFicheArticle, whose modal
 * loop is driven by a QTimer::singleShot(0) callback that runs once the dialog is open.
 */
#include "Fixtures.h"

#include "common/Nombres.h"
#include "common/RTF.h"
#include "company/Article.h"
#include "company/Entreprise.h"
#include "company/ListesReference.h"
#include "common/ui/EditeurTexteRiche.h"
#include "company/ui/FicheSaisieArticle.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>

namespace {

// Replaces a field's text as the user would, then leaves it with Tab.
void saisir(QLineEdit *champ, const QString &texte)
{
    // Focus settles only once the window is active, so the check is a QTRY that waits; selectAll
    // then makes the typed text replace the old text instead of adding to it.
    champ->setFocus();
    QTRY_VERIFY(champ->hasFocus());
    champ->selectAll();
    QTest::keyClicks(champ, texte);
    // Tab moves focus out of the field, and the checks that follow rely on this to set off the
    // form's recomputation; typing alone is not enough.
    QTest::keyClick(champ, Qt::Key_Tab);
}

// Shows the widget at a fixed size and waits until it is the active window, because the focus and
// key events sent by saisir need an active window. A QVERIFY failing here only returns from this
// helper; the failure is still recorded for the test.
void afficher(QWidget &w)
{
    w.resize(900, 650);
    w.show();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
}

// The article window of the running modal dialog.
TFicheSaisieArticle *ficheModale()
{
    // The active modal widget is the dialog opened by AfficherFicheArticle; the form is one of its
    // children, so it is found by type, and nullptr comes back when no modal dialog is running.
    QWidget *dialogue = QApplication::activeModalWidget();
    return dialogue ? dialogue->findChild<TFicheSaisieArticle *>() : nullptr;
}

// Looks up a VAT rate id by its code in ListeTVA; a code the list does not hold gives 0.
qint64 idTVA(const QString &code)
{
    for (const auto &t : ListeTVA())
        if (t->Data.Code == code)
            return t->Data.Id;
    return 0;
}

// A stored article at the default rate.
std::unique_ptr<TArticle> articleEnregistre(const QString &code, double prixHT)
{
    auto a = TArticle::Creer();
    a->Data.CodeArticle = code;
    a->Data.Libelle = QStringLiteral("Article ") + code;
    a->Data.PrixHT = Currency::fromDouble(prixHT);
    a->CalculerMontants();
    a->Sauvegarder();
    // Returns the copy read back from the dossier by Id, so a test starts from what is stored and
    // not from the object built here.
    return RecupererArticle(a->Data.Id);
}

} // namespace

// QTest runs the private slots in declaration order, with initTestCase first and cleanupTestCase
// last, and init before each one; each row of a _data slot runs its test once.
class TstFicheSaisieArticle : public QObject
{
    Q_OBJECT

private slots:
    // One dossier for every test: making one takes seconds. Each test starts from
    // its company as created, without articles or document lines.
    void initTestCase()
    {
        // French is the default locale so that prices are formatted with the decimal comma the
        // rows expect; localeParDefaut changes it for a while and puts it back.
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        // Test mode sends the QStandardPaths locations to test folders, so the dossier made below
        // does not land among the user's own files.
        QStandardPaths::setTestModeEnabled(true);
        m_dossier = std::make_unique<DossierCompletDeTest>();
        QVERIFY(m_dossier->valide());
        // Snapshot of the company settings as created; init writes it back before each test.
        m_entreprise = Entreprise().Data;
    }

    void init()
    {
        // Deleted straight in SQL, because articles and document lines left by one test would
        // change the proposed codes and the categories seen by the next.
        DataMod().ExecuterDirect("delete from Article");
        DataMod().ExecuterDirect("delete from LIGNE_FACTURE");
        // Writing the snapshot back undoes settings such as GestionMarge, TypeMarge or
        // DernierNumArticle that tests change in memory.
        Entreprise().Data = m_entreprise;
        Entreprise().Sauvegarder();
        // The family and unit lists are fetched again, so a family typed in creation, such as
        // Menuiserie, does not stay in the shared lists.
        DataMod().RecupererListeFamilleArticle(true);
        DataMod().RecupererListeUnite(true);
    }

    // Releases the dossier once every test has run.
    void cleanupTestCase() { m_dossier.reset(); }

    // The sale prices follow one another as they are typed and left.
    void prixHTetTTC_data()
    {
        // fixerTTC clicks ForcerTTC before typing, champ chooses which price box receives saisie,
        // and gras is the expected bold state of the HT box.
        QTest::addColumn<bool>("fixerTTC");
        QTest::addColumn<QString>("champ");
        QTest::addColumn<QString>("saisie");
        QTest::addColumn<QString>("ht");
        QTest::addColumn<QString>("ttc");
        QTest::addColumn<bool>("gras");
        // At the default 20 % rate, 10 HT gives 12,00 TTC, and 10,1234 HT keeps its four decimals
        // and gives 12,15 TTC (10,1234 × 1,2 = 12,14808). With TTC free, 12 TTC gives back 10,00
        // HT. With TTC fixed, 10 TTC gives 10 / 1,2 = 8,3333 HT. The HT box is expected bold in
        // exactly the two rows where it shows four decimals.
        QTest::newRow("HT vers TTC à 20 %") << false << "HT" << "10" << "10,00" << "12,00" << false;
        QTest::newRow("HT à quatre décimales") << false << "HT" << "10,1234" << "10,1234" << "12,15" << true;
        QTest::newRow("TTC non fixé : le HT puis le TTC suivent") << false << "TTC" << "12" << "10,00" << "12,00" << false;
        QTest::newRow("TTC fixé : HT arrondi à quatre décimales") << true << "TTC" << "10" << "8,3333" << "10,00" << true;
    }

    void prixHTetTTC()
    {
        QFETCH(bool, fixerTTC);
        QFETCH(QString, champ);
        QFETCH(QString, saisie);
        QFETCH(QString, ht);
        QFETCH(QString, ttc);
        QFETCH(bool, gras);
        MessagesDeTest m;
        // A stored article at a zero price, so the typed price is the only one the form has worked
        // from.
        auto article = articleEnregistre(QStringLiteral("A1"), 0);
        TFicheSaisieArticle fiche;
        afficher(fiche);
        fiche.AfficherInfos(article.get());
        // Displaying an article must not by itself count as a change.
        QVERIFY(!fiche.Modifie());
        if (fixerTTC)
            QTest::mouseClick(fiche.ForcerTTC, Qt::LeftButton);
        saisir(champ == QLatin1String("HT") ? fiche.PrixHT : fiche.PrixTTC, saisie);
        QCOMPARE(fiche.PrixHT->text(), ht);
        QCOMPARE(fiche.PrixTTC->text(), ttc);
        QCOMPARE(fiche.PrixHT->font().bold(), gras);
        // Any typed price marks the form as changed and enables Valider.
        QVERIFY(fiche.Modifie());
        QVERIFY(fiche.BoutonValider->isEnabled());
        // The article itself changes only when the entries are taken back.
        QCOMPARE(article->Data.PrixHT, Currency());
    }

    // Changing the rate recomputes the price including VAT, or the price excluding VAT when it is fixed.
    void changementDeTaux_data()
    {
        QTest::addColumn<bool>("fixerTTC");
        QTest::addColumn<QString>("ht");
        QTest::addColumn<QString>("ttc");
        // Under the default rate, 100 HT shows as 120,00 TTC, which the test checks first. After
        // switching to the reduced rate, a following TTC becomes 100 × 1,10 = 110,00. A fixed TTC
        // instead yields HT = 120 / 1,10 = 109,0909.
        QTest::newRow("TTC suit") << false << "100,00" << "110,00";
        QTest::newRow("TTC fixé") << true << "109,0909" << "120,00";
    }

    void changementDeTaux()
    {
        QFETCH(bool, fixerTTC);
        QFETCH(QString, ht);
        QFETCH(QString, ttc);
        MessagesDeTest m;
        auto article = articleEnregistre(QStringLiteral("A1"), 100);
        // ForcerTTC is set on the object before AfficherInfos, so the form takes it from the
        // article and not from a click.
        article->Data.ForcerTTC = fixerTTC;
        TFicheSaisieArticle fiche;
        // The form is never shown here: the rate is changed in code and nothing needs focus.
        fiche.AfficherInfos(article.get());
        QCOMPARE(fiche.PrixTTC->text(), QStringLiteral("120,00"));
        // Selecting the index of the rate's id makes the combo report a change, as a pick by the
        // user would.
        fiche.ListeTVA->setCurrentIndex(fiche.ListeTVA->findData(idTVA(QStringLiteral("Reduit 10%"))));
        QCOMPARE(fiche.PrixHT->text(), ht);
        QCOMPARE(fiche.PrixTTC->text(), ttc);
        QVERIFY(fiche.Modifie());
    }

    // Margins as a mark-up on cost (type 0) and as a coefficient (type 1).
    void marge_data()
    {
        // typeMarge goes into Entreprise().Data.TypeMarge; an empty vente or marge means that box
        // is left untyped.
        QTest::addColumn<int>("typeMarge");
        QTest::addColumn<QString>("achat");
        QTest::addColumn<QString>("vente");
        QTest::addColumn<QString>("marge");
        QTest::addColumn<QString>("htAttendu");
        QTest::addColumn<QString>("margeAttendue");
        // With type 0, (65 − 50) / 50 gives 30 %, a rate of 30 on 50 gives 65,00, and 12,5 % on 50
        // gives 56,25 with the % sign accepted. With type 1, 65 / 50 gives 1,30, and 50 × 1,8
        // gives 90,00 whether the decimal mark is a comma or a point. Also with type 1, 1,111 ×
        // 1,5 = 1,6665 is expected to show as 1,666. With a zero purchase price, a typed rate
        // leaves the sale price at 20,00.
        QTest::newRow("taux depuis les prix") << 0 << "50" << "65" << "" << "65,00" << "30,00%";
        QTest::newRow("prix depuis un taux") << 0 << "50" << "" << "30" << "65,00" << "30,00%";
        QTest::newRow("prix depuis un taux avec %") << 0 << "50" << "" << "12,5 %" << "56,25" << "12,50%";
        QTest::newRow("coefficient depuis les prix") << 1 << "50" << "65" << "" << "65,00" << "1,30";
        QTest::newRow("prix depuis un coefficient") << 1 << "50" << "" << "1,8" << "90,00" << "1,80";
        QTest::newRow("coefficient avec un point") << 1 << "50" << "" << "1.8" << "90,00" << "1,80";
        QTest::newRow("prix de vente à trois décimales") << 1 << "1,111" << "" << "1,5" << "1,666" << "1,50";
        QTest::newRow("achat nul : pas de prix proposé") << 0 << "0" << "20" << "30" << "20,00" << "30,00%";
    }

    void marge()
    {
        QFETCH(int, typeMarge);
        QFETCH(QString, achat);
        QFETCH(QString, vente);
        QFETCH(QString, marge);
        QFETCH(QString, htAttendu);
        QFETCH(QString, margeAttendue);
        MessagesDeTest m;
        Entreprise().Data.GestionMarge = true;
        Entreprise().Data.TypeMarge = typeMarge;
        // An article that exists only in memory; REF_TVA is set by hand because nothing else here
        // gives it a rate.
        TArticle article;
        article.Data.CodeArticle = QStringLiteral("A1");
        article.Data.REF_TVA = idTVA(QStringLiteral("Normal"));
        TFicheSaisieArticle fiche;
        afficher(fiche);
        fiche.AfficherInfos(&article);
        // The margin frame is visible because GestionMarge is set and the form is on screen.
        QVERIFY(fiche.CadreMarge->isVisible());
        QCOMPARE(fiche.LibelleMarge->text(), typeMarge == 0 ? QStringLiteral("Taux de marge") : QStringLiteral("Coefficient"));
        // The purchase price is typed first, so both later entries are computed against it.
        saisir(fiche.PrixAchat, achat);
        if (!vente.isEmpty())
            saisir(fiche.PrixHT, vente);
        if (!marge.isEmpty())
            saisir(fiche.Marge, marge);
        QCOMPARE(fiche.PrixHT->text(), htAttendu);
        QCOMPARE(fiche.Marge->text(), margeAttendue);
    }

    // Tabbing through the boxes without typing leaves every price as it is.
    void passerSansSaisir()
    {
        MessagesDeTest m;
        Entreprise().Data.GestionMarge = true;
        Entreprise().Data.TypeMarge = 1;
        // The article is saved at 66,67 HT, and PrixAchat is set afterwards in memory only; 66,67
        // / 50 = 1,3334, which shows as 1,33.
        auto article = articleEnregistre(QStringLiteral("A1"), 66.67);
        article->Data.PrixAchat = Currency::fromUnits(50);
        TFicheSaisieArticle fiche;
        afficher(fiche);
        fiche.AfficherInfos(article.get());
        QCOMPARE(fiche.Marge->text(), QStringLiteral("1,33"));
        // Each box gets focus and loses it without a keystroke; if leaving a box recomputed from
        // the rounded coefficient, HT would become 1,33 × 50 = 66,50.
        for (QLineEdit *champ : {fiche.PrixAchat, fiche.Marge, fiche.PrixHT, fiche.PrixTTC}) {
            champ->setFocus();
            QTRY_VERIFY(champ->hasFocus());
            QTest::keyClick(champ, Qt::Key_Tab);
        }
        QCOMPARE(fiche.PrixHT->text(), QStringLiteral("66,67"));
        // 66,67 × 1,2 = 80,004, which is kept to three decimals rather than rounded to 80,00.
        QCOMPARE(fiche.PrixTTC->text(), QStringLiteral("80,004"));
        // Passing through boxes without typing must not count as a change.
        QVERIFY(!fiche.Modifie());
    }

    void disposition_data()
    {
        QTest::addColumn<bool>("gestionMarge");
        QTest::addColumn<bool>("ecoTaxe");
        QTest::addColumn<bool>("assujetti");
        // Each flag is set on the company before the form is shown; the checks compare visibility
        // and enabled state with these flags.
        QTest::newRow("options absentes") << false << false << true;
        QTest::newRow("marge et éco-taxe") << true << true << true;
        QTest::newRow("non assujetti") << false << false << false;
    }

    void disposition()
    {
        QFETCH(bool, gestionMarge);
        QFETCH(bool, ecoTaxe);
        QFETCH(bool, assujetti);
        MessagesDeTest m;
        Entreprise().Data.GestionMarge = gestionMarge;
        Entreprise().Data.OptionEcoTaxe = ecoTaxe;
        Entreprise().Data.AssujettiTVA = assujetti;
        auto article = articleEnregistre(QStringLiteral("A1"), 10);
        TFicheSaisieArticle fiche;
        afficher(fiche);
        fiche.AfficherInfos(article.get());
        QCOMPARE(fiche.CadreMarge->isVisible(), gestionMarge);
        QCOMPARE(fiche.EcoTaxe->isVisible(), ecoTaxe);
        QCOMPARE(fiche.LibelleEcoTaxe->isVisible(), ecoTaxe);
        // Without VAT liability, the rate and TTC boxes are disabled while HT stays editable.
        QCOMPARE(fiche.ListeTVA->isEnabled(), assujetti);
        QCOMPARE(fiche.PrixTTC->isEnabled(), assujetti);
        QCOMPARE(fiche.LibellePrixTTC->isEnabled(), assujetti);
        QVERIFY(fiche.PrixHT->isEnabled());
    }

    // A new article through the modal window: proposed code and account, typed fields, saved.
    void creation_data()
    {
        QTest::addColumn<QString>("existant");
        QTest::addColumn<QString>("propose");
        QTest::addColumn<QString>("compteur");
        // With no stored article the proposal is A00001. When A00001 already exists and the
        // counter reads A00000, the form skips to A00002. In both rows the counter stores the code
        // that was used.
        QTest::newRow("code libre") << "" << "A00001" << "A00001";
        QTest::newRow("code suivant déjà pris") << "A00001" << "A00002" << "A00002";
    }

    void creation()
    {
        QFETCH(QString, existant);
        QFETCH(QString, propose);
        QFETCH(QString, compteur);
        MessagesDeTest m;
        if (!existant.isEmpty()) {
            // The returned article is dropped: only the stored row matters, because it occupies
            // the code.
            articleEnregistre(existant, 1);
            Entreprise().Data.DernierNumArticle = QStringLiteral("A00000");
        }
        Entreprise().Data.GestionMarge = true;
        Entreprise().Data.MargeDefaut = 25;
        Entreprise().Data.OptionEcoTaxe = true;
        auto article = TArticle::Creer();
        QVERIFY(article);
        bool vu = false;
        // Queued with zero delay, the callback runs inside the modal loop started by
        // AfficherFicheArticle, once the dialog is up. A QVERIFY failing inside it only leaves the
        // lambda, which is why vu is checked afterwards.
        QTimer::singleShot(0, [&] {
            TFicheSaisieArticle *f = ficheModale();
            QVERIFY(f);
            vu = true;
            QCOMPARE(QApplication::activeModalWidget()->windowTitle(), QStringLiteral("Nouvel article"));
            QCOMPARE(f->BoutonValider->text(), QStringLiteral("Créer"));
            QVERIFY(f->BoutonValider->isEnabled());
            QVERIFY(f->BoutonPrecedent->isHidden());
            QCOMPARE(f->CodeArticle->text(), propose);
            QCOMPARE(f->CompteComptable->currentText(), QStringLiteral("706000-Prestation de services"));
            QCOMPARE(f->Marge->text(), QStringLiteral("25,00%"));
            QCOMPARE(f->ListeTVA->currentData().toLongLong(), idTVA(QStringLiteral("Normal")));

            // The label and the family are typed without Tab; only the price boxes below need to
            // be left for their recomputation.
            QTest::keyClicks(f->Libelle, QStringLiteral("Pose d'etagere"));
            QTest::keyClicks(f->Famille->lineEdit(), QStringLiteral("Menuiserie"));
            f->Unite->setCurrentIndex(f->Unite->findText(QStringLiteral("Heure")));
            // The account is picked by its item data, the account number, and not by its shown
            // text.
            f->CompteComptable->setCurrentIndex(f->CompteComptable->findData(QStringLiteral("704000")));
            saisir(f->PrixAchat, QStringLiteral("40"));
            QCOMPARE(f->PrixHT->text(), QStringLiteral("50,00")); // 40 with the default 25 % mark-up
            // Typed with a decimal comma, and compared after saving with
            // Currency::fromDouble(0.5).
            saisir(f->EcoTaxe, QStringLiteral("0,5"));
            QTest::mouseClick(f->BoutonValider, Qt::LeftButton);
        });
        // AfficherFicheArticle returns true only when the article was saved through Créer.
        QVERIFY(AfficherFicheArticle(*article, true));
        QVERIFY(vu);
        // A positive Id shows that the object passed to AfficherFicheArticle received the saved
        // article.
        QVERIFY(article->Data.Id > 0);
        m.verifierConsommes();

        const auto lu = RecupererArticle(article->Data.Id);
        QVERIFY(lu);
        const RDataArticle &d = lu->Data;
        QCOMPARE(d.CodeArticle, propose);
        QCOMPARE(d.Libelle, QStringLiteral("Pose d'etagere"));
        QCOMPARE(d.Famille, QStringLiteral("Menuiserie"));
        QCOMPARE(d.Unite, QStringLiteral("Heure"));
        QCOMPARE(d.CompteComptable, QStringLiteral("704000"));
        QCOMPARE(d.PrixAchat, Currency::fromUnits(40));
        QCOMPARE(d.PrixHT, Currency::fromUnits(50));
        // 50 HT at the 20 % rate is stored as 60 TTC.
        QCOMPARE(d.PrixTTC, Currency::fromUnits(60));
        QCOMPARE(d.EcoTaxe, Currency::fromDouble(0.5));
        QCOMPARE(d.REF_TVA, idTVA(QStringLiteral("Normal")));
        QVERIFY(!d.ForcerTTC);
        // The counter is read from the dossier and not from memory, so it must have been saved
        // along with the article.
        QCOMPARE(ChargerEntreprise()->Data.DernierNumArticle, compteur);
        // A family typed into the combo's line edit is added to the shared family list.
        QVERIFY(DataMod().FamilleArticle.contains(QStringLiteral("Menuiserie")));
    }

    // Without a code nothing is saved and the window stays open.
    void codeManquant()
    {
        MessagesDeTest m;
        // Registered before the dialog opens, because the message comes up while the modal loop is
        // running.
        m->attendre(mrOk, QStringLiteral("Veuillez renseigner le code article."));
        auto article = TArticle::Creer();
        bool ouverte = false;
        QTimer::singleShot(0, [&] {
            TFicheSaisieArticle *f = ficheModale();
            QVERIFY(f);
            // The proposed code is cleared, since a new article always starts with one.
            f->CodeArticle->clear();
            QTest::keyClicks(f->Libelle, QStringLiteral("Sans code"));
            QTest::mouseClick(f->BoutonValider, Qt::LeftButton);
            // Compared right after the click: the message has been answered, yet the same form is
            // still the active modal one.
            ouverte = ficheModale() == f;
            QVERIFY(f->Modifie());
            QTest::mouseClick(f->BoutonAnnuler, Qt::LeftButton);
        });
        // Annuler makes AfficherFicheArticle return false.
        QVERIFY(!AfficherFicheArticle(*article, true));
        QVERIFY(ouverte);
        m.verifierConsommes();
        // The Id stays 0 and no article at all is stored.
        QCOMPARE(article->Data.Id, qint64(0));
        QVERIFY(RecupererArticles().empty());
    }

    // An existing article: caption, categories, description edited in the rich-text editor.
    void modification()
    {
        MessagesDeTest m;
        auto article = articleEnregistre(QStringLiteral("A7"), 10);
        article->Data.Description = RTFDepuisTexte(QStringLiteral("Chêne massif"));
        article->Sauvegarder();
        // Rows 50 and 51 carry the captions Cuisine and Salon. The loop then adds lines for the
        // article that point at them through REF_Groupe, and the categories caption is expected to
        // list those captions in that order.
        DataMod().ExecuterDirect("insert into LIGNE_FACTURE (Id, REF_Article, TypeLigne, Libelle, REF_Facture) values (50, 0, 11, 'Cuisine', 0)");
        DataMod().ExecuterDirect("insert into LIGNE_FACTURE (Id, REF_Article, TypeLigne, Libelle, REF_Facture) values (51, 0, 11, 'Salon', 0)");
        for (const int groupe : {50, 51})
            DataMod().ExecuterDirect(ClauseSQL(
                QStringLiteral("insert into LIGNE_FACTURE (REF_Article, TypeLigne, REF_Groupe, REF_Facture) values (?, 0, ?, 0)"),
                {article->Data.Id, groupe}));

        TFicheSaisieArticle fiche;
        // Integrated mode: the Précédent button is visible here, whereas the modal creation window
        // hides it.
        fiche.DefinirIntegre(true);
        afficher(fiche);
        fiche.AfficherInfos(article.get());
        QCOMPARE(fiche.LibelleTitre->text(), QStringLiteral("Détail de l'article A7"));
        QCOMPARE(fiche.BoutonValider->text(), QStringLiteral("Modifier"));
        // Modifier stays disabled until something changes.
        QVERIFY(!fiche.BoutonValider->isEnabled());
        QVERIFY(fiche.BoutonPrecedent->isVisible());
        QCOMPARE(fiche.Categories->text(), QStringLiteral("Présent dans les catégories suivantes [Cuisine][Salon]"));
        QCOMPARE(fiche.Description->toPlainText(), QStringLiteral("Chêne massif"));

        // The account is chosen from the list, never typed.
        const QString compte = fiche.CompteComptable->currentText();
        QTest::keyClicks(fiche.CompteComptable, QStringLiteral("999"));
        QCOMPARE(fiche.CompteComptable->currentText(), compte);
        QVERIFY(!fiche.Modifie());

        // The editor: the text is replaced and the new part put in bold.
        bool vu = false;
        // Queued before the double-click, because the editor opens modally during the click and
        // its loop is what runs this callback.
        QTimer::singleShot(0, [&] {
            auto *editeur = qobject_cast<TFicheEditeurTexteRiche *>(QApplication::activeModalWidget());
            QVERIFY(editeur);
            vu = true;
            QCOMPARE(editeur->Texte->toPlainText(), QStringLiteral("Chêne massif"));
            editeur->Texte->selectAll();
            // Delete on a full selection empties the text, and the bold action then applies to
            // whatever is inserted next.
            QTest::keyClick(editeur->Texte, Qt::Key_Delete);
            editeur->ActionGras->trigger();
            editeur->Texte->insertPlainText(QStringLiteral("Hêtre")); // keyClicks types ASCII only
            QTest::mouseClick(editeur->BoutonValider, Qt::LeftButton);
        });
        // Double-clicking the description's viewport is what opens the rich-text editor.
        QTest::mouseDClick(fiche.Description->viewport(), Qt::LeftButton);
        QVERIFY(vu);
        QVERIFY(fiche.Modifie());
        QCOMPARE(fiche.Description->toPlainText(), QStringLiteral("Hêtre"));
        // Valider in the editor changes only the form; the article object keeps its old RTF until
        // EnregistrerModif.
        QCOMPARE(article->Data.Description, RTFDepuisTexte(QStringLiteral("Chêne massif"))); // not yet taken back

        // EnregistrerModif takes the entries back into the article and saves them; afterwards the
        // form is no longer marked as changed.
        QVERIFY(fiche.EnregistrerModif());
        const auto lu = RecupererArticle(article->Data.Id);
        QCOMPARE(TexteRTF(lu->Data.Description).trimmed(), QStringLiteral("Hêtre"));
        QTextDocument doc;
        LireRTF(lu->Data.Description, doc);
        QTextCursor c(&doc);
        // charFormat gives the format of the character before the cursor, so after one step it
        // reports the first character, which must be bold.
        c.movePosition(QTextCursor::NextCharacter);
        QVERIFY(c.charFormat().font().bold());
        QVERIFY(!fiche.Modifie());
    }

    // An article made elsewhere (an import, the command line) with a label longer than
    // its box, prices and an eco-tax with four decimals and an account the lists do not
    // hold: a field typed and saved changes that field only.
    void valeursStockeesGardees_data()
    {
        // champ is the object name of the line edit typed into, as matched by findChild. colonne
        // and valeur name the single stored column expected to differ, and are empty when nothing
        // should change.
        QTest::addColumn<QString>("champ");
        QTest::addColumn<QString>("saisie");
        QTest::addColumn<QString>("colonne");
        QTest::addColumn<QString>("valeur");
        QTest::newRow("code changé") << "CodeArticle" << "B12" << "CodeArticle" << "B12";
        // The stored fromRaw(101234) is what 10,1234 maps to, just as fromRaw(127500) is 12,75 in
        // localeParDefaut, so retyping the same price must leave the row untouched.
        QTest::newRow("prix HT retapé à l'identique") << "PrixHT" << "10,1234" << "" << "";
        QTest::newRow("libellé raccourci") << "Libelle" << "Plan de travail" << "Libelle" << "Plan de travail";
    }

    void valeursStockeesGardees()
    {
        QFETCH(QString, champ);
        QFETCH(QString, saisie);
        QFETCH(QString, colonne);
        QFETCH(QString, valeur);
        MessagesDeTest m;
        auto a = TArticle::Creer();
        RDataArticle &d = a->Data;
        d.CodeArticle = QStringLiteral("A42");
        d.Libelle = QStringLiteral("Plan de travail en chêne massif huilé, 3 mètres, chants droits, pose comprise");
        d.PrixAchat = Currency::fromRaw(12345);
        d.PrixHT = Currency::fromRaw(101234);
        d.EcoTaxe = Currency::fromRaw(1250);
        d.CompteComptable = QStringLiteral("706999-POSE");
        d.Unite = QStringLiteral("Pièce");
        d.Description = RTFDepuisTexte(QStringLiteral("Chêne"));
        a->CalculerMontants();
        a->Sauvegarder();
        const auto stocke = RecupererArticle(a->Data.Id);
        // The form gets a copy, so stocke stays as it was read for the comparison at the end.
        TArticle affiche = *stocke;

        TFicheSaisieArticle fiche;
        afficher(fiche);
        fiche.AfficherInfos(&affiche);
        // The long label is shown whole and not cut to the width of its box.
        QCOMPARE(fiche.Libelle->text(), d.Libelle);
        auto *e = fiche.findChild<QLineEdit *>(champ);
        QVERIFY(e);
        saisir(e, saisie);
        QVERIFY(fiche.EnregistrerModif());

        // Compares the row read back after saving with the row read before, where only colonne is
        // expected to hold valeur when a row names one.
        QCOMPARE(ColonnesEcrites(RecupererArticle(a->Data.Id)->RecupererData()),
                 ColonnesEcrites(stocke->RecupererData(), colonne, valeur));
        m.verifierConsommes();
    }

    // LignesLocales provides the rows for the locale column fetched below.
    void localeParDefaut_data() { LignesLocales(); }

    // Whatever the program's locale, prices are typed and shown the French way: the
    // decimal comma or the keypad's point, and a word for anything else.
    void localeParDefaut()
    {
        QFETCH(QLocale, locale);
        MessagesDeTest m;
        // The scope guard puts the French default back when the test ends, even when a failed
        // check returns early.
        QLocale::setDefault(locale);
        auto retour = qScopeGuard([] { QLocale::setDefault(QLocale(QLocale::French, QLocale::France)); });
        auto article = articleEnregistre(QStringLiteral("A1"), 1290);
        TFicheSaisieArticle fiche;
        afficher(fiche);
        fiche.AfficherInfos(article.get());
        // The expected thousands separator is taken from the French locale instead of being
        // written out, so 1290 reads as 1, separator, 290,00.
        const QString groupe = LocaleFrancaise().groupSeparator();
        QCOMPARE(fiche.PrixHT->text(), QStringLiteral("1") + groupe + QStringLiteral("290,00"));
        // The rate is labelled the French way whatever the default locale is.
        QCOMPARE(fiche.ListeTVA->currentText(), QStringLiteral("20,00% - Normal"));

        // 12,5 HT gives 12,5 × 1,2 = 15,00 TTC.
        saisir(fiche.PrixHT, QStringLiteral("12,5"));
        QCOMPARE(fiche.PrixHT->text(), QStringLiteral("12,50"));
        QCOMPARE(fiche.PrixTTC->text(), QStringLiteral("15,00"));
        // The point from the keypad is accepted as the decimal mark.
        saisir(fiche.PrixHT, QStringLiteral("12.75"));
        QCOMPARE(fiche.PrixHT->text(), QStringLiteral("12,75"));

        // A mixed form such as 1,234.50 is refused with a message rather than read as some number.
        m->attendre(mrOk, QStringLiteral("« 1,234.50 » n'est pas un nombre."));
        saisir(fiche.PrixHT, QStringLiteral("1,234.50"));
        QCOMPARE(m->affichees().last().titre, QStringLiteral("Saisie incorrecte"));
        QCOMPARE(fiche.PrixHT->text(), QStringLiteral("12,75")); // what it held, not a guess
        // The TTC matches the restored 12,75: 12,75 × 1,2 = 15,30.
        QCOMPARE(fiche.PrixTTC->text(), QStringLiteral("15,30"));

        QVERIFY(fiche.EnregistrerModif());
        // The stored price is the last valid entry, 12,75.
        QCOMPARE(RecupererArticle(article->Data.Id)->Data.PrixHT, Currency::fromRaw(127500));
        m.verifierConsommes();
    }

    // Escape closes the modal window only while nothing was changed; Annuler drops the changes.
    void echapEtAnnuler()
    {
        MessagesDeTest m;
        auto article = articleEnregistre(QStringLiteral("A1"), 10);
        // A copy taken before the dialog opens, to compare the label with after cancelling.
        const RDataArticle avant = article->Data;
        bool resteOuverte = false;
        QTimer::singleShot(0, [&] {
            TFicheSaisieArticle *f = ficheModale();
            QVERIFY(f);
            QCOMPARE(QApplication::activeModalWidget()->windowTitle(), QStringLiteral("Article"));
            // Typing marks the form as changed, so the Escape that follows must not close it.
            QTest::keyClicks(f->Libelle, QStringLiteral(" modifie"));
            QTest::keyClick(f->Libelle, Qt::Key_Escape);
            resteOuverte = ficheModale() == f;
            QTest::mouseClick(f->BoutonAnnuler, Qt::LeftButton);
        });
        // Annuler closes the dialog with false; neither the object nor the stored row receives the
        // typed text.
        QVERIFY(!AfficherFicheArticle(*article, false));
        QVERIFY(resteOuverte);
        QCOMPARE(article->Data.Libelle, avant.Libelle);
        QCOMPARE(RecupererArticle(article->Data.Id)->Data.Libelle, avant.Libelle);

        // The second run types nothing, so Escape alone closes the dialog and AfficherFicheArticle
        // again returns false.
        QTimer::singleShot(0, [&] {
            TFicheSaisieArticle *f = ficheModale();
            QVERIFY(f);
            QTest::keyClick(f->Libelle, Qt::Key_Escape);
        });
        QVERIFY(!AfficherFicheArticle(*article, false));
    }

private:
    // Owns the dossier shared by every test; it is released in cleanupTestCase.
    std::unique_ptr<DossierCompletDeTest> m_dossier;
    // The company settings as created, which init writes back before each test.
    RDataParamEntreprise m_entreprise;
};

// QTEST_MAIN builds the application and runs the private slots. The moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TstFicheSaisieArticle)
#include "tst_fichesaisiearticle.moc"
