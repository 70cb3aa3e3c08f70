/*
 * Drives the template window. It shows a grid of stored templates with quote and invoice ticks and
 * three lists naming the role holders for quotes, invoices and other documents. It also has option
 * boxes, colour and appearance buttons, pictures, an annex PDF, a free text and a preview. Outside
 * edit mode the pages are covered and locked. Modifier enters edit mode, Enregistrer writes the
 * edited template, and leaving with changes asks first. Grid and role changes are written at once,
 * which the tests read back with SQL through valeur. RenduDeTest installs a recording renderer for
 * the preview and removes it when it is destroyed.
 */
#include "Fixtures.h"

#include "common/RTF.h"
#include "common/ui/ApercuPdf.h"
#include "common/ui/EditeurTexteRiche.h"
#include "documents/Facture.h"
#include "printing/ApercuModele.h"
#include "printing/EditionModeles.h"
#include "printing/ImagesModele.h"
#include "printing/ui/FicheModele.h"
#include "storage/DataMod.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPdfWriter>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>

namespace {

// Question asked when edit mode is left with unsaved changes.
const QString TexteEnregistrement = QStringLiteral("Le modèle a été modifié, voulez-vous sauvegarder les changements ?");
// Question asked when the window closes with unsaved changes.
const QString TexteModifications =
    QStringLiteral("Attention la saisie a été modifiée !\r\n\r\nVoulez-vous conserver les modifications ?");

void montrer(QWidget &w)
{
    w.show();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
}

QString valeur(const QString &sql)
{
    QSqlQuery q = DataMod().OuvrirRequete(ClauseSQL(sql));
    // First column of the first row, or an empty string when the query returns no row.
    return q.next() ? q.value(0).toString() : QString();
}

std::unique_ptr<TModele> stocke(const QString &libelle, int type)
{
    auto m = std::make_unique<TModele>();
    m->Data.Libelle = libelle;
    // TypeModele acts as two flags, as the grid checks show: 1 ticks the quote column, 2 the
    // invoice column, 3 both and 0 neither.
    m->Data.TypeModele = type;
    m->Data.Fond = QStringLiteral("images/Header1_3.jpg");
    // Returns null when saving fails, so callers that dereference the result rely on it being
    // stored.
    return m->Sauvegarder() ? std::move(m) : nullptr;
}

// Picks an entry of a list with the keyboard, as the user would.
void choisir(QComboBox *liste, const QString &texte)
{
    const int cible = liste->findText(texte);
    QVERIFY2(cible >= 0, qPrintable(texte));
    liste->setFocus();
    // Steps one key at a time toward the target, at most 40 presses; from index 0 to index 2 that
    // is two Down presses.
    for (int essais = 0; liste->currentIndex() != cible && essais < 40; ++essais)
        QTest::keyClick(liste, liste->currentIndex() < cible ? Qt::Key_Down : Qt::Key_Up);
    QCOMPARE(liste->currentIndex(), cible);
}

void cocher(QCheckBox *c, bool coche)
{
    // Clicks only when the state differs, so asking for the current state sends no click at all.
    if (c->isChecked() != coche)
        QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(8, c->height() / 2));
    QCOMPARE(c->isChecked(), coche);
}

// A stand-in renderer for the preview: a one-page PDF naming the template and the
// document, and a record of what it was asked.
struct RenduDeTest
{
    QStringList demandes;
    RenduDeTest()
    {
        // The hook captures this, so the object must outlive every preview it serves; the
        // destructor removes the hook.
        DefinirRenduApercuModele([this](TFacture &document, const TModele &modele) {
            // Each request is logged as label|document number|colour index, for example Modèle par
            // défaut|XXXXXX|1 for the sample invoice.
            demandes << modele.Data.Libelle + QChar('|') + document.Data.Numero + QChar('|')
                    + QString::number(modele.Data.CouleurIndex);
            QBuffer b;
            b.open(QIODevice::WriteOnly);
            QPdfWriter w(&b);
            QPainter p(&w);
            // Only the template label is drawn, which gives the page some text.
            p.drawText(QRect(0, 0, 4000, 400), modele.Data.Libelle);
            p.end();
            return b.data();
        });
    }
    ~RenduDeTest() { DefinirRenduApercuModele({}); }
};

} // namespace

