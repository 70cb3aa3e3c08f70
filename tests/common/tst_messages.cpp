/*
 * Exercises the message layer's free functions (boxes, questions, the busy counter, and the file,
 * folder and image choosers) against a scripted implementation that replays queued answers and
 * records what it was asked to show. Most tests create a MessagesDeTest, queue answers with
 * attendre or attendreFichier, call the public function, and then compare the recorded
 * BoiteMessage or ChoixFichier. The application title is swapped for titreApp in initTestCase and
 * restored in cleanupTestCase. cleanup drains the busy counter after every test.
 * terminerSaisieOrdre and implementationSilencieuse swap the installed implementation by hand with
 * installerMessages, and each puts the previous one back before asserting.
 */
#include "Fixtures.h"
#include "common/Messages.h"
#include "common/MessagesScriptes.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Selects which public message function a data row calls. It is stored as an int column in the
// data tables and cast back in each test's switch.
enum Operation {
    OpErreur,
    OpErreurApp,
    OpAvertissement,
    OpAvertissementApp,
    OpInformation,
    OpInformationApp,
    OpQuestion,
    OpQuestionAvertissement,
    OpQuestionApp,
};

// Application title installed for the whole case. The App variants show it alone as the box title,
// and MessageErreur shows it followed by " [court]" (see boites_data).
const QString titreApp = QStringLiteral("Quillet - Essai");

// Records, in one list, when the pending edit is ended and when a box is shown.
class MessagesOrdonnes : public MessagesScriptes
{
public:
    // One entry per call, in call order: "terminer" for an ended edit and "boîte" for a shown box.
    QStringList evenements;
    void terminerSaisie(bool versParents) override
    {
        // Delegates first so the base class keeps its own record of ended edits.
        MessagesScriptes::terminerSaisie(versParents);
        evenements << QStringLiteral("terminer");
    }
    int afficher(const BoiteMessage &boite) override
    {
        // Recorded before delegating, so the entry's position reflects when the box was requested.
        evenements << QStringLiteral("boîte");
        return MessagesScriptes::afficher(boite);
    }
};

} // namespace

// Each private slot runs as a Qt Test function, and a slot ending in _data supplies the rows for
// the slot of the same name.
class TstMessages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void codesDeReponse();
    void boites_data();
    void boites();
    void reponsesAuxQuestions_data();
    void reponsesAuxQuestions();
    void terminerSaisieAvantQuestion();
    void terminerSaisieOrdre();
    void occupation();
    void occupationSansCurseur();
    void ouvrirEtEnregistrer();
    void choixAnnule();
    void choisirDossier_data();
    void choisirDossier();
    void choisirImage_data();
    void choisirImage();
    void scriptesInattendus();
    void scriptesParDefaut();
    void implementationSilencieuse();

private:
    // Title in effect before the case started, restored in cleanupTestCase.
    QString m_ancienTitre;
};

void TstMessages::initTestCase()
{
    // Test mode makes QStandardPaths return test-only folders, so the Documents and Desktop
    // locations compared below are not the user's real ones.
    QStandardPaths::setTestModeEnabled(true);
    m_ancienTitre = TitreApplication();
    DefinirTitreApplication(titreApp);
}

void TstMessages::cleanupTestCase()
{
    DefinirTitreApplication(m_ancienTitre);
}

void TstMessages::cleanup()
{
    // A failed check must not leave the next test busy.
    while (!EstLibre())
        FinOccupation(false);
}

// Pins the numeric values of the answer codes, so renumbering the enum fails here first.
void TstMessages::codesDeReponse()
{
    // Callers compare against the platform's dialog identifiers.
    QCOMPARE(int(mrOk), 1);
    QCOMPARE(int(mrAnnuler), 2);
    QCOMPARE(int(mrOui), 6);
    QCOMPARE(int(mrNon), 7);
}

