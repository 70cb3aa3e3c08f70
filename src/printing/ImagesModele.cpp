/*
 * Keeps two folder providers in function-local statics, installed by DefinirDossiersModeles and
 * read on every call, and uses them to find the file a stored template picture path names. An
 * absolute path must name an existing file. A relative one is tried in the settings folder, then
 * among the program's resources under ":/". ChargerImageModele reads the resolved file and rejects
 * empty pictures. CheminImageAStocker turns a chosen file back into a path relative to the
 * settings folder.
 */
#include "printing/ImagesModele.h"

#include "common/Chemins.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>

namespace {

// A function-local static exists from the first call on; until a provider is installed, the empty
// std::function makes the folder read as empty.
std::function<QString()> &sourceParametres()
{
    static std::function<QString()> f;
    return f;
}

std::function<QString()> &sourceModeles()
{
    static std::function<QString()> f;
    return f;
}

} // namespace

void DefinirDossiersModeles(std::function<QString()> dossierParametres, std::function<QString()> dossierModeles)
{
    sourceParametres() = std::move(dossierParametres);
    sourceModeles() = std::move(dossierModeles);
}

QString DossierParametresModeles()
{
    return sourceParametres() ? sourceParametres()() : QString();
}

QString DossierModelesAnnexes()
{
    return sourceModeles() ? sourceModeles()() : QString();
}

QString ResoudreImageModele(const QString &chemin)
{
    const QString c = NormaliserSeparateurs(chemin.trimmed());
    if (c.isEmpty())
        return {};
    if (QDir::isAbsolutePath(c))
        return QFileInfo(c).isFile() ? c : QString();
    const QString parametres = DossierParametresModeles();
    if (!parametres.isEmpty()) {
        const QString fichier = QDir(parametres).filePath(c);
        if (QFileInfo(fichier).isFile())
            return fichier;
    }
    // A cleaned path beginning with ".." is refused here, so "../x.png" is not looked up outside
    // ":/".
    const QString interne = QStringLiteral(":/") + QDir::cleanPath(c);
    if (!QDir::cleanPath(c).startsWith(QStringLiteral("..")) && QFileInfo(interne).isFile())
        return interne;
    return {};
}

bool ChargerImageModele(const QString &chemin, QImage *image)
{
    const QString fichier = ResoudreImageModele(chemin);
    if (fichier.isEmpty())
        return false;
    QImageReader lecteur(fichier);
    const QImage lue = lecteur.read();
    // A picture of no width or height would be drawn at a size divided by zero.
    if (lue.isNull() || lue.width() <= 0 || lue.height() <= 0)
        return false;
    if (image)
        *image = lue;
    return true;
}

QString CheminImageAStocker(const QString &fichier)
{
    const QString parametres = DossierParametresModeles();
    return parametres.isEmpty() ? fichier : CheminRelatif(QDir::cleanPath(parametres), QDir::cleanPath(fichier));
}
