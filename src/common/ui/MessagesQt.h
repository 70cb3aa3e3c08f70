#pragma once

#include "common/Messages.h"

#include <memory>

class QWidget;

// Messages shown with Qt dialogs on the desktop.
class MessagesQt : public Messages
{
public:
    MessagesQt();
    ~MessagesQt() override;

    int afficher(const BoiteMessage &boite) override;
    QString choisirFichier(const ChoixFichier &choix) override;
    void terminerSaisie(bool versParents) override;
    void curseurOccupe(bool occupe) override;
    bool ouvrirAttente(const QString &legende) override;
    void fermerAttente() override;
    bool attenteOuverte() const override;
    void traiterEvenements() override;

    // Converts a stored filter "Libellé|*.a;*.b|…" to Qt's "Libellé (*.a *.b);;…".
    static QString filtreQt(const QString &filtre);

private:
    std::unique_ptr<QWidget> m_attente;
};
