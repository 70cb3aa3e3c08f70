/*
 * Stores and loads documents (quotes, invoices, deposit invoices, credit notes) with their lines
 * and instalments, and gives the catalogue queries over them. Lines and instalments are loaded on
 * demand and flagged by LignesFactureCharges and EcheancesCharges. Lines are first moved to
 * LignesFactureASupprimer and instalments to EcheancesASupprimer; the next save or group save
 * deletes them. Sauvegarder writes the row, the lines, these deletions and the instalments in one
 * transaction. On failure it cancels that transaction and puts back the identifiers given
 * meanwhile. The category library keeps its headings and lines under REF_Facture 0, read and
 * written by RecupererGroupe and SauvegarderGroupe.
 */
#include "documents/Facture.h"

#include "common/Horloge.h"
#include "common/Journal.h"
#include "common/Messages.h"
#include "company/Article.h"
#include "company/Client.h"
#include "company/ListesReference.h"
#include "company/Numerotation.h"
#include "storage/Transaction.h"

#include <QSqlQuery>

using L = RDataLigneFacture;
using F = RDataFacture;

// --- lines -------------------------------------------------------------------

const std::vector<Colonne<L>> &TLigneFacture::Colonnes()
{
    // The field PrixUnitaire is stored in column PrixHT, and Description is written with
    // Encodage::Multiligne.
    static const std::vector<Colonne<L>> c{
        {"Id", &L::Id},
        {"REF_Facture", &L::REF_Facture},
        {"REF_Article", &L::REF_Article},
        {"TypeLigne", &L::TypeLigne},
        {"Ordre", &L::Ordre},
        {"CodeArticle", &L::CodeArticle},
        {"Libelle", &L::Libelle},
        {"Famille", &L::Famille},
        {"Quantite", &L::Quantite},
        {"Remise", &L::Remise},
        {"PrixAchat", &L::PrixAchat},
        {"PrixHT", &L::PrixUnitaire},
        {"TauxTVA", &L::TauxTVA},
        {"REF_TVA", &L::REF_TVA},
        {"Unite", &L::Unite},
        {"Description", &L::Description, Encodage::Multiligne},
        {"REF_Groupe", &L::REF_Groupe},
        {"PrixUnitaireTTC", &L::PrixUnitaireTTC},
        {"ForcerTTC", &L::ForcerTTC},
        {"EcoTaxe", &L::EcoTaxe},
    };
    return c;
}

// Returns null when IndexTVADefaut finds no default rate. Otherwise the line takes the default
// rate's Id and value. A typeLigne of -1 keeps the type a new line starts with.
std::unique_ptr<TLigneFacture> TLigneFacture::Creer(int typeLigne)
{
    const int index = IndexTVADefaut();
    if (index < 0)
        return nullptr;
    auto l = std::make_unique<TLigneFacture>();
    if (typeLigne != -1)
        l->Data.TypeLigne = typeLigne;
    const TTVA &tva = *ListeTVA()[static_cast<size_t>(index)];
    l->Data.REF_TVA = tva.Data.Id;
    l->Data.TauxTVA = tva.Data.Taux;
    return l;
}

// Modifie is cleared, so the copy counts as unchanged until edited.
std::unique_ptr<TLigneFacture> TLigneFacture::Clone() const
{
    auto c = TEnregistrement::Clone();
    c->Data.Modifie = false;
    return c;
}

// A quantity of 0 becomes 1 and a negative discount becomes 0; other values are kept. If TVAParId
// does not know the article's rate, REF_TVA takes the article's Id but TauxTVA keeps its previous
// value. Amounts are recomputed last so they use the copied prices.
void TLigneFacture::ChargerArticle(const TArticle &a)
{
    if (Data.Quantite == 0)
        Data.Quantite = 1;
    if (Data.Remise < 0)
        Data.Remise = 0;
    Data.TypeLigne = LigneArticle;
    Data.REF_Article = a.Data.Id;
    Data.CodeArticle = a.Data.CodeArticle;
    Data.Famille = a.Data.Famille;
    Data.Libelle = a.Data.Libelle;
    Data.PrixAchat = a.Data.PrixAchat;
    Data.PrixUnitaire = a.Data.PrixHT;
    Data.REF_TVA = a.Data.REF_TVA;
    Data.PrixUnitaireTTC = a.Data.PrixTTC;
    Data.EcoTaxe = a.Data.EcoTaxe;
    Data.ForcerTTC = a.Data.ForcerTTC;
    Data.Unite = a.Data.Unite;
    Data.Description = a.Data.Description;
    if (const TTVA *tva = TVAParId(a.Data.REF_TVA))
        Data.TauxTVA = tva->Data.Taux;
    CalculerMontants();
}

void TLigneFacture::LireLigne(const LigneSQL &ligne)
{
    // The amounts are recomputed from the fields just read.
    LireColonnes(Data, Colonnes(), ligne);
    CalculerMontants();
}

// A fresh line of quantity 1 with no text, price or article counts as empty. Quantity 2 or more,
// any text, a price, an article or a type other than 0 or 1 makes the line real. Sauvegarder moves
// empty lines to the pending deletions.
bool TLigneFacture::isNull() const
{
    return Data.Libelle.isEmpty() && Data.CodeArticle.isEmpty() && Data.Description.isEmpty() && Data.Quantite < 2
        && Data.PrixUnitaire.isZero() && Data.REF_Article == 0 && (Data.TypeLigne == 0 || Data.TypeLigne == 1);
}

// Every line that refers to the article is returned, whether it belongs to a document or to the
// category library.
ArrayLigneFacture RecupererLignesFacture(qint64 idArticle)
{
    return TLigneFacture::Charger(ClauseSQL(QStringLiteral("Select * from LIGNE_FACTURE WHERE ( REF_Article = ? );"), {idArticle}));
}

