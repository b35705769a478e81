// The regression window's mouse: dragging the plot label, the ID table and the ID labels, and the
// gestures drawn on the plot.
#include "regression/gui/QELRegressionForm.h"

#include "numeric/StrokeRecogniser.h"
#include "numeric/gui/FontsGui.h"
#include "platform/gui/CommandGuard.h"
#include "platform/gui/MessageService.h"
#include "regression/RegressionGestures.h"
#include "regression/RegressionPlotLayout.h"
#include "regression/RegressionState.h"
#include "regression/gui/RegressionPainter.h"
#include "settings/ProcGlobals.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>

#include <cmath>
#include <functional>

namespace {

// Turns mouse input over the plot into changes of the shared window state, followed by a guarded
// redraw. An overlay drag runs through LabelMouseDown, LabelMouseMove and LabelMouseUp, which
// share LRect, the offsets and the two drag flags; the stored position changes only on an accepted
// release. A stroke on the picture is collected in Stroke and ends in DispatchGesture, which picks
// an action from the gesture name, its box and the plot kind. Both paths convert between image
// pixels and layout units with MappingX and MappingY.
qel::RegressionWindowState& St()
{
    return qel::RegWindow();
}

} // namespace

void TQELRegression::LabelMouseDown(int Which, QMouseEvent* e)
{
    // Done before the button test, so a press with any button on an overlay ends stroke tracking.
    Stroke.Tracking = false;
    if (e->button() != Qt::LeftButton)
        return;
    qel::RegressionWindowState& S = St();
    TQELQPHandle* h = Overlay(Which);
    h->setCursor(Qt::ClosedHandCursor);
    LRect = h->geometry();
    // The press outline stays until the release; the dotted focus rectangle follows the mouse.
    RegImage->OutlineColour = Which == 1 ? QColor(Qt::black) : qel::ToQColor(WorkingTemplate.GraphColor);
    RegImage->OutlineStyle = Qt::SolidLine;
    RegImage->Outlines = { LRect };
    RegImage->FocusRects.clear();
    RegImage->update();
    // Positions are taken relative to the picture, not the overlay, so the press, move and release
    // points can be compared directly.
    const QPoint p = h->mapTo(RegImage, e->position().toPoint());
    LOffX = StartOffX = p.x();
    LOffY = StartOffY = p.y();
    LStartDrag = true;
    LDrag = false;
    if (Which >= 2) {
        const int i = Which - 1;
        const int k = S.RegGraphKind;
        // Which 2..6 stands for ID label 1..5, so Which 4 is label 3. Kind 2 has its own set of
        // labels; the other kinds use set 1.
        const int fit = S.IDFit(k == 2 ? 2 : 1, i);
        S.RegHighlight = fit;
        // With a single fit shown nothing is highlighted. LabelMouseUp tests the same count before
        // it restores the picture, so keep the two conditions alike.
        if (S.NumShown(k == 2 ? 2 : 1) > 1)
            HighlightFit(fit, 3 * S.RegPenWidth);
    }
}

void TQELRegression::LabelMouseMove(int Which, QMouseEvent* e)
{
    TQELQPHandle* h = Overlay(Which);
    if (!LStartDrag && !LDrag) {
        if (Which < 2)
            h->setCursor(Qt::OpenHandCursor);
        return;
    }
    const QPoint p = h->mapTo(RegImage, e->position().toPoint());
    // A move event at an unchanged position leaves LDrag false, so the release still counts as a
    // plain click.
    if (p.x() == LOffX && p.y() == LOffY)
        return;
    // The box moves by the distance since the last event, not since the press: going from x 100 to
    // 104 shifts it by 4, and 104 becomes the new base.
    LRect.translate(p.x() - LOffX, p.y() - LOffY);
    LOffX = p.x();
    LOffY = p.y();
    LStartDrag = false;
    LDrag = true;
    const QRect& bounds = Which >= 2 ? St().IDBounds : St().LabelBounds;
    // LabelMouseUp applies the same test to the same bounds, so the forbidden cursor announces a
    // drop that will be refused.
    h->setCursor(qel::RegDropAccepted(LRect, bounds) ? Qt::ClosedHandCursor : Qt::ForbiddenCursor);
    RegImage->FocusRects = { LRect };
    RegImage->update();
}

