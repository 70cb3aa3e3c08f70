#pragma once

#include "documents/Categories.h"
#include "documents/ui/GrilleLignesFacture.h"

#include <QSet>

// The category library's grid ("TableauCategorie"): the document grid's rows, cells and
// editors on the library, with a tick box on each heading (beside its arrow) for the bulk
// changes, "+" on free lines, headings coloured by type, the detail columns that
// "Détail >>" hides, and the library's own insertion, deletion and move rules. Every
// change is saved at once, except while the grid fills.
class TGrilleCategories : public TGrilleLignesFacture
{
    Q_OBJECT

public:
    explicit TGrilleCategories(QWidget *parent = nullptr);

    // Reads the library and shows it.
    void Charger();
    TBibliothequeCategories &Bibliotheque() { return m_bibliotheque; }

    // Ticked headings (rows).
    QList<int> EntetesCoches() const;
    void Cocher(int entete, bool coche);

    // Quantity, unit, unit price, discount and amount excluding VAT shown or hidden.
    void AfficherDetail(bool visible);
    bool DetailVisible() const { return m_detail; }

    void AppliquerColonnes() override;
    void ArticleExistant() override;
    void CategorieExistante() override {}
    void NouvelleCategorie() override;
    void NouveauCommentaire() override;
    void SupprimerLigne() override;
    void Monter() override;
    void Descendre() override;
    bool PeutMonter() const { return m_bibliotheque.PeutMonter(LigneSelectionnee()); }
    bool PeutDescendre() const { return m_bibliotheque.PeutDescendre(LigneSelectionnee()); }

    // "Modification de la sélection": the count of lines concerned (none: "Aucune
    // sélection"), the value asked in the group-change window, the confirmation, then every
    // line changed and the library saved.
    void ModifierSelection(ModificationCategories modification);
    // The same with the value already known (`valeur` as TBibliothequeCategories::Modifier takes it).
    bool AppliquerModification(ModificationCategories modification, double valeur);

protected:
    bool eventFilter(QObject *objet, QEvent *evenement) override;
    void afficherLigne(int ligne) override;
    void apresChangement(const TLigneFacture *selection, bool reconstruire) override;

private:
    void deplacer(bool versLeHaut);

    TBibliothequeCategories m_bibliotheque;
    QSet<const TLigneFacture *> m_coches;
    bool m_detail = true;
    bool m_chargement = false;
    int m_xClic = 0; // where the last press on the rows was
};
