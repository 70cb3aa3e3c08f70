/*
 * Builds the dashboard window: a bar with the period button, a clickable zone showing the period,
 * and an edition menu; a PDF preview of the report; and a floating frame of radio buttons and
 * pickers that chooses the period. A choice in the frame goes through choix() and FiltreDate,
 * which compute the period, show its labels, keep it in the company parameters as
 * Filtre_DateDebut/Filtre_DateFin and regenerate the preview through AfficherInfos. The edition
 * actions reuse those filter dates: a PDF file opened in another program, a vector print, or a
 * mail with the file attached. The Loading flag stops the widgets' signals from acting while
 * Initialiser fills them.
 */
#include "dashboard/ui/FicheTableauDeBord.h"

#include "common/Chemins.h"
#include "common/Horloge.h"
#include "common/Messages.h"
#include "common/Nombres.h"
#include "common/ui/ApercuPdf.h"
#include "company/Client.h"
#include "company/Entreprise.h"
#include "company/Exercices.h"
#include "dashboard/RapportTableauDeBord.h"
#include "printing/PDFPrinter.h"
#include "storage/DataMod.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {

QDate jour(TDateTime d)
{
    // A day count of zero or less gives a null QDate, and the report functions receive that null
    // date unchanged.
    return d.days() > 0 ? d.toDate() : QDate();
}

} // namespace

TFicheTableauDeBord::ChoixImprimante &TFicheTableauDeBord::ChoisirImprimante()
{
    // The static is built on the first call and handed out by non-const reference. Assigning
    // through it replaces the printer choice for every later call. The default opens a modal print
    // dialog and reports whether it was accepted.
    static ChoixImprimante choix = [](QPrinter &printer, QWidget *parent) {
        QPrintDialog dialogue(&printer, parent);
        return dialogue.exec() == QDialog::Accepted;
    };
    return choix;
}

TFicheTableauDeBord::EnvoiMail &TFicheTableauDeBord::EnvoyerMail()
{
    // The desktop's mail program through xdg-email, arguments passed apart (never
    // through a shell): no recipient, the compose window shown.
    static EnvoiMail envoi = [](const QString &sujet, const QString &texte, const QString &fichier) {
        // startDetached does not wait for the mail program. True only means xdg-email could be
        // started, not that a mail was sent.
        return QProcess::startDetached(QStringLiteral("xdg-email"), {QStringLiteral("--subject"), sujet, QStringLiteral("--body"), texte,
                                                                     QStringLiteral("--attach"), fichier});
    };
    return envoi;
}

