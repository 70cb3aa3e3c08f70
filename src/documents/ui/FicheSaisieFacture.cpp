/*
 * The invoice and quote editing dialog, with a details tab (header, line grid, deposits, extras,
 * totals) and a preview tab. The document itself lives in m_edition: afficherInfos copies it into
 * the widgets, RecupererInfos copies the header back before every save, validation, schedule or
 * preview, and each change recomputes totals through AfficherTotal and marks the window with
 * Modifier. m_chargement is the shared guard: it is set while the code fills widgets, so handlers
 * of signals that programmatic changes also fire return early. The preview asks the RenduDocuments
 * hooks for PDF bytes, keeps them in m_octets and shows them through a QBuffer and QPdfDocument;
 * with no rendering hook, a disabled label stands in its place. EditeurDocumentsFenetres opens the
 * dialog on a copy of the caller's document, gives the result back, and refreshes the document
 * list windows.
 */
#include "documents/ui/FicheSaisieFacture.h"

#include "common/Messages.h"
#include "common/Nombres.h"
#include "common/RTF.h"
#include "common/ui/ChampsSaisie.h"
#include "company/Client.h"
#include "company/Entreprise.h"
#include "company/ListesReference.h"
#include "company/ui/FicheSaisieListeClientSimple.h"
#include "documents/Facture.h"
#include "documents/ui/FicheAcceptationDevis.h"
#include "documents/ui/FicheDetailEcheancier.h"
#include "documents/ui/FichePeriodicite.h"
#include "documents/ui/FicheSaisieListeDocuments.h"
#include "documents/ui/FichesDetailFacture.h"
#include "documents/ui/GrilleLignesFacture.h"
#include "payments/ui/FicheDetailEcheance.h"
#include "printing/Modele.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPdfDocument>
#include <QPdfView>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Shown in place of the preview, and as the tooltip of preview controls, when RenduDocuments has
// no rendering hook.
const QString IndisponibleRendu = QStringLiteral("Indisponible : la mise en page des documents en PDF n'est pas encore installée dans "
                                                 "ce programme.");
// Tooltip of the PDF and send buttons when their own hooks (voirPDF, envoyerParMail) are absent.
const QString IndisponibleFichiers = QStringLiteral("Indisponible : les fichiers PDF des documents et leur envoi ne sont pas encore "
                                                    "installés dans ce programme.");

// Makes a named button. An empty aide leaves the tooltip empty, and "..." buttons, which open a
// detail window next to a field, are capped at 32 pixels so they stay small beside it.
QPushButton *bouton(const QString &texte, const QString &nom, QWidget *parent, const QString &aide = QString())
{
    auto *b = new QPushButton(texte, parent);
    b->setObjectName(nom);
    b->setToolTip(aide);
    // Enter belongs to the fields and the grid, never to a button of this window.
    b->setAutoDefault(false);
    if (texte == QLatin1String("..."))
        b->setMaximumWidth(32);
    return b;
}

// Makes a named line edit. A largeur of zero or less leaves its width unbounded; a positive one
// caps it, e.g. 160 for the document number.
QLineEdit *champ(const QString &nom, QWidget *parent, int largeur = 0)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(nom);
    if (largeur > 0)
        e->setMaximumWidth(largeur);
    return e;
}

// Amount display: right-aligned, capped at 120 pixels and read-only, so only code fills it, always
// through MontantTexte.
QLineEdit *montant(const QString &nom, QWidget *parent)
{
    auto *e = champ(nom, parent, 120);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    e->setReadOnly(true);
    return e;
}

// The first day a date field can hold stands for "no date" and shows blank.
const QDate SansDate(1899, 12, 30);

// A date field whose minimum is SansDate. QDateEdit shows specialValueText while its value equals
// the minimum, so the " " text makes "no date" look blank and keeps it from being picked below.
QDateEdit *date(const QString &nom, QWidget *parent)
{
    auto *d = new QDateEdit(parent);
    d->setObjectName(nom);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    d->setCalendarPopup(true);
    d->setMinimumDate(SansDate);
    d->setSpecialValueText(QStringLiteral(" "));
    return d;
}

// Writes a document date into a field. A zero TDateTime becomes SansDate, which the field shows
// blank.
void afficherDate(QDateEdit *champ, TDateTime d)
{
    champ->setDate(d.isZero() ? SansDate : d.toDate());
}

// Reverse of afficherDate: the SansDate value reads back as a zero TDateTime, and any other date
// is converted. A blank emission date is therefore saved as zero, not as 30/12/1899.
TDateTime lireDate(const QDateEdit *champ)
{
    return champ->date() == SansDate ? TDateTime() : TDateTime::fromDate(champ->date());
}

// Built once on first call. The leading empty entry lets a document carry no title; the combo box
// is editable, so text outside this list is also kept.
const QStringList &civilites()
{
    static const QStringList l{QString(), "Monsieur", "Madame", "Mademoiselle", "Maître", "Docteur", "Entreprise", "SARL", "SAS", "SA",
                               "EURL", "Association"};
    return l;
}

} // namespace

// Builds every widget at once; no document is loaded until Ouvrir, and the handlers that call
// Facture() need one, so Ouvrir must come before the window is shown.
TFicheSaisieFacture::TFicheSaisieFacture(bool modeAdmin, QWidget *parent) : QDialog(parent), m_edition(modeAdmin)
{
    setObjectName(QStringLiteral("TFicheSaisieFacture"));
    setModal(true);
    construire();
}

TFicheSaisieFacture::~TFicheSaisieFacture()
{
    // Hidden while still whole: the fields losing the focus must not reach a window
    // half destroyed.
    m_chargement = true;
    hide();
    // The grid and the viewer let go of what this window owns before it is freed.
    Grille->Definir(nullptr);
    if (Visionneuse)
        Visionneuse->setDocument(nullptr);
    // The PDF document is closed while the buffer over m_octets that it reads is still alive.
    m_pdf->close();
}

// --- layout -------------------------------------------------------------------------------

void TFicheSaisieFacture::construire()
{
    // Tab 0 is the details page and tab 1 the preview; the currentChanged handler, ValiderDocument
    // and naviguer all test for index 1 to mean the preview.
    Pages = new QTabWidget(this);
    Pages->setObjectName(QStringLiteral("Pages"));
    Pages->addTab(construireDetails(), QStringLiteral("Détails"));
    Pages->addTab(construireApercu(), QStringLiteral("Aperçu"));

    // The confirm button starts as "Modifier"; initialiserAffichage turns it into "Créer" for a
    // new document.
    BoutonPrecedent = bouton(QString(), QStringLiteral("BoutonPrecedent"), this);
    BoutonPrecedent->setIcon(style()->standardIcon(QStyle::SP_ArrowLeft));
    BoutonSuivant = bouton(QString(), QStringLiteral("BoutonSuivant"), this);
    BoutonSuivant->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    BoutonValider = bouton(QStringLiteral("Modifier"), QStringLiteral("BoutonValider"), this);
    BoutonAnnuler = bouton(QStringLiteral("Annuler"), QStringLiteral("BoutonAnnuler"), this);
    auto *bas = new QHBoxLayout;
    bas->addWidget(BoutonPrecedent);
    bas->addWidget(BoutonSuivant);
    bas->addStretch();
    bas->addWidget(BoutonValider);
    bas->addWidget(BoutonAnnuler);

    // Tabs above, the navigation and confirm row below; the tabs take all the extra height.
    auto *page = new QVBoxLayout(this);
    page->addWidget(Pages, 1);
    page->addLayout(bas);

    connect(BoutonValider, &QPushButton::clicked, this, &TFicheSaisieFacture::Confirmer);
    // Enter belongs to the grid: the confirm button has its own key, from anywhere.
    BoutonValider->setToolTip(QStringLiteral("Enregistrer et fermer (Ctrl+S)"));
    // QKeySequence::Save is the platform's save key, Ctrl+S on common desktops. The lambda checks
    // visibility and the enabled state so the key obeys the same rules as the button, e.g. it does
    // nothing while Modifier has left the button disabled.
    auto *raccourciValider = new QShortcut(QKeySequence::Save, this);
    connect(raccourciValider, &QShortcut::activated, this, [this] {
        if (BoutonValider->isVisible() && BoutonValider->isEnabled())
            Confirmer();
    });
    // Goes to the overridden reject, which asks before dropping changes, not straight to
    // QDialog::reject.
    connect(BoutonAnnuler, &QPushButton::clicked, this, &TFicheSaisieFacture::reject);
    connect(BoutonPrecedent, &QPushButton::clicked, this, &TFicheSaisieFacture::Precedent);
    connect(BoutonSuivant, &QPushButton::clicked, this, &TFicheSaisieFacture::Suivant);
    // Opening the preview tab lays the document out again. Code that switches tabs itself (Ouvrir,
    // ValiderDocument, EnregistrerModification) sets m_chargement first so this does not fire
    // during loading.
    connect(Pages, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 1 && !m_chargement)
            AfficherApercu();
    });
    // Starting size; the grid row of the details page takes any extra height.
    resize(1180, 780);
}

