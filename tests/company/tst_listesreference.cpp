/*
 * Tests the company's reference lists (VAT rates, payment modes, accounting posts and banks)
 * together with the event record. It checks which columns each record writes and reads back, how
 * the default lists are built and stored, and the lookups, indexes, labels and due-date arithmetic
 * built on the global lists. init() gives every test a fresh ListesReference and a cleared
 * VAT-subject source, so tests that fill, reorder or erase ListeTVA and the other lists cannot
 * affect each other. Tests that need a database open a DossierDeTest and query its file with the
 * Sqlite3 helper. MessagesDeTest captures message boxes: each expected dialog is declared with
 * attendre, and the test then checks what was shown.
 */
#include "Fixtures.h"

#include "common/Journal.h"
#include "company/ListesReference.h"
#include "documents/Evenement.h"

#include <QFile>
#include <QLocale>
#include <QTest>

namespace {

// Collects the Champ of each Assoc that RecupererData returns, keeping their order, so the column
// list a record would write can be compared as a plain QStringList; any record type with
// RecupererData fits.
template<class T>
QStringList nomsColonnes(const T &enregistrement)
{
    QStringList noms;
    for (const Assoc &a : enregistrement.RecupererData())
        noms << a.Champ;
    return noms;
}

QString vf(bool b)
{
    // Booleans become the words true/false, so the rows built below read like the Defaut text the
    // Sqlite3 queries return.
    return b ? QStringLiteral("true") : QStringLiteral("false");
}

TDateTime jour(int a, int m, int j)
{
    // A date-only TDateTime, at midnight of the given year, month and day.
    return TDateTime::fromDate(QDate(a, m, j));
}

// A heap bank with only Code and Defaut set, ready to push into ListeBanque, which holds
// unique_ptrs.
std::unique_ptr<TBanque> banque(const char *code, bool defaut)
{
    auto b = std::make_unique<TBanque>();
    b->Data.Code = QString::fromUtf8(code);
    b->Data.Defaut = defaut;
    return b;
}

} // namespace

