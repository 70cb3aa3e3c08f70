ALTER TABLE "main"."ENTREPRISE" ADD COLUMN "DriverExportComptableDefaut" VARCHAR;
