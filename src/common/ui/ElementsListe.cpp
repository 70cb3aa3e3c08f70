/*
 * Builds the action row above record lists and installs a grid's context menu for its check
 * column. The tick actions act straight on the grid's model for the given column, the export
 * action stays disabled, and the column-width reset is the grid's own action, shared with its
 * header menu.
 */
#include "common/ui/ElementsListe.h"

#include "common/ui/Grille.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace {

// Auto-default off keeps a focused button from taking Enter.
QPushButton *bouton(const QString &texte, const QString &nom, QWidget *parent)
{
    auto *b = new QPushButton(texte, parent);
    b->setObjectName(nom);
    b->setAutoDefault(false);
    return b;
}

} // namespace

BarreActionsListe CreerBarreActionsListe(QWidget *parent, const QString &dupliquer, const QString &supprimer)
{
    BarreActionsListe b;
    b.Ligne = new QHBoxLayout;
    b.Nouveau = bouton(QStringLiteral("Nouveau"), QStringLiteral("BoutonNouveau"), parent);
    b.Dupliquer = bouton(dupliquer, QStringLiteral("BoutonDupliquer"), parent);
    b.Supprimer = bouton(supprimer, QStringLiteral("BoutonSupprimer"), parent);
    // A tool button with InstantPopup opens on a plain click the menu its caller sets; none is set
    // here.
    b.Parametres = new QToolButton(parent);
    b.Parametres->setObjectName(QStringLiteral("BoutonParametres"));
    b.Parametres->setText(QStringLiteral("Paramètres"));
    b.Parametres->setPopupMode(QToolButton::InstantPopup);
    b.Detail = bouton(QStringLiteral("Détail <<"), QStringLiteral("BoutonDetail"), parent);
    b.Ligne->addWidget(b.Nouveau);
    b.Ligne->addWidget(b.Dupliquer);
    b.Ligne->addWidget(b.Supprimer);
    b.Ligne->addWidget(b.Parametres);
    b.Ligne->addStretch();
    b.Ligne->addWidget(b.Detail);
    return b;
}

ActionsCoches InstallerMenuCoches(TGrille &grille, int colonne, QObject *proprietaire)
{
    ActionsCoches a;
    a.CocherTout = new QAction(QStringLiteral("Cocher tout"), proprietaire);
    a.DecocherTout = new QAction(QStringLiteral("Décocher tout"), proprietaire);
    a.Inverser = new QAction(QStringLiteral("Inverser la sélection"), proprietaire);
    a.Exporter = new QAction(QStringLiteral("Exporter le tableau sous Excel"), proprietaire);
    // Shown in the menu but disabled, so it cannot be triggered.
    a.Exporter->setEnabled(false);
    // The lambdas keep references to the model and the view, so the grid must stay alive as long
    // as these actions can fire.
    TModeleGrille &modele = grille.modele();
    QObject::connect(a.CocherTout, &QAction::triggered, proprietaire, [&modele, colonne] { modele.cocherTout(colonne, true); });
    QObject::connect(a.DecocherTout, &QAction::triggered, proprietaire, [&modele, colonne] { modele.cocherTout(colonne, false); });
    QObject::connect(a.Inverser, &QAction::triggered, proprietaire, [&modele, colonne] { modele.inverserCoches(colonne); });
    TVueGrille &vue = grille.vue();
    vue.setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu is built on each request and lives only while exec runs; the captured actions
    // belong to `proprietaire` and survive it.
    QObject::connect(&vue, &QWidget::customContextMenuRequested, proprietaire, [a, &grille, &vue](const QPoint &pos) {
        QMenu menu;
        menu.addAction(a.CocherTout);
        menu.addAction(a.DecocherTout);
        menu.addAction(a.Inverser);
        menu.addSeparator();
        menu.addAction(a.Exporter);
        menu.addAction(&grille.actionReinitialiserLargeurs());
        menu.exec(vue.viewport()->mapToGlobal(pos));
    });
    return a;
}
