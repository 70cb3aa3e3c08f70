// Electronic invoices: document facturx, tva categorie.
#include "app/cli/CommandesFacturX.h"

#include "company/ListesReference.h"
#include "documents/Facture.h"
#include "einvoice/FacturX.h"
#include "einvoice/FactureCII.h"
#include "printing/FacturePDF.h"
#include "company/ParametresFacturX.h"
#include "storage/DataMod.h"

#include <QFile>
#include <QFileInfo>
#include <QDir>

namespace {

// Shared by every usage error of the facturx command.
const QString UsageFacturX = QStringLiteral(
    "usage : quillet-cli document facturx DOSSIER NUMERO -o FICHIER [--xml-only | --from-pdf PDF]");

// Sets or clears the e-invoice VAT category of one rate, found by its code, after checking the
// category against that rate.
int cmdTva(const ContexteCli &ctx)
{
    const QString usage = QStringLiteral(
        "usage : quillet-cli tva categorie DOSSIER CODE_TVA CATEGORIE|- [--motif TEXTE] [--vatex CODE]");
    OptionsCli options;
    if (!LireOptions(ctx.arguments, {QStringLiteral("motif"), QStringLiteral("vatex")}, options))
        return 2;
    const QStringList &p = options.positionnels;
    // Exactly four positional arguments are expected: the word categorie, DOSSIER, CODE_TVA and
    // CATEGORIE.
    if (p.size() != 4 || p[0] != QLatin1String("categorie"))
        return ErreurUsage(usage);
    if (const int r = OuvrirDossierAJour(p[1]))
        return r;
    const FermetureDossier fermeture;
    ChargerListeTVA();
    const TTVA *tva = nullptr;
    // Codes are compared ignoring case and the argument's surrounding spaces. The loop does not
    // stop at a match, so with duplicates the last one is kept.
    for (const auto &t : ListeTVA())
        if (t->Data.Code.compare(p[2].trimmed(), Qt::CaseInsensitive) == 0)
            tva = t.get();
    if (!tva)
        return ErreurUsage(QStringLiteral("taux de TVA « %1 » introuvable (voir quillet-cli lists).").arg(p[2]));
    // "-" removes the category.
    CategorieTVA c{p[3] == QLatin1String("-") ? QString() : p[3], options.valeur(QStringLiteral("motif")),
                   options.valeur(QStringLiteral("vatex"))};
    QString erreur;
    // The check receives the rate, so a category can be refused for that rate alone. On refusal
    // nothing is written.
    if (!VerifierCategorieTVA(tva->Data.Taux, c, erreur))
        return ErreurUsage(QStringLiteral("taux « %1 » : %2 Rien n'a été modifié.").arg(tva->Data.Code, erreur));
    // Written by the rate's Id. A failed write is reported as a failure rather than a usage error.
    if (!DefinirCategorieTVA(tva->Data.Id, c, erreur))
        return ErreurEchec(erreur);
    if (ctx.json)
        SortieJson({{QStringLiteral("Code"), tva->Data.Code},
                    {QStringLiteral("Taux"), tva->Data.Taux},
                    {QStringLiteral("Categorie"), c.Categorie},
                    {QStringLiteral("Motif"), c.Motif},
                    {QStringLiteral("Vatex"), c.Vatex}});
    else if (c.Categorie.isEmpty())
        SortieTexte(QStringLiteral("taux « %1 » : sans catégorie.").arg(tva->Data.Code));
    else
        SortieTexte(QStringLiteral("taux « %1 » : catégorie %2 (%3)%4%5")
                        .arg(tva->Data.Code, c.Categorie, LibelleCategorie(c.Categorie),
                             c.Motif.isEmpty() ? QString() : QStringLiteral(", « %1 »").arg(c.Motif),
                             c.Vatex.isEmpty() ? QString() : QStringLiteral(", %1").arg(c.Vatex)));
    return 0;
}

const bool enregistre = [] {
    EnregistrerCommande({QStringLiteral("tva"), QStringLiteral("tva categorie DOSSIER CODE_TVA CATEGORIE|- [--motif TEXTE] [--vatex CODE]"),
                         QStringLiteral("choisit la catégorie de TVA d'un taux de 0 % pour les factures électroniques"),
                         QStringLiteral("CODE_TVA : le code du taux (quillet-cli lists).\n"
                                        "CATEGORIE : E exonérée, Z taux zéro, AE autoliquidation, K livraison\n"
                                        "intracommunautaire, G exportation hors UE, O hors champ de la TVA ; - l'enlève.\n"
                                        "--motif : le motif d'exonération imprimé ; --vatex : son code (VATEX-EU-…).\n"
                                        "Sans l'un ni l'autre, le motif proposé pour la catégorie est pris."),
                         cmdTva});
    return true;
}();

} // namespace

