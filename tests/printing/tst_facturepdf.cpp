/*
 * Checks how invoices, quotes, deposit invoices and credit notes are drawn as PDF: helpers build
 * documents in memory, `rendre` or a `TFacturePDF` draws them with a copy of the dossier's default
 * template, and the tests read back the page text, word positions, page counts, written files and
 * greyscale renders. `initTestCase` must run first: it opens the test dossier, fills the company
 * data that the header and footer print, and loads the template that `modele()` copies. Some tests
 * change `Entreprise().Data` or the journal file, which are shared by every test, and put the
 * company values back afterwards. Every file written goes into `m_sorties`.
 */
#include "CliDeTest.h"
#include "DocumentsDeTest.h"
#include "Fixtures.h"
#include "PdfDeTest.h"

#include "common/Journal.h"
#include "company/Client.h"
#include "company/Entreprise.h"
#include "documents/Facture.h"
#include "printing/FacturePDF.h"
#include "printing/FeuilleEssai.h"
#include "printing/Modele.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

using DocumentsDeTest::M;

namespace {

// A document held in memory, as the editor hands it to the renderer.
std::unique_ptr<TFacture> documentEnMemoire(int type, int etat, const QString &numero)
{
    // Builds a document with a fixed client and fixed dates, holding no lines. `Initialiser` gets
    // no source document, and each fixture adds its lines and then calls `CalculerTotal`.
    auto f = std::make_unique<TFacture>();
    f->Initialiser(type, nullptr);
    f->Data.Etat = etat;
    f->Data.Numero = numero;
    f->Data.Civilite = QStringLiteral("Madame");
    f->Data.Nom = QStringLiteral("Durand");
    f->Data.Adresse1 = QStringLiteral("3 rue des Lilas");
    f->Data.CodePostal = QStringLiteral("44000");
    f->Data.Ville = QStringLiteral("Nantes");
    f->Data.CodeClient = QStringLiteral("C00007");
    // The deposit request stays off by default. Only the "devis-acompte" fixture turns it on.
    f->Data.AcompteCoche = false;
    // Fixed dates: the pages compared with reference images do not change with the day.
    f->Data.DateEmission = TDateTime::fromDate(QDate(2025, 3, 14));
    f->Data.DateValidite = TDateTime::fromDate(QDate(2025, 4, 13));
    f->LignesFactureCharges = true;
    f->EcheancesCharges = true;
    return f;
}

// Creates one line of the given kind and computes its own amounts with `CalculerMontants` before
// ownership moves into the document. The document totals are not updated here, so callers must
// call `CalculerTotal` after their last `ajouter`.
void ajouter(TFacture &f, const QString &libelle, double prix, double quantite = 1, double remise = 0,
             int type = LigneLibre, const QString &unite = QStringLiteral("u"))
{
    auto l = TLigneFacture::Creer(type);
    l->Data.Libelle = libelle;
    l->Data.Quantite = quantite;
    l->Data.Remise = remise;
    l->Data.Unite = unite;
    // Prices are given as doubles, such as 3.33 or -129, and are turned into `Currency` here.
    l->Data.PrixUnitaire = Currency::fromDouble(prix);
    l->CalculerMontants();
    f.addLigneFacture(std::move(l));
}

// The base document has one line of 2 × 100. The text cases expect Total HT 200,00, TVA 40,00 at
// 20 % and Total TTC 240,00.
std::unique_ptr<TFacture> facture(int type = TypeFactureNormale, int etat = EtatValide, const QString &numero = QStringLiteral("F00042"))
{
    auto f = documentEnMemoire(type, etat, numero);
    ajouter(*f, QStringLiteral("Pose de parquet"), 100, 2);
    f->CalculerTotal(false);
    return f;
}

// The fixtures of the text cases, by name.
std::unique_ptr<TFacture> fixture(const QString &nom)
{
    // Unknown names fall through to nullptr, and `textes` and the other callers verify the pointer
    // before using it.
    if (nom == QLatin1String("facture"))
        return facture();
    if (nom == QLatin1String("brouillon"))
        return facture(TypeFactureNormale, EtatBrouillon, QStringLiteral("BR00001"));
    if (nom == QLatin1String("reglee"))
        return facture(TypeFactureNormale, EtatRegle);
    if (nom == QLatin1String("devis"))
        return facture(TypeDevis, EtatBrouillon, QStringLiteral("D00003"));
    if (nom == QLatin1String("avoir-acompte"))
        return facture(TypeAvoirAcompte, EtatValide, QStringLiteral("AV00002"));
    // A draft with an empty number. It checks that rendering does not depend on a number being
    // set.
    if (nom == QLatin1String("sans-numero"))
        return facture(TypeFactureNormale, EtatBrouillon, QString());
    if (nom == QLatin1String("acompte")) {
        auto f = documentEnMemoire(TypeFactureAcompte, EtatRegle, QStringLiteral("F00050"));
        ajouter(*f, QStringLiteral("Acompte sur devis"), 250, 1, 0, LigneLibre, QStringLiteral("forfait"));
        f->CalculerTotal(false);
        return f;
    }
    if (nom == QLatin1String("remise")) {
        auto f = facture();
        // Adds 3 × 10 with a 15 % discount, which the text case expects as 25,50 (30 − 4,50). The
        // total is recomputed because `facture()` had already totalled the first line.
        ajouter(*f, QStringLiteral("Plinthes"), 10, 3, 15);
        f->CalculerTotal(false);
        return f;
    }
    if (nom == QLatin1String("reference")) {
        auto f = facture();
        // The reference is set after the total, because it does not change any amount.
        f->Data.Reference = QStringLiteral("Commande 77");
        return f;
    }
    if (nom == QLatin1String("categories")) {
        auto f = documentEnMemoire(TypeFactureNormale, EtatValide, QStringLiteral("F00043"));
        // Category lines carry no price and no quantity. The "catégories 12 et 13" row expects
        // this hidden-detail category to print 7,00, the amount of the line under it, while "Vis
        // cachées" itself stays off the page.
        ajouter(*f, QStringLiteral("Lot caché"), 0, 0, 0, CategorieCacherDetail);
        ajouter(*f, QStringLiteral("Vis cachées"), 7, 1);
        // A category without line prices. Its line "Chevilles" is expected as "Chevilles 1 u",
        // with its 3,33 printed on the category instead.
        ajouter(*f, QStringLiteral("Lot forfaitaire"), 0, 0, 0, CategorieSansDetailPrix);
        ajouter(*f, QStringLiteral("Chevilles"), 3.33, 1);
        f->CalculerTotal(false);
        return f;
    }
    if (nom == QLatin1String("avoir")) {
        auto f = documentEnMemoire(TypeAvoir, EtatValide, QStringLiteral("AV00004"));
        // A credit note is written with a negative unit price and a unit containing a non-ASCII
        // character ("m²").
        ajouter(*f, QStringLiteral("Terrasse en ipé"), -129, 1, 0, LigneLibre, QStringLiteral("m²"));
        f->CalculerTotal(false);
        return f;
    }
    if (nom == QLatin1String("longue")) {
        auto f = documentEnMemoire(TypeFactureNormale, EtatValide, QStringLiteral("F00080"));
        ajouter(*f, QStringLiteral("Menuiseries"), 0, 0, 0, CategorieAvecSousTotal);
        for (int i = 1; i <= 45; ++i)
            ajouter(*f, QStringLiteral("Fenêtre bois chêne, vantail %1").arg(i), 180 + i, 1 + i % 3);
        f->CalculerTotal(false);
        return f;
    }
    if (nom == QLatin1String("devis-acompte")) {
        auto f = documentEnMemoire(TypeDevis, EtatBrouillon, QStringLiteral("D00009"));
        // 833.33 HT at 20 % gives 999.996, which rounds to the "Total TTC 1 000,00" the text case
        // expects.
        ajouter(*f, QStringLiteral("Cuisine"), 833.33);
        f->Data.AcompteCoche = true;
        // With mode 1 the amount is read as a percentage: the expected text is "Acompte demandé
        // 30%" followed by "Soit 300,00", which is 30 % of 1 000,00.
        f->Data.AcompteMode = 1;
        f->Data.AcompteMontant = M("30");
        f->CalculerTotal(false);
        return f;
    }
    return nullptr;
}

} // namespace

