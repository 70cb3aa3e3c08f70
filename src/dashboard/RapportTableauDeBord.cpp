/*
 * Draws the dashboard on one PDF page: a footer, a vertical divider, the period tables on the
 * left, the fiscal-year tables on the right and, below them, the turnover chart through the
 * installed drawing. Each section's colonneDroite picks its column. RendreTableauDeBord renders
 * into a memory buffer. GenererTableauDeBord computes the indicators, renders them, writes the
 * file when a name is given and returns any error text with the PDF.
 */
#include "dashboard/RapportTableauDeBord.h"

#include "common/Chemins.h"
#include "common/Horloge.h"
#include "common/Nombres.h"
#include "company/Client.h"
#include "printing/PDFPrinter.h"
#include "storage/DataMod.h"

#include <QBuffer>
#include <QPainter>

namespace {

constexpr int LargeurSection = 465;
constexpr TColor Noir = 0;

StructTexteStyle style(int taille, TFontStyles styles, TColor couleur, quint8 alignement = haGauche)
{
    StructTexteStyle s;
    InitialiserTexteStyle(s);
    s.FontName = QStringLiteral("Calibri");
    s.Taille = taille;
    s.FontStyles = styles;
    s.Couleur = couleur;
    s.hAlign = alignement;
    return s;
}

// A section's title: a cell of 465 by 20 without border or fill, 11 points, bold.
void dessinerTitre(TPDFPrinter &p, const QString &titre, int x, int &y)
{
    StructCellule cellule;
    InitialiserCellule(cellule);
    cellule.Cadre = CadreGDI(0, 0, LargeurSection, 20);
    cellule.TexteStyle = style(11, fsBold, CouleurPrincipaleRapport);
    cellule.CelluleStyle.Bordure = false;
    cellule.CelluleStyle.Remplissage = false;
    cellule.Texte = titre;
    p.DessinerCellule(cellule, x, y, false, false, true);
}

void trait(TPDFPrinter &p, int x, int y)
{
    p.DessinerTrait(x, y, x + LargeurSection, y, CouleurPrincipaleRapport, 1);
}

// Borderless rows of 18 in the main colour, every second row (the header's included)
// on the band colour.
void preparerTableau(TTableauPDF &t, const SectionRapport &s)
{
    // One TTableauPDF is reused for every section, so it is reset first; without that, one
    // section's columns, rows and texts would carry into the next.
    t = TTableauPDF();
    t.SetHauteurLigneDef(18);
    t.SetLargeurBordureTableau(0);
    StructTexteStyle texte = style(9, 0, CouleurPrincipaleRapport);
    t.SetTexteStyleDef(texte);
    StructCelluleStyle cellule;
    InitialiserCelluleStyle(cellule);
    cellule.Bordure = false;
    cellule.EpaisseurBordure = 0;
    t.SetCelluleStyleDef(cellule);
    t.SetNbColonnes(s.largeurs.size());
    t.SetNbLignes(s.nbLignes);
    const bool entete = !s.entetes.isEmpty();
    for (int c = 0; c < s.largeurs.size(); ++c) {
        if (entete)
            t.AjouterEntete(c, s.entetes.value(c), s.largeurs[c]);
        else
            t.SetLargeurColonne(c, s.largeurs[c]);
        for (int l = 0; l < s.nbLignes; ++l)
            if (StructCellule *cellule = t.Cellule(c, l))
                cellule->TexteStyle.hAlign = entete && l == 0 ? quint8(haCentre) : s.alignements.value(c);
    }
    // Bands rows 0, 2, 4 and so on, counting the header row when there is one.
    for (int l = 0; l < s.nbLignes; l += 2)
        t.CouleurFondLigne(l, CouleurBandeRapport);
    const int premiere = entete ? 1 : 0;
    // Data rows start below the header. Rows beyond nbLignes are dropped, and a null cell is
    // skipped.
    for (int i = 0; i < s.lignes.size() && premiere + i < s.nbLignes; ++i)
        for (int c = 0; c < s.lignes[i].size(); ++c)
            if (StructCellule *cellule = t.Cellule(c, premiere + i))
                cellule->Texte = s.lignes[i][c];
}

void dessinerSection(TPDFPrinter &p, TTableauPDF &t, const SectionRapport &s, int x, int &y)
{
    trait(p, x, y);
    dessinerTitre(p, s.titre, x, y);
    trait(p, x, y);
    preparerTableau(t, s);
    int tx = x;
    p.DessinerTableau(t, tx, y, true, false, true, true, false, true);
    trait(p, x, y);
    // y is the running vertical position shared with the drawing calls. The gap after a section is
    // 20 in the right column and 40 in the left one.
    y += s.colonneDroite ? 20 : 40;
}

void dessinerTitreColonne(TPDFPrinter &p, const QString &titre, int centre, int &y)
{
    int x = centre;
    p.DessinerTexte(titre, style(14, fsBold, Noir, haCentre), x, y, true);
}

} // namespace

