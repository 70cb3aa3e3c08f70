// The life of a document: numbers, initialisation by type, validation, the documents
// made from others (invoice from a quote, deposit invoice, credit notes), acceptance,
// cancellation, duplication and deletion.
#include "documents/Facture.h"

#include "common/Dates.h"
#include "common/Horloge.h"
#include "common/Journal.h"
#include "common/Messages.h"
#include "common/Nombres.h"
#include "company/Entreprise.h"
#include "company/ListesReference.h"
#include "company/Numerotation.h"
#include "documents/EditeurDocuments.h"
#include "documents/Evenement.h"
#include "printing/Modele.h"
#include "storage/DataMod.h"
#include "storage/ErreurSQL.h"
#include "storage/Transaction.h"

namespace {

// Today's date as a TDateTime. It is used for emission dates, validity dates and settlement dates,
// so every document made in one session carries the day of the call.
TDateTime aujourdhui()
{
    return TDateTime::fromDate(Aujourdhui());
}

// A document made in place of *this: TFacture cannot be assigned, so its parts move over.
void prendre(TFacture &cible, std::unique_ptr<TFacture> source)
{
    // The clone owned by `source` gives its parts to `cible` through Prendre. The emptied clone is
    // destroyed when `source` goes out of scope at the end of the call.
    cible.Prendre(*source);
}

// The types sharing one sequence of numbers.
int familleNumero(int typeFacture)
{
    // Normal invoices and deposit invoices draw from one sequence, so a deposit invoice's number
    // is checked against normal invoices as well. Credit notes and deposit credit notes share
    // another sequence. For each pair the sum of its two type constants is the key passed to
    // RecupererFiltreFactureType. Any other type is its own family.
    switch (typeFacture) {
    case TypeFactureNormale:
    case TypeFactureAcompte: return TypeFactureNormale + TypeFactureAcompte;
    case TypeAvoir:
    case TypeAvoirAcompte: return TypeAvoir + TypeAvoirAcompte;
    default: return typeFacture;
    }
}

const TModeReglement *modeReglementDefaut()
{
    // Null when no default payment mode is set (negative index). Otherwise it points into the
    // reference list, which keeps ownership.
    const int index = IndexModeReglementDefaut();
    return index < 0 ? nullptr : ListeModeReglement()[static_cast<size_t>(index)].get();
}

} // namespace

// --- numbering -------------------------------------------------------------------------

bool TFacture::VerifierNumero(bool ChangeIfExist)
{
    // The starting number is kept so that the loop can tell when incrementing has come all the way
    // round to it.
    const QString depart = Data.Numero;
    while (true) {
        Conditions c;
        // The query matches the same number within the same numbering family only. A quote
        // numbered like an invoice does not clash.
        AjouterCondition(c, ClauseSQL(QStringLiteral("Numero = ?"), {SQLTexte(Data.Numero)}));
        AjouterCondition(c, ClauseSQL(TDataMod::RecupererFiltreFactureType(familleNumero(Data.TypeFacture))));
        const QVariant premier = DataMod().ValeurUnique(ClauseSQL("Select Id from Facture") + ConstruireWhere(c) + ClauseSQL(" limit 1"));
        // The number is free when no row carries it, or when the row found is this document
        // itself. Re-checking a stored document therefore never bumps its own number.
        if (!premier.isValid() || premier.isNull() || premier.toLongLong() == Data.Id)
            return true;
        // Without ChangeIfExist a clash is only reported, and Data.Numero is left as it was.
        if (!ChangeIfExist)
            return false;
        const QString suivant = NumeroSuivant(Data.Numero);
        // A number without digits cannot count up, and a run of numbers all taken comes
        // back to where it started: give up rather than loop.
        if (suivant == Data.Numero || suivant == depart) {
            MessageErreur(QStringLiteral("Attention le système de numérotation n'as pas réussi à créer un nouveau numéro, "
                                         "vérifier le paramétrage de votre numérotation !"),
                          QStringLiteral("Numérotation automatique"));
            return false;
        }
        // Each pass tries the next candidate with one query, until a free number is found or the
        // wrap-around guard above stops it.
        Data.Numero = suivant;
    }
}

// --- initialisation ----------------------------------------------------------------------

void TFacture::Initialiser(int typeFacture, TFacture *fFactureRef)
{
    // A stored reference gets its lines and instalments loaded first, so that the clone brought
    // over carries them rather than empty lists.
    if (fFactureRef) {
        if (fFactureRef->Data.Id > 0) {
            if (!fFactureRef->LignesFactureCharges)
                fFactureRef->RecupererLignesFacture();
            if (!fFactureRef->EcheancesCharges)
                fFactureRef->RecupererEcheances();
        }
        prendre(*this, fFactureRef->Clone(false));
    }
    // The flags say that the lists in memory are the whole document. A document with Id 0 has
    // nothing stored to reload.
    LignesFactureCharges = true;
    EcheancesCharges = true;
    // Id 0 marks the copy as not yet stored, which is how every Data.Id > 0 test in this code
    // reads it. Its lines below are reset the same way.
    Data.Id = 0;
    Data.DateEmission = aujourdhui();
    Data.Etat = EtatBrouillon;
    Data.TypeFacture = typeFacture;
    for (auto &l : LignesFacture)
        l->Data.Id = 0;
    // The planned schedule is copied as new rows of the new document.
    for (auto &e : EcheancesInitiales) {
        e->Data.Id = 0;
        e->Data.REF_Facture = 0;
        e->Data.REF_Devis = 0;
        e->Data.REF_FactureAcompte = 0;
        e->Data.NumeroFacture.clear();
    }
    // Due instalments and the error instalment are not copied. Due instalments are generated from
    // the planned schedule when the document is validated (completer with genererEcheances).
    EcheancesNormales.clear();
    EcheanceErreur.reset();
    if (fFactureRef) {
        // A duplicate of the same type starts with no deposit. A document made from another type
        // (an invoice from a quote) keeps the deposits, which InitialiserType then handles per
        // type.
        if (fFactureRef->Data.TypeFacture == typeFacture)
            ViderAcompte();
        // Whatever the reference went through, the copy has not been exported.
        Data.VerrouCompta = false;
    } else if (Data.REF_ModeReglement == 0) {
        if (const TModeReglement *mode = modeReglementDefaut())
            Data.REF_ModeReglement = static_cast<int>(mode->Data.Id);
    }
    InitialiserType(typeFacture, fFactureRef);
}

