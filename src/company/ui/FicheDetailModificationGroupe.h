#pragma once

#include <QDialog>
#include <QStringList>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "Modification groupée": the value of a bulk change, asked with a text and a field
// label, in a list of given texts (the chosen index), a number or a text. Escape cancels.
class TFicheDetailModificationGroupe : public QDialog
{
    Q_OBJECT

public:
    explicit TFicheDetailModificationGroupe(QWidget *parent = nullptr);

    void DefinirListe(const QString &texte, const QString &libelle, const QStringList &elements, int index);
    void DefinirNombre(const QString &texte, const QString &libelle, double valeur = 0);
    void DefinirTexte(const QString &texte, const QString &libelle, const QString &valeur = QString());

    int Index() const;
    double Nombre() const { return m_nombre; }
    QString Texte() const;

    QLabel *LibelleTexte = nullptr;
    QLabel *LibelleChamp = nullptr;
    QComboBox *Liste = nullptr;
    QLineEdit *Champ = nullptr;
    QPushButton *BoutonValider = nullptr;
    QPushButton *BoutonAnnuler = nullptr;

private:
    void valider();

    bool m_estNombre = false;
    double m_nombre = 0;
};

// "Modification groupée" with two lists of the same entries: the one to replace and
// its replacement.
class TFicheDetailModificationMasse : public QDialog
{
    Q_OBJECT

public:
    explicit TFicheDetailModificationMasse(const QString &texte, const QString &libelleAncien, const QString &libelleNouveau,
                                           const QStringList &elements, int index, QWidget *parent = nullptr);

    QComboBox *Ancien = nullptr;
    QComboBox *Nouveau = nullptr;
    QPushButton *BoutonValider = nullptr;
    QPushButton *BoutonAnnuler = nullptr;
};

// The windows as modal dialogs: the chosen index (a list), the number or the text; nothing
// when cancelled or when no entry is chosen.
std::optional<int> DemanderChoixGroupe(const QString &texte, const QString &libelle, const QStringList &elements, int index);
std::optional<double> DemanderNombreGroupe(const QString &texte, const QString &libelle);
std::optional<std::pair<int, int>> DemanderChoixMasse(const QString &texte, const QStringList &elements, int index);
// The values the bulk commands ask: a rate of the list, preset to the default one (its
// identifier); the price evolution in percent; the margin ("taux de marge", or "coeficient"
// under TypeMarge 1), its field labelled `libelle`.
std::optional<qint64> DemanderTVAGroupe();
std::optional<double> DemanderEvolutionGroupe();
std::optional<double> DemanderMargeGroupe(const QString &libelle);
