/*
 * Runs the grouped PDF edition: it counts and checks the documents that a choice selects, then
 * writes each one as a PDF file in a folder. The count and the list both use the same pair of
 * RecupererFactures… calls, switched on parDates between issue dates and number bounds, in
 * ascending order. EditerGroupe reads every template once and gives each document its own template
 * or its kind's default. It renders the document, appends the template's annex and writes the file
 * atomically through QSaveFile.
 */
#include "printing/EditionsGroupees.h"

#include "common/Messages.h"
#include "documents/Facture.h"
#include "printing/FacturePDF.h"
#include "printing/FichiersDocument.h"
#include "printing/Modele.h"

#include <QDir>
#include <QSaveFile>
#include <map>

namespace {

ArrayFacture documents(const ChoixEditionGroupee &c)
{
    // parDates selects the date bounds, otherwise the number bounds; both lists are sorted
    // ascending.
    if (c.parDates)
        return RecupererFacturesParType(c.typeFacture, c.etatFacture, c.dateDebut, c.dateFin, false, 0, QStringLiteral("ASC"), -1);
    return RecupererFacturesParType(c.typeFacture, c.etatFacture, c.numeroDebut, c.numeroFin, false, 0, QStringLiteral("ASC"));
}

} // namespace

QString LibelleTypeEdition(int typeFacture)
{
    // Any other mask, 2 included, reads "Factures".
    switch (typeFacture) {
    case 1: return QStringLiteral("Devis");
    case 4: return QStringLiteral("F. d'acompte");
    case 24: return QStringLiteral("Avoirs");
    default: return QStringLiteral("Factures");
    }
}

int NombreEditionsGroupees(const ChoixEditionGroupee &c)
{
    if (c.parDates)
        return RecupererNbFacturesParType(c.typeFacture, c.etatFacture, c.dateDebut, c.dateFin, false, 0, QStringLiteral("ASC"));
    return RecupererNbFacturesParType(c.typeFacture, c.etatFacture, c.numeroDebut, c.numeroFin, false, 0, QStringLiteral("ASC"));
}

bool VerifierEditionGroupee(const ChoixEditionGroupee &choix)
{
    const int n = NombreEditionsGroupees(choix);
    // Zero found is told and stops the run; one goes ahead with no question; two or more ask
    // first, as in "Vous allez éditer 3 Devis".
    if (n == 0) {
        MessageInformation(QStringLiteral("Erreur"), QStringLiteral("Aucune édition trouvé avec les filtres sélectionnés"));
        return false;
    }
    if (n == 1)
        return true;
    return Question(QStringLiteral("Confirmation"),
                    QStringLiteral("Vous allez éditer %1 %2,voulez-vous continuer ?").arg(n).arg(LibelleTypeEdition(choix.typeFacture)),
                    true, true)
        == mrOui;
}

ResultatEditionGroupee EditerGroupe(const ChoixEditionGroupee &choix, const QString &dossier,
                                    const std::function<void(int, int)> &progression)
{
    ResultatEditionGroupee r;
    // cleanPath drops any trailing separator, so exactly one "/" separates the folder from each
    // file name.
    const QString sortie = QDir::cleanPath(dossier) + QChar('/');
    QDir().mkpath(sortie);
    ArrayFacture liste = documents(choix);
    // Every template read once; a document without one of its own takes its kind's default.
    std::map<qint64, std::unique_ptr<TModele>> modeles;
    // Templates are keyed by Id and read once for the whole run, not once per document.
    for (auto &m : RecupererModeles(-1))
        modeles[m->Data.Id] = std::move(m);
    std::map<int, std::unique_ptr<TModele>> parDefaut;
    const int total = int(liste.size());
    int fait = 0;
    for (auto &f : liste) {
        const TModele *modele = nullptr;
        // REF_Modele 0, or an Id that is no longer stored, falls back to the default of the
        // document's kind.
        if (const auto it = modeles.find(f->Data.REF_Modele); f->Data.REF_Modele != 0 && it != modeles.end())
            modele = it->second.get();
        if (!modele) {
            // Quotes use kind 1 and every other type kind 2; each kind's default is fetched at
            // most once and kept in parDefaut, even when it is null.
            const int sorte = f->Data.TypeFacture == TypeDevis ? 1 : 2;
            auto &defaut = parDefaut[sorte];
            if (!defaut)
                defaut = RecupererModeleParDefaut(sorte);
            modele = defaut.get();
        }
        const QString fichier = sortie + NomFichierDocument(*f);
        f->ChargerComplet();
        const ResultatPDF pdf = GenererPDF(*f, modele, {}, 0);
        bool ecrit = false;
        if (pdf.reussi) {
            // With no template the bare PDF is written; otherwise the template's annex is
            // appended.
            const QByteArray contenu = modele ? JoindreAnnexeApercu(pdf.pdf, modele->Data.PdfAnnexe) : pdf.pdf;
            QSaveFile s(fichier);
            // QSaveFile writes to a temporary file and replaces the target only on commit, so a
            // failed write leaves no partial file.
            ecrit = s.open(QIODevice::WriteOnly) && s.write(contenu) == contenu.size() && s.commit();
        }
        (ecrit ? r.fichiers : r.echecs) << fichier;
        if (progression)
            progression(++fait, total);
    }
    if (!r.echecs.isEmpty())
        MessageAvertissementApp(QStringLiteral("Ces fichiers n'ont pas pu être écrits :\n") + r.echecs.join(QChar('\n')));
    return r;
}

QString DossierImpressionGroupee(int typeFacture)
{
    // Only type 1 maps to the quotes' folder; deposit invoices and credit notes share the
    // invoices' one.
    return DossierEditions(typeFacture == 1 ? TypeDevis : TypeFactureNormale);
}
