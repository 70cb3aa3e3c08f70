/*
 * Turns what users type into the code lists of electronic invoices: a line's unit becomes a UN/ECE
 * Recommendation 20 code, and a country becomes an ISO 3166-1 alpha-2 code. Both the tables and
 * the typed text pass through the same key function, `cle`, so accents, case, punctuation and
 * spacing never decide a match. Each table is built once, into a function-local static QHash, on
 * the first call that needs it. CodeUnite always yields a code, falling back to C62. CodePays
 * writes its output only on success and answers false for a name it does not know.
 */
#include "einvoice/CodesFacturX.h"

#include <QHash>
#include <QStringList>

namespace {

// Lower case, accents and marks removed, punctuation as spaces, spaces single.
QString cle(const QString &texte)
{
    // Compatibility decomposition (NFKD) splits an accented letter into its base letter followed
    // by combining marks, which the loop then drops. It also maps compatibility characters to
    // plain ones: "É" becomes "E" plus a mark, and "²" becomes "2".
    const QString decompose = texte.normalized(QString::NormalizationForm_KD);
    QString s;
    s.reserve(decompose.size());
    // Traced: "Côte d'Ivoire" gives "cote d ivoire", and "Guinée-Bissau" gives "guinee bissau".
    for (const QChar c : decompose) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        // Hyphens, both apostrophes, periods, commas and parentheses become spaces rather than
        // vanishing, so words stay apart. "Bonaire, Saint-Eustache et Saba" and "bonaire saint
        // eustache et saba" give the same key.
        if (c == QLatin1Char('-') || c == QLatin1Char('\'') || c == QChar(0x2019) || c == QLatin1Char('.')
            || c == QLatin1Char(',') || c == QLatin1Char('(') || c == QLatin1Char(')'))
            s += QLatin1Char(' ');
        else
            s += c.toLower();
    }
    // simplified() trims and collapses each run of whitespace into one space, so a comma followed
    // by a space leaves a single space. Text made only of spaces and these marks yields an empty
    // key.
    return s.simplified();
}

// Units as typed in France, by their code. "ml" is the carpenters' metre run (mètre
// linéaire), not the millilitre.
const char *const Unites[][2] = {
    {"", "C62"},      {"u", "C62"},        {"unite", "C62"},   {"€", "C62"},       {"piece", "H87"},
    {"pce", "H87"},   {"pc", "H87"},       {"h", "HUR"},       {"heure", "HUR"},   {"j", "DAY"},
    {"jour", "DAY"},  {"min", "MIN"},      {"semaine", "WEE"}, {"mois", "MON"},    {"an", "ANN"},
    {"kg", "KGM"},    {"g", "GRM"},        {"t", "TNE"},       {"tonne", "TNE"},   {"m", "MTR"},
    {"ml", "MTR"},    {"cm", "CMT"},       {"mm", "MMT"},      {"km", "KMT"},      {"m2", "MTK"},
    {"m²", "MTK"},    {"m3", "MTQ"},       {"m³", "MTQ"},      {"l", "LTR"},       {"litre", "LTR"},
    {"forfait", "LS"}, {"fft", "LS"},      {"lot", "LO"},      {"ens", "SET"},     {"ensemble", "SET"},
    {"paire", "PR"},
};

