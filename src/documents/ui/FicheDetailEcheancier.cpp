/*
 * Two modal windows edit a document's instalments in a grid: one for the planned schedule
 * (EcheancesInitiales) and one for the deposits (EcheancesAcomptes). Afficher fills one row per
 * instalment, and each row owns its own object. celluleModifiee writes cell edits back into that
 * object, and afficherLigne redraws the row from it. Stored instalments that are removed wait in
 * m_supprimees. The document changes only in Appliquer, which SaisirEcheancier and SaisirAcomptes
 * call after an accepted editable exec. The schedule window also tracks m_resteARepartir (net to
 * pay minus the rows' sum), and Valider refuses while it is not zero.
 */
#include "documents/ui/FicheDetailEcheancier.h"

#include "common/Dates.h"
#include "common/Journal.h"
#include "common/Messages.h"
#include "common/Nombres.h"
#include "common/ui/Grille.h"
#include "documents/Facture.h"
#include "payments/ui/GrilleEcheances.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>

namespace {

// Both windows ask this same question before removing a row.
const QString QuestionSuppression = QStringLiteral("Etes-vous sûr de vouloir supprimer la ligne sélectionnée ?");

// Callers treat a null result as a row with no instalment attached, and they skip it.
TEcheance *echeanceDe(const TGrille &grille, int ligne)
{
    return grille.modele().objet<TEcheance>(ligne);
}

// A new row's date: a month after the last row's, or the document's due date.
TDateTime dateNouvelleLigne(const TGrille &grille, const TFacture &facture)
{
    // Scanning up from the bottom skips rows that have no object. An empty grid falls back to the
    // document's default due date.
    const TModeleGrille &m = grille.modele();
    for (int l = m.nombreLignes() - 1; l >= 0; --l)
        if (const TEcheance *e = m.objet<TEcheance>(l))
            return AvancerMois(1, e->Data.DateEcheance);
    return facture.DateEcheanceParDefaut();
}

// One row per instalment, each holding a copy of it.
void remplir(TGrille &grille, const ArrayEcheance &echeances, const std::function<void(int)> &afficher)
{
    TModeleGrille &m = grille.modele();
    // The returned object is held until the function returns, so the clear and the whole refill
    // happen within it.
    auto miseAJour = m.miseAJour();
    // Clearing first means a second Afficher replaces the rows instead of appending to them.
    m.vider();
    for (const auto &e : echeances) {
        const int ligne = m.ajouterLigne();
        // The row owns its object, so the document's own list stays as it is until Appliquer.
        m.definirObjet(ligne, e->Clone());
        // The object is attached before the callback runs, because afficherLigne reads the values
        // back from the row.
        afficher(ligne);
    }
}

// A new row: an instalment of that kind linked to the document, for nothing yet, a month
// after the last row.
int ajouterEcheance(TGrille &grille, TFacture &facture, int type)
{
    auto e = std::make_unique<TEcheance>();
    // The fields set just after this call replace whatever the initialisation gave to the type,
    // the amount and the date.
    facture.InitialiserEcheance(*e, true);
    e->Data.TypeEcheance = type;
    e->Data.Montant = Currency();
    // The date is computed before the new row exists, so the scan finds the previous last row and
    // not this one.
    e->Data.DateEcheance = dateNouvelleLigne(grille, facture);
    const int ligne = grille.modele().ajouterLigne();
    // The model takes ownership of the instalment. The row index is returned so the caller can
    // draw it.
    grille.modele().definirObjet(ligne, std::move(e));
    return ligne;
}

} // namespace

// --- planned schedule -------------------------------------------------------------

TFicheDetailEcheancier::TFicheDetailEcheancier(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFicheDetailEcheancier"));
    setWindowTitle(QStringLiteral("Echéancier de départ"));
    // Afficher must run before the window is useful: until then m_facture is null, and
    // CalculerMontants and AjouterLigne return early.
    construire();
}

TFicheDetailEcheancier::~TFicheDetailEcheancier() = default;

