/*
 * Checks the RTF writer and reader against each other and against hand-written samples. Documents
 * are built with QTextCursor, written by EcrireRTF and read back by LireRTF into a fresh
 * QTextDocument. The two are compared through two text summaries: texteDocument for the
 * characters, and description for paragraph layout and character runs. TexteRTF, the plain-text
 * extraction, must give the same text as the document LireRTF fills, so both readers have to agree
 * on every sample, malformed ones included. Each data-driven slot pairs a _data function with a
 * QFETCH slot, as QtTest expects.
 */
#include "common/RTF.h"

#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

namespace {

// The effective character format, as a comparable text.
QString proprietes(const QTextCharFormat &f, const QFont &base)
{
    // The font is resolved against the document default, so a format that leaves family or size
    // unset takes the default's. A document read with a different default therefore shows up as a
    // different text.
    const QFont p = f.font().resolve(base);
    // An explicit point size wins over the resolved font's, so a size of 9.5 stays 9.5 rather than
    // being rounded through the font.
    const qreal points = f.hasProperty(QTextFormat::FontPointSize) ? f.fontPointSize() : p.pointSizeF();
    QStringList s{p.family(), QString::number(points)};
    // Any weight from DemiBold up counts as bold; lighter weights count as regular.
    if (p.weight() >= QFont::DemiBold)
        s << QStringLiteral("gras");
    if (p.italic())
        s << QStringLiteral("italique");
    if (p.underline())
        s << QStringLiteral("souligné");
    if (p.strikeOut())
        s << QStringLiteral("barré");
    // Colours appear only when the property is set, so an automatic colour and an explicit black
    // give different texts.
    if (f.hasProperty(QTextFormat::ForegroundBrush))
        s << QStringLiteral("couleur ") + f.foreground().color().name();
    if (f.hasProperty(QTextFormat::BackgroundBrush))
        s << QStringLiteral("fond ") + f.background().color().name();
    if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        s << QStringLiteral("exposant");
    if (f.verticalAlignment() == QTextCharFormat::AlignSubScript)
        s << QStringLiteral("indice");
    // Parts are joined by single spaces, for example "Arial 10 italique couleur #ff0000".
    return s.join(QChar(' '));
}

// One line per paragraph: its layout, then each run of text with its format;
// adjacent fragments of the same format are one run, however the document split them.
QStringList description(const QTextDocument &doc)
{
    QStringList lignes;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QTextBlockFormat bf = b.blockFormat();
        // Only the horizontal alignment bits are kept: Qt::AlignLeft gives 1 and Qt::AlignHCenter
        // gives 4.
        QString ligne = QStringLiteral("[align %1").arg(int(bf.alignment() & Qt::AlignHorizontal_Mask));
        // A block inside a list reports the list style instead of its margins.
        if (const QTextList *l = b.textList())
            ligne += QStringLiteral(" liste %1").arg(int(l->format().style()));
        else
            ligne += QStringLiteral(" marges %1 %2").arg(bf.leftMargin()).arg(bf.textIndent());
        ligne += QStringLiteral(" avant %1]").arg(bf.topMargin());
        QString courant;
        QString texte;
        // Fragments are merged while their format text stays the same. A change flushes the
        // pending run first, and the first fragment never flushes, because the pending text is
        // still empty.
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QString p = proprietes(it.fragment().charFormat(), doc.defaultFont());
            if (p != courant && !texte.isEmpty()) {
                ligne += QStringLiteral(" {%1}«%2»").arg(courant, texte);
                texte.clear();
            }
            courant = p;
            texte += it.fragment().text();
        }
        // The last run is flushed after the loop. An empty paragraph gets no run at all, only its
        // layout.
        if (!texte.isEmpty())
            ligne += QStringLiteral(" {%1}«%2»").arg(courant, texte);
        lignes << ligne;
    }
    return lignes;
}

// Paragraphs joined by "\n", line breaks as "\n".
QString texteDocument(const QTextDocument &doc)
{
    QStringList l;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        l << b.text().replace(QChar::LineSeparator, QChar('\n'));
    return l.join(QChar('\n'));
}

// Builds a character format by applying each setter in order to a blank format, so a later setter
// overrides an earlier one on the same property.
QTextCharFormat format(std::initializer_list<std::function<void(QTextCharFormat &)>> reglages)
{
    QTextCharFormat f;
    for (const auto &r : reglages)
        r(f);
    return f;
}

} // namespace

