/*
 * Gathers the dashboard's figures with SQL over Facture, LIGNE_FACTURE, ECHEANCE and Article, then
 * turns them into the report's tables. The helpers build Conditions with AjouterCondition and join
 * them with ConstruireWhere, and most of them add DataMod's client-filter clause.
 * CalculerIndicateurs fills IndicateursTableauDeBord in three passes: the period, then the current
 * fiscal year, then the chart around the last invoice's date. SectionsRapport reads only that
 * struct and formats every cell, so drawing code never queries the database.
 */
#include "dashboard/Indicateurs.h"

#include "common/Nombres.h"
#include "company/Client.h"
#include "company/Entreprise.h"
#include "company/Exercices.h"
#include "common/Horloge.h"
#include "dashboard/StatistiquesClient.h"
#include "documents/Facture.h"
#include "storage/DataMod.h"
#include "storage/LigneSQL.h"

#include <QSqlQuery>

#include <map>

namespace {

// Settled documents: 4, and 16 or 32 as older dossiers stored them.
bool etatRegle(int etat)
{
    return etat == EtatRegle || etat == 16 || etat == 32;
}

// Every state but draft (the mask 62).
bool etatHorsBrouillon(int etat)
{
    return etat == EtatValide || etat == EtatAnnule || etatRegle(etat);
}

ClauseSQL filtreClient(const QString &colonne = QStringLiteral("REF_Client"))
{
    // The column defaults to the unprefixed name used by single-table Facture queries. Callers
    // that join tables pass a qualified name instead, such as "f.REF_Client" or
    // "ECHEANCE.REF_Client".
    return DataMod().ConditionFiltreClient(colonne);
}

void ajouterDates(Conditions &c, const QString &colonne, const QDate &du, const QDate &au)
{
    // An invalid date adds no bound, so QDate() leaves that side open. compterDevis passes two
    // invalid dates to count across all dates, and conditionsEcheancesDepassees passes an invalid
    // start date.
    if (du.isValid())
        AjouterCondition(c, ClauseSQL(colonne + QStringLiteral(" >= ?"), {SQLDate(TDateTime::fromDate(du))}));
    if (au.isValid())
        AjouterCondition(c, ClauseSQL(colonne + QStringLiteral(" <= ?"), {SQLDate(TDateTime::fromDate(au))}));
}

// The documents of a range of issue dates counted and summed by type and state, a
// deposit invoice without VAT apart: every figure of the "Devis" and "Factures" tables
// and the turnovers come from these rows.
struct Groupe
{
    int type = 0;
    int etat = 0;
    // Set from the SQL expression (TypeFacture = 4 and TotalTVA = 0), so these deposits form their
    // own group and compteDansCA can leave them out.
    bool acompteSansTVA = false;
    int nombre = 0;
    Currency totalHT;
};

QList<Groupe> groupesDocuments(const QDate &du, const QDate &au)
{
    Conditions c;
    ajouterDates(c, QStringLiteral("DateEmission"), du, au);
    AjouterCondition(c, filtreClient());
    // Grouping by the first three selected columns gives one row per type, state and
    // zero-VAT-deposit flag. The sum comes back as a raw integer and is read with
    // Currency::fromRaw, so no floating point comes between SQL and the totals.
    QSqlQuery q = DataMod().OuvrirRequete(
        ClauseSQL(QStringLiteral("Select TypeFacture, Etat, (TypeFacture = 4 and TotalTVA = 0), count(*), ")
                  + ExpressionSommeMonnaie(QStringLiteral("TotalHT")) + QStringLiteral(" from Facture"))
        + ConstruireWhere(c) + ClauseSQL(" group by 1, 2, 3"));
    QList<Groupe> groupes;
    while (q.next())
        groupes << Groupe{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt() != 0, q.value(3).toInt(),
                          Currency::fromRaw(q.value(4).toLongLong())};
    return groupes;
}

// Invoices, deposit invoices and credit notes in every state but draft, without the
// deposit invoices that carry no VAT: what a turnover is made of.
bool compteDansCA(const Groupe &g)
{
    const bool type = g.type == TypeFactureNormale || g.type == TypeFactureAcompte || g.type == TypeAvoir || g.type == TypeAvoirAcompte;
    return type && etatHorsBrouillon(g.etat) && !g.acompteSansTVA;
}

struct Marges
{
    Currency montant; // the sum of the documents' margins
    Currency taux;    // the average of their rates
};

// The invoices of a range walked with their lines in one statement, each document's
// margin added up as the document computes it. With seulementAvecTaux, a document
// whose rate is 0 adds nothing; otherwise it adds its amount (its discount, when it has
// no purchase prices) and only the rates above or below 0 make the average.
Marges marges(const QDate &du, const QDate &au, const QString &etats, bool seulementAvecTaux)
{
    Conditions c;
    // The state list is spliced as text into IN (...). The callers here pass only literal
    // comma-separated codes.
    AjouterCondition(c, ClauseSQL(QStringLiteral("f.TypeFacture = 2 and f.Etat IN (") + etats + QChar(')')));
    ajouterDates(c, QStringLiteral("f.DateEmission"), du, au);
    AjouterCondition(c, filtreClient(QStringLiteral("f.REF_Client")));
    // The left join keeps a document that has no lines as one row with null line columns. Ordering
    // by f.Id keeps each document's rows together, and the walk below depends on that: it closes a
    // document as soon as the id changes.
    QSqlQuery q = DataMod().OuvrirRequete(
        ClauseSQL("Select f.Id, f.RemiseMontant, l.Id, l.Quantite, l.PrixHT, l.Remise, l.PrixAchat "
                  "from Facture f left join LIGNE_FACTURE l on l.REF_Facture = f.Id")
        + ConstruireWhere(c) + ClauseSQL(" order by f.Id"));
    Marges m;
    Currency sommeTaux;
    int k = 0;
    // 0 means that no document has been opened yet, so the first call to terminer does nothing.
    qint64 idEnCours = 0;
    Currency remise;
    CumulMarge cumul;
    TLigneFacture ligne;
    // Closes the current document. A nonzero rate adds to the sum of rates and to k. The amount is
    // added unless seulementAvecTaux is set and the rate is 0. Example with rates 20, 0 and 30:
    // the average is (20 + 30) / 2 = 25 either way. With seulementAvecTaux the amount sums the
    // first and third documents only; without it, it sums all three.
    const auto terminer = [&] {
        if (idEnCours == 0)
            return;
        const double taux = cumul.Taux(remise);
        if (taux != 0) {
            sommeTaux += Currency::fromDouble(taux);
            ++k;
        }
        if (taux != 0 || !seulementAvecTaux)
            m.montant += cumul.Montant(remise);
    };
    while (q.next()) {
        const qint64 id = q.value(0).toLongLong();
        // f.RemiseMontant repeats on every row of a document, so it is read once, from the
        // document's first row, and the running total is reset there.
        if (id != idEnCours) {
            terminer();
            idEnCours = id;
            remise = LigneSQL::Monnaie(q.value(1));
            cumul = CumulMarge();
        }
        // A null line id comes from the left join. The document still gets closed later, with an
        // empty total.
        if (q.value(2).isNull())
            continue; // a document without lines
        ligne.Data.Quantite = LigneSQL::Reel(q.value(3));
        ligne.Data.PrixUnitaire = LigneSQL::Monnaie(q.value(4));
        ligne.Data.Remise = LigneSQL::Reel(q.value(5));
        ligne.Data.PrixAchat = LigneSQL::Monnaie(q.value(6));
        // The same TLigneFacture is reused for every row, and only these four fields are
        // overwritten. The amounts are recomputed before the line is added, so each line is summed
        // from its own values.
        ligne.CalculerMontants();
        cumul.AjouterLigne(ligne);
    }
    // The last document is never followed by an id change, so it is closed after the loop.
    terminer();
    // With no nonzero rate, the average stays at zero instead of dividing by zero.
    m.taux = k == 0 ? Currency() : sommeTaux / k;
    return m;
}

Currency sommeEcheances(const QString &condition, const QString &colonneDate, const QDate &du, const QDate &au)
{
    Conditions c;
    AjouterCondition(c, ClauseSQL(condition));
    AjouterCondition(c, filtreClient(QStringLiteral("ECHEANCE.REF_Client")));
    ajouterDates(c, QStringLiteral("ECHEANCE.") + colonneDate, du, au);
    // Sums ECHEANCE.Montant with the given condition and the client filter, and bounds the chosen
    // date column to the period.
    return SommeMonnaie(QStringLiteral("ECHEANCE.Montant"), ClauseSQL("from ECHEANCE") + ConstruireWhere(c));
}

// Settled instalments of the credit notes on deposit invoices, settled in the period.
Currency sommeAvoirsAcompte(const QDate &du, const QDate &au)
{
    Conditions c;
    AjouterCondition(c, ClauseSQL("Facture.TypeFacture = 16"));
    AjouterCondition(c, ClauseSQL("ECHEANCE.EcheanceReglee= 'true'"));
    AjouterCondition(c, filtreClient(QStringLiteral("ECHEANCE.REF_Client")));
    ajouterDates(c, QStringLiteral("ECHEANCE.DateReglement"), du, au);
    return SommeMonnaie(QStringLiteral("ECHEANCE.Montant"),
                        ClauseSQL("FROM echeance left join facture on echeance.REF_FACTURE = facture.id") + ConstruireWhere(c));
}

int compterDevis(const QString &etats, const QDate &du, const QDate &au)
{
    Conditions c;
    AjouterCondition(c, ClauseSQL("TypeFacture = 1"));
    // An empty state list adds no state condition, so every quote is counted.
    if (!etats.isEmpty())
        AjouterCondition(c, ClauseSQL(QStringLiteral("Etat IN (") + etats + QChar(')')));
    ajouterDates(c, QStringLiteral("DateEmission"), du, au);
    AjouterCondition(c, filtreClient());
    return DataMod().ValeurUnique(ClauseSQL("Select count(*) from Facture") + ConstruireWhere(c)).toInt();
}

QList<LigneMeilleurClient> meilleursClients(const QDate &du, const QDate &au)
{
    // Adds no client filter; CalculerIndicateurs calls this only when no filter is set. Unlike
    // ajouterDates, both dates are always bound, so they must be valid. Rows with REF_Client 0 are
    // dropped. Ties on the HT sum are broken by client id, and at most five rows come back.
    QSqlQuery q = DataMod().OuvrirRequete(ClauseSQL(
        QStringLiteral("Select REF_Client, %1, %2 from Facture where DateEmission >= ? and not REF_Client = 0 and DateEmission <= ? "
                       "and ((TypeFacture IN (2,8)) or ((TypeFacture IN (4,16)) and (TotalTVA > 0))) and (not (Etat = 1)) "
                       "group by REF_Client order by SUM(TotalHT) DESC, REF_Client limit 5")
            .arg(ExpressionSommeMonnaie(QStringLiteral("TotalHT")), ExpressionSommeMonnaie(QStringLiteral("TotalTVA"))),
        {SQLDate(TDateTime::fromDate(du)), SQLDate(TDateTime::fromDate(au))}));
    QList<LigneMeilleurClient> lignes;
    while (q.next()) {
        // An id with no matching client gives connu = false and an empty name; SectionsRapport
        // prints such a row empty.
        const auto client = RecupererClient(q.value(0).toLongLong());
        lignes << LigneMeilleurClient{client != nullptr, client ? client->Data.Nom : QString(),
                                      Currency::fromRaw(q.value(1).toLongLong()), Currency::fromRaw(q.value(2).toLongLong())};
    }
    return lignes;
}

QList<LigneDerniereFacture> dernieresFactures()
{
    QList<LigneDerniereFacture> lignes;
    for (const auto &f : RecupererFacturesParType(30, 54, TDateTime(), TDateTime(), false, 5, QStringLiteral("DESC"), -1))
        lignes << LigneDerniereFacture{f->Data.DateEmission, f->Data.Numero, f->Data.Reference, f->Data.TotalHT, f->Data.TotalTVA,
                                       f->Data.TotalTTC};
    return lignes;
}

// Deposits and instalments not settled and due before today.
Conditions conditionsEcheancesDepassees(const QDate &aujourdhui)
{
    Conditions c;
    // The upper bound is yesterday, so an instalment due today is not yet overdue. There is no
    // lower bound.
    AjouterCondition(c, ClauseSQL(TDataMod::RecupererFiltreEcheanceType(-6)));
    AjouterCondition(c, filtreClient(QStringLiteral("ECHEANCE.REF_Client")));
    ajouterDates(c, QStringLiteral("ECHEANCE.DateEcheance"), QDate(), aujourdhui.addDays(-1));
    return c;
}

QList<LigneEcheanceAncienne> echeancesAnciennes(const QDate &aujourdhui)
{
    QList<LigneEcheanceAncienne> lignes;
    // Oldest due date first, with the id as tie-breaker, and at most ten rows, which the
    // eleven-row table (header included) can hold.
    for (const auto &e : ChargerEcheances(ClauseSQL("Select * from ECHEANCE") + ConstruireWhere(conditionsEcheancesDepassees(aujourdhui))
                                          + ClauseSQL(" order by ECHEANCE.DateEcheance ASC, ECHEANCE.Id ASC limit 10")))
        lignes << LigneEcheanceAncienne{e->Data.DateFacture, e->Data.NumeroFacture, e->Data.ClientNom, e->Data.DateEcheance, e->Data.Montant};
    return lignes;
}

std::vector<PieceGraphique> piecesGraphique(const ClauseSQL &conditions)
{
    // The six columns are read in the order of PieceGraphique's fields.
    QSqlQuery q = DataMod().OuvrirRequete(ClauseSQL("Select TypeFacture, Etat, DateEmission, DateValidite, TotalHT, TotalTVA from Facture")
                                          + conditions);
    std::vector<PieceGraphique> pieces;
    while (q.next())
        pieces.push_back({q.value(0).toInt(), q.value(1).toInt(), LigneSQL::Date(q.value(2)), LigneSQL::Date(q.value(3)),
                          LigneSQL::Monnaie(q.value(4)), LigneSQL::Monnaie(q.value(5))});
    return pieces;
}

DonneesGraphiqueCA graphique(TDateTime reference)
{
    // From the 1st of the month four months before the reference's to the last day of
    // the month two months after it.
    const QDate r = reference.toDate();
    // Reference 15 March 2025: premier is 1 November 2024 and dernierMois is 1 May 2025, so the
    // last bound is 31 May 2025. These match indexes 0 and 6 of IndexMoisGraphique.
    const QDate premier = QDate(r.year(), r.month(), 1).addMonths(-4);
    const QDate dernierMois = QDate(r.year(), r.month(), 1).addMonths(2);
    Conditions c;
    // SQL narrows the types and states. GraphiqueEvolutionCA still applies its own rules, such as
    // leaving out zero-VAT deposits.
    AjouterCondition(c, ClauseSQL("TypeFacture IN (2,4,8,16) and Etat IN (2,4,8,16,32)"));
    AjouterCondition(c, filtreClient());
    ajouterDates(c, QStringLiteral("DateEmission"), premier, QDate(dernierMois.year(), dernierMois.month(), dernierMois.daysInMonth()));
    Conditions d;
    // Quotes are not bounded by date here: GraphiqueEvolutionCA drops those whose validity month
    // falls outside the window.
    AjouterCondition(d, ClauseSQL("TypeFacture = 1 and Etat = 2"));
    AjouterCondition(d, filtreClient());
    return GraphiqueEvolutionCA(piecesGraphique(ConstruireWhere(c)), piecesGraphique(ConstruireWhere(d)), reference);
}

QString pourcentage(const Ratio &r)
{
    // With no denominator the text is "0%", which avoids a division by zero. With a = 3 and b = 4,
    // the rate 75 is formatted by TauxTexte and followed by " (3/4)".
    if (r.b == 0)
        return QStringLiteral("0%");
    return TauxTexte(100.0 * r.a / r.b, QStringLiteral("%")) + QStringLiteral(" (%1/%2)").arg(r.a).arg(r.b);
}

} // namespace

