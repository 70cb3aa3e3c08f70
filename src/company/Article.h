#pragma once

#include "storage/Enregistrement.h"

#include <QStringList>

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