// ISO 3166-1 alpha-2 codes with their French names; "|" separates other names in use.
const char *const Pays[][2] = {
    {"AD", "Andorre"}, {"AE", "Émirats arabes unis"}, {"AF", "Afghanistan"}, {"AG", "Antigua-et-Barbuda"},
    {"AI", "Anguilla"}, {"AL", "Albanie"}, {"AM", "Arménie"}, {"AO", "Angola"}, {"AQ", "Antarctique"},
    {"AR", "Argentine"}, {"AS", "Samoa américaines"}, {"AT", "Autriche|Österreich"}, {"AU", "Australie"},
    {"AW", "Aruba"}, {"AX", "Îles Åland|Åland"}, {"AZ", "Azerbaïdjan"}, {"BA", "Bosnie-Herzégovine"},
    {"BB", "Barbade"}, {"BD", "Bangladesh"}, {"BE", "Belgique|België|Belgien"}, {"BF", "Burkina Faso"},
    {"BG", "Bulgarie"}, {"BH", "Bahreïn"}, {"BI", "Burundi"}, {"BJ", "Bénin"}, {"BL", "Saint-Barthélemy"},
    {"BM", "Bermudes"}, {"BN", "Brunei"}, {"BO", "Bolivie"}, {"BQ", "Bonaire, Saint-Eustache et Saba"},
    {"BR", "Brésil"}, {"BS", "Bahamas"}, {"BT", "Bhoutan"}, {"BV", "Île Bouvet"}, {"BW", "Botswana"},
    {"BY", "Biélorussie|Bélarus"}, {"BZ", "Belize"}, {"CA", "Canada"}, {"CC", "Îles Cocos"},
    {"CD", "République démocratique du Congo"}, {"CF", "République centrafricaine|Centrafrique"},
    {"CG", "Congo|République du Congo"}, {"CH", "Suisse|Schweiz|Svizzera"}, {"CI", "Côte d'Ivoire"},
    {"CK", "Îles Cook"}, {"CL", "Chili"}, {"CM", "Cameroun"}, {"CN", "Chine"}, {"CO", "Colombie"},
    {"CR", "Costa Rica"}, {"CU", "Cuba"}, {"CV", "Cap-Vert"}, {"CW", "Curaçao"}, {"CX", "Île Christmas"},
    {"CY", "Chypre"}, {"CZ", "Tchéquie|République tchèque"}, {"DE", "Allemagne|Deutschland"}, {"DJ", "Djibouti"},
    {"DK", "Danemark|Danmark"}, {"DM", "Dominique"}, {"DO", "République dominicaine"}, {"DZ", "Algérie"},
    {"EC", "Équateur"}, {"EE", "Estonie"}, {"EG", "Égypte"}, {"EH", "Sahara occidental"}, {"ER", "Érythrée"},
    {"ES", "Espagne|España"}, {"ET", "Éthiopie"}, {"FI", "Finlande"}, {"FJ", "Fidji"}, {"FK", "Îles Malouines"},
    {"FM", "Micronésie"}, {"FO", "Îles Féroé"}, {"FR", "France|France métropolitaine"}, {"GA", "Gabon"},
    {"GB", "Royaume-Uni|Grande-Bretagne|Angleterre|United Kingdom"}, {"GD", "Grenade"}, {"GE", "Géorgie"},
    {"GF", "Guyane|Guyane française"}, {"GG", "Guernesey"}, {"GH", "Ghana"}, {"GI", "Gibraltar"},
    {"GL", "Groenland"}, {"GM", "Gambie"}, {"GN", "Guinée"}, {"GP", "Guadeloupe"}, {"GQ", "Guinée équatoriale"},
    {"GR", "Grèce"}, {"GS", "Géorgie du Sud-et-les îles Sandwich du Sud"}, {"GT", "Guatemala"}, {"GU", "Guam"},
    {"GW", "Guinée-Bissau"}, {"GY", "Guyana"}, {"HK", "Hong Kong"}, {"HM", "Îles Heard-et-MacDonald"},
    {"HN", "Honduras"}, {"HR", "Croatie"}, {"HT", "Haïti"}, {"HU", "Hongrie"}, {"ID", "Indonésie"},
    {"IE", "Irlande"}, {"IL", "Israël"}, {"IM", "Île de Man"}, {"IN", "Inde"},
    {"IO", "Territoire britannique de l'océan Indien"}, {"IQ", "Irak"}, {"IR", "Iran"}, {"IS", "Islande"},
    {"IT", "Italie|Italia"}, {"JE", "Jersey"}, {"JM", "Jamaïque"}, {"JO", "Jordanie"}, {"JP", "Japon"},
    {"KE", "Kenya"}, {"KG", "Kirghizistan"}, {"KH", "Cambodge"}, {"KI", "Kiribati"}, {"KM", "Comores"},
    {"KN", "Saint-Christophe-et-Niévès"}, {"KP", "Corée du Nord"}, {"KR", "Corée du Sud"}, {"KW", "Koweït"},
    {"KY", "Îles Caïmans"}, {"KZ", "Kazakhstan"}, {"LA", "Laos"}, {"LB", "Liban"}, {"LC", "Sainte-Lucie"},
    {"LI", "Liechtenstein"}, {"LK", "Sri Lanka"}, {"LR", "Liberia"}, {"LS", "Lesotho"}, {"LT", "Lituanie"},
    {"LU", "Luxembourg"}, {"LV", "Lettonie"}, {"LY", "Libye"}, {"MA", "Maroc"}, {"MC", "Monaco"},
    {"MD", "Moldavie"}, {"ME", "Monténégro"}, {"MF", "Saint-Martin"}, {"MG", "Madagascar"},
    {"MH", "Îles Marshall"}, {"MK", "Macédoine du Nord"}, {"ML", "Mali"}, {"MM", "Birmanie|Myanmar"},
    {"MN", "Mongolie"}, {"MO", "Macao"}, {"MP", "Îles Mariannes du Nord"}, {"MQ", "Martinique"},
    {"MR", "Mauritanie"}, {"MS", "Montserrat"}, {"MT", "Malte"}, {"MU", "Maurice|Île Maurice"},
    {"MV", "Maldives"}, {"MW", "Malawi"}, {"MX", "Mexique"}, {"MY", "Malaisie"}, {"MZ", "Mozambique"},
    {"NA", "Namibie"}, {"NC", "Nouvelle-Calédonie"}, {"NE", "Niger"}, {"NF", "Île Norfolk"}, {"NG", "Nigeria"},
    {"NI", "Nicaragua"}, {"NL", "Pays-Bas|Hollande|Nederland"}, {"NO", "Norvège"}, {"NP", "Népal"},
    {"NR", "Nauru"}, {"NU", "Niue"}, {"NZ", "Nouvelle-Zélande"}, {"OM", "Oman"}, {"PA", "Panama"},
    {"PE", "Pérou"}, {"PF", "Polynésie française"}, {"PG", "Papouasie-Nouvelle-Guinée"}, {"PH", "Philippines"},
    {"PK", "Pakistan"}, {"PL", "Pologne"}, {"PM", "Saint-Pierre-et-Miquelon"}, {"PN", "Îles Pitcairn"},
    {"PR", "Porto Rico"}, {"PS", "Palestine"}, {"PT", "Portugal"}, {"PW", "Palaos"}, {"PY", "Paraguay"},
    {"QA", "Qatar"}, {"RE", "La Réunion|Réunion|Île de la Réunion"}, {"RO", "Roumanie"}, {"RS", "Serbie"},
    {"RU", "Russie"}, {"RW", "Rwanda"}, {"SA", "Arabie saoudite"}, {"SB", "Îles Salomon"}, {"SC", "Seychelles"},
    {"SD", "Soudan"}, {"SE", "Suède"}, {"SG", "Singapour"}, {"SH", "Sainte-Hélène"}, {"SI", "Slovénie"},
    {"SJ", "Svalbard et Jan Mayen"}, {"SK", "Slovaquie"}, {"SL", "Sierra Leone"}, {"SM", "Saint-Marin"},
    {"SN", "Sénégal"}, {"SO", "Somalie"}, {"SR", "Suriname"}, {"SS", "Soudan du Sud"},
    {"ST", "Sao Tomé-et-Principe"}, {"SV", "Salvador"}, {"SX", "Sint-Maarten"}, {"SY", "Syrie"},
    {"SZ", "Eswatini|Swaziland"}, {"TC", "Îles Turques-et-Caïques"}, {"TD", "Tchad"},
    {"TF", "Terres australes et antarctiques françaises"}, {"TG", "Togo"}, {"TH", "Thaïlande"},
    {"TJ", "Tadjikistan"}, {"TK", "Tokelau"}, {"TL", "Timor oriental"}, {"TM", "Turkménistan"},
    {"TN", "Tunisie"}, {"TO", "Tonga"}, {"TR", "Turquie"}, {"TT", "Trinité-et-Tobago"}, {"TV", "Tuvalu"},
    {"TW", "Taïwan"}, {"TZ", "Tanzanie"}, {"UA", "Ukraine"}, {"UG", "Ouganda"},
    {"UM", "Îles mineures éloignées des États-Unis"}, {"US", "États-Unis|États-Unis d'Amérique|USA"},
    {"UY", "Uruguay"}, {"UZ", "Ouzbékistan"}, {"VA", "Vatican|Saint-Siège"},
    {"VC", "Saint-Vincent-et-les-Grenadines"}, {"VE", "Venezuela"}, {"VG", "Îles Vierges britanniques"},
    {"VI", "Îles Vierges des États-Unis"}, {"VN", "Viêt Nam|Vietnam"}, {"VU", "Vanuatu"},
    {"WF", "Wallis-et-Futuna"}, {"WS", "Samoa"}, {"YE", "Yémen"}, {"YT", "Mayotte"}, {"ZA", "Afrique du Sud"},
    {"ZM", "Zambie"}, {"ZW", "Zimbabwe"},
};

