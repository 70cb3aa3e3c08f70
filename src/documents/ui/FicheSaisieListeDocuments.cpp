/*
 * The invoice and quote list screens. A shared base builds a toolbar, state and period filters,
 * and a sortable grid with search and export. It also registers one live instance per kind in a
 * two-slot table. Grid rows hold document objects. Most actions reread the chosen document (relire
 * also loads its lines and schedule), act on that copy, and then redraw its row from a fresh read,
 * or drop the row if the document no longer reads. Editing goes through OuvrirFacture with
 * previous and next callbacks that walk the grid in view order. The invoice and quote subclasses
 * add their own buttons and refresh rules, and call Initialiser last.
 */
#include "documents/ui/FicheSaisieListeDocuments.h"

#include "common/Messages.h"
#include "common/ui/BarreRecherche.h"
#include "common/ui/Grille.h"
#include "company/ui/FiltrePeriode.h"
#include "documents/EditeurDocuments.h"
#include "documents/ui/FichePeriodicite.h"
#include "documents/ui/FicheSaisieFacture.h"
#include "listio/ui/ExportTableau.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// One slot per kind, indexed by indexGenre. The constructor fills the slot. The destructor clears
// it only if it still points at that screen, so a newer screen of the same kind stays registered.
TFicheSaisieListeDocuments *listes[2] = {nullptr, nullptr};

// Any kind other than Factures maps to slot 1, the quote slot.
int indexGenre(GenreListeDocuments genre)
{
    return genre == GenreListeDocuments::Factures ? 0 : 1;
}

// With auto-default off, these buttons never become the default button of an enclosing dialog.
QPushButton *bouton(const QString &texte, const QString &nom, QWidget *parent)
{
    auto *b = new QPushButton(texte, parent);
    b->setObjectName(nom);
    b->setAutoDefault(false);
    return b;
}

} // namespace

// Null when no screen of that kind exists, or when the last one has been destroyed.
TFicheSaisieListeDocuments *TFicheSaisieListeDocuments::Liste(GenreListeDocuments genre)
{
    return listes[indexGenre(genre)];
}

