#pragma once

#include <QDialog>
#include <array>

class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

// "Mentions obligatoires": the mentions each document type prints below its table and at
// the bottom of its page, picked from the library or written freely.
class TFicheMentionsObligatoires : public QDialog
{
    Q_OBJECT

public:
    explicit TFicheMentionsObligatoires(QWidget *parent = nullptr);

    enum Page { PageDevis = 0, PageFacture, PageAcompte, PageAvoir, NombrePages };

    // Shows the company record's mentions; the first page comes first.
    void Afficher();
    bool Modifie() const { return m_modifie; }
    // Copies the fields and boxes into the company record and saves it; false (after
    // telling) when the save failed.
    bool Enregistrer();

    // One field of a page, its pick list and its button: [page][0 upper, 1 lower].
    struct Zone
    {
        QPlainTextEdit *Champ = nullptr;
        QComboBox *Liste = nullptr;
        QPushButton *Ajouter = nullptr;
    };
    std::array<std::array<Zone, 2>, NombrePages> Zones;
    // "Mentions identiques à celles de la facture" of the "Acompte" and "Avoir" pages.
    QCheckBox *CocheAcompte = nullptr;
    QCheckBox *CocheAvoir = nullptr;
    QTabWidget *Pages = nullptr;
    QPushButton *BoutonValider = nullptr;
    QPushButton *BoutonAnnuler = nullptr;

public slots:
    void reject() override;

private:
    QCheckBox *coche(int page) const;
    void ajouter(int page, int position);
    void basculer(int page);
    void afficherIdentiques(int page);
    void marquerModifie();

    // The texts a ticked page keeps for itself while its fields show the invoice's.
    std::array<std::array<QString, 2>, NombrePages> m_propres;
    bool m_modifie = false;
    bool m_chargement = false;
};

// Opens the screen; true when the user validated.
bool AfficherMentionsObligatoires();
