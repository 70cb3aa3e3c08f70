/*
 * Drives Currency through Qt Test data-driven cases: each _data slot fills a table of rows, and
 * its partner slot reads the columns with QFETCH and checks one behaviour per row. The expected
 * values fix the fixed-point model: raw() counts ten-thousandths of a unit, so "1234.5" becomes
 * 12345000. The cases cover parsing decimal text with a point or a comma and with spaced
 * thousands, with half-to-even rounding at the fourth decimal. They also cover conversion from
 * long double, exact sums, the SQL text form and its round trip, products and quotients, the
 * DepassementMonnaie exception, and the input limits montantAdmis and quantiteAdmise.
 */
#include "common/Currency.h"

#include <QTest>
#include <functional>
#include <limits>

// Registers the std::function type with Qt's metatype system so addColumn and QFETCH can carry the
// deferred operations used by depassements.
Q_DECLARE_METATYPE(std::function<Currency()>)

class TstCurrency : public QObject
{
    Q_OBJECT

private slots:
    void fromString_data();
    void fromString();
    void fromStringRejette_data();
    void fromStringRejette();
    void fromDouble_data();
    void fromDouble();
    void sommesExactes();
    void toSqlText_data();
    void toSqlText();
    void allerRetourTexte_data();
    void allerRetourTexte();
    void produitsEtQuotients_data();
    void produitsEtQuotients();
    void depassements_data();
    void depassements();
    void bornesDeSaisie_data();
    void bornesDeSaisie();
};

void TstCurrency::fromString_data()
{
    QTest::addColumn<QString>("texte");
    QTest::addColumn<qint64>("brut");

    QTest::newRow("point") << QStringLiteral("1234.5") << qint64(12345000);
    // The comma is accepted as the decimal separator: 0.25 units is 2500 ten-thousandths.
    QTest::newRow("virgule") << QStringLiteral("0,25") << qint64(2500);
    QTest::newRow("négatif") << QStringLiteral("-0,25") << qint64(-2500);
    QTest::newRow("plus") << QStringLiteral("+3") << qint64(30000);
    QTest::newRow("espaces autour") << QStringLiteral("  12 ") << qint64(120000);
    // Ordinary spaces, no-break spaces and narrow no-break spaces are all accepted between digit
    // groups.
    QTest::newRow("milliers espace") << QStringLiteral("1 234,56") << qint64(12345600);
    QTest::newRow("milliers insécable") << QStringLiteral("1\u00A0234,56") << qint64(12345600);
    QTest::newRow("milliers fine insécable") << QStringLiteral("-1\u202F234\u202F567,8") << qint64(-12345678000);
    QTest::newRow("sans partie entière") << QStringLiteral(",5") << qint64(5000);
    QTest::newRow("sans décimales") << QStringLiteral("5.") << qint64(50000);
    // Minus zero parses to plain zero, with no separate negative zero.
    QTest::newRow("zéro négatif") << QStringLiteral("-0") << qint64(0);
    QTest::newRow("quatre décimales") << QStringLiteral("0.0001") << qint64(1);
    // Ties at the fourth decimal go to the even neighbour, in both signs.
    QTest::newRow("demi vers zéro pair") << QStringLiteral("0.00005") << qint64(0);
    // 1.5 ten-thousandths is a tie, and it rounds up to the even 2, while 2.5 in the next row
    // stays at 2.
    QTest::newRow("demi vers 2") << QStringLiteral("0.00015") << qint64(2);
    QTest::newRow("demi reste à 2") << QStringLiteral("0.00025") << qint64(2);
    QTest::newRow("demi négatif vers -2") << QStringLiteral("-0.00015") << qint64(-2);
    QTest::newRow("demi négatif reste à -2") << QStringLiteral("-0,00025") << qint64(-2);
    // 9999.5 ten-thousandths rounds to the even 10000, so the tie carries into the integer part
    // and gives exactly one unit.
    QTest::newRow("demi avec retenue") << QStringLiteral("0.99995") << qint64(10000);
    // Any digit past the tie breaks it: 2.50001 rounds up to 3, and 2.49999 rounds down to 2.
    QTest::newRow("au-delà du demi") << QStringLiteral("0.000250001") << qint64(3);
    QTest::newRow("sous le demi") << QStringLiteral("0.000249999") << qint64(2);
    QTest::newRow("cinquième chiffre 6") << QStringLiteral("2.71828") << qint64(27183);
    // Twelve integer digits with four decimals still fit in a qint64 once scaled by 10000.
    QTest::newRow("grand montant") << QStringLiteral("123456789012,3456") << qint64(1234567890123456);
}

