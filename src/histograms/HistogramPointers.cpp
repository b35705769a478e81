/*
 * Supplies the geometry around pointers: outlines of lines and arrows, conversion between data
 * values and pixels, box tests, and the placing of windows and dialogs on the screen. The
 * functions keep no state; results are returned, except that the two form functions also rewrite
 * the dialog position passed in. HistPictureToData reverses HistDataToPixel after taking off the
 * image scale, but holds its result to the plot's left and bottom edges.
 */
#include "histograms/HistogramPointers.h"

#include "numeric/NumberFormat.h"

#include <algorithm>
#include <cmath>

namespace qel {

namespace {

int R(double x)
{
    if (!std::isfinite(x))
        return 0;
    return static_cast<int>(Round(std::clamp(x, -1e8, 1e8)));
}

int Offset(double v)
{
    // At least one pixel, so a nearly level or upright line keeps its thickness after rounding.
    // The direction is lost here and comes back through Sign.
    return std::max(1, std::abs(R(v)));
}

int Sign(int v)
{
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

} // namespace

int PointerWidth(int Weight, int PPI)
{
    int w = std::max(1, Weight * PPI / 288);
    // Above 200 PPI the width is cut to an even number, so both halves in PointerPolygon are
    // equal: 7 becomes 6.
    if (PPI > 200 && w > 2)
        w = w / 2 * 2;
    return w;
}

std::vector<QPoint> PointerPolygon(QPoint P1, QPoint P2, int w, bool Arrow)
{
    const int px1 = P1.x(), py1 = P1.y(), px2 = P2.x(), py2 = P2.y();
    // Without this, len would be 0 and the divisions below would fail.
    if (P1 == P2)
        return {};
    // The two halves add up to w when it is odd: 5 splits into 2 and 3. The head is 8 widths long
    // and spreads 2 widths beyond each side.
    const int a = w / 2, b = (w + 1) / 2, L = 8 * w, h = 2 * w;
    if (py1 == py2) {
        if (!Arrow)
            return { { px1, py1 - a }, { px1, py1 + b }, { px2, py2 + b }, { px2, py2 - a } };
        const int c = px2 > px1 ? px2 - L : px2 + L;
        return { { px1, py1 - a }, { px1, py1 + b }, { c, py2 + b }, { c, py2 + b + h }, { px2, py2 },
            { c, py2 - a - h }, { c, py2 - a } };
    }
    if (px1 == px2) {
        if (!Arrow)
            return { { px1 - a, py1 }, { px1 + b, py1 }, { px2 + b, py2 }, { px2 - a, py2 } };
        const int c = py2 > py1 ? py2 - L : py2 + L;
        return { { px1 - a, py1 }, { px1 + b, py1 }, { px2 + b, c }, { px2 + b + h, c }, { px2, py2 },
            { px2 - a - h, c }, { px2 - a, c } };
    }
    const double dx = px2 - px1, dy = py2 - py1, len = std::sqrt(dx * dx + dy * dy);
    // For dx = 30, dy = 40 and w = 5, len is 50, the offsets are 4 and 3, and the head reaches
    // back by 24 and 32.
    const int cx = Offset(dy * w / len), cy = Offset(dx * w / len);
    const int ax = cx / 2, bx = (cx + 1) / 2, ay = cy / 2, by = (cy + 1) / 2;
    const int hx = Offset(dy * 2 * w / len), hy = Offset(dx * 2 * w / len);
    const int lx = Offset(dx * 8 * w / len), ly = Offset(dy * 8 * w / len);
    const int sx = Sign(int(dx)), sy = Sign(int(dy));
    // Side A lies along (sy, -sx), side B along (-sy, sx): at right angles to the segment.
    const QPoint A1(px1 + sy * ax, py1 - sx * ay), B1(px1 - sy * bx, py1 + sx * by);
    if (!Arrow)
        return { A1, B1, { px2 - sy * bx, py2 + sx * by }, { px2 + sy * ax, py2 - sx * ay } };
    // The middle of the head's base, from which both barbs and the end of the shaft are measured.
    const int cx2 = px2 - sx * lx, cy2 = py2 - sy * ly;
    return { A1, B1, { cx2 - sy * bx, cy2 + sx * by }, { cx2 - sy * (bx + hx), cy2 + sx * (by + hy) }, P2,
        { cx2 + sy * (ax + hx), cy2 - sx * (ay + hy) }, { cx2 + sy * ax, cy2 - sx * ay } };
}

QPoint HistDataToPixel(const HistGeometry& G, double x, double y)
{
    return { R((x - G.XMin) * G.XScale) + G.PlotLeft + G.XGap, G.PlotBottom - R(y * G.YScale) };
}

QPointF HistPictureToData(const HistGeometry& G, int ix, int iy, double ImageScaleX, double ImageScaleY)
{
    const int bx = std::max(0, R(ix / (ImageScaleX > 0 ? ImageScaleX : 1)) - G.PlotLeft);
    const int by = std::max(0, G.PlotBottom - R(iy / (ImageScaleY > 0 ? ImageScaleY : 1)));
    return { (bx - G.XGap) / G.XScale + G.XMin, by / G.YScale };
}

bool PointInBox(const HistBox& B, QPoint P)
{
    // Left and bottom edges are outside, right and top edges inside, so boxes that share an edge
    // don't both claim a point.
    return B.Left < P.x() && P.x() <= B.Right && B.Top <= P.y() && P.y() < B.Bottom;
}

bool RectInBox(const HistBox& B, const QRect& r)
{
    // Computed from the width because QRect::right() is one less than x + width.
    const int right = r.x() + r.width(), bottom = r.y() + r.height();
    return r.x() > B.Left && r.y() >= B.Top && right <= B.Right && bottom < B.Bottom;
}

int HistMaxPointersFor(int NumCurves, int IDStyle, bool ShowLabels, int NumLabels)
{
    if (NumCurves == 1 || IDStyle <= 3 || !ShowLabels)
        return 0;
    return std::clamp(NumLabels, 0, HistMaxPointers);
}

HistWindowGeometry HistWindowSize(int SW, int SH)
{
    HistWindowGeometry g;
    g.Width = SW * 620 / 640;
    g.Height = SH * 420 / 480;
    g.Left = (SW - g.Width) / 2;
    g.Top = (SH - g.Height) / 2;
    return g;
}

int HistFormDown(int ScreenHgt, int WindowHgt, int& DialogTopPos, int DialogHgt)
{
    // If the window doesn't fit below the dialog's top, it goes to the bottom of the screen and
    // the dialog moves up by its own height.
    if (ScreenHgt < WindowHgt + DialogTopPos) {
        DialogTopPos -= DialogHgt;
        return ScreenHgt - WindowHgt;
    }
    const int a = (ScreenHgt - WindowHgt - DialogTopPos) / 2;
    // Must be taken before DialogTopPos is overwritten. Screen 1000, window 700 and top 80 give a
    // = 110, a window top of 190 and a new dialog top of 120.
    const int top = a + DialogTopPos;
    DialogTopPos = a + DialogTopPos / 8;
    return top;
}

int HistFormLeft(int ScreenWid, int WindowWid, int OptionsPanelWid, int& DialogPos)
{
    if (ScreenWid < WindowWid + DialogPos - OptionsPanelWid) {
        DialogPos = ScreenWid - DialogPos;
        return 0;
    }
    const int a = (ScreenWid + OptionsPanelWid - WindowWid - DialogPos) / 2;
    // DialogPos comes in as a width and leaves as a left edge. Screen 1600, window 1000, panel 200
    // and width 400 put the window at 200 and the dialog at 1000, leaving 200 free on both sides.
    DialogPos = WindowWid + a - OptionsPanelWid;
    return a;
}

} // namespace qel