TFicheTableauDeBord::TFicheTableauDeBord(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TFicheTableauDeBord"));
    setWindowTitle(QStringLiteral("Tableau de bord"));

    // The bar: the date button, the period shown, the edition button.
    auto *barre = new QHBoxLayout;
    BtnFiltre_Date = new QPushButton(QStringLiteral("Période"), this);
    BtnFiltre_Date->setObjectName(QStringLiteral("BtnFiltre_Date"));
    BtnFiltre_Date->setToolTip(QStringLiteral("Choisir la période du tableau de bord"));
    // ZoneAcompte is a frame holding the period labels. It has no click signal, so eventFilter
    // turns a mouse release on it, or on any of its labels, into a click of the date button.
    ZoneAcompte = new QFrame(this);
    ZoneAcompte->setObjectName(QStringLiteral("ZoneAcompte"));
    ZoneAcompte->setFrameShape(QFrame::StyledPanel);
    ZoneAcompte->setCursor(Qt::PointingHandCursor);
    ZoneAcompte->setMinimumWidth(170);
    auto *zone = new QVBoxLayout(ZoneAcompte);
    zone->setContentsMargins(8, 2, 8, 2);
    zone->setSpacing(0);
    lbDateTop = new QLabel(ZoneAcompte);
    lbDateTop->setObjectName(QStringLiteral("lbDateTop"));
    lbDateBottom = new QLabel(ZoneAcompte);
    lbDateBottom->setObjectName(QStringLiteral("lbDateBottom"));
    lbDateCenter = new QLabel(ZoneAcompte);
    lbDateCenter->setObjectName(QStringLiteral("lbDateCenter"));
    // Only one layout is shown at a time: top and bottom labels for a two-line period, or the
    // centre label alone. FiltreDate switches their visibility.
    for (QLabel *l : {lbDateTop, lbDateBottom, lbDateCenter}) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        zone->addWidget(l);
        l->installEventFilter(this);
    }
    ZoneAcompte->installEventFilter(this);
    // The frame keeps room for two label lines plus 8 pixels, so it does not resize when the
    // period switches between one line and two.
    ZoneAcompte->setMinimumHeight(2 * lbDateTop->fontMetrics().height() + 8);
    BtnEditer = new QPushButton(QStringLiteral("Editer "), this);
    BtnEditer->setObjectName(QStringLiteral("BtnEditer"));
    BtnEditer->setToolTip(QStringLiteral("Editer le tableau de bord"));
    PanneauEdition = new QMenu(this);
    PanneauEdition->setObjectName(QStringLiteral("PanneauEdition"));
    QAction *pdf = PanneauEdition->addAction(QStringLiteral("PDF"), this, &TFicheTableauDeBord::BtnPDFClick);
    pdf->setObjectName(QStringLiteral("BtnPDF"));
    pdf->setToolTip(QStringLiteral("Editer au format PDF"));
    QAction *imprimer = PanneauEdition->addAction(QStringLiteral("Imprimer"), this, &TFicheTableauDeBord::BtnImprimerClick);
    imprimer->setObjectName(QStringLiteral("BtnImprimer"));
    QAction *mail = PanneauEdition->addAction(QStringLiteral("Envoyer"), this, &TFicheTableauDeBord::BtnMailClick);
    mail->setObjectName(QStringLiteral("BtnMail"));
    mail->setToolTip(QStringLiteral("Envoyer par mail en PDF"));
    // QMenu hides its actions' tooltips unless this is turned on.
    PanneauEdition->setToolTipsVisible(true);
    BtnEditer->setMenu(PanneauEdition);
    barre->addWidget(BtnFiltre_Date);
    barre->addWidget(ZoneAcompte);
    barre->addStretch();
    barre->addWidget(BtnEditer);

    ViewerPDF = new TApercuPdf(this);
    ViewerPDF->setObjectName(QStringLiteral("ViewerPDF"));
    ViewerPDF->DefinirPageEntiere(true);

    auto *disposition = new QVBoxLayout(this);
    disposition->addLayout(barre);
    disposition->addWidget(ViewerPDF, 1);

    // The period frame, over the report, shown under the date button.
    CadreDate = new QFrame(this);
    CadreDate->setObjectName(QStringLiteral("CadreDate"));
    CadreDate->setFrameShape(QFrame::Box);
    CadreDate->setAutoFillBackground(true);
    auto *grille = new QGridLayout(CadreDate);
    RadioDate6mois = new QRadioButton(QStringLiteral("+/- 6 mois"), CadreDate);
    RadioDate6mois->setObjectName(QStringLiteral("RadioDate6mois"));
    RadioDateAnnee = new QRadioButton(QStringLiteral("Exercice"), CadreDate);
    RadioDateAnnee->setObjectName(QStringLiteral("RadioDateAnnee"));
    RadioDateMois = new QRadioButton(QStringLiteral("Mois"), CadreDate);
    RadioDateMois->setObjectName(QStringLiteral("RadioDateMois"));
    RadioDatePeriode = new QRadioButton(QStringLiteral("Période      du"), CadreDate);
    RadioDatePeriode->setObjectName(QStringLiteral("RadioDatePeriode"));
    // The group keeps exactly one of the four radios checked.
    auto *groupe = new QButtonGroup(this);
    for (QRadioButton *b : {RadioDate6mois, RadioDateAnnee, RadioDateMois, RadioDatePeriode})
        groupe->addButton(b);
    DateAnnee = new QComboBox(CadreDate);
    DateAnnee->setObjectName(QStringLiteral("DateAnnee"));
    DateMois = new QComboBox(CadreDate);
    DateMois->setObjectName(QStringLiteral("DateMois"));
    DateMois->addItems(NomsMois());
    DateAnnee2 = new QComboBox(CadreDate);
    DateAnnee2->setObjectName(QStringLiteral("DateAnnee2"));
    DateDebut = new QDateEdit(CadreDate);
    DateDebut->setObjectName(QStringLiteral("DateDebut"));
    DateFin = new QDateEdit(CadreDate);
    DateFin->setObjectName(QStringLiteral("DateFin"));
    for (QDateEdit *d : {DateDebut, DateFin}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    BtnDateOk = new QPushButton(QStringLiteral("Ok"), CadreDate);
    BtnDateOk->setObjectName(QStringLiteral("BtnDateOk"));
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
    CadreDate->hide();

    connect(BtnFiltre_Date, &QPushButton::clicked, this, &TFicheTableauDeBord::BtnFiltre_DateClick);
    // Ok only closes the frame. Each change made in it has already been applied by the connections
    // below.
    connect(BtnDateOk, &QPushButton::clicked, CadreDate, &QWidget::hide);
    // clicked is emitted only for user clicks, never for setChecked. A radio checked from code, as
    // in selectionner, therefore triggers nothing here.
    for (QRadioButton *b : {RadioDate6mois, RadioDateAnnee, RadioDateMois, RadioDatePeriode})
        connect(b, &QRadioButton::clicked, this, [this] {
            if (!Loading)
                FiltreDate(true);
        });
    // Touching a picker checks its mode's radio first, so choix() reads that mode, and then
    // applies the period. QDateEdit::dateChanged also fires on setDate from code, which is why the
    // Loading test is needed: without it, Initialiser's setDate calls would switch to the Période
    // mode and save.
    const auto choisirPar = [this](QRadioButton *bouton) {
        return [this, bouton] {
            if (Loading)
                return;
            selectionner(bouton);
            FiltreDate(true);
        };
    };
    connect(DateAnnee, &QComboBox::activated, this, choisirPar(RadioDateAnnee));
    connect(DateMois, &QComboBox::activated, this, choisirPar(RadioDateMois));
    // The year picker of the month line belongs to the Mois mode, just like the month picker.
    connect(DateAnnee2, &QComboBox::activated, this, choisirPar(RadioDateMois));
    connect(DateDebut, &QDateEdit::dateChanged, this, choisirPar(RadioDatePeriode));
    connect(DateFin, &QDateEdit::dateChanged, this, choisirPar(RadioDatePeriode));

    // Initialiser runs last because it reads and sets widgets created above.
    Initialiser();
}

