/*
 * Builds the small dialogs of the document editor: the shipping costs with their VAT, the VAT
 * breakdown, the price adjustment and the forced rate. Amount fields are made by champMontant and
 * read back by lireMontant, and rate lists are filled by remplirTaux with each rate's Id as item
 * data. The shipping dialog recomputes its VAT label whenever the amount or rate text changes. Its
 * Modifier button, like the adjustment dialog's Appliquer, accepts only when the amount parses.
 * The caller reads the results after the dialog is accepted, through Montant, IdTVAChoisie and
 * TauxSaisi.
 */
#include "documents/ui/FichesDetailFacture.h"

#include "common/Nombres.h"
#include "common/ui/BoutonsConfirmation.h"
#include "common/ui/ChampsSaisie.h"
#include "company/Entreprise.h"
#include "company/ListesReference.h"
#include "documents/Facture.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QLineEdit *champMontant(const QString &nom, Currency valeur, QWidget *parent)
{
    // The field starts with the amount as MontantTexte writes it, right-aligned like the other
    // figures.
    auto *e = new QLineEdit(MontantTexte(valeur), parent);
    e->setObjectName(nom);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return e;
}

bool lireMontant(const QLineEdit *champ, Currency &montant)
{
    // Returns whether LireMontant accepted the text; montant is only meaningful when it did.
    QString t = champ->text();
    return LireMontant(t, &montant);
}

// The rates of the list; returns the row of the default rate, -1 when none.
int remplirTaux(QComboBox *liste)
{
    ListeElements<TTVA> taux;
    const int defaut = RemplirListeTVA(taux);
    // Each item keeps the rate's Id as its data, which the IdTVAChoisie methods read back.
    for (const auto &t : taux)
        liste->addItem(t.texte, t.objet->Data.Id);
    return defaut;
}

} // namespace

// --- shipping costs ------------------------------------------------------------------

TFicheDetailFraisPort::TFicheDetailFraisPort(const TFacture &facture, int indexTVA, bool editable, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFicheDetailFraisPort"));
    // A FraisAnnexeType of 1 switches every caption to "Frais débours"; any other value keeps
    // "Frais de port".
    const bool debours = Entreprise().Data.FraisAnnexeType == 1;
    const QString nom = debours ? QStringLiteral("Frais débours") : QStringLiteral("Frais de port");
    setWindowTitle(nom);
    FraisPort = champMontant(QStringLiteral("FraisPort"), facture.Data.FraisPort, this);
    TVA = new QComboBox(this);
    TVA->setObjectName(QStringLiteral("TVA"));
    // Editable so that a rate outside the list can be typed; NoInsert keeps typed text out of the
    // items, so IdTVAChoisie then answers 0 and TauxSaisi carries the rate.
    TVA->setEditable(true);
    TVA->setInsertPolicy(QComboBox::NoInsert);
    remplirTaux(TVA);
    // An index out of range, such as -1, shows the document's stored rate as typed text instead of
    // selecting an item.
    if (indexTVA >= 0 && indexTVA < TVA->count())
        TVA->setCurrentIndex(indexTVA);
    else
        TVA->setEditText(TexteTaux(facture.Data.FraisPortTVA));
    MontantTVA = new QLabel(this);
    MontantTVA->setObjectName(QStringLiteral("MontantTVA"));
    MontantTVA->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LibelleFraisPort = new QLabel(nom, this);
    LibelleTVA = new QLabel(debours ? QStringLiteral("TVA/Frais débours") : QStringLiteral("TVA/Frais de port"), this);

    auto *formulaire = new QFormLayout;
    formulaire->addRow(LibelleFraisPort, FraisPort);
    formulaire->addRow(LibelleTVA, TVA);
    formulaire->addRow(QStringLiteral("Montant TVA "), MontantTVA);
    const BoutonsConfirmation boutons = CreerBoutonsConfirmation(this, QStringLiteral("Modifier"), ToucheEntree::Confirme,
                                                                 QStringLiteral("BoutonModifier"));
    BoutonModifier = boutons.Confirmer;
    BoutonAnnuler = boutons.Annuler;
    auto *page = new QVBoxLayout(this);
    page->addLayout(formulaire);
    page->addLayout(boutons.Ligne);

    // When not editable, the field is read only, the rate list is disabled and Modifier is hidden,
    // so only Annuler closes the dialog.
    FraisPort->setReadOnly(!editable);
    TVA->setEnabled(editable);
    BoutonModifier->setVisible(editable);
    connect(BoutonModifier, &QPushButton::clicked, this, &TFicheDetailFraisPort::modifier);
    connect(BoutonAnnuler, &QPushButton::clicked, this, &QDialog::reject);
    connect(FraisPort, &QLineEdit::textChanged, this, &TFicheDetailFraisPort::afficherMontantTVA);
    connect(TVA, &QComboBox::currentTextChanged, this, &TFicheDetailFraisPort::afficherMontantTVA);
    // Called once here so the label is filled before the user changes anything.
    afficherMontantTVA();
}

