/*
 * Builds the client window as three tabs (general, billing, memo), fills it from a TClient in
 * afficher, tracks whether the user changed anything, and writes the entries back in
 * RecupererSaisie, which EnregistrerModif follows with a save. While afficher fills the widgets,
 * m_chargement is set so that the signals this raises do not mark the window modified.
 * m_texteEntree keeps each combo box's text as loaded, so a combo counts as changed only when its
 * text differs. The window either shows a client owned elsewhere or owns a new one in
 * m_proprietaire. AfficherFicheClient puts the window in a modal dialog that edits a copy and
 * copies it back only after a successful save.
 */
#include "company/ui/FicheSaisieClient.h"

#include "common/ui/BoutonsConfirmation.h"
#include "common/ui/ChampsSaisie.h"
#include "common/Messages.h"
#include "common/Nombres.h"
#include "company/ListesReference.h"
#include "dashboard/StatistiquesClient.h"
#include "payments/IdentifiantsBancaires.h"
#include "printing/Modele.h"
#include "storage/DataMod.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Turns what is typed into upper case as it is typed.
class ValidateurMajuscules : public QValidator
{
public:
    using QValidator::QValidator;
    // Never rejects input: it upper-cases the text in place and accepts it, so any character can
    // still be typed.
    State validate(QString &texte, int &) const override
    {
        texte = texte.toUpper();
        return Acceptable;
    }
};

// Built once on first call as a function-local static, so the returned reference stays valid. The
// combo box using it is editable, so a title not in this list is still kept.
const QStringList &civilites()
{
    static const QStringList l{"Monsieur", "Madame", "Mademoiselle", "Maître", "Docteur",
                               "---------------", "Auto-entrepreneur", "Entreprise individuelle", "BNC",
                               "EURL", "EIRL", "SARL", "SAS", "SA", "SCI", "SCOP", "SCM ", "SNC", "Association"};
    return l;
}

// The personal titles only (the first five of civilites), for the person in charge.
const QStringList &civilitesResponsable()
{
    static const QStringList l{"Monsieur", "Madame", "Mademoiselle", "Maître", "Docteur"};
    return l;
}

const QStringList &fonctionsResponsable()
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

// The discount as typed, "%" and spaces tolerated, an empty box being 0; false
// when the text is not a number.
bool lireRemise(const QString &texte, double &taux)
{
    // Example: "12,5 %" loses its "%", is trimmed to "12,5" and goes to LireTaux. "  %" trims to
    // empty and gives true with 0. Callers use taux only when this returns true.
    QString t = texte;
    t.remove(QChar('%'));
    t = t.trimmed();
    taux = 0;
    return t.isEmpty() || LireTaux(t, &taux);
}

// Two decimals, up to four when the stored rate has them: nothing stored is cut.
QString texteRemise(double taux)
{
    // The trailing " %" is the suffix lireRemise strips, so a rate written here reads back
    // unchanged.
    return FormatNombre(QStringLiteral("0.00##"), taux) + QStringLiteral(" %");
}

// Editable lists keep a value that is not among their items.
void choisirTexte(QComboBox *liste, const QString &texte)
{
    // An exact match selects the item. Otherwise the index is -1 and the text goes into the edit
    // field. On a non-editable combo, Qt ignores setEditText, which leaves it blank.
    const int i = liste->findText(texte, Qt::MatchExactly);
    liste->setCurrentIndex(i);
    if (i < 0)
        liste->setEditText(texte);
}

void choisirId(QComboBox *liste, qint64 id)
{
    // Id 0 means "none" and clears the selection. An id absent from the list also gives -1 through
    // findData, so it shows as no selection too.
    liste->setCurrentIndex(id == 0 ? -1 : liste->findData(id));
}

qint64 idChoisi(const QComboBox *liste)
{
    // The inverse of choisirId: no selection reads as 0, so 0 and an empty selection round-trip.
    return liste->currentIndex() < 0 ? 0 : liste->currentData().toLongLong();
}

QLabel *libelle(const QString &texte, QWidget *compagnon, QWidget *parent)
{
    // The buddy link lets the label's mnemonic, if any, move focus to its field.
    auto *l = new QLabel(texte, parent);
    l->setBuddy(compagnon);
    return l;
}

// The modal use of the client window; Escape must not throw away what was typed.
class TDialogueClient : public QDialog
{
public:
    // clientEnregistre is emitted only after a successful save, so the dialog is accepted only
    // then. Annuler rejects it. BoutonValider is made the default button so Enter confirms.
    explicit TDialogueClient(QWidget *parent) : QDialog(parent)
    {
        setObjectName(QStringLiteral("DialogueFicheClient"));
        auto *disposition = new QVBoxLayout(this);
        m_fiche = new TFicheSaisieClient(this);
        disposition->addWidget(m_fiche);
        m_fiche->BoutonValider->setDefault(true);
        connect(m_fiche, &TFicheSaisieClient::clientEnregistre, this, &QDialog::accept);
        connect(m_fiche, &TFicheSaisieClient::annulation, this, &QDialog::reject);
    }

    TFicheSaisieClient &fiche() const { return *m_fiche; }

protected:
    // With unsaved entries, Escape is consumed here and the dialog stays open. Otherwise QDialog
    // handles the key as usual.
    void keyPressEvent(QKeyEvent *evenement) override
    {
        if (evenement->key() == Qt::Key_Escape && m_fiche->Modifie()) {
            evenement->accept();
            return;
        }
        QDialog::keyPressEvent(evenement);
    }

private:
    TFicheSaisieClient *m_fiche = nullptr;
};

} // namespace

