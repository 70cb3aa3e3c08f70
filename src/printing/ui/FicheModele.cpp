/*
 * Manages document templates in a three-pane window: a table of templates with their quote/invoice
 * ticks and the default template for each role, a tab area showing the selected template, and a
 * PDF preview of a document printed with it. m_modeles holds the listed templates. m_courant is an
 * edited clone of the selected one, refreshed by selectionChangee, filled from the controls by
 * lireControles and written back by Enregistrer. The pages stay disabled behind a cover widget
 * until Modifier switches to edit mode. The integer m_chargement is raised while code fills
 * controls, so their change signals neither mark the template modified nor restart the preview.
 * Each real change restarts a 120 ms single-shot timer, so only the last of a burst builds a PDF.
 */
#include "printing/ui/FicheModele.h"

#include "common/Messages.h"
#include "common/RTF.h"
#include "common/ui/ApercuPdf.h"
#include "company/ListesReference.h"
#include "documents/Facture.h"
#include "printing/ApercuModele.h"
#include "printing/EditionModeles.h"
#include "printing/FactureExemple.h"
#include "printing/ImagesModele.h"
#include "printing/ui/MenuVariables.h"
#include "storage/DataMod.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Columns of Grille.
enum Colonne { ColLibelle = 0, ColDevis, ColFacture };
// Tab order of Pages, which must match the order of addTab in construire.
enum PageModele { PageApparence = 0, PagePersonnaliser, PageDocument, PageTableau, PageEntete, PagePied, PageImages, PageTextes };

// Item order of the four position lists; the index is what gets stored.
const QStringList Positions{QStringLiteral("Gauche"), QStringLiteral("Centré"), QStringLiteral("Droite")};
// Item order of the font-size and margin lists; the index is what gets stored.
const QStringList Tailles{QStringLiteral("Petite"), QStringLiteral("Moyenne"), QStringLiteral("Grande")};

// Captions of the ten colour pickers; index i matches slot i of the template's Couleurs list.
const char *const RolesCouleurs[10] = {"Textes principaux",  "Détails",            "Intitulés de colonnes",
                                       "Intitulés",          "Catégories",         "Totaux (couleur 1)",
                                       "Totaux (couleur 2)", "Ligne de séparation (pied)", "Bordure des tableaux",
                                       "Bordure adresse client"};

// Reads red from the low byte and blue from the third byte. For example, 0x00FF8040 gives red
// 0x40, green 0x80, blue 0xFF.
QColor versQColor(quint32 c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// Inverse of versQColor; alpha is dropped.
quint32 depuisQColor(const QColor &c)
{
    return quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16);
}

// Builds the swatch for a colour-set button: four 12-pixel stripes on a 48×16 pixmap.
QIcon pastille(const QList<quint32> &couleurs)
{
    QPixmap p(48, 16);
    p.fill(Qt::white);
    QPainter painter(&p);
    const int n = 4;
    // Slots of the set's colour list shown as stripes; a slot the list lacks reads as 0, which is
    // black.
    const int indexes[n] = {0, 3, 4, 5};
    for (int i = 0; i < n; ++i)
        painter.fillRect(i * 12, 0, 12, 16, versQColor(couleurs.value(indexes[i])));
    painter.end();
    // The colours stay readable while the pages cannot be changed.
    QIcon icone(p);
    // The pixmap is registered for the disabled state too, so Qt does not grey it out.
    icone.addPixmap(p, QIcon::Disabled);
    return icone;
}

// Selects the item whose text matches. Otherwise an editable list shows the text as typed, and a
// fixed list keeps its current item.
void choisirTexte(QComboBox *liste, const QString &texte)
{
    const int i = liste->findText(texte);
    if (i >= 0)
        liste->setCurrentIndex(i);
    else if (liste->isEditable())
        liste->setEditText(texte);
}

// Options ticked by the appearance buttons (and unticked by "Moderne"); "Grunge" leaves the
// client address border as it is.
void cocherOptionsApparence(const QMap<int, QCheckBox *> &options, int apparence)
{
    // Works on the option codes, which have to be present in the map.
    const auto cocher = [&](int code, bool coche) { options.value(code)->setChecked(coche); };
    switch (apparence) {
    case 1:
        cocher(14, true);
        cocher(15, true);
        cocher(17, true);
        cocher(28, true);
        cocher(16, false);
        break;
    case 2:
        for (const int code : {14, 15, 16, 17, 28})
            cocher(code, false);
        break;
    case 3:
        cocher(14, true);
        cocher(15, true);
        cocher(16, false);
        cocher(17, false);
        break;
    default:
        break;
    }
}

} // namespace

// --- colour picker -----------------------------------------------------------------

TSelecteurCouleur::TSelecteurCouleur(const QString &libelle, QWidget *parent) : QPushButton(parent)
{
    // The caption also serves as the colour dialog's title.
    setToolTip(libelle);
    setAutoDefault(false);
    setMinimumWidth(60);
    connect(this, &QPushButton::clicked, this, [this, libelle] {
        // The dialog opens on the current colour; cancelling returns an invalid colour, and then
        // nothing changes.
        const QColor c = QColorDialog::getColor(versQColor(m_couleur), this, libelle);
        if (c.isValid())
            Choisir(depuisQColor(c));
    });
    // A new picker starts at 0, which is black, and emits nothing.
    DefinirCouleur(0);
}

// Updates the swatch without emitting couleurChoisie, so filling pickers from code is not taken
// for a hand-picked colour.
void TSelecteurCouleur::DefinirCouleur(quint32 couleur)
{
    m_couleur = couleur;
    QPixmap p(36, 14);
    p.fill(versQColor(couleur));
    QIcon icone(p);
    icone.addPixmap(p, QIcon::Disabled);
    setIcon(icone);
    setIconSize(p.size());
}

// The user-facing path: the swatch updates and the window is told, which clears the colour-set
// choice.
void TSelecteurCouleur::Choisir(quint32 couleur)
{
    DefinirCouleur(couleur);
    emit couleurChoisie(couleur);
}

// --- window --------------------------------------------------------------------------

TFicheModele::TFicheModele(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFicheModele"));
    setWindowTitle(QStringLiteral("Liste des modèles"));
    // Single-shot and restarted on each change, so a burst of edits produces one PDF 120 ms after
    // the last of them.
    m_minuterieApercu = new QTimer(this);
    m_minuterieApercu->setSingleShot(true);
    m_minuterieApercu->setInterval(120);
    connect(m_minuterieApercu, &QTimer::timeout, this, &TFicheModele::construirePdf);
    construire();
}

// Defined here, where the types held by the unique pointers are complete.
TFicheModele::~TFicheModele() = default;

