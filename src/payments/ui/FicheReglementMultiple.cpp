/*
 * A dialog over the ReglementMultiple held in m_rm. The constructor builds the form and the tree,
 * Ouvrir loads the client's instalments, and afficher copies m_rm into the widgets. Ticks go back
 * through Cocher, and the amount, date and mode go back through lireSaisie. CalculMontants then
 * shows the totals m_rm computes. Both buttons call CalculMontants first, so m_rm holds the
 * current input before BasculerEcartAvecQuestion or Valider runs. m_remplissage silences
 * itemChanged while rows are built.
 */
#include "payments/ui/FicheReglementMultiple.h"

#include "common/Messages.h"
#include "common/Nombres.h"
#include "company/ListesReference.h"
#include "payments/ui/FicheDetailEcheance.h"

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

TFicheReglementMultiple::TFicheReglementMultiple(const TEcheance *echeance, qint64 idClient, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FicheReglementMultiple"));
    resize(620, 480);
    auto *principal = new QVBoxLayout(this);
    auto *formulaire = new QFormLayout;
    auto *client = new QHBoxLayout;
    CodeClient = new QLineEdit(this);
    CodeClient->setReadOnly(true);
    CodeClient->setMaximumWidth(110);
    NomClient = new QLineEdit(this);
    NomClient->setReadOnly(true);
    client->addWidget(CodeClient);
    client->addWidget(NomClient);
    formulaire->addRow(QStringLiteral("Client"), client);
    MontantRegle = new QLineEdit(this);
    MontantRegle->setObjectName(QStringLiteral("MontantRegle"));
    formulaire->addRow(QStringLiteral("Montant"), MontantRegle);
    DateReglement = new QDateEdit(this);
    DateReglement->setCalendarPopup(true);
    DateReglement->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    formulaire->addRow(QStringLiteral("Date de règlement"), DateReglement);
    ModeReglement = new QComboBox(this);
    ModeReglement->setObjectName(QStringLiteral("ModeReglement"));
    // The blank first entry carries 0. afficher falls back on it when m_rm's mode is not listed,
    // and lireSaisie then reads 0.
    ModeReglement->addItem(QString(), 0);
    for (const auto &m : ListeModeReglement())
        ModeReglement->addItem(m->recupererLibelleAff(), m->Data.Id);
    formulaire->addRow(QStringLiteral("Mode de réglement"), ModeReglement);
    principal->addLayout(formulaire);

    principal->addWidget(new QLabel(QStringLiteral("Echéances concernées"), this));
    TableauEcheance = new QTreeWidget(this);
    TableauEcheance->setObjectName(QStringLiteral("TableauEcheance"));
    TableauEcheance->setRootIsDecorated(false);
    TableauEcheance->setHeaderLabels({QStringLiteral("N° Facture"), QStringLiteral("Date"), QStringLiteral("Echéance"),
                                      QStringLiteral("Montant"), QStringLiteral("Réglé")});
    TableauEcheance->header()->setSectionResizeMode(QHeaderView::Stretch);
    principal->addWidget(TableauEcheance, 1);

    auto *totaux = new QFormLayout;
    TotalRegle = new QLabel(this);
    TotalRegle->setObjectName(QStringLiteral("TotalRegle"));
    totaux->addRow(QStringLiteral("Total écheances cochées"), TotalRegle);
    lbReste = new QLabel(QStringLiteral("Reste à régler"), this);
    TotalReste = new QLabel(this);
    TotalReste->setObjectName(QStringLiteral("TotalReste"));
    totaux->addRow(lbReste, TotalReste);
    principal->addLayout(totaux);
    lbEcartReglement = new QLabel(this);
    lbEcartReglement->setObjectName(QStringLiteral("lbEcartReglement"));
    principal->addWidget(lbEcartReglement);

    auto *boutons = new QHBoxLayout;
    BtnEcartReglement = new QPushButton(QStringLiteral("Ecart de règlement"), this);
    BtnEcartReglement->setObjectName(QStringLiteral("BtnEcartReglement"));
    BtnEcartReglement->setToolTip(QStringLiteral("Force la facture"));
    BtnOk = new QPushButton(QStringLiteral("Valider"), this);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    BtnOk->setToolTip(QStringLiteral("Valider les modifications"));
    BtnAnnuler = new QPushButton(QStringLiteral("Annuler"), this);
    BtnAnnuler->setToolTip(QStringLiteral("Annuler les modifications"));
    boutons->addWidget(BtnEcartReglement);
    boutons->addStretch();
    boutons->addWidget(BtnOk);
    boutons->addWidget(BtnAnnuler);
    principal->addLayout(boutons);

    connect(BtnEcartReglement, &QPushButton::clicked, this, &TFicheReglementMultiple::BtnEcartReglementClick);
    connect(BtnOk, &QPushButton::clicked, this, &TFicheReglementMultiple::BtnOkClick);
    connect(BtnAnnuler, &QPushButton::clicked, this, &QDialog::reject);
    connect(MontantRegle, &QLineEdit::editingFinished, this, &TFicheReglementMultiple::CalculMontants);
    // itemChanged also fires for setCheckState while afficher fills the tree, and for other
    // columns; those cases are skipped. The row index matches m_rm.Lignes because afficher adds
    // rows in that order.
    connect(TableauEcheance, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *ligne, int colonne) {
        if (m_remplissage || colonne != ColRegle)
            return;
        m_rm.Cocher(TableauEcheance->indexOfTopLevelItem(ligne), ligne->checkState(ColRegle) == Qt::Checked);
        CalculMontants();
    });
    connect(TableauEcheance, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *ligne, int) {
        const int i = TableauEcheance->indexOfTopLevelItem(ligne);
        // indexOfTopLevelItem gives -1 for an item not found, so the range check keeps Lignes from
        // being read out of bounds.
        if (i >= 0 && i < int(m_rm.Lignes.size()))
            AfficherDetailEcheance(*m_rm.Lignes[size_t(i)].echeance);
    });

    // With an instalment, its REF_Client is used and idClient is ignored.
    m_rm.Ouvrir(echeance ? echeance->Data.REF_Client : idClient, echeance);
    afficher();
}

