#include "app/ui/EcranSaisie.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

EcranProvisoire::EcranProvisoire(const QString &titre) : m_panneau(std::make_unique<QWidget>())
{
    m_panneau->setObjectName(QStringLiteral("PanneauProvisoire"));
    auto *disposition = new QVBoxLayout(m_panneau.get());
    auto *libelle = new QLabel(titre, m_panneau.get());
    libelle->setAlignment(Qt::AlignCenter);
    libelle->setEnabled(false);
    disposition->addWidget(libelle);
}

// Deleting the panel takes it out of the tab it was placed in.
EcranProvisoire::~EcranProvisoire() = default;

void EcranProvisoire::Initialiser()
{
    ++NombreInitialisations;
}

QWidget *EcranProvisoire::Panneau()
{
    return m_panneau.get();
}

void EcranProvisoire::AfficherInfos()
{
    ++NombreAffichages;
}

std::unique_ptr<EcranSaisie> CreerEcranSaisie(int onglet)
{
    static const char *const titres[] = {"Devis", "Factures", "Règlements", "Tableau de bord"};
    return std::make_unique<EcranProvisoire>(QString::fromUtf8(titres[qBound(0, onglet, 3)]));
}
