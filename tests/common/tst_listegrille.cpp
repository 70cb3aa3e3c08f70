/*
 * Checks the grid model TModeleGrille, the display proxy TProxyGrille built over it, the pairing
 * helper ApparierNoeuds and the column-width file. Rows are added with ajouterLigne and filled
 * with definirValeur; the proxy follows the model's rows, folded groups and hidden rows, and
 * lignesEnOrdre lists rows in display order. The slots cover typed values and their text, sorting
 * by value, groups that follow insertions and deletions, folding, search, change signals and their
 * suspension, objects owned by rows, and batched updates through miseAJour.
 */
#include "common/DateTime.h"
#include "common/ListeGrille.h"

#include <QFile>
#include <QLocale>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

namespace {

// Pairs as "row:r" (collapsed) or "row:o" (open), space separated.
QString decrire(const QList<QPair<int, bool>> &paires)
{
    QStringList t;
    for (const auto &[ligne, replie] : paires)
        t.append(QStringLiteral("%1:%2").arg(ligne).arg(replie ? 'r' : 'o'));
    return t.join(' ');
}

// Every table here has a check column 0 named Sel and a value column 1 of the type under test, so
// column 1 is where values go.
QList<ColonneGrille> colonnesType(TypeColonne type)
{
    return {{QStringLiteral("Sel"), TypeColonne::Case, 30},
            {QStringLiteral("Valeur"), type, 80, EditeurColonne::Texte}};
}

// Counts Suivi destructions, showing when the model frees the objects its rows own.
int detruits = 0;
struct Suivi
{
    int id = 0;
    ~Suivi() { ++detruits; }
};

} // namespace

