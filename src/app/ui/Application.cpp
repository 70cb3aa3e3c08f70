#include "app/ui/Application.h"

#include "app/Initialisation.h"

#include "common/Messages.h"
#include "common/ui/MessagesQt.h"
#include "documents/ui/FicheSaisieFacture.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

void InitialiserApplication(QApplication &app, bool modeAdmin)
{
    QCoreApplication::setOrganizationName(QStringLiteral("Norvane"));
    QCoreApplication::setApplicationName(QStringLiteral("Quillet"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUILLET_VERSION));
    DefinirTitreApplication(QStringLiteral("Quillet"));

    // Formats follow the system locale; a bare C/POSIX locale means French.
    if (QLocale::system().name() == QStringLiteral("C") || QLocale::system().language() == QLocale::C)
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));

    // The program speaks French whatever the locale: Qt's own dialogs and buttons too.
    static QTranslator traductionQt;
    if (traductionQt.load(QLocale(QLocale::French, QLocale::France), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&traductionQt);

    installerMessages(std::make_unique<MessagesQt>());
    installerEditeurDocuments(std::make_unique<EditeurDocumentsFenetres>(modeAdmin));
    InitialiserCoeur();
}
