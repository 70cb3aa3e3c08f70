#pragma once

#include "common/Currency.h"
#include "common/DateTime.h"
#include "printing/StylesPDF.h"

#include <QRect>
#include <QSize>
#include <QStringList>
#include <array>
#include <functional>
#include <vector>

class QPainter;

// The turnover chart of the dashboard: seven months around a reference date (four
// before its month, its month, two after), each with the turnover invoiced and the
// accepted quotes falling due, in thousands of the company's currency.

constexpr int MoisGraphique = 7;
constexpr TColor CouleurCAFacture = 0xCA9A73;
constexpr TColor CouleurCADevise = 0xEEDFD3;
constexpr TColor CouleurTexteGraphique = 0x4B5049;

// What a document brings to the chart: only these columns are read.
struct PieceGraphique
{
    int TypeFacture = 0;
    int Etat = 0;
    TDateTime DateEmission;
    TDateTime DateValidite;
    Currency TotalHT;
    Currency TotalTVA;
};

struct DonneesGraphiqueCA
{
    QStringList mois;                          // "Oct-25", "Janv-5"
    std::array<Currency, MoisGraphique> facture{}; // thousands, rounded at each addition
    std::array<Currency, MoisGraphique> devis{};
};

// Index of the month of `date` in the window of `reference` (4: the reference's month);
// outside 0 to 6 the date is outside the window.
int IndexMoisGraphique(TDateTime date, TDateTime reference);
// The labels of the seven months: "Janv", "Fev", … "Dec", "-", the year modulo 100.
QStringList LibellesMoisGraphique(TDateTime reference);
// The chart's figures: the documents add their total excluding VAT to the month of their
// issue (quotes and deposit invoices without VAT left out); the accepted quotes (neither
// in progress nor invoiced) to the month of their validity date.
DonneesGraphiqueCA GraphiqueEvolutionCA(const std::vector<PieceGraphique> &factures, const std::vector<PieceGraphique> &devis,
                                        TDateTime reference);

// Each of red, green and blue less round(c × pourcentage / 100), halves upward.
TColor AssombrirCouleur(TColor couleur, int pourcentage);

// Drawing the chart needs Qt Charts, a widgets module, which the core never links: the
// programs install the drawing at start-up. It draws the chart laid out at `taille` and
// stretched into `cible`, in the painter's units.
using DessinGraphiqueCA = std::function<void(QPainter &peintre, const QRect &cible, const QSize &taille,
                                             const DonneesGraphiqueCA &donnees)>;
// Installs the drawing (an empty function removes it) and returns the previous one.
DessinGraphiqueCA DefinirDessinGraphiqueCA(DessinGraphiqueCA dessin);
// The installed drawing; empty when none: the report then leaves the chart's area blank.
const DessinGraphiqueCA &DessinGraphiqueInstalle();
