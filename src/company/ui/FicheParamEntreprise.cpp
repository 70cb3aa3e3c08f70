/*
 * The company settings window, used both to create a company and to edit the current one. The
 * constructor builds every widget once: identity, address and legal boxes on the left, and a tab
 * panel on the right for options, accounting, numbering and the reference lists. Each user edit is
 * wired to marquerModifie. Afficher points the window at a TEntreprise, fills m_entreprise and the
 * widgets through AfficherInfos, and m_affichage mutes change tracking while that runs. Leaving
 * certain fields normalises them or derives other fields, through editingFinished handlers and an
 * event filter. Valider, or a confirmed close, runs RecupererInfos: it reads every widget back
 * into m_entreprise, saves when editing, and on success assigns the result to the caller's object.
 */
#include "company/ui/FicheParamEntreprise.h"

#include "common/ui/BoutonsConfirmation.h"
#include "common/ui/ChampsSaisie.h"
#include "common/Chemins.h"
#include "common/Messages.h"
#include "common/Nombres.h"
#include "company/ListesReference.h"
#include "company/Numerotation.h"
#include "company/ui/OngletsListes.h"
#include "storage/DataMod.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// How much wider the window is with the tabs shown.
constexpr int LargeurPanneau = 630;
// Cap, in months, for the first financial year. LireDureeExercice and normaliserDuree keep
// durations within 1..DureeMax.
constexpr int DureeMax = 23;

// Function-local static that holds the callback set by DefinirMiseAJourHistorique. While it is
// empty, RecupererInfos skips the call.
std::function<void(const QString &, const QString &)> &rappelHistorique()
{
    static std::function<void(const QString &, const QString &)> rappel;
    return rappel;
}

// Built once and shared by every window. These identity lists feed editable boxes, so a stored
// value outside them is still shown and saved.
const QStringList &formesJuridiques()
{
    static const QStringList l{"Auto-entrepreneur", "Entreprise individuelle", "BNC", "EURL", "EIRL", "SARL", "SAS",
                               "SA", "SCI", "SCOP", "SCM ", "SNC", "Association"};
    return l;
}

const QStringList &activitesPrincipales()
{
    static const QStringList l{"Prestation de services", "Négoce", "Travaux", "Etudes", "Autre"};
    return l;
}

const QStringList &civilites()
{
    static const QStringList l{"Monsieur", "Madame", "Mademoiselle", "Maître", "Docteur"};
    return l;
}

const QStringList &fonctions()
{
    static const QStringList l{"Chef d'entreprise",
                               "Entrepreneur individuel",
                               "Gérant",
                               "Président",
                               "Président Directeur Général",
                               "Président du Conseil d'Administration",
                               "Directeur général",
                               "Directeur Administratif et Financier",
                               "Administrateur",
                               "Président de l'Association"};
    return l;
}

// Durations are read back from item text through LireDureeExercice, which takes only the leading
// number of each item.
const QStringList &durees()
{
    static const QStringList l{"3 mois ", "6 mois", "12 mois", "15 mois", "18 mois"};
    return l;
}

// The quote validity is stored as a position in this list and clamped to 0..6 when shown, so the
// order of these items must not change.
const QStringList &delaisDevis()
{
    static const QStringList l{"1 semaine", "2 semaines", "1 mois", "2 mois", "3 mois", "6 mois", "12 mois"};
    return l;
}

// Offered client account lengths. They are matched as text and stored as the item's integer. A
// stored length that is not in this list is shown as the "8" item.
const QStringList &longueursMax()
{
    static const QStringList l{"6", "8", "10", "11", "12", "14", "15"};
    return l;
}

// Type 1 labels the fee row "Frais débours"; every other value, 0 included, labels it "Frais de
// port".
QString libelleFraisAnnexe(int type)
{
    return type == 1 ? QStringLiteral("Frais débours") : QStringLiteral("Frais de port");
}

// Rates and percentages: every "%" typed is dropped; an empty box is 0.
bool lireNombre(const QString &texte, double &x)
{
    QString t = texte;
    t.remove(QChar('%'));
    t = t.trimmed();
    // An empty box, or one holding only % signs and spaces, reads as 0 and counts as valid.
    // Clearing a rate therefore never takes the refusal path.
    if (t.isEmpty()) {
        x = 0;
        return true;
    }
    // Anything else is LireTaux's to parse; a false return sends the caller to refuserNombre.
    return LireTaux(t, &x);
}

QString texteNombre(double x)
{
    return FormatNombre(QStringLiteral("0.00##"), x);
}

// Two decimals, up to four when the stored amount has them: nothing stored is cut.
QString texteCapital(Currency m)
{
    return FormatMontant(QStringLiteral(",0.00##"), m);
}

// The capital as typed, an empty box being 0; false when it is not an amount.
bool lireCapital(const QString &texte, Currency &m)
{
    QString t = texte;
    // Only a blank box is 0. Unlike lireNombre, nothing is stripped before LireMontant, so a stray
    // character makes the amount unreadable.
    if (t.trimmed().isEmpty()) {
        m = Currency();
        return true;
    }
    return LireMontant(t, &m);
}

void choisirTexte(QComboBox *liste, const QString &texte)
{
    // Exact match only, so a stored value that differs in case or spacing is not taken as an
    // existing item.
    const int i = liste->findText(texte, Qt::MatchExactly);
    // In an editable box, an unknown value is shown as edit text without being added as an item,
    // so the offered list stays the fixed one.
    if (liste->isEditable()) {
        liste->setCurrentIndex(i);
        if (i < 0)
            liste->setEditText(texte);
        return;
    }
    if (i >= 0) {
        liste->setCurrentIndex(i);
        return;
    }
    // A value that is not among the items is kept rather than lost.
    if (!texte.isEmpty())
        liste->addItem(texte);
    // An empty value leaves no item current; for example, a blank LibelleCapital shows nothing
    // rather than "social". An appended value stays in the list for later Afficher calls.
    liste->setCurrentIndex(texte.isEmpty() ? -1 : liste->count() - 1);
}

QLabel *libelle(const QString &texte, QWidget *compagnon, QWidget *parent)
{
    auto *l = new QLabel(texte, parent);
    l->setBuddy(compagnon);
    return l;
}

} // namespace

// Replaces any earlier callback. RecupererInfos calls it with the dossier file name and the
// company name after a successful save outside creation.
void DefinirMiseAJourHistorique(std::function<void(const QString &, const QString &)> rappel)
{
    rappelHistorique() = std::move(rappel);
}

// Reads the leading digits of a duration text, leading spaces allowed. For example, "18 mois"
// gives 18 and "0" gives 1. Text that does not start with a digit returns false and leaves mois
// untouched.
bool TFicheParamEntreprise::LireDureeExercice(const QString &texte, int &mois)
{
    static const QRegularExpression debut(QStringLiteral("^\\s*(\\d+)"));
    const auto m = debut.match(texte);
    if (!m.hasMatch())
        return false;
    bool ok = false;
    const qint64 n = m.captured(1).toLongLong(&ok);
    // A long run of digits is simply more than the cap.
    mois = ok ? static_cast<int>(std::clamp<qint64>(n, 1, DureeMax)) : DureeMax;
    return true;
}

// --- construction ------------------------------------------------------------

TFicheParamEntreprise::TFicheParamEntreprise(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFicheParamEntreprise"));
    // Every widget must exist before DefinirPilotes and Afficher touch them.
    construire();
    // Gives the export list its "Aucun" entry and sets m_dernierPilote before any Afficher. The
    // entry functions call it again with the installed drivers.
    DefinirPilotes({});
}

QLineEdit *TFicheParamEntreprise::champ(QWidget *parent, const char *nom, int longueur)
{
    // Fields are made in screen order under their final parent: that order is the Tab order.
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(nom));
    LimiterSaisie(e, longueur);
    // textEdited fires only on user typing, never on setText, so filling the form does not count
    // as an edit.
    connect(e, &QLineEdit::textEdited, this, &TFicheParamEntreprise::marquerModifie);
    return e;
}

QComboBox *TFicheParamEntreprise::liste(QWidget *parent, const char *nom, const QStringList &elements,
                                        bool saisieLibre)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(nom));
    c->setEditable(saisieLibre);
    c->addItems(elements);
    // activated fires only on a user choice, unlike currentIndexChanged, so the setCurrentIndex
    // calls in AfficherInfos stay silent.
    connect(c, &QComboBox::activated, this, &TFicheParamEntreprise::marquerModifie);
    if (saisieLibre) {
        c->setInsertPolicy(QComboBox::NoInsert); // free text is a value, not a new item
        // In an editable box, typing counts as a change even before any item is chosen.
        connect(c->lineEdit(), &QLineEdit::textEdited, this, &TFicheParamEntreprise::marquerModifie);
    }
    return c;
}

