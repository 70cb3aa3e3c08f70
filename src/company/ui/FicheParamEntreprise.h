#pragma once

#include "company/Entreprise.h"

#include <QDialog>
#include <QHash>
#include <QStringList>
#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;
class TOngletBanque;
class TOngletModeReglement;
class TOngletPosteComptable;
class TOngletTVA;

// The company parameters window: identity, legal mentions, options, accounting,
// numbering and the four reference lists. It edits a copy of a company record and
// writes it back into that record only when confirmed.
//
// Two layouts: compact (identity only, "Avancé >>") and detailed (the tabs on the
// right, "Avancé <<"). Creation mode is the new-dossier assistant: the lists are
// those held in memory, nothing is saved and deletions are not checked against use.
class TFicheParamEntreprise : public QDialog
{
    Q_OBJECT

public:
    explicit TFicheParamEntreprise(QWidget *parent = nullptr);

    // The accounting export drivers offered, by name; "Aucun" always comes first.
    void DefinirPilotes(const QStringList &pilotes);

    // Shows a copy of `entreprise`, which RecupererInfos writes back; the record must
    // outlive the window. The list panes show the in-memory lists.
    void Afficher(TEntreprise &entreprise, bool creation);
    bool Creation() const { return m_creation; }
    bool Modifie() const;

    // The layout: detailed with the tabs shown, compact otherwise.
    void DefinirAvance(bool avance);
    bool Avance() const;
    void BasculerAvance() { DefinirAvance(!Avance()); }

    // The checks of "Valider"; false (after telling the user) when the entries are refused.
    bool ValidationSaisie();
    // Takes the entries back into the record given to Afficher: the four lists, the
    // fields, the numbering (the next numbers typed become the last ones), then the
    // record is saved when asked.
    // False when something could not be saved: the user has been told, the window stays.
    bool RecupererInfos(bool sauvegarde);
    // The record as edited so far (the copy).
    const TEntreprise &EntrepriseSaisie() const { return m_entreprise; }

    // The duration list's reading: its leading number, at most 23 months (at least one);
    // false when there is no number.
    static bool LireDureeExercice(const QString &texte, int &mois);

    // Identity
    QComboBox *FormeJuridique = nullptr;
    QLineEdit *RaisonSociale = nullptr;
    QLineEdit *NomCommercial = nullptr;
    QComboBox *ActivitePrincipale = nullptr;
    QLineEdit *Activite = nullptr;
    QComboBox *CiviliteResponsable = nullptr;
    QLineEdit *NomResponsable = nullptr;
    QComboBox *FonctionResponsable = nullptr;
    // Address and contacts
    QLineEdit *Adresse1 = nullptr;
    QLineEdit *Adresse2 = nullptr;
    QLineEdit *CodePostal = nullptr;
    QLineEdit *Ville = nullptr;
    QLineEdit *Tel = nullptr;
    QLineEdit *Portable = nullptr;
    QLineEdit *Fax = nullptr;
    QLineEdit *Email = nullptr;
    QLineEdit *SiteWeb = nullptr;
    // Legal mentions and VAT
    QLineEdit *Siret1 = nullptr;
    QLineEdit *Siret2 = nullptr;
    QLineEdit *APE = nullptr;
    QLineEdit *RCS = nullptr;
    QLineEdit *RM = nullptr;
    QLineEdit *MontantCapital = nullptr;
    QComboBox *LibelleCapital = nullptr;
    QCheckBox *AssujettiTVA = nullptr;
    QLineEdit *NumTVAIntra1 = nullptr;
    QLineEdit *NumTVAIntra2 = nullptr;
    QComboBox *CalculTVA = nullptr;
    // Options
    QRadioButton *PenaliteNombreFois = nullptr;
    QRadioButton *PenaliteTaux = nullptr;
    QLineEdit *TauxPenalite = nullptr;
    QLineEdit *TauxEscompte = nullptr;
    QDateEdit *PeriodeExerciceDebut = nullptr;
    QComboBox *DureeExercice = nullptr;
    QCheckBox *GestionMarge = nullptr;
    QComboBox *TypeMarge = nullptr;
    QLabel *LibelleMargeDefaut = nullptr;
    QLineEdit *MargeDefaut = nullptr;
    QLabel *SigneMarge = nullptr;
    QComboBox *DelaiDevis = nullptr;
    QLineEdit *AcompteDefaut = nullptr;
    QLineEdit *Devise = nullptr;
    QLineEdit *RepertoireFactures = nullptr;
    QPushButton *BoutonParcourirFactures = nullptr;
    // Accounting
    QRadioButton *ModeClientCentralise = nullptr;
    QRadioButton *ModeClientCode = nullptr;
    QRadioButton *ModeClientRaisonSociale = nullptr;
    QLineEdit *PosteComptableClient = nullptr;
    QLineEdit *LibellePosteComptableClient = nullptr;
    QLineEdit *PosteComptableClientCode = nullptr;
    QLineEdit *PosteComptableClientRaisonSociale = nullptr;
    QComboBox *LongeurMaxPosteComptableClient = nullptr;
    QComboBox *FraisAnnexeType = nullptr;
    QLabel *LibelleFraisAnnexe = nullptr;
    QLineEdit *PosteComptableFraisPort = nullptr;
    QLineEdit *LibellePosteComptableFraisPort = nullptr;
    QLineEdit *PosteComptableRemise = nullptr;
    QLineEdit *LibellePosteComptableRemise = nullptr;
    QLineEdit *PosteComptableEcartCharge = nullptr;
    QLineEdit *LibellePosteComptableEcartCharge = nullptr;
    QLineEdit *PosteComptableEcartProduit = nullptr;
    QLineEdit *LibellePosteComptableEcartProduit = nullptr;
    QLineEdit *PosteComptableAcompte = nullptr;
    QLineEdit *LibellePosteComptableAcompte = nullptr;
    QLineEdit *PosteComptableLitige = nullptr;
    QLineEdit *LibellePosteComptableLitige = nullptr;
    QCheckBox *OptionEcoTaxe = nullptr;
    QLineEdit *PosteComptableEcoTaxe = nullptr;
    QLineEdit *LibellePosteComptableEcoTaxe = nullptr;
    QLineEdit *LibelleJournalVente = nullptr;
    QLineEdit *LibelleJournalReglement = nullptr;
    QComboBox *DriverExportComptable = nullptr;
    QLineEdit *RepertoireExportComptable = nullptr;
    QPushButton *BoutonParcourirExport = nullptr;
    // Numbering: the next numbers
    QLineEdit *NumDevis = nullptr;
    QLineEdit *NumFacture = nullptr;
    QLineEdit *NumAvoir = nullptr;
    QLineEdit *NumBrouillon = nullptr;
    QLineEdit *NumClient = nullptr;
    QLineEdit *NumArticle = nullptr;
    // Reference lists
    QCheckBox *OptionTVASuffixeArticle = nullptr;
    TOngletTVA *OngletTVA = nullptr;
    TOngletModeReglement *OngletModeReglement = nullptr;
    TOngletPosteComptable *OngletPosteComptable = nullptr;
    TOngletBanque *OngletBanque = nullptr;

