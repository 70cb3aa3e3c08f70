#pragma once

#include "common/Currency.h"
#include "common/FiltreTableau.h"

#include <QAbstractTableModel>
#include <QList>
#include <QMap>
#include <QPair>
#include <QSortFilterProxyModel>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// The data side of the list grids (clients, articles, documents, quotes,
// instalments, slips): rows of values with an owned object each, check boxes,
// hidden rows, collapsible group rows and a footer of totals. Widgets live in
// common/ui/Grille.h; everything here runs without them.

// What a column holds: decides the shown text, the sort order and the footer total.
enum class TypeColonne { Texte, Entier, Decimal, Date, Case };

// How a cell of the column is edited. Decimal columns edited with a spin box or a
// button hold per-row inputs (quantities, rates) whose sum means nothing.
enum class EditeurColonne { Aucun, Texte, Spin, Bouton, Liste, Date };

// Footer total of a column. Auto: whole number for Entier, money for Decimal
// (none for spin and button editors), nothing for the other kinds.
enum class TotalColonne { Auto, Aucun, Entier, Monnaie };

struct ColonneGrille
{
    QString titre;
    TypeColonne type = TypeColonne::Texte;
    int largeur = 80; // width of the design, in pixels
    EditeurColonne editeur = EditeurColonne::Aucun;
    TotalColonne total = TotalColonne::Auto;

    // The total actually shown: Aucun, Entier or Monnaie.
    TotalColonne totalEffectif() const;
};

// Base of the objects a row can own; see TModeleGrille::definirObjet.
class ObjetLigne
{
public:
    virtual ~ObjetLigne() = default;
};

template <class T>
class ObjetLigneDe final : public ObjetLigne
{
public:
    explicit ObjetLigneDe(std::unique_ptr<T> o) : objet(std::move(o)) {}
    std::unique_ptr<T> objet;
};

// Pairs remembered fold states with the group rows of a refreshed grid, from the
// last one up, leaving out the rows [debut, debut + nombre) that were just inserted:
// rows added at the top or in the middle then do not shift the states of the groups
// below them. Returns (group row, collapsed) for every group row that found a state.
QList<QPair<int, bool>> ApparierNoeuds(const QList<bool> &memorises, const QList<int> &groupes,
                                       int debut, int nombre);

// Remembered column widths, in "ParamAffichage.ini" of the user's configuration
// folder, one section per grid ("TableauClient", "TableauFacture", ...).
QString CheminParamAffichage();
// Empty when the section holds no width.
QList<int> LireLargeursColonnes(const QString &section);
void EcrireLargeursColonnes(const QString &section, const QList<int> &largeurs);

// Rows of a list grid. Row numbers are always those of this model ("data rows"),
// whatever the sorting and hiding of the view.
//
// Cell values by column kind: Texte a QString; Entier a qlonglong, shown ",0";
// Decimal a Currency (doubles and texts given are converted), shown ",0.00"; Date a
// QDate (a TDateTime or a day count is converted, 0 being no date), shown
// "dd/MM/yyyy"; Case a bool. An invalid QVariant is an empty cell, left out of totals.
//
// A hidden row (masquerLigne, filtrer, rechercher) is out of the view, of the totals and of the
// ticked rows. A row inside a collapsed group is only folded: out of the view but
// still counted in the totals and the ticked rows.
class TModeleGrille : public QAbstractTableModel, public TableauFiltrable
{
    Q_OBJECT
public:
    enum Role {
        RoleTri = Qt::UserRole + 1, // comparable value used for sorting
        RoleNiveau,                 // 0 plain row, 1 group heading, 2 row inside a group
        RoleReplie,                 // on a heading: collapsed; settable through setData
        RoleModifiable,             // per cell or row: false keeps an editable column read-only
        RoleType,                   // the column's TypeColonne, as an int
    };
    using Predicat = std::function<bool(int ligne)>;

    explicit TModeleGrille(QList<ColonneGrille> colonnes, QObject *parent = nullptr);
    ~TModeleGrille() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // The path of the view (edits, check-box clicks): emits celluleModifiee.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    const QList<ColonneGrille> &colonnes() const { return m_colonnes; }
    int nombreColonnes() const override { return static_cast<int>(m_colonnes.size()); }
    int nombreLignes() const override { return static_cast<int>(m_lignes.size()); }