void TFicheDetailEcheancier::construire()
{
    auto *principal = new QVBoxLayout(this);
    // These columns follow the Colonne order ColSel, ColDate, ColMontant. The amount column has no
    // total because the summary labels below show the sums.
    Grille = new TGrille({{QStringLiteral("Sel"), TypeColonne::Case, 40},
                          {QStringLiteral("Date"), TypeColonne::Date, 110, EditeurColonne::Date},
                          {QStringLiteral("Montant"), TypeColonne::Decimal, 120, EditeurColonne::Texte, TotalColonne::Aucun}},
                         QStringLiteral("TableauEcheancier"), this);
    Grille->setObjectName(QStringLiteral("Grille"));
    // Repartir reads the tick marks in this column through estCochee.
    Grille->vue().definirColonneCoche(ColSel);
    Grille->vue().setItemDelegateForColumn(ColDate, new DelegueDate(Grille));
    Grille->vue().setItemDelegateForColumn(ColMontant, new DelegueMontant(Grille));
    principal->addWidget(Grille, 1);

    auto *resume = new QGridLayout;
    LibelleNetAPayer = new QLabel(QStringLiteral("Net à payer"), this);
    LibelleMontantReparti = new QLabel(QStringLiteral("Montant réparti"), this);
    LibelleResteARepartir = new QLabel(QStringLiteral("Reste à répartir"), this);
    NetAPayer = MontantEcheances(QStringLiteral("NetAPayer"), this);
    MontantReparti = MontantEcheances(QStringLiteral("MontantReparti"), this);
    ResteARepartir = MontantEcheances(QStringLiteral("ResteARepartir"), this);
    resume->addWidget(LibelleNetAPayer, 0, 0);
    resume->addWidget(NetAPayer, 0, 1);
    resume->addWidget(LibelleMontantReparti, 1, 0);
    resume->addWidget(MontantReparti, 1, 1);
    resume->addWidget(LibelleResteARepartir, 2, 0);
    resume->addWidget(ResteARepartir, 2, 1);
    // Column 2 takes the spare width, which keeps the labels and amounts packed to the left.
    resume->setColumnStretch(2, 1);
    principal->addLayout(resume);

    auto *bas = new QHBoxLayout;
    BoutonAjouter = BoutonEcheances(QStringLiteral("Ajouter"), QStringLiteral("BoutonAjouter"), this);
    BoutonSupprimer = BoutonEcheances(QStringLiteral("Supprimer"), QStringLiteral("BoutonSupprimer"), this);
    BoutonRepartir = BoutonEcheances(QStringLiteral("Répartir"), QStringLiteral("BoutonRepartir"), this);
    BoutonValider = BoutonEcheances(QStringLiteral("Valider"), QStringLiteral("BoutonValider"), this);
    BoutonAnnuler = BoutonEcheances(QStringLiteral("Annuler"), QStringLiteral("BoutonAnnuler"), this);
    BoutonRepartir->setToolTip(QStringLiteral("Répartir sur les lignes sélectionnées"));
    // The editing buttons sit on the left and the confirm and cancel buttons on the right, split
    // by the stretch.
    for (QPushButton *b : {BoutonAjouter, BoutonSupprimer, BoutonRepartir})
        bas->addWidget(b);
    bas->addStretch();
    bas->addWidget(BoutonValider);
    bas->addWidget(BoutonAnnuler);
    principal->addLayout(bas);

    connect(BoutonAjouter, &QPushButton::clicked, this, &TFicheDetailEcheancier::AjouterLigne);
    connect(BoutonSupprimer, &QPushButton::clicked, this, &TFicheDetailEcheancier::SupprimerLigne);
    connect(BoutonRepartir, &QPushButton::clicked, this, &TFicheDetailEcheancier::Repartir);
    connect(BoutonValider, &QPushButton::clicked, this, &TFicheDetailEcheancier::Valider);
    // Cancel can reject directly, because nothing has touched the document yet.
    connect(BoutonAnnuler, &QPushButton::clicked, this, &QDialog::reject);
    // Every cell edit goes through celluleModifiee, which updates the row's instalment and the
    // totals.
    connect(&Grille->modele(), &TModeleGrille::celluleModifiee, this, &TFicheDetailEcheancier::celluleModifiee);
    resize(380, 360);
}

