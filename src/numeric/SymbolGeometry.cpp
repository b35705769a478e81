/*
 * Computes the outlines of plot symbols in whole pixels without drawing them. A half size becomes
 * a set of cross widths, and a style code with a centre then turns these into a box or a polygon.
 * The plot variant starts from that result and replaces just the triangles, so a change to the
 * other shapes reaches both.
 */
#include "numeric/SymbolGeometry.h"

#include "numeric/NumberFormat.h"

#include <algorithm>

namespace qel {

namespace {
int Nearest(double x)
{
    return static_cast<int>(Round(x));
}
} // namespace

SymbolSizes SymbolSizesForHalfSize(int c)
{
    SymbolSizes z;
    z.c = c;
    z.r = std::max(1, c / 3);
    z.p = std::max(1, Nearest(0.7 * z.r));
    // For c = 10: r = 3, p = 2, s = 8 - 2 = 6 and t = 8 + 2 = 10. The lower limit of 1 keeps tiny
    // crosses from collapsing.
    z.s = std::max(1, Nearest(0.8 * c) - z.p);
    z.t = std::max(1, Nearest(0.8 * c) + z.p);
    return z;
}

SymbolSizes SymbolSizesForArea(int width, int height)
{
    return SymbolSizesForHalfSize(std::min(width * 8 / 20, height * 8 / 20));
}

SymbolShape DataSymbolShape(int style, const SymbolSizes& z, int x, int y)
{
    SymbolShape shape;
    shape.Kind = SymbolKind::Polygon;
    if (style < 1 || style > 14)
        return shape;
    shape.Filled = (style % 2) == 1;
    const int c = z.c, r = z.r, p = z.p, s = z.s, t = z.t;
    auto box = [&](SymbolKind kind, int half) {
        shape.Kind = kind;
        shape.Left = x - half;
        shape.Top = y - half;
        shape.Right = x + half;
        shape.Bottom = y + half;
    };
    switch ((style + 1) / 2) {
    case 1:
        box(SymbolKind::Rectangle, c);
        break;
    case 2:
        // A radius near 2/sqrt(pi) times c gives the circle about the area of the square.
        box(SymbolKind::Ellipse, Nearest(1.13 * c));
        break;
    case 3: {
        const int R = Nearest(1.15 * c);
        shape.Points = { { x - R, y }, { x, y - R }, { x + R, y }, { x, y + R } };
        break;
    }
    case 4: {
        const int R = Nearest(1.1548 * c);
        shape.Points = { { x, y - c }, { x - R, y + c }, { x + R, y + c } };
        break;
    }
    case 5: {
        const int R = Nearest(1.1548 * c);
        shape.Points = { { x, y + c }, { x - R, y - c }, { x + R, y - c } };
        break;
    }
    case 6:
        shape.Points = { { x - r, y - c }, { x + r, y - c }, { x + r, y - r }, { x + c, y - r },
            { x + c, y + r }, { x + r, y + r }, { x + r, y + c }, { x - r, y + c }, { x - r, y + r },
            { x - c, y + r }, { x - c, y - r }, { x - r, y - r } };
        break;
    default:
        shape.Points = { { x + s, y - t }, { x + t, y - s }, { x + 2 * p, y }, { x + t, y + s },
            { x + s, y + t }, { x, y + 2 * p }, { x - s, y + t }, { x - t, y + s }, { x - 2 * p, y },
            { x - t, y - s }, { x - s, y - t }, { x, y - 2 * p } };
        break;
    }
    return shape;
}

SymbolShape PlotSymbolShape(int style, int c, int x, int y)
{
    SymbolShape shape = DataSymbolShape(style, SymbolSizesForHalfSize(c), x, y);
    if (style >= 7 && style <= 10) {
        // Puts the centroid on (x, y) instead of the middle of the height: for c = 30 the apex is
        // 40 pixels away and the base 20. Filled stays as DataSymbolShape set it.
        const int base = std::max(1, Nearest(0.6666 * c));
        const int w = Nearest(1.1547 * c);
        const int apex = Nearest(1.3333 * c);
        if (style <= 8)
            shape.Points = { { x, y - apex }, { x - w, y + base }, { x + w, y + base } };
        else
            shape.Points = { { x, y + apex }, { x - w, y - base }, { x + w, y - base } };
    }
    return shape;
}

int PlotSymbolHalfSize(int size, int ppi)
{
    return std::max(1, ppi * size / 144);
}

int PlotSymbolPenWidth(int style, int size, int ppi)
{
    // The size is halved upwards first, so 5 and 6 share a width: at 600 ppi both give 600 * 3 /
    // 288 = 6 pixels.
    return style % 2 == 1 ? 1 : std::max(1, ppi * ((size + 1) / 2) / 288);
}

} // namespace qel
