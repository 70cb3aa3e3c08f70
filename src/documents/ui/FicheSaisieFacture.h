#pragma once

#include "documents/EditeurDocuments.h"
#include "documents/EditionFacture.h"

#include <QByteArray>
#include <QDialog>
#include <memory>

class QAction;
class QBuffer;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPdfDocument;
class QPdfView;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTabWidget;
class QTextEdit;
class QToolButton;
class TGrilleLignesFacture;

// The document editor: "Détails" (header, client, lines, deposits, shipping, totals) and
// "Aperçu" (the document as it prints, its files, its validation). Modal; it works on its
// own copy of the document, written only when the user confirms (or validates).
class TFicheSaisieFacture : public QDialog, public EditeurOuvert
{
    Q_OBJECT

public:
    explicit TFicheSaisieFacture(bool modeAdmin = false, QWidget *parent = nullptr);
    ~TFicheSaisieFacture() override;

    // Shows the document, which the window takes.
    void Ouvrir(std::unique_ptr<TFacture> facture, const OptionsEdition &options);
    // What the caller gets back: the edited document once confirmed (the window then shows
    // nothing more); after "Annuler", the document as the window last wrote it (a
    // validation), or none.
    std::unique_ptr<TFacture> Resultat(bool confirme);

    TEditionFacture &Edition() { return m_edition; }
    TFacture &Facture() const { return m_edition.Facture(); }
    bool SaisieModifiee() const override { return m_modifie; }
    const TFacture &Document() const override { return m_edition.Facture(); }
    // RecupererInfos, the save's checks and the save; the window stays as it is on false.
    bool EnregistrerModification() override;
    void AfficherDocument(std::unique_ptr<TFacture> facture) override;

    // Unsaved changes (reset: none); the confirm button follows.
    void Modifier(bool reset);
    // The header fields copied into the document.
    void RecupererInfos();
    void AfficherTotal();

    // Actions of the window's buttons.
    void Confirmer();
    void ChoisirClient();
    void DetailFraisPort();
    void DetailTVA();
    void AjusterTotal();
    void ForcerTVA();
    void BasculerSaisieTTC(bool actif);
    void EcheancesMultiples();
    void DetailAcomptes();
    void BasculerMarges();
    void AfficherApercu();
    void GenererRestitution(bool forcer);
    int RecupererNiveauMention() const;
    void ValiderDocument();
    void Precedent();
    void Suivant();