// Reads -o and --xml-only by hand, then checks every argument and the source PDF before opening
// the dossier. It writes one of three outputs: the XML alone, a newly rendered PDF completed as
// Factur-X, or a given PDF completed the same way.
int CommandeFacturXDocument(const ContexteCli &ctx)
{
    // "-o FICHIER" and the flag are read here: the common options know only "--name value".
    QStringList reste;
    QString sortie;
    bool xmlSeul = false;
    const QStringList &a = ctx.arguments;
    // The loop starts at 1, so the first argument is never parsed here.
    for (int i = 1; i < a.size(); ++i) {
        if (a[i] == QLatin1String("-o")) {
            if (i + 1 >= a.size())
                return ErreurUsage(UsageFacturX);
            // ++i consumes the value; if -o is repeated, the last one wins.
            sortie = a[++i];
        } else if (a[i] == QLatin1String("--xml-only")) {
            xmlSeul = true;
        } else {
            reste << a[i];
        }
    }
    OptionsCli options;
    if (!LireOptions(reste, {QStringLiteral("from-pdf")}, options))
        return 2;
    // DOSSIER and NUMERO must both be given, -o is required, and --xml-only cannot be combined
    // with --from-pdf.
    if (options.positionnels.size() != 2 || sortie.isEmpty() || (xmlSeul && options.contient(QStringLiteral("from-pdf"))))
        return ErreurUsage(UsageFacturX);
    // The output directory is not created.
    if (!QFileInfo(sortie).absoluteDir().exists())
        return ErreurUsage(QStringLiteral("le dossier « %1 » n'existe pas.").arg(QFileInfo(sortie).absolutePath()));
    QByteArray pdf;
    const bool depuisPdf = options.contient(QStringLiteral("from-pdf"));
    // The whole source file is read before the dossier is opened, so an unreadable file fails
    // early.
    if (depuisPdf) {
        QFile source(options.valeur(QStringLiteral("from-pdf")));
        if (!source.open(QIODevice::ReadOnly))
            return ErreurUsage(QStringLiteral("impossible de lire « %1 » : %2").arg(source.fileName(), source.errorString()));
        pdf = source.readAll();
    }
    if (const int r = OuvrirDossierAJour(options.positionnels[0]))
        return r;
    const FermetureDossier fermeture;
    ChargerListeTVA();
    ChargerListeModeReglement();
    ChargerListeBanque();
    auto f = RecupererFacture(options.positionnels[1]);
    if (!f)
        return ErreurUsage(QStringLiteral("document « %1 » introuvable.").arg(options.positionnels[1]));
    // The writer is built in every mode but used only for --xml-only.
    EcrivainFactureCII cii(*f);
    if (xmlSeul) {
        if (!cii.EcrireFichier(sortie))
            return ErreurEchec(cii.errorString());
    } else if (!depuisPdf) {
        // Rendered as the stored file is, the template's annex included; whatever the
        // company's option, and a refusal writes nothing.
        f->ChargerComplet();
        // The callback receives the rendered bytes; its refusal and reason come back through r.
        const ResultatPDF r = GenererPDF(*f, nullptr, sortie, 0, [&f](QByteArray &contenu, QString &raison) {
            return CompleterFacturX(*f, contenu, raison);
        });
        if (!r.reussi)
            return ErreurEchec(r.raison);
    } else {
        QString raison;
        // Completes pdf in place; on refusal nothing is written.
        if (!CompleterFacturX(*f, pdf, raison))
            return ErreurEchec(raison);
        // The completed bytes are written to the -o file as they are.
        EcrivainContenu fichier(pdf);
        if (!fichier.EcrireFichier(sortie))
            return ErreurEchec(fichier.errorString());
    }
    // "format" is "xml" only with --xml-only; both PDF modes report "pdf".
    if (ctx.json)
        SortieJson({{QStringLiteral("document"), f->Data.Numero}, {QStringLiteral("fichier"), sortie},
                    {QStringLiteral("format"), xmlSeul ? QStringLiteral("xml") : QStringLiteral("pdf")}});
    else
        SortieTexte(QStringLiteral("%1 : %2").arg(f->Data.Numero, sortie));
    return 0;
}
