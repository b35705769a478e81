/*
 * Checks how a recognised pen stroke on the preview becomes an action. The gesture's name, the box
 * around the stroke, the plot's position and the current display state go in, and a reply with an
 * action and possibly a new value comes out. One fixed plot frame serves the whole region table,
 * so the boxes there only make sense against its coordinates. The stepping of the CV axis top and
 * the test that a stroke lies within the image are also checked on their own.
 */
#include "analysis/AutoPreviewGestures.h"

#include "numeric/StrokeRecogniser.h"

#include <gtest/gtest.h>

namespace {

using A = qel::PreviewGestureAction;

qel::PreviewStrokeBox Box(int minX, int maxX, int minY, int maxY)
{
    // Two opposite corners are enough, as the box grows to include each point it is given.
    qel::PreviewStrokeBox b;
    b.Extend(minX, minY);
    b.Extend(maxX, maxY);
    return b;
}

// Origin (100, 400), axes 400 x 300, strip 50.
qel::PreviewPlotFrame Frame()
{
    // Image y grows downwards, so the plot covers x 100..500 and y 100..400. The strips beside the
    // axes are x 50..100 on the left and y 400..450 below.
    qel::PreviewPlotFrame f;
    f.XOrigin = 100;
    f.YOrigin = 400;
    f.XAxisLen = 400;
    f.YAxisLen = 300;
    f.Strip = 50;
    return f;
}

QString Std(int id)
{
    return qel::StandardGestureName(id);
}

TEST(AutoPreviewGestures, GestureByRegion)
{
    // Each box stands for one region. The inside box touches neither axis, acrossX passes y 400
    // between the ends of the X axis, and acrossY passes x 100 between the ends of the Y axis.
    const qel::PreviewStrokeBox inside = Box(200, 300, 200, 300);
    const qel::PreviewStrokeBox acrossX = Box(200, 300, 350, 450);
    const qel::PreviewStrokeBox acrossY = Box(50, 150, 200, 300);
    // The height matters as well as the place, because it sets how far the CV top moves: 30 of 300
    // is a tenth of the axis.
    const qel::PreviewStrokeBox stripLeft = Box(60, 90, 200, 230); // 30 high
    const qel::PreviewStrokeBox stripBelow = Box(200, 300, 410, 440);
    struct Row {
        const char* name;
        QString gesture;
        qel::PreviewStrokeBox box;
        qel::PreviewGestureState state;
        A action;
        // Compared only for actions that carry a value. The 1 in the row that turns the band off
        // in style 1 is never looked at.
        int value; // style, graph type or CV top
    };
    // Data size 5 lies between the limits 1 and 12, so size gestures can work in both directions;
    // the rows at the limits bring their own state.
    const qel::PreviewGestureState var { .GraphType = 1, .DataSize = 5 };
    const qel::PreviewGestureState sd { .GraphType = 2, .DataSize = 5 };
    const qel::PreviewGestureState cv { .GraphType = 3, .DataSize = 5, .CVMax = 10 };
    // Forward stands for style 0 and backward for style 1. A gesture turns a hidden band on in its
    // own style, changes a band shown in the other style, and turns off one already in its own.
    const qel::PreviewGestureState bandOff { .CIEnabled = true, .ShowCI = false, .CIStyle = 1 };
    const qel::PreviewGestureState band1 { .CIEnabled = true, .ShowCI = true, .CIStyle = 1 };
    const qel::PreviewGestureState band0 { .CIEnabled = true, .ShowCI = true, .CIStyle = 0 };
    const qel::PreviewGestureState noCI { .CIEnabled = false };
    // The same gesture is paired with different regions and states, since its name alone does not
    // decide the action. Right inside the plot steps the graph type 1 to 2 to 3 and beeps at 3
    // instead of wrapping round. An empty name gives no action at all, not even a beep. For minor
    // ticks a partial overlap is enough: x 50..150 still meets the X axis that starts at 100,
    // while 510..560 lies past its end at 500.
    const Row rows[] = {
        { "down-right across X", Std(qel::sgiDownRight), acrossX, var, A::ToggleLogMean, 0 },
        { "long down-right across X", Std(qel::sgiDownRightLong), acrossX, cv, A::ToggleLogMean, 0 },
        { "L1 across Y, variance", QStringLiteral("L1"), acrossY, var, A::ToggleLogSD, 0 },
        { "left-up across Y, SD", Std(qel::sgiLeftUp), acrossY, sd, A::ToggleLogSD, 0 },
        { "L1 across Y, CV", QStringLiteral("L1"), acrossY, cv, A::Beep, 0 },
        { "left-up inside", Std(qel::sgiLeftUp), inside, var, A::Beep, 0 },
        { "up-down across X", Std(qel::sgiUpDown), acrossX, var, A::ToggleMinorTicks, 0 },
        { "down-up inside", Std(qel::sgiDownUp), inside, var, A::Beep, 0 },
        // The minor ticks take a stroke that only overlaps an axis.
        { "up-down over the X axis's start", Std(qel::sgiUpDown), Box(50, 150, 350, 450), var,
            A::ToggleMinorTicks, 0 },
        { "down-up beyond the X axis's end", Std(qel::sgiDownUp), Box(510, 560, 350, 450), var, A::Beep, 0 },
        { "left-right over the Y axis's top", Std(qel::sgiLeftRight), Box(50, 150, 50, 150), var,
            A::ToggleMinorTicks, 0 },
        { "left-right across Y", Std(qel::sgiLeftRight), acrossY, var, A::ToggleMinorTicks, 0 },
        { "right-left inside", Std(qel::sgiRightLeft), inside, var, A::Beep, 0 },
        { "ForwardCI, band off", QStringLiteral("ForwardCI"), inside, bandOff, A::BandOn, 0 },
        { "ForwardCI, band in style 1", QStringLiteral("ForwardCI"), inside, band1, A::BandStyle, 0 },
        { "ForwardCI, band in style 0", QStringLiteral("ForwardCI"), inside, band0, A::BandOff, 0 },
        { "BackwardCI, band off", QStringLiteral("BackwardCI"), inside, bandOff, A::BandOn, 1 },
        { "BackwardCI, band in style 0", QStringLiteral("BackwardCI"), inside, band0, A::BandStyle, 1 },
        { "BackwardCI, band in style 1", QStringLiteral("BackwardCI"), inside, band1, A::BandOff, 1 },
        { "ForwardCI without intervals", QStringLiteral("ForwardCI"), inside, noCI, A::Beep, 0 },
        { "ForwardCI across X", QStringLiteral("ForwardCI"), acrossX, bandOff, A::Beep, 0 },
        { "square", Std(qel::sgiSquare), inside, var, A::Beep, 0 },
        { "double circle", Std(qel::sgiDoubleCircle), inside, var, A::Beep, 0 },
        { "Oval2", QStringLiteral("Oval2"), inside, var, A::Beep, 0 },
        { "Rectangle1", QStringLiteral("Rectangle1"), inside, var, A::Beep, 0 },
        { "up inside", Std(qel::sgiUp), inside, var, A::LargerData, 0 },
        { "up inside at 12", Std(qel::sgiUp), inside, { .DataSize = 12 }, A::Beep, 0 },
        { "down inside", Std(qel::sgiDown), inside, var, A::SmallerData, 0 },
        { "down inside at 1", Std(qel::sgiDown), inside, { .DataSize = 1 }, A::Beep, 0 },
        { "right inside, variance", Std(qel::sgiRight), inside, var, A::GraphType, 2 },
        { "right inside, SD", Std(qel::sgiRight), inside, sd, A::GraphType, 3 },
        { "right inside, CV", Std(qel::sgiRight), inside, cv, A::Beep, 0 },
        { "left inside, CV", Std(qel::sgiLeft), inside, cv, A::GraphType, 2 },
        { "left inside, variance", Std(qel::sgiLeft), inside, var, A::Beep, 0 },
        { "right below the X axis", Std(qel::sgiRight), stripBelow, var, A::Beep, 0 },
        { "left below the X axis", Std(qel::sgiLeft), stripBelow, sd, A::Beep, 0 },
        { "chevron right across X", Std(qel::sgiChevronRight), acrossX, var, A::Beep, 0 },
        { "chevron up across Y", Std(qel::sgiChevronUp), acrossY, var, A::Beep, 0 },
        { "up left of the Y axis, CV", Std(qel::sgiUp), stripLeft, cv, A::CVTop, 20 },
        { "down left of the Y axis, CV", Std(qel::sgiDown), stripLeft, cv, A::CVTop, 8 },
        { "up left of the Y axis, variance", Std(qel::sgiUp), stripLeft, var, A::Beep, 0 },
        { "nothing recognised", QString(), inside, var, A::None, 0 },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const qel::PreviewGestureReply reply = qel::PreviewGesture(r.gesture, r.box, Frame(), r.state);
        EXPECT_EQ(reply.Action, r.action);
        // The value fields are read only after the action is known, as they mean nothing for the
        // others.
        if (r.action == A::BandOn || r.action == A::BandStyle) {
            EXPECT_EQ(reply.Style, r.value);
        }
        if (r.action == A::GraphType) {
            EXPECT_EQ(reply.GraphType, r.value);
        }
        if (r.action == A::CVTop) {
            EXPECT_EQ(reply.CVTop, r.value);
        }
    }
}

TEST(AutoPreviewGestures, CVTopSteps)
{
    struct Row {
        const char* name;
        bool up;
        int top;
        int height;
        // 0 means that no step is left, at 100 going up and at 1 going down.
        int expected;
    };
    // Ly = 300. Raising: t = c + R(d/Ly x (100 - c)); lowering: t = c - R(d/Ly x c).
    const Row rows[] = {
        { "10 up by 30: t 19 rounds to 20", true, 10, 30, 20 },
        { "10 up by 6: t 12", true, 10, 6, 12 },
        { "80 up by anything", true, 80, 3, 100 },
        { "50 up by 200: t 83 >= 90? no, between 80 and 100", true, 50, 200, 80 },
        { "10 up by 300: t 100", true, 10, 300, 100 },
        { "100 up", true, 100, 30, 0 },
        { "10 down by 30: t 9", false, 10, 30, 8 },
        { "10 down by 150: t 5", false, 10, 150, 5 },
        { "2 down", false, 2, 3, 1 },
        { "1 down", false, 1, 30, 0 },
        { "100 down by 150: t 50", false, 100, 150, 50 },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(qel::PreviewCVTopStep(r.up, r.top, r.height, 300), r.expected);
    }
}

TEST(AutoPreviewGestures, StrokeMustLieInTheImage)
{
    // The edges themselves count as inside, so 640 and 480 are accepted; each box after this one
    // is a single pixel outside on one side.
    EXPECT_TRUE(qel::PreviewStrokeInImage(Box(0, 640, 0, 480), 640, 480));
    EXPECT_FALSE(qel::PreviewStrokeInImage(Box(-1, 100, 0, 100), 640, 480));
    EXPECT_FALSE(qel::PreviewStrokeInImage(Box(10, 641, 0, 100), 640, 480));
    EXPECT_FALSE(qel::PreviewStrokeInImage(Box(10, 100, 0, 481), 640, 480));
}

} // namespace
