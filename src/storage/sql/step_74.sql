ALTER TABLE "main"."TVA" ADD COLUMN "SuffixeArticle" VARCHAR;
