/*
 * Converts between RTF and QTextDocument, and extracts plain text from RTF. Lecteur reads the
 * input in one pass. At each "{" it pushes the group state (destination, character and paragraph
 * properties) onto a stack, and at each "}" it pops it. It fills the font and colour tables from
 * their destinations and buffers runs of same-format text, sending runs and paragraph ends to a
 * Sortie. SortieDocument builds blocks, formats and lists through a QTextCursor, while SortieTexte
 * keeps only characters and line breaks. Redacteur goes the other way, walking blocks and
 * fragments, writing the body first and then the font and colour tables it gathered.
 */
#include "common/RTF.h"

#include "common/Textes.h"

#include <QColor>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// ---------------------------------------------------------------------------
// Reading

enum class Destination { Texte, Ignorer, Fontes, Couleurs, Liste };

// The list kinds recognised from the \pn controls, mapped to Qt list styles by styleListe.
enum class TypeListe { Aucune, Puces, Decimale, MinusculesAlpha, MajusculesAlpha, MinusculesRomain, MajusculesRomain };

// Character properties as the RTF controls set them. fonte, couleur and fond are table indices,
// resolved later by Lecteur::resoudre; equality decides when the text buffer must be flushed.
struct Caracteres
{
    bool gras = false;
    bool italique = false;
    bool souligne = false;
    bool barre = false;
    int demiPoints = 24; // RTF's default size, 12 points
    int fonte = -1;      // -1: the \deff font
    int couleur = 0;
    // A background of 0 is never looked up by resoudre, so it means no background.
    int fond = 0;
    int position = 0; // -1 subscript, 1 superscript

    bool operator==(const Caracteres &) const = default;
};

// Paragraph properties with values taken unchanged from \li, \ri, \fi, \sb and \sa; \pard resets
// them all.
struct Paragraphe
{
    Qt::Alignment alignement = Qt::AlignLeft;
    int gauche = 0; // twips
    int droite = 0;
    int premiere = 0;
    int avant = 0;
    int apres = 0;
    TypeListe liste = TypeListe::Aucune;
};

struct Etat
{
    Destination destination = Destination::Texte;
    Caracteres car;
    Paragraphe par;
    int uc = 1;
};

// The character format with the tables resolved.
struct FormatLu
{
    Caracteres car;
    QString famille;
    QColor couleur; // invalid: automatic
    QColor fond;
};

// Receives the reader's events in document order: each run of same-format characters through
// texte, then paragraph when a \par ends the paragraph holding those runs.
class Sortie
{
public:
    virtual ~Sortie() = default;
    virtual void texte(const QString &t, const FormatLu &f) = 0;
    // A \par: the paragraph it ends has the properties p.
    virtual void paragraphe(const Paragraphe &p, const FormatLu &f) = 0;
    // End of input: p are the properties of a last paragraph not ended by \par.
    virtual void fin(const Paragraphe &p) = 0;
};

// A paragraph exists once \par or text asks for it, so that a final \par (as
// rich-edit controls write it) does not add an empty paragraph.
class SortieTexte : public Sortie
{
public:
    // A pending paragraph turns into a newline only once text follows, and \line separators also
    // become "\n".
    void texte(const QString &t, const FormatLu &) override
    {
        if (m_enAttente)
            m_texte += QChar('\n');
        m_enAttente = false;
        for (QChar c : t)
            m_texte += c == QChar::LineSeparator ? QChar('\n') : c;
    }
    // A second \par in a row writes the newline owed by the first and stays pending, so "a\par\par
    // b" gives "a", two newlines, then "b", and a final \par adds nothing.
    void paragraphe(const Paragraphe &, const FormatLu &) override
    {
        if (m_enAttente)
            m_texte += QChar('\n');
        m_enAttente = true;
    }
    void fin(const Paragraphe &) override {}
    QString resultat() const { return m_texte; }

private:
    QString m_texte;
    bool m_enAttente = false;
};

// Every property is set explicitly, so a run never inherits from the run before it; family and
// colours are set only when the tables supplied them.
QTextCharFormat formatQt(const FormatLu &f)
{
    QTextCharFormat q;
    q.setFontWeight(f.car.gras ? QFont::Bold : QFont::Normal);
    q.setFontItalic(f.car.italique);
    q.setFontUnderline(f.car.souligne);
    q.setFontStrikeOut(f.car.barre);
    // Half-points: 24 gives 12 points.
    q.setFontPointSize(f.car.demiPoints / 2.0);
    if (!f.famille.isEmpty())
        q.setFontFamilies(QStringList{f.famille});
    if (f.couleur.isValid())
        q.setForeground(f.couleur);
    if (f.fond.isValid())
        q.setBackground(f.fond);
    if (f.car.position != 0)
        q.setVerticalAlignment(f.car.position > 0 ? QTextCharFormat::AlignSuperScript
                                                  : QTextCharFormat::AlignSubScript);
    return q;
}