void TFicheParamEntreprise::construire()
{
    auto *principal = new QVBoxLayout(this);
    auto *corps = new QHBoxLayout;
    corps->setSpacing(10);
    principal->addLayout(corps, 1);

    // Widgets are made under their final parent from the start, top-down: the
    // keyboard then follows the screen.
    auto *gauche = new QWidget(this);
    gauche->setObjectName(QStringLiteral("PanneauIdentite"));
    corps->addWidget(gauche);
    auto *dispositionGauche = new QHBoxLayout(gauche);
    dispositionGauche->setContentsMargins(0, 0, 0, 0);

    // Identity and address.
    auto *colonneA = new QVBoxLayout;
    dispositionGauche->addLayout(colonneA);
    {
        auto *g = new QGroupBox(QStringLiteral("Identité"), gauche);
        colonneA->addWidget(g);
        auto *grille = new QGridLayout(g);
        // Identity combos accept free text, and RecupererInfos stores their currentText, so a
        // typed value is kept word for word.
        FormeJuridique = liste(g, "FormeJuridique", formesJuridiques(), true);
        RaisonSociale = champ(g, "RaisonSociale");
        NomCommercial = champ(g, "NomCommercial");
        ActivitePrincipale = liste(g, "ActivitePrincipale", activitesPrincipales(), true);
        Activite = champ(g, "Activite");
        CiviliteResponsable = liste(g, "CiviliteResponsable", civilites(), true);
        NomResponsable = champ(g, "NomResponsable");
        FonctionResponsable = liste(g, "FonctionResponsable", fonctions(), true);
        int l = 0;
        grille->addWidget(libelle(QStringLiteral("Forme juridique"), FormeJuridique, g), l, 0);
        grille->addWidget(FormeJuridique, l++, 1, 1, 2);
        grille->addWidget(libelle(QStringLiteral("Raison sociale"), RaisonSociale, g), l, 0);
        grille->addWidget(RaisonSociale, l++, 1, 1, 2);
        grille->addWidget(libelle(QStringLiteral("Nom commercial"), NomCommercial, g), l, 0);
        grille->addWidget(NomCommercial, l++, 1, 1, 2);
        grille->addWidget(libelle(QStringLiteral("Activité principale"), ActivitePrincipale, g), l, 0);
        grille->addWidget(ActivitePrincipale, l++, 1, 1, 2);
        grille->addWidget(libelle(QStringLiteral("Activité"), Activite, g), l, 0);
        grille->addWidget(Activite, l++, 1, 1, 2);
        grille->addWidget(libelle(QStringLiteral("Responsable"), CiviliteResponsable, g), l, 0);
        // Civility and name share one row: the combo in column 1, the name in column 2.
        grille->addWidget(CiviliteResponsable, l, 1);
        grille->addWidget(NomResponsable, l++, 2);
        grille->addWidget(libelle(QStringLiteral("Fonction"), FonctionResponsable, g), l, 0);
        grille->addWidget(FonctionResponsable, l++, 1, 1, 2);
        grille->setColumnStretch(2, 1);
    }
    {
        auto *g = new QGroupBox(QStringLiteral("Coordonnées"), gauche);
        colonneA->addWidget(g);
        auto *grille = new QGridLayout(g);
        auto creer = [&](QLineEdit *&e, const char *nom, int longueur = 0) {
            e = champ(g, nom, longueur);
        };
        creer(Adresse1, "Adresse1");
        creer(Adresse2, "Adresse2");
        creer(CodePostal, "CodePostal", 10);
        creer(Ville, "Ville");
        creer(Tel, "Tel");
        creer(Portable, "Portable");
        creer(Fax, "Fax");
        creer(Email, "Email");
        creer(SiteWeb, "SiteWeb");
        int l = 0;
        grille->addWidget(libelle(QStringLiteral("Adresse"), Adresse1, g), l, 0);
        grille->addWidget(Adresse1, l++, 1, 1, 3);
        grille->addWidget(Adresse2, l++, 1, 1, 3);
        grille->addWidget(libelle(QStringLiteral("Code postal"), CodePostal, g), l, 0);
        grille->addWidget(CodePostal, l, 1);
        grille->addWidget(libelle(QStringLiteral("Ville"), Ville, g), l, 2);
        grille->addWidget(Ville, l++, 3);
        grille->addWidget(libelle(QStringLiteral("Téléphone"), Tel, g), l, 0);
        grille->addWidget(Tel, l, 1);
        grille->addWidget(libelle(QStringLiteral("Portable"), Portable, g), l, 2);
        grille->addWidget(Portable, l++, 3);
        grille->addWidget(libelle(QStringLiteral("Fax"), Fax, g), l, 0);
        grille->addWidget(Fax, l++, 1);
        grille->addWidget(libelle(QStringLiteral("E-mail"), Email, g), l, 0);
        grille->addWidget(Email, l++, 1, 1, 3);
        grille->addWidget(libelle(QStringLiteral("Site web"), SiteWeb, g), l, 0);
        grille->addWidget(SiteWeb, l++, 1, 1, 3);
        grille->setColumnStretch(3, 1);
    }
    colonneA->addStretch();

    // Legal mentions and VAT.
    auto *colonneB = new QVBoxLayout;
    dispositionGauche->addLayout(colonneB);
    {
        auto *g = new QGroupBox(QStringLiteral("Informations légales"), gauche);
        colonneB->addWidget(g);
        auto *grille = new QGridLayout(g);
        auto creer = [&](QLineEdit *&e, const char *nom, int longueur = 0) {
            e = champ(g, nom, longueur);
        };
        // Siret1 takes the first nine characters of the SIRET and Siret2 the rest. AfficherInfos
        // splits the stored value at that point and RecupererInfos joins the two halves back
        // together.
        creer(Siret1, "Siret1", 9);
        creer(Siret2, "Siret2");
        creer(APE, "APE");
        creer(RCS, "RCS");
        creer(RM, "RM");
        creer(MontantCapital, "MontantCapital");
        MontantCapital->setAlignment(Qt::AlignRight);
        // Not editable: choisirTexte appends any stored label outside "social"/"variable" as an
        // extra item so it is not lost.
        LibelleCapital = liste(g, "LibelleCapital", {QStringLiteral("social"), QStringLiteral("variable")}, false);
        AssujettiTVA = new QCheckBox(QStringLiteral("Assujetti à la TVA"), g);
        AssujettiTVA->setObjectName(QStringLiteral("AssujettiTVA"));
        // NumTVAIntra1 holds the first four characters of the VAT number, whose first two
        // deriverNumeroTVA reads as the country. NumTVAIntra2 holds the rest.
        creer(NumTVAIntra1, "NumTVAIntra1", 4);
        creer(NumTVAIntra2, "NumTVAIntra2");
        // The position is the stored CalculTVA code, clamped to 0..1 when shown; for example, a
        // stored 5 shows "Débit".
        CalculTVA = liste(g, "CalculTVA", {QStringLiteral("Encaissement"), QStringLiteral("Débit")}, false);
        NumTVAIntra1->setMaximumWidth(60);
        int l = 0;
        grille->addWidget(libelle(QStringLiteral("SIRET"), Siret1, g), l, 0);
        grille->addWidget(Siret1, l, 1);
        grille->addWidget(Siret2, l++, 2);
        grille->addWidget(libelle(QStringLiteral("Code APE"), APE, g), l, 0);
        grille->addWidget(APE, l++, 1, 1, 2);
        grille->addWidget(libelle(QStringLiteral("RCS"), RCS, g), l, 0);
        grille->addWidget(RCS, l++, 1, 1, 2);
        grille->addWidget(libelle(QStringLiteral("RM"), RM, g), l, 0);
        grille->addWidget(RM, l++, 1, 1, 2);
        grille->addWidget(libelle(QStringLiteral("Capital"), MontantCapital, g), l, 0);
        grille->addWidget(MontantCapital, l, 1);
        grille->addWidget(LibelleCapital, l++, 2);
        grille->addWidget(AssujettiTVA, l++, 0, 1, 3);
        grille->addWidget(libelle(QStringLiteral("N° TVA intracom."), NumTVAIntra1, g), l, 0);
        grille->addWidget(NumTVAIntra1, l, 1);
        grille->addWidget(NumTVAIntra2, l++, 2);
        grille->addWidget(libelle(QStringLiteral("TVA sur"), CalculTVA, g), l, 0);
        grille->addWidget(CalculTVA, l++, 1, 1, 2);
        grille->setColumnMinimumWidth(1, 100);
        grille->setColumnStretch(2, 1);
    }
    colonneB->addStretch();

    // The detailed panel.
    Onglets = new QTabWidget(this);
    Onglets->setObjectName(QStringLiteral("Onglets"));
    // The panel's minimum width matches the width DefinirAvance adds or removes, less the spacing
    // the row puts between the two sides.
    Onglets->setMinimumWidth(LargeurPanneau - corps->spacing());
    Onglets->setMinimumHeight(500);
    corps->addWidget(Onglets, 1);
    // Every builder runs before the connections below, which use the widgets these builders
    // create.
    Onglets->addTab(construireOptions(), QStringLiteral("Options"));
    Onglets->addTab(construireComptabilite(), QStringLiteral("Comptabilité"));
    OngletNumerotation = construireNumerotation();
    Onglets->addTab(OngletNumerotation, QStringLiteral("Numérotation"));
    construireListes();

    const BoutonsConfirmation boutons = CreerBoutonsConfirmation(this, QStringLiteral("Valider"), ToucheEntree::Confirme);
    BoutonValider = boutons.Confirmer;
    BoutonAnnuler = boutons.Annuler;
    BoutonAvance = new QPushButton(QStringLiteral("Avancé <<"), this);
    BoutonAvance->setObjectName(QStringLiteral("BoutonAvance"));
    // The Avancé toggle sits first in the button row, before Valider and Annuler.
    boutons.Ligne->insertWidget(0, BoutonAvance);
    principal->addLayout(boutons.Ligne);

    // Enter validates wherever the focus is, short of a grid cell being edited.
    for (QPushButton *b : findChildren<QPushButton *>())
        if (b != BoutonValider)
            b->setAutoDefault(false);

    // Only these three fields are watched for focus. Each has a follow-up when left changed: the
    // VAT number from the SIREN, the SIREN from the VAT number, and a currency warning.
    for (QWidget *w : {static_cast<QWidget *>(Siret1), static_cast<QWidget *>(NumTVAIntra2), static_cast<QWidget *>(Devise)})
        w->installEventFilter(this);

    // Both checkboxes drive activerTVA, which updates the VAT and eco-tax fields together.
    connect(AssujettiTVA, &QCheckBox::toggled, this, &TFicheParamEntreprise::activerTVA);
    connect(OptionEcoTaxe, &QCheckBox::toggled, this, &TFicheParamEntreprise::activerTVA);
    connect(GestionMarge, &QCheckBox::toggled, this, &TFicheParamEntreprise::activerMarge);
    // Marked on clicked, not toggled, because toggled also fires from the setChecked calls in
    // AfficherInfos.
    for (QAbstractButton *b : std::initializer_list<QAbstractButton *>{AssujettiTVA, OptionEcoTaxe, GestionMarge,
                                                                       OptionTVASuffixeArticle, PenaliteNombreFois,
                                                                       PenaliteTaux, ModeClientCentralise,
                                                                       ModeClientCode, ModeClientRaisonSociale})
        connect(b, &QAbstractButton::clicked, this, &TFicheParamEntreprise::marquerModifie);
    // Connected to activated, so the margin conversion runs only on a user choice. AfficherInfos
    // sets the index directly and syncs m_typeMargeAffiche itself.
    connect(TypeMarge, &QComboBox::activated, this, &TFicheParamEntreprise::changerTypeMarge);
    connect(FraisAnnexeType, &QComboBox::activated, this, &TFicheParamEntreprise::changerFraisAnnexe);
    // Passed straight to the TVA tab on every toggle, including the one AfficherInfos causes.
    connect(OptionTVASuffixeArticle, &QCheckBox::toggled, OngletTVA, &TOngletTVA::DefinirOptionSuffixe);
    // dateChanged also fires on setDate in AfficherInfos; the display flag filters those calls
    // out.
    connect(PeriodeExerciceDebut, &QDateEdit::dateChanged, this, [this] {
        if (!m_affichage)
            marquerModifie();
    });
    // Each rate is reformatted or refused as soon as Enter is pressed or the field loses focus.
    for (QLineEdit *e : {TauxPenalite, TauxEscompte, MargeDefaut, AcompteDefaut})
        connect(e, &QLineEdit::editingFinished, this, [this, e] { normaliserTaux(e); });
    connect(MontantCapital, &QLineEdit::editingFinished, this, &TFicheParamEntreprise::normaliserMontant);
    // The duration's own line edit is watched, since the combo box has no editingFinished signal.
    connect(DureeExercice->lineEdit(), &QLineEdit::editingFinished, this, &TFicheParamEntreprise::normaliserDuree);
    connect(BoutonParcourirFactures, &QPushButton::clicked, this, [this] {
        // Starts from the field's folder, or from the placeholder folder when that one is not
        // usable.
        parcourir(RepertoireFactures, QStringLiteral("Selectionner le dossier de stockage des factures"),
                  QStringLiteral("[MesDocuments]"));
    });
    connect(BoutonParcourirExport, &QPushButton::clicked, this, [this] {
        parcourir(RepertoireExportComptable, QStringLiteral("Selectionner le dossier de stockage des écritures comptables"),
                  QStringLiteral("[Bureau]"));
    });
    // A change inside any list tab marks the whole window as modified.
    for (TOngletListe *o : std::initializer_list<TOngletListe *>{OngletBanque, OngletTVA, OngletModeReglement,
                                                                 OngletPosteComptable})
        connect(o, &TOngletListe::modification, this, &TFicheParamEntreprise::marquerModifie);
    connect(BoutonAvance, &QPushButton::clicked, this, &TFicheParamEntreprise::BasculerAvance);
    connect(BoutonValider, &QPushButton::clicked, this, &TFicheParamEntreprise::valider);
    // Annuler goes through the overridden reject, which asks before dropping changes.
    connect(BoutonAnnuler, &QPushButton::clicked, this, &TFicheParamEntreprise::reject);
}

