/*
 * Positions the plot windows and their dialogs on the screen and keeps the state of a label drag.
 * PlaceDialogBeside settles the dialog's size, lets MoveWindowLeft turn its width into a left
 * position, and then moves it there. A drag begins with StartLabelDrag and goes on with
 * MoveLabelDrag, both writing through the references in LabelDrag to the caller's variables.
 */
#include "lob/gui/LoBPlotWindowParts.h"

#include "graphdialogs/gui/PlotWindowFrame.h"
#include "graphdialogs/gui/QELGraphOutputForm.h"
#include "platform/gui/ScreenPlacement.h"

#include <QDialog>
#include <QEvent>

namespace qel::lob {

void CentreWindow(QWidget* Window)
{
    const QRect s = ScreenRectOf(Window);
    const QSize f = Window->frameGeometry().size();
    Window->move(s.x() + (s.width() - f.width()) / 2, s.y() + (s.height() - f.height()) / 2);
}

// On a screen 1000 wide, a 600 window with a 200 panel and a 300 dialog gets left = 150 and
// DialogPos = 550, leaving 150 free on both sides. On a screen 600 wide the window goes to 0 and
// the dialog to 300.
void MoveWindowLeft(QWidget* Window, const QWidget* Panel, int& DialogPos)
{
    const QRect s = ScreenRectOf(Window);
    const int W = Window->frameGeometry().width();
    int left = 0;
    if (s.width() < W + DialogPos - Panel->width()) {
        DialogPos = s.width() - DialogPos;
    } else {
        left = (s.width() + Panel->width() - W - DialogPos) / 2;
        DialogPos = W + left - Panel->width();
    }
    Window->move(s.x() + left, s.y() + (s.height() - Window->frameGeometry().height()) / 2);
}

void PlaceDialogBeside(QWidget* Window, const QWidget* Panel, QWidget* Dialog)
{
    SettleDialogSize(Dialog);
    int pos = Dialog->frameGeometry().width();
    MoveWindowLeft(Window, Panel, pos);
    const QRect s = ScreenRectOf(Window);
    MoveWithinScreen(
        Dialog, QPoint(s.x() + pos, s.y() + (s.height() - Dialog->frameGeometry().height()) / 2));
}

void CentreGraphOutputOn(const QRect& Screen)
{
    if (QELGraphOutput)
        QELGraphOutput->move(Screen.x() + (Screen.width() - QELGraphOutput->width()) / 2,
            Screen.y() + (Screen.height() - QELGraphOutput->height()) / 2);
}

void CheckWhenActivated(const QWidget* Window, const QEvent* Event, const std::function<void()>& Check)
{
    if (Event->type() == QEvent::ActivationChange && Window->isActiveWindow())
        Check();
}

int RunModal(const std::function<int(QDialog&)>& Runner, QDialog& Dialog)
{
    return Runner ? Runner(Dialog) : Dialog.exec();
}

void StartLabelDrag(QWidget* Window, LabelDrag D, const QRect& R, QPointF Pos)
{
    Window->setCursor(Qt::DragMoveCursor);
    D.R = R;
    D.OffX = D.StartOffX = int(Pos.x());
    D.OffY = D.StartOffY = int(Pos.y());
    D.StartDrag = true;
}

void MoveLabelDrag(QWidget* Window, LabelDrag D, QPointF Pos, const std::function<void()>& Show,
    const std::function<bool(const QRect&)>& Acceptable)
{
    const int x = int(Pos.x()), y = int(Pos.y());
    // An event without movement leaves StartDrag set, so a plain click does not become a drag.
    if (x == D.OffX && y == D.OffY)
        return;
    D.R.translate(x - D.OffX, y - D.OffY);
    Show();
    Window->setCursor(Acceptable(D.R) ? Qt::DragMoveCursor : Qt::ForbiddenCursor);
    D.OffX = x;
    D.OffY = y;
    D.StartDrag = false;
    D.Drag = true;
}

} // namespace qel::lob