// `initTestCase` opens the dossier and loads the template once. Each test then renders from copies
// made by `modele()`, so no test changes the stored template.
class TestFacturePdf : public QObject
{
    Q_OBJECT

    std::unique_ptr<DossierCompletDeTest> m_dossier;
    // The default template, with its background cleared in `initTestCase`. `imagesDeReference`
    // loads its own copy so that its renders keep the background.
    std::unique_ptr<TModele> m_modele;
    // A temporary folder for logos, annexes and output PDFs. It is removed with the test object.
    QTemporaryDir m_sorties;

    // The default template of the dossier with some options switched off.
    TModele modele(const QList<int> &sansOptions = {}) const
    {
        // Only `Data` is copied, so each call starts again from the stored template's settings.
        TModele m;
        m.Data = m_modele->Data;
        // Hidden codes are added at most once, even when they are listed twice or are already
        // hidden. The tests show what some codes do: 2 hides the discount column, 31 the amount in
        // words, 35 the reference and 26 the whole footer.
        for (int code : sansOptions)
            if (!m.Data.ColonnesNonAffichees.contains(code))
                m.Data.ColonnesNonAffichees << code;
        return m;
    }

    ResultatPDF rendre(TFacture &f, const TModele &m, int niveau = 0, const QString &fichier = {})
    {
        // An empty file name keeps the PDF in memory only, and `textes` checks that `r.fichier` is
        // then empty. The level picks the mention: the text cases expect Proforma at 1 on a draft,
        // acquittée at 2 on a settled invoice and DUPLICATA at 3.
        return GenererPDF(f, &m, fichier, niveau);
    }

private slots:
    void initTestCase()
    {
        // The folder name given here is the company name that the footer and `positions` later
        // find ("Menuiserie").
        m_dossier = std::make_unique<DossierCompletDeTest>(QStringLiteral("Menuiserie Test"));
        QVERIFY(m_dossier->valide());
        // These company fields are the ones the footer cases expect, such as the address, phone,
        // e-mail, SIRET and VAT number in "complet".
        RDataParamEntreprise &e = Entreprise().Data;
        e.Adresse1 = QStringLiteral("12 rue du Port");
        e.CodePostal = QStringLiteral("44100");
        e.Ville = QStringLiteral("Nantes");
        e.Tel = QStringLiteral("02 40 00 00 00");
        e.Email = QStringLiteral("contact@menuiserie.test");
        e.Siret = QStringLiteral("12345678900011");
        e.NumTVAIntra = QStringLiteral("FR12123456789");
        // -1 is passed as it stands to get the dossier's default template. The test stops if none
        // comes back, because every later `modele()` call reads through this pointer.
        m_modele = RecupererModeleParDefaut(-1);
        QVERIFY(m_modele);
        // The background picture is drawn but never read back as text.
        m_modele->Data.Fond.clear();
    }

