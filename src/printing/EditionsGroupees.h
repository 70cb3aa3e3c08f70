#pragma once

#include "common/DateTime.h"

#include <QString>
#include <QStringList>
#include <functional>

// "Editions groupées": every document of a type and state, by issue dates or by a range
// of numbers (compared as texts), written as PDF files into one folder.
struct ChoixEditionGroupee
{
    int typeFacture = 2;  // type mask: 2 invoices, 1 quotes, 4 deposit invoices, 24 credit notes
    int etatFacture = 54; // 54 validated or accepted, settled or invoiced; 1 drafts / quotes in progress
    bool parDates = true;
    TDateTime dateDebut;
    TDateTime dateFin;
    QString numeroDebut;
    QString numeroFin;
};

// The type's caption in the window's list: "Factures", "Devis", "F. d'acompte", "Avoirs".
QString LibelleTypeEdition(int typeFacture);
// How many documents the choice takes (under the client filter).
int NombreEditionsGroupees(const ChoixEditionGroupee &choix);
// Before a run: "Erreur" box when nothing is found, the "Confirmation" question when more
// than one document would be written. True to go on.
bool VerifierEditionGroupee(const ChoixEditionGroupee &choix);

struct ResultatEditionGroupee
{
    QStringList fichiers; // written, in order
    QStringList echecs;   // files that could not be written
};
// Writes every document of the choice, in issue date then number order, into `dossier`
// (made when missing) as cleaned "Numero-Nom.pdf", each with its own template or the
// default one of its kind. A file that cannot be written does not stop the others; the
// failures are told once, at the end. `progression` gets the count done and the total.
ResultatEditionGroupee EditerGroupe(const ChoixEditionGroupee &choix, const QString &dossier,
                                    const std::function<void(int, int)> &progression = {});
// The folder "Imprimer" writes into: the editions folder's "Devis/" or "Factures/".
QString DossierImpressionGroupee(int typeFacture);
