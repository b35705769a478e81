#pragma once

#include "numeric/ColorsAndFonts.h"
#include "settings/DisplaySchemes.h"

#include <QDialog>
#include <QSize>

#include <functional>

class QKeyEvent;
class TQELAutoGrid;

// The frame of the automation log windows: the one-column log grid in the protocol display scheme
// above the button panel, fitted to the screen. The grid moves only by Alt+navigation keys, the
// mouse wheel and the scroll bars.
class TQELAutoLogView : public QDialog {
    Q_OBJECT
public:
    TQELAutoLogView(QWidget* owner, int panelHeight);

    TQELAutoGrid* QELAutoDetails() const { return FGrid; }
    QWidget* ViewPanel() const { return FPanel; }

protected:
    // Override when valid, else the size of the window's (or the primary) screen, else 1024 x 768.
    QSize ScreenSize(const QSize& Override) const;
    // When the width is not 580/640 of Screen's the window takes 580/640 x 410/480 of it, centred,
    // and Sized gets that size; then the grid and the panel below it fill the window.
    void FitToScreen(const QSize& Screen, const std::function<void(const QSize&)>& Sized);
    QFont DisplayFont() const;
    // The grid's colours and font from the scheme.
    void ApplyScheme();
    // The grid repainted when the system colour behind the background has changed.
    void RefreshBackground();
    // The form's key rules; true when the key was taken (navigation keys always are).
    bool FormKeyDown(QKeyEvent* event);
    // A key press outside the grid's viewport that the form's rules take.
    bool FormKeyTaken(QObject* watched, QEvent* event);
    void keyPressEvent(QKeyEvent* event) override;
    // The wheel over the panel and the controls a window watches scrolls the grid too.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

    TProtDisplayParams FScheme;
    TColor AProgBGColor = 0;
    TQELAutoGrid* FGrid = nullptr;
    QWidget* FPanel = nullptr;

private:
    int FPanelHeight = 0;
};
