// The dossier schema: the version-33 creation script, the upgrade steps up to the
// current version, and what an upgrade keeps, records and reports.
#include "Fixtures.h"

#include "common/DateTime.h"
#include "storage/DataMod.h"
#include "storage/ErreurSQL.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The fixed text of the upgrade failure warning. etapeEnEchec expects the shown message to start
// with it.
const QString MessageEchec =
    QStringLiteral("Une erreur est survenue durant la mise à jour de la base. Veuillez contacter votre administrateur.");

// One column of the expected schema, as PRAGMA table_info gives it.
struct Colonne
{
    QString nom, type, nonNul, cle, defaut;
    int etape = 33; // the upgrade step that brings the column, 33 for the creation script
    // The form without the default, used at intermediate steps.
    QString sansDefaut() const { return QStringList{nom, type, nonNul, cle}.join('|'); }
    QString complete() const { return sansDefaut() + '|' + defaut; }
};

// Tables in file order, columns in physical order.
using Schema = QList<std::pair<QString, QList<Colonne>>>;

const Schema &schemaAttendu()
{
    // Read once from the file beside the sources. Each line is
    // table|position|name|type|notnull|pk|default|step, and '#' lines are skipped. A missing file
    // or a line without 8 fields stops the run.
    static const Schema schema = [] {
        Schema s;
        QFile f(QStringLiteral(QUILLET_SOURCE_DIR "/tests/storage/data/schema_v88.txt"));
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
            qFatal("schema_v88.txt is missing");
        const QStringList lignes = QString::fromUtf8(f.readAll()).split('\n');
        for (const QString &ligne : lignes) {
            if (ligne.isEmpty() || ligne.startsWith('#'))
                continue;
            const QStringList c = ligne.split('|');
            if (c.size() != 8)
                qFatal("schema_v88.txt: bad line %s", qPrintable(ligne));
            // A new table entry starts whenever the first field changes, so the lines of one table
            // must be contiguous.
            if (s.isEmpty() || s.last().first != c[0])
                s.append({c[0], {}});
            // Positions must count 0, 1, 2 and so on within each table, so the columns are stored
            // in physical order.
            if (c[1].toInt() != s.last().second.size())
                qFatal("schema_v88.txt: position out of order at %s", qPrintable(ligne));
            // An empty step field means the column comes from the creation script, step 33.
            s.last().second.append(Colonne{c[2], c[3], c[4], c[5], c[6], c[7].isEmpty() ? 33 : c[7].toInt()});
        }
        return s;
    }();
    return schema;
}

QStringList colonnesReelles(const QString &table, bool avecDefaut)
{
    QStringList r;
    QSqlQuery q = DataMod().OuvrirRequete(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table));
    while (q.next()) {
        QStringList c{q.value(1).toString(), q.value(2).toString(), q.value(3).toString(), q.value(5).toString()};
        if (avecDefaut)
            c << q.value(4).toString();
        r << c.join('|');
    }
    return r;
}

// The program's own table beside the dossier's schema (the e-invoicing settings), made
// at every open and left out of the schema's comparisons.
const QString TableDuProgramme = QStringLiteral("FACTURX");

QStringList tablesReelles()
{
    QStringList r;
    QSqlQuery q = DataMod().OuvrirRequete(
        "select name from sqlite_master where type = 'table' and name not in ('sqlite_sequence', 'FACTURX') order by name;");
    while (q.next())
        r << q.value(0).toString();
    return r;
}

// Differences between the open dossier and the expected schema as it stands after
// step `etape`; empty when they agree. Defaults are compared only at the current version.
QString ecartsSchema(int etape)
{
    const bool complet = etape == TDataMod::VersionCourante;
    QStringList attendues, ecarts;
    for (const auto &[table, colonnes] : schemaAttendu()) {
        QStringList cols;
        // Only columns brought by step etape or earlier are expected.
        for (const Colonne &c : colonnes)
            if (c.etape <= etape)
                cols << (complet ? c.complete() : c.sansDefaut());
        // A table with no column yet at this step must not exist either.
        if (cols.isEmpty())
            continue;
        attendues << table;
        const QStringList reelles = colonnesReelles(table, complet);
        if (reelles != cols)
            ecarts << QStringLiteral("%1:\n  expected %2\n  actual   %3").arg(table, cols.join(", "), reelles.join(", "));
    }
    // The expected names are sorted to match the query, which orders by name.
    attendues.sort();
    const QStringList reelles = tablesReelles();
    if (reelles != attendues)
        ecarts << QStringLiteral("tables: expected %1, actual %2").arg(attendues.join(", "), reelles.join(", "));
    return ecarts.join('\n');
}

// Everything the schema is made of, to see that a run changed nothing.
QStringList structure()
{
    QStringList r;
    // Type, name and SQL text of every schema object, so any object created, dropped or altered
    // changes the list.
    QSqlQuery q = DataMod().OuvrirRequete("select type, name, sql from sqlite_master order by name;");
    while (q.next())
        r << q.value(0).toString() + ' ' + q.value(1).toString() + ' ' + q.value(2).toString();
    return r;
}

