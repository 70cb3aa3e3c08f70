#pragma once

#include "company/ListesReference.h"
#include "payments/Bordereau.h"

#include <vector>

// What the "Remise de chèques" window works on, without widgets: the slip, its candidate
// cheques grouped by client, the ticks that follow a multiple settlement, the totals, the
// merging of instalments into one cheque, the save. The command line drives it the same way.
class RemiseCheques
{
public:
    struct Ligne
    {
        std::unique_ptr<TEcheance> echeance;
        bool cochee = false;
        QString banque; // the drawer's bank printed on the slip ("Banque" cell)
    };
    struct Groupe
    {
        qint64 idClient = 0;
        QString nom;
        std::vector<int> lignes; // indexes in Lignes, in list order
    };

    // Loads the slip `idBordereau` (a new one for 0 or an unknown identifier) and its
    // candidates; `voirNonRemises` adds, to a stored slip, the cheques in no slip.
    // False, after the error, when no payment mode is marked cheque.
    bool Ouvrir(qint64 idBordereau, bool voirNonRemises);
    // The candidates again (after "Voir les échéances non remises" changed); the ticks of
    // rows still present are kept.
    void Recharger(bool voirNonRemises);

    bool Nouveau() const { return Bordereau.Data.Id <= 0; }
    // The company account the slip is made for: code, RIB, name and address.
    void DefinirBanque(const TBanque &banque);

    // Ticks or unticks an instalment; every row of its multiple settlement follows.
    // Unticked rows are released from the slip when it is saved.
    void Cocher(int ligne, bool coche);
    void CocherGroupe(int groupe, bool coche);
    void CocherTout(bool coche);
    // The bank typed on a row: its group (a group row) or its multiple settlement follows.
    void DefinirBanqueLigne(int ligne, const QString &banque, bool toutLeGroupe);
    bool GroupeCoche(int groupe) const;

    int NbCheques() const;
    Currency MontantTotal() const;
    // The ticked instalments in list order, each with its "Banque" text; the rows keep them.
    std::vector<const TEcheance *> EcheancesCochees() const;
    // Copies of the ticked instalments carrying their bank text, for the rendering.
    ArrayEcheance CopiesCochees() const;

    // "Fusionner échéances": at least two ticked instalments, one client, one number.
    enum class Fusion { Aucune, Fusionner, DeFusionner };
    Fusion EtatFusion() const;
    // Merges the ticked instalments into one cheque (a new multiple-settlement number), or
    // undoes the merge, after the question; saved at once. A settlement holding a
    // difference is refused: it changes in the multiple settlement window.
    bool FusionnerEcheances();

    // Saves the slip and the ticks (released rows leave it) as one unit of work; a new
    // slip after its question, with a journal entry. False when refused or nothing ticked.
    bool Enregistrer();
    // The window copied into the slip record (number, count and total) without saving.
    void MettreAJourTotaux();

    TBordereau Bordereau;
    std::vector<Ligne> Lignes;
    std::vector<Groupe> Groupes;
    bool Modifie = false;

private:
    void remplir(ArrayEcheance candidats, const QSet<qint64> &cochees, const QHash<qint64, QString> &banques);
    QSet<qint64> m_liberees;
};

// Deletes a stored slip after its question: its instalments leave it and stay settled,
// the journal records it. False when refused or unknown.
bool SupprimerBordereau(qint64 idBordereau);

// "Remise du dd-mm-yy.pdf", or with " (n)" the first free name of that folder.
QString NomFichierBordereau(const TBordereau &bordereau, const QString &dossier, bool suivantLibre);
