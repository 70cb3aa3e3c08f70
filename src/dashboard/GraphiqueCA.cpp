/*
 * Works out the chart's seven-month window, its month labels and the per-month sums of invoices
 * and quotes, darkens colours one channel at a time, and keeps the chart drawing installed by the
 * programs. GraphiqueEvolutionCA takes its labels from LibellesMoisGraphique and places each
 * document with IndexMoisGraphique. The drawing lives in one function-local static:
 * DefinirDessinGraphiqueCA swaps it and DessinGraphiqueInstalle reads it.
 */
#include "dashboard/GraphiqueCA.h"

#include "documents/Facture.h"

namespace {

DessinGraphiqueCA &dessinInstalle()
{
    // Built on the first call and shared by the install and read functions, so the drawing
    // outlives the call that installed it.
    static DessinGraphiqueCA dessin;
    return dessin;
}

// Halves upward on a whole product: c × p / 100 with c and p whole.
int arrondiDemiHaut(int c, int pourcentage)
{
    const int produit = c * pourcentage;
    // Rounds halves toward plus infinity: 150 gives 2, while -150 gives -((150 + 49) / 100) = -1
    // and -125 gives -1.
    return produit >= 0 ? (produit + 50) / 100 : -((-produit + 49) / 100);
}

} // namespace

int IndexMoisGraphique(TDateTime date, TDateTime reference)
{
    const QDate d = date.toDate();
    const QDate r = reference.toDate();
    if (!d.isValid() || !r.isValid())
        return -1;
    // Reference March 2025, date November 2024: (2024 - 2025) × 12 + 11 - 3 + 4 = 0, the first
    // column. An invalid date on either side gives -1, which callers treat as outside the window.
    return (d.year() - r.year()) * 12 + d.month() - r.month() + 4;
}

QStringList LibellesMoisGraphique(TDateTime reference)
{
    static const char *const noms[] = {"Janv", "Fev", "Mars", "Avr", "Mai", "Juin", "Juil", "Août", "Sept", "Oct", "Nov", "Dec"};
    const QDate r = reference.toDate();
    QStringList libelles;
    for (int i = 0; i < MoisGraphique; ++i) {
        // k runs from the reference's month minus 4 to plus 2. A value of 0 or less is in the
        // previous year and 13 or more in the next. With February, k = -2 gives ((-3 % 12) + 12) %
        // 12 = 9, "Oct" of the previous year. The double modulo is needed because % keeps the sign
        // of a negative k.
        const int k = r.month() - 4 + i;
        const int annee = k <= 0 ? r.year() - 1 : k >= 13 ? r.year() + 1 : r.year();
        libelles << QString::fromUtf8(noms[((k - 1) % 12 + 12) % 12]) + QChar('-') + QString::number(annee % 100);
    }
    return libelles;
}

DonneesGraphiqueCA GraphiqueEvolutionCA(const std::vector<PieceGraphique> &factures, const std::vector<PieceGraphique> &devis,
                                        TDateTime reference)
{
    DonneesGraphiqueCA d;
    d.mois = LibellesMoisGraphique(reference);
    for (const PieceGraphique &f : factures) {
        // Quotes are left out, and so are deposit invoices whose VAT total is zero; other types
        // count whatever their state.
        if (f.TypeFacture == TypeDevis || (f.TypeFacture == TypeFactureAcompte && f.TotalTVA.isZero()))
            continue;
        const int i = IndexMoisGraphique(f.DateEmission, reference);
        if (i >= 0 && i < MoisGraphique)
            d.facture[i] += f.TotalHT / 1000;
    }
    for (const PieceGraphique &q : devis) {
        if (q.TypeFacture != TypeDevis || q.Etat == EtatBrouillon || q.Etat == EtatRegle)
            continue;
        // Quotes are placed by their validity date rather than their issue date. Only states other
        // than draft and settled remain.
        const int i = IndexMoisGraphique(q.DateValidite, reference);
        if (i >= 0 && i < MoisGraphique)
            d.devis[i] += q.TotalHT / 1000;
    }
    return d;
}

TColor AssombrirCouleur(TColor couleur, int pourcentage)
{
    TColor resultat = 0;
    for (int decalage : {0, 8, 16}) {
        const int c = static_cast<int>((couleur >> decalage) & 0xFF);
        // Example with c = 0xCA = 202 and pourcentage = 20: 4040 rounds to 40, so the channel
        // becomes 162. qBound clamps the result when pourcentage is negative or above 100.
        resultat |= static_cast<TColor>(qBound(0, c - arrondiDemiHaut(c, pourcentage), 255)) << decalage;
    }
    return resultat;
}

DessinGraphiqueCA DefinirDessinGraphiqueCA(DessinGraphiqueCA dessin)
{
    // The previous drawing is moved out before the new one is moved in, so the caller gets it back
    // and can reinstall it later.
    DessinGraphiqueCA precedent = std::move(dessinInstalle());
    dessinInstalle() = std::move(dessin);
    return precedent;
}

const DessinGraphiqueCA &DessinGraphiqueInstalle()
{
    return dessinInstalle();
}
