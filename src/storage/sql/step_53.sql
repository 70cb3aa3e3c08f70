ALTER TABLE "main"."CLIENT" ADD COLUMN "VoirResponsableSurEdition" BOOLEAN;
