#pragma once

#include "grid/QELDataGrids.h"

#include <QString>

namespace qel {
class EditingHost;

// The focused set (the focus column, or row of a transposed grid) searched for its smallest
// (Index 1) or largest (Index 2) value: the status of the set (0 usable, 1 no values, 2 one
// value, 3 all equal) and the line of the first such value.
struct SetExtreme {
    int Status = 1;
    int Position = 0;
};
SetExtreme FindSetExtreme(const TQELDataGrid& g, int Index);
// The information text for a set that cannot be searched (status 1..3).
QString MinMaxMessage(TGridTypes type, int status);

// Find Minimum / Find Maximum of the pop-up menu: focuses the value, or says why not. A failure of
// the search itself ends the command and leaves it to the caller to report.
void GoMinMax(EditingHost& host, int Index);

} // namespace qel
