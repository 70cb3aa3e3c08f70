/*
 * The article entry window: one widget that shows a TArticle for editing, either embedded in a
 * host (title and previous/next buttons shown) or inside the modal TDialogueArticle that
 * AfficherFicheArticle opens. AfficherInfos points the window at an article, which the window may
 * own; afficher fills every field while m_chargement is set, so these changes do not mark the
 * entry as modified. Price boxes react when they are left or when Enter is pressed. They link
 * purchase price, margin, HT and TTC through the chosen VAT rate and the company's margin type.
 * RecupererInfos copies the fields back into the article's Data, and EnregistrerModif checks the
 * code, saves and emits articleEnregistre.
 */
#include "company/ui/FicheSaisieArticle.h"

#include "common/ui/BoutonsConfirmation.h"
#include "common/ui/ChampsSaisie.h"
#include "common/ui/EditeurTexteRiche.h"

#include "common/Messages.h"
#include "common/Nombres.h"
#include "common/RTF.h"
#include "company/Entreprise.h"
#include "company/ListesReference.h"
#include "company/Numerotation.h"
#include "printing/Modele.h"
#include "storage/DataMod.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextList>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Money as typed in a price box, an empty box being 0. Boxes are checked when they
// are left, so what cannot be read was refused there; it counts as 0.
Currency lireMontant(const QLineEdit *champ)
{
    // The result is taken only when LireMontant succeeds; otherwise a default-constructed Currency
    // is returned.
    QString t = champ->text();
    Currency m;
    return LireMontant(t, &m) ? m : Currency();
}

// The margin box's number without its "%", an empty box being 0.
bool lireMarge(const QString &texte, double &taux)
{
    // Every "%" is removed wherever it stands, and taux is reset first, so "12,5 %" is read as
    // "12,5 " and a box holding only "%" or blanks yields true with 0.
    QString t = texte;
    t.remove(QChar('%'));
    taux = 0;
    return t.trimmed().isEmpty() || LireTaux(t, &taux);
}

// Whether what a price or margin box holds can be read.
bool estLisible(const QLineEdit *champ, bool marge)
{
    // Margin boxes accept a "%" sign; price boxes go through LireMontant alone. In both cases a
    // blank box counts as readable.
    if (marge) {
        double x = 0;
        return lireMarge(champ->text(), x);
    }
    QString t = champ->text();
    return t.trimmed().isEmpty() || LireMontant(t);
}

// Editable lists keep a value that is not among their items.
void choisirTexte(QComboBox *liste, const QString &texte)
{
    // An index of -1 clears the selection and empties the edit text, so the value is written back
    // afterwards.
    const int i = liste->findText(texte, Qt::MatchExactly);
    liste->setCurrentIndex(i);
    if (i < 0)
        liste->setEditText(texte);
}

// The buddy link lets the label's shortcut, when its text has one, move focus to the field.
QLabel *libelle(const QString &texte, QWidget *compagnon, QWidget *parent)
{
    auto *l = new QLabel(texte, parent);
    l->setBuddy(compagnon);
    return l;
}

// The main font of the default invoice template, "Calibri" without one.
QString policeParDefaut()
{
    // The template lookup needs the connection. Without it, or when the template names no font,
    // the fixed name is used.
    if (DataMod().EstConnecte())
        if (const auto modele = RecupererModeleParDefaut(2); modele && !modele->Data.PolicePrincipale.isEmpty())
            return modele->Data.PolicePrincipale;
    return QStringLiteral("Calibri");
}

// Empty values and values already present are skipped; new ones go to the end.
void ajouterSiNouveau(QStringList &liste, const QString &valeur)
{
    if (!valeur.isEmpty() && !liste.contains(valeur))
        liste << valeur;
}

// The modal use of the article window; Escape must not throw away what was typed.
class TDialogueArticle : public QDialog
{
public:
    // The window's own signals close the dialog: a successful save accepts it and "Annuler"
    // rejects it. So exec reports Accepted only after a save.
    explicit TDialogueArticle(QWidget *parent) : QDialog(parent)
    {
        setObjectName(QStringLiteral("DialogueFicheArticle"));
        auto *disposition = new QVBoxLayout(this);
        m_fiche = new TFicheSaisieArticle(this);
        disposition->addWidget(m_fiche);
        connect(m_fiche, &TFicheSaisieArticle::articleEnregistre, this, &QDialog::accept);
        connect(m_fiche, &TFicheSaisieArticle::annulation, this, &QDialog::reject);
    }

