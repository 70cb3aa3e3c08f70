/*
 * Holds the state of the editor for one open document, together with the texts that describe a
 * document. `Ouvrir` takes ownership of the document, loads its lines and instalments, and builds
 * the `TSaisieLignes` grid over it. It then links the client and settles the deposit VAT choice.
 * `CederFacture` drops the grid and gives the document back. In between, the dialog calls the
 * client, date, shipping-cost, VAT and deposit methods. These ask their questions before they
 * change the document in place. Saving runs `VerifierEnregistrement`, then `Sauvegarder`,
 * `EnregistrerCorrection` or `Valider`. `noterEnregistrement` then keeps a clone of what was saved
 * and reports deleted instalments to the lists.
 */
#include "documents/EditionFacture.h"

#include "common/Journal.h"
#include "common/Messages.h"
#include "common/Nombres.h"
#include "documents/BornesMontants.h"
#include "company/Client.h"
#include "company/Entreprise.h"
#include "company/ListesReference.h"
#include "documents/EditeurDocuments.h"
#include "documents/Facture.h"
#include "printing/Modele.h"

namespace {

double jour(TDateTime d)
{
    // Dates are compared as day counts, so the time of day never makes two dates differ.
    return d.dateOnly().days();
}

const TModeReglement *modeReglement(qint64 id)
{
    // A negative index means the id is not in the payment-mode list, and gives null.
    const int index = IndexModeReglement(id);
    return index < 0 ? nullptr : ListeModeReglement()[static_cast<size_t>(index)].get();
}

bool estAvoir(int type)
{
    return type == TypeAvoir || type == TypeAvoirAcompte;
}

} // namespace

// --- texts ---------------------------------------------------------------------------

QString TitreEditeurFacture(const TFacture &facture, bool creation, bool modifSpeciale)
{
    const RDataFacture &d = facture.Data;
    QString titre;
    // A type outside these five leaves the title empty, so only the number part shows.
    switch (d.TypeFacture) {
    case TypeDevis: titre = creation ? QStringLiteral("Nouveau devis") : QStringLiteral("Devis"); break;
    case TypeFactureNormale: titre = creation ? QStringLiteral("Nouvelle facture") : QStringLiteral("Facture"); break;
    case TypeFactureAcompte:
        titre = creation ? QStringLiteral("Nouvelle facture d'acompte") : QStringLiteral("Facture d'acompte");
        break;
    case TypeAvoir: titre = creation ? QStringLiteral("Nouvel avoir") : QStringLiteral("Avoir"); break;
    case TypeAvoirAcompte: titre = creation ? QStringLiteral("Nouvel avoir d'acompte") : QStringLiteral("Avoir d'acompte"); break;
    default: break;
    }
    titre += QStringLiteral(" (N° ") + d.Numero + QStringLiteral(")");
    // Quotes never get the accounting or lock suffixes.
    if (d.TypeFacture == TypeDevis)
        return titre;
    // An accounting lock returns at once, so "Non Modifiable" is never added to it. Only plain
    // invoices take the spelling "Transférée".
    if (d.VerrouCompta)
        return titre
            + (d.TypeFacture == TypeFactureNormale ? QStringLiteral(" - Transférée en comptabilité")
                                                   : QStringLiteral(" - Transféré en comptabilité"));
    // During a correction the document counts as editable, so the suffix is left off.
    if (!facture.Modifiable() && !modifSpeciale)
        titre += QStringLiteral(" - Non Modifiable");
    return titre;
}

