/*
 * Does the arithmetic for dragging over the graph image: bounds tests, turning a drop point into
 * axis values, and resizing the inset in proportion. Nothing here changes state, but DropToData
 * reads the shared axis scales and pads, so its result fits only the drawing they describe.
 */
#include "graph/GraphMouse.h"

#include "datafiles/FileState.h"
#include "graph/GraphState.h"
#include "numeric/NumberFormat.h"

#include <algorithm>
#include <cmath>

namespace qel {

DragRect DragAreaOf(const QRect& area)
{
    return { area.left(), area.top(), area.right(), area.bottom() };
}

bool InsideDragArea(const DragRect& r, const DragRect& area)
{
    // Touching the left or bottom edge counts as outside, touching the top or right as inside.
    return r.Left > area.Left && r.Top >= area.Top && r.Right <= area.Right && r.Bottom < area.Bottom;
}

QPointF DropToData(int left, int bottom, int type, double imageScaleX, double imageScaleY)
{
    // Image scaling is undone before measuring from the plot corner; drops left of or below it
    // count as 0.
    const int p = std::max(0, static_cast<int>(::Round(left / imageScaleX)) - PlotLeft);
    const int q = std::max(0, PlotBottom - static_cast<int>(::Round(bottom / imageScaleY)));
    const bool linearX = (type == 4 || type == 5) ? BlowUpLinear : QPLinear;
    const bool logY = (type == 1 && !QPVarLinear) || (type == 2 && !QPSDLinear);
    // On a log axis XScale is pixels per decade: p - XPad equal to XScale gives 10 * XMin.
    const double x = linearX ? XMin + (p - XPad) / XScale : XMin * std::pow(10.0, (p - XPad) / XScale);
    const double y = logY ? YMin * std::pow(10.0, (q - YPad) / YScale) : q / YScale;
    return { x, y };
}

DragRect ResizedInset(const DragRect& start, InsetCorner corner, QPoint pointer)
{
    const int W = start.Width(), H = start.Height();
    QPoint fixed;
    switch (corner) {
    case InsetCorner::NW:
        fixed = QPoint(start.Right, start.Bottom);
        break;
    case InsetCorner::NE:
        fixed = QPoint(start.Left, start.Bottom);
        break;
    case InsetCorner::SE:
        fixed = QPoint(start.Left, start.Top);
        break;
    case InsetCorner::SW:
        fixed = QPoint(start.Right, start.Top);
        break;
    }
    // Distances are absolute, so a pointer dragged past the fixed corner enlarges the box on its
    // original side.
    const int c = std::abs(pointer.x() - fixed.x());
    const int b = std::abs(pointer.y() - fixed.y());
    int width = c, height = b;
    // The larger scaling wins: 200 x 100 with c = 100, b = 80 becomes 160 x 80, as 2 > 1.25.
    if (H > 0 && b > 0 && double(W) / H > double(c) / b) {
        width = static_cast<int>(::Round(double(W) * b / H));
    } else if (W > 0) {
        height = static_cast<int>(::Round(double(H) * c / W));
    }
    switch (corner) {
    case InsetCorner::NW:
        return { fixed.x() - width, fixed.y() - height, fixed.x(), fixed.y() };
    case InsetCorner::NE:
        return { fixed.x(), fixed.y() - height, fixed.x() + width, fixed.y() };
    case InsetCorner::SE:
        return { fixed.x(), fixed.y(), fixed.x() + width, fixed.y() + height };
    case InsetCorner::SW:
        return { fixed.x() - width, fixed.y(), fixed.x(), fixed.y() + height };
    }
    return start;
}

int ResizedInsetSize(int newWidth, int startWidth, int insetSize)
{
    if (startWidth <= 0)
        return std::clamp(insetSize, 45, 65);
    // Size 50 widened from 200 to 300 gives 75, clamped to 65.
    const auto size = static_cast<int>(::Round(double(newWidth) * insetSize / startWidth));
    return std::clamp(size, 45, 65);
}

} // namespace qel
