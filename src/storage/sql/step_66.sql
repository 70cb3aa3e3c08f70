UPDATE "main"."LIGNE_FACTURE" SET "EcoTaxe" = 0;
UPDATE "main"."ARTICLE" SET "EcoTaxe" = 0;
