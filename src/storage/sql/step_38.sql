ALTER TABLE "main"."ARTICLE" RENAME TO "oXHFcGcd04oXHFcGcd04_ARTICLE";
CREATE TABLE "main"."ARTICLE" (
  "Id" INTEGER PRIMARY KEY NOT NULL,
  "CodeArticle" VARCHAR,
  "Famille" VARCHAR,
  "Libelle" VARCHAR,
  "PrixHT" DOUBLE,
  "Unite" VARCHAR,
  "CompteComptable" VARCHAR,
  "Description" BLOB,
  "REF_TVA" INTEGER,
  "PrixAchat" DOUBLE
);
INSERT INTO "main"."ARTICLE" ("Id", "CodeArticle", "Famille", "Libelle", "PrixHT", "Unite", "CompteComptable", "Description", "REF_TVA", "PrixAchat")
  SELECT "Id", "CodeArticle", "Famille", "Libelle", "PrixHT", "Unite", "CompteComptable", "Description", "REF_TVA", "PrixAchat" FROM "main"."oXHFcGcd04oXHFcGcd04_ARTICLE";
DROP TABLE "main"."oXHFcGcd04oXHFcGcd04_ARTICLE";
