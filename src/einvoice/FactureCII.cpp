// The CII invoice of a document.
//
// The document is first turned into what the invoice says (lines, document allowances
// and charges, one VAT breakdown group per category and rate, totals), every amount with
// the sign the invoice carries: credit notes (type code 381) carry their stored amounts
// reversed. The EN 16931 rules that tie those figures together are checked on that
// model before anything is written; only then is the XML written, in the element order
// of the CII D16B schema.

#include "einvoice/FactureCII.h"

#include "common/Nombres.h"
#include "common/Textes.h"
#include "company/Client.h"
#include "company/Entreprise.h"
#include "company/ListesReference.h"
#include "documents/Facture.h"
#include "einvoice/CodesFacturX.h"
#include "company/ParametresFacturX.h"

#include <QRegularExpression>
#include <QXmlStreamWriter>

#include <cmath>
#include <optional>

namespace {

// Long double carries the intermediate products and quotients, with one rounding back to Currency
// at the end.
long double X(Currency c)
{
    return c.toLongDouble();
}

Currency C(long double x)
{
    return Currency::fromDouble(x);
}

// Rounds to two decimals through ArrondiMonnaie. Every money amount the XML writes passes through
// here, directly or via montant.
Currency centimes(Currency c)
{
    return ArrondiMonnaie(2, c);
}

Currency absolu(Currency c)
{
    return c < Currency() ? -c : c;
}

// Amounts: two decimals, "." as separator.
QString montant(Currency c)
{
    // raw() holds ten-thousandths, so after rounding to cents, raw()/100 is whole cents. The sign
    // is written apart from the digits so that an amount under one euro keeps it: -0.05 gives
    // cents -5, then "-", 0 and "05", which reads "-0.05".
    const qint64 cents = centimes(c).raw() / 100;
    const qint64 a = cents < 0 ? -cents : cents;
    return QStringLiteral("%1%2.%3").arg(cents < 0 ? QStringLiteral("-") : QString()).arg(a / 100).arg(a % 100, 2, 10, QLatin1Char('0'));
}

// Prices, rates and quantities: up to four decimals, no trailing zeros.
QString decimal(Currency c)
{
    return c.toSqlText();
}

QString decimal(double x)
{
    // The quantity goes through Currency, so it is written with the same four decimals as prices.
    return Currency::fromDouble(x).toSqlText();
}

QString date102(TDateTime d)
{
    // CII date format 102 is yyyyMMdd; the time of day is dropped.
    return d.toDate().toString(QStringLiteral("yyyyMMdd"));
}

QString euros(Currency c)
{
    // Used only in the French reasons of a refusal, never written into the XML.
    return MontantTexte(c) + QStringLiteral(" €");
}

QString chiffres(const QString &texte)
{
    // Only whitespace is removed; letters or dots stay, so the SIRET patterns in vendeur reject
    // them.
    QString s;
    for (const QChar c : texte)
        if (!c.isSpace())
            s += c;
    return s;
}

// A VAT number or an IBAN as identifiers are exchanged: upper case, no spaces, dots or hyphens.
QString identifiant(const QString &texte)
{
    // Traced: "be 0123.456-789" becomes "BE0123456789".
    QString s;
    for (const QChar c : texte)
        if (!c.isSpace() && c != QLatin1Char('-') && c != QLatin1Char('.'))
            s += c.toUpper();
    return s;
}

// The VAT category of an amount: S at its rate, or one of the categories of 0 % rates.
struct Categorie
{
    QString code;
    Currency taux; // percent, four decimals; none for O
    // The exemption reason text and its VATEX code are written on the breakdown group, each only
    // when non-empty.
    QString motif;
    QString vatex;
};

// One VAT breakdown group of the invoice.
struct Groupe
{
    Categorie categorie;
    int ordre = 0;           // position of its first rate in the list of rates
    QList<qint64> idsTVA;    // the rates it stands for
    bool horsDetail = false; // holds lines that the document's breakdown leaves out (no rate)
    Currency lignes;         // Σ line net amounts
    Currency lignesArticles; // the document's own article lines, what the discount is spread on
    Currency remise;         // its share of the document allowance
    Currency frais;          // the document charge at its rate
    Currency base;           // BT-116
    Currency tva;            // BT-117
    Currency baseDetail;     // the breakdown's base of its rates
};

struct Ligne
{
    QString nom;
    QString code;
    QString description;
    QString note;
    QString unite;
    double quantite = 0;
    // Never negative once ligneDepuis or acomptesDeduits has set it: the quantity carries the sign
    // instead.
    Currency prixNet;
    std::optional<Currency> prixBrut; // with a line discount
    // The line's net total, rounded to cents, with the invoice's sign. It keeps that sign when the
    // price and quantity are flipped.
    Currency montant;
    Currency ecoTaxe;
    // Index into Modele::groupes, set by categorie. Groups are only appended, never removed or
    // reordered, so the index stays valid.
    int groupe = -1;
};

struct Partie
{
    // The name and the country are always written for a party; its other fields are left out when
    // empty.
    QString nom;
    QString adresse1;
    QString adresse2;
    QString codePostal;
    QString ville;
    QString pays;
    QString email;
};

struct Modele
{
    // 1 or -1; it multiplies every stored amount, so a credit note's amounts are written reversed.
    int signe = 1;
    QString typeCode;
    QStringList notesCodees[3]; // AAB, PMD, PMT
    QStringList notes;          // uncoded
    QList<Ligne> lignes;
    QList<Groupe> groupes;
    Currency totalLignes;
    Currency totalRemise;
    Currency totalFrais;
    // -1 while the document has no charge; otherwise the index of the charge's group, and the
    // charge is written.
    int groupeFrais = -1;
    QString libelleFrais;
    Currency totalHT;
    Currency totalTVA;
    Currency totalTTC;
    Currency acompteVerse;
    // Set in construire after the checks and before paiement, which reads it.
    Currency netAPayer;
    // True when the company's CalculTVA is 1; every breakdown group then carries DueDateTypeCode
    // 5.
    bool tvaSurDebits = false;
    // Seller.
    Partie vendeur;
    // Set only when the SIRET is exactly fourteen digits; written as GlobalID with scheme 0009.
    QString siret;
    // The first nine digits of the SIRET, always set once vendeur succeeds; written as the legal
    // identifier with scheme 0002.
    QString siren;
    QString nomCommercial;
    QString mentionsLegales;
    QString tvaVendeur; // BT-31
    QString sirenFiscal; // BT-32
    // Buyer.
    Partie acheteur;
    // Taken from the buyer's VAT number; when it yields nothing, the buyer's legal identifier is
    // left out.
    QString sirenAcheteur;
    QString tvaAcheteur;
    // Delivery (intra-community supplies).
    bool livraison = false;
    // Payment.
    QString codeMoyen;
    QString libelleMoyen;
    QString ibanPayeur;
    QString ibanBeneficiaire;
    QString bicBeneficiaire;
    // Written as CreditorReferenceID; set only for a direct debit.
    QString creancier;
    QString mandat;
    QString conditions;
    TDateTime echeance;
    // Credit notes.
    QString numeroOrigine;
    TDateTime dateOrigine;
};

// Finds the rule quoted in a refusal. Number 8 gives the first of the pair, and any other number
// gives the second. An unknown category gives an empty string.
const char *regle(const QString &categorie, int numero)
{
    static const QMap<QString, QList<const char *>> regles{
        {QStringLiteral("S"), {"BR-S-08", "BR-S-09"}},   {QStringLiteral("E"), {"BR-E-08", "BR-E-09"}},
        {QStringLiteral("Z"), {"BR-Z-08", "BR-Z-09"}},   {QStringLiteral("AE"), {"BR-AE-08", "BR-AE-09"}},
        {QStringLiteral("K"), {"BR-IC-08", "BR-IC-09"}}, {QStringLiteral("G"), {"BR-G-08", "BR-G-09"}},
        {QStringLiteral("O"), {"BR-O-08", "BR-O-09"}},
    };
    return regles.value(categorie, {"", ""}).value(numero == 8 ? 0 : 1);
}

// Refusal wording: a standard-rate group is named by its rate, any other by its code and label.
QString nomGroupe(const Groupe &g)
{
    if (g.categorie.code == QLatin1String("S"))
        return QStringLiteral("du taux %1").arg(TexteTaux(g.categorie.taux.toDouble()));
    return QStringLiteral("de la catégorie %1 (%2)").arg(g.categorie.code, LibelleCategorie(g.categorie.code));
}

// The base times the rate as the EN 16931 rules compute it, in cents: the product
// rounded to a whole number of cents, halves up.
qint64 tvaTheoriqueCentimes(Currency base, Currency taux)
{
    __extension__ using Entier128 = __int128;
    // base.raw × taux.raw is in 10^-8 of (euros × percent), 10^-8 of a cent.
    const Entier128 p = static_cast<Entier128>(absolu(base).raw()) * taux.raw();
    const Entier128 unite = 100000000;
    // Traced: base 100.00 (raw 1000000) at 20 % (raw 200000) gives a product of 2×10^11. Adding
    // half a unit and dividing by 10^8 gives 2000 cents, 20.00 €. The base is taken absolute, so
    // credit notes round the same way.
    return static_cast<qint64>((p + unite / 2) / unite);
}

// Fills a Modele from a document. construire runs the steps in a set order and stops at the first
// one that returns a French reason. The steps share the model, the company parameters `e`, the
// breakdown snapshot `detail` and the categories of zero rates. Later steps read what earlier ones
// stored.
class Construction
{
public:
    Construction(TFacture &f, Modele &m) : f(f), m(m) {}

