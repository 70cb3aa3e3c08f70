/*
 * Tests company-level rules: stepping reference numbers forward and back, accounting periods, the
 * content of a newly created dossier, saving company fields with the per-kind number counters,
 * quote delays, database upgrades, and the decoding of print-model lists. This class has no init
 * fixture. Tests that need a dossier build a DossierCompletDeTest or a raw base themselves, while
 * the numbering, period and list checks run without one. Several tests close the connection with
 * Deconnecter before reading the file through Sqlite3. The expected outputs show that it joins
 * columns with | and puts each statement's result on its own line.
 */
#include "Fixtures.h"

#include "common/Horloge.h"
#include "company/CreationDossier.h"
#include "company/Entreprise.h"
#include "company/Exercices.h"
#include "company/Numerotation.h"
#include "company/TextesParDefaut.h"
#include "printing/Modele.h"

#include <QTest>

class TstEntreprise : public QObject
{
    Q_OBJECT

private slots:
    void numeroSuivant_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QString>("suivant");
        QTest::addColumn<QString>("precedent");
        QTest::addColumn<bool>("erreur");
        // The trailing run of digits is stepped with carry and keeps its width: D00009 becomes
        // D00010, and going back gives D00008.
        QTest::newRow("D00009") << "D00009" << "D00010" << "D00008" << false;
        QTest::newRow("2014-12") << "2014-12" << "2014-13" << "2014-11" << false;
        QTest::newRow("sans chiffre") << "ABC" << "ABC" << "ABC" << false;
        // Letters after the digits are left in place, and the digit run before them is stepped.
        QTest::newRow("lettre finale") << "F0009A" << "F0010A" << "F0008A" << false;
        // When every character is a digit, a carry out of the front wraps to zeros without any
        // message.
        QTest::newRow("tout à 9") << "999" << "000" << "998" << false;
        // Here the carry would have to enter the letter F. The digits wrap to F00 and the
        // numbering error is shown.
        QTest::newRow("retenue dans une lettre") << "F99" << "F00" << "F98" << true;
        QTest::newRow("F100") << "F100" << "F101" << "F099" << false;
        // Going back from F000 borrows around to F999 without any message.
        QTest::newRow("F000") << "F000" << "F001" << "F999" << false;
        // Text with no digit, or empty text, comes back unchanged in both directions.
        QTest::newRow("vide") << "" << "" << "" << false;
    }

    void numeroSuivant()
    {
        QFETCH(QString, texte);
        QFETCH(QString, suivant);
        QFETCH(QString, precedent);
        QFETCH(bool, erreur);
        MessagesDeTest m;
        if (erreur)
            m->attendre(mrOk, QStringLiteral("n'as pas réussi à créer un nouveau numéro"));
        QCOMPARE(NumeroSuivant(texte), suivant);
        QCOMPARE(NumeroPrecedent(texte), precedent);
        // The error dialog is titled with the application name followed by the numbering suffix.
        if (erreur)
            QCOMPARE(m->affichees().first().titre, TitreApplication() + QStringLiteral(" [Numérotation automatique]"));
        m.verifierConsommes();
    }

    void exercices_data()
    {
        QTest::addColumn<QDate>("debut");
        QTest::addColumn<int>("duree");
        QTest::addColumn<QDate>("aujourdhui");
        QTest::addColumn<int>("nb");
        QTest::addColumn<QDate>("debutCourant");
        QTest::addColumn<QDate>("finCourant");
        QTest::addColumn<QStringList>("liste");
        // The first period runs 13 months, from 2014-01-31 to 2015-02-27. On 2016-06-01 the
        // current period is 2016-02-28 to 2017-02-27. Four periods count, and the list runs newest
        // first, starting one period ahead of today.
        QTest::newRow("13 mois depuis le 31 janvier") << QDate(2014, 1, 31) << 13 << QDate(2016, 6, 1) << 4
            << QDate(2016, 2, 28) << QDate(2017, 2, 27) << QStringList{"2017-2018", "2016-2017", "2015-2016", "2014-2015"};
        QTest::newRow("dans le premier exercice") << QDate(2026, 1, 1) << 12 << QDate(2026, 12, 14) << 2
            << QDate(2026, 1, 1) << QDate(2026, 12, 31) << QStringList{"2027", "2026"};
        // Today falls before the first period, so that first period is treated as the current one,
        // and the list still runs one period ahead.
        QTest::newRow("avant le premier exercice") << QDate(2027, 1, 1) << 12 << QDate(2026, 12, 14) << 2
            << QDate(2027, 1, 1) << QDate(2027, 12, 31) << QStringList{"2028", "2027"};
        // A first period of 23 months ends on 2022-05-31. Yearly periods from 1 June follow, so on
        // 2026-12-14 the current one starts 2026-06-01.
        QTest::newRow("23 mois") << QDate(2020, 7, 1) << 23 << QDate(2026, 12, 14) << 7
            << QDate(2026, 6, 1) << QDate(2027, 5, 31)
            << QStringList{"2027-2028", "2026-2027", "2025-2026", "2024-2025", "2023-2024", "2022-2023"};
    }

    void exercices()
    {
        QFETCH(QDate, debut);
        QFETCH(int, duree);
        QFETCH(QDate, aujourdhui);
        QFETCH(int, nb);
        QFETCH(QDate, debutCourant);
        QFETCH(QDate, finCourant);
        QFETCH(QStringList, liste);
        const Exercices e(TDateTime::fromDate(debut), duree, aujourdhui);
        QCOMPARE(e.NbExerice(), nb);
        // Index 1 is the current period. ExerciceDebut(nb) lies beyond the oldest period and gives
        // a zero day count.
        QCOMPARE(e.ExerciceDebut(1).toDate(), debutCourant);
        QCOMPARE(e.ExerciceFin(1).toDate(), finCourant);
        // -1 asks for the period around today. When today precedes the first period, the start of
        // that first period is returned instead.
        QCOMPARE(e.ExerciceDebut(-1).toDate(), qMax(debut, debutCourant));
        QCOMPARE(e.ExerciceDebut(nb).days(), 0.0);
        QCOMPARE(e.ListeExercice(), liste);
        // ExerciceIndex matches only the exact bounds of a period: one extra day at the end yields
        // -1.
        QCOMPARE(e.ExerciceIndex(TDateTime::fromDate(debutCourant), TDateTime::fromDate(finCourant)), 1);
        QCOMPARE(e.ExerciceIndex(TDateTime::fromDate(debutCourant), TDateTime::fromDate(finCourant.addDays(1))), -1);
        // The last day of the current period still counts as in progress, and the day after does
        // not.
        QVERIFY(e.VerifierExerciceEnCours(TDateTime::fromDate(finCourant)));
        QVERIFY(!e.VerifierExerciceEnCours(TDateTime::fromDate(finCourant.addDays(1))));
    }

    void premierExerciceDecoupe()
    {
        const Exercices e(TDateTime::fromDate(QDate(2014, 1, 31)), 13, QDate(2020, 1, 1));
        // After the 13-month first period, each following period begins on 28 February.
        QCOMPARE(e.debutAnnee(2), QDate(2015, 2, 28));
        QCOMPARE(e.debutAnnee(3), QDate(2016, 2, 28)); // the cut day stays cut, leap year or not
        // Any date up to 2015-02-27, even one before the dossier start such as 2000-01-01, falls
        // in the first period, 2014-01-31 to 2015-02-27.
        QCOMPARE(e.ExerciceDebut(-1, TDateTime::fromDate(QDate(2015, 2, 27))).toDate(), QDate(2014, 1, 31));
        QCOMPARE(e.ExerciceFin(-1, TDateTime::fromDate(QDate(2015, 2, 27))).toDate(), QDate(2015, 2, 27));
        QCOMPARE(e.ExerciceDebut(-1, TDateTime::fromDate(QDate(2000, 1, 1))).toDate(), QDate(2014, 1, 31));
    }

    // A new dossier holds the company exactly as a creation leaves it.
    void nouveauDossier()
    {
        // Fixing today at 2026-12-14 makes the new company's first period start on 1 January 2026.
        DefinirAujourdhui(QDate(2026, 12, 14));
        MessagesDeTest m;
        DossierCompletDeTest d(QStringLiteral("Boulangerie d'Antan"));
        QVERIFY(d.valide());
        // ChargerEntreprise reads back what the creation stored, not the company held in memory.
        auto e = ChargerEntreprise();
        const auto &c = e->Data;
        QCOMPARE(c.Id, qint64(1));
        QCOMPARE(c.RaisonSociale, QStringLiteral("Boulangerie d'Antan"));
        // The default footer gets the fixed compensation mention appended after a CR LF.
        QCOMPARE(c.MentionBasseFacture, MentionBasseFactureDefaut() + QStringLiteral("\r\n") + MentionIndemniteForfaitaire());
        QCOMPARE(c.MentionHauteDevis, QStringLiteral("Devis gratuit"));
        QCOMPARE(c.MentionHauteBordereau, TexteBordereauDefaut(0));
        QCOMPARE(c.MentionBasseRelance0, TexteRelanceDefaut(7));
        QCOMPARE(c.MentionHauteRelance3, TexteRelanceDefaut(4));
        QCOMPARE(c.LibelleCapital, QStringLiteral("social"));
        QCOMPARE(c.LibelleJournalVente, QStringLiteral("VE"));
        QCOMPARE(c.PeriodeExerciceDebut.toDate(), QDate(2026, 1, 1));
        QCOMPARE(c.DernierNumFacture, QStringLiteral("F00000"));
        QCOMPARE(c.TexteMailDevis, TexteMailDefaut(1));
        QCOMPARE(c.RepertoireFactures, QStringLiteral("[MesDocuments]\\Quillet\\Boulangerie d'Antan\\"));
        QVERIFY(c.AssujettiTVA);
        auto modeles = RecupererModeles(-1);
        QCOMPARE(modeles.size(), size_t(1));
        QCOMPARE(modeles[0]->Data.Libelle, QStringLiteral("Modèle par défaut"));
        // The default model starts with these hidden column numbers, in this order.
        QCOMPARE(modeles[0]->Data.ColonnesNonAffichees, QList<int>({14, 15, 17, 28, 13, 27, 30, 29}));
        QVERIFY(RecupererModeleParDefaut(1) && RecupererModeleRelance());
        DataMod().Deconnecter(); // the shell cannot read a dossier held by this program
        // The expected output is base version 88, a single ENTREPRISE row, then the chosen
        // ENTREPRISE2 columns. The filter start date is stored as 1899-12-30.
        QCOMPARE(Sqlite3(d.chemin(), QStringLiteral("select VERSION_BASE from VERSION_DB; select count(*) from ENTREPRISE; "
                                                     "select Id, Devise, LongeurMaxPosteComptableClient, PosteComptableEcoTaxe, "
                                                     "LibellePosteComptableEcoTaxe, FiltreFacture_TypeFacture, FiltreDevis_DateDebut from ENTREPRISE2;")),
                 QStringLiteral("88\n1\n1|€|8|707001|Eco-participation|30|1899-12-30"));
        // Stored forms of the columns that carry them.
        QCOMPARE(Sqlite3(d.chemin(), QStringLiteral("select typeof(MontantCapital), AssujetiTVA, PeriodeExerciceDebut, "
                                                     "typeof(DureeExercice) from ENTREPRISE;")),
                 QStringLiteral("real|true|2026-01-01|integer"));

        // An invalid date undoes the fixed day set at the start, so that later tests are not held
        // at 14 December 2026.
        DefinirAujourdhui(QDate());
    }

    // A creation right after another dossier was open still writes every default entry.
    void creationApresUnAutreDossier()
    {
        MessagesDeTest m;
        {
            // The first dossier lives only inside this block, so it is closed before the second
            // one is created.
            DossierCompletDeTest premier(QStringLiteral("Premier"));
            QVERIFY(premier.valide());
        }
        QTemporaryDir dir;
        const QString chemin = dir.filePath(QStringLiteral("Second.qzm"));
        QVERIFY(CreerDossier(chemin, std::make_unique<TEntreprise>()));
        // The connection left by CreerDossier is closed before the shell reads the file.
        DataMod().Deconnecter();
        // The expected default rows are 5 VAT rates, 5 payment modes and 4 accounting accounts.
        QCOMPARE(Sqlite3(chemin, QStringLiteral("select count(*) from TVA; select count(*) from MODE_REGLEMENT; "
                                                 "select count(*) from POSTE_COMPTABLE;")),
                 QStringLiteral("5\n5\n4"));
    }

    void sauvegardeEtNumerotation()
    {
        MessagesDeTest m;
        DossierCompletDeTest d;
        QVERIFY(d.valide());
        TEntreprise &e = Entreprise();
        e.Data.MontantCapital = Currency::fromDouble(7500.5);
        e.Data.Devise = QStringLiteral("CHF");
        e.Data.MotDePasse = QStringLiteral("s'il-vous-plaît");
        e.Data.MentionHauteFacture = QStringLiteral("Ligne 1\r\nLigne « 2 »");
        QVERIFY(e.Sauvegarder());
        // The proposal is the stored F00000 stepped forward once.
        QCOMPARE(ProchainNumero(2), QStringLiteral("F00001"));
        MemoriserNumero(2, QStringLiteral("F00005"), false); // not the one proposed
        // With false, F00005 was not stored: kind 4 still reads F00000.
        QCOMPARE(DernierNumero(4), QStringLiteral("F00000"));
        // F00001 is the number proposed, so it is stored, and the reread below finds it in
        // DernierNumFacture.
        MemoriserNumero(4, QStringLiteral("F00001"), false);
        // With true, BR00100 is stored even though it was not the number proposed.
        MemoriserNumero(32, QStringLiteral("BR00100"), true);
        // The counter of kind 8 steps back and is reread as AV99999, the same wrap seen with F000
        // going back to F999.
        DecrementerNumero(8);
        // The proposed client code is stored, so the reread finds C00001.
        MemoriserCodeClient(ProchainCodeClient(), false);
        QCOMPARE(ProchainCodeArticle(), QStringLiteral("A00001"));

        auto relu = ChargerEntreprise();
        QCOMPARE(relu->Data.MontantCapital, Currency::fromDouble(7500.5));
        QCOMPARE(relu->Data.Devise, QStringLiteral("CHF"));
        QCOMPARE(relu->Data.MotDePasse, e.Data.MotDePasse);
        QCOMPARE(relu->Data.MentionHauteFacture, e.Data.MentionHauteFacture);
        QCOMPARE(relu->Data.DernierNumFacture, QStringLiteral("F00001"));
        QCOMPARE(relu->Data.DernierNumAcompte, QStringLiteral("BR00100"));
        QCOMPARE(relu->Data.DernierNumAvoir, QStringLiteral("AV99999"));
        QCOMPARE(relu->Data.DernierNumClient, QStringLiteral("C00001"));
        // A kind with no counter gives an empty string.
        QCOMPARE(DernierNumero(64), QString());
    }

    void delaiDevis_data()
    {
        QTest::addColumn<int>("choix");
        QTest::addColumn<int>("jours");
        // Choice i maps to jours[i] days, so DelaiDevis holds an index and not a number of days.
        const int jours[] = {7, 14, 30, 60, 90, 180, 365};
        for (int i = 0; i < 7; ++i)
            QTest::addRow("%d", i) << i << jours[i];
    }

    void delaiDevis()
    {
        QFETCH(int, choix);
        QFETCH(int, jours);
        TEntreprise e;
        e.Data.DelaiDevis = choix;
        QCOMPARE(e.RecupererDelaiDevis(), jours);
    }

    // Upgrading an old dossier corrects its company and moves its bank into the bank list.
    void etapesDeDonnees()
    {
        MessagesDeTest m;
        QTemporaryDir dir;
        const QString chemin = dir.filePath(QStringLiteral("Ancien.qzm"));
        TDataMod &dm = DataMod();
        // CreerBaseDossier leaves a base at version 33, below the 88 of a new dossier, so
        // MiseAJourBase has steps to run.
        QVERIFY(dm.CreerBaseDossier(chemin));
        // This company row has a bank name and a RIB on it and an empty footer. The upgrade must
        // move the bank and fill the footer.
        dm.ExecuterDirect("insert into ENTREPRISE (RaisonSociale, RIB, NomBanque, MentionBasseFacture) "
                          "values ('Ancienne', '30003-01234-00012345678-54', 'Banque du Port', '');");
        dm.ExecuterDirect("insert into MODELE (Libelle, ColonnesNonAffichees, Couleurs) values ('Vieux', '24', '1|2|3|4|5|6|7|8|9');");
        QCOMPARE(dm.LireVersionBase(), 33);
        QVERIFY(dm.MiseAJourBase(false));
        const auto modeles = RecupererModeles(-1);
        const auto &modele = modeles.at(0);
        // The upgrade appends 29, 30 and 31 to the hidden columns and sets the second address
        // block to 3.
        QCOMPARE(modele->Data.ColonnesNonAffichees, QList<int>({24, 29, 30, 31}));
        QCOMPARE(modele->Data.BlocAdresse2, 3);
        QCOMPARE(modele->Data.Couleurs.size(), 10);
        QCOMPARE(modele->Data.Couleurs[9], 9u); // nine colours read: the tenth copies the ninth
        dm.Deconnecter();
        // The bank becomes a BANQUE row with an empty IBAN, marked as default. The empty footer is
        // filled with the compensation mention, and the capital label becomes social. Quotes in
        // the mention are doubled so that it can sit inside an SQL literal.
        QCOMPARE(Sqlite3(chemin, QStringLiteral("select Code, RIB, IBAN, Defaut from BANQUE; select LibelleCapital, "
                                                 "MentionBasseFacture = '%1' from ENTREPRISE;")
                                     .arg(MentionIndemniteForfaitaire().replace(QChar('\''), QStringLiteral("''")))),
                 QStringLiteral("Banque du Port|30003-01234-00012345678-54||true\nsocial|1"));
    }

    void listesDuModele_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QList<qint64>>("valeurs");
        // DecoderListe splits on |. With -1 as its second argument, a field it cannot read comes
        // back as -1.
        QTest::newRow("simple") << "14|15|17" << QList<qint64>{14, 15, 17};
        QTest::newRow("illisible") << "1|x|3" << QList<qint64>{1, -1, 3};
        // A quoted field keeps the | inside it, so "2|3" is one unreadable field and not two
        // numbers.
        QTest::newRow("guillemets") << "1|\"2|3\"|4" << QList<qint64>{1, -1, 4};
        // Empty text gives an empty list, not a single -1 entry.
        QTest::newRow("vide") << "" << QList<qint64>{};
    }

    void listesDuModele()
    {
        QFETCH(QString, texte);
        QFETCH(QList<qint64>, valeurs);
        QCOMPARE(TModele::DecoderListe(texte, -1), valeurs);
    }
};

QTEST_GUILESS_MAIN(TstEntreprise)
#include "tst_entreprise.moc"
