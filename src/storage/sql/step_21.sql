UPDATE "main"."ENTREPRISE" SET "CocheMentionAcompte" = 'true', "CocheMentionAvoir" = 'true';
UPDATE "main"."MODELE" SET "TypeModele" = 2 WHERE "TypeModele" > 3;