void TQELRegression::LabelMouseUp(int Which, QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    qel::RegressionWindowState& S = St();
    TQELQPHandle* h = Overlay(Which);
    const QPoint p = h->mapTo(RegImage, e->position().toPoint());
    // The release is compared with the press point, so a drag that comes back to where it began
    // changes nothing.
    const bool moved = LDrag && (p.x() != StartOffX || p.y() != StartOffY);
    const QRect dropped = LRect;
    LStartDrag = LDrag = false;
    RegImage->Outlines.clear();
    RegImage->FocusRects.clear();
    RegImage->OutlineStyle = Qt::DotLine;
    RegImage->update();
    h->setCursor(Qt::OpenHandCursor);
    const int k = S.RegGraphKind == 2 ? 2 : 1;
    const QRect& bounds = Which >= 2 ? S.IDBounds : S.LabelBounds;
    // The stored position is kept here. Restoring the picture removes the highlight drawn at the
    // press; an accepted drop needs no restore because it redraws the plot.
    if (!moved || !qel::RegDropAccepted(dropped, bounds)) {
        if (Which >= 2 && S.NumShown(k) > 1)
            RestorePicture();
        return;
    }
    GuardedRedraw([&] {
        const int px = static_cast<int>(std::lround(dropped.left() / S.MappingX)) - S.XOrigin;
        // Layout y grows upwards from YOrigin while pixels grow downwards. QRect::bottom() is one
        // less than top plus height, hence the + 1: a box with top 100 and height 20 ends at 120,
        // which with MappingY 0.5 is 240 units, and YOrigin 1000 gives py 760.
        const int py = S.YOrigin - static_cast<int>(std::lround((dropped.bottom() + 1) / S.MappingY));
        if (Which >= 2) {
            const int i = Which - 1;
            // Converts layout units to axis values: px 250, XLenL 50, XScal 100 and RegXMin 2 give
            // 4. ID labels are limited in layout units before the conversion, whereas the plot
            // label and table are limited afterwards, by MinXValue and MinYValue.
            S.IDX(k, i) = (std::max(0, px) - S.XLenL) / S.XScal + S.RegXMin;
            S.IDY(k, i) = (std::max(0, py) - S.YLenL) / S.YScal + S.RegYMin;
        } else {
            const double x = std::max((px - S.XLenL) / S.XScal + S.RegXMin, S.MinXValue);
            const double y = std::max((py - S.YLenL) / S.YScal + S.RegYMin, S.MinYValue);
            if (Which == 0) {
                S.LabelX(k) = x;
                S.LabelY(k) = y;
            } else {
                S.TableX(k) = x;
                S.TableY(k) = y;
            }
        }
        DisplayReg();
    });
}

void TQELRegression::RegImageMouseDown(QMouseEvent* e)
{
    // The right button opens the plot menu itself.
    Stroke.Begin(e->position(), e->button() != Qt::RightButton);
}

void TQELRegression::RegImageMouseMove(QMouseEvent* e)
{
    Stroke.Extend(e->position());
}

void TQELRegression::RegImageMouseUp(QMouseEvent*)
{
    // The release event is not read; recognition works on Stroke, and DispatchGesture is handed
    // over as the callback that receives the result.
    Frame.FinishStroke(Stroke, std::bind_front(&TQELRegression::DispatchGesture, this));
}