class TstFicheModele : public QObject
{
    Q_OBJECT

private slots:
    // A new dossier: its template, its three roles, the sample invoice, and no box about
    // the background picture, which is the program's own.
    void ouverture()
    {
        MessagesDeTest m;
        DossierCompletDeTest d;
        QVERIFY(d.valide());
        // A quotes-only template stored after the dossier's default one, so the grid has two rows.
        stocke(QStringLiteral("Devis seuls"), 1);
        TFicheModele f;
        f.Afficher();
        montrer(f);
        QCOMPARE(f.windowTitle(), QStringLiteral("Liste des modèles"));
        QCOMPARE(f.Grille->rowCount(), 2);
        QCOMPARE(f.Grille->item(0, 0)->text(), QStringLiteral("Modèle par défaut"));
        QCOMPARE(f.Grille->item(1, 1)->checkState(), Qt::Checked);
        QCOMPARE(f.Grille->item(1, 2)->checkState(), Qt::Unchecked);
        QCOMPARE(f.Selection(), 0);
        // The role lists take templates by type: the quotes-only template joins the quotes list
        // and the others' list but not the invoices list.
        QCOMPARE(f.DefautDevis->count(), 2);
        QCOMPARE(f.DefautFacture->count(), 1);
        QCOMPARE(f.DefautAutres->count(), 2);
        for (QComboBox *c : {f.DefautDevis, f.DefautFacture, f.DefautAutres})
            QCOMPARE(c->currentText(), QStringLiteral("Modèle par défaut"));
        QVERIFY(f.CocheFond->isChecked());
        QCOMPARE(f.CheminFond->text(), QStringLiteral("images/Header1_3.jpg"));
        QVERIFY(m->affichees().isEmpty());
        // The options shown are those the template does not switch off.
        QVERIFY(!f.Options.value(14)->isChecked() && f.Options.value(16)->isChecked() && f.Options.value(1)->isChecked());
        QVERIFY(f.Moderne->isChecked() && f.JeuxCouleurs[0]->isChecked());

        // Without a renderer the preview says so and offers nothing.
        QVERIFY(!f.ApercuDisponible());
        QCOMPARE(f.ZoneApercu->currentWidget(), static_cast<QWidget *>(f.ApercuIndisponible));
        QVERIFY(!f.ZoneApercu->isEnabled() && !f.BoutonZoom->isEnabled());
        QVERIFY(f.ApercuIndisponible->toolTip().contains(QStringLiteral("rendu des documents")));

        // Outside edit mode the pages say how to change them.
        QVERIFY(!f.EnEdition());
        QVERIFY(!f.Pages->widget(0)->isEnabled());
        QVERIFY(!f.BoutonEnregistrer->isVisible());
        // Queued before the click: choosing another tab outside edit mode shows this message and
        // keeps the first tab.
        m->attendre(mrOk, QStringLiteral("Veuillez cliquer sur éditer pour modifier le modèle"));
        QTest::mouseClick(f.Pages->tabBar(), Qt::LeftButton, {}, f.Pages->tabBar()->tabRect(2).center());
        QCOMPARE(f.Pages->currentIndex(), 0);
        // The cover over the locked pages answers a click with its own message, titled
        // Modification.
        m->attendre(mrOk, QStringLiteral("Veuillez cliquer sur <Modifier> pour editer le modèle sélectionné."));
        QVERIFY(f.Couverture->isVisible());
        QTest::mouseClick(f.Couverture, Qt::LeftButton, {}, f.Couverture->rect().center());
        QCOMPARE(m->affichees().last().titre, QStringLiteral("Modification"));
        m.verifierConsommes();
    }

    // A dossier without any template shows the one it would print with.
    void dossierSansModele()
    {
        MessagesDeTest m;
        DossierCompletDeTest d;
        QVERIFY(d.valide());
        // Removes every stored template, so the window must build the one it would print with.
        DataMod().ExecuterDirect("delete from Modele;");
        TFicheModele f;
        f.Afficher();
        QCOMPARE(f.Grille->rowCount(), 1);
        // The shown template has id 0 until stored; choosing a role below writes it with Defaut
        // set.
        QCOMPARE(f.Modeles()[0]->Data.Id, 0);
        QCOMPARE(f.Options.value(24)->isChecked(), false);
        // Taking a role stores it.
        choisir(f.DefautFacture, f.DefautFacture->itemText(0));
        QCOMPARE(valeur(QStringLiteral("select count(*) from Modele where Defaut = 'true'")), QStringLiteral("1"));
    }