void TFicheModele::construire()
{
    auto *principal = new QHBoxLayout(this);
    auto *separateur = new QSplitter(this);
    principal->addWidget(separateur);

    // The list and its defaults.
    auto *gauche = new QWidget(separateur);
    auto *g = new QVBoxLayout(gauche);
    g->setContentsMargins(0, 0, 0, 0);
    // Zero rows at first; remplirGrille sizes the table to m_modeles.
    Grille = new QTableWidget(0, 3, gauche);
    Grille->setObjectName(QStringLiteral("Grille"));
    Grille->setHorizontalHeaderLabels({QStringLiteral("Libellé"), QStringLiteral("Devis"), QStringLiteral("Facture")});
    Grille->horizontalHeader()->setSectionResizeMode(ColLibelle, QHeaderView::Stretch);
    Grille->horizontalHeader()->setSectionResizeMode(ColDevis, QHeaderView::ResizeToContents);
    Grille->horizontalHeader()->setSectionResizeMode(ColFacture, QHeaderView::ResizeToContents);
    Grille->verticalHeader()->hide();
    Grille->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grille->setSelectionMode(QAbstractItemView::SingleSelection);
    // Only the label column is editable as text; the tick columns get their own flags in
    // remplirGrille.
    Grille->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    g->addWidget(Grille, 1);
    auto *boutons = new QHBoxLayout;
    BoutonNouveau = new QPushButton(QStringLiteral("Nouveau"), gauche);
    BoutonDupliquer = new QPushButton(QStringLiteral("Dupliquer"), gauche);
    BoutonSupprimer = new QPushButton(QStringLiteral("Supprimer"), gauche);
    for (QPushButton *b : {BoutonNouveau, BoutonDupliquer, BoutonSupprimer}) {
        b->setAutoDefault(false);
        boutons->addWidget(b);
    }
    g->addLayout(boutons);
    auto *defauts = new QGroupBox(QStringLiteral("Modèles par défaut"), gauche);
    auto *fd = new QFormLayout(defauts);
    DefautDevis = new QComboBox(defauts);
    DefautFacture = new QComboBox(defauts);
    DefautAutres = new QComboBox(defauts);
    DefautDevis->setObjectName(QStringLiteral("DefautDevis"));
    DefautFacture->setObjectName(QStringLiteral("DefautFacture"));
    DefautAutres->setObjectName(QStringLiteral("DefautAutres"));
    DefautAutres->setToolTip(QStringLiteral("Modèle des relances et des bordereaux"));
    fd->addRow(QStringLiteral("Devis"), DefautDevis);
    fd->addRow(QStringLiteral("Facture"), DefautFacture);
    fd->addRow(QStringLiteral("Autres"), DefautAutres);
    g->addWidget(defauts);

    // The pages of the selected template.
    auto *milieu = new QWidget(separateur);
    auto *m = new QVBoxLayout(milieu);
    m->setContentsMargins(0, 0, 0, 0);
    Pages = new QTabWidget(milieu);
    Pages->setObjectName(QStringLiteral("Pages"));
    Pages->addTab(pageApparence(), QStringLiteral("Apparence"));
    Pages->addTab(pagePersonnaliser(), QStringLiteral("Personnaliser"));
    Pages->addTab(pageDocument(), QStringLiteral("Document"));
    Pages->addTab(pageOptions(int(ZoneOption::Tableau), QStringLiteral("Tableau")), QStringLiteral("Tableau"));
    Pages->addTab(pageOptions(int(ZoneOption::Entete), QStringLiteral("Entête")), QStringLiteral("Entête"));
    Pages->addTab(pageOptions(int(ZoneOption::Pied), QStringLiteral("Pied")), QStringLiteral("Pied de page"));
    Pages->addTab(pageImages(), QStringLiteral("Images"));
    Pages->addTab(pageTextes(), QStringLiteral("Textes"));
    m->addWidget(Pages, 1);
    // A child of Pages laid over the page area. It stays visible outside edit mode and takes the
    // clicks that would otherwise hit the disabled pages.
    Couverture = new QWidget(Pages);
    Couverture->setObjectName(QStringLiteral("Couverture"));
    // No background is painted, so the page under the cover stays visible.
    Couverture->setAttribute(Qt::WA_NoSystemBackground);
    Couverture->installEventFilter(this);
    // Resizes of Pages move the cover; presses on the tab bar are intercepted outside edit mode.
    Pages->installEventFilter(this);
    Pages->tabBar()->installEventFilter(this);

    auto *edition = new QHBoxLayout;
    BoutonModifier = new QPushButton(QStringLiteral("Modifier"), milieu);
    BoutonEnregistrer = new QPushButton(QStringLiteral("Enregistrer"), milieu);
    BoutonAnnulerEdition = new QPushButton(QStringLiteral("Annuler les modifications"), milieu);
    BoutonFermer = new QPushButton(QStringLiteral("Fermer"), milieu);
    BoutonModifier->setObjectName(QStringLiteral("BoutonModifier"));
    BoutonEnregistrer->setObjectName(QStringLiteral("BoutonEnregistrer"));
    BoutonAnnulerEdition->setObjectName(QStringLiteral("BoutonAnnulerEdition"));
    // Checked means edit mode; Modifier keeps it in step with m_edition.
    BoutonModifier->setCheckable(true);
    for (QPushButton *b : {BoutonModifier, BoutonEnregistrer, BoutonAnnulerEdition, BoutonFermer}) {
        b->setAutoDefault(false);
        edition->addWidget(b);
    }
    // The stretch goes before "Fermer", pushing it to the right end of the row.
    edition->insertStretch(3);
    m->addLayout(edition);

    separateur->addWidget(construireApercu());
    // Three panes: the list, the pages and the preview.
    separateur->setStretchFactor(0, 2);
    separateur->setStretchFactor(1, 4);
    separateur->setStretchFactor(2, 4);
    separateur->setSizes({250, 730, 440});

    connect(Grille, &QTableWidget::itemSelectionChanged, this, &TFicheModele::selectionChangee);
    connect(Grille, &QTableWidget::itemChanged, this, &TFicheModele::celluleChangee);
    connect(BoutonNouveau, &QPushButton::clicked, this, &TFicheModele::Nouveau);
    connect(BoutonDupliquer, &QPushButton::clicked, this, &TFicheModele::Dupliquer);
    connect(BoutonSupprimer, &QPushButton::clicked, this, &TFicheModele::Supprimer);
    connect(DefautDevis, &QComboBox::activated, this, [this] { defautChoisi(DefautDevis, int(DrapeauModele::Devis)); });
    connect(DefautFacture, &QComboBox::activated, this, [this] { defautChoisi(DefautFacture, int(DrapeauModele::Facture)); });
    connect(DefautAutres, &QComboBox::activated, this, [this] { defautChoisi(DefautAutres, int(DrapeauModele::Autres)); });
    connect(BoutonModifier, &QPushButton::clicked, this, &TFicheModele::Modifier);
    connect(BoutonEnregistrer, &QPushButton::clicked, this, &TFicheModele::Enregistrer);
    connect(BoutonAnnulerEdition, &QPushButton::clicked, this, &TFicheModele::AnnulerEdition);
    connect(BoutonFermer, &QPushButton::clicked, this, &TFicheModele::reject);
    // The window opens outside edit mode, with the pages covered.
    definirEdition(false);
    resize(1420, 800);
}