TFicheSaisieListeDocuments::TFicheSaisieListeDocuments(GenreListeDocuments genre, QWidget *parent) : QWidget(parent), m_genre(genre)
{
    // Registers at once, replacing any earlier screen of the same kind.
    listes[indexGenre(genre)] = this;
    const bool factures = genre == GenreListeDocuments::Factures;
    auto *principal = new QVBoxLayout(this);
    m_barre = new QHBoxLayout;
    BtnNouveau = bouton(QStringLiteral("Nouveau"), QStringLiteral("BtnNouveau"), this);
    BtnDupliquer = bouton(QStringLiteral("Dupliquer"), QStringLiteral("BtnDupliquer"), this);
    BtnSupprimer = bouton(QStringLiteral("Supprimer"), QStringLiteral("BtnSupprimer"), this);
    BtnEditer = new QToolButton(this);
    BtnEditer->setObjectName(QStringLiteral("BtnEditer"));
    BtnEditer->setText(QStringLiteral("Editer"));
    // InstantPopup opens the menu as soon as the button is pressed; the button has no action of
    // its own.
    BtnEditer->setPopupMode(QToolButton::InstantPopup);
    auto *edition = new QMenu(BtnEditer);
    ActionPDF = edition->addAction(QStringLiteral("PDF"));
    ActionImprimer = edition->addAction(QStringLiteral("Imprimer"));
    ActionEnvoyer = edition->addAction(QStringLiteral("Envoyer"));
    BtnEditer->setMenu(edition);
    // The button's text is set later, by Initialiser or FiltreListeEtatFacture.
    BtnEtat = new QToolButton(this);
    BtnEtat->setObjectName(QStringLiteral("BtnEtat"));
    BtnEtat->setPopupMode(QToolButton::InstantPopup);
    MenuEtat = new QMenu(BtnEtat);
    for (int etat : ValeursFiltreEtat()) {
        // The invoice list's popup offers no "Annulées"; its "En cours" reads "Brouillon".
        if (factures && etat == 8)
            continue;
        const QString texte = factures && etat == 1 ? QStringLiteral("Brouillon") : LibelleFiltreEtat(genre, etat);
        // Each entry captures its own etat value, and choosing it records the filter and reloads
        // the list.
        MenuEtat->addAction(texte, this, [this, etat] { FiltreListeEtatFacture(etat); });
    }
    BtnEtat->setMenu(MenuEtat);
    FiltrePeriode = new TFiltrePeriode(this);
    m_barre->addWidget(BtnNouveau);
    m_barre->addWidget(BtnDupliquer);
    m_barre->addWidget(BtnSupprimer);
    m_barre->addWidget(BtnEditer);
    principal->addLayout(m_barre);

    // The filter row is kept in m_filtres so the invoice subclass can insert its type button after
    // the period filter and the state button.
    m_filtres = new QHBoxLayout;
    auto *filtres = m_filtres;
    filtres->addWidget(FiltrePeriode);
    filtres->addWidget(BtnEtat);
    Grille = new TGrille(ColonnesListeDocuments(genre), factures ? QStringLiteral("TableauFacture") : QStringLiteral("TableauDevis"), this);
    Grille->setObjectName(QStringLiteral("Grille"));
    Grille->vue().setColumnHidden(0, true);
    Grille->vue().setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Because sorting is on, view order can differ from model row order. This is why deplacer
    // walks the proxy's order rather than row numbers.
    Grille->vue().setSortingEnabled(true);
    Grille->vue().sortByColumn(ColFacDate, Qt::AscendingOrder);
    Recherche = new TBarreRecherche(*Grille, this);
    filtres->addStretch();
    filtres->addWidget(Recherche);
    principal->addLayout(filtres);
    principal->addWidget(Grille, 1);

    ActionExporter = new QAction(factures ? QStringLiteral("Exporter le tableau sous Excel") : QStringLiteral("Exporter le tableau sous excel"), this);
    TVueGrille &vue = Grille->vue();
    vue.setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu is built on each right click and destroyed after exec returns. addAction does not
    // give the menu ownership of the actions, so they outlive it.
    connect(&vue, &QWidget::customContextMenuRequested, this, [this, &vue](const QPoint &pos) {
        QMenu menu;
        menu.addAction(ActionExporter);
        menu.addAction(&Grille->actionReinitialiserLargeurs());
        menu.exec(vue.viewport()->mapToGlobal(pos));
    });
    connect(ActionExporter, &QAction::triggered, this, &TFicheSaisieListeDocuments::Exporter);
    // A period change keeps the state and type already in m_filtre, remembers the whole filter for
    // this kind and reloads the rows.
    connect(FiltrePeriode, &TFiltrePeriode::periodeChangee, this, [this] {
        m_filtre.debut = FiltrePeriode->Debut();
        m_filtre.fin = FiltrePeriode->Fin();
        MemoriserFiltre(m_genre, m_filtre);
        AfficherInfos();
    });
    // Activating a row opens it in the editor; the column argument is ignored.
    connect(Grille, &TGrille::ligneActivee, this, [this](int ligne, int) { Editer(ligne); });
    connect(Grille, &TGrille::ligneCouranteChangee, this, [this] { RafraichirBarre(); });
    connect(BtnNouveau, &QPushButton::clicked, this, &TFicheSaisieListeDocuments::Nouveau);
    connect(BtnDupliquer, &QPushButton::clicked, this, &TFicheSaisieListeDocuments::Dupliquer);
    connect(BtnSupprimer, &QPushButton::clicked, this, [this] { Supprimer(); });
    // The three Editer menu entries act on a fresh read of the current row. Each calls a rendering
    // hook only if that hook is set.
    connect(ActionPDF, &QAction::triggered, this, [this] {
        editer(0, [](TFacture &f) {
            if (RenduDocuments().voirPDF)
                RenduDocuments().voirPDF(f, 0);
        });
    });
    // Totals are recomputed before rendering, and the third argument is true only on the quote
    // list. Nothing prints if the PDF comes back empty.
    connect(ActionImprimer, &QAction::triggered, this, [this] {
        editer(0, [this](TFacture &f) {
            f.CalculerTotal(true);
            const QByteArray pdf = GenererRestitution(f, 0, m_genre == GenreListeDocuments::Devis, false);
            if (!pdf.isEmpty() && RenduDocuments().imprimer)
                RenduDocuments().imprimer(pdf);
        });
    });
    connect(ActionEnvoyer, &QAction::triggered, this, [this] {
        editer(0, [](TFacture &f) {
            f.CalculerTotal(true);
            if (RenduDocuments().envoyerParMail)
                RenduDocuments().envoyerParMail(f, 0);
        });
    });
}

