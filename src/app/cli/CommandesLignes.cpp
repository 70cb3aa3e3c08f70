// The line grid on the command line: document adjust-total, edit-line and force-vat,
// dispatched from the document command.
#include "app/cli/CommandesDocuments.h"

#include "common/Nombres.h"
#include "company/Client.h"
#include "company/ListesReference.h"
#include "documents/Facture.h"
#include "documents/SaisieLignes.h"
#include "storage/DataMod.h"

#include <utility>
#include <vector>

namespace {

// Shared by the three actions, and printed on every usage error in this file.
const QString Usage = QStringLiteral(
    "usage : quillet-cli document adjust-total DOSSIER NUMERO --ttc MONTANT | "
    "edit-line DOSSIER NUMERO --ligne N [--quantite Q] [--pu PU] [--remise R] [--tva TAUX] [--ttc M] [--prix-achat PA] "
    "[--marge M] [--marge-montant V] [--eco-taxe V] | force-vat DOSSIER NUMERO --tva TAUX");

// The options of edit-line in the order of their columns: each is typed as in the grid.
const std::vector<std::pair<QString, int>> &colonnesOptions()
{
    // Built on the first call. Its order, not the order on the command line, decides the order in
    // which edit-line modifies the cells. For example, --ttc given before --quantite is still
    // applied after it.
    static const std::vector<std::pair<QString, int>> c{
        {QStringLiteral("quantite"), ColQuantite},     {QStringLiteral("pu"), ColPrixUnitaire},
        {QStringLiteral("remise"), ColRemise},         {QStringLiteral("tva"), ColTVA},
        {QStringLiteral("ttc"), ColTTC},               {QStringLiteral("prix-achat"), ColPrixAchat},
        {QStringLiteral("marge"), ColMarge},           {QStringLiteral("marge-montant"), ColMargeMontant},
        {QStringLiteral("eco-taxe"), ColEcoTaxe},
    };
    return c;
}

// Every refusal happens before Sauvegarder in CommandeLignesDocument, because any non-zero code
// returns before the save.
int refus(const QString &raison)
{
    return ErreurEchec(raison + QStringLiteral(" Rien n'a été enregistré."));
}

// The rate of the list with that value.
const TTVA *tauxDe(const QString &texte)
{
    // LireTaux is given a modifiable copy. Null comes back when the text is not a rate or when no
    // entry of the loaded rate list has that rate, so ListeTVA must already be loaded.
    QString t = texte;
    double taux = 0;
    if (!LireTaux(t, &taux))
        return nullptr;
    const int index = IndexTVAParTaux(taux);
    return index < 0 ? nullptr : ListeTVA()[static_cast<size_t>(index)].get();
}

int ajusterTotal(TSaisieLignes &s, const OptionsCli &o)
{
    // Only quotes and normal invoices accept a new total. Any other type is refused before the
    // amount is even read.
    const int type = s.Facture().Data.TypeFacture;
    if (type != TypeDevis && type != TypeFactureNormale)
        return refus(QStringLiteral("le total ne s'ajuste que sur un devis ou une facture."));
    if (!o.contient(QStringLiteral("ttc")))
        return ErreurUsage(Usage);
    QString texte = o.valeur(QStringLiteral("ttc"));
    Currency montant;
    // The error message quotes the option as typed, not the copy handed to LireMontant.
    if (!LireMontant(texte, &montant))
        return ErreurUsage(QStringLiteral("« %1 » n'est pas un montant.").arg(o.valeur(QStringLiteral("ttc"))));
    QString raison;
    if (!s.ModifierFacture(montant, &raison))
        return refus(raison);
    return 0;
}

// --ligne is 1-based. On a five-line document, --ligne 3 edits index 2, and --ligne 6 is refused
// with a message naming the five lines.
int modifierLigne(TSaisieLignes &s, const OptionsCli &o)
{
    bool ok = false;
    const int numero = o.valeur(QStringLiteral("ligne")).toInt(&ok);
    if (!ok)
        return ErreurUsage(Usage);
    if (numero < 1 || numero > s.NombreLignes())
        return refus(QStringLiteral("le document n'a pas de ligne %1 (il en a %2).").arg(numero).arg(s.NombreLignes()));
    const int ligne = numero - 1;
    bool donnee = false;
    // Each option given is a separate cell edit, applied in table order. On a refusal, the earlier
    // edits stay only in memory, since the caller returns before saving.
    for (const auto &[nom, colonne] : colonnesOptions()) {
        if (!o.contient(nom))
            continue;
        donnee = true;
        // The price including VAT is typed in "Saisir en TTC", as in the grid.
        s.SaisirEnTTC = colonne == ColTTC;
        QString raison;
        const bool fait = s.ModifierCellule(ligne, colonne, o.valeur(nom), &raison);
        s.SaisirEnTTC = false;
        if (!fait)
            return refus(QStringLiteral("--%1 : %2").arg(nom, raison));
    }
    // A line number with no column option at all is a usage error.
    return donnee ? 0 : ErreurUsage(Usage);
}

int forcerTVA(TSaisieLignes &s, const OptionsCli &o)
{
    if (!o.contient(QStringLiteral("tva")))
        return ErreurUsage(Usage);
    // The rate is resolved to its entry in the list, and its Id is what ForcerTVA receives.
    const TTVA *tva = tauxDe(o.valeur(QStringLiteral("tva")));
    if (!tva)
        return refus(QStringLiteral("aucun taux de TVA à « %1 » dans la liste des taux.").arg(o.valeur(QStringLiteral("tva"))));
    QString raison;
    if (!s.ForcerTVA(tva->Data.Id, &raison))
        return refus(raison);
    return 0;
}

} // namespace

