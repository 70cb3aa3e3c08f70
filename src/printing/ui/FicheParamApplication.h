#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;
class QTabWidget;

// "Options": the default texts of the mails sent with documents, with their variables.
class TFicheParamApplication : public QDialog
{
    Q_OBJECT

public:
    explicit TFicheParamApplication(QWidget *parent = nullptr);

    // Shows the company record's texts.
    void Afficher();
    // Stores both texts in the company record and saves it; false (after telling) when the save failed.
    bool Enregistrer();

    QTabWidget *Pages = nullptr;
    QPlainTextEdit *TexteMailFacture = nullptr;
    QPlainTextEdit *TexteMailDevis = nullptr;
    QPushButton *InsererFacture = nullptr;
    QPushButton *InsererDevis = nullptr;
    QPushButton *DefautFacture = nullptr;
    QPushButton *DefautDevis = nullptr;
    QPushButton *BoutonValider = nullptr;
    QPushButton *BoutonAnnuler = nullptr;
};

// Opens the "Options" screen; true when the user validated.
bool AfficherParamApplication();
