/*
 * Edits the instalments of one invoice. The dialog owns the TFacture, and each grid row holds a
 * RefEcheance that points to a TEcheance owned by that invoice. Edits are written straight into
 * those instalments, AfficherEcheance redraws a row from its instalment, and CalculerMontants
 * recomputes the four totals from the rows. Closing the invoice by a payment gap or a dispute
 * turns input off through ActiverSaisie. Valider demands the whole net be distributed unless the
 * invoice is closed, and the grid is emptied before anything that may replace or drop instalments.
 */
#include "payments/ui/FicheDetailEcheance.h"

#include "common/Dates.h"
#include "common/Horloge.h"
#include "common/Journal.h"
#include "common/Messages.h"
#include "common/Nombres.h"
#include "common/ui/Grille.h"
#include "documents/EditeurDocuments.h"
#include "documents/Facture.h"
#include "documents/ui/FicheDetailEcheancier.h"
#include "payments/ui/GrilleEcheances.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A row shows an instalment of the document without owning it.
struct RefEcheance
{
    // Non-owning: the grid owns the RefEcheance, the invoice owns the instalment.
    TEcheance *echeance = nullptr;
};

// Text colour of rows whose instalment is locked by accounting.
const QColor GrisVerrou(0x6F, 0x6F, 0x6F);
const QString Titre = QStringLiteral("Détail des échéances");

// Journal text written before a settled state changes: id, slip reference, amount to two decimals
// and client name, e.g. "12 - 3 M:150.00 c:" followed by the name.
QString ligneDereglement(const TEcheance &e)
{
    return QString::number(e.Data.Id) + QStringLiteral(" - ") + QString::number(e.Data.REF_Bordereau) + QStringLiteral(" M:")
        + FormatMontant(QStringLiteral("0.00"), e.Data.Montant) + QStringLiteral(" c:") + e.Data.ClientNom;
}

} // namespace

// Widgets exist from construction; the invoice only arrives through Definir.
TFicheDetailEcheance::TFicheDetailEcheance(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFicheDetailEcheance"));
    setWindowTitle(Titre);
    construire();
}

TFicheDetailEcheance::~TFicheDetailEcheance()
{
    // The rows point into the document: they go first.
    if (TableauEcheanceReelle)
        TableauEcheanceReelle->modele().vider();
}

