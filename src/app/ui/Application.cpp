#include "app/ui/Application.h"

#include "app/Initialisation.h"

#include "common/Journal.h"
#include "common/Messages.h"
#include "common/ui/MessagesQt.h"
#include "dashboard/graphique/DessinGraphiqueCA.h"
#include "documents/ui/FicheSaisieFacture.h"
#include "printing/FacturePDF.h"
#include "printing/ui/FicheApercuPDF.h"
#include "storage/ErreurSQL.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QIcon>
#include <QTranslator>

namespace {

// Logged with SQLite's own text only: the statement may carry values best kept out of the log.
void signalerErreur(const QString &cle, const QString &detail, const QString &texte)
{
    JournalErreur(cle, detail);
    MessageErreurApp(texte + QStringLiteral("\r\n\r\nDétail : ") + detail);
}

} // namespace

ApplicationQuillet::ApplicationQuillet(int &argc, char **argv) : QApplication(argc, argv) {}

bool ApplicationQuillet::notify(QObject *destinataire, QEvent *evenement)
{
    try {
        return QApplication::notify(destinataire, evenement);
    } catch (const ErreurSQL &e) {
        signalerErreur(QStringLiteral("Erreur SQL"), e.message() + QStringLiteral(" (code %1)").arg(e.codeNatif()),
                       QStringLiteral("Le dossier a refusé une opération : elle a été interrompue et n'est peut-être pas "
                                      "complète. Vérifiez-en le résultat avant de continuer."));
    } catch (const std::exception &e) {
        signalerErreur(QStringLiteral("Erreur"), QString::fromUtf8(e.what()),
                       QStringLiteral("Une erreur a interrompu l'opération en cours : elle n'est peut-être pas complète. "
                                      "Vérifiez-en le résultat avant de continuer."));
    }
    return false;
}

void InitialiserApplication(QApplication &app, bool modeAdmin)
{
    QCoreApplication::setOrganizationName(QStringLiteral("Norvane"));
    QCoreApplication::setApplicationName(QStringLiteral("Quillet"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUILLET_VERSION));
    DefinirTitreApplication(QStringLiteral("Quillet"));
    // The desktop matches the windows to the installed desktop file and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(QUILLET_APP_ID));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/" QUILLET_APP_ID ".svg")));

    // The program speaks French whatever the locale: Qt's own dialogs and buttons too.
    static QTranslator traductionQt;
    if (traductionQt.load(QLocale(QLocale::French, QLocale::France), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&traductionQt);

    installerMessages(std::make_unique<MessagesQt>());
    installerEditeurDocuments(std::make_unique<EditeurDocumentsFenetres>(modeAdmin));
    InitialiserCoeur();
    InstallerDessinGraphiqueCA();
    // The editors' previews and the print button: the renderer and the print dialog.
    InstallerRenduDocuments();
    InstallerImpressionDocuments();
    InstallerFichiersEtCourrier();
}