void TFicheDetailEcheancier::Afficher(TFacture &facture, bool editable)
{
    // Only a pointer is kept, so the document must outlive the window. SaisirEcheancier ensures
    // this with a window on the stack.
    m_facture = &facture;
    m_editable = editable;
    // Deletions left over from an earlier showing are dropped.
    m_supprimees.clear();
    // The totals are recomputed first so that Data.NetAPayer, which CalculerMontants reads, is
    // current.
    facture.CalculerTotal(false);
    remplir(*Grille, facture.EcheancesInitiales, [this](int ligne) { afficherLigne(ligne); });
    // The tick column exists only for Repartir, so it is hidden when the window is read-only.
    Grille->vue().setColumnHidden(ColSel, !editable);
    ActiverEditionGrille(*Grille, editable);
    // A read-only window hides every editing button and the whole summary, leaving only the grid
    // and the close button.
    for (QWidget *w : std::initializer_list<QWidget *>{BoutonAjouter, BoutonSupprimer, BoutonRepartir, BoutonValider, LibelleNetAPayer,
                                                       LibelleMontantReparti, LibelleResteARepartir, NetAPayer, MontantReparti,
                                                       ResteARepartir})
        w->setVisible(editable);
    BoutonAnnuler->setText(editable ? QStringLiteral("Annuler") : QStringLiteral("Fermer"));
    CalculerMontants();
}

void TFicheDetailEcheancier::afficherLigne(int ligne)
{
    const TEcheance *e = echeanceDe(*Grille, ligne);
    if (!e)
        return;
    TModeleGrille &m = Grille->modele();
    // Notifications stay suspended while this guard lives, so these writes do not re-enter
    // celluleModifiee, which itself calls this method.
    auto suspension = m.suspendreNotifications();
    // The date column holds a day count, not a date object.
    m.definirValeur(ligne, ColDate, e->Data.DateEcheance.days());
    m.definirValeur(ligne, ColMontant, QVariant::fromValue(e->Data.Montant));
    // A read-only row is marked not modifiable; in edit mode the role is left untouched.
    if (!m_editable)
        m.definirRole(ligne, -1, TModeleGrille::RoleModifiable, false);
}

void TFicheDetailEcheancier::celluleModifiee(int ligne, int colonne)
{
    TEcheance *e = echeanceDe(*Grille, ligne);
    if (!e)
        return;
    const TModeleGrille &m = Grille->modele();
    if (colonne == ColDate) {
        // An invalid date, such as a cleared cell, keeps the previous date. afficherLigne then
        // rewrites the cell, so the grid shows that date again.
        const QDate d = m.valeur(ligne, ColDate).toDate();
        if (d.isValid())
            e->Data.DateEcheance = TDateTime::fromDate(d);
        afficherLigne(ligne);
    } else if (colonne == ColMontant) {
        e->Data.Montant = m.montant(ligne, ColMontant);
        afficherLigne(ligne);
    }
    // The totals are recomputed after any column changes, including a tick in the selection
    // column.
    CalculerMontants();
}

int TFicheDetailEcheancier::NombreLignes() const
{
    return Grille->modele().nombreLignes();
}

TEcheance *TFicheDetailEcheancier::EcheanceLigne(int ligne) const
{
    return echeanceDe(*Grille, ligne);
}

void TFicheDetailEcheancier::CalculerMontants()
{
    // There is no net amount to compare against before Afficher.
    if (!m_facture)
        return;
    Currency reparti;
    // Every row counts, ticked or not. For example, with a net of 1000 and rows of 300 and 500,
    // the spread amount is 800 and the remainder is 200, shown in maroon. Spreading too much gives
    // a negative remainder, which is also shown in maroon.
    for (int l = 0; l < NombreLignes(); ++l)
        if (const TEcheance *e = EcheanceLigne(l))
            reparti += e->Data.Montant;
    const Currency net = m_facture->Data.NetAPayer;
    // Repartir and Valider read this field, and both call this method first so it is fresh.
    m_resteARepartir = net - reparti;
    NetAPayer->setText(MontantTexte(net));
    MontantReparti->setText(MontantTexte(reparti));
    ResteARepartir->setText(MontantTexte(m_resteARepartir));
    // Maroon while something remains to spread.
    ResteARepartir->setStyleSheet(m_resteARepartir.isZero() ? QString() : QStringLiteral("color: #800000;"));
}

void TFicheDetailEcheancier::AjouterLigne()
{
    if (!m_facture || !m_editable)
        return;
    // The new row has a zero amount, so the remainder does not change, but the labels are
    // refreshed anyway.
    afficherLigne(ajouterEcheance(*Grille, *m_facture, EcheanceInitiale));
    CalculerMontants();
}

