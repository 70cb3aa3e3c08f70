#pragma once

#include "common/Currency.h"
#include "common/DateTime.h"
#include "storage/GlobalSQL.h"

#include <QStringList>
#include <QtGlobal>

class TClient;

// The figures of one client, dossier-wide queries of the data module that belong to the
// dashboard (storage never includes them). Each is 0 for client 0, without a query; the
// client's own identifier is used whatever the client filter of the working page.

// Turnover excluding VAT of the current fiscal year: its invoices, deposit invoices and
// credit notes in every state but draft; a deposit invoice without VAT does not count.
Currency RecupererCA_Client(qint64 idClient);
// The total of the client's unsettled instalments (deposits and after).
Currency RecupererRestantDu_Client(qint64 idClient);
// The same, of those due before today.
Currency RecupererRetard_Client(qint64 idClient);
// The average days between an invoice's issue and the settlement of its instalments due
// in the current fiscal year; a settlement on or before the issue day counts as 0 days.
Currency RecupererDelaiReglementMoyen_Client(qint64 idClient);

// What the statistics panel of the client window shows.
struct StatistiquesClient
{
    Currency CAFacture;           // turnover excluding VAT of the current fiscal year
    Currency RestantDu;           // instalments still due
    Currency EnRetard;            // of which overdue
    Currency DelaiReglementMoyen; // average payment delay, in days (fractional)
};
StatistiquesClient CalculerStatistiquesClient(const TClient &client);

// The sum of a money column over the rows of `depuis` ("from … where …"), exact to the
// ten-thousandth: stored amounts are summed as whole ten-thousandths, never as binary
// fractions.
Currency SommeMonnaie(const QString &colonne, const ClauseSQL &depuis);
// The SQL of that sum, for statements that take other columns beside it.
QString ExpressionSommeMonnaie(const QString &colonne);
