ALTER TABLE "main"."ENTREPRISE2" ADD COLUMN "MentionHauteRelance0" BLOB;
ALTER TABLE "main"."ENTREPRISE2" ADD COLUMN "MentionBasseRelance0" BLOB;
UPDATE "main"."ECHEANCE" SET "NiveauRelance" = "NiveauRelance" + 1;
UPDATE "main"."ECHEANCE" SET "NiveauRelance" = 0 WHERE "NiveauRelance" = 1;