QWidget *TFicheModele::pageApparence()
{
    auto *page = new QWidget;
    auto *v = new QVBoxLayout(page);
    auto *apparence = new QGroupBox(QStringLiteral("Apparence"), page);
    auto *ha = new QHBoxLayout(apparence);
    Classique = new QPushButton(QStringLiteral("Classique"), apparence);
    Moderne = new QPushButton(QStringLiteral("Moderne"), apparence);
    Grunge = new QPushButton(QStringLiteral("Grunge"), apparence);
    Personnaliser = new QPushButton(QStringLiteral("Personnaliser l'apparence"), apparence);
    // The first three buttons get appearance numbers 1, 2 and 3; "Personnaliser" gets 0. The same
    // numbers are stored in ApparenceIndex.
    int index = 1;
    for (QPushButton *b : {Classique, Moderne, Grunge, Personnaliser}) {
        b->setCheckable(true);
        b->setAutoDefault(false);
        ha->addWidget(b);
        const int apparenceBouton = b == Personnaliser ? 0 : index++;
        connect(b, &QPushButton::clicked, this, [this, apparenceBouton] { appliquerApparence(apparenceBouton); });
    }
    v->addWidget(apparence);

    auto *jeux = new QGroupBox(QStringLiteral("Couleurs"), page);
    auto *gj = new QGridLayout(jeux);
    for (int i = 0; i < 6; ++i) {
        // Colour sets are numbered from 1: button i applies set i+1, so set 0 means no set.
        auto *b = new QPushButton(NomJeuCouleurs(i + 1).trimmed(), jeux);
        b->setObjectName(QStringLiteral("JeuCouleurs%1").arg(i + 1));
        b->setIcon(pastille(CouleursDuJeu(i + 1)));
        b->setIconSize(QSize(48, 16));
        b->setCheckable(true);
        b->setAutoDefault(false);
        // Three buttons per row: button 4 goes to row 1, column 1.
        JeuxCouleurs[size_t(i)] = b;
        gj->addWidget(b, i / 3, i % 3);
        connect(b, &QPushButton::clicked, this, [this, i] { appliquerJeu(i + 1); });
    }
    v->addWidget(jeux);

    auto *options = new QGroupBox(QStringLiteral("Couleurs affichées"), page);
    auto *go = new QGridLayout(options);
    int n = 0;
    // Only the options of the Couleurs zone go on this page; the other zones get their own tabs
    // through pageOptions.
    for (const OptionModele &o : OptionsModele()) {
        if (o.zone != ZoneOption::Couleurs)
            continue;
        auto *c = new QCheckBox(QString::fromUtf8(o.libelle), options);
        c->setObjectName(QStringLiteral("Option%1").arg(o.code));
        // Options maps each option code to its box, across every page; afficherModele and
        // lireControles go through this map.
        Options.insert(o.code, c);
        // Two boxes per row, filled left to right.
        go->addWidget(c, n / 2, n % 2);
        ++n;
        connect(c, &QCheckBox::toggled, this, &TFicheModele::changement);
    }
    v->addWidget(options);
    v->addStretch();
    return page;
}

QWidget *TFicheModele::pagePersonnaliser()
{
    auto *page = new QWidget;
    auto *f = new QFormLayout(page);
    // Ten pickers, one per entry of RolesCouleurs, stored at the same index.
    for (int i = 0; i < 10; ++i) {
        auto *s = new TSelecteurCouleur(QString::fromUtf8(RolesCouleurs[i]), page);
        s->setObjectName(QStringLiteral("Couleur%1").arg(i));
        Couleurs[size_t(i)] = s;
        f->addRow(QString::fromUtf8(RolesCouleurs[i]), s);
        connect(s, &TSelecteurCouleur::couleurChoisie, this, &TFicheModele::couleurPersonnalisee);
    }
    return page;
}

QWidget *TFicheModele::pageDocument()
{
    auto *page = new QWidget;
    auto *f = new QFormLayout(page);
    // An editable list reports its typed text; a fixed list reports its index.
    const auto liste = [&](const char *nom, const QStringList &elements, bool libre) {
        auto *c = new QComboBox(page);
        c->setObjectName(QString::fromLatin1(nom));
        c->setEditable(libre);
        c->addItems(elements);
        if (libre)
            connect(c, &QComboBox::editTextChanged, this, &TFicheModele::changement);
        else
            connect(c, &QComboBox::currentIndexChanged, this, &TFicheModele::changement);
        return c;
    };
    // Stored as index+1: "Document HT" is 1 and "Document Exo. TVA" is 3.
    TypeDocument = liste("TypeDocument", {QStringLiteral("Document HT"), QStringLiteral("Document TTC"), QStringLiteral("Document Exo. TVA")},
                         false);
    // Font names are kept as written: a font missing here may be on the computer that prints.
    PolicePrincipale = liste("PolicePrincipale", QFontDatabase::families(), true);
    PoliceTitre = liste("PoliceTitre", QFontDatabase::families(), true);
    TaillePolice = liste("TaillePolice", Tailles, false);
    TailleMarge = liste("TailleMarge", Tailles, false);
    LibelleFacture = liste("LibelleFacture", {QStringLiteral("Facture"), QStringLiteral("Honoraires"), QStringLiteral("Appel à cotisation")}, true);
    LibelleSignature = liste("LibelleSignature",
                             {QStringLiteral("Bon pour accord"), QStringLiteral("Devis reçu avant travaux, bon pour accord"),
                              QStringLiteral("Bon pour travaux"), QStringLiteral("Lu et accepté"), QStringLiteral("Pour acceptation")},
                             true);
    BlocAdresse1 = liste("BlocAdresse1", Positions, false);
    BlocAdresse2 = liste("BlocAdresse2", Positions, false);
    BlocFacture = liste("BlocFacture", Positions, false);
    BlocLogo = liste("BlocLogo", Positions, false);
    f->addRow(QStringLiteral("Type de document"), TypeDocument);
    f->addRow(QStringLiteral("Police principale"), PolicePrincipale);
    f->addRow(QStringLiteral("Police des titres"), PoliceTitre);
    f->addRow(QStringLiteral("Taille de police"), TaillePolice);
    f->addRow(QStringLiteral("Marges"), TailleMarge);
    f->addRow(QStringLiteral("Titre des factures"), LibelleFacture);
    f->addRow(QStringLiteral("Signature des devis"), LibelleSignature);
    f->addRow(QStringLiteral("Adresse de l'entreprise"), BlocAdresse1);
    f->addRow(QStringLiteral("Contact de l'entreprise"), BlocAdresse2);
    f->addRow(QStringLiteral("Informations du document"), BlocFacture);
    f->addRow(QStringLiteral("Logo"), BlocLogo);
    return page;
}

