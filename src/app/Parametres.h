#pragma once

#include <QList>
#include <QString>

// The program's settings: "Quillet.ini" in the settings folder, and the two values
// kept in the user's native settings store (organisation "Norvane", application
// "Quillet"): AppData, another settings folder, and CleanDBCtn, the compaction counter.
// Keys this program does not know are left in the file as they are.

struct EntreeHistorique
{
    QString RaisonSociale;
    QString Chemin;
};

class TParametresApplication
{
public:
    // The folder of "Quillet.ini": the AppData value when set, else the user's config folder.
    static QString DossierParametres();
    static QString CheminFichier();

    // Reads every key (defaults for missing ones). Returns false when the file exists but cannot be read.
    bool Lire();
    // Writes the keys back, keeping the others; false when the file cannot be written.
    bool Ecrire() const;

    QString RepertoireDossier = QStringLiteral("[MesDocuments]\\Quillet\\"); // [Repertoire] Dossier
    QString RepertoireModele = QStringLiteral("Modeles");                    // [Repertoire] Modele
    bool UtiliserHistorique = true;
    QList<EntreeHistorique> Historique; // newest first
    QString AutoLogFileName;

    // The folder of template pictures, resolved against the settings folder.
    QString DossierModeles() const;

    // Recent dossiers (nothing happens while UtiliserHistorique is false).
    void VerifierHistoriqueDossierRecent();
    void AjouterHistoriqueDossierRecent(const QString &raisonSociale, const QString &chemin);
    void SupprimerHistoriqueDossierRecent(int index);
};

// The program's settings.
TParametresApplication &Parametres();

// The compaction counter: true when this open must compact the dossier
// (every 21st open, all dossiers together).
bool CompacterCetteFois();
