/*
 * Builds a cheque remittance slip in a dialog. A RemiseCheques model holds the slip, its
 * instalment rows and their client groups, and the window mirrors it in a tree: a group with one
 * instalment is a flat row, and a larger group gets a header row with one child per instalment.
 * Widget edits go to the model first. The tree is then either rebuilt by Remplir or patched in
 * place by changementCoche, and majTotaux refreshes the count, total, bank block and merge button.
 * While the code writes to widgets itself, m_remplissage is raised so the change signals this
 * fires are ignored; modifie keeps the save, PDF and print buttons in step with the saved and
 * modified state.
 */
#include "payments/ui/FicheBordereauReglement.h"

#include "common/Chemins.h"
#include "common/Messages.h"
#include "common/Nombres.h"
#include "company/ListesReference.h"
#include "printing/BordereauPDF.h"
#include "printing/ui/FicheApercuPDF.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Both roles live in column ColArbre and are read back by LigneEcheance and changementCoche to map
// a tree row onto the model.
constexpr int RoleLigne = Qt::UserRole + 1;   // index of the instalment in the slip's rows, -1 on a group
constexpr int RoleGroupe = Qt::UserRole + 2;  // index of the group
// Gris colours the invoice sub-lines of a group; BleuRM is the background of a nonzero
// multiple-settlement cell.
const QColor Gris(0x60, 0x60, 0x60);
const QColor BleuRM(0x00, 0x80, 0xFF);
} // namespace

// A function-local static returned by reference, so assigning through it replaces the output for
// every later preview; by default the bytes open in a PDF preview window.
TFicheBordereauReglement::Sortie &TFicheBordereauReglement::Visualiser()
{
    static Sortie s = [](const QByteArray &pdf) { AfficherApercuPDF(pdf, QStringLiteral("Visualisation du bordereau de remise")); };
    return s;
}

// Same scheme as Visualiser; by default the bytes go to ImprimerPDF.
TFicheBordereauReglement::Sortie &TFicheBordereauReglement::Imprimer()
{
    static Sortie s = [](const QByteArray &pdf) { ImprimerPDF(pdf); };
    return s;
}