    // Rows. New rows are empty, shown, unticked.
    int ajouterLigne();
    void insererLignes(int ligne, int nombre = 1);
    void supprimerLignes(int ligne, int nombre = 1);
    // Removes every row and frees the row objects.
    void vider();

    // Program changes of cells: no celluleModifiee.
    QVariant valeur(int ligne, int colonne) const;
    void definirValeur(int ligne, int colonne, const QVariant &valeur);
    Currency montant(int ligne, int colonne) const;
    // A text shown in place of the formatted value (the value still sorts and sums).
    void definirTexte(int ligne, int colonne, const QString &texte);
    // The text shown in the cell.
    QString texte(int ligne, int colonne) const;
    // Any other role (colours, font, tool tip, alignment, RoleModifiable) for one
    // cell, or for the whole row with colonne -1; an invalid value removes it.
    void definirRole(int ligne, int colonne, int role, const QVariant &valeur);

    bool estCochee(int ligne, int colonne) const;
    void cocher(int ligne, int colonne, bool coche);
    // Unticks the column in every row (hidden ones too), then ticks the given rows.
    void cocherLignes(int colonne, const QList<int> &lignes);
    // Ticks, unticks or inverts the column on the rows that are not hidden.
    void cocherTout(int colonne, bool coche);
    void inverserCoches(int colonne);

    // The row owns its object; it is freed with the row or when the model is emptied.
    template <class T>
    void definirObjet(int ligne, std::unique_ptr<T> objet)
    {
        if (ligneValide(ligne))
            m_lignes[static_cast<size_t>(ligne)].objet = std::make_unique<ObjetLigneDe<T>>(std::move(objet));
    }
    // The row's object when it is a T, else nullptr.
    template <class T>
    T *objet(int ligne) const
    {
        if (!ligneValide(ligne))
            return nullptr;
        auto *o = dynamic_cast<ObjetLigneDe<T> *>(m_lignes[static_cast<size_t>(ligne)].objet.get());
        return o ? o->objet.get() : nullptr;
    }
    // First row whose object is a T satisfying `test`, -1 when none.
    template <class T, class Test>
    int chercherObjet(Test test) const
    {
        for (int l = 0; l < nombreLignes(); ++l)
            if (const T *o = objet<T>(l); o && test(*o))
                return l;
        return -1;
    }

    // Groups: a heading row spans the `etendue` rows below it (0 ends the group).
    // Inserting rows inside a span widens it, removing rows narrows it.
    void definirGroupe(int ligne, int etendue);
    bool estGroupe(int ligne) const;
    int etendueGroupe(int ligne) const;
    // The heading whose span holds the row, -1 when none.
    int groupeDe(int ligne) const;
    QList<int> lignesGroupes() const;
    bool estReplie(int ligne) const;
    void replier(int ligne, bool replie);
    void replierTout(bool replie);
    // See ApparierNoeuds. No notification is sent while the states are restored.
    void memoriserNoeuds();
    void restaurerNoeuds(int debut, int nombre);
    const QList<bool> &noeudsMemorises() const { return m_noeuds; }

    // Hiding.
    void masquerLigne(int ligne, bool masquee) override;
    bool estMasquee(int ligne) const;
    // Neither hidden nor folded.
    bool estAffichee(int ligne) const;
    void afficherToutesLignes();
    // Shows every row again, then hides the rows the predicate refuses. Rows added
    // later are shown: the filter is applied once, not kept.
    void filtrer(const Predicat &garder);
    // The lists' search (FiltrerTableau), the views being refreshed once at the end.
    void rechercher(const QString &texte);
    QString texteCellule(int ligne, int colonne) const override { return texte(ligne, colonne); }
    bool estColonneNombre(int colonne) const override;

    // Footer totals.
    // A row left out of every total (a heading carrying its group's subtotal).
    void exclureDesTotaux(int ligne, bool exclue);
    void activerTotaux(int colonneLibelle);
    void retirerTotaux();
    bool totauxActifs() const { return m_totaux; }
    int colonneLibelle() const { return m_colonneLibelle; }
    // Sum over the rows that are not hidden: qlonglong for whole-number totals,
    // Currency for money; invalid when the column has no total.
    QVariant total(int colonne) const;
    // Footer text of the column: "Total", the formatted total or empty.
    QString textePied(int colonne) const;

