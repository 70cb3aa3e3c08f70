/*
 * Lets the user set up recurring documents in two windows. TFicheDetailPeriodicite edits one
 * document's recurrence: the next date, a mode from 0 to 5, and an end that is none, a count or a
 * date. ValiderPeriodicite then applies the settings, or TerminerSerie ends the series.
 * TFicheListePeriodicite lists the pending occurrences up to a horizon date, each row owning its
 * occurrence, and can delete one, end a series or create the ticked ones.
 * ChoisirSuppressionRecurrence asks which deletion to make. m_chargement blocks the
 * end-date-to-count sync whenever the code sets the end date itself.
 */
#include "documents/ui/FichePeriodicite.h"

#include "common/Messages.h"
#include "common/ui/Grille.h"
#include "documents/EditeurDocuments.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Buttons are not auto-default, so Enter in a field does not press one.
QPushButton *bouton(const QString &texte, const QString &nom, QWidget *parent)
{
    auto *b = new QPushButton(texte, parent);
    b->setObjectName(nom);
    b->setAutoDefault(false);
    return b;
}

QDateEdit *champDate(QWidget *parent)
{
    auto *d = new QDateEdit(parent);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    return d;
}

} // namespace

// --- recurrence window ------------------------------------------------------------------

TFicheDetailPeriodicite::TFicheDetailPeriodicite(TFacture &f, bool editable, QWidget *parent) : QDialog(parent), m_facture(f)
{
    setObjectName(QStringLiteral("TFicheDetailPeriodicite"));
    setWindowTitle(QStringLiteral("Périodicité / Récurrence"));
    m_chargement = true;
    // An unset period (0 days or fewer) takes the issue date. This writes into the document
    // itself, before any confirmation.
    if (f.Data.DebutPeriode.days() <= 0)
        f.Data.DebutPeriode = f.Data.DateEmission;
    if (f.Data.FinPeriode.days() <= 0)
        f.Data.FinPeriode = f.Data.DateEmission;
    auto *principal = new QVBoxLayout(this);
    Libelle = new QLabel(this);
    // An occurrence has both an occurrence number and an origin. Its origin is loaded to show that
    // number, and whether it loads also decides if "Terminer la série" is shown.
    const bool occurrence = f.Data.NumeroOccurrence != 0 && f.Data.REF_FactureOrigine != 0;
    std::unique_ptr<TFacture> modele = occurrence ? RecupererFacture(f.Data.REF_FactureOrigine) : nullptr;
    // There are three cases: an occurrence with its origin loaded, the origin itself (it points to
    // its own Id and has a positive mode), or a new series.
    if (modele)
        Libelle->setText(QStringLiteral("Facture initiale : ") + modele->Data.Numero);
    else if (f.Data.REF_FactureOrigine != 0 && f.Data.REF_FactureOrigine == f.Data.Id && f.Data.ModePeriode > 0)
        Libelle->setText(QStringLiteral("Facture initiale"));
    else
        Libelle->setText(QStringLiteral("Création d'une série"));
    principal->addWidget(Libelle);
    auto *formulaire = new QFormLayout;
    ProchaineFacture = champDate(this);
    ProchaineFacture->setDate(f.Data.DebutPeriode.toDate());
    Periodicite = new QComboBox(this);
    for (int m = 0; m <= 5; ++m)
        Periodicite->addItem(LibellePeriodicite(m));
    // An out-of-range stored mode is clamped: 7 shows as 5, and -1 shows as 0.
    Periodicite->setCurrentIndex(qBound(0, f.Data.ModePeriode, 5));
    formulaire->addRow(QStringLiteral("Prochaine facture le"), ProchaineFacture);
    formulaire->addRow(QStringLiteral("Périodicité"), Periodicite);
    principal->addLayout(formulaire);
    principal->addWidget(new QLabel(QStringLiteral("Fin de la série"), this));
    PasDeFin = new QRadioButton(QStringLiteral("Pas de fin"), this);
    NbreOccurrences = new QRadioButton(QStringLiteral("Nbre occurences"), this);
    DateFin = new QRadioButton(QStringLiteral("Date"), this);
    Nombre = new QSpinBox(this);
    Nombre->setRange(0, 9999);
    // A stored end of -2 or less is a negated count, so -4 shows 4. Any other end shows 2.
    Nombre->setValue(f.Data.FinPeriodicite <= -2 ? -f.Data.FinPeriodicite : 2);
    FinPeriode = champDate(this);
    FinPeriode->setDate(f.Data.FinPeriode.toDate());
    auto *fins = new QFormLayout;
    fins->addRow(PasDeFin);
    fins->addRow(NbreOccurrences, Nombre);
    fins->addRow(DateFin, FinPeriode);
    // The next line picks the end choice: 2 means a date, below 1 means a count (so 0 and -1 also
    // mean a count), and anything else means no end.
    principal->addLayout(fins);
    (f.Data.FinPeriodicite == 2 ? DateFin : f.Data.FinPeriodicite < 1 ? NbreOccurrences : PasDeFin)->setChecked(true);
    principal->addWidget(new QLabel(QStringLiteral("Attention ! La facture initiale compte comme une occurence."), this));

    auto *bas = new QHBoxLayout;
    BtnTerminer = bouton(QStringLiteral("Terminer la série"), QStringLiteral("BtnTerminer"), this);
    BtnTerminer->setToolTip(QStringLiteral("Terminer la série en cours et en commencer une nouvelle avec celle-ci"));
    // Ending a series is offered only for an occurrence whose origin was loaded.
    BtnTerminer->setVisible(modele != nullptr);
    BtnValider = bouton(QStringLiteral("Valider"), QStringLiteral("BtnValider"), this);
    BtnAnnuler = bouton(QStringLiteral("Annuler"), QStringLiteral("BtnAnnuler"), this);
    bas->addWidget(BtnTerminer);
    bas->addStretch();
    bas->addWidget(BtnValider);
    bas->addWidget(BtnAnnuler);
    principal->addLayout(bas);

    // activated fires only on a user choice. Choosing a mode then replaces the next date with
    // PasPeriode from the issue date, overriding any date typed in.
    connect(Periodicite, &QComboBox::activated, this, [this](int mode) {
        ProchaineFacture->setDate(PasPeriode(mode, m_facture.Data.DateEmission).toDate());
    });
    for (QRadioButton *r : {PasDeFin, NbreOccurrences, DateFin})
        connect(r, &QRadioButton::toggled, this, &TFicheDetailPeriodicite::activerFin);
    // A count below 2 is raised to 2. The end date is then derived from the count, with
    // m_chargement set so that FinPeriode's handler does not count back.
    connect(Nombre, &QSpinBox::editingFinished, this, [this] {
        if (Nombre->value() < 2)
            Nombre->setValue(2);
        m_chargement = true;
        FinPeriode->setDate(DateOccurrence(Periodicite->currentIndex(), Nombre->value(), TDateTime::fromDate(ProchaineFacture->date())).toDate());
        m_chargement = false;
    });
    // A date typed by the user becomes a count through CompterOccurrences, starting from the next
    // document's date.
    connect(FinPeriode, &QDateEdit::dateChanged, this, [this] {
        if (m_chargement)
            return;
        Nombre->setValue(CompterOccurrences(Periodicite->currentIndex(), 2, {}, TDateTime::fromDate(FinPeriode->date()),
                                            TDateTime::fromDate(ProchaineFacture->date())));
    });
    connect(BtnValider, &QPushButton::clicked, this, &TFicheDetailPeriodicite::Valider);
    connect(BtnAnnuler, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnTerminer, &QPushButton::clicked, this, &TFicheDetailPeriodicite::Terminer);
    activerFin();
    // In read-only mode BtnValider is disabled, and activerFin treats that as the read-only sign.
    if (!editable)
        for (QWidget *w : {static_cast<QWidget *>(ProchaineFacture), static_cast<QWidget *>(Periodicite), static_cast<QWidget *>(PasDeFin),
                           static_cast<QWidget *>(NbreOccurrences), static_cast<QWidget *>(DateFin), static_cast<QWidget *>(Nombre),
                           static_cast<QWidget *>(FinPeriode), static_cast<QWidget *>(BtnValider), static_cast<QWidget *>(BtnTerminer)})
            w->setEnabled(false);
    m_chargement = false;
}

