/*
 * Implements the cheque remittance slip. Ouvrir loads a stored cheque slip or starts a new one,
 * and Recharger fetches candidate instalments, keeping previous ticks and bank texts. remplir
 * filters them through retirerSansCheque and builds Lignes plus per-client Groupes. Cocher keeps
 * all rows of a multiple settlement ticked together and records unticked Ids in m_liberees, which
 * Enregistrer uses to release only those rows from the slip. FusionnerEcheances links or unlinks
 * ticked instalments under one settlement number. SupprimerBordereau and NomFichierBordereau work
 * on a slip independently of the class.
 */
#include "payments/RemiseCheques.h"

#include "common/Messages.h"
#include "common/Nombres.h"
#include "company/Client.h"
#include "documents/Evenement.h"
#include "payments/IdentifiantsBancaires.h"
#include "storage/DataMod.h"
#include "storage/Transaction.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <algorithm>

namespace {

// Warning shown by Enregistrer when no row is ticked.
const QString AucuneEcheance = QStringLiteral("Veuillez sélectionner au moins une échéance.");

// Candidates that make no cheque: a multiple settlement (wherever its instalments sit in
// the list) or a single instalment whose amount is zero or negative — a settlement that
// cancels out, a refund paid to the client. What the slip already holds stays.
void retirerSansCheque(ArrayEcheance &liste, qint64 idBordereau)
{
    // Totals per settlement number, and the numbers with at least one row already on this slip,
    // are gathered before anything is removed. This way a settlement is judged as a whole. For
    // example, rows of 100 and -100 under one number sum to 0 and both go, unless one of them is
    // on the slip.
    QHash<int, Currency> sommes;
    QSet<int> dansLeBordereau;
    for (const auto &e : liste)
        if (e->Data.ReglementMultiple != 0) {
            sommes[e->Data.ReglementMultiple] += e->Data.Montant;
            if (idBordereau > 0 && e->Data.REF_Bordereau == idBordereau)
                dansLeBordereau.insert(e->Data.ReglementMultiple);
        }
    liste.erase(std::remove_if(liste.begin(), liste.end(),
                               [&](const auto &e) {
                                   // Rows already on the slip are always kept.
                                   if (idBordereau > 0 && e->Data.REF_Bordereau == idBordereau)
                                       return false;
                                   const int n = e->Data.ReglementMultiple;
                                   if (n == 0)
                                       return e->Data.Montant <= Currency();
                                   // A multiple settlement stays when any of its rows is on the
                                   // slip or its total is positive.
                                   return !dansLeBordereau.contains(n) && sommes.value(n) <= Currency();
                               }),
                liste.end());
}

// The drawer's bank: the instalment's own, else the client's.
QString banqueTireur(const TEcheance &e, QHash<qint64, QString> &banquesClients)
{
    if (!e.Data.Banque.isEmpty())
        return e.Data.Banque;
    if (e.Data.REF_Client == 0)
        return {};
    // Each client is fetched once per call of remplir. An unknown client is cached as an empty
    // bank.
    if (!banquesClients.contains(e.Data.REF_Client)) {
        const auto client = RecupererClient(e.Data.REF_Client);
        banquesClients.insert(e.Data.REF_Client, client ? client->Data.NomBanque : QString());
    }
    return banquesClients.value(e.Data.REF_Client);
}

} // namespace

bool RemiseCheques::Ouvrir(qint64 idBordereau, bool voirNonRemises)
{
    const auto &modes = ListeModeReglement();
    // Without a payment mode of the cheque type, no slip can be opened.
    if (std::none_of(modes.begin(), modes.end(), [](const auto &m) { return m->Data.TypeCheque; })) {
        MessageErreurApp(QStringLiteral("Aucun mode de règlement de type chèque trouvé, vérifiez les informations de l'entreprise !"));
        return false;
    }
    // Only a stored slip of the cheque type is loaded. A missing slip or one of another type gives
    // a new slip with the next number and the default bank, when one exists.
    auto stocke = idBordereau > 0 ? RecupererBordereau(idBordereau) : nullptr;
    if (stocke && stocke->Data.TypeRemise == RemiseCheque) {
        Bordereau = *stocke;
    } else {
        Bordereau = TBordereau();
        Bordereau.Data.TypeRemise = RemiseCheque;
        Bordereau.Data.Numero = NumeroNouveauBordereau(RemiseCheque);
        const int i = IndexBanqueDefaut(true);
        if (i >= 0)
            DefinirBanque(*ListeBanque()[size_t(i)]);
    }
    // Emptying Lignes makes Recharger treat this as a first load, so the ticks come from the slip
    // and not from the previous rows.
    m_liberees.clear();
    Lignes.clear();
    // A new slip always lists the cheques that are in no slip.
    Recharger(Nouveau() || voirNonRemises);
    // Reset after Recharger, because DefinirBanque above marks the slip modified.
    Modifie = false;
    return true;
}

