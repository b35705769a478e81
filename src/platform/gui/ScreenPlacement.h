#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// Where dialogs go on the screen: the part of it that windows may cover, and placing a dialog
// beside or below its window without letting it leave that part.

namespace qel {

// The part of the screen a window lies on that windows may cover, without its task bars and docks
// (the primary screen before the window has one); 1024 x 768 without a screen.
QRect AvailableRectOf(const QWidget* window);

// Stands in for every screen (the whole screen of ScreenRectOf and the part above) while it is not
// empty; an empty rectangle gives the real screens back.
void SetScreenRectOverride(const QRect& screen);

// The top-left corner nearest to topLeft at which a frame of the given size lies within area; a
// frame larger than the area keeps its top-left corner inside it.
QPoint WithinArea(const QRect& area, const QSize& frame, const QPoint& topLeft);

// A dialog not yet shown and never sized takes now the size its layout gives it when it is shown.
void SettleDialogSize(QWidget* dialog);

// Moves a dialog to topLeft, or as little aside as keeps its whole frame within the available area
// of its owner's screen.
void MoveWithinScreen(QWidget* dialog, const QPoint& topLeft);

// A shown window that no longer lies wholly within the available area of its screen (after a
// change of the displays) shrinks as far as its minimum size allows and moves within it.
void KeepWithinScreen(QWidget* window);
// The same for every window and dialog that shows (pop-ups and tips excepted).
void KeepWindowsWithinScreen();

} // namespace qel
