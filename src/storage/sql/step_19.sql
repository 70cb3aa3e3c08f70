ALTER TABLE "main"."FACTURE" ADD COLUMN "VerrouCompta" BOOL;
UPDATE "main"."FACTURE" SET "VerrouCompta" = 'false';
