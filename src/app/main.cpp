#include "app/ui/Application.h"
#include "app/ui/FicheApp.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    InitialiserApplication(app);
    bool admin = false;
    for (const QString &a : app.arguments().mid(1))
        if (a.compare(QStringLiteral("ADMIN"), Qt::CaseInsensitive) == 0)
            admin = true;
    TFicheApp fenetre(admin);
    fenetre.show();
    return app.exec();
}