TFicheTableauDeBord::~TFicheTableauDeBord() = default;

void TFicheTableauDeBord::selectionner(QRadioButton *bouton)
{
    bouton->setChecked(true);
}

ChoixPeriode TFicheTableauDeBord::choix() const
{
    // When none of the three radios below is checked, mode keeps the default value of
    // ChoixPeriode.
    ChoixPeriode c;
    if (RadioDateAnnee->isChecked())
        c.mode = ModePeriode::Exercice;
    else if (RadioDateMois->isChecked())
        c.mode = ModePeriode::Mois;
    else if (RadioDatePeriode->isChecked())
        c.mode = ModePeriode::Periode;
    // currentIndex is -1 for an empty list, so this clamps it to 0.
    c.exercice = qMax(0, DateAnnee->currentIndex());
    // The month index runs from 0 to 11, so the stored month runs from 1 to 12.
    c.mois = DateMois->currentIndex() + 1;
    // Empty or non-numeric text becomes year 0.
    c.annee = DateAnnee2->currentText().toInt();
    c.du = DateDebut->date();
    c.au = DateFin->date();
    return c;
}

void TFicheTableauDeBord::Initialiser()
{
    // Loading stays true until the end, so the setDate calls and the final FiltreDate neither act
    // through the connections nor save the company.
    Loading = true;
    const QDate aujourdhui = Aujourdhui();
    const Exercices exercices = Exercices::DeLEntreprise();
    DateAnnee2->clear();
    for (int a : AnneesPeriode(aujourdhui))
        DateAnnee2->addItem(QString::number(a));
    DateAnnee->clear();
    DateAnnee->addItems(exercices.ListeExercice());

    const RDataParamEntreprise &e = Entreprise().Data;
    const ChoixPeriode c = RestaurerPeriode(e.FiltreTableauDeBord_DateDebut, e.FiltreTableauDeBord_DateFin, exercices, aujourdhui, true);
    // The restored index is clamped to the current list of fiscal years. With an empty list this
    // becomes setCurrentIndex(-1).
    DateAnnee->setCurrentIndex(qMin(c.exercice, DateAnnee->count() - 1));
    DateMois->setCurrentIndex(c.mois - 1);
    // A restored year missing from the list falls back to the first entry.
    DateAnnee2->setCurrentIndex(qMax(0, DateAnnee2->findText(QString::number(c.annee))));
    // Without a restored period the pickers hold their defaults; with one, its dates.
    DateDebut->setDate(c.du);
    DateFin->setDate(c.au);
    switch (c.mode) {
    case ModePeriode::SixMois: selectionner(RadioDate6mois); break;
    case ModePeriode::Exercice: selectionner(RadioDateAnnee); break;
    case ModePeriode::Mois: selectionner(RadioDateMois); break;
    case ModePeriode::Periode: selectionner(RadioDatePeriode); break;
    }
    // The period and its labels are computed here, but no report is generated.
    FiltreDate(false);
    Loading = false;
}