// DefinirIntegre(false) hides the title and the previous/next buttons by default. The embedding
// list turns them on itself.
TFicheSaisieClient::TFicheSaisieClient(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TFicheSaisieClient"));
    construire();
    DefinirIntegre(false);
}

TFicheSaisieClient::~TFicheSaisieClient() = default;

// Creates every widget in Tab order, wires change tracking and the buttons, then loads the lists
// that do not depend on the client.
void TFicheSaisieClient::construire()
{
    auto *principal = new QVBoxLayout(this);

    auto *entete = new QHBoxLayout;
    LibelleTitre = new QLabel(this);
    LibelleTitre->setObjectName(QStringLiteral("LibelleTitre"));
    QFont grasTitre = LibelleTitre->font();
    grasTitre.setBold(true);
    grasTitre.setPointSizeF(grasTitre.pointSizeF() * 1.2);
    LibelleTitre->setFont(grasTitre);
    entete->addWidget(LibelleTitre, 1);
    BoutonPrecedent = new QPushButton(QStringLiteral("Afficher le client précédent"), this);
    BoutonPrecedent->setObjectName(QStringLiteral("BoutonPrecedent"));
    BoutonSuivant = new QPushButton(QStringLiteral("  Client suivant"), this);
    BoutonSuivant->setObjectName(QStringLiteral("BoutonSuivant"));
    entete->addWidget(BoutonPrecedent);
    entete->addWidget(BoutonSuivant);
    principal->addLayout(entete);

    Onglets = new QTabWidget(this);
    principal->addWidget(Onglets, 1);

    // Fields are made in screen order under their final parent: that order is the Tab order.
    auto champ = [this](QWidget *parent, const char *nom, int longueur) {
        // textEdited fires only for user typing, not for programmatic setText, so filling a field
        // in afficher never marks the window modified.
        auto *e = new QLineEdit(parent);
        e->setObjectName(QString::fromLatin1(nom));
        LimiterSaisie(e, longueur);
        connect(e, &QLineEdit::textEdited, this, &TFicheSaisieClient::marquerModifie);
        return e;
    };
    // The validator is parented to the line edit, which owns and deletes it.
    auto majuscules = [](QLineEdit *e) { e->setValidator(new ValidateurMajuscules(e)); };
    // Free typing in an editable combo is reported through its line edit. currentTextChanged
    // covers choices and programmatic changes, and comboModifie filters those through m_chargement
    // and the loaded text.
    auto liste = [this](QWidget *parent, const char *nom, const QStringList &elements, bool saisieLibre) {
        auto *c = new QComboBox(parent);
        c->setObjectName(QString::fromLatin1(nom));
        c->setEditable(saisieLibre);
        c->addItems(elements);
        if (saisieLibre) {
            c->setInsertPolicy(QComboBox::NoInsert); // free text is a value, not a new item
            connect(c->lineEdit(), &QLineEdit::textEdited, this, [this, c] { comboModifie(c); });
        }
        connect(c, &QComboBox::currentTextChanged, this, [this, c] { comboModifie(c); });
        return c;
    };
    // clicked fires only on user action, not on setChecked, so afficher can set boxes without
    // marking a change.
    auto caseACocher = [this](QWidget *parent, const char *nom, const QString &texte) {
        auto *c = new QCheckBox(texte, parent);
        c->setObjectName(QString::fromLatin1(nom));
        connect(c, &QCheckBox::clicked, this, &TFicheSaisieClient::marquerModifie);
        return c;
    };

    // --- Général ---------------------------------------------------------------
    auto *general = new QWidget(Onglets);
    auto *dispGeneral = new QHBoxLayout(general);

    auto *administratif = new QGroupBox(QStringLiteral("Administratif"), general);
    auto *grilleAdm = new QGridLayout(administratif);
    Civilite = liste(administratif, "Civilite", civilites(), true);
    CodeClient = champ(administratif, "CodeClient", 0);
    Nom = champ(administratif, "Nom", 50);
    Adresse1 = champ(administratif, "Adresse1", 50);
    Adresse2 = champ(administratif, "Adresse2", 50);
    CodePostal = champ(administratif, "CodePostal", 0);
    // Only digits can be typed into the postal code; the empty text also matches "*".
    CodePostal->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), CodePostal));
    Ville = champ(administratif, "Ville", 30);
    majuscules(Ville);
    Pays = champ(administratif, "Pays", 50);
    // The VAT number is split at four characters: afficher shows left(4) here and mid(4) in
    // NumeroTVA2, and RecupererSaisie joins them. For example, "FR12345678901" shows as "FR12" and
    // "345678901".
    NumeroTVA1 = champ(administratif, "NumeroTVA1", 4);
    NumeroTVA2 = champ(administratif, "NumeroTVA2", 0);
    Famille = liste(administratif, "Famille", {}, true);
    // Row counter: the l++ on the last widget of a row moves to the next row. Adresse2 thus sits
    // alone under Adresse1, with no label.
    int l = 0;
    grilleAdm->addWidget(libelle(QStringLiteral("Civilité"), Civilite, administratif), l, 0);
    grilleAdm->addWidget(Civilite, l, 1);
    grilleAdm->addWidget(libelle(QStringLiteral("Code client"), CodeClient, administratif), l, 2);
    grilleAdm->addWidget(CodeClient, l++, 3);
    grilleAdm->addWidget(libelle(QStringLiteral("Dénomination"), Nom, administratif), l, 0);
    grilleAdm->addWidget(Nom, l++, 1, 1, 3);
    grilleAdm->addWidget(libelle(QStringLiteral("Adresse"), Adresse1, administratif), l, 0);
    grilleAdm->addWidget(Adresse1, l++, 1, 1, 3);
    grilleAdm->addWidget(Adresse2, l++, 1, 1, 3);
    grilleAdm->addWidget(libelle(QStringLiteral("Code postal"), CodePostal, administratif), l, 0);
    grilleAdm->addWidget(CodePostal, l, 1);
    grilleAdm->addWidget(libelle(QStringLiteral("Ville"), Ville, administratif), l, 2);
    grilleAdm->addWidget(Ville, l++, 3);
    grilleAdm->addWidget(libelle(QStringLiteral("Pays"), Pays, administratif), l, 0);
    grilleAdm->addWidget(Pays, l++, 1, 1, 3);
    grilleAdm->addWidget(libelle(QStringLiteral("N° TVA intracom."), NumeroTVA1, administratif), l, 0);
    grilleAdm->addWidget(NumeroTVA1, l, 1);
    grilleAdm->addWidget(NumeroTVA2, l++, 2, 1, 2);
    grilleAdm->addWidget(libelle(QStringLiteral("Famille"), Famille, administratif), l, 0);
    grilleAdm->addWidget(Famille, l++, 1, 1, 3);
    // The stretch on the row after the last one keeps the fields packed at the top.
    grilleAdm->setRowStretch(l, 1);
    grilleAdm->setColumnStretch(3, 1);
    dispGeneral->addWidget(administratif, 3);

    auto *colonneDroite = new QVBoxLayout;
    auto *contact = new QGroupBox(QStringLiteral("Contact"), general);
    auto *grilleContact = new QGridLayout(contact);
    Telephone = champ(contact, "Telephone", 50);
    Portable = champ(contact, "Portable", 50);
    Fax = champ(contact, "Fax", 50);
    Email = champ(contact, "Email", 50);
    SiteWeb = champ(contact, "SiteWeb", 50);
    l = 0;
    for (const auto &[texte, w] : {std::pair{QStringLiteral("Téléphone"), Telephone},
                                   std::pair{QStringLiteral("Portable"), Portable},
                                   std::pair{QStringLiteral("Fax"), Fax},
                                   std::pair{QStringLiteral("E-mail"), Email},
                                   std::pair{QStringLiteral("Site web"), SiteWeb}}) {
        grilleContact->addWidget(libelle(texte, w, contact), l, 0);
        grilleContact->addWidget(w, l++, 1);
    }
    colonneDroite->addWidget(contact);

    auto *statistiques = new QGroupBox(QStringLiteral("Statistiques"), general);
    auto *grilleStat = new QGridLayout(statistiques);
    l = 0;
    // Each tuple carries a pointer to the member pointer to fill, so the loop creates the label
    // and stores it in CAFacture, RestantDu and the others.
    for (auto [texte, nom, cible] :
         {std::tuple{QStringLiteral("CA facturé"), "CAFacture", &CAFacture},
          std::tuple{QStringLiteral("Restant dû"), "RestantDu", &RestantDu},
          std::tuple{QStringLiteral("Dont en retard"), "EnRetard", &EnRetard},
          std::tuple{QStringLiteral("Règl. moyen"), "ReglementMoyen", &ReglementMoyen}}) {
        auto *valeur = new QLabel(statistiques);
        valeur->setObjectName(QString::fromLatin1(nom));
        valeur->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Needed for the Window colour that afficherStatistiques sets on EnRetard to be painted.
        valeur->setAutoFillBackground(true);
        *cible = valeur;
        grilleStat->addWidget(new QLabel(texte, statistiques), l, 0);
        grilleStat->addWidget(valeur, l++, 1);
    }
    colonneDroite->addWidget(statistiques);
    colonneDroite->addStretch();
    dispGeneral->addLayout(colonneDroite, 2);
    Onglets->addTab(general, QStringLiteral("Général"));

    // --- Facturation -----------------------------------------------------------
    auto *facturation = new QWidget(Onglets);
    auto *dispFact = new QGridLayout(facturation);

    auto *responsable = new QGroupBox(QStringLiteral("Responsable"), facturation);
    auto *grilleResp = new QGridLayout(responsable);
    ResponsableCivilite = liste(responsable, "ResponsableCivilite", civilitesResponsable(), true);
    ResponsableNom = champ(responsable, "ResponsableNom", 30);
    ResponsableFonction = liste(responsable, "ResponsableFonction", fonctionsResponsable(), true);
    VoirResponsableSurEdition =
        caseACocher(responsable, "VoirResponsableSurEdition", QStringLiteral("Afficher dans les devis/factures"));
    grilleResp->addWidget(libelle(QStringLiteral("Civilité"), ResponsableCivilite, responsable), 0, 0);
    grilleResp->addWidget(ResponsableCivilite, 0, 1);
    grilleResp->addWidget(libelle(QStringLiteral("Nom"), ResponsableNom, responsable), 1, 0);
    grilleResp->addWidget(ResponsableNom, 1, 1);
    grilleResp->addWidget(libelle(QStringLiteral("Fonction"), ResponsableFonction, responsable), 2, 0);
    grilleResp->addWidget(ResponsableFonction, 2, 1);
    grilleResp->addWidget(VoirResponsableSurEdition, 3, 1);
    grilleResp->setColumnStretch(1, 1);
    dispFact->addWidget(responsable, 0, 0);

    auto *modalites = new QGroupBox(QStringLiteral("Modalités de facturation"), facturation);
    auto *grilleMod = new QGridLayout(modalites);
    ModeReglement = liste(modalites, "ModeReglement", {}, false);
    TauxRemise = champ(modalites, "TauxRemise", 0);
    // When the user leaves the rate box or presses Enter, the typed rate is normalised, or
    // rejected and restored.
    connect(TauxRemise, &QLineEdit::editingFinished, this, &TFicheSaisieClient::reecrireRemise);
    ForcerTVA = caseACocher(modalites, "ForcerTVA", QStringLiteral("Forcer TVA"));
    ListeTauxTVA = liste(modalites, "ListeTauxTVA", {}, false);
    ForcerModele = caseACocher(modalites, "ForcerModele", QStringLiteral("Forcer Modèle"));
    ListeModeles = liste(modalites, "ListeModeles", {}, false);
    // The lists follow their boxes on user toggles. afficher also sets the enabled state directly,
    // because setChecked emits toggled only when the state actually changes.
    connect(ForcerTVA, &QCheckBox::toggled, ListeTauxTVA, &QWidget::setEnabled);
    connect(ForcerModele, &QCheckBox::toggled, ListeModeles, &QWidget::setEnabled);
    grilleMod->addWidget(libelle(QStringLiteral("Mode de règlement"), ModeReglement, modalites), 0, 0);
    grilleMod->addWidget(ModeReglement, 0, 1);
    grilleMod->addWidget(libelle(QStringLiteral("Taux de remise"), TauxRemise, modalites), 1, 0);
    grilleMod->addWidget(TauxRemise, 1, 1);
    grilleMod->addWidget(ForcerTVA, 2, 0);
    grilleMod->addWidget(ListeTauxTVA, 2, 1);
    grilleMod->addWidget(ForcerModele, 3, 0);
    grilleMod->addWidget(ListeModeles, 3, 1);
    grilleMod->setColumnStretch(1, 1);
    dispFact->addWidget(modalites, 0, 1);

    auto *comptabilite = new QGroupBox(QStringLiteral("Comptabilité"), facturation);
    auto *grilleCompta = new QGridLayout(comptabilite);
    CompteComptable = champ(comptabilite, "CompteComptable", 30);
    majuscules(CompteComptable);
    grilleCompta->addWidget(libelle(QStringLiteral("Compte comptable"), CompteComptable, comptabilite), 0, 0);
    grilleCompta->addWidget(CompteComptable, 0, 1);
    grilleCompta->setColumnStretch(1, 1);
    dispFact->addWidget(comptabilite, 1, 0, 1, 2);

    auto *banque = new QGroupBox(QStringLiteral("Informations bancaires"), facturation);
    auto *grilleBanque = new QGridLayout(banque);
    NomBanque = champ(banque, "NomBanque", 50);
    DomiciliationBanque = champ(banque, "DomiciliationBanque", 50);
    CodeBanque = champ(banque, "CodeBanque", 5);
    CodeGuichet = champ(banque, "CodeGuichet", 5);
    NumCompte = champ(banque, "NumCompte", 11);
    CleRib = champ(banque, "CleRib", 2);
    // Each of the four RIB parts is filtered so that leaving it triggers the RIB check in
    // eventFilter.
    for (QLineEdit *e : {CodeBanque, CodeGuichet, NumCompte, CleRib}) {
        majuscules(e);
        e->installEventFilter(this);
    }
    IBAN1 = champ(banque, "IBAN1", 4);
    majuscules(IBAN1);
    IBAN2 = champ(banque, "IBAN2", 50);
    BoutonCopierRIB = new QPushButton(QStringLiteral("Copier le RIB vers l'IBAN"), banque);
    BoutonCopierRIB->setObjectName(QStringLiteral("BoutonCopierRIB"));
    // Not auto-default, so focusing it never makes it the button that Enter presses.
    BoutonCopierRIB->setAutoDefault(false);
    connect(BoutonCopierRIB, &QPushButton::clicked, this, &TFicheSaisieClient::copierRIBVersIBAN);
    BIC = champ(banque, "BIC", 50);
    grilleBanque->addWidget(libelle(QStringLiteral("Banque"), NomBanque, banque), 0, 0);
    grilleBanque->addWidget(NomBanque, 0, 1, 1, 4);
    grilleBanque->addWidget(libelle(QStringLiteral("Domiciliation"), DomiciliationBanque, banque), 1, 0);
    grilleBanque->addWidget(DomiciliationBanque, 1, 1, 1, 4);
    const QStringList titresRib{QStringLiteral("BANQUE"), QStringLiteral("GUICHET"), QStringLiteral("COMPTE"),
                                QStringLiteral("CLE")};
    const QList<QLineEdit *> champsRib{CodeBanque, CodeGuichet, NumCompte, CleRib};
    grilleBanque->addWidget(new QLabel(QStringLiteral("RIB"), banque), 3, 0);
    // The four RIB titles go on row 2 and their fields on row 3, in columns 1 to 4. The "RIB"
    // label stays in column 0 of row 3.
    for (int i = 0; i < 4; ++i) {
        grilleBanque->addWidget(libelle(titresRib[i], champsRib[i], banque), 2, i + 1);
        grilleBanque->addWidget(champsRib[i], 3, i + 1);
    }
    grilleBanque->addWidget(libelle(QStringLiteral("IBAN"), IBAN1, banque), 4, 0);
    grilleBanque->addWidget(IBAN1, 4, 1);
    grilleBanque->addWidget(IBAN2, 4, 2, 1, 3);
    grilleBanque->addWidget(BoutonCopierRIB, 5, 2, 1, 3, Qt::AlignRight);
    grilleBanque->addWidget(libelle(QStringLiteral("Code BIC"), BIC, banque), 6, 0);
    grilleBanque->addWidget(BIC, 6, 1, 1, 4);
    grilleBanque->setColumnStretch(3, 2);
    dispFact->addWidget(banque, 2, 0, 1, 2);

    auto *sepa = new QGroupBox(QStringLiteral("Prélèvement SEPA"), facturation);
    auto *grilleSepa = new QGridLayout(sepa);
    SepaDateActive = caseACocher(sepa, "SepaDateActive", QStringLiteral("Date du mandat"));
    SepaDate = new QDateEdit(sepa);
    SepaDate->setObjectName(QStringLiteral("SepaDate"));
    SepaDate->setCalendarPopup(true);
    SepaDate->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    connect(SepaDateActive, &QCheckBox::toggled, SepaDate, &QWidget::setEnabled);
    // dateChanged also fires on setDate in afficher, hence the m_chargement check.
    connect(SepaDate, &QDateEdit::dateChanged, this, [this] {
        if (!m_chargement)
            marquerModifie();
    });
    SepaIdentifiant = champ(sepa, "SepaIdentifiant", 30);
    majuscules(SepaIdentifiant);
    SepaDejaPreleve = caseACocher(sepa, "SepaDejaPreleve", QStringLiteral("Client déjà prélevé via SEPA"));
    grilleSepa->addWidget(SepaDateActive, 0, 0);
    grilleSepa->addWidget(SepaDate, 0, 1);
    grilleSepa->addWidget(libelle(QStringLiteral("Référence du mandat"), SepaIdentifiant, sepa), 1, 0);
    grilleSepa->addWidget(SepaIdentifiant, 1, 1);
    grilleSepa->addWidget(SepaDejaPreleve, 2, 0, 1, 2);
    grilleSepa->setColumnStretch(1, 1);
    dispFact->addWidget(sepa, 3, 0, 1, 2);
    dispFact->setRowStretch(4, 1);
    Onglets->addTab(facturation, QStringLiteral("Facturation"));

    // --- Mémo ----------------------------------------------------------------------
    auto *memo = new QWidget(Onglets);
    auto *dispMemo = new QVBoxLayout(memo);
    Memo = new QPlainTextEdit(memo);
    Memo->setObjectName(QStringLiteral("Memo"));
    // textChanged also fires on setPlainText, so only changes made outside loading count.
    connect(Memo, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_chargement)
            marquerModifie();
    });
    dispMemo->addWidget(Memo);
    Onglets->addTab(memo, QStringLiteral("Mémo"));

    const BoutonsConfirmation boutons = CreerBoutonsConfirmation(this, QStringLiteral("Modifier"), ToucheEntree::Libre);
    BoutonValider = boutons.Confirmer;
    BoutonAnnuler = boutons.Annuler;
    // Kept out of auto-default so Enter never pages to another client.
    for (QPushButton *b : {BoutonPrecedent, BoutonSuivant})
        b->setAutoDefault(false);
    principal->addLayout(boutons.Ligne);

    connect(BoutonValider, &QPushButton::clicked, this, &TFicheSaisieClient::valider);
    connect(BoutonAnnuler, &QPushButton::clicked, this, [this] {
        // In the list, cancelling shows the client again as it was.
        if (m_integre && m_client)
            afficher();
        // Emitted in both uses. The modal dialog connects it to reject, so nothing is reloaded
        // there.
        emit annulation();
    });
    connect(BoutonPrecedent, &QPushButton::clicked, this, &TFicheSaisieClient::demandePrecedent);
    connect(BoutonSuivant, &QPushButton::clicked, this, &TFicheSaisieClient::demandeSuivant);

    // The VAT rates and templates do not change while the window lives.
    m_chargement = true;
    // Adding the first item to an empty combo selects it and emits currentTextChanged.
    // m_chargement keeps that from reaching marquerModifie.
    ListeElements<TTVA> taux;
    RemplirListeTVA(taux);
    for (const auto &t : taux)
        ListeTauxTVA->addItem(t.texte, t.objet->Data.Id);
    // Templates are read only with a database connection; otherwise the list stays empty.
    if (DataMod().EstConnecte())
        for (const auto &m : RecupererModeles(0))
            ListeModeles->addItem(m->Data.Libelle, m->Data.Id);
    m_chargement = false;
}

