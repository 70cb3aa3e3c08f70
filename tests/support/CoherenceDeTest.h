#pragma once

#include "documents/Coherence.h"
#include "storage/DataMod.h"

#include <QStringList>
#include <QTest>

// The whole-dossier check of the tests: the program's own findings on the open dossier
// (documents against their schedules, totals, remainders and states, links and
// numbering) and SQLite's check of the file. Empty when everything holds together.
inline QStringList VerifierCoherenceDossier()
{
    QStringList constats = ControlerCoherenceDossier();
    const QString integrite = DataMod().ValeurUnique(ClauseSQL("PRAGMA integrity_check")).toString();
    if (integrite != QLatin1String("ok"))
        constats << QStringLiteral("Le fichier du dossier est abîmé : ") + integrite;
    return constats;
}

// Fails the running test with every finding when the dossier does not hold together.
#define QVERIFY_DOSSIER_COHERENT()                                                                                                \
    do {                                                                                                                         \
        const QStringList constats_ = VerifierCoherenceDossier();                                                                \
        QVERIFY2(constats_.isEmpty(), qPrintable(constats_.join(QLatin1Char('\n'))));                                            \
    } while (false)
