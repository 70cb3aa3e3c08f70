#pragma once

#include "dashboard/Indicateurs.h"

#include <QByteArray>
#include <QDate>
#include <QString>

class TPDFPrinter;

// The one-page report of the dashboard: an A4 landscape page of the period's indicators
// on the left, the fiscal year's statistics, the oldest instalments and the turnover
// chart on the right.

// Draws the report on a printer whose document is begun (in memory, a file or a real
// printer): the page is opened, drawn and closed without a number.
void DessinerTableauDeBord(TPDFPrinter &p, const IndicateursTableauDeBord &indicateurs);

// The report as PDF bytes; empty when it could not be drawn.
QByteArray RendreTableauDeBord(const IndicateursTableauDeBord &indicateurs);

struct RapportTableauDeBord
{
    IndicateursTableauDeBord indicateurs;
    QByteArray pdf;    // empty on failure
    QString erreur;    // why, in French
    bool ok() const { return !pdf.isEmpty() && erreur.isEmpty(); }
};
// The report for the period; with a file name, also written there whole (an old file of
// that name is replaced only once the new one is complete).
RapportTableauDeBord GenererTableauDeBord(const QString &NomFichier, const QDate &DateDebut, const QDate &DateFin);

// The name offered for the report: "TDB-" + the filtered client's name + "-" + today
// ("ddmmyyyy") + ".pdf" with a client filter, else "TableauDeBord-" + today + ".pdf"; the
// characters a file name cannot hold become "-".
QString NomFichierTableauDeBord();