// --- documents ---------------------------------------------------------------

const std::vector<Colonne<F>> &TFacture::Colonnes()
{
    // The field NumeroOccurrence is column NumeroOccurence. The list of deleted occurrences
    // travels as the string OccurrenceSupprimeChaine, joined in RecupererData and split in
    // LireLigne.
    static const std::vector<Colonne<F>> c{
        {"Id", &F::Id},
        {"Numero", &F::Numero},
        {"TypeFacture", &F::TypeFacture},
        {"Etat", &F::Etat},
        {"VerrouCompta", &F::VerrouCompta},
        {"REF_Entreprise", &F::REF_Entreprise},
        {"REF_Client", &F::REF_Client},
        {"REF_ModeReglement", &F::REF_ModeReglement},
        {"REF_Devis", &F::REF_Devis},
        {"REF_FactureOrigine", &F::REF_FactureOrigine},
        {"Civilite", &F::Civilite},
        {"Nom", &F::Nom},
        {"Adresse1", &F::Adresse1},
        {"Adresse2", &F::Adresse2},
        {"CodePostal", &F::CodePostal},
        {"Ville", &F::Ville},
        {"Pays", &F::Pays},
        {"NumeroTVA", &F::NumeroTVA},
        {"DateEmission", &F::DateEmission},
        {"DateValidite", &F::DateValidite},
        {"Reference", &F::Reference},
        {"AcompteCoche", &F::AcompteCoche},
        {"AcompteMode", &F::AcompteMode},
        {"AcompteMontant", &F::AcompteMontant},
        {"RemiseMode", &F::RemiseMode},
        {"RemiseMontant", &F::RemiseMontant},
        {"FraisPort", &F::FraisPort},
        {"FraisPortTVA", &F::FraisPortTVA},
        {"REF_TVA_FraisPortTVA", &F::REF_TVA_FraisPortTVA},
        {"TotalBrut", &F::TotalBrut},
        {"TotalHT", &F::TotalHT},
        {"TotalTVA", &F::TotalTVA},
        {"ResteAPayer", &F::ResteAPayer},
        {"RemiseArticle", &F::RemiseArticle},
        {"CodeClient", &F::CodeClient},
        {"REF_Modele", &F::REF_Modele},
        {"ModePeriode", &F::ModePeriode},
        {"DebutPeriode", &F::DebutPeriode},
        {"FinPeriode", &F::FinPeriode},
        {"FinPeriodicite", &F::FinPeriodicite},
        {"NumeroOccurence", &F::NumeroOccurrence},
        {"OccurenceSupprime", &F::OccurrenceSupprimeChaine},
    };
    return c;
}

// A set client filter on a connected module makes the new document take that client's fields,
// including its payment mode, with Civilite and Pays then cleared. Otherwise the payment mode is
// the default one, if a default exists. The shipping rate takes the first rate flagged Defaut;
// with none flagged, the shipping fields keep their defaults.
TFacture::TFacture()
{
    TDataMod &dm = DataMod();
    std::unique_ptr<TClient> filtre = dm.IdFiltreClient != 0 && dm.EstConnecte() ? RecupererClient(dm.IdFiltreClient) : nullptr;
    if (filtre) {
        AffecterClient(*filtre);
        Data.Civilite.clear();
        Data.Pays.clear();
    } else {
        const int mode = IndexModeReglementDefaut();
        if (mode >= 0)
            Data.REF_ModeReglement = static_cast<int>(ListeModeReglement()[static_cast<size_t>(mode)]->Data.Id);
    }
    for (const auto &t : ListeTVA()) {
        if (t->Data.Defaut) {
            Data.FraisPortTVA = t->Data.Taux;
            Data.REF_TVA_FraisPortTVA = t->Data.Id;
            break;
        }
    }
}

TFacture::~TFacture() = default;

arrayAssoc TFacture::RecupererData() const
{
    // The string of deleted occurrences is built on a copy, so Data itself is left as it is.
    RDataFacture d = Data;
    d.OccurrenceSupprimeChaine = JoindreEntiers(d.OccurrenceSupprime);
    return AssocsColonnes(d, Colonnes(), d.Id);
}

void TFacture::LireLigne(const LigneSQL &ligne)
{
    LireColonnes(Data, Colonnes(), ligne);
    Data.OccurrenceSupprime = DecouperEntiers(Data.OccurrenceSupprimeChaine, -1);
    CalculerTotal(false);
}

// Only the document rows are read; lines and instalments come later from RecupererLignesFacture
// and RecupererEcheances. Each row is read into a freshly constructed document, so the
// constructor's client and rate lookups run once per row before LireLigne overwrites Data.
ArrayFacture ChargerFactures(const ClauseSQL &requete)
{
    ArrayFacture liste;
    QSqlQuery q = DataMod().OuvrirRequete(requete);
    ColonnesRequete colonnes(q.record());
    while (q.next()) {
        auto f = std::make_unique<TFacture>();
        f->LireLigne(LigneSQL(q, colonnes));
        liste.push_back(std::move(f));
    }
    return liste;
}

namespace {

std::unique_ptr<TFacture> premiere(ArrayFacture liste)
{
    // The first document, or null for an empty list; any others are dropped.
    return liste.empty() ? nullptr : std::move(liste.front());
}

// A failed statement of a save is logged and the save goes on.
bool executerOuJournaliser(const ClauseSQL &requete, const QString &cle)
{
    try {
        DataMod().OuvrirRequete(requete);
        return true;
    } catch (const ErreurSQL &e) {
        // The log entry under cle holds the statement in clear, a line break and the database's
        // message.
        JournalErreur(cle, requete.enClair() + QStringLiteral("\r\n") + e.message());
        return false;
    }
}

} // namespace

