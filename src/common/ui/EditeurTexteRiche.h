#pragma once

#include <QDialog>
#include <functional>

class QAction;
class QComboBox;
class QMenu;
class QToolBar;
class QPushButton;
class QTextEdit;

// The rich-text editor of descriptions: bold, italic, underline, colour, size,
// alignment and bullet lists over a QTextEdit; RTF in and out.
class TFicheEditeurTexteRiche : public QDialog
{
    Q_OBJECT

public:
    explicit TFicheEditeurTexteRiche(QWidget *parent = nullptr);

    // Loads the text; `police` is the font of what has no font of its own.
    void DefinirRTF(const QString &rtf, const QString &police);
    QString RTF() const;
    // Adds a tool button opening `menu` (which the caller's actions fill), e.g. the variables menu.
    QAction *AjouterMenu(const QString &libelle, const QString &aide, QMenu *menu);

    QTextEdit *Texte = nullptr;
    QAction *ActionGras = nullptr;
    QAction *ActionItalique = nullptr;
    QAction *ActionSouligne = nullptr;
    QAction *ActionCouleur = nullptr;
    QComboBox *Taille = nullptr;
    QAction *ActionGauche = nullptr;
    QAction *ActionCentre = nullptr;
    QAction *ActionDroite = nullptr;
    QAction *ActionJustifie = nullptr;
    QAction *ActionListe = nullptr;
    QPushButton *BoutonValider = nullptr;
    QPushButton *BoutonAnnuler = nullptr;
    QToolBar *Barre = nullptr;

private:
    void formatChange();
    void basculerListe(bool liste);
};

// Edits `rtf` in the rich-text editor; true (and `rtf` replaced) when confirmed. `preparer`
// may add to the editor before it opens.
bool EditerTexteRiche(QString &rtf, const QString &police,
                      const std::function<void(TFicheEditeurTexteRiche &)> &preparer = {});