class TstListesReference : public QObject
{
    Q_OBJECT

private slots:
    // The French locale is set once for the whole run, so locale-formatted numbers later use a
    // comma, as in "20,00% - Normal".
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::French, QLocale::France)); }
    void init()
    {
        // The global lists are replaced before each test. Calling IndexTVADefaut with no argument
        // relies on the reset below, which makes the company count as subject to VAT until a
        // source says otherwise.
        Listes() = ListesReference{};
        DefinirSourceAssujettiTVA({});
    }

    // Columns written, in the order of the stored statements; the in-memory fields never.
    void colonnesEcrites_data()
    {
        QTest::addColumn<QStringList>("obtenues");
        QTest::addColumn<QStringList>("attendues");
        TTVA t;
        // Only the TVA row sets an Id, and only its expected list starts with an Id column; the
        // other records are listed straight from a default object.
        t.Data.Id = 4;
        // Each row pairs the names a record yields with the stored statement's column order; the
        // comparison fails on any reordering, not only on a missing name.
        QTest::newRow("TVA") << nomsColonnes(t)
                             << QStringList{"Id", "Code", "Taux", "PosteComptable", "Defaut", "Ordre", "SuffixeArticle"};
        QTest::newRow("ModeReglement") << nomsColonnes(TModeReglement())
                                       << QStringList{"Code", "Libelle", "Delai", "APartirDeFinDeMois", "PosteComptable",
                                                      "TypeCheque", "TypePrelevement", "Defaut", "Ordre"};
        QTest::newRow("PosteComptable") << nomsColonnes(TPosteComptable())
                                        << QStringList{"Libelle", "PosteComptable", "Defaut", "Ordre"};
        QTest::newRow("Banque") << nomsColonnes(TBanque())
                                << QStringList{"Code", "Nom", "Adresse1", "Adresse2", "CodePostal", "Ville", "RIB",
                                               "NumAgreement", "Domiciliation", "IBAN", "BIC", "Defaut"};
        QTest::newRow("Evenement") << nomsColonnes(TEvenement())
                                   << QStringList{"Date", "REF_Facture", "DateFacture", "Piece", "Description"};
    }

    void colonnesEcrites()
    {
        QFETCH(QStringList, obtenues);
        QFETCH(QStringList, attendues);
        QCOMPARE(obtenues, attendues);
    }

    void tvaEtPosteSauvesEtRelus()
    {
        MessagesDeTest m;
        DossierDeTest d;
        QVERIFY(d.valide());
        TTVA t;
        t.Data.Code = QStringLiteral("Réduit « l'été »");
        // Five decimals go in, and the query below expects real 5.5556: the rate is rounded to
        // four decimals on save. Defaut is stored as the text true.
        t.Data.Taux = 5.55555;
        t.Data.PosteComptable = QStringLiteral("445713");
        t.Data.Defaut = true;
        t.Data.Ordre = 3;
        t.Data.SuffixeArticle = QStringLiteral("55");
        // ASupprimer and Base are set only to show that they are not written: after the reload
        // they must be false and zero.
        t.Data.ASupprimer = true;
        t.Data.Base = Currency::fromUnits(100);
        QVERIFY(t.Sauvegarder());
        QCOMPARE(Sqlite3(d.chemin(), "select typeof(Taux), Taux, Defaut, typeof(Ordre), Ordre, SuffixeArticle from TVA;"),
                 QStringLiteral("real|5.5556|true|integer|3|55"));
        // The parameter binds t.Id(), the id the first Sauvegarder assigned to the object.
        auto relu = TTVA::ChargerUn(ClauseSQL(QStringLiteral("Select * from TVA where Id = ?"), {t.Id()}));
        QVERIFY(relu);
        QCOMPARE(relu->Data.Code, t.Data.Code);
        QCOMPARE(relu->Data.Taux, 5.5556);
        QCOMPARE(relu->Data.PosteComptable, QStringLiteral("445713"));
        QVERIFY(relu->Data.Defaut);
        QCOMPARE(relu->Data.Ordre, 3);
        QCOMPARE(relu->Data.SuffixeArticle, QStringLiteral("55"));
        QVERIFY(!relu->Data.ASupprimer);
        QVERIFY(relu->Data.Base.isZero());

        TPosteComptable p;
        p.Data.Libelle = QStringLiteral("Négoce / Commerce");
        p.Data.PosteComptable = QStringLiteral("707000");
        p.Data.Ordre = 2;
        QVERIFY(p.Sauvegarder());
        p.Data.Defaut = true;
        // The id is already set from the first save, so this second save must rewrite the row; the
        // count of 1 below proves no second row was inserted.
        QVERIFY(p.Sauvegarder()); // an update of the same row
        QCOMPARE(Sqlite3(d.chemin(), "select count(*), Libelle, PosteComptable, Defaut, Ordre from POSTE_COMPTABLE;"),
                 QStringLiteral("1|Négoce / Commerce|707000|true|2"));
        // Supprimer deletes the stored row, leaving the table empty.
        p.Supprimer();
        QCOMPARE(Sqlite3(d.chemin(), "select count(*) from POSTE_COMPTABLE;"), QStringLiteral("0"));
    }

    void modeEtBanqueSauvesEtRelus()
    {
        MessagesDeTest m;
        DossierDeTest d;
        QVERIFY(d.valide());
        TModeReglement mode;
        mode.Data.Code = QStringLiteral("PRE");
        mode.Data.Libelle = QStringLiteral("Prélèvement");
        // A negative delay is stored and reloaded unchanged; TypeCheque and Defaut, never set,
        // come back as false.
        mode.Data.Delai = -5;
        mode.Data.APartirDeFinDeMois = true;
        mode.Data.PosteComptable = QStringLiteral("512000");
        mode.Data.TypePrelevement = true;
        mode.Data.Ordre = 5;
        QVERIFY(mode.Sauvegarder());
        QCOMPARE(Sqlite3(d.chemin(), "select Delai, APartirDeFinDeMois, TypeCheque, TypePrelevement, Defaut, Ordre from MODE_REGLEMENT;"),
                 QStringLiteral("-5|true|false|true|false|5"));
        // An unfiltered query returns the first row, and the dossier holds just this one.
        auto m2 = TModeReglement::ChargerUn("Select * from MODE_REGLEMENT");
        QVERIFY(m2);
        QCOMPARE(m2->Data.Libelle, mode.Data.Libelle);
        QCOMPARE(m2->Data.Delai, -5);
        QVERIFY(m2->Data.APartirDeFinDeMois);
        QVERIFY(!m2->Data.TypeCheque);
        QVERIFY(m2->Data.TypePrelevement);
        QCOMPARE(m2->Data.PosteComptable, QStringLiteral("512000"));

        TBanque b;
        // A reference into b.Data, so the fields below fill the bank itself and can be compared
        // one by one after the reload.
        RDataBanque &s = b.Data;
        s.Code = QStringLiteral("CA");
        s.Nom = QStringLiteral("Crédit d'Anjou");
        s.Adresse1 = QStringLiteral("1 rue Haute");
        s.Adresse2 = QStringLiteral("BP 4");
        s.CodePostal = QStringLiteral("49000");
        s.Ville = QStringLiteral("ANGERS");
        s.RIB = QStringLiteral("30003-01234-00012345678-54");
        s.NumAgreement = QStringLiteral("FR12ZZZ123456");
        s.Domiciliation = QStringLiteral("Angers Centre");
        s.IBAN = QStringLiteral("FR76-3000301234000123456785");
        s.BIC = QStringLiteral("SOGEFRPP");
        s.Defaut = true;
        QVERIFY(b.Sauvegarder());
        // The query names VILLE in capitals; the column is still found because SQL column names do
        // not depend on case.
        QCOMPARE(Sqlite3(d.chemin(), "select VILLE, Defaut from BANQUE;"), QStringLiteral("ANGERS|true"));
        // ChargerListeBanque reads the banks back into the global list; exactly one is expected
        // because init emptied the list and only one was saved.
        ChargerListeBanque();
        QCOMPARE(ListeBanque().size(), size_t(1));
        const RDataBanque &r = ListeBanque()[0]->Data;
        QCOMPARE(r.Id, b.Id());
        QCOMPARE(r.Code, s.Code);
        QCOMPARE(r.Nom, s.Nom);
        QCOMPARE(r.Adresse1, s.Adresse1);
        QCOMPARE(r.Adresse2, s.Adresse2);
        QCOMPARE(r.CodePostal, s.CodePostal);
        QCOMPARE(r.Ville, s.Ville);
        QCOMPARE(r.RIB, s.RIB);
        QCOMPARE(r.NumAgreement, s.NumAgreement);
        QCOMPARE(r.Domiciliation, s.Domiciliation);
        QCOMPARE(r.IBAN, s.IBAN);
        QCOMPARE(r.BIC, s.BIC);
        QVERIFY(r.Defaut);
    }

    void evenementSauveEtRelu()
    {
        MessagesDeTest m;
        DossierDeTest d;
        QVERIFY(d.valide());
        TEvenement e;
        // A new event is dated today by default; the date is then overwritten so the stored value
        // is fixed.
        QCOMPARE(e.Data.Date, TDateTime::today()); // a new entry is dated today
        e.Data.Date = jour(2024, 3, 9);
        // 29 February of a leap year is used to check that dates make the round trip exactly.
        e.Data.DateFacture = jour(2024, 2, 29);
        e.Data.REF_Facture = 17;
        e.Data.Piece = QStringLiteral("F00012");
        e.Data.Description = QStringLiteral("Suppression Facture N°F00012");
        QVERIFY(e.Sauvegarder());
        // Dates are stored as year-month-day text, with the time left out.
        QCOMPARE(Sqlite3(d.chemin(), "select Date, DateFacture, REF_Facture, Piece from EVENEMENT;"),
                 QStringLiteral("2024-03-09|2024-02-29|17|F00012"));
        auto relu = TEvenement::ChargerUn("Select * from EVENEMENT");
        QVERIFY(relu);
        QCOMPARE(relu->Data.Date.toDate(), QDate(2024, 3, 9));
        QCOMPARE(relu->Data.DateFacture.toDate(), QDate(2024, 2, 29));
        QCOMPARE(relu->Data.REF_Facture, qint64(17));
        QCOMPARE(relu->Data.Description, e.Data.Description);
    }

    // A refused save goes to the diagnostic log under the record's own key.
    void sauvegardeRefuseeJournalisee_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("cle");
        QTest::newRow("TVA") << "TVA" << "SQL TVA";
        QTest::newRow("ModeReglement") << "MODE_REGLEMENT" << "SQL ModeReglement";
        QTest::newRow("PosteComptable") << "POSTE_COMPTABLE" << "SQL PosteComptable";
        QTest::newRow("Banque") << "BANQUE" << "SQL Banque";
        QTest::newRow("Evenement") << "EVENEMENT" << "SQL Evenement";
    }

    void sauvegardeRefuseeJournalisee()
    {
        QFETCH(QString, table);
        QFETCH(QString, cle);
        MessagesDeTest m;
        DossierDeTest d;
        QVERIFY(d.valide());
        // Dropping the record's own table makes its save fail. The chain below picks the matching
        // type by table name; EVENEMENT falls to the last branch.
        DataMod().ExecuterDirect(ClauseSQL(QStringLiteral("DROP TABLE ") + table));
        bool ok = true;
        if (table == QLatin1String("TVA"))
            ok = TTVA().Sauvegarder();
        else if (table == QLatin1String("MODE_REGLEMENT"))
            ok = TModeReglement().Sauvegarder();
        else if (table == QLatin1String("POSTE_COMPTABLE"))
            ok = TPosteComptable().Sauvegarder();
        else if (table == QLatin1String("BANQUE"))
            ok = TBanque().Sauvegarder();
        else
            ok = TEvenement().Sauvegarder();
        QVERIFY(!ok);
        QFile journal(CheminJournal());
        QVERIFY(journal.open(QIODevice::ReadOnly));
        // The log must begin with the key framed by five hashes and followed by a space, for
        // example "#####SQL TVA##### ".
        QVERIFY(QString::fromUtf8(journal.readAll()).startsWith(QStringLiteral("#####") + cle + QStringLiteral("##### ")));
        // A failed save is only logged: no message box may be shown.
        QVERIFY(m->affichees().isEmpty());
    }

    void listesParDefaut()
    {
        // The defaults are built in memory only, so every Id stays 0 and ListeBanque stays empty,
        // as the last check confirms.
        InitialiserListesParDefaut();
        QStringList tva;
        // arg(double) without %L uses no locale, so rates print as 20 and 5.5 with a dot, unlike
        // the comma in the lists filled later.
        for (const auto &t : ListeTVA())
            tva << QStringLiteral("%1|%2|%3|%4|%5|%6")
                       .arg(t->Data.Code)
                       .arg(t->Data.Taux)
                       .arg(t->Data.PosteComptable)
                       .arg(vf(t->Data.Defaut))
                       .arg(t->Data.Ordre)
                       .arg(t->Id());
        QCOMPARE(tva, QStringList({"Exo|0||false|1|0", "Normal|20|445711|true|2|0", "Reduit 10%|10|445712|false|3|0",
                                   "Réduit 5.5%|5.5|445713|false|4|0", "Particulier|2.1|445714|false|5|0"}));
        QStringList postes;
        for (const auto &p : ListePosteComptable())
            postes << QStringLiteral("%1|%2|%3|%4").arg(p->Data.Libelle, p->Data.PosteComptable).arg(vf(p->Data.Defaut)).arg(p->Data.Ordre);
        QCOMPARE(postes, QStringList({"Vente de produits finis|701000|false|1", "Bâtiment (travaux)|704000|false|2",
                                      "Prestation de services|706000|true|3", "Négoce / Commerce|707000|false|4"}));
        QStringList modes;
        for (const auto &m : ListeModeReglement())
            modes << QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9")
                         .arg(m->Data.Code, m->Data.Libelle)
                         .arg(m->Data.Delai)
                         .arg(m->Data.PosteComptable)
                         .arg(vf(m->Data.APartirDeFinDeMois))
                         .arg(vf(m->Data.TypeCheque))
                         .arg(vf(m->Data.TypePrelevement))
                         .arg(vf(m->Data.Defaut))
                         .arg(m->Data.Ordre);
        // In memory the Ordre values are 3, 2, 4, 1, 1, not in list order and with one duplicate;
        // saving renumbers them 1 to 5 in list order, as the next test checks.
        QCOMPARE(modes, QStringList({"CHQ|Chèque|30|512000|true|true|false|true|3",
                                     "VIR|Virement|30|512000|false|false|false|false|2",
                                     "LCR1|Lettre de change releve|30|512000|false|false|false|false|4",
                                     "ESP|Espèces|0|530000|false|false|false|false|1",
                                     "PRE|Prélèvement|0|512000|false|false|true|false|1"}));
        QVERIFY(ListeBanque().empty());
    }

    // The creation stores the lists in the order shown, renumbered from 1.
    void listesParDefautEnregistrees()
    {
        MessagesDeTest m;
        DossierDeTest d;
        QVERIFY(d.valide());
        InitialiserListesParDefaut();
        // A bank is added before the first save to show that the call without an argument leaves
        // banks out: BANQUE stays empty.
        ListeBanque().push_back(banque("CA", true));
        EnregistrerListesParDefaut();
        QCOMPARE(Sqlite3(d.chemin(), "select group_concat(Code || ':' || Ordre, ' ') from (select * from MODE_REGLEMENT order by Id);"),
                 QStringLiteral("CHQ:1 VIR:2 LCR1:3 ESP:4 PRE:5"));
        // Taux is a real column, so concatenation shows 0.0 and 20.0 where the in-memory text
        // showed 0 and 20.
        QCOMPARE(Sqlite3(d.chemin(), "select group_concat(Code || ':' || Taux || ':' || Ordre, ' ') from (select * from TVA order by Id);"),
                 QStringLiteral("Exo:0.0:1 Normal:20.0:2 Reduit 10%:10.0:3 Réduit 5.5%:5.5:4 Particulier:2.1:5"));
        QCOMPARE(Sqlite3(d.chemin(), "select group_concat(PosteComptable || ':' || Defaut || ':' || Ordre, ' ') from (select * from POSTE_COMPTABLE order by Id);"),
                 QStringLiteral("701000:false:1 704000:false:2 706000:true:3 707000:false:4"));
        QCOMPARE(Sqlite3(d.chemin(), "select count(*) from BANQUE;"), QStringLiteral("0"));
        // Saving writes the new ids back into the objects of the list.
        QVERIFY(ListeTVA()[1]->Id() > 0);

        // With true the banks are stored as well. The other lists already carry ids, so their rows
        // are updated: TVA still counts five.
        EnregistrerListesParDefaut(true);
        QCOMPARE(Sqlite3(d.chemin(), "select count(*) from BANQUE;"), QStringLiteral("1"));
        QCOMPARE(Sqlite3(d.chemin(), "select count(*) from TVA;"), QStringLiteral("5")); // updated, not inserted twice
    }

    void chargementsDansLOrdre()
    {
        MessagesDeTest m;
        DossierDeTest d;
        QVERIFY(d.valide());
        // Rows are inserted out of order. After the reload TVA, modes and posts come back sorted
        // by Ordre, while banks, which have no Ordre, keep insertion order: B2 before B1.
        DataMod().ExecuterDirect("insert into TVA (Code, Ordre) values ('C', 3), ('A', 1), ('B', 2);");
        DataMod().ExecuterDirect("insert into MODE_REGLEMENT (Code, Ordre) values ('Y', 2), ('X', 1);");
        DataMod().ExecuterDirect("insert into POSTE_COMPTABLE (Libelle, Ordre) values ('Q', 9), ('P', 4);");
        DataMod().ExecuterDirect("insert into BANQUE (Code) values ('B2'), ('B1');");
        // The lists are filled with defaults first; each Charger call must replace its list, so
        // only the nine inserted rows are left.
        InitialiserListesParDefaut(); // replaced, not merged
        ChargerListeTVA();
        ChargerListeModeReglement();
        ChargerListePosteComptable();
        ChargerListeBanque();
        QStringList vus;
        for (const auto &t : ListeTVA())
            vus << t->Data.Code;
        for (const auto &x : ListeModeReglement())
            vus << x->Data.Code;
        for (const auto &p : ListePosteComptable())
            vus << p->Data.Libelle;
        for (const auto &b : ListeBanque())
            vus << b->Data.Code;
        QCOMPARE(vus, QStringList({"A", "B", "C", "X", "Y", "P", "Q", "B2", "B1"}));
    }

    void calculerDelai_data()
    {
        QTest::addColumn<QDate>("emission");
        QTest::addColumn<int>("delai");
        QTest::addColumn<bool>("finDeMois");
        QTest::addColumn<QDate>("echeance");
        // Without finDeMois the due date is emission plus delai days: 15 March plus 30 gives 14
        // April. With it, the count starts from the last day of the emission month: 28 February
        // 2015 is already month end, plus 30 gives 30 March; 2 December 2015 becomes 31 December,
        // plus 45 gives 14 February 2016.
        QTest::newRow("15 mars 30 jours") << QDate(2015, 3, 15) << 30 << false << QDate(2015, 4, 14);
        QTest::newRow("15 mars fin de mois") << QDate(2015, 3, 15) << 30 << true << QDate(2015, 4, 30);
        QTest::newRow("31 janvier fin de mois 0") << QDate(2015, 1, 31) << 0 << true << QDate(2015, 1, 31);
        QTest::newRow("28 février 2015") << QDate(2015, 2, 28) << 30 << true << QDate(2015, 3, 30);
        QTest::newRow("1er février 2016 bissextile") << QDate(2016, 2, 1) << 30 << true << QDate(2016, 3, 30);
        QTest::newRow("comptant") << QDate(2016, 2, 1) << 0 << false << QDate(2016, 2, 1);
        // A negative delay counts backwards across the leap day: 1 March 2016 minus 1 gives 29
        // February.
        QTest::newRow("délai négatif") << QDate(2016, 3, 1) << -1 << false << QDate(2016, 2, 29);
        QTest::newRow("fin décembre") << QDate(2015, 12, 2) << 45 << true << QDate(2016, 2, 14);
    }

    void calculerDelai()
    {
        QFETCH(QDate, emission);
        QFETCH(int, delai);
        QFETCH(bool, finDeMois);
        QFETCH(QDate, echeance);
        TModeReglement m;
        m.Data.Delai = delai;
        m.Data.APartirDeFinDeMois = finDeMois;
        QCOMPARE(m.CalculerDelai(TDateTime::fromDate(emission)).toDate(), echeance);
    }

    void calculerDelaiGardeLHeure()
    {
        TModeReglement m;
        m.Data.Delai = 10;
        m.Data.APartirDeFinDeMois = true;
        // At 18:00 on 15 March the end of month is 31 March, and plus 10 days gives 10 April.
        const TDateTime d = TDateTime::fromDateTime(QDateTime(QDate(2015, 3, 15), QTime(18, 0)));
        const TDateTime r = m.CalculerDelai(d);
        QCOMPARE(r.toDate(), QDate(2015, 4, 10));
        // The fractional day part must survive: 18 of 24 hours is 0.75.
        QCOMPARE(r.days() - r.dateOnly().days(), 0.75);
    }

    void libelleAff_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("delai");
        QTest::addColumn<bool>("finDeMois");
        QTest::addColumn<QString>("libelle");
        QTest::addColumn<QString>("dansLaListe");
        // The label is code / delay / "jour" for 0, 1 and -1 and "jours" for 30 and -2; the " /
        // FM" suffix for end of month appears only in the list text.
        QTest::newRow("30 jours FM") << "CHQ" << 30 << true << "CHQ / 30 jours" << "CHQ / 30 jours / FM";
        QTest::newRow("0 jour") << "ESP" << 0 << false << "ESP / 0 jour" << "ESP / 0 jour";
        QTest::newRow("1 jour") << "VIR" << 1 << false << "VIR / 1 jour" << "VIR / 1 jour";
        QTest::newRow("-1 jour") << "CHQ" << -1 << false << "CHQ / -1 jour" << "CHQ / -1 jour";
        QTest::newRow("-2 jours") << "CHQ" << -2 << true << "CHQ / -2 jours" << "CHQ / -2 jours / FM";
    }

    void libelleAff()
    {
        QFETCH(QString, code);
        QFETCH(int, delai);
        QFETCH(bool, finDeMois);
        QFETCH(QString, libelle);
        QFETCH(QString, dansLaListe);
        auto m = std::make_unique<TModeReglement>();
        m->Data.Code = code;
        m->Data.Delai = delai;
        m->Data.APartirDeFinDeMois = finDeMois;
        QCOMPARE(m->recupererLibelleAff(), libelle);
        ListeModeReglement().push_back(std::move(m));
        ListeElements<TModeReglement> elements;
        // This placeholder must be cleared by the fill; the -1 returned means that no mode is
        // marked as default.
        elements.push_back({QStringLiteral("ancien"), nullptr}); // cleared first
        QCOMPARE(RemplirListeModeReglement(elements), -1);
        QCOMPARE(elements.size(), size_t(1));
        QCOMPARE(elements[0].texte, dansLaListe);
        // objet points at the object owned by the global list, not at a copy.
        QCOMPARE(elements[0].objet, ListeModeReglement()[0].get());
    }

    void recherchesModes()
    {
        InitialiserListesParDefaut();
        // Ids 10 to 14 are given in list order, so id 12 is index 2 and id 14 is PRE at index 4.
        qint64 id = 10;
        for (auto &m : ListeModeReglement())
            m->Data.Id = id++;
        ListeModeReglement()[3]->Data.Defaut = true; // ESP too
        // With CHQ and ESP both marked, IndexModeReglementDefaut returns the first one (0), while
        // RemplirListeModeReglement returns the last one (3).
        QCOMPARE(IndexModeReglementDefaut(), 0);
        ListeElements<TModeReglement> elements;
        QCOMPARE(RemplirListeModeReglement(elements), 3); // the last one marked
        QCOMPARE(IndexModeReglement(12), 2);
        QCOMPARE(IndexModeReglement(99), -1);
        QCOMPARE(RecupererModeReglement(14), ListeModeReglement()[4].get());
        // Id 0 matches no mode and gives a null pointer.
        QVERIFY(!RecupererModeReglement(0));
    }

    void recherchesTVA()
    {
        InitialiserListesParDefaut();
        // Ids 21 to 25 are given in list order: Exo is 21 and Particulier is 25.
        qint64 id = 21;
        for (auto &t : ListeTVA())
            t->Data.Id = id++;
        QCOMPARE(TVAParId(23), ListeTVA()[2].get());
        QVERIFY(!TVAParId(7));
        QCOMPARE(IndexTVA(25), 4);
        QCOMPARE(IndexTVA(0), -1);
        // The rate lookup finds 5.5 at index 3; 19.6 is not among the defaults, so it gives -1.
        QCOMPARE(IndexTVAParTaux(5.5), 3);
        QCOMPARE(IndexTVAParTaux(19.6), -1);
        // IdTVAZero gives the id of the 0 % entry, which is Exo; once Exo is erased below, no zero
        // rate is left and it gives 0.
        QCOMPARE(IdTVAZero(), qint64(21));

        ListeTVA()[3]->Data.Defaut = true;
        ListeElements<TTVA> elements;
        // Normal and Réduit 5.5% are both marked, and the fill returns the last one, index 3. The
        // texts use the French locale with two decimals, followed by the code.
        QCOMPARE(RemplirListeTVA(elements), 3);
        QCOMPARE(elements.size(), size_t(5));
        QCOMPARE(elements[1].texte, QStringLiteral("20,00% - Normal"));
        QCOMPARE(elements[4].texte, QStringLiteral("2,10% - Particulier"));
        QCOMPARE(elements[4].objet, ListeTVA()[4].get());
        QCOMPARE(LibellesTVA(false), QStringList({"Exo", "Normal", "Reduit 10%", "Réduit 5.5%", "Particulier"}));
        // With true each code is bracketed and followed by its locale-formatted rate.
        QCOMPARE(LibellesTVA(true)[3], QStringLiteral("[Réduit 5.5%] 5,50%"));

        ListeTVA().erase(ListeTVA().begin());
        QCOMPARE(IdTVAZero(), qint64(0));
    }

    // Not subject to VAT, the 0 % rate is proposed even though another is marked.
    void indexTVADefaut()
    {
        MessagesDeTest m;
        InitialiserListesParDefaut();
        // Subject to VAT, the marked Normal at index 1 is chosen; not subject, the 0 % Exo at
        // index 0 is chosen.
        QCOMPARE(IndexTVADefaut(true), 1);
        QCOMPARE(IndexTVADefaut(false), 0);
        QCOMPARE(IndexTVADefaut(), 1); // subject to VAT until told otherwise
        // Once the source reports not subject, the call without an argument follows it.
        DefinirSourceAssujettiTVA([] { return false; });
        QVERIFY(!AssujettiTVA());
        QCOMPARE(IndexTVADefaut(), 0);

        // The 0 % entry is found wherever it sits, here at index 4; after pop_back removes it, the
        // result is -1 without any message box.
        std::swap(ListeTVA()[0], ListeTVA()[4]); // a 0 % rate further down
        QCOMPARE(IndexTVADefaut(false), 4);
        ListeTVA().pop_back();
        QCOMPARE(IndexTVADefaut(false), -1); // no box for this case
        QVERIFY(m->affichees().isEmpty());
    }

    void indexTVADefautSansDefaut()
    {
        MessagesDeTest m;
        InitialiserListesParDefaut();
        // Unmarking the only default makes the subject case fail with -1 and one error box titled
        // with the application name and the missing-setting tag; verifierConsommes checks that the
        // declared answer was used.
        ListeTVA()[1]->Data.Defaut = false;
        m->attendre(mrOk, QStringLiteral("Aucune TVA par défaut trouvée, vérifiez les informations de l'entreprise !"));
        QCOMPARE(IndexTVADefaut(true), -1);
        QCOMPARE(m->affichees().size(), 1);
        QCOMPARE(m->affichees()[0].titre, TitreApplication() + QStringLiteral(" [Paramétrage manquant]"));
        QCOMPARE(m->affichees()[0].icone, IconeMessage::Erreur);
        m.verifierConsommes();
    }

    void banqueParDefaut()
    {
        MessagesDeTest m;
        // On the empty list, asking without a warning returns -1 silently. BanqueDefaut(true)
        // shows one warning, titled Erreur but with the warning icon, and returns an empty bank
        // with Id 0.
        QCOMPARE(IndexBanqueDefaut(false), -1);
        QVERIFY(m->affichees().isEmpty());
        m->attendre(mrOk, QStringLiteral("Aucune banque trouvée, vérifiez les informations de l'entreprise !"));
        const TBanque vide = BanqueDefaut(true);
        QCOMPARE(vide.Id(), qint64(0));
        QVERIFY(vide.Data.Code.isEmpty());
        QCOMPARE(m->affichees().size(), 1);
        QCOMPARE(m->affichees()[0].titre, QStringLiteral("Erreur"));
        QCOMPARE(m->affichees()[0].icone, IconeMessage::Avertissement);

        ListeBanque().push_back(banque("A", false));
        ListeBanque().push_back(banque("B", false));
        // When no bank is marked the first is taken. With C and D both marked the first marked (2)
        // wins, unlike the list fills, which return the last marked.
        QCOMPARE(IndexBanqueDefaut(true), 0); // none marked: the first
        ListeBanque().push_back(banque("C", true));
        ListeBanque().push_back(banque("D", true));
        QCOMPARE(IndexBanqueDefaut(true), 2);
        // BanqueDefaut returns a copy: renaming it leaves the list entry unchanged, and no further
        // message is shown.
        TBanque copie = BanqueDefaut(true);
        QCOMPARE(copie.Data.Code, QStringLiteral("C"));
        copie.Data.Code = QStringLiteral("changé");
        QCOMPARE(ListeBanque()[2]->Data.Code, QStringLiteral("C"));
        QCOMPARE(m->affichees().size(), 1);
    }

    void postesComptables()
    {
        MessagesDeTest m;
        DossierDeTest d;
        QVERIFY(d.valide());
        InitialiserListesParDefaut();
        EnregistrerListesParDefaut();
        // Clearing the list after the save makes the lookups below read it back from the dossier.
        ListePosteComptable().clear();
        // Emptied lists are read again from the dossier by these lookups.
        QCOMPARE(PosteComptableDefaut(), QStringLiteral("706000"));
        ListePosteComptable().clear();
        // With no argument the emptied list gives -1; with true the result is 2, the entry for
        // 706000, marked in the defaults.
        QCOMPARE(IndexPosteComptableDefaut(), -1);
        QCOMPARE(IndexPosteComptableDefaut(true), 2);
        ListePosteComptable().clear();
        // The account must match in full: 704000 is found, while "704" is not.
        TPosteComptable *p = PosteComptableParCompte(QStringLiteral("704000"));
        QVERIFY(p);
        QCOMPARE(p->Data.Libelle, QStringLiteral("Bâtiment (travaux)"));
        QVERIFY(!PosteComptableParCompte(QStringLiteral("704")));

        // Index 2 is the reloaded 706000 post; without a marked default the lookup returns this
        // fixed text instead of an account.
        ListePosteComptable()[2]->Data.Defaut = false;
        QCOMPARE(PosteComptableDefaut(), QStringLiteral("Aucun compte comptable par défaut"));
        // Entries read "account-label".
        QCOMPARE(RecupererListePosteComptableVente(false)[0], QStringLiteral("701000-Vente de produits finis"));
        // With false the in-memory list is used, so deleting rows leaves four entries; with true
        // the dossier is read, leaving only 707000.
        DataMod().ExecuterDirect("delete from POSTE_COMPTABLE where PosteComptable <> '707000';");
        QCOMPARE(RecupererListePosteComptableVente(false).size(), 4);
        QCOMPARE(RecupererListePosteComptableVente(true), QStringList{QStringLiteral("707000-Négoce / Commerce")});
    }

    void verifierUtilisation()
    {
        MessagesDeTest m;
        DossierDeTest d;
        QVERIFY(d.valide());
        // A rate counts as in use when any article, invoice line or client references it: 5, 7 and
        // 9 are used, 8 is not.
        DataMod().ExecuterDirect("insert into Article (CodeArticle, REF_TVA) values ('A1', 5);");
        DataMod().ExecuterDirect("insert into LIGNE_FACTURE (REF_Article, REF_TVA) values (1, 7);");
        DataMod().ExecuterDirect("insert into Client (CodeClient, REF_TVA) values ('C1', 9);"); // a forced rate
        QVERIFY(!VerifierUtilisationTVA(0));
        QVERIFY(VerifierUtilisationTVA(5));
        QVERIFY(VerifierUtilisationTVA(7));
        QVERIFY(!VerifierUtilisationTVA(8));
        QVERIFY(VerifierUtilisationTVA(9));

        // For modes the client, due-date and invoice tables are checked: 2, 3 and 4 are used, 5 is
        // not.
        DataMod().ExecuterDirect("insert into Client (CodeClient, REF_ModeReglement) values ('C1', 2);");
        DataMod().ExecuterDirect("insert into ECHEANCE (REF_ModeReglement) values (3);");
        DataMod().ExecuterDirect("insert into Facture (Numero, REF_ModeReglement) values ('F1', 4);");
        QVERIFY(!VerifierUtilisationModeReglement(0));
        QVERIFY(VerifierUtilisationModeReglement(2));
        QVERIFY(VerifierUtilisationModeReglement(3));
        QVERIFY(VerifierUtilisationModeReglement(4));
        QVERIFY(!VerifierUtilisationModeReglement(5));
        DataMod().ExecuterDirect("update Client set REF_ModeReglement = 0;");
        // Even once a client row references 0, id 0 is reported as unused.
        QVERIFY(!VerifierUtilisationModeReglement(0)); // 0 is never "in use"
    }
};

// The tests need no widgets, so they run under a non-GUI application; the moc include is needed
// because the Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TstListesReference)
#include "tst_listesreference.moc"