QString LibelleEtatFacture(const TFacture &facture)
{
    const int type = facture.Data.TypeFacture;
    // The column indexes the four-entry tables below. For example, a validated deposit invoice
    // gives column 1, "Acompte validé".
    int colonne = 0;
    switch (facture.Data.Etat) {
    case EtatBrouillon: colonne = 0; break;
    case EtatValide: colonne = 1; break;
    case EtatAnnule: colonne = 3; break;
    default: colonne = 2; break; // 4, and 16 or 32 as stored by others
    }
    static const char *const devis[] = {"Devis en préparation", "Devis en attente", "Devis accepté", "Devis annulé"};
    static const char *const factures[] = {"Facture en préparation", "Facture validée", "Facture réglée", "Facture annulée"};
    static const char *const acomptes[] = {"Acompte en préparation", "Acompte validé", "Acompte réglé", "Acompte annulé"};
    static const char *const avoirs[] = {"Avoir en préparation", "Avoir validé", "Avoir réglé", "Avoir annulé"};
    // Any type other than quote, invoice or deposit invoice reads the credit-note table.
    const char *const *table = type == TypeDevis ? devis : type == TypeFactureNormale ? factures : type == TypeFactureAcompte ? acomptes : avoirs;
    return QString::fromUtf8(table[colonne]);
}

// --- opening ---------------------------------------------------------------------------

TEditionFacture::TEditionFacture(bool modeAdmin) : m_modeAdmin(modeAdmin) {}

TEditionFacture::~TEditionFacture() = default;

std::unique_ptr<TFacture> TEditionFacture::CederFacture()
{
    // The grid was built on this document, so it is released before the document leaves.
    // Afterwards the editor holds neither.
    m_lignes.reset();
    return std::move(m_facture);
}

void TEditionFacture::Ouvrir(std::unique_ptr<TFacture> facture, bool creation, bool modifSpeciale)
{
    m_facture = std::move(facture);
    Creation = creation;
    m_modifSpeciale = modifSpeciale;
    TFacture &f = *m_facture;
    // Only a stored document (id > 0) has lines and instalments to load.
    if (f.Data.Id > 0) {
        if (!f.LignesFactureCharges)
            f.RecupererLignesFacture();
        if (!f.EcheancesCharges)
            f.RecupererEcheances();
    }
    // The saved clone and the pending instalment removals of a previously opened document are
    // cleared.
    m_enregistree.reset();
    m_retirees.clear();
    // The lock follows `Modifiable` at opening; `ValiderDepuisApercu` sets it again after a
    // validation.
    m_verrouSaisie = !f.Modifiable();
    m_lignes = std::make_unique<TSaisieLignes>(f);
    m_lignes->VerrouSaisie = m_verrouSaisie;
    m_lignes->ModifSpeciale = modifSpeciale;
    // Called after the grid exists, so the grid receives the client pointer too.
    lireClient();
    m_lignes->PreparerAffichage();
    // The headings show the subtotals of their lines as they are now.
    for (int i = 0; i < m_lignes->NombreLignes(); ++i)
        if (m_lignes->LigneFacture(i)->isCategorieTotal())
            m_lignes->CalculerTotalCategorie(i);
    // The totals are computed first because the VAT choice reads `TotalTVA`, and again at the end
    // because that choice may rewrite the lines.
    f.CalculerTotal(false);
    // Each opening starts with VAT shown and the choice not frozen; `initialiserTVAAcompte` may
    // change both.
    m_tvaAcompte = true;
    m_tvaAcompteFigee = false;
    m_lignes->TVAMasquee = false;
    initialiserTVAAcompte();
    f.CalculerTotal(true);
}

void TEditionFacture::lireClient()
{
    // A client id of 0 means no client. The grid's pointer follows whatever is read here.
    m_client = m_facture->Data.REF_Client != 0 ? RecupererClient(m_facture->Data.REF_Client) : nullptr;
    if (m_lignes)
        m_lignes->Client = m_client.get();
}

bool TEditionFacture::Editable() const
{
    return m_lignes && m_lignes->Editable();
}

bool TEditionFacture::CorrectionOuverte() const
{
    const int type = m_facture->Data.TypeFacture;
    // Only plain invoices and credit notes open in correction mode; quotes and deposit invoices do
    // not, even with `m_modifSpeciale`.
    return m_modifSpeciale && (type == TypeFactureNormale || estAvoir(type));
}

QString TEditionFacture::Titre() const
{
    return TitreEditeurFacture(*m_facture, Creation, m_modifSpeciale);
}

QString TEditionFacture::LibelleNumero() const
{
    switch (m_facture->Data.TypeFacture) {
    case TypeDevis: return QStringLiteral("N° Devis");
    case TypeFactureAcompte: return QStringLiteral("N° Acompte");
    case TypeAvoir:
    case TypeAvoirAcompte: return QStringLiteral("N° Avoir");
    default: return QStringLiteral("N° Facture");
    }
}