void TFacture::InitialiserType(int typeFacture, TFacture *fFactureRef)
{
    // The document takes the template configured for new documents of its type, when there is one.
    if (auto modele = ModeleNouveauDocument(typeFacture))
        Data.REF_Modele = modele->Data.Id;
    const TModeReglement *modeDefaut = modeReglementDefaut();

    switch (typeFacture) {
    case TypeDevis:
        // Quotes have their own counter. VerifierNumero(true) bumps the number past any quote
        // already carrying it.
        Data.Numero = ProchainNumero(TypeDevis);
        VerifierNumero(true);
        // The validity date is today plus the company's quote delay in days.
        Data.DateValidite = TDateTime(aujourdhui().days() + Entreprise().RecupererDelaiDevis());
        // A company default deposit pre-fills the deposit as checked with that amount. Without
        // one, the deposit is recomputed from the document.
        if (Entreprise().Data.AcompteDefaut != 0) {
            Data.AcompteCoche = true;
            Data.AcompteMode = 1;
            Data.AcompteMontant = Currency::fromDouble(Entreprise().Data.AcompteDefaut);
        } else {
            ReCalculerAcompte(true);
        }
        break;

    // An invoice may arrive with deposits linked to another invoice (REF_Facture set). Each of
    // those is reset into a fresh, unpaid, unlinked deposit with no slip and no multiple
    // settlement, and `remis` records that this happened.
    case TypeFactureNormale: {
        bool remis = false;
        for (auto &e : EcheancesAcomptes) {
            if (e->Data.REF_Facture == 0)
                continue;
            // A deposit of another invoice: a new deposit still to be paid.
            e->Data.Id = 0;
            e->Data.REF_Devis = 0;
            e->Data.REF_Facture = 0;
            e->Data.REF_FactureAcompte = 0;
            e->Data.REF_Bordereau = 0;
            e->Data.ReglementMultiple = 0;
            e->Data.EcheanceReglee = false;
            e->Data.DateReglement = TDateTime();
            remis = true;
        }
        // Made from a quote, the invoice names the quote in its reference. It clones the quote's
        // deposit invoices only when no deposit was reset above, so deposits are not carried
        // twice.
        if (fFactureRef && fFactureRef->Data.TypeFacture == TypeDevis) {
            Data.Reference = QStringLiteral("Facture sur base Devis ") + fFactureRef->Data.Numero;
            if (!remis)
                for (const auto &acompte : fFactureRef->FactureAcomptes)
                    AddFactureAcompte(acompte->Clone(true));
        }
        // A new invoice carries a draft number. Its real invoice number is only drawn from the
        // invoice counter when it is validated.
        Data.Numero = ProchainNumero(TypeBrouillon);
        VerifierNumero(true);
        // The due date comes from the document's own payment mode, but only when a company default
        // mode exists. A mode missing from the list (negative index) leaves the date unchanged.
        if (modeDefaut)
            if (const int index = IndexModeReglement(Data.REF_ModeReglement); index >= 0)
                Data.DateValidite = ListeModeReglement()[static_cast<size_t>(index)]->CalculerDelai(Data.DateEmission);
        // With no date from a payment mode, the quote delay serves as a fallback: today plus that
        // many days.
        if (Data.DateValidite.isZero())
            Data.DateValidite = TDateTime(aujourdhui().days() + Entreprise().RecupererDelaiDevis());
        // The planned instalments fall one month apart, starting on the due date. Three
        // instalments get the due day, then one month later, then two months later.
        TDateTime date = Data.DateValidite;
        for (auto &e : EcheancesInitiales) {
            e->Data.DateEcheance = date;
            date = AvancerMois(1, date);
        }
        // The totals are computed first, so that the planned schedule is adjusted to the current
        // net to pay.
        CalculerTotal(false);
        AjusterEcheances(EcheancesInitiales, Data.NetAPayer, EcheanceInitiale);
        break;
    }

    case TypeFactureAcompte:
        // A deposit invoice never asks a deposit itself. Its number comes from the deposit-invoice
        // counter, which VerifierNumero checks against the shared invoice family.
        ViderAcompte();
        Data.Numero = ProchainNumero(TypeFactureAcompte);
        VerifierNumero(true);
        if (modeDefaut)
            Data.DateValidite = modeDefaut->CalculerDelai(aujourdhui());
        break;

    case TypeAvoir:
    case TypeAvoirAcompte:
        // A duplicated credit note credits what the original credits, not the original.
        Data.REF_FactureOrigine = !fFactureRef ? 0
            : fFactureRef->Data.TypeFacture == typeFacture ? fFactureRef->Data.REF_FactureOrigine
                                                           : fFactureRef->Data.Id;
        // The deposit amount's sign is flipped for the credit direction before ViderAcompte runs.
        Data.AcompteMontant = -Data.AcompteMontant;
        ViderAcompte();
        // A credit note keeps at most one planned instalment, the first.
        if (EcheancesInitiales.size() > 1)
            EcheancesInitiales.resize(1);
        if (modeDefaut)
            Data.DateValidite = modeDefaut->CalculerDelai(aujourdhui());
        // Both credit-note types draw from the credit-note counter.
        Data.Numero = ProchainNumero(TypeAvoir);
        VerifierNumero(true);
        // Amounts are negated only when crediting an invoice. A duplicated credit note already
        // carries negative amounts, and negating them again would turn it into a charge.
        if (fFactureRef && fFactureRef->Data.TypeFacture != TypeAvoir && fFactureRef->Data.TypeFacture != TypeAvoirAcompte) {
            // A draft has no definitive number, so its credit note gets no reference text naming
            // it.
            if (!fFactureRef->Brouillon())
                Data.Reference = QStringLiteral("Avoir sur la facture n° ") + fFactureRef->Data.Numero + QStringLiteral(".");
            for (auto &l : LignesFacture) {
                l->Data.PrixUnitaire = -l->Data.PrixUnitaire;
                l->Data.PrixHT = -l->Data.PrixHT;
                l->Data.PrixUnitaireTTC = -l->Data.PrixUnitaireTTC;
                l->Data.PrixTTC = -l->Data.PrixTTC;
                l->Data.PrixAchat = -l->Data.PrixAchat;
                l->Data.EcoTaxe = -l->Data.EcoTaxe;
                // Each line's totals are recomputed from its negated prices, so they agree with
                // what the line gives when it is read back.
                l->CalculerMontants();
            }
            Data.FraisPort = -Data.FraisPort;
            Data.RemiseMontant = -Data.RemiseMontant;
        }
        // The save brings it to the final totals again.
        CalculerTotal(false);
        // The single planned instalment is set to the negative net to pay.
        AjusterEcheances(EcheancesInitiales, Data.NetAPayer, EcheanceInitiale);
        break;

    default:
        break;
    }
}

// --- deposit invoice ----------------------------------------------------------------------

TFacture *TFacture::CreerFactureAcompte(TEcheance &EcheanceAcompte)
{
    TDataMod &dm = DataMod();
    // Everything up to unite.Valider is one unit of work. The new document's save and the deposit
    // instalment's link are committed together or rolled back together.
    TransactionSQL unite(dm);
    if (Data.Id > 0 && !LignesFactureCharges)
        RecupererLignesFacture();

    // The deposit invoice starts as a clone of this document (quote or invoice), so it keeps its
    // client and header fields. Its lines, amounts and schedules are replaced below.
    std::unique_ptr<TFacture> n = Clone(false);
    n->Data.Id = 0;
    n->Data.DateEmission = aujourdhui();
    n->Data.DateValidite = EcheanceAcompte.Data.DateEcheance;
    n->Data.TypeFacture = TypeFactureAcompte;
    // A deposit invoice is issued as settled, since its single instalment is the deposit itself.
    n->Data.Etat = EtatRegle;
    // Issued now: whatever the source went through, the new document has not been exported.
    n->Data.VerrouCompta = false;
    n->Data.REF_FactureOrigine = 0;
    n->Data.Numero = ProchainNumero(TypeFactureAcompte);
    n->VerifierNumero(true);
    // The number is recorded as taken in the counters. This is why the failure path below re-reads
    // the counters after rolling back.
    MemoriserNumero(TypeFactureAcompte, n->Data.Numero, true);
    n->viderLigneFacture();
    n->LignesFactureCharges = true;

    // The reference text names the source's number, with wording that depends on whether the
    // source is a quote or an invoice.
    n->Data.Reference = (Data.TypeFacture == TypeDevis ? QStringLiteral("Acompte sur Devis n° ") : QStringLiteral("Acompte sur Facture n° "))
        + Data.Numero;

    const Currency montant = EcheanceAcompte.Data.Montant;
    const QString devise = Entreprise().Data.Devise;
    // Builds one free line, quantity 1 with no discount, priced at the given amounts, and appends
    // it to the new document.
    const auto ligne = [&](Currency prixHT, qint64 refTVA, double taux, Currency prixTTC) {
        auto l = std::make_unique<TLigneFacture>();
        l->Data.TypeLigne = LigneLibre;
        l->Data.Libelle = QStringLiteral("Acompte");
        l->Data.Quantite = 1;
        l->Data.Remise = 0;
        l->Data.PrixUnitaire = prixHT;
        l->Data.PrixHT = prixHT;
        l->Data.REF_TVA = refTVA;
        l->Data.TauxTVA = taux;
        l->Data.PrixTTC = prixTTC;
        l->Data.PrixUnitaireTTC = prixTTC;
        l->Data.Unite = devise;
        // Its amounts as the line will be read back, so that the stored totals are what
        // its lines give.
        l->CalculerMontants();
        n->addLigneFacture(std::move(l));
    };
    if (!EcheancesCharges && Data.Id > 0)
        RecupererEcheances();
    // There is a single line at no rate when the company's CalculTVA setting is 1, or when the
    // first deposit invoice already on the document carried no VAT, so that later deposits follow
    // it.
    const bool sansTVA = Entreprise().Data.CalculTVA == 1 || (!FactureAcomptes.empty() && FactureAcomptes.front()->Data.TotalTVA.isZero());
    CalculerTotal(false);
    // The deposit is spread over the source's VAT rates in proportion to their share of the total
    // including VAT. For example, with a total of 1200, a base of 1000 at 20 % and a deposit of
    // 300: HT = 300 / 1200 × 1000 = 250, and TTC = 250 × 120 / 100 = 300.
    if (!sansTVA && !Data.TotalTTC.isZero()) {
        const long double ttc = Data.TotalTTC.toLongDouble();
        for (const RDataTVA &t : RecupererDetailTVA()) {
            // A rate with no base would give a zero line, so it is skipped.
            if (t.Base.isZero())
                continue;
            const Currency ht = Currency::fromDouble(montant.toLongDouble() / ttc * t.Base.toLongDouble());
            ligne(ht, t.Id, t.Taux, Currency::fromDouble((static_cast<long double>(t.Taux) + 100) * ht.toLongDouble() / 100));
        }
    }
    // VAT on debits, deposits already invoiced without VAT, or nothing to spread: one line at no rate.
    if (n->LignesFacture.empty())
        ligne(montant, 0, 0, montant);

    // The deposit invoice carries no deposit, shipping, discount or schedule of its own.
    n->Data.AcompteMontant = Currency();
    n->Data.AcompteCoche = false;
    n->Data.FraisPort = Currency();
    n->Data.RemiseMontant = Currency();
    n->EcheanceErreur.reset();
    n->EcheancesInitiales.clear();
    n->EcheancesNormales.clear();
    n->ViderAcompte();
    n->EcheancesCharges = true;
    // Its only due instalment is a clone of the deposit instalment it invoices.
    n->AddEcheanceNormale(EcheanceAcompte.Clone());

    n->CalculerTotal(true);
    // The source's deposit instalment is linked to the new document only once that document has an
    // Id. The commit happens only if both saves succeed.
    bool ok = n->Sauvegarder();
    if (ok) {
        EcheanceAcompte.Data.REF_FactureAcompte = n->Data.Id;
        ok = EcheanceAcompte.Sauvegarder() && unite.Valider();
    }
    if (!ok) {
        // After the rollback, the counters in memory still hold the number recorded by
        // MemoriserNumero. RelireNumeros brings them back to what is stored.
        unite.Annuler();
        RelireNumeros();
        return nullptr;
    }

    // The question comes after the commit, so opening the document cannot undo its creation. A
    // second save keeps what the editor changed.
    if (Question(QStringLiteral("Facture d'acompte"), QStringLiteral("Une facture d'acompte a été générée.\r\n\r\nVoulez-vous la visualiser ?"))
        == mrOui) {
        editeurDocuments().AfficherListeFactures();
        editeurDocuments().MAJFacture(*n, true);
        OuvrirFacture(n, false);
        n->Sauvegarder();
    }
    // The pointer is taken before ownership moves into FactureAcomptes. It stays valid only as
    // long as this document keeps that entry.
    TFacture *resultat = n.get();
    AddFactureAcompte(std::move(n));
    return resultat;
}

