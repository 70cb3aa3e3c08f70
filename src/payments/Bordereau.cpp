/*
 * Loads, numbers and recounts deposit slips (BORDEREAU) and the instalments (ECHEANCE) they hold.
 * The functions query slips by type, id or number, pick candidate instalments for a slip, and
 * group instalments into the cheques it lists. Instalments that share a nonzero ReglementMultiple
 * count as one cheque both in NombreCheques and in ChequesRemise.
 */
#include "payments/Bordereau.h"

#include "common/Horloge.h"
#include "company/ListesReference.h"
#include "company/Numerotation.h"
#include "storage/DataMod.h"

#include <QHash>
#include <QSet>

using D = RDataBordereau;

// A new slip is dated today.
RDataBordereau::RDataBordereau() : DateBordereau(AujourdhuiTDateTime()) {}

const std::vector<Colonne<D>> &TBordereau::Colonnes()
{
    // Built once; each entry binds a BORDEREAU column name to its RDataBordereau field.
    static const std::vector<Colonne<D>> c{
        {"Id", &D::Id},
        {"Numero", &D::Numero},
        {"TypeRemise", &D::TypeRemise},
        {"DateBordereau", &D::DateBordereau},
        {"NumAgreement", &D::NumAgreement},
        {"Banque", &D::Banque},
        {"RIB", &D::RIB},
        {"NbCheque", &D::NbCheque},
        {"MontantTotal", &D::MontantTotal},
        {"NomBanque", &D::NomBanque},
        {"Adresse1", &D::Adresse1},
        {"Adresse2", &D::Adresse2},
        {"CodePostal", &D::CodePostal},
        {"Ville", &D::Ville},
        {"AfficherBanque", &D::AfficherBanque},
        {"Domiciliation", &D::Domiciliation},
        {"IBAN", &D::IBAN},
        {"BIC", &D::BIC},
        {"TypePrelevement", &D::TypePrelevement},
    };
    return c;
}

ArrayBordereau RecupererBordereaux(int typeRemise)
{
    // -1 selects every remittance type; ordering by date and then Id keeps slips of the same date
    // in creation order.
    if (typeRemise == -1)
        return TBordereau::Charger(ClauseSQL("Select * from BORDEREAU order by DateBordereau, Id"));
    return TBordereau::Charger(
        ClauseSQL(QStringLiteral("Select * from BORDEREAU where TypeRemise = ? order by DateBordereau, Id"), {SQLEntier(typeRemise)}));
}

std::unique_ptr<TBordereau> RecupererBordereau(qint64 idBordereau)
{
    return TBordereau::ChargerUn(ClauseSQL(QStringLiteral("Select * from BORDEREAU where Id = ?"), {SQLEntier(idBordereau)}));
}

std::unique_ptr<TBordereau> RecupererBordereauNumero(int typeRemise, const QString &numero)
{
    // When several slips share a type and number, the highest Id comes first.
    return TBordereau::ChargerUn(ClauseSQL(QStringLiteral("Select * from BORDEREAU where TypeRemise = ? and Numero = ? order by Id desc"),
                                           {SQLEntier(typeRemise), SQLTexte(numero)}));
}

QString NumeroNouveauBordereau(int typeRemise)
{
    QString dernier = DataMod().RecupererNumBordereau(typeRemise);
    // With no earlier slip, numbering starts from "000000" passed to NumeroSuivant.
    if (dernier.isEmpty())
        dernier = QStringLiteral("000000");
    return NumeroSuivant(dernier);
}