// Builds the details page top to bottom (header groups, extra information, line toolbar, grid,
// deposit description, then deposits, extras and totals) and connects its handlers. The widgets
// are kept as members because afficher*, editable and initialisationEdition show, hide and enable
// them per document type.
QWidget *TFicheSaisieFacture::construireDetails()
{
    auto *details = new QWidget(this);

    // The document.
    auto *document = new QGroupBox(QStringLiteral("Document"), details);
    // Number, date, validity or due date and payment method; the labels of the first two rows are
    // kept as members because their text depends on the type of document.
    auto *formDoc = new QFormLayout(document);
    LibelleNumero = new QLabel(QStringLiteral("N° Facture"), document);
    Numero = champ(QStringLiteral("Numero"), document, 160);
    DateEmission = date(QStringLiteral("DateEmission"), document);
    LibelleDateValidite = new QLabel(QStringLiteral("Echéance"), document);
    DateValidite = date(QStringLiteral("DateValidite"), document);
    ModeReglement = new QComboBox(document);
    ModeReglement->setObjectName(QStringLiteral("ModeReglement"));
    formDoc->addRow(LibelleNumero, Numero);
    formDoc->addRow(QStringLiteral("Date"), DateEmission);
    formDoc->addRow(LibelleDateValidite, DateValidite);
    formDoc->addRow(QStringLiteral("Règlement"), ModeReglement);

    // The client as printed.
    auto *client = new QGroupBox(QStringLiteral("Client"), details);
    auto *grilleClient = new QGridLayout(client);
    CodeClient = champ(QStringLiteral("CodeClient"), client, 140);
    // Opens the client search; ChoisirClient takes the result into the document.
    BoutonClient = bouton(QStringLiteral("..."), QStringLiteral("BoutonClient"), client, QStringLiteral("Rechercher un client"));
    Civilite = new QComboBox(client);
    Civilite->setObjectName(QStringLiteral("Civilite"));
    Civilite->setEditable(true);
    // The title choices come from civilites, whose first entry is blank.
    Civilite->addItems(civilites());
    Nom = champ(QStringLiteral("Nom"), client);
    Adresse1 = champ(QStringLiteral("Adresse1"), client);
    Adresse2 = champ(QStringLiteral("Adresse2"), client);
    CodePostal = champ(QStringLiteral("CodePostal"), client, 90);
    Ville = champ(QStringLiteral("Ville"), client);
    // Row 0: client code, search button and title side by side, spread over three columns.
    auto *ligneCode = new QHBoxLayout;
    ligneCode->addWidget(CodeClient);
    ligneCode->addWidget(BoutonClient);
    ligneCode->addWidget(Civilite);
    grilleClient->addWidget(new QLabel(QStringLiteral("Code client"), client), 0, 0);
    grilleClient->addLayout(ligneCode, 0, 1, 1, 3);
    grilleClient->addWidget(new QLabel(QStringLiteral("Nom"), client), 1, 0);
    grilleClient->addWidget(Nom, 1, 1, 1, 3);
    grilleClient->addWidget(new QLabel(QStringLiteral("Adresse"), client), 2, 0);
    grilleClient->addWidget(Adresse1, 2, 1, 1, 3);
    grilleClient->addWidget(Adresse2, 3, 1, 1, 3);
    grilleClient->addWidget(new QLabel(QStringLiteral("CP / Ville"), client), 4, 0);
    grilleClient->addWidget(CodePostal, 4, 1);
    grilleClient->addWidget(Ville, 4, 2, 1, 2);

    // "Informations supplémentaires".
    BoutonInfos = new QToolButton(details);
    BoutonInfos->setObjectName(QStringLiteral("BoutonInfos"));
    BoutonInfos->setText(QStringLiteral("Informations supplémentaires"));
    BoutonInfos->setCheckable(true);
    BoutonInfos->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    BoutonInfos->setArrowType(Qt::RightArrow);
    PanneauInfos = new QWidget(details);
    auto *formInfos = new QHBoxLayout(PanneauInfos);
    formInfos->setContentsMargins(0, 0, 0, 0);
    Pays = champ(QStringLiteral("Pays"), PanneauInfos, 160);
    // The VAT number is split over two fields: afficherInfosClient gives the first four characters
    // to NumeroTVA1 and the rest to NumeroTVA2, and RecupererInfos joins them again, e.g.
    // "FR12345678901" shows as "FR12" and "345678901".
    NumeroTVA1 = champ(QStringLiteral("NumeroTVA1"), PanneauInfos, 60);
    NumeroTVA1->setMaxLength(4);
    NumeroTVA2 = champ(QStringLiteral("NumeroTVA2"), PanneauInfos, 160);
    Reference = champ(QStringLiteral("Reference"), PanneauInfos);
    formInfos->addWidget(new QLabel(QStringLiteral("Pays"), PanneauInfos));
    formInfos->addWidget(Pays);
    formInfos->addWidget(new QLabel(QStringLiteral("N° TVA"), PanneauInfos));
    formInfos->addWidget(NumeroTVA1);
    formInfos->addWidget(NumeroTVA2);
    formInfos->addWidget(new QLabel(QStringLiteral("Référence"), PanneauInfos));
    formInfos->addWidget(Reference, 1);
    // Folded until BoutonInfos is checked.
    PanneauInfos->hide();
    connect(BoutonInfos, &QToolButton::toggled, this, [this](bool deplie) {
        PanneauInfos->setVisible(deplie);
        BoutonInfos->setArrowType(deplie ? Qt::DownArrow : Qt::RightArrow);
    });

    // The line tool bar.
    BarreLignes = new QWidget(details);
    auto *barre = new QHBoxLayout(BarreLignes);
    barre->setContentsMargins(0, 0, 0, 0);
    BoutonNouvelArticle = bouton(QStringLiteral("Nouvel article"), QStringLiteral("BoutonNouvelArticle"), BarreLignes,
                                 QStringLiteral("Nouvel article (Inser)"));
    BoutonArticleExistant = bouton(QStringLiteral("Article existant"), QStringLiteral("BoutonArticleExistant"), BarreLignes,
                                   QStringLiteral("Article existant (F3)"));
    BoutonCategorieExistante = bouton(QStringLiteral("Catégorie existante"), QStringLiteral("BoutonCategorieExistante"), BarreLignes,
                                      QStringLiteral("Catégorie existante (F4)"));
    BoutonNouvelleCategorie = bouton(QStringLiteral("Nouvelle catégorie"), QStringLiteral("BoutonNouvelleCategorie"), BarreLignes);
    BoutonCommentaire = bouton(QStringLiteral("Zone de commentaire"), QStringLiteral("BoutonCommentaire"), BarreLignes);
    BoutonSupprimer = bouton(QStringLiteral("Supprimer"), QStringLiteral("BoutonSupprimer"), BarreLignes,
                             QStringLiteral("Supprimer la ligne sélectionnée (Suppr)"));
    BoutonMonter = bouton(QString(), QStringLiteral("BoutonMonter"), BarreLignes, QStringLiteral("Déplacer la ligne vers le haut"));
    BoutonMonter->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    BoutonDescendre = bouton(QString(), QStringLiteral("BoutonDescendre"), BarreLignes, QStringLiteral("Déplacer la ligne vers le bas"));
    BoutonDescendre->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    BoutonVider = bouton(QStringLiteral("Vider les articles"), QStringLiteral("BoutonVider"), BarreLignes);
    BoutonMarge = bouton(QStringLiteral("Marges"), QStringLiteral("BoutonMarge"), BarreLignes, QStringLiteral("Plier / Deplier le tableau"));
    BoutonForcerTVA = bouton(QStringLiteral("Forcer TVA"), QStringLiteral("BoutonForcerTVA"), BarreLignes,
                             QStringLiteral("Modifier la TVA sur tous les articles"));
    // A popup menu, not a plain button: it opens on click and holds the total adjustment, the
    // forced VAT, the TTC entry switch and fold commands.
    BoutonAjustement = new QToolButton(BarreLignes);
    BoutonAjustement->setObjectName(QStringLiteral("BoutonAjustement"));
    BoutonAjustement->setText(QStringLiteral("Ajustement"));
    BoutonAjustement->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(BoutonAjustement);
    ActionAjusterTotal = menu->addAction(QStringLiteral("Ajuster le total"));
    ActionForcerTVA = menu->addAction(QStringLiteral("Modifier la TVA sur tous les articles"));
    MnEditTTC = menu->addAction(QStringLiteral("Saisir en TTC"));
    // Checkable: its toggled signal drives BasculerSaisieTTC, and lignesModifiees keeps the tick
    // in step with the lines.
    MnEditTTC->setCheckable(true);
    menu->addSeparator();
    QAction *replier = menu->addAction(QStringLiteral("Replier toutes les lignes"));
    QAction *deplier = menu->addAction(QStringLiteral("Déplier toutes les lignes"));
    BoutonAjustement->setMenu(menu);
    // Line editing buttons sit on the left; after the stretch come the margin, VAT and adjustment
    // tools on the right.
    for (QWidget *w : std::initializer_list<QWidget *>{BoutonNouvelArticle, BoutonArticleExistant, BoutonCategorieExistante,
                                                       BoutonNouvelleCategorie, BoutonCommentaire, BoutonSupprimer, BoutonMonter,
                                                       BoutonDescendre, BoutonVider})
        barre->addWidget(w);
    barre->addStretch();
    barre->addWidget(BoutonMarge);
    barre->addWidget(BoutonForcerTVA);
    barre->addWidget(BoutonAjustement);

    // The grid copies the admin mode once here; the lines it shows are bound later by Definir in
    // afficherInfosFacture.
    Grille = new TGrilleLignesFacture(details);
    Grille->ModeAdmin = m_edition.ModeAdmin();
    // The grid's own column width reset joins the end of the adjustment menu, after the fold
    // commands.
    menu->addAction(&Grille->actionReinitialiserLargeurs());
    connect(replier, &QAction::triggered, this, [this] { Grille->ReplierTout(true); });
    connect(deplier, &QAction::triggered, this, [this] { Grille->ReplierTout(false); });

    // Plain-text view of the last line's description, shown only for deposit documents; its edits
    // are stored back as RTF into that line.
    Description = new QTextEdit(details);
    Description->setObjectName(QStringLiteral("Description"));
    Description->setMaximumHeight(90);
    Description->setAcceptRichText(false);
    Description->hide();

    // Deposits asked for, or received.
    GroupeAcompte = new QGroupBox(details);
    GroupeAcompte->setObjectName(QStringLiteral("GroupeAcompte"));
    auto *grilleAcompte = new QGridLayout(GroupeAcompte);
    AcompteDemande = new QCheckBox(QStringLiteral("Acompte demandé"), GroupeAcompte);
    AcompteDemande->setObjectName(QStringLiteral("AcompteDemande"));
    AcompteEnMontant = new QRadioButton(QStringLiteral("Montant"), GroupeAcompte);
    AcompteEnPourcentage = new QRadioButton(QStringLiteral("%"), GroupeAcompte);
    AcompteMontant = champ(QStringLiteral("AcompteMontant"), GroupeAcompte, 110);
    AcompteMontant->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    AcomptePourcentage = champ(QStringLiteral("AcomptePourcentage"), GroupeAcompte, 70);
    AcomptePourcentage->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    BoutonAcomptes = bouton(QStringLiteral("..."), QStringLiteral("BoutonAcomptes"), GroupeAcompte, QStringLiteral("Détail des acomptes"));
    grilleAcompte->addWidget(AcompteDemande, 0, 0, 1, 2);
    grilleAcompte->addWidget(BoutonAcomptes, 0, 2);
    grilleAcompte->addWidget(AcompteEnMontant, 1, 0);
    grilleAcompte->addWidget(AcompteMontant, 1, 1);
    grilleAcompte->addWidget(AcompteEnPourcentage, 2, 0);
    grilleAcompte->addWidget(AcomptePourcentage, 2, 1);

    // Deposits already received, with what remains and the net to pay; shown only when m_edition
    // says so.
    ZoneAcompteRecu = new QWidget(details);
    auto *grilleRecu = new QGridLayout(ZoneAcompteRecu);
    grilleRecu->setContentsMargins(0, 0, 0, 0);
    LibelleAcompteRecu = new QLabel(QStringLiteral("Acompte reçu"), ZoneAcompteRecu);
    AcompteRecu = montant(QStringLiteral("AcompteRecu"), ZoneAcompteRecu);
    AcompteReste = montant(QStringLiteral("AcompteReste"), ZoneAcompteRecu);
    LibelleNetAPayerAcompte = new QLabel(QStringLiteral("Net à payer"), ZoneAcompteRecu);
    NetAPayerAcompte = montant(QStringLiteral("NetAPayerAcompte"), ZoneAcompteRecu);
    BoutonAcomptesRecus = bouton(QStringLiteral("..."), QStringLiteral("BoutonAcomptesRecus"), ZoneAcompteRecu,
                                 QStringLiteral("Détail des acomptes"));
    grilleRecu->addWidget(LibelleAcompteRecu, 0, 0);
    grilleRecu->addWidget(AcompteRecu, 0, 1);
    grilleRecu->addWidget(new QLabel(QStringLiteral("Acompte Rest."), ZoneAcompteRecu), 1, 0);
    grilleRecu->addWidget(AcompteReste, 1, 1);
    grilleRecu->addWidget(LibelleNetAPayerAcompte, 2, 0);
    grilleRecu->addWidget(NetAPayerAcompte, 2, 1);
    grilleRecu->addWidget(BoutonAcomptesRecus, 2, 2);

    // Shipping, overall discount, deposit VAT, schedule, margin.
    auto *divers = new QGridLayout;
    // The shipping amount is read-only: the event filter turns a click, Enter or Space in it into
    // opening the shipping window.
    LibelleFraisPort = new QLabel(QStringLiteral("Frais de port"), details);
    FraisPort = montant(QStringLiteral("FraisPort"), details);
    FraisPort->installEventFilter(this);
    BoutonFraisPort = bouton(QStringLiteral("..."), QStringLiteral("BoutonFraisPort"), details);
    LibelleRemiseSup = new QLabel(QStringLiteral("Remise sup."), details);
    RemiseSup = champ(QStringLiteral("RemiseSup"), details, 120);
    RemiseSup->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LibelleTVAAcompte = new QLabel(QStringLiteral("TVA"), details);
    // Index 0 is "Oui" and 1 is "Non"; tvaAcompteChange and afficherInfosFacture rely on index 0
    // meaning VAT applies.
    TVAAcompte = new QComboBox(details);
    TVAAcompte->setObjectName(QStringLiteral("TVAAcompte"));
    TVAAcompte->addItems({QStringLiteral("Oui"), QStringLiteral("Non")});
    BoutonEcheances = bouton(QStringLiteral("Echeances multiples"), QStringLiteral("BoutonEcheances"), details);
    BoutonPeriodicite = bouton(QStringLiteral("Périodicité"), QStringLiteral("BoutonPeriodicite"), details,
                               QStringLiteral("Facture périodique : périodicité et fin de la série"));
    // Theoretical margin, shown only for quotes and normal invoices when the company manages
    // margins.
    ZoneMarge = new QWidget(details);
    auto *ligneMarge = new QHBoxLayout(ZoneMarge);
    ligneMarge->setContentsMargins(0, 0, 0, 0);
    MargeMontant = montant(QStringLiteral("MargeMontant"), ZoneMarge);
    MargePourcentage = montant(QStringLiteral("MargePourcentage"), ZoneMarge);
    LibelleMargePourcentage = new QLabel(QStringLiteral("(%)"), ZoneMarge);
    ligneMarge->addWidget(new QLabel(QStringLiteral("Marge théorique"), ZoneMarge));
    ligneMarge->addWidget(MargeMontant);
    ligneMarge->addWidget(MargePourcentage);
    ligneMarge->addWidget(LibelleMargePourcentage);
    divers->addWidget(LibelleFraisPort, 0, 0);
    divers->addWidget(FraisPort, 0, 1);
    divers->addWidget(BoutonFraisPort, 0, 2);
    divers->addWidget(LibelleRemiseSup, 1, 0);
    divers->addWidget(RemiseSup, 1, 1);
    divers->addWidget(LibelleTVAAcompte, 2, 0);
    divers->addWidget(TVAAcompte, 2, 1);
    divers->addWidget(BoutonEcheances, 3, 0, 1, 2);
    divers->addWidget(BoutonPeriodicite, 4, 0, 1, 2);
    divers->addWidget(ZoneMarge, 5, 0, 1, 3);
    // An empty stretched row keeps the extras at the top of their column.
    divers->setRowStretch(6, 1);

    // Totals.
    auto *totaux = new QFormLayout;
    LibelleTotalBrut = new QLabel(QStringLiteral("Total brut HT"), details);
    TotalBrut = montant(QStringLiteral("TotalBrut"), details);
    LibelleRemiseArticle = new QLabel(QStringLiteral("Remise article"), details);
    RemiseArticle = montant(QStringLiteral("RemiseArticle"), details);
    TotalHT = montant(QStringLiteral("TotalHT"), details);
    TotalTVA = montant(QStringLiteral("TotalTVA"), details);
    BoutonDetailTVA = bouton(QStringLiteral("..."), QStringLiteral("BoutonDetailTVA"), details, QStringLiteral("Détail de la TVA"));
    TotalTTC = montant(QStringLiteral("TotalTTC"), details);
    NetAPayer = montant(QStringLiteral("NetAPayer"), details);
    // The amount to pay is set in bold.
    QFont gras = NetAPayer->font();
    gras.setBold(true);
    NetAPayer->setFont(gras);
    auto *ligneTVA = new QHBoxLayout;
    ligneTVA->addWidget(TotalTVA);
    ligneTVA->addWidget(BoutonDetailTVA);
    totaux->addRow(LibelleTotalBrut, TotalBrut);
    totaux->addRow(LibelleRemiseArticle, RemiseArticle);
    totaux->addRow(QStringLiteral("Total net HT"), TotalHT);
    totaux->addRow(QStringLiteral("Total TVA"), ligneTVA);
    totaux->addRow(QStringLiteral("Total net TTC"), TotalTTC);
    totaux->addRow(QStringLiteral("Net à payer"), NetAPayer);

    // Header groups side by side; the client group takes the extra width.
    auto *haut = new QHBoxLayout;
    haut->addWidget(document);
    haut->addWidget(client, 1);
    auto *acomptes = new QVBoxLayout;
    acomptes->addWidget(GroupeAcompte);
    acomptes->addWidget(ZoneAcompteRecu);
    acomptes->addStretch();
    auto *pied = new QHBoxLayout;
    pied->addLayout(acomptes);
    pied->addLayout(divers);
    pied->addStretch();
    pied->addLayout(totaux);
    auto *page = new QVBoxLayout(details);
    page->addLayout(haut);
    page->addWidget(BoutonInfos);
    page->addWidget(PanneauInfos);
    page->addWidget(BarreLignes);
    page->addWidget(Grille, 1);
    page->addWidget(Description);
    page->addLayout(pied);

    // What is typed in the header only marks the window modified; some fields do more.
    for (QLineEdit *e : {Nom, Adresse1, Adresse2, CodePostal, Ville, Pays, NumeroTVA1, NumeroTVA2, Reference, Numero, CodeClient})
        connect(e, &QLineEdit::textEdited, this, [this] { Modifier(false); });
    // currentTextChanged also fires when afficherInfosClient sets the title, hence the guard;
    // textEdited above fires only for what the user types.
    connect(Civilite, &QComboBox::currentTextChanged, this, [this] {
        if (!m_chargement)
            Modifier(false);
    });
    // editingFinished comes on Enter and on focus loss; clientParCode acts only when the user
    // changed the code.
    connect(CodeClient, &QLineEdit::editingFinished, this, &TFicheSaisieFacture::clientParCode);
    connect(BoutonClient, &QPushButton::clicked, this, &TFicheSaisieFacture::ChoisirClient);
    // The emission date and the payment method go to the same handler, because both take part in
    // computing the due date.
    connect(DateEmission, &QDateEdit::editingFinished, this, &TFicheSaisieFacture::dateEmissionChange);
    connect(ModeReglement, &QComboBox::activated, this, &TFicheSaisieFacture::dateEmissionChange);
    connect(DateValidite, &QDateEdit::editingFinished, this, &TFicheSaisieFacture::dateValiditeChange);
    connect(RemiseSup, &QLineEdit::editingFinished, this, &TFicheSaisieFacture::remiseSupChange);
    // A typed discount marks the window modified at once; it is read and applied only on
    // editingFinished.
    connect(RemiseSup, &QLineEdit::textEdited, this, [this] { Modifier(false); });
    connect(BoutonFraisPort, &QPushButton::clicked, this, &TFicheSaisieFacture::DetailFraisPort);
    connect(BoutonDetailTVA, &QPushButton::clicked, this, &TFicheSaisieFacture::DetailTVA);
    connect(BoutonEcheances, &QPushButton::clicked, this, &TFicheSaisieFacture::EcheancesMultiples);
    // The recurrence window edits only when the document is modifiable; the button text is
    // refreshed even on cancel, since it shows the current series.
    connect(BoutonPeriodicite, &QPushButton::clicked, this, [this] {
        TFacture &f = Facture();
        if (SaisirPeriodicite(f, f.Modifiable()))
            Modifier(false);
        affichageDynamique();
    });
    connect(BoutonAcomptes, &QPushButton::clicked, this, &TFicheSaisieFacture::DetailAcomptes);
    connect(BoutonAcomptesRecus, &QPushButton::clicked, this, &TFicheSaisieFacture::DetailAcomptes);
    connect(TVAAcompte, &QComboBox::currentIndexChanged, this, &TFicheSaisieFacture::tvaAcompteChange);
    // Also fired when afficherInfosFacture and DetailAcomptes set the tick under the guard; only a
    // user toggle reads the deposit fields back.
    connect(AcompteDemande, &QCheckBox::toggled, this, [this] {
        if (m_chargement)
            return;
        afficherAcompteModifiable(true);
        Modifier(false);
    });
    // clicked, unlike toggled, comes only from the user, so these need no guard.
    for (QRadioButton *r : {AcompteEnMontant, AcompteEnPourcentage})
        connect(r, &QRadioButton::clicked, this, [this] {
            afficherAcompteModifiable(true);
            Modifier(false);
        });
    for (QLineEdit *e : {AcompteMontant, AcomptePourcentage}) {
        connect(e, &QLineEdit::textEdited, this, [this] { Modifier(false); });
        // On leaving a deposit field, the text is checked with the reader of its own kind (rate or
        // amount). afficherAcompteModifiable(true) keeps the previous value when the text cannot
        // be read and rewrites both fields from the document.
        connect(e, &QLineEdit::editingFinished, this, [this, e] {
            if (m_chargement)
                return;
            // saisi keeps the text as typed for the message, apart from the copy t given to the
            // reader.
            const QString saisi = e->text();
            QString t = saisi;
            const bool lisible = e == AcomptePourcentage ? LireTaux(t) : LireMontant(t);
            // The fields show the deposit again (what could not be read gives way), then the box.
            afficherAcompteModifiable(true);
            if (!lisible)
                SignalerNombreIncorrect(saisi);
        });
    }
    // Loading the description with LireRTF fires textChanged, hence the guard. With no line there
    // is nowhere to store it; otherwise the last line gets the RTF and is flagged modified so
    // saving writes it.
    connect(Description, &QTextEdit::textChanged, this, [this] {
        if (m_chargement || Facture().LignesFacture.empty())
            return;
        TLigneFacture &derniere = *Facture().LignesFacture.back();
        derniere.Data.Description = EcrireRTF(*Description->document());
        derniere.Data.Modifie = true;
        Modifier(false);
    });

    // Line commands go straight to the grid; the grid reports back through modifiee and etatChange
    // below.
    connect(BoutonNouvelArticle, &QPushButton::clicked, Grille, &TGrilleLignesFacture::NouvelArticle);
    connect(BoutonArticleExistant, &QPushButton::clicked, Grille, &TGrilleLignesFacture::ArticleExistant);
    connect(BoutonCategorieExistante, &QPushButton::clicked, Grille, &TGrilleLignesFacture::CategorieExistante);
    connect(BoutonNouvelleCategorie, &QPushButton::clicked, Grille, &TGrilleLignesFacture::NouvelleCategorie);
    connect(BoutonCommentaire, &QPushButton::clicked, Grille, &TGrilleLignesFacture::NouveauCommentaire);
    connect(BoutonSupprimer, &QPushButton::clicked, Grille, &TGrilleLignesFacture::SupprimerLigne);
    connect(BoutonMonter, &QPushButton::clicked, Grille, &TGrilleLignesFacture::Monter);
    connect(BoutonDescendre, &QPushButton::clicked, Grille, &TGrilleLignesFacture::Descendre);
    connect(BoutonVider, &QPushButton::clicked, Grille, &TGrilleLignesFacture::ViderLignes);
    connect(BoutonMarge, &QPushButton::clicked, this, &TFicheSaisieFacture::BasculerMarges);
    connect(BoutonForcerTVA, &QPushButton::clicked, this, &TFicheSaisieFacture::ForcerTVA);
    connect(ActionForcerTVA, &QAction::triggered, this, &TFicheSaisieFacture::ForcerTVA);
    connect(ActionAjusterTotal, &QAction::triggered, this, &TFicheSaisieFacture::AjusterTotal);
    connect(MnEditTTC, &QAction::toggled, this, &TFicheSaisieFacture::BasculerSaisieTTC);
    // modifiee recomputes totals and deposits and marks the window; etatChange only refreshes the
    // move and delete buttons.
    connect(Grille, &TGrilleLignesFacture::modifiee, this, &TFicheSaisieFacture::lignesModifiees);
    connect(Grille, &TGrilleLignesFacture::etatChange, this, &TFicheSaisieFacture::majBoutonsLignes);
    return details;
}

