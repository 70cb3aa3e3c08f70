/*
 * Finds where a document's PDF is kept, produces it, opens it or mails it. A validated document
 * has a stored file in the editions folder, under Devis/ or Factures/ by type. A draft has none,
 * apart from the proforma of a normal invoice at mention level 1, so the user picks a place
 * through the save dialog. Generer is the common path: the document type decides the mention
 * level, whether an existing file is reused and where the file goes, then GenererPDF writes it,
 * with the Factur-X completion when due. Mailing fills a CourrierDocument, checks its addresses
 * and attachments, then hands it to xdg-email.
 */
#include "printing/FichiersDocument.h"

#include "common/Chemins.h"
#include "common/Journal.h"
#include "common/Messages.h"
#include "company/Client.h"
#include "company/Entreprise.h"
#include "documents/EditeurDocuments.h"
#include "documents/Facture.h"
#include "einvoice/FacturX.h"
#include "printing/FacturePDF.h"
#include "printing/ImagesModele.h"
#include "printing/Mentions.h"
#include "printing/Variables.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

const QString FiltrePDF = QStringLiteral("Fichiers PDF|*.pdf");
// The limit is checked against the UTF-8 size of the name, not against its number of characters.
constexpr int LongueurMaxNom = 255; // bytes of a file name on the usual file systems

// Gives a validated document's stored path, making its folder first when creerDossier asks. A
// draft only gets the proforma path of a normal invoice at mention level 1, with no folder made;
// any other draft gets an empty path.
QString cheminStocke(const TFacture &facture, int niveauMention, bool creerDossier)
{
    const QString dossier = DossierEditions(facture.Data.TypeFacture);
    if (!facture.Brouillon()) {
        if (creerDossier)
            QDir().mkpath(dossier);
        return dossier + NomFichierDocument(facture);
    }
    if (niveauMention == 1 && facture.Data.TypeFacture == TypeFactureNormale)
        return dossier + NomFichierDocument(facture, QStringLiteral("[PROFORMA]"));
    return {};
}

// The save dialog of a draft: the user's documents folder, the proposed name.
QString choisirEnregistrement(const QString &propose)
{
    // An empty result means the dialog was cancelled, which callers take as nothing to write.
    QString fichier = propose;
    if (!EnregistrerFichier(QStringLiteral("[MesDocuments]"), fichier, QStringLiteral("pdf"), QString(), FiltrePDF))
        return {};
    return fichier;
}

// A validated invoice's stored file is filed as Factur-X when the company asks for it. The
// electronic invoice is made from the document as stored: its writer reloads the lines
// and totals, which must not disturb the caller's copy (an editor's, a settlement's). A
// refusal files the plain PDF and says why.
CompletionPDF completionFacturX(TFacture &facture, int niveauMention)
{
    // When Factur-X is not due, an empty function comes back, so GenererPDF completes nothing.
    if (!DocumentEnFacturX(facture, niveauMention))
        return {};
    // `facture` is captured by reference, so the function is valid only while the caller's
    // document lives, as it does during the GenererPDF call it is passed to. The function always
    // returns true: a refusal never stops the file from being written, and the reason
    // out-parameter is left untouched.
    return [&facture](QByteArray &contenu, QString &) {
        // A document with an id of 0 or less has no stored copy, so the caller's own copy is used.
        const std::unique_ptr<TFacture> stocke = facture.Data.Id > 0 ? RecupererFacture(facture.Data.Id) : nullptr;
        QString raison;
        if (!CompleterFacturX(stocke ? *stocke : facture, contenu, raison))
            MessageAvertissementApp(raison + QStringLiteral("\nLe document %1 est enregistré en PDF simple, sans sa facture "
                                                            "électronique.")
                                                 .arg(facture.Data.Numero));
        return true;
    };
}