    TFicheSaisieArticle &fiche() const { return *m_fiche; }

protected:
    void keyPressEvent(QKeyEvent *evenement) override
    {
        // Escape is swallowed only while the window holds unsaved changes; otherwise it reaches
        // QDialog, which rejects.
        if (evenement->key() == Qt::Key_Escape && m_fiche->Modifie()) {
            evenement->accept();
            return;
        }
        QDialog::keyPressEvent(evenement);
    }

private:
    TFicheSaisieArticle *m_fiche = nullptr;
};

} // namespace

// --- article window ----------------------------------------------------------------

TFicheSaisieArticle::TFicheSaisieArticle(QWidget *parent) : QWidget(parent)
{
    // The standalone layout is the default: title and navigation buttons stay hidden until a host
    // calls DefinirIntegre(true).
    setObjectName(QStringLiteral("TFicheSaisieArticle"));
    construire();
    DefinirIntegre(false);
}

TFicheSaisieArticle::~TFicheSaisieArticle() = default;

void TFicheSaisieArticle::construire()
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
    BoutonPrecedent = new QPushButton(QStringLiteral("Article précédent"), this);
    BoutonPrecedent->setObjectName(QStringLiteral("BoutonPrecedent"));
    BoutonSuivant = new QPushButton(QStringLiteral("Article suivant"), this);
    BoutonSuivant->setObjectName(QStringLiteral("BoutonSuivant"));
    entete->addWidget(BoutonPrecedent);
    entete->addWidget(BoutonSuivant);
    principal->addLayout(entete);

    // Fields are made in screen order: that order is the Tab order.
    auto champ = [this](QWidget *parent, const char *nom, int longueur) {
        auto *e = new QLineEdit(parent);
        e->setObjectName(QString::fromLatin1(nom));
        LimiterSaisie(e, longueur);
        // textEdited fires only on typing, not on setText, so filling the fields from code never
        // marks the entry as modified.
        connect(e, &QLineEdit::textEdited, this, &TFicheSaisieArticle::marquerModifie);
        return e;
    };
    // Price boxes act when they are left: their text on entry tells whether they changed.
    auto prix = [this, &champ](QWidget *parent, const char *nom) {
        QLineEdit *e = champ(parent, nom, 0);
        e->setAlignment(Qt::AlignRight);
        // The filter records the text on FocusIn and calls quitterChamp on FocusOut. Return also
        // calls it, so the prices are computed without leaving the box.
        e->installEventFilter(this);
        connect(e, &QLineEdit::returnPressed, this, [this, e] { quitterChamp(e); });
        return e;
    };
    auto liste = [this](QWidget *parent, const char *nom) {
        auto *c = new QComboBox(parent);
        c->setObjectName(QString::fromLatin1(nom));
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert); // a typed value is a value, not a new item
        // currentTextChanged also fires when afficher refills the list; marquerModifie ignores it
        // while m_chargement is set.
        connect(c, &QComboBox::currentTextChanged, this, &TFicheSaisieArticle::marquerModifie);
        return c;
    };

    auto *general = new QGroupBox(QStringLiteral("Article"), this);
    auto *grille = new QGridLayout(general);
    CodeArticle = champ(general, "CodeArticle", 0);
    Famille = liste(general, "Famille");
    CompteComptable = liste(general, "CompteComptable");
    // The account is chosen, never typed: a key press leaves the shown text as it was.
    CompteComptable->lineEdit()->setReadOnly(true);
    Libelle = champ(general, "Libelle", 50);
    grille->addWidget(libelle(QStringLiteral("Code article"), CodeArticle, general), 0, 0);
    grille->addWidget(CodeArticle, 0, 1);
    grille->addWidget(libelle(QStringLiteral("Famille"), Famille, general), 0, 2);
    grille->addWidget(Famille, 0, 3);
    grille->addWidget(libelle(QStringLiteral("Compte comptable"), CompteComptable, general), 1, 0);
    grille->addWidget(CompteComptable, 1, 1, 1, 3);
    grille->addWidget(libelle(QStringLiteral("Libellé"), Libelle, general), 2, 0);
    grille->addWidget(Libelle, 2, 1, 1, 3);
    grille->setColumnStretch(1, 1);
    grille->setColumnStretch(3, 1);
    principal->addWidget(general);

    auto *prixLigne = new QHBoxLayout;
    CadreMarge = new QGroupBox(QStringLiteral("Marge"), this);
    CadreMarge->setObjectName(QStringLiteral("CadreMarge"));
    auto *grilleMarge = new QGridLayout(CadreMarge);
    PrixAchat = prix(CadreMarge, "PrixAchat");
    Marge = prix(CadreMarge, "Marge");
    LibelleMarge = libelle(QStringLiteral("Taux de marge"), Marge, CadreMarge);
    LibelleMarge->setObjectName(QStringLiteral("LibelleMarge"));
    grilleMarge->addWidget(libelle(QStringLiteral("Prix d'achat/revient HT"), PrixAchat, CadreMarge), 0, 0);
    grilleMarge->addWidget(PrixAchat, 0, 1);
    grilleMarge->addWidget(LibelleMarge, 1, 0);
    grilleMarge->addWidget(Marge, 1, 1);
    grilleMarge->setRowStretch(2, 1);
    prixLigne->addWidget(CadreMarge);

    CadreVente = new QGroupBox(QStringLiteral("Vente"), this);
    CadreVente->setObjectName(QStringLiteral("CadreVente"));
    auto *grilleVente = new QGridLayout(CadreVente);
    PrixHT = prix(CadreVente, "PrixHT");
    // The VAT list is not editable and is not tied to marquerModifie here: tauxChange marks the
    // change itself.
    ListeTVA = new QComboBox(CadreVente);
    ListeTVA->setObjectName(QStringLiteral("ListeTVA"));
    LibelleTVA = libelle(QStringLiteral("TVA"), ListeTVA, CadreVente);
    PrixTTC = prix(CadreVente, "PrixTTC");
    LibellePrixTTC = libelle(QStringLiteral("Prix TTC"), PrixTTC, CadreVente);
    ForcerTTC = new QCheckBox(QStringLiteral("Fixer le prix TTC"), CadreVente);
    ForcerTTC->setObjectName(QStringLiteral("ForcerTTC"));
    EcoTaxe = prix(CadreVente, "EcoTaxe");
    LibelleEcoTaxe = libelle(QStringLiteral("dont Eco taxe"), EcoTaxe, CadreVente);
    grilleVente->addWidget(libelle(QStringLiteral("Prix HT"), PrixHT, CadreVente), 0, 0);
    grilleVente->addWidget(PrixHT, 0, 1);
    grilleVente->addWidget(LibelleTVA, 1, 0);
    grilleVente->addWidget(ListeTVA, 1, 1);
    grilleVente->addWidget(LibellePrixTTC, 2, 0);
    grilleVente->addWidget(PrixTTC, 2, 1);
    grilleVente->addWidget(ForcerTTC, 3, 1);
    grilleVente->addWidget(LibelleEcoTaxe, 4, 0);
    grilleVente->addWidget(EcoTaxe, 4, 1);
    prixLigne->addWidget(CadreVente);
    prixLigne->addStretch();
    principal->addLayout(prixLigne);

    auto *bas = new QGridLayout;
    Unite = liste(this, "Unite");
    bas->addWidget(libelle(QStringLiteral("Unité"), Unite, this), 0, 0);
    bas->addWidget(Unite, 0, 1);
    Description = new QTextEdit(this);
    Description->setObjectName(QStringLiteral("Description"));
    // The text is only shown here; edits go through EditerDescription, opened by the button or by
    // a double-click.
    Description->setReadOnly(true);
    // Mouse events reach the viewport, not the QTextEdit, so the filter watches the viewport.
    Description->viewport()->installEventFilter(this);
    BoutonEdition = new QPushButton(QStringLiteral("Edition ..."), this);
    BoutonEdition->setObjectName(QStringLiteral("BoutonEdition"));
    bas->addWidget(libelle(QStringLiteral("Description"), Description, this), 1, 0, Qt::AlignTop);
    bas->addWidget(Description, 1, 1);
    bas->addWidget(BoutonEdition, 1, 2, Qt::AlignTop);
    bas->setColumnStretch(1, 1);
    principal->addLayout(bas, 1);
    Categories = new QLabel(this);
    Categories->setObjectName(QStringLiteral("Categories"));
    Categories->setWordWrap(true);
    principal->addWidget(Categories);

    // Enter in a price box computes the prices; it never confirms the window.
    const BoutonsConfirmation boutons = CreerBoutonsConfirmation(this, QStringLiteral("Modifier"), ToucheEntree::Libre);
    BoutonValider = boutons.Confirmer;
    BoutonAnnuler = boutons.Annuler;
    // Without autoDefault, focusing one of these buttons in a dialog does not make it the default
    // button, so Enter does not trigger it.
    for (QPushButton *b : {BoutonPrecedent, BoutonSuivant, BoutonEdition})
        b->setAutoDefault(false);
    principal->addLayout(boutons.Ligne);

    connect(ListeTVA, &QComboBox::currentIndexChanged, this, &TFicheSaisieArticle::tauxChange);
    connect(ForcerTTC, &QCheckBox::clicked, this, &TFicheSaisieArticle::forcerTTCClique);
    connect(BoutonEdition, &QPushButton::clicked, this, &TFicheSaisieArticle::EditerDescription);
    connect(BoutonValider, &QPushButton::clicked, this, &TFicheSaisieArticle::valider);
    // afficher redisplays the article's stored Data, throwing away what was typed, before the host
    // is told.
    connect(BoutonAnnuler, &QPushButton::clicked, this, [this] {
        if (m_article)
            afficher();
        emit annulation();
    });
    connect(BoutonPrecedent, &QPushButton::clicked, this, &TFicheSaisieArticle::demandePrecedent);
    connect(BoutonSuivant, &QPushButton::clicked, this, &TFicheSaisieArticle::demandeSuivant);

    // The VAT rates do not change while the window lives.
    m_chargement = true;
    ListeElements<TTVA> taux;
    const int defaut = RemplirListeTVA(taux);
    for (const auto &t : taux)
        ListeTVA->addItem(t.texte, t.objet->Data.Id);
    ListeTVA->setCurrentIndex(defaut);
    m_chargement = false;
}