void TFacture::RelireNumeros()
{
    TDataMod &dm = DataMod();
    // Without a company record or a connection there is nothing to read, and the in-memory
    // counters stay as they are.
    if (!dm.Entreprise || !dm.EstConnecte())
        return;
    const auto lue = ChargerEntreprise();
    auto &d = dm.Entreprise->Data;
    // Only the four number counters are copied from the stored company. Every other in-memory
    // company field is kept.
    d.DernierNumDevis = lue->Data.DernierNumDevis;
    d.DernierNumFacture = lue->Data.DernierNumFacture;
    d.DernierNumAcompte = lue->Data.DernierNumAcompte;
    d.DernierNumAvoir = lue->Data.DernierNumAvoir;
}

// --- validation --------------------------------------------------------------------------

namespace {

// A unit of work that puts the number counters back in memory when it is rolled back.
class UniteCycle
{
public:
    // The transaction opens on construction. Every return out of a method holding the unit before
    // Valider succeeds ends in its destructor.
    UniteCycle() : m_transaction(DataMod()) {}
    ~UniteCycle()
    {
        // The counters are read once the unit is rolled back, not before.
        if (!m_fini) {
            // The order matters: the counters must be read after the rollback, or they would keep
            // numbers that the rollback freed.
            m_transaction.Annuler();
            TFacture::RelireNumeros();
        }
    }
    bool Valider()
    {
        // A failed commit leaves m_fini false, so the destructor still rolls back and re-reads the
        // counters.
        m_fini = m_transaction.Valider();
        return m_fini;
    }

private:
    TransactionSQL m_transaction;
    bool m_fini = false;
};

// Completing a validation: state 2 (a settled document stays settled), the instalments
// due made from the planned ones the first time only, saved.
bool completer(TFacture &f, bool genererEcheances)
{
    // EtatRegle is kept. Any other state becomes EtatValide.
    if (f.Data.Etat != EtatRegle)
        f.Data.Etat = EtatValide;
    // Callers pass false on the second completion of a validation, because the due instalments
    // were already generated on the first.
    if (genererEcheances)
        f.GenererEcheancesNormales();
    return f.Sauvegarder();
}

void journaliserEcheance(const QString &cle, const TEcheance &e)
{
    // The instalment's debug text is logged under the caller's key, before the instalment goes, so
    // its data survives the deletion.
    JournalErreur(cle, e.getDebugLog());
}

// Deposits removed from the document and the dossier, each written to the diagnostic
// log first; the outstanding list lets them go.
bool supprimerAcomptes(TFacture &f, const std::vector<TEcheance *> &acomptes, const QString &cle)
{
    for (TEcheance *e : acomptes) {
        journaliserEcheance(cle, *e);
        // Only stored instalments (Id > 0) are deleted in the dossier. On an SQL error the
        // function returns false before any instalment is taken out of EcheancesAcomptes.
        if (e->Data.Id > 0) {
            try {
                e->Supprimer();
            } catch (const ErreurSQL &) {
                return false;
            }
        }
        // The outstanding list is told to drop each instalment by its Id.
        editeurDocuments().RetirerEcheance(e->Data.Id);
    }
    // The instalments are matched by pointer, so exactly those given are erased from the
    // document's deposit list.
    std::erase_if(f.EcheancesAcomptes,
                  [&](const auto &e) { return std::find(acomptes.begin(), acomptes.end(), e.get()) != acomptes.end(); });
    return true;
}

bool acompteRegle(const TFacture &f)
{
    // True as soon as any deposit instalment is paid.
    for (const auto &e : f.EcheancesAcomptes)
        if (e->Data.EcheanceReglee)
            return true;
    return false;
}

bool reglementRemis(const TFacture &f)
{
    // Due instalments, deposit instalments and the error instalment are all checked for a
    // remittance slip.
    for (const ArrayEcheance *liste : {&f.EcheancesNormales, &f.EcheancesAcomptes})
        for (const auto &e : *liste)
            if (e->Data.REF_Bordereau != 0)
                return true;
    return f.EcheanceErreur && f.EcheanceErreur->Data.REF_Bordereau != 0;
}

// What the client paid on an invoice, or was paid back on a credit note, through its
// instalments due. A deposit invoice's instalment is its deposit, which its deletion
// gives back to the document it was asked on; a credit note's set-off against the
// document it credits (the same multiple-settlement number on both) is undone with it.
Currency montantRegle(const TFacture &f)
{
    // Neither a deposit invoice nor a quote counts anything here, so returns zero. A deposit
    // invoice's paid instalment is the deposit it gives back, and a quote has no due instalments.
    if (f.Data.TypeFacture == TypeFactureAcompte || f.Data.TypeFacture == TypeDevis)
        return {};
    const bool avoir = f.Data.TypeFacture == TypeAvoir || f.Data.TypeFacture == TypeAvoirAcompte;
    Currency regle;
    for (const auto &e : f.EcheancesNormales) {
        if (!e->Data.EcheanceReglee)
            continue;
        // A credit-note instalment settled under the same multiple-settlement number as an
        // instalment of the credited document, whether as that document's own instalment or as its
        // deposit invoice, is a set-off. It is left out because deleting the credit note undoes
        // it. For example, instalments of −100 (set off) and −50 (refunded) give −50.
        if (avoir && e->Data.ReglementMultiple != 0 && f.Data.REF_FactureOrigine != 0
            && DataMod()
                       .ValeurUnique(ClauseSQL(QStringLiteral("Select count(*) from ECHEANCE where ReglementMultiple = ? and "
                                                              "(REF_Facture = ? or REF_FactureAcompte = ?)"),
                                               {e->Data.ReglementMultiple, f.Data.REF_FactureOrigine, f.Data.REF_FactureOrigine}))
                       .toInt()
                > 0)
            continue;
        regle += e->Data.Montant;
    }
    return regle;
}

// The document's header as stored, its lines kept: after an operation that saved the
// stored copy (a settlement), the next save must not write stale fields back.
void relireEnTete(TFacture &f)
{
    // An unstored document has no stored copy to read.
    if (f.Data.Id <= 0)
        return;
    // Only the header is replaced, and only when the read succeeds. The lines in memory stay, and
    // the instalments are re-read in every case.
    if (auto lu = RecupererFacture(f.Data.Id))
        f.Data = lu->Data;
    f.RecupererEcheances();
}

} // namespace