// Sums the product lines of the period per article. Each line's issue date is bound in the join
// and must be valid. Rows with TypeFacture 8 count their quantity negatively, but their Quantite ×
// PrixHT is added as it stands. Results are ordered by that amount and read as doubles, five at
// most.
QList<LigneStatArticle> RecupererStatsArticles(TDateTime DateDebut, TDateTime DateFin)
{
    Conditions c;
    AjouterCondition(c, ClauseSQL("TypeLigne = 0"));
    AjouterCondition(c, ClauseSQL("TypeFacture IN (2,8)"));
    AjouterCondition(c, ClauseSQL("Etat >= 2"));
    AjouterCondition(c, filtreClient());
    QSqlQuery q = DataMod().OuvrirRequete(
        ClauseSQL(QStringLiteral("Select Article.Libelle, sum(case when (TypeFacture=8) then -LIGNE_FACTURE.Quantite else LIGNE_FACTURE.Quantite end), "
                                 "sum(LIGNE_FACTURE.Quantite*LIGNE_FACTURE.PrixHT) as CA from LIGNE_FACTURE "
                                 "join Facture on LIGNE_FACTURE.REF_Facture = Facture.Id and DateEmission >= ? and DateEmission <= ? "
                                 "join Article on LIGNE_FACTURE.REF_Article = Article.Id"),
                  {SQLDate(DateDebut), SQLDate(DateFin)})
        + ConstruireWhere(c) + ClauseSQL(" group by Article.Id order by CA DESC limit 5;"));
    QList<LigneStatArticle> lignes;
    while (q.next())
        lignes << LigneStatArticle{q.value(0).toString(), q.value(1).toDouble(), q.value(2).toDouble()};
    return lignes;
}

