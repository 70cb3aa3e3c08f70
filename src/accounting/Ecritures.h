#pragma once

#include "common/Currency.h"
#include "common/DateTime.h"

#include <QString>
#include <QStringList>
#include <vector>

class TFacture;
class TEcheance;
using ArrayFacture = std::vector<std::unique_ptr<TFacture>>;
using ArrayEcheance = std::vector<std::unique_ptr<TEcheance>>;

// One line of a journal, as the export drivers read it.
struct StructLigneExport
{
    qint64 id = 0; // the document, the article of a sales line, the instalment, or 0
    TDateTime Date; // kept as a date: a short-date text would lose the century
    QString Libelle;
    QString Journal;
    QString NoCompte;
    QString NoCompteAuxiliaire;
    QString NomClient;
    QString LibelleCompteComplet;
    bool Debit = false;
    Currency Montant; // zero or positive, whole cents
    QString Piece;
    QString Reference;
    QString Initiales;
    QString CodeTVA;
    QString LibelleCompte;      // the account's own label
    QString NomCompteAuxiliaire; // the client's name, on lines with an auxiliary account
    bool Reglement = false;      // a line of the settlement journal

    // The signed amount: negative for a debit.
    Currency Signe() const { return Debit ? -Montant : Montant; }
};

// The entries of one document or of one settlement.
struct GroupeEcritures
{
    qint64 idSource = 0;     // the document or the instalment
    bool reglement = false;  // a settlement group (ECHEANCE) rather than a document (Facture)
    QString Piece;
    TDateTime Date;
    std::vector<StructLigneExport> Ecritures;

    // True when the group needed the 471000 line to balance.
    bool Desequilibre() const;
};

using ArrayEcriture = std::vector<StructLigneExport>;
using ArrayArrayEcriture = std::vector<GroupeEcritures>;

// What a build found wrong, in French, one text each (missing accounts, settlements
// without a payment mode). They do not stop a build.
using Anomalies = QStringList;

// One group per document of type 2, 4, 8 or 16, in the order given (other types are
// skipped). The documents' lines and instalments are loaded and their totals recomputed.
ArrayArrayEcriture EcrituresVentes(ArrayFacture &documents, Anomalies *anomalies = nullptr);
// One group per settled instalment of kind 2, 4, 8 or 16 that has entries: a settlement
// whose payment mode no longer exists has none.
ArrayArrayEcriture EcrituresReglements(const ArrayEcheance &echeances, Anomalies *anomalies = nullptr);
// Adds the 471000 line that brings debits and credits level, when they differ.
void EquilibrerEcritures(GroupeEcritures &groupe);
// One entry per account and group: same-account entries summed (sides netted).
void RegrouperEcritures(ArrayArrayEcriture &groupes);

// The entries written without an account, "Pièce F00012 : Prestation" each: an export
// refuses to write them.
QStringList EcrituresSansCompte(const ArrayArrayEcriture &groupes);

// The rate as entry labels show it: the shortest decimal with a comma ("20", "5,5").
QString TauxEcriture(double taux);
