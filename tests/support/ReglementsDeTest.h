#pragma once

#include "EcheancesDeTest.h"

#include "company/Client.h"

// Clients and validated invoices with instalments paid by cheque, for the settlement and
// slip tests; header-only.
namespace ReglementsDeTest {

using namespace EcheancesDeTest;

inline constexpr qint64 Cheque = 1;   // CHQ in a new dossier
inline constexpr qint64 Virement = 2; // VIR

inline qint64 client(const QString &code, const QString &nom)
{
    TClient c;
    c.Initialiser();
    c.Data.CodeClient = code;
    c.Data.Nom = nom;
    c.Data.NomBanque = QStringLiteral("Banque de ") + nom;
    return c.Sauvegarder() ? c.Data.Id : 0;
}

// A validated invoice of the client, one instalment per amount (due one week apart from
// 1 February 2026) in that mode; the instalments' identifiers.
inline QList<qint64> facture(qint64 idClient, const QString &numero, const QStringList &montants, qint64 mode = Cheque)
{
    const auto c = RecupererClient(idClient);
    Currency total;
    for (const QString &m : montants)
        total += M(m);
    auto f = DocumentSansTVA(TypeFactureNormale, EtatValide, total.toSqlText());
    f->Data.Numero = numero;
    f->Data.REF_Client = idClient;
    f->Data.Nom = c->Data.Nom;
    int jour = 0;
    for (const QString &m : montants) {
        auto e = std::make_unique<TEcheance>();
        e->Data.TypeEcheance = EcheanceNormale;
        e->Data.Montant = M(m);
        e->Data.REF_Client = idClient;
        e->Data.ClientNom = c->Data.Nom;
        e->Data.REF_ModeReglement = mode;
        e->Data.DateEcheance = J(2026, 2, 1 + 7 * jour++);
        f->AddEcheanceNormale(std::move(e));
    }
    if (!f->Sauvegarder())
        return {};
    QList<qint64> ids;
    for (const auto &e : f->EcheancesNormales)
        ids << e->Data.Id;
    return ids;
}

// The company's account "BNP" (RIB key checked), the lists loaded again.
inline bool AjouterBanqueBNP()
{
    TBanque b;
    b.Data.Code = QStringLiteral("BNP");
    b.Data.Nom = QStringLiteral("BNP Paribas");
    b.Data.Adresse1 = QStringLiteral("1 rue de la Banque");
    b.Data.CodePostal = QStringLiteral("75002");
    b.Data.Ville = QStringLiteral("Paris");
    b.Data.RIB = QStringLiteral("30004-00001-00000000001-36");
    if (!b.Sauvegarder())
        return false;
    ChargerListeBanque();
    ChargerListeModeReglement();
    return true;
}

} // namespace ReglementsDeTest
