/*
 * Appends timestamped entries to Debug.txt in the folder set by DefinirDossierJournal, or in the
 * application's configuration folder when none was set. Each entry is a header line, holding the
 * key between runs of "#" and the local date and time, followed by the text with every line end
 * made CRLF.
 */
#include "common/Journal.h"

#include "common/Chemins.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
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
    // The folder is created on demand, so the first entry can be written before anything else has
    // created it.
    QDir().mkpath(QFileInfo(chemin).absolutePath());
    QFile f(chemin);
    // ReadWrite, together with Append, lets the last byte be read back before anything is written.
    if (!f.open(QIODevice::ReadWrite | QIODevice::Append))
        return false;
    // A log last written by hand or cut short may lack its final line end.
    QByteArray debut;
    // An empty file, or a failed seek, adds no separator.
    if (f.size() > 0 && f.seek(f.size() - 1) && f.read(1) != "\n")
        debut = "\r\n";
    const QLocale locale;
    // The user's short date, with the year in full so that entries stay unambiguous.
    static const QRegularExpression anneeCourte(QStringLiteral("(?<!y)yy(?!y)"));
    QString format = locale.dateFormat(QLocale::ShortFormat);
    format.replace(anneeCourte, QStringLiteral("yyyy"));
    const QString quand = locale.toString(QDateTime::currentDateTime(), format + QStringLiteral(" HH:mm:ss"));
    QString corps = texte;
    // Every line end is first reduced to LF, lone CR included, so the CRLF conversion never
    // doubles an existing CR.
    corps.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QChar('\r'), QChar('\n'));
    corps.replace(QChar('\n'), QStringLiteral("\r\n"));
    const QString entree = QStringLiteral("#####") + cle + QStringLiteral("##### ") + quand + QStringLiteral("\r\n")
        + corps + QStringLiteral("\r\n");
    const QByteArray octets = debut + entree.toUtf8();
    // Success needs the full byte count written and a successful flush.
    return f.write(octets) == octets.size() && f.flush();
}