namespace {

// The credit notes made on a document (but `sauf`), in the order they were made.
ArrayFacture avoirsSur(const TFacture &f, qint64 sauf = 0)
{
    // An unstored document cannot have been credited.
    if (f.Data.Id <= 0)
        return {};
    // The default `sauf` of 0 excludes nothing, since stored Ids are positive as this code treats
    // them. Ordering by Id gives creation order.
    return ChargerFactures(ClauseSQL(QStringLiteral("Select * from Facture where TypeFacture in (8, 16) and REF_FactureOrigine = ? "
                                                    "and Id <> ? order by Id"),
                                     {f.Data.Id, sauf}));
}

QString nommerAvoirs(const ArrayFacture &avoirs)
{
    QStringList numeros;
    for (const auto &a : avoirs)
        numeros << a->Data.Numero;
    // The article is singular for one credit note and plural otherwise, with the numbers joined by
    // commas.
    return (avoirs.size() == 1 ? QStringLiteral("l'avoir ") : QStringLiteral("les avoirs ")) + numeros.join(QStringLiteral(", "));
}

QString nommerFacture(const TFacture &f)
{
    return (f.Data.TypeFacture == TypeFactureAcompte ? QStringLiteral("la facture d'acompte ") : QStringLiteral("la facture ")) + f.Data.Numero;
}

QString majuscule(QString texte)
{
    // An empty text is returned unchanged. Only the first character is raised.
    if (!texte.isEmpty())
        texte[0] = texte[0].toUpper();
    return texte;
}

// What the credit notes leave to credit on a document (totals including VAT as stored:
// a credit note carries the deposit invoices' VAT back the way the document took it off).
Currency resteACrediter(const TFacture &f, const ArrayFacture &avoirs)
{
    // Credit notes carry negative totals, so adding them lowers what remains. An invoice of 1000 +
    // 200 VAT with one credit note of −500 leaves 700.
    Currency reste = f.Data.TotalHT + f.Data.TotalTVA;
    for (const auto &a : avoirs)
        reste += a->Data.TotalHT + a->Data.TotalTVA;
    return reste;
}

// Credit notes together never credit more than the document: refused with a warning
// when `avoir` (stored or not) would.
bool creditPermis(TFacture &avoir, const TFacture &credite)
{
    // The totals are computed first, so that an unsaved credit note is measured on its current
    // lines.
    avoir.CalculerTotal(false);
    // The credit note itself is excluded, so re-checking a stored one does not count it twice.
    const ArrayFacture precedents = avoirsSur(credite, avoir.Data.Id);
    const Currency reste = resteACrediter(credite, precedents);
    const Currency credit = -(avoir.Data.TotalHT + avoir.Data.TotalTVA);
    // A credited document whose total is zero or negative puts no ceiling on the credit. Otherwise
    // the credit may not exceed what remains: with 700 remaining, a credit of 800 is refused.
    if (credite.Data.TotalHT + credite.Data.TotalTVA <= Currency() || credit <= reste)
        return true;
    MessageAvertissement(QStringLiteral("Avoir impossible"),
                         QStringLiteral("Cet avoir (%1) dépasse ce qui reste à créditer sur %2 (%3)")
                                 .arg(MontantTexte(credit), nommerFacture(credite), MontantTexte(reste))
                             + (precedents.empty() ? QString() : QStringLiteral(" après ") + nommerAvoirs(precedents))
                             + QStringLiteral("."));
    return false;
}

bool crediteeEnTotalite(const TFacture &f)
{
    const ArrayFacture avoirs = avoirsSur(f);
    // It takes at least one credit note and a positive total. A remainder of zero, or below zero,
    // means credited in full.
    return !avoirs.empty() && f.Data.TotalHT + f.Data.TotalTVA > Currency() && resteACrediter(f, avoirs) <= Currency();
}

} // namespace

bool TFacture::Valider(bool RecuperationBase)
{
    // Only a draft can be validated. Any other state returns false untouched.
    if (Data.Etat != EtatBrouillon)
        return false;
    // A quote is accepted, not validated: its deposit is confirmed and nothing falls due.
    if (Data.TypeFacture == TypeDevis)
        return AccepterDevis();
    // A credit note made otherwise than on its document (a duplicate) is checked here.
    if ((Data.TypeFacture == TypeAvoir || Data.TypeFacture == TypeAvoirAcompte) && Data.REF_FactureOrigine != 0)
        if (const auto credite = RecupererFacture(Data.REF_FactureOrigine); credite && !creditPermis(*this, *credite))
            return false;
    // When RecuperationBase is set, the instalments and lines are reloaded from the store first.
    if (RecuperationBase) {
        RecupererEcheances();
        RecupererLignesFacture();
    }
    // From here on, each return before unite.Valider rolls back and re-reads the counters.
    UniteCycle unite;
    const QString numeroAvant = Data.Numero;
    const int type = Data.TypeFacture;
    // Normal and deposit invoices leave their draft number for the next number of their counter.
    // Credit notes keep the number they received when they were created.
    if (type == TypeFactureNormale || type == TypeFactureAcompte)
        Data.Numero = ProchainNumero(type);
    // On a clash the user chooses. Refusing, or failing to find a free number, puts the previous
    // number back and validates nothing.
    if (type != TypeDevis && !VerifierNumero(false)) {
        const int r = QuestionAvertissement(QStringLiteral("Erreur de numérotation"),
                                            QStringLiteral("Une facture portant le numéro ") + Data.Numero
                                                + QStringLiteral(" existe déjà, voulez-vous incrémenter le numéro de facture ?"));
        if (r != mrOui || !VerifierNumero(true)) {
            Data.Numero = numeroAvant;
            return false;
        }
        // The bumped number is recorded as taken in the counters.
        MemoriserNumero(type, Data.Numero, true);
    }

    // Only the unpaid deposits are asked about. Paid ones already stand.
    std::vector<TEcheance *> dus;
    for (auto &e : EcheancesAcomptes)
        if (!e->Data.EcheanceReglee)
            dus.push_back(e.get());
    if (!dus.empty()) {
        // The wording follows the total number of deposits on the document, not the number of
        // unpaid ones.
        const QString texte = EcheancesAcomptes.size() == 1
            ? QStringLiteral("L'acompte n'a pas été réglé.\r\n\r\nVoulez-vous régler l'acompte ?\r\nDans le cas contraire il sera supprimé.")
            : QStringLiteral("Un ou plusieurs acompte(s) n'ont pas été réglés.\r\n\r\nVoulez-vous les régler ?\r\n"
                             "Dans le cas contraire ils seront supprimés.");
        const int r = Question(QStringLiteral("Acompte"), texte, true, true);
        for (const auto &e : EcheancesAcomptes)
            editeurDocuments().AjouterEcheance(*e);
        // Cancel leaves the document a draft with its old number and returns true. The unit rolls
        // back on exit.
        if (r == mrAnnuler) {
            Data.Numero = numeroAvant;
            return true;
        }
        if (r == mrOui) {
            // The document is validated and saved first, generating its due instalments, and the
            // deposits are settled only after that.
            if (!completer(*this, true))
                return false;
            for (TEcheance *e : dus) {
                if (!e->Regler(true, true, true, TDateTime()))
                    return false;
                editeurDocuments().AjouterEcheance(*e);
            }
            // The settlements saved the stored document: continue from it.
            relireEnTete(*this);
            // The second completion writes the re-read header back as validated without generating
            // the instalments again.
            if (!completer(*this, false))
                return false;
            return unite.Valider();
        }
        // Each unpaid deposit dropped lowers the deposit asked. With 300 asked and 200 of it
        // unpaid, 100 remains. The checkbox is cleared when nothing remains.
        for (TEcheance *e : dus) {
            Data.AcompteMontant -= e->Data.Montant;
            if (Data.AcompteMontant.isZero())
                Data.AcompteCoche = false;
        }
        if (!supprimerAcomptes(*this, dus, QStringLiteral("ECHEANCE - Facture.valider")))
            return false;
        // Reloading lets the stored deposits replace the list before the deposit is recomputed
        // from them.
        if (Data.Id > 0)
            RecupererEcheances();
        ReCalculerAcompte(true);
    }
    if (!completer(*this, true))
        return false;
    return unite.Valider();
}