QWidget *TFicheModele::pageOptions(int zone, const QString &titre)
{
    auto *page = new QWidget;
    auto *v = new QVBoxLayout(page);
    auto *groupe = new QGroupBox(titre, page);
    auto *g = new QGridLayout(groupe);
    int n = 0;
    // Shares the counter n with the loops below, so each group places its boxes from row 0.
    const auto ajouter = [&](const OptionModele &o, QWidget *parent, QGridLayout *grille) {
        auto *c = new QCheckBox(QString::fromUtf8(o.libelle), parent);
        c->setObjectName(QStringLiteral("Option%1").arg(o.code));
        Options.insert(o.code, c);
        grille->addWidget(c, n / 2, n % 2);
        ++n;
        connect(c, &QCheckBox::toggled, this, &TFicheModele::changement);
    };
    // Keeps the order of OptionsModele within the zone.
    for (const OptionModele &o : OptionsModele())
        if (int(o.zone) == zone)
            ajouter(o, groupe, g);
    v->addWidget(groupe);
    // The document table also carries the bank details and the other options.
    if (zone == int(ZoneOption::Tableau)) {
        // Bank details and the other options go on the "Tableau" tab as extra groups, each with
        // its own grid.
        for (const ZoneOption autre : {ZoneOption::Banque, ZoneOption::Divers}) {
            auto *gb = new QGroupBox(autre == ZoneOption::Banque ? QStringLiteral("Coordonnées bancaires") : QStringLiteral("Divers"), page);
            auto *ga = new QGridLayout(gb);
            // Reset for each group, so the new grid starts at row 0 again.
            n = 0;
            for (const OptionModele &o : OptionsModele())
                if (o.zone == autre)
                    ajouter(o, gb, ga);
            v->addWidget(gb);
        }
    }
    // Connected after the boxes exist, because Options.value would return null before they were
    // inserted.
    v->addStretch();
    if (zone == int(ZoneOption::Entete))
        connect(Options.value(25), &QCheckBox::toggled, this, &TFicheModele::activerZones);
    if (zone == int(ZoneOption::Pied))
        connect(Options.value(26), &QCheckBox::toggled, this, &TFicheModele::activerZones);
    return page;
}

QWidget *TFicheModele::pageImages()
{
    auto *page = new QWidget;
    auto *g = new QGridLayout(page);
    // Builds one picture row (a tick, a read-only path and a browse button) and returns the three
    // widgets through the reference parameters.
    const auto ligne = [&](int rang, const QString &libelle, const char *nom, QCheckBox *&coche, QLineEdit *&chemin,
                           QPushButton *&parcourir) {
        coche = new QCheckBox(libelle, page);
        coche->setObjectName(QStringLiteral("Coche%1").arg(QString::fromLatin1(nom)));
        chemin = new QLineEdit(page);
        chemin->setObjectName(QStringLiteral("Chemin%1").arg(QString::fromLatin1(nom)));
        // Paths come only from the browse dialogs, never from typing.
        chemin->setReadOnly(true);
        parcourir = new QPushButton(QStringLiteral("Parcourir..."), page);
        parcourir->setObjectName(QStringLiteral("Parcourir%1").arg(QString::fromLatin1(nom)));
        parcourir->setAutoDefault(false);
        g->addWidget(coche, rang, 0);
        g->addWidget(chemin, rang, 1);
        g->addWidget(parcourir, rang, 2);
        // Copies taken so the lambda does not capture the reference parameters, whose targets
        // outlive this call anyway.
        QLineEdit *c = chemin;
        QPushButton *p = parcourir;
        connect(coche, &QCheckBox::toggled, this, [this, c, p](bool coche) {
            // Unticked, the picture goes.
            if (!coche && m_chargement == 0)
                c->clear();
            // The browse button follows the tick, during loading too.
            p->setEnabled(coche);
            changement();
        });
    };
    ligne(0, QStringLiteral("Logo"), "Logo", CocheLogo, CheminLogo, ParcourirLogo);
    ligne(1, QStringLiteral("Image de fond"), "Fond", CocheFond, CheminFond, ParcourirFond);
    ligne(2, QStringLiteral("Pdf annexe"), "Annexe", CocheAnnexe, CheminAnnexe, ParcourirAnnexe);
    g->setColumnStretch(1, 1);
    // An empty stretching row after the three rows keeps them at the top.
    g->setRowStretch(3, 1);
    connect(ParcourirLogo, &QPushButton::clicked, this, [this] { choisirImage(true); });
    connect(ParcourirFond, &QPushButton::clicked, this, [this] { choisirImage(false); });
    connect(ParcourirAnnexe, &QPushButton::clicked, this, &TFicheModele::choisirAnnexe);
    return page;
}

QWidget *TFicheModele::pageTextes()
{
    auto *page = new QWidget;
    auto *v = new QVBoxLayout(page);
    // Builds one text zone: a plain-text label previewing the text, and an edit button. mention
    // chooses between the free mention and the free text.
    const auto zone = [&](const QString &titre, QPushButton *&bouton, QLabel *&texte, bool mention) {
        auto *groupe = new QGroupBox(titre, page);
        auto *g = new QVBoxLayout(groupe);
        texte = new QLabel(groupe);
        texte->setWordWrap(true);
        // The stored text may be rich text; afficherTextes converts it first, and plain format
        // keeps any markup left from being rendered.
        texte->setTextFormat(Qt::PlainText);
        texte->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        texte->setMinimumHeight(60);
        bouton = new QPushButton(QStringLiteral("Edition ..."), groupe);
        bouton->setAutoDefault(false);
        g->addWidget(texte, 1);
        g->addWidget(bouton, 0, Qt::AlignLeft);
        connect(bouton, &QPushButton::clicked, this, [this, mention] { editerTexte(mention); });
        v->addWidget(groupe, 1);
    };
    zone(QStringLiteral("Texte libre"), EditionTexteLibre, TexteLibre, false);
    zone(QStringLiteral("Mention libre"), EditionMentionLibre, MentionLibre, true);
    EditionTexteLibre->setObjectName(QStringLiteral("EditionTexteLibre"));
    EditionMentionLibre->setObjectName(QStringLiteral("EditionMentionLibre"));
    return page;
}

QWidget *TFicheModele::construireApercu()
{
    auto *droite = new QWidget;
    auto *v = new QVBoxLayout(droite);
    v->setContentsMargins(0, 0, 0, 0);
    ZoneApercu = new QStackedWidget(droite);
    // Page 0 of the stack is the PDF viewer; page 1 is the label shown when no preview can be
    // built.
    Apercu = new TApercuPdf(ZoneApercu);
    Apercu->setObjectName(QStringLiteral("Apercu"));
    ApercuIndisponible = new QLabel(ZoneApercu);
    ApercuIndisponible->setObjectName(QStringLiteral("ApercuIndisponible"));
    ApercuIndisponible->setAlignment(Qt::AlignCenter);
    ApercuIndisponible->setWordWrap(true);
    ApercuIndisponible->setFrameShape(QFrame::StyledPanel);
    ZoneApercu->addWidget(Apercu);
    ZoneApercu->addWidget(ApercuIndisponible);
    v->addWidget(ZoneApercu, 1);
    BoutonZoom = new QPushButton(QStringLiteral("Zoom"), droite);
    BoutonZoom->setObjectName(QStringLiteral("BoutonZoom"));
    BoutonZoom->setCheckable(true);
    BoutonZoom->setAutoDefault(false);
    BoutonZoom->setToolTip(QStringLiteral("Voir la page entière ou sa largeur"));
    v->addWidget(BoutonZoom, 0, Qt::AlignRight);
    // Toggling switches the viewer between full page and page width.
    connect(BoutonZoom, &QPushButton::toggled, Apercu, &TApercuPdf::DefinirPageEntiere);
    return droite;
}