void TFicheTableauDeBord::FiltreDate(bool RafraichirListe)
{
    const Exercices exercices = Exercices::DeLEntreprise();
    const ChoixPeriode c = choix();
    const Periode p = CalculerPeriode(c, exercices, Aujourdhui());
    Filtre_DateDebut = TDateTime::fromDate(p.du);
    Filtre_DateFin = TDateTime::fromDate(p.au);
    const LibellesPeriode l = LibellerPeriode(c, p, exercices);
    lbDateTop->setText(l.haut);
    lbDateBottom->setText(l.bas);
    lbDateCenter->setText(l.centre);
    lbDateTop->setVisible(l.deuxLignes);
    lbDateBottom->setVisible(l.deuxLignes);
    lbDateCenter->setVisible(!l.deuxLignes);

    RDataParamEntreprise &e = Entreprise().Data;
    // The change is measured before the assignment below, since comparing afterwards would always
    // find the values equal.
    const bool change = e.FiltreTableauDeBord_DateDebut != Filtre_DateDebut || e.FiltreTableauDeBord_DateFin != Filtre_DateFin;
    e.FiltreTableauDeBord_DateDebut = Filtre_DateDebut;
    e.FiltreTableauDeBord_DateFin = Filtre_DateFin;
    // The new dates are always kept in the in-memory company parameters. They are written to
    // storage only when they changed, outside loading, and with a connected data module.
    if (!Loading && change && DataMod().EstConnecte())
        Entreprise().Sauvegarder();
    if (RafraichirListe)
        AfficherInfos();
}

void TFicheTableauDeBord::AfficherInfos()
{
    if (!DataMod().EstConnecte())
        return;
    const Occupation occupation;
    // An empty file name keeps the report in memory only. A failed report leaves empty bytes, and
    // the viewer is loaded with those empty bytes.
    const RapportTableauDeBord rapport = GenererTableauDeBord(QString(), jour(Filtre_DateDebut), jour(Filtre_DateFin));
    m_rapport = rapport.pdf;
    ViewerPDF->Vider();
    ViewerPDF->Charger(m_rapport);
    ViewerPDF->DefinirPageEntiere(true);
}

