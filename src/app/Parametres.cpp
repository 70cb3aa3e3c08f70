/*
 * Loads and saves the program's settings in an INI file, keeps the list of recent dossiers and
 * counts opens for compaction. A value in the user's native settings store can move the INI file
 * to another folder. Lire resets every field to its default before reading, so a missing key keeps
 * its default. Ecrire writes only its own keys and removes history entries beyond the new count.
 * Parametres hands the same single instance to every caller.
 */
#include "app/Parametres.h"

#include "common/Chemins.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {

QSettings registre()
{
    // Each call opens the native store again, in user scope, under the same organisation and
    // application names.
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Norvane"), QStringLiteral("Quillet"));
}

} // namespace

TParametresApplication &Parametres()
{
    // This static is created on the first call and shared by every later caller.
    static TParametresApplication p;
    return p;
}

QString TParametresApplication::DossierParametres()
{
    const QString appData = registre().value(QStringLiteral("AppData")).toString();
    // A set AppData value goes through DevelopperChemin and NormaliserSeparateurs; without one,
    // the per-user config location is used.
    if (!appData.isEmpty())
        return NormaliserSeparateurs(DevelopperChemin(appData));
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
}

QString TParametresApplication::CheminFichier()
{
    return QDir(DossierParametres()).filePath(QStringLiteral("Quillet.ini"));
}

bool TParametresApplication::Lire()
{
    const QString chemin = CheminFichier();
    QSettings s(chemin, QSettings::IniFormat);
    *this = TParametresApplication();
    RepertoireDossier = s.value(QStringLiteral("Repertoire/Dossier"), RepertoireDossier).toString();
    RepertoireModele = s.value(QStringLiteral("Repertoire/Modele"), RepertoireModele).toString();
    UtiliserHistorique = s.value(QStringLiteral("DossierRecent/UtiliserHistorique"), true).toBool();
    // Entry i is stored as the pair Historique<i>_0 (company name) and Historique<i>_1 (path); for
    // example, a counter of 2 reads Historique0_0 through Historique1_1.
    const int n = s.value(QStringLiteral("DossierRecent/HistoriqueCompteur"), 0).toInt();
    for (int i = 0; i < n; ++i) {
        const QString cle = QStringLiteral("DossierRecent/Historique%1_").arg(i);
        Historique.append({s.value(cle + QChar('0'), QStringLiteral("-Aucune raison ssociale-")).toString(),
                           s.value(cle + QChar('1')).toString()});
    }
    AutoLogFileName = s.value(QStringLiteral("DossierRecent/AutoLogFileName")).toString();
    return s.status() == QSettings::NoError;
}

bool TParametresApplication::Ecrire() const
{
    const QString chemin = CheminFichier();
    // The folder is created first, so the INI file has a place to be written.
    if (!QDir().mkpath(QFileInfo(chemin).absolutePath()))
        return false;
    QSettings s(chemin, QSettings::IniFormat);
    s.setValue(QStringLiteral("Repertoire/Dossier"), RepertoireDossier);
    // A templates folder inside the settings folder is written relative to it.
    s.setValue(QStringLiteral("Repertoire/Modele"), CheminRelatif(DossierParametres(), RepertoireModele));
    s.setValue(QStringLiteral("DossierRecent/UtiliserHistorique"), UtiliserHistorique);
    // For example, with 5 entries stored before and 3 now, the pairs for entries 3 and 4 are
    // removed, so the file keeps no pairs beyond the new counter.
    const int ancien = s.value(QStringLiteral("DossierRecent/HistoriqueCompteur"), 0).toInt();
    for (int i = static_cast<int>(Historique.size()); i < ancien; ++i) {
        s.remove(QStringLiteral("DossierRecent/Historique%1_0").arg(i));
        s.remove(QStringLiteral("DossierRecent/Historique%1_1").arg(i));
    }
    s.setValue(QStringLiteral("DossierRecent/HistoriqueCompteur"), static_cast<int>(Historique.size()));
    for (int i = 0; i < Historique.size(); ++i) {
        s.setValue(QStringLiteral("DossierRecent/Historique%1_0").arg(i), Historique[i].RaisonSociale);
        s.setValue(QStringLiteral("DossierRecent/Historique%1_1").arg(i), Historique[i].Chemin);
    }
    s.setValue(QStringLiteral("DossierRecent/AutoLogFileName"), AutoLogFileName);
    s.sync();
    // Success needs both the status after sync and a file on disk that can be written.
    return s.status() == QSettings::NoError && QFileInfo(chemin).isWritable();
}

QString TParametresApplication::DossierModeles() const
{
    const QString dossier = DevelopperChemin(RepertoireModele);
    // A relative folder is resolved against the settings folder only when that folder exists;
    // "Modeles" then becomes <settings folder>/Modeles.
    if (QDir::isRelativePath(NormaliserSeparateurs(dossier)) && QFileInfo(DossierParametres()).isDir())
        return QDir(DossierParametres()).filePath(NormaliserSeparateurs(dossier));
    return NormaliserSeparateurs(dossier);
}

void TParametresApplication::VerifierHistoriqueDossierRecent()
{
    if (!UtiliserHistorique)
        return;
    // Drops entries whose path is empty or whose file no longer exists.
    Historique.removeIf([](const EntreeHistorique &e) {
        return e.Chemin.isEmpty() || !QFileInfo::exists(NormaliserSeparateurs(e.Chemin));
    });
}

void TParametresApplication::AjouterHistoriqueDossierRecent(const QString &raisonSociale, const QString &chemin)
{
    if (!UtiliserHistorique)
        return;
    // Only the first entry with the same path is removed, and the new one is placed at the front,
    // so a reopened dossier moves to the top under its latest company name.
    for (int i = 0; i < Historique.size(); ++i) {
        if (Historique[i].Chemin == chemin) {
            Historique.removeAt(i);
            break;
        }
    }
    Historique.prepend({raisonSociale, chemin});
}

void TParametresApplication::SupprimerHistoriqueDossierRecent(int index)
{
    // An index out of range is ignored.
    if (UtiliserHistorique && index >= 0 && index < Historique.size())
        Historique.removeAt(index);
}

bool CompacterCetteFois()
{
    QSettings r = registre();
    bool ok = false;
    // The counter lives in the native store, so it is shared by all dossiers. A value that is not
    // a number counts as 0. Starting from 0, opens 1 to 20 raise it to 20 and return false; the
    // 21st finds 20, resets it to 0 and returns true.
    const int compteur = r.value(QStringLiteral("CleanDBCtn"), 0).toInt(&ok);
    const int valeur = ok ? compteur : 0;
    if (valeur < 20) {
        r.setValue(QStringLiteral("CleanDBCtn"), valeur + 1);
        return false;
    }
    r.setValue(QStringLiteral("CleanDBCtn"), 0);
    return true;
}
