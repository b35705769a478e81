/*
 * Default grid services of EditingHost: scrolling, focus and line moves go to the current grid,
 * and nothing happens when there is none.
 */
#include "editing/EditingHost.h"

#include <algorithm>

namespace qel {

void EditingHost::MoveTopLeft(int ALeft, int ATop)
{
    if (TQELDataGrid* g = Grid()) {
        // The inner max keeps the upper bound from dropping below the lower one, which std::clamp
        // does not allow.
        ALeft = std::clamp(ALeft, g->FixedCols(), std::max(g->FixedCols(), g->ColCount() - 1));
        ATop = std::clamp(ATop, g->FixedRows(), std::max(g->FixedRows(), g->RowCount() - 1));
        g->TopLeft = TGridCoord { ALeft, ATop };
    }
}

void EditingHost::FocusCell(int ACol, int ARow, bool MoveAnchor)
{
    if (TQELDataGrid* g = Grid())
        g->FocusCell(ACol, ARow, MoveAnchor);
}

void EditingHost::MoveColumn(int FromIndex, int ToIndex)
{
    if (TQELDataGrid* g = Grid())
        g->MoveColumn(FromIndex, ToIndex);
}

void EditingHost::MoveRow(int FromIndex, int ToIndex)
{
    if (TQELDataGrid* g = Grid())
        g->MoveRow(FromIndex, ToIndex);
}

} // namespace qel
