#pragma once

#include "company/ListesReference.h"

#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QPushButton;
class QTableWidget;
class QToolButton;

// The four reference-list tabs of the company parameters window: VAT rates,
// payment modes, sales ledger accounts and bank accounts. Each pane shows a copy
// of its in-memory list in a grid; the grid, not the list, is edited, and the
// list is rebuilt from the grid when the entries are taken back (Recuperer).
//
// The parameters window calls, for each pane: Afficher(creation) when it shows,
// Modifie()/modification() to know of edits, and on confirmation Recuperer(sauvegarde)
// in the order banks, VAT rates, payment modes, accounts.

// The entries of a pane's rows: copies of the in-memory list, owned by the pane,
// plus the entries created on the screen. A key is an index here.
template<class T>
class EntreesOnglet
{
public:
    void remplir(const std::vector<std::unique_ptr<T>> &liste)
    {
        m_entrees.clear();
        for (const auto &e : liste)
            m_entrees.push_back(e->Clone());
    }
    int ajouter(std::unique_ptr<T> entree)
    {
        m_entrees.push_back(std::move(entree));
        return static_cast<int>(m_entrees.size()) - 1;
    }
    T &operator[](int cle) { return *m_entrees[static_cast<size_t>(cle)]; }
    const T &operator[](int cle) const { return *m_entrees[static_cast<size_t>(cle)]; }
    size_t taille() const { return m_entrees.size(); }

private:
    std::vector<std::unique_ptr<T>> m_entrees;
};

// What the four panes share: the grid, the row entries, the change flag and the
// "Défaut" column in which exactly one row stays checked.
class TOngletListe : public QWidget
{
    Q_OBJECT

public:
    QTableWidget *Tableau = nullptr;

    bool Modifie() const { return m_modifie; }
    void DefinirModifie(bool modifie);
    // Creation of a new dossier: deletions are not checked against use, nothing
    // is deleted from a dossier, and the entries taken back stay in memory.
    bool Creation() const { return m_creation; }

    // Shows (a copy of) the in-memory list; creation: the new-dossier mode.
    virtual void Afficher(bool creation) = 0;
    // Taking back: outside creation the deleted entries leave the dossier; the
    // in-memory list is rebuilt from the rows (saving each entry when asked) and,
    // outside creation with a dossier open, read again from the dossier.
    // False when a row could not be saved or deleted (the reason is in Debug.txt).
    virtual bool Recuperer(bool sauvegarde) = 0;

signals:
    // Something was edited (the change flag was set).
    void modification();

protected:
    TOngletListe(const QStringList &entetes, int colonneDefaut, QWidget *parent);

    // The entry key of a row, -1 for a row without entry.
    int cleLigne(int ligne) const;
    void definirCle(int ligne, int cle);
    int ligneDeCle(int cle) const;
    // Sets a cell's text and flags, keeping the item (and the row's key).
    void definirCellule(int ligne, int colonne, const QString &texte, bool editable);
    void definirCase(int ligne, int colonne, bool coche);
    bool caseCochee(int ligne, int colonne) const;
    QString texte(int ligne, int colonne) const;
    int colonneDefaut() const { return m_colonneDefaut; }
    // Empties a row's cells and removes its entry key.
    void viderLigne(int ligne);
    void echangerLignes(int a, int b);

    // The taking back shared by the four lists; lire fills an entry from its row.
    template<class T>
    bool reprendre(EntreesOnglet<T> &entrees, std::vector<std::unique_ptr<T>> &liste, bool sauvegarde,
                   const std::function<void(int, T &)> &lire, void (*charger)());

    // Fills a row's cells from its entry.
    virtual void ecrireLigne(int ligne) = 0;
    // An editor of a particular kind for a column, or nothing for a plain one.
    virtual QWidget *creerEditeur(int colonne, QWidget *parent) const;
    // A typed text leaving its cell: the default writes it as it is.
    virtual void validerSaisie(int ligne, int colonne, const QString &saisie);

    bool m_creation = false;
    bool m_remplissage = false; // set while the program itself writes the grid

private:
    void celluleChangee(int ligne, int colonne);

    int m_colonneDefaut;
    bool m_modifie = false;

    friend class DelegueOnglet;
};

// VAT rates, payment modes and accounts: ordered lists with insertion, deletion
// and moves, always showing one row (blank when the list is empty).
class TOngletListeOrdonnee : public TOngletListe
{
    Q_OBJECT

public:
    QPushButton *BoutonInserer = nullptr;
    QPushButton *BoutonSupprimer = nullptr;
    QToolButton *BoutonMonter = nullptr;
    QToolButton *BoutonDescendre = nullptr;

    // "Inserer": a new entry in the blank row, or in a new last row.
    void Inserer();
    // "Supprimer" on the selected row, after the usage check and the confirmation;
    // the row ticked "Défaut" is never deleted (the list would be left without one).
    void Supprimer();
    // Moves the selected row one place up (-1) or down (+1).
    void Deplacer(int sens);

protected:
    TOngletListeOrdonnee(const QStringList &entetes, int colonneDefaut, QWidget *parent);

