#include "app/ui/Application.h"
#include "app/ui/FicheApp.h"
#include "common/Messages.h"
#include "common/ui/MessagesQt.h"

#include <QApplication>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

class TstFicheApp : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { InitialiserApplication(*qApp); }

    void titreEtVersion()
    {
        TFicheApp normal;
        QCOMPARE(normal.windowTitle(), QStringLiteral("Quillet " QUILLET_VERSION).section(QChar('.'), 0, 1));
        TFicheApp admin(true);
        QVERIFY(admin.windowTitle().endsWith(QStringLiteral(" - ModeAdmin")));
    }

    // Qt's own buttons speak French, and each button gives its result.
    void boitesEnFrancais_data()
    {
        QTest::addColumn<int>("bouton");
        QTest::addColumn<QString>("libelle");
        QTest::addColumn<int>("resultat");
        QTest::newRow("Oui") << int(QMessageBox::Yes) << "&Oui" << int(mrOui);
        QTest::newRow("Non") << int(QMessageBox::No) << "&Non" << int(mrNon);
        QTest::newRow("Annuler") << int(QMessageBox::Cancel) << "Annuler" << int(mrAnnuler);
    }

    void boitesEnFrancais()
    {
        QFETCH(int, bouton);
        QFETCH(QString, libelle);
        QFETCH(int, resultat);
        QString vu;
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            QCOMPARE(box->windowTitle(), QStringLiteral("Titre"));
            QAbstractButton *b = box->button(QMessageBox::StandardButton(bouton));
            QVERIFY(b);
            vu = b->text();
            b->click();
        });
        QCOMPARE(Question(QStringLiteral("Titre"), QStringLiteral("Continuer ?"), false, true), resultat);
        QCOMPARE(vu, libelle);
    }

    void fermetureCompteAnnuler()
    {
        QTimer::singleShot(0, [] {
            QWidget *box = QApplication::activeModalWidget();
            QVERIFY(box);
            QTest::keyClick(box, Qt::Key_Escape);
        });
        QCOMPARE(QuestionApp(QStringLiteral("Continuer ?"), false, true), int(mrAnnuler));
    }

    void localeFrancaiseParDefaut()
    {
        // Under the C locale the program formats numbers the French way.
        if (QLocale::system().language() == QLocale::C)
            QCOMPARE(QLocale().decimalPoint(), QStringLiteral(","));
    }

    void filtres()
    {
        QCOMPARE(MessagesQt::filtreQt(QStringLiteral("Dossier Quillet|*.qzm|Tous|*.*")),
                 QStringLiteral("Dossier Quillet (*.qzm);;Tous (*.*)"));
        QCOMPARE(MessagesQt::filtreQt(QStringLiteral("Images|*.png;*.jpg")), QStringLiteral("Images (*.png *.jpg)"));
    }
};

QTEST_MAIN(TstFicheApp)
#include "tst_ficheapp.moc"
