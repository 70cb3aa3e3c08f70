#include "app/ui/FicheApp.h"

#include "common/Chemins.h"
#include "common/Messages.h"

#include <QLabel>

TFicheApp::TFicheApp(bool modeAdmin, QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("TFicheApp"));
    FCaption = TitreApplication() + QStringLiteral(" ") + VersionProgramme();
    if (modeAdmin)
        FCaption += QStringLiteral(" - ModeAdmin");
    setWindowTitle(FCaption);
    auto *accueil = new QLabel(QStringLiteral("Accueil"), this); // owned by the window
    accueil->setAlignment(Qt::AlignCenter);
    setCentralWidget(accueil);
    resize(1024, 700);
}