QString TEditionFacture::LibelleDate() const
{
    switch (m_facture->Data.TypeFacture) {
    case TypeDevis: return QStringLiteral("Validité");
    case TypeFactureAcompte: return QString();
    default: return QStringLiteral("Echéance");
    }
}

QString TEditionFacture::LibelleValider() const
{
    switch (m_facture->Data.TypeFacture) {
    case TypeDevis: return QStringLiteral("Valider le devis");
    case TypeAvoir:
    case TypeAvoirAcompte: return QStringLiteral("Valider l'avoir");
    default: return QStringLiteral("Valider la facture");
    }
}

QString TEditionFacture::LibelleEtat() const
{
    return LibelleEtatFacture(*m_facture);
}

QString TEditionFacture::TexteFraisPort() const
{
    const RDataFacture &d = m_facture->Data;
    // When the company's annex cost type is 1, the wording is "Débours" instead of shipping costs.
    const bool debours = Entreprise().Data.FraisAnnexeType == 1;
    if (d.FraisPort.isZero())
        return debours ? QStringLiteral("Aucun Débours") : QStringLiteral("Aucun frais de port");
    return (debours ? QStringLiteral("Débours : ") : QStringLiteral("Frais de port : ")) + MontantTexte(d.FraisPort) + QChar(' ')
        + SigneMonnaie() + QStringLiteral("\n\r") + QStringLiteral("TVA : ") + NombreTexte(d.FraisPortTVA);
}

QString TEditionFacture::TexteEcheancesMultiples() const
{
    const size_t n = m_facture->EcheancesInitiales.size();
    // The count shows only from two instalments upward.
    return n < 2 ? QStringLiteral("Echeances multiples") : QStringLiteral("Echeances multiples (%1)").arg(n);
}

QString TEditionFacture::TextePeriodicite() const
{
    const TFacture &f = *m_facture;
    // A period mode of 0 or less means a single document. The occurrence number counts from 0, so
    // occurrence 2 of 12 shows "[3/12]".
    if (f.Data.ModePeriode <= 0)
        return QStringLiteral("Périodicité");
    return QStringLiteral("Périodicité [%1/%2]").arg(f.Data.NumeroOccurrence + 1).arg(f.CalculerTotalOccurrence());
}

// --- client ----------------------------------------------------------------------------

