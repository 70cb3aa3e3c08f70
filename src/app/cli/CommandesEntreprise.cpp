// Commands on the company of a dossier: create, company show/set, numero.
#include "app/cli/Cli.h"

#include "common/Chemins.h"
#include "company/ChampsEntreprise.h"
#include "app/MotDePasse.h"
#include "app/Session.h"
#include "company/Entreprise.h"
#include "company/Numerotation.h"
#include "company/ParametresFacturX.h"
#include "storage/DataMod.h"
#include "storage/Transaction.h"

#include <QFileInfo>
#include <QDir>

#include <optional>

namespace {

// Builds the company in memory from the options and checks every field. Only then does it create,
// open and close the new dossier, so no dossier is created unless every field is accepted.
int cmdCreate(const ContexteCli &ctx)
{
    // The keys are the accepted --options. The values are the field names passed to
    // DefinirChampEntreprise, the same names that "company set" takes.
    static const QMap<QString, QString> champs{
        {QStringLiteral("raison-sociale"), QStringLiteral("RaisonSociale")},
        {QStringLiteral("forme-juridique"), QStringLiteral("FormeJuridique")},
        {QStringLiteral("siret"), QStringLiteral("Siret")},
        {QStringLiteral("tva-intra"), QStringLiteral("NumTVAIntra")},
        {QStringLiteral("adresse1"), QStringLiteral("Adresse1")},
        {QStringLiteral("adresse2"), QStringLiteral("Adresse2")},
        {QStringLiteral("code-postal"), QStringLiteral("CodePostal")},
        {QStringLiteral("ville"), QStringLiteral("Ville")},
        {QStringLiteral("tel"), QStringLiteral("Tel")},
        {QStringLiteral("email"), QStringLiteral("Email")},
    };
    OptionsCli options;
    if (!LireOptions(ctx.arguments, champs.keys(), options))
        return 2;
    // Only the dossier path is positional, and --raison-sociale is the one required field.
    if (options.positionnels.size() != 1 || !options.contient(QStringLiteral("raison-sociale")))
        return ErreurUsage(QStringLiteral("usage : quillet-cli create DOSSIER --raison-sociale NOM [options]"));
    const QString chemin = options.positionnels[0];
    // Anything already at the path, file or directory, stops the creation.
    if (QFileInfo::exists(chemin))
        return ErreurUsage(QStringLiteral("Création impossible, un fichier \"%1\" existe déjà, veuillez changer de raison "
                                          "sociale ou supprimer le fichier existant.")
                               .arg(chemin));
    // The parent directory is not created; it must already exist.
    if (!QFileInfo(chemin).absoluteDir().exists())
        return ErreurUsage(QStringLiteral("le dossier « %1 » n'existe pas.").arg(QFileInfo(chemin).absolutePath()));

    auto entreprise = std::make_unique<TEntreprise>();
    // Each option is applied to the fresh record in turn. The first refused value returns before
    // InitialisationBase or any file is created.
    for (auto it = options.valeurs.cbegin(); it != options.valeurs.cend(); ++it) {
        QString erreur;
        if (!DefinirChampEntreprise(entreprise->Data, champs.value(it.key()), it.value(), erreur))
            return ErreurUsage(erreur);
    }
    // The VAT number follows from the SIREN, key included, as on the creation screen.
    if (options.contient(QStringLiteral("siret")) && !options.contient(QStringLiteral("tva-intra"))) {
        // The first nine characters of the SIRET form the SIREN; for example, "12345678900011"
        // gives "123456789". If the result is empty, the VAT number keeps whatever the options
        // set.
        const QString tva = NumeroTVAIntraDepuisSiren(entreprise->Data.Siret.left(9));
        if (!tva.isEmpty())
            entreprise->Data.NumTVAIntra = tva;
    }
    // The same road as the creation screen: default lists, then create and open.
    InitialisationBase();
    // Ownership of the record moves to DataMod before creation, which leaves entreprise empty.
    DataMod().Entreprise = std::move(entreprise);
    // A failed creation returns 1 and prints no message of its own here.
    if (!CreerEtOuvrirDossier(chemin, nullptr))
        return 1;
    // The dossier is closed right away; the command only leaves it on disk.
    FermerDossier();
    if (ctx.json)
        SortieJson({{QStringLiteral("dossier"), chemin}, {QStringLiteral("version"), TDataMod::VersionCourante}});
    else
        SortieTexte(QStringLiteral("dossier créé : %1").arg(chemin));
    return 0;
}

// "show" prints every field. "set" checks all CHAMP=VALEUR pairs on a copy, saves the record and
// the Factur-X option in one transaction, then prints the result.
int cmdCompany(const ContexteCli &ctx)
{
    const QStringList &a = ctx.arguments;
    if (a.size() < 2 || (a[0] != QLatin1String("show") && a[0] != QLatin1String("set")))
        return ErreurUsage(QStringLiteral("usage : quillet-cli company show DOSSIER | company set DOSSIER CHAMP=VALEUR..."));
    if (a[0] == QLatin1String("show") && a.size() != 2)
        return ErreurUsage(QStringLiteral("usage : quillet-cli company show DOSSIER"));
    if (a[0] == QLatin1String("set") && a.size() < 3)
        return ErreurUsage(QStringLiteral("usage : quillet-cli company set DOSSIER CHAMP=VALEUR..."));
    // From here on, every return must call DataMod().Deconnecter(), because no guard object closes
    // this dossier.
    if (const int r = OuvrirDossierAJour(a[1]))
        return r;
    TEntreprise &e = Entreprise();

    if (a[0] == QLatin1String("set")) {
        // Edits go to a copy, so a refused value later in the list leaves the open company
        // untouched.
        RDataParamEntreprise d = e.Data;
        // Stays empty unless the option is named, and only then is the option written.
        std::optional<bool> facturX;
        for (const QString &affectation : a.mid(2)) {
            // Both -1 (no '=') and 0 (an empty name, as in "=x") are refused.
            const qsizetype egal = affectation.indexOf(QChar('='));
            QString erreur;
            if (egal <= 0) {
                DataMod().Deconnecter();
                return ErreurUsage(QStringLiteral("« %1 » : attendu CHAMP=VALEUR.").arg(affectation));
            }
            const QString nom = affectation.left(egal);
            // Only the first '=' splits the pair, so "Email=a=b" sets Email to "a=b".
            QString valeur = affectation.mid(egal + 1);
            // A password is never stored as typed.
            if (nom == QLatin1String("MotDePasse"))
                valeur = HacherMotDePasse(valeur.trimmed());
            // The e-invoicing option lives beside the company record, not in it.
            if (nom == QLatin1String(CleOptionFacturX)) {
                // The value is trimmed and lower-cased first, so " OUI " counts as yes.
                const QString v = valeur.trimmed().toLower();
                if (v != QLatin1String("true") && v != QLatin1String("false") && v != QLatin1String("oui") && v != QLatin1String("non")) {
                    DataMod().Deconnecter();
                    return ErreurUsage(QStringLiteral("%1 : attendu true/false ou oui/non. Rien n'a été modifié.").arg(nom));
                }
                facturX = v == QLatin1String("true") || v == QLatin1String("oui");
                // The option is handled here and never reaches DefinirChampEntreprise.
                continue;
            }
            if (!DefinirChampEntreprise(d, nom, valeur, erreur)) {
                DataMod().Deconnecter();
                return ErreurUsage(erreur + QStringLiteral(" Rien n'a été modifié."));
            }
        }
        // The record and the option are written together or not at all.
        TransactionSQL unite(DataMod());
        // Kept so the in-memory record can be restored if the transaction is undone.
        const RDataParamEntreprise avant = e.Data;
        e.Data = d;
        QString erreur;
        // Stops at the first failure among three steps: the save, then the option if it was named,
        // then the commit. The test is on the option's presence, so false is written too. Any
        // failure cancels the transaction and restores the record.
        if (!e.Sauvegarder() || (facturX && !DefinirOptionFacturX(*facturX, &erreur)) || !unite.Valider()) {
            unite.Annuler();
            e.Data = avant;
            DataMod().Deconnecter();
            // Only DefinirOptionFacturX fills erreur, so a failed save or commit gives the generic
            // message.
            return ErreurEchec(erreur.isEmpty() ? QStringLiteral("l'enregistrement a échoué (voir Debug.txt).") : erreur);
        }
    }

    // Built from e.Data, so after "set" it shows the saved values, with the option read back from
    // where it is stored.
    QJsonObject o = EntrepriseEnJson(e.Data);
    o.insert(QLatin1String(CleOptionFacturX), OptionFacturX());
    DataMod().Deconnecter();
    if (ctx.json) {
        SortieJson(o);
    } else if (a[0] == QLatin1String("show")) {
        QString texte;
        // Fields are printed in NomsChampsEntreprise order, with the Factur-X key last.
        for (const QString &nom : NomsChampsEntreprise() + QStringList{QLatin1String(CleOptionFacturX)}) {
            const QJsonValue v = o.value(nom);
            // Booleans print as true/false and numbers with up to 15 significant digits, so 1234.5
            // prints as 1234.5.
            const QString valeur = v.isBool() ? QString::fromLatin1(v.toBool() ? "true" : "false")
                                 : v.isDouble() ? QString::number(v.toDouble(), 'g', 15)
                                                : v.toString();
            // Each CRLF becomes the two characters \n, so every field stays on one output line; a
            // lone \n is left as it is.
            texte += nom + QStringLiteral(" = ") + QString(valeur).replace(QStringLiteral("\r\n"), QStringLiteral("\\n")) + QChar('\n');
        }
        SortieTexte(texte);
    } else {
        SortieTexte(QStringLiteral("entreprise enregistrée."));
    }
    return 0;
}

// Prints the next value of one counter: a numeric document type, the client code or the article
// code.
int cmdNumero(const ContexteCli &ctx)
{
    OptionsCli options;
    if (!LireOptions(ctx.arguments, {QStringLiteral("next")}, options))
        return 2;
    if (options.positionnels.size() != 1 || !options.contient(QStringLiteral("next")))
        return ErreurUsage(QStringLiteral("usage : quillet-cli numero DOSSIER --next TYPE (1, 2, 8, 32, client, article)"));
    const QString type = options.valeur(QStringLiteral("next"));
    // The accepted values; the numeric ones reach ProchainNumero as integers.
    static const QStringList types{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("8"),
                                   QStringLiteral("16"), QStringLiteral("32"), QStringLiteral("client"), QStringLiteral("article")};
    if (!types.contains(type))
        return ErreurUsage(QStringLiteral("type inconnu « %1 » : 1, 2, 4, 8, 16, 32, client ou article.").arg(type));
    if (const int r = OuvrirDossierAJour(options.positionnels[0]))
        return r;
    // "client" and "article" have their own generators; every other accepted value is a number.
    const QString numero = type == QLatin1String("client")    ? ProchainCodeClient()
                         : type == QLatin1String("article") ? ProchainCodeArticle()
                                                             : ProchainNumero(type.toInt());
    DataMod().Deconnecter();
    if (ctx.json)
        SortieJson({{QStringLiteral("type"), type}, {QStringLiteral("prochain"), numero}});
    else
        SortieTexte(numero);
    return 0;
}

// Registers create, company and numero while this file's statics are initialized.
const bool enregistre = [] {
    EnregistrerCommande({QStringLiteral("create"), QStringLiteral("create DOSSIER --raison-sociale NOM [options]"),
                         QStringLiteral("crée un dossier complet pour une entreprise"),
                         QStringLiteral("Options : --raison-sociale, --forme-juridique, --siret, --tva-intra, --adresse1,\n"
                                        "--adresse2, --code-postal, --ville, --tel, --email.\n"
                                        "Le dossier reçoit l'entreprise, les listes par défaut (TVA, modes de règlement,\n"
                                        "postes comptables) et le modèle d'impression par défaut."),
                         cmdCreate});
    EnregistrerCommande({QStringLiteral("company"), QStringLiteral("company show|set DOSSIER [CHAMP=VALEUR...]"),
                         QStringLiteral("affiche ou modifie les informations de l'entreprise"),
                         QStringLiteral("company show DOSSIER        tous les champs de l'entreprise\n"
                                        "company set DOSSIER A=x B=y  modifie des champs, vérifiés comme dans la fiche ;\n"
                                        "                             rien n'est écrit si une valeur est refusée.\n"
                                        "Booléens : true/false ou oui/non ; dates : jj/mm/aaaa ou aaaa-mm-jj.\n"
                                        "OptionFacturX=true : les factures et avoirs validés sont classés en Factur-X."),
                         cmdCompany});
    EnregistrerCommande({QStringLiteral("numero"), QStringLiteral("numero DOSSIER --next TYPE"),
                         QStringLiteral("affiche le prochain numéro d'un compteur"),
                         QStringLiteral("TYPE : 1 devis, 2 ou 4 factures, 8 ou 16 avoirs, 32 brouillons, client, article."),
                         cmdNumero});
    return true;
}();

} // namespace