// Each row gives the operation, whether Cancel is offered, and the title, icon and buttons the box
// must carry. With a short name, errors get "titreApp [Clients]" while warnings, information and
// questions use "Clients" alone. The App variants use titreApp.
void TstMessages::boites_data()
{
    QTest::addColumn<int>("operation");
    QTest::addColumn<bool>("avecAnnuler");
    QTest::addColumn<QString>("titre");
    QTest::addColumn<int>("icone");
    QTest::addColumn<int>("boutons");

    // The columns are ints, so the enum values are converted once here.
    const int ok = int(BoutonsMessage::Ok);
    const int ouiNon = int(BoutonsMessage::OuiNon);
    const int ouiNonAnnuler = int(BoutonsMessage::OuiNonAnnuler);
    QTest::newRow("MessageErreur") << int(OpErreur) << false << titreApp + QStringLiteral(" [Clients]")
                                   << int(IconeMessage::Erreur) << ok;
    QTest::newRow("MessageErreurApp") << int(OpErreurApp) << false << titreApp << int(IconeMessage::Erreur) << ok;
    QTest::newRow("MessageAvertissement") << int(OpAvertissement) << false << QStringLiteral("Clients")
                                          << int(IconeMessage::Avertissement) << ok;
    QTest::newRow("MessageAvertissementApp") << int(OpAvertissementApp) << false << titreApp
                                             << int(IconeMessage::Avertissement) << ok;
    QTest::newRow("MessageInformation") << int(OpInformation) << false << QStringLiteral("Clients")
                                        << int(IconeMessage::Information) << ok;
    QTest::newRow("MessageInformationApp") << int(OpInformationApp) << false << titreApp
                                           << int(IconeMessage::Information) << ok;
    QTest::newRow("Question") << int(OpQuestion) << false << QStringLiteral("Clients") << int(IconeMessage::Question)
                              << ouiNon;
    QTest::newRow("Question avec Annuler") << int(OpQuestion) << true << QStringLiteral("Clients")
                                           << int(IconeMessage::Question) << ouiNonAnnuler;
    QTest::newRow("QuestionAvertissement") << int(OpQuestionAvertissement) << false << QStringLiteral("Clients")
                                           << int(IconeMessage::Avertissement) << ouiNon;
    QTest::newRow("QuestionAvertissement avec Annuler") << int(OpQuestionAvertissement) << true
                                                        << QStringLiteral("Clients")
                                                        << int(IconeMessage::Avertissement) << ouiNonAnnuler;
    QTest::newRow("QuestionApp") << int(OpQuestionApp) << false << titreApp << int(IconeMessage::Question) << ouiNon;
    QTest::newRow("QuestionApp avec Annuler") << int(OpQuestionApp) << true << titreApp << int(IconeMessage::Question)
                                              << ouiNonAnnuler;
}

void TstMessages::boites()
{
    QFETCH(int, operation);
    QFETCH(bool, avecAnnuler);
    QFETCH(QString, titre);
    QFETCH(int, icone);
    QFETCH(int, boutons);

    MessagesDeTest m;
    const QString texte = QStringLiteral("Le client est utilisé.");
    const QString court = QStringLiteral("Clients");
    // Ok-only boxes are answered mrOk and questions mrOui. The text argument ties the answer to a
    // box whose text contains it (see scriptesInattendus).
    m->attendre(boutons == int(BoutonsMessage::Ok) ? mrOk : mrOui, texte);
    switch (Operation(operation)) {
    case OpErreur: MessageErreur(texte, court); break;
    case OpErreurApp: MessageErreurApp(texte); break;
    case OpAvertissement: MessageAvertissement(court, texte); break;
    case OpAvertissementApp: MessageAvertissementApp(texte); break;
    case OpInformation: MessageInformation(court, texte); break;
    case OpInformationApp: MessageInformationApp(texte); break;
    // A question returns the queued answer, so mrOui must come back. Passing false as the third
    // argument means no pending edit is ended.
    case OpQuestion: QCOMPARE(Question(court, texte, false, avecAnnuler), int(mrOui)); break;
    case OpQuestionAvertissement: QCOMPARE(QuestionAvertissement(court, texte, false, avecAnnuler), int(mrOui)); break;
    case OpQuestionApp: QCOMPARE(QuestionApp(texte, false, avecAnnuler), int(mrOui)); break;
    }
    m.verifierConsommes();
    // Exactly one box must be recorded per call, whatever its kind.
    QCOMPARE(m->affichees().size(), 1);
    const BoiteMessage &b = m->affichees().constFirst();
    QCOMPARE(b.titre, titre);
    QCOMPARE(b.texte, texte);
    QCOMPARE(int(b.icone), icone);
    QCOMPARE(int(b.boutons), boutons);
}