TFicheSaisieListeDocuments::~TFicheSaisieListeDocuments()
{
    if (listes[indexGenre(m_genre)] == this)
        listes[indexGenre(m_genre)] = nullptr;
    // Cutting the grid's connections first stops signals it emits during child teardown from
    // reaching this screen while it is half destroyed.
    disconnect(Grille, nullptr, this, nullptr);
}

// The remembered period is restored and then read back from FiltrePeriode, so m_filtre holds the
// bounds as the widget accepted them. No rows are loaded here; AfficherInfos does that.
void TFicheSaisieListeDocuments::Initialiser()
{
    m_filtre = FiltreMemorise(m_genre);
    FiltrePeriode->Restaurer(m_filtre.debut, m_filtre.fin);
    m_filtre.debut = FiltrePeriode->Debut();
    m_filtre.fin = FiltrePeriode->Fin();
    BtnEtat->setText(LibelleFiltreEtat(m_genre, m_filtre.etat));
}

// With Rafraichir false, only the stored filter and the button text change, and the rows stay as
// they were.
void TFicheSaisieListeDocuments::FiltreListeEtatFacture(int etat, bool Rafraichir)
{
    m_filtre.etat = etat;
    BtnEtat->setText(LibelleFiltreEtat(m_genre, etat));
    MemoriserFiltre(m_genre, m_filtre);
    if (Rafraichir)
        AfficherInfos();
}

void TFicheSaisieListeDocuments::FiltreListeTypeFacture(int type, bool Rafraichir)
{
    m_filtre.type = type;
    MemoriserFiltre(m_genre, m_filtre);
    if (Rafraichir)
        AfficherInfos();
}

// Without a database connection the list is left untouched. Otherwise every row is made visible
// again before the model is refilled. The count that RemplirListeDocuments returns then feeds the
// tab title, and the totals, search bar and buttons follow the new content.
void TFicheSaisieListeDocuments::AfficherInfos()
{
    if (!DataMod().EstConnecte())
        return;
    const Occupation occupation;
    TModeleGrille &m = Grille->modele();
    m.afficherToutesLignes();
    m_nombre = RemplirListeDocuments(m, m_genre, m_filtre);
    AjouterTotaux(*Grille, ColonneClientListe(m_genre));
    majTitre();
    Recherche->Actualiser();
    RafraichirBarre();
}

void TFicheSaisieListeDocuments::majTitre()
{
    // Walks up the parents to the nearest QTabWidget only, and renames each of its tabs that
    // contains this screen.
    m_titre = TitreListeDocuments(m_genre, m_nombre);
    // The tab that holds this screen shows the count.
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        if (auto *onglets = qobject_cast<QTabWidget *>(w)) {
            for (int i = 0; i < onglets->count(); ++i)
                if (onglets->widget(i)->isAncestorOf(this))
                    onglets->setTabText(i, m_titre);
            break;
        }
    }
}