void TFicheSaisieClient::DefinirIntegre(bool integre)
{
    m_integre = integre;
    LibelleTitre->setVisible(integre);
    BoutonPrecedent->setVisible(integre);
    BoutonSuivant->setVisible(integre);
}

bool TFicheSaisieClient::Creation() const
{
    // A new client is one with no client at all, or one whose Id is still 0 because it was never
    // saved.
    return m_client == nullptr || m_client->Data.Id == 0;
}

QString TFicheSaisieClient::Titre() const
{
    if (Creation())
        return QStringLiteral("Nouveau client");
    return QStringLiteral("Détail du client ") + m_client->Data.CodeClient;
}

std::unique_ptr<TClient> TFicheSaisieClient::CederClient()
{
    // Leaves m_proprietaire empty while m_client still points at the client, so a later
    // AfficherInfos no longer deletes it.
    return std::move(m_proprietaire);
}

void TFicheSaisieClient::AfficherInfos(TClient *client, bool sauvegarde)
{
    // Before leaving a modified client, the user is asked. A yes only takes the entries back into
    // the client in memory, with no save to storage. Any other answer drops the entries.
    if (sauvegarde && m_modifie && m_client) {
        const int reponse = Question(QStringLiteral("Enregistrer vos modifications"),
                                     QStringLiteral("Voulez-vous enregistrer les modifications de la fiche client -")
                                         + m_client->Data.Nom + QStringLiteral("- ?"),
                                     true, true);
        if (reponse == mrOui)
            RecupererSaisie();
    }
    // Without a client, a fresh initialised one is created and owned by the window.
    if (client == nullptr) {
        auto nouveau = std::make_unique<TClient>();
        nouveau->Initialiser();
        m_proprietaire = std::move(nouveau);
        m_client = m_proprietaire.get();
    } else {
        m_client = client;
        // A different client frees the owned new one, unless the caller took it with CederClient
        // first. Passing the owned client back keeps it.
        if (client != m_proprietaire.get())
            m_proprietaire.reset();
    }
    afficher();
}

