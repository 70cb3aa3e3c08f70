#include "common/ui/SynchroDetail.h"

#include "common/Messages.h"

#include <QTimer>

TSynchroDetail::TSynchroDetail(TGrille &grille, QObject *contexte, Volet volet)
    : m_grille(grille), m_contexte(contexte), m_volet(std::move(volet))
{
}

bool TSynchroDetail::ResoudreModifications()
{
    if (!m_volet.modifie())
        return true;
    switch (Question(QStringLiteral("Enregistrement"),
                     m_volet.texteModifie + QStringLiteral("\r\n\r\nVoulez-vous enregistrer les modifications ?"), true, true)) {
    case mrOui:
        return m_volet.enregistrer();
    case mrNon:
        return true;
    default:
        return false;
    }
}

void TSynchroDetail::SelectionnerSansQuestion(int ligne)
{
    const bool avant = Suspendu;
    Suspendu = true;
    if (ligne >= 0)
        m_grille.selectionnerLigne(ligne);
    Suspendu = avant;
}

void TSynchroDetail::AfficherLigne(int ligne)
{
    LigneAffichee = m_volet.objetPresent(ligne) ? ligne : -1;
    // With no object to show, the pane offers a new one.
    m_volet.afficher(LigneAffichee);
}

void TSynchroDetail::revenirALigneAffichee()
{
    // Deferred: a click that changed the row is still being handled by the view.
    QTimer::singleShot(0, m_contexte, [this] {
        if (LigneAffichee >= 0 && m_grille.ligneCourante() != LigneAffichee)
            SelectionnerSansQuestion(LigneAffichee);
    });
}

void TSynchroDetail::LigneCouranteChangee(int ligne)
{
    // A row hidden by the search leaves the pane as it is.
    if (Suspendu || ligne < 0 || ligne == LigneAffichee)
        return;
    if (!ResoudreModifications()) {
        revenirALigneAffichee();
        return;
    }
    AfficherLigne(ligne);
}

void TSynchroDetail::DeplacerSelection(int pas)
{
    const TProxyGrille &proxy = m_grille.proxy();
    const int vue = proxy.ligneVue(m_grille.ligneCourante());
    const int cible = proxy.ligneDonnees(vue + pas);
    if (vue >= 0 && cible >= 0)
        m_grille.selectionnerLigne(cible);
}

void TSynchroDetail::AfficherPremiere()
{
    LigneAffichee = -1;
    const QList<int> visibles = m_grille.proxy().lignesEnOrdre();
    const int premiere = visibles.isEmpty() ? -1 : visibles.first();
    SelectionnerSansQuestion(premiere);
    AfficherLigne(premiere);
}

void TSynchroDetail::apresSuppression(bool afficheSupprime, int vueAvant)
{
    int courante = m_grille.ligneCourante();
    if (courante < 0) {
        // The selection fell past the end: the row now at its place (the last one) takes it.
        const QList<int> visibles = m_grille.proxy().lignesEnOrdre();
        courante = visibles.isEmpty() ? -1 : visibles[std::clamp(vueAvant, 0, static_cast<int>(visibles.size()) - 1)];
        SelectionnerSansQuestion(courante);
    }
    if (afficheSupprime || LigneAffichee < 0)
        AfficherLigne(courante);
    else
        LigneCouranteChangee(courante);
}