// When optAddRow is true, ARow becomes -1. Otherwise an ARow of -1 targets the last row: with 5
// rows it targets row 4. Deposits are read only on the invoice list, for the document's own id and
// also for REF_FactureOrigine when that is non-zero.
int TFicheSaisieListeDocuments::AfficherLigneFacture(std::unique_ptr<TFacture> facture, bool optAddRow, int ARow)
{
    TModeleGrille &m = Grille->modele();
    if (optAddRow)
        ARow = -1;
    else if (ARow == -1)
        ARow = m.nombreLignes() - 1;
    QList<qint64> porteurs{facture->Data.Id};
    if (facture->Data.REF_FactureOrigine != 0)
        porteurs << facture->Data.REF_FactureOrigine;
    const AcomptesListe acomptes =
        m_genre == GenreListeDocuments::Factures ? AcomptesListe::Lire(porteurs) : AcomptesListe();
    return AfficherLigneDocument(m, m_genre, std::move(facture), ARow, acomptes);
}

TFacture *TFicheSaisieListeDocuments::LigneFacture(int ARow) const
{
    return Grille->modele().objet<TFacture>(ARow);
}

int TFicheSaisieListeDocuments::FactureARow(qint64 idFacture) const
{
    return Grille->modele().chercherObjet<TFacture>([idFacture](const TFacture &f) { return f.Data.Id == idFacture; });
}

// The row is drawn from a fresh read of the id, not from the object passed in, and an id that no
// longer reads changes nothing. Only a newly added row raises the count and the title.
void TFicheSaisieListeDocuments::MAJFacture(const TFacture &facture, bool Selection)
{
    auto lu = RecupererFacture(facture.Data.Id);
    if (!lu)
        return;
    const int avant = FactureARow(facture.Data.Id);
    const int ligne = AfficherLigneFacture(std::move(lu), avant < 0, avant);
    if (avant < 0) {
        ++m_nombre;
        majTitre();
    }
    if (Selection)
        SelectionnerLigne(*Grille, ligne);
    RafraichirBarre();
}

// An unknown id changes nothing. After removal, the selection stays at the same index, clamped to
// the last row. For example, removing row 7 of 8 leaves 7 rows and selects row qMin(7, 6) = 6.
void TFicheSaisieListeDocuments::RetirerFacture(qint64 idFacture)
{
    const int ligne = FactureARow(idFacture);
    if (ligne < 0)
        return;
    Grille->modele().supprimerLignes(ligne);
    --m_nombre;
    majTitre();
    if (Grille->modele().nombreLignes() > 0)
        SelectionnerLigne(*Grille, qMin(ligne, Grille->modele().nombreLignes() - 1));
    RafraichirBarre();
}

int TFicheSaisieListeDocuments::ligneCourante() const
{
    return Grille->ligneCourante();
}

// Unlike RecupererFacture alone, this also loads the lines and the schedule. It returns null when
// the document no longer reads.
std::unique_ptr<TFacture> TFicheSaisieListeDocuments::relire(qint64 id)
{
    auto f = RecupererFacture(id);
    if (f) {
        f->RecupererLignesFacture();
        f->RecupererEcheances();
    }
    return f;
}

// True only when the installed editor is the window editor built in admin mode; any other editor
// gives false.
bool TFicheSaisieListeDocuments::modeAdmin()
{
    const auto *e = dynamic_cast<const EditeurDocumentsFenetres *>(&editeurDocuments());
    return e && e->ModeAdmin();
}

// Each selected row is reread. Rows with no object, or whose document no longer reads, are
// skipped, so the result can be shorter than the selection.
std::vector<std::unique_ptr<TFacture>> TFicheSaisieListeDocuments::documentsSelectionnes() const
{
    std::vector<std::unique_ptr<TFacture>> documents;
    for (int l : Grille->lignesSelectionnees())
        if (const TFacture *f = LigneFacture(l))
            if (auto lu = relire(f->Data.Id))
                documents.push_back(std::move(lu));
    return documents;
}

// Touches only rows already in the list: a successful read redraws the row, and a failed read
// removes it.
void TFicheSaisieListeDocuments::redessiner(const TFacture &facture)
{
    const int ligne = FactureARow(facture.Data.Id);
    if (ligne < 0)
        return;
    if (auto lu = RecupererFacture(facture.Data.Id))
        AfficherLigneFacture(std::move(lu), false, ligne);
    else
        RetirerFacture(facture.Data.Id);
}

