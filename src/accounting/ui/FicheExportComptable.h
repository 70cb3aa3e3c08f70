#pragma once

#include "accounting/ExportComptable.h"

#include <QDialog>

class QAction;
class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTreeWidget;
class QWidget;

// "Export comptable": the sales and settlement entries of a period shown for checking,
// then written through a driver and locked.
class TFicheExportComptable : public QDialog
{
    Q_OBJECT

public:
    enum Colonne { ColSel, ColDate, ColPiece, ColLibelle, ColCompte, ColDebit, ColCredit };

    explicit TFicheExportComptable(QWidget *parent = nullptr);

    // Builds both lists again from the period and the filter shown.
    void Rafraichir();
    // The options of an export run from the window as it stands.
    OptionsExportComptable Options() const;
    // "Exporter": the whole export (questions, driver, folder), then the lists again.
    bool Exporter();
    // "Envoyer": written into the company's export folder, then handed to the mail sending.
    bool Envoyer();
    void AfficherColonneSelection(bool visible);

    QCheckBox *Periode = nullptr;
    QDateEdit *DateDebut = nullptr;
    QDateEdit *DateFin = nullptr;
    QRadioButton *NonTransferes = nullptr;
    QRadioButton *Tous = nullptr;
    QPushButton *BoutonRafraichir = nullptr;
    QTabWidget *Pages = nullptr;
    QCheckBox *CocheVentes = nullptr;
    QCheckBox *CocheReglements = nullptr;
    QTreeWidget *GrilleVentes = nullptr;
    QTreeWidget *GrilleReglements = nullptr;
    QLabel *PiedVentes = nullptr;
    QLabel *PiedReglements = nullptr;
    QLabel *Anomalies = nullptr;
    QPushButton *BoutonExportCompta = nullptr;
    QWidget *PanneauExport = nullptr;
    QPushButton *BoutonExporter = nullptr;
    QPushButton *BoutonEnvoyer = nullptr;
    QPushButton *BoutonFermer = nullptr;
    QAction *ActionDeplier = nullptr;
    QAction *ActionCocher = nullptr;
    QAction *ActionInverser = nullptr;
    QAction *ActionColonneSelection = nullptr;
    bool Exporte = false; // an export was written while the window was open

private:
    void construire();
    void remplir(QTreeWidget *grille, QLabel *pied, const ArrayArrayEcriture &groupes);
    QTreeWidget *grilleCourante() const;
    QList<qint64> cochees(QTreeWidget *grille) const;
    bool m_selection = false;
};

// Opens the window modally; true when an export was made.
bool AfficherExportComptable();

// "Format d'export": the index of the driver chosen, -1 when abandoned.
class TFicheSelectionDriverExport : public QDialog
{
    Q_OBJECT

public:
    explicit TFicheSelectionDriverExport(const DriversExport &drivers, QWidget *parent = nullptr);
    int Choix() const;

    QListWidget *Liste = nullptr;
    QPushButton *BoutonExporter = nullptr;
    QPushButton *BoutonAnnuler = nullptr;
};

int ChoisirDriverFenetre(const DriversExport &drivers);
