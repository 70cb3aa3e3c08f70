/*
 * Exercises the generic record template TEnregistrement through small record classes. Each class
 * gives a table name, a log word and a list of columns mapping names to members of a plain data
 * struct. The tests take a record through insert, update, reload, clone and delete. They check how
 * NULLs, column names, multi-line text and dates are read and stored. They also check that a
 * failed statement is logged without its secret column, and that a failed delete is retried,
 * reported once and rethrown. Each slot opens its own message catcher and test dossier before it
 * touches the data module.
 */
#include "Fixtures.h"

#include "common/Journal.h"
#include "storage/Enregistrement.h"

#include <QFile>
#include <QTest>

namespace {

// A record class as every later one is made: its row and its column list.
struct RDataTaux
{
    // An Id of 0 marks a record not yet inserted. Sauvegarder then inserts and sets Id from the
    // new row, as insertionPuisMiseAJour checks.
    qint64 Id = 0;
    QString Code;
    double Taux = 0.0;
    QString PosteComptable;
    bool Defaut = false;
    int Ordre = 0;
    QString SuffixeArticle;
};

class TTaux : public TEnregistrement<TTaux, RDataTaux>
{
public:
    // Table is the target of the generated statements. Mot tags this class's entries in the SQL
    // log, as echecJournalise shows with '#####SQL Perdu#####'.
    static constexpr const char *Table = "TVA";
    static constexpr const char *Mot = "TVA";
    static const std::vector<Colonne<RDataTaux>> &Colonnes()
    {
        // The list is built on the first call and then shared by reference. SuffixeArticle is
        // marked Secret, so its value must not appear in the log.
        static const std::vector<Colonne<RDataTaux>> c{
            {"Id", &RDataTaux::Id},
            {"Code", &RDataTaux::Code},
            {"Taux", &RDataTaux::Taux},
            {"PosteComptable", &RDataTaux::PosteComptable},
            {"Defaut", &RDataTaux::Defaut},
            {"Ordre", &RDataTaux::Ordre},
            {"SuffixeArticle", &RDataTaux::SuffixeArticle, Encodage::Secret},
        };
        return c;
    }
};

// The same columns aimed at a table that does not exist: every statement fails.
class TTauxPerdu : public TEnregistrement<TTauxPerdu, RDataTaux>
{
public:
    static constexpr const char *Table = "TABLE_ABSENTE";
    static constexpr const char *Mot = "Perdu";
    // Reusing TTaux's columns means the table is the only difference, so any failure comes from
    // the table.
    static const std::vector<Colonne<RDataTaux>> &Colonnes() { return TTaux::Colonnes(); }
};

struct RDataClientMemo
{
    qint64 Id = 0;
    QString Nom;
    QString Memo;
    TDateTime SepaDate;
    qint64 REF_TVA = 0;
};

class TClientMemo : public TEnregistrement<TClientMemo, RDataClientMemo>
{
public:
    static constexpr const char *Table = "CLIENT";
    static constexpr const char *Mot = "Client";
    static const std::vector<Colonne<RDataClientMemo>> &Colonnes()
    {
        // Memo is Multiligne, so its line ends are stored as CR LF with a final one added.
        // SepaDate, a TDateTime, is stored as text.
        static const std::vector<Colonne<RDataClientMemo>> c{
            {"Id", &RDataClientMemo::Id},
            {"Nom", &RDataClientMemo::Nom},
            {"Memo", &RDataClientMemo::Memo, Encodage::Multiligne},
            {"SepaDate", &RDataClientMemo::SepaDate},
            {"REF_TVA", &RDataClientMemo::REF_TVA},
        };
        return c;
    }
};

} // namespace

