#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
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

inline ResultatCli LancerCli(const QStringList &arguments, const QByteArray &entree = {})
{
    QProcess p;
    p.start(QStringLiteral(QUILLET_CLI), arguments);
    p.write(entree);
    p.closeWriteChannel();
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}