// --- deletion rules ------------------------------------------------------------------------

bool TFacture::Supprimable(bool AvecMessages, bool VerifNumerotation)
{
    // The instalments must be loaded before the rules below are read from them.
    if (!EcheancesCharges)
        RecupererEcheances();
    // Every refusal returns false and shows the document's label followed by the reason, but only
    // when AvecMessages is set.
    const auto refuser = [&](const QString &raison) {
        if (AvecMessages)
            MessageAvertissement(QStringLiteral("Suppression"), QStringLiteral("Suppression impossible. ") + recupererLibelle(true, false, true) + raison);
        return false;
    };
    if (acompteRegle(*this))
        return refuser(QStringLiteral(" possède un acompte réglé. Veuillez dérégler l'acompte en premier lieu."));
    // What was paid (or paid back) is not dropped with the document, nor taken out of a
    // remittance slip or a direct-debit batch.
    if (reglementRemis(*this))
        return refuser(QStringLiteral(" a un règlement remis en banque (bordereau ou prélèvement)."));
    // The settled amount is shown as a positive value, since a credit note's refunds are negative.
    if (const Currency regle = montantRegle(*this); !regle.isZero())
        return refuser(QStringLiteral(" a des échéances réglées pour ") + MontantTexte(regle < Currency() ? -regle : regle)
                       + QStringLiteral(". Veuillez les dérégler en premier lieu ou faire un avoir."));
    // Without the numbering check, and for quotes or drafts, nothing more is needed.
    if (!VerifNumerotation || Data.TypeFacture == TypeDevis || Data.Etat == EtatBrouillon)
        return true;
    // A validated document may go only if it carries the last number issued for its type.
    if (Data.Numero == DernierNumero(Data.TypeFacture))
        return true;
    return refuser(QStringLiteral(" n'a pas le dernier numéro attribué."));
}

// --- quotes -----------------------------------------------------------------------------------

bool TFacture::AccepterDevis()
{
    if (Data.TypeFacture != TypeDevis)
        return false;
    // A stored quote has its lines loaded if needed, and its instalments always reloaded.
    if (Data.Id > 0) {
        if (!LignesFactureCharges)
            RecupererLignesFacture();
        RecupererEcheances();
    }
    // The totals are computed first, because CalculerAcompte works from them.
    CalculerTotal(false);
    UniteCycle unite;
    // The confirmation is shown only for a positive, checked deposit of which nothing is paid yet.
    const bool dialogue = CalculerAcompte() > Currency() && Data.AcompteCoche && !acompteRegle(*this);
    // With zero or one deposit, the amount proposed is the computed deposit. With several, it is
    // the first deposit's amount.
    const Currency prevu = EcheancesAcomptes.size() < 2 ? CalculerAcompte() : EcheancesAcomptes.front()->Data.Montant;
    // Every deposit instalment is typed as a deposit before it is saved.
    for (auto &e : EcheancesAcomptes)
        e->Data.TypeEcheance = EcheanceAcompte;

    if (dialogue) {
        bool regler = true;
        // Declining the confirmation returns false, and the unit rolls back. The dialog may clear
        // `regler`.
        if (!editeurDocuments().ConfirmerAcceptationDevis(prevu, regler))
            return false;
        Data.AcompteMode = 0;
        // With several deposits only the first takes the amount, and the total asked is recomputed
        // from all of them. With one deposit the amount is set directly.
        if (EcheancesAcomptes.size() > 1) {
            EcheancesAcomptes.front()->Data.Montant = prevu;
            ReCalculerAcompte(true);
        } else {
            Data.AcompteMontant = prevu;
        }
        if (!prevu.isZero()) {
            // When the quote has no deposit instalment yet, one is created and saved so that it
            // can be settled.
            TEcheance *e = EcheancesAcomptes.empty() ? nullptr : EcheancesAcomptes.front().get();
            if (!e) {
                e = CreerEcheanceAcompte(false);
                if (!e || !e->Sauvegarder())
                    return false;
            }
            if (regler) {
                e->Data.Montant = prevu;
                e->Data.EcheanceReglee = true;
                e->Data.DateReglement = aujourdhui();
                // The quote is saved with the paid instalment before Regler runs.
                if (!Sauvegarder())
                    return false;
                JournalErreur(QStringLiteral("Dereglement : Acceptation devis"),
                              QString::number(e->Data.Id) + QStringLiteral(" - ") + QString::number(e->Data.REF_Bordereau)
                                  + QStringLiteral(" M:") + FormatMontant(QStringLiteral("0.00"), e->Data.Montant) + QStringLiteral(" c:")
                                  + Data.Nom);
                if (!e->Regler(true, true, true, TDateTime()))
                    return false;
                editeurDocuments().AjouterEcheance(*e);
                // Regler saved the stored quote, so its header is re-read before the final save.
                relireEnTete(*this);
            }
        }
    }
    // An accepted quote becomes EtatValide whether or not a deposit was settled.
    Data.Etat = EtatValide;
    if (!LignesFactureCharges)
        RecupererLignesFacture();
    if (!Sauvegarder())
        return false;
    return unite.Valider();
}

std::unique_ptr<TFacture> TFacture::FacturerDevis()
{
    if (Question(QStringLiteral("Facturation"), QStringLiteral("Attention vous allez créer une facture sur la base du devis n° ") + Data.Numero
                                                    + QStringLiteral(".\r\rEtes-vous sûr ?"))
        != mrOui)
        return nullptr;
    UniteCycle unite;
    // Lines and instalments are loaded so that the invoice made from the quote copies them.
    RecupererLignesFacture();
    RecupererEcheances();
    // A null return is treated as failure, and the unit rolls back.
    auto facture = NouvelleFacture(TypeFactureNormale, this);
    if (!facture)
        return nullptr;
    // The invoice's save took the deposits over: continue from what is stored.
    RecupererEcheances();
    // An invoiced quote is marked settled.
    Data.Etat = EtatRegle;
    // Deposits not yet linked to an invoice are linked to the new one. Those already linked keep
    // their invoice.
    for (auto &e : EcheancesAcomptes)
        if (e->Data.REF_Facture == 0)
            e->Data.REF_Facture = facture->Data.Id;
    // On failure the new invoice object is dropped and the unit rolls back.
    if (!Sauvegarder() || !unite.Valider())
        return nullptr;
    editeurDocuments().AfficherListeFactures();
    editeurDocuments().MAJFacture(*facture, true);
    return facture;
}

namespace {

// A quote's unpaid deposits that no invoice took over are removed with it; a paid one
// stays with its deposit invoice whatever the quote becomes, and the deposit asked is
// then what the paid ones make.
bool supprimerAcomptesLibres(TFacture &devis)
{
    // Only deposits that are both unlinked to an invoice and unpaid are removed.
    std::vector<TEcheance *> libres;
    for (auto &e : devis.EcheancesAcomptes)
        if (e->Data.REF_Facture == 0 && !e->Data.EcheanceReglee)
            libres.push_back(e.get());
    if (!supprimerAcomptes(devis, libres, QStringLiteral("ECHEANCE - Annuler Devis")))
        return false;
    // The deposit asked is recomputed only when something was removed and some deposits remain.
    if (!libres.empty() && !devis.EcheancesAcomptes.empty())
        devis.ReCalculerAcompte(true);
    return true;
}

} // namespace

