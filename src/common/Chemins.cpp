/*
 * Path and file helpers for paths that may carry either separator. Most functions only work on
 * strings, keeping the separator already in use; NormaliserSeparateurs turns "\" into "/" before a
 * path reaches QFile, QFileInfo, QSaveFile or QUrl. Writing goes through QSaveFile, so a
 * destination is replaced only at commit. The version and data lookups take the running
 * executable's path from QCoreApplication, and only when an instance exists.
 */
#include "common/Chemins.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

namespace {

bool estSeparateur(QChar c)
{
    return c == QChar('/') || c == QChar('\\');
}

// The separator a path already uses: "\" for Windows-style paths, "/" otherwise.
QChar separateurDe(const QString &chemin)
{
    // "C:\Dossiers" gives "\"; a mixed "C:\a/b" or a path with no separator gives "/".
    return chemin.contains(QChar('\\')) && !chemin.contains(QChar('/')) ? QChar('\\') : QChar('/');
}

} // namespace

QString NormaliserSeparateurs(const QString &chemin)
{
    QString s = chemin;
    // Qt's file classes take "/" on every platform, so this form suits all of them.
    s.replace(QChar('\\'), QChar('/'));
    return s;
}

QString DevelopperChemin(const QString &texte)
{
    QString s = texte;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString bureau = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    // Only the first occurrence is replaced; 14 and 8 are the lengths of "[MesDocuments]" and
    // "[Bureau]".
    int i = s.indexOf(QStringLiteral("[MesDocuments]"));
    if (i >= 0)
        s.replace(i, 14, documents);
    i = s.indexOf(QStringLiteral("[Bureau]"));
    if (i >= 0)
        s.replace(i, 8, bureau);

    // "%%" does not match, since a name needs at least one character; "%APPDATA%\Quillet" becomes
    // the variable's value followed by "\Quillet".
    static const QRegularExpression variable(QStringLiteral("%([^%]+)%"));
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    QString resultat;
    qsizetype fin = 0;
    for (auto it = variable.globalMatch(s); it.hasNext();) {
        const auto m = it.next();
        // The text between the previous match and this one is copied unchanged.
        resultat += s.mid(fin, m.capturedStart() - fin);
        const QString nom = m.captured(1);
        // Unknown variables stay as written, as the Windows expansion leaves them.
        resultat += env.contains(nom) ? env.value(nom) : m.captured(0);
        fin = m.capturedEnd();
    }
    resultat += s.mid(fin);
#ifndef Q_OS_WIN
    // Settings written on Windows use "\"; here the folder must use "/".
    if (!resultat.isEmpty() && !(resultat.size() > 1 && resultat[1] == QChar(':')))
        resultat = NormaliserSeparateurs(resultat);
#endif
    return resultat;
}

QString CheminAbsolu(const QString &base, const QString &chemin)
{
    const QString natif = NormaliserSeparateurs(chemin);
    // Absolute and drive-letter paths come back unchanged, without the folder check.
    if (!QDir::isRelativePath(natif) || (chemin.size() > 1 && chemin[1] == QChar(':')))
        return chemin;
    const QString resolu = QDir::cleanPath(QDir(NormaliserSeparateurs(base)).absoluteFilePath(natif));
    // Base "/home/u" and "docs\clients" give "/home/u/docs/clients" only when that folder exists;
    // otherwise the text as given.
    return QFileInfo(resolu).isDir() ? resolu : chemin;
}

QString CheminRelatif(const QString &base, const QString &chemin)
{
    if (base.isEmpty())
        return chemin;
    QString b = base;
    // Trailing separators are dropped so "C:\Dossiers\" and "C:\Dossiers" give the same result.
    while (!b.isEmpty() && estSeparateur(b.back()))
        b.chop(1);
    if (b.isEmpty()) {
        // The root folder: removing every separator would mangle the path.
        return !chemin.isEmpty() && estSeparateur(chemin.front()) ? chemin.mid(1) : chemin;
    }
    QString resultat = chemin;
    bool trouve = false;
    // Both separators are tried, ignoring case, and remove drops every occurrence: base
    // "C:\Dossiers" turns "c:\dossiers\Client.qdb" into "Client.qdb".
    for (const QChar sep : {QChar('\\'), QChar('/')}) {
        const QString motif = b + sep;
        if (resultat.contains(motif, Qt::CaseInsensitive)) {
            resultat.remove(motif, Qt::CaseInsensitive);
            trouve = true;
        }
    }
    return trouve ? resultat : chemin;
}

QString AvecBarre(const QString &dossier)
{
    // An empty folder stays empty rather than becoming a bare separator.
    if (dossier.isEmpty() || estSeparateur(dossier.back()))
        return dossier;
    return dossier + separateurDe(dossier);
}

QString AvecPoint(const QString &extension)
{
    if (extension.isEmpty() || extension.startsWith(QChar('.')))
        return extension;
    return QChar('.') + extension;
}

QString CheminFichier(const QString &dossier, const QString &nom, const QString &extension)
{
    return AvecBarre(dossier) + nom + AvecPoint(extension);
}

QString SansExtension(const QString &nom)
{
    const qsizetype i = nom.lastIndexOf(QChar('.'));
    return i < 0 ? nom : nom.left(i);
}