    QTabWidget *Pages = nullptr;
    // header
    QLabel *LibelleNumero = nullptr;
    QLineEdit *Numero = nullptr;
    QDateEdit *DateEmission = nullptr;
    QLabel *LibelleDateValidite = nullptr;
    QDateEdit *DateValidite = nullptr;
    QComboBox *ModeReglement = nullptr;
    QLineEdit *CodeClient = nullptr;
    QPushButton *BoutonClient = nullptr;
    QComboBox *Civilite = nullptr;
    QLineEdit *Nom = nullptr;
    QLineEdit *Adresse1 = nullptr;
    QLineEdit *Adresse2 = nullptr;
    QLineEdit *CodePostal = nullptr;
    QLineEdit *Ville = nullptr;
    QToolButton *BoutonInfos = nullptr; // "Informations supplémentaires"
    QWidget *PanneauInfos = nullptr;
    QLineEdit *Pays = nullptr;
    QLineEdit *NumeroTVA1 = nullptr; // the first four characters
    QLineEdit *NumeroTVA2 = nullptr;
    QLineEdit *Reference = nullptr;
    // lines
    QWidget *BarreLignes = nullptr;
    QPushButton *BoutonNouvelArticle = nullptr;
    QPushButton *BoutonArticleExistant = nullptr;
    QPushButton *BoutonCategorieExistante = nullptr;
    QPushButton *BoutonNouvelleCategorie = nullptr;
    QPushButton *BoutonCommentaire = nullptr;
    QPushButton *BoutonSupprimer = nullptr;
    QPushButton *BoutonMonter = nullptr;
    QPushButton *BoutonDescendre = nullptr;
    QPushButton *BoutonVider = nullptr;
    QPushButton *BoutonMarge = nullptr;
    QToolButton *BoutonAjustement = nullptr;
    QPushButton *BoutonForcerTVA = nullptr;
    QAction *ActionAjusterTotal = nullptr;
    QAction *ActionForcerTVA = nullptr;
    QAction *MnEditTTC = nullptr; // "Saisir en TTC"
    TGrilleLignesFacture *Grille = nullptr;
    QTextEdit *Description = nullptr;
    // deposits
    QGroupBox *GroupeAcompte = nullptr;
    QCheckBox *AcompteDemande = nullptr;
    QRadioButton *AcompteEnMontant = nullptr;
    QRadioButton *AcompteEnPourcentage = nullptr;
    QLineEdit *AcompteMontant = nullptr;
    QLineEdit *AcomptePourcentage = nullptr;
    QPushButton *BoutonAcomptes = nullptr;
    QWidget *ZoneAcompteRecu = nullptr;
    QLabel *LibelleAcompteRecu = nullptr;
    QLineEdit *AcompteRecu = nullptr;
    QLineEdit *AcompteReste = nullptr;
    QLabel *LibelleNetAPayerAcompte = nullptr;
    QLineEdit *NetAPayerAcompte = nullptr;
    QPushButton *BoutonAcomptesRecus = nullptr;
    // shipping, discount, schedule
    QLabel *LibelleFraisPort = nullptr;
    QLineEdit *FraisPort = nullptr;
    QPushButton *BoutonFraisPort = nullptr;
    QLabel *LibelleRemiseSup = nullptr;
    QLineEdit *RemiseSup = nullptr;
    QLabel *LibelleTVAAcompte = nullptr;
    QComboBox *TVAAcompte = nullptr; // "Oui" / "Non"
    QPushButton *BoutonEcheances = nullptr;
    QPushButton *BoutonPeriodicite = nullptr;
    QWidget *ZoneMarge = nullptr;
    QLineEdit *MargeMontant = nullptr;
    QLineEdit *MargePourcentage = nullptr;
    QLabel *LibelleMargePourcentage = nullptr;
    // totals
    QLabel *LibelleTotalBrut = nullptr;
    QLineEdit *TotalBrut = nullptr;
    QLabel *LibelleRemiseArticle = nullptr;
    QLineEdit *RemiseArticle = nullptr;
    QLineEdit *TotalHT = nullptr;
    QLineEdit *TotalTVA = nullptr;
    QPushButton *BoutonDetailTVA = nullptr;
    QLineEdit *TotalTTC = nullptr;
    QLineEdit *NetAPayer = nullptr;
    // preview
    QComboBox *ListeModele = nullptr;
    QCheckBox *MentionProforma = nullptr; // "… PROFORMA" or "… DUPLICATA"
    QCheckBox *MentionAcquittee = nullptr;
    QLabel *LibelleEtat = nullptr;
    QStackedWidget *ZoneApercu = nullptr;
    QPdfView *Visionneuse = nullptr; // made once a renderer is installed
    QLabel *ApercuIndisponible = nullptr;
    QPushButton *BoutonPDF = nullptr;
    QPushButton *BoutonImprimer = nullptr;
    QPushButton *BoutonEnvoyer = nullptr;
    QPushButton *BoutonZoom = nullptr;
    QPushButton *BoutonValiderDocument = nullptr;
    // closing row
    QPushButton *BoutonPrecedent = nullptr;
    QPushButton *BoutonSuivant = nullptr;
    QPushButton *BoutonValider = nullptr; // "Créer" or "Modifier"
    QPushButton *BoutonAnnuler = nullptr;

public slots:
    // "Annuler" and the close box: the "Modifications" question when there are changes.
    void reject() override;

protected:
    bool eventFilter(QObject *objet, QEvent *evenement) override;
    void keyPressEvent(QKeyEvent *evenement) override;
    void closeEvent(QCloseEvent *evenement) override;

private:
    void construire();
    QWidget *construireDetails();
    QWidget *construireApercu();
    void afficherInfos();
    void initialiserAffichage();
    void afficherInfosFacture();
    void afficherInfosClient();
    void editable(bool edit);
    void initialisationEdition();
    void affichageDynamique();
    void afficherAcompte();
    void afficherAcompteModifiable(bool recupererMontant);
    void afficherListeModele();
    void majBoutonsLignes();
    void lignesModifiees();
    void dateEmissionChange();
    void dateValiditeChange();
    void clientParCode();
    void remiseSupChange();
    void tvaAcompteChange(int index);
    void revoirEcheancier();
    void afficherPdf(const QByteArray &pdf);
    // The list's move to another document, then the preview page shown again.
    void naviguer(const std::function<void(EditeurOuvert &)> &deplacer, bool forcerApercu);

    TEditionFacture m_edition;
    OptionsEdition m_options;
    bool m_modifie = false;
    bool m_chargement = false;
    bool m_fermeture = false;
    // The bytes shown, the device reading them, the document read: freed in that reverse order.
    QByteArray m_octets;
    std::unique_ptr<QBuffer> m_tampon;
    std::unique_ptr<QPdfDocument> m_pdf;
};

// The editor as the desktop installs it: this window for every document the flows open,
// and the "Acceptation du devis" dialog.
class EditeurDocumentsFenetres : public EditeurDocuments
{
public:
    explicit EditeurDocumentsFenetres(bool modeAdmin = false) : m_modeAdmin(modeAdmin) {}
    bool Editer(TFacture &facture, const OptionsEdition &options) override;
    bool ConfirmerAcceptationDevis(Currency montant, bool &reglerAcompte) override;
    // The working page's invoice list (quotes: the quote list) takes the document in.
    void MAJFacture(const TFacture &facture, bool selection) override;
    void RetirerFacture(qint64 idFacture) override;
    void AfficherListeFactures() override;
    bool ModeAdmin() const { return m_modeAdmin; }

private:
    bool m_modeAdmin;
};