    // Empty when the model is complete, else the reason.
    QString construire();

private:
    QString verifierDocument();
    QString vendeur();
    QString acheteur();
    QString categorie(qint64 idTVA, double tauxLigne, const QString &quoi, bool sansTauxPermis, int &groupe);
    QString lignes();
    QString acomptesDeduits();
    QString frais();
    QString remise();
    QString controlerGroupes();
    QString paiement();
    void notes();

    int groupePour(const Categorie &c, int ordre, std::optional<qint64> idTVA, bool horsDetail);
    Ligne ligneDepuis(const TLigneFacture &l, int signe) const;

    // Not const: construire reloads the document's lines and schedules and recomputes its totals.
    TFacture &f;
    Modele &m;
    const RDataParamEntreprise &e = Entreprise().Data;
    // A copy of the VAT breakdown taken right after CalculerTotal; controlerGroupes checks the
    // groups against it.
    std::vector<RDataTVA> detail;
    // The category the company chose for each zero rate, keyed by rate id; read for zero rates
    // only.
    QMap<qint64, CategorieTVA> categories;
};

// Applies the same document test as DocumentEnFacturX, so any document filed as Factur-X passes
// it. It also sets the sign and type code that later steps use.
QString Construction::verifierDocument()
{
    const int type = f.Data.TypeFacture;
    const int etat = f.Data.Etat == 16 || f.Data.Etat == 32 ? EtatRegle : f.Data.Etat;
    if (type != TypeFactureNormale && type != TypeFactureAcompte && type != TypeAvoir && type != TypeAvoirAcompte)
        return QStringLiteral("seuls les factures, factures d'acompte et avoirs ont une facture électronique.");
    if (etat != EtatValide && etat != EtatRegle && etat != EtatAnnule)
        return QStringLiteral("le document %1 n'est pas validé : une facture électronique ne se fait que d'un document validé.")
            .arg(f.Data.Numero);
    // Both kinds of credit note get sign -1 and code 381; a deposit invoice gets 386.
    m.signe = type == TypeAvoir || type == TypeAvoirAcompte ? -1 : 1;
    m.typeCode = type == TypeFactureNormale ? QStringLiteral("380") : type == TypeFactureAcompte ? QStringLiteral("386")
                                                                                                  : QStringLiteral("381");
    if (f.Data.Numero.trimmed().isEmpty())
        return QStringLiteral("le document n'a pas de numéro.");
    if (f.Data.DateEmission.isZero())
        return QStringLiteral("le document n'a pas de date d'émission.");
    // A credit note must name the invoice it corrects. That invoice's number and issue date are
    // written as InvoiceReferencedDocument.
    if (m.signe < 0) {
        auto origine = f.Data.REF_FactureOrigine != 0 ? RecupererFacture(f.Data.REF_FactureOrigine) : nullptr;
        if (!origine)
            return QStringLiteral("l'avoir %1 ne désigne pas la facture qu'il corrige.").arg(f.Data.Numero);
        m.numeroOrigine = origine->Data.Numero;
        m.dateOrigine = origine->Data.DateEmission;
    }
    return {};
}

QString Construction::vendeur()
{
    if (e.RaisonSociale.trimmed().isEmpty())
        return QStringLiteral("l'entreprise n'a pas de raison sociale (BR-06).");
    // The seller's country is always written as FR; the address fields are taken as typed,
    // trimmed.
    m.vendeur = {e.RaisonSociale.trimmed(), e.Adresse1.trimmed(), e.Adresse2.trimmed(), e.CodePostal.trimmed(),
                 e.Ville.trimmed(), QStringLiteral("FR"), e.Email.trimmed()};
    m.nomCommercial = e.NomCommercial.trimmed();
    // The SIREN is the first nine characters of the SIRET once whitespace is removed. Anything
    // other than nine leading digits refuses.
    const QString siret = chiffres(e.Siret);
    static const QRegularExpression neufChiffres(QStringLiteral("^\\d{9}"));
    if (!neufChiffres.match(siret).hasMatch())
        return QStringLiteral("le SIRET de l'entreprise (« %1 ») ne commence pas par les 9 chiffres de son SIREN.").arg(e.Siret);
    m.siren = siret.left(9);
    // The SIRET itself is written only when it is exactly fourteen digits; a shorter or longer
    // value still supplies the SIREN.
    static const QRegularExpression quatorzeChiffres(QStringLiteral("^\\d{14}$"));
    if (quatorzeChiffres.match(siret).hasMatch())
        m.siret = siret;
    // Legal form, capital and registrations, as the documents print them.
    QStringList mentions;
    // simplified() closes the double space left when LibelleCapital is empty.
    if (!e.FormeJuridique.trimmed().isEmpty() && !e.MontantCapital.isZero())
        mentions << QStringLiteral("%1 au capital %2 de %3").arg(e.FormeJuridique.trimmed(), e.LibelleCapital.trimmed(), MontantDevise(e.MontantCapital))
                        .simplified();
    else if (!e.FormeJuridique.trimmed().isEmpty())
        mentions << e.FormeJuridique.trimmed();
    if (!e.RCS.trimmed().isEmpty())
        mentions << QStringLiteral("RCS %1").arg(e.RCS.trimmed());
    if (!e.RM.trimmed().isEmpty())
        mentions << QStringLiteral("RM %1").arg(e.RM.trimmed());
    // Joined with " - " and written as the seller's Description.
    m.mentionsLegales = mentions.join(QStringLiteral(" - "));
    // The VAT number counts only when whole: a French one with the key of its SIREN.
    const QString tva = identifiant(e.NumTVAIntra);
    static const QRegularExpression etranger(QStringLiteral("^[A-Z]{2}[0-9A-Z]{2,13}$"));
    // A French number counts only if SirenDuNumeroTVAIntra extracts a SIREN from it. A foreign one
    // needs two letters followed by 2 to 13 letters or digits.
    const bool valide = tva.startsWith(QLatin1String("FR")) ? !SirenDuNumeroTVAIntra(tva).isEmpty() : etranger.match(tva).hasMatch();
    // There are three outcomes. A usable number is written as the VAT identifier. A company not
    // liable to VAT that has none gets its SIREN as fiscal registration. A liable company without
    // one passes here and is refused in controlerGroupes, unless the invoice is out of scope of
    // VAT.
    if (valide)
        m.tvaVendeur = tva;
    else if (!e.AssujettiTVA)
        m.sirenFiscal = m.siren; // exempt without a VAT number: the SIREN as tax registration
    return {};
}

QString Construction::acheteur()
{
    const QString nom = (f.Data.Civilite.trimmed().isEmpty() ? f.Data.Nom.trimmed()
                                                              : f.Data.Civilite.trimmed() + QLatin1Char(' ') + f.Data.Nom.trimmed());
    // The test is on Nom alone, so a civility without a name is still refused.
    if (f.Data.Nom.trimmed().isEmpty())
        return QStringLiteral("le document n'a pas de nom de client (BR-07).");
    QString pays;
    // CodePays maps an empty country to FR and refuses only a name it does not know.
    if (!CodePays(f.Data.Pays, pays))
        return QStringLiteral("le pays du client « %1 » n'est pas reconnu : écrivez-le en français (Allemagne, Belgique…) "
                              "ou par son code ISO à deux lettres (DE, BE…).")
            .arg(f.Data.Pays.trimmed());
    m.acheteur = {nom, f.Data.Adresse1.trimmed(), f.Data.Adresse2.trimmed(), f.Data.CodePostal.trimmed(), f.Data.Ville.trimmed(), pays, {}};
    // The buyer's e-mail comes from the client record, when the document points to one that can be
    // loaded.
    if (f.Data.REF_Client != 0)
        if (const auto client = RecupererClient(f.Data.REF_Client))
            m.acheteur.email = client->Data.Email.trimmed();
    const QString tva = identifiant(f.Data.NumeroTVA);
    if (!tva.isEmpty()) {
        // The buyer's number only needs a two-letter prefix followed by letters or digits; no key
        // is checked.
        static const QRegularExpression prefixe(QStringLiteral("^[A-Z]{2}[0-9A-Z]+$"));
        if (!prefixe.match(tva).hasMatch())
            return QStringLiteral("le numéro de TVA du client « %1 » doit commencer par le code de son pays (BR-CO-09).").arg(f.Data.NumeroTVA);
        m.tvaAcheteur = tva;
        m.sirenAcheteur = SirenDuNumeroTVAIntra(tva);
    }
    return {};
}

// Groups are matched on category code and rate only, so two rate rows with the same category and
// rate share one group. In that case idsTVA collects both ids, ordre keeps the lower position, and
// horsDetail becomes true if either caller set it. The returned index stays valid because groups
// are only appended.
int Construction::groupePour(const Categorie &c, int ordre, std::optional<qint64> idTVA, bool horsDetail)
{
    // One group per category and rate: the rules sum every line of a category and rate.
    for (int i = 0; i < m.groupes.size(); ++i) {
        Groupe &g = m.groupes[i];
        if (g.categorie.code == c.code && g.categorie.taux == c.taux) {
            if (idTVA && !g.idsTVA.contains(*idTVA))
                g.idsTVA << *idTVA;
            g.ordre = std::min(g.ordre, ordre);
            g.horsDetail = g.horsDetail || horsDetail;
            return i;
        }
    }
    Groupe g;
    g.categorie = c;
    g.ordre = ordre;
    g.horsDetail = horsDetail;
    if (idTVA)
        g.idsTVA << *idTVA;
    m.groupes << g;
    return static_cast<int>(m.groupes.size()) - 1;
}

// The category of an amount at a rate row (`idTVA`) whose line carries `tauxLigne`.
// `sansTauxPermis`: an amount without a rate row is outside the scope of VAT (O).
QString Construction::categorie(qint64 idTVA, double tauxLigne, const QString &quoi, bool sansTauxPermis, int &groupe)
{
    // Decisions in order: a company not liable to VAT puts everything in E. Next, a missing rate
    // row becomes O where permitted. Then the line's rate must match its row's rate. A non-zero
    // rate is S, and a zero rate needs its configured category.
    const int index = IndexTVA(idTVA);
    const TTVA *tva = index >= 0 ? ListeTVA()[static_cast<size_t>(index)].get() : nullptr;
    // A missing row takes the position after every row, so its group is written after all the
    // others.
    const int ordre = index >= 0 ? index : static_cast<int>(ListeTVA().size());
    std::optional<qint64> id;
    if (tva)
        id = tva->Data.Id;
    // Franchise: every amount goes to E with the reason and VATEX code given here, whatever its
    // rate. An amount without a row marks its group as outside the document's breakdown.
    if (!e.AssujettiTVA) {
        const CategorieTVA franchise{QStringLiteral("E"), QStringLiteral("TVA non applicable, art. 293 B du CGI"),
                                     QStringLiteral("VATEX-FR-FRANCHISE")};
        groupe = groupePour({franchise.Categorie, {}, franchise.Motif, franchise.Vatex}, ordre, id, !tva);
        return {};
    }
    // Without a row, only the lines of a deposit document pass, since lignes sets sansTauxPermis
    // for them. They become O, also outside the breakdown.
    if (!tva) {
        if (!sansTauxPermis)
            return QStringLiteral("%1 n'a pas de taux de TVA de la liste des taux.").arg(quoi);
        const CategorieTVA o = CategorieProposee(QStringLiteral("O"));
        groupe = groupePour({o.Categorie, {}, o.Motif, o.Vatex}, ordre, id, true);
        return {};
    }
    // The rates are compared as Currency values, at four decimals, rather than as doubles.
    if (Currency::fromDouble(tauxLigne) != Currency::fromDouble(tva->Data.Taux))
        return QStringLiteral("%1 porte un taux de %2 et son taux de TVA « %3 » est de %4 : corrigez le document.")
            .arg(quoi, TexteTaux(tauxLigne), tva->Data.Code, TexteTaux(tva->Data.Taux));
    if (tva->Data.Taux != 0) {
        groupe = groupePour({QStringLiteral("S"), Currency::fromDouble(tva->Data.Taux), {}, {}}, ordre, id, false);
        return {};
    }
    // A zero rate alone does not choose among the zero-rate categories. The company's choice for
    // this row decides, and without one the document is refused.
    const CategorieTVA c = categories.value(tva->Data.Id);
    if (c.Categorie.isEmpty())
        return QStringLiteral("le taux de TVA « %1 » (%2) n'a pas de catégorie de TVA : choisissez-la (exonération, autoliquidation, "
                              "livraison intracommunautaire, exportation…) dans les taux de TVA de l'entreprise.")
            .arg(tva->Data.Code, TexteTaux(tva->Data.Taux));
    groupe = groupePour({c.Categorie, Currency(), c.Motif, c.Vatex}, ordre, id, false);
    return {};
}

Ligne Construction::ligneDepuis(const TLigneFacture &l, int signe) const
{
    const RDataLigneFacture &d = l.Data;
    // The amount comes from the stored line's net total rounded to cents, not from quantity × net
    // price, so each line keeps the document's exact figure.
    Ligne x;
    x.nom = d.Libelle.trimmed();
    x.code = d.CodeArticle.trimmed();
    x.description = TexteBrutRTF(d.Description).trimmed();
    x.unite = CodeUnite(d.Unite);
    x.quantite = d.Quantite;
    x.montant = centimes(d.PrixHT) * signe;
    // Net unit price is the unit price less the line discount percent, computed in long double and
    // rounded once. 80.00 at 25 % gives 60.00.
    const Currency net = C(X(d.PrixUnitaire) * (100 - static_cast<long double>(d.Remise)) / 100) * signe;
    const Currency brut = d.PrixUnitaire * signe;
    x.prixNet = net;
    // The gross price exists only for a discount above 0 and up to 100 %; with it comes the
    // discount, which the XML writes as gross less net.
    if (d.Remise != 0 && d.Remise > 0 && d.Remise <= 100)
        x.prixBrut = brut;
    x.ecoTaxe = d.EcoTaxe * signe;
    // Prices are never negative: the quantity carries the sign.
    if (net < Currency() || (net.isZero() && brut < Currency())) {
        // Traced on a credit note: unit price 50.00 and quantity 2 give a net of -50.00. This is
        // flipped to price 50.00 and quantity -2, while montant stays -100.00. A zero net with a
        // negative gross price is flipped the same way.
        x.prixNet = -x.prixNet;
        if (x.prixBrut)
            x.prixBrut = -*x.prixBrut;
        x.quantite = -x.quantite;
        x.ecoTaxe = -x.ecoTaxe;
    }
    return x;
}

// Walks the document's lines in order. Comment lines are gathered and become the note of the next
// article line, and other non-article lines are skipped. Each article line is converted, named,
// given its group and added to that group's sums.
QString Construction::lignes()
{
    QStringList commentaires;
    // Counts every line, comments included, so the number in a refusal is the line's position in
    // the document.
    int numero = 0;
    for (const auto &l : f.LignesFacture) {
        ++numero;
        if (l->Data.TypeLigne == LigneCommentaire) {
            // Label and description are each kept only when they contain a non-space character,
            // one per line of the note.
            const QString texte = QStringList{l->Data.Libelle.trimmed(), TexteBrutRTF(l->Data.Description).trimmed()}
                                      .filter(QRegularExpression(QStringLiteral("\\S")))
                                      .join(QLatin1Char('\n'));
            if (!texte.isEmpty())
                commentaires << texte;
            continue;
        }
        if (!l->isLigneArticle())
            continue;
        Ligne x = ligneDepuis(*l, m.signe);
        // Name fallbacks: the first line of the description, then the article code. With none of
        // the three, BR-25 refuses.
        if (x.nom.isEmpty())
            x.nom = !x.description.isEmpty() ? x.description.section(QLatin1Char('\n'), 0, 0).trimmed() : x.code;
        if (x.nom.isEmpty())
            return QStringLiteral("la ligne %1 n'a pas de désignation (BR-25).").arg(numero);
        // Only on a deposit invoice or a deposit credit note may a line lack a rate row; it is
        // then O.
        const bool acompte = f.Data.TypeFacture == TypeFactureAcompte || f.Data.TypeFacture == TypeAvoirAcompte;
        if (const QString r = categorie(l->Data.REF_TVA, l->Data.TauxTVA, QStringLiteral("La ligne « %1 »").arg(x.nom), acompte, x.groupe);
            !r.isEmpty())
            return r;
        x.note = commentaires.join(QLatin1Char('\n'));
        commentaires.clear();
        // Two sums: lignes feeds the base, and lignesArticles is what the document discount is
        // spread on.
        m.groupes[x.groupe].lignes += x.montant;
        m.groupes[x.groupe].lignesArticles += x.montant;
        m.lignes << x;
    }
    // A comment after the last article line has no line to go with: it becomes a note
    // of the invoice.
    m.notes << commentaires;
    if (m.lignes.isEmpty())
        return QStringLiteral("le document n'a aucune ligne d'article (BR-16).");
    return {};
}

// The deposit invoices that carried VAT are deducted line by line, as the document's
// totals deduct them: each of their lines comes back negative, at its rate.
QString Construction::acomptesDeduits()
{
    // Raw pointers to the deposit invoices to deduct. Those loaded here are owned by `lus`, which
    // lives until the function returns, so the pointers stay valid throughout.
    std::vector<TFacture *> acomptes;
    std::vector<std::unique_ptr<TFacture>> lus;
    // On an invoice with deposits, each schedule entry naming a deposit invoice is looked up among
    // those already loaded, or else loaded. It is kept only if that invoice carried VAT.
    if (f.Data.TypeFacture == TypeFactureNormale && f.CalculerAcompte() > Currency()) {
        for (const auto &ech : f.EcheancesAcomptes) {
            if (ech->Data.REF_FactureAcompte == 0)
                continue;
            TFacture *a = nullptr;
            for (const auto &fa : f.FactureAcomptes)
                if (fa->Data.Id == ech->Data.REF_FactureAcompte)
                    a = fa.get();
            if (!a) {
                // A deposit that cannot be loaded leaves a null pointer, which the test below
                // skips.
                lus.push_back(RecupererFacture(ech->Data.REF_FactureAcompte));
                a = lus.back().get();
            }
            if (a && !a->Data.TotalTVA.isZero())
                acomptes.push_back(a);
        }
    } else if (f.Data.TypeFacture == TypeAvoir && !f.CalculerAcompte().isZero()) {
        // On a credit note with a deposit part, the corrected invoice's deposits are used if their
        // VAT sums to non-zero. Each one with VAT is then moved into `lus` and deducted.
        auto origine = RecupererFacture(f.Data.REF_FactureOrigine);
        if (origine) {
            origine->RecupererEcheances();
            Currency tva;
            for (const auto &fa : origine->FactureAcomptes)
                tva += fa->Data.TotalTVA;
            if (!tva.isZero())
                for (auto &fa : origine->FactureAcomptes)
                    if (!fa->Data.TotalTVA.isZero()) {
                        lus.push_back(std::move(fa));
                        acomptes.push_back(lus.back().get());
                    }
        }
    }
    // Each article line with an existing rate row comes back as one line of quantity -1 at its net
    // amount: 1,000.00 gives price 1,000.00 and amount -1,000.00. A negative deposit line comes
    // back positive, with quantity 1.
    for (TFacture *a : acomptes) {
        a->RecupererLignesFacture();
        for (const auto &l : a->LignesFacture) {
            if (!l->isLigneArticle() || !TVAParId(l->Data.REF_TVA))
                continue;
            const QString libelle = QStringLiteral("Acompte facture %1 du %2").arg(a->Data.Numero, DateTexte(a->Data.DateEmission));
            // The line's rate must still equal its row's rate, or the deduction in the totals and
            // in the breakdown would differ.
            if (Currency::fromDouble(TVAParId(l->Data.REF_TVA)->Data.Taux) != Currency::fromDouble(l->Data.TauxTVA))
                return QStringLiteral("l'acompte %1 est déduit du total HT mais pas du détail de la TVA : sa ligne à %2 n'est plus "
                                      "au taux de son taux de TVA « %3 » (%4).")
                    .arg(a->Data.Numero, TexteTaux(l->Data.TauxTVA), TVAParId(l->Data.REF_TVA)->Data.Code,
                         TexteTaux(TVAParId(l->Data.REF_TVA)->Data.Taux));
            Ligne x;
            x.nom = libelle;
            x.unite = QStringLiteral("C62");
            // Deducted on an invoice, given back on a credit note: negative either way.
            x.quantite = -1;
            x.prixNet = absolu(centimes(l->Data.PrixHT));
            x.montant = -x.prixNet;
            if (l->Data.PrixHT < Currency()) {
                x.quantite = 1;
                x.montant = x.prixNet;
            }
            if (const QString r = categorie(l->Data.REF_TVA, l->Data.TauxTVA, QStringLiteral("La ligne « %1 »").arg(libelle), false, x.groupe);
                !r.isEmpty())
                return r;
            // Added to lignes only, not lignesArticles, so a deducted deposit takes no share of
            // the document discount.
            m.groupes[x.groupe].lignes += x.montant;
            m.lignes << x;
        }
    }
    return {};
}

QString Construction::frais()
{
    // No charge: groupeFrais stays -1, and nothing about a charge is written.
    if (f.Data.FraisPort.isZero())
        return {};
    m.libelleFrais = e.FraisAnnexeType == 1 ? QStringLiteral("Frais débours") : QStringLiteral("Frais de port");
    qint64 id = 0;
    // The stored row id is used when that row still exists. Otherwise the first row whose rate
    // equals the stored rate exactly is taken.
    if (f.Data.REF_TVA_FraisPortTVA != 0) {
        if (TVAParId(f.Data.REF_TVA_FraisPortTVA))
            id = f.Data.REF_TVA_FraisPortTVA;
    } else {
        for (const auto &t : ListeTVA())
            if (t->Data.Taux == f.Data.FraisPortTVA) {
                id = t->Data.Id;
                break;
            }
    }
    // A liable company needs a row. A non-liable one goes on, since categorie puts everything in
    // E.
    if (id == 0 && e.AssujettiTVA)
        return QStringLiteral("les %1 (%2) n'ont pas de taux de TVA de la liste des taux (%3) : ils n'entrent dans aucune base de TVA.")
            .arg(m.libelleFrais.toLower(), euros(f.Data.FraisPort), TexteTaux(f.Data.FraisPortTVA));
    // The row's rate when a row was found, else the stored rate, so categorie's rate comparison
    // passes.
    const double taux = id != 0 ? TVAParId(id)->Data.Taux : f.Data.FraisPortTVA;
    if (const QString r = categorie(id, taux, QStringLiteral("Les %1").arg(m.libelleFrais.toLower()), false, m.groupeFrais); !r.isEmpty())
        return r;
    // Rounded to cents and signed, then added to the group's frais, which enters its base.
    m.totalFrais = centimes(f.Data.FraisPort) * m.signe;
    m.groupes[m.groupeFrais].frais += m.totalFrais;
    return {};
}

// Derives the document allowance from the totals and spreads it over the groups in proportion to
// their article lines.
QString Construction::remise()
{
    m.totalLignes = {};
    for (const Ligne &l : m.lignes)
        m.totalLignes += l.montant;
    m.totalHT = f.Data.TotalHT * m.signe;
    // What the lines and the charge leave above the total is the document allowance.
    m.totalRemise = m.totalLignes + m.totalFrais - m.totalHT;
    const Currency remise = f.Data.RemiseMontant * m.signe;
    // Traced: lines of 1,000.00, a charge of 20.00 and a total HT of 920.00 give an allowance of
    // 100.00. It must agree with RemiseMontant within one cent (raw 100), or the document is
    // refused.
    if (absolu(m.totalRemise - remise) > Currency::fromRaw(100))
        return QStringLiteral("les lignes écrites (%1) et les frais (%2) ne rejoignent pas le total HT (%3) avec la remise du document "
                              "(%4) : il manque %5 (BR-CO-13).")
            .arg(euros(m.totalLignes), euros(m.totalFrais), euros(m.totalHT), euros(remise), euros(m.totalRemise - remise));
    if (m.totalRemise.isZero())
        return {};
    // The shares are divided by the document's TotalBrut, not by the sum of the groups' article
    // lines.
    const Currency brut = f.Data.TotalBrut * m.signe;
    if (brut.isZero())
        return QStringLiteral("la remise de %1 porte sur des lignes qui totalisent 0 : elle ne se répartit sur aucun taux de TVA.")
            .arg(euros(m.totalRemise));
    // Each rate takes its share of the lines; the rate with the most lines takes the rest,
    // so that the parts add up to the discount.
    int plusGrand = -1;
    Currency reparti;
    for (int i = 0; i < m.groupes.size(); ++i) {
        Groupe &g = m.groupes[i];
        if (g.lignesArticles.isZero())
            continue;
        // A group's share is allowance × its article lines / gross total, rounded to cents. An
        // allowance of 100.00 over groups of 600.00 and 400.00 in 1,000.00 gives 60.00 and 40.00.
        g.remise = centimes(C(X(m.totalRemise) * X(g.lignesArticles) / X(brut)));
        reparti += g.remise;
        // The group with the most article lines keeps the rounding rest; ties go to the lower
        // ordre.
        if (plusGrand < 0 || g.lignesArticles > m.groupes[plusGrand].lignesArticles
            || (g.lignesArticles == m.groupes[plusGrand].lignesArticles && g.ordre < m.groupes[plusGrand].ordre))
            plusGrand = i;
    }
    if (plusGrand < 0)
        return QStringLiteral("la remise de %1 porte sur des lignes qui totalisent 0 : elle ne se répartit sur aucun taux de TVA.")
            .arg(euros(m.totalRemise));
    // Traced: groups of 333.33, 333.33 and 333.34 in 1,000.00 each get a share of 33.33, 99.99 in
    // all. The last cent goes to the 333.34 group, so the shares add up to the allowance exactly.
    m.groupes[plusGrand].remise += m.totalRemise - reparti;
    return {};
}

// Checks each group against the document's breakdown and the EN 16931 rules, in this order. First
// it sets the bases from the model and the VAT from the breakdown. Then it refuses unexplained
// breakdown rates and bases off by more than five cents. Next it spreads the total VAT and checks
// VAT against base × rate. Last come the categories and the VAT numbers they require.
QString Construction::controlerGroupes()
{
    // The document's breakdown, rate by rate, with the invoice's sign.
    for (Groupe &g : m.groupes) {
        // Base = lines - allowance share + charge.
        g.base = g.lignes - g.remise + g.frais;
        Currency tva;
        // The VAT is not recomputed: it is the sum of the breakdown amounts of the rates the group
        // stands for.
        for (const RDataTVA &t : detail)
            if (g.idsTVA.contains(t.Id)) {
                g.baseDetail += centimes(t.Base) * m.signe;
                tva += t.Montant * m.signe;
            }
        g.tva = tva;
    }
    // A rate of the breakdown that no line, allowance or charge of the invoice explains.
    for (const RDataTVA &t : detail) {
        // A rate with a zero base and zero VAT needs no line to explain it.
        if (t.Base.isZero() && t.Montant.isZero())
            continue;
        bool vu = false;
        for (const Groupe &g : m.groupes)
            vu = vu || g.idsTVA.contains(t.Id);
        if (!vu)
            return QStringLiteral("le détail de la TVA porte au taux « %1 » (%2) une base de %3 et une TVA de %4 qu'aucune ligne du document "
                                  "n'explique (acomptes déduits de la TVA mais pas du total HT ?).")
                .arg(t.Code, TexteTaux(t.Taux), euros(t.Base), euros(t.Montant));
    }
    // Bases as the invoice writes them, against the breakdown: cents of rounding, never more.
    for (const Groupe &g : m.groupes) {
        // Groups of amounts without a rate row are absent from the breakdown, so there is nothing
        // to compare them with.
        if (g.horsDetail)
            continue;
        // The tolerance is 0.05 (raw 500).
        if (absolu(g.base - g.baseDetail) > Currency::fromRaw(500))
            return QStringLiteral("la base %1 est de %2 d'après les lignes, la remise et les frais, et de %3 dans le détail de la TVA du "
                                  "document (%4).")
                .arg(nomGroupe(g), euros(g.base), euros(g.baseDetail), QLatin1String(regle(g.categorie.code, 8)));
    }
    // The total VAT may carry the cent a forced total put on it: it goes to the largest base.
    m.totalTVA = f.Data.TotalTVA * m.signe;
    Currency somme;
    int plusGrande = -1;
    for (int i = 0; i < m.groupes.size(); ++i) {
        somme += m.groupes[i].tva;
        if (plusGrande < 0 || absolu(m.groupes[i].base) > absolu(m.groupes[plusGrande].base)
            || (absolu(m.groupes[i].base) == absolu(m.groupes[plusGrande].base) && m.groupes[i].ordre < m.groupes[plusGrande].ordre))
            plusGrande = i;
    }
    // Traced: groups with VAT of 20.00 and 5.50 sum to 25.50. A total of 25.51 puts the cent on
    // the group with the larger absolute base, with ties going to the lower ordre.
    if (somme != m.totalTVA && plusGrande >= 0)
        m.groupes[plusGrande].tva += m.totalTVA - somme;
    for (const Groupe &g : m.groupes) {
        if (g.categorie.code == QLatin1String("S")) {
            // Both values are in whole cents, and the written VAT must lie strictly within 1.00 of
            // base × rate. Base 100.00 at 20 % gives 2000, so 20.99 (2099) passes and 21.00 (2100)
            // is refused.
            const qint64 theorique = tvaTheoriqueCentimes(g.base, g.categorie.taux);
            const qint64 ecrit = absolu(g.tva).raw() / 100;
            if (!(ecrit - 100 < theorique && ecrit + 100 > theorique))
                return QStringLiteral("la TVA %1 (%2) s'écarte d'au moins 1,00 € de sa base × son taux (%3 × %4 = %5) (BR-S-09). "
                                      "Les totaux du document ne changent pas : le PDF ordinaire reste possible.")
                    .arg(nomGroupe(g), euros(g.tva), euros(g.base), TexteTaux(g.categorie.taux.toDouble()),
                         euros(Currency::fromRaw(theorique * 100)));
        } else if (!g.tva.isZero()) {
            // Every category other than S must carry no VAT at all.
            return QStringLiteral("la catégorie %1 (%2) ne porte pas de TVA, et le document en compte %3 (%4).")
                .arg(g.categorie.code, LibelleCategorie(g.categorie.code), euros(g.tva), QLatin1String(regle(g.categorie.code, 9)));
        }
    }
    // Categories and the parties they need.
    bool horsChamp = false;
    bool autres = false;
    // horsChamp records whether any group is O, and autres whether any group is not.
    for (const Groupe &g : m.groupes)
        (g.categorie.code == QLatin1String("O") ? horsChamp : autres) = true;
    if (horsChamp && autres)
        return QStringLiteral("une facture hors du champ de la TVA (O) ne porte aucun autre taux (BR-O-11).");
    // An invoice out of scope of VAT carries no VAT number for either party.
    if (horsChamp) {
        m.tvaVendeur.clear();
        m.tvaAcheteur.clear();
    } else if (e.AssujettiTVA && m.tvaVendeur.isEmpty()) {
        return QStringLiteral("le numéro de TVA intracommunautaire de l'entreprise (« %1 ») est incomplet ou sa clé est fausse ; "
                              "il est obligatoire pour une entreprise assujettie à la TVA (BR-S-02).")
            .arg(e.NumTVAIntra);
    }
    // Party checks by category. K also makes the writer add a delivery country and date.
    for (const Groupe &g : m.groupes) {
        const QString &c = g.categorie.code;
        // Reverse charge accepts the buyer's SIREN when there is no VAT number.
        if (c == QLatin1String("AE") && m.tvaAcheteur.isEmpty() && m.sirenAcheteur.isEmpty())
            return QStringLiteral("l'autoliquidation demande le numéro de TVA du client (BR-AE-02).");
        if (c == QLatin1String("K") && m.tvaAcheteur.isEmpty())
            return QStringLiteral("une livraison intracommunautaire demande le numéro de TVA du client (BR-IC-02).");
        if (c == QLatin1String("K"))
            m.livraison = true;
        if ((c == QLatin1String("K") || c == QLatin1String("G")) && m.tvaVendeur.isEmpty())
            return QStringLiteral("la catégorie %1 demande le numéro de TVA de l'entreprise (%2).")
                .arg(c, c == QLatin1String("K") ? QStringLiteral("BR-IC-02") : QStringLiteral("BR-G-02"));
    }
    return {};
}

// Reads the document's payment mode, then chooses the payment means code, the terms text and the
// accounts that each means needs. Its last check reads netAPayer, which construire sets just
// before the call.
QString Construction::paiement()
{
    // The due date is DateValidite; a zero date means none.
    m.echeance = f.Data.DateValidite;
    const int index = IndexModeReglement(f.Data.REF_ModeReglement);
    const TModeReglement *mode = index >= 0 ? ListeModeReglement()[static_cast<size_t>(index)].get() : nullptr;
    if (mode) {
        const RDataModeReglement &d = mode->Data;
        // Terms traced: label "Virement", delay 30 and end of month give "Virement à 30 jours fin
        // de mois". A delay of 0 gives "à réception" or "à fin de mois", with no suffix.
        const QString delai = d.Delai == 0 ? (d.APartirDeFinDeMois ? QStringLiteral("fin de mois") : QStringLiteral("réception"))
                                           : QStringLiteral("%1 jour%2").arg(d.Delai).arg(std::abs(d.Delai) > 1 ? QStringLiteral("s") : QString());
        m.conditions = QStringLiteral("%1 à %2%3").arg(d.Libelle.trimmed(), delai,
                                                        d.Delai != 0 && d.APartirDeFinDeMois ? QStringLiteral(" fin de mois") : QString());
        m.libelleMoyen = d.Libelle.trimmed();
        const QString code = d.Code.trimmed().toUpper();
        // The company's default bank, if any, supplies the creditor identifier for a direct debit,
        // and the account for a transfer when it has an IBAN.
        const int iBanque = IndexBanqueDefaut(false);
        const RDataBanque *banque = iBanque >= 0 ? &ListeBanque()[static_cast<size_t>(iBanque)]->Data : nullptr;
        // Payment means codes: 59 direct debit, 20 cheque, 58 transfer, 10 cash, and 1 otherwise.
        // The two flags are tested before the code and the label, in this order.
        if (d.TypePrelevement) {
            m.codeMoyen = QStringLiteral("59");
            const auto client = f.Data.REF_Client != 0 ? RecupererClient(f.Data.REF_Client) : nullptr;
            m.mandat = client ? client->Data.SepaIdentifiant.trimmed() : QString();
            m.ibanPayeur = client ? identifiant(client->Data.IBAN) : QString();
            m.creancier = banque ? banque->NumAgreement.trimmed() : QString();
            // A direct debit needs all three: the mandate reference, the payer's IBAN and the
            // creditor identifier.
            if (m.mandat.isEmpty())
                return QStringLiteral("un prélèvement demande la référence du mandat (RUM) du client.");
            if (m.ibanPayeur.isEmpty())
                return QStringLiteral("un prélèvement demande l'IBAN du client.");
            if (m.creancier.isEmpty())
                return QStringLiteral("un prélèvement demande l'identifiant créancier SEPA (ICS) de la banque par défaut de l'entreprise.");
        } else if (d.TypeCheque) {
            m.codeMoyen = QStringLiteral("20");
        } else if (code.startsWith(QLatin1String("VIR")) || d.Libelle.trimmed().startsWith(QLatin1String("Virement"), Qt::CaseInsensitive)) {
            m.codeMoyen = QStringLiteral("58");
            // IBAN and BIC come from one source: the default bank when it has an IBAN, else the
            // company's own fields.
            if (banque && !identifiant(banque->IBAN).isEmpty()) {
                m.ibanBeneficiaire = identifiant(banque->IBAN);
                m.bicBeneficiaire = identifiant(banque->BIC);
            } else {
                m.ibanBeneficiaire = identifiant(e.IBAN);
                m.bicBeneficiaire = identifiant(e.BIC);
            }
            if (m.ibanBeneficiaire.isEmpty())
                return QStringLiteral("un virement demande l'IBAN de l'entreprise (sa banque par défaut, ou l'IBAN de ses informations) (BR-61).");
        } else if (code == QLatin1String("ESP")) {
            m.codeMoyen = QStringLiteral("10");
        } else {
            m.codeMoyen = QStringLiteral("1");
        }
    }
    // A document with something to pay needs either terms from a payment mode or a due date; with
    // nothing to pay, neither is needed.
    if (m.netAPayer > Currency() && m.conditions.isEmpty() && m.echeance.isZero())
        return QStringLiteral("le document n'a ni mode de règlement ni date d'échéance (BR-CO-25).");
    return {};
}

// The three coded notes are always written, matching the subject codes AAB, PMD and PMT. The
// document's reference, when set, is put before the comments left after the last article line.
void Construction::notes()
{
    m.notesCodees[0] << (e.TauxEscompte == 0 ? QStringLiteral("Pas d'escompte pour règlement anticipé.")
                                             : QStringLiteral("Escompte de %1 pour règlement anticipé.").arg(TexteTaux(e.TauxEscompte)));
    const QString article = QStringLiteral(" (article L. 441-10 du Code de commerce).");
    // With no penalty rate set, the note states 3 times the legal interest rate. Otherwise,
    // ModePenalite 0 reads TauxPenalite as a multiple of that rate, and any other value as an
    // annual rate.
    if (e.TauxPenalite == 0)
        m.notesCodees[1] << QStringLiteral("En cas de retard de paiement, pénalités de 3 fois le taux d'intérêt légal") + article;
    else if (e.ModePenalite == 0)
        m.notesCodees[1] << QStringLiteral("En cas de retard de paiement, pénalités de %1 fois le taux d'intérêt légal").arg(NombreTexte(e.TauxPenalite))
                + article;
    else
        m.notesCodees[1] << QStringLiteral("En cas de retard de paiement, pénalités au taux annuel de %1").arg(TexteTaux(e.TauxPenalite)) + article;
    m.notesCodees[2] << QStringLiteral("Indemnité forfaitaire pour frais de recouvrement en cas de retard de paiement : 40 € "
                                       "(article D. 441-5 du Code de commerce).");
    if (!f.Data.Reference.trimmed().isEmpty())
        m.notes.prepend(f.Data.Reference.trimmed());
}

// The order is set: document check, reload and recompute, breakdown snapshot, then the steps.
// remise needs totalFrais from frais and every line from lignes and acomptesDeduits.
// controlerGroupes needs the allowance shares, and paiement needs netAPayer, set just before it.
QString Construction::construire()
{
    if (QString r = verifierDocument(); !r.isEmpty())
        return r;
    // Reloaded and recomputed here, so the totals and the breakdown the checks read are current.
    f.RecupererLignesFacture();
    f.RecupererEcheances();
    f.CalculerTotal(false);
    // The breakdown as this computation left it (a deposit invoice's forced total changes
    // its last line afterwards, not its breakdown).
    for (const auto &t : ListeTVA())
        detail.push_back(t->Data);
    categories = CategoriesTVA();
    m.tvaSurDebits = e.CalculTVA == 1;
    // Each step returns empty or a reason; the first reason ends construction, with the model only
    // partly filled.
    for (const auto &etape : {&Construction::vendeur, &Construction::acheteur, &Construction::lignes, &Construction::acomptesDeduits,
                              &Construction::frais, &Construction::remise, &Construction::controlerGroupes})
        if (QString r = (this->*etape)(); !r.isEmpty())
            return r;
    m.totalTTC = f.Data.TotalTTC * m.signe;
    // Traced: a deposit invoice of 1,200.00 TTC writes TotalPrepaidAmount 1,200.00 and
    // DuePayableAmount 0.00. An invoice of 1,200.00 with 900.00 left to pay writes a prepaid
    // amount of 300.00.
    if (f.Data.TypeFacture == TypeFactureAcompte) {
        // Issued once the deposit is received: nothing is left to pay.
        m.acompteVerse = m.totalTTC;
        m.netAPayer = {};
    } else {
        m.netAPayer = f.Data.NetAPayer * m.signe;
        m.acompteVerse = m.totalTTC - m.netAPayer;
    }
    if (QString r = paiement(); !r.isEmpty())
        return r;
    notes();
    return {};
}

// --- XML ----------------------------------------------------------------------------

const QString RSM = QStringLiteral("urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:100");
// ecrireXml declares these namespaces on the root element with the prefixes rsm, qdt, ram and udt.
const QString RAM = QStringLiteral("urn:un:unece:uncefact:data:standard:ReusableAggregateBusinessInformationEntity:100");
const QString UDT = QStringLiteral("urn:un:unece:uncefact:data:standard:UnqualifiedDataType:100");
const QString QDT = QStringLiteral("urn:un:unece:uncefact:data:standard:QualifiedDataType:100");

// Thin wrapper over QXmlStreamWriter. Elements default to the ram namespace, texte always writes
// its element even when empty, and siNonVide leaves out an empty one. Each debut must be closed by
// a fin.
class Xml
{
public:
    explicit Xml(QByteArray &sortie) : w(&sortie) { w.setAutoFormatting(true); }

