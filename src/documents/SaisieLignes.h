#pragma once

#include "documents/Facture.h"

#include <QString>

class TArticle;
class TClient;
class TTVA;

// The columns of the line grid of the document editor.
enum ColonneLigne : int {
    ColMarqueur = 0,   // row marker, never typed in
    ColCode,           // CodeArticle; a heading's label; a comment's text over the row
    ColBouton,         // "..." of an article or free line
    ColLibelle,        // Libelle
    ColDescription,    // description window, or the category menu on a heading
    ColQuantite,
    ColUnite,
    ColPrixUnitaire,   // PU HT
    ColRemise,
    ColHT,
    ColTVA,
    ColTTC,
    ColPrixAchat,
    ColMarge,          // percentage, or the coefficient with TypeMarge 1
    ColMargeMontant,
    ColEcoTaxe,        // EcoTaxe × Quantite
    NombreColonnesLigne
};

// What a request to move a line did.
enum class Deplacement {
    Fait,
    Impossible, // first or last row: the buttons say so, nothing to tell
    Bip,        // a heading with no heading to pass: the caller beeps
};

// The rules of the line grid, on the lines of a document: which cell may be typed in,
// what a typed value does to its line, how lines, comments and categories come in, go
// and move, category subtotals, the margin check, a rate forced on every line and the
// total adjusted to an amount. Grid rows are the document's lines, in order; a category
// heading holds the lines below it up to the next heading. The desktop grid, the command
// line and the tests all go through these operations; questions go through Messages.
class TSaisieLignes
{
public:
    explicit TSaisieLignes(TFacture &facture);

    TFacture &Facture() const { return m_facture; }

    // The editor's state the rules read.
    const TClient *Client = nullptr; // discount and VAT rate of new lines
    bool SaisirEnTTC = false;        // prices typed including VAT (column 11)
    bool VerrouSaisie = false;       // the document is not modifiable
    bool ModifSpeciale = false;      // correcting a validated document
    bool TVAMasquee = false;         // "Non" chosen for the VAT of a deposit invoice
    bool ColonnesMarge = false;      // the margin columns are unfolded

    int NombreLignes() const { return static_cast<int>(m_facture.LignesFacture.size()); }
    TLigneFacture *LigneFacture(int ligne) const;
    int Ligne(const TLigneFacture *ligne) const;
    // The heading whose span holds the row (a heading holds itself), -1 outside any category.
    int Categorie(int ligne) const;
    // The last row of a heading's span.
    int FinCategorie(int entete) const;

    // The lines as the grid first shows them: empty lines go unless one is the only
    // line, and a document without lines gets one empty free line.
    void PreparerAffichage();

    // Lines may be typed in (and added, moved, deleted).
    bool Editable() const;
    bool ColonneVisible(int colonne) const;
    // Whether the cell takes typing; columns 2 and 4 (buttons) answer whether their
    // action runs, which it does even on a locked document.
    bool CelluleModifiable(int ligne, int colonne) const;

    // A value typed in a cell, as the user typed it (numbers in the user's format, a
    // rate or discount with or without "%", a unit, a code). False, with the reason, when
    // the cell does not take typing or the value is refused (not a number, or a division
    // by zero: a price including VAT or a margin amount on a quantity of 0 or a discount
    // of 100 %, an eco-tax on a quantity of 0): the line is then unchanged.
    bool ModifierCellule(int ligne, int colonne, const QString &texte, QString *raison = nullptr);
    // Column 10: the rate of the list chosen for the line.
    bool ChoisirTVA(int ligne, qint64 idTVA, QString *raison = nullptr);

    // A heading of types 11 to 13 (or the heading holding the row) takes the sums of the
    // amounts of its article lines: PrixUnitaire (excluding VAT) and PrixTTC.
    void CalculerTotalCategorie(int ligne);
    // The category menu: "Sans sous total" (10) … "Sans détail des prix" (13).
    void ChangerTypeCategorie(int ligne, int type);

    // Places a new line: at the end of the category holding the selected row, else just
    // above the first heading, else at the end. Returns its row.
    int InsererLigneFacture(std::unique_ptr<TLigneFacture> ligne, bool recalcul, int selection);
    // "Nouvel article" (Insert): a free line with the client's discount and rate.
    int NouvelArticle(int selection);
    // "Article existant" (F3): one line per article, with the client's discount when
    // higher and the client's rate; "Saisir en TTC" goes on when every article line is
    // then TTC-forced. Returns the row of the last one, -1 when none came in.
    int ArticlesExistants(const std::vector<std::unique_ptr<TArticle>> &articles, int selection);
    // "Nouvelle catégorie", after the "Insertion" question: at the selected row (Oui) or
    // at the end (Non). Returns the heading's row, -1 after Annuler.
    int NouvelleCategorie(int selection);
    // "Catégorie existante" (F4): library lines appended as new lines, with the client's
    // discount on article and free lines and the client's rate on every line. Returns the
    // first new row, -1 when none.
    int CategoriesExistantes(ArrayLigneFacture lignes);
    // "Zone de commentaire".
    int NouveauCommentaire(int selection);
    // Down on the last row when it is not empty: a free line with the client's discount.
    bool PeutAjouterEnBas(int ligne) const;
    int AjouterLigneEnBas();

    // After the "Suppression" question (its text names the kind of line): the line, or a
    // heading with its whole span, is queued for deletion at the next save. The grid never
    // stays without a line.
    bool SupprimerLigne(int ligne);
    // "Vider les articles", after its question.
    bool ViderLignes();

    bool PeutMonter(int ligne) const;
    bool PeutDescendre(int ligne) const;
    // One row up or down; a line crossing a heading changes category, a heading moves with
    // its span past the neighbouring category. `nouvelleLigne` receives the row it went to.
    Deplacement DeplacerLigne(int ligne, bool versLeHaut, int *nouvelleLigne = nullptr);

    // Every line that carries a price (article and free lines that are not empty) has a
    // purchase price.
    bool VerificationCoherenceMarge() const;
    // Every line takes the rate; a TTC-forced line (any line in "Saisir en TTC") keeps its
    // price including VAT.
    bool ForcerTVA(qint64 idTVA, QString *raison = nullptr);
    void BasculerSaisieTTC() { SaisirEnTTC = !SaisirEnTTC; }

    // "Ajuster le total": the prices are scaled so that the document's total including
    // VAT becomes `montant` to the cent where a price can give it, the last article line
    // taking the remainder. False, with the reason and nothing changed, when the total is
    // 0, there is no article line, or the last article line has a discount of 100 %.
    bool ModifierFacture(Currency montant, QString *raison = nullptr);

    // The line's rate becomes `tva`: a TTC-forced line, or any line in "Saisir en TTC",
    // keeps its unit price including VAT; amounts recomputed.
    void AppliquerTVA(TLigneFacture &ligne, const TTVA &tva) const;
    // A new article for the catalogue from a free line's code, label and prices.
    std::unique_ptr<TArticle> ArticleDepuisLigne(int ligne) const;
    // The line loaded again from an article (the article window confirmed).
    void ChargerArticle(int ligne, const TArticle &article);

private:
    bool refuser(QString *raison, const QString &texte) const;
    // ModifierCellule without the bounds of the line's figures, which the caller checks.
    bool modifierCelluleSansBornes(int ligne, int colonne, const QString &texte, QString *raison);
    void apresModification(int ligne, bool recalcul);
    std::unique_ptr<TLigneFacture> ligneLibre() const;

    TFacture &m_facture;
};

// The column headers, "Marge (%)" reading "Coef." under TypeMarge 1.
QString TitreColonneLigne(int colonne);
