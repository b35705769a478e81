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

// Resizing the inset by a corner handle: the corner opposite stays, the ratio is kept.
enum class QPCorner { NW, NE, SW, SE };
QRect ResizeInsetRect(const QRect& Inset, QPCorner Corner, const QPoint& Mouse);

// The size limits of a resize from an inset of Width x Height shown at Size %: 45 % to 65 %.
struct QPResizeLimits {
    int MinW = 0, MaxW = 0, MinH = 0, MaxH = 0;
};
QPResizeLimits InsetResizeLimits(int Width, int Height, int Size);
bool InsetResizeValid(const QRect& Resized, const QRect& Area, const QPResizeLimits& Limits);
// The inset size after a resize to NewWidth from Width at Size %, kept within 45..65.
int InsetSizeAfterResize(int NewWidth, int Width, int Size);

} // namespace qel
