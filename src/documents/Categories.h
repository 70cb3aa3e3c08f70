#pragma once

#include "documents/Facture.h"
#include "documents/SaisieLignes.h"

#include <QList>

// The categories of the library chosen by their headings (indices into the library's
// lines): copies of each heading followed by every line under it, in library order.
ArrayLigneFacture CopierCategories(const TFacture &bibliotheque, const QList<int> &entetes);

// Lines copied from the library become new lines of a document.
void PreparerPourDocument(ArrayLigneFacture &lignes);

// The bulk changes of the library's ticked categories.
enum class ModificationCategories {
    MiseAJourPrix, // prices, purchase price and rate taken again from the articles
    TVA,           // every line takes one rate
    EvolutionPrix, // unit prices moved by a percentage
    Marge,         // unit prices from the purchase price and a margin rate (a coefficient under TypeMarge 1)
};

// The category library being edited: the pseudo-document read by RecupererGroupe, the
// line rules of the document grid on it (cell typing, subtotals, moves, category types),
// and what the library does its own way: where lines come in, what deleting the last
// category leaves, which lines move, and the bulk changes. Questions go through
// Messages. The caller saves after each operation (Sauvegarder).
class TBibliothequeCategories
{
public:
    TBibliothequeCategories();

    TFacture &Bibliotheque() { return m_bibliotheque; }
    TSaisieLignes &Saisie() { return m_saisie; }
    int NombreLignes() const { return m_saisie.NombreLignes(); }
    TLigneFacture *LigneFacture(int ligne) const { return m_saisie.LigneFacture(ligne); }

    // Reads the library; empty lines are left out, subtotals worked out. An empty
    // library shows one "Nouvelle catégorie", written only once it is changed.
    void Charger();
    // Writes what changed (nothing while the library is that untouched heading alone).
    bool Sauvegarder();

    // "Nouvelle catégorie": appended, or the untouched heading of an empty library taken.
    int NouvelleCategorie();
    // "Article existant": one line per article at the insertion point of `selection`
    // (-1: the last row): after a heading, else before the selected line in its category.
    // Returns the heading of the category they went into, -1 when none came in.
    int ArticlesExistants(const std::vector<std::unique_ptr<TArticle>> &articles, int selection);
    // "Zone de commentaire" at the same place; returns its row.
    int NouveauCommentaire(int selection);
    // Lines made elsewhere (the command line) appended under a new heading of that type.
    int AjouterCategorie(const QString &libelle, int type, ArrayLigneFacture lignes);

    // After the "Suppression" question: a heading goes with its span; the last category
    // gone, an untouched "Nouvelle catégorie" takes its place.
    bool SupprimerLigne(int ligne);
    // Whole categories by their headings, without a question (the command line).
    void SupprimerCategorie(int entete);

    // Only lines move, never headings; nothing goes above the first category's first line.
    bool PeutMonter(int ligne) const;
    bool PeutDescendre(int ligne) const;
    // Returns the row the line went to, -1 when it cannot move.
    int DeplacerLigne(int ligne, bool versLeHaut);

    // The headings (rows) of the library.
    QList<int> Entetes() const;
    // The lines under these headings whose article is still in the catalogue.
    int NombreLignesSelection(const QList<int> &entetes) const;
    // The confirmation asked before a bulk change of n lines.
    static QString TexteConfirmation(ModificationCategories modification, int n);
    // Checks the value of a bulk change (a margin below 100 %, a coefficient above 0);
    // false with the reason.
    static bool VerifierValeur(ModificationCategories modification, double valeur, QString *raison);
    // Applies a bulk change to the lines of the headings' spans, marked changed for the
    // next save, and the headings' subtotals. `valeur`: the rate's identifier, the percentage or the margin.
    // Lines without purchase price keep their price under a margin; lines whose article
    // is gone keep theirs under "Mettre à jour les prix". False with the reason, nothing
    // changed, for a refused value or an unknown rate.
    bool Modifier(ModificationCategories modification, const QList<int> &entetes, double valeur, QString *raison = nullptr);

private:
    int pointInsertion(int selection) const;
    std::unique_ptr<TLigneFacture> nouvelEntete() const;

    TFacture m_bibliotheque;
    TSaisieLignes m_saisie;
};