QWidget *TFicheParamEntreprise::construireOptions()
{
    // The page sits in a scroll area so it stays usable when the window is smaller than its
    // content.
    auto *defilement = new QScrollArea(Onglets);
    defilement->setWidgetResizable(true);
    defilement->setFrameShape(QFrame::NoFrame);
    auto *page = new QWidget(defilement);
    auto *disposition = new QVBoxLayout(page);
    {
        auto *g = new QGroupBox(QStringLiteral("Pénalités de retard et escompte"), page);
        disposition->addWidget(g);
        auto *grille = new QGridLayout(g);
        // Both radio buttons share the group box, so Qt makes them mutually exclusive.
        // AfficherInfos checks one of them from ModePenalite.
        PenaliteNombreFois = new QRadioButton(QStringLiteral("Nombre de fois / taux général"), g);
        PenaliteNombreFois->setObjectName(QStringLiteral("PenaliteNombreFois"));
        PenaliteTaux = new QRadioButton(QStringLiteral("Taux appliqué"), g);
        PenaliteTaux->setObjectName(QStringLiteral("PenaliteTaux"));
        TauxPenalite = champ(g, "TauxPenalite");
        TauxEscompte = champ(g, "TauxEscompte");
        for (QLineEdit *e : {TauxPenalite, TauxEscompte}) {
            e->setAlignment(Qt::AlignRight);
            e->setMaximumWidth(90);
        }
        grille->addWidget(PenaliteNombreFois, 0, 0, 1, 2);
        grille->addWidget(PenaliteTaux, 1, 0, 1, 2);
        grille->addWidget(libelle(QStringLiteral("Pénalité"), TauxPenalite, g), 2, 0);
        grille->addWidget(TauxPenalite, 2, 1);
        grille->addWidget(libelle(QStringLiteral("Taux d'escompte"), TauxEscompte, g), 3, 0);
        grille->addWidget(TauxEscompte, 3, 1);
        grille->addWidget(new QLabel(QStringLiteral("%"), g), 3, 2);
        grille->setColumnStretch(3, 1);
    }
    {
        auto *g = new QGroupBox(QStringLiteral("Exercice comptable"), page);
        disposition->addWidget(g);
        auto *grille = new QGridLayout(g);
        PeriodeExerciceDebut = new QDateEdit(g);
        PeriodeExerciceDebut->setObjectName(QStringLiteral("PeriodeExerciceDebut"));
        PeriodeExerciceDebut->setCalendarPopup(true);
        PeriodeExerciceDebut->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        // Editable, so any number of months can be typed; normaliserDuree rewrites the text once
        // editing ends.
        DureeExercice = liste(g, "DureeExercice", durees(), true);
        grille->addWidget(libelle(QStringLiteral("Début du premier exercice"), PeriodeExerciceDebut, g), 0, 0);
        grille->addWidget(PeriodeExerciceDebut, 0, 1);
        grille->addWidget(libelle(QStringLiteral("Durée du premier exercice"), DureeExercice, g), 1, 0);
        grille->addWidget(DureeExercice, 1, 1);
        grille->setColumnStretch(2, 1);
    }
    {
        auto *g = new QGroupBox(QStringLiteral("Marge"), page);
        disposition->addWidget(g);
        auto *grille = new QGridLayout(g);
        GestionMarge = new QCheckBox(QStringLiteral("Gestion de la marge"), g);
        GestionMarge->setObjectName(QStringLiteral("GestionMarge"));
        TypeMarge = liste(g, "TypeMarge", {QStringLiteral("Taux de marge"), QStringLiteral("Coefficient")}, false);
        MargeDefaut = champ(g, "MargeDefaut");
        MargeDefaut->setAlignment(Qt::AlignRight);
        MargeDefaut->setMaximumWidth(90);
        LibelleMargeDefaut = libelle(QStringLiteral("Marge par défaut"), MargeDefaut, g);
        LibelleMargeDefaut->setObjectName(QStringLiteral("LibelleMargeDefaut"));
        // activerMarge hides the sign in coefficient mode.
        SigneMarge = new QLabel(QStringLiteral("%"), g);
        SigneMarge->setObjectName(QStringLiteral("SigneMarge"));
        grille->addWidget(GestionMarge, 0, 0, 1, 3);
        grille->addWidget(libelle(QStringLiteral("Type de marge"), TypeMarge, g), 1, 0);
        grille->addWidget(TypeMarge, 1, 1, 1, 2);
        grille->addWidget(LibelleMargeDefaut, 2, 0);
        grille->addWidget(MargeDefaut, 2, 1);
        grille->addWidget(SigneMarge, 2, 2);
        grille->setColumnStretch(3, 1);
    }
    {
        auto *g = new QGroupBox(QStringLiteral("Devis et acomptes"), page);
        disposition->addWidget(g);
        auto *grille = new QGridLayout(g);
        DelaiDevis = liste(g, "DelaiDevis", delaisDevis(), false);
        AcompteDefaut = champ(g, "AcompteDefaut");
        AcompteDefaut->setAlignment(Qt::AlignRight);
        AcompteDefaut->setMaximumWidth(90);
        grille->addWidget(libelle(QStringLiteral("Validité des devis"), DelaiDevis, g), 0, 0);
        grille->addWidget(DelaiDevis, 0, 1, 1, 2);
        grille->addWidget(libelle(QStringLiteral("Acompte par défaut"), AcompteDefaut, g), 1, 0);
        grille->addWidget(AcompteDefaut, 1, 1);
        grille->addWidget(new QLabel(QStringLiteral("%"), g), 1, 2);
        grille->setColumnStretch(3, 1);
    }
    {
        auto *g = new QGroupBox(QStringLiteral("Editions"), page);
        disposition->addWidget(g);
        auto *grille = new QGridLayout(g);
        Devise = champ(g, "Devise", 5);
        Devise->setMaximumWidth(60);
        RepertoireFactures = champ(g, "RepertoireFactures");
        BoutonParcourirFactures = new QPushButton(QStringLiteral("Parcourir..."), g);
        BoutonParcourirFactures->setObjectName(QStringLiteral("BoutonParcourirFactures"));
        grille->addWidget(libelle(QStringLiteral("Devise"), Devise, g), 0, 0);
        grille->addWidget(Devise, 0, 1, Qt::AlignLeft);
        grille->addWidget(libelle(QStringLiteral("Dossier des factures"), RepertoireFactures, g), 1, 0);
        grille->addWidget(RepertoireFactures, 1, 1);
        grille->addWidget(BoutonParcourirFactures, 1, 2);
        grille->setColumnStretch(1, 1);
    }
    disposition->addStretch();
    defilement->setWidget(page);
    return defilement;
}