void TFicheSaisieClient::remplirModesReglement()
{
    // Cleared and refilled on each display, so modes added since the last display appear. The
    // choice is set afterwards in afficher.
    ModeReglement->clear();
    ListeElements<TModeReglement> modes;
    RemplirListeModeReglement(modes);
    for (const auto &m : modes)
        ModeReglement->addItem(m.texte, m.objet->Data.Id);
}

void TFicheSaisieClient::remplirFamilles()
{
    Famille->clear();
    // Without a database connection the family list stays empty, and only a stored family shows as
    // free text.
    if (DataMod().EstConnecte())
        Famille->addItems(DataMod().RecupererListeFamilleClient());
}

void TFicheSaisieClient::afficher()
{
    // Every widget change below runs under m_chargement, so none of it marks the window modified.
    // The lists are refilled first so that the choices made afterwards find their items.
    m_chargement = true;
    const RDataClient &d = m_client->Data;
    remplirModesReglement();
    remplirFamilles();

    choisirTexte(Civilite, d.Civilite);
    AfficherTexte(CodeClient, d.CodeClient);
    AfficherTexte(Nom, d.Nom);
    AfficherTexte(Adresse1, d.Adresse1);
    AfficherTexte(Adresse2, d.Adresse2);
    AfficherTexte(CodePostal, d.CodePostal);
    AfficherTexte(Ville, d.Ville);
    AfficherTexte(Pays, d.Pays);
    AfficherTexte(NumeroTVA1, d.NumeroTVA.left(4));
    AfficherTexte(NumeroTVA2, d.NumeroTVA.mid(4));
    choisirTexte(Famille, d.Famille);
    AfficherTexte(Telephone, d.Telephone);
    AfficherTexte(Portable, d.Portable);
    AfficherTexte(Fax, d.Fax);
    AfficherTexte(Email, d.Email);
    AfficherTexte(SiteWeb, d.SiteWeb);

    choisirTexte(ResponsableCivilite, d.ResponsableCivilite);
    AfficherTexte(ResponsableNom, d.ResponsableNom);
    choisirTexte(ResponsableFonction, d.ResponsableFonction);
    VoirResponsableSurEdition->setChecked(d.VoirResponsableSurEdition);

    ModeReglement->setCurrentIndex(IndexModeReglement(d.REF_ModeReglement));
    AfficherTexte(TauxRemise, texteRemise(d.TauxRemise));
    // The last valid rate text, restored by reecrireRemise when something unreadable is typed.
    m_remiseLue = TauxRemise->text();
    ForcerTVA->setChecked(d.REF_TVA != 0);
    // Set directly: setChecked emits no toggled signal when the box already had that state.
    ListeTauxTVA->setEnabled(d.REF_TVA != 0);
    choisirId(ListeTauxTVA, d.REF_TVA);
    ForcerModele->setChecked(d.REF_Modele != 0);
    ListeModeles->setEnabled(d.REF_Modele != 0);
    choisirId(ListeModeles, d.REF_Modele);
    AfficherTexte(CompteComptable, d.CompteComptable);

    AfficherTexte(NomBanque, d.NomBanque);
    AfficherTexte(DomiciliationBanque, d.DomiciliationBanque);
    QString b, g, c, k;
    DecouperRIB(d.RIB, b, g, c, k);
    AfficherTexte(CodeBanque, b);
    AfficherTexte(CodeGuichet, g);
    AfficherTexte(NumCompte, c);
    AfficherTexte(CleRib, k);
    QString i1, i2;
    DecouperIBAN(d.IBAN, i1, i2);
    AfficherTexte(IBAN1, i1);
    AfficherTexte(IBAN2, i2);
    AfficherTexte(BIC, d.BIC);

    // A zero date means no mandate date. The editor still gets today's date, so ticking the box
    // starts from a sensible value.
    const bool avecDate = !d.SepaDate.isZero();
    SepaDateActive->setChecked(avecDate);
    SepaDate->setEnabled(avecDate);
    SepaDate->setDate(avecDate ? d.SepaDate.toDate() : QDate::currentDate());
    AfficherTexte(SepaIdentifiant, d.SepaIdentifiant);
    SepaDejaPreleve->setChecked(d.SepaRefPremierBordereau != 0);

    // Stored memos end with a line end that does not start another line.
    QString memo = d.Memo;
    // For example, "a\r\nb\r\n" becomes "a\nb\n" and then "a\nb".
    memo.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (memo.endsWith(QChar('\n')))
        memo.chop(1);
    Memo->setPlainText(memo);

    LibelleTitre->setText(Titre());
    BoutonValider->setText(Creation() ? QStringLiteral("Créer") : QStringLiteral("Modifier"));
    afficherStatistiques();

    // findChildren searches recursively, so every combo box in every tab gets its loaded text
    // recorded for comboModifie.
    m_texteEntree.clear();
    for (QComboBox *liste : findChildren<QComboBox *>())
        m_texteEntree.insert(liste, liste->currentText());
    m_chargement = false;
    // Resets the modified state, which also disables BoutonValider until the next change.
    definirModifie(false);
}