// --- list ----------------------------------------------------------------------------

void TFicheModele::Afficher(TFacture *document)
{
    // A given document is only referenced; otherwise a sample invoice is built and owned by
    // m_exemple.
    if (document) {
        m_document = document;
    } else {
        // Loaded before the sample invoice is built.
        ChargerListeTVA();
        m_exemple = CreerFactureExemple();
        m_document = m_exemple.get();
    }
    m_modeles = RecupererModeles(-1);
    // A dossier without templates shows the one it would print with.
    if (m_modeles.empty())
        m_modeles.push_back(std::make_unique<TModele>());
    // Checked once per display: without a renderer the preview pane stays disabled and shows a
    // notice.
    const bool rendu = ApercuDisponible();
    ZoneApercu->setCurrentWidget(rendu ? static_cast<QWidget *>(Apercu) : ApercuIndisponible);
    ZoneApercu->setEnabled(rendu);
    BoutonZoom->setEnabled(rendu);
    if (!rendu) {
        ApercuIndisponible->setText(QStringLiteral("Aperçu indisponible"));
        ApercuIndisponible->setToolTip(QStringLiteral("L'aperçu du modèle viendra avec le rendu des documents."));
        BoutonZoom->setToolTip(ApercuIndisponible->toolTip());
    }
    remplirGrille();
    remplirDefauts();
    // Row 0 is selected so the pages show the first template.
    Selectionner(0);
}

bool TFicheModele::ApercuDisponible() const
{
    // RenduApercu returns a callable; an empty one means nothing can render a preview.
    return static_cast<bool>(RenduApercu());
}

void TFicheModele::remplirGrille()
{
    ++m_chargement;
    // Signals are blocked, and m_chargement is raised as well, so no celluleChangee runs while the
    // rows are rebuilt.
    const QSignalBlocker bloque(Grille);
    Grille->setRowCount(static_cast<int>(m_modeles.size()));
    for (int i = 0; i < Grille->rowCount(); ++i) {
        const RDataModele &d = m_modeles[size_t(i)]->Data;
        auto *libelle = new QTableWidgetItem(d.Libelle);
        auto *devis = new QTableWidgetItem;
        auto *facture = new QTableWidgetItem;
        for (QTableWidgetItem *c : {devis, facture})
            c->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // TypeModele 1 ticks Devis, 2 ticks Facture, 3 ticks both; any other value ticks neither.
        devis->setCheckState(d.TypeModele == 1 || d.TypeModele == 3 ? Qt::Checked : Qt::Unchecked);
        facture->setCheckState(d.TypeModele == 2 || d.TypeModele == 3 ? Qt::Checked : Qt::Unchecked);
        Grille->setItem(i, ColLibelle, libelle);
        Grille->setItem(i, ColDevis, devis);
        Grille->setItem(i, ColFacture, facture);
    }
    --m_chargement;
}

void TFicheModele::remplirDefauts()
{
    // Lists only the templates allowed to hold the flag, and selects the first one that holds it;
    // with no holder, index -1 leaves the list blank.
    const auto remplir = [this](QComboBox *liste, DrapeauModele drapeau) {
        // Clearing and refilling must not emit, even though only activated is connected.
        const QSignalBlocker bloque(liste);
        liste->clear();
        int detenteur = -1;
        for (const auto &m : m_modeles) {
            if (!ModelePeutDetenir(m->Data, drapeau))
                continue;
            if (Drapeau(m->Data, drapeau) && detenteur < 0)
                detenteur = liste->count();
            // The item data carries the template id, which defautChoisi matches against.
            liste->addItem(m->Data.Libelle, m->Data.Id);
        }
        liste->setCurrentIndex(detenteur);
    };
    remplir(DefautDevis, DrapeauModele::Devis);
    remplir(DefautFacture, DrapeauModele::Facture);
    remplir(DefautAutres, DrapeauModele::Autres);
}

int TFicheModele::Selection() const
{
    const QList<QTableWidgetSelectionRange> plages = Grille->selectedRanges();
    // Single selection, so the top row of the first range is the selected row; -1 when nothing is
    // selected.
    return plages.isEmpty() ? -1 : plages.first().topRow();
}

void TFicheModele::Selectionner(int ligne)
{
    // Out of range, including -1 on an empty list: the selection is cleared and the pages fall
    // back to an empty state.
    if (ligne < 0 || ligne >= Grille->rowCount()) {
        Grille->clearSelection();
        selectionChangee();
        return;
    }
    // When this changes the selection, itemSelectionChanged already calls selectionChangee.
    Grille->selectRow(ligne);
    Grille->setCurrentCell(ligne, ColLibelle);
    // Selecting the row already selected changes nothing, but the shown copy is renewed.
    if (!m_courant || m_courant->Data.Id != m_modeles[size_t(ligne)]->Data.Id)
        selectionChangee();
}

void TFicheModele::selectionChangee()
{
    const int ligne = Selection();
    // No selection: the edited copy is dropped and editing is offered no more.
    if (ligne < 0 || ligne >= static_cast<int>(m_modeles.size())) {
        m_courant.reset();
        BoutonModifier->setEnabled(false);
        return;
    }
    // Changes are made on a clone, so the listed template changes only through Enregistrer.
    m_courant = m_modeles[size_t(ligne)]->Clone();
    m_modifie = false;
    BoutonModifier->setEnabled(true);
    afficherModele();
    // Runs after afficherModele, because it unticks the pictures that fail to load.
    verifierImages();
    planifierApercu();
}

void TFicheModele::celluleChangee(QTableWidgetItem *item)
{
    // Edits made by code (m_chargement above 0) are not saved.
    if (m_chargement > 0 || !item)
        return;
    const int ligne = item->row();
    if (ligne < 0 || ligne >= static_cast<int>(m_modeles.size()))
        return;
    TModele &m = *m_modeles[size_t(ligne)];
    bool ok = true;
    if (item->column() == ColLibelle) {
        const QString avant = m.Data.Libelle;
        // A new label is saved at once; after a failed save the old label comes back in memory.
        m.Data.Libelle = item->text();
        ok = m.Sauvegarder();
        if (!ok)
            m.Data.Libelle = avant;
    } else {
        // A tick is saved at once: the flag says which column, and checkState says whether it is
        // now ticked.
        ok = ChangerCaseModele(m, item->column() == ColDevis, item->checkState() == Qt::Checked);
    }
    if (!ok) {
        // The grid shows the template as it stayed.
        ++m_chargement;
        if (item->column() == ColLibelle)
            item->setText(m.Data.Libelle);
        else
            item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        // Lowered only after both restoring calls, so their itemChanged signals are ignored.
        --m_chargement;
        return;
    }
    // The edited copy takes the new label and type, so saving it later does not undo this change.
    if (m_courant && m_courant->Data.Id == m.Data.Id) {
        m_courant->Data.Libelle = m.Data.Libelle;
        m_courant->Data.TypeModele = m.Data.TypeModele;
    }
    // Who may hold a default can depend on the ticks, so the role lists are rebuilt.
    remplirDefauts();
}

