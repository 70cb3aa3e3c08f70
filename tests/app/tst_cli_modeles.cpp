/*
 * Drives the command line on templates, document variables and legal mentions. initTestCase writes
 * a base dossier with a company, a client whose name has braces, and one draft invoice numbered
 * BR00001. Each later slot first calls copie, which copies that base under a new name and points
 * m_chemin at the copy, so no slot sees another's changes. cli swaps the placeholder argument
 * DOSSIER for m_chemin just before launching, so copie must run before any call that names
 * DOSSIER. modeles and modele read back the template list, or one template, as JSON.
 */
#include "CliDeTest.h"
#include "Fixtures.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Converts each literal from UTF-8 so that accented arguments keep their characters.
QStringList args(std::initializer_list<const char *> liste)
{
    QStringList l;
    for (const char *a : liste)
        l << QString::fromUtf8(a);
    return l;
}

} // namespace

class TstCliModeles : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_base;
    QString m_chemin;
    // Numbers the copies so each copie gets a file name not used before; QFile::copy does not
    // overwrite an existing file.
    int m_copies = 0;

    // A fresh copy of the dossier made once: a company, a client and an invoice.
    QString copie()
    {
        m_chemin = m_dir.filePath(QStringLiteral("copie%1.qzm").arg(++m_copies));
        QFile::copy(m_base, m_chemin);
        return m_chemin;
    }

    ResultatCli cli(const QStringList &a, const QByteArray &entree = {})
    {
        QStringList l;
        for (const QString &x : a)
            l << (x == QLatin1String("DOSSIER") ? m_chemin : x);
        return LancerCli(l, entree);
    }

    QJsonArray modeles()
    {
        return cli(args({"--json", "template", "list", "DOSSIER"})).json().value(QStringLiteral("modeles")).toArray();
    }

    QJsonObject modele(qint64 id)
    {
        return cli({QStringLiteral("--json"), QStringLiteral("template"), QStringLiteral("show"), QStringLiteral("DOSSIER"),
                    QString::number(id)})
            .json();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_base = m_dir.filePath(QStringLiteral("Base.qzm"));
        // Points m_chemin at the base itself, so the setup below writes the file every copy starts
        // from.
        m_chemin = m_base;
        QCOMPARE(cli(args({"create", "DOSSIER", "--raison-sociale", "Atelier Lebois", "--ville", "Nantes"})).code, 0);
        QCOMPARE(cli(args({"company", "set", "DOSSIER", "NomResponsable=Jean Lebois"})).code, 0);
        QCOMPARE(cli(args({"client", "add", "DOSSIER", "--json", "-"}),
                     R"({"Nom": "Dupont {Fils}", "ResponsableCivilite": "Madame", "ResponsableNom": "Claire Dupont",
                         "Email": "claire@example.fr"})")
                     .code,
                 0);
        // One line of 2 × 514.40. The resulting draft is numbered BR00001, and the variables and
        // mentions tests look it up by that number.
        const ResultatCli r = cli(args({"--json", "document", "add", "DOSSIER", "-"}),
                                  R"({"TypeFacture": 2, "CodeClient": "C00001", "DateEmission": "2026-03-05",
                                      "Lignes": [{"Libelle": "Porte", "Quantite": 2, "PrixUnitaire": 514.40}]})");
        QVERIFY2(r.code == 0, qPrintable(r.erreurs));
        QCOMPARE(r.json().value(QStringLiteral("Numero")).toString(), QStringLiteral("BR00001"));
    }

    void variables()
    {
        copie();
        const QJsonArray liste = cli(args({"--json", "variables", "list"})).json().value(QStringLiteral("variables")).toArray();
        // The catalogue needs no dossier. It has 33 entries, and the checks at indexes 7 and 32
        // pin its order.
        QCOMPARE(liste.size(), 33);
        QCOMPARE(liste[7].toObject().value(QStringLiteral("variable")).toString(), QStringLiteral("@Entreprise.Telephone"));
        QCOMPARE(liste[32].toObject().value(QStringLiteral("libelle")).toString(), QStringLiteral("Date du jour"));

        // The document alone: its client's record, as printing and mail take it.
        const QString texte = QStringLiteral("@Client.CivResponsable @Client.NomResponsable (@client.email) : "
                                             "@Facture.Type @Facture.Numero, @Facture.Montant — @Entreprise.NomResponsable");
        ResultatCli r = cli({QStringLiteral("variables"), QStringLiteral("fill"), QStringLiteral("DOSSIER"), texte,
                             QStringLiteral("--document"), QStringLiteral("BR00001")});
        QVERIFY2(r.code == 0, qPrintable(r.erreurs));
        // The amount is checked only by its leading 1 and by 235 just before the dash, so the
        // character that separates thousands is left unchecked.
        QVERIFY2(r.sortie.startsWith(QStringLiteral("Madame Claire Dupont (claire@example.fr) : facture BR00001, 1")), qPrintable(r.sortie));
        QVERIFY(r.sortie.contains(QStringLiteral("235 — Jean Lebois")));
        // Standard input, JSON out, a client alone.
        r = cli(args({"--json", "variables", "fill", "DOSSIER", "-", "--client", "C00001"}), "@Client.Denomination @Facture.Numero");
        // With only a client given, the invoice variable stays as written, and the braces of
        // Dupont {Fils} pass through untouched.
        QCOMPARE(r.json().value(QStringLiteral("texte")).toString(), QStringLiteral("Dupont {Fils} @Facture.Numero"));
        // An unknown document or client is an input error, code 2.
        QCOMPARE(cli(args({"variables", "fill", "DOSSIER", "x", "--document", "F404"})).code, 2);
        QCOMPARE(cli(args({"variables", "fill", "DOSSIER", "x", "--client", "C404"})).code, 2);

        r = cli(args({"--json", "variables", "default-mail", "devis"}));
        // The quote's default mail uses CRLF line ends and returns @Facture.Acompte unfilled; this
        // command takes no dossier.
        QVERIFY(r.json().value(QStringLiteral("texte")).toString().contains(QStringLiteral("\r\nL'acompte prévu est de @Facture.Acompte")));
        // relance is not accepted as a kind here and exits with 2.
        QCOMPARE(cli(args({"variables", "default-mail", "relance"})).code, 2);
    }

    void mentions()
    {
        copie();
        const QJsonArray b = cli(args({"--json", "mentions", "library"})).json().value(QStringLiteral("mentions")).toArray();
        // The library has 28 entries. add numbers them from 1, so 26 is b[25], Devis gratuit.
        QCOMPARE(b.size(), 28);
        QCOMPARE(b[25].toString(), QStringLiteral("Devis gratuit"));

        // The reply names the company field it changed; for an invoice mention at the top, that is
        // MentionHauteFacture.
        ResultatCli r = cli(args({"--json", "mentions", "add", "DOSSIER", "facture", "haut", "12"}));
        QVERIFY2(r.code == 0, qPrintable(r.erreurs));
        QCOMPARE(r.json().value(QStringLiteral("champ")).toString(), QStringLiteral("MentionHauteFacture"));
        QCOMPARE(r.json().value(QStringLiteral("texte")).toString(), QStringLiteral("TVA non applicable art. 293 B du CGI."));
        // A second add appends to the field, joined with " - ", as company show confirms below.
        QCOMPARE(cli(args({"mentions", "add", "DOSSIER", "facture", "haut", "26"})).code, 0);
        // Headings and unknown numbers change nothing.
        for (const char *n : {"1", "8", "0", "29", "x"})
            QCOMPARE(cli(args({"mentions", "add", "DOSSIER", "facture", "haut", n})).code, 2);
        // relance is not a kind that mentions accept.
        QCOMPARE(cli(args({"mentions", "add", "DOSSIER", "relance", "haut", "26"})).code, 2);
        QCOMPARE(cli(args({"--json", "company", "show", "DOSSIER"})).json().value(QStringLiteral("MentionHauteFacture")).toString(),
                 QStringLiteral("TVA non applicable art. 293 B du CGI. - Devis gratuit"));

        // The upper mention as stored, the lower filled with the document and its client.
        QCOMPARE(cli({QStringLiteral("company"), QStringLiteral("set"), QStringLiteral("DOSSIER"),
                      QStringLiteral("MentionBasseFacture=@Facture.Numero pour @Client.NomResponsable {@Client.Email}"),
                      QStringLiteral("MentionHauteFacture=Haut @Facture.Numero")})
                     .code,
                 0);
        // haute comes back exactly as stored, while basse is filled from BR00001 and its client;
        // the braces around the email stay.
        r = cli(args({"--json", "mentions", "show", "DOSSIER", "BR00001"}));
        QCOMPARE(r.json().value(QStringLiteral("haute")).toString(), QStringLiteral("Haut @Facture.Numero"));
        QCOMPARE(r.json().value(QStringLiteral("basse")).toString(), QStringLiteral("BR00001 pour Claire Dupont {claire@example.fr}"));
        // An unknown document number is refused with 2.
        QCOMPARE(cli(args({"mentions", "show", "DOSSIER", "F404"})).code, 2);
    }

    void listerAjouterModifier()
    {
        copie();
        QJsonArray liste = modeles();
        // The base dossier holds a single template, flagged as the invoices' default.
        QCOMPARE(liste.size(), 1);
        QJsonObject defaut = liste[0].toObject();
        QCOMPARE(defaut.value(QStringLiteral("FactureDefaut")).toBool(), true);
        // The flags come out as FactureDefaut and its siblings; no generic Defaut key is shown.
        QVERIFY(!defaut.contains(QStringLiteral("Defaut")));
        QCOMPARE(defaut.value(QStringLiteral("ColonnesNonAffichees")).toArray(), QJsonArray({14, 15, 17, 28, 13, 27, 30, 29}));
        // Each template has ten colours, and a later set must supply all ten.
        QCOMPARE(defaut.value(QStringLiteral("Couleurs")).toArray().size(), 10);
        QCOMPARE(defaut.value(QStringLiteral("Couleurs")).toArray()[0].toInteger(), 0x603F24);

        ResultatCli r = cli(args({"template", "add", "DOSSIER"}));
        QVERIFY2(r.code == 0, qPrintable(r.erreurs));
        const qint64 nouveau = r.json().value(QStringLiteral("Id")).toInteger();
        // Without input, a template is created with the label Nouveau modèle.
        QCOMPARE(modele(nouveau).value(QStringLiteral("Libelle")).toString(), QStringLiteral("Nouveau modèle"));
        r = cli(args({"--json", "template", "add", "DOSSIER", "-"}),
                R"({"Libelle": "Devis chantier", "TypeModele": 1, "ColonnesNonAffichees": [32, 1, 35], "CouleurIndex": 4})");
        QVERIFY2(r.code == 0, qPrintable(r.erreurs));
        const qint64 chantier = r.json().value(QStringLiteral("Id")).toInteger();
        QJsonObject m = modele(chantier);
        QCOMPARE(m.value(QStringLiteral("Libelle")).toString(), QStringLiteral("Devis chantier"));
        // Hidden columns come back in the reverse of the order given: [32, 1, 35] reads [35, 1,
        // 32].
        QCOMPARE(m.value(QStringLiteral("ColonnesNonAffichees")).toArray(), QJsonArray({35, 1, 32}));
        QCOMPARE(m.value(QStringLiteral("Couleurs")).toArray()[3].toInteger(), 0x808080);
        // With three templates, type 1 lists all three while type 2 drops Devis chantier, which
        // was created with TypeModele 1. The default, whose TypeModele is 3 as checked further
        // down, appears in both.
        QCOMPARE(cli(args({"--json", "template", "list", "DOSSIER", "--type", "2"})).json().value(QStringLiteral("modeles")).toArray().size(), 2);
        QCOMPARE(cli(args({"--json", "template", "list", "DOSSIER", "--type", "1"})).json().value(QStringLiteral("modeles")).toArray().size(), 3);
        // A flag is not given at creation.
        QCOMPARE(cli(args({"--json", "template", "add", "DOSSIER", "-"}), R"({"DevisDefaut": true})").code, 2);
        // Still three templates, because the refused add wrote nothing.
        QCOMPARE(modeles().size(), 3);

        // Libelle may contain | and guillemets. Couleurs is ten values split on |, and the first,
        // given in hex as 0x0000FF, reads back as 255.
        r = cli({QStringLiteral("template"), QStringLiteral("set"), QStringLiteral("DOSSIER"), QString::number(chantier),
                 QStringLiteral("Libelle=Pose | « menuiserie »"), QStringLiteral("Couleurs=0x0000FF|2|3|4|5|6|7|8|9|10"),
                 QStringLiteral("TailleMarge=2"), QStringLiteral("PdfAnnexe=/tmp/cgv.pdf")});
        QVERIFY2(r.code == 0, qPrintable(r.erreurs));
        m = modele(chantier);
        QCOMPARE(m.value(QStringLiteral("Libelle")).toString(), QStringLiteral("Pose | « menuiserie »"));
        QCOMPARE(m.value(QStringLiteral("Couleurs")).toArray()[0].toInteger(), 255);
        QCOMPARE(m.value(QStringLiteral("TailleMarge")).toInt(), 2);
        QCOMPARE(m.value(QStringLiteral("PdfAnnexe")).toString(), QStringLiteral("/tmp/cgv.pdf"));

        // Every value is checked first: one refusal and nothing is written.
        const QStringList refus{QStringLiteral("TailleMarge=3"), QStringLiteral("Couleurs=1|2|3"),
                                QStringLiteral("ColonnesNonAffichees=1|37"), QStringLiteral("ModeleRelance=true"),
                                QStringLiteral("FactureDefaut=true"), QStringLiteral("Id=9"), QStringLiteral("Inconnu=1"),
                                QStringLiteral("Libelle")};
        // Each bad value is paired with a valid Libelle=Changé, and the check below shows that
        // label was never written. TailleMarge 3, a palette of three, column 37, the flags, Id, an
        // unknown key and a key without = are all refused with 2.
        for (const QString &mauvais : refus) {
            r = cli({QStringLiteral("template"), QStringLiteral("set"), QStringLiteral("DOSSIER"), QString::number(chantier),
                     QStringLiteral("Libelle=Changé"), mauvais});
            QVERIFY2(r.code == 2, qPrintable(mauvais));
        }
        QCOMPARE(modele(chantier).value(QStringLiteral("Libelle")).toString(), QStringLiteral("Pose | « menuiserie »"));
        // Id 404 does not exist, for set as for show.
        QCOMPARE(cli(args({"template", "set", "DOSSIER", "404", "Libelle=x"})).code, 2);
        QCOMPARE(cli(args({"template", "show", "DOSSIER", "404"})).code, 2);

        // The default of invoices keeps its category.
        const QString idDefaut = QString::number(defaut.value(QStringLiteral("Id")).toInteger());
        // Moving the invoices' default template to type 1 is refused with 1 rather than the 2 of
        // an input error, and its TypeModele stays 3.
        r = cli({QStringLiteral("template"), QStringLiteral("set"), QStringLiteral("DOSSIER"), idDefaut, QStringLiteral("TypeModele=1")});
        QCOMPARE(r.code, 1);
        QVERIFY(r.erreurs.contains(QStringLiteral("modèle par défaut des factures,")));
        QCOMPARE(modele(defaut.value(QStringLiteral("Id")).toInteger()).value(QStringLiteral("TypeModele")).toInt(), 3);

        // A duplicate keeps fields such as Fond, but takes the label Nouveau modèle and none of
        // the default flags.
        r = cli({QStringLiteral("template"), QStringLiteral("duplicate"), QStringLiteral("DOSSIER"), idDefaut});
        QVERIFY2(r.code == 0, qPrintable(r.erreurs));
        m = modele(r.json().value(QStringLiteral("Id")).toInteger());
        QCOMPARE(m.value(QStringLiteral("Libelle")).toString(), QStringLiteral("Nouveau modèle"));
        QCOMPARE(m.value(QStringLiteral("Fond")).toString(), QStringLiteral("images/Header1_3.jpg"));
        QVERIFY(!m.value(QStringLiteral("FactureDefaut")).toBool() && !m.value(QStringLiteral("ModeleRelance")).toBool());
    }

    void parDefautEtSuppression()
    {
        copie();
        const qint64 defaut = modeles()[0].toObject().value(QStringLiteral("Id")).toInteger();
        const qint64 devis = cli(args({"--json", "template", "add", "DOSSIER", "-"}), R"({"TypeModele": 1})").json().value(QStringLiteral("Id")).toInteger();
        const QString id = QString::number(devis);
        // Joins with commas the Ids of the templates holding a flag; comparing the result with one
        // Id proves that exactly one template holds it.
        const auto detenteurs = [this](const char *drapeau) {
            QStringList ids;
            for (const QJsonValue &v : modeles())
                if (v.toObject().value(QString::fromLatin1(drapeau)).toBool())
                    ids << QString::number(v.toObject().value(QStringLiteral("Id")).toInteger());
            return ids.join(QChar(','));
        };
        // --devis moves the quotes' default to the new template and leaves FactureDefaut where it
        // was.
        QCOMPARE(cli({QStringLiteral("template"), QStringLiteral("default"), QStringLiteral("DOSSIER"), id, QStringLiteral("--devis")}).code, 0);
        QCOMPARE(detenteurs("DevisDefaut"), id);
        QCOMPARE(detenteurs("FactureDefaut"), QString::number(defaut));
        // A quotes-only template cannot be the invoices' default.
        QCOMPARE(cli({QStringLiteral("template"), QStringLiteral("default"), QStringLiteral("DOSSIER"), id, QStringLiteral("--facture")}).code, 1);
        QCOMPARE(detenteurs("FactureDefaut"), QString::number(defaut));
        // --autres sets ModeleRelance on the same template.
        QCOMPARE(cli({QStringLiteral("template"), QStringLiteral("default"), QStringLiteral("DOSSIER"), id, QStringLiteral("--autres")}).code, 0);
        QCOMPARE(detenteurs("ModeleRelance"), id);
        // Exactly one flag must be given: none, or two together, is a usage error, code 2.
        QCOMPARE(cli({QStringLiteral("template"), QStringLiteral("default"), QStringLiteral("DOSSIER"), id}).code, 2);
        QCOMPARE(cli({QStringLiteral("template"), QStringLiteral("default"), QStringLiteral("DOSSIER"), id, QStringLiteral("--devis"),
                      QStringLiteral("--facture")})
                     .code,
                 2);

        // A new quote now takes the quotes' default.
        ResultatCli r = cli(args({"--json", "document", "add", "DOSSIER", "-"}), R"({"TypeFacture": 1})");
        const QJsonObject d = cli({QStringLiteral("document"), QStringLiteral("show"), QStringLiteral("DOSSIER"),
                                   r.json().value(QStringLiteral("Numero")).toString()})
                                  .json();
        // The new quote, given no REF_Modele, records the quotes' default template.
        QCOMPARE(d.value(QStringLiteral("REF_Modele")).toInteger(), devis);
        // A document names an existing template, or 0 for the default.
        QCOMPARE(cli(args({"--json", "document", "add", "DOSSIER", "-"}), R"({"TypeFacture": 2, "REF_Modele": 404})").code, 2);
        QCOMPARE(cli(args({"--json", "document", "add", "DOSSIER", "-"}), R"({"TypeFacture": 2, "REF_Modele": 0})").code, 0);

        // Holders are refused; the question is answered by --yes or --no, or nothing happens.
        r = cli({QStringLiteral("--yes"), QStringLiteral("template"), QStringLiteral("delete"), QStringLiteral("DOSSIER"), id});
        // Holding a default flag blocks deletion even with --yes, exit 1.
        QCOMPARE(r.code, 1);
        QVERIFY(r.erreurs.contains(QStringLiteral("Ce modèle est un modèle par défaut")));
        // A template that holds no flag, so the question stage can be reached.
        const qint64 libre = cli(args({"template", "add", "DOSSIER"})).json().value(QStringLiteral("Id")).toInteger();
        const QString idLibre = QString::number(libre);
        r = cli({QStringLiteral("template"), QStringLiteral("delete"), QStringLiteral("DOSSIER"), idLibre});
        // With no answer, the question is printed to the error output and the command exits with
        // 3, deleting nothing.
        QCOMPARE(r.code, 3);
        QVERIFY(r.erreurs.contains(QStringLiteral("Attention vous allez supprimer le modèle \"Nouveau modèle\", voulez-vous continuer ?")));
        // --no answers the question and exits with 1. Three templates remain: the default, the
        // quotes' template and this one.
        QCOMPARE(cli({QStringLiteral("template"), QStringLiteral("delete"), QStringLiteral("DOSSIER"), idLibre, QStringLiteral("--no")}).code, 1);
        QCOMPARE(modeles().size(), 3);
        // --yes and --no together contradict each other and are refused with 2.
        QCOMPARE(cli({QStringLiteral("--yes"), QStringLiteral("template"), QStringLiteral("delete"), QStringLiteral("DOSSIER"), idLibre,
                      QStringLiteral("--no")})
                     .code,
                 2);
        r = cli({QStringLiteral("--yes"), QStringLiteral("template"), QStringLiteral("delete"), QStringLiteral("DOSSIER"), idLibre});
        QVERIFY2(r.code == 0, qPrintable(r.erreurs));
        // Only the --yes deletion removed a template, leaving two.
        QCOMPARE(modeles().size(), 2);
    }
};

QTEST_GUILESS_MAIN(TstCliModeles)
#include "tst_cli_modeles.moc"