void TstCurrency::fromString()
{
    QFETCH(QString, texte);
    QFETCH(qint64, brut);
    // Starts from a nonzero value that matches no expected result, so a parse that reports success
    // without writing the output would fail the compare.
    Currency c = Currency::fromUnits(99);
    QVERIFY(Currency::fromString(texte, c));
    QCOMPARE(qint64(c.raw()), brut);
}

void TstCurrency::fromStringRejette_data()
{
    QTest::addColumn<QString>("texte");

    QTest::newRow("vide") << QString();
    QTest::newRow("blancs") << QStringLiteral("   ");
    QTest::newRow("signe seul") << QStringLiteral("-");
    QTest::newRow("séparateur seul") << QStringLiteral(",");
    QTest::newRow("lettres") << QStringLiteral("abc");
    QTest::newRow("suffixe") << QStringLiteral("12a");
    // A currency symbol after the number is rejected, not ignored.
    QTest::newRow("symbole monétaire") << QStringLiteral("12 €");
    QTest::newRow("deux virgules") << QStringLiteral("1,2,3");
    QTest::newRow("deux points") << QStringLiteral("1.2.3");
    // Mixing separators fails: once a comma appears, a later point is not taken as the decimal
    // mark.
    QTest::newRow("milliers anglais") << QStringLiteral("1,234.56");
    QTest::newRow("exposant") << QStringLiteral("1e3");
    QTest::newRow("double signe") << QStringLiteral("--5");
    QTest::newRow("hexadécimal") << QStringLiteral("0x10");
    // Only ASCII digits count, so Arabic-Indic and fullwidth digits are rejected even though
    // Unicode classes them as digits.
    QTest::newRow("chiffres arabes") << QStringLiteral("\u0663");
    QTest::newRow("chiffres pleine chasse") << QStringLiteral("\uFF11\uFF12");
    // Twenty digits already exceed the qint64 range before scaling, so parsing reports failure
    // rather than wrapping.
    QTest::newRow("trop grand") << QStringLiteral("99999999999999999999");
}

void TstCurrency::fromStringRejette()
{
    QFETCH(QString, texte);
    // A rejected parse is judged only by the returned false, not by what c holds afterwards.
    Currency c;
    QVERIFY(!Currency::fromString(texte, c));
}

void TstCurrency::fromDouble_data()
{
    QTest::addColumn<long double>("valeur");
    QTest::addColumn<qint64>("brut");

    // Binary fractions k/32 are exact, so these are true ties at the fourth decimal.
    QTest::newRow("312,5 vers 312") << 0.03125L << qint64(312);
    QTest::newRow("937,5 vers 938") << 0.09375L << qint64(938);
    QTest::newRow("1562,5 vers 1562") << 0.15625L << qint64(1562);
    QTest::newRow("2187,5 vers 2188") << 0.21875L << qint64(2188);
    QTest::newRow("négatif vers -312") << -0.03125L << qint64(-312);
    QTest::newRow("négatif vers -938") << -0.09375L << qint64(-938);
    QTest::newRow("avec partie entière") << 1.03125L << qint64(10312);
    QTest::newRow("grand avec demi") << 1000000.15625L << qint64(10000001562);
    // 0.1 has no exact binary form, yet it lands on 1000 because the rounding to the nearest
    // ten-thousandth absorbs the binary error.
    QTest::newRow("non exact") << 0.1L << qint64(1000);
    QTest::newRow("double non exact") << static_cast<long double>(19.99) << qint64(199900);
    // NaN gives zero rather than an exception, unlike infinity in depassements.
    QTest::newRow("NaN") << std::numeric_limits<long double>::quiet_NaN() << qint64(0);
    // The largest amount that montantAdmis accepts converts exactly: 999999999.99 × 10000 =
    // 9999999999900.
    QTest::newRow("plus grand montant admis") << 999999999.99L << qint64(9999999999900);
}

void TstCurrency::fromDouble()
{
    QFETCH(long double, valeur);
    QFETCH(qint64, brut);
    QCOMPARE(qint64(Currency::fromDouble(valeur).raw()), brut);
}

void TstCurrency::sommesExactes()
{
    // Each fromDouble rounds to whole ten-thousandths, so 0.1 + 0.2 adds 1000 + 2000 exactly and
    // matches 3000.
    const Currency trois = Currency::fromDouble(0.3);
    QCOMPARE(Currency::fromDouble(0.1) + Currency::fromDouble(0.2), trois);
    // The binary sum is 0.30000000000000004; stored as money it is 0.3.
    QCOMPARE(Currency::fromDouble(0.1 + 0.2), trois);
    Currency lu;
    QVERIFY(Currency::fromString(QStringLiteral("0,3"), lu));
    QCOMPARE(lu, trois);

    Currency somme;
    // Ten additions of 1000 give exactly 10000, which is one unit, with no binary drift.
    for (int i = 0; i < 10; ++i)
        somme += Currency::fromDouble(0.1);
    QCOMPARE(somme, Currency::fromUnits(1));
    somme -= Currency::fromDouble(0.7);
    // 10000 − 7000 = 3000 prints as "0.3", because trailing zeros are dropped.
    QCOMPARE(somme.toSqlText(), QStringLiteral("0.3"));
}

