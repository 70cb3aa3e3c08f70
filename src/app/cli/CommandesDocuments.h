#pragma once

#include "app/cli/Cli.h"

#include "documents/Facture.h"

#include <QJsonArray>

// The document as "document show" prints it: header and computed totals, lines, VAT
// breakdown by rate, instalments (its lines and instalments are read again).
QJsonObject DocumentJson(TFacture &facture);

// "document adjust-total|edit-line|force-vat DOSSIER NUMERO …": the line grid's
// operations on a document still modifiable, saved once they all went through.
int CommandeLignesDocument(const ContexteCli &ctx);

// "document pdf DOSSIER (NUMERO | --id N) FICHIER.pdf [--modele ID] [--mention 0-3]": the
// document rendered into that file (annex included) and nothing else.
int CommandePdfDocument(const ContexteCli &ctx);
// "document print DOSSIER NUMERO [--imprimante NOM] [--mention N]": printed without a dialog.
int CommandeImpressionDocument(const ContexteCli &ctx);
// "template preview DOSSIER ID FICHIER.pdf [--document NUMERO]": the sample invoice, or the
// document, rendered with the template into that file.
int CommandeApercuModele(const ContexteCli &ctx);

// "document file DOSSIER NUMERO [--force] [--mention N] [--sortie FICHIER]": the document's
// file made or reused, its path printed; a draft is written to --sortie.
int CommandeFichierDocument(const ContexteCli &ctx);
// "document view DOSSIER NUMERO [--mention N] [--sortie FICHIER]": the same, then opened.
int CommandeVoirDocument(const ContexteCli &ctx);
// "document mail DOSSIER NUMERO [--mention N] [--sortie FICHIER] [--dry-run]": handed to
// the mail program, or with --dry-run the mail and the command printed.
int CommandeMailDocument(const ContexteCli &ctx);

// "document list DOSSIER [--liste factures|devis] [--type M] [--etat M] [période] [--client CODE]
// [--recherche TEXTE] [--xlsx FICHIER]": the rows of the invoice or quote list as the
// working page shows them.
int CommandeListeDocuments(const ContexteCli &ctx);
// Document lines from their JSON objects, keyed as in "document add" (a line with a
// CodeArticle is loaded from that article); false with the reason.
bool LignesDepuisJson(const QJsonArray &lignes, ArrayLigneFacture &resultat, QString &erreur);
// A line as "document show" prints it: its columns, PrixUnitaire, and the computed PrixHT and PrixTTC.
QJsonObject LigneJson(const TLigneFacture &ligne);
// The rate of the list with the value typed (20, "5,5"), or nothing.
const TTVA *TauxDeValeurCli(const QString &texte);
// "document insert-category DOSSIER NUMERO (--categorie LIBELLE | --ids N,N…)": library
// categories appended to a modifiable document, as F4 in the editor does.
int CommandeInsererCategorie(const ContexteCli &ctx);
// "article bulk DOSSIER --codes C,C… (--tva … | --evolution P | --marge M | --compte C)".
int CommandeModificationArticles(const ContexteCli &ctx);