// Makes the rate lookup of this file available outside its anonymous namespace.
const TTVA *TauxDeValeurCli(const QString &texte)
{
    return tauxDe(texte);
}

// Parses the options of one action, opens the dossier, and loads the document with its lines and
// due dates into a TSaisieLignes. It runs the action and saves only if the action returned 0.
int CommandeLignesDocument(const ContexteCli &ctx)
{
    const QStringList &a = ctx.arguments;
    const QString action = a.value(0);
    QStringList connues;
    // Each action accepts only its own options. Any action other than adjust-total or force-vat is
    // handled as edit-line, with --ligne plus every column option.
    if (action == QLatin1String("adjust-total"))
        connues = {QStringLiteral("ttc")};
    else if (action == QLatin1String("force-vat"))
        connues = {QStringLiteral("tva")};
    else {
        connues = {QStringLiteral("ligne")};
        for (const auto &[nom, colonne] : colonnesOptions())
            connues << nom;
    }
    OptionsCli options;
    // mid(1) drops the action word, so the positionals are the dossier and the document number.
    if (!LireOptions(a.mid(1), connues, options))
        return 2;
    const QStringList &p = options.positionnels;
    if (p.size() != 2 || (action == QLatin1String("edit-line") && !options.contient(QStringLiteral("ligne"))))
        return ErreurUsage(Usage);

    if (const int r = OuvrirDossierAJour(p[0]))
        return r;
    const FermetureDossier fermeture;
    // The rate and payment mode lists are loaded before the document. The rate lookup of force-vat
    // relies on them.
    ChargerListeTVA();
    ChargerListeModeReglement();
    auto f = RecupererFacture(p[1]);
    if (!f)
        return ErreurUsage(QStringLiteral("document introuvable : « %1 ».").arg(p[1]));
    // A document that cannot be modified is refused before its lines are loaded.
    if (!f->Modifiable())
        return refus(QStringLiteral("le document %1 n'est pas modifiable.").arg(f->Data.Numero));
    f->RecupererLignesFacture();
    f->RecupererEcheances();
    TSaisieLignes saisie(*f);
    // Client stays null when REF_Client is 0. The editor holds a raw pointer into client, which
    // lives until the function returns.
    const auto client = f->Data.REF_Client != 0 ? RecupererClient(f->Data.REF_Client) : nullptr;
    saisie.Client = client.get();

    const int r = action == QLatin1String("adjust-total") ? ajusterTotal(saisie, options)
        : action == QLatin1String("force-vat")            ? forcerTVA(saisie, options)
                                                          : modifierLigne(saisie, options);
    if (r != 0)
        return r;
    if (!f->Sauvegarder())
        return ErreurEchec(QStringLiteral("l'enregistrement a échoué (voir Debug.txt)."));
    if (ctx.json) {
        SortieJson(DocumentJson(*f));
    } else {
        // The text form recomputes the totals before printing them.
        f->CalculerTotal(false);
        SortieTexte(QStringLiteral("%1 : total HT %2, TVA %3, TTC %4")
                        .arg(f->Data.Numero, MontantTexte(f->Data.TotalHT), MontantTexte(f->Data.TotalTVA), MontantTexte(f->Data.TotalTTC)));
    }
    return 0;
}
