#pragma once

#include "documents/ListeDocuments.h"

#include <QWidget>
#include <functional>

class EditeurOuvert;
class QAction;
class QHBoxLayout;
class QMenu;
class QPushButton;
class QToolButton;
class TBarreRecherche;
class TFiltrePeriode;
class TGrille;

// What the invoice list and the quote list share: the grid of documents with its footer
// and search, the state filter and the date button (stored in the company record at each
// change), the buttons that follow the selection, editing a row, moving the open editor
// along the list, and the spreadsheet export.
class TFicheSaisieListeDocuments : public QWidget
{
    Q_OBJECT

public:
    ~TFicheSaisieListeDocuments() override;

    GenreListeDocuments Genre() const { return m_genre; }
    // The stored filters taken back (no refresh).
    void Initialiser();
    // The documents read again for the filters; the tab's caption follows.
    void AfficherInfos();
    // Fills row `ARow` with the document, appending a row when optAddRow; the row owns it.
    int AfficherLigneFacture(std::unique_ptr<TFacture> facture, bool optAddRow, int ARow);
    TFacture *LigneFacture(int ARow) const;
    int FactureARow(qint64 idFacture) const;
    // The row of a document redrawn (read again), or one appended; with Selection it is selected.
    void MAJFacture(const TFacture &facture, bool Selection);
    void RetirerFacture(qint64 idFacture);
    // The tab's caption: "Factures (n)" / "Devis (n)".
    QString Titre() const { return m_titre; }
    int NombreDocuments() const { return m_nombre; }

    // The state filter (the value stored), and the type filter of the invoice list.
    void FiltreListeEtatFacture(int etat, bool Rafraichir = true);
    void FiltreListeTypeFacture(int type, bool Rafraichir = true);
    const FiltreListeDocuments &Filtre() const { return m_filtre; }

    // Double click or Enter: the editor on the row's document; the row redrawn when confirmed.
    void Editer(int ligne);
    // The editor's previous/next callbacks.
    void DeplacerListeBas(EditeurOuvert &editeur);
    void DeplacerListeHaut(EditeurOuvert &editeur);
    bool Exporter();
    void Nouveau();
    void Dupliquer();
    virtual void Supprimer() = 0;

    TGrille *Grille = nullptr;
    TBarreRecherche *Recherche = nullptr;
    TFiltrePeriode *FiltrePeriode = nullptr;
    QToolButton *BtnEtat = nullptr;
    QMenu *MenuEtat = nullptr;
    QPushButton *BtnNouveau = nullptr;
    QPushButton *BtnDupliquer = nullptr;
    QPushButton *BtnSupprimer = nullptr;
    QToolButton *BtnEditer = nullptr;
    QAction *ActionPDF = nullptr;
    QAction *ActionImprimer = nullptr;
    QAction *ActionEnvoyer = nullptr;
    QAction *ActionExporter = nullptr;

    // The list shown for this kind (one of each lives with the main window's tabs).
    static TFicheSaisieListeDocuments *Liste(GenreListeDocuments genre);

protected:
    TFicheSaisieListeDocuments(GenreListeDocuments genre, QWidget *parent);
    QHBoxLayout *barre() const { return m_barre; }
    QHBoxLayout *filtres() const { return m_filtres; }
    // The buttons follow the selected row.
    virtual void RafraichirBarre() = 0;
    // The documents of the selected rows, in view order, read with lines and instalments.
    std::vector<std::unique_ptr<TFacture>> documentsSelectionnes() const;
    static std::unique_ptr<TFacture> relire(qint64 id);
    static bool modeAdmin();
    int ligneCourante() const;
    void redessiner(const TFacture &facture);
    void editer(int mentions, const std::function<void(TFacture &)> &action);
    // The invoice list's "Enregistrement" question for the kind of document.
    virtual QString questionEnregistrement(const TFacture &facture) const = 0;

private:
    void deplacer(EditeurOuvert &editeur, int pas);
    void majTitre();
    void majPied();

    GenreListeDocuments m_genre;
    FiltreListeDocuments m_filtre;
    QString m_titre;
    int m_nombre = 0;
    QHBoxLayout *m_barre = nullptr;
    QHBoxLayout *m_filtres = nullptr;
};

// "Factures": invoices, deposit invoices and credit notes.
class TFicheSaisieListeFacture : public TFicheSaisieListeDocuments
{
    Q_OBJECT

public:
    explicit TFicheSaisieListeFacture(QWidget *parent = nullptr);

    void Valider();
    void Devalider();
    void Supprimer() override;

    QToolButton *BtnType = nullptr;
    QMenu *MenuType = nullptr;
    QMenu *MenuNouveau = nullptr;
    QAction *ActionNouvelleFacture = nullptr;
    QAction *ActionAvoir = nullptr;
    QAction *ActionRecurrence = nullptr;
    QPushButton *BtnValider = nullptr;
    QPushButton *BtnDevalider = nullptr;
    QPushButton *BtnRecurrence = nullptr;

protected:
    void RafraichirBarre() override;
    QString questionEnregistrement(const TFacture &facture) const override;
};

// "Devis": the quotes.
class TFicheSaisieListeDevis : public TFicheSaisieListeDocuments
{
    Q_OBJECT

public:
    explicit TFicheSaisieListeDevis(QWidget *parent = nullptr);

    void Supprimer() override;
    void Accepter();
    void Facturer();
    void Annuler();

    QPushButton *BtnAccepte = nullptr;
    QPushButton *BtnFacturer = nullptr;
    QPushButton *BtnAnnuler = nullptr;
    // The quote last shown in the editor through the list's navigation.
    qint64 CFacture = 0;

protected:
    void RafraichirBarre() override;
    QString questionEnregistrement(const TFacture &facture) const override;
};
