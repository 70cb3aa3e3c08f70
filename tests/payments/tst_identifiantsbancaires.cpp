/*
 * Tests the French bank-identifier helpers. ControlerRIB checks the mod-97 key of a bank, branch,
 * account and key number, written with dashes or as 23 characters. DecouperRIB and DecouperIBAN
 * split a stored text into the boxes a window shows. RecomposerRIB and RecomposerIBAN rebuild the
 * stored text from those boxes, giving back the stored text unchanged when the boxes still hold
 * what splitting produced. JoindreRIB, JoindreIBAN and RIBSansSeparateur build new texts from
 * parts.
 */
#include "payments/IdentifiantsBancaires.h"

#include <QTest>

class TstIdentifiantsBancaires : public QObject
{
    Q_OBJECT

private slots:
    void controlerRIB_data()
    {
        QTest::addColumn<QString>("rib");
        QTest::addColumn<bool>("correct");
        // 89 × 30003 + 15 × 1234 + 3 × 12345678 = 39725811, mod 97 = 43, key 54.
        QTest::newRow("exemple") << "30003-01234-00012345678-54" << true;
        // Any key other than the computed one fails.
        QTest::newRow("mauvaise clé") << "30003-01234-00012345678-55" << false;
        // Without dashes the text is read as 5 + 5 + 11 + 2 characters.
        QTest::newRow("23 caractères") << "30003012340001234567854" << true;
        QTest::newRow("23 caractères, mauvaise clé") << "30003012340001234567855" << false;
        // Only exactly 23 characters are accepted without dashes.
        QTest::newRow("22 caractères") << "3000301234000123456785" << false;
        QTest::newRow("partie vide") << "30003--00012345678-54" << false;
        QTest::newRow("sans clé") << "30003-01234-00012345678" << false;
        QTest::newRow("vide") << "" << false;
        // With S read as 2 the account is 00012345278: 89 × 30003 + 15 × 1234 + 3 × 12345278 =
        // 39724611, mod 97 = 7, key 97 - 7 = 90.
        QTest::newRow("lettre S = 2") << "30003-01234-00012345S78-90" << true;
        QTest::newRow("lettre s minuscule") << "30003-01234-00012345s78-90" << true;
        // 54 is the key of the all-digit account, so it must fail once the letter changes the
        // number.
        QTest::newRow("lettre, clé du nombre") << "30003-01234-00012345S78-54" << false;
        QTest::newRow("lettre, 23 caractères") << "300030123400012345S7890" << true;
        // A character with no digit value makes the whole check fail.
        QTest::newRow("caractère hors table") << "30003-01234-0001234567*-54" << false;
        // Only the first four parts are read.
        QTest::newRow("partie en trop ignorée") << "30003-01234-00012345678-54-99" << true;
        // Published examples (La Banque Postale; the IBAN registry's French example).
        QTest::newRow("20041 01005 0500013M026 06") << "20041-01005-0500013M026-06" << true;
        QTest::newRow("idem sans tiret") << "20041010050500013M02606" << true;
        QTest::newRow("idem clé 07") << "20041-01005-0500013M026-07" << false;
        QTest::newRow("30006 00001 12345678901 89") << "30006-00001-12345678901-89" << true;
        // An account part too long for the 11-digit field is refused, whatever its key.
        QTest::newRow("compte démesuré") << "30003-01234-99999999999999999999999-54" << false;
    }

    void controlerRIB()
    {
        QFETCH(QString, rib);
        QFETCH(bool, correct);
        QCOMPARE(ControlerRIB(rib), correct);
    }

