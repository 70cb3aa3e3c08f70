#pragma once

#include "storage/Enregistrement.h"

#include <QList>
#include <QString>

class TFacture;

// A print template (one row of MODELE).
struct RDataModele
{
    qint64 Id = 0;
    int TypeModele = 3;   // 1 quotes, 2 invoices, 3 both, 0 neither
    int TypeDocument = 1; // 1 HT, 2 TTC, 3 VAT-exempt
    QString Libelle;
    QString Logo;
    QString Fond;
    int ApparenceIndex = 1;
    int CouleurIndex = 1;
    QList<quint32> Couleurs;            // ten 0x00BBGGRR colours
    QString CouleursChaine;             // "Couleurs" as last read or written
    QList<int> ColonnesNonAffichees;    // option codes switched off
    QString ColonnesNonAfficheesChaine; // "ColonnesNonAffichees" as last read or written
    QString PdfAnnexe;
    QString CommentaireLibre;
    QString MentionLibre;
    bool FactureDefaut = false; // column "Defaut"
    bool DevisDefaut = false;
    bool ModeleRelance = false;
    QString PolicePrincipale = QStringLiteral("Calibri");
    QString PoliceTitre = QStringLiteral("Calibri");
    int TaillePolice = 1;
    int TailleMarge = 1;
    int BlocAdresse1 = 0;
    int BlocAdresse2 = 0;
    int BlocFacture = 2;
    int BlocLogo = 0;
    QString LibelleFacture = QStringLiteral("Facture");
    QString LibelleSignature = QStringLiteral("Bon pour accord");

    RDataModele();
};

class TModele : public TEnregistrement<TModele, RDataModele>
{
public:
    static constexpr const char *Table = "Modele";
    static constexpr const char *Mot = "Modele";
    static const std::vector<Colonne<RDataModele>> &Colonnes();

    // The colour and option lists are written as "|"-joined decimal texts.
    arrayAssoc RecupererData() const;
    void LireLigne(const LigneSQL &ligne);

    // Fills the ten colours with a colour set (1 to 6); any other index changes nothing.
    void AppliquerCouleurs(int index);

    static QString EncoderListe(const QList<qint64> &valeurs);
    // Splits at "|" (a part in double quotes may hold "|"); unreadable parts give `defaut`.
    static QList<qint64> DecoderListe(const QString &texte, qint64 defaut);
};

QList<quint32> CouleursDuJeu(int index);
QString NomJeuCouleurs(int index);

// Template queries of the data module.
std::vector<std::unique_ptr<TModele>> RecupererModeles(int typeModele);
std::unique_ptr<TModele> RecupererModele(qint64 idModele);
std::unique_ptr<TModele> RecupererModeleParDefaut(int typeModele);
std::unique_ptr<TModele> RecupererModeleRelance();
// The default template of a new dossier, saved.
void CreerModelesParDefaut();

// VAT is shown when the company is subject to it and, for a given template, the template
// is not one of VAT-exempt documents.
bool AfficherTVA(const TModele *modele);
// The main font of a document's template, else of the invoices' default template;
// "Calibri" when there is none or its font is empty.
QString RecupererPoliceParDefaut(const TFacture *facture);
// The template a document prints with: the one it names when it still exists, else the
// default one, else a created template (never saved).
std::unique_ptr<TModele> ModeleImpression(const TFacture &facture);
// The template a new document of the type takes, or nothing: for a quote, the template
// marked as the quotes' default when it may serve quotes, else the default for quotes;
// for any other type the default for invoices.
std::unique_ptr<TModele> ModeleNouveauDocument(int typeFacture);
