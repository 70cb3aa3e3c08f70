#pragma once

#include <QString>
#include <QStringList>
#include <memory>

// Every message box, question and file chooser of the program goes through one
// Messages object. The desktop program installs one made of Qt dialogs; tests and
// the command line install a scripted one. Logic never opens a dialog itself.

// Dialog results, with the values callers compare against.
enum Reponse : int {
    mrAucune = 0,
    mrOk = 1,
    mrAnnuler = 2,
    mrOui = 6,
    mrNon = 7,
};

enum class IconeMessage { Erreur, Avertissement, Information, Question };
enum class BoutonsMessage { Ok, OuiNon, OuiNonAnnuler };

struct BoiteMessage
{
    QString titre; // the window caption, as shown
    QString texte;
    IconeMessage icone = IconeMessage::Information;
    BoutonsMessage boutons = BoutonsMessage::Ok;
};

// What a file or folder chooser is asked for.
enum class TypeChoixFichier { Ouvrir, Enregistrer, Image, Dossier };

struct ChoixFichier
{
    TypeChoixFichier type = TypeChoixFichier::Ouvrir;
    QString titre;
    QString dossier;   // starting folder, already expanded
    QString fichier;   // proposed name or path
    QString extension; // default extension, without dot
    QString filtre;    // "Libellé|*.ext|Autre|*.a;*.b" as stored in the program
};

class Messages
{
public:
    virtual ~Messages() = default;

    // Shows a modal box; returns mrOk, mrOui, mrNon or mrAnnuler.
    virtual int afficher(const BoiteMessage &boite) = 0;
    // Returns the chosen path, or an empty text when the user cancelled.
    virtual QString choisirFichier(const ChoixFichier &choix) = 0;

    // Ends a pending in-place edit of the focused control so that its checks run.
    virtual void terminerSaisie(bool versParents) { (void)versParents; }
    // Busy cursor shown / restored by the busy counter.
    virtual void curseurOccupe(bool occupe) { (void)occupe; }

    // The waiting window shown during long work. ouvrirAttente returns false when
    // a waiting window was already shown (its owner then closes it).
    virtual bool ouvrirAttente(const QString &legende) { (void)legende; return false; }
    virtual void fermerAttente() {}
    virtual bool attenteOuverte() const { return false; }
    // Lets queued window events run during long work.
    virtual void traiterEvenements() {}
};

// The installed implementation. Until one is installed, a silent one answers
// mrAnnuler to questions and cancels choosers, so that nothing is changed by default.
Messages &messages();
// Installs an implementation and returns the previous one.
std::unique_ptr<Messages> installerMessages(std::unique_ptr<Messages> m);

// Default caption of the boxes; set at start-up.
QString TitreApplication();
void DefinirTitreApplication(const QString &titre);

// The boxes of the program, with their captions, icons and buttons.
void MessageErreur(const QString &message, const QString &titre);
void MessageErreurApp(const QString &message);
void MessageAvertissement(const QString &titre, const QString &message);
void MessageAvertissementApp(const QString &message);
void MessageInformation(const QString &titre, const QString &message);
void MessageInformationApp(const QString &message);
int Question(const QString &titre, const QString &message, bool terminerEdition = true, bool avecAnnuler = false);
int QuestionAvertissement(const QString &titre, const QString &message, bool terminerEdition = true, bool avecAnnuler = false);
int QuestionApp(const QString &message, bool terminerEdition = true, bool avecAnnuler = false);
// Closing a window whose entries were changed: "Modifications", Oui (keep), Non, Annuler (stay).
int QuestionSaisieModifiee();

void TerminerSaisie(bool versParents = false);

// Busy counter: raised and lowered around work during which field reads must not
// be taken for user edits.
void DebutOccupation(bool curseur = true);
void FinOccupation(bool curseur = true);
bool EstLibre();

// Lowers the busy counter when it goes out of scope.
class Occupation
{
public:
    explicit Occupation(bool curseur = true) : m_curseur(curseur) { DebutOccupation(m_curseur); }
    ~Occupation() { FinOccupation(m_curseur); }
    Occupation(const Occupation &) = delete;
    Occupation &operator=(const Occupation &) = delete;

private:
    bool m_curseur;
};

// File and folder choosers. Each returns true and updates its path argument when confirmed.
bool OuvrirFichier(const QString &dossier, QString &fichier, const QString &extension,
                   const QString &titre, const QString &filtre);
bool EnregistrerFichier(const QString &dossier, QString &fichier, const QString &extension,
                        const QString &titre, const QString &filtre);
bool EnregistrerFichierFiltres(const QString &dossier, QString &fichier, const QString &extension,
                               const QStringList &filtres);
bool ChoisirImage(const QString &base, QString &chemin);
bool ChoisirDossier(QString &dossier, const QString &titre);
