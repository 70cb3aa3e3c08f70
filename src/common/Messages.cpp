/*
 * Routes every message box, question and file chooser through one replaceable Messages object,
 * which starts as a silent implementation until installerMessages puts another in its place. The
 * message and question helpers only build a BoiteMessage with its caption, icon and buttons and
 * pass it on; questions can first end a pending edit. A global busy counter, raised and lowered in
 * nested pairs, decides whether that edit may be ended and when the busy cursor is shown and
 * restored. The choosers fill a ChoixFichier with an expanded starting folder and change the
 * caller's path only when a non-empty path comes back.
 */
#include "common/Messages.h"

#include "common/Chemins.h"

#include <QDir>
#include <QFileInfo>

namespace {

// An Ok-only box answers mrOk and any question mrAnnuler, and a chooser returns an empty path,
// read by callers as a cancel, so that a call made before any installation changes nothing.
class MessagesSilencieux final : public Messages
{
public:
    int afficher(const BoiteMessage &boite) override
    {
        return boite.boutons == BoutonsMessage::Ok ? mrOk : mrAnnuler;
    }
    QString choisirFichier(const ChoixFichier &) override { return {}; }
};

// A function-local static, so the silent default exists from the first call whatever the start-up
// order; the reference lets installerMessages swap the held pointer in place.
std::unique_ptr<Messages> &instance()
{
    static std::unique_ptr<Messages> m = std::make_unique<MessagesSilencieux>();
    return m;
}

QString &titreApplication()
{
    static QString titre = QStringLiteral("Quillet");
    return titre;
}

// Nesting depth of DebutOccupation / FinOccupation pairs; zero means free.
int compteurOccupation = 0;
// Whether the busy cursor is shown, so that it is restored only when it was set.
bool curseurAffiche = false;

int montrer(const QString &titre, const QString &texte, IconeMessage icone, BoutonsMessage boutons)
{
    return messages().afficher(BoiteMessage{titre, texte, icone, boutons});
}

// avecAnnuler picks the buttons: false gives OuiNon, true OuiNonAnnuler. A pending edit is ended
// before the box opens so that its checks run first.
int poser(const QString &titre, const QString &message, IconeMessage icone, bool terminerEdition, bool avecAnnuler)
{
    if (terminerEdition)
        TerminerSaisie(false);
    return montrer(titre, message, icone, avecAnnuler ? BoutonsMessage::OuiNonAnnuler : BoutonsMessage::OuiNon);
}

} // namespace

Messages &messages()
{
    return *instance();
}

// A null argument is replaced by a new silent object, so messages() never dereferences a null
// pointer; the previous object is handed back so a caller such as a test can reinstall it
// afterwards.
std::unique_ptr<Messages> installerMessages(std::unique_ptr<Messages> m)
{
    if (!m)
        m = std::make_unique<MessagesSilencieux>();
    std::swap(instance(), m);
    return m;
}

QString TitreApplication() { return titreApplication(); }
void DefinirTitreApplication(const QString &titre) { titreApplication() = titre; }

// The caption is the application title followed by the given title in brackets.
void MessageErreur(const QString &message, const QString &titre)
{
    montrer(TitreApplication() + QStringLiteral(" [") + titre + QStringLiteral("]"), message,
            IconeMessage::Erreur, BoutonsMessage::Ok);
}

void MessageErreurApp(const QString &message)
{
    montrer(TitreApplication(), message, IconeMessage::Erreur, BoutonsMessage::Ok);
}

void MessageAvertissement(const QString &titre, const QString &message)
{
    montrer(titre, message, IconeMessage::Avertissement, BoutonsMessage::Ok);
}

void MessageAvertissementApp(const QString &message)
{
    montrer(TitreApplication(), message, IconeMessage::Avertissement, BoutonsMessage::Ok);
}

void MessageInformation(const QString &titre, const QString &message)
{
    montrer(titre, message, IconeMessage::Information, BoutonsMessage::Ok);
}

void MessageInformationApp(const QString &message)
{
    montrer(TitreApplication(), message, IconeMessage::Information, BoutonsMessage::Ok);
}

int Question(const QString &titre, const QString &message, bool terminerEdition, bool avecAnnuler)
{
    return poser(titre, message, IconeMessage::Question, terminerEdition, avecAnnuler);
}

int QuestionAvertissement(const QString &titre, const QString &message, bool terminerEdition, bool avecAnnuler)
{
    return poser(titre, message, IconeMessage::Avertissement, terminerEdition, avecAnnuler);
}

int QuestionApp(const QString &message, bool terminerEdition, bool avecAnnuler)
{
    return poser(TitreApplication(), message, IconeMessage::Question, terminerEdition, avecAnnuler);
}