void TFicheDetailEcheancier::SupprimerLigne()
{
    if (!m_editable)
        return;
    const int ligne = Grille->ligneCourante();
    // The first row is never removed, and at least one row always stays. A ligne of -1 (no current
    // row) also fails the first test. With two rows and row 1 current, the deletion goes ahead;
    // with one row, it is refused.
    if (ligne < 1 || NombreLignes() < 2 || !EcheanceLigne(ligne))
        return;
    if (Question(QStringLiteral("Suppression"), QuestionSuppression) != mrOui)
        return;
    // The instalment is fetched again after the modal question.
    const TEcheance &e = *EcheanceLigne(ligne);
    JournalErreur(QStringLiteral("ECHEANCE - DetailEcheancier.SupprimerLigne"), e.getDebugLog());
    // An Id of 0 means the instalment was never stored, so nothing needs deleting at save.
    if (e.Data.Id != 0)
        m_supprimees.push_back(e.Clone());
    Grille->modele().supprimerLignes(ligne);
    CalculerMontants();
}

void TFicheDetailEcheancier::Repartir()
{
    if (!m_editable)
        return;
    // Any open cell editor is committed first, so a value still being typed is counted.
    TerminerEditionGrille(*Grille);
    CalculerMontants();
    const TModeleGrille &m = Grille->modele();
    QList<int> lignes;
    Currency selection;
    // Collects the ticked rows that have an instalment, together with the sum of their current
    // amounts.
    for (int l = 0; l < NombreLignes(); ++l) {
        if (!m.estCochee(l, ColSel) || !EcheanceLigne(l))
            continue;
        lignes << l;
        selection += EcheanceLigne(l)->Data.Montant;
    }
    // The ticked rows share their own total plus the remainder, which brings the grand total to
    // the net amount. For example, with a net of 1000 and rows of 300 (unticked), 500 and 100
    // (ticked), the remainder is 100, so 700 is split into 2 parts. With no row ticked, the loop
    // below does nothing.
    const std::vector<Currency> parts = RepartirAuCentime(selection + m_resteARepartir, static_cast<int>(lignes.size()));
    for (qsizetype i = 0; i < lignes.size(); ++i) {
        // Parts are matched to the ticked rows by position.
        EcheanceLigne(lignes[i])->Data.Montant = parts[static_cast<size_t>(i)];
        afficherLigne(lignes[i]);
    }
    CalculerMontants();
}

void TFicheDetailEcheancier::Valider()
{
    TerminerEditionGrille(*Grille);
    CalculerMontants();
    // Any amount left to spread, positive or negative, keeps the window open.
    if (!m_resteARepartir.isZero()) {
        MessageAvertissement(QStringLiteral("Répartition"), QStringLiteral("Vous devez répartir la totalité du montant de la facture"));
        return;
    }
    // Accepting still leaves the document unchanged; the caller then runs Appliquer.
    accept();
}

void TFicheDetailEcheancier::Appliquer()
{
    if (!m_facture)
        return;
    TFacture &f = *m_facture;
    // Each removed stored instalment is matched by Id against the document's list and handed to
    // EcheanceASupprimer. When there is no match, nothing happens.
    for (const auto &s : m_supprimees)
        for (const auto &e : f.EcheancesInitiales)
            if (e->Data.Id == s->Data.Id) {
                f.EcheanceASupprimer(e.get());
                break;
            }
    // Clearing the list stops a second Appliquer from registering the same deletions again.
    m_supprimees.clear();
    // The document's list is rebuilt from copies of the rows, in row order.
    f.EcheancesInitiales.clear();
    for (int l = 0; l < NombreLignes(); ++l)
        if (const TEcheance *e = EcheanceLigne(l))
            f.AddEcheanceInitiale(e->Clone());
}

bool SaisirEcheancier(TFacture &facture, bool editable)
{
    TFicheDetailEcheancier fiche(QApplication::activeWindow());
    fiche.Afficher(facture, editable);
    // A read-only window always returns false, so its callers never treat it as a change.
    if (fiche.exec() != QDialog::Accepted || !editable)
        return false;
    fiche.Appliquer();
    return true;
}

// --- deposits ---------------------------------------------------------------------

TFicheDetailAcompte::TFicheDetailAcompte(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFicheDetailAcompte"));
    setWindowTitle(QStringLiteral("Détail des acomptes"));
    construire();
}

TFicheDetailAcompte::~TFicheDetailAcompte() = default;

