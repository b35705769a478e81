#pragma once

#include <QRect>

// What a pointer gesture drawn on the Bland-Altman plot does, by the gesture and the place of its
// drag box against the plot frame of the last screen drawing.

namespace qel {

enum class BAGestureAction {
    Nothing,
    Beep,
    Popup, // a tap: the plot menu
    ToggleLinearX,
    ToggleXMinorTicks,
    ToggleYMinorTicks,
    ForwardCI, // off or hatch 1 -> on with hatch 0; on with hatch 0 -> off
    BackwardCI, // off or hatch 0 -> on with hatch 1; on with hatch 1 -> off
    LargerSymbols,
    SmallerSymbols,
    NextType,
    PreviousType,
};

// The frame: left, width, height, bottom (the X axis) and the tick-label band depth.
struct BAGestureFrame {
    int L = 0, W = 0, H = 0, B = 0, T = 0;
};

// The window's state the table reads.
struct BAGestureState {
    bool Regression = false, Blowup = false, BackTransform = false;
    int GraphType = 1;
    bool PercentAvailable = true, SDAvailable = false;
    int SymbolSize = 1;
    bool LogAvailable = true; // no data shift: the mean axis may be logarithmic
};

// The action of gesture id (0 none recognised) over the drag box x0..x1, y0..y1 (image pixels, y
// downwards) on an image of the size given; a box off the image does nothing.
BAGestureAction BAGestureFor(
    int id, const QRect& box, QSize image, const BAGestureFrame& f, const BAGestureState& s);

// The graph type a Next or Previous action shows; 0 when it beeps.
int BAGestureGraphType(BAGestureAction a, const BAGestureState& s);

} // namespace qel
