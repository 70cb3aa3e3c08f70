#pragma once

#include "common/MessagesScriptes.h"
#include "storage/DataMod.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

// Installs scripted messages for the life of a test; any box that was not
// expected fails the running test function.
class MessagesDeTest
{
public:
    MessagesDeTest();
    ~MessagesDeTest();
    MessagesScriptes &operator*() { return *m_messages; }
    MessagesScriptes *operator->() { return m_messages; }
    // Fails the test when queued answers were not used.
    void verifierConsommes() const;

private:
    MessagesScriptes *m_messages;
    std::unique_ptr<Messages> m_precedent;
};

// A new dossier at the current version in a temporary folder, opened in DataMod().
class DossierDeTest
{
public:
    explicit DossierDeTest(const QString &nom = QStringLiteral("Test.qzm"));
    ~DossierDeTest();
    QString chemin() const { return m_chemin; }
    QString dossier() const { return m_dir.path(); }
    bool valide() const { return m_valide; }

private:
    QTemporaryDir m_dir;
    QString m_chemin;
    bool m_valide = false;
};

// A complete new dossier, as the company creation makes it, opened in DataMod().
class DossierCompletDeTest
{
public:
    explicit DossierCompletDeTest(const QString &raisonSociale = QStringLiteral("Menuiserie Test"));
    ~DossierCompletDeTest();
    QString chemin() const { return m_chemin; }
    QString dossier() const { return m_dir.path(); }
    bool valide() const { return m_valide; }

private:
    QTemporaryDir m_dir;
    QString m_chemin;
    bool m_valide = false;
};

// Runs a statement through the sqlite3 shell (the real reader), returns its output.
// A dossier held by this process reads as nothing: disconnect first.
QString Sqlite3(const QString &fichier, const QString &sql);

// The columns a record writes (its RecupererData), one "Champ=valeur" text each, to
// compare what is stored; with a column named, that one reads valeur instead (the
// field a test changed on purpose).
QStringList ColonnesEcrites(const arrayAssoc &colonnes, const QString &colonne = QString(),
                            const QString &valeur = QString());

// The default locales a program may find itself under, as the rows of a column
// "locale": en_US, de_DE, C, fr_FR.
void LignesLocales();