// Lays out, top to bottom, the slip fields beside the bank pane, the visibility box, the tree, the
// tool buttons and the action buttons, then wires every signal.
TFicheBordereauReglement::TFicheBordereauReglement(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FicheBordereauReglement"));
    setWindowTitle(QStringLiteral("Remise de chèques"));
    resize(900, 620);
    auto *principal = new QVBoxLayout(this);
    auto *haut = new QHBoxLayout;
    auto *slip = new QFormLayout;
    DateBordereau = new QDateEdit(this);
    DateBordereau->setCalendarPopup(true);
    DateBordereau->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    slip->addRow(QStringLiteral("Date"), DateBordereau);
    Numero = new QLineEdit(this);
    Numero->setReadOnly(true);
    slip->addRow(QStringLiteral("Numéro"), Numero);
    NbCheques = new QLabel(this);
    NbCheques->setObjectName(QStringLiteral("NbCheques"));
    slip->addRow(QStringLiteral("Nb chèques"), NbCheques);
    MontantTotal = new QLabel(this);
    MontantTotal->setObjectName(QStringLiteral("MontantTotal"));
    slip->addRow(QStringLiteral("Montant Total"), MontantTotal);
    haut->addLayout(slip);
    auto *banque = new QFormLayout;
    Banque = new QComboBox(this);
    Banque->setObjectName(QStringLiteral("Banque"));
    // Combo entries follow ListeBanque one for one, so a combo index is also an index into
    // ListeBanque; the currentIndexChanged handler below relies on this.
    for (const auto &b : ListeBanque())
        Banque->addItem(b->Data.Code);
    banque->addRow(QStringLiteral("Banque"), Banque);
    DetailBanque = new QLabel(this);
    DetailBanque->setObjectName(QStringLiteral("DetailBanque"));
    banque->addRow(QString(), DetailBanque);
    haut->addLayout(banque, 1);
    principal->addLayout(haut);

    VoirNonRemises = new QCheckBox(QStringLiteral("Voir les échéances non remises"), this);
    VoirNonRemises->setObjectName(QStringLiteral("VoirNonRemises"));
    principal->addWidget(VoirNonRemises);
    Tableau = new QTreeWidget(this);
    Tableau->setObjectName(QStringLiteral("Tableau"));
    // Eight headers in the order of the Colonne enum: the first "Sel." is the group box
    // (ColSelGroupe) and the last is the instalment box (ColSel).
    Tableau->setHeaderLabels({QString(), QStringLiteral("Sel."), QStringLiteral("Client"), QStringLiteral("Date Règl."),
                              QStringLiteral("Montant"), QStringLiteral("Banque"), QStringLiteral("Regl. mul."), QStringLiteral("Sel.")});
    Tableau->header()->setSectionResizeMode(ColClient, QHeaderView::Stretch);
    Tableau->setColumnWidth(ColArbre, 30);
    Tableau->setColumnWidth(ColSelGroupe, 40);
    Tableau->setColumnWidth(ColBanque, 160);
    Tableau->setAlternatingRowColors(false);
    // Editing lets the bank text be typed into ColBanque; the resulting itemChanged reaches
    // changementCoche.
    Tableau->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    principal->addWidget(Tableau, 1);

    auto *outils = new QHBoxLayout;
    // Turning autoDefault off keeps Enter in the form fields from pressing one of these buttons as
    // the dialog's default.
    const auto bouton = [&](QHBoxLayout *ligne, const QString &texte, const char *nom, const QString &aide) {
        auto *b = new QPushButton(texte, this);
        b->setObjectName(QString::fromLatin1(nom));
        b->setToolTip(aide);
        b->setAutoDefault(false);
        ligne->addWidget(b);
        return b;
    };
    QPushButton *cocher = bouton(outils, QStringLiteral("Cocher toutes les lignes"), "BtnCocher", QString());
    QPushButton *decocher = bouton(outils, QStringLiteral("Décocher toutes les lignes"), "BtnDecocher", QString());
    QPushButton *deplier = bouton(outils, QStringLiteral("Déplier toutes les lignes"), "BtnDeplier", QString());
    QPushButton *replier = bouton(outils, QStringLiteral("Replier toutes les lignes"), "BtnReplier", QString());
    BtnFusionner = bouton(outils, QStringLiteral("Fusionner échéances"), "BtnFusionner",
                          QStringLiteral("Regroupe plusieurs échéances d'un même client en un règlement unique"));
    outils->addStretch();
    principal->addLayout(outils);
    auto *bas = new QHBoxLayout;
    BtnEnregistrer = bouton(bas, QStringLiteral("Enregistrer"), "BtnEnregistrer", QStringLiteral("Enregistrer les informations du bordereau"));
    BtnVisualiser = bouton(bas, QStringLiteral("Visualiser"), "BtnVisualiser", QStringLiteral("Aperçu de l'édition"));
    BtnPdf = bouton(bas, QStringLiteral("Pdf"), "BtnPdf", QStringLiteral("Editer au format PDF"));
    BtnImprimer = bouton(bas, QStringLiteral("Imprimer"), "BtnImprimer", QString());
    bas->addStretch();
    QPushButton *fermer = bouton(bas, QStringLiteral("Fermer"), "BtnFermer", QString());
    principal->addLayout(bas);

    // Ticking or unticking everything changes both rows and group headers, so the whole tree is
    // rebuilt rather than patched.
    connect(cocher, &QPushButton::clicked, this, [this] {
        m_remise.CocherTout(true);
        Remplir();
    });
    connect(decocher, &QPushButton::clicked, this, [this] {
        m_remise.CocherTout(false);
        Remplir();
    });
    connect(deplier, &QPushButton::clicked, Tableau, &QTreeWidget::expandAll);
    connect(replier, &QPushButton::clicked, Tableau, &QTreeWidget::collapseAll);
    connect(BtnFusionner, &QPushButton::clicked, this, &TFicheBordereauReglement::BtnFusionnerClick);
    connect(BtnEnregistrer, &QPushButton::clicked, this, &TFicheBordereauReglement::BtnEnregistrerClick);
    connect(BtnVisualiser, &QPushButton::clicked, this, &TFicheBordereauReglement::BtnVisualiserClick);
    connect(BtnPdf, &QPushButton::clicked, this, &TFicheBordereauReglement::BtnPdfClick);
    connect(BtnImprimer, &QPushButton::clicked, this, &TFicheBordereauReglement::BtnImprimerClick);
    // Closing gives Rejected while m_remise.Nouveau() holds and Accepted otherwise;
    // AfficherRemiseCheques returns that as its result.
    connect(fermer, &QPushButton::clicked, this, [this] { done(m_remise.Nouveau() ? QDialog::Rejected : QDialog::Accepted); });
    // itemChanged also fires for the code's own setCheckState and setText calls, which is why
    // changementCoche checks m_remplissage first.
    connect(Tableau, &QTreeWidget::itemChanged, this, &TFicheBordereauReglement::changementCoche);
    // Reloads the model's rows with or without the non-remitted instalments, then rebuilds;
    // ignored while Ouvrir sets the box.
    connect(VoirNonRemises, &QCheckBox::toggled, this, [this](bool voir) {
        if (m_remplissage)
            return;
        m_remise.Recharger(voir);
        Remplir();
    });
    // The date goes straight into the slip data; no row depends on it, so only the modified state
    // changes.
    connect(DateBordereau, &QDateEdit::dateChanged, this, [this](const QDate &d) {
        if (m_remplissage)
            return;
        m_remise.Bordereau.Data.DateBordereau = TDateTime::fromDate(d);
        modifie(true);
    });
    // Drops -1 (no selection) and any index past ListeBanque before indexing it.
    connect(Banque, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (m_remplissage || i < 0 || i >= int(ListeBanque().size()))
            return;
        m_remise.DefinirBanque(*ListeBanque()[size_t(i)]);
        majTotaux();
        modifie(true);
    });
}