// Each question kind gets four rows: Oui and Non with two buttons, then Non and Annuler with
// three. Annuler appears only in a three-button row because a scripted answer the box cannot give
// is not taken.
void TstMessages::reponsesAuxQuestions_data()
{
    QTest::addColumn<int>("operation");
    QTest::addColumn<bool>("avecAnnuler");
    QTest::addColumn<int>("reponse");

    for (const int op : {int(OpQuestion), int(OpQuestionAvertissement), int(OpQuestionApp)}) {
        // Builds a readable row name from the operation. Any operation other than OpQuestion and
        // OpQuestionApp falls into the warning question.
        const QString nom = op == OpQuestion ? QStringLiteral("Question")
                            : op == OpQuestionApp ? QStringLiteral("QuestionApp")
                                                  : QStringLiteral("QuestionAvertissement");
        QTest::newRow(qPrintable(nom + QStringLiteral(" Oui"))) << op << false << int(mrOui);
        QTest::newRow(qPrintable(nom + QStringLiteral(" Non"))) << op << false << int(mrNon);
        QTest::newRow(qPrintable(nom + QStringLiteral(" Non parmi trois"))) << op << true << int(mrNon);
        QTest::newRow(qPrintable(nom + QStringLiteral(" Annuler"))) << op << true << int(mrAnnuler);
    }
}

void TstMessages::reponsesAuxQuestions()
{
    QFETCH(int, operation);
    QFETCH(bool, avecAnnuler);
    QFETCH(int, reponse);

    MessagesDeTest m;
    m->attendre(reponse);
    const QString texte = QStringLiteral("Supprimer la facture ?");
    int obtenu = 0;
    switch (Operation(operation)) {
    case OpQuestion: obtenu = Question(QStringLiteral("Factures"), texte, true, avecAnnuler); break;
    case OpQuestionAvertissement: obtenu = QuestionAvertissement(QStringLiteral("Factures"), texte, true, avecAnnuler); break;
    // Only the three question operations reach this switch, so default stands for OpQuestionApp.
    default: obtenu = QuestionApp(texte, true, avecAnnuler); break;
    }
    QCOMPARE(obtenu, reponse);
    m.verifierConsommes();
}

// The third argument of a question decides whether the pending edit is ended before the box. true
// records one terminerSaisie(false), while false records nothing. Plain message boxes record
// nothing either.
void TstMessages::terminerSaisieAvantQuestion()
{
    MessagesDeTest m;
    m->attendre(mrOui);
    Question(QStringLiteral("T"), QStringLiteral("Q1"), true, false);
    // The question ends the edit with versParents false.
    QCOMPARE(m->saisiesTerminees(), QList<bool>{false});

    // Three answers are queued in the order the three boxes will appear.
    m->attendre(mrOui);
    m->attendre(mrNon);
    m->attendre(mrOk);
    QuestionApp(QStringLiteral("Q2"), false, false);
    QuestionAvertissement(QStringLiteral("T"), QStringLiteral("Q3"), false, true);
    MessageErreurApp(QStringLiteral("E"));
    // Still one: Q2 and Q3 passed false, and MessageErreurApp does not end the edit.
    QCOMPARE(m->saisiesTerminees().size(), 1);

    // While the program fills fields, there is no user edit to end.
    DebutOccupation(false);
    m->attendre(mrNon);
    // Even with true, and even through a direct TerminerSaisie, nothing is recorded while the
    // program is busy.
    QCOMPARE(QuestionApp(QStringLiteral("Q4"), true, false), int(mrNon));
    TerminerSaisie(true);
    FinOccupation(false);
    QCOMPARE(m->saisiesTerminees().size(), 1);

    // Once free again, TerminerSaisie forwards its argument, so true is appended.
    TerminerSaisie(true);
    QCOMPARE(m->saisiesTerminees(), (QList<bool>{false, true}));
    m.verifierConsommes();
}

