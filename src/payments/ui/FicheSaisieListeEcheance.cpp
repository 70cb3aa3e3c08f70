/*
 * A page listing payment instalments (TEcheance) in a grid, filtered by type, by a period and by a
 * search text. The filter values live in Filtre_TypeEcheance, Filtre_DateDebut and Filtre_DateFin,
 * and every change to them is saved through MemoriserFiltresEcheance. AfficherInfos reloads the
 * rows and afficherLigne writes one row's cells, colours and editability from its instalment. User
 * edits in the grid arrive in celluleModifiee, which applies them and redraws the row from the
 * data. The m_remplissage flag marks filling done by code, so the grid and date-edit signals it
 * causes are ignored. The constructor loads no data: Initialiser restores the filters, and
 * AfficherInfos fills the grid.
 */
#include "payments/ui/FicheSaisieListeEcheance.h"

#include "common/Horloge.h"
#include "common/Journal.h"
#include "common/Messages.h"
#include "common/Nombres.h"
#include "common/ui/Grille.h"
#include "company/Entreprise.h"
#include "company/Exercices.h"
#include "company/FiltrePeriode.h"
#include "company/ListesReference.h"
#include "documents/EditeurDocuments.h"
#include "documents/Facture.h"
#include "payments/ListeEcheances.h"
#include "payments/ui/FicheDetailEcheance.h"
#include "payments/ui/FicheListeBordereau.h"
#include "payments/ui/FicheReglementMultiple.h"
#include "payments/ui/GrilleEcheances.h"
#include "printing/ui/FicheRelances.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Each entry's position is its column index in the grid, which the Col constants used below
// address. "Sel" has width 0 and is hidden by the constructor.
QList<ColonneGrille> colonnes()
{
    return {
        {QStringLiteral("Sel"), TypeColonne::Case, 0},
        {QStringLiteral("Type"), TypeColonne::Texte, 110},
        {QStringLiteral("Pièce"), TypeColonne::Texte, 80},
        {QStringLiteral("Date"), TypeColonne::Date, 80},
        {QStringLiteral("Client"), TypeColonne::Texte, 180},
        {QStringLiteral("Téléphone"), TypeColonne::Texte, 100},
        {QStringLiteral("E-mail"), TypeColonne::Texte, 150},
        {QStringLiteral("Echéance"), TypeColonne::Date, 85, EditeurColonne::Date},
        {QStringLiteral("Mode Règl."), TypeColonne::Texte, 120, EditeurColonne::Liste},
        {QStringLiteral("Montant"), TypeColonne::Decimal, 90},
        {QStringLiteral("Réglé"), TypeColonne::Case, 50, EditeurColonne::Aucun, TotalColonne::Aucun},
        {QStringLiteral("Date Règl."), TypeColonne::Date, 85, EditeurColonne::Date},
    };
}

// The mode labels in ListeModeReglement order. They serve as the dropdown choices, and
// celluleModifiee maps a chosen label back to its mode by comparing it with these same labels.
QStringList libellesModes()
{
    QStringList t;
    for (const auto &m : ListeModeReglement())
        t << m->recupererLibelleAff();
    return t;
}

} // namespace

