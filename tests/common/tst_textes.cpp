/*
 * Pins down the text helpers: accent stripping, case folding, search normalisation, accent-free
 * capitals for Windows-1252 text, that code page's byte-to-character mapping, and plain-text
 * extraction from RTF. Each helper is called on its own, row by row, against fixed expected
 * strings.
 */
#include "common/Textes.h"

#include <QTest>

class TstTextes : public QObject
{
    Q_OBJECT

private slots:
    void normalisations_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QString>("sansAccents");
        QTest::addColumn<QString>("minuscules");
        QTest::addColumn<QString>("recherche");
        // On every row, the search form equals the lowercase form with the listed accents removed.
        QTest::newRow("école majuscule") << "ÉCOLE DU PARC" << "ECOLE DU PARC" << "école du parc"
                                         << "ecole du parc";
        QTest::newRow("voyelles accentuées") << "àâä èéêë îï ôö ùûü ÿ" << "aaa eeee ii oo uuu y"
                                             << "àâä èéêë îï ôö ùûü ÿ" << "aaa eeee ii oo uuu y";
        // Minuscules leaves Ÿ unchanged, yet SansAccents maps it to Y, so the search form ends in
        // y.
        QTest::newRow("majuscules accentuées") << "ÀÂÄÈÉÊËÎÏÔÖÙÛÜŸ" << "AAAEEEEIIOOUUUY"
                                               << "àâäèéêëîïôöùûüŸ" << "aaaeeeeiioouuuy";
        // Ç, Á, Ñ are not in the accent list: they only change case.
        QTest::newRow("cédille gardée") << "ÇA ça" << "ÇA ça" << "ça ça" << "ça ça";
        QTest::newRow("autres accents gardés") << "ÁÑÚ" << "ÁÑÚ" << "áñú" << "áñú";
        // Only Latin-1 letters change case: Œ and Ā stay capitals while the ASCII letters next to
        // them are lowered.
        QTest::newRow("hors Latin-1") << "ŒUVRE Ā" << "ŒUVRE Ā" << "Œuvre Ā" << "Œuvre Ā";
    }

    void normalisations()
    {
        QFETCH(QString, texte);
        QFETCH(QString, sansAccents);
        QFETCH(QString, minuscules);
        QFETCH(QString, recherche);
        QCOMPARE(SansAccents(texte), sansAccents);
        QCOMPARE(Minuscules(texte), minuscules);
        QCOMPARE(NormaliserRecherche(texte), recherche);
    }

    void majusculesSansAccents_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("ASCII") << "Dupont & fils 12" << "DUPONT & FILS 12";
        QTest::newRow("é") << "é" << "E";
        QTest::newRow("grâce") << "Grâce Côté" << "GRACE COTE";
        QTest::newRow("æ → Æ") << "æ" << "Æ";
        QTest::newRow("þ → Þ") << "þ" << "Þ";
        // The numbers in the row names are Windows-1252 byte values. œ becomes Œ, which has no
        // accent to remove and so is kept as it is.
        QTest::newRow("œ (156) → Œ") << "œ" << "Œ";
        QTest::newRow("Œ (140) gardé") << "Œ" << "Œ";
        QTest::newRow("Š (138) → S") << "Š" << "S";
        QTest::newRow("š (154) → S") << "š" << "S";
        QTest::newRow("Ž ž → Z") << "Žž" << "ZZ";
        QTest::newRow("Ÿ (159) ÿ → Y") << "Ÿÿ" << "YY";
        QTest::newRow("çñð") << "çñð" << "CND";
        QTest::newRow("øØ") << "øØ" << "OO";
        // The soft hyphen becomes a visible star.
        QTest::newRow("trait d'union conditionnel → *") << QString(QChar(0x00AD)) << "*";
        QTest::newRow("gardés: × ß ÷ €") << "×ß÷€" << "×ß÷€";
        // U+0080 has no byte in Windows-1252, because byte 0x80 stands for €, so it is kept.
        QTest::newRow("C1 sans octet gardé") << QString(QChar(0x0080)) << QString(QChar(0x0080));
        // Characters above 255 are kept, even when accented.
        QTest::newRow("au-delà de 255 gardé") << "āĀ漢" << "āĀ漢";
    }

    void majusculesSansAccents()
    {
        QFETCH(QString, texte);
        QFETCH(QString, attendu);
        QCOMPARE(MajusculesSansAccents(texte), attendu);
    }

    // Every accented letter of the upper Latin-1 half comes out as one ASCII capital,
    // except Æ, Þ, ×, ß and ÷, kept, and æ and þ, which become Æ and Þ.
    void majusculesSansAccentsLatin1()
    {
        // Runs from À (192) to ÿ (255).
        for (int b = 192; b <= 255; ++b) {
            if (b == 198 || b == 215 || b == 222 || b == 223 || b == 230 || b == 247 || b == 254)
                continue;
            const QString r = MajusculesSansAccents(QString(QChar(b)));
            QVERIFY2(r.size() == 1 && r[0] >= QChar('A') && r[0] <= QChar('Z'),
                     qPrintable(QStringLiteral("code %1 → %2").arg(b).arg(r)));
        }
    }

    void windows1252()
    {
        // Every byte maps to a character that maps back to the same byte.
        for (int b = 0; b < 256; ++b)
            QCOMPARE(OctetWindows1252(CaractereWindows1252(static_cast<unsigned char>(b))), b);
        QCOMPARE(CaractereWindows1252(0x80), QChar(0x20AC));
        QCOMPARE(CaractereWindows1252(0x9C), QChar(0x0153));
        QCOMPARE(CaractereWindows1252(0xE9), QChar(0x00E9));
        QCOMPARE(OctetWindows1252(QChar(0x0100)), -1);
        // -1 marks a character with no byte in the code page.
        QCOMPARE(OctetWindows1252(QChar(0x0080)), -1);
    }

    void texteBrutRTF_data()
    {
        QTest::addColumn<QString>("rtf");
        QTest::addColumn<QString>("attendu");
        // Input that does not start with "{\rtf" is returned unchanged, CR LF included.
        QTest::newRow("texte simple rendu tel quel") << "Ligne 1\r\n{\\b pas du RTF}" << "Ligne 1\r\n{\\b pas du RTF}";
        QTest::newRow("RTF pas au début") << " {\\rtf1 x}" << " {\\rtf1 x}";
        QTest::newRow("paragraphes et sauts de ligne")
            << "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Un\\par Deux\\line Trois\\par\r\n}" << "Un\nDeux\nTrois";
        // An empty paragraph gives an empty line, but the final \par adds no trailing newline.
        QTest::newRow("ligne vide gardée") << "{\\rtf1 a\\par\\par b\\par}" << "a\n\nb";
        QTest::newRow("accents et tabulation") << "{\\rtf1 Caf\\'e9\\tab cr\\u232?me}" << "Café\tcrème";
    }

    void texteBrutRTF()
    {
        QFETCH(QString, rtf);
        QFETCH(QString, attendu);
        QCOMPARE(TexteBrutRTF(rtf), attendu);
    }
};

QTEST_MAIN(TstTextes)
#include "tst_textes.moc"