class TstRTF : public QObject
{
    Q_OBJECT

private slots:
    // Round trip of alignments, character formats, non-ASCII and RTF-special characters, a line
    // break, an empty paragraph and a hanging indent.
    void allerRetourFormats()
    {
        QTextDocument doc;
        doc.setDefaultFont(QFont(QStringLiteral("Calibri"), 10));
        QTextCursor c(&doc);
        // Both title runs share this setter. The second run adds italic and blue on top, so the
        // pair must come back as two separate runs.
        auto gras14 = [](QTextCharFormat &f) {
            f.setFontWeight(QFont::Bold);
            f.setFontPointSize(14);
            f.setFontFamilies({QStringLiteral("Arial")});
        };
        QTextBlockFormat centre;
        centre.setAlignment(Qt::AlignHCenter);
        c.setBlockFormat(centre);
        c.insertText(QStringLiteral("Titre "), format({gras14}));
        c.insertText(QStringLiteral("principal"),
                     format({gras14, [](QTextCharFormat &f) { f.setFontItalic(true); f.setForeground(Qt::blue); }}));

        QTextBlockFormat justifie;
        justifie.setAlignment(Qt::AlignJustify);
        // Each new block is given an empty character format, so the title's bold Arial does not
        // carry into it.
        c.insertBlock(justifie, QTextCharFormat());
        c.insertText(QStringLiteral("Normal, "), QTextCharFormat());
        c.insertText(QStringLiteral("souligné"), format({[](QTextCharFormat &f) { f.setFontUnderline(true); }}));
        c.insertText(QStringLiteral(" barré"), format({[](QTextCharFormat &f) { f.setFontStrikeOut(true); }}));
        c.insertText(QStringLiteral(" rouge"),
                     format({[](QTextCharFormat &f) { f.setForeground(QColor(200, 0, 0)); }}));
        c.insertText(QStringLiteral(" surligné"), format({[](QTextCharFormat &f) { f.setBackground(Qt::yellow); }}));
        c.insertText(QStringLiteral(" exposant"), format({[](QTextCharFormat &f) {
                         f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
                     }}));
        c.insertText(QStringLiteral(" indice"), format({[](QTextCharFormat &f) {
                         f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
                     }}));
        // A fractional size of 9.5 points must survive the round trip, which a whole-point size
        // would not test.
        c.insertText(QStringLiteral(" Times 9,5"), format({[](QTextCharFormat &f) {
                         f.setFontFamilies({QStringLiteral("Times New Roman")});
                         f.setFontPointSize(9.5);
                         f.setForeground(QColor(200, 0, 0));
                     }}));

        QTextBlockFormat droite;
        droite.setAlignment(Qt::AlignRight);
        c.insertBlock(droite, QTextCharFormat());
        // Mixes Latin-1 letters, Windows-1252-only symbols, CJK characters, a character outside
        // the BMP, and braces, backslashes and a tab, all of which need escaping. It then adds a
        // line break and a no-break space.
        c.insertText(QString::fromUtf8("é à ç œ € ™ — 漢字 😀 {a} \\b\\\tfin") + QChar::LineSeparator
                         + QString::fromUtf8("1\u00A0200,00"),
                     QTextCharFormat());

        c.insertBlock(QTextBlockFormat(), QTextCharFormat()); // empty paragraph

        // A hanging indent: a left margin of 36 with the first line pulled back 18, plus 6 points
        // of space above.
        QTextBlockFormat retrait;
        retrait.setLeftMargin(36);
        retrait.setTextIndent(-18);
        retrait.setTopMargin(6);
        c.insertBlock(retrait, QTextCharFormat());
        c.insertText(QStringLiteral("Retrait"), QTextCharFormat());

        const QString rtf = EcrireRTF(doc);
        QTextDocument relu;
        relu.setDefaultFont(QFont(QStringLiteral("Courier"), 15)); // not the writer's: formats must be explicit
        LireRTF(rtf, relu);

        QCOMPARE(texteDocument(relu), texteDocument(doc));
        QCOMPARE(description(relu), description(doc));
        // TexteRTF must give the same characters as the read document, with the line break as
        // "\n".
        QCOMPARE(TexteRTF(rtf), texteDocument(doc));
    }