void TFicheDetailPeriodicite::activerFin()
{
    // Each end field is enabled only while its choice is ticked and the window is editable.
    Nombre->setEnabled(NbreOccurrences->isChecked() && BtnValider->isEnabled());
    FinPeriode->setEnabled(DateFin->isChecked() && BtnValider->isEnabled());
}

void TFicheDetailPeriodicite::Valider()
{
    TerminerSaisie();
    ReglagePeriodicite r;
    r.modePeriode = Periodicite->currentIndex();
    r.debutPeriode = TDateTime::fromDate(ProchaineFacture->date());
    r.finPeriode = TDateTime::fromDate(FinPeriode->date());
    r.nombre = Nombre->value();
    // Encoding: 1 means no end, 2 means an end date, and a negative value is a count.
    r.finPeriodicite = PasDeFin->isChecked() ? 1 : DateFin->isChecked() ? 2 : -r.nombre;
    // A count end is stored as at least -1: a count of 0 becomes -1, and 5 becomes -5.
    if (NbreOccurrences->isChecked())
        r.finPeriodicite = -qMax(r.nombre, 1);
    // The window stays open when ValiderPeriodicite refuses.
    if (ValiderPeriodicite(m_facture, r))
        accept();
}

void TFicheDetailPeriodicite::Terminer()
{
    // The window closes only if TerminerSerie succeeds.
    if (TerminerSerie(m_facture))
        accept();
}

