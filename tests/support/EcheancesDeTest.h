#pragma once

#include "common/Currency.h"
#include "common/DateTime.h"
#include "common/Journal.h"
#include "company/ListesReference.h"
#include "documents/Facture.h"
#include "storage/DataMod.h"

#include <QDate>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

// Small helpers of the schedule and settlement tests, header-only.
namespace EcheancesDeTest {

// An amount written as in a worked example ("100.50").
inline Currency M(const QString &texte)
{
    Currency c;
    Currency::fromString(texte, c);
    return c;
}

inline TDateTime J(int annee, int mois, int jour)
{
    return TDateTime::fromDate(QDate(annee, mois, jour));
}

// A free line without VAT: its amount is what the document asks for.
inline std::unique_ptr<TLigneFacture> LigneSansTVA(const QString &montant)
{
    auto l = TLigneFacture::Creer(LigneLibre);
    l->Data.Libelle = QStringLiteral("Prestation");
    l->Data.PrixUnitaire = M(montant);
    l->Data.REF_TVA = IdTVAZero();
    l->Data.TauxTVA = 0;
    l->CalculerMontants();
    return l;
}

// A new document of that type and state for "Dupont", issued on 15 January 2026, due on
// dateValidite, with one line without VAT of the total; its instalments count as loaded.
inline std::unique_ptr<TFacture> DocumentSansTVA(int type, int etat, const QString &total, TDateTime dateValidite = J(2026, 2, 14))
{
    auto f = std::make_unique<TFacture>();
    f->Data.TypeFacture = type;
    f->Data.Etat = etat;
    f->Data.Numero = type == TypeDevis ? QStringLiteral("D00001") : QStringLiteral("F00001");
    f->Data.Nom = QStringLiteral("Dupont");
    f->Data.DateEmission = J(2026, 1, 15);
    f->Data.DateValidite = dateValidite;
    f->addLigneFacture(LigneSansTVA(total));
    f->EcheancesCharges = true;
    return f;
}

// The rows of a statement on the open dossier: values joined by "|", rows by ";".
inline QString Requete(const QString &sql)
{
    QSqlQuery q = DataMod().OuvrirRequete(ClauseSQL(sql));
    QStringList lignes;
    while (q.next()) {
        QStringList valeurs;
        for (int i = 0; i < q.record().count(); ++i)
            valeurs << q.value(i).toString();
        lignes << valeurs.join(QLatin1Char('|'));
    }
    return lignes.join(QLatin1Char(';'));
}

// The diagnostic log as written so far.
inline QString TexteJournal()
{
    QFile f(CheminJournal());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The amounts, or the due dates, of a list of instalments as stored ("100.5", "2026-02-14").
inline QStringList montants(const ArrayEcheance &liste)
{
    QStringList t;
    for (const auto &e : liste)
        t << e->Data.Montant.toSqlText();
    return t;
}

inline QStringList dates(const ArrayEcheance &liste)
{
    QStringList t;
    for (const auto &e : liste)
        t << e->Data.DateEcheance.toSqlText();
    return t;
}

} // namespace EcheancesDeTest