    void ecritureAscii()
    {
        QTextDocument doc;
        doc.setPlainText(QString::fromUtf8("Café 漢"));
        const QString rtf = EcrireRTF(doc);
        QVERIFY(rtf.startsWith(QLatin1String("{\\rtf1\\ansi\\ansicpg1252\\deff0")));
        QVERIFY(rtf.contains(QLatin1String("{\\fonttbl{\\f0")));
        QVERIFY(rtf.contains(QLatin1String("{\\colortbl ;")));
        QVERIFY(rtf.contains(QLatin1String("Caf\\'e9")));
        // 漢 is U+6F22, which is 28450 in decimal.
        QVERIFY(rtf.contains(QLatin1String("\\u28450?")));
        // QVERIFY2 prints the whole output at the first character that is not ASCII.
        for (QChar ch : rtf)
            QVERIFY2(ch.unicode() < 128, qPrintable(rtf));
        QVERIFY(rtf.endsWith(QChar('}')));
    }

    // Two lists of different styles in a row, between plain paragraphs, must come back as two
    // lists, each holding only its own items.
    void allerRetourListes()
    {
        QTextDocument doc;
        QTextCursor c(&doc);
        c.insertText(QStringLiteral("Intro"));
        c.insertBlock();
        QTextListFormat puces;
        puces.setStyle(QTextListFormat::ListDisc);
        c.createList(puces);
        c.insertText(QStringLiteral("Un"));
        c.insertBlock();
        c.insertText(QStringLiteral("Deux"));
        // Inserting with an empty block format leaves the new block outside the bullet list, so
        // createList starts a separate list.
        c.insertBlock(QTextBlockFormat());
        QTextListFormat numeros;
        numeros.setStyle(QTextListFormat::ListDecimal);
        c.createList(numeros);
        c.insertText(QStringLiteral("Premier"));
        c.insertBlock();
        c.insertText(QStringLiteral("Second"));
        c.insertBlock(QTextBlockFormat());
        c.insertText(QStringLiteral("Après"));

        const QString rtf = EcrireRTF(doc);
        QTextDocument relu;
        LireRTF(rtf, relu);
        QCOMPARE(texteDocument(relu), QString::fromUtf8("Intro\nUn\nDeux\nPremier\nSecond\nAprès"));
        QList<QTextList *> listes;
        QList<int> styles;
        // One entry per paragraph: its list pointer, and its list style or 0 outside a list.
        for (QTextBlock b = relu.begin(); b.isValid(); b = b.next()) {
            listes << b.textList();
            styles << (b.textList() ? int(b.textList()->format().style()) : 0);
        }
        QCOMPARE(styles, (QList<int>{0, QTextListFormat::ListDisc, QTextListFormat::ListDisc,
                                     QTextListFormat::ListDecimal, QTextListFormat::ListDecimal, 0}));
        // Equal pointers mean the items share one QTextList rather than each starting a list of
        // one.
        QCOMPARE(listes[1], listes[2]);
        QCOMPARE(listes[3], listes[4]);
        // A reader without lists still sees the bullets and numbers.
        QVERIFY(rtf.contains(QLatin1String("{\\pntext\\'95\\tab}")));
        // "2." is the second item of the numbered list, so each item's number is written out.
        QVERIFY(rtf.contains(QLatin1String("{\\pntext 2.\\tab}")));
    }

    // As a Windows rich-edit control writes it, with a stylesheet, info and generator to skip.
    void lectureEchantillon()
    {
        // The \*\falt alternative name of font 1 must not leak into its family. \fs counts
        // half-points, so \fs20 is 10 points and \fs28 is 14.
        const QString rtf = QStringLiteral(
            "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1036"
            "{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\froman\\fcharset0 Times New Roman{\\*\\falt Times};}}\r\n"
            "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\r\n"
            "{\\stylesheet{\\s0 Normal;}}{\\info{\\author Quelqu'un}}{\\*\\generator Msftedit 5.41.21.2510;}"
            "\\viewkind4\\uc1\\pard\\qc\\f0\\fs20 Caf\\'e9 \\b cr\\u232?me\\b0  {\\i\\cf1 rouge}\\cf2  bleu\\cf0  auto\\par\r\n"
            "\\pard\\f1\\fs28\\ul soulign\\'e9\\ulnone\\tab fin\\line suite\\par\r\n"
            "}\r\n");
        QTextDocument doc;
        LireRTF(rtf, doc);
        // \tab gives a tab and \line a line break. The CR LF pairs between control words are not
        // text.
        QCOMPARE(texteDocument(doc), QString::fromUtf8("Café crème rouge bleu auto\nsouligné\tfin\nsuite"));
        QCOMPARE(TexteRTF(rtf), texteDocument(doc));
        const QStringList d = description(doc);
        QCOMPARE(d.size(), 2);
        // After \b0, the first space only ends the control word and the second is text. The group
        // {\i\cf1 rouge} loses its italic and red at the closing brace. \cf0 selects the empty
        // first colour-table entry, so no colour property is set.
        QCOMPARE(d[0], QString::fromUtf8("[align 4 marges 0 0 avant 0] {Arial 10}«Café » {Arial 10 gras}«crème» "
                                         "{Arial 10}« » {Arial 10 italique couleur #ff0000}«rouge» "
                                         "{Arial 10 couleur #0000ff}« bleu» {Arial 10}« auto»"));
        QCOMPARE(d[1], QString::fromUtf8("[align 1 marges 0 0 avant 0] {Times New Roman 14 souligné}«souligné» "
                                         "{Times New Roman 14}«\tfin\u2028suite»"));
    }

