#include "app/cli/Cli.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <cstdio>

namespace {

QList<CommandeCli> &registre()
{
    static QList<CommandeCli> liste;
    return liste;
}

void ecrire(FILE *flux, const QString &texte)
{
    const QByteArray octets = texte.toUtf8();
    std::fwrite(octets.constData(), 1, static_cast<size_t>(octets.size()), flux);
    if (!texte.endsWith(QChar('\n')))
        std::fputc('\n', flux);
    std::fflush(flux);
}

} // namespace

const QList<CommandeCli> &CommandesCli()
{
    return registre();
}

void EnregistrerCommande(CommandeCli commande)
{
    registre().append(std::move(commande));
}

void SortieTexte(const QString &texte)
{
    ecrire(stdout, texte);
}

void SortieJson(const QJsonObject &objet)
{
    ecrire(stdout, QString::fromUtf8(QJsonDocument(objet).toJson(QJsonDocument::Indented)));
}

int ErreurUsage(const QString &texte)
{
    ecrire(stderr, QStringLiteral("quillet-cli : ") + texte);
    return 2;
}

int ErreurEchec(const QString &texte)
{
    ecrire(stderr, QStringLiteral("quillet-cli : ") + texte);
    return 1;
}

bool VerifierFichierDossier(const QString &chemin)
{
    const QFileInfo info(chemin);
    if (!info.exists()) {
        ErreurUsage(QStringLiteral("le fichier « %1 » n'existe pas.").arg(chemin));
        return false;
    }
    if (!info.isFile()) {
        ErreurUsage(QStringLiteral("« %1 » n'est pas un fichier.").arg(chemin));
        return false;
    }
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly)) {
        ErreurUsage(QStringLiteral("impossible de lire « %1 » : %2").arg(chemin, f.errorString()));
        return false;
    }
    if (f.read(16) != QByteArray("SQLite format 3\0", 16)) {
        ErreurUsage(QStringLiteral("« %1 » n'est pas un dossier Quillet (ce n'est pas une base SQLite).").arg(chemin));
        return false;
    }
    return true;
}