// Checks that the pending edit is ended before the box is shown, not after it. installerMessages
// hands back the previously installed implementation, which is reinstalled before any QCOMPARE.
// That way a failing check cannot leave MessagesOrdonnes installed.
void TstMessages::terminerSaisieOrdre()
{
    auto scriptes = std::make_unique<MessagesOrdonnes>();
    // A raw pointer is kept because ownership moves into installerMessages on the next line.
    MessagesOrdonnes *m = scriptes.get();
    auto precedent = installerMessages(std::move(scriptes));
    // mrAnnuler can be taken because the last argument offers Cancel, giving three buttons.
    m->attendre(mrAnnuler);
    const int reponse = QuestionAvertissement(QStringLiteral("T"), QStringLiteral("Q"), true, true);
    // Copied before the previous implementation is reinstalled, and m is not read after that
    // point.
    const QStringList evenements = m->evenements;
    installerMessages(std::move(precedent));

    QCOMPARE(reponse, int(mrAnnuler));
    QCOMPARE(evenements, (QStringList{QStringLiteral("terminer"), QStringLiteral("boîte")}));
}

// The busy state is a nesting counter: each start adds a level, each end removes one, and EstLibre
// means zero. The cursor is recorded only on the first start (true) and on the return to zero
// (false).
void TstMessages::occupation()
{
    MessagesDeTest m;
    QVERIFY(EstLibre());
    DebutOccupation(true);
    QVERIFY(!EstLibre());
    QCOMPARE(m->curseurs(), QList<bool>{true});
    {
        // The guard's level is released when the block ends. After it, a single FinOccupation
        // frees the program, which shows the counter is back to one.
        const Occupation imbriquee;
        DebutOccupation(true);
        FinOccupation(true);
        QVERIFY(!EstLibre());
    }
    // Only leaving and reaching zero change the cursor.
    QCOMPARE(m->curseurs(), QList<bool>{true});
    QVERIFY(!EstLibre());
    FinOccupation(true);
    QVERIFY(EstLibre());
    // The return to zero records the cursor as restored.
    QCOMPARE(m->curseurs(), (QList<bool>{true, false}));

    // The counter never goes below zero: one extra end does not absorb the next start.
    FinOccupation(true);
    QVERIFY(EstLibre());
    DebutOccupation(false);
    QVERIFY(!EstLibre());
    FinOccupation(false);
    QVERIFY(EstLibre());
    // The round started without a cursor adds no cursor entries.
    QCOMPARE(m->curseurs(), (QList<bool>{true, false}));
}

// A level opened without a cursor suppresses the cursor for every level nested inside it.
void TstMessages::occupationSansCurseur()
{
    MessagesDeTest m;
    {
        const Occupation sansCurseur(false);
        QVERIFY(!EstLibre());
        // Nested work with a cursor inside silent work shows none.
        const Occupation avecCurseur(true);
    }
    // Both guards are released at the end of the block, so the counter is back to zero.
    QVERIFY(EstLibre());
    QVERIFY(m->curseurs().isEmpty());

    // A cursor end without a cursor start restores nothing it did not set.
    DebutOccupation(false);
    FinOccupation(true);
    QVERIFY(EstLibre());
    QVERIFY(m->curseurs().isEmpty());
}

