/*
 * Switches a grid's option flags between range selection and cell editing, with the line moves
 * allowed depending on grid type and orientation.
 */
#include "editing/GridEditMode.h"

#include "grid/QELDataGrids.h"

namespace qel {

void QELGridEdit(TQELDataGrid& grid, bool Value)
{
    TGridOptions& o = grid.Options;
    if (!Value) {
        o.remove(goEditing).remove(goColMoving).remove(goRowMoving).insert(goRangeSelect);
        return;
    }
    // A regression grid has its sets in rows unless transposed, the reverse of an SD grid. For
    // both types only the lines that hold sets may be moved.
    const bool setsDownRows
        = (grid.GridType == gtSD && grid.Transposed()) || (grid.GridType == gtReg && !grid.Transposed());
    const bool setsAcross
        = (grid.GridType == gtSD && !grid.Transposed()) || (grid.GridType == gtReg && grid.Transposed());
    if (grid.GridType == gtData)
        o.insert(goEditing).insert(goColMoving).insert(goRowMoving).remove(goRangeSelect);
    else if (setsDownRows)
        o.insert(goEditing).insert(goRowMoving).remove(goColMoving).remove(goRangeSelect);
    else if (setsAcross)
        o.insert(goEditing).insert(goColMoving).remove(goRowMoving).remove(goRangeSelect);
}

} // namespace qel