void TFicheSaisieArticle::DefinirIntegre(bool integre)
{
    // Previous/next appear only when embedded and the article is already stored. afficher calls
    // this again because saving a new article changes Creation().
    m_integre = integre;
    LibelleTitre->setVisible(integre);
    BoutonPrecedent->setVisible(integre && !Creation());
    BoutonSuivant->setVisible(integre && !Creation());
}

bool TFicheSaisieArticle::Creation() const
{
    // AfficherFicheArticle sets the Id to 0 to force this mode, so a save then creates a record.
    return m_article == nullptr || m_article->Data.Id == 0;
}

QString TFicheSaisieArticle::Titre() const
{
    if (Creation())
        return QStringLiteral("Nouvel article");
    return QStringLiteral("Détail de l'article ") + m_article->Data.CodeArticle;
}

std::unique_ptr<TArticle> TFicheSaisieArticle::CederArticle()
{
    // The pointer handed out is still the one shown in m_article, so the caller must keep the
    // article alive while the window shows it.
    return std::move(m_proprietaire);
}

void TFicheSaisieArticle::AfficherInfos(TArticle *article)
{
    // TArticle::Creer may give no article; the window is then disabled below.
    if (article == nullptr) {
        // Without a default rate (subject to VAT) nothing can be made: the error was shown.
        m_proprietaire = TArticle::Creer();
        m_article = m_proprietaire.get();
    } else {
        m_article = article;
        // Another article replaces the one the window owned, which is destroyed. If the owned
        // article itself is passed again, it is kept.
        if (article != m_proprietaire.get())
            m_proprietaire.reset();
    }
    setEnabled(m_article != nullptr);
    if (m_article)
        afficher();
}