// Payment modes are loaded once into m_modes; the Type column offers their texts, and both
// AfficherEcheance and celluleModifiee map between a text and a mode id through that list.
void TFicheDetailEcheance::construire()
{
    auto *principal = new QVBoxLayout(this);
    auto *entete = new QGridLayout;
    NumeroFacture = new QLabel(this);
    NumeroFacture->setObjectName(QStringLiteral("NumeroFacture"));
    ClientNom = new QLabel(this);
    ClientNom->setObjectName(QStringLiteral("ClientNom"));
    entete->addWidget(new QLabel(QStringLiteral("N° Facture :"), this), 0, 0);
    entete->addWidget(NumeroFacture, 0, 1);
    entete->addWidget(new QLabel(QStringLiteral("Client :"), this), 1, 0);
    entete->addWidget(ClientNom, 1, 1);
    entete->setColumnStretch(1, 1);
    principal->addLayout(entete);

    RemplirListeModeReglement(m_modes);
    QStringList libelles;
    for (const auto &m : m_modes)
        libelles << m.texte;
    // ColSel, ColDate, ColType, ColMontant, ColRegle and ColDateReglement index these six columns,
    // so their order and this list go together.
    TableauEcheanceReelle = new TGrille({{QStringLiteral("Sel"), TypeColonne::Case, 40},
                                         {QStringLiteral("Date"), TypeColonne::Date, 95, EditeurColonne::Date},
                                         {QStringLiteral("Type"), TypeColonne::Texte, 160, EditeurColonne::Liste},
                                         {QStringLiteral("Montant"), TypeColonne::Decimal, 100, EditeurColonne::Texte, TotalColonne::Aucun},
                                         {QStringLiteral("Réglé"), TypeColonne::Case, 50},
                                         {QStringLiteral("Date Règl."), TypeColonne::Date, 95, EditeurColonne::Date}},
                                        QStringLiteral("TableauEcheanceReelle"), this);
    TableauEcheanceReelle->setObjectName(QStringLiteral("TableauEcheanceReelle"));
    TVueGrille &vue = TableauEcheanceReelle->vue();
    vue.definirColonneCoche(ColSel);
    vue.setItemDelegateForColumn(ColDate, new DelegueDate(TableauEcheanceReelle));
    vue.setItemDelegateForColumn(ColType, new DelegueListe(libelles, TableauEcheanceReelle));
    vue.setItemDelegateForColumn(ColMontant, new DelegueMontant(TableauEcheanceReelle));
    vue.setItemDelegateForColumn(ColDateReglement, new DelegueDate(TableauEcheanceReelle));
    // The filter on the view gives eventFilter the Insert and Delete keys.
    vue.installEventFilter(this);
    principal->addWidget(TableauEcheanceReelle, 1);

    auto *resume = new QGridLayout;
    NetAPayer = MontantEcheances(QStringLiteral("NetAPayer"), this);
    SommeReglee = MontantEcheances(QStringLiteral("SommeReglee"), this);
    ResteARegle = MontantEcheances(QStringLiteral("ResteARegle"), this);
    ResteARepartir = MontantEcheances(QStringLiteral("ResteARepartir"), this);
    const QList<QPair<QString, QLabel *>> montants{{QStringLiteral("Net à payer"), NetAPayer},
                                                   {QStringLiteral("Montant réglé"), SommeReglee},
                                                   {QStringLiteral("Reste à devoir"), ResteARegle},
                                                   {QStringLiteral("Reste à répartir"), ResteARepartir}};
    for (int i = 0; i < montants.size(); ++i) {
        resume->addWidget(new QLabel(montants[i].first, this), i, 0);
        resume->addWidget(montants[i].second, i, 1);
    }
    resume->setColumnStretch(2, 1);
    principal->addLayout(resume);

    auto *actions = new QHBoxLayout;
    BoutonAjouter = BoutonEcheances(QStringLiteral("Ajouter"), QStringLiteral("BoutonAjouter"), this,
                                    QStringLiteral("Insérer une nouvelle ligne"));
    BoutonSupprimer = BoutonEcheances(QStringLiteral("Supprimer"), QStringLiteral("BoutonSupprimer"), this,
                                      QStringLiteral("Supprimer la ligne sélectionnée"));
    BoutonRepartir = BoutonEcheances(QStringLiteral("Répartir"), QStringLiteral("BoutonRepartir"), this,
                                     QStringLiteral("Répartir sur les lignes sélectionnées"));
    BoutonEcartReglement = BoutonEcheances(QStringLiteral("Ecart de règlement"), QStringLiteral("BoutonEcartReglement"), this,
                                           QStringLiteral("Ajoute une échéance d'erreur et cloture la facture"));
    BoutonLitige = BoutonEcheances(QStringLiteral("Litige"), QStringLiteral("BoutonLitige"), this,
                                   QStringLiteral("Ajoute une échéance de litige et cloture la facture"));
    BoutonVoirEcheancier = BoutonEcheances(QStringLiteral("Voir l'échéancier de départ"), QStringLiteral("BoutonVoirEcheancier"), this);
    // These five are exactly the buttons ActiverSaisie switches on and off.
    for (QPushButton *b : {BoutonAjouter, BoutonSupprimer, BoutonRepartir, BoutonEcartReglement, BoutonLitige})
        actions->addWidget(b);
    actions->addStretch();
    actions->addWidget(BoutonVoirEcheancier);
    principal->addLayout(actions);

    auto *bas = new QHBoxLayout;
    BoutonValider = BoutonEcheances(QStringLiteral("Valider"), QStringLiteral("BoutonValider"), this);
    BoutonAnnuler = BoutonEcheances(QStringLiteral("Annuler"), QStringLiteral("BoutonAnnuler"), this);
    bas->addStretch();
    bas->addWidget(BoutonValider);
    bas->addWidget(BoutonAnnuler);
    principal->addLayout(bas);

    connect(BoutonAjouter, &QPushButton::clicked, this, &TFicheDetailEcheance::Ajouter);
    connect(BoutonSupprimer, &QPushButton::clicked, this, [this] { SupprimerLigne(*TableauEcheanceReelle); });
    connect(BoutonRepartir, &QPushButton::clicked, this, &TFicheDetailEcheance::Repartir);
    connect(BoutonEcartReglement, &QPushButton::clicked, this, &TFicheDetailEcheance::EcartReglement);
    connect(BoutonLitige, &QPushButton::clicked, this, &TFicheDetailEcheance::Litige);
    connect(BoutonVoirEcheancier, &QPushButton::clicked, this, &TFicheDetailEcheance::VoirEcheancier);
    connect(BoutonValider, &QPushButton::clicked, this, &TFicheDetailEcheance::Valider);
    connect(BoutonAnnuler, &QPushButton::clicked, this, &QDialog::reject);
    connect(&TableauEcheanceReelle->modele(), &TModeleGrille::celluleModifiee, this, &TFicheDetailEcheance::celluleModifiee);
    // Enter on a row settles it.
    connect(TableauEcheanceReelle, &TGrille::ligneActivee, this, [this](int ligne, int) {
        // Enter acts only with input on, on a row that has an instalment not yet settled, so it
        // never unsettles one.
        const TEcheance *e = EcheanceLigne(*TableauEcheanceReelle, ligne);
        if (m_saisieActive && e && !e->Data.EcheanceReglee)
            ReglerLigne(ligne, true);
    });
    resize(680, 420);
}

