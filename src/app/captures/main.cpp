// The pictures of the README's tour and of the AppStream metainfo, taken from the real
// windows (QWidget::grab) on a dossier: quillet-captures DOSSIER.qzm FOLDER. Run by
// scripts/screenshots under a virtual X server; never edited by hand.
#include "app/ui/Application.h"
#include "app/ui/FicheApp.h"

#include <QDir>
#include <QTabWidget>
#include <QTest>

#include <cstdio>

namespace {

bool capturer(QWidget &fenetre, const QString &fichier)
{
    // Lists and charts fill in after the event that shows them.
    QTest::qWait(700);
    const bool ok = fenetre.grab().save(fichier, "PNG");
    std::fprintf(ok ? stdout : stderr, "%s %s\n", ok ? "écrit" : "impossible d'écrire", qPrintable(fichier));
    return ok;
}

} // namespace

int main(int argc, char *argv[])
{
    ApplicationQuillet app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage : quillet-captures DOSSIER.qzm DOSSIER_IMAGES\n");
        return 2;
    }
    InitialiserApplication(app, false);
    const QDir images(arguments[1]);
    QDir().mkpath(images.path());
    TFicheApp fenetre;
    fenetre.resize(1280, 800);
    fenetre.show();
    if (!QTest::qWaitForWindowExposed(&fenetre))
        return 1;
    bool ok = capturer(fenetre, images.filePath(QStringLiteral("accueil.png")));
    if (!fenetre.OuvrirDossier(arguments[0])) {
        std::fprintf(stderr, "le dossier %s ne s'ouvre pas\n", qPrintable(arguments[0]));
        return 1;
    }
    const char *onglets[] = {"devis.png", "factures.png", "reglements.png", "tableau-de-bord.png"};
    for (int i = 0; i < TFicheApp::NombreOnglets; ++i) {
        fenetre.ClasseurSaisie->setCurrentIndex(i);
        ok = capturer(fenetre, images.filePath(QString::fromLatin1(onglets[i]))) && ok;
    }
    return ok ? 0 : 1;
}