    void casesDeLaGrille()
    {
        MessagesDeTest m;
        DossierCompletDeTest d;
        QVERIFY(d.valide());
        const auto autre = stocke(QStringLiteral("Autre"), 0);
        TFicheModele f;
        f.Afficher();
        montrer(f);
        // Ticking "Facture" on a template of neither kind makes it an invoices' template, at once.
        f.Grille->item(1, 2)->setCheckState(Qt::Checked);
        QCOMPARE(valeur(QStringLiteral("select TypeModele from Modele where Libelle = 'Autre'")), QStringLiteral("2"));
        // The template joins the invoice role list as soon as it becomes an invoice template.
        QCOMPARE(f.DefautFacture->count(), 2);
        f.Grille->item(1, 1)->setCheckState(Qt::Checked);
        QCOMPARE(valeur(QStringLiteral("select TypeModele from Modele where Libelle = 'Autre'")), QStringLiteral("3"));
        // The default of invoices keeps its box.
        m->attendre(mrOk, QStringLiteral("Ce modèle est le modèle par défaut des factures,\r\nveuillez sélectionner un autre modèle "
                                         "par défaut avant de changer de catégorie"));
        // Unticking invoices on the invoices' role holder is refused: the message shows, the tick
        // comes back and the stored type stays 3.
        f.Grille->item(0, 2)->setCheckState(Qt::Unchecked);
        QCOMPARE(m->affichees().last().titre, QStringLiteral("Modèle par défaut"));
        QCOMPARE(f.Grille->item(0, 2)->checkState(), Qt::Checked);
        QCOMPARE(valeur(QStringLiteral("select TypeModele from Modele where Libelle = 'Modèle par défaut'")), QStringLiteral("3"));
        // The name cell renames, at once.
        f.Grille->item(1, 0)->setText(QStringLiteral("Chantiers"));
        QCOMPARE(valeur(QStringLiteral("select Libelle from Modele where Id = %1").arg(autre->Data.Id)), QStringLiteral("Chantiers"));
        QCOMPARE(f.DefautAutres->itemText(1), QStringLiteral("Chantiers"));
        m.verifierConsommes();
    }

    // One holder per role, and choosing the holder again writes nothing.
    void listesParDefaut()
    {
        MessagesDeTest m;
        DossierCompletDeTest d;
        QVERIFY(d.valide());
        stocke(QStringLiteral("Second"), 3);
        TFicheModele f;
        f.Afficher();
        montrer(f);
        // A trigger logs every update of a Modele row, to count how many rows a role change
        // writes.
        DataMod().ExecuterDirect("create table ECRITURES (n integer);");
        DataMod().ExecuterDirect("create trigger ecriture after update on Modele begin insert into ECRITURES values (new.Id); end;");
        choisir(f.DefautDevis, QStringLiteral("Second"));
        QCOMPARE(valeur(QStringLiteral("select group_concat(Libelle) from Modele where DevisDefaut = 'true'")), QStringLiteral("Second"));
        QCOMPARE(valeur(QStringLiteral("select group_concat(Libelle) from Modele where Defaut = 'true'")), QStringLiteral("Modèle par défaut"));
        // Two updates: the new holder gains the quote role and the old one loses it, while the
        // invoice role stays with the default template.
        QCOMPARE(valeur(QStringLiteral("select count(*) from ECRITURES")), QStringLiteral("2"));
        QVERIFY(f.Modeles()[1]->Data.DevisDefaut && !f.Modeles()[0]->Data.DevisDefaut);
        // The former holder may now leave the quotes.
        f.Grille->item(0, 1)->setCheckState(Qt::Unchecked);
        QCOMPARE(valeur(QStringLiteral("select TypeModele from Modele where Libelle = 'Modèle par défaut'")), QStringLiteral("2"));
        DataMod().ExecuterDirect("delete from ECRITURES;");
        // The holder chosen again: nothing written.
        f.DefautDevis->setFocus();
        QTest::keyClick(f.DefautDevis, Qt::Key_Up);
        QTest::keyClick(f.DefautDevis, Qt::Key_Down);
        QCOMPARE(f.DefautDevis->currentText(), QStringLiteral("Second"));
        QCOMPARE(valeur(QStringLiteral("select count(*) from ECRITURES")), QStringLiteral("0"));
        m.verifierConsommes();
    }

