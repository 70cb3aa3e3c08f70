#pragma once

#include "common/DateTime.h"
#include "payments/Echeance.h"

#include <QWidget>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;
class TGrille;

// The "Règlements" page: the dossier's instalments due in a period, filtered by kind;
// settled by ticking "Réglé", due date, mode and settlement date edited in place, and the
// batch treatments (multiple settlement, reminders, cheque slips) started from its buttons.
class TFicheSaisieListeEcheance : public QWidget
{
    Q_OBJECT

public:
    explicit TFicheSaisieListeEcheance(QWidget *parent = nullptr);
    ~TFicheSaisieListeEcheance() override;

    // Restores the stored filters (another dossier was opened).
    void Initialiser();
    // Reads the rows again.
    void AfficherInfos();
    void FiltreType(int code, bool Rafraichir);
    // "+/- 6 mois", "Exercice", "Mois" or "Période" (0 to 3) with the two dates of the last.
    void FiltreDate(int mode, TDateTime du, TDateTime au, bool Rafraichir);
    // The instalment of a grid row.
    TEcheance *RecupererEcheance(int ligne) const;
    QString Titre() const { return m_titre; }

    int Filtre_TypeEcheance = -1;
    TDateTime Filtre_DateDebut;
    TDateTime Filtre_DateFin;

    QToolButton *BtnFiltre_TypeEcheance = nullptr;
    QComboBox *BtnFiltre_Date = nullptr;
    QDateEdit *DateDu = nullptr;
    QDateEdit *DateAu = nullptr;
    QLineEdit *Recherche = nullptr;
    TGrille *TableauEcheance = nullptr;
    QPushButton *BtnReglementMultiple = nullptr;
    QPushButton *BtnDetails = nullptr;
    QPushButton *BtnRelances = nullptr;
    QPushButton *BtnRemises = nullptr;

signals:
    // The caption of the page changed ("Règlements (n)").
    void titreChange(const QString &titre);

private:
    void afficherLigne(int ligne);
    void celluleModifiee(int ligne, int colonne);
    void activer(int ligne, int colonne);
    void reglementMultiple(int ligne);
    void colorerPeriode();

    QString m_titre;
    bool m_remplissage = false;
};
