/*
 * Checks how strokes and drags on the quick plot are turned into actions and sizes. The functions
 * tested take plain numbers, gesture names and rectangles, so no window is needed; y grows
 * downwards in them. For a resized inset the steps build on each other: the limits come from the
 * present size, the rectangle follows from the corner and the mouse, it is then judged against the
 * limits and the area, and the new width gives the percentage to store.
 */
#include "quickplot/QuickPlotInteraction.h"

#include <gtest/gtest.h>

namespace {

using qel::QPStrokeAction;

TEST(QuickPlotStrokes, CVMaximumByVerticalStrokes)
{
    struct Row {
        const char* name;
        int current;
        bool up;
        // The share of the remaining way that the stroke covers, towards 100 when going up and
        // towards 0 when going down. From 20 up by 0.3 the target is 20 + 0.3 x 80 = 44; from 20
        // down by 0.9 it is 20 x 0.1 = 2.
        double fraction;
        int expected;
    };
    // The result is the allowed maximum nearest to the target, but at least one step away from the
    // current one: up from 20 by 0.01 aims at 20.8 and still gives 25. A target halfway between
    // two steps, such as 45, goes to the lower one.
    const Row rows[] = {
        { "up at 80 goes straight to 100", 80, true, 0.05, 100 },
        { "short up at 20 gives at least one step", 20, true, 0.01, 25 },
        { "up at 20 by half: target 60", 20, true, 0.5, 60 },
        { "up at 20 by 0.3: target 44 nearer 40", 20, true, 0.3, 40 },
        { "up at 20 by 0.35: target 48 nearer 50", 20, true, 0.35, 50 },
        { "up to 90 or more gives 100", 10, true, 0.9, 100 },
        { "down at 2 gives 1", 2, false, 0.01, 1 },
        { "short down at 20 gives 15", 20, false, 0.01, 15 },
        { "down at 100 by 0.5: target 50", 100, false, 0.5, 50 },
        { "down at 100 by 0.55: target 45, halfway, gives 40", 100, false, 0.55, 40 },
        { "down at 100 by 0.56: target 44 nearer 40", 100, false, 0.56, 40 },
        { "down at 20 by 0.9: target 2", 20, false, 0.9, 2 },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(qel::CVMaxAfterStroke(r.current, r.up, r.fraction), r.expected);
    }
}

TEST(QuickPlotStrokes, ActionsByGestureAndBox)
{
    // Plot: Y axis at x 100, X axis at y 400, 400 wide, 300 high; gesture band 30; image 600 x 500.
    const qel::QPPlotRect plot { 100, 400, 400, 300 };
    // A QRect made from two corner points contains both of them, so the rows can name the
    // outermost pixels of a stroke.
    const auto box = [](int minX, int minY, int maxX, int maxY) {
        return QRect(QPoint(minX, minY), QPoint(maxX, maxY));
    };
    struct Row {
        const char* name;
        const char* gesture;
        QRect box;
        // The graph type: 1 variance, 2 SD, 3 CV, 4 the inset plot. The same stroke can act on one
        // type and beep on another, as the two L rows show.
        int type;
        QPStrokeAction expected;
    };
    // The band beside the Y axis reaches from x 70 to x 100: a stroke starting at x 80 changes the
    // CV maximum, one starting at x 60 does nothing, and one inside the plot changes the data
    // size. For other gestures it matters whether the box crosses an axis or lies inside the plot.
    const Row rows[] = {
        { "up beside the Y axis", "sgiUp", box(80, 150, 95, 300), 3, QPStrokeAction::RaiseCVMax },
        { "down beside the Y axis", "sgiDown", box(80, 150, 95, 300), 3, QPStrokeAction::LowerCVMax },
        { "up inside", "sgiUp", box(200, 150, 220, 300), 3, QPStrokeAction::DataSizeUp },
        { "up too far left of the axis", "sgiUp", box(60, 150, 95, 300), 3, QPStrokeAction::None },
        { "short stroke, nothing recognised", "", box(200, 200, 204, 203), 1, QPStrokeAction::PopupMenu },
        { "short stroke on the inset plot", "", box(200, 200, 204, 203), 4, QPStrokeAction::None },
        { "long stroke, nothing recognised", "", box(200, 200, 250, 203), 1, QPStrokeAction::None },
        { "down-right across the X axis", "sgiDownRight", box(150, 300, 250, 420), 1,
            QPStrokeAction::ToggleXLinear },
        { "L across the Y axis, variance", "L1", box(90, 200, 200, 350), 1, QPStrokeAction::ToggleYLinear },
        { "L across the Y axis, CV", "L1", box(90, 200, 200, 350), 3, QPStrokeAction::Beep },
        { "L elsewhere", "L1", box(150, 200, 250, 300), 1, QPStrokeAction::Beep },
        { "up-down across the X axis", "sgiUpDown", box(150, 350, 160, 450), 2,
            QPStrokeAction::ToggleMinorX },
        { "left-right across the Y axis", "sgiLeftRight", box(50, 200, 150, 210), 2,
            QPStrokeAction::ToggleMinorY },
        { "forward CI inside", "ForwardCI", box(150, 150, 250, 300), 3, QPStrokeAction::ForwardCI },
        { "backward CI inside", "BackwardCI", box(150, 150, 250, 300), 1, QPStrokeAction::BackwardCI },
        { "circle inside", "sgiCircle", box(150, 150, 250, 300), 1, QPStrokeAction::ToggleData },
        { "rectangle inside", "Rectangle1", box(150, 150, 250, 300), 2, QPStrokeAction::ToggleData },
        { "right inside", "sgiRight", box(150, 200, 300, 210), 3, QPStrokeAction::NextGraphType },
        { "right below the X axis", "sgiRight", box(150, 405, 300, 420), 1, QPStrokeAction::Beep },
        { "left inside", "sgiLeft", box(150, 200, 300, 210), 2, QPStrokeAction::PreviousGraphType },
        { "chevron right across the X axis", "sgiChevronRight", box(150, 380, 200, 420), 1,
            QPStrokeAction::Beep },
        { "chevron up across the Y axis", "sgiChevronUp", box(90, 200, 120, 250), 1, QPStrokeAction::Beep },
        { "box outside the image", "sgiCircle", box(150, 150, 650, 300), 1, QPStrokeAction::None },
        // On the inset plot every one-panel change beeps; left inside goes back to the CV plot.
        { "inset: circle beeps", "sgiCircle", box(150, 150, 250, 300), 4, QPStrokeAction::Beep },
        { "inset: right beeps", "sgiRight", box(150, 200, 300, 210), 4, QPStrokeAction::Beep },
        { "inset: up beside the axis beeps", "sgiUp", box(80, 150, 95, 300), 4, QPStrokeAction::Beep },
        { "inset: left inside", "sgiLeft", box(150, 200, 300, 210), 4, QPStrokeAction::BackToCV },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The image size comes last: a box reaching x 650 in an image 600 wide gives no action,
        // although its gesture is a known one.
        EXPECT_EQ(
            qel::QuickPlotStrokeAction(QString::fromLatin1(r.gesture), r.box, plot, 30, r.type, 600, 500),
            r.expected);
    }
}

TEST(QuickPlotStrokes, DropEdgeRules)
{
    const QRect area(100, 100, 400, 300); // x 100..500, y 100..400
    struct Row {
        const char* name;
        QRect dragged;
        bool accepted;
    };
    // Touching is allowed at the top and the right, but not at the left and the bottom. Edges are
    // counted as position plus size: 450 + 50 = 500 touches the right edge and is accepted, 380 +
    // 20 = 400 touches the bottom and is refused.
    const Row rows[] = {
        { "well inside", QRect(150, 150, 50, 20), true },
        { "left edge on the area's left", QRect(100, 150, 50, 20), false },
        { "top on the area's top", QRect(150, 100, 50, 20), true },
        { "right edge on the area's right", QRect(450, 150, 50, 20), true },
        { "right edge beyond", QRect(451, 150, 50, 20), false },
        { "bottom on the area's bottom", QRect(150, 380, 50, 20), false },
        { "bottom just above", QRect(150, 379, 50, 20), true },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(qel::DropInside(r.dragged, area), r.accepted);
    }
}

} // namespace

