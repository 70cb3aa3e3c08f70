#pragma once

#include "common/DateTime.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// The command-line program: one command word, its arguments, and common options.
// Exit codes: 0 done, 1 the operation failed, 2 bad usage or unusable input, 3 a
// question had no answer (neither --yes nor --no).
struct ContexteCli
{
    QStringList arguments; // after the command word, options removed
    bool json = false;
    bool oui = false;      // answer Oui to questions (--yes)
    bool non = false;      // answer Non to questions (--no)
};

constexpr int CodeSansReponse = 3;

class Messages;
// Boxes on a terminal, printed on stderr. Questions take the --yes or --no answer; with
// neither, the first question is printed and answered with its cautious choice (Annuler
// when offered, else Non), the boxes that follow it are not printed (they would follow
// from an answer nobody gave), and the command ends with exit 3.
std::unique_ptr<Messages> MessagesConsole(const ContexteCli &ctx);
// True once a question had no answer: a command then stops before writing anything.
bool QuestionSansReponse();

struct CommandeCli
{
    QString nom;
    QString usage;       // "version DOSSIER"
    QString description; // one line
    QString aide;        // longer help
    std::function<int(const ContexteCli &)> executer;
};

// Every command of the program, in the order --help lists them.
const QList<CommandeCli> &CommandesCli();
void EnregistrerCommande(CommandeCli commande);

// Output helpers: plain text or one JSON document on stdout, errors on stderr.
void SortieTexte(const QString &texte);
void SortieJson(const QJsonObject &objet);
int ErreurUsage(const QString &texte);  // prints and returns 2
int ErreurEchec(const QString &texte);  // prints and returns 1

// Checks that `chemin` names an existing SQLite file; prints the reason and false otherwise.
bool VerifierFichierDossier(const QString &chemin);

// Opens an existing dossier under the exclusive lock and reads its version.
// Returns 0, or the exit code after printing why not.
int OuvrirDossierCli(const QString &chemin, int &version);
// The same, for commands that need a dossier at the current version with its company loaded.
int OuvrirDossierAJour(const QString &chemin);
// Closes the open dossier (and lets its lock go) at the end of the scope, whatever the exit.
struct FermetureDossier
{
    FermetureDossier() = default;
    FermetureDossier(const FermetureDossier &) = delete;
    FermetureDossier &operator=(const FermetureDossier &) = delete;
    ~FermetureDossier();
};

// A date given on the command line: "AAAA-MM-JJ" or "JJ/MM/AAAA"; false for anything else.
bool LireDateCli(const QString &texte, TDateTime &date);

// Splits "--nom valeur" options from positional arguments. Unknown options are
// reported (exit code 2 returned through `erreur`).
struct OptionsCli
{
    QStringList positionnels;
    QMap<QString, QString> valeurs;
    bool contient(const QString &nom) const { return valeurs.contains(nom); }
    QString valeur(const QString &nom) const { return valeurs.value(nom); }
};
// Reads the JSON document of a file, or of standard input for "-"; prints why not.
bool LireEntreeJson(const QString &source, QJsonDocument &doc);
// True for an object; prints the refusal otherwise.
bool EntreeEstObjet(const QJsonDocument &doc);

bool LireOptions(const QStringList &arguments, const QStringList &connues, OptionsCli &options);

// The "add DOSSIER --json FICHIER|- | list DOSSIER | show DOSSIER CODE | delete DOSSIER
// CODE" commands of a record kind: the form checked, the input of "add" read.
struct CommandeFiche
{
    QString action;
    QStringList positionnels; // the dossier first, then the code
    QJsonDocument entree;     // "add" only
};
// 0 when the command can go on, else the exit code after printing why not.
int LireCommandeFiche(const ContexteCli &ctx, const QString &usage, CommandeFiche &commande);