    // While an object of this kind lives, celluleModifiee and noeudBascule are not sent.
    class Suspension
    {
    public:
        explicit Suspension(TModeleGrille &m) : m_modele(&m) { ++m.m_suspensions; }
        Suspension(Suspension &&o) noexcept : m_modele(std::exchange(o.m_modele, nullptr)) {}
        Suspension(const Suspension &) = delete;
        Suspension &operator=(const Suspension &) = delete;
        Suspension &operator=(Suspension &&) = delete;
        ~Suspension()
        {
            if (m_modele)
                --m_modele->m_suspensions;
        }

    private:
        TModeleGrille *m_modele;
    };
    [[nodiscard]] Suspension suspendreNotifications() { return Suspension(*this); }
    bool notificationsSuspendues() const { return m_suspensions > 0; }

    // Bulk filling: while an object of this kind lives the views are told nothing;
    // they are reset once at its end.
    class MiseAJour
    {
    public:
        explicit MiseAJour(TModeleGrille &m);
        MiseAJour(MiseAJour &&o) noexcept : m_modele(std::exchange(o.m_modele, nullptr)) {}
        MiseAJour(const MiseAJour &) = delete;
        MiseAJour &operator=(const MiseAJour &) = delete;
        MiseAJour &operator=(MiseAJour &&) = delete;
        ~MiseAJour();

    private:
        TModeleGrille *m_modele;
    };
    [[nodiscard]] MiseAJour miseAJour() { return MiseAJour(*this); }

signals:
    // A cell was changed through the view (edit or check-box click).
    void celluleModifiee(int ligne, int colonne);
    // A group was collapsed or expanded (not sent while states are restored).
    void noeudBascule(int ligne, bool replie);
    // Hidden or folded rows changed: views filter again.
    void affichageModifie();
    // Totals may have changed.
    void piedModifie();

private:
    struct Cellule
    {
        QVariant valeur;
        QMap<int, QVariant> roles;
    };
    struct Ligne
    {
        std::vector<Cellule> cellules;
        QMap<int, QVariant> roles;
        std::unique_ptr<ObjetLigne> objet;
        int etendue = 0;
        bool replie = false;
        bool masquee = false;
        bool horsTotaux = false;
    };

    bool ligneValide(int ligne) const { return ligne >= 0 && ligne < nombreLignes(); }
    bool celluleValide(int ligne, int colonne) const
    {
        return ligneValide(ligne) && colonne >= 0 && colonne < nombreColonnes();
    }
    Ligne nouvelleLigne() const;
    QVariant convertir(int colonne, const QVariant &valeur) const;
    QString texteFormate(int colonne, const QVariant &valeur) const;
    QVariant roleCellule(int ligne, int colonne, int role) const;
    void changerValeur(int ligne, int colonne, const QVariant &valeur);
    void signalerCellules(int premiere, int derniere, int colonne = -1);
    void signalerAffichage();
    void invaliderPied();
    void invaliderGroupes();
    const std::vector<int> &indexGroupes() const;

    QList<ColonneGrille> m_colonnes;
    std::vector<Ligne> m_lignes;
    QList<bool> m_noeuds;
    bool m_totaux = false;
    int m_colonneLibelle = -1;
    int m_suspensions = 0;
    int m_misesAJour = 0;
    bool m_rechercheEnCours = false;
    bool m_affichageEnAttente = false;
    mutable std::optional<std::vector<int>> m_groupeDe;
    mutable std::optional<QStringList> m_pied;
};

// The sorted, filtered rows the view shows: hidden and folded rows are left out;
// sorting uses TModeleGrille::RoleTri (texts without accents or case, numbers and
// dates by value).
class TProxyGrille : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit TProxyGrille(TModeleGrille &modele, QObject *parent = nullptr);

    TModeleGrille &modele() const { return m_modele; }
    // Data row of a view row, -1 when out of range; and back (-1 when not shown).
    int ligneDonnees(int ligneVue) const;
    int ligneVue(int ligneDonnees) const;
    // Rows that are not hidden, top to bottom as shown; the rows of a collapsed
    // group follow their heading.
    QList<int> lignesEnOrdre() const;
    // Of those, the rows ticked in `colonne`.
    QList<int> lignesCochees(int colonne) const;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    TModeleGrille &m_modele;
};
