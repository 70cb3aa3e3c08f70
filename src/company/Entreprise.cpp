/*
 * Holds the company parameters, which are split over the ENTREPRISE and ENTREPRISE2 tables, each
 * with its own column list over one record. The constructor fills the defaults of a new dossier.
 * Sauvegarder writes the first row, taking its Id when it inserts, then writes the second row with
 * that Id, both in one transaction. ChargerEntreprise reads both tables into one record, fills
 * empty folders and sets the currency sign for printing. Entreprise() returns the record held by
 * the data module, and the last two functions turn a SIREN into an intra-community VAT number and
 * back.
 */
#include "company/Entreprise.h"

#include "common/Chemins.h"
#include "common/Horloge.h"
#include "common/Journal.h"
#include "common/Nombres.h"
#include "company/TextesParDefaut.h"
#include "storage/DataMod.h"
#include "storage/Enregistrement.h"
#include "storage/Transaction.h"

#include <QRegularExpression>
#include <QSqlQuery>

using E = RDataParamEntreprise;

// The fiscal year starts on the first of January of the current year. Reminder level 0 takes
// default texts 6 and 7, and levels 1 to 3 take the pairs 0–1, 2–3 and 4–5.
RDataParamEntreprise::RDataParamEntreprise()
{
    PeriodeExerciceDebut = TDateTime::fromDate(QDate(Aujourdhui().year(), 1, 1));
    MentionHauteDevis = MentionHauteDevisDefaut();
    MentionBasseFacture = MentionBasseFactureDefaut();
    MentionHauteRelance0 = TexteRelanceDefaut(6);
    MentionBasseRelance0 = TexteRelanceDefaut(7);
    MentionHauteRelance1 = TexteRelanceDefaut(0);
    MentionBasseRelance1 = TexteRelanceDefaut(1);
    MentionHauteRelance2 = TexteRelanceDefaut(2);
    MentionBasseRelance2 = TexteRelanceDefaut(3);
    MentionHauteRelance3 = TexteRelanceDefaut(4);
    MentionBasseRelance3 = TexteRelanceDefaut(5);
    // With no company name yet, the default is the base folder alone.
    RepertoireFactures = TEntreprise::RepertoireFacturesDefaut(QString());
    TexteMailFacture = TexteMailDefaut(0);
    TexteMailDevis = TexteMailDefaut(1);
}

