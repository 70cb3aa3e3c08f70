#include "app/ui/Application.h"
#include "app/ui/FicheApp.h"

#include <cstdio>
#include <cstring>

namespace {

// The ADMIN switch, written with or without a leading "-" or "/", in any case.
bool estSwitchAdmin(QString argument)
{
    if (argument.startsWith(QChar('-')) || argument.startsWith(QChar('/')))
        argument.remove(0, 1);
    return argument.compare(QStringLiteral("ADMIN"), Qt::CaseInsensitive) == 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // Answered before any window or display is needed, as quillet-cli does.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("quillet %s\n", QUILLET_VERSION);
            return 0;
        }
    }
    ApplicationQuillet app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    bool admin = false;
    for (const QString &a : arguments)
        admin = admin || estSwitchAdmin(a);
    InitialiserApplication(app, admin);
    TFicheApp fenetre(admin, arguments);
    fenetre.show();
    return app.exec();
}