bool TFacture::AnnulerDevis(const std::vector<TFacture *> &devis)
{
    // An empty selection does nothing and returns false.
    if (devis.empty())
        return false;
    QString texte;
    if (devis.size() == 1) {
        // A single quote's wording follows its state: a draft is refused, a cancelled quote is
        // restored, anything else is cancelled.
        const int etat = devis.front()->Data.Etat;
        const QString action = etat == EtatBrouillon ? QStringLiteral("refuser")
            : etat == EtatAnnule                     ? QStringLiteral("restaurer")
                                                     : QStringLiteral("annuler");
        texte = QStringLiteral("Etes-vous sûr de vouloir ") + action + QStringLiteral(" le devis sélectionné ?");
    } else {
        texte = QStringLiteral("Etes-vous sûr de vouloir annuler les ") + QString::number(devis.size())
            + QStringLiteral(" devis sélectionnés ?");
    }
    if (Question(QStringLiteral("Annulation"), texte) != mrOui)
        return false;

    for (TFacture *d : devis) {
        // Each quote is committed in its own unit. A failure or a Cancel stops the loop, and the
        // quotes already handled stay committed.
        UniteCycle unite;
        if (d->Data.Id > 0)
            d->RecupererEcheances();
        // Acting on a cancelled quote brings it back to draft.
        if (d->Data.Etat == EtatAnnule) {
            d->Data.Etat = EtatBrouillon;
        } else {
            // Refused or cancelled: a deposit already paid may be credited; it is never
            // dropped with the quote.
            const auto paye = std::find_if(d->EcheancesAcomptes.begin(), d->EcheancesAcomptes.end(), [](const auto &e) {
                // A paid deposit that is invoiced by a deposit invoice and taken over by no
                // invoice is the one that can be credited.
                return e->Data.EcheanceReglee && e->Data.REF_Facture == 0 && e->Data.REF_FactureAcompte != 0;
            });
            if (paye != d->EcheancesAcomptes.end()) {
                const int r = Question(QStringLiteral("Création d'avoir"),
                                       QStringLiteral("Attention Le devis ") + d->Data.Numero
                                           + QStringLiteral(" possède un acompte qui a été réglé.\r\n\r\n"
                                                            "Souhaitez vous faire une facture d'avoir pour cet acompte ?"),
                                       true, true);
                if (r == mrAnnuler)
                    return false;
                if (r == mrOui) {
                    // The credit note is made on the deposit invoice, not on the quote. Failing to
                    // load or credit it stops everything.
                    auto acompte = RecupererFacture((*paye)->Data.REF_FactureAcompte);
                    if (!acompte || !NouvelleFacture(TypeAvoirAcompte, acompte.get()))
                        return false;
                    // The deposit credited in full has left the quote.
                    relireEnTete(*d);
                }
            }
            // Free deposits are removed whether or not a credit note was made.
            if (!supprimerAcomptesLibres(*d))
                return false;
            d->Data.Etat = EtatAnnule;
        }
        if (d->Data.Id > 0 && !d->LignesFactureCharges)
            d->RecupererLignesFacture();
        // Lines are loaded before the save so that it writes the whole quote.
        if (!d->Sauvegarder() || !unite.Valider())
            return false;
    }
    return true;
}

bool TFacture::SupprimerDevis(const std::vector<TFacture *> &devis)
{
    if (devis.empty())
        return false;
    TFacture &premier = *devis.front();
    // The instalments of the first quote are loaded so that its deposit invoices are known before
    // anything is asked.
    if (!premier.EcheancesCharges)
        premier.RecupererEcheances();
    if (!premier.FactureAcomptes.empty()) {
        MessageAvertissement(QStringLiteral("Devis non supprimable"), QStringLiteral("Vous ne pouvez pas supprimer ce devis, il possède un acompte réglé."));
        return false;
    }
    const QString texte = devis.size() == 1 ? QStringLiteral("Etes-vous sûr de vouloir supprimer le devis sélectionné ?")
                                            : QStringLiteral("Etes-vous sûr de vouloir supprimer les ") + QString::number(devis.size())
            + QStringLiteral(" devis sélectionnés ?");
    if (Question(QStringLiteral("Suppression"), texte) != mrOui)
        return false;
    // `tous` turns false for a quote that Supprimable refuses. The other quotes are still deleted.
    bool tous = true;
    for (TFacture *d : devis) {
        if (!d->Supprimable(true, true)) {
            tous = false;
            continue;
        }
        UniteCycle unite;
        // The deletion is journaled inside the same unit as the deletion itself.
        AddJournalEvenementSuppression(*d);
        if (!d->Supprimer(true) || !unite.Valider())
            return false;
    }
    return tous;
}

// --- credit notes ------------------------------------------------------------------------------

void TFacture::RetirerAcompte(qint64 idEcheance)
{
    // The instalment is found by Id. An unknown Id changes nothing.
    const auto it = std::find_if(EcheancesAcomptes.begin(), EcheancesAcomptes.end(), [&](const auto &e) { return e->Data.Id == idEcheance; });
    if (it == EcheancesAcomptes.end())
        return;
    const Currency montant = (*it)->Data.Montant;
    const qint64 factureAcompte = (*it)->Data.REF_FactureAcompte;
    EcheancesAcomptes.erase(it);
    // A factureAcompte of 0 removes no deposit invoice. Otherwise, the one invoicing this deposit
    // is dropped from FactureAcomptes.
    std::erase_if(FactureAcomptes, [&](const auto &f) { return factureAcompte != 0 && f->Data.Id == factureAcompte; });
    // The deposit asked becomes what CalculerAcompte gives once the instalment is gone, less that
    // instalment's amount. The mode is reset to 0, and the checkbox is cleared when the result is
    // zero.
    Data.AcompteMontant = CalculerAcompte() - montant;
    Data.AcompteMode = 0;
    if (Data.AcompteMontant.isZero())
        Data.AcompteCoche = false;
}

bool TFacture::NoterModificationApresCoup(const TFacture &avant)
{
    // Only validated normal invoices record a change after the fact. For anything else this does
    // nothing and returns true.
    if (Data.TypeFacture != TypeFactureNormale || Data.Etat == EtatBrouillon)
        return true;
    CalculerTotal(false);
    // The journal event compares the `avant` snapshot with the recomputed document.
    if (!AddJournalEvenement(avant, *this))
        return false;
    // The PDF is deleted, then generated again, each step only when its callback is set.
    if (FichiersPDF().supprimer)
        FichiersPDF().supprimer(*this);
    if (FichiersPDF().generer)
        FichiersPDF().generer(*this);
    return true;
}

namespace {

// A deposit invoice credited in full: the deposit it invoiced is no longer received for
// the invoice or quote it was asked on, which bill the whole job again (the credit note
// owes the refund), unless that invoice is itself credited in full. The payment stays
// with the deposit invoice, whose instalment it is.
bool libererAcompte(TFacture &acompte)
{
    // The deposit invoice's own instalments are reloaded so that its due instalments show the
    // quote or invoice that carries each deposit.
    acompte.RecupererEcheances();
    for (auto &e : acompte.EcheancesNormales) {
        if (e->Data.REF_Facture != 0) {
            const auto facture = RecupererFacture(e->Data.REF_Facture);
            // The deposit stays with an invoice that is cancelled or credited in full, since that
            // invoice is not billed again.
            if (facture && (facture->Data.Etat == EtatAnnule || crediteeEnTotalite(*facture)))
                continue;
        }
        // Both the invoice and the quote that carry the deposit are updated. An Id of 0, or a
        // failed load, is skipped.
        for (const qint64 id : {e->Data.REF_Facture, e->Data.REF_Devis}) {
            auto porteur = id != 0 ? RecupererFacture(id) : nullptr;
            if (!porteur)
                continue;
            porteur->RecupererLignesFacture();
            porteur->RecupererEcheances();
            porteur->CalculerTotal(true);
            // The snapshot is taken after the totals are recomputed, so the journal shows only
            // what removing the deposit changes.
            const auto avant = porteur->Clone(true);
            porteur->RetirerAcompte(e->Data.Id);
            porteur->CalculerTotal(true);
            if (!porteur->Sauvegarder() || !porteur->NoterModificationApresCoup(*avant))
                return false;
            // Quotes are not refreshed in the invoice list.
            if (porteur->Data.TypeFacture != TypeDevis)
                editeurDocuments().MAJFacture(*porteur, false);
        }
        // An instalment linked to nothing needs no save.
        if (e->Data.REF_Facture == 0 && e->Data.REF_Devis == 0)
            continue;
        // The instalment stays on the deposit invoice, with its payment, but no longer points at
        // the quote or invoice.
        e->Data.REF_Facture = 0;
        e->Data.REF_Devis = 0;
        if (!e->Sauvegarder())
            return false;
    }
    return true;
}

// What a credit note, once set off or validated, does to the document it credits: a
// settled document credited in full (by this credit note and those before it) is
// cancelled, and a deposit invoice credited in full gives its deposit up.
bool solderCredit(TFacture &credite)
{
    // An unstored document, or one not yet credited in full, is left as it is.
    if (credite.Data.Id <= 0 || !crediteeEnTotalite(credite))
        return true;
    // Only a settled document becomes cancelled. A validated, unpaid one keeps its state.
    if (credite.Data.Etat == EtatRegle) {
        credite.Data.Etat = EtatAnnule;
        if (!credite.LignesFactureCharges)
            credite.RecupererLignesFacture();
        if (!credite.Sauvegarder())
            return false;
    }
    // A deposit invoice credited in full also gives its deposit up.
    return credite.Data.TypeFacture != TypeFactureAcompte || libererAcompte(credite);
}

} // namespace

