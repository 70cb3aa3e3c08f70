/*
 * Reads export driver definitions from an INI-like file and uses them to turn accounting entries
 * into the bytes of a journal file. ChargerDrivers decodes the file and groups key=value lines
 * under [sections]. lireDriver turns each section into a StructDriverExport, or into a refusal
 * with its reason. EcrivainJournal formats each nonzero entry through FormaterLigneExport,
 * ValeurChampExport and joindre, encodes it in the driver's code page with EncoderTexte, and
 * accumulates the bytes. Preparer then writes them to a QSaveFile, and Valider commits or
 * Abandonner cancels. A process-wide driver set lives in a function-local static, read by
 * DriversProgramme and replaced by DefinirDriversProgramme.
 */
#include "accounting/Drivers.h"

#include "common/Chemins.h"

#include "common/Horloge.h"
#include "common/Nombres.h"
#include "common/Textes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QtGlobal>

namespace {

// The text of a driver file: UTF-8 when it reads as such, else Windows-1252.
QString decoder(QByteArray octets)
{
    // A UTF-8 byte order mark is dropped first, so it does not end up as a leading U+FEFF in the
    // first section name or key.
    if (octets.startsWith("\xEF\xBB\xBF"))
        octets.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString texte = utf8(octets);
    // A single invalid UTF-8 sequence sends the whole file to the Windows-1252 fallback, byte by
    // byte; mixed encodings are not patched up piecewise.
    if (!utf8.hasError())
        return texte;
    texte.clear();
    texte.reserve(octets.size());
    for (const char c : std::as_const(octets))
        texte += CaractereWindows1252(static_cast<unsigned char>(c));
    return texte;
}

// "a,\"b,c\",\"d\"\"e\"," → a | b,c | d"e | (empty): split at commas, an item may be
// quoted with doubled quotes inside; no trimming.
QStringList lireListe(const QString &texte)
{
    QStringList items;
    if (texte.isEmpty())
        return items;
    QString courant;
    int i = 0;
    const int n = static_cast<int>(texte.size());
    while (true) {
        courant.clear();
        // Inside quotes, commas are kept and a doubled quote yields one quote. Characters after
        // the closing quote, up to the next comma, are appended unquoted by the loop below, so
        // "ab"cd gives abcd.
        if (i < n && texte[i] == QLatin1Char('"')) {
            ++i;
            while (i < n) {
                if (texte[i] == QLatin1Char('"')) {
                    if (i + 1 < n && texte[i + 1] == QLatin1Char('"')) {
                        courant += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                courant += texte[i++];
            }
        }
        while (i < n && texte[i] != QLatin1Char(','))
            courant += texte[i++];
        items << courant;
        if (i >= n)
            break;
        ++i; // the comma; a trailing one adds an empty item
        if (i >= n) {
            items << QString();
            break;
        }
    }
    return items;
}

// Surrounding spaces are ignored. ok is false for empty text or anything toInt rejects, and valeur
// is then 0.
bool lireEntier(const QString &texte, int &valeur)
{
    bool ok = false;
    valeur = texte.trimmed().toInt(&ok);
    return ok;
}

// One [section] of the driver file. Keys keep file order and duplicates are kept, so valeur and
// contient see the first match.
struct Section
{
    QString nom;
    QList<std::pair<QString, QString>> cles; // lower-case key, trimmed value
    // cle must be lower case, since ChargerDrivers stores keys lower-cased.
    QString valeur(const char *cle, const QString &defaut = QString()) const
    {
        for (const auto &c : cles)
            if (c.first == QLatin1String(cle))
                return c.second;
        return defaut;
    }
    bool contient(const char *cle) const
    {
        for (const auto &c : cles)
            if (c.first == QLatin1String(cle))
                return true;
        return false;
    }
};

// One driver from its section; false and why when it cannot be used.
bool lireDriver(const Section &s, StructDriverExport &d, QString &pourquoi)
{
    // Separateur and NbColonnes are assigned only when their keys have a value, so d's own
    // defaults stand otherwise.
    d.Titre = s.valeur("titre");
    const QString sep = s.valeur("separateur");
    // "tab" in any case gives a tab; otherwise only the first character counts, so ";;" gives ';'.
    if (sep.compare(QLatin1String("tab"), Qt::CaseInsensitive) == 0)
        d.Separateur = QLatin1Char('\t');
    else if (!sep.isEmpty())
        d.Separateur = sep[0];
    const QString dec = s.valeur("separateurdecimal");
    // Without a key, the decimal separator is the French locale's.
    d.SeparateurDecimal = dec.isEmpty() ? LocaleFrancaise().decimalPoint().at(0) : dec[0];
    d.FormatDate = s.valeur("formatdate");
    d.Extension = s.valeur("extension", QStringLiteral("txt"));
    // An explicitly empty Extension= also falls back to txt.
    if (d.Extension.isEmpty())
        d.Extension = QStringLiteral("txt");
    const QString nb = s.valeur("nbcolonnes");
    // A negative or non-numeric count refuses the whole driver; an absent or empty key leaves
    // NbColonnes as it was in d.
    if (!nb.isEmpty() && (!lireEntier(nb, d.NbColonnes) || d.NbColonnes < 0)) {
        pourquoi = QStringLiteral("NbColonnes « %1 » n'est pas un nombre entier").arg(nb);
        return false;
    }
    const QStringList largeurs = lireListe(s.valeur("longueurcolonnes"));
    const QStringList ordre = lireListe(s.valeur("ordrecolonnes"));
    // Widths and orders are padded to NbColonnes and list items beyond it are ignored: with
    // NbColonnes=3 and LongueurColonnes=10,,5 the widths are 10, 0 and 5, and a missing order item
    // is an empty name.
    for (int i = 0; i < d.NbColonnes; ++i) {
        int l = 0;
        if (i < largeurs.size() && !largeurs[i].trimmed().isEmpty() && (!lireEntier(largeurs[i], l) || l < 0)) {
            pourquoi = QStringLiteral("la largeur de la colonne %1 (« %2 ») n'est pas un nombre entier").arg(i + 1).arg(largeurs[i]);
            return false;
        }
        d.LongueurColonnes << l;
        d.OrdreColonnes << (i < ordre.size() ? ordre[i] : QString());
    }
    d.Entete = lireListe(s.valeur("entete"));
    d.MontantVide = s.valeur("montantvide");
    // Quoting is on unless the value is "non" in any case.
    d.Guillemets = s.valeur("guillemets").compare(QLatin1String("non"), Qt::CaseInsensitive) != 0;
    // Case, hyphens and spaces are ignored, so "windows-1252", "Cp 1252" and "iso-8859-15" all
    // match. An empty value means Windows-1252.
    const QString encodage = s.valeur("encodage").toUpper().remove(QLatin1Char('-')).remove(QLatin1Char(' '));
    if (encodage.isEmpty() || encodage == QLatin1String("WINDOWS1252") || encodage == QLatin1String("CP1252"))
        d.Encodage = StructDriverExport::Windows1252;
    else if (encodage == QLatin1String("ISO885915"))
        d.Encodage = StructDriverExport::ISO885915;
    else {
        pourquoi = QStringLiteral("encodage « %1 » inconnu (Windows-1252 ou ISO-8859-15)").arg(s.valeur("encodage"));
        return false;
    }
    d.NomFichier = s.valeur("nomfichier");
    return true;
}

// The shared driver set is built on first use and lives for the rest of the process.
DriversExport &driversProgramme()
{
    static DriversExport d;
    return d;
}

// ISO-8859-15: Latin-1 but for eight positions.
int octetIso885915(char16_t u)
{
    // The eight characters ISO-8859-15 adds take the byte positions listed here. The Latin-1
    // characters that held those positions get -1, since the code page lacks them. Any other code
    // point up to 0xFF is its own byte; anything above gives -1.
    switch (u) {
    case 0x20AC: return 0xA4;
    case 0x0160: return 0xA6;
    case 0x0161: return 0xA8;
    case 0x017D: return 0xB4;
    case 0x017E: return 0xB8;
    case 0x0152: return 0xBC;
    case 0x0153: return 0xBD;
    case 0x0178: return 0xBE;
    case 0xA4: case 0xA6: case 0xA8: case 0xB4: case 0xB8: case 0xBC: case 0xBD: case 0xBE: return -1;
    default: return u <= 0xFF ? u : -1;
    }
}

int octet(QChar c, StructDriverExport::CodePage encodage)
{
    // -1 from either branch means the character has no byte in that code page.
    return encodage == StructDriverExport::ISO885915 ? octetIso885915(c.unicode()) : OctetWindows1252(c);
}

// The plain form of a character a code page lacks.
QString formeSimple(QChar c)
{
    // This is called only for characters octet rejects, and a replacement may be longer than one
    // character: the ellipsis becomes three dots, the euro sign EUR.
    switch (c.unicode()) {
    case 0x2018: case 0x2019: case 0x201A: case 0x201B: case 0x2032: return QStringLiteral("'");
    case 0x201C: case 0x201D: case 0x201E: case 0x201F: case 0x2033: return QStringLiteral("\"");
    case 0x2010: case 0x2011: case 0x2012: case 0x2013: case 0x2014: case 0x2015: case 0x2212: return QStringLiteral("-");
    case 0x2026: return QStringLiteral("...");
    case 0x2022: return QStringLiteral("-");
    case 0x00A0: case 0x202F: case 0x2007: case 0x2009: case 0x200A: case 0x2002: case 0x2003: return QStringLiteral(" ");
    case 0x2039: return QStringLiteral("<");
    case 0x203A: return QStringLiteral(">");
    case 0x20AC: return QStringLiteral("EUR");
    case 0x0152: return QStringLiteral("OE");
    case 0x0153: return QStringLiteral("oe");
    case 0x0160: return QStringLiteral("S");
    case 0x0161: return QStringLiteral("s");
    case 0x017D: return QStringLiteral("Z");
    case 0x017E: return QStringLiteral("z");
    case 0x0178: return QStringLiteral("Y");
    default: break;
    }
    // Otherwise a letter whose canonical decomposition starts with ASCII gives that base letter,
    // so é gives "e"; anything else gives "?".
    const QString decomposee = c.decomposition();
    if (!decomposee.isEmpty() && decomposee[0].unicode() < 0x80)
        return decomposee.left(1);
    return QStringLiteral("?");
}

QString montantTexte(Currency m, const StructDriverExport &d)
{
    // The amount is rounded to two decimals first; raw() divided by 100 is then used as a count of
    // cents.
    const qint64 centimes = ArrondiMonnaie(2, m).raw() / 100;
    const qint64 a = centimes < 0 ? -centimes : centimes;
    // Fixed width gives a sign (none for zero) and twelve zero-padded cent digits with no
    // separator, so 1234 cents gives +000000001234. Otherwise it gives units, the driver's decimal
    // separator and two cent digits, so -1234 cents gives -12,34 with a comma.
    if (d.LargeurFixe())
        return (centimes > 0 ? QStringLiteral("+") : centimes < 0 ? QStringLiteral("-") : QString())
               + QStringLiteral("%1").arg(a, 12, 10, QLatin1Char('0'));
    return (centimes < 0 ? QStringLiteral("-") : QString()) + QString::number(a / 100) + d.SeparateurDecimal
           + QStringLiteral("%1").arg(a % 100, 2, 10, QLatin1Char('0'));
}

// The values joined as the driver lays a line out.
QString joindre(const QStringList &valeurs, const StructDriverExport &d)
{
    QString ligne;
    for (int i = 0; i < valeurs.size(); ++i) {
        QString v = valeurs[i];
        // In fixed width, each value is padded or cut to its column width, a width of 0 leaves it
        // as it is, and no separator or quoting applies.
        if (d.LargeurFixe()) {
            const int l = i < d.LongueurColonnes.size() ? d.LongueurColonnes[i] : 0;
            if (l > 0)
                v = v.leftJustified(l, QLatin1Char(' '), true);
            ligne += v;
            continue;
        }
        if (i > 0)
            ligne += d.Separateur;
        // Without quoting, separators inside a value become spaces so the column count holds. With
        // quoting, only values holding the separator or a quote are wrapped, and inner quotes are
        // doubled.
        if (!d.Guillemets)
            v.replace(d.Separateur, QLatin1Char(' '));
        else if (v.contains(d.Separateur) || v.contains(QLatin1Char('"')))
            v = QLatin1Char('"') + v.replace(QLatin1String("\""), QLatin1String("\"\"")) + QLatin1Char('"');
        ligne += v;
    }
    return SansAccents(ligne);
}

// Turns the QFileDevice error kind into a French reason, with the path shown using native
// separators.
QString erreurFichier(const QFileDevice &f, const QString &chemin)
{
    QString raison;
    switch (f.error()) {
    case QFileDevice::OpenError:
    case QFileDevice::PermissionsError:
        raison = QStringLiteral("le dossier n'existe pas ou n'est pas accessible en écriture");
        break;
    case QFileDevice::WriteError:
    case QFileDevice::ResizeError:
        raison = QStringLiteral("l'écriture a échoué (disque plein ?)");
        break;
    case QFileDevice::RenameError:
        raison = QStringLiteral("le fichier n'a pas pu être mis à sa place");
        break;
    default:
        raison = QStringLiteral("erreur du système de fichiers");
        break;
    }
    return QStringLiteral("Le fichier « %1 » n'a pas pu être écrit : %2.").arg(QDir::toNativeSeparators(chemin), raison);
}

} // namespace

DriversExport ChargerDrivers(const QString &fichier)
{
    DriversExport r;
    QFile f(fichier);
    // An empty name or an unreadable file gives an empty set with no refusals.
    if (fichier.isEmpty() || !f.open(QIODevice::ReadOnly))
        return r;
    const QString texte = decoder(f.readAll());
    std::vector<Section> sections;
    // Lines are split at \n only; trimmed() also strips the \r of CRLF files. Lines starting with
    // ; or # are comments.
    for (QString ligne : texte.split(QLatin1Char('\n'))) {
        ligne = ligne.trimmed();
        if (ligne.isEmpty() || ligne.startsWith(QLatin1Char(';')) || ligne.startsWith(QLatin1Char('#')))
            continue;
        // A section name is trimmed, and repeated sections each become their own driver.
        if (ligne.startsWith(QLatin1Char('[')) && ligne.endsWith(QLatin1Char(']'))) {
            sections.push_back({ligne.mid(1, ligne.size() - 2).trimmed(), {}});
            continue;
        }
        const qsizetype egal = ligne.indexOf(QLatin1Char('='));
        // Lines without '=', with an empty key, or before the first section are skipped. Only the
        // first '=' splits, so values may contain more.
        if (egal <= 0 || sections.empty())
            continue;
        sections.back().cles.append({ligne.left(egal).trimmed().toLower(), ligne.mid(egal + 1).trimmed()});
    }
    for (const Section &s : sections) {
        StructDriverExport d;
        QString pourquoi;
        if (lireDriver(s, d, pourquoi)) {
            r.drivers.push_back(std::move(d));
        } else {
            // A refused driver is named by its titre key, or by its section name when that key is
            // absent.
            const QString nom = s.valeur("titre", s.nom);
            r.refuses << nom + QStringLiteral(" : ") + pourquoi;
            qWarning("Pilote d'export « %s » écarté : %s", qUtf8Printable(nom), qUtf8Printable(pourquoi));
        }
    }
    return r;
}

// Lookup order: DriversExportPerso.ini in the settings folder, then the program data file, then
// the app data locations. Last comes a path beside the executable, returned even when no file is
// there, in which case ChargerDrivers yields an empty set.
QString FichierDriversExport(const QString &dossierParametres)
{
    if (!dossierParametres.isEmpty()) {
        const QString perso = QDir(dossierParametres).filePath(QStringLiteral("DriversExportPerso.ini"));
        if (QFileInfo::exists(perso))
            return perso;
    }
    const QString livre = DonneeProgramme(QStringLiteral("DriversExport.ini"));
    if (!livre.isEmpty())
        return livre;
    const QString dansAppData = QStandardPaths::locate(QStandardPaths::AppDataLocation, QStringLiteral("DriversExport.ini"));
    if (!dansAppData.isEmpty())
        return dansAppData;
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("DriversExport.ini"));
}

const DriversExport &DriversProgramme()
{
    return driversProgramme();
}

// Replaces the shared set wholesale; references from DriversProgramme then see the new content.
void DefinirDriversProgramme(DriversExport drivers)
{
    driversProgramme() = std::move(drivers);
}

QStringList TitresDrivers(const DriversExport &d)
{
    QStringList t;
    for (const auto &p : d.drivers)
        t << p.Titre;
    return t;
}

// Returns the first driver whose title matches exactly, case-sensitive, or -1.
int IndexDriver(const DriversExport &d, const QString &titre)
{
    for (size_t i = 0; i < d.drivers.size(); ++i)
        if (d.drivers[i].Titre == titre)
            return static_cast<int>(i);
    return -1;
}

// Letters are read as case-insensitive runs. d and dd give the day unpadded or padded, ddd and
// dddd the short or long French weekday, and m runs do the same for months. y or yy give two year
// digits and longer runs give four. The default pattern is dd/mm/yyyy.
QString FormatDate(TDateTime date, const QString &motif)
{
    const QString m = motif.isEmpty() ? QStringLiteral("dd/mm/yyyy") : motif;
    const QDate d = date.toDate();
    QString r;
    for (int i = 0; i < m.size();) {
        const QChar c = m[i].toLower();
        if (m[i] == QLatin1Char('"') || m[i] == QLatin1Char('\'')) {
            // An unclosed quote takes the rest of the pattern as literal text.
            const qsizetype fin = m.indexOf(m[i], i + 1);
            r += m.mid(i + 1, (fin < 0 ? m.size() : fin) - i - 1);
            i = fin < 0 ? static_cast<int>(m.size()) : static_cast<int>(fin) + 1;
            continue;
        }
        int n = 1;
        while (i + n < m.size() && m[i + n].toLower() == c)
            ++n;
        switch (c.unicode()) {
        case 'd':
            r += n == 1   ? QString::number(d.day())
                 : n == 2 ? QStringLiteral("%1").arg(d.day(), 2, 10, QLatin1Char('0'))
                 : n == 3 ? LocaleFrancaise().dayName(d.dayOfWeek(), QLocale::ShortFormat)
                          : LocaleFrancaise().dayName(d.dayOfWeek(), QLocale::LongFormat);
            break;
        case 'm':
            r += n == 1   ? QString::number(d.month())
                 : n == 2 ? QStringLiteral("%1").arg(d.month(), 2, 10, QLatin1Char('0'))
                 : n == 3 ? LocaleFrancaise().monthName(d.month(), QLocale::ShortFormat)
                          : LocaleFrancaise().monthName(d.month(), QLocale::LongFormat);
            break;
        case 'y':
            r += n <= 2 ? QStringLiteral("%1").arg(d.year() % 100, 2, 10, QLatin1Char('0'))
                        : QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0'));
            break;
        case 'h':
        case 'n':
        case 's':
            r += QString(n, QLatin1Char('0')); // a day has no time of its own
            break;
        default:
            // Any other character, a separator for instance, is copied as written, keeping its
            // case.
            r += m.mid(i, n);
            break;
        }
        i += n;
    }
    return r;
}

// Item names match case-insensitively. An unknown name is returned as written, so a column can
// hold a constant text.
QString ValeurChampExport(const QString &item, const StructLigneExport &e, const StructDriverExport &driver, int noLigne,
                          int noEcriture, TDateTime dateExport)
{
    const QString k = item.toLower();
    auto est = [&k](const char *nom) { return k == QLatin1String(nom); };
    if (est("noligne"))
        return QString::number(noLigne);
    if (est("noecriture"))
        return QString::number(noEcriture);
    if (est("date"))
        return FormatDate(e.Date, driver.FormatDate);
    if (est("dateexport"))
        return FormatDate(dateExport, driver.FormatDate);
    if (est("nocompte"))
        return e.NoCompte;
    if (est("compteauxiliaire"))
        return e.NoCompteAuxiliaire;
    // Uses the auxiliary account number when there is one, else the general one.
    if (est("nocomptecomplet"))
        return e.NoCompteAuxiliaire.isEmpty() ? e.NoCompte : e.NoCompteAuxiliaire;
    if (est("journal"))
        return e.Journal;
    if (est("libellejournal"))
        return e.Reglement ? QStringLiteral("Règlements") : QStringLiteral("Ventes");
    if (est("libelle"))
        return e.Libelle;
    if (est("libellenocomptecomplet"))
        return e.LibelleCompteComplet;
    if (est("libellecompte"))
        return e.LibelleCompte;
    if (est("nomclientauxiliaire"))
        return e.NomCompteAuxiliaire;
    if (est("sens"))
        return e.Debit ? QStringLiteral("D") : QStringLiteral("C");
    if (est("montant"))
        return montantTexte(e.Montant, driver);
    // The amount goes in the column matching the entry's direction, and the driver's MontantVide
    // text goes in the other.
    if (est("montantdebit"))
        return e.Debit ? montantTexte(e.Montant, driver) : driver.MontantVide;
    if (est("montantcredit"))
        return e.Debit ? driver.MontantVide : montantTexte(e.Montant, driver);
    if (est("initiales"))
        return e.Initiales;
    if (est("reference"))
        return e.Reference;
    if (est("piece"))
        return e.Piece;
    if (est("piececlient"))
        return e.Piece + QStringLiteral(" - ") + e.NomClient;
    if (est("piecelibelle"))
        return e.Piece + QStringLiteral(" - ") + e.Libelle;
    if (est("nomclient"))
        return e.NomClient;
    if (est("codetva"))
        return e.CodeTVA;
    return item;
}

QString FormaterLigneExport(const StructLigneExport &e, const StructDriverExport &driver, int noLigne, int noEcriture,
                            TDateTime dateExport)
{
    QStringList valeurs;
    // Always NbColonnes values; past the end of OrdreColonnes, value(i) gives an empty name, which
    // yields an empty value.
    for (int i = 0; i < driver.NbColonnes; ++i)
        valeurs << ValeurChampExport(driver.OrdreColonnes.value(i), e, driver, noLigne, noEcriture, dateExport);
    return joindre(valeurs, driver);
}

QByteArray EncoderTexte(const QString &texte, const StructDriverExport &driver)
{
    QByteArray r;
    // Only a size hint, since replacements can add bytes.
    r.reserve(texte.size());
    for (const QChar c : texte) {
        const int o = octet(c, driver.Encodage);
        if (o >= 0) {
            r += static_cast<char>(o);
            continue;
        }
        // A character without a byte is replaced by its plain form, and any plain character still
        // without a byte becomes '?'.
        for (const QChar s : formeSimple(c)) {
            const int p = octet(s, driver.Encodage);
            r += p >= 0 ? static_cast<char>(p) : '?';
        }
    }
    return r;
}

// The header line, if any, is laid out and encoded like a data line and opens the content.
EcrivainJournal::EcrivainJournal(StructDriverExport driver, TDateTime dateExport)
    : m_driver(std::move(driver)), m_dateExport(dateExport)
{
    if (!m_driver.Entete.isEmpty())
        m_contenu = EncoderTexte(joindre(m_driver.Entete, m_driver) + QStringLiteral("\r\n"), m_driver);
}

void EcrivainJournal::Ajouter(const ArrayArrayEcriture &groupes)
{
    // Entry numbers count groups that hold a nonzero amount, and line numbers count written lines.
    // Both carry on across calls to Ajouter; zero amounts take no number.
    for (const auto &g : groupes) {
        bool compte = false;
        for (const auto &e : g.Ecritures) {
            if (e.Montant.isZero())
                continue;
            if (!compte) {
                ++m_noEcriture;
                compte = true;
            }
            ++m_noLigne;
            // Each line ends with CRLF, whatever the platform.
            m_contenu += EncoderTexte(FormaterLigneExport(e, m_driver, m_noLigne, m_noEcriture, m_dateExport)
                                          + QStringLiteral("\r\n"),
                                      m_driver);
        }
    }
}

QByteArray EcrivainJournal::Contenu() const
{
    return m_contenu;
}

// The content goes to a temporary file that replaces the path only at Valider. With the
// direct-write fallback off, opening fails instead of writing in place, and on failure the reason
// is kept and the write cancelled.
bool EcrivainJournal::Preparer(const QString &chemin)
{
    m_erreur.clear();
    m_fichier = std::make_unique<QSaveFile>(chemin);
    m_fichier->setDirectWriteFallback(false);
    if (!m_fichier->open(QIODevice::WriteOnly) || m_fichier->write(m_contenu) != m_contenu.size() || !m_fichier->flush()) {
        m_erreur = erreurFichier(*m_fichier, chemin);
        Abandonner();
        return false;
    }
    return true;
}

// Must follow a successful Preparer. The QSaveFile is released whether the commit works or not, so
// a second call reports that no file was prepared.
bool EcrivainJournal::Valider()
{
    if (!m_fichier) {
        m_erreur = QStringLiteral("Aucun fichier n'a été préparé.");
        return false;
    }
    const QString chemin = m_fichier->fileName();
    if (!m_fichier->commit()) {
        m_erreur = erreurFichier(*m_fichier, chemin);
        m_fichier.reset();
        return false;
    }
    m_fichier.reset();
    return true;
}

// Does nothing when no file is pending.
void EcrivainJournal::Abandonner()
{
    if (m_fichier) {
        m_fichier->cancelWriting();
        m_fichier.reset();
    }
}

// Formats with today's date, writes and commits in one go. erreur may be null; it then receives no
// message.
bool EcrireJournal(const QString &fichier, const ArrayArrayEcriture &groupes, const StructDriverExport &driver, QString *erreur)
{
    EcrivainJournal e(driver, AujourdhuiTDateTime());
    e.Ajouter(groupes);
    const bool ok = e.Preparer(fichier) && e.Valider();
    if (!ok && erreur)
        *erreur = e.errorString();
    return ok;
}