void TFicheSaisieClient::afficherStatistiques()
{
    const StatistiquesClient s = CalculerStatistiquesClient(*m_client);
    CAFacture->setText(MontantDeviseDecimales(s.CAFacture));
    RestantDu->setText(MontantDeviseDecimales(s.RestantDu));
    EnRetard->setText(MontantDeviseDecimales(s.EnRetard));
    // Whole days, halves to even as every rounding of the program.
    const qint64 jours = ArrondiUnite(s.DelaiReglementMoyen).raw() / Currency::Echelle;
    ReglementMoyen->setText(QuantiteTexte(static_cast<int>(jours), QStringLiteral("jour"), true));
    // The palette is taken fresh from the window each time, so a client with nothing overdue gets
    // the normal background back instead of keeping the previous client's orange.
    QPalette p = palette();
    if (s.EnRetard > Currency())
        p.setColor(QPalette::Window, QColor(255, 218, 170));
    EnRetard->setPalette(p);
}

void TFicheSaisieClient::marquerModifie()
{
    if (!m_chargement)
        definirModifie(true);
}

void TFicheSaisieClient::definirModifie(bool modifie)
{
    m_modifie = modifie;
    // BoutonValider can only be pressed while there is something to save.
    BoutonValider->setEnabled(modifie);
}

