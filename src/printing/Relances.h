#pragma once

#include "common/Currency.h"
#include "common/DateTime.h"
#include "company/Client.h"
#include "payments/Echeance.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class TModele;

// Reminder letters: the overdue instalments grouped by client, the level proposed to
// each group, the letter's texts and table, and the letters written one per client.
//
// Levels as stored in an instalment's NiveauRelance: 0 never reminded, 1 statement
// ("Relevé"), 2 to 4 first to third reminder. The window's level list offers choices 0
// to 3, choice i standing for stored level i + 1.

// "Relevé (N 0)", "Niveau 1", "Niveau 2", "Niveau 3".
QStringList NiveauxRelance();
// The choice proposed after a group's highest stored level: the next level, from
// "Niveau 1" (never reminded, or after a statement) up to "Niveau 3", which stays.
int ChoixNiveauPropose(int niveauMax);
// "Objet : Relevé de factures", "Objet : 1ère Relance facture impayée"… for stored
// levels 1 to 4; empty otherwise.
QString ObjetRelance(int niveau);
// The company's texts above and below the table for a stored level (1 to 4); the
// invoice's upper mention and no lower text for any other.
void MentionsRelance(int niveau, QString &haute, QString &basse);
// The date (short format) + " (N " + (level − 1) + ")", or "Aucune relance".
QString DerniereRelanceTexte(TDateTime date, int niveau);
// n + " relance a été éditée" or " relances ont été éditées".
QString MessageRelances(int n);

// One client's overdue instalments, or one instalment without client.
struct GroupeRelance
{
    TClient client; // read from the dossier, or made from the instalment's document
    bool sansClient = false;
    ArrayEcheance echeances; // by due date
    std::vector<bool> cochees;
    bool coche = true;
    int choixNiveau = 1; // 0 to 3
    int niveauMax = 0;   // the highest stored level of its instalments
    TDateTime derniereRelance;

    Currency Total() const;
    // A client row with instalment rows under it, or a single row.
    bool Unique() const { return sansClient || echeances.size() == 1; }
    // The client's name, or "-Inconnu-".
    QString Nom() const;
    // The stored level a letter of the chosen choice gives (1 to 4).
    int Niveau() const { return qBound(1, choixNiveau + 1, 4); }
    // The ticked instalments, in order (the group keeps them).
    std::vector<const TEcheance *> EcheancesCochees() const;
};

// The unsettled normal instalments due up to `dateLimite` (exported ones included, the
// working page's client filter applied), by client name then due date, grouped, every
// box ticked and each group at its proposed level.
std::vector<GroupeRelance> ChargerRelances(TDateTime dateLimite);

// What a letter says, laid out by the renderer.
struct LettreRelance
{
    QString ligneDate; // "A Ville, le 14/12/2025", or "Le 14/12/2025"
    QString objet;
    QString texteHaut; // variables replaced (the letter has no document: its words stay)
    QString texteBas;
    QStringList entetes;       // "Date facture", "N° facture", "Echéance", "Montant dû"
    QList<int> largeurs;       // 100, 200, 100, 100
    QList<QStringList> lignes; // one per instalment
    QString libelleTotal;      // "Total restant dû "
    Currency total;
};
LettreRelance PreparerLettreRelance(const TClient &client, const std::vector<const TEcheance *> &echeances, int niveau);

// The renderer lays letters out on the document page (header, client block, footer,
// page numbers past one page) with the reminders' template; the printing subsystem
// installs it. Without one no letter can be made.
using RenduRelance = std::function<QByteArray(const TModele *modele, const TClient &client, const LettreRelance &lettre)>;
RenduRelance DefinirRenduRelance(RenduRelance rendu);
bool RenduRelanceInstalle();

// The letter as PDF bytes, also written to NomFichier (whole or not at all) when one is
// given; empty and the reason on failure.
QByteArray GenererRelancePDF(const TModele *Modele, const TClient &Client, const std::vector<const TEcheance *> &Echeances,
                             const QString &NomFichier, int Niveau, QString *erreur = nullptr);

// "[Relance]" + code + "-" + name + ".pdf", cleaned for a file name; without a client,
// the name the first instalment carries.
QString NomFichierRelance(const GroupeRelance &groupe);

struct ResultatRelances
{
    int lettres = 0;
    QStringList fichiers;
    QStringList erreurs; // in French, one per letter not made
    QString message;     // the count message
};
// One letter per ticked group with at least one ticked instalment, in order: written into
// `dossier`, or, with `imprimer`, handed to it. After each letter made, its instalments
// take today and the letter's level. A letter that cannot be made or written is told,
// leaves its instalments as they were and is not counted.
ResultatRelances EditerRelances(const std::vector<GroupeRelance> &groupes, const QString &dossier,
                                const std::function<bool(const QByteArray &, QString *)> &imprimer = {});
// The first ticked group with its ticked instalments, rendered; nothing is changed.
QByteArray ApercuRelances(const std::vector<GroupeRelance> &groupes, QString *erreur = nullptr);