    // Titles, columns, categories and blocks as the text of the page reads them.
    void textes_data()
    {
        // Each row names a fixture, a mention level, codes to hide, the template's document type,
        // and strings that must appear or must not appear.
        QTest::addColumn<QString>("cas");
        QTest::addColumn<int>("niveau");
        QTest::addColumn<QList<int>>("sansOptions");
        QTest::addColumn<int>("typeDocument");
        QTest::addColumn<QStringList>("presents");
        QTest::addColumn<QStringList>("absents");
        const QList<int> aucune;
        // `typeDocument` 1 is the HT layout with a VAT column. "% Rem" must be missing because the
        // line has no discount, and "Page 1" because a single page carries no number.
        QTest::newRow("facture validée") << "facture" << 0 << aucune << 1
            << QStringList{"Facture", "n° : F00042", "Numéro client : C00007", "Madame Durand", "3 rue des Lilas",
                           "44000 Nantes", "Libellé Qté Unité PU HT Montant HT TVA", "Pose de parquet 2 u 100,00 200,00 20 %",
                           "Détail de la TVA", "Total HT 200,00", "TVA 40,00", "Total TTC 240,00",
                           "Le montant total s'élève à deux cent quarante euros"}
            << QStringList{"% Rem", "Page 1", "Brouillon", "Ref :", "Devis valable"};
        QTest::newRow("brouillon") << "brouillon" << 0 << aucune << 1 << QStringList{"Facture Brouillon", "n° : BR00001"}
                                   << QStringList{"Proforma"};
        // At level 1 a draft reads "Proforma", and neither the draft word nor the duplicate
        // mention is printed.
        QTest::newRow("brouillon au niveau 1") << "brouillon" << 1 << aucune << 1 << QStringList{"Facture Proforma"}
                                               << QStringList{"Brouillon", "DUPLICATA"};
        QTest::newRow("validée au niveau 3") << "facture" << 3 << aucune << 1 << QStringList{"Facture DUPLICATA"}
                                             << QStringList{"Proforma", "acquittée"};
        // A quote shows its validity date and the signature block, with no instalment section.
        QTest::newRow("devis au niveau 1") << "devis" << 1 << aucune << 1
            << QStringList{"Devis", "n° : D00003", "Devis valable jusqu'au", "Bon pour accord", "Date et signature"}
            << QStringList{"Proforma", "DUPLICATA", "Echéance"};
        QTest::newRow("avoir sur acompte") << "avoir-acompte" << 0 << aucune << 1 << QStringList{"Avoir", "n° : AV00002"}
                                           << QStringList{"Facture"};
        QTest::newRow("remise sur une ligne") << "remise" << 0 << aucune << 1
            << QStringList{"% Rem", "Plinthes 3 u 10,00 15 25,50 20 %"} << QStringList{};
        QTest::newRow("sans numéro") << "sans-numero" << 0 << aucune << 1 << QStringList{"% Rem"} << QStringList{};
        // Hiding code 2 drops the discount column while keeping the discounted amount: 3 × 10 less
        // 15 % still reads 25,50.
        QTest::newRow("remise masquée") << "remise" << 0 << QList<int>{2} << 1 << QStringList{"Plinthes 3 u 10,00 25,50"}
                                        << QStringList{"% Rem"};
        // `typeDocument` 3 prints no VAT at all: the columns are "PU" and "Montant", and the
        // single total is the 240,00 that includes tax.
        QTest::newRow("sans TVA") << "facture" << 0 << aucune << 3
            << QStringList{"Libellé Qté Unité PU Montant", "Total 240,00"}
            << QStringList{"TVA", "PU HT", "Montant HT", "Total HT", "Total article", "Total TTC"};
        // `typeDocument` 2 prints prices including tax: 100 HT becomes a "PU TTC" of 120,00, and
        // the line reads 120,00 20 % 240,00.
        QTest::newRow("prix TTC") << "facture" << 0 << aucune << 2
            << QStringList{"PU TTC", "Libellé Qté Unité PU TTC TVA TTC", "120,00 20 % 240,00"} << QStringList{"Montant HT"};
        QTest::newRow("catégories 12 et 13") << "categories" << 0 << aucune << 1
            << QStringList{"Lot caché 7,00", "Lot forfaitaire 3,33", "Chevilles 1 u"}
            << QStringList{"Vis cachées", "Chevilles 1 u 3,33"};
        // A deposit invoice leaves out the quantity and unit columns, so the unit "forfait" from
        // the fixture never appears.
        QTest::newRow("facture d'acompte") << "acompte" << 0 << aucune << 1
            << QStringList{"Facture d'acompte", "Libellé Montant HT TVA", "Acompte sur devis 250,00 20 %"}
            << QStringList{"Qté", "Unité", "forfait"};
        // At level 2 a settled invoice is marked acquittée and shows no amount left to pay.
        QTest::newRow("acquittée au niveau 2") << "reglee" << 2 << aucune << 1 << QStringList{"Facture acquittée"}
                                               << QStringList{"Net à payer", "DUPLICATA"};
        QTest::newRow("réglée sans mention") << "reglee" << 0 << aucune << 1 << QStringList{"Facture"}
                                             << QStringList{"acquittée"};
        QTest::newRow("devis avec acompte de 30 %") << "devis-acompte" << 0 << aucune << 1
            << QStringList{"Acompte demandé 30%", "Soit 300,00", "Total TTC 1 000,00"} << QStringList{};
        QTest::newRow("référence") << "reference" << 0 << aucune << 1 << QStringList{"Ref : Commande 77"} << QStringList{};
        QTest::newRow("référence masquée") << "reference" << 0 << QList<int>{35} << 1 << QStringList{}
                                           << QStringList{"Ref :", "Commande 77"};
        // Code 31 removes the sentence with the total in words.
        QTest::newRow("montant en lettres masqué") << "facture" << 0 << QList<int>{31} << 1 << QStringList{}
                                                   << QStringList{"s'élève"};
    }

    // Each row is checked against both of the text extractions that `TextePdf` offers. A wanted
    // string may appear in either one, but an unwanted string must appear in neither, so layout
    // differences between the two extractions do not hide a leak.
    void textes()
    {
        QFETCH(QString, cas);
        QFETCH(int, niveau);
        QFETCH(QList<int>, sansOptions);
        QFETCH(int, typeDocument);
        QFETCH(QStringList, presents);
        QFETCH(QStringList, absents);
        auto f = fixture(cas);
        QVERIFY(f);
        TModele m = modele(sansOptions);
        // The document type is set on the copy after the hidden codes are added, so a row can
        // combine both.
        m.Data.TypeDocument = typeDocument;
        const ResultatPDF r = rendre(*f, m, niveau);
        QVERIFY2(r.reussi, qPrintable(r.raison));
        // Every text case has to fit on one page.
        QCOMPARE(r.pages, 1);
        QVERIFY(r.fichier.isEmpty());
        const QString texte = TextePdf(r.pdf);
        const QString brut = TextePdf(r.pdf, true);
        for (const QString &p : presents)
            QVERIFY2(texte.contains(p) || brut.contains(p), qPrintable(QStringLiteral("absent : « %1 »\n%2").arg(p, brut)));
        for (const QString &a : absents)
            QVERIFY2(!texte.contains(a) && !brut.contains(a), qPrintable(QStringLiteral("présent : « %1 »\n%2").arg(a, brut)));
        // The same bytes are then written to a file, so that the file checks and the layout macro
        // can read them from disk.
        const QString fichier = FichierTemporairePdf(r.pdf);
        QCOMPARE(DefautsFichierPdf(fichier), QStringList());
        VERIFIER_MISE_EN_PAGE(MotsPdf(fichier));
    }