void TFicheSaisieClient::comboModifie(QComboBox *liste)
{
    // A signal that leaves the text as loaded, such as a refill, marks nothing. Once marked, going
    // back to the loaded text does not clear the mark.
    if (!m_chargement && liste->currentText() != m_texteEntree.value(liste))
        marquerModifie();
}

void TFicheSaisieClient::reecrireRemise()
{
    double taux = 0;
    // A readable rate, including an empty box read as 0, is rewritten through texteRemise and
    // becomes the new fallback text.
    if (lireRemise(TauxRemise->text(), taux)) {
        TauxRemise->setText(texteRemise(taux));
        m_remiseLue = TauxRemise->text();
        return;
    }
    // Nothing typed is dropped silently: the user is told and the last rate comes back.
    const QString saisie = TauxRemise->text();
    TauxRemise->setText(m_remiseLue);
    SignalerNombreIncorrect(saisie);
}

void TFicheSaisieClient::controlerRIBSaisi()
{
    // The check runs only when all four parts are filled, so leaving a part that is still being
    // typed raises no warning.
    const QString b = CodeBanque->text(), g = CodeGuichet->text(), c = NumCompte->text(), k = CleRib->text();
    if (b.isEmpty() || g.isEmpty() || c.isEmpty() || k.isEmpty())
        return;
    // Checked on a scratch client: the client shown only takes the entries when confirmed.
    TClient essai;
    essai.Data.RIB = JoindreRIB(b, g, c, k);
    if (!essai.VerifierRIB())
        MessageAvertissement(QStringLiteral("Erreur RIB"),
                             QStringLiteral("Attention le RIB que vous avez saisi n'est pas correct !"));
}