// Names are spelled as in the ENTREPRISE table; the column AssujetiTVA feeds the member
// AssujettiTVA. MotDePasse is stored with the secret encoding.
const std::vector<Colonne<E>> &TEntreprise::Colonnes()
{
    static const std::vector<Colonne<E>> c{
        {"Id", &E::Id},
        {"FormeJuridique", &E::FormeJuridique},
        {"RaisonSociale", &E::RaisonSociale},
        {"NomCommercial", &E::NomCommercial},
        {"ActivitePrincipale", &E::ActivitePrincipale},
        {"Activite", &E::Activite},
        {"CiviliteResponsable", &E::CiviliteResponsable},
        {"NomResponsable", &E::NomResponsable},
        {"FonctionResponsable", &E::FonctionResponsable},
        {"Adresse1", &E::Adresse1},
        {"Adresse2", &E::Adresse2},
        {"CodePostal", &E::CodePostal},
        {"Ville", &E::Ville},
        {"Tel", &E::Tel},
        {"Portable", &E::Portable},
        {"Fax", &E::Fax},
        {"Email", &E::Email},
        {"SiteWeb", &E::SiteWeb},
        {"Siret", &E::Siret},
        {"APE", &E::APE},
        {"RCS", &E::RCS},
        {"RM", &E::RM},
        {"MontantCapital", &E::MontantCapital},
        {"LibelleCapital", &E::LibelleCapital},
        {"AssujetiTVA", &E::AssujettiTVA},
        {"NumTVAIntra", &E::NumTVAIntra},
        {"CalculTVA", &E::CalculTVA},
        {"PeriodeExerciceDebut", &E::PeriodeExerciceDebut},
        {"DureeExercice", &E::DureeExercice},
        {"ModePenalite", &E::ModePenalite},
        {"TauxPenalite", &E::TauxPenalite},
        {"TauxEscompte", &E::TauxEscompte},
        {"MotDePasse", &E::MotDePasse, Encodage::Secret},
        {"DernierNumDevis", &E::DernierNumDevis},
        {"DernierNumFacture", &E::DernierNumFacture},
        {"DernierNumAcompte", &E::DernierNumAcompte},
        {"DernierNumAvoir", &E::DernierNumAvoir},
        {"DernierNumClient", &E::DernierNumClient},
        {"DernierNumArticle", &E::DernierNumArticle},
        {"PosteComptableFraisPort", &E::PosteComptableFraisPort},
        {"LibellePosteComptableFraisPort", &E::LibellePosteComptableFraisPort},
        {"PosteComptableRemise", &E::PosteComptableRemise},
        {"LibellePosteComptableRemise", &E::LibellePosteComptableRemise},
        {"PosteComptableEcartCharge", &E::PosteComptableEcartCharge},
        {"LibellePosteComptableEcartCharge", &E::LibellePosteComptableEcartCharge},
        {"PosteComptableEcartProduit", &E::PosteComptableEcartProduit},
        {"LibellePosteComptableEcartProduit", &E::LibellePosteComptableEcartProduit},
        {"PosteComptableAcompte", &E::PosteComptableAcompte},
        {"LibellePosteComptableAcompte", &E::LibellePosteComptableAcompte},
        {"PosteComptableLitige", &E::PosteComptableLitige},
        {"LibellePosteComptableLitige", &E::LibellePosteComptableLitige},
        {"DateDernierExportCompta", &E::DateDernierExportCompta},
        {"LibelleJournalVente", &E::LibelleJournalVente},
        {"LibelleJournalReglement", &E::LibelleJournalReglement},
        {"ModePosteComptableClient", &E::ModePosteComptableClient},
        {"PosteComptableClient", &E::PosteComptableClient},
        {"PosteComptableClientCode", &E::PosteComptableClientCode},
        {"PosteComptableClientRaisonSociale", &E::PosteComptableClientRaisonSociale},
        {"LibellePosteComptableClient", &E::LibellePosteComptableClient},
        {"DriverExportComptableDefaut", &E::DriverExportComptableDefaut},
        {"GestionMarge", &E::GestionMarge},
        {"MargeDefaut", &E::MargeDefaut},
        {"TypeMarge", &E::TypeMarge},
        {"DelaiDevis", &E::DelaiDevis},
        {"AcompteDefaut", &E::AcompteDefaut},
        {"RIB", &E::RIB},
        {"DomiciliationBanque", &E::DomiciliationBanque},
        {"IBAN", &E::IBAN},
        {"BIC", &E::BIC},
        {"NomBanque", &E::NomBanque},
        {"MentionHauteDevis", &E::MentionHauteDevis},
        {"MentionBasseDevis", &E::MentionBasseDevis},
        {"MentionHauteFacture", &E::MentionHauteFacture},
        {"MentionBasseFacture", &E::MentionBasseFacture},
        {"CocheMentionAcompte", &E::CocheMentionAcompte},
        {"MentionHauteAcompte", &E::MentionHauteAcompte},
        {"MentionBasseAcompte", &E::MentionBasseAcompte},
        {"CocheMentionAvoir", &E::CocheMentionAvoir},
        {"MentionHauteAvoir", &E::MentionHauteAvoir},
        {"MentionBasseAvoir", &E::MentionBasseAvoir},
        {"MentionHauteRelance1", &E::MentionHauteRelance1},
        {"MentionBasseRelance1", &E::MentionBasseRelance1},
        {"MentionHauteRelance2", &E::MentionHauteRelance2},
        {"MentionBasseRelance2", &E::MentionBasseRelance2},
        {"MentionHauteRelance3", &E::MentionHauteRelance3},
        {"MentionBasseRelance3", &E::MentionBasseRelance3},
        {"RepertoireFactures", &E::RepertoireFactures},
        {"RepertoireExportComptable", &E::RepertoireExportComptable},
        {"MentionHauteBordereau", &E::MentionHauteBordereau},
        {"MentionBasseBordereau", &E::MentionBasseBordereau},
        {"ListeColonneImportClient", &E::ListeColonneImportClient},
        {"ListeColonneExportClient", &E::ListeColonneExportClient},
        {"ListeColonneImportArticle", &E::ListeColonneImportArticle},
        {"ListeColonneExportArticle", &E::ListeColonneExportArticle},
    };
    return c;
}

