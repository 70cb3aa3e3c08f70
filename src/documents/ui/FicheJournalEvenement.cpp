/*
 * Shows the journal's entries in a grid, with a period filter made of a check box and two dates.
 * The filter starts on the current fiscal year. Ticking the box or changing either date calls
 * Charger, which reads the entries for the bounds through RecupererEvenements. RemplirJournal then
 * refills the grid with them. The Exporter button and the grid's context-menu action share one
 * export callback.
 */
#include "documents/ui/FicheJournalEvenement.h"

#include "common/ui/ChampsSaisie.h"
#include "common/ui/Grille.h"
#include "company/Exercices.h"
#include "documents/GrilleJournal.h"
#include "listio/ui/ExportTableau.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

TFicheListeEvenement::TFicheListeEvenement(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFicheListeEvenement"));
    setWindowTitle(QStringLiteral("Journal des évènements"));
    // The window can be maximised to give the wide grid more room.
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    construire();
}

void TFicheListeEvenement::construire()
{
    auto *principal = new QVBoxLayout(this);
    auto *explication = new QLabel(
        QStringLiteral("Le journal des évènements reprend la liste des modifications effectuées à posteriori sur les factures"),
        this);
    explication->setWordWrap(true);
    principal->addWidget(explication);

    auto *filtre = new QHBoxLayout;
    Periode = new QCheckBox(QStringLiteral("Période"), this);
    Periode->setObjectName(QStringLiteral("Periode"));
    DateDebut = ChampDate(QStringLiteral("DateDebut"), this);
    DateFin = ChampDate(QStringLiteral("DateFin"), this);
    auto *du = new QLabel(QStringLiteral("du"), this);
    du->setBuddy(DateDebut);
    auto *au = new QLabel(QStringLiteral("au"), this);
    au->setBuddy(DateFin);
    filtre->addWidget(Periode);
    filtre->addWidget(du);
    filtre->addWidget(DateDebut);
    filtre->addWidget(au);
    filtre->addWidget(DateFin);
    filtre->addStretch();
    principal->addLayout(filtre);

    Grille = new TGrille(ColonnesJournal(), QStringLiteral("TableauEvenement"), this);
    Grille->setObjectName(QStringLiteral("Grille"));
    principal->addWidget(Grille, 1);

    auto *bas = new QHBoxLayout;
    BoutonExporter = new QPushButton(QStringLiteral("Exporter"), this);
    BoutonExporter->setObjectName(QStringLiteral("BoutonExporter"));
    BoutonExporter->setToolTip(QStringLiteral("Exporter le tableau sous Excel"));
    BoutonFermer = new QPushButton(QStringLiteral("Fermer"), this);
    BoutonFermer->setObjectName(QStringLiteral("BoutonFermer"));
    // With autoDefault off, pressing Enter in a date field does not trigger Exporter or Fermer.
    for (QPushButton *b : {BoutonExporter, BoutonFermer})
        b->setAutoDefault(false);
    bas->addWidget(BoutonExporter);
    bas->addStretch();
    bas->addWidget(BoutonFermer);
    principal->addLayout(bas);

    ActionExporter = new QAction(QStringLiteral("Exporter le tableau sous Excel"), this);
    TVueGrille &vue = Grille->vue();
    vue.setContextMenuPolicy(Qt::CustomContextMenu);
    // A new menu is built on each request and runs modally on the stack. It offers the shared
    // export action and the grid's reset-widths action.
    connect(&vue, &QWidget::customContextMenuRequested, this, [this, &vue](const QPoint &pos) {
        QMenu menu;
        menu.setToolTipsVisible(true);
        menu.addAction(ActionExporter);
        menu.addAction(&Grille->actionReinitialiserLargeurs());
        menu.exec(vue.viewport()->mapToGlobal(pos));
    });

    // The current fiscal year, set before the handlers so that the list is read once.
    const Exercices exercices = Exercices::DeLEntreprise();
    DateDebut->setDate(exercices.ExerciceDebut(-1).toDate());
    DateFin->setDate(exercices.ExerciceFin(-1).toDate());
    // These values are set before any handler is connected, so none of them triggers Charger.
    Periode->setChecked(true);

    connect(Periode, &QCheckBox::toggled, this, &TFicheListeEvenement::Charger);
    connect(DateDebut, &QDateEdit::dateChanged, this, &TFicheListeEvenement::Charger);
    connect(DateFin, &QDateEdit::dateChanged, this, &TFicheListeEvenement::Charger);
    connect(BoutonFermer, &QPushButton::clicked, this, &QDialog::reject);
    // One callback serves both the button and the menu action, so both export the same way.
    const auto exporter = [this] { ExporterTableau(Grille, QStringLiteral("Liste des évènements")); };
    connect(BoutonExporter, &QPushButton::clicked, this, exporter);
    connect(ActionExporter, &QAction::triggered, this, exporter);

    resize(950, 550);
    // This is the only read at opening, using the period set above.
    Charger();
}

void TFicheListeEvenement::Charger()
{
    // When the box is unticked, both bounds stay default-constructed and the dates are ignored.
    TDateTime debut;
    TDateTime fin;
    if (Periode->isChecked()) {
        debut = TDateTime::fromDate(DateDebut->date());
        fin = TDateTime::fromDate(DateFin->date());
    }
    // The grid's rows are replaced by the entries just read.
    RemplirJournal(Grille->modele(), RecupererEvenements(debut, fin));
}

int TFicheListeEvenement::NombreEvenements() const
{
    return Grille->modele().nombreLignes();
}

void AfficherJournalEvenements()
{
    TFicheListeEvenement fiche(QApplication::activeWindow());
    fiche.exec();
}
