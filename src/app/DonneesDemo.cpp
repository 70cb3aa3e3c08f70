/*
 * Holds the fixed reference tables that the demonstration dossier is drawn from: first names,
 * family names, towns, street parts, company name patterns, legal forms, banks, catalogue models
 * and their variants, quote sections, remarks, free-text lines and job subjects. Each table is a
 * const array paired with an Nb count computed at compile time by TAILLE, so a code that picks by
 * index from 0 to its Nb minus one stays in range. The element types Ville, Banque, ModeleArticle
 * and Categorie come from the included header. All entries are string literals and numeric
 * constants with static storage, so pointers taken from them stay valid for the whole run.
 */
#include "app/DonneesDemo.h"

#include <iterator>

namespace donneesdemo {

// std::size on a built-in array gives its element count as size_t, and the cast to int lets counts
// be compared with int indices. Given a pointer instead of an array it does not compile, so every
// Nb constant follows its table when entries are added or removed. Being a #define, the macro is
// not bound by the namespace and stays defined after it closes.
#define TAILLE(t) static_cast<int>(std::size(t))

// Fifty men's first names, ten per row.
const char *const PrenomsHommes[] = {
    "Jean", "Pierre", "Michel", "André", "Philippe", "Alain", "Bernard", "Jacques", "Daniel", "Patrick",
    "Nicolas", "Christophe", "Stéphane", "Laurent", "Frédéric", "Julien", "Sébastien", "David", "Olivier", "Thierry",
    "Éric", "Pascal", "François", "Vincent", "Guillaume", "Thomas", "Antoine", "Maxime", "Romain", "Hugo",
    "Louis", "Lucas", "Mathieu", "Benoît", "Gilles", "Yves", "Hervé", "Dominique", "Arnaud", "Cédric",
    "Jérôme", "Loïc", "Yannick", "Gaëtan", "Clément", "Baptiste", "Quentin", "Adrien", "Florian", "Émile",
};
// Equals 50 with the list as it stands; a valid index runs from 0 to 49.
const int NbPrenomsHommes = TAILLE(PrenomsHommes);

// Fifty women's first names, ten per row, kept separate from the men's so a first name can be
// chosen to match a title or gender.
const char *const PrenomsFemmes[] = {
    "Marie", "Nathalie", "Isabelle", "Sylvie", "Catherine", "Françoise", "Christine", "Monique", "Valérie", "Sandrine",
    "Sophie", "Céline", "Stéphanie", "Véronique", "Anne", "Martine", "Nicole", "Aurélie", "Julie", "Camille",
    "Émilie", "Claire", "Laure", "Hélène", "Élodie", "Caroline", "Virginie", "Pauline", "Mathilde", "Manon",
    "Chloé", "Léa", "Sarah", "Agnès", "Brigitte", "Odile", "Annick", "Maryvonne", "Gaëlle", "Solène",
    "Margaux", "Lucie", "Charlotte", "Juliette", "Inès", "Élise", "Bénédicte", "Josiane", "Colette", "Anaïs",
};
// Equals 50, like the men's list.
const int NbPrenomsFemmes = TAILLE(PrenomsFemmes);

// Family names, some compound with a space ("Le Gall", "Da Silva", "Le Roux") and several also
// found among the first names ("Bernard", "Thomas", "Laurent"). A generated person can therefore
// carry the same word as first and family name.
const char *const Noms[] = {
    "Martin", "Bernard", "Thomas", "Petit", "Robert", "Richard", "Durand", "Dubois", "Moreau", "Laurent",
    "Simon", "Michel", "Lefèvre", "Leroy", "Roux", "David", "Bertrand", "Morel", "Fournier", "Girard",
    "Bonnet", "Dupont", "Lambert", "Fontaine", "Rousseau", "Vincent", "Muller", "Lefebvre", "Faure", "Mercier",
    "Blanc", "Guérin", "Boyer", "Garnier", "Chevalier", "François", "Legrand", "Gauthier", "Garcia", "Perrin",
    "Robin", "Clément", "Morin", "Nicolas", "Henry", "Roussel", "Mathieu", "Gautier", "Masson", "Marchand",
    "Duval", "Denis", "Dumont", "Marie", "Lemaire", "Noël", "Meyer", "Dufour", "Meunier", "Brun",
    "Blanchard", "Giraud", "Joly", "Rivière", "Lucas", "Brunet", "Gaillard", "Barbier", "Arnaud", "Martinez",
    "Gérard", "Roche", "Renard", "Schmitt", "Roy", "Leroux", "Colin", "Vidal", "Caron", "Picard",
    "Roger", "Fabre", "Aubert", "Lemoine", "Renaud", "Dumas", "Lacroix", "Olivier", "Philippe", "Bourgeois",
    "Pierre", "Benoît", "Rey", "Leclerc", "Payet", "Rolland", "Leclercq", "Guillaume", "Lecomte", "Lopez",
    "Jean", "Dupuy", "Guillot", "Hubert", "Berger", "Carpentier", "Sanchez", "Dupuis", "Moulin", "Louis",
    "Deschamps", "Huet", "Vasseur", "Perez", "Boucher", "Fleury", "Royer", "Klein", "Jacquet", "Adam",
    "Paris", "Poirier", "Marty", "Aubry", "Guyot", "Carré", "Charles", "Renault", "Charpentier", "Ménard",
    "Maillard", "Baron", "Bertin", "Bailly", "Hervé", "Schneider", "Fernandez", "Le Gall", "Collet", "Léger",
    "Bouvier", "Julien", "Prévost", "Millet", "Perrot", "Daniel", "Le Roux", "Cousin", "Germain", "Breton",
    "Besson", "Langlois", "Rémy", "Le Goff", "Pelletier", "Lévêque", "Perrier", "Leblanc", "Barré", "Lebrun",
    "Marchal", "Weber", "Mallet", "Hamon", "Boulanger", "Jacob", "Monnier", "Michaud", "Rodriguez", "Guichard",
    "Gillet", "Étienne", "Grondin", "Poulain", "Tessier", "Chevallier", "Collin", "Chauvin", "Da Silva", "Bouchet",
    "Gay", "Lemaître", "Bénard", "Maréchal", "Humbert", "Reynaud", "Antoine", "Hoarau", "Perret", "Barthélemy",
    "Cordier", "Pichon", "Lejeune", "Gilbert", "Lamy", "Delaunay", "Pasquier", "Carlier", "Laporte", "Gohier",
    "Chesneau", "Bellanger", "Cailleau", "Guéry", "Jousselin", "Raimbault", "Chauveau", "Brochard", "Rabouin", "Tijou",
};
// Counted from the array, so growing the list of names needs no other change.
const int NbNoms = TAILLE(Noms);

// Anjou and its neighbours, where a joinery workshop finds most of its clients, and a
// few cities farther away for the professional clients.
const Ville Villes[] = {
    {"49000", "Angers", "02 41", 60},
    {"49100", "Angers", "02 41", 40},
    {"49240", "Avrillé", "02 41", 14},
    {"49070", "Beaucouzé", "02 41", 8},
    {"49080", "Bouchemaine", "02 41", 8},
    {"49130", "Les Ponts-de-Cé", "02 41", 10},
    {"49124", "Saint-Barthélemy-d'Anjou", "02 41", 9},
    {"49800", "Trélazé", "02 41", 10},
    {"49000", "Écouflant", "02 41", 4},
    {"49460", "Montreuil-Juigné", "02 41", 6},
    {"49480", "Saint-Sylvain-d'Anjou", "02 41", 4},
    {"49320", "Brissac-Quincé", "02 41", 4},
    {"49400", "Saumur", "02 41", 14},
    {"49300", "Cholet", "02 41", 14},
    {"49500", "Segré", "02 41", 5},
    {"49290", "Chalonnes-sur-Loire", "02 41", 5},
    {"49700", "Doué-la-Fontaine", "02 41", 4},
    {"49150", "Baugé", "02 41", 3},
    {"49430", "Durtal", "02 41", 3},
    {"49140", "Seiches-sur-le-Loir", "02 41", 3},
    {"49120", "Chemillé", "02 41", 3},
    {"49600", "Beaupréau", "02 41", 3},
    {"49160", "Longué-Jumelles", "02 41", 3},
    {"49610", "Mûrs-Érigné", "02 41", 5},
    {"49070", "Saint-Jean-de-Linières", "02 41", 2},
    {"49070", "Saint-Lambert-la-Potherie", "02 41", 2},
    {"49170", "Savennières", "02 41", 2},
    {"49170", "Saint-Georges-sur-Loire", "02 41", 3},
    {"49220", "Le Lion-d'Angers", "02 41", 3},
    {"49125", "Tiercé", "02 41", 3},
    {"49125", "Briollay", "02 41", 2},
    {"49112", "Pellouailles-les-Vignes", "02 41", 2},
    {"49130", "Sainte-Gemmes-sur-Loire", "02 41", 3},
    {"49610", "Juigné-sur-Loire", "02 41", 2},
    {"49250", "Saint-Mathurin-sur-Loire", "02 41", 2},
    {"49250", "Beaufort-en-Vallée", "02 41", 3},
    {"49570", "Montjean-sur-Loire", "02 41", 2},
    {"49123", "Champtocé-sur-Loire", "02 41", 2},
    {"49440", "Candé", "02 41", 2},
    {"49420", "Pouancé", "02 41", 2},
    {"49330", "Châteauneuf-sur-Sarthe", "02 41", 2},
    {"49460", "Feneu", "02 41", 2},
    {"49460", "Cantenay-Épinard", "02 41", 2},
    {"49370", "Bécon-les-Granits", "02 41", 2},
    {"49190", "Rochefort-sur-Loire", "02 41", 2},
    {"49190", "Denée", "02 41", 1},
    {"49380", "Thouarcé", "02 41", 1},
    {"49540", "Martigné-Briand", "02 41", 1},
    {"49310", "Vihiers", "02 41", 2},
    {"49350", "Gennes", "02 41", 1},
    {"49650", "Allonnes", "02 41", 1},
    {"49390", "Vernantes", "02 41", 1},
    {"49490", "Noyant", "02 41", 1},
    {"53000", "Laval", "02 43", 5},
    {"53200", "Château-Gontier", "02 43", 3},
    {"53400", "Craon", "02 43", 1},
    {"72300", "Sablé-sur-Sarthe", "02 43", 3},
    {"72200", "La Flèche", "02 43", 3},
    {"72000", "Le Mans", "02 43", 4},
    {"37000", "Tours", "02 47", 3},
    {"37500", "Chinon", "02 47", 1},
    {"44000", "Nantes", "02 40", 6},
    {"44150", "Ancenis", "02 40", 2},
    {"44400", "Rezé", "02 40", 2},
    {"44800", "Saint-Herblain", "02 40", 2},
    {"35000", "Rennes", "02 99", 2},
    {"79300", "Bressuire", "05 49", 1},
    {"79100", "Thouars", "05 49", 1},
    {"85000", "La Roche-sur-Yon", "02 51", 1},
    {"75011", "Paris", "01 45", 2},
    {"75015", "Paris", "01 45", 2},
    {"92100", "Boulogne-Billancourt", "01 46", 1},
    {"69003", "Lyon", "04 78", 1},
};
// Each entry gives a postcode, a town, the first two digit groups of a landline number and an
// integer from 1 to 60. Postcodes repeat across towns (49070 serves three entries, 49000 two
// towns), and Angers and Paris each appear under two postcodes. Neither the postcode nor the town
// alone identifies an entry.
const int NbVilles = TAILLE(Villes);

// Street types, with repeats: "rue" fills 5 of the 16 slots and "avenue" and "chemin" 2 each. If
// an index is drawn evenly, a street is a "rue" with odds 5 in 16, and rare types such as "quai"
// or "square" 1 in 16.
const char *const TypesVoies[] = {
    "rue", "rue", "rue", "rue", "avenue", "avenue", "boulevard", "place", "impasse", "chemin",
    "allée", "route", "square", "quai", "rue", "chemin",
};
// Counts the repeats too, 16 slots for 11 distinct words.
const int NbTypesVoies = TAILLE(TypesVoies);

// Each street name already carries its own article ("de la", "du", "des", "d'", "de l'") or is a
// bare proper name. Joining a type and a name with one space, as in "rue" and "de la Gare",
// therefore reads as a French address with no grammar logic.
const char *const NomsVoies[] = {
    "de la République", "Victor Hugo", "Jean Jaurès", "des Lilas", "du Moulin", "de la Gare", "Pasteur",
    "du Général de Gaulle", "des Écoles", "de l'Église", "des Vignes", "du Château", "Saint-Martin",
    "des Tilleuls", "de la Loire", "du Port", "des Acacias", "Jules Ferry", "Gambetta", "Carnot", "Voltaire",
    "Émile Zola", "de Verdun", "de la Paix", "du Stade", "des Peupliers", "des Chênes", "de Bretagne", "d'Anjou",
    "Molière", "Lamartine", "Paul Bert", "Clemenceau", "Foch", "du Maréchal Leclerc", "des Rosiers", "du Bourg",
    "des Noyers", "de la Fontaine", "des Ardoisières", "du Roi René", "Bressigny", "de la Chalouère",
    "des Mauges", "du Lavoir", "des Vergers", "de la Croix Blanche", "des Genêts", "des Prés", "du Val de Loire",
    "Saint-Aubin", "du Mail", "des Tanneurs", "Plantagenêt", "de la Roseraie", "des Hirondelles", "des Cèdres",
    "de la Boulaie", "du Pressoir", "des Coteaux", "du Layon", "de l'Authion", "de la Maine", "Chanzy",
    "Albert Camus", "Louis Pasteur", "Anatole France", "Saint-Exupéry", "des Capucins", "de la Doutre",
};
// Counted from the array; no name relies on a particular position.
const int NbNomsVoies = TAILLE(NomsVoies);

// Extra address details: a building, residence, apartment, lieu-dit, stairway or floor.
const char *const ComplementsAdresse[] = {
    "Bâtiment B", "Résidence Les Tilleuls", "Appartement 12", "Le Clos du Verger", "Lieu-dit La Grande Noue",
    "Escalier C", "Résidence du Parc", "La Métairie", "Hameau de la Fontaine", "2e étage",
};
const int NbComplementsAdresse = TAILLE(ComplementsAdresse);

// Names of business and industrial zones, written with the abbreviations (ZA, ZI, ZAC) that French
// addresses use.
const char *const ZonesActivite[] = {
    "ZA des Landes", "ZI Angers-Beaucouzé", "Parc d'activités de l'Océane", "ZAC du Buisson", "ZA La Claie Brunette",
    "Parc Saint-Serge", "ZA du Moulin Marcille", "ZI de Saint-Barthélemy", "Technopole d'Angers",
};
const int NbZonesActivite = TAILLE(ZonesActivite);

// "%1" stands for a family name, "%2" for "de" and a town ("d'Angers", "des Ponts-de-Cé");
// "C:" marks a public body, "A:" an association (neither has a legal form nor a VAT number).
const char *const ModelesEntreprises[] = {
    "%1 Immobilier", "Boulangerie %1", "Cabinet %1", "Garage %1", "SCI Les Tilleuls", "SCI du Pressoir",
    "Hôtel de la Gare", "Restaurant Le Saint-Aubin", "Syndic %1 Habitat", "%1 Bâtiment", "Agence %1 Architecture",
    "Pharmacie de la Place", "Cave %1", "A:Crèche Les Petits Loups", "C:EHPAD Les Glycines", "Camping Les Bords de Loire",
    "C:Mairie %2", "C:Commune %2", "%1 & Fils", "Atelier %1", "Domaine %1", "Librairie %1", "Maison %1",
    "Cabinet dentaire %1", "Étude notariale %1", "Rénovation %1", "Gîtes %2", "Brasserie du Mail",
    "Fromagerie %1", "Salon de coiffure %1", "Auto-école %1", "Fleurs %1", "C:Collège Jean Monnet",
    "A:École Saint-Joseph", "A:Association Les Amis %2", "C:Anjou Habitat", "C:Office de tourisme %2",
};
// A name is built by dropping a leading "C:" or "A:" marker and putting a family name in place of
// %1 or a "de + town" form in place of %2. For example, "C:Mairie %2" with Angers gives "Mairie
// d'Angers", a public body with no legal form or VAT number. Entries with neither placeholder
// ("SCI Les Tilleuls", "Hôtel de la Gare") come out identical whatever family or town is chosen,
// so two clients can share such a name.
const int NbModelesEntreprises = TAILLE(ModelesEntreprises);

// Eight slots with SARL and SAS each listed twice. An even draw gives each of these two 2 chances
// in 8, and EURL, SCI, SA and SNC 1 in 8.
const char *const FormesJuridiques[] = {"SARL", "SARL", "SAS", "SAS", "EURL", "SCI", "SA", "SNC"};
const int NbFormesJuridiques = TAILLE(FormesJuridiques);

// "Gérant" fills two of the six slots, so an even draw picks it with odds 2 in 6.
const char *const FonctionsResponsable[] = {
    "Gérant", "Gérant", "Président", "Directeur général", "Chef d'entreprise", "Directeur Administratif et Financier",
};
const int NbFonctionsResponsable = TAILLE(FonctionsResponsable);

// Each bank gives its name, a five-digit code of the form a RIB's bank code takes, and a BIC. The
// BICs come in both the 8- and 11-character forms of ISO 9362 ("CMCIFR2A" and "AGRIFRPP879").
const Banque Banques[] = {
    {"Crédit Agricole Anjou Maine", "17906", "AGRIFRPP879"},
    {"Banque Populaire Grand Ouest", "13807", "CCBPFRPPNAN"},
    {"Crédit Mutuel Anjou", "15489", "CMCIFR2A"},
    {"CIC Ouest", "30047", "CMCIFRPP"},
    {"Caisse d'Épargne Bretagne Pays de Loire", "14445", "CEPAFRPP444"},
    {"La Banque Postale", "20041", "PSSTFRPPNTE"},
    {"BNP Paribas", "30004", "BNPAFRPPXXX"},
    {"Société Générale", "30003", "SOGEFRPP"},
    {"LCL", "30002", "CRLYFRPP"},
};
// Nine banks.
const int NbBanques = TAILLE(Banques);

// Each model gives its category, designation, unit, two prices, an integer (5, 10 or 20) and a
// description that is often empty. In every row the first price is below the second; it is zero
// for labour, travel and some service rows, which have no bought-in part. Category strings must be
// spelled exactly as in Categories, "œ" included, or a section matching by name would not find its
// models.
const ModeleArticle Articles[] = {
    // Outside joinery
    {"Menuiserie extérieure", "Fenêtre PVC double vitrage 2 vantaux 115x125", "u", 298.00, 545.00, 5,
     "Fenêtre PVC blanc, double vitrage 4/20/4 argon, Uw 1,3. Conforme aux exigences de performance énergétique."},
    {"Menuiserie extérieure", "Fenêtre bois chêne 1 vantail 60x95", "u", 265.00, 520.00, 5,
     "Chêne lamellé-collé, lasure incolore, double vitrage faiblement émissif."},
    {"Menuiserie extérieure", "Porte-fenêtre aluminium 2 vantaux 215x140", "u", 690.00, 1290.00, 5, ""},
    {"Menuiserie extérieure", "Porte d'entrée acier isolante", "u", 780.00, 1450.00, 5,
     "Serrure 5 points, seuil aluminium à rupture de pont thermique."},
    {"Menuiserie extérieure", "Porte de garage sectionnelle motorisée 240x200", "u", 990.00, 1690.00, 20, ""},
    {"Menuiserie extérieure", "Volet roulant électrique", "u", 265.00, 490.00, 10, ""},
    {"Menuiserie extérieure", "Volets battants bois (la paire)", "u", 240.00, 465.00, 10, ""},
    {"Menuiserie extérieure", "Baie coulissante aluminium 240x215", "u", 1150.00, 2190.00, 5, ""},
    {"Menuiserie extérieure", "Fenêtre de toit 78x98", "u", 320.00, 590.00, 5, ""},
    {"Menuiserie extérieure", "Portail battant aluminium 3,50 m", "u", 1180.00, 2050.00, 20, ""},
    {"Menuiserie extérieure", "Clôture bois", "ml", 28.00, 62.00, 20, ""},
    // Inside joinery
    {"Menuiserie intérieure", "Bloc-porte intérieur postformé 83 cm", "u", 92.00, 189.00, 10, ""},
    {"Menuiserie intérieure", "Bloc-porte chêne massif 73 cm", "u", 245.00, 455.00, 10, ""},
    {"Menuiserie intérieure", "Porte coulissante à galandage", "u", 310.00, 640.00, 10, ""},
    {"Menuiserie intérieure", "Escalier quart tournant hêtre", "u", 1650.00, 3450.00, 10,
     "Escalier sur mesure, marches hêtre 40 mm, limon à la française, vernis incolore."},
    {"Menuiserie intérieure", "Main courante chêne", "ml", 24.00, 58.00, 10, ""},
    {"Menuiserie intérieure", "Plinthe chêne 70 mm", "ml", 4.20, 11.50, 10, ""},
    {"Menuiserie intérieure", "Parquet chêne massif 14 mm", "m²", 38.00, 72.00, 10, ""},
    {"Menuiserie intérieure", "Parquet stratifié 8 mm", "m²", 11.50, 24.90, 10, ""},
    {"Menuiserie intérieure", "Lambris pin", "m²", 9.80, 21.00, 10, ""},
    {"Menuiserie intérieure", "Placard sur mesure, façades coulissantes", "ml", 310.00, 620.00, 10, ""},
    {"Menuiserie intérieure", "Dressing sur mesure", "ml", 420.00, 850.00, 10,
     "Caissons mélaminés 19 mm, penderies et tiroirs sur coulisses à fermeture amortie."},
    {"Menuiserie intérieure", "Étagère sur mesure", "ml", 45.00, 110.00, 10, ""},
    {"Menuiserie intérieure", "Isolation de combles en laine de bois", "m²", 14.00, 34.00, 5, ""},
    // Fittings and kitchens
    {"Agencement", "Plan de travail chêne massif", "ml", 95.00, 210.00, 10, ""},
    {"Agencement", "Meuble bas de cuisine 60 cm", "u", 140.00, 285.00, 10, ""},
    {"Agencement", "Meuble haut de cuisine 60 cm", "u", 95.00, 195.00, 10, ""},
    {"Agencement", "Bibliothèque sur mesure", "ml", 380.00, 790.00, 20, ""},
    {"Agencement", "Comptoir d'accueil", "u", 1350.00, 2800.00, 20,
     "Comptoir en panneaux stratifiés, plateau en chêne, éclairage LED intégré."},
    {"Agencement", "Habillage mural en tasseaux de chêne", "m²", 58.00, 135.00, 20, ""},
    // Decking
    {"Terrasse", "Terrasse en ipé", "m²", 62.00, 129.00, 10, ""},
    {"Terrasse", "Terrasse en pin classe 4", "m²", 19.00, 45.00, 10, ""},
    {"Terrasse", "Lambourde pin classe 4", "ml", 2.90, 7.50, 10, ""},
    {"Terrasse", "Pergola bois 3x4 m", "u", 890.00, 1790.00, 20, ""},
    // Hardware
    {"Quincaillerie", "Serrure 3 points", "u", 68.00, 139.00, 20, ""},
    {"Quincaillerie", "Poignée de porte inox", "u", 14.50, 32.00, 20, ""},
    {"Quincaillerie", "Paumelles laiton (lot de 3)", "lot", 9.80, 22.50, 20, ""},
    {"Quincaillerie", "Cylindre de sécurité", "u", 38.00, 79.00, 20, ""},
    {"Quincaillerie", "Joint d'étanchéité", "ml", 1.10, 3.60, 20, ""},
    {"Quincaillerie", "Vis inox 5x50 (boîte de 200)", "boîte", 12.40, 24.90, 20, ""},
    {"Quincaillerie", "Colle polyuréthane", "u", 7.20, 15.90, 20, ""},
    {"Quincaillerie", "Mastic acrylique", "u", 3.10, 7.90, 20, ""},
    // Supplies
    {"Fournitures", "Panneau contreplaqué 18 mm 250x122", "u", 42.00, 79.00, 20, ""},
    {"Fournitures", "Panneau MDF 19 mm 244x122", "u", 24.00, 46.00, 20, ""},
    {"Fournitures", "Tasseau sapin 27x40", "ml", 0.95, 2.40, 20, ""},
    {"Fournitures", "Lasure chêne clair 5 L", "u", 48.00, 89.00, 20, ""},
    {"Fournitures", "Vernis parquet 2,5 L", "u", 39.00, 74.00, 20, ""},
    // Labour
    {"Main d'œuvre", "Main d'œuvre menuisier", "h", 0, 52.00, 10, ""},
    {"Main d'œuvre", "Main d'œuvre compagnon", "h", 0, 44.00, 10, ""},
    {"Main d'œuvre", "Pose de fenêtre", "u", 0, 165.00, 5, ""},
    {"Main d'œuvre", "Pose de porte intérieure", "u", 0, 120.00, 10, ""},
    {"Main d'œuvre", "Pose de parquet", "m²", 0, 24.00, 10, ""},
    {"Main d'œuvre", "Dépose et évacuation de l'existant", "forfait", 0, 180.00, 10, ""},
    {"Main d'œuvre", "Prise de cotes et métré", "forfait", 0, 90.00, 20, ""},
    {"Main d'œuvre", "Étude et plans", "forfait", 0, 350.00, 20, ""},
    // Travel and site
    {"Déplacement", "Déplacement zone 1 (moins de 15 km)", "forfait", 0, 35.00, 20, ""},
    {"Déplacement", "Déplacement zone 2 (15 à 40 km)", "forfait", 0, 65.00, 20, ""},
    {"Déplacement", "Location d'échafaudage", "semaine", 95.00, 160.00, 20, ""},
    // Services
    {"Services", "Dépannage serrurerie", "forfait", 0, 95.00, 20, ""},
    {"Services", "Contrat d'entretien annuel des menuiseries", "an", 0, 240.00, 20, ""},
    {"Services", "Traitement insecticide de charpente", "m²", 4.50, 18.00, 10, ""},
};
// Counts 61 models, eleven more than the 50 articles an OptionsDemo asks for by default.
const int NbArticles = TAILLE(Articles);

// A larger catalogue repeats the models in other sizes and finishes.
const char *const Variantes[] = {
    "finition blanc", "finition chêne doré", "gris anthracite", "grand format", "petit format", "gamme confort",
    "gamme premium", "finition noyer", "ton bois naturel", "sur mesure", "finition brut", "version renforcée",
};
// Twelve suffixes. With these, a catalogue can hold more articles than there are models and still
// give each one a distinct designation, such as a model's name followed by "grand format".
const int NbVariantes = TAILLE(Variantes);

// Each section has a title and four slots of article categories; the unused slots are nullptr, so
// a reader of the slots stops at the first nullptr. Each category used in Articles appears in at
// least one section. "Menuiserie intérieure" appears in two ("Fourniture des menuiseries" and
// "Agencement sur mesure"), so its models can appear under either title.
const Categorie Categories[] = {
    {"Fourniture des menuiseries", {"Menuiserie extérieure", "Menuiserie intérieure", nullptr, nullptr}},
    {"Pose et main d'œuvre", {"Main d'œuvre", nullptr, nullptr, nullptr}},
    {"Agencement sur mesure", {"Agencement", "Menuiserie intérieure", nullptr, nullptr}},
    {"Terrasse", {"Terrasse", nullptr, nullptr, nullptr}},
    {"Quincaillerie et fournitures", {"Quincaillerie", "Fournitures", nullptr, nullptr}},
    {"Frais de chantier", {"Déplacement", "Services", nullptr, nullptr}},
};
// Six sections; the slot list in each holds at most four categories, and the shown entries use at
// most two.
const int NbCategories = TAILLE(Categories);

// Ready-made remarks, each a full sentence ending with a full stop, for use as comment lines on
// documents.
const char *const Commentaires[] = {
    "Coloris à confirmer à la commande.",
    "Délai de fabrication : 4 à 6 semaines après acceptation du devis.",
    "Accès au chantier par le jardin, prévoir la protection des sols.",
    "Dimensions à confirmer après prise de cotes définitive.",
    "Travaux éligibles au taux de TVA réduit : attestation simplifiée à remplir par le client.",
    "Évacuation des déchets en déchetterie professionnelle incluse.",
    "Garantie décennale : contrat n° 4512 87 auprès de la SMABTP.",
    "Pose réalisée selon le DTU 36.5.",
    "Le client fournit l'électricité et l'eau sur le chantier.",
    "Vitrage feuilleté de sécurité côté intérieur.",
};
const int NbCommentaires = TAILLE(Commentaires);

// Designations of work with no unit or price in these tables, unlike the catalogue models; any
// quantity or price for them has to be set by the code that uses them.
const char *const LignesLibres[] = {
    "Réglage et graissage des ouvrants",
    "Fourniture et pose d'un habillage sur mesure",
    "Reprise d'embrasure et finitions",
    "Modification de la porte existante",
    "Remplacement d'un carreau cassé",
    "Ajustement de porte après changement de revêtement de sol",
    "Fabrication d'une trappe de visite",
    "Pose de barres de seuil",
};
const int NbLignesLibres = TAILLE(LignesLibres);

// Twelve job subjects naming a whole project rather than a single article.
const char *const ObjetsChantier[] = {
    "Rénovation des fenêtres", "Aménagement des combles", "Cuisine sur mesure", "Remplacement de la porte d'entrée",
    "Création d'un dressing", "Terrasse en bois", "Escalier intérieur", "Rénovation du parquet",
    "Agencement de la boutique", "Menuiseries de l'extension", "Portail et clôture", "Bibliothèque du salon",
};
const int NbObjetsChantier = TAILLE(ObjetsChantier);

} // namespace donneesdemo
