#pragma once

#include <QString>
#include <functional>

class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTextEdit;
class QWidget;

// The variables menu: the groups "Entreprise", "Client" and "Facture/Devis" and the entry
// "Date du jour"; each entry carries its code and hands its variable to `choisir`.
QMenu *CreerMenuVariables(QWidget *parent, std::function<void(const QString &variable)> choisir);

// Replaces the field's selection (or inserts at the caret) with `texte`, the caret just after.
void InsererDansChamp(QPlainTextEdit *champ, const QString &texte);
void InsererDansChamp(QTextEdit *champ, const QString &texte);

// The button "Inserer champs" that opens the variables menu at itself for one field.
QPushButton *CreerBoutonVariables(QWidget *parent, QPlainTextEdit *champ);

// Lets the rich-text editor insert variables too, for texts whose variables are replaced
// when printed (the free text and mention of templates).
bool EditerTexteRicheAvecVariables(QString &rtf, const QString &police);
