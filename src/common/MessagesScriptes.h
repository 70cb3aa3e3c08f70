#pragma once

#include "common/Messages.h"

#include <QList>
#include <QQueue>
#include <functional>

// Messages without a screen: every box is recorded, and answered from a queue of
// expected answers. Tests queue what the user would click; the command line
// queues its --yes/--no choice. A box nobody expected goes to surInattendu.
class MessagesScriptes : public Messages
{
public:
    struct Attendu
    {
        int reponse = mrOk;
        QString contient; // part of the text the box must show (empty: any)
    };

    // Queues the answer to the next box.
    void attendre(int reponse, const QString &contient = {}) { m_attendus.enqueue(Attendu{reponse, contient}); }
    // Queues the path the next file or folder chooser returns ("" = cancelled).
    void attendreFichier(const QString &chemin) { m_fichiers.enqueue(chemin); }

    int afficher(const BoiteMessage &boite) override;
    QString choisirFichier(const ChoixFichier &choix) override;
    void terminerSaisie(bool versParents) override { m_saisiesTerminees << versParents; }
    void curseurOccupe(bool occupe) override { m_curseurs << occupe; }
    bool ouvrirAttente(const QString &legende) override;
    void fermerAttente() override { m_attente = false; }
    bool attenteOuverte() const override { return m_attente; }

    const QList<BoiteMessage> &affichees() const { return m_affichees; }
    const QList<ChoixFichier> &choix() const { return m_choix; }
    const QStringList &attentes() const { return m_legendesAttente; }
    // Each request to end the pending edit (its VersParents flag), and each cursor change.
    const QList<bool> &saisiesTerminees() const { return m_saisiesTerminees; }
    const QList<bool> &curseurs() const { return m_curseurs; }
    int restants() const { return static_cast<int>(m_attendus.size() + m_fichiers.size()); }
    void effacer();

    // Called for a box or chooser with no queued answer, or whose text does not match;
    // returns the answer to give. By default: OK for OK boxes, Annuler otherwise.
    std::function<int(const BoiteMessage &)> surInattendu;

private:
    QQueue<Attendu> m_attendus;
    QQueue<QString> m_fichiers;
    QList<BoiteMessage> m_affichees;
    QList<ChoixFichier> m_choix;
    QStringList m_legendesAttente;
    QList<bool> m_saisiesTerminees;
    QList<bool> m_curseurs;
    bool m_attente = false;
};
