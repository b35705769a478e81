/*
 * Maps a recognised stroke to a plot action. BAGestureFor first drops boxes that leave the image,
 * then works out where the box lies against the frame, and last picks the action from the gesture
 * id, that position and the window state. For the next and previous graph type it asks
 * BAGestureGraphType whether there is one to go to, so both give the same answer for the same
 * state.
 */
#include "blandaltman/BAGestures.h"

#include "numeric/StrokeRecogniser.h"

namespace qel {

BAGestureAction BAGestureFor(
    int id, const QRect& box, QSize image, const BAGestureFrame& f, const BAGestureState& s)
{
    using A = BAGestureAction;
    // The far edges are computed from the width and height because QRect::right() and bottom() are
    // one pixel less.
    const int x0 = box.left(), x1 = box.left() + box.width(), y0 = box.top(), y1 = box.top() + box.height();
    if (x0 < 0 || y0 < 0 || x1 > image.width() || y1 > image.height())
        return A::Nothing;
    const int L = f.L, R = f.L + f.W, B = f.B, Top = f.B - f.H;
    const bool inside = x0 > L && x1 < R && y0 > Top && y1 < B;
    // With L = 50, W = 400, H = 300 and B = 350, a box from (100, 300) to (140, 380) starts inside
    // the frame and ends below the axis, so this holds and inside does not.
    const bool downAcrossX = x0 > L && x1 < R && Top < y0 && y0 < B && y1 > B;
    // The box may stick out sideways past the frame here, while acrossXWithin needs it between the
    // two ends.
    const bool acrossX = x1 > L && x0 < R && y0 < B && B < y1;
    const bool acrossXWithin = x0 > L && x1 < R && y0 < B && B < y1;
    const bool acrossY = x0 < L && L < x1 && y0 < B && y1 > Top;
    const bool acrossYWithin = x0 < L && L < x1 && y0 > Top && y1 < B;
    const bool belowX = x0 > L && x1 < R && y0 > B && y1 < B + f.T;
    const bool leftOfY = x0 > L - f.T && x1 < L && y0 > Top && y1 < B;
    switch (id) {
    case sgiNoGesture:
        // A tap is a box of 1 to 7 pixels each way; an empty box does nothing.
        return x1 - x0 > 0 && x1 - x0 < 8 && y1 - y0 > 0 && y1 - y0 < 8 ? A::Popup : A::Nothing;
    case sgiDownRight:
    case sgiLeftUp:
    case sgiDownRightLong:
    case -3:
        if (s.Regression)
            return A::Beep;
        return downAcrossX && !s.Blowup && s.LogAvailable ? A::ToggleLinearX : A::Beep;
    case sgiUpDown:
    case sgiDownUp:
        return acrossX ? A::ToggleXMinorTicks : A::Nothing;
    case sgiLeftRight:
    case sgiRightLeft:
        return acrossY ? A::ToggleYMinorTicks : A::Nothing;
    case -1:
        return inside ? A::ForwardCI : A::Nothing;
    case -2:
        return inside ? A::BackwardCI : A::Nothing;
    case sgiSquare:
    case sgiCircle:
    case sgiDoubleCircle:
    case -4:
    case -5:
    case -6:
    case -7:
        return inside ? A::Beep : A::Nothing;
    case sgiUp:
        if (inside)
            return s.SymbolSize < 12 ? A::LargerSymbols : A::Beep;
        return leftOfY ? A::Beep : A::Nothing;
    case sgiDown:
        if (inside)
            return s.SymbolSize > 1 ? A::SmallerSymbols : A::Beep;
        return leftOfY ? A::Beep : A::Nothing;
    case sgiRight:
        if (inside)
            return BAGestureGraphType(A::NextType, s) > 0 ? A::NextType : A::Beep;
        return belowX ? A::Beep : A::Nothing;
    case sgiLeft:
        if (inside)
            return BAGestureGraphType(A::PreviousType, s) > 0 ? A::PreviousType : A::Beep;
        return belowX ? A::Beep : A::Nothing;
    case sgiChevronRight:
    case sgiChevronLeft:
        return acrossXWithin ? A::Beep : A::Nothing;
    case sgiChevronUp:
    case sgiChevronDown:
        return acrossYWithin ? A::Beep : A::Nothing;
    default:
        return A::Nothing;
    }
}

int BAGestureGraphType(BAGestureAction a, const BAGestureState& s)
{
    if (s.Regression || s.BackTransform)
        return 0;
    if (a == BAGestureAction::NextType) {
        // The order is 1, 2, 3 without wrap-around, passing over an unavailable type: from 1
        // without the percent type this gives 3, or 0 when the SD type is missing too.
        if (s.GraphType == 1)
            return s.PercentAvailable ? 2 : s.SDAvailable ? 3 : 0;
        if (s.GraphType == 2)
            return s.SDAvailable ? 3 : 0;
        return 0;
    }
    if (a == BAGestureAction::PreviousType) {
        if (s.GraphType == 3)
            return s.PercentAvailable ? 2 : 1;
        if (s.GraphType == 2)
            return 1;
    }
    return 0;
}

} // namespace qel