// Rows of a previous invoice are removed before it is replaced. With a nonzero id, Echeance
// becomes the normal instalment with that id and stays null if none matches; with 0, the !Echeance
// test holds only until the first instalment is taken.
void TFicheDetailEcheance::Definir(std::unique_ptr<TFacture> facture, qint64 idEcheance)
{
    TableauEcheanceReelle->modele().vider();
    Facture = std::move(facture);
    Echeance = nullptr;
    for (const auto &e : Facture->EcheancesNormales)
        if (idEcheance != 0 ? e->Data.Id == idEcheance : !Echeance)
            Echeance = e.get();
    AfficherInfos();
}

// The header shows the selected instalment's invoice number and client, or the invoice's own when
// none is selected. When an error instalment exists, input is turned off and only the matching
// button is turned back on so the closing can be cancelled. The rows are then rebuilt, and an
// invoice with no instalment shows a single blank row.
void TFicheDetailEcheance::AfficherInfos()
{
    if (!Facture)
        return;
    NumeroFacture->setText(Echeance ? Echeance->Data.NumeroFacture : Facture->Data.Numero);
    ClientNom->setText(Echeance ? Echeance->Data.ClientNom : Facture->Data.Nom);
    const TEcheance *erreur = Facture->EcheanceErreur.get();
    ActiverSaisie(!erreur);
    if (erreur)
        activerSeulement(erreur->Data.TypeEcheance == EcheanceLitige ? BoutonLitige : BoutonEcartReglement);

    TModeleGrille &m = TableauEcheanceReelle->modele();
    m.vider();
    // This blank row receives the first instalment (optAddRow false, row 0); each later one is
    // appended.
    m.ajouterLigne();
    bool premiere = true;
    for (const auto &e : Facture->EcheancesNormales) {
        AfficherEcheance(*TableauEcheanceReelle, e.get(), !premiere, 0, false);
        premiere = false;
    }
    CalculerMontants();
}

// Null for a row with no RefEcheance, such as the blank row.
TEcheance *TFicheDetailEcheance::EcheanceLigne(TGrille &tableau, int ligne) const
{
    const RefEcheance *r = tableau.modele().objet<RefEcheance>(ligne);
    return r ? r->echeance : nullptr;
}

