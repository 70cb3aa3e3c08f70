/*
 * Implements the multiple settlement: Ouvrir or OuvrirNumero loads one client's candidate
 * instalments into Lignes with their ticks, any existing difference instalment, and the settlement
 * number, date and mode. Cocher, BasculerEcart and the amount received then change Coche,
 * TotalRegle and Reste. Valider writes everything only once Reste is zero, inside one
 * TransactionSQL. If a row fails, Valider puts the in-memory rows back as they were.
 * MajEcheanceErreur builds the difference instalment from the settlement's own fields.
 */
#include "payments/ReglementMultiple.h"

#include "common/Horloge.h"
#include "common/Journal.h"
#include "common/Messages.h"
#include "common/Nombres.h"
#include "company/Client.h"
#include "company/ListesReference.h"
#include "storage/DataMod.h"
#include "storage/Transaction.h"

bool ReglementMultiple::Ouvrir(qint64 idClient, const TEcheance *depuis)
{
    // Every piece of state from a previous opening is reset first, so a failed Ouvrir leaves
    // nothing behind from the last client.
    Lignes.clear();
    EcheanceErreur.reset();
    EcartReglement = Currency();
    MontantRegle = Currency();
    const auto client = idClient != 0 ? RecupererClient(idClient) : nullptr;
    if (!client)
        return false;
    RefClient = client->Data.Id;
    CodeClient = client->Data.CodeClient;
    NomClient = client->Data.Nom;
    NumReglementMultiple = 0;
    const int mode = IndexModeReglementDefaut();
    // An index below zero means no default mode, so IdModeReglement stays 0 and each instalment
    // keeps its own mode.
    IdModeReglement = mode >= 0 ? ListeModeReglement()[size_t(mode)]->Data.Id : 0;
    if (depuis) {
        NomClient = depuis->Data.ClientNom;
        // A stored settlement date whose day count is below 10 is replaced by today.
        DateReglement = depuis->Data.DateReglement.days() < 10 ? AujourdhuiTDateTime() : depuis->Data.DateReglement;
        NumReglementMultiple = depuis->Data.ReglementMultiple;
    } else {
        DateReglement = AujourdhuiTDateTime();
    }
    Nouveau = NumReglementMultiple == 0;
    // Only a settlement without a number takes a fresh one, so reopening keeps its number.
    if (Nouveau)
        NumReglementMultiple = DataMod().RecupererNouveauNumReglementMultiple();

    // Rows of the difference kind never become lines. Only the one under this number is kept, as
    // EcheanceErreur, and its amount is kept as EcartReglement.
    for (auto &e : RecupererEcheancesClient(RefClient, true)) {
        if (e->Data.TypeEcheance == EcheanceEcart) {
            if (e->Data.ReglementMultiple == NumReglementMultiple) {
                EcartReglement = e->Data.Montant;
                EcheanceErreur = std::move(e);
            }
            continue;
        }
        // Settled instalments of other settlements are left out. Unsettled ones are offered,
        // ticked only when they already carry this number.
        if (e->Data.EcheanceReglee && e->Data.ReglementMultiple != NumReglementMultiple)
            continue;
        Ligne l;
        l.cochee = e->Data.ReglementMultiple == NumReglementMultiple;
        l.echeance = std::move(e);
        Lignes.push_back(std::move(l));
    }
    // A reopened settlement starts balanced: the amount received is what it covered.
    if (!Nouveau)
        MontantRegle = TotalRegle();
    return true;
}

bool ReglementMultiple::OuvrirNumero(int numero)
{
    // Numbers of zero or below are refused without a query.
    if (numero <= 0)
        return false;
    // The lowest-Id instalment under the number, excluding kind 8 rows, serves as `depuis`, so
    // Ouvrir takes the client, date and number from it.
    const auto e = TEcheance::ChargerUn(ClauseSQL(
        QStringLiteral("Select * from ECHEANCE where ReglementMultiple = ? and TypeEcheance <> 8 order by Id"), {SQLEntier(numero)}));
    return e && Ouvrir(e->Data.REF_Client, e.get());
}

void ReglementMultiple::Cocher(int ligne, bool coche)
{
    // Out-of-range rows and rows locked by accounting ignore the tick.
    if (ligne < 0 || ligne >= int(Lignes.size()) || Lignes[size_t(ligne)].echeance->Data.VerrouCompta)
        return;
    Lignes[size_t(ligne)].cochee = coche;
}

Currency ReglementMultiple::Coche() const
{
    Currency t;
    for (const Ligne &l : Lignes)
        if (l.cochee)
            t += l.echeance->Data.Montant;
    return t;
}

void ReglementMultiple::BasculerEcart()
{
    // Works as a toggle. When no difference exists, the new one is minus Reste. For example, with
    // 100 ticked and 120 received, Reste is -20, the difference becomes 20, TotalRegle becomes 120
    // and Reste becomes 0.
    if (!EcartReglement.isZero())
        EcartReglement = Currency();
    else
        EcartReglement = Currency() - Reste();
}

bool ReglementMultiple::BasculerEcartAvecQuestion()
{
    // The question asked depends on whether a difference exists to remove.
    const bool retirer = !EcartReglement.isZero();
    const int r = retirer ? Question(QStringLiteral("Supppression de l'écart de règlement"),
                                     QStringLiteral("Etes-vous sur de supprimer l'écart de règlement ?"))
                          : Question(QStringLiteral("Ecart de règlement"),
                                     QStringLiteral("Etes-vous sur de finaliser le règlement multiple par un écart de règlement ?"));
    if (r != mrOui)
        return false;
    BasculerEcart();
    return true;
}

