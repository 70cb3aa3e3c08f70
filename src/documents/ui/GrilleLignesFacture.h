#pragma once

#include "common/ui/Grille.h"

#include <QHash>
#include <QSet>
#include <QVariant>

class QMenu;
class TLigneFacture;
class TSaisieLignes;

// The line grid of the document editor: one row per line of the document, headings as
// foldable groups (the arrow in the marker column), comments over the whole row. It shows
// what TSaisieLignes holds and hands it every key, click and typed value:
// Insert a new free line, F3 existing articles, F4 library categories, Delete the
// selected line (outside editing), Down on the last row a new line, Tab the next cell
// that takes typing; Enter or a click on
// "..." (column 2) the article window, on column 4 the description or the category menu.
// Every change is announced by `modifiee`.
class TGrilleLignesFacture : public TGrille
{
    Q_OBJECT

public:
    explicit TGrilleLignesFacture(QWidget *parent = nullptr);
    // The columns of the document's grid, in column order (ColonneLigne).
    static QList<ColonneGrille> Colonnes();
    ~TGrilleLignesFacture() override;

    // The lines shown (nothing when null); the rows are rebuilt.
    void Definir(TSaisieLignes *saisie);
    TSaisieLignes *Saisie() const { return m_saisie; }
    // Administrator mode: Delete works even when the delete button is not enabled.
    bool ModeAdmin = false;
    // Whether the document's lines may be deleted (the delete button's state).
    bool SuppressionPermise = true;

    // Rows rebuilt from the lines, keeping folded headings and, when it is still there,
    // the given line selected.
    void Reconstruire(const TLigneFacture *selection = nullptr);
    // Every row's values shown again (the lines are the same).
    void AfficherValeurs();
    // Columns shown, their headers, and the "Saisir en TTC" greying.
    virtual void AppliquerColonnes();

    int LigneSelectionnee() const { return ligneCourante(); }
    void Selectionner(int ligne, int colonne = -1);
    // Tab and Shift+Tab: the next (previous) cell that takes typing, row after row; past
    // the last one the keyboard goes on to the window's next field.
    void AllerCelluleSuivante(bool arriere);

    // The actions of the line buttons, keys and menus.
    void NouvelArticle();
    virtual void ArticleExistant();
    virtual void CategorieExistante();
    virtual void NouvelleCategorie();
    virtual void NouveauCommentaire();
    virtual void SupprimerLigne();
    virtual void Monter();
    virtual void Descendre();
    void ViderLignes();
    void ForcerTVA(qint64 idTVA);
    void ReplierTout(bool replie);
    // Column 2: the article window on the row's article, or on a new article made from a
    // free line ("Ajouter l'article à la base").
    void ActionArticle(int ligne);
    // Column 4 or a comment: the description window; on a heading, the category menu.
    void ActionDescription(int ligne);
    // The menu of the right button on a row.
    std::unique_ptr<QMenu> CreerMenuLigne(int ligne);

    // A typed value, as the cell editors hand it over; false when refused.
    bool Saisir(int ligne, int colonne, const QString &texte);
    bool ChoisirTVA(int ligne, qint64 idTVA);

signals:
    // A line changed, came or went: the window shows its totals again and is modified.
    void modifiee();
    // The buttons' states may have changed (selection, lines).
    void etatChange();

protected:
    // Another grid of lines (the category library): its own columns and remembered widths.
    TGrilleLignesFacture(QList<ColonneGrille> colonnes, const QString &section, QWidget *parent);
    bool eventFilter(QObject *objet, QEvent *evenement) override;
    virtual void afficherLigne(int ligne);
    // After a change: the rows rebuilt (or shown again), `modifiee` and `etatChange` sent.
    virtual void apresChangement(const TLigneFacture *selection, bool reconstruire);

private:
    void appliquerSpans();
    QString police() const;

    TSaisieLignes *m_saisie = nullptr;
    QSet<const TLigneFacture *> m_replies;
    QHash<qint64, QVariant> m_prixArticles; // catalogue prices of the articles shown
    bool m_reconstruction = false;
};