int versionEnregistree()
{
    return DataMod().ValeurUnique("select VERSION_BASE from VERSION_DB;").toInt();
}

QVariant valeur(const QString &table, qint64 id, const QString &colonne)
{
    // Table and column are spliced in as quoted identifiers, while the id is bound.
    return DataMod().ValeurUnique(
        ClauseSQL(QStringLiteral("select \"%1\" from \"%2\" where Id = ?;").arg(colonne, table), {id}));
}

// Leaves the data module disconnected when the test ends, before its folder goes.
struct Deconnexion
{
    ~Deconnexion() { DataMod().Deconnecter(); }
};

// A dossier file just made by the creation script, left open in the data module.
QString dossierV33(const QTemporaryDir &dir, const QString &nom = QStringLiteral("Dossier.qzm"))
{
    const QString chemin = dir.filePath(nom);
    // An empty path tells the caller that the creation failed.
    if (!DataMod().CreerBaseDossier(chemin))
        return {};
    return chemin;
}

void monterJusqua(int version)
{
    // Runs each step from the one after the recorded version up to version. It stops at the first
    // failure, so the caller sees how far the dossier got.
    for (int s = DataMod().LireVersionBase() + 1; s <= version; ++s)
        if (!DataMod().MiseAJourExecute(s))
            return;
}

QStringList etapesDeSchema(int de, int a)
{
    QStringList r;
    // Names schema steps the way EtapesExecutees lists them, for example S34 to S36 for 34 and 36.
    for (int s = de; s <= a; ++s)
        r << QStringLiteral("S%1").arg(s);
    return r;
}

// Rows written at version 33 into the tables the upgrade alters or rebuilds, and what
// each value must read after the upgrade. An invalid `inseree` is a value the upgrade
// itself sets; rebuilt tables are filled in every column with distinct values so that
// a copy into the wrong column shows.
struct ValeurSuivie
{
    const char *table;
    qint64 id;
    const char *colonne;
    QVariant inseree;
    QVariant attendue;
};

// The CR LF inside this label checks that line ends survive the rebuild of LIGNE_FACTURE byte for
// byte.
const QString LibelleLigne = QStringLiteral("Vis d'ancrage\r\n6 mm");