void TFicheSaisieArticle::appliquerDisposition()
{
    // The company's options decide the layout: margin frame only with GestionMarge, eco tax only
    // with OptionEcoTaxe, VAT fields disabled when not subject to VAT.
    const RDataParamEntreprise &e = Entreprise().Data;
    CadreMarge->setVisible(e.GestionMarge);
    LibelleEcoTaxe->setVisible(e.OptionEcoTaxe);
    EcoTaxe->setVisible(e.OptionEcoTaxe);
    for (QWidget *w : std::initializer_list<QWidget *>{LibelleTVA, ListeTVA, LibellePrixTTC, PrixTTC})
        w->setEnabled(e.AssujettiTVA);
}

void TFicheSaisieArticle::afficher()
{
    m_chargement = true;
    RDataArticle &d = m_article->Data;
    const bool connecte = DataMod().EstConnecte();
    // For a new article in connected mode, the next code and the default account are written
    // straight into the article's Data before the fields are filled.
    if (Creation() && connecte) {
        if (d.CodeArticle.isEmpty()) {
            d.CodeArticle = ProchainCodeArticle();
            if (!m_article->VerifierNumero(true))
                MemoriserCodeArticle(d.CodeArticle, true);
        }
        if (d.CompteComptable.isEmpty()) {
            // A negative index means there is no default account, and the account stays empty.
            const int i = IndexPosteComptableDefaut();
            if (i >= 0)
                d.CompteComptable = ListePosteComptable()[static_cast<size_t>(i)]->Data.PosteComptable;
        }
    }
    appliquerDisposition();

    // The lists are rebuilt on every display. Offline, families and units hold nothing but the
    // article's own value, shown as edit text by choisirTexte.
    Famille->clear();
    Unite->clear();
    CompteComptable->clear();
    if (connecte) {
        Famille->addItems(DataMod().RecupererListeFamilleArticle());
        Unite->addItems(DataMod().RecupererListeUnite());
    }
    const QStringList comptes = RecupererListePosteComptableVente(false);
    // Item i takes as data the account code of ListePosteComptable()[i], so the texts must follow
    // that list's order.
    for (int i = 0; i < comptes.size(); ++i)
        CompteComptable->addItem(comptes[i], ListePosteComptable()[static_cast<size_t>(i)]->Data.PosteComptable);

    AfficherTexte(CodeArticle, d.CodeArticle);
    choisirTexte(Famille, d.Famille);
    afficherCompte(d.CompteComptable);
    AfficherTexte(Libelle, d.Libelle);
    PrixAchat->setText(FormatMontant(QStringLiteral(",0.00##"), d.PrixAchat));
    afficherPrixHT(d.PrixHT, QStringLiteral(",0.00##"));
    PrixTTC->setText(FormatMontant(QStringLiteral(",0.00##"), d.PrixTTC));
    // A rate Id not found in the list leaves no selection: tauxChoisi then returns null and no VAT
    // computation happens.
    ListeTVA->setCurrentIndex(ListeTVA->findData(d.REF_TVA));
    ForcerTTC->setChecked(d.ForcerTTC);
    // A new article shows the company's default margin rather than one computed from its prices.
    AfficherMarge(Creation() ? Entreprise().Data.MargeDefaut : CalculerMarge());
    choisirTexte(Unite, d.Unite);
    m_description = d.Description;
    afficherDescription();
    EcoTaxe->setText(FormatMontant(QStringLiteral(",0.00##"), d.EcoTaxe));
    QString categories;
    if (connecte)
        for (const QString &c : m_article->recupererCategorie())
            categories += QChar('[') + c + QChar(']');
    Categories->setText(QStringLiteral("Présent dans les catégories suivantes ") + categories);

    // These remember the prices as shown, so leaving a box whose value did not change triggers no
    // computation. Entry texts recorded for the previous article are dropped.
    m_prixTTC = d.PrixTTC;
    m_prixHT = d.PrixHT;
    m_texteEntree.clear();
    LibelleTitre->setText(Titre());
    BoutonValider->setText(Creation() ? QStringLiteral("Créer") : QStringLiteral("Modifier"));
    DefinirIntegre(m_integre);
    m_chargement = false;
    // Reset only after m_chargement is cleared, so the button's state reflects the fresh display.
    definirModifie(false);
}