bool TEditionFacture::ChoisirClient(const TClient &client)
{
    TFacture &f = *m_facture;
    bool nonVide = false;
    // A document counts as non-empty as soon as any line is not null.
    for (const auto &l : f.LignesFacture)
        nonVide = nonVide || !l->isNull();
    // Every question comes before any change: Annuler leaves everything as it was.
    bool remise = !nonVide;
    // On an empty document the discount applies without asking. The question comes only when lines
    // exist and the client has a discount.
    if (client.Data.TauxRemise != 0 && nonVide) {
        const int r = Question(QStringLiteral("Mise à jour de la remise"),
                               QStringLiteral("Le client possède une remise automatique de ") + NombreTexte(client.Data.TauxRemise)
                                   + QStringLiteral(" %.") + QStringLiteral("\r\n")
                                   + QStringLiteral("Voulez-vous mettre à jour les taux de remise des différents articles ?"),
                               true, true);
        if (r == mrAnnuler)
            return false;
        remise = r == mrOui;
    }
    const TTVA *tva = client.Data.REF_TVA != 0 ? TVAParId(client.Data.REF_TVA) : nullptr;
    // VAT follows the discount answer without a second question. For example, a client with a
    // discount and its own VAT: Oui to the discount also applies the VAT, while Non leads to the
    // VAT question below.
    bool tvaClient = tva != nullptr && remise;
    if (tva && !remise) {
        const int r = Question(QStringLiteral("Mise à jour de la remise"),
                               QStringLiteral("Le client possède une TVA spécifique.\r\nVoulez-vous mettre à jour les TVA des différents articles ?"),
                               true, true);
        if (r == mrAnnuler)
            return false;
        tvaClient = r == mrOui;
    }

    for (auto &l : f.LignesFacture) {
        // Only article and free lines take a discount or a VAT rate.
        if (l->Data.TypeLigne != LigneArticle && l->Data.TypeLigne != LigneLibre)
            continue;
        bool change = false;
        // A discount is only ever raised: a line at 10 % keeps 10 % for a client at 5 %.
        if (remise && l->Data.Remise < client.Data.TauxRemise) {
            l->Data.Remise = client.Data.TauxRemise;
            change = true;
        }
        if (tvaClient) {
            m_lignes->AppliquerTVA(*l, *tva);
            change = true;
        }
        if (change) {
            l->CalculerMontants();
            l->Data.Modifie = true;
        }
    }
    if (tvaClient) {
        f.Data.FraisPortTVA = tva->Data.Taux;
        // Matched by its row, so that the shipping VAT is filed under the rate it carries.
        f.Data.REF_TVA_FraisPortTVA = tva->Data.Id;
    }
    // The headings' subtotals are recomputed after the lines have changed.
    for (int i = 0; i < m_lignes->NombreLignes(); ++i)
        if (m_lignes->LigneFacture(i)->isCategorie())
            m_lignes->CalculerTotalCategorie(i);

    // The client's own template wins; otherwise the default of the kind is used; otherwise the
    // template is left as it is.
    if (client.Data.REF_Modele != 0) {
        f.Data.REF_Modele = client.Data.REF_Modele;
    } else if (auto modele = RecupererModeleParDefaut(f.Data.TypeFacture == TypeDevis ? 1 : 2)) {
        f.Data.REF_Modele = modele->Data.Id;
    }
    // The previous mode is put back after `AffecterClient`, because `DateEmissionChange` compares
    // the due date with the delay of the stored mode. The client's mode, when set, is passed as
    // the new one.
    const int modeAvant = f.Data.REF_ModeReglement;
    f.AffecterClient(client);
    const int mode = client.Data.REF_ModeReglement > 0 ? client.Data.REF_ModeReglement : modeAvant;
    f.Data.REF_ModeReglement = modeAvant;
    m_client = std::make_unique<TClient>(client);
    m_lignes->Client = m_client.get();
    DateEmissionChange(f.Data.DateEmission, mode);
    return true;
}

bool TEditionFacture::ClientParCode(const QString &code)
{
    TFacture &f = *m_facture;
    // A blank or unknown code detaches the client but keeps the typed code in `CodeClient`, and
    // returns false.
    auto client = code.trimmed().isEmpty() ? nullptr : RecupererClient(code.trimmed());
    if (!client) {
        f.Data.REF_Client = 0;
        f.Data.CodeClient = code;
        m_client.reset();
        m_lignes->Client = nullptr;
        return false;
    }
    const int modeAvant = f.Data.REF_ModeReglement;
    f.AffecterClient(*client);
    const int mode = client->Data.REF_ModeReglement > 0 ? client->Data.REF_ModeReglement : modeAvant;
    f.Data.REF_ModeReglement = modeAvant;
    m_client = std::move(client);
    m_lignes->Client = m_client.get();
    DateEmissionChange(f.Data.DateEmission, mode);
    return true;
}

// --- dates ------------------------------------------------------------------------------