    void unicode_data()
    {
        QTest::addColumn<QString>("rtf");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("\\uc2 saute deux caractères") << "{\\rtf1\\uc2 a\\u8364 XXb}" << QString::fromUtf8("a€b");
        QTest::newRow("\\uc0 ne saute rien") << "{\\rtf1\\uc0 \\u233 x}" << QString::fromUtf8("éx");
        QTest::newRow("repli en \\'hh") << "{\\rtf1 \\u233\\'e9 x}" << QString::fromUtf8("é x");
        QTest::newRow("négatif") << "{\\rtf1 \\u-3913?}" << QString(QChar(0xF0B7));
        // -10179 and -8704 give 0xD83D and 0xDE00, a surrogate pair that must be joined into
        // U+1F600.
        QTest::newRow("paire de substitution") << "{\\rtf1 \\u-10179?\\u-8704?}" << QString::fromUtf8("😀");
        QTest::newRow("l'accolade arrête le saut") << "{\\rtf1\\uc3 {\\u233}x}" << QString::fromUtf8("éx");
        // \~ is a no-break space and \- a soft hyphen; the braces and backslash are escaped, and
        // the rest are named symbols.
        QTest::newRow("symboles") << "{\\rtf1 a\\~b\\-c\\{\\}\\\\\\emdash\\bullet\\lquote}"
                                  << QString::fromUtf8("a\u00A0b\u00ADc{}\\—•‘");
    }

    void unicode()
    {
        QFETCH(QString, rtf);
        QFETCH(QString, attendu);
        QCOMPARE(TexteRTF(rtf), attendu);
        QTextDocument doc;
        LireRTF(rtf, doc);
        QCOMPARE(texteDocument(doc), attendu);
    }

    void malforme_data()
    {
        QTest::addColumn<QString>("rtf");
        QTest::addColumn<QString>("attendu");
        // Text read before the cut still comes out.
        QTest::newRow("tronqué") << "{\\rtf1 abc" << "abc";
        QTest::newRow("tronqué dans un groupe") << "{\\rtf1 {\\b gras" << "gras";
        // Text inside the font table is never shown, even when the table is cut off.
        QTest::newRow("tronqué dans la table des polices") << "{\\rtf1{\\fonttbl{\\f0 Ari" << "";
        // Anything after the brace that closes the outer group is ignored.
        QTest::newRow("accolades en trop") << "{\\rtf1 abc}}} def" << "abc";
        QTest::newRow("barre oblique finale") << "{\\rtf1 a\\" << "a";
        QTest::newRow("\\' tronqué") << "{\\rtf1 a\\'e" << "a";
        // A \' without two hex digits is dropped, and the letters after it stay as text.
        QTest::newRow("\\' non hexadécimal") << "{\\rtf1 a\\'zz b}" << "azz b";
        QTest::newRow("\\u sans nombre") << "{\\rtf1 x\\u}" << "x";
        // A \* group with an unknown word is skipped whole, nested groups included.
        QTest::newRow("destination inconnue \\*") << "{\\rtf1 {\\*\\inconnu {imbrique} texte} visible}" << " visible";
        // \bin5 consumes exactly the five characters after its delimiter space, "{}}} ", so those
        // braces open and close no group.
        QTest::newRow("\\bin saute ses octets") << "{\\rtf1 \\bin5 {}}} ok}" << "ok";
        QTest::newRow("\\bin plus long que le texte") << "{\\rtf1 a\\bin99999 b}" << "a";
        // Parameters too large for an int must neither crash the reader nor swallow text. The
        // space after each parameter is only a delimiter, which is why the result is "grandx".
        QTest::newRow("paramètre énorme") << "{\\rtf1 \\fs999999999999999999 grand\\li-99999999999 x}" << "grandx";
        QTest::newRow("en-tête seul") << "{\\rtf" << "";
        // A 5000-letter control word is skipped without losing the text after it.
        QTest::newRow("mot de contrôle interminable") << "{\\rtf1 \\" + QString(5000, QChar('a')) + " fin}" << "fin";
        // 5000 nested groups must be read through, keeping the inner text and the text after them.
        QTest::newRow("imbrication profonde")
            << "{\\rtf1 " + QString(5000, QChar('{')) + "fond" + QString(5000, QChar('}')) + " fin}" << "fond fin";
        QTest::newRow("caractères de contrôle ignorés") << QString::fromUtf8("{\\rtf1 a\x01\\u10?b}") << "ab";
    }

