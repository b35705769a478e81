#pragma once

#include "histograms/HistogramLayout.h"
#include "numeric/NumberFormat.h"

#include <QPoint>
#include <QPointF>
#include <QRect>

#include <vector>

// Graph pointers and the window's placement rules: the pointer's pen width and outline, the
// mappings between the picture and data units, the box tests of label and pointer drops, and
// the window's size and position beside its dialogs.

namespace qel {

inline constexpr int HistMaxPointers = 10;

// One pointer in data units, from (x1, y1) to (x2, y2); an arrow's head is at the end.
struct HistPointer {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    friend bool operator==(const HistPointer&, const HistPointer&) = default;
};

// The width of a pointer of Weight at the drawing's resolution.
int PointerWidth(int Weight, int PPI);
// The outline of a pointer between two pixels (4 points for a line, 7 for an arrow); empty when
// both ends fall on one pixel.
std::vector<QPoint> PointerPolygon(QPoint P1, QPoint P2, int W, bool Arrow);
// Pixel of a data point.
QPoint HistDataToPixel(const HistGeometry& G, double x, double y);
// Data point of a picture point (ix, iy) with the picture's scales; points left of the Y axis or
// below the X axis land on the axis.
QPointF HistPictureToData(const HistGeometry& G, int ix, int iy, double ImageScaleX, double ImageScaleY);

// A box given by its four edges.
struct HistBox {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    friend bool operator==(const HistBox&, const HistBox&) = default;
};
// left < x <= right and top <= y < bottom.
bool PointInBox(const HistBox& B, QPoint P);
// left > box left, top >= box top, right <= box right, bottom < box bottom.
bool RectInBox(const HistBox& B, const QRect& R);

// The pointers a plot offers: min(NumLabels, 10) when it has more than one curve and shown
// data-details labels, else 0.
int HistMaxPointersFor(int NumCurves, int IDStyle, bool ShowLabels, int NumLabels);

// The window on a screen of SW x SH pixels: 620/640 of the width, 420/480 of the height, centred.
struct HistWindowGeometry {
    int Width = 0, Height = 0, Left = 0, Top = 0;
};
HistWindowGeometry HistWindowSize(int SW, int SH);
// The window below a dialog of DialogHgt at DialogTopPos (both in and out): the window's top.
int HistFormDown(int ScreenHgt, int WindowHgt, int& DialogTopPos, int DialogHgt);
// The window at the left of a dialog of width DialogPos (in, out: the dialog's left): the window's left.
int HistFormLeft(int ScreenWid, int WindowWid, int OptionsPanelWid, int& DialogPos);

// The screen drawing's graph box in an image of W x H: 94 % of the width, narrowed in proportion
// when the graph would be taller than 94 % of the height.
struct HistScreenFit {
    int GWid = 0, GHgt = 0, PPI = 0;
};
template <typename HeightOf> HistScreenFit FitHistToImage(int W, int H, HeightOf graphHeight)
{
    HistScreenFit f;
    f.GWid = W * 94 / 100;
    f.PPI = static_cast<int>(Round(f.GWid / 7.0));
    f.GHgt = graphHeight(f.PPI, f.GWid);
    if (f.GHgt > 0 && H * 94 / 100 < f.GHgt) {
        f.GWid = f.GWid * (H * 94 / 100) / f.GHgt;
        f.PPI = static_cast<int>(Round(f.GWid / 7.0));
        f.GHgt = graphHeight(f.PPI, f.GWid);
    }
    return f;
}

} // namespace qel