QString motType(int type)
{
    switch (type) {
    case TypeDevis: return QStringLiteral("devis");
    case TypeFactureNormale: return QStringLiteral("facture");
    case TypeFactureAcompte: return QStringLiteral("facture d'acompte");
    // Both kinds of credit note share one word; an unknown type gives an empty word.
    case TypeAvoir:
    case TypeAvoirAcompte: return QStringLiteral("avoir");
    default: return {};
    }
}

} // namespace

QString DossierEditions(int typeFacture)
{
    QString dossier = NormaliserSeparateurs(DevelopperChemin(Entreprise().Data.RepertoireFactures));
    // Trailing NUL characters in the stored setting are dropped before the path is used.
    while (dossier.endsWith(QChar(0)))
        dossier.chop(1);
    // A relative folder is resolved against the settings folder, or against the current folder
    // when no settings folder is given.
    if (QDir::isRelativePath(dossier)) {
        const QString base = DossierParametresModeles();
        dossier = QDir(base.isEmpty() ? QDir::currentPath() : base).filePath(dossier);
    }
    dossier = AvecBarre(QDir::cleanPath(dossier));
    if (typeFacture == TypeDevis)
        return dossier + QStringLiteral("Devis/");
    // Any other type gets the base folder itself.
    if (typeFacture == TypeFactureNormale || typeFacture == TypeFactureAcompte || typeFacture == TypeAvoir
        || typeFacture == TypeAvoirAcompte)
        return dossier + QStringLiteral("Factures/");
    return dossier;
}

QString NomFichierDocument(const TFacture &facture, const QString &prefixe)
{
    const QString extension = QStringLiteral(".pdf");
    QString nom = prefixe + NettoyerNomFichier(facture.Data.Numero + QStringLiteral("-") + facture.Data.Nom);
    // The room left is 255 bytes less the 4 bytes of ".pdf", so 251 bytes, and the prefix counts
    // toward it.
    const qsizetype place = LongueurMaxNom - extension.toUtf8().size();
    // One UTF-16 unit is cut at a time and the size measured again: an "é" drops 2 bytes per step,
    // and a 260-byte ASCII name loses 9 characters.
    while (nom.toUtf8().size() > place) {
        // Cut on a character boundary: a surrogate pair goes whole.
        const bool paire = nom.size() >= 2 && nom.back().isLowSurrogate() && nom[nom.size() - 2].isHighSurrogate();
        nom.chop(paire ? 2 : 1);
    }
    return nom + extension;
}

// Unlike the deletion hook, this creates the folder of a validated document, so the file can be
// written there at once.
QString FichierDefaut(const TFacture &facture, int niveauMention)
{
    return cheminStocke(facture, niveauMention, true);
}

QString Generer(TFacture &facture, bool forcer, int niveauMention, bool *genere)
{
    // `genere` becomes true only once a file is written; a reused file leaves it false.
    if (genere)
        *genere = false;
    QString chemin;
    int niveau = niveauMention;
    if (facture.Data.TypeFacture == TypeDevis) {
        // A quote is laid out anew every time, without mention.
        niveau = 0;
        // `niveau`, not `niveauMention`, goes both to the layout and to the Factur-X check, so a
        // quote is always checked at level 0. A draft quote has no stored path and goes through
        // the dialog.
        forcer = true;
        chemin = FichierDefaut(facture, 0);
        if (chemin.isEmpty())
            chemin = choisirEnregistrement(NomFichierDocument(facture, QStringLiteral("[Brouillon]")));
    } else if (facture.Brouillon()) {
        // Drafts (credit notes too) have no stored file: saved where the user says.
        QString propose = niveauMention != 0 ? FichierDefaut(facture, niveauMention) : QString();
        // At a nonzero mention level the draft is first offered its stored path, which is the
        // proforma name for a normal invoice at level 1. At level 0, or when that path is empty,
        // it gets the [Brouillon] name.
        if (propose.isEmpty())
            propose = NomFichierDocument(facture, QStringLiteral("[Brouillon]"));
        chemin = choisirEnregistrement(propose);
        forcer = true;
    } else {
        chemin = FichierDefaut(facture, niveauMention);
        // A validated document's existing file is returned as it stands unless `forcer` asks for a
        // new layout.
        if (!forcer && QFileInfo::exists(chemin))
            return chemin;
        forcer = true;
    }
    // A cancelled dialog writes nothing and returns an empty path.
    if (chemin.isEmpty())
        return {};
    const ResultatPDF r = GenererPDF(facture, nullptr, chemin, niveau, completionFacturX(facture, niveau));
    if (!r.reussi)
        return {};
    if (genere)
        *genere = true;
    return chemin;
}

