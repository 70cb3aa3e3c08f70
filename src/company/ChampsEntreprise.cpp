/*
 * Exposes the company parameters record field by field, for scripts and the command line. The
 * field list joins the two column tables of the company record, the second one's Id left out, and
 * uses the column names except for two renamed fields. EntrepriseEnJson merges the JSON of both
 * tables into one object. DefinirChampEntreprise finds the column by field name, applies the
 * screen's checks, then parses the text according to the member's C++ type through std::visit. A
 * member is written only once its text has been accepted, so a refused value leaves the record
 * untouched.
 */
#include "company/ChampsEntreprise.h"

#include "common/Chemins.h"
#include "common/Nombres.h"
#include "storage/EnregistrementJson.h"

#include <QRegularExpression>
#include <algorithm>

using E = RDataParamEntreprise;

namespace {

// Field names differ from their columns in two places.
QString nomChamp(const char *colonne)
{
    // The column AssujetiTVA becomes the field AssujettiTVA, and the column TexteMail becomes
    // TexteMailFacture; every other name passes through unchanged.
    const QLatin1String c(colonne);
    if (c == QLatin1String("AssujetiTVA"))
        return QStringLiteral("AssujettiTVA");
    if (c == QLatin1String("TexteMail"))
        return QStringLiteral("TexteMailFacture");
    return QString::fromLatin1(colonne);
}

// The second table repeats Id, so it is skipped here so that each field is listed and matched
// once. The pointers refer to the static vectors behind Colonnes and Colonnes2, so they stay valid
// after the call.
std::vector<const Colonne<E> *> toutesColonnes()
{
    std::vector<const Colonne<E> *> c;
    for (const auto &col : TEntreprise::Colonnes())
        c.push_back(&col);
    for (const auto &col : TEntreprise::Colonnes2())
        if (QLatin1String(col.nom) != QLatin1String("Id"))
            c.push_back(&col);
    return c;
}

// Trimmed and lower-cased, so "OUI " and "Vrai" are both accepted. Any other word, such as "yes",
// returns false and leaves b unchanged.
bool lireBooleen(const QString &t, bool &b)
{
    const QString v = t.trimmed().toLower();
    if (v == QLatin1String("true") || v == QLatin1String("oui") || v == QLatin1String("1") || v == QLatin1String("vrai")) {
        b = true;
        return true;
    }
    if (v == QLatin1String("false") || v == QLatin1String("non") || v == QLatin1String("0") || v == QLatin1String("faux")) {
        b = false;
        return true;
    }
    return false;
}

// Empty text clears the date and counts as accepted. The ISO form is tried before the day-first
// form, and a day that does not exist is invalid in both, so it is refused.
bool lireDate(const QString &t, TDateTime &d)
{
    const QString v = t.trimmed();
    if (v.isEmpty()) {
        d = TDateTime();
        return true;
    }
    for (const QString &format : {QStringLiteral("yyyy-MM-dd"), QStringLiteral("dd/MM/yyyy")}) {
        const QDate date = QDate::fromString(v, format);
        if (date.isValid()) {
            d = TDateTime::fromDate(date);
            return true;
        }
    }
    return false;
}

// Numbering counters are the fields whose names start with DernierNum, such as DernierNumFacture.
bool estCompteur(const QString &nom)
{
    return nom.startsWith(QStringLiteral("DernierNum"));
}

// The closed lists of the parameters screen.
bool valeurPermise(const QString &nom, qint64 v)
{
    // Maps a field name to the only integer values its screen list offers.
    static const QMap<QString, QList<qint64>> listes{
        {QStringLiteral("CalculTVA"), {0, 1}},
        {QStringLiteral("ModePenalite"), {0, 1}},
        {QStringLiteral("TypeMarge"), {0, 1}},
        {QStringLiteral("ModePosteComptableClient"), {0, 1, 2}},
        {QStringLiteral("DelaiDevis"), {0, 1, 2, 3, 4, 5, 6}},
        {QStringLiteral("FraisAnnexeType"), {0, 1}},
        {QStringLiteral("LongeurMaxPosteComptableClient"), {6, 8, 10, 11, 12, 14, 15}},
    };
    // A field missing from the map accepts any integer, so DureeExercice is bounded only by its
    // clamp.
    const auto it = listes.constFind(nom);
    return it == listes.constEnd() || it->contains(v);
}

} // namespace