QTextListFormat::Style styleListe(TypeListe t)
{
    switch (t) {
    case TypeListe::Decimale: return QTextListFormat::ListDecimal;
    case TypeListe::MinusculesAlpha: return QTextListFormat::ListLowerAlpha;
    case TypeListe::MajusculesAlpha: return QTextListFormat::ListUpperAlpha;
    case TypeListe::MinusculesRomain: return QTextListFormat::ListLowerRoman;
    case TypeListe::MajusculesRomain: return QTextListFormat::ListUpperRoman;
    default: return QTextListFormat::ListDisc;
    }
}

// The edit block opened in the constructor is closed in the destructor, so an object spans exactly
// one load, as LireRTF scopes it. As in SortieTexte, a block is only created when text or a later
// \par arrives, so a trailing \par leaves no empty block.
class SortieDocument : public Sortie
{
public:
    explicit SortieDocument(QTextDocument &document) : m_curseur(&document) { m_curseur.beginEditBlock(); }
    ~SortieDocument() override { m_curseur.endEditBlock(); }

    void texte(const QString &t, const FormatLu &f) override
    {
        ouvrir(f);
        m_curseur.insertText(t, formatQt(f));
    }
    void paragraphe(const Paragraphe &p, const FormatLu &f) override
    {
        ouvrir(f);
        // A block length of 1 means only the block separator. An empty paragraph takes the current
        // character format so its height follows the font size, the case Redacteur writes for
        // empty lines.
        if (m_curseur.block().length() <= 1)
            m_curseur.setBlockCharFormat(formatQt(f));
        appliquer(p);
        m_enAttente = true;
    }
    // If the last \par has already applied its properties, the next block was never created and
    // there is nothing left to format. Otherwise p goes to the block holding the trailing text.
    void fin(const Paragraphe &p) override
    {
        if (!m_enAttente)
            appliquer(p);
    }

private:
    void ouvrir(const FormatLu &f)
    {
        if (m_enAttente)
            m_curseur.insertBlock(QTextBlockFormat(), formatQt(f));
        m_enAttente = false;
    }

    void appliquer(const Paragraphe &p)
    {
        QTextBlockFormat b;
        b.setAlignment(p.alignement);
        b.setTopMargin(p.avant / 20.0);
        b.setBottomMargin(p.apres / 20.0);
        b.setRightMargin(p.droite / 20.0);
        // List items take their indentation from the list, so \li and \fi are not applied to them.
        if (p.liste == TypeListe::Aucune) {
            // Margins are kept in points, the document's unit for them here.
            b.setLeftMargin(p.gauche / 20.0);
            b.setTextIndent(p.premiere / 20.0);
        }
        m_curseur.setBlockFormat(b);
        if (p.liste == TypeListe::Aucune) {
            m_liste = nullptr;
            return;
        }
        const QTextListFormat::Style style = styleListe(p.liste);
        // Consecutive items with the same style join one QTextList. A different style, or a
        // non-list paragraph in between (which resets m_liste), starts a new list.
        if (m_liste && m_liste->format().style() == style) {
            m_liste->add(m_curseur.block());
        } else {
            QTextListFormat lf;
            lf.setStyle(style);
            m_liste = m_curseur.createList(lf); // owned by the document
        }
    }

    QTextCursor m_curseur;
    QTextList *m_liste = nullptr;
    bool m_enAttente = false;
};

enum class Mot {
    Inconnu, Par, Line, Tab, Pard, Plain, Ql, Qr, Qc, Qj, Li, Ri, Fi, Sb, Sa,
    B, I, Ul, UlNone, Strike, Fs, F, Cf, Highlight, Super, Sub, NoSuperSub,
    U, Uc, Deff, Bin, FontTbl, ColorTbl, Red, Green, Blue, Pn, PnLvlBlt, PnLvlBody,
    PnDec, PnLcLtr, PnUcLtr, PnLcRm, PnUcRm, Cell, Row, Emdash, Endash, Emspace,
    Enspace, Bullet, Lquote, Rquote, Ldblquote, Rdblquote, DestinationIgnoree
};