void TQELRegression::DispatchGesture(const QString& Name, const QRect& Box, const QPoint& End)
{
    qel::RegressionWindowState& S = St();
    // The zones must be in image pixels like Box, so layout units are multiplied by the mapping:
    // XLen 1200 at MappingX 0.5 becomes 600.
    const qel::RegPlotZones z { static_cast<int>(std::lround(S.XOrigin * S.MappingX)),
        static_cast<int>(std::lround(S.YOrigin * S.MappingY)),
        static_cast<int>(std::lround(S.XLen * S.MappingX)),
        static_cast<int>(std::lround(S.YLen * S.MappingY)),
        static_cast<int>(std::lround(S.MajorBand * S.MappingX)) };
    const int kind = S.RegGraphKind;
    using A = qel::RegGestureAction;
    const A a = qel::RegGestureFor(Name, Box, z, kind, RegImage->width(), RegImage->height());
    const auto redraw = [this] { GuardedRedraw([this] { DisplayReg(); }); };
    const auto toggle = [&](bool& flag) {
        flag = !flag;
        redraw();
    };
    const auto size = [&](int step) {
        int& v = kind == 1 ? S.RegDataSize() : kind == 5 ? S.QQDataSize : S.ResidDataSize;
        // The new size is checked before it is stored, so the limits 1..12 hold: a step up from 12
        // gives 13, which beeps and leaves 12. Kind 1 also beeps when no points are in range.
        const int next = v + step;
        if ((kind == 1 && S.RegPointsInRange() == 0) || next < 1 || next > 12) {
            qel::Beep();
            return;
        }
        v = next;
        redraw();
    };
    // The axis function has already run when its result arrives as ok. On false there is only a
    // beep; otherwise ResetLabels comes first so that the redraw uses what it has set.
    const auto zoom = [&](bool ok) {
        if (!ok) {
            qel::Beep();
            return;
        }
        ResetLabels();
        redraw();
    };
    // A plot whose button is disabled cannot be reached by a stroke either.
    const auto show = [](QRadioButton* b) {
        if (b->isEnabled())
            b->setChecked(true);
        else
            qel::Beep();
    };
    // The stroke's share of the axis length: a box 150 pixels wide on a 600 pixel axis gives 0.25.
    // An axis without length gives 0 instead of a division by zero.
    const double fx = z.XLen > 0 ? double(Box.width()) / z.XLen : 0;
    const double fy = z.YLen > 0 ? double(Box.height()) / z.YLen : 0;
    switch (a) {
    case A::None:
        return;
    case A::Beep:
        qel::Beep();
        return;
    case A::Popup:
        RPopupMenu->popup(RegImage->mapToGlobal(End));
        return;
    case A::ToggleLogX:
        S.ResidLinearX = !S.ResidLinearX;
        redraw();
        return;
    case A::ToggleMinorX:
        toggle(kind <= 2 ? S.XMinorTicks(kind) : kind == 5 ? S.QQXMinorTicks : S.ResidXMinorTicks);
        return;
    case A::ToggleMinorY:
        toggle(kind <= 2 ? S.YMinorTicks(kind) : kind == 5 ? S.QQYMinorTicks : S.ResidYMinorTicks);
        return;
    case A::SizeUp:
        size(1);
        return;
    case A::SizeDown:
        size(-1);
        return;
    case A::ShowCR:
        show(CRRadioButton);
        return;
    case A::ShowResid:
        show(ResidRadioButton);
        return;
    case A::ShowReg:
        show(RegRadioButton);
        return;
    case A::ExtendX:
        zoom(qel::ExtendAxis(S, 1, fx));
        return;
    case A::ShrinkX:
        zoom(qel::ShrinkAxis(S, 1, fx));
        return;
    case A::ExtendY:
        zoom(qel::ExtendAxis(S, 2, fy));
        return;
    case A::ShrinkY:
        zoom(qel::ShrinkAxis(S, 2, fy));
        return;
    case A::MoreX:
        // The step is negative for the More actions and positive for the Fewer actions, on both
        // axes.
        zoom(qel::StepIntervals(S, 1, -1));
        return;
    case A::FewerX:
        zoom(qel::StepIntervals(S, 1, 1));
        return;
    case A::MoreY:
        zoom(qel::StepIntervals(S, 2, -1));
        return;
    case A::FewerY:
        zoom(qel::StepIntervals(S, 2, 1));
        return;
    }
}
