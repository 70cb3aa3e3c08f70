/*
 * Exports a TGrille through EcrivainTableur, taking the rows and columns from the view rather than
 * from the model, and opens the resulting file.
 */
#include "listio/ui/ExportTableau.h"

#include "common/Chemins.h"
#include "common/Messages.h"
#include "common/ui/Grille.h"
#include "listio/EcrivainTableur.h"

bool ExporterTableau(TGrille *Tableau, const QString &Titre, int ColonneDebut, bool Demander, QString NomFichier, int LigneDebut)
{
    if (!Tableau) {
        MessageAvertissementApp(QStringLiteral("Impossible d'exporter le tableau !"));
        return false;
    }
    if (Demander) {
        // When the dialog is shown without a name, the cleaned-up title is offered as the file
        // name.
        if (NomFichier.isEmpty())
            NomFichier = NettoyerNomFichier(Titre);
        if (!EnregistrerFichier(DevelopperChemin(QStringLiteral("[MesDocuments]")), NomFichier, QStringLiteral("xlsx"),
                                QString(), QStringLiteral("Fichiers Excel|*.xlsx")))
            return false;
    }
    TerminerSaisie();
    const TVueGrille &vue = Tableau->vue();
    EcrivainTableur ecrivain(Tableau->modele(), Titre);
    ecrivain.Lignes = Tableau->proxy().lignesEnOrdre();
    // The writer's default of every column is cleared, and only columns visible in the view are
    // kept, less the tick column.
    ecrivain.Colonnes.clear();
    for (int c = 0; c < Tableau->modele().nombreColonnes(); ++c)
        if (!vue.isColumnHidden(c) && c != vue.colonneCoche())
            ecrivain.Colonnes << c;
    ecrivain.ColonneDebut = ColonneDebut;
    ecrivain.LigneDebut = LigneDebut;
    bool ecrit = false;
    {
        // Occupation lasts only while writing, so it has ended before the error message or the
        // opened file appears.
        Occupation occupation;
        ecrit = ecrivain.EcrireFichier(NomFichier);
    }
    if (!ecrit) {
        MessageErreurApp(ecrivain.errorString());
        return false;
    }
    OuvrirAvecProgramme(NomFichier);
    return true;
}
