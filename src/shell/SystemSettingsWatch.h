#pragma once

#include <QChar>

class TQELDataGrid;

// Carries a changed decimal separator into a grid's cells: in every non-empty cell from column and
// row 1 the first old separator becomes the new one. The N line of an SD grid is left as it is.
// Returns the number of cells rewritten.
int RewriteDecimalSeparator(TQELDataGrid& grid, QChar oldSeparator, QChar newSeparator);