bool TFicheDetailFraisPort::Montant(Currency &montant) const
{
    return lireMontant(FraisPort, montant);
}

qint64 TFicheDetailFraisPort::IdTVAChoisie() const
{
    const int i = TVA->currentIndex();
    // Typing keeps the current index but changes the text, so an item counts only while its text
    // still equals the shown text: with item "20 %" selected and "19" typed, the texts differ and
    // the result is 0.
    return i >= 0 && TVA->itemText(i) == TVA->currentText() ? TVA->itemData(i).toLongLong() : 0;
}

QString TFicheDetailFraisPort::TauxSaisi() const
{
    // Drops the " %" suffix the list shows, so a shown "20 %" gives "20".
    QString t = TVA->currentText().trimmed();
    if (t.endsWith(QStringLiteral(" %")))
        t.chop(2);
    return t;
}

void TFicheDetailFraisPort::afficherMontantTVA()
{
    Currency montant;
    double taux = 0;
    // A rate picked from the list wins; otherwise the typed text goes through LireTaux, with taux
    // starting at 0.
    if (const TTVA *tva = TVAParId(IdTVAChoisie())) {
        taux = tva->Data.Taux;
    } else {
        QString t = TauxSaisi();
        LireTaux(t, &taux);
    }
    // An amount that does not parse counts as zero, so the label shows a zero VAT rather than an
    // old value.
    if (!Montant(montant))
        montant = Currency();
    // Amount times rate over 100, worked in long double: 15.00 at a rate of 20 gives 3.00.
    MontantTVA->setText(MontantTexte(Currency::fromDouble(montant.toLongDouble() * taux / 100)));
}

void TFicheDetailFraisPort::modifier()
{
    Currency montant;
    // A bad amount keeps the dialog open and selects the field's text so the next keystrokes
    // replace it.
    if (!Montant(montant)) {
        SignalerNombreIncorrect(FraisPort->text());
        FraisPort->setFocus();
        FraisPort->selectAll();
        return;
    }
    accept();
}

// --- VAT breakdown --------------------------------------------------------------------

TFicheDetailTVA::TFicheDetailTVA(TFacture &facture, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFicheDetailTVA"));
    setWindowTitle(QStringLiteral("Détail de la TVA"));
    Tableau = new QTableWidget(0, 4, this);
    Tableau->setObjectName(QStringLiteral("Tableau"));
    Tableau->setHorizontalHeaderLabels({QStringLiteral("Code"), QStringLiteral("Base"), QStringLiteral("Taux"), QStringLiteral("Montant")});
    Tableau->verticalHeader()->hide();
    // The table is only for reading; a click selects a whole row.
    Tableau->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Tableau->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The four columns share the width: nothing to scroll sideways.
    Tableau->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    for (const RDataTVA &t : facture.RecupererDetailTVA()) {
        // Rates whose base is zero are left out, so a rate with no line on the document never
        // shows.
        if (t.Base.isZero())
            continue;
        const int ligne = Tableau->rowCount();
        Tableau->insertRow(ligne);
        const QStringList valeurs{t.Code, MontantTexte(t.Base), TexteTaux(t.Taux), MontantTexte(t.Montant)};
        for (int c = 0; c < valeurs.size(); ++c) {
            auto *item = new QTableWidgetItem(valeurs[c]);
            // Column 0, the code, stays left-aligned; the three figures align right.
            if (c > 0)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            Tableau->setItem(ligne, c, item);
        }
    }
    BoutonFermer = new QPushButton(QStringLiteral("Fermer"), this);
    BoutonFermer->setObjectName(QStringLiteral("BoutonFermer"));
    BoutonFermer->setDefault(true);
    connect(BoutonFermer, &QPushButton::clicked, this, &QDialog::accept);
    auto *bas = new QHBoxLayout;
    bas->addStretch();
    bas->addWidget(BoutonFermer);
    auto *page = new QVBoxLayout(this);
    page->addWidget(Tableau);
    page->addLayout(bas);
    resize(460, 240);
}

