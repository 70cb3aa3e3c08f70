#pragma once

class QApplication;

// Program-wide set-up of the desktop program: names, French translations and
// number formats, the message boxes, the document windows (in administrator mode or not).
void InitialiserApplication(QApplication &app, bool modeAdmin = false);
