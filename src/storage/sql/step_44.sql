ALTER TABLE "main"."ENTREPRISE" ADD COLUMN "MentionBasseBordereau" BLOB;
ALTER TABLE "main"."ENTREPRISE" ADD COLUMN "MentionHauteBordereau" BLOB;
