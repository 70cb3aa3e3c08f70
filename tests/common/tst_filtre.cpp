/*
 * Checks FiltrerTableau on a small in-memory table: rows whose cells hold the typed text stay
 * visible and the others are hidden through masquerLigne. TableauDeTest supplies the cells and
 * records a hidden flag per row, and visibles reads those flags back. The rows mix accented
 * capitals, amounts written with a no-break space, with a plain space or through MontantTexte, and
 * plain text holding digits, all under the French locale set in initTestCase.
 */
#include "common/FiltreTableau.h"
#include "common/Nombres.h"

#include <QLocale>
#include <QTest>

namespace {

// A list of text cells; the second column holds amounts.
class TableauDeTest : public TableauFiltrable
{
public:
    // m_masquees starts with one false per row, so every row is visible until a filter hides it.
    explicit TableauDeTest(QList<QStringList> lignes) : m_lignes(std::move(lignes)), m_masquees(m_lignes.size()) {}

    int nombreLignes() const override { return static_cast<int>(m_lignes.size()); }
    int nombreColonnes() const override { return 2; }
    QString texteCellule(int ligne, int colonne) const override { return m_lignes[ligne][colonne]; }
    // Only column 1 is reported as a number column, which is why its cells are matched against a
    // typed space differently from text cells.
    bool estColonneNombre(int colonne) const override { return colonne == 1; }
    void masquerLigne(int ligne, bool masquee) override { m_masquees[ligne] = masquee; }

    QList<int> visibles() const
    {
        QList<int> v;
        for (int l = 0; l < nombreLignes(); ++l)
            if (!m_masquees[l])
                v << l;
        return v;
    }

private:
    QList<QStringList> m_lignes;
    QList<bool> m_masquees;
};

} // namespace

class TstFiltre : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::French, QLocale::France)); }

    void filtrer_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QList<int>>("visibles");
        QTest::newRow("vide: tout") << "" << QList<int>{0, 1, 2, 3, 4};
        QTest::newRow("ecole trouve ÉCOLE et école") << "ecole" << QList<int>{0, 1};
        QTest::newRow("majuscules tapées") << "ÉCOLE" << QList<int>{0, 1};
        // The accent on e is ignored, yet the cedilla is not: ca finds neither ça nor ÇA, while ça
        // finds both whatever the case.
        QTest::newRow("ca ne trouve ni ça ni ÇA") << "ca" << QList<int>{};
        QTest::newRow("ça trouve ça et ÇA") << "ça" << QList<int>{2, 3};
        // Rows 0 and 1 match through their grouped amounts and row 4 through its text; row 3 does
        // not, as its amount holds a plain space.
        QTest::newRow("1 200 tapé: montants groupés et texte") << "1 200" << QList<int>{0, 1, 4};
        QTest::newRow("1200 sans espace: aucun montant groupé") << "1200" << QList<int>{};
        // The decimals match inside the amount shown for 1300.5.
        QTest::newRow("décimales") << "00,50" << QList<int>{2};
        QTest::newRow("rien") << "zzz" << QList<int>{};
    }

    void filtrer()
    {
        QFETCH(QString, texte);
        QFETCH(QList<int>, visibles);
        TableauDeTest t({
            {QStringLiteral("ÉCOLE DU PARC"), QString::fromUtf8("1\u00A0200,00")},
            {QStringLiteral("école"), MontantTexte(Currency::fromUnits(1200))}, // as the lists show it
            {QStringLiteral("ça"), MontantTexte(Currency::fromDouble(1300.5))},
            // A plain space in an amount column is not what a typed space is read as.
            {QStringLiteral("ÇA"), QStringLiteral("1 200,00")},
            {QStringLiteral("Réf 1 200"), QStringLiteral("0,00")},
        });
        FiltrerTableau(t, QStringLiteral("zzz"));
        QCOMPARE(t.visibles(), QList<int>{}); // every row hidden first: each search starts afresh
        FiltrerTableau(t, texte);
        QCOMPARE(t.visibles(), visibles);
    }
};

QTEST_MAIN(TstFiltre)
#include "tst_filtre.moc"
