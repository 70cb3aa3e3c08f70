/*
 * Reads and writes the e-invoicing settings as key/value rows of the FACTURX table: the option
 * under CleOptionFacturX and, for each VAT rate id, the keys TVA.<id>.Categorie, .Motif and
 * .Vatex. Every read goes through lireTout, which loads the whole table, so each lookup queries it
 * again. Writes go through ecrire, which clears a key prefix and inserts the new rows in one
 * TransactionSQL. The Propositions table supplies the allowed category codes, their labels and the
 * reason and code proposed for each. VerifierCategorieTVA checks a category against it;
 * DefinirCategorieTVA stores what it is given without checking.
 */
#include "company/ParametresFacturX.h"

#include "storage/DataMod.h"
#include "storage/ErreurSQL.h"
#include "storage/Transaction.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace {

const QString CleOption = QLatin1String(CleOptionFacturX);

QString cleTVA(qint64 id, const char *champ)
{
    return QStringLiteral("TVA.%1.%2").arg(id).arg(QLatin1String(champ));
}

// Every key and value; nothing when the table cannot be read (a dossier opened without it).
QMap<QString, QString> lireTout()
{
    QMap<QString, QString> valeurs;
    // An ErreurSQL is swallowed here, so callers cannot tell an unreadable table from an empty
    // one.
    try {
        QSqlQuery q = DataMod().OuvrirRequete(ClauseSQL(QStringLiteral("select Cle, Valeur from FACTURX")));
        while (q.next())
            valeurs.insert(q.value(0).toString(), q.value(1).toString());
    } catch (const ErreurSQL &) {
    }
    return valeurs;
}

// One unit: the values of a rate are replaced together or not at all.
bool ecrire(const QList<QPair<QString, QString>> &valeurs, const QString &supprimerPrefixe, QString *erreur)
{
    TransactionSQL unite(DataMod());
    try {
        // Made at every open; made here too for a dossier connected some other way.
        DataMod().AssurerIndex();
        // The prefix ends with a dot, so "TVA.1." removes the keys of rate 1 and not those of rate
        // 12 ("TVA.12.").
        if (!supprimerPrefixe.isEmpty())
            DataMod().ExecuterDirect(ClauseSQL(QStringLiteral("delete from FACTURX where substr(Cle, 1, ?) = ?"),
                                               {supprimerPrefixe.size(), supprimerPrefixe}));
        for (const auto &[cle, valeur] : valeurs)
            DataMod().ExecuterDirect(
                ClauseSQL(QStringLiteral("insert or replace into FACTURX (Cle, Valeur) values (?, ?)"), {cle, valeur}));
    } catch (const ErreurSQL &e) {
        if (erreur)
            *erreur = QStringLiteral("l'enregistrement des réglages Factur-X a échoué : %1").arg(e.message());
        return false;
    }
    // Reached only after every statement ran; a failed Valider returns false like an SQL error
    // does.
    if (!unite.Valider()) {
        if (erreur)
            *erreur = QStringLiteral("l'enregistrement des réglages Factur-X a échoué.");
        return false;
    }
    return true;
}

struct Proposition
{
    const char *code;
    const char *libelle;
    const char *motif;
    const char *vatex;
};

// The reasons proposed are the French law's wording for each case; E has none of its own
// (the exemption article depends on the trade).
const Proposition Propositions[] = {
    {"E", "Exonérée", "", ""},
    {"Z", "Taux zéro", "", ""},
    {"AE", "Autoliquidation", "Autoliquidation", "VATEX-EU-AE"},
    {"K", "Livraison intracommunautaire", "Exonération de TVA, article 262 ter I du CGI", "VATEX-EU-IC"},
    {"G", "Exportation hors UE", "Exportation, article 262 I du CGI", "VATEX-EU-G"},
    {"O", "Hors champ de la TVA", "Non soumis à la TVA", "VATEX-EU-O"},
};

// A linear, case-sensitive search over the six codes, so callers must upper-case the code first,
// as VerifierCategorieTVA does.
const Proposition *proposition(const QString &code)
{
    for (const Proposition &p : Propositions)
        if (code == QLatin1String(p.code))
            return &p;
    return nullptr;
}

// Reason codes that name one category only.
QString categorieDuVatex(const QString &vatex)
{
    // Both the EU and the French reverse-charge codes mean AE. A code not listed returns empty and
    // binds no category.
    if (vatex == QLatin1String("VATEX-EU-AE") || vatex == QLatin1String("VATEX-FR-AE"))
        return QStringLiteral("AE");
    if (vatex == QLatin1String("VATEX-EU-IC"))
        return QStringLiteral("K");
    if (vatex == QLatin1String("VATEX-EU-G"))
        return QStringLiteral("G");
    if (vatex == QLatin1String("VATEX-EU-O"))
        return QStringLiteral("O");
    if (vatex == QLatin1String("VATEX-FR-FRANCHISE"))
        return QStringLiteral("E");
    return {};
}

} // namespace

bool OptionFacturX()
{
    // Only the exact text "true" turns the option on; a missing key, or an unreadable table, reads
    // as false.
    return lireTout().value(CleOption) == QLatin1String("true");
}

bool DefinirOptionFacturX(bool actif, QString *erreur)
{
    return ecrire({{CleOption, actif ? QStringLiteral("true") : QStringLiteral("false")}}, {}, erreur);
}