int QuestionSaisieModifiee()
{
    return Question(QStringLiteral("Modifications"),
                    QStringLiteral("Attention la saisie a été modifiée !\r\n\r\nVoulez-vous conserver les modifications ?"), true, true);
}

// Skipped while the busy counter is raised.
void TerminerSaisie(bool versParents)
{
    if (EstLibre())
        messages().terminerSaisie(versParents);
}

// Only the raise from 0 to 1 can show the cursor, and only when curseur is true; nested raises
// only count.
void DebutOccupation(bool curseur)
{
    if (compteurOccupation++ == 0 && curseur && !curseurAffiche) {
        curseurAffiche = true;
        messages().curseurOccupe(true);
    }
}

void FinOccupation(bool curseur)
{
    // A lowering at zero is ignored, so the counter never goes below zero.
    if (compteurOccupation == 0)
        return;
    if (--compteurOccupation == 0 && curseur && curseurAffiche) {
        curseurAffiche = false;
        messages().curseurOccupe(false);
    }
}

bool EstLibre()
{
    return compteurOccupation == 0;
}

namespace {

// The starting folder of a chooser: placeholders expanded, then made a full path.
QString dossierDepart(const QString &dossier)
{
    const QString developpe = DevelopperChemin(dossier);
    // An empty path or one with a drive letter (second character ':', as in "C:\Data") is kept as
    // is; any other is resolved against the current directory, e.g. "modeles" becomes
    // "<current>/modeles".
    if (developpe.isEmpty() || (developpe.size() > 1 && developpe[1] == QChar(':')))
        return developpe;
    return QDir::cleanPath(QDir::current().absoluteFilePath(NormaliserSeparateurs(developpe)));
}

bool choisir(TypeChoixFichier type, const QString &dossier, QString &fichier, const QString &extension,
             const QString &titre, const QString &filtre)
{
    ChoixFichier c;
    c.type = type;
    c.titre = titre;
    c.dossier = dossierDepart(dossier);
    c.fichier = fichier;
    c.extension = extension;
    c.filtre = filtre;
    const QString choisi = messages().choisirFichier(c);
    // On cancel the caller's fichier is left untouched.
    if (choisi.isEmpty())
        return false;
    fichier = choisi;
    return true;
}

} // namespace

bool OuvrirFichier(const QString &dossier, QString &fichier, const QString &extension,
                   const QString &titre, const QString &filtre)
{
    return choisir(TypeChoixFichier::Ouvrir, dossier, fichier, extension,
                   titre.isEmpty() ? QStringLiteral("Ouvrir un fichier") : titre, filtre);
}

bool EnregistrerFichier(const QString &dossier, QString &fichier, const QString &extension,
                        const QString &titre, const QString &filtre)
{
    return choisir(TypeChoixFichier::Enregistrer, dossier, fichier, extension,
                   titre.isEmpty() ? QStringLiteral("Enregistrer dans un fichier") : titre, filtre);
}

bool EnregistrerFichierFiltres(const QString &dossier, QString &fichier, const QString &extension,
                               const QStringList &filtres)
{
    // Filters are joined into one text, e.g. {"PDF|*.pdf", "Texte|*.txt"} gives
    // "PDF|*.pdf|Texte|*.txt".
    return EnregistrerFichier(dossier, fichier, extension, QString(), filtres.join(QChar('|')));
}

bool ChoisirImage(const QString &base, QString &chemin)
{
    // The picture's folder may be relative to the base; when it is gone, start in the base.
    const QFileInfo info(NormaliserSeparateurs(chemin));
    QString dossier = chemin.isEmpty() ? base : CheminAbsolu(base, info.path());
    if (!QFileInfo(NormaliserSeparateurs(dossier)).isDir())
        dossier = base;
    QString fichier = info.fileName();
    if (!choisir(TypeChoixFichier::Image, dossier, fichier, QString(), QStringLiteral("Choisir une image"),
                 QStringLiteral("Images|*.png;*.jpg;*.jpeg;*.bmp;*.gif;*.svg")))
        return false;
    // The chosen picture is stored relative to base.
    chemin = CheminRelatif(base, fichier);
    return true;
}

bool ChoisirDossier(QString &dossier, const QString &titre)
{
    ChoixFichier c;
    c.type = TypeChoixFichier::Dossier;
    c.titre = titre;
    c.dossier = dossierDepart(dossier);
    QString choisi = messages().choisirFichier(c);
    if (choisi.isEmpty())
        return false;
    // Trailing separators are cut but a one-character path is kept, e.g. "D:\Docs\" gives
    // "D:\Docs" while "/" stays.
    while (choisi.size() > 1 && (choisi.endsWith(QChar('/')) || choisi.endsWith(QChar('\\'))))
        choisi.chop(1);
    dossier = choisi;
    return true;
}