// Builds the preview page: model choice and mentions on top, the PDF area, then the file, print,
// send, zoom and validate buttons.
QWidget *TFicheSaisieFacture::construireApercu()
{
    auto *apercu = new QWidget(this);
    // Each item carries its model Id as data; afficherListeModele fills it.
    ListeModele = new QComboBox(apercu);
    ListeModele->setObjectName(QStringLiteral("ListeModele"));
    ListeModele->setMinimumWidth(220);
    MentionProforma = new QCheckBox(QStringLiteral("Editer avec la mention PROFORMA"), apercu);
    MentionProforma->setObjectName(QStringLiteral("MentionProforma"));
    MentionAcquittee = new QCheckBox(QStringLiteral("Editer avec la mention Acquittée"), apercu);
    MentionAcquittee->setObjectName(QStringLiteral("MentionAcquittee"));
    LibelleEtat = new QLabel(apercu);
    LibelleEtat->setObjectName(QStringLiteral("LibelleEtat"));
    QFont gras = LibelleEtat->font();
    gras.setBold(true);
    LibelleEtat->setFont(gras);
    auto *haut = new QHBoxLayout;
    haut->addWidget(new QLabel(QStringLiteral("Modèle"), apercu));
    haut->addWidget(ListeModele);
    haut->addWidget(MentionProforma);
    haut->addWidget(MentionAcquittee);
    haut->addStretch();
    haut->addWidget(LibelleEtat);

    // The stack always holds the "unavailable" label; the viewer is added only once a rendering
    // hook exists.
    ZoneApercu = new QStackedWidget(apercu);
    // Owned by the window; afficherPdf loads it from a QBuffer over m_octets.
    m_pdf = std::make_unique<QPdfDocument>();
    ApercuIndisponible = new QLabel(IndisponibleRendu, ZoneApercu);
    ApercuIndisponible->setObjectName(QStringLiteral("ApercuIndisponible"));
    ApercuIndisponible->setAlignment(Qt::AlignCenter);
    ApercuIndisponible->setWordWrap(true);
    // Shown disabled, so it reads as a notice and not as content.
    ApercuIndisponible->setEnabled(false);
    ApercuIndisponible->setToolTip(IndisponibleRendu);
    ZoneApercu->addWidget(ApercuIndisponible);

    BoutonPDF = bouton(QStringLiteral("PDF"), QStringLiteral("BoutonPDF"), apercu);
    BoutonImprimer = bouton(QStringLiteral("Imprimer"), QStringLiteral("BoutonImprimer"), apercu);
    BoutonEnvoyer = bouton(QStringLiteral("Envoyer"), QStringLiteral("BoutonEnvoyer"), apercu);
    // Toggles between fit-in-view and fit-to-width; the lambda below keeps the text in step.
    BoutonZoom = bouton(QStringLiteral("Zoom -"), QStringLiteral("BoutonZoom"), apercu);
    BoutonValiderDocument = bouton(QStringLiteral("Valider la facture"), QStringLiteral("BoutonValiderDocument"), apercu);
    auto *bas = new QHBoxLayout;
    for (QPushButton *b : {BoutonPDF, BoutonImprimer, BoutonEnvoyer, BoutonZoom})
        bas->addWidget(b);
    bas->addStretch();
    bas->addWidget(BoutonValiderDocument);

    auto *page = new QVBoxLayout(apercu);
    page->addLayout(haut);
    page->addWidget(ZoneApercu, 1);
    page->addLayout(bas);

    // activated comes only from the user. The chosen model's Id goes into the document (0 if none
    // is selected), which marks the window modified, and the preview is laid out again without
    // forcing.
    connect(ListeModele, &QComboBox::activated, this, [this](int index) {
        Facture().Data.REF_Modele = index >= 0 ? ListeModele->itemData(index).toLongLong() : 0;
        Modifier(false);
        GenererRestitution(false);
    });
    // A changed mention forces a new layout, since the printed mention differs; the guard skips
    // ticks set while loading.
    for (QCheckBox *c : {MentionProforma, MentionAcquittee})
        connect(c, &QCheckBox::toggled, this, [this] {
            if (!m_chargement)
                GenererRestitution(true);
        });
    // The PDF file is made by the hook from the document and the mention level, not from the bytes
    // on screen.
    connect(BoutonPDF, &QPushButton::clicked, this, [this] {
        if (RenduDocuments().voirPDF)
            RenduDocuments().voirPDF(Facture(), RecupererNiveauMention());
    });
    // Prints the bytes of the last preview, so nothing happens before a preview has been
    // generated.
    connect(BoutonImprimer, &QPushButton::clicked, this, [this] {
        if (RenduDocuments().imprimer && !m_octets.isEmpty())
            RenduDocuments().imprimer(m_octets);
    });
    // After sending, the preview is rendered again without forcing.
    connect(BoutonEnvoyer, &QPushButton::clicked, this, [this] {
        if (!RenduDocuments().envoyerParMail)
            return;
        RenduDocuments().envoyerParMail(Facture(), RecupererNiveauMention());
        GenererRestitution(false);
    });
    // From fit-in-view, a click goes to fit-to-width and shows "Zoom +"; a second click returns to
    // fit-in-view with "Zoom -", the text the button starts with.
    connect(BoutonZoom, &QPushButton::clicked, this, [this] {
        if (!Visionneuse)
            return;
        const bool large = Visionneuse->zoomMode() == QPdfView::ZoomMode::FitToWidth;
        Visionneuse->setZoomMode(large ? QPdfView::ZoomMode::FitInView : QPdfView::ZoomMode::FitToWidth);
        BoutonZoom->setText(large ? QStringLiteral("Zoom -") : QStringLiteral("Zoom +"));
    });
    connect(BoutonValiderDocument, &QPushButton::clicked, this, &TFicheSaisieFacture::ValiderDocument);
    return apercu;
}