TEditionFacture::SuiteDate TEditionFacture::DateEmissionChange(TDateTime date, int refModeReglement)
{
    TFacture &f = *m_facture;
    const TModeReglement *mode = modeReglement(refModeReglement);
    // An unknown mode or a zero date changes nothing, not even the emission date.
    if (!mode || date.isZero())
        return SuiteDate::Aucune;
    RDataFacture &d = f.Data;
    SuiteDate suite = SuiteDate::Aucune;
    const QString titre = QStringLiteral("Reinitialisation de la date validité");
    if (d.TypeFacture == TypeDevis) {
        const int validite = Entreprise().RecupererDelaiDevis();
        // The validity is recomputed without asking while it still equals emission plus the delay.
        // For example, with a 30-day delay and validity on emission day + 30, the new validity
        // becomes the new date + 30.
        if (jour(d.DateValidite) == jour(d.DateEmission) + validite
            || Question(titre, QStringLiteral("Voulez-vous réinitialiser la date de validité du devis ?")) == mrOui)
            d.DateValidite = TDateTime(jour(date) + validite);
    } else {
        const TModeReglement *modeStocke = modeReglement(d.REF_ModeReglement);
        // The due date counts as default when it is still what the stored mode gives from the old
        // emission date.
        const bool parDefaut = modeStocke && jour(modeStocke->CalculerDelai(d.DateEmission)) == jour(d.DateValidite);
        // No question is asked when the due date is the default one or the new emission date
        // reaches or passes it.
        if (parDefaut || jour(date) >= jour(d.DateValidite)
            || Question(titre, QStringLiteral("Voulez-vous réinitialiser la date d'écheance de la facture ?")) == mrOui) {
            d.DateEmission = date;
            const TDateTime ancienne = d.DateValidite;
            d.DateValidite = mode->CalculerDelai(date);
            // A correction leaves the instalments as they are.
            if (!m_modifSpeciale) {
                const int r = f.AjusterEcheancesInitiales(ancienne);
                // After Annuler the due date is put back, yet the emission date and mode are still
                // recorded below.
                if (r == mrAnnuler) {
                    d.DateValidite = ancienne;
                    suite = SuiteDate::Refusee;
                } else if (r == mrOui) {
                    suite = SuiteDate::RevoirEcheancier;
                }
            }
        }
    }
    // Reached in every case past the first check, including when the user declined to reset a
    // date.
    d.REF_ModeReglement = static_cast<int>(mode->Data.Id);
    d.DateEmission = date;
    return suite;
}

TEditionFacture::SuiteDate TEditionFacture::DateValiditeChange(TDateTime date)
{
    RDataFacture &d = m_facture->Data;
    // A zero date, or the same day as now, changes nothing.
    if (date.isZero() || jour(date) == jour(d.DateValidite))
        return SuiteDate::Aucune;
    const TDateTime ancienne = d.DateValidite;
    d.DateValidite = date;
    // During a correction the date is taken and the instalments stay untouched.
    if (m_modifSpeciale)
        return SuiteDate::Aucune;
    const int r = m_facture->AjusterEcheancesInitiales(ancienne);
    if (r == mrAnnuler) {
        d.DateValidite = ancienne;
        return SuiteDate::Refusee;
    }
    return r == mrOui ? SuiteDate::RevoirEcheancier : SuiteDate::Aucune;
}

// --- shipping costs ------------------------------------------------------------------------

void TEditionFacture::ModifierFraisPort(Currency montant, qint64 idTVA)
{
    RDataFacture &d = m_facture->Data;
    d.FraisPort = montant;
    // An unknown VAT id changes the amount and keeps the previous rate.
    if (const TTVA *tva = TVAParId(idTVA)) {
        d.FraisPortTVA = tva->Data.Taux;
        d.REF_TVA_FraisPortTVA = tva->Data.Id;
    }
}

void TEditionFacture::ModifierFraisPortTaux(Currency montant, const QString &tauxSaisi)
{
    RDataFacture &d = m_facture->Data;
    d.FraisPort = montant;
    QString t = tauxSaisi.trimmed();
    double taux = 0;
    // A rate that cannot be read counts as 0.
    if (!LireTaux(t, &taux))
        taux = 0;
    d.FraisPortTVA = taux;
    // A typed rate names no row: the breakdown finds it by its value.
    d.REF_TVA_FraisPortTVA = 0;
}

int TEditionFacture::IndexTVAFraisPort() const
{
    const RDataFacture &d = m_facture->Data;
    // The row is used when known; otherwise the list is searched by rate value.
    return d.REF_TVA_FraisPortTVA != 0 ? IndexTVA(d.REF_TVA_FraisPortTVA) : IndexTVAParTaux(d.FraisPortTVA);
}

// --- deposit invoice VAT ----------------------------------------------------------------------