// Built once. Several RTF spellings map to one Mot; every underline variant, for instance, maps to
// Ul. The destinations in the loop map to DestinationIgnoree. Names absent from the table give
// Mot::Inconnu, whose parameter controle has still consumed.
const QHash<QString, Mot> &mots()
{
    static const QHash<QString, Mot> table = [] {
        QHash<QString, Mot> t{
            {"par", Mot::Par}, {"page", Mot::Par}, {"sect", Mot::Par}, {"line", Mot::Line},
            {"tab", Mot::Tab}, {"pard", Mot::Pard}, {"plain", Mot::Plain}, {"ql", Mot::Ql},
            {"qr", Mot::Qr}, {"qc", Mot::Qc}, {"qj", Mot::Qj}, {"li", Mot::Li}, {"ri", Mot::Ri},
            {"fi", Mot::Fi}, {"sb", Mot::Sb}, {"sa", Mot::Sa}, {"b", Mot::B}, {"i", Mot::I},
            {"ul", Mot::Ul}, {"uld", Mot::Ul}, {"uldb", Mot::Ul}, {"ulw", Mot::Ul}, {"ulth", Mot::Ul},
            {"uldash", Mot::Ul}, {"ulwave", Mot::Ul}, {"ulnone", Mot::UlNone}, {"strike", Mot::Strike},
            {"striked", Mot::Strike}, {"fs", Mot::Fs}, {"f", Mot::F}, {"cf", Mot::Cf},
            {"highlight", Mot::Highlight}, {"cb", Mot::Highlight}, {"chcbpat", Mot::Highlight},
            {"super", Mot::Super}, {"sub", Mot::Sub}, {"nosupersub", Mot::NoSuperSub}, {"u", Mot::U},
            {"uc", Mot::Uc}, {"deff", Mot::Deff}, {"bin", Mot::Bin}, {"fonttbl", Mot::FontTbl},
            {"colortbl", Mot::ColorTbl}, {"red", Mot::Red}, {"green", Mot::Green}, {"blue", Mot::Blue},
            {"pn", Mot::Pn}, {"pnlvlblt", Mot::PnLvlBlt}, {"pnlvlbody", Mot::PnLvlBody},
            {"pndec", Mot::PnDec}, {"pnlcltr", Mot::PnLcLtr}, {"pnucltr", Mot::PnUcLtr},
            {"pnlcrm", Mot::PnLcRm}, {"pnucrm", Mot::PnUcRm}, {"cell", Mot::Cell}, {"row", Mot::Row},
            {"emdash", Mot::Emdash}, {"endash", Mot::Endash}, {"emspace", Mot::Emspace},
            {"enspace", Mot::Enspace}, {"bullet", Mot::Bullet}, {"lquote", Mot::Lquote},
            {"rquote", Mot::Rquote}, {"ldblquote", Mot::Ldblquote}, {"rdblquote", Mot::Rdblquote}};
        // Destinations whose content is not text of the document.
        for (const char *d : {"stylesheet", "info", "pict", "object", "objdata", "header", "headerl",
                              "headerr", "headerf", "footer", "footerl", "footerr", "footerf",
                              "footnote", "annotation", "listtable", "listoverridetable", "revtbl",
                              "rsidtbl", "pntext", "pntxta", "pntxtb", "xe", "tc", "txe", "filetbl",
                              "private", "template", "fldinst", "datafield", "nonshppict", "shp",
                              "shpinst", "shppict", "themedata", "colorschememapping", "latentstyles",
                              "datastore", "xmlnstbl", "generator", "mmathPr"})
            t.insert(QString::fromLatin1(d), Mot::DestinationIgnoree);
        return t;
    }();
    return table;
}

class Lecteur
{
public:
    // Keeps references to the input text and to the sortie, so both must outlive the reader.
    Lecteur(const QString &rtf, Sortie &sortie) : m_s(rtf), m_sortie(sortie) {}

    void lire()
    {
        // Raw line breaks in the source are not text; only \par, \row, \page, \sect and an escaped
        // line break end paragraphs.
        while (m_i < m_s.size() && !m_termine) {
            const QChar c = m_s[m_i++];
            if (c == QChar('{'))
                ouvrirGroupe();
            else if (c == QChar('}'))
                fermerGroupe();
            else if (c == QChar('\\'))
                controle();
            else if (c == QChar('\r') || c == QChar('\n'))
                continue;
            else
                caractereLu(c);
        }
        // At the end of input the buffer is flushed, and fin is sent here only if the outermost
        // closing brace has not already sent it.
        vider();
        if (!m_termine)
            m_sortie.fin(m_etat.par);
    }

private:
    // Beyond this depth groups are counted but not stacked, which bounds memory on deeply nested
    // input.
    static constexpr std::size_t ProfondeurMax = 1000;

    void ouvrirGroupe()
    {
        m_aSauter = 0;
        if (m_pile.size() >= ProfondeurMax) {
            ++m_exces; // counted only, so that braces still balance
            return;
        }
        m_pile.push_back(m_etat);
        // A \* met before this brace does not carry into the group.
        m_etoile = false;
    }

    void fermerGroupe()
    {
        m_aSauter = 0;
        if (m_exces > 0) {
            --m_exces;
            return;
        }
        if (m_pile.empty())
            return;
        // A font entry closed by "}" without its ";" is still recorded.
        if (m_etat.destination == Destination::Fontes)
            enregistrerFonte();
        // The last saved state is popped only by the closing brace of the outermost group.
        if (m_pile.size() == 1) {
            // The outer {\rtf group ends the document; what follows is not read.
            vider();
            m_sortie.fin(m_etat.par);
            m_termine = true;
            return;
        }
        Etat parent = m_pile.back();
        m_pile.pop_back();
        // The list type set inside a {\*\pn ...} group flows out to the enclosing text state;
        // every other change made inside a group is dropped with it.
        if (m_etat.destination == Destination::Liste && parent.destination == Destination::Texte)
            parent.par.liste = m_etat.par.liste;
        m_etat = parent;
    }