TFicheSaisieListeEcheance::TFicheSaisieListeEcheance(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FicheSaisieListeEcheance"));
    auto *principal = new QVBoxLayout(this);
    auto *haut = new QHBoxLayout;
    BtnFiltre_TypeEcheance = new QToolButton(this);
    BtnFiltre_TypeEcheance->setObjectName(QStringLiteral("BtnFiltre_TypeEcheance"));
    BtnFiltre_TypeEcheance->setPopupMode(QToolButton::InstantPopup);
    auto *menuType = new QMenu(BtnFiltre_TypeEcheance);
    // Each action captures its own filter code by value. Choosing it applies the filter, saves it
    // and reloads.
    for (const FiltreTypeEcheance &f : FiltresTypeEcheance()) {
        QAction *a = menuType->addAction(QString::fromUtf8(f.libelle));
        a->setToolTip(QString::fromUtf8(f.aide));
        const int code = f.code;
        connect(a, &QAction::triggered, this, [this, code] { FiltreType(code, true); });
    }
    BtnFiltre_TypeEcheance->setMenu(menuType);
    haut->addWidget(BtnFiltre_TypeEcheance);
    BtnFiltre_Date = new QComboBox(this);
    BtnFiltre_Date->setObjectName(QStringLiteral("BtnFiltre_Date"));
    // The item order gives the modes 0 to 3 that FiltreDate expects.
    BtnFiltre_Date->addItems({QStringLiteral("+/- 6 mois"), QStringLiteral("Exercice"), QStringLiteral("Mois"), QStringLiteral("Période      du")});
    haut->addWidget(BtnFiltre_Date);
    DateDu = new QDateEdit(this);
    DateAu = new QDateEdit(this);
    // Both dates use the same popup and format as DelegueDate, so they match the date cells.
    for (QDateEdit *d : {DateDu, DateAu}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    haut->addWidget(DateDu);
    haut->addWidget(new QLabel(QStringLiteral("au"), this));
    haut->addWidget(DateAu);
    haut->addSpacing(12);
    Recherche = new QLineEdit(this);
    Recherche->setObjectName(QStringLiteral("Recherche"));
    Recherche->setPlaceholderText(QStringLiteral("Recherche"));
    haut->addWidget(Recherche, 1);
    principal->addLayout(haut);

    TableauEcheance = new TGrille(colonnes(), QStringLiteral("TableauEcheance"), this);
    TableauEcheance->setObjectName(QStringLiteral("TableauEcheance"));
    TableauEcheance->vue().setItemDelegateForColumn(ColEcheance, new DelegueDate(TableauEcheance));
    TableauEcheance->vue().setItemDelegateForColumn(ColDateReglement, new DelegueDate(TableauEcheance));
    TableauEcheance->modele().activerTotaux(ColClient);
    // The "Sel" column exists in the model but is never shown.
    TableauEcheance->vue().setColumnHidden(ColSel, true);
    principal->addWidget(TableauEcheance, 1);

    auto *bas = new QHBoxLayout;
    const auto bouton = [&](const QString &texte, const char *nom, const QString &aide) {
        auto *b = new QPushButton(texte, this);
        b->setObjectName(QString::fromLatin1(nom));
        b->setToolTip(aide);
        bas->addWidget(b);
        return b;
    };
    BtnReglementMultiple = bouton(QStringLiteral("Règlement multiple"), "BtnReglementMultiple",
                                  QStringLiteral("Regroupe plusieurs échéances d'un même client en un règlement unique"));
    BtnDetails = bouton(QStringLiteral("Détails"), "BtnDetails", QStringLiteral("Détail du réglement"));
    BtnRelances = bouton(QStringLiteral("Relances"), "BtnRelances", QStringLiteral("Liste des relances"));
    BtnRemises = bouton(QStringLiteral("Remise de chèques"), "BtnRemises", QStringLiteral("Liste des bordereaux de remise de chèques"));
    bas->addStretch();
    principal->addLayout(bas);

    connect(&TableauEcheance->modele(), &TModeleGrille::celluleModifiee, this, &TFicheSaisieListeEcheance::celluleModifiee);
    connect(TableauEcheance, &TGrille::ligneActivee, this, &TFicheSaisieListeEcheance::activer);
    // The row is taken as the current one. For a row with no instalment, reglementMultiple does
    // nothing.
    connect(BtnReglementMultiple, &QPushButton::clicked, this, [this] { reglementMultiple(TableauEcheance->ligneCourante()); });
    // The click is handled like an activation on the due-date column, so it takes the detail path
    // and never the one that opens the invoice.
    connect(BtnDetails, &QPushButton::clicked, this, [this] {
        if (TableauEcheance->ligneCourante() >= 0)
            activer(TableauEcheance->ligneCourante(), ColEcheance);
    });
    connect(BtnRelances, &QPushButton::clicked, this, [this] {
        AfficherRelances();
        AfficherInfos();
    });
    connect(BtnRemises, &QPushButton::clicked, this, [this] {
        AfficherListeRemises();
        AfficherInfos();
    });
    connect(Recherche, &QLineEdit::textChanged, this, [this](const QString &t) { TableauEcheance->modele().rechercher(t); });
    // Qt emits activated only for a user choice, so setCurrentIndex in FiltreDate does not loop
    // back here. The current dates are passed so that "Période" keeps them.
    connect(BtnFiltre_Date, &QComboBox::activated, this,
            [this](int mode) { FiltreDate(mode, TDateTime::fromDate(DateDu->date()), TDateTime::fromDate(DateAu->date()), true); });
    for (QDateEdit *d : {DateDu, DateAu})
        connect(d, &QDateEdit::editingFinished, this, [this] {
            if (!m_remplissage)
                FiltreDate(3, TDateTime::fromDate(DateDu->date()), TDateTime::fromDate(DateAu->date()), true);
        });
}

TFicheSaisieListeEcheance::~TFicheSaisieListeEcheance() = default;

// Neither call reloads (Rafraichir is false), so the caller must call AfficherInfos afterwards.
// FiltreType saves the filters with the old dates, and FiltreDate then saves them again with the
// restored ones.
void TFicheSaisieListeEcheance::Initialiser()
{
    const auto &e = Entreprise().Data;
    FiltreType(e.FiltreEcheance_TypeEcheance, false);
    const ChoixPeriode c = RestaurerPeriode(e.FiltreEcheance_DateDebut, e.FiltreEcheance_DateFin, Exercices::DeLEntreprise(),
                                            Aujourdhui(), false);
    const int mode = int(c.mode);
    const Periode p = CalculerPeriode(c, Exercices::DeLEntreprise(), Aujourdhui());
    FiltreDate(mode, TDateTime::fromDate(p.du), TDateTime::fromDate(p.au), false);
}

void TFicheSaisieListeEcheance::FiltreType(int code, bool Rafraichir)
{
    // An unknown code leaves the button text unchanged, but it is still stored and saved as the
    // filter.
    const int i = IndexFiltreTypeEcheance(code);
    if (i >= 0)
        BtnFiltre_TypeEcheance->setText(QString::fromUtf8(FiltresTypeEcheance()[size_t(i)].libelle));
    Filtre_TypeEcheance = code;
    MemoriserFiltresEcheance(Filtre_TypeEcheance, Filtre_DateDebut, Filtre_DateFin);
    if (Rafraichir)
        AfficherInfos();
}

// The mode is clamped to 0..3, so 7 becomes 3. Month and year come from du, or from today when du
// is zero, and the financial year is always 1. The stored filter dates are the ones
// CalculerPeriode returns, not the arguments. The widgets are updated with m_remplissage set, so
// their edit handler does not call back here.
void TFicheSaisieListeEcheance::FiltreDate(int mode, TDateTime du, TDateTime au, bool Rafraichir)
{
    const QDate aujourdhui = Aujourdhui();
    ChoixPeriode c;
    c.mode = ModePeriode(qBound(0, mode, 3));
    c.exercice = 1;
    c.mois = (du.isZero() ? aujourdhui : du.toDate()).month();
    c.annee = (du.isZero() ? aujourdhui : du.toDate()).year();
    c.du = du.toDate();
    c.au = au.toDate();
    const Periode p = CalculerPeriode(c, Exercices::DeLEntreprise(), aujourdhui);
    m_remplissage = true;
    BtnFiltre_Date->setCurrentIndex(int(c.mode));
    DateDu->setDate(p.du);
    DateAu->setDate(p.au);
    m_remplissage = false;
    Filtre_DateDebut = TDateTime::fromDate(p.du);
    Filtre_DateFin = TDateTime::fromDate(p.au);
    MemoriserFiltresEcheance(Filtre_TypeEcheance, Filtre_DateDebut, Filtre_DateFin);
    colorerPeriode();
    if (Rafraichir)
        AfficherInfos();
}

// For example, a past month shown as the period turns the combo red, while a period containing
// today keeps it beige.
void TFicheSaisieListeEcheance::colorerPeriode()
{
    const QDate j = Aujourdhui();
    const bool dedans = j >= Filtre_DateDebut.toDate() && j <= Filtre_DateFin.toDate();
    BtnFiltre_Date->setStyleSheet(dedans ? QStringLiteral("background-color: #F4DDB3") : QStringLiteral("background-color: #FF4040"));
}

void TFicheSaisieListeEcheance::AfficherInfos()
{
    // The mode delegate is rebuilt on each reload, so the dropdown lists the current modes.
    TableauEcheance->vue().setItemDelegateForColumn(ColMode, new DelegueListe(libellesModes(), TableauEcheance));
    ArrayEcheance liste = ChargerPageEcheances(Filtre_TypeEcheance, Filtre_DateDebut, Filtre_DateFin);
    TModeleGrille &m = TableauEcheance->modele();
    {
        // Notifications stay suspended only inside this block, which ends before the search is
        // applied.
        const auto suspension = m.suspendreNotifications();
        m_remplissage = true;
        m.vider();
        for (auto &e : liste) {
            const int ligne = m.ajouterLigne();
            // The instalment is moved into the model, which then holds it for the row and is what
            // RecupererEcheance reads.
            m.definirObjet(ligne, std::move(e));
            afficherLigne(ligne);
        }
        m_remplissage = false;
    }
    // The current search text is applied again so that the reloaded rows stay filtered.
    if (!Recherche->text().isEmpty())
        m.rechercher(Recherche->text());
    // The caption is built from the row count and sent to whoever shows the page.
    m_titre = TitrePageEcheances(m.nombreLignes());
    emit titreChange(m_titre);
}

TEcheance *TFicheSaisieListeEcheance::RecupererEcheance(int ligne) const
{
    return TableauEcheance->modele().objet<TEcheance>(ligne);
}

// The previous flag is saved and restored, not cleared. Inside AfficherInfos it stays true, and
// after a user edit it goes back to false. Either way, the definirValeur calls below do not
// re-enter celluleModifiee.
void TFicheSaisieListeEcheance::afficherLigne(int ligne)
{
    const TEcheance *e = RecupererEcheance(ligne);
    if (!e)
        return;
    TModeleGrille &m = TableauEcheance->modele();
    const bool attente = m_remplissage;
    m_remplissage = true;
    const RDataEcheance &d = e->Data;
    const QStringList c = CellulesEcheance(*e);
    // CellulesEcheance is indexed by column number, so it must have at least as many entries as
    // the highest column listed here.
    for (int col : {int(ColType), int(ColPiece), int(ColClient), int(ColTelephone), int(ColEmail), int(ColMode)})
        m.definirValeur(ligne, col, c[col]);
    m.definirValeur(ligne, ColDate, d.DateFacture.toDate());
    m.definirValeur(ligne, ColEcheance, d.DateEcheance.toDate());
    m.definirValeur(ligne, ColMontant, QVariant::fromValue(d.Montant));
    m.cocher(ligne, ColRegle, d.EcheanceReglee);
    // The settlement date is shown only for a settled instalment with a non-zero date. Otherwise
    // the cell is empty.
    m.definirValeur(ligne, ColDateReglement, d.EcheanceReglee && !d.DateReglement.isZero() ? QVariant(d.DateReglement.toDate()) : QVariant());
    // An unsettled instalment whose due date is before today is overdue, and its due date is shown
    // in red.
    const bool enRetard = !d.EcheanceReglee && d.DateEcheance.toDate() < Aujourdhui();
    m.definirRole(ligne, ColEcheance, Qt::ForegroundRole, enRetard ? QVariant(QColor(Qt::red)) : QVariant());
    const QVariant fond = d.EcheanceReglee ? QVariant(QColor(0xE8, 0xE8, 0xE8)) : QVariant(QColor(Qt::white));
    m.definirRole(ligne, ColEcheance, Qt::BackgroundRole, fond);
    m.definirRole(ligne, ColMode, Qt::BackgroundRole, fond);
    // Due date and mode can be edited only while the instalment is unsettled and not locked by
    // accounting. The settlement date stays editable on any unlocked row.
    const bool modifiable = !d.EcheanceReglee && !d.VerrouCompta;
    m.definirRole(ligne, ColEcheance, TModeleGrille::RoleModifiable, modifiable);
    m.definirRole(ligne, ColMode, TModeleGrille::RoleModifiable, modifiable);
    m.definirRole(ligne, ColDateReglement, TModeleGrille::RoleModifiable, !d.VerrouCompta);
    m_remplissage = attente;
}

// Each branch reports or applies the change, and the row is then redrawn from the instalment. A
// refused change, such as ticking a locked row, therefore reverts on screen.
void TFicheSaisieListeEcheance::celluleModifiee(int ligne, int colonne)
{
    if (m_remplissage)
        return;
    TEcheance *e = RecupererEcheance(ligne);
    if (!e)
        return;
    TModeleGrille &m = TableauEcheance->modele();
    if (colonne == ColRegle) {
        const bool coche = m.estCochee(ligne, ColRegle);
        if (e->Data.VerrouCompta) {
            MessageInformation(QStringLiteral("Verrou"), QStringLiteral("Le règlement à été passé en compta !"));
        } else if (e->Data.ReglementMultiple != 0) {
            // A multiple settlement is handled through its own dialog. If it is cancelled, the row
            // is redrawn below and the tick reverts.
            if (AfficherReglementMultiple(e)) {
                // Reloaded once the grid has finished with the click.
                QTimer::singleShot(0, this, &TFicheSaisieListeEcheance::AfficherInfos);
                return;
            }
        } else {
            // Unticking is logged with the id, slip reference, amount and client before the
            // settlement is undone.
            if (!coche)
                JournalErreur(QStringLiteral("Dereglement : Liste échéance"),
                              QString::number(e->Data.Id) + QStringLiteral(" - ") + QString::number(e->Data.REF_Bordereau)
                                  + QStringLiteral(" M:") + MontantTexte(e->Data.Montant) + QStringLiteral(" c:") + e->Data.ClientNom);
            e->Regler(coche, true, true, TDateTime());
        }
    } else if (colonne == ColEcheance) {
        // The new due date is read back from the edited cell.
        ModifierDateEcheance(*e, TDateTime::fromDate(m.valeur(ligne, colonne).toDate()));
    } else if (colonne == ColMode) {
        // Each mode whose label equals the chosen text is applied to the instalment.
        const QString libelle = m.valeur(ligne, colonne).toString();
        for (const auto &mode : ListeModeReglement())
            if (mode->recupererLibelleAff() == libelle)
                ModifierModeEcheance(*e, mode->Data.Id);
    } else if (colonne == ColDateReglement) {
        const QDate d = m.valeur(ligne, colonne).toDate();
        // An invalid date leaves the stored settlement date unchanged.
        if (d.isValid())
            ModifierDateReglement(*e, TDateTime::fromDate(d));
    }
    afficherLigne(ligne);
}

void TFicheSaisieListeEcheance::reglementMultiple(int ligne)
{
    const TEcheance *e = RecupererEcheance(ligne);
    if (e && AfficherReglementMultiple(e))
        AfficherInfos();
}

void TFicheSaisieListeEcheance::activer(int ligne, int colonne)
{
    TEcheance *e = RecupererEcheance(ligne);
    if (!e)
        return;
    if (colonne == ColPiece) {
        // The invoice reference is preferred, and the quote reference is used when it is zero.
        // When both are zero, nothing is opened.
        const qint64 id = e->Data.REF_Facture != 0 ? e->Data.REF_Facture : e->Data.REF_Devis;
        if (auto f = id != 0 ? RecupererFacture(id) : nullptr)
            OuvrirFacture(f, false);
        return;
    }
    if (e->Data.TypeEcheance == EcheanceAcompte) {
        MessageAvertissementApp(QStringLiteral("Aucun détail pour les acomptes."));
        return;
    }
    // An instalment that is part of a multiple settlement opens that dialog instead of its own
    // detail.
    if (e->Data.ReglementMultiple != 0) {
        reglementMultiple(ligne);
        return;
    }
    // The grid is reloaded only when the detail dialog reports a change.
    if (AfficherDetailEcheance(*e))
        AfficherInfos();
}
