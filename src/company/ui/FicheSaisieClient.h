#pragma once

#include "common/Currency.h"
#include "company/Client.h"

#include <QHash>
#include <QWidget>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

// The client window: every field of a client in three tabs, used embedded as the
// detail pane of the client list and inside the modal dialog of AfficherFicheClient.
// It shows a client without touching it; the entries go back into that client only
// through RecupererSaisie (and EnregistrerModif, which also saves it).
class TFicheSaisieClient : public QWidget
{
    Q_OBJECT

public:
    explicit TFicheSaisieClient(QWidget *parent = nullptr);
    ~TFicheSaisieClient() override;

    // Embedded in the list: the title line and the previous/next buttons are shown.
    void DefinirIntegre(bool integre);

    // Shows `client` (which must outlive its display); without one, a new client
    // is prepared and owned by the window. With `sauvegarde`, unsaved changes of
    // the client shown so far are offered to be taken back first.
    void AfficherInfos(TClient *client, bool sauvegarde);
    // Takes the entries back into the client shown (ledger account and direct-debit
    // questions included), then shows it again unchanged.
    void RecupererSaisie();
    // RecupererSaisie, then saves; false (after the error box) without a client code.
    bool EnregistrerModif();

    TClient *Client() const { return m_client; }
    // The new client the window prepared itself, handed over to a new owner.
    std::unique_ptr<TClient> CederClient();
    bool ClientPropre() const { return m_client != nullptr && m_client == m_proprietaire.get(); }
    bool Modifie() const { return m_modifie; }
    bool Creation() const;
    QString Titre() const;

    // Administratif
    QComboBox *Civilite = nullptr;
    QLineEdit *CodeClient = nullptr;
    QLineEdit *Nom = nullptr;
    QLineEdit *Adresse1 = nullptr;
    QLineEdit *Adresse2 = nullptr;
    QLineEdit *CodePostal = nullptr;
    QLineEdit *Ville = nullptr;
    QLineEdit *Pays = nullptr;
    QLineEdit *NumeroTVA1 = nullptr;
    QLineEdit *NumeroTVA2 = nullptr;
    QComboBox *Famille = nullptr;
    // Contact
    QLineEdit *Telephone = nullptr;
    QLineEdit *Portable = nullptr;
    QLineEdit *Fax = nullptr;
    QLineEdit *Email = nullptr;
    QLineEdit *SiteWeb = nullptr;
    // Statistiques
    QLabel *CAFacture = nullptr;
    QLabel *RestantDu = nullptr;
    QLabel *EnRetard = nullptr;
    QLabel *ReglementMoyen = nullptr;
    // Responsable
    QComboBox *ResponsableCivilite = nullptr;
    QLineEdit *ResponsableNom = nullptr;
    QComboBox *ResponsableFonction = nullptr;
    QCheckBox *VoirResponsableSurEdition = nullptr;
    // Modalités de facturation
    QComboBox *ModeReglement = nullptr;
    QLineEdit *TauxRemise = nullptr;
    QCheckBox *ForcerTVA = nullptr;
    QComboBox *ListeTauxTVA = nullptr;
    QCheckBox *ForcerModele = nullptr;
    QComboBox *ListeModeles = nullptr;
    // Comptabilité
    QLineEdit *CompteComptable = nullptr;
    // Informations bancaires
    QLineEdit *NomBanque = nullptr;
    QLineEdit *DomiciliationBanque = nullptr;
    QLineEdit *CodeBanque = nullptr;
    QLineEdit *CodeGuichet = nullptr;
    QLineEdit *NumCompte = nullptr;
    QLineEdit *CleRib = nullptr;
    QLineEdit *IBAN1 = nullptr;
    QLineEdit *IBAN2 = nullptr;
    QLineEdit *BIC = nullptr;
    QPushButton *BoutonCopierRIB = nullptr;
    // Prélèvement SEPA
    QCheckBox *SepaDateActive = nullptr;
    QDateEdit *SepaDate = nullptr;
    QLineEdit *SepaIdentifiant = nullptr;
    QCheckBox *SepaDejaPreleve = nullptr;
    // Mémo
    QPlainTextEdit *Memo = nullptr;

    QTabWidget *Onglets = nullptr;
    QLabel *LibelleTitre = nullptr;
    QPushButton *BoutonPrecedent = nullptr;
    QPushButton *BoutonSuivant = nullptr;
    QPushButton *BoutonValider = nullptr;
    QPushButton *BoutonAnnuler = nullptr;

signals:
    // The entries were taken back into the client (its row must show them).
    void clientModifie(TClient *client);
    // The client was saved through EnregistrerModif.
    void clientEnregistre(TClient *client);
    void annulation();
    void demandePrecedent();
    void demandeSuivant();

protected:
    bool eventFilter(QObject *objet, QEvent *evenement) override;

private:
    void construire();
    void afficher();
    void remplirModesReglement();
    void remplirFamilles();
    void afficherStatistiques();
    void marquerModifie();
    void definirModifie(bool modifie);
    void comboModifie(QComboBox *liste);
    void reecrireRemise();
    void controlerRIBSaisi();
    void copierRIBVersIBAN();
    void valider();

    TClient *m_client = nullptr;
    std::unique_ptr<TClient> m_proprietaire;
    QHash<QComboBox *, QString> m_texteEntree;
    QString m_remiseLue; // the discount box's last readable text
    bool m_modifie = false;
    bool m_chargement = false;
    bool m_integre = false;
};

// The client window as a modal dialog: "Nouveau client" / "Créer" with `creation`
// (the client is then replaced by a new one with the next code), "Client" /
// "Modifier" otherwise. True when confirmed: the client was saved and holds the
// entries; otherwise it is left as it was.
bool AfficherFicheClient(TClient &client, bool creation);