// --- opening and showing ---------------------------------------------------------------------

void TFicheSaisieFacture::Ouvrir(std::unique_ptr<TFacture> facture, const OptionsEdition &options)
{
    // The options are kept for later: creation drives the titles, precedent and suivant the
    // navigation.
    m_options = options;
    // m_edition takes ownership of the document.
    m_edition.Ouvrir(std::move(facture), options.creation, options.modifSpeciale);
    // Going back to the details tab under the guard keeps the tab change from rendering a preview.
    m_chargement = true;
    Pages->setCurrentIndex(0);
    m_chargement = false;
    BoutonInfos->setChecked(options.creation);
    afficherInfos();
    // Starts unmodified, which disables the confirm button unless a deposit invoice is being
    // corrected.
    Modifier(true);
    // A document made from another one is there to be confirmed.
    if (options.derive)
        Modifier(false);
    // Typing starts where the document is written: the client of a new one, else its lines.
    if (options.creation && !options.derive && CodeClient->isEnabled())
        CodeClient->setFocus();
    else
        Grille->vue().setFocus();
}

void TFicheSaisieFacture::AfficherDocument(std::unique_ptr<TFacture> facture)
{
    // Swaps in another document, always treated as existing, keeping the special modification mode
    // of the options.
    m_options.creation = false;
    m_edition.Ouvrir(std::move(facture), false, m_options.modifSpeciale);
    afficherInfos();
    Modifier(true);
}

// On confirmation the grid lets go of the lines and m_edition gives away the edited document.
// Otherwise the caller gets a clone of the last saved state, or null when nothing was saved in
// this window.
std::unique_ptr<TFacture> TFicheSaisieFacture::Resultat(bool confirme)
{
    if (confirme) {
        Grille->Definir(nullptr);
        return m_edition.CederFacture();
    }
    if (const TFacture *enregistree = m_edition.DerniereEnregistree())
        return enregistree->Clone(true);
    return nullptr;
}

// Refreshes the whole window from the document under the guard. The order matters: the payment
// methods are listed before afficherInfosFacture selects one by Id, editable runs before
// initialisationEdition overrides some of its choices, and majBoutonsLignes runs after the guard
// is cleared because it returns early while loading.
void TFicheSaisieFacture::afficherInfos()
{
    // A save drops the empty lines: the grid shows one again when none is left.
    m_edition.Lignes().PreparerAffichage();
    m_chargement = true;
    ModeReglement->clear();
    ListeElements<TModeReglement> modes;
    RemplirListeModeReglement(modes);
    for (const auto &m : modes)
        ModeReglement->addItem(m.texte, m.objet->Data.Id);
    initialiserAffichage();
    afficherInfosFacture();
    editable(m_edition.Facture().Modifiable());
    initialisationEdition();
    m_chargement = false;
    majBoutonsLignes();
}

