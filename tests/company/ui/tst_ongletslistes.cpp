/*
 * Tests the list tabs for VAT rates, payment modes, accounting posts and banks. Helpers drive the
 * grids through their real editors and keys, the way a user would. init resets the shared lists to
 * their in-memory defaults before every test. Tests that need saved rows with identifiers build a
 * DossierAvecListes, insert referencing rows with SQL, then check display, the single default
 * tick, input checks, deletion rules, reordering, and Recuperer. Recuperer writes back to memory
 * only, or also to the dossier when given true.
 */
#include "Fixtures.h"

#include "company/ParametresFacturX.h"
#include "company/ui/OngletsListes.h"
#include "payments/ui/FicheSaisieBanque.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// Types into a cell through its editor and presses Enter, as the user would.
void saisir(QTableWidget *t, int ligne, int colonne, const QString &texte)
{
    t->setCurrentCell(ligne, colonne);
    t->editItem(t->item(ligne, colonne));
    // The open editor is found as the index widget of the cell. If no line edit opened, QVERIFY
    // records the failure and returns from this helper only.
    auto *editeur = qobject_cast<QLineEdit *>(t->indexWidget(t->model()->index(ligne, colonne)));
    QVERIFY(editeur);
    // Selecting everything first makes the typed text replace the old value instead of adding to
    // it.
    editeur->selectAll();
    QTest::keyClicks(editeur, texte);
    QTest::keyClick(editeur, Qt::Key_Return);
    QCoreApplication::processEvents(); // the view commits Enter on its next turn
}

// Chooses an item of a list cell.
void choisir(QTableWidget *t, int ligne, int colonne, const QString &texte)
{
    t->setCurrentCell(ligne, colonne);
    t->editItem(t->item(ligne, colonne));
    auto *liste = qobject_cast<QComboBox *>(t->indexWidget(t->model()->index(ligne, colonne)));
    QVERIFY(liste);
    // findText gives -1 when no item has that text, which leaves the list with no current item. An
    // empty text picks an item whose text is empty, if the list has one.
    liste->setCurrentIndex(liste->findText(texte));
    QTest::keyClick(liste, Qt::Key_Return);
    QCoreApplication::processEvents();
}

// Ticks or unticks a check box cell with the space bar.
void basculer(QTableWidget *t, int ligne, int colonne)
{
    t->setCurrentCell(ligne, colonne);
    // The key goes to the table itself, which toggles the current checkable cell.
    QTest::keyClick(t, Qt::Key_Space);
}

bool coche(QTableWidget *t, int ligne, int colonne)
{
    // Expects an item in the cell; an empty cell has none.
    return t->item(ligne, colonne)->checkState() == Qt::Checked;
}

QString texte(QTableWidget *t, int ligne, int colonne)
{
    // A cell with no item reads as an empty string, so blank rows can still be compared.
    return t->item(ligne, colonne) ? t->item(ligne, colonne)->text() : QString();
}

QStringList colonne(QTableWidget *t, int c)
{
    QStringList textes;
    for (int ligne = 0; ligne < t->rowCount(); ++ligne)
        textes << texte(t, ligne, c);
    return textes;
}

QStringList entetes(QTableWidget *t)
{
    QStringList textes;
    // Expects every column to have a header item.
    for (int c = 0; c < t->columnCount(); ++c)
        textes << t->horizontalHeaderItem(c)->text();
    return textes;
}

// The bank is built in memory and not saved; its name is "Banque " followed by its code, and the
// RIB is the same for every bank.
std::unique_ptr<TBanque> banque(const char *code, bool defaut)
{
    auto b = std::make_unique<TBanque>();
    b->Data.Code = QString::fromLatin1(code);
    b->Data.Nom = QStringLiteral("Banque ") + b->Data.Code;
    b->Data.RIB = QStringLiteral("30003-01234-00012345678-54");
    b->Data.Defaut = defaut;
    return b;
}

// A dossier holding the default lists, loaded in memory with their identifiers.
struct DossierAvecListes
{
    // Defaults are created, saved, then read back, so the in-memory entries carry the identifiers
    // the dossier gave them. If the dossier is not valid, nothing is loaded, and the test's own
    // check on valide() fails.
    DossierAvecListes()
    {
        if (!dossier.valide())
            return;
        InitialiserListesParDefaut();
        EnregistrerListesParDefaut();
        ChargerListeTVA();
        ChargerListeModeReglement();
        ChargerListePosteComptable();
        ChargerListeBanque();
    }
    DossierDeTest dossier;
};

} // namespace

