/*
 * Turns navigation keys and wheel turns into movement of a string grid: keys go through the grid's
 * scroll requests, except Alt+End, which moves the current cell, while the wheel sets the top row
 * directly.
 */
#include "grid/gui/AutoGridScrolling.h"

#include "grid/gui/QELAutoGrids.h"

#include <QKeyEvent>

#include <algorithm>

namespace qel {

bool AutoGridKeyDown(TQELAutoGrid& grid, const QKeyEvent& event)
{
    const auto vertical = [&grid](ScrollCode code) { grid.ScrollRequest(Qt::Vertical, code); };
    const bool alt = event.modifiers() & Qt::AltModifier;
    switch (event.key()) {
    case Qt::Key_PageUp:
        if (alt)
            vertical(ScrollCode::PageUp);
        return true;
    case Qt::Key_PageDown:
        if (alt)
            vertical(ScrollCode::PageDown);
        return true;
    case Qt::Key_Home:
        if (alt)
            vertical(ScrollCode::Top);
        return true;
    case Qt::Key_End:
        if (alt)
            grid.FocusCell(0, grid.RowCount() - 1, true);
        return true;
    case Qt::Key_Up:
        if (alt)
            vertical(ScrollCode::LineUp);
        return true;
    case Qt::Key_Down:
        if (alt)
            vertical(ScrollCode::LineDown);
        return true;
    case Qt::Key_Left:
        if (alt)
            grid.ScrollRequest(Qt::Horizontal, ScrollCode::LineUp);
        return true;
    case Qt::Key_Right:
        if (alt)
            grid.ScrollRequest(Qt::Horizontal, ScrollCode::LineDown);
        return true;
    default:
        return false;
    }
}

void AutoGridWheel(TQELAutoGrid& grid, bool down)
{
    const int top = grid.TopRow();
    // With 100 rows and 20 visible, last is 80, so a turn down from row 79 stops at 80 instead of
    // 82. A grid shorter than its view gives 0.
    const int last = std::max(grid.RowCount() - grid.VisibleRowCount(), 0);
    grid.SetTopRow(down ? std::min(top + 3, last) : std::max(0, top - 3));
}

} // namespace qel
