#pragma once

#include <QString>

class QDateEdit;
class QLineEdit;
class QWidget;

// Edit boxes and what is stored. A length bounds what is typed, never what is
// stored: a box limited with LimiterSaisie and filled with AfficherTexte shows a
// longer stored value whole (it may then be corrected within that length) and
// gives it back unchanged when the user does not touch it. The text is shown as
// stored, without the case or character rules the box applies to typing.

void LimiterSaisie(QLineEdit *champ, int longueur);
void AfficherTexte(QLineEdit *champ, const QString &texte);

// The warning titled "Saisie incorrecte" when a typed number cannot be read.
void SignalerNombreIncorrect(const QString &texte);

// A date box with its calendar, shown "dd/MM/yyyy".
QDateEdit *ChampDate(const QString &nom, QWidget *parent);