void TstCurrency::toSqlText_data()
{
    QTest::addColumn<qint64>("brut");
    QTest::addColumn<QString>("texte");

    // Zero and whole amounts are printed without a decimal point.
    QTest::newRow("zéro") << qint64(0) << QStringLiteral("0");
    QTest::newRow("une décimale") << qint64(12345000) << QStringLiteral("1234.5");
    QTest::newRow("moins d'une unité") << qint64(3000) << QStringLiteral("0.3");
    QTest::newRow("entier négatif") << qint64(-20000) << QStringLiteral("-2");
    QTest::newRow("entier") << qint64(10000) << QStringLiteral("1");
    QTest::newRow("dix-millième") << qint64(1) << QStringLiteral("0.0001");
    QTest::newRow("centime") << qint64(100) << QStringLiteral("0.01");
    QTest::newRow("dix-millième négatif") << qint64(-1) << QStringLiteral("-0.0001");
    QTest::newRow("fraction négative") << qint64(-2500) << QStringLiteral("-0.25");
    // The sign goes before the integer part even when that part is zero, as in "-0.25".
    QTest::newRow("quatre décimales négatives") << qint64(-12345) << QStringLiteral("-1.2345");
    // Inner zeros are kept and only trailing zeros are dropped: 10050 is 1.0050, printed as
    // "1.005".
    QTest::newRow("zéro intérieur") << qint64(10050) << QStringLiteral("1.005");
    QTest::newRow("grand") << qint64(123456789012340000) << QStringLiteral("12345678901234");
    // The two qint64 extremes print exactly. The minimum has a magnitude one larger than any
    // positive qint64.
    QTest::newRow("maximum") << std::numeric_limits<qint64>::max() << QStringLiteral("922337203685477.5807");
    QTest::newRow("minimum") << std::numeric_limits<qint64>::min() << QStringLiteral("-922337203685477.5808");
}

void TstCurrency::toSqlText()
{
    QFETCH(qint64, brut);
    QFETCH(QString, texte);
    QCOMPARE(Currency::fromRaw(brut).toSqlText(), texte);
}

void TstCurrency::allerRetourTexte_data()
{
    QTest::addColumn<qint64>("brut");

    // The values include the sign, fractions with inner zeros and 9e18, close to qint64's upper
    // end. Each row is named after its raw value.
    for (const qint64 brut : {qint64(0), qint64(1), qint64(-1), qint64(-2500), qint64(10050), qint64(-98765432101234),
                              qint64(9000000000000000000)})
        QTest::newRow(qPrintable(QString::number(brut))) << brut;
}

void TstCurrency::allerRetourTexte()
{
    QFETCH(qint64, brut);
    const Currency c = Currency::fromRaw(brut);
    Currency lu;
    // Parsing the SQL text must restore the exact raw value, so no precision is lost in either
    // direction.
    QVERIFY(Currency::fromString(c.toSqlText(), lu));
    QCOMPARE(lu, c);
}

void TstCurrency::produitsEtQuotients_data()
{
    QTest::addColumn<qint64>("brut");
    QTest::addColumn<long double>("facteur");
    QTest::addColumn<bool>("division");
    QTest::addColumn<qint64>("attendu");

    // Products and quotients round once, half to even, on the exact count.
    QTest::newRow("moitié d'un dix-millième") << qint64(1) << 0.5L << false << qint64(0);
    QTest::newRow("moitié de 3") << qint64(3) << 0.5L << false << qint64(2);
    QTest::newRow("moitié de 5") << qint64(5) << 0.5L << false << qint64(2);
    QTest::newRow("moitié de -3") << qint64(-3) << 0.5L << false << qint64(-2);
    QTest::newRow("TVA 19,6 %") << qint64(1000000) << 0.196L << false << qint64(196000);
    // 333300 × 0.2 = 66660 exactly, which is 6.666 units. The product keeps four decimals instead
    // of rounding to cents.
    QTest::newRow("TVA 20 % sur 33,33") << qint64(333300) << 0.2L << false << qint64(66660);
    // 100000 / 3 = 33333.33… is rounded to the nearest ten-thousandth, giving 33333.
    QTest::newRow("tiers") << qint64(100000) << 3.0L << true << qint64(33333);
    QTest::newRow("demi par division") << qint64(5) << 2.0L << true << qint64(2);
    // Dividing by zero yields zero here and is not reported as an overflow.
    QTest::newRow("division par zéro") << qint64(10000) << 0.0L << true << qint64(0);
}

