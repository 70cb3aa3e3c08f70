/*
 * Exercises the grid widget TGrille together with its model TModeleGrille, which holds values,
 * ticks, hidden rows, collapsible groups, search and footer totals. It also covers the grid's
 * sorted and filtered view, and the free functions around it for ticked rows, selection, column
 * widths stored per section, and group states kept across a refresh. Most cases build a
 * four-column client grid, then tick, hide, group or sort rows and read the results back as model
 * row numbers. Widths are stored in the file at CheminParamAffichage, written after a delay or
 * when the grid closes, so each test starts from a removed file. A French locale fixes the number
 * format.
 */
#include "common/ui/Grille.h"

#include <QAction>
#include <QFile>
#include <QHeaderView>
#include <QLocale>
#include <QMenu>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

namespace {

// Column indices, in the order of colonnesClients.
enum { Sel, Nom, Nb, Montant };

QList<ColonneGrille> colonnesClients()
{
    return {{QStringLiteral("Sel"), TypeColonne::Case, 30},
            {QStringLiteral("Nom"), TypeColonne::Texte, 120},
            {QStringLiteral("Nb"), TypeColonne::Entier, 60},
            {QStringLiteral("Montant"), TypeColonne::Decimal, 90}};
}
// The design widths of those columns, the reference after any reset.
const QList<int> largeursDessin{30, 120, 60, 90};

// Rows "Client i", i, i × 1.5.
std::unique_ptr<TGrille> grilleClients(int lignes, const QString &section = QString())
{
    auto g = std::make_unique<TGrille>(colonnesClients(), section);
    for (int i = 0; i < lignes; ++i) {
        // ajouterLigne returns the new row's index, which the value setters then use.
        const int l = g->modele().ajouterLigne();
        g->modele().definirValeur(l, Nom, QStringLiteral("Client %1").arg(i));
        g->modele().definirValeur(l, Nb, i);
        g->modele().definirValeur(l, Montant, i * 1.5);
    }
    return g;
}

void afficher(TGrille &g)
{
    g.resize(400, 300);
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
}

QString contenuParamAffichage()
{
    QFile f(CheminParamAffichage());
    // A missing or unopenable file reads as empty text.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// "_" in expected texts stands for the locale's group separator.
QString avecSeparateurs(QString t)
{
    // Keeps the expected texts independent of the exact character the locale uses as its group
    // separator.
    return t.replace('_', QLocale().groupSeparator());
}

} // namespace

class TstGrille : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Gives a comma as the decimal separator, as the expected totals assume.
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        // Standard paths point to a test location, so the settings file never touches the user's
        // own.
        QStandardPaths::setTestModeEnabled(true);
    }
    // Each test starts with no stored widths, so earlier resizes cannot leak in and the file's
    // exact lines can be checked.
    void init() { QFile::remove(CheminParamAffichage()); }
    void cleanupTestCase() { QFile::remove(CheminParamAffichage()); }

    void lignesCochees_data()
    {
        QTest::addColumn<QList<int>>("masquees");
        QTest::addColumn<QList<int>>("cochees");
        QTest::addColumn<bool>("triDecroissant");
        QTest::addColumn<int>("groupeReplie"); // heading of two rows, -1 for none
        QTest::addColumn<QList<int>>("attendu");
        // Eight rows, 0 to 7: only the two ticked rows remain shown.
        QTest::newRow("deux cochées, les autres masquées")
            << QList<int>{0, 1, 2, 4, 6} << QList<int>{3, 5} << false << -1 << QList<int>{3, 5};
        // A ticked row that the filter hides is not returned.
        QTest::newRow("cochée puis masquée: laissée de côté")
            << QList<int>{3} << QList<int>{3, 6} << false << -1 << QList<int>{6};
        // Sorting by name in descending order puts Client 6 above Client 2, and rows come back in
        // that displayed order.
        QTest::newRow("de haut en bas dans l'ordre affiché")
            << QList<int>{} << QList<int>{2, 6} << true << -1 << QList<int>{6, 2};
        // Collapsing heading 1 with two rows hides rows 2 and 3, yet the ticked row 2 is still
        // returned: collapsing does not exclude a row.
        QTest::newRow("cochée dans un groupe replié")
            << QList<int>{} << QList<int>{2, 5} << false << 1 << QList<int>{2, 5};
    }

    void lignesCochees()
    {
        QFETCH(QList<int>, masquees);
        QFETCH(QList<int>, cochees);
        QFETCH(bool, triDecroissant);
        QFETCH(int, groupeReplie);
        QFETCH(QList<int>, attendu);
        auto g = grilleClients(8);
        TModeleGrille &m = g->modele();
        for (const int l : cochees)
            m.cocher(l, Sel, true);
        // filtrer keeps the rows for which the predicate returns true.
        m.filtrer([&](int l) { return !masquees.contains(l); });
        if (groupeReplie >= 0) {
            m.definirGroupe(groupeReplie, 2);
            m.replier(groupeReplie, true);
        }
        if (triDecroissant)
            g->vue().sortByColumn(Nom, Qt::DescendingOrder);
        g->selectionnerLigne(7); // a selection does not count while rows are ticked
        QCOMPARE(LignesCochees(*g, Sel), attendu);
    }

    void lignesCocheesSansCoche()
    {
        auto g = grilleClients(8);
        // Rows 0 and 1 are filtered out. With no tick and no selection, the result is empty.
        g->modele().filtrer([](int l) { return l > 1; });
        g->vue().sortByColumn(Nom, Qt::DescendingOrder);
        QCOMPARE(LignesCochees(*g, Sel), QList<int>());
        SelectionnerLigne(*g, 5);
        // With nothing ticked, the selected row stands in for the ticked rows.
        QCOMPARE(LignesCochees(*g, Sel), QList<int>{5});
        g->vue().clearSelection();
        QCOMPARE(LignesCochees(*g, Sel), QList<int>());
    }

    void cocherLignes()
    {
        auto g = grilleClients(8);
        TModeleGrille &m = g->modele();
        for (const int l : {0, 1, 7})
            m.cocher(l, Sel, true);
        m.masquerLigne(5, true);
        // CocherLignes replaces the existing ticks, so rows 0, 1 and 7 are cleared.
        CocherLignes(*g, Sel, {2, 5});
        QList<int> cochees;
        for (int l = 0; l < m.nombreLignes(); ++l)
            if (m.estCochee(l, Sel))
                cochees.append(l);
        QCOMPARE(cochees, (QList<int>{2, 5}));  // hidden rows are ticked too
        QCOMPARE(LignesCochees(*g, Sel), QList<int>{2}); // but only shown ones are returned
    }

    void selectionnerLigne()
    {
        auto g = grilleClients(200);
        afficher(*g);
        TModeleGrille &m = g->modele();
        // Row 10 is hidden, and collapsing heading 150 hides rows 151 to 153.
        m.masquerLigne(10, true);
        m.definirGroupe(150, 3);
        m.replier(150, true);

        SelectionnerLigne(*g, 120);
        QCOMPARE(g->ligneCourante(), 120);
        QCOMPARE(g->lignesSelectionnees(), QList<int>{120});
        const QRect r = g->vue().visualRect(g->indexVue(120, Nom));
        // The row is scrolled to the middle of the viewport, to within one row height.
        QVERIFY(qAbs(r.center().y() - g->vue().viewport()->height() / 2) <= r.height());

        SelectionnerLigne(*g, 152); // in a collapsed group: the group opens
        QVERIFY(!m.estReplie(150));
        QCOMPARE(g->ligneCourante(), 152);

        SelectionnerLigne(*g, 10); // hidden: nothing changes
        QCOMPARE(g->ligneCourante(), 152);
    }

    void largeursMemorisees()
    {
        {
            auto g = grilleClients(3, QStringLiteral("TableauClient"));
            QCOMPARE(g->largeursActuelles(), largeursDessin);
            g->vue().horizontalHeader()->resizeSection(Nom, 200);
            // The write is delayed, so QTRY_VERIFY polls until the file has content.
            QTRY_VERIFY(!contenuParamAffichage().isEmpty());
            const QStringList lignes = contenuParamAffichage().split('\n', Qt::SkipEmptyParts);
            // The file holds one "[section]" line, then one ColonneN=width line per column, with N
            // counted from 0.
            QCOMPARE(lignes, (QStringList{"[TableauClient]", "Colonne0=30", "Colonne1=200", "Colonne2=60",
                                          "Colonne3=90"}));
        }
        auto meme = grilleClients(0, QStringLiteral("TableauClient"));
        QCOMPARE(meme->largeursActuelles(), (QList<int>{30, 200, 60, 90}));
        // LargeursColonnes returns the design widths, not the stored ones.
        QCOMPARE(LargeursColonnes(*meme), largeursDessin); // the design is still known
        // A different section starts from the design widths.
        auto autre = grilleClients(0, QStringLiteral("TableauArticle"));
        QCOMPARE(autre->largeursActuelles(), largeursDessin);
    }

    void largeursEcritesALaFermeture()
    {
        {
            auto g = grilleClients(0, QStringLiteral("TableauFacture"));
            g->vue().horizontalHeader()->resizeSection(Montant, 150);
        } // closed before the write was due
        // Destroying the grid flushes the pending write.
        QCOMPARE(LireLargeursColonnes(QStringLiteral("TableauFacture")), (QList<int>{30, 120, 60, 150}));
        {
            auto selection = grilleClients(0); // a grid without section remembers nothing
            selection->vue().horizontalHeader()->resizeSection(Montant, 170);
        }
        // Relies on init having removed the file, so 170 can only appear if this grid wrote it.
        QVERIFY(!contenuParamAffichage().contains(QStringLiteral("170")));
    }

    void reinitialiserLargeurs()
    {
        auto g = grilleClients(0, QStringLiteral("TableauEcheance"));
        g->vue().horizontalHeader()->resizeSection(Nom, 10);
        g->vue().horizontalHeader()->resizeSection(Montant, 250);
        // The caller owns the header menu, through the unique_ptr.
        const std::unique_ptr<QMenu> menu = g->creerMenuEntete();
        QAction *reinit = nullptr;
        for (QAction *a : menu->actions())
            if (a->text() == QStringLiteral("Réinitialiser les tailles des colonnes"))
                reinit = a;
        QVERIFY(reinit);
        reinit->trigger();
        QCOMPARE(g->largeursActuelles(), largeursDessin);
        // The reset widths are stored as well as applied.
        QCOMPARE(LireLargeursColonnes(QStringLiteral("TableauEcheance")), largeursDessin);

        // The list is shorter than the number of columns.
        AppliquerLargeurs(*g, {40, 80}); // the columns not given keep their width
        QCOMPARE(g->largeursActuelles(), (QList<int>{40, 80, 60, 90}));
        // The applied widths are stored too, as a new grid on the same section reads them back.
        QCOMPARE(grilleClients(0, QStringLiteral("TableauEcheance"))->largeursActuelles(),
                 (QList<int>{40, 80, 60, 90}));
    }

    void noeudsRestaures()
    {
        auto g = grilleClients(10);
        TModeleGrille &m = g->modele();
        for (const int h : {0, 3, 6})
            m.definirGroupe(h, h == 6 ? 3 : 2);
        m.replier(0, true);
        m.replier(6, true);
        // Remembers the collapsed headings, 0 and 6, before the list is refilled.
        MemoriserNoeuds(*g);

        // A refresh: the list is filled again, with a new group at rows 3 and 4.
        {
            // The refill runs while the object returned by miseAJour is alive. Its scope ends
            // before the spies are attached, so nothing signalled during the refill is counted.
            const auto maj = m.miseAJour();
            m.vider();
            for (int i = 0; i < 12; ++i)
                m.ajouterLigne();
            m.definirGroupe(0, 2);
            m.definirGroupe(3, 1);
            m.definirGroupe(5, 2);
            m.definirGroupe(8, 3);
            m.replier(3, true); // as the new group was made
        }
        QSignalSpy bascules(&m, &TModeleGrille::noeudBascule);
        QSignalSpy cellules(&m, &TModeleGrille::celluleModifiee);
        // As the expected states show, the remembered headings are matched after shifting past two
        // rows at 3. The old 6 is found at 8 and the old 3 at 5, which stays open, while row 3
        // keeps the collapsed state it was given.
        RestaurerNoeuds(*g, 3, 2);
        // The restore emits neither noeudBascule nor celluleModifiee.
        QCOMPARE(bascules.count(), 0);
        QCOMPARE(cellules.count(), 0);
        QVERIFY(m.estReplie(0));
        QVERIFY(m.estReplie(3));
        QVERIFY(!m.estReplie(5));
        QVERIFY(m.estReplie(8));
        // 12 rows, less 2 under heading 0, 1 under heading 3 and 3 under heading 8, leaves 6.
        QCOMPARE(g->proxy().rowCount(), 12 - 2 - 1 - 3);

        m.replier(5, true); // outside a restore, a change is announced
        QCOMPARE(bascules.count(), 1);
    }

    void totaux_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("editeur");
        QTest::addColumn<int>("total");
        QTest::addColumn<QVariantList>("valeurs");
        QTest::addColumn<QList<int>>("masquees");
        QTest::addColumn<QString>("attendu");
        const int entier = int(TypeColonne::Entier);
        const int decimal = int(TypeColonne::Decimal);
        const int aucun = int(EditeurColonne::Aucun);
        const int autoTotal = int(TotalColonne::Auto);
        QTest::newRow("entiers groupés, ligne masquée exclue")
            << entier << aucun << autoTotal << QVariantList{1200, 34, 5000} << QList<int>{2} << "1_234";
        QTest::newRow("0,1 + 0,2 exact") << decimal << aucun << autoTotal << QVariantList{0.1, 0.2} << QList<int>{}
                                         << "0,30";
        QTest::newRow("somme exacte avant l'arrondi au centime")
            << decimal << aucun << autoTotal << QVariantList{0.115, 0.2} << QList<int>{} << "0,32";
        QTest::newRow("négatif groupé") << decimal << aucun << autoTotal << QVariantList{-1234.5, 0.25}
                                        << QList<int>{} << "-1_234,25";
        QTest::newRow("monnaie, ligne masquée exclue")
            << decimal << aucun << autoTotal << QVariantList{10, 20.5, 30} << QList<int>{1} << "40,00";
        QTest::newRow("saisie par compteur: pas de total")
            << decimal << int(EditeurColonne::Spin) << autoTotal << QVariantList{1.5, 2} << QList<int>{} << "";
        QTest::newRow("saisie par bouton: pas de total")
            << decimal << int(EditeurColonne::Bouton) << autoTotal << QVariantList{1.5, 2} << QList<int>{} << "";
        QTest::newRow("liste déroulante: totalisée")
            << decimal << int(EditeurColonne::Liste) << autoTotal << QVariantList{1.5, 2} << QList<int>{}
            << "3,50";
        QTest::newRow("compteur entier: totalisé")
            << entier << int(EditeurColonne::Spin) << autoTotal << QVariantList{1, 2} << QList<int>{} << "3";
        QTest::newRow("texte: pas de total")
            << int(TypeColonne::Texte) << aucun << autoTotal << QVariantList{"12"} << QList<int>{} << "";
        // 1234.4 + 1000.2 = 2234.6, shown in units as 2 235.
        QTest::newRow("total demandé en unités") << decimal << aucun << int(TotalColonne::Entier)
                                                 << QVariantList{1234.4, 1000.2} << QList<int>{} << "2_235";
        // With no rows, the total is 0 rather than empty.
        QTest::newRow("aucune ligne") << entier << aucun << autoTotal << QVariantList{} << QList<int>{} << "0";
    }

    void totaux()
    {
        QFETCH(int, type);
        QFETCH(int, editeur);
        QFETCH(int, total);
        QFETCH(QVariantList, valeurs);
        QFETCH(QList<int>, masquees);
        QFETCH(QString, attendu);
        // The first column gets only a title and default settings. The second takes the row's
        // type, editor and total mode, with a width of 80.
        TGrille g({{QStringLiteral("Libellé")},
                   {QStringLiteral("Valeur"), TypeColonne(type), 80, EditeurColonne(editeur), TotalColonne(total)}});
        for (const QVariant &v : valeurs)
            g.modele().definirValeur(g.modele().ajouterLigne(), 1, v);
        for (const int l : masquees)
            g.modele().masquerLigne(l, true);
        // Column 0 receives the "Total" label.
        AjouterTotaux(g, 0);
        QCOMPARE(g.modele().textePied(1), avecSeparateurs(attendu));
        QCOMPARE(g.modele().textePied(0), QStringLiteral("Total"));
    }

    void totauxSuiventLaRecherche()
    {
        auto g = grilleClients(12);
        afficher(*g);
        AjouterTotaux(*g, Nom);
        QVERIFY(g->pied().isVisible());
        TModeleGrille &m = g->modele();
        // The tick column gets no total.
        QCOMPARE(m.textePied(Sel), QString());
        QCOMPARE(m.textePied(Nom), QStringLiteral("Total"));
        // 0 + 1 + … + 11 = 66, and 66 × 1.5 = 99.
        QCOMPARE(m.textePied(Nb), QStringLiteral("66"));
        QCOMPARE(m.textePied(Montant), QStringLiteral("99,00"));

        QSignalSpy pied(&m, &TModeleGrille::piedModifie);
        // The search ignores case here and keeps Client 1, 10 and 11: 1 + 10 + 11 = 22, and 22 ×
        // 1.5 = 33.
        m.rechercher(QStringLiteral("client 1")); // 1, 10, 11
        QVERIFY(pied.count() > 0);
        QCOMPARE(m.textePied(Nb), QStringLiteral("22"));
        QCOMPARE(m.textePied(Montant), QStringLiteral("33,00"));

        auto sansLibelle = grilleClients(2);
        // -1 asks for no label column, so no cell shows "Total".
        AjouterTotaux(*sansLibelle, -1);
        for (int c = 0; c < sansLibelle->modele().nombreColonnes(); ++c)
            QVERIFY(sansLibelle->modele().textePied(c) != QStringLiteral("Total"));
    }

    void clavier()
    {
        auto g = grilleClients(8);
        afficher(*g);
        TModeleGrille &m = g->modele();
        TVueGrille &vue = g->vue();
        QSignalSpy modifiees(&m, &TModeleGrille::celluleModifiee);
        QSignalSpy activees(g.get(), &TGrille::ligneActivee);

        // Sorting makes view rows differ from model rows, yet ligneActivee must still report model
        // row 3.
        vue.sortByColumn(Nom, Qt::DescendingOrder);
        SelectionnerLigne(*g, 3);
        vue.setCurrentIndex(g->indexVue(3, Nom)); // Space works from any column
        QTest::keyClick(&vue, Qt::Key_Space);
        QVERIFY(m.estCochee(3, Sel));
        // One toggle gives exactly one celluleModifiee.
        QCOMPARE(modifiees.count(), 1);
        QTest::keyClick(&vue, Qt::Key_Space);
        QVERIFY(!m.estCochee(3, Sel));

        QTest::keyClick(&vue, Qt::Key_Return);
        QCOMPARE(activees.count(), 1);
        // The signal's first argument is the model row.
        QCOMPARE(activees.at(0).at(0).toInt(), 3);

        m.definirGroupe(5, 2);
        SelectionnerLigne(*g, 5);
        // Minus collapses the selected heading and Plus opens it.
        QTest::keyClick(&vue, Qt::Key_Minus);
        QVERIFY(m.estReplie(5));
        QTest::keyClick(&vue, Qt::Key_Plus);
        QVERIFY(!m.estReplie(5));
    }

    void souris()
    {
        auto g = grilleClients(8);
        afficher(*g);
        TModeleGrille &m = g->modele();
        QWidget *zone = g->vue().viewport();
        QSignalSpy activees(g.get(), &TGrille::ligneActivee);

        // A single click on the tick cell ticks the row; no double click is needed.
        QTest::mouseClick(zone, Qt::LeftButton, {}, g->vue().visualRect(g->indexVue(2, Sel)).center());
        QVERIFY(m.estCochee(2, Sel));

        QTest::mouseDClick(zone, Qt::LeftButton, {}, g->vue().visualRect(g->indexVue(4, Nom)).center());
        QCOMPARE(activees.count(), 1);
        // A double click reports both the row and the column.
        QCOMPARE(activees.at(0), (QVariantList{4, int(Nom)}));

        m.definirGroupe(0, 2);
        const QRect tete = g->vue().visualRect(g->indexVue(0, Nom));
        // A click 4 pixels in from the left edge of the heading's Nom cell toggles the group. Rows
        // 1 and 2 are hidden, leaving 6 of 8.
        QTest::mouseClick(zone, Qt::LeftButton, {}, QPoint(tete.left() + 4, tete.center().y()));
        QVERIFY(m.estReplie(0));
        QCOMPARE(g->proxy().rowCount(), 6);
    }
};

QTEST_MAIN(TstGrille)
#include "tst_grille.moc"
