#pragma once

#include "common/Currency.h"
#include "common/DateTime.h"
#include "dashboard/GraphiqueCA.h"
#include "printing/StylesPDF.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

// The dashboard's figures for a period, all of them read in a bounded number of
// statements (sums in SQL on whole ten-thousandths; the margins from the lines of the
// invoices in one walk), whatever the size of the dossier. Every query that can take the
// client filter of the working page (DataMod().IdFiltreClient) takes it.

// "a / b" of the transformed quotes and the settled invoices.
struct Ratio
{
    int a = 0;
    int b = 0;
};

struct LigneMeilleurClient
{
    bool connu = false; // the identifier names a client of the dossier
    QString nom;
    Currency ht;
    Currency tva;
};

struct LigneDerniereFacture
{
    TDateTime date;
    QString numero;
    QString reference;
    Currency ht;
    Currency tva;
    Currency ttc;
};

// One row of RecupererStatsArticles: the label and the SQL sums of quantity and amount.
struct LigneStatArticle
{
    QString libelle;
    double quantite = 0;
    double montant = 0;
};

struct LigneEcheanceAncienne
{
    TDateTime dateFacture;
    QString numero;
    QString client;
    TDateTime dateEcheance;
    Currency montant;
};

struct IndicateursTableauDeBord
{
    QDate du;
    QDate au;
    QDate aujourdhui;
    QDate exerciceDebut; // the current fiscal year
    QDate exerciceFin;
    QString raisonSociale;
    QString devise;
    bool gestionMarge = false;
    bool filtreClient = false;
    QString nomClientFiltre;

    // "Devis"
    int nbDevisAcceptes = 0;
    Currency devisAcceptesHT;
    Ratio devisTransformes;
    Currency acomptesEnAttente;
    Currency acomptesPayes;
    // "Factures"
    int nbFacturesEnCours = 0;
    Currency facturesEnCoursHT;
    Ratio facturesReglees;
    Currency chiffreAffaires;
    Currency marge;
    Currency tauxMarge; // average of the invoices' rates, four decimals
    // "Clients les plus facturés", or with a client filter "Dernières factures"
    QList<LigneMeilleurClient> meilleursClients;
    QList<LigneDerniereFacture> dernieresFactures;
    // "Produits les plus facturés"
    QList<LigneStatArticle> produits;
    // "Statistiques de l'exercice"
    Currency chiffreAffairesExercice;
    int nbFacturesExercice = 0;
    Currency margeExercice;
    Currency tauxMargeExercice;
    Ratio devisTransformesExercice;
    Currency echeancesDepassees;
    // "Echéances les plus anciennes": the first ten overdue
    QList<LigneEcheanceAncienne> echeancesAnciennes;
    // The chart
    TDateTime dateReference;
    DonneesGraphiqueCA graphique;
};

// The five articles with the highest sales of the period (invoices and credit notes
// validated or after; credit notes lower the quantity).
QList<LigneStatArticle> RecupererStatsArticles(TDateTime DateDebut, TDateTime DateFin);

IndicateursTableauDeBord CalculerIndicateurs(const QDate &du, const QDate &au);

// A table of the report: its title, its headers (none for the two-column tables), its
// rows as drawn and how it is laid out.
struct SectionRapport
{
    QString titre;
    QStringList entetes;
    QList<int> largeurs;
    QList<quint8> alignements; // per column
    int nbLignes = 0;          // the table's rows, header included
    QList<QStringList> lignes; // data rows; an empty list is a row left empty
    bool colonneDroite = false;
};

// The six tables in report order, their texts formatted as the report prints them.
QList<SectionRapport> SectionsRapport(const IndicateursTableauDeBord &indicateurs);
// "Evolution du chiffre d'affaires (K€)".
QString TitreGraphique(const IndicateursTableauDeBord &indicateurs);

// Report colours (0x00BBGGRR): the main colour and the band colour of every second row.
constexpr TColor CouleurPrincipaleRapport = 0xBD814F;
constexpr TColor CouleurBandeRapport = 0xEEDFD3;
