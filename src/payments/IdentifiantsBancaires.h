#pragma once

#include <QString>

// French bank details (RIB) and IBAN as the dossier stores them: their parts
// joined by "-" (30003-01234-00012345678-54, FR76-3000301234...), and the RIB key check.

// The four parts of a stored RIB or IBAN text, cut at each "-": missing parts are
// empty, parts beyond the fourth are ignored, a text without "-" is all first part.
struct PartiesIdentifiant
{
    QString partie[4];
};
PartiesIdentifiant DecouperIdentifiant(const QString &texte);

// The boxes of a window show a stored text whole, split so that joining the boxes
// gives it back:

// Bank code, branch code, account number and key of a stored RIB (emptied first):
// cut at the first three "-" (the key keeps whatever follows), or, without "-", a
// 23-character RIB read as 5 + 5 + 11 + 2 characters as the key check reads it;
// any other text without "-" is all bank code.
void DecouperRIB(const QString &rib, QString &codeBanque, QString &codeGuichet, QString &numCompte, QString &cleRib);
// Country-and-check part and national account part of a stored IBAN (emptied first):
// cut at the first "-", or, without "-", its first four characters and the rest.
void DecouperIBAN(const QString &iban, QString &debut, QString &reste);

// The parts joined by "-"; nothing when every part is empty.
QString JoindreRIB(const QString &codeBanque, const QString &codeGuichet, const QString &numCompte, const QString &cleRib);
QString JoindreIBAN(const QString &debut, const QString &reste);
// What a window stores from its boxes: the stored text itself while the boxes
// still show it as DecouperRIB / DecouperIBAN split it (a RIB kept without "-"
// stays so), the joined boxes otherwise.
QString RecomposerRIB(const QString &stocke, const QString &codeBanque, const QString &codeGuichet,
                      const QString &numCompte, const QString &cleRib);
QString RecomposerIBAN(const QString &stocke, const QString &debut, const QString &reste);
// The four RIB parts without separators, as the national part of an IBAN.
QString RIBSansSeparateur(const QString &codeBanque, const QString &codeGuichet, const QString &numCompte,
                          const QString &cleRib);

// The RIB key check on a stored RIB, or on a 23-character RIB without separators.
bool ControlerRIB(const QString &rib);
