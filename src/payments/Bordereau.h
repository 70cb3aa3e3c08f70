#pragma once

#include "payments/Echeance.h"
#include "storage/Enregistrement.h"

// Kinds of slip: the record is shared by cheque remittance slips and direct-debit batches.
enum TypeRemise : int {
    RemiseCheque = 1,
    RemisePrelevement = 2,
};

// A cheque remittance slip or a direct-debit batch (one row of BORDEREAU). Its
// instalments point at it through REF_Bordereau.
struct RDataBordereau
{
    qint64 Id = 0;
    QString Numero;
    int TypeRemise = 0;
    TDateTime DateBordereau;
    QString NumAgreement;
    QString Banque; // code of the company's account
    QString RIB;    // bank, branch, account and key joined by "-"
    int NbCheque = 0;
    Currency MontantTotal;
    QString NomBanque;
    QString Adresse1;
    QString Adresse2;
    QString CodePostal;
    QString Ville;
    bool AfficherBanque = false;
    QString Domiciliation;
    QString IBAN;
    QString BIC;
    int TypePrelevement = 0;

    RDataBordereau();
};

class TBordereau : public TEnregistrement<TBordereau, RDataBordereau>
{
public:
    static constexpr const char *Table = "BORDEREAU";
    static constexpr const char *Mot = "Bordereau";
    static const std::vector<Colonne<RDataBordereau>> &Colonnes();
};

using ArrayBordereau = std::vector<std::unique_ptr<TBordereau>>;

// The slips of a kind (every kind for -1), by date.
ArrayBordereau RecupererBordereaux(int typeRemise);
std::unique_ptr<TBordereau> RecupererBordereau(qint64 idBordereau);
// The slip of that kind with that number; the most recent one when numbers repeat.
std::unique_ptr<TBordereau> RecupererBordereauNumero(int typeRemise, const QString &numero);
// The number a new slip of that kind takes: the last one created, counted on
// ("000001" for the first).
QString NumeroNouveauBordereau(int typeRemise);

// The sentinel of REF_Bordereau that asks for the free candidates with the end-date bound.
constexpr qint64 BordereauSansLimite = -999999999;

// Candidate instalments of a slip (cheques: settled, cheque modes) or batch (direct
// debits: unsettled, direct-debit modes), kinds above 1, with the client's e-mail and
// telephone. R < 0: the instalments of slip −R alone; R = 0: those in no slip; R > 0:
// those in no slip plus those of slip R. The end date bounds only R = 0 and the sentinel.
ArrayEcheance RecupererEcheanceParBordereau(TDateTime DateDebut, TDateTime DateFin, bool OrdreClient, qint64 REF_Bordereau,
                                            int TypeRemise);

// Cheques of a list of instalments: one per instalment without a multiple-settlement
// number, plus one per distinct number.
int NombreCheques(const std::vector<const TEcheance *> &echeances);

// A slip's stored count and total made again from the instalments it still holds (after
// one of them left it by being unsettled).
void RecalculerTotauxBordereau(qint64 idBordereau);

// One cheque of a slip: an instalment, or a multiple settlement (its instalments and its
// difference, paid by one cheque) at the place of its first instalment.
struct ChequeRemise
{
    QString emetteur;
    QString banque;
    Currency montant;
    QStringList factures;
    int reglementMultiple = 0;
    QList<qint64> echeances;
    int ecarts = 0; // differences among the numbers, listed last
};
std::vector<ChequeRemise> ChequesRemise(const ArrayEcheance &echeances);
