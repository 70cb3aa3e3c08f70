// Documents: document add, show, list, delete, and the life of a document (validate, accept,
// invoice-quote, credit-note, refuse, cancel, restore, duplicate).
#include "app/cli/Cli.h"
#include "app/cli/CommandesDocuments.h"
#include "app/cli/CommandesEcheances.h"
#include "app/cli/CommandesFacturX.h"

#include "company/Article.h"
#include "company/Client.h"
#include "company/ListesReference.h"
#include "documents/BornesMontants.h"
#include "documents/EditeurDocuments.h"
#include "documents/Facture.h"
#include "printing/Modele.h"
#include "storage/DataMod.h"
#include "storage/EnregistrementJson.h"
#include "storage/Transaction.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

// Fills one line from a JSON object. An article named by CodeArticle is loaded before any key is
// applied, so fields given next to it override the article's values. The first refused or invalid
// key stops with its message in erreur. Amounts are computed only once every field and the bounds
// check have passed.
bool ligneDepuisJson(const QJsonObject &o, TLigneFacture &l, QString &erreur)
{
    if (o.contains(QStringLiteral("CodeArticle"))) {
        const auto article = RecupererArticle(o.value(QStringLiteral("CodeArticle")).toString());
        if (!article) {
            erreur = QStringLiteral("article inconnu « %1 ».").arg(o.value(QStringLiteral("CodeArticle")).toString());
            return false;
        }
        l.ChargerArticle(*article);
    }
    for (auto it = o.begin(); it != o.end(); ++it) {
        // Once an article with a non-zero REF_Article is loaded, its code has already been applied
        // and is skipped here; otherwise CodeArticle goes to DefinirDepuisJson like any other key.
        if (it.key() == QLatin1String("CodeArticle") && l.Data.REF_Article != 0)
            continue;
        // The line's identity and its parent document are set when the line is stored, so the
        // input may not give them.
        if (it.key() == QLatin1String("Id") || it.key() == QLatin1String("REF_Facture")) {
            erreur = QStringLiteral("%1 est donné par le dossier.").arg(it.key());
            return false;
        }
        // PrixUnitaire is the JSON name of the PrixHT column, which holds the unit price;
        // LigneJson renames it back on output.
        if (it.key() == QLatin1String("PrixUnitaire")) {
            if (!DefinirDepuisJson(l.Data, TLigneFacture::Colonnes(), QStringLiteral("PrixHT"), it.value(), erreur,
                                   QStringLiteral("PrixUnitaire")))
                return false;
            continue;
        }
        if (!DefinirDepuisJson(l.Data, TLigneFacture::Colonnes(), it.key(), it.value(), erreur))
            return false;
        // A REF_TVA must name a known row, and that row's rate is copied into TauxTVA, so the
        // line's rate always matches its row.
        if (it.key() == QLatin1String("REF_TVA")) {
            const TTVA *tva = TVAParId(l.Data.REF_TVA);
            if (!tva) {
                erreur = QStringLiteral("taux de TVA inconnu (REF_TVA %1).").arg(l.Data.REF_TVA);
                return false;
            }
            l.Data.TauxTVA = tva->Data.Taux;
        }
    }
    // A rate given by its value takes the row of that value, so that the VAT breakdown
    // files the line under the right rate.
    if (o.contains(QStringLiteral("TauxTVA")) && !o.contains(QStringLiteral("REF_TVA"))) {
        // The `!tva` test keeps the first row with that rate, so duplicated rates resolve to the
        // earliest row in ListeTVA.
        const TTVA *tva = nullptr;
        for (const auto &t : ListeTVA())
            if (t->Data.Taux == l.Data.TauxTVA && !tva)
                tva = t.get();
        if (!tva) {
            erreur = QStringLiteral("aucun taux de TVA à %1 % dans la liste des taux.").arg(l.Data.TauxTVA);
            return false;
        }
        l.Data.REF_TVA = tva->Data.Id;
    }
    // VerifierBornesLigne returns an empty string when the line is within bounds, and the message
    // otherwise.
    erreur = VerifierBornesLigne(l.Data, 0);
    if (!erreur.isEmpty())
        return false;
    l.CalculerMontants();
    return true;
}

// "Montant trop grand pour PrixUnitaire." of the third line: "Montant trop grand pour PrixUnitaire (ligne 3).".
QString erreurDeLigne(const QString &erreur, int numero)
{
    // Messages of this kind end with a period. chopped(1) drops it so the line number goes before
    // the final period. Any other message is prefixed instead, e.g. "ligne 2 : article inconnu « X
    // ».".
    if (erreur.contains(QLatin1String(" trop grand")))
        return erreur.chopped(1) + QStringLiteral(" (ligne %1).").arg(numero);
    // An empty message means the element was not an object, because LignesDepuisJson then skips
    // ligneDepuisJson.
    return QStringLiteral("ligne %1 : %2").arg(numero).arg(erreur.isEmpty() ? QStringLiteral("attendu un objet.") : erreur);
}

} // namespace

