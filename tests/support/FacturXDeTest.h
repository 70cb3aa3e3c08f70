#pragma once

#include "CliDeTest.h"

#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

// The official EN 16931 checker (validate-cii) over several files at once, as the
// electronic-invoice tests give it their whole table: starting Java is most of its time.
// Header-only: the shared folder's path is given to each test program.

// The verdict line and messages of each file, by file name (the checker's report names a
// file by its first word: give it names without spaces). With `pdf`, Factur-X PDFs.
inline QMap<QString, QString> ValiderCII(const QStringList &fichiers, bool pdf = false)
{
    QStringList arguments{QStringLiteral(QUILLET_SHARED_DIR "/schemas/en16931/validate-cii")};
    if (pdf)
        arguments << QStringLiteral("--pdf");
    // Each PDF is taken apart by several tools: a long table takes minutes on a busy machine.
    const ResultatCli r = Lancer(QStringLiteral("bash"), arguments + fichiers, {}, {}, 840000);
    QMap<QString, QString> verdicts;
    QString courant;
    static const QRegularExpression verdict(QStringLiteral("^(OK|FAIL)\\s+(\\S+)"));
    for (const QString &ligne : r.sortie.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = verdict.match(ligne);
        if (m.hasMatch())
            courant = QFileInfo(m.captured(2)).fileName();
        if (!courant.isEmpty())
            verdicts[courant] += ligne + QLatin1Char('\n');
    }
    if (verdicts.isEmpty())
        qWarning("validate-cii: %s%s", qPrintable(r.sortie), qPrintable(r.erreurs));
    return verdicts;
}
