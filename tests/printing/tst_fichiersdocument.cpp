/*
 * Tests the functions that name, generate, reuse, delete and mail a document's PDF file.
 * initTestCase opens a complete test company file, installs the document-file functions and writes
 * a small xdg-email script into a temporary tools folder; init then points the company's editions
 * folder at a temporary folder before every test. Tests build documents either in memory with
 * document() or stored and read back with validee(), call FichierDefaut, Generer,
 * EnregistrerCorrection, PreparerCourrier or EnvoyerMail, and check the paths, the PDF text, and
 * the dialogs and message boxes queued in MessagesDeTest. Mail tests change PATH so that the
 * script is found or not, and put PATH back right after the call.
 */
#include "DocumentsDeTest.h"
#include "Fixtures.h"
#include "PdfDeTest.h"

#include "common/Journal.h"
#include "company/Client.h"
#include "company/Entreprise.h"
#include "documents/EditeurDocuments.h"
#include "documents/Facture.h"
#include "printing/FichiersDocument.h"
#include "printing/ImagesModele.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Returns an empty array when the file cannot be opened, so a missing file fails a later
// startsWith("%PDF") check instead of raising an error here.
QByteArray lire(const QString &chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void ecrire(const QString &chemin, const QByteArray &contenu)
{
    QFile f(chemin);
    // QVERIFY records a failure and returns from this helper only; the calling test keeps running.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(contenu);
}

// Builds an unsaved invoice with only type, state, number and name set, which is all FichierDefaut
// and NomFichierDocument need here; nothing is written to the database.
std::unique_ptr<TFacture> document(int type, int etat, const QString &numero, const QString &nom)
{
    auto f = std::make_unique<TFacture>();
    f->Data.TypeFacture = type;
    f->Data.Etat = etat;
    f->Data.Numero = numero;
    f->Data.Nom = nom;
    return f;
}

// A stored validated document with a number of its own (the numbering has its own tests).
std::unique_ptr<TFacture> validee(int type = TypeFactureNormale)
{
    // One counter for the whole run, so each call gets a distinct number: the first call gives
    // FV0001 and the second FV0002 (width 4, base 10, padded with '0').
    static int suivant = 0;
    auto f = DocumentsDeTest::brouillon(type);
    if (!f)
        return nullptr;
    f->Data.Etat = EtatValide;
    f->Data.Numero = QStringLiteral("FV%1").arg(++suivant, 4, 10, QChar('0'));
    // Reads the document back by id so the test works on what was stored; returns nullptr when
    // saving fails, which every caller checks with QVERIFY.
    return f->Sauvegarder() ? DocumentsDeTest::relire(f->Data.Id) : nullptr;
}

} // namespace

class TestFichiersDocument : public QObject
{
    Q_OBJECT

    std::unique_ptr<DossierCompletDeTest> m_dossier;
    // Receives the generated files; init points the company's editions folder here before each
    // test.
    QTemporaryDir m_editions;
    // Holds the xdg-email script, the file chosen in dialogs, test attachments and the argument
    // trace the script writes.
    QTemporaryDir m_outils;
    // PATH as it was at start, restored after each mail call and in cleanupTestCase.
    QByteArray m_path;