    // Parses one control. A non-letter after the backslash makes a control symbol. Otherwise
    // letters form the name (only the first 32 kept), a "-" counts only when a digit follows, and
    // one delimiting space is consumed. "\fs28 x" gives name fs, parameter 28, and leaves "x". The
    // parameter stops growing once it reaches 10^11, so it cannot overflow, and is then clamped to
    // int.
    void controle()
    {
        if (m_i >= m_s.size())
            return; // a backslash at the very end
        const QChar c = m_s[m_i];
        if (!estLettre(c)) {
            ++m_i;
            symbole(c);
            return;
        }
        QString nom;
        while (m_i < m_s.size() && estLettre(m_s[m_i])) {
            if (nom.size() < 32)
                nom += m_s[m_i];
            ++m_i;
        }
        bool avecParametre = false;
        bool negatif = false;
        long long valeur = 0;
        if (m_i < m_s.size() && m_s[m_i] == QChar('-') && m_i + 1 < m_s.size() && estChiffre(m_s[m_i + 1])) {
            negatif = true;
            ++m_i;
        }
        while (m_i < m_s.size() && estChiffre(m_s[m_i])) {
            avecParametre = true;
            if (valeur < 100000000000LL)
                valeur = valeur * 10 + m_s[m_i].digitValue();
            ++m_i;
        }
        if (m_i < m_s.size() && m_s[m_i] == QChar(' '))
            ++m_i;
        valeur = std::clamp<long long>(negatif ? -valeur : valeur, std::numeric_limits<int>::min(),
                                       std::numeric_limits<int>::max());
        motControle(nom, avecParametre, static_cast<int>(valeur));
    }

    // \' and \* act even while fallback characters are being skipped: \' spends one skip inside
    // hexadecimal(), and \* only marks the next control word.
    void symbole(QChar c)
    {
        if (c == QChar('\''))
            return hexadecimal();
        if (c == QChar('*')) {
            m_etoile = true;
            return;
        }
        if (sauter())
            return;
        switch (c.unicode()) {
        case u'\\': case u'{': case u'}': caractere(c); break;
        case u'~': caractere(QChar(0x00A0)); break;
        case u'-': caractere(QChar(0x00AD)); break;
        case u'_': caractere(QChar(0x2011)); break;
        // A backslash followed by a line break ends the paragraph.
        case u'\r': case u'\n': finParagraphe(); break;
        default: break;
        }
    }

    // Reads at most two hex digits; with fewer than two the escape is dropped. The byte is decoded
    // as Windows-1252, the code page Redacteur declares.
    void hexadecimal()
    {
        int v = 0;
        int n = 0;
        for (; n < 2 && m_i < m_s.size(); ++n, ++m_i) {
            const int d = valeurHexa(m_s[m_i]);
            if (d < 0)
                break;
            v = v * 16 + d;
        }
        if (n < 2 || sauter())
            return;
        caractere(CaractereWindows1252(static_cast<unsigned char>(v)));
    }