    // Edit mode: the appearance and colour buttons, the pickers and the option boxes go
    // into the template; "Enregistrer" writes it with its options in the editor's order.
    void editionEtEnregistrement()
    {
        MessagesDeTest m;
        DossierCompletDeTest d;
        QVERIFY(d.valide());
        TFicheModele f;
        f.Afficher();
        montrer(f);
        // Edit mode unlocks the pages and shows the save and cancel buttons, while the grid, the
        // new, copy and delete buttons and the role lists are disabled.
        QTest::mouseClick(f.BoutonModifier, Qt::LeftButton);
        QVERIFY(f.EnEdition());
        QVERIFY(f.Pages->widget(0)->isEnabled() && !f.Couverture->isVisible());
        QVERIFY(f.BoutonEnregistrer->isVisible() && f.BoutonAnnulerEdition->isVisible());
        QVERIFY(!f.Grille->isEnabled() && !f.BoutonNouveau->isEnabled() && !f.BoutonDupliquer->isEnabled()
                && !f.BoutonSupprimer->isEnabled() && !f.DefautDevis->isEnabled());
        QVERIFY(!f.Modifie());

        // "Classique" ticks the totals, table and address borders and unticks the footer line.
        QTest::mouseClick(f.Classique, Qt::LeftButton);
        // Option boxes are looked up by their code in Options; these are the codes the appearance
        // buttons set.
        for (const int code : {14, 15, 17, 28})
            QVERIFY(f.Options.value(code)->isChecked());
        QVERIFY(!f.Options.value(16)->isChecked());
        QVERIFY(f.Modifie());
        // "Grunge" leaves the address border as it was; "Moderne" unticks all five.
        QTest::mouseClick(f.Grunge, Qt::LeftButton);
        QVERIFY(f.Options.value(14)->isChecked() && !f.Options.value(17)->isChecked() && f.Options.value(28)->isChecked());
        QTest::mouseClick(f.Moderne, Qt::LeftButton);
        for (const int code : {14, 15, 16, 17, 28})
            QVERIFY(!f.Options.value(code)->isChecked());
        QTest::mouseClick(f.Classique, Qt::LeftButton);

        // The colour set buttons count from 0 and CouleurIndex from 1: button 5 gives index 6, and
        // the template takes the colours of that set.
        QTest::mouseClick(f.JeuxCouleurs[5], Qt::LeftButton);
        QCOMPARE(f.ModeleEdite()->Data.CouleurIndex, 6);
        QCOMPARE(f.ModeleEdite()->Data.Couleurs, CouleursDuJeu(6));
        QCOMPARE(f.Couleurs[3]->Couleur(), 0x510051u);
        // A colour picked by hand makes the colours personal.
        f.Couleurs[9]->Choisir(0x0000FF);
        // Index 0 marks personal colours, and no set button stays checked.
        QCOMPARE(f.ModeleEdite()->Data.CouleurIndex, 0);
        QVERIFY(!f.JeuxCouleurs[5]->isChecked());
        // Personnaliser sets appearance 0 and brings up the page holding the colour pickers.
        QTest::mouseClick(f.Personnaliser, Qt::LeftButton);
        QCOMPARE(f.ModeleEdite()->Data.ApparenceIndex, 0);
        QCOMPARE(f.Pages->currentWidget(), f.Couleurs[0]->parentWidget());

        // The header switch rules its boxes.
        f.Pages->setCurrentIndex(4);
        cocher(f.Options.value(25), false);
        QVERIFY(!f.Options.value(7)->isEnabled() && !f.Options.value(34)->isEnabled());
        cocher(f.Options.value(25), true);
        QVERIFY(f.Options.value(7)->isEnabled());
        cocher(f.Options.value(34), true);
        cocher(f.Options.value(24), true);
        f.Pages->setCurrentIndex(3);
        cocher(f.Options.value(32), false);
        cocher(f.Options.value(35), false);
        cocher(f.Options.value(29), true);
        f.Pages->setCurrentIndex(2);
        // Page 2 holds the document type, margin, logo position and invoice label lists.
        choisir(f.TypeDocument, QStringLiteral("Document Exo. TVA"));
        choisir(f.TailleMarge, QStringLiteral("Grande"));
        choisir(f.BlocLogo, QStringLiteral("Droite"));
        f.LibelleFacture->setFocus();
        f.LibelleFacture->lineEdit()->selectAll();
        QTest::keyClicks(f.LibelleFacture->lineEdit(), QStringLiteral("Note d'honoraires"));

        QTest::mouseClick(f.BoutonEnregistrer, Qt::LeftButton);
        QVERIFY(!f.EnEdition() && !f.Modifie());
        const auto lu = RecupererModele(f.Modeles()[0]->Data.Id);
        // The unticked codes are stored in the editor's order, not in numeric order.
        QCOMPARE(lu->Data.ColonnesNonAffichees, QList<int>({35, 13, 27, 16, 30, 32}));
        QCOMPARE(lu->Data.ApparenceIndex, 0);
        QCOMPARE(lu->Data.CouleurIndex, 0);
        QCOMPARE(lu->Data.Couleurs[9], 0x0000FFu);
        QCOMPARE(lu->Data.Couleurs[3], 0x510051u);
        // Lists are stored as the chosen entry's position.
        QCOMPARE(lu->Data.TypeDocument, 3);
        QCOMPARE(lu->Data.TailleMarge, 2);
        QCOMPARE(lu->Data.BlocLogo, 2);
        QCOMPARE(lu->Data.LibelleFacture, QStringLiteral("Note d'honoraires"));
        QCOMPARE(lu->Data.PolicePrincipale, QStringLiteral("Calibri"));
        // Saving leaves the roles the template already held untouched.
        QVERIFY(lu->Data.FactureDefaut && lu->Data.DevisDefaut && lu->Data.ModeleRelance);
        // The grid's copy of the template is refreshed with the saved values.
        QCOMPARE(f.Modeles()[0]->Data.LibelleFacture, QStringLiteral("Note d'honoraires"));
        m.verifierConsommes();
    }

