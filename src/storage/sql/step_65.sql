INSERT INTO "main"."ENTREPRISE2" ("Id", "PosteComptableEcoTaxe", "LibellePosteComptableEcoTaxe", "OptionEcoTaxe")
  VALUES (1, "707001", "Eco-participation", "false");
