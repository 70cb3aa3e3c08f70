/*
 * Display turns each CR LF into LF; reading back turns each LF into CR LF.
 */
#include "common/ui/ChampMultiligne.h"

#include <QPlainTextEdit>

void AfficherMultiligne(QPlainTextEdit *champ, const QString &texte)
{
    champ->setPlainText(QString(texte).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

QString TexteMultiligne(const QPlainTextEdit *champ)
{
    return champ->toPlainText().replace(QChar('\n'), QStringLiteral("\r\n"));
}
