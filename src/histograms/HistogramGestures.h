#pragma once

#include "graph/GraphGestures.h"

#include <QString>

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

} // namespace qel
