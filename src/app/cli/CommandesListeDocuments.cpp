// document list: the invoice and quote lists of the working page, with their filters,
// search, footer and spreadsheet export.
#include "app/cli/CommandesDocuments.h"
#include "app/cli/PeriodeCli.h"

#include "company/Client.h"
#include "documents/ListeDocuments.h"
#include "listio/EcrivainTableur.h"
#include "storage/DataMod.h"
#include "storage/EnregistrementJson.h"

#include <QJsonArray>

namespace {

// A date with no positive day count gives an empty string, so an unset bound shows as "" in the
// JSON period.
QString dateJson(TDateTime d)
{
    return d.days() > 0 ? d.toDate().toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

// An absent option leaves masque untouched and succeeds. A present one must parse as an integer:
// "--etat -1" is accepted, while "--etat abc" fails.
bool lireMasque(const OptionsCli &options, const QString &nom, int &masque)
{
    if (!options.contient(nom))
        return true;
    bool ok = false;
    masque = options.valeur(nom).toInt(&ok);
    return ok;
}

} // namespace

// Builds the filter from the options, fills the list grid, applies the search, and then writes the
// optional spreadsheet and the JSON or text output. The output holds visible rows and every column
// from index 1.
int CommandeListeDocuments(const ContexteCli &ctx)
{
    const QString usage = QStringLiteral("usage : quillet-cli document list DOSSIER [--liste factures|devis] [--type M] [--etat M] ")
                          + UsagePeriodeCli()
                          + QStringLiteral(" [--client CODE] [--recherche TEXTE] [--xlsx FICHIER]");
    OptionsCli options;
    if (!LireOptions(ctx.arguments.mid(1),
                     QStringList{QStringLiteral("liste"), QStringLiteral("type"), QStringLiteral("etat"), QStringLiteral("client"),
                                 QStringLiteral("recherche"), QStringLiteral("xlsx")}
                         + OptionsPeriodeCli(),
                     options))
        return 2;
    if (options.positionnels.size() != 1)
        return ErreurUsage(usage);
    // Without --liste, the invoice list is used.
    const QString liste = options.contient(QStringLiteral("liste")) ? options.valeur(QStringLiteral("liste")) : QStringLiteral("factures");
    if (liste != QLatin1String("factures") && liste != QLatin1String("devis"))
        return ErreurUsage(QStringLiteral("--liste attend factures ou devis."));
    const GenreListeDocuments genre = liste == QLatin1String("devis") ? GenreListeDocuments::Devis : GenreListeDocuments::Factures;
    // The quote list has a fixed type (TypeDevis below), so --type is refused for it.
    if (genre == GenreListeDocuments::Devis && options.contient(QStringLiteral("type")))
        return ErreurUsage(QStringLiteral("--type ne sert qu'à la liste des factures."));
    TDateTime du, au;
    // Explicit bounds and --periode exclude each other. They are checked before the dossier is
    // opened.
    const bool dates = options.contient(QStringLiteral("from")) || options.contient(QStringLiteral("to"));
    if (dates && options.contient(QStringLiteral("periode")))
        return ErreurUsage(QStringLiteral("--periode et --from/--to s'excluent."));
    for (const auto &[nom, date] : {std::pair{QStringLiteral("from"), &du}, std::pair{QStringLiteral("to"), &au}})
        if (options.contient(nom) && !LireDateCli(options.valeur(nom), *date))
            return ErreurUsage(QStringLiteral("date illisible pour --%1 : « %2 » (attendu AAAA-MM-JJ ou JJ/MM/AAAA).")
                                   .arg(nom, options.valeur(nom)));

    if (const int r = OuvrirDossierAJour(options.positionnels[0]))
        return r;
    const FermetureDossier fermeture;

    // The stored filters are the starting point only for "memorisee"; otherwise every
    // type of the list, every state and every date, as given. Without --liste every
    // document is listed, quotes included, as scripts have always read it.
    const bool memorisee = options.valeur(QStringLiteral("periode")) == QLatin1String("memorisee");
    const FiltreListeDocuments stocke = FiltreMemorise(genre);
    FiltreListeDocuments filtre;
    // The fixed value 30 when --liste is given, -1 otherwise. For quotes the type is always
    // TypeDevis, whatever this value is.
    const int tousTypes = options.contient(QStringLiteral("liste")) ? 30 : -1;
    filtre.type = genre == GenreListeDocuments::Devis ? int(TypeDevis) : (memorisee ? stocke.type : tousTypes);
    filtre.etat = memorisee ? stocke.etat : -1;
    // --type and --etat, when given, replace whatever mask was chosen just above.
    if (!lireMasque(options, QStringLiteral("type"), filtre.type) || !lireMasque(options, QStringLiteral("etat"), filtre.etat))
        return ErreurUsage(QStringLiteral("--type et --etat attendent un nombre (somme de codes, -1 pour tous)."));
    QString mode = QStringLiteral("tout");
    // With --from or --to, only the given bound is set. The other keeps its default and shows as
    // "" in the JSON output.
    if (dates) {
        filtre.debut = du;
        filtre.fin = au;
        mode = QStringLiteral("periode");
    } else if (options.contient(QStringLiteral("periode"))) {
        Periode p;
        // The stored bounds are handed to LirePeriodeCli, which also sets the reported mode. Any
        // non-zero code it returns ends the command.
        if (const int r = LirePeriodeCli(options, stocke.debut, stocke.fin, false, p, &mode))
            return r;
        filtre.debut = TDateTime::fromDate(p.du);
        filtre.fin = TDateTime::fromDate(p.au);
    }
    if (options.contient(QStringLiteral("client"))) {
        // The client is looked up by the code given. An unknown code is a usage error, and the
        // filter then holds that client's Id.
        const auto client = RecupererClient(options.valeur(QStringLiteral("client")));
        if (!client)
            return ErreurUsage(QStringLiteral("client inconnu « %1 ».").arg(options.valeur(QStringLiteral("client"))));
        filtre.idClient = client->Data.Id;
    }

    TModeleGrille grille(ColonnesListeDocuments(genre));
    // The title is built from the count returned by the fill, taken before the search hides any
    // rows.
    const int nombre = RemplirListeDocuments(grille, genre, filtre);
    if (options.contient(QStringLiteral("recherche")))
        grille.rechercher(options.valeur(QStringLiteral("recherche")));

    QList<int> colonnes;
    // Column 0 is left out of the export, the JSON and the text alike.
    for (int c = 1; c < grille.nombreColonnes(); ++c)
        colonnes << c;
    QList<int> lignes;
    // Rows hidden by the search are skipped in every output.
    for (int l = 0; l < grille.nombreLignes(); ++l)
        if (!grille.estMasquee(l))
            lignes << l;

    // The spreadsheet is written before anything is printed, so a write failure returns without
    // any listing.
    if (options.contient(QStringLiteral("xlsx"))) {
        EcrivainTableur ecrivain(grille, TitreExportListe(genre));
        ecrivain.Colonnes = colonnes;
        if (!ecrivain.EcrireFichier(options.valeur(QStringLiteral("xlsx"))))
            return ErreurEchec(ecrivain.errorString());
    }

    const QString titre = TitreListeDocuments(genre, nombre);
    if (ctx.json) {
        QJsonArray documents, entetes, rangees;
        QJsonObject totaux;
        for (int c : colonnes) {
            const QString entete = grille.headerData(c, Qt::Horizontal).toString();
            entetes.append(entete);
            // Only columns whose total is valid get an entry in "totaux".
            if (grille.total(c).isValid())
                totaux.insert(entete, grille.textePied(c));
        }
        for (int l : lignes) {
            // A row with no TFacture object still goes into "lignes" but adds nothing to
            // "documents".
            if (const TFacture *f = grille.objet<TFacture>(l))
                documents.append(EnregistrementEnJson(f->Data, TFacture::Colonnes()));
            QJsonObject rangee;
            for (int c : colonnes)
                rangee.insert(grille.headerData(c, Qt::Horizontal).toString(), grille.texte(l, c));
            rangees.append(rangee);
        }
        SortieJson({{QStringLiteral("Titre"), titre},
                    {QStringLiteral("periode"),
                     QJsonObject{{QStringLiteral("mode"), mode},
                                 {QStringLiteral("debut"), dateJson(filtre.debut)},
                                 {QStringLiteral("fin"), dateJson(filtre.fin)}}},
                    {QStringLiteral("documents"), documents},
                    {QStringLiteral("colonnes"), entetes},
                    {QStringLiteral("lignes"), rangees},
                    {QStringLiteral("totaux"), totaux}});
        return 0;
    }
    QString t = titre + QChar('\n');
    // Joins the cells of one row with two spaces and trims the result. This is shared by the data
    // rows and the footer.
    const auto rangee = [&](const std::function<QString(int)> &texte) {
        QStringList cellules;
        for (int c : colonnes)
            cellules << texte(c);
        return cellules.join(QStringLiteral("  ")).trimmed() + QChar('\n');
    };
    for (int l : lignes)
        t += rangee([&](int c) { return grille.texte(l, c); });
    // The footer is printed only under at least one row. An empty list prints a message instead.
    if (lignes.isEmpty())
        t += QStringLiteral("aucun document\n");
    else
        t += rangee([&](int c) { return grille.textePied(c); });
    // trimmed() also drops the final newline.
    SortieTexte(t.trimmed());
    return 0;
}