std::unique_ptr<TFacture> RecupererFacture(qint64 idFacture)
{
    return premiere(ChargerFactures(ClauseSQL(QStringLiteral("Select * from Facture where Id = ?"), {idFacture})));
}

std::unique_ptr<TFacture> RecupererFacture(const QString &numero)
{
    return premiere(ChargerFactures(ClauseSQL(QStringLiteral("Select * from Facture where Numero = ?"), {SQLTexte(numero)})));
}

std::unique_ptr<TFacture> RecupererFacture(const QString &numero, int typeFacture, bool validee)
{
    // A typeFacture of -1 skips the type filter, and validee keeps only states above 1. When
    // several rows match, the first is returned.
    Conditions c;
    AjouterCondition(c, ClauseSQL(QStringLiteral("Numero = ?"), {SQLTexte(numero)}));
    if (typeFacture != -1)
        AjouterCondition(c, ClauseSQL(TDataMod::RecupererFiltreFactureType(typeFacture)));
    if (validee)
        AjouterCondition(c, ClauseSQL("Etat > 1"));
    return premiere(ChargerFactures(ClauseSQL("Select * from Facture") + ConstruireWhere(c)));
}

// Data is copied whole, Id included, and the lines and instalments are cloned; REF_Devis is
// cleared on the copy and on its initial instalments. Without complet, the period fields,
// occurrence number, deleted occurrences and origin take the values of a newly constructed
// document. Pending deletions, deposit invoices and the origin document are not copied.
std::unique_ptr<TFacture> TFacture::Clone(bool complet) const
{
    auto c = std::make_unique<TFacture>();
    // avant is a newly constructed document's data, the source of the fields restored when complet
    // is false.
    const RDataFacture avant = c->Data;
    c->Data = Data;
    c->Data.REF_Devis = 0;
    if (!complet) {
        c->Data.ModePeriode = avant.ModePeriode;
        c->Data.DebutPeriode = avant.DebutPeriode;
        c->Data.FinPeriode = avant.FinPeriode;
        c->Data.FinPeriodicite = avant.FinPeriodicite;
        c->Data.NumeroOccurrence = avant.NumeroOccurrence;
        c->Data.OccurrenceSupprime = avant.OccurrenceSupprime;
        c->Data.REF_FactureOrigine = avant.REF_FactureOrigine;
    }
    c->LignesFactureCharges = LignesFactureCharges;
    c->EcheancesCharges = EcheancesCharges;
    for (const auto &l : LignesFacture)
        c->LignesFacture.push_back(l->Clone());
    for (const auto &e : EcheancesInitiales) {
        auto copie = e->Clone();
        copie->Data.REF_Devis = 0;
        c->EcheancesInitiales.push_back(std::move(copie));
    }
    for (const auto &e : EcheancesNormales)
        c->EcheancesNormales.push_back(e->Clone());
    for (const auto &e : EcheancesAcomptes)
        c->EcheancesAcomptes.push_back(e->Clone());
    if (EcheanceErreur)
        c->EcheanceErreur = EcheanceErreur->Clone();
    return c;
}

// Data and both load flags are copied. The lines, instalments, pending deletions, deposit invoices
// and origin are moved, so this document owns them afterwards.
void TFacture::Prendre(TFacture &source)
{
    Data = source.Data;
    LignesFactureCharges = source.LignesFactureCharges;
    LignesFacture = std::move(source.LignesFacture);
    LignesFactureASupprimer = std::move(source.LignesFactureASupprimer);
    EcheancesCharges = source.EcheancesCharges;
    EcheancesAcomptes = std::move(source.EcheancesAcomptes);
    EcheancesInitiales = std::move(source.EcheancesInitiales);
    EcheancesNormales = std::move(source.EcheancesNormales);
    EcheanceErreur = std::move(source.EcheanceErreur);
    EcheancesASupprimer = std::move(source.EcheancesASupprimer);
    FactureAcomptes = std::move(source.FactureAcomptes);
    FactureOrigine = std::move(source.FactureOrigine);
}

void TFacture::RecupererLignesFacture()
{
    // The flag is set before the early return, so a document that is not stored counts as loaded
    // with no lines.
    LignesFactureCharges = true;
    // A document not stored yet has no rows: REF_Facture 0 would be the category library.
    if (Data.Id == -1 || Data.Id == 0)
        return;
    LignesFacture = TLigneFacture::Charger(
        ClauseSQL(QStringLiteral("Select * from LIGNE_FACTURE WHERE ( REF_Facture = ? ) order by Ordre"), {Data.Id}));
}

void TFacture::RecupererEcheances()
{
    EcheancesCharges = true;
    // A document not stored yet has no rows: a link of 0 would match every instalment
    // that does not belong to a document of that kind.
    if (Data.Id == -1 || Data.Id == 0)
        return;
    // The link column depends on the type: REF_Devis for quotes, REF_FactureAcompte for deposit
    // invoices and REF_Facture for every other type.
    const QString colonne = Data.TypeFacture == TypeDevis ? QStringLiteral("REF_Devis")
        : Data.TypeFacture == TypeFactureAcompte          ? QStringLiteral("REF_FactureAcompte")
                                                           : QStringLiteral("REF_Facture");
    // The lists are emptied first, so a second call reloads rather than duplicates.
    // FactureAcomptes is rebuilt from the linked deposit invoices.
    EcheancesAcomptes.clear();
    EcheancesInitiales.clear();
    EcheancesNormales.clear();
    EcheanceErreur.reset();
    FactureAcomptes.clear();
    for (auto &e : ChargerEcheances(ClauseSQL(QStringLiteral("Select * from ECHEANCE WHERE ( ") + colonne + QStringLiteral(" = ? )"),
                                              {Data.Id}))) {
        switch (e->Data.TypeEcheance) {
        case EcheanceAcompteDevis:
        case EcheanceAcompte:
            // For a deposit invoice, its deposit instalments are its normal ones. Any other
            // document keeps them as deposits and loads each linked deposit invoice that can be
            // read.
            if (Data.TypeFacture == TypeFactureAcompte) {
                EcheancesNormales.push_back(std::move(e));
            } else {
                if (e->Data.REF_FactureAcompte != 0)
                    if (auto acompte = RecupererFacture(e->Data.REF_FactureAcompte))
                        FactureAcomptes.push_back(std::move(acompte));
                EcheancesAcomptes.push_back(std::move(e));
            }
            break;
        case EcheanceInitiale:
            EcheancesInitiales.push_back(std::move(e));
            break;
        case EcheanceNormale:
            EcheancesNormales.push_back(std::move(e));
            break;
        case EcheanceEcart:
        case EcheanceLitige:
            // Only one gap or dispute instalment is kept; a later one replaces an earlier one.
            EcheanceErreur = std::move(e);
            break;
        case 32:
            // An instalment of this type only raises the warning and is not kept; neither is any
            // type missing from the switch.
            MessageAvertissementApp(QStringLiteral("Bug Type echeance"));
            break;
        default:
            break;
        }
    }
}

