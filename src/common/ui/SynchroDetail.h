#pragma once

#include "common/ui/Grille.h"

#include <QList>
#include <QString>
#include <algorithm>
#include <functional>
#include <vector>

// Keeps a list's current row and the detail pane that shows it in step, for the list
// windows with a detail pane. Moving to another row first settles the pane's unsaved
// changes: saved, dropped, or kept — then the list goes back to the row shown.
class TSynchroDetail
{
public:
    struct Volet
    {
        std::function<bool(int ligne)> objetPresent; // the row holds an object
        std::function<void(int ligne)> afficher;     // that row's object, or a blank one for -1
        std::function<bool()> modifie;
        std::function<bool()> enregistrer;
        // "Le client a été modifié !": the start of the question about unsaved changes.
        QString texteModifie;
    };

    TSynchroDetail(TGrille &grille, QObject *contexte, Volet volet);

    int LigneAffichee = -1;
    // While rows are reloaded or removed, a change of row asks nothing and shows nothing.
    bool Suspendu = false;

    // The unsaved changes of the pane: saved, dropped, or kept (false: stay on them).
    bool ResoudreModifications();
    void SelectionnerSansQuestion(int ligne);
    void AfficherLigne(int ligne);
    // Connected to the grid's current-row signal.
    void LigneCouranteChangee(int ligne);
    // Previous/next buttons of the pane: one visible row up or down.
    void DeplacerSelection(int pas);
    // After a reload: the first visible row, selected and shown.
    void AfficherPremiere();

    // Removes the rows of `lignes` whose object `supprimer` deleted (answers such as
    // "Annuler" on one object keep it and go on with the others), then the selection
    // and the pane follow: a removed shown object gives way to the current row, or to
    // the row now at the same place when the selection fell past the end.
    template<class T>
    void SupprimerLignes(const QList<int> &lignes, const std::function<bool(T &)> &supprimer)
    {
        TModeleGrille &modele = m_grille.modele();
        const auto ligneDe = [&](const T *o) {
            return o ? modele.template chercherObjet<T>([o](const T &x) { return &x == o; }) : -1;
        };
        // Rows shift as others go: each object is found again by its address.
        std::vector<T *> objets;
        for (const int ligne : lignes)
            objets.push_back(modele.template objet<T>(ligne));
        T *affiche = modele.template objet<T>(LigneAffichee);
        const int vueAvant = m_grille.proxy().ligneVue(m_grille.ligneCourante());
        bool afficheSupprime = false;
        {
            const bool avant = Suspendu;
            Suspendu = true;
            for (auto it = objets.rbegin(); it != objets.rend(); ++it) {
                T *o = *it;
                if (!o || !supprimer(*o))
                    continue;
                afficheSupprime = afficheSupprime || o == affiche;
                modele.supprimerLignes(ligneDe(o));
            }
            Suspendu = avant;
        }
        LigneAffichee = afficheSupprime ? -1 : ligneDe(affiche);
        apresSuppression(afficheSupprime, vueAvant);
    }

private:
    void revenirALigneAffichee();
    void apresSuppression(bool afficheSupprime, int vueAvant);

    TGrille &m_grille;
    QObject *m_contexte;
    Volet m_volet;
};