QWidget *TFicheParamEntreprise::construireComptabilite()
{
    auto *defilement = new QScrollArea(Onglets);
    defilement->setWidgetResizable(true);
    defilement->setFrameShape(QFrame::NoFrame);
    auto *page = new QWidget(defilement);
    auto *disposition = new QVBoxLayout(page);
    {
        auto *g = new QGroupBox(QStringLiteral("Comptes clients"), page);
        disposition->addWidget(g);
        auto *grille = new QGridLayout(g);
        // The button ids 0 to 2 follow the ModePosteComptableClient codes. AfficherInfos and
        // RecupererInfos, however, set and read the buttons themselves.
        auto *groupe = new QButtonGroup(g);
        ModeClientCentralise = new QRadioButton(QStringLiteral("Compte client centralisé"), g);
        ModeClientCentralise->setObjectName(QStringLiteral("ModeClientCentralise"));
        PosteComptableClient = champ(g, "PosteComptableClient");
        LibellePosteComptableClient = champ(g, "LibellePosteComptableClient");
        ModeClientCode = new QRadioButton(QStringLiteral("Préfixe suivi du code client"), g);
        ModeClientCode->setObjectName(QStringLiteral("ModeClientCode"));
        PosteComptableClientCode = champ(g, "PosteComptableClientCode");
        ModeClientRaisonSociale = new QRadioButton(QStringLiteral("Préfixe suivi de la raison sociale"), g);
        ModeClientRaisonSociale->setObjectName(QStringLiteral("ModeClientRaisonSociale"));
        PosteComptableClientRaisonSociale = champ(g, "PosteComptableClientRaisonSociale");
        LongeurMaxPosteComptableClient = liste(g, "LongeurMaxPosteComptableClient", longueursMax(), false);
        groupe->addButton(ModeClientCentralise, 0);
        groupe->addButton(ModeClientCode, 1);
        groupe->addButton(ModeClientRaisonSociale, 2);
        for (QLineEdit *e : {PosteComptableClient, PosteComptableClientCode, PosteComptableClientRaisonSociale})
            e->setMaximumWidth(110);
        grille->addWidget(ModeClientCentralise, 0, 0);
        grille->addWidget(PosteComptableClient, 0, 1);
        grille->addWidget(LibellePosteComptableClient, 0, 2, 1, 2);
        grille->addWidget(ModeClientCode, 1, 0);
        grille->addWidget(PosteComptableClientCode, 1, 1);
        grille->addWidget(ModeClientRaisonSociale, 2, 0);
        grille->addWidget(PosteComptableClientRaisonSociale, 2, 1);
        auto *max = new QHBoxLayout;
        max->addWidget(libelle(QStringLiteral("Max"), LongeurMaxPosteComptableClient, g));
        max->addWidget(LongeurMaxPosteComptableClient);
        max->addStretch();
        grille->addLayout(max, 2, 2);
        grille->setColumnStretch(3, 1);
    }
    {
        auto *g = new QGroupBox(QStringLiteral("Comptes comptables"), page);
        disposition->addWidget(g);
        auto *grille = new QGridLayout(g);
        FraisAnnexeType = liste(g, "FraisAnnexeType", {libelleFraisAnnexe(0), libelleFraisAnnexe(1)}, false);
        grille->addWidget(libelle(QStringLiteral("Frais annexes"), FraisAnnexeType, g), 0, 0);
        grille->addWidget(FraisAnnexeType, 0, 1, 1, 2, Qt::AlignLeft);
        int l = 1;
        // Each call adds one account row at row l, advances l, and returns the row's label.
        auto ligne = [&](QLineEdit *&compte, const char *nomCompte, QLineEdit *&lib, const char *nomLibelle,
                         const QString &texte) {
            compte = champ(g, nomCompte);
            compte->setMaximumWidth(110);
            lib = champ(g, nomLibelle);
            QLabel *l0 = libelle(texte, compte, g);
            grille->addWidget(l0, l, 0);
            grille->addWidget(compte, l, 1);
            grille->addWidget(lib, l++, 2);
            return l0;
        };
        // Only the first row's label is kept: changerFraisAnnexe rewrites it when the fee type
        // changes.
        LibelleFraisAnnexe = ligne(PosteComptableFraisPort, "PosteComptableFraisPort", LibellePosteComptableFraisPort,
                                   "LibellePosteComptableFraisPort", libelleFraisAnnexe(0));
        LibelleFraisAnnexe->setObjectName(QStringLiteral("LibelleFraisAnnexe"));
        ligne(PosteComptableRemise, "PosteComptableRemise", LibellePosteComptableRemise, "LibellePosteComptableRemise",
              QStringLiteral("Remises"));
        ligne(PosteComptableEcartCharge, "PosteComptableEcartCharge", LibellePosteComptableEcartCharge,
              "LibellePosteComptableEcartCharge", QStringLiteral("Ecart de règlement (charge)"));
        ligne(PosteComptableEcartProduit, "PosteComptableEcartProduit", LibellePosteComptableEcartProduit,
              "LibellePosteComptableEcartProduit", QStringLiteral("Ecart de règlement (produit)"));
        ligne(PosteComptableAcompte, "PosteComptableAcompte", LibellePosteComptableAcompte,
              "LibellePosteComptableAcompte", QStringLiteral("Acomptes reçus"));
        ligne(PosteComptableLitige, "PosteComptableLitige", LibellePosteComptableLitige, "LibellePosteComptableLitige",
              QStringLiteral("Clients litigieux"));
        OptionEcoTaxe = new QCheckBox(QStringLiteral("Eco-taxe"), g);
        OptionEcoTaxe->setObjectName(QStringLiteral("OptionEcoTaxe"));
        PosteComptableEcoTaxe = champ(g, "PosteComptableEcoTaxe");
        PosteComptableEcoTaxe->setMaximumWidth(110);
        LibellePosteComptableEcoTaxe = champ(g, "LibellePosteComptableEcoTaxe");
        grille->addWidget(OptionEcoTaxe, l, 0);
        grille->addWidget(PosteComptableEcoTaxe, l, 1);
        grille->addWidget(LibellePosteComptableEcoTaxe, l++, 2);
        grille->setColumnStretch(2, 1);
    }
    {
        auto *g = new QGroupBox(QStringLiteral("Export comptable"), page);
        disposition->addWidget(g);
        auto *grille = new QGridLayout(g);
        LibelleJournalVente = champ(g, "LibelleJournalVente");
        LibelleJournalReglement = champ(g, "LibelleJournalReglement");
        for (QLineEdit *e : {LibelleJournalVente, LibelleJournalReglement})
            e->setMaximumWidth(60);
        // Starts empty; DefinirPilotes fills it with "Aucun" and the drivers.
        DriverExportComptable = liste(g, "DriverExportComptable", {}, false);
        RepertoireExportComptable = champ(g, "RepertoireExportComptable");
        BoutonParcourirExport = new QPushButton(QStringLiteral("Parcourir..."), g);
        BoutonParcourirExport->setObjectName(QStringLiteral("BoutonParcourirExport"));
        grille->addWidget(libelle(QStringLiteral("Journal des ventes"), LibelleJournalVente, g), 0, 0);
        grille->addWidget(LibelleJournalVente, 0, 1, Qt::AlignLeft);
        grille->addWidget(libelle(QStringLiteral("Journal des règlements"), LibelleJournalReglement, g), 1, 0);
        grille->addWidget(LibelleJournalReglement, 1, 1, Qt::AlignLeft);
        grille->addWidget(libelle(QStringLiteral("Format d'export"), DriverExportComptable, g), 2, 0);
        grille->addWidget(DriverExportComptable, 2, 1, 1, 2);
        grille->addWidget(libelle(QStringLiteral("Dossier d'export"), RepertoireExportComptable, g), 3, 0);
        grille->addWidget(RepertoireExportComptable, 3, 1);
        grille->addWidget(BoutonParcourirExport, 3, 2);
        grille->setColumnStretch(1, 1);
    }
    disposition->addStretch();
    defilement->setWidget(page);
    return defilement;
}

