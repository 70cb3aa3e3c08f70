#pragma once

#include <QDialog>
#include <array>

class QPlainTextEdit;
class QPushButton;
class QTabWidget;

// "Mentions des relances": the texts above and below the table of each level's letter.
class TFicheMentionsRelance : public QDialog
{
    Q_OBJECT

public:
    explicit TFicheMentionsRelance(QWidget *parent = nullptr);

    // "Relevé", "Niveau 1", "Niveau 2", "Niveau 3".
    static constexpr int NombrePages = 4;

    // Shows the company record's texts, on the first page.
    void Afficher();
    bool Modifie() const { return m_modifie; }
    // Copies the eight fields into the company record and saves it; false (after telling)
    // when the save failed.
    bool Enregistrer();

    // [page][0 "Texte haut", 1 "Texte bas"]
    std::array<std::array<QPlainTextEdit *, 2>, NombrePages> Champs{};
    std::array<std::array<QPushButton *, 2>, NombrePages> BoutonsDefaut{};
    QTabWidget *Pages = nullptr;
    QPushButton *BoutonValider = nullptr;
    QPushButton *BoutonAnnuler = nullptr;

public slots:
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent *evenement) override;

private:
    void parDefaut(int page, int position);

    bool m_modifie = false;
    bool m_chargement = false;
};

// Opens the screen; true when the user validated (the company record is then saved).
bool AfficherMentionsRelance();