    void montantEnLettres_data()
    {
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("attendu");
        // A worked case with both units: 1234.56 gives "mille deux cent trente quatre euros et
        // cinquante six centimes".
        QTest::newRow("1234,56") << "1234.56"
                                 << "Le montant total s'élève à mille deux cent trente quatre euros et cinquante six centimes";
        // One euro and one centime are written in the singular.
        QTest::newRow("1,01") << "1.01" << "Le montant total s'élève à un euro et un centime";
        QTest::newRow("2") << "2" << "Le montant total s'élève à deux euros";
        QTest::newRow("avoir") << "-1234.56"
                               << "Le montant total s'élève à moins mille deux cent trente quatre euros et cinquante six centimes";
        // A negative total keeps the word "moins" even when the euro part is zero.
        QTest::newRow("avoir sous un euro") << "-0.50" << "Le montant total s'élève à moins zéro euro et cinquante centimes";
    }

    void montantEnLettres()
    {
        QFETCH(QString, total);
        QFETCH(QString, attendu);
        // `M` is given the decimal text with a point as separator, so each row's total is written
        // that way.
        QCOMPARE(TFacturePDF::MontantTotalEnLettres(M(total.toLatin1().constData()), QStringLiteral("€")), attendu);
    }

    // The footer's text in its order with its separators, and the room it takes.
    void pied_data()
    {
        QTest::addColumn<QList<int>>("sansOptions");
        QTest::addColumn<QString>("numTVA");
        QTest::addColumn<QString>("attendu");
        // The full footer joins its parts with " - ", and the VAT number is printed as "FR12
        // 123456789", split after its first four characters.
        QTest::newRow("complet") << QList<int>{} << "FR12123456789"
                                 << "Menuiserie Test - 12 rue du Port, 44100 Nantes - Tel : 02 40 00 00 00 - "
                                    "contact@menuiserie.test - SIRET 12345678900011 - N° TVA FR12 123456789";
        // A VAT number as short as "FR1" is replaced by the registration-pending text. The other
        // listed codes hide the rest of the footer, so only that fragment is left.
        QTest::newRow("numéro TVA trop court") << QList<int>{10, 11, 12, 21} << "FR1"
                                               << "N° TVA [En cours d'immatriculation]";
        QTest::newRow("sans Siret") << QList<int>{10, 11, 12, 19} << "FR12123456789"
                                    << "SIRET 12345678900011";
        // With every listed part hidden, the footer text is empty.
        QTest::newRow("vide") << QList<int>{10, 11, 12, 13, 19, 20, 21, 22, 27, 36} << "FR12123456789" << "";
    }

    void pied()
    {
        QFETCH(QList<int>, sansOptions);
        QFETCH(QString, numTVA);
        QFETCH(QString, attendu);
        // The company VAT number is shared by every test, so it is saved here and restored at the
        // end.
        const QString avant = Entreprise().Data.NumTVAIntra;
        Entreprise().Data.NumTVAIntra = numTVA;
        auto f = facture();
        const TModele m = modele(sansOptions);
        TFacturePDF p(*f, m, nullptr, 0);
        QCOMPARE(p.TextePied(), attendu);
        // `DessinerPied(false)` returns the height the footer takes. Per these checks, an empty
        // footer text still takes 60, a non-empty one takes between 0 and 60 (both excluded), and
        // hiding code 26 takes 0.
        if (attendu.isEmpty())
            QCOMPARE(p.DessinerPied(false), 60);
        else
            QVERIFY(p.DessinerPied(false) > 0 && p.DessinerPied(false) < 60);
        const TModele sansPied = modele(sansOptions + QList<int>{26});
        TFacturePDF q(*f, sansPied, nullptr, 0);
        QCOMPARE(q.DessinerPied(false), 0);
        Entreprise().Data.NumTVAIntra = avant;
    }

    // Where the blocks of the header stand, read back from the words of the page.
    void positions()
    {
        // The numbers below treat the page as 794 wide. The company name starts at 42, and the
        // client block starts at 794 − 410 + 2 = 386, with its top between 205 and 215. Each check
        // allows 2 of slack.
        auto f = facture();
        const ResultatPDF r = rendre(*f, modele());
        const QList<MotPdf> mots = MotsPdf(r.pdf);
        const MotPdf societe = ChercherMot(mots, QStringLiteral("Menuiserie"));
        QVERIFY(!societe.cadre.isNull());
        QVERIFY2(qAbs(societe.cadre.left() - 42) <= 2, qPrintable(QString::number(societe.cadre.left())));
        const MotPdf client = ChercherMot(mots, QStringLiteral("Madame"));
        QVERIFY2(qAbs(client.cadre.left() - (794 - 410 + 2)) <= 2, qPrintable(QString::number(client.cadre.left())));
        QVERIFY2(client.cadre.top() >= 205 && client.cadre.top() <= 215, qPrintable(QString::number(client.cadre.top())));
        // The information block ends at the right margin.
        const MotPdf titre = ChercherMot(mots, QStringLiteral("Facture"));
        QVERIFY(titre.cadre.top() < 60);
        // The rightmost edge of any word near the top right (top under 150, left past 500) must
        // lie between 700 and 754. That ends the information block at a 40 margin (794 − 40).
        double droite = 0;
        for (const MotPdf &m : mots)
            if (m.cadre.top() < 150 && m.cadre.left() > 500)
                droite = std::max(droite, m.cadre.right());
        QVERIFY2(droite > 700 && droite <= 754, qPrintable(QString::number(droite)));
    }