void RemiseCheques::Recharger(bool voirNonRemises)
{
    // Ticks and typed banks are remembered by instalment Id, so rows that come back after the
    // reload keep them.
    QSet<qint64> cochees;
    QHash<qint64, QString> banques;
    for (const Ligne &l : Lignes) {
        if (l.cochee)
            cochees.insert(l.echeance->Data.Id);
        banques.insert(l.echeance->Data.Id, l.banque);
    }
    const bool premier = Lignes.empty();
    const qint64 id = Bordereau.Data.Id;
    // The Id is passed negated only for a stored slip without voirNonRemises, the case in which
    // Ouvrir's contract leaves out the cheques in no slip.
    ArrayEcheance candidats = RecupererEcheanceParBordereau(TDateTime(), TDateTime(), true, voirNonRemises || id <= 0 ? id : -id, RemiseCheque);
    // The slip's own instalments start ticked only on the first load, so later reloads respect the
    // user's unticks.
    if (premier)
        for (const auto &e : candidats)
            if (id > 0 && e->Data.REF_Bordereau == id)
                cochees.insert(e->Data.Id);
    remplir(std::move(candidats), cochees, banques);
}

void RemiseCheques::remplir(ArrayEcheance candidats, const QSet<qint64> &cochees, const QHash<qint64, QString> &banques)
{
    retirerSansCheque(candidats, Bordereau.Data.Id);
    Lignes.clear();
    Groupes.clear();
    QHash<qint64, QString> banquesClients;
    QHash<qint64, int> groupeDuClient;
    for (auto &e : candidats) {
        Ligne l;
        l.cochee = cochees.contains(e->Data.Id);
        // A bank typed earlier wins over the drawer's bank.
        l.banque = banques.contains(e->Data.Id) ? banques.value(e->Data.Id) : banqueTireur(*e, banquesClients);
        const qint64 client = e->Data.REF_Client;
        const int index = int(Lignes.size());
        // A client's instalments form one group wherever the order put them.
        if (client != 0 && groupeDuClient.contains(client)) {
            Groupes[size_t(groupeDuClient.value(client))].lignes.push_back(index);
        } else {
            Groupe g;
            g.idClient = client;
            // Rows without a client are never recorded in groupeDuClient, so each forms its own
            // group, named "-Inconnu-" when the client name is empty.
            g.nom = e->Data.ClientNom.isEmpty() ? QStringLiteral("-Inconnu-") : e->Data.ClientNom;
            g.lignes.push_back(index);
            if (client != 0)
                groupeDuClient.insert(client, int(Groupes.size()));
            Groupes.push_back(g);
        }
        l.echeance = std::move(e);
        Lignes.push_back(std::move(l));
    }
}

void RemiseCheques::DefinirBanque(const TBanque &banque)
{
    RDataBordereau &b = Bordereau.Data;
    b.Banque = banque.Data.Code;
    b.RIB = banque.Data.RIB;
    b.NomBanque = banque.Data.Nom;
    b.Adresse1 = banque.Data.Adresse1;
    b.Adresse2 = banque.Data.Adresse2;
    b.CodePostal = banque.Data.CodePostal;
    b.Ville = banque.Data.Ville;
    Modifie = true;
}

void RemiseCheques::Cocher(int ligne, bool coche)
{
    if (ligne < 0 || ligne >= int(Lignes.size()))
        return;
    // With a settlement number, every row carrying it follows. For example, if rows 1 and 3 share
    // RM 7, ticking row 1 also ticks row 3. With number 0, only this row changes.
    const int numero = Lignes[size_t(ligne)].echeance->Data.ReglementMultiple;
    for (size_t i = 0; i < Lignes.size(); ++i) {
        Ligne &l = Lignes[i];
        if (int(i) != ligne && (numero == 0 || l.echeance->Data.ReglementMultiple != numero))
            continue;
        l.cochee = coche;
        // Ticking again cancels a pending release, so Enregistrer detaches only rows that end
        // unticked.
        if (coche)
            m_liberees.remove(l.echeance->Data.Id);
        else
            m_liberees.insert(l.echeance->Data.Id);
    }
    Modifie = true;
}

void RemiseCheques::CocherGroupe(int groupe, bool coche)
{
    if (groupe < 0 || groupe >= int(Groupes.size()))
        return;
    // Goes through Cocher, so settlement partners outside the group follow too.
    for (int i : Groupes[size_t(groupe)].lignes)
        Cocher(i, coche);
}

void RemiseCheques::CocherTout(bool coche)
{
    for (int i = 0; i < int(Lignes.size()); ++i)
        Cocher(i, coche);
}

