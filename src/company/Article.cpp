#include "company/Article.h"

#include "company/ListesReference.h"
#include "company/Numerotation.h"
#include "common/Messages.h"

#include <QSqlQuery>

using A = RDataArticle;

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

void TArticle::CalculerMontants()
{
    if (Data.ForcerTTC)
        return;
    const TTVA *tva = TVAParId(Data.REF_TVA);
    Data.PrixTTC = tva ? Currency::fromDouble(Data.PrixHT.toLongDouble() * (1.0L + static_cast<long double>(tva->Data.Taux) / 100.0L))
                       : Data.PrixHT;
}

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
        if (reponse != mrOui && reponse != mrNon)
            return false;
        if (reponse == mrOui)
            for (const qint64 id : categories)
                DataMod().ExecuterRequete(ClauseSQL(QStringLiteral("delete from LIGNE_FACTURE where Id = ?"), {SQLEntier(id)}));
    }
    Supprimer();
    return true;
}
