ALTER TABLE "main"."ENTREPRISE" ADD COLUMN "AffichagePrixHT3Decimale" Boolean;
