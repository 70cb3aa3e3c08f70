#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

// The company's e-invoicing settings, kept in a table of their own (FACTURX, one value
// per key) so that the dossier's own tables and version stay as they are: the
// "Factur-X" option and the VAT category of each 0 % rate.

// The VAT category an exempt (0 %) rate stands for on electronic invoices, with the
// reason the invoice gives for it.
struct CategorieTVA
{
    QString Categorie; // E, Z, AE, K, G or O; empty when none was chosen
    QString Motif;     // exemption reason, as printed
    QString Vatex;     // exemption reason code (VATEX-EU-AE…), may be empty
};

// The option's name, as the command line and the company's fields name it.
inline constexpr const char *CleOptionFacturX = "OptionFacturX";

// "Factur-X": validated invoices and credit notes are filed as Factur-X.
bool OptionFacturX();
// False, and the reason, when the value could not be stored.
bool DefinirOptionFacturX(bool actif, QString *erreur = nullptr);

// The categories chosen, by VAT rate identifier.
QMap<qint64, CategorieTVA> CategoriesTVA();
CategorieTVA CategorieDeTVA(qint64 idTVA);

// The categories a 0 % rate may take: E, Z, AE, K, G, O.
const QStringList &CodesCategorieExoneration();
// Their French names ("Exonérée", "Autoliquidation"…).
QString LibelleCategorie(const QString &code);
// The category with the reason and code proposed for it when none are given.
CategorieTVA CategorieProposee(const QString &code);

// Checks a category for a rate of `taux` %: known code, 0 % only, a reason or a code where
// one is needed (none at all for Z), a reason code that belongs to the category. The
// proposed reason and code fill what is not given. False with the reason in French.
bool VerifierCategorieTVA(double taux, CategorieTVA &categorie, QString &erreur);
// Stores the category of a rate (an empty Categorie removes it). False with the reason.
bool DefinirCategorieTVA(qint64 idTVA, const CategorieTVA &categorie, QString &erreur);