QWidget *TFicheParamEntreprise::construireNumerotation()
{
    auto *page = new QWidget(Onglets);
    page->setObjectName(QStringLiteral("OngletNumerotation"));
    auto *disposition = new QVBoxLayout(page);
    auto *explication = new QLabel(QStringLiteral("Saisissez les prochains numéros à attribuer."), page);
    explication->setWordWrap(true);
    disposition->addWidget(explication);
    auto *grille = new QGridLayout;
    disposition->addLayout(grille);
    int l = 0;
    // AfficherInfos shows the next number in each numbering field; RecupererInfos turns a changed
    // one back into the last number stored.
    auto ligne = [&](QLineEdit *&e, const char *nom, const QString &texte) {
        e = champ(page, nom);
        e->setMaximumWidth(160);
        grille->addWidget(libelle(texte, e, page), l, 0);
        grille->addWidget(e, l++, 1);
    };
    ligne(NumDevis, "NumDevis", QStringLiteral("Devis n°"));
    ligne(NumFacture, "NumFacture", QStringLiteral("Facture n°"));
    ligne(NumAvoir, "NumAvoir", QStringLiteral("Avoir n°"));
    ligne(NumBrouillon, "NumBrouillon", QStringLiteral("Brouillon n°"));
    ligne(NumClient, "NumClient", QStringLiteral("Client n°"));
    ligne(NumArticle, "NumArticle", QStringLiteral("Article n°"));
    grille->setColumnStretch(2, 1);
    disposition->addStretch();
    return page;
}

void TFicheParamEntreprise::construireListes()
{
    auto *pageTVA = new QWidget(Onglets);
    auto *dispositionTVA = new QVBoxLayout(pageTVA);
    // The checkbox and the TVA tab share one page, and their state is kept in step through the
    // toggled connection made by construire.
    OptionTVASuffixeArticle =
        new QCheckBox(QStringLiteral("Ventilation des comptes comptables articles en fonction de la TVA"), pageTVA);
    OptionTVASuffixeArticle->setObjectName(QStringLiteral("OptionTVASuffixeArticle"));
    dispositionTVA->addWidget(OptionTVASuffixeArticle);
    OngletTVA = new TOngletTVA(pageTVA);
    dispositionTVA->addWidget(OngletTVA, 1);
    Onglets->addTab(pageTVA, QStringLiteral("TVA"));
    OngletModeReglement = new TOngletModeReglement(Onglets);
    Onglets->addTab(OngletModeReglement, QStringLiteral("Modes de règlement"));
    OngletPosteComptable = new TOngletPosteComptable(Onglets);
    Onglets->addTab(OngletPosteComptable, QStringLiteral("Postes comptables"));
    OngletBanque = new TOngletBanque(Onglets);
    Onglets->addTab(OngletBanque, QStringLiteral("Banques"));
}

// --- display -----------------------------------------------------------------

void TFicheParamEntreprise::DefinirPilotes(const QStringList &pilotes)
{
    // The list is always rebuilt from scratch: "Aucun" first, then the given drivers in order.
    DriverExportComptable->clear();
    DriverExportComptable->addItem(QStringLiteral("Aucun"));
    DriverExportComptable->addItems(pilotes);
    // Marks the last entry of the list proper. With no drivers this is "Aucun" at 0. Any entry
    // after it is a stored name that is not offered.
    m_dernierPilote = DriverExportComptable->count() - 1;
}

void TFicheParamEntreprise::afficherPilote(const QString &nom)
{
    // A driver that is no longer installed stays chosen, after the list proper.
    while (DriverExportComptable->count() > m_dernierPilote + 1)
        DriverExportComptable->removeItem(DriverExportComptable->count() - 1);
    // An empty stored name selects the entry at m_dernierPilote, which RecupererInfos turns back
    // into an empty name.
    if (nom.isEmpty()) {
        DriverExportComptable->setCurrentIndex(m_dernierPilote);
        return;
    }
    // A stored name that is not in the list is appended after it and chosen, so saving without
    // touching the list keeps that name.
    int i = DriverExportComptable->findText(nom, Qt::MatchExactly);
    if (i < 0) {
        DriverExportComptable->addItem(nom);
        i = DriverExportComptable->count() - 1;
    }
    DriverExportComptable->setCurrentIndex(i);
}

void TFicheParamEntreprise::afficherDuree(int mois)
{
    // Selects the first item whose leading number equals mois; for example, 12 selects "12 mois".
    // With no match, the number is shown as free text, so 9 gives "9 mois".
    for (int i = 0; i < DureeExercice->count(); ++i) {
        int n = 0;
        if (LireDureeExercice(DureeExercice->itemText(i), n) && n == mois) {
            DureeExercice->setCurrentIndex(i);
            return;
        }
    }
    DureeExercice->setCurrentIndex(-1);
    DureeExercice->setEditText(QStringLiteral("%1 mois").arg(mois));
}

void TFicheParamEntreprise::Afficher(TEntreprise &entreprise, bool creation)
{
    // Edits go to m_entreprise. m_cible is assigned from it only after a successful
    // RecupererInfos, so cancelling leaves the caller's object as it was.
    m_cible = &entreprise;
    m_entreprise = entreprise;
    m_creation = creation;
    setWindowTitle(creation ? QStringLiteral("Création d'entreprise") : QStringLiteral("Informations de l'entreprise"));
    AfficherInfos();
    // Editing opens with the panel shown; creation starts with it hidden.
    DefinirAvance(!creation);
    RaisonSociale->setFocus();
}

