/*
 * Shows the dossier's clients in a single-selection grid with a search bar, so the user can pick
 * one. Charger fills the grid model and keeps each client object on its row, then refreshes the
 * search and selects the first visible row. The select button and row activation both lead to
 * selectionner, which accepts only when the current row carries a client. SelectionnerClient runs
 * the dialog modally and, once it is accepted, returns a clone from ClientChoisi, since the grid's
 * own objects go with the dialog.
 */
#include "company/ui/FicheSaisieListeClientSimple.h"

#include "common/ui/BoutonsConfirmation.h"
#include "common/ui/Grille.h"
#include "company/ui/FicheSaisieListeClient.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TFicheSaisieListeClientSimple::TFicheSaisieListeClientSimple(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFicheSaisieListeClientSimple"));
    setWindowTitle(QStringLiteral("Selection d'un client"));
    auto *principal = new QVBoxLayout(this);

    // No section: the widths of this reduced list are not remembered.
    Grille = new TGrille({{QStringLiteral("Code"), TypeColonne::Texte, 80},
                          {QStringLiteral("Nom"), TypeColonne::Texte, 220},
                          {QStringLiteral("Code postal"), TypeColonne::Texte, 75},
                          {QStringLiteral("Ville"), TypeColonne::Texte, 150}},
                         QString(), this);
    Grille->setObjectName(QStringLiteral("Grille"));
    // At most one selected row, so ligneCourante designates the single client that ClientChoisi
    // copies.
    Grille->vue().setSelectionMode(QAbstractItemView::SingleSelection);
    Recherche = new TBarreRecherche(*Grille, this);
    principal->addWidget(Recherche);
    principal->addWidget(Grille, 1);

    // Enter on the grid selects through ligneActivee; in the search box it only searches.
    const BoutonsConfirmation boutons = CreerBoutonsConfirmation(this, QStringLiteral("Selectionner le client"), ToucheEntree::Libre,
                                                                 QStringLiteral("BoutonSelectionner"));
    BoutonSelectionner = boutons.Confirmer;
    BoutonAnnuler = boutons.Annuler;
    principal->addLayout(boutons.Ligne);

    connect(BoutonSelectionner, &QPushButton::clicked, this, &TFicheSaisieListeClientSimple::selectionner);
    connect(BoutonAnnuler, &QPushButton::clicked, this, &QDialog::reject);
    connect(Grille, &TGrille::ligneActivee, this, &TFicheSaisieListeClientSimple::selectionner);
    resize(600, 500);
}

void TFicheSaisieListeClientSimple::Charger()
{
    TModeleGrille &m = Grille->modele();
    {
        // The inner block bounds the lifetime of maj, so whatever miseAJour holds over the model
        // ends before the search is refreshed.
        auto maj = m.miseAJour();
        m.vider();
        for (auto &client : RecupererClients()) {
            const int ligne = m.ajouterLigne();
            const RDataClient &d = client->Data;
            m.definirValeur(ligne, ColCode, d.CodeClient);
            m.definirValeur(ligne, ColNom, d.Nom);
            m.definirValeur(ligne, ColCodePostal, d.CodePostal);
            m.definirValeur(ligne, ColVille, d.Ville);
            // The row takes ownership of the client, which leaves the loop's pointer empty.
            m.definirObjet(ligne, std::move(client));
        }
    }
    Recherche->Actualiser();
    // The first row in the proxy's order, that is, as the proxy presents rows after the search;
    // with no visible row, nothing is selected.
    const QList<int> visibles = Grille->proxy().lignesEnOrdre();
    if (!visibles.isEmpty())
        Grille->selectionnerLigne(visibles.first());
}

int TFicheSaisieListeClientSimple::NombreClients() const
{
    return Grille->modele().nombreLignes();
}

std::unique_ptr<TClient> TFicheSaisieListeClientSimple::ClientChoisi() const
{
    const TClient *client = Grille->modele().objet<TClient>(Grille->ligneCourante());
    // A row without a client gives nothing instead of a copy.
    return client ? client->Clone() : nullptr;
}

void TFicheSaisieListeClientSimple::selectionner()
{
    // With an empty list, or no client on the current row, the dialog stays open.
    if (Grille->modele().objet<TClient>(Grille->ligneCourante()))
        accept();
}

std::unique_ptr<TClient> SelectionnerClient()
{
    TFicheSaisieListeClientSimple fiche(QApplication::activeWindow());
    fiche.Charger();
    // Cancelling returns nothing; the stack dialog is destroyed on return, so ClientChoisi is read
    // before that.
    if (fiche.exec() != QDialog::Accepted)
        return nullptr;
    return fiche.ClientChoisi();
}
