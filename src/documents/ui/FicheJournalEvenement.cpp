#include "documents/ui/FicheJournalEvenement.h"

#include "common/ui/ChampsSaisie.h"
#include "common/ui/Grille.h"
#include "company/Exercices.h"
#include "documents/Evenement.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString ExportAVenir = QStringLiteral("L'export du tableau vers un tableur arrivera dans une prochaine version.");

QList<ColonneGrille> colonnesJournal()
{
    return {{QStringLiteral("Date pièce"), TypeColonne::Date, 85},
            {QStringLiteral("Pièce"), TypeColonne::Texte, 140},
            {QStringLiteral("Date"), TypeColonne::Date, 85},
            {QStringLiteral("Description"), TypeColonne::Texte, 520}};
}

} // namespace

TFicheListeEvenement::TFicheListeEvenement(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFicheListeEvenement"));
    setWindowTitle(QStringLiteral("Journal des évènements"));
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

    Grille = new TGrille(colonnesJournal(), QStringLiteral("TableauEvenement"), this);
    Grille->setObjectName(QStringLiteral("Grille"));
    principal->addWidget(Grille, 1);

    auto *bas = new QHBoxLayout;
    BoutonExporter = new QPushButton(QStringLiteral("Exporter"), this);
    BoutonExporter->setObjectName(QStringLiteral("BoutonExporter"));
    BoutonExporter->setEnabled(false);
    BoutonExporter->setToolTip(ExportAVenir);
    BoutonFermer = new QPushButton(QStringLiteral("Fermer"), this);
    BoutonFermer->setObjectName(QStringLiteral("BoutonFermer"));
    for (QPushButton *b : {BoutonExporter, BoutonFermer})
        b->setAutoDefault(false);
    bas->addWidget(BoutonExporter);
    bas->addStretch();
    bas->addWidget(BoutonFermer);
    principal->addLayout(bas);

    ActionExporter = new QAction(QStringLiteral("Exporter le tableau sous Excel"), this);
    ActionExporter->setEnabled(false);
    ActionExporter->setToolTip(ExportAVenir);
    TVueGrille &vue = Grille->vue();
    vue.setContextMenuPolicy(Qt::CustomContextMenu);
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
    Periode->setChecked(true);

    connect(Periode, &QCheckBox::toggled, this, &TFicheListeEvenement::Charger);
    connect(DateDebut, &QDateEdit::dateChanged, this, &TFicheListeEvenement::Charger);
    connect(DateFin, &QDateEdit::dateChanged, this, &TFicheListeEvenement::Charger);
    connect(BoutonFermer, &QPushButton::clicked, this, &QDialog::reject);

    resize(950, 550);
    Charger();
}

void TFicheListeEvenement::Charger()
{
    TDateTime debut;
    TDateTime fin;
    if (Periode->isChecked()) {
        debut = TDateTime::fromDate(DateDebut->date());
        fin = TDateTime::fromDate(DateFin->date());
    }
    ArrayEvenement evenements = RecupererEvenements(debut, fin);
    TModeleGrille &m = Grille->modele();
    auto miseAJour = m.miseAJour();
    m.vider();
    for (auto &e : evenements) {
        const int ligne = m.ajouterLigne();
        const RDataEvenement &d = e->Data;
        m.definirValeur(ligne, ColDateFacture, d.DateFacture.days());
        m.definirValeur(ligne, ColPiece, d.Piece);
        m.definirValeur(ligne, ColDate, d.Date.days());
        m.definirValeur(ligne, ColDescription, d.Description);
        m.definirObjet(ligne, std::move(e));
    }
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
