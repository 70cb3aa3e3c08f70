#pragma once

#include "common/ListeGrille.h"

#include <QTableView>
#include <QTimer>
#include <QWidget>

#include <memory>

class QAction;
class QMenu;
class TPiedGrille;

// The table of a list grid, with the lists' keyboard and mouse habits: Space ticks
// the check box of the current row, Enter and a double click activate the row,
// "+" and "-" expand and collapse the group under the cursor, a click on a group's
// arrow does the same.
class TVueGrille : public QTableView
{
    Q_OBJECT
public:
    explicit TVueGrille(QWidget *parent = nullptr);

    // The check-box column Space acts on (-1: none).
    void definirColonneCoche(int colonne) { m_colonneCoche = colonne; }
    int colonneCoche() const { return m_colonneCoche; }
    // The column that carries the arrows of group rows and the indent of their rows.
    void definirColonneNoeud(int colonne);
    int colonneNoeud() const { return m_colonneNoeud; }
    // Width of the arrow and of the indent.
    static int retrait();
    // A cell is being edited.
    bool enEdition() const { return state() == QAbstractItemView::EditingState; }

signals:
    void activee(const QModelIndex &index);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    int m_colonneCoche = -1;
    int m_colonneNoeud = 0;
};

// A list grid: the rows (modele), their sorted and filtered view (proxy), the
// table (vue) and the footer of totals below it. Row numbers given and returned
// are always data rows of the model.
//
// Column widths: the widths of the design (ColonneGrille::largeur) are kept; when
// `section` is not empty, the widths remembered in that section of
// "ParamAffichage.ini" are applied at once, and the widths are saved again shortly
// after the user resizes a column. "Réinitialiser les tailles des colonnes" (in the
// header's menu, and offered to the window's own menus) puts the design back.
class TGrille : public QWidget
{
    Q_OBJECT
public:
    explicit TGrille(QList<ColonneGrille> colonnes, const QString &section = QString(),
                     QWidget *parent = nullptr);
    ~TGrille() override;

    TModeleGrille &modele() const { return *m_modele; }
    TProxyGrille &proxy() const { return *m_proxy; }
    TVueGrille &vue() const { return *m_vue; }
    const QString &section() const { return m_section; }

    // Data row of an index of the view, -1 when invalid.
    int ligneDeIndex(const QModelIndex &indexVue) const;
    // Index of the view of a data row's cell; invalid when the row is not shown.
    QModelIndex indexVue(int ligne, int colonne) const;
    // The current row, -1 when none.
    int ligneCourante() const;
    // The selected rows, top to bottom.
    QList<int> lignesSelectionnees() const;

    // Selects the row and scrolls it to the middle; a folded row's group is expanded
    // first. False for a hidden or unknown row.
    bool selectionnerLigne(int ligne);
    // Ticked rows that are not hidden, top to bottom; when none, the selected row alone.
    QList<int> lignesCochees(int colonne) const;
    void cocherLignes(int colonne, const QList<int> &lignes);

    QList<int> largeursActuelles() const;
    const QList<int> &largeursDessin() const { return m_largeursDessin; }
    // Applies the widths (missing ones left as they are) and remembers them.
    void appliquerLargeurs(const QList<int> &largeurs);
    void reinitialiserLargeurs();
    // "Réinitialiser les tailles des colonnes", for the window's own menus.
    QAction &actionReinitialiserLargeurs() const { return *m_actionReinitialiser; }
    // The header's context menu.
    std::unique_ptr<QMenu> creerMenuEntete() const;

    void memoriserNoeuds();
    void restaurerNoeuds(int debut, int nombre);

    // Shows the footer of totals ("Total" in colonneLibelle unless it is -1).
    void ajouterTotaux(int colonneLibelle);
    QWidget &pied() const;

signals:
    // Enter or a double click on a row.
    void ligneActivee(int ligne, int colonne);
    void ligneCouranteChangee(int ligne);

private:
    void poserLargeurs(const QList<int> &largeurs);
    void enregistrerLargeurs();

    // Declared in this order so that the widgets go before the models they show.
    std::unique_ptr<TModeleGrille> m_modele;
    std::unique_ptr<TProxyGrille> m_proxy;
    std::unique_ptr<TVueGrille> m_vue;
    std::unique_ptr<TPiedGrille> m_pied;
    QAction *m_actionReinitialiser = nullptr; // parented to this grid
    QString m_section;
    QList<int> m_largeursDessin;
    QTimer m_minuterieLargeurs;
    bool m_largeursParProgramme = false;
};

// The grid helpers under the names the list windows use.
void SelectionnerLigne(TGrille &grille, int ligne);
QList<int> LignesCochees(const TGrille &grille, int colonne);
void CocherLignes(TGrille &grille, int colonne, const QList<int> &lignes);
// The widths of the design, kept when the grid was made (what a reset puts back).
QList<int> LargeursColonnes(const TGrille &grille);
void AppliquerLargeurs(TGrille &grille, const QList<int> &largeurs);
void MemoriserNoeuds(TGrille &grille);
void RestaurerNoeuds(TGrille &grille, int debut, int nombre);
void AjouterTotaux(TGrille &grille, int colonneLibelle);
