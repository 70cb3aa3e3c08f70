/*
 * Checks the number helpers: half-to-even rounding of doubles and of the four-decimal fixed-point
 * Currency, percentages, and the formatting of amounts, rates, compact numbers, quantities, dates
 * and amounts in French words. It also checks the parsing of typed amounts, rates and quantities
 * back into canonical text. initTestCase makes French (France) the default locale, and fr() builds
 * expected texts from it. localeParDefaut checks that output and parsing stay French under other
 * default locales. The currency sign is global state, and tests change it only through
 * SigneMonnaieTemporaire so that it is restored.
 */
#include "Fixtures.h"

#include "common/Nombres.h"

#include <QLocale>
#include <QScopeGuard>
#include <QTest>

namespace {

// A literal that fromString cannot read aborts the run, so a typo in a test value cannot silently
// test zero.
Currency M(const char *texte)
{
    Currency m;
    if (!Currency::fromString(QString::fromLatin1(texte), m))
        qFatal("montant de test illisible: %s", texte);
    return m;
}

// "_" in an expected text stands for the locale's grouping character.
QString fr(const char *texte)
{
    // QLocale() is the default locale, French after initTestCase. The tests therefore do not
    // depend on which space character French uses for grouping.
    return QString::fromUtf8(texte).replace(QChar('_'), QLocale().groupSeparator());
}

// Restores the currency sign a test changed.
struct SigneMonnaieTemporaire
{
    // The previous sign is saved before the new one is set, and the destructor restores it even
    // when a failing QCOMPARE returns early from the test.
    explicit SigneMonnaieTemporaire(const QString &s) : precedent(SigneMonnaie()) { DefinirSigneMonnaie(s); }
    ~SigneMonnaieTemporaire() { DefinirSigneMonnaie(precedent); }
    QString precedent;
};

} // namespace

class TstNombres : public QObject
{
    Q_OBJECT

private slots:
    // Every expected text below assumes this default locale.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::French, QLocale::France)); }

