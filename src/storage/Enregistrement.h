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

template<class Derive, class D>
class TEnregistrement
{
public:
    D Data;

    TEnregistrement() = default;
    virtual ~TEnregistrement() = default;

    qint64 Id() const { return Data.Id; }

    // Column/value pairs in column order; the identifier only once it is known.
    arrayAssoc RecupererData() const
    {
        arrayAssoc liste;
        for (const auto &c : Derive::Colonnes()) {
            if (QLatin1String(c.nom) == QLatin1String("Id") && Data.Id == 0)
                continue;
            AjouterAssoc(liste, QString::fromLatin1(c.nom), encoder(c));
        }
        return liste;
    }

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
                          pourJournal(requete, donnees) + QStringLiteral("\r\n") + e.message());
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
    void LireLigne(const LigneSQL &ligne)
    {
        for (const auto &c : Derive::Colonnes())
            decoder(c, ligne);
    }

    // One new object per row, in row order.
    static std::vector<std::unique_ptr<Derive>> Charger(const ClauseSQL &requete)
    {
        std::vector<std::unique_ptr<Derive>> liste;
        QSqlQuery q = DataMod().OuvrirRequete(requete);
        while (q.next()) {
            auto objet = std::make_unique<Derive>();
            objet->LireLigne(LigneSQL(q.record()));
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
        auto objet = std::make_unique<Derive>();
        objet->LireLigne(LigneSQL(q.record()));
        return objet;
    }

private:
    QVariant encoder(const Colonne<D> &c) const
    {
        return std::visit(
            [&](auto membre) -> QVariant {
                using T = std::decay_t<decltype(Data.*membre)>;
                const T &v = Data.*membre;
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

    void decoder(const Colonne<D> &c, const LigneSQL &ligne)
    {
        const QString nom = QString::fromLatin1(c.nom);
        std::visit(
            [&](auto membre) {
                using T = std::decay_t<decltype(Data.*membre)>;
                T &v = Data.*membre;
                if constexpr (std::is_same_v<T, QString>)
                    v = ligne.Texte(nom);
                else if constexpr (std::is_same_v<T, bool>)
                    v = ligne.Booleen(nom);
                else if constexpr (std::is_same_v<T, double>)
                    v = ligne.Reel(nom);
                else if constexpr (std::is_same_v<T, Currency>)
                    v = ligne.Monnaie(nom);
                else if constexpr (std::is_same_v<T, TDateTime>)
                    v = ligne.Date(nom);
                else
                    v = static_cast<T>(ligne.Entier(nom));
            },
            c.membre);
    }

    // The statement in clear for the log, secrets masked.
    static QString pourJournal(ClauseSQL requete, const arrayAssoc &donnees)
    {
        for (const auto &c : Derive::Colonnes()) {
            if (c.encodage != Encodage::Secret)
                continue;
            for (qsizetype i = 0; i < donnees.size() && i < requete.valeurs.size(); ++i)
                if (donnees[i].Champ == QLatin1String(c.nom))
                    requete.valeurs[i] = QStringLiteral("********");
        }
        return requete.enClair();
    }
};
