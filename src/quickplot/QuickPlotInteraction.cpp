/*
 * Turns a recognised stroke over the plot into one action and does the arithmetic for dragging and
 * resizing the inset. A stroke enters at QuickPlotStrokeAction, which settles unnamed strokes and
 * strokes that leave the image, gets the rule for the name and position from OnePanelAction, and
 * then narrows that answer for graph type 4. For a resize, ResizeInsetRect gives the rectangle,
 * InsetResizeValid tests it against limits and InsetSizeAfterResize turns its width into a
 * percentage. The functions keep no state, so acting on a result is left to the caller.
 */
#include "quickplot/QuickPlotInteraction.h"

#include "numeric/NumberFormat.h"
#include "quickplot/QuickPlotSettings.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace qel {

namespace {

bool OneOf(const QString& name, std::initializer_list<const char*> names)
{
    for (const char* n : names)
        if (name == QLatin1String(n))
            return true;
    return false;
}

// The one-panel action of a stroke, before the inset plot's rules.
QPStrokeAction OnePanelAction(const QString& n, const QRect& b, const QPPlotRect& p, int band, int type)
{
    const int minX = b.left(), maxX = b.right(), minY = b.top(), maxY = b.bottom();
    const int L = p.L, B = p.B, W = p.W, H = p.H;
    // Y grows downward, so the plot runs from B - H at the top to B at the bottom: B = 400 and H =
    // 300 accept 101 to 399. The tests are strict, so a box touching an edge is neither inside nor
    // across.
    const bool inside = minX > L && maxX < L + W && minY > B - H && maxY < B;
    const bool vertInside = minY > B - H && maxY < B;
    const bool withinWidth = minX > L && maxX < L + W;
    const bool acrossY = minX < L && L < maxX;
    const bool acrossX = minY < B && B < maxY;
    const bool belowX = withinWidth && minY > B && maxY < B + band;
    const bool leftOfY = minX > L - band && maxX < L && vertInside;
    if (OneOf(n, { "sgiDownRight", "sgiLeftUp", "sgiDownRightLong", "L1" })) {
        if (withinWidth && minY > B - H && minY < B && maxY > B)
            return QPStrokeAction::ToggleXLinear;
        // Type 3 only beeps because the CV axis has no logarithmic form to switch to.
        if (acrossY && maxX < L + W && vertInside)
            return type == 3 ? QPStrokeAction::Beep : QPStrokeAction::ToggleYLinear;
        return QPStrokeAction::Beep;
    }
    // The minor-tick strokes need only overlap the plot along the axis they cross; the toggles
    // above are stricter about where the box ends.
    if (OneOf(n, { "sgiUpDown", "sgiDownUp" }))
        return maxX > L && minX < L + W && acrossX ? QPStrokeAction::ToggleMinorX : QPStrokeAction::None;
    if (OneOf(n, { "sgiLeftRight", "sgiRightLeft" }))
        return acrossY && minY < B && maxY > B - H ? QPStrokeAction::ToggleMinorY : QPStrokeAction::None;
    if (n == QLatin1String("ForwardCI"))
        return inside ? QPStrokeAction::ForwardCI : QPStrokeAction::None;
    if (n == QLatin1String("BackwardCI"))
        return inside ? QPStrokeAction::BackwardCI : QPStrokeAction::None;
    if (OneOf(
            n, { "sgiSquare", "sgiCircle", "sgiDoubleCircle", "Oval1", "Oval2", "Rectangle1", "Rectangle2" }))
        return inside ? QPStrokeAction::ToggleData : QPStrokeAction::None;
    if (n == QLatin1String("sgiUp"))
        return inside ? QPStrokeAction::DataSizeUp
            : leftOfY ? QPStrokeAction::RaiseCVMax
                      : QPStrokeAction::None;
    if (n == QLatin1String("sgiDown"))
        return inside ? QPStrokeAction::DataSizeDown
            : leftOfY ? QPStrokeAction::LowerCVMax
                      : QPStrokeAction::None;
    if (n == QLatin1String("sgiRight"))
        return inside ? QPStrokeAction::NextGraphType : belowX ? QPStrokeAction::Beep : QPStrokeAction::None;
    if (n == QLatin1String("sgiLeft"))
        return inside ? QPStrokeAction::PreviousGraphType
            : belowX  ? QPStrokeAction::Beep
                      : QPStrokeAction::None;
    if (OneOf(n, { "sgiChevronRight", "sgiChevronLeft" }))
        return withinWidth && acrossX ? QPStrokeAction::Beep : QPStrokeAction::None;
    if (OneOf(n, { "sgiChevronUp", "sgiChevronDown" }))
        return acrossY && vertInside ? QPStrokeAction::Beep : QPStrokeAction::None;
    return QPStrokeAction::None;
}

} // namespace

