ALTER TABLE "main"."CLIENT" RENAME TO "oXHFcGcd04oXHFcGcd04_CLIENT";
CREATE TABLE "main"."CLIENT" (
  "Id" INTEGER PRIMARY KEY NOT NULL,
  "CodeClient" VARCHAR,
  "Nom" VARCHAR,
  "Adresse1" VARCHAR,
  "Adresse2" VARCHAR,
  "CodePostal" VARCHAR,
  "Ville" VARCHAR,
  "Telephone" VARCHAR,
  "Portable" VARCHAR,
  "Fax" VARCHAR,
  "Email" VARCHAR,
  "SiteWeb" VARCHAR,
  "NumeroTVA" VARCHAR,
  "Famille" VARCHAR,
  "REF_ModeReglement" INTEGER,
  "CompteComptable" VARCHAR,
  "TauxRemise" FLOAT,
  "ResponsableCivilite" VARCHAR,
  "ResponsableNom" VARCHAR,
  "ResponsableFonction" VARCHAR,
  "NomBanque" VARCHAR
);
INSERT INTO "main"."CLIENT" ("Id", "CodeClient", "Nom", "Adresse1", "Adresse2", "CodePostal", "Ville", "Telephone", "Portable", "Fax", "Email", "SiteWeb", "NumeroTVA", "Famille", "REF_ModeReglement", "CompteComptable", "TauxRemise", "ResponsableCivilite", "ResponsableNom", "ResponsableFonction", "NomBanque")
  SELECT "Id", "CodeClient", "Nom", "Adresse1", "Adresse2", "CodePostal", "Ville", "Telephone", "Portable", "Fax", "Email", "SiteWeb", "NumeroTVA", "Famille", "REF_ModeReglement", "CompteComptable", "TauxRemise", "ResponsableCivilite", "ResponsableNom", "ResponsableFonction", "NomBanque" FROM "main"."oXHFcGcd04oXHFcGcd04_CLIENT";
DROP TABLE "main"."oXHFcGcd04oXHFcGcd04_CLIENT";
