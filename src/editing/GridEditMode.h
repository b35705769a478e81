#pragma once

class TQELDataGrid;

namespace qel {

// The editing mode in the grid's options: off takes away editing and line moving and allows
// range selection; on gives editing and the line moves of the grid's type and orientation.
void QELGridEdit(TQELDataGrid& grid, bool Value);

} // namespace qel
