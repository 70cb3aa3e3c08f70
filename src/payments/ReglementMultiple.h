#pragma once

#include "payments/Echeance.h"

#include <vector>

// One payment (a cheque, a transfer) covering several instalments of one client, without
// widgets: the client's instalments offered, the ticks, the amount received, the
// settlement difference, and the validation written as one unit of work. The window
// "Règlements multiples" and the command line drive it.
class ReglementMultiple
{
public:
    struct Ligne
    {
        std::unique_ptr<TEcheance> echeance;
        bool cochee = false;
    };

    // The client's instalments (kinds 4 and above) that this settlement may take: the
    // unsettled ones and those already under its number. With `depuis`, the settlement of
    // that instalment is reopened (a new one when it has none). False for an unknown client.
    bool Ouvrir(qint64 idClient, const TEcheance *depuis = nullptr);
    // The settlement numbered `numero`, reopened; false when no instalment carries it.
    bool OuvrirNumero(int numero);

    void Cocher(int ligne, bool coche);
    // Ticked = the sum of the ticked rows; TotalRegle = Ticked + the difference;
    // Reste = TotalRegle − the amount received ("Trop perçu" when negative).
    Currency Coche() const;
    Currency TotalRegle() const { return Coche() + EcartReglement; }
    Currency Reste() const { return TotalRegle() - MontantRegle; }
    // "Ecart de règlement" without its questions: takes the difference away when there is
    // one, else closes what remains (the amount received less the ticked instalments).
    void BasculerEcart();
    // The same after its question; false when the user declined.
    bool BasculerEcartAvecQuestion();
    // "Ecart de règlement de 12,00 €", or nothing.
    QString LibelleEcart() const;

    // Writes the settlement: ticked rows settled at the date under this number, unticked
    // settled rows unsettled (logged), the difference instalment made, changed or removed.
    // Refused with a warning while something remains to distribute. All or nothing: a
    // refusal of one row (a slip's question answered Non…) rolls everything back and says why.
    bool Valider();

    qint64 RefClient = 0;
    QString CodeClient;
    QString NomClient;
    int NumReglementMultiple = 0;
    bool Nouveau = true;
    TDateTime DateReglement;
    qint64 IdModeReglement = 0; // 0: keep each instalment's mode
    Currency MontantRegle;      // the amount received
    Currency EcartReglement;
    std::unique_ptr<TEcheance> EcheanceErreur;
    std::vector<Ligne> Lignes;

private:
    void MajEcheanceErreur(TEcheance &e) const;
};
