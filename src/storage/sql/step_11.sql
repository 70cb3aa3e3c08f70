CREATE TABLE "main"."MODELE" (
  "Id" INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL,
  "TypeModele" INTEGER,
  "Libelle" VARCHAR,
  "Couleurs" VARCHAR,
  "MentionHaute" VARCHAR,
  "MentionBasse" VARCHAR,
  "ColonnesNonAffichees" VARCHAR,
  "ApparenceIndex" INTEGER,
  "Apparence" VARCHAR,
  "Defaut" BOOL
);
ALTER TABLE "main"."FACTURE" ADD COLUMN "REF_Modele" INTEGER;