bool TFacture::TerminerAvoir(TFacture &fFactureRef)
{
    UniteCycle unite;
    // The link is set before creditPermis runs, so that the check and any later save see the
    // credited document.
    Data.REF_FactureOrigine = fFactureRef.Data.Id;
    if (fFactureRef.Data.Id > 0)
        fFactureRef.RecupererEcheances();

    if (!creditPermis(*this, fFactureRef))
        return false;

    Currency restant;
    // The amount still to pay is the sum of the credited document's unpaid due and deposit
    // instalments.
    for (const ArrayEcheance *liste : {&fFactureRef.EcheancesNormales, &fFactureRef.EcheancesAcomptes})
        for (const auto &e : *liste)
            if (!e->Data.EcheanceReglee)
                restant += e->Data.Montant;
    bool annuler = false;
    if (restant > Currency()) {
        // A cancelled document's remaining instalments are cancelled without asking.
        if (fFactureRef.Data.Etat == EtatAnnule) {
            annuler = true;
        } else {
            BoiteMessage boite{TitreApplication(),
                               QStringLiteral("Il reste des échéances sur la facture n°") + fFactureRef.Data.Numero
                                   + QStringLiteral(".\r\n\r\nSouhaitez vous annuler les prochaines échéances ?"),
                               IconeMessage::Information, BoutonsMessage::OuiNon};
            // The pending entry is ended before the modal message opens.
            TerminerSaisie();
            annuler = messages().afficher(boite) == mrOui;
        }
    }
    if (annuler) {
        // The credit note becomes valid directly, and the credited document's remaining
        // instalments are cancelled.
        Data.Etat = EtatValide;
        if (!AnnulerEcheances(fFactureRef))
            return false;
    } else if (!Valider(true)) {
        // Refused at the numbering question: the credit note stays a draft, linked.
        if (!Sauvegarder())
            return false;
    }
    // Whichever branch ran, the credited document is checked for full credit inside the same unit.
    if (!solderCredit(fFactureRef))
        return false;
    return unite.Valider();
}

std::unique_ptr<TFacture> TFacture::CreerFactureAvoir()
{
    // A deposit invoice gets a deposit credit note. Any other type gets a plain credit note, but
    // only normal invoices pass the next test.
    const int type = Data.TypeFacture == TypeFactureAcompte ? TypeAvoirAcompte : TypeAvoir;
    if (Data.TypeFacture != TypeFactureNormale && Data.TypeFacture != TypeFactureAcompte)
        return nullptr;
    const QString impossible = QStringLiteral("Avoir impossible");
    // A draft owes nothing yet: validating it here would issue it with everything due.
    if (Brouillon()) {
        MessageAvertissement(impossible, QStringLiteral("Validez la facture avant de faire un avoir."));
        return nullptr;
    }
    if (const ArrayFacture avoirs = avoirsSur(*this);
        Data.Etat == EtatAnnule || (!avoirs.empty() && resteACrediter(*this, avoirs) <= Currency())) {
        MessageAvertissement(impossible, avoirs.empty() ? majuscule(nommerFacture(*this)) + QStringLiteral(" est annulée.")
                                                        : majuscule(nommerFacture(*this)) + QStringLiteral(" est déjà entièrement créditée par ")
                                                              + nommerAvoirs(avoirs) + QStringLiteral("."));
        return nullptr;
    }
    UniteCycle unite;
    // A null result means nothing was made, and the unit rolls back.
    auto avoir = NouvelleFacture(type, this);
    if (!avoir)
        return nullptr;
    if (type == TypeAvoir) {
        avoir->CalculerTotal(false);
        if (!EcheancesCharges)
            RecupererEcheances();
        // A negative deposit on the credit note means the invoice had deposits, which creation
        // turned negative. The question is asked only when the invoice also has deposit invoices.
        if (avoir->CalculerAcompte() < Currency() && !FactureAcomptes.empty()) {
            const int r = Question(QStringLiteral("Avoir sur acompte"),
                                   QStringLiteral("Il y a un ou plusieurs acompte(s) réglé(s) sur la facture d'origine dont vous venez "
                                                  "de faire un avoir.\r\nVoulez-vous faire aussi un avoir sur ce(s) acompte(s) ?"),
                                   true, true);
            if (r == mrOui) {
                for (const auto &acompte : FactureAcomptes) {
                    // A deposit invoice that already has any document naming it as its origin is
                    // not credited again.
                    const QVariant n = DataMod().ValeurUnique(
                        ClauseSQL(QStringLiteral("Select count(*) from Facture where REF_FactureOrigine = ?"), {acompte->Data.Id}));
                    if (n.toInt() == 0)
                        NouvelleFacture(TypeAvoirAcompte, acompte.get());
                }
                // A deposit credited in full may have left this invoice.
                relireEnTete(*this);
            }
        }
    }
    if (!unite.Valider())
        return nullptr;
    // The list is refreshed after the commit, so it shows the committed state.
    editeurDocuments().MAJFacture(*this, false);
    editeurDocuments().MAJFacture(*avoir, true);
    return avoir;
}

std::unique_ptr<TFacture> TFacture::Dupliquer()
{
    // Only quotes, normal invoices and plain credit notes can be duplicated. Deposit invoices and
    // deposit credit notes are refused.
    if (Data.TypeFacture != TypeDevis && Data.TypeFacture != TypeFactureNormale && Data.TypeFacture != TypeAvoir) {
        MessageAvertissement(QStringLiteral("Opération impossible"), QStringLiteral("Impossible de dupliquer ce type de facture"));
        return nullptr;
    }
    // A duplicated credit note credits the original's own origin, as InitialiserType sets.
    auto copie = NouvelleFacture(Data.TypeFacture, this);
    // A null duplicate is returned as is. Quotes are not put in the invoice list.
    if (copie && copie->Data.TypeFacture != TypeDevis)
        editeurDocuments().MAJFacture(*copie, true);
    return copie;
}

namespace {

// A deposit invoice whose deposit belongs to the validated invoice `facture` goes: refused
// when that invoice is exported, otherwise after the warning that its amounts change.
bool confirmerSuppressionAcompte(const TFacture &facture)
{
    // An exported invoice refuses outright. Otherwise the user must answer Yes to the warning.
    if (facture.Data.VerrouCompta) {
        MessageAvertissement(QStringLiteral("Suppression impossible"),
                             QStringLiteral("Suppression impossible, cette facture d'acompte fait référence à une facture comptabilisée !"));
        return false;
    }
    return QuestionAvertissement(QStringLiteral("Attention"),
                                 QStringLiteral("Attention la suppression de cette facture d'acompte va entrainer des changements sur "
                                                "les montants d'une facture validée !\r\nEtes vous sûr de vouloir continuer ?"))
        == mrOui;
}

} // namespace

// --- deletion from the invoice list ------------------------------------------------------------