// The "[MesDocuments]" prefix expands to the Documents location, and the backslash becomes "/".
// For example, "[MesDocuments]\\Import" turns into documents + "/Import". An empty title gets a
// default text for each kind of chooser, while a given title is kept.
void TstMessages::ouvrirEtEnregistrer()
{
    MessagesDeTest m;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);

    QString fichier = QStringLiteral("Clients.xls");
    // The queued path is what the chooser returns, and it replaces fichier.
    m->attendreFichier(QStringLiteral("/data/Import/Clients 2024.xlsx"));
    QVERIFY(OuvrirFichier(QStringLiteral("[MesDocuments]\\Import"), fichier, QStringLiteral("xls"), QString(),
                          QStringLiteral("Excel|*.xls;*.xlsx")));
    QCOMPARE(fichier, QStringLiteral("/data/Import/Clients 2024.xlsx"));
    // choix records every chooser request, so the last entry is the one just made.
    ChoixFichier c = m->choix().constLast();
    QCOMPARE(c.type, TypeChoixFichier::Ouvrir);
    QCOMPARE(c.titre, QStringLiteral("Ouvrir un fichier"));
    QCOMPARE(c.dossier, documents + QStringLiteral("/Import"));
    QCOMPARE(c.fichier, QStringLiteral("Clients.xls"));
    QCOMPARE(c.extension, QStringLiteral("xls"));
    QCOMPARE(c.filtre, QStringLiteral("Excel|*.xls;*.xlsx"));

    m->attendreFichier(QStringLiteral("/data/a.pdf"));
    // An empty starting folder is accepted, and the caller's title overrides the default.
    QVERIFY(OuvrirFichier(QString(), fichier, QStringLiteral("pdf"), QStringLiteral("Annexe PDF"), QString()));
    QCOMPARE(m->choix().constLast().titre, QStringLiteral("Annexe PDF"));

    fichier = QStringLiteral("Export.xls");
    m->attendreFichier(QStringLiteral("/data/Export.xls"));
    QVERIFY(EnregistrerFichier(QStringLiteral("Exports"), fichier, QStringLiteral("xls"), QString(), QString()));
    c = m->choix().constLast();
    QCOMPARE(c.type, TypeChoixFichier::Enregistrer);
    QCOMPARE(c.titre, QStringLiteral("Enregistrer dans un fichier"));
    // A relative starting folder is given as a full path.
    QCOMPARE(c.dossier, QDir::current().absoluteFilePath(QStringLiteral("Exports")));

    m->attendreFichier(QStringLiteral("/data/Export.csv"));
    // The filter list alternates names and patterns, and they are joined with "|" into "Texte
    // CSV|*.csv|Tous|*.*".
    QVERIFY(EnregistrerFichierFiltres(QStringLiteral("/data"), fichier, QStringLiteral("csv"),
                                      {QStringLiteral("Texte CSV"), QStringLiteral("*.csv"), QStringLiteral("Tous"),
                                       QStringLiteral("*.*")}));
    c = m->choix().constLast();
    QCOMPARE(c.type, TypeChoixFichier::Enregistrer);
    QCOMPARE(c.titre, QStringLiteral("Enregistrer dans un fichier"));
    QCOMPARE(c.filtre, QStringLiteral("Texte CSV|*.csv|Tous|*.*"));
    QCOMPARE(fichier, QStringLiteral("/data/Export.csv"));
    m.verifierConsommes();
}

// An empty queued path cancels the chooser. Each function then returns false and leaves its in/out
// argument untouched. Four paths are queued, one for each of the four choosers.
void TstMessages::choixAnnule()
{
    MessagesDeTest m;
    QString fichier = QStringLiteral("propose.xls");
    QString dossier = QStringLiteral("/data/Exports");
    QString image = QStringLiteral("logo.png");
    for (int i = 0; i < 4; ++i)
        m->attendreFichier(QString());
    QVERIFY(!OuvrirFichier(QString(), fichier, QString(), QString(), QString()));
    QVERIFY(!EnregistrerFichier(QString(), fichier, QString(), QString(), QString()));
    QVERIFY(!ChoisirDossier(dossier, QStringLiteral("Dossier")));
    QVERIFY(!ChoisirImage(QStringLiteral("/data"), image));
    QCOMPARE(fichier, QStringLiteral("propose.xls"));
    QCOMPARE(dossier, QStringLiteral("/data/Exports"));
    QCOMPARE(image, QStringLiteral("logo.png"));
    m.verifierConsommes();
}

// A trailing separator of either kind is dropped from the chosen folder. The root "/" is kept as
// is.
void TstMessages::choisirDossier_data()
{
    QTest::addColumn<QString>("choisi");
    QTest::addColumn<QString>("attendu");

    QTest::newRow("barre finale") << QStringLiteral("/data/Exports/") << QStringLiteral("/data/Exports");
    QTest::newRow("sans barre") << QStringLiteral("/data/Exports") << QStringLiteral("/data/Exports");
    QTest::newRow("barre windows") << QStringLiteral("D:\\Remises\\") << QStringLiteral("D:\\Remises");
    QTest::newRow("racine") << QStringLiteral("/") << QStringLiteral("/");
}