    // The order of the checks matters. \bin skips its bytes even in an ignored group, and nothing
    // else acts inside one. A starred word other than \pn turns its group into Ignorer, so an
    // unknown \*\word hides its group. Then a pending fallback skip swallows the control word
    // itself.
    void motControle(const QString &nom, bool avecParametre, int valeur)
    {
        const Mot mot = mots().value(nom, Mot::Inconnu);
        const bool etoile = m_etoile;
        m_etoile = false;
        if (mot == Mot::Bin) {
            // Raw bytes follow, whatever the destination.
            m_i = qMin(m_s.size(), m_i + qMax(valeur, 0));
            return;
        }
        if (m_etat.destination == Destination::Ignorer)
            return;
        if (etoile && mot != Mot::Pn) {
            m_etat.destination = Destination::Ignorer;
            return;
        }
        if (sauter())
            return;
        const int v1 = avecParametre ? valeur : 1; // "\b" means "\b1"
        Caracteres &car = m_etat.car;
        Paragraphe &par = m_etat.par;
        switch (mot) {
        case Mot::DestinationIgnoree: m_etat.destination = Destination::Ignorer; break;
        case Mot::FontTbl: m_etat.destination = Destination::Fontes; break;
        case Mot::ColorTbl: m_etat.destination = Destination::Couleurs; break;
        case Mot::Pn:
            m_etat.destination = Destination::Liste;
            par.liste = TypeListe::Puces;
            break;
        case Mot::PnLvlBlt: par.liste = TypeListe::Puces; break;
        case Mot::PnLvlBody: case Mot::PnDec: par.liste = TypeListe::Decimale; break;
        case Mot::PnLcLtr: par.liste = TypeListe::MinusculesAlpha; break;
        case Mot::PnUcLtr: par.liste = TypeListe::MajusculesAlpha; break;
        case Mot::PnLcRm: par.liste = TypeListe::MinusculesRomain; break;
        case Mot::PnUcRm: par.liste = TypeListe::MajusculesRomain; break;
        case Mot::F:
            // Inside the font table \fN starts a new entry, so the name gathered so far is stored
            // under the previous index first.
            if (m_etat.destination == Destination::Fontes) {
                enregistrerFonte();
                m_fonteLue = valeur;
            } else {
                car.fonte = valeur;
            }
            break;
        case Mot::Red: m_rouge = qBound(0, valeur, 255); m_composante = true; break;
        case Mot::Green: m_vert = qBound(0, valeur, 255); m_composante = true; break;
        case Mot::Blue: m_bleu = qBound(0, valeur, 255); m_composante = true; break;
        case Mot::Deff: m_deff = valeur; break;
        case Mot::Uc: m_etat.uc = qBound(0, valeur, 10); break;
        case Mot::U:
            caractere(QChar(static_cast<char16_t>(valeur < 0 ? valeur + 65536 : valeur)));
            m_aSauter = m_etat.uc;
            break;
        case Mot::Par: case Mot::Row: finParagraphe(); break;
        case Mot::Line: caractere(QChar::LineSeparator); break;
        case Mot::Tab: case Mot::Cell: caractere(QChar('\t')); break;
        case Mot::Emdash: caractere(QChar(0x2014)); break;
        case Mot::Endash: caractere(QChar(0x2013)); break;
        case Mot::Emspace: caractere(QChar(0x2003)); break;
        case Mot::Enspace: caractere(QChar(0x2002)); break;
        case Mot::Bullet: caractere(QChar(0x2022)); break;
        case Mot::Lquote: caractere(QChar(0x2018)); break;
        case Mot::Rquote: caractere(QChar(0x2019)); break;
        case Mot::Ldblquote: caractere(QChar(0x201C)); break;
        case Mot::Rdblquote: caractere(QChar(0x201D)); break;
        // \pard also ends list membership, since liste returns to Aucune.
        case Mot::Pard: par = Paragraphe(); break;
        case Mot::Plain: car = Caracteres(); break;
        case Mot::Ql: par.alignement = Qt::AlignLeft; break;
        case Mot::Qr: par.alignement = Qt::AlignRight; break;
        case Mot::Qc: par.alignement = Qt::AlignHCenter; break;
        case Mot::Qj: par.alignement = Qt::AlignJustify; break;
        case Mot::Li: par.gauche = valeur; break;
        case Mot::Ri: par.droite = valeur; break;
        case Mot::Fi: par.premiere = valeur; break;
        case Mot::Sb: par.avant = valeur; break;
        case Mot::Sa: par.apres = valeur; break;
        case Mot::B: car.gras = v1 != 0; break;
        case Mot::I: car.italique = v1 != 0; break;
        case Mot::Ul: car.souligne = v1 != 0; break;
        case Mot::UlNone: car.souligne = false; break;
        case Mot::Strike: car.barre = v1 != 0; break;
        // A missing, zero or negative size falls back to 24 half-points; the cap holds the point
        // size at 1638 at most.
        case Mot::Fs: car.demiPoints = avecParametre && valeur > 0 ? qMin(valeur, 3276) : 24; break;
        case Mot::Cf: car.couleur = valeur; break;
        case Mot::Highlight: car.fond = valeur; break;
        case Mot::Super: car.position = 1; break;
        case Mot::Sub: car.position = -1; break;
        case Mot::NoSuperSub: car.position = 0; break;
        default: break;
        }
    }

    // True while the fallback of a \u is being passed over.
    bool sauter()
    {
        // Skipping applies only in the text destination; elsewhere the counter is kept until the
        // next brace clears it.
        if (m_aSauter <= 0 || m_etat.destination != Destination::Texte)
            return false;
        --m_aSauter;
        return true;
    }

    void caractereLu(QChar c)
    {
        if (!sauter())
            caractere(c);
    }

    void caractere(QChar c)
    {
        switch (m_etat.destination) {
        case Destination::Texte:
            // Control characters other than tab are dropped.
            if (c.unicode() < 0x20 && c != QChar('\t'))
                return;
            // A paragraph separator inside text becomes a line break, so paragraphs come only from
            // the paragraph controls.
            if (c == QChar::ParagraphSeparator)
                c = QChar::LineSeparator;
            // Frame marks and the object placeholder have a structural meaning in QTextDocument
            // and are not inserted as text.
            if (c.unicode() == 0xFDD0 || c.unicode() == 0xFDD1 || c == QChar::ObjectReplacementCharacter)
                return;
            // A change of format flushes the buffered run first, so each Sortie::texte call
            // carries a single format.
            if (!m_tampon.isEmpty() && !(m_formatTampon == m_etat.car))
                vider();
            if (m_tampon.isEmpty())
                m_formatTampon = m_etat.car;
            m_tampon += c;
            break;
        case Destination::Fontes:
            if (c == QChar(';'))
                enregistrerFonte();
            else
                m_nomFonte += c;
            break;
        case Destination::Couleurs:
            // Each ";" closes an entry. An entry with no \red, \green or \blue, such as the usual
            // leading ";", becomes an invalid colour, meaning automatic.
            if (c == QChar(';')) {
                m_couleurs.push_back(m_composante ? QColor(m_rouge, m_vert, m_bleu) : QColor());
                m_rouge = m_vert = m_bleu = 0;
                m_composante = false;
            }
            break;
        default:
            break;
        }
    }

