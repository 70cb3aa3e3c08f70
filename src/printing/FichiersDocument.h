#pragma once

#include <QString>
#include <QStringList>

class TFacture;

// Where a document's PDF lives in the company's editions folder, how it is made or
// reused, shown, and handed to the user's mail program.

// The editions folder of a document type, expanded, with "/" separators, resolved
// against the settings folder when relative, followed by "Devis/" (quotes) or
// "Factures/" (invoices, deposit invoices, credit notes). Not created.
QString DossierEditions(int typeFacture);
// `prefixe` + cleaned `Numero-Nom` + ".pdf", kept within 255 bytes of UTF-8.
QString NomFichierDocument(const TFacture &facture, const QString &prefixe = {});

// The stored file of the document (its folder is created); for a draft, the PROFORMA
// file of an invoice at level 1, else nothing.
QString FichierDefaut(const TFacture &facture, int niveauMention);

// The path of the document's PDF once it exists: a quote is rendered again (without
// mention), a draft is saved where the user chooses, any other document reuses its
// stored file unless `forcer`. Empty when cancelled or when the rendering failed.
// `genere` tells whether a rendering was written. With the company's "Factur-X" option,
// the stored file of a validated invoice, deposit invoice or credit note at mention level
// 0 or 2 is a Factur-X PDF; when its electronic invoice is refused, the plain PDF is filed
// and a warning says why.
QString Generer(TFacture &facture, bool forcer, int niveauMention, bool *genere = nullptr);
// Totals with the amount due, the file made as Generer does, then opened with the
// desktop's program. False when there is no file or it could not be opened.
bool VoirPDF(TFacture &facture, int niveauMention);

// A mail as it is handed to the mail program.
struct CourrierDocument
{
    QString destinataire; // address(es), separated by ";" or ","; may be empty
    QString nom;          // the recipient's name
    QString objet;
    QString corps;
    QStringList piecesJointes;
};
// The mail of a document: recipient from its client, subject, body from the mail text,
// and its PDF rendered as the attachment (the stored file, as Generer makes it; a draft's
// through the save dialog). False when cancelled or the rendering failed.
bool PreparerCourrier(TFacture &facture, int niveauMention, CourrierDocument &courrier);
// The mail of the document handed to the mail program; true once it accepted it.
bool EnvoyerParMail(TFacture &facture, int niveauMention);

// The addresses of a recipient field; false, with the faulty one, when any is not a
// plain address (nothing a mail program could read as an option or a parameter).
bool LireAdresses(const QString &texte, QStringList &adresses, QString *fautive = nullptr);
// The arguments of xdg-email for the mail.
QStringList ArgumentsXdgEmail(const CourrierDocument &courrier, const QStringList &adresses);
// Checks the mail (addresses, attachments present) and prepares the arguments; false,
// with the warning shown, when it must not be handed over.
bool VerifierCourrier(const CourrierDocument &courrier, QStringList &arguments);
// The hand-off to the mail program (xdg-email opens the user's composer). True when it
// took the mail; false without a box when there is no mail program (noted in Debug.txt),
// false with "Erreur à l'envoi du courrier" when it failed.
bool EnvoyerMail(const CourrierDocument &courrier);

// Installs the document files in the document hooks: the stored file deleted and made
// again on correction and deletion, and the editor's file, "PDF" and "Envoyer".
void InstallerFichiersDocuments();