void TstMessages::choisirDossier()
{
    QFETCH(QString, choisi);
    QFETCH(QString, attendu);
    MessagesDeTest m;
    // "[Bureau]" expands to the Desktop location, which is checked as the proposed folder below.
    QString dossier = QStringLiteral("[Bureau]");
    m->attendreFichier(choisi);
    QVERIFY(ChoisirDossier(dossier, QStringLiteral("Sélectionner le répertoire de destination")));
    QCOMPARE(dossier, attendu);
    const ChoixFichier c = m->choix().constLast();
    QCOMPARE(c.type, TypeChoixFichier::Dossier);
    QCOMPARE(c.titre, QStringLiteral("Sélectionner le répertoire de destination"));
    QCOMPARE(c.dossier, QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
}

void TstMessages::choisirImage_data()
{
    // "<base>" is a folder holding the folder Logos.
    QTest::addColumn<QString>("chemin");
    // In each row, chemin is the stored path and choisi is what the chooser returns.
    // dossierPropose and fichierPropose are what it must be opened on, and attendu is the stored
    // result. A folder that exists under the base is proposed with the file name. The result is
    // made relative to the base with "/" when it lies inside it, and is kept absolute otherwise.
    QTest::addColumn<QString>("choisi");
    QTest::addColumn<QString>("dossierPropose");
    QTest::addColumn<QString>("fichierPropose");
    QTest::addColumn<QString>("attendu");

    QTest::newRow("sous la base") << QStringLiteral("Logos\\ancien.png") << QStringLiteral("<base>/Logos/nouveau.png")
                                  << QStringLiteral("<base>/Logos") << QStringLiteral("ancien.png")
                                  << QStringLiteral("Logos/nouveau.png");
    QTest::newRow("dans la base") << QStringLiteral("ancien.png") << QStringLiteral("<base>/fond.jpg")
                                  << QStringLiteral("<base>") << QStringLiteral("ancien.png")
                                  << QStringLiteral("fond.jpg");
    // Without a stored image, the base folder is proposed with an empty file name.
    QTest::newRow("aucune image") << QString() << QStringLiteral("<base>/Logos/logo.png") << QStringLiteral("<base>")
                                  << QString() << QStringLiteral("Logos/logo.png");
    // The stored folder "Absent" does not exist, so the base is proposed instead. The choice lies
    // outside the base and stays absolute.
    QTest::newRow("dossier disparu") << QStringLiteral("Absent/logo.png") << QStringLiteral("/autre/logo.png")
                                     << QStringLiteral("<base>") << QStringLiteral("logo.png")
                                     << QStringLiteral("/autre/logo.png");
}

void TstMessages::choisirImage()
{
    QFETCH(QString, chemin);
    QFETCH(QString, choisi);
    QFETCH(QString, dossierPropose);
    QFETCH(QString, fichierPropose);
    QFETCH(QString, attendu);

    // A fresh folder with a Logos subfolder lets the folder-exists check see Logos and not see
    // Absent.
    QTemporaryDir base;
    QVERIFY(base.isValid());
    QVERIFY(QDir(base.path()).mkdir(QStringLiteral("Logos")));
    // The temporary path is known only at run time, so the placeholder is filled in here.
    choisi.replace(QStringLiteral("<base>"), base.path());
    dossierPropose.replace(QStringLiteral("<base>"), base.path());

    MessagesDeTest m;
    m->attendreFichier(choisi);
    QVERIFY(ChoisirImage(base.path(), chemin));
    QCOMPARE(chemin, attendu);
    const ChoixFichier c = m->choix().constLast();
    QCOMPARE(c.type, TypeChoixFichier::Image);
    QCOMPARE(c.dossier, dossierPropose);
    QCOMPARE(c.fichier, fichierPropose);
}

// Uses MessagesScriptes directly, without installing it. surInattendu receives each box that no
// queued answer fits, as well as each chooser with no queued path, and its return value becomes
// the answer.
void TstMessages::scriptesInattendus()
{
    MessagesScriptes m;
    QList<BoiteMessage> inattendues;
    m.surInattendu = [&inattendues](const BoiteMessage &b) {
        inattendues << b;
        return int(mrNon);
    };
    const BoiteMessage question{QStringLiteral("Titre"), QStringLiteral("Supprimer le client ?"),
                                IconeMessage::Question, BoutonsMessage::OuiNon};

    // Nothing queued.
    QCOMPARE(m.afficher(question), int(mrNon));
    QCOMPARE(inattendues.size(), 1);

    // A queued answer waits for the box whose text it names.
    m.attendre(mrOui, QStringLiteral("article"));
    // The question text lacks "article", so the named answer is skipped and the box counts as
    // unexpected.
    QCOMPARE(m.afficher(question), int(mrNon));
    QCOMPARE(inattendues.size(), 2);
    QCOMPARE(m.restants(), 1);
    QCOMPARE(m.afficher(BoiteMessage{QStringLiteral("T"), QStringLiteral("Supprimer l'article ?"),
                                     IconeMessage::Question, BoutonsMessage::OuiNon}),
             int(mrOui));
    QCOMPARE(m.restants(), 0);

    // An answer the box cannot give is not taken; it stays for a box that can.
    m.attendre(mrAnnuler);
    // An OuiNon box cannot answer Annuler, so it falls to surInattendu and the answer stays
    // queued.
    QCOMPARE(m.afficher(question), int(mrNon));
    QCOMPARE(inattendues.size(), 3);
    QCOMPARE(m.restants(), 1);
    QCOMPARE(m.afficher(BoiteMessage{QStringLiteral("T"), QStringLiteral("Q"), IconeMessage::Question,
                                     BoutonsMessage::OuiNonAnnuler}),
             int(mrAnnuler));
    // The three-button box took the queued answer, so no new unexpected entry appears.
    QCOMPARE(inattendues.size(), 3);

    // A chooser with no queued path is reported and cancelled.
    ChoixFichier choix;
    choix.titre = QStringLiteral("Ouvrir un fichier");
    QVERIFY(m.choisirFichier(choix).isEmpty());
    QCOMPARE(inattendues.size(), 4);
    // The chooser is reported as a BoiteMessage carrying the chooser's title.
    QCOMPARE(inattendues.constLast().titre, QStringLiteral("Ouvrir un fichier"));

    // affichees holds all five afficher calls, whether answered from the queue or not. choix holds
    // the single chooser.
    QCOMPARE(m.affichees().size(), 5);
    QCOMPARE(m.choix().size(), 1);
    // effacer empties the recorded boxes, the recorded choosers and the queue together.
    m.effacer();
    QVERIFY(m.affichees().isEmpty());
    QVERIFY(m.choix().isEmpty());
    QCOMPARE(m.restants(), 0);
}

// Without a queue or callback, an Ok box answers mrOk, a question answers mrAnnuler, and a chooser
// returns nothing. The waiting window is tracked by an open flag, and every text it was opened
// with is kept in attentes.
void TstMessages::scriptesParDefaut()
{
    MessagesScriptes m;
    QCOMPARE(m.afficher(BoiteMessage{QStringLiteral("T"), QStringLiteral("Info"), IconeMessage::Information,
                                     BoutonsMessage::Ok}),
             int(mrOk));
    QCOMPARE(m.afficher(BoiteMessage{QStringLiteral("T"), QStringLiteral("Q"), IconeMessage::Question,
                                     BoutonsMessage::OuiNon}),
             int(mrAnnuler));
    QVERIFY(m.choisirFichier(ChoixFichier{}).isEmpty());

    QVERIFY(!m.attenteOuverte());
    QVERIFY(m.ouvrirAttente(QStringLiteral("Calcul en cours...")));
    QVERIFY(m.attenteOuverte());
    m.fermerAttente();
    QVERIFY(!m.attenteOuverte());
    QCOMPARE(m.attentes(), QStringList{QStringLiteral("Calcul en cours...")});
}

void TstMessages::implementationSilencieuse()
{
    // Without an installed implementation nothing is changed: questions are cancelled.
    auto precedent = installerMessages(nullptr);
    // An implementation was installed before this test, and it must be handed back afterwards.
    QVERIFY(precedent);
    const int reponse = QuestionApp(QStringLiteral("Q"), true, false);
    QString fichier = QStringLiteral("a.txt");
    const bool choisi = OuvrirFichier(QString(), fichier, QString(), QString(), QString());
    MessageErreurApp(QStringLiteral("E"));
    // Restored before any check, so a failure cannot leave the program without an implementation.
    installerMessages(std::move(precedent));

    QCOMPARE(reponse, int(mrAnnuler));
    QVERIFY(!choisi);
    QCOMPARE(fichier, QStringLiteral("a.txt"));
}

// A GUI-less application suffices because every box and chooser goes through the scripted
// implementation.
QTEST_GUILESS_MAIN(TstMessages)
#include "tst_messages.moc"
