/*
 * Drives the program's main window through its whole life as Qt test slots: the home page and its
 * recent list, creating, opening, closing and saving a dossier, the password box, the automatic
 * dossier, dropped files, the client filter and the French message boxes. Each test usually copies
 * a closed dossier with DossierFerme, queues answers for the modal windows it expects through
 * FenetresAttendues or the expectations of MessagesDeTest, acts on the window, then compares
 * widgets, settings and the dossier file. init deletes the settings file and fixes today's date,
 * so every test starts with an empty recent list and a known status-bar date, and cleanup
 * disconnects the data module. The complete template dossier is built once, shared by every copy,
 * and dropped in cleanupTestCase.
 */
#include "Fixtures.h"

#include "app/MotDePasse.h"
#include "app/Parametres.h"
#include "app/Session.h"
#include "app/ui/Application.h"
#include "app/ui/FicheApp.h"
#include "app/ui/EcranSaisie.h"
#include "dashboard/ui/FicheTableauDeBord.h"
#include "documents/ui/FicheSaisieListeDocuments.h"
#include "app/ui/FicheDetailMotDePasse.h"
#include "common/Chemins.h"
#include "common/Horloge.h"
#include "common/Journal.h"
#include "common/Messages.h"
#include "common/Nombres.h"
#include "common/ui/MessagesQt.h"
#include "company/Client.h"
#include "company/Entreprise.h"
#include "company/ui/FicheParamEntreprise.h"
#include "payments/Echeance.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QQueue>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <functional>

namespace {

// Answers the windows the program opens modally, one action per window in the
// order they appear. A window nobody expected is closed and fails the test.
class FenetresAttendues
{
public:
    // Polling starts at construction, so the object must exist before the call that opens the
    // modal window; the timer then fires from inside that window's own event loop, which is the
    // only way to act while exec() blocks the test.
    FenetresAttendues()
    {
        m_minuteur.setInterval(10);
        // The lambda captures this, but the timer is a member and is destroyed with the object, so
        // no tick can reach a destroyed instance.
        QObject::connect(&m_minuteur, &QTimer::timeout, [this] { verifier(); });
        m_minuteur.start();
    }

    // Queues one action for the next new modal window; the class is checked only when that window
    // appears, so a window of another class fails the test and is closed, which ends its modal
    // loop instead of leaving the test blocked.
    template<class T> void attendre(std::function<void(T *)> action)
    {
        m_actions.enqueue([action](QWidget *w) {
            if (auto *t = qobject_cast<T *>(w)) {
                action(t);
                return;
            }
            // qFail records the failure but the test function goes on running; callers wrapped in
            // VERIFIER stop once currentTestFailed reports it.
            QTest::qFail(qPrintable(QStringLiteral("Fenêtre inattendue : ") + w->metaObject()->className()), __FILE__,
                         __LINE__);
            w->close();
        });
    }

    // Number of queued actions not yet used; tests compare it to 0 after the triggering call
    // returns, proving every expected window really appeared.
    qsizetype restantes() const { return m_actions.size(); }

private:
    // Runs every 10 ms, but acts only on a visible modal window other than the last one handled,
    // so a window that stays open gets exactly one action however many ticks pass; in the first
    // password step the box stays open after a wrong confirmation and is not handled twice, so the
    // action itself types the second try.
    void verifier()
    {
        QWidget *w = QApplication::activeModalWidget();
        if (!w || w == m_derniere || !w->isVisible())
            return;
        // m_derniere is a QPointer: when the handled window is deleted it turns null, so a new
        // window allocated at the same address is not mistaken for the old one.
        m_derniere = w;
        // No action left means the window was not expected; closing it keeps the test from hanging
        // inside its modal loop.
        if (m_actions.isEmpty()) {
            QTest::qFail(qPrintable(QStringLiteral("Fenêtre non attendue : ") + w->windowTitle()), __FILE__, __LINE__);
            w->close();
            return;
        }
        // The action is removed before it runs, so an action that opens a further modal window
        // lets the next tick pick the next queued action.
        m_actions.dequeue()(w);
    }

    QTimer m_minuteur;
    QQueue<std::function<void(QWidget *)>> m_actions;
    QPointer<QWidget> m_derniere;
};

// Focus, select-all, then real key clicks: the typed text replaces the old content and passes
// through the field's own key handling and edit signals, as a user's typing would, which setText
// would skip.
void saisir(QLineEdit *champ, const QString &texte)
{
    champ->setFocus();
    champ->selectAll();
    QTest::keyClicks(champ, texte);
}

// The password typed in check mode, with Enter.
std::function<void(TFicheDetailMotDePasse *)> taper(const QString &motDePasse)
{
    // Returns a window action usable with FenetresAttendues::attendre, so several password
    // attempts can be queued in one line each.
    return [motDePasse](TFicheDetailMotDePasse *f) {
        saisir(f->EditMotDePasse, motDePasse);
        QTest::keyClick(f->EditMotDePasse, Qt::Key_Return);
    };
}

// The file of a complete dossier, made once: a creation runs every upgrade step,
// a copy is enough for tests that only open dossiers.
std::unique_ptr<DossierCompletDeTest> &modele()
{
    // Function-local static shared by every test; it stays empty until dossierModele first needs
    // it.
    static std::unique_ptr<DossierCompletDeTest> m;
    return m;
}

// The first call creates the complete dossier, which runs every upgrade step, and calls
// FermerDossier at once so the model is closed before any copy; later calls reuse it. An invalid
// model gives an empty path, so the QFile::copy in DossierFerme fails and that copy stays invalid.
QString dossierModele()
{
    auto &modele = ::modele();
    if (!modele) {
        modele = std::make_unique<DossierCompletDeTest>(QStringLiteral("Modele"));
        FermerDossier();
    }
    return modele->valide() ? modele->chemin() : QString();
}

// A complete dossier of that company, closed, ready to be opened by the window.
class DossierFerme
{
public:
    // Copies the template as "<raisonSociale>.qzm" into a fresh temporary folder, then writes the
    // name and password through a private SQLite connection. With the defaults the file is
    // "<temporary folder>/Menuiserie Test.qzm" and MotDePasse is set to NULL, since a null QString
    // binds as NULL; a non-empty password is stored as its hash.
    explicit DossierFerme(const QString &raisonSociale = QStringLiteral("Menuiserie Test"),
                          const QString &motDePasse = QString())
        : m_chemin(m_dir.filePath(raisonSociale + QStringLiteral(".qzm")))
    {
        // A failed copy returns early with m_valide still false; tests check valide() before going
        // on.
        if (!QFile::copy(dossierModele(), m_chemin))
            return;
        const QString connexion = QStringLiteral("DossierFerme");
        {
            QSqlDatabase base = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connexion);
            base.setDatabaseName(m_chemin);
            if (base.open()) {
                QSqlQuery requete(base);
                requete.prepare(QStringLiteral("UPDATE ENTREPRISE SET RaisonSociale = ?, MotDePasse = ?"));
                requete.addBindValue(raisonSociale);
                requete.addBindValue(motDePasse.isEmpty() ? QString() : HacherMotDePasse(motDePasse));
                // Valid only if exactly one row changed, so a template whose ENTREPRISE table is
                // empty or holds several rows is refused.
                m_valide = requete.exec() && requete.numRowsAffected() == 1;
            }
        }
        QSqlDatabase::removeDatabase(connexion);
    }
    bool valide() const { return m_valide; }
    QString chemin() const { return m_chemin; }
    QString dossier() const { return m_dir.path(); }

private:
    // The folder and the dossier copy inside it are deleted when the object goes out of scope at
    // the end of the test.
    QTemporaryDir m_dir;
    QString m_chemin;
    bool m_valide = false;
};

