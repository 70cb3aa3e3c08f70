#pragma once

#include <QString>
#include <memory>

class QWidget;

// A screen of the working page's tabs ("Devis", "Factures", "Règlements",
// "Tableau de bord"). The main window creates one per tab when a dossier is shown,
// re-initialises it when another dossier is opened, places its panel in the tab and
// releases it when the dossier closes. Screens read the client filter from the data module.
class EcranSaisie
{
public:
    virtual ~EcranSaisie() = default;

    // Another dossier has been opened while the screen already exists.
    virtual void Initialiser() = 0;
    // The screen's main panel; the screen keeps ownership, the window only re-parents it.
    virtual QWidget *Panneau() = 0;
    // Refreshes what is shown: the tab became current or the client filter changed.
    virtual void AfficherInfos() = 0;

    // How often the window called each operation, for the tests of the window.
    int NombreInitialisations = 0;
    int NombreAffichages = 0;
};

// Stands in a tab until its real screen exists.
class EcranProvisoire : public EcranSaisie
{
public:
    explicit EcranProvisoire(const QString &titre);
    ~EcranProvisoire() override;

    void Initialiser() override;
    QWidget *Panneau() override;
    void AfficherInfos() override;

private:
    std::unique_ptr<QWidget> m_panneau;
};

// The screen of tab `onglet` (0 to 3) of the working page.
std::unique_ptr<EcranSaisie> CreerEcranSaisie(int onglet);