    void quitterLEdition_data()
    {
        // Each row gives the answer to the save question and the stored and shown font size
        // positions: Yes stores 2 and leaves edit mode, No drops the change back to 1, Cancel
        // stays in edit mode with 2 shown but 1 stored.
        QTest::addColumn<int>("reponse");
        QTest::addColumn<bool>("enEdition");
        QTest::addColumn<int>("tailleStockee");
        QTest::addColumn<int>("tailleAffichee");
        QTest::newRow("oui") << int(mrOui) << false << 2 << 2;
        QTest::newRow("non") << int(mrNon) << false << 1 << 1;
        QTest::newRow("annuler") << int(mrAnnuler) << true << 1 << 2;
    }

    void quitterLEdition()
    {
        QFETCH(int, reponse);
        QFETCH(bool, enEdition);
        QFETCH(int, tailleStockee);
        QFETCH(int, tailleAffichee);
        MessagesDeTest m;
        DossierCompletDeTest d;
        QVERIFY(d.valide());
        TFicheModele f;
        f.Afficher();
        montrer(f);
        QTest::mouseClick(f.BoutonModifier, Qt::LeftButton);
        // Unchanged, leaving asks nothing.
        QTest::mouseClick(f.BoutonAnnulerEdition, Qt::LeftButton);
        QVERIFY(!f.EnEdition());
        QTest::mouseClick(f.BoutonModifier, Qt::LeftButton);
        f.Pages->setCurrentIndex(2);
        choisir(f.TaillePolice, QStringLiteral("Grande"));
        m->attendre(reponse, TexteEnregistrement);
        // Modifier is a toggle: clicking it in edit mode tries to leave edit mode and asks first.
        QTest::mouseClick(f.BoutonModifier, Qt::LeftButton);
        QCOMPARE(m->affichees().last().titre, QStringLiteral("Enregistrement des modifications"));
        QCOMPARE(f.EnEdition(), enEdition);
        QCOMPARE(f.BoutonModifier->isChecked(), enEdition);
        QCOMPARE(valeur(QStringLiteral("select TaillePolice from Modele")).toInt(), tailleStockee);
        QCOMPARE(f.TaillePolice->currentIndex(), tailleAffichee);
        m.verifierConsommes();
        if (enEdition) {
            // The cancel button asks the same.
            m->attendre(mrNon, TexteEnregistrement);
            QTest::mouseClick(f.BoutonAnnulerEdition, Qt::LeftButton);
            QVERIFY(!f.EnEdition());
            // No on the cancel button also drops the change, restoring the stored position 1.
            QCOMPARE(f.TaillePolice->currentIndex(), 1);
        }
    }

    void fermerLaFenetre_data()
    {
        // Escape while editing asks the closing question: Yes stores the address position and
        // closes, No closes without storing it, Cancel keeps the window open.
        QTest::addColumn<int>("reponse");
        QTest::addColumn<bool>("ouverte");
        QTest::addColumn<QString>("stocke");
        QTest::newRow("oui") << int(mrOui) << false << QStringLiteral("Droite");
        QTest::newRow("non") << int(mrNon) << false << QStringLiteral("Gauche");
        QTest::newRow("annuler") << int(mrAnnuler) << true << QStringLiteral("Gauche");
    }

    void fermerLaFenetre()
    {
        QFETCH(int, reponse);
        QFETCH(bool, ouverte);
        QFETCH(QString, stocke);
        MessagesDeTest m;
        DossierCompletDeTest d;
        QVERIFY(d.valide());
        TFicheModele f;
        f.Afficher();
        montrer(f);
        QTest::mouseClick(f.BoutonModifier, Qt::LeftButton);
        f.Pages->setCurrentIndex(2);
        choisir(f.BlocAdresse1, QStringLiteral("Droite"));
        m->attendre(reponse, TexteModifications);
        QTest::keyClick(&f, Qt::Key_Escape);
        QCOMPARE(m->affichees().last().titre, QStringLiteral("Modifications"));
        QCOMPARE(f.isVisible(), ouverte);
        // BlocAdresse1 is stored as the entry's position, so Droite is expected as 2 and Gauche as
        // 0.
        QCOMPARE(valeur(QStringLiteral("select BlocAdresse1 from Modele")).toInt(), QStringList({QStringLiteral("Gauche"), QStringLiteral("Centré"), QStringLiteral("Droite")}).indexOf(stocke));
        m.verifierConsommes();
        // Cancel leaves the change pending, so a final No is queued before rejecting.
        if (ouverte) {
            m->attendre(mrNon, TexteModifications);
            f.reject();
        }
    }

