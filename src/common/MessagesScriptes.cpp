/*
 * Scripted Messages: every box, chooser request and waiting caption is recorded, boxes are
 * answered from a queue of expected answers and choosers from a queue of paths.
 */
#include "common/MessagesScriptes.h"

namespace {

int reponseParDefaut(const BoiteMessage &boite)
{
    return boite.boutons == BoutonsMessage::Ok ? mrOk : mrAnnuler;
}

bool reponsePossible(int reponse, BoutonsMessage boutons)
{
    switch (boutons) {
    case BoutonsMessage::Ok: return reponse == mrOk;
    case BoutonsMessage::OuiNon: return reponse == mrOui || reponse == mrNon;
    case BoutonsMessage::OuiNonAnnuler: return reponse == mrOui || reponse == mrNon || reponse == mrAnnuler;
    }
    return false;
}

} // namespace

// The head of the queue is used only when the box text contains its fragment (an empty fragment
// matches any) and its answer is one of the box's buttons; otherwise the queue is left as it is
// and surInattendu, or the default, answers.
int MessagesScriptes::afficher(const BoiteMessage &boite)
{
    m_affichees << boite;
    if (!m_attendus.isEmpty()) {
        const Attendu a = m_attendus.head();
        if ((a.contient.isEmpty() || boite.texte.contains(a.contient)) && reponsePossible(a.reponse, boite.boutons)) {
            m_attendus.dequeue();
            return a.reponse;
        }
    }
    return surInattendu ? surInattendu(boite) : reponseParDefaut(boite);
}

QString MessagesScriptes::choisirFichier(const ChoixFichier &choix)
{
    m_choix << choix;
    // With no path queued, surInattendu is told through a made-up box and an empty path, a cancel,
    // comes back.
    if (m_fichiers.isEmpty()) {
        if (surInattendu)
            surInattendu(BoiteMessage{choix.titre, QStringLiteral("Choix de fichier inattendu"), IconeMessage::Question,
                                      BoutonsMessage::Ok});
        return {};
    }
    return m_fichiers.dequeue();
}

bool MessagesScriptes::ouvrirAttente(const QString &legende)
{
    m_legendesAttente << legende;
    m_attente = true;
    return true;
}

// surInattendu and the waiting state are kept.
void MessagesScriptes::effacer()
{
    m_attendus.clear();
    m_fichiers.clear();
    m_affichees.clear();
    m_choix.clear();
    m_legendesAttente.clear();
    m_saisiesTerminees.clear();
    m_curseurs.clear();
}
