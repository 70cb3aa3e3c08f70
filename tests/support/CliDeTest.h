#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// quillet-cli run as a script would run it: exit code, standard output, standard error.
// Header-only: the program's path is given to each test program.
struct ResultatCli
{
    int code = -1;
    QString sortie;
    QString erreurs;

    QJsonObject json() const { return QJsonDocument::fromJson(sortie.toUtf8()).object(); }
};

// Any program with its arguments; an empty environment means the test's own.
inline ResultatCli Lancer(const QString &programme, const QStringList &arguments, const QByteArray &entree = {},
                          const QProcessEnvironment &environnement = {}, int delaiMs = 60000)
{
    QProcess p;
    if (!environnement.isEmpty())
        p.setProcessEnvironment(environnement);
    p.start(programme, arguments);
    p.write(entree);
    p.closeWriteChannel();
    p.waitForFinished(delaiMs);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

inline ResultatCli LancerCli(const QStringList &arguments, const QByteArray &entree = {})
{
    return Lancer(QStringLiteral(QUILLET_CLI), arguments, entree);
}
