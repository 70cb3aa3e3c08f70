#pragma once

#include "common/DateTime.h"

#include <QString>
#include <functional>

// The life of the open dossier: opening under the lock with its backups and
// upgrade, the backup rotation, the copy elsewhere, closing.
// All of them act on the program's data module.

// Connects to a dossier, takes the lock, makes the backups, upgrades it and loads
// the company and the reference lists. False (after its message) when it cannot.
// A damaged dossier (SQLite's quick check, at most once a day) is neither copied nor
// upgraded: "Le dossier « … » est endommagé : …", then the choice of opening the newest whole
// backup copy, copied beside it under a new name (DataMod().FileName is then that copy).
bool ChargerDonneesInitiales(const QString &fichier);
// The message of the last open refused because the dossier is damaged; empty otherwise.
QString DernierDossierEndommage();

// Asked when the dossier has a password: returns the typed password, or nothing
// (std::nullopt semantics: `annule` set) when the user gives up.
using DemandeMotDePasse = std::function<QString(bool &annule)>;

// Opens a dossier as the program does: checks, loads, asks the password until it
// matches, records it as the automatic dossier when asked, puts it at the top of
// the recent list and turns the copy taken at open into the session backup.
// A failure after loading puts the copy taken at open back.
bool OuvrirDossier(const QString &fichier, const DemandeMotDePasse &motDePasse, bool autoLog);

// Closes the open dossier (the lock is released).
void FermerDossier();

// Copies the dossier file to `destination` (the dossier itself when empty).
bool Save(const QString &destination = QString());
// "Sauvegarder sous…": refuses the dossier's own path, copies, reconnects in every case.
// Returns true when a copy was made.
bool SauvegarderSous(const QString &destination);

// The monthly copy (dateForce zero) or the copy of the day (otherwise), in "Sauvegarde".
void SauvegardeAutomatique(const QString &fichier, TDateTime dateForce);
// Turns the copy taken at open into session copy 1 (five kept), once a day.
void CommitSave();
// Puts the copy taken at open back after a failed upgrade.
void RollBackSave(const QString &fichier, const QString &messageErreur);

// Forgets the open dossier and prepares the default lists, before a creation.
void InitialisationBase();
// Reloads the reference lists and gives empty numbering counters their starting values.
void InitialiserParamEntreprise();

// Creates a dossier for the company held in the data module (already filled by
// the creation screen) at `fichier`, then opens it. Shared by the window and the
// command line.
bool CreerEtOuvrirDossier(const QString &fichier, const DemandeMotDePasse &motDePasse);

// The name of a backup of `fichier` in its "Sauvegarde" folder.
QString DossierSauvegarde(const QString &fichier);
QString NomCopieMensuelle(const QString &fichier, const QDate &jour);
QString NomCopieDuJour(const QString &fichier, const QDate &jour);