    void nouveauDupliquerSupprimer()
    {
        MessagesDeTest m;
        DossierCompletDeTest d;
        QVERIFY(d.valide());
        TFicheModele f;
        f.Afficher();
        montrer(f);
        // A new template is stored at once under a default label and selected; the copy below
        // keeps its source's background but not its invoice role.
        QTest::mouseClick(f.BoutonNouveau, Qt::LeftButton);
        QCOMPARE(f.Grille->rowCount(), 2);
        QCOMPARE(f.Selection(), 1);
        QCOMPARE(f.ModeleEdite()->Data.Libelle, QStringLiteral("Nouveau modèle"));
        QVERIFY(f.ModeleEdite()->Data.Id > 0);
        f.Selectionner(0);
        QTest::mouseClick(f.BoutonDupliquer, Qt::LeftButton);
        QCOMPARE(f.Selection(), 2);
        QCOMPARE(f.ModeleEdite()->Data.Fond, QStringLiteral("images/Header1_3.jpg"));
        QVERIFY(!f.ModeleEdite()->Data.FactureDefaut);
        QCOMPARE(valeur(QStringLiteral("select count(*) from Modele")), QStringLiteral("3"));

        // The holder of the roles is refused.
        f.Selectionner(0);
        // Deleting a role holder is refused with a message, so the grid keeps three rows.
        m->attendre(mrOk, QStringLiteral("Ce modèle est un modèle par défaut, veuillez sélectionner un autre modèle par défaut pour "
                                         "pouvoir supprimer ce modèle."));
        QTest::mouseClick(f.BoutonSupprimer, Qt::LeftButton);
        QCOMPARE(f.Grille->rowCount(), 3);
        // The last row deleted: the selection moves to the new last one.
        f.Selectionner(2);
        // No keeps the row; Yes then deletes it, and the selection moves from row 2 to the new
        // last row 1.
        m->attendre(mrNon, QStringLiteral("Attention vous allez supprimer le modèle \"Nouveau modèle\", voulez-vous continuer ?"));
        QTest::mouseClick(f.BoutonSupprimer, Qt::LeftButton);
        QCOMPARE(f.Grille->rowCount(), 3);
        m->attendre(mrOui, QStringLiteral("Attention vous allez supprimer le modèle"));
        QTest::mouseClick(f.BoutonSupprimer, Qt::LeftButton);
        QCOMPARE(f.Grille->rowCount(), 2);
        QCOMPARE(f.Selection(), 1);
        QCOMPARE(valeur(QStringLiteral("select count(*) from Modele")), QStringLiteral("2"));
        // With nothing selected, Supprimer only says so, under the title Suppression.
        f.Grille->clearSelection();
        m->attendre(mrOk, QStringLiteral("Aucun modèle de sélectionné."));
        QTest::mouseClick(f.BoutonSupprimer, Qt::LeftButton);
        QCOMPARE(m->affichees().last().titre, QStringLiteral("Suppression"));
        m.verifierConsommes();
    }