void TFicheModele::defautChoisi(QComboBox *liste, int drapeau)
{
    // Reads the id stored as item data by remplirDefauts.
    const qint64 id = liste->currentData().toLongLong();
    TModele *choisi = nullptr;
    // Finds the template with that id; if several match, the last one is kept.
    for (const auto &m : m_modeles)
        if (m->Data.Id == id)
            choisi = m.get();
    // The template standing in for an empty dossier is stored once it takes a role.
    if (choisi && choisi->Data.Id == 0 && !choisi->Sauvegarder())
        choisi = nullptr;
    if (choisi)
        DefinirModeleParDefaut(*choisi, DrapeauModele(drapeau));
    relireDrapeaux();
    remplirDefauts();
}

// Copies the three default flags from storage into each stored template and into the edited copy.
// Templates with id 0 have no stored row and are skipped.
void TFicheModele::relireDrapeaux()
{
    for (const auto &m : m_modeles) {
        if (m->Data.Id == 0)
            continue;
        if (const auto stocke = RecupererModele(m->Data.Id)) {
            m->Data.FactureDefaut = stocke->Data.FactureDefaut;
            m->Data.DevisDefaut = stocke->Data.DevisDefaut;
            m->Data.ModeleRelance = stocke->Data.ModeleRelance;
            if (m_courant && m_courant->Data.Id == m->Data.Id) {
                m_courant->Data.FactureDefaut = stocke->Data.FactureDefaut;
                m_courant->Data.DevisDefaut = stocke->Data.DevisDefaut;
                m_courant->Data.ModeleRelance = stocke->Data.ModeleRelance;
            }
        }
    }
}

// Nothing changes when CreerNouveauModele returns null.
void TFicheModele::Nouveau()
{
    auto modele = CreerNouveauModele();
    if (!modele)
        return;
    m_modeles.push_back(std::move(modele));
    remplirGrille();
    remplirDefauts();
    // The new template is the last row and becomes the selection.
    Selectionner(static_cast<int>(m_modeles.size()) - 1);
}

void TFicheModele::Dupliquer()
{
    const int ligne = Selection();
    if (ligne < 0)
        return;
    // The copy is appended at the end, not next to its source.
    auto copie = DupliquerModele(*m_modeles[size_t(ligne)]);
    if (!copie)
        return;
    m_modeles.push_back(std::move(copie));
    remplirGrille();
    remplirDefauts();
    Selectionner(static_cast<int>(m_modeles.size()) - 1);
}

void TFicheModele::Supprimer()
{
    const int ligne = Selection();
    if (ligne < 0) {
        MessageAvertissement(QStringLiteral("Suppression"), QStringLiteral("Aucun modèle de sélectionné."));
        return;
    }
    if (!SupprimerModele(*m_modeles[size_t(ligne)]))
        return;
    // The list entry is removed only after SupprimerModele succeeded.
    m_modeles.erase(m_modeles.begin() + ligne);
    // Reset, so Selectionner refreshes the pages even when the same row index stays selected.
    m_courant.reset();
    remplirGrille();
    remplirDefauts();
    // Keeps the same row, or the new last row. For example, deleting row 2 of 3 selects row 1;
    // deleting the only row passes -1 and clears the selection.
    Selectionner(std::min(ligne, static_cast<int>(m_modeles.size()) - 1));
}

// --- pages ---------------------------------------------------------------------------

void TFicheModele::afficherModele()
{
    if (!m_courant)
        return;
    // Everything set below fires change signals; with m_chargement raised, changement ignores
    // them.
    ++m_chargement;
    const RDataModele &d = m_courant->Data;
    // Copied to members because appliquerApparence, appliquerJeu and couleurPersonnalisee change
    // these two without touching the controls' data.
    m_apparence = d.ApparenceIndex;
    m_jeu = d.CouleurIndex;
    Classique->setChecked(m_apparence == 1);
    Moderne->setChecked(m_apparence == 2);
    Grunge->setChecked(m_apparence == 3);
    Personnaliser->setChecked(m_apparence == 0);
    for (int i = 0; i < 6; ++i)
        JeuxCouleurs[size_t(i)]->setChecked(m_jeu == i + 1);
    for (int i = 0; i < 10; ++i)
        Couleurs[size_t(i)]->DefinirCouleur(d.Couleurs.value(i));
    for (auto it = Options.cbegin(); it != Options.cend(); ++it)
        it.value()->setChecked(!d.ColonnesNonAffichees.contains(it.key()));
    // Stored values run 1 to 3 and indexes 0 to 2. qBound keeps odd values in range: stored 0
    // shows index 0, stored 7 shows index 2.
    TypeDocument->setCurrentIndex(qBound(0, d.TypeDocument - 1, 2));
    choisirTexte(PolicePrincipale, d.PolicePrincipale);
    choisirTexte(PoliceTitre, d.PoliceTitre);
    TaillePolice->setCurrentIndex(qBound(0, d.TaillePolice, 2));
    TailleMarge->setCurrentIndex(qBound(0, d.TailleMarge, 2));
    choisirTexte(LibelleFacture, d.LibelleFacture);
    choisirTexte(LibelleSignature, d.LibelleSignature);
    BlocAdresse1->setCurrentIndex(qBound(0, d.BlocAdresse1, 2));
    BlocAdresse2->setCurrentIndex(qBound(0, d.BlocAdresse2, 2));
    BlocFacture->setCurrentIndex(qBound(0, d.BlocFacture, 2));
    BlocLogo->setCurrentIndex(qBound(0, d.BlocLogo, 2));
    // Paths go in before the ticks, and m_chargement is raised, so the tick handlers do not clear
    // them.
    CheminLogo->setText(d.Logo);
    CheminFond->setText(d.Fond);
    CheminAnnexe->setText(d.PdfAnnexe);
    CocheLogo->setChecked(!d.Logo.isEmpty());
    CocheFond->setChecked(!d.Fond.isEmpty());
    CocheAnnexe->setChecked(!d.PdfAnnexe.isEmpty());
    ParcourirLogo->setEnabled(CocheLogo->isChecked());
    ParcourirFond->setEnabled(CocheFond->isChecked());
    ParcourirAnnexe->setEnabled(CocheAnnexe->isChecked());
    afficherTextes();
    // Applies the header and footer master ticks to the other options of their zones.
    activerZones();
    --m_chargement;
}