// The first argument is ignored; the action always gets a fresh full read of the current row, or
// is not called at all.
void TFicheSaisieListeDocuments::editer(int, const std::function<void(TFacture &)> &action)
{
    const TFacture *f = LigneFacture(ligneCourante());
    if (!f)
        return;
    auto lu = relire(f->Data.Id);
    if (lu)
        action(*lu);
}

// The editor's previous and next buttons move through this list via the two callbacks. The row is
// redrawn only when OuvrirFacture returns true, but the buttons are refreshed in every case.
void TFicheSaisieListeDocuments::Editer(int ligne)
{
    const TFacture *f = LigneFacture(ligne);
    if (!f)
        return;
    auto lu = relire(f->Data.Id);
    if (!lu)
        return;
    if (OuvrirFacture(lu, false, modeAdmin(), [this](EditeurOuvert &e) { DeplacerListeHaut(e); },
                      [this](EditeurOuvert &e) { DeplacerListeBas(e); }))
        redessiner(*lu);
    RafraichirBarre();
}

void TFicheSaisieListeDocuments::DeplacerListeBas(EditeurOuvert &editeur)
{
    deplacer(editeur, 1);
}

void TFicheSaisieListeDocuments::DeplacerListeHaut(EditeurOuvert &editeur)
{
    deplacer(editeur, -1);
}

// Example: the view order is [4, 1, 3], the current row is 1 at position 1, and pas is +1, so the
// target is row 3. At either end of the list the call does nothing. With unsaved changes, Annuler
// or a failed save stops before the selection moves, while No discards the changes and moves on. A
// saved document redraws its row from a full clone of the editor's document, not from a database
// read.
void TFicheSaisieListeDocuments::deplacer(EditeurOuvert &editeur, int pas)
{
    // The rows as shown: the target is the neighbour in the view.
    const QList<int> ordre = Grille->proxy().lignesEnOrdre();
    const int courante = ligneCourante();
    const int position = static_cast<int>(ordre.indexOf(courante));
    if (position < 0 || position + pas < 0 || position + pas >= ordre.size())
        return;
    const int cible = ordre[position + pas];
    if (editeur.SaisieModifiee()) {
        const int r = Question(QStringLiteral("Enregistrement"), questionEnregistrement(editeur.Document()), true, true);
        if (r == mrAnnuler)
            return;
        if (r == mrOui) {
            if (!editeur.EnregistrerModification())
                return;
            // The whole document, its links and recurrence included, takes the row.
            AfficherLigneFacture(editeur.Document().Clone(true), false, courante);
        }
    }
    SelectionnerLigne(*Grille, cible);
    RafraichirBarre();
    const TFacture *f = LigneFacture(cible);
    if (!f)
        return;
    // The quote list also records the target's id in CFacture.
    if (auto *devis = dynamic_cast<TFicheSaisieListeDevis *>(this))
        devis->CFacture = f->Data.Id;
    // The editor switches only if the target reads; otherwise it keeps its document while the grid
    // selection has already moved.
    if (auto lu = relire(f->Data.Id))
        editeur.AfficherDocument(std::move(lu));
}

bool TFicheSaisieListeDocuments::Exporter()
{
    return ExporterTableau(Grille, TitreExportListe(m_genre));
}

// The factory gets a normal invoice type or the quote type depending on the list. A null result
// leaves the list unchanged.
void TFicheSaisieListeDocuments::Nouveau()
{
    auto f = NouvelleFacture(m_genre == GenreListeDocuments::Factures ? int(TypeFactureNormale) : int(TypeDevis));
    if (f)
        MAJFacture(*f, true);
}

// The copy is made from the full read of the current row, and the new document gets its own row,
// which is then selected.
void TFicheSaisieListeDocuments::Dupliquer()
{
    const TFacture *f = LigneFacture(ligneCourante());
    if (!f)
        return;
    auto lu = relire(f->Data.Id);
    if (!lu)
        return;
    if (auto copie = lu->Dupliquer())
        MAJFacture(*copie, true);
}

