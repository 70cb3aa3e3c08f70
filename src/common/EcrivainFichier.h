#pragma once

#include <QByteArray>
#include <QString>

// What every file format the program writes has in common: the content is made whole in
// memory, then written whole or not at all (QSaveFile), and a refusal or a failure is
// told in French by errorString(), never reported as success.
class EcrivainFichier
{
public:
    virtual ~EcrivainFichier();

    // The whole content of the file; false, with errorString(), when it cannot be made.
    virtual bool Ecrire(QByteArray &contenu) = 0;
    // Ecrire, then the file replaced in one step; on failure the file is left as it was.
    bool EcrireFichier(const QString &chemin);
    QString errorString() const { return m_erreur; }

protected:
    // Records the reason and returns false, for `return refuser(...)`.
    bool refuser(const QString &raison);

private:
    QString m_erreur;
};

// A content already made, written whole or not at all.
class EcrivainContenu : public EcrivainFichier
{
public:
    explicit EcrivainContenu(QByteArray contenu) : m_contenu(std::move(contenu)) {}
    bool Ecrire(QByteArray &contenu) override
    {
        contenu = m_contenu;
        return true;
    }

private:
    QByteArray m_contenu;
};