QList<ValeurSuivie> valeursSuivies()
{
    // pareil expects the inserted value back unchanged. pose inserts nothing and expects what the
    // upgrade itself writes, a null QVariant meaning NULL.
    auto pareil = [](const char *t, qint64 id, const char *c, const QVariant &v) { return ValeurSuivie{t, id, c, v, v}; };
    auto pose = [](const char *t, qint64 id, const char *c, const QVariant &v) { return ValeurSuivie{t, id, c, {}, v}; };
    return {
        pareil("ENTREPRISE", 1, "RaisonSociale", QStringLiteral("L'Atelier du Bois")),
        pareil("ENTREPRISE", 1, "MontantCapital", 7500.5),
        pareil("ENTREPRISE", 1, "AcompteDefaut", 30.0),
        pareil("ENTREPRISE", 1, "MentionBasseFacture", QStringLiteral("Pénalités : 3 fois le taux légal.\r\nEscompte : néant.")),
        pareil("ENTREPRISE", 1, "RepertoireFactures", QStringLiteral("C:\\Factures")),

        pareil("CLIENT", 5, "CodeClient", QStringLiteral("C0005")),
        pareil("CLIENT", 5, "Nom", QStringLiteral("Société L'Épi")),
        pareil("CLIENT", 5, "TauxRemise", 2.5),
        pareil("CLIENT", 5, "REF_ModeReglement", 1),
        pareil("CLIENT", 5, "NomBanque", QStringLiteral("Crédit Mutuel")),

        pareil("FACTURE", 4, "REF_client", 5),
        pareil("FACTURE", 4, "Numero", QStringLiteral("F2011-0004")),
        pareil("FACTURE", 4, "DateEmission", QStringLiteral("2011-04-02")),
        pareil("FACTURE", 4, "TotalHT", 1250.75),
        pareil("FACTURE", 4, "OccurenceSupprime", QStringLiteral("1;3")),

        pareil("ARTICLE", 3, "CodeArticle", QStringLiteral("VIS6")),
        pareil("ARTICLE", 3, "Famille", QStringLiteral("Quincaillerie")),
        pareil("ARTICLE", 3, "Libelle", QStringLiteral("Vis d'ancrage 6 mm")),
        pareil("ARTICLE", 3, "PrixHT", 0.35),
        pareil("ARTICLE", 3, "Unite", QStringLiteral("pièce")),
        pareil("ARTICLE", 3, "CompteComptable", QStringLiteral("701000")),
        pareil("ARTICLE", 3, "Description", QStringLiteral("Acier zingué\r\nBoîte de 100")),
        pareil("ARTICLE", 3, "REF_TVA", 2),
        pareil("ARTICLE", 3, "PrixAchat", 0.12),
        pose("ARTICLE", 3, "EcoTaxe", 0),
        pose("ARTICLE", 3, "PrixTTC", QVariant()),

        pareil("LIGNE_FACTURE", 7, "REF_Article", 3),
        pareil("LIGNE_FACTURE", 7, "TypeLigne", 1),
        pareil("LIGNE_FACTURE", 7, "CodeArticle", QStringLiteral("VIS6")),
        pareil("LIGNE_FACTURE", 7, "Libelle", LibelleLigne),
        pareil("LIGNE_FACTURE", 7, "Famille", QStringLiteral("Quincaillerie")),
        pareil("LIGNE_FACTURE", 7, "Quantite", 2.5),
        pareil("LIGNE_FACTURE", 7, "Remise", 10.0),
        pareil("LIGNE_FACTURE", 7, "PrixHT", 0.35),
        pareil("LIGNE_FACTURE", 7, "TauxTVA", 19.6),
        pareil("LIGNE_FACTURE", 7, "Unite", QStringLiteral("pièce")),
        pareil("LIGNE_FACTURE", 7, "EcoPart", 0.01),
        pareil("LIGNE_FACTURE", 7, "Description", QStringLiteral("Acier; zingué\r\nBoîte de 100\r\n")),
        pareil("LIGNE_FACTURE", 7, "REF_Facture", 4),
        pareil("LIGNE_FACTURE", 7, "Ordre", 6),
        pareil("LIGNE_FACTURE", 7, "REF_Groupe", 9),
        pareil("LIGNE_FACTURE", 7, "REF_TVA", 2),
        pareil("LIGNE_FACTURE", 7, "PrixAchat", 0.12),
        pose("LIGNE_FACTURE", 7, "PrixUnitaireTTC", QVariant()),
        pose("LIGNE_FACTURE", 7, "EcoTaxe", 0),

        // Reminder levels 1 to 3 move up one; level 0 stays 0.
        ValeurSuivie{"ECHEANCE", 1, "NiveauRelance", 0, 0},
        ValeurSuivie{"ECHEANCE", 2, "NiveauRelance", 1, 2},
        ValeurSuivie{"ECHEANCE", 3, "NiveauRelance", 3, 4},
        pareil("ECHEANCE", 1, "Montant", 416.92),
        pareil("ECHEANCE", 1, "ClientNom", QStringLiteral("Société L'Épi")),
        pareil("ECHEANCE", 1, "DateRelance", QStringLiteral("2011-05-10")),
        pareil("ECHEANCE", 1, "VerrouCompta", QStringLiteral("false")),
        pose("ECHEANCE", 1, "REF_Bordereau", 0),
        pose("ECHEANCE", 3, "REF_Bordereau", 0),

        pareil("MODELE", 2, "TypeModele", 1),
        pareil("MODELE", 2, "Libelle", QStringLiteral("Facture standard")),
        pareil("MODELE", 2, "Couleurs", QStringLiteral("$00FF8000")),
        pareil("MODELE", 2, "ColonnesNonAffichees", QStringLiteral("3,5")),
        pareil("MODELE", 2, "PdfAnnexe", QStringLiteral("cgv.pdf")),
        pose("MODELE", 2, "TypeDocument", 1),
        pose("MODELE", 2, "LibelleSignature", QStringLiteral("Bon pour accord")),
        pose("MODELE", 2, "DevisDefaut", QVariant()),

        pareil("MODE_REGLEMENT", 1, "Code", QStringLiteral("CHQ")),
        pareil("MODE_REGLEMENT", 1, "Libelle", QStringLiteral("Chèque")),
        pareil("MODE_REGLEMENT", 1, "Delai", 30),
        pareil("TVA", 2, "Code", QStringLiteral("Normal")),
        pareil("TVA", 2, "Taux", 19.6),
        pareil("POSTE_COMPTABLE", 3, "PosteComptable", QStringLiteral("706000")),
        pareil("EVENEMENT", 1, "Piece", QStringLiteral("F2011-0004")),
        pareil("EVENEMENT", 1, "REF_Facture", 4),
    };
}

// Rows each table holds once the tracked values are in.
const QList<std::pair<QString, int>> LignesSuivies = {
    {"ENTREPRISE", 1}, {"CLIENT", 1}, {"FACTURE", 1}, {"ARTICLE", 1}, {"LIGNE_FACTURE", 1}, {"ECHEANCE", 3},
    {"MODELE", 1}, {"MODE_REGLEMENT", 1}, {"TVA", 1}, {"POSTE_COMPTABLE", 1}, {"EVENEMENT", 1},
};