void TstCurrency::produitsEtQuotients()
{
    QFETCH(qint64, brut);
    QFETCH(long double, facteur);
    QFETCH(bool, division);
    QFETCH(qint64, attendu);
    const Currency c = Currency::fromRaw(brut);
    // The division flag chooses between the two operators so that one table serves both.
    QCOMPARE(qint64((division ? c / facteur : c * facteur).raw()), attendu);
}

// Every operation whose result leaves the type is told, never wrapped nor turned into zero.
void TstCurrency::depassements_data()
{
    QTest::addColumn<std::function<Currency()>>("operation");
    // The lambdas below capture these locals by value, because they run in depassements after this
    // function has returned.
    const Currency max = Currency::fromRaw(std::numeric_limits<std::int64_t>::max());
    const Currency min = Currency::fromRaw(std::numeric_limits<std::int64_t>::min());
    const Currency un = Currency::fromRaw(1);
    QTest::newRow("infini") << std::function<Currency()>([] { return Currency::fromDouble(std::numeric_limits<long double>::infinity()); });
    QTest::newRow("moins l'infini") << std::function<Currency()>([] { return Currency::fromDouble(-std::numeric_limits<long double>::infinity()); });
    // Amounts beyond the scaled range fail: −1e16 units would be −1e20 ten-thousandths, below the
    // qint64 minimum.
    QTest::newRow("hors limites") << std::function<Currency()>([] { return Currency::fromDouble(1e300L); });
    QTest::newRow("hors limites négatif") << std::function<Currency()>([] { return Currency::fromDouble(-1e16L); });
    QTest::newRow("addition") << std::function<Currency()>([=] { return max + un; });
    QTest::newRow("soustraction") << std::function<Currency()>([=] { return min - un; });
    QTest::newRow("cumul") << std::function<Currency()>([=] { Currency c = max; c += un; return c; });
    QTest::newRow("retrait") << std::function<Currency()>([=] { Currency c = min; c -= un; return c; });
    // Negating the minimum has no qint64 result and must throw.
    QTest::newRow("opposé du plus petit") << std::function<Currency()>([=] { return -min; });
    // 1e9 units × 1e9 is 1e18 units, which is 1e22 raw, far past the maximum even though the
    // factor is finite.
    QTest::newRow("produit") << std::function<Currency()>([] { return Currency::fromUnits(1000000000) * 1e9L; });
    QTest::newRow("produit du plus grand") << std::function<Currency()>([=] { return max * 4.0L; });
    QTest::newRow("quotient") << std::function<Currency()>([] { return Currency::fromUnits(1000000000) / 1e-9L; });
    // Quantity 922337203685477 at 10: a line that once stored 0.
    QTest::newRow("ligne d'une quantité énorme") << std::function<Currency()>([] { return Currency::fromUnits(10) * 922337203685477.0L; });
}

void TstCurrency::depassements()
{
    QFETCH(std::function<Currency()>, operation);
    // Each operation runs only here, inside the macro, so the throw is caught and checked as
    // DepassementMonnaie.
    QVERIFY_THROWS_EXCEPTION(DepassementMonnaie, operation());
}

void TstCurrency::bornesDeSaisie_data()
{
    QTest::addColumn<long double>("valeur");
    QTest::addColumn<bool>("montant");
    QTest::addColumn<bool>("quantite");
    QTest::newRow("zéro") << 0.0L << true << true;
    // Amounts are limited to ±999999999.99.
    QTest::newRow("plus grand montant") << 999999999.99L << true << true;
    QTest::newRow("plus petit montant") << -999999999.99L << true << true;
    QTest::newRow("un centime de trop") << 1000000000.0L << false << false;
    // With four decimals this value fails as an amount but passes as a quantity, so the two limits
    // differ.
    QTest::newRow("plus grande quantité") << 999999999.9999L << false << true;
    QTest::newRow("1e308") << 1e308L << false << false;
    QTest::newRow("NaN") << std::numeric_limits<long double>::quiet_NaN() << false << false;
    QTest::newRow("infini") << std::numeric_limits<long double>::infinity() << false << false;
}

void TstCurrency::bornesDeSaisie()
{
    QFETCH(long double, valeur);
    QFETCH(bool, montant);
    QFETCH(bool, quantite);
    QCOMPARE(Currency::montantAdmis(valeur), montant);
    QCOMPARE(Currency::quantiteAdmise(valeur), quantite);
    // For every admitted amount, the conversion must also stay within the type's own bounds check.
    if (montant)
        QVERIFY(Currency::fromDouble(valeur).dansLesBornes());
}

// Runs the test class without creating a GUI application object.
QTEST_GUILESS_MAIN(TstCurrency)
#include "tst_currency.moc"