// Adjusts labels, visibility and titles to the document type and company settings; e.g. a deposit
// invoice hides the validity date, the line toolbar, shipping and discounts, and shows the
// description and the VAT choice.
void TFicheSaisieFacture::initialiserAffichage()
{
    const TFacture &f = Facture();
    const int type = f.Data.TypeFacture;
    const bool acompte = f.visuAcompte();
    const RDataParamEntreprise &e = Entreprise().Data;
    // Margins and total adjustment only make sense for quotes and normal invoices.
    const bool devisOuFacture = type == TypeDevis || type == TypeFactureNormale;

    setWindowTitle(m_edition.Titre());
    LibelleNumero->setText(m_edition.LibelleNumero());
    LibelleDateValidite->setText(m_edition.LibelleDate());
    LibelleDateValidite->setVisible(type != TypeFactureAcompte);
    DateValidite->setVisible(type != TypeFactureAcompte);
    BoutonValiderDocument->setText(m_edition.LibelleValider());

    ZoneMarge->setVisible(devisOuFacture && e.GestionMarge);
    BoutonMarge->setVisible(devisOuFacture && e.GestionMarge);
    // With TypeMarge 1 the margin is shown as a coefficient, otherwise as a percentage.
    LibelleMargePourcentage->setText(e.TypeMarge == 1 ? QStringLiteral("(Coef.)") : QStringLiteral("(%)"));
    ActionAjusterTotal->setVisible(devisOuFacture);
    // Deposit documents have no line editing, so no adjustment or forced VAT.
    BoutonAjustement->setVisible(!acompte);
    BoutonForcerTVA->setVisible(!acompte);
    BoutonPeriodicite->setVisible(type == TypeFactureNormale);
    BoutonEcheances->setVisible(type == TypeFactureNormale);

    BarreLignes->setVisible(!acompte);
    Description->setVisible(acompte);
    for (QWidget *w : std::initializer_list<QWidget *>{LibelleFraisPort, FraisPort, BoutonFraisPort, LibelleRemiseSup, RemiseSup,
                                                       LibelleRemiseArticle, RemiseArticle, LibelleTotalBrut, TotalBrut})
        w->setVisible(!acompte);
    LibelleTVAAcompte->setVisible(acompte);
    TVAAcompte->setVisible(acompte);
    // With FraisAnnexeType 1 the extra charge is labelled as disbursements instead of shipping.
    LibelleFraisPort->setText(e.FraisAnnexeType == 1 ? QStringLiteral("Débours") : QStringLiteral("Frais de port"));

    const bool nouveau = m_edition.Creation;
    BoutonValider->setText(nouveau ? QStringLiteral("Créer") : QStringLiteral("Modifier"));
    const bool devis = type == TypeDevis;
    BoutonPrecedent->setToolTip(devis ? QStringLiteral("Voir le devis précédent") : QStringLiteral("Voir la facture précédente"));
    BoutonSuivant->setToolTip(devis ? QStringLiteral("Voir le devis suivant") : QStringLiteral("Voir la facture suivante"));
    BoutonSuivant->setText(devis ? QStringLiteral("  Devis suivant") : QStringLiteral("  Facture suivante"));
    // Navigation appears only for an existing document whose caller gave the matching callback.
    BoutonPrecedent->setVisible(!nouveau && m_options.precedent != nullptr);
    BoutonSuivant->setVisible(!nouveau && m_options.suivant != nullptr);

    // The preview page: its mentions and what the installed rendering allows.
    MentionProforma->setVisible(type == TypeFactureNormale);
    // A draft can be printed as PROFORMA; a document already issued gets DUPLICATA under the same
    // tick.
    MentionProforma->setText(f.Brouillon() ? QStringLiteral("Editer avec la mention PROFORMA")
                                           : QStringLiteral("Editer avec la mention DUPLICATA"));
    // The paid mention is offered only for normal invoices in the EtatRegle state or one of two
    // other state values.
    MentionAcquittee->setVisible(type == TypeFactureNormale && (f.Data.Etat == EtatRegle || f.Data.Etat == 16 || f.Data.Etat == 32));
    LibelleEtat->setText(m_edition.LibelleEtat());
    const RenduFacture &rendu = RenduDocuments();
    // The rendering hook decides whether there is a viewer at all.
    const bool rendre = static_cast<bool>(rendu.rendre);
    // The viewer is made once there is something to show in it.
    if (rendre && !Visionneuse) {
        Visionneuse = new QPdfView(ZoneApercu);
        Visionneuse->setObjectName(QStringLiteral("Visionneuse"));
        Visionneuse->setPageMode(QPdfView::PageMode::MultiPage);
        Visionneuse->setZoomMode(QPdfView::ZoomMode::FitInView);
        Visionneuse->setDocument(m_pdf.get());
        ZoneApercu->addWidget(Visionneuse);
    }
    // Either the viewer or the notice; the cast gives both branches the same type.
    ZoneApercu->setCurrentWidget(rendre ? static_cast<QWidget *>(Visionneuse) : ApercuIndisponible);
    // Enables a control and, when it cannot work, says why in its tooltip.
    const auto disponible = [](QWidget *w, bool present, const QString &pourquoi) {
        w->setEnabled(present);
        w->setToolTip(present ? QString() : pourquoi);
    };
    disponible(MentionProforma, rendre, IndisponibleRendu);
    disponible(MentionAcquittee, rendre, IndisponibleRendu);
    disponible(BoutonZoom, rendre, IndisponibleRendu);
    // Printing needs both the rendered bytes and the print hook.
    disponible(BoutonImprimer, rendre && static_cast<bool>(rendu.imprimer), IndisponibleRendu);
    disponible(BoutonPDF, static_cast<bool>(rendu.voirPDF), IndisponibleFichiers);
    disponible(BoutonEnvoyer, static_cast<bool>(rendu.envoyerParMail), IndisponibleFichiers);
    // Only a draft that is not a deposit invoice can be validated from the preview.
    BoutonValiderDocument->setEnabled(f.Data.Etat == EtatBrouillon && type != TypeFactureAcompte);
}

// Fills the document fields, binds the grid to the lines of m_edition, then shows totals and
// deposits; it runs under the guard set by afficherInfos.
void TFicheSaisieFacture::afficherInfosFacture()
{
    TFacture &f = Facture();
    const RDataFacture &d = f.Data;
    Grille->Definir(&m_edition.Lignes());
    MnEditTTC->setChecked(m_edition.Lignes().SaisirEnTTC);
    Numero->setText(d.Numero);
    afficherInfosClient();
    // afficherInfosClient has just shown d.CodeClient; a document not linked to a client
    // (REF_Client 0) shows the code blank instead.
    CodeClient->setText(d.REF_Client != 0 ? d.CodeClient : QString());
    Reference->setText(d.Reference);
    RemiseSup->setText(MontantTexte(d.RemiseMontant));
    afficherDate(DateEmission, d.DateEmission);
    // Deposit documents show their VAT choice and the description of their last line.
    if (f.visuAcompte()) {
        TVAAcompte->setCurrentIndex(m_edition.TVAAcompte() ? 0 : 1);
        if (f.LignesFacture.empty())
            Description->clear();
        else
            LireRTF(f.LignesFacture.back()->Data.Description, *Description->document());
    }
    AcompteDemande->setChecked(d.AcompteCoche);
    (d.AcompteMode == 1 ? AcompteEnPourcentage : AcompteEnMontant)->setChecked(true);
    // With more than one deposit the button shows their count, e.g. "(3)".
    BoutonAcomptes->setText(f.EcheancesAcomptes.size() > 1 ? QStringLiteral("(%1)").arg(f.EcheancesAcomptes.size()) : QStringLiteral("..."));
    // Totals come before the deposit display, which reads them.
    AfficherTotal();
    afficherAcompteModifiable(false);
    afficherAcompte();
    affichageDynamique();
}

// Shows the client, address, payment method and dates. The guard is saved and restored, so this
// works both inside a load and from the handlers, where it must not leave m_chargement set.
void TFicheSaisieFacture::afficherInfosClient()
{
    const bool chargement = m_chargement;
    m_chargement = true;
    const RDataFacture &d = Facture().Data;
    CodeClient->setText(d.CodeClient);
    Civilite->setCurrentText(d.Civilite);
    Nom->setText(d.Nom);
    Adresse1->setText(d.Adresse1);
    Adresse2->setText(d.Adresse2);
    CodePostal->setText(d.CodePostal);
    Ville->setText(d.Ville);
    Pays->setText(d.Pays);
    NumeroTVA1->setText(d.NumeroTVA.left(4));
    NumeroTVA2->setText(d.NumeroTVA.mid(4));
    // findData gives -1 when the stored method is not in the list, which leaves the combo box
    // empty.
    ModeReglement->setCurrentIndex(ModeReglement->findData(qint64(d.REF_ModeReglement)));
    afficherDate(DateEmission, d.DateEmission);
    afficherDate(DateValidite, d.DateValidite);
    m_chargement = chargement;
}

// Enables header and line tools by the document's modifiability. The number is enabled in admin
// mode even when the rest is not, but is only writable in admin mode, so others can read and copy
// it.
void TFicheSaisieFacture::editable(bool edit)
{
    const bool admin = m_edition.ModeAdmin();
    Numero->setEnabled(edit || admin);
    Numero->setReadOnly(!admin);
    for (QWidget *w : std::initializer_list<QWidget *>{DateEmission, DateValidite, CodeClient, BoutonClient, Civilite, Nom, Adresse1,
                                                       Adresse2, CodePostal, Ville, Pays, NumeroTVA1, NumeroTVA2, ModeReglement, Reference,
                                                       BoutonNouvelArticle, BoutonArticleExistant, BoutonCategorieExistante,
                                                       BoutonNouvelleCategorie, BoutonCommentaire, BoutonSupprimer, BoutonMonter,
                                                       BoutonDescendre, BoutonVider, BoutonAjustement, BoutonForcerTVA, RemiseSup,
                                                       AcompteDemande, Description, ListeModele, BoutonAcomptes})
        w->setEnabled(edit);
    // The deposit value fields also need the deposit to be ticked.
    for (QWidget *w : std::initializer_list<QWidget *>{AcompteMontant, AcomptePourcentage, AcompteEnMontant, AcompteEnPourcentage})
        w->setEnabled(edit && AcompteDemande->isChecked());
    // A new deposit invoice or credit note on a deposit: its description and VAT choice.
    const TFacture &f = Facture();
    // A deposit document not yet saved (Id 0) keeps its description editable whatever editable was
    // given.
    const bool acompteNouveau = f.visuAcompte() && f.Data.Id == 0;
    if (acompteNouveau)
        Description->setEnabled(true);
    // The deposit VAT choice is open for a new deposit or a special modification, unless m_edition
    // says it is fixed.
    TVAAcompte->setEnabled((acompteNouveau || m_edition.ModifSpeciale()) && !m_edition.TVAAcompteFigee());
}

