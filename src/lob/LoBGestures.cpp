/*
 * Maps a named stroke and its bounding box to an action on the LoB plot. DispatchLoBGesture first
 * refuses boxes that leave the image, then compares the box with the axes and runs through the
 * gesture names until one returns. Changes to minor ticks, CI style and maximum frequency are
 * written to the plot unit at once, while the other actions are only returned for the caller to
 * carry out. Beep answers a gesture that is known but has no effect at that place or in that
 * state.
 */
#include "lob/LoBGestures.h"

#include "numeric/NumberFormat.h"
#include "numeric/StrokeRecogniser.h"

#include <algorithm>
#include <initializer_list>

namespace qel::lob {

namespace {

bool Is(const QString& Name, std::initializer_list<int> ids, std::initializer_list<const char*> custom = {})
{
    for (int id : ids)
        if (Name == StandardGestureName(id))
            return true;
    for (const char* c : custom)
        if (Name == QLatin1String(c))
            return true;
    return false;
}

int Steps(double share, int room)
{
    // At least one step, so a short stroke still moves the scale.
    return std::max(1, static_cast<int>(Round(share * room)));
}

} // namespace

void LoBGestureBox::Add(int X, int Y)
{
    Left = std::min(Left, X);
    Right = std::max(Right, X);
    Top = std::min(Top, Y);
    Bottom = std::max(Bottom, Y);
}

LoBGestureAction DispatchLoBGesture(
    const QString& Name, const LoBGestureBox& B, const LoBGestureContext& Ctx, TLoBPlotUnit& U)
{
    using A = LoBGestureAction;
    if (B.Left < 0 || B.Top < 0 || B.Right > Ctx.ImageWidth || B.Bottom > Ctx.ImageHeight)
        return A::None;
    const LoBGeometry& G = U.G;
    // Y grows downwards in the image, so the top of the plot, YT, is the smaller value.
    const int XO = G.XOrigin, XE = G.XOrigin + G.XLen, YO = G.YOrigin, YT = G.YOrigin - G.YLen;
    const int margin = G.LoBGestureMargin;
    const bool inside = XO < B.Left && B.Right < XE && YT < B.Top && B.Bottom < YO;
    const bool below = XO < B.Left && B.Right < XE && YO < B.Top && B.Bottom < YO + margin;
    if (Name.isEmpty()) {
        const int w = B.Right - B.Left, h = B.Bottom - B.Top;
        // An unnamed stroke of 1 to 7 pixels both ways asks for the menu; a box without width or
        // height gives nothing.
        return w > 0 && w < 8 && h > 0 && h < 8 ? A::PopupMenu : A::None;
    }
    if (Is(Name, { sgiDownRight, sgiLeftUp, sgiDownRightLong }, { "L1" })) {
        const bool out = XO < B.Left && B.Right < XE && YT < B.Top && B.Top < YO && YO < B.Bottom;
        const bool across = B.Left < XO && XO < B.Right && B.Right < XE && B.Top > YT;
        return out || across ? A::Beep : A::None;
    }
    if (Is(Name, { sgiUpDown, sgiDownUp })) {
        if (XO < B.Right && B.Left < XE && B.Top < YO && YO < B.Bottom) {
            U.LoBXMinorTicks = !U.LoBXMinorTicks;
            return A::Redraw;
        }
        return A::None;
    }
    if (Is(Name, { sgiLeftRight, sgiRightLeft })) {
        if (B.Left < XO && XO < B.Right && B.Top < YO && B.Bottom > YT) {
            U.LoBYMinorTicks = !U.LoBYMinorTicks;
            return A::Redraw;
        }
        return A::None;
    }
    if (Is(Name, {}, { "ForwardCI", "BackwardCI" })) {
        if (!inside)
            return A::None;
        if (U.R.LoBNumCI < 1)
            return A::Beep;
        const int style = Name == QLatin1String("ForwardCI") ? 0 : 1;
        if (!Ctx.CIShown) {
            // The style is stored before CheckCI is returned, so it is in place when the caller
            // acts. Repeating the style already shown returns UncheckCI instead.
            U.LoBCIStyle = style;
            return A::CheckCI;
        }
        if (U.LoBCIStyle == style)
            return A::UncheckCI;
        U.LoBCIStyle = style;
        return A::Redraw;
    }
    if (Is(Name, { sgiUp, sgiDown }) && inside) {
        // Works in whole percent between 60 and 85, applying the stroke's share of the plot height
        // to the room left in its direction. At 70, an upward stroke over 0.4 of the height takes
        // Steps(0.4, 15) = 6 and ends at 0.76.
        const int u = static_cast<int>(Round(100 * U.LoBMaxRelFreq + 0.1));
        const double share = G.YLen > 0 ? double(B.Bottom - B.Top) / G.YLen : 0;
        if (Name == StandardGestureName(sgiUp)) {
            if (u >= 85)
                return A::Beep;
            U.LoBMaxRelFreq = std::min(u + Steps(share, 85 - u), 85) / 100.0;
        } else {
            if (u <= 60)
                return A::Beep;
            U.LoBMaxRelFreq = std::max(u - Steps(share, u - 60), 60) / 100.0;
        }
        ResetLabelPos(U);
        return A::Redraw;
    }
    if (Is(Name, { sgiSquare, sgiCircle, sgiDoubleCircle }, { "Oval1", "Oval2", "Rectangle1", "Rectangle2" }))
        return inside ? A::Beep : A::None;
    if (Is(Name, { sgiRight })) {
        if (inside)
            return !Ctx.DistShown || U.LoBZeroOrigin ? A::Beep : A::CheckZero;
        return below ? A::Beep : A::None;
    }
    if (Is(Name, { sgiLeft })) {
        if (inside)
            return !Ctx.DistShown || !U.LoBZeroOptional || !U.LoBZeroOrigin ? A::Beep : A::UncheckZero;
        return below ? A::Beep : A::None;
    }
    if (Is(Name, { sgiChevronRight, sgiChevronLeft }))
        return XO < B.Left && B.Right < XE && B.Top < YO && YO < B.Bottom ? A::Beep : A::None;
    // Reached only by strokes not inside the plot, since the block above returns for those inside.
    if (Is(Name, { sgiUp, sgiDown }))
        return XO - margin < B.Left && B.Right < XO && YT < B.Top && B.Bottom < YO ? A::Beep : A::None;
    if (Is(Name, { sgiChevronUp, sgiChevronDown }))
        return B.Left < XO && XO < B.Right && YT < B.Top && B.Bottom < YO ? A::Beep : A::None;
    return A::None;
}

} // namespace qel::lob