// Draws into row ligne, or into a newly appended row when optAddRow holds, which replaces ligne.
// An invalid row or a null instalment draws nothing, though an appended row remains. The
// RefEcheance is replaced only when the row points elsewhere, and notifications stay suspended
// until the guard leaves scope, so celluleModifiee is not re-entered by these writes.
void TFicheDetailEcheance::AfficherEcheance(TGrille &tableau, TEcheance *echeance, bool optAddRow, int ligne, bool CocheSelection)
{
    TModeleGrille &m = tableau.modele();
    if (optAddRow)
        ligne = m.ajouterLigne();
    if (ligne < 0 || ligne >= m.nombreLignes() || !echeance)
        return;
    if (EcheanceLigne(tableau, ligne) != echeance)
        m.definirObjet(ligne, std::make_unique<RefEcheance>(RefEcheance{echeance}));
    const RDataEcheance &d = echeance->Data;
    auto suspension = m.suspendreNotifications();
    m.cocher(ligne, ColSel, CocheSelection);
    m.definirValeur(ligne, ColDate, d.DateEcheance.days());
    // Mode text looked up by id: an unknown id leaves Type blank.
    QString mode;
    for (const auto &e : m_modes)
        if (e.objet && e.objet->Data.Id == d.REF_ModeReglement)
            mode = e.texte;
    m.definirValeur(ligne, ColType, mode);
    m.definirValeur(ligne, ColMontant, QVariant::fromValue(d.Montant));
    m.cocher(ligne, ColRegle, d.EcheanceReglee);
    // A settlement date appears only for a settled instalment with a nonzero date; otherwise the
    // cell is cleared.
    m.definirValeur(ligne, ColDateReglement, d.EcheanceReglee && !d.DateReglement.isZero() ? QVariant(d.DateReglement.days()) : QVariant());
    // An empty QVariant puts the role back to the grid's default.
    m.definirRole(ligne, -1, Qt::ForegroundRole, d.VerrouCompta ? QVariant(GrisVerrou) : QVariant());
    // A locked instalment, or any row while the invoice is closed, cannot be edited.
    m.definirRole(ligne, -1, TModeleGrille::RoleModifiable, d.VerrouCompta || !m_saisieActive ? QVariant(false) : QVariant());
}

// Sums over the grid rows, not over the invoice's list. Example: net 300 with rows of 100 settled
// and 150 unsettled gives réglé 100, reste à devoir 200 and reste à répartir 50.
void TFicheDetailEcheance::CalculerMontants()
{
    if (!Facture)
        return;
    MontantNetAPayer = Facture->Data.NetAPayer;
    Currency somme;
    MontantRegle = Currency();
    for (int l = 0; l < TableauEcheanceReelle->modele().nombreLignes(); ++l) {
        const TEcheance *e = EcheanceLigne(*TableauEcheanceReelle, l);
        if (!e)
            continue;
        somme += e->Data.Montant;
        if (e->Data.EcheanceReglee)
            MontantRegle += e->Data.Montant;
    }
    MontantResteARepartir = MontantNetAPayer - somme;
    NetAPayer->setText(MontantTexte(MontantNetAPayer));
    SommeReglee->setText(MontantTexte(MontantRegle));
    ResteARegle->setText(MontantTexte(MontantNetAPayer - MontantRegle));
    ResteARepartir->setText(MontantTexte(MontantResteARepartir));
}

// Sets the flag read by AfficherEcheance, Ajouter, SupprimerLigne, Repartir and the Enter handler,
// then reapplies per-row editability so locked rows stay read-only even when input is on.
void TFicheDetailEcheance::ActiverSaisie(bool Active)
{
    m_saisieActive = Active;
    for (QPushButton *b : {BoutonSupprimer, BoutonRepartir, BoutonLitige, BoutonEcartReglement, BoutonAjouter})
        b->setEnabled(Active);
    ActiverEditionGrille(*TableauEcheanceReelle, Active);
    TModeleGrille &m = TableauEcheanceReelle->modele();
    for (int l = 0; l < m.nombreLignes(); ++l)
        if (const TEcheance *e = EcheanceLigne(*TableauEcheanceReelle, l))
            m.definirRole(l, -1, TModeleGrille::RoleModifiable, e->Data.VerrouCompta || !Active ? QVariant(false) : QVariant());
}

// Turns on just this button after ActiverSaisie(false); the others keep their state.
void TFicheDetailEcheance::activerSeulement(QPushButton *bouton)
{
    bouton->setEnabled(true);
}

