/*
 * Builds a sample invoice in memory whose fields and lines exercise a template's layout: client
 * block, reference, deposit, carriage costs and several kinds of line. The article lines take the
 * first two VAT rates of the reference list, or fewer when the list is shorter. Every amount is
 * computed before the document is returned, with its lines and instalments marked as loaded.
 */
#include "printing/FactureExemple.h"

#include "common/Horloge.h"
#include "company/ListesReference.h"
#include "documents/Facture.h"

namespace {

std::unique_ptr<TLigneFacture> ligne(int type, const QString &code, const QString &libelle, double quantite,
                                     const QString &unite, double prix, const TTVA *tva)
{
    auto l = std::make_unique<TLigneFacture>();
    l->Data.Id = -1;
    l->Data.TypeLigne = type;
    l->Data.CodeArticle = code;
    l->Data.Libelle = libelle;
    l->Data.Quantite = quantite;
    l->Data.Unite = unite;
    l->Data.PrixUnitaire = Currency::fromDouble(prix);
    // A null rate leaves REF_TVA and TauxTVA at their defaults, as for the category line.
    if (tva) {
        l->Data.REF_TVA = tva->Data.Id;
        l->Data.TauxTVA = tva->Data.Taux;
    }
    // Line amounts are computed from quantity, price and rate before the line is added to the
    // document.
    l->CalculerMontants();
    return l;
}

} // namespace

std::unique_ptr<TFacture> CreerFactureExemple()
{
    auto f = std::make_unique<TFacture>();
    RDataFacture &d = f->Data;
    d.Id = -1;
    d.Numero = QStringLiteral("XXXXXX");
    d.TypeFacture = TypeFactureNormale;
    d.Etat = EtatValide;
    d.REF_Client = 0;
    d.CodeClient = QStringLiteral("CXXXXX");
    d.Civilite.clear();
    d.Nom = QStringLiteral("Client Exemple ");
    d.Adresse1 = QStringLiteral("Rue de la forêt");
    d.Adresse2 = QStringLiteral("Batiment 2");
    d.CodePostal = QStringLiteral("44000");
    d.Ville = QStringLiteral("NANTES");
    d.Pays.clear();
    d.NumeroTVA = QStringLiteral("FR72 12345678901");
    d.Reference = QStringLiteral("Référence au devis XXXXX");
    d.DateEmission = AujourdhuiTDateTime();
    // Valid for 30 days from today, counted in whole days.
    d.DateValidite = TDateTime(d.DateEmission.days() + 30);
    d.AcompteCoche = true;
    d.AcompteMode = 0;
    d.AcompteMontant = Currency::fromDouble(300);
    d.FraisPort = Currency::fromDouble(20);
    d.FraisPortTVA = 19.6;
    d.REF_TVA_FraisPortTVA = 0;
    // The carriage VAT id is that of a 19.6 rate in the list: when several match, the last one
    // wins, and when none does, it stays 0.
    for (const auto &t : ListeTVA())
        if (t->Data.Taux == 19.6)
            d.REF_TVA_FraisPortTVA = t->Data.Id;

    const auto &taux = ListeTVA();
    const TTVA *premier = taux.empty() ? nullptr : taux[0].get();
    // With a single rate, Article 2 reuses the first; with none, no article line carries a rate.
    const TTVA *second = taux.size() > 1 ? taux[1].get() : premier;
    f->addLigneFacture(ligne(LigneArticle, QStringLiteral("ARTXXX1"), QStringLiteral("Article 1"), 1, QStringLiteral("Pièce"),
                             100, premier));
    // A category heading with a subtotal, placed between two identical Article 1 lines.
    f->addLigneFacture(ligne(CategorieAvecSousTotal, {}, QStringLiteral("Catégorie avec total"), 0, {}, 0, nullptr));
    f->addLigneFacture(ligne(LigneArticle, QStringLiteral("ARTXXX1"), QStringLiteral("Article 1"), 1, QStringLiteral("Pièce"),
                             100, premier));
    auto article2 = ligne(LigneArticle, QStringLiteral("ARTXXX2"), QStringLiteral("Article 2"), 5, QStringLiteral("Kg"), 50,
                          second);
    article2->Data.Description =
        QStringLiteral("Texte descriptif, accompagnant l'article, pouvant être rédigé sur plusieurs lignes.");
    f->addLigneFacture(std::move(article2));
    f->LignesFactureCharges = true;
    // No instalment: nothing of the dossier is read for it.
    f->EcheancesCharges = true;
    // Totals are computed last, once the lines, the deposit and the carriage costs are in place.
    f->CalculerTotal(false);
    return f;
}
