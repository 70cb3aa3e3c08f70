/*
 * Maps the MODELE table to TModele through a column list. The two list fields are converted to and
 * from "|"-joined text when a row is written or read. Six built-in colour sets, of ten colours
 * each, are supplied. Free functions fetch templates by id, type, default flag or reminder flag,
 * and create a new dossier's first template. They also choose which template a document prints
 * with or a new document starts from, falling back from the document's own template to a default
 * one.
 */
#include "printing/Modele.h"

#include "company/Entreprise.h"
#include "documents/Facture.h"

using M = RDataModele;

namespace {

// Six rows of ten, read 1-based by CouleursDuJeu; each row fills the ten positions of
// RDataModele::Couleurs in order.
const quint32 jeux[6][10] = {
    {0x603F24, 0x946238, 0xFFFFFF, 0xBD814F, 0xF1D9C6, 0xDEBFA7, 0xEEDFD3, 0xBD814F, 0xCDA07B, 0xCDA07B},
    {0x3B3B3B, 0x616161, 0xFFFFFF, 0x3BD17F, 0xE4DDD9, 0x9DE8BE, 0xCEF3DF, 0x3BD17F, 0x6CDC9E, 0x6CDC9E},
    {0x695918, 0x816D1F, 0xFFFFFF, 0xBFA22D, 0xDADADA, 0xE5D490, 0xF2E9C7, 0xBFA22D, 0xD7BE58, 0xD7BE58},
    {0x000000, 0x4B4B4B, 0xFFFFFF, 0x808080, 0xCCCCCC, 0xBFBFBF, 0xDFDFDF, 0x808080, 0x808080, 0x808080},
    {0x030080, 0x0062CE, 0xFFFFFF, 0x0048DF, 0xAEE7FF, 0x4AC9FF, 0xAEE7FF, 0x0062CE, 0x0062CE, 0x0062CE},
    {0x510051, 0xFE2E91, 0xFFFFFF, 0x510051, 0xFFEAF8, 0xFFA6DE, 0xFFDDF2, 0x510051, 0xFE2E91, 0xFE2E91},
};

} // namespace

QList<quint32> CouleursDuJeu(int index)
{
    // The index is 1-based: 1 gives the first row, while 0 or 7 gives an empty list, which
    // AppliquerCouleurs takes as "no change".
    if (index < 1 || index > 6)
        return {};
    return QList<quint32>(std::begin(jeux[index - 1]), std::end(jeux[index - 1]));
}

QString NomJeuCouleurs(int index)
{
    static const char *noms[] = {"Bleu océan", "Vert Sauvage", "Bleu lagon", "Gris anthracite", "Orange ", "Améthyste"};
    // Same 1-based range as CouleursDuJeu. The names are read as UTF-8 because some hold accented
    // letters.
    return index >= 1 && index <= 6 ? QString::fromUtf8(noms[index - 1]) : QString();
}

// A new template starts with colour set 1 and with option codes 24 and 34 switched off.
RDataModele::RDataModele() : Couleurs(CouleursDuJeu(1)), ColonnesNonAffichees{24, 34} {}

const std::vector<Colonne<M>> &TModele::Colonnes()
{
    // Each entry binds a column name to a member; "Defaut" binds to FactureDefaut. The two lists
    // are stored through their text companions, which RecupererData fills before writing and
    // LireLigne decodes after reading.
    static const std::vector<Colonne<M>> c{
        {"Id", &M::Id},
        {"TypeModele", &M::TypeModele},
        {"TypeDocument", &M::TypeDocument},
        {"Libelle", &M::Libelle},
        {"Logo", &M::Logo},
        {"Fond", &M::Fond},
        {"ApparenceIndex", &M::ApparenceIndex},
        {"CouleurIndex", &M::CouleurIndex},
        {"ColonnesNonAffichees", &M::ColonnesNonAfficheesChaine},
        {"Couleurs", &M::CouleursChaine},
        {"Defaut", &M::FactureDefaut},
        {"ModeleRelance", &M::ModeleRelance},
        {"PdfAnnexe", &M::PdfAnnexe},
        {"CommentaireLibre", &M::CommentaireLibre},
        {"DevisDefaut", &M::DevisDefaut},
        {"MentionLibre", &M::MentionLibre},
        {"PolicePrincipale", &M::PolicePrincipale},
        {"PoliceTitre", &M::PoliceTitre},
        {"TaillePolice", &M::TaillePolice},
        {"TailleMarge", &M::TailleMarge},
        {"BlocAdresse1", &M::BlocAdresse1},
        {"BlocAdresse2", &M::BlocAdresse2},
        {"BlocFacture", &M::BlocFacture},
        {"BlocLogo", &M::BlocLogo},
        {"LibelleFacture", &M::LibelleFacture},
        {"LibelleSignature", &M::LibelleSignature},
    };
    return c;
}

QString TModele::EncoderListe(const QList<qint64> &valeurs)
{
    return JoindreEntiers(valeurs);
}

QList<qint64> TModele::DecoderListe(const QString &texte, qint64 defaut)
{
    return DecouperEntiers(texte, defaut);
}

arrayAssoc TModele::RecupererData() const
{
    // Works on a copy, so this const method can refresh the text companions without touching Data.
    RDataModele d = Data;
    QList<qint64> couleurs(d.Couleurs.begin(), d.Couleurs.end());
    QList<qint64> colonnes(d.ColonnesNonAffichees.begin(), d.ColonnesNonAffichees.end());
    d.CouleursChaine = EncoderListe(couleurs);
    d.ColonnesNonAfficheesChaine = EncoderListe(colonnes);
    return AssocsColonnes(d, Colonnes(), d.Id);
}