void TFicheSaisieArticle::afficherCompte(const QString &compte)
{
    // An empty account searches nothing. An account that is not among the items still appears as
    // text in the read-only edit line.
    const int i = compte.isEmpty() ? -1 : CompteComptable->findData(compte);
    CompteComptable->setCurrentIndex(i);
    if (i < 0)
        CompteComptable->setEditText(compte);
}

void TFicheSaisieArticle::afficherDescription()
{
    // The flag is restored rather than cleared, so a call made from afficher leaves the load in
    // progress.
    const bool chargement = m_chargement;
    m_chargement = true;
    // The default font is set before the RTF is read, so text without its own font uses the
    // template's main font at 10 points.
    Description->document()->setDefaultFont(QFont(policeParDefaut(), 10));
    LireRTF(m_description, *Description->document());
    m_chargement = chargement;
}

void TFicheSaisieArticle::marquerModifie()
{
    if (!m_chargement)
        definirModifie(true);
}

void TFicheSaisieArticle::definirModifie(bool modifie)
{
    m_modifie = modifie;
    // A new article can be created untouched with its proposed values; a stored one needs a
    // change.
    BoutonValider->setEnabled(modifie || Creation());
}

bool TFicheSaisieArticle::saisieLue() const
{
    // Reactions to edits run only when an article is shown, no fill is under way, and EstLibre()
    // holds.
    return m_article != nullptr && !m_chargement && EstLibre();
}

const TTVA *TFicheSaisieArticle::tauxChoisi() const
{
    // The rate is found by the Id kept as item data; with no selection there is no rate.
    return ListeTVA->currentIndex() < 0 ? nullptr : TVAParId(ListeTVA->currentData().toLongLong());
}

