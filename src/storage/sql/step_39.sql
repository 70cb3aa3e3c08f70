ALTER TABLE "main"."MODELE" ADD COLUMN "CommentaireLibre" BLOB;
