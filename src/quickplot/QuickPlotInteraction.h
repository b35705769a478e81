#pragma once

#include <QRect>
#include <QString>

// The quick plot's stroke and drag rules as plain decisions: what a recognised stroke does where
// it was drawn, the CV maximum a vertical stroke beside the Y axis gives, and the drop tests.

namespace qel {

enum class QPStrokeAction {
    None,
    Beep,
    PopupMenu,
    ToggleXLinear,
    ToggleYLinear,
    ToggleMinorX,
    ToggleMinorY,
    ForwardCI,
    BackwardCI,
    ToggleData,
    DataSizeUp,
    DataSizeDown,
    NextGraphType,
    PreviousGraphType,
    RaiseCVMax,
    LowerCVMax,
    BackToCV, // a left stroke inside the inset plot
};

// The plot rectangle of the screen drawing: left edge L (Y axis), bottom edge B (X axis), W x H.
struct QPPlotRect {
    int L = 0, B = 0, W = 0, H = 0;
};

// Box: the stroke's bounding box (left = min X, right = max X, top = min Y, bottom = max Y) in
// image pixels; Name the recogniser's name (empty when none). GraphType 1..4.
QPStrokeAction QuickPlotStrokeAction(const QString& Name, const QRect& Box, const QPPlotRect& Plot,
    int GestureBand, int GraphType, int ImageWidth, int ImageHeight);

// The CV maximum after an up (or down) stroke of Fraction of the plot height at the current one.
int CVMaxAfterStroke(int Current, bool Up, double Fraction);

// A dragged label or inset rectangle is dropped inside Area: left edge right of the area's left,
// top not above its top, right edge not right of its right, bottom above its bottom.
bool DropInside(const QRect& Dragged, const QRect& Area);

} // namespace qel
