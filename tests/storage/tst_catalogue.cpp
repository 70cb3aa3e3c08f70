/*
 * Checks the data module's catalogue and lookup queries against a fresh test dossier. It covers
 * unit and family lists with their cache, client account prefixes, payment numbering, remittance
 * slips, rewrites of sales accounts and VAT, and the client filter condition. Each slot builds its
 * own message catcher and dossier, writes rows with raw SQL, then reads them back through the
 * module or through the sqlite3 tool.
 */
#include "Fixtures.h"

#include "storage/DataMod.h"

#include <QTest>

class TstCatalogue : public QObject
{
    Q_OBJECT

private slots:
    void unitesEtFamilles()
    {
        MessagesDeTest m;
        DossierDeTest d;
        QVERIFY(d.valide());
        TDataMod &dm = DataMod();
        dm.ExecuterDirect("insert into Article (CodeArticle, Unite, Famille) values ('A1', 'kg', 'Bois'), ('A2', 'KG', ''), ('A3', 'Sac', 'Bois');");
        // The stored units come first, distinct and in binary order, so upper-case 'KG' and 'Sac'
        // sort before 'kg'. The built-in units follow in their own fixed order.
        QCOMPARE(dm.RecupererListeUnite(),
                 QStringList({"KG", "Sac", "kg", "Heure", "Litre", "Mètre", "M²", "Pièce"}));
        // Families keep the empty family once and drop the duplicate 'Bois'.
        QCOMPARE(dm.RecupererListeFamilleArticle(), QStringList({"", "Bois"}));

        // The cache answers until a refresh is asked.
        dm.ExecuterDirect("insert into Article (CodeArticle, Famille) values ('A4', 'Alu');");
        // Without the refresh flag the two families read earlier are returned again, so the new
        // 'Alu' is absent until the call with true.
        QCOMPARE(dm.RecupererListeFamilleArticle().size(), 2);
        QCOMPARE(dm.RecupererListeFamilleArticle(true), QStringList({"", "Alu", "Bois"}));

        // The rename also updates the cached FamilleArticle list. The apostrophe in the new name
        // checks that the value reaches the statement intact.
        dm.RenommerFamilleArticle(QStringLiteral("Bois"), QStringLiteral("Chêne d'ici"));
        QCOMPARE(dm.FamilleArticle, QStringList({"", "Alu", "Chêne d'ici"}));
    }

    void postesComptablesClients()
    {
        MessagesDeTest m;
        DossierDeTest d;
        QVERIFY(d.valide());
        TDataMod &dm = DataMod();
        dm.ExecuterDirect("insert into Client (CodeClient, CompteComptable) values "
                          "('C1','411DUPONT'), ('C2','411DUPUIS'), ('C3','411MARTIN'), ('C4','411DUPONT');");
        // The result is the size of the largest group of accounts sharing a prefix of the given
        // length. With 0 the whole account is compared: only C1 and C4 share '411DUPONT', giving
        // 2. At 6, three accounts start '411DUP'. At 3, all four start '411'.
        QCOMPARE(dm.NbrClientPosteComptableIdentique(0), 2);
        QCOMPARE(dm.NbrClientPosteComptableIdentique(6), 3);
        QCOMPARE(dm.NbrClientPosteComptableIdentique(3), 4);
        // Every client account is cut to 6 characters in the table itself, even when this leaves
        // duplicates, as the sqlite3 read-back shows.
        dm.LongueurMaxPosteClient(6);
        QCOMPARE(Sqlite3(d.chemin(), QStringLiteral("select group_concat(CompteComptable, ',') from Client;")),
                 QStringLiteral("411DUP,411DUP,411MAR,411DUP"));
    }

    void divers()
    {
        MessagesDeTest m;
        DossierDeTest d;
        QVERIFY(d.valide());
        TDataMod &dm = DataMod();
        // With no ECHEANCE row the next number is 1. After rows 4 and 2 it is the highest plus
        // one, 5, not the row count plus one.
        QCOMPARE(dm.RecupererNouveauNumReglementMultiple(), 1);
        dm.ExecuterDirect("insert into ECHEANCE (ReglementMultiple) values (4), (2);");
        QCOMPARE(dm.RecupererNouveauNumReglementMultiple(), 5);

        // Before any slip exists, the number is an empty string.
        QCOMPARE(dm.RecupererNumBordereau(1), QString());
        dm.ExecuterDirect("insert into BORDEREAU (Numero, TypeRemise, RIB, Banque, AfficherBanque) values "
                          "('12', 1, 'R''1', 'B1', 'true'), ('P3', 2, 'R2', 'B1', 'true');");
        QCOMPARE(dm.RecupererNumBordereau(1), QStringLiteral("12"));
        // -1 finds the slip whose TypeRemise is 2.
        QCOMPARE(dm.RecupererNumBordereau(-1), QStringLiteral("P3"));
        // Only the slip whose bank and RIB both match is unticked. The RIB holds a quote, so a
        // match shows the value is passed intact.
        dm.DeCocheBanqueBordereau(QStringLiteral("B1"), QStringLiteral("R'1"));
        QCOMPARE(Sqlite3(d.chemin(), QStringLiteral("select group_concat(AfficherBanque, ',') from BORDEREAU;")),
                 QStringLiteral("false,true"));

        dm.ExecuterDirect("insert into Article (CodeArticle, CompteComptable, REF_TVA) values ('A', '706000', 2);");
        QVERIFY(dm.VerifierUtilisationPosteComptableVente(QStringLiteral("706000")));
        // A value shaped like an SQL injection must match nothing, so the account has to be bound
        // rather than spliced into the query.
        QVERIFY(!dm.VerifierUtilisationPosteComptableVente(QStringLiteral("' or 1=1 --")));
        dm.ModificationCompteComptable(QStringLiteral("706000"), QStringLiteral("707000"));
        // VAT reference 2 becomes 5 on every Article using it, as the read-back of the single row
        // shows.
        dm.ModificationTVA(2, 5);
        QCOMPARE(Sqlite3(d.chemin(), QStringLiteral("select CompteComptable, REF_TVA from Article;")), QStringLiteral("707000|5"));

        // With IdFiltreClient at 0 there is no condition. Set to 12, the given column is compared
        // with that id.
        QVERIFY(dm.ConditionFiltreClient().isEmpty());
        dm.IdFiltreClient = 12;
        QCOMPARE(dm.ConditionFiltreClient(QStringLiteral("ECHEANCE.REF_Client")).texte, QStringLiteral("ECHEANCE.REF_Client = 12"));
        // The filter lives on the shared data module, so it is reset to keep it out of later
        // tests.
        dm.IdFiltreClient = 0;
    }
};

QTEST_GUILESS_MAIN(TstCatalogue)
#include "tst_catalogue.moc"