    void finParagraphe()
    {
        if (m_etat.destination != Destination::Texte)
            return;
        vider();
        // The buffer is flushed first so its text lands in the paragraph being ended.
        m_sortie.paragraphe(m_etat.par, resoudre(m_etat.car));
    }

    void enregistrerFonte()
    {
        const QString nom = m_nomFonte.trimmed();
        if (!nom.isEmpty() && m_fonteLue >= 0)
            m_fontes.insert(m_fonteLue, nom);
        m_nomFonte.clear();
    }

    FormatLu resoudre(const Caracteres &car) const
    {
        FormatLu f;
        f.car = car;
        // A font of -1 means the \deff font; an unknown index gives an empty family, which
        // formatQt leaves to the document default.
        f.famille = m_fontes.value(car.fonte < 0 ? m_deff : car.fonte);
        // Colour index 0 resolves to table entry 0, normally the automatic (invalid) colour, while
        // a background needs an index of 1 or more.
        if (car.couleur >= 0 && car.couleur < m_couleurs.size())
            f.couleur = m_couleurs[car.couleur];
        if (car.fond > 0 && car.fond < m_couleurs.size())
            f.fond = m_couleurs[car.fond];
        return f;
    }

    void vider()
    {
        if (m_tampon.isEmpty())
            return;
        m_sortie.texte(m_tampon, resoudre(m_formatTampon));
        m_tampon.clear();
    }

    static bool estLettre(QChar c)
    {
        return (c >= QChar('a') && c <= QChar('z')) || (c >= QChar('A') && c <= QChar('Z'));
    }
    static bool estChiffre(QChar c) { return c >= QChar('0') && c <= QChar('9'); }
    static int valeurHexa(QChar c)
    {
        if (estChiffre(c))
            return c.unicode() - u'0';
        const char16_t l = c.toLower().unicode();
        return l >= u'a' && l <= u'f' ? l - u'a' + 10 : -1;
    }

    const QString &m_s;
    Sortie &m_sortie;
    qsizetype m_i = 0;
    // The saved states of the enclosing groups; its size is the nesting depth.
    std::vector<Etat> m_pile;
    Etat m_etat;
    std::size_t m_exces = 0;
    bool m_etoile = false;
    bool m_termine = false;
    int m_aSauter = 0;
    int m_deff = 0;
    QString m_tampon;
    Caracteres m_formatTampon;
    QMap<int, QString> m_fontes;
    // Index of the font-table entry being read; -1 before any \f, and entries read while it is
    // negative are not recorded.
    int m_fonteLue = -1;
    QString m_nomFonte;
    QList<QColor> m_couleurs;
    int m_rouge = 0;
    int m_vert = 0;
    int m_bleu = 0;
    bool m_composante = false;
};

// ---------------------------------------------------------------------------
// Writing

QString echapper(const QString &texte)
{
    QString s;
    s.reserve(texte.size());
    for (QChar c : texte) {
        const char16_t u = c.unicode();
        switch (u) {
        case u'\\': s += QStringLiteral("\\\\"); continue;
        case u'{': s += QStringLiteral("\\{"); continue;
        case u'}': s += QStringLiteral("\\}"); continue;
        case u'\t': s += QStringLiteral("\\tab "); continue;
        case 0x2028: s += QStringLiteral("\\line "); continue;
        case 0x00A0: s += QStringLiteral("\\~"); continue;
        case 0x00AD: s += QStringLiteral("\\-"); continue;
        case 0x2011: s += QStringLiteral("\\_"); continue;
        case 0xFFFC: case 0xFDD0: case 0xFDD1: continue; // objects and frame marks: no text
        default: break;
        }
        if (u < 0x20)
            continue;
        if (u < 0x80) {
            s += c;
            continue;
        }
        const int octet = OctetWindows1252(c);
        if (octet >= 0)
            s += QStringLiteral("\\'") + QString::number(octet, 16).rightJustified(2, QChar('0'));
        else
            s += QStringLiteral("\\u") + QString::number(static_cast<qint16>(u)) + QChar('?');
    }
    return s;
}

class Redacteur
{
public:
    // The document's default font is the reference for resolving fragment fonts and is entry 0 of
    // the font table, matching \deff0. A default without a point size is taken as 12 points.
    explicit Redacteur(const QTextDocument &document) : m_document(document), m_base(document.defaultFont())
    {
        if (m_base.pointSizeF() <= 0)
            m_base.setPointSizeF(12);
        m_fontes.append(m_base.family());
    }

