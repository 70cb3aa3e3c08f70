/*
 * Handles articles of the Article table and bulk changes to their prices, VAT rate or account.
 * Rows are read through the Colonnes mapping, and reading recomputes the price including VAT.
 * Codes are kept unique by stepping them on. Deletion is refused while unexported invoices use the
 * article. Prices are Currency values, computed in long double. ModifierArticles changes many
 * articles inside one SQL transaction and puts their in-memory data back when anything fails.
 */
#include "company/Article.h"

#include "company/ListesReference.h"
#include "company/Numerotation.h"
#include "common/Messages.h"
#include "company/Entreprise.h"
#include "storage/DataMod.h"
#include "storage/Transaction.h"

#include <QSqlQuery>

using A = RDataArticle;

// Built once, on the first call. It maps SQL column names to RDataArticle fields for LireColonnes;
// only Description is read with the multi-line encoding.
const std::vector<Colonne<A>> &TArticle::Colonnes()
{
    static const std::vector<Colonne<A>> c{
        {"Id", &A::Id},
        {"CodeArticle", &A::CodeArticle},
        {"Famille", &A::Famille},
        {"Libelle", &A::Libelle},
        {"PrixAchat", &A::PrixAchat},
        {"PrixHT", &A::PrixHT},
        {"PrixTTC", &A::PrixTTC},
        {"ForcerTTC", &A::ForcerTTC},
        {"REF_TVA", &A::REF_TVA},
        {"Unite", &A::Unite},
        {"CompteComptable", &A::CompteComptable},
        {"EcoTaxe", &A::EcoTaxe},
        {"Description", &A::Description, Encodage::Multiligne},
    };
    return c;
}

// Gives no article when there is no default VAT rate and the company is subject to VAT. Without
// VAT, REF_TVA keeps its default value.
std::unique_ptr<TArticle> TArticle::Creer()
{
    const int index = IndexTVADefaut();
    if (index < 0 && AssujettiTVA())
        return nullptr;
    auto a = std::make_unique<TArticle>();
    if (index >= 0)
        a->Data.REF_TVA = ListeTVA()[static_cast<size_t>(index)]->Data.Id;
    return a;
}

// A fixed price including VAT (ForcerTTC) is left as it is. Otherwise PrixHT 100 at a 20 % rate
// gives PrixTTC 120. An unknown REF_TVA gives a price including VAT equal to PrixHT.
void TArticle::CalculerMontants()
{
    if (Data.ForcerTTC)
        return;
    const TTVA *tva = TVAParId(Data.REF_TVA);
    Data.PrixTTC = tva ? Currency::fromDouble(Data.PrixHT.toLongDouble() * (1.0L + static_cast<long double>(tva->Data.Taux) / 100.0L))
                       : Data.PrixHT;
}

// Returns true only when no other article (another Id) has this code. With changeSiExiste, the
// code is stepped with NumeroSuivant until free, for at most 100000 tries. The result is still
// false then, so the caller learns that the code changed.
bool TArticle::VerifierNumero(bool changeSiExiste)
{
    const auto pris = [this] {
        const auto autre = RecupererArticle(Data.CodeArticle);
        return autre && autre->Data.Id != Data.Id;
    };
    if (!pris())
        return true;
    if (changeSiExiste) {
        for (int essais = 0; essais < 100000 && pris(); ++essais) {
            const QString suivant = NumeroSuivant(Data.CodeArticle);
            if (suivant == Data.CodeArticle)
                break; // a code without digits cannot step on
            Data.CodeArticle = suivant;
        }
    }
    return false;
}

bool TArticle::Sauvegarder()
{
    // Read before saving: an Id of 0 marks the record as new, and only a successful first save
    // records the code with MemoriserCodeArticle.
    const bool nouveau = Data.Id == 0;
    const bool ok = TEnregistrement::Sauvegarder();
    if (ok && nouveau)
        MemoriserCodeArticle(Data.CodeArticle, false);
    return ok;
}

void TArticle::LireLigne(const LigneSQL &ligne)
{
    LireColonnes(Data, Colonnes(), ligne);
    // A price including VAT that is not fixed follows the rate as it is now.
    CalculerMontants();
}

// Labels of the group lines (REF_Groupe) over invoice lines that use this article. An unsaved
// article (Id 0) gives an empty list without a query.
QStringList TArticle::recupererCategorie() const
{
    QStringList libelles;
    if (Data.Id == 0)
        return libelles;
    QSqlQuery q = DataMod().OuvrirRequete(ClauseSQL(
        QStringLiteral("Select c.Libelle lib from Article a join LIGNE_FACTURE b on a.Id = b.REF_Article "
                       "join LIGNE_FACTURE c on b.REF_Groupe = c.id where a.Id = ? group by c.Libelle, c.Id"),
        {Data.Id}));
    while (q.next())
        libelles << q.value(0).toString();
    return libelles;
}