IndicateursTableauDeBord CalculerIndicateurs(const QDate &du, const QDate &au)
{
    // Each figure comes from its own statement, so their order does not matter, except that
    // r.aujourdhui, r.exerciceDebut and r.exerciceFin must be set before the queries that read
    // them.
    IndicateursTableauDeBord r;
    const RDataParamEntreprise &e = Entreprise().Data;
    const Exercices exercices = Exercices::DeLEntreprise();
    r.du = du;
    r.au = au;
    r.aujourdhui = Aujourdhui();
    r.exerciceDebut = exercices.ExerciceDebut(-1).toDate();
    r.exerciceFin = exercices.ExerciceFin(-1).toDate();
    r.raisonSociale = e.RaisonSociale;
    r.devise = e.Devise;
    r.gestionMarge = e.GestionMarge;
    // The filter is on whenever the id is nonzero. If no client matches, the name simply stays
    // empty.
    r.filtreClient = DataMod().IdFiltreClient != 0;
    if (r.filtreClient)
        if (const auto client = RecupererClient(DataMod().IdFiltreClient))
            r.nomClientFiltre = client->Data.Nom;

    // The period.
    for (const Groupe &g : groupesDocuments(du, au)) {
        // Each quote of the period counts in the denominator. Only settled ones (any of the three
        // settled codes) count in the numerator, and only validated ones count as accepted.
        if (g.type == TypeDevis) {
            r.devisTransformes.b += g.nombre;
            if (etatRegle(g.etat))
                r.devisTransformes.a += g.nombre;
            if (g.etat == EtatValide) {
                r.nbDevisAcceptes += g.nombre;
                r.devisAcceptesHT += g.totalHT;
            }
        } else if (g.type == TypeFactureNormale) {
            r.facturesReglees.b += g.nombre;
            if (etatRegle(g.etat))
                r.facturesReglees.a += g.nombre;
            if (g.etat == EtatValide) {
                r.nbFacturesEnCours += g.nombre;
                r.facturesEnCoursHT += g.totalHT;
            }
        }
        // Checked for every group, outside the type branches above, so deposits and credit notes
        // also add to the turnover.
        if (compteDansCA(g))
            r.chiffreAffaires += g.totalHT;
    }
    // Unsettled deposits fall in the period by their due date (they have no settlement
    // date yet), settled ones by their settlement date.
    r.acomptesEnAttente = sommeEcheances(TDataMod::RecupererFiltreEcheanceType(-2), QStringLiteral("DateEcheance"), du, au);
    r.acomptesPayes = sommeEcheances(TDataMod::RecupererFiltreEcheanceType(34), QStringLiteral("DateReglement"), du, au)
        + sommeAvoirsAcompte(du, au);
    if (r.gestionMarge) {
        // The period uses states 2,4,8,16,32 and adds only documents with a nonzero rate. The
        // fiscal year below uses 2,4,16,32 and adds every document, so the two margins are
        // computed on different sets.
        const Marges m = marges(du, au, QStringLiteral("2,4,8,16,32"), true);
        r.marge = m.montant;
        r.tauxMarge = m.taux;
    }
    // Only one of the two lists is filled. SectionsRapport picks its table with the same flag.
    if (r.filtreClient)
        r.dernieresFactures = dernieresFactures();
    else
        r.meilleursClients = meilleursClients(du, au);
    r.produits = RecupererStatsArticles(TDateTime::fromDate(du), TDateTime::fromDate(au));

    // The current fiscal year.
    for (const Groupe &g : groupesDocuments(r.exerciceDebut, r.exerciceFin)) {
        if (!compteDansCA(g))
            continue;
        r.chiffreAffairesExercice += g.totalHT;
        // Cancelled invoices add to the year's turnover (compteDansCA accepts them) but not to
        // this count, which divides the turnover for the average per invoice.
        if (g.type == TypeFactureNormale && g.etat != EtatAnnule)
            r.nbFacturesExercice += g.nombre;
    }
    if (r.gestionMarge) {
        const Marges m = marges(r.exerciceDebut, r.exerciceFin, QStringLiteral("2,4,16,32"), false);
        r.margeExercice = m.montant;
        r.tauxMargeExercice = m.taux;
    }
    // Both calls pass invalid dates, so this ratio covers all quotes of every date: settled states
    // over all states.
    r.devisTransformesExercice = {compterDevis(QStringLiteral("4,16,32"), QDate(), QDate()), compterDevis(QString(), QDate(), QDate())};
    // Uses the same conditions as echeancesAnciennes, so the total and the listed rows cover the
    // same instalments.
    r.echeancesDepassees = SommeMonnaie(QStringLiteral("ECHEANCE.Montant"),
                                        ClauseSQL("from ECHEANCE") + ConstruireWhere(conditionsEcheancesDepassees(r.aujourdhui)));
    r.echeancesAnciennes = echeancesAnciennes(r.aujourdhui);

    // The chart is centred on the last invoice's date, not on the period or today.
    r.dateReference = RecupererDateDerniereFacture();
    r.graphique = graphique(r.dateReference);
    return r;
}

