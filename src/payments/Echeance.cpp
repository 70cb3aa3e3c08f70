/*
 * Maps ECHEANCE rows onto RDataEcheance and builds the instalment queries. Colonnes is the single
 * column list: it drives the reading of each row, and selectionJointe turns it into the qualified
 * select list of the client join, so a column added there is both selected and read. Each query
 * gathers its filters as Conditions, turns them into a where clause with ConstruireWhere and hands
 * the whole ClauseSQL to ChargerEcheances. Only the joined queries built by parType bring the
 * client's e-mail and telephone.
 */
#include "payments/Echeance.h"

#include "common/Horloge.h"
#include "common/Messages.h"
#include "common/Nombres.h"

#include <QLocale>

using D = RDataEcheance;

// A new instalment is due today unless it is given another date.
RDataEcheance::RDataEcheance() : DateEcheance(AujourdhuiTDateTime()) {}

const std::vector<Colonne<D>> &TEcheance::Colonnes()
{
    // Built on the first call and shared by every later one; its order is also the order of the
    // joined select list.
    static const std::vector<Colonne<D>> c{
        {"Id", &D::Id},
        {"REF_Facture", &D::REF_Facture},
        {"REF_Devis", &D::REF_Devis},
        {"REF_FactureAcompte", &D::REF_FactureAcompte},
        {"REF_ModeReglement", &D::REF_ModeReglement},
        {"REF_Client", &D::REF_Client},
        {"REF_Bordereau", &D::REF_Bordereau},
        {"TypeEcheance", &D::TypeEcheance},
        {"DateEcheance", &D::DateEcheance},
        {"Montant", &D::Montant},
        {"EcheanceReglee", &D::EcheanceReglee},
        {"DateReglement", &D::DateReglement},
        {"ClientNom", &D::ClientNom},
        {"NumeroFacture", &D::NumeroFacture},
        {"DateFacture", &D::DateFacture},
        {"ReglementMultiple", &D::ReglementMultiple},
        {"DateRelance", &D::DateRelance},
        {"NiveauRelance", &D::NiveauRelance},
        {"VerrouCompta", &D::VerrouCompta},
        {"Banque", &D::Banque},
    };
    return c;
}

void TEcheance::LireLigne(const LigneSQL &ligne)
{
    LireColonnes(Data, Colonnes(), ligne);
    // These two columns come from the Client join in selectionJointe; the "Select * from ECHEANCE"
    // queries do not select them.
    Data.ClientEmail = ligne.Texte(QStringLiteral("Email"));
    Data.ClientTelephone = ligne.Texte(QStringLiteral("Telephone"));
}

QString TEcheance::getDebugLog() const
{
    // Id, kind, client name, invoice number, due date in the current locale's short format and
    // amount, each after a short tag.
    return QString::number(Data.Id) + QStringLiteral(" T:") + QString::number(Data.TypeEcheance) + QStringLiteral(" C:")
        + Data.ClientNom + QStringLiteral(" N°:") + Data.NumeroFacture + QStringLiteral(" E:")
        + QLocale().toString(Data.DateEcheance.toDate(), QLocale::ShortFormat) + QStringLiteral(" M:")
        + MontantTexte(Data.Montant);
}

QString TEcheance::LibelleType() const
{
    QString libelle;
    // Kinds 0 and 1 fall to default and get an empty label; the lock marker is added only to a
    // non-empty label, so those rows show nothing even when locked.
    switch (Data.TypeEcheance) {
    case EcheanceAcompte: libelle = QStringLiteral("-     Acompte"); break;
    case EcheanceNormale: libelle = QStringLiteral("-     Echéance"); break;
    case EcheanceEcart: libelle = QStringLiteral("-     Ecart"); break;
    case EcheanceLitige: libelle = QStringLiteral("-     Litige"); break;
    default: break;
    }
    return Data.VerrouCompta && !libelle.isEmpty() ? libelle + QStringLiteral(" [C]") : libelle;
}

Currency SommeMontants(const ArrayEcheance &liste)
{
    // Starts from a default Currency, which is also what an empty list returns.
    Currency total;
    for (const auto &e : liste)
        total += e->Data.Montant;
    return total;
}

ArrayEcheance ChargerEcheances(const ClauseSQL &requete)
{
    return TEcheance::Charger(requete);
}