    void logo()
    {
        // A 300 × 150 logo is expected to be drawn 180 wide. The company name then moves from 42
        // to 232, which is 190 further right.
        QImage image(300, 150, QImage::Format_RGB32);
        image.fill(Qt::darkBlue);
        const QString chemin = m_sorties.filePath(QStringLiteral("logo.png"));
        QVERIFY(image.save(chemin));
        TModele m = modele();
        m.Data.Logo = chemin;
        auto f = facture();
        TFacturePDF p(*f, m, nullptr, 0);
        QCOMPARE(p.LargeurLogo(), 180);
        const QList<MotPdf> mots = MotsPdf(rendre(*f, m).pdf);
        const MotPdf societe = ChercherMot(mots, QStringLiteral("Menuiserie"));
        QVERIFY2(qAbs(societe.cadre.left() - 232) <= 2, qPrintable(QString::number(societe.cadre.left())));
        // A very wide logo keeps to half the usable width.
        QImage large(3000, 100, QImage::Format_RGB32);
        large.fill(Qt::darkRed);
        QVERIFY(large.save(chemin));
        TFacturePDF q(*f, m, nullptr, 0);
        // The cap is half of the width left between the margins: (794 − 80) / 2 = 357.
        QCOMPARE(q.LargeurLogo(), (794 - 80) / 2);
        VERIFIER_MISE_EN_PAGE(MotsPdf(rendre(*f, m).pdf));
    }

    void tailleDuTitre()
    {
        auto f = facture();
        QList<double> hauteurs;
        // Sizes 0, 1 and 2 are compared as ratios to size 1, so the test does not depend on how
        // the PDF reader scales glyph boxes.
        for (int taille : {0, 1, 2}) {
            TModele m = modele();
            m.Data.TaillePolice = taille;
            const MotPdf titre = ChercherMot(MotsPdf(rendre(*f, m).pdf), QStringLiteral("Facture"));
            QVERIFY(!titre.cadre.isNull());
            hauteurs << titre.cadre.height();
        }
        // 16, 20 and 24 points.
        QVERIFY2(qAbs(hauteurs[0] / hauteurs[1] - 16.0 / 20) < 0.03, qPrintable(QString::number(hauteurs[0] / hauteurs[1])));
        QVERIFY2(qAbs(hauteurs[2] / hauteurs[1] - 24.0 / 20) < 0.03, qPrintable(QString::number(hauteurs[2] / hauteurs[1])));
    }

    // Numbered pages only beyond one; the bottom block of a full page moves whole to the next.
    void pages()
    {
        auto f = documentEnMemoire(TypeFactureNormale, EtatValide, QStringLiteral("F00060"));
        // 60 lines with quantities 1 to 60 need a second page.
        for (int i = 1; i <= 60; ++i)
            ajouter(*f, QStringLiteral("Article %1").arg(i), 10, i);
        f->CalculerTotal(false);
        const ResultatPDF r = rendre(*f, modele());
        QCOMPARE(r.pages, 2);
        const QList<MotPdf> mots = MotsPdf(r.pdf);
        // The number "1" must be found on page 1, and the "Page N" text appears once there are two
        // pages.
        QVERIFY(!ChercherMot(mots, QStringLiteral("1"), 1).cadre.isNull());
        QVERIFY(TextePdf(r.pdf, true).contains(QStringLiteral("Page 1")));
        QVERIFY(TextePdf(r.pdf, true).contains(QStringLiteral("Page 2")));
        // The title row is repeated on the continued page.
        QVERIFY(!ChercherMot(mots, QStringLiteral("Libellé"), 2).cadre.isNull());
        VERIFIER_MISE_EN_PAGE(mots);

        // As many lines as the first page holds without the bottom block.
        int n = 5;
        ResultatPDF deux;
        for (; n < 40; ++n) {
            auto g = documentEnMemoire(TypeFactureNormale, EtatValide, QStringLiteral("F00061"));
            for (int i = 1; i <= n; ++i)
                ajouter(*g, QStringLiteral("Ligne%1").arg(i), 10);
            g->CalculerTotal(false);
            deux = rendre(*g, modele());
            if (deux.pages == 2)
                break;
        }
        QCOMPARE(deux.pages, 2);
        const QList<MotPdf> m2 = MotsPdf(deux.pdf);
        // At that threshold every line still fits on page 1, and the whole bottom block (totals
        // and VAT detail) moves to page 2. With no lines left to continue, the column titles are
        // not repeated there.
        QCOMPARE(ChercherMot(m2, QStringLiteral("Ligne%1").arg(n)).page, 1);
        QCOMPARE(ChercherMot(m2, QStringLiteral("TTC")).page, 2);
        QCOMPARE(ChercherMot(m2, QStringLiteral("Détail")).page, 2);
        QVERIFY(ChercherMot(m2, QStringLiteral("Libellé"), 2).cadre.isNull());
    }

    // Four instalments: two rows of two cells, all in one size.
    void echeancier()
    {
        auto f = facture();
        // Takes the first payment mode listed in the dossier, so that list must not be empty.
        f->Data.REF_ModeReglement = int(ListeModeReglement().front()->Data.Id);
        // Four instalments of 60, which add up to the 240 TTC of `facture()`. They fall due on the
        // 15th of January to April 2026.
        for (int i = 0; i < 4; ++i) {
            auto e = std::make_unique<TEcheance>();
            e->Data.TypeEcheance = 4;
            e->Data.Montant = M("60");
            e->Data.DateEcheance = TDateTime::fromDate(QDate(2026, 1 + i, 15));
            f->AddEcheanceNormale(std::move(e));
        }
        const ResultatPDF r = rendre(*f, modele());
        const QString texte = TextePdf(r.pdf);
        QVERIFY2(texte.contains(QStringLiteral("Echéance(s)")), qPrintable(texte));
        QList<double> hauteurs;
        QList<double> tops;
        const QList<MotPdf> mots = MotsPdf(r.pdf);
        for (int i = 0; i < 4; ++i) {
            // The month is padded to two digits, so the searched dates read 15/01/2026 to
            // 15/04/2026.
            const MotPdf date = ChercherMot(mots, QStringLiteral("15/%1/2026").arg(i + 1, 2, 10, QChar('0')));
            QVERIFY(!date.cadre.isNull());
            hauteurs << date.cadre.height();
            tops << date.cadre.top();
        }
        for (double h : hauteurs)
            QCOMPARE(h, hauteurs[0]);
        // The first two dates share a row and the last two share a lower row, and all four have
        // the same height.
        QCOMPARE(tops[0], tops[1]);
        QCOMPARE(tops[2], tops[3]);
        QVERIFY(tops[2] > tops[0]);
    }