void TEditionFacture::initialiserTVAAcompte()
{
    TFacture &f = *m_facture;
    // Nothing happens unless `visuAcompte` holds.
    if (!f.visuAcompte())
        return;
    // VAT due on invoicing leaves a deposit without VAT.
    bool oui = !f.Data.TotalTVA.isZero() && Entreprise().Data.CalculTVA == 0;
    // A new or corrected deposit credit note without an accounting lock follows its own VAT total,
    // whatever the company's VAT setting.
    if (f.Data.TypeFacture == TypeAvoirAcompte && (f.Data.Id == 0 || m_modifSpeciale) && !f.Data.VerrouCompta)
        oui = !f.Data.TotalTVA.isZero();
    // Only the switch to "no VAT" happens here; "with VAT" is already the state `Ouvrir` sets.
    if (!oui)
        appliquerTVAAcompte(false);
    // The freeze applies only to correcting a deposit invoice that has an instalment.
    if (f.Data.TypeFacture != TypeFactureAcompte || !m_modifSpeciale || f.EcheancesNormales.empty())
        return;
    // A correction keeps the VAT choice of the other deposit invoices of the same document.
    const TEcheance &e = *f.EcheancesNormales.front();
    // The parent document is found through the instalment's invoice reference, otherwise through
    // its quote reference.
    const qint64 idDocument = e.Data.REF_Facture != 0 ? e.Data.REF_Facture : e.Data.REF_Devis;
    auto document = idDocument != 0 ? RecupererFacture(idDocument) : nullptr;
    if (!document)
        return;
    document->RecupererEcheances();
    // The first other deposit invoice of the parent decides, with its totals recomputed from its
    // lines. The choice is then frozen. When none is found the choice stays free.
    for (const auto &a : document->EcheancesAcomptes) {
        const qint64 id = a->Data.REF_FactureAcompte;
        if (id == 0 || id == f.Data.Id)
            continue;
        auto autre = RecupererFacture(id);
        if (!autre || autre->Data.TypeFacture != TypeFactureAcompte)
            continue;
        autre->RecupererLignesFacture();
        autre->RecupererEcheances();
        autre->CalculerTotal(false);
        const bool oui = !autre->Data.TotalTVA.isZero();
        if (oui != m_tvaAcompte)
            appliquerTVAAcompte(oui);
        m_tvaAcompteFigee = true;
        return;
    }
}

void TEditionFacture::ChoisirTVAAcompte(bool oui)
{
    // Asking for the current choice, or for any change once frozen, does nothing.
    if (oui == m_tvaAcompte || m_tvaAcompteFigee)
        return;
    appliquerTVAAcompte(oui);
}

void TEditionFacture::appliquerTVAAcompte(bool oui)
{
    TFacture &f = *m_facture;
    f.CalculerTotal(false);
    auto &lignes = f.LignesFacture;
    // Without VAT each line's price including tax becomes its unit price at rate 0. Any gap to the
    // total goes onto the last line: lines summing to 99.99 against a total of 100.00 give the
    // last unit price 0.01 more.
    if (!oui) {
        Currency somme;
        for (auto &l : lignes) {
            somme += l->Data.PrixTTC;
            l->Data.PrixUnitaire = l->Data.PrixTTC;
            l->Data.TauxTVA = 0;
            // Like a deposit invoice made without VAT: no rate row, so that no rate shows a base.
            l->Data.REF_TVA = 0;
            l->Data.ForcerTTC = false;
            l->Data.Modifie = true;
        }
        if (!lignes.empty() && somme != f.Data.TotalTTC)
            lignes.back()->Data.PrixUnitaire += f.Data.TotalTTC - somme;
    } else {
        // With VAT only article lines change. Each takes its own rate row, else the default one,
        // and a line with neither is left as it is.
        const int index = IndexTVADefaut();
        const TTVA *defaut = index < 0 ? nullptr : ListeTVA()[static_cast<size_t>(index)].get();
        for (auto &l : lignes) {
            if (!l->isLigneArticle())
                continue;
            const TTVA *tva = l->Data.REF_TVA != 0 ? TVAParId(l->Data.REF_TVA) : nullptr;
            if (!tva)
                tva = defaut;
            if (!tva)
                continue;
            l->Data.REF_TVA = tva->Data.Id;
            l->Data.TauxTVA = tva->Data.Taux;
            // The price before tax is taken back out of the price with tax: 120 at 20 % gives 100.
            l->Data.PrixUnitaire = Currency::fromDouble(l->Data.PrixTTC.toLongDouble() / (1 + static_cast<long double>(tva->Data.Taux) / 100));
            l->Data.ForcerTTC = false;
            l->Data.Modifie = true;
        }
    }
    // Every line's amounts are recomputed before the totals. The grid hides the VAT column while
    // VAT is off.
    for (auto &l : lignes)
        l->CalculerMontants();
    f.CalculerTotal(true);
    m_tvaAcompte = oui;
    m_lignes->TVAMasquee = !oui;
}