    QString editions() const { return m_editions.path(); }
    // Changes the company's shared data, which FichierDefaut, Generer and the mail functions read
    // for the editions folder.
    void editionsPar(const QString &dossier) { Entreprise().Data.RepertoireFactures = dossier; }

private slots:
    void initTestCase()
    {
        m_dossier = std::make_unique<DossierCompletDeTest>(QStringLiteral("Menuiserie Test"));
        QVERIFY(m_dossier->valide());
        QVERIFY(m_editions.isValid() && m_outils.isValid());
        InstallerFichiersDocuments();
        m_path = qgetenv("PATH");
        // A stand-in for xdg-email: records its arguments, separated by NUL, and exits
        // with the code asked.
        const QString script = m_outils.filePath(QStringLiteral("xdg-email"));
        // NUL cannot occur inside an argument, so remiseAuProgramme can split the trace back into
        // arguments that hold spaces, newlines, '&' or '«'; ${QUILLET_TEST_CODE:-0} gives exit
        // code 0 when the variable is unset.
        ecrire(script, "#!/bin/sh\nprintf '%s\\0' \"$@\" > \"$QUILLET_TEST_COURRIER\"\nexit ${QUILLET_TEST_CODE:-0}\n");
        // The owner execute bit is enough for the process to run the script when it is found on
        // PATH.
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void init() { editionsPar(QDir::toNativeSeparators(editions()).replace(QChar('/'), QChar('\\')) + QStringLiteral("\\")); }

    void cleanupTestCase()
    {
        // Puts the two global settings back to default-constructed values and PATH back to its
        // start value.
        FichiersPDF() = FichiersPDFFacture{};
        RenduDocuments() = RenduFacture{};
        qputenv("PATH", m_path);
    }

    void noms_data()
    {
        QTest::addColumn<QString>("repertoire");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("etat");
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QString>("nom");
        QTest::addColumn<int>("niveau");
        QTest::addColumn<QString>("attendu"); // {E} editions, {D} documents, {P} settings folder; "" none
        // Most rows use the editions folder with a trailing backslash; noms swaps {E} for the real
        // path.
        const QString e = QStringLiteral("{E}\\");
        // '/' and ':' each become '-', while the space after ':' is kept: "Dupont/Fils: SARL"
        // gives "Dupont-Fils- SARL".
        QTest::newRow("exemple") << e << 2 << 2 << "FA0012" << "Dupont/Fils: SARL" << 0
                                 << "{E}/Factures/FA0012-Dupont-Fils- SARL.pdf";
        QTest::newRow("caractères interdits") << e << 4 << 4 << "FA1" << "a\"b*c<d>e?f\\g|h" << 0
                                              << "{E}/Factures/FA1-a-b-c-d-e-f-g-h.pdf";
        // Tab and newline are replaced by '-' as the forbidden printable characters are.
        QTest::newRow("caractères de contrôle") << e << 2 << 2 << "FA2" << "Dupont\tFils\nSARL" << 0
                                                << "{E}/Factures/FA2-Dupont-Fils-SARL.pdf";
        // The [MesDocuments] marker stands for the user's documents location, and the rest of the
        // path is kept below it.
        QTest::newRow("MesDocuments") << "[MesDocuments]\\Quillet\\Test\\" << 2 << 2 << "FA3" << "Durand" << 0
                                      << "{D}/Quillet/Test/Factures/FA3-Durand.pdf";
        // %QUILLET_TEST_EDITIONS% is taken from the environment set in noms; without a trailing
        // backslash "Sous" still becomes a folder.
        QTest::newRow("variable") << "%QUILLET_TEST_EDITIONS%\\Sous" << 2 << 2 << "FA4" << "Durand" << 0
                                  << "{E}/Sous/Factures/FA4-Durand.pdf";
        // A relative folder is resolved against DossierParametresModeles().
        QTest::newRow("relatif") << "Editions\\" << 2 << 2 << "FA5" << "Durand" << 0
                                 << "{P}/Editions/Factures/FA5-Durand.pdf";
        // Type 1 at level 1 goes under "Devis", while the invoice and credit-note types go under
        // "Factures".
        QTest::newRow("devis") << e << 1 << 1 << "D0001" << "Durand" << 1 << "{E}/Devis/D0001-Durand.pdf";
        // Level 3 on a state-4 invoice gives the plain name, with no prefix.
        QTest::newRow("duplicata acquittée") << e << 2 << 4 << "FA6" << "Durand" << 3 << "{E}/Factures/FA6-Durand.pdf";
        QTest::newRow("avoir") << e << 8 << 2 << "AV1" << "Durand" << 0 << "{E}/Factures/AV1-Durand.pdf";
        QTest::newRow("avoir d'acompte") << e << 16 << 2 << "AV2" << "Durand" << 0 << "{E}/Factures/AV2-Durand.pdf";
        // Drafts have no default file at level 0 or 2, and for types 4 and 8: the expected path is
        // empty. Only the type-2 draft at level 1 gets a name, with the "[PROFORMA]" prefix.
        QTest::newRow("brouillon") << e << 2 << 1 << "BR1" << "Durand" << 0 << "";
        // Uses a subfolder "neuf" that does not exist yet, so the check in noms can see that no
        // folder is made for a draft.
        QTest::newRow("brouillon proforma") << "{E}\\neuf\\" << 2 << 1 << "BR1" << "Durand" << 1
                                            << "{E}/neuf/Factures/[PROFORMA]BR1-Durand.pdf";
        QTest::newRow("brouillon acquittée") << e << 2 << 1 << "BR1" << "Durand" << 2 << "";
        QTest::newRow("acompte brouillon niveau 1") << e << 4 << 1 << "BR2" << "Durand" << 1 << "";
        QTest::newRow("avoir brouillon") << e << 8 << 1 << "BR3" << "Durand" << 0 << "";
    }

    void noms()
    {
        QFETCH(QString, repertoire);
        QFETCH(int, type);
        QFETCH(int, etat);
        QFETCH(QString, numero);
        QFETCH(QString, nom);
        QFETCH(int, niveau);
        QFETCH(QString, attendu);
        // Set before FichierDefaut so the "variable" row can expand it.
        qputenv("QUILLET_TEST_EDITIONS", editions().toUtf8());
        // replace works in place, so repertoire itself holds the real folder passed to
        // editionsPar.
        editionsPar(repertoire.replace(QStringLiteral("{E}"), editions()));
        attendu.replace(QStringLiteral("{E}"), editions())
            .replace(QStringLiteral("{D}"), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
            .replace(QStringLiteral("{P}"), DossierParametresModeles());
        const auto f = document(type, etat, numero, nom);
        const QString chemin = FichierDefaut(*f, niveau);
        QCOMPARE(chemin, attendu);
        // The folder of a stored file is made; a draft's is not.
        if (!chemin.isEmpty())
            QCOMPARE(QFileInfo(chemin).absoluteDir().exists(), !f->Brouillon());
    }

    void nomsLongs_data()
    {
        QTest::addColumn<QString>("nom");
        // Each row is over 255 UTF-8 bytes: 300 two-byte 'é', 100 four-byte characters outside the
        // BMP (two QChar each), and 300 ASCII bytes.
        QTest::newRow("accents") << QString(300, QChar(0xe9));
        QTest::newRow("hors du plan de base") << QString::fromUtf8("\xF0\x9F\x98\x80").repeated(100);
        QTest::newRow("ascii") << QString(300, QChar('x'));
    }

    void nomsLongs()
    {
        QFETCH(QString, nom);
        const QString fichier = NomFichierDocument(*document(2, 2, QStringLiteral("FA0001"), nom), QStringLiteral("[PROFORMA]"));
        // The fixed parts "[PROFORMA]FA0001-" (17 bytes) and ".pdf" (4) leave 234 bytes for the
        // name; with 4-byte characters, 58 whole ones fill 232, giving 253 in all, inside both
        // bounds.
        QVERIFY(fichier.toUtf8().size() <= 255);
        QVERIFY(fichier.toUtf8().size() > 250);
        // left(20) counts UTF-16 units, so for the 4-byte row these are 10 characters.
        QVERIFY(fichier.startsWith(QStringLiteral("[PROFORMA]FA0001-") + nom.left(20)));
        QVERIFY(fichier.endsWith(QStringLiteral(".pdf")));
        // Cut on a character boundary: the name reads back the same.
        QCOMPARE(QString::fromUtf8(fichier.toUtf8()), fichier);
    }

    void reutiliseOuForce()
    {
        auto f = validee();
        QVERIFY(f);
        bool genere = false;
        // Arguments: document, force, level, and an optional flag telling whether a file was
        // written.
        const QString chemin = Generer(*f, false, 0, &genere);
        // A validated invoice is written at its default path in the editions folder.
        QCOMPARE(chemin, FichierDefaut(*f, 0));
        QVERIFY(genere);
        QVERIFY(lire(chemin).startsWith("%PDF"));

        // With force false an existing file is returned as it is: genere is false and its contents
        // stay "ancien".
        ecrire(chemin, "ancien");
        QCOMPARE(Generer(*f, false, 0, &genere), chemin);
        QVERIFY(!genere);
        QCOMPARE(lire(chemin), QByteArray("ancien"));

        // force true writes over it even though it exists; level 1 puts "DUPLICATA" in the PDF and
        // keeps the same path.
        QCOMPARE(Generer(*f, true, 1, &genere), chemin);
        QVERIFY(genere);
        QVERIFY(TextePdf(chemin).contains(QStringLiteral("DUPLICATA")));
    }

    void devisToujoursRendu()
    {
        auto d = DocumentsDeTest::brouillon(TypeDevis);
        QVERIFY(d);
        const QString chemin = FichierDefaut(*d, 0);
        // A quote is written again even with force false and an existing file, and level 3 adds
        // neither duplicate nor paid marks to it.
        ecrire(chemin, "ancien");
        bool genere = false;
        QCOMPARE(Generer(*d, false, 3, &genere), chemin);
        QVERIFY(genere);
        const QString texte = TextePdf(chemin);
        QVERIFY(texte.contains(d->Data.Numero));
        QVERIFY(!texte.contains(QStringLiteral("DUPLICATA")) && !texte.contains(QStringLiteral("Acquitt")));
    }

    void brouillonParDialogue_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("niveau");
        QTest::addColumn<QString>("prefixe");
        // Each draft here has no default file, so Generer opens a save dialog; the proposed name
        // is "[Brouillon]" plus number and name, except for the type-2 proforma at level 1, whose
        // proposal is its full path in the editions folder.
        QTest::newRow("facture") << int(TypeFactureNormale) << 0 << "[Brouillon]";
        QTest::newRow("facture proforma") << int(TypeFactureNormale) << 1 << "{E}/Factures/[PROFORMA]";
        QTest::newRow("acompte") << int(TypeFactureAcompte) << 1 << "[Brouillon]";
        QTest::newRow("avoir") << int(TypeAvoir) << 0 << "[Brouillon]";
    }

    void brouillonParDialogue()
    {
        QFETCH(int, type);
        QFETCH(int, niveau);
        QFETCH(QString, prefixe);
        auto f = DocumentsDeTest::brouillon(type);
        QVERIFY(f && f->Brouillon());
        MessagesDeTest m;
        const QString choisi = m_outils.filePath(QStringLiteral("choisi.pdf"));
        QFile::remove(choisi);
        // First call: the dialog is cancelled (empty path), so Generer returns an empty path and
        // writes nothing.
        m->attendreFichier(QString());
        QVERIFY(Generer(*f, false, niveau).isEmpty());
        QVERIFY(!QFile::exists(choisi));
        m->attendreFichier(choisi);
        QCOMPARE(Generer(*f, false, niveau), choisi);
        QVERIFY(lire(choisi).startsWith("%PDF"));

        // One dialog per Generer call; the last one is checked.
        QCOMPARE(m->choix().size(), 2);
        const ChoixFichier &c = m->choix().last();
        QCOMPARE(c.type, TypeChoixFichier::Enregistrer);
        QCOMPARE(c.titre, QStringLiteral("Enregistrer dans un fichier"));
        QCOMPARE(c.dossier, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
        // prefixe is changed in place so {E} becomes the editions folder of this test.
        QCOMPARE(c.fichier, prefixe.replace(QStringLiteral("{E}"), editions()) + f->Data.Numero + QStringLiteral("-Durand.pdf"));
        QCOMPARE(c.extension, QStringLiteral("pdf"));
        QCOMPARE(c.filtre, QStringLiteral("Fichiers PDF|*.pdf"));
        // Fails if a queued dialog or message was not used.
        m.verifierConsommes();
    }

    void dossierInutilisable()
    {
        // A file where the editions folder should be: it cannot be made.
        const QString fichier = m_outils.filePath(QStringLiteral("pas-un-dossier"));
        ecrire(fichier, "x");
        // The trailing '/' asks for a folder under a plain file, which cannot be made.
        editionsPar(fichier + QStringLiteral("/"));
        auto f = validee();
        QVERIFY(f);
        MessagesDeTest m;
        // One OK box is queued for each call, as both Generer and EnvoyerParMail stop at the
        // folder with a message naming it.
        m->attendre(mrOk, QStringLiteral("répertoire des éditions"));
        QVERIFY(Generer(*f, false, 0).isEmpty());
        m->attendre(mrOk, QStringLiteral("répertoire des éditions"));
        QVERIFY(!EnvoyerParMail(*f, 0));
        m.verifierConsommes();
    }

    void fichierSuitLeDocument()
    {
        auto f = validee();
        QVERIFY(f);
        const QString avant = Generer(*f, false, 0);
        QVERIFY(QFile::exists(avant));
        // A correction drops the old file and writes the new one.
        f->Data.Nom = QStringLiteral("Martin");
        // The new name changes the default path, so avant and apres differ.
        QVERIFY(EnregistrerCorrection(*f));
        const QString apres = FichierDefaut(*f, 0);
        QVERIFY(apres != avant);
        QVERIFY(!QFile::exists(avant));
        QVERIFY(TextePdf(apres).contains(QStringLiteral("Martin")));
        // Deleting the document deletes its file.
        QVERIFY(f->Supprimer(true));
        QVERIFY(!QFile::exists(apres));
    }

    void courrierDuDocument_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("objet");
        QTest::addColumn<QString>("corps");
        QTest::newRow("devis") << int(TypeDevis) << "Votre devis n°" << "Devis\nà lire";
        QTest::newRow("facture") << int(TypeFactureNormale) << "Votre facture n°" << "Facture\nà lire";
        QTest::newRow("acompte") << int(TypeFactureAcompte) << "Votre facture d'acompte n°" << "Facture\nà lire";
        QTest::newRow("avoir") << int(TypeAvoir) << "Votre avoir n°" << "Facture\nà lire";
        QTest::newRow("avoir d'acompte") << int(TypeAvoirAcompte) << "Votre avoir n°" << "Facture\nà lire";
    }

    void courrierDuDocument()
    {
        QFETCH(int, type);
        QFETCH(QString, objet);
        QFETCH(QString, corps);
        // The bodies are stored with CRLF; PreparerCourrier gives them with LF, as the expected
        // corps shows.
        Entreprise().Data.TexteMailDevis = QStringLiteral("Devis\r\nà lire");
        Entreprise().Data.TexteMailFacture = QStringLiteral("Facture\r\nà lire");
        TClient client;
        // One client code per type, so each data row saves its own client.
        client.Data.CodeClient = QStringLiteral("CM%1").arg(type);
        client.Data.Nom = QStringLiteral("Durand");
        client.Data.Email = QStringLiteral("durand@exemple.fr");
        QVERIFY(client.Sauvegarder());
        auto f = DocumentsDeTest::brouillon(type);
        QVERIFY(f);
        f->Data.REF_Client = client.Data.Id;
        // Quotes stay drafts and the other types are validated, so each has a default file to
        // attach.
        f->Data.Etat = type == TypeDevis ? EtatBrouillon : EtatValide;
        CourrierDocument c;
        QVERIFY(PreparerCourrier(*f, 0, c));
        QCOMPARE(c.destinataire, QStringLiteral("durand@exemple.fr"));
        QCOMPARE(c.nom, QStringLiteral("Durand"));
        QCOMPARE(c.objet, objet + f->Data.Numero);
        QCOMPARE(c.corps, corps);
        // The attachment is the default file at level 0, generated by PreparerCourrier.
        QCOMPARE(c.piecesJointes, QStringList{FichierDefaut(*f, 0)});
        QVERIFY(lire(c.piecesJointes.first()).startsWith("%PDF"));
    }

    void remiseAuProgramme_data()
    {
        QTest::addColumn<bool>("present");
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("resultat");
        QTest::addColumn<QString>("boite");
        QTest::newRow("accepté") << true << 0 << true << "";
        QTest::newRow("échec") << true << 4 << false << "Erreur à l'envoi du courrier";
        QTest::newRow("programme absent") << false << 0 << false << "";
    }

    void remiseAuProgramme()
    {
        QFETCH(bool, present);
        QFETCH(int, code);
        QFETCH(bool, resultat);
        QFETCH(QString, boite);
        const QString trace = m_outils.filePath(QStringLiteral("arguments"));
        QFile::remove(trace);
        const QString piece = m_outils.filePath(QStringLiteral("FA1-Durand.pdf"));
        ecrire(piece, "%PDF-1.4");
        qputenv("QUILLET_TEST_COURRIER", trace.toUtf8());
        qputenv("QUILLET_TEST_CODE", QByteArray::number(code));
        // With the program present, the tools folder comes first and /usr/bin:/bin supply sh and
        // printf; otherwise PATH is only the editions folder, where no xdg-email exists.
        qputenv("PATH", present ? m_outils.path().toUtf8() + ":/usr/bin:/bin" : m_editions.path().toUtf8());
        // Two addresses separated by "; ", one with '+' and non-ASCII letters, and a body with a
        // newline, '&' and guillemets, all of which must reach the program unchanged.
        CourrierDocument c{QStringLiteral("durand@exemple.fr; élise+devis@société.fr"), QStringLiteral("Durand"),
                           QStringLiteral("Votre facture n°FA1"), QStringLiteral("Bonjour,\nvoici & « ça »"), {piece}};
        MessagesDeTest m;
        // Only the failing program gives a box; a missing program gives none but is written to the
        // log.
        if (!boite.isEmpty())
            m->attendre(mrOk, boite);
        const bool envoye = EnvoyerMail(c);
        // Restored right after the call, before any check can return early from the test.
        qputenv("PATH", m_path);
        QCOMPARE(envoye, resultat);
        m.verifierConsommes();
        if (!present) {
            QVERIFY(!QFile::exists(trace));
            // A missing program leaves a line naming xdg-email in the log.
            QVERIFY(QString::fromUtf8(lire(CheminJournal())).contains(QStringLiteral("xdg-email")));
            return;
        }
        // Each argument ends with NUL, so splitting leaves one empty last item, removed by
        // takeLast.
        QStringList arguments = QString::fromUtf8(lire(trace)).split(QChar(0));
        QCOMPARE(arguments.takeLast(), QString());
        // Order expected: --utf8, subject, body, one --attach per file, then each address as a
        // separate argument.
        QCOMPARE(arguments, (QStringList{QStringLiteral("--utf8"), QStringLiteral("--subject"), c.objet, QStringLiteral("--body"),
                                         c.corps, QStringLiteral("--attach"), piece, QStringLiteral("durand@exemple.fr"),
                                         QStringLiteral("élise+devis@société.fr")}));
    }

    void refus_data()
    {
        QTest::addColumn<QString>("adresse");
        QTest::addColumn<bool>("piecePresente");
        QTest::addColumn<QString>("boite");
        // Each row is refused before the program runs: an address starting with '-', one with '?'
        // or '&', a leading dot, a domain with no dot, a second invalid address (named alone in
        // the box), or an attachment that does not exist (named in the box).
        QTest::newRow("option") << "-oProxyCommand=x@a.fr" << true << "Adresse e-mail invalide : « -oProxyCommand=x@a.fr »";
        QTest::newRow("paramètre mailto") << "a@b.fr?attach=/etc/passwd" << true << "Adresse e-mail invalide";
        QTest::newRow("esperluette") << "a@b.fr&x=y" << true << "Adresse e-mail invalide";
        QTest::newRow("point initial") << ".a@b.fr" << true << "Adresse e-mail invalide";
        QTest::newRow("sans point") << "a@localhost" << true << "Adresse e-mail invalide";
        QTest::newRow("seconde fautive") << "a@b.fr, c d@e.fr" << true << "« c d@e.fr »";
        QTest::newRow("pièce absente") << "a@b.fr" << false << "absente.pdf";
    }

    void refus()
    {
        QFETCH(QString, adresse);
        QFETCH(bool, piecePresente);
        QFETCH(QString, boite);
        const QString trace = m_outils.filePath(QStringLiteral("arguments"));
        QFile::remove(trace);
        qputenv("QUILLET_TEST_COURRIER", trace.toUtf8());
        qputenv("QUILLET_TEST_CODE", "0");
        qputenv("PATH", m_outils.path().toUtf8() + ":/usr/bin:/bin");
        const QString piece = m_outils.filePath(piecePresente ? QStringLiteral("FA1-Durand.pdf") : QStringLiteral("absente.pdf"));
        if (piecePresente)
            ecrire(piece, "%PDF-1.4");
        CourrierDocument c{adresse, {}, QStringLiteral("Objet"), {}, {piece}};
        MessagesDeTest m;
        m->attendre(mrOk, boite);
        const bool envoye = EnvoyerMail(c);
        qputenv("PATH", m_path);
        QVERIFY(!envoye);
        // No trace file means the script never ran.
        QVERIFY(!QFile::exists(trace));
        m.verifierConsommes();
    }

    void envoiAnnuleAuDialogue()
    {
        auto f = DocumentsDeTest::brouillon(TypeFactureNormale);
        QVERIFY(f);
        const QString trace = m_outils.filePath(QStringLiteral("arguments"));
        QFile::remove(trace);
        qputenv("QUILLET_TEST_COURRIER", trace.toUtf8());
        qputenv("PATH", m_outils.path().toUtf8() + ":/usr/bin:/bin");
        MessagesDeTest m;
        // The draft has no default file, so the save dialog opens; cancelling it stops the mail
        // and EnvoyerParMail returns false.
        m->attendreFichier(QString());
        const bool envoye = EnvoyerParMail(*f, 0);
        qputenv("PATH", m_path);
        QVERIFY(!envoye);
        QVERIFY(!QFile::exists(trace));
        QCOMPARE(m->choix().last().fichier, QStringLiteral("[Brouillon]") + f->Data.Numero + QStringLiteral("-Durand.pdf"));
    }
};

QTEST_MAIN(TestFichiersDocument)
#include "tst_fichiersdocument.moc"