// Columns of ENTREPRISE2, whose row shares the first table's Id. The column TexteMail feeds the
// member TexteMailFacture.
const std::vector<Colonne<E>> &TEntreprise::Colonnes2()
{
    static const std::vector<Colonne<E>> c{
        {"Id", &E::Id},
        {"OptionEcoTaxe", &E::OptionEcoTaxe},
        {"PosteComptableEcoTaxe", &E::PosteComptableEcoTaxe},
        {"LibellePosteComptableEcoTaxe", &E::LibellePosteComptableEcoTaxe},
        {"MentionHauteRelance0", &E::MentionHauteRelance0},
        {"MentionBasseRelance0", &E::MentionBasseRelance0},
        {"OptionTVASuffixeArticle", &E::OptionTVASuffixeArticle},
        {"Devise", &E::Devise},
        {"FiltreDevis_EtatFacture", &E::FiltreDevis_EtatFacture},
        {"FiltreDevis_DateDebut", &E::FiltreDevis_DateDebut},
        {"FiltreDevis_DateFin", &E::FiltreDevis_DateFin},
        {"FiltreFacture_EtatFacture", &E::FiltreFacture_EtatFacture},
        {"FiltreFacture_TypeFacture", &E::FiltreFacture_TypeFacture},
        {"FiltreFacture_DateDebut", &E::FiltreFacture_DateDebut},
        {"FiltreFacture_DateFin", &E::FiltreFacture_DateFin},
        {"FiltreEcheance_TypeEcheance", &E::FiltreEcheance_TypeEcheance},
        {"FiltreEcheance_DateDebut", &E::FiltreEcheance_DateDebut},
        {"FiltreEcheance_DateFin", &E::FiltreEcheance_DateFin},
        {"FiltreTableauDeBord_DateDebut", &E::FiltreTableauDeBord_DateDebut},
        {"FiltreTableauDeBord_DateFin", &E::FiltreTableauDeBord_DateFin},
        {"TexteMail", &E::TexteMailFacture},
        {"TexteMailDevis", &E::TexteMailDevis},
        {"FraisAnnexeType", &E::FraisAnnexeType},
        {"LongeurMaxPosteComptableClient", &E::LongeurMaxPosteComptableClient},
    };
    return c;
}

arrayAssoc TEntreprise::recupererData() const
{
    return AssocsColonnes(Data, Colonnes(), Data.Id);
}

arrayAssoc TEntreprise::recupererData2() const
{
    return AssocsColonnes(Data, Colonnes2(), Data.Id);
}

bool TEntreprise::Sauvegarder()
{
    TDataMod &dm = DataMod();
    // Both rows or neither: a caller told of a failure must find the record as it was.
    TransactionSQL unite(dm);
    const QString cle = QStringLiteral("SQL Entreprise");
    const arrayAssoc donnees = recupererData();
    // An Id of 0 means the row was never stored, so it is inserted; otherwise the row with that Id
    // is updated.
    const ClauseSQL requete = Data.Id != 0
        ? RequeteUpdate(QStringLiteral("ENTREPRISE"), donnees, ClauseSQL(QStringLiteral("Id = ") + QString::number(Data.Id)))
        : RequeteInsert(QStringLiteral("ENTREPRISE"), donnees);
    try {
        dm.OuvrirRequete(requete);
        // The new Id is read back here because the ENTREPRISE2 row below is keyed on it.
        if (Data.Id == 0)
            Data.Id = dm.DernierIdInsere();
    } catch (const ErreurSQL &e) {
        // The log holds the request text with its column list, then the driver's message.
        JournalErreur(cle, RequetePourJournal(requete, donnees, Colonnes()) + QStringLiteral("\r\n") + e.message());
        return false;
    }

    const arrayAssoc donnees2 = recupererData2();
    // The update runs first; the insert happens only when no row matched.
    const ClauseSQL maj = RequeteUpdate(QStringLiteral("ENTREPRISE2"), donnees2,
                                        ClauseSQL(QStringLiteral("Id = ") + QString::number(Data.Id)));
    try {
        QSqlQuery q = dm.OuvrirRequete(maj);
        // A dossier whose second row went missing would silently lose these settings.
        if (q.numRowsAffected() == 0)
            dm.OuvrirRequete(RequeteInsert(QStringLiteral("ENTREPRISE2"), donnees2));
    } catch (const ErreurSQL &e) {
        JournalErreur(cle, maj.enClair() + QStringLiteral("\r\n") + e.message());
        return false;
    }
    // The outcome is the commit's own result, so a failed commit also reports false.
    return unite.Valider();
}