namespace {

TEST(QuickPlotInsetDrag, ResizeKeepsTheRatioAndTheLimits)
{
    const QRect inset(100, 100, 300, 200); // shown at 50 %
    const QRect area(50, 40, 600, 500);
    // The inset may be shown at 45 to 65 %, so its size at 50 % is scaled to both ends: a height
    // of 200 gives 180 and 260.
    const qel::QPResizeLimits limits = qel::InsetResizeLimits(300, 200, 50);
    EXPECT_EQ(limits.MinW, 270); // 300 x 45 / 50
    EXPECT_EQ(limits.MaxW, 390);
    EXPECT_EQ(limits.MinH, 180);
    EXPECT_EQ(limits.MaxH, 260);
    struct Row {
        const char* name;
        // The corner being dragged; the opposite one stays where it is.
        qel::QPCorner corner;
        QPoint mouse;
        QRect expected;
        bool valid;
    };
    const Row rows[] = {
        // Width 450 over height 250 is wider than 3:2, so the width decides: 450 x 300, beyond 65 %.
        { "south-east beyond 65 %", qel::QPCorner::SE, QPoint(550, 350), QRect(100, 100, 450, 300), false },
        // 330 over 180 is wider than 3:2: the width decides, height 200 x 330 / 300 = 220 (55 %).
        { "south-east to 55 %", qel::QPCorner::SE, QPoint(430, 280), QRect(100, 100, 330, 220), true },
        // North-west about the south-east corner (400, 300): 360 x 240 at 60 %, but past the area's left
        // edge.
        { "north-west past the area's left edge", qel::QPCorner::NW, QPoint(40, 60), QRect(40, 60, 360, 240),
            false },
        // 340 over 230 is narrower than 3:2: the height decides, width 300 x 230 / 200 = 345.
        { "north-west inside the area", qel::QPCorner::NW, QPoint(60, 70), QRect(55, 70, 345, 230), true },
        // About the south-west corner (100, 300): 200 x Round(133.3) = 133, below 45 %.
        { "below 45 %", qel::QPCorner::NE, QPoint(300, 200), QRect(100, 167, 200, 133), false },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The side that is larger in proportion to 3:2 decides and the other follows, so the
        // rectangle reaches at least as far as the mouse.
        const QRect got = qel::ResizeInsetRect(inset, r.corner, r.mouse);
        EXPECT_EQ(got, r.expected);
        // ResizeInsetRect does not hold the rectangle back, so it can exceed the limits or the
        // area; whether it may be used is decided here. 360 x 240 is within the size limits but
        // starts at x 40, left of the area's 50.
        EXPECT_EQ(qel::InsetResizeValid(got, area, limits), r.valid);
    }
    // The percentage follows the width: 50 x 360 / 300 = 60. A width of 200 would give 33.3, which
    // is raised to the lower limit of 45.
    EXPECT_EQ(qel::InsetSizeAfterResize(360, 300, 50), 60);
    EXPECT_EQ(qel::InsetSizeAfterResize(400, 300, 50), 65); // 66.7 rounds above 65: stored as 65
    EXPECT_EQ(qel::InsetSizeAfterResize(200, 300, 50), 45);
}

} // namespace
