#include "DocumentsDeTest.h"
#include "EcheancesDeTest.h"
#include "Fixtures.h"

#include "common/Horloge.h"
#include "common/ListeGrille.h"
#include "common/Nombres.h"
#include "common/ui/Grille.h"
#include "company/Article.h"
#include "company/Client.h"
#include "company/Entreprise.h"
#include "company/ListesReference.h"
#include "company/ui/FicheSaisieListeArticle.h"
#include "company/ui/FicheSaisieListeClientSimple.h"
#include "company/ui/FicheSelectionCategories.h"
#include "documents/EditeurDocuments.h"
#include "documents/Evenement.h"
#include "documents/Facture.h"
#include "documents/ui/FicheSaisieFacture.h"
#include "documents/ui/FichesDetailFacture.h"
#include "documents/ui/GrilleLignesFacture.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfView>
#include <QPdfWriter>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using DocumentsDeTest::relire;
using namespace EcheancesDeTest;

namespace {

const TTVA &taux(double t)
{
    return *ListeTVA()[static_cast<size_t>(IndexTVAParTaux(t))];
}

std::unique_ptr<TLigneFacture> ligne(int type, const QString &libelle, const QString &prix = QStringLiteral("100"))
{
    auto l = TLigneFacture::Creer(type);
    l->Data.Libelle = libelle;
    l->Data.PrixUnitaire = M(prix);
    l->CalculerMontants();
    return l;
}

// A new document of the type as NouvelleFacture prepares it.
std::unique_ptr<TFacture> nouveau(int type)
{
    auto f = std::make_unique<TFacture>();
    f->Initialiser(type, nullptr);
    return f;
}

OptionsEdition creation()
{
    OptionsEdition o;
    o.creation = true;
    return o;
}

// Shown and active, so that keys reach the focused widget.
void montrer(TFicheSaisieFacture &fiche)
{
    fiche.show();
    QApplication::setActiveWindow(&fiche);
    QVERIFY(QTest::qWaitForWindowExposed(&fiche));
}

// Typed into the current cell of the grid as the user types: the first key opens the
// cell's editor, the rest goes to it, Enter commits.
void taper(TGrilleLignesFacture &grille, const QString &texte)
{
    TVueGrille &vue = grille.vue();
    QApplication::setActiveWindow(vue.window());
    vue.setFocus();
    QTest::keyClicks(&vue, texte.left(1));
    QWidget *editeur = QApplication::focusWidget();
    QVERIFY2(editeur && editeur != &vue, "aucun éditeur de cellule ouvert");
    QTest::keyClicks(editeur, texte.mid(1));
    QTest::keyClick(editeur, Qt::Key_Return);
    // The editor commits once the key has been handled.
    QCoreApplication::processEvents();
}

void touche(TGrilleLignesFacture &grille, int cle)
{
    grille.vue().setFocus();
    QTest::keyClick(&grille.vue(), static_cast<Qt::Key>(cle));
}

// Runs `action` on the modal window of type T as soon as it shows.
template <class T, class Action>
void auProchainModal(Action action)
{
    QTimer::singleShot(0, [action] {
        auto *fenetre = qobject_cast<T *>(QApplication::activeModalWidget());
        QVERIFY2(fenetre, "la fenêtre attendue ne s'est pas ouverte");
        action(*fenetre);
    });
}

// The window as an image, when QUILLET_CAPTURES names a folder (to look at it).
void capturer(QWidget &w, const QString &nom)
{
    const QString dossier = qEnvironmentVariable("QUILLET_CAPTURES");
    if (!dossier.isEmpty())
        w.grab().save(dossier + QLatin1Char('/') + nom + QStringLiteral(".png"));
}

// Libelle|Ordre|TypeLigne|REF_Groupe|Remise|TauxTVA|PrixHT of the stored lines.
QString lignesStockees(qint64 id)
{
    return Requete(QStringLiteral("select Libelle, Ordre, TypeLigne, REF_Groupe, Remise, TauxTVA, PrixHT from LIGNE_FACTURE "
                                  "where REF_Facture = %1 order by Ordre")
                       .arg(id));
}

// A one-page PDF, as a renderer would give it.
QByteArray pdfEssai()
{
    QByteArray octets;
    QBuffer tampon(&octets);
    tampon.open(QIODevice::WriteOnly);
    QPdfWriter ecrivain(&tampon);
    QPainter p(&ecrivain);
    p.drawText(100, 100, QStringLiteral("Facture"));
    p.end();
    return octets;
}

} // namespace