bool TFacture::Sauvegarder()
{
    // Totals are recomputed before anything is written, and Verifier runs for every type except
    // deposit invoices.
    CalculerTotal(false);
    if (Data.TypeFacture != TypeFactureAcompte)
        Verifier();

    // The whole save is one unit: a statement that fails leaves the stored document
    // as it was, and the identifiers given meanwhile are taken back.
    TDataMod &dm = DataMod();
    TransactionSQL transaction(dm);
    bool ok = true;
    const auto noter = [&](bool reussi) { ok = ok && reussi; };
    // The identifiers of the document, its lines and its instalments are noted here. The inserts
    // below give new ones, and reprendreIds puts these back if the transaction is cancelled.
    const qint64 idAvant = Data.Id;
    std::vector<std::pair<TLigneFacture *, qint64>> idsLignes;
    for (auto &l : LignesFacture)
        idsLignes.emplace_back(l.get(), l->Data.Id);
    std::vector<std::pair<TEcheance *, qint64>> idsEcheances;
    for (ArrayEcheance *liste : {&EcheancesInitiales, &EcheancesNormales, &EcheancesAcomptes})
        for (auto &e : *liste)
            idsEcheances.emplace_back(e.get(), e->Data.Id);
    if (EcheanceErreur)
        idsEcheances.emplace_back(EcheanceErreur.get(), EcheanceErreur->Data.Id);

    const QString cle = QStringLiteral("SQL Facture");
    // An Id of 0 means the row is not stored and is inserted. Any other value updates the row of
    // that Id.
    if (Data.Id != 0) {
        noter(executerOuJournaliser(RequeteUpdate(QStringLiteral("Facture"), RecupererData(),
                                                  ClauseSQL(QStringLiteral("Id = ") + QString::number(Data.Id))),
                                    cle));
    } else if (executerOuJournaliser(RequeteInsert(QStringLiteral("Facture"), RecupererData()), cle)) {
        Data.Id = dm.DernierIdInsere();
        // The model of a recurring series is its own origin.
        if (Data.ModePeriode != 0 && Data.NumeroOccurrence == 0 && Data.REF_FactureOrigine == 0) {
            // The origin needs a second UPDATE because the Id is known only after the insert.
            Data.REF_FactureOrigine = Data.Id;
            noter(executerOuJournaliser(RequeteUpdate(QStringLiteral("Facture"), RecupererData(),
                                                      ClauseSQL(QStringLiteral("Id = ") + QString::number(Data.Id))),
                                        cle));
        }
    } else {
        noter(false);
    }

    if (ok) {
        // The loop runs backwards so that removing an empty line does not skip the one after it.
        for (int i = static_cast<int>(LignesFacture.size()) - 1; i >= 0; --i)
            if (LignesFacture[static_cast<size_t>(i)]->isNull())
                LigneFactureASupprimer(LignesFacture[static_cast<size_t>(i)].get());
        // Each line is tied to the document's Id, and Ordre is its position, so three lines get 0,
        // 1 and 2. The loop stops at the first failed line.
        for (size_t i = 0; i < LignesFacture.size() && ok; ++i) {
            auto &l = LignesFacture[i];
            l->Data.REF_Facture = Data.Id;
            l->Data.Ordre = static_cast<int>(i);
            noter(l->Sauvegarder());
        }
        // Only lines with a positive Id have a row. A line removed before it was ever saved needs
        // no statement.
        for (auto &l : LignesFactureASupprimer)
            if (ok && l->Data.Id > 0)
                noter(executerOuJournaliser(ClauseSQL(QStringLiteral("delete from LIGNE_FACTURE where Id = ") + QString::number(l->Data.Id)),
                                            QStringLiteral("SQL LigneFacture")));

        // Only the initial instalments are initialised with true. After a failure the lambda does
        // nothing, so no further instalment is written.
        const auto initialiser = [&](TEcheance &e, bool modeReglement) {
            if (!ok)
                return;
            InitialiserEcheance(e, modeReglement);
            noter(e.Sauvegarder());
        };
        for (auto &e : EcheancesInitiales)
            initialiser(*e, true);
        for (auto &e : EcheancesNormales)
            initialiser(*e, false);
        for (auto &e : EcheancesAcomptes)
            initialiser(*e, false);
        if (EcheanceErreur)
            initialiser(*EcheanceErreur, false);
        // Instalments never stored (Id 0 or less) are skipped, and a SQL error from Supprimer
        // marks the save as failed.
        for (auto &e : EcheancesASupprimer) {
            if (!ok || e->Data.Id <= 0)
                continue;
            try {
                e->Supprimer();
            } catch (const ErreurSQL &) {
                noter(false);
            }
        }
    }

    const auto reprendreIds = [&] {
        Data.Id = idAvant;
        for (auto &[ligne, id] : idsLignes)
            ligne->Data.Id = id;
        for (auto &[echeance, id] : idsEcheances)
            echeance->Data.Id = id;
    };
    if (ok) {
        // Draft invoices and draft deposit invoices note their number under TypeBrouillon; every
        // other document uses its own type. Numbering is noted only after every statement
        // succeeded.
        const bool brouillon = Brouillon() && (Data.TypeFacture == TypeFactureNormale || Data.TypeFacture == TypeFactureAcompte);
        MemoriserNumero(brouillon ? TypeBrouillon : Data.TypeFacture, Data.Numero, false);
        ok = transaction.Valider();
    }
    // The pending deletions are kept on failure, so a later save tries them again.
    if (!ok) {
        transaction.Annuler();
        reprendreIds();
        MessageErreurApp(QStringLiteral("Le document n'a pas pu être enregistré ; le dossier est resté tel qu'il était.\r\n"
                                        "Le détail de l'erreur est écrit dans le fichier Debug.txt."));
        return false;
    }
    // The pending lists are emptied only after a successful commit.
    LignesFactureASupprimer.clear();
    EcheancesASupprimer.clear();
    return true;
}

