/*
 * Tests the filling of @-variables in texts from the company, an optional client record and an
 * optional document, together with the default mail texts, the library of mentions and the choice
 * of the mention set for each document type. initTestCase installs a company in DataMod, sets a
 * French locale and pins today to 09/03/2026; cleanupTestCase undoes the company and the date. The
 * client record and the document's copy of the client hold different values, so every result shows
 * which source was read. Tests that change the company's mentions restore its data before they
 * end.
 */
#include "Fixtures.h"

#include "common/Horloge.h"
#include "common/Nombres.h"
#include "common/RTF.h"
#include "company/Client.h"
#include "company/Entreprise.h"
#include "company/TextesParDefaut.h"
#include "documents/Facture.h"
#include "printing/Mentions.h"
#include "printing/Variables.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTest>

namespace {

// A company, a client record and a document whose copy of the client differs from the
// record, so that each value shows where it came from.
void remplirEntreprise(RDataParamEntreprise &e)
{
    e.RaisonSociale = QStringLiteral("Menuiserie Lebois");
    e.NomCommercial = QStringLiteral("Lebois & Fils");
    e.Adresse1 = QStringLiteral("3 rue des Scieurs");
    e.Adresse2 = QStringLiteral("ZA du Pont");
    e.CodePostal = QStringLiteral("44100");
    e.Ville = QStringLiteral("Nantes");
    // An empty fax, to show an empty value replacing its variable.
    e.Fax = QString();
    e.Tel = QStringLiteral("02 40 00 00 01");
    e.Email = QStringLiteral("contact@lebois.fr");
    e.CiviliteResponsable = QStringLiteral("M.");
    e.NomResponsable = QStringLiteral("Jean Lebois");
    e.FonctionResponsable = QStringLiteral("Gérant");
}

TClient clientFiche()
{
    TClient c;
    RDataClient &d = c.Data;
    d.CodeClient = QStringLiteral("C00042");
    d.Civilite = QStringLiteral("Mme");
    // Braces, a backslash and an umlaut, which the RTF test needs to come through as text.
    d.Nom = QStringLiteral("Dupont {Fils} \\ Müller");
    d.Adresse1 = QStringLiteral("1 place Royale");
    d.Adresse2 = QStringLiteral("Bât. B");
    d.CodePostal = QStringLiteral("44000");
    d.Ville = QStringLiteral("Nantes");
    d.Pays = QStringLiteral("France");
    d.Telephone = QStringLiteral("06 11 22 33 44");
    d.Email = QStringLiteral("dupont@example.fr");
    d.ResponsableCivilite = QStringLiteral("Madame");
    d.ResponsableNom = QStringLiteral("Claire Dupont");
    d.ResponsableFonction = QStringLiteral("Directrice");
    return c;
}

void remplirDocument(TFacture &f)
{
    RDataFacture &d = f.Data;
    d.TypeFacture = TypeFactureNormale;
    d.Numero = QStringLiteral("F2026-0007");
    d.CodeClient = QStringLiteral("COPIE");
    d.Civilite = QStringLiteral("M.");
    d.Nom = QStringLiteral("Ancien Nom");
    d.Adresse1 = QStringLiteral("Ancienne adresse");
    d.Adresse2 = QString();
    d.CodePostal = QStringLiteral("85000");
    d.Ville = QStringLiteral("La Roche");
    d.Pays = QStringLiteral("Belgique");
    // 1234.56 prints as the whole amount 1 235, and with the fixed mode 0 the deposit is the 300
    // as given.
    d.TotalTTC = Currency::fromDouble(1234.56);
    d.AcompteMode = 0;
    d.AcompteMontant = Currency::fromDouble(300);
    d.DateEmission = TDateTime::fromDate(QDate(2026, 3, 5));
    d.DateValidite = TDateTime::fromDate(QDate(2026, 4, 4));
    d.Reference = QStringLiteral("Chantier Royale");
}

} // namespace

