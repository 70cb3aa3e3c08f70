#pragma once

#include "common/Currency.h"
#include "common/DateTime.h"
#include "documents/SaisieLignes.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

class TClient;
class TFacture;

// The document editor's logic, without its widgets: the editor's copy of the document,
// its client, what may be edited, the texts of the window, the client choice with its
// questions, the date rules, the shipping costs, the VAT of a deposit invoice, the
// deposits received, the save with its checks and the validation from the preview page.
// The window shows what this holds and hands the user's entries to it.
class TEditionFacture
{
public:
    explicit TEditionFacture(bool modeAdmin = false);
    ~TEditionFacture();
    TEditionFacture(const TEditionFacture &) = delete;
    TEditionFacture &operator=(const TEditionFacture &) = delete;

    // AfficherInfos: the document to edit (the editor's own copy): a stored one has its
    // lines and instalments loaded, its client read, its lines prepared for the grid,
    // and a deposit invoice its VAT choice applied.
    void Ouvrir(std::unique_ptr<TFacture> facture, bool creation, bool modifSpeciale);

    TFacture &Facture() const { return *m_facture; }
    std::unique_ptr<TFacture> CederFacture();
    TSaisieLignes &Lignes() const { return *m_lignes; }
    const TClient *Client() const { return m_client.get(); }

    bool ModeAdmin() const { return m_modeAdmin; }
    bool Creation = false;
    bool ModifSpeciale() const { return m_modifSpeciale; }
    // Entry is locked: the document is not modifiable.
    bool VerrouSaisie() const { return m_verrouSaisie; }
    // Lines, buttons and header may change: modifiable, or a correction (not of a deposit invoice).
    bool Editable() const;
    // The lists' controls enabled in a correction (invoices and both credit notes).
    bool CorrectionOuverte() const;

    // --- texts of the window ---------------------------------------------------------
    QString Titre() const;
    QString LibelleNumero() const;
    // "Validité" or "Echéance"; empty where the due date is hidden (deposit invoices).
    QString LibelleDate() const;
    QString LibelleValider() const;
    QString LibelleEtat() const;
    QString TexteFraisPort() const; // the shipping button's hint
    QString TexteEcheancesMultiples() const;
    QString TextePeriodicite() const;

    // --- client ----------------------------------------------------------------------
    // A client chosen in the picker: the discount and VAT questions ("Mise à jour de la
    // remise"), the lines updated, template, client fields, then the date rule as for a
    // change of payment mode. False after Annuler: nothing changed.
    bool ChoisirClient(const TClient &client);
    // A client code typed: the client of that code (its fields copied), or none.
    bool ClientParCode(const QString &code);

    // --- dates -----------------------------------------------------------------------
    enum class SuiteDate { Aucune, Refusee, RevoirEcheancier };
    // The issue date or the payment mode changed (mode 0: none selected, nothing done).
    SuiteDate DateEmissionChange(TDateTime date, int refModeReglement);
    // The due date typed; refused when the planned schedule refuses the shift.
    SuiteDate DateValiditeChange(TDateTime date);

    // --- shipping costs ("Frais de port") ---------------------------------------------
    // A rate chosen from the list (its row), or typed (matched by value: no row).
    void ModifierFraisPort(Currency montant, qint64 idTVA);
    void ModifierFraisPortTaux(Currency montant, const QString &tauxSaisi);
    // The row the shipping rate is shown as: REF_TVA_FraisPortTVA, else the first of that value.
    int IndexTVAFraisPort() const;

    // --- deposit invoice VAT ("Oui"/"Non") --------------------------------------------
    bool TVAAcompte() const { return m_tvaAcompte; }
    bool TVAAcompteFigee() const { return m_tvaAcompteFigee; }
    // The choice applied to the lines; choosing the one in force does nothing.
    void ChoisirTVAAcompte(bool oui);

    // --- deposits ----------------------------------------------------------------------
    struct TotauxAcompte
    {
        Currency recu;        // "Acompte reçu", or "Acompte HT" (excluding VAT)
        Currency reste;       // "Acompte Rest."
        bool horsTaxe = false;
    };
    TotauxAcompte CalculerTotauxAcompte();
    // The "Acompte demandé" group is shown (else the received-deposit area).
    bool AcompteDemandeVisible() const;
    bool AcompteRecuVisible();

    // --- saving -------------------------------------------------------------------------
    // The save's checks (client name, amount sign, deposit instalments without a deposit),
    // with their boxes. False: nothing is to be written.
    bool VerifierEnregistrement();
    // VerifierEnregistrement, then the save (a correction's with its journal entry and
    // file). False: the window stays open with what was entered.
    bool EnregistrerModification();
    // "Valider …" of the preview page, after its question and the save's checks.
    bool ValiderDepuisApercu();
    // The document as last written by this editor (a validation or a save), or none.
    const TFacture *DerniereEnregistree() const { return m_enregistree.get(); }

private:
    void lireClient();
    void appliquerTVAAcompte(bool oui);
    void initialiserTVAAcompte();
    void noterEnregistrement();

    bool m_modeAdmin = false;
    bool m_modifSpeciale = false;
    bool m_verrouSaisie = false;
    bool m_tvaAcompte = true;
    bool m_tvaAcompteFigee = false;
    std::unique_ptr<TFacture> m_facture;
    std::unique_ptr<TFacture> m_enregistree;
    std::unique_ptr<TClient> m_client;
    std::unique_ptr<TSaisieLignes> m_lignes;
    std::vector<qint64> m_retirees; // deposit instalments deleted by the next save
};

// The window's title for a document ("Nouvelle facture (N° BR00001)", "Avoir (N° AV00003)
// - Transféré en comptabilité", …).
QString TitreEditeurFacture(const TFacture &facture, bool creation, bool modifSpeciale);
// The state label of the preview page ("Facture validée", "Devis accepté", …).
QString LibelleEtatFacture(const TFacture &facture);
