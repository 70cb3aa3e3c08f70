#pragma once

class QApplication;

// Program-wide set-up of the desktop program: names, French translations and
// number formats, the message boxes.
void InitialiserApplication(QApplication &app);