// Exceptions run after editable: a document locked by accounting keeps what editable decided;
// credit notes lock their client fields; and a special modification reopens fields one by one.
void TFicheSaisieFacture::initialisationEdition()
{
    const TFacture &f = Facture();
    const int type = f.Data.TypeFacture;
    if (f.Data.VerrouCompta)
        return;
    // A credit note keeps the client of its origin even while modifiable.
    if ((type == TypeAvoir || type == TypeAvoirAcompte) && f.Modifiable())
        for (QWidget *w : std::initializer_list<QWidget *>{CodeClient, BoutonClient, Civilite, Nom, Adresse1, Adresse2, CodePostal, Ville,
                                                           Pays, NumeroTVA1, NumeroTVA2})
            w->setEnabled(false);
    // A deposit credit note may change its date when new or under special modification.
    if (type == TypeAvoirAcompte && (f.Data.Id == 0 || m_edition.ModifSpeciale()))
        DateEmission->setEnabled(true);
    if (!m_edition.ModifSpeciale())
        return;
    // In an open correction, layout, payment, address, lines and validity can be edited again,
    // while the client code and name stay as editable left them.
    if (m_edition.CorrectionOuverte()) {
        for (QWidget *w : std::initializer_list<QWidget *>{ListeModele, ModeReglement, Adresse1, Adresse2, CodePostal, Ville, Pays, Reference,
                                                           BoutonNouvelArticle, BoutonArticleExistant, BoutonCategorieExistante,
                                                           BoutonSupprimer, BoutonMonter, BoutonDescendre, BoutonAjustement, RemiseSup,
                                                           DateValidite})
            w->setEnabled(true);
        // A deposit credit note keeps the forced VAT locked even in correction.
        BoutonForcerTVA->setEnabled(type != TypeAvoirAcompte);
    }
    // A deposit invoice under special modification cannot be cancelled: with the cancel button
    // disabled, Escape and the close box do nothing, and Modifier keeps the confirm button
    // enabled, so the window is left by confirming.
    if (type == TypeFactureAcompte) {
        LibelleTVAAcompte->setVisible(true);
        TVAAcompte->setVisible(true);
        TVAAcompte->setEnabled(!m_edition.TVAAcompteFigee());
        Description->setEnabled(true);
        DateEmission->setEnabled(true);
        BoutonAnnuler->setEnabled(false);
    }
}

// Enables move and delete for the selected line and shows a warning icon on the margin button when
// the lines' margins are not coherent. It does nothing while loading or before the grid has lines
// bound.
void TFicheSaisieFacture::majBoutonsLignes()
{
    if (m_chargement || !Grille->Saisie())
        return;
    const TSaisieLignes &s = m_edition.Lignes();
    const int ligne = Grille->LigneSelectionnee();
    const bool edit = s.Editable();
    BoutonMonter->setEnabled(edit && s.PeutMonter(ligne));
    BoutonDescendre->setEnabled(edit && s.PeutDescendre(ligne));
    // Deletion needs an editable document and a selected row (-1 when none).
    BoutonSupprimer->setEnabled(edit && ligne >= 0);
    // The grid's delete key follows the same rule as the button.
    Grille->SuppressionPermise = BoutonSupprimer->isEnabled();
    const bool coherent = s.VerificationCoherenceMarge();
    BoutonMarge->setIcon(coherent ? QIcon() : style()->standardIcon(QStyle::SP_MessageBoxWarning));
    BoutonMarge->setToolTip(coherent ? QStringLiteral("Plier / Deplier le tableau")
                                     : QStringLiteral("Les marges des articles de la facture ne semblent pas correctes"));
}

// Modifier(true) marks the window as saved, Modifier(false) as changed; the confirm button
// follows, e.g. after Modifier(true) it is disabled except for the correction case below.
void TFicheSaisieFacture::Modifier(bool reset)
{
    m_modifie = !reset;
    // A deposit invoice under correction cannot be abandoned: its confirmation stays offered.
    const bool correctionAcompte = m_edition.ModifSpeciale() && Facture().Data.TypeFacture == TypeFactureAcompte;
    BoutonValider->setEnabled(m_modifie || correctionAcompte);
}

// After any change in the grid: the TTC switch, totals, deposits and line buttons are brought up
// to date and the window is marked modified.
void TFicheSaisieFacture::lignesModifiees()
{
    MnEditTTC->setChecked(m_edition.Lignes().SaisirEnTTC);
    AfficherTotal();
    afficherAcompteModifiable(false);
    afficherAcompte();
    majBoutonsLignes();
    Modifier(false);
}

// Recomputes the document (with the argument true) and shows every total. The net to pay appears
// twice: in the totals and next to the received deposit.
void TFicheSaisieFacture::AfficherTotal()
{
    TFacture &f = Facture();
    f.CalculerTotal(true);
    const RDataFacture &d = f.Data;
    TotalBrut->setText(MontantTexte(d.TotalBrut));
    RemiseArticle->setText(MontantTexte(d.RemiseArticle));
    TotalHT->setText(MontantTexte(d.TotalHT));
    TotalTVA->setText(MontantTexte(d.TotalTVA));
    TotalTTC->setText(MontantTexte(d.TotalTTC));
    NetAPayer->setText(MontantTexte(d.NetAPayer));
    NetAPayerAcompte->setText(MontantTexte(d.NetAPayer));
    MargeMontant->setText(MontantTexte(f.margeMontant()));
    // The margin figure is shown with two decimals, as a percentage or coefficient per
    // initialiserAffichage.
    MargePourcentage->setText(FormatNombre(QStringLiteral("0.00"), f.marge()));
}

// Texts that change with details edited in other windows: shipping amount and its tooltip,
// schedule and recurrence buttons, all worded by m_edition.
void TFicheSaisieFacture::affichageDynamique()
{
    const TFacture &f = Facture();
    FraisPort->setText(MontantTexte(f.Data.FraisPort));
    FraisPort->setToolTip(m_edition.TexteFraisPort());
    BoutonFraisPort->setToolTip(m_edition.TexteFraisPort());
    BoutonEcheances->setText(m_edition.TexteEcheancesMultiples());
    BoutonPeriodicite->setText(m_edition.TextePeriodicite());
}

// Shows the requested-deposit group and the received-deposit zone as m_edition decides; the
// received amounts are only computed when that zone is shown.
void TFicheSaisieFacture::afficherAcompte()
{
    const bool demande = m_edition.AcompteDemandeVisible();
    GroupeAcompte->setVisible(demande && !Facture().visuAcompte());
    const bool recu = m_edition.AcompteRecuVisible();
    ZoneAcompteRecu->setVisible(recu);
    if (!recu)
        return;
    const TEditionFacture::TotauxAcompte t = m_edition.CalculerTotauxAcompte();
    // Amounts held before tax hide the net to pay next to them.
    LibelleAcompteRecu->setText(t.horsTaxe ? QStringLiteral("Acompte HT") : QStringLiteral("Acompte reçu"));
    AcompteRecu->setText(MontantTexte(t.recu));
    AcompteReste->setText(MontantTexte(t.reste));
    LibelleNetAPayerAcompte->setVisible(!t.horsTaxe);
    NetAPayerAcompte->setVisible(!t.horsTaxe);
}

// With recupererMontant true, the tick, the mode and the typed value go into the document first;
// an unreadable value keeps the previous one. Then, in either case, the deposit is recomputed and
// both fields are rewritten from the document, so the field of the inactive mode always shows the
// value derived from the other.
void TFicheSaisieFacture::afficherAcompteModifiable(bool recupererMontant)
{
    TFacture &f = Facture();
    RDataFacture &d = f.Data;
    if (recupererMontant) {
        d.AcompteCoche = AcompteDemande->isChecked();
        d.AcompteMode = AcompteEnPourcentage->isChecked() ? 1 : 0;
        // In percentage mode AcompteMontant holds the rate itself, e.g. typing 30 stores 30, not
        // an amount.
        if (d.AcompteMode == 1) {
            QString t = AcomptePourcentage->text();
            double taux = 0;
            if (LireTaux(t, &taux))
                d.AcompteMontant = Currency::fromDouble(taux);
        } else {
            QString t = AcompteMontant->text();
            Currency m;
            if (LireMontant(t, &m))
                d.AcompteMontant = m;
        }
    }
    // Once a deposit has been settled, only the amount mode is kept.
    if (f.AuMoins1AcompteReglee())
        d.AcompteMode = 0;
    f.CalculerTotal(false);
    // Unticked, both fields show zero.
    QString pourcentage = TauxTexte(0);
    QString montantAcompte = MontantTexte(Currency());
    if (d.AcompteCoche) {
        const Currency acompte = f.CalculerAcompte();
        montantAcompte = MontantTexte(acompte);
        if (d.AcompteMode == 1)
            pourcentage = TauxTexte(d.AcompteMontant.toDouble());
        else if (!d.TotalTTC.isZero())
            pourcentage = TauxTexte(static_cast<double>(Pourcentage(d.TotalTTC, acompte, true)));
    } else if (recupererMontant) {
        // Unticked, the deposit is nothing: the next save takes the zero the fields show.
        d.AcompteMontant = Currency();
    }
    AcomptePourcentage->setText(pourcentage);
    AcompteMontant->setText(montantAcompte);
    AcompteEnMontant->setChecked(d.AcompteMode == 0);
    AcompteEnPourcentage->setChecked(d.AcompteMode == 1);
    // Only the field of the active mode can be typed in.
    AcomptePourcentage->setReadOnly(d.AcompteMode != 1);
    AcompteMontant->setReadOnly(d.AcompteMode == 1);
    // AcompteDemande's enabled state carries the document's modifiability, as set by editable.
    const bool edit = AcompteDemande->isEnabled() && d.AcompteCoche;
    for (QWidget *w : std::initializer_list<QWidget *>{AcompteMontant, AcomptePourcentage, AcompteEnMontant, AcompteEnPourcentage})
        w->setEnabled(edit);
    // Only a read from the fields changes the document, so only then are totals and the deposit
    // display redone.
    if (recupererMontant) {
        AfficherTotal();
        afficherAcompte();
    }
}

// --- header entries -------------------------------------------------------------------------