    // A long unit or quantity leaves the label a third of the table; a long activity wraps
    // in its block instead of running under the others.
    void largeursExtremes()
    {
        auto f = documentEnMemoire(TypeFactureNormale, EtatValide, QStringLiteral("F00070"));
        // The quantity has many digits and the unit is very long. Together they stress the column
        // widths, which must still leave room for the label.
        ajouter(*f, QStringLiteral("Plinthe chêne massif"), 1.5, 1234567.125, 0, LigneLibre,
                QStringLiteral("mètres linéaires de plinthe posée et vernie"));
        f->CalculerTotal(false);
        // The company activity is shared by every test. It is restored right after rendering and
        // before any check, so a failing check cannot leave the long text behind for later tests.
        const QString avant = Entreprise().Data.Activite;
        Entreprise().Data.Activite = QStringLiteral("Fabrication et pose de menuiseries intérieures et extérieures, "
                                                    "agencement de cuisines et de dressings, escaliers, terrasses et bardages");
        TModele m = modele();
        // Removes code 34 from the hidden list, so the long activity is printed with this
        // template.
        m.Data.ColonnesNonAffichees.removeAll(34);
        const ResultatPDF r = rendre(*f, m);
        Entreprise().Data.Activite = avant;
        QVERIFY(r.reussi);
        const QList<MotPdf> mots = MotsPdf(r.pdf);
        VERIFIER_MISE_EN_PAGE(mots);
        const QString texte = TextePdf(r.pdf, true);
        QVERIFY2(texte.contains(QStringLiteral("Plinthe chêne massif")), qPrintable(texte));
        QVERIFY2(texte.contains(QStringLiteral("bardages")), qPrintable(texte));
        const MotPdf chene = ChercherMot(mots, QStringLiteral("chêne"));
        const MotPdf massif = ChercherMot(mots, QStringLiteral("massif"));
        // "chêne" and "massif" share the same top, which means the label was not wrapped onto a
        // second line despite the wide unit column.
        QCOMPARE(chene.cadre.top(), massif.cadre.top());
    }

    void taillesPlancher_data()
    {
        QTest::addColumn<int>("taille");
        QTest::addColumn<int>("largeur");
        QTest::addColumn<int>("attendue");
        // When the text does not fit, the size drops to 5 and no lower. A 9 in a width of 10, or a
        // 20 in a width of 5, both give 5.
        QTest::newRow("très étroit") << 9 << 10 << 5;
        QTest::newRow("grand titre sans place") << 20 << 5 << 5;
        // With ample room, the requested size is returned unchanged.
        QTest::newRow("assez de place") << 10 << 2000 << 10;
    }

    void taillesPlancher()
    {
        QFETCH(int, taille);
        QFETCH(int, largeur);
        QFETCH(int, attendue);
        auto f = facture();
        const TModele m = modele();
        TFacturePDF p(*f, m, nullptr, 0);
        StructCellule c;
        // The cell is initialised before its text and style are set, so fields the test does not
        // touch keep their starting values.
        InitialiserCellule(c);
        c.Texte = QStringLiteral("Montant total hors taxes");
        c.TexteStyle.Taille = taille;
        c.TexteStyle.FontStyles = fsBold;
        QCOMPARE(p.AjusterTaillePolice(c, largeur), attendue);
    }

    // What no longer exists (client, template, payment mode, credited document) is left out.
    void referencesPendantes()
    {
        // Every reference points at an id that matches no record. The render is made with no
        // template at all (a null pointer) and at level 2, and it must still succeed.
        auto f = facture(TypeAvoir, EtatValide, QStringLiteral("AV00009"));
        f->Data.REF_Client = 999999;
        f->Data.REF_Modele = 999999;
        f->Data.REF_ModeReglement = 999;
        f->Data.REF_FactureOrigine = 999999;
        const ResultatPDF r = GenererPDF(*f, nullptr, {}, 2);
        QVERIFY2(r.reussi, qPrintable(r.raison));
        const QString texte = TextePdf(r.pdf);
        QVERIFY(texte.contains(QStringLiteral("Avoir")));
        // The client's name comes from the document's own fields, so it still prints when the
        // client record is missing.
        QVERIFY(texte.contains(QStringLiteral("Madame Durand")));
    }

    // Files: written whole through a temporary file, never into a missing folder.
    void fichiers()
    {
        // `MessagesDeTest` catches the message boxes. Each expected message is queued with
        // `attendre` before the call that shows it, and `verifierConsommes` at the end checks that
        // every queued message was shown.
        MessagesDeTest messages;
        auto f = facture();
        const TModele m = modele();
        const QString chemin = m_sorties.filePath(QStringLiteral("F00042.pdf"));
        // An existing file at the target path must be fully replaced by a valid PDF.
        QFile ancien(chemin);
        QVERIFY(ancien.open(QIODevice::WriteOnly));
        ancien.write("ancien contenu");
        ancien.close();
        ResultatPDF r = rendre(*f, m, 0, chemin);
        QVERIFY2(r.reussi, qPrintable(r.raison));
        QCOMPARE(r.fichier, chemin);
        QCOMPARE(DefautsFichierPdf(chemin), QStringList());

        messages->attendre(mrOk, QStringLiteral("Attention votre répertoire des éditions ne semble pas correct, veuillez "
                                                "vérifier vos paramètres"));
        // A target inside a missing folder fails with a warning and does not create the folder.
        r = rendre(*f, m, 0, m_sorties.filePath(QStringLiteral("absent/F00042.pdf")));
        QVERIFY(!r.reussi);
        QVERIFY(!QFileInfo::exists(m_sorties.filePath(QStringLiteral("absent"))));

        // A file that cannot be written is told and leaves what was there.
        const QString dossier = m_sorties.filePath(QStringLiteral("occupe.pdf"));
        // A folder stands at the target path, so writing must fail with a reason and leave the
        // folder as it was.
        QVERIFY(QDir().mkpath(dossier));
        messages->attendre(mrOk, QStringLiteral("n'a pas pu être écrit"));
        r = rendre(*f, m, 0, dossier);
        QVERIFY(!r.reussi);
        QVERIFY(!r.raison.isEmpty());
        QVERIFY(QFileInfo(dossier).isDir());
        messages.verifierConsommes();
    }