// Appends the parsed lines to resultat without clearing it, and stops at the first bad line. Lines
// parsed before the failure stay in resultat. Without TypeLigne, the type is 0 when CodeArticle is
// given and 1 otherwise.
bool LignesDepuisJson(const QJsonArray &lignes, ArrayLigneFacture &resultat, QString &erreur)
{
    for (int i = 0; i < lignes.size(); ++i) {
        // toObject gives an empty object for a non-object element; the isObject test below still
        // rejects that element.
        const QJsonObject lo = lignes[i].toObject();
        const int type = lo.value(QStringLiteral("TypeLigne")).toInt(lo.contains(QStringLiteral("CodeArticle")) ? 0 : 1);
        auto l = TLigneFacture::Creer(type);
        // Creer returning null is reported as a missing default VAT rate.
        if (!l) {
            erreur = QStringLiteral("aucun taux de TVA par défaut.");
            return false;
        }
        // The isObject test comes first, so a non-object element never reaches ligneDepuisJson and
        // keeps the message left in erreur.
        if (!lignes[i].isObject() || !ligneDepuisJson(lo, *l, erreur)) {
            // The message uses one-based numbering: the first element of the array is "ligne 1".
            erreur = erreurDeLigne(erreur, i + 1);
            return false;
        }
        resultat.push_back(std::move(l));
    }
    return true;
}

// Builds the output form of a line. The value the serializer writes for the PrixHT column moves to
// PrixUnitaire, the same name ligneDepuisJson accepts. PrixHT and PrixTTC are then written as
// doubles from the line's fields.
QJsonObject LigneJson(const TLigneFacture &l)
{
    QJsonObject lo = EnregistrementEnJson(l.Data, TLigneFacture::Colonnes());
    lo.insert(QStringLiteral("PrixUnitaire"), lo.take(QStringLiteral("PrixHT")));
    lo.insert(QStringLiteral("PrixHT"), l.Data.PrixHT.toDouble());
    lo.insert(QStringLiteral("PrixTTC"), l.Data.PrixTTC.toDouble());
    return lo;
}