    void debut(const QString &nom, const QString &ns = RAM) { w.writeStartElement(ns, nom); }
    void fin() { w.writeEndElement(); }
    void texte(const QString &nom, const QString &valeur, const QString &ns = RAM) { w.writeTextElement(ns, nom, valeur); }
    void siNonVide(const QString &nom, const QString &valeur)
    {
        if (!valeur.isEmpty())
            texte(nom, valeur);
    }
    void avecAttribut(const QString &nom, const QString &attribut, const QString &valeurAttribut, const QString &valeur)
    {
        debut(nom);
        w.writeAttribute(attribut, valeurAttribut);
        w.writeCharacters(valeur);
        fin();
    }
    // Two levels: the outer element in ram, then DateTimeString in `ns` with format 102.
    // FormattedIssueDateTime passes QDT.
    void date(const QString &nom, TDateTime d, const QString &ns = UDT)
    {
        debut(nom);
        w.writeStartElement(ns, QStringLiteral("DateTimeString"));
        w.writeAttribute(QStringLiteral("format"), QStringLiteral("102"));
        w.writeCharacters(date102(d));
        w.writeEndElement();
        fin();
    }
    // Writes the literal text true or false inside a udt:Indicator element.
    void indicateur(const QString &nom, bool valeur)
    {
        debut(nom);
        texte(QStringLiteral("Indicator"), valeur ? QStringLiteral("true") : QStringLiteral("false"), UDT);
        fin();
    }

