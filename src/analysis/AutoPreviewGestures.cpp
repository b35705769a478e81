/*
 * Translates a recognised stroke name and its bounding box into one action for the preview.
 * PreviewGesture first works out which parts of the plot the box touches, then picks the action by
 * name, region and current options; a known stroke in the wrong place, or one whose option is at
 * its limit, gives a beep. Nothing is changed here: the reply only says what to do, and the caller
 * supplies the current state with each call.
 */
#include "analysis/AutoPreviewGestures.h"

#include "numeric/CheckedMath.h"
#include "numeric/StrokeRecogniser.h"

#include <algorithm>

namespace qel {

// The starting extremes are reversed, so the first point sets all four sides.
void PreviewStrokeBox::Extend(int x, int y)
{
    MaxX = std::max(MaxX, x);
    MinX = std::min(MinX, x);
    MaxY = std::max(MaxY, y);
    MinY = std::min(MinY, y);
}

bool PreviewStrokeInImage(const PreviewStrokeBox& b, int width, int height)
{
    return b.MinX >= 0 && b.MinY >= 0 && b.MaxX <= width && b.MaxY <= height;
}

namespace {

// Where a stroke lies relative to the plot. Several flags can be true at once, so the order of the
// tests in PreviewGesture matters.
struct Regions {
    bool Inside, AcrossX, AcrossXWithin, AcrossXMinor, AcrossY, AcrossYMinor, StripLeft, StripBelow;
};

Regions RegionsOf(const PreviewStrokeBox& b, const PreviewPlotFrame& f)
{
    const int x0 = f.XOrigin, y0 = f.YOrigin, Lx = f.XAxisLen, Ly = f.YAxisLen, W = f.Strip;
    const bool withinX = x0 < b.MinX && b.MaxX < x0 + Lx;
    // Canvas y grows downwards, so the plot lies between y0 - Ly and y0. The comparisons are
    // strict: a box touching an edge is not within it.
    const bool withinY = y0 - Ly < b.MinY && b.MaxY < y0;
    const bool spansX = b.MinY < y0 && y0 < b.MaxY;
    const bool spansY = b.MinX < x0 && x0 < b.MaxX;
    Regions r {};
    r.Inside = withinX && withinY;
    r.AcrossX = withinX && y0 - Ly < b.MinY && spansX;
    r.AcrossXWithin = withinX && spansX;
    // Overlapping the axis is enough here, while the two regions above need the whole width of the
    // box within its length.
    r.AcrossXMinor = x0 < b.MaxX && b.MinX < x0 + Lx && spansX;
    r.AcrossY = spansY && b.MaxX < x0 + Lx && withinY;
    r.AcrossYMinor = spansY && b.MinY < y0 && y0 - Ly < b.MaxY;
    r.StripLeft = x0 - W < b.MinX && b.MaxX < x0 && withinY;
    r.StripBelow = withinX && y0 < b.MinY && b.MaxY < y0 + W;
    return r;
}

bool Is(const QString& name, int id)
{
    return name == StandardGestureName(id);
}

PreviewGestureReply Reply(PreviewGestureAction a)
{
    PreviewGestureReply r;
    r.Action = a;
    return r;
}

PreviewGestureReply Beep()
{
    return Reply(PreviewGestureAction::Beep);
}

// The band gestures: on in `style`, the other style switched to it, or off when already in it.
PreviewGestureReply Band(int style, const PreviewGestureState& s)
{
    if (!s.CIEnabled)
        return Beep();
    PreviewGestureReply r;
    r.Style = style;
    if (!s.ShowCI)
        r.Action = PreviewGestureAction::BandOn;
    else if (s.CIStyle != style)
        r.Action = PreviewGestureAction::BandStyle;
    else
        r.Action = PreviewGestureAction::BandOff;
    return r;
}

PreviewGestureReply CVTop(
    bool up, const PreviewStrokeBox& b, const PreviewPlotFrame& f, const PreviewGestureState& s)
{
    if (s.GraphType != 3)
        return Beep();
    // The stroke's height relative to the Y axis decides how far the top moves.
    const int top = PreviewCVTopStep(up, s.CVMax, b.MaxY - b.MinY, f.YAxisLen);
    if (top <= 0)
        return Beep();
    PreviewGestureReply r = Reply(PreviewGestureAction::CVTop);
    r.CVTop = top;
    return r;
}

PreviewGestureReply Type(int to)
{
    PreviewGestureReply r = Reply(PreviewGestureAction::GraphType);
    r.GraphType = to;
    return r;
}

} // namespace

PreviewGestureReply PreviewGesture(
    const QString& name, const PreviewStrokeBox& b, const PreviewPlotFrame& f, const PreviewGestureState& s)
{
    // An unrecognised stroke is ignored silently; a recognised one that does not fit ends in a
    // beep.
    if (name.isEmpty())
        return {};
    const Regions r = RegionsOf(b, f);
    if (Is(name, sgiDownRight) || Is(name, sgiLeftUp) || Is(name, sgiDownRightLong) || name == u"L1") {
        if (r.AcrossX)
            return Reply(PreviewGestureAction::ToggleLogMean);
        // The CV graph is excluded because its Y axis is linear in any case.
        if (r.AcrossY && s.GraphType < 3)
            return Reply(PreviewGestureAction::ToggleLogSD);
        return Beep();
    }
    if (Is(name, sgiUpDown) || Is(name, sgiDownUp))
        return (s.MinorTicksWithinXAxis ? r.AcrossXWithin : r.AcrossXMinor)
            ? Reply(PreviewGestureAction::ToggleMinorTicks)
            : Beep();
    if (Is(name, sgiLeftRight) || Is(name, sgiRightLeft))
        return r.AcrossYMinor ? Reply(PreviewGestureAction::ToggleMinorTicks) : Beep();
    if (name == u"ForwardCI")
        return r.Inside ? Band(0, s) : Beep();
    if (name == u"BackwardCI")
        return r.Inside ? Band(1, s) : Beep();
    if (Is(name, sgiUp) || Is(name, sgiDown)) {
        const bool up = Is(name, sgiUp);
        if (r.Inside) {
            // Data size is kept between 1 and 12, so a stroke at the limit beeps.
            if (up ? s.DataSize >= 12 : s.DataSize <= 1)
                return Beep();
            return Reply(up ? PreviewGestureAction::LargerData : PreviewGestureAction::SmallerData);
        }
        if (r.StripLeft)
            return CVTop(up, b, f, s);
        return Beep();
    }
    if (Is(name, sgiRight) && r.Inside)
        return s.GraphType >= s.LastGraphType ? Beep() : Type(s.GraphType + 1);
    if (Is(name, sgiLeft) && r.Inside)
        return s.GraphType <= 1 ? Beep() : Type(s.GraphType - 1);
    return Beep();
}

// Moves c by the stroke's share of the remaining range, then snaps to the offered tops, always by
// at least one step. Raising 20 with d 100 on Ly 400 aims at 20 + 0.25 * 80 = 40 and gives 40; a
// share of 0.15 aims at 32 and gives 30.
int PreviewCVTopStep(bool up, int c, int d, int Ly)
{
    const auto& L = PreviewCVMaxValues;
    const int last = static_cast<int>(L.size()) - 1;
    int n = -1;
    for (int i = 0; i <= last; ++i)
        if (L[static_cast<std::size_t>(i)] == c)
            n = i;
    const auto at = [&L](int i) { return L[static_cast<std::size_t>(i)]; };
    // An axis without length gives share 0, which still moves one step.
    const double share = Ly > 0 ? double(d) / Ly : 0;
    if (up) {
        if (c >= 100)
            return 0;
        const int t = std::min(100, c + CheckedRound(share * (100 - c)));
        // From 90, midway between the last two tops, the answer is 100. A c that is not in the
        // list has no neighbour and goes there too. Beyond this test n + 1 is a valid index.
        if (c == 80 || t >= 90 || n < 0)
            return 100;
        if (t < at(n + 1))
            return at(n + 1);
        for (int j = n + 2; j <= last; ++j)
            if (at(j) >= t)
                return t >= (at(j - 1) + at(j)) / 2 ? at(j) : at(j - 1);
        return 100;
    }
    if (c <= 1)
        return 0;
    const int t = std::max(1, c - CheckedRound(share * c));
    // A c outside the list goes to the computed target itself, which need not be an offered top.
    if (c == 2 || n < 0)
        return n < 0 ? std::max(1, t) : 1;
    if (t >= at(n - 1))
        return at(n - 1);
    for (int j = n - 2; j >= 0; --j)
        if (at(j) <= t)
            return t > (at(j) + at(j + 1)) / 2 ? at(j + 1) : at(j);
    return 1;
}

} // namespace qel
