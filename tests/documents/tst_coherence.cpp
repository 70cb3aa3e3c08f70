#include "CoherenceDeTest.h"
#include "DocumentsDeTest.h"
#include "Fixtures.h"

#include "common/Horloge.h"
#include "company/Entreprise.h"
#include "company/ListesReference.h"

#include <QTest>

using namespace DocumentsDeTest;

namespace {

// A stored document without VAT (its amount is what the client pays) whose planned
// schedule has `echeances` instalments, with a deposit amount when asked.
std::unique_ptr<TFacture> sansTVA(int type, double total, int echeances = 1, double acompte = 0)
{
    auto f = std::make_unique<TFacture>();
    f->Initialiser(type, nullptr);
    f->Data.Nom = QStringLiteral("Durand");
    f->Data.AcompteMode = 0;
    f->Data.AcompteMontant = Currency::fromDouble(acompte);
    f->Data.AcompteCoche = acompte != 0;
    auto l = ligne(QStringLiteral("Prestation"), total);
    l->Data.REF_TVA = IdTVAZero();
    l->Data.TauxTVA = 0;
    l->CalculerMontants();
    f->addLigneFacture(std::move(l));
    f->EcheancesInitiales.clear();
    for (int i = 0; i < echeances; ++i) {
        auto e = std::make_unique<TEcheance>();
        f->InitialiserEcheance(*e, true);
        e->Data.TypeEcheance = EcheanceInitiale;
        e->Data.DateEcheance = TDateTime(f->Data.DateValidite.days() + 30 * i);
        f->AddEcheanceInitiale(std::move(e));
    }
    if (!f->Sauvegarder())
        return nullptr;
    return relire(f->Data.Id);
}

} // namespace

class TstCoherence : public QObject
{
    Q_OBJECT

    EditeurDeTest &editeur() { return static_cast<EditeurDeTest &>(editeurDocuments()); }

private slots:
    void initTestCase()
    {
        DefinirAujourdhui(QDate(2026, 3, 10));
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    }
    void cleanupTestCase() { DefinirAujourdhui(QDate()); }

    void init()
    {
        m_dossier = std::make_unique<DossierCompletDeTest>();
        QVERIFY(m_dossier->valide());
        m_precedentEditeur = installerEditeurDocuments(std::make_unique<EditeurDeTest>());
        m_messages = std::make_unique<MessagesDeTest>();
        m = &**m_messages;
    }
    void cleanup()
    {
        m = nullptr;
        m_messages.reset();
        installerEditeurDocuments(std::move(m_precedentEditeur));
        m_dossier.reset();
    }

    // The check finds each kind of fault in a small dossier that held together before
    // one stored value was spoilt.
    void controle_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("constat");
        QTest::newRow("sain") << QString() << QString();
        QTest::newRow("échéance due changée") << "update ECHEANCE set Montant = 60 where Id = (select min(Id) from ECHEANCE where TypeEcheance = 4 and NumeroFacture = 'F00001')"
                                              << "Facture F00001 : les échéances dues font 160,00 pour un net à payer de 200,00.";
        QTest::newRow("échéancier de départ changé") << "update ECHEANCE set Montant = 1 where TypeEcheance = 1 and NumeroFacture = 'D00001'"
                                                     << "Devis D00001 : l'échéancier de départ fait 1,00 pour un net à payer de 90,00.";
        QTest::newRow("acompte changé") << "update ECHEANCE set Montant = 5 where TypeEcheance = 0"
                                        << "Devis D00001 : les acomptes font 5,00 pour un acompte demandé de 30,00.";
        QTest::newRow("reste à payer") << "update FACTURE set ResteAPayer = 0 where Numero = 'F00001'"
                                       << "Facture F00001 : le reste à payer enregistré est 0,00 alors que ses règlements laissent 100,00.";
        QTest::newRow("état") << "update FACTURE set Etat = 4 where Numero = 'F00001'"
                              << "Facture F00001 : l'état enregistré est 4 alors que ses règlements donnent 2.";
        QTest::newRow("totaux") << "update FACTURE set TotalHT = 150 where Numero = 'D00001'"
                                << "Devis D00001 : les totaux enregistrés (150,00 HT, 20,00 TVA) ne sont pas ceux que donnent ses lignes (100,00 HT, 20,00 TVA).";
        QTest::newRow("avoir orphelin") << "delete from FACTURE where Numero = 'F00001'"
                                        << "Avoir AV00001 : le document qu'il crédite n'existe plus.";
        QTest::newRow("échéance orpheline") << "delete from FACTURE where Numero = 'F00001'"
                                            << "Echéance de F00001 (échéance ";
        QTest::newRow("avoir sans origine") << "update FACTURE set REF_FactureOrigine = 0 where Numero = 'AV00001'"
                                            << "Avoir AV00001 : il ne porte sur aucun document.";
        QTest::newRow("texte de l'avoir") << "update FACTURE set Reference = 'Avoir sur la facture n° F00009.' where Numero = 'AV00001'"
                                          << "Avoir AV00001 : son texte nomme la facture F00009 alors qu'il crédite Facture F00001.";
        QTest::newRow("numéro en double") << "update FACTURE set Numero = 'F00001', Etat = 2 where Numero = 'BR00002'"
                                          << "Le numéro de facture F00001 est porté par plusieurs documents.";
        QTest::newRow("compteur revenu en arrière") << "compteur" << "Le prochain numéro du compteur, F00001, est déjà porté par un document.";
    }

    void controle()
    {
        QFETCH(QString, sql);
        QFETCH(QString, constat);
        // An invoice of 200.00 in two instalments, half paid and credited by 50.00 (not set
        // off); a quote with a deposit; a draft.
        auto facture = sansTVA(TypeFactureNormale, 200, 2);
        QVERIFY(facture->Valider(true));
        reglerTout(facture->Data.Id);
        facture = relire(facture->Data.Id);
        QVERIFY(facture->EcheancesNormales.back()->Regler(false, true, false, TDateTime()));
        editeur().remplir = [](TFacture &avoir) {
            avoir.LignesFacture.front()->Data.PrixUnitaire = M("-50");
            avoir.LignesFacture.front()->CalculerMontants();
        };
        m->attendre(mrNon, QStringLiteral("Souhaitez vous annuler les prochaines échéances ?"));
        QVERIFY(relire(facture->Data.Id)->CreerFactureAvoir());
        QVERIFY(brouillon(TypeDevis, 100, 30));
        QVERIFY(brouillon(TypeFactureNormale));
        m_messages->verifierConsommes();
        QCOMPARE(VerifierCoherenceDossier(), QStringList());

        if (sql == QLatin1String("compteur"))
            Entreprise().Data.DernierNumFacture = QStringLiteral("F00000");
        else if (!sql.isEmpty())
            DataMod().ExecuterRequete(ClauseSQL(sql));
        const QStringList constats = VerifierCoherenceDossier();
        if (constat.isEmpty()) {
            QCOMPARE(constats, QStringList());
            return;
        }
        QVERIFY2(std::any_of(constats.begin(), constats.end(), [&](const QString &c) { return c.startsWith(constat); }),
                 qPrintable(constats.join(QLatin1Char('\n'))));
    }

private:
    std::unique_ptr<DossierCompletDeTest> m_dossier;
    std::unique_ptr<EditeurDocuments> m_precedentEditeur;
    std::unique_ptr<MessagesDeTest> m_messages;
    MessagesScriptes *m = nullptr;
};

QTEST_GUILESS_MAIN(TstCoherence)
#include "tst_coherence.moc"