void TFicheSaisieFacture::RecupererInfos()
{
    RDataFacture &d = Facture().Data;
    // Only admin mode may change the number.
    if (m_edition.ModeAdmin())
        d.Numero = Numero->text();
    d.CodeClient = CodeClient->text();
    d.Civilite = Civilite->currentText();
    d.Nom = Nom->text();
    d.Adresse1 = Adresse1->text();
    d.Adresse2 = Adresse2->text();
    d.CodePostal = CodePostal->text();
    d.Ville = Ville->text();
    d.Pays = Pays->text();
    d.NumeroTVA = NumeroTVA1->text() + NumeroTVA2->text();
    d.Reference = Reference->text();
    QString remise = RemiseSup->text();
    Currency m;
    if (LireMontant(remise, &m))
        d.RemiseMontant = m;
    // isHidden is the widget's own flag, so this holds whether or not the details tab is on
    // screen.
    if (!GroupeAcompte->isHidden()) {
        d.AcompteCoche = AcompteDemande->isChecked();
        if (AcompteEnPourcentage->isChecked()) {
            QString t = AcomptePourcentage->text();
            double taux = 0;
            if (LireTaux(t, &taux)) {
                d.AcompteMode = 1;
                d.AcompteMontant = Currency::fromDouble(taux);
            }
        } else {
            QString t = AcompteMontant->text();
            if (LireMontant(t, &m)) {
                d.AcompteMode = 0;
                d.AcompteMontant = m;
            }
        }
    }
    d.DateEmission = lireDate(DateEmission);
    if (!DateValidite->isHidden())
        d.DateValidite = lireDate(DateValidite);
    if (ModeReglement->currentIndex() >= 0)
        d.REF_ModeReglement = ModeReglement->currentData().toInt();
}

// isModified is true only after the user types, so codes set by code do nothing. It is reset
// first, so a second editingFinished (Enter, then focus loss) does not look up the client twice.
void TFicheSaisieFacture::clientParCode()
{
    if (m_chargement || !CodeClient->isModified())
        return;
    CodeClient->setModified(false);
    m_edition.ClientParCode(CodeClient->text());
    afficherInfosClient();
    AfficherTotal();
    Modifier(false);
}

// The header is read first so what was typed survives the change of client; when m_edition refuses
// the client nothing else changes. The grid is rebuilt with the same line selected, since lines
// may depend on the client.
void TFicheSaisieFacture::ChoisirClient()
{
    auto client = SelectionnerClient();
    if (!client)
        return;
    RecupererInfos();
    if (!m_edition.ChoisirClient(*client))
        return;
    afficherInfosClient();
    Grille->Reconstruire(Grille->Saisie()->LigneFacture(Grille->LigneSelectionnee()));
    AfficherTotal();
    afficherAcompteModifiable(false);
    affichageDynamique();
    Modifier(false);
}

// Recomputes dates only when the day or the payment method really changed, e.g. leaving the date
// field untouched does nothing. m_edition then decides whether the schedule must be reviewed.
void TFicheSaisieFacture::dateEmissionChange()
{
    if (m_chargement)
        return;
    const RDataFacture &d = Facture().Data;
    const TDateTime nouvelle = lireDate(DateEmission);
    const int mode = ModeReglement->currentIndex() >= 0 ? ModeReglement->currentData().toInt() : 0;
    // Days are compared, so a time part of the stored date does not count as a change.
    if (nouvelle.dateOnly().days() == d.DateEmission.dateOnly().days() && mode == d.REF_ModeReglement)
        return;
    const TEditionFacture::SuiteDate suite = m_edition.DateEmissionChange(nouvelle, mode);
    afficherInfosClient();
    if (suite == TEditionFacture::SuiteDate::RevoirEcheancier)
        revoirEcheancier();
    Modifier(false);
}

// The field is rewritten from the document, so a refused date goes back to its previous value;
// only an accepted one marks the window modified.
void TFicheSaisieFacture::dateValiditeChange()
{
    if (m_chargement)
        return;
    const TEditionFacture::SuiteDate suite = m_edition.DateValiditeChange(lireDate(DateValidite));
    m_chargement = true;
    afficherDate(DateValidite, Facture().Data.DateValidite);
    m_chargement = false;
    if (suite == TEditionFacture::SuiteDate::RevoirEcheancier)
        revoirEcheancier();
    if (suite != TEditionFacture::SuiteDate::Refusee)
        Modifier(false);
}

// Opens the schedule, editable when the document is modifiable or under special modification; the
// button text is refreshed either way.
void TFicheSaisieFacture::revoirEcheancier()
{
    TFacture &f = Facture();
    if (SaisirEcheancier(f, f.Modifiable() || m_edition.ModifSpeciale()))
        Modifier(false);
    affichageDynamique();
}

// Applies the overall discount when its field is left. Unreadable text restores the stored amount
// before the message. An unchanged amount stops here, so leaving the field without a change does
// not mark the window.
void TFicheSaisieFacture::remiseSupChange()
{
    if (m_chargement)
        return;
    QString t = RemiseSup->text();
    Currency m;
    if (!LireMontant(t, &m)) {
        const QString saisi = RemiseSup->text();
        RemiseSup->setText(MontantTexte(Facture().Data.RemiseMontant));
        SignalerNombreIncorrect(saisi);
        return;
    }
    // The field gets back t as it came out of LireMontant.
    RemiseSup->setText(t);
    if (m == Facture().Data.RemiseMontant)
        return;
    Facture().Data.RemiseMontant = m;
    AfficherTotal();
    afficherAcompteModifiable(false);
    Modifier(false);
}

// index -1 comes from a cleared combo box. When the choice really changes, grid columns and rows
// are redone, since VAT columns depend on it.
void TFicheSaisieFacture::tvaAcompteChange(int index)
{
    if (m_chargement || index < 0)
        return;
    const bool oui = index == 0;
    if (oui == m_edition.TVAAcompte())
        return;
    m_edition.ChoisirTVAAcompte(oui);
    Grille->AppliquerColonnes();
    Grille->Reconstruire();
    AfficherTotal();
    Modifier(false);
}

// --- windows of the details page ------------------------------------------------------------

bool TFicheSaisieFacture::eventFilter(QObject *objet, QEvent *evenement)
{
    // A click in the shipping field, or Enter or Space in it, opens its window.
    if (objet == FraisPort && FraisPort->isVisible()) {
        // The release, not the press, opens the window, so the click has ended before the dialog
        // appears.
        bool ouvrir = evenement->type() == QEvent::MouseButtonRelease;
        if (evenement->type() == QEvent::KeyPress) {
            const int cle = static_cast<QKeyEvent *>(evenement)->key();
            ouvrir = cle == Qt::Key_Return || cle == Qt::Key_Enter || cle == Qt::Key_Space;
        }
        if (ouvrir) {
            DetailFraisPort();
            // The event is consumed, so Enter does not also reach the dialog.
            return true;
        }
    }
    return QDialog::eventFilter(objet, evenement);
}

// The window opens read-only when the document cannot be changed, and its result is then ignored.
// A chosen VAT entry (non-zero Id) takes precedence over a typed rate.
void TFicheSaisieFacture::DetailFraisPort()
{
    const bool modifiable = Facture().Modifiable() || m_edition.ModifSpeciale();
    TFicheDetailFraisPort fiche(Facture(), m_edition.IndexTVAFraisPort(), modifiable, this);
    if (fiche.exec() != QDialog::Accepted || !modifiable)
        return;
    Currency montantPort;
    // An amount that cannot be read leaves the shipping unchanged.
    if (!fiche.Montant(montantPort))
        return;
    if (const qint64 id = fiche.IdTVAChoisie())
        m_edition.ModifierFraisPort(montantPort, id);
    else
        m_edition.ModifierFraisPortTaux(montantPort, fiche.TauxSaisi());
    AfficherTotal();
    afficherAcompteModifiable(false);
    affichageDynamique();
    Modifier(false);
}

void TFicheSaisieFacture::DetailTVA()
{
    // Totals are recomputed so the VAT breakdown matches the lines.
    Facture().CalculerTotal(false);
    TFicheDetailTVA fiche(Facture(), this);
    fiche.exec();
}

void TFicheSaisieFacture::AjusterTotal()
{
    TFacture &f = Facture();
    // The window starts from the total incl. tax as it stands now.
    f.CalculerTotal(true);
    TFicheDetailAjustement fiche(f.Data.TotalTTC, this);
    Currency cible;
    if (fiche.exec() != QDialog::Accepted || !fiche.Montant(cible))
        return;
    // A refused adjustment (nothing to scale, or a last line at 100 %) leaves everything.
    if (!m_edition.Lignes().ModifierFacture(cible))
        return;
    // The grid shows the new values before the same refresh as any line change.
    Grille->Reconstruire();
    lignesModifiees();
    affichageDynamique();
}

void TFicheSaisieFacture::ForcerTVA()
{
    TFicheForcerTVA fiche(this);
    // An Id of 0 means no VAT entry was chosen.
    if (fiche.exec() != QDialog::Accepted || fiche.IdTVAChoisie() == 0)
        return;
    Grille->ForcerTVA(fiche.IdTVAChoisie());
}

void TFicheSaisieFacture::BasculerSaisieTTC(bool actif)
{
    // Does nothing without bound lines, or when the state is already the asked one, as when
    // lignesModifiees sets the tick to match the lines.
    if (!Grille->Saisie() || m_edition.Lignes().SaisirEnTTC == actif)
        return;
    m_edition.Lignes().SaisirEnTTC = actif;
    Grille->AfficherValeurs();
}

// Flips the margin columns and lets the grid show or hide them.
void TFicheSaisieFacture::BasculerMarges()
{
    TSaisieLignes &s = m_edition.Lignes();
    s.ColonnesMarge = !s.ColonnesMarge;
    Grille->AppliquerColonnes();
}

// Under special modification with an existing normal schedule, the due dates are shown in detail.
// Otherwise the planned schedule is edited; the first due date before editing is remembered so the
// document's due date can follow, or the new first date when there was none.
void TFicheSaisieFacture::EcheancesMultiples()
{
    TFacture &f = Facture();
    if (m_edition.ModifSpeciale() && !f.EcheancesNormales.empty()) {
        if (AfficherDetailEcheanceFacture(f))
            Modifier(false);
    } else {
        const bool modifiable = f.Modifiable() || m_edition.ModifSpeciale();
        RecupererInfos();
        const TDateTime premiere = f.EcheancesInitiales.empty() ? TDateTime() : f.EcheancesInitiales.front()->Data.DateEcheance;
        if (SaisirEcheancier(f, modifiable) && modifiable) {
            Modifier(false);
            // The shift is skipped under special modification and when the schedule is empty.
            if (!m_edition.ModifSpeciale() && !f.EcheancesInitiales.empty())
                f.DecalageEcheanceFacture(premiere.isZero() ? f.EcheancesInitiales.front()->Data.DateEcheance : premiere);
            afficherInfosClient();
        }
    }
    affichageDynamique();
}

// The header is read first so the deposit window sees current values. On confirmation the deposit
// is ticked under the guard, so the toggled handler does not read the fields over the new
// deposits.
void TFicheSaisieFacture::DetailAcomptes()
{
    TFacture &f = Facture();
    RecupererInfos();
    if (!SaisirAcomptes(f, f.Modifiable() || m_edition.ModifSpeciale()))
        return;
    m_chargement = true;
    AcompteDemande->setChecked(true);
    m_chargement = false;
    // Several deposits can only be expressed as an amount.
    if (f.EcheancesAcomptes.size() > 1) {
        f.Data.AcompteMode = 0;
        BoutonAcomptes->setText(QStringLiteral("(%1)").arg(f.EcheancesAcomptes.size()));
    }
    f.ReCalculerAcompte(true);
    AcompteEnMontant->setChecked(true);
    afficherAcompteModifiable(false);
    AfficherTotal();
    afficherAcompte();
    Modifier(false);
}

