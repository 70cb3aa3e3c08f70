#include "app/ui/EcranSaisie.h"

#include "dashboard/ui/FicheTableauDeBord.h"
#include "documents/ui/FicheSaisieListeDocuments.h"
#include "payments/ui/FicheSaisieListeEcheance.h"

#include <QLabel>
#include <QTabWidget>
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

namespace {

class EcranTableauDeBord : public EcranSaisie
{
public:
    EcranTableauDeBord() : m_fiche(std::make_unique<TFicheTableauDeBord>()) {}
    void Initialiser() override
    {
        ++NombreInitialisations;
        m_fiche->Initialiser();
    }
    QWidget *Panneau() override { return m_fiche.get(); }
    void AfficherInfos() override
    {
        ++NombreAffichages;
        m_fiche->AfficherInfos();
    }

private:
    std::unique_ptr<TFicheTableauDeBord> m_fiche;
};

// The quote list (tab 0) and the invoice list (tab 1).
template <class Fiche>
class EcranListeDocuments : public EcranSaisie
{
public:
    EcranListeDocuments() : m_fiche(std::make_unique<Fiche>()) {}
    void Initialiser() override
    {
        ++NombreInitialisations;
        m_fiche->Initialiser();
    }
    QWidget *Panneau() override { return m_fiche.get(); }
    void AfficherInfos() override
    {
        ++NombreAffichages;
        m_fiche->AfficherInfos();
    }

private:
    std::unique_ptr<Fiche> m_fiche;
};

// "Règlements (n)": the page names its tab after its rows.
class EcranReglements : public EcranSaisie
{
public:
    EcranReglements() : m_fiche(std::make_unique<TFicheSaisieListeEcheance>())
    {
        TFicheSaisieListeEcheance *fiche = m_fiche.get();
        QObject::connect(fiche, &TFicheSaisieListeEcheance::titreChange, fiche, [fiche](const QString &titre) {
            for (QWidget *w = fiche->parentWidget(); w; w = w->parentWidget())
                if (auto *onglets = qobject_cast<QTabWidget *>(w)) {
                    if (const int i = onglets->indexOf(fiche->parentWidget()); i >= 0)
                        onglets->setTabText(i, titre);
                    break;
                }
        });
        m_fiche->Initialiser();
    }
    void Initialiser() override
    {
        ++NombreInitialisations;
        m_fiche->Initialiser();
    }
    QWidget *Panneau() override { return m_fiche.get(); }
    void AfficherInfos() override
    {
        ++NombreAffichages;
        m_fiche->AfficherInfos();
    }

private:
    std::unique_ptr<TFicheSaisieListeEcheance> m_fiche;
};

} // namespace

std::unique_ptr<EcranSaisie> CreerEcranSaisie(int onglet)
{
    if (onglet == 0)
        return std::make_unique<EcranListeDocuments<TFicheSaisieListeDevis>>();
    if (onglet == 1)
        return std::make_unique<EcranListeDocuments<TFicheSaisieListeFacture>>();
    if (onglet == 3)
        return std::make_unique<EcranTableauDeBord>();
    if (onglet == 2)
        return std::make_unique<EcranReglements>();
    static const char *const titres[] = {"Devis", "Factures", "Règlements", "Tableau de bord"};
    return std::make_unique<EcranProvisoire>(QString::fromUtf8(titres[qBound(0, onglet, 3)]));
}