void TFicheParamEntreprise::AfficherInfos()
{
    // Stays true until the end, so no signal raised while filling the widgets sets m_modifie.
    m_affichage = true;
    const RDataParamEntreprise &d = m_entreprise.Data;

    OngletBanque->Afficher(m_creation);
    OngletTVA->Afficher(m_creation);
    OngletModeReglement->Afficher(m_creation);
    OngletPosteComptable->Afficher(m_creation);
    OptionTVASuffixeArticle->setChecked(d.OptionTVASuffixeArticle);
    // Also set directly, because toggled does not fire when the checkbox already had this state.
    OngletTVA->DefinirOptionSuffixe(d.OptionTVASuffixeArticle);

    choisirTexte(FormeJuridique, d.FormeJuridique);
    AfficherTexte(RaisonSociale, d.RaisonSociale);
    AfficherTexte(NomCommercial, d.NomCommercial);
    choisirTexte(ActivitePrincipale, d.ActivitePrincipale);
    AfficherTexte(Activite, d.Activite);
    choisirTexte(CiviliteResponsable, d.CiviliteResponsable);
    AfficherTexte(NomResponsable, d.NomResponsable);
    choisirTexte(FonctionResponsable, d.FonctionResponsable);
    AfficherTexte(Adresse1, d.Adresse1);
    AfficherTexte(Adresse2, d.Adresse2);
    AfficherTexte(CodePostal, d.CodePostal);
    AfficherTexte(Ville, d.Ville);
    AfficherTexte(Tel, d.Tel);
    AfficherTexte(Portable, d.Portable);
    AfficherTexte(Fax, d.Fax);
    AfficherTexte(Email, d.Email);
    AfficherTexte(SiteWeb, d.SiteWeb);

    // Split after nine characters; a shorter SIRET leaves Siret2 empty.
    AfficherTexte(Siret1, d.Siret.left(9));
    AfficherTexte(Siret2, d.Siret.mid(9));
    AfficherTexte(APE, d.APE);
    AfficherTexte(RCS, d.RCS);
    AfficherTexte(RM, d.RM);
    // m_capital keeps the exact amount. When the box cannot be read, saving falls back to it.
    m_capital = d.MontantCapital;
    AfficherTexte(MontantCapital, texteCapital(d.MontantCapital));
    choisirTexte(LibelleCapital, d.LibelleCapital);
    AssujettiTVA->setChecked(d.AssujettiTVA);
    AfficherTexte(NumTVAIntra1, d.NumTVAIntra.left(4));
    AfficherTexte(NumTVAIntra2, d.NumTVAIntra.mid(4));
    CalculTVA->setCurrentIndex(std::clamp(d.CalculTVA, 0, 1));

    (d.ModePenalite == 0 ? PenaliteNombreFois : PenaliteTaux)->setChecked(true);
    AfficherTexte(TauxPenalite, texteNombre(d.TauxPenalite));
    AfficherTexte(TauxEscompte, texteNombre(d.TauxEscompte));
    const QDate debut = d.PeriodeExerciceDebut.toDate();
    // An invalid stored start date shows 1 January of the current year.
    PeriodeExerciceDebut->setDate(debut.isValid() ? debut : QDate(QDate::currentDate().year(), 1, 1));
    afficherDuree(d.DureeExercice);
    GestionMarge->setChecked(d.GestionMarge);
    // Records which type MargeDefaut is expressed in, so changerTypeMarge can tell a real switch
    // from reselecting the same type.
    m_typeMargeAffiche = std::clamp(d.TypeMarge, 0, 1);
    TypeMarge->setCurrentIndex(m_typeMargeAffiche);
    AfficherTexte(MargeDefaut, texteNombre(d.MargeDefaut));
    DelaiDevis->setCurrentIndex(std::clamp(d.DelaiDevis, 0, 6));
    AfficherTexte(AcompteDefaut, texteNombre(d.AcompteDefaut));
    AfficherTexte(Devise, d.Devise);
    AfficherTexte(RepertoireFactures, d.RepertoireFactures);

    (d.ModePosteComptableClient == 0   ? ModeClientCentralise
     : d.ModePosteComptableClient == 1 ? ModeClientCode
                                       : ModeClientRaisonSociale)
        ->setChecked(true);
    AfficherTexte(PosteComptableClient, d.PosteComptableClient);
    AfficherTexte(LibellePosteComptableClient, d.LibellePosteComptableClient);
    AfficherTexte(PosteComptableClientCode, d.PosteComptableClientCode);
    AfficherTexte(PosteComptableClientRaisonSociale, d.PosteComptableClientRaisonSociale);
    const int iMax = LongeurMaxPosteComptableClient->findText(QString::number(d.LongeurMaxPosteComptableClient));
    LongeurMaxPosteComptableClient->setCurrentIndex(iMax >= 0 ? iMax : LongeurMaxPosteComptableClient->findText("8"));
    FraisAnnexeType->setCurrentIndex(std::clamp(d.FraisAnnexeType, 0, 1));
    AfficherTexte(PosteComptableFraisPort, d.PosteComptableFraisPort);
    AfficherTexte(LibellePosteComptableFraisPort, d.LibellePosteComptableFraisPort);
    AfficherTexte(PosteComptableRemise, d.PosteComptableRemise);
    AfficherTexte(LibellePosteComptableRemise, d.LibellePosteComptableRemise);
    AfficherTexte(PosteComptableEcartCharge, d.PosteComptableEcartCharge);
    AfficherTexte(LibellePosteComptableEcartCharge, d.LibellePosteComptableEcartCharge);
    AfficherTexte(PosteComptableEcartProduit, d.PosteComptableEcartProduit);
    AfficherTexte(LibellePosteComptableEcartProduit, d.LibellePosteComptableEcartProduit);
    AfficherTexte(PosteComptableAcompte, d.PosteComptableAcompte);
    AfficherTexte(LibellePosteComptableAcompte, d.LibellePosteComptableAcompte);
    AfficherTexte(PosteComptableLitige, d.PosteComptableLitige);
    AfficherTexte(LibellePosteComptableLitige, d.LibellePosteComptableLitige);
    OptionEcoTaxe->setChecked(d.OptionEcoTaxe);
    AfficherTexte(PosteComptableEcoTaxe, d.PosteComptableEcoTaxe);
    AfficherTexte(LibellePosteComptableEcoTaxe, d.LibellePosteComptableEcoTaxe);
    AfficherTexte(LibelleJournalVente, d.LibelleJournalVente);
    AfficherTexte(LibelleJournalReglement, d.LibelleJournalReglement);
    afficherPilote(d.DriverExportComptableDefaut);
    AfficherTexte(RepertoireExportComptable, d.RepertoireExportComptable);

    // The user types the next numbers; the record keeps the last ones.
    m_numerosAffiches.clear();
    // Each shown next number is remembered per field, so RecupererInfos recomputes only the
    // counters the user actually changed.
    auto numero = [this](QLineEdit *e, const QString &dernier) {
        AfficherTexte(e, NumeroSuivant(dernier));
        m_numerosAffiches.insert(e, e->text());
    };
    numero(NumDevis, d.DernierNumDevis);
    numero(NumFacture, d.DernierNumFacture);
    numero(NumAvoir, d.DernierNumAvoir);
    // The draft field shows and stores the DernierNumAcompte counter.
    numero(NumBrouillon, d.DernierNumAcompte);
    numero(NumClient, d.DernierNumClient);
    numero(NumArticle, d.DernierNumArticle);

    // What a box held when it was entered tells whether leaving it changed anything.
    m_texteEntree.clear();
    // Starting texts for the focus-watched fields; leaving one unchanged then triggers nothing.
    for (QLineEdit *e : {Siret1, NumTVAIntra2, Devise})
        m_texteEntree.insert(e, e->text());
    // Holds the last accepted text of each number field; refuserNombre restores it.
    m_nombreLu.clear();
    for (QLineEdit *e : {TauxPenalite, TauxEscompte, MargeDefaut, AcompteDefaut, MontantCapital})
        m_nombreLu.insert(e, e->text());

    // Enabling and labels that depend on other fields are recomputed from the final values before
    // change tracking resumes.
    activerTVA();
    activerMarge();
    changerFraisAnnexe();
    // Cleared after everything is shown, so the window opens unmodified.
    m_modifie = false;
    m_affichage = false;
}

void TFicheParamEntreprise::DefinirAvance(bool avance)
{
    const bool avant = Avance();
    const int largeurAvant = width(); // showing the panel may already widen the window to its minimum
    Onglets->setVisible(avance);
    BoutonAvance->setText(avance ? QStringLiteral("Avancé <<") : QStringLiteral("Avancé >>"));
    // Nothing more when the state does not change or the window is not shown yet; the first layout
    // then sets the width.
    if (avance == avant || !isVisible())
        return;
    // The minimum size must follow the panel before the window can shrink.
    layout()->invalidate();
    layout()->activate();
    // For example, a window 500 wide becomes 1130 when the panel opens and 500 again when it
    // closes, never below the minimum size hint.
    const int largeur = largeurAvant + (avance ? LargeurPanneau : -LargeurPanneau);
    resize(std::max(largeur, minimumSizeHint().width()), height());
}

bool TFicheParamEntreprise::Avance() const
{
    // Uses isHidden rather than isVisible, so the answer is right before the window is shown.
    return !Onglets->isHidden();
}

bool TFicheParamEntreprise::Modifie() const
{
    // True for the window's own edits or for any list tab that reports pending changes.
    return m_modifie || OngletBanque->Modifie() || OngletTVA->Modifie() || OngletModeReglement->Modifie()
        || OngletPosteComptable->Modifie();
}

// --- editing -----------------------------------------------------------------

void TFicheParamEntreprise::marquerModifie()
{
    // Ignored while AfficherInfos fills the widgets.
    if (!m_affichage)
        m_modifie = true;
}

void TFicheParamEntreprise::activerTVA()
{
    const bool tva = AssujettiTVA->isChecked();
    NumTVAIntra1->setEnabled(tva);
    NumTVAIntra2->setEnabled(tva);
    CalculTVA->setEnabled(tva);
    const bool eco = OptionEcoTaxe->isChecked();
    PosteComptableEcoTaxe->setEnabled(eco);
    LibellePosteComptableEcoTaxe->setEnabled(eco);
}