bool TFacture::Supprimer(bool avecEcheances)
{
    // An Id of -1 refuses the deletion. Lines and instalments are loaded first, because
    // supprimerEcheances works on the lists in memory.
    if (Data.Id == -1)
        return false;
    if (!LignesFactureCharges)
        RecupererLignesFacture();
    if (!EcheancesCharges)
        RecupererEcheances();
    // One unit: a failure half-way leaves the document, its lines and instalments in place.
    TDataMod &dm = DataMod();
    TransactionSQL transaction(dm);
    try {
        // Lines go first, then the document's row. Instalments are handled only when avecEcheances
        // is set.
        dm.ExecuterRequete(ClauseSQL(QStringLiteral("delete from LIGNE_FACTURE where REF_Facture = ?"), {Data.Id}));
        dm.ExecuterRequete(ClauseSQL(QStringLiteral("Delete from Facture where Id = ?"), {Data.Id}));
        if (avecEcheances)
            supprimerEcheances();
        // A failed commit is turned into an ErreurSQL, so it takes the same cancel, log and
        // message path.
        if (!transaction.Valider())
            throw ErreurSQL(QStringLiteral("RELEASE"), QString(), QString());
    } catch (const ErreurSQL &e) {
        transaction.Annuler();
        JournalErreur(QStringLiteral("SQL Facture"), e.message());
        MessageErreurApp(QStringLiteral("Le document n'a pas pu être supprimé ; le dossier est resté tel qu'il était.\r\n"
                                        "Le détail de l'erreur est écrit dans le fichier Debug.txt."));
        return false;
    }
    // The counter goes back only when this document holds the last number given for its type. Any
    // other number leaves the counter as it is.
    if (!Data.Numero.isEmpty() && Data.Numero == DernierNumero(Data.TypeFacture))
        DecrementerNumero(Data.TypeFacture);
    return true;
}

void TFacture::supprimerEcheances()
{
    // Before each deletion, the instalment's debug log is written under this key.
    const QString cle = QStringLiteral("ECHEANCE - Facture.Supprimer");
    const auto supprimer = [&](TEcheance &e) {
        JournalErreur(cle, e.getDebugLog());
        e.Supprimer();
    };
    // A failed save is thrown as ErreurSQL, so Supprimer cancels the whole transaction.
    const auto sauver = [](TEcheance &e) {
        if (!e.Sauvegarder())
            throw ErreurSQL(QStringLiteral("update ECHEANCE"), QString(), QString());
    };
    for (auto &e : EcheancesInitiales)
        supprimer(*e);
    // A deposit invoice's normal instalments are the deposits it was made from: handled below.
    if (Data.TypeFacture != TypeFactureAcompte)
        for (auto &e : EcheancesNormales)
            supprimer(*e);
    if (EcheanceErreur)
        supprimer(*EcheanceErreur);
    // A deposit shared by a quote and an invoice loses only its link to this document and is
    // saved. For example, deleting a quote whose deposit has a REF_Facture only clears REF_Devis.
    // A deposit linked to this document alone is deleted.
    for (auto &e : EcheancesAcomptes) {
        switch (Data.TypeFacture) {
        case TypeDevis:
            if (e->Data.REF_Facture != 0) {
                e->Data.REF_Devis = 0;
                sauver(*e);
            } else {
                supprimer(*e);
            }
            break;
        case TypeFactureNormale:
            if (e->Data.REF_Devis != 0) {
                e->Data.REF_Facture = 0;
                sauver(*e);
            } else {
                supprimer(*e);
            }
            break;
        // Deposit instalments of any other type are left untouched.
        default:
            break;
        }
    }
    if (Data.TypeFacture == TypeFactureAcompte) {
        for (auto &e : EcheancesNormales) {
            // A deposit tied to neither a quote nor an invoice is deleted. The others lose their
            // link to this deposit invoice and are unsettled through Regler.
            if (e->Data.REF_Facture == 0 && e->Data.REF_Devis == 0) {
                supprimer(*e);
                continue;
            }
            e->Data.REF_FactureAcompte = 0;
            // A refused unsettling still loses its link to the deleted deposit invoice.
            if (!e->Regler(false, true, false, TDateTime()))
                sauver(*e);
        }
    }
}

