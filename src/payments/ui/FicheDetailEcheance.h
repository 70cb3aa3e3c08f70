#pragma once

#include "common/Currency.h"
#include "company/ListesReference.h"
#include "payments/Echeance.h"

#include <QDialog>
#include <memory>

class QLabel;
class QPushButton;
class TFacture;
class TGrille;

// "Détail des échéances": the instalments due of a validated invoice, settled or
// unsettled one by one, added, removed or spread again, and the closing of the invoice by
// a settlement difference or a dispute. Works on its own copy of the document, saved by
// "Valider" only.
class TFicheDetailEcheance : public QDialog
{
    Q_OBJECT

public:
    enum Colonne { ColSel, ColDate, ColType, ColMontant, ColRegle, ColDateReglement };

    explicit TFicheDetailEcheance(QWidget *parent = nullptr);
    ~TFicheDetailEcheance() override;

    Currency MontantResteARepartir;
    Currency MontantRegle;
    Currency MontantNetAPayer;
    TEcheance *Echeance = nullptr;       // the instalment the window was opened on (in Facture)
    std::unique_ptr<TFacture> Facture;   // the document, instalments and lines loaded

    // Takes the document (instalments and lines loaded, totals computed) and shows it.
    void Definir(std::unique_ptr<TFacture> facture, qint64 idEcheance);
    void AfficherInfos();
    void RecupererInfos() {}
    TEcheance *EcheanceLigne(TGrille &tableau, int ligne) const;
    // Shows the instalment in a new row (optAddRow) or in row ligne; CocheSelection ticks "Sel".
    void AfficherEcheance(TGrille &tableau, TEcheance *echeance, bool optAddRow, int ligne, bool CocheSelection);
    // The current row, after the question; its instalment leaves the document at the save.
    void SupprimerLigne(TGrille &tableau);
    void CalculerMontants();
    void ActiverSaisie(bool Active);

    void Ajouter();
    void Repartir();
    void EcartReglement();
    void Litige();
    void VoirEcheancier();
    // Settles (or unsettles) the instalment of the row, as ticking "Réglé" does.
    void ReglerLigne(int ligne, bool regler);
    void Valider();

    TGrille *TableauEcheanceReelle = nullptr;
    QLabel *NumeroFacture = nullptr;
    QLabel *ClientNom = nullptr;
    QLabel *NetAPayer = nullptr;
    QLabel *SommeReglee = nullptr;
    QLabel *ResteARegle = nullptr;
    QLabel *ResteARepartir = nullptr;
    QPushButton *BoutonAjouter = nullptr;
    QPushButton *BoutonSupprimer = nullptr;
    QPushButton *BoutonRepartir = nullptr;
    QPushButton *BoutonEcartReglement = nullptr;
    QPushButton *BoutonLitige = nullptr;
    QPushButton *BoutonVoirEcheancier = nullptr;
    QPushButton *BoutonValider = nullptr;
    QPushButton *BoutonAnnuler = nullptr;

protected:
    bool eventFilter(QObject *objet, QEvent *evenement) override;

private:
    void construire();
    void celluleModifiee(int ligne, int colonne);
    // Hands an instalment of the document over for deletion (dropped when never stored).
    void activerSeulement(QPushButton *bouton);

    ListeElements<TModeReglement> m_modes;
    bool m_saisieActive = true;
};

// From an instalment of a list: its invoice's details. False without an invoice, for a
// quote or a draft (after the warning), or when the window was not confirmed.
bool AfficherDetailEcheance(const TEcheance &echeance);
// From a document: the same window; a quote or a draft gives false silently. Confirmed,
// the document is read again from the dossier.
bool AfficherDetailEcheanceFacture(TFacture &facture);