    // A picture that cannot be shown is told and unticked; browsing stores a chosen
    // picture relative to the settings folder and the annex as chosen.
    void imagesEtAnnexe()
    {
        MessagesDeTest m;
        DossierCompletDeTest d;
        QVERIFY(d.valide());
        QTemporaryDir parametres;
        QDir(parametres.path()).mkpath(QStringLiteral("images"));
        QDir(parametres.path()).mkpath(QStringLiteral("Modeles"));
        // The settings and templates folders point into the temporary folder, so picture paths are
        // resolved there; both are reset at the end.
        DefinirDossiersModeles([&] { return parametres.path(); }, [&] { return parametres.filePath(QStringLiteral("Modeles")); });
        QImage logo(30, 10, QImage::Format_RGB32);
        logo.fill(Qt::blue);
        QVERIFY(logo.save(parametres.filePath(QStringLiteral("images/logo.png"))));
        // Stored with a logo path that does not exist and an absolute background path outside the
        // folder, so both fail to load.
        auto t = stocke(QStringLiteral("Images perdues"), 3);
        t->Data.Logo = QStringLiteral("images\\absent.png");
        t->Data.Fond = QStringLiteral("C:\\Anciens\\fond.jpg");
        QVERIFY(t->Sauvegarder());

        TFicheModele f;
        f.Afficher();
        montrer(f);
        // Both messages are queued before row 1 is selected, which loads its pictures; each
        // failure unticks its box.
        m->attendre(mrOk, QStringLiteral("Impossible de charger le logo : images\\absent.png"));
        m->attendre(mrOk, QStringLiteral("Impossible de charger le fond : C:\\Anciens\\fond.jpg"));
        f.Selectionner(1);
        QCOMPARE(m->affichees().last().titre, QStringLiteral("Introuvable"));
        QVERIFY(!f.CocheLogo->isChecked() && !f.CocheFond->isChecked());
        m.verifierConsommes();

        QTest::mouseClick(f.BoutonModifier, Qt::LeftButton);
        f.Pages->setCurrentIndex(6);
        cocher(f.CocheLogo, true);
        // The file dialog is answered with the logo's full path; the field then shows it relative
        // to the settings folder.
        m->attendreFichier(parametres.filePath(QStringLiteral("images/logo.png")));
        QTest::mouseClick(f.ParcourirLogo, Qt::LeftButton);
        QCOMPARE(m->choix().last().type, TypeChoixFichier::Image);
        QCOMPARE(QDir::cleanPath(m->choix().last().dossier), QDir::cleanPath(parametres.filePath(QStringLiteral("images"))));
        QCOMPARE(f.CheminLogo->text(), QStringLiteral("images/logo.png"));

        cocher(f.CocheAnnexe, true);
        const QString annexe = parametres.filePath(QStringLiteral("Modeles/cgv.pdf"));
        m->attendreFichier(annexe);
        QTest::mouseClick(f.ParcourirAnnexe, Qt::LeftButton);
        const ChoixFichier choix = m->choix().last();
        QCOMPARE(choix.titre, QStringLiteral("Ouvrir un pdf à mettre en annexe"));
        QCOMPARE(choix.filtre, QStringLiteral("Fichiers PDF|*.pdf"));
        QCOMPARE(choix.extension, QStringLiteral("pdf"));
        // The annex dialog opens in the templates folder and returns a PDF.
        QCOMPARE(QDir::cleanPath(choix.dossier), QDir::cleanPath(parametres.filePath(QStringLiteral("Modeles"))));
        QTest::mouseClick(f.BoutonEnregistrer, Qt::LeftButton);
        auto lu = RecupererModele(t->Data.Id);
        QCOMPARE(lu->Data.Logo, QStringLiteral("images/logo.png"));
        QCOMPARE(lu->Data.PdfAnnexe, annexe);
        // After saving, the logo is relative, the annex keeps its full path, and the background
        // whose box was unticked is empty.
        QVERIFY(lu->Data.Fond.isEmpty());

        // Unticked, a picture or the annex goes.
        QTest::mouseClick(f.BoutonModifier, Qt::LeftButton);
        // Unticking the annex empties its path field, and saving stores the empty path.
        cocher(f.CocheAnnexe, false);
        QVERIFY(f.CheminAnnexe->text().isEmpty());
        QTest::mouseClick(f.BoutonEnregistrer, Qt::LeftButton);
        QVERIFY(RecupererModele(t->Data.Id)->Data.PdfAnnexe.isEmpty());
        DefinirDossiersModeles({}, {});
        m.verifierConsommes();
    }

    // The free text is written in the rich-text editor, with the variables menu.
    void texteLibre()
    {
        MessagesDeTest m;
        DossierCompletDeTest d;
        QVERIFY(d.valide());
        TFicheModele f;
        f.Afficher();
        montrer(f);
        QTest::mouseClick(f.BoutonModifier, Qt::LeftButton);
        f.Pages->setCurrentIndex(7);
        bool vu = false;
        // The editor opens as a modal dialog that blocks the click below, so this timer runs
        // inside its event loop to type, insert a field and validate.
        QTimer::singleShot(0, [&] {
            auto *editeur = qobject_cast<TFicheEditeurTexteRiche *>(QApplication::activeModalWidget());
            QVERIFY(editeur);
            QTest::keyClicks(editeur->Texte, QStringLiteral("Merci {cher} client "));
            QAction *menu = nullptr;
            // Finds the menu action by its text, then walks Client to Dénomination; triggering it
            // inserts @Client.Denomination at the cursor.
            for (QAction *a : editeur->Barre->actions())
                if (a->text() == QStringLiteral("Inserer champs"))
                    menu = a;
            QVERIFY(menu && menu->menu());
            for (QAction *groupe : menu->menu()->actions())
                if (groupe->text() == QStringLiteral("Client"))
                    for (QAction *a : groupe->menu()->actions())
                        if (a->text() == QStringLiteral("Dénomination"))
                            a->trigger();
            vu = true;
            editeur->BoutonValider->click();
        });
        QTest::mouseClick(f.EditionTexteLibre, Qt::LeftButton);
        // Shows that the timer ran before the click returned.
        QVERIFY(vu);
        // Braces typed by hand stay plain text next to the inserted field.
        QCOMPARE(f.TexteLibre->text(), QStringLiteral("Merci {cher} client @Client.Denomination"));
        QVERIFY(f.Modifie());
        QTest::mouseClick(f.BoutonEnregistrer, Qt::LeftButton);
        const QString stocke = RecupererModele(f.Modeles()[0]->Data.Id)->Data.CommentaireLibre;
        // The free text is stored as RTF, and its plain text reads as typed.
        QVERIFY(EstRTF(stocke));
        QCOMPARE(TexteRTF(stocke).trimmed(), QStringLiteral("Merci {cher} client @Client.Denomination"));
        m.verifierConsommes();
    }

