/*
 * Lets the user choose a period in a pop-up panel under a button and shows that period beside the
 * button. Each radio button, and each combo or date edit through choisirPar, leads to calculer.
 * calculer reads the panel into a ChoixPeriode, turns it into start and end dates kept in m_debut
 * and m_fin, relabels the display, recolours the button and emits periodeChangee. Restaurer fills
 * the year and exercise lists and sets the controls from stored dates while m_chargement is
 * raised, so the signals this triggers neither recalculate nor emit.
 */
#include "company/ui/FiltrePeriode.h"

#include "common/Horloge.h"
#include "company/Exercices.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TFiltrePeriode::TFiltrePeriode(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FiltrePeriode"));
    auto *ligne = new QHBoxLayout(this);
    ligne->setContentsMargins(0, 0, 0, 0);
    BtnFiltre_Date = new QPushButton(QStringLiteral("Période"), this);
    BtnFiltre_Date->setObjectName(QStringLiteral("BtnFiltre_Date"));
    BtnFiltre_Date->setToolTip(QStringLiteral("Choisir la période"));
    BtnFiltre_Date->setAutoDefault(false);
    auto *zone = new QVBoxLayout;
    zone->setSpacing(0);
    lbDateTop = new QLabel(this);
    lbDateTop->setObjectName(QStringLiteral("lbDateTop"));
    lbDateBottom = new QLabel(this);
    lbDateBottom->setObjectName(QStringLiteral("lbDateBottom"));
    lbDateCenter = new QLabel(this);
    lbDateCenter->setObjectName(QStringLiteral("lbDateCenter"));
    // The top and bottom labels carry a two-line period and the centre label a one-line period;
    // calculer shows one set and hides the other.
    for (QLabel *l : {lbDateTop, lbDateBottom, lbDateCenter}) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        zone->addWidget(l);
    }
    ligne->addWidget(BtnFiltre_Date);
    ligne->addLayout(zone);

    // The panel opens under the button, over the list, and closes with "Ok" or a click
    // elsewhere.
    CadreDate = new QFrame(this, Qt::Popup);
    CadreDate->setObjectName(QStringLiteral("CadreDate"));
    CadreDate->setFrameShape(QFrame::Box);
    auto *grille = new QGridLayout(CadreDate);
    RadioDate6mois = new QRadioButton(QStringLiteral("+/- 6 mois"), CadreDate);
    RadioDateAnnee = new QRadioButton(QStringLiteral("Exercice"), CadreDate);
    RadioDateMois = new QRadioButton(QStringLiteral("Mois"), CadreDate);
    RadioDatePeriode = new QRadioButton(QStringLiteral("Période      du"), CadreDate);
    // The group, owned by this widget, makes the four radio buttons exclusive.
    auto *groupe = new QButtonGroup(this);
    for (QRadioButton *b : {RadioDate6mois, RadioDateAnnee, RadioDateMois, RadioDatePeriode})
        groupe->addButton(b);
    DateAnnee = new QComboBox(CadreDate);
    DateMois = new QComboBox(CadreDate);
    // Index i of this list becomes month i + 1 in Choix.
    DateMois->addItems(NomsMois());
    DateAnnee2 = new QComboBox(CadreDate);
    DateDebut = new QDateEdit(CadreDate);
    DateFin = new QDateEdit(CadreDate);
    for (QDateEdit *d : {DateDebut, DateFin}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    BtnDateOk = new QPushButton(QStringLiteral("Ok"), CadreDate);
    grille->addWidget(RadioDate6mois, 0, 0);
    grille->addWidget(RadioDateAnnee, 1, 0);
    grille->addWidget(DateAnnee, 1, 1, 1, 3);
    grille->addWidget(RadioDateMois, 2, 0);
    grille->addWidget(DateMois, 2, 1);
    grille->addWidget(DateAnnee2, 2, 2, 1, 2);
    grille->addWidget(RadioDatePeriode, 3, 0);
    grille->addWidget(DateDebut, 3, 1);
    grille->addWidget(new QLabel(QStringLiteral("au"), CadreDate), 3, 2);
    grille->addWidget(DateFin, 3, 3);
    grille->addWidget(BtnDateOk, 4, 3);

    connect(BtnFiltre_Date, &QPushButton::clicked, this, &TFiltrePeriode::OuvrirCadre);
    // Ok only hides the panel, because each change has already recalculated the period.
    connect(BtnDateOk, &QPushButton::clicked, CadreDate, &QWidget::hide);
    // clicked comes only from the user, not from setChecked, so restoring never goes through here.
    for (QRadioButton *b : {RadioDate6mois, RadioDateAnnee, RadioDateMois, RadioDatePeriode})
        connect(b, &QRadioButton::clicked, this, [this] { calculer(true); });
    // Using a combo or a date edit also switches to its mode. The guard matters for the date
    // edits, because dateChanged also fires for the setDate calls of Restaurer.
    const auto choisirPar = [this](QRadioButton *bouton) {
        return [this, bouton] {
            if (m_chargement)
                return;
            bouton->setChecked(true);
            calculer(true);
        };
    };
    connect(DateAnnee, &QComboBox::activated, this, choisirPar(RadioDateAnnee));
    connect(DateMois, &QComboBox::activated, this, choisirPar(RadioDateMois));
    // Choosing the month's year selects month mode, as choosing the month does.
    connect(DateAnnee2, &QComboBox::activated, this, choisirPar(RadioDateMois));
    connect(DateDebut, &QDateEdit::dateChanged, this, choisirPar(RadioDatePeriode));
    connect(DateFin, &QDateEdit::dateChanged, this, choisirPar(RadioDatePeriode));
}

