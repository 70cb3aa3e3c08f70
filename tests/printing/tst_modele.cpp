/*
 * Checks the template side of printing: how TModele rows are saved and read back, which template
 * each lookup picks for a document, the rules that keep one holder per default flag, the questions
 * asked before a delete, and the helpers for hidden-column order, template pictures and the sample
 * invoice. Most slots open a complete test dossier, empty the Modele table with sansModele, and
 * create their rows through the local helper modele before calling the code under test.
 * MessagesDeTest takes the message boxes a slot expects through attendre, and verifierConsommes
 * checks that each of them was shown. The SQL helpers read stored text straight from the table, so
 * a test sees what reached the dossier and not only what the object in memory holds.
 */
#include "Fixtures.h"

#include "common/Horloge.h"
#include "common/Journal.h"
#include "company/Entreprise.h"
#include "documents/Facture.h"
#include "printing/EditionModeles.h"
#include "printing/FactureExemple.h"
#include "printing/ImagesModele.h"
#include "printing/Modele.h"
#include "storage/DataMod.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Builds and saves a template with a label, a TypeModele and the three flags FactureDefaut,
// DevisDefaut and ModeleRelance, each false unless given. It returns null when Sauvegarder fails,
// so every caller that dereferences the result relies on the save succeeding.
std::unique_ptr<TModele> modele(const QString &libelle, int type, bool facture = false, bool devis = false,
                                bool relance = false)
{
    auto m = std::make_unique<TModele>();
    m->Data.Libelle = libelle;
    m->Data.TypeModele = type;
    m->Data.FactureDefaut = facture;
    m->Data.DevisDefaut = devis;
    m->Data.ModeleRelance = relance;
    // Inside the conditional the local pointer is an lvalue, so std::move is needed to move the
    // unique_ptr out; the other branch converts nullptr to the same pointer type.
    return m->Sauvegarder() ? std::move(m) : nullptr;
}

// Runs a query and returns the first column of its first row as text. No row at all and a NULL
// value both give an empty QString, so callers compare with a known label or count.
QString valeur(const QString &sql)
{
    QSqlQuery q = DataMod().OuvrirRequete(ClauseSQL(sql));
    return q.next() ? q.value(0).toString() : QString();
}

// A complete dossier is quick to copy; its template is taken away so that each test
// shows its own.
void sansModele()
{
    // An empty Modele table is also the starting case of modeleDImpression, where printing must
    // build a template of its own.
    DataMod().ExecuterDirect("delete from Modele;");
}

// Counts the rows of MODELE written from now on.
void compterEcritures()
{
    // The table is created once per dossier and emptied on each call, so a second call in the same
    // slot starts the count again at zero.
    DataMod().ExecuterDirect("create table if not exists ECRITURES (n integer);");
    DataMod().ExecuterDirect("delete from ECRITURES;");
    // The trigger adds one row per updated Modele row, after the update; inserts and deletes are
    // not counted, so only rewrites of existing templates show up.
    DataMod().ExecuterDirect("create trigger if not exists ecriture_modele after update on Modele begin "
                             "insert into ECRITURES values (new.Id); end;");
}

// Number of Modele updates since the last compterEcritures; zero shows that a call wrote nothing
// to the dossier.
int ecritures()
{
    return valeur(QStringLiteral("select count(*) from ECRITURES")).toInt();
}

// Who holds each flag, as stored: "Devis|Facture|Autres" by name.
QString detenteurs()
{
    // Flags are stored as the text 'true', which is what the lambda matches. With no holder,
    // group_concat gives NULL and valeur turns it into an empty part, as in "B||C".
    const auto noms = [](const char *colonne) {
        return valeur(QStringLiteral("select group_concat(Libelle, ',') from Modele where %1 = 'true'").arg(QLatin1String(colonne)));
    };
    // The middle part reads the Defaut column, which holds the invoice default: in
    // unSeulDetenteur, setting Defaut on C makes C show among the Facture holders.
    return noms("DevisDefaut") + QChar('|') + noms("Defaut") + QChar('|') + noms("ModeleRelance");
}

} // namespace