// Listed in name order to match indexes(), which sorts the same way.
const QStringList IndexAttendus{"IDX_ECHEANCE_REF_Client",        "IDX_ECHEANCE_REF_Devis",        "IDX_ECHEANCE_REF_Facture",
                                 "IDX_ECHEANCE_REF_FactureAcompte", "IDX_FACTURE_Numero",            "IDX_FACTURE_REF_Client",
                                 "IDX_FACTURE_REF_FactureOrigine",  "IDX_LIGNE_FACTURE_REF_Facture"};

QStringList indexes()
{
    QStringList noms;
    QSqlQuery q = DataMod().OuvrirRequete("select name from sqlite_master where type = 'index' order by name;");
    while (q.next())
        noms << q.value(0).toString();
    return noms;
}

void insererValeursSuivies()
{
    // Values are grouped by table and Id, so each tracked row is written by a single insert.
    QMap<std::pair<QString, qint64>, QList<const ValeurSuivie *>> parLigne;
    const QList<ValeurSuivie> valeurs = valeursSuivies();
    for (const ValeurSuivie &v : valeurs)
        if (v.inseree.isValid())
            parLigne[{QString::fromLatin1(v.table), v.id}] << &v;
    for (auto it = parLigne.cbegin(); it != parLigne.cend(); ++it) {
        // Id is always named, so each row gets the id the checks later read back.
        QStringList colonnes{QStringLiteral("Id")}, marques{QStringLiteral("?")};
        QVariantList liees{it.key().second};
        for (const ValeurSuivie *v : it.value()) {
            colonnes << QString::fromLatin1(v->colonne);
            marques << QStringLiteral("?");
            liees << v->inseree;
        }
        // Table and column names are spliced in as text, while every value is bound.
        DataMod().ExecuterDirect(ClauseSQL(QStringLiteral("insert into \"%1\" (%2) values (%3);")
                                               .arg(it.key().first, colonnes.join(", "), marques.join(", ")),
                                           liees));
    }
}

QString hexUtf8(const QString &texte)
{
    // The upper-case hex of the UTF-8 bytes, the form SQLite's hex() gives for text. It lets the
    // stored bytes be compared exactly.
    return QString::fromLatin1(texte.toUtf8().toHex().toUpper());
}

} // namespace

class TestSchema : public QObject
{
    Q_OBJECT

private:
    // Lives for the whole run and holds the old dossier that every later check reopens.
    QTemporaryDir m_dir;
    std::unique_ptr<DossierDeTest> m_neuf; // a new dossier at the current version
    QStringList m_etapesCreation;          // steps its upgrade ran
    QString m_ancien;                      // a version-33 dossier with data, upgraded

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        MessagesDeTest boites;
        m_neuf = std::make_unique<DossierDeTest>();
        QVERIFY(m_neuf->valide());
        // The steps recorded while the fresh test dossier was created and upgraded, compared later
        // in creationParcourtToutesLesEtapes.
        m_etapesCreation = DataMod().EtapesExecutees();
        // Left disconnected, so each slot connects to the dossier it needs.
        DataMod().Deconnecter();