void TFicheSaisieClient::copierRIBVersIBAN()
{
    // IBAN2 receives the RIB parts without separators, and IBAN1 is left as it is. The change is
    // marked explicitly because the window counts only typed edits.
    AfficherTexte(IBAN2, RIBSansSeparateur(CodeBanque->text(), CodeGuichet->text(), NumCompte->text(), CleRib->text()));
    marquerModifie();
}

bool TFicheSaisieClient::eventFilter(QObject *objet, QEvent *evenement)
{
    // Runs for the four RIB fields filtered in construire. The event always goes on to the base
    // filter, so focus handling itself is unchanged.
    if (evenement->type() == QEvent::FocusOut) {
        // Switching to another window or a menu is not leaving the field.
        const Qt::FocusReason raison = static_cast<QFocusEvent *>(evenement)->reason();
        if (raison != Qt::ActiveWindowFocusReason && raison != Qt::PopupFocusReason)
            controlerRIBSaisi();
    }
    return QWidget::eventFilter(objet, evenement);
}

void TFicheSaisieClient::RecupererSaisie()
{
    if (!m_client)
        return;
    TClient &client = *m_client;
    // The accounting account the client had before the entries, and whether it was already named
    // or coded. Both decide below whether a new account is applied silently or asked about.
    const QString avant = RecuperePosteComptableClient(client);
    const bool connu = !client.Data.Nom.isEmpty() || !client.Data.CodeClient.isEmpty();

    // The entries go into a copy first, so RecuperePosteComptableClient can compute the account
    // from the new values. The client takes them all at once at the end.
    TClient saisi = client;
    RDataClient &d = saisi.Data;
    d.Civilite = Civilite->currentText();
    d.CodeClient = CodeClient->text();
    d.Nom = Nom->text();
    d.Adresse1 = Adresse1->text();
    d.Adresse2 = Adresse2->text();
    d.CodePostal = CodePostal->text();
    d.Ville = Ville->text();
    d.Pays = Pays->text();
    d.Telephone = Telephone->text();
    d.Portable = Portable->text();
    d.Fax = Fax->text();
    d.Email = Email->text();
    d.SiteWeb = SiteWeb->text();
    d.NumeroTVA = NumeroTVA1->text() + NumeroTVA2->text();
    d.Famille = Famille->currentText();
    if (!d.Famille.isEmpty() && DataMod().EstConnecte()) {
        // A typed family is added to the cached list, so the list offers it from then on.
        DataMod().RecupererListeFamilleClient(); // the cache is complete before it grows
        if (!DataMod().FamilleClient.contains(d.Famille))
            DataMod().FamilleClient << d.Famille;
    }
    // A list showing nothing was not touched: a mode it could not show stays stored.
    if (ModeReglement->currentIndex() >= 0)
        d.REF_ModeReglement = ModeReglement->currentData().toInt();
    else if (d.REF_ModeReglement == 0)
        d.REF_ModeReglement = -1; // none chosen
    double remise = 0;
    // An unreadable rate leaves the stored rate unchanged.
    if (lireRemise(TauxRemise->text(), remise))
        d.TauxRemise = remise;

    // An account typed by hand is the user's; one that follows the company's rule follows it.
    const QString tape = CompteComptable->text();
    // Cases: an empty box takes the computed account. A box still holding the old computed
    // account, when the new one differs, takes the new one silently for a client that was neither
    // named nor coded, and after a yes for a known one. Any other typed account is kept.
    const QString apres = RecuperePosteComptableClient(saisi);
    d.CompteComptable = tape;
    if (tape.isEmpty()) {
        d.CompteComptable = apres;
    } else if (tape == avant && apres != avant) {
        if (!connu)
            d.CompteComptable = apres;
        else if (Question(QStringLiteral("Modification du Poste comptable"),
                          QStringLiteral("Les modifications effectuées entrainent la modification du poste comptable de ")
                              + avant + QStringLiteral(" à ") + apres
                              + QStringLiteral(", confirmez-vous la modification du poste comptable ?"),
                          true, true)
                 == mrOui)
            d.CompteComptable = apres;
    }

    // An unticked box clears the forced rate. A ticked box with nothing selected keeps the stored
    // rate.
    if (!ForcerTVA->isChecked())
        d.REF_TVA = 0;
    else if (ListeTauxTVA->currentIndex() >= 0)
        d.REF_TVA = idChoisi(ListeTauxTVA);
    if (!ForcerModele->isChecked())
        d.REF_Modele = 0;
    else if (ListeModeles->currentIndex() >= 0)
        d.REF_Modele = idChoisi(ListeModeles);

    d.ResponsableCivilite = ResponsableCivilite->currentText();
    d.ResponsableNom = ResponsableNom->text();
    d.ResponsableFonction = ResponsableFonction->currentText();
    d.VoirResponsableSurEdition = VoirResponsableSurEdition->isChecked();
    d.NomBanque = NomBanque->text();
    d.DomiciliationBanque = DomiciliationBanque->text();
    d.RIB = RecomposerRIB(d.RIB, CodeBanque->text(), CodeGuichet->text(), NumCompte->text(), CleRib->text());
    d.IBAN = RecomposerIBAN(d.IBAN, IBAN1->text(), IBAN2->text());
    d.BIC = BIC->text();
    d.SepaIdentifiant = SepaIdentifiant->text();
    // An unticked box stores a default TDateTime instead of the date shown.
    d.SepaDate = SepaDateActive->isChecked() ? TDateTime::fromDate(SepaDate->date()) : TDateTime();
    d.Memo = Memo->toPlainText();

    // The batch reference is the bank's record of the first debit: changed by hand only on purpose.
    const bool coche = SepaDejaPreleve->isChecked();
    // True when the box disagrees with what is stored: ticked with no reference, or unticked with
    // one. Without a yes the reference stays, and the afficher below shows the box as stored
    // again, undoing the click.
    if (coche == (d.SepaRefPremierBordereau == 0)) {
        if (Question(QStringLiteral("Modification"),
                     QStringLiteral("Attention vous avez modifié la case d'identification d'un prélèvement SEPA,\r\n"
                                    "cette modification manuelle peut entrainer le rejet de prélèvement au près de "
                                    "votre banque,\r\nêtes-vous sûr de vouloir continuer ?"),
                     true, false)
            == mrOui)
            d.SepaRefPremierBordereau = coche ? -1 : 0;
    }

    // One assignment writes all the entries into the client. The signal lets the list refresh its
    // row, and afficher reloads the widgets and clears the modified mark.
    client.Data = d;
    emit clientModifie(&client);
    afficher();
}