    // Fills the grid with one row per key (a blank row when there is none).
    void remplirGrille(int nombre);
    int premiereColonneEditable() const { return m_premiereEditable; }
    void definirPremiereColonneEditable(int colonne) { m_premiereEditable = colonne; }

    virtual int creerEntree() = 0;
    virtual bool entreeUtilisee(int cle) const = 0;
    virtual QString texteUtilisee() const = 0;
    virtual QString texteDefaut() const = 0;
    virtual QString texteConfirmation() const = 0;
    virtual void marquerSupprimee(int cle) = 0;

private:
    int m_premiereEditable = 1;
};

class TOngletTVA : public TOngletListeOrdonnee
{
    Q_OBJECT

public:
    enum Colonne { ColId, ColCode, ColTaux, ColPosteComptable, ColDefaut, ColSuffixe };

    explicit TOngletTVA(QWidget *parent = nullptr);

    void Afficher(bool creation) override;
    // RecupererListeTVA.
    bool Recuperer(bool sauvegarde) override;

    // "Ventilation des comptes comptables articles en fonction de la TVA": shows the
    // "Suff. Article" column; the window stores it back into the company record.
    void DefinirOptionSuffixe(bool option);
    bool OptionSuffixe() const { return m_optionSuffixe; }

protected:
    void ecrireLigne(int ligne) override;
    void validerSaisie(int ligne, int colonne, const QString &saisie) override;
    int creerEntree() override;
    bool entreeUtilisee(int cle) const override;
    QString texteUtilisee() const override;
    QString texteDefaut() const override;
    QString texteConfirmation() const override;
    void marquerSupprimee(int cle) override;

private:
    void ecrireTaux(int ligne, double taux);
    void lireLigne(int ligne, TTVA &t) const;

    EntreesOnglet<TTVA> m_entrees;
    bool m_optionSuffixe = false;
};

class TOngletModeReglement : public TOngletListeOrdonnee
{
    Q_OBJECT

public:
    enum Colonne { ColId, ColCode, ColLibelle, ColDelai, ColFinMois, ColPosteComptable, ColRemise, ColDefaut };

    explicit TOngletModeReglement(QWidget *parent = nullptr);

    void Afficher(bool creation) override;
    // RecupererListeModeReglement.
    bool Recuperer(bool sauvegarde) override;

    // The texts of the "Remise" list.
    static QStringList TextesRemise();
    // "30 jours", "1 jour", "-1 jour".
    static QString TexteDelai(int delai);
    // The leading run of digits and minus signs as a whole number; false when it is none.
    static bool LireDelai(const QString &texte, int &delai);

protected:
    void ecrireLigne(int ligne) override;
    QWidget *creerEditeur(int colonne, QWidget *parent) const override;
    void validerSaisie(int ligne, int colonne, const QString &saisie) override;
    int creerEntree() override;
    bool entreeUtilisee(int cle) const override;
    QString texteUtilisee() const override;
    QString texteDefaut() const override;
    QString texteConfirmation() const override;
    void marquerSupprimee(int cle) override;

private:
    void lireLigne(int ligne, TModeReglement &m) const;

    EntreesOnglet<TModeReglement> m_entrees;
};

class TOngletPosteComptable : public TOngletListeOrdonnee
{
    Q_OBJECT

public:
    enum Colonne { ColLibelle, ColPosteComptable, ColDefaut };

    explicit TOngletPosteComptable(QWidget *parent = nullptr);

    void Afficher(bool creation) override;
    // RecupererListePosteComptable.
    bool Recuperer(bool sauvegarde) override;

protected:
    void ecrireLigne(int ligne) override;
    QWidget *creerEditeur(int colonne, QWidget *parent) const override;
    int creerEntree() override;
    bool entreeUtilisee(int cle) const override;
    QString texteUtilisee() const override;
    QString texteDefaut() const override;
    QString texteConfirmation() const override;
    void marquerSupprimee(int cle) override;

private:
    void lireLigne(int ligne, TPosteComptable &p) const;

    EntreesOnglet<TPosteComptable> m_entrees;
};

// The company's bank accounts: edited in the bank account window, only "Défaut"
// is ticked in the grid; no blank row.
class TOngletBanque : public TOngletListe
{
    Q_OBJECT

public:
    enum Colonne { ColId, ColCode, ColNom, ColRIB, ColDefaut, ColEditer };

    explicit TOngletBanque(QWidget *parent = nullptr);

    QPushButton *BoutonAjouter = nullptr;
    QPushButton *BoutonSupprimer = nullptr;

    void Afficher(bool creation) override;
    // RecupererListeBanque.
    bool Recuperer(bool sauvegarde) override;

    // "Ajouter": the bank account window on a new account; a row when confirmed.
    void Ajouter();
    // "...": the bank account window on the row's account; the row rewritten when confirmed.
    void Editer(int ligne);
    // "Supprimer": the selected row goes, without question.
    void Supprimer();
    // The button "..." of a row.
    QPushButton *BoutonEditer(int ligne) const;

protected:
    void ecrireLigne(int ligne) override;

private:
    void ajouterLigne(int cle);

    EntreesOnglet<TBanque> m_entrees;
};