QString TFicheTableauDeBord::GenererFichier()
{
    QString fichier = NomFichierTableauDeBord();
    const QString dossier = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // EnregistrerFichier starts from the proposed name in the documents folder. When it returns
    // false, the save is abandoned and an empty path is returned.
    if (!EnregistrerFichier(dossier, fichier, QStringLiteral("pdf"), QStringLiteral("Enregistrer le tableau de bord"),
                            QStringLiteral("Fichiers PDF|*.pdf")))
        return {};
    // The report is generated again with the current filter dates, not taken from the preview's
    // bytes. It is written to the chosen file.
    const RapportTableauDeBord rapport = GenererTableauDeBord(fichier, jour(Filtre_DateDebut), jour(Filtre_DateFin));
    if (!rapport.ok()) {
        MessageErreur(rapport.erreur, QStringLiteral("Tableau de bord"));
        return {};
    }
    // The caller gets the written path, or an empty string after a cancel or an error that has
    // already been shown.
    return fichier;
}

void TFicheTableauDeBord::BtnFiltre_DateClick()
{
    CadreDate->adjustSize();
    // Both widgets are children of this window, so the button's geometry gives the right
    // coordinates: the frame's corner lands 1 pixel below the button's bottom-left.
    CadreDate->move(BtnFiltre_Date->geometry().bottomLeft() + QPoint(0, 1));
    CadreDate->raise();
    CadreDate->show();
}

void TFicheTableauDeBord::BtnPDFClick()
{
    // The menu is hidden first, so it does not stay open over the dialogs and programs that
    // follow.
    PanneauEdition->hide();
    const QString fichier = GenererFichier();
    if (!fichier.isEmpty() && QFileInfo::exists(fichier))
        OuvrirAvecProgramme(fichier);
}

void TFicheTableauDeBord::BtnImprimerClick()
{
    PanneauEdition->hide();
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Tableau de bord"));
    printer.setPageOrientation(QPageLayout::Landscape);
    // The indicators are computed only after the printer is accepted, so a cancel runs no query.
    if (!ChoisirImprimante()(printer, this))
        return;
    // Drawn again on the printer, as vectors, rather than printing the view's pictures.
    const Occupation occupation;
    const IndicateursTableauDeBord indicateurs = CalculerIndicateurs(jour(Filtre_DateDebut), jour(Filtre_DateFin));
    TPDFPrinter p;
    if (!p.CommencerDocument(&printer)) {
        MessageErreur(QStringLiteral("L'impression du tableau de bord n'a pas pu commencer."), QStringLiteral("Tableau de bord"));
        return;
    }
    DessinerTableauDeBord(p, indicateurs);
    // A failure to finish the document is reported to the user, but the page has already been
    // drawn.
    if (!p.TerminerDocument())
        MessageErreur(QStringLiteral("L'impression du tableau de bord a échoué."), QStringLiteral("Tableau de bord"));
}

void TFicheTableauDeBord::BtnMailClick()
{
    PanneauEdition->hide();
    const QString fichier = GenererFichier();
    if (fichier.isEmpty())
        return;
    QString texte = QStringLiteral("Ci-joint le tableau de bord");
    // With a client filter, the name is added when that client can still be found. For example,
    // "Ci-joint le tableau de bord de Durand du 05/03/2024".
    if (DataMod().IdFiltreClient != 0)
        if (const auto client = RecupererClient(DataMod().IdFiltreClient))
            texte += QStringLiteral(" de ") + client->Data.Nom;
    texte += QStringLiteral(" du ") + Aujourdhui().toString(QStringLiteral("dd/MM/yyyy"));
    // The file already exists at this point, so the message can point to it when the mail program
    // does not start.
    if (!EnvoyerMail()(QStringLiteral("Tableau de Bord"), texte, fichier))
        MessageErreur(QStringLiteral("Le programme de messagerie n'a pas pu être lancé. Le tableau de bord est enregistré dans « %1 ».")
                          .arg(NormaliserSeparateurs(fichier)),
                      QStringLiteral("Tableau de bord"));
}

bool TFicheTableauDeBord::eventFilter(QObject *objet, QEvent *evenement)
{
    // Only the release is handled, so one click opens the frame once.
    if (evenement->type() == QEvent::MouseButtonRelease
        && (objet == ZoneAcompte || objet == lbDateTop || objet == lbDateBottom || objet == lbDateCenter))
        BtnFiltre_DateClick();
    // The event is always passed on, so the frame and labels still receive it.
    return QWidget::eventFilter(objet, evenement);
}
