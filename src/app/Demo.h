#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

// The demonstration dossier: a small French joinery business over a few years, its
// clients, catalogue, quotes, invoices, deposits, credit notes and settlements, all
// made through the program's own operations, so that it holds exactly what users
// would have made. The same options give the same dossier.

struct OptionsDemo
{
    int clients = 30;
    int articles = 50;
    int documents = 300;
    int annees = 3;
    quint64 graine = 1;
    QDate fin; // the last day the business lived (invalid: today)
};

struct BilanDemo
{
    int clients = 0;
    int articles = 0;
    int documents = 0; // rows of FACTURE, every type
    int devis = 0;
    int factures = 0;
    int acomptes = 0;
    int avoirs = 0;
    int lignes = 0;
    int reglements = 0; // instalments settled
    // Operations that refused or failed: each one is a fault of the program worth reading.
    QStringList incidents;
};

// Creates the dossier file `chemin` (which must not exist) and fills it. The dossier
// is left open in the data module. `progression` is told how many documents are made
// out of how many. False, with the reason in `erreur`, when the dossier cannot be made.
bool CreerDossierDemo(const QString &chemin, const OptionsDemo &options, BilanDemo &bilan, QString &erreur,
                      const std::function<void(int faits, int total)> &progression = {});

// The company identifiers the generator gives, each with its check digits, exposed so
// that they can be checked.
QString SiretDemo(quint64 graine);
// A French IBAN ("FRkk" + the 23 characters of the RIB) from RIB parts whose key is right.
QString IBANDepuisRIB(const QString &codeBanque, const QString &codeGuichet, const QString &numCompte,
                      const QString &cleRib);
QString CleRIB(const QString &codeBanque, const QString &codeGuichet, const QString &numCompte);
// True when the IBAN's check digits are right (ISO 13616, mod 97), separators ignored.
bool IBANValide(const QString &iban);
bool LuhnValide(const QString &chiffres);