void RemiseCheques::DefinirBanqueLigne(int ligne, const QString &banque, bool toutLeGroupe)
{
    if (ligne < 0 || ligne >= int(Lignes.size()))
        return;
    const TEcheance &e = *Lignes[size_t(ligne)].echeance;
    for (size_t i = 0; i < Lignes.size(); ++i) {
        const TEcheance &x = *Lignes[i].echeance;
        // The group follows only when asked and the client is known. Rows of the same multiple
        // settlement always follow.
        const bool memeGroupe = toutLeGroupe && e.Data.REF_Client != 0 && x.Data.REF_Client == e.Data.REF_Client;
        const bool memeReglement = e.Data.ReglementMultiple != 0 && x.Data.ReglementMultiple == e.Data.ReglementMultiple;
        if (int(i) == ligne || memeGroupe || memeReglement)
            Lignes[i].banque = banque;
    }
    Modifie = true;
}

bool RemiseCheques::GroupeCoche(int groupe) const
{
    if (groupe < 0 || groupe >= int(Groupes.size()))
        return false;
    const auto &g = Groupes[size_t(groupe)].lignes;
    // A group counts as ticked when any one of its rows is.
    return std::any_of(g.begin(), g.end(), [&](int i) { return Lignes[size_t(i)].cochee; });
}

std::vector<const TEcheance *> RemiseCheques::EcheancesCochees() const
{
    std::vector<const TEcheance *> t;
    for (const Ligne &l : Lignes)
        if (l.cochee)
            t.push_back(l.echeance.get());
    return t;
}

ArrayEcheance RemiseCheques::CopiesCochees() const
{
    ArrayEcheance t;
    for (const Ligne &l : Lignes)
        if (l.cochee) {
            // The bank text is set on clones, so the rows' instalments keep their stored Banque
            // until Enregistrer.
            t.push_back(l.echeance->Clone());
            t.back()->Data.Banque = l.banque;
        }
    return t;
}

int RemiseCheques::NbCheques() const
{
    return NombreCheques(EcheancesCochees());
}

Currency RemiseCheques::MontantTotal() const
{
    Currency total;
    for (const TEcheance *e : EcheancesCochees())
        total += e->Data.Montant;
    return total;
}

RemiseCheques::Fusion RemiseCheques::EtatFusion() const
{
    const auto cochees = EcheancesCochees();
    // Needs two or more ticked rows sharing one client and one number. Number 0 means they can be
    // merged, and a shared non-zero number means they can be unmerged.
    if (cochees.size() < 2)
        return Fusion::Aucune;
    const qint64 client = cochees.front()->Data.REF_Client;
    const int numero = cochees.front()->Data.ReglementMultiple;
    for (const TEcheance *e : cochees)
        if (e->Data.REF_Client != client || e->Data.ReglementMultiple != numero)
            return Fusion::Aucune;
    return numero != 0 ? Fusion::DeFusionner : Fusion::Fusionner;
}

bool RemiseCheques::FusionnerEcheances()
{
    const Fusion etat = EtatFusion();
    if (etat == Fusion::Aucune)
        return false;
    const int n = int(EcheancesCochees().size());
    int numero = 0;
    if (etat == Fusion::Fusionner) {
        if (Question(QStringLiteral("Confirmation"), QStringLiteral("Vous allez créer un seul règlement avec les %1 échéances réglées "
                                                                    "selectionnées. Etes-vous sûr de vouloir continuer ?")
                                                             .arg(n))
            != mrOui)
            return false;
        // Merging takes a fresh number. Unmerging leaves numero at 0, which removes the link when
        // it is saved.
        numero = DataMod().RecupererNouveauNumReglementMultiple();
    } else {
        const int actuel = EcheancesCochees().front()->Data.ReglementMultiple;
        // The difference belongs to the settlement as a whole: alone under the number it
        // could no longer be reopened and would print as a negative cheque.
        const QVariant ecart = DataMod().ValeurUnique(ClauseSQL(
            QStringLiteral("Select count(*) from ECHEANCE where TypeEcheance = 8 and ReglementMultiple = ?"), {SQLEntier(actuel)}));
        // Any row of the difference kind under the current number blocks the unmerge.
        if (ecart.toInt() > 0) {
            MessageAvertissement(QStringLiteral("Dé-fusionner échéances"),
                                 QStringLiteral("Le règlement multiple RM%1 comporte un écart de règlement : il se modifie dans la "
                                                "fenêtre des règlements multiples.")
                                     .arg(actuel));
            return false;
        }
        if (Question(QStringLiteral("Confirmation"), QStringLiteral("Vous allez supprimer le lien des %1 échéances réglées "
                                                                    "selectionnées. Etes-vous sûr de vouloir continuer ?")
                                                             .arg(n))
            != mrOui)
            return false;
    }
    TransactionSQL transaction(DataMod());
    for (Ligne &l : Lignes)
        if (l.cochee) {
            l.echeance->Data.ReglementMultiple = numero;
            // A failed save returns before the transaction is validated.
            if (!l.echeance->Sauvegarder())
                return false;
        }
    return transaction.Valider();
}