// --- preview page ----------------------------------------------------------------------------

void TFicheSaisieFacture::AfficherApercu()
{
    // Totals and header are brought into the document before the layout.
    TFacture &f = Facture();
    f.CalculerTotal(true);
    RecupererInfos();
    // A draft's planned schedule follows its amount to pay before it is shown.
    if (f.Brouillon() && (f.Data.TypeFacture == TypeFactureNormale || f.Data.TypeFacture == TypeAvoir))
        f.AjusterEcheances(f.EcheancesInitiales, f.Data.NetAPayer, EcheanceInitiale);
    // A model is chosen before the layout, which depends on it.
    afficherListeModele();
    GenererRestitution(false);
}

// Lists the models for quotes or for the other documents, sorted by their labels in locale order.
// The selection is the document's model, else the first default model, else the first; an empty
// list selects nothing. A change of model marks the window modified.
void TFicheSaisieFacture::afficherListeModele()
{
    TFacture &f = Facture();
    auto modeles = RecupererModeles(f.Data.TypeFacture == TypeDevis ? 1 : 2);
    std::sort(modeles.begin(), modeles.end(), [](const auto &a, const auto &b) {
        return QString::localeAwareCompare(a->Data.Libelle, b->Data.Libelle) < 0;
    });
    // Filling the list under the guard.
    m_chargement = true;
    ListeModele->clear();
    int choisi = -1;
    for (size_t i = 0; i < modeles.size(); ++i) {
        ListeModele->addItem(modeles[i]->Data.Libelle, modeles[i]->Data.Id);
        if (modeles[i]->Data.Id == f.Data.REF_Modele)
            choisi = static_cast<int>(i);
    }
    for (size_t i = 0; i < modeles.size() && choisi < 0; ++i)
        if (modeles[i]->Data.FactureDefaut)
            choisi = static_cast<int>(i);
    if (choisi < 0 && !modeles.empty())
        choisi = 0;
    ListeModele->setCurrentIndex(choisi);
    m_chargement = false;
    const qint64 id = choisi >= 0 ? ListeModele->itemData(choisi).toLongLong() : 0;
    // e.g. a document with no model stored gets the default one, and the window asks to be saved.
    if (choisi >= 0 && id != f.Data.REF_Modele) {
        f.Data.REF_Modele = id;
        Modifier(false);
    }
}

// Bit 1 is the proforma or duplicate mention and bit 2 the paid mention, counted only where
// visible and ticked, e.g. both give 3.
int TFicheSaisieFacture::RecupererNiveauMention() const
{
    const bool premiere = !MentionProforma->isHidden() && MentionProforma->isChecked();
    const bool acquittee = !MentionAcquittee->isHidden() && MentionAcquittee->isChecked();
    return (premiere ? 1 : 0) + (acquittee ? 2 : 0);
}

// The old preview is cleared first, so a failed or unavailable layout leaves the viewer empty
// instead of stale.
void TFicheSaisieFacture::GenererRestitution(bool forcer)
{
    afficherPdf({});
    if (!RenduDocuments().rendre)
        return;
    // The window's method defers to the global function of the same name.
    afficherPdf(::GenererRestitution(Facture(), RecupererNiveauMention(), forcer, m_edition.ModifSpeciale()));
}

// The document is closed before the buffer it reads is dropped. Empty bytes leave nothing loaded,
// and the print button then does nothing.
void TFicheSaisieFacture::afficherPdf(const QByteArray &pdf)
{
    m_pdf->close();
    m_tampon.reset();
    m_octets = pdf;
    if (m_octets.isEmpty())
        return;
    // The buffer reads m_octets in place, so m_octets must not change while the document is
    // loaded.
    m_tampon = std::make_unique<QBuffer>(&m_octets);
    m_tampon->open(QIODevice::ReadOnly);
    m_pdf->load(m_tampon.get());
}

// Validates the draft from the preview. A cell still being edited is committed and the header read
// first; when m_edition refuses, only the header is shown again.
void TFicheSaisieFacture::ValiderDocument()
{
    TerminerSaisie();
    RecupererInfos();
    if (!m_edition.ValiderDepuisApercu()) {
        afficherInfosClient();
        return;
    }
    // Once validated, the document is no longer treated as new.
    m_options.creation = false;
    const int page = Pages->currentIndex();
    // The window is refreshed and brought back to its tab under the guard, then the preview is
    // laid out once explicitly.
    afficherInfos();
    m_chargement = true;
    Pages->setCurrentIndex(page);
    m_chargement = false;
    Modifier(true);
    if (page == 1)
        GenererRestitution(false);
}

// --- moving, saving, closing ------------------------------------------------------------------

void TFicheSaisieFacture::naviguer(const std::function<void(EditeurOuvert &)> &deplacer, bool forcerApercu)
{
    // No callback, no move.
    if (!deplacer)
        return;
    // The current cell is committed before leaving the document.
    TerminerSaisie();
    // The callback shows the other document in this window.
    deplacer(*this);
    // On the preview tab, the new document's model and layout follow.
    if (Pages->currentIndex() == 1) {
        afficherListeModele();
        GenererRestitution(forcerApercu);
    }
}

void TFicheSaisieFacture::Precedent()
{
    // No forced layout when going back.
    naviguer(m_options.precedent, false);
}

void TFicheSaisieFacture::Suivant()
{
    // After "next", a ticked mention is laid out again.
    naviguer(m_options.suivant, RecupererNiveauMention() != 0);
}

// Saves through m_edition after reading the header; a refusal leaves the window as it is. On
// success the window is refreshed on the same tab and marked unmodified.
bool TFicheSaisieFacture::EnregistrerModification()
{
    RecupererInfos();
    if (!m_edition.EnregistrerModification())
        return false;
    const int page = Pages->currentIndex();
    afficherInfos();
    m_chargement = true;
    Pages->setCurrentIndex(page);
    m_chargement = false;
    Modifier(true);
    return true;
}

// Closes only when the save succeeds.
void TFicheSaisieFacture::Confirmer()
{
    TerminerSaisie();
    if (EnregistrerModification())
        accept();
}

void TFicheSaisieFacture::reject()
{
    // A value still in a cell's editor counts as a change to keep or drop (the close box
    // takes no focus from it).
    TerminerSaisie();
    // Nothing changed: close at once.
    if (!m_modifie) {
        QDialog::reject();
        return;
    }
    // Yes saves and closes only if the save succeeds; No drops the changes; any other answer keeps
    // the window open.
    const int r = Question(QStringLiteral("Modifications"),
                           QStringLiteral("Attention la saisie a été modifiée !\r\n\r\nVoulez-vous conserver les modifications ?"), true, true);
    if (r == mrOui) {
        if (EnregistrerModification())
            accept();
    } else if (r == mrNon) {
        QDialog::reject();
    }
}

void TFicheSaisieFacture::keyPressEvent(QKeyEvent *evenement)
{
    if (evenement->key() == Qt::Key_Escape) {
        // Escape closes only a window with nothing to lose.
        if (!m_modifie && BoutonAnnuler->isEnabled())
            QDialog::reject();
        // Escape is always consumed, so it never reaches QDialog's own handling, which would close
        // the window.
        evenement->accept();
        return;
    }
    QDialog::keyPressEvent(evenement);
}

void TFicheSaisieFacture::closeEvent(QCloseEvent *evenement)
{
    // The close box never closes directly; it goes through reject, and only when cancelling is
    // allowed.
    evenement->ignore();
    if (BoutonAnnuler->isEnabled())
        reject();
}

// --- the desktop's document windows -------------------------------------------------------------

bool EditeurDocumentsFenetres::Editer(TFacture &facture, const OptionsEdition &options)
{
    // The dialog works on a copy filled from the caller's document through Prendre; the caller's
    // document is untouched until the result comes back.
    auto copie = std::make_unique<TFacture>();
    copie->Prendre(facture);
    TFicheSaisieFacture fiche(m_modeAdmin, QApplication::activeWindow());
    fiche.Ouvrir(std::move(copie), options);
    const bool confirme = fiche.exec() == QDialog::Accepted;
    // On confirmation, the edited document; otherwise the last saved state, or null.
    std::unique_ptr<TFacture> resultat = fiche.Resultat(confirme);
    // Nothing was saved: the caller gets back the working copy and false.
    if (!resultat) {
        // The abandoned copy goes back to the caller, who drops it.
        facture.Prendre(*fiche.Resultat(true));
        return false;
    }
    // Confirmed or saved once: the caller takes the result and gets true, even if the window was
    // then closed without confirming.
    facture.Prendre(*resultat);
    return true;
}

// reglerAcompte is only written when the user accepts.
bool EditeurDocumentsFenetres::ConfirmerAcceptationDevis(Currency montantAcompte, bool &reglerAcompte)
{
    TFicheAcceptationDevis fiche(montantAcompte, QApplication::activeWindow());
    if (fiche.exec() != QDialog::Accepted)
        return false;
    reglerAcompte = fiche.ReglerAcompte();
    return true;
}

// Refreshes the list window of the document's kind, if one is open.
void EditeurDocumentsFenetres::MAJFacture(const TFacture &facture, bool selection)
{
    const auto genre = facture.Data.TypeFacture == TypeDevis ? GenreListeDocuments::Devis : GenreListeDocuments::Factures;
    TFicheSaisieListeDocuments *liste = TFicheSaisieListeDocuments::Liste(genre);
    if (!liste)
        return;
    // A quote is only redrawn where it is shown; the invoice list takes any new document.
    if (genre == GenreListeDocuments::Devis && liste->FactureARow(facture.Data.Id) < 0)
        return;
    liste->MAJFacture(facture, selection);
}

// The document leaves both lists; a list that does not hold it or is not open is skipped.
void EditeurDocumentsFenetres::RetirerFacture(qint64 idFacture)
{
    for (auto genre : {GenreListeDocuments::Factures, GenreListeDocuments::Devis})
        if (TFicheSaisieListeDocuments *liste = TFicheSaisieListeDocuments::Liste(genre))
            liste->RetirerFacture(idFacture);
}

// Brings the invoice list forward by selecting the tab that holds it, in the nearest tab widget
// above it.
void EditeurDocumentsFenetres::AfficherListeFactures()
{
    TFicheSaisieListeDocuments *liste = TFicheSaisieListeDocuments::Liste(GenreListeDocuments::Factures);
    if (!liste)
        return;
    for (QWidget *w = liste->parentWidget(); w; w = w->parentWidget())
        if (auto *onglets = qobject_cast<QTabWidget *>(w)) {
            for (int i = 0; i < onglets->count(); ++i)
                if (onglets->widget(i)->isAncestorOf(liste))
                    onglets->setCurrentIndex(i);
            // The search stops at the first tab widget found, whether or not one of its tabs held
            // the list.
            return;
        }
}