// Maps the key of each code ("de") and of each of its names ("allemagne", "deutschland") to the
// upper-case code, so "DE", "de" and "Allemagne" are accepted alike. QHash::insert replaces the
// value of a key already present, so on a shared key the later entry of Pays would win.
const QHash<QString, QString> &tablePays()
{
    // A function-local static set by an immediately called lambda is built on first use only, and
    // the language runs that initialisation once even with concurrent callers.
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> t;
        for (const auto &p : Pays) {
            const QString code = QLatin1String(p[0]);
            t.insert(cle(code), code);
            // The French name and each other name after "|" become keys: "Belgique|België|Belgien"
            // yields three keys for BE.
            for (const QString &nom : QString::fromUtf8(p[1]).split(QLatin1Char('|'))) {
                // The article is looked for in the key, not the raw name, so an elided "L'"
                // already reads "l " here. "la reunion" is stored, and "reunion" with it.
                const QString c = cle(nom);
                t.insert(c, code);
                // "La Réunion" is also typed "Réunion", "Les Bahamas" "Bahamas"…
                for (const char *article : {"la ", "le ", "les ", "l "})
                    if (c.startsWith(QLatin1String(article)))
                        t.insert(c.mid(qstrlen(article)), code);
            }
        }
        return t;
    }();
    return table;
}

} // namespace