void TFacture::addLigneFacture(std::unique_ptr<TLigneFacture> ligne, int index)
{
    // An index of -1 or one equal to the size appends. Any other index below 0 or beyond the size
    // leaves the list unchanged.
    LignesFactureCharges = true;
    if (index == -1) {
        LignesFacture.push_back(std::move(ligne));
        return;
    }
    if (index < 0 || index > static_cast<int>(LignesFacture.size()))
        return;
    LignesFacture.insert(LignesFacture.begin() + index, std::move(ligne));
}

void TFacture::LigneFactureASupprimer(TLigneFacture *ligne)
{
    // A pointer to a line not in this document is ignored. A found line moves to the pending
    // deletions, which the next save deletes if it is stored.
    const auto it = std::find_if(LignesFacture.begin(), LignesFacture.end(), [&](const auto &l) { return l.get() == ligne; });
    if (it == LignesFacture.end())
        return;
    LignesFactureASupprimer.push_back(std::move(*it));
    LignesFacture.erase(it);
}

void TFacture::MoveLigneFacture(int index, int indexDest)
{
    const int n = static_cast<int>(LignesFacture.size());
    // Out-of-range indexes or equal indexes do nothing. The line is erased and then inserted into
    // the shorter list, so moving 0 to 2 in [a, b, c] gives [b, c, a].
    if (index < 0 || index >= n || indexDest < 0 || indexDest >= n || index == indexDest)
        return;
    auto ligne = std::move(LignesFacture[static_cast<size_t>(index)]);
    LignesFacture.erase(LignesFacture.begin() + index);
    LignesFacture.insert(LignesFacture.begin() + indexDest, std::move(ligne));
}

void TFacture::viderLigneFacture()
{
    // The lines are dropped without joining the pending deletions, so their stored rows are not
    // deleted by the next save.
    LignesFacture.clear();
}

namespace {

std::unique_ptr<TEcheance> retirer(ArrayEcheance &liste, TEcheance *e)
{
    // Ownership is taken out of the list; the result is null when the pointer is not in it.
    const auto it = std::find_if(liste.begin(), liste.end(), [&](const auto &x) { return x.get() == e; });
    if (it == liste.end())
        return nullptr;
    auto retire = std::move(*it);
    liste.erase(it);
    return retire;
}

} // namespace

std::unique_ptr<TEcheance> TFacture::RetirerEcheanceInitiale(TEcheance *e)
{
    return retirer(EcheancesInitiales, e);
}

std::unique_ptr<TEcheance> TFacture::RetirerEcheanceNormale(TEcheance *e)
{
    return retirer(EcheancesNormales, e);
}

void TFacture::ChargerComplet()
{
    // Instalments are loaded first, then lines, and totals are computed last with both in place.
    RecupererEcheances();
    RecupererLignesFacture();
    CalculerTotal(true);
}

void TFacture::EcheanceASupprimer(TEcheance *e)
{
    // A null pointer or an instalment never stored (Id 0) is ignored. Only initial and normal
    // instalments are looked for, in that order.
    if (!e || e->Data.Id == 0)
        return;
    auto retire = RetirerEcheanceInitiale(e);
    if (!retire)
        retire = RetirerEcheanceNormale(e);
    if (retire)
        EcheancesASupprimer.push_back(std::move(retire));
}

void TFacture::ViderAcompte()
{
    // The deposits are dropped from memory only; no row is deleted.
    EcheancesAcomptes.clear();
    FactureAcomptes.clear();
}

void TFacture::AffecterClient(const TClient &client)
{
    Data.REF_Client = client.Data.Id;
    Data.CodeClient = client.Data.CodeClient;
    Data.Civilite = client.Data.Civilite;
    Data.Nom = client.Data.Nom;
    Data.Adresse1 = client.Data.Adresse1;
    Data.Adresse2 = client.Data.Adresse2;
    Data.CodePostal = client.Data.CodePostal;
    Data.Ville = client.Data.Ville;
    Data.Pays = client.Data.Pays;
    Data.NumeroTVA = client.Data.NumeroTVA;
    // The client's payment mode replaces the document's.
    Data.REF_ModeReglement = client.Data.REF_ModeReglement;
}

QString TFacture::recupererLibelle(bool demonstratif, bool pluriel, bool majuscule) const
{
    // Any type other than the three named ones gives "avoir".
    QString mot;
    switch (Data.TypeFacture) {
    case TypeDevis: mot = QStringLiteral("devis"); break;
    case TypeFactureNormale: mot = QStringLiteral("facture"); break;
    case TypeFactureAcompte: mot = QStringLiteral("acompte"); break;
    default: mot = QStringLiteral("avoir"); break;
    }
    // A plural adds "s" except for "devis", and the singular article is "le", "la" or "l'". For
    // example, a deposit invoice singular with a capital gives "L'acompte". A plural without
    // demonstratif leaves the word bare.
    if (demonstratif && pluriel)
        mot = QStringLiteral("les ") + mot + (Data.TypeFacture == TypeDevis ? QString() : QStringLiteral("s"));
    else if (demonstratif)
        mot = (Data.TypeFacture == TypeDevis ? QStringLiteral("le ")
               : Data.TypeFacture == TypeFactureNormale ? QStringLiteral("la ")
                                                        : QStringLiteral("l'"))
            + mot;
    // Only a first letter from a to z is capitalised.
    if (majuscule && !mot.isEmpty() && mot[0] >= QChar('a') && mot[0] <= QChar('z'))
        mot[0] = mot[0].toUpper();
    return mot;
}

bool TFacture::Modifiable() const
{
    // Quotes are modifiable in states 1, 2 and 4, and invoices and credit notes only in state 1.
    // Every other type is never modifiable.
    switch (Data.TypeFacture) {
    case TypeDevis: return Data.Etat == 1 || Data.Etat == 2 || Data.Etat == 4;
    case TypeFactureNormale:
    case TypeAvoir: return Data.Etat == 1;
    default: return false;
    }
}