// --- invoices -----------------------------------------------------------------------------

TFicheSaisieListeFacture::TFicheSaisieListeFacture(QWidget *parent) : TFicheSaisieListeDocuments(GenreListeDocuments::Factures, parent)
{
    setObjectName(QStringLiteral("TFicheSaisieListeFacture"));
    // The invoice list replaces the base's single Nouveau action with a menu of three choices.
    MenuNouveau = new QMenu(this);
    ActionNouvelleFacture = MenuNouveau->addAction(QStringLiteral("Facture"), this, &TFicheSaisieListeDocuments::Nouveau);
    // Builds a credit note from a full read of the current row. RafraichirBarre shows this entry
    // only for normal and deposit invoices.
    ActionAvoir = MenuNouveau->addAction(QStringLiteral("Avoir sur la facture"), this, [this] {
        const TFacture *f = LigneFacture(ligneCourante());
        if (!f)
            return;
        if (auto lu = relire(f->Data.Id))
            if (auto avoir = lu->CreerFactureAvoir())
                MAJFacture(*avoir, true);
    });
    // The whole list reloads after the generation dialog closes.
    ActionRecurrence = MenuNouveau->addAction(QStringLiteral("Génération des factures récurrentes"), this, [this] {
        AfficherGenerationFacturesRecurrentes(this);
        AfficherInfos();
    });
    // Removes the base connection to Nouveau first; otherwise one click would both create an
    // invoice and open the menu.
    disconnect(BtnNouveau, &QPushButton::clicked, this, nullptr);
    connect(BtnNouveau, &QPushButton::clicked, this, [this] {
        // Refreshing before exec makes the credit-note entry's visibility and text match the
        // current row.
        RafraichirBarre();
        MenuNouveau->exec(BtnNouveau->mapToGlobal(QPoint(0, BtnNouveau->height())));
    });
    BtnValider = bouton(QStringLiteral("Valider"), QStringLiteral("BtnValider"), this);
    BtnDevalider = bouton(QStringLiteral("Dévalider"), QStringLiteral("BtnDevalider"), this);
    BtnRecurrence = bouton(QStringLiteral("Récurrence"), QStringLiteral("BtnRecurrence"), this);
    barre()->addWidget(BtnValider);
    barre()->addWidget(BtnDevalider);
    barre()->addWidget(BtnRecurrence);
    connect(BtnRecurrence, &QPushButton::clicked, ActionRecurrence, &QAction::trigger);
    barre()->addStretch();
    BtnType = new QToolButton(this);
    BtnType->setObjectName(QStringLiteral("BtnType"));
    BtnType->setPopupMode(QToolButton::InstantPopup);
    MenuType = new QMenu(BtnType);
    for (int type : ValeursFiltreType())
        MenuType->addAction(LibelleFiltreType(type), this, [this, type] {
            BtnType->setText(LibelleFiltreType(type));
            FiltreListeTypeFacture(type);
        });
    BtnType->setMenu(MenuType);
    // Index 2 places the type button right after the period filter and the state button, before
    // the stretch.
    filtres()->insertWidget(2, BtnType);
    connect(BtnValider, &QPushButton::clicked, this, &TFicheSaisieListeFacture::Valider);
    connect(BtnDevalider, &QPushButton::clicked, this, &TFicheSaisieListeFacture::Devalider);
    // Runs last, once the subclass buttons exist, because it sets texts on the shared buttons.
    Initialiser();
}