QString TitreGraphique(const IndicateursTableauDeBord &indicateurs)
{
    return QStringLiteral("Evolution du chiffre d'affaires (K") + indicateurs.devise + QChar(')');
}

// The two-column tables have no headers, so their nbLignes equals their number of data rows. The
// other tables count their header in nbLignes: 6 for five ranked rows and 11 for ten instalments.
// Any row past nbLignes is not drawn, so the counts must follow the rows added, which is why the
// margin rows raise them by one.
QList<SectionRapport> SectionsRapport(const IndicateursTableauDeBord &r)
{
    // Formats an amount, then a space, the company's currency and the given suffix.
    const auto montant = [&](Currency m, const QString &suite) { return MontantTexte(m) + QChar(' ') + r.devise + suite; };
    const auto taux = [](Currency t) { return TauxTexte(t.toDouble(), QStringLiteral("%")); };
    const auto date = [](TDateTime d) { return DateTexte(d); };
    const QList<quint8> deuxColonnes = {haGauche, haCentre};
    QList<SectionRapport> sections;

    SectionRapport devis{QStringLiteral("Devis"), {}, {234, 234}, deuxColonnes, 4, {}, false};
    devis.lignes = {{QStringLiteral("Devis accepté(s) et non facturé(s)"),
                     QStringLiteral("%1 devis soit ").arg(r.nbDevisAcceptes) + montant(r.devisAcceptesHT, QStringLiteral(" HT"))},
                    {QStringLiteral("Devis transformés"), pourcentage(r.devisTransformes)},
                    {QStringLiteral("Montant des acomptes en attente"), montant(r.acomptesEnAttente, QStringLiteral(" TTC"))},
                    {QStringLiteral("Montant des acomptes payés"), montant(r.acomptesPayes, QStringLiteral(" TTC"))}};
    sections << devis;

    SectionRapport factures{QStringLiteral("Factures"), {}, {234, 234}, deuxColonnes, r.gestionMarge ? 4 : 3, {}, false};
    factures.lignes = {{QStringLiteral("Factures en cours"),
                        QStringLiteral("%1 factures soit ").arg(r.nbFacturesEnCours) + montant(r.facturesEnCoursHT, QStringLiteral(" HT"))},
                       {QStringLiteral("Factures réglées"), pourcentage(r.facturesReglees)},
                       {QStringLiteral("Chiffre d'affaires de la période"), montant(r.chiffreAffaires, QStringLiteral(" HT"))}};
    if (r.gestionMarge)
        factures.lignes << QStringList{QStringLiteral("Marge théorique de la période"),
                                       montant(r.marge, QStringLiteral(" HT (")) + taux(r.tauxMarge) + QChar(')')};
    sections << factures;

    if (r.filtreClient) {
        SectionRapport s{QStringLiteral("Dernières factures"),
                         {QStringLiteral("Date"), QStringLiteral("N°Pièce"), QStringLiteral("Ref"), QStringLiteral("HT"), QStringLiteral("TVA"),
                          QStringLiteral("TTC")},
                         {80, 70, 110, 70, 70, 70},
                         {haCentre, haCentre, haGauche, haDroite, haDroite, haDroite},
                         6,
                         {},
                         false};
        for (const LigneDerniereFacture &f : r.dernieresFactures)
            s.lignes << QStringList{date(f.date), f.numero, f.reference, MontantTexte(f.ht), MontantTexte(f.tva), MontantTexte(f.ttc)};
        sections << s;
    } else {
        SectionRapport s{QStringLiteral("Clients les plus facturés"),
                         {QString(), QStringLiteral("Client"), QStringLiteral("HT"), QStringLiteral("TVA"), QStringLiteral("TTC")},
                         {20, 210, 80, 80, 80},
                         {haCentre, haGauche, haDroite, haDroite, haDroite},
                         6,
                         {},
                         false};
        for (int i = 0; i < r.meilleursClients.size(); ++i) {
            const LigneMeilleurClient &c = r.meilleursClients[i];
            // The row stays in place and is left empty, so the following clients keep their rank i
            // + 1.
            if (!c.connu)
                s.lignes << QStringList();
            else
                s.lignes << QStringList{QString::number(i + 1), c.nom, MontantTexte(c.ht), MontantTexte(c.tva), MontantTexte(c.ht + c.tva)};
        }
        sections << s;
    }

    SectionRapport produits{QStringLiteral("Produits les plus facturés"),
                            {QString(), QStringLiteral("Libellé"), QStringLiteral("Quantité"), QStringLiteral("Montant total")},
                            {20, 289, 80, 80},
                            {haCentre, haGauche, haDroite, haDroite},
                            6,
                            {},
                            false};
    for (int i = 0; i < r.produits.size(); ++i) {
        const LigneStatArticle &p = r.produits[i];
        // The double sums are converted to Currency so they print in the same format as the
        // amounts.
        produits.lignes << QStringList{QString::number(i + 1), p.libelle, MontantTexte(Currency::fromDouble(p.quantite)),
                                       MontantTexte(Currency::fromDouble(p.montant))};
    }
    sections << produits;

    SectionRapport stats{QStringLiteral("Statistiques de l'exercice"), {}, {234, 234}, deuxColonnes, r.gestionMarge ? 5 : 4, {}, true};
    stats.lignes << QStringList{QStringLiteral("Chiffre d'affaires de l'exercice"), montant(r.chiffreAffairesExercice, QStringLiteral(" HT"))};
    if (r.gestionMarge)
        stats.lignes << QStringList{QStringLiteral("Marge théorique sur l'exercice"),
                                    montant(r.margeExercice, QStringLiteral(" (")) + taux(r.tauxMargeExercice) + QChar(')')};
    stats.lignes << QStringList{QStringLiteral("Moyenne du CA par facture : "),
                                r.nbFacturesExercice == 0 ? QString()
                                                          : montant(r.chiffreAffairesExercice / r.nbFacturesExercice, QStringLiteral(" HT"))};
    stats.lignes << QStringList{QStringLiteral("Devis transformés :"), pourcentage(r.devisTransformesExercice)};
    stats.lignes << QStringList{QStringLiteral("Montant des échéances dépassées :"), montant(r.echeancesDepassees, QStringLiteral(" TTC"))};
    sections << stats;

    SectionRapport echeances{QStringLiteral("Echéances les plus anciennes"),
                             {QStringLiteral("Date facture"), QStringLiteral("N°Pièce"), QStringLiteral("Client"), QStringLiteral("Echéance"),
                              QStringLiteral("Montant")},
                             {80, 80, 150, 80, 80},
                             {haCentre, haGauche, haGauche, haCentre, haDroite},
                             11,
                             {},
                             true};
    for (const LigneEcheanceAncienne &e : r.echeancesAnciennes)
        echeances.lignes << QStringList{date(e.dateFacture), e.numero, e.client, date(e.dateEcheance), MontantTexte(e.montant)};
    sections << echeances;
    return sections;
}