QString ExtensionMajuscules(const QString &nom)
{
    // Only the part after the last separator of either kind is searched, so a dot in a folder name
    // is ignored: "a/b.pdf" gives "PDF", "C:\v1.2\notes" gives nothing. With no separator,
    // qMax(-1, -1) + 1 is 0 and the whole name is used.
    const QString fichier = nom.mid(qMax(nom.lastIndexOf(QChar('/')), nom.lastIndexOf(QChar('\\'))) + 1);
    const qsizetype i = fichier.lastIndexOf(QChar('.'));
    return i < 0 ? QString() : fichier.mid(i + 1).toUpper();
}

QString NettoyerNomFichier(const QString &texte)
{
    QString s = texte;
    for (QChar &c : s) {
        switch (c.unicode()) {
        case '"': case '*': case '/': case ':': case '<': case '>': case '?': case '\\': case '|':
            c = QChar('-');
            break;
        default:
            // Control characters (a tab or line break pasted into a name) are no file name's.
            if (c.unicode() < 0x20 || c.unicode() == 0x7f)
                c = QChar('-');
            break;
        }
    }
    return s;
}

bool CopierFichier(const QString &source, const QString &destination)
{
    QFile entree(NormaliserSeparateurs(source));
    // The source is opened first, so a missing source leaves the destination untouched.
    if (!entree.open(QIODevice::ReadOnly))
        return false;
    // QSaveFile writes beside the destination and renames at commit: a failed copy
    // never leaves a partial file under the destination name.
    QSaveFile sortie(NormaliserSeparateurs(destination));
    if (!sortie.open(QIODevice::WriteOnly))
        return false;
    QByteArray bloc;
    // Blocks of 1 << 20 bytes (1 MiB); an empty read means either the end or an error, told apart
    // after the loop.
    while (!(bloc = entree.read(1 << 20)).isEmpty()) {
        if (sortie.write(bloc) != bloc.size()) {
            sortie.cancelWriting();
            return false;
        }
    }
    // A read error ends the loop just as the end of file does.
    if (entree.error() != QFileDevice::NoError) {
        sortie.cancelWriting();
        return false;
    }
    return sortie.commit();
}

bool EcrireFichier(const QString &chemin, const QByteArray &contenu, QString *erreur)
{
    QSaveFile sortie(NormaliserSeparateurs(chemin));
    if (sortie.open(QIODevice::WriteOnly) && sortie.write(contenu) == contenu.size() && sortie.commit())
        return true;
    // The reason is taken before cancelWriting, which could change it.
    if (erreur)
        *erreur = sortie.errorString();
    sortie.cancelWriting();
    return false;
}

TDateTime DateFichier(const QString &chemin)
{
    const QFileInfo info(NormaliserSeparateurs(chemin));
    if (!info.exists())
        return TDateTime();
    // Some file systems keep no access time; the modification time is used then.
    QDateTime t = info.lastRead();
    if (!t.isValid())
        t = info.lastModified();
    return TDateTime::fromDateTime(t.toLocalTime());
}

QString VersionProgramme(bool complete)
{
    if (complete)
        return QStringLiteral("%1.%2.%3.0").arg(QUILLET_VERSION_MAJOR).arg(QUILLET_VERSION_MINOR).arg(QUILLET_VERSION_PATCH);
    // Major 3 with minor 0 gives "3", minor 1 gives "3.1"; the patch number appears only in the
    // complete form.
    if (QUILLET_VERSION_MINOR == 0)
        return QString::number(QUILLET_VERSION_MAJOR);
    return QStringLiteral("%1.%2").arg(QUILLET_VERSION_MAJOR).arg(QUILLET_VERSION_MINOR);
}

QString VersionFichier(const QString &chemin, bool complete)
{
    // Only our own executables carry our version; other files have none.
    const QFileInfo info(NormaliserSeparateurs(chemin));
    // applicationFilePath needs an application instance; without one only the name test can match.
    const QString app = QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
    const QString nom = info.fileName();
    const bool programme = (!app.isEmpty() && info.canonicalFilePath() == QFileInfo(app).canonicalFilePath())
        || ((nom == QStringLiteral("quillet") || nom == QStringLiteral("quillet-cli")) && info.isFile()
            && info.isExecutable());
    // canonicalFilePath is empty for a missing file, and exists also rules out a missing path
    // passing the name test.
    return programme && info.exists() ? VersionProgramme(complete) : QString();
}

bool OuvrirAvecProgramme(const QString &chemin)
{
    // Text containing "://" is an address; anything else is a local path.
    const QUrl url = chemin.contains(QStringLiteral("://")) ? QUrl(chemin)
                                                             : QUrl::fromLocalFile(NormaliserSeparateurs(chemin));
    return QDesktopServices::openUrl(url);
}

int IndexTexte(const QString &texte, const QStringList &liste)
{
    // The first case-insensitive match wins; -1 when none matches.
    for (int i = 0; i < liste.size(); ++i)
        if (liste[i].compare(texte, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void RemplirListe(QStringList &liste, const QStringList &textes)
{
    liste = textes;
}

QString DonneeProgramme(const QString &nom, const QString &dossierProgramme)
{
    // An empty QDir path means the current directory, used when no application instance exists.
    const QDir programme(dossierProgramme.isEmpty() && QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                                                                    : dossierProgramme);
    for (const QString &candidat : {programme.filePath(nom), programme.filePath(QStringLiteral("../share/quillet/") + nom)})
        if (QFileInfo::exists(candidat))
            return QFileInfo(candidat).canonicalFilePath();
    return QStandardPaths::locate(QStandardPaths::GenericDataLocation, QStringLiteral("quillet/") + nom);
}
