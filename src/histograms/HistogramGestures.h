#pragma once

#include "graph/GraphGestures.h"
#include "histograms/HistogramAxes.h"

#include <QString>

#include <array>
#include <optional>

// What a stroke over the histogram window's picture does: the region of its box, the table of
// gestures by name and the commands on the histogram state. The window feeds the recognised name
// and the stroke and carries out the reply.

namespace qel {

// The axes of the last screen drawing in picture pixels (y downwards).
struct HistGestureFrame {
    int PictureWidth = 0, PictureHeight = 0;
    int L = 0, B = 0, W = 0, H = 0; // PlotLeft, PlotBottom, XLength, YLength
    int AxisBand = 0;
};

struct HistGestureReply {
    bool Beep = false;
    bool Redraw = false;
    bool Popup = false;
    int StepSet = 0; // +1 next set, -1 previous set (the window beeps when it cannot)
    int RangeRadio = 0; // the configure dialog's range radio to check (1..3)
};

// The gesture of this name ("" when none was recognised) over the stroke. Changes the histogram
// state (bins, peak, X and count axes, minor ticks, label and table positions, pointers).
HistGestureReply HistGesture(const QString& Name, const GestureStroke& Stroke, const HistGestureFrame& F);

// Where a stroke over a histogram picture lands and what it asks for (every histogram window
// shares the regions and the table of gestures; each carries the commands out on its own state).
enum class HistGestureCommand {
    None,
    Popup,
    Beep,
    ToggleXMinor,
    ToggleYMinor, // the window beeps when the count axis has no minor ticks
    Bins, // Up (Forward) or Down inside the plot
    StepSet, // Right (Forward) or Left inside the plot
    XBand, // Right (Forward) or Left in the X-axis band
    XIntervals, // Chevron Right (Forward: more intervals) or Left across the X axis
    CountTop, // Up (Forward) or Down in the Y-axis band
    YIntervals, // Chevron Up (Forward: more intervals) or Down across the Y axis
};
struct HistGestureRoute {
    HistGestureCommand Command = HistGestureCommand::None;
    bool Forward = false;
    int Height = 0; // the stroke's height in pixels
};
HistGestureRoute RouteHistGesture(
    const QString& Name, const GestureStroke& Stroke, const HistGestureFrame& F);

// The share of Range a stroke dy high of a plot H high asks for: at least 1.
int GestureShare(int dy, int H, int Range);

// The count axes a gesture may choose between: the automatic one (top A) and the raised one
// (ScaleCountAxis of 1.4 times the automatic top), and the top C in force with its intervals.
struct HistCountLimits {
    HistCountItem Auto, Raised;
    int A = 0, T = 0, C = 0, Intervals = 0;
};
HistCountLimits CountLimitsOf(const HistCountItem& Auto, int Intervals, int Step);
// The count axis an Up (raise) or Down stroke dy of H pixels gives; nothing when it beeps.
std::optional<HistCountItem> SteppedCountTop(bool Up, int dy, int H, const HistCountLimits& L);
// The count partition next to the one in force (More: more intervals); nothing when it beeps.
std::optional<HistCountItem> SteppedCountPartition(bool More, const HistCountLimits& L);
// The X partition next to the one of axis X (More: more intervals); nothing when it beeps.
std::optional<std::array<int, 8>> SteppedXPartition(const std::array<int, 8>& X, bool More);

} // namespace qel
