ALTER TABLE "main"."LIGNE_FACTURE" RENAME TO "oXHFcGcd04oXHFcGcd04_LIGNE_FACTURE";
CREATE TABLE "main"."LIGNE_FACTURE" (
  "Id" INTEGER PRIMARY KEY NOT NULL,
  "REF_Article" INTEGER NOT NULL,
  "TypeLigne" INTEGER,
  "CodeArticle" VARCHAR,
  "Libelle" VARCHAR,
  "Famille" VARCHAR,
  "Quantite" DOUBLE,
  "Remise" DOUBLE,
  "PrixHT" DOUBLE,
  "TauxTVA" DOUBLE,
  "Unite" VARCHAR,
  "EcoPart" DOUBLE,
  "Description" VARCHAR,
  "REF_Facture" INTEGER,
  "Ordre" INTEGER,
  "REF_Groupe" INTEGER,
  "REF_TVA" INTEGER,
  "PrixAchat" DOUBLE
);
INSERT INTO "main"."LIGNE_FACTURE" ("Id", "REF_Article", "TypeLigne", "CodeArticle", "Libelle", "Famille", "Quantite", "Remise", "PrixHT", "TauxTVA", "Unite", "EcoPart", "Description", "REF_Facture", "Ordre", "REF_Groupe", "REF_TVA", "PrixAchat")
  SELECT "Id", "REF_Article", "TypeLigne", "CodeArticle", "Libelle", "Famille", "Quantite", "Remise", "PrixHT", "TauxTVA", "Unite", "EcoPart", "Description", "REF_Facture", "Ordre", "REF_Groupe", "REF_TVA", "PrixAchat" FROM "main"."oXHFcGcd04oXHFcGcd04_LIGNE_FACTURE";
DROP TABLE "main"."oXHFcGcd04oXHFcGcd04_LIGNE_FACTURE";
