// The dashboard: tableau-de-bord, and the figures of a client (client stats).
#include "app/cli/CommandesTableauDeBord.h"

#include "app/cli/PeriodeCli.h"
#include "common/Nombres.h"
#include "company/Client.h"
#include "company/Entreprise.h"
#include "dashboard/RapportTableauDeBord.h"
#include "dashboard/StatistiquesClient.h"
#include "storage/DataMod.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>

namespace {

// A date as yyyy-MM-dd, for example 2024-03-07.
QString dateIso(const QDate &d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

QJsonArray tableau(const QStringList &textes)
{
    return QJsonArray::fromStringList(textes);
}

// Amounts become JSON doubles and each Ratio becomes {"a", "b"}. The four margin keys exist only
// when gestionMarge is set, so readers must treat them as optional.
QJsonObject chiffres(const IndicateursTableauDeBord &r)
{
    const auto ratio = [](const Ratio &x) { return QJsonObject{{QStringLiteral("a"), x.a}, {QStringLiteral("b"), x.b}}; };
    QJsonObject o{{QStringLiteral("nbDevisAcceptes"), r.nbDevisAcceptes},
                  {QStringLiteral("devisAcceptesHT"), r.devisAcceptesHT.toDouble()},
                  {QStringLiteral("devisTransformes"), ratio(r.devisTransformes)},
                  {QStringLiteral("acomptesEnAttente"), r.acomptesEnAttente.toDouble()},
                  {QStringLiteral("acomptesPayes"), r.acomptesPayes.toDouble()},
                  {QStringLiteral("nbFacturesEnCours"), r.nbFacturesEnCours},
                  {QStringLiteral("facturesEnCoursHT"), r.facturesEnCoursHT.toDouble()},
                  {QStringLiteral("facturesReglees"), ratio(r.facturesReglees)},
                  {QStringLiteral("chiffreAffaires"), r.chiffreAffaires.toDouble()},
                  {QStringLiteral("chiffreAffairesExercice"), r.chiffreAffairesExercice.toDouble()},
                  {QStringLiteral("nbFacturesExercice"), r.nbFacturesExercice},
                  {QStringLiteral("devisTransformesExercice"), ratio(r.devisTransformesExercice)},
                  {QStringLiteral("echeancesDepassees"), r.echeancesDepassees.toDouble()}};
    if (r.gestionMarge) {
        o.insert(QStringLiteral("marge"), r.marge.toDouble());
        o.insert(QStringLiteral("tauxMarge"), r.tauxMarge.toDouble());
        o.insert(QStringLiteral("margeExercice"), r.margeExercice.toDouble());
        o.insert(QStringLiteral("tauxMargeExercice"), r.tauxMargeExercice.toDouble());
    }
    return o;
}

QJsonObject enJson(const IndicateursTableauDeBord &r, const QString &fichier)
{
    QJsonArray sections;
    // Headers are omitted when a section has none, and empty rows are skipped, the same way as in
    // enTexte.
    for (const SectionRapport &s : SectionsRapport(r)) {
        QJsonObject o{{QStringLiteral("titre"), s.titre}};
        if (!s.entetes.isEmpty())
            o.insert(QStringLiteral("entetes"), tableau(s.entetes));
        QJsonArray lignes;
        for (const QStringList &l : s.lignes)
            if (!l.isEmpty())
                lignes.append(tableau(l));
        o.insert(QStringLiteral("lignes"), lignes);
        sections.append(o);
    }
    QJsonArray facture, devis;
    // facture and devis are arrays of MoisGraphique values each, matched by index with the month
    // labels in graphique.mois.
    for (int i = 0; i < MoisGraphique; ++i) {
        facture.append(r.graphique.facture[i].toDouble());
        devis.append(r.graphique.devis[i].toDouble());
    }
    QJsonObject o{{QStringLiteral("periode"), QJsonObject{{QStringLiteral("du"), dateIso(r.du)}, {QStringLiteral("au"), dateIso(r.au)}}},
                  {QStringLiteral("sections"), sections},
                  {QStringLiteral("graphique"), QJsonObject{{QStringLiteral("titre"), TitreGraphique(r)},
                                                           {QStringLiteral("mois"), tableau(r.graphique.mois)},
                                                           {QStringLiteral("facture"), facture},
                                                           {QStringLiteral("devis"), devis}}},
                  {QStringLiteral("chiffres"), chiffres(r)}};
    // The "fichier" key appears only when a PDF was requested.
    if (!fichier.isEmpty())
        o.insert(QStringLiteral("fichier"), fichier);
    return o;
}

QString enTexte(const IndicateursTableauDeBord &r, const QString &fichier)
{
    // The period dates and the "situation" date r.aujourdhui are all formatted with DateTexte.
    QString t = QStringLiteral("Indicateurs du %1 au %2 - situation au %3\n")
                    .arg(DateTexte(TDateTime::fromDate(r.du)), DateTexte(TDateTime::fromDate(r.au)), DateTexte(TDateTime::fromDate(r.aujourdhui)));
    for (const SectionRapport &s : SectionsRapport(r)) {
        t += QChar('\n') + s.titre + QChar('\n');
        if (!s.entetes.isEmpty())
            t += QStringLiteral("  ") + s.entetes.join(QStringLiteral(" | ")) + QChar('\n');
        for (const QStringList &l : s.lignes)
            if (!l.isEmpty())
                t += QStringLiteral("  ") + l.join(QStringLiteral(" | ")) + QChar('\n');
    }
    t += QChar('\n') + TitreGraphique(r) + QChar('\n');
    // One line per chart month. mois.value(i) gives an empty label if the list is shorter than
    // MoisGraphique.
    for (int i = 0; i < MoisGraphique; ++i)
        t += QStringLiteral("  %1 | facturé %2 | devisé %3\n")
                 .arg(r.graphique.mois.value(i), MontantTexte(r.graphique.facture[i]), MontantTexte(r.graphique.devis[i]));
    if (!fichier.isEmpty())
        t += QStringLiteral("\nfichier : ") + fichier + QChar('\n');
    return t;
}

int cmdTableauDeBord(const ContexteCli &ctx)
{
    const QString usage = QStringLiteral("usage : quillet-cli tableau-de-bord DOSSIER ") + UsagePeriodeCli()
        + QStringLiteral(" [--client CODE] [--pdf FICHIER|DOSSIER]");
    OptionsCli options;
    // The period options plus --client and --pdf. There is no sub-command word to drop.
    if (!LireOptions(ctx.arguments, OptionsPeriodeCli() + QStringList{QStringLiteral("client"), QStringLiteral("pdf")}, options))
        return 2;
    if (options.positionnels.size() != 1)
        return ErreurUsage(usage);
    if (const int r = OuvrirDossierAJour(options.positionnels[0]))
        return r;
    const FermetureDossier fermeture;

    // The client filter is written to the shared DataMod state before the period is read and the
    // report is generated.
    if (options.contient(QStringLiteral("client"))) {
        const auto client = RecupererClient(options.valeur(QStringLiteral("client")));
        if (!client)
            return ErreurUsage(QStringLiteral("aucun client de code « %1 ».").arg(options.valeur(QStringLiteral("client"))));
        DataMod().IdFiltreClient = client->Data.Id;
    }
    // The company's saved dashboard filter dates are given to LirePeriodeCli, alongside the
    // options.
    const RDataParamEntreprise &e = Entreprise().Data;
    Periode periode;
    if (const int r = LirePeriodeCli(options, e.FiltreTableauDeBord_DateDebut, e.FiltreTableauDeBord_DateFin, true, periode))
        return r;

    QString fichier;
    // Without --pdf, fichier stays empty and is passed empty to GenererTableauDeBord. An existing
    // directory gets the proposed file name; any other path needs an existing parent folder.
    if (options.contient(QStringLiteral("pdf"))) {
        fichier = options.valeur(QStringLiteral("pdf"));
        if (QFileInfo(fichier).isDir())
            fichier = QDir(fichier).filePath(NomFichierTableauDeBord());
        else if (!QFileInfo(fichier).absoluteDir().exists())
            return ErreurUsage(QStringLiteral("le dossier « %1 » n'existe pas.").arg(QFileInfo(fichier).absolutePath()));
    }
    // rapport.ok() false makes the command return rapport.erreur as a failure.
    const RapportTableauDeBord rapport = GenererTableauDeBord(fichier, periode.du, periode.au);
    if (!rapport.ok())
        return ErreurEchec(rapport.erreur);
    if (ctx.json)
        SortieJson(enJson(rapport.indicateurs, fichier));
    else
        SortieTexte(enTexte(rapport.indicateurs, fichier));
    return 0;
}

// Registers the command at static initialisation; the help text documents the JSON layout built by
// enJson.
const bool enregistre = [] {
    EnregistrerCommande(
        {QStringLiteral("tableau-de-bord"),
         QStringLiteral("tableau-de-bord DOSSIER [--periode …|--from D --to D] [--client CODE] [--pdf FICHIER|DOSSIER]"),
         QStringLiteral("les indicateurs du tableau de bord, et son rapport PDF"),
         QStringLiteral("Les indicateurs d'une période, tels que l'onglet « Tableau de bord » les montre.\n"
                        "--periode 6mois            six mois en arrière, cinq en avant (depuis aujourd'hui)\n"
                        "--periode exercice         l'exercice en cours ; exercice=LIBELLE un exercice de la liste (2025, 2024-2025)\n"
                        "--periode mois=AAAA-MM     un mois entier\n"
                        "--periode memorisee        la période que l'onglet rouvre (par défaut) ; rien n'est enregistré\n"
                        "--from D --to D            deux dates (AAAA-MM-JJ ou JJ/MM/AAAA)\n"
                        "--client CODE              comme le filtre client de la fenêtre principale\n"
                        "--pdf FICHIER|DOSSIER      écrit le rapport ; dans un dossier, sous le nom proposé\n"
                        "                           (TableauDeBord-JJMMAAAA.pdf, TDB-NOM-JJMMAAAA.pdf avec --client)\n"
                        "--today AAAA-MM-JJ         le jour du rapport (option de toutes les commandes)\n"
                        "JSON : periode {du, au}, sections [{titre, entetes, lignes}], graphique {mois, facture, devis},\n"
                        "chiffres, fichier."),
         cmdTableauDeBord});
    return true;
}();

} // namespace

int CommandeStatistiquesClient(const ContexteCli &ctx)
{
    const QString usage = QStringLiteral("usage : quillet-cli client stats DOSSIER CODE");
    OptionsCli options;
    // mid(1) drops "stats". The empty list means no option is accepted.
    if (!LireOptions(ctx.arguments.mid(1), {}, options))
        return 2;
    // Exactly DOSSIER and CODE.
    if (options.positionnels.size() != 2)
        return ErreurUsage(usage);
    if (const int r = OuvrirDossierAJour(options.positionnels[0]))
        return r;
    const FermetureDossier fermeture;
    const auto client = RecupererClient(options.positionnels[1]);
    if (!client)
        return ErreurUsage(QStringLiteral("aucun client de code « %1 ».").arg(options.positionnels[1]));
    const StatistiquesClient s = CalculerStatistiquesClient(*client);
    if (ctx.json) {
        SortieJson({{QStringLiteral("CodeClient"), client->Data.CodeClient},
                    {QStringLiteral("CA"), s.CAFacture.toDouble()},
                    {QStringLiteral("RestantDu"), s.RestantDu.toDouble()},
                    {QStringLiteral("Retard"), s.EnRetard.toDouble()},
                    {QStringLiteral("DelaiReglementMoyen"), s.DelaiReglementMoyen.toDouble()}});
    } else {
        // The average settlement delay goes through ArrondiUnite, and its raw fixed-point value is
        // divided by Currency::Echelle to give a whole number of days for QuantiteTexte.
        SortieTexte(QStringLiteral("%1 - %2\nCA facturé      %3\nRestant dû      %4\nDont en retard  %5\nRègl. moyen     %6")
                        .arg(client->Data.CodeClient, client->Data.Nom, MontantDeviseDecimales(s.CAFacture), MontantDeviseDecimales(s.RestantDu),
                             MontantDeviseDecimales(s.EnRetard),
                             QuantiteTexte(static_cast<int>(ArrondiUnite(s.DelaiReglementMoyen).raw() / Currency::Echelle), QStringLiteral("jour"), true)));
    }
    return 0;
}
