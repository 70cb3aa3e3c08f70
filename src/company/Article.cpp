#include "company/Article.h"

#include "company/ListesReference.h"
#include "company/Numerotation.h"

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
