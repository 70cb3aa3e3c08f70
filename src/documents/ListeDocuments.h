#pragma once

#include "common/ListeGrille.h"
#include "documents/Facture.h"

#include <QHash>

// The rows of the invoice list and the quote list, built here so that the working
// page's two tabs and the command line show the same columns, texts, hints and footer.

enum class GenreListeDocuments { Factures, Devis };

enum ColonneListeFacture {
    ColFacSel, // hidden: the row's document
    ColFacEtat,
    ColFacPiece,
    ColFacDate,
    ColFacClient,
    ColFacReference,
    ColFacEcheance,
    ColFacTotalHT,
    ColFacTotalTTC,
    ColFacRegle,
    ColFacRestantDu,
};

enum ColonneListeDevis { ColDevSel, ColDevEtat, ColDevPiece, ColDevDate, ColDevClient, ColDevReference, ColDevTotalHT, ColDevTotalTTC };

QList<ColonneGrille> ColonnesListeDocuments(GenreListeDocuments genre);
// The column of the client's name, where the footer says "Total".
int ColonneClientListe(GenreListeDocuments genre);

// The VAT of the deposit invoices each document carries, which "Restant dû" needs: read
// for a whole list in one statement rather than one document at a time.
class AcomptesListe
{
public:
    // Every carrier of the dossier, or only those named.
    static AcomptesListe Lire(const QList<qint64> &porteurs = {});
    // What TFacture::CalculerAcompteTVA gives, from what was read.
    Currency AcompteTVA(const TFacture &facture) const;

private:
    QHash<qint64, Currency> m_tvaParPorteur;
};

// "-      Brouillon", "-      Validée"… followed by " [C]" once exported; the quote
// list's "-      En cours", "-      Accepté"…
QString TexteEtatListe(const TFacture &facture);
// The hint of the state and number cells: "Facture - Validée - En compta", "Avoir - Validé",
// "Devis accepté"…
QString ConseilListe(const TFacture &facture);
// "Réglé" and "Restant dû" of an invoice list row; invalid (an empty cell) when the
// amount truncated to whole cents is 0.
QVariant RegleListe(const TFacture &facture);
QVariant RestantDuListe(const TFacture &facture, const AcomptesListe &acomptes);

// The captions of the state and type filter buttons.
QString LibelleFiltreEtat(GenreListeDocuments genre, int etat);
QString LibelleFiltreType(int type);
// The values the filter buttons offer, in their order.
QList<int> ValeursFiltreEtat();
QList<int> ValeursFiltreType();
// "Factures (n)" / "Devis (n)".
QString TitreListeDocuments(GenreListeDocuments genre, int nombre);
// The title of the list's spreadsheet export: "Liste de facture" / "Liste des devis".
QString TitreExportListe(GenreListeDocuments genre);

// Fills row `ligne` (-1: a new row appended) with the document, which the row then owns.
// Returns the row.
int AfficherLigneDocument(TModeleGrille &modele, GenreListeDocuments genre, std::unique_ptr<TFacture> facture, int ligne,
                          const AcomptesListe &acomptes);

// What a list shows: type and state masks (-1 every state), the issue dates (0: no
// bound), one client (-1: the main window's client filter).
struct FiltreListeDocuments
{
    int type = 30;
    int etat = -1;
    TDateTime debut;
    TDateTime fin;
    qint64 idClient = -1;
};

// The stored filters of a list (company record), and storing them back.
FiltreListeDocuments FiltreMemorise(GenreListeDocuments genre);
void MemoriserFiltre(GenreListeDocuments genre, const FiltreListeDocuments &filtre);

// Reads the documents (by issue date, then number) and fills the emptied model, footer on.
// Returns the number of documents.
int RemplirListeDocuments(TModeleGrille &modele, GenreListeDocuments genre, const FiltreListeDocuments &filtre);