    // A window shows a stored text whole in its boxes: joining them gives it back.
    void decouper_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QStringList>("rib");
        QTest::addColumn<QStringList>("iban");
        QTest::newRow("RIB") << "30003-01234-00012345678-54" << QStringList{"30003", "01234", "00012345678", "54"}
                             << QStringList{"30003", "01234-00012345678-54"};
        // A 23-character text without dashes splits as a RIB for the RIB boxes, while the IBAN
        // split takes its first 4 characters.
        QTest::newRow("23 caractères sans tiret") << "30003012340001234567854"
                                                  << QStringList{"30003", "01234", "00012345678", "54"}
                                                  << QStringList{"3000", "3012340001234567854"};
        // An undashed text that is not 23 characters long goes whole into the first RIB box.
        QTest::newRow("IBAN sans tiret") << "FR7630003012340001234567854"
                                         << QStringList{"FR7630003012340001234567854", "", "", ""}
                                         << QStringList{"FR76", "30003012340001234567854"};
        // The IBAN split cuts at the first dash and keeps the rest as it is.
        QTest::newRow("IBAN") << "FR76-30003012340001234567854" << QStringList{"FR76", "30003012340001234567854", "", ""}
                              << QStringList{"FR76", "30003012340001234567854"};
        QTest::newRow("incomplet") << "30003-01234" << QStringList{"30003", "01234", "", ""} << QStringList{"30003", "01234"};
        // Text after the fourth dash stays in the key box, and the IBAN rest keeps its dashes.
        QTest::newRow("au-delà de la clé gardé") << "a-b-c-d-e" << QStringList{"a", "b", "c", "d-e"}
                                                 << QStringList{"a", "b-c-d-e"};
        QTest::newRow("vide") << "" << QStringList{"", "", "", ""} << QStringList{"", ""};
        // Dashes alone give empty RIB boxes, but the IBAN rest keeps the two dashes after the
        // first.
        QTest::newRow("tirets seuls") << "---" << QStringList{"", "", "", ""} << QStringList{"", "--"};
    }

    void decouper()
    {
        QFETCH(QString, texte);
        QFETCH(QStringList, rib);
        QFETCH(QStringList, iban);
        // Every box starts as "x" so that the test shows each one is overwritten, even with an
        // empty string.
        QString b = "x", g = "x", c = "x", k = "x";
        DecouperRIB(texte, b, g, c, k);
        QCOMPARE((QStringList{b, g, c, k}), rib);
        QString debut = "x", reste = "x";
        DecouperIBAN(texte, debut, reste);
        QCOMPARE((QStringList{debut, reste}), iban);
        // Boxes left as shown give the stored text back, whatever its form.
        QCOMPARE(RecomposerRIB(texte, b, g, c, k), texte);
        QCOMPARE(RecomposerIBAN(texte, debut, reste), texte);
    }

    void recomposer_data()
    {
        QTest::addColumn<QString>("stocke");
        QTest::addColumn<QStringList>("boites");
        QTest::addColumn<QString>("rib");
        // One changed box makes the result a fresh dashed join of all four boxes.
        QTest::newRow("une partie changée") << "30003012340001234567854" << QStringList{"30003", "01234", "00012345678", "55"}
                                            << "30003-01234-00012345678-55";
        // Emptying every box gives an empty text, not the stored one.
        QTest::newRow("tout effacé") << "30003012340001234567854" << QStringList{"", "", "", ""} << "";
        // A partly filled RIB keeps all three dashes, so empty parts keep their positions.
        QTest::newRow("saisi sur un RIB vide") << "" << QStringList{"30003", "", "", ""} << "30003---";
        QTest::newRow("rien saisi") << "" << QStringList{"", "", "", ""} << "";
    }

    void recomposer()
    {
        QFETCH(QString, stocke);
        QFETCH(QStringList, boites);
        QFETCH(QString, rib);
        QCOMPARE(RecomposerRIB(stocke, boites[0], boites[1], boites[2], boites[3]), rib);
    }

    void joindre()
    {
        QCOMPARE(JoindreRIB("30003", "01234", "00012345678", "54"), QStringLiteral("30003-01234-00012345678-54"));
        QCOMPARE(JoindreRIB("", "", "", ""), QString()); // nothing typed, nothing stored
        QCOMPARE(JoindreIBAN("", ""), QString());
        // The rest differs from what the stored text splits into, so the boxes are joined with a
        // dash.
        QCOMPARE(RecomposerIBAN("FR7630003012340001234567854", "FR76", "30003012340001234567855"),
                 QStringLiteral("FR76-30003012340001234567855"));
        // Empty boxes clear the stored IBAN.
        QCOMPARE(RecomposerIBAN("FR7630003012340001234567854", "", ""), QString());
        QCOMPARE(JoindreIBAN("FR76", "3000301234"), QStringLiteral("FR76-3000301234"));
        QCOMPARE(RIBSansSeparateur("30003", "01234", "00012345678", "54"), QStringLiteral("30003012340001234567854"));
        // Joined, then split: the same parts.
        QString b, g, c, k;
        DecouperRIB(JoindreRIB("20041", "01005", "0500013M026", "06"), b, g, c, k);
        QCOMPARE((QStringList{b, g, c, k}), (QStringList{"20041", "01005", "0500013M026", "06"}));
    }
};

QTEST_APPLESS_MAIN(TstIdentifiantsBancaires)
#include "tst_identifiantsbancaires.moc"
