#pragma once

#include <QPointF>
#include <QRect>

#include <functional>

class QDialog;
class QEvent;
class QWidget;

// What the blank histogram and the LoB plot windows share beside the plot-window frame: their
// places on the screen (frame included) beside their dialogs, the modal runs and label dragging.
namespace qel::lob {

// The window, frame included, centred on its screen.
void CentreWindow(QWidget* Window);
// The window moved so that a dialog DialogPos wide stands at its right over the option panel (at
// the screen's right where the screen is too narrow); DialogPos becomes the dialog's left.
void MoveWindowLeft(QWidget* Window, const QWidget* Panel, int& DialogPos);
// A dialog of the window placed that way, centred down the screen.
void PlaceDialogBeside(QWidget* Window, const QWidget* Panel, QWidget* Dialog);
// The graph output dialog, if open, centred on the screen (after the window was resized).
void CentreGraphOutputOn(const QRect& Screen);
// An activation of the window runs Check (the system settings may have changed meanwhile).
void CheckWhenActivated(const QWidget* Window, const QEvent* Event, const std::function<void()>& Check);
// A modal run through Runner when one is set (tests answer dialogs that way), else exec.
int RunModal(const std::function<int(QDialog&)>& Runner, QDialog& Dialog);

// The drag state of a window's labels.
struct LabelDrag {
    bool& StartDrag;
    bool& Drag;
    QRect& R;
    int& OffX;
    int& OffY;
    int& StartOffX;
    int& StartOffY;
};
// A press at Pos on a label whose bounds are R starts the drag.
void StartLabelDrag(QWidget* Window, LabelDrag D, const QRect& R, QPointF Pos);
// A move to Pos: R follows it, Show draws it, the cursor says whether Acceptable takes it there.
void MoveLabelDrag(QWidget* Window, LabelDrag D, QPointF Pos, const std::function<void()>& Show,
    const std::function<bool(const QRect&)>& Acceptable);

} // namespace qel::lob
