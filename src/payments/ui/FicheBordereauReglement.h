#pragma once

#include "payments/RemiseCheques.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// "Remise de chèques": the settled cheques grouped by client, ticked into the slip; the
// account, the date, merging, and the slip saved, previewed, written to PDF or printed.
class TFicheBordereauReglement : public QDialog
{
    Q_OBJECT

public:
    // False, after the error, when no payment mode is marked cheque.
    bool Ouvrir(qint64 idBordereau);
    explicit TFicheBordereauReglement(QWidget *parent = nullptr);

    enum Colonne { ColArbre, ColSelGroupe, ColClient, ColDateReglement, ColMontant, ColBanque, ColReglementMultiple, ColSel };

    RemiseCheques &Remise() { return m_remise; }
    void Remplir();
    // The row of an instalment (index in the slip's rows).
    QTreeWidgetItem *LigneEcheance(int index) const;

    // How the preview and the printing are shown, replaced by tests.
    using Sortie = std::function<void(const QByteArray &pdf)>;
    static Sortie &Visualiser();
    static Sortie &Imprimer();

    QDateEdit *DateBordereau = nullptr;
    QLineEdit *Numero = nullptr;
    QLabel *NbCheques = nullptr;
    QLabel *MontantTotal = nullptr;
    QComboBox *Banque = nullptr;
    QLabel *DetailBanque = nullptr;
    QCheckBox *VoirNonRemises = nullptr;
    QTreeWidget *Tableau = nullptr;
    QPushButton *BtnFusionner = nullptr;
    QPushButton *BtnEnregistrer = nullptr;
    QPushButton *BtnVisualiser = nullptr;
    QPushButton *BtnPdf = nullptr;
    QPushButton *BtnImprimer = nullptr;

public slots:
    void BtnEnregistrerClick();
    void BtnVisualiserClick();
    void BtnPdfClick();
    void BtnImprimerClick();
    void BtnFusionnerClick();

private:
    void majTotaux();
    void changementCoche(QTreeWidgetItem *ligne, int colonne);
    void modifie(bool m);
    // The window copied into the slip before an edition; a stored slip is saved again.
    bool preparerEdition(ArrayEcheance &echeances);

    RemiseCheques m_remise;
    bool m_remplissage = false;
};

// Opens the window on a stored slip, or a new one for 0; true when it was saved.
bool AfficherRemiseCheques(qint64 idBordereau);
