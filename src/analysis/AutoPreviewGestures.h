#pragma once

#include <QString>

#include <array>

// What a stroke drawn over the estimate-all preview's plot does: the regions of the plot, the
// gestures by name and the CV-axis top steps. The window feeds the recognised name and the
// stroke's box and carries the answer out through its own controls.

namespace qel {

// The CV-axis tops offered, ascending.
inline constexpr std::array<int, 18> PreviewCVMaxValues
    = { 1, 2, 3, 4, 5, 6, 8, 10, 12, 15, 20, 25, 30, 40, 50, 60, 80, 100 };

// The stroke's bounding box in image pixels (y downwards); a new stroke starts empty.
struct PreviewStrokeBox {
    int MaxX = -100000000;
    int MinX = 100000000;
    int MaxY = -100000000;
    int MinY = 100000000;
    void Extend(int x, int y);
};

// The plot of the last screen drawing: origin, axis lengths and the strip beside the Y axis.
struct PreviewPlotFrame {
    int XOrigin = 0;
    int YOrigin = 0;
    int XAxisLen = 0;
    int YAxisLen = 0;
    int Strip = 0;
};

// The options a gesture reads.
struct PreviewGestureState {
    int GraphType = 1;
    int DataSize = 12;
    int CVMax = 20;
    bool CIEnabled = false;
    bool ShowCI = false;
    int CIStyle = 1;
    int LastGraphType = 3; // the graph types run 1..LastGraphType
    // The up-down strokes toggle the minor ticks only from within the X axis's length (the
    // Bland-Altman auto-estimation's preview); otherwise a stroke overlapping the axis will do.
    bool MinorTicksWithinXAxis = false;
};

enum class PreviewGestureAction {
    None, // no gesture recognised: nothing changes
    Beep,
    ToggleLogMean,
    ToggleLogSD,
    ToggleMinorTicks,
    BandOn, // with Style
    BandStyle, // the band stays on in Style
    BandOff,
    LargerData,
    SmallerData,
    GraphType, // to GraphType
    CVTop, // to CVTop
};

struct PreviewGestureReply {
    PreviewGestureAction Action = PreviewGestureAction::None;
    int Style = 0;
    int GraphType = 0;
    int CVTop = 0;
};

// Whether the box lies within an image of width x height.
bool PreviewStrokeInImage(const PreviewStrokeBox& box, int width, int height);

// The reply to the gesture of this name (empty: none recognised) over the box.
PreviewGestureReply PreviewGesture(const QString& name, const PreviewStrokeBox& box,
    const PreviewPlotFrame& frame, const PreviewGestureState& state);

// The CV-axis top after a stroke d pixels high on a Y axis Ly long, raising or lowering c; 0 when
// it cannot go further (100 up, 1 down).
int PreviewCVTopStep(bool up, int c, int d, int Ly);

} // namespace qel
