#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

class QWidget;

// Shows a modal box with one OK button, centred over the area (origin: its top-left on the screen;
// only its width and height are used), after a beep when beep is set; owner is the window the box
// belongs to. Kind: 1 information, 2 warning, 3 error; other kinds show nothing. The box is kept
// from running off the right edge of the screen; its left and top edges are not moved back onto
// the screen.
void ShowPlacedMessage(
    int kind, bool beep, const QString& text, QPoint origin, const QRect& area, QWidget* owner = nullptr);

namespace qel {

// Top-left position of a box of the given size, as ShowPlacedMessage places it.
// screenRight is the x just past the right edge of the screen (its width for the primary screen).
QPoint PlacedMessagePosition(QPoint origin, const QRect& area, QSize dialogSize, int screenRight);

} // namespace qel