void DessinerTableauDeBord(TPDFPrinter &p, const IndicateursTableauDeBord &r)
{
    // Sets the page to the A4 size (29.7 by 21.0) before opening it.
    p.NouvellesDimentions(29.7, 21.0);
    p.NouvellePage(false);
    const int W = p.Largeur();
    const int H = p.Hauteur();

    // Footer.
    int px = 50;
    int py = H - 20;
    p.DessinerTexte(r.raisonSociale + QStringLiteral(" - Exercice du ") + DateTexte(TDateTime::fromDate(r.exerciceDebut))
                        + QStringLiteral(" au ") + DateTexte(TDateTime::fromDate(r.exerciceFin)),
                    style(10, 0, Noir), px, py, false);
    if (r.filtreClient) {
        px = W - 50;
        py = H - 20;
        p.DessinerTexte(QStringLiteral("Client : ") + r.nomClientFiltre, style(10, 0, Noir, haDroite), px, py, false);
    }
    const int milieu = ArrondiPair(W / 2.0);
    p.DessinerTrait(milieu, 90, milieu, H - 30, Noir, 1);

    const QList<SectionRapport> sections = SectionsRapport(r);
    TTableauPDF tableau;

    int y = 60;
    // Left column: title centred on x 297 and sections from x 65. Right column: title centred on W
    // - 303 and sections from W - 535.
    dessinerTitreColonne(p,
                         QStringLiteral("Indicateurs du ") + DateTexte(TDateTime::fromDate(r.du)) + QStringLiteral(" au ")
                             + DateTexte(TDateTime::fromDate(r.au)),
                         297, y);
    int x = 65;
    y += 25;
    for (const SectionRapport &s : sections)
        if (!s.colonneDroite)
            dessinerSection(p, tableau, s, x, y);

    y = 60;
    dessinerTitreColonne(p, QStringLiteral("Situation au ") + DateTexte(TDateTime::fromDate(r.aujourdhui)), W - 303, y);
    x = W - 535;
    y += 25;
    for (const SectionRapport &s : sections)
        if (s.colonneDroite)
            dessinerSection(p, tableau, s, x, y);

    // The chart goes in the right column, below its last section, at the x and y where that
    // section ended.
    dessinerTitre(p, TitreGraphique(r), x, y);
    y += 10;
    // An empty std::function tests false, so with no drawing installed the chart's area stays
    // blank.
    if (const DessinGraphiqueCA &dessin = DessinGraphiqueInstalle()) {
        QPainter &peintre = p.Canvas();
        // Saving and restoring the painter keeps the drawing's pen, brush or transform changes
        // from affecting the rest of the page.
        peintre.save();
        // The target runs from x - 15 to W - 65 and 220 units down, while the layout size is W - x
        // - 65 by 220, so the chart is slightly stretched into the wider target.
        dessin(peintre, CadreGDI(x - 15, y, W - 65, y + 220), QSize(W - x - 65, 220), r.graphique);
        peintre.restore();
    }
    p.FermerPage(false);
}

QByteArray RendreTableauDeBord(const IndicateursTableauDeBord &indicateurs)
{
    QBuffer tampon;
    tampon.open(QIODevice::WriteOnly);
    TPDFPrinter p;
    // A failure to start or to finish returns an empty array, which GenererTableauDeBord reports
    // as a drawing error.
    if (!p.CommencerDocument(&tampon, QStringLiteral("Tableau de bord")))
        return {};
    DessinerTableauDeBord(p, indicateurs);
    if (!p.TerminerDocument())
        return {};
    return tampon.data();
}

RapportTableauDeBord GenererTableauDeBord(const QString &NomFichier, const QDate &DateDebut, const QDate &DateFin)
{
    RapportTableauDeBord r;
    r.indicateurs = CalculerIndicateurs(DateDebut, DateFin);
    r.pdf = RendreTableauDeBord(r.indicateurs);
    if (r.pdf.isEmpty()) {
        r.erreur = QStringLiteral("Le tableau de bord n'a pas pu être dessiné.");
        return r;
    }
    QString raison;
    // With an empty name nothing is written, but the PDF is still returned in r.pdf.
    if (!NomFichier.isEmpty() && !EcrireFichier(NomFichier, r.pdf, &raison))
        r.erreur = QStringLiteral("Impossible d'écrire le fichier « %1 » : %2").arg(NormaliserSeparateurs(NomFichier), raison);
    return r;
}

QString NomFichierTableauDeBord()
{
    // The file name carries today's date as ddMMyyyy. With a client filter, the client's name is
    // added and the whole name goes through NettoyerNomFichier. If the filtered client is not
    // found, the generic name is used.
    const QString jour = Aujourdhui().toString(QStringLiteral("ddMMyyyy"));
    if (DataMod().IdFiltreClient != 0)
        if (const auto client = RecupererClient(DataMod().IdFiltreClient))
            return NettoyerNomFichier(QStringLiteral("TDB-") + client->Data.Nom + QChar('-') + jour + QStringLiteral(".pdf"));
    return QStringLiteral("TableauDeBord-") + jour + QStringLiteral(".pdf");
}
