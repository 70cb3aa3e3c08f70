#pragma once

#include "printing/Modele.h"

#include <QByteArray>
#include <QDialog>
#include <QMap>
#include <QPushButton>
#include <array>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QTabWidget;
class QTableWidget;
class QTableWidgetItem;
class QTimer;
class TApercuPdf;
class TFacture;

// A colour picker: shows its colour; a click opens the colour dialog.
class TSelecteurCouleur : public QPushButton
{
    Q_OBJECT

public:
    explicit TSelecteurCouleur(const QString &libelle, QWidget *parent = nullptr);
    quint32 Couleur() const { return m_couleur; } // 0x00BBGGRR
    void DefinirCouleur(quint32 couleur);
    // What the dialog does once the user picked a colour.
    void Choisir(quint32 couleur);

signals:
    void couleurChoisie(quint32 couleur);

private:
    quint32 m_couleur = 0;
};

// "Liste des modèles": the print templates of the dossier, their defaults, and the editor of
// the selected one with its live preview. The pages show a copy of the selected template;
// they change it only in edit mode ("Modifier"), and "Enregistrer" writes it. The grid
// boxes, the default lists, "Nouveau", "Dupliquer" and "Supprimer" write at once.
class TFicheModele : public QDialog
{
    Q_OBJECT

public:
    explicit TFicheModele(QWidget *parent = nullptr);
    ~TFicheModele() override;

    // Loads the templates and selects the first; `document` is the preview (the sample
    // invoice when none is given; the caller keeps it alive).
    void Afficher(TFacture *document = nullptr);

    const std::vector<std::unique_ptr<TModele>> &Modeles() const { return m_modeles; }
    // The copy shown in the pages (edited in edit mode).
    const TModele *ModeleEdite() const { return m_courant.get(); }
    int Selection() const;
    void Selectionner(int ligne);
    bool EnEdition() const { return m_edition; }
    bool Modifie() const { return m_modifie; }
    bool ApercuDisponible() const;
    // The PDF shown in the preview (empty when none).
    QByteArray PdfApercu() const { return m_pdf; }

    // "Modifier": enters edit mode, or leaves it (asking about unsaved changes).
    void Modifier();
    bool Enregistrer();
    // The cancel button of edit mode.
    void AnnulerEdition();
    void Nouveau();
    void Dupliquer();
    void Supprimer();

    QTableWidget *Grille = nullptr;
    QPushButton *BoutonNouveau = nullptr;
    QPushButton *BoutonDupliquer = nullptr;
    QPushButton *BoutonSupprimer = nullptr;
    QComboBox *DefautDevis = nullptr;
    QComboBox *DefautFacture = nullptr;
    QComboBox *DefautAutres = nullptr;

    QTabWidget *Pages = nullptr;
    QWidget *Couverture = nullptr; // over the pages outside edit mode
    QPushButton *BoutonModifier = nullptr;
    QPushButton *BoutonEnregistrer = nullptr;
    QPushButton *BoutonAnnulerEdition = nullptr;
    QPushButton *BoutonFermer = nullptr;

    QPushButton *Classique = nullptr;
    QPushButton *Moderne = nullptr;
    QPushButton *Grunge = nullptr;
    QPushButton *Personnaliser = nullptr;
    std::array<QPushButton *, 6> JeuxCouleurs{};
    std::array<TSelecteurCouleur *, 10> Couleurs{};
    QMap<int, QCheckBox *> Options; // by option code; ticked shows the option

    QComboBox *TypeDocument = nullptr;
    QComboBox *PolicePrincipale = nullptr;
    QComboBox *PoliceTitre = nullptr;
    QComboBox *TaillePolice = nullptr;
    QComboBox *TailleMarge = nullptr;
    QComboBox *LibelleFacture = nullptr;
    QComboBox *LibelleSignature = nullptr;
    QComboBox *BlocAdresse1 = nullptr;
    QComboBox *BlocAdresse2 = nullptr;
    QComboBox *BlocFacture = nullptr;
    QComboBox *BlocLogo = nullptr;

    QCheckBox *CocheLogo = nullptr;
    QCheckBox *CocheFond = nullptr;
    QCheckBox *CocheAnnexe = nullptr;
    QLineEdit *CheminLogo = nullptr;
    QLineEdit *CheminFond = nullptr;
    QLineEdit *CheminAnnexe = nullptr;
    QPushButton *ParcourirLogo = nullptr;
    QPushButton *ParcourirFond = nullptr;
    QPushButton *ParcourirAnnexe = nullptr;

    QPushButton *EditionTexteLibre = nullptr;
    QPushButton *EditionMentionLibre = nullptr;
    QLabel *TexteLibre = nullptr;
    QLabel *MentionLibre = nullptr;

    QStackedWidget *ZoneApercu = nullptr;
    TApercuPdf *Apercu = nullptr;
    QLabel *ApercuIndisponible = nullptr;
    QPushButton *BoutonZoom = nullptr;

public slots:
    void reject() override;

protected:
    bool eventFilter(QObject *objet, QEvent *evenement) override;

private:
    void construire();
    QWidget *pageApparence();
    QWidget *pagePersonnaliser();
    QWidget *pageDocument();
    QWidget *pageOptions(int zone, const QString &titre);
    QWidget *pageImages();
    QWidget *pageTextes();
    QWidget *construireApercu();

    void remplirGrille();
    void remplirDefauts();
    void selectionChangee();
    void celluleChangee(QTableWidgetItem *item);
    void defautChoisi(QComboBox *liste, int drapeau);
    void relireDrapeaux();

    void afficherModele();
    void verifierImages();
    void lireControles();
    void changement();
    void appliquerApparence(int apparence);
    void appliquerJeu(int jeu);
    void couleurPersonnalisee();
    void activerZones();
    void afficherTextes();
    void choisirImage(bool logo);
    void choisirAnnexe();
    void editerTexte(bool mentionLibre);
    void definirEdition(bool edition);
    // Leaves edit mode after the question about unsaved changes; false when the user stays.
    bool quitterEdition();
    void restaurer();
    void planifierApercu();
    void construirePdf();

    std::vector<std::unique_ptr<TModele>> m_modeles;
    std::unique_ptr<TModele> m_courant;
    std::unique_ptr<TFacture> m_exemple;
    TFacture *m_document = nullptr;
    int m_apparence = 1;
    int m_jeu = 1;
    bool m_edition = false;
    bool m_modifie = false;
    int m_chargement = 0;
    QTimer *m_minuterieApercu = nullptr;
    QByteArray m_pdf;
};

// Opens "Liste des modèles" from the main menu (the sample invoice as preview) or with a
// document to preview.
void AfficherModeles(TFacture *document = nullptr);