bool TFacture::EcheancesActives() const
{
    return (Data.TypeFacture == TypeFactureNormale || Data.TypeFacture == TypeAvoir) && Data.Etat != EtatBrouillon;
}

// --- category library --------------------------------------------------------------

void TFacture::RecupererGroupe()
{
    // Headings are the lines of TypeLigne above 5, read in label order. After each heading come
    // the lines that follow it in the second query, which is sorted by group and then position.
    LignesFactureCharges = true;
    LignesFacture.clear();
    ArrayLigneFacture entetes = TLigneFacture::Charger(
        ClauseSQL(QStringLiteral("Select * from LIGNE_FACTURE where REF_Facture = ? and TypeLigne > 5 order by Libelle"), {Data.Id}));
    ArrayLigneFacture lignes = TLigneFacture::Charger(
        ClauseSQL(QStringLiteral("Select * from LIGNE_FACTURE where REF_Facture = ? order by REF_Groupe, Ordre, Libelle"), {Data.Id}));
    for (auto &entete : entetes) {
        const qint64 id = entete->Data.Id;
        LignesFacture.push_back(std::move(entete));
        // A heading missing from the second query adds no lines. Lines before the first heading of
        // that query are never added.
        const auto debut = std::find_if(lignes.begin(), lignes.end(), [&](const auto &l) { return l && l->Data.Id == id; });
        if (debut == lignes.end())
            continue;
        // Entries already moved are null and stop the run, as does the next heading.
        for (auto it = std::next(debut); it != lignes.end() && *it && (*it)->Data.TypeLigne <= 5; ++it)
            LignesFacture.push_back(std::move(*it));
    }
}

bool TFacture::SauvegarderGroupe()
{
    CalculerTotal(false);
    TransactionSQL transaction(DataMod());
    bool ok = true;
    TLigneFacture *entete = nullptr;
    int compteur = 0;
    for (auto &l : LignesFacture) {
        if (l->Data.REF_Facture != 0) {
            l->Data.REF_Facture = 0;
            l->Data.Modifie = true;
        }
        if (l->isCategorie()) {
            entete = l.get();
            compteur = 0;
        }
        ++compteur;
        // A heading saved for the first time gets its identifier before its lines need it.
        if (entete == l.get() && entete->Data.Id == 0)
            ok = entete->Sauvegarder() && ok;
        const qint64 groupe = entete ? entete->Data.Id : 0;
        if (l->Data.REF_Groupe != groupe || l->Data.Ordre != compteur) {
            l->Data.REF_Groupe = groupe;
            l->Data.Ordre = compteur;
            l->Data.Modifie = true;
        }
        // While a heading's Modifie is still set, every line of its group is saved again; the
        // flags are cleared only after the loop.
        if (l->Data.Modifie || (entete && entete->Data.Modifie))
            ok = l->Sauvegarder() && ok;
    }
    // Modifie is cleared on every line even when the transaction is then cancelled.
    for (auto &l : LignesFacture)
        l->Data.Modifie = false;
    for (auto &l : LignesFactureASupprimer)
        if (ok && l->Data.Id > 0)
            ok = executerOuJournaliser(ClauseSQL(QStringLiteral("delete from LIGNE_FACTURE where Id = ?"), {l->Data.Id}),
                                       QStringLiteral("SQL LigneFacture"));
    if (ok)
        ok = transaction.Valider();
    if (!ok) {
        transaction.Annuler();
        MessageErreurApp(QStringLiteral("Les catégories n'ont pas pu être enregistrées ; le dossier est resté tel qu'il était.\r\n"
                                        "Le détail de l'erreur est écrit dans le fichier Debug.txt."));
        return false;
    }
    LignesFactureASupprimer.clear();
    return true;
}

// --- catalogue ------------------------------------------------------------------------

namespace {

Conditions conditionsParType(int typeFacture, int etatFacture)
{
    // A type or state of -1 skips that filter.
    Conditions c;
    if (typeFacture != -1)
        AjouterCondition(c, ClauseSQL(TDataMod::RecupererFiltreFactureType(typeFacture)));
    if (etatFacture != -1)
        AjouterCondition(c, ClauseSQL(TDataMod::RecupererFiltreFactureEtat(etatFacture)));
    return c;
}

void ajouterDates(Conditions &c, TDateTime dateDebut, TDateTime dateFin)
{
    if (dateDebut.days() > 0)
        AjouterCondition(c, ClauseSQL(QStringLiteral("DateEmission >= ?"), {SQLDate(dateDebut)}));
    if (dateFin.days() > 0)
        AjouterCondition(c, ClauseSQL(QStringLiteral("DateEmission <= ?"), {SQLDate(dateFin)}));
}

void ajouterNumeros(Conditions &c, const QString &numDebut, const QString &numFin)
{
    if (!numDebut.isEmpty())
        AjouterCondition(c, ClauseSQL(QStringLiteral("Numero >= ?"), {SQLTexte(numDebut)}));
    if (!numFin.isEmpty())
        AjouterCondition(c, ClauseSQL(QStringLiteral("Numero <= ?"), {SQLTexte(numFin)}));
}

ClauseSQL queueParType(bool seulementNonComptabilise, int limite, const QString &ordre, Conditions &c)
{
    // Any ordre other than "DESC", in any case, sorts ascending. A limite of 0 or less means no
    // limit.
    if (seulementNonComptabilise)
        AjouterCondition(c, ClauseSQL("VerrouCompta= 'false'"));
    const QString sens = ordre.compare(QStringLiteral("DESC"), Qt::CaseInsensitive) == 0 ? QStringLiteral("DESC") : QStringLiteral("ASC");
    ClauseSQL r = ConstruireWhere(c) + ClauseSQL(QStringLiteral(" order by DateEmission ") + sens + QStringLiteral(", Numero ") + sens);
    if (limite > 0)
        r += ClauseSQL(QStringLiteral(" Limit ") + QString::number(limite));
    return r + ClauseSQL(";");
}

int compter(const ClauseSQL &queue)
{
    // The tail carries the order and the limit too. An invalid result counts as 0.
    const QVariant v = DataMod().ValeurUnique(ClauseSQL("Select count(*) from Facture") + queue);
    return v.isValid() ? v.toInt() : 0;
}

ClauseSQL queueParNumeros(int typeFacture, int etatFacture, const QString &numDebut, const QString &numFin,
                          bool seulementNonComptabilise, int limite, const QString &ordre)
{
    Conditions c = conditionsParType(typeFacture, etatFacture);
    AjouterCondition(c, DataMod().ConditionFiltreClient());
    ajouterNumeros(c, numDebut, numFin);
    return queueParType(seulementNonComptabilise, limite, ordre, c);
}

ClauseSQL queueParDates(int typeFacture, int etatFacture, TDateTime dateDebut, TDateTime dateFin, bool seulementNonComptabilise,
                        int limite, const QString &ordre, qint64 idClient)
{
    Conditions c = conditionsParType(typeFacture, etatFacture);
    // An idClient of -1 falls back to the dossier's client filter.
    if (idClient != -1)
        AjouterCondition(c, ClauseSQL(QStringLiteral("REF_Client = ?"), {idClient}));
    else
        AjouterCondition(c, DataMod().ConditionFiltreClient());
    ajouterDates(c, dateDebut, dateFin);
    return queueParType(seulementNonComptabilise, limite, ordre, c);
}

} // namespace