bool TFicheSaisieClient::EnregistrerModif()
{
    if (!m_client)
        return false;
    RecupererSaisie();
    // The entries are already in the client here, even when the save is refused for a missing
    // code.
    if (m_client->Data.CodeClient.isEmpty()) {
        MessageErreurApp(QStringLiteral("Veuillez renseigner le code client !"));
        // Not saved: leaving the client must still offer to save it.
        definirModifie(true);
        CodeClient->setFocus();
        return false;
    }
    // A failed save keeps the window modified, so the client can still be saved.
    if (!m_client->Sauvegarder()) {
        MessageErreurApp(QStringLiteral("L'enregistrement a échoué : le client n'a pas été enregistré (le détail est dans Debug.txt)."));
        definirModifie(true); // still to be saved
        return false;
    }
    afficher(); // a created client now has its code in the title and "Modifier"
    // Emitted only after a successful save. The modal dialog accepts on it.
    emit clientEnregistre(m_client);
    return true;
}

void TFicheSaisieClient::valider()
{
    // The result is dropped: every failure has already been reported to the user and left the
    // window modified.
    EnregistrerModif();
}

bool AfficherFicheClient(TClient &client, bool creation)
{
    // The window edits a copy, which outlives it.
    TClient copie;
    // A creation starts from an initialised client and ignores the contents of `client`.
    if (creation)
        copie.Initialiser();
    else
        copie = client;
    TDialogueClient dialogue(QApplication::activeWindow());
    dialogue.setWindowTitle(creation ? QStringLiteral("Nouveau client") : QStringLiteral("Client"));
    // false: the window shows nothing yet, so there are no entries to offer to save.
    dialogue.fiche().AfficherInfos(&copie, false);
    // Any result other than Accepted, such as Annuler or Escape with nothing changed, leaves
    // `client` untouched.
    if (dialogue.exec() != QDialog::Accepted)
        return false;
    client = copie;
    return true;
}