// Dates the new instalment one month after the last instalment row, or one month after the issue
// date when there is none: rows due 15/01 and 15/02 give 15/03. The first blank row is noted; the
// instalment is initialised by the invoice and handed to it before it is shown.
void TFicheDetailEcheance::Ajouter()
{
    if (!Facture || !m_saisieActive)
        return;
    TModeleGrille &m = TableauEcheanceReelle->modele();
    TDateTime date = AvancerMois(1, Facture->Data.DateEmission);
    int vide = -1;
    for (int l = 0; l < m.nombreLignes(); ++l) {
        if (const TEcheance *e = EcheanceLigne(*TableauEcheanceReelle, l))
            date = AvancerMois(1, e->Data.DateEcheance);
        else if (vide < 0)
            vide = l;
    }
    auto e = std::make_unique<TEcheance>();
    Facture->InitialiserEcheance(*e, true);
    e->Data.TypeEcheance = EcheanceNormale;
    e->Data.DateEcheance = date;
    TEcheance *nouvelle = e.get();
    Facture->AddEcheanceNormale(std::move(e));
    // The blank row of an empty grid takes the first instalment.
    const bool remplirVide = vide >= 0 && m.nombreLignes() == 1;
    AfficherEcheance(*TableauEcheanceReelle, nouvelle, !remplirVide, remplirVide ? vide : 0, false);
    CalculerMontants();
}

// Requires input on, a current row with an unlocked instalment, and at least two rows, so the last
// row is never removed. After confirmation the row goes before the invoice drops the instalment,
// the journal line being written in between, and Echeance is cleared if it was the one removed.
void TFicheDetailEcheance::SupprimerLigne(TGrille &tableau)
{
    if (!m_saisieActive)
        return;
    const int ligne = tableau.ligneCourante();
    TEcheance *e = EcheanceLigne(tableau, ligne);
    if (ligne < 0 || tableau.modele().nombreLignes() < 2 || !e || e->Data.VerrouCompta)
        return;
    if (Question(QStringLiteral("Suppression"), QStringLiteral("Etes-vous sûr de vouloir supprimer la ligne sélectionnée ?")) != mrOui)
        return;
    tableau.modele().supprimerLignes(ligne);
    JournalErreur(QStringLiteral("ECHEANCE - DetailEcheance.SupprimerLigne"), e->getDebugLog());
    if (Echeance == e)
        Echeance = nullptr;
    Facture->RetirerEcheance(e);
    CalculerMontants();
}

// Pending cell edits are committed first so their values are counted. The total is what remains to
// distribute plus the amounts of ticked, unlocked rows, split to the cent over those rows.
// Example: 50 remaining with ticked rows of 100 and 150 gives 300 over two, 150 each, leaving 0;
// the rows are redrawn still ticked.
void TFicheDetailEcheance::Repartir()
{
    if (!m_saisieActive)
        return;
    TerminerEditionGrille(*TableauEcheanceReelle);
    CalculerMontants();
    const TModeleGrille &m = TableauEcheanceReelle->modele();
    QList<int> lignes;
    Currency total = MontantResteARepartir;
    for (int l = 0; l < m.nombreLignes(); ++l) {
        const TEcheance *e = EcheanceLigne(*TableauEcheanceReelle, l);
        if (!e || !m.estCochee(l, ColSel) || e->Data.VerrouCompta)
            continue;
        lignes << l;
        total += e->Data.Montant;
    }
    const std::vector<Currency> parts = RepartirAuCentime(total, static_cast<int>(lignes.size()));
    for (qsizetype i = 0; i < lignes.size(); ++i) {
        TEcheance *e = EcheanceLigne(*TableauEcheanceReelle, lignes[i]);
        e->Data.Montant = parts[static_cast<size_t>(i)];
        AfficherEcheance(*TableauEcheanceReelle, e, false, lignes[i], true);
    }
    CalculerMontants();
}

// The zero check comes first, so with nothing left to distribute neither closing nor cancelling
// happens. With an error instalment present this cancels the closing and turns input back on;
// otherwise, on confirmation and success, input goes off, leaving only this button.
void TFicheDetailEcheance::EcartReglement()
{
    if (!Facture)
        return;
    CalculerMontants();
    if (MontantResteARepartir.isZero()) {
        MessageAvertissement(QStringLiteral("Montant nul"), QStringLiteral("Aucun montant à répartir"));
        return;
    }
    if (Facture->EcheanceErreur) {
        if (Question(QStringLiteral("Annulation de l'écart de règlement"), QStringLiteral("Etes-vous sûr d'annuler l'écart de règlement ?"))
            != mrOui)
            return;
        Facture->RouvrirCloture();
        ActiverSaisie(true);
        return;
    }
    if (Question(QStringLiteral("Ecart de règlement"),
                 QStringLiteral("Etes-vous sûr de finaliser le devis/facture par un écart de règlement ?"))
        != mrOui)
        return;
    if (!Facture->CloturerParEcart())
        return;
    ActiverSaisie(false);
    activerSeulement(BoutonEcartReglement);
}

