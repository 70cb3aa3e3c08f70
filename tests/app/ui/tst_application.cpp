#include "Fixtures.h"

#include "app/ui/Application.h"
#include "common/Journal.h"
#include "storage/DataMod.h"

#include <QFile>
#include <QWidget>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

class TstApplication : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // A statement the dossier refuses deep in a window ends that action only: told in a
    // box, written to the log, and the program goes on.
    void erreurSQLDansUneFenetre()
    {
        DossierDeTest dossier;
        QVERIFY(dossier.valide());
        MessagesDeTest m;
        // Work of a window, done twice; each time its statement is refused. (Delivered as
        // queued calls: an error unwinding through Qt's own input handling leaves a few
        // bytes of Qt behind, which the leak checker of the sanitizer build would report.)
        QWidget fenetre;
        fenetre.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fenetre));
        int essais = 0;
        const auto lire = [&] {
            ++essais;
            DataMod().OuvrirRequete(ClauseSQL("select * from TABLE_ABSENTE"));
        };
        const QString attendu = QStringLiteral("Le dossier a refusé une opération : elle a été interrompue");
        m->attendre(mrOk, attendu);
        m->attendre(mrOk, attendu);
        QMetaObject::invokeMethod(&fenetre, lire, Qt::QueuedConnection);
        QMetaObject::invokeMethod(&fenetre, lire, Qt::QueuedConnection);
        QTRY_COMPARE(m->affichees().size(), 2);
        m.verifierConsommes();
        QCOMPARE(essais, 2);
        QCOMPARE(m->affichees().first().icone, IconeMessage::Erreur);
        QVERIFY(m->affichees().first().texte.contains(QStringLiteral("no such table")));
        QFile journal(CheminJournal());
        QCOMPARE(journal.fileName(), dossier.dossier() + QStringLiteral("/Debug.txt"));
        QVERIFY(journal.open(QIODevice::ReadOnly));
        const QByteArray texte = journal.readAll();
        QCOMPARE(texte.count("#####Erreur SQL#####"), 2);
        QVERIFY(texte.contains("no such table: TABLE_ABSENTE"));
        // Events still flow, and the dossier still answers.
        bool suite = false;
        QTimer::singleShot(0, [&] { suite = true; });
        QTRY_VERIFY(suite);
        QCOMPARE(DataMod().LireVersionBase(), 88);
    }

    // Any other error raised in a window is handled the same way.
    void autreErreurDansUneFenetre()
    {
        MessagesDeTest m;
        m->attendre(mrOk, QStringLiteral("Une erreur a interrompu l'opération en cours"));
        QTimer::singleShot(0, [] { throw std::runtime_error("valeur hors limites"); });
        QTRY_COMPARE(m->affichees().size(), 1);
        m.verifierConsommes();
        QVERIFY(m->affichees().first().texte.contains(QStringLiteral("valeur hors limites")));
    }
};

int main(int argc, char *argv[])
{
    ApplicationQuillet app(argc, argv);
    TstApplication test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_application.moc"