namespace {

// Applies the header fields of a document from JSON, then its lines. Keys are handled one by one;
// an unknown client, a given Id or any field DefinirDepuisJson refuses stops with a message.
// TypeFacture, a default Etat and the shipping VAT row are settled afterwards. The document is
// bounds-checked last.
bool documentDepuisJson(const QJsonObject &o, TFacture &f, QString &erreur)
{
    for (auto it = o.begin(); it != o.end(); ++it) {
        const QString cle = it.key();
        // Lines are parsed after the header, once the loop has finished.
        if (cle == QLatin1String("Lignes"))
            continue;
        if (cle == QLatin1String("CodeClient")) {
            // A client code is resolved to the stored client and applied through AffecterClient
            // rather than stored as a raw field.
            const auto client = RecupererClient(it.value().toString());
            if (!client) {
                erreur = QStringLiteral("client inconnu « %1 ».").arg(it.value().toString());
                return false;
            }
            f.AffecterClient(*client);
            continue;
        }
        if (cle == QLatin1String("Id")) {
            erreur = QStringLiteral("l'identifiant est donné par le dossier.");
            return false;
        }
        // The input key is spelled NumeroOccurrence; the column it maps to is spelled
        // NumeroOccurence.
        if (cle == QLatin1String("NumeroOccurrence")) {
            if (!DefinirDepuisJson(f.Data, TFacture::Colonnes(), QStringLiteral("NumeroOccurence"), it.value(), erreur))
                return false;
            continue;
        }
        if (!DefinirDepuisJson(f.Data, TFacture::Colonnes(), cle, it.value(), erreur))
            return false;
    }
    // Only these five single values are accepted. Any other value, including 0, is refused, even
    // after Initialiser has run.
    if (f.Data.TypeFacture != 1 && f.Data.TypeFacture != 2 && f.Data.TypeFacture != 4 && f.Data.TypeFacture != 8
        && f.Data.TypeFacture != 16) {
        erreur = QStringLiteral("TypeFacture doit valoir 1, 2, 4, 8 ou 16.");
        return false;
    }
    // An Etat of 0 after the fields are applied becomes 1.
    if (f.Data.Etat == 0)
        f.Data.Etat = 1;
    // Shipping VAT given by its value: the row of that value, or none (then matched by value).
    if (o.contains(QStringLiteral("FraisPortTVA")) && !o.contains(QStringLiteral("REF_TVA_FraisPortTVA"))) {
        // Reset first, so a rate found in no row leaves REF_TVA_FraisPortTVA at 0 instead of
        // keeping an earlier value. Among equal rates, the first row wins through the break.
        f.Data.REF_TVA_FraisPortTVA = 0;
        for (const auto &t : ListeTVA())
            if (t->Data.Taux == f.Data.FraisPortTVA) {
                f.Data.REF_TVA_FraisPortTVA = t->Data.Id;
                break;
            }
    }
    ArrayLigneFacture lignes;
    // A missing Lignes key gives an empty array, which yields a document with no lines.
    if (!LignesDepuisJson(o.value(QStringLiteral("Lignes")).toArray(), lignes, erreur))
        return false;
    // Lines are added only after every one has parsed, so a bad line leaves the document without
    // any of them.
    for (auto &l : lignes)
        f.addLigneFacture(std::move(l));
    erreur = VerifierBornesDocument(f);
    return erreur.isEmpty();
}

// Serializes each schedule record with the columns of TEcheance.
QJsonArray echeancesJson(const ArrayEcheance &liste)
{
    QJsonArray a;
    for (const auto &e : liste)
        a.append(EnregistrementEnJson(e->Data, TEcheance::Colonnes()));
    return a;
}

// Takes the document by non-const reference because it reloads its lines and schedules from
// storage and recomputes its totals before serializing. The output therefore reflects the stored
// lines, and computed fields such as TotalTTC and the VAT breakdown are added next to the header
// columns.
QJsonObject documentJson(TFacture &f)
{
    f.RecupererLignesFacture();
    f.RecupererEcheances();
    f.CalculerTotal(true);
    // The VAT breakdown is read after CalculerTotal so that it uses the freshly computed bases.
    const std::vector<RDataTVA> detail = f.RecupererDetailTVA();
    QJsonObject o = EnregistrementEnJson(f.Data, TFacture::Colonnes());
    o.insert(QStringLiteral("TotalTTC"), f.Data.TotalTTC.toDouble());
    o.insert(QStringLiteral("NetAPayer"), f.Data.NetAPayer.toDouble());
    o.insert(QStringLiteral("TotalAchat"), f.Data.TotalAchat.toDouble());
    o.insert(QStringLiteral("Acompte"), f.CalculerAcompte().toDouble());
    QJsonArray tva;
    for (const RDataTVA &t : detail)
        tva.append(QJsonObject{{QStringLiteral("Id"), t.Id},
                               {QStringLiteral("Code"), t.Code},
                               {QStringLiteral("Taux"), t.Taux},
                               {QStringLiteral("Base"), t.Base.toDouble()},
                               {QStringLiteral("Montant"), t.Montant.toDouble()}});
    o.insert(QStringLiteral("DetailTVA"), tva);
    // The output key is spelled OccurenceSupprime, while the field is OccurrenceSupprime. The
    // qint64 values go through a QVariantList because fromVariantList takes variants.
    o.insert(QStringLiteral("OccurenceSupprime"), QJsonArray::fromVariantList([&] {
                 QVariantList v;
                 for (const qint64 n : f.Data.OccurrenceSupprime)
                     v << n;
                 return v;
             }()));
    QJsonArray lignes;
    for (const auto &l : f.LignesFacture)
        lignes.append(LigneJson(*l));
    o.insert(QStringLiteral("Lignes"), lignes);
    // Schedules are grouped under three keys, and an Erreur entry is added only when
    // EcheanceErreur is set.
    QJsonObject echeances{{QStringLiteral("Acomptes"), echeancesJson(f.EcheancesAcomptes)},
                          {QStringLiteral("Initiales"), echeancesJson(f.EcheancesInitiales)},
                          {QStringLiteral("Normales"), echeancesJson(f.EcheancesNormales)}};
    if (f.EcheanceErreur)
        echeances.insert(QStringLiteral("Erreur"), EnregistrementEnJson(f.EcheanceErreur->Data, TEcheance::Colonnes()));
    o.insert(QStringLiteral("Echeances"), echeances);
    return o;
}

// "--id N" or a number: the document, or nothing after an error message.
std::unique_ptr<TFacture> trouver(const OptionsCli &options, int &code)
{
    // --id takes precedence over a positional number. A positional number is used only when there
    // are exactly two positionals (folder and number). Any other case leaves the document null.
    code = 0;
    std::unique_ptr<TFacture> f;
    if (options.contient(QStringLiteral("id"))) {
        bool ok = false;
        const qint64 id = options.valeur(QStringLiteral("id")).toLongLong(&ok);
        // A non-numeric --id sets ok to false and is reported as "document introuvable." like an
        // unknown id.
        f = ok ? RecupererFacture(id) : nullptr;
    } else if (options.positionnels.size() == 2) {
        f = RecupererFacture(options.positionnels[1]);
    }
    if (!f)
        code = ErreurUsage(QStringLiteral("document introuvable."));
    return f;
}

// The acceptance dialog answered by the command line: confirmed, the box as --regler-acompte says.
class EditeurCli : public EditeurDocuments
{
public:
    explicit EditeurCli(bool reglerAcompte) : m_regler(reglerAcompte) {}
    // The amount is ignored, and acceptance is always confirmed; only the deposit box follows the
    // flag.
    bool ConfirmerAcceptationDevis(Currency montant, bool &reglerAcompte) override
    {
        (void)montant;
        reglerAcompte = m_regler;
        return true;
    }

private:
    bool m_regler;
};

// Id, number, type and state only, used as the JSON entry for each document noted in a result.
QJsonObject resume(const TFacture &f)
{
    return {{QStringLiteral("Id"), f.Data.Id},
            {QStringLiteral("Numero"), f.Data.Numero},
            {QStringLiteral("TypeFacture"), f.Data.TypeFacture},
            {QStringLiteral("Etat"), f.Data.Etat}};
}

QString resumeTexte(const TFacture &f)
{
    // States outside the map get an empty label. For example, state 2 gives "… (état 2 : validé ou
    // accepté)" and state 16 gives "… (état 16 : )".
    static const QMap<int, QString> etats{{1, QStringLiteral("brouillon ou en cours")}, {2, QStringLiteral("validé ou accepté")},
                                          {4, QStringLiteral("réglé ou facturé")}, {8, QStringLiteral("annulé")}};
    return QStringLiteral("%1 %2 (état %3 : %4)").arg(f.recupererLibelle(false, false, true), f.Data.Numero).arg(f.Data.Etat)
        .arg(etats.value(f.Data.Etat));
}

// What one action of the document command works with.
struct ActionDocument
{
    // A reference, so an ActionDocument must not outlive the ContexteCli it was built from.
    const ContexteCli &ctx;
    OptionsCli options;
    // Filled only for add, with the object read from the --json input.
    QJsonDocument entree;
    // Set by the --admin flag and passed to SupprimerDepuisListe by delete.
    bool admin = false;
    // Set by --regler-acompte, which cmdDocument allows only with accept and validate.
    bool reglerAcompte = false;
};

// Creates a document from a JSON object. It runs outside flux, so there is no transaction and no
// editor swap. The order of checks is fields, print template, explicit number, then save. Nothing
// is saved when any check fails, and on success the new Id and number are printed.
int documentAdd(ActionDocument &a)
{
    const QJsonObject o = a.entree.object();
    const int type = o.value(QStringLiteral("TypeFacture")).toInt();
    TFacture f;
    // The document starts as a new one of its type (number, dates, template); the fields
    // given then take over.
    if (type == TypeDevis || type == TypeFactureNormale || type == TypeFactureAcompte || type == TypeAvoir || type == TypeAvoirAcompte)
        f.Initialiser(type, nullptr);
    QString erreur;
    if (!documentDepuisJson(o, f, erreur))
        return ErreurUsage(erreur + QStringLiteral(" Rien n'a été enregistré."));
    // 0 leaves the choice to printing (the default template); anything else must exist.
    if (f.Data.REF_Modele != 0 && !RecupererModele(f.Data.REF_Modele))
        return ErreurUsage(QStringLiteral("aucun modèle d'impression n'a l'identifiant %1 (REF_Modele ; 0 pour le modèle par "
                                          "défaut). Rien n'a été enregistré.")
                               .arg(f.Data.REF_Modele));
    // The number is checked only when the input gives one; otherwise the number comes from the
    // document's initialisation.
    if (o.contains(QStringLiteral("Numero")) && !f.VerifierNumero(false))
        return ErreurUsage(QStringLiteral("le numéro « %1 » est déjà pris. Rien n'a été enregistré.").arg(f.Data.Numero));
    // A save that reports success but leaves Id at 0 is still treated as a failure.
    if (!f.Sauvegarder() || f.Data.Id == 0)
        return ErreurEchec(QStringLiteral("l'enregistrement a échoué (voir Debug.txt)."));
    SortieJson({{QStringLiteral("Id"), f.Data.Id}, {QStringLiteral("Numero"), f.Data.Numero}});
    return 0;
}

// The flows on one stored document. Each runs as one unit: undone whole when a question
// had no answer or the flow failed.
int flux(ActionDocument &a, const std::function<int(std::unique_ptr<TFacture> &, QJsonObject &)> &action)
{
    // The document's lines and schedules are loaded before the action runs, so every action sees
    // the whole stored document.
    int code = 0;
    auto f = trouver(a.options, code);
    if (!f)
        return code;
    f->RecupererLignesFacture();
    f->RecupererEcheances();
    auto precedent = installerEditeurDocuments(std::make_unique<EditeurCli>(a.reglerAcompte));
    // Retour restores the previous editor on every return path, including early returns. It holds
    // a reference to precedent, which is declared before it and so outlives it.
    struct Retour
    {
        std::unique_ptr<EditeurDocuments> &p;
        ~Retour() { installerEditeurDocuments(std::move(p)); }
    } retour{precedent};
    // The transaction is declared after retour, so it is destroyed before the previous editor is
    // put back.
    TransactionSQL unite(DataMod());
    QJsonObject resultat;
    code = action(f, resultat);
    // An unanswered question is checked before the action's code, so it wins over that code: the
    // unit is rolled back and CodeSansReponse is returned.
    if (QuestionSansReponse()) {
        unite.Annuler();
        ErreurEchec(QStringLiteral("question sans réponse : relancez avec --yes ou --no. Rien n'a été modifié."));
        return CodeSansReponse;
    }
    if (code != 0) {
        unite.Annuler();
        return code;
    }
    // A failed commit is reported as a failure even though the action returned 0.
    if (!unite.Valider())
        return ErreurEchec(QStringLiteral("l'enregistrement a échoué (voir Debug.txt). Rien n'a été modifié."));
    // With --json the whole result object is printed; otherwise only its accumulated "texte" lines
    // are printed.
    if (a.ctx.json)
        SortieJson(resultat);
    else
        SortieTexte(resultat.value(QStringLiteral("texte")).toString());
    return 0;
}

// One document's summary under `cle`, and its line of text.
void noter(QJsonObject &resultat, const QString &cle, const TFacture &f)
{
    // Inserting under an existing key replaces the earlier summary, while the text gains one line
    // per call. With two deposit invoices, "factureAcompte" holds only the second summary but
    // "texte" lists both.
    resultat.insert(cle, resume(f));
    QString texte = resultat.value(QStringLiteral("texte")).toString();
    if (!texte.isEmpty())
        texte += QChar('\n');
    resultat.insert(QStringLiteral("texte"), texte + resumeTexte(f));
}

int refus(const QString &texte)
{
    // Returns ErreurEchec's code, which the action hands back to flux; a non-zero code there rolls
    // the unit back.
    return ErreurEchec(texte + QStringLiteral(" Rien n'a été modifié."));
}

bool estDevis(const TFacture &f)
{
    return f.Data.TypeFacture == TypeDevis;
}

int documentValidate(ActionDocument &a)
{
    // Only a draft can be validated. A Valider that returns true but leaves the draft state is
    // also refused. Deposit invoices made during validation are noted after the document.
    return flux(a, [](std::unique_ptr<TFacture> &f, QJsonObject &r) {
        if (f->Data.Etat != EtatBrouillon)
            return refus(QStringLiteral("%1 n'est pas en cours : il ne peut pas être validé.").arg(f->Data.Numero));
        if (!f->Valider(true) || f->Data.Etat == EtatBrouillon)
            return refus(QStringLiteral("la validation n'a pas été faite."));
        noter(r, QStringLiteral("document"), *f);
        for (const auto &acompte : f->FactureAcomptes)
            noter(r, QStringLiteral("factureAcompte"), *acompte);
        return 0;
    });
}

int documentAccept(ActionDocument &a)
{
    return flux(a, [](std::unique_ptr<TFacture> &f, QJsonObject &r) {
        // Only a quote still in draft can be accepted. AccepterDevis asks EditeurCli for
        // confirmation, which answers yes with the --regler-acompte box.
        if (!estDevis(*f) || f->Data.Etat != EtatBrouillon)
            return refus(QStringLiteral("seul un devis en cours peut être accepté."));
        if (!f->AccepterDevis())
            return refus(QStringLiteral("l'acceptation n'a pas été faite."));
        noter(r, QStringLiteral("document"), *f);
        for (const auto &acompte : f->FactureAcomptes)
            noter(r, QStringLiteral("factureAcompte"), *acompte);
        return 0;
    });
}

int documentInvoiceQuote(ActionDocument &a)
{
    return flux(a, [](std::unique_ptr<TFacture> &f, QJsonObject &r) {
        // A quote in either the validated or the settled state can be invoiced. The quote and the
        // new invoice are both noted.
        if (!estDevis(*f) || (f->Data.Etat != EtatValide && f->Data.Etat != EtatRegle))
            return refus(QStringLiteral("seul un devis accepté ou facturé peut être facturé."));
        auto facture = f->FacturerDevis();
        if (!facture)
            return refus(QStringLiteral("la facture n'a pas été créée."));
        noter(r, QStringLiteral("document"), *f);
        noter(r, QStringLiteral("facture"), *facture);
        return 0;
    });
}

int documentCreditNote(ActionDocument &a)
{
    return flux(a, [](std::unique_ptr<TFacture> &f, QJsonObject &r) {
        // A credit note can only be made on a normal invoice or a deposit invoice.
        if (f->Data.TypeFacture != TypeFactureNormale && f->Data.TypeFacture != TypeFactureAcompte)
            return refus(QStringLiteral("un avoir se fait sur une facture ou une facture d'acompte."));
        auto avoir = f->CreerFactureAvoir();
        if (!avoir)
            return refus(QStringLiteral("l'avoir n'a pas été créé."));
        // The parent is read again from storage so that its summary shows what creating the credit
        // note stored. If the re-read fails, the in-memory copy is used.
        auto relu = RecupererFacture(f->Data.Id);
        noter(r, QStringLiteral("document"), relu ? *relu : *f);
        noter(r, QStringLiteral("avoir"), *avoir);
        return 0;
    });
}

int documentAnnulation(ActionDocument &a, int etatAttendu)
{
    return flux(a, [etatAttendu](std::unique_ptr<TFacture> &f, QJsonObject &r) {
        // States 16 and 32 are treated as EtatRegle. Cancel (etatAttendu EtatValide) accepts both
        // validated and settled quotes, while refuse and restore need the exact state. For
        // example, a quote in state 32 passes cancel but not refuse.
        const int etat = f->Data.Etat == 16 || f->Data.Etat == 32 ? EtatRegle : f->Data.Etat;
        const bool attendu = etatAttendu == EtatValide ? (etat == EtatValide || etat == EtatRegle) : etat == etatAttendu;
        if (!estDevis(*f) || !attendu)
            return refus(etatAttendu == EtatBrouillon ? QStringLiteral("seul un devis en cours peut être refusé.")
                         : etatAttendu == EtatAnnule  ? QStringLiteral("seul un devis annulé peut être restauré.")
                                                      : QStringLiteral("seul un devis accepté ou facturé peut être annulé."));
        // Refuse, cancel and restore all make this same call; they differ only in the state they
        // accept.
        if (!TFacture::AnnulerDevis({f.get()}))
            return refus(QStringLiteral("rien n'a été fait."));
        noter(r, QStringLiteral("document"), *f);
        return 0;
    });
}

int documentDuplicate(ActionDocument &a)
{
    return flux(a, [](std::unique_ptr<TFacture> &f, QJsonObject &r) {
        // Only the copy is noted, under "document"; the source document is left out of the result.
        auto copie = f->Dupliquer();
        if (!copie)
            return refus(QStringLiteral("le document n'a pas été dupliqué."));
        noter(r, QStringLiteral("document"), *copie);
        return 0;
    });
}

int documentDelete(ActionDocument &a)
{
    // admin is copied so that the lambda captures a plain bool by value.
    const bool admin = a.admin;
    return flux(a, [admin](std::unique_ptr<TFacture> &f, QJsonObject &r) {
        if (!f->SupprimerDepuisListe(admin))
            return refus(QStringLiteral("le document n'a pas été supprimé."));
        // The result holds the deleted document's Id read from the in-memory object, plus a fixed
        // text.
        r.insert(QStringLiteral("supprime"), f->Data.Id);
        r.insert(QStringLiteral("texte"), QStringLiteral("document supprimé."));
        return 0;
    });
}

const QMap<QString, std::function<int(ActionDocument &)>> &actionsDocument()
{
    // Built once on first use. show is read-only and bypasses flux, so it has no transaction and
    // no editor swap. It prints JSON whatever the output mode, and its exit code comes from
    // trouver.
    static const QMap<QString, std::function<int(ActionDocument &)>> actions{
        {QStringLiteral("add"), documentAdd},
        {QStringLiteral("show"),
         [](ActionDocument &a) {
             int code = 0;
             auto f = trouver(a.options, code);
             if (f)
                 SortieJson(documentJson(*f));
             return code;
         }},
        {QStringLiteral("delete"), documentDelete},
        {QStringLiteral("validate"), documentValidate},
        {QStringLiteral("accept"), documentAccept},
        {QStringLiteral("invoice-quote"), documentInvoiceQuote},
        {QStringLiteral("credit-note"), documentCreditNote},
        {QStringLiteral("refuse"), [](ActionDocument &a) { return documentAnnulation(a, EtatBrouillon); }},
        {QStringLiteral("cancel"), [](ActionDocument &a) { return documentAnnulation(a, EtatValide); }},
        {QStringLiteral("restore"), [](ActionDocument &a) { return documentAnnulation(a, EtatAnnule); }},
        {QStringLiteral("duplicate"), documentDuplicate},
    };
    return actions;
}

int cmdDocument(const ContexteCli &ctx)
{
    const QStringList &a = ctx.arguments;
    const QString usage = QStringLiteral(
        "usage : quillet-cli document add DOSSIER --json FICHIER|- | show DOSSIER (--id N | NUMERO) | "
        "list DOSSIER [--liste factures|devis] [--type M] [--etat M] [PERIODE] [--client CODE] [--recherche TEXTE] [--xlsx FICHIER] | delete DOSSIER (--id N | NUMERO) [--admin] | "
        "validate|accept|invoice-quote|credit-note|cancel|refuse|restore|duplicate DOSSIER (--id N | NUMERO) "
        "[--yes|--no] [--regler-acompte] | adjust-total|edit-line|force-vat DOSSIER NUMERO OPTIONS | "
        "insert-category DOSSIER NUMERO (--categorie LIBELLE | --ids N,N…) | "
        "pdf DOSSIER (NUMERO | --id N) FICHIER.pdf [--modele ID] [--mention 0-3] | "
        "print DOSSIER NUMERO [--imprimante NOM] [--mention 0-3] | "
        "facturx DOSSIER NUMERO -o FICHIER [--xml-only | --from-pdf PDF] | "
        "file|view|mail DOSSIER NUMERO [--mention 0-3] [--sortie FICHIER] [--force] [--dry-run]");
    // At least an action and a folder are needed before any dispatch.
    if (a.size() < 2)
        return ErreurUsage(usage);
    // These actions belong to other command modules and are passed the whole context before any
    // option parsing here.
    if (a[0] == QLatin1String("schedule"))
        return CommandeEcheancierDocument(ctx);
    if (a[0] == QLatin1String("list"))
        return CommandeListeDocuments(ctx);
    if (a[0] == QLatin1String("pdf"))
        return CommandePdfDocument(ctx);
    if (a[0] == QLatin1String("print"))
        return CommandeImpressionDocument(ctx);
    if (a[0] == QLatin1String("facturx"))
        return CommandeFacturXDocument(ctx);
    if (a[0] == QLatin1String("file"))
        return CommandeFichierDocument(ctx);
    if (a[0] == QLatin1String("view"))
        return CommandeVoirDocument(ctx);
    if (a[0] == QLatin1String("mail"))
        return CommandeMailDocument(ctx);
    if (a[0] == QLatin1String("adjust-total") || a[0] == QLatin1String("edit-line") || a[0] == QLatin1String("force-vat"))
        return CommandeLignesDocument(ctx);
    if (a[0] == QLatin1String("insert-category"))
        return CommandeInsererCategorie(ctx);
    const QString action = a[0];
    const auto &actions = actionsDocument();
    // An action missing from both the list above and the map gets the usage text.
    if (!actions.contains(action))
        return ErreurUsage(usage);
    ActionDocument act{ctx, {}, {}, false, false};
    // Flags without a value.
    QStringList reste;
    // Flags without a value are taken out first, so LireOptions only sees options with values and
    // positionals.
    for (const QString &x : a.mid(1)) {
        if (x == QLatin1String("--admin"))
            act.admin = true;
        else if (x == QLatin1String("--regler-acompte"))
            act.reglerAcompte = true;
        else
            reste << x;
    }
    if (act.reglerAcompte && action != QLatin1String("accept") && action != QLatin1String("validate"))
        return ErreurUsage(QStringLiteral("--regler-acompte ne sert qu'à document accept ou validate."));
    // On failure, LireOptions is expected to have reported the problem itself; only exit code 2 is
    // returned here.
    if (!LireOptions(reste, {QStringLiteral("id"), QStringLiteral("type"), QStringLiteral("etat"), QStringLiteral("from"),
                             QStringLiteral("to")},
                     act.options))
        return 2;
    const QStringList &p = act.options.positionnels;
    if (action == QLatin1String("add")) {
        // add needs exactly the folder and the JSON input source, and works only in JSON output
        // mode.
        if (p.size() != 2 || !ctx.json)
            return ErreurUsage(usage);
        // The input must parse and be a JSON object, or add stops with code 2.
        if (!LireEntreeJson(p[1], act.entree) || !EntreeEstObjet(act.entree))
            return 2;
    } else if (p.isEmpty()) {
        return ErreurUsage(usage);
    }
    // The folder is opened before the VAT and payment-mode lists are loaded, and stays open
    // through the action while fermeture is in scope. Line parsing relies on ListeTVA being
    // loaded.
    if (const int r = OuvrirDossierAJour(p[0]))
        return r;
    const FermetureDossier fermeture;
    ChargerListeTVA();
    ChargerListeModeReglement();
    return actions.value(action)(act);
}

// The lambda runs during static initialisation and registers the command. The bool exists only to
// make it run.
const bool enregistre = [] {
    EnregistrerCommande({QStringLiteral("document"), QStringLiteral("document add|show|list|delete|validate|accept|... DOSSIER ..."),
                         QStringLiteral("crée, affiche, liste, valide, accepte, facture, annule ou supprime des documents"),
                         QStringLiteral("document add DOSSIER --json FICHIER|-     un objet : champs de l'en-tête par leur nom\n"
                                        "        (TypeFacture, CodeClient, DateEmission, RemiseMontant, FraisPort…) et\n"
                                        "        Lignes, tableau d'objets (TypeLigne, CodeArticle, Libelle, Quantite,\n"
                                        "        PrixUnitaire, Remise, REF_TVA, Unite, Description…) ; le numéro vient\n"
                                        "        du compteur du type (brouillon BR… pour une facture)\n"
                                        "document show DOSSIER (--id N | NUMERO)   en-tête et totaux calculés, lignes, détail\n"
                                        "        de la TVA par taux et échéances (JSON)\n"
                                        "document list DOSSIER [--liste factures|devis] [--type MASQUE] [--etat MASQUE]\n"
                                        "        [--periode 6mois|exercice|exercice=LIBELLE|mois=AAAA-MM|memorisee |\n"
                                        "        --from D --to D] [--client CODE] [--recherche TEXTE] [--xlsx FICHIER]\n"
                                        "        les lignes de l'onglet Factures (tous types) ou Devis ; sans --liste,\n"
                                        "        tous les documents, devis compris, avec les colonnes des factures ;\n"
                                        "        memorisee reprend les filtres enregistrés de la liste sans rien\n"
                                        "        enregistrer ; sans période, toutes les dates. JSON : Titre, periode,\n"
                                        "        documents, colonnes, lignes (textes affichés), totaux ; --xlsx écrit\n"
                                        "        aussi le classeur « Liste de facture » ou « Liste des devis »\n"
                                        "document delete DOSSIER (--id N | NUMERO) [--admin]   avec les règles de suppression\n"
                                        "document validate DOSSIER NUMERO [--regler-acompte]   valide un brouillon (numéro\n"
                                        "        définitif) ; un devis en cours est accepté, comme par document accept\n"
                                        "document accept DOSSIER NUMERO [--regler-acompte]   accepte un devis ; la case\n"
                                        "        « Régler automatiquement l'acompte » est cochée avec --regler-acompte\n"
                                        "document invoice-quote DOSSIER NUMERO     facture un devis accepté\n"
                                        "document credit-note DOSSIER NUMERO       avoir sur une facture ou une facture d'acompte\n"
                                        "document refuse|cancel|restore DOSSIER NUMERO   refuse, annule ou restaure un devis\n"
                                        "document duplicate DOSSIER NUMERO         duplique un devis, une facture ou un avoir\n"
                                        "document adjust-total DOSSIER NUMERO --ttc MONTANT   ajuste les prix d'un devis ou\n"
                                        "        d'une facture pour que le total TTC soit MONTANT\n"
                                        "document edit-line DOSSIER NUMERO --ligne N [--quantite Q] [--pu PU] [--remise R]\n"
                                        "        [--tva TAUX] [--ttc M] [--prix-achat PA] [--marge M] [--marge-montant V]\n"
                                        "        [--eco-taxe V]   la ligne N (à partir de 1) comme saisie dans la grille,\n"
                                        "        les valeurs dans l'ordre des colonnes ; --ttc en saisie TTC\n"
                                        "document force-vat DOSSIER NUMERO --tva TAUX   le taux sur toutes les lignes\n"
                                        "document insert-category DOSSIER NUMERO (--categorie LIBELLE | --ids N,N…)\n"
                                        "        ajoute à la fin du document les catégories de la bibliothèque (F4),\n"
                                        "        avec la remise et le taux du client\n"
                                        "document pdf DOSSIER (NUMERO | --id N) FICHIER.pdf [--modele ID] [--mention 0-3]\n"
                                        "        écrit le document (annexe du modèle comprise) dans FICHIER et rien d'autre ;\n"
                                        "        mention 1 : PROFORMA ou DUPLICATA, 2 : Acquittée, 3 : les deux ;\n"
                                        "        affiche « FICHIER : n pages » (--json {\"fichier\", \"pages\"})\n"
                                        "document print DOSSIER NUMERO [--imprimante NOM] [--mention 0-3]   imprime sans\n"
                                        "        dialogue par le service d'impression ; code 1 sans imprimante\n"
                                        "document facturx DOSSIER NUMERO -o FICHIER [--xml-only | --from-pdf PDF]\n"
                                        "        la facture électronique d'une facture, facture d'acompte ou d'un avoir\n"
                                        "        validé : le document rendu (annexe du modèle comprise) en Factur-X\n"
                                        "        (PDF/A-3), --xml-only le XML CII seul, --from-pdf le PDF donné complété ;\n"
                                        "        refusée avec sa raison, rien n'est écrit\n"
                                        "document file DOSSIER NUMERO [--force] [--mention 0-3] [--sortie FICHIER]\n"
                                        "        le fichier rangé du document (écrit s'il manque ou avec --force ; un\n"
                                        "        devis est toujours réécrit) ; affiche son chemin (--json {\"fichier\",\n"
                                        "        \"genere\"}) ; un brouillon s'écrit dans --sortie, sans quoi le nom\n"
                                        "        proposé est écrit sur la sortie d'erreur et le code est 3\n"
                                        "document view DOSSIER NUMERO [--mention 0-3] [--sortie FICHIER]   le même,\n"
                                        "        puis ouvert par le programme du bureau\n"
                                        "document mail DOSSIER NUMERO [--mention 0-3] [--sortie FICHIER] [--dry-run]\n"
                                        "        remis à xdg-email (code 1 sur refus ou échec) ; avec --dry-run, tout sauf\n"
                                        "        xdg-email : {\"destinataires\", \"nom\", \"objet\", \"corps\",\n"
                                        "        \"pieces_jointes\", \"commande\"}\n"
                                        "Les questions sont répondues par --yes ou --no ; sans réponse, la question est\n"
                                        "écrite sur la sortie d'erreur, rien n'est modifié et le code de sortie est 3."),
                         cmdDocument});
    return true;
}();

} // namespace

// Public entry to the serializer. Like documentJson, it reloads the lines and schedules and
// recomputes the totals of the document passed in.
QJsonObject DocumentJson(TFacture &facture)
{
    return documentJson(facture);
}
