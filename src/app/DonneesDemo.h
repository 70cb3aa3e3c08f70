#pragma once

#include <QtGlobal>

// The word lists of the demonstration dossier: names, towns, streets, companies
// and the catalogue of a joinery business. Plain data, read by Demo.cpp only.
namespace donneesdemo {

struct Ville
{
    const char *codePostal;
    const char *nom;
    const char *indicatif; // first four digits of a landline there ("02 41")
    int poids;             // how often clients live there
};

struct Banque
{
    const char *nom;
    const char *codeBanque; // the five digits of its RIBs
    const char *bic;
};

struct ModeleArticle
{
    const char *famille;
    const char *libelle;
    const char *unite;
    double prixAchat;    // 0 for labour and services
    double prixVente;    // excluding VAT
    int tva;             // 20, 10 or 5 (5.5 %)
    const char *description; // empty for none
};

struct Categorie
{
    const char *libelle;
    const char *familles[4]; // families of the articles it gathers (nullptr ends)
};

extern const char *const PrenomsHommes[];
extern const int NbPrenomsHommes;
extern const char *const PrenomsFemmes[];
extern const int NbPrenomsFemmes;
extern const char *const Noms[];
extern const int NbNoms;
extern const Ville Villes[];
extern const int NbVilles;
extern const char *const TypesVoies[];
extern const int NbTypesVoies;
extern const char *const NomsVoies[];
extern const int NbNomsVoies;
extern const char *const ComplementsAdresse[];
extern const int NbComplementsAdresse;
extern const char *const ZonesActivite[];
extern const int NbZonesActivite;
// "%1": a family name; "%2": "de" and a town; "C:" a public body, "A:" an association.
extern const char *const ModelesEntreprises[];
extern const int NbModelesEntreprises;
extern const char *const FormesJuridiques[];
extern const int NbFormesJuridiques;
extern const char *const FonctionsResponsable[];
extern const int NbFonctionsResponsable;
extern const Banque Banques[];
extern const int NbBanques;
extern const ModeleArticle Articles[];
extern const int NbArticles;
extern const char *const Variantes[];
extern const int NbVariantes;
extern const Categorie Categories[];
extern const int NbCategories;
extern const char *const Commentaires[];
extern const int NbCommentaires;
extern const char *const LignesLibres[];
extern const int NbLignesLibres;
extern const char *const ObjetsChantier[];
extern const int NbObjetsChantier;

} // namespace donneesdemo