// --- price arithmetic --------------------------------------------------------------

long double TFicheSaisieArticle::CalculerMarge() const
{
    const Currency ht = lireMontant(PrixHT);
    const Currency pa = lireMontant(PrixAchat);
    // A zero purchase price would divide by zero, so either zero price or equal prices give 0.
    // Example with HT 150 and PA 100: type 0 gives 50 (percent) and type 1 gives 1.5.
    if (ht.isZero() || pa.isZero() || ht == pa)
        return 0;
    const long double vente = ht.toLongDouble();
    const long double achat = pa.toLongDouble();
    switch (Entreprise().Data.TypeMarge) {
    case 0:
        return (vente - achat) * 100 / achat; // mark-up on cost, in percent
    case 1:
        return (vente - achat) / achat + 1; // the coefficient HT / PA
    default:
        return 0;
    }
}

void TFicheSaisieArticle::AfficherMarge(long double taux)
{
    // The label and the text follow the company's margin type; any other type leaves both as they
    // were.
    switch (Entreprise().Data.TypeMarge) {
    case 0:
        LibelleMarge->setText(QStringLiteral("Taux de marge"));
        Marge->setText(TauxTexte(static_cast<double>(taux), QStringLiteral("%")));
        break;
    case 1:
        LibelleMarge->setText(QStringLiteral("Coefficient"));
        Marge->setText(FormatNombre(QStringLiteral(",0.00"), Arrondi(4, taux)));
        break;
    default:
        break;
    }
}

Currency TFicheSaisieArticle::CalculerPrixVente()
{
    // An unreadable margin counts as 0. The margin is shown again in its normal form even when no
    // purchase price follows.
    double lu = 0;
    const bool ok = lireMarge(Marge->text(), lu);
    const long double taux = Arrondi(2, ok ? lu : 0.0);
    AfficherMarge(taux);

    const Currency pa = lireMontant(PrixAchat);
    if (pa.isZero())
        return {};
    // With a purchase price of 100: type 0 with 25 gives 100 × 1.25 = 125, and type 1 with 1.5
    // gives 150.
    switch (Entreprise().Data.TypeMarge) {
    case 0:
        return Currency::fromDouble(pa.toLongDouble() * (taux / 100 + 1));
    case 1:
        return Currency::fromDouble(pa.toLongDouble() * taux);
    default:
        return {};
    }
}

void TFicheSaisieArticle::CalculerPrixHT()
{
    // HT to TTC: 100 HT at 20 gives (20 + 100) × 100 / 100 = 120. Without a rate, only the margin
    // and the HT style are refreshed.
    if (const TTVA *tva = tauxChoisi()) {
        const Currency ht = lireMontant(PrixHT);
        const Currency ttc = Currency::fromDouble((static_cast<long double>(tva->Data.Taux) + 100) * ht.toLongDouble() / 100);
        PrixTTC->setText(MontantTexte(ttc));
        m_prixTTC = ArrondiMonnaie(2, ttc);
    }
    AfficherMarge(CalculerMarge());
    majStylePrixHT();
}

void TFicheSaisieArticle::CalculerPrixTTC()
{
    if (const TTVA *tva = tauxChoisi()) {
        const Currency ttc = lireMontant(PrixTTC);
        // TTC to HT: 120 at 20 gives 120 × 100 / 120 = 100. When the TTC is not fixed, it is then
        // recomputed from the HT just shown. When it is fixed, the typed TTC stays and the HT may
        // carry extra decimals.
        const Currency ht = Currency::fromDouble(ttc.toLongDouble() * 100 / (static_cast<long double>(tva->Data.Taux) + 100));
        afficherPrixHT(ht, QStringLiteral(",0.00##"));
        m_prixHT = ht;
        if (!ForcerTTC->isChecked())
            CalculerPrixHT();
    }
    AfficherMarge(CalculerMarge());
}

void TFicheSaisieArticle::afficherPrixHT(Currency prix, const QString &motif)
{
    PrixHT->setText(FormatMontant(motif, prix));
    majStylePrixHT();
}

void TFicheSaisieArticle::majStylePrixHT()
{
    // Bold tells that the price carries more than the cents shown on documents.
    QFont f = PrixHT->font();
    f.setBold(lireMontant(PrixHT).raw() % 100 != 0);
    PrixHT->setFont(f);
}

// --- editing events ----------------------------------------------------------------