void TFicheModele::verifierImages()
{
    // For each non-empty picture path that ChargerImageModele cannot load, the user is warned and
    // the picture is dropped from the controls and from the edited copy.
    const auto verifier = [this](QString RDataModele::*champ, QCheckBox *coche, QLineEdit *chemin, const QString &quoi) {
        const QString valeur = m_courant->Data.*champ;
        if (valeur.isEmpty() || ChargerImageModele(valeur))
            return;
        MessageAvertissement(QStringLiteral("Introuvable"), QStringLiteral("Impossible de charger %1 : %2").arg(quoi, valeur));
        // Raised so the untick neither marks the template modified nor restarts the preview.
        ++m_chargement;
        coche->setChecked(false);
        chemin->clear();
        --m_chargement;
        (m_courant->Data.*champ).clear();
    };
    verifier(&RDataModele::Logo, CocheLogo, CheminLogo, QStringLiteral("le logo"));
    verifier(&RDataModele::Fond, CocheFond, CheminFond, QStringLiteral("le fond"));
}

void TFicheModele::afficherTextes()
{
    // Rich text shows as its plain text. A text that is empty or only spaces shows "(aucun)".
    const auto apercu = [](const QString &texte) {
        const QString t = EstRTF(texte) ? TexteRTF(texte) : texte;
        return t.trimmed().isEmpty() ? QStringLiteral("(aucun)") : t.trimmed();
    };
    TexteLibre->setText(apercu(m_courant->Data.CommentaireLibre));
    MentionLibre->setText(apercu(m_courant->Data.MentionLibre));
}

// An option stays usable only while its zone's master tick is set; the master boxes themselves are
// always left enabled.
void TFicheModele::activerZones()
{
    for (const OptionModele &o : OptionsModele()) {
        if (o.zone == ZoneOption::Entete && o.code != 25)
            Options.value(o.code)->setEnabled(Options.value(25)->isChecked());
        if (o.zone == ZoneOption::Pied && o.code != 26)
            Options.value(o.code)->setEnabled(Options.value(26)->isChecked());
    }
}

// Writes every control into m_courant, which must be set; callers check that first.
void TFicheModele::lireControles()
{
    RDataModele &d = m_courant->Data;
    d.ApparenceIndex = m_apparence;
    d.CouleurIndex = m_jeu;
    // Rebuilt in picker order, so slot i holds the colour of RolesCouleurs[i].
    d.Couleurs.clear();
    for (const TSelecteurCouleur *s : Couleurs)
        d.Couleurs << s->Couleur();
    QSet<int> decoches;
    for (auto it = Options.cbegin(); it != Options.cend(); ++it)
        if (!it.value()->isChecked())
            decoches << it.key();
    // The unticked codes go through OrdonnerColonnesNonAffichees rather than into the template
    // straight from the set, which has no order.
    d.ColonnesNonAffichees = OrdonnerColonnesNonAffichees(decoches);
    // Index 0 to 2 is stored as 1 to 3.
    d.TypeDocument = TypeDocument->currentIndex() + 1;
    d.PolicePrincipale = PolicePrincipale->currentText();
    d.PoliceTitre = PoliceTitre->currentText();
    d.TaillePolice = TaillePolice->currentIndex();
    d.TailleMarge = TailleMarge->currentIndex();
    d.LibelleFacture = LibelleFacture->currentText();
    d.LibelleSignature = LibelleSignature->currentText();
    d.BlocAdresse1 = BlocAdresse1->currentIndex();
    d.BlocAdresse2 = BlocAdresse2->currentIndex();
    d.BlocFacture = BlocFacture->currentIndex();
    d.BlocLogo = BlocLogo->currentIndex();
    d.Logo = CheminLogo->text();
    d.Fond = CheminFond->text();
    d.PdfAnnexe = CheminAnnexe->text();
}

void TFicheModele::changement()
{
    // Changes count only when the user makes them in edit mode on a selected template.
    if (m_chargement > 0 || !m_edition || !m_courant)
        return;
    lireControles();
    m_modifie = true;
    planifierApercu();
}

void TFicheModele::appliquerApparence(int apparence)
{
    if (!m_edition)
        return;
    ++m_chargement;
    m_apparence = apparence;
    Classique->setChecked(apparence == 1);
    Moderne->setChecked(apparence == 2);
    Grunge->setChecked(apparence == 3);
    Personnaliser->setChecked(apparence == 0);
    // Appearance 0 ("Personnaliser") ticks or unticks no option.
    cocherOptionsApparence(Options, apparence);
    --m_chargement;
    // Choosing "Personnaliser" opens the colour-picker tab.
    if (apparence == 0)
        Pages->setCurrentIndex(PagePersonnaliser);
    // Called after m_chargement is lowered, so the whole change counts once.
    changement();
}

void TFicheModele::appliquerJeu(int jeu)
{
    if (!m_edition)
        return;
    ++m_chargement;
    m_jeu = jeu;
    for (int i = 0; i < 6; ++i)
        JeuxCouleurs[size_t(i)]->setChecked(i + 1 == jeu);
    // Slots the set does not define become 0.
    const QList<quint32> couleurs = CouleursDuJeu(jeu);
    // DefinirCouleur does not emit, so applying a set does not clear the set choice through
    // couleurPersonnalisee.
    for (int i = 0; i < 10; ++i)
        Couleurs[size_t(i)]->DefinirCouleur(couleurs.value(i));
    --m_chargement;
    changement();
}

// A colour chosen by hand makes the colours personal: no set is chosen any more.
void TFicheModele::couleurPersonnalisee()
{
    // Set 0 stands for no set; lireControles stores it as CouleurIndex.
    m_jeu = 0;
    for (QPushButton *b : JeuxCouleurs)
        b->setChecked(false);
    changement();
}