// Valider shows only for a draft, and Devalider shows otherwise, including when no row is current.
// With no row, Devalider is enabled only in admin mode. With a row, it is enabled when the row is
// not locked, or in admin mode.
void TFicheSaisieListeFacture::RafraichirBarre()
{
    const TFacture *f = LigneFacture(ligneCourante());
    const bool admin = modeAdmin();
    const bool brouillon = f && f->Data.Etat == EtatBrouillon;
    BtnValider->setVisible(brouillon);
    BtnDevalider->setVisible(!brouillon);
    BtnValider->setEnabled(f && !f->Data.VerrouCompta);
    BtnDevalider->setEnabled(f ? (!f->Data.VerrouCompta || admin) : admin);
    BtnType->setText(LibelleFiltreType(Filtre().type));
    const bool facture = f && f->Data.TypeFacture == TypeFactureNormale;
    const bool acompte = f && f->Data.TypeFacture == TypeFactureAcompte;
    ActionAvoir->setVisible(facture || acompte);
    ActionAvoir->setText(acompte ? QStringLiteral("Avoir sur la facture d'acompte") : QStringLiteral("Avoir sur la facture"));
}

// Any type other than a deposit or normal invoice gets the credit-note wording.
QString TFicheSaisieListeFacture::questionEnregistrement(const TFacture &f) const
{
    const QString debut = f.Data.TypeFacture == TypeFactureAcompte ? QStringLiteral("La facture d'acompte a été modifiée !")
                          : f.Data.TypeFacture == TypeFactureNormale ? QStringLiteral("La facture a été modifiée !")
                                                                     : QStringLiteral("L'avoir a été modifié !");
    return debut + QStringLiteral("\r\rVoulez-vous enregistrer les modifications ?");
}

// Beeps and stops on an empty selection. After one confirmation, each selected invoice is
// validated in turn and its row redrawn from a fresh read.
void TFicheSaisieListeFacture::Valider()
{
    auto documents = documentsSelectionnes();
    if (documents.empty()) {
        QApplication::beep();
        return;
    }
    const QString texte = documents.size() == 1
        ? QStringLiteral("Etes-vous sûr de vouloir valider la facture sélectionnée ?")
        : QStringLiteral("Etes-vous sûr de vouloir valider les %1 factures sélectionnées ?").arg(documents.size());
    if (Question(QStringLiteral("Validation"), texte) != mrOui)
        return;
    for (auto &f : documents) {
        f->Valider(true);
        redessiner(*f);
    }
    RafraichirBarre();
}

// Opens the current invoice through OuvrirFacture with true as the second argument, unlike Editer.
// The row is redrawn from a fresh read whatever the editor returns.
void TFicheSaisieListeFacture::Devalider()
{
    const TFacture *f = LigneFacture(ligneCourante());
    if (!f)
        return;
    auto lu = relire(f->Data.Id);
    if (!lu)
        return;
    const qint64 id = lu->Data.Id;
    OuvrirFacture(lu, true, modeAdmin(), [this](EditeurOuvert &e) { DeplacerListeHaut(e); },
                  [this](EditeurOuvert &e) { DeplacerListeBas(e); });
    if (auto relu = RecupererFacture(id))
        redessiner(*relu);
    RafraichirBarre();
}

// The row leaves only when the deletion reports success and the id no longer reads; otherwise it
// stays as it was.
void TFicheSaisieListeFacture::Supprimer()
{
    const TFacture *f = LigneFacture(ligneCourante());
    if (!f)
        return;
    auto lu = relire(f->Data.Id);
    if (!lu)
        return;
    const qint64 id = lu->Data.Id;
    if (lu->SupprimerDepuisListe(modeAdmin()) && !RecupererFacture(id))
        RetirerFacture(id);
    RafraichirBarre();
}

// --- quotes -------------------------------------------------------------------------------

TFicheSaisieListeDevis::TFicheSaisieListeDevis(QWidget *parent) : TFicheSaisieListeDocuments(GenreListeDocuments::Devis, parent)
{
    setObjectName(QStringLiteral("TFicheSaisieListeDevis"));
    BtnAccepte = bouton(QStringLiteral("Accepté"), QStringLiteral("BtnAccepte"), this);
    BtnFacturer = bouton(QStringLiteral("Facturer"), QStringLiteral("BtnFacturer"), this);
    BtnAnnuler = bouton(QStringLiteral("Annuler"), QStringLiteral("BtnAnnuler"), this);
    barre()->addWidget(BtnAccepte);
    barre()->addWidget(BtnFacturer);
    barre()->addWidget(BtnAnnuler);
    barre()->addStretch();
    connect(BtnAccepte, &QPushButton::clicked, this, &TFicheSaisieListeDevis::Accepter);
    connect(BtnFacturer, &QPushButton::clicked, this, &TFicheSaisieListeDevis::Facturer);
    connect(BtnAnnuler, &QPushButton::clicked, this, &TFicheSaisieListeDevis::Annuler);
    Initialiser();
}

