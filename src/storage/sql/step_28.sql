ALTER TABLE "main"."MODELE" ADD COLUMN "ModeleRelance" Boolean;