QString CodeUnite(const QString &unite)
{
    // Unit keys have their spaces removed as well as being normalised, and the typed unit gets the
    // same treatment below. "m 2", "M²" and "m2" therefore all reach MTK.
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> t;
        for (const auto &u : Unites)
            t.insert(cle(QString::fromUtf8(u[0])).remove(QLatin1Char(' ')), QLatin1String(u[1]));
        return t;
    }();
    // "²" and "³" are compatibility forms: the key turns them into digits, as typed "m2".
    const QString u = cle(unite.trimmed()).remove(QLatin1Char(' '));
    // First try: the whole typed unit as a key. "Pièce" gives "piece", H87. "mois" is found here
    // as MON, before any final "s" could be removed from it.
    if (const auto it = table.constFind(u); it != table.cend())
        return *it;
    // Second try, only after a miss: one trailing "." or "s" is removed from the trimmed
    // lower-case text, and the rest is keyed again. "heures" becomes "heure", HUR, and "pce."
    // becomes "pce", H87. "pces." loses only its ".", and "pces" is not found.
    const QString texte = unite.trimmed().toLower();
    if (texte.endsWith(QLatin1Char('.')) || texte.endsWith(QLatin1Char('s'))) {
        const QString court = cle(texte.chopped(1)).remove(QLatin1Char(' '));
        if (const auto it = table.constFind(court); it != table.cend())
            return *it;
    }
    // Anything still unmatched, even text that is no unit at all, is billed as C62 rather than
    // refused.
    return QStringLiteral("C62");
}

// `code` is written only when true is returned; on an unknown country it keeps what the caller put
// in it.
bool CodePays(const QString &pays, QString &code)
{
    // Emptiness is tested on the key, so a country typed as spaces or punctuation only is also
    // taken as France.
    const QString c = cle(pays);
    if (c.isEmpty()) {
        code = QStringLiteral("FR");
        return true;
    }
    // value() returns an empty QString for a missing key, and no entry maps to an empty code, so
    // empty means unknown. Traced: "Pays-Bas" keys to "pays bas", NL.
    const QString trouve = tablePays().value(c);
    if (trouve.isEmpty())
        return false;
    code = trouve;
    return true;
}
