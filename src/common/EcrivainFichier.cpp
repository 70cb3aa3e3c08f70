/*
 * Implements the common write path: the subclass builds the whole content in memory, then
 * QSaveFile writes it to a temporary file and commits it over the target.
 */
#include "common/EcrivainFichier.h"

#include "common/Chemins.h"

#include <QSaveFile>

EcrivainFichier::~EcrivainFichier() = default;

bool EcrivainFichier::EcrireFichier(const QString &chemin)
{
    // Cleared first, so errorString() only describes this call; when Ecrire fails, it keeps
    // whatever the subclass recorded with refuser.
    m_erreur.clear();
    QByteArray contenu;
    if (!Ecrire(contenu))
        return false;
    QSaveFile fichier(NormaliserSeparateurs(chemin));
    if (!fichier.open(QIODevice::WriteOnly))
        return refuser(QStringLiteral("Impossible d'écrire « %1 » : %2").arg(chemin, fichier.errorString()));
    if (fichier.write(contenu) != contenu.size()) {
        // The reason is taken before cancelWriting, so the message describes the failed write.
        const QString raison = fichier.errorString();
        fichier.cancelWriting();
        return refuser(QStringLiteral("Impossible d'écrire « %1 » : %2").arg(chemin, raison));
    }
    if (!fichier.commit())
        return refuser(QStringLiteral("Impossible d'écrire « %1 » : %2").arg(chemin, fichier.errorString()));
    return true;
}

bool EcrivainFichier::refuser(const QString &raison)
{
    m_erreur = raison;
    return false;
}
