/*
 * Drives the recurrence windows against a test dossier with today fixed at 10 June 2024. The
 * detail window sets a draft invoice's period, next date and occurrence count, refuses fewer than
 * two occurrences and writes the settings into the invoice on acceptance. The invoice is then
 * saved again, and the list window reads the series from the dossier, shows the dated occurrences
 * up to a chosen horizon and creates the checked ones.
 */
#include "DocumentsDeTest.h"
#include "Fixtures.h"

#include "common/Horloge.h"
#include "common/ui/Grille.h"
#include "documents/ui/FichePeriodicite.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTest>

using namespace DocumentsDeTest;

class TstFichesPeriodicite : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { DefinirAujourdhui(QDate(2024, 6, 10)); }
    void cleanup() { DefinirAujourdhui(QDate()); }

    // The window on a new series: the period sets the next date, a count below 2 is
    // refused, then the settings are taken; the generation window lists and creates.
    void serieDeLaFenetre()
    {
        CycleDeTest cycle;
        QVERIFY(cycle.dossier.valide());
        auto f = brouillon(TypeFactureNormale, 80);
        // Issued on 31 January 2024, so a monthly step lands on 29 February, the last day of that
        // leap-year month.
        f->Data.DateEmission = TDateTime::fromDate(QDate(2024, 1, 31));
        QVERIFY(f->Sauvegarder());
        {
            TFicheDetailPeriodicite fiche(*f, true);
            QCOMPARE(fiche.Libelle->text(), QStringLiteral("Création d'une série"));
            QVERIFY(fiche.BtnTerminer->isHidden());
            fiche.Periodicite->setCurrentIndex(2);
            // activated is emitted by hand, since setCurrentIndex does not raise it and the next
            // date would not be recomputed.
            emit fiche.Periodicite->activated(2);
            QCOMPARE(fiche.ProchaineFacture->date(), QDate(2024, 2, 29));
            fiche.NbreOccurrences->setChecked(true);
            QVERIFY(fiche.Nombre->isEnabled());
            QVERIFY(!fiche.FinPeriode->isEnabled());
            // A single occurrence is refused with a message, and the dialog's result stays
            // Rejected.
            fiche.Nombre->setValue(1);
            cycle.messages->attendre(mrOk, QStringLiteral("Le nombre d'occurrence est inférieur à 2"));
            fiche.BtnValider->click();
            QCOMPARE(fiche.result(), int(QDialog::Rejected));
            fiche.Nombre->setValue(3);
            fiche.BtnValider->click();
            QCOMPARE(fiche.result(), int(QDialog::Accepted));
        }
        QCOMPARE(f->Data.ModePeriode, 2);
        // The count of 3 typed above comes back in FinPeriodicite as −3.
        QCOMPARE(f->Data.FinPeriodicite, -3);
        QCOMPARE(f->Data.DebutPeriode.toDate(), QDate(2024, 2, 29));
        QVERIFY(f->Sauvegarder());

        TFicheListePeriodicite liste;
        // With the horizon at the end of 2024 the list holds two occurrences; row 1 is occurrence
        // 3 on 29/03/2024, keeping the 29th.
        liste.Horizon->setDate(QDate(2024, 12, 31));
        QCOMPARE(liste.Grille->modele().nombreLignes(), 2);
        QCOMPARE(liste.Grille->modele().texte(1, TFicheListePeriodicite::ColDate), QStringLiteral("29/03/2024"));
        QCOMPARE(liste.Grille->modele().texte(1, TFicheListePeriodicite::ColNumero), QStringLiteral("3"));
        QCOMPARE(liste.Grille->modele().texte(0, TFicheListePeriodicite::ColPeriodicite), QStringLiteral("Mensuelle"));
        // The first click unchecks every row and the second checks them all again, so both
        // occurrences are created.
        liste.BtnCocher->click();
        QVERIFY(liste.Grille->proxy().lignesCochees(TFicheListePeriodicite::ColSel).isEmpty());
        liste.BtnCocher->click();
        cycle.messages->attendre(mrOk, QStringLiteral("2 facture(s) ont été générées."));
        liste.BtnCreer->click();
        // Created occurrences leave the list.
        QCOMPARE(liste.Grille->modele().nombreLignes(), 0);
        QVERIFY(FactureRecurrenteExiste(f->Data.Id, 2));
        cycle.messages.verifierConsommes();
    }
};

QTEST_MAIN(TstFichesPeriodicite)
#include "tst_fichesperiodicite.moc"
