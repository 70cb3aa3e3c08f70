#pragma once

#include "storage/Enregistrement.h"

#include <QStringList>
#include <optional>

// An article of the catalogue (one row of ARTICLE).
struct RDataArticle
{
    qint64 Id = 0;
    QString CodeArticle;
    QString Famille;
    QString Libelle;
    Currency PrixAchat;
    Currency PrixHT;
    Currency PrixTTC;
    bool ForcerTTC = false; // the price including VAT is the fixed one
    qint64 REF_TVA = 0;
    QString Unite;
    QString CompteComptable;
    Currency EcoTaxe;
    QString Description; // rich text
};

class TArticle : public TEnregistrement<TArticle, RDataArticle>
{
public:
    static constexpr const char *Table = "Article";
    static constexpr const char *Mot = "Article";
    static const std::vector<Colonne<RDataArticle>> &Colonnes();

    // A new article at the default VAT rate; nothing (after the error box) when the
    // company is subject to VAT and no rate is marked default.
    static std::unique_ptr<TArticle> Creer();

    // The price including VAT from the price excluding VAT, unless it is the fixed one.
    void CalculerMontants();
    bool VerifierNumero(bool changeSiExiste);
    // Saves; a new article's code becomes the last article code when it is the one proposed.
    bool Sauvegarder();
    void LireLigne(const LigneSQL &ligne);
    // Labels of the library categories that hold the article.
    QStringList recupererCategorie() const;
    // Deletes the article under the catalogue's rules: refused (warning) while an invoice
    // or credit note not yet exported holds it; asks whether its category-library lines
    // go too. True when the article was deleted.
    bool SupprimerDuCatalogue();
};

using ArrayArticle = std::vector<std::unique_ptr<TArticle>>;

ArrayArticle RecupererArticles();
std::unique_ptr<TArticle> RecupererArticle(qint64 idArticle);
std::unique_ptr<TArticle> RecupererArticle(const QString &codeArticle);

// --- bulk changes ------------------------------------------------------------------

// A price moved by a percentage, kept to four decimals (9,99 + 10 % = 10,989).
Currency PrixApresEvolution(Currency prix, double pourcentage);
// A fixed price including VAT moved by the change of the price excluding VAT at that rate.
Currency PrixTTCDecale(Currency ttc, Currency ancienHT, Currency nouveauHT, double taux);
// The price a bulk margin gives from a purchase price: a mark-up on cost, PA × (1 + m / 100),
// or with `surPrixVente` a margin on the selling price, PA / (1 − m / 100); PA × m under
// TypeMarge 1. Nothing without purchase price (the price typed stays) or for another type.
std::optional<Currency> PrixDepuisMarge(Currency achat, double valeur, bool surPrixVente);
// "Attention vous allez modifier n articles." and that it cannot be undone.
QString TexteConfirmationIrreversible(int n);
// Under TypeMarge 1 the value is a coefficient, which must be above 0; false with the reason.
bool VerifierCoefficient(bool coefficient, double valeur, QString *raison);

// "Modification de la sélection" of the article list.
enum class ModificationArticles {
    TVA,             // valeur: the rate's identifier
    EvolutionPrix,   // valeur: a percentage
    Marge,           // valeur: a mark-up on the purchase price (a coefficient under TypeMarge 1)
    CompteComptable, // compte: the sales account
};
QString TexteConfirmationArticles(ModificationArticles modification, int n);
// Changes and saves the articles as one unit. Articles without purchase price keep their
// price under a margin. False with the reason, nothing saved, for a mark-up of -100 % or
// less, a coefficient of 0 or less, an unknown rate or a failed save.
bool ModifierArticles(ArrayArticle &articles, ModificationArticles modification, double valeur, const QString &compte,
                      QString *raison = nullptr);
