#pragma once

#include "common/Currency.h"
#include "common/DateTime.h"
#include "common/Journal.h"
#include "storage/DataMod.h"
#include "storage/ErreurSQL.h"
#include "storage/GlobalSQL.h"
#include "storage/LigneSQL.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <memory>
#include <variant>
#include <vector>

// The persistence shared by every record class. A record class derives from
// TEnregistrement<Itself, RData…> and describes its columns once:
//
//   static constexpr const char *Table = "CLIENT";
//   static constexpr const char *Mot = "Client";   // diagnostic log key "SQL Client"
//   static const std::vector<Colonne<RDataClient>> &Colonnes();
//
// The first column is the identifier "Id". From that list come the column/value
// pairs of the statements, the row reader, the save, the delete and the loaders.

enum class Encodage { Normal, Multiligne, Secret };

template<class D>
struct Colonne
{
    using Membre = std::variant<qint64 D::*, int D::*, QString D::*, bool D::*, double D::*, Currency D::*, TDateTime D::*>;
    const char *nom;
    Membre membre;
    // Multiligne: CR LF line ends. Secret: never written in clear to the diagnostic log.
    Encodage encodage = Encodage::Normal;
};

// The stored value of one column of a record.
template<class D>
QVariant EncoderColonne(const D &data, const Colonne<D> &c)
{
    return std::visit(
        [&](auto membre) -> QVariant {
            using T = std::decay_t<decltype(data.*membre)>;
            const T &v = data.*membre;
            if constexpr (std::is_same_v<T, QString>)
                return c.encodage == Encodage::Multiligne ? SQLTexteMultiligne(v) : SQLTexte(v);
            else if constexpr (std::is_same_v<T, bool>)
                return SQLBooleen(v);
            else if constexpr (std::is_same_v<T, double>)
                return SQLMonnaie(v);
            else if constexpr (std::is_same_v<T, Currency>)
                return SQLMonnaie(v);
            else if constexpr (std::is_same_v<T, TDateTime>)
                return SQLDate(v);
            else
                return SQLEntier(static_cast<qint64>(v));
        },
        c.membre);
}

// Column/value pairs of `colonnes`, skipping "Id" while it is 0.
template<class D>
arrayAssoc AssocsColonnes(const D &data, const std::vector<Colonne<D>> &colonnes, qint64 id)
{
    arrayAssoc liste;
    for (const auto &c : colonnes) {
        if (QLatin1String(c.nom) == QLatin1String("Id") && id == 0)
            continue;
        AjouterAssoc(liste, QString::fromLatin1(c.nom), EncoderColonne(data, c));
    }
    return liste;
}

// Sets the fields of `colonnes` from a result row, every column by name (looked up once
// per result set).
template<class D>
void LireColonnes(D &data, const std::vector<Colonne<D>> &colonnes, const LigneSQL &ligne)
{
    const std::vector<int> &positions = ligne.Colonnes().Positions(&colonnes, [&] {
        std::vector<int> p;
        p.reserve(colonnes.size());
        for (const auto &c : colonnes)
            p.push_back(ligne.Colonnes().Position(QString::fromLatin1(c.nom)));
        return p;
    });
    for (size_t i = 0; i < colonnes.size(); ++i) {
        const QVariant valeur = ligne.Valeur(positions[i]);
        std::visit(
            [&](auto membre) {
                using T = std::decay_t<decltype(data.*membre)>;
                T &v = data.*membre;
                if constexpr (std::is_same_v<T, QString>)
                    v = LigneSQL::Texte(valeur);
                else if constexpr (std::is_same_v<T, bool>)
                    v = LigneSQL::Booleen(valeur);
                else if constexpr (std::is_same_v<T, double>)
                    v = LigneSQL::Reel(valeur);
                else if constexpr (std::is_same_v<T, Currency>)
                    v = LigneSQL::Monnaie(valeur);
                else if constexpr (std::is_same_v<T, TDateTime>)
                    v = LigneSQL::Date(valeur);
                else
                    v = static_cast<T>(LigneSQL::Entier(valeur));
            },
            colonnes[i].membre);
    }
}

// The statement in clear for the diagnostic log, secret columns masked.
template<class D>
QString RequetePourJournal(ClauseSQL requete, const arrayAssoc &donnees, const std::vector<Colonne<D>> &colonnes)
{
    for (const auto &c : colonnes) {
        if (c.encodage != Encodage::Secret)
            continue;
        for (qsizetype i = 0; i < donnees.size() && i < requete.valeurs.size(); ++i)
            if (donnees[i].Champ == QLatin1String(c.nom))
                requete.valeurs[i] = QStringLiteral("********");
    }
    return requete.enClair();
}

template<class Derive, class D>
class TEnregistrement
{
public:
    D Data;

    TEnregistrement() = default;
    virtual ~TEnregistrement() = default;

    qint64 Id() const { return Data.Id; }

    // Column/value pairs in column order; the identifier only once it is known.
    arrayAssoc RecupererData() const { return AssocsColonnes(Data, Derive::Colonnes(), Data.Id); }

    // Updates by identifier, or inserts and takes the new identifier. A refused
    // statement is logged under "SQL <Mot>" and the save returns false.
    bool Sauvegarder()
    {
        const auto &self = static_cast<const Derive &>(*this);
        const arrayAssoc donnees = self.RecupererData();
        const QString table = QString::fromLatin1(Derive::Table);
        ClauseSQL requete = Data.Id != 0
            ? RequeteUpdate(table, donnees, ClauseSQL(QStringLiteral("Id = ") + QString::number(Data.Id)))
            : RequeteInsert(table, donnees);
        try {
            DataMod().OuvrirRequete(requete);
            if (Data.Id == 0)
                Data.Id = DataMod().DernierIdInsere();
        } catch (const ErreurSQL &e) {
            JournalErreur(QStringLiteral("SQL ") + QString::fromLatin1(Derive::Mot),
                          RequetePourJournal(requete, donnees, Derive::Colonnes()) + QStringLiteral("\r\n") + e.message());
            return false;
        }
        return true;
    }

    // Deletes the row (never for the identifier -1); raises after three failed attempts.
    void Supprimer()
    {
        if (Data.Id == -1)
            return;
        DataMod().ExecuterRequete(ClauseSQL(QStringLiteral("delete from ") + QString::fromLatin1(Derive::Table)
                                            + QStringLiteral(" where Id = ") + QString::number(Data.Id)));
    }

    std::unique_ptr<Derive> Clone() const { return std::make_unique<Derive>(static_cast<const Derive &>(*this)); }

    // Fills Data from a result row, every column by name.
    void LireLigne(const LigneSQL &ligne) { LireColonnes(Data, Derive::Colonnes(), ligne); }

    // One new object per row, in row order.
    static std::vector<std::unique_ptr<Derive>> Charger(const ClauseSQL &requete)
    {
        std::vector<std::unique_ptr<Derive>> liste;
        QSqlQuery q = DataMod().OuvrirRequete(requete);
        ColonnesRequete colonnes(q.record());
        while (q.next()) {
            auto objet = std::make_unique<Derive>();
            objet->LireLigne(LigneSQL(q, colonnes));
            liste.push_back(std::move(objet));
        }
        return liste;
    }

    // The first row's object, or nothing.
    static std::unique_ptr<Derive> ChargerUn(const ClauseSQL &requete)
    {
        QSqlQuery q = DataMod().OuvrirRequete(requete);
        if (!q.next())
            return nullptr;
        ColonnesRequete colonnes(q.record());
        auto objet = std::make_unique<Derive>();
        objet->LireLigne(LigneSQL(q, colonnes));
        return objet;
    }

};
