ALTER TABLE "main"."MODELE" RENAME TO "oXHFcGcd04oXHFcGcd04_MODELE";
CREATE TABLE "main"."MODELE" (
  "Id" INTEGER PRIMARY KEY NOT NULL,
  "TypeModele" INTEGER,
  "Libelle" VARCHAR,
  "Logo" VARCHAR,
  "Fond" VARCHAR,
  "ApparenceIndex" INTEGER,
  "CouleurIndex" INTEGER,
  "ColonnesNonAffichees" VARCHAR,
  "Couleurs" VARCHAR,
  "Defaut" BOOL
);
INSERT INTO "main"."MODELE" ("Id", "TypeModele", "Libelle", "Logo", "Fond", "ApparenceIndex", "CouleurIndex", "ColonnesNonAffichees", "Couleurs", "Defaut")
  SELECT "Id", "TypeModele", "Libelle", "Logo", '', "ApparenceIndex", '0', "ColonnesNonAffichees", "Couleurs", "Defaut" FROM "main"."oXHFcGcd04oXHFcGcd04_MODELE";
DROP TABLE "main"."oXHFcGcd04oXHFcGcd04_MODELE";
