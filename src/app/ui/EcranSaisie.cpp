/*
 * Builds the screen of each working-page tab. The quote, invoice, payment and dashboard windows
 * are wrapped in EcranFiche, which counts the calls and forwards them, while EcranProvisoire only
 * shows a greyed title. CreerEcranSaisie picks the screen by tab number, and the Règlements page
 * also renames its own tab whenever its title changes.
 */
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
    // Only counted, for the window's tests: a placeholder has nothing to reload.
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

// A tab's screen over its panel: the dashboard, the quote and invoice lists, the Règlements page.
template <class Fiche>
class EcranFiche : public EcranSaisie
{
public:
    EcranFiche() : m_fiche(std::make_unique<Fiche>()) {}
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
    Fiche *fiche() const { return m_fiche.get(); }

private:
    std::unique_ptr<Fiche> m_fiche;
};

// "Règlements (n)": the page names its tab after its rows.
std::unique_ptr<EcranSaisie> creerEcranReglements()
{
    auto ecran = std::make_unique<EcranFiche<TFicheSaisieListeEcheance>>();
    TFicheSaisieListeEcheance *fiche = ecran->fiche();
    // The page sits inside a tab page, so the tab index is looked up from the page's parent; the
    // walk stops at the first tab widget found, whether or not it holds that page.
    QObject::connect(fiche, &TFicheSaisieListeEcheance::titreChange, fiche, [fiche](const QString &titre) {
        for (QWidget *w = fiche->parentWidget(); w; w = w->parentWidget())
            if (auto *onglets = qobject_cast<QTabWidget *>(w)) {
                if (const int i = onglets->indexOf(fiche->parentWidget()); i >= 0)
                    onglets->setTabText(i, titre);
                break;
            }
    });
    // Only this window is initialised at creation; the other wrapped windows are first initialised
    // by a later Initialiser call.
    fiche->Initialiser();
    return ecran;
}

} // namespace

std::unique_ptr<EcranSaisie> CreerEcranSaisie(int onglet)
{
    if (onglet == 0)
        return std::make_unique<EcranFiche<TFicheSaisieListeDevis>>();
    if (onglet == 1)
        return std::make_unique<EcranFiche<TFicheSaisieListeFacture>>();
    if (onglet == 3)
        return std::make_unique<EcranFiche<TFicheTableauDeBord>>();
    if (onglet == 2)
        return creerEcranReglements();
    static const char *const titres[] = {"Devis", "Factures", "Règlements", "Tableau de bord"};
    // Any other number falls back to a placeholder titled after the nearest tab: -1 gives "Devis",
    // 7 gives "Tableau de bord".
    return std::make_unique<EcranProvisoire>(QString::fromUtf8(titres[qBound(0, onglet, 3)]));
}