ArrayArticle RecupererArticles()
{
    return TArticle::Charger("Select * from Article order by CodeArticle");
}

std::unique_ptr<TArticle> RecupererArticle(qint64 idArticle)
{
    return TArticle::ChargerUn(ClauseSQL(QStringLiteral("Select * from Article where Id = ?"), {idArticle}));
}

std::unique_ptr<TArticle> RecupererArticle(const QString &codeArticle)
{
    return TArticle::ChargerUn(ClauseSQL(QStringLiteral("Select * from Article where CodeArticle = ?"), {SQLTexte(codeArticle)}));
}

bool TArticle::SupprimerDuCatalogue()
{
    // Counts lines of this article on invoices of types 2 and 8 whose VerrouCompta is neither
    // "true" nor "1". A null value counts as "false", so those invoices block the deletion.
    const int nonExportees = DataMod()
                                 .ValeurUnique(ClauseSQL(QStringLiteral(
                                                             "select count(*) from LIGNE_FACTURE l join FACTURE f on f.Id = l.REF_Facture "
                                                             "where l.REF_Article = ? and f.TypeFacture in (2, 8) "
                                                             "and lower(coalesce(f.VerrouCompta, 'false')) not in ('true', '1')"),
                                                         {SQLEntier(Data.Id)}))
                                 .toInt();
    const QString designation = Data.CodeArticle + QStringLiteral(" - \"") + Data.Libelle + QChar('"');
    if (nonExportees >= 1) {
        MessageAvertissement(QStringLiteral("Impossible de supprimer"),
                             QStringLiteral("Impossible de supprimer l'article ") + designation + QStringLiteral(", il est présent dans ")
                                 + QString::number(nonExportees) + QStringLiteral(" facture(s) non passée(s) en compta."));
        return false;
    }
    QList<qint64> categories;
    // Category lines are the LIGNE_FACTURE rows of the article with REF_Facture 0.
    QSqlQuery q = DataMod().OuvrirRequete(
        ClauseSQL(QStringLiteral("select Id from LIGNE_FACTURE where REF_Article = ? and REF_Facture = 0"), {SQLEntier(Data.Id)}));
    while (q.next())
        categories << q.value(0).toLongLong();
    if (!categories.isEmpty()) {
        const int reponse = Question(
            QStringLiteral("Catégorie"),
            QStringLiteral("L'article ") + designation + QStringLiteral(", il est présent dans ") + QString::number(categories.size())
                + QStringLiteral(" catégorie(s), voulez-vous supprimer ces ligne(s) de catégories. (Attention aux erreurs "
                                 "de compta, si elle(s) ne sont pas supprimé elle seront ratachées au compte comptable par "
                                 "défaut)"),
            true, true);
        // Oui deletes those lines and Non keeps them, and both go on to delete the article; any
        // other answer cancels with nothing deleted.
        if (reponse != mrOui && reponse != mrNon)
            return false;
        if (reponse == mrOui)
            for (const qint64 id : categories)
                DataMod().ExecuterRequete(ClauseSQL(QStringLiteral("delete from LIGNE_FACTURE where Id = ?"), {SQLEntier(id)}));
    }
    Supprimer();
    return true;
}

// --- bulk changes ------------------------------------------------------------------

Currency PrixApresEvolution(Currency prix, double pourcentage)
{
    // Example: 50 with +10 gives 55, and with -10 gives 45.
    return Currency::fromDouble(prix.toLongDouble() * (1 + static_cast<long double>(pourcentage) / 100));
}

Currency PrixTTCDecale(Currency ttc, Currency ancienHT, Currency nouveauHT, double taux)
{
    // Moves a fixed price including VAT by the change of the price before VAT, grossed up by the
    // rate. TTC 120, HT 100 → 110 at 20 % gives 120 + 10 × 1.2 = 132.
    return Currency::fromDouble((nouveauHT.toLongDouble() - ancienHT.toLongDouble()) * (1 + static_cast<long double>(taux) / 100)
                                + ttc.toLongDouble());
}