class TstListeGrille : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        QStandardPaths::setTestModeEnabled(true);
    }

    void apparierNoeuds_data()
    {
        QTest::addColumn<QList<bool>>("memorises");
        QTest::addColumn<QList<int>>("groupes");
        QTest::addColumn<int>("debut");
        QTest::addColumn<int>("nombre");
        QTest::addColumn<QString>("attendu");
        // Each memorised flag is one group's collapsed state; groupes holds the new heading rows,
        // and debut and nombre give the rows just inserted.
        QTest::newRow("même structure") << QList<bool>{true, false, true} << QList<int>{0, 3, 6} << 0 << 0
                                        << "0:r 3:o 6:r";
        // Group 4 starts inside the inserted rows 4 and 5, so it gets no state and the three
        // states go to 0, 3 and 8 in order.
        QTest::newRow("groupe inséré au milieu laissé tel quel")
            << QList<bool>{true, false, true} << QList<int>{0, 3, 4, 8} << 4 << 2 << "0:r 3:o 8:r";
        // Group 0 lies in the inserted rows 0 and 1 and stays out, so 2 and 5 take true and false.
        QTest::newRow("lignes ajoutées en tête") << QList<bool>{true, false} << QList<int>{0, 2, 5} << 0 << 2
                                                 << "2:r 5:o";
        // With no range and more groups than states, the states land on the last groups: 4 and 7
        // take false and true, and 0 gets none.
        QTest::newRow("groupes nouveaux en tête, sans plage") << QList<bool>{false, true} << QList<int>{0, 4, 7}
                                                              << 0 << 0 << "4:o 7:r";
        QTest::newRow("rien mémorisé") << QList<bool>{} << QList<int>{1, 5} << 0 << 0 << "";
        // With fewer groups than states, the last states are kept: false and true go to 2 and 5.
        QTest::newRow("groupe supprimé") << QList<bool>{true, false, true} << QList<int>{2, 5} << 0 << 0
                                         << "2:o 5:r";
    }

    void apparierNoeuds()
    {
        QFETCH(QList<bool>, memorises);
        QFETCH(QList<int>, groupes);
        QFETCH(int, debut);
        QFETCH(int, nombre);
        QFETCH(QString, attendu);
        QCOMPARE(decrire(ApparierNoeuds(memorises, groupes, debut, nombre)), attendu);
    }

    // Values given in any form are stored in the column's kind and shown in its format.
    void valeursEtTextes_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QVariant>("entree");
        QTest::addColumn<QString>("texte"); // "_" stands for the locale's group separator
        // Decimal columns show two places with grouping: 1234.5 becomes 1_234,50 under the French
        // locale.
        QTest::newRow("décimal depuis un double") << int(TypeColonne::Decimal) << QVariant(1234.5) << "1_234,50";
        QTest::newRow("décimal depuis un texte") << int(TypeColonne::Decimal) << QVariant("-0,125") << "-0,12";
        // Halves round to even: 0,135 gives 0,14 and -0,125 gives -0,12.
        QTest::newRow("décimal arrondi au pair") << int(TypeColonne::Decimal) << QVariant("0,135") << "0,14";
        QTest::newRow("décimal depuis un entier") << int(TypeColonne::Decimal) << QVariant(7) << "7,00";
        QTest::newRow("décimal illisible") << int(TypeColonne::Decimal) << QVariant("abc") << "";
        QTest::newRow("entier groupé") << int(TypeColonne::Entier) << QVariant(1234567) << "1_234_567";
        // Currency::fromRaw(42500) is 4.25 in notificationsDeCellules, so 25000 is 2.5, shown as 2
        // by the same rounding to even.
        QTest::newRow("entier depuis une monnaie") << int(TypeColonne::Entier)
                                                   << QVariant::fromValue(Currency::fromRaw(25000)) << "2";
        QTest::newRow("date depuis TDateTime") << int(TypeColonne::Date)
                                               << QVariant::fromValue(TDateTime::fromDate(QDate(2024, 2, 29)))
                                               << "29/02/2024";
        // A zero TDateTime is shown as empty text, although TDateTime itself prints it as the
        // origin date.
        QTest::newRow("date zéro vide") << int(TypeColonne::Date) << QVariant::fromValue(TDateTime()) << "";
        QTest::newRow("date depuis un texte") << int(TypeColonne::Date) << QVariant("05/03/2014") << "05/03/2014";
        QTest::newRow("texte") << int(TypeColonne::Texte) << QVariant("Dupont") << "Dupont";
    }

    void valeursEtTextes()
    {
        QFETCH(int, type);
        QFETCH(QVariant, entree);
        QFETCH(QString, texte);
        TModeleGrille m(colonnesType(TypeColonne(type)));
        const int l = m.ajouterLigne();
        m.definirValeur(l, 1, entree);
        // The separator is read from the locale, since its exact character depends on the locale
        // data.
        QCOMPARE(m.texte(l, 1), QString(texte).replace('_', QLocale().groupSeparator()));
        // The display role must give the same text as texte.
        QCOMPARE(m.data(m.index(l, 1)).toString(), m.texte(l, 1));
    }

    // Numbers and dates sort by value, not by their text.
    void tri_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QVariantList>("valeurs");
        QTest::addColumn<QList<int>>("ordre"); // data rows, ascending
        // Ascending gives -2 (row 2), 9.5, 10, 100.25, whereas comparing their text would put 9,50
        // last.
        QTest::newRow("montants") << int(TypeColonne::Decimal) << QVariantList{10.0, 9.5, -2.0, 100.25}
                                  << QList<int>{2, 1, 0, 3};
        QTest::newRow("entiers") << int(TypeColonne::Entier) << QVariantList{200, 30, 1000} << QList<int>{1, 0, 2};
        QTest::newRow("dates") << int(TypeColonne::Date)
                               << QVariantList{QDate(2024, 1, 2), QDate(2023, 2, 1), QDate(2023, 12, 31)}
                               << QList<int>{1, 2, 0};
        // Expected order is adèle, Émile, zoé; comparing case and accents as they stand would put
        // É after z.
        QTest::newRow("textes sans casse ni accents")
            << int(TypeColonne::Texte) << QVariantList{"zoé", "Émile", "adèle"} << QList<int>{2, 1, 0};
    }

    void tri()
    {
        QFETCH(int, type);
        QFETCH(QVariantList, valeurs);
        QFETCH(QList<int>, ordre);
        TModeleGrille m(colonnesType(TypeColonne(type)));
        for (const QVariant &v : valeurs)
            m.definirValeur(m.ajouterLigne(), 1, v);
        TProxyGrille p(m);
        // Sorting happens in the proxy; lignesEnOrdre reports the model rows in the sorted display
        // order.
        p.sort(1, Qt::AscendingOrder);
        QCOMPARE(p.lignesEnOrdre(), ordre);
    }

    void groupesSuiventInsertionsEtSuppressions()
    {
        TModeleGrille m(colonnesType(TypeColonne::Texte));
        for (int i = 0; i < 8; ++i)
            m.ajouterLigne();
        m.definirGroupe(2, 3); // rows 3, 4, 5
        QCOMPARE(m.groupeDe(5), 2);
        QCOMPARE(m.groupeDe(6), -1);

        m.insererLignes(4, 2); // inside: the group grows
        QCOMPARE(m.etendueGroupe(2), 5);
        QCOMPARE(m.groupeDe(7), 2);
        m.insererLignes(8, 1); // just after the group: outside
        QCOMPARE(m.etendueGroupe(2), 5);
        QCOMPARE(m.groupeDe(8), -1);

        m.supprimerLignes(6, 3); // rows 6, 7 of the group and row 8 after it
        QCOMPARE(m.etendueGroupe(2), 3);
        // 8 rows plus 2 and 1 inserted, less 3 deleted, leaves 8.
        QCOMPARE(m.nombreLignes(), 8);

        m.supprimerLignes(2); // the heading: its rows are no longer grouped
        QCOMPARE(m.lignesGroupes(), QList<int>());
        // Row 2 is now the former row 3, which no longer belongs to any group.
        QCOMPARE(m.groupeDe(2), -1);
    }

    void repliSansMasquer()
    {
        TModeleGrille m(colonnesType(TypeColonne::Decimal));
        for (int i = 0; i < 5; ++i)
            m.definirValeur(m.ajouterLigne(), 1, 10);
        // Heading row 1 with rows 2 and 3 under it.
        m.definirGroupe(1, 2);
        TProxyGrille p(m);
        QSignalSpy bascules(&m, &TModeleGrille::noeudBascule);
        m.replier(1, true);
        QCOMPARE(bascules.count(), 1);
        // Folding removes rows 2 and 3 from the proxy only: 5 rows become 3.
        QCOMPARE(p.rowCount(), 3);
        QVERIFY(!m.estAffichee(2));
        // Folded and hidden are separate states: a folded row is not marked hidden.
        QVERIFY(!m.estMasquee(2));
        // Folded rows still count and still follow their heading in the order.
        QCOMPARE(p.lignesEnOrdre(), (QList<int>{0, 1, 2, 3, 4}));
        m.activerTotaux(-1);
        // The total covers all five rows, folded ones included: 5 × 10 = 50.
        QCOMPARE(m.total(1).value<Currency>(), Currency::fromUnits(50));
        // Through the view's path.
        QVERIFY(p.setData(p.index(1, 1), false, TModeleGrille::RoleReplie));
        QCOMPARE(p.rowCount(), 5);
    }

    // The lists' search over the grid: FiltrerTableau with one refresh of the views.
    void recherche_data()
    {
        QTest::addColumn<QString>("cherche");
        QTest::addColumn<QList<int>>("gardees");
        QTest::newRow("accents et casse") << "ecole" << QList<int>{0, 1};
        // Only 1200 in row 2 matches; 120 in row 3 does not contain 1 200.
        QTest::newRow("montant tapé avec une espace") << "1 200" << QList<int>{2};
        QTest::newRow("rien ne correspond") << "zzz" << QList<int>{};
        QTest::newRow("texte vide") << "" << QList<int>{0, 1, 2, 3};
    }

    void recherche()
    {
        QFETCH(QString, cherche);
        QFETCH(QList<int>, gardees);
        TModeleGrille m({{QStringLiteral("Sel"), TypeColonne::Case},
                         {QStringLiteral("Nom")},
                         {QStringLiteral("Montant"), TypeColonne::Decimal}});
        const QStringList noms{"ÉCOLE DU PARC", "l'école", "Garage", "Boulangerie"};
        const QList<double> montants{5, 12, 1200, 120};
        for (int i = 0; i < noms.size(); ++i) {
            const int l = m.ajouterLigne();
            m.definirValeur(l, 1, noms[i]);
            m.definirValeur(l, 2, montants[i]);
        }
        TProxyGrille p(m);
        m.masquerLigne(3, true); // an earlier search: shown again first
        QSignalSpy affichage(&m, &TModeleGrille::affichageModifie);
        // Row 3, hidden beforehand, comes back when it matches, as the empty search shows by
        // keeping all four rows.
        m.rechercher(cherche);
        QCOMPARE(p.lignesEnOrdre(), gardees);
        QVERIFY(affichage.count() <= 1); // not once per row
    }

    void notificationsDeCellules()
    {
        TModeleGrille m(colonnesType(TypeColonne::Decimal));
        const int l = m.ajouterLigne();
        QSignalSpy modifiees(&m, &TModeleGrille::celluleModifiee);

        m.definirValeur(l, 1, 3.5); // the program: no notification
        m.cocher(l, 0, true);
        QCOMPARE(modifiees.count(), 0);

        // Changes made through setData, as a view makes them, each emit celluleModifiee with the
        // row and the column.
        QVERIFY(m.setData(m.index(l, 0), Qt::Unchecked, Qt::CheckStateRole));
        QVERIFY(m.setData(m.index(l, 1), 4.25, Qt::EditRole));
        QCOMPARE(modifiees.count(), 2);
        QCOMPARE(modifiees.at(1), (QVariantList{l, 1}));
        // 4.25 is held as raw 42500, four decimal places.
        QCOMPARE(m.montant(l, 1), Currency::fromRaw(42500));
        {
            // The returned guard silences the signal until it goes out of scope at the closing
            // brace; the change itself still applies.
            const auto suspension = m.suspendreNotifications();
            QVERIFY(m.setData(m.index(l, 0), Qt::Checked, Qt::CheckStateRole));
        }
        QCOMPARE(modifiees.count(), 2);
        QVERIFY(m.estCochee(l, 0));

        // A locked cell refuses the view's changes.
        m.definirRole(l, -1, TModeleGrille::RoleModifiable, false);
        // With -1 as the column the lock covers the whole row: the check column loses its box and
        // column 1 refuses edits.
        QVERIFY(!(m.flags(m.index(l, 0)) & Qt::ItemIsUserCheckable));
        QVERIFY(!m.setData(m.index(l, 1), 9.0, Qt::EditRole));
        QCOMPARE(m.montant(l, 1), Currency::fromRaw(42500));
    }

    void objetsPossedesParLesLignes()
    {
        detruits = 0;
        TModeleGrille m(colonnesType(TypeColonne::Texte));
        for (int i = 0; i < 3; ++i) {
            // Rows own their objects: the model takes the unique_ptr from the caller.
            auto s = std::make_unique<Suivi>();
            s->id = 10 + i;
            m.definirObjet(m.ajouterLigne(), std::move(s));
        }
        QCOMPARE(m.objet<Suivi>(1)->id, 11);
        // objet returns null when the stored object is of another type.
        QCOMPARE(m.objet<QString>(1), nullptr);
        // chercherObjet returns the row of the first object passing the test, here row 2 with id
        // 12.
        QCOMPARE(m.chercherObjet<Suivi>([](const Suivi &s) { return s.id == 12; }), 2);
        m.definirObjet(0, std::make_unique<Suivi>()); // replacing frees the former object
        QCOMPARE(detruits, 1);
        m.supprimerLignes(1);
        // Deleting row 1 frees its Suivi as well.
        QCOMPARE(detruits, 2);
        m.vider();
        // vider frees the two objects left, making 4 in all.
        QCOMPARE(detruits, 4);
    }

    void remplissageGroupe()
    {
        TModeleGrille m(colonnesType(TypeColonne::Decimal));
        TProxyGrille p(m);
        m.activerTotaux(0);
        QSignalSpy resets(&m, &QAbstractItemModel::modelReset);
        QSignalSpy insertions(&m, &QAbstractItemModel::rowsInserted);
        QSignalSpy pieds(&m, &TModeleGrille::piedModifie);
        {
            // Within the miseAJour guard, additions and hiding are gathered and announced once
            // when the guard ends.
            const auto maj = m.miseAJour();
            for (int i = 0; i < 3; ++i)
                m.definirValeur(m.ajouterLigne(), 1, 1.5);
            m.masquerLigne(0, true);
        }
        // One reset stands for the three row insertions, and the footer changes once.
        QCOMPARE(resets.count(), 1);
        QCOMPARE(insertions.count(), 0);
        QCOMPARE(pieds.count(), 1);
        QCOMPARE(p.rowCount(), 2);
        // The hidden row 0 is left out of the footer: the two visible 1.5 give 3,00, whereas
        // folded rows were counted in repliSansMasquer.
        QCOMPARE(m.textePied(1), QStringLiteral("3,00"));
    }

    void largeursDansLeFichier()
    {
        // Removing the file first means a table never written reads as an empty list.
        QFile::remove(CheminParamAffichage());
        QCOMPARE(LireLargeursColonnes(QStringLiteral("TableauTest")), QList<int>());
        EcrireLargeursColonnes(QStringLiteral("TableauTest"), {30, 120, 0});
        // A second table is stored beside the first without changing it.
        EcrireLargeursColonnes(QStringLiteral("TableauAutre"), {50});
        QCOMPARE(LireLargeursColonnes(QStringLiteral("TableauTest")), (QList<int>{30, 120, 0}));
        // Fewer columns: no width of the former ones is left behind.
        EcrireLargeursColonnes(QStringLiteral("TableauTest"), {40});
        QCOMPARE(LireLargeursColonnes(QStringLiteral("TableauTest")), QList<int>{40});
        QCOMPARE(LireLargeursColonnes(QStringLiteral("TableauAutre")), QList<int>{50});
        // The file is removed again so later runs start without it.
        QFile::remove(CheminParamAffichage());
    }
};

QTEST_GUILESS_MAIN(TstListeGrille)
#include "tst_listegrille.moc"