class TstEnregistrement : public QObject
{
    Q_OBJECT

private slots:
    void insertionPuisMiseAJour()
    {
        MessagesDeTest m;
        DossierDeTest d;
        QVERIFY(d.valide());
        TTaux t;
        QVERIFY(!t.RecupererData().isEmpty());
        // Before the insert, Id is 0 and is left out of the data list, so Code comes first. After
        // the insert, Id leads.
        QCOMPARE(t.RecupererData().first().Champ, QStringLiteral("Code")); // no identifier before the insert
        // An apostrophe, a percent sign and non-ASCII quotes check that the text survives the
        // round trip unchanged.
        t.Data.Code = QStringLiteral("Réduit 5.5% « l'été »");
        t.Data.Taux = 5.5;
        t.Data.Defaut = true;
        t.Data.Ordre = 4;
        QVERIFY(t.Sauvegarder());
        QVERIFY(t.Id() > 0);
        const qint64 id = t.Id();
        QCOMPARE(t.RecupererData().first().Champ, QStringLiteral("Id"));

        // With a non-zero Id the second save updates the same row instead of inserting: Id stays
        // the same and the table still has one row.
        t.Data.Taux = 10;
        QVERIFY(t.Sauvegarder());
        QCOMPARE(t.Id(), id);
        // The boolean is stored as the text 'true' and the rate as a real, which sqlite3 prints as
        // '10.0'.
        QCOMPARE(Sqlite3(d.chemin(), QStringLiteral("select count(*), Taux, Defaut from TVA;")), QStringLiteral("1|10.0|true"));

        auto relu = TTaux::ChargerUn(ClauseSQL(QStringLiteral("Select * from TVA where Id = ?"), {id}));
        QVERIFY(relu);
        QCOMPARE(relu->Data.Code, t.Data.Code);
        QCOMPARE(relu->Data.Taux, 10.0);
        QVERIFY(relu->Data.Defaut);
        QCOMPARE(relu->Data.Ordre, 4);

        // Clone gives an independent copy: changing its Code leaves the source unchanged.
        auto copie = relu->Clone();
        copie->Data.Code = QStringLiteral("autre");
        QCOMPARE(relu->Data.Code, t.Data.Code);

        // Deleting through the reloaded object removes the row by its Id, leaving the table empty.
        relu->Supprimer();
        QCOMPARE(Sqlite3(d.chemin(), QStringLiteral("select count(*) from TVA;")), QStringLiteral("0"));
    }

    void nulsEtChargementEnOrdre()
    {
        MessagesDeTest m;
        DossierDeTest d;
        QVERIFY(d.valide());
        // Row B leaves Taux, Defaut and Ordre NULL. They must read back as the struct's defaults,
        // 0.0, false and empty, not fail.
        DataMod().ExecuterDirect("insert into TVA (Code) values ('B');");
        DataMod().ExecuterDirect("insert into TVA (Code, Taux, Defaut, Ordre) values ('A', 20, 'true', 2);");
        // The order of the loaded list is the order of the query's rows.
        const auto liste = TTaux::Charger("Select * from TVA order by Id");
        QCOMPARE(liste.size(), size_t(2));
        QCOMPARE(liste[0]->Data.Code, QStringLiteral("B"));
        QCOMPARE(liste[0]->Data.Taux, 0.0);
        QCOMPARE(liste[0]->Data.Defaut, false);
        QCOMPARE(liste[0]->Data.PosteComptable, QString());
        QCOMPARE(liste[1]->Data.Taux, 20.0);
        QVERIFY(liste[1]->Data.Defaut);
        // ChargerUn returns an empty pointer when no row matches.
        QVERIFY(!TTaux::ChargerUn("Select * from TVA where Id = -5"));
    }

    // Columns are found by name whatever their case or order in each result set; the
    // first of two equal names wins; an absent column reads as empty.
    void colonnesParNomDansChaqueRequete()
    {
        MessagesDeTest m;
        DossierDeTest d;
        QVERIFY(d.valide());
        DataMod().ExecuterDirect("insert into TVA (Code, Taux, Defaut, Ordre) values ('A', 20, 'true', 2);");
        // The same list of columns read from differently shaped rows in turn.
        const auto a = TTaux::ChargerUn("Select Ordre AS ORDRE, Taux as taux, 'X' as Code, Code as Code, Id from TVA");
        QVERIFY(a);
        QCOMPARE(a->Data.Code, QStringLiteral("X"));
        QCOMPARE(a->Data.Taux, 20.0);
        QCOMPARE(a->Data.Ordre, 2);
        QVERIFY(!a->Data.Defaut); // absent
        // These rows have another shape: Id is third and Ordre is missing. Columns are looked up
        // again for this result set, so Ordre reads 0, not a value from a position left over from
        // the last query.
        const auto b = TTaux::Charger("Select Code, Defaut, Id, Taux from TVA union all Select 'B', 'false', 0, 5.5");
        QCOMPARE(b.size(), size_t(2));
        QCOMPARE(b[0]->Data.Code, QStringLiteral("A"));
        QVERIFY(b[0]->Data.Defaut);
        QCOMPARE(b[0]->Data.Ordre, 0);
        QCOMPARE(b[1]->Data.Code, QStringLiteral("B"));
        QCOMPARE(b[1]->Data.Taux, 5.5);

        // LigneSQL gives the same lookup by name on a raw row. 'UN' finds the first of Un/un,
        // giving 1. A missing name reads as both null and empty text.
        QSqlQuery q = DataMod().OuvrirRequete("Select 1 as Un, 'deux' as un");
        QVERIFY(q.next());
        const LigneSQL ligne(q.record());
        QCOMPARE(ligne.Entier(QStringLiteral("UN")), 1);
        QVERIFY(ligne.EstNul(QStringLiteral("absente")));
        QCOMPARE(ligne.Texte(QStringLiteral("absente")), QString());
    }