void TFicheModele::choisirImage(bool logo)
{
    QLineEdit *champ = logo ? CheminLogo : CheminFond;
    const QString parametres = DossierParametresModeles();
    const QString images = QDir(parametres).filePath(QStringLiteral("images"));
    QString chemin = champ->text();
    // The dialog starts in the templates' images folder if it exists, or in the user's documents
    // folder, with a trailing slash.
    if (chemin.isEmpty())
        chemin = (QFileInfo(images).isDir() ? images : QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
            + QChar('/');
    // ChoisirImage changes chemin in place; false leaves the field as it was.
    if (!ChoisirImage(parametres, chemin))
        return;
    // The chosen path goes through CheminImageAStocker before it is shown and saved.
    champ->setText(CheminImageAStocker(chemin));
    changement();
}

void TFicheModele::choisirAnnexe()
{
    QString fichier = CheminAnnexe->text();
    // OuvrirFichier changes fichier in place; false means no file was chosen.
    if (!OuvrirFichier(DossierModelesAnnexes(), fichier, QStringLiteral("pdf"), QStringLiteral("Ouvrir un pdf à mettre en annexe"),
                       QStringLiteral("Fichiers PDF|*.pdf")))
        return;
    CheminAnnexe->setText(fichier);
    changement();
}

void TFicheModele::editerTexte(bool mentionLibre)
{
    if (!m_edition || !m_courant)
        return;
    // Bound to the edited copy's field, which changes only when the editor confirms.
    QString &texte = mentionLibre ? m_courant->Data.MentionLibre : m_courant->Data.CommentaireLibre;
    QString edite = texte;
    // The editor works on a copy, so cancelling leaves the template's text as it was.
    if (!EditerTexteRicheAvecVariables(edite, RecupererPoliceParDefaut(nullptr)))
        return;
    texte = edite;
    afficherTextes();
    // Called after the text is set, because lireControles leaves these two texts alone.
    changement();
}

// --- edit mode -----------------------------------------------------------------------

void TFicheModele::definirEdition(bool edition)
{
    m_edition = edition;
    // Enabling the tab pages rather than Pages keeps the tabs themselves clickable; eventFilter
    // handles clicks on them outside edit mode.
    for (int i = 0; i < Pages->count(); ++i)
        Pages->widget(i)->setEnabled(edition);
    // Hidden in edit mode; raise keeps it above the page widgets otherwise.
    Couverture->setVisible(!edition);
    Couverture->raise();
    BoutonModifier->setChecked(edition);
    BoutonEnregistrer->setVisible(edition);
    BoutonAnnulerEdition->setVisible(edition);
    // The list and the defaults are locked while editing, so the selection cannot change under
    // unsaved edits.
    for (QWidget *w : std::initializer_list<QWidget *>{Grille, BoutonNouveau, BoutonDupliquer, BoutonSupprimer, DefautDevis,
                                                       DefautFacture, DefautAutres})
        w->setEnabled(!edition);
    if (edition)
        activerZones();
}

// The button is checkable, so the click has already flipped it; each branch puts its checked state
// back in line with m_edition.
void TFicheModele::Modifier()
{
    if (!m_courant) {
        BoutonModifier->setChecked(false);
        return;
    }
    if (!m_edition) {
        definirEdition(true);
        return;
    }
    // Leaving edit mode can be refused (a failed save or "Annuler"); the button is then shown as
    // checked again.
    if (!quitterEdition())
        BoutonModifier->setChecked(true);
}

void TFicheModele::AnnulerEdition()
{
    if (m_edition)
        quitterEdition();
}

bool TFicheModele::quitterEdition()
{
    // Unchanged templates leave edit mode without a question.
    if (m_modifie) {
        switch (Question(QStringLiteral("Enregistrement des modifications"),
                         QStringLiteral("Le modèle a été modifié, voulez-vous sauvegarder les changements ?"), true, true)) {
        case mrOui:
            // Enregistrer leaves edit mode by itself when it succeeds.
            return Enregistrer();
        case mrNon:
            // "Non" drops the edits by reloading the listed template.
            restaurer();
            break;
        default:
            return false;
        }
    }
    definirEdition(false);
    return true;
}

void TFicheModele::restaurer()
{
    const int ligne = Selection();
    // The edited copy is replaced by a fresh clone of the listed template; with no selected row it
    // is kept as it is.
    if (ligne >= 0)
        m_courant = m_modeles[size_t(ligne)]->Clone();
    m_modifie = false;
    afficherModele();
    planifierApercu();
}

bool TFicheModele::Enregistrer()
{
    const int ligne = Selection();
    if (!m_courant || ligne < 0)
        return false;
    // Outside edit mode the copy already holds what changed, for example through the grid.
    if (m_edition)
        lireControles();
    // The save works on a clone, so a failed save leaves m_courant and the list as they were.
    auto copie = m_courant->Clone();
    if (!copie->Sauvegarder()) {
        MessageErreur(QStringLiteral("Le modèle n'a pas pu être enregistré (voir Debug.txt)."), QStringLiteral("Enregistrement"));
        return false;
    }
    // A template saved for the first time gets its id here, so later saves of the edited copy
    // update the same row.
    m_courant->Data.Id = copie->Data.Id;
    m_modeles[size_t(ligne)] = std::move(copie);
    m_modifie = false;
    ++m_chargement;
    // itemChanged fires here, but celluleChangee ignores it while m_chargement is raised.
    Grille->item(ligne, ColLibelle)->setText(m_courant->Data.Libelle);
    --m_chargement;
    remplirDefauts();
    definirEdition(false);
    return true;
}

void TFicheModele::reject()
{
    // Runs before m_modifie is read, so an edit still in progress is taken into account.
    TerminerSaisie();
    if (m_modifie) {
        switch (QuestionSaisieModifiee()) {
        case mrOui:
            // A failed save keeps the window open.
            if (!Enregistrer())
                return;
            break;
        case mrNon:
            break;
        default:
            return; // Annuler: the window stays open
        }
    }
    QDialog::reject();
}

bool TFicheModele::eventFilter(QObject *objet, QEvent *evenement)
{
    if (objet == Pages && evenement->type() == QEvent::Resize) {
        // The cover lies over the page area, below the tabs.
        const QRect zone = Pages->currentWidget() ? Pages->currentWidget()->geometry() : Pages->rect();
        Couverture->setGeometry(zone.isValid() ? zone : Pages->rect());
        Couverture->raise();
    }
    // Outside edit mode, a press on the tabs or on the cover only shows a hint; returning true
    // swallows it.
    if (!m_edition && evenement->type() == QEvent::MouseButtonPress) {
        if (objet == Pages->tabBar()) {
            MessageInformation(QStringLiteral("Modification"), QStringLiteral("Veuillez cliquer sur éditer pour modifier le modèle"));
            return true;
        }
        if (objet == Couverture) {
            MessageInformation(QStringLiteral("Modification"),
                               QStringLiteral("Veuillez cliquer sur <Modifier> pour editer le modèle sélectionné."));
            return true;
        }
    }
    return QDialog::eventFilter(objet, evenement);
}

// --- preview -------------------------------------------------------------------------

void TFicheModele::planifierApercu()
{
    // Without a renderer the timer is never started.
    if (ApercuDisponible())
        m_minuterieApercu->start();
}

void TFicheModele::construirePdf()
{
    if (!ApercuDisponible() || !m_courant || !m_document)
        return;
    // Prints the document with the edited copy, so the preview shows unsaved changes. The bytes
    // are kept in m_pdf.
    m_pdf = RenduApercu()(*m_document, *m_courant);
    // An empty result or a PDF the viewer refuses shows the notice instead of the last preview.
    if (m_pdf.isEmpty() || !Apercu->Charger(m_pdf)) {
        Apercu->Vider();
        ApercuIndisponible->setText(QStringLiteral("Le document n'a pas pu être mis en page avec ce modèle."));
        ZoneApercu->setCurrentWidget(ApercuIndisponible);
        return;
    }
    ZoneApercu->setCurrentWidget(Apercu);
}

void AfficherModeles(TFacture *document)
{
    // Without a database connection nothing opens.
    if (!DataMod().EstConnecte())
        return;
    TFicheModele fiche(QApplication::activeWindow());
    // A null document makes Afficher build a sample invoice for the preview.
    fiche.Afficher(document);
    fiche.exec();
}