void TFicheParamEntreprise::activerMarge()
{
    const bool marge = GestionMarge->isChecked();
    TypeMarge->setEnabled(marge);
    MargeDefaut->setEnabled(marge);
    // The label and the % sign follow the current type even when margin management is off.
    const bool coefficient = TypeMarge->currentIndex() == 1;
    LibelleMargeDefaut->setText(coefficient ? QStringLiteral("Coeff. par défaut") : QStringLiteral("Marge par défaut"));
    SigneMarge->setVisible(!coefficient);
}

void TFicheParamEntreprise::changerTypeMarge()
{
    const int type = TypeMarge->currentIndex();
    // Only a real switch converts; reselecting the shown type leaves the value alone.
    if (type != m_typeMargeAffiche) {
        double x = 0;
        // An unreadable value is left as it is, yet the type still counts as switched.
        if (lireNombre(MargeDefaut->text(), x)) {
            // Rate to coefficient is x/100+1, so 25 becomes 1.25. Coefficient to rate is
            // (x-1)*100, so 1.4 becomes 40.
            x = type == 1 ? x / 100 + 1 : (x - 1) * 100;
            MargeDefaut->setText(texteNombre(static_cast<double>(Arrondi(4, x))));
            // The converted text becomes the value refuserNombre would restore.
            m_nombreLu.insert(MargeDefaut, MargeDefaut->text());
        }
        m_typeMargeAffiche = type;
    }
    activerMarge();
}

void TFicheParamEntreprise::changerFraisAnnexe()
{
    // Driven by the current type, so an index of -1 falls to the "Frais de port" label.
    LibelleFraisAnnexe->setText(libelleFraisAnnexe(FraisAnnexeType->currentIndex()));
}

void TFicheParamEntreprise::normaliserTaux(QLineEdit *champ)
{
    double x = 0;
    // A readable rate is rewritten in the display pattern and recorded as the restore value; an
    // unreadable one is refused.
    if (lireNombre(champ->text(), x)) {
        champ->setText(texteNombre(x));
        m_nombreLu.insert(champ, champ->text());
    } else {
        refuserNombre(champ);
    }
}

void TFicheParamEntreprise::normaliserMontant()
{
    Currency m;
    if (!lireCapital(MontantCapital->text(), m)) {
        refuserNombre(MontantCapital);
        return;
    }
    // Only a readable amount replaces m_capital; a refused one leaves the previous amount in
    // place.
    m_capital = m;
    MontantCapital->setText(texteCapital(m_capital));
    m_nombreLu.insert(MontantCapital, MontantCapital->text());
}

void TFicheParamEntreprise::refuserNombre(QLineEdit *champ)
{
    // Nothing typed is read by dropping characters: the last number comes back and the user is told.
    const QString saisie = champ->text();
    // Restores the last accepted text, or an empty text for a field with nothing recorded.
    champ->setText(m_nombreLu.value(champ));
    SignalerNombreIncorrect(saisie);
}

void TFicheParamEntreprise::normaliserDuree()
{
    int mois = 0;
    // Unreadable text, such as "mois" alone, falls back to the stored duration.
    if (!LireDureeExercice(DureeExercice->currentText(), mois))
        mois = m_entreprise.Data.DureeExercice;
    // The clamp also covers a stored duration outside 1..DureeMax. afficherDuree then selects the
    // matching item, or shows the number as free text.
    afficherDuree(std::clamp(mois, 1, DureeMax));
}

bool TFicheParamEntreprise::eventFilter(QObject *objet, QEvent *evenement)
{
    if (evenement->type() == QEvent::FocusIn) {
        // The text on entry is what quitterChamp compares against when focus leaves.
        if (auto *e = qobject_cast<QLineEdit *>(objet))
            m_texteEntree.insert(e, e->text());
    } else if (evenement->type() == QEvent::FocusOut) {
        // Switching to another window or a menu is not leaving the field.
        const Qt::FocusReason raison = static_cast<QFocusEvent *>(evenement)->reason();
        if (raison != Qt::ActiveWindowFocusReason && raison != Qt::PopupFocusReason)
            quitterChamp(objet);
    }
    // The event is never consumed; it always reaches the field.
    return QDialog::eventFilter(objet, evenement);
}

void TFicheParamEntreprise::quitterChamp(QObject *objet)
{
    auto *champ = qobject_cast<QLineEdit *>(objet);
    if (!champ || !m_texteEntree.contains(champ) || champ->text() == m_texteEntree.value(champ))
        return; // left as it was entered: nothing follows
    // Recorded first, so the derived update below cannot fire again for this same field.
    m_texteEntree.insert(champ, champ->text());
    if (champ == Siret1) {
        deriverNumeroTVA();
    } else if (champ == NumTVAIntra2) {
        deriverSiren();
    } else if (champ == Devise) {
        // Only a warning: the new currency is kept.
        MessageInformation(QStringLiteral("Changement de devise"),
                           QStringLiteral("Attention vous allez changer de devise, cela n'impacte que l'affichage des "
                                          "éditions.\r\nAucune conversion n'est effectuée dans les exports"));
    }
}

void TFicheParamEntreprise::deriverNumeroTVA()
{
    // The SIREN and the VAT number say the same: a French VAT number (or none yet)
    // follows a complete SIREN, with the key computed from it.
    const QString tva = NumeroTVAIntraDepuisSiren(Siret1->text());
    const QString pays = NumTVAIntra1->text().left(2).toUpper();
    // Skipped when the SIREN yields no number, or when the current number has another country
    // prefix; a "BE" number, for example, is kept.
    if (tva.isEmpty() || !(pays.isEmpty() || pays == QLatin1String("FR")))
        return;
    // Already consistent: nothing is rewritten and nothing is marked.
    if (NumTVAIntra1->text() + NumTVAIntra2->text() == tva)
        return;
    AfficherTexte(NumTVAIntra1, tva.left(4));
    AfficherTexte(NumTVAIntra2, tva.mid(4));
    // Recorded as NumTVAIntra2's entry text, so leaving that field later does not derive the SIREN
    // back.
    m_texteEntree.insert(NumTVAIntra2, NumTVAIntra2->text());
    marquerModifie();
}

void TFicheParamEntreprise::deriverSiren()
{
    // Only a whole French VAT number, key right, carries a SIREN: anything else
    // (a number without its key, part of one) leaves the SIRET alone.
    const QString siren = SirenDuNumeroTVAIntra(NumTVAIntra1->text() + NumTVAIntra2->text());
    if (siren.isEmpty() || Siret1->text() == siren)
        return;
    AfficherTexte(Siret1, siren);
    // Recorded the same way in the other direction, so the two derivations never chain into each
    // other.
    m_texteEntree.insert(Siret1, Siret1->text());
    marquerModifie();
}

void TFicheParamEntreprise::parcourir(QLineEdit *champ, const QString &titre, const QString &dossierSecours)
{
    QString dossier = DevelopperChemin(champ->text());
    // An empty folder, or one that is not an existing directory, is replaced by the expanded
    // fallback placeholder.
    if (dossier.isEmpty() || !QFileInfo(NormaliserSeparateurs(dossier)).isDir())
        dossier = DevelopperChemin(dossierSecours);
    if (!ChoisirDossier(dossier, titre))
        return;
    // Cancelling the chooser leaves the field and the modified flag as they were. A chosen folder
    // is stored through AvecBarre.
    champ->setText(AvecBarre(dossier));
    marquerModifie();
}

// --- confirmation ------------------------------------------------------------

bool TFicheParamEntreprise::ValidationSaisie()
{
    // A blank or space-only company name is refused before anything is read.
    if (RaisonSociale->text().trimmed().isEmpty()) {
        MessageInformation(QStringLiteral("Création d'entreprise"), QStringLiteral("Vous devez renseigner la raison sociale."));
        RaisonSociale->setFocus();
        return false;
    }
    for (QLineEdit *e : {NumDevis, NumFacture, NumAvoir, NumBrouillon, NumClient, NumArticle}) {
        // Each numbering field needs at least three characters. The first short one opens the
        // panel on the numbering tab and takes the focus.
        if (e->text().size() >= 3)
            continue;
        MessageInformation(QStringLiteral("Numérotation"),
                           QStringLiteral("La numérotation doit contenir au moins 3 caractères. Vérifiez !"));
        DefinirAvance(true);
        Onglets->setCurrentWidget(OngletNumerotation);
        e->setFocus();
        return false;
    }
    return true;
}