// Drags the files over the window and drops them, as the desktop does; true when
// the window took the drag.
bool deposer(QWidget *cible, const QStringList &fichiers)
{
    // Both events are delivered synchronously with sendEvent at (20, 20); the drop is sent even
    // when the enter was refused, and only the enter event's accepted flag is returned, which is
    // how tests tell the home page, which takes files, from the working page, which does not.
    QMimeData donnees;
    QList<QUrl> urls;
    for (const QString &f : fichiers)
        urls << QUrl::fromLocalFile(f);
    donnees.setUrls(urls);
    QDragEnterEvent entree(QPoint(20, 20), Qt::CopyAction, &donnees, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(cible, &entree);
    QDropEvent depot(QPointF(20, 20), Qt::CopyAction, &donnees, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(cible, &depot);
    return entree.isAccepted();
}

void doubleCliquer(QListWidget *liste, int ligne)
{
    // visualItemRect is in viewport coordinates, which is why both clicks go to the viewport and
    // not to the list widget itself.
    const QRect zone = liste->visualItemRect(liste->item(ligne));
    // The view only takes a double-click on the item it saw pressed.
    QTest::mouseClick(liste->viewport(), Qt::LeftButton, Qt::NoModifier, zone.center());
    QTest::mouseDClick(liste->viewport(), Qt::LeftButton, Qt::NoModifier, zone.center());
}

// The seven actions tied to an open dossier; whole menus are covered through their menuAction. The
// home page must show all of them hidden and disabled, the working page all visible and enabled.
QList<QAction *> menusDuDossier(const TFicheApp &f)
{
    return {f.ActionSauvegarderSous, f.ActionFermer, f.MenuDonnees->menuAction(), f.MenuEdition->menuAction(),
            f.MenuExport->menuAction(), f.MenuOutils->menuAction(), f.ActionMotDePasse};
}

} // namespace

// Stops the test function when a check made by a helper failed.
#define VERIFIER(appel)                                                                                                \
    do {                                                                                                               \
        appel;                                                                                                         \
        if (QTest::currentTestFailed())                                                                                \
            return;                                                                                                    \
    } while (false)

// QTest runs the private slots in declaration order, with init before and cleanup after each one;
// every test builds its own TFicheApp, while the settings singleton and the data module carry over
// between tests.
class TstFicheApp : public QObject
{
    Q_OBJECT

    // The home page as it must look: menus of the dossier hidden, recent list shown.
    void verifierAccueil(const TFicheApp &f)
    {
        // A failing check returns only from this helper; callers use VERIFIER so the test itself
        // stops too.
        QCOMPARE(f.ClasseurApp->currentIndex(), int(TFicheApp::PageAccueilIndex));
        QCOMPARE(f.windowTitle(), f.FCaption);
        QVERIFY(f.acceptDrops());
        // The home page reports help context 1002; the working page reports 1200 on the quote tab
        // and 1240 after the payments tab is chosen.
        QCOMPARE(f.AideContexte(), 1002);
        for (QAction *a : menusDuDossier(f)) {
            QVERIFY2(!a->isVisible() && !a->isEnabled(), qPrintable(a->text()));
        }
        QVERIFY(f.PanneauEtat2->text().isEmpty());
        // The recent list on screen holds one line per entry of the settings' Historique.
        QCOMPARE(f.ListeEntreprise->count(), Parametres().Historique.size());
    }

    // The working page of the open dossier.
    void verifierTravail(const TFicheApp &f, const QString &chemin, const QString &raisonSociale)
    {
        // Checks the whole working state: connected to this exact file, caption "<FCaption>
        // [<company name>]", drops refused, quote tab selected, every dossier action shown and
        // enabled, every screen built inside its own tab, and the status bar holding the date and
        // "name - path".
        QCOMPARE(f.ClasseurApp->currentIndex(), int(TFicheApp::PageUtilisationIndex));
        QVERIFY(DataMod().EstConnecte());
        QCOMPARE(DataMod().FileName, chemin);
        QCOMPARE(f.windowTitle(), f.FCaption + QStringLiteral(" [") + raisonSociale + QChar(']'));
        QVERIFY(!f.acceptDrops());
        QCOMPARE(f.ClasseurSaisie->currentIndex(), int(TFicheApp::OngletDevis));
        QCOMPARE(f.AideContexte(), 1200);
        for (QAction *a : menusDuDossier(f)) {
            QVERIFY2(a->isVisible() && a->isEnabled(), qPrintable(a->text()));
        }
        for (int i = 0; i < TFicheApp::NombreOnglets; ++i) {
            QVERIFY(f.Ecran(i));
            // Each screen's panel must lie inside the page of the tab with the same index, so
            // screens and tabs cannot be swapped.
            QVERIFY(f.ClasseurSaisie->widget(i)->isAncestorOf(f.Ecran(i)->Panneau()));
        }
        // The date set by DefinirAujourdhui in init, 15 March 2024, shown as dd/MM/yyyy.
        QCOMPARE(f.PanneauEtat1->text(), QStringLiteral("15/03/2024"));
        QCOMPARE(f.PanneauEtat2->text(), raisonSociale + QStringLiteral(" - ") + chemin);
    }

private slots:
    void initTestCase()
    {
        // Test mode moves QStandardPaths to test locations, so the settings file and the log
        // written here never touch the user's real ones.
        QStandardPaths::setTestModeEnabled(true);
        InitialiserApplication(*qApp);
    }

    void init()
    {
        // With no settings file every test starts with an empty recent list and no automatic
        // dossier, unless it writes its own settings first.
        QFile::remove(TParametresApplication::CheminFichier());
        DefinirAujourdhui(QDate(2024, 3, 15));
    }

    // The shared dossier goes while the data module and the application still exist.
    void cleanupTestCase() { modele().reset(); }

    void cleanup()
    {
        // Leaves no connection open for the next test, and DefinirAujourdhui(QDate()) lifts the
        // fixed date again.
        DataMod().Deconnecter();
        DefinirAujourdhui(QDate());
    }

    void titreEtVersion()
    {
        // Title rule traced: version 3.0 gives "v3", version 3.2 gives "v3.2"; the minor number
        // shows only when it is not zero.
        const QString version = QStringLiteral("%1.%2").arg(QUILLET_VERSION_MAJOR).arg(QUILLET_VERSION_MINOR);
        TFicheApp normal;
        QCOMPARE(normal.windowTitle(), QStringLiteral("Quillet v") + (QUILLET_VERSION_MINOR == 0
                                                                           ? QString::number(QUILLET_VERSION_MAJOR)
                                                                           : version));
        QCOMPARE(normal.BoutonAssistance->text(), QStringLiteral("Assistance"));
        // The constructor's true argument gives admin mode: " - ModeAdmin" is added to the
        // caption, the assistance button reads "! ADMIN !" in red bold, and the tab bar is filled
        // red, which the normal window is not.
        TFicheApp admin(true);
        QCOMPARE(admin.windowTitle(), normal.windowTitle() + QStringLiteral(" - ModeAdmin"));
        QCOMPARE(admin.FCaption, admin.windowTitle());
        QCOMPARE(admin.BoutonAssistance->text(), QStringLiteral("! ADMIN !"));
        QVERIFY(admin.BoutonAssistance->font().bold());
        QCOMPARE(admin.BoutonAssistance->palette().color(QPalette::ButtonText), QColor(Qt::red));
        QVERIFY(admin.BoutonAssistance->isEnabled());
        QCOMPARE(admin.ClasseurSaisie->tabBar()->palette().color(QPalette::Window), QColor(Qt::red));
        QVERIFY(admin.ClasseurSaisie->tabBar()->autoFillBackground());
        QVERIFY(!normal.ClasseurSaisie->tabBar()->autoFillBackground());
        // Without a dossier the check has nothing to walk.
        MessagesDeTest m;
        admin.BoutonAssistance->click();
        QVERIFY(m->affichees().isEmpty());

        // The about box: the build's version, the Qt and SQLite in use, the licence line.
        m->attendre(mrOk, QStringLiteral("Quillet " QUILLET_VERSION "\n"));
        // Reached by object name, so the action need not be a public member.
        normal.findChild<QAction *>(QStringLiteral("ActionAPropos"))->trigger();
        m.verifierConsommes();
        const BoiteMessage &aPropos = m->affichees().last();
        QCOMPARE(aPropos.titre, QStringLiteral("A propos de Quillet"));
        // The Qt part must match the runtime qVersion(); SQLite is checked only as "SQLite
        // 3.<digits>" since its exact version depends on the build.
        QVERIFY2(aPropos.texte.contains(QStringLiteral("Qt ") + QString::fromLatin1(qVersion()))
                     && aPropos.texte.contains(QRegularExpression(QStringLiteral("SQLite 3\\.\\d+")))
                     && aPropos.texte.contains(QStringLiteral("Copyright")),
                 qPrintable(aPropos.texte));
    }

    // Each instalment whose invoice or quote is gone is offered for deletion: Non
    // keeps it, Oui logs and deletes it, Annuler ends the check.
    void verificationEnModeAdmin()
    {
        DossierFerme d;
        QVERIFY(d.valide());
        MessagesDeTest m;
        TFicheApp f(true);
        QVERIFY(f.OuvrirDossier(d.chemin()));
        // Invoice 5 is the only invoice present; no quote is inserted, so every non-zero REF_Devis
        // below is dangling.
        DataMod().ExecuterDirect(ClauseSQL("INSERT INTO FACTURE (Id, Numero) VALUES (5, 'F00005')"));
        // Creates and saves an instalment due 30/04/2024 for 1234.50, returning the Id Sauvegarder
        // gave it; a zero reference means no link.
        auto echeance = [](qint64 facture, qint64 devis, const char *numero, bool reglee) {
            TEcheance e;
            e.Data.REF_Facture = facture;
            e.Data.REF_Devis = devis;
            e.Data.NumeroFacture = QString::fromLatin1(numero);
            e.Data.TypeEcheance = EcheanceNormale;
            e.Data.DateEcheance = TDateTime::fromDate(QDate(2024, 4, 30));
            e.Data.Montant = Currency::fromDouble(1234.5);
            e.Data.EcheanceReglee = reglee;
            e.Sauvegarder();
            return e.Data.Id;
        };
        // Traced against the expectations below: the first instalment points to an existing
        // invoice and gets no box; invoice 99 is missing, so a box comes, answered Non, and it is
        // kept; quote 98 is missing, so a box comes, answered Oui, and it is logged and deleted;
        // invoice 97 is missing, so a box comes, answered Annuler, it is kept and the check stops;
        // the last two are never offered and stay.
        const qint64 saine = echeance(5, 0, "F00005", false);
        const qint64 sansFacture = echeance(99, 0, "F00099", false);
        const qint64 sansDevis = echeance(5, 98, "F00005", true);
        const qint64 interrompue = echeance(97, 0, "F00097", false);
        const qint64 apres = echeance(0, 96, "D00096", false);
        const qint64 libre = echeance(0, 0, "", false);

        // Formatted by the program's own function, so the expected text follows whatever currency
        // format it uses.
        const QString montant = MontantDeviseDecimales(Currency::fromDouble(1234.5));
        m->attendre(mrNon, QStringLiteral("F00099"));
        m->attendre(mrOui, QStringLiteral("F00005"));
        m->attendre(mrAnnuler, QStringLiteral("F00097"));
        f.BoutonAssistance->click();
        m.verifierConsommes();
        QCOMPARE(m->affichees().size(), 3);
        for (const BoiteMessage &b : m->affichees()) {
            QCOMPARE(b.titre, QStringLiteral("Echeance"));
            QCOMPARE(b.boutons, BoutonsMessage::OuiNonAnnuler);
        }
        // The box names the date, the number stored on the instalment, the amount and whether it
        // is settled: the instalment deleted second was saved as settled, hence "(Réglée)" with
        // number F00005.
        QCOMPARE(m->affichees()[0].texte, QStringLiteral("Erreur sur l'échéance du 30/04/2024 F00099 de ") + montant
                                              + QStringLiteral(" (Non-Réglée), souhaitez-vous la supprimer ?"));
        QCOMPARE(m->affichees()[1].texte, QStringLiteral("Erreur sur l'échéance du 30/04/2024 F00005 de ") + montant
                                              + QStringLiteral(" (Réglée), souhaitez-vous la supprimer ?"));

        QList<qint64> restantes;
        QSqlQuery requete = DataMod().OuvrirRequete(ClauseSQL("Select Id from ECHEANCE order by Id"));
        while (requete.next())
            restantes << requete.value(0).toLongLong();
        // Only the instalment answered Oui is gone; the one answered Non, the one answered Annuler
        // and the two after the stop remain, in Id order.
        QCOMPARE(restantes, (QList<qint64>{saine, sansFacture, interrompue, apres, libre}));
        QFile journal(CheminJournal());
        QVERIFY(journal.open(QIODevice::ReadOnly));
        const QString texte = QString::fromUtf8(journal.readAll());
        QVERIFY(texte.contains(QStringLiteral("#####ECHEANCE - VerificationEnModeAdmin#####")));
        // The log entry for the deletion carries the deleted instalment's Id followed by " T:4".
        QVERIFY(texte.contains(QString::number(sansDevis) + QStringLiteral(" T:4")));
    }

    // Only what follows the last backslash or colon of the name goes into the caption.
    void nomFichierEnCours_data()
    {
        // Worked cases for the caption suffix: a Windows path keeps only the text after the last
        // backslash, "D:Dupont" keeps what follows the colon, a forward slash is kept, and an
        // empty name leaves the caption bare with no brackets.
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QString>("suffixe");
        QTest::newRow("raison sociale") << "Menuiserie Dupont" << " [Menuiserie Dupont]";
        QTest::newRow("chemin Windows") << "C:\\Dossiers\\Dupont.qzm" << " [Dupont.qzm]";
        QTest::newRow("lecteur") << "D:Dupont" << " [Dupont]";
        QTest::newRow("barre oblique gardée") << "Bois/Fer" << " [Bois/Fer]";
        QTest::newRow("vide") << "" << "";
    }

    void nomFichierEnCours()
    {
        QFETCH(QString, nom);
        QFETCH(QString, suffixe);
        TFicheApp f(true);
        // A name is set first so the empty row proves the suffix is removed, not merely never
        // added.
        f.SetNomFichierEnCours(QStringLiteral("Autre"));
        f.SetNomFichierEnCours(nom);
        QCOMPARE(f.NomFichierEnCours(), nom);
        QCOMPARE(f.windowTitle(), f.FCaption + suffixe);
    }

    void pageAccueilAuDemarrage()
    {
        MessagesDeTest m;
        TFicheApp f;
        VERIFIER(verifierAccueil(f));
        QCOMPARE(f.BoutonNouvelleEntreprise->text(), QStringLiteral("Nouvelle entreprise"));
        QCOMPARE(f.BoutonAutreEntreprise->text(), QStringLiteral("Autre   entreprise"));
        QCOMPARE(f.BoutonOuvrirEntreprise->text(), QStringLiteral("Ouvrir l'entreprise"));
        QCOMPARE(f.CocheAutoLog->text(), QStringLiteral("Utiliser cette entreprise au prochain démarrage"));
        QCOMPARE(f.ActionSupprimerHistorique->text(), QStringLiteral("Supprimer de l'historique"));
        QVERIFY(!f.PanneauEtat1->text().isEmpty());
        QStringList menus;
        for (QAction *a : f.menuBar()->actions())
            menus << a->text();
        // Top-level menus in order; the dossier menus exist on the home page too, only hidden and
        // disabled.
        QCOMPARE(menus, (QStringList{"&Fichier", "&Données", "Edition", "Export", "Outils", "&?"}));
        auto items = [](const QMenu *menu) {
            QStringList textes;
            for (QAction *a : menu->actions())
                if (!a->isSeparator())
                    textes << a->text();
            return textes;
        };
        QCOMPARE(items(f.MenuFichier), (QStringList{"Sauvegarder &sous...", "&Fermer et revenir à la page d'accueil",
                                                    "&Quitter"}));
        QCOMPARE(items(f.MenuDonnees), (QStringList{"&Clients...", "&Articles...", "&Informations de l'entreprise..."}));
        QCOMPARE(items(f.MenuEdition), (QStringList{"Editions groupées", "Ouvrir le répertoire des éditions",
                                                    "&Modèles...", "Mentions obligatoires...",
                                                    "Journal d'évènements..."}));
        QCOMPARE(items(f.MenuExport), QStringList{"&Générer l'écriture comptable..."});
        QCOMPARE(items(f.MenuOutils), (QStringList{"&Options", "Mot de passe"}));
        QCOMPARE(items(f.MenuAide), (QStringList{"Aide...", "Espace Utilisateurs...", "&Mise à jour", "Envoyer un email",
                                                 "Discuter en direct (Tchat)", "&A propos de..."}));
        // Four input tabs, matching the tab indexes used by the other tests.
        QCOMPARE(f.ClasseurSaisie->count(), 4);
        const QStringList onglets = {"Devis", "Factures", "Règlements", "Tableau de bord"};
        for (int i = 0; i < 4; ++i)
            QCOMPARE(f.ClasseurSaisie->tabText(i), onglets[i]);
        QCOMPARE(f.LibClientFiltre->text(), QStringLiteral("- Filtre Client -"));
        QVERIFY(f.BtnFiltreRecherche->isEnabled());
        QVERIFY(f.BtnFiltreReset->isHidden());
        // Enter with an empty recent list opens nothing.
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        // Enter on the empty recent list and the open button both do nothing: no box, no
        // connection.
        QTest::keyClick(f.ListeEntreprise, Qt::Key_Return);
        f.BoutonOuvrirEntreprise->click();
        QVERIFY(m->affichees().isEmpty());
        QVERIFY(!DataMod().EstConnecte());
    }

    // The whole road: create through the company screen, work, close, reopen from
    // the recent list by double-click and by Enter.
    void creationFermetureReouverture()
    {
        QTemporaryDir dir;
        // The file is chosen in "Ailleurs", away from the proposed folder under "Dossiers", so the
        // test can tell that the dossier setting follows the chosen file and not the proposal.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Ailleurs")));
        const QString chemin = dir.filePath(QStringLiteral("Ailleurs/BFF.qzm"));
        MessagesDeTest m;
        TFicheApp f;
        Parametres().RepertoireDossier = dir.filePath(QStringLiteral("Dossiers"));
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));

        // Both answers are queued before the click: the company screen gets a typed name and
        // Valider, and the save chooser returns chemin.
        FenetresAttendues fenetres;
        fenetres.attendre<TFicheParamEntreprise>([](TFicheParamEntreprise *p) {
            saisir(p->RaisonSociale, QStringLiteral("Bois/Fer & Fils"));
            p->BoutonValider->click();
        });
        m->attendreFichier(chemin);
        f.BoutonNouvelleEntreprise->click();
        QCOMPARE(fenetres.restantes(), 0);
        m.verifierConsommes();

        // The proposal: the cleaned name in its own folder under the Dossier setting.
        const QString propose = dir.filePath(QStringLiteral("Dossiers/Bois-Fer & Fils"));
        // The proposed folder is created before the chooser opens, even though the user saves
        // elsewhere.
        QVERIFY(QFileInfo(propose).isDir());
        QCOMPARE(m->choix().size(), 1);
        const ChoixFichier &choix = m->choix().constFirst();
        QCOMPARE(choix.type, TypeChoixFichier::Enregistrer);
        QCOMPARE(choix.titre, QStringLiteral("Enregistrer le dossier"));
        QCOMPARE(choix.filtre, QStringLiteral("Base Quillet (*.qzm)|*.qzm"));
        QCOMPARE(choix.extension, QStringLiteral("qzm"));
        QCOMPARE(choix.dossier, propose);
        QCOMPARE(choix.fichier, QStringLiteral("Bois-Fer & Fils.qzm"));
        // The wait window was opened for the creation and is closed again once it ends.
        QVERIFY(m->attentes().contains(QStringLiteral("Création de la base...")));
        QVERIFY(!m->attenteOuverte());

        // The dossier is the chosen file, and the next creation starts in its folder.
        QVERIFY(QFileInfo::exists(chemin));
        // The next creation starts in the chosen file's folder, stored with a trailing separator;
        // it is compared after NormaliserSeparateurs.
        QCOMPARE(NormaliserSeparateurs(Parametres().RepertoireDossier), dir.filePath(QStringLiteral("Ailleurs/")));
        VERIFIER(verifierTravail(f, chemin, QStringLiteral("Bois/Fer & Fils")));
        // The documents folder is kept with the [MesDocuments] marker and backslashes, built from
        // the cleaned name.
        QCOMPARE(Entreprise().Data.RepertoireFactures, QStringLiteral("[MesDocuments]\\Quillet\\Bois-Fer & Fils\\"));
        for (QAction *a : {f.ActionModeles, f.ActionMentions, f.ActionOptions, f.ActionEcritureComptable, f.ActionEditionsGroupees})
            QVERIFY2(a->isEnabled(), qPrintable(a->text()));
        QVERIFY(f.ActionInformationsEntreprise->isEnabled());
        QVERIFY(f.ActionArticles->isEnabled());
        QVERIFY(f.ActionClients->isEnabled());
        QVERIFY(f.ActionJournal->isEnabled());
        QVERIFY(f.ActionRepertoireEditions->isEnabled());
        QCOMPARE(Parametres().Historique.size(), 1);
        QCOMPARE(Parametres().Historique[0].Chemin, chemin);

        // Choosing a tab refreshes its screen; ChangerOnglet does not.
        f.ClasseurSaisie->setCurrentIndex(TFicheApp::OngletReglements);
        // The tab text carries the number of payments, 0 in a new dossier, once the tab has been
        // chosen.
        QCOMPARE(f.ClasseurSaisie->tabText(TFicheApp::OngletReglements), QStringLiteral("Règlements (0)"));
        QCOMPARE(f.AideContexte(), 1240);
        f.ChangerOnglet(TFicheApp::OngletTableauDeBord);
        QCOMPARE(f.ClasseurSaisie->currentIndex(), int(TFicheApp::OngletTableauDeBord));
        auto *tableau = qobject_cast<TFicheTableauDeBord *>(f.Ecran(TFicheApp::OngletTableauDeBord)->Panneau());
        QVERIFY(tableau);
        // The dashboard reached through ChangerOnglet has no report yet, because no refresh ran.
        QVERIFY(tableau->Rapport().isEmpty());

        // Opening again while the screens exist re-initialises them.
        EcranSaisie *devis = f.Ecran(TFicheApp::OngletDevis);
        QVERIFY(f.OuvrirDossier(chemin));
        QCOMPARE(f.Ecran(TFicheApp::OngletDevis), devis);
        QVERIFY(qobject_cast<TFicheSaisieListeDevis *>(devis->Panneau()));
        QVERIFY(qobject_cast<TFicheSaisieListeFacture *>(f.Ecran(TFicheApp::OngletFactures)->Panneau()));
        // Reopening the open dossier keeps the same screen objects and re-initialises them; the
        // payments screen counts one initialisation since it was built.
        QCOMPARE(f.Ecran(TFicheApp::OngletReglements)->NombreInitialisations, 1);
        QCOMPARE(f.ClasseurSaisie->currentIndex(), int(TFicheApp::OngletDevis));

        f.ActionFermer->trigger();
        QVERIFY(!DataMod().EstConnecte());
        // Closing destroys the screens, so the reopen below builds fresh ones whose count starts
        // back at 0.
        QVERIFY(!f.Ecran(TFicheApp::OngletDevis));
        VERIFIER(verifierAccueil(f));
        QCOMPARE(f.ListeEntreprise->count(), 1);
        QCOMPARE(f.ListeEntreprise->item(0)->text(), QStringLiteral("Bois/Fer & Fils"));
        // After closing, the dossier just closed is the selected entry of the recent list.
        QCOMPARE(f.ListeEntreprise->currentRow(), 0);

        doubleCliquer(f.ListeEntreprise, 0);
        VERIFIER(verifierTravail(f, chemin, QStringLiteral("Bois/Fer & Fils")));
        QCOMPARE(f.Ecran(TFicheApp::OngletReglements)->NombreInitialisations, 0);

        f.ActionFermer->trigger();
        f.ListeEntreprise->setFocus();
        // The release of an Enter pressed elsewhere (a box closed by Enter) opens nothing.
        QTest::keyRelease(f.ListeEntreprise, Qt::Key_Return);
        QVERIFY(!DataMod().EstConnecte());
        // A full press and release of Enter opens the selected entry.
        QTest::keyClick(f.ListeEntreprise, Qt::Key_Return);
        VERIFIER(verifierTravail(f, chemin, QStringLiteral("Bois/Fer & Fils")));
        // Reopening a dossier already in the recent list adds no second entry.
        QCOMPARE(Parametres().Historique.size(), 1);
        QVERIFY(m->affichees().isEmpty());
    }

    // The creation stops at each refusal without leaving a dossier behind.
    void creationInterrompue_data()
    {
        // One row per point where creation can be refused: the company screen, the file chooser,
        // the folder creation.
        QTest::addColumn<QString>("cas");
        QTest::newRow("écran annulé") << "ecran";
        QTest::newRow("enregistrement annulé") << "enregistrement";
        QTest::newRow("dossier impossible") << "dossier";
    }

    void creationInterrompue()
    {
        QFETCH(QString, cas);
        QTemporaryDir dir;
        MessagesDeTest m;
        TFicheApp f;
        Parametres().RepertoireDossier = dir.path();
        // The company typed below is named "Bouchon", so the folder the creation wants to make is
        // already taken by this file; the folder creation fails and the rights box must come.
        if (cas == QStringLiteral("dossier")) {
            // A file where the folder should go.
            QFile bouchon(dir.filePath(QStringLiteral("Bouchon")));
            QVERIFY(bouchon.open(QIODevice::WriteOnly));
            m->attendre(mrOk, QStringLiteral("Vous n'avez pas les droits administrateurs pour créer le dossier a "
                                             "l'emplacement selectionné"));
        }
        // An empty path answers the chooser as cancelled.
        if (cas == QStringLiteral("enregistrement"))
            m->attendreFichier(QString());
        FenetresAttendues fenetres;
        fenetres.attendre<TFicheParamEntreprise>([cas](TFicheParamEntreprise *p) {
            if (cas == QStringLiteral("ecran")) {
                QTest::keyClick(p, Qt::Key_Escape);
                return;
            }
            saisir(p->RaisonSociale, QStringLiteral("Bouchon"));
            p->BoutonValider->click();
        });
        f.BoutonNouvelleEntreprise->click();
        QCOMPARE(fenetres.restantes(), 0);
        m.verifierConsommes();

        // The chooser is reached only in the chooser case; past the company screen the wait window
        // is requested once and always closed again.
        QCOMPARE(m->choix().size(), cas == QStringLiteral("enregistrement") ? 1 : 0);
        QCOMPARE(m->attentes().size(), cas == QStringLiteral("ecran") ? 0 : 1);
        QVERIFY(!m->attenteOuverte());
        if (cas == QStringLiteral("dossier")) {
            QCOMPARE(m->affichees().size(), 1);
            QCOMPARE(m->affichees().constFirst().titre, QStringLiteral("Quillet [Droits d'écriture]"));
            QCOMPARE(m->affichees().constFirst().icone, IconeMessage::Erreur);
        }
        QVERIFY(!DataMod().EstConnecte());
        QVERIFY(Parametres().Historique.isEmpty());
        // Unlike a completed creation, a refused one leaves the dossier setting where it was.
        QCOMPARE(Parametres().RepertoireDossier, dir.path());
        QCOMPARE(f.ClasseurApp->currentIndex(), int(TFicheApp::PageAccueilIndex));
    }

    void autreEntreprise()
    {
        DossierFerme d(QStringLiteral("Plomberie Martin"));
        QVERIFY(d.valide());
        MessagesDeTest m;
        TFicheApp f;
        // The setting holds the [MesDocuments] marker with backslashes and a trailing one; the
        // chooser must start in its expanded form with forward slashes and no trailing separator.
        Parametres().RepertoireDossier = QStringLiteral("[MesDocuments]\\Quillet\\");
        m->attendreFichier(d.chemin());
        f.BoutonAutreEntreprise->click();
        const ChoixFichier &choix = m->choix().constFirst();
        QCOMPARE(choix.type, TypeChoixFichier::Ouvrir);
        QCOMPARE(choix.titre, QStringLiteral("Ouvrir un dossier"));
        QCOMPARE(choix.filtre, QStringLiteral("Base Quillet (*.qzm)|*.qzm"));
        QCOMPARE(choix.extension, QStringLiteral("qzm"));
        QCOMPARE(choix.dossier, DevelopperChemin(QStringLiteral("[MesDocuments]/Quillet")));
        VERIFIER(verifierTravail(f, d.chemin(), QStringLiteral("Plomberie Martin")));
        // A dossier opened through the chooser becomes the first entry of the recent list.
        QCOMPARE(Parametres().Historique.constFirst().Chemin, d.chemin());

        // Cancelling the chooser opens nothing.
        f.ActionFermer->trigger();
        // An empty path answers the chooser as cancelled, so nothing opens and no box is shown.
        m->attendreFichier(QString());
        f.BoutonAutreEntreprise->click();
        QVERIFY(!DataMod().EstConnecte());
        QVERIFY(m->affichees().isEmpty());
    }

    // Set, asked (wrong then right), changed to empty, then no longer asked.
    void motDePasse()
    {
        DossierFerme d;
        QVERIFY(d.valide());
        MessagesDeTest m;
        TFicheApp f;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QVERIFY(f.OuvrirDossier(d.chemin()));

        FenetresAttendues fenetres;
        QString legende;
        bool restaitOuverte = false;
        // Creation mode: "secret" against "secreT" is refused, a box says so and the same window
        // stays open, so the same action types the right confirmation and validates again.
        fenetres.attendre<TFicheDetailMotDePasse>([&](TFicheDetailMotDePasse *p) {
            legende = p->windowTitle();
            saisir(p->EditMotDePasse, QStringLiteral("secret"));
            saisir(p->EditConfirmation, QStringLiteral("secreT"));
            p->BoutonValider->click();
            restaitOuverte = p->isVisible();
            saisir(p->EditConfirmation, QStringLiteral("secret"));
            p->BoutonValider->click();
        });
        m->attendre(mrOk, QStringLiteral("Erreur sur la confirmation du mot de passe. Veuillez réessayer"));
        m->attendre(mrOk, QStringLiteral("Votre mot de passe a été changé."));
        f.ActionMotDePasse->trigger();
        QCOMPARE(fenetres.restantes(), 0);
        m.verifierConsommes();
        QCOMPARE(legende, QStringLiteral("Création du mot de passe"));
        QVERIFY(restaitOuverte);
        QCOMPARE(m->affichees().last().titre, QStringLiteral("Mot de passe"));
        QVERIFY(EstMotDePasseHache(Entreprise().Data.MotDePasse));
        // The dossier is closed before its file is read directly, so the stored value is what the
        // program wrote.
        f.ActionFermer->trigger();
        // Stored hashed in the dossier, never in clear.
        const QString stocke = Sqlite3(d.chemin(), QStringLiteral("SELECT MotDePasse FROM ENTREPRISE"));
        QVERIFY(EstMotDePasseHache(stocke));
        QVERIFY(MotDePasseCorrespond(QStringLiteral("secret"), stocke));
        QVERIFY(!stocke.contains(QStringLiteral("secret")));

        // Check mode: asked again until it matches; surrounding blanks do not count.
        bool confirmationCachee = false;
        int hauteur = 0;
        // Check mode, one queued action per attempt: "Secret" fails because case counts, then "
        // secret " passes because surrounding blanks are ignored.
        fenetres.attendre<TFicheDetailMotDePasse>([&](TFicheDetailMotDePasse *p) {
            legende = p->windowTitle();
            confirmationCachee = p->EditConfirmation->isHidden();
            hauteur = p->height();
            taper(QStringLiteral("Secret"))(p);
        });
        fenetres.attendre<TFicheDetailMotDePasse>(taper(QStringLiteral("  secret ")));
        // Row 0 is the only recent entry, the dossier just closed.
        doubleCliquer(f.ListeEntreprise, 0);
        QCOMPARE(fenetres.restantes(), 0);
        QCOMPARE(legende, QStringLiteral("Accès restreint"));
        QVERIFY(confirmationCachee);
        // In check mode the confirmation field is hidden and the window is 115 pixels high.
        QCOMPARE(hauteur, 115);
        VERIFIER(verifierTravail(f, d.chemin(), QStringLiteral("Menuiserie Test")));

        // Change mode; an empty value removes the password.
        fenetres.attendre<TFicheDetailMotDePasse>([&](TFicheDetailMotDePasse *p) {
            legende = p->windowTitle();
            // Validating with both fields empty takes the change mode's path that removes the
            // password.
            p->BoutonValider->click();
        });
        m->attendre(mrOk, QStringLiteral("Votre mot de passe a été changé."));
        f.ActionMotDePasse->trigger();
        QCOMPARE(legende, QStringLiteral("Modification du mot de passe"));
        QVERIFY(Entreprise().Data.MotDePasse.isEmpty());
        f.ActionFermer->trigger();
        // No password window is queued now; if one still appeared, FenetresAttendues would fail
        // the test as unexpected.
        f.BoutonOuvrirEntreprise->click();
        VERIFIER(verifierTravail(f, d.chemin(), QStringLiteral("Menuiserie Test")));
        QCOMPARE(fenetres.restantes(), 0);
        m.verifierConsommes();
    }

    // A password the dossier refuses to store is told, and nothing says it was changed.
    void motDePasseNonEnregistre()
    {
        DossierFerme d;
        QVERIFY(d.valide());
        MessagesDeTest m;
        TFicheApp f;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QVERIFY(f.OuvrirDossier(d.chemin()));
        // The trigger aborts every update of ENTREPRISE2 with the message 'disque plein', so
        // saving the password fails whatever is typed.
        DataMod().ExecuterDirect("CREATE TRIGGER refus BEFORE UPDATE ON ENTREPRISE2 BEGIN SELECT RAISE(ABORT, 'disque plein'); END;");
        FenetresAttendues fenetres;
        fenetres.attendre<TFicheDetailMotDePasse>([](TFicheDetailMotDePasse *p) {
            saisir(p->EditMotDePasse, QStringLiteral("secret"));
            saisir(p->EditConfirmation, QStringLiteral("secret"));
            p->BoutonValider->click();
        });
        m->attendre(mrOk, QStringLiteral("Le mot de passe n'a pas pu être enregistré : il n'a pas été changé."));
        f.ActionMotDePasse->trigger();
        QCOMPARE(fenetres.restantes(), 0);
        m.verifierConsommes();
        QCOMPARE(m->affichees().size(), 1);
        QCOMPARE(m->affichees().last().icone, IconeMessage::Erreur);
        // Both in memory and, once closed, in the file, the password stays empty.
        QVERIFY(Entreprise().Data.MotDePasse.isEmpty());
        f.ActionFermer->trigger();
        // The company's first row was written back as part of the refused save.
        QCOMPARE(Sqlite3(d.chemin(), QStringLiteral("SELECT coalesce(MotDePasse, '') FROM ENTREPRISE")), QString());
    }

    void motDePasseAnnule()
    {
        DossierFerme d(QStringLiteral("Menuiserie Test"), QStringLiteral("secret"));
        QVERIFY(d.valide());
        DossierFerme autre(QStringLiteral("Autre Société"));
        QVERIFY(autre.valide());
        MessagesDeTest m;
        TFicheApp f;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        // Two entries, the protected dossier second; row 1 selects it.
        Parametres().Historique = {{QStringLiteral("Autre Société"), autre.chemin()},
                                   {QStringLiteral("Menuiserie Test"), d.chemin()}};
        // Rebuilds the screen list from the Historique set just above.
        f.AfficherListeHistorique();
        f.ListeEntreprise->setCurrentRow(1);
        FenetresAttendues fenetres;
        fenetres.attendre<TFicheDetailMotDePasse>([](TFicheDetailMotDePasse *p) {
            saisir(p->EditMotDePasse, QStringLiteral("faux"));
            p->BoutonAnnuler->click();
        });
        f.BoutonOuvrirEntreprise->click();
        QCOMPARE(fenetres.restantes(), 0);
        VERIFIER(verifierAccueil(f));
        QVERIFY(!DataMod().EstConnecte());
        // A cancelled password leaves the recent list as it was: the cancelled entry is not moved
        // to the front, and no box is shown.
        QCOMPARE(Parametres().Historique.size(), 2);
        QCOMPARE(Parametres().Historique[0].Chemin, autre.chemin());
        QCOMPARE(f.ListeEntreprise->item(0)->text(), QStringLiteral("Autre Société"));
        QCOMPARE(f.ListeEntreprise->item(1)->text(), QStringLiteral("Menuiserie Test"));
        QVERIFY(m->affichees().isEmpty());
    }

    void sauvegarderSous_data()
    {
        QTest::addColumn<bool>("memeChemin");
        // Saving to the dossier's own path only brings an information box; another path writes a
        // copy there.
        QTest::newRow("même chemin") << true;
        QTest::newRow("autre chemin") << false;
    }

    void sauvegarderSous()
    {
        QFETCH(bool, memeChemin);
        DossierFerme d;
        QVERIFY(d.valide());
        QTemporaryDir ailleurs;
        const QString copie = ailleurs.filePath(QStringLiteral("Copie.qzm"));
        MessagesDeTest m;
        TFicheApp f;
        Parametres().RepertoireDossier = ailleurs.path();
        QVERIFY(f.OuvrirDossier(d.chemin()));
        // The file list of the dossier's folder is compared before and after, so saving leaves no
        // extra file beside the original.
        const QStringList avant = QDir(d.dossier()).entryList(QDir::Files);
        if (memeChemin)
            m->attendre(mrOk, QStringLiteral("Vous n'avez pas besoin d'enregistrer vos données au même endroit"));
        m->attendreFichier(memeChemin ? d.chemin() : copie);
        f.ActionSauvegarderSous->trigger();
        m.verifierConsommes();
        QCOMPARE(m->choix().constFirst().titre, QStringLiteral("Enregistrer le dossier"));
        QCOMPARE(m->choix().constFirst().fichier, QStringLiteral("Menuiserie Test.qzm"));
        // The chooser starts in the dossier setting and proposes the company name as the file
        // name.
        QCOMPARE(m->choix().constFirst().dossier, ailleurs.path());
        QCOMPARE(m->affichees().size(), memeChemin ? 1 : 0);
        QCOMPARE(QDir(d.dossier()).entryList(QDir::Files), avant);
        QCOMPARE(QFileInfo::exists(copie), !memeChemin);
        // The open dossier stays the one that was opened.
        VERIFIER(verifierTravail(f, d.chemin(), QStringLiteral("Menuiserie Test")));
        f.ActionFermer->trigger();
        // The copy is a working dossier: its company name reads back with sqlite3.
        if (!memeChemin)
            QCOMPARE(Sqlite3(copie, QStringLiteral("SELECT RaisonSociale FROM ENTREPRISE")),
                     QStringLiteral("Menuiserie Test"));
    }

    void quitter_data()
    {
        QTest::addColumn<int>("reponse");
        QTest::addColumn<bool>("fermee");
        // Only Oui closes the window; Non and Annuler leave it open, and every answer comes from
        // the same Yes/No/Cancel box.
        QTest::newRow("Oui") << int(mrOui) << true;
        QTest::newRow("Non") << int(mrNon) << false;
        QTest::newRow("Annuler") << int(mrAnnuler) << false;
    }

    void quitter()
    {
        QFETCH(int, reponse);
        QFETCH(bool, fermee);
        MessagesDeTest m;
        TFicheApp f;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        m->attendre(reponse, QStringLiteral("Etes-vous sûr de vouloir quitter l'application ?"));
        f.ActionQuitter->trigger();
        m.verifierConsommes();
        QCOMPARE(m->affichees().constFirst().boutons, BoutonsMessage::OuiNonAnnuler);
        QCOMPARE(f.isVisible(), !fermee);
        // The pending edit is ended before the question.
        QVERIFY(!m->saisiesTerminees().isEmpty());
    }

    // Two files dropped on the home page: the missing first one gives one box, then the existing
    // second one is opened.
    void fichiersDeposes()
    {
        DossierFerme d;
        QVERIFY(d.valide());
        QTemporaryDir dir;
        MessagesDeTest m;
        TFicheApp f;
        m->attendre(mrOk, QStringLiteral("Le fichier n'existe pas ou n'est plus accessible. Vérifiez !"));
        QVERIFY(deposer(&f, {dir.filePath(QStringLiteral("Absent.qzm")), d.chemin()}));
        m.verifierConsommes();
        VERIFIER(verifierTravail(f, d.chemin(), QStringLiteral("Menuiserie Test")));
        // The working page takes no dropped file.
        QVERIFY(!deposer(&f, {dir.filePath(QStringLiteral("Absent.qzm"))}));
        QCOMPARE(m->affichees().size(), 1);
        QCOMPARE(DataMod().FileName, d.chemin());
    }

    void ligneDeCommande()
    {
        DossierFerme d;
        QVERIFY(d.valide());
        MessagesDeTest m;
        // A path given at construction is not opened yet; it is open by the time show() has
        // returned.
        TFicheApp f(false, {d.chemin()});
        QVERIFY(!DataMod().EstConnecte());
        f.show();
        VERIFIER(verifierTravail(f, d.chemin(), QStringLiteral("Menuiserie Test")));
    }

    // At first activation the automatic dossier opens, or the setting is cleared
    // when its file is gone.
    void ouvertureAutomatique_data()
    {
        QTest::addColumn<bool>("present");
        QTest::newRow("présent") << true;
        QTest::newRow("disparu") << false;
    }

    // AutoLogFileName is written to the settings file before the window is built, so the
    // constructor reads it.
    void ouvertureAutomatique()
    {
        QFETCH(bool, present);
        DossierFerme d;
        QVERIFY(d.valide());
        const QString fichier = present ? d.chemin() : d.dossier() + QStringLiteral("/Disparu.qzm");
        Parametres().Lire();
        Parametres().AutoLogFileName = fichier;
        QVERIFY(Parametres().Ecrire());

        MessagesDeTest m;
        TFicheApp f;
        // The constructor already picks the page, 1 when the file exists and 0 when it is gone,
        // though nothing is connected yet.
        QCOMPARE(f.ClasseurApp->currentIndex(), present ? 1 : 0);
        QVERIFY(!DataMod().EstConnecte());
        f.show();
        f.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        // The open waits for the first activation; FFirstActivate drops to false once it has been
        // handled.
        QTRY_VERIFY(!f.FFirstActivate);
        if (present) {
            QTRY_VERIFY(DataMod().EstConnecte());
            VERIFIER(verifierTravail(f, d.chemin(), QStringLiteral("Menuiserie Test")));
            QVERIFY(f.CocheAutoLog->isChecked());
            QCOMPARE(Parametres().AutoLogFileName, d.chemin());
            // Unticking forgets the automatic dossier at once.
            f.CocheAutoLog->setChecked(false);
            // The setting is emptied as soon as the box is unticked, with no further action.
            QVERIFY(Parametres().AutoLogFileName.isEmpty());
        } else {
            // A missing automatic dossier clears the setting quietly: home page, box unticked, no
            // message.
            QTRY_VERIFY(Parametres().AutoLogFileName.isEmpty());
            VERIFIER(verifierAccueil(f));
            QVERIFY(!f.CocheAutoLog->isChecked());
        }
        QVERIFY(m->affichees().isEmpty());
    }

    void cocheAutoLogALOuverture()
    {
        DossierFerme d;
        QVERIFY(d.valide());
        MessagesDeTest m;
        TFicheApp f;
        // Ticked before opening, the box makes the open store the dossier as the automatic one.
        f.CocheAutoLog->setChecked(true);
        QVERIFY(f.OuvrirDossier(d.chemin()));
        QCOMPARE(Parametres().AutoLogFileName, d.chemin());
    }

    // The settings are written at each open and close, not only at exit: a program that
    // ends otherwise keeps its recent list and its automatic dossier.
    void parametresEcritsALOuvertureEtFermeture()
    {
        DossierFerme d;
        QVERIFY(d.valide());
        MessagesDeTest m;
        TFicheApp f;
        f.CocheAutoLog->setChecked(true);
        QVERIFY(f.OuvrirDossier(d.chemin()));
        // A separate settings object reads the file itself, so the values checked are the ones
        // written to disk, not the shared in-memory copy.
        TParametresApplication lus;
        QVERIFY(lus.Lire());
        QCOMPARE(lus.Historique.value(0).Chemin, d.chemin());
        QCOMPARE(lus.AutoLogFileName, d.chemin());
        f.CocheAutoLog->setChecked(false);
        f.ActionFermer->trigger();
        QVERIFY(lus.Lire());
        QVERIFY(lus.AutoLogFileName.isEmpty());
        QVERIFY(m->affichees().isEmpty());
    }

    // Missing files leave the recent list at start, the others keep their order; the
    // pop-up item removes the selected entry; the settings are written at the end.
    void historique()
    {
        QTemporaryDir dir;
        // b.qzm is never created, so its entry is the one that must disappear at start.
        for (const char *nom : {"a.qzm", "c.qzm", "d.qzm"}) {
            QFile fichier(dir.filePath(QString::fromLatin1(nom)));
            QVERIFY(fichier.open(QIODevice::WriteOnly));
        }
        Parametres().Lire();
        Parametres().Historique = {{QStringLiteral("A"), dir.filePath(QStringLiteral("a.qzm"))},
                                   {QStringLiteral("B"), dir.filePath(QStringLiteral("b.qzm"))},
                                   {QStringLiteral("C"), dir.filePath(QStringLiteral("c.qzm"))},
                                   {QStringLiteral("D"), dir.filePath(QStringLiteral("d.qzm"))}};
        QVERIFY(Parametres().Ecrire());
        {
            MessagesDeTest m;
            TFicheApp f;
            QCOMPARE(f.ListeEntreprise->count(), 3);
            QCOMPARE(f.ListeEntreprise->item(0)->text(), QStringLiteral("A"));
            QCOMPARE(f.ListeEntreprise->item(1)->text(), QStringLiteral("C"));
            QCOMPARE(f.ListeEntreprise->item(2)->text(), QStringLiteral("D"));
            // A, C and D remain in their order, and the first row is selected.
            QCOMPARE(f.ListeEntreprise->currentRow(), 0);
            f.ListeEntreprise->setCurrentRow(1);
            // Removes the selected row C, leaving A and D.
            f.ActionSupprimerHistorique->trigger();
            QCOMPARE(f.ListeEntreprise->count(), 2);
            QCOMPARE(f.ListeEntreprise->item(1)->text(), QStringLiteral("D"));
            QVERIFY(f.ListeEntreprise->contextMenuPolicy() == Qt::ActionsContextMenu);
            QVERIFY(f.ListeEntreprise->actions().contains(f.ActionSupprimerHistorique));
        }
        // The in-memory list is emptied first, so the checks below can only pass on what the
        // window wrote to the file when it was destroyed.
        Parametres().Historique.clear();
        QVERIFY(Parametres().Lire());
        QCOMPARE(Parametres().Historique.size(), 2);
        QCOMPARE(Parametres().Historique[0].RaisonSociale, QStringLiteral("A"));
        QCOMPARE(Parametres().Historique[1].RaisonSociale, QStringLiteral("D"));
    }

    void parametresNonEnregistres()
    {
        // A folder where the settings file should be written.
        QVERIFY(QDir().mkpath(TParametresApplication::CheminFichier()));
        {
            MessagesDeTest m;
            m->attendre(mrOk, QStringLiteral("Impossible d'enregistrer les paramètres de l'application !"));
            {
                // The window is destroyed at the end of this scope; writing the settings then
                // fails and a warning box is expected.
                TFicheApp f;
            }
            m.verifierConsommes();
            QCOMPARE(m->affichees().constFirst().icone, IconeMessage::Avertissement);
        }
        // The folder is removed so later tests can write their settings again.
        QVERIFY(QDir(TParametresApplication::CheminFichier()).removeRecursively());
    }

    void filtreClient()
    {
        DossierFerme d;
        QVERIFY(d.valide());
        MessagesDeTest m;
        TFicheApp f;
        QVERIFY(f.OuvrirDossier(d.chemin()));
        f.ClasseurSaisie->setCurrentIndex(TFicheApp::OngletReglements);
        EcranSaisie *factures = f.Ecran(TFicheApp::OngletReglements);
        const int affichages = factures->NombreAffichages;

        // With false the filter label and the data module's client Id change but the screen is not
        // redrawn; the label shows "code - name" in dark green and the search button gives way to
        // the reset button.
        f.AfficherClientFiltre(ClientFiltre{12, QStringLiteral("C0012"), QStringLiteral("Dupont")}, false);
        QCOMPARE(f.LibClientFiltre->text(), QStringLiteral("C0012 - Dupont"));
        QCOMPARE(f.LibClientFiltre->palette().color(QPalette::ButtonText), QColor(Qt::darkGreen));
        QCOMPARE(DataMod().IdFiltreClient, qint64(12));
        QVERIFY(f.BtnFiltreRecherche->isHidden());
        QVERIFY(!f.BtnFiltreReset->isHidden());
        QCOMPARE(factures->NombreAffichages, affichages);

        TClient durand;
        durand.Data.Id = 13;
        durand.Data.CodeClient = QStringLiteral("C0013");
        durand.Data.Nom = QStringLiteral("Durand");
        // With true the screen is redrawn once, so its display count goes up by one.
        f.AfficherClientFiltre(&durand, true);
        QCOMPARE(f.LibClientFiltre->text(), QStringLiteral("C0013 - Durand"));
        QCOMPARE(DataMod().IdFiltreClient, qint64(13));
        QCOMPARE(factures->NombreAffichages, affichages + 1);

        // Reset clears the Id to 0, restores the label and buttons, and redraws once more.
        f.BtnFiltreReset->click();
        QCOMPARE(f.LibClientFiltre->text(), QStringLiteral("- Filtre Client -"));
        QCOMPARE(DataMod().IdFiltreClient, qint64(0));
        QVERIFY(!f.BtnFiltreRecherche->isHidden());
        QVERIFY(f.BtnFiltreReset->isHidden());
        QCOMPARE(factures->NombreAffichages, affichages + 2);

        // The search button picks the filter in the client chooser.
        TClient martin;
        martin.Initialiser();
        martin.Data.Nom = QStringLiteral("Martin");
        QVERIFY(martin.Sauvegarder());
        // Queued before the click, so it runs inside the client chooser's modal loop and clicks
        // the select button found by its text; the client saved just above is the one picked.
        QTimer::singleShot(0, [] {
            QWidget *choix = QApplication::activeModalWidget();
            QVERIFY(choix);
            for (QPushButton *b : choix->findChildren<QPushButton *>())
                if (b->text() == QStringLiteral("Selectionner le client"))
                    b->click();
        });
        f.BtnFiltreRecherche->click();
        QCOMPARE(DataMod().IdFiltreClient, martin.Data.Id);
        QCOMPARE(f.LibClientFiltre->text(), martin.Data.CodeClient + QStringLiteral(" - Martin"));
        f.BtnFiltreReset->click();

        // Closing the dossier forgets the filter.
        f.AfficherClientFiltre(ClientFiltre{12, QStringLiteral("C0012"), QStringLiteral("Dupont")}, false);
        // Closing the dossier sets the filter back to 0 and the default label.
        f.ActionFermer->trigger();
        QCOMPARE(DataMod().IdFiltreClient, qint64(0));
        QCOMPARE(f.LibClientFiltre->text(), QStringLiteral("- Filtre Client -"));
    }

    // The company screen from the menu: a new name reaches the caption, the status
    // bar and the recent list.
    void informationsEntreprise()
    {
        DossierFerme d;
        QVERIFY(d.valide());
        MessagesDeTest m;
        TFicheApp f;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QVERIFY(f.OuvrirDossier(d.chemin()));
        FenetresAttendues fenetres;
        fenetres.attendre<TFicheParamEntreprise>([](TFicheParamEntreprise *p) {
            saisir(p->RaisonSociale, QStringLiteral("Menuiserie Nouvelle"));
            p->BoutonValider->click();
        });
        // Renaming through the company screen updates the caption and the status bar, and edits
        // the recent entry in place rather than adding one.
        f.ActionInformationsEntreprise->trigger();
        QCOMPARE(fenetres.restantes(), 0);
        VERIFIER(verifierTravail(f, d.chemin(), QStringLiteral("Menuiserie Nouvelle")));
        QCOMPARE(Parametres().Historique.constFirst().RaisonSociale, QStringLiteral("Menuiserie Nouvelle"));
        QCOMPARE(Parametres().Historique.size(), 1);
        QVERIFY(m->affichees().isEmpty());
    }

    // Qt's own buttons speak French, and each button gives its result.
    void boitesEnFrancais_data()
    {
        // Each standard button must show its French text and make Question return the matching mr
        // value, for example Yes shows "&Oui" and returns mrOui.
        QTest::addColumn<int>("bouton");
        QTest::addColumn<QString>("libelle");
        QTest::addColumn<int>("resultat");
        QTest::newRow("Oui") << int(QMessageBox::Yes) << "&Oui" << int(mrOui);
        QTest::newRow("Non") << int(QMessageBox::No) << "&Non" << int(mrNon);
        QTest::newRow("Annuler") << int(QMessageBox::Cancel) << "Annuler" << int(mrAnnuler);
    }

    void boitesEnFrancais()
    {
        QFETCH(int, bouton);
        QFETCH(QString, libelle);
        QFETCH(int, resultat);
        QString vu;
        // Queued before Question is called, so it runs once the box is modal: it checks the title,
        // reads the button text, then clicks it.
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            QCOMPARE(box->windowTitle(), QStringLiteral("Titre"));
            QAbstractButton *b = box->button(QMessageBox::StandardButton(bouton));
            QVERIFY(b);
            vu = b->text();
            b->click();
        });
        QCOMPARE(Question(QStringLiteral("Titre"), QStringLiteral("Continuer ?"), false, true), resultat);
        QCOMPARE(vu, libelle);
    }

    void fermetureCompteAnnuler()
    {
        // Escape on the box gives the same result as the Annuler button.
        QTimer::singleShot(0, [] {
            QWidget *box = QApplication::activeModalWidget();
            QVERIFY(box);
            QTest::keyClick(box, Qt::Key_Escape);
        });
        QCOMPARE(QuestionApp(QStringLiteral("Continuer ?"), false, true), int(mrAnnuler));
    }

    // The waiting window shows its caption until it is closed; a second request
    // leaves the first window to its owner.
    void fenetreAttente()
    {
        // The wait window is found among the top-level widgets by object name, stays on top and
        // shows the requested caption.
        QVERIFY(messages().ouvrirAttente(QStringLiteral("Création de la base...")));
        auto trouver = [] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->objectName() == QStringLiteral("TFicheSplashSynchro") && w->isVisible())
                    return w;
            return static_cast<QWidget *>(nullptr);
        };
        QWidget *attente = trouver();
        QVERIFY(attente);
        QVERIFY(attente->windowFlags() & Qt::WindowStaysOnTopHint);
        auto *legende = attente->findChild<QLabel *>(QStringLiteral("LegendeAttente"));
        QVERIFY(legende);
        QCOMPARE(legende->text(), QStringLiteral("Création de la base..."));
        QVERIFY(messages().attenteOuverte());
        // A second request while one is open returns false and leaves the first caption unchanged.
        QVERIFY(!messages().ouvrirAttente(QStringLiteral("Mise à jour de la base...")));
        QCOMPARE(legende->text(), QStringLiteral("Création de la base..."));
        messages().fermerAttente();
        QVERIFY(!messages().attenteOuverte());
        // After fermerAttente the window is hidden or gone, so the search finds none.
        QVERIFY(!trouver());
    }

    void localeFrancaiseParDefaut()
    {
        // Whatever the system's locale, the program and Qt's widgets are French.
        QCOMPARE(QLocale().language(), QLocale::French);
        // French decimal point, so numbers typed and shown use a comma.
        QCOMPARE(QLocale().decimalPoint(), QStringLiteral(","));
    }

    void filtres()
    {
        // Converts "label|pattern|label|pattern" into Qt's form: each pair becomes "label
        // (pattern)", pairs are joined by ";;", and ';' inside a pattern becomes a space, as
        // "*.png;*.jpg" gives "(*.png *.jpg)".
        QCOMPARE(MessagesQt::filtreQt(QStringLiteral("Dossier Quillet|*.qzm|Tous|*.*")),
                 QStringLiteral("Dossier Quillet (*.qzm);;Tous (*.*)"));
        QCOMPARE(MessagesQt::filtreQt(QStringLiteral("Images|*.png;*.jpg")), QStringLiteral("Images (*.png *.jpg)"));
    }
};

// QTEST_MAIN builds the QApplication before the test object, so initTestCase can set up qApp.
QTEST_MAIN(TstFicheApp)
#include "tst_ficheapp.moc"
