/*
 * Maps the template record's fields to text names for scripts: ModeleEnJson exports a record,
 * NomsChampsModele lists the names that may be set, and DefinirChampModele sets one field from
 * text. Two static tables pair names with member pointers, one for text fields and one for whole
 * numbers with inclusive ranges, so the lookup and the name list come from the same data. Colours
 * and switched-off option codes are handled apart as "|"-joined lists, and the identifier and the
 * default flags are refused, each with its own reason.
 */
#include "printing/ChampsModele.h"

#include "printing/EditionModeles.h"
#include "storage/EnregistrementJson.h"

#include <QJsonArray>
#include <QSet>

namespace {

// Whole-number fields and their ranges.
struct ChampEntier
{
    // The name as written in scripts, the int member it sets, and the inclusive range checked
    // before any write.
    const char *nom;
    int RDataModele::*membre;
    int min;
    int max;
};

const QList<ChampEntier> &champsEntiers()
{
    // Built once on first call; for example CouleurIndex accepts 0 to 6 and TypeDocument 1 to 3.
    static const QList<ChampEntier> c{
        {"TypeModele", &RDataModele::TypeModele, 0, 3},     {"TypeDocument", &RDataModele::TypeDocument, 1, 3},
        {"ApparenceIndex", &RDataModele::ApparenceIndex, 0, 3}, {"CouleurIndex", &RDataModele::CouleurIndex, 0, 6},
        {"TaillePolice", &RDataModele::TaillePolice, 0, 2}, {"TailleMarge", &RDataModele::TailleMarge, 0, 2},
        {"BlocAdresse1", &RDataModele::BlocAdresse1, 0, 2}, {"BlocAdresse2", &RDataModele::BlocAdresse2, 0, 2},
        {"BlocFacture", &RDataModele::BlocFacture, 0, 2},   {"BlocLogo", &RDataModele::BlocLogo, 0, 2},
    };
    return c;
}

const QList<std::pair<const char *, QString RDataModele::*>> &champsTextes()
{
    static const QList<std::pair<const char *, QString RDataModele::*>> c{
        {"Libelle", &RDataModele::Libelle},
        {"Logo", &RDataModele::Logo},
        {"Fond", &RDataModele::Fond},
        {"PdfAnnexe", &RDataModele::PdfAnnexe},
        {"CommentaireLibre", &RDataModele::CommentaireLibre},
        {"MentionLibre", &RDataModele::MentionLibre},
        {"PolicePrincipale", &RDataModele::PolicePrincipale},
        {"PoliceTitre", &RDataModele::PoliceTitre},
        {"LibelleFacture", &RDataModele::LibelleFacture},
        {"LibelleSignature", &RDataModele::LibelleSignature},
    };
    return c;
}

bool lireEntier(const QString &texte, qint64 &valeur)
{
    bool ok = false;
    const QString t = texte.trimmed();
    // After trimming, a "0x" prefix in either case switches to base 16: " 0xFF " reads 255, "ff"
    // fails in base 10, and an empty text fails.
    valeur = t.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive) ? t.mid(2).toLongLong(&ok, 16) : t.toLongLong(&ok, 10);
    return ok;
}

QStringList parties(const QString &valeur)
{
    // A blank value gives an empty list rather than one empty part, so "ColonnesNonAffichees" can
    // be cleared, while "Couleurs" then fails its count of ten; parts are trimmed later by
    // lireEntier.
    return valeur.trimmed().isEmpty() ? QStringList() : valeur.split(QChar('|'));
}

} // namespace

QJsonObject ModeleEnJson(const RDataModele &modele)
{
    // Column names go out unchanged, except "Defaut", which is exported as "FactureDefaut".
    QJsonObject o = EnregistrementEnJson(modele, TModele::Colonnes(), [](const char *colonne) {
        return QLatin1String(colonne) == QLatin1String("Defaut") ? QStringLiteral("FactureDefaut") : QString::fromLatin1(colonne);
    });
    QJsonArray couleurs;
    for (const quint32 c : modele.Couleurs)
        couleurs.append(static_cast<qint64>(c));
    QJsonArray colonnes;
    for (const int c : modele.ColonnesNonAffichees)
        colonnes.append(c);
    o.insert(QStringLiteral("Couleurs"), couleurs);
    o.insert(QStringLiteral("ColonnesNonAffichees"), colonnes);
    return o;
}