ArrayFacture RecupererFacturesParType(int typeFacture, int etatFacture, TDateTime dateDebut, TDateTime dateFin,
                                      bool seulementNonComptabilise, int limite, const QString &ordre, qint64 idClient)
{
    return ChargerFactures(ClauseSQL("Select * from Facture")
                           + queueParDates(typeFacture, etatFacture, dateDebut, dateFin, seulementNonComptabilise, limite, ordre, idClient));
}

ArrayFacture RecupererFacturesParType(int typeFacture, int etatFacture, const QString &numDebut, const QString &numFin,
                                      bool seulementNonComptabilise, int limite, const QString &ordre)
{
    return ChargerFactures(ClauseSQL("Select * from Facture")
                           + queueParNumeros(typeFacture, etatFacture, numDebut, numFin, seulementNonComptabilise, limite, ordre));
}

int RecupererNbFacturesParType(int typeFacture, int etatFacture, TDateTime dateDebut, TDateTime dateFin,
                               bool seulementNonComptabilise, int limite, const QString &ordre)
{
    // -1 is passed, so the count always uses the dossier's client filter.
    return compter(queueParDates(typeFacture, etatFacture, dateDebut, dateFin, seulementNonComptabilise, limite, ordre, -1));
}

int RecupererNbFacturesParType(int typeFacture, int etatFacture, const QString &numDebut, const QString &numFin,
                               bool seulementNonComptabilise, int limite, const QString &ordre)
{
    return compter(queueParNumeros(typeFacture, etatFacture, numDebut, numFin, seulementNonComptabilise, limite, ordre));
}

ArrayFacture RecupererFacturesRecurrentes()
{
    return ChargerFactures(
        ClauseSQL("Select * from Facture where ModePeriode > 0 and NumeroOccurence = 0 order by DateEmission, Numero ASC;"));
}

ArrayFacture RecupererFacturesOccurrences(qint64 refFactureOrigine)
{
    return ChargerFactures(ClauseSQL(QStringLiteral("Select * from Facture where REF_FactureOrigine = ? order by DateEmission, Numero ASC;"),
                                     {refFactureOrigine}));
}

bool FactureRecurrenteExiste(qint64 refFactureOrigine, int numOccurrence)
{
    return DataMod()
        .ValeurUnique(ClauseSQL(QStringLiteral("Select count(*) from Facture where REF_FactureOrigine = ? and NumeroOccurence = ?;"),
                                {refFactureOrigine, numOccurrence}))
        .toInt()
        > 0;
}

ArrayFacture RecupererFactureClient(qint64 idClient)
{
    return ChargerFactures(ClauseSQL(QStringLiteral("Select * from Facture where REF_Client = ?;"), {idClient}));
}

QList<QStringList> RecupererFactureClientMax(TDateTime dateDebut, TDateTime dateFin)
{
    QList<QStringList> meilleurs;
    // The result holds at most five clients within the dates, ranked by summed excluding-VAT
    // total. Only types 2 and 8 count, plus types 4 and 16 with positive VAT, outside state 1 and
    // client 0. Each row holds the client Id and the two sums as strings.
    QSqlQuery q = DataMod().OuvrirRequete(ClauseSQL(
        QStringLiteral("Select REF_Client,SUM(TotalHT), SUM(TotalTVA) from Facture where DateEmission >= ? and not REF_Client = 0 "
                       "and DateEmission <= ? and ((TypeFacture IN (2,8))  or ((TypeFacture IN(4,16)) and (TotalTVA > 0))) "
                       "AND (not (Etat = 1))  Group By REF_Client Order by SUM(TotalHT) DESC  LIMIT 5;"),
        {SQLDate(dateDebut), SQLDate(dateFin)}));
    while (q.next())
        meilleurs << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
    return meilleurs;
}

TDateTime RecupererDateDerniereFacture()
{
    // This is the issue date of the latest document of type 4 or 2 in a state above 1. With no
    // such document it is today.
    auto f = premiere(ChargerFactures(
        ClauseSQL("Select * from Facture where (TypeFacture = 4 OR TypeFacture = 2) AND Etat > 1 order by DateEmission DESC limit 1;")));
    return f ? f->Data.DateEmission : AujourdhuiTDateTime();
}
