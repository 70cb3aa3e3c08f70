ALTER TABLE "main"."ENTREPRISE" ADD COLUMN "RepertoireExportComptable" VARCHAR;