bool TFacture::SupprimerDepuisListe(bool modeAdmin)
{
    // Quotes follow their own deletion path, with a selection of one.
    if (Data.TypeFacture == TypeDevis)
        return SupprimerDevis({this});
    const bool avoir = Data.TypeFacture == TypeAvoir || Data.TypeFacture == TypeAvoirAcompte;
    const QString impossible = QStringLiteral("Suppression impossible");

    // A validated document that does not carry the last number is refused. A credit note goes on
    // only in admin mode. An invoice is refused in every case, after offering a credit note
    // instead.
    if (Data.Etat != EtatBrouillon && Data.Numero != DernierNumero(Data.TypeFacture)) {
        if (avoir) {
            if (!modeAdmin) {
                MessageInformation(impossible, QStringLiteral("Cet avoir n'est pas le dernier, il n'est donc pas supprimable."));
                return false;
            }
        } else {
            if (Question(QStringLiteral("Facture d'avoir"), QStringLiteral("Cette facture n'est pas la dernière à avoir été créée. "
                                                                           "Voulez-vous annuler cette facture par un avoir  ?"))
                == mrOui)
                CreerFactureAvoir();
            return false;
        }
    }
    // The numbering was already handled above, so Supprimable runs without it.
    if (!Supprimable(true, false))
        return false;
    // The first occurrence of a recurring series (ModePeriode > 0, occurrence 0) goes only in
    // admin mode.
    if (Data.ModePeriode > 0 && Data.NumeroOccurrence == 0 && !modeAdmin) {
        MessageAvertissement(impossible, QStringLiteral("Cette facture est la facture d'origine d'une série d'occurrence !\r\r"
                                                        "Veuillez terminer la série avant la suppression."));
        return false;
    }
    if (Data.VerrouCompta) {
        // An exported credit note is always refused. An exported invoice is offered a credit note,
        // and only admin mode goes on to delete it.
        if (Data.TypeFacture != TypeFactureNormale && Data.TypeFacture != TypeFactureAcompte) {
            MessageAvertissement(impossible, QStringLiteral("Cet avoir est comptabilisé, il ne peut etre supprimé !"));
            return false;
        }
        if (Question(impossible, QStringLiteral("Impossible de supprimer cette facture, elle a été envoyée en compta.\r\r "
                                                "Souhaitez-vous faire un avoir pour cette facture ?."))
            == mrOui)
            CreerFactureAvoir();
        if (!modeAdmin)
            return false;
    }
    // Any credit note naming this document blocks its deletion, admin mode included.
    if (Data.Id > 0
        && DataMod()
                .ValeurUnique(ClauseSQL(QStringLiteral("Select count(*) from Facture where TypeFacture in (8, 16) and REF_FactureOrigine = ?"),
                                        {Data.Id}))
                .toInt()
            > 0) {
        MessageAvertissement(impossible, QStringLiteral("Suppression impossible, il y a un avoir sur cette facture !"));
        return false;
    }

    if (!LignesFactureCharges)
        RecupererLignesFacture();
    if (!EcheancesCharges)
        RecupererEcheances();
    // A deposit invoice whose deposit belongs to a validated invoice changes that invoice.
    std::unique_ptr<TFacture> factureLiee;
    // Only the first validated normal invoice found through a due instalment is treated as linked.
    if (Data.TypeFacture == TypeFactureAcompte) {
        for (const auto &e : EcheancesNormales) {
            if (e->Data.REF_Facture == 0)
                continue;
            auto f = RecupererFacture(e->Data.REF_Facture);
            if (f && f->Data.TypeFacture == TypeFactureNormale && f->Data.Etat != EtatBrouillon) {
                factureLiee = std::move(f);
                break;
            }
        }
        if (factureLiee && !confirmerSuppressionAcompte(*factureLiee))
            return false;
    }
    if (Question(QStringLiteral("Suppression"), QStringLiteral("Etes-vous sûr de vouloir supprimer la ligne sélectionnée ?")) != mrOui)
        return false;

    UniteCycle unite;
    // The credited document gets back what this credit note settled.
    if (avoir && Data.REF_FactureOrigine != 0) {
        if (auto origine = RecupererFacture(Data.REF_FactureOrigine)) {
            origine->RecupererLignesFacture();
            origine->RecupererEcheances();
            for (auto &e : origine->EcheancesNormales) {
                const int numero = e->Data.ReglementMultiple;
                if (numero == 0)
                    continue;
                const bool commun = std::any_of(EcheancesNormales.begin(), EcheancesNormales.end(),
                                                [&](const auto &a) { return a->Data.ReglementMultiple == numero; });
                if (!commun)
                    continue;
                e->Data.ReglementMultiple = 0;
                e->Data.EcheanceReglee = false;
                e->Data.DateReglement = TDateTime();
            }
            if (origine->Data.Etat == EtatAnnule)
                origine->Data.Etat = EtatRegle;
            // The origin's totals are recomputed after the instalments change, before it is saved.
            origine->CalculerTotal(true);
            if (!origine->Sauvegarder())
                return false;
            editeurDocuments().MAJFacture(*origine, false);
        }
    }
    std::unique_ptr<TFacture> factureAvant;
    if (factureLiee) {
        factureLiee->RecupererLignesFacture();
        factureLiee->RecupererEcheances();
        factureLiee->CalculerTotal(true);
        // The snapshot of the linked invoice is taken before its deposits go, for the journal
        // entry written after the deletion.
        factureAvant = factureLiee->Clone(true);
        std::vector<qint64> retires;
        for (auto &e : EcheancesNormales) {
            if (e->Data.REF_Facture != factureLiee->Data.Id)
                continue;
            journaliserEcheance(QStringLiteral("ECHEANCE - Facture.Supprimer"), *e);
            try {
                // An SQL error returns false, and the unit rolls back.
                e->Supprimer();
            } catch (const ErreurSQL &) {
                return false;
            }
            retires.push_back(e->Data.Id);
            editeurDocuments().RetirerEcheance(e->Data.Id);
            // Each deposit removed from the linked invoice also lowers the deposit that invoice
            // asks.
            factureLiee->RetirerAcompte(e->Data.Id);
        }
        // The deleted instalments are dropped from this document's list by Id.
        std::erase_if(EcheancesNormales, [&](const auto &e) { return std::find(retires.begin(), retires.end(), e->Data.Id) != retires.end(); });
        factureLiee->CalculerTotal(true);
        if (!factureLiee->Sauvegarder())
            return false;
        editeurDocuments().MAJFacture(*factureLiee, false);
    }
    // The Id is kept before the deletion, so the list can drop the row after the commit.
    const qint64 id = Data.Id;
    if (!AddJournalEvenementSuppression(*this) || !Supprimer(true))
        return false;
    // The linked invoice's change is journaled and its PDF is remade only after this document is
    // deleted.
    if (factureLiee && !factureLiee->NoterModificationApresCoup(*factureAvant))
        return false;
    if (!unite.Valider())
        return false;
    // The row leaves the list only once the commit has succeeded.
    editeurDocuments().RetirerFacture(id);
    return true;
}

bool TFacture::SupprimerApresDereglement(const TFacture &porteur)
{
    // `porteur` is the document the deposit was asked on, used only for the warning below.
    const QString impossible = QStringLiteral("Suppression impossible");
    // A credit note names it: deleting it would orphan the credit note and give its
    // number to the next invoice.
    if (const ArrayFacture avoirs = avoirsSur(*this); !avoirs.empty()) {
        MessageErreurApp(majuscule(nommerAvoirs(avoirs)) + (avoirs.size() == 1 ? QStringLiteral(" porte") : QStringLiteral(" portent"))
                         + QStringLiteral(" sur la facture d'acompte ") + Data.Numero
                         + QStringLiteral(" : elle ne peut pas être supprimée, l'acompte reste réglé."));
        return false;
    }
    // An exported deposit invoice stays, with its deposit still settled.
    if (Data.VerrouCompta) {
        MessageAvertissement(impossible, QStringLiteral("Impossible de supprimer la facture d'acompte ") + Data.Numero
                                             + QStringLiteral(", elle a été envoyée en compta : l'acompte reste réglé."));
        return false;
    }
    // The same warning as its deletion from the invoice list.
    if (porteur.Data.TypeFacture == TypeFactureNormale && porteur.Data.Etat != EtatBrouillon && !confirmerSuppressionAcompte(porteur))
        return false;
    // The deletion is journaled first, and Supprimer runs only if that succeeds.
    return AddJournalEvenementSuppression(*this) && Supprimer(false);
}