QPStrokeAction QuickPlotStrokeAction(const QString& Name, const QRect& Box, const QPPlotRect& Plot,
    int GestureBand, int GraphType, int ImageWidth, int ImageHeight)
{
    if (Name.isEmpty()) {
        // QRect counts both end pixels, so a dot measures 1 x 1. This branch returns before the
        // image bounds are tested.
        const bool small = Box.width() >= 1 && Box.width() <= 7 && Box.height() >= 1 && Box.height() <= 7;
        return small && GraphType != 4 ? QPStrokeAction::PopupMenu : QPStrokeAction::None;
    }
    if (Box.left() < 0 || Box.top() < 0 || Box.right() > ImageWidth || Box.bottom() > ImageHeight)
        return QPStrokeAction::None;
    const QPStrokeAction a = OnePanelAction(Name, Box, Plot, GestureBand, GraphType);
    if (GraphType != 4)
        return a;
    // On the inset plot a left stroke inside leads back, strokes without effect stay without
    // effect, and every other action becomes a beep.
    switch (a) {
    case QPStrokeAction::None:
    case QPStrokeAction::Beep:
        return a;
    case QPStrokeAction::PreviousGraphType:
        return QPStrokeAction::BackToCV;
    default:
        return QPStrokeAction::Beep;
    }
}

int CVMaxAfterStroke(int c, bool Up, double Fraction)
{
    // A current value that is not among the choices is returned unchanged, since there is no
    // neighbour to step to.
    const int i = CVMaxIndex(c);
    if (i < 0)
        return c;
    const int* v = CVMaxChoices;
    if (Up) {
        if (i == 17)
            return c;
        // The stroke covers its fraction of the distance left to 100: from 20, a fraction of 0.5
        // gives 20 + 40 = 60.
        const int t = std::min(100, c + static_cast<int>(Round(Fraction * (100 - c))));
        if (c == 80 || t >= 90)
            return 100;
        // Even a tiny stroke moves one choice up.
        if (t < v[i + 1])
            return v[i + 1];
        // The target snaps to the nearer choice: between neighbours 40 and 50, 44 would give 40
        // and 45 would give 50.
        for (int j = i + 2; j < 18; ++j)
            if (t <= v[j])
                return t < (v[j - 1] + v[j]) / 2 ? v[j - 1] : v[j];
        return 100;
    }
    if (i == 0)
        return c;
    // Downward the fraction applies to the value itself, so 20 with 0.5 gives 10; the result stays
    // at 1 or more.
    const int t = std::max(1, c - static_cast<int>(Round(Fraction * c)));
    if (c == 2)
        return 1;
    if (t >= v[i - 1])
        return v[i - 1];
    for (int j = i - 2; j >= 0; --j)
        if (t >= v[j])
            return t > (v[j] + v[j + 1]) / 2 ? v[j + 1] : v[j];
    return 1;
}

bool DropInside(const QRect& r, const QRect& a)
{
    // x() + width() is one past QRect's right(), so both rectangles are compared by their outer
    // edges.
    return r.left() > a.left() && r.top() >= a.top() && r.x() + r.width() <= a.x() + a.width()
        && r.y() + r.height() < a.y() + a.height();
}

QRect ResizeInsetRect(const QRect& Inset, QPCorner Corner, const QPoint& Mouse)
{
    const bool west = Corner == QPCorner::NW || Corner == QPCorner::SW;
    const bool north = Corner == QPCorner::NW || Corner == QPCorner::NE;
    const int fixedX = west ? Inset.x() + Inset.width() : Inset.x();
    const int fixedY = north ? Inset.y() + Inset.height() : Inset.y();
    int w = std::abs(Mouse.x() - fixedX), h = std::abs(Mouse.y() - fixedY);
    if (h != 0 && Inset.height() > 0 && Inset.width() > 0) {
        // The side that is too short for the old ratio is lengthened, so the result reaches the
        // mouse in both directions. A 200 x 100 inset pulled to 300 x 120 becomes 300 x 150.
        if (static_cast<double>(Inset.width()) / Inset.height() > static_cast<double>(w) / h)
            w = static_cast<int>(Round(static_cast<double>(Inset.width()) * h / Inset.height()));
        else
            h = static_cast<int>(Round(static_cast<double>(Inset.height()) * w / Inset.width()));
    }
    return QRect(west ? fixedX - w : fixedX, north ? fixedY - h : fixedY, w, h);
}

QPResizeLimits InsetResizeLimits(int Width, int Height, int Size)
{
    // A width of 300 shown at 50 % gives limits of 270 and 390. The lower bound of 1 keeps a zero
    // size from dividing.
    const double s = std::max(1, Size);
    return { static_cast<int>(Round(Width * 45 / s)), static_cast<int>(Round(Width * 65 / s)),
        static_cast<int>(Round(Height * 45 / s)), static_cast<int>(Round(Height * 65 / s)) };
}

bool InsetResizeValid(const QRect& r, const QRect& Area, const QPResizeLimits& l)
{
    return DropInside(r, Area) && r.width() >= l.MinW && r.width() <= l.MaxW && r.height() >= l.MinH
        && r.height() <= l.MaxH;
}

int InsetSizeAfterResize(int NewWidth, int Width, int Size)
{
    if (Width <= 0)
        return Size;
    // A width of 300 at 50 % resized to 360 gives 60 %.
    return std::clamp(static_cast<int>(Round(static_cast<double>(NewWidth) * Size / Width)), 45, 65);
}

} // namespace qel