// Same toggle as EcartReglement for a dispute, with no zero check.
void TFicheDetailEcheance::Litige()
{
    if (!Facture)
        return;
    if (Facture->EcheanceErreur) {
        if (Question(QStringLiteral("Annulation du litige"), QStringLiteral("Etes-vous sûr d'annuler le litige ?")) != mrOui)
            return;
        Facture->RouvrirCloture();
        ActiverSaisie(true);
        return;
    }
    if (Question(QStringLiteral("Litige"), QStringLiteral("Etes-vous sûr de finaliser le devis/facture par un litige ?")) != mrOui)
        return;
    TModeleGrille &m = TableauEcheanceReelle->modele();
    // Each instalment passed to the callback loses its grid row and, if selected, the Echeance
    // pointer.
    Facture->CloturerParLitige([this, &m](TEcheance *e) {
        for (int l = 0; l < m.nombreLignes(); ++l)
            if (EcheanceLigne(*TableauEcheanceReelle, l) == e) {
                m.supprimerLignes(l);
                break;
            }
        if (Echeance == e)
            Echeance = nullptr;
    });
    // With an error instalment present the display is rebuilt, which turns input off and leaves
    // only the dispute button; otherwise only the totals change.
    if (Facture->EcheanceErreur)
        AfficherInfos();
    else
        CalculerMontants();
}

void TFicheDetailEcheance::VoirEcheancier()
{
    if (Facture)
        SaisirEcheancier(*Facture, false);
}

// Journals the instalment before Regler changes it, passes an empty TDateTime as the date, and
// redraws keeping the row's tick.
void TFicheDetailEcheance::ReglerLigne(int ligne, bool regler)
{
    TEcheance *e = EcheanceLigne(*TableauEcheanceReelle, ligne);
    if (!e)
        return;
    JournalErreur(QStringLiteral("Dereglement : Detail échéance"), ligneDereglement(*e));
    e->Regler(regler, false, true, TDateTime());
    AfficherEcheance(*TableauEcheanceReelle, e, false, ligne, TableauEcheanceReelle->modele().estCochee(ligne, ColSel));
    CalculerMontants();
}

// Writes an edited cell back into its instalment. A tick in ColSel changes nothing, and ColRegle
// settles or unsettles through ReglerLigne. The other columns fall through to a redraw, which also
// restores a cell whose input was rejected.
void TFicheDetailEcheance::celluleModifiee(int ligne, int colonne)
{
    TEcheance *e = EcheanceLigne(*TableauEcheanceReelle, ligne);
    if (!e)
        return;
    const TModeleGrille &m = TableauEcheanceReelle->modele();
    const bool coche = m.estCochee(ligne, ColSel);
    switch (colonne) {
    case ColSel:
        return;
    case ColRegle:
        ReglerLigne(ligne, m.estCochee(ligne, ColRegle));
        return;
    case ColDate: {
        const QDate d = m.valeur(ligne, ColDate).toDate();
        // An invalid date leaves the due date as it was; the redraw then shows it again.
        if (d.isValid())
            e->Data.DateEcheance = TDateTime::fromDate(d);
        break;
    }
    case ColType: {
        const QString texte = m.valeur(ligne, ColType).toString();
        // The typed text is matched against the mode texts; no match keeps the old mode.
        for (const auto &mode : m_modes)
            if (mode.texte == texte && mode.objet)
                e->Data.REF_ModeReglement = mode.objet->Data.Id;
        break;
    }
    case ColMontant:
        e->Data.Montant = m.montant(ligne, ColMontant);
        break;
    case ColDateReglement: {
        const QDate d = m.valeur(ligne, ColDateReglement).toDate();
        // A cleared or invalid date changes nothing, and the redraw puts the previous value back.
        if (!d.isValid())
            break;
        const TDateTime date = TDateTime::fromDate(d);
        // A date given to an unsettled instalment settles it, on that date.
        if (!e->Data.EcheanceReglee) {
            JournalErreur(QStringLiteral("Dereglement : Detail échéance"), ligneDereglement(*e));
            e->Regler(true, false, true, date);
        } else if (e->Data.DateReglement != date) {
            e->Data.DateReglement = date;
        }
        break;
    }
    default:
        break;
    }
    AfficherEcheance(*TableauEcheanceReelle, e, false, ligne, coche);
    CalculerMontants();
}