QStringList NomsChampsModele()
{
    QStringList noms;
    for (const auto &c : champsTextes())
        noms << QString::fromLatin1(c.first);
    for (const ChampEntier &c : champsEntiers())
        noms << QString::fromLatin1(c.nom);
    // The two list fields come last, after the text and whole-number names; Id and the flags are
    // never listed.
    noms << QStringLiteral("Couleurs") << QStringLiteral("ColonnesNonAffichees");
    return noms;
}

bool DefinirChampModele(RDataModele &modele, const QString &nom, const QString &valeur, QString &erreur)
{
    for (const auto &c : champsTextes()) {
        if (nom == QLatin1String(c.first)) {
            // A text field accepts any value, the empty one included.
            modele.*(c.second) = valeur;
            return true;
        }
    }
    for (const ChampEntier &c : champsEntiers()) {
        if (nom != QLatin1String(c.nom))
            continue;
        qint64 n = 0;
        // Checking the range before the write leaves the record unchanged on refusal; for example
        // TaillePolice "3" is refused with "de 0 à 2".
        if (!lireEntier(valeur, n) || n < c.min || n > c.max) {
            erreur = QStringLiteral("%1 : attendu un nombre entier de %2 à %3, reçu « %4 ».").arg(nom).arg(c.min).arg(c.max).arg(valeur);
            return false;
        }
        modele.*(c.membre) = static_cast<int>(n);
        if (nom == QLatin1String("CouleurIndex"))
            modele.Couleurs = n == 0 ? modele.Couleurs : CouleursDuJeu(static_cast<int>(n));
        return true;
    }
    if (nom == QLatin1String("Couleurs")) {
        const QStringList p = parties(valeur);
        QList<quint32> couleurs;
        // Every part is checked before modele.Couleurs is touched, so a bad part or a wrong count
        // leaves the record unchanged.
        for (const QString &t : p) {
            qint64 n = 0;
            if (!lireEntier(t, n) || n < 0 || n > 0xFFFFFF) {
                erreur = QStringLiteral("Couleurs : « %1 » n'est pas une couleur (0 à 16777215, ou 0xBBVVRR).").arg(t);
                return false;
            }
            couleurs << static_cast<quint32>(n);
        }
        // The count is checked only after all parts have parsed: nine valid colours are refused
        // with "reçu 9".
        if (couleurs.size() != 10) {
            erreur = QStringLiteral("Couleurs : attendu dix couleurs séparées par « | », reçu %1.").arg(couleurs.size());
            return false;
        }
        modele.Couleurs = couleurs;
        return true;
    }
    if (nom == QLatin1String("ColonnesNonAffichees")) {
        // A set drops duplicates and the editor's order is applied afterwards: "5|1|5" becomes 1,
        // 5, because Quantité (1) comes before Commentaire (5) in OptionsModele.
        QSet<int> codes;
        for (const QString &t : parties(valeur)) {
            qint64 n = 0;
            if (!lireEntier(t, n) || n < 1 || n > 36) {
                erreur = QStringLiteral("ColonnesNonAffichees : « %1 » n'est pas un code d'option (1 à 36).").arg(t);
                return false;
            }
            codes << static_cast<int>(n);
        }
        modele.ColonnesNonAffichees = OrdonnerColonnesNonAffichees(codes);
        return true;
    }
    // Both "Defaut" and its export name "FactureDefaut" are refused, so feeding ModeleEnJson's
    // names back cannot set a flag.
    if (nom == QLatin1String("FactureDefaut") || nom == QLatin1String("Defaut") || nom == QLatin1String("DevisDefaut")
        || nom == QLatin1String("ModeleRelance")) {
        erreur = QStringLiteral("%1 se choisit par « template default » (un seul modèle le porte).").arg(nom);
        return false;
    }
    if (nom == QLatin1String("Id")) {
        erreur = QStringLiteral("l'identifiant est donné par le dossier.");
        return false;
    }
    erreur = QStringLiteral("champ inconnu « %1 ».").arg(nom);
    return false;
}
