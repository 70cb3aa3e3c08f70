#pragma once

#include "common/DateTime.h"
#include "company/FiltrePeriode.h"

#include <QByteArray>
#include <QWidget>
#include <functional>

class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QMenu;
class QPrinter;
class QPushButton;
class QRadioButton;
class TApercuPdf;

// The "Tableau de bord" tab: the period chosen in the date frame, the report of that
// period shown fitted to the view, and the report saved, printed or sent. The period is
// kept in the company record so that the tab reopens on it.
class TFicheTableauDeBord : public QWidget
{
    Q_OBJECT

public:
    explicit TFicheTableauDeBord(QWidget *parent = nullptr);
    ~TFicheTableauDeBord() override;

    // Fills the lists and restores the stored period; run again on every dossier opened.
    void Initialiser();
    // Computes the period from the selected button, stores it (saving the company unless
    // loading), shows it, and redraws when asked.
    void FiltreDate(bool RafraichirListe);
    // Draws the report of the period and shows it.
    void AfficherInfos();
    // Asks for a file and writes the report there: its name, or empty when cancelled or
    // when it could not be written (then told).
    QString GenererFichier();

    TDateTime Filtre_DateDebut;
    TDateTime Filtre_DateFin;
    // The report last shown.
    const QByteArray &Rapport() const { return m_rapport; }

    // How the print dialog is asked, replaced by tests: true when the printer is set up
    // and confirmed.
    using ChoixImprimante = std::function<bool(QPrinter &printer, QWidget *parent)>;
    static ChoixImprimante &ChoisirImprimante();
    // How a report is handed to the mail program (subject, text, attached file), replaced
    // by tests; false when no mail program could be started.
    using EnvoiMail = std::function<bool(const QString &sujet, const QString &texte, const QString &fichier)>;
    static EnvoiMail &EnvoyerMail();

    // Controls, named as the tests reach them.
    QPushButton *BtnFiltre_Date;
    QFrame *ZoneAcompte;
    QLabel *lbDateTop;
    QLabel *lbDateBottom;
    QLabel *lbDateCenter;
    QFrame *CadreDate;
    QRadioButton *RadioDate6mois;
    QRadioButton *RadioDateAnnee;
    QRadioButton *RadioDateMois;
    QRadioButton *RadioDatePeriode;
    QComboBox *DateAnnee;
    QComboBox *DateMois;
    QComboBox *DateAnnee2;
    QDateEdit *DateDebut;
    QDateEdit *DateFin;
    QPushButton *BtnDateOk;
    TApercuPdf *ViewerPDF;
    QPushButton *BtnEditer;
    QMenu *PanneauEdition;

public slots:
    void BtnFiltre_DateClick();
    void BtnPDFClick();
    void BtnImprimerClick();
    void BtnMailClick();

protected:
    bool eventFilter(QObject *objet, QEvent *evenement) override;

private:
    ChoixPeriode choix() const;
    void selectionner(QRadioButton *bouton);

    bool Loading = false;
    QByteArray m_rapport;
};
