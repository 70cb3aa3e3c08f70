CREATE TABLE "main"."ENTREPRISE2" (
  "Id" INTEGER PRIMARY KEY NOT NULL,
  "PosteComptableEcoTaxe" VARCHAR,
  "LibellePosteComptableEcoTaxe" VARCHAR,
  "OptionEcoTaxe" BOOLEAN
);
