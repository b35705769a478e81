#pragma once

#include "regression/RegressionWindowState.h"

#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>

// The regression window's mouse gestures without the window: which action a recognised stroke asks
// for in which zone of the plot, and the axis zoom of the regression plot with its "nice" layouts.

namespace qel {

enum class RegGestureAction {
    None,
    Beep,
    Popup,
    ToggleLogX, // the residual plots' X axis between logarithmic and linear
    ToggleMinorX,
    ToggleMinorY,
    SizeUp,
    SizeDown,
    ShowCR, // check the confidence-region radio button
    ShowResid,
    ShowReg,
    ExtendX,
    ShrinkX,
    MoreX,
    FewerX,
    ExtendY,
    ShrinkY,
    MoreY,
    FewerY,
};

// The plot's corner, axis lengths and axis band in image pixels.
struct RegPlotZones {
    int XOrigin = 0, YOrigin = 0, XLen = 0, YLen = 0, Band = 0;
};

// The action of the gesture Name (the recogniser's name; empty for none) drawn with the box Box on
// an image ImageW x ImageH, for plot kind Kind.
RegGestureAction RegGestureFor(
    const QString& Name, const QRect& Box, const RegPlotZones& Z, int Kind, int ImageW, int ImageH);

// A dragged label's rectangle (image pixels) may be dropped in Bounds: strictly right of its left
// edge and above its bottom, the top and right edges accepted. Bounds run from their top-left to
// their bottom-right corner point; a label's right and bottom edges lie just beyond its last pixel.
bool RegDropAccepted(const QRect& Dropped, const QRect& Bounds);

// The nice layouts of a proposed maximum ("8 x 0.15", most intervals first); with InRange, only
// when it accepts M.
QStringList NiceAxisLayouts(double M, const std::function<bool(double)>& InRange = {});
// The axis layout from zero of layout item Item ("n x step").
RegAxisLayout LayoutFromItem(const QString& Item);

// The regression plot's axis (1 X, 2 Y) for the zoom: its current, automatic and lowest allowed
// maximum.
double ZoomCurrentMax(RegressionWindowState& S, int Axis);
double ZoomAutoMax(int Axis);
double ZoomLowestMax(int Axis);

// The zoom gestures on the regression plot; Fraction is the gesture's length over the axis length.
// False asks for a beep (nothing changed).
bool ExtendAxis(RegressionWindowState& S, int Axis, double Fraction);
bool ShrinkAxis(RegressionWindowState& S, int Axis, double Fraction);
// More (Step -1) or fewer (Step +1) intervals over the same maximum.
bool StepIntervals(RegressionWindowState& S, int Axis, int Step);

} // namespace qel