// The model loads first, and on failure no widget is touched. The widgets are then set under
// m_remplissage so their signals neither reload nor mark the slip modified, and Remplir plus
// modifie(false) start from a clean state.
bool TFicheBordereauReglement::Ouvrir(qint64 idBordereau)
{
    if (!m_remise.Ouvrir(idBordereau, false))
        return false;
    m_remplissage = true;
    // A new slip shows the non-remitted instalments with no way to hide them; a stored slip starts
    // with them hidden and offers the box.
    VoirNonRemises->setChecked(m_remise.Nouveau());
    VoirNonRemises->setVisible(!m_remise.Nouveau());
    DateBordereau->setDate(m_remise.Bordereau.Data.DateBordereau.toDate());
    Numero->setText(m_remise.Bordereau.Data.Numero);
    // findText gives -1 when the slip's bank code is not in the list, leaving the combo with no
    // selection.
    Banque->setCurrentIndex(Banque->findText(m_remise.Bordereau.Data.Banque));
    m_remplissage = false;
    Remplir();
    modifie(false);
    return true;
}

// Walks every item, headers and children alike; headers carry -1, so passing -1 returns the first
// group header, and an index not shown yields nullptr.
QTreeWidgetItem *TFicheBordereauReglement::LigneEcheance(int index) const
{
    for (QTreeWidgetItemIterator it(Tableau); *it; ++it)
        if ((*it)->data(ColArbre, RoleLigne).toInt() == index)
            return *it;
    return nullptr;
}