std::optional<Currency> PrixDepuisMarge(Currency achat, double valeur, bool surPrixVente)
{
    // No price when the purchase price is zero or TypeMarge is neither 0 nor 1.
    const int typeMarge = Entreprise().Data.TypeMarge;
    if (achat.isZero() || (typeMarge != 0 && typeMarge != 1))
        return std::nullopt;
    const long double pa = achat.toLongDouble();
    const long double m = valeur;
    // Type 1 is a coefficient: 40 × 2.5 gives 100. Type 0 is a percentage: 40 at 20 gives 48 as a
    // mark-up, or 40 / 0.8 = 50 as a margin on the selling price.
    if (typeMarge == 1)
        return Currency::fromDouble(pa * m);
    return Currency::fromDouble(surPrixVente ? pa / (1 - m / 100) : pa * (m / 100 + 1));
}

QString TexteConfirmationIrreversible(int n)
{
    return QStringLiteral("Attention vous allez modifier ") + QString::number(n) + QStringLiteral(" articles.") + QStringLiteral("\r\n")
        + QStringLiteral("Cette opération est irréversible, voulez vous continuer ?");
}

bool VerifierCoefficient(bool coefficient, double valeur, QString *raison)
{
    // Only a coefficient is checked, and it must be above 0; raison may be null.
    if (coefficient && valeur <= 0) {
        if (raison)
            *raison = QStringLiteral("Le coefficient doit être supérieur à 0.");
        return false;
    }
    return true;
}

QString TexteConfirmationArticles(ModificationArticles modification, int n)
{
    // A change of VAT rate gets the short question, without the warning that it cannot be undone.
    if (modification == ModificationArticles::TVA)
        return QStringLiteral("Attention vous allez modifier ") + QString::number(n) + QStringLiteral(" articles, voulez vous continuer ?");
    return TexteConfirmationIrreversible(n);
}

bool ModifierArticles(ArrayArticle &articles, ModificationArticles modification, double valeur, const QString &compte, QString *raison)
{
    const auto refuser = [raison](const QString &texte) {
        if (raison)
            *raison = texte;
        return false;
    };
    const int typeMarge = Entreprise().Data.TypeMarge;
    if (modification == ModificationArticles::Marge) {
        if (!VerifierCoefficient(typeMarge == 1, valeur, raison))
            return false;
        // A mark-up of -100 % or less gives no price.
        if (typeMarge == 0 && valeur <= -100)
            return refuser(QStringLiteral("Le taux de marge doit être supérieur à -100 %."));
    }
    const TTVA *tvaChoisie = nullptr;
    // For a change of VAT rate, valeur carries the Id of the chosen rate, cut to an integer.
    if (modification == ModificationArticles::TVA && !(tvaChoisie = TVAParId(static_cast<qint64>(valeur))))
        return refuser(QStringLiteral("taux de TVA inconnu."));

    // Copies taken before any change, so the articles can be put back by index after a failure.
    ArrayArticle avant;
    for (const auto &a : articles)
        avant.push_back(a->Clone());
    TransactionSQL unite(DataMod());
    bool ok = true;
    for (auto &article : articles) {
        RDataArticle &d = article->Data;
        switch (modification) {
        case ModificationArticles::TVA: d.REF_TVA = tvaChoisie->Data.Id; break;
        case ModificationArticles::EvolutionPrix:
            // The price including VAT is scaled here, but CalculerMontants below recomputes it
            // from PrixHT unless ForcerTTC is set.
            d.PrixTTC = PrixApresEvolution(d.PrixTTC, valeur);
            d.PrixHT = PrixApresEvolution(d.PrixHT, valeur);
            break;
        case ModificationArticles::Marge: {
            const auto prix = PrixDepuisMarge(d.PrixAchat, valeur, false);
            // An article with no purchase price gets no new price, and it is neither recomputed
            // nor saved.
            if (!prix)
                continue;
            const Currency ancien = d.PrixHT;
            d.PrixHT = *prix;
            // Only fixed prices including VAT with a known rate are shifted. Other articles get
            // their price including VAT back from CalculerMontants.
            if (const TTVA *t = d.ForcerTTC ? TVAParId(d.REF_TVA) : nullptr)
                d.PrixTTC = PrixTTCDecale(d.PrixTTC, ancien, d.PrixHT, t->Data.Taux);
            break;
        }
        case ModificationArticles::CompteComptable: d.CompteComptable = compte; break;
        }
        article->CalculerMontants();
        // After the first failed save, the short-circuit skips later saves, but the remaining
        // articles are still changed in memory.
        ok = ok && article->Sauvegarder();
    }
    // The transaction is committed only when every save succeeded.
    if (ok)
        ok = unite.Valider();
    if (!ok) {
        unite.Annuler();
        // The caller's articles show what the dossier still holds.
        for (size_t i = 0; i < articles.size(); ++i)
            articles[i]->Data = avant[i]->Data;
        return refuser(QStringLiteral("l'enregistrement des articles a échoué (voir Debug.txt)."));
    }
    return true;
}