    // Never crashes; what could be read comes out, the same way into a document.
    void malforme()
    {
        QFETCH(QString, rtf);
        QFETCH(QString, attendu);
        QCOMPARE(TexteRTF(rtf), attendu);
        QTextDocument doc;
        LireRTF(rtf, doc);
        QCOMPARE(texteDocument(doc), attendu);
    }

    // EstRTF accepts "{\rtf" only at the very first character. LireRTF reads anything else as
    // plain text, one paragraph per line, with CR LF, CR and LF each ending a line.
    void texteSimple()
    {
        QVERIFY(EstRTF(QStringLiteral("{\\rtf1}")));
        QVERIFY(!EstRTF(QStringLiteral(" {\\rtf1}")));
        QVERIFY(!EstRTF(QString()));

        QTextDocument doc;
        LireRTF(QStringLiteral("ligne 1\r\nligne 2\rligne 3"), doc);
        QCOMPARE(doc.blockCount(), 3);
        QCOMPARE(texteDocument(doc), QStringLiteral("ligne 1\nligne 2\nligne 3"));
    }

    // An editor opened on a stored text has nothing to undo and nothing to save yet.
    void chargementSansHistorique()
    {
        QTextDocument doc;
        QTextCursor(&doc).insertText(QStringLiteral("avant"));
        QVERIFY(doc.isUndoAvailable());
        // The load replaces the text inserted before it.
        LireRTF(QStringLiteral("{\\rtf1 {\\b a}\\par b}"), doc);
        QCOMPARE(texteDocument(doc), QStringLiteral("a\nb"));
        // No undo step is left from the insertion or the load, and the document is not modified,
        // yet undo stays enabled for later edits.
        QVERIFY(!doc.isUndoAvailable());
        QVERIFY(!doc.isModified());
        QVERIFY(doc.isUndoRedoEnabled());
    }

    void depuisTexte_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QString>("relu");
        QTest::newRow("vide") << "" << "";
        QTest::newRow("une ligne") << "a" << "a";
        QTest::newRow("fins de ligne mêlées") << "a\r\nb\rc\nd" << "a\nb\nc\nd";
        // A trailing newline comes back as a final empty paragraph.
        QTest::newRow("ligne vide finale") << "fin\n" << "fin\n";
        // Braces, backslash, non-ASCII characters and the tab must all be escaped by
        // RTFDepuisTexte and read back unchanged.
        QTest::newRow("caractères à échapper") << QString::fromUtf8("{x} \\ é € 漢\t!") << QString::fromUtf8("{x} \\ é € 漢\t!");
    }

    void depuisTexte()
    {
        QFETCH(QString, texte);
        QFETCH(QString, relu);
        const QString rtf = RTFDepuisTexte(texte, QStringLiteral("Arial"), 11);
        QVERIFY(EstRTF(rtf));
        QCOMPARE(TexteRTF(rtf), relu);
        QTextDocument doc;
        LireRTF(rtf, doc);
        QCOMPARE(texteDocument(doc), relu);
        // An empty text has no fragment in its first block, so the size is read from the block's
        // character format instead; otherwise it is read from the first run.
        const QTextCharFormat f = doc.begin().charFormat();
        QCOMPARE(doc.begin().begin().atEnd() ? f.fontPointSize()
                                             : doc.begin().begin().fragment().charFormat().fontPointSize(),
                 11.0);
    }
};

QTEST_MAIN(TstRTF)
#include "tst_rtf.moc"