void TFicheDetailAcompte::construire()
{
    auto *principal = new QVBoxLayout(this);
    // There is no tick column here; Réglé is a check column that only displays the state.
    Grille = new TGrille({{QStringLiteral("N°"), TypeColonne::Texte, 100},
                          {QStringLiteral("Date"), TypeColonne::Date, 100, EditeurColonne::Date},
                          {QStringLiteral("Montant"), TypeColonne::Decimal, 110, EditeurColonne::Texte, TotalColonne::Aucun},
                          {QStringLiteral("Réglé"), TypeColonne::Case, 50}},
                         QStringLiteral("TableauAcompte"), this);
    Grille->setObjectName(QStringLiteral("Grille"));
    Grille->vue().setItemDelegateForColumn(ColDate, new DelegueDate(Grille));
    Grille->vue().setItemDelegateForColumn(ColMontant, new DelegueMontant(Grille));
    principal->addWidget(Grille, 1);

    auto *bas = new QHBoxLayout;
    BoutonAjouter = BoutonEcheances(QStringLiteral("Ajouter"), QStringLiteral("BoutonAjouter"), this);
    BoutonSupprimer = BoutonEcheances(QStringLiteral("Supprimer"), QStringLiteral("BoutonSupprimer"), this);
    BoutonValider = BoutonEcheances(QStringLiteral("Valider"), QStringLiteral("BoutonValider"), this);
    BoutonAnnuler = BoutonEcheances(QStringLiteral("Annuler"), QStringLiteral("BoutonAnnuler"), this);
    bas->addWidget(BoutonAjouter);
    bas->addWidget(BoutonSupprimer);
    bas->addStretch();
    bas->addWidget(BoutonValider);
    bas->addWidget(BoutonAnnuler);
    principal->addLayout(bas);

    connect(BoutonAjouter, &QPushButton::clicked, this, &TFicheDetailAcompte::AjouterLigne);
    connect(BoutonSupprimer, &QPushButton::clicked, this, &TFicheDetailAcompte::SupprimerLigne);
    // Unlike the schedule, confirming has no total check. It commits the open editor, then
    // accepts.
    connect(BoutonValider, &QPushButton::clicked, this, [this] {
        TerminerEditionGrille(*Grille);
        accept();
    });
    connect(BoutonAnnuler, &QPushButton::clicked, this, &QDialog::reject);
    connect(&Grille->modele(), &TModeleGrille::celluleModifiee, this, &TFicheDetailAcompte::celluleModifiee);
    resize(420, 300);
}

void TFicheDetailAcompte::Afficher(TFacture &facture, bool editable)
{
    m_facture = &facture;
    m_editable = editable;
    m_supprimees.clear();
    // No totals are recomputed here, because this window has no summary.
    remplir(*Grille, facture.EcheancesAcomptes, [this](int ligne) { afficherLigne(ligne); });
    ActiverEditionGrille(*Grille, editable);
    // In read-only mode the buttons are hidden, but the grid stays visible with every row locked.
    for (QPushButton *b : {BoutonAjouter, BoutonSupprimer, BoutonValider})
        b->setVisible(editable);
    BoutonAnnuler->setText(editable ? QStringLiteral("Annuler") : QStringLiteral("Fermer"));
}

void TFicheDetailAcompte::afficherLigne(int ligne)
{
    const TEcheance *e = echeanceDe(*Grille, ligne);
    if (!e)
        return;
    TModeleGrille &m = Grille->modele();
    // Notifications are suspended so these writes do not re-enter celluleModifiee.
    auto suspension = m.suspendreNotifications();
    m.definirValeur(ligne, ColNumero, e->Data.NumeroFacture);
    m.definirValeur(ligne, ColDate, e->Data.DateEcheance.days());
    m.definirValeur(ligne, ColMontant, QVariant::fromValue(e->Data.Montant));
    m.definirValeur(ligne, ColRegle, e->Data.EcheanceReglee);
    // The settled mark is shown, never ticked here; a settled deposit stays as it is.
    m.definirRole(ligne, ColRegle, TModeleGrille::RoleModifiable, false);
    // A row is locked when it is settled or the window is read-only. Otherwise the role is cleared
    // with an empty QVariant, so a row drawn again after a change does not keep an earlier lock.
    const bool fige = e->Data.EcheanceReglee || !m_editable;
    m.definirRole(ligne, -1, TModeleGrille::RoleModifiable, fige ? QVariant(false) : QVariant());
    // Settled rows are shown in grey text; the colour is cleared for every other row.
    m.definirRole(ligne, -1, Qt::ForegroundRole, e->Data.EcheanceReglee ? QVariant(QColor(Qt::gray)) : QVariant());
}