// Clears and refills the tree. Bands alternate by group index g (odd groups light grey), so a
// header and its children share one band.
void TFicheBordereauReglement::Remplir()
{
    m_remplissage = true;
    Tableau->clear();
    const auto &lignes = m_remise.Lignes;
    for (int g = 0; g < int(m_remise.Groupes.size()); ++g) {
        const RemiseCheques::Groupe &groupe = m_remise.Groupes[size_t(g)];
        const QColor bande = g % 2 ? QColor(0xF0, 0xF0, 0xF0) : QColor(Qt::white);
        // Fills one instalment row: a lone row shows the client name, a child row shows "-Facture
        // N en date du D-" in grey under its header.
        const auto remplirEcheance = [&](QTreeWidgetItem *item, int index, bool dansGroupe) {
            const RemiseCheques::Ligne &l = lignes[size_t(index)];
            const RDataEcheance &d = l.echeance->Data;
            item->setData(ColArbre, RoleLigne, index);
            item->setData(ColArbre, RoleGroupe, g);
            if (dansGroupe) {
                item->setText(ColClient, QStringLiteral("-Facture ") + d.NumeroFacture + QStringLiteral(" en date du ")
                                             + DateTexte(d.DateFacture) + QStringLiteral("-"));
                item->setForeground(ColClient, Gris);
            } else {
                item->setText(ColClient, groupe.nom);
            }
            item->setText(ColDateReglement, DateTexte(d.DateReglement));
            item->setText(ColMontant, MontantTexte(d.Montant));
            item->setTextAlignment(ColMontant, Qt::AlignRight | Qt::AlignVCenter);
            item->setText(ColBanque, l.banque);
            // A nonzero ReglementMultiple is shown in bold white on blue; the band loop below
            // skips this cell so the blue stays.
            if (d.ReglementMultiple != 0) {
                item->setText(ColReglementMultiple, QString::number(d.ReglementMultiple));
                item->setForeground(ColReglementMultiple, Qt::white);
                item->setBackground(ColReglementMultiple, BleuRM);
                QFont gras = item->font(ColReglementMultiple);
                gras.setBold(true);
                item->setFont(ColReglementMultiple, gras);
            }
            item->setCheckState(ColSel, l.cochee ? Qt::Checked : Qt::Unchecked);
            // Rows and headers are both editable, which is what lets the bank cell be typed on
            // either.
            item->setFlags(item->flags() | Qt::ItemIsEditable);
            for (int c = 0; c <= ColSel; ++c)
                if (c != ColReglementMultiple)
                    item->setBackground(c, bande);
        };
        // For example, a client with one cheque gives one flat row, and a client with three gives
        // a header plus three children.
        if (groupe.lignes.size() == 1) {
            remplirEcheance(new QTreeWidgetItem(Tableau), groupe.lignes.front(), false);
            continue;
        }
        auto *tete = new QTreeWidgetItem(Tableau);
        tete->setData(ColArbre, RoleLigne, -1);
        tete->setData(ColArbre, RoleGroupe, g);
        tete->setText(ColClient, groupe.nom);
        QFont souligne = tete->font(ColClient);
        souligne.setUnderline(true);
        tete->setFont(ColClient, souligne);
        // The header amount sums every instalment of the group, ticked or not.
        Currency total;
        for (int i : groupe.lignes)
            total += lignes[size_t(i)].echeance->Data.Montant;
        tete->setText(ColMontant, MontantTexte(total));
        tete->setTextAlignment(ColMontant, Qt::AlignRight | Qt::AlignVCenter);
        QFont gras = tete->font(ColMontant);
        gras.setBold(true);
        tete->setFont(ColMontant, gras);
        // The group box sits in ColSelGroupe and the instalment box in ColSel, which is how
        // changementCoche tells them apart.
        tete->setCheckState(ColSelGroupe, m_remise.GroupeCoche(g) ? Qt::Checked : Qt::Unchecked);
        tete->setFlags(tete->flags() | Qt::ItemIsEditable);
        for (int c = 0; c <= ColSel; ++c)
            tete->setBackground(c, bande);
        for (int i : groupe.lignes)
            remplirEcheance(new QTreeWidgetItem(tete), i, true);
        // Groups open expanded only for a stored slip with non-remitted instalments hidden;
        // otherwise they start collapsed.
        tete->setExpanded(!m_remise.Nouveau() && !VoirNonRemises->isChecked());
    }
    m_remplissage = false;
    majTotaux();
}

