#pragma once

#include <QString>

class QPlainTextEdit;

// Multi-line texts are stored with CR LF line ends; the field works with LF.
void AfficherMultiligne(QPlainTextEdit *champ, const QString &texte);
QString TexteMultiligne(const QPlainTextEdit *champ);
