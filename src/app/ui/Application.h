#pragma once

#include <QApplication>

// The desktop program's application object. An error raised while an event is handled
// (a statement the dossier refused, deep in a window) ends that handling only: it is
// written to the diagnostic log and told in an error box, and the program goes on with
// its windows and unsaved work, instead of aborting.
class ApplicationQuillet : public QApplication
{
public:
    ApplicationQuillet(int &argc, char **argv);
    bool notify(QObject *destinataire, QEvent *evenement) override;
};

// Program-wide set-up of the desktop program: names, French translations and
// number formats, the message boxes, the document windows (in administrator mode or not).
void InitialiserApplication(QApplication &app, bool modeAdmin = false);