void TFicheReglementMultiple::afficher()
{
    // The flag keeps the setCheckState calls below from reaching Cocher with the state m_rm
    // already holds.
    m_remplissage = true;
    setWindowTitle(m_rm.Nouveau ? QStringLiteral("Nouveau règlement multiple")
                                : QStringLiteral("Règlement multiple RM") + QString::number(m_rm.NumReglementMultiple));
    CodeClient->setText(m_rm.CodeClient);
    NomClient->setText(m_rm.NomClient);
    DateReglement->setDate(m_rm.DateReglement.toDate());
    // findData gives -1 for a mode not in the list; std::max turns that into 0, the blank entry.
    ModeReglement->setCurrentIndex(std::max(0, ModeReglement->findData(m_rm.IdModeReglement)));
    MontantRegle->setText(MontantTexte(m_rm.MontantRegle));
    TableauEcheance->clear();
    for (const auto &l : m_rm.Lignes) {
        const RDataEcheance &d = l.echeance->Data;
        auto *ligne = new QTreeWidgetItem(TableauEcheance, {d.NumeroFacture, DateTexte(d.DateEcheance), DateTexte(d.DateEcheance),
                                                            MontantTexte(d.Montant), QString()});
        ligne->setTextAlignment(ColMontant, Qt::AlignRight | Qt::AlignVCenter);
        ligne->setCheckState(ColRegle, l.cochee ? Qt::Checked : Qt::Unchecked);
        // Rows with VerrouCompta are greyed and cannot be ticked by the user, but they still show
        // their stored tick.
        if (d.VerrouCompta) {
            ligne->setForeground(ColNumero, QColor(0x6F, 0x6F, 0x6F));
            ligne->setFlags(ligne->flags() & ~Qt::ItemIsUserCheckable);
        }
    }
    m_remplissage = false;
    // The totals are computed only after the flag is cleared; lireSaisie reads back the values
    // just written.
    CalculMontants();
}

void TFicheReglementMultiple::lireSaisie()
{
    Currency montant;
    // Ordinary, no-break (U+00A0) and narrow no-break (U+202F) spaces are removed before parsing,
    // so a grouped figure such as "1 234,50" loses its separators. On a parse failure, the
    // previous amount is kept.
    if (Currency::fromString(MontantRegle->text().remove(QChar(' ')).remove(QChar(0x202F)).remove(QChar(0xA0)), montant))
        m_rm.MontantRegle = montant;
    m_rm.DateReglement = TDateTime::fromDate(DateReglement->date());
    m_rm.IdModeReglement = ModeReglement->currentData().toLongLong();
}

void TFicheReglementMultiple::CalculMontants()
{
    lireSaisie();
    TotalRegle->setText(MontantTexte(m_rm.TotalRegle()));
    const Currency reste = m_rm.Reste();
    TotalReste->setText(MontantTexte(reste));
    // A negative rest means more was received than ticked, and the label becomes "Trop perçu". Any
    // nonzero rest shows in maroon, zero in black.
    lbReste->setText(reste < Currency() ? QStringLiteral("Trop perçu") : QStringLiteral("Reste à régler"));
    TotalReste->setStyleSheet(reste.isZero() ? QStringLiteral("color: black") : QStringLiteral("color: maroon"));
    lbEcartReglement->setText(m_rm.LibelleEcart());
}

void TFicheReglementMultiple::BtnEcartReglementClick()
{
    CalculMontants();
    // Totals are recomputed again only when the question was accepted and the difference was
    // applied.
    if (m_rm.BasculerEcartAvecQuestion())
        CalculMontants();
}

void TFicheReglementMultiple::BtnOkClick()
{
    CalculMontants();
    // A failed Valider leaves the window open.
    if (m_rm.Valider())
        accept();
}

bool AfficherReglementMultiple(const TEcheance *echeance, qint64 idClient)
{
    TFicheReglementMultiple fiche(echeance, idClient);
    // True only after an accept, which BtnOkClick gives only when m_rm.Valider succeeds.
    return fiche.exec() == QDialog::Accepted;
}