bool TFicheParamEntreprise::RecupererInfos(bool sauvegarde)
{
    bool ok = OngletBanque->Recuperer(sauvegarde);
    // The call comes before "&& ok", so every tab's Recuperer runs even after an earlier one has
    // failed.
    ok = OngletTVA->Recuperer(sauvegarde) && ok;
    ok = OngletModeReglement->Recuperer(sauvegarde) && ok;
    ok = OngletPosteComptable->Recuperer(sauvegarde) && ok;

    RDataParamEntreprise &d = m_entreprise.Data;
    d.FormeJuridique = FormeJuridique->currentText();
    d.RaisonSociale = RaisonSociale->text();
    d.NomCommercial = NomCommercial->text();
    d.ActivitePrincipale = ActivitePrincipale->currentText();
    d.Activite = Activite->text();
    d.CiviliteResponsable = CiviliteResponsable->currentText();
    d.NomResponsable = NomResponsable->text();
    d.FonctionResponsable = FonctionResponsable->currentText();
    d.Adresse1 = Adresse1->text();
    d.Adresse2 = Adresse2->text();
    d.CodePostal = CodePostal->text();
    d.Ville = Ville->text();
    d.Tel = Tel->text();
    d.Portable = Portable->text();
    d.Fax = Fax->text();
    d.Email = Email->text();
    d.SiteWeb = SiteWeb->text();
    d.Siret = Siret1->text() + Siret2->text();
    d.APE = APE->text();
    d.RCS = RCS->text();
    d.RM = RM->text();
    Currency capital;
    // An unreadable capital keeps the last accepted amount from m_capital.
    if (lireCapital(MontantCapital->text(), capital))
        m_capital = capital;
    d.MontantCapital = m_capital;
    d.LibelleCapital = LibelleCapital->currentText();
    d.AssujettiTVA = AssujettiTVA->isChecked();
    d.NumTVAIntra = NumTVAIntra1->text() + NumTVAIntra2->text();
    // std::max turns "no current item" (-1) into 0; the same holds for the other index fields
    // below.
    d.CalculTVA = std::max(0, CalculTVA->currentIndex());

    // A rate that cannot be read leaves the stored value unchanged.
    auto nombre = [](QLineEdit *e, double &valeur) {
        double x = 0;
        if (lireNombre(e->text(), x))
            valeur = x;
    };
    d.ModePenalite = PenaliteNombreFois->isChecked() ? 0 : 1;
    nombre(TauxPenalite, d.TauxPenalite);
    nombre(TauxEscompte, d.TauxEscompte);
    d.PeriodeExerciceDebut = TDateTime::fromDate(PeriodeExerciceDebut->date());
    int mois = 0;
    // Unreadable duration text leaves DureeExercice as stored; a readable one comes back clamped
    // to 1..DureeMax.
    if (LireDureeExercice(DureeExercice->currentText(), mois))
        d.DureeExercice = mois;
    d.GestionMarge = GestionMarge->isChecked();
    nombre(MargeDefaut, d.MargeDefaut);
    d.TypeMarge = std::max(0, TypeMarge->currentIndex());
    d.DelaiDevis = std::max(0, DelaiDevis->currentIndex());
    nombre(AcompteDefaut, d.AcompteDefaut);
    d.RepertoireFactures = RepertoireFactures->text();

    d.ModePosteComptableClient = ModeClientCentralise->isChecked() ? 0 : ModeClientCode->isChecked() ? 1 : 2;
    d.PosteComptableClient = PosteComptableClient->text();
    d.LibellePosteComptableClient = LibellePosteComptableClient->text();
    d.PosteComptableClientCode = PosteComptableClientCode->text();
    d.PosteComptableClientRaisonSociale = PosteComptableClientRaisonSociale->text();
    // The item text is converted with toInt, so "12" gives 12.
    d.LongeurMaxPosteComptableClient = LongeurMaxPosteComptableClient->currentText().toInt();
    d.FraisAnnexeType = std::max(0, FraisAnnexeType->currentIndex());
    d.PosteComptableFraisPort = PosteComptableFraisPort->text();
    d.LibellePosteComptableFraisPort = LibellePosteComptableFraisPort->text();
    d.PosteComptableRemise = PosteComptableRemise->text();
    d.LibellePosteComptableRemise = LibellePosteComptableRemise->text();
    d.PosteComptableEcartCharge = PosteComptableEcartCharge->text();
    d.LibellePosteComptableEcartCharge = LibellePosteComptableEcartCharge->text();
    d.PosteComptableEcartProduit = PosteComptableEcartProduit->text();
    d.LibellePosteComptableEcartProduit = LibellePosteComptableEcartProduit->text();
    d.PosteComptableAcompte = PosteComptableAcompte->text();
    d.LibellePosteComptableAcompte = LibellePosteComptableAcompte->text();
    d.PosteComptableLitige = PosteComptableLitige->text();
    d.LibellePosteComptableLitige = LibellePosteComptableLitige->text();
    d.OptionEcoTaxe = OptionEcoTaxe->isChecked();
    d.PosteComptableEcoTaxe = PosteComptableEcoTaxe->text();
    d.LibellePosteComptableEcoTaxe = LibellePosteComptableEcoTaxe->text();
    d.LibelleJournalVente = LibelleJournalVente->text();
    d.LibelleJournalReglement = LibelleJournalReglement->text();
    const int pilote = DriverExportComptable->currentIndex();
    // No selection, or the entry at m_dernierPilote, is stored as an empty name; afficherPilote
    // maps an empty name back to that entry.
    d.DriverExportComptableDefaut = pilote < 0 || pilote == m_dernierPilote ? QString() : DriverExportComptable->currentText();
    d.RepertoireExportComptable = RepertoireExportComptable->text();
    d.OptionTVASuffixeArticle = OngletTVA->OptionSuffixe();
    d.Devise = Devise->text();
    // DefinirSigneMonnaie receives the currency at this point, before the save below succeeds or
    // fails.
    DefinirSigneMonnaie(d.Devise);

    // The user typed the next numbers: the counters keep the last ones. A number
    // left as shown keeps its counter as stored.
    auto compteur = [this](QLineEdit *e, QString &dernier) {
        // The typed next number goes through NettoyerNomFichier, then NumeroPrecedent, to give the
        // last number stored.
        if (e->text() != m_numerosAffiches.value(e))
            dernier = NumeroPrecedent(NettoyerNomFichier(e->text()));
    };
    compteur(NumDevis, d.DernierNumDevis);
    compteur(NumFacture, d.DernierNumFacture);
    compteur(NumAvoir, d.DernierNumAvoir);
    compteur(NumBrouillon, d.DernierNumAcompte);
    compteur(NumClient, d.DernierNumClient);
    compteur(NumArticle, d.DernierNumArticle);

    // Creation passes false, so nothing is saved here; the caller gets the values through m_cible.
    if (sauvegarde && !m_entreprise.Sauvegarder())
        ok = false;
    // After any failure the window stays open with the edits, and the caller's object is not
    // updated.
    if (!ok) {
        MessageErreur(QStringLiteral("Les paramètres n'ont pas tous pu être enregistrés (voir Debug.txt) : "
                                     "vérifiez le dossier puis validez à nouveau."),
                      QStringLiteral("Enregistrement"));
        return false;
    }
    if (m_cible)
        *m_cible = m_entreprise;
    m_modifie = false;

    // The history callback runs only when editing, with a connected dossier and a callback set.
    if (!m_creation && DataMod().EstConnecte() && rappelHistorique())
        rappelHistorique()(DataMod().FileName, d.RaisonSociale);
    return true;
}

void TFicheParamEntreprise::valider()
{
    TerminerSaisie();
    if (!ValidationSaisie())
        return;
    // Creation reads without saving, editing saves; the window is accepted only on success.
    if (RecupererInfos(!m_creation))
        accept();
}

void TFicheParamEntreprise::reject()
{
    TerminerSaisie();
    // Without changes, closing, Escape included, goes straight out.
    if (!Modifie()) {
        QDialog::reject();
        return;
    }
    switch (Question(QStringLiteral("Modifications"),
                     QStringLiteral("Attention la saisie a été modifiée !\r\n\r\nVoulez-vous conserver les modifications ?"),
                     true, true)) {
    case mrOui:
        // Kept as if validated, without the checks of "Valider".
        if (RecupererInfos(!m_creation))
            accept();
        break;
    case mrNon:
        QDialog::reject();
        break;
    default:
        break; // Annuler: the window stays open
    }
}

// --- entries -----------------------------------------------------------------

bool AfficherParamEntreprise(const QStringList &pilotes)
{
    // Without a connected dossier the window is not opened and false is returned.
    if (!DataMod().EstConnecte())
        return false;
    // The four reference lists are loaded before the window is built and filled.
    ChargerListeBanque();
    ChargerListeTVA();
    ChargerListeModeReglement();
    ChargerListePosteComptable();
    TFicheParamEntreprise fiche(QApplication::activeWindow());
    fiche.DefinirPilotes(pilotes);
    // The current company is edited in place: a successful Valider assigns the new values to it.
    fiche.Afficher(Entreprise(), false);
    return fiche.exec() == QDialog::Accepted;
}

bool AssistantCreationEntreprise(TEntreprise &entreprise, const QStringList &pilotes)
{
    // Creation: the given object receives the values only on success, and the window itself saves
    // nothing.
    TFicheParamEntreprise fiche(QApplication::activeWindow());
    fiche.DefinirPilotes(pilotes);
    fiche.Afficher(entreprise, true);
    return fiche.exec() == QDialog::Accepted;
}
