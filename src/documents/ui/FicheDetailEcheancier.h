#pragma once

#include "common/Currency.h"
#include "payments/Echeance.h"

#include <QDialog>

class QLabel;
class QPushButton;
class TFacture;
class TGrille;

// "Echéancier de départ": the planned schedule of a document, on copies of its planned
// instalments. The document changes only when the window is confirmed (Appliquer).
class TFicheDetailEcheancier : public QDialog
{
    Q_OBJECT

public:
    enum Colonne { ColSel, ColDate, ColMontant };

    explicit TFicheDetailEcheancier(QWidget *parent = nullptr);
    ~TFicheDetailEcheancier() override;

    // Fills the rows from the document; read-only shows dates and amounts alone.
    void Afficher(TFacture &facture, bool editable);
    // The confirmed rows become the document's planned instalments, in row order; those
    // removed are deleted at the document's next save.
    void Appliquer();

    void CalculerMontants();
    void AjouterLigne();
    // The current row, after the question; never the first row nor the last remaining one.
    void SupprimerLigne();
    void Repartir();
    // Refused while something remains to spread.
    void Valider();

    int NombreLignes() const;
    TEcheance *EcheanceLigne(int ligne) const;
    Currency MontantResteARepartir() const { return m_resteARepartir; }

    TGrille *Grille = nullptr;
    QLabel *LibelleNetAPayer = nullptr;
    QLabel *LibelleMontantReparti = nullptr;
    QLabel *LibelleResteARepartir = nullptr;
    QLabel *NetAPayer = nullptr;
    QLabel *MontantReparti = nullptr;
    QLabel *ResteARepartir = nullptr;
    QPushButton *BoutonAjouter = nullptr;
    QPushButton *BoutonSupprimer = nullptr;
    QPushButton *BoutonRepartir = nullptr;
    QPushButton *BoutonValider = nullptr;
    QPushButton *BoutonAnnuler = nullptr;

private:
    void construire();
    void afficherLigne(int ligne);
    void celluleModifiee(int ligne, int colonne);

    TFacture *m_facture = nullptr;
    bool m_editable = true;
    Currency m_resteARepartir;
    ArrayEcheance m_supprimees; // stored instalments removed from the rows
};

// The planned schedule window on the document. True when confirmed: the document's
// planned instalments are then the rows (it is saved by its owner).
bool SaisirEcheancier(TFacture &facture, bool editable);

// "Détail des acomptes": the deposit instalments of a document, settled ones greyed and
// fixed. Confirmed, the deposit becomes the sum of the rows.
class TFicheDetailAcompte : public QDialog
{
    Q_OBJECT

public:
    enum Colonne { ColNumero, ColDate, ColMontant, ColRegle };

    explicit TFicheDetailAcompte(QWidget *parent = nullptr);
    ~TFicheDetailAcompte() override;

    void Afficher(TFacture &facture, bool editable);
    // The rows become the document's deposit instalments; the deposit is recomputed from them.
    void Appliquer();

    void AjouterLigne();
    // Refused for a settled deposit; otherwise after the question.
    void SupprimerLigne();

    int NombreLignes() const;
    TEcheance *EcheanceLigne(int ligne) const;

    TGrille *Grille = nullptr;
    QPushButton *BoutonAjouter = nullptr;
    QPushButton *BoutonSupprimer = nullptr;
    QPushButton *BoutonValider = nullptr;
    QPushButton *BoutonAnnuler = nullptr;

private:
    void construire();
    void afficherLigne(int ligne);
    void celluleModifiee(int ligne, int colonne);

    TFacture *m_facture = nullptr;
    bool m_editable = true;
    ArrayEcheance m_supprimees;
};

// The deposit window on the document. True when confirmed.
bool SaisirAcomptes(TFacture &facture, bool editable);
