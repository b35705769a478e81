#pragma once

#include <QPointF>
#include <QRect>

// Geometry of the graph window's drags: the drop of a label, the table or the inset converted into
// data units of a plot of the last drawing, the allowed areas and the resize of the inset by a
// corner handle keeping its aspect ratio.
namespace qel {

// A rectangle as the drags keep it: left and top inclusive, right and bottom one past.
struct DragRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    static DragRect FromQRect(const QRect& r)
    {
        return { r.x(), r.y(), r.x() + r.width(), r.y() + r.height() };
    }
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
};

// An allowed area given by its edges (right and bottom as drawn).
DragRect DragAreaOf(const QRect& area);

// The dragged rectangle lies inside the area: left beyond its left, top not above its top, right
// not beyond its right, bottom above its bottom.
bool InsideDragArea(const DragRect& r, const DragRect& area);

// The data position of a dropped rectangle's left and bottom edge (image pixels) on the plot of
// profile type `type` as last laid out (PlotLeft, PlotBottom, pads, scales and minima).
QPointF DropToData(int left, int bottom, int type, double imageScaleX, double imageScaleY);

// The corner handles of the inset.
enum class InsetCorner { NW, NE, SE, SW };

// The inset rectangle while its corner follows the pointer, the opposite corner of `start` fixed and
// the aspect ratio of `start` kept.
DragRect ResizedInset(const DragRect& start, InsetCorner corner, QPoint pointer);

// The inset width percentage after a resize from startWidth to newWidth, held to 45..65.
int ResizedInsetSize(int newWidth, int startWidth, int insetSize);

} // namespace qel