class TstOngletsListes : public QObject
{
    Q_OBJECT

private slots:
    // The French locale makes rates show with a decimal comma, as in "20,00".
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::French, QLocale::France)); }
    void init()
    {
        // Every test starts from the default lists held in memory only, with no identifiers.
        Listes() = ListesReference{};
        InitialiserListesParDefaut();
    }

    void affichage()
    {
        MessagesDeTest m;
        ListeBanque().push_back(banque("CA", true));
        TOngletTVA tva;
        tva.Afficher(false);
        QTableWidget *t = tva.Tableau;
        QCOMPARE(entetes(t), QStringList({"#", "Code", "Taux", "Poste comptable", "Défaut", "Suff. Article", "Catégorie",
                                          "Motif d'exonération"}));
        // Entries that were never saved have no identifier and show "#" in the first column.
        QCOMPARE(colonne(t, TOngletTVA::ColId), QStringList({"#", "#", "#", "#", "#"}));
        QCOMPARE(colonne(t, TOngletTVA::ColTaux), QStringList({"0,00", "20,00", "10,00", "5,50", "2,10"}));
        // The default VAT rate is row 1 (20,00).
        QVERIFY(coche(t, 1, TOngletTVA::ColDefaut));
        QVERIFY(!coche(t, 0, TOngletTVA::ColDefaut));
        QVERIFY(!(t->item(0, TOngletTVA::ColId)->flags() & Qt::ItemIsEditable));
        QVERIFY(t->item(0, TOngletTVA::ColCode)->flags() & Qt::ItemIsEditable);
        // The suffix column stays hidden until DefinirOptionSuffixe(true) is called.
        QVERIFY(t->isColumnHidden(TOngletTVA::ColSuffixe));
        tva.DefinirOptionSuffixe(true);
        QVERIFY(!t->isColumnHidden(TOngletTVA::ColSuffixe));
        QVERIFY(tva.OptionSuffixe());
        // Neither displaying the grid nor changing the suffix option counts as a modification.
        QVERIFY(!tva.Modifie());

        TOngletModeReglement modes;
        modes.Afficher(false);
        QCOMPARE(entetes(modes.Tableau),
                 QStringList({"#", "Code", "Libellé", "Délai", "Fin mois", "Poste comp.", "Remise", "Défaut"}));
        // A delay of 0 uses the singular form "jour".
        QCOMPARE(colonne(modes.Tableau, TOngletModeReglement::ColDelai),
                 QStringList({"30 jours", "30 jours", "30 jours", "0 jour", "0 jour"}));
        QCOMPARE(colonne(modes.Tableau, TOngletModeReglement::ColRemise),
                 QStringList({"Chèque", "Aucune", "Aucune", "Aucune", "Prélèvement"}));
        QVERIFY(coche(modes.Tableau, 0, TOngletModeReglement::ColFinMois));

        TOngletPosteComptable postes;
        postes.Afficher(false);
        QCOMPARE(entetes(postes.Tableau), QStringList({"Libellé", "Poste comptable", "Défaut"}));
        QCOMPARE(colonne(postes.Tableau, TOngletPosteComptable::ColPosteComptable),
                 QStringList({"701000", "704000", "706000", "707000"}));

        TOngletBanque banques;
        banques.Afficher(false);
        QCOMPARE(entetes(banques.Tableau), QStringList({"#", "Libellé", "Nom", "RIB", "Défaut", "Editer"}));
        QVERIFY(banques.Tableau->isColumnHidden(TOngletBanque::ColId));
        QCOMPARE(banques.Tableau->rowCount(), 1);
        QCOMPARE(banques.BoutonEditer(0)->text(), QStringLiteral("..."));
        // A bank's code cannot be edited in the grid; banks are changed through the "..." window,
        // as the banks test shows.
        QVERIFY(!(banques.Tableau->item(0, TOngletBanque::ColCode)->flags() & Qt::ItemIsEditable));

        // Empty lists: one blank row for the ordered lists, none for the banks.
        Listes() = ListesReference{};
        tva.Afficher(false);
        QCOMPARE(t->rowCount(), 1);
        QCOMPARE(texte(t, 0, TOngletTVA::ColCode), QString());
        // The blank row stays read-only until Inserer fills it, as suppressionDuDernierTaux
        // checks.
        QVERIFY(!(t->item(0, TOngletTVA::ColCode)->flags() & Qt::ItemIsEditable));
        banques.Afficher(false);
        QCOMPARE(banques.Tableau->rowCount(), 0);
    }

    // In every grid exactly one "Défaut" stays ticked.
    void uneSeuleCaseDefaut_data()
    {
        // Columns: which grid to build, the index of its Défaut column, and the row ticked by
        // default. For banks that is row 1, bank B, the only one pushed with defaut true.
        QTest::addColumn<QString>("grille");
        QTest::addColumn<int>("colonneDefaut");
        QTest::addColumn<int>("cochee");
        QTest::newRow("TVA") << "TVA" << int(TOngletTVA::ColDefaut) << 1;
        QTest::newRow("modes") << "modes" << int(TOngletModeReglement::ColDefaut) << 0;
        QTest::newRow("postes") << "postes" << int(TOngletPosteComptable::ColDefaut) << 2;
        QTest::newRow("banques") << "banques" << int(TOngletBanque::ColDefaut) << 1;
    }

    void uneSeuleCaseDefaut()
    {
        QFETCH(QString, grille);
        QFETCH(int, colonneDefaut);
        QFETCH(int, cochee);
        MessagesDeTest m;
        // The banks matter only to the bank grid; the other grids use the defaults loaded by init.
        ListeBanque().push_back(banque("A", false));
        ListeBanque().push_back(banque("B", true));
        ListeBanque().push_back(banque("C", false));
        std::unique_ptr<TOngletListe> onglet;
        if (grille == QLatin1String("TVA"))
            onglet = std::make_unique<TOngletTVA>();
        else if (grille == QLatin1String("modes"))
            onglet = std::make_unique<TOngletModeReglement>();
        else if (grille == QLatin1String("postes"))
            onglet = std::make_unique<TOngletPosteComptable>();
        else
            onglet = std::make_unique<TOngletBanque>();
        onglet->Afficher(false);
        QTableWidget *t = onglet->Tableau;
        QVERIFY(coche(t, cochee, colonneDefaut));

        basculer(t, cochee, colonneDefaut); // unticking the only one
        // Still ticked: the only ticked box cannot be cleared, and the refused toggle leaves the
        // grid unmodified.
        QVERIFY(coche(t, cochee, colonneDefaut));
        QVERIFY(!onglet->Modifie());

        // The spy starts after the refused toggle, so it counts only the real change.
        QSignalSpy spy(onglet.get(), &TOngletListe::modification);
        // Row 2 when the default is row 0, otherwise row 0, so it is always a row other than the
        // ticked one.
        const int autre = cochee == 0 ? 2 : 0;
        basculer(t, autre, colonneDefaut);
        QVERIFY(coche(t, autre, colonneDefaut));
        // Exactly one tick shows that ticking the new row cleared the old one.
        int cochees = 0;
        for (int ligne = 0; ligne < t->rowCount(); ++ligne)
            cochees += coche(t, ligne, colonneDefaut) ? 1 : 0;
        QCOMPARE(cochees, 1);
        QVERIFY(onglet->Modifie());
        QVERIFY(spy.count() >= 1);
    }

    void delai_data()
    {
        QTest::addColumn<QString>("saisie");
        QTest::addColumn<QString>("affiche");
        QTest::addColumn<int>("delai");
        // Columns: text typed, text then shown, and delay stored. Row 1 starts at 30, so refused
        // input shows "30 jours" again. Input such as "60 jours fin" keeps its leading number, and
        // -1 takes the singular like 0 and 1.
        QTest::newRow("45") << "45" << "45 jours" << 45;
        QTest::newRow("1") << "1" << "1 jour" << 1;
        QTest::newRow("0") << "0" << "0 jour" << 0;
        QTest::newRow("-1") << "-1" << "-1 jour" << -1;
        QTest::newRow("-3") << "-3" << "-3 jours" << -3;
        QTest::newRow("60 jours fin") << "60 jours fin" << "60 jours" << 60;
        QTest::newRow("abc refusé") << "abc" << "30 jours" << 30;
        QTest::newRow("vide refusé") << "" << "30 jours" << 30;
        QTest::newRow("tiret refusé") << "-" << "30 jours" << 30;
    }

    void delai()
    {
        QFETCH(QString, saisie);
        QFETCH(QString, affiche);
        QFETCH(int, delai);
        MessagesDeTest m;
        TOngletModeReglement modes;
        // Creation mode works on the in-memory lists, with no dossier needed.
        modes.Afficher(true);
        saisir(modes.Tableau, 1, TOngletModeReglement::ColDelai, saisie);
        QCOMPARE(texte(modes.Tableau, 1, TOngletModeReglement::ColDelai), affiche);
        // Modified only when the stored delay differs from 30; for example "abc" is refused, the
        // delay stays 30 and nothing counts as modified.
        QCOMPARE(modes.Modifie(), delai != 30);
        // Recuperer(false) writes the grid back to the in-memory list without saving it.
        modes.Recuperer(false);
        QCOMPARE(ListeModeReglement()[1]->Data.Delai, delai);
    }

    // The rate of a rate in use cannot change; another asks first; a new one asks nothing.
    void modificationDuTaux()
    {
        MessagesDeTest m;
        DossierAvecListes d;
        QVERIFY(d.dossier.valide());
        // An article pointing at VAT row 1 makes that rate count as used.
        DataMod().ExecuterDirect(ClauseSQL(QStringLiteral("insert into Article (CodeArticle, REF_TVA) values ('A', ?);"),
                                           {ListeTVA()[1]->Id()}));
        TOngletTVA tva;
        tva.Afficher(false);
        QTableWidget *t = tva.Tableau;
        // The lists were saved, so the first column now shows the real identifier instead of "#".
        QCOMPARE(texte(t, 1, TOngletTVA::ColId), QString::number(ListeTVA()[1]->Id()));

        // attendre queues the message expected next and the answer to give it. Editing a used rate
        // is refused with a plain message, and the cell keeps 20,00.
        m->attendre(mrOk, QStringLiteral("Impossible de modifier le taux de TVA, ce taux est déjà utilisé !"));
        saisir(t, 1, TOngletTVA::ColTaux, QStringLiteral("19,60"));
        QCOMPARE(m->affichees().size(), 1);
        QCOMPARE(m->affichees().last().titre, QStringLiteral("Modification du taux"));
        QCOMPARE(texte(t, 1, TOngletTVA::ColTaux), QStringLiteral("20,00"));

        // Row 2 is not used, so a warning asks first: answering Non keeps 10,00, while Oui lets
        // 9,50 through.
        m->attendre(mrNon, QStringLiteral("Il est déconseillé de modifier un taux de TVA"));
        saisir(t, 2, TOngletTVA::ColTaux, QStringLiteral("9,5"));
        QCOMPARE(texte(t, 2, TOngletTVA::ColTaux), QStringLiteral("10,00"));
        m->attendre(mrOui, QStringLiteral("Voulez-vous continuer ?"));
        saisir(t, 2, TOngletTVA::ColTaux, QStringLiteral("9,5"));
        QCOMPARE(texte(t, 2, TOngletTVA::ColTaux), QStringLiteral("9,50"));
        QCOMPARE(m->affichees().size(), 3);

        m->attendre(mrOk, QStringLiteral("« abc » n'est pas un nombre."));
        saisir(t, 3, TOngletTVA::ColTaux, QStringLiteral("abc")); // not a number: refused, and told
        QCOMPARE(m->affichees().last().titre, QStringLiteral("Saisie incorrecte"));
        QCOMPARE(texte(t, 3, TOngletTVA::ColTaux), QStringLiteral("5,50"));
        saisir(t, 3, TOngletTVA::ColTaux, QStringLiteral("5.5")); // the keypad's point: the same rate, nothing asked
        QCOMPARE(texte(t, 3, TOngletTVA::ColTaux), QStringLiteral("5,50"));
        saisir(t, 0, TOngletTVA::ColTaux, QStringLiteral("1")); // from 0 %: nothing asked
        QCOMPARE(texte(t, 0, TOngletTVA::ColTaux), QStringLiteral("1,00"));

        // Inserer appends a row with no identifier ("#"). Changing the rate of such a new row asks
        // nothing.
        tva.Inserer();
        const int nouvelle = t->rowCount() - 1;
        QCOMPARE(texte(t, nouvelle, TOngletTVA::ColId), QStringLiteral("#"));
        saisir(t, nouvelle, TOngletTVA::ColTaux, QStringLiteral("8,5"));
        QCOMPARE(texte(t, nouvelle, TOngletTVA::ColTaux), QStringLiteral("8,50"));
        saisir(t, nouvelle, TOngletTVA::ColTaux, QStringLiteral("7"));
        QCOMPARE(texte(t, nouvelle, TOngletTVA::ColTaux), QStringLiteral("7,00"));
        // Four messages in all: the refusal on the used rate, two warnings, and the "abc" refusal.
        QCOMPARE(m->affichees().size(), 4);

        // In creation mode use is not looked at: the question comes instead.
        tva.Afficher(true);
        m->attendre(mrOui, QStringLiteral("Il est déconseillé"));
        saisir(t, 1, TOngletTVA::ColTaux, QStringLiteral("19,6"));
        QCOMPARE(texte(t, 1, TOngletTVA::ColTaux), QStringLiteral("19,60"));
        // Also checks that every message queued with attendre was actually shown.
        m.verifierConsommes();
    }

    // The e-invoicing category of a 0 % rate: chosen in the grid with its proposed reason,
    // the reason typed over, stored with the rates; a rate leaving 0 % loses it.
    void categoriesDesTaux()
    {
        MessagesDeTest m;
        DossierAvecListes d;
        QVERIFY(d.dossier.valide());
        TOngletTVA tva;
        tva.Afficher(false);
        QTableWidget *t = tva.Tableau;
        // Only a 0 % rate gets an editable category cell.
        QVERIFY(t->item(0, TOngletTVA::ColCategorie)->flags() & Qt::ItemIsEditable);
        QVERIFY(!(t->item(0, TOngletTVA::ColMotif)->flags() & Qt::ItemIsEditable)); // no category yet
        QVERIFY(!(t->item(1, TOngletTVA::ColCategorie)->flags() & Qt::ItemIsEditable)); // 20 %

        // Choosing K fills the reason proposed for that category and marks the tab modified.
        choisir(t, 0, TOngletTVA::ColCategorie, QStringLiteral("K - Livraison intracommunautaire"));
        QCOMPARE(texte(t, 0, TOngletTVA::ColMotif), QStringLiteral("Exonération de TVA, article 262 ter I du CGI"));
        QVERIFY(tva.Modifie());
        saisir(t, 0, TOngletTVA::ColMotif, QStringLiteral("Article 262 ter I du CGI"));
        // Checks pass, and Recuperer(true) saves; the category is then read back by the rate's
        // identifier, with the code expected for K.
        QVERIFY(tva.VerifierCategories());
        QVERIFY(tva.Recuperer(true));
        const CategorieTVA k = CategorieDeTVA(ListeTVA()[0]->Id());
        QCOMPARE(k.Categorie, QStringLiteral("K"));
        QCOMPARE(k.Motif, QStringLiteral("Article 262 ter I du CGI"));
        QCOMPARE(k.Vatex, QStringLiteral("VATEX-EU-IC"));

        // Shown again as stored; E without a reason is refused before anything is saved.
        tva.Afficher(false);
        QCOMPARE(texte(t, 0, TOngletTVA::ColCategorie), QStringLiteral("K - Livraison intracommunautaire"));
        choisir(t, 0, TOngletTVA::ColCategorie, QStringLiteral("E - Exonérée"));
        QCOMPARE(texte(t, 0, TOngletTVA::ColMotif), QStringLiteral("Article 262 ter I du CGI")); // E has no reason of its own
        // Choosing the empty item clears both the category and its reason.
        choisir(t, 0, TOngletTVA::ColCategorie, QString());
        QCOMPARE(texte(t, 0, TOngletTVA::ColMotif), QString());
        choisir(t, 0, TOngletTVA::ColCategorie, QStringLiteral("E - Exonérée"));
        // E with an empty reason fails the check, and the message names the rate by its code
        // "Exo".
        m->attendre(mrOk, QStringLiteral("TVA « Exo » : la catégorie E demande un motif d'exonération"));
        QVERIFY(!tva.VerifierCategories());

        // Z carries no reason; a rate moved off 0 % carries no category.
        choisir(t, 0, TOngletTVA::ColCategorie, QStringLiteral("Z - Taux zéro"));
        QCOMPARE(texte(t, 0, TOngletTVA::ColMotif), QString());
        QVERIFY(!(t->item(0, TOngletTVA::ColMotif)->flags() & Qt::ItemIsEditable));
        // Once the rate leaves 0 %, its category is cleared.
        saisir(t, 0, TOngletTVA::ColTaux, QStringLiteral("1"));
        QCOMPARE(texte(t, 0, TOngletTVA::ColCategorie), QString());
        QCOMPARE(texte(t, 0, TOngletTVA::ColTaux), QStringLiteral("1,00"));
        QVERIFY(tva.VerifierCategories());
        QVERIFY(tva.Recuperer(true));
        // Saved with no category left, the stored category list is empty.
        QVERIFY(CategoriesTVA().isEmpty());
        m.verifierConsommes();
    }

    void suppressionDUnModeUtilise_data()
    {
        // Runs twice: once with the dossier open, once in creation mode.
        QTest::addColumn<bool>("creation");
        QTest::newRow("dossier ouvert") << false;
        QTest::newRow("création") << true;
    }

    void suppressionDUnModeUtilise()
    {
        QFETCH(bool, creation);
        MessagesDeTest m;
        DossierAvecListes d;
        QVERIFY(d.dossier.valide());
        // A client pointing at payment mode row 1 makes that mode count as used.
        DataMod().ExecuterDirect(ClauseSQL(QStringLiteral("insert into Client (CodeClient, REF_ModeReglement) values ('C', ?);"),
                                           {ListeModeReglement()[1]->Id()}));
        TOngletModeReglement modes;
        modes.Afficher(creation);
        modes.Tableau->setCurrentCell(1, TOngletModeReglement::ColCode);
        // With the dossier open, use is checked and the deletion refused. In creation mode use is
        // not checked: the question offers Oui, Non and Annuler; Annuler keeps the row and Oui
        // removes it.
        if (!creation) {
            m->attendre(mrOk, QStringLiteral("Ce mode de règlement est utilisé dans l'application, veuillez supprimer "
                                             "toute référence pour effectuer cette opération."));
            QTest::mouseClick(modes.BoutonSupprimer, Qt::LeftButton);
            QCOMPARE(m->affichees().last().titre, QStringLiteral("Non supprimable"));
            QCOMPARE(modes.Tableau->rowCount(), 5);
            QVERIFY(!modes.Modifie());
        } else {
            m->attendre(mrAnnuler, QStringLiteral("Vous allez supprimer un mode de règlement, voulez-vous continuer ?"));
            QTest::mouseClick(modes.BoutonSupprimer, Qt::LeftButton);
            QCOMPARE(m->affichees().last().titre, QStringLiteral("Confirmation"));
            QCOMPARE(m->affichees().last().boutons, BoutonsMessage::OuiNonAnnuler);
            QCOMPARE(modes.Tableau->rowCount(), 5);
            m->attendre(mrOui, QStringLiteral("Vous allez supprimer un mode de règlement"));
            QTest::mouseClick(modes.BoutonSupprimer, Qt::LeftButton);
            // Row 1, VIR, is gone.
            QCOMPARE(colonne(modes.Tableau, TOngletModeReglement::ColCode), QStringList({"CHQ", "LCR1", "ESP", "PRE"}));
            QVERIFY(modes.Modifie());
            modes.Recuperer(false);
            // Nothing leaves the dossier during a creation.
            QCOMPARE(Sqlite3(d.dossier.chemin(), "select count(*) from MODE_REGLEMENT;"), QStringLiteral("5"));
            // The in-memory list loses the mode even though the dossier keeps all five.
            QCOMPARE(ListeModeReglement().size(), size_t(4));
        }
        m.verifierConsommes();
    }

    void suppressionTVAEtPosteUtilises()
    {
        MessagesDeTest m;
        DossierAvecListes d;
        QVERIFY(d.dossier.valide());
        // An invoice line using VAT row 2 makes that rate count as used. The article using account
        // 704000 does the same for post row 1.
        DataMod().ExecuterDirect(ClauseSQL(QStringLiteral("insert into LIGNE_FACTURE (REF_Article, REF_TVA) values (1, ?);"),
                                           {ListeTVA()[2]->Id()}));
        DataMod().ExecuterDirect("insert into Article (CodeArticle, CompteComptable) values ('A', '704000');");
        TOngletTVA tva;
        tva.Afficher(false);
        tva.Tableau->setCurrentCell(2, TOngletTVA::ColCode);
        m->attendre(mrOk, QStringLiteral("Cette TVA est utilisée dans l'application"));
        tva.Supprimer();
        QCOMPARE(tva.Tableau->rowCount(), 5);

        TOngletPosteComptable postes;
        postes.Afficher(false);
        postes.Tableau->setCurrentCell(1, TOngletPosteComptable::ColLibelle);
        m->attendre(mrOk, QStringLiteral("Ce poste comptable est utilisé dans l'application"));
        postes.Supprimer();
        QCOMPARE(postes.Tableau->rowCount(), 4);
        postes.Tableau->setCurrentCell(0, TOngletPosteComptable::ColLibelle);
        // Row 0, 701000, is not used, so only the confirmation question comes.
        m->attendre(mrOui, QStringLiteral("Vous allez supprimer un poste comptable, voulez-vous continuer ?"));
        postes.Supprimer();
        QCOMPARE(postes.Tableau->rowCount(), 3);

        tva.Tableau->setCurrentCell(3, TOngletTVA::ColCode);
        // Deleting a rate asks with a stronger warning first. After it, row 3 is gone and four
        // codes remain.
        m->attendre(mrOui, QStringLiteral("ATTENTION CETTE ACTION PEUT AVOIR DES CONSEQUENCES IRREVERSIBLES !\r\nVous allez supprimer une TVA"));
        tva.Supprimer();
        QCOMPARE(colonne(tva.Tableau, TOngletTVA::ColCode), QStringList({"Exo", "Normal", "Reduit 10%", "Particulier"}));
        m.verifierConsommes();
    }

    // Rows a list cannot lose: its default one (each list keeps exactly one) and a
    // VAT rate a client forces on its documents. Refused with a word, row kept.
    void suppressionsRefusees_data()
    {
        QTest::addColumn<QString>("grille");
        QTest::addColumn<int>("ligne");
        QTest::addColumn<bool>("creation");
        QTest::addColumn<QString>("message");
        // Columns: the grid, the row to delete, creation mode or not, and the expected message.
        QTest::newRow("TVA par défaut") << "TVA" << 1 << false
                                        << "Cette TVA est la TVA par défaut : cochez d'abord une autre TVA par défaut "
                                           "pour pouvoir la supprimer.";
        QTest::newRow("TVA par défaut, création") << "TVA" << 1 << true << "Cette TVA est la TVA par défaut";
        QTest::newRow("mode par défaut") << "modes" << 0 << false << "Ce mode de règlement est le mode par défaut";
        QTest::newRow("poste par défaut") << "postes" << 2 << false << "Ce poste comptable est le poste par défaut";
        // Row 2 is the rate forced on the client inserted below.
        QTest::newRow("TVA forcée sur un client") << "TVA" << 2 << false
                                                  << "Cette TVA est utilisée dans l'application, veuillez supprimer "
                                                     "toute référence pour effectuer cette opération.";
    }

    void suppressionsRefusees()
    {
        QFETCH(QString, grille);
        QFETCH(int, ligne);
        QFETCH(bool, creation);
        QFETCH(QString, message);
        MessagesDeTest m;
        DossierAvecListes d;
        QVERIFY(d.dossier.valide());
        DataMod().ExecuterDirect(ClauseSQL(QStringLiteral("insert into Client (CodeClient, REF_TVA) values ('C', ?);"),
                                           {ListeTVA()[2]->Id()}));
        std::unique_ptr<TOngletListeOrdonnee> onglet;
        if (grille == QLatin1String("TVA"))
            onglet = std::make_unique<TOngletTVA>();
        else if (grille == QLatin1String("modes"))
            onglet = std::make_unique<TOngletModeReglement>();
        else
            onglet = std::make_unique<TOngletPosteComptable>();
        onglet->Afficher(creation);
        // Column 1 is read before the attempt, so the comparison after it shows that no row moved
        // or vanished.
        const QStringList avant = colonne(onglet->Tableau, 1);
        onglet->Tableau->setCurrentCell(ligne, 1);
        m->attendre(mrOk, message);
        QTest::mouseClick(onglet->BoutonSupprimer, Qt::LeftButton);
        // Exactly one message, titled "Non supprimable", and nothing else asked.
        QCOMPARE(m->affichees().size(), 1);
        QCOMPARE(m->affichees()[0].titre, QStringLiteral("Non supprimable"));
        QCOMPARE(colonne(onglet->Tableau, 1), avant);
        QVERIFY(!onglet->Modifie());
        m.verifierConsommes();
    }

    // The last rate deleted: one blank row, and nothing left once taken back.
    void suppressionDuDernierTaux()
    {
        MessagesDeTest m;
        DossierDeTest d;
        QVERIFY(d.valide());
        // Only the first default rate is kept, and it is saved so that it has an identifier.
        ListeTVA().resize(1);
        ListeTVA()[0]->Sauvegarder();
        TOngletTVA tva;
        tva.Afficher(false);
        QCOMPARE(tva.Tableau->rowCount(), 1);
        tva.Tableau->setCurrentCell(0, TOngletTVA::ColCode);
        m->attendre(mrOui, QStringLiteral("Vous allez supprimer une TVA"));
        tva.Supprimer();
        // Still one row, but now a blank one: no code, no identifier, no Défaut check state, and
        // the tab is modified.
        QCOMPARE(tva.Tableau->rowCount(), 1);
        QCOMPARE(colonne(tva.Tableau, TOngletTVA::ColCode), QStringList{QString()});
        QCOMPARE(colonne(tva.Tableau, TOngletTVA::ColId), QStringList{QString()});
        QVERIFY(!tva.Tableau->item(0, TOngletTVA::ColDefaut)->data(Qt::CheckStateRole).isValid());
        QVERIFY(tva.Modifie());
        tva.Supprimer(); // a blank row has nothing to delete: no question
        QCOMPARE(m->affichees().size(), 1);

        // Taking back with saving removes the saved rate from the dossier and empties the list,
        // which also clears the modified state.
        tva.Recuperer(true);
        QVERIFY(ListeTVA().empty());
        QCOMPARE(Sqlite3(d.chemin(), "select count(*) from TVA;"), QStringLiteral("0"));
        QVERIFY(!tva.Modifie());

        // "Inserer" then fills the blank row rather than adding one.
        tva.Inserer();
        // The first Inserer turns the blank row into an editable new row ("#"). The second appends
        // row 1 and makes it current.
        QCOMPARE(tva.Tableau->rowCount(), 1);
        QCOMPARE(texte(tva.Tableau, 0, TOngletTVA::ColId), QStringLiteral("#"));
        QVERIFY(tva.Tableau->item(0, TOngletTVA::ColCode)->flags() & Qt::ItemIsEditable);
        tva.Inserer();
        QCOMPARE(tva.Tableau->rowCount(), 2);
        QCOMPARE(tva.Tableau->currentRow(), 1);
        m.verifierConsommes();
    }

    void deplacerLesLignes()
    {
        MessagesDeTest m;
        TOngletPosteComptable postes;
        // Creation mode keeps everything in memory, so moves are not saved.
        postes.Afficher(true);
        QTableWidget *t = postes.Tableau;
        t->setCurrentCell(0, TOngletPosteComptable::ColPosteComptable);
        QTest::mouseClick(postes.BoutonMonter, Qt::LeftButton); // already first
        QVERIFY(!postes.Modifie());
        // Moving down keeps the current column and marks the tab modified.
        QTest::mouseClick(postes.BoutonDescendre, Qt::LeftButton);
        QCOMPARE(t->currentRow(), 1);
        QCOMPARE(t->currentColumn(), int(TOngletPosteComptable::ColPosteComptable));
        QVERIFY(postes.Modifie());
        t->setCurrentCell(3, 0);
        QTest::mouseClick(postes.BoutonDescendre, Qt::LeftButton); // already last
        QCOMPARE(t->currentRow(), 3);
        // Trace: 701000, 704000, 706000, 707000 becomes 704000, 701000, 706000, 707000 after the
        // first move. Moving row 3 up then gives 704000, 701000, 707000, 706000.
        QTest::mouseClick(postes.BoutonMonter, Qt::LeftButton);
        QCOMPARE(colonne(t, TOngletPosteComptable::ColPosteComptable),
                 QStringList({"704000", "701000", "707000", "706000"}));
        // The default 706000 was row 2 and is now row 3.
        QVERIFY(coche(t, 3, TOngletPosteComptable::ColDefaut)); // the tick moved with its row
        QCOMPARE(postes.BoutonMonter->toolTip(), QStringLiteral("Déplacer la ligne vers le haut"));
        QCOMPARE(postes.BoutonDescendre->toolTip(), QStringLiteral("Déplacer la ligne vers le bas"));
    }

    // Taken back with saving: the dossier holds the rows as shown, Ordre from 1.
    void reprisesAvecSauvegarde()
    {
        MessagesDeTest m;
        DossierAvecListes d;
        QVERIFY(d.dossier.valide());
        // LCR1's identifier is kept to check that the save really removes it.
        const qint64 idLCR = ListeModeReglement()[2]->Id();
        TOngletModeReglement modes;
        modes.Afficher(false);
        QTableWidget *t = modes.Tableau;
        // Row 4, PRE, moves up twice to row 2: CHQ, VIR, PRE, LCR1, ESP. Deleting row 3 then
        // removes LCR1, and the inserted row becomes row 4.
        t->setCurrentCell(4, 0);
        modes.Deplacer(-1);
        modes.Deplacer(-1); // PRE before LCR1
        t->setCurrentCell(3, 0); // LCR1
        m->attendre(mrOui, QStringLiteral("Vous allez supprimer un mode de règlement"));
        modes.Supprimer();
        QTest::mouseClick(modes.BoutonInserer, Qt::LeftButton);
        saisir(t, 4, TOngletModeReglement::ColCode, QStringLiteral("CB"));
        saisir(t, 4, TOngletModeReglement::ColLibelle, QStringLiteral("Carte"));
        saisir(t, 4, TOngletModeReglement::ColDelai, QStringLiteral("2"));
        // Only the digits are kept, so the post is stored as 512100.
        saisir(t, 4, TOngletModeReglement::ColPosteComptable, QStringLiteral("51a2b100")); // digits only
        basculer(t, 4, TOngletModeReglement::ColFinMois);
        // Chèque sets TypeCheque for CB. Row 0 (CHQ) set to Aucune clears both flags, and row 1
        // (VIR) set to Prélèvement sets TypePrelevement.
        choisir(t, 4, TOngletModeReglement::ColRemise, QStringLiteral("Chèque"));
        choisir(t, 0, TOngletModeReglement::ColRemise, QStringLiteral("Aucune"));
        choisir(t, 1, TOngletModeReglement::ColRemise, QStringLiteral("Prélèvement"));
        modes.Recuperer(true);

        QCOMPARE(Sqlite3(d.dossier.chemin(),
                         "select group_concat(Code || ':' || Ordre || ':' || Delai || ':' || APartirDeFinDeMois || ':' "
                         "|| TypeCheque || ':' || TypePrelevement || ':' || PosteComptable, ' ') from (select * from "
                         "MODE_REGLEMENT order by Ordre);"),
                 QStringLiteral("CHQ:1:30:true:false:false:512000 VIR:2:30:false:false:true:512000 "
                                "PRE:3:0:false:false:true:512000 ESP:4:0:false:false:false:530000 "
                                "CB:5:2:true:true:false:512100"));
        // -1: no entry in the list has LCR1's identifier any more.
        QCOMPARE(IndexModeReglement(idLCR), -1);
        QCOMPARE(ListeModeReglement().size(), size_t(5)); // read again from the dossier
        // The new mode got an identifier from the dossier, and the grid shows it in place of "#".
        QVERIFY(ListeModeReglement()[4]->Id() > 0);
        QCOMPARE(texte(t, 4, TOngletModeReglement::ColId), QString::number(ListeModeReglement()[4]->Id()));
        QVERIFY(!modes.Modifie());
        m.verifierConsommes();
    }

    void repriseDesTauxEtDesPostes()
    {
        MessagesDeTest m;
        DossierAvecListes d;
        QVERIFY(d.dossier.valide());
        TOngletTVA tva;
        // The option is set before Afficher, so the suffix column is visible and can be edited.
        tva.DefinirOptionSuffixe(true);
        tva.Afficher(false);
        saisir(tva.Tableau, 1, TOngletTVA::ColSuffixe, QStringLiteral("20"));
        saisir(tva.Tableau, 1, TOngletTVA::ColPosteComptable, QStringLiteral("445710"));
        // Ticking row 3 (5,50) clears the default on row 1.
        basculer(tva.Tableau, 3, TOngletTVA::ColDefaut);
        tva.Tableau->setCurrentCell(4, 0);
        // Row 4, Particulier, moves above Réduit 5.5%, which is why the saved Ordre gives
        // Particulier 4 and Réduit 5.5% 5.
        tva.Deplacer(-1);
        tva.Recuperer(true);
        QCOMPARE(Sqlite3(d.dossier.chemin(),
                         "select group_concat(Code || ':' || Ordre || ':' || Defaut || ':' || PosteComptable || ':' "
                         "|| SuffixeArticle, ' ') from (select * from TVA order by Ordre);"),
                 QStringLiteral("Exo:1:false:: Normal:2:false:445710:20 Reduit 10%:3:false:445712: "
                                "Particulier:4:false:445714: Réduit 5.5%:5:true:445713:"));

        TOngletPosteComptable postes;
        postes.Afficher(false);
        // The appended row is saved with Ordre 5 and Defaut false, since another post keeps the
        // tick.
        postes.Inserer();
        saisir(postes.Tableau, 4, TOngletPosteComptable::ColLibelle, QStringLiteral("Locations"));
        saisir(postes.Tableau, 4, TOngletPosteComptable::ColPosteComptable, QStringLiteral("708300"));
        postes.Recuperer(true);
        QCOMPARE(Sqlite3(d.dossier.chemin(), "select Libelle, PosteComptable, Defaut, Ordre from POSTE_COMPTABLE where Ordre = 5;"),
                 QStringLiteral("Locations|708300|false|5"));
        QCOMPARE(ListePosteComptable().size(), size_t(5));
    }

    // During a creation the entries stay in memory, renumbered in the order shown.
    void repriseEnCreation()
    {
        MessagesDeTest m;
        // With no connection open, only the in-memory list changes; Recuperer numbers Ordre from 1
        // in the order shown.
        QVERIFY(!DataMod().EstConnecte());
        TOngletModeReglement modes;
        modes.Afficher(true);
        modes.Recuperer(false);
        QStringList ordres;
        for (const auto &x : ListeModeReglement())
            ordres << x->Data.Code + QChar(':') + QString::number(x->Data.Ordre);
        QCOMPARE(ordres, QStringList({"CHQ:1", "VIR:2", "LCR1:3", "ESP:4", "PRE:5"}));
        // The pane's rows still own their entries: taking back again works.
        modes.Tableau->setCurrentCell(0, 0);
        // Moving row 0 down puts VIR first and CHQ second, with Ordre 2.
        modes.Deplacer(1);
        modes.Recuperer(false);
        QCOMPARE(ListeModeReglement()[0]->Data.Code, QStringLiteral("VIR"));
        QCOMPARE(ListeModeReglement()[1]->Data.Ordre, 2);
    }

    void banques()
    {
        MessagesDeTest m;
        DossierAvecListes d;
        QVERIFY(d.dossier.valide());
        // A saved default bank, read back so that it carries an identifier; it is the grid's only
        // row.
        auto existant = banque("ANCIEN", true);
        existant->Sauvegarder();
        ChargerListeBanque();
        TOngletBanque banques;
        banques.Afficher(false);
        QTableWidget *t = banques.Tableau;
        QCOMPARE(t->rowCount(), 1);

        // "Ajouter": the bank account window in creation mode.
        QTimer::singleShot(0, [] {
            auto *fiche = qobject_cast<TFicheSaisieBanque *>(QApplication::activeModalWidget());
            QVERIFY(fiche);
            QCOMPARE(fiche->windowTitle(), QStringLiteral("Nouvelle banque"));
            QTest::keyClicks(fiche->Code, QStringLiteral("NOUVELLE"));
            QTest::keyClicks(fiche->Nom, QStringLiteral("Banque Neuve"));
            QTest::mouseClick(fiche->BoutonValider, Qt::LeftButton);
        });
        QTest::mouseClick(banques.BoutonAjouter, Qt::LeftButton);
        QCOMPARE(t->rowCount(), 2);
        QCOMPARE(texte(t, 1, TOngletBanque::ColCode), QStringLiteral("NOUVELLE"));
        QCOMPARE(texte(t, 1, TOngletBanque::ColRIB), QString()); // no RIB typed, none stored
        QVERIFY(banques.Modifie());

        // Cancelled: nothing added.
        QTimer::singleShot(0, [] {
            auto *fiche = qobject_cast<TFicheSaisieBanque *>(QApplication::activeModalWidget());
            QVERIFY(fiche);
            QTest::mouseClick(fiche->BoutonAnnuler, Qt::LeftButton);
        });
        // Ajouter opens the same window; the timer cancels it, so no row is added.
        banques.Ajouter();
        QCOMPARE(t->rowCount(), 2);

        // "..." on the first row rewrites it; the grid keeps its tick.
        QTimer::singleShot(0, [] {
            auto *fiche = qobject_cast<TFicheSaisieBanque *>(QApplication::activeModalWidget());
            QVERIFY(fiche);
            QCOMPARE(fiche->windowTitle(), QStringLiteral("Banque"));
            fiche->Nom->clear();
            QTest::keyClicks(fiche->Nom, QStringLiteral("Nom change"));
            QTest::mouseClick(fiche->BoutonValider, Qt::LeftButton);
        });
        // Row 1 is ticked first; ANCIEN had Defaut true when it was saved, yet after editing row 0
        // it stays unticked.
        basculer(t, 1, TOngletBanque::ColDefaut);
        QTest::mouseClick(banques.BoutonEditer(0), Qt::LeftButton);
        QCOMPARE(texte(t, 0, TOngletBanque::ColNom), QStringLiteral("Nom change"));
        QVERIFY(!coche(t, 0, TOngletBanque::ColDefaut));
        QVERIFY(coche(t, 1, TOngletBanque::ColDefaut));

        // Saved by identifier order: ANCIEN with its new name and no default, NOUVELLE as the
        // default.
        banques.Recuperer(true);
        QCOMPARE(Sqlite3(d.dossier.chemin(), "select group_concat(Code || ':' || Nom || ':' || Defaut, ' ') from (select * from BANQUE order by Id);"),
                 QStringLiteral("ANCIEN:Nom change:false NOUVELLE:Banque Neuve:true"));
        QCOMPARE(ListeBanque().size(), size_t(2));

        // "Supprimer": no question, gone from the dossier once taken back.
        t->setCurrentCell(0, TOngletBanque::ColCode);
        // Deleting a bank asks no question; the row goes at once, and the dossier follows only
        // after Recuperer(true).
        QTest::mouseClick(banques.BoutonSupprimer, Qt::LeftButton);
        QCOMPARE(t->rowCount(), 1);
        QVERIFY(m->affichees().isEmpty());
        banques.Recuperer(true);
        QCOMPARE(Sqlite3(d.dossier.chemin(), "select group_concat(Code) from BANQUE;"), QStringLiteral("NOUVELLE"));
        QCOMPARE(ListeBanque().size(), size_t(1));
    }
};

QTEST_MAIN(TstOngletsListes)
#include "tst_ongletslistes.moc"