bool VoirPDF(TFacture &facture, int niveauMention)
{
    // Totals are recomputed before any layout, and an existing stored file is opened as it is,
    // without being rewritten.
    facture.CalculerTotal(true);
    const QString chemin = Generer(facture, false, niveauMention);
    return !chemin.isEmpty() && OuvrirAvecProgramme(chemin);
}

bool PreparerCourrier(TFacture &facture, int niveauMention, CourrierDocument &courrier)
{
    // `courrier` is reset before it is filled; on failure, the recipient and name set here remain.
    const std::unique_ptr<TClient> client = ClientDuDocument(facture);
    courrier = CourrierDocument{};
    // With no client the recipient stays empty, which VerifierCourrier lets through with no
    // address.
    courrier.destinataire = client ? client->Data.Email : QString();
    courrier.nom = facture.Data.Nom;
    // Unlike VoirPDF, the file is always laid out again before it is attached.
    QString chemin = FichierDefaut(facture, niveauMention);
    if (chemin.isEmpty())
        chemin = choisirEnregistrement(NomFichierDocument(facture, QStringLiteral("[Brouillon]")));
    if (chemin.isEmpty())
        return false;
    if (!GenererPDF(facture, nullptr, chemin, niveauMention, completionFacturX(facture, niveauMention)).reussi)
        return false;
    courrier.piecesJointes = {chemin};
    const int type = facture.Data.TypeFacture;
    // For example, "Votre facture n°F0012" for a normal invoice numbered F0012.
    courrier.objet = QStringLiteral("Votre ") + motType(type) + QStringLiteral(" n°") + facture.Data.Numero;
    QString texte;
    // A quote takes the quote mail text, any other named type the invoice text, and an unknown
    // type no text. Variables are then replaced and CRLF becomes LF.
    if (type == TypeDevis)
        texte = Entreprise().Data.TexteMailDevis;
    else if (!motType(type).isEmpty())
        texte = Entreprise().Data.TexteMailFacture;
    courrier.corps = RemplacerVariableTexte(texte, &facture, client.get()).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return true;
}

bool EnvoyerParMail(TFacture &facture, int niveauMention)
{
    CourrierDocument courrier;
    return PreparerCourrier(facture, niveauMention, courrier) && EnvoyerMail(courrier);
}

bool LireAdresses(const QString &texte, QStringList &adresses, QString *fautive)
{
    // Plain addresses only: nothing that xdg-email could take for an option ("-…") or
    // that a mailto address would carry as a parameter ("?attach=…", "&…").
    static const QRegularExpression adresse(QStringLiteral(
        "^[\\p{L}\\p{N}_+][\\p{L}\\p{N}._+-]*@[\\p{L}\\p{N}-]+(?:\\.[\\p{L}\\p{N}-]+)+$"));
    static const QRegularExpression separateurs(QStringLiteral("[;,]"));
    adresses.clear();
    for (const QString &morceau : texte.split(separateurs)) {
        const QString a = morceau.trimmed();
        if (a.isEmpty())
            continue;
        if (!adresse.match(a).hasMatch()) {
            if (fautive)
                *fautive = a;
            adresses.clear();
            return false;
        }
        adresses << a;
    }
    return true;
}

QStringList ArgumentsXdgEmail(const CourrierDocument &courrier, const QStringList &adresses)
{
    // The options come first, the body only when there is one, each attachment as an absolute
    // path, and the addresses last.
    QStringList arguments{QStringLiteral("--utf8"), QStringLiteral("--subject"), courrier.objet};
    if (!courrier.corps.isEmpty())
        arguments << QStringLiteral("--body") << courrier.corps;
    for (const QString &piece : courrier.piecesJointes)
        arguments << QStringLiteral("--attach") << QFileInfo(piece).absoluteFilePath();
    return arguments + adresses;
}