// --- deposits -------------------------------------------------------------------------------

TEditionFacture::TotauxAcompte TEditionFacture::CalculerTotauxAcompte()
{
    TFacture &f = *m_facture;
    TotauxAcompte t;
    // Settled deposit instalments count as received, the others as remaining.
    for (const auto &e : f.EcheancesAcomptes) {
        if (e->Data.EcheanceReglee)
            t.recu += e->Data.Montant;
        else
            t.reste += e->Data.Montant;
    }
    const int type = f.Data.TypeFacture;
    // For a quote or invoice with deposit invoices, the amount received is brought to before tax
    // with the first deposit invoice's ratio. For example, 120 received with HT 100 and VAT 20
    // gives 120 × 100 / 120 = 100.
    if ((type == TypeDevis || type == TypeFactureNormale) && !f.FactureAcomptes.empty()) {
        const TFacture &premiere = *f.FactureAcomptes.front();
        const Currency ttc = premiere.Data.TotalHT + premiere.Data.TotalTVA;
        if (!premiere.Data.TotalTVA.isZero() && !ttc.isZero()) {
            t.recu = Currency::fromDouble(t.recu.toLongDouble() * (ttc - premiere.Data.TotalTVA).toLongDouble() / ttc.toLongDouble());
            t.horsTaxe = true;
        }
    } else if (type == TypeAvoir && !f.CalculerAcompte().isZero() && f.Data.REF_FactureOrigine != 0) {
        // For a credit note with a deposit and an origin document, the amount received comes from
        // the before-tax totals of the origin's deposit invoices.
        if (auto origine = RecupererFacture(f.Data.REF_FactureOrigine)) {
            origine->RecupererEcheances();
            Currency tva;
            Currency ht;
            for (const auto &a : origine->FactureAcomptes) {
                tva += a->Data.TotalTVA;
                ht += a->Data.TotalHT;
            }
            t.horsTaxe = !tva.isZero();
            t.recu = t.horsTaxe ? -ht : ht;
        }
    }
    return t;
}

bool TEditionFacture::AcompteDemandeVisible() const
{
    const TFacture &f = *m_facture;
    const int type = f.Data.TypeFacture;
    // A deposit can be requested only on a draft quote or invoice with no deposit settled yet.
    return !f.AuMoins1AcompteReglee() && (type == TypeDevis || type == TypeFactureNormale) && f.Data.Etat == EtatBrouillon;
}

bool TEditionFacture::AcompteRecuVisible()
{
    // The received amount shows exactly when the request is hidden and the deposit is not zero.
    return !AcompteDemandeVisible() && !m_facture->CalculerAcompte().isZero();
}

// --- saving -------------------------------------------------------------------------------------

