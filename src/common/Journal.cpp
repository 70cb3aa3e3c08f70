#include "common/Journal.h"

#include "common/Chemins.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>

namespace {

QString &dossierJournal()
{
    static QString dossier;
    return dossier;
}

} // namespace

void DefinirDossierJournal(const QString &dossier)
{
    dossierJournal() = dossier;
}

QString CheminJournal()
{
    QString dossier = dossierJournal();
    if (dossier.isEmpty())
        dossier = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    return QDir(NormaliserSeparateurs(dossier)).filePath(QStringLiteral("Debug.txt"));
}

bool JournalErreur(const QString &cle, const QString &texte)
{
    const QString chemin = CheminJournal();
    QDir().mkpath(QFileInfo(chemin).absolutePath());
    QFile f(chemin);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const QLocale locale;
    const QString quand = locale.toString(QDateTime::currentDateTime(),
                                          locale.dateFormat(QLocale::ShortFormat) + QStringLiteral(" HH:mm:ss"));
    QString corps = texte;
    corps.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QChar('\r'), QChar('\n'));
    corps.replace(QChar('\n'), QStringLiteral("\r\n"));
    const QString entree = QStringLiteral("#####") + cle + QStringLiteral("##### ") + quand + QStringLiteral("\r\n")
        + corps + QStringLiteral("\r\n");
    const QByteArray octets = entree.toUtf8();
    return f.write(octets) == octets.size() && f.flush();
}
