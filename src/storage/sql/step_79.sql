ALTER TABLE "main"."MODELE" ADD COLUMN "LibelleSignature" VARCHAR;
UPDATE "main"."MODELE" SET "LibelleSignature" = "Bon pour accord";