// With no current row, Accepte and Facturer are disabled, but their visibility and the Annuler
// button's text keep their last state.
void TFicheSaisieListeDevis::RafraichirBarre()
{
    const TFacture *f = LigneFacture(ligneCourante());
    if (!f) {
        BtnAccepte->setEnabled(false);
        BtnFacturer->setEnabled(false);
        return;
    }
    const int etat = f->Data.Etat;
    BtnAccepte->setEnabled(true);
    BtnFacturer->setEnabled(true);
    BtnAccepte->setVisible(etat == EtatBrouillon);
    BtnFacturer->setVisible(etat == EtatValide || etat == EtatRegle);
    BtnAnnuler->setText(etat == EtatBrouillon ? QStringLiteral("Refuser") : etat == EtatAnnule ? QStringLiteral("Restaurer")
                                                                                                 : QStringLiteral("Annuler"));
}

QString TFicheSaisieListeDevis::questionEnregistrement(const TFacture &) const
{
    return QStringLiteral("Le devis en cours a été modifié !\r\n\r\nVoulez-vous enregistrer les modifications ?");
}

// All selected quotes go to SupprimerDevis together. Only those that no longer read are removed.
// derniere is taken before each removal, so the final selection lands near the last quote removed.
void TFicheSaisieListeDevis::Supprimer()
{
    auto documents = documentsSelectionnes();
    if (documents.empty()) {
        QApplication::beep();
        return;
    }
    std::vector<TFacture *> devis;
    for (auto &d : documents)
        devis.push_back(d.get());
    TFacture::SupprimerDevis(devis);
    // Only the quotes actually deleted leave the list.
    int derniere = -1;
    for (auto &d : documents) {
        if (RecupererFacture(d->Data.Id))
            continue;
        derniere = FactureARow(d->Data.Id);
        RetirerFacture(d->Data.Id);
    }
    if (derniere >= 0 && Grille->modele().nombreLignes() > 0)
        SelectionnerLigne(*Grille, qMin(derniere, Grille->modele().nombreLignes() - 1));
    RafraichirBarre();
}

// Only drafts in the selection are accepted; other states are skipped silently.
void TFicheSaisieListeDevis::Accepter()
{
    for (auto &d : documentsSelectionnes()) {
        if (d->Data.Etat != EtatBrouillon)
            continue;
        d->AccepterDevis();
        redessiner(*d);
    }
    RafraichirBarre();
}

// The new invoice goes to the installed editor's MAJFacture, which puts it in the invoice list
// rather than this one. The quote row is redrawn whether or not an invoice was made.
void TFicheSaisieListeDevis::Facturer()
{
    const TFacture *f = LigneFacture(ligneCourante());
    if (!f)
        return;
    auto lu = relire(f->Data.Id);
    if (!lu)
        return;
    if (auto facture = lu->FacturerDevis())
        editeurDocuments().MAJFacture(*facture, false);
    redessiner(*lu);
    RafraichirBarre();
}

// An empty selection does nothing, without the beep that Supprimer gives. All selected quotes go
// to AnnulerDevis at once, and then each row is redrawn from a fresh read.
void TFicheSaisieListeDevis::Annuler()
{
    auto documents = documentsSelectionnes();
    if (documents.empty())
        return;
    std::vector<TFacture *> devis;
    for (auto &d : documents)
        devis.push_back(d.get());
    TFacture::AnnulerDevis(devis);
    for (auto &d : documents)
        redessiner(*d);
    RafraichirBarre();
}
