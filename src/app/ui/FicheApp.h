#pragma once

#include <QMainWindow>

// The main window. Its caption carries the program version.
class TFicheApp : public QMainWindow
{
    Q_OBJECT
public:
    explicit TFicheApp(bool modeAdmin = false, QWidget *parent = nullptr);

    QString FCaption;
};