    // Arrondi rounds to n decimals, and a negative n rounds to tens, hundreds and so on. Exact
    // halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4, and with n = -2, 1250 gives 1200
    // and 1350 gives 1400. 0.125 and 0.375 are exact in binary, so those ties are real ties.
    void arrondi_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("attendu");
        QTest::newRow("2.5 vers le pair inférieur") << 0 << 2.5 << 2.0;
        QTest::newRow("3.5 vers le pair supérieur") << 0 << 3.5 << 4.0;
        QTest::newRow("0.125 à deux décimales") << 2 << 0.125 << 0.12;
        QTest::newRow("0.375 à deux décimales") << 2 << 0.375 << 0.38;
        QTest::newRow("-2.5 symétrique") << 0 << -2.5 << -2.0;
        QTest::newRow("hors moitié") << 2 << 1.2351 << 1.24;
        QTest::newRow("centaines 1250") << -2 << 1250.0 << 1200.0;
        QTest::newRow("centaines 1350") << -2 << 1350.0 << 1400.0;
    }

    void arrondi()
    {
        QFETCH(int, n);
        QFETCH(double, x);
        QFETCH(double, attendu);
        QCOMPARE(static_cast<double>(Arrondi(n, x)), attendu);
    }

    // Same tie rule on Currency, which holds four decimals: 0.125 gives 0.12, 0.135 gives 0.14,
    // and 0.1251 is above half so it gives 0.13. At four decimals nothing changes. At the top of
    // the int64 range, the expected value is the raw maximum with its four fractional digits
    // dropped.
    void arrondiMonnaie_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<Currency>("m");
        QTest::addColumn<Currency>("attendu");
        QTest::newRow("0,125 → 0,12") << 2 << M("0.125") << M("0.12");
        QTest::newRow("0,135 → 0,14") << 2 << M("0.135") << M("0.14");
        QTest::newRow("-0,125 → -0,12") << 2 << M("-0.125") << M("-0.12");
        QTest::newRow("0,1251 → 0,13") << 2 << M("0.1251") << M("0.13");
        QTest::newRow("0,05 → 0,0") << 1 << M("0.05") << M("0");
        QTest::newRow("quatre décimales: inchangé") << 4 << M("1.2345") << M("1.2345");
        QTest::newRow("unité 2,5 → 2") << 0 << M("2.5") << M("2");
        QTest::newRow("unité -3,5 → -4") << 0 << M("-3.5") << M("-4");
        QTest::newRow("bord de l'int64")
            << 0 << Currency::fromRaw(std::numeric_limits<std::int64_t>::max())
            << Currency::fromRaw(std::numeric_limits<std::int64_t>::max() / 10000 * 10000);
    }

    void arrondiMonnaie()
    {
        QFETCH(int, n);
        QFETCH(Currency, m);
        QFETCH(Currency, attendu);
        QCOMPARE(ArrondiMonnaie(n, m).raw(), attendu.raw());
        // With no decimals, ArrondiUnite must agree with ArrondiMonnaie(0, ·).
        if (n == 0)
            QCOMPARE(ArrondiUnite(m).raw(), attendu.raw());
    }

    // Pourcentage gives the second amount as a percentage of the first, for example 50 of 200 is
    // 25. A zero base gives 0. The third argument rounds to two decimals, so 1 of 3 gives 33.33
    // against the unrounded 100/3.
    void pourcentage()
    {
        QCOMPARE(static_cast<double>(Pourcentage(Currency(), M("50"), true)), 0.0);
        QCOMPARE(static_cast<double>(Pourcentage(M("200"), M("50"), false)), 25.0);
        QCOMPARE(static_cast<double>(Pourcentage(M("3"), M("1"), true)), 33.33);
        QVERIFY(qAbs(static_cast<double>(Pourcentage(M("3"), M("1"), false)) - 100.0 / 3) < 1e-12);
        QCOMPARE(static_cast<double>(Pourcentage(M("-8"), M("1"), true)), -12.5);
    }

    // Results computed in the data function: each row names its own format.
    void formats_data()
    {
        QTest::addColumn<QString>("obtenu");
        QTest::addColumn<QString>("attendu");
        // Amounts are grouped and shown with two decimals, rounded half to even. A value that
        // rounds to zero, such as -0.004, loses its minus sign.
        QTest::newRow("MontantTexte négatif groupé") << MontantTexte(M("-1234.5")) << fr("-1_234,50");
        QTest::newRow("MontantTexte signe +") << MontantTexte(M("12.5"), true) << fr("+12,50");
        QTest::newRow("MontantTexte signe, zéro") << MontantTexte(Currency(), true) << fr("0,00");
        QTest::newRow("MontantTexte signe, négatif") << MontantTexte(M("-12.5"), true) << fr("-12,50");
        QTest::newRow("MontantTexte millions") << MontantTexte(M("1234567.891")) << fr("1_234_567,89");
        QTest::newRow("MontantTexte demi-centime pair") << MontantTexte(M("0.125")) << fr("0,12");
        QTest::newRow("MontantTexte demi-centime impair") << MontantTexte(M("0.135")) << fr("0,14");
        QTest::newRow("MontantTexte sans moins zéro") << MontantTexte(M("-0.004")) << fr("0,00");
        QTest::newRow("MontantEntier") << MontantEntier(M("1234.5")) << fr("1_234");
        QTest::newRow("MontantEntier impair") << MontantEntier(M("1235.5")) << fr("1_236");
        QTest::newRow("MontantDecimales 3") << MontantDecimales(3, M("1.2345")) << fr("1,234");
        QTest::newRow("MontantDecimales 0") << MontantDecimales(0, M("12345.3")) << fr("12_345");
        // MontantDevise shows no decimals, so 1234.56 becomes "1 235 €". MontantDeviseDecimales
        // keeps two decimals.
        QTest::newRow("MontantDevise") << MontantDevise(M("1234.56")) << fr("1_235 €");
        QTest::newRow("MontantDeviseDecimales") << MontantDeviseDecimales(M("-1234.56")) << fr("-1_234,56 €");
        QTest::newRow("MontantCompact une décimale") << MontantCompact(M("1234.5")) << fr("1_234,5");
        QTest::newRow("MontantCompact entier") << MontantCompact(M("12")) << fr("12");
        QTest::newRow("MontantCompact arrondi") << MontantCompact(M("1.2351")) << fr("1,24");
        // The pattern ",0.00##" groups digits and keeps two to four decimals. "#.##" drops the
        // leading zero, so 0.5 becomes ",5".
        QTest::newRow("prix unitaire ,0.00##") << FormatMontant(",0.00##", M("1234.5678")) << fr("1_234,5678");
        QTest::newRow("prix unitaire court") << FormatMontant(",0.00##", M("1.2")) << fr("1,20");
        QTest::newRow("motif avec texte") << FormatMontant("0.00 \"HT\"", M("5")) << fr("5,00 HT");
        QTest::newRow("motif sans zéro entier") << FormatMontant("#.##", M("0.5")) << fr(",5");
        QTest::newRow("TauxTexte %") << TauxTexte(20, "%") << fr("20,00%");
        QTest::newRow("TauxTexte remise") << TauxTexte(5.5, " %") << fr("5,50 %");
        QTest::newRow("TauxTexte signe") << TauxTexte(2.5, QString(), true) << fr("+2,50");
        // TauxTexte shows two decimals without grouping.
        QTest::newRow("TauxTexte pas de groupes") << TauxTexte(1234.5) << fr("1234,50");
        QTest::newRow("NombreTexte décimale") << NombreTexte(2.5) << fr("2,5");
        QTest::newRow("NombreTexte entier") << NombreTexte(3, " kg") << fr("3 kg");
        QTest::newRow("NombreTexte deux décimales") << NombreTexte(-0.125) << fr("-0,12");
        QTest::newRow("DateTexte") << DateTexte(TDateTime::fromDate(QDate(2014, 3, 5))) << QStringLiteral("05/03/2014");
        // The fractional day (0.75) is ignored, and only the date is shown.
        QTest::newRow("DateTexte heure ignorée")
            << DateTexte(TDateTime(TDateTime::fromDate(QDate(2026, 12, 31)).days() + 0.75)) << QStringLiteral("31/12/2026");
    }

    void formats()
    {
        QFETCH(QString, obtenu);
        QFETCH(QString, attendu);
        QCOMPARE(obtenu, attendu);
    }

    void signeMonnaie()
    {
        QCOMPARE(SigneMonnaie(), QStringLiteral("€"));
        const SigneMonnaieTemporaire chf(QStringLiteral("CHF"));
        QCOMPARE(MontantDevise(M("12")), QStringLiteral("12 CHF"));
        // The second argument adds "+" before a positive amount.
        QCOMPARE(MontantDeviseDecimales(M("12"), true), fr("+12,00 CHF"));
    }

    // The rows come from LignesLocales, and each row carries a "locale" column.
    void localeParDefaut_data() { LignesLocales(); }

    // Whatever locale the program runs under, numbers are shown and read the French way.
    void localeParDefaut()
    {
        QFETCH(QLocale, locale);
        // Taken from the French locale before the default is replaced, so expected texts use the
        // French separator.
        const QString groupe = LocaleFrancaise().groupSeparator();
        QLocale::setDefault(locale);
        // The guard restores French even when a check fails and returns early.
        auto retour = qScopeGuard([] { QLocale::setDefault(QLocale(QLocale::French, QLocale::France)); });

        QCOMPARE(MontantTexte(M("1290")), QStringLiteral("1") + groupe + QStringLiteral("290,00"));
        QCOMPARE(MontantTexte(M("-1234567.5")),
                 QStringLiteral("-1") + groupe + QStringLiteral("234") + groupe + QStringLiteral("567,50"));
        QCOMPARE(TauxTexte(5.5, QStringLiteral("%")), QStringLiteral("5,50%"));
        QCOMPARE(NombreCompact(123456), QStringLiteral("123,5K"));
        QCOMPARE(DateTexte(TDateTime::fromDate(QDate(2014, 3, 5))), QStringLiteral("05/03/2014"));

        // brut is the expected raw Currency value: 12.5 is 125000 at four decimals.
        struct Lecture
        {
            const char *texte;
            bool lu;
            qint64 brut;
        };
        // The decimal comma and the numeric keypad's point; nothing else is guessed at.
        const Lecture lectures[] = {{"12,5", true, 125000},     {"12.5", true, 125000},   {"1 290,50", true, 12905000},
                                    {"1,234.50", false, 0},     {"1.234,50", false, 0},   {"12a", false, 0},
                                    {"1e3", false, 0},          {"inf", false, 0},        {"nan", false, 0}};
        for (const Lecture &l : lectures) {
            QString texte = QString::fromLatin1(l.texte);
            Currency m;
            QVERIFY2(LireMontant(texte, &m) == l.lu, l.texte);
            if (l.lu)
                QCOMPARE(m.raw(), l.brut);
            // LireMontant rewrites its argument on success, so the text is reset before LireTaux
            // reads it.
            texte = QString::fromLatin1(l.texte);
            double taux = 0;
            QVERIFY2(LireTaux(texte, &taux) == l.lu, l.texte);
            if (l.lu)
                QCOMPARE(Currency::fromDouble(taux).raw(), l.brut);
        }
        // Called with the text alone, LireTaux rewrites it to two decimals.
        QString taux = QStringLiteral("5,5");
        QVERIFY(LireTaux(taux));
        QCOMPARE(taux, QStringLiteral("5,50"));
    }

    // The plural "s" is added only for two or more in absolute value (0, 1 and -1 stay singular),
    // and only when pluriel is true. The sign option adds "+" to positive counts but not to zero.
    void quantiteTexte_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("unite");
        QTest::addColumn<bool>("pluriel");
        QTest::addColumn<bool>("signe");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("1 jour") << 1 << "jour" << true << false << "1 jour";
        QTest::newRow("30 jours") << 30 << "jour" << true << false << "30 jours";
        QTest::newRow("0 jour") << 0 << "jour" << true << false << "0 jour";
        QTest::newRow("-1 jour") << -1 << "jour" << true << false << "-1 jour";
        QTest::newRow("-2 jours") << -2 << "jour" << true << false << "-2 jours";
        QTest::newRow("2 mois sans pluriel") << 2 << "mois" << false << false << "2 mois";
        QTest::newRow("signe") << 3 << "jour" << true << true << "+3 jours";
        QTest::newRow("signe, zéro") << 0 << "jour" << true << true << "0 jour";
    }

    void quantiteTexte()
    {
        QFETCH(int, n);
        QFETCH(QString, unite);
        QFETCH(bool, pluriel);
        QFETCH(bool, signe);
        QFETCH(QString, attendu);
        QCOMPARE(QuantiteTexte(n, unite, pluriel, signe), attendu);
    }

    // Below 100 000 in absolute value, at most one decimal is shown. The threshold is tested
    // before rounding, so 99999.96 shows "100 000" rather than "100K". From 100 000 up the value
    // is shown in thousands with "K", and from 100 000 000 up in millions with "M", grouped:
    // 1234567890 gives "1 234,6M".
    void nombreCompact_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<bool>("signe");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("petit") << 12.34 << false << fr("12,3");
        QTest::newRow("zéro") << 0.0 << false << fr("0");
        QTest::newRow("juste sous 100 000") << 99999.94 << false << fr("99_999,9");
        QTest::newRow("arrondi à 100 000 mais sous le seuil") << 99999.96 << false << fr("100_000");
        QTest::newRow("100 000 → K") << 100000.0 << false << fr("100K");
        QTest::newRow("milliers") << 123456.0 << false << fr("123,5K");
        QTest::newRow("milliers négatifs") << -150000.0 << false << fr("-150K");
        QTest::newRow("-99 999 reste entier") << -99999.0 << false << fr("-99_999");
        QTest::newRow("juste sous 100 000 000") << 99999999.0 << false << fr("100_000K");
        QTest::newRow("100 000 000 → M") << 100000000.0 << false << fr("100M");
        QTest::newRow("millions groupés") << 1234567890.0 << false << fr("1_234,6M");
        QTest::newRow("signe") << 150000.0 << true << fr("+150K");
    }

    void nombreCompact()
    {
        QFETCH(double, x);
        QFETCH(bool, signe);
        QFETCH(QString, attendu);
        QCOMPARE(NombreCompact(x, signe), attendu);
    }

    // The position is 1-based. The digits are read from there, with one leading minus allowed. No
    // digit at that point, or a position past the end, gives an empty string.
    void debutNumerique()
    {
        QCOMPARE(DebutNumerique("45 j", 1), QStringLiteral("45"));
        QCOMPARE(DebutNumerique("ab-12x", 3), QStringLiteral("-12"));
        QCOMPARE(DebutNumerique("abc", 1), QString());
        QCOMPARE(DebutNumerique("12", 5), QString());
    }

    // A leading number is read and the text is rewritten as QuantiteTexte would show it. A letter
    // first, bare dashes, a dash inside the number, or an empty text are rejected and the text is
    // left unchanged.
    void lireQuantite_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QString>("unite");
        QTest::addColumn<bool>("pluriel");
        QTest::addColumn<bool>("lu");
        QTest::addColumn<QString>("apres");
        QTest::newRow("45 j") << "45 j" << "jour" << true << true << "45 jours";
        QTest::newRow("1") << "1" << "jour" << true << true << "1 jour";
        QTest::newRow("-3j") << "-3j" << "jour" << true << true << "-3 jours";
        QTest::newRow("mois") << "3 m" << "mois" << false << true << "3 mois";
        QTest::newRow("lettre d'abord") << "j45" << "jour" << true << false << "j45";
        QTest::newRow("tirets") << "--" << "jour" << true << false << "--";
        QTest::newRow("tiret au milieu") << "4-5" << "jour" << true << false << "4-5";
        QTest::newRow("vide") << "" << "jour" << true << false << "";
    }

    void lireQuantite()
    {
        QFETCH(QString, texte);
        QFETCH(QString, unite);
        QFETCH(bool, pluriel);
        QFETCH(bool, lu);
        QFETCH(QString, apres);
        QCOMPARE(LireQuantite(texte, unite, pluriel), lu);
        QCOMPARE(texte, apres);
    }

    // A comma or a point is accepted and "%" is dropped, and the text is rewritten with two
    // decimals. Exponents, two separators, an empty text and 1 000 000 000 are rejected with the
    // text untouched.
    void lireTaux_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<bool>("lu");
        QTest::addColumn<QString>("apres");
        QTest::newRow("virgule") << "5,5" << true << fr("5,50");
        QTest::newRow("point") << "5.5" << true << fr("5,50");
        QTest::newRow("pour cent") << "20 %" << true << fr("20,00");
        QTest::newRow("négatif") << "-2,5" << true << fr("-2,50");
        QTest::newRow("lettres") << "abc" << false << "abc";
        QTest::newRow("exposant refusé") << "1e3" << false << "1e3";
        QTest::newRow("deux virgules") << "1,2,3" << false << "1,2,3";
        QTest::newRow("vide") << "" << false << "";
        QTest::newRow("au-delà des quantités") << "1 000 000 000" << false << "1 000 000 000";
    }

    void lireTaux()
    {
        QFETCH(QString, texte);
        QFETCH(bool, lu);
        QFETCH(QString, apres);
        QCOMPARE(LireTaux(texte), lu);
        QCOMPARE(texte, apres);
    }

    // Spaces, non-breaking spaces and the euro sign are ignored. The text is rewritten grouped
    // with two decimals, while the stored raw value keeps all four decimals: "0,1251" shows "0,13"
    // but stores 1251. 999 999 999,99 is the largest accepted amount, and anything above it, even
    // by a fraction, is rejected.
    void lireMontant_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<bool>("lu");
        QTest::addColumn<QString>("apres");
        QTest::addColumn<qint64>("brut");
        QTest::newRow("virgule") << "1234,5" << true << fr("1_234,50") << qint64(12345000);
        QTest::newRow("point") << "1234.5" << true << fr("1_234,50") << qint64(12345000);
        QTest::newRow("espaces et euro") << "1 234,56 €" << true << fr("1_234,56") << qint64(12345600);
        QTest::newRow("espace insécable") << QString::fromUtf8("1\u00A0234.5") << true << fr("1_234,50") << qint64(12345000);
        QTest::newRow("tel qu'affiché") << fr("-1_234,50") << true << fr("-1_234,50") << qint64(-12345000);
        QTest::newRow("euro collé") << "12,5€" << true << fr("12,50") << qint64(125000);
        QTest::newRow("quatre décimales gardées") << "0,1251" << true << fr("0,13") << qint64(1251);
        QTest::newRow("lettres") << "abc" << false << "abc" << qint64(0);
        QTest::newRow("deux séparateurs") << "12,3,4" << false << "12,3,4" << qint64(0);
        // A text holding only the currency sign contains no number and is rejected.
        QTest::newRow("signe seul") << "€" << false << "€" << qint64(0);
        QTest::newRow("vide") << "" << false << "" << qint64(0);
        QTest::newRow("plus grand montant") << "999 999 999,99" << true << fr("999_999_999,99") << qint64(9999999999900);
        QTest::newRow("un centime de trop") << "1 000 000 000" << false << "1 000 000 000" << qint64(0);
        QTest::newRow("quatre décimales de trop") << "999999999,9999" << false << "999999999,9999" << qint64(0);
    }

    // A number too large is told as such, not as something unreadable.
    void texteNombreIncorrect_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QString>("message");
        QTest::newRow("lettres") << "abc" << "n'est pas un nombre";
        QTest::newRow("montant trop grand") << "999999999,9999" << "est trop grand pour un montant";
        QTest::newRow("trop grand") << "1 000 000 000 €" << "est trop grand.";
        QTest::newRow("pourcentage trop grand") << "10000000000 %" << "est trop grand.";
    }

    void texteNombreIncorrect()
    {
        QFETCH(QString, texte);
        QFETCH(QString, message);
        // The full message is printed when the check fails.
        QVERIFY2(TexteNombreIncorrect(texte).contains(message), qPrintable(TexteNombreIncorrect(texte)));
    }

    void lireMontant()
    {
        QFETCH(QString, texte);
        QFETCH(bool, lu);
        QFETCH(QString, apres);
        QFETCH(qint64, brut);
        // Preset to a value no row expects, so a successful read must overwrite it.
        Currency m = Currency::fromRaw(-1);
        QCOMPARE(LireMontant(texte, &m), lu);
        QCOMPARE(texte, apres);
        if (lu)
            QCOMPARE(m.raw(), brut);
    }

    // With CHF as the current sign, "10 CHF" is read, and "10 €" is still accepted.
    void lireMontantAutreDevise()
    {
        const SigneMonnaieTemporaire chf(QStringLiteral("CHF"));
        QString texte = QStringLiteral("10 CHF");
        QVERIFY(LireMontant(texte));
        QCOMPARE(texte, fr("10,00"));
        texte = QStringLiteral("10 €");
        QVERIFY(LireMontant(texte));
    }

    // The rows cover "et" in 21, 61 and 71, and "vingts" and "cents" with an "s" only when they
    // end the number and are multiplied. They also cover "mille" staying invariable, plural
    // "millions" and "milliards", "Moins" for negatives, and both int extremes.
    void montantEnLettres_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("attendu");
        const QList<QPair<int, const char *>> cas = {
            {1, "Un"},
            {17, "Dix sept"},
            {21, "Vingt et un"},
            {71, "Soixante et onze"},
            {77, "Soixante dix sept"},
            {80, "Quatre-vingts"},
            {81, "Quatre-vingt un"},
            {91, "Quatre-vingt onze"},
            {99, "Quatre-vingt dix neuf"},
            {100, "Cent"},
            {180, "Cent quatre-vingts"},
            {200, "Deux cents"},
            {201, "Deux cent un"},
            {1000, "Mille"},
            {1080, "Mille quatre-vingts"},
            {21000, "Vingt et un mille"},
            {80000, "Quatre-vingt mille"},
            {200000, "Deux cent mille"},
            {1000000, "Un million"},
            {1001000, "Un million mille"},
            {2200000, "Deux millions deux cent mille"},
            {2000000000, "Deux milliards"},
            {-80, "Moins quatre-vingts"},
            {2147483647, "Deux milliards cent quarante sept millions quatre cent quatre-vingt trois mille six cent "
                         "quarante sept"},
            {0, "Zéro"},
            {11, "Onze"},
            {61, "Soixante et un"},
            {90, "Quatre-vingt dix"},
            {80080, "Quatre-vingt mille quatre-vingts"},
            {-2147483647 - 1, "Moins deux milliards cent quarante sept millions quatre cent quatre-vingt trois "
                              "mille six cent quarante huit"},
        };
        for (const auto &[n, mots] : cas)
            QTest::addRow("%d", n) << n << QChar(' ') + QString::fromUtf8(mots);
    }

    void montantEnLettres()
    {
        QFETCH(int, n);
        QFETCH(QString, attendu);
        QCOMPARE(MontantEnLettres(n), attendu);
    }
};

QTEST_MAIN(TstNombres)
#include "tst_nombres.moc"
