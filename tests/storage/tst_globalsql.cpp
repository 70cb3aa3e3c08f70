/*
 * Tests the SQL building helpers. It covers parameterised insert and update statements with their
 * inline form, WHERE assembly from a list of conditions, and filter expressions built from bit
 * masks. It also covers the storage form of each value helper as read back by the sqlite3 tool,
 * and the line-end rules of multi-line text. One test dossier is shared by every slot: it is
 * opened in initTestCase under a French default locale and dropped in cleanupTestCase.
 */
#include "Fixtures.h"

#include "storage/DataMod.h"
#include "storage/GlobalSQL.h"

#include <QLocale>
#include <QTest>

class TstGlobalSQL : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The French locale writes decimals with a comma. Results such as '5.5' and '19.6'
        // therefore show that the helpers do not format numbers by locale.
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        m_dossier = std::make_unique<DossierDeTest>();
        QVERIFY(m_dossier->valide());
    }
    void cleanupTestCase() { m_dossier.reset(); }

    void constructeurs()
    {
        arrayAssoc l;
        AjouterAssoc(l, QStringLiteral("Code"), SQLTexte(QStringLiteral("l'été")));
        AjouterAssoc(l, QStringLiteral("Taux"), SQLMonnaie(5.5));
        // Values become ? placeholders. enClair inlines them, doubling the quote inside the text
        // and writing the number with a point.
        const ClauseSQL ins = RequeteInsert(QStringLiteral("TVA"), l);
        QCOMPARE(ins.texte, QStringLiteral("Insert Into TVA (Code,Taux) values (?,?);"));
        QCOMPARE(ins.enClair(), QStringLiteral("Insert Into TVA (Code,Taux) values ('l''été',5.5);"));
        // The update joins its assignments with ' , ' and appends the given clause after 'where'.
        const ClauseSQL maj = RequeteUpdate(QStringLiteral("TVA"), l, ClauseSQL("Id = 4"));
        QCOMPARE(maj.enClair(), QStringLiteral("Update TVA set Code = 'l''été' , Taux = 5.5 where Id = 4"));

        Conditions c;
        AjouterCondition(c, ClauseSQL("REF_Client = 3"));
        // An empty condition is skipped. The others are joined with AND inside one pair of
        // parentheses.
        AjouterCondition(c, ClauseSQL());
        AjouterCondition(c, ClauseSQL("Etat > 1"));
        QCOMPARE(ConstruireWhere(c).texte, QStringLiteral(" WHERE ( REF_Client = 3 AND  Etat > 1 )"));
        // A condition that starts with OR is appended as it stands, with no AND before it.
        AjouterCondition(c, ClauseSQL(" OR Etat = 8"));
        QCOMPARE(ConstruireWhere(c).texte, QStringLiteral(" WHERE ( REF_Client = 3 AND  Etat > 1  OR Etat = 8 )"));
        // An empty list gives no WHERE at all.
        QVERIFY(ConstruireWhere({}).isEmpty());
    }

    void filtres_data()
    {
        QTest::addColumn<QString>("genre");
        QTest::addColumn<int>("masque");
        QTest::addColumn<QString>("attendu");
        // Mask 30 is bits 16, 8, 4 and 2. Each set bit gives one test, listed from the highest bit
        // down and joined by OR.
        QTest::newRow("types 30") << "facture" << 30
                                  << "(TypeFacture = 16 OR TypeFacture = 8 OR TypeFacture = 4 OR TypeFacture = 2)";
        // A zero mask gives an empty filter.
        QTest::newRow("types 0") << "facture" << 0 << "";
        QTest::newRow("types 24") << "facture" << 24 << "(TypeFacture = 16 OR TypeFacture = 8)";
        // Mask 33 is bits 32 and 1, each giving an Etat test.
        QTest::newRow("états 33") << "etat" << 33 << "(Etat = 32 OR Etat = 1)";
        QTest::newRow("échéances 6") << "echeance" << 6 << "(ECHEANCE.TypeEcheance = 4 OR ECHEANCE.TypeEcheance = 2)";
        // For due dates, bit 32 adds a test for settled payments and the remaining bits give the
        // types: 36 is 32 plus 4.
        QTest::newRow("échéances réglées 36") << "echeance" << 36
            << "((ECHEANCE.EcheanceReglee = 'true') AND (ECHEANCE.TypeEcheance = 4))";
        // A negative mask asks for unsettled payments with the type bits of its absolute value: -6
        // gives types 4 and 2.
        QTest::newRow("échéances non réglées -6") << "echeance" << -6
            << "((ECHEANCE.EcheanceReglee = 'false') AND (ECHEANCE.TypeEcheance = 4 OR ECHEANCE.TypeEcheance = 2))";
        // 32 alone gives only the settled test, with no type part.
        QTest::newRow("réglées seulement 32") << "echeance" << 32 << "(ECHEANCE.EcheanceReglee = 'true')";
    }

    void filtres()
    {
        QFETCH(QString, genre);
        QFETCH(int, masque);
        QFETCH(QString, attendu);
        const QString obtenu = genre == QLatin1String("facture") ? TDataMod::RecupererFiltreFactureType(masque)
            : genre == QLatin1String("etat")                      ? TDataMod::RecupererFiltreFactureEtat(masque)
                                                                   : TDataMod::RecupererFiltreEcheanceType(masque);
        QCOMPARE(obtenu, attendu);
    }

    // What reaches the file is what the literal statements stored: same texts, same storage classes.
    void formesStockees_data()
    {
        QTest::addColumn<QString>("colonne");
        QTest::addColumn<QVariant>("valeur");
        QTest::addColumn<QString>("typeAttendu");
        QTest::addColumn<QString>("texteAttendu");
        // Money is stored as a real with its shortest text. 0.1 plus 0.2 through Currency reads
        // 0.3, 19.60004 rounds to 19.6, and a whole amount still shows as the real 20.0.
        QTest::newRow("monnaie 1234.5") << "Taux" << SQLMonnaie(Currency::fromDouble(1234.5)) << "real" << "1234.5";
        QTest::newRow("0.1 + 0.2") << "Taux" << SQLMonnaie(Currency::fromDouble(0.1) + Currency::fromDouble(0.2)) << "real" << "0.3";
        QTest::newRow("taux arrondi") << "Taux" << SQLMonnaie(19.60004) << "real" << "19.6";
        QTest::newRow("entier en monnaie") << "Taux" << SQLMonnaie(Currency::fromUnits(20)) << "real" << "20.0";
        // Booleans and dates are stored as text, not as numbers.
        QTest::newRow("booléen") << "Defaut" << SQLBooleen(true) << "text" << "true";
        QTest::newRow("date") << "SuffixeArticle" << SQLDate(TDateTime::fromDate(QDate(2026, 3, 5))) << "text" << "2026-03-05";
        // An empty TDateTime still stores a date text, not an empty string.
        QTest::newRow("date zéro") << "SuffixeArticle" << SQLDate(TDateTime()) << "text" << "1899-12-30";
        QTest::newRow("texte vide") << "Code" << SQLTexte(QString()) << "text" << "";
        QTest::newRow("entier") << "Ordre" << SQLEntier(-3) << "integer" << "-3";
    }

    void formesStockees()
    {
        QFETCH(QString, colonne);
        QFETCH(QVariant, valeur);
        QFETCH(QString, typeAttendu);
        QFETCH(QString, texteAttendu);
        MessagesDeTest m;
        // The dossier is shared, so the table is emptied first and the read below sees exactly one
        // row.
        DataMod().ExecuterDirect("delete from TVA;");
        arrayAssoc l;
        AjouterAssoc(l, colonne, valeur);
        DataMod().ExecuterDirect(RequeteInsert(QStringLiteral("TVA"), l));
        // typeof gives SQLite's storage class beside the value, joined by '|' to the value.
        const QString sortie = Sqlite3(m_dossier->chemin(), QStringLiteral("select typeof(%1) || '|' || %1 from TVA;").arg(colonne));
        QCOMPARE(sortie, typeAttendu + QLatin1Char('|') + texteAttendu);
    }

    void texteMultiligne_data()
    {
        QTest::addColumn<QString>("entree");
        QTest::addColumn<QString>("stocke");
        // Each bare LF or CR becomes CR LF, an existing CR LF is kept, and a final CR LF is added
        // when missing.
        QTest::newRow("LF") << "a'b\nc" << "a'b\r\nc\r\n";
        QTest::newRow("CR") << "a\rb" << "a\r\nb\r\n";
        QTest::newRow("CRLF final") << "a\r\nb\r\n" << "a\r\nb\r\n";
        QTest::newRow("une ligne") << "l'un" << "l'un\r\n";
        // Empty text stays empty: no line end is added.
        QTest::newRow("vide") << "" << "";
        QTest::newRow("ligne vide au milieu") << "a\n\nb" << "a\r\n\r\nb\r\n";
    }

    void texteMultiligne()
    {
        QFETCH(QString, entree);
        QFETCH(QString, stocke);
        QCOMPARE(SQLTexteMultiligne(entree).toString(), stocke);
    }

private:
    // Shared by all slots, it keeps the dossier open in the data module for the whole run.
    std::unique_ptr<DossierDeTest> m_dossier;
};

QTEST_GUILESS_MAIN(TstGlobalSQL)
#include "tst_globalsql.moc"