bool SaisirPeriodicite(TFacture &facture, bool editable)
{
    TFicheDetailPeriodicite fiche(facture, editable, QApplication::activeWindow());
    // True after either Valider or Terminer was accepted.
    return fiche.exec() == QDialog::Accepted;
}

// --- generation window --------------------------------------------------------------------

TFicheListePeriodicite::TFicheListePeriodicite(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFicheListePeriodicite"));
    setWindowTitle(QStringLiteral("Génération des factures récurrentes"));
    auto *principal = new QVBoxLayout(this);
    auto *haut = new QHBoxLayout;
    Horizon = champDate(this);
    Horizon->setDate(HorizonParDefaut().toDate());
    haut->addWidget(new QLabel(QStringLiteral("factures jusqu'au"), this));
    haut->addWidget(Horizon);
    haut->addStretch();
    principal->addLayout(haut);
    Grille = new TGrille({{QStringLiteral("Sel."), TypeColonne::Case, 40},
                          {QStringLiteral("Client"), TypeColonne::Texte, 200},
                          {QStringLiteral("Facture initiale"), TypeColonne::Texte, 110},
                          {QStringLiteral("Date fact"), TypeColonne::Date, 85},
                          {QStringLiteral("Périodicité"), TypeColonne::Texte, 100},
                          {QStringLiteral("N°"), TypeColonne::Entier, 40, EditeurColonne::Aucun, TotalColonne::Aucun},
                          {QStringLiteral("HT"), TypeColonne::Decimal, 90},
                          {QStringLiteral("TTC"), TypeColonne::Decimal, 90}},
                         QStringLiteral("TableauPeriodicite"), this);
    Grille->setObjectName(QStringLiteral("Grille"));
    principal->addWidget(Grille, 1);
    auto *bas = new QHBoxLayout;
    BtnCocher = bouton(QStringLiteral("Tout cocher/décocher"), QStringLiteral("BtnCocher"), this);
    BtnSupprimer = bouton(QStringLiteral("Supprimer"), QStringLiteral("BtnSupprimer"), this);
    BtnSupprimer->setToolTip(QStringLiteral("Supprimer l'occurence selectionnée"));
    EtatFacturation = new QComboBox(this);
    // Index 1, "Validée", is passed to CreerOccurrences as true.
    EtatFacturation->addItems({QStringLiteral("Brouillon"), QStringLiteral("Validée")});
    BtnCreer = bouton(QStringLiteral("Créer les factures"), QStringLiteral("BtnCreer"), this);
    BtnFermer = bouton(QStringLiteral("Fermer"), QStringLiteral("BtnFermer"), this);
    bas->addWidget(BtnCocher);
    bas->addWidget(BtnSupprimer);
    bas->addStretch();
    bas->addWidget(new QLabel(QStringLiteral("Etat de facturation"), this));
    bas->addWidget(EtatFacturation);
    bas->addWidget(BtnCreer);
    bas->addWidget(BtnFermer);
    principal->addLayout(bas);
    connect(Horizon, &QDateEdit::dateChanged, this, &TFicheListePeriodicite::AfficherInfos);
    connect(BtnCocher, &QPushButton::clicked, this, &TFicheListePeriodicite::ToutCocher);
    connect(BtnSupprimer, &QPushButton::clicked, this, &TFicheListePeriodicite::Supprimer);
    connect(BtnCreer, &QPushButton::clicked, this, &TFicheListePeriodicite::Creer);
    connect(BtnFermer, &QPushButton::clicked, this, &QDialog::accept);
    // Activating a cell in the initial-document column opens the series' origin. When
    // OuvrirFacture reports true, the list is read again.
    connect(Grille, &TGrille::ligneActivee, this, [this](int ligne, int colonne) {
        const TFacture *o = factureLigne(ligne);
        if (!o || colonne != ColInitiale)
            return;
        auto modele = RecupererFacture(o->Data.REF_FactureOrigine);
        if (modele && OuvrirFacture(modele, false))
            AfficherInfos();
    });
    resize(900, 500);
    AfficherInfos();
}

TFicheListePeriodicite::~TFicheListePeriodicite()
{
    // The grid's signals are cut first, so none reaches this window while it is being destroyed.
    disconnect(Grille, nullptr, this, nullptr);
}