void RemiseCheques::MettreAJourTotaux()
{
    Bordereau.Data.NbCheque = NbCheques();
    Bordereau.Data.MontantTotal = MontantTotal();
}

bool RemiseCheques::Enregistrer()
{
    const bool nouveau = Nouveau();
    if (EcheancesCochees().empty()) {
        MessageAvertissement(QStringLiteral("Erreur"), AucuneEcheance);
        return false;
    }
    if (nouveau
        && Question(QStringLiteral("Création d'une remise de chèques"),
                    QStringLiteral("Vous allez créer une nouvelle remise.\r\nEtes-vous sûr de vouloir continuer ?"))
            != mrOui)
        return false;
    MettreAJourTotaux();
    TransactionSQL transaction(DataMod());
    RDataBordereau &b = Bordereau.Data;
    DataMod().DeCocheBanqueBordereau(b.Banque, b.RIB);
    b.AfficherBanque = true;
    b.TypeRemise = RemiseCheque;
    // If the new slip fails, its Id goes back to 0 so Nouveau() stays true and the next attempt
    // creates it again. The same applies to the two failures below.
    if (!Bordereau.Sauvegarder()) {
        if (nouveau)
            b.Id = 0;
        return false;
    }
    for (Ligne &l : Lignes) {
        TEcheance &e = *l.echeance;
        if (l.cochee) {
            // Ticked rows join the slip and store the bank text shown on it.
            e.Data.REF_Bordereau = b.Id;
            e.Data.Banque = l.banque;
        } else if (m_liberees.contains(e.Data.Id) && e.Data.REF_Bordereau == b.Id) {
            e.Data.REF_Bordereau = 0;
        } else {
            continue;
        }
        if (!e.Sauvegarder()) {
            if (nouveau)
                b.Id = 0;
            return false;
        }
    }
    if (nouveau)
        AddJournalEvenement(QStringLiteral("Remise chèque ") + b.Numero,
                            QStringLiteral("Remise de chèque créee avec montant total de ") + MontantDeviseDecimales(b.MontantTotal)
                                + QStringLiteral(" (%1 chèque(s))").arg(b.NbCheque));
    if (!transaction.Valider()) {
        if (nouveau)
            b.Id = 0;
        return false;
    }
    // Releases are applied, so they are not replayed by a later save.
    m_liberees.clear();
    Modifie = false;
    return true;
}

bool SupprimerBordereau(qint64 idBordereau)
{
    auto b = RecupererBordereau(idBordereau);
    if (!b)
        return false;
    if (Question(QStringLiteral("Suppression de la remise"),
                 QStringLiteral("Vous allez supprimer la remise n°%1. Ses chèques restent réglés et pourront être remis à nouveau.\r\n"
                                "Etes-vous sûr de vouloir continuer ?")
                     .arg(b->Data.Numero))
        != mrOui)
        return false;
    TransactionSQL transaction(DataMod());
    // The instalments are detached in one update and the slip record is then deleted. Both happen,
    // together with the journal entry, in one transaction.
    DataMod().ExecuterRequete(
        ClauseSQL(QStringLiteral("Update ECHEANCE set REF_Bordereau = 0 where REF_Bordereau = ?"), {SQLEntier(idBordereau)}));
    b->Supprimer();
    AddJournalEvenement(QStringLiteral("Remise chèque ") + b->Data.Numero,
                        QStringLiteral("Remise de chèque supprimée, montant total de ") + MontantDeviseDecimales(b->Data.MontantTotal)
                            + QStringLiteral(" (%1 chèque(s))").arg(b->Data.NbCheque));
    return transaction.Valider();
}

QString NomFichierBordereau(const TBordereau &bordereau, const QString &dossier, bool suivantLibre)
{
    const QString base = QStringLiteral("Remise du ") + bordereau.Data.DateBordereau.toDate().toString(QStringLiteral("dd-MM-yy"));
    const QDir d(dossier);
    QString nom = d.filePath(base + QStringLiteral(".pdf"));
    // With suivantLibre, numbering starts at 2 and moves on while the name exists: if the plain
    // name and " (2)" both exist, the result ends in " (3).pdf". Without it, the plain name is
    // returned even when taken.
    for (int n = 2; suivantLibre && QFileInfo::exists(nom); ++n)
        nom = d.filePath(base + QStringLiteral(" (%1).pdf").arg(n));
    return nom;
}
