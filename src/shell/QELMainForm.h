#pragma once

#include <QMainWindow>

// The main window of the program: data mode shows the open data file, graph mode the open graph.
class TQELMain : public QMainWindow {
    Q_OBJECT

public:
    explicit TQELMain(QWidget* parent = nullptr);
    ~TQELMain() override;

    static QString ProgramTitle();
};
