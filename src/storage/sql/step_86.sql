ALTER TABLE "main"."ENTREPRISE2" ADD COLUMN "LongeurMaxPosteComptableClient" INTEGER;
UPDATE "main"."ENTREPRISE2" SET "LongeurMaxPosteComptableClient" = 8;