bool VerifierCourrier(const CourrierDocument &courrier, QStringList &arguments)
{
    QStringList adresses;
    QString fautive;
    if (!LireAdresses(courrier.destinataire, adresses, &fautive)) {
        MessageAvertissementApp(QStringLiteral("Adresse e-mail invalide : « %1 »").arg(fautive));
        return false;
    }
    // A mail without its invoice must not pass for a sent one.
    for (const QString &piece : courrier.piecesJointes) {
        if (!QFileInfo(piece).isFile()) {
            MessageAvertissementApp(
                QStringLiteral("La pièce jointe « %1 » est introuvable : le courrier n'est pas envoyé.").arg(piece));
            return false;
        }
    }
    // The arguments are built only once every check has passed; on failure they stay as given.
    arguments = ArgumentsXdgEmail(courrier, adresses);
    return true;
}

bool EnvoyerMail(const CourrierDocument &courrier)
{
    QStringList arguments;
    if (!VerifierCourrier(courrier, arguments))
        return false;
    // xdg-email is looked up in the PATH; if it is missing, the failure goes only to the log, with
    // no message to the user.
    const QString programme = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    if (programme.isEmpty()) {
        JournalErreur(QStringLiteral("Courrier"), QStringLiteral("xdg-email est introuvable : aucun courrier envoyé."));
        return false;
    }
    QProcess processus;
    processus.setProgram(programme);
    processus.setArguments(arguments);
    // Standard input is the null device, so the program cannot wait for console input.
    processus.setStandardInputFile(QProcess::nullDevice());
    bool ok = false;
    {
        // The Occupation object is held for the whole run and released before the outcome is
        // reported.
        const Occupation occupation;
        // Success needs a normal exit with code 0 within 120000 ms, two minutes; a program that
        // fails to start also makes the wait fail.
        processus.start();
        // xdg-email returns once the composer has the mail; a hung one is not waited for forever.
        ok = processus.waitForFinished(120000) && processus.exitStatus() == QProcess::NormalExit
            && processus.exitCode() == 0;
        // A program still running after the wait is killed and given one more second to end.
        if (processus.state() != QProcess::NotRunning) {
            processus.kill();
            processus.waitForFinished(1000);
        }
    }
    if (!ok) {
        // The log gets the exit code and standard error, while the user only gets a short warning.
        JournalErreur(QStringLiteral("Courrier"), QStringLiteral("xdg-email : code %1, %2")
                                                      .arg(processus.exitCode())
                                                      .arg(QString::fromLocal8Bit(processus.readAllStandardError()).trimmed()));
        MessageAvertissementApp(QStringLiteral("Erreur à l'envoi du courrier"));
    }
    return ok;
}

void InstallerFichiersDocuments()
{
    FichiersPDFFacture &fichiers = FichiersPDF();
    // Level 0 and no folder creation: only a validated document's stored file is removed, and only
    // when it exists.
    fichiers.supprimer = [](const TFacture &facture) {
        const QString chemin = cheminStocke(facture, 0, false);
        if (!chemin.isEmpty() && QFileInfo::exists(chemin))
            QFile::remove(chemin);
    };
    // Regenerates at level 0 with `forcer` set; the path and the outcome are discarded.
    fichiers.generer = [](TFacture &facture) { Generer(facture, true, 0); };
    RenduFacture &rendu = RenduDocuments();
    rendu.fichierDefaut = [](const TFacture &facture, int niveau) { return FichierDefaut(facture, niveau); };
    rendu.voirPDF = [](TFacture &facture, int niveau) { return VoirPDF(facture, niveau); };
    rendu.envoyerParMail = [](TFacture &facture, int niveau) { return EnvoyerParMail(facture, niveau); };
}