    void annexe_data()
    {
        QTest::addColumn<QString>("annexe");
        QTest::addColumn<int>("pagesAnnexe");
        QTest::addColumn<QString>("avertissement");
        QTest::addColumn<bool>("journal");
        // `pagesAnnexe` -1 means "as many pages as the test sheet". `avertissement` is a fragment
        // of the expected warning, and `journal` says whether the journal must mention the annex.
        QTest::newRow("jointe") << "essai" << -1 << "" << false;
        QTest::newRow("absente") << "absente" << 0 << "" << true;
        QTest::newRow("endommagée") << "endommagee" << 0 << "endommagee.pdf" << false;
        QTest::newRow("protégée") << "protegee" << 0 << "protegee.pdf" << false;
    }

    void annexe()
    {
        QFETCH(QString, annexe);
        QFETCH(int, pagesAnnexe);
        QFETCH(QString, avertissement);
        QFETCH(bool, journal);
        MessagesDeTest messages;
        // The test sheet is written every time, both as the annex to join and as the source for
        // the encrypted copy.
        const QString essai = m_sorties.filePath(QStringLiteral("essai.pdf"));
        int pagesEssai = 0;
        QVERIFY(EcrireFeuilleEssai(essai, &pagesEssai));
        const QString chemin = m_sorties.filePath(annexe + QStringLiteral(".pdf"));
        if (annexe == QLatin1String("endommagee")) {
            QFile x(chemin);
            QVERIFY(x.open(QIODevice::WriteOnly));
            // The file gets a PDF header followed by text that is not PDF. The QFile closes when
            // this block ends, before the render reads the file.
            x.write("%PDF-1.4\nceci n'est pas un PDF\n");
        } else if (annexe == QLatin1String("protegee")) {
            // qpdf encrypts the test sheet with a user password, an owner password and a 256-bit
            // key. Its exit code must be 0.
            QCOMPARE(Lancer(QStringLiteral("qpdf"), {QStringLiteral("--encrypt"), QStringLiteral("secret"),
                                                     QStringLiteral("maitre"), QStringLiteral("256"), QStringLiteral("--"),
                                                     essai, chemin})
                         .code,
                     0);
        }
        if (pagesAnnexe < 0)
            pagesAnnexe = pagesEssai;
        // Only the damaged and the encrypted annex are expected to show a warning, which names the
        // file.
        if (!avertissement.isEmpty())
            messages->attendre(mrOk, avertissement);
        // The journal is removed first, so the check below sees only what this render logged. Per
        // the rows, only a missing annex logs a line mentioning "Annexe".
        QFile::remove(CheminJournal());
        TModele m = modele();
        m.Data.PdfAnnexe = chemin;
        auto f = facture();
        const QString sortie = m_sorties.filePath(QStringLiteral("avec-annexe.pdf"));
        const ResultatPDF r = rendre(*f, m, 0, sortie);
        QVERIFY2(r.reussi, qPrintable(r.raison));
        // The page count includes the joined annex pages, while `r.pdf` holds only the document's
        // own page.
        QCOMPARE(r.pages, 1 + pagesAnnexe);
        QCOMPARE(NombrePagesPDF(r.pdf), 1); // the document alone stays in memory
        QCOMPARE(DefautsFichierPdf(sortie), QStringList());
        QFile log(CheminJournal());
        const bool journalise = log.open(QIODevice::ReadOnly) && QString::fromUtf8(log.readAll()).contains(QStringLiteral("Annexe"));
        QCOMPARE(journalise, journal);
        messages.verifierConsommes();
    }

    // Pages compared roughly with committed images, where layout matters: a multi-page
    // invoice, a quote with a deposit, a deposit invoice, a credit note and a settled
    // invoice at level 2, with the dossier's default template (background included).
    // QUILLET_ECRIRE_REFERENCES=1 writes the images again.
    void imagesDeReference_data()
    {
        QTest::addColumn<QString>("cas");
        QTest::addColumn<int>("niveau");
        QTest::newRow("facture-longue") << "longue" << 0;
        QTest::newRow("devis-acompte") << "devis-acompte" << 0;
        QTest::newRow("facture-acompte") << "acompte" << 0;
        QTest::newRow("avoir") << "avoir" << 0;
        QTest::newRow("facture-acquittee") << "reglee" << 2;
    }