    // With a renderer installed, the preview shows the document laid out with the template
    // as it is being edited, and the zoom switches between two levels.
    void apercu()
    {
        MessagesDeTest m;
        DossierCompletDeTest d;
        QVERIFY(d.valide());
        // Installed before the window opens, so the first preview uses it.
        RenduDeTest rendu;
        TFicheModele f;
        f.Afficher();
        montrer(f);
        QVERIFY(f.ApercuDisponible());
        // One request on opening: the default template on the sample invoice, with colour index 1.
        QTRY_COMPARE(rendu.demandes, QStringList({QStringLiteral("Modèle par défaut|XXXXXX|1")}));
        QCOMPARE(f.ZoneApercu->currentWidget(), static_cast<QWidget *>(f.Apercu));
        QVERIFY(f.PdfApercu().startsWith("%PDF"));
        QCOMPARE(f.Apercu->NombrePages(), 1);
        QVERIFY(!f.Apercu->ImagePage(0).isNull());

        QTest::mouseClick(f.BoutonModifier, Qt::LeftButton);
        // A colour set picked while editing renders again at once with index 3, though nothing is
        // stored yet.
        QTest::mouseClick(f.JeuxCouleurs[2], Qt::LeftButton);
        QTRY_COMPARE(rendu.demandes.size(), 2);
        QCOMPARE(rendu.demandes.last(), QStringLiteral("Modèle par défaut|XXXXXX|3"));
        // The stored template is unchanged until "Enregistrer".
        QCOMPARE(valeur(QStringLiteral("select CouleurIndex from Modele")), QStringLiteral("1"));

        // The zoom shows the page at the view's width, or whole: in a low window, smaller.
        f.resize(1420, 460);
        QTRY_VERIFY(f.Apercu->ImagePage(0).height() > f.Apercu->viewport()->height());
        const QSize large = f.Apercu->ImagePage(0).size();
        QVERIFY(!f.Apercu->PageEntiere());
        QTest::mouseClick(f.BoutonZoom, Qt::LeftButton);
        QVERIFY(f.Apercu->PageEntiere());
        const QSize entiere = f.Apercu->ImagePage(0).size();
        // The whole page fits the viewport's height and so is narrower; the sizes are printed on
        // failure.
        QVERIFY2(entiere.height() <= f.Apercu->viewport()->height() && entiere.width() < large.width(),
                 qPrintable(QStringLiteral("%1x%2 / %3x%4").arg(entiere.width()).arg(entiere.height()).arg(large.width()).arg(large.height())));
        QTest::mouseClick(f.BoutonZoom, Qt::LeftButton);
        // A second click returns to the width-fitted size.
        QCOMPARE(f.Apercu->ImagePage(0).size(), large);
        // The colour change is still pending, so rejecting asks; No closes without saving.
        m->attendre(mrNon, TexteModifications);
        f.reject();
        m.verifierConsommes();
    }

    // A document given by its caller is the one previewed.
    void documentDonne()
    {
        MessagesDeTest m;
        DossierCompletDeTest d;
        QVERIFY(d.valide());
        RenduDeTest rendu;
        TFacture document;
        document.Data.Numero = QStringLiteral("F2026-0042");
        TFicheModele f;
        // Given a document, Afficher previews it instead of the sample, so its number appears in
        // the request.
        f.Afficher(&document);
        QTRY_COMPARE(rendu.demandes, QStringList({QStringLiteral("Modèle par défaut|F2026-0042|1")}));
    }
};

QTEST_MAIN(TstFicheModele)
#include "tst_fichemodele.moc"