// The index of the screen's list maps to days: 0 is 7, 2 is 30 and 6 is 365. Any index outside 0
// to 6 falls back to 30 days.
int TEntreprise::RecupererDelaiDevis() const
{
    static const int jours[] = {7, 14, 30, 60, 90, 180, 365};
    return Data.DelaiDevis >= 0 && Data.DelaiDevis < 7 ? jours[Data.DelaiDevis] : 30;
}

// The company name is cleaned of characters not allowed in file names and becomes a subfolder of
// the base. An empty name gives the base alone.
QString TEntreprise::RepertoireFacturesDefaut(const QString &raisonSociale)
{
    const QString base = QStringLiteral("[MesDocuments]\\Quillet\\");
    return raisonSociale.isEmpty() ? base : base + NettoyerNomFichier(raisonSociale) + QStringLiteral("\\");
}

std::unique_ptr<TEntreprise> ChargerEntreprise()
{
    auto e = std::make_unique<TEntreprise>();
    TDataMod &dm = DataMod();
    {
        // Every row read overwrites the same record, so with several rows the last one wins.
        QSqlQuery q = dm.OuvrirRequete("Select * from entreprise");
        while (q.next())
            LireColonnes(e->Data, TEntreprise::Colonnes(), LigneSQL(q.record()));
    }
    // Folders left empty in the dossier get their defaults on load, the invoice folder derived
    // from the company name.
    if (e->Data.RepertoireFactures.isEmpty())
        e->Data.RepertoireFactures = TEntreprise::RepertoireFacturesDefaut(e->Data.RaisonSociale);
    if (e->Data.RepertoireExportComptable.isEmpty())
        e->Data.RepertoireExportComptable = QStringLiteral("[Bureau]");
    {
        QSqlQuery q = dm.OuvrirRequete("Select * from entreprise2");
        while (q.next())
            LireColonnes(e->Data, TEntreprise::Colonnes2(), LigneSQL(q.record()));
    }
    // Printed amounts carry the company's currency sign.
    DefinirSigneMonnaie(e->Data.Devise);
    return e;
}

// When no company has been loaded, an empty record with the constructor's defaults is created and
// kept. Callers therefore always get a reference, even though that record is not stored anywhere.
TEntreprise &Entreprise()
{
    auto &e = DataMod().Entreprise;
    if (!e)
        e = std::make_unique<TEntreprise>();
    return *e;
}

namespace {

bool estSiren(const QString &texte)
{
    // Exactly nine ASCII digits, with no spaces.
    static const QRegularExpression neufChiffres(QStringLiteral("^[0-9]{9}$"));
    return neufChiffres.match(texte).hasMatch();
}

} // namespace

QString NumeroTVAIntraDepuisSiren(const QString &siren)
{
    if (!estSiren(siren))
        return QString();
    // The key is (12 + 3 × (SIREN mod 97)) mod 97, padded to two digits. For 123456789: the
    // remainder mod 97 is 39, 12 + 117 is 129, and 129 mod 97 is 32, giving "FR32123456789".
    const int cle = static_cast<int>((12 + 3 * (siren.toLongLong() % 97)) % 97);
    return QStringLiteral("FR") + QString::number(cle).rightJustified(2, QChar('0')) + siren;
}

QString SirenDuNumeroTVAIntra(const QString &numero)
{
    // Drops the two letters and the two-digit key. The number is rebuilt from the SIREN and
    // compared with the upper-cased input, so "fr32123456789" is accepted. Any other length, a
    // wrong key or a SIREN that is not nine digits gives an empty string.
    const QString siren = numero.mid(4);
    if (numero.size() != 13 || NumeroTVAIntraDepuisSiren(siren) != numero.toUpper())
        return QString();
    return siren;
}