void TModele::LireLigne(const LigneSQL &ligne)
{
    LireColonnes(Data, Colonnes(), ligne);
    Data.ColonnesNonAffichees.clear();
    // Unreadable parts decode to -1 and are kept in the list as a code.
    for (const qint64 v : DecoderListe(Data.ColonnesNonAfficheesChaine, -1))
        Data.ColonnesNonAffichees << static_cast<int>(v);
    const QList<qint64> couleurs = DecoderListe(Data.CouleursChaine, 0);
    Data.Couleurs.clear();
    // There are always ten colours: missing entries become 0 and extra ones are dropped. Example:
    // nine stored colours leave 0 at index 9 until the step below overwrites it.
    for (int i = 0; i < 10; ++i)
        Data.Couleurs << static_cast<quint32>(i < couleurs.size() ? couleurs[i] : 0);
    // Templates of older versions had nine colours: the client address border took the table border's.
    if (couleurs.size() < 10)
        Data.Couleurs[9] = Data.Couleurs[8];
}

void TModele::AppliquerCouleurs(int index)
{
    const QList<quint32> c = CouleursDuJeu(index);
    if (!c.isEmpty())
        Data.Couleurs = c;
}

std::vector<std::unique_ptr<TModele>> RecupererModeles(int typeModele)
{
    // A type 3 template serves both kinds of document, so it answers both the quote query and the
    // invoice query. 0 or any other value lists every template.
    switch (typeModele) {
    case 1: return TModele::Charger("Select * from Modele where TypeModele = 1 OR TypeModele = 3");
    case 2: return TModele::Charger("Select * from Modele where TypeModele = 2 OR TypeModele = 3");
    case 3: return TModele::Charger("Select * from Modele where TypeModele = 3");
    default: return TModele::Charger("Select * from Modele");
    }
}

std::unique_ptr<TModele> RecupererModele(qint64 idModele)
{
    return TModele::ChargerUn(ClauseSQL(QStringLiteral("Select * from Modele where Id = ?"), {idModele}));
}

std::unique_ptr<TModele> RecupererModeleParDefaut(int typeModele)
{
    // -1 takes a template marked default, whatever its type.
    if (typeModele == -1)
        return TModele::ChargerUn("Select * from Modele where Defaut = 'true'");
    // With a bound parameter, a type 3 template also answers a request for type 1 or 2.
    return TModele::ChargerUn(ClauseSQL(QStringLiteral("Select * from Modele where Defaut = 'true' and (TypeModele = ? or TypeModele = 3)"),
                                        {typeModele}));
}

std::unique_ptr<TModele> RecupererModeleRelance()
{
    return TModele::ChargerUn("Select * from Modele where ModeleRelance = 'true'");
}

void CreerModelesParDefaut()
{
    TModele m;
    m.Data.Libelle = QStringLiteral("Modèle par défaut");
    // The template is flagged as default for invoices, quotes and reminders and has type 3, so
    // each default query finds it in a new dossier.
    m.Data.FactureDefaut = true;
    m.Data.DevisDefaut = true;
    m.Data.ModeleRelance = true;
    m.Data.TypeModele = 3;
    m.Data.CouleurIndex = 1;
    m.Data.ApparenceIndex = 2;
    // Applies the colours of set 1, matching the CouleurIndex set above.
    m.AppliquerCouleurs(1);
    m.Data.ColonnesNonAffichees = {14, 15, 17, 28, 13, 27, 30, 29};
    m.Data.Fond = QStringLiteral("images/Header1_3.jpg");
    m.Data.TypeDocument = 1;
    m.Sauvegarder();
}

bool AfficherTVA(const TModele *modele)
{
    // With no template given, VAT is shown whenever the company is subject to it.
    return Entreprise().Data.AssujettiTVA && (!modele || modele->Data.TypeDocument != 3);
}

QString RecupererPoliceParDefaut(const TFacture *facture)
{
    std::unique_ptr<TModele> modele;
    if (facture && facture->Data.REF_Modele != 0)
        modele = RecupererModele(facture->Data.REF_Modele);
    // The invoices' default (type 2) is the fallback even when the document is a quote.
    if (!modele)
        modele = RecupererModeleParDefaut(2);
    if (!modele || modele->Data.PolicePrincipale.isEmpty())
        return QStringLiteral("Calibri");
    return modele->Data.PolicePrincipale;
}

std::unique_ptr<TModele> ModeleImpression(const TFacture &facture)
{
    // Each fallback runs only when the previous step found nothing. The last one is a
    // default-constructed TModele, which is not saved here, so its Id stays 0.
    std::unique_ptr<TModele> modele;
    if (facture.Data.REF_Modele != 0)
        modele = RecupererModele(facture.Data.REF_Modele);
    if (!modele)
        modele = RecupererModeleParDefaut(-1);
    if (!modele)
        modele = std::make_unique<TModele>();
    return modele;
}

std::unique_ptr<TModele> ModeleNouveauDocument(int typeFacture)
{
    if (typeFacture == TypeDevis) {
        auto modele = TModele::ChargerUn(
            "Select * from Modele where DevisDefaut = 'true' and (TypeModele = 1 or TypeModele = 3)");
        // The fallback filters on Defaut, not DevisDefaut: it takes the template marked default
        // for invoices, as long as it may serve quotes.
        return modele ? std::move(modele) : RecupererModeleParDefaut(1);
    }
    return RecupererModeleParDefaut(2);
}
