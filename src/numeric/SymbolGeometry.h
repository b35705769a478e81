#pragma once

#include <QPoint>

#include <vector>

// Geometry of the 14 data styles (plotting symbols): odd codes filled, even codes outlines;
// square, circle, diamond, triangle up, triangle down, upright cross, diagonal cross.

namespace qel {

enum class SymbolKind { Rectangle, Ellipse, Polygon };

// A symbol in device pixels. Rectangle and Ellipse use the box from (Left, Top) to
// (Right, Bottom); Polygon uses Points.
struct SymbolShape {
    SymbolKind Kind = SymbolKind::Rectangle;
    bool Filled = false;
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    std::vector<QPoint> Points;
};

// The sizes every symbol is built from: half size c and the cross widths r, p, s, t.
struct SymbolSizes {
    int c = 1, r = 1, p = 1, s = 1, t = 1;
};

// The sizes for a drawing area of width x height pixels.
SymbolSizes SymbolSizesForArea(int width, int height);
// The sizes for a symbol of half size c (painters that size symbols themselves).
SymbolSizes SymbolSizesForHalfSize(int c);

// The shape of style code 1..14 centred on (x, y); a code outside 1..14 gives an empty polygon.
SymbolShape DataSymbolShape(int style, const SymbolSizes& sizes, int x, int y);

// The symbol of a plot of half size c: as DataSymbolShape, but a triangle reaches 4/3 c from the
// centre to its apex and 2/3 c to its base, its base 2 x 1.1547 c wide.
SymbolShape PlotSymbolShape(int style, int c, int x, int y);

// A plot symbol of data size 1..12 at PPI: its half size, and the pen of an outline (odd styles
// are filled with a 1-pixel pen).
int PlotSymbolHalfSize(int size, int ppi);
int PlotSymbolPenWidth(int style, int size, int ppi);

} // namespace qel