namespace {

ClauseSQL dateSQL(TDateTime d)
{
    // The date goes as a bound parameter rather than being spliced into the text.
    return ClauseSQL(QStringLiteral("?"), {SQLDate(d)});
}

// "Select ECHEANCE.Id, …, Client.Email, Client.Telephone from ECHEANCE left Join Client …"
QString selectionJointe()
{
    QStringList colonnes;
    // Every column is prefixed with ECHEANCE. so that no name is ambiguous once Client is joined.
    for (const auto &c : TEcheance::Colonnes())
        colonnes << QStringLiteral("ECHEANCE.") + QString::fromLatin1(c.nom);
    return QStringLiteral("Select ") + colonnes.join(QStringLiteral(", "))
        + QStringLiteral(", Client.Email, Client.Telephone from ECHEANCE left Join Client on ECHEANCE.REF_Client=Client.id");
}

ArrayEcheance parType(const QString &colonneDate, int typeEcheance, TDateTime debut, TDateTime fin, bool ordreClient,
                      bool seulementNonComptabilise)
{
    Conditions c;
    // For -1 every kind above 1 is kept, dropping kinds 0 and 1 (quote deposits and first-agreed
    // lines); any other code becomes a condition through TDataMod.
    AjouterCondition(c, typeEcheance == -1 ? ClauseSQL("ECHEANCE.TypeEcheance > 1")
                                           : ClauseSQL(TDataMod::RecupererFiltreEcheanceType(typeEcheance)));
    AjouterCondition(c, DataMod().ConditionFiltreClient(QStringLiteral("ECHEANCE.REF_Client")));
    // Only a date with a positive day count bounds; a zero date leaves that side open. colonneDate
    // is spliced into the text, and comes only from the two fixed names passed below.
    if (debut.days() > 0)
        AjouterCondition(c, ClauseSQL(QStringLiteral("ECHEANCE.") + colonneDate + QStringLiteral(" >= ")) + dateSQL(debut));
    if (fin.days() > 0)
        AjouterCondition(c, ClauseSQL(QStringLiteral("ECHEANCE.") + colonneDate + QStringLiteral(" <= ")) + dateSQL(fin));
    if (seulementNonComptabilise)
        AjouterCondition(c, ClauseSQL("ECHEANCE.VerrouCompta= 'false'"));
    ClauseSQL r = ClauseSQL(selectionJointe()) + ConstruireWhere(c);
    // With ordreClient the rows sort by Nom first, then by the date column; otherwise by the date
    // column alone.
    r += ClauseSQL(ordreClient ? QStringLiteral(" Order by Nom ASC ,") + colonneDate + QStringLiteral(" ASC")
                               : QStringLiteral(" Order by ") + colonneDate + QStringLiteral(" ASC"));
    return ChargerEcheances(r);
}

} // namespace

ArrayEcheance RecupererEcheancesClient(qint64 idClient, bool sansEcheancesInitiales)
{
    Conditions c;
    // Kinds 4 and above only (normal instalments, differences, disputes): deposits and initial
    // lines are dropped. No client filter and no order apply here.
    if (sansEcheancesInitiales)
        AjouterCondition(c, ClauseSQL("TypeEcheance >= 4"));
    AjouterCondition(c, ClauseSQL(QStringLiteral("REF_Client = ?"), {idClient}));
    return ChargerEcheances(ClauseSQL("Select * from ECHEANCE") + ConstruireWhere(c));
}

ArrayEcheance RecupererEcheancesNormale(qint64 idFacture)
{
    Conditions c;
    AjouterCondition(c, ClauseSQL("TypeEcheance >= 4"));
    // -1 leaves every invoice.
    if (idFacture != -1)
        AjouterCondition(c, ClauseSQL(QStringLiteral("REF_Facture = ?"), {idFacture}));
    AjouterCondition(c, DataMod().ConditionFiltreClient());
    return ChargerEcheances(ClauseSQL("Select * from ECHEANCE") + ConstruireWhere(c));
}

ArrayEcheance RecupererEcheancesNormale(TDateTime dateDebut, TDateTime dateFin, qint64 idClient, bool seulementNonRegle)
{
    Conditions c;
    AjouterCondition(c, ClauseSQL("TypeEcheance >= 4"));
    if (idClient != -1)
        AjouterCondition(c, ClauseSQL(QStringLiteral("REF_Client = ?"), {idClient}));
    // Unlike parType, only a day count of exactly -1 leaves a side open; a zero date still bounds.
    if (dateDebut.days() != -1)
        AjouterCondition(c, ClauseSQL("DateEcheance >= ") + dateSQL(dateDebut));
    if (dateFin.days() != -1)
        AjouterCondition(c, ClauseSQL("DateEcheance <= ") + dateSQL(dateFin));
    if (seulementNonRegle)
        AjouterCondition(c, ClauseSQL("EcheanceReglee= 'false'"));
    return ChargerEcheances(ClauseSQL("Select * from ECHEANCE") + ConstruireWhere(c) + ClauseSQL("  Order by DateEcheance"));
}

std::unique_ptr<TEcheance> RecupererEcheancesErreur(qint64 idFacture)
{
    Conditions c;
    // Kinds 8 and above, the difference or dispute closing an invoice; a single record is
    // returned.
    AjouterCondition(c, ClauseSQL("TypeEcheance >= 8"));
    if (idFacture != -1)
        AjouterCondition(c, ClauseSQL(QStringLiteral("REF_Facture = ?"), {idFacture}));
    AjouterCondition(c, DataMod().ConditionFiltreClient());
    return TEcheance::ChargerUn(ClauseSQL("Select * from ECHEANCE") + ConstruireWhere(c));
}

ArrayEcheance RecupererEcheanceParType(int typeEcheance, TDateTime dateDebut, TDateTime dateFin, bool ordreClient,
                                       bool seulementNonComptabilise)
{
    // Bounds and order on the due date.
    return parType(QStringLiteral("DateEcheance"), typeEcheance, dateDebut, dateFin, ordreClient, seulementNonComptabilise);
}

ArrayEcheance RecupererEcheanceParTypeReglee(int typeEcheance, TDateTime dateDebut, TDateTime dateFin, bool ordreClient,
                                             bool seulementNonComptabilise)
{
    // Bounds and order on DateReglement instead.
    return parType(QStringLiteral("DateReglement"), typeEcheance, dateDebut, dateFin, ordreClient, seulementNonComptabilise);
}