// --- adjustment ------------------------------------------------------------------------

TFicheDetailAjustement::TFicheDetailAjustement(Currency totalTTC, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFicheDetailAjustement"));
    setWindowTitle(QStringLiteral("Ajustement du prix"));
    // The field starts at the document's current total including VAT.
    MontantTTC = champMontant(QStringLiteral("MontantTTC"), totalTTC, this);
    const BoutonsConfirmation boutons = CreerBoutonsConfirmation(this, QStringLiteral("Appliquer"), ToucheEntree::Confirme,
                                                                 QStringLiteral("BoutonAppliquer"));
    BoutonAppliquer = boutons.Confirmer;
    BoutonAnnuler = boutons.Annuler;
    auto *page = new QVBoxLayout(this);
    page->addWidget(new QLabel(QStringLiteral("Ajustement du prix des articles pour arriver"), this));
    auto *ligne = new QHBoxLayout;
    ligne->addWidget(new QLabel(QStringLiteral("à une facture du montant suivant  :"), this));
    ligne->addWidget(MontantTTC);
    page->addLayout(ligne);
    page->addLayout(boutons.Ligne);
    // Accepts only when the amount parses; otherwise the same warning and selection as the
    // shipping dialog.
    connect(BoutonAppliquer, &QPushButton::clicked, this, [this] {
        Currency m;
        if (Montant(m)) {
            accept();
            return;
        }
        SignalerNombreIncorrect(MontantTTC->text());
        MontantTTC->setFocus();
        MontantTTC->selectAll();
    });
    connect(BoutonAnnuler, &QPushButton::clicked, this, &QDialog::reject);
    // Selected at once so typing a new total replaces the old one.
    MontantTTC->selectAll();
}

bool TFicheDetailAjustement::Montant(Currency &montant) const
{
    return lireMontant(MontantTTC, montant);
}

// --- forced rate -------------------------------------------------------------------------

TFicheForcerTVA::TFicheForcerTVA(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFicheForcerTVA"));
    setWindowTitle(QStringLiteral("Forcer la TVA"));
    TVA = new QComboBox(this);
    TVA->setObjectName(QStringLiteral("TVA"));
    const int defaut = remplirTaux(TVA);
    // The default rate is selected only when RemplirListeTVA reports one.
    if (defaut >= 0)
        TVA->setCurrentIndex(defaut);
    const BoutonsConfirmation boutons = CreerBoutonsConfirmation(this, QStringLiteral("Valider"), ToucheEntree::Confirme);
    BoutonValider = boutons.Confirmer;
    BoutonAnnuler = boutons.Annuler;
    auto *formulaire = new QFormLayout;
    formulaire->addRow(QStringLiteral("Remplacer par"), TVA);
    auto *page = new QVBoxLayout(this);
    page->addWidget(new QLabel(QStringLiteral("Modifier la TVA de toutes les lignes"), this));
    page->addLayout(formulaire);
    page->addLayout(boutons.Ligne);
    connect(BoutonValider, &QPushButton::clicked, this, &QDialog::accept);
    connect(BoutonAnnuler, &QPushButton::clicked, this, &QDialog::reject);
}

qint64 TFicheForcerTVA::IdTVAChoisie() const
{
    // An empty list, where currentIndex is -1, gives 0.
    return TVA->currentIndex() >= 0 ? TVA->currentData().toLongLong() : 0;
}