bool TEditionFacture::VerifierEnregistrement()
{
    TFacture &f = *m_facture;
    RDataFacture &d = f.Data;
    // The bounds check comes first: any message it returns is shown and the save stops.
    const QString horsBornes = VerifierBornesDocument(f);
    if (!horsBornes.isEmpty()) {
        MessageErreurApp(horsBornes);
        return false;
    }
    f.CalculerTotal(false);
    // Administrator mode skips the client-name check and both sign confirmations.
    if (!m_modeAdmin) {
        if (d.Nom.trimmed().isEmpty()) {
            MessageErreurApp(QStringLiteral("Veuillez renseigner le client de la facture !"));
            return false;
        }
        const Currency total = d.TotalHT + d.TotalTVA;
        // A plain invoice at 0 or less, or a credit note at 0 or more, needs an explicit Oui to go
        // on.
        if (d.TypeFacture == TypeFactureNormale && total <= Currency()
            && QuestionApp(QStringLiteral("Le montant de votre facture est inférieur ou égal à 0") + SigneMonnaie()
                           + QStringLiteral(", voulez-vous continuer ?"))
                != mrOui)
            return false;
        if (estAvoir(d.TypeFacture) && total >= Currency()
            && QuestionApp(QStringLiteral("Le montant de votre avoir est supérieur ou égal à 0") + SigneMonnaie()
                           + QStringLiteral(", voulez-vous continuer ?"))
                != mrOui)
            return false;
    }
    // Deposit instalments with a zero deposit total: Oui recalculates the total, any other answer
    // drops the unsettled instalments.
    if ((d.TypeFacture == TypeDevis || d.TypeFacture == TypeFactureNormale) && f.CalculerAcompte().isZero()
        && !f.EcheancesAcomptes.empty()) {
        const int r = QuestionApp(QStringLiteral("Vous avez des échéances d'acompte mais le total que vous avez saisi est de 0") + SigneMonnaie()
                                  + QStringLiteral(", voulez-vous recalculer le montant du total d'acompte ?"));
        if (r == mrOui) {
            f.ReCalculerAcompte(true);
        } else {
            // Deleted with the save, so that a save that fails loses nothing; a deposit
            // already received stays.
            auto &acomptes = f.EcheancesAcomptes;
            for (auto it = acomptes.begin(); it != acomptes.end();) {
                if ((*it)->Data.EcheanceReglee) {
                    ++it;
                    continue;
                }
                // A stored instalment is logged and queued for deletion with the save, and its id
                // is kept for the lists. An unsaved one is simply erased.
                if ((*it)->Data.Id > 0) {
                    JournalErreur(QStringLiteral("ECHEANCE - SaisieFacture.EnregistrerModification"), (*it)->getDebugLog());
                    m_retirees.push_back((*it)->Data.Id);
                    f.AddEcheanceASupprimer(std::move(*it));
                }
                it = acomptes.erase(it);
            }
            // The total is recalculated from the settled instalments that remain.
            if (!acomptes.empty())
                f.ReCalculerAcompte(true);
        }
    }
    return true;
}

void TEditionFacture::noterEnregistrement()
{
    TFacture &f = *m_facture;
    // The saved state is kept as a clone, and the document is no longer new. The removed
    // instalments reach the lists only after a successful write.
    m_enregistree = f.Clone(true);
    Creation = false;
    for (const qint64 id : m_retirees)
        editeurDocuments().RetirerEcheance(id);
    m_retirees.clear();
}

bool TEditionFacture::EnregistrerModification()
{
    if (!VerifierEnregistrement())
        return false;
    TFacture &f = *m_facture;
    // A correction saves through `EnregistrerCorrection`; every other document through a plain
    // save.
    const bool ok = m_modifSpeciale ? EnregistrerCorrection(f) : f.Sauvegarder();
    if (!ok)
        return false;
    noterEnregistrement();
    return true;
}

bool TEditionFacture::ValiderDepuisApercu()
{
    TFacture &f = *m_facture;
    // Only a draft can be validated from the preview.
    if (f.Data.Etat != EtatBrouillon)
        return false;
    if (Question(QStringLiteral("Validation de facture"), QStringLiteral("Etes-vous sûr de vouloir valider cette facture ?")) != mrOui)
        return false;
    // A validation writes the document: the save's checks come first.
    if (!VerifierEnregistrement())
        return false;
    // A refused validation, or a document still in draft afterwards, counts as failure and nothing
    // is noted.
    if (!f.Valider(false) || f.Data.Etat == EtatBrouillon)
        return false;
    noterEnregistrement();
    // A validated document may no longer be modifiable, so the lock is read again. The list row is
    // redrawn without selecting it.
    m_verrouSaisie = !f.Modifiable();
    m_lignes->VerrouSaisie = m_verrouSaisie;
    editeurDocuments().MAJFacture(f, false);
    return true;
}