// Refreshes the labels from the model. In the bank block empty lines are dropped: an empty
// Adresse2 disappears, and an empty postcode with an empty town trims to "" and goes too, while
// the RIB line always stays because of its prefix.
void TFicheBordereauReglement::majTotaux()
{
    NbCheques->setText(QString::number(m_remise.NbCheques()));
    MontantTotal->setText(MontantTexte(m_remise.MontantTotal()));
    const RDataBordereau &b = m_remise.Bordereau.Data;
    QStringList detail{b.NomBanque, b.Adresse1, b.Adresse2, (b.CodePostal + QChar(' ') + b.Ville).trimmed(), QStringLiteral("RIB : ") + b.RIB};
    detail.removeAll(QString());
    DetailBanque->setText(detail.join(QChar('\n')));
    // Aucune disables the button, DeFusionner relabels it to un-merge, and any other state keeps
    // the merge label.
    const RemiseCheques::Fusion f = m_remise.EtatFusion();
    BtnFusionner->setEnabled(f != RemiseCheques::Fusion::Aucune);
    BtnFusionner->setText(f == RemiseCheques::Fusion::DeFusionner ? QStringLiteral("Dé-fusionner échéances")
                                                                   : QStringLiteral("Fusionner échéances"));
}

// For example, a new slip gets save on and PDF and print off; a stored, unchanged slip gets save
// off and PDF and print on. Visualiser is never switched here.
void TFicheBordereauReglement::modifie(bool m)
{
    m_remise.Modifie = m;
    BtnEnregistrer->setEnabled(m || m_remise.Nouveau());
    BtnPdf->setEnabled(!m && !m_remise.Nouveau());
    BtnImprimer->setEnabled(!m && !m_remise.Nouveau());
}

// Only three user changes count: a bank text, an instalment tick, or a group tick; anything else
// returns before the slip is marked modified.
void TFicheBordereauReglement::changementCoche(QTreeWidgetItem *ligne, int colonne)
{
    if (m_remplissage)
        return;
    const int index = ligne->data(ColArbre, RoleLigne).toInt();
    const int groupe = ligne->data(ColArbre, RoleGroupe).toInt();
    if (colonne == ColBanque) {
        // On a header the bank edit targets the group's first instalment (-1 for an out-of-range
        // group), and index < 0 is passed as the last argument.
        const int cible = index >= 0 ? index : (groupe < int(m_remise.Groupes.size()) ? m_remise.Groupes[size_t(groupe)].lignes.front() : -1);
        m_remise.DefinirBanqueLigne(cible, ligne->text(ColBanque), index < 0);
    } else if (colonne == ColSel && index >= 0) {
        m_remise.Cocher(index, ligne->checkState(ColSel) == Qt::Checked);
    } else if (colonne == ColSelGroupe && index < 0) {
        m_remise.CocherGroupe(groupe, ligne->checkState(ColSelGroupe) == Qt::Checked);
    } else {
        return;
    }
    // The rows the change reached (a group, a multiple settlement) follow, in place: the
    // row being changed must outlive this call.
    m_remplissage = true;
    // Headers get only their group tick back; their summed amount is left as Remplir drew it.
    for (QTreeWidgetItemIterator it(Tableau); *it; ++it) {
        QTreeWidgetItem *item = *it;
        const int i = item->data(ColArbre, RoleLigne).toInt();
        if (i >= 0) {
            item->setCheckState(ColSel, m_remise.Lignes[size_t(i)].cochee ? Qt::Checked : Qt::Unchecked);
            item->setText(ColBanque, m_remise.Lignes[size_t(i)].banque);
        } else {
            item->setCheckState(ColSelGroupe, m_remise.GroupeCoche(item->data(ColArbre, RoleGroupe).toInt()) ? Qt::Checked : Qt::Unchecked);
        }
    }
    m_remplissage = false;
    // The counts, total and merge button follow the model after the change.
    majTotaux();
    modifie(true);
}

