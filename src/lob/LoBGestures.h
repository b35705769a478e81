#pragma once

#include "lob/LoBPlot.h"

#include <QString>

// What a recognised stroke over the LoB/LoD plot does, by its name and the box it covered.

namespace qel::lob {

enum class LoBGestureAction { None, PopupMenu, Beep, Redraw, CheckCI, UncheckCI, CheckZero, UncheckZero };

struct LoBGestureBox {
    int Left = 100000000, Right = -100000000, Top = 100000000, Bottom = -100000000;
    void Add(int X, int Y);
};

// The window's state a gesture reads besides the plot settings (image coordinates).
struct LoBGestureContext {
    int ImageWidth = 0, ImageHeight = 0;
    bool CIShown = false; // the CI check box
    bool DistShown = true; // the distributions check box
};

// Applies a gesture (an empty name: no gesture recognised) to the settings it changes directly
// (minor ticks, interval style, maximum relative frequency with the label positions) and returns
// what the window does next. The plot area is that of U's drawing.
LoBGestureAction DispatchLoBGesture(
    const QString& Name, const LoBGestureBox& Box, const LoBGestureContext& Ctx, TLoBPlotUnit& U);

} // namespace qel::lob
