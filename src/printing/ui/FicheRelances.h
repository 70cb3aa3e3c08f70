#pragma once

#include "printing/Relances.h"

#include <QDialog>
#include <functional>
#include <vector>

class QDateEdit;
class QPrinter;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// "Gestion des relances": the instalments overdue at a date, by client; the user ticks
// clients and instalments, picks each client's level, and previews, saves or prints one
// letter per client.
class TFicheRelances : public QDialog
{
    Q_OBJECT

public:
    explicit TFicheRelances(QWidget *parent = nullptr);

    // Columns of the grid "TableauRelance".
    enum Colonne { ColArbre, ColSelClient, ColClient, ColPiece, ColEcheance, ColMontant, ColSelEcheance, ColNiveau, ColDerniere };

    // Reads the overdue instalments again for the date shown.
    void Charger();
    const std::vector<GroupeRelance> &Groupes() const { return m_groupes; }
    // The row of a group (its client row or single row), and of an instalment under it.
    QTreeWidgetItem *LigneGroupe(int groupe) const;
    // Sets the level choice of a group's row (0 "Relevé (N 0)" to 3 "Niveau 3").
    void ChoisirNiveau(int groupe, int choix);

    // How the print dialog is asked, replaced by tests.
    using ChoixImprimante = std::function<bool(QPrinter &printer, QWidget *parent)>;
    static ChoixImprimante &ChoisirImprimante();
    // How the first ticked letter is shown, replaced by tests.
    using Apercu = std::function<void(const QByteArray &pdf, const QString &titre)>;
    static Apercu &Visualiser();

    QDateEdit *DateRetard = nullptr;
    QTreeWidget *TableauRelance = nullptr;
    QPushButton *BtnDeplier = nullptr;
    QPushButton *BtnReplier = nullptr;
    QPushButton *BtnCocher = nullptr;
    QPushButton *BtnDecocher = nullptr;
    QPushButton *BtnMentions = nullptr;
    QPushButton *BtnVisualiser = nullptr;
    QPushButton *BtnPDF = nullptr;
    QPushButton *BtnImprimer = nullptr;
    QPushButton *BtnFermer = nullptr;

public slots:
    void BtnVisualiserClick();
    void BtnPDFClick();
    void BtnImprimerClick();

private:
    void remplir();
    void changementCoche(QTreeWidgetItem *ligne, int colonne);
    void doubleClic(QTreeWidgetItem *ligne, int colonne);
    bool selectionVide() const;
    void terminer(const ResultatRelances &r);

    std::vector<GroupeRelance> m_groupes;
    bool m_remplissage = false;
};

// Opens "Gestion des relances" modally on today's overdue instalments.
void AfficherRelances();
