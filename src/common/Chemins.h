#pragma once

#include "common/DateTime.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Path helpers. Stored paths may come from Windows dossiers and use "\": every
// helper accepts both separators, and new paths use the one already in use.

// "[MesDocuments]" and "[Bureau]" become the user's documents and desktop folders,
// then %VARIABLES% are expanded from the environment.
QString DevelopperChemin(const QString &texte);
// `chemin` resolved against the folder `base` when relative, kept only when it names an existing folder.
QString CheminAbsolu(const QString &base, const QString &chemin);
// Removes `base` followed by a separator from `chemin`.
QString CheminRelatif(const QString &base, const QString &chemin);
QString AvecBarre(const QString &dossier);
QString AvecPoint(const QString &extension);
QString CheminFichier(const QString &dossier, const QString &nom, const QString &extension);
QString SansExtension(const QString &nom);
QString ExtensionMajuscules(const QString &nom);
// Replaces the nine characters forbidden in file names, and control characters, by "-".
QString NettoyerNomFichier(const QString &texte);
// The path with "\" turned into "/", for the file system of this platform.
QString NormaliserSeparateurs(const QString &chemin);

// Copies one file; the destination appears whole or not at all. True on success.
bool CopierFichier(const QString &source, const QString &destination);
// Writes the whole file through a temporary one renamed at the end: an old file of that
// name stays whole when the writing fails. False, and the system's reason, on failure.
bool EcrireFichier(const QString &chemin, const QByteArray &contenu, QString *erreur = nullptr);
// Last access time of the file, 0 when it cannot be found.
TDateTime DateFichier(const QString &chemin);
// Version of this program ("1.2", or "1.2.3.0" when complete); empty for any other file.
QString VersionFichier(const QString &chemin, bool complete = false);
QString VersionProgramme(bool complete = false);

// A data file shipped with the program, found relative to the executable so that a build
// tree, an installed tree and a package all work: beside it (build tree), then in
// "../share/quillet/" (installed), then in the desktop's data folders ("quillet/…").
// Empty when none has it. `dossierProgramme` defaults to the running program's folder.
QString DonneeProgramme(const QString &nom, const QString &dossierProgramme = {});
// Opens a file, folder or address with the desktop's associated program.
bool OuvrirAvecProgramme(const QString &chemin);

int IndexTexte(const QString &texte, const QStringList &liste);
void RemplirListe(QStringList &liste, const QStringList &textes);
