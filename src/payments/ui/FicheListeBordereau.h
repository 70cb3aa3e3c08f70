#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

// The stored slips of a kind ("Liste des bordereaux de remise de chèque" for cheques);
// a direct-debit tab of the same list comes with the batches.
class TFicheListeBordereau : public QDialog
{
    Q_OBJECT

public:
    explicit TFicheListeBordereau(int typeRemise, QWidget *parent = nullptr);
    void Charger();
    // The slip chosen by a double click, -1 when none.
    qint64 Choisi = -1;

    QTreeWidget *Liste = nullptr;
    QPushButton *BtnNouvelle = nullptr;
    QPushButton *BtnMentions = nullptr;
    QPushButton *BtnGenererRUM = nullptr;

private:
    int m_type;
};

// "Mentions des remises de chèques": the texts printed above and below the cheques.
class TFicheMentionsBordereau : public QDialog
{
    Q_OBJECT

public:
    explicit TFicheMentionsBordereau(QWidget *parent = nullptr);
    bool Enregistrer();
    void parDefaut(int position);

    QPlainTextEdit *MentionHauteBordereau = nullptr;
    QPlainTextEdit *MentionBasseBordereau = nullptr;
    QPushButton *BtnValider = nullptr;

protected:
    void done(int resultat) override;
    void keyPressEvent(QKeyEvent *evenement) override;

private:
    bool m_modifie = false;
    bool m_chargement = false;
    bool m_valide = false;
};

// The cheque slips' list; the identifier of the slip opened last, or -1.
qint64 AfficherListeRemises();
