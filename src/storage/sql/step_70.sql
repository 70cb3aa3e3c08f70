ALTER TABLE "main"."MODELE" ADD COLUMN "TypeDocument" INTEGER;
UPDATE "main"."MODELE" SET "TypeDocument" = 1;
