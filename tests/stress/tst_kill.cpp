// Operations of quillet-cli killed (SIGKILL) at random moments: after each kill the dossier
// must pass "check" (SQLite's complete check and the program's own rules), reopen as the
// desktop program opens it, and every operation must have happened entirely or not at all.
// The seed and the tally are printed. QUILLET_STRESS_KILLS (default 20) sets the number of
// rounds, QUILLET_STRESS_SEED the seed; tests/stress/kill-loop runs long series.
#include "CliDeTest.h"
#include "Fixtures.h"

#include "storage/DataMod.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QMap>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

namespace {

// One round's command for the CLI, described by four fields.
struct Operation
{
    // Label used both as the tally key and to pick which checks follow the run. An empty label
    // means choisir found nothing to act on, and the round is skipped.
    QString nom;
    QStringList arguments;
    // Bytes written to the process's standard input. Only "ajout" fills it, because its arguments
    // end with "-".
    QByteArray entree;
    QString fichier; // the dossier it works on
};

// Falls back to the default when the variable is unset or not an integer, so "abc" gives the
// default. "0" is a valid integer and gives zero rounds.
int entierEnv(const char *nom, int defaut)
{
    bool ok = false;
    const int v = qEnvironmentVariable(nom).toInt(&ok);
    return ok ? v : defaut;
}

} // namespace

class TstKill : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Without a seed variable the time is reduced modulo 1000000, so the printed seed stays
        // below a million. A negative value from the variable wraps when cast to quint32.
        m_graine = static_cast<quint32>(entierEnv("QUILLET_STRESS_SEED", static_cast<int>(QDateTime::currentMSecsSinceEpoch() % 1000000)));
        m_tours = entierEnv("QUILLET_STRESS_KILLS", 20);
        qInfo("graine : %u (QUILLET_STRESS_SEED=%u pour rejouer), %d tours", m_graine, m_graine, m_tours);
        // Every random choice and delay comes from this one generator. The same seed replays the
        // same choices only while the CLI lists return the same documents.
        m_hasard.seed(m_graine);
        m_dossier = m_dir.filePath(QStringLiteral("Stress.qzm"));
        // The shared dossier is generated with 8 clients, 8 articles and 40 documents, seeded with
        // the same value so it is reproducible.
        const ResultatCli r = LancerCli({QStringLiteral("demo"), m_dossier, QStringLiteral("--clients"), QStringLiteral("8"),
                                         QStringLiteral("--articles"), QStringLiteral("8"), QStringLiteral("--documents"),
                                         QStringLiteral("40"), QStringLiteral("--seed"), QString::number(m_graine)});
        QVERIFY2(r.code == 0, qPrintable(r.erreurs));
        // The dossier is verified once before any kill, so a later failure can be blamed on a
        // round rather than on the starting state.
        QCOMPARE(LancerCli({QStringLiteral("open-check"), m_dossier}).code, 0);
    }

    void tuerAuHasard()
    {
        QMap<QString, QPair<int, int>> bilan; // operation: (killed, finished)
        for (int tour = 1; tour <= m_tours; ++tour) {
            const Operation op = choisir(tour);
            if (op.nom.isEmpty())
                continue;
            // Counted before the process starts, so the comparison afterwards covers only what
            // this run did.
            const int avant = nombreDocuments(op.fichier);
            QProcess p;
            p.start(QStringLiteral(QUILLET_CLI), op.arguments);
            // Closing the write channel gives the CLI end-of-file, so "-" stops reading after the
            // JSON body.
            p.write(op.entree);
            p.closeWriteChannel();
            // An operation here takes a few hundred milliseconds: the kill falls anywhere in that span.
            const int delai = static_cast<int>(m_hasard.bounded(op.nom == QLatin1String("demo") ? 2500 : 500));
            // Returns false on timeout. Waiting without limit after the kill ensures the process
            // is gone before any check opens the file.
            const bool fini = p.waitForFinished(delai);
            if (!fini) {
                p.kill();
                p.waitForFinished(-1);
            }
            // operator[] creates a (0, 0) pair on first use. A finished run counts as finished
            // whatever its exit code.
            auto &compte = bilan[op.nom];
            (fini ? compte.second : compte.first) += 1;
            const QString contexte = QStringLiteral("tour %1, %2 %3 après %4 ms (graine %5)")
                                         .arg(tour)
                                         .arg(op.nom, fini ? QStringLiteral("terminé") : QStringLiteral("tué"))
                                         .arg(delai)
                                         .arg(m_graine);
            verifierEntier(op, avant, contexte);
            // A failed QVERIFY only leaves verifierEntier, so the loop must check for failure
            // itself to stop at the first broken round.
            if (QTest::currentTestFailed())
                return;
        }
        QString texte = QStringLiteral("bilan (tuées / terminées) :");
        int tuees = 0;
        // QMap iterates in key order, so the tally is printed sorted by operation label.
        for (auto it = bilan.cbegin(); it != bilan.cend(); ++it) {
            texte += QStringLiteral(" %1 %2/%3").arg(it.key()).arg(it.value().first).arg(it.value().second);
            tuees += it.value().first;
        }
        qInfo("%s ; %d tuées en tout", qPrintable(texte), tuees);
    }

