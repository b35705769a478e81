#pragma once

#include "numeric/SymbolGeometry.h"

class QColor;
class QPainter;
class QRect;

namespace qel {

// Draws a symbol with a solid pen of the colour (PenWidth pixels), filled with it when the shape
// is filled and with a clear brush otherwise. Boxes cover Left .. Right - 1 and Top .. Bottom - 1.
void DrawSymbolShape(QPainter& painter, const SymbolShape& shape, const QColor& colour, int PenWidth = 1);

// The symbol of style 1..14 sized for an area of width x height pixels, centred on (x, y).
void DrawDataSymbol(QPainter& painter, int style, int width, int height, int x, int y, const QColor& colour);

// The symbol centred in the rectangle (integer halves of its size).
void DrawDataSymbolIn(QPainter& painter, int style, const QRect& area, const QColor& colour);

} // namespace qel