    QTabWidget *Onglets = nullptr;
    QWidget *OngletNumerotation = nullptr;
    QPushButton *BoutonAvance = nullptr;
    QPushButton *BoutonValider = nullptr;
    QPushButton *BoutonAnnuler = nullptr;

public slots:
    // Closing, Escape and "Annuler": after a change, asks whether to keep it.
    void reject() override;

protected:
    bool eventFilter(QObject *objet, QEvent *evenement) override;

private:
    void construire();
    QWidget *construireIdentite();
    QWidget *construireOptions();
    QWidget *construireComptabilite();
    QWidget *construireNumerotation();
    void construireListes();
    QLineEdit *champ(QWidget *parent, const char *nom, int longueur = 0);
    QComboBox *liste(QWidget *parent, const char *nom, const QStringList &elements, bool saisieLibre);

    void AfficherInfos();
    void afficherDuree(int mois);
    void afficherPilote(const QString &nom);

    void marquerModifie();
    void activerTVA();
    void activerMarge();
    void changerTypeMarge();
    void changerFraisAnnexe();
    void quitterChamp(QObject *objet);
    void normaliserTaux(QLineEdit *champ);
    void normaliserMontant();
    void refuserNombre(QLineEdit *champ);
    void deriverNumeroTVA();
    void deriverSiren();
    void normaliserDuree();
    void parcourir(QLineEdit *champ, const QString &titre, const QString &dossierSecours);
    void valider();

    TEntreprise m_entreprise;         // the copy being edited
    TEntreprise *m_cible = nullptr;   // written back on confirmation
    bool m_creation = false;
    bool m_modifie = false;
    bool m_affichage = false;         // set while the program fills the fields
    int m_typeMargeAffiche = 0;
    int m_dernierPilote = 0;          // index of the last driver of the list
    QHash<QLineEdit *, QString> m_texteEntree;      // what a watched box held when it was entered
    QHash<QLineEdit *, QString> m_nombreLu;         // a number box's last readable text
    QHash<QLineEdit *, QString> m_numerosAffiches;  // the next numbers as shown
    Currency m_capital;
};

// The menu "Informations de l'entreprise...": the open dossier's company with its
// lists read again from the dossier, in the detailed layout. True when confirmed
// (everything is then saved and the in-memory record and lists follow).
bool AfficherParamEntreprise(const QStringList &pilotes = {});

// A new dossier's company: compact layout, the in-memory default lists. True when
// confirmed: `entreprise` and the in-memory lists then hold the entries; nothing is
// saved (the creation does it).
bool AssistantCreationEntreprise(TEntreprise &entreprise, const QStringList &pilotes = {});

// Called after the open dossier's company was taken back, so that its recent-list
// entry takes the company name again: the dossier file and the company name.
void DefinirMiseAJourHistorique(std::function<void(const QString &fichier, const QString &raisonSociale)> rappel);