        // Only the schema's own changes are checked here; the company corrections of
        // the data steps have their own tests.
        DataMod().DefinirEtapesEntreprise(nullptr);
        m_ancien = dossierV33(m_dir, QStringLiteral("Ancien.qzm"));
        QVERIFY(!m_ancien.isEmpty());
        // The tracked values are written while the file is still at version 33, so each later
        // check reads what the upgrade made of them.
        insererValeursSuivies();
        // As in every upgrade call here, VersionBase is first loaded from the file, and the test
        // checks it is 33.
        DataMod().VersionBase = DataMod().LireVersionBase();
        QCOMPARE(DataMod().VersionBase, 33);
        QVERIFY(DataMod().MiseAJourBase(false));
        DataMod().Deconnecter();
    }

    void cleanupTestCase()
    {
        m_neuf.reset();
    }

    // A new dossier, created then upgraded, has exactly the current schema.
    void schemaActuel_data()
    {
        QTest::addColumn<QString>("table");
        // One row per expected table, so a failure names the table.
        for (const auto &t : schemaAttendu())
            QTest::newRow(qPrintable(t.first)) << t.first;
    }
    void schemaActuel()
    {
        QFETCH(QString, table);
        // Deconnexion closes the dossier when the slot ends, also when a failed check returns
        // early.
        Deconnexion fin;
        QVERIFY(DataMod().Connecter(m_neuf->chemin()));
        QStringList attendues;
        for (const auto &[nom, colonnes] : schemaAttendu())
            if (nom == table)
                for (const Colonne &c : colonnes)
                    attendues << c.complete();
        // Name, type, not-null, key and default of every column, in physical order.
        QCOMPARE(colonnesReelles(table, true), attendues);
    }

    void schemaActuelSansAutreObjet()
    {
        Deconnexion fin;
        QVERIFY(DataMod().Connecter(m_neuf->chemin()));
        QCOMPARE(ecartsSchema(TDataMod::VersionCourante), QString());
        // Only the indexes of the document links, and only the three lists numbered by AUTOINCREMENT.
        QCOMPARE(indexes(), IndexAttendus);
        QStringList auto_;
        QSqlQuery q = DataMod().OuvrirRequete(
            "select name from sqlite_master where type = 'table' and upper(sql) like '%AUTOINCREMENT%' order by name;");
        while (q.next())
            auto_ << q.value(0).toString();
        QCOMPARE(auto_, (QStringList{"MODE_REGLEMENT", "POSTE_COMPTABLE", "TVA"}));
        // VERSION_DB holds a single row, and it reads 88.
        QCOMPARE(DataMod().ValeurUnique("select count(*) from VERSION_DB;").toInt(), 1);
        QCOMPARE(versionEnregistree(), 88);
        // Beside them, the program's own table of settings: one value per key.
        QCOMPARE(colonnesReelles(TableDuProgramme, false), (QStringList{"Cle|VARCHAR|1|1", "Valeur|VARCHAR|0|0"}));
    }

    void creationParcourtToutesLesEtapes()
    {
        // A new dossier runs every schema step from 34 to 88 in order. Only after all of them come
        // the data steps, named D followed by their version.
        const QStringList attendues = etapesDeSchema(34, 88) + QStringList{"D35", "D36", "D52", "D54", "D66", "D68", "D77", "D81"};
        QCOMPARE(m_etapesCreation, attendues);
    }

    // Each step, run in turn from the creation script, leaves the columns it is meant to.
    void schemaEtapeParEtape()
    {
        MessagesDeTest boites;
        Deconnexion fin;
        QTemporaryDir dir;
        QVERIFY(!dossierV33(dir).isEmpty());
        // The fresh file must match the expected schema as it stands at 33 before any step runs.
        QCOMPARE(versionEnregistree(), 33);
        QCOMPARE(ecartsSchema(33), QString());
        // At version 33 the line label compares with case, as it did then.
        QVERIFY(!DataMod().ValeurUnique("select sql from sqlite_master where name = 'LIGNE_FACTURE';")
                     .toString().contains(QStringLiteral("NOCASE"), Qt::CaseInsensitive));
        // After each step the recorded version must equal the step, and the columns must equal
        // those the expected schema gives for that step, so a fault points to one step.
        for (int s = 34; s <= TDataMod::VersionCourante; ++s) {
            QVERIFY2(DataMod().MiseAJourExecute(s), qPrintable(QStringLiteral("step %1").arg(s)));
            QCOMPARE(versionEnregistree(), s);
            const QString ecarts = ecartsSchema(s);
            QVERIFY2(ecarts.isEmpty(), qPrintable(QStringLiteral("after step %1:\n%2").arg(s).arg(ecarts)));
        }
    }

    // Steps that change nothing have no script, yet the dossier records having passed them.
    void etapeSansScript_data()
    {
        QTest::addColumn<int>("etape");
        // Steps below 33 are included: running one on a version-33 dossier still records it, and
        // the recorded version becomes that step.
        for (int s : {1, 7, 13, 18, 43, 67, 76})
            QTest::addRow("%d", s) << s;
    }
    void etapeSansScript()
    {
        QFETCH(int, etape);
        MessagesDeTest boites;
        Deconnexion fin;
        QTemporaryDir dir;
        // Step scripts are resources named step_ plus the step in two digits, so step 7 would be
        // step_07.sql.
        QVERIFY(!QFile::exists(QStringLiteral(":/sql/step_%1.sql").arg(etape, 2, 10, QChar('0'))));
        QVERIFY(!dossierV33(dir).isEmpty());
        const QStringList avant = structure();
        QVERIFY(DataMod().MiseAJourExecute(etape));
        QCOMPARE(versionEnregistree(), etape);
        // The sqlite_master listing is the same as before, so the step changed no object.
        QCOMPARE(structure(), avant);
        // Even with no script, the step is added to the list of steps run.
        QCOMPARE(DataMod().EtapesExecutees().last(), QStringLiteral("S%1").arg(etape));
    }

    // Statements are cut at ";": every piece must be one whole statement.
    void scriptsDecoupables_data()
    {
        QTest::addColumn<QString>("fichier");
        // Every script in the :/sql resource folder, in name order. The creation script must be
        // among them.
        const QStringList scripts = QDir(QStringLiteral(":/sql")).entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
        QVERIFY(scripts.contains(QStringLiteral("create_v33.sql")));
        for (const QString &s : scripts)
            QTest::newRow(qPrintable(s)) << s;
    }
    void scriptsDecoupables()
    {
        QFETCH(QString, fichier);
        QFile f(QStringLiteral(":/sql/") + fichier);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString texte = QString::fromUtf8(f.readAll());
        // A ';' inside a quoted text would cut a statement in two and leave each piece with an odd
        // number of quotes, which the loop below catches.
        QStringList morceaux = texte.split(QChar(';'));
        // The piece after the last ';' may hold only whitespace.
        QVERIFY2(morceaux.takeLast().trimmed().isEmpty(), "text after the last ';'");
        QVERIFY(!morceaux.isEmpty());
        for (const QString &m : std::as_const(morceaux)) {
            QVERIFY2(!m.trimmed().isEmpty(), "empty statement");
            QVERIFY2(m.count(QChar('\'')) % 2 == 0 && m.count(QChar('"')) % 2 == 0,
                     qPrintable(QStringLiteral("quote left open in: ") + m.trimmed()));
        }
    }

    // Values written at version 33 read the same after the upgrade, save those the upgrade sets.
    void valeursConservees_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("colonne");
        QTest::addColumn<QVariant>("attendue");
        for (const ValeurSuivie &v : valeursSuivies())
            QTest::addRow("%s %lld %s", v.table, v.id, v.colonne)
                << QString::fromLatin1(v.table) << v.id << QString::fromLatin1(v.colonne) << v.attendue;
    }
    void valeursConservees()
    {
        QFETCH(QString, table);
        QFETCH(qint64, id);
        QFETCH(QString, colonne);
        QFETCH(QVariant, attendue);
        Deconnexion fin;
        QVERIFY(DataMod().Connecter(m_ancien));
        const QVariant lue = valeur(table, id, colonne);
        // A null expected value means the column must read NULL.
        if (attendue.isNull()) {
            QVERIFY2(lue.isNull(), qPrintable(lue.toString()));
        } else {
            QVERIFY(!lue.isNull());
            // Other values are compared as text, so a number and its text form agree whatever type
            // the column stores.
            QCOMPARE(lue.toString(), attendue.toString());
        }
    }

    void lignesConservees_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("lignes");
        for (const auto &[table, lignes] : LignesSuivies)
            QTest::newRow(qPrintable(table)) << table << lignes;
    }
    void lignesConservees()
    {
        QFETCH(QString, table);
        QFETCH(int, lignes);
        Deconnexion fin;
        QVERIFY(DataMod().Connecter(m_ancien));
        // The row counts show that the upgrade, rebuilds included, neither lost nor doubled a row.
        QCOMPARE(DataMod().ValeurUnique(QStringLiteral("select count(*) from \"%1\";").arg(table)).toInt(), lignes);
    }

    // The upgraded dossier is sound for SQLite itself and holds the exact bytes written.
    void ancienDossierLuParSqlite3()
    {
        // Closed first, so the sqlite3 tool reads a file the data module is no longer holding.
        DataMod().Deconnecter();
        QCOMPARE(Sqlite3(m_ancien, "PRAGMA integrity_check;"), QStringLiteral("ok"));
        QCOMPARE(Sqlite3(m_ancien, "select VERSION_BASE from VERSION_DB;"), QStringLiteral("88"));
        // Compared by hex, the label's bytes, CR LF and accented text included, are exactly those
        // inserted at version 33.
        QCOMPARE(Sqlite3(m_ancien, "select hex(Libelle) from LIGNE_FACTURE where Id = 7;"), hexUtf8(LibelleLigne));
        // No object is left whose name starts with the temporary-table prefix that also appears in
        // etapeEnEchec.
        QCOMPARE(Sqlite3(m_ancien, "select count(*) from sqlite_master where name like 'oXHFcGcd04%';"), QStringLiteral("0"));
    }

    // After the rebuild, line labels match whatever their case, and a line still needs an article.
    void ligneReconstruite()
    {
        Deconnexion fin;
        QVERIFY(DataMod().Connecter(m_ancien));
        QCOMPARE(DataMod().ValeurUnique(ClauseSQL("select Id from LIGNE_FACTURE where Libelle = ?;",
                                                  {LibelleLigne.toUpper()})).toInt(), 7);
        // A line with no REF_Article is refused.
        QVERIFY_THROWS_EXCEPTION(ErreurSQL, DataMod().ExecuterDirect("insert into LIGNE_FACTURE (Libelle) values ('sans article');"));
        // REF_Article 0 is accepted, and Libelle is left NULL.
        DataMod().ExecuterDirect("insert into LIGNE_FACTURE (Id, REF_Article) values (99, 0);");
        QVERIFY(valeur("LIGNE_FACTURE", 99, "Libelle").isNull());
        // Removed so the shared old dossier again holds only its tracked rows.
        DataMod().ExecuterDirect("delete from LIGNE_FACTURE where Id = 99;");
    }

    void entreprise2Initiale_data()
    {
        QTest::addColumn<QString>("colonne");
        QTest::addColumn<QString>("attendue");
        QTest::newRow("Devise") << "Devise" << QStringLiteral("€");
        QTest::newRow("LongeurMaxPosteComptableClient") << "LongeurMaxPosteComptableClient" << "8";
        QTest::newRow("PosteComptableEcoTaxe") << "PosteComptableEcoTaxe" << "707001";
        QTest::newRow("LibellePosteComptableEcoTaxe") << "LibellePosteComptableEcoTaxe" << "Eco-participation";
        QTest::newRow("OptionEcoTaxe") << "OptionEcoTaxe" << "false";
    }
    void entreprise2Initiale()
    {
        QFETCH(QString, colonne);
        QFETCH(QString, attendue);
        Deconnexion fin;
        QVERIFY(DataMod().Connecter(m_neuf->chemin()));
        // A new dossier holds exactly one ENTREPRISE2 row, Id 1, carrying these initial settings.
        QCOMPARE(DataMod().ValeurUnique("select count(*) from ENTREPRISE2;").toInt(), 1);
        QCOMPARE(valeur("ENTREPRISE2", 1, colonne).toString(), attendue);
    }

    void nouveauDossierLuParSqlite3()
    {
        DataMod().Deconnecter();
        QCOMPARE(Sqlite3(m_neuf->chemin(), "PRAGMA integrity_check;"), QStringLiteral("ok"));
        // The currency sign is stored as UTF-8 text.
        QCOMPARE(Sqlite3(m_neuf->chemin(), "select typeof(Devise) || ' ' || hex(Devise) from ENTREPRISE2 where Id = 1;"),
                 QStringLiteral("text E282AC"));
    }

    // A dossier at version 60: its copy of the day, the waiting window, the schema steps
    // above 60, then the data steps above 60, in order.
    void depuisVersion60()
    {
        MessagesDeTest boites;
        Deconnexion fin;
        QTemporaryDir dir;
        const QString chemin = dossierV33(dir);
        QVERIFY(!chemin.isEmpty());
        // The fresh dossier is brought to 60 step by step, so MiseAJourBase below starts from
        // there.
        monterJusqua(60);
        QCOMPARE(versionEnregistree(), 60);
        // Slips made at 60 are cheque remittances (TypeRemise 1) unless set otherwise.
        DataMod().ExecuterDirect("insert into BORDEREAU (Id, Numero, TypeRemise) values (12, 'ancien', 1);");
        // A type-2 slip is added to show that only the cheque slips change.
        DataMod().ExecuterDirect("insert into BORDEREAU (Id, Numero, TypeRemise) values (13, 'autre', 2);");

        QStringList copies;
        // The hook records each file given for an automatic copy, so the test can check that
        // exactly one copy, of this dossier, was asked for.
        DataMod().DefinirSauvegardeAutomatique([&copies](const QString &f, TDateTime) { copies << f; });
        DataMod().VersionBase = DataMod().LireVersionBase();
        const bool ok = DataMod().MiseAJourBase(false);
        // Cleared so that the lambda, which refers to a local list, is not kept in the data module
        // after the slot ends.
        DataMod().DefinirSauvegardeAutomatique({});
        QVERIFY(ok);

        // Only data steps above 60 run, D66, D68, D77 and D81, so D35 to D54 are skipped for a
        // dossier already past them.
        const QStringList attendues = etapesDeSchema(61, 88) + QStringList{"D66", "D68", "D77", "D81"};
        QCOMPARE(DataMod().EtapesExecutees(), attendues);
        QCOMPARE(copies, QStringList(chemin));
        // One waiting window with this text was opened, and by the end it is closed.
        QCOMPARE(boites->attentes(), QStringList(QStringLiteral("Mise à jour de la base...")));
        QVERIFY(!boites->attenteOuverte());
        QCOMPARE(versionEnregistree(), 88);
        QCOMPARE(DataMod().VersionBase, 88);
        QCOMPARE(ecartsSchema(88), QString());
        // Slip 12, a cheque remittance, now has its Id, '12', as its number. Slip 13, of type 2,
        // keeps 'autre'.
        QCOMPARE(valeur("BORDEREAU", 12, "Numero").toString(), QStringLiteral("12"));
        QCOMPARE(valeur("BORDEREAU", 13, "Numero").toString(), QStringLiteral("autre"));
    }

    // A dossier at or above the current version is left as it is.
    void dossierAJourIntact_data()
    {
        QTest::addColumn<int>("version");
        QTest::newRow("courante") << 88;
        // A version above the current one is neither upgraded nor lowered.
        QTest::newRow("plus recente") << 90;
    }
    void dossierAJourIntact()
    {
        QFETCH(int, version);
        MessagesDeTest boites;
        Deconnexion fin;
        DossierDeTest dossier;
        QVERIFY(dossier.valide());
        // The version is forced after the test dossier was made at the current version.
        DataMod().ExecuterDirect(ClauseSQL("update VERSION_DB set VERSION_BASE = ?;", {version}));
        const QStringList avant = structure();
        boites->effacer(); // the creation's own window

        QStringList copies;
        DataMod().DefinirSauvegardeAutomatique([&copies](const QString &f, TDateTime) { copies << f; });
        DataMod().VersionBase = DataMod().LireVersionBase();
        const bool ok = DataMod().MiseAJourBase(false);
        DataMod().DefinirSauvegardeAutomatique({});
        QVERIFY(ok);

        // No step runs, the version stays as set, no object changes and no box appears.
        QVERIFY(DataMod().EtapesExecutees().isEmpty());
        QCOMPARE(versionEnregistree(), version);
        QCOMPARE(structure(), avant);
        QVERIFY(boites->affichees().isEmpty());
        // Only at the current version does the test rule out the daily copy and the waiting
        // window. At 90 they are not checked.
        if (version == TDataMod::VersionCourante) {
            QVERIFY(copies.isEmpty());
            QVERIFY(boites->attentes().isEmpty());
        }
    }

    // A dossier without the indexes (made elsewhere, or by an older program) gets them
    // at its next open, and the reads of one document use them instead of scanning.
    void indexRefaitsEtUtilises()
    {
        MessagesDeTest boites;
        Deconnexion fin;
        DossierDeTest dossier;
        QVERIFY(dossier.valide());
        // Dropping every index stands for a dossier made without them.
        for (const QString &nom : IndexAttendus)
            DataMod().ExecuterDirect(QStringLiteral("drop index %1;").arg(nom));
        QVERIFY(indexes().isEmpty());
        DataMod().VersionBase = DataMod().LireVersionBase();
        // MiseAJourBase recreates the missing indexes even when no step has to run.
        QVERIFY(DataMod().MiseAJourBase(false));
        QCOMPARE(indexes(), IndexAttendus);

        // In the rows of explain query plan, the fourth column holds the plan text. A search
        // through an index shows 'USING INDEX' there.
        const auto plan = [](const QString &requete) {
            QString texte;
            QSqlQuery q = DataMod().OuvrirRequete(QStringLiteral("explain query plan ") + requete);
            while (q.next())
                texte += q.value(3).toString() + QChar('\n');
            return texte;
        };
        // The forms with WHERE ( … ) copy what ConstruireWhere produces, so these are the plans of
        // the real reads.
        for (const char *requete : {"select * from LIGNE_FACTURE where REF_Facture = 7",
                                    "select * from ECHEANCE WHERE ( REF_Facture = 7 )",
                                    "select * from ECHEANCE WHERE ( REF_Devis = 7 )",
                                    "select * from ECHEANCE WHERE ( REF_FactureAcompte = 7 )",
                                    "select * from Facture where REF_FactureOrigine = 7"})
            QVERIFY2(plan(QLatin1String(requete)).contains(QStringLiteral("USING INDEX")), requete);
    }

    // A step that fails stops the upgrade at the last good step, with the warning, and
    // no data step runs.
    void etapeEnEchec_data()
    {
        QTest::addColumn<QString>("conflit");
        QTest::addColumn<int>("derniereBonne");
        // Each conflict makes one step fail: either the column or table it adds already exists, or
        // the temporary table of a rebuild is left over. derniereBonne is the step just before the
        // one that fails.
        QTest::newRow("colonne de l'étape 34") << "alter table ENTREPRISE add column MotDePasse VARCHAR;" << 33;
        QTest::newRow("table temporaire restée") << "create table oXHFcGcd04oXHFcGcd04_ARTICLE (Id INTEGER);" << 37;
        QTest::newRow("table de l'étape 42") << "create table BORDEREAU (Id INTEGER);" << 41;
        QTest::newRow("table de l'étape 63") << "create table ENTREPRISE2 (Id INTEGER);" << 62;
        QTest::newRow("colonne de l'étape 88") << "alter table FACTURE add column REF_TVA_FraisPortTVA INTEGER;" << 87;
    }
    void etapeEnEchec()
    {
        QFETCH(QString, conflit);
        QFETCH(int, derniereBonne);
        MessagesDeTest boites;
        Deconnexion fin;
        QTemporaryDir dir;
        QVERIFY(!dossierV33(dir).isEmpty());
        // The conflicting object is made on the version-33 file before the upgrade starts.
        DataMod().ExecuterDirect(conflit);
        // The warning is expected and answered with Ok. verifierConsommes then checks that the
        // expectation was used.
        boites->attendre(mrOk, MessageEchec);
        DataMod().VersionBase = DataMod().LireVersionBase();

        QVERIFY(!DataMod().MiseAJourBase(false));
        boites.verifierConsommes();
        QCOMPARE(versionEnregistree(), derniereBonne);
        // Only schema steps up to the last good one are recorded, and no D step.
        QCOMPARE(DataMod().EtapesExecutees(), etapesDeSchema(34, derniereBonne));
        QCOMPARE(boites->affichees().size(), 1);
        const BoiteMessage boite = boites->affichees().constFirst();
        QCOMPARE(boite.icone, IconeMessage::Avertissement);
        // The warning is the fixed message, then a blank line, then 'Détail :' and the error text.
        QVERIFY2(boite.texte.startsWith(MessageEchec + QStringLiteral("\r\n\r\nDétail :\r\n")), qPrintable(boite.texte));
        QVERIFY(!boites->attenteOuverte());
    }
};

QTEST_GUILESS_MAIN(TestSchema)
#include "tst_schema.moc"
