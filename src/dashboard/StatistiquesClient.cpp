/*
 * Computes the figures of a client's statistics panel, each with its own SQL query through the
 * data module. The three money figures go through SommeMonnaie, which puts the integer sum from
 * ExpressionSommeMonnaie into a single-value query. The payment delay instead reads rows and
 * averages them in C++. CalculerStatistiquesClient runs the four in turn for one client
 * identifier. They share no state, and the fiscal year bounds are read again from the company on
 * each call.
 */
#include "dashboard/StatistiquesClient.h"

#include "common/Horloge.h"
#include "company/Client.h"
#include "company/Exercices.h"
#include "storage/DataMod.h"
#include "storage/LigneSQL.h"

#include <QSqlQuery>

QString ExpressionSommeMonnaie(const QString &colonne)
{
    // Stored amounts have four decimals at most: each is a whole count of ten-thousandths.
    return QStringLiteral("SUM(CAST(round(%1 * 10000) AS INTEGER))").arg(colonne);
}

Currency SommeMonnaie(const QString &colonne, const ClauseSQL &depuis)
{
    const QVariant v = DataMod().ValeurUnique(ClauseSQL(QStringLiteral("Select ") + ExpressionSommeMonnaie(colonne) + QChar(' ')) + depuis);
    // The integer sum is already counted in ten-thousandths, the raw unit fromRaw takes. An
    // invalid value from the query is read as zero.
    return Currency::fromRaw(v.isValid() ? v.toLongLong() : 0);
}

Currency RecupererCA_Client(qint64 idClient)
{
    if (idClient == 0)
        return {};
    const Exercices exercices = Exercices::DeLEntreprise();
    return SommeMonnaie(QStringLiteral("TotalHT"),
                        ClauseSQL(QStringLiteral("from Facture where TypeFacture IN (2,4,8,16) and Etat IN (2,4,8,16,32) "
                                                 "and REF_Client = ? and DateEmission >= ? and DateEmission <= ? "
                                                 "and not (TypeFacture = 4 and TotalTVA = 0)"),
                                  {idClient, SQLDate(exercices.ExerciceDebut(-1)), SQLDate(exercices.ExerciceFin(-1))}));
}

Currency RecupererRestantDu_Client(qint64 idClient)
{
    if (idClient == 0)
        return {};
    return SommeMonnaie(QStringLiteral("Montant"),
                        ClauseSQL(QStringLiteral("from ECHEANCE where TypeEcheance >= 2 and REF_Client = ? and EcheanceReglee = 'false'"),
                                  {idClient}));
}

Currency RecupererRetard_Client(qint64 idClient)
{
    if (idClient == 0)
        return {};
    // The comparison DateEcheance < today is strict, so an instalment due today is not yet counted
    // as overdue.
    return SommeMonnaie(QStringLiteral("Montant"),
                        ClauseSQL(QStringLiteral("from ECHEANCE where TypeEcheance >= 2 and REF_Client = ? and DateEcheance < ? "
                                                 "and EcheanceReglee = 'false'"),
                                  {idClient, SQLDate(AujourdhuiTDateTime())}));
}

Currency RecupererDelaiReglementMoyen_Client(qint64 idClient)
{
    if (idClient == 0)
        return {};
    const Exercices exercices = Exercices::DeLEntreprise();
    QSqlQuery q = DataMod().OuvrirRequete(ClauseSQL(
        QStringLiteral("SELECT facture.dateEmission, echeance.dateReglement FROM echeance join facture on echeance.ref_facture = facture.id "
                       "and echeance.typeEcheance > 1 and facture.etat > 1 and ((facture.typefacture = 2) or (facture.typefacture = 4)) "
                       "and Echeance.EcheanceReglee = 'true' and facture.ref_client = ? "
                       "and echeance.DateEcheance >= ? and echeance.DateEcheance <= ?"),
        {idClient, SQLDate(exercices.ExerciceDebut(-1)), SQLDate(exercices.ExerciceFin(-1))}));
    // Gaps are summed in long double and divided once at the end, so the average is not rounded
    // row by row.
    long double somme = 0;
    int lignes = 0;
    while (q.next()) {
        const double jours = LigneSQL::Date(q.value(1)).days() - LigneSQL::Date(q.value(0)).days();
        // A zero or negative gap adds nothing, but its row still counts in the divisor. Gaps of
        // 10, -2 and 20 days give (10 + 0 + 20) / 3 = 10.
        if (jours > 0)
            somme += jours;
        ++lignes;
    }
    // With no settled row the result is zero, which avoids a division by zero. The fractional
    // average is carried in a Currency through fromDouble.
    return lignes == 0 ? Currency() : Currency::fromDouble(somme / lignes);
}

StatistiquesClient CalculerStatistiquesClient(const TClient &client)
{
    const qint64 id = client.Data.Id;
    // The four queries run in the order of the struct's fields, each with the client's own
    // identifier.
    return {RecupererCA_Client(id), RecupererRestantDu_Client(id), RecupererRetard_Client(id), RecupererDelaiReglementMoyen_Client(id)};
}