// Names come in column order, the first table before the second, spelled as DefinirChampEntreprise
// expects them.
QStringList NomsChampsEntreprise()
{
    QStringList noms;
    for (const auto *c : toutesColonnes())
        noms << nomChamp(c->nom);
    return noms;
}

// Keys from the second table overwrite equal keys from the first; Id carries the same value in
// both.
QJsonObject EntrepriseEnJson(const E &d)
{
    QJsonObject o = EnregistrementEnJson(d, TEntreprise::Colonnes(), nomChamp);
    const QJsonObject o2 = EnregistrementEnJson(d, TEntreprise::Colonnes2(), nomChamp);
    for (auto it = o2.begin(); it != o2.end(); ++it)
        o.insert(it.key(), it.value());
    return o;
}

bool DefinirChampEntreprise(E &d, const QString &nom, const QString &valeur, QString &erreur)
{
    // The loop keeps the last column whose name matches; an unknown name leaves colonne null.
    const Colonne<E> *colonne = nullptr;
    for (const auto *c : toutesColonnes())
        if (nomChamp(c->nom) == nom)
            colonne = c;
    // Id is looked up like any other field but is always refused, so a script cannot move the
    // record to another row.
    if (!colonne || nom == QLatin1String("Id")) {
        erreur = QStringLiteral("champ inconnu « %1 ».").arg(nom);
        return false;
    }
    // A company name made only of spaces counts as empty.
    if (nom == QLatin1String("RaisonSociale") && valeur.trimmed().isEmpty()) {
        erreur = QStringLiteral("Vous devez renseigner la raison sociale.");
        return false;
    }
    QString texte = valeur;
    // The cleaned text, not the typed one, is what gets stored. For example, a value that is
    // reduced to two characters by cleaning is refused.
    if (estCompteur(nom)) {
        texte = NettoyerNomFichier(valeur);
        if (texte.size() < 3) {
            erreur = QStringLiteral("La numérotation doit contenir au moins 3 caractères. Vérifiez !");
            return false;
        }
    }
    bool ok = true;
    // The column's member pointer picks the branch at compile time. Each branch assigns v only
    // when parsing succeeded, which keeps the record unchanged on failure.
    std::visit(
        [&](auto membre) {
            using T = std::decay_t<decltype(d.*membre)>;
            T &v = d.*membre;
            if constexpr (std::is_same_v<T, QString>) {
                v = texte;
            } else if constexpr (std::is_same_v<T, bool>) {
                bool b = false;
                ok = lireBooleen(texte, b);
                if (ok)
                    v = b;
            } else if constexpr (std::is_same_v<T, double>) {
                // As the screen reads it: "5,5", "5.5" or "5,5 %"; never "inf", "nan" or "1e3".
                double x = 0;
                QString t = texte;
                ok = LireTaux(t, &x);
                if (ok)
                    v = x;
            } else if constexpr (std::is_same_v<T, Currency>) {
                Currency c;
                QString t = texte;
                ok = LireMontant(t, &c);
                if (ok)
                    v = c;
            } else if constexpr (std::is_same_v<T, TDateTime>) {
                TDateTime t;
                ok = lireDate(texte, t);
                if (ok)
                    v = t;
            } else {
                // The fiscal-year length reads its leading number and stops at 23 months.
                static const QRegularExpression debut(QStringLiteral("^\\s*(-?\\d+)"));
                // Only a leading signed integer is read and any trailing text is ignored, so "12
                // mois" gives 12. For DureeExercice, "30" becomes 23 and "0" becomes 1. For
                // DelaiDevis, 7 is not in its list and is refused.
                const auto m = debut.match(texte);
                ok = m.hasMatch();
                if (ok) {
                    qint64 n = m.captured(1).toLongLong();
                    if (nom == QLatin1String("DureeExercice"))
                        n = std::clamp<qint64>(n, 1, 23);
                    ok = valeurPermise(nom, n);
                    if (ok)
                        v = static_cast<T>(n);
                }
            }
        },
        colonne->membre);
    // The message quotes the value as typed, before any cleaning.
    if (!ok)
        erreur = QStringLiteral("valeur refusée pour %1 : « %2 ».").arg(nom, valeur);
    return ok;
}