// Commits pending edits and stops unless nothing remains to distribute or the invoice is closed.
// On a failed save AfficherInfos rebuilds the rows from the invoice and the dialog stays open; on
// success the document editor is updated and the dialog accepted.
void TFicheDetailEcheance::Valider()
{
    if (!Facture)
        return;
    TerminerEditionGrille(*TableauEcheanceReelle);
    CalculerMontants();
    if (!MontantResteARepartir.isZero() && !Facture->EcheanceErreur) {
        MessageAvertissement(QStringLiteral("Répartition"), QStringLiteral("Vous devez répartir la totalité du montant de la facture."));
        return;
    }
    // The rows point into the document, whose save may replace instalments.
    TableauEcheanceReelle->modele().vider();
    const bool enregistre = Facture->Sauvegarder();
    if (!enregistre) {
        AfficherInfos();
        return;
    }
    editeurDocuments().MAJFacture(*Facture, false);
    accept();
}

bool TFicheDetailEcheance::eventFilter(QObject *objet, QEvent *evenement)
{
    // Keys reach the table itself only when no cell is being edited.
    if (objet == &TableauEcheanceReelle->vue() && evenement->type() == QEvent::KeyPress) {
        const auto *touche = static_cast<QKeyEvent *>(evenement);
        // Insert and Delete act only while their buttons are enabled, which is only while input is
        // on; every other key goes on to QDialog.
        if (touche->key() == Qt::Key_Insert && BoutonAjouter->isEnabled()) {
            Ajouter();
            return true;
        }
        if (touche->key() == Qt::Key_Delete && BoutonSupprimer->isEnabled()) {
            SupprimerLigne(*TableauEcheanceReelle);
            return true;
        }
    }
    return QDialog::eventFilter(objet, evenement);
}

// Refuses an instalment with no invoice reference or an unknown invoice, and, with a warning, a
// quote or a draft invoice. The fully loaded invoice passes to the dialog, which opens on that
// instalment; true when validated.
bool AfficherDetailEcheance(const TEcheance &echeance)
{
    if (echeance.Data.REF_Facture == 0)
        return false;
    auto facture = RecupererFacture(echeance.Data.REF_Facture);
    if (!facture)
        return false;
    facture->ChargerComplet();
    if (facture->Data.TypeFacture == TypeDevis) {
        MessageAvertissement(QStringLiteral("Aucun détail"), QStringLiteral("Aucun détail d'échéance disponible pour un devis !"));
        return false;
    }
    if (facture->Data.Etat == EtatBrouillon) {
        MessageAvertissement(QStringLiteral("Aucun détail"),
                             QStringLiteral("Aucun détail d'échéance disponible pour une facture brouillon !\r\rVeuillez valider la facture."));
        return false;
    }
    TFicheDetailEcheance fiche(QApplication::activeWindow());
    fiche.setWindowTitle(QStringLiteral("Détail des échéances de la facture ") + echeance.Data.NumeroFacture);
    fiche.Definir(std::move(facture), echeance.Data.Id);
    return fiche.exec() == QDialog::Accepted;
}

// Refuses silently. The dialog works on a fresh copy from storage, leaving the caller's object
// untouched until validation; afterwards the invoice is read again and its data and instalments go
// into the caller's object, and true is returned even when that read fails.
bool AfficherDetailEcheanceFacture(TFacture &facture)
{
    if (facture.Data.Id <= 0 || facture.Data.TypeFacture == TypeDevis || facture.Data.Etat == EtatBrouillon)
        return false;
    auto copie = RecupererFacture(facture.Data.Id);
    if (!copie)
        return false;
    copie->ChargerComplet();
    TFicheDetailEcheance fiche(QApplication::activeWindow());
    fiche.setWindowTitle(QStringLiteral("Détail des échéances de la facture ") + facture.Data.Numero);
    fiche.Definir(std::move(copie), 0);
    if (fiche.exec() != QDialog::Accepted)
        return false;
    if (auto relue = RecupererFacture(facture.Data.Id)) {
        facture.Data = relue->Data;
        facture.RecupererEcheances();
    }
    return true;
}