    QXmlStreamWriter w;
};

// Address elements follow schema order, and each is optional except CountryID. The e-mail follows
// the address as a URI with scheme EM, only when set.
void ecrireAdresse(Xml &x, const Partie &p)
{
    x.debut(QStringLiteral("PostalTradeAddress"));
    x.siNonVide(QStringLiteral("PostcodeCode"), p.codePostal);
    x.siNonVide(QStringLiteral("LineOne"), p.adresse1);
    x.siNonVide(QStringLiteral("LineTwo"), p.adresse2);
    x.siNonVide(QStringLiteral("CityName"), p.ville);
    x.texte(QStringLiteral("CountryID"), p.pays);
    x.fin();
    if (!p.email.isEmpty()) {
        x.debut(QStringLiteral("URIUniversalCommunication"));
        x.avecAttribut(QStringLiteral("URIID"), QStringLiteral("schemeID"), QStringLiteral("EM"), p.email);
        x.fin();
    }
}

// Category O carries no rate; every other category writes one, which is zero for the zero-rate
// categories.
void ecrireCategorie(Xml &x, const Categorie &c)
{
    x.texte(QStringLiteral("TypeCode"), QStringLiteral("VAT"));
    x.texte(QStringLiteral("CategoryCode"), c.code);
    if (c.code != QLatin1String("O"))
        x.texte(QStringLiteral("RateApplicablePercent"), decimal(c.taux));
}

// Writes one line in CII order: document line (number, note), product, agreement (prices),
// delivery (quantity), then settlement (category, total). Lines are numbered from 1 in model
// order, so deducted deposits come after the document's own lines.
void ecrireLigne(Xml &x, const Modele &m, const Ligne &l, int numero)
{
    x.debut(QStringLiteral("IncludedSupplyChainTradeLineItem"));
    x.debut(QStringLiteral("AssociatedDocumentLineDocument"));
    x.texte(QStringLiteral("LineID"), QString::number(numero));
    if (!l.note.isEmpty()) {
        x.debut(QStringLiteral("IncludedNote"));
        x.texte(QStringLiteral("Content"), l.note);
        x.fin();
    }
    x.fin();
    x.debut(QStringLiteral("SpecifiedTradeProduct"));
    x.siNonVide(QStringLiteral("SellerAssignedID"), l.code);
    x.texte(QStringLiteral("Name"), l.nom);
    // The description is left out when it equals the name.
    if (!l.description.isEmpty() && l.description != l.nom)
        x.texte(QStringLiteral("Description"), l.description);
    if (!l.ecoTaxe.isZero()) {
        x.debut(QStringLiteral("ApplicableProductCharacteristic"));
        x.texte(QStringLiteral("Description"), QStringLiteral("Eco-participation"));
        x.texte(QStringLiteral("Value"), QStringLiteral("%1 EUR par unité").arg(decimal(l.ecoTaxe)));
        x.fin();
    }
    x.fin();
    x.debut(QStringLiteral("SpecifiedLineTradeAgreement"));
    // Gross price and discount are both positive after ligneDepuis: a gross of 80.00 with a net of
    // 60.00 writes a discount of 20.00.
    if (l.prixBrut) {
        x.debut(QStringLiteral("GrossPriceProductTradePrice"));
        x.texte(QStringLiteral("ChargeAmount"), decimal(*l.prixBrut));
        x.debut(QStringLiteral("AppliedTradeAllowanceCharge"));
        x.indicateur(QStringLiteral("ChargeIndicator"), false);
        x.texte(QStringLiteral("ActualAmount"), decimal(*l.prixBrut - l.prixNet));
        x.fin();
        x.fin();
    }
    x.debut(QStringLiteral("NetPriceProductTradePrice"));
    x.texte(QStringLiteral("ChargeAmount"), decimal(l.prixNet));
    x.fin();
    x.fin();
    x.debut(QStringLiteral("SpecifiedLineTradeDelivery"));
    x.avecAttribut(QStringLiteral("BilledQuantity"), QStringLiteral("unitCode"), l.unite, decimal(l.quantite));
    x.fin();
    x.debut(QStringLiteral("SpecifiedLineTradeSettlement"));
    x.debut(QStringLiteral("ApplicableTradeTax"));
    // The line takes its group's category, so line and breakdown always agree.
    ecrireCategorie(x, m.groupes[l.groupe].categorie);
    x.fin();
    x.debut(QStringLiteral("SpecifiedTradeSettlementLineMonetarySummation"));
    x.texte(QStringLiteral("LineTotalAmount"), montant(l.montant));
    x.fin();
    x.fin();
    x.fin();
}

// A document-level allowance (frais false) or charge (frais true), with its reason code, its
// reason text and the category it is taxed in.
void ecrireAjustement(Xml &x, bool frais, Currency montantAjustement, const QString &code, const QString &motif, const Categorie &c)
{
    x.debut(QStringLiteral("SpecifiedTradeAllowanceCharge"));
    x.indicateur(QStringLiteral("ChargeIndicator"), frais);
    x.texte(QStringLiteral("ActualAmount"), montant(montantAjustement));
    x.texte(QStringLiteral("ReasonCode"), code);
    x.texte(QStringLiteral("Reason"), motif);
    x.debut(QStringLiteral("CategoryTradeTax"));
    ecrireCategorie(x, c);
    x.fin();
    x.fin();
}

// Writes the model in schema order: the context with the profile, the document with its notes,
// then the transaction with its lines, agreement, delivery and settlement. It only reads the
// model; every check has already passed in construire.
QByteArray ecrireXml(const TFacture &f, const Modele &m)
{
    QByteArray sortie;
    Xml x(sortie);
    x.w.writeStartDocument();
    x.w.writeNamespace(RSM, QStringLiteral("rsm"));
    x.w.writeNamespace(QDT, QStringLiteral("qdt"));
    x.w.writeNamespace(RAM, QStringLiteral("ram"));
    x.w.writeNamespace(UDT, QStringLiteral("udt"));
    x.debut(QStringLiteral("CrossIndustryInvoice"), RSM);

    x.debut(QStringLiteral("ExchangedDocumentContext"), RSM);
    x.debut(QStringLiteral("GuidelineSpecifiedDocumentContextParameter"));
    x.texte(QStringLiteral("ID"), QLatin1String(EcrivainFactureCII::Profil));
    x.fin();
    x.fin();

    x.debut(QStringLiteral("ExchangedDocument"), RSM);
    x.texte(QStringLiteral("ID"), f.Data.Numero.trimmed());
    x.texte(QStringLiteral("TypeCode"), m.typeCode);
    x.date(QStringLiteral("IssueDateTime"), f.Data.DateEmission);
    static const char *const Sujets[] = {"AAB", "PMD", "PMT"};
    for (const QString &n : m.notes) {
        x.debut(QStringLiteral("IncludedNote"));
        x.texte(QStringLiteral("Content"), n);
        x.fin();
    }
    // Uncoded notes come first, then the coded ones, each tagged with the subject code of its
    // list.
    for (int i = 0; i < 3; ++i)
        for (const QString &n : m.notesCodees[i]) {
            x.debut(QStringLiteral("IncludedNote"));
            x.texte(QStringLiteral("Content"), n);
            x.texte(QStringLiteral("SubjectCode"), QLatin1String(Sujets[i]));
            x.fin();
        }
    x.fin();

    x.debut(QStringLiteral("SupplyChainTradeTransaction"), RSM);
    for (int i = 0; i < m.lignes.size(); ++i)
        ecrireLigne(x, m, m.lignes[i], i + 1);

    x.debut(QStringLiteral("ApplicableHeaderTradeAgreement"));
    x.debut(QStringLiteral("SellerTradeParty"));
    // SIRET under scheme 0009 and SIREN under 0002; below, the VAT number goes under VA and the
    // SIREN as fiscal registration under FC.
    if (!m.siret.isEmpty())
        x.avecAttribut(QStringLiteral("GlobalID"), QStringLiteral("schemeID"), QStringLiteral("0009"), m.siret);
    x.texte(QStringLiteral("Name"), m.vendeur.nom);
    x.siNonVide(QStringLiteral("Description"), m.mentionsLegales);
    x.debut(QStringLiteral("SpecifiedLegalOrganization"));
    x.avecAttribut(QStringLiteral("ID"), QStringLiteral("schemeID"), QStringLiteral("0002"), m.siren);
    x.siNonVide(QStringLiteral("TradingBusinessName"), m.nomCommercial);
    x.fin();
    ecrireAdresse(x, m.vendeur);
    if (!m.tvaVendeur.isEmpty()) {
        x.debut(QStringLiteral("SpecifiedTaxRegistration"));
        x.avecAttribut(QStringLiteral("ID"), QStringLiteral("schemeID"), QStringLiteral("VA"), m.tvaVendeur);
        x.fin();
    }
    if (!m.sirenFiscal.isEmpty()) {
        x.debut(QStringLiteral("SpecifiedTaxRegistration"));
        x.avecAttribut(QStringLiteral("ID"), QStringLiteral("schemeID"), QStringLiteral("FC"), m.sirenFiscal);
        x.fin();
    }
    x.fin();
    x.debut(QStringLiteral("BuyerTradeParty"));
    x.texte(QStringLiteral("Name"), m.acheteur.nom);
    if (!m.sirenAcheteur.isEmpty()) {
        x.debut(QStringLiteral("SpecifiedLegalOrganization"));
        x.avecAttribut(QStringLiteral("ID"), QStringLiteral("schemeID"), QStringLiteral("0002"), m.sirenAcheteur);
        x.fin();
    }
    ecrireAdresse(x, m.acheteur);
    if (!m.tvaAcheteur.isEmpty()) {
        x.debut(QStringLiteral("SpecifiedTaxRegistration"));
        x.avecAttribut(QStringLiteral("ID"), QStringLiteral("schemeID"), QStringLiteral("VA"), m.tvaAcheteur);
        x.fin();
    }
    x.fin();
    x.fin();

    x.debut(QStringLiteral("ApplicableHeaderTradeDelivery"));
    // Only when a group is K: the buyer's country as the delivery country, and the issue date as
    // the delivery date.
    if (m.livraison) {
        // Intra-community supplies name where the goods went and when.
        x.debut(QStringLiteral("ShipToTradeParty"));
        x.debut(QStringLiteral("PostalTradeAddress"));
        x.texte(QStringLiteral("CountryID"), m.acheteur.pays);
        x.fin();
        x.fin();
        x.debut(QStringLiteral("ActualDeliverySupplyChainEvent"));
        x.date(QStringLiteral("OccurrenceDateTime"), f.Data.DateEmission);
        x.fin();
    }
    x.fin();

    x.debut(QStringLiteral("ApplicableHeaderTradeSettlement"));
    x.siNonVide(QStringLiteral("CreditorReferenceID"), m.creancier);
    x.texte(QStringLiteral("InvoiceCurrencyCode"), QStringLiteral("EUR"));
    if (!m.codeMoyen.isEmpty()) {
        x.debut(QStringLiteral("SpecifiedTradeSettlementPaymentMeans"));
        x.texte(QStringLiteral("TypeCode"), m.codeMoyen);
        x.siNonVide(QStringLiteral("Information"), m.libelleMoyen);
        if (!m.ibanPayeur.isEmpty()) {
            x.debut(QStringLiteral("PayerPartyDebtorFinancialAccount"));
            x.texte(QStringLiteral("IBANID"), m.ibanPayeur);
            x.fin();
        }
        if (!m.ibanBeneficiaire.isEmpty()) {
            x.debut(QStringLiteral("PayeePartyCreditorFinancialAccount"));
            x.texte(QStringLiteral("IBANID"), m.ibanBeneficiaire);
            x.fin();
            if (!m.bicBeneficiaire.isEmpty()) {
                x.debut(QStringLiteral("PayeeSpecifiedCreditorFinancialInstitution"));
                x.texte(QStringLiteral("BICID"), m.bicBeneficiaire);
                x.fin();
            }
        }
        x.fin();
    }
    // Groups are written by ordre, their first rate's position in ListeTVA, through a separate
    // index list. Sorting m.groupes itself would break the indexes that lines and the charge keep.
    // stable_sort leaves groups of equal ordre in creation order.
    QList<int> ordre;
    for (int i = 0; i < m.groupes.size(); ++i)
        ordre << i;
    std::stable_sort(ordre.begin(), ordre.end(), [&](int a, int b) { return m.groupes[a].ordre < m.groupes[b].ordre; });
    for (const int i : ordre) {
        const Groupe &g = m.groupes[i];
        x.debut(QStringLiteral("ApplicableTradeTax"));
        x.texte(QStringLiteral("CalculatedAmount"), montant(g.tva));
        x.texte(QStringLiteral("TypeCode"), QStringLiteral("VAT"));
        x.siNonVide(QStringLiteral("ExemptionReason"), g.categorie.motif);
        x.texte(QStringLiteral("BasisAmount"), montant(g.base));
        x.texte(QStringLiteral("CategoryCode"), g.categorie.code);
        x.siNonVide(QStringLiteral("ExemptionReasonCode"), g.categorie.vatex);
        if (m.tvaSurDebits)
            x.texte(QStringLiteral("DueDateTypeCode"), QStringLiteral("5"));
        if (g.categorie.code != QLatin1String("O"))
            x.texte(QStringLiteral("RateApplicablePercent"), decimal(g.categorie.taux));
        x.fin();
    }
    // Allowances follow in the breakdown's order, one per group with a non-zero share; the charge
    // comes last.
    for (const int i : ordre)
        if (!m.groupes[i].remise.isZero())
            ecrireAjustement(x, false, m.groupes[i].remise, QStringLiteral("95"), QStringLiteral("Remise"), m.groupes[i].categorie);
    if (m.groupeFrais >= 0)
        ecrireAjustement(x, true, m.totalFrais, QStringLiteral("FC"), m.libelleFrais, m.groupes[m.groupeFrais].categorie);
    // Payment terms are written when there is a terms text, a due date or a mandate.
    if (!m.conditions.isEmpty() || !m.echeance.isZero() || !m.mandat.isEmpty()) {
        x.debut(QStringLiteral("SpecifiedTradePaymentTerms"));
        x.siNonVide(QStringLiteral("Description"), m.conditions);
        if (!m.echeance.isZero())
            x.date(QStringLiteral("DueDateDateTime"), m.echeance);
        x.siNonVide(QStringLiteral("DirectDebitMandateID"), m.mandat);
        x.fin();
    }
    // Only TaxTotalAmount carries currencyID. The charge, allowance and prepaid totals are left
    // out when zero or absent.
    x.debut(QStringLiteral("SpecifiedTradeSettlementHeaderMonetarySummation"));
    x.texte(QStringLiteral("LineTotalAmount"), montant(m.totalLignes));
    if (m.groupeFrais >= 0)
        x.texte(QStringLiteral("ChargeTotalAmount"), montant(m.totalFrais));
    if (!m.totalRemise.isZero())
        x.texte(QStringLiteral("AllowanceTotalAmount"), montant(m.totalRemise));
    x.texte(QStringLiteral("TaxBasisTotalAmount"), montant(m.totalHT));
    x.avecAttribut(QStringLiteral("TaxTotalAmount"), QStringLiteral("currencyID"), QStringLiteral("EUR"), montant(m.totalTVA));
    x.texte(QStringLiteral("GrandTotalAmount"), montant(m.totalTTC));
    if (!m.acompteVerse.isZero())
        x.texte(QStringLiteral("TotalPrepaidAmount"), montant(m.acompteVerse));
    x.texte(QStringLiteral("DuePayableAmount"), montant(m.netAPayer));
    x.fin();
    // Only credit notes have an origin number.
    if (!m.numeroOrigine.isEmpty()) {
        x.debut(QStringLiteral("InvoiceReferencedDocument"));
        x.texte(QStringLiteral("IssuerAssignedID"), m.numeroOrigine);
        if (!m.dateOrigine.isZero())
            x.date(QStringLiteral("FormattedIssueDateTime"), m.dateOrigine, QDT);
        x.fin();
    }
    x.fin();

    x.fin(); // SupplyChainTradeTransaction
    x.fin(); // CrossIndustryInvoice
    x.w.writeEndDocument();
    return sortie;
}

} // namespace

// Keeps a reference, so the document must outlive the writer; Ecrire changes it by reloading and
// recomputing its totals.
EcrivainFactureCII::EcrivainFactureCII(TFacture &facture) : m_facture(facture)
{
}

// Builds the model, then writes it. On a refusal the reason gets its prefix, and `contenu` is left
// untouched.
bool EcrivainFactureCII::Ecrire(QByteArray &contenu)
{
    Modele m;
    Construction construction(m_facture, m);
    if (const QString raison = construction.construire(); !raison.isEmpty())
        return refuser(QStringLiteral("Facture électronique impossible : ") + raison);
    contenu = ecrireXml(m_facture, m);
    return true;
}