private:
    // The dossier whole after the kill: SQLite's check and the program's rules, an open as
    // the desktop program does it, and the operation entirely done or not at all.
    void verifierEntier(const Operation &op, int avant, const QString &contexte)
    {
        // A demo killed before its file appeared leaves nothing to check.
        if (op.nom == QLatin1String("demo") && !QFile::exists(op.fichier))
            return;
        ResultatCli r = LancerCli({QStringLiteral("check"), op.fichier});
        QVERIFY2(r.code == 0, qPrintable(contexte + QStringLiteral(" : check\n") + r.sortie + r.erreurs));
        if (op.nom == QLatin1String("demo"))
            return; // a generation cut short is a dossier being made, never opened as such
        r = LancerCli({QStringLiteral("--no"), QStringLiteral("open-check"), op.fichier});
        QVERIFY2(r.code == 0, qPrintable(contexte + QStringLiteral(" : open-check\n") + r.erreurs));
        // The open-check may complete an interrupted upgrade, so the dossier is checked again
        // afterwards. The document count is not compared for upgrades.
        if (op.nom == QLatin1String("mise à jour")) {
            r = LancerCli({QStringLiteral("check"), op.fichier});
            QVERIFY2(r.code == 0, qPrintable(contexte + QStringLiteral(" : check après reprise\n") + r.sortie + r.erreurs));
            return;
        }
        const int apres = nombreDocuments(op.fichier);
        // Answered yes, a credit note on an invoice with settled deposits credits them too, in the
        // same unit of work: one document or more appear together.
        const bool avoir = op.nom == QLatin1String("avoir");
        // Only "ajout" and "avoir" may add documents. With 40 before: an add accepts 40 or 41, a
        // credit note accepts 40 or more, and validation and settlement changes must stay at 40.
        // Acceptation passes whatever the count, since paying a deposit may create documents.
        const int attendu = op.nom == QLatin1String("ajout") || avoir ? 1 : 0;
        QVERIFY2(apres == avant || (attendu == 1 && apres == avant + 1) || (avoir && apres > avant)
                     || op.nom == QLatin1String("acceptation"),
                 qPrintable(contexte + QStringLiteral(" : %1 documents avant, %2 après").arg(avant).arg(apres)));
    }

    int nombreDocuments(const QString &fichier)
    {
        // A missing "documents" key or unreadable output yields an empty array, so the count is 0.
        const ResultatCli r = LancerCli({QStringLiteral("--json"), QStringLiteral("document"), QStringLiteral("list"), fichier});
        return static_cast<int>(r.json().value(QStringLiteral("documents")).toArray().size());
    }

    QJsonArray documents(int type, int etat)
    {
        // Always queries the shared dossier, filtered by numeric type and state.
        return LancerCli({QStringLiteral("--json"), QStringLiteral("document"), QStringLiteral("list"), m_dossier, QStringLiteral("--type"),
                          QString::number(type), QStringLiteral("--etat"), QString::number(etat)})
            .json()
            .value(QStringLiteral("documents"))
            .toArray();
    }

    // An empty list gives an empty string, which choisir turns into an operation the round skips
    // or leaves without an id. A missing key yields "0".
    QString auHasard(const QJsonArray &liste, const char *cle)
    {
        if (liste.isEmpty())
            return {};
        // Drawing an index consumes a random number, so later choices depend on the sizes of
        // earlier lists.
        return QString::number(liste[static_cast<int>(m_hasard.bounded(static_cast<quint32>(liste.size())))].toObject().value(QLatin1String(cle)).toInteger());
    }

    Operation choisir(int tour)
    {
        const QString d = m_dossier;
        // An empty id gives empty arguments. "--yes" answers the CLI's questions so a run never
        // waits on input.
        const auto document = [&](const char *action, const QString &id) -> QStringList {
            if (id.isEmpty())
                return {};
            return {QStringLiteral("--yes"), QStringLiteral("document"), QString::fromLatin1(action), d, QStringLiteral("--id"), id};
        };
        // Values 0 and 1 add a document (2 in 8). Values 2 to 4 each get 1 in 8. Values 5 and 6
        // act on an echeance (2 in 8). Value 7 is split evenly between a demo and an upgrade (1 in
        // 16 each).
        switch (m_hasard.bounded(8)) {
        case 0:
        case 1:
            return {QStringLiteral("ajout"),
                    {QStringLiteral("document"), QStringLiteral("add"), d, QStringLiteral("--json"), QStringLiteral("-")},
                    R"({"TypeFacture": 2, "CodeClient": "C00001", "Lignes": [{"Libelle": "Pose", "Quantite": 3, "PrixUnitaire": 41.5},
                        {"Libelle": "Fourniture", "Quantite": 2, "PrixUnitaire": 19.99, "Remise": 5}]})",
                    d};
        case 2: return {QStringLiteral("validation"), document("validate", auHasard(documents(2, 1), "Id")), {}, d};
        case 3: return {QStringLiteral("avoir"), document("credit-note", auHasard(documents(2, 2), "Id")), {}, d};
        case 4: {
            QStringList a = document("accept", auHasard(documents(1, 1), "Id"));
            // The flag is appended only when a quote was found, so an empty list stays empty.
            if (!a.isEmpty())
                a << QStringLiteral("--regler-acompte");
            return {QStringLiteral("acceptation"), a, {}, d};
        }
        case 5:
        case 6: {
            // A coin flip picks between settling and unsettling, and the list's type filter
            // follows the same choice.
            const bool regler = m_hasard.bounded(2) == 0;
            const QJsonArray echeances = LancerCli({QStringLiteral("--json"), QStringLiteral("echeance"), QStringLiteral("list"), d,
                                                    QStringLiteral("--type"), regler ? QStringLiteral("-4") : QStringLiteral("36")})
                                             .json()
                                             .value(QStringLiteral("echeances"))
                                             .toArray();
            const QString id = auHasard(echeances, "Id");
            if (id.isEmpty())
                return {};
            return {regler ? QStringLiteral("règlement") : QStringLiteral("déréglement"),
                    {QStringLiteral("--yes"), QStringLiteral("echeance"), regler ? QStringLiteral("regler") : QStringLiteral("deregler"), d, id},
                    {},
                    d};
        }
        default: {
            if (m_hasard.bounded(2) == 0) {
                // Each demo writes a new file named after the round and uses the round as its
                // seed. The shared dossier is never overwritten.
                const QString f = m_dir.filePath(QStringLiteral("Demo%1.qzm").arg(tour));
                return {QStringLiteral("demo"),
                        {QStringLiteral("demo"), f, QStringLiteral("--documents"), QStringLiteral("60"), QStringLiteral("--seed"),
                         QString::number(tour)},
                        {},
                        f};
            }
            // A dossier as the creation script leaves it, upgraded to the current version.
            const QString f = m_dir.filePath(QStringLiteral("Ancien%1.qzm").arg(tour));
            {
                // The object lives only for the creation, inside this block.
                MessagesDeTest m;
                // If creation fails, no operation is returned and the round is skipped.
                if (!DataMod().CreerBaseDossier(f))
                    return {};
                DataMod().Deconnecter();
            }
            // The upgrade runs as the CLI on the freshly created file, so it is the only thing
            // killed.
            return {QStringLiteral("mise à jour"), {QStringLiteral("upgrade"), f}, {}, f};
        }
        }
    }

    // Holds the shared dossier and every per-round file; it is deleted with the test object.
    QTemporaryDir m_dir;
    QString m_dossier;
    quint32 m_graine = 0;
    // Replaced in initTestCase by the variable or its default.
    int m_tours = 20;
    QRandomGenerator m_hasard;
};

// Runs the slots under a console application, with no GUI.
QTEST_GUILESS_MAIN(TstKill)
#include "tst_kill.moc"