bool TFicheSaisieArticle::eventFilter(QObject *objet, QEvent *evenement)
{
    // The double-click is consumed so the read-only box does not select a word.
    if (objet == Description->viewport() && evenement->type() == QEvent::MouseButtonDblClick) {
        EditerDescription();
        return true;
    }
    auto *champ = qobject_cast<QLineEdit *>(objet);
    if (champ && evenement->type() == QEvent::FocusIn) {
        // The text on entry is what the box is compared with when it is left.
        m_texteEntree.insert(champ, champ->text());
    } else if (champ && evenement->type() == QEvent::FocusOut) {
        // Switching to another window or a menu is not leaving the field.
        const Qt::FocusReason raison = static_cast<QFocusEvent *>(evenement)->reason();
        if (raison != Qt::ActiveWindowFocusReason && raison != Qt::PopupFocusReason)
            quitterChamp(champ);
    }
    return QWidget::eventFilter(objet, evenement);
}

void TFicheSaisieArticle::quitterChamp(QLineEdit *champ)
{
    if (!saisieLue())
        return;
    // A box with no recorded entry counts as unchanged.
    const QString entree = m_texteEntree.value(champ, champ->text());
    const bool change = champ->text() != entree;
    // Only changed text is checked, so an unreadable value already shown does not raise the
    // message again each time the box is left.
    if (change && !estLisible(champ, champ == Marge)) {
        // Nothing typed is read by dropping characters: the user is told, the box
        // shows again what it held.
        const QString saisie = champ->text();
        champ->setText(entree);
        SignalerNombreIncorrect(saisie);
        return;
    }
    // HT is reformatted only when typed, but evenementPrixHT always runs: it compares against
    // m_prixHT itself.
    if (champ == PrixHT) {
        if (change)
            afficherPrixHT(lireMontant(PrixHT), QStringLiteral(",0.00##"));
        evenementPrixHT();
    } else if (champ == PrixTTC) {
        quitterPrixTTC(true);
    } else if (champ == EcoTaxe) {
        if (change)
            EcoTaxe->setText(FormatMontant(QStringLiteral(",0.00##"), lireMontant(EcoTaxe)));
        quitterPrixTTC(false);
    } else if (champ == PrixAchat && change) {
        PrixAchat->setText(FormatMontant(QStringLiteral(",0.00##"), lireMontant(PrixAchat)));
        quitterPrixAchat();
    } else if (champ == Marge && change) {
        quitterMarge();
    }
    // Leaving again without typing changes nothing more.
    m_texteEntree.insert(champ, champ->text());
}

void TFicheSaisieArticle::evenementPrixHT()
{
    // The bold style is refreshed in every case; only a real change of value recomputes the TTC
    // and marks the entry as modified.
    const Currency ht = lireMontant(PrixHT);
    majStylePrixHT();
    if (ht == m_prixHT)
        return;
    m_prixHT = ht;
    CalculerPrixHT();
    marquerModifie();
}

void TFicheSaisieArticle::quitterPrixTTC(bool champPrix)
{
    const Currency ttc = lireMontant(PrixTTC);
    // Equal to the last TTC shown or computed means nothing to do. Otherwise the HT is derived
    // from it.
    if (ttc == m_prixTTC)
        return;
    marquerModifie();
    if (champPrix)
        PrixTTC->setText(MontantTexte(ttc));
    CalculerPrixTTC();
}

void TFicheSaisieArticle::quitterPrixAchat()
{
    // With a margin and a purchase price, the sale price becomes the HT (PA 80 at 25% gives 100).
    // Otherwise, if an HT exists, the margin is recomputed from the two prices.
    const Currency vente = CalculerPrixVente();
    if (!vente.isZero()) {
        PrixHT->setText(FormatMontant(QStringLiteral(",0.00#"), vente));
        evenementPrixHT();
    } else if (!lireMontant(PrixHT).isZero()) {
        AfficherMarge(CalculerMarge());
    }
}

void TFicheSaisieArticle::quitterMarge()
{
    // Called before the check, so the margin box is normalised even when no price follows.
    const Currency vente = CalculerPrixVente();
    // Without a purchase price the margin proposes no sale price: the typed one stays.
    if (lireMontant(PrixAchat).isZero())
        return;
    PrixHT->setText(FormatMontant(QStringLiteral(",0.00#"), vente));
    evenementPrixHT();
}

void TFicheSaisieArticle::tauxChange()
{
    // When the TTC is fixed, a new rate keeps the TTC and derives the HT; otherwise it keeps the
    // HT: 100 HT moving to 5.5 gives 105.5 TTC.
    if (!saisieLue())
        return;
    if (ForcerTTC->isChecked())
        CalculerPrixTTC();
    else
        CalculerPrixHT();
    marquerModifie();
}