TFacture *TFicheListePeriodicite::factureLigne(int ligne) const
{
    return Grille->modele().objet<TFacture>(ligne);
}

void TFicheListePeriodicite::AfficherInfos()
{
    const Occupation occupation;
    TModeleGrille &m = Grille->modele();
    auto miseAJour = m.miseAJour();
    // The grid is rebuilt from scratch, and every pending occurrence starts ticked.
    m.vider();
    for (auto &a : OccurrencesEnAttente(TDateTime::fromDate(Horizon->date()))) {
        const RDataFacture &d = a.occurrence->Data;
        const int l = m.ajouterLigne();
        m.cocher(l, ColSel, true);
        m.definirValeur(l, ColClient, d.Nom);
        m.definirValeur(l, ColInitiale, a.numeroModele);
        m.definirValeur(l, ColDate, d.DateEmission.days());
        m.definirValeur(l, ColPeriodicite, LibellePeriodicite(d.ModePeriode));
        // Shows the stored number plus one; for example, a stored 2 shows as 3.
        m.definirValeur(l, ColNumero, qlonglong(d.NumeroOccurrence + 1));
        m.definirValeur(l, ColHT, QVariant::fromValue(d.TotalHT));
        m.definirValeur(l, ColTTC, QVariant::fromValue(d.TotalTTC));
        // The occurrence is moved into the row last, because d refers to it.
        m.definirObjet(l, std::move(a.occurrence));
    }
}

void TFicheListePeriodicite::ToutCocher()
{
    // The flag flips on each click, whatever the current ticks are.
    m_coche = !m_coche;
    Grille->modele().cocherTout(ColSel, m_coche);
}

void TFicheListePeriodicite::Supprimer()
{
    const TFacture *o = factureLigne(Grille->ligneCourante());
    if (!o)
        return;
    // A choice of 0 removes this occurrence and 1 ends its series. -1 (cancelled) returns without
    // reloading.
    const int choix = ChoisirSuppressionRecurrence(this);
    if (choix == 0)
        SupprimerOccurrence(o->Data.REF_FactureOrigine, o->Data.NumeroOccurrence);
    else if (choix == 1)
        FinDeSerie(o->Data.REF_FactureOrigine);
    else
        return;
    AfficherInfos();
}

void TFicheListePeriodicite::Creer()
{
    std::vector<TFacture *> occurrences;
    for (int l : Grille->proxy().lignesCochees(ColSel))
        if (TFacture *o = factureLigne(l))
            occurrences.push_back(o);
    // With nothing ticked, nothing is created.
    if (occurrences.empty())
        return;
    // A negative result leaves the list as it is.
    if (CreerOccurrences(occurrences, EtatFacturation->currentIndex() == 1) < 0)
        return;
    // Each occurrence that now has a positive Id is passed to the document editor's MAJFacture.
    for (TFacture *o : occurrences)
        if (o->Data.Id > 0)
            editeurDocuments().MAJFacture(*o, false);
    AfficherInfos();
}

// Returns 0 for this occurrence, 1 for the end of the series, or -1 when cancelled. The dialog is
// on the stack and owns its widgets.
int ChoisirSuppressionRecurrence(QWidget *parent)
{
    QDialog fiche(parent);
    fiche.setObjectName(QStringLiteral("TFicheDetailPeriodiciteSuppression"));
    fiche.setWindowTitle(QStringLiteral("Suppression réccurrence"));
    auto *principal = new QVBoxLayout(&fiche);
    auto *cette = new QRadioButton(QStringLiteral("Suppression de cette occurence"), &fiche);
    auto *fin = new QRadioButton(QStringLiteral("Fin de la série"), &fiche);
    cette->setChecked(true);
    principal->addWidget(cette);
    principal->addWidget(fin);
    auto *bas = new QHBoxLayout;
    auto *valider = bouton(QStringLiteral("Valider"), QStringLiteral("BtnValider"), &fiche);
    auto *annuler = bouton(QStringLiteral("Annuler"), QStringLiteral("BtnAnnuler"), &fiche);
    bas->addStretch();
    bas->addWidget(valider);
    bas->addWidget(annuler);
    principal->addLayout(bas);
    QObject::connect(valider, &QPushButton::clicked, &fiche, &QDialog::accept);
    QObject::connect(annuler, &QPushButton::clicked, &fiche, &QDialog::reject);
    if (fiche.exec() != QDialog::Accepted)
        return -1;
    return cette->isChecked() ? 0 : 1;
}

void AfficherGenerationFacturesRecurrentes(QWidget *parent)
{
    TFicheListePeriodicite fiche(parent);
    fiche.exec();
}