QMap<qint64, CategorieTVA> CategoriesTVA()
{
    static const QRegularExpression motif(QStringLiteral("^TVA\\.(\\d+)\\.(Categorie|Motif|Vatex)$"));
    QMap<qint64, CategorieTVA> categories;
    const QMap<QString, QString> valeurs = lireTout();
    for (auto it = valeurs.cbegin(); it != valeurs.cend(); ++it) {
        const QRegularExpressionMatch m = motif.match(it.key());
        if (!m.hasMatch())
            continue;
        // operator[] creates the entry on the first key seen for an id, whichever field that key
        // carries. The regex admits only three field names, so the last branch is Vatex.
        CategorieTVA &c = categories[m.captured(1).toLongLong()];
        const QString champ = m.captured(2);
        (champ == QLatin1String("Categorie") ? c.Categorie : champ == QLatin1String("Motif") ? c.Motif : c.Vatex) = it.value();
    }
    // A reason without its category says nothing.
    for (auto it = categories.begin(); it != categories.end();)
        it = it->Categorie.isEmpty() ? categories.erase(it) : std::next(it);
    return categories;
}

CategorieTVA CategorieDeTVA(qint64 idTVA)
{
    // Reads the whole table for one rate; an id with no category gives a CategorieTVA with every
    // field empty.
    return CategoriesTVA().value(idTVA);
}

const QStringList &CodesCategorieExoneration()
{
    // Built once from Propositions, in its order: E, Z, AE, K, G, O.
    static const QStringList codes = [] {
        QStringList c;
        for (const Proposition &p : Propositions)
            c << QLatin1String(p.code);
        return c;
    }();
    return codes;
}

QString LibelleCategorie(const QString &code)
{
    const Proposition *p = proposition(code);
    return p ? QString::fromUtf8(p->libelle) : QString();
}

CategorieTVA CategorieProposee(const QString &code)
{
    const Proposition *p = proposition(code);
    if (!p)
        return {};
    return {code, QString::fromUtf8(p->motif), QString::fromLatin1(p->vatex)};
}

bool VerifierCategorieTVA(double taux, CategorieTVA &c, QString &erreur)
{
    // Normalises in place, so the caller keeps the trimmed, upper-cased values: " k " becomes "K".
    c.Categorie = c.Categorie.trimmed().toUpper();
    c.Motif = c.Motif.trimmed();
    c.Vatex = c.Vatex.trimmed().toUpper();
    if (c.Categorie.isEmpty()) {
        // A missing category clears the reason and code too and is accepted, so a Motif given
        // without a category is dropped.
        c = {};
        return true;
    }
    if (!proposition(c.Categorie)) {
        erreur = QStringLiteral("catégorie de TVA inconnue « %1 » : %2.").arg(c.Categorie, CodesCategorieExoneration().join(QStringLiteral(", ")));
        return false;
    }
    if (taux != 0) {
        erreur = QStringLiteral("seul un taux de 0 % reçoit une catégorie : un taux positif est toujours au taux normal (S).");
        return false;
    }
    if (c.Categorie == QLatin1String("Z")) {
        if (!c.Motif.isEmpty() || !c.Vatex.isEmpty()) {
            erreur = QStringLiteral("un taux zéro (Z) ne porte ni motif ni code d'exonération.");
            return false;
        }
        return true;
    }
    // Accepts "VATEX-EU-IC" or "VATEX-FR-FRANCHISE"; rejects "VATEX-EU", which lacks the part
    // after the country.
    static const QRegularExpression formeVatex(QStringLiteral("^VATEX-(EU|FR)-[A-Z0-9]+(-[A-Z0-9]+)*$"));
    if (!c.Vatex.isEmpty() && !formeVatex.match(c.Vatex).hasMatch()) {
        erreur = QStringLiteral("code d'exonération « %1 » mal formé (attendu VATEX-EU-… ou VATEX-FR-…).").arg(c.Vatex);
        return false;
    }
    const QString duCode = categorieDuVatex(c.Vatex);
    // A code tied to another category is refused: K with VATEX-EU-G fails. A code unknown to
    // categorieDuVatex passes with any category.
    if (!duCode.isEmpty() && duCode != c.Categorie) {
        erreur = QStringLiteral("le code %1 est celui de la catégorie %2, pas de %3.").arg(c.Vatex, duCode, c.Categorie);
        return false;
    }
    // The proposals fill in only when both fields are empty: K gets its article reason and
    // VATEX-EU-IC, while a Motif given alone leaves Vatex empty.
    if (c.Motif.isEmpty() && c.Vatex.isEmpty()) {
        const CategorieTVA proposee = CategorieProposee(c.Categorie);
        c.Motif = proposee.Motif;
        c.Vatex = proposee.Vatex;
    }
    // E proposes nothing, so an E with neither a reason nor a code still fails here.
    if (c.Motif.isEmpty() && c.Vatex.isEmpty()) {
        erreur = QStringLiteral("la catégorie %1 demande un motif d'exonération ou son code VATEX.").arg(c.Categorie);
        return false;
    }
    return true;
}

bool DefinirCategorieTVA(qint64 idTVA, const CategorieTVA &c, QString &erreur)
{
    const QString prefixe = QStringLiteral("TVA.%1.").arg(idTVA);
    QList<QPair<QString, QString>> valeurs;
    // An empty category leaves valeurs empty, so ecrire only deletes the rate's keys. Otherwise
    // all three keys are rewritten, with an empty Motif or Vatex stored as empty text.
    if (!c.Categorie.isEmpty())
        valeurs = {{cleTVA(idTVA, "Categorie"), c.Categorie}, {cleTVA(idTVA, "Motif"), c.Motif}, {cleTVA(idTVA, "Vatex"), c.Vatex}};
    return ecrire(valeurs, prefixe, &erreur);
}