    void multiligneEtDates()
    {
        MessagesDeTest m;
        DossierDeTest d;
        QVERIFY(d.valide());
        TClientMemo c;
        // The apostrophe and ampersand in the name, and the LF inside the memo, must survive
        // storage.
        c.Data.Nom = QStringLiteral("O'Brien & fils");
        c.Data.Memo = QStringLiteral("ligne 1\nl'autre ligne");
        c.Data.SepaDate = TDateTime::fromDate(QDate(2025, 12, 31));
        QVERIFY(c.Sauvegarder());
        // The date is stored as ISO text. Compared by hex, the memo has each LF turned into CR LF
        // plus a final CR LF.
        QCOMPARE(Sqlite3(d.chemin(), QStringLiteral("select typeof(SepaDate), SepaDate, hex(Memo) = hex('ligne 1' || char(13,10) || 'l''autre ligne' || char(13,10)) from CLIENT;")),
                 QStringLiteral("text|2025-12-31|1"));
        auto relu = TClientMemo::ChargerUn(ClauseSQL(QStringLiteral("Select * from CLIENT where Id = ?"), {c.Id()}));
        QVERIFY(relu);
        QCOMPARE(relu->Data.Nom, c.Data.Nom);
        // Reading back gives the stored CR LF form, not the text as it was first set.
        QCOMPARE(relu->Data.Memo, QStringLiteral("ligne 1\r\nl'autre ligne\r\n"));
        QCOMPARE(relu->Data.SepaDate.toDate(), QDate(2025, 12, 31));
    }

    void echecJournalise()
    {
        MessagesDeTest m;
        DossierDeTest d;
        QVERIFY(d.valide());
        TTauxPerdu p;
        p.Data.Code = QStringLiteral("X");
        p.Data.SuffixeArticle = QStringLiteral("secret-de-test");
        // The insert into the missing table fails, so Sauvegarder returns false and Id stays 0.
        QVERIFY(!p.Sauvegarder());
        QCOMPARE(p.Id(), qint64(0));
        // The failure is written to Debug.txt in the dossier folder.
        QFile journal(d.dossier() + QStringLiteral("/Debug.txt"));
        QVERIFY(journal.open(QIODevice::ReadOnly));
        const QString texte = QString::fromUtf8(journal.readAll());
        // The entry starts with the class's Mot and holds the failed statement's text.
        QVERIFY2(texte.startsWith(QStringLiteral("#####SQL Perdu##### ")), qPrintable(texte));
        QVERIFY(texte.contains(QStringLiteral("Insert Into TABLE_ABSENTE (Code,Taux")));
        // The Secret column's value must not reach the log.
        QVERIFY(!texte.contains(QStringLiteral("secret-de-test")));
    }

    void suppressionRetenteEtLeve()
    {
        MessagesDeTest m;
        DossierDeTest d;
        QVERIFY(d.valide());
        TTauxPerdu p;
        p.Data.Id = 7;
        // One box with this text is expected and answered with Ok. The failing delete is retried,
        // shows that box once, then throws ErreurSQL.
        m->attendre(mrOk, QStringLiteral("(3 test)"));
        QVERIFY_THROWS_EXCEPTION(ErreurSQL, p.Supprimer());
        QCOMPARE(m->affichees().size(), 1);
        // The box title is 'ST'.
        QCOMPARE(m->affichees().first().titre, QStringLiteral("ST"));
        QVERIFY(DataMod().EstConnecte()); // reconnected between attempts

        p.Data.Id = -1; // never deleted
        // No statement runs for a negative Id: no new box appears and nothing is thrown.
        p.Supprimer();
        QCOMPARE(m->affichees().size(), 1);
    }
};

QTEST_GUILESS_MAIN(TstEnregistrement)
#include "tst_enregistrement.moc"