// R selects the set. A negative R other than BordereauSansLimite loads only the instalments of
// slip -R. Otherwise free candidates are loaded, bounded by DateFin only when R is 0 or
// BordereauSansLimite. A positive R also adds the instalments already in slip R.
ArrayEcheance RecupererEcheanceParBordereau(TDateTime DateDebut, TDateTime DateFin, bool OrdreClient, qint64 R, int TypeRemise)
{
    QStringList colonnes;
    // Columns are qualified with ECHEANCE because the join with CLIENT adds its own columns; the
    // client's Email and Telephone come after them.
    for (const auto &c : TEcheance::Colonnes())
        colonnes << QStringLiteral("ECHEANCE.") + QString::fromLatin1(c.nom);
    ClauseSQL requete(QStringLiteral("Select ") + colonnes.join(QStringLiteral(", "))
                      + QStringLiteral(", CLIENT.Email, CLIENT.Telephone from ECHEANCE left join CLIENT on ECHEANCE.REF_Client = CLIENT.Id"));

    ClauseSQL condition;
    if (R < 0 && R != BordereauSansLimite) {
        condition = ClauseSQL(QStringLiteral(" where ECHEANCE.REF_Bordereau = ?"), {SQLEntier(-R)});
    } else {
        Conditions c;
        QStringList modes;
        QList<QVariant> ids;
        // A cheque remittance keeps the payment modes marked TypeCheque and settled instalments;
        // any other type keeps TypePrelevement modes and unsettled ones. When no mode matches, no
        // mode condition is added at all.
        for (const auto &m : ListeModeReglement())
            if (TypeRemise == RemiseCheque ? m->Data.TypeCheque : m->Data.TypePrelevement) {
                modes << QStringLiteral("ECHEANCE.REF_ModeReglement = ?");
                ids << SQLEntier(m->Data.Id);
            }
        AjouterCondition(c, ClauseSQL(TypeRemise == RemiseCheque ? "ECHEANCE.EcheanceReglee = 'true'" : "ECHEANCE.EcheanceReglee = 'false'"));
        if (!modes.isEmpty())
            AjouterCondition(c, ClauseSQL(QStringLiteral("(") + modes.join(QStringLiteral(" or ")) + QStringLiteral(")"), ids));
        // Candidates must have TypeEcheance above 1, belong to no slip, and pass the dossier's
        // client filter.
        AjouterCondition(c, ClauseSQL("ECHEANCE.TypeEcheance > 1"));
        AjouterCondition(c, ClauseSQL("ECHEANCE.REF_Bordereau = 0"));
        AjouterCondition(c, DataMod().ConditionFiltreClient(QStringLiteral("ECHEANCE.REF_Client")));
        // A date of day 0 or less counts as unset and adds no bound.
        if (DateDebut.days() > 0)
            AjouterCondition(c, ClauseSQL(QStringLiteral("ECHEANCE.DateEcheance >= ?"), {SQLDate(DateDebut)}));
        if (DateFin.days() > 0 && (R == 0 || R == BordereauSansLimite))
            AjouterCondition(c, ClauseSQL(QStringLiteral("ECHEANCE.DateEcheance <= ?"), {SQLDate(DateFin)}));
        if (R > 0) {
            // The free candidates, or else the instalments already in this slip.
            ClauseSQL libres;
            // Each condition is parenthesised and joined with "and", so the trailing "or
            // REF_Bordereau = R" applies to the whole set: where ((A) and (B)) or REF_Bordereau =
            // R.
            for (int i = 0; i < c.size(); ++i)
                libres += (i ? ClauseSQL(" and ") : ClauseSQL()) + ClauseSQL("(") + c[i] + ClauseSQL(")");
            condition = ClauseSQL(" where (") + libres + ClauseSQL(QStringLiteral(") or ECHEANCE.REF_Bordereau = ?"), {SQLEntier(R)});
        } else {
            condition = ConstruireWhere(c);
        }
    }
    requete += condition;
    requete += ClauseSQL(OrdreClient ? " order by CLIENT.Nom ASC, ECHEANCE.DateEcheance ASC, ECHEANCE.Id ASC"
                                     : " order by ECHEANCE.DateEcheance ASC, ECHEANCE.Id ASC");
    return ChargerEcheances(requete);
}

// Each instalment with ReglementMultiple 0 is its own cheque; the others count once per distinct
// number. E.g. three singles, four sharing 12 and two sharing 15 give 5.
int NombreCheques(const std::vector<const TEcheance *> &echeances)
{
    int n = 0;
    QSet<int> numeros;
    for (const TEcheance *e : echeances) {
        if (e->Data.ReglementMultiple == 0)
            ++n;
        else
            numeros.insert(e->Data.ReglementMultiple);
    }
    return n + int(numeros.size());
}

void RecalculerTotauxBordereau(qint64 idBordereau)
{
    // Ids of 0 or less and slips that no longer exist are ignored.
    if (idBordereau <= 0)
        return;
    auto bordereau = RecupererBordereau(idBordereau);
    if (!bordereau)
        return;
    // The count and total are recomputed from the instalments still linked to the slip, then
    // saved.
    const ArrayEcheance restantes =
        ChargerEcheances(ClauseSQL(QStringLiteral("Select * from ECHEANCE where REF_Bordereau = ?"), {SQLEntier(idBordereau)}));
    std::vector<const TEcheance *> liste;
    for (const auto &e : restantes)
        liste.push_back(e.get());
    bordereau->Data.NbCheque = NombreCheques(liste);
    bordereau->Data.MontantTotal = SommeMontants(restantes);
    bordereau->Sauvegarder();
}

std::vector<ChequeRemise> ChequesRemise(const ArrayEcheance &echeances)
{
    std::vector<ChequeRemise> cheques;
    QHash<int, size_t> chequeDuReglement;
    for (const auto &x : echeances) {
        const RDataEcheance &e = x->Data;
        // The first instalment of a ReglementMultiple opens a cheque and records its index; later
        // ones add their amount, id and invoice number to that cheque.
        if (e.ReglementMultiple != 0 && chequeDuReglement.contains(e.ReglementMultiple)) {
            ChequeRemise &c = cheques[chequeDuReglement.value(e.ReglementMultiple)];
            c.montant += e.Montant;
            // The difference ("RM" + number) after the invoices it closes.
            if (e.TypeEcheance == EcheanceEcart)
                c.factures << e.NumeroFacture;
            else
                c.factures.insert(c.factures.size() - c.ecarts, e.NumeroFacture);
            if (e.TypeEcheance == EcheanceEcart)
                ++c.ecarts;
            c.echeances << e.Id;
            continue;
        }
        if (e.ReglementMultiple != 0)
            chequeDuReglement.insert(e.ReglementMultiple, cheques.size());
        // ecarts starts at 1 when the cheque's first instalment is itself a difference.
        cheques.push_back({e.ClientNom, e.Banque, e.Montant, {e.NumeroFacture}, e.ReglementMultiple, {e.Id},
                           e.TypeEcheance == EcheanceEcart ? 1 : 0});
    }
    return cheques;
}
