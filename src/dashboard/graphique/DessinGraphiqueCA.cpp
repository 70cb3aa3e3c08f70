#include "dashboard/graphique/DessinGraphiqueCA.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QLegend>
#include <QLinearGradient>
#include <QPainter>
#include <QStackedBarSeries>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace {

// Fonts are given in units of the painter (96 per inch, as the report's page), never in
// points, which a printer would resolve at its own resolution before the page's scale.
QFont police(double points)
{
    QFont f(QStringLiteral("Calibri"));
    f.setPixelSize(qRound(points * 96.0 / 72.0));
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

QBarSet *serie(const QString &legende, TColor couleur, const std::array<Currency, MoisGraphique> &valeurs)
{
    auto *s = new QBarSet(legende);
    QLinearGradient degrade(0, 0, 1, 0);
    degrade.setCoordinateMode(QGradient::ObjectBoundingMode);
    degrade.setColorAt(0, CouleurQt(couleur));
    degrade.setColorAt(1, CouleurQt(AssombrirCouleur(couleur, 50)));
    s->setBrush(degrade);
    s->setPen(QPen(Qt::black, 1));
    s->setLabelColor(CouleurQt(CouleurTexteGraphique));
    for (const Currency &v : valeurs)
        s->append(v.toDouble());
    return s;
}

} // namespace

void DessinerGraphiqueCA(QPainter &peintre, const QRect &cible, const QSize &taille, const DonneesGraphiqueCA &donnees)
{
    const QColor texte = CouleurQt(CouleurTexteGraphique);
    auto *graphique = new QChart;
    graphique->setAnimationOptions(QChart::NoAnimation);
    graphique->setBackgroundVisible(false);
    graphique->setDropShadowEnabled(false);
    graphique->setMargins(QMargins(4, 4, 4, 4));
    graphique->setBackgroundRoundness(0);
    graphique->setLocalizeNumbers(true);
    graphique->setLocale(QLocale(QLocale::French, QLocale::France));

    auto *series = new QStackedBarSeries;
    series->setBarWidth(0.8);
    series->append(serie(QStringLiteral("CA facturé"), CouleurCAFacture, donnees.facture));
    series->append(serie(QStringLiteral("CA devisé"), CouleurCADevise, donnees.devis));
    graphique->addSeries(series);

    auto *axeX = new QBarCategoryAxis;
    axeX->append(donnees.mois);
    axeX->setLinePen(QPen(texte, 1));
    axeX->setLabelsFont(police(8));
    axeX->setLabelsColor(texte);
    axeX->setGridLineVisible(false);
    graphique->addAxis(axeX, Qt::AlignBottom);
    series->attachAxis(axeX);

    // From zero up to the highest month, both series stacked; a month lowered below
    // zero by credit notes stays in view.
    double haut = 0;
    double bas = 0;
    for (int i = 0; i < MoisGraphique; ++i) {
        const double f = donnees.facture[i].toDouble();
        const double d = donnees.devis[i].toDouble();
        haut = std::max({haut, f + std::max(d, 0.0), std::max(f, 0.0) + d});
        bas = std::min({bas, f, d, f + d});
    }
    auto *axeY = new QValueAxis;
    axeY->setRange(bas, haut > bas ? haut : bas + 1);
    axeY->applyNiceNumbers();
    if (bas >= 0)
        axeY->setMin(0);
    axeY->setLabelFormat(QStringLiteral("%.0f"));
    if (axeY->max() - axeY->min() < 5)
        axeY->setLabelFormat(QStringLiteral("%.1f"));
    axeY->setLinePen(QPen(texte, 1));
    axeY->setGridLineVisible(true);
    axeY->setGridLinePen(QPen(texte, 0.5, Qt::DotLine));
    axeY->setLabelsFont(police(8));
    axeY->setLabelsColor(texte);
    graphique->addAxis(axeY, Qt::AlignLeft);
    series->attachAxis(axeY);

    // The legend at the top right of the chart.
    QLegend *legende = graphique->legend();
    legende->setVisible(true);
    legende->setFont(police(8));
    legende->setLabelColor(texte);
    legende->setBackgroundVisible(false);
    legende->setBorderColor(Qt::transparent);
    legende->setAlignment(Qt::AlignTop);
    legende->detachFromChart();

    QGraphicsScene scene;
    scene.addItem(graphique); // the scene owns the chart
    graphique->setGeometry(QRectF(QPointF(0, 0), QSizeF(taille)));
    // A detached legend lays its markers out one under the other: the two series
    // stacked at the top right, above the plot.
    const QSizeF ligne = legende->effectiveSizeHint(Qt::PreferredSize);
    const QSizeF tailleLegende(ligne.width(), 1.5 * ligne.height() + 2);
    legende->setGeometry(QRectF(taille.width() - tailleLegende.width() - 4, 0, tailleLegende.width(), tailleLegende.height()));
    graphique->setMargins(QMargins(4, qRound(tailleLegende.height()), 4, 2));
    graphique->layout()->activate();
    legende->update();
    peintre.save();
    peintre.setRenderHint(QPainter::Antialiasing);
    scene.render(&peintre, QRectF(cible), QRectF(QPointF(0, 0), QSizeF(taille)), Qt::IgnoreAspectRatio);
    peintre.restore();
}

bool InstallerDessinGraphiqueCA()
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return false;
    DefinirDessinGraphiqueCA(DessinerGraphiqueCA);
    return true;
}