QString ReglementMultiple::LibelleEcart() const
{
    return EcartReglement.isZero() ? QString() : QStringLiteral("Ecart de règlement de ") + MontantDeviseDecimales(EcartReglement);
}

void ReglementMultiple::MajEcheanceErreur(TEcheance &e) const
{
    // The client is fetched again, so the difference row carries its current name, email, phone
    // and bank.
    const auto client = RecupererClient(RefClient);
    if (IdModeReglement != 0)
        e.Data.REF_ModeReglement = IdModeReglement;
    e.Data.REF_Client = RefClient;
    if (client) {
        e.Data.ClientNom = client->Data.Nom;
        e.Data.ClientEmail = client->Data.Email;
        e.Data.ClientTelephone = client->Data.Telephone;
        e.Data.Banque = client->Data.NomBanque;
    }
    e.Data.TypeEcheance = EcheanceEcart;
    e.Data.Montant = EcartReglement;
    e.Data.ReglementMultiple = NumReglementMultiple;
    // The difference row has no invoice or quote. It is numbered "RM" plus the settlement number,
    // and it is dated and settled on the settlement day only.
    e.Data.NumeroFacture = QStringLiteral("RM") + QString::number(NumReglementMultiple);
    e.Data.DateFacture = TDateTime::fromDate(DateReglement.toDate());
    e.Data.DateEcheance = e.Data.DateFacture;
    e.Data.DateReglement = e.Data.DateFacture;
    e.Data.EcheanceReglee = true;
    e.Data.REF_Facture = 0;
    e.Data.REF_Devis = 0;
}

bool ReglementMultiple::Valider()
{
    // Nothing is written while an amount remains to distribute, in either direction.
    if (!Reste().isZero()) {
        MessageAvertissement(TitreApplication(),
                             QStringLiteral("Le règlement multiple ne peut pas être validé, il reste un montant à répartir."));
        return false;
    }
    const auto client = RecupererClient(RefClient);
    if (!client)
        return true;

    // The rows as they were, to put back when the unit is rolled back.
    std::vector<RDataEcheance> avant;
    for (const Ligne &l : Lignes)
        avant.push_back(l.echeance->Data);
    // Restores each row's data from the snapshot, in the same order as Lignes, warns, and returns
    // false. Returning early leaves `transaction` unvalidated.
    const auto refuser = [&](const QString &pourquoi) {
        for (size_t i = 0; i < Lignes.size(); ++i)
            Lignes[i].echeance->Data = avant[i];
        MessageAvertissement(TitreApplication(), QStringLiteral("Le règlement multiple n'a pas été enregistré : ") + pourquoi
                                                     + QStringLiteral("\r\nRien n'a été modifié."));
        return false;
    };

    TransactionSQL transaction(DataMod());
    for (Ligne &l : Lignes) {
        TEcheance &e = *l.echeance;
        // Exported to accounting: neither ticked nor unticked here.
        if (e.Data.VerrouCompta)
            continue;
        // The label used in messages is the invoice number, or the Id when the invoice number is
        // empty.
        const QString piece = e.Data.NumeroFacture.isEmpty() ? QString::number(e.Data.Id) : e.Data.NumeroFacture;
        // Ticked rows take the client's current details and this settlement's number before being
        // settled at DateReglement.
        if (l.cochee) {
            e.Data.REF_Client = client->Data.Id;
            e.Data.ClientNom = client->Data.Nom;
            e.Data.ClientEmail = client->Data.Email;
            e.Data.ClientTelephone = client->Data.Telephone;
            e.Data.Banque = client->Data.NomBanque;
            e.Data.ReglementMultiple = NumReglementMultiple;
            if (IdModeReglement != 0)
                e.Data.REF_ModeReglement = IdModeReglement;
            if (!e.Regler(true, true, true, DateReglement))
                return refuser(QStringLiteral("l'échéance de %1 n'a pas pu être réglée.").arg(piece));
        } else if (e.Data.EcheanceReglee) {
            JournalErreur(QStringLiteral("Dereglement : Reglement multiple"),
                          QString::number(e.Data.Id) + QStringLiteral(" - ") + QString::number(e.Data.REF_Bordereau)
                              + QStringLiteral(" M:") + MontantTexte(e.Data.Montant) + QStringLiteral(" c:") + e.Data.ClientNom);
            if (!e.Regler(false, true, true, TDateTime()))
                return refuser(QStringLiteral("l'échéance de %1 n'a pas pu être déréglée.").arg(piece));
        }
    }
    // A non-zero difference updates the existing difference instalment or creates a new one. A
    // zero difference deletes one that was loaded, after logging it.
    if (!EcartReglement.isZero()) {
        if (!EcheanceErreur)
            EcheanceErreur = std::make_unique<TEcheance>();
        MajEcheanceErreur(*EcheanceErreur);
        if (!EcheanceErreur->Sauvegarder())
            return refuser(QStringLiteral("l'écart de règlement n'a pas pu être enregistré."));
    } else if (EcheanceErreur) {
        JournalErreur(QStringLiteral("ECHEANCE - TFicheReglementMultiple.RecupererInfos"), EcheanceErreur->getDebugLog());
        EcheanceErreur->Supprimer();
        EcheanceErreur.reset();
    }
    if (!transaction.Valider())
        return refuser(QStringLiteral("l'écriture dans le dossier a échoué (voir Debug.txt)."));
    // Later validations keep the same number.
    Nouveau = false;
    return true;
}