class TstVariables : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A fixed locale makes the group separator and the date format stable across machines.
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        DefinirAujourdhui(QDate(2026, 3, 9));
        DataMod().Entreprise = std::make_unique<TEntreprise>();
        remplirEntreprise(Entreprise().Data);
    }

    void cleanupTestCase()
    {
        DefinirAujourdhui(QDate());
        DataMod().Entreprise.reset();
    }

    void remplacement_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<bool>("avecDocument");
        QTest::addColumn<bool>("avecClient");
        QTest::addColumn<QString>("attendu");

        // The separator is read from the locale rather than written out, since it may be a special
        // space.
        const QString g = QLocale().groupSeparator();
        // doc and client choose whether the document and the client record are passed, or null
        // pointers instead.
        const auto ligne = [](const char *nom, const char *texte, bool doc, bool client, const QString &attendu) {
            QTest::newRow(nom) << QString::fromUtf8(texte) << doc << client << attendu;
        };
        // The company's variables, always.
        ligne("1", "@Entreprise.RaisonSociale", false, false, QStringLiteral("Menuiserie Lebois"));
        ligne("2", "@Entreprise.NomCommercial", false, false, QStringLiteral("Lebois & Fils"));
        ligne("3-4", "@Entreprise.Adresse1, @Entreprise.Adresse2", false, false, QStringLiteral("3 rue des Scieurs, ZA du Pont"));
        ligne("5-6", "@Entreprise.CodePostal @Entreprise.Ville", false, false, QStringLiteral("44100 Nantes"));
        ligne("7 vide", "Fax : @Entreprise.Fax.", false, false, QStringLiteral("Fax : ."));
        // @Entreprise.Telephone takes its value from the company's Tel field.
        ligne("8 Tel", "@Entreprise.Telephone", false, false, QStringLiteral("02 40 00 00 01"));
        ligne("9", "@Entreprise.Email", false, false, QStringLiteral("contact@lebois.fr"));
        ligne("10-12", "@Entreprise.CivResponsable @Entreprise.NomResponsable, @Entreprise.FonctionResponsable", false, false,
              QStringLiteral("M. Jean Lebois, Gérant"));
        // Letter case does not matter.
        ligne("casse", "@entreprise.raisonsociale / @CLIENT.NOMRESPONSABLE", false, true,
              QStringLiteral("Menuiserie Lebois / Claire Dupont"));
        // The client record wins over the document's copy, for every client variable.
        ligne("fiche 20-27",
              "@Client.CodeClient|@Client.Civilite|@Client.Denomination|@Client.Adresse1|@Client.Adresse2|"
              "@Client.CodePostal|@Client.Ville|@Client.Pays",
              true, true, QStringLiteral("C00042|Mme|Dupont {Fils} \\ Müller|1 place Royale|Bât. B|44000|Nantes|France"));
        ligne("fiche 28-32",
              "@Client.Telephone|@Client.Email|@Client.CivResponsable|@Client.NomResponsable|@Client.FonctionResponsable",
              true, true, QStringLiteral("06 11 22 33 44|dupont@example.fr|Madame|Claire Dupont|Directrice"));
        // The document alone: its copy for 20 to 27, the rest stays as written.
        ligne("copie 20-27",
              "@Client.CodeClient|@Client.Civilite|@Client.Denomination|@Client.Adresse1|@Client.Adresse2|"
              "@Client.CodePostal|@Client.Ville|@Client.Pays",
              true, false, QStringLiteral("COPIE|M.|Ancien Nom|Ancienne adresse||85000|La Roche|Belgique"));
        // Telephone, email and responsible person have no copy in the document, so without a
        // record they are left as written.
        ligne("copie 28-32 gardes",
              "@Client.Telephone|@Client.Email|@Client.CivResponsable|@Client.NomResponsable|@Client.FonctionResponsable",
              true, false,
              QStringLiteral("@Client.Telephone|@Client.Email|@Client.CivResponsable|@Client.NomResponsable|"
                             "@Client.FonctionResponsable"));
        ligne("ni fiche ni document", "@Client.Denomination @Facture.Numero", false, false,
              QStringLiteral("@Client.Denomination @Facture.Numero"));
        // The document's variables: amounts whole and grouped, dates dd/mm/yyyy.
        ligne("50-51", "@Facture.Type @Facture.Numero", true, false, QStringLiteral("facture F2026-0007"));
        // 1234.56 rounds to 1235, split by the locale's group separator.
        ligne("52 arrondi groupé", "@Facture.Montant", true, false, QStringLiteral("1") + g + QStringLiteral("235"));
        ligne("53", "@Facture.Acompte", true, false, QStringLiteral("300"));
        ligne("54-55", "@Facture.DateEmission au @Facture.DateValidite", true, false, QStringLiteral("05/03/2026 au 04/04/2026"));
        ligne("56", "@Facture.Reference", true, false, QStringLiteral("Chantier Royale"));
        // @DateJour gives the pinned today.
        ligne("62", "Nantes, le @DateJour", false, false, QStringLiteral("Nantes, le 09/03/2026"));
        // Unknown words stay; a value is not searched again by the passes before it.
        ligne("inconnu", "@Client.Inconnu @Facture @ @Entreprise.RaisonSocialeX", true, true,
              QStringLiteral("@Client.Inconnu @Facture @ Menuiserie LeboisX"));
    }

    void remplacement()
    {
        QFETCH(QString, texte);
        QFETCH(bool, avecDocument);
        QFETCH(bool, avecClient);
        QFETCH(QString, attendu);
        TFacture f;
        remplirDocument(f);
        const TClient c = clientFiche();
        QCOMPARE(RemplacerVariableTexte(texte, avecDocument ? &f : nullptr, avecClient ? &c : nullptr), attendu);
    }

    void typeDeDocument_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("devis") << 1 << QStringLiteral("devis");
        QTest::newRow("facture") << 2 << QStringLiteral("facture");
        QTest::newRow("acompte") << 4 << QStringLiteral("acompte");
        QTest::newRow("avoir") << 8 << QStringLiteral("avoir");
        // An invoice deposit's credit note (16) is worded "avoir" like a plain credit note (8).
        QTest::newRow("avoir d'acompte") << 16 << QStringLiteral("avoir");
    }

    void typeDeDocument()
    {
        QFETCH(int, type);
        QFETCH(QString, attendu);
        TFacture f;
        remplirDocument(f);
        f.Data.TypeFacture = type;
        QCOMPARE(RemplacerVariableTexte(QStringLiteral("Votre @FACTURE.type"), &f, nullptr), QStringLiteral("Votre ") + attendu);
    }

    // A deposit given as a percentage is a share of the total.
    void acompteEnPourcentage()
    {
        TFacture f;
        remplirDocument(f);
        f.Data.AcompteMode = 1;
        f.Data.AcompteMontant = Currency::fromDouble(30);
        // Mode 1 reads the amount as a percentage: 30 % of 1234.56 = 370.368, printed as 370.
        QCOMPARE(RemplacerVariableTexte(QStringLiteral("@Facture.Acompte"), &f, nullptr), QStringLiteral("370"));
    }

    // In rich text a value stays text: its braces, backslashes and accents neither break
    // the RTF nor become formatting.
    void valeursEnRTF()
    {
        TFacture f;
        remplirDocument(f);
        const TClient c = clientFiche();
        // Plain text wrapped as RTF, so the values put in must be escaped to read back as the same
        // text.
        const QString rtf = RTFDepuisTexte(QStringLiteral("Client : @Client.Denomination\nVille : @Client.Ville"));
        const QString resultat = RemplacerVariableTexte(rtf, &f, &c);
        QVERIFY(EstRTF(resultat));
        QCOMPARE(TexteRTF(resultat), QStringLiteral("Client : Dupont {Fils} \\ Müller\nVille : Nantes"));

        // A value cannot close the document's group and take the rest as formatting.
        TClient piege = clientFiche();
        // A value made to close the group and switch on bold: after filling it still reads back as
        // the same characters.
        piege.Data.Nom = QStringLiteral("}\\b1 gras{");
        const QString r2 = RemplacerVariableTexte(rtf, &f, &piege);
        QCOMPARE(TexteRTF(r2), QStringLiteral("Client : }\\b1 gras{\nVille : Nantes"));
        // Outside RTF the value goes in as it is.
        QCOMPARE(RemplacerVariableTexte(QStringLiteral("@Client.Denomination"), &f, &c), c.Data.Nom);
    }

    void variableParCode()
    {
        QCOMPARE(VariableParCode(8), QStringLiteral("@Entreprise.Telephone"));
        QCOMPARE(VariableParCode(29), QStringLiteral("@Client.Email"));
        QCOMPARE(VariableParCode(62), QStringLiteral("@DateJour"));
        // Codes in the gaps between the groups of variables give no name.
        for (const int code : {0, 13, 19, 33, 49, 57, 61, 63})
            QVERIFY2(VariableParCode(code).isEmpty(), qPrintable(QString::number(code)));
        // Every variable of the menu replaces to something else than itself.
        TFacture f;
        remplirDocument(f);
        const TClient c = clientFiche();
        for (const VariableTexte &v : TableVariables()) {
            const QString mot = VariableParCode(v.code);
            // The entry's own text is the failure message.
            QVERIFY2(RemplacerVariableTexte(mot, &f, &c) != mot || v.code == 7, v.texte);
        }
    }

    void textesMailParDefaut()
    {
        const QString facture = TexteMailDefaut(0);
        const QString devis = TexteMailDefaut(1);
        // Only 0 (invoice) and 1 (quote) have a default text.
        QVERIFY(TexteMailDefaut(2).isEmpty());
        // Every line break is CRLF: no \n follows anything but \r.
        QVERIFY(!facture.contains(QRegularExpression(QStringLiteral("[^\r]\n"))));
        QCOMPARE(facture.split(QStringLiteral("\r\n")),
                 QStringList({QStringLiteral("Bonjour @Client.CivResponsable @Client.NomResponsable,"), QString(),
                              QStringLiteral("Voici votre @Facture.Type @Facture.Numero pour un montant de @Facture.Montant."),
                              QString(), QStringLiteral("En vous souhaitant une bonne journée,"), QStringLiteral("Cordialement"),
                              QString(), QStringLiteral("@Entreprise.NomResponsable"),
                              QStringLiteral("@Entreprise.FonctionResponsable")}));
        // The quote's text adds the deposit paragraph and its blank line after the amount.
        QStringList lignes = facture.split(QStringLiteral("\r\n"));
        // The deposit line and a blank line go in after the amount line and its blank.
        lignes.insert(4, QStringLiteral("L'acompte prévu est de @Facture.Acompte à nous faire parvenir avant le "
                                        "@Facture.DateValidite afin de valider votre @Facture.Type."));
        lignes.insert(5, QString());
        QCOMPARE(devis.split(QStringLiteral("\r\n")), lignes);

        TFacture f;
        remplirDocument(f);
        f.Data.TypeFacture = TypeDevis;
        const TClient c = clientFiche();
        // With the quote type, @Facture.Type reads "devis" and the responsible person comes from
        // the client record.
        QVERIFY(RemplacerVariableTexte(devis, &f, &c)
                    .startsWith(QStringLiteral("Bonjour Madame Claire Dupont,\r\n\r\nVoici votre devis F2026-0007 pour un montant de 1")));
    }

    void bibliotheque()
    {
        const QStringList &b = BibliothequeMentions();
        QCOMPARE(b.size(), 28);
        QList<int> titres;
        for (int i = 0; i < b.size(); ++i)
            if (EstTitreMention(b[i]))
                titres << i + 1;
        // 28 entries, seven of them titles, at 1-based positions.
        QCOMPARE(titres, QList<int>({1, 3, 8, 16, 19, 22, 25}));
        // Typographic and straight apostrophes are kept apart.
        QCOMPARE(b[20], QStringLiteral("Pas d’escompte pour règlement anticipé."));
        QCOMPARE(b[19], QStringLiteral("Taux d'escompte de 1.5% sera appliqué pour règlement anticipé."));
        QCOMPARE(b[25], QStringLiteral("Devis gratuit"));
    }

    void ajouter_data()
    {
        QTest::addColumn<QString>("champ");
        QTest::addColumn<QString>("choix");
        QTest::addColumn<bool>("ajoute");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("champ vide") << QString() << QStringLiteral("Devis gratuit") << true << QStringLiteral("Devis gratuit");
        // A non-empty field gets the choice appended after " - ", even when it already holds the
        // same text.
        QTest::newRow("encore") << QStringLiteral("Devis gratuit") << QStringLiteral("Devis gratuit") << true
                                << QStringLiteral("Devis gratuit - Devis gratuit");
        // A title or an empty choice returns false and leaves the field unchanged.
        QTest::newRow("titre") << QStringLiteral("A") << QStringLiteral("- TVA -") << false << QStringLiteral("A");
        QTest::newRow("rien") << QStringLiteral("A") << QString() << false << QStringLiteral("A");
    }

    void ajouter()
    {
        QFETCH(QString, champ);
        QFETCH(QString, choix);
        QFETCH(bool, ajoute);
        QFETCH(QString, attendu);
        QCOMPARE(AjouterMention(champ, choix), ajoute);
        QCOMPARE(champ, attendu);
    }

    void choixDeLaMention_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("cocheAcompte");
        QTest::addColumn<bool>("cocheAvoir");
        QTest::addColumn<QString>("page");
        QTest::newRow("devis") << 1 << true << true << QStringLiteral("Devis");
        QTest::newRow("facture") << 2 << false << false << QStringLiteral("Facture");
        // The quote always uses its own texts; a deposit or a credit note takes its own page only
        // while its box is unticked, otherwise the invoice's. Types without a page of their own
        // fall back on the invoice's.
        QTest::newRow("acompte propre") << 4 << false << true << QStringLiteral("Acompte");
        QTest::newRow("acompte identique") << 4 << true << false << QStringLiteral("Facture");
        QTest::newRow("avoir propre") << 8 << true << false << QStringLiteral("Avoir");
        QTest::newRow("avoir identique") << 8 << false << true << QStringLiteral("Facture");
        QTest::newRow("avoir d'acompte propre") << 16 << true << false << QStringLiteral("Avoir");
        QTest::newRow("avoir d'acompte identique") << 16 << false << true << QStringLiteral("Facture");
        QTest::newRow("autre type") << 32 << false << false << QStringLiteral("Facture");
    }

    void choixDeLaMention()
    {
        QFETCH(int, type);
        QFETCH(bool, cocheAcompte);
        QFETCH(bool, cocheAvoir);
        QFETCH(QString, page);
        RDataParamEntreprise &e = Entreprise().Data;
        // A copy of the company data, put back at the end so that later tests see the fixture
        // texts.
        const RDataParamEntreprise avant = e;
        for (const QString &p : {QStringLiteral("Devis"), QStringLiteral("Facture"), QStringLiteral("Acompte"), QStringLiteral("Avoir")}) {
            // Maps each page to the type code whose field it fills; the credit note page is
            // reached through type 8.
            const int t = p == QLatin1String("Devis") ? 1 : p == QLatin1String("Facture") ? 2 : p == QLatin1String("Acompte") ? 4 : 8;
            *ChampMention(e, t, true) = QStringLiteral("haut ") + p;
            *ChampMention(e, t, false) = QStringLiteral("bas ") + p + QStringLiteral(" @Facture.Numero");
        }
        e.CocheMentionAcompte = cocheAcompte;
        e.CocheMentionAvoir = cocheAvoir;
        TFacture f;
        remplirDocument(f);
        f.Data.TypeFacture = type;
        QCOMPARE(RecupererMentionHaute(&f), QStringLiteral("haut ") + page);
        QCOMPARE(RecupererMentionBasse(&f), QStringLiteral("bas ") + page + QStringLiteral(" @Facture.Numero"));
        // The lower mention prints filled, the upper one as it stands.
        QCOMPARE(MentionBasseImprimee(f), QStringLiteral("bas ") + page + QStringLiteral(" F2026-0007"));
        // Without a document the lower mention is empty.
        QVERIFY(RecupererMentionBasse(nullptr).isEmpty());
        e = avant;
    }

    // Printed with the document's client record, as printing and mail do; a document
    // without a record falls back on its own copy.
    void mentionBasseAvecLaFicheDuClient()
    {
        MessagesDeTest m;
        // A folder with a database, so the client can be saved and found again by its Id.
        DossierCompletDeTest d;
        QVERIFY(d.valide());
        TClient c = clientFiche();
        QVERIFY(c.Sauvegarder());
        Entreprise().Data.MentionBasseFacture = QStringLiteral("@Client.Denomination <@Client.Email>");
        TFacture f;
        remplirDocument(f);
        f.Data.REF_Client = c.Data.Id;
        // REF_Client set: the name and email come from the saved record.
        QCOMPARE(MentionBasseImprimee(f), QStringLiteral("Dupont {Fils} \\ Müller <dupont@example.fr>"));
        f.Data.REF_Client = 0;
        // REF_Client 0: the name comes from the document's copy, and the email, which the copy
        // lacks, stays as written.
        QCOMPARE(MentionBasseImprimee(f), QStringLiteral("Ancien Nom <@Client.Email>"));
    }
};

// No GUI application object is created, since no PDF is rendered in these tests.
QTEST_GUILESS_MAIN(TstVariables)
#include "tst_variables.moc"