void TFiltrePeriode::OuvrirCadre()
{
    CadreDate->adjustSize();
    // The panel is placed one pixel below the button, in screen coordinates, since the popup is a
    // top-level window.
    CadreDate->move(BtnFiltre_Date->mapToGlobal(QPoint(0, BtnFiltre_Date->height() + 1)));
    CadreDate->show();
}

ChoixPeriode TFiltrePeriode::Choix() const
{
    ChoixPeriode c;
    // With no radio button checked, the mode keeps ChoixPeriode's own default.
    if (RadioDateAnnee->isChecked())
        c.mode = ModePeriode::Exercice;
    else if (RadioDateMois->isChecked())
        c.mode = ModePeriode::Mois;
    else if (RadioDatePeriode->isChecked())
        c.mode = ModePeriode::Periode;
    // An empty list gives index -1, which is read as exercise 0.
    c.exercice = qMax(0, DateAnnee->currentIndex());
    c.mois = DateMois->currentIndex() + 1;
    // A year that is not a number, or an empty list, reads as 0.
    c.annee = DateAnnee2->currentText().toInt();
    c.du = DateDebut->date();
    c.au = DateFin->date();
    return c;
}

void TFiltrePeriode::Restaurer(TDateTime debut, TDateTime fin, bool debutMoisPrecedent)
{
    // The flag is held for the whole restore, so the handlers triggered by filling the controls
    // neither recalculate nor signal.
    m_chargement = true;
    const QDate aujourdhui = Aujourdhui();
    const Exercices exercices = Exercices::DeLEntreprise();
    DateAnnee2->clear();
    for (int a : AnneesPeriode(aujourdhui))
        DateAnnee2->addItem(QString::number(a));
    DateAnnee->clear();
    DateAnnee->addItems(exercices.ListeExercice());
    const ChoixPeriode c = RestaurerPeriode(debut, fin, exercices, aujourdhui, debutMoisPrecedent);
    // The index is clamped to the list; with no exercise at all it becomes -1 and nothing is
    // selected.
    DateAnnee->setCurrentIndex(qMin(c.exercice, DateAnnee->count() - 1));
    DateMois->setCurrentIndex(c.mois - 1);
    // A year absent from the list falls back to the first entry, since findText gives -1.
    DateAnnee2->setCurrentIndex(qMax(0, DateAnnee2->findText(QString::number(c.annee))));
    DateDebut->setDate(c.du);
    DateFin->setDate(c.au);
    QRadioButton *boutons[] = {RadioDate6mois, RadioDateAnnee, RadioDateMois, RadioDatePeriode};
    // The array follows ModePeriode's order: values 0 to 3 must stand for six months, exercise,
    // month and period.
    boutons[int(c.mode)]->setChecked(true);
    // Computes the dates and labels from the restored controls without emitting periodeChangee.
    calculer(false);
    m_chargement = false;
}

bool TFiltrePeriode::AujourdhuiDansPeriode() const
{
    const QDate j = Aujourdhui();
    // Compares days only, with both ends included.
    return m_debut.toDate() <= j && j <= m_fin.toDate();
}

void TFiltrePeriode::calculer(bool signaler)
{
    // Handlers call with signaler true and are ignored while restoring; Restaurer's own call
    // passes false and goes through.
    if (m_chargement && signaler)
        return;
    const Exercices exercices = Exercices::DeLEntreprise();
    const ChoixPeriode c = Choix();
    const Periode p = CalculerPeriode(c, exercices, Aujourdhui());
    m_debut = TDateTime::fromDate(p.du);
    m_fin = TDateTime::fromDate(p.au);
    const LibellesPeriode l = LibellerPeriode(c, p, exercices);
    lbDateTop->setText(l.haut);
    lbDateBottom->setText(l.bas);
    lbDateCenter->setText(l.centre);
    lbDateTop->setVisible(l.deuxLignes);
    lbDateBottom->setVisible(l.deuxLignes);
    lbDateCenter->setVisible(!l.deuxLignes);
    QPalette couleurs = BtnFiltre_Date->palette();
    // The colour is set after m_debut and m_fin are updated: green when today lies in the new
    // period, orange otherwise.
    couleurs.setColor(QPalette::ButtonText, AujourdhuiDansPeriode() ? QColor(0, 110, 0) : QColor(190, 80, 0));
    BtnFiltre_Date->setPalette(couleurs);
    if (signaler)
        emit periodeChangee();
}