    // The body is written first because the font and colour tables are complete only after every
    // format has been seen; the header and the tables are then put in front.
    QString ecrire()
    {
        QString corps;
        QString precedent;
        for (QTextBlock b = m_document.begin(); b.isValid(); b = b.next()) {
            corps += paragraphe(b);
            bool vide = true;
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextFragment fr = it.fragment();
                if (!fr.isValid())
                    continue;
                vide = false;
                const QString car = caracteres(fr.charFormat());
                // Each character group starts with \plain, so it is written only when the format
                // differs from the previous fragment's, even across paragraphs.
                if (car != precedent)
                    corps += car;
                precedent = car;
                corps += echapper(fr.text());
            }
            // An empty block writes its own char format, so the reader's paragraph() gives the
            // empty line the same size.
            if (vide) {
                // An empty line keeps its own size.
                const QString car = caracteres(b.charFormat());
                if (car != precedent)
                    corps += car;
                precedent = car;
            }
            corps += QStringLiteral("\\par\n");
        }
        QString s = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl");
        for (qsizetype i = 0; i < m_fontes.size(); ++i)
            s += QStringLiteral("{\\f%1\\fnil\\fcharset0 %2;}").arg(i).arg(echapper(m_fontes[i]));
        // The colour table starts with an empty entry for the automatic colour, which is why
        // indexCouleur returns indices from 1.
        s += QStringLiteral("}\n{\\colortbl ;");
        for (const QColor &c : std::as_const(m_couleurs))
            s += QStringLiteral("\\red%1\\green%2\\blue%3;").arg(c.red()).arg(c.green()).arg(c.blue());
        s += QStringLiteral("}\n");
        return s + corps + QChar('}');
    }

private:
    // Starts with \pard so nothing carries over from the previous paragraph. Margins in points
    // become twips by multiplying by 20, and zero values are left out: a top margin of 6 points
    // gives \sb120.
    QString paragraphe(const QTextBlock &b)
    {
        const QTextBlockFormat f = b.blockFormat();
        QString s = QStringLiteral("\\pard");
        // Left alignment is RTF's default and writes nothing.
        const Qt::Alignment a = f.alignment() & Qt::AlignHorizontal_Mask;
        if (a & Qt::AlignHCenter)
            s += QStringLiteral("\\qc");
        else if (a & Qt::AlignJustify)
            s += QStringLiteral("\\qj");
        else if (a & (Qt::AlignRight | Qt::AlignTrailing))
            s += QStringLiteral("\\qr");
        auto twips = [](qreal points) { return static_cast<int>(std::lround(points * 20)); };
        auto mesure = [&s, &twips](const char *mot, qreal points) {
            if (const int t = twips(points); t != 0)
                s += QStringLiteral("\\%1%2").arg(QLatin1String(mot)).arg(t);
        };
        mesure("sb", f.topMargin());
        mesure("sa", f.bottomMargin());
        mesure("ri", f.rightMargin());
        // List items get a fixed hanging indent instead of the block's own left margin and indent;
        // the \pn group is what the reader turns back into a list.
        if (const QTextList *liste = b.textList()) {
            const QTextListFormat::Style style = liste->format().style();
            // The \pntext group shows the bullet to readers that ignore lists.
            if (style == QTextListFormat::ListDisc || style == QTextListFormat::ListCircle
                || style == QTextListFormat::ListSquare) {
                s += QStringLiteral("{\\pntext\\'95\\tab}{\\*\\pn\\pnlvlblt\\pnindent360{\\pntxtb\\'95}}");
            } else {
                QString numero = QStringLiteral("\\pndec");
                if (style == QTextListFormat::ListLowerAlpha)
                    numero = QStringLiteral("\\pnlcltr");
                else if (style == QTextListFormat::ListUpperAlpha)
                    numero = QStringLiteral("\\pnucltr");
                else if (style == QTextListFormat::ListLowerRoman)
                    numero = QStringLiteral("\\pnlcrm");
                else if (style == QTextListFormat::ListUpperRoman)
                    numero = QStringLiteral("\\pnucrm");
                // itemText gives the number as the list displays it, put in \pntext for readers
                // that do not handle lists.
                s += QStringLiteral("{\\pntext %1\\tab}{\\*\\pn\\pnlvlbody%2\\pnstart1\\pnindent360{\\pntxta .}}")
                         .arg(echapper(liste->itemText(b)), numero);
            }
            s += QStringLiteral("\\fi-360\\li720");
        } else {
            mesure("li", f.leftMargin());
            mesure("fi", f.textIndent());
        }
        return s + QChar(' ');
    }

    QString caracteres(const QTextCharFormat &format)
    {
        // Resolving against the document default fills in every property the fragment leaves
        // unset; an explicit point size in the format wins over the resolved one.
        const QFont police = format.font().resolve(m_base);
        QString s = QStringLiteral("\\plain\\f%1").arg(indexFonte(police.family()));
        qreal points = format.hasProperty(QTextFormat::FontPointSize) ? format.fontPointSize() : police.pointSizeF();
        if (points <= 0)
            points = m_base.pointSizeF();
        // Half-points, rounded: 10.5 points gives \fs21.
        s += QStringLiteral("\\fs%1").arg(std::lround(points * 2));
        // Any weight from DemiBold up is written as bold.
        if (police.weight() >= QFont::DemiBold)
            s += QStringLiteral("\\b");
        if (police.italic())
            s += QStringLiteral("\\i");
        if (police.underline() || format.underlineStyle() != QTextCharFormat::NoUnderline)
            s += QStringLiteral("\\ul");
        if (police.strikeOut())
            s += QStringLiteral("\\strike");
        if (format.hasProperty(QTextFormat::ForegroundBrush) && format.foreground().style() != Qt::NoBrush)
            s += QStringLiteral("\\cf%1").arg(indexCouleur(format.foreground().color()));
        if (format.hasProperty(QTextFormat::BackgroundBrush) && format.background().style() != Qt::NoBrush)
            s += QStringLiteral("\\highlight%1").arg(indexCouleur(format.background().color()));
        if (format.verticalAlignment() == QTextCharFormat::AlignSuperScript)
            s += QStringLiteral("\\super");
        else if (format.verticalAlignment() == QTextCharFormat::AlignSubScript)
            s += QStringLiteral("\\sub");
        return s + QChar(' ');
    }

    // New families are appended, so indices already written stay valid; an empty family maps to 0,
    // the default font.
    qsizetype indexFonte(const QString &famille)
    {
        if (famille.isEmpty())
            return 0;
        qsizetype i = m_fontes.indexOf(famille);
        if (i < 0) {
            m_fontes.append(famille);
            i = m_fontes.size() - 1;
        }
        return i;
    }

    // Colours are compared by rgb(), which ignores alpha. The returned index is one past the list
    // position because table entry 0 is the automatic colour.
    qsizetype indexCouleur(const QColor &couleur)
    {
        const QColor c = couleur.toRgb();
        for (qsizetype i = 0; i < m_couleurs.size(); ++i) {
            if (m_couleurs[i].rgb() == c.rgb())
                return i + 1;
        }
        m_couleurs.append(c);
        return m_couleurs.size(); // entry 0 of the table is "automatic"
    }

    const QTextDocument &m_document;
    QFont m_base;
    QStringList m_fontes;
    QList<QColor> m_couleurs;
};

} // namespace