void TFicheDetailAcompte::celluleModifiee(int ligne, int colonne)
{
    TEcheance *e = echeanceDe(*Grille, ligne);
    // Settled rows ignore edits, on top of the lock set by afficherLigne.
    if (!e || e->Data.EcheanceReglee)
        return;
    const TModeleGrille &m = Grille->modele();
    if (colonne == ColDate) {
        const QDate d = m.valeur(ligne, ColDate).toDate();
        // An invalid date keeps the previous one; the redraw below puts it back in the cell.
        if (d.isValid())
            e->Data.DateEcheance = TDateTime::fromDate(d);
    } else if (colonne == ColMontant) {
        e->Data.Montant = m.montant(ligne, ColMontant);
    }
    afficherLigne(ligne);
}

int TFicheDetailAcompte::NombreLignes() const
{
    return Grille->modele().nombreLignes();
}

TEcheance *TFicheDetailAcompte::EcheanceLigne(int ligne) const
{
    return echeanceDe(*Grille, ligne);
}

void TFicheDetailAcompte::AjouterLigne()
{
    if (!m_facture || !m_editable)
        return;
    // A draft quote gets deposits of the quote kind; every other document gets ordinary deposits.
    const bool devisEnCours = m_facture->Data.TypeFacture == TypeDevis && m_facture->Data.Etat == EtatBrouillon;
    afficherLigne(ajouterEcheance(*Grille, *m_facture, devisEnCours ? EcheanceAcompteDevis : EcheanceAcompte));
}

void TFicheDetailAcompte::SupprimerLigne()
{
    if (!m_editable)
        return;
    // Unlike the schedule, any row may be removed here, including the first and the last.
    const int ligne = Grille->ligneCourante();
    const TEcheance *e = EcheanceLigne(ligne);
    if (!e)
        return;
    // The refusal for a settled deposit comes before the question is asked.
    if (e->Data.EcheanceReglee) {
        MessageAvertissement(QStringLiteral("Erreur"), QStringLiteral("L'écheance sélectionnée a été réglée, elle ne peut pas être supprimée."));
        return;
    }
    if (Question(QStringLiteral("Suppression"), QuestionSuppression) != mrOui)
        return;
    JournalErreur(QStringLiteral("ECHEANCE - DetailAcompte.SupprimerLigne"), e->getDebugLog());
    // Only stored deposits (Id not 0) need deleting at the document's next save.
    if (e->Data.Id != 0)
        m_supprimees.push_back(e->Clone());
    Grille->modele().supprimerLignes(ligne);
}

void TFicheDetailAcompte::Appliquer()
{
    if (!m_facture)
        return;
    TFacture &f = *m_facture;
    // Each removed deposit found by Id is moved into the document's deletion list, then its
    // emptied slot is erased. Ids that are not found are skipped.
    for (const auto &s : m_supprimees) {
        auto &liste = f.EcheancesAcomptes;
        const auto it = std::find_if(liste.begin(), liste.end(), [&](const auto &e) { return e->Data.Id == s->Data.Id; });
        if (it == liste.end())
            continue;
        f.AddEcheanceASupprimer(std::move(*it));
        liste.erase(it);
    }
    m_supprimees.clear();
    // The remaining list is replaced by copies of the rows, in row order.
    f.EcheancesAcomptes.clear();
    for (int l = 0; l < NombreLignes(); ++l)
        if (const TEcheance *e = EcheanceLigne(l))
            f.AddEcheanceAcompte(e->Clone());
    // The deposit is recomputed only after the list is rebuilt, so it follows the rows.
    f.ReCalculerAcompte(true);
}

bool SaisirAcomptes(TFacture &facture, bool editable)
{
    // The window lives on the stack, parented to the active window, for the duration of the modal
    // exec.
    TFicheDetailAcompte fiche(QApplication::activeWindow());
    fiche.Afficher(facture, editable);
    if (fiche.exec() != QDialog::Accepted || !editable)
        return false;
    fiche.Appliquer();
    return true;
}
