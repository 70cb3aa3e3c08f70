#pragma once

#include "common/Currency.h"
#include "company/Article.h"

#include <QDialog>
#include <QHash>
#include <QWidget>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;
class TTVA;

// The article window: every field of an article, used embedded as the detail pane
// of the article list and inside the modal dialog of AfficherFicheArticle. It shows
// an article without touching its fields; the entries go back into it only through
// RecupererInfos (and EnregistrerModif, which also saves it).
class TFicheSaisieArticle : public QWidget
{
    Q_OBJECT

public:
    explicit TFicheSaisieArticle(QWidget *parent = nullptr);
    ~TFicheSaisieArticle() override;

    // Embedded in the list: the title line and the previous/next buttons are shown.
    void DefinirIntegre(bool integre);

    // Shows `article` (which must outlive its display); without one, a new article is
    // made and owned by the window. An article without identifier is a creation: an
    // empty code receives the next article code, an empty account the default one.
    void AfficherInfos(TArticle *article);
    // Takes the entries back into the article shown and marks the window unchanged.
    void RecupererInfos();
    // RecupererInfos, then saves; false (after the error box) without an article code.
    bool EnregistrerModif();

    // The price arithmetic of the window, on the values typed.
    long double CalculerMarge() const;
    Currency CalculerPrixVente();
    void CalculerPrixHT();
    void CalculerPrixTTC();
    void AfficherMarge(long double taux);

    TArticle *Article() const { return m_article; }
    // The new article the window made itself, handed over to a new owner.
    std::unique_ptr<TArticle> CederArticle();
    bool ArticlePropre() const { return m_article != nullptr && m_article == m_proprietaire.get(); }
    bool Modifie() const { return m_modifie; }
    bool Creation() const;
    QString Titre() const;
    // The description as it will be taken back (RTF).
    const QString &DescriptionRTF() const { return m_description; }
    // Opens the rich-text editor on the description.
    void EditerDescription();

    QLineEdit *CodeArticle = nullptr;
    QComboBox *Famille = nullptr;
    QComboBox *CompteComptable = nullptr;
    QLineEdit *Libelle = nullptr;
    QGroupBox *CadreMarge = nullptr;
    QLineEdit *PrixAchat = nullptr;
    QLabel *LibelleMarge = nullptr;
    QLineEdit *Marge = nullptr;
    QGroupBox *CadreVente = nullptr;
    QLineEdit *PrixHT = nullptr;
    QLabel *LibelleTVA = nullptr;
    QComboBox *ListeTVA = nullptr;
    QLabel *LibellePrixTTC = nullptr;
    QLineEdit *PrixTTC = nullptr;
    QCheckBox *ForcerTTC = nullptr;
    QLabel *LibelleEcoTaxe = nullptr;
    QLineEdit *EcoTaxe = nullptr;
    QComboBox *Unite = nullptr;
    QTextEdit *Description = nullptr;
    QPushButton *BoutonEdition = nullptr;
    QLabel *Categories = nullptr;

    QLabel *LibelleTitre = nullptr;
    QPushButton *BoutonPrecedent = nullptr;
    QPushButton *BoutonSuivant = nullptr;
    QPushButton *BoutonValider = nullptr;
    QPushButton *BoutonAnnuler = nullptr;

signals:
    // The entries were taken back into the article (its row must show them).
    void articleModifie(TArticle *article);
    // The article was saved through EnregistrerModif.
    void articleEnregistre(TArticle *article);
    void annulation();
    void demandePrecedent();
    void demandeSuivant();

protected:
    bool eventFilter(QObject *objet, QEvent *evenement) override;

private:
    void construire();
    void afficher();
    void appliquerDisposition();
    void afficherDescription();
    void afficherCompte(const QString &compte);
    void marquerModifie();
    void definirModifie(bool modifie);
    bool saisieLue() const;
    const TTVA *tauxChoisi() const;
    void afficherPrixHT(Currency prix, const QString &motif);
    void majStylePrixHT();
    void quitterChamp(QLineEdit *champ);
    void evenementPrixHT();
    void quitterPrixTTC(bool champPrix);
    void quitterPrixAchat();
    void quitterMarge();
    void tauxChange();
    void forcerTTCClique(bool coche);
    void valider();

    TArticle *m_article = nullptr;
    std::unique_ptr<TArticle> m_proprietaire;
    QString m_description;
    // The price including VAT the window holds for the article, in cents.
    Currency m_prixTTC;
    // The price excluding VAT last taken into account.
    Currency m_prixHT;
    // Each price box's text when it was entered.
    QHash<QLineEdit *, QString> m_texteEntree;
    bool m_modifie = false;
    bool m_chargement = false;
    bool m_integre = false;
};

// The article window as a modal dialog: "Nouvel article" / "Créer" with `creation`
// (the article is then taken as a new one), "Article" / "Modifier" otherwise. True
// when confirmed: the article was saved and holds the entries; otherwise it is left
// as it was.
bool AfficherFicheArticle(TArticle &article, bool creation);
