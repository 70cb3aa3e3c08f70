#pragma once

#include <QWidget>

class QLineEdit;
class QPushButton;
class TGrille;

// The search box of the lists. Every text change filters at once while the
// list is short; from SeuilDiffere rows on, the button turns into a bold "GO" and
// the filter runs on its click, on Enter or when the box is left.
class TBarreRecherche : public QWidget
{
    Q_OBJECT

public:
    static constexpr int SeuilDiffere = 500;

    TBarreRecherche(TGrille &grille, QWidget *parent = nullptr);

    // After the rows were refilled: the button's mode, then the current text applied.
    void Actualiser();
    void Appliquer();
    bool Differe() const { return m_differe; }

    QLineEdit *Texte = nullptr;
    QPushButton *BoutonGO = nullptr;

private:
    TGrille &m_grille;
    bool m_differe = false;
};