bool EstRTF(const QString &texte)
{
    // Only the prefix is checked; LireRTF loads anything else as plain text.
    return texte.startsWith(QLatin1String("{\\rtf"));
}

void LireRTF(const QString &texte, QTextDocument &document)
{
    // Loading is not an edit the user could undo.
    const bool annulation = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false);
    // The document is cleared first so the output cursor starts in an empty document.
    document.clear();
    if (EstRTF(texte)) {
        SortieDocument sortie(document);
        Lecteur(texte, sortie).lire();
    } else {
        QString t = texte;
        // CRLF and lone CR become "\n", so setPlainText makes one block per line.
        t.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QChar('\r'), QChar('\n'));
        document.setPlainText(t);
    }
    // The previous undo setting is put back and the document is marked unmodified, so a load
    // neither creates undo steps nor counts as a change.
    document.setUndoRedoEnabled(annulation);
    document.setModified(false);
}

QString TexteRTF(const QString &rtf)
{
    // No prefix check: the text is parsed as RTF whatever it holds.
    SortieTexte sortie;
    Lecteur(rtf, sortie).lire();
    return sortie.resultat();
}

QString EcrireRTF(const QTextDocument &document)
{
    return Redacteur(document).ecrire();
}

QString TexteEnRTF(const QString &texte)
{
    QString t = texte;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QChar('\r'), QChar('\n'));
    // Gives an escaped fragment, not a document: line breaks become \line, so the text stays a
    // single paragraph.
    return echapper(t.replace(QChar('\n'), QChar(0x2028)));
}

// A whole document with one font and one size. Each line becomes its own paragraph, so text ending
// with a newline also gets an empty last paragraph. A size of 11 points gives \fs22.
QString RTFDepuisTexte(const QString &texte, const QString &police, double taillePoints)
{
    QString t = texte;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QChar('\r'), QChar('\n'));
    QString s = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fnil\\fcharset0 %1;}}\n"
                               "\\pard\\plain\\f0\\fs%2 ")
                    .arg(echapper(police))
                    .arg(std::lround(taillePoints * 2));
    const QStringList lignes = t.split(QChar('\n'));
    for (const QString &ligne : lignes)
        s += echapper(ligne) + QStringLiteral("\\par\n");
    return s + QChar('}');
}