    // The template is loaded fresh here, so its background is kept and appears in the images.
    void imagesDeReference()
    {
        QFETCH(QString, cas);
        QFETCH(int, niveau);
        auto f = fixture(cas);
        const auto m = RecupererModeleParDefaut(-1);
        const ResultatPDF r = rendre(*f, *m, niveau);
        QVERIFY(r.reussi);
        const QString prefixe = m_sorties.filePath(QStringLiteral("ref-") + QString::fromLatin1(QTest::currentDataTag()));
        // pdftoppm renders each page at 30 dpi in grey as PNG, named after the prefix with "-N"
        // added for page N, which the loop below opens.
        QCOMPARE(Lancer(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("30"), QStringLiteral("-gray"),
                                                     QStringLiteral("-png"), FichierTemporairePdf(r.pdf), prefixe})
                     .code,
                 0);
        const QString references = QStringLiteral(QUILLET_SOURCE_DIR "/tests/printing/references/");
        for (int page = 1; page <= r.pages; ++page) {
            const QString nom = QStringLiteral("%1-%2.png").arg(QString::fromLatin1(QTest::currentDataTag())).arg(page);
            QImage image(prefixe + QStringLiteral("-%1.png").arg(page));
            QVERIFY(!image.isNull());
            image = image.convertToFormat(QImage::Format_Grayscale8);
            // With the environment variable set, each page is saved as the new reference and the
            // comparison is skipped.
            if (qEnvironmentVariableIsSet("QUILLET_ECRIRE_REFERENCES")) {
                QVERIFY(image.save(references + nom));
                continue;
            }
            QImage reference(references + nom);
            QVERIFY2(!reference.isNull(), qPrintable(references + nom));
            reference = reference.convertToFormat(QImage::Format_Grayscale8);
            // The sizes must match before the pixel loop, which reads both images with the same
            // width and height.
            QCOMPARE(image.size(), reference.size());
            // Mean difference of the grey levels: a moved or missing block shows, a glyph's
            // antialiasing does not.
            double ecart = 0;
            for (int y = 0; y < image.height(); ++y) {
                const uchar *a = image.constScanLine(y);
                const uchar *b = reference.constScanLine(y);
                for (int x = 0; x < image.width(); ++x)
                    ecart += std::abs(int(a[x]) - int(b[x]));
            }
            // The summed differences are divided by the pixel count times 255, which gives a mean
            // between 0 and 1. The page fails at 1 % or more of full scale.
            ecart /= double(image.width()) * image.height() * 255;
            QVERIFY2(ecart < 0.01, qPrintable(QStringLiteral("%1 : écart %2").arg(nom).arg(ecart)));
        }
    }

    // Every document of the demonstration dossier through the command line, with the
    // command's errors.
    void dossierDemonstration()
    {
        const QString dossier = m_sorties.filePath(QStringLiteral("Demo.qzm"));
        // The demo command creates a dossier with 40 documents dated at the given day.
        const ResultatCli demo = LancerCli({QStringLiteral("demo"), dossier, QStringLiteral("--documents"),
                                            QStringLiteral("40"), QStringLiteral("--date"), QStringLiteral("2025-06-30")});
        QVERIFY2(demo.code == 0, qPrintable(demo.erreurs));
        const ResultatCli liste = LancerCli({QStringLiteral("--json"), QStringLiteral("document"), QStringLiteral("list"), dossier});
        QCOMPARE(liste.code, 0);
        const QJsonArray documents = liste.json().value(QStringLiteral("documents")).toArray();
        // At least 30 documents must be listed. Each one is then drawn through the command line,
        // by id, into its own file.
        QVERIFY(documents.size() >= 30);
        QSet<int> types;
        for (const QJsonValue &v : documents) {
            const QString id = QString::number(v.toObject().value(QStringLiteral("Id")).toInteger());
            types << v.toObject().value(QStringLiteral("TypeFacture")).toInt();
            const QString fichier = m_sorties.filePath(QStringLiteral("demo-%1.pdf").arg(id));
            const ResultatCli r = LancerCli({QStringLiteral("--json"), QStringLiteral("document"), QStringLiteral("pdf"),
                                             dossier, QStringLiteral("--id"), id, fichier});
            QVERIFY2(r.code == 0, qPrintable(r.erreurs));
            // In JSON mode the command reports the file written and a page count of at least 1.
            // The file must have no defects and no overlapping words.
            QCOMPARE(r.json().value(QStringLiteral("fichier")).toString(), fichier);
            QVERIFY(r.json().value(QStringLiteral("pages")).toInt() >= 1);
            QCOMPARE(DefautsFichierPdf(fichier), QStringList());
            const QStringList chevauchements = ChevauchementsPdf(MotsPdf(fichier));
            QVERIFY2(chevauchements.isEmpty(), qPrintable(id + QStringLiteral(" : ") + chevauchements.join(QChar('\n'))));
        }
        // The demo must include at least a quote, a normal invoice and a deposit invoice.
        QVERIFY(types.contains(TypeDevis) && types.contains(TypeFactureNormale) && types.contains(TypeFactureAcompte));

        const QString numero = documents.first().toObject().value(QStringLiteral("Numero")).toString();
        const QString cible = m_sorties.filePath(QStringLiteral("cli.pdf"));
        // Without `--json`, the document is chosen by its number, and the output line starts with
        // the target path followed by " : ".
        const ResultatCli texte = LancerCli({QStringLiteral("document"), QStringLiteral("pdf"), dossier, numero, cible});
        QCOMPARE(texte.code, 0);
        QVERIFY(texte.sortie.trimmed().startsWith(cible + QStringLiteral(" : ")));
        struct Cas
        {
            QStringList arguments;
            int code;
        };
        // An unknown number, template 9999, mention 4 and a missing folder all end with code 2. A
        // folder given as the target ends with code 1.
        const QList<Cas> erreurs{
            {{dossier, QStringLiteral("INCONNU"), cible}, 2},
            {{dossier, numero, cible, QStringLiteral("--modele"), QStringLiteral("9999")}, 2},
            {{dossier, numero, cible, QStringLiteral("--mention"), QStringLiteral("4")}, 2},
            {{dossier, numero, m_sorties.filePath(QStringLiteral("absent/x.pdf"))}, 2},
            {{dossier, numero, m_sorties.path()}, 1},
        };
        for (const Cas &c : erreurs) {
            const ResultatCli r = LancerCli(QStringList{QStringLiteral("document"), QStringLiteral("pdf")} + c.arguments);
            QVERIFY2(r.code == c.code, qPrintable(c.arguments.join(QChar(' ')) + QStringLiteral(" → ") + r.erreurs));
        }
        // None of the failing calls may have created the missing folder.
        QVERIFY(!QFileInfo::exists(m_sorties.filePath(QStringLiteral("absent"))));

        // The template preview: the sample invoice, or a document, into that file only.
        const QString apercu = m_sorties.filePath(QStringLiteral("apercu.pdf"));
        // Without `--document`, template 1 previews the sample invoice, whose number reads
        // "XXXXXX" and whose client is "Client Exemple".
        ResultatCli p = LancerCli({QStringLiteral("template"), QStringLiteral("preview"), dossier, QStringLiteral("1"), apercu});
        QVERIFY2(p.code == 0, qPrintable(p.erreurs));
        QVERIFY(TextePdf(apercu).contains(QStringLiteral("n° : XXXXXX")));
        QVERIFY(TextePdf(apercu).contains(QStringLiteral("Client Exemple")));
        // With `--document`, the same preview file is rewritten with the chosen document's number.
        p = LancerCli({QStringLiteral("template"), QStringLiteral("preview"), dossier, QStringLiteral("1"), apercu,
                       QStringLiteral("--document"), numero});
        QCOMPARE(p.code, 0);
        QVERIFY(TextePdf(apercu).contains(QStringLiteral("n° : ") + numero));
        // A template number that does not exist ends with code 2.
        QCOMPARE(LancerCli({QStringLiteral("template"), QStringLiteral("preview"), dossier, QStringLiteral("77"), apercu}).code, 2);
    }
};

// Runs the test object's private slots in order, starting with `initTestCase`.
QTEST_MAIN(TestFacturePdf)
#include "tst_facturepdf.moc"