void TFicheSaisieArticle::forcerTTCClique(bool coche)
{
    // Checking keeps the TTC and derives the HT from it; unchecking derives the TTC from the HT.
    if (!saisieLue())
        return;
    if (coche)
        CalculerPrixTTC();
    else
        CalculerPrixHT();
    marquerModifie();
}

void TFicheSaisieArticle::EditerDescription()
{
    if (!m_article)
        return;
    // The editor works on a copy, so a cancelled edit leaves the description as it was.
    QString rtf = m_description;
    if (!EditerTexteRiche(rtf, policeParDefaut()))
        return;
    m_description = rtf;
    afficherDescription();
    marquerModifie();
}

// --- taking the entries back -------------------------------------------------------

void TFicheSaisieArticle::RecupererInfos()
{
    if (!m_article)
        return;
    // The fields go into a copy that replaces the article's Data in one step.
    RDataArticle d = m_article->Data;
    d.CodeArticle = CodeArticle->text();
    d.Famille = Famille->currentText();
    if (DataMod().EstConnecte() && !d.Famille.isEmpty()) {
        DataMod().RecupererListeFamilleArticle(); // the cache is complete before it grows
        ajouterSiNouveau(DataMod().FamilleArticle, d.Famille);
    }
    d.Libelle = Libelle->text();
    // A box that cannot be read (its check comes when it is left) keeps what is stored.
    auto montant = [](const QLineEdit *champ, Currency &valeur) {
        if (estLisible(champ, false))
            valeur = lireMontant(champ);
    };
    montant(PrixAchat, d.PrixAchat);
    montant(PrixHT, d.PrixHT);
    // With no rate selected, the stored rate stays.
    if (const TTVA *tva = tauxChoisi())
        d.REF_TVA = tva->Data.Id;
    montant(PrixTTC, d.PrixTTC);
    d.ForcerTTC = ForcerTTC->isChecked();
    d.Unite = Unite->currentText();
    if (DataMod().EstConnecte() && !d.Unite.isEmpty()) {
        DataMod().RecupererListeUnite();
        ajouterSiNouveau(DataMod().UnitesArticle, d.Unite);
    }
    const int compte = CompteComptable->currentIndex();
    // When the shown text is the selected item's own text, the account code kept as item data is
    // stored. Otherwise the shown text is stored as is, for example an account that is not among
    // the items.
    d.CompteComptable = compte >= 0 && CompteComptable->currentText() == CompteComptable->itemText(compte)
        ? CompteComptable->itemData(compte).toString()
        : CompteComptable->currentText();
    d.Description = m_description;
    montant(EcoTaxe, d.EcoTaxe);
    m_article->Data = d;
    m_article->CalculerMontants();
    // Hosts are told of the new values before any save.
    emit articleModifie(m_article);
    definirModifie(false);
}

bool TFicheSaisieArticle::EnregistrerModif()
{
    if (!m_article)
        return false;
    RecupererInfos();
    // The entries are already in the article when the code is checked, so they are kept when the
    // save is refused.
    if (m_article->Data.CodeArticle.isEmpty()) {
        MessageErreurApp(QStringLiteral("Veuillez renseigner le code article."));
        // Not saved: leaving the article must still offer to save it.
        definirModifie(true);
        CodeArticle->setFocus();
        return false;
    }
    if (!m_article->Sauvegarder()) {
        MessageErreurApp(QStringLiteral("L'enregistrement a échoué : l'article n'a pas été enregistré (le détail est dans Debug.txt)."));
        definirModifie(true); // still to be saved
        return false;
    }
    afficher(); // a created article now has its code in the title and "Modifier"
    emit articleEnregistre(m_article);
    return true;
}

void TFicheSaisieArticle::valider()
{
    // The result is not used: on failure the user has been told and the window stays as it is.
    EnregistrerModif();
}

bool AfficherFicheArticle(TArticle &article, bool creation)
{
    // The window edits a copy, which is written back only when the dialog is accepted, that is
    // after a successful save. With an Id of 0, the save creates a record.
    TDialogueArticle dialogue(QApplication::activeWindow());
    dialogue.setWindowTitle(creation ? QStringLiteral("Nouvel article") : QStringLiteral("Article"));
    TArticle copie = article;
    if (creation)
        copie.Data.Id = 0;
    dialogue.fiche().AfficherInfos(&copie);
    if (dialogue.exec() != QDialog::Accepted)
        return false;
    article = copie;
    return true;
}