class TstFicheSaisieFacture : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        QStandardPaths::setTestModeEnabled(true);
        DefinirAujourdhui(QDate(2026, 3, 10));
    }
    void cleanupTestCase() { DefinirAujourdhui(QDate()); }
    void init()
    {
        QFile::remove(CheminParamAffichage());
        m_dossier = std::make_unique<DossierCompletDeTest>();
        QVERIFY(m_dossier->valide());
        m_messages = std::make_unique<MessagesDeTest>();
        m = &**m_messages;
    }
    void cleanup()
    {
        // What the windows handed over for later deletion goes now.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        RenduDocuments() = RenduFacture();
        m_messages->verifierConsommes();
        m = nullptr;
        m_messages.reset();
        m_dossier.reset();
    }

    // A new invoice written with the keyboard alone: the client by its code, a line typed
    // after Insert, Down for a new line, two articles by F3, a library category by F4,
    // then "Créer" by its key. The client's discount and rate reach every line; the empty
    // lines go.
    void nouvelleFactureAuClavier()
    {
        TClient client;
        client.Initialiser();
        client.Data.Nom = QStringLiteral("Menuiserie Dubois");
        client.Data.TauxRemise = 10;
        client.Data.REF_TVA = taux(5.5).Data.Id;
        QVERIFY(client.Sauvegarder());
        for (const auto &[code, prix] : {std::pair{"A1", "100"}, std::pair{"A2", "40"}}) {
            auto a = TArticle::Creer();
            a->Data.CodeArticle = QString::fromLatin1(code);
            a->Data.Libelle = QStringLiteral("Article ") + QString::fromLatin1(code);
            a->Data.PrixHT = M(QString::fromLatin1(prix));
            a->CalculerMontants();
            QVERIFY(a->Sauvegarder());
        }
        TFacture bibliotheque;
        bibliotheque.addLigneFacture(ligne(CategorieAvecSousTotal, QStringLiteral("Salle de bain"), QStringLiteral("0")));
        auto carrelage = ligne(LigneLibre, QStringLiteral("Carrelage"), QStringLiteral("30"));
        carrelage->Data.Remise = 25;
        bibliotheque.addLigneFacture(std::move(carrelage));
        for (auto &l : bibliotheque.LignesFacture)
            l->Data.Modifie = true;
        QVERIFY(bibliotheque.SauvegarderGroupe());

        TFicheSaisieFacture fiche;
        fiche.Ouvrir(nouveau(TypeFactureNormale), creation());
        montrer(fiche);
        QCOMPARE(fiche.windowTitle(), QStringLiteral("Nouvelle facture (N° BR00001)"));
        QCOMPARE(fiche.BoutonValider->text(), QStringLiteral("Créer"));
        QVERIFY(!fiche.BoutonValider->isEnabled());
        QVERIFY(fiche.BoutonPrecedent->isHidden());

        QCOMPARE(QApplication::focusWidget(), fiche.CodeClient); // a new document starts with its client
        QTest::keyClicks(fiche.CodeClient, client.Data.CodeClient);
        QTest::keyClick(fiche.CodeClient, Qt::Key_Tab);
        QCOMPARE(fiche.Nom->text(), QStringLiteral("Menuiserie Dubois"));

        TGrilleLignesFacture &g = *fiche.Grille;
        touche(g, Qt::Key_Insert);
        QCOMPARE(g.LigneSelectionnee(), 1);
        taper(g, QStringLiteral("Pose"));
        QTest::keyClick(&g.vue(), Qt::Key_Tab); // over the description column, to the quantity
        taper(g, QStringLiteral("2"));
        QTest::keyClick(&g.vue(), Qt::Key_Tab); // the unit
        QTest::keyClick(&g.vue(), Qt::Key_Tab);
        taper(g, QStringLiteral("50"));
        QCOMPARE(fiche.TotalHT->text(), MontantTexte(M(QStringLiteral("90"))));
        touche(g, Qt::Key_Down);
        QCOMPARE(g.LigneSelectionnee(), 2);

        auProchainModal<TFicheSaisieListeArticleSimple>([](TFicheSaisieListeArticleSimple &liste) {
            QTest::keyClick(&liste.Grille->vue(), Qt::Key_Space);
            QTest::keyClick(&liste.Grille->vue(), Qt::Key_Down);
            QTest::keyClick(&liste.Grille->vue(), Qt::Key_Space);
            QTest::keyClick(&liste.Grille->vue(), Qt::Key_Return);
        });
        touche(g, Qt::Key_F3);
        auProchainModal<TFicheSelectionCategories>([](TFicheSelectionCategories &choix) {
            choix.Arbre->topLevelItem(0)->setCheckState(0, Qt::Checked);
            QTest::mouseClick(choix.BoutonAjouter, Qt::LeftButton);
        });
        touche(g, Qt::Key_F4);
        // Shipping: Enter in its field opens its window, typed and confirmed by keys.
        auProchainModal<TFicheDetailFraisPort>([](TFicheDetailFraisPort &port) {
            port.FraisPort->selectAll();
            QTest::keyClicks(port.FraisPort, QStringLiteral("15"));
            QTest::keyClick(port.FraisPort, Qt::Key_Return);
        });
        fiche.FraisPort->setFocus();
        QTest::keyClick(fiche.FraisPort, Qt::Key_Return);
        QCOMPARE(fiche.FraisPort->text(), MontantTexte(M(QStringLiteral("15"))));
        capturer(fiche, QStringLiteral("facture-clavier"));
        QVERIFY(fiche.BoutonValider->isEnabled());
        QApplication::setActiveWindow(&fiche); // back from the shipping window
        QTest::keyClick(&g.vue(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(fiche.result(), int(QDialog::Accepted));

        const qint64 id = fiche.Facture().Data.Id;
        QVERIFY(id > 0);
        QCOMPARE(lignesStockees(id), QStringLiteral("Pose|0|1|0|10|5.5|50;"
                                                    "Article A1|1|0|0|10|5.5|100;"
                                                    "Article A2|2|0|0|10|5.5|40;"
                                                    "Salle de bain|3|11|0|0|5.4815|27;" // its rate is the one its lines give
                                                    "Carrelage|4|1|0|10|5.5|30"));
        const auto f = relire(id);
        QCOMPARE(f->Data.Nom, QStringLiteral("Menuiserie Dubois"));
        QCOMPARE(f->Data.TotalHT, M(QStringLiteral("258"))); // 90 + 90 + 36 + 27, and 15 of shipping
        // 4.95 + 4.95 + 1.98 + 1.485, the half to even; 3.00 on the shipping, at the
        // company's rate (a client typed by its code brings no rate to what is there)
        QCOMPARE(f->Data.TotalTVA, M(QStringLiteral("16.36")));
    }

    // Deleting a heading takes its lines; "Vider les articles" and deleting the last line
    // leave one empty line; moves go through the buttons.
    void lignesEtBoutons()
    {
        auto f = nouveau(TypeFactureNormale);
        f->Data.Nom = QStringLiteral("Durand");
        f->addLigneFacture(ligne(LigneLibre, QStringLiteral("x")));
        f->addLigneFacture(ligne(CategorieAvecSousTotal, QStringLiteral("A"), QStringLiteral("0")));
        f->addLigneFacture(ligne(LigneLibre, QStringLiteral("a1")));
        f->addLigneFacture(ligne(LigneLibre, QStringLiteral("a2")));
        TFicheSaisieFacture fiche;
        fiche.Ouvrir(std::move(f), creation());
        montrer(fiche);
        TGrilleLignesFacture &g = *fiche.Grille;
        TFacture &doc = fiche.Facture();

        g.Selectionner(0);
        QVERIFY(!fiche.BoutonMonter->isEnabled());
        QTest::mouseClick(fiche.BoutonDescendre, Qt::LeftButton);
        QCOMPARE(doc.LignesFacture[1]->Data.Libelle, QStringLiteral("x"));
        QCOMPARE(doc.LignesFacture[0]->Data.PrixUnitaire, M(QStringLiteral("300")));

        g.Selectionner(0);
        m->attendre(mrOui, QStringLiteral("supprimer la catégorie sélectionnée et les articles associés ?"));
        touche(g, Qt::Key_Delete);
        QCOMPARE(doc.LignesFacture.size(), size_t(1));
        QVERIFY(doc.LignesFacture.front()->isNull());
        QCOMPARE(fiche.TotalHT->text(), MontantTexte(Currency()));

        m->attendre(mrOui, QStringLiteral("supprimer l'article sélectionné ?"));
        touche(g, Qt::Key_Delete);
        QCOMPARE(g.modele().nombreLignes(), 1);
        QVERIFY(doc.LignesFacture.front()->isNull());

        // Down on an empty last line adds nothing.
        touche(g, Qt::Key_Down);
        QCOMPARE(g.modele().nombreLignes(), 1);
        m->attendre(mrOui, QStringLiteral("Etes-vous sur de vouloir supprimer tous les articles de la facture ?"));
        QTest::mouseClick(fiche.BoutonVider, Qt::LeftButton);
        QCOMPARE(g.modele().nombreLignes(), 1);
        QVERIFY(fiche.SaisieModifiee());
    }

    // Annuler at the discount question of a client choice leaves client and lines alone.
    void choixClientAnnule()
    {
        TClient client;
        client.Initialiser();
        client.Data.Nom = QStringLiteral("Remisé");
        client.Data.TauxRemise = 5;
        QVERIFY(client.Sauvegarder());
        auto f = nouveau(TypeDevis);
        f->Data.Nom = QStringLiteral("Durand");
        f->addLigneFacture(ligne(LigneLibre, QStringLiteral("Pose")));
        TFicheSaisieFacture fiche;
        fiche.Ouvrir(std::move(f), creation());
        montrer(fiche);
        auProchainModal<TFicheSaisieListeClientSimple>(
            [](TFicheSaisieListeClientSimple &liste) { QTest::mouseClick(liste.BoutonSelectionner, Qt::LeftButton); });
        m->attendre(mrAnnuler, QStringLiteral("Le client possède une remise automatique de 5 %."));
        QTest::mouseClick(fiche.BoutonClient, Qt::LeftButton);
        QCOMPARE(fiche.Nom->text(), QStringLiteral("Durand"));
        QCOMPARE(fiche.Facture().Data.REF_Client, qint64(0));
        QCOMPARE(fiche.Facture().LignesFacture.front()->Data.Remise, 0.0);
        QVERIFY(!fiche.SaisieModifiee());
        QCOMPARE(m->affichees().back().titre, QStringLiteral("Mise à jour de la remise"));
    }

    // Tab goes from one cell that takes typing to the next, row after row, passing over the
    // others and over comments; in a cell's editor it takes the value first; past the last
    // cell it leaves the grid. Shift+Tab goes back.
    void tabulation()
    {
        auto f = nouveau(TypeFactureNormale);
        f->addLigneFacture(ligne(LigneLibre, QStringLiteral("Pose")));
        f->addLigneFacture(ligne(LigneCommentaire, QStringLiteral("Note")));
        f->addLigneFacture(ligne(CategorieAvecSousTotal, QStringLiteral("Salle de bain"), QStringLiteral("0")));
        f->addLigneFacture(ligne(LigneLibre, QStringLiteral("Carrelage")));
        TFicheSaisieFacture fiche;
        fiche.Ouvrir(std::move(f), creation());
        montrer(fiche);
        TGrilleLignesFacture &g = *fiche.Grille;
        const auto cellule = [&g] { return std::pair{g.LigneSelectionnee(), g.vue().currentIndex().column()}; };

        g.Selectionner(0, ColCode);
        touche(g, Qt::Key_Tab);
        QCOMPARE(cellule(), std::pair(0, int(ColLibelle)));
        QTest::keyClicks(&g.vue(), QStringLiteral("R"));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("etrait"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCoreApplication::processEvents();
        QCOMPARE(fiche.Facture().LignesFacture.front()->Data.Libelle, QStringLiteral("Retrait"));
        QCOMPARE(cellule(), std::pair(0, int(ColQuantite)));
        QTest::keyClick(&g.vue(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(cellule(), std::pair(0, int(ColLibelle)));
        // The unit's list takes typing too.
        g.Selectionner(0, ColUnite);
        QTest::keyClicks(&g.vue(), QStringLiteral("m"));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("2"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCoreApplication::processEvents();
        QCOMPARE(fiche.Facture().LignesFacture.front()->Data.Unite, QStringLiteral("m2"));
        QCOMPARE(cellule(), std::pair(0, int(ColPrixUnitaire)));

        g.Selectionner(0, ColTVA);
        touche(g, Qt::Key_Tab);
        QCOMPARE(cellule(), std::pair(2, int(ColCode))); // the comment passed, the heading's label
        g.Selectionner(3, ColTVA);
        touche(g, Qt::Key_Tab);
        QVERIFY(!g.isAncestorOf(QApplication::focusWidget()));
    }

    // What cannot be read as a number is told ("Saisie incorrecte") and changes nothing; a
    // price including VAT on a quantity of 0 is refused without a box, the line unchanged.
    void nombresIllisibles()
    {
        auto f = nouveau(TypeFactureNormale);
        f->Data.Nom = QStringLiteral("Durand");
        f->addLigneFacture(ligne(LigneLibre, QStringLiteral("Pose")));
        TFicheSaisieFacture fiche;
        fiche.Ouvrir(std::move(f), creation());
        montrer(fiche);
        TGrilleLignesFacture &g = *fiche.Grille;
        const TLigneFacture &l = *fiche.Facture().LignesFacture.front();

        m->attendre(mrOk, QStringLiteral("« deux » n'est pas un nombre."));
        g.Selectionner(0, ColQuantite);
        taper(g, QStringLiteral("deux"));
        QCoreApplication::processEvents(); // the box comes once the cell's editor is closed
        QCOMPARE(l.Data.Quantite, 1.0);
        QCOMPARE(m->affichees().back().titre, QStringLiteral("Saisie incorrecte"));

        g.Selectionner(0, ColQuantite);
        taper(g, QStringLiteral("0"));
        fiche.MnEditTTC->setChecked(true);
        g.Selectionner(0, ColTTC);
        taper(g, QStringLiteral("120"));
        QCoreApplication::processEvents();
        QCOMPARE(l.Data.PrixUnitaire, M(QStringLiteral("100")));
        QVERIFY(!l.Data.ForcerTTC);
        QCOMPARE(m->affichees().size(), qsizetype(1));

        m->attendre(mrOk, QStringLiteral("« 1,234.50 » n'est pas un nombre."));
        fiche.RemiseSup->setFocus();
        fiche.RemiseSup->selectAll();
        QTest::keyClicks(fiche.RemiseSup, QStringLiteral("1,234.50"));
        QTest::keyClick(fiche.RemiseSup, Qt::Key_Return);
        QCOMPARE(fiche.Facture().Data.RemiseMontant, Currency());
        QCOMPARE(fiche.RemiseSup->text(), MontantTexte(Currency()));

        m->attendre(mrOk, QStringLiteral("« 12 euros » n'est pas un nombre."));
        auProchainModal<TFicheDetailFraisPort>([](TFicheDetailFraisPort &port) {
            port.FraisPort->selectAll();
            QTest::keyClicks(port.FraisPort, QStringLiteral("12 euros"));
            QTest::keyClick(port.FraisPort, Qt::Key_Return);
            QVERIFY(port.isVisible());
            port.reject();
        });
        QTest::mouseClick(fiche.BoutonFraisPort, Qt::LeftButton);
        QCOMPARE(fiche.Facture().Data.FraisPort, Currency());

        // Beyond what a user may enter, or a line whose amount would pass it: told, nothing changed.
        fiche.MnEditTTC->setChecked(false);
        g.Selectionner(0, ColQuantite);
        taper(g, QStringLiteral("1"));
        const RDataLigneFacture avant = l.Data;
        const std::pair<int, QString> saisies[] = {{int(ColQuantite), QStringLiteral("1 000 000 000")},
                                                  {int(ColPrixUnitaire), QStringLiteral("2 000 000 000")},
                                                  {int(ColQuantite), QStringLiteral("100 000 000")}};
        for (const auto &[colonne, texte] : saisies) {
            m->attendre(mrOk, colonne == ColQuantite && texte.size() < 13 ? QStringLiteral("Montant trop grand pour PrixHT (ligne 1).")
                                                                          : QStringLiteral("« %1 » est trop grand").arg(texte));
            g.Selectionner(0, colonne);
            taper(g, texte);
            QCoreApplication::processEvents();
            QCOMPARE(l.Data.Quantite, avant.Quantite);
            QCOMPARE(l.Data.PrixUnitaire, avant.PrixUnitaire);
            QCOMPARE(m->affichees().back().titre, QStringLiteral("Saisie incorrecte"));
        }
        m->attendre(mrOk, QStringLiteral("« 2 000 000 000 » est trop grand"));
        fiche.RemiseSup->setFocus();
        fiche.RemiseSup->selectAll();
        QTest::keyClicks(fiche.RemiseSup, QStringLiteral("2 000 000 000"));
        QTest::keyClick(fiche.RemiseSup, Qt::Key_Return);
        QCOMPARE(fiche.Facture().Data.RemiseMontant, Currency());
    }

    // Escape closes a window with nothing to lose, and only then.
    void echap()
    {
        TFicheSaisieFacture fiche;
        fiche.Ouvrir(nouveau(TypeFactureNormale), creation());
        montrer(fiche);
        fiche.Nom->setFocus();
        QTest::keyClicks(fiche.Nom, QStringLiteral("Durand"));
        QVERIFY(fiche.SaisieModifiee());
        QTest::keyClick(&fiche, Qt::Key_Escape);
        QVERIFY(fiche.isVisible());

        TFicheSaisieFacture autre;
        autre.Ouvrir(nouveau(TypeFactureNormale), creation());
        montrer(autre);
        QTest::keyClick(&autre, Qt::Key_Escape);
        QVERIFY(!autre.isVisible());
        QCOMPARE(autre.result(), int(QDialog::Rejected));
    }

    // Closing with changes asks "Modifications": a refused save keeps the window open;
    // Non closes without writing.
    void modificationsRefusees()
    {
        auto f = nouveau(TypeFactureNormale);
        f->addLigneFacture(ligne(LigneLibre, QStringLiteral("Pose")));
        TFicheSaisieFacture fiche;
        OptionsEdition o = creation();
        o.derive = true;
        fiche.Ouvrir(std::move(f), o);
        montrer(fiche);
        QVERIFY(fiche.SaisieModifiee());
        const QString question = QStringLiteral("Attention la saisie a été modifiée !\r\n\r\nVoulez-vous conserver les modifications ?");
        m->attendre(mrOui, question);
        m->attendre(mrOk, QStringLiteral("Veuillez renseigner le client de la facture !"));
        QTest::mouseClick(fiche.BoutonAnnuler, Qt::LeftButton);
        QVERIFY(fiche.isVisible());
        QCOMPARE(m->affichees().front().titre, QStringLiteral("Modifications"));
        m->attendre(mrAnnuler, question);
        const qsizetype terminees = m->saisiesTerminees().size();
        fiche.close();
        QVERIFY(fiche.isVisible());
        QVERIFY(m->saisiesTerminees().size() > terminees); // a value left in a cell is taken first
        m->attendre(mrNon, question);
        QTest::mouseClick(fiche.BoutonAnnuler, Qt::LeftButton);
        QVERIFY(!fiche.isVisible());
        QCOMPARE(Requete(QStringLiteral("select count(*) from Facture")), QStringLiteral("0"));
        QVERIFY(!fiche.Resultat(false));
    }

    // A new quote's issue date moved by 10 days moves its validity by 10 days, no question.
    void devisDateDecalee()
    {
        TFicheSaisieFacture fiche;
        fiche.Ouvrir(nouveau(TypeDevis), creation());
        montrer(fiche);
        QCOMPARE(fiche.windowTitle(), QStringLiteral("Nouveau devis (N° D00001)"));
        QCOMPARE(fiche.LibelleDateValidite->text(), QStringLiteral("Validité"));
        const QDate validite = fiche.DateValidite->date();
        fiche.DateEmission->setFocus();
        fiche.DateEmission->setDate(QDate(2026, 3, 20));
        QTest::keyClick(fiche.DateEmission, Qt::Key_Return);
        QCOMPARE(fiche.DateValidite->date(), validite.addDays(10));
        QCOMPARE(fiche.Facture().Data.DateValidite.toDate(), validite.addDays(10));
        QVERIFY(fiche.SaisieModifiee());
    }

    // A deposit invoice of a company whose VAT is due on invoicing shows "Non", its lines
    // at rate 0 and no VAT columns.
    void acompteSansTVA()
    {
        auto devis = nouveau(TypeDevis);
        devis->Data.Nom = QStringLiteral("Durand");
        devis->addLigneFacture(ligne(LigneLibre, QStringLiteral("Pose"), QStringLiteral("1000")));
        devis->Data.AcompteMode = 0;
        devis->Data.AcompteMontant = M(QStringLiteral("240"));
        QVERIFY(devis->Sauvegarder());
        m->attendre(mrNon, QStringLiteral("Voulez-vous la visualiser ?"));
        QVERIFY(devis->AccepterDevis());
        const qint64 id = relire(devis->Data.Id)->FactureAcomptes.front()->Data.Id;
        Entreprise().Data.CalculTVA = 1;
        TFicheSaisieFacture fiche;
        fiche.Ouvrir(relire(id), {});
        montrer(fiche);
        Entreprise().Data.CalculTVA = 0;
        QCOMPARE(fiche.TVAAcompte->currentText(), QStringLiteral("Non"));
        QVERIFY(fiche.Grille->vue().isColumnHidden(ColTVA));
        QVERIFY(fiche.Grille->vue().isColumnHidden(ColTTC));
        QVERIFY(fiche.Grille->vue().isColumnHidden(ColQuantite));
        QCOMPARE(fiche.Facture().LignesFacture.front()->Data.TauxTVA, 0.0);
        QCOMPARE(fiche.TotalTTC->text(), MontantTexte(M(QStringLiteral("240"))));
        QCOMPARE(fiche.TotalTVA->text(), MontantTexte(Currency()));
        QVERIFY(fiche.BarreLignes->isHidden());
        QVERIFY(!fiche.Description->isHidden());
        QCOMPARE(fiche.windowTitle(), QStringLiteral("Facture d'acompte (N° F00001) - Non Modifiable"));
        capturer(fiche, QStringLiteral("acompte-sans-tva"));
    }

    // A correction confirmed writes its journal entry; so does one saved when the list moves
    // the editor to the next document.
    void correctionJournal()
    {
        std::vector<qint64> ids;
        for (const char *prix : {"100", "200"}) {
            auto f = nouveau(TypeFactureNormale);
            f->Data.Nom = QStringLiteral("Durand");
            f->addLigneFacture(ligne(LigneLibre, QStringLiteral("Pose"), QString::fromLatin1(prix)));
            QVERIFY(f->Sauvegarder());
            QVERIFY(f->Valider(true));
            ids.push_back(f->Data.Id);
        }
        auto precedent = installerEditeurDocuments(std::make_unique<EditeurDocumentsFenetres>());
        auProchainModal<TFicheSaisieFacture>([](TFicheSaisieFacture &fiche) {
            QCOMPARE(fiche.windowTitle(), QStringLiteral("Facture (N° F00001)"));
            fiche.Grille->Selectionner(0, ColPrixUnitaire);
            taper(*fiche.Grille, QStringLiteral("150"));
            QTest::mouseClick(fiche.BoutonValider, Qt::LeftButton);
        });
        std::unique_ptr<TFacture> premiere = relire(ids[0]);
        QVERIFY(OuvrirFacture(premiere, true));
        installerEditeurDocuments(std::move(precedent));
        QCOMPARE(premiere->Data.TotalHT, M(QStringLiteral("150")));
        auto journal = RecupererEvenements(TDateTime(), TDateTime());
        QCOMPARE(journal.size(), size_t(1));
        QVERIFY(journal.back()->Data.Description.contains(QStringLiteral("avant 100(HT)")));

        // The list's "next": it asks whether to save, then shows its next document.
        OptionsEdition o;
        o.modifSpeciale = true;
        o.suivant = [&ids](EditeurOuvert &e) {
            if (e.SaisieModifiee() && Question(QStringLiteral("Enregistrement"), QStringLiteral("Enregistrer les modifications ?")) == mrOui)
                QVERIFY(e.EnregistrerModification());
            e.AfficherDocument(relire(ids[1])->Clone(true));
        };
        TFicheSaisieFacture fiche;
        fiche.Ouvrir(relire(ids[0]), o);
        montrer(fiche);
        QVERIFY(!fiche.BoutonSuivant->isHidden());
        QVERIFY(fiche.BoutonPrecedent->isHidden());
        fiche.Grille->Selectionner(0, ColPrixUnitaire);
        taper(*fiche.Grille, QStringLiteral("175"));
        m->attendre(mrOui, QStringLiteral("Enregistrer les modifications ?"));
        QTest::mouseClick(fiche.BoutonSuivant, Qt::LeftButton);
        QCOMPARE(fiche.Facture().Data.Id, ids[1]);
        QCOMPARE(fiche.windowTitle(), QStringLiteral("Facture (N° F00002)"));
        QVERIFY(!fiche.SaisieModifiee());
        journal = RecupererEvenements(TDateTime(), TDateTime());
        QCOMPARE(journal.size(), size_t(2));
        QVERIFY(journal.back()->Data.Description.contains(QStringLiteral("avant 150(HT)")));
        QCOMPARE(relire(ids[0])->Data.TotalHT, M(QStringLiteral("175")));
    }

    // Without a renderer the preview and its buttons say why they are unavailable; the
    // validation still works, after the save's checks. With one, the viewer shows its PDF.
    void apercu()
    {
        auto f = nouveau(TypeFactureNormale);
        f->addLigneFacture(ligne(LigneLibre, QStringLiteral("Pose")));
        TFicheSaisieFacture fiche;
        fiche.Ouvrir(std::move(f), creation());
        montrer(fiche);
        fiche.Pages->setCurrentIndex(1);
        QCOMPARE(fiche.ZoneApercu->currentWidget(), static_cast<QWidget *>(fiche.ApercuIndisponible));
        for (QWidget *w : std::initializer_list<QWidget *>{fiche.BoutonPDF, fiche.BoutonImprimer, fiche.BoutonEnvoyer, fiche.BoutonZoom,
                                                           fiche.MentionProforma}) {
            QVERIFY(!w->isEnabled());
            QVERIFY(w->toolTip().startsWith(QStringLiteral("Indisponible")));
        }
        QCOMPARE(fiche.MentionProforma->text(), QStringLiteral("Editer avec la mention PROFORMA"));
        QCOMPARE(fiche.LibelleEtat->text(), QStringLiteral("Facture en préparation"));
        QCOMPARE(fiche.ListeModele->count(), 1);
        capturer(fiche, QStringLiteral("apercu-indisponible"));

        // Validating a draft without a client name: refused by the save's checks.
        QCOMPARE(fiche.BoutonValiderDocument->text(), QStringLiteral("Valider la facture"));
        m->attendre(mrOui, QStringLiteral("Etes-vous sûr de vouloir valider cette facture ?"));
        m->attendre(mrOk, QStringLiteral("Veuillez renseigner le client de la facture !"));
        QTest::mouseClick(fiche.BoutonValiderDocument, Qt::LeftButton);
        QCOMPARE(fiche.Facture().Data.Numero, QStringLiteral("BR00001"));
        QCOMPARE(Requete(QStringLiteral("select count(*) from Facture")), QStringLiteral("0"));

        fiche.Pages->setCurrentIndex(0);
        fiche.Nom->setText(QStringLiteral("Durand"));
        fiche.Pages->setCurrentIndex(1);
        m->attendre(mrOui, QStringLiteral("Etes-vous sûr de vouloir valider cette facture ?"));
        QTest::mouseClick(fiche.BoutonValiderDocument, Qt::LeftButton);
        QCOMPARE(fiche.Facture().Data.Numero, QStringLiteral("F00001"));
        QCOMPARE(fiche.windowTitle(), QStringLiteral("Facture (N° F00001) - Non Modifiable"));
        QCOMPARE(fiche.LibelleEtat->text(), QStringLiteral("Facture validée"));
        QCOMPARE(fiche.MentionProforma->text(), QStringLiteral("Editer avec la mention DUPLICATA"));
        QVERIFY(!fiche.BoutonValiderDocument->isEnabled());
        QVERIFY(!fiche.SaisieModifiee());
        // Closed without more changes, the validated document is what the caller gets.
        QTest::mouseClick(fiche.BoutonAnnuler, Qt::LeftButton);
        const auto resultat = fiche.Resultat(false);
        QVERIFY(resultat);
        QCOMPARE(resultat->Data.Etat, int(EtatValide));

        // A renderer installed: the page shows what it lays out, with the mention asked.
        QList<int> niveaux;
        RenduDocuments().rendre = [&niveaux](TFacture &, int niveau) {
            niveaux << niveau;
            return pdfEssai();
        };
        TFicheSaisieFacture autre;
        autre.Ouvrir(relire(resultat->Data.Id), {});
        montrer(autre);
        autre.Pages->setCurrentIndex(1);
        QCOMPARE(autre.ZoneApercu->currentWidget(), static_cast<QWidget *>(autre.Visionneuse));
        QVERIFY(autre.BoutonZoom->isEnabled());
        QVERIFY(!autre.BoutonPDF->isEnabled());
        autre.MentionProforma->setChecked(true);
        QCOMPARE(niveaux, QList<int>({0, 1}));
        QCOMPARE(autre.Visionneuse->document()->pageCount(), 1);
    }

    // The desktop's editor is this window for every flow: a new document made through
    // NouvelleFacture, abandoned, gives nothing.
    void editeurInstalle()
    {
        auto precedent = installerEditeurDocuments(std::make_unique<EditeurDocumentsFenetres>());
        auProchainModal<TFicheSaisieFacture>([](TFicheSaisieFacture &fiche) {
            QCOMPARE(fiche.windowTitle(), QStringLiteral("Nouvel avoir (N° AV00001)"));
            QVERIFY(!fiche.BoutonInfos->isHidden() && fiche.BoutonInfos->isChecked());
            QTest::mouseClick(fiche.BoutonAnnuler, Qt::LeftButton);
        });
        QVERIFY(!NouvelleFacture(TypeAvoir));
        installerEditeurDocuments(std::move(precedent));
        QCOMPARE(Requete(QStringLiteral("select count(*) from Facture")), QStringLiteral("0"));
    }

private:
    std::unique_ptr<DossierCompletDeTest> m_dossier;
    std::unique_ptr<MessagesDeTest> m_messages;
    MessagesScriptes *m = nullptr;
};

QTEST_MAIN(TstFicheSaisieFacture)
#include "tst_fichesaisiefacture.moc"