// Each slot that needs a database builds its own DossierCompletDeTest and MessagesDeTest on the
// stack, so nothing carries over from one slot to the next; the slots on VAT, checkbox types,
// option order and pictures open no dossier.
class TstModele : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives the raw Couleurs and ColonnesNonAffichees text and what the reader must make
    // of it: ten colours in every row, and one integer per column field.
    void lectureDesListes_data()
    {
        QTest::addColumn<QString>("couleurs");
        QTest::addColumn<QString>("colonnes");
        QTest::addColumn<QList<quint32>>("couleursLues");
        QTest::addColumn<QList<int>>("colonnesLues");
        QTest::newRow("dix") << "1|2|3|4|5|6|7|8|9|10" << "14|15" << QList<quint32>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10} << QList<int>{14, 15};
        // Nine colours give a tenth equal to the ninth, and an empty column text gives an empty
        // list.
        QTest::newRow("neuf") << "1|2|3|4|5|6|7|8|9" << "" << QList<quint32>{1, 2, 3, 4, 5, 6, 7, 8, 9, 9} << QList<int>{};
        // Quotes around a field are dropped, so "1" reads as 1, while the quoted "2|3" stays a
        // single field that is not a number and reads as 0; that leaves exactly ten fields.
        QTest::newRow("guillemets") << "\"1\"|\"2|3\"|4|5|6|7|8|9|10|11" << "\"24\"|34" << QList<quint32>{1, 0, 4, 5, 6, 7, 8, 9, 10, 11}
                                    << QList<int>{24, 34};
        // Unreadable colours, the empty field included, read as 0, whereas an unreadable column
        // reads as -1.
        QTest::newRow("illisibles") << "rouge|2||4|5|6|7|8|9|x" << "1|deux|3" << QList<quint32>{0, 2, 0, 4, 5, 6, 7, 8, 9, 0}
                                    << QList<int>{1, -1, 3};
        // A single colour is followed by nine zeros, unlike the nine-colour row where the last one
        // is repeated.
        QTest::newRow("trop court") << "12" << "7" << QList<quint32>{12, 0, 0, 0, 0, 0, 0, 0, 0, 0} << QList<int>{7};
    }

    // What older or damaged dossiers hold is read as far as it can be.
    void lectureDesListes()
    {
        QFETCH(QString, couleurs);
        QFETCH(QString, colonnes);
        QFETCH(QList<quint32>, couleursLues);
        QFETCH(QList<int>, colonnesLues);
        MessagesDeTest m;
        DossierCompletDeTest d;
        QVERIFY(d.valide());
        // The dossier's own template is removed first, so the row created next is the only one.
        sansModele();
        auto cree = modele(QStringLiteral("A"), 3);
        // The raw text is written with a bound update rather than through Sauvegarder, so the
        // reader meets the strings exactly as an older or damaged dossier would hold them.
        DataMod().OuvrirRequete(ClauseSQL(QStringLiteral("update Modele set Couleurs = ?, ColonnesNonAffichees = ? where Id = ?"),
                                          {couleurs, colonnes, cree->Data.Id}));
        // Read back by Id, which parses both lists from the stored text.
        const auto lu = RecupererModele(cree->Data.Id);
        QVERIFY(lu);
        QCOMPARE(lu->Data.Couleurs, couleursLues);
        QCOMPARE(lu->Data.ColonnesNonAffichees, colonnesLues);
    }

    // Saves a template whose label holds quotes, a pipe, an apostrophe and accents, and whose free
    // comment is RTF, then checks that each field comes back unchanged from the table.
    void allerRetour()
    {
        MessagesDeTest m;
        DossierCompletDeTest d;
        QVERIFY(d.valide());
        sansModele();
        TModele t;
        t.Data.Libelle = QStringLiteral("Chantier \"B|C\" l'été");
        // AppliquerCouleurs(5) fills the colours from set 5, which the read-back compares with
        // CouleursDuJeu(5).
        t.AppliquerCouleurs(5);
        t.Data.ColonnesNonAffichees = {35, 1, 26};
        t.Data.CommentaireLibre = QStringLiteral("{\\rtf1 Bonjour @Client.Denomination, ça va ?}");
        t.Data.TypeDocument = 2;
        QVERIFY(t.Sauvegarder());
        // Hidden columns are stored pipe-separated in the order given, not sorted: {35, 1, 26}
        // becomes "35|1|26".
        QCOMPARE(valeur(QStringLiteral("select ColonnesNonAffichees from Modele where Id = %1").arg(t.Data.Id)),
                 QStringLiteral("35|1|26"));
        const auto lu = RecupererModele(t.Data.Id);
        QCOMPARE(lu->Data.Libelle, t.Data.Libelle);
        QCOMPARE(lu->Data.Couleurs, CouleursDuJeu(5));
        QCOMPARE(lu->Data.ColonnesNonAffichees, t.Data.ColonnesNonAffichees);
        QCOMPARE(lu->Data.CommentaireLibre, t.Data.CommentaireLibre);
        QCOMPARE(lu->Data.TypeDocument, 2);
    }

    // A refused save is written to the diagnostic log under its key, and told by false.
    void echecJournalise()
    {
        MessagesDeTest m;
        DossierCompletDeTest d;
        QVERIFY(d.valide());
        sansModele();
        // The trigger aborts every insert into Modele, so saving this new template fails inside
        // the database and Sauvegarder has to report it.
        DataMod().ExecuterDirect("create trigger refus before insert on Modele begin select raise(abort, 'refusé'); end;");
        TModele t;
        t.Data.Libelle = QStringLiteral("Perdu");
        QVERIFY(!t.Sauvegarder());
        // CheminJournal names the diagnostic log; the entry must carry both the SQL key and the
        // label of the refused template.
        QFile journal(CheminJournal());
        QVERIFY(journal.open(QIODevice::ReadOnly));
        const QString texte = QString::fromUtf8(journal.readAll());
        QVERIFY2(texte.contains(QStringLiteral("#####SQL Modele#####")), qPrintable(texte));
        QVERIFY(texte.contains(QStringLiteral("Perdu")));
    }

    // Four templates cover each TypeModele used here, with Factures holding the invoice default
    // and Tous the reminder flag.
    void requetes()
    {
        MessagesDeTest m;
        DossierCompletDeTest d;
        QVERIFY(d.valide());
        sansModele();
        modele(QStringLiteral("Devis seul"), 1);
        modele(QStringLiteral("Factures"), 2, true);
        modele(QStringLiteral("Tous"), 3, false, false, true);
        modele(QStringLiteral("Aucun"), 0);
        const auto noms = [](int type) {
            QStringList n;
            for (const auto &m : RecupererModeles(type))
                n << m->Data.Libelle;
            return n.join(QChar(','));
        };
        // -1 lists every template, type 0 included, in the order they were created.
        QCOMPARE(noms(-1), QStringLiteral("Devis seul,Factures,Tous,Aucun"));
        // A type asks for the templates that may serve it: 1 gives types 1 and 3, 2 gives 2 and 3,
        // while 3 keeps only type 3.
        QCOMPARE(noms(1), QStringLiteral("Devis seul,Tous"));
        QCOMPARE(noms(2), QStringLiteral("Factures,Tous"));
        QCOMPARE(noms(3), QStringLiteral("Tous"));
        QCOMPARE(RecupererModeleParDefaut(2)->Data.Libelle, QStringLiteral("Factures"));
        // No template holds DevisDefaut, so the quote default is null rather than some other
        // template.
        QVERIFY(!RecupererModeleParDefaut(1));
        // With -1 the lookup falls on the invoice default.
        QCOMPARE(RecupererModeleParDefaut(-1)->Data.Libelle, QStringLiteral("Factures"));
        QCOMPARE(RecupererModeleRelance()->Data.Libelle, QStringLiteral("Tous"));
        // An Id with no row gives null.
        QVERIFY(!RecupererModele(999));
    }

    // Printing takes the document's template, else the default, else a created one; a
    // deleted template falls back on the default.
    void modeleDImpression()
    {
        MessagesDeTest m;
        DossierCompletDeTest d;
        QVERIFY(d.valide());
        sansModele();
        TFacture f;
        f.Data.TypeFacture = TypeFactureNormale;
        // With no template at all an unsaved one is built, Id 0, and its ColonnesNonAffichees are
        // already {24, 34}.
        QCOMPARE(ModeleImpression(f)->Data.Id, 0);
        QCOMPARE(ModeleImpression(f)->Data.ColonnesNonAffichees, QList<int>({24, 34}));
        auto defaut = modele(QStringLiteral("Défaut"), 1, true);
        auto propre = modele(QStringLiteral("Propre"), 2);
        // The invoice names no template yet, so the default saved just above is taken.
        QCOMPARE(ModeleImpression(f)->Data.Id, defaut->Data.Id);
        f.Data.REF_Modele = propre->Data.Id;
        QCOMPARE(ModeleImpression(f)->Data.Id, propre->Data.Id);
        // After the delete REF_Modele still holds the removed Id; the lookup finds no row and
        // falls back on the default.
        propre->Supprimer();
        QCOMPARE(ModeleImpression(f)->Data.Id, defaut->Data.Id);
    }

    // A new quote takes the quotes' default when it may serve quotes.
    void modeleDUnNouveauDocument()
    {
        MessagesDeTest m;
        DossierCompletDeTest d;
        QVERIFY(d.valide());
        sansModele();
        // Général may serve both kinds and holds the invoice default; Devis serves quotes only and
        // holds the quote default.
        auto general = modele(QStringLiteral("Général"), 3, true);
        auto devis = modele(QStringLiteral("Devis"), 1, false, true);
        QCOMPARE(ModeleNouveauDocument(TypeDevis)->Data.Id, devis->Data.Id);
        QCOMPARE(ModeleNouveauDocument(TypeFactureNormale)->Data.Id, general->Data.Id);
        // Credit notes follow invoices and take the invoice default.
        QCOMPARE(ModeleNouveauDocument(TypeAvoir)->Data.Id, general->Data.Id);
        // Made an invoices-only template, it no longer serves quotes.
        DataMod().ExecuterDirect("update Modele set TypeModele = 2 where Libelle = 'Devis';");
        // DevisDefaut is still set on Devis in the table, yet a quote now gets Général.
        QCOMPARE(ModeleNouveauDocument(TypeDevis)->Data.Id, general->Data.Id);
    }

    // The font comes from the document's template, else from the default template, else Calibri;
    // an empty font on the chosen template is not filled in from the default.
    void police()
    {
        MessagesDeTest m;
        DossierCompletDeTest d;
        QVERIFY(d.valide());
        sansModele();
        // With no document and no template the font is Calibri.
        QCOMPARE(RecupererPoliceParDefaut(nullptr), QStringLiteral("Calibri"));
        auto defaut = modele(QStringLiteral("Défaut"), 2, true);
        defaut->Data.PolicePrincipale = QStringLiteral("Georgia");
        // modele already saved the row, so this second Sauvegarder updates it with the new font.
        defaut->Sauvegarder();
        auto propre = modele(QStringLiteral("Propre"), 2);
        propre->Data.PolicePrincipale = QString();
        propre->Sauvegarder();
        TFacture f;
        // The invoice names no template, so the default's Georgia is used.
        QCOMPARE(RecupererPoliceParDefaut(&f), QStringLiteral("Georgia"));
        f.Data.REF_Modele = propre->Data.Id;
        QCOMPARE(RecupererPoliceParDefaut(&f), QStringLiteral("Calibri"));
    }

    // A taxable company shows VAT with no template or with TypeDocument 1 or 2 but not with 3; a
    // company that is not taxable shows it in none of these rows.
    void afficherTVA_data()
    {
        QTest::addColumn<bool>("assujetti");
        QTest::addColumn<int>("typeDocument"); // 0: no template
        QTest::addColumn<bool>("attendu");
        QTest::newRow("sans modèle") << true << 0 << true;
        QTest::newRow("HT") << true << 1 << true;
        QTest::newRow("TTC") << true << 2 << true;
        QTest::newRow("exonéré") << true << 3 << false;
        QTest::newRow("non assujetti") << false << 1 << false;
        QTest::newRow("non assujetti sans modèle") << false << 0 << false;
    }

    void afficherTVA()
    {
        QFETCH(bool, assujetti);
        QFETCH(int, typeDocument);
        QFETCH(bool, attendu);
        // AfficherTVA reads the company through Entreprise(), so a bare TEntreprise is set on
        // DataMod for the call; no dossier is opened here.
        DataMod().Entreprise = std::make_unique<TEntreprise>();
        Entreprise().Data.AssujettiTVA = assujetti;
        TModele t;
        t.Data.TypeDocument = typeDocument;
        QCOMPARE(AfficherTVA(typeDocument == 0 ? nullptr : &t), attendu);
        // Reset so that the next row and later slots do not see this company.
        DataMod().Entreprise.reset();
    }

    // Each row gives the type before, which box changed (true for Devis), its new state, and the
    // type TypeModeleApresCase must return.
    void casesDevisFacture_data()
    {
        QTest::addColumn<int>("avant");
        QTest::addColumn<bool>("caseDevis");
        QTest::addColumn<bool>("cochee");
        QTest::addColumn<int>("apres");
        // Ticking "Devis" makes 3 of 2, else 1; unticking makes 2 of 3, else 0; "Facture" alike.
        QTest::newRow("devis coché sur 0") << 0 << true << true << 1;
        QTest::newRow("devis coché sur 2") << 2 << true << true << 3;
        QTest::newRow("devis décoché sur 3") << 3 << true << false << 2;
        QTest::newRow("devis décoché sur 1") << 1 << true << false << 0;
        QTest::newRow("facture cochée sur 0") << 0 << false << true << 2;
        QTest::newRow("facture cochée sur 1") << 1 << false << true << 3;
        QTest::newRow("facture décochée sur 3") << 3 << false << false << 1;
        QTest::newRow("facture décochée sur 2") << 2 << false << false << 0;
    }

    void casesDevisFacture()
    {
        QFETCH(int, avant);
        QFETCH(bool, caseDevis);
        QFETCH(bool, cochee);
        QFETCH(int, apres);
        QCOMPARE(TypeModeleApresCase(avant, caseDevis, cochee), apres);
    }

    // The default of quotes or invoices cannot leave its category: refused, unsaved.
    void caseDuModeleParDefaut()
    {
        MessagesDeTest m;
        DossierCompletDeTest d;
        QVERIFY(d.valide());
        sansModele();
        auto t = modele(QStringLiteral("Défaut"), 3, true, true);
        // Unticking Facture on a template that holds both flags is refused with the invoice
        // message, answered with OK.
        m->attendre(mrOk, QStringLiteral("Ce modèle est le modèle par défaut des factures,\r\nveuillez sélectionner"));
        QVERIFY(!ChangerCaseModele(*t, false, false));
        m->attendre(mrOk, QStringLiteral("Ce modèle est le modèle par défaut des devis,\r\nveuillez"));
        // Unticking Devis is refused in the same way with the quote message.
        QVERIFY(!ChangerCaseModele(*t, true, false));
        QCOMPARE(m->affichees().last().titre, QStringLiteral("Modèle par défaut"));
        // The object in memory and the stored row both keep type 3 after the two refusals.
        QCOMPARE(t->Data.TypeModele, 3);
        QCOMPARE(valeur(QStringLiteral("select TypeModele from Modele")), QStringLiteral("3"));
        m.verifierConsommes();

        // A type-0 template holding no flag may tick Facture with no question asked, and the
        // stored type becomes 2.
        auto autre = modele(QStringLiteral("Autre"), 0);
        QVERIFY(ChangerCaseModele(*autre, false, true));
        QCOMPARE(RecupererModele(autre->Data.Id)->Data.TypeModele, 2);
    }

    // One holder per flag; choosing the holder again writes nothing; a template that may
    // not serve the documents of a flag cannot hold it.
    void unSeulDetenteur()
    {
        MessagesDeTest m;
        DossierCompletDeTest d;
        QVERIFY(d.valide());
        sansModele();
        // A holds all three flags and serves both kinds, B serves both and holds none, C serves
        // invoices only.
        auto a = modele(QStringLiteral("A"), 3, true, true, true);
        auto b = modele(QStringLiteral("B"), 3);
        auto c = modele(QStringLiteral("C"), 2);
        // A damaged dossier with two holders is put right by the next choice.
        DataMod().ExecuterDirect("update Modele set Defaut = 'true' where Libelle = 'C';");
        compterEcritures();
        // A already holds Devis, so nothing is written, as the zero count shows.
        QCOMPARE(DefinirModeleParDefaut(*a, DrapeauModele::Devis), ResultatDefaut::Inchange);
        QCOMPARE(ecritures(), 0);
        // B takes Devis from A, and C's stray invoice flag stays, giving "B|A,C|A".
        QCOMPARE(DefinirModeleParDefaut(*b, DrapeauModele::Devis), ResultatDefaut::Change);
        QCOMPARE(detenteurs(), QStringLiteral("B|A,C|A"));
        // A already held Facture, but so did C, so the result is Change and C loses the flag:
        // "B|A|A".
        QCOMPARE(DefinirModeleParDefaut(*a, DrapeauModele::Facture), ResultatDefaut::Change);
        QCOMPARE(detenteurs(), QStringLiteral("B|A|A"));
        // C takes the Autres flag, ModeleRelance, from A; serving invoices only does not stop it.
        QCOMPARE(DefinirModeleParDefaut(*c, DrapeauModele::Autres), ResultatDefaut::Change);
        QCOMPARE(detenteurs(), QStringLiteral("B|A|C"));
        compterEcritures();
        // C may not serve quotes, so Devis is refused with no write and the holders stay as they
        // were.
        QCOMPARE(DefinirModeleParDefaut(*c, DrapeauModele::Devis), ResultatDefaut::Refuse);
        QCOMPARE(ecritures(), 0);
        QCOMPARE(detenteurs(), QStringLiteral("B|A|C"));
    }

    void nouveauDupliquerSupprimer()
    {
        MessagesDeTest m;
        DossierCompletDeTest d;
        QVERIFY(d.valide());
        sansModele();
        // The source holds all three flags, so the copy's loss of them can be seen.
        auto source = modele(QStringLiteral("Source"), 1, true, true, true);
        source->AppliquerCouleurs(6);
        source->Data.Logo = QStringLiteral("images/logo.png");
        QVERIFY(source->Sauvegarder());
        // CreerNouveauModele saves at once: the new template has an Id and the standard label.
        auto nouveau = CreerNouveauModele();
        QVERIFY(nouveau && nouveau->Data.Id > 0);
        QCOMPARE(nouveau->Data.Libelle, QStringLiteral("Nouveau modèle"));
        // The copy is a new row under the standard label, keeping the source's colours and logo
        // but none of its flags.
        auto copie = DupliquerModele(*source);
        QVERIFY(copie->Data.Id > 0 && copie->Data.Id != source->Data.Id);
        const auto lue = RecupererModele(copie->Data.Id);
        QCOMPARE(lue->Data.Libelle, QStringLiteral("Nouveau modèle"));
        QCOMPARE(lue->Data.Couleurs, CouleursDuJeu(6));
        QCOMPARE(lue->Data.Logo, QStringLiteral("images/logo.png"));
        QVERIFY(!lue->Data.FactureDefaut && !lue->Data.DevisDefaut && !lue->Data.ModeleRelance);

        // A holder of any flag is refused without a question.
        for (int drapeau = 0; drapeau < 3; ++drapeau) {
            // Each pass copies the source and leaves exactly one flag set, so each flag on its own
            // is shown to block the delete.
            TModele t = *source;
            t.Data.FactureDefaut = drapeau == 0;
            t.Data.DevisDefaut = drapeau == 1;
            t.Data.ModeleRelance = drapeau == 2;
            m->attendre(mrOk, QStringLiteral("Ce modèle est un modèle par défaut, veuillez sélectionner un autre modèle par "
                                             "défaut pour pouvoir supprimer ce modèle."));
            QVERIFY(!SupprimerModele(t));
        }
        // Answering No to the confirmation returns false and leaves the row in place.
        m->attendre(mrNon, QStringLiteral("Attention vous allez supprimer le modèle \"Nouveau modèle\", voulez-vous continuer ?"));
        QVERIFY(!SupprimerModele(*copie));
        QVERIFY(RecupererModele(copie->Data.Id));
        // The same question answered Yes deletes the row.
        m->attendre(mrOui);
        QVERIFY(SupprimerModele(*copie));
        QVERIFY(!RecupererModele(copie->Data.Id));
        m.verifierConsommes();
    }

    void ordreDesOptions()
    {
        // The set runs from -1 to 40, and only codes 1 to 36 come back, in the function's own
        // fixed order, since a QSet carries no order of its own.
        QSet<int> toutes;
        for (int code = -1; code <= 40; ++code)
            toutes << code;
        QCOMPARE(OrdonnerColonnesNonAffichees(toutes),
                 QList<int>({35, 1, 2, 3, 4, 5, 6, 25, 23, 7, 8, 9, 18, 24, 34, 26, 10, 11, 12, 13, 27, 19, 20, 21, 22, 36,
                             14, 15, 16, 17, 28, 33, 29, 30, 31, 32}));
        // A subset keeps the same relative order: 35 before 14 before 32.
        QCOMPARE(OrdonnerColonnesNonAffichees({32, 14, 35}), QList<int>({35, 14, 32}));
    }

    void images()
    {
        QTemporaryDir parametres;
        // The first provider names the temporary settings folder and the second gives an empty
        // path; the lambda holds parametres by reference.
        DefinirDossiersModeles([&] { return parametres.path(); }, [] { return QString(); });
        QDir(parametres.path()).mkpath(QStringLiteral("images"));
        // Three files: a readable 40 × 20 PNG, an empty file, and a text file with a JPEG name.
        QImage logo(40, 20, QImage::Format_RGB32);
        logo.fill(Qt::red);
        QVERIFY(logo.save(parametres.filePath(QStringLiteral("images/logo.png"))));
        QFile vide(parametres.filePath(QStringLiteral("images/vide.png")));
        QVERIFY(vide.open(QIODevice::WriteOnly));
        vide.close();
        QFile abime(parametres.filePath(QStringLiteral("images/abime.jpg")));
        QVERIFY(abime.open(QIODevice::WriteOnly));
        abime.write("pas une image");
        abime.close();

        QImage lue;
        // A stored path may use either separator, and is found in the settings folder first.
        QVERIFY(ChargerImageModele(QStringLiteral("images\\logo.png"), &lue));
        QCOMPARE(lue.size(), QSize(40, 20));
        // The resolved path is the file in the settings folder.
        QCOMPARE(ResoudreImageModele(QStringLiteral("images/logo.png")), parametres.filePath(QStringLiteral("images/logo.png")));
        // A full path is accepted as it stands.
        QVERIFY(ChargerImageModele(parametres.filePath(QStringLiteral("images/logo.png"))));
        // Empty or unreadable pictures count as missing.
        QVERIFY(!ChargerImageModele(QStringLiteral("images/vide.png")));
        QVERIFY(!ChargerImageModele(QStringLiteral("images/abime.jpg")));
        QVERIFY(!ChargerImageModele(QStringLiteral("images/absent.png")));
        // An empty path counts as missing as well.
        QVERIFY(!ChargerImageModele(QString()));
        // A path climbing out with ".." is not found, even though the program's own picture of
        // that name loads below.
        QVERIFY(!ChargerImageModele(QStringLiteral("../images/Header1_3.jpg")));
        // A picture inside the settings folder is stored relative to it, with a forward slash.
        QCOMPARE(CheminImageAStocker(parametres.filePath(QStringLiteral("images/logo.png"))), QStringLiteral("images/logo.png"));

        // The program's own background, named by every new dossier's template: a band
        // across the page no higher than about 150 units of a 794-unit wide page.
        for (const QString &chemin : {QStringLiteral("images/Header1_3.jpg"), QStringLiteral("images\\Header1_3.jpg")}) {
            QVERIFY2(ChargerImageModele(chemin, &lue), qPrintable(chemin));
            // Integer arithmetic: a picture 2000 wide and 300 high, for example, gives 794 × 300 /
            // 2000 = 119, within the limit.
            QVERIFY(794 * lue.height() / lue.width() <= 150);
        }
        // A picture of the settings folder of the same name takes over.
        QVERIFY(logo.save(parametres.filePath(QStringLiteral("images/Header1_3.jpg"))));
        QVERIFY(ChargerImageModele(QStringLiteral("images/Header1_3.jpg"), &lue));
        // The 40 × 20 size is that of the red logo saved under the program's name.
        QCOMPARE(lue.size(), QSize(40, 20));
        // Empty providers undo the setting before parametres and its folder go away, so no later
        // code calls the lambda.
        DefinirDossiersModeles({}, {});
    }

    void factureExemple()
    {
        MessagesDeTest m;
        DossierCompletDeTest d;
        QVERIFY(d.valide());
        // Today is fixed only while CreerFactureExemple runs, and reset with a null QDate right
        // after, so the emission date is known and the validity date falls 30 days later.
        DefinirAujourdhui(QDate(2026, 5, 11));
        const auto f = CreerFactureExemple();
        DefinirAujourdhui(QDate());
        // Id -1 marks a document that was never saved.
        QCOMPARE(f->Data.Id, -1);
        QCOMPARE(f->Data.Numero, QStringLiteral("XXXXXX"));
        QCOMPARE(f->Data.TypeFacture, int(TypeFactureNormale));
        QCOMPARE(f->Data.Etat, int(EtatValide));
        QCOMPARE(f->Data.Nom, QStringLiteral("Client Exemple "));
        QCOMPARE(f->Data.CodeClient, QStringLiteral("CXXXXX"));
        QCOMPARE(f->Data.Reference, QStringLiteral("Référence au devis XXXXX"));
        QCOMPARE(f->Data.DateEmission.toSqlText(), QStringLiteral("2026-05-11"));
        QCOMPARE(f->Data.DateValidite.toSqlText(), QStringLiteral("2026-06-10"));
        // The deposit of 300 comes from the invoice's own CalculerAcompte.
        QCOMPARE(f->CalculerAcompte(), Currency::fromDouble(300));
        // Shipping carries a 19.6 rate, while the fourth row carries 20.
        QCOMPARE(f->Data.FraisPortTVA, 19.6);
        QCOMPARE(f->LignesFacture.size(), size_t(4));
        QCOMPARE(f->LignesFacture[1]->Data.Libelle, QStringLiteral("Catégorie avec total"));
        QCOMPARE(f->LignesFacture[1]->Data.TypeLigne, int(CategorieAvecSousTotal));
        QCOMPARE(f->LignesFacture[3]->Data.Unite, QStringLiteral("Kg"));
        QCOMPARE(f->LignesFacture[3]->Data.TauxTVA, 20.0);
        // 100 + 100 + 5 × 50, and the shipping costs.
        QCOMPARE(f->Data.TotalHT, Currency::fromDouble(470));
        // The subtotal row holds 350, that is 100 + 5 × 50; with the other 100 row this leaves 20
        // of the 470 for shipping.
        QCOMPARE(f->LignesFacture[1]->Data.PrixHT, Currency::fromDouble(350));
        // Nothing of it reaches the dossier.
        QCOMPARE(valeur(QStringLiteral("select count(*) from Facture")), QStringLiteral("0"));
    }
};

// QTEST_GUILESS_MAIN runs the slots under a QCoreApplication, with no GUI application object.
QTEST_GUILESS_MAIN(TstModele)
#include "tst_modele.moc"
