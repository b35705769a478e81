#pragma once

#include <QFrame>
#include <QList>

class QLabel;
class QTimer;

// The splash window shown while the main window is set up: six picture panels are revealed one
// after another, and it cannot close before its 14th tick of 350 ms.
class TQELSplash : public QFrame {
    Q_OBJECT

public:
    explicit TQELSplash(QWidget* parent = nullptr, int pixelsPerInch = 96);

    bool CanClose() const;
    int TickCount() const { return FTicks; }
    QList<QWidget*> PicturePanels() const { return FPanels; }
    QWidget* StartPanel() const { return FStartPanel; }
    void SplashTimerTimer();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    int Scaled(int length) const;

    int FPixelsPerInch;
    int FTicks = 0;
    QTimer* FSplashTimer = nullptr;
    QWidget* FStartPanel = nullptr;
    QList<QWidget*> FPanels;
    QLabel* FTitleLabel = nullptr;
};