// After a merge or an unmerge the rows are reloaded with the current visibility and redrawn; a
// false result leaves everything as it was.
void TFicheBordereauReglement::BtnFusionnerClick()
{
    if (m_remise.FusionnerEcheances()) {
        m_remise.Recharger(VoirNonRemises->isChecked());
        Remplir();
    }
}

// After a successful save the slip is stored, so the number the model now holds is shown and the
// visibility box becomes available.
void TFicheBordereauReglement::BtnEnregistrerClick()
{
    if (!m_remise.Enregistrer())
        return;
    Numero->setText(m_remise.Bordereau.Data.Numero);
    VoirNonRemises->setVisible(true);
    modifie(false);
}

// Warns and stops when nothing is ticked. The slip totals are then recomputed; a stored slip is
// saved again, while a new one is not, so its preview uses unsaved data. Finally the ticked
// instalments are copied into echeances.
bool TFicheBordereauReglement::preparerEdition(ArrayEcheance &echeances)
{
    if (m_remise.EcheancesCochees().empty()) {
        MessageAvertissement(QStringLiteral("Erreur"), QStringLiteral("Veuillez sélectionner au moins une échéance."));
        return false;
    }
    m_remise.MettreAJourTotaux();
    if (!m_remise.Nouveau() && !m_remise.Enregistrer())
        return false;
    echeances = m_remise.CopiesCochees();
    return true;
}

void TFicheBordereauReglement::BtnVisualiserClick()
{
    ArrayEcheance echeances;
    if (!preparerEdition(echeances))
        return;
    // An empty file name makes the PDF in memory, returned in r.pdf.
    const ResultatPDF r = GenererBordereauPDF(nullptr, m_remise.Bordereau, echeances, {});
    if (r.reussi)
        Visualiser()(r.pdf);
}

void TFicheBordereauReglement::BtnPdfClick()
{
    ArrayEcheance echeances;
    // Checking Nouveau before preparerEdition means a new slip never reaches the save inside it.
    if (m_remise.Nouveau() || !preparerEdition(echeances))
        return;
    QString dossier;
    if (!ChoisirDossier(dossier, QStringLiteral("Sélectionner le répertoire de destination")))
        return;
    // An empty name means the file choice was abandoned.
    const QString fichier = ChoisirFichierBordereau(m_remise.Bordereau, dossier);
    if (fichier.isEmpty())
        return;
    // Opened only once written whole.
    const ResultatPDF r = GenererBordereauPDF(nullptr, m_remise.Bordereau, echeances, fichier);
    if (r.reussi)
        OuvrirAvecProgramme(r.fichier);
}

// Same steps as the preview, with the output routed through Imprimer().
void TFicheBordereauReglement::BtnImprimerClick()
{
    ArrayEcheance echeances;
    if (!preparerEdition(echeances))
        return;
    const ResultatPDF r = GenererBordereauPDF(nullptr, m_remise.Bordereau, echeances, {});
    if (r.reussi)
        Imprimer()(r.pdf);
}

// When no default bank index exists, IndexBanqueDefaut is called again with true. The dialog runs
// modally and yields true only on Accepted, which closing gives once the slip is stored.
bool AfficherRemiseCheques(qint64 idBordereau)
{
    if (IndexBanqueDefaut(false) < 0)
        IndexBanqueDefaut(true);
    TFicheBordereauReglement fiche;
    if (!fiche.Ouvrir(idBordereau))
        return false;
    return fiche.exec() == QDialog::Accepted;
}
